// The Learjet 45 PFD's attitude indicator on the recording painter: horizon and ladder with the
// fade window, radio altitude steps, marker letters, flight director modes and the approach
// category.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
using namespace learjet45_display_test;

// The attitude drawer alone, after the PFD's input walk.
display_recorder AttitudeOf(display_learjet45& display)
{
    display.ReadPfdInputs();
    display_recorder recorder;
    display.DrawAttitude(recorder);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

// Keeps plain and styled text ops in their recorded order, so a count of 18 means only the ladder
// labels were drawn.
std::vector<display_op> AttitudeTexts(const display_recorder& recorder)
{
    std::vector<display_op> texts;
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" || op.name == "TextStyled")
            texts.push_back(op);
    return texts;
}

// Returns the first plain or styled text op whose text matches, or nullptr; the pointer points
// into recorder.ops and is valid only while that recorder lives.
const display_op* AttitudeText(const display_recorder& recorder, const char* text)
{
    for (const display_op& op : recorder.ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.text == U(text))
            return &op;
    return nullptr;
}

// The horizon: the only white line 600 long.
const display_op* Horizon(const display_recorder& recorder)
{
    for (const display_op& op : recorder.ops)
        if (op.name == "Line" && std::fabs(op.values[2] - op.values[0]) > 599)
            return &op;
    return nullptr;
}

// Radians per degree, so a case's degrees times this gives the PitchAngle input in radians.
constexpr float32 kDegree = 0.017453292f;

// Pitch moves the horizon 6.00048 per degree, so 10 degrees puts it at 530 - 60.0048; at 30
// degrees the horizon stops at 410 (120 from 530) while the 10 degree rung still follows the full
// 180.0144 shift.
TEST(display_learjet45_attitude, HorizonStopsAtOneHundredTwentyTheLadderGoesOn)
{
    const struct
    {
        float32 degrees;
        float32 horizon_y;
        float32 ten_y;       // the 10 degree line above the horizon
        float32 fade_bottom;  // gradient line, canvas units
        float32 fade_top;
    } cases[] = {
        {0, 530, 590, 380, 680},
        {10, 530 - 60.0048f, 530 - 60.0048f + 60, 380, 680},
        {30, 410, 530 - 180.0144f + 60, 410, 710},
        {-30, 650, 530 + 180.0144f + 60, 350, 650},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        display_learjet45 display;
        // A radar altitude of 3000 m is far above the 2510 ft where the radio altitude box
        // disappears, so the box neither draws nor moves the fade window.
        AddConstantInputs(display, {{"PitchAngle", float64(c.degrees * kDegree)}, {"RadarAltitude", 3000}});
        const display_recorder recorder = AttitudeOf(display);
        const display_op* horizon = Horizon(recorder);
        ASSERT_NE(horizon, nullptr);
        EXPECT_NEAR(horizon->values[1], c.horizon_y, 0.01f);
        bool ten = false;
        // Every rung 265 to 335 wide is a candidate, so the flag is set if any of them lies at the
        // expected height.
        for (const display_op& op : recorder.ops)
            if (op.name == "LineStyled" && op.values[0] == 265 && op.values[2] == 335)
                ten = ten || std::fabs(op.values[1] - c.ten_y) < 0.02f;
        EXPECT_TRUE(ten);
        // Both gradient lines must show the same window, with the y of their two ends in values[1]
        // and values[3].
        const std::vector<display_op> lines = recorder.Named("SetGradientLine");
        ASSERT_EQ(lines.size(), 2u);
        for (const display_op& line : lines)
        {
            EXPECT_NEAR(line.values[1], c.fade_bottom, 0.02f);
            EXPECT_NEAR(line.values[3], c.fade_top, 0.02f);
        }
    }
}

// The float of metres whose feet are exactly 2510 in single precision.
float32 MetresOfExactly2510Feet()
{
    // Starts from the plain quotient and steps one float at a time toward whichever side brings
    // the product back to 2510, giving up after 64 steps; the caller asserts the product is exact.
    float32 m = 2510.0f / 3.28084f;
    for (int i = 0; i < 64 && m * 3.28084f != 2510.0f; ++i)
        m = std::nextafter(m, m * 3.28084f < 2510.0f ? 1e9f : 0.0f);
    return m;
}

// The input is in metres, so each case divides feet by 3.28084; the reading is truncated to 10 ft
// steps from 203 up (207 shows 200, 2509 shows 2500) and to 5 ft steps at 198, which shows 195.
TEST(display_learjet45_attitude, RadioAltitudeStepsAndTheFadeCeiling)
{
    const struct
    {
        float32 feet;
        const char* text;
    } cases[] = {{203, "200"}, {207, "200"}, {212, "210"}, {198, "195"}, {0, "0"}, {2509, "2500"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_learjet45 display;
        AddConstantInputs(display, {{"RadarAltitude", float64(c.feet / 3.28084f)}});
        const display_recorder recorder = AttitudeOf(display);
        const display_op* text = AttitudeText(recorder, c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->values, (std::vector<float32>{265 + 66.4f, 389 + 17.5f, 34.8f}));
        EXPECT_EQ(text->alignment, 0x12);
        ExpectColour(*text, learjet45_white);
    }

    // At exactly 2510 ft the box is gone, which 2509 ft in the cases above still shows.
    const float32 metres = MetresOfExactly2510Feet();
    ASSERT_EQ(metres * 3.28084f, 2510.0f);
    display_learjet45 display;
    AddConstantInputs(display, {{"RadarAltitude", float64(metres)}});
    const display_recorder recorder = AttitudeOf(display);
    // No box, but the ladder fades out above where it would be.
    for (const display_op& op : recorder.Named("FillRect"))
        EXPECT_NE(op.values[0], 265) << "radio altitude box";
    EXPECT_TRUE(AttitudeTexts(recorder).size() == 18u) << "ladder labels only";
    for (const display_op& line : recorder.Named("SetGradientLine"))
        EXPECT_NEAR(line.values[1], 530 + 47 - 150, 0.01f);

    // Declutter hides the box and keeps the plain window.
    SetConstantInput(display, "RadarAltitude", 30);
    SetConstantInput(display, "Declutter", 1);
    const display_recorder decluttered = AttitudeOf(display);
    EXPECT_EQ(AttitudeText(decluttered, "95"), nullptr);
    for (const display_op& line : decluttered.Named("SetGradientLine"))
        EXPECT_NEAR(line.values[1], 380, 0.01f);
}

TEST(display_learjet45_attitude, MarkerLettersInTheirColoursAndAnEmptyBox)
{
    const struct
    {
        int32 marker;
        const char* letter;
        const float32 (&colour)[4];
    } cases[] = {{1, "O", learjet45_cyan}, {2, "M", learjet45_yellow}, {3, "I", learjet45_white},
                 {4, " ", learjet45_white}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.marker);
        display_learjet45 display;
        AddConstantInputs(display, {{"MarkerBeacon", float64(c.marker)}, {"RadarAltitude", 3000}});
        const display_recorder recorder = AttitudeOf(display);
        const display_op* letter = AttitudeText(recorder, c.letter);
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->values, (std::vector<float32>{435, 408, 34.8f}));
        EXPECT_EQ(letter->alignment, 0x11);
        ExpectColour(*letter, c.colour);
        bool box = false;
        // The 28 by 28 box from 421, 394 is centred on the letter's point 435, 408.
        for (const display_op& op : recorder.Named("Rect"))
            box = box || op.values == std::vector<float32>{421, 394, 28, 28, 2};
        EXPECT_TRUE(box);
    }
    // Beacon 0 draws no letter, leaving only the 18 ladder labels.
    display_learjet45 none;
    AddConstantInputs(none, {{"MarkerBeacon", 0}, {"RadarAltitude", 3000}});
    EXPECT_EQ(AttitudeTexts(AttitudeOf(none)).size(), 18u);
}

