// The message senders in the harness: the number and text records of sender and sender_text, byte
// for byte, and the twenty body records of sender_body with their attitude angles.
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/message_senders.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace message_senders_test
{
// Expected as the first component of the position, with the altitude added to it.
constexpr float64 kEarthRadius = 6371005.0;
// The flag that every sender record here carries as its base.
constexpr uint32 kFromElement = 0x4;
// Marks the second record of a pair, where a vector is given along the body's axes instead of the
// world's.
constexpr uint32 kBodyAxes = 0x40000;

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    // One element block in the description's bracket form.
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    // One property line of an element body.
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::vector<control_message_record> Records(const zvmessage_list& list)
{
    // Collects the records in the order ForEachControlMessage visits them, so indexes follow the
    // send order.
    std::vector<control_message_record> records;
    ForEachControlMessage(list, [&](const control_message_record& record) { records.push_back(record); });
    return records;
}

uint64 HashOf(const char* name) { return zvstring(name).Hash(); }

std::vector<float64> Values(const control_message_record& record)
{
    // The header takes 32 bytes and the doubles follow it. A size of 40 holds one value, 56 holds
    // three and 64 holds four.
    const uint32 count = (record.header.size - 32) / 8;
    std::vector<float64> values(count);
    std::memcpy(values.data(), record.payload, count * sizeof(float64));
    return values;
}

TEST(MessageSenders, AFreshSenderCarriesTheInvalidName)
{
    for (const char* type : {"sender", "sender_text"})
    {
        // The element is created by its type name, with no description, so every field keeps its
        // construction value.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(type));
        ASSERT_NE(made.object, nullptr) << type;
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        // When the object is not a sender, the reference cast to sender_text either succeeds or
        // throws std::bad_cast.
        const sender* number = dynamic_cast<sender*>(element.get());
        const control_message_record& record =
            number ? number->record : dynamic_cast<sender_text&>(*element).record;
        EXPECT_EQ(record.header.hash, HashOf("invalid")) << type;
        EXPECT_EQ(record.header.value_type, 0u) << type;
        EXPECT_EQ(record.header.flags, kFromElement) << type;
        // A size of 32 is the header alone, with no payload.
        EXPECT_EQ(record.header.size, 32u) << type;
    }
}

TEST(MessageSenders, SenderSendsItsInputEveryRoundUnderItsNameAndQualifiers)
{
    // A sender without a Message line uses the hash of the empty string. Qualifiers, comma
    // separated, OR their bits onto the base 0x4; "Toggle, COARSE steps" adds three.
    const struct
    {
        const char* name;
        const char* message;  // nullptr: not written, the empty name
        const char* qualifiers;
        uint32 flags;
    } cases[] = {
        {"plain", nullptr, nullptr, 0x4},
        {"normalized", nullptr, "normalized", 0x104},
        {"contact", "GroundContact", "value", 0x44},
        {"mixed", "Flaps", "Toggle, COARSE steps", 0x4 | 0x20 | 0x2000 | 0x8000},
    };
    std::string text = Block("variable", "v", Line("float64", "Value", "2.5"));
    // Every sender reads v.Output and is added in the order of cases, which is the order the
    // records are expected in.
    for (const auto& c : cases)
        text += Block("sender", c.name,
                      Line("zvgetinput<double>", "Input", "v.Output") +
                          (c.message ? Line("string8", "Message", c.message) : std::string()) +
                          (c.qualifiers ? Line("string8", "Qualifiers", c.qualifiers) : std::string()));
    simtest::simulation sim(text);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const float64 value : {2.5, 2.5, -7.25})  // no test for a change: every round sends
    {
        sim.call("v.Set", value);
        sim.step();
        const std::vector<control_message_record> records = Records(sim.sent());
        // Each round must produce exactly one record per sender, even when the value is unchanged.
        ASSERT_EQ(records.size(), std::size(cases));
        for (size_t i = 0; i < records.size(); ++i)
        {
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(records[i].header.hash, HashOf(cases[i].message ? cases[i].message : ""));
            EXPECT_EQ(records[i].header.flags, cases[i].flags);
            EXPECT_EQ(records[i].header.value_type, 2u);
            // Value type 2 with size 40: one double after the 32-byte header.
            EXPECT_EQ(records[i].header.size, 40u);
            EXPECT_EQ(records[i].DoubleValue(), value);
        }
    }
}

