// The A380 standby instrument on the recording painter: its reader, attitude, deviation scales,
// heading, speed and altitude scales with drums, and the setting and Mach texts.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace a380_display_test;


// Screen 1 is the standby instrument.
std::vector<display_op> Standby(display_a380& display) { return Record(display, 1); }

TEST(display_a380_standby, HeadingScaleTrackAndCourseWhateverTheSwitch)
{
    for (bool ls : {true, false})
    {
        SCOPED_TRACE(ls);
        display_a380 display;
        SetInputs(display, {{"Heading", Compass(90)}, {"Track", Compass(100)}, {"ILS1Course", Compass(80)},
                            {"LSSwitch", ls ? 1.0 : 0.0}, {"ILS1GlideSlopeSignalStrength", 1}});
        const std::vector<display_op> ops = Standby(display);
        ExpectBalancedPushes(ops);
        bool diamond = false, course = false;
        int rings = 0;
        for (const display_op& op : ops)
        {
            // The diamond is the green Polygon, matched on its red and green channels only.
            if (op.name == "Polygon" && op.colour[0] == a380_green[0] && op.colour[1] == a380_green[1])
            {
                diamond = true;
                EXPECT_TRUE(Close(op.values[0], 143 + 28.613f, 0.05f)) << op.values[0];
            }
            // The course line is the vertical one, with the same x at both ends, of width 4.
            if (op.name == "Line" && op.values[4] == 4 && op.values[0] == op.values[2])
            {
                course = true;
                EXPECT_TRUE(Close(op.values[0], 143 - 28.613f, 0.05f)) << op.values[0];
                ExpectColour(op, a380_magenta);
            }
            rings += op.name == "ArcBand" && op.values[2] == 4 ? 1 : 0;
        }
        EXPECT_TRUE(diamond);
        EXPECT_TRUE(course);
        EXPECT_EQ(rings, ls ? 8 : 0);
    }
}

TEST(display_a380_standby, DeviationDiamondsPinnedAtTheirEnds)
{
    display_a380 display;
    // Deviations of +2 and -2 at half signal strength pin both diamonds at their scale ends: 72
    // from the frame centre y 178.5 for the glide slope and 64 right of x 143 for the localizer.
    SetInputs(display, {{"LSSwitch", 1}, {"ILS1GlideSlopeSignalStrength", 0.5}, {"ILS1GlideSlopeDeviation", 2},
                        {"ILS1LocalizerDeviation", -2}});
    std::vector<display_op> diamonds;
    for (const display_op& op : Standby(display))
        if (op.name == "Polygon" && op.colour[0] == 1 && op.colour[2] == a380_magenta[2] && op.values.size() == 9)
            diamonds.push_back(op);
    // The glide slope diamond is recorded before the localizer one.
    ASSERT_EQ(diamonds.size(), 2u);
    // Glide slope: centre 72 below the frame's centre (its top point 10 above that).
    EXPECT_TRUE(Close(diamonds[0].values[0], 197));
    EXPECT_TRUE(Close(diamonds[0].values[1], 178.5f - 72 + 10));
    // Localizer: centre 64 right of the frame's centre.
    EXPECT_TRUE(Close(diamonds[1].values[0], 143 + 64));
    EXPECT_TRUE(Close(diamonds[1].values[1], 90 + 6));
}

TEST(display_a380_standby, LadderAroundThePitchInTens)
{
    display_a380 display;
    // At 37 degrees of pitch the horizon moves by the pitch in radians times 281.78116 from y
    // 178.5; the nine 45-wide bars run in tens from 20 steps of 4.917647 on one side of it to 60
    // on the other.
    SetInputs(display, {{"PitchAngle", 37 * kDegree}});
    const std::vector<display_op> ops = Standby(display);
    std::vector<float32> bars;
    for (const display_op& op : ops)
        if (op.name == "LineStyled" && op.values[4] == 2 && Close(op.values[2] - op.values[0], 45))
            bars.push_back(op.values[1]);
    ASSERT_EQ(bars.size(), 9u);
    const float32 horizon = 178.5f - float32(37 * kDegree) * 281.78116f;
    EXPECT_TRUE(Close(bars.front(), horizon - 20 * 4.917647f, 0.05f));
    EXPECT_TRUE(Close(bars.back(), horizon + 60 * 4.917647f, 0.05f));
    int labels = 0;
    for (const display_op& op : ops)
        labels += op.name == "TextStyled" && op.values[2] == 23.2f ? 1 : 0;
    // Sixteen labels of size 23.2 appear, two of them 60 and none 70, so the ladder ends at 60.
    EXPECT_EQ(labels, 16);
    int sixty = 0, seventy = 0;
    for (const display_op& op : ops)
        if (op.name == "TextStyled" && op.values[2] == 23.2f)
        {
            sixty += op.text == U("60") ? 1 : 0;
            seventy += op.text == U("70") ? 1 : 0;
        }
    EXPECT_EQ(sixty, 2);
    EXPECT_EQ(seventy, 0);
}

