// The Q400 engine display (screen 3) and the MFD engine page (screen 7 page 1) on the recording
// painter: ratings, readouts and their colours, dials, needles and annunciations.
#include "q400_display_test.h"

#include "displays/q400/display_q400.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace q400_engine_test
{
using namespace q400_display_test;

// Renders whole screens of display_q400 through Record, with constant named inputs: screen 3 is
// the engine display, screen 7 with system page 1 the MFD engine page. Texts are found by string
// and position within kTolerance, and needles by geometry: any 11-value Polyline is read as a
// needle, and the midpoint of its two base ends gives the dial's centre, which tells the dials
// apart. Angles are wrapped into 0..2π and compared as a signed difference. The tests cover the
// empty-input screen, rating names, readout colours at their limits, rounding, readouts left out
// for numbers without a value, dial bands, annunciations, fuel units that follow the fuel page,
// and later frames allocating nothing.
constexpr float32 kTolerance = 1e-3f;

// A colour of a table row, named by its palette constant.
void ExpectColourOf(const display_op& op, const float32* rgba)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

constexpr float64 kTwoPi = 2 * zvmath::kPi;
// Needles and rating markers at rest point this way.
constexpr float64 kZeroAngle = 3.5779252;  // 205 degrees

// The text of that string at that point, or null.
const display_op* TextAt(const std::vector<display_op>& ops, const char* text, float32 x, float32 y)
{
    // Returns the first text of that string within kTolerance of the point; a second copy
    // elsewhere does not matter.
    for (const display_op* op : FindTexts(ops, text))
        if (std::fabs(op->values[0] - x) <= kTolerance && std::fabs(op->values[1] - y) <= kTolerance)
            return op;
    return nullptr;
}

// The text drawn at that point, whatever it says, or null.
const display_op* AnyTextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    // Returns the first text op at the point, in drawing order, whatever it says.
    for (const display_op& op : ops)
        if (op.name == "Text" && std::fabs(op.values[0] - x) <= kTolerance && std::fabs(op.values[1] - y) <= kTolerance)
            return &op;
    return nullptr;
}

// Each UTF-16 unit is cast to char; used on readouts of ASCII digits and in failure messages.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(char(c));
    return narrow;
}

// Angle in 0..2 pi.
float64 Wrapped(float64 angle)
{
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by 2π: -0.5
    // becomes 5.783.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

// A needle: its dial centre (mid of the two base points), its length and angle, its colour.
struct needle
{
    // x and y are the dial centre, angle lies in 0..2π, and op points into the recording, valid
    // only while that vector lives.
    float32 x, y, length;
    float64 angle;
    const display_op* op;
};

std::vector<needle> Needles(const std::vector<display_op>& ops)
{
    std::vector<needle> found;
    for (const display_op& op : ops)
    {
        // Only Polylines of exactly 11 values count; other polylines are skipped.
        if (op.name != "Polyline" || op.values.size() != 11)
            continue;
        // Value pairs 0–1 and 8–9 are read as the two base ends, 4–5 as the tip.
        const float32 cx = (op.values[0] + op.values[8]) / 2;
        const float32 cy = (op.values[1] + op.values[9]) / 2;
        const float32 dx = op.values[4] - cx;
        const float32 dy = op.values[5] - cy;
        found.push_back({cx, cy, std::hypot(dx, dy), Wrapped(std::atan2(dy, dx)), &op});
    }
    return found;
}

// The needles turning about that centre, in drawing order.
std::vector<needle> NeedlesAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    std::vector<needle> at;
    for (const needle& n : Needles(ops))
        if (std::fabs(n.x - x) < 0.01f && std::fabs(n.y - y) < 0.01f)
            at.push_back(n);
    return at;
}

void ExpectAngle(float64 actual, float64 expected, const char* what)
{
    // Shifting by π, wrapping and shifting back gives a signed difference in -π..π, so an angle
    // just above 0 and one just below 2π come out close, not nearly 2π apart.
    const float64 difference = std::fabs(Wrapped(actual - expected + zvmath::kPi) - zvmath::kPi);
    EXPECT_LT(difference, 1e-3) << what << ": " << actual << " against " << expected;
}

std::vector<display_op> EngineDisplay(display_q400& display) { return Record(display, 3); }

std::vector<display_op> EnginePage(display_q400& display)
{
    // Page 1 is set as a constant before screen 7 is recorded, and stays set for later frames.
    display.InputMFDSystemPage.SetConstant(1);
    return Record(display, 7);
}