TEST(MessageSenders, SenderTextSendsAtMostThirtyOneUnitsInNinetySixBytes)
{
    // Longer than the 31 units a record can carry.
    const std::string long_text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
    ASSERT_EQ(long_text.size(), 40u);
    // unlinked has neither an Input nor a Message, yet it still sends a record.
    simtest::simulation sim(Block("constant_text", "long", Line("string8", "Input", long_text)) +
                            Block("constant_text", "short", Line("string8", "Input", "ILS")) +
                            Block("sender_text", "a",
                                  Line("zvgetinput<zvstring>", "Input", "long.Output") +
                                      Line("string8", "Message", "Display") + Line("string8", "Qualifiers", "value")) +
                            Block("sender_text", "b",
                                  Line("zvgetinput<zvstring>", "Input", "short.Output") +
                                      Line("string8", "Message", "Display")) +
                            Block("sender_text", "unlinked"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    const zvmessage_list& sent = sim.sent();
    // Three records of 96 bytes each: a 32-byte header and 32 two-byte units.
    ASSERT_EQ(sent.count, 3);
    ASSERT_EQ(sent.buffer.count, 3 * 96);
    const struct
    {
        std::string units;  // before the zero units
        uint64 hash;
        uint32 flags;
    } expected[] = {
        {long_text.substr(0, 31), HashOf("Display"), 0x44},
        {"ILS", HashOf("Display"), 0x4},
        {"", HashOf(""), 0x4},
    };
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        // Records lie back to back, so record k starts at byte 96 * k.
        const uint8* bytes = sent.buffer.items + 96 * k;
        // The header field by field, little-endian.
        uint64 hash = 0;
        // The loop reads from byte 7 down to byte 0, so byte 0 ends up as the lowest eight bits of
        // the hash.
        for (int i = 7; i >= 0; --i)
            hash = hash << 8 | bytes[i];
        EXPECT_EQ(hash, expected[k].hash);
        // Reads a little-endian 32-bit word at the given offset.
        const auto word = [&](int at) {
            return uint32(bytes[at]) | uint32(bytes[at + 1]) << 8 | uint32(bytes[at + 2]) << 16 |
                   uint32(bytes[at + 3]) << 24;
        };
        // Offset 8 holds the value type 6, offset 12 the flags, offset 16 zero and offset 20 the
        // size. Bytes 24 to 31 are all zero.
        EXPECT_EQ(word(8), 6u);
        EXPECT_EQ(word(12), expected[k].flags);
        EXPECT_EQ(word(16), 0u);
        EXPECT_EQ(word(20), 96u);
        for (int at = 24; at < 32; ++at)
            EXPECT_EQ(bytes[at], 0) << at;
        // 32 units: the text's, then zeros to the end.
        for (int unit = 0; unit < 32; ++unit)
        {
            // Each unit is a little-endian 16-bit number at 32 + 2 * unit. The text's bytes go
            // through uint8 before widening, so a byte above 127 is not sign extended.
            const uint32 got = uint32(bytes[32 + 2 * unit]) | uint32(bytes[33 + 2 * unit]) << 8;
            const std::string& units = expected[k].units;
            const uint32 want = unit < int(units.size()) ? uint32(uint8(units[size_t(unit)])) : 0;
            EXPECT_EQ(got, want) << unit;
        }
    }
}

// ---- sender_body ----

struct body_row
{
    // The record name whose hash is expected.
    const char* name;
    // The expected value type.
    uint32 kind;
    // The expected size in bytes.
    uint32 size;
    // The expected flags.
    uint32 flags;
};

// The twenty records in send order. Kind 2 carries one double (size 40), kind 4 three (56) and
// kind 5 four (64). Velocity, angular velocity and acceleration are sent twice, in world axes and
// then in body axes, and gravity only in body axes.
const body_row kBodyRows[] = {
    {"BodyPitch", 2, 40, 0x4},
    {"BodyBank", 2, 40, 0x4},
    {"BodyHeading", 2, 40, 0x4},
    {"BodyLongitude", 2, 40, 0x4},
    {"BodyLatitude", 2, 40, 0x4},
    {"BodyHeightAboveGround", 2, 40, 0x4},
    {"BodyPosition", 4, 56, 0x4},
    {"BodyOrientation", 5, 64, 0x4},
    {"BodyGroundSpeed", 2, 40, 0x4},
    {"BodyVerticalSpeed", 2, 40, 0x4},
    {"BodyVelocity", 4, 56, 0x4},
    {"BodyVelocity", 4, 56, 0x4 | kBodyAxes},
    {"BodyAngularVelocity", 4, 56, 0x4},
    {"BodyAngularVelocity", 4, 56, 0x4 | kBodyAxes},
    {"BodyTime", 2, 40, 0x4},
    {"BodyAcceleration", 4, 56, 0x4},
    {"BodyAcceleration", 4, 56, 0x4 | kBodyAxes},
    {"BodyGravity", 4, 56, 0x4 | kBodyAxes},
    {"BodyWind", 4, 56, 0x4},
    {"BodyTurnRate", 2, 40, 0x4},
};

// The sender's Body pointer names the rigid body element, here one with a mass of 100.
const std::string kBodyAndSender = Block("rigidbody", "body", Line("float64", "Mass", "100")) +
                                   Block("sender_body", "send", Line("pointer", "Body", "body"));

// One direct round of the sender with the body as it stands.
std::vector<control_message_record> SendNow(simtest::simulation& sim)
{
    zvmessage_list list;
    // SendMessages is called directly, without a step, so the values set on the body beforehand
    // are sent unchanged.
    sim.find("send")->SendMessages(list);
    return Records(list);
}

// Body axes as the rows of the body's rotation; the harness's place has up, east and north along
// world x, y and z.
void SetAxes(rigidbody& body, const zvvector3d& x, const zvvector3d& y, const zvvector3d& z)
{
    // The rotation's rows are the body's x, y and z axes in world coordinates.
    body.rotation = zvmatrix3d{{x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z}};
}

TEST(MessageSenders, SenderBodySendsTwentyRecordsInOrder)
{
    simtest::simulation sim(kBodyAndSender);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    const std::vector<control_message_record> records = Records(sim.sent());
    ASSERT_EQ(records.size(), std::size(kBodyRows));
    for (size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(records[i].header.hash, HashOf(kBodyRows[i].name)) << kBodyRows[i].name;
        EXPECT_EQ(records[i].header.value_type, kBodyRows[i].kind);
        EXPECT_EQ(records[i].header.size, kBodyRows[i].size);
        EXPECT_EQ(records[i].header.flags, kBodyRows[i].flags);
    }
    uint32 descriptor = 0;
    // One state, the time, with the same descriptor word as the integral.
    EXPECT_EQ(sim.find("send")->GetStateDescriptors(&descriptor), 1);
    EXPECT_EQ(descriptor, 0x20000u);
}

TEST(MessageSenders, SenderBodySendsTheBodysMotionInWorldAndBodyAxes)
{
    simtest::options settings;
    // At an altitude of 100 the sender reports a height of 100 and a position of the earth radius
    // plus 100 along up.
    settings.altitude = 100.0;
    simtest::simulation sim(kBodyAndSender, settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    // Level, nose north, y west, z up.
    SetAxes(body, {0, 0, 1}, {0, -1, 0}, {1, 0, 0});
    // World components are up, east and north. Ground speed is sqrt(2*2 + 3*3) = sqrt(13) and
    // vertical speed is 1. Along the body, x north gives 3, y west gives -2 and z up gives 1.
    body.velocity = {1, 2, 3};
    body.angular_velocity = {0.1, 0.2, 0.3};
    body.acceleration = {4, 5, 6};
    // The orientation is sent exactly as set, in the order w, x, y, z.
    body.orientation = {0.5, 0.5, -0.5, 0.5};
    sim.world().wind = {7, 8, 9};
    // State 0 of the sender is its time, so BodyTime sends 42.5.
    sim.set_state("send", 0, 42.5);

    const std::vector<control_message_record> records = SendNow(sim);
    ASSERT_EQ(records.size(), 20u);
    const std::vector<std::vector<float64>> expected = {
        {0.0},                             // pitch
        {0.0},                             // bank
        {zvmath::kPi / 2},                 // heading: north
        {0.0},                             // longitude
        {0.0},                             // latitude
        {100.0},                           // height above the ground at the place
        {kEarthRadius + 100.0, 0.0, 0.0},  // position
        {0.5, 0.5, -0.5, 0.5},             // orientation w, x, y, z
        {std::sqrt(13.0)},                 // ground speed
        {1.0},                             // vertical speed
        {1, 2, 3},                         // velocity
        {3, -2, 1},                        // velocity along x, y, z of the body
        {0.1, 0.2, 0.3},                   // angular velocity
        {0.3, -0.2, 0.1},                  // in body axes
        {42.5},                            // time
        {4, 5, 6},                         // acceleration
        {6, -5, 4},                        // in body axes
        {0, 0, -9.81},                     // gravity in body axes
        {7, 8, 9},                         // wind
        {0.1},                             // turn rate about up
    };
    // Exact comparisons: with these axes every projection is made of zeros and ones. The turn rate
    // is the up component of the angular velocity, 0.1, and gravity points down, so it is -9.81
    // along the body's z, which points up.
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(Values(records[i]), expected[i]) << kBodyRows[i].name << " " << i + 1;
}

TEST(MessageSenders, SenderBodyAnglesFollowTheAttitude)
{
    simtest::simulation sim(kBodyAndSender);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    const zvvector3d up{1, 0, 0}, east{0, 1, 0}, north{0, 0, 1};
    const auto combine = [](float64 a, const zvvector3d& u, float64 b, const zvvector3d& v) {
        return zvvector3d{a * u.x + b * v.x, a * u.y + b * v.y, a * u.z + b * v.z};
    };
    const auto cross = [](const zvvector3d& a, const zvvector3d& b) {
        return zvvector3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const struct
    {
        float64 heading;  // from north towards east
        float64 pitch;
        float64 roll;     // about the first axis, right wing down
        float64 sent_heading, sent_pitch, sent_bank;
    } cases[] = {
        {0.0, 0.0, 0.0, zvmath::kPi / 2, 0.0, 0.0},
        {zvmath::kPi / 2, 0.0, 0.0, 0.0, 0.0, 0.0},
        {zvmath::kPi, 0.0, 0.0, 3 * zvmath::kPi / 2, 0.0, 0.0},
        {3 * zvmath::kPi / 2, 0.0, 0.0, zvmath::kPi, 0.0, 0.0},
        {2.0, 0.0, 0.0, zvmath::kPi / 2 - 2.0 + 2 * zvmath::kPi, 0.0, 0.0},
        {0.0, 0.5, 0.0, zvmath::kPi / 2, 0.5, 0.0},
        {0.0, -1.2, 0.0, zvmath::kPi / 2, -1.2, 0.0},
        {0.0, 0.0, 0.5, zvmath::kPi / 2, 0.0, 0.5},
        {0.0, 0.0, -1.2, zvmath::kPi / 2, 0.0, -1.2},
        {0.0, 0.0, 2.0, zvmath::kPi / 2, 0.0, 2.0},
        {0.0, 0.0, zvmath::kPi, zvmath::kPi / 2, 0.0, zvmath::kPi},  // upside down
        {0.0, 0.0, -2.0, zvmath::kPi / 2, 0.0, 2 * zvmath::kPi - 2.0},
        {1.0, 0.3, 4.0, zvmath::kPi / 2 - 1.0, 0.3, 4.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.heading << " " << c.pitch << " " << c.roll);
        // The level nose direction, turned from north towards east by the heading.
        const zvvector3d level = combine(std::cos(c.heading), north, std::sin(c.heading), east);
        // Tilts the nose towards up by the pitch.
        const zvvector3d x = combine(std::cos(c.pitch), level, std::sin(c.pitch), up);
        const zvvector3d y0 = cross(up, x);
        const float64 y_length = std::sqrt(y0.x * y0.x + y0.y * y0.y + y0.z * y0.z);
        // The length of up cross x is cos pitch, so it is divided out to make y a unit vector.
        // With the nose north and level, up cross x is (0, -1, 0), west.
        const zvvector3d y1{y0.x / y_length, y0.y / y_length, y0.z / y_length};
        const zvvector3d z1 = cross(x, y1);
        // Rolling by r turns y towards z.
        const zvvector3d y = combine(std::cos(c.roll), y1, std::sin(c.roll), z1);
        // The rolled z, with y and z turned together so the axes stay orthonormal.
        const zvvector3d z = combine(-std::sin(c.roll), y1, std::cos(c.roll), z1);
        SetAxes(body, x, y, z);
        const std::vector<control_message_record> records = SendNow(sim);
        ASSERT_EQ(records.size(), 20u);
        // The rows expect a heading of pi/2 - heading wrapped into 0..2pi, so pi gives 3pi/2. A
        // bank of -1.2 stays negative while -2 is sent as 2pi - 2. The tolerances for heading and
        // bank scale with 2pi.
        EXPECT_NEAR(records[2].DoubleValue(), c.sent_heading, 1e-13 * 2 * zvmath::kPi);
        EXPECT_NEAR(records[0].DoubleValue(), c.sent_pitch, 1e-13);
        EXPECT_NEAR(records[1].DoubleValue(), c.sent_bank, 1e-13 * 2 * zvmath::kPi);
    }
}

TEST(MessageSenders, SenderBodyReadsThePlacedAttitudeAndCountsTime)
{
    simtest::options settings;
    // 0.125 is a power of two, so eight Euler steps add up to exactly 1.0.
    settings.step = 0.125;  // the time adds up exactly
    settings.integrator = simtest::euler;
    settings.heading = 0.6;
    // The body's third axis along the model's -z: placed upright, it hangs upside down.
    const std::string text = Block("rigidbody", "body", Line("matrix3_float64", "B0", "1 0 0 0 -1 0 0 0 -1")) +
                             Block("sender_body", "send", Line("pointer", "Body", "body"));
    simtest::simulation sim(text, settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.state("send", 0), 0.0);
    // Record 14 is BodyTime, which is 0 before any step.
    EXPECT_EQ(SendNow(sim)[14].DoubleValue(), 0.0);
    sim.run(1.0);
    EXPECT_EQ(sim.state("send", 0), 1.0);
    // The time state has a derivative of 1, so it equals the elapsed time.
    EXPECT_EQ(sim.derivative("send", 0), 1.0);
    const std::vector<control_message_record> records = Records(sim.sent());
    ASSERT_EQ(records.size(), 20u);
    EXPECT_EQ(records[14].DoubleValue(), 1.0);
    // The placed heading of 0.6 is sent as pi/2 - 0.6, and upside down the bank is pi.
    EXPECT_NEAR(records[2].DoubleValue(), zvmath::kPi / 2 - 0.6, 1e-13);
    EXPECT_NEAR(records[0].DoubleValue(), 0.0, 1e-13);
    EXPECT_NEAR(records[1].DoubleValue(), zvmath::kPi, 1e-13);
    // Falling for a second: 9.81 m/s down, seen along the body's third axis as up.
    EXPECT_NEAR(records[9].DoubleValue(), -9.81, 1e-12);
    const std::vector<float64> body_velocity = Values(records[11]);
    // Record 11 is the velocity in body axes. The third axis points down, so the fall shows as
    // +9.81.
    EXPECT_NEAR(body_velocity[2], 9.81, 1e-12);
}

TEST(MessageSenders, SenderBodyWithoutABodySendsNothing)
{
    simtest::simulation sim(Block("sender_body", "send"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    // Without a Body, no records are sent and the buffer stays empty.
    EXPECT_EQ(sim.sent().count, 0);
    EXPECT_EQ(sim.sent().buffer.count, 0);
    EXPECT_GT(sim.state("send", 0), 0.0);  // its time still runs
}
}  // namespace message_senders_test
