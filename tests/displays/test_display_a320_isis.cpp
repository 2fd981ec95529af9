// The A320 standby instrument on the recording painter: screen order, speed scale marks, the
// attitude ladder and horizon, the altitude scale and rolling readout, the texts, the inputs it
// reads, and no allocation after its first frame.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Named, not anonymous: the suite's sources are compiled in batches.
namespace isis_test
{
// Widens each byte of the literal to one char16_t, so the recorder's UTF-16 texts can be compared
// with the plain literals used in these tests.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// Compares the four floats bit for bit with memcmp, so a colour matches only if the drawer passed
// the exact same values on; there is no tolerance.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    return std::memcmp(op.colour, rgba, sizeof(rgba)) == 0;
}

// Counts both plain and styled text calls, so a lookup by string finds a text whichever form drew
// it.
bool IsText(const display_op& op) { return op.name == "Text" || op.name == "TextStyled"; }

// Keeps recording order and returns every match, so tests use empty() for "not drawn" and size()
// == 1 for "drawn exactly once".
std::vector<display_op> Texts(const std::vector<display_op>& ops, const char* text)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (IsText(op) && op.text == U(text))
            found.push_back(op);
    return found;
}

// Each helper below records into a fresh recorder, so its ops come from that one call only, while
// the display and its state persist across the calls of one test.
class display_a320_isis : public testing::Test
{
protected:
    // Selects screen 1, the same number the painter test at the end sets for this instrument.
    display_a320_isis() { display.RenderFunctionNumber = 1; }

    // Paints the whole screen; this is also the call that reads the inputs into state, as the
    // input test relies on.
    std::vector<display_op> Screen()
    {
        display_recorder recorder;
        display.PaintScreen(recorder);
        return recorder.ops;
    }
    std::vector<display_op> Speed()
    {
        display_recorder recorder;
        display.DrawStandbySpeedScale(recorder);
        return recorder.ops;
    }
    std::vector<display_op> Attitude()
    {
        display_recorder recorder;
        display.DrawIsisAttitude(recorder);
        return recorder.ops;
    }
    // The state holds metres, so feet are divided by 3.28084 first: 1520 ft becomes about 463.3 m.
    std::vector<display_op> Altitude(float32 feet)
    {
        display.state.Altitude = feet / 3.28084f;
        display_recorder recorder;
        display.DrawIsisAltitude(recorder);
        return recorder.ops;
    }
    // Speed scale lines left of the pointer: (length, y) of each.
    static std::vector<std::pair<float32, float32>> Ticks(const std::vector<display_op>& ops)
    {
        std::vector<std::pair<float32, float32>> ticks;
        for (const display_op& op : ops)
            if (op.name == "Line" && op.values[2] == 67)
                ticks.push_back({67 - op.values[0], op.values[1]});
        return ticks;
    }
    // Texts of one readout column (x of its right edge in the canvas): (text, y).
    static std::vector<std::pair<std::u16string, float32>> Column(const std::vector<display_op>& ops, float32 x)
    {
        std::vector<std::pair<std::u16string, float32>> rows;
        for (const display_op& op : ops)
            if (op.name == "TextStyled" && std::fabs(op.values[0] - x) < 1e-3f)
                rows.push_back({op.text, op.values[1]});
        return rows;
    }

    // Shared by the fixture's helpers; values set in one case carry over into the next unless a
    // test sets them again.
    display_a320 display;
};