TEST(display_q400_engine, EmptyInputsShowDashesZerosAndNeedlesAtTheirRest)
{
    display_q400 display;
    const std::vector<display_op> ops = EngineDisplay(display);
    // The canvas is 656 by 820.
    ExpectCanvas(ops, 656, 820);
    for (float32 x : {83.0f, 590.0f})
    {
        SCOPED_TRACE(x);
        // The rating name and torque dashes appear at both engines' columns, 83 and 590.
        const display_op* name = TextAt(ops, "----", x, 746);
        const display_op* value = TextAt(ops, "--- %", x, 711);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(name->values[2], 37.7f);
        EXPECT_EQ(name->alignment, 1);
        ExpectColour(*name, q400_white);
        ExpectColour(*value, q400_white);
    }
    EXPECT_EQ(FindText(ops, "BLEED"), nullptr);

    // Rating markers: the triangle's tip (85, 0) at 205 degrees about each torque dial.
    int markers = 0;
    for (const display_op& op : ops)
        if (op.name == "FillTriangle")
        {
            ++markers;
            // The marker's dial is chosen by which half of the 656-wide canvas, split at 328, its
            // tip lies in.
            const float32 cx = op.values[0] < 328 ? 219 : 459;
            ExpectAngle(std::atan2(op.values[1] - 662, op.values[0] - cx), kZeroAngle, "rating marker");
            // The tip's 85 from centre matches the radius of the torque bands.
            EXPECT_NEAR(std::hypot(op.values[1] - 662, op.values[0] - cx), 85, 1e-3);
            ExpectColour(op, q400_cyan);
        }
    EXPECT_EQ(markers, 2);

    const struct
    {
        // Going by the later tests, row 552 holds NH, 662 torque, 451 propeller speed and 296 ITT;
        // 88, 219 and 229 are engine 1, 585, 459 and 449 engine 2.
        float32 x, y, length;
    } dials[] = {{88, 552, 37.25f},  {585, 552, 37.25f},  {219, 662, 72.25f}, {459, 662, 72.25f},
                 {229, 451, 62.25f}, {449, 451, 62.25f}, {229, 296, 62.25f}, {449, 296, 62.25f}};
    for (const auto& d : dials)
    {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y);
        const std::vector<needle> at = NeedlesAt(ops, d.x, d.y);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_NEAR(at[0].length, d.length, 1e-3);
        ExpectAngle(at[0].angle, kZeroAngle, "needle");
        ExpectColour(*at[0].op, q400_white);
    }
    for (float32 x : {120.0f, 553.0f})
    {
        const std::vector<needle> oil = NeedlesAt(ops, x, 119);
        // Two needles share each oil centre: temperature drawn first, then pressure, each resting
        // at its own angle.
        ASSERT_EQ(oil.size(), 2u);
        ExpectAngle(oil[0].angle, 74.7 * zvmath::kPi / 180, "oil temperature");
        ExpectAngle(oil[1].angle, -50 * zvmath::kPi / 180, "oil pressure");
    }
    // 8 single dials plus 2 × 2 oil needles.
    EXPECT_EQ(Needles(ops).size(), 12u);

    for (float32 x : {103.0f, 600.0f})
    {
        // NH is split into a right-aligned whole part "0." at 504 and smaller tenths at 506.
        const display_op* whole = TextAt(ops, "0.", x, 504);
        const display_op* tenths = TextAt(ops, "0", x, 506);
        ASSERT_NE(whole, nullptr);
        ASSERT_NE(tenths, nullptr);
        EXPECT_EQ(whole->alignment, 2);
        EXPECT_EQ(tenths->values[2], 26.1f);
    }
    // OutsideAirTemperature at 0 K reads -273 °C, sign and magnitude drawn as separate texts at
    // 335 and 349.
    const display_op* sign = TextAt(ops, "-", 335, 80);
    const display_op* sat = TextAt(ops, "273", 349, 80);
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sat, nullptr);
    EXPECT_EQ(sign->alignment, 1);
    EXPECT_EQ(sat->alignment, 0);
    // The unit follows the magnitude's measured width.
    const display_op* unit = TextAt(ops, " \xB0" "C", 349 + 3 * 0.5f * 31.9f, 80);
    // 349 + 3 × 15.95 = 396.85, the end of the three digits "273".
    ASSERT_NE(unit, nullptr);
    ExpectColour(*unit, q400_blue);
    EXPECT_EQ(FindText(ops, "A/F ARM"), nullptr);
    EXPECT_EQ(FindText(ops, "A/F SELECT"), nullptr);
}

