// A320 readouts of converted inputs at their boundary values: an input that stands for an exact
// reading (99500 Pa, the kelvins of 15 degrees, the m/s of 250 kt) shows that reading, in its
// colour; and inputs with no value (NaN, infinite) draw their failure flag or nothing, never a
// coordinate that is not finite.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_readouts_test
{
using a320_display_test::named_value;

constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();

std::vector<display_op> Paint(display_a320& display, int32 screen)
{
    display.RenderFunctionNumber = screen;
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Text" && op.text == display_inputs::U(text))
            found.push_back(op);
    return found;
}

bool Coloured(const display_op& op, const float32 (&rgba)[4])
{
    return op.colour[0] == rgba[0] && op.colour[1] == rgba[1] && op.colour[2] == rgba[2] && op.colour[3] == rgba[3];
}

void ExpectFiniteValues(const std::vector<display_op>& ops)
{
    for (const display_op& op : ops)
        for (const float32 v : op.values)
            ASSERT_TRUE(std::isfinite(v)) << op.name;
}

struct readout_case
{
    const char* what;
    int32 screen;
    std::vector<named_value> inputs;
    const char* text;
    const float32* colour;
    float32 x, y;
};

TEST(display_a320_readouts, ExactInputsShowTheirExactReading)
{
    const readout_case cases[] = {
        {"QNH 995", 0, {{"PressureSetting", 99500}}, "995", a320_bright_cyan, 569, 83},
        {"QNH 1013", 0, {{"PressureSetting", 101300}}, "1013", a320_bright_cyan, 569, 83},
        {"QNH standard", 0, {{"PressureSetting", 101325}}, "1013", a320_bright_cyan, 569, 83},
        {"QNH 1000", 0, {{"PressureSetting", 100000}}, "1000", a320_bright_cyan, 569, 83},
        // 250 kt of wind given in m/s (250 x 1852 / 3600).
        {"wind 250 kt", 4, {{"WindSpeed", 250 * 1852.0 / 3600}, {"WindHeading", 1}}, "250", a320_green, 65, 609.2f},
        // 288.15 K, 250.15 K and 274.15 K: 15, -23 and 1 degrees.
        {"TAT +15", 3, {{"TotalAirTemperature", 288.15}}, "+15", a320_green, 123, 60},
        {"SAT -23", 3, {{"StaticAirTemperature", 250.15}}, "-23", a320_green, 123, 37},
        // Near 0 degrees the kelvins' own rounding is what counts.
        {"SAT +1", 3, {{"StaticAirTemperature", 274.15}}, "+1", a320_green, 123, 37},
        {"gross weight", 3, {{"GrossWeight", 61000}}, "61000", a320_green, 600, 60},
    };
    for (const readout_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_a320 display;
        a320_display_test::AddConstantInputs(display, c.inputs);
        const std::vector<display_op> found = TextsOf(Paint(display, c.screen), c.text);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(Coloured(found[0], reinterpret_cast<const float32(&)[4]>(*c.colour)));
        EXPECT_FLOAT_EQ(found[0].values[0], c.x);
        EXPECT_FLOAT_EQ(found[0].values[1], c.y);
    }
}

// A pressure setting with no value shows "QNH" and no number.
TEST(display_a320_readouts, PressureSettingWithoutValueShowsNoNumber)
{
    for (const float64 missing : {kNaN, kInfinity, -kInfinity})
    {
        display_a320 display;
        a320_display_test::AddConstantInputs(display, {{"PressureSetting", missing}});
        const std::vector<display_op> ops = Paint(display, 0);
        EXPECT_EQ(TextsOf(ops, "QNH").size(), 1u) << missing;
        for (const display_op& op : ops)
            if (op.name == "Text" && Coloured(op, a320_bright_cyan))
                ADD_FAILURE() << "a number in cyan for " << missing;
    }
}

struct flag_case
{
    const char* what;
    int32 screen;
    std::vector<named_value> inputs;
    const char* flag;  // null: no flag, the element is left out
    const float32* colour;
};

// Each input with no value: the flag its failure shows, and every coordinate finite.
TEST(display_a320_readouts, InputsWithoutValueShowTheirFlagOrNothing)
{
    const flag_case cases[] = {
        {"pitch NaN", 0, {{"PitchAngle", kNaN}}, "ATT", a320_red},
        {"bank infinite", 0, {{"BankAngle", kInfinity}}, "ATT", a320_red},
        {"sideslip NaN", 0, {{"BalanceIndicator", kNaN}}, "SI", a320_red},
        {"flight path NaN", 0, {{"FlightPathVectorVisible", 1}, {"DriftAngle", kNaN}}, "FPV", a320_red},
        {"heading -inf", 0, {{"Heading", -kInfinity}}, "HDG", a320_red},
        {"heading NaN", 0, {{"Heading", kNaN}}, "HDG", a320_red},
        {"selected heading NaN", 0, {{"SelectedHeadingActive", 1}, {"SelectedHeading", kNaN}, {"Heading", 1}}, nullptr,
         nullptr},
        {"heading huge", 0, {{"Heading", 1e30}}, nullptr, nullptr},
        {"compass heading NaN", 4, {{"Heading", kNaN}}, "HDG", a320_red},
        {"compass heading inf", 4, {{"Heading", kInfinity}}, "HDG", a320_red},
        {"N1 NaN", 2, {{"LeftEngineFADECPowered", 1}, {"RightEngineFADECPowered", 1}, {"LeftEngineN1", kNaN}}, "XX",
         a320_amber},
        {"rudder infinite", 6, {{"RudderPosition", kInfinity}, {"RudderLimit", -kInfinity}}, nullptr, nullptr},
        {"APU needles infinite", 12, {{"APUN1", kInfinity}, {"APUEGT", kInfinity}}, nullptr, nullptr},
    };
    for (const flag_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_a320 display;
        a320_display_test::AddConstantInputs(display, c.inputs);
        const std::vector<display_op> ops = Paint(display, c.screen);
        ExpectFiniteValues(ops);
        display_inputs::ExpectBalancedPushes(ops);
        if (!c.flag)
            continue;
        const std::vector<display_op> flags = TextsOf(ops, c.flag);
        ASSERT_GE(flags.size(), 1u);
        EXPECT_TRUE(Coloured(flags.back(), reinterpret_cast<const float32(&)[4]>(*c.colour)));
    }
}

// The standby instrument names no failure flags: an element placed by an input with no value is
// left out. The same element shows for a finite value, so each row can fail.
struct standby_case
{
    const char* what;
    const char* input;
    float64 finite;
    bool (*element)(const display_op&);
};

TEST(display_a320_readouts, StandbyElementsWithoutValueAreLeftOut)
{
    const standby_case cases[] = {
        {"speed scale labels", "IndicatedAirspeed", 128.6,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 60; }},
        {"altitude scale and digits", "Altitude", 2438.4,
         [](const display_op& op) {
             return (op.name == "Text" && op.values[0] == 317) || (op.name == "TextStyled" && op.values[0] > 300);
         }},
        {"altitude in metres", "Altitude", 2438.4,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 273 && op.values[1] == 325; }},
        {"pressure setting", "PressureSetting", 101300,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 188 && op.values[1] == 11; }},
        {"sphere without pitch", "PitchAngle", 0.1,
         [](const display_op& op) { return op.name == "FillRect" && Coloured(op, a320_blue); }},
        {"ladder without bank", "BankAngle", 0.1, [](const display_op& op) { return op.name == "LineStyled"; }},
        {"sideslip index", "BalanceIndicator", 0.1,
         [](const display_op& op) { return op.name == "FillTriangleStyled"; }},
    };
    for (const standby_case& c : cases)
        for (const float64 value : {c.finite, kNaN, kInfinity, -kInfinity})
        {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(value));
            display_a320 display;
            a320_display_test::AddConstantInputs(display, {{c.input, value}});
            const std::vector<display_op> ops = Paint(display, 1);
            EXPECT_EQ(std::any_of(ops.begin(), ops.end(), c.element), std::isfinite(value));
            ExpectFiniteValues(ops);
            display_inputs::ExpectBalancedPushes(ops);
        }
}