TEST_F(display_a320_isis, ScreenOrderAndBalancedStack)
{
    // Set so the Mach text ".78" appears among the trailing plain texts checked at the end.
    display.state.MachNumber = 0.78f;
    const std::vector<display_op> ops = Screen();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].name, "SetCanvasSize");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{377, 377}));
    EXPECT_EQ(ops[1].name, "FillRect");
    EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, 377, 377}));
    EXPECT_TRUE(SameColour(ops[1], a320_background));
    EXPECT_EQ(ops.back().name, "FillRect");
    EXPECT_EQ(ops.back().values, (std::vector<float32>{0, 0, 377, 377}));
    EXPECT_TRUE(SameColour(ops.back(), a320_veil));

    // The three clips in drawer order, then the four plain texts of the screen last.
    std::vector<std::vector<float32>> clips;
    // Ends as the index of the last PushClipRect, the third clip, so the next check places every
    // styled text after it.
    size_t altitude_clip = 0;
    size_t last_styled = 0;
    // Any op whose name starts with Push opens a level and each Pop closes one; the ASSERT stops
    // the test at the first op that pops more than was pushed.
    int depth = 0;
    for (size_t i = 0; i < ops.size(); ++i)
    {
        if (ops[i].name == "PushClipRect")
        {
            clips.push_back(ops[i].values);
            altitude_clip = i;
        }
        if (ops[i].name == "TextStyled")
            last_styled = i;
        if (ops[i].name.rfind("Push", 0) == 0)
            ++depth;
        if (ops[i].name == "Pop")
            --depth;
        ASSERT_GE(depth, 0) << i;
    }
    EXPECT_EQ(depth, 0);
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0], (std::vector<float32>{67, 51, 238, 263}));
    EXPECT_EQ(clips[1], (std::vector<float32>{12, 51, 55, 263}));
    EXPECT_EQ(clips[2], (std::vector<float32>{305, 51, 66, 263}));
    EXPECT_GT(last_styled, altitude_clip);
    std::vector<std::u16string> after;
    // Collects plain texts from the last styled text onward, which the expectation below requires
    // to be exactly these four.
    for (size_t i = last_styled; i < ops.size(); ++i)
        if (ops[i].name == "Text")
            after.push_back(ops[i].text);
    EXPECT_EQ(after, (std::vector<std::u16string>{U("0"), U(".78"), U("0"), U("M")}));
}

TEST_F(display_a320_isis, SpeedScaleMarks)
{
    // At 0 the scale stands at 30: its long tick at the pointer, nothing below it.
    display.state.IndicatedAirspeed = 0;
    // Speeds in state are in m/s, so zero here puts the scale at its lowest end, with the pointer
    // at y 182.5.
    std::vector<display_op> ops = Speed();
    std::vector<std::pair<float32, float32>> ticks = Ticks(ops);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0].first, 14);
    EXPECT_NEAR(ticks[0].second, 182.5f, 1e-3f);
    for (const auto& tick : ticks)
        EXPECT_GE(tick.second, 182.5f - 1e-3f);
    EXPECT_TRUE(Texts(ops, "030").empty());
    EXPECT_EQ(Texts(ops, "040").size(), 1u);

    // 260 kt: a label at the pointer, ticks at 245 but none at 255 and 265.
    display.state.IndicatedAirspeed = float32(260 / 1.9438444);
    ops = Speed();
    ticks = Ticks(ops);
    auto tick_at = [&](float32 knots) -> float32 {
        // Maps a speed to its y: 182.5 plus 3.0941176 per knot from 260, so 270 kt lies at about
        // 213.44; returns 0 when no tick sits within 0.01 of it.
        const float32 y = 182.5f + (knots - 260) * 3.0941176f;
        for (const auto& tick : ticks)
            if (std::fabs(tick.second - y) < 0.01f)
                return tick.first;
        return 0;
    };
    EXPECT_EQ(tick_at(245), 7);
    EXPECT_EQ(tick_at(250), 14);
    EXPECT_EQ(tick_at(255), 0);
    EXPECT_EQ(tick_at(260), 7);
    EXPECT_EQ(tick_at(265), 0);
    EXPECT_EQ(tick_at(270), 14);
    const std::vector<display_op> label = Texts(ops, "260");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_NEAR(label[0].values[0], 60, 1e-3f);
    EXPECT_NEAR(label[0].values[1], 182.5f, 0.01f);
    EXPECT_EQ(label[0].values[2], 29);
    EXPECT_EQ(label[0].alignment, 0x12);
    EXPECT_TRUE(SameColour(label[0], a320_white));
    // Marks only within about 47.5 kt of the speed.
    for (const auto& tick : ticks)
        EXPECT_TRUE(tick.second >= 35.52941f && tick.second <= 329.47058f) << tick.second;

    // The pure yellow pointer on its dark patch.
    const display_op& pointer = ops.back().name == "Pop" ? ops[ops.size() - 2] : ops.back();
    EXPECT_EQ(pointer.name, "FillTriangle");
    EXPECT_TRUE(SameColour(pointer, a320_yellow));
    EXPECT_EQ(pointer.values[0], 67);
    EXPECT_EQ(pointer.values[1], 182.5f);

    // A speed with no value has no marks; too low or huge speeds show the end of the scale.
    display.state.IndicatedAirspeed = std::numeric_limits<float32>::quiet_NaN();
    EXPECT_TRUE(Ticks(Speed()).empty());
    // Both extremes must still draw ticks; only -50 is checked to clamp to the scale's start at
    // the pointer, the huge value is not located.
    for (float32 bad : {-50.0f, 1e30f})
    {
        display.state.IndicatedAirspeed = bad;
        ticks = Ticks(Speed());
        ASSERT_FALSE(ticks.empty()) << bad;
        if (bad < 1e29f)
        {
            EXPECT_NEAR(ticks[0].second, 182.5f, 1e-3f) << bad;
        }
    }
}

