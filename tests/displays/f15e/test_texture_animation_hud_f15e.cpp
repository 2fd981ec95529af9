// The F-15E head-up display: registration, messages, load errors and the symbology on the
// recording painter.
#include "displays/f15e/texture_animation_hud_f15e.h"
#include "f18_display_test.h"
#include "foundation/zvlink.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace f15e_hud_test
{
using namespace f18_display_test;

constexpr float64 kDegree = 0.017453292519943295;
constexpr float64 kHalfPi = 1.5707963267948966;

// A 512 x 512 HUD filling its target, resources loaded, ids 1, 2, 3.
struct hud_setup
{
    texture_animation_hud_f15e hud;
    // The three message ids are set before LoadResources, which checks them.
    hud_setup()
    {
        // A 512 by 512 target puts the boresight at (256, 255), which the symbology checks below
        // measure from.
        hud.TargetSize = {512, 512};
        hud.PositionID = 1;
        hud.OrientationID = 2;
        hud.VelocityID = 3;
        hud.LoadResources(zvstring());
    }
    display_recorder Record()
    {
        display_recorder recorder;
        hud.PaintScreen(recorder);
        ExpectBalanced(recorder);
        return recorder;
    }
};

// The styled texts at that canvas x in drawing order.
std::vector<display_op> TextsAtX(const display_recorder& recorder, float32 x)
{
    // Positions come from float arithmetic, so x is matched within 1e-3 rather than exactly.
    std::vector<display_op> found;
    for (const display_op& op : Texts(recorder))
        if (std::fabs(op.values[0] - x) < 1e-3f)
            found.push_back(op);
    return found;
}
}  // namespace f15e_hud_test

using namespace f15e_hud_test;

// Checks factory creation by name, the full property order, and per-property flags. Render carries
// its own flag, every Input* property is linked, and every *ID property carries a separate flag
// bit; all others carry none.
TEST(texture_animation_hud_f15e, RegistersItsPropertiesInOrder)
{
    zvtypeinfo* type = texture_animation_hud_f15e::StaticTypeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(graphics::StaticTypeInfo()));
    zvtyped_pointer created = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("texture_animation_hud_f15e"));
    ASSERT_NE(created.object, nullptr);
    EXPECT_EQ(static_cast<graphics*>(created.object)->GetTypeInfo(), type);
    delete static_cast<graphics*>(created.object);

    std::vector<std::string> names;
    for (zv2propertyinfo* property : type->properties)
        names.push_back(zvtest::Narrow(zvstring(property->name)));
    const std::vector<std::string> expected = {
        "Render", "InputAirspeed", "InputAltitude", "InputMach", "InputAlpha", "InputAcceleration",
        "InputPitchAngle", "InputBankAngle", "InputHeading", "InputRadarAltitude", "TargetScale", "TargetPosition",
        "TargetSize", "TargetStride", "SourceScale", "SourcePosition", "SourceSize", "SourceStride", "Digits",
        "ShowLeadingZeroes", "PositionID", "OrientationID", "VelocityID"};
    EXPECT_EQ(names, expected);
    for (zv2propertyinfo* property : type->properties)
    {
        const std::string name = zvtest::Narrow(zvstring(property->name));
        uint32 flags = 0;
        // rfind with position 0 only matches at the start, so this is a prefix test.
        if (name == "Render")
            flags = 0x8000000;
        else if (name.rfind("Input", 0) == 0)
            flags = zv2propertyinfo::kLinked;
        else if (name.size() > 2 && name.compare(name.size() - 2, 2, "ID") == 0)
            flags = 0x2000000;
        EXPECT_EQ(property->flags, flags) << name;
    }
    // The id properties are typed as message pump ids, which lets them be linked by message name.
    EXPECT_EQ(zvtest::Narrow(type->FindProperty(zvstring("PositionID"))->GetTypeName()),
              zvtest::Narrow(zvstring(zvtypeinfo::OfMessagePumpId()->name)));
}