// A selected heading or track with no value has no symbol on the PFD's heading scale: the screen
// draws as with the symbol switched off or off the scale.
TEST(display_a320_readouts, HeadingScaleSymbolsWithoutValueAreLeftOut)
{
    auto count = [](std::vector<named_value> inputs) {
        display_a320 display;
        a320_display_test::AddConstantInputs(display, inputs);
        return Paint(display, 0).size();
    };
    const std::vector<named_value> base = {{"Heading", 1}, {"Track", 1.1}};
    auto with = [&base](std::vector<named_value> more) {
        std::vector<named_value> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // (Its line on the horizon goes too, in both.)
    EXPECT_EQ(count(with({{"SelectedHeadingActive", 1}, {"SelectedHeading", kNaN}})),
              count(with({{"SelectedHeadingActive", 0}, {"SelectedHeading", kNaN}})));
    // A track behind the aircraft is off the scale and has no diamond either.
    EXPECT_EQ(count({{"Heading", 1}, {"Track", kNaN}}), count({{"Heading", 1}, {"Track", 1 + zvmath::kPi}}));
}

// A readout fed a finite value beyond every reading (no sensor gives 1e30) shows no number, not
// the end of a scale it is held to or a wrapped angle; the same readout shows its ordinary value.
bool HasDigit(const display_op& op)
{
    return std::any_of(op.text.begin(), op.text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

template <const float32 (&colour)[4]>
bool NumberIn(const display_op& op)
{
    return op.name == "Text" && HasDigit(op) && Coloured(op, colour);
}

bool NumberNear(const display_op& op, float32 x, float32 y)
{
    return op.name == "Text" && HasDigit(op) && std::fabs(op.values[0] - x) < 0.5f &&
           std::fabs(op.values[1] - y) < 0.5f;
}

// A drum digit (drawn in the fading digit style) within the x range of its window.
bool DrumDigitWithin(const display_op& op, float32 left, float32 right)
{
    return op.name == "TextStyled" && HasDigit(op) && op.values[0] >= left && op.values[0] <= right;
}

struct huge_case
{
    const char* what;
    int32 screen;
    std::vector<named_value> fixed;
    const char* input;
    float64 ordinary;
    bool (*readout)(const display_op&);
};

TEST(display_a320_readouts, HugeInputsShowNoNumber)
{
    // Headings are math angles: 1.5707963 is north, 0 east, 90 degrees right of it.
    constexpr float64 kNorth = 1.5707963, kEast = 0;
    const huge_case cases[] = {
        {"PFD selected speed off the tape", 0, {{"IndicatedAirspeed", 100}}, "SelectedAirspeed", 200,
         [](const display_op& op) { return NumberIn<a320_cyan>(op) && op.values[0] == 111; }},
        {"PFD managed speed off the tape", 0, {{"IndicatedAirspeed", 100}, {"AutopilotSpeedManaged", 1}},
         "ManagedAirspeed", 200,
         [](const display_op& op) { return NumberIn<a320_magenta>(op) && op.values[0] == 111; }},
        {"PFD V1 above the tape", 0, {{"IndicatedAirspeed", 20}, {"V1Visible", 1}}, "V1", 200,
         [](const display_op& op) { return NumberNear(op, 93, 502.76f); }},
        // A constraint apart from the selected altitude is magenta.
        {"PFD target altitude", 0, {{"Altitude", 300}}, "SelectedAltitudeConstrained", 3000,
         [](const display_op& op) { return NumberIn<a320_magenta>(op) && op.values[0] == 553; }},
        {"PFD vertical speed readout", 0, {}, "VerticalSpeed", 10,
         [](const display_op& op) { return op.name == "Text" && HasDigit(op) && op.values[0] == 658; }},
        {"PFD selected heading off the scale", 0, {{"Heading", kNorth}, {"SelectedHeadingActive", 1}},
         "SelectedHeading", kEast, [](const display_op& op) { return NumberIn<a320_cyan>(op) && op.values[1] == 57; }},
        {"PFD landing-system course off the scale", 0, {{"Heading", kNorth}, {"LSSwitch", 1}, {"ILS1CourseSet", 1}},
         "ILS1Course", kEast, [](const display_op& op) { return NumberIn<a320_magenta>(op) && op.values[1] == 23.5f; }},
        {"ND selected heading beyond the arc", 4,
         {{"Mode", 3}, {"Range", 2}, {"Heading", kNorth}, {"SelectedHeadingActive", 1}}, "SelectedHeading", kEast,
         NumberIn<a320_cyan>},
        {"ND wind direction", 4, {{"WindSpeed", 10}}, "WindHeading", 1,
         [](const display_op& op) { return NumberNear(op, 50, 609.2f); }},
        {"SD load factor", 16, {}, "AccelerationZ", 20,
         [](const display_op& op) { return NumberNear(op, 333, 60); }},
        // The drums roll the unheld feet; the scales beside them stay held at their ends.
        {"PFD altitude drum", 0, {}, "Altitude", 2438.4,
         [](const display_op& op) { return DrumDigitWithin(op, 520, 590); }},
        {"standby altitude drum", 1, {}, "Altitude", 2438.4,
         [](const display_op& op) { return DrumDigitWithin(op, 280, 360); }},
    };
    for (const huge_case& c : cases)
        for (const float64 value : {c.ordinary, 1e30, -1e30, 3e11})
        {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(value));
            display_a320 display;
            a320_display_test::AddConstantInputs(display, c.fixed);
            a320_display_test::AddConstantInput(display, c.input, value);
            const std::vector<display_op> ops = Paint(display, c.screen);
            EXPECT_EQ(std::any_of(ops.begin(), ops.end(), c.readout), value == c.ordinary);
        }
}

// The horizon's heading marks: seven for any finite heading, none without a value; a heading of
// many turns places them as the same heading within one turn does.
TEST(display_a320_readouts, HorizonHeadingMarksWithinOneTurn)
{
    // 1.25 degrees of pitch below the horizon.
    const float32 kMarkLength = -display_a320::PitchToOffset(-1.25f);
    auto marks = [kMarkLength](float64 heading) {
        display_a320 display;
        a320_display_test::AddConstantInputs(display, {{"Heading", heading}});
        std::vector<float32> xs;
        for (const display_op& op : Paint(display, 0))
            if (op.name == "Line" && op.values[0] == op.values[2] && op.values[4] == 2 && Coloured(op, a320_white) &&
                std::fabs(std::fabs(op.values[3] - op.values[1]) - kMarkLength) < 1e-3f)
                xs.push_back(op.values[0]);
        return xs;
    };
    EXPECT_EQ(marks(0.5).size(), 7u);
    EXPECT_EQ(marks(-kInfinity).size() + 7, marks(0.5).size());
    EXPECT_EQ(marks(kNaN).size() + 7, marks(0.5).size());
    EXPECT_EQ(marks(1e30).size(), marks(0.5).size());
}
}  // namespace a320_readouts_test