TEST(display_q400_engine, StaticAirTemperatureSign)
{
    const struct
    {
        float64 kelvin;
        const char* sign;
        const char* magnitude;
    } cases[] = {{272.5, "+", "0"}, {0, "-", "273"}, {288.65, "+", "15"}, {263.15, "-", "10"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kelvin);
        display_q400 display;
        AddConstantInput(display, "OutsideAirTemperature", c.kelvin);
        const std::vector<display_op> ops = EngineDisplay(display);
        EXPECT_NE(TextAt(ops, c.sign, 335, 80), nullptr);
        EXPECT_NE(TextAt(ops, c.magnitude, 349, 80), nullptr);
    }
}

// Code 1 reads MCP once bleed is 2, and code 7 reads MTOP. NTOP and RDC TOP show "BLEED" white for
// bleed 1 and yellow for 2; MCL and MCR never show it.
TEST(display_q400_engine, PowerRatingsAndBleed)
{
    const struct
    {
        int32 code;
        int32 bleed;
        const char* name;
        const float32* bleed_colour;  // null: no "BLEED"
    } cases[] = {
        {1, 0, "MTOP", nullptr},     {1, 1, "MTOP", q400_white},     {1, 2, "MCP", nullptr},
        {2, 0, "NTOP", nullptr},     {2, 1, "NTOP", q400_white},     {2, 2, "NTOP", q400_yellow},
        {3, 1, "MCL", nullptr},      {4, 2, "MCR", nullptr},         {5, 1, "RDC TOP", q400_white},
        {5, 2, "RDC TOP", q400_yellow}, {7, 1, "MTOP", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " bleed " << c.bleed);
        for (int side = 0; side < 2; ++side)
        {
            const float32 x = side == 0 ? 83 : 590;
            display_q400 display;
            const char* prefix = side == 0 ? "LeftEngine" : "RightEngine";
            AddConstantInput(display, (std::string(prefix) + "PowerRating").c_str(), c.code);
            AddConstantInput(display, (std::string(prefix) + "Bleed").c_str(), c.bleed);
            // A rating torque of 0.9 reads "90 %" in cyan.
            AddConstantInput(display, (std::string(prefix) + "RatingTorque").c_str(), 0.9);
            const std::vector<display_op> ops = EngineDisplay(display);
            const display_op* name = TextAt(ops, c.name, x, 746);
            ASSERT_NE(name, nullptr);
            ExpectColour(*name, q400_green_a);
            const display_op* value = TextAt(ops, "90 %", x, 711);
            ASSERT_NE(value, nullptr);
            ExpectColour(*value, q400_cyan_a);
            const display_op* bleed = TextAt(ops, "BLEED", x, 679.1f);
            if (!c.bleed_colour)
            {
                // No "BLEED" anywhere, on either side.
                EXPECT_EQ(FindText(ops, "BLEED"), nullptr);
                continue;
            }
            ASSERT_NE(bleed, nullptr);
            EXPECT_EQ(bleed->values[2], 31.9f);
            ExpectColourOf(*bleed, c.bleed_colour);
        }
    }
}