TEST_F(display_a320_isis, MachBarometricReferenceAndMetricAltitude)
{
    const struct
    {
        float32 mach;
        const char* shown;
    } machs[] = {{0.45f, nullptr}, {0.455f, ".46"}, {0.78f, ".78"}, {1.02f, ".102"}, {0.5f, ".50"}};
    for (const auto& m : machs)
    {
        display.state.MachNumber = m.mach;
        std::vector<display_op> dotted;
        for (const display_op& op : Screen())
            if (op.name == "Text" && !op.text.empty() && op.text[0] == u'.')
                dotted.push_back(op);
        if (!m.shown)
        {
            EXPECT_TRUE(dotted.empty()) << m.mach;
            continue;
        }
        ASSERT_EQ(dotted.size(), 1u) << m.mach;
        EXPECT_EQ(dotted[0].text, U(m.shown));
        EXPECT_EQ(dotted[0].values, (std::vector<float32>{78, 15, 23.2f}));
        EXPECT_EQ(dotted[0].alignment, 2);
        EXPECT_TRUE(SameColour(dotted[0], a320_green));
    }

    // With the standard setting on, "STD" takes the place of the pressure figure; 101325 Pa is
    // 1013.25 hPa, shown as "1013" once it is off.
    display.state.StandardPressureSelected = true;
    display.state.PressureSetting = 101325;
    std::vector<display_op> ops = Screen();
    std::vector<display_op> baro = Texts(ops, "STD");
    ASSERT_EQ(baro.size(), 1u);
    EXPECT_EQ(baro[0].values, (std::vector<float32>{188, 11, 26.1f}));
    EXPECT_EQ(baro[0].alignment, 1);
    EXPECT_TRUE(SameColour(baro[0], a320_bright_cyan));
    EXPECT_TRUE(Texts(ops, "1013").empty());
    display.state.StandardPressureSelected = false;
    ops = Screen();
    EXPECT_TRUE(Texts(ops, "STD").empty());
    baro = Texts(ops, "1013");
    ASSERT_EQ(baro.size(), 1u);
    EXPECT_EQ(baro[0].values, (std::vector<float32>{188, 11, 26.1f}));
    EXPECT_TRUE(SameColour(baro[0], a320_bright_cyan));

    const struct
    {
        float32 metres;
        const char* shown;
    } metric[] = {{-14, "-10"}, {-16, "-20"}, {1235, "1240"}, {-15, "-20"}, {3761.2f, "3760"}};
    for (const auto& m : metric)
    {
        display.state.Altitude = m.metres;
        ops = Screen();
        const std::vector<display_op> value = Texts(ops, m.shown);
        ASSERT_EQ(value.size(), 1u) << m.metres;
        EXPECT_EQ(value[0].values, (std::vector<float32>{273, 325, 29})) << m.metres;
        EXPECT_EQ(value[0].alignment, 2);
        EXPECT_TRUE(SameColour(value[0], a320_green));
    }
    // Uses the ops of the last metric case, 3761.2 m, for the unit text and the box.
    const std::vector<display_op> unit = Texts(ops, "M");
    ASSERT_EQ(unit.size(), 1u);
    EXPECT_EQ(unit[0].values, (std::vector<float32>{309, 325, 29}));
    EXPECT_EQ(unit[0].alignment, 2);
    EXPECT_TRUE(SameColour(unit[0], a320_bright_cyan));
    // The yellow box around the metres, 2 wide outside (170, 325, 141, 28).
    const std::vector<float32> frame{168, 323, 313, 323, 313, 355, 168, 355, 2};
    bool box = false;
    for (const display_op& op : ops)
        box = box || (op.name == "Polygon" && op.values == frame && SameColour(op, a320_yellow_2));
    EXPECT_TRUE(box);
}

