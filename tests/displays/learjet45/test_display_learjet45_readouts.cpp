// The Learjet 45 readouts that cut a converted value toward zero, at inputs that stand for a whole
// value exactly (given in SI units, as the simulation hands them): they show that value, not one
// below; and the screens' answer to inputs that are not finite or far beyond their scales.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

constexpr float64 kKnots = 1.943844;    // per m/s
constexpr float64 kFeet = 3.28084;      // per metre
constexpr float64 kFeetPerMinute = 196.8504;  // per m/s

struct readout_case
{
    const char* name;
    int32 screen;
    std::initializer_list<named_value> inputs;
    float32 x, y;
    const char* text;
    const float32* colour;
};

TEST(display_learjet45_readouts, ExactInputsShowTheirWholeValue)
{
    const readout_case cases[] = {
        {"vertical speed 650 ft/min", 0, {{"VerticalSpeed", 650 / kFeetPerMinute}}, 600, 160, "650", learjet45_white},
        {"vertical speed -1050 ft/min", 0, {{"VerticalSpeed", -1050 / kFeetPerMinute}}, 600, 160, "-1050",
         learjet45_white},
        {"vertical speed 1000 ft/min", 0, {{"VerticalSpeed", 1000 / kFeetPerMinute}}, 600, 160, "1000",
         learjet45_white},
        {"Mach 0.502 below the tape", 0, {{"MachNumber", 0.502}, {"Mmo", 0.81}}, 20, 326, ".502", learjet45_white},
        {"Mach 0.700 below the tape", 0, {{"MachNumber", 0.7}, {"Mmo", 0.81}}, 20, 326, ".700", learjet45_white},
        {"true airspeed 101 kt", 3, {{"TrueAirSpeed", 101 / kKnots}}, 540, 709, "101", learjet45_white},
        {"true airspeed 250 kt", 3, {{"TrueAirSpeed", 250 / kKnots}}, 540, 709, "250", learjet45_white},
        {"ground speed 124 kt", 3, {{"GroundSpeed", 124 / kKnots}}, 540, 651, "124", learjet45_white},
        {"static air temperature 15 C", 3, {{"StaticAirTemperature", 288.15}}, 540, 680, "15", learjet45_white},
        {"static air temperature -20 C", 3, {{"StaticAirTemperature", 253.15}}, 540, 680, "-20", learjet45_white},
        {"wind 110 kt", 3, {{"WindSpeed", 110 / kKnots}}, 18, 436, "110", learjet45_white},
        {"cabin altitude 8000 ft", 1, {{"Page", 1}, {"CabinAltitude", 8000 / kFeet}}, 440, 145, "8000",
         learjet45_white},
    };
    for (const readout_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_learjet45 display;
        AddConstantInputs(display, c.inputs);
        const display_recorder recorder = PaintRecorded(display, c.screen);
        const display_op* text = TextAt(recorder, c.x, c.y);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, U(c.text));
        ExpectColour(*text, c.colour);
    }
}

