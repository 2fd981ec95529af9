// The telemetry element's output pass, its filtered states and its terrain sample, and the free
// connection.
#include "avionics/cockpit/telemetry.h"
#include "foundation/zvmessagepump.h"
#include "instrument_descriptions.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace telemetry_test
{
using namespace instrument_text;
using element_types::kInput;

// Added to the 10 m start altitude, this gives the expected world x of the model origin in the
// body test, so it has to match the radius the harness places bodies at.
constexpr float64 kEarthRadius = 6371005.0;
// Ids in a loaded model carry this in their upper bits and the telemetry's own number in the lower
// 16. A telemetry built bare, as in the splash and contact tests, publishes the plain number.
constexpr uint32 kGroup = 0x10000;  // model index 0

// One message copied out of a pump: its id, its raw header word (value type in the top four bits,
// read with >> 28) and its payload bytes.
struct message
{
    uint32 id = 0;
    uint32 header = 0;
    std::vector<uint8> payload;

    // Reads the payload as consecutive 8-byte doubles. Trailing bytes short of eight are ignored,
    // and an empty payload gives an empty vector. memcpy keeps the read independent of the byte
    // buffer's alignment.
    std::vector<float64> Doubles() const
    {
        std::vector<float64> values(payload.size() / 8);
        std::memcpy(values.data(), payload.data(), values.size() * 8);
        return values;
    }
};

std::vector<message> Messages(const zvmessagepump& pump)
{
    std::vector<message> list;
    // Walks the pump from offset 0. The iterator reports id 0 past the last message, which ends
    // the loop. Each payload is copied, so the list outlives the pump.
    for (zvmessagepump_iterator at(pump, 0); at.Id() != 0; at.Next())
        list.push_back({at.Id(), at.HeaderWord(), std::vector<uint8>(at.Payload(), at.Payload() + at.PayloadSize())});
    return list;
}

// Returns pointers into list, so list must stay alive and unchanged while they are used. An empty
// result means the id was not sent in that pass.
std::vector<const message*> WithId(const std::vector<message>& list, uint32 id)
{
    std::vector<const message*> found;
    for (const message& m : list)
        if (m.id == id)
            found.push_back(&m);
    return found;
}

// One output pass of the telemetry alone, into a pump of its own.
std::vector<message> Pass(telemetry& t, uint32 maximum = 100000)
{
    // maximum caps the pump's room. The full-pump test passes 1500 to leave out a 2076-byte block,
    // and 0 to take nothing at all.
    zvmessagepump pump(maximum, false);
    t.WriteOutputs(pump);
    return Messages(pump);
}

// Body() is part of every telemetry built through here, so the body-less test writes its block
// directly instead.
std::string Telemetry(const std::string& settings) { return Block("telemetry", "telemetry", Body() + settings); }
std::string Variable(const std::string& name, float64 value)
{
    // A variable whose output starts at value; telemetry inputs are linked to name.Output.
    return Block("variable", name, Line("float64", "Value", Number(value)));
}

telemetry& TelemetryOf(const simtest::simulation& sim)
{
    telemetry* t = sim.model().telemetry_element;
    EXPECT_NE(t, nullptr);
    return *t;
}

TEST(TelemetryElement, RegistersItsPropertiesAndTheFreeConnection)
{
    // Each row pairs a property name with its flag word: kInput marks the inputs to be linked, 0
    // the plain settings, and Body carries 0x10000.
    std::vector<element_types::property_row> properties = {{"Body", 0x10000}};
    for (const char* name : {"Value0", "Value1", "Value2", "Value3", "Value4", "Value5", "Value6", "Value7"})
        properties.push_back({name, kInput});
    for (const char* name : {"Name0", "Name1", "Name2", "Name3", "Name4", "Name5", "Name6", "Name7"})
        properties.push_back({name, 0});
    for (const char* name : {"RotationSpeed0", "RotationSpeed1", "RotationSpeed2", "RotationSpeed3"})
        properties.push_back({name, kInput});
    properties.push_back({"CompensatedVariometer", 0});
    for (const char* name : {"Airspeed", "CopilotPosition", "PowerPosition", "FlapPosition", "GearPosition",
                             "BrakePosition", "AirbrakePosition", "WinchIsConnected"})
        properties.push_back({name, kInput});
    properties.push_back({"LookAtPosition", 0});
    properties.push_back({"FlapPositions", 0});
    // The free connection registers a vector getter and a double setter, both with kInput and the
    // 0x4 bit set.
    element_types::ExpectTypes({
        {"telemetry", 0, 2, 0, properties},
        {"freeconnect", 1, 0, 0, {{"GetVector3", kInput | 0x4}, {"SetValue", kInput | 0x4}}},
    });
}

TEST(TelemetryElement, FreeConnectionPassesItsLinksOnAndDoesNothingUnlinked)
{
    // linked reads the rigid body's R0 and writes to target.Set. open has neither link, so it
    // shows how an unlinked getter and setter behave.
    simtest::simulation sim(Block("variable", "target") + Block("rigidbody", "airframe") +
                            Block("freeconnect", "linked",
                                  Line("zvgetinput<zvvector3d>", "GetVector3", "airframe.R0") +
                                      Line("zvsetoutput<double>", "SetValue", "target.Set")) +
                            Block("freeconnect", "open"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
    auto* linked = sim.element<freeconnect>("linked");
    auto* open = sim.element<freeconnect>("open");
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(open, nullptr);
    sim.element<rigidbody>("airframe")->R0 = {1, 2, 3};
    // The getter reads R0 when called, so the value written just above is seen: y is 2.
    EXPECT_EQ(linked->GetVector3.Get().y, 2.0);
    linked->SetValue.Set(4.5);
    EXPECT_EQ(sim.value("target.Value"), 4.5);

    // Unlinked, the getter reports itself unconnected and yields a zero vector.
    EXPECT_TRUE(open->GetVector3.IsUnconnected());
    EXPECT_EQ(open->GetVector3.Get().x, 0.0);
    EXPECT_EQ(open->GetVector3.Get().z, 0.0);
    open->SetValue.Set(7.0);  // nowhere to go
    // target keeps the 4.5 written through the linked setter.
    EXPECT_EQ(sim.value("target.Value"), 4.5);
}

TEST(TelemetryElement, FlapPositionsMapTheFlapInput)
{
    // Table used after the loop to check that its row count is published.
    const std::string table = Line("list_vector2_float64", "FlapPositions", "(0 0) (0.5 10) (1 40)");
    const struct
    {
        const char* rows;
        float64 input;
        float64 published;
    } cases[] = {
        {"(0 0) (0.5 10) (1 40)", 0.25, 5},
        {"(0 0) (0.5 10) (1 40)", 0.75, 25},
        {"(0 0) (0.5 10) (1 40)", 1.2, 40},
        {"(0 0) (0.5 10) (1 40)", -0.1, 0},
        {"(0 0) (0.5 10) (1 40)", 0.5, 10},
        {"(0 0) (0.5 10) (1 40)", 1.0, 40},
        {"(0 0) (0.5 10) (1 40)", 0.0, 0},
        {"", 0.3, 0.3},
        {"", -2.5, -2.5},
        {"(0.5 7)", 0.1, 7},
        {"(0.5 7)", 0.5, 7},
        {"(0.5 7)", 3.0, 7},
    };
    // Rows are (input, published) pairs, interpolated linearly and clamped at both ends. 0.25 lies
    // halfway from (0 0) to (0.5 10), giving 5. 0.75 gives 10 + 0.5 × 30 = 25. 1.2 and -0.1 take
    // the end values 40 and 0. With no rows the input passes unchanged, and a single row gives its
    // value at any input.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.rows) + " at " + Number(c.input));
        simtest::simulation sim(Block("rigidbody", "airframe") + Variable("flap", c.input) +
                                Telemetry(Input("FlapPosition", "flap.Output") +
                                          Line("list_vector2_float64", "FlapPositions", c.rows)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        telemetry& t = TelemetryOf(sim);
        // MapFlapPosition is checked both directly and through the output pass, which must publish
        // the same mapped value.
        EXPECT_EQ(t.MapFlapPosition(c.input), c.published);
        const std::vector<message> list = Pass(t);
        // Flap message 28 is a vector of three doubles: the mapped position, the number of table
        // rows, and a zero third component.
        const std::vector<const message*> flap = WithId(list, kGroup | 28);
        ASSERT_EQ(flap.size(), 1u);
        EXPECT_EQ(flap[0]->header >> 28, zvmessagepump::kTypeVector3);
        const std::vector<float64> v = flap[0]->Doubles();
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0], c.published);
        EXPECT_EQ(v[1], float64(t.FlapPositions.count));
        EXPECT_EQ(v[2], 0.0);
    }
    simtest::simulation sim(Block("rigidbody", "airframe") + Variable("flap", 0.25) +
                            Telemetry(Input("FlapPosition", "flap.Output") + table));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Three rows in the table give 3 in the second component.
    EXPECT_EQ(WithId(Pass(TelemetryOf(sim)), kGroup | 28)[0]->Doubles()[1], 3.0);
}

TEST(TelemetryElement, OptionalInputsArePublishedOnlyWhenLinked)
{
    const struct
    {
        const char* input;
        uint32 number;
        float64 value;
    } inputs[] = {
        {"CopilotPosition", 26, 0.25}, {"PowerPosition", 27, 0.5},     {"GearPosition", 29, 1.0},
        {"BrakePosition", 30, 0.75},   {"AirbrakePosition", 32, 0.125}, {"WinchIsConnected", 33, 1.0},
        {"RotationSpeed0", 10, 210.0}, {"RotationSpeed1", 11, 211.0},  {"RotationSpeed2", 12, 212.0},
        {"RotationSpeed3", 13, 213.0},
    };
    // Each input gets its own variable v_<name>, so one simulation can link all ten. The unlinked
    // simulation has the same variables but no links, so only the links differ between the two.
    std::string sources;
    std::string links;
    for (const auto& i : inputs)
    {
        sources += Variable(std::string("v_") + i.input, i.value);
        links += Input(i.input, std::string("v_") + i.input + ".Output");
    }
    simtest::simulation unlinked(Block("rigidbody", "airframe") + sources + Telemetry(""));
    simtest::simulation linked(Block("rigidbody", "airframe") + sources + Telemetry(links));
    ASSERT_TRUE(unlinked.loaded()) << unlinked.log();
    ASSERT_TRUE(linked.loaded()) << linked.log();
    const std::vector<message> without = Pass(TelemetryOf(unlinked));
    const std::vector<message> with = Pass(TelemetryOf(linked));
    for (const auto& i : inputs)
    {
        SCOPED_TRACE(i.input);
        // An unlinked input publishes nothing under its number, rather than a zero.
        EXPECT_TRUE(WithId(without, kGroup | i.number).empty());
        const std::vector<const message*> found = WithId(with, kGroup | i.number);
        ASSERT_EQ(found.size(), 1u);
        // Each linked input is one double holding the variable's start value.
        EXPECT_EQ(found[0]->header >> 28, zvmessagepump::kTypeDouble);
        EXPECT_EQ(found[0]->Doubles(), std::vector<float64>{i.value});
    }
    // With FlapPosition unlinked, message 28 is left out as well.
    EXPECT_TRUE(WithId(without, kGroup | 28).empty()) << "no flap input, no flap message";
}

TEST(TelemetryElement, PublishesItsMessagesInOrder)
{
    simtest::simulation sim(Block("rigidbody", "airframe") + Variable("level", 0.5) +
                            Telemetry(Input("CopilotPosition", "level.Output") + Input("PowerPosition", "level.Output") +
                                      Input("FlapPosition", "level.Output") + Input("GearPosition", "level.Output") +
                                      Input("BrakePosition", "level.Output") +
                                      Input("AirbrakePosition", "level.Output") +
                                      Input("WinchIsConnected", "level.Output") +
                                      Input("RotationSpeed0", "level.Output") + Input("RotationSpeed3", "level.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    telemetry& t = TelemetryOf(sim);
    // The variometer's id is looked up by name and is the same on a second lookup. Its number lies
    // at 1024 or above, well clear of the fixed numbers under 40 in this pass, and the splash
    // particle name takes the next id.
    const uint32 vario = sim.model().GetMessageId(zvstring("telemetry.Vario"));
    EXPECT_EQ(vario, sim.model().GetMessageId(zvstring("telemetry.Vario")));
    EXPECT_GE(vario & 0xFFFF, 1024u);
    const uint32 splash = sim.model().GetMessageId(zvstring("telemetry.SplashCreateParticle"));
    EXPECT_EQ(splash, vario + 1) << "registered right after the variometer's name";

    // The expected pass with the inputs above linked, with no damage and no splash positions. Id 6
    // appears twice. Ids 11 and 12 are absent because RotationSpeed1 and 2 are unlinked.
    const std::vector<uint32> plain = {0x10005, 0x10006, 0x1001F, 0x10006, 0x10027, 0x10007, 0x10008, 0x10009,
                                       vario,   0x10013, 0x10023, 0x10024, 0x10025, 0x10026, 0x10019, 0x1001A,
                                       0x1001B, 0x1001C, 0x1001D, 0x1001E, 0x10020, 0x10021, 0x10011, 0x10022,
                                       0x1000A, 0x1000D};
    std::vector<uint32> ids;
    for (const message& m : Pass(t))
        ids.push_back(m.id);
    EXPECT_EQ(ids, plain);

    // A damage report and splash positions slot in behind the contact and the stored values.
    t.SetDamaged();
    t.AppendPosition({1, 2, 3});
    ids.clear();
    for (const message& m : Pass(t))
        ids.push_back(m.id);
    std::vector<uint32> with_events = plain;
    // Index 23 puts the damage signal (14) right after the contact (0x10011). After that insert,
    // index 25 places the splash block (21) after 0x10022 and before the rotation speeds 0x1000A
    // and 0x1000D.
    with_events.insert(with_events.begin() + 23, 0x1000E);
    with_events.insert(with_events.begin() + 25, 0x10015);
    EXPECT_EQ(ids, with_events);

    // Header flags and value types of the kinds.
    const struct
    {
        uint32 id;
        uint32 type;
        bool flag_a;
        uint32 size;
    } kinds[] = {
        {0x10005, 7, true, 24}, {0x10006, 8, true, 24}, {0x10027, 4, true, 24}, {0x10007, 6, true, 32},
        {0x10008, 4, true, 24}, {0x10009, 3, true, 8},  {0x10026, 4, true, 24}, {0x10011, 5, false, 32},
        {0x10022, 5, false, 32}, {0x1000E, 0, false, 0},
    };
    // The earlier SetDamaged was consumed by the pass above, so damage is set again to have
    // message 14 in this list.
    t.SetDamaged();
    const std::vector<message> list = Pass(t);
    // Payload sizes follow the value count: 8 bytes for one double, 24 for three, 32 for four. The
    // damage signal has type 0 and no payload. Flag A is set on the fixed body and input messages
    // but not on 17, 34 or 14, and flag B is set on none of them.
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.id);
        const std::vector<const message*> found = WithId(list, k.id);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0]->header >> 28, k.type);
        EXPECT_EQ((found[0]->header & zvmessagepump::kFlagA) != 0, k.flag_a);
        EXPECT_EQ(found[0]->header & zvmessagepump::kFlagB, 0u);
        EXPECT_EQ(found[0]->payload.size(), k.size);
    }
}

TEST(TelemetryElement, TheBodyGivesTheModelOriginItsVelocityAndTheLookAtPoint)
{
    // The airframe's reference point 2 m ahead of the model origin; placed with the nose north (world
    // z) and up along world x.
    simtest::options settings;
    settings.altitude = 10.0;
    simtest::simulation sim(Block("rigidbody", "airframe", Vector("R0", 2, 0, 0)) + Hover() +
                                Telemetry(Vector("LookAtPosition", 2, 0, 1)),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    telemetry& t = TelemetryOf(sim);
    rigidbody& body = *sim.element<rigidbody>("airframe");
    body.angular_velocity = {0.5, 0, 0};  // turning left about the local up
    body.velocity = {0, 3, 0};
    body.acceleration = {0.25, -0.5, 1};
    const std::vector<message> list = Pass(t);
    // Position 5 is the model origin itself, at the planet radius plus the 10 m altitude along
    // world x.
    const float64 height = kEarthRadius + 10.0;
    // With ω = (0.5, 0, 0) and r = (0, 0, 2) in world axes, ω × r = (0·2 − 0·0, 0·0 − 0.5·2, 0) =
    // (0, −1, 0), so id 6 is (0, 4, 0). LookAtPosition (2, 0, 1) in body axes lands 1 m along
    // world x and 2 m along world z from the origin, giving id 31. Id 39 echoes the acceleration,
    // id 8 the angular velocity, and id 35 holds −0.5 as a single value.
    const struct
    {
        uint32 id;
        std::vector<float64> values;
    } expected[] = {
        {0x10005, {height, 0, 0}},
        // v − ω × r with r = 2 m north: 3 m/s east less 0.5 × 2 the other way.
        {0x10006, {0, 3 + 1.0, 0}},
        {0x1001F, {height + 1, 0, 2}},
        {0x10027, {0.25, -0.5, 1}},
        {0x10008, {0.5, 0, 0}},
        {0x10023, {-0.5}},
    };
    // Each expected vector is compared with the last message of its id; for id 6 that is the
    // second of the two sent.
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.id);
        const std::vector<const message*> found = WithId(list, e.id);
        ASSERT_FALSE(found.empty());
        const std::vector<float64> v = found.back()->Doubles();
        ASSERT_EQ(v.size(), e.values.size());
        for (size_t k = 0; k < v.size(); ++k)
            EXPECT_NEAR(v[k], e.values[k], 1e-8) << k;
    }
    // Message 7 holds the orientation quaternion as w, x, y, z, compared exactly.
    const std::vector<float64> q = WithId(list, 0x10007)[0]->Doubles();
    EXPECT_EQ(q, (std::vector<float64>{body.orientation.w, body.orientation.x, body.orientation.y, body.orientation.z}));
}

