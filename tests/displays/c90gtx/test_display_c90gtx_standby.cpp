// The C90GTx standby instrument on the recording painter: attitude, speed and altitude tapes with
// their drums, heading tape and pressure setting.
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_standby_test
{
using namespace c90gtx_display_test;

constexpr float32 kPi = zvmath::kPi32;

// No inputs are set in this fixture, so each test starts from the display's own defaults and
// changes only what it sets.
class display_c90gtx_standby : public testing::Test
{
protected:
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    std::vector<display_op> Paint() { return Record(display, display_c90gtx::kStandby); }

    display_c90gtx display;
};

TEST_F(display_c90gtx_standby, EveryInputZero)
{
    const std::vector<display_op> ops = Paint();
    EXPECT_TRUE(Balanced(ops));
    // Level attitude: the sky from the centre up, the ground below.
    std::vector<display_op> sky;
    for (const display_op& op : Named(ops, "FillRect"))
        if (SameColour(op, c90gtx_blue))
            sky.push_back(op);
    ASSERT_EQ(sky.size(), 1u);
    // The blue rectangle is 406 wide and centred on x 143.5. It starts at the sphere's centre y
    // 150.5 and reaches 292.5 upward, since y grows upward here.
    EXPECT_TRUE(Near(sky[0].values, {143.5f - 203, 150.5f, 406, 292.5f}));

    // Speed labels 0, 20, 40: 60 would stand at 285.8, above the screen.
    std::vector<std::string> speeds;
    // Speed labels are the size-29 texts at x 40. values[2] is the text size, as the TextAt checks
    // elsewhere show.
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[0] == 40 && op.values[2] == 29)
        {
            speeds.push_back(Narrow(op.text));
            // Speed labels stand 2.73 per knot above 136.5, lowered by 14.5. For "20" that gives
            // 136.5 + 54.6 − 14.5 = 176.6.
            EXPECT_NEAR(op.values[1], 136.5f + std::stof(Narrow(op.text)) * 2.73f - 14.5f, 0.01f);
        }
    EXPECT_EQ(speeds, (std::vector<std::string>{"0", "20", "40"}));

    // Altitude labels every 200 ft, ticks between them.
    std::vector<std::string> altitudes;
    // Altitude labels are the right-aligned texts at x 293.
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[0] == 293 && op.alignment == 2)
            altitudes.push_back(Narrow(op.text));
    EXPECT_EQ(altitudes, (std::vector<std::string>{"000", "200", "400", "600"}));
    std::vector<float32> ticks;
    // Ticks are the lines from x 245 to 257; their first y is collected.
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[0] == 245 && op.values[2] == 257)
            ticks.push_back(op.values[1]);
    ASSERT_EQ(ticks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(ticks[i], 136.5f + float32(100 + 200 * i) * 0.24818182f, 0.01f);

    // East under the lubber mark, 0.00 IN.
    std::vector<display_op> east;
    // Only letters at y 10, the heading tape's row, are counted.
    for (const display_op& op : TextsOf(ops, "E"))
        if (op.values[1] == 10)
            east.push_back(op);
    ASSERT_EQ(east.size(), 1u);
    EXPECT_NEAR(east[0].values[0], 143.5f, 0.2f);
    const std::vector<display_op> pressure = TextsOf(ops, "0.00 IN");
    ASSERT_EQ(pressure.size(), 1u);
    // The pressure setting is right-aligned at (242, 248) in size 23.2.
    EXPECT_TRUE(TextAt(pressure[0], 242, 248, 23.2f, 2));
    EXPECT_TRUE(SameColour(pressure[0], c90gtx_white));
}

// The input in metres whose single-precision product with the feet factor is exactly the value.
float32 ExactMetres(float32 feet)
{
    // Dividing first gets within a few ulps. The loop then steps one ulp at a time toward the side
    // where the product falls short, for at most 64 steps. The last try is returned even if no
    // step matched.
    float32 metres = feet / 3.28084f;
    for (int i = 0; i < 64 && metres * 3.28084f != feet; ++i)
        metres = std::nextafter(metres, metres * 3.28084f < feet ? 1e30f : -1e30f);
    return metres;
}

TEST_F(display_c90gtx_standby, AltitudeLabelsReadTheHundredsWithinTheThousand)
{
    // The exact input makes the feet product exactly 1000, so the readout rests on the thousand
    // with no fraction of a drum turn.
    Set("AltitudeStby", ExactMetres(1000));
    const std::vector<display_op> ops = Paint();
    std::vector<std::string> labels;
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[0] == 293 && op.alignment == 2)
        {
            labels.push_back(Narrow(op.text));
            // At 1000 ft the "000" label lies on the readout's centre line, 136.5 lowered by 14.5.
            if (op.text == U("000"))
            {
                EXPECT_NEAR(op.values[1], 136.5f - 14.5f, 0.01f);
            }
        }
    // From 400 at the bottom edge upward: 800, 000 at 1000, 200.
    const auto thousand = std::find(labels.begin(), labels.end(), "000");
    ASSERT_NE(thousand, labels.end());
    // These bounds make the reads at thousand − 1 and thousand + 1 below fall inside labels. At
    // least three labels stand before "000", one of them "800".
    ASSERT_GE(thousand - labels.begin(), 3);
    ASSERT_LT(thousand - labels.begin() + 1, std::ptrdiff_t(labels.size()));
    EXPECT_EQ(*(thousand - 1), "800");
    EXPECT_EQ(*(thousand + 1), "200");
    // Labels are drawn from the lowest up: 400, 600, 800, then "000" for 1000 and "200" for 1200.
    // Each shows only the hundreds within its thousand.
    EXPECT_EQ(labels.front(), "400");
    // The readout's twenty-foot drum at 00 and the hundreds' 0 in the window, style A.
    bool twenty = false, hundreds = false;
    for (const display_op& op : Named(ops, "TextStyled"))
    {
        twenty = twenty || (op.text == U("00") && Near({op.values[0], op.values[1]}, {288, 135.5f - 14.5f}));
        hundreds = hundreds || (op.text == U("0") && Near({op.values[0], op.values[1], op.values[2]},
                                                         {292 - 33.6f, 135.5f - 15.95f, 31.9f}, 0.02f));
    }
    EXPECT_TRUE(twenty);
    EXPECT_TRUE(hundreds);
}

