// The Learjet 45 PFD's airspeed tape on the recording painter: the low-speed stop, V-speed bugs
// and their ground list, speed bands, rolling drums in knots and Mach, overspeed and the selected
// speed.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

// Knots times this give metres per second, the unit the tape's speed inputs take: 120 kt is about
// 61.73. Bare numbers below are metres per second too, so IndicatedAirspeed 140 reads 272 kt and
// Vmo 200 is about 389 kt.
constexpr float64 kMetresPerSecondPerKnot = 1 / 1.943844;

// Reads the PFD inputs so the state holds the constant inputs, then sets the two fade styles to
// white and red-orange, the palette entries the tests compare colours against. Only the airspeed
// tape is drawn, and no offsets may be left on the recorder afterwards.
display_recorder SpeedTapeOf(display_learjet45& display)
{
    display.ReadPfdInputs();
    display.FadeWhiteStyle.SetColor(learjet45_white);
    display.FadeOrangeStyle.SetColor(learjet45_red_orange);
    display_recorder recorder;
    display.DrawAirspeedTape(recorder);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

// Returns the first plain or styled text op with exactly this text, or null. A text drawn twice is
// only seen at its first place.
const display_op* SpeedText(const display_recorder& recorder, const char* text)
{
    for (const display_op& op : recorder.ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.text == U(text))
            return &op;
    return nullptr;
}

// A bug's letter or value: the texts of size 26.1.
const display_op* BugText(const display_recorder& recorder, const char* text)
{
    // The size compare is exact, so only ops drawn at 26.1f match; drum digits and scale labels of
    // other sizes are skipped.
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" && op.values[2] == 26.1f && op.text == U(text))
            return &op;
    return nullptr;
}

// Drum digits at one column, top to bottom as drawn.
std::vector<display_op> DrumAt(const display_recorder& recorder, float32 x)
{
    // Keeps TextStyled ops whose x is within 0.01 of the column, in recording order, so index 0 is
    // the top digit.
    std::vector<display_op> digits;
    for (const display_op& op : recorder.Named("TextStyled"))
        if (std::fabs(op.values[0] - x) < 0.01f)
            digits.push_back(op);
    return digits;
}

// Takes a Line op's last value as its width and counts exact matches.
size_t LinesOfWidth(const display_recorder& recorder, float32 width)
{
    size_t n = 0;
    for (const display_op& op : recorder.Named("Line"))
        n += op.values.back() == width;
    return n;
}

// IndicatedAirspeed 10 is about 19.4 kt, under the 40 kt stop. The tape therefore draws its 40
// label at the centre y 530 and x 15 + 80 - 23 = 72, with nothing below it and no styled drum
// digits.
TEST(display_learjet45_speed, BelowFortyKnotsTheTapeStopsWithoutDrumOrTrend)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"IndicatedAirspeed", 10}, {"AirspeedTrend", 2}});
    const display_recorder recorder = SpeedTapeOf(display);
    const display_op* forty = SpeedText(recorder, "40");
    ASSERT_NE(forty, nullptr);
    EXPECT_EQ(forty->values[1], 530);
    EXPECT_EQ(forty->values[0], 15 + 80 - 23);
    EXPECT_EQ(SpeedText(recorder, "20"), nullptr);
    EXPECT_TRUE(recorder.Named("TextStyled").empty());
    // Width-6 lines are taken as the trend vector, and none are drawn although AirspeedTrend is 2.
    EXPECT_EQ(LinesOfWidth(recorder, 6), 0u);
    size_t box = 0;
    // Counts cyan (0, 1, 1) lines inside x 15..95 and y 494..566, the area around y 530; eleven
    // are expected.
    for (const display_op& op : recorder.Named("Line"))
        box += op.colour[0] == 0 && op.colour[1] == 1 && op.colour[2] == 1 && op.values[0] >= 15 && op.values[0] <= 95 &&
               op.values[1] >= 494 && op.values[1] <= 566;
    EXPECT_EQ(box, 11u);
}