TEST(display_learjet45_attitude, FlightDirectorBarsAndCuesOnlyWhenUsable)
{
    // Bars appear only in the split-cue mode and cues only in single-cue mode; a failure or
    // declutter hides both, while the aircraft symbol is checked in every case.
    const struct
    {
        bool single_cue, failed, declutter;
        size_t bars;       // width-6 lines
        size_t cues;       // pink triangles
    } cases[] = {
        {false, false, false, 2, 0}, {false, true, false, 0, 0}, {false, false, true, 0, 0},
        {true, false, false, 0, 2},  {true, true, false, 0, 0},  {true, false, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.single_cue << c.failed << c.declutter);
        display_learjet45 display;
        AddConstantInputs(display, {{"FlightDirectorVisible", 1},
                                    {"SingleCue", c.single_cue ? 1.0 : 0.0},
                                    {"FlightDirectorFailed", c.failed ? 1.0 : 0.0},
                                    {"Declutter", c.declutter ? 1.0 : 0.0},
                                    {"FlightDirectorPitch", 0.1},
                                    {"FlightDirectorBank", 1.0},
                                    {"RadarAltitude", 3000}});
        const display_recorder recorder = AttitudeOf(display);
        size_t bars = 0, cues = 0, symbol = 0;
        for (const display_op& op : recorder.ops)
        {
            // Flight director bars are the Lines whose last value, the width, is 6; each must be
            // magenta.
            if (op.name == "Line" && op.values.back() == 6)
            {
                ++bars;
                ExpectColour(op, learjet45_magenta);
            }
            // The single cues are recognised by their colour 1, 0.5, 1 alone.
            if (op.name == "FillTriangle" && op.colour[0] == 1 && op.colour[1] == 0.5f && op.colour[2] == 1)
                ++cues;
            // The aircraft symbol is any yellow FillRect or Polygon, colour 1, 1, 0.
            if ((op.name == "FillRect" || op.name == "Polygon") && op.colour[0] == 1 && op.colour[1] == 1 &&
                op.colour[2] == 0)
                ++symbol;
        }
        EXPECT_EQ(bars, c.bars);
        EXPECT_EQ(cues, c.cues);
        EXPECT_GT(symbol, 0u) << "aircraft symbol";
        if (c.bars == 2)
        {
            // Bank command clamped to 20 degrees: 343.8 x 0.3491 right of the centre; pitch 34.38 up.
            const std::vector<display_op> lines = recorder.Named("Line");
            bool vertical = false, horizontal = false;
            for (const display_op& op : lines)
            {
                // The attitude centre is 300, 530; the pitch command of 0.1 rad is not clamped,
                // giving 343.8 x 0.1 = 34.38.
                vertical = vertical || (op.values.back() == 6 && std::fabs(op.values[0] - (300 + 120.02058f)) < 0.01f);
                horizontal = horizontal || (op.values.back() == 6 && std::fabs(op.values[1] - (530 + 34.38f)) < 0.01f);
            }
            EXPECT_TRUE(vertical);
            EXPECT_TRUE(horizontal);
        }
    }
}

