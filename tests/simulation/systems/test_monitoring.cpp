// The monitoring element: registration, its channel list and its default channels, and the
// sampling of its channels into their histories through the harness.
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/zvd_monitoring.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
// Checks the state of a freshly appended channel: empty name, zero value, an unconnected input
// that reads 0, an empty history at position 0, and a minimum starting at 1e12 above a maximum
// starting at -1e12.
void ExpectDefaultChannel(const zvd_monitoring_channel& channel)
{
    EXPECT_TRUE(channel.Name.IsEmpty());
    EXPECT_EQ(channel.Value, 0.0);
    EXPECT_TRUE(channel.Input.IsUnconnected());
    EXPECT_EQ(channel.Input.Get(), 0.0);
    EXPECT_EQ(channel.History.count, 0);
    EXPECT_EQ(channel.HistoryPosition, 0u);
    EXPECT_EQ(channel.Minimum, 1e12);
    EXPECT_EQ(channel.Maximum, -1e12);
}

TEST(Monitoring, AddChannelAppendsADefaultChannel)
{
    zvd_monitoring monitoring;
    EXPECT_EQ(monitoring.flag, 0);
    EXPECT_EQ(monitoring.ny, 0);
    // AddChannel is static and takes the list itself. It returns a reference to the entry it
    // appends, so the name can be set on the result.
    zvd_monitoring_channel& first = zvd_monitoring::AddChannel(monitoring.Channels);
    first.Name = "rpm";
    zvd_monitoring_channel& second = zvd_monitoring::AddChannel(monitoring.Channels);
    ASSERT_EQ(monitoring.Channels.count, 2);
    // The second reference must be the new last entry, and naming the first one beforehand must
    // survive the append.
    EXPECT_EQ(&second, &monitoring.Channels[1]);
    ExpectDefaultChannel(second);
    EXPECT_EQ(monitoring.Channels[0].Name, zvstring("rpm"));
}

TEST(Monitoring, ChannelsPropertyReadsOneDefaultChannelPerToken)
{
    zvtypeinfo* type = zvd_monitoring::StaticTypeInfo();
    ASSERT_EQ(type->properties.count, 1);
    zv2propertyinfo* channels = type->FindProperty("Channels");
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->GetTypeName(), zvstring("list_zvd_monitoring_channel"));
    EXPECT_NE(type->FindProperty("Name"), nullptr);  // from the element base

    zvd_monitoring monitoring;
    zvd_monitoring::AddChannel(monitoring.Channels).Name = "old";
    // The double space makes no empty token. The three tokens replace the channel named "old" with
    // three default channels and set none of their names.
    channels->ReadText(&monitoring, "alpha  beta gamma");
    ASSERT_EQ(monitoring.Channels.count, 3);
    for (const zvd_monitoring_channel& channel : monitoring.Channels)
        ExpectDefaultChannel(channel);

    // AppendDefault returns the address of the entry it adds, here index 3 after the three read
    // from text.
    void* appended = channels->AppendDefault(&monitoring);
    ASSERT_EQ(monitoring.Channels.count, 4);
    EXPECT_EQ(appended, &monitoring.Channels[3]);

    // Null data of length zero empties the list rather than leaving it unchanged.
    channels->ReadBinary(nullptr, 0, 0, &monitoring);
    EXPECT_EQ(monitoring.Channels.count, 0);

    zvtypeinfo* channel_type = zvd_monitoring_channel::StaticTypeInfo();
    ASSERT_EQ(channel_type->properties.count, 2);
    EXPECT_EQ(zvstring(channel_type->properties[0]->name), zvstring("Name"));
    EXPECT_EQ(zvstring(channel_type->properties[1]->name), zvstring("Input"));
    // Only Input, the second of the two properties, carries the linked flag.
    EXPECT_TRUE(channel_type->properties[1]->flags & zv2propertyinfo::kLinked);
}