TEST(display_learjet45_speed, GroundListOrBugsByPhase)
{
    const float64 v1 = 120 * kMetresPerSecondPerKnot, vr = 125 * kMetresPerSecondPerKnot,
                  v2 = 135 * kMetresPerSecondPerKnot, rf = 130 * kMetresPerSecondPerKnot;
    // At 30 kt on the ground the V-speeds appear as a list: letter at x 79, value at x 52, rows
    // 26.1 apart (13.05, 39.15 and 65.25 above y 360), in white, cyan and green.
    display_learjet45 ground;
    AddConstantInputs(ground, {{"IndicatedAirspeed", 30 * kMetresPerSecondPerKnot}, {"OnGround", 1}, {"V1", v1},
                               {"VR", vr}, {"V2", v2}});
    const display_recorder list = SpeedTapeOf(ground);
    const struct
    {
        const char* letter;
        const char* value;
        float32 y;
        const float32 (&colour)[4];
    } rows[] = {{"1", "120", 13.05f, learjet45_white}, {"R", "125", 39.15f, learjet45_cyan},
                {"2", "135", 65.25f, learjet45_green}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.letter);
        const display_op* letter = BugText(list, row.letter);
        const display_op* value = BugText(list, row.value);
        ASSERT_NE(letter, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_NEAR(letter->values[0], 15 + 44 + 20, 0.01f);
        EXPECT_NEAR(letter->values[1], 360 + row.y, 0.01f);
        EXPECT_NEAR(value->values[0], 15 + 44 - 7, 0.01f);
        ExpectColour(*letter, row.colour);
        ExpectColour(*value, row.colour);
    }

    // Airborne at 128 kt: only the reference bug and V2 when shown; V1 and VR need the ground.
    display_learjet45 air;
    AddConstantInputs(air, {{"IndicatedAirspeed", 128 * kMetresPerSecondPerKnot}, {"V1", v1}, {"VR", vr},
                            {"V2", v2}, {"VReference", rf}, {"VReferenceVisible", 1}, {"V2Visible", 1}});
    const display_recorder airborne = SpeedTapeOf(air);
    EXPECT_EQ(BugText(airborne, "1"), nullptr);
    EXPECT_EQ(BugText(airborne, "R"), nullptr);
    ASSERT_NE(BugText(airborne, "2"), nullptr);
    const display_op* reference = BugText(airborne, "RF");
    ASSERT_NE(reference, nullptr);
    // RF at 130 kt with the speed at 128 kt sits 2 kt off the centre, at 530 + 2 × 3.4 = 536.8, so
    // the tape runs 3.4 per knot. The 0.05 tolerance covers the round trip from knots to metres
    // per second.
    EXPECT_NEAR(reference->values[1], 530 + 2 * 3.4f, 0.05f);
    // Airborne, the ground list is gone: no value text 120.
    EXPECT_EQ(BugText(airborne, "120"), nullptr);

    // On the ground at 110 kt: V1 inside the window, VR far above it.
    display_learjet45 roll;
    AddConstantInputs(roll, {{"IndicatedAirspeed", 110 * kMetresPerSecondPerKnot}, {"OnGround", 1}, {"V1", v1},
                             {"VR", 200 * kMetresPerSecondPerKnot}, {"V2", 210 * kMetresPerSecondPerKnot}});
    const display_recorder rolling = SpeedTapeOf(roll);
    const display_op* one = BugText(rolling, "1");
    ASSERT_NE(one, nullptr);
    // V1 at 120 kt against 110 kt gives 530 + 10 × 3.4 = 564. Although the aircraft is still on
    // the ground, the list has given way to bugs at 110 kt.
    EXPECT_NEAR(one->values[1], 530 + 10 * 3.4f, 0.05f);
    EXPECT_EQ(BugText(rolling, "R"), nullptr);
    EXPECT_EQ(BugText(rolling, "120"), nullptr);
}