TEST_F(display_a320_isis, LadderLabelsAroundThePitch)
{
    const struct
    {
        float32 degrees;
        // Labels are drawn without sign, so both lists hold absolute degrees.
        std::vector<int> above;  // labels above the horizon, |v|
        std::vector<int> below;
    } cases[] = {
        {0, {10, 20, 30}, {10, 20, 30, 40, 50}},
        {85, {30, 40, 50, 60, 70, 80, 90}, {}},
        {-85, {}, {50, 60, 70, 80, 90}},
        {-25, {10}, {10, 20, 30, 40, 50, 60, 70}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        display.state.PitchAngle = c.degrees / 57.29578f;
        // The horizon moves 262.0852 px per radian of pitch from the centre line at y 182.5.
        const float32 horizon = 182.5f - display.state.PitchAngle * 262.0852f;
        std::vector<int> above, below;
        for (const display_op& op : Attitude())
        {
            // Ladder labels are the only styled texts with alignment 2 in the attitude ops;
            // everything else is skipped.
            if (op.name != "TextStyled" || op.alignment != 2)
                continue;
            EXPECT_EQ(op.values[2], 23.2f);
            EXPECT_TRUE(SameColour(op, a320_white));
            const int value = std::stoi(std::string(op.text.begin(), op.text.end()));
            (op.values[1] + 11.6f > horizon ? above : below).push_back(value);
            // Each label's distance from the horizon is its value times 4.573913 px, so 10 lies
            // about 45.74 px away.
            EXPECT_NEAR(std::fabs(op.values[1] + 11.6f - horizon), float32(value) * 4.573913f, 0.01f);
            EXPECT_NEAR(op.values[0], 186 - 44.5f, 1e-3f);
        }
        std::sort(above.begin(), above.end());
        std::sort(below.begin(), below.end());
        EXPECT_EQ(above, c.above);
        EXPECT_EQ(below, c.below);
    }
}

TEST_F(display_a320_isis, HorizonFollowsPitchAndBank)
{
    display.state.PitchAngle = 0.1f;
    std::vector<display_op> ops = Attitude();
    auto horizon = [](const std::vector<display_op>& list) {
        for (const display_op& op : list)
            if (op.name == "Line" && op.values.size() == 5 && op.values[4] == 2 && SameColour(op, a320_white))
                return op;
        return display_op{};
    };
    display_op line = horizon(ops);
    ASSERT_EQ(line.values.size(), 5u);
    EXPECT_NEAR(line.values[0], 186 - 238, 1e-3f);
    // A pitch of 0.1 rad lifts the horizon by 0.1 × 262.0852 = 26.20852 px.
    EXPECT_NEAR(line.values[1], 182.5f - 26.20852f, 1e-3f);
    EXPECT_NEAR(line.values[3], 182.5f - 26.20852f, 1e-3f);

    // A 15 degree bank turns the horizon counter-clockwise about the centre.
    display.state.PitchAngle = 0;
    display.state.BankAngle = 15 / 57.29578f;
    line = horizon(Attitude());
    ASSERT_EQ(line.values.size(), 5u);
    // The line's slope angle must equal the bank; at 15 degrees its left end rises by 238 ×
    // sin(15°), about 61.6 px.
    EXPECT_NEAR(std::atan2(line.values[3] - line.values[1], line.values[2] - line.values[0]),
                display.state.BankAngle, 1e-4f);
    EXPECT_NEAR(line.values[1], 182.5f - 238 * std::sin(display.state.BankAngle), 1e-2f);

    // Side slip index: both wedges move by 42.975 per unit, the bank pointer stays.
    display.state.BankAngle = 0;
    display.state.BalanceIndicator = 0.5f;
    ops = Attitude();
    std::vector<display_op> wedges;
    for (const display_op& op : ops)
        if (op.name == "FillTriangleStyled")
            wedges.push_back(op);
    ASSERT_EQ(wedges.size(), 2u);
    // A balance of 0.5 shifts the wedge left by 0.5 × 42.975 = 21.4875 px, at y 182.5 + 117.35 =
    // 299.85.
    EXPECT_NEAR(wedges[0].values[0], 186 - 21.4875f, 1e-3f);
    EXPECT_NEAR(wedges[0].values[1], 182.5f + 117.35f, 1e-3f);
    EXPECT_TRUE(SameColour(wedges[0], display.FadeStyleWhite2.colour));
    EXPECT_NEAR(wedges[1].values[1], 182.5f + 117.35f - 5.464102f, 1e-3f);

    // Bank scale: the arc, the index and ten marks.
    int marks = 0, arcs = 0;
    for (const display_op& op : ops)
    {
        arcs += op.name == "ArcBand";
        if (op.name != "Line")
            continue;
        const float32 outer = std::hypot(op.values[0] - 186, op.values[1] - 182.5f);
        const float32 inner = std::hypot(op.values[2] - 186, op.values[3] - 182.5f);
        // A bank mark is a line whose ends lie 130.5 and 118.35 px from the centre (186, 182.5),
        // each within 0.01.
        marks += std::fabs(outer - 130.5f) < 0.01f && std::fabs(inner - 118.35f) < 0.01f;
    }
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(marks, 10);
}

TEST_F(display_a320_isis, AltitudeScaleAndRollingReadout)
{
    // Below 0 ft no ticks at all; at 1520 ft the 015 label 20 ft below the readout.
    for (const display_op& op : Altitude(-50))
        EXPECT_FALSE(op.name == "Line" && op.values[0] == 305) << op.values[1];
    std::vector<display_op> ops = Altitude(1520);
    const std::vector<display_op> label = Texts(ops, "015");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_NEAR(label[0].values[0], 317, 1e-3f);
    // The scale moves 0.17533334 px per foot, so 20 ft is about 3.51 px off the centre line.
    EXPECT_NEAR(label[0].values[1], 182.5f - 20 * 0.17533334f, 0.01f);
    EXPECT_EQ(label[0].alignment, 0x10);
    int long_ticks = 0, short_ticks = 0;
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[0] == 305)
        {
            EXPECT_TRUE(op.values[1] >= 22 && op.values[1] <= 314);
            (op.values[2] == 317 ? long_ticks : short_ticks) += 1;
        }
    // 700 to 2200 ft: short ticks with labels at 1000, 1500 and 2000, long ones between.
    EXPECT_EQ(long_ticks, 13);
    EXPECT_EQ(short_ticks, 3);

    // Hundreds column (x 319): no current row below 100 ft.
    for (float32 feet : {0.0f, 50.0f, 89.0f})
    {
        const auto rows = Column(Altitude(feet), 319);
        ASSERT_EQ(rows.size(), 2u) << feet;
        EXPECT_EQ(rows[0].first, U("1"));
        // Rows of the rolling columns are 25.52 px apart: 9.57 below 181.5 for the next digit,
        // 15.95 above for the current, 41.47 above for the previous.
        EXPECT_NEAR(rows[0].second, 181.5f + 9.57f, 0.01f);
        EXPECT_EQ(rows[1].first, U("9"));
    }
    auto rows = Column(Altitude(150), 319);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].first, U("1"));
    EXPECT_NEAR(rows[1].second, 181.5f - 15.95f, 0.01f);

    // Thousands column (x 302) just above 5000 ft: 6 next, 5 current, 4 previous.
    rows = Column(Altitude(5001), 302);
    ASSERT_EQ(rows.size(), 3u);
    const float32 ys[] = {181.5f + 9.57f, 181.5f - 15.95f, 181.5f - 41.47f};
    const char* digits[] = {"6", "5", "4"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rows[size_t(i)].first, U(digits[i]));
        EXPECT_NEAR(rows[size_t(i)].second, ys[i], 0.01f);
    }

    // 9995 ft: each column half a row on its way, the ten-thousands from blank to 1.
    ops = Altitude(9995);
    for (float32 x : {319.0f, 302.0f, 285.0f})
    {
        rows = Column(ops, x);
        ASSERT_GE(rows.size(), 2u) << x;
        // At 9995 ft every column has moved half a row, 12.76 px, toward its next digit.
        EXPECT_NEAR(rows[0].second, 181.5f + 9.57f - 12.76f, 0.05f) << x;
    }
    rows = Column(ops, 285);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, U("1"));
    EXPECT_EQ(Column(ops, 302)[1].first, U("9"));

    // The 20 ft drum (right edge 352): 12345 ft shows 40 a quarter step down.
    ops = Altitude(12345);
    rows = Column(ops, 352);
    ASSERT_EQ(rows.size(), 5u);
    const char* drum[] = {"40", "60", "80", "20", "00"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[size_t(i)].first, U(drum[i])) << i;
    // The drum steps 20 ft per row of 29 px: 12345 is 5 ft into a step, a quarter, so 7.25 px
    // beyond the row's rest of 14.5 above 181.5.
    EXPECT_NEAR(rows[0].second, 181.5f - 14.5f - 7.25f, 0.05f);
    for (const display_op& op : ops)
    {
        if (op.name == "TextStyled")
        {
            EXPECT_TRUE(SameColour(op, a320_green));
        }
    }
    // 10 ft on: three quarters down.
    rows = Column(Altitude(12355), 352);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].first, U("40"));
    // 12355 is 15 ft into its step, three quarters, so 3 × 7.25 = 21.75 px.
    EXPECT_NEAR(rows[0].second, 181.5f - 14.5f - 21.75f, 0.05f);
}

