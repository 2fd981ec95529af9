// The A380 system display and the test pattern on the recording painter: fuel, air and cabin
// temperature sections, the permanent data bar, and the fixed pattern that reads the same inputs.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace a380_display_test;

std::vector<display_op> Sd(display_a380& display) { return Record(display, 3); }

// The text of that string placed at (x, y).
bool TextAt(const std::vector<display_op>& ops, const char* text, float32 x, float32 y)
{
    // Only ops with exactly this text are searched, and the first whose x and y both pass Close is
    // enough, so the same string drawn elsewhere on the screen does not spoil the match.
    for (const display_op& op : TextsOf(ops, text))
        if (Close(op.values[0], x) && Close(op.values[1], y))
            return true;
    return false;
}

// The cabin vertical-speed pointer: green line of width 3 ending at the dial centre.
float32 CabinPointerAngle(const std::vector<display_op>& ops)
{
    // The pointer is told apart from other lines by width 3 and an end point exactly at (378,
    // 416); the angle runs from that centre to the free end, so a pointer lying flat to the left
    // gives pi or -pi.
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[4] == 3 && op.values[2] == 378 && op.values[3] == 416)
        {
            ExpectColour(op, a380_green);
            return std::atan2(op.values[1] - 416, op.values[0] - 378);
        }
    // Without a pointer the test is marked failed but goes on, and the 0 returned equals none of
    // the angles the callers expect.
    ADD_FAILURE() << "no cabin pointer";
    return 0;
}

TEST(display_a380_sd, AllInputsZero)
{
    display_a380 display;
    const std::vector<display_op> ops = Sd(display);
    ExpectBalancedPushes(ops);
    for (const float32 x : {70.0f, 170.0f, 390.0f, 490.0f})
        EXPECT_TRUE(TextAt(ops, "0", x, 645)) << x;
    for (const float32 x : {50.0f, 165.0f, 405.0f, 520.0f})
        EXPECT_TRUE(TextAt(ops, "0", x, 585)) << x;
    EXPECT_TRUE(TextAt(ops, "0", 280, 560));
    // The expected texts read temperatures as kelvin cut to whole degrees Celsius (300 shows 26
    // and 250 shows -23 further down), so every zero temperature shows -273.
    EXPECT_EQ(TextsOf(ops, "-273").size(), 9u);  // cockpit, three lower zones, two decks, three air
    EXPECT_EQ(TextsOf(ops, "-271").size(), 2u);
    // fabs takes either sign, since atan2 gives pi or -pi for a leftward pointer depending on the
    // sign of a zero y difference.
    EXPECT_TRUE(Close(std::fabs(CabinPointerAngle(ops)), zvmath::kPi32, 1e-3f));
    EXPECT_TRUE(TextAt(ops, "0.0", 528, 246));
    EXPECT_TRUE(TextAt(ops, "0", 250, 246));
    EXPECT_TRUE(TextAt(ops, "0", 282, 246));
    ASSERT_EQ(TextsOf(ops, "H").size(), 1u);
    ExpectColour(TextsOf(ops, "H")[0], a380_cyan);
    EXPECT_EQ(TextsOf(ops, "H")[0].values, (std::vector<float32>{266, 246, 23.2f}));
}

TEST(display_a380_sd, BoxedLabelsAndValuesCutTheLinesBehindThem)
{
    display_a380 display;
    // A fuel flow of 1.2 is expected as 4320 KG/H, 1.2 times 3600, and 1500.7 of fuel used is cut
    // to 1500, which is also the total because the other engines stay zero.
    SetInputs(display, {{"Engine1FuelFlow", 1.2}, {"Engine2FuelUsed", 1500.7}});
    const std::vector<display_op> ops = Sd(display);
    const struct
    {
        const char* text;
        float32 x, y;
        const float32* colour;
        int32 alignment;
    } boxed[] = {{"FF   ", 280, 645, a380_white, 2}, {"KG/H", 280, 645, a380_cyan, 0},
                 {"FU", 280, 585, a380_white, 1},    {"4320", 70, 645, a380_green, 1},
                 {"1500", 165, 585, a380_green, 1}};
    for (const auto& b : boxed)
    {
        SCOPED_TRACE(b.text);
        size_t i = 0;
        // The first op with this text at this x is taken; matching on x as well keeps the engine
        // value 1500 at x 165 apart from the total 1500 at x 280.
        while (i < ops.size() && !(ops[i].text == U(b.text) && Close(ops[i].values[0], b.x)))
            ++i;
        ASSERT_LT(i, ops.size());
        EXPECT_EQ(ops[i].values[1], b.y);
        EXPECT_EQ(ops[i].alignment, b.alignment);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ops[i].colour[c], b.colour[c]);
        // The op just before each boxed text must be a black FillRect, the box that cuts the lines
        // behind it; the ASSERT keeps i - 1 from wrapping below zero.
        ASSERT_GE(i, 1u);
        EXPECT_EQ(ops[i - 1].name, "FillRect");
        ExpectColour(ops[i - 1], a380_black);
    }
    EXPECT_TRUE(TextAt(ops, "1500", 280, 560));  // the total
    ASSERT_EQ(TextsOf(ops, "TOTAL").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "KG").size(), 1u);
}