// A value beyond the int32 range in its readout's unit shows no number: not a saturated one, nor
// one held at a limit or counted in steps that fit while the readout's own number does not; a
// value within the range shows its number, also beyond the old limits.
TEST(display_learjet45_readouts, HugeValuesShowNoNumber)
{
    const float32 drum_row = 530 - 18.85f;  // the speed drums' middle row
    const struct
    {
        const char* name;
        int32 screen;
        std::initializer_list<named_value> inputs;
        float32 x, y;
        const char* text;  // null: no number
    } cases[] = {
        {"vertical speed 1e30 m/s", 0, {{"VerticalSpeed", 1e30}}, 600, 160, nullptr},
        {"vertical speed -1e30 m/s", 0, {{"VerticalSpeed", -1e30}}, 600, 160, nullptr},
        {"vertical speed 118100 ft/min", 0, {{"VerticalSpeed", 600}}, 600, 160, "118100"},
        {"next waypoint track 1e30 rad", 3, {{"FMS1NextWaypointTrack", 1e30}}, 18, 680, nullptr},
        {"next waypoint track 3e11 rad", 3, {{"FMS1NextWaypointTrack", 3e11}}, 18, 680, nullptr},
        {"next waypoint track 331", 3, {{"FMS1NextWaypointTrack", -0.5}}, 18, 680, "331"},
        {"heading 1e30 rad", 3, {{"MagneticHeading", 1e30}}, 315, 702, nullptr},
        {"heading -1e30 rad", 3, {{"MagneticHeading", -1e30}}, 315, 702, nullptr},
        {"heading 090", 3, {{"MagneticHeading", 0}}, 315, 702, "090"},
        {"fuel flow 3.6e9 kg/h", 1, {{"LeftEngineFuelFlow", 1e6}}, 118, 372, nullptr},
        {"fuel flow 360 kg/h", 1, {{"LeftEngineFuelFlow", 0.1}}, 118, 372, "360"},
        {"fuselage fuel 3e9 kg", 1, {{"FuelFuselage", 3e9}}, 215, 302, nullptr},
        {"fuselage fuel 1000 kg", 1, {{"FuelFuselage", 1000}}, 215, 302, "1000"},
        {"cabin altitude 3.3e9 ft", 1, {{"Page", 1}, {"CabinAltitude", 1e9}}, 440, 145, nullptr},
        // The rolling drums: the altitude's thousands and twenties, the speed's hundreds and ones
        // (the tens with Mach).
        {"altitude 10000 ft: thousands", 0, {{"Altitude", 3048}}, 563, 529, "10"},
        {"altitude 10000 ft: twenties", 0, {{"Altitude", 3048}}, 611, 529, "00"},
        {"altitude 1e30 m: thousands", 0, {{"Altitude", 1e30}}, 563, 529, nullptr},
        {"altitude 1e30 m: twenties", 0, {{"Altitude", 1e30}}, 611, 529, nullptr},
        {"altitude -1e30 m: thousands", 0, {{"Altitude", -1e30}}, 563, 529, nullptr},
        {"altitude -1e30 m: twenties", 0, {{"Altitude", -1e30}}, 611, 529, nullptr},
        {"speed 250 kt: hundreds", 0, {{"IndicatedAirspeed", 250 / kKnots}, {"Vmo", 180}}, 40, drum_row, "2"},
        {"speed 250 kt: ones", 0, {{"IndicatedAirspeed", 250 / kKnots}, {"Vmo", 180}}, 74, drum_row, "0"},
        {"speed 1e30 m/s: hundreds", 0, {{"IndicatedAirspeed", 1e30}}, 40, drum_row, nullptr},
        {"speed 1e30 m/s: ones", 0, {{"IndicatedAirspeed", 1e30}}, 74, drum_row, nullptr},
        {"Mach 0.75: tens", 0, {{"AirspeedMachNumber", 1}, {"MachNumber", 0.75}}, 57, drum_row, "7"},
        {"Mach 1e30: tens", 0, {{"AirspeedMachNumber", 1}, {"MachNumber", 1e30}}, 57, drum_row, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_learjet45 display;
        AddConstantInputs(display, c.inputs);
        SetTextInput(display, "FMS1NextWaypointIdentifier", "WPT");
        const display_recorder recorder = PaintRecorded(display, c.screen);
        // Plain or, on the drums, styled.
        const display_op* text = TextAt(recorder, c.x, c.y);
        for (const display_op& op : recorder.ops)
            if (!text && op.name == "TextStyled" && std::fabs(op.values[0] - c.x) < 0.01f &&
                std::fabs(op.values[1] - c.y) < 0.01f)
                text = &op;
        if (!c.text)
        {
            EXPECT_TRUE(!text || text->text.empty()) << std::string(text->text.begin(), text->text.end());
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, U(c.text));
    }
}

// 101 kt exactly: the ones drum stands still on 1 at the readout's centre row, not a step short
// of it on 0 and rolling.
TEST(display_learjet45_readouts, SpeedDrumsStandStillOnAnExactSpeed)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"IndicatedAirspeed", 101 / kKnots}, {"Vmo", 180}});
    const display_recorder recorder = PaintRecorded(display, 0);
    const display_op* ones = nullptr;
    for (const display_op& op : recorder.ops)
        if (op.name == "TextStyled" && op.values[0] == 74 && op.values[1] == 530 - 18.85f)
            ones = &op;
    ASSERT_NE(ones, nullptr);
    EXPECT_EQ(ones->text, U("1"));
}

