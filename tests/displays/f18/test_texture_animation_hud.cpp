// The F/A-18 head-up display: registration, messages, the frame, the load errors and the
// symbology on the recording painter.
#include "displays/f18/texture_animation_hud.h"
#include "f18_display_test.h"
#include "foundation/zvlink.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace f18_hud_test
{
using namespace f18_display_test;

// Radians per degree, so that the bank, heading and expected angles below can be written in
// degrees.
constexpr float64 kDegree = 0.017453292519943295;

// One input to preset: a pointer to a zvgetinput<float64> member of the HUD and the constant it
// gets, so a table row can name any input.
struct hud_input
{
    zvgetinput<float64> texture_animation_hud::*member;
    float64 value;
};

// A 512 x 512 HUD filling its target, resources loaded.
struct hud_setup
{
    texture_animation_hud hud;
    // Sets the size and the message ids 1, 2 and 3, calls LoadResources with an empty zvstring,
    // and only then gives each listed input its constant. SendDoubles with id 1 and Velocity rely
    // on these ids.
    hud_setup(std::initializer_list<hud_input> inputs = {})
    {
        hud.TargetSize = {512, 512};
        hud.PositionID = 1;
        hud.OrientationID = 2;
        hud.VelocityID = 3;
        hud.LoadResources(zvstring());
        for (const hud_input& input : inputs)
            (hud.*(input.member)).SetConstant(input.value);
    }
    // Id 3 is the VelocityID set in the constructor, so these three doubles become the HUD's
    // velocity.
    void Velocity(float64 x, float64 y, float64 z) { SendDoubles(hud, 3, {x, y, z}); }
    // Paints one frame into a fresh recorder and runs ExpectBalanced on it before returning it, so
    // every test that records through here also gets that check.
    display_recorder Record()
    {
        display_recorder recorder;
        hud.PaintScreen(recorder);
        ExpectBalanced(recorder);
        return recorder;
    }
};

// The marker's ring: the first arc band.
display_op Marker(const display_recorder& recorder)
{
    // values[0] and values[1] are read as the ring's centre and values[2] as its radius. A frame
    // without an ArcBand fails the expectation and yields an empty op.
    const std::vector<display_op> rings = recorder.Named("ArcBand");
    EXPECT_FALSE(rings.empty());
    return rings.empty() ? display_op{} : rings.front();
}

// The waterline is any Polyline that Count matches with 15. The marker test expects it only when
// the upset input reaches 1 or the marker is far aside.
bool HasWaterline(const display_recorder& recorder) { return Count(recorder, "Polyline", 15) > 0; }

// The horizon's right half: the first line of width 1 that runs 20 units right of its start.
const display_op* Horizon(const std::vector<display_op>& lines)
{
    // Takes the first line with values[4] equal to 1 whose length from (values[0], values[1]) to
    // (values[2], values[3]) is 60 within 0.01. The returned pointer points into lines, so that
    // vector must outlive its use.
    for (const display_op& op : lines)
        if (op.values[4] == 1 && std::fabs(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) - 60) < 0.01f)
            return &op;
    return nullptr;
}
}  // namespace f18_hud_test

using namespace f18_hud_test;

