// Telemetry, the control and sound bases, and prepared control messages.
#include "avionics/cockpit/telemetry.h"
#include "avionics/cockpit/zvcontrol.h"
#include "avionics/cockpit/zvsound.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvrandom.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{
TEST(Telemetry, LinksToItselfAndKeepsAtMost172PositionsPerFrame)
{
    // The object is made through the zvuniverse root by its registered name. The returned type
    // must be exactly telemetry's, so the cast to telemetry on the next lines matches what the
    // type system reports.
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName("telemetry");
    ASSERT_NE(made.object, nullptr);
    ASSERT_EQ(made.type, telemetry::StaticTypeInfo());
    // Ownership passes to a unique_ptr of the root type, so the object is deleted through
    // zvuniverse, the family it was created in.
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    auto* t = static_cast<telemetry*>(element.get());
    // A fresh telemetry points telemetry_link at itself, and TelemetryElement maps it back to the
    // same object. Both directions must agree before anything else is set.
    EXPECT_EQ(element->telemetry_link, t);
    EXPECT_EQ(zvmodel_world::TelemetryElement(t), element.get());
    EXPECT_EQ(element->flag, 0);
    EXPECT_EQ(element->ny, 2);

    // After 173 appends the count stops at 172, and index 171 still holds x = 171. The earliest
    // 172 positions are kept and the 173rd is dropped instead of overwriting older ones.
    for (int i = 0; i < 173; ++i)
        zvmodel_world::AppendPosition(t, {float64(i), 0, 0});
    EXPECT_EQ(t->splash_count, 172u);
    EXPECT_EQ(t->splash_positions[171].x, 171.0);

    // Mass and centre of gravity are stored as given; only the x component of the centre is
    // checked.
    zvmodel_world::SetMassProperties(t, 1200.0, {0.5, 0, -0.1});
    EXPECT_EQ(t->mass, 1200.0);
    EXPECT_EQ(t->centre_of_gravity.x, 0.5);
    zvmodel_world::SetModelLength(t, 8.5);
    EXPECT_EQ(zvmodel_world::GetModelLength(t), 8.5);
    // contact starts false, and SetContactPoint both stores the point and turns contact on.
    EXPECT_FALSE(t->contact);
    zvmodel_world::SetContactPoint(t, {1, 2, 3});
    EXPECT_TRUE(t->contact);
    EXPECT_EQ(t->contact_point.z, 3.0);
}

TEST(Telemetry, DamageMarksTheOwningModelAsChanged)
{
    telemetry alone;
    alone.SetDamaged();  // no owner yet: only the flag
    EXPECT_TRUE(alone.damaged);

    // Once an owner is set, SetDamaged also raises the owner's changed counter from 0 to 1, so the
    // model sees the damage as well as the flag.
    zvmodelmanager model;
    telemetry owned;
    zvmodel_world::SetTelemetryOwner(&owned, &model);
    EXPECT_EQ(model.changed, 0);
    zvmodel_world::SetDamaged(&owned);
    EXPECT_TRUE(owned.damaged);
    EXPECT_EQ(model.changed, 1);
}

TEST(Telemetry, TheNoiseTableHoldsCubesOfTheRandomSequence)
{
    // Reseeding with 7 before each construction makes both tables come from the same random
    // sequence. Reseeding once more lets the loop replay that sequence to rebuild the expected
    // entries.
    zvrandom::Seed(7);
    const telemetry first;
    zvrandom::Seed(7);
    const telemetry second;
    zvrandom::Seed(7);
    for (int i = 0; i < telemetry::kNoiseSize; ++i)
    {
        const float64 u = zvrandom::Range(-1.0, 1.0);
        ASSERT_LE(std::fabs(u), 1.0);
        // Each entry is the cube of a draw in [-1, 1]. It therefore stays in [-1, 1], keeps the
        // draw's sign and pulls small draws toward zero; for example, 0.5 becomes 0.125.
        EXPECT_EQ(first.noise_table[i], u * u * u) << i;
        EXPECT_EQ(second.noise_table[i], first.noise_table[i]) << i;
    }
    // The table follows the sequence: a telemetry made after it holds other values.
    const telemetry third;
    // third is built after the loop has replayed the same draws without reseeding, so it reads the
    // next part of the sequence and its bytes differ.
    EXPECT_NE(std::memcmp(third.noise_table, first.noise_table, sizeof first.noise_table), 0);
}