// Propeller speed is given in rad/s, 9.549297 rpm each: 1020 is white, 1030 to 1070 yellow, 1080
// red. ITT in kelvin: 880 °C white, 881 yellow, and 2000 K (1726.85 °C) reads "1726" yellow. NH
// 108 white, 109 yellow; torque 100 white, 101 to 106 yellow, 107 red, and -0.2 reads "0" white.
// The needle takes its readout's colour.
TEST(display_q400_engine, ReadoutColourLimitsAndNeedleColours)
{
    const struct
    {
        const char* input;
        float64 value;
        const char* text;
        float32 x, y;  // engine 2's readout
        float32 dial_x, dial_y;
        const float32* colour;
    } cases[] = {
        {"RightEnginePropellerSpeed", 1020 / 9.549297, "1020", 449, 396, 449, 451, q400_white},
        {"RightEnginePropellerSpeed", 1030 / 9.549297, "1030", 449, 396, 449, 451, q400_yellow},
        {"RightEnginePropellerSpeed", 1070 / 9.549297, "1070", 449, 396, 449, 451, q400_yellow},
        {"RightEnginePropellerSpeed", 1080 / 9.549297, "1080", 449, 396, 449, 451, q400_red},
        {"RightEngineITT", 880.5 + 273.15, "880", 449, 235, 449, 296, q400_white},
        {"RightEngineITT", 881.5 + 273.15, "881", 449, 235, 449, 296, q400_yellow},
        {"RightEngineITT", 2000, "1726", 449, 235, 449, 296, q400_yellow},
        {"RightEngineNH", 1.089, "108.", 600, 504, 585, 552, q400_white},
        {"RightEngineNH", 1.09, "109.", 600, 504, 585, 552, q400_yellow},
        {"RightEngineTorque", 1.00, "100", 459, 609, 459, 662, q400_white},
        {"RightEngineTorque", 1.01, "101", 459, 609, 459, 662, q400_yellow},
        {"RightEngineTorque", 1.06, "106", 459, 609, 459, 662, q400_yellow},
        {"RightEngineTorque", 1.07, "107", 459, 609, 459, 662, q400_red},
        {"RightEngineTorque", -0.2, "0", 459, 609, 459, 662, q400_white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.input << " " << c.value);
        display_q400 display;
        AddConstantInput(display, c.input, c.value);
        const std::vector<display_op> ops = EngineDisplay(display);
        // Found by position alone, since the text itself is what is checked.
        const display_op* readout = AnyTextAt(ops, c.x, c.y);
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(Narrow(readout->text), c.text);
        ExpectColourOf(*readout, c.colour);
        const std::vector<needle> at = NeedlesAt(ops, c.dial_x, c.dial_y);
        ASSERT_EQ(at.size(), 1u);
        ExpectColourOf(*at[0].op, c.colour);
        // Engine 1's needle on the same dial stays white.
        const float32 left_x = c.dial_x == 585 ? 88 : (c.dial_x == 459 ? 219 : 229);
        const std::vector<needle> left = NeedlesAt(ops, left_x, c.dial_y);
        ASSERT_EQ(left.size(), 1u);
        ExpectColour(*left[0].op, q400_white);
    }
}

TEST(display_q400_engine, NegativeTorqueNeedleTurnsPastTheScale)
{
    display_q400 display;
    AddConstantInput(display, "LeftEngineTorque", -0.2);
    const std::vector<display_op> ops = EngineDisplay(display);
    const std::vector<needle> at = NeedlesAt(ops, 219, 662);
    ASSERT_EQ(at.size(), 1u);
    // The expected angle, kZeroAngle + 0.2 × 3.22038 ≈ 4.222, lies past the rest angle, while the
    // readout stops at "0".
    ExpectAngle(at[0].angle, kZeroAngle + 0.2 * 3.22038, "torque");
    EXPECT_GT(at[0].angle, kZeroAngle);
    const display_op* readout = TextAt(ops, "0", 219, 609);
    ASSERT_NE(readout, nullptr);
    ExpectColour(*readout, q400_white);
}

TEST(display_q400_engine, ReadoutsRoundAndTruncateAsEachSays)
{
    display_q400 display;
    // NH 0.953 reads "95." and "3"; torque 0.985 reads "99" (98.5 rounded up); fuel flow 0.2 ×
    // 3600 reads "720"; oil temperature 353.9 K (80.75 °C) reads "80"; tank temperature 290.9 K
    // (17.75 °C) reads "17"; tank quantity 1000.7 reads "1000". Torque rounds while these
    // temperatures and the quantity are cut down.
    AddConstantInputs(display, {{"LeftEngineNH", 0.953},
                                {"LeftEngineNL", 0.826},
                                {"LeftEngineFuelFlow", 0.2},
                                {"LeftEngineOilPressure", 400000},
                                {"LeftEngineOilTemperature", 353.9},
                                {"LeftEngineTorque", 0.985},
                                {"FuelTank1Quantity", 1000.7},
                                {"FuelTank1Temperature", 290.9},
                                {"FuelTank2Quantity", 2000.2}});
    const std::vector<display_op> ops = EngineDisplay(display);
    const struct
    {
        const char* text;
        float32 x, y;
        int32 alignment;
        float32 size;
    } readouts[] = {
        {"95.", 103, 504, 2, 37.7f},  {"3", 103, 506, 0, 26.1f},   {"83", 35, 219, 0, 37.7f},
        {"720", 35, 345, 0, 37.7f},   {"58", 209, 150, 2, 31.9f},  {"80", 71, 150, 2, 31.9f},
        {"99", 219, 609, 1, 31.9f},   {"1000", 303, 141, 2, 31.9f}, {"17", 303, 115, 2, 31.9f},
        {"2000", 367, 141, 0, 31.9f}, {"0", 635, 219, 2, 37.7f},   {"0", 644, 345, 2, 37.7f},
    };
    for (const auto& r : readouts)
    {
        SCOPED_TRACE(r.text);
        const display_op* op = TextAt(ops, r.text, r.x, r.y);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->alignment, r.alignment);
        EXPECT_EQ(op->values[2], r.size);
        ExpectColour(*op, q400_white);
    }
}