// Values the scales cannot show: every coordinate stays finite, the pushes balance and the frame
// ends; the elements placed by a value that is not finite are left out.
TEST(display_learjet45_readouts, NonFiniteValuesLeaveTheirElementsOut)
{
    constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
    display_learjet45 display;
    AddConstantInputs(display, {{"Altitude", kNaN}, {"VerticalSpeed", kNaN}, {"IndicatedAirspeed", kNaN},
                                {"PressureSetting", kNaN}, {"MagneticHeading", kNaN}});
    const display_recorder recorder = PaintRecorded(display, 0);
    for (const display_op& op : recorder.ops)
        for (float32 v : op.values)
            ASSERT_TRUE(std::isfinite(v)) << op.name;
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" || op.name == "TextStyled")
        {
            const std::string text(op.text.begin(), op.text.end());
            EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        }
    // No altitude digits in the readout box, no pressure setting, no vertical speed readout.
    EXPECT_EQ(TextAt(recorder, 510, 330), nullptr);
    EXPECT_EQ(TextAt(recorder, 600, 160), nullptr);
}

// Page readouts formed as whole numbers from a value that is not finite show nothing, where a
// finite value shows its number; the summary and flight-controls pages' trims, the cabin readouts
// and the fuel quantities.
TEST(display_learjet45_readouts, NonFinitePageReadoutsShowNothing)
{
    struct page_case
    {
        const char* name;
        int32 page;
        std::initializer_list<const char*> inputs;
        float32 x, y;
        float32 size;  // the readout's size where a label stands at the same place, else 0
    };
    // Canvas positions: the cabin page's rows stand at 85 + 111 and 85 + 20, the fuel page's at 60.
    const page_case cases[] = {
        {"summary cabin altitude", 1, {"CabinAltitude"}, 440, 145, 0},
        {"summary aileron trim", 1, {"AileronTrim"}, 613, 145, 0},
        {"summary rudder trim", 1, {"RudderTrim"}, 613, 109, 0},
        {"cabin rate", 4, {"CabinRate"}, 600, 85 + 111 + 62.64f, 0},
        {"cabin altitude", 4, {"CabinAltitude"}, 600, 85 + 111, 0},
        {"manual rate", 4, {"CabinManualRate"}, 600, 85 + 20 + 31.32f, 0},
        {"landing altitude", 4, {"CabinLandingAltitude"}, 600, 85 + 20, 0},
        {"flight controls aileron trim", 5, {"AileronTrim"}, 295, 260, 23.2f},
        {"flight controls rudder trim", 5, {"RudderTrim"}, 295, 156, 23.2f},
        {"fuselage fuel", 6, {"FuelFuselage"}, 315, 138, 0},
        {"fuel used", 6, {"FuelUsed"}, 285, 100, 0},
        {"fuel on board", 6, {"FuelFuselage", "FuelLeftWing"}, 285, 270, 0},
    };
    for (const page_case& c : cases)
        for (float64 value : {std::numeric_limits<float64>::quiet_NaN(), std::numeric_limits<float64>::infinity(),
                              -std::numeric_limits<float64>::infinity(), 0.5})
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(value));
            display_learjet45 display;
            display_inputs::AddConstantInput(display, "Page", float64(c.page));
            for (const char* name : c.inputs)
                display_inputs::AddConstantInput(display, name, value);
            const display_recorder recorder = PaintRecorded(display, 1);
            bool drawn = false;
            for (const display_op& op : recorder.ops)
                if (op.name == "Text" && std::fabs(op.values[0] - c.x) < 0.01f && std::fabs(op.values[1] - c.y) < 0.01f &&
                    (c.size == 0 || op.values[2] == c.size))
                {
                    drawn = true;
                    EXPECT_EQ(op.text.empty(), !std::isfinite(value)) << std::string(op.text.begin(), op.text.end());
                }
            EXPECT_TRUE(drawn);
        }
}