TEST(Monitoring, IsCreatedByNameAndByTheModelManagersHook)
{
    // Creation by name goes through the universe's type info. The returned pair carries the
    // concrete monitoring type, and the unique_ptr deletes the object through its base.
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName("zvd_monitoring");
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(made.type, zvd_monitoring::StaticTypeInfo());
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    EXPECT_EQ(element->flag, 0);

    // CreateMonitoring and DeleteMonitoring are used as a pair. MonitoringElement gives the
    // element view, whose type info is still the monitoring type's.
    zvd_monitoring* hooked = zvmodel_world::CreateMonitoring();
    EXPECT_EQ(hooked->flag, 0);
    EXPECT_EQ(hooked->Channels.count, 0);
    EXPECT_EQ(zvmodel_world::MonitoringElement(hooked)->GetTypeInfo(), zvd_monitoring::StaticTypeInfo());
    zvmodel_world::DeleteMonitoring(hooked);
}

TEST(Monitoring, WithoutChannelsAnUpdateDoesNothing)
{
    zvd_monitoring monitoring;
    monitoring.Update(0.0);
    monitoring.Update(1.0);
    EXPECT_EQ(monitoring.Channels.count, 0);
    // With no channels an update allocates nothing, so the capacity stays 0.
    EXPECT_EQ(monitoring.Channels.capacity, 0u);
    EXPECT_EQ(monitoring.flag, 0);
}

// A description's monitoring element with two channels, one unconnected; one update per step.
std::string MonitoredDescription()
{
    // The variable a feeds channel "a" through a.Output. Channel "idle" has no Input line, so it
    // stays unconnected and samples 0.
    return "    <[variable][a][0]\n    >\n"
           "    <[zvd_monitoring][watch][0]\n"
           "        <[list_zvd_monitoring_channel][Channels][]\n"
           "            <[zvd_monitoring_channel][][]\n"
           "                <[string8][Name][a]>\n"
           "                <[zvgetinput<double>][Input][a.Output]>\n"
           "            >\n"
           "            <[zvd_monitoring_channel][][]\n"
           "                <[string8][Name][idle]>\n"
           "            >\n"
           "        >\n"
           "    >\n";
}