TEST(display_a380_standby, SpeedTapeStaysAtThirtyKnots)
{
    display_a380 display;
    // With every input zero the tape stays at 30 knots: the 30 mark, a line from x 37 to 47, sits
    // on the centre y 178.5, 040 is ten speed steps of 2.2235293 from it, and 020 is not drawn.
    const std::vector<display_op> ops = Standby(display);
    bool thirty = false;
    for (const display_op& op : ops)
        thirty = thirty || (op.name == "Line" && Close(op.values[0], 37) && Close(op.values[1], 178.5f) &&
                            Close(op.values[2], 47));
    EXPECT_TRUE(thirty);
    const std::vector<display_op> forty = TextsOf(ops, "040");
    ASSERT_EQ(forty.size(), 1u);
    EXPECT_TRUE(Close(forty[0].values[1], 178.5f + 10 * 2.2235293f));
    EXPECT_EQ(forty[0].alignment, 0x12);
    EXPECT_TRUE(TextsOf(ops, "020").empty());
}

TEST(display_a380_standby, SettingAndMachTexts)
{
    const struct
    {
        bool standard;
        const char* setting;
    } cases[] = {{true, "STD"}, {false, "1013"}};
    for (const auto& c : cases)
    {
        display_a380 display;
        // 101325 of pressure setting is shown as 1013, divided by 100, when the standard setting
        // is off, and STD takes the same place, size and colour when it is on; Mach 0.785 rounds
        // to 0.79.
        SetInputs(display, {{"StandardPressureSelected", c.standard ? 1.0 : 0.0}, {"PressureSetting", 101325},
                            {"MachNumber", 0.785}});
        const std::vector<display_op> ops = Standby(display);
        const std::vector<display_op> setting = TextsOf(ops, c.setting);
        ASSERT_EQ(setting.size(), 1u);
        EXPECT_EQ(setting[0].values, (std::vector<float32>{234, 60, 26.1f}));
        ExpectColour(setting[0], a380_cyan);
        const std::vector<display_op> mach = TextsOf(ops, "0.79");
        ASSERT_EQ(mach.size(), 1u);
        EXPECT_EQ(mach[0].values, (std::vector<float32>{78, 15, 23.2f}));
        EXPECT_EQ(mach[0].alignment, 2);
        ExpectColour(mach[0], a380_green);
    }
}

TEST(display_a380_standby, DrumsRollByHalfARow)
{
    display_a380 display;
    SetInputs(display, {{"Altitude", MetresAtLeast(1995)}});
    const std::vector<display_op> ops = Standby(display);
    // The drum columns at x 248 and 234 each draw three digits of size 31.9; the first is expected
    // at 177.5 minus 15.95, half of 31.9, minus 12.76, within 0.02.
    for (float32 x : {-2.0f, -16.0f})
    {
        std::vector<display_op> digits;
        for (const display_op& op : ops)
            if (op.name == "TextStyled" && Close(op.values[0], 250 + x) && op.values[2] == 31.9f)
                digits.push_back(op);
        ASSERT_EQ(digits.size(), 3u) << x;
        EXPECT_TRUE(Close(digits[0].values[1], 177.5f - 15.95f - 12.76f, 0.02f)) << digits[0].values[1];
    }
}

TEST(display_a380_standby, NothingAboveTheCanvasAndReaderSharesThePfdMembers)
{
    display_a380 display;
    SetInputs(display, {{"Altitude", 20000}, {"BalanceIndicator", 0.5}, {"PitchAngle", -0.3}, {"Zoom", 4}});
    SetText(display, "ILS1Identifier", "IXY");
    const std::vector<display_op> ops = Standby(display);
    ExpectBalancedPushes(ops);
    // Every call that reaches above the canvas is inside a clip that ends below its top.
    std::vector<bool> clipped{false};
    // clipped is a stack kept beside the painter's push stack, starting false: a PushClipRect
    // clips if its parent did or its bottom edge, y plus height, is at most 290; other pushes
    // inherit the parent's state and Pop drops one level. Any unclipped call with a position must
    // keep its y at most 290.
    for (const display_op& op : ops)
    {
        if (op.name == "PushClipRect")
            clipped.push_back(clipped.back() || op.values[1] + op.values[3] <= 290);
        else if (op.name.rfind("Push", 0) == 0)
            clipped.push_back(clipped.back());
        else if (op.name == "Pop")
            clipped.pop_back();
        else if (op.name != "SetCanvasSize" && op.values.size() >= 2 && !clipped.back())
        {
            EXPECT_LE(op.values[1], 290) << op.name;
        }
    }
    // The standby reader puts BalanceIndicator into Balance and the identifier text into its
    // member, but does not read Zoom, which stays 0 although 4 was set.
    EXPECT_EQ(display.state.Balance, 0.5f);
    EXPECT_TRUE(display.state.ILS1Identifier == zvstring("IXY"));
    EXPECT_EQ(display.state.Zoom, 0);
}
}  // namespace