TEST_F(display_c90gtx_standby, SpeedDrumAtTheStandbysSizes)
{
    // The input is in m/s, and the display's knots are this value × 1.9438444, about 99.95.
    Set("IndicatedAirSpeedStby", 99.95 / 1.9438444);
    const std::vector<display_op> ops = Paint();
    // Tens and hundreds each turned 95 % of a pitch (0.8 x 37.7): their next digits.
    const float32 turned = 135.5f + 0.3f * 37.7f - 0.95f * 0.8f * 37.7f;
    bool tens = false, hundreds = false;
    for (const display_op& op : Named(ops, "TextStyled"))
    {
        // The tens column stands at x 34.4 and the hundreds at 19.4. At 99.95 kt their next digits
        // are 0 and 1.
        tens = tens || (op.text == U("0") && std::fabs(op.values[0] - 34.4f) < 0.001f &&
                        std::fabs(op.values[1] - turned) < 0.05f);
        hundreds = hundreds || (op.text == U("1") && std::fabs(op.values[0] - 19.4f) < 0.001f &&
                                std::fabs(op.values[1] - turned) < 0.05f);
    }
    EXPECT_TRUE(tens);
    EXPECT_TRUE(hundreds);
}

TEST_F(display_c90gtx_standby, LadderLabelsOnBothSidesStopAtNinety)
{
    // The pitch is 85 degrees in radians, using 57.3 per radian.
    Set("PitchAngleStby", 85 / 57.3);
    const std::vector<display_op> ops = Paint();
    std::vector<std::string> left, right;
    for (const display_op& op : Named(ops, "TextStyled"))
    {
        // Left labels end 37 left of the centre 143.5, and right labels start 35 right of it. Both
        // sides must list the same values.
        if (op.values[0] == 143.5f - 37 && op.alignment == 2)
            left.push_back(Narrow(op.text));
        if (op.values[0] == 143.5f + 35 && op.alignment == 0)
            right.push_back(Narrow(op.text));
    }
    // Labels run upward from 30 to 90, and none is drawn past 90 even though 85 degrees leaves
    // room above.
    const std::vector<std::string> want{"30", "40", "50", "60", "70", "80", "90"};
    EXPECT_EQ(left, want);
    EXPECT_EQ(right, want);
}

TEST_F(display_c90gtx_standby, NorthUnderTheLubberMark)
{
    // With heading 0 the first test puts E under the mark; here π/2 puts N there.
    Set("HeadingStby", kPi / 2);
    const std::vector<display_op> ops = Paint();
    std::vector<display_op> north;
    for (const display_op& op : TextsOf(ops, "N"))
        if (op.values[1] == 10)
            north.push_back(op);
    ASSERT_EQ(north.size(), 1u);
    EXPECT_NEAR(north[0].values[0], 143.5f, 0.2f);
    EXPECT_EQ(north[0].values[2], 23.2f);
    // Tens between the letters: 10 degrees right of north.
    const float32 heading = (7.853982f - kPi / 2) * 57.3f;
    bool ten = false;
    for (const display_op& op : TextsOf(ops, "1"))
        ten = ten || Near({op.values[0], op.values[1]}, {143.5f + (370 - heading) * 3.3833334f, 10});
    EXPECT_TRUE(ten);
    // The lubber mark's tip on the tape's top edge.
    bool lubber = false;
    for (const display_op& op : Named(ops, "FillTriangle"))
        lubber = lubber || Near(op.values, {143.5f, 40, 150, 53, 137, 53});
    EXPECT_TRUE(lubber);
}

TEST_F(display_c90gtx_standby, BankTurnsTheSphereAndThePointer)
{
    Set("BankAngleStby", 0.3);
    const std::vector<display_op> ops = Paint();
    std::vector<display_op> rotations;
    // The sphere turns with a single rotation pushed with the bank angle.
    for (const display_op& op : Named(ops, "PushRotate"))
        if (op.values[0] == 0.3f)
            rotations.push_back(op);
    EXPECT_EQ(rotations.size(), 1u);
    std::vector<display_op> pointer;
    // Pointer triangles are picked by their first vertex lying hypot(1, 89.675) from the sphere's
    // centre.
    for (const display_op& op : Named(ops, "FillTriangle"))
        if (std::fabs(std::hypot(op.values[0] - 143.5f, op.values[1] - 150.5f) - std::hypot(1.0f, 89.675f)) < 0.01f)
            pointer.push_back(op);
    ASSERT_EQ(pointer.size(), 2u);  // the pointer, then the fixed index at 0
    // The unturned vertex (−1, 89.675) turned by 0.3 radians has x = −cos 0.3 − 89.675 sin 0.3.
    // That gives about 143.5 − 0.955 − 26.50 = 116.04.
    EXPECT_NEAR(pointer[0].values[0], 143.5f - std::cos(0.3f) - 89.675f * std::sin(0.3f), 0.01f);
    // The fixed index keeps its vertex unturned at 143.5 − 1.
    EXPECT_NEAR(pointer[1].values[0], 142.5f, 0.01f);
}
}  // namespace c90gtx_standby_test
