// The Concorde dial: its registered properties, the needle law, the needle, scale and labels,
// the aircraft symbol, the bands and a dial without place.
#include "ask21_display_test.h"
#include "displays/concorde/display_concorde.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
using ask21_display_test::ExpectColour;
using ask21_display_test::Named;
using ask21_display_test::Record;
using ask21_display_test::SetConstantInput;

// Radians per degree: dividing an angle in radians by it gives degrees, as every expectation below
// is written in degrees.
constexpr float64 kDegree = zvmath::kPi / 180;

// The needle's direction in degrees above 9 o'clock, from its recorded line.
float64 NeedleDegrees(const std::vector<display_op>& ops)
{
    // The needle is the one recorded line of width 14 (values[4]). atan2 measures from the
    // leftward direction with y upward, so the rest needle from (397, 497) to (187, 497) gives
    // atan2(0, 210) = 0, and a tip above the centre gives a positive angle.
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[4] == 14)
            return std::atan2(op.values[3] - op.values[1], -(op.values[2] - op.values[0])) / kDegree;
    // Without a needle the test fails here, but returns 0 so the remaining cases still run.
    ADD_FAILURE() << "no needle";
    return 0;
}

// A fresh dial for each call, with VerticalSpeed held constant, so no state carries from one case
// to the next.
std::vector<display_op> Dial(float64 vertical_speed)
{
    display_concorde display;
    SetConstantInput(display, "VerticalSpeed", vertical_speed);
    return Record(display);
}

TEST(display_concorde_type, CreatedByNameWithThePanelProperties)
{
    // The class must be creatable through the base type's registry by its name alone. The
    // unique_ptr takes ownership, so the created object is deleted.
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_concorde"));
    ASSERT_EQ(made.type, display_concorde::StaticTypeInfo());
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    zvtypeinfo* type = display_concorde::StaticTypeInfo();
    const char* const names[] = {"Render", "TargetScale", "TargetPosition", "TargetSize", "FlipVertically",
                                 "Inputs", "RenderFunctionNumber", "TextureName"};
    // The count and the order are both fixed: the names are compared index by index.
    ASSERT_EQ(type->properties.count, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Narrow(zvstring(type->properties[i]->name)), names[i]);
    EXPECT_EQ(type->properties[0]->flags, display_frame::kRenderFunction);

    display_concorde display;
    // Parsing "a b c" fills three entries of the 64-entry list, and the test expects each Name
    // hash to be 0.
    EXPECT_EQ(display.Inputs.capacity, 64u);
    type->FindProperty(zvstring("Inputs"))->ReadText(&display, zvstring("a b c"));
    ASSERT_EQ(display.Inputs.count, 3);
    for (const graphics_animation_display_input& input : display.Inputs)
        EXPECT_EQ(input.Name.hash, 0u);
}

TEST(display_concorde_needle, LawOfTheScale)
{
    // Speeds are in m/s. 2.54 m/s is 500 ft/min, the ".5" mark at 36 degrees. ±30.48 and ±100 both
    // stop at 2.967 rad, so the scale saturates. The last two speeds sit just either side of
    // 0.33333 once multiplied by 0.0328084, where the law jumps from 106.8 to 108.0 degrees.
    const struct
    {
        float64 vertical_speed;
        float64 degrees;  // above 9 o'clock
        float64 tolerance;
    } cases[] = {
        {0, 0, 1e-4},
        {2.54, 36, 0.01},
        {-2.54, -36, 0.01},
        {30.48, 2.967 / kDegree, 0.05},
        {100, 2.967 / kDegree, 0.05},
        {-30.48, -2.967 / kDegree, 0.05},
        {-100, -2.967 / kDegree, 0.05},
        {0.33332 / 0.0328084, 106.8, 0.1},
        {0.33334 / 0.0328084, 108.0, 0.1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertical_speed);
        // The law is checked twice: once directly, with NeedleAngle negated (its sign runs
        // opposite to "above 9 o'clock"), and once through the recorded needle line, which gets
        // 0.01 more tolerance.
        const float64 angle = display_concorde::NeedleAngle(display_concorde::ScalePosition(c.vertical_speed));
        EXPECT_NEAR(-angle / kDegree, c.degrees, c.tolerance);
        EXPECT_NEAR(NeedleDegrees(Dial(c.vertical_speed)), c.degrees, c.tolerance + 0.01);
    }
    // The pieces meet at c = 0.16666 on both sides.
    EXPECT_NEAR(display_concorde::NeedleAngle(0.16666), display_concorde::NeedleAngle(0.166661), 1e-5);
    // The same join, mirrored on the descent side.
    EXPECT_NEAR(display_concorde::NeedleAngle(-0.16666), display_concorde::NeedleAngle(-0.166661), 1e-5);
}