TEST(texture_animation_hud, RegistersItsPropertiesInOrder)
{
    zvtypeinfo* type = texture_animation_hud::StaticTypeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(graphics::StaticTypeInfo()));
    // Creating by name through the graphics type must give an object whose dynamic type is
    // texture_animation_hud; it is deleted through a graphics pointer.
    zvtyped_pointer created = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("texture_animation_hud"));
    ASSERT_NE(created.object, nullptr);
    EXPECT_EQ(static_cast<graphics*>(created.object)->GetTypeInfo(), type);
    delete static_cast<graphics*>(created.object);

    std::vector<std::string> names;
    for (zv2propertyinfo* property : type->properties)
        names.push_back(zvtest::Narrow(zvstring(property->name)));
    const std::vector<std::string> expected = {
        "Render", "InputUpset", "InputCaged", "InputRejectInformation", "InputAirspeed", "InputAltitude",
        "InputAltitudeAlert", "InputRadarAltitude", "InputRadarAltitudeSelected", "InputVerticalSpeed", "InputMach",
        "InputAngleOfAttack", "InputSideSlipAngle", "InputAcceleration", "InputAccelerationMax", "InputPitchAngle",
        "InputBankAngle", "InputHeading", "InputNoseWheelSteering", "InputAutoThrottle", "InputFlasher", "InputGear",
        "TargetScale", "TargetPosition", "TargetSize", "TargetStride", "SourceScale", "SourcePosition", "SourceSize",
        "SourceStride", "Digits", "ShowLeadingZeroes", "PositionID", "OrientationID", "VelocityID"};
    // The order itself is checked: Render, the Input properties, the texture layout, the digit
    // options and then the three message ids.
    EXPECT_EQ(names, expected);
    for (zv2propertyinfo* property : type->properties)
    {
        const std::string name = zvtest::Narrow(zvstring(property->name));
        // rfind with position 0 is a prefix test. Each property whose name starts with "Input"
        // must carry exactly kLinked, and every other property no flags at all.
        EXPECT_EQ(property->flags, name.rfind("Input", 0) == 0 ? zv2propertyinfo::kLinked : 0u) << name;
    }
    // VelocityID has the message pump id type, which is what lets Link turn a message name into a
    // number in MessageNamesWithoutIdAreReportedAtLoad.
    EXPECT_EQ(zvtest::Narrow(type->FindProperty(zvstring("VelocityID"))->GetTypeName()),
              zvtest::Narrow(zvstring(zvtypeinfo::OfMessagePumpId()->name)));

    // Defaults of an unconfigured HUD: target scale x 512, size y 32, source x 16, stride 64, two
    // digits with leading zeroes, and airspeed 0.
    texture_animation_hud hud;
    EXPECT_EQ(hud.TargetScale.x, 512);
    EXPECT_EQ(hud.TargetSize.y, 32);
    EXPECT_EQ(hud.SourcePosition.x, 16);
    EXPECT_EQ(hud.SourceStride, 64);
    EXPECT_EQ(hud.Digits, 2);
    EXPECT_TRUE(hud.ShowLeadingZeroes);
    EXPECT_EQ(hud.InputAirspeed.Get(), 0);
}

TEST(texture_animation_hud, MessagesWriteTheirMembers)
{
    // h = sqrt(0.5) ≈ 0.7071 makes (h, 0, 0, h) a unit quaternion for a quarter turn about z. That
    // turn takes the x axis onto y, so column 0 becomes (0, 1, 0).
    const float64 h = std::sqrt(0.5);
    // Both (0, 0, 0, 0) and (2, 0, 0, 0) must give the identity. Id 9 matches none of 1, 2 or 3,
    // so the HUD refuses it and changes nothing.
    const struct
    {
        const char* what;
        uint32 id;
        std::vector<float64> payload;
        bool taken;
        std::vector<float64> column0;  // of the attitude after the message
        zvvector3d position;
        zvvector3d velocity;
    } cases[] = {
        {"zero quaternion", 2, {0, 0, 0, 0}, true, {1, 0, 0}, {}, {}},
        {"unnormalised identity", 2, {2, 0, 0, 0}, true, {1, 0, 0}, {}, {}},
        {"quarter turn about z", 2, {h, 0, 0, h}, true, {0, 1, 0}, {}, {}},
        {"position", 1, {10, 20, 30}, true, {1, 0, 0}, {10, 20, 30}, {}},
        {"velocity", 3, {4, 5, 6}, true, {1, 0, 0}, {}, {4, 5, 6}},
        {"unknown id", 9, {7, 8, 9}, false, {1, 0, 0}, {}, {}},
    };
    for (const auto& c : cases)
    {
        // A fresh HUD for each case, so a position or velocity from an earlier case cannot leak
        // into the next.
        texture_animation_hud hud;
        hud.PositionID = 1;
        hud.OrientationID = 2;
        hud.VelocityID = 3;
        zvmessagepump pump(1000, false);
        // A four-value payload goes out as a quaternion and any other as a three-vector; a failed
        // send stops the case.
        if (c.payload.size() == 4)
            ASSERT_TRUE(pump.SendQuaternion(c.id, {c.payload[0], c.payload[1], c.payload[2], c.payload[3]}));
        else
            ASSERT_TRUE(pump.SendVector3(c.id, {c.payload[0], c.payload[1], c.payload[2]}));
        // An iterator at offset 0 reads the single message just sent. ReceiveMessage returns
        // whether the id was one of the HUD's three.
        EXPECT_EQ(hud.ReceiveMessage(zvmessagepump_iterator(pump, 0)), c.taken) << c.what;
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(hud.attitude.m[r], c.column0[size_t(r)], 1e-12) << c.what;
        // The rest of the rotation stays a rotation; the zero quaternion gives the identity.
        EXPECT_NEAR(hud.attitude.m[10], 1, 1e-12) << c.what;
        // A position message writes both m[12..14] of the attitude and the position member, and
        // m[15] stays 1 in every case.
        EXPECT_EQ(hud.attitude.m[12], c.position.x) << c.what;
        EXPECT_EQ(hud.attitude.m[13], c.position.y) << c.what;
        EXPECT_EQ(hud.attitude.m[14], c.position.z) << c.what;
        EXPECT_EQ(hud.attitude.m[15], 1) << c.what;
        EXPECT_EQ(hud.position.y, c.position.y) << c.what;
        EXPECT_EQ(hud.velocity.x, c.velocity.x) << c.what;
        EXPECT_EQ(hud.velocity.z, c.velocity.z) << c.what;
    }
}