TEST(texture_animation_hud_f15e, MessagesWriteTheAttitudeAndVelocity)
{
    // h = sqrt(0.5) is both the cosine and the sine of 45 degrees, so h and h make a unit
    // quarter-turn quaternion.
    const float64 h = std::sqrt(0.5);
    const struct
    {
        const char* what;
        uint32 id;
        std::vector<float64> payload;
        bool taken;
        std::vector<float64> column0;
        zvvector3d translation;  // elements 12..14
        zvvector3d velocity;
    } cases[] = {
        {"zero quaternion: identity", 2, {0, 0, 0, 0}, true, {1, 0, 0}, {}, {}},
        {"quarter turn about z", 2, {h, 0, 0, h}, true, {0, 1, 0}, {}, {}},
        {"position into 12..14", 1, {10, 20, 30}, true, {1, 0, 0}, {10, 20, 30}, {}},
        {"velocity", 3, {4, 5, 6}, true, {1, 0, 0}, {}, {4, 5, 6}},
        {"unknown id", 9, {7, 8, 9}, false, {1, 0, 0}, {}, {}},
    };
    for (const auto& c : cases)
    {
        texture_animation_hud_f15e hud;
        hud.PositionID = 1;
        hud.OrientationID = 2;
        hud.VelocityID = 3;
        // A turned attitude first, so that the zero quaternion shows it resets the rotation.
        if (c.payload.size() == 4)
            SendDoubles(hud, 2, {h, h, 0, 0});
        zvmessagepump pump(1000, false);
        if (c.payload.size() == 4)
            ASSERT_TRUE(pump.SendQuaternion(c.id, {c.payload[0], c.payload[1], c.payload[2], c.payload[3]}));
        else
            ASSERT_TRUE(pump.SendVector3(c.id, {c.payload[0], c.payload[1], c.payload[2]}));
        // The iterator at 0 reads the one message just sent. An id matching none of the three is
        // refused and changes nothing.
        EXPECT_EQ(hud.ReceiveMessage(zvmessagepump_iterator(pump, 0)), c.taken) << c.what;
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(hud.attitude.m[r], c.column0[size_t(r)], 1e-12) << c.what;
        // None of the cases leaves a turn about x or y in the final attitude, so element 10 stays
        // 1.
        EXPECT_NEAR(hud.attitude.m[10], 1, 1e-12) << c.what;
        EXPECT_EQ(hud.attitude.m[12], c.translation.x) << c.what;
        EXPECT_EQ(hud.attitude.m[13], c.translation.y) << c.what;
        EXPECT_EQ(hud.attitude.m[14], c.translation.z) << c.what;
        // Elements 3 and 15 must stay 0 and 1 whatever is received.
        EXPECT_EQ(hud.attitude.m[3], 0) << c.what;
        EXPECT_EQ(hud.attitude.m[15], 1) << c.what;
        EXPECT_EQ(hud.velocity.x, c.velocity.x) << c.what;
        EXPECT_EQ(hud.velocity.z, c.velocity.z) << c.what;
    }
}

// A zero or NaN scale component makes painting emit nothing, with one log line naming TargetScale
// and one naming the class with the object's name.
TEST(texture_animation_hud_f15e, AZeroScaleAndUnresolvedMessageNamesAreReported)
{
    for (const zvvector2d scale : {zvvector2d{0, 512}, zvvector2d{512, std::nan("")}})
    {
        zvtest::log_capture log("hud_f15e_zero_scale");
        texture_animation_hud_f15e hud;
        hud.Name = zvstring("hud");
        hud.TargetScale = scale;
        hud.LoadResources(zvstring());
        display_recorder broken;
        hud.PaintScreen(broken);
        EXPECT_TRUE(broken.ops.empty());
        EXPECT_EQ(log.Count("TargetScale"), 1);
        EXPECT_EQ(log.Count("texture_animation_hud_f15e hud"), 1);
    }

    zvlink_context context;
    // The resolver maps "Velocity" to 0 and every other name to 7.
    context.AddMessageIdResolver(0, [](const zvstring& name) { return name == zvstring("Velocity") ? 0u : 7u; });
    texture_animation_hud_f15e hud;
    hud.Name = zvstring("hud");
    zvtypeinfo* type = texture_animation_hud_f15e::StaticTypeInfo();
    EXPECT_TRUE(type->FindProperty(zvstring("OrientationID"))->Link(&hud, zvstring("Orientation"), context, 0));
    EXPECT_TRUE(type->FindProperty(zvstring("VelocityID"))->Link(&hud, zvstring("Velocity"), context, 0));
    // The resolved id is stored by Link itself, before LoadResources runs.
    EXPECT_EQ(hud.OrientationID, 7u);
    zvtest::log_capture log("hud_f15e_message_names");
    // Only the velocity link, resolved to 0, is reported, once by its message name and once by its
    // property.
    hud.LoadResources(zvstring());
    EXPECT_EQ(log.Count("\"Velocity\""), 1);
    EXPECT_EQ(log.Count("VelocityID"), 1);
    EXPECT_EQ(log.Count("OrientationID"), 0);
    EXPECT_EQ(log.Count("PositionID"), 0);
}