TEST(Telemetry, NoiseInterpolatesBetweenNeighboursAndRepeatsEvery256)
{
    zvrandom::Seed(11);
    const telemetry t;
    const float64* n = t.noise_table;
    // Each case pairs an argument with the linear blend of neighbouring entries. For 3.25 the
    // fraction 0.25 weights n[4] and the remaining 0.75 weights n[3]; for 255.5 the upper
    // neighbour wraps from index 256 to index 0.
    const struct
    {
        float64 x;
        float64 expected;
    } cases[] = {
        {3.25, 0.75 * n[3] + 0.25 * n[4]},
        {255.5, 0.5 * n[255] + 0.5 * n[0]},
        {0.0, n[0]},
        {17.0, n[17]},
        {100.125, 0.875 * n[100] + 0.125 * n[101]},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(t.Noise(c.x), c.expected);
        // The free function and the member must agree exactly on every case.
        EXPECT_EQ(zvmodel_world::Noise(&t, c.x), c.expected);
        // Shifts of 256, 512, 256 × 1000003 and 2^32 are all whole multiples of 256, so each must
        // land on the same table index and fraction. The large shifts check that the wrap still
        // holds far from the table's own range.
        for (const float64 period : {256.0, 512.0, 256.0 * 1000003.0, 4294967296.0})
            EXPECT_EQ(t.Noise(c.x + period), t.Noise(c.x)) << period;
    }
    // Arguments no integer holds stay defined.
    EXPECT_TRUE(std::isnan(t.Noise(std::numeric_limits<float64>::quiet_NaN())));
    // A huge argument must still give a finite value, just as NaN passes through as NaN.
    EXPECT_TRUE(std::isfinite(t.Noise(1e300)));
}

TEST(Telemetry, StoresTheAirbrakeControl)
{
    telemetry t;
    // airbrake_control starts at zero, and both the free function and the member setter write it
    // directly.
    EXPECT_EQ(t.airbrake_control, 0.0);
    zvmodel_world::SetAirbrakeControl(&t, 0.4);
    EXPECT_EQ(t.airbrake_control, 0.4);
    t.SetAirbrakeControl(1.0);
    EXPECT_EQ(t.airbrake_control, 1.0);
}

TEST(Telemetry, BodyLinksARigidBodyOnly)
{
    // There are two parts, a rigidbody named airframe and a variable named level, and the
    // telemetry's Body pointer is aimed at each in turn.
    const std::string parts = "    <[rigidbody][airframe][0]\n        <[float64][Mass][650]>\n    >\n"
                              "    <[variable][level][0]\n    >\n";
    const struct
    {
        const char* target;
        bool linked;
    } cases[] = {{"airframe", true}, {"level", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        simtest::simulation sim(parts + "    <[telemetry][telemetry][0]\n        <[pointer][Body][" + c.target +
                                "]>\n    >\n");
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const telemetry* t = sim.model().telemetry_element;
        ASSERT_NE(t, nullptr);
        // Linking Body to the variable is rejected: the model's error count becomes 1 and
        // TelemetryBody stays null. The rigidbody links with no error.
        EXPECT_EQ(sim.model().error, c.linked ? 0 : 1) << sim.log();
        EXPECT_EQ(zvmodel_world::TelemetryBody(t), c.linked ? sim.element<rigidbody>("airframe") : nullptr);
    }
    zv2propertyinfo* body = telemetry::StaticTypeInfo()->FindProperty("Body");
    ASSERT_NE(body, nullptr);
    // The Body property's flag word must be exactly 0x10000, and the property must report itself
    // as a link.
    EXPECT_EQ(body->flags, 0x10000u);
    EXPECT_TRUE(body->IsLink());
}

// Each generated sample names its main body as the telemetry's Body.
TEST(Telemetry, EachSampleLinksItsMainBody)
{
    const struct
    {
        const char* sample;
        const char* body;
    } cases[] = {{"trainer", "airframe"}, {"helicopter", "fuselage"}, {"airliner", "airframe"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sample);
        // sample builds a whole simulation from a named generated sample. Each must load with no
        // model error and no "ERROR" text anywhere in its log.
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(c.sample);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->model().error, 0) << sim->log();
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        const telemetry* t = sim->model().telemetry_element;
        ASSERT_NE(t, nullptr);
        const rigidbody* body = zvmodel_world::TelemetryBody(t);
        ASSERT_NE(body, nullptr);
        // The linked body's name, narrowed to a std::string, must equal the body expected for that
        // sample.
        EXPECT_EQ(zvtest::Narrow(body->Name), c.body);
    }
}