// A readout whose input is not finite, or whose number lies beyond the int32 range, is left out
// (never a saturated number, nor one held at a limit: a huge negative torque has no 0, a huge
// fuel flow or propeller speed no five-digit end); its label and unit stay.
TEST(display_q400_engine, ReadoutsWithoutANumberAreLeftOut)
{
    const struct
    {
        const char* input;
        float32 x, y;
    } rows[] = {
        {"LeftEngineNH", 103, 504},          {"LeftEngineOilPressure", 209, 150},
        {"LeftEngineOilTemperature", 71, 150}, {"LeftEngineTorque", 219, 609},
        {"FuelTank1Quantity", 303, 141},     {"FuelTank1Temperature", 303, 115},
        {"LeftEngineITT", 229, 235},         {"OutsideAirTemperature", 349, 80},
        {"LeftEngineFuelFlow", 35, 345},     {"LeftEnginePropellerSpeed", 229, 396},
    };
    for (const auto& row : rows)
        for (const float64 value : {float64(NAN), float64(INFINITY), -float64(INFINITY), 1e20, -1e20, 1e30, -1e30})
        {
            SCOPED_TRACE(std::string(row.input) + " " + std::to_string(value));
            display_q400 display;
            // The rating torque gets the same value, with rating 1 so the rating column is still
            // drawn.
            AddConstantInputs(display, {{row.input, value}, {"LeftEnginePowerRating", 1}, {"LeftEngineRatingTorque", value}});
            const std::vector<display_op> ops = EngineDisplay(display);
            EXPECT_EQ(AnyTextAt(ops, row.x, row.y), nullptr);
            EXPECT_EQ(AnyTextAt(ops, 83, 711), nullptr) << "the rating's torque";
            for (const display_op& op : ops)
                EXPECT_EQ(Narrow(op.text).find("214748364"), std::string::npos) << Narrow(op.text);
            // The ITT label stays.
            EXPECT_NE(TextAt(ops, "ITT", 335, 345), nullptr);
        }
}

TEST(display_q400_engine, DialBandsInTheirOrderAndColours)
{
    display_q400 display;
    const std::vector<display_op> ops = EngineDisplay(display);
    // The bands centred on engine 1's torque dial, in drawing order.
    std::vector<const display_op*> torque;
    for (const display_op& op : ops)
        if (op.name == "ArcBand" && op.values[0] == 219 && op.values[1] == 662)
            torque.push_back(&op);
    ASSERT_EQ(torque.size(), 3u);
    const float32 degree = float32(zvmath::kPi / 180);
    ExpectColour(*torque[0], q400_white);
    ExpectColour(*torque[1], q400_green);
    ExpectColour(*torque[2], q400_yellow);
    EXPECT_NEAR(torque[0]->values[4], -25 * degree, 1e-5);
    EXPECT_NEAR(torque[1]->values[4], 15 * degree, 1e-5);
    EXPECT_NEAR(torque[2]->values[5], 15 * degree, 1e-5);
    // The band radius 85 matches the rating marker's tip; its width is 4.
    EXPECT_EQ(torque[0]->values[2], 85);
    EXPECT_EQ(torque[0]->values[3], 4);
    // Each engine: torque, NH, propeller, ITT and the two oil halves.
    EXPECT_EQ(Named(ops, "ArcBand").size(), 36u);
    // The limit marks: one per dial, two on the oil temperature half.
    int red = 0;
    // Every Line on screen 3 must be a red limit mark of width 4.
    for (const display_op& op : Named(ops, "Line"))
    {
        ExpectColour(op, q400_red);
        EXPECT_EQ(op.values[4], 4);
        ++red;
    }
    // 2 engines × (5 dials + 2 marks on the oil temperature half) = 14.
    EXPECT_EQ(red, 14);
    // The ITT's mark at 15 degrees, radius 70 to 82.
    bool itt_mark = false;
    for (const display_op& op : Named(ops, "Line"))
        itt_mark = itt_mark || (std::fabs(op.values[0] - (229 + 70 * std::cos(15 * degree))) < 1e-3 &&
                                std::fabs(op.values[3] - (296 + 82 * std::sin(15 * degree))) < 1e-3);
    EXPECT_TRUE(itt_mark);
}