TEST(display_learjet45_speed, BandsOnlyWithAMachRatio)
{
    // Every pair of tape kind and ratio is tried. With a zero MachToIndicatedAirspeed neither band
    // line is drawn, on the knots tape as well.
    for (float64 mach_tape : {0.0, 1.0})
        for (float64 ratio : {0.0, 300.0})
        {
            SCOPED_TRACE(testing::Message() << mach_tape << " " << ratio);
            display_learjet45 display;
            AddConstantInputs(display, {{"AirspeedMachNumber", mach_tape},
                                        {"MachToIndicatedAirspeed", ratio},
                                        {"IndicatedAirspeed", 60},
                                        {"MachNumber", 0.2},
                                        {"VStall", 59},
                                        {"Vmo", 61},
                                        {"RadarAltitude", 100}});
            const display_recorder recorder = SpeedTapeOf(display);
            // Knots: both limits within three steps; Mach: 59 / 300 and 61 / 300 around Mach 0.2.
            EXPECT_EQ(LinesOfWidth(recorder, 11), ratio == 0 ? 0u : 2u);
        }
}

TEST(display_learjet45_speed, KnotsDrumsRollInTheirLastTenthAndHundredth)
{
    display_learjet45 display;
    // 259.95 kt against Vmo 200 (about 389 kt) stays under the limit, so the digits stay white.
    AddConstantInputs(display, {{"IndicatedAirspeed", 259.95 * kMetresPerSecondPerKnot}, {"Vmo", 200}});
    const display_recorder recorder = SpeedTapeOf(display);
    const std::vector<display_op> ones = DrumAt(recorder, 15 + 59);
    // The ones column draws four digits, the tens and hundreds columns three each.
    ASSERT_EQ(ones.size(), 4u);
    EXPECT_EQ(ones[2].text, U("9"));
    // The ones drum has rolled 0.95 of its 30.16 step below 530 - 18.85.
    EXPECT_NEAR(ones[2].values[1], 530 - 18.85f - 30.16f * 0.95f, 0.05f);
    const std::vector<display_op> tens = DrumAt(recorder, 15 + 42);
    ASSERT_EQ(tens.size(), 3u);
    EXPECT_EQ(tens[0].text, U("6"));
    EXPECT_EQ(tens[1].text, U("5"));
    // The tens 5 has moved 0.095 × 301.6 = 28.65, the same distance as the ones drum's 0.95 ×
    // 30.16.
    EXPECT_NEAR(tens[1].values[1], 530 - 18.85f - 0.095f * 301.6f, 0.1f);
    const std::vector<display_op> hundreds = DrumAt(recorder, 15 + 25);
    ASSERT_EQ(hundreds.size(), 3u);
    EXPECT_EQ(hundreds[0].text, U("2"));
    // The hundreds 2 sits unmoved at 530 - 18.85.
    EXPECT_NEAR(hundreds[0].values[1], 530 - 18.85f, 0.01f);
    for (const display_op& digit : ones)
        ExpectColour(digit, learjet45_white);
    EXPECT_EQ(SpeedText(recorder, "M"), nullptr);
}