TEST(display_learjet45_attitude, ApproachCategoryAndMinimums)
{
    const struct
    {
        float64 capability;
        const char* text;
    } cases[] = {{0, nullptr},        {2, "CAT2"},          {3, "CAT3"},  {NAN, nullptr},
                 // No category from a value that is infinite or beyond the int32 range.
                 {INFINITY, nullptr}, {-INFINITY, nullptr}, {3e9, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.capability);
        display_learjet45 display;
        AddConstantInputs(display, {{"ApproachCapability", c.capability}, {"RadarAltitude", 3000}});
        const display_recorder recorder = AttitudeOf(display);
        if (!c.text)
        {
            // Without a category only the 18 ladder labels are drawn.
            EXPECT_EQ(AttitudeTexts(recorder).size(), 18u);
            continue;
        }
        const display_op* text = AttitudeText(recorder, c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->values, (std::vector<float32>{435, 692, 29}));
        EXPECT_EQ(text->alignment, 0x11);
        ExpectColour(*text, learjet45_green);
    }
    display_learjet45 display;
    // The MIN flag is drawn in yellow at 395, 475 regardless of the approach capability, which is
    // left unset here.
    AddConstantInputs(display, {{"MinimumsWarning", 1}, {"RadarAltitude", 3000}});
    const display_recorder recorder = AttitudeOf(display);
    const display_op* min = AttitudeText(recorder, "MIN");
    ASSERT_NE(min, nullptr);
    EXPECT_EQ(min->values, (std::vector<float32>{395, 475, 34.8f}));
    ExpectColour(*min, learjet45_yellow);
}

TEST(display_learjet45_attitude, LadderLabelsChevronsAndTheLowBankArc)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"LowBankActive", 1}, {"RadarAltitude", 3000}});
    const display_recorder recorder = AttitudeOf(display);
    const std::vector<display_op> texts = AttitudeTexts(recorder);
    // All 18 ladder labels use the styled text call; none comes through plain Text.
    ASSERT_EQ(texts.size(), 18u);
    for (const display_op& t : texts)
        EXPECT_EQ(t.name, "TextStyled");
    // Six chevrons are drawn as styled polygons, each with 5 as its last value.
    EXPECT_EQ(recorder.Named("PolygonStyled").size(), 6u);
    for (const display_op& chevron : recorder.Named("PolygonStyled"))
        EXPECT_EQ(chevron.values.back(), 5);
    bool arc = false;
    for (const display_op& op : recorder.Named("ArcBand"))
        if (op.values[2] == 150 && op.values[3] == 4)
        {
            arc = true;
            ExpectColour(op, learjet45_green);
        }
    EXPECT_TRUE(arc);
}
}  // namespace