// A radio altitude of -infinity is below the ceiling: its box shows, without a number (not a
// saturated one); one without a value or above the ceiling has no box.
TEST(display_learjet45_readouts, NonFiniteRadioAltitudeShowsNoNumber)
{
    const struct
    {
        float64 metres;
        bool box;
    } cases[] = {{-std::numeric_limits<float64>::infinity(), true},
                 {std::numeric_limits<float64>::infinity(), false},
                 {std::numeric_limits<float64>::quiet_NaN(), false},
                 {-1e30, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        display_learjet45 display;
        AddConstantInputs(display, {{"RadarAltitude", c.metres}});
        const display_recorder recorder = PaintRecorded(display, 0);
        bool box = false;
        for (const display_op& op : recorder.ops)
            box = box || (op.name == "Rect" && op.values[0] == 265 && op.values[1] == 389);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(TextAt(recorder, 331.4f, 406.5f), nullptr);
    }
}

// Every number or integer input of the class, one at a time, beyond the int32 range in its
// readout's unit: no screen or page prints a number formed from a saturated integer
// (display_inputs::LongNumbers alike at 1e20 and 4e20). The autopilot holds a vertical speed and
// FMS 1 has a next waypoint, so their readouts show too.
TEST(display_learjet45_readouts, HugeValuesPrintNoSaturatedNumber)
{
    const struct
    {
        int32 screen;
        float64 page;
    } screens[] = {{0, 0}, {1, 1}, {1, 4}, {1, 5}, {1, 6}, {2, 0}, {3, 0}};
    for (const auto& sc : screens)
    {
        const auto frame = [&](const char* name, float64 value) {
            display_learjet45 display;
            AddConstantInputs(display, {{"Page", sc.page}, {name, value}});
            SetTextInput(display, "AutopilotActiveVerticalMode", "VS");
            SetTextInput(display, "FMS1NextWaypointIdentifier", "WPT");
            return PaintRecorded(display, sc.screen).ops;
        };
        EXPECT_EQ(display_inputs::SaturatedLongNumbers(display_learjet45::InputNames(), frame), std::vector<std::string>())
            << "screen " << sc.screen << " page " << sc.page;
    }
}

// An altitude beyond the tape's reach shows as the tape's end, 99999 ft, on the drums while it lies
// within the int32 range in feet; beyond it the drums show no digits. The scale's marks stand at
// the end either way.
TEST(display_learjet45_readouts, HugeAltitudeShowsTheTapesEnd)
{
    const struct
    {
        float64 metres;
        const char* thousands;  // null: none
        const char* mark;       // the scale's label at 100000 ft
    } cases[] = {
        {1e8, "99", "1000"},
        {-1e8, "-99", "-1000"},
        {1e30, nullptr, "1000"},
        {-1e30, nullptr, "-1000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        display_learjet45 display;
        AddConstantInputs(display, {{"Altitude", c.metres}});
        const display_recorder recorder = PaintRecorded(display, 0);
        bool thousands = false, digits = false, mark = false;
        for (const display_op& op : recorder.ops)
        {
            if (op.name != "Text" && op.name != "TextStyled")
                continue;
            thousands = thousands || (c.thousands && op.text == U(c.thousands) && op.values[0] == 563);
            // Any digit on the drums' columns (thousands, hundreds, twenties).
            digits = digits || ((op.values[0] == 563 || op.values[0] == 582 || op.values[0] == 611) &&
                                op.text.find_first_of(u"0123456789") != std::u16string::npos);
            mark = mark || (op.name == "Text" && op.values[0] == 581 && op.text == U(c.mark));
        }
        EXPECT_EQ(thousands, c.thousands != nullptr);
        EXPECT_EQ(digits, c.thousands != nullptr);
        EXPECT_TRUE(mark);
        for (const display_op& op : recorder.ops)
            for (float32 v : op.values)
                ASSERT_TRUE(std::isfinite(v)) << op.name;
    }
}
// The HSI's course number from a selected course that is not finite, or beyond the int32 range in
// degrees, is left out (not "090", nor a number of a saturated integer); the course label stays.
TEST(display_learjet45_readouts, NonFiniteCourseShowsNoNumber)
{
    for (const float64 value : {std::numeric_limits<float64>::quiet_NaN(), std::numeric_limits<float64>::infinity(),
                                -std::numeric_limits<float64>::infinity(), 1e30, -1e30})
    {
        SCOPED_TRACE(value);
        display_learjet45 display;
        display_inputs::AddConstantInput(display, "SelectedCourse1", value);
        display_inputs::AddConstantInput(display, "NavigationSourceOtherSide", 1);
        display.ReadPfdInputs();
        display_recorder recorder;
        display.DrawHsi(recorder);
        EXPECT_EQ(TextAt(recorder, 20, 279), nullptr);
        const display_op* label = TextAt(recorder, 70, 280);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, U(" CRS"));
    }
}
}  // namespace