TEST(ControlMessages, QualifierWordsSetTheirBits)
{
    // The cases show that matching ignores case and splits words on spaces, commas, semicolons and
    // hyphens. Longer words that begin with a qualifier also count, so "STEPPING" sets the same
    // bit as "step". Unknown words and empty text add nothing.
    const struct
    {
        const char* text;
        uint32 bits;
    } cases[] = {
        {"", 0},
        {"misspelt wordz", 0},
        {"DISCRETE-step", 0x200 | 0x8000},
        {"Discrete, STEP", 0x200 | 0x8000},
        {"STEPPING", 0x8000},
        {"values", 0x40},
        {"valuesetting", 0x40 | 0x10000},
        {"Toggle coarse", 0x20 | 0x2000},
        {"normalized,maximum;active synchronize", 0x100 | 0x800 | 0x80 | 0x20000},
    };
    for (const auto& c : cases)
    {
        // flags starts with 0x10 set and every expected result keeps it, so ParseQualifiers only
        // ORs bits in and does not clear existing ones.
        uint32 flags = 0x10;
        control_message::ParseQualifiers(flags, c.text);
        EXPECT_EQ(flags, 0x10 | c.bits) << c.text;
    }
}

// memcpy copies the first eight payload bytes into a double. This avoids reading the byte buffer
// through a float64 pointer.
float64 PayloadDouble(const control_message_record& record)
{
    float64 value = 0;
    std::memcpy(&value, record.payload, sizeof value);
    return value;
}

TEST(ControlMessages, PrepareBuildsTheRecordsOfNamedMessages)
{
    zvcontrol control;
    control.OnPush.Message = "flaps";
    control.OnPush.Qualifiers = "Toggle coarse";
    control.OnPush.Value = 0.5;
    control.OnStep.Message = "trim";
    control.OnStep.Qualifiers = "valuesetting";
    const control_message_record invalid;
    // A default-constructed record carries the hash of "invalid" as its message hash.
    EXPECT_EQ(invalid.header.hash, zvstring("invalid").Hash());
    // OnPull is never set, so its Value stays at the default 1.0.
    EXPECT_EQ(control.OnPull.Value, 1.0);

    zvmodel_world::PrepareControlMessages(&control);
    const control_message_record& push = control.records[0];
    EXPECT_EQ(push.header.hash, zvstring("flaps").Hash());
    EXPECT_EQ(push.header.value_type, 2u);
    // A named record is 40 bytes: the 32 of an empty record plus the 8-byte double payload. Its
    // flags add 0x1000 to the parsed qualifier bits and the starting 0x10.
    EXPECT_EQ(push.header.size, 40u);
    EXPECT_EQ(push.header.flags, 0x10u | 0x20u | 0x2000u | 0x1000u);
    EXPECT_EQ(PayloadDouble(push), 0.5);
    EXPECT_EQ(push.header.priority, 0u);
    EXPECT_EQ(push.header.source_key, 0u);

    const control_message_record& pull = control.records[1];  // empty Message: as constructed
    EXPECT_EQ(std::memcmp(&pull, &invalid, sizeof invalid), 0);
    EXPECT_EQ(pull.header.size, 32u);
    EXPECT_EQ(pull.header.flags, 0x10u);

    // Records follow property order OnPush, OnPull, OnRotate, OnStep, OnPress, so OnStep is index
    // 3. Its Value was never set, so the payload holds the default 1.0.
    const control_message_record& step = control.records[3];
    EXPECT_EQ(step.header.flags, 0x10u | 0x40u | 0x10000u | 0x1000u);
    EXPECT_EQ(PayloadDouble(step), 1.0);

    control_message_record before[zvcontrol::kMessageCount];
    std::memcpy(before, control.records, sizeof before);
    // Preparing a second time through the member must leave every record byte-for-byte the same.
    control.PrepareMessages();
    EXPECT_EQ(std::memcmp(before, control.records, sizeof before), 0);

    // A prepared record goes into a message list as header and one double.
    zvmessage_list list;
    list.Append(push.header);
    // Append copies header.size bytes starting at the header. The buffer then holds 40 bytes equal
    // to the whole record, which shows the payload sits right after the header.
    ASSERT_EQ(list.buffer.count, 40);
    EXPECT_EQ(std::memcmp(list.buffer.items, &push, 40), 0);
}