TEST(TelemetryElement, TwoHundredSplashPositionsGiveOneBlockOf172)
{
    // Built without a simulation, so no model group is added and the splash id is the plain 21.
    telemetry t;
    for (int i = 0; i < 200; ++i)
        t.AppendPosition({0.5 * i, -float64(i), 1e-3 * i});
    const std::vector<message> list = Pass(t);
    const std::vector<const message*> found = WithId(list, 21);
    ASSERT_EQ(found.size(), 1u);
    const message& block = *found[0];
    EXPECT_EQ(block.header >> 28, zvmessagepump::kTypeBytes);
    EXPECT_NE(block.header & zvmessagepump::kFlagB, 0u);
    EXPECT_EQ(block.header & zvmessagepump::kFlagA, 0u);
    // 2076 bytes is a 12-byte head (count, kind, scale) plus 172 positions of three float32 each:
    // 12 + 172 × 12. The 28 positions beyond 172 are not carried over, as the zero splash_count
    // below shows.
    ASSERT_EQ(block.payload.size(), 2076u);
    uint32 count = 0, kind = 0;
    float32 scale = 0;
    std::memcpy(&count, block.payload.data(), 4);
    std::memcpy(&kind, block.payload.data() + 4, 4);
    std::memcpy(&scale, block.payload.data() + 8, 4);
    EXPECT_EQ(count, 172u);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(scale, 1.0f);
    for (int i = 0; i < 172; ++i)
    {
        float32 p[3];
        // Position i starts after the head, at byte 12 × (i + 1), and holds the doubles narrowed
        // to float32.
        std::memcpy(p, block.payload.data() + 12 * (i + 1), 12);
        EXPECT_EQ(p[0], float32(0.5 * i)) << i;
        EXPECT_EQ(p[1], float32(-float64(i))) << i;
        EXPECT_EQ(p[2], float32(1e-3 * i)) << i;
    }
    EXPECT_EQ(t.splash_count, 0u);
    EXPECT_TRUE(WithId(Pass(t), 21).empty()) << "the next pass has nothing to send";
    t.AppendPosition({4, 5, 6});
    const std::vector<message> again = Pass(t);
    ASSERT_EQ(WithId(again, 21).size(), 1u);
    // One position gives 12 + 12 = 24 bytes.
    EXPECT_EQ(WithId(again, 21)[0]->payload.size(), 24u);
}