TEST(texture_animation_hud, FrameFillsTheTargetAndAZeroScaleDrawsNothing)
{
    hud_setup setup;
    const display_recorder recorder = setup.Record();
    // The frame opens with the full viewport, a canvas equal to TargetSize (512 x 512) and a
    // texture mapping reset, and it ends with Flush.
    ASSERT_GE(recorder.ops.size(), 3u);
    EXPECT_EQ(recorder.ops[0].name, "SetViewport");
    EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{0, 0, 1, 1}));
    EXPECT_EQ(recorder.ops[1].name, "SetCanvasSize");
    EXPECT_EQ(recorder.ops[1].values, (std::vector<float32>{512, 512}));
    EXPECT_EQ(recorder.ops[2].name, "ResetTextureMapping");
    EXPECT_EQ(recorder.ops.back().name, "Flush");

    // An x scale of 0 or a NaN y scale: PaintScreen records nothing and logs exactly one message,
    // naming TargetScale together with the type and Name "texture_animation_hud hud". Each scale
    // gets its own log capture.
    for (const zvvector2d scale : {zvvector2d{0, 512}, zvvector2d{512, std::nan("")}})
    {
        zvtest::log_capture log("hud_zero_scale");
        texture_animation_hud hud;
        hud.Name = zvstring("hud");
        hud.TargetScale = scale;
        hud.LoadResources(zvstring());
        display_recorder broken;
        hud.PaintScreen(broken);
        EXPECT_TRUE(broken.ops.empty());
        EXPECT_EQ(log.Count("TargetScale"), 1);
        EXPECT_EQ(log.Count("texture_animation_hud hud"), 1);
    }
}

TEST(texture_animation_hud, MessageNamesWithoutIdAreReportedAtLoad)
{
    zvlink_context context;
    // Resolver 0 maps "Velocity" to 0 and any other name to 7, so Position links to id 7 and
    // Velocity to id 0.
    context.AddMessageIdResolver(0, [](const zvstring& name) { return name == zvstring("Velocity") ? 0u : 7u; });
    texture_animation_hud hud;
    hud.Name = zvstring("hud");
    zvtypeinfo* type = texture_animation_hud::StaticTypeInfo();
    EXPECT_TRUE(type->FindProperty(zvstring("PositionID"))->Link(&hud, zvstring("Position"), context, 0));
    // Link succeeds even though the name resolves to 0; the missing id is reported only later, by
    // LoadResources.
    EXPECT_TRUE(type->FindProperty(zvstring("VelocityID"))->Link(&hud, zvstring("Velocity"), context, 0));
    EXPECT_EQ(hud.PositionID, 7u);
    EXPECT_EQ(hud.VelocityID, 0u);
    zvtest::log_capture log("hud_message_names");
    hud.LoadResources(zvstring());
    // Exactly one log line quotes "Velocity" and names VelocityID. PositionID resolved to 7, so it
    // is not reported.
    EXPECT_EQ(log.Count("\"Velocity\""), 1);
    EXPECT_EQ(log.Count("VelocityID"), 1);
    EXPECT_EQ(log.Count("PositionID"), 0);
    EXPECT_EQ(log.Count("OrientationID"), 0);  // never named: nothing to report
}