TEST(ControlsAndSounds, BaseOperations)
{
    // The pump holds one double sent under id 1025, and the iterator at index 0 offers that
    // message to the base classes.
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendDouble(1025, 2.0));
    const zvmessagepump_iterator message(pump, 0);

    zvcontrol control;
    control.R0 = {1, 2, 2};
    // Neither the base control nor the base sound accepts the message.
    EXPECT_FALSE(zvmodel_world::ControlReceiveMessage(&control, message));
    // The base control reports a missed segment as (1000, 1000).
    const zvvector2d miss = control.IntersectSegment({0, 0, 0}, {1, 2, 2});
    EXPECT_EQ(miss.x, 1000.0);
    EXPECT_EQ(miss.y, 1000.0);
    // Distance is measured to R0: from (1, 2, 2) to the origin it is sqrt(1 + 4 + 4) = 3.
    EXPECT_EQ(control.DistanceToPoint({0, 0, 0}), 3.0);
    zvslist<zvvector3d> outline;
    control.AddOutline(outline);
    // The base control adds no outline points.
    EXPECT_EQ(outline.count, 0);

    zvsound sound;
    EXPECT_FALSE(zvmodel_world::SoundReceiveMessage(&sound, message));
    EXPECT_FALSE(sound.Query());
    // The sound stores the address it is given, and the test compares only that stored address.
    zvmodel_world::SetSoundAircraft(&sound, reinterpret_cast<aircraft*>(&control));
    EXPECT_EQ(static_cast<void*>(sound.aircraft_link), static_cast<void*>(&control));
}

TEST(ControlsAndSounds, AreCreatedByName)
{
    const char* names[] = {"zvcontrol", "zvsound", "control_message"};
    // zvcontrol, zvsound and control_message are roots: each carries its own name and has no base
    // type.
    zvtypeinfo* roots[] = {zvmodel_world::ControlType(), zvmodel_world::SoundType(), control_message::StaticTypeInfo()};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(zvstring(roots[i]->name), zvstring(names[i]));
        EXPECT_EQ(roots[i]->bases.count, 0) << names[i];
    }

    const zvtyped_pointer control = roots[0]->CreateObjectByName("zvcontrol");
    ASSERT_NE(control.object, nullptr);
    zv2propertyinfo* name = roots[0]->FindProperty("Name");
    ASSERT_NE(name, nullptr);
    // ReadText parses the text into the Name property of the created object, and ControlName then
    // returns that value.
    name->ReadText(control.object, "flap lever");
    EXPECT_EQ(zvmodel_world::ControlName(static_cast<zvcontrol*>(control.object)), zvstring("flap lever"));
    zvmodel_world::DeleteControl(static_cast<zvcontrol*>(control.object));

    const zvtyped_pointer sound = roots[1]->CreateObjectByName("zvsound");
    ASSERT_NE(sound.object, nullptr);
    // A freshly created sound has an empty name.
    EXPECT_TRUE(zvmodel_world::SoundName(static_cast<zvsound*>(sound.object)).IsEmpty());
    zvmodel_world::DeleteSound(static_cast<zvsound*>(sound.object));

    const zvtyped_pointer message = roots[2]->CreateObjectByName("control_message");
    ASSERT_NE(message.object, nullptr);
    auto* made = static_cast<control_message*>(message.object);
    EXPECT_EQ(made->Value, 1.0);
    // control_message registers exactly three properties. Value is found by name and set from
    // text, which replaces the default 1.0.
    ASSERT_EQ(roots[2]->properties.count, 3);
    roots[2]->FindProperty("Value")->ReadText(made, "0.25");
    EXPECT_EQ(made->Value, 0.25);
    delete made;
}
}  // namespace