TEST(display_concorde_needle, ZeroPointsAtNineOClockAndClimbAtTheHalfMark)
{
    const std::vector<display_op> ops = Dial(0);
    const std::vector<display_op> triangles = Named(ops, "FillTriangle");
    ASSERT_EQ(triangles.size(), 1u);
    // The triangle's tip lies at radius 380 left of the centre (497, 497), so x = 117.
    EXPECT_NEAR(triangles[0].values[2], 497 - 380, 1e-3);
    EXPECT_NEAR(triangles[0].values[3], 497, 1e-3);
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[4] == 14)
        {
            // The needle line runs from 100 left of the centre out to 310 left of it, along the
            // centre's row.
            EXPECT_NEAR(op.values[0], 397, 1e-3);
            EXPECT_NEAR(op.values[2], 187, 1e-3);
            EXPECT_NEAR(op.values[3], 497, 1e-3);
        }
    // At 500 ft/min the needle's tip lies on the line of the ".5" graduation above 9 o'clock.
    const std::vector<display_op> climb = Dial(2.54);
    // y grows upward, so a climb raises the tip: at 36 degrees, y = 497 + 380·sin 36° ≈ 720.4.
    const display_op tip = Named(climb, "FillTriangle")[0];
    EXPECT_NEAR(tip.values[2], 497 - 380 * std::cos(36 * kDegree), 0.1);
    EXPECT_NEAR(tip.values[3], 497 + 380 * std::sin(36 * kDegree), 0.1);
}