TEST(texture_animation_hud, MarkerSpeedAirspeedUpsetAndBlend)
{
    // Pitch 0.1 at 1024 units per radian puts the pitch position at 256 − 102.4 = 153.6.
    const float32 pitch_marker = 256 - 1024 * 0.1f;
    // The sideways share of the unit velocity. With 0.3 the marker goes to x = 256 − 1024 · 0.3 =
    // −51.2, past the left edge.
    const float64 across = 0.3;
    const struct
    {
        const char* what;
        zvvector3d velocity;
        float64 upset;
        float32 marker_x, marker_y;
        bool waterline;
        // Speeds up to and including 24.69 count as slow, which puts the marker at x 256 on the
        // pitch position. At 24.7 it follows the level velocity to 256 and takes the horizon with
        // it. Upset 3 acts as 1 and shows the waterline, while −1 acts as 0. Far aside, the
        // waterline appears and the horizon returns to the pitch position.
        float32 horizon_y;  // of the horizon's right half
    } cases[] = {
        {"at rest", {0, 0, 0}, 0, 256, pitch_marker, false, pitch_marker},
        {"exactly 24.69 m/s is slow", {24.69, 0, 0}, 0, 256, pitch_marker, false, pitch_marker},
        {"just faster: on the flight path", {24.7, 0, 0}, 0, 256, 256, false, 256},
        {"upset 3 counts as 1", {0, 0, 0}, 3, 256, pitch_marker, true, pitch_marker},
        {"upset -1 counts as 0", {0, 0, 0}, -1, 256, pitch_marker, false, pitch_marker},
        {"marker far aside", {100 * std::sqrt(1 - across * across), 100 * across, 0}, 0, 256 - 1024 * 0.3f, 256,
         true, pitch_marker},
    };
    for (const auto& c : cases)
    {
        hud_setup setup({{&texture_animation_hud::InputPitchAngle, 0.1},
                         {&texture_animation_hud::InputUpset, c.upset}});
        SendDoubles(setup.hud, 1, {0, 0, 6.4e6});  // up is world z
        setup.Velocity(c.velocity.x, c.velocity.y, c.velocity.z);
        const display_recorder recorder = setup.Record();
        const display_op ring = Marker(recorder);
        EXPECT_NEAR(ring.values[0], c.marker_x, 1e-3) << c.what;
        EXPECT_NEAR(ring.values[1], c.marker_y, 1e-3) << c.what;
        // The ring's radius is 5 in every case.
        EXPECT_EQ(ring.values[2], 5) << c.what;
        EXPECT_EQ(HasWaterline(recorder), c.waterline) << c.what;
        const std::vector<display_op> lines = recorder.Named("Line");
        const display_op* horizon = Horizon(lines);
        ASSERT_NE(horizon, nullptr) << c.what;
        EXPECT_NEAR(horizon->values[1], c.horizon_y, 1e-3) << c.what;
        const std::vector<display_op> texts = Texts(recorder);
        const display_op* speed = FindText(texts, "48");
        ASSERT_NE(speed, nullptr) << c.what;
        // The speed reading "48" sits at (157, 242) with size 20, alignment 2 and font 1 in every
        // case, whatever the velocity messages and the upset.
        EXPECT_EQ(speed->values, (std::vector<float32>{157, 242, 20})) << c.what;
        EXPECT_EQ(speed->alignment, 2) << c.what;
        EXPECT_EQ(speed->font, 1) << c.what;
    }
}

