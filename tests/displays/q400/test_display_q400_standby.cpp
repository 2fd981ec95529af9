// The Q400 standby instrument (screen 2) on the recording painter: its walk, canvas, airspeed
// tape, attitude with the slip indicator and speed pointer box, the rolling altimeter and the
// pressure setting.
#include "q400_display_test.h"
#include "displays/q400/display_q400.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace q400_standby_test
{
using namespace q400_display_test;

constexpr float64 kMetresPerFoot = 0.3048;
// Radians per degree.
constexpr float64 kDegree = 0.017453292519943295;

// The standby screen of a display with its styles loaded, over the given inputs.
std::vector<display_op> Standby(std::initializer_list<named_value> inputs)
{
    // A fresh display per call, styles loaded before the inputs are added, then screen 2 recorded;
    // no state carries over between cases.
    display_q400 display;
    display.LoadResources(zvstring());
    AddConstantInputs(display, inputs);
    return Record(display, 2);
}

// Text operations at a canvas point (within 0.05).
std::vector<const display_op*> TextsAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    // Plain and styled texts within 0.05 of the point, in drawing order.
    std::vector<const display_op*> found;
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && std::fabs(op.values[0] - x) < 0.05f &&
            std::fabs(op.values[1] - y) < 0.05f)
            found.push_back(&op);
    return found;
}

std::string TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    const std::vector<const display_op*> found = TextsAt(ops, x, y);
    // Returns the marker strings "(none)" or "(several)" instead of failing, so an expected
    // absence is checked with the same comparison and a clash shows in the failure message.
    if (found.size() != 1)
        return found.empty() ? "(none)" : "(several)";
    return std::string(found[0]->text.begin(), found[0]->text.end());
}

// Eight inputs are given, but after one frame of screen 2 only six reach the state: VerticalSpeed
// and Heading keep their zero.
TEST(display_q400_standby, WalksItsSixInputsOnly)
{
    display_q400 display;
    AddConstantInputs(display, {{"PressureSetting", 101325}, {"PitchAngle", 0.1}, {"AccelerationY", 0.5},
                                {"BankAngle", -0.2}, {"IndicatedAirspeed", 100}, {"Altitude", 1000},
                                {"VerticalSpeed", 5}, {"Heading", 1}});
    Record(display, 2);
    const display_q400_state& s = display.state;
    EXPECT_EQ(s.PressureSetting, 101325);
    EXPECT_EQ(s.PitchAngle, 0.1f);
    EXPECT_EQ(s.AccelerationY, 0.5f);
    EXPECT_EQ(s.BankAngle, -0.2f);
    EXPECT_EQ(s.IndicatedAirspeed, 100);
    EXPECT_EQ(s.Altitude, 1000);
    EXPECT_EQ(s.VerticalSpeed, 0);
    EXPECT_EQ(s.Heading, 0);
}

TEST(display_q400_standby, EmptyInputsStartTheTapeAtThirtyKnots)
{
    display_q400 display;
    const std::vector<display_op> ops = Record(display, 2);
    // Even with no inputs the canvas is 344 by 344.
    ExpectCanvas(ops, 344, 344);
    // The 30-knot tick on the centre line; no tick below 30.
    std::vector<float32> ticks;
    // Ticks are told apart from other lines by their width 2.5, and each tick's y is its first
    // point's.
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[4] == 2.5f)
            ticks.push_back(op.values[1]);
    ASSERT_FALSE(ticks.empty());
    EXPECT_NEAR(*std::min_element(ticks.begin(), ticks.end()), 179, 1e-3f);
    EXPECT_EQ(ticks.size(), 6u);
    std::vector<std::string> labels;
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[0] == 46)
            labels.emplace_back(op.text.begin(), op.text.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"40", "60", "80"}));
    // The tape's "40" (the ladder has one too), right-aligned above its tick.
    const std::vector<const display_op*> forties = FindTexts(ops, "40");
    const auto forty = std::find_if(forties.begin(), forties.end(), [](const display_op* op) { return op->values[0] == 46; });
    ASSERT_NE(forty, forties.end());
    // The 40-knot tick stands at 179 + 26.22222 (10 knots of scale past the 30-knot tick), and the
    // label's y is 14.5 less than the tick's.
    EXPECT_NEAR((*forty)->values[1], 179 + 26.22222f - 14.5f, 1e-3f);
    EXPECT_EQ((*forty)->alignment, 2);
    ExpectColour(**forty, q400_white);
}

// Each case gives the pair drum's rows as offsets from the box centre 178 before the drum's shift,
// and the hundreds (x 300) and thousands (x 285) columns as centre, above and below digits; a null
// digit expects nothing there.
TEST(display_q400_standby, AltimeterDrumAndColumns)
{
    const struct
    {
        const char* name;
        float64 feet;
        float32 pair_shift;  // the pair drum's downward shift
        std::vector<std::pair<float32, const char*>> pair;  // rows (box frame y before the shift)
        float32 hundreds_shift, thousands_shift;
        const char* hundreds[3];  // centre, above, below; null: not drawn
        const char* thousands[3];
        bool hatch;
    } cases[] = {
        {"1250 ft", 1250, 11.6f, {{-14.5f, "40"}, {8.7f, "60"}, {-37.7f, "20"}, {31.9f, "80"}, {-66.7f, "00"}}, 0, 0,
         {"2", "3", "1"}, {"1", "2", "0"}, true},
        {"1995 ft", 1995, 17.4f, {{-14.5f, "80"}, {8.7f, "00"}, {-37.7f, "60"}}, 11.6f, 11.6f, {"9", "0", "8"},
         {"1", "2", "0"}, true},
        {"50 ft", 50, 11.6f, {{-14.5f, "40"}, {-37.7f, "20"}, {-66.7f, "00"}}, 0, 0, {nullptr, "1", "9"},
         {nullptr, "1", "9"}, true},
        {"12345 ft", 12345, 5.8f, {{-14.5f, "40"}, {8.7f, "60"}}, 0, 0, {"3", "4", "2"}, {"2", "3", "1"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Altitude is fed in metres, so 1250 ft enters as 381 m.
        const std::vector<display_op> ops = Standby({{"Altitude", c.feet * kMetresPerFoot}});
        for (const auto& [y, text] : c.pair)
            EXPECT_EQ(TextAt(ops, 331, 178 + y - c.pair_shift), text) << y;
        const struct
        {
            float32 x, shift;
            const char* const* digits;
        } columns[] = {{300, c.hundreds_shift, c.hundreds}, {285, c.thousands_shift, c.thousands}};
        for (const auto& column : columns)
        {
            // Same order as the digits arrays: centre, above, below.
            const float32 rows[] = {-14.5f, 8.7f, -37.7f};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(TextAt(ops, column.x, 178 + rows[i] - column.shift),
                          column.digits[i] ? column.digits[i] : "(none)")
                    << column.x << " row " << i;
        }
        // Hatch strokes are the styled lines of width 3.
        size_t hatch = 0;
        for (const display_op& op : Named(ops, "LineStyled"))
            hatch += op.values[4] == 3;
        EXPECT_EQ(hatch, c.hatch ? 5u : 0u);
        // The point (270, 163.5) holds nothing while the hatch is drawn, and the digit "1" at
        // 12345 ft, where it is not.
        EXPECT_EQ(TextAt(ops, 270, 163.5f), c.hatch ? "(none)" : "1");
    }
}

TEST(display_q400_standby, AltitudeTapeLabelsNeverBelowZero)
{
    const std::vector<display_op> ops = Standby({{"Altitude", 0}});
    std::vector<std::string> labels;
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[0] == 336)
            labels.emplace_back(op.text.begin(), op.text.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(TextAt(ops, 336, 164.5f), "0");
    // Ticks from 0 up only: 0 to 600 ft.
    size_t ticks = 0;
    // Ticks are the plain lines starting at x 286; seven span 0 to 600 ft, one per 100 ft, with
    // none below zero.
    for (const display_op& op : Named(ops, "Line"))
        ticks += op.values[0] == 286;
    EXPECT_EQ(ticks, 7u);
}

TEST(display_q400_standby, PressureSettingInBothUnits)
{
    // 101325 Pa reads 1013 hPa in the top row (y 306) and 29.92 In in the bottom row (y 22).
    const std::vector<display_op> ops = Standby({{"PressureSetting", 101325}});
    const std::vector<const display_op*> top = TextsAt(ops, 233, 306);
    const std::vector<const display_op*> bottom = TextsAt(ops, 233, 22);
    ASSERT_EQ(top.size(), 2u);
    ASSERT_EQ(bottom.size(), 2u);
    // In each row the value is right-aligned and the unit left-aligned at the same x 233, so they
    // meet there; the value is drawn first and both carry 29 as their third value.
    const struct
    {
        const display_op* op;
        const char* text;
        int32 alignment;
        const q400_colour& colour;
    } expected[] = {{top[0], "1013", 2, q400_cyan_a},
                    {top[1], " hPa", 0, q400_white},
                    {bottom[0], "29.92", 2, q400_cyan_a},
                    {bottom[1], " In", 0, q400_white}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(e.op->text, U(e.text));
        EXPECT_EQ(e.op->alignment, e.alignment);
        EXPECT_EQ(e.op->values[2], 29);
        ExpectColour(*e.op, e.colour);
    }
}

TEST(display_q400_standby, AttitudeHorizonSlipAndSpeedPointer)
{
    // With no inputs the horizon is a width-2 line across y 179, from 229 left of the centre x
    // 172.5 to 458 right of it.
    const std::vector<display_op> level = Standby({});
    const std::vector<display_op> lines = Named(level, "Line");
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const display_op& op) {
                               return op.values == std::vector<float32>{172.5f - 229, 179, 172.5f + 458, 179, 2};
                           }),
              lines.end());

    // The slip indicator is the four-point outline; its first point is (7.08, 0) moved by the slip.
    const struct
    {
        const char* name;
        float64 acceleration, bank;
        float32 x;  // of the first point, at bank 0
    } slips[] = {{"centred", 0, 0, 172.5f + 7.08f},
                 {"one to the right", 1, 0, 172.5f + 7.08f - 18.12f},
                 {"beyond the limit", -5, 0, 172.5f + 7.08f + 18.12f * 1.3734f},
                 {"at 70 degrees of bank", 0, 70 * kDegree, 0}};
    // Each unit of AccelerationY moves the point 18.12 the other way, held at 1.3734 units: 1
    // gives 179.58 - 18.12 = 161.46, and -5 gives 179.58 + 24.886 = 204.466.
    for (const auto& s : slips)
    {
        SCOPED_TRACE(s.name);
        const std::vector<display_op> ops = Standby({{"AccelerationY", s.acceleration}, {"BankAngle", s.bank}});
        std::vector<display_op> slip;
        // Nine values are the four points' eight coordinates and one more; exactly one polygon of
        // the frame must have that count.
        for (const display_op& op : Named(ops, "Polygon"))
            if (op.values.size() == 9)
                slip.push_back(op);
        ASSERT_EQ(slip.size(), 1u);
        // The expected point is given for bank 0 only, so at 70 degrees just the single outline's
        // presence is checked.
        if (s.bank == 0)
        {
            EXPECT_NEAR(slip[0].values[0], s.x, 1e-3f);
            // Its y is 179 + 100.7371 in each bank-0 case, so the slip moves it sideways only.
            EXPECT_NEAR(slip[0].values[1], 179 + 100.7371f, 1e-3f);
        }
    }

    // The speed pointer box: the white outline, then the triangle pointing left at y 179.
    const std::vector<display_op> rects = Named(level, "Rect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].values, (std::vector<float32>{59, 156.5f, 18, 47, 2}));
    ExpectColour(rects[0], q400_white_c);
    const std::vector<display_op> triangles = Named(level, "FillTriangle");
    ASSERT_FALSE(triangles.empty());
    const display_op& pointer = triangles.back();
    // Corners go into a set so that any starting vertex passes; the winding is checked by the
    // cross product below.
    std::set<std::pair<float32, float32>> corners;
    for (int i = 0; i < 3; ++i)
        corners.insert({pointer.values[size_t(2 * i)], pointer.values[size_t(2 * i + 1)]});
    EXPECT_EQ(corners, (std::set<std::pair<float32, float32>>{{58, 179}, {72, 193.1f}, {72, 164.9f}}));
    ExpectColour(pointer, q400_white_c);
    // Counter-clockwise, so that the painter keeps it.
    const float32 cross = (pointer.values[2] - pointer.values[0]) * (pointer.values[5] - pointer.values[1]) -
                          (pointer.values[3] - pointer.values[1]) * (pointer.values[4] - pointer.values[0]);
    // Drawn as (58, 179), (72, 164.9), (72, 193.1) the product is 14 x 14.1 - (-14.1) x 14 =
    // 394.8; the reverse order gives -394.8.
    EXPECT_GT(cross, 0);
}

TEST(display_q400_standby, LadderInStyleZeroWithItsLabels)
{
    display_q400 display;
    display.LoadResources(zvstring());
    AddConstantInputs(display, {{"PitchAngle", 5 * kDegree}});
    display.RenderFunctionNumber = 2;
    display_recorder recorder;
    display.PaintScreen(recorder);
    // No offsets left on the recorder: every push of the frame had its pop.
    EXPECT_TRUE(recorder.offsets.empty());
    // p = 10 x trunc(5.73 x 0.0873) = 0: rungs -50 to 30, labels -50 to 30 except 0.
    std::multiset<std::string> labels;
    // Ladder labels are the styled texts with third value 23.2; each rung's number is drawn at
    // both of its ends and negative rungs carry no sign, so "10" appears four times (rungs -10 and
    // 10).
    for (const display_op& op : recorder.Named("TextStyled"))
        if (op.values[2] == 23.2f)
            labels.emplace(op.text.begin(), op.text.end());
    EXPECT_EQ(labels, (std::multiset<std::string>{"50", "50", "40", "40", "30", "30", "20", "20", "10", "10", "10",
                                                  "10", "20", "20", "30", "30"}));
    size_t rungs = 0;
    for (const display_op& op : recorder.Named("LineStyled"))
        rungs += op.values[4] == 2 || op.values[4] == 1;
    EXPECT_EQ(rungs, 18u);
    // The ten-degree rung above the horizon, 4.104348 x 10 above it.
    const float32 horizon = 179 - 235.1791f * float32(5 * kDegree);
    // 5 degrees is 0.0872665 rad, so the horizon lies at 179 - 20.523 = 158.477 and the ten-degree
    // rung's end at x 142.5 lies at y 199.52.
    bool ten = false;
    for (const display_op& op : recorder.Named("LineStyled"))
        ten = ten || (op.values[0] == 142.5f && std::fabs(op.values[1] - (horizon + 41.04348f)) < 1e-3f);
    EXPECT_TRUE(ten);
}