// "A/F ARM" is shown in place of "A/F SELECT" when both are set. EngineAlertInverse boxes "A/F
// ARM" and "UPTRIM" but leaves "A/F SELECT" and "REDUCED NP LANDING" unboxed.
TEST(display_q400_engine, Annunciations)
{
    const struct
    {
        std::vector<named_value> inputs;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
        bool boxed;
    } cases[] = {
        {{{"AutoFeatherArmed", 1}, {"AutoFeatherSelect", 1}}, {"A/F ARM"}, {"A/F SELECT", "UPTRIM"}, false},
        {{{"AutoFeatherSelect", 1}, {"EngineAlertInverse", 1}}, {"A/F SELECT"}, {"A/F ARM"}, false},
        {{{"AutoFeatherArmed", 1}, {"EngineAlertInverse", 1}}, {"A/F ARM"}, {"A/F SELECT"}, true},
        {{{"Uptrim", 1}}, {"UPTRIM"}, {"A/F ARM", "REDUCED NP LANDING"}, false},
        {{{"Uptrim", 1}, {"EngineAlertInverse", 1}}, {"UPTRIM"}, {"A/F ARM"}, true},
        {{{"ReducedNPLanding", 1}, {"EngineAlertInverse", 1}}, {"REDUCED NP LANDING"}, {"UPTRIM"}, false},
        {{{"EngineAlertInverse", 1}}, {}, {"A/F ARM", "A/F SELECT", "UPTRIM", "REDUCED NP LANDING"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown.empty() ? "none" : c.shown[0]);
        display_q400 display;
        for (const named_value& input : c.inputs)
            AddConstantInput(display, input.name, input.value);
        const std::vector<display_op> ops = EngineDisplay(display);
        for (const char* hidden : c.hidden)
            EXPECT_EQ(FindText(ops, hidden), nullptr) << hidden;
        for (const char* shown : c.shown)
        {
            const display_op* text = FindText(ops, shown);
            ASSERT_NE(text, nullptr) << shown;
            const std::string s(shown);
            const float32 y = s == "UPTRIM" ? 774.48f : (s == "REDUCED NP LANDING" ? 800.0f : 570.0f);
            EXPECT_EQ(text->values, (std::vector<float32>{328, y, 31.9f}));
            EXPECT_EQ(text->alignment, 17);
            // Steps back one op to what was drawn just before the text, the box when there is one.
            const display_op& before = *(text - 1);
            if (c.boxed)
            {
                ExpectColour(*text, q400_background);
                ASSERT_EQ(before.name, "FillRect");
                ExpectColour(before, q400_white);
                // For "UPTRIM", 6 × 15.95 = 95.7, so the box starts at 323 - 47.85 = 275.15 and is
                // 105.7 wide, centred on the text's 328.
                const float32 w = 0.5f * 31.9f * float32(s.size());
                EXPECT_NEAR(before.values[0], 323 - w / 2, 1e-3);
                EXPECT_NEAR(before.values[1], y - 31.9f / 2, 1e-3);
                EXPECT_NEAR(before.values[2], w + 10, 1e-3);
                EXPECT_NEAR(before.values[3], 31.9f, 1e-3);
            }
            else
            {
                ExpectColour(*text, q400_white);
                EXPECT_NE(before.name, "FillRect");
            }
        }
    }
}

TEST(display_q400_engine, OilNeedlesStayWhiteAfterAYellowITTNeedle)
{
    display_q400 display;
    // 1173.65 K is 900.5 °C, past the 881 yellow limit; the oil needles drawn after it must come
    // back to white.
    AddConstantInput(display, "RightEngineITT", 900 + 273.65);
    const std::vector<display_op> ops = EngineDisplay(display);
    ExpectColour(*NeedlesAt(ops, 449, 296).at(0).op, q400_yellow);
    for (float32 x : {120.0f, 553.0f})
    {
        const std::vector<needle> oil = NeedlesAt(ops, x, 119);
        ASSERT_EQ(oil.size(), 2u);
        ExpectColour(*oil[0].op, q400_white);
        ExpectColour(*oil[1].op, q400_white);
    }
    for (const display_op& dot : Named(ops, "Circle"))
    {
        // Exactly two circles, with values 0 and 4, both white.
        EXPECT_EQ(dot.values[2], 0);
        EXPECT_EQ(dot.values[3], 4);
        ExpectColour(dot, q400_white);
    }
    EXPECT_EQ(Named(ops, "Circle").size(), 2u);
}

TEST(display_q400_engine_page, FuelUnitsFollowTheFuelPagesLastWalk)
{
    display_q400 display;
    // ImperialUnits is set, yet page 1 stays in kilograms until a page-2 frame has been drawn. 0.1
    // × 3600 = 360 kg, and 360 × 2.20462 ≈ 794 lb; 1000 kg ≈ 2205 lb.
    AddConstantInputs(display, {{"ImperialUnits", 1}, {"LeftEngineFuelFlow", 0.1}, {"FuelTank1Quantity", 1000}});
    std::vector<display_op> ops = EnginePage(display);
    ExpectCanvas(ops, 656, 820);
    // Before any fuel page frame: kilograms for both.
    EXPECT_NE(TextAt(ops, "KG", 61, 556.9f), nullptr);
    EXPECT_NE(TextAt(ops, "KG", 595, 556.9f), nullptr);
    EXPECT_NE(TextAt(ops, "KG", 328, 376), nullptr);
    EXPECT_NE(TextAt(ops, "360", 61, 533.7f), nullptr);
    EXPECT_NE(TextAt(ops, "1000", 295, 376), nullptr);
    EXPECT_EQ(FindText(ops, "PPH"), nullptr);
    EXPECT_EQ(FindText(ops, "LBS"), nullptr);

    display.InputMFDSystemPage.SetConstant(2);
    // Records page 2 and drops its ops; only the state that frame leaves matters.
    Record(display, 7);
    // Two frames, so the units must hold beyond the first frame after the fuel page.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        ops = EnginePage(display);
        const display_op* flow = TextAt(ops, "PPH", 61, 556.9f);
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->values[2], 23.2f);
        EXPECT_EQ(flow->alignment, 32);
        ExpectColour(*flow, q400_blue);
        EXPECT_NE(TextAt(ops, "PPH", 595, 556.9f), nullptr);
        EXPECT_NE(TextAt(ops, "LBS", 328, 376), nullptr);
        EXPECT_NE(TextAt(ops, "794", 61, 533.7f), nullptr);
        EXPECT_NE(TextAt(ops, "2205", 295, 376), nullptr);
        EXPECT_EQ(FindText(ops, "KG"), nullptr);
    }
}