// One input at a time without a value (NaN, +inf, -inf), the others ordinary, slow and fast: no
// text with a digit that the ordinary frame lacks there; an input that places the ladder (pitch,
// bank, upset and, fast, the angles of attack and sideslip) leaves the whole ladder out rather
// than drawing it as at 0.
TEST(texture_animation_hud, InputsWithoutAValueShowNoReading)
{
    using member = zvgetinput<float64> texture_animation_hud::*;
    // Finite, non-zero values, so that the baseline frames draw the readings and the ladder; each
    // frame below replaces only one of them.
    const hud_input ordinary[] = {
        {&texture_animation_hud::InputPitchAngle, 0.1},     {&texture_animation_hud::InputBankAngle, 0.1},
        {&texture_animation_hud::InputUpset, 0.5},          {&texture_animation_hud::InputHeading, 1},
        {&texture_animation_hud::InputAirspeed, 100},       {&texture_animation_hud::InputAltitude, 1000},
        {&texture_animation_hud::InputVerticalSpeed, 5},    {&texture_animation_hud::InputAngleOfAttack, 0.05},
        {&texture_animation_hud::InputSideSlipAngle, 0.01}, {&texture_animation_hud::InputMach, 0.5},
        {&texture_animation_hud::InputAcceleration, 9.81},  {&texture_animation_hud::InputAccelerationMax, 20},
        {&texture_animation_hud::InputRadarAltitude, 3000},
    };
    const struct
    {
        const char* what;
        member input;
        bool fast;
        bool ladder;  // the ladder stays
    } rows[] = {
        {"pitch", &texture_animation_hud::InputPitchAngle, false, false},
        {"bank", &texture_animation_hud::InputBankAngle, true, false},
        {"upset", &texture_animation_hud::InputUpset, false, false},
        {"upset fast", &texture_animation_hud::InputUpset, true, false},
        {"angle of attack fast", &texture_animation_hud::InputAngleOfAttack, true, false},
        {"sideslip fast", &texture_animation_hud::InputSideSlipAngle, true, false},
        {"angle of attack slow", &texture_animation_hud::InputAngleOfAttack, false, true},
        {"heading", &texture_animation_hud::InputHeading, false, true},
        {"airspeed", &texture_animation_hud::InputAirspeed, false, true},
        {"altitude", &texture_animation_hud::InputAltitude, false, true},
        {"vertical speed", &texture_animation_hud::InputVerticalSpeed, false, true},
        {"mach", &texture_animation_hud::InputMach, false, true},
        {"acceleration", &texture_animation_hud::InputAcceleration, false, true},
        {"most acceleration", &texture_animation_hud::InputAccelerationMax, false, true},
    };
    // Gives value only to the member equal to input, so a nullptr input matches none and yields
    // the baseline. Fast adds the position and 100 m/s, well above the 24.69 slow limit.
    const auto frame = [&](member input, float64 value, bool fast) {
        hud_setup setup;
        for (const hud_input& o : ordinary)
            (setup.hud.*(o.member)).SetConstant(o.member == input ? value : o.value);
        if (fast)
        {
            SendDoubles(setup.hud, 1, {0, 0, 6.4e6});  // up is world z
            setup.Velocity(100, 0, 0);
        }
        return setup.Record();
    };
    // The ordinary frames, slow and fast.
    const display_recorder usual[] = {frame(nullptr, 0, false), frame(nullptr, 0, true)};
    // The baselines must draw ladder labels; otherwise a count of 0 below would prove nothing.
    ASSERT_GT(LadderLabels(usual[0]), 0u);
    ASSERT_GT(LadderLabels(usual[1]), 0u);
    for (const auto& row : rows)
        for (const float64 value : {NAN, INFINITY, -INFINITY})
        {
            SCOPED_TRACE(std::string(row.what) + " " + std::to_string(value));
            // Each row runs once with NaN, once with +inf and once with −inf.
            const display_recorder failed = frame(row.input, value, row.fast);
            EXPECT_EQ(display_inputs::NewDigitTexts(usual[row.fast].ops, failed.ops), std::vector<std::string>{});
            // Rows that keep the ladder check only the digit texts; the label count is checked
            // only where the ladder must vanish.
            if (!row.ladder)
            {
                EXPECT_EQ(LadderLabels(failed), 0u);
            }
        }
}

