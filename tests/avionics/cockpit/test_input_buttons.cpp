// The push, pulse and pass-through inputs in small descriptions driven through the harness: a
// button that releases itself after its duration, a rocker that releases after sixteen passes, a
// knob that counts clicks, a held-message report, the last orientation and position sent, and a
// shared value of the aircraft picked by a rounded index.
#include "avionics/cockpit/input_buttons.h"
#include "input_descriptions.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace input_buttons_test
{
using namespace input_text;

// The element "in" listening to "push", with listeners behind the given event lists.
std::string Model(const std::string& type, const std::string& settings, const std::vector<std::string>& lists = {})
{
    // Listener blocks for every list go ahead of the element's block. The element's body links
    // each list to its listener, so Calls and Last can read how often each list fired and with
    // what value.
    std::string blocks;
    std::string body = Text("Input", "push") + settings;
    for (const std::string& list : lists)
    {
        blocks += ListenerBlocks(list);
        body += Events(list, Listener(list));
    }
    return blocks + Block(type, "in", body);
}

// Reads the count that the list's listener keeps under "<list>_calls.Value". Last reads
// "<list>_last.Value" the same way.
double Calls(const simtest::simulation& sim, const std::string& list) { return sim.value(list + "_calls.Value"); }
double Last(const simtest::simulation& sim, const std::string& list) { return sim.value(list + "_last.Value"); }

double Published(const simtest::simulation& sim)
{
    // The element's published series is kept whole. Only its newest entry counts as the present
    // output.
    const std::vector<float64> values = sim.output("in.Output");
    // When nothing was published yet, -99 comes back, so that case cannot be mistaken for a
    // published 0.
    return values.empty() ? -99.0 : values.back();
}

// A message list as a sender builds it, for calls outside a message round.
void Add(zvmessage_list& list, const control_message_record& record) { list.Append(record.header); }

// The header hash is the hash of the name. An element whose Input holds the same string therefore
// takes the record as its own.
control_message_record Record(const std::string& name, uint32 flags)
{
    control_message_record record(flags);
    record.header.hash = zvstring(name.c_str()).Hash();
    return record;
}

// With InputValue 2.0, a value of 2.0011 misses the button and 2.0005 hits it, so the match allows
// a small tolerance. A sender record never counts, and records under "other" never count, even
// with an exact 2.0.
TEST(InputButton, AMatchingPressFiresEventsAndItsDurationLaterEventsRelease)
{
    simtest::simulation sim(Model("input_button", Float("InputValue", 2.0), {"Events", "EventsRelease"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Each row is one pass. Only the last row, a value record within 0.0005 of InputValue, fires
    // Events.
    const struct
    {
        uint32 flags;
        double value;
        double calls;  // Events fired so far
    } records[] = {
        {kControl, 1.0, 0.0},
        {kControl, 2.0011, 0.0},
        {kControl | kSender, 2.0, 0.0},
        {kValue, 2.0005, 1.0},
    };
    for (const auto& r : records)
    {
        sim.send_record("push", r.flags, r.value, 0, 0);
        // A record that matches in every way but its name rides along in each pass. Events must
        // still never count it.
        sim.send_record("other", r.flags, 2.0, 0, 0);
        sim.step();
        EXPECT_EQ(Calls(sim, "Events"), r.calls) << r.value;
    }
    // The listener receives the matching record's own value, 2.0005, not InputValue.
    EXPECT_EQ(Last(sim, "Events"), 2.0005);
    // With no Duration in the description, a press leaves press_time at 0.125.
    EXPECT_EQ(sim.element<input_button>("in")->press_time, 0.125);
    EXPECT_EQ(Published(sim), 1.0);
    // After 0.12 s the button is still held and still publishes 1.0. After 0.13 s it has released,
    // so release falls once 0.125 s has passed.
    sim.run(0.12);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 0.0);
    EXPECT_EQ(Published(sim), 1.0);
    sim.run(0.01);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 1.0);
    // The release list receives 1.0, whatever value the press carried.
    EXPECT_EQ(Last(sim, "EventsRelease"), 1.0);
    EXPECT_EQ(Published(sim), 0.0);
    // A further 0.2 s brings no second release and no new Events.
    sim.run(0.2);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 1.0);
    EXPECT_EQ(Calls(sim, "Events"), 1.0);
}

TEST(InputButton, APressWhilePressedOnlyExtendsIt)
{
    simtest::simulation sim(Model("input_button", "", {"Events", "EventsRelease"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.send_record("push", kControl, 1.0, 0, 0);
    sim.step();
    sim.run(0.05);
    // The second press comes 0.05 s after the first. It resets press_time to 0.125 without firing
    // Events again.
    sim.send_record("push", kControl, 1.0, 0, 0);
    sim.step();
    EXPECT_EQ(sim.element<input_button>("in")->press_time, 0.125);
    // 0.12 s after the second press, and 0.17 s after the first, nothing has released yet. The
    // hold is counted from the latest press.
    sim.run(0.12);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 0.0);
    sim.run(0.3);
    EXPECT_EQ(Calls(sim, "Events"), 1.0);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 1.0);
}

// Held (active) records pin press_time at 0.05 in every pass even though Duration is 1.0. Only the
// first of the 100 passes fires Events.
TEST(InputButton, HeldRecordsKeepItPressedAndItReleasesShortlyAfterTheLast)
{
    simtest::simulation sim(Model("input_button", Float("Duration", 1.0), {"Events", "EventsRelease"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (int i = 0; i < 100; ++i)
    {
        sim.send_record("push", kActive | kControl, 1.0, 0, 0);
        sim.step();
        EXPECT_EQ(sim.element<input_button>("in")->press_time, 0.05);
    }
    EXPECT_EQ(Calls(sim, "Events"), 1.0);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 0.0);
    // The release comes between 0.045 s and 0.055 s after the last held record, which matches the
    // 0.05 left in press_time.
    sim.run(0.045);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 0.0);
    sim.run(0.01);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 1.0);
}

TEST(InputButton, APressBeforeAnyIntegrationFiresNoEventsButStillReleases)
{
    simtest::simulation sim(Model("input_button", "", {"Events", "EventsRelease"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Messages go straight to ReceiveMessages here, before any step of the simulation has run.
    zvmessage_list list;
    control_message_record press = Record("push", kControl);
    press.SetDouble(1.0);
    Add(list, press);
    auto* in = sim.element<input_button>("in");
    in->ReceiveMessages(list);
    // Without an integration step no Events fire. The button state is still set, however, and the
    // release still follows in the next run.
    EXPECT_EQ(Calls(sim, "Events"), 0.0);
    EXPECT_EQ(in->pressed, 1.0);
    EXPECT_EQ(in->press_time, 0.125);
    sim.run(0.2);
    EXPECT_EQ(Calls(sim, "Events"), 0.0);
    EXPECT_EQ(Calls(sim, "EventsRelease"), 1.0);
    EXPECT_EQ(in->pressed, 0.0);
}

// One message pass of the rocker: its records, the state they leave and the list that fired.
struct rocker_pass
{
    std::vector<std::pair<uint32, double>> records;
    // rocker_state after the pass. A press sets it to +16 or -16, and it then moves one toward
    // zero in each pass without records.
    double state;
    const char* fired;  // nullptr: none
};

TEST(InputButtonRocker, AStepPressesOneSideForSixteenPasses)
{
    const std::vector<std::string> lists = {"EventsUp", "EventsUpRelease", "EventsDown", "EventsDownRelease"};
    // A step of +1 presses up and sets 16. Fifteen quiet passes count it down to 1. The sixteenth
    // reaches 0 and fires EventsUpRelease, and a further pass fires nothing.
    std::vector<rocker_pass> up_and_release = {{{{kStep | kControl, 1.0}}, 16.0, "EventsUp"}};
    for (int k = 1; k < 16; ++k)
        up_and_release.push_back({{}, 16.0 - k, nullptr});
    up_and_release.push_back({{}, 0.0, "EventsUpRelease"});
    up_and_release.push_back({{}, 0.0, nullptr});
    const struct
    {
        const char* what;
        std::vector<rocker_pass> passes;
    } cases[] = {
        {"one step up, released in the 16th pass after", up_and_release},
        {"held records keep the side pressed",
         {{{{kStep, -1.0}}, -16.0, "EventsDown"},
          {{{kActive, 1.0}}, -16.0, nullptr},
          {{{kActive, -1.0}}, -16.0, nullptr},
          {{}, -15.0, nullptr}}},
        {"the other side ends a press",
         {{{{kStep, -1.0}}, -16.0, "EventsDown"}, {{{kStep, 1.0}}, 0.0, "EventsDownRelease"}, {{}, 0.0, nullptr}}},
        {"from up, a step down ends it, a second one presses down",
         {{{{kStep, 1.0}}, 16.0, "EventsUp"},
          {{{kStep, -1.0}}, 0.0, "EventsUpRelease"},
          {{{kStep, -1.0}}, -16.0, "EventsDown"}}},
        {"a pass with both sides ends where the last leaves it",
         {{{{kStep, 1.0}, {kStep, -1.0}, {kStep, -1.0}}, -16.0, "EventsDown"}}},
        {"active records alone, small steps and senders press nothing",
         {{{{kActive, 1.0}, {kStep, 0.5}, {kStep, -0.5}, {kStep | kSender, 1.0}, {kValue, 1.0}}, 0.0, nullptr}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Model("input_button_rocker", "", lists));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        std::vector<double> expected(lists.size(), 0.0);
        for (size_t i = 0; i < c.passes.size(); ++i)
        {
            for (const auto& [flags, value] : c.passes[i].records)
                sim.send_record("push", flags, value, 0, 0);
            sim.step();
            const double state = c.passes[i].state;
            EXPECT_EQ(sim.element<input_button_rocker>("in")->rocker_state, state) << i;
            // Published is the sign of the state with a dead band of 0.5. A state of 1 still
            // publishes 1.0, and 0 publishes 0.0.
            EXPECT_EQ(Published(sim), state > 0.5 ? 1.0 : (state < -0.5 ? -1.0 : 0.0)) << i;
            for (size_t l = 0; l < lists.size(); ++l)
            {
                // The expected counts add up across the passes of a case. Each list's total is
                // then checked after every pass.
                if (c.passes[i].fired && lists[l] == c.passes[i].fired)
                    expected[l] += 1.0;
                EXPECT_EQ(Calls(sim, lists[l]), expected[l]) << i << " " << lists[l];
            }
        }
        // Every list that fired received 1.0, the down and release lists included.
        for (const std::string& list : lists)
            if (Calls(sim, list) > 0.0)
            {
                EXPECT_EQ(Last(sim, list), 1.0) << list;
            }
    }
}

// InputValue 1.0 is the click size. Step records add their signed value to knob_count, and
// Published always mirrors knob_count.
TEST(InputKnob, CountsSignedClicksOfItsSizeAndIgnoresValueRecords)
{
    simtest::simulation sim(Model("input_knob", Float("InputValue", 1.0), {"Events"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        uint32 flags;
        double value;
        double count;
        double calls;
        double last;
    } passes[] = {
        {kStep | kControl, 1.0, 1.0, 1.0, 1.0},
        {kStep | kControl, 1.0, 2.0, 2.0, 1.0},
        {kStep | kControl, -1.0, 1.0, 3.0, -1.0},
        {kValue | kControl, 1.0, 1.0, 3.0, -1.0},  // a position, not a click
        {kStep, 0.5, 1.0, 3.0, -1.0},
        {kStep | kSender, 1.0, 1.0, 3.0, -1.0},
        {kActive, -1.0009, 1.0 - 1.0009, 4.0, -1.0009},
        {0, 1.0011, 1.0 - 1.0009, 4.0, -1.0009},
    };
    for (const auto& p : passes)
    {
        sim.send_record("push", p.flags, p.value, 0, 0);
        sim.step();
        EXPECT_EQ(sim.element<input_knob>("in")->knob_count, p.count) << p.value;
        EXPECT_EQ(Published(sim), p.count) << p.value;
        EXPECT_EQ(Calls(sim, "Events"), p.calls) << p.value;
        EXPECT_EQ(Last(sim, "Events"), p.last) << p.value;
    }
}

// A matching active record sets active_passes to 2 and Output to 1. Each later pass takes one
// away, and Output is 1 only while the count is above zero.
TEST(InputActive, ReportsAHeldMessageInThePassOfTheLastRecordAndTheNext)
{
    simtest::simulation sim(Model("input_active", Float("InputValue", 3.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        std::vector<std::pair<uint32, double>> records;
        double output;
        double passes;  // active_passes after the pass
    } passes[] = {
        {{{kActive | kControl, 3.0}}, 1.0, 2.0},
        {{}, 1.0, 1.0},
        {{}, 0.0, 0.0},
        {{{kControl, 3.0}, {kActive, 2.0}, {kActive | kSender, 3.0}}, 0.0, -1.0},  // keeps falling
        {{{kActive, 3.0005}}, 1.0, 2.0},
        {{{kActive, 3.0}}, 1.0, 2.0},
        {{}, 1.0, 1.0},
        {{}, 0.0, 0.0},
    };
    for (size_t i = 0; i < std::size(passes); ++i)
    {
        for (const auto& [flags, value] : passes[i].records)
            sim.send_record("push", flags, value, 0, 0);
        sim.step();
        EXPECT_EQ(sim.value("in.Output"), passes[i].output) << i;
        EXPECT_EQ(sim.element<input_active>("in")->active_passes, passes[i].passes) << i;
    }
}

zvquaterniond Orientation(const simtest::simulation& sim)
{
    // The quaternion output is read through its property's source. The source built here is owned
    // by the unique_ptr and freed once the value has been read.
    zvuniverse* element = sim.find("in");
    zv2propertyinfo* output = element->GetTypeInfo()->FindProperty(zvstring("Output"));
    const zvsource_result made = output->MakeSource(element);
    std::unique_ptr<zvlink_endpoint> owned(made.source);
    // The source must yield a quaternion. Otherwise the cast below would read the wrong type.
    EXPECT_EQ(made.type, zvtype_of<zvquaterniond>::Get());
    return static_cast<zvvalue_source<zvquaterniond>*>(made.source)->GetValue();
}

TEST(InputPassThrough, OrientationAndPositionKeepTheLastPayloadSentUnderTheirName)
{
    simtest::simulation orientation_sim(Model("input_orientation", ""));
    simtest::simulation position_sim(Model("input_position", ""));
    ASSERT_TRUE(orientation_sim.loaded()) << orientation_sim.log();
    ASSERT_TRUE(position_sim.loaded()) << position_sim.log();
    // Before any record, the orientation output is the identity and the position output is
    // (6378137, 0, 0).
    orientation_sim.step();
    position_sim.step();
    const zvquaterniond identity = Orientation(orientation_sim);
    EXPECT_EQ(identity.w, 1.0);
    EXPECT_EQ(identity.x, 0.0);
    EXPECT_EQ(identity.y, 0.0);
    EXPECT_EQ(identity.z, 0.0);
    const zvvector3d equator = position_sim.vector("in.Output");
    EXPECT_EQ(equator.x, 6378137.0);
    EXPECT_EQ(equator.y, 0.0);
    EXPECT_EQ(equator.z, 0.0);

    // The later record stays; senders and other names are skipped; the value kind plays no part.
    zvmessage_list list;
    control_message_record first = Record("push", 0);
    // The result (w 0, x 0.6, y 0, z 0.8) shows that these initializers run w, x, y, z.
    first.SetQuaternion({0.5, 0.5, -0.5, 0.5});
    control_message_record second = Record("push", 0);
    second.SetQuaternion({0.0, 0.6, 0.0, 0.8});
    control_message_record sender = Record("push", kSender);
    sender.SetQuaternion({1.0, 2.0, 3.0, 4.0});
    control_message_record other = Record("pull", 0);
    other.SetQuaternion({1.0, 2.0, 3.0, 4.0});
    for (const control_message_record* r : {&first, &second, &sender, &other})
        Add(list, *r);
    // Four records arrive in one list: two plain ones under the name, one sender, and one under
    // "pull". Only the later plain record stays.
    orientation_sim.find("in")->ReceiveMessages(list);
    const zvquaterniond q = Orientation(orientation_sim);
    EXPECT_EQ(q.w, 0.0);
    EXPECT_EQ(q.x, 0.6);
    EXPECT_EQ(q.y, 0.0);
    EXPECT_EQ(q.z, 0.8);

    zvmessage_list positions;
    control_message_record place = Record("push", kControl);
    place.SetVector({6378000.0, 1200.5, -300.25});
    Add(positions, place);
    position_sim.find("in")->ReceiveMessages(positions);
    zvvector3d p = position_sim.vector("in.Output");
    EXPECT_EQ(p.x, 6378000.0);
    EXPECT_EQ(p.y, 1200.5);
    EXPECT_EQ(p.z, -300.25);
    control_message_record scalar = Record("push", 0);
    // A scalar record of 5.0 sets the position to (5, 0, 0). The kind of the payload makes no
    // difference.
    scalar.SetDouble(5.0);
    zvmessage_list scalars;
    Add(scalars, scalar);
    position_sim.find("in")->ReceiveMessages(scalars);
    p = position_sim.vector("in.Output");
    EXPECT_EQ(p.x, 5.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.z, 0.0);
}

TEST(InputAudioChannel, ReadsTheSharedValueAtTheRoundedIndex)
{
    const struct
    {
        const char* input;  // "" unlinked
        double expected;
    } cases[] = {
        {"1.6", 12.0}, {"-0.7", 10.0}, {"-3", 0.0},    {"7.4", 17.0}, {"7.5", 0.0},
        {"", 10.0},    {"source.Output", 13.0},
        {"4000000000", 0.0},  // beyond 32 bits: saturates, no wrap back into the values
        {"-4000000000", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        // An empty input string leaves Input unlinked, so no Input line is written.
        const std::string settings = *c.input ? Line("zvgetinput<double>", "Input", c.input) : "";
        simtest::simulation sim(Block("variable", "source", Float("Value", 2.5)) +
                                Block("input_audio_channel", "in", settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (uint32 i = 0; i < 8; ++i)
            sim.world().SetValue(i, 10.0 + i);
        EXPECT_EQ(sim.value("in.Output"), c.expected);
        if (std::string(c.input) == "source.Output")
        {
            // Read anew each time; no number reads index 0.
            sim.call("source.Set", 6.5);
            EXPECT_EQ(sim.value("in.Output"), 17.0);
            // A NaN input reads index 0, giving 10.
            sim.call("source.Set", std::numeric_limits<double>::quiet_NaN());
            EXPECT_EQ(sim.value("in.Output"), 10.0);
        }
    }
}
// The trainer's starter push, trim rocker, altimeter knob and audio channel, and the airliner's
// head tracking.
TEST(InputButton, TheSamplesPushPulseAndPassThroughInputs)
{
    {
        const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
        simtest::simulation& sim = *trainer;
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Loading the trainer sample must log no error at all, not just succeed.
        EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
        // One quiet step runs first, so each later record has its own pass.
        sim.step();
        // Magnetos off: the starter route only clicks.
        sim.send_record("starter_push", kControl, 1.0, 0, 0);
        sim.step();
        EXPECT_EQ(sim.output("StarterPush.Output"), std::vector<float64>{1.0});
        // Discrete 0 of panel_click counts clicks. The push brings it to 1 and the rocker to 2.
        EXPECT_EQ(sim.discrete("panel_click", 0), 1.0);
        sim.send_record("trim_rocker", kStep | kControl, -1.0, 0, 0);
        sim.step();
        EXPECT_EQ(sim.output("TrimRocker.Output"), std::vector<float64>{-1.0});
        EXPECT_EQ(sim.discrete("panel_click", 0), 2.0);
        // Each click of the knob sets the altimeter one hectopascal further.
        EXPECT_EQ(sim.value("altimeter.AltimeterSetting"), 101325.0);
        sim.send_record("altimeter_knob", kStep | kControl, 1.0, 0, 0);
        sim.send_record("altimeter_knob", kStep | kControl, 1.0, 0, 0);
        sim.step();
        EXPECT_EQ(sim.output("AltimeterKnob.Output"), std::vector<float64>{2.0});
        // Two clicks in one pass raise the setting by 2 × 100, from 101325 to 101525.
        EXPECT_EQ(sim.value("altimeter.AltimeterSetting"), 101525.0);
        // AudioChannel reads shared index 0 at once, with no step in between.
        sim.world().SetValue(0, 0.7);
        EXPECT_EQ(sim.value("AudioChannel.Output"), 0.7);
    }
    const std::unique_ptr<simtest::simulation> airliner = simtest::simulation::sample("airliner");
    simtest::simulation& sim = *airliner;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("HeadTracking.Output"), 0.0);
    // One active record in a step sets HeadTracking to 1. HeadPosition and HeadOrientation keep
    // their starting values of 6378137 and w 1.
    sim.send_record("head_tracking", kActive | kControl, 1.0, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("HeadTracking.Output"), 1.0);
    EXPECT_EQ(sim.vector("HeadPosition.Output").x, 6378137.0);
    EXPECT_EQ(sim.element<input_orientation>("HeadOrientation")->Output().w, 1.0);
}
}  // namespace input_buttons_test