TEST(display_concorde_scale, GraduationsAndLabels)
{
    const std::vector<display_op> ops = Dial(0);
    const std::vector<display_op> lines = Named(ops, "Line");
    // 20 graduations twice and the 0 mark, 28 ring marks, the needle.
    ASSERT_EQ(lines.size(), 20u * 2 + 1 + 28 + 1);
    const struct
    {
        float64 degrees;
        float32 length, width;
    } graduations[] = {{36, 35, 5}, {7.2, 25, 3}, {72, 50, 7}, {169.97, 25, 7}, {163, 35, 5}, {156, 50, 7}};
    for (const auto& g : graduations)
        for (float32 side : {1.0f, -1.0f})
        {
            SCOPED_TRACE(g.degrees * side);
            // A graduation is matched by its inner end, which lies on radius 400. Its outer end
            // must then lie at 400 + length from the centre.
            const float32 x0 = float32(497 - 400 * std::cos(g.degrees * kDegree));
            const float32 y0 = float32(497 + side * 400 * std::sin(g.degrees * kDegree));
            bool found = false;
            for (const display_op& op : lines)
                if (std::fabs(op.values[0] - x0) < 1e-3 && std::fabs(op.values[1] - y0) < 1e-3)
                {
                    found = true;
                    EXPECT_NEAR(std::hypot(op.values[2] - 497, op.values[3] - 497), 400 + g.length, 1e-3);
                    EXPECT_EQ(op.values[4], g.width);
                    ExpectColour(op, concorde_white);
                }
            EXPECT_TRUE(found);
        }
    // The 0 mark once.
    int zero = 0;
    for (const display_op& op : lines)
        zero += op.values[0] == 97 && op.values[1] == 497 && op.values[2] == 72 && op.values[4] == 7;
    EXPECT_EQ(zero, 1);

    const struct
    {
        const char16_t* text;
        float32 x, y, size;
    } labels[] = {
        {u".5", float32(497 - 480 * std::cos(36 * kDegree)), float32(497 + 480 * std::sin(36 * kDegree)), 0.8f * 94.25f},
        {u".5", float32(497 - 480 * std::cos(36 * kDegree)), float32(497 - 480 * std::sin(36 * kDegree)), 0.8f * 94.25f},
        {u"1", float32(497 - 480 * std::cos(70 * kDegree)), float32(497 + 480 * std::sin(70 * kDegree)), 94.25f},
        {u"1", float32(497 - 480 * std::cos(70 * kDegree)), float32(497 - 480 * std::sin(70 * kDegree)), 94.25f},
        {u"2", float32(497 - 480 * std::cos(110 * kDegree)), float32(497 + 480 * std::sin(110 * kDegree)), 94.25f},
        {u"2", float32(497 - 480 * std::cos(110 * kDegree)), float32(497 - 480 * std::sin(110 * kDegree)), 94.25f},
        {u"4", float32(497 - 480 * std::cos(141 * kDegree)), float32(497 + 480 * std::sin(141 * kDegree)), 94.25f},
        {u"4", float32(497 - 480 * std::cos(141 * kDegree)), float32(497 - 480 * std::sin(141 * kDegree)), 94.25f},
        {u"6", 497 + 452.96677f, 497 + 80.131775f, 94.25f},
        {u"6", 497 + 452.96677f, 497 - 80.131775f, 94.25f},
        {u"0", 497 - 460, 497, 94.25f},
    };
    const std::vector<display_op> texts = Named(ops, "Text");
    ASSERT_EQ(texts.size(), std::size(labels));
    for (size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].text, labels[i].text);
        EXPECT_NEAR(texts[i].values[0], labels[i].x, 1e-3);
        EXPECT_NEAR(texts[i].values[1], labels[i].y, 1e-3);
        EXPECT_FLOAT_EQ(texts[i].values[2], labels[i].size);
        EXPECT_EQ(texts[i].alignment, 17);
        ExpectColour(texts[i], concorde_white);
    }
}

TEST(display_concorde_dial, BackgroundAircraftSymbolAndRing)
{
    const std::vector<display_op> ops = Dial(0);
    const std::vector<display_op> rects = Named(ops, "FillRect");
    // The first rect covers the whole 994 canvas. The other three are centred on x = 497 (495 +
    // 4/2, 462 + 70/2, 482 + 30/2) around the symbol's centre cy, 93.05357 below the dial's
    // centre.
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].values, (std::vector<float32>{0, 0, 994, 994}));
    ExpectColour(rects[0], concorde_background);
    const float32 cy = 497 - 93.05357f;
    EXPECT_EQ(rects[1].values, (std::vector<float32>{495, cy - 45, 4, 70}));
    EXPECT_EQ(rects[2].values, (std::vector<float32>{462, cy - 4, 70, 8}));
    EXPECT_EQ(rects[3].values, (std::vector<float32>{482, cy - 35, 30, 4}));
    ExpectColour(rects[3], concorde_white);
    // The ring: 14 inner and 14 outer marks around the symbol, the first at 0 degrees.
    int inner = 0, outer = 0;
    for (const display_op& op : Named(ops, "Line"))
    {
        // Ring marks are found by the distances of their ends from the symbol centre (497, cy),
        // not from the dial centre. A needle or graduation line cannot match because of the width
        // 5 and the radii.
        const float32 r0 = std::hypot(op.values[0] - 497, op.values[1] - cy);
        const float32 r1 = std::hypot(op.values[2] - 497, op.values[3] - cy);
        inner += std::fabs(r0 - 60) < 1e-2 && std::fabs(r1 - 85) < 1e-2 && op.values[4] == 5;
        outer += std::fabs(r0 - 177.857f) < 1e-2 && std::fabs(r1 - 182.857f) < 1e-2 && op.values[4] == 5;
    }
    EXPECT_EQ(inner, 14);
    EXPECT_EQ(outer, 14);
}