TEST_F(display_a320_isis, ReadsItsEightInputsByName)
{
    auto add = [&](const char* name, float64 value) { a320_display_test::AddConstantInput(display, name, value); };
    add("Altitude", 3761.2);
    add("IndicatedAirspeed", 128.6);
    add("PitchAngle", 0.05);
    add("BankAngle", -0.2);
    add("BalanceIndicator", 0.3);
    add("MachNumber", 0.6);
    add("PressureSetting", 99800);
    add("StandardPressureSelected", 0.6);
    // Heading is added but must stay 0 in state, since this screen does not read it.
    add("Heading", 1.5);  // not one of this screen's
    // Reading happens while painting; the ops are not needed here.
    Screen();
    EXPECT_FLOAT_EQ(display.state.Altitude, 3761.2f);
    EXPECT_FLOAT_EQ(display.state.IndicatedAirspeed, 128.6f);
    EXPECT_FLOAT_EQ(display.state.PitchAngle, 0.05f);
    EXPECT_FLOAT_EQ(display.state.BankAngle, -0.2f);
    EXPECT_FLOAT_EQ(display.state.BalanceIndicator, 0.3f);
    EXPECT_FLOAT_EQ(display.state.MachNumber, 0.6f);
    EXPECT_FLOAT_EQ(display.state.PressureSetting, 99800);
    // A value of 0.6 must come out as true.
    EXPECT_TRUE(display.state.StandardPressureSelected);
    EXPECT_EQ(display.state.Heading, 0);
}