TEST(display_q400_engine_page, DigitsWithoutColourThresholds)
{
    const struct
    {
        std::vector<named_value> inputs;
        std::vector<std::pair<const char*, std::pair<float32, float32>>> texts;
        const float32* rating_colour;
    } cases[] = {
        // A torque of 107 % stays white.
        {{{"LeftEngineTorque", 1.07}, {"LeftEnginePowerRating", 1}, {"LeftEngineRatingTorque", 0.9}},
         {{"107", {253, 707}}, {"MTOP", {53, 760}}, {"90%", {73, 765}}},
         q400_green_a},
        {{{"RightEnginePowerRating", 0}}, {{"----", {603, 760}}, {"---%", {600, 765}}}, q400_white},
        // Every input 0.
        {{},
         {{"0.0", {61, 633.7f}},
          {"0", {61, 433.7f}},
          {"-273", {403, 501}},
          {"-273", {47, 292}},
          {"-273", {519, 292}},
          {"-273", {295, 340}},
          {"-273", {361, 340}},
          {"-273", {373, 290}},
          {"0", {137, 292}}},
         q400_white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.texts.front().first);
        display_q400 display;
        for (const named_value& input : c.inputs)
            AddConstantInput(display, input.name, input.value);
        // The right ITT is set to 0 in every row.
        AddConstantInput(display, "RightEngineITT", 0);
        const std::vector<display_op> ops = EnginePage(display);
        for (const auto& [text, at] : c.texts)
        {
            const display_op* op = TextAt(ops, text, at.first, at.second);
            ASSERT_NE(op, nullptr) << text << " at " << at.first << " " << at.second;
            const std::string s(text);
            if (s == "MTOP" || s == "----")
                ExpectColourOf(*op, c.rating_colour);
            else if (s == "90%")
                ExpectColour(*op, q400_cyan_a);
            else
                ExpectColour(*op, q400_white);
        }
        // No dials and no needles (the lower section below has arcs of its own).
        for (const display_op& arc : Named(ops, "ArcBand"))
            for (float32 y : {662.0f, 552.0f, 451.0f, 296.0f, 119.0f})
                EXPECT_NE(arc.values[1], y);
        // The engine page draws no needles.
        EXPECT_TRUE(Needles(ops).empty());
    }
}