TEST(texture_animation_hud_f15e, FrameLadderStyleAndFixedSymbols)
{
    hud_setup setup;
    EXPECT_EQ(setup.hud.ladder_style.colour[1], 1);
    EXPECT_EQ(setup.hud.ladder_style.colour[0], 0);
    const display_recorder recorder = setup.Record();
    ASSERT_GE(recorder.ops.size(), 4u);
    // The frame always opens with the viewport, then the 512 by 512 canvas, and a vertical
    // gradient line from y 100 to y 350 as the fourth op. It always ends with Flush.
    EXPECT_EQ(recorder.ops[0].name, "SetViewport");
    EXPECT_EQ(recorder.ops[1].values, (std::vector<float32>{512, 512}));
    EXPECT_EQ(recorder.ops[3].name, "SetGradientLine");
    EXPECT_EQ(recorder.ops[3].values, (std::vector<float32>{0, 100, 0, 350}));
    EXPECT_EQ(recorder.ops.back().name, "Flush");
    // The waterline about the boresight (256, 255).
    const std::vector<display_op> polylines = recorder.Named("Polyline");
    ASSERT_FALSE(polylines.empty());
    // The waterline starts 20 units left of the boresight at y 255.
    EXPECT_EQ(polylines[0].values[0], 236);
    EXPECT_EQ(polylines[0].values[1], 255);
    EXPECT_EQ(polylines[0].values[5], 248);
    // Seven bank ticks of 10 and five of 5 units, all on the fixed scale.
    int long_ticks = 0, short_ticks = 0;
    // A tick is identified by its first point's distance from the boresight and by its length: 190
    // and 10 for long ticks, 185 and 5 for short ones.
    for (const display_op& op : recorder.Named("Line"))
    {
        const float32 length = std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]);
        const float32 outer = std::hypot(op.values[0] - 256, op.values[1] - 255);
        long_ticks += std::fabs(outer - 190) < 1e-3f && std::fabs(length - 10) < 1e-3f;
        short_ticks += std::fabs(outer - 185) < 1e-3f && std::fabs(length - 5) < 1e-3f;
    }
    EXPECT_EQ(long_ticks, 7);
    EXPECT_EQ(short_ticks, 5);
    // Texts of the readouts in the current colour, labels styled with the ladder style.
    const std::vector<display_op> texts = Texts(recorder);
    const display_op* knots = FindText(texts, "C");
    ASSERT_NE(knots, nullptr);
    // The knots letter is plain Text at size 20, unlike the styled labels.
    EXPECT_EQ(knots->name, "Text");
    EXPECT_EQ(knots->values, (std::vector<float32>{77, 300, 20}));
    const display_op* alpha = nullptr;
    for (const display_op& op : texts)
        if (op.text == std::u16string(1, u'\u03B1'))
            alpha = &op;
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->values, (std::vector<float32>{82, 280, 16}));
}