TEST(display_a380_sd, ValuesByInput)
{
    const struct
    {
        named_value input;
        const char* text;
        float32 x, y;
    } cases[] = {
        {{"CabinVS", 15}, "2952", 453, 399},
        {{"CabinAltitude", 1000}, "3280", 453, 299},
        {{"WatchMinutes", 5}, "5", 282, 246},
        {{"WatchHours", 14}, "14", 250, 246},
        {{"CockpitTemperature", 300}, "26", 52, 367},
        {{"LowerDeckRearTemperature", 300}, "26", 242, 323},
        {{"TotalAirTemperature", 250}, "-23", 105, 267},
        {{"GrossWeightCG", 0.315}, "31.0", 528, 246},
        {{"GrossWeight", 480000.9}, "480000", 528, 267},
        {{"FuelOnBoard", 120000}, "120000", 528, 225},
        {{"DeltaPressure", 55000}, "8.0", 183, 432},
    };
    // Worked values: 15 of cabin vertical speed gives 2952 (15 times 196.85 is 2952.75, cut), 1000
    // of cabin altitude gives 3280, 300 K gives 26, and 480000.9 of weight loses its fraction.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input.name);
        display_a380 display;
        SetInputs(display, {c.input});
        const std::vector<display_op> ops = Sd(display);
        EXPECT_TRUE(TextAt(ops, c.text, c.x, c.y));
        ExpectColour(TextsOf(ops, c.text)[0], a380_green);
    }
}

TEST(display_a380_sd, DeckRangesAroundTo)
{
    display_a380 display;
    SetInputs(display, {{"CenterDeckTemperature", 300}, {"UpperDeckTemperature", 290}});
    const std::vector<display_op> ops = Sd(display);
    // w is the recorder's width of the four characters of " TO " at size 26.1; each deck's lower
    // bound is expected w left of x 173 and its upper bound, two degrees higher, w right of it.
    const float32 w = display_recorder::kWidthPerSize * 26.1f * 4;  // " TO "
    EXPECT_TRUE(TextAt(ops, "26", 173 - w, 356));
    EXPECT_TRUE(TextAt(ops, "28", 173 + w, 356));
    EXPECT_TRUE(TextAt(ops, "16", 173 - w, 385));
    EXPECT_TRUE(TextAt(ops, "18", 173 + w, 385));
    EXPECT_EQ(TextsOf(ops, " TO ").size(), 2u);
}

TEST(display_a380_sd, CabinPointerClampedAtTwoAndAHalf)
{
    const struct
    {
        float64 vs;
        float32 angle;
    } cases[] = {{15, zvmath::kPi32 - zvmath::kPi32 / 4 * 2.5f},
                 {-15, zvmath::kPi32 + zvmath::kPi32 / 4 * 2.5f - zvmath::kTwoPi32},
                 {5.08, zvmath::kPi32 - zvmath::kPi32 / 4 * 1.0f}};
    for (const auto& c : cases)
    {
        display_a380 display;
        SetInputs(display, {{"CabinVS", c.vs}});
        EXPECT_TRUE(Close(CabinPointerAngle(Sd(display)), c.angle, 2e-3f)) << c.vs;
    }
}

TEST(display_a380_sd, LandingElevationUnitFollowsTheValue)
{
    display_a380 display;
    // The value, cut to 1200 and led by a space, sits at x 280; the cyan unit text is expected
    // five character widths at size 26.1 further right, the length of " 1200", so it moves with
    // the value.
    SetInputs(display, {{"LandingElevationHeight", 1200.9}});
    const std::vector<display_op> ops = Sd(display);
    ASSERT_TRUE(TextAt(ops, " 1200", 280, 490));
    ASSERT_EQ(TextsOf(ops, " FT").size(), 1u);
    const display_op unit = TextsOf(ops, " FT")[0];
    EXPECT_TRUE(Close(unit.values[0], 280 + display_recorder::kWidthPerSize * 26.1f * 5));
    EXPECT_EQ(unit.values[1], 490);
    ExpectColour(unit, a380_cyan);
    EXPECT_EQ(unit.alignment, 0);
}

TEST(display_a380_test_pattern, SameCallsWhateverTheInputsAfterTheBlackFill)
{
    display_a380 quiet;
    display_a380 busy;
    SetInputs(busy, {{"Engine1FuelFlow", 2}, {"CabinVS", 15}, {"GrossWeightCG", 0.3}, {"Heading", 1}});
    const std::vector<display_op> a = Record(quiet, 7);
    const std::vector<display_op> b = Record(busy, 7);
    // The pattern screen still reads inputs into the state as screen 3 does: the fuel flow
    // arrives, while Heading stays 0.
    EXPECT_EQ(busy.state.Engine1FuelFlow, 2.0f);  // read like the system display's inputs
    EXPECT_EQ(busy.state.Heading, 0.0f);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].values, b[i].values);
    }
    EXPECT_EQ(a[1].name, "FillRect");
    EXPECT_EQ(a[2].name, "Rect");
    EXPECT_EQ(a[2].values, (std::vector<float32>{2, 56, 508, 400, 1}));
    EXPECT_EQ(a[3].name, "Circle");
    EXPECT_EQ(a[3].values, (std::vector<float32>{255, 255, 50, 1}));
    EXPECT_EQ(a[4].name, "Circle");
    EXPECT_EQ(a[4].values, (std::vector<float32>{255, 255, 200, 1}));
    for (size_t i = 2; i < 5; ++i)
        ExpectColour(a[i], a380_red_orange);
}
}  // namespace