TEST(display_q400_engine_page, TitleValuePairsAndBleed)
{
    display_q400 display;
    AddConstantInputs(display, {{"LeftEnginePowerRating", 2},
                                {"LeftEngineBleed", 2},
                                {"RightEnginePowerRating", 1},
                                {"RightEngineBleed", 1},
                                {"LeftEnginePropellerSpeed", 100}});
    const std::vector<display_op> ops = EnginePage(display);
    const display_op* title = FindText(ops, " ENGINE ");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->values, (std::vector<float32>{328, 760, 37.7f}));
    // The title is followed directly by a Rect.
    EXPECT_EQ((title + 1)->name, "Rect");
    const display_op* left_bleed = TextAt(ops, "BLEED", 53, 743);
    const display_op* right_bleed = TextAt(ops, "BLEED", 603, 743);
    ASSERT_NE(left_bleed, nullptr);
    ASSERT_NE(right_bleed, nullptr);
    // NTOP with bleed 2 is yellow and MTOP with bleed 1 white, as on screen 3.
    ExpectColour(*left_bleed, q400_yellow);
    ExpectColour(*right_bleed, q400_white);
    EXPECT_EQ(left_bleed->alignment, 32);
    EXPECT_EQ(right_bleed->alignment, 34);

    // 100 rad/s × 9.549 = 954.9 reads "955"; the two engines' values sit either side of the "RPM"
    // unit at 328, with alignments 18 and 16.
    const display_op* prop = TextAt(ops, "955", 253, 601);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->alignment, 18);
    const display_op* right_prop = TextAt(ops, "0", 403, 601);
    ASSERT_NE(right_prop, nullptr);
    EXPECT_EQ(right_prop->alignment, 16);
    const display_op* unit = TextAt(ops, "RPM", 328, 601);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->alignment, 33);
    EXPECT_EQ(unit->values[2], 23.2f);
    ExpectColour(*unit, q400_blue);
    // The chevrons either side of each pair.
    int chevrons = 0;
    for (const display_op& op : Named(ops, "Line"))
        chevrons += (op.values[1] == 707 + 17 && op.values[0] == 328 - 41) ? 1 : 0;
    EXPECT_EQ(chevrons, 1);
}

// painter_fixture supplies the painter used below.
class display_q400_engine_frames : public painter_fixture
{
};

TEST_F(display_q400_engine_frames, LaterFramesAllocateNothing)
{
    display_q400 display;
    // Resources are loaded before any frame.
    display.LoadResources(zvstring());
    // The inputs switch on bleed, two rating names, every annunciation with its box and imperial
    // units, so more drawing branches run in the frames checked.
    AddConstantInputs(display, {{"LeftEngineTorque", 0.98},
                                {"RightEngineTorque", 1.02},
                                {"LeftEnginePowerRating", 1},
                                {"LeftEngineBleed", 1},
                                {"RightEnginePowerRating", 5},
                                {"RightEngineBleed", 2},
                                {"LeftEngineRatingTorque", 1},
                                {"OutsideAirTemperature", 300},
                                {"AutoFeatherArmed", 1},
                                {"EngineAlertInverse", 1},
                                {"Uptrim", 1},
                                {"ReducedNPLanding", 1},
                                {"ImperialUnits", 1}});
    // Screen 3 first, then screen 7 on page 1, each checked on its own.
    display.RenderFunctionNumber = 3;
    ExpectLaterFramesAllocateNothing(display, *painter);
    display.RenderFunctionNumber = 7;
    display.InputMFDSystemPage.SetConstant(1);
    ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace q400_engine_test