// Each case sets radar altitude, barometric altitude, heading and pitch, sends a velocity with id
// 3, and then checks one feature of the recorded frame.
TEST(texture_animation_hud_f15e, WhatTheSymbologyShows)
{
    using check = std::function<void(const display_recorder&)>;
    const struct
    {
        const char* what;
        zvvector3d velocity;
        float64 radar, altitude, heading, pitch;
        check expect;
    } cases[] = {
        {"1 m/s: no marker", {1, 0, 0}, 3000, 0, 0, 0,
         [](const display_recorder& r) { EXPECT_TRUE(r.Named("ArcBand").empty()); }},
        {"just faster: the marker on the velocity", {0.6, 0.6, 0.6}, 3000, 0, 0, 0,
         [](const display_recorder& r) {
             const std::vector<display_op> rings = r.Named("ArcBand");
             ASSERT_EQ(rings.size(), 1u);
             // The velocity (0.6, 0.6, 0.6) has length about 1.039, just above the 1 m/s case that
             // draws no marker. Its unit vector has each component 1/sqrt 3, and at 1024 units per
             // component that moves the ring about 591.2 in -x and +y from the boresight.
             const float32 d = float32(1024 / std::sqrt(3.0));
             EXPECT_NEAR(rings[0].values[0], 256 - d, 1e-3);
             EXPECT_NEAR(rings[0].values[1], 255 + d, 1e-3);
             EXPECT_EQ(rings[0].values[2], 5);
         }},
        {"2500 ft: radar scale and R", {}, 762.3, 1000, 0, 0,
         [](const display_recorder& r) {
             const display_op* letter = nullptr;
             const std::vector<display_op> texts = Texts(r);
             for (const display_op& op : texts)
                 if (op.values[0] == 398)
                     letter = &op;
             ASSERT_NE(letter, nullptr);
             EXPECT_EQ(Narrow(letter->text), "R");
             // 762.3 m is 2500.97 ft, so the radar scale draws its seven labels at x 453 and the
             // reading shows 2500.
             EXPECT_EQ(TextsAtX(r, 453).size(), 7u);
             EXPECT_TRUE(HasText(r, "2500"));
         }},
        {"2510 ft: barometric altitude and A", {}, 765.4, 1000, 0, 0,
         [](const display_recorder& r) {
             // 765.4 m is 2511.2 ft, which is past the radar scale, so the barometric 1000 m shows
             // instead, right aligned at x 452.
             EXPECT_TRUE(TextsAtX(r, 453).empty());
             const std::vector<display_op> value = TextsAtX(r, 452);
             ASSERT_EQ(value.size(), 1u);
             EXPECT_EQ(Narrow(value[0].text), "3280");  // 3280.8 ft to 10 ft
             EXPECT_EQ(value[0].alignment, 2);
             const std::vector<display_op> letter = TextsAtX(r, 398);
             ASSERT_EQ(letter.size(), 1u);
             EXPECT_EQ(Narrow(letter[0].text), "A");
         }},
        {"25 m reads whole feet", {}, 25, 0, 0, 0,
         [](const display_recorder& r) {
             const std::vector<display_op> value = TextsAtX(r, 452);
             ASSERT_EQ(value.size(), 1u);
             // 25 m is 82.02 ft; at this height the reading keeps whole feet rather than tens.
             EXPECT_EQ(Narrow(value[0].text), "82");
         }},
        {"10 m: labels 300 to -300 and the ground bar", {}, 10, 0, 0, 0,
         [](const display_recorder& r) {
             std::vector<std::string> labels;
             for (const display_op& op : TextsAtX(r, 453))
             {
                 labels.push_back(Narrow(op.text));
                 EXPECT_EQ(op.name, "TextStyled");
                 EXPECT_EQ(op.alignment, 18);
             }
             EXPECT_EQ(labels, (std::vector<std::string>{"300", "200", "100", "0", "-100", "-200", "-300"}));
             // The ground bar's top follows the radar altitude at 0.34 units per foot below y 195.
             // At 10 m, that is 32.81 ft, or 11.16 units, giving y 183.84.
             const float32 zero_y = 195 - float32(10 * 3.28083) * 0.34f;
             const std::vector<display_op> bars = r.Named("FillRectStyled");
             ASSERT_EQ(bars.size(), 1u);
             EXPECT_NEAR(bars[0].values[1], zero_y, 1e-3);
             EXPECT_EQ(bars[0].values[0], 413);
             EXPECT_EQ(bars[0].values[3], -170);  // downward from the mark
         }},
        {"north: centre label 36", {}, 3000, 0, kHalfPi, 0,
         [](const display_recorder& r) {
             const display_op* centre = nullptr;
             const std::vector<display_op> texts = Texts(r);
             for (const display_op& op : texts)
                 if (op.values[2] == 14 && op.alignment == 1 && std::fabs(op.values[0] - 256) < 1e-3f)
                     centre = &op;
             ASSERT_NE(centre, nullptr);
             EXPECT_EQ(Narrow(centre->text), "36");
             // The centre heading label sits at x 256, 122 units below the boresight (255 - 20 +
             // 142 = 377), at size 14.
             EXPECT_NEAR(centre->values[1], 255 - 20 + 142, 1e-3);
             EXPECT_TRUE(HasText(r, "01"));
             EXPECT_TRUE(HasText(r, "34"));
             EXPECT_TRUE(HasText(r, "03"));
         }},
        {"pitch 90: ladder down by 1000 pi / 2", {}, 3000, 0, 0, 90 * kDegree,
         [](const display_recorder& r) {
             // The ladder moves 1000 units per radian of pitch, so 90 degrees shifts it by about
             // 1570.8, or 17.45329 per degree.
             const float32 offset = float32(1000 * 90 * kDegree);
             const display_op* horizon = nullptr;
             const std::vector<display_op> styled = r.Named("LineStyled");
             for (const display_op& op : styled)
                 if (op.values[4] == 1 && op.values[0] == 266)
                     horizon = &op;
             ASSERT_NE(horizon, nullptr);
             EXPECT_NEAR(horizon->values[1], 255 - offset, 1e-2);
             const std::vector<display_op> clips = r.Named("PushClipRect");
             ASSERT_EQ(clips.size(), 1u);
             EXPECT_EQ(clips[0].values, (std::vector<float32>{126, 75, 260, 300}));
             // Of the climb bars only 85 lies inside both the clip and the gradient window.
             std::vector<float32> visible;
             for (const display_op& op : r.Named("PolylineStyled"))
                 if (op.values.size() == 7 && op.values[2] == 216 && op.values[3] >= 100 && op.values[3] <= 350)
                     visible.push_back(op.values[3]);
             ASSERT_EQ(visible.size(), 1u);
             // The 85-degree bar lands at 255 - 1570.8 + 1483.5 = 167.7, inside 100..350. The
             // 80-degree bar lands at 80.5, outside that range.
             EXPECT_NEAR(visible[0], 255 - offset + 85 * 17.45329f, 1e-2);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        hud_setup setup;
        setup.hud.InputRadarAltitude.SetConstant(c.radar);
        setup.hud.InputAltitude.SetConstant(c.altitude);
        setup.hud.InputHeading.SetConstant(c.heading);
        setup.hud.InputPitchAngle.SetConstant(c.pitch);
        // A velocity is sent in every case, even the zero vector, so each frame starts from a
        // known velocity.
        SendDoubles(setup.hud, 3, {c.velocity.x, c.velocity.y, c.velocity.z});
        c.expect(setup.Record());
    }
}

// One input at a time without a value (NaN, +inf, -inf), the others ordinary: no text with a digit
// that the ordinary frame lacks there; a pitch or bank without a value leaves the ladder out
// rather than drawing it as at 0. (A radio altitude without a value is none: the barometric
// altitude shows, as above the radar scale.)
TEST(texture_animation_hud_f15e, InputsWithoutAValueShowNoReading)
{
    using member = zvgetinput<float64> texture_animation_hud_f15e::*;
    const struct
    {
        member input;
        float64 value;
    } ordinary[] = {
        {&texture_animation_hud_f15e::InputPitchAngle, 0.1}, {&texture_animation_hud_f15e::InputBankAngle, 0.1},
        {&texture_animation_hud_f15e::InputHeading, 1},      {&texture_animation_hud_f15e::InputAirspeed, 100},
        {&texture_animation_hud_f15e::InputAltitude, 1000},  {&texture_animation_hud_f15e::InputAlpha, 0.05},
        {&texture_animation_hud_f15e::InputMach, 0.5},       {&texture_animation_hud_f15e::InputAcceleration, 9.81},
        {&texture_animation_hud_f15e::InputRadarAltitude, 3000},
    };
    const struct
    {
        const char* what;
        member input;
        bool ladder;  // the ladder stays
    } rows[] = {
        {"pitch", &texture_animation_hud_f15e::InputPitchAngle, false},
        {"bank", &texture_animation_hud_f15e::InputBankAngle, false},
        {"heading", &texture_animation_hud_f15e::InputHeading, true},
        {"airspeed", &texture_animation_hud_f15e::InputAirspeed, true},
        {"altitude", &texture_animation_hud_f15e::InputAltitude, true},
        {"alpha", &texture_animation_hud_f15e::InputAlpha, true},
        {"mach", &texture_animation_hud_f15e::InputMach, true},
        {"acceleration", &texture_animation_hud_f15e::InputAcceleration, true},
        {"radar altitude", &texture_animation_hud_f15e::InputRadarAltitude, true},
    };
    // Builds a fresh HUD per frame with every input set to its baseline, except the one matched by
    // the member pointer. A null pointer matches none, which gives the ordinary frame.
    const auto frame = [&](member input, float64 value) {
        hud_setup setup;
        for (const auto& o : ordinary)
            (setup.hud.*(o.input)).SetConstant(o.input == input ? value : o.value);
        return setup.Record();
    };
    const display_recorder usual = frame(nullptr, 0);
    ASSERT_GT(LadderLabels(usual), 0u);
    for (const auto& row : rows)
        for (const float64 value : {NAN, INFINITY, -INFINITY})
        {
            SCOPED_TRACE(std::string(row.what) + " " + std::to_string(value));
            const display_recorder failed = frame(row.input, value);
            // Both frames share every input but one, so any new digit text must come from the
            // input without a value.
            EXPECT_EQ(display_inputs::NewDigitTexts(usual.ops, failed.ops), std::vector<std::string>{});
            if (!row.ladder)
            {
                EXPECT_EQ(LadderLabels(failed), 0u);
            }
        }
}

// Airspeed of 120 m/s is 233.3 kn, shown as "233". Alpha of 0.1 rad is 5.73 degrees, shown as
// "5.7". Mach 0.456 is shown as "0.46". 19.6133 m/s² is 2.0 g. All four readouts are plain Text.
TEST(texture_animation_hud_f15e, ReadoutsConvertTheirUnits)
{
    hud_setup setup;
    setup.hud.InputAirspeed.SetConstant(120);
    setup.hud.InputAlpha.SetConstant(0.1);
    setup.hud.InputMach.SetConstant(0.456);
    setup.hud.InputAcceleration.SetConstant(19.6133);
    setup.hud.InputRadarAltitude.SetConstant(3000);
    const display_recorder recorder = setup.Record();
    const std::vector<display_op> texts = Texts(recorder);
    const struct
    {
        float32 x, y;
        const char* text;
    } expected[] = {{119, 300, "233"}, {99, 280, "5.7"}, {99, 260, "0.46"}, {99, 240, "2.0"}};
    for (const auto& e : expected)
    {
        const display_op* found = nullptr;
        for (const display_op& op : texts)
            if (op.values[0] == e.x && op.values[1] == e.y)
                found = &op;
        ASSERT_NE(found, nullptr) << e.text;
        EXPECT_EQ(Narrow(found->text), e.text);
        EXPECT_EQ(found->name, "Text");
    }
}

class texture_animation_hud_f15e_painter : public painter_fixture
{
};

// Radar altitude 25 m keeps the radar scale and the whole-feet readout, pitch 5 degrees moves the
// ladder, and a velocity of about 120 m/s draws the marker, so the measured frame covers those
// paths.
TEST_F(texture_animation_hud_f15e_painter, FramesAfterTheFirstAllocateNothing)
{
    hud_setup setup;
    setup.hud.InputAirspeed.SetConstant(120);
    setup.hud.InputRadarAltitude.SetConstant(25);
    setup.hud.InputPitchAngle.SetConstant(5 * kDegree);
    SendDoubles(setup.hud, 3, {120, 0, 5});
    f18_display_test::ExpectLaterFramesAllocateNothing(setup.hud, *painter);
}