TEST(display_q400_standby, ExtremeInputsLeaveTheStateStackBalanced)
{
    // All six standby inputs at -1e9, 1e9 and NaN at once; each frame must still pop every push.
    for (float64 value : {-1e9, 1e9, std::nan("")})
    {
        display_q400 display;
        AddConstantInputs(display, {{"IndicatedAirspeed", value}, {"Altitude", value}, {"PitchAngle", value},
                                    {"BankAngle", value}, {"AccelerationY", value}, {"PressureSetting", value}});
        display.RenderFunctionNumber = 2;
        display_recorder recorder;
        display.PaintScreen(recorder);
        EXPECT_TRUE(recorder.offsets.empty()) << value;
    }
}
// Provides the painter that ExpectLaterFramesAllocateNothing draws on.
class display_q400_standby_frames : public painter_fixture
{
};

TEST_F(display_q400_standby_frames, LaterFramesAllocateNothing)
{
    display_q400 display;
    display.LoadResources(zvstring());
    display.RenderFunctionNumber = 2;
    AddConstantInputs(display, {{"IndicatedAirspeed", 102.9}, {"Altitude", 1995 * kMetresPerFoot},
                                {"PressureSetting", 101325}, {"BankAngle", 0.1745}, {"PitchAngle", 0.05},
                                {"AccelerationY", 0.3}});
    ExpectLaterFramesAllocateNothing(display, *painter);
    // 12345 ft swaps the hatch for the ten-thousands digit (as AltimeterDrumAndColumns expects),
    // so the changed layout is checked for allocations as well.
    SetConstantInput(display, "Altitude", 12345 * kMetresPerFoot);
    ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace q400_standby_test