TEST(texture_animation_hud, BankPointerStopsAtFiftyDegreesAndFlashesBeyond)
{
    // WrapRoll brings an angle into ±180°: 190° becomes −170°, −190° becomes 170°, and 1 rad is
    // left as it is.
    EXPECT_NEAR(texture_animation_hud::WrapRoll(190 * kDegree), -170 * kDegree, 1e-12);
    EXPECT_NEAR(texture_animation_hud::WrapRoll(-190 * kDegree), 170 * kDegree, 1e-12);
    EXPECT_EQ(texture_animation_hud::WrapRoll(1), 1);
    // A bank of 30° is drawn at 30°. A bank of 60° is clamped to 50° and shown only while the
    // flasher is 1. A bank of 190° wraps to −170° and is clamped to −50°.
    const struct
    {
        float64 bank;
        float64 flasher;
        bool shown;
        float32 angle;  // of the pointer, degrees
    } cases[] = {
        {30 * kDegree, 0, true, 30},
        {60 * kDegree, 1, true, 50},
        {60 * kDegree, 0, false, 0},
        {190 * kDegree, 1, true, -50},
    };
    for (const auto& c : cases)
    {
        hud_setup setup({{&texture_animation_hud::InputBankAngle, c.bank}, {&texture_animation_hud::InputFlasher, c.flasher}});
        const display_recorder recorder = setup.Record();
        int pointers = 0;
        for (const display_op& op : recorder.ops)
            if (op.name == "Polygon" && op.values.size() == 7)
            {
                ++pointers;
                // The tip (0, -174) turned counterclockwise by the angle about the centre.
                const float32 a = c.angle * float32(kDegree);
                // At 50°: x = 256 + 174 · 0.766 ≈ 389.3 and y = 256 − 174 · 0.643 ≈ 144.2.
                EXPECT_NEAR(op.values[0], 256 + 174 * std::sin(a), 1e-3) << c.bank;
                EXPECT_NEAR(op.values[1], 256 - 174 * std::cos(a), 1e-3) << c.bank;
            }
        // Exactly one pointer when shown, and none while a bank past the limit has the flasher at
        // 0.
        EXPECT_EQ(pointers, c.shown ? 1 : 0) << c.bank;
    }
}

TEST(texture_animation_hud, AltitudeSourceDigitsAndLetter)
{
    // The readings follow metres in feet with the rest rounded to tens: 289.6 / 0.3048 ≈ 950.1
    // shows "0" and "950", and radar 100 ≈ 328.1 shows "330". Radar selected and low takes the
    // radar value with "R". Radar at 1524 keeps the barometric value and adds "B" only with the
    // flasher on. An alert blanks the digits while the flasher is 0.
    const struct
    {
        const char* what;
        float64 radar, selected, alert, flasher;
        const char* thousands;  // "" when no digits
        const char* rest;
        const char* letter;  // "" when none
    } cases[] = {
        {"barometric", 0, 0, 0, 0, "0", "950", ""},
        {"alert, flasher off", 0, 0, 1, 0, "", "", ""},
        {"alert, flasher on", 0, 0, 1, 1, "0", "950", ""},
        {"radar selected high, flasher off", 1524, 1, 0, 0, "0", "950", ""},
        {"radar selected high, flasher on", 1524, 1, 0, 1, "0", "950", "B"},
        {"radar selected low", 100, 1, 0, 0, "0", "330", "R"},
    };
    for (const auto& c : cases)
    {
        hud_setup setup({{&texture_animation_hud::InputAltitude, 289.6},
                         {&texture_animation_hud::InputRadarAltitude, c.radar},
                         {&texture_animation_hud::InputRadarAltitudeSelected, c.selected},
                         {&texture_animation_hud::InputAltitudeAlert, c.alert},
                         {&texture_animation_hud::InputFlasher, c.flasher}});
        const display_recorder recorder = setup.Record();
        const std::vector<display_op> texts = Texts(recorder);
        const display_op* thousands = nullptr;
        const display_op* rest = nullptr;
        const display_op* letter = nullptr;
        for (const display_op& op : texts)
        {
            // Texts are found by exact position: thousands at (383, 242), the rest at (407,
            // 243.2), and the letter as any text at x 423.
            if (op.values[0] == 383 && op.values[1] == 242)
                thousands = &op;
            if (op.values[0] == 407 && op.values[1] == 243.2f)
                rest = &op;
            if (op.values[0] == 423)
                letter = &op;
        }
        if (*c.thousands)
        {
            ASSERT_NE(thousands, nullptr) << c.what;
            ASSERT_NE(rest, nullptr) << c.what;
            EXPECT_EQ(Narrow(thousands->text), c.thousands) << c.what;
            EXPECT_EQ(Narrow(rest->text), c.rest) << c.what;
            // The rest is drawn one size smaller than the thousands would suggest: size 15.
            EXPECT_EQ(rest->values[2], 15) << c.what;
        }
        else
        {
            EXPECT_EQ(thousands, nullptr) << c.what;
            EXPECT_EQ(rest, nullptr) << c.what;
        }
        if (*c.letter)
        {
            ASSERT_NE(letter, nullptr) << c.what;
            EXPECT_EQ(Narrow(letter->text), c.letter) << c.what;
            EXPECT_EQ(letter->name, "Text") << c.what;
        }
        else
        {
            EXPECT_EQ(letter, nullptr) << c.what;
        }
        // The altitude box is drawn at level 0 whatever the digits do.
        bool box = false;
        // The box is the nine-value polygon whose first point is (348, 241).
        for (const display_op& op : recorder.Named("Polygon"))
            box = box || (op.values.size() == 9 && op.values[0] == 348 && op.values[1] == 241);
        EXPECT_TRUE(box) << c.what;
    }
}

TEST(texture_animation_hud, SteeringAndAutoThrottleCues)
{
    // Steering 0.01 shows no cue, 0.5 shows "NWS" and 0.9 shows "NWS HI". Autothrottle 1 shows
    // "ATC" at (350, 180).
    const struct
    {
        float64 steering, throttle;
        const char* cue;  // at (350, 200); "" none
        bool atc;
    } cases[] = {
        {0.01, 0, "", false},
        {0.5, 0, "NWS", false},
        {0.9, 0, "NWS HI", false},
        {0, 1, "", true},
    };
    for (const auto& c : cases)
    {
        hud_setup setup({{&texture_animation_hud::InputNoseWheelSteering, c.steering},
                         {&texture_animation_hud::InputAutoThrottle, c.throttle}});
        const display_recorder recorder = setup.Record();
        const display_op* cue = nullptr;
        const display_op* atc = nullptr;
        const std::vector<display_op> texts = Texts(recorder);
        for (const display_op& op : texts)
        {
            // Both texts are found by exact position, so a cue drawn anywhere else counts as
            // absent.
            if (op.values[0] == 350 && op.values[1] == 200)
                cue = &op;
            if (op.values[0] == 350 && op.values[1] == 180)
                atc = &op;
        }
        if (*c.cue)
        {
            ASSERT_NE(cue, nullptr) << c.steering;
            EXPECT_EQ(Narrow(cue->text), c.cue);
            // The steering cue uses size 14.
            EXPECT_EQ(cue->values[2], 14);
        }
        else
        {
            EXPECT_EQ(cue, nullptr) << c.steering;
        }
        EXPECT_EQ(atc != nullptr, c.atc);
        if (atc)
        {
            EXPECT_EQ(Narrow(atc->text), "ATC");
        }
    }
}