TEST(display_learjet45_speed, MachTapeDrumPointAndKnotsBelow)
{
    display_learjet45 display;
    // Mach 0.785 is under Mmo 0.8, and 140 (about 272 kt) is under Vmo 150 (about 292 kt), so
    // there is no overspeed.
    AddConstantInputs(display, {{"AirspeedMachNumber", 1}, {"MachNumber", 0.785}, {"IndicatedAirspeed", 140},
                                {"Vmo", 150}, {"Mmo", 0.8}});
    const display_recorder recorder = SpeedTapeOf(display);
    const std::vector<display_op> ones = DrumAt(recorder, 15 + 59);
    ASSERT_EQ(ones.size(), 4u);
    EXPECT_EQ(ones[2].text, U("8"));
    // The 8 of .785, with the ones drum half a step rolled for the final 5.
    EXPECT_NEAR(ones[2].values[1], 530 - 18.85f - 30.16f * 0.5f, 0.05f);
    EXPECT_EQ(DrumAt(recorder, 15 + 42)[1].text, U("7"));
    ASSERT_NE(SpeedText(recorder, "."), nullptr);
    // The hundreds digit itself hidden below Mach 1.
    for (const display_op& digit : DrumAt(recorder, 15 + 25))
        EXPECT_NE(digit.values[1], 530 - 18.85f);
    const display_op* knots = SpeedText(recorder, "272");
    ASSERT_NE(knots, nullptr);
    // The knots readout under the Mach drum sits at x 27, y 530 - 204, size 34.8.
    EXPECT_EQ(knots->values, (std::vector<float32>{27, 530 - 204, 34.8f}));
    ExpectColour(*knots, learjet45_white);
    ASSERT_NE(SpeedText(recorder, " KTS"), nullptr);
    // Labels of the Mach scale.
    EXPECT_NE(SpeedText(recorder, ".76"), nullptr);
}

TEST(display_learjet45_speed, OverspeedTurnsOrangeAndShowsMaxEvenDecluttered)
{
    display_learjet45 display;
    // 180 is about 350 kt, over Vmo 170 (about 330 kt), and Mach 0.8 is over Mmo 0.78, so both
    // readouts turn orange.
    AddConstantInputs(display, {{"IndicatedAirspeed", 180}, {"Vmo", 170}, {"MachNumber", 0.8}, {"Mmo", 0.78},
                                {"Declutter", 1}});
    const display_recorder recorder = SpeedTapeOf(display);
    for (const display_op& digit : DrumAt(recorder, 15 + 59))
        ExpectColour(digit, learjet45_red_orange);
    const display_op* mach = SpeedText(recorder, ".800");
    ASSERT_NE(mach, nullptr);
    ExpectColour(*mach, learjet45_red_orange);
    const char* const letters[] = {"M", "A", "X", "S", "P", "D"};
    // MAX and SPD each step down by 26, from 582 and from 530. X and S share y 530 and differ only
    // in alignment, 1 against 0x21.
    const float32 ys[] = {582, 556, 530, 530, 504, 478};
    const int32 alignments[] = {1, 1, 1, 0x21, 0x21, 0x21};
    for (int i = 0; i < 6; ++i)
    {
        const display_op* letter = SpeedText(recorder, letters[i]);
        ASSERT_NE(letter, nullptr) << letters[i];
        EXPECT_EQ(letter->values, (std::vector<float32>{155, ys[i], 23.2f}));
        EXPECT_EQ(letter->alignment, alignments[i]);
        ExpectColour(*letter, learjet45_yellow);
    }
    // Decluttered: no selected speed readout.
    EXPECT_EQ(recorder.Named("Polygon").size(), 0u);
}

TEST(display_learjet45_speed, SelectedSpeedBugAndReadout)
{
    const struct
    {
        const char* mode;
        const char* readout;
        size_t bugs;
    } cases[] = {{"VS", "---", 0}, {"ALT", "250", 1}, {"", "250", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        display_learjet45 display;
        // The selected 249.5 kt reads 250 on the readout.
        AddConstantInputs(display, {{"IndicatedAirspeed", 128}, {"SelectedSpeed", 249.5 * kMetresPerSecondPerKnot}});
        SetTextInput(display, "AutopilotActiveVerticalMode", c.mode);
        const display_recorder recorder = SpeedTapeOf(display);
        EXPECT_EQ(recorder.Named("Polygon").size(), c.bugs);
        const display_op* readout = SpeedText(recorder, c.readout);
        ASSERT_NE(readout, nullptr);
        // In every mode the readout sits at x 55, y 714.5, size 34.8, alignment 1, in magenta.
        EXPECT_EQ(readout->values, (std::vector<float32>{55, 714.5f, 34.8f}));
        EXPECT_EQ(readout->alignment, 1);
        ExpectColour(*readout, learjet45_magenta);
    }
}
}  // namespace