TEST(TelemetryElement, DamageIsSignalledOnceAndMarksTheModel)
{
    simtest::simulation sim(Block("rigidbody", "airframe") + Telemetry(""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    telemetry& t = TelemetryOf(sim);
    // The second SetDamaged adds no further mark, so changed stays 1 and only one signal is sent.
    EXPECT_EQ(sim.model().changed, 0);
    EXPECT_TRUE(WithId(Pass(t), kGroup | 14).empty());
    t.SetDamaged();
    t.SetDamaged();
    EXPECT_EQ(sim.model().changed, 1);
    const std::vector<message> list = Pass(t);
    const std::vector<const message*> found = WithId(list, kGroup | 14);
    ASSERT_EQ(found.size(), 1u);
    // A signal: its type from the header, with no payload.
    EXPECT_EQ(found[0]->header >> 28, zvmessagepump::kTypeSignal);
    EXPECT_TRUE(found[0]->payload.empty());
    // Sending the signal clears it, so the next pass has none.
    EXPECT_TRUE(WithId(Pass(t), kGroup | 14).empty());
}

// The contact reported during an evaluation is what the derivative call latches; setting the state
// forgets it again.
TEST(TelemetryElement, ContactIsLatchedByTheDerivativesAndClearedByTheState)
{
    telemetry t;
    float64 y[2] = {0, 0};
    float64 dy[2] = {0, 0};
    // Message 17 is {contact flag, x, y, z}. The flag comes from the contact that GetDerivatives
    // latches, not from SetContactPoint directly.
    t.SetContactPoint({1, -2, 3});
    t.GetDerivatives(0, y, dy);
    std::vector<message> list = Pass(t);
    EXPECT_EQ(WithId(list, 17)[0]->Doubles(), (std::vector<float64>{1, 1, -2, 3}));
    // This clears the live contact flag, but the published flag stays 1 until GetDerivatives
    // latches again.
    t.SetContinuousState(0, y);
    EXPECT_FALSE(t.contact);
    list = Pass(t);
    EXPECT_EQ(WithId(list, 17)[0]->Doubles()[0], 1.0) << "still latched until the next derivatives";
    t.GetDerivatives(0, y, dy);
    list = Pass(t);
    // Latched again with no contact, the flag is 0 while the last point stays.
    EXPECT_EQ(WithId(list, 17)[0]->Doubles(), (std::vector<float64>{0, 1, -2, 3}));
    // In the bare element, message 34 holds four zeros.
    EXPECT_EQ(WithId(list, 34)[0]->Doubles(), (std::vector<float64>{0, 0, 0, 0}));
}

TEST(TelemetryElement, AFullPumpDropsSingleMessagesAndThePassGoesOn)
{
    simtest::simulation sim(Block("rigidbody", "airframe") + Variable("rpm", 150) +
                            Telemetry(Input("RotationSpeed0", "rpm.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    telemetry& t = TelemetryOf(sim);
    // Count of a full pass before any splash positions, so the size comparison below shows that
    // only the block went missing.
    const size_t everything = Pass(t).size();
    // 172 positions fill one block exactly: 2076 bytes.
    for (int i = 0; i < 172; ++i)
        t.AppendPosition({1, 1, 1});
    // Room for all but the 2076-byte block.
    const std::vector<message> list = Pass(t, 1500);
    EXPECT_TRUE(WithId(list, kGroup | 21).empty());
    EXPECT_EQ(list.size(), everything);
    ASSERT_EQ(WithId(list, kGroup | 10).size(), 1u) << "sent after the dropped block";
    EXPECT_EQ(WithId(list, kGroup | 10)[0]->Doubles()[0], 150.0);
    EXPECT_EQ(t.splash_count, 0u) << "dropped, not kept";

    // A pump with room for nothing drops every message without harm.
    t.SetDamaged();
    // With no room even the damage signal is dropped, yet the flag is cleared as it is when the
    // signal is sent.
    EXPECT_TRUE(Pass(t, 0).empty());
    EXPECT_FALSE(t.damaged);
}

// Through the harness: at rest the plain variometer decays with 0.1 s; climbing steadily with no
// acceleration, either form follows the climb, the compensated one with 1 s.
TEST(TelemetryElement, VariometerFollowsTheClimbWithItsTimeConstant)
{
    const struct
    {
        bool compensated;
        float64 start;
        float64 climb;
        float64 seconds;
        float64 tau;
    } cases[] = {
        {false, 2.0, 0.0, 0.1, 0.1}, {false, 2.0, 0.0, 0.3, 0.1}, {false, 0.0, 1.5, 0.2, 0.1},
        {true, 0.0, 1.5, 1.0, 1.0},  {true, 0.0, -2.0, 0.5, 1.0}, {true, 3.0, 0.0, 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.compensated ? "compensated " : "plain ") + Number(c.start) + " " +
                     Number(c.climb) + " " + Number(c.seconds));
        simtest::simulation sim(Airframe() + Hover() +
                                Telemetry(Line("bool", "CompensatedVariometer", c.compensated ? "true" : "false")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Sets the variometer state directly, so the lag starts from start.
        sim.set_state("telemetry", 0, c.start);
        sim.set_state("airframe", 3, c.climb);  // world x is up
        sim.run(c.seconds);
        // The state follows a first-order lag towards the climb: climb + (start − climb)e^(−t/τ).
        // For start 2, no climb and t = τ = 0.1 s this gives 2e^(−1) ≈ 0.736. The harness's actual
        // time is used for t.
        const float64 expected = c.climb + (c.start - c.climb) * std::exp(-sim.time() / c.tau);
        EXPECT_NEAR(sim.state("telemetry", 0), expected, 1e-7);
        const std::vector<float64> vario = sim.output("telemetry.Vario");
        ASSERT_EQ(vario.size(), 1u);
        // The published Vario output is exactly the state.
        EXPECT_EQ(vario[0], sim.state("telemetry", 0));
    }
}

// Falling freely the total energy stays: the compensated variometer stays near zero where the plain
// one shows the sink.
TEST(TelemetryElement, CompensationCancelsTheEnergyOfAFreeFall)
{
    // Index 0 holds the plain reading and index 1 the compensated one.
    float64 reading[2] = {0, 0};
    for (int compensated = 0; compensated < 2; ++compensated)
    {
        simtest::simulation sim(Airframe() + Telemetry(Line("bool", "CompensatedVariometer",
                                                            compensated ? "true" : "false")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.run(1.0);
        reading[compensated] = sim.state("telemetry", 0);
    }
    // The plain reading shows the sink, trailing it by its 0.1 s lag. The compensated reading
    // stays within 1e-6 of zero.
    EXPECT_LT(reading[0], -8.0);
    EXPECT_NEAR(reading[1], 0.0, 1e-6);
}

TEST(TelemetryElement, AirspeedIsFilteredOverOneSecondForItsTrend)
{
    simtest::simulation sim(Airframe() + Hover() + Variable("speed", 40) + Telemetry(Input("Airspeed", "speed.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    // State 1 lags the 40 m/s input with a 1 s time constant, starting from 0: 40(1 − e^(−t)),
    // about 25.3 after 1 s.
    const float64 filtered = 40 * (1 - std::exp(-sim.time()));
    EXPECT_NEAR(sim.state("telemetry", 1), filtered, 1e-7);
    telemetry& t = TelemetryOf(sim);
    const std::vector<message> list = Pass(t);
    // Message 25 carries the raw airspeed, 36 the trend (raw minus filtered, about 14.7 here), and
    // 37 the variometer state.
    EXPECT_EQ(WithId(list, kGroup | 25)[0]->Doubles()[0], 40.0);
    EXPECT_EQ(WithId(list, kGroup | 36)[0]->Doubles()[0], 40.0 - sim.state("telemetry", 1));
    EXPECT_EQ(t.airspeed_trend, 40.0 - sim.state("telemetry", 1));
    EXPECT_EQ(WithId(list, kGroup | 37)[0]->Doubles()[0], sim.state("telemetry", 0));
    // An airbrake control set through the method is published as message 19 in the next pass.
    t.SetAirbrakeControl(0.75);
    EXPECT_EQ(WithId(Pass(t), kGroup | 19)[0]->Doubles()[0], 0.75);
}

TEST(TelemetryElement, TheTerrainIsSampledAgainAfterFiveMillimetres)
{
    simtest::simulation sim(Airframe() + Hover() + Telemetry(""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    telemetry& t = TelemetryOf(sim);
    rigidbody& body = *sim.element<rigidbody>("airframe");
    int asked = 0;
    // Each terrain query increments asked and returns 120 + asked, so the stored height shows
    // which query produced it: 121 for the first, 122 for the second.
    sim.world().terrain_height = [&](const zvvector3d&) {
        ++asked;
        return 120.0 + asked;
    };
    // The first Update samples the terrain because none has been taken, and the sample position
    // becomes the body position.
    t.Update(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.terrain_height, 121.0);
    EXPECT_EQ(t.terrain_sample_position.x, body.position.x);
    // Only 4.9 mm from the sample point, below the 5 mm distance, so the stored height is reused.
    body.position.z += 0.0049;
    t.Update(0);
    EXPECT_EQ(asked, 1);
    body.position.z += 0.0002;  // 5.1 mm from the sample
    t.Update(0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t.terrain_height, 122.0);
    EXPECT_EQ(t.terrain_sample_position.z, body.position.z);
}

TEST(TelemetryElement, WithoutABodyOnlyTheBodyMessagesAreMissing)
{
    simtest::simulation sim(Variable("speed", 12) + Block("telemetry", "telemetry", Input("Airspeed", "speed.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.1);
    telemetry& t = TelemetryOf(sim);
    EXPECT_EQ(zvtest::Narrow(t.Name), "telemetry");
    // Without a body the variometer state stays 0, while the airspeed filter runs as usual.
    EXPECT_EQ(sim.state("telemetry", 0), 0.0);
    EXPECT_NEAR(sim.state("telemetry", 1), 12 * (1 - std::exp(-sim.time())), 1e-7);
    const std::vector<message> list = Pass(t);
    // Position, velocity, look-at, acceleration, orientation and angular velocity need the body,
    // so they are left out.
    for (uint32 number : {5u, 6u, 31u, 39u, 7u, 8u})
        EXPECT_TRUE(WithId(list, kGroup | number).empty()) << number;
    for (uint32 number : {9u, 19u, 35u, 36u, 37u, 38u, 25u, 17u, 34u})
        EXPECT_EQ(WithId(list, kGroup | number).size(), 1u) << number;
    // Message 35 is still sent, holding 0.
    EXPECT_EQ(WithId(list, kGroup | 35)[0]->Doubles()[0], 0.0);
}
// Each sample links its airspeed, flap, gear, brake and engine speeds: the output pass carries them.
TEST(TelemetryElement, EachSamplePublishesItsPositionsAndSpeeds)
{
    const struct
    {
        const char* sample;
        float64 flap_rows;
        std::vector<uint32> speeds;
    } cases[] = {{"trainer", 3, {10}}, {"helicopter", 1, {10, 11}}, {"airliner", 5, {10}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sample);
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(c.sample);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        // One step, so the sample's linked inputs have values before the pass.
        sim->step();
        const std::vector<message> list = Pass(TelemetryOf(*sim));
        for (uint32 number : {5u, 6u, 31u, 39u, 7u, 8u, 9u, 25u, 28u, 29u, 30u, 17u, 34u})
            EXPECT_FALSE(WithId(list, kGroup | number).empty()) << number;
        // The copilot, power, airbrake and winch inputs are expected unlinked in all three
        // samples.
        for (uint32 number : {26u, 27u, 32u, 33u})
            EXPECT_TRUE(WithId(list, kGroup | number).empty()) << number;
        // The second component of message 28 is the number of flap table rows: 3, 1 and 5 for the
        // three samples.
        EXPECT_EQ(WithId(list, kGroup | 28)[0]->Doubles()[1], c.flap_rows);
        EXPECT_EQ(WithId(list, kGroup | 29)[0]->Doubles()[0], 1.0) << "the gear is down";
        for (uint32 number = 10; number <= 13; ++number)
        {
            // Only the engine speeds named in speeds are linked; the others must not appear at
            // all.
            const bool linked = std::find(c.speeds.begin(), c.speeds.end(), number) != c.speeds.end();
            EXPECT_EQ(WithId(list, kGroup | number).size(), linked ? 1u : 0u) << number;
        }
    }
}
}  // namespace telemetry_test