TEST(display_concorde_dial, GreenBandGoesAtTwoMetresPerSecondOfDescent)
{
    const struct
    {
        float64 vertical_speed;
        bool green;
    } cases[] = {{0, true},     {-1.9, true},     {-2, false},       {-5, false},
                 {10, true},    {NAN, false},     {INFINITY, false}, {-INFINITY, false}};
    // The green band is drawn only above −2 m/s, and not for non-finite speeds. The red band is
    // always drawn, and always last.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertical_speed);
        const std::vector<display_op> bands = Named(Dial(c.vertical_speed), "ArcBand");
        ASSERT_EQ(bands.size(), c.green ? 2u : 1u);
        if (c.green)
        {
            // Angles are in radians. The green band starts where the red band ends (0.4947835), so
            // the two bands meet without a gap.
            EXPECT_EQ(bands[0].values, (std::vector<float32>{497, 497, 412, 25, 0.4947835f, 1.123158f}));
            ExpectColour(bands[0], concorde_green_band);
        }
        EXPECT_EQ(bands.back().values, (std::vector<float32>{497, 497, 412, 25, -2.9665f, 0.4947835f}));
        ExpectColour(bands.back(), concorde_red_band);
    }
}

// A vertical speed without a value has no needle (not one at 0); the scale and its labels stay.
TEST(display_concorde_needle, NonFiniteSpeedHasNoNeedle)
{
    // The label count of a dial at 0 is the reference for the non-finite cases.
    const size_t labels = Named(Dial(0), "Text").size();
    for (const float64 vertical_speed : {NAN, INFINITY, -INFINITY})
    {
        SCOPED_TRACE(vertical_speed);
        const std::vector<display_op> ops = Dial(vertical_speed);
        EXPECT_TRUE(Named(ops, "FillTriangle").empty());
        // Width 14 marks the needle, as in NeedleDegrees.
        for (const display_op& line : Named(ops, "Line"))
            EXPECT_NE(line.values[4], 14) << "the needle's line";
        EXPECT_EQ(Named(ops, "Text").size(), labels);
    }
}

TEST(display_concorde_dial, PlacementOtherScreensAndNoPlace)
{
    display_concorde display;
    // A 256-unit target at (512, 0) on a 1024 scale. The first op's 0.5 and 0.25 are 512/1024 and
    // 256/1024; the height enters negated as −0.25.
    display.target.TargetScale = {1024, 1024};
    display.target.TargetPosition = {512, 0};
    display.target.TargetSize = {256, 256};
    std::vector<display_op> ops = Record(display);
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(ops[0].values, (std::vector<float32>{0.5f, 1, 0.25f, -0.25f}));
    EXPECT_EQ(ops[1].values, (std::vector<float32>{256, 256}));
    EXPECT_EQ(ops[2].name, "ResetTextureMapping");
    EXPECT_EQ(ops.back().name, "Flush");
    // The class has the one screen 0. Screen 2 leaves only four operations, so no part of the dial
    // is drawn.
    display.RenderFunctionNumber = 2;
    ops = Record(display);
    EXPECT_EQ(ops.size(), 4u);

    // A zero scale width leaves the target without a size. LoadResources must log that exactly
    // once, prefixed with the display's Name, and recording then yields nothing.
    zvtest::log_capture log("concorde_scale");
    display.Name = zvstring("vsi");
    display.target.TargetScale = {0, 512};
    display.LoadResources(zvstring());
    EXPECT_TRUE(Record(display).empty());
    EXPECT_EQ(log.Count("vsi: the target scale leaves the screen without a size"), 1) << log.Text();
}

class display_concorde_frames : public painter_fixture
{
};

TEST_F(display_concorde_frames, LaterFramesAllocateNothing)
{
    display_concorde display;
    // A 994 target matches the dial's canvas. A speed of 3 keeps the needle and the green band in
    // the frames whose allocations are checked.
    display.target.TargetSize = {994, 994};
    SetConstantInput(display, "VerticalSpeed", 3);
    ask21_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace
