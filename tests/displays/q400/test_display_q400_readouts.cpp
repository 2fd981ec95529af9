// The Q400 readouts that cut a converted value toward zero, at inputs that stand for a whole value
// exactly (in SI units, as the simulation hands them): they show that value, not one below; and
// the screens' answer to inputs that are not finite or far beyond their scales.
#include "q400_display_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace q400_display_test;

constexpr float64 kCelsiusZero = 273.15;
constexpr float64 kPsiPerPascal = 0.00014504;

const display_op* PlainTextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    for (const display_op& op : ops)
        if (op.name == "Text" && op.values[0] == x && op.values[1] == y)
            return &op;
    return nullptr;
}

// Every coordinate finite and every push with its pop.
void ExpectDrawable(const std::vector<display_op>& ops)
{
    for (const display_op& op : ops)
        for (float32 v : op.values)
            ASSERT_TRUE(std::isfinite(v)) << op.name;
    display_inputs::ExpectBalancedPushes(ops);
}

struct readout_case
{
    const char* name;
    std::initializer_list<named_value> inputs;
    float32 x, y;
    const char* text;
};

// The engine display's left readouts (screen 3), all white at these values.
TEST(display_q400_readouts, EngineReadoutsShowTheirWholeValue)
{
    const readout_case cases[] = {
        {"NH 50.1 %: whole percent", {{"LeftEngineNH", 0.501}}, 103, 504, "50."},
        {"NH 50.1 %: its tenth", {{"LeftEngineNH", 0.501}}, 103, 506, "1"},
        {"NH 95.3 %: its tenth", {{"LeftEngineNH", 0.953}}, 103, 506, "3"},
        {"fuel flow 565 kg/h", {{"LeftEngineFuelFlow", 565.0 / 3600}}, 35, 345, "565"},
        {"fuel flow 1025 kg/h", {{"LeftEngineFuelFlow", 1025.0 / 3600}}, 35, 345, "1025"},
        {"fuel flow 720000 kg/h: no five-digit end", {{"LeftEngineFuelFlow", 200}}, 35, 345, "720000"},
        {"oil pressure 12 psi", {{"LeftEngineOilPressure", 12 / kPsiPerPascal}}, 209, 150, "12"},
        {"oil temperature 5 C", {{"LeftEngineOilTemperature", 5 + kCelsiusZero}}, 71, 150, "5"},
        {"fuel temperature 1 C", {{"FuelTank1Temperature", 1 + kCelsiusZero}}, 303, 115, "1"},
    };
    for (const readout_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        AddConstantInputs(display, c.inputs);
        const std::vector<display_op> ops = Record(display, 3);
        const display_op* text = PlainTextAt(ops, c.x, c.y);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, U(c.text));
        ExpectColour(*text, q400_white);
    }
}

// Every speed of the tapes hugely negative or infinite: the bands stay a bounded number of dashes
// (the frame ends at once) and everything drawn is finite.
TEST(display_q400_readouts, AirspeedTapeBoundsItsBandsOnAnySpeed)
{
    for (const float64 v : {-1e30, -std::numeric_limits<float64>::infinity(), -2147483649.0, 1e30})
        for (const int32 screen : {1, 8})
        {
            SCOPED_TRACE(testing::Message() << v << " on screen " << screen);
            display_q400 display;
            for (const char* name : {"IndicatedAirspeed", "Vs", "Vmo", "V1", "Vr", "V2", "VMarkerFilled",
                                     "VMarkerOpen", "SelectedSpeed", "Vtrend"})
                AddConstantInput(display, name, v);
            const std::vector<display_op> ops = Record(display, screen);
            EXPECT_LT(ops.size(), 5000u);
            ExpectDrawable(ops);
        }
}

// A stall speed far above the window fills the low band over the tape's height only.
TEST(display_q400_readouts, LowSpeedBandOfAHugeStallSpeedStaysInTheWindow)
{
    display_q400 display;
    AddConstantInputs(display, {{"IndicatedAirspeed", 60}, {"Vs", 1e30}});
    const std::vector<display_op> ops = Record(display, 1);
    ExpectDrawable(ops);
    int32 dashes = 0;
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[0] == 108 && op.values[4] == 10)
            ++dashes;
    EXPECT_GT(dashes, 10);
    EXPECT_LT(dashes, 300);
}

// Values that are not finite leave out what they place: no readout digits, no pointer, no sphere;
// every screen's frame stays drawable.
TEST(display_q400_readouts, NonFiniteValuesLeaveTheirElementsOut)
{
    constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
    for (const float64 v : {kNaN, std::numeric_limits<float64>::infinity()})
        for (int32 screen = 1; screen <= 8; ++screen)
        {
            SCOPED_TRACE(testing::Message() << v << " on screen " << screen);
            display_q400 display;
            for (const char* name : {"IndicatedAirspeed", "Altitude", "PitchAngle", "BankAngle", "Heading",
                                     "PressureSetting", "LeftEngineNH", "LeftEngineITT", "OutsideAirTemperature",
                                     "VerticalSpeed", "FlapDeflection", "HydraulicPressure1", "VHF1Volume"})
                AddConstantInput(display, name, v);
            const std::vector<display_op> ops = Record(display, screen);
            ExpectDrawable(ops);
            for (const display_op& op : ops)
            {
                const std::string text(op.text.begin(), op.text.end());
                EXPECT_EQ(text.find("nan"), std::string::npos) << text;
                EXPECT_EQ(text.find("inf"), std::string::npos) << text;
            }
        }
    // The engine display's NH readout is left out; the standby's pressure setting keeps only its
    // unit.
    display_q400 display;
    AddConstantInputs(display, {{"LeftEngineNH", kNaN}, {"PressureSetting", kNaN}});
    const std::vector<display_op> engine = Record(display, 3);
    EXPECT_EQ(PlainTextAt(engine, 103, 504), nullptr);
    const std::vector<display_op> standby = Record(display, 2);
    const display_op* setting = PlainTextAt(standby, 233, 306);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->text, U(" hPa"));
}
// The navigation display's course block (screen 6, the pilot's NAV1 with a DME signal): a course
// that is not finite shows no digits, a distance that is not finite reads "--.-" as no distance,
// and a time that is not finite is left out; finite values read as before.
TEST(display_q400_readouts, NonFiniteCourseBlockValuesShowNoDistanceOrNothing)
{
    const struct
    {
        float64 value;
        const char* course;
        const char* distance;
        const char* time;  // nullptr: no time drawn
    } cases[] = {
        {std::numeric_limits<float64>::quiet_NaN(), "", "--.-", nullptr},
        {std::numeric_limits<float64>::infinity(), "", "--.-", nullptr},
        {-std::numeric_limits<float64>::infinity(), "", "--.-", nullptr},
        {3704, "090", "2.0", "01:01"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        display_q400 display;
        display.IsPilot = true;
        // The finite row: course 0 (east) reads 090, 3704 m is 2.0 NM and 3704 s is 01:01.
        const float64 course = std::isfinite(c.value) ? 0 : c.value;
        AddConstantInputs(display, {{"NavigationSourceNAV", 1}, {"NAV1Frequency", 113.1e6}, {"DME1Strength", 1}});
        AddConstantInput(display, "NAV1SelectedCourse", course);
        AddConstantInput(display, "DME1Distance", c.value);
        AddConstantInput(display, "DME1Time", c.value);
        const std::vector<display_op> ops = Record(display, 6);
        ExpectDrawable(ops);
        const display_op* digits = PlainTextAt(ops, 639, 782);
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(digits->text, U(c.course));
        const display_op* distance = PlainTextAt(ops, 605, 735.02f);
        ASSERT_NE(distance, nullptr);
        EXPECT_EQ(distance->text, U(c.distance));
        const display_op* time = PlainTextAt(ops, 645, 711.53f);
        ASSERT_EQ(time != nullptr, c.time != nullptr);
        if (time)
        {
            EXPECT_EQ(time->text, U(c.time));
        }
    }
}
// The radio control display's transponder codes (screen 4) from a value that is not finite: the
// code's text stands empty, not "00  00"; the other code reads as before.
TEST(display_q400_readouts, NonFiniteTransponderCodeShowsNothing)
{
    for (const float64 value : {std::numeric_limits<float64>::quiet_NaN(), std::numeric_limits<float64>::infinity(),
                                -std::numeric_limits<float64>::infinity()})
    {
        SCOPED_TRACE(value);
        display_q400 display;
        AddConstantInput(display, "SquawkCode", value);
        AddConstantInput(display, "SquawkCodeStandby", 1200);
        const std::vector<display_op> ops = Record(display, 4);
        ExpectDrawable(ops);
        const display_op* active = PlainTextAt(ops, 310, 95.5f);
        ASSERT_NE(active, nullptr);
        EXPECT_TRUE(active->text.empty());
        const display_op* standby = PlainTextAt(ops, 310, 95.5f - 89.2f);
        ASSERT_NE(standby, nullptr);
        EXPECT_EQ(standby->text, U("12  00"));
    }
}
// A radio altitude of -inf draws no radio altitude box or readout on the primary flight display
// (not the int range's end); a finite one below the limit shows to the nearest 5 ft.
TEST(display_q400_readouts, InfinitelyLowRadioAltitudeHasNoReadout)
{
    const auto readouts = [](float64 metres) {
        display_q400 display;
        AddConstantInput(display, "RadarAltitude", metres);
        const std::vector<display_op> ops = Record(display, 1);
        ExpectDrawable(ops);
        std::vector<std::string> found;
        for (const display_op& op : ops)
            if (op.name == "Text" && op.values[2] == 31.9f)
                found.emplace_back(op.text.begin(), op.text.end());
        return found;
    };
    const std::vector<std::string> finite = readouts(-0.3048 * 20);
    EXPECT_NE(std::find(finite.begin(), finite.end(), "-20"), finite.end());
    for (const std::string& text : readouts(-std::numeric_limits<float64>::infinity()))
        EXPECT_EQ(text.find("2147"), std::string::npos) << text;
}

// The rolling drums of the tapes (screens 1 and 8) and of the standby altimeter (screen 2): an
// ordinary value shows its digits, a value held at the speed box's ends (30 and 500 kt) within the
// int32 range shows the end's, and a value beyond the int32 range in feet or knots shows no digit
// anywhere on the drum.
TEST(display_q400_readouts, HugeValuesShowNoDrumDigits)
{
    constexpr float64 kFoot = 0.3048;            // m
    constexpr float64 kKnot = 1852.0 / 3600.0;  // m/s
    const struct
    {
        const char* name;
        int32 screen;
        std::initializer_list<named_value> inputs;
        float32 x, y;      // the drum's column and middle row
        const char* text;  // null: no digit on the column
    } cases[] = {
        {"altitude 1000 ft: thousands", 1, {{"Altitude", 1000 * kFoot}}, 552.7f, 534, "1"},
        {"altitude 1e30 m: thousands", 1, {{"Altitude", 1e30}}, 552.7f, 534, nullptr},
        {"altitude 1e30 m: pairs", 1, {{"Altitude", 1e30}}, 598.6f, 534, nullptr},
        {"altitude -1e30 m: hundreds", 1, {{"Altitude", -1e30}}, 569.7f, 534, nullptr},
        {"head-up altitude 1000 ft: thousands", 8, {{"Altitude", 1000 * kFoot}}, 913, 401, "1"},
        {"head-up altitude 1e30 m: thousands", 8, {{"Altitude", 1e30}}, 913, 401, nullptr},
        {"head-up altitude -1e30 m: hundreds", 8, {{"Altitude", -1e30}}, 935.8f, 401, nullptr},
        {"standby altitude 1500 ft: thousands", 2, {{"Altitude", 1500 * kFoot}}, 285, 163.5f, "1"},
        {"standby altitude 1e30 m: thousands", 2, {{"Altitude", 1e30}}, 285, 163.5f, nullptr},
        {"standby altitude -1e30 m: hundreds", 2, {{"Altitude", -1e30}}, 300, 163.5f, nullptr},
        {"speed 250 kt: hundreds", 1, {{"IndicatedAirspeed", 250 * kKnot}}, 44.1f, 534, "2"},
        {"speed 250 kt: tens", 1, {{"IndicatedAirspeed", 250 * kKnot}}, 61.1f, 534, "5"},
        {"speed 1e8 m/s held at 500 kt: hundreds", 1, {{"IndicatedAirspeed", 1e8}}, 44.1f, 534, "5"},
        {"speed -1e8 m/s held at 30 kt: tens", 1, {{"IndicatedAirspeed", -1e8}}, 61.1f, 534, "3"},
        {"speed 1e30 m/s: hundreds", 1, {{"IndicatedAirspeed", 1e30}}, 44.1f, 534, nullptr},
        {"speed 1e30 m/s: ones", 1, {{"IndicatedAirspeed", 1e30}}, 78.1f, 534, nullptr},
        {"speed -1e30 m/s: tens", 1, {{"IndicatedAirspeed", -1e30}}, 61.1f, 534, nullptr},
        {"head-up speed 250 kt: hundreds", 8, {{"IndicatedAirspeed", 250 * kKnot}}, 104.75f, 402, "2"},
        {"head-up speed 1e30 m/s: hundreds", 8, {{"IndicatedAirspeed", 1e30}}, 104.75f, 402, nullptr},
        {"head-up speed -1e30 m/s: tens", 8, {{"IndicatedAirspeed", -1e30}}, 127.75f, 402, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        AddConstantInputs(display, c.inputs);
        const std::vector<display_op> ops = Record(display, c.screen);
        std::vector<std::string> middle, column;
        for (const display_op& op : ops)
        {
            if ((op.name != "Text" && op.name != "TextStyled") || std::fabs(op.values[0] - c.x) > 0.01f)
                continue;
            const std::string text(op.text.begin(), op.text.end());
            if (std::fabs(op.values[1] - c.y) < 0.01f)
                middle.push_back(text);
            // Every row of the drum's window, rolling or not.
            if (std::fabs(op.values[1] - c.y) < 60 && text.find_first_of("0123456789") != std::string::npos)
                column.push_back(text);
        }
        if (c.text)
            EXPECT_EQ(middle, std::vector<std::string>{c.text});
        else
            EXPECT_EQ(column, std::vector<std::string>());
    }
}

// Every number input of the class, one at a time, beyond the int32 range in its readout's unit:
// no screen or system page prints a number formed from a saturated integer
// (display_inputs::LongNumbers alike at 1e20 and 4e20).
TEST(display_q400_readouts, HugeValuesPrintNoSaturatedNumber)
{
    const struct
    {
        int32 screen;
        float64 page;
    } screens[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0},
                   {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {8, 0}};
    for (const auto& sc : screens)
    {
        const auto frame = [&](const char* name, float64 value) {
            display_q400 display;
            display.InputMFDSystemPage.SetConstant(sc.page);
            AddConstantInputs(display, {{name, value}});
            return Record(display, sc.screen);
        };
        EXPECT_EQ(display_inputs::SaturatedLongNumbers(display_q400::InputNames(), frame), std::vector<std::string>())
            << "screen " << sc.screen << " page " << sc.page;
    }
}
}  // namespace