TEST(Monitoring, EachStepSamplesEveryChannelIntoItsRing)
{
    simtest::options settings;
    settings.integrator = simtest::euler;  // one update per step
    simtest::simulation sim(MonitoredDescription(), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    zvd_monitoring* watch = sim.element<zvd_monitoring>("watch");
    ASSERT_NE(watch, nullptr);
    ASSERT_EQ(watch->Channels.count, 2);
    const zvd_monitoring_channel& a = watch->Channels[0];
    const zvd_monitoring_channel& idle = watch->Channels[1];
    EXPECT_EQ(a.Name, zvstring("a"));
    EXPECT_FALSE(a.Input.IsUnconnected());
    EXPECT_TRUE(idle.Input.IsUnconnected());

    const struct
    {
        int steps;  // total so far
        int64 count;
        uint32 position;
    } checkpoints[] = {{1, 1, 1}, {3, 3, 3}, {999, 999, 999}, {1000, 1000, 0}};
    int done = 0;
    for (const auto& c : checkpoints)
    {
        for (; done < c.steps; ++done)
        {
            // Setting a to the step number before each step makes step k store k at entry k. The
            // value seen after n steps is therefore n - 1.
            sim.call("a.Set", float64(done));
            sim.step();
        }
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(a.History.count, c.count);
        EXPECT_EQ(a.HistoryPosition, c.position);
        EXPECT_EQ(idle.History.count, c.count);
        EXPECT_EQ(a.Value, float64(c.steps - 1));
        // The extremes start over after every sample.
        EXPECT_EQ(a.Minimum, 1e12);
        EXPECT_EQ(a.Maximum, -1e12);
    }
    for (int64 k = 0; k < 1000; ++k)
    {
        // Both components of an entry hold the sample, and the unconnected channel holds 0 in
        // both.
        ASSERT_EQ(a.History[k].x, float64(k)) << k;
        ASSERT_EQ(a.History[k].y, float64(k)) << k;
        ASSERT_EQ(idle.History[k].x, 0.0) << k;
        ASSERT_EQ(idle.History[k].y, 0.0) << k;
    }
    // Full: each step overwrites the oldest entry and moves on, wrapping after 999.
    const struct
    {
        float64 sample;
        int64 entry;
        uint32 position;
    } wraps[] = {{5000.0, 0, 1}, {-2.5, 1, 2}};
    for (const auto& w : wraps)
    {
        sim.call("a.Set", w.sample);
        sim.step();
        EXPECT_EQ(a.History.count, 1000);
        EXPECT_EQ(a.History[w.entry].x, w.sample);
        EXPECT_EQ(a.History[w.entry].y, w.sample);
        EXPECT_EQ(a.HistoryPosition, w.position);
    }
    EXPECT_EQ(a.History[2].x, 2.0);
    // Steps until position 999. The next step writes entry 999 and wraps the position to 0, so the
    // NaN below lands in entry 0.
    for (; a.HistoryPosition != 999; sim.step())
        ;
    sim.step();
    EXPECT_EQ(a.HistoryPosition, 0u);
    EXPECT_EQ(a.History.count, 1000);

    // NaN never replaces the minimum and always replaces the maximum.
    sim.call("a.Set", std::numeric_limits<float64>::quiet_NaN());
    sim.step();
    // The x component keeps the minimum's starting 1e12 while y takes the NaN.
    EXPECT_EQ(a.History[0].x, 1e12);
    EXPECT_TRUE(std::isnan(a.History[0].y));
    EXPECT_TRUE(std::isnan(a.Value));
    EXPECT_EQ(a.HistoryPosition, 1u);
}

// The element the model manager appends samples nothing: it has no channels.
TEST(Monitoring, TheModelManagersOwnElementStaysEmpty)
{
    // Default options here, not Euler, so the count below differs from the step count.
    simtest::simulation sim(MonitoredDescription());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step(5);
    int monitors = 0;
    // The model's dynamic objects include both the description's "watch" and the element the model
    // manager appends.
    for (zvuniverse* element : sim.model().DynamicObjects)
        if (auto* monitoring = dynamic_cast<zvd_monitoring*>(element))
        {
            ++monitors;
            // Compared by address with the named element, so only the manager's own element must
            // have no channels.
            if (monitoring != sim.find("watch"))
            {
                EXPECT_EQ(monitoring->Channels.count, 0);
            }
        }
    EXPECT_EQ(monitors, 2);
    // Four evaluations a step with the default integrator.
    EXPECT_EQ(sim.element<zvd_monitoring>("watch")->Channels[0].History.count, 20);
}

// The airliner lists a monitoring element of its own beside the model manager's.
TEST(Monitoring, TheAirlinerWatchesItsAirspeedAndFuelFlow)
{
    // Loads the bundled airliner sample, whose "flight_monitor" lists channels airspeed and
    // fuel_flow in that order.
    const std::unique_ptr<simtest::simulation> airliner = simtest::simulation::sample("airliner");
    ASSERT_TRUE(airliner->loaded()) << airliner->log();
    const zvd_monitoring* monitor = airliner->element<zvd_monitoring>("flight_monitor");
    ASSERT_NE(monitor, nullptr);
    ASSERT_EQ(monitor->Channels.count, 2);
    EXPECT_EQ(monitor->Channels[0].Name, zvstring("airspeed"));
    EXPECT_EQ(monitor->Channels[1].Name, zvstring("fuel_flow"));
    // The source values are set directly, so one step is enough for each channel's Value and first
    // history entry to hold them.
    airliner->set("airspeed.Value", 120.0);
    airliner->set("fuel_flow.Value", 0.75);
    airliner->step();
    EXPECT_EQ(monitor->Channels[0].Value, 120.0);
    EXPECT_EQ(monitor->Channels[1].Value, 0.75);
    // Asserted before indexing, so an empty history stops the test instead of reading entry 0.
    ASSERT_GT(monitor->Channels[0].History.count, 0);
    EXPECT_EQ(monitor->Channels[0].History[0].x, 120.0);
    EXPECT_EQ(monitor->Channels[1].History[0].y, 0.75);
}
}  // namespace