// Each pass puts the same bad value into every number the screen draws from and checks that all
// emitted coordinates stay finite.
TEST_F(display_a320_isis, BadValuesDrawWithoutFault)
{
    const float32 nan = std::numeric_limits<float32>::quiet_NaN();
    for (float32 bad : {nan, std::numeric_limits<float32>::infinity(), -1e30f, 1e30f})
    {
        display.state.Altitude = bad;
        display.state.IndicatedAirspeed = bad;
        display.state.PitchAngle = bad;
        display.state.BankAngle = bad;
        display.state.BalanceIndicator = bad;
        display.state.MachNumber = bad;
        display.state.PressureSetting = bad;
        const std::vector<display_op> ops = Screen();
        int depth = 0;
        for (const display_op& op : ops)
        {
            depth += op.name.rfind("Push", 0) == 0;
            depth -= op.name == "Pop";
            for (float32 v : op.values)
                EXPECT_TRUE(std::isfinite(v)) << op.name << " " << bad;
        }
        // Only the final balance is checked here, not the depth along the way.
        EXPECT_EQ(depth, 0) << bad;
    }
}

class display_a320_isis_painter : public painter_fixture
{
};

TEST_F(display_a320_isis_painter, FramesAfterTheFirstAllocateNothing)
{
    display_a320 display;
    display.LoadResources(zvstring());
    display.RenderFunctionNumber = 1;
    // State is set directly rather than through inputs, so nothing is bound while frames are
    // counted.
    display.state.Altitude = 3761.2f;
    display.state.IndicatedAirspeed = 128.6f;
    display.state.MachNumber = 0.78f;
    display.state.PitchAngle = 0.05f;
    display.state.PressureSetting = 101325;
    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace isis_test