TEST(texture_animation_hud, HeadingLabelsAndAlpha)
{
    // The displayed heading is 90° minus the input, as the declutter test's input 0 showing "090"
    // also shows. So 85° reads as 005 here.
    hud_setup setup({{&texture_animation_hud::InputHeading, (90 - 5) * kDegree},
                     {&texture_animation_hud::InputAngleOfAttack, 0.1}});
    const display_recorder recorder = setup.Record();
    const std::vector<display_op> texts = Texts(recorder);
    std::vector<std::string> labels;
    for (const display_op& op : texts)
        if (op.values[2] == 14 && op.alignment == 1)
        {
            labels.push_back(Narrow(op.text));
            EXPECT_NEAR(op.values[1], 256 + 57, 1e-3);
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"020", "010", "000", "350"}));
    // "000" is 5 degrees left of the centre.
    const display_op* north = FindText(texts, "000");
    ASSERT_NE(north, nullptr);
    // At 5.36165 units per degree, "000" sits at 256 − 26.81 ≈ 229.19.
    EXPECT_NEAR(north->values[0], 256 - 5 * 5.36165167517947f, 1e-3);

    const display_op* alpha = nullptr;
    for (const display_op& op : texts)
        if (op.text == std::u16string(1, u'\u03B1'))
            alpha = &op;
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->name, "Text");
    EXPECT_EQ(alpha->values, (std::vector<float32>{110, 200, 16}));
    // Angle of attack 0.1 rad reads as "5.7", since 0.1 · 57.2958 ≈ 5.73 degrees.
    EXPECT_TRUE(HasText(recorder, "5.7"));
}

TEST(texture_animation_hud, DeclutterLevelsRemoveTheirGroups)
{
    const struct
    {
        float64 reject;
        int boxes;        // airspeed and altitude boxes
        bool mach;        // Mach, g, "M", "G" and cues
        int bank_ticks;   // scale lines
        bool heading;
    } cases[] = {
        {0, 2, true, 9, true},
        {0.5, 0, false, 9, true},
        {1.49, 0, false, 9, true},
        {1.5, 0, false, 0, false},
    };
    for (const auto& c : cases)
    {
        hud_setup setup({{&texture_animation_hud::InputRejectInformation, c.reject},
                         {&texture_animation_hud::InputAutoThrottle, 1}});
        const display_recorder recorder = setup.Record();
        EXPECT_EQ(Count(recorder, "Polygon", 9), c.boxes) << c.reject;
        EXPECT_EQ(HasText(recorder, "M"), c.mach) << c.reject;
        EXPECT_EQ(HasText(recorder, "ATC"), c.mach) << c.reject;
        int ticks = 0;
        // A bank tick is a Line whose start lies 190 or 185 units from the centre (256, 256),
        // within 0.01. The full frame has nine of them.
        for (const display_op& op : recorder.Named("Line"))
            ticks += std::fabs(std::hypot(op.values[0] - 256, op.values[1] - 256) - 190) < 0.01f ||
                     std::fabs(std::hypot(op.values[0] - 256, op.values[1] - 256) - 185) < 0.01f;
        EXPECT_EQ(ticks, c.bank_ticks) << c.reject;
        EXPECT_EQ(Count(recorder, "Polygon", 7), c.bank_ticks ? 1 : 0) << c.reject;
        EXPECT_EQ(HasText(recorder, "090"), c.heading) << c.reject;  // heading input 0: east
        // The speed reading stays at every declutter level.
        EXPECT_TRUE(HasText(recorder, "48")) << c.reject;
    }
}

class texture_animation_hud_painter : public painter_fixture
{
};

TEST_F(texture_animation_hud_painter, FramesAfterTheFirstAllocateNothing)
{
    // Gear, caged, steering and level flight at 150 m/s make the frames draw most groups, so
    // ExpectLaterFramesAllocateNothing covers them all on the fixture's painter.
    hud_setup setup({{&texture_animation_hud::InputAirspeed, 150}, {&texture_animation_hud::InputAltitude, 289.6},
                     {&texture_animation_hud::InputGear, 1}, {&texture_animation_hud::InputCaged, 1},
                     {&texture_animation_hud::InputNoseWheelSteering, 1}});
    SendDoubles(setup.hud, 1, {0, 0, 6.4e6});
    setup.Velocity(150, 0, 0);
    f18_display_test::ExpectLaterFramesAllocateNothing(setup.hud, *painter);
}
