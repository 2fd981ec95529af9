// Readouts that truncate a converted value show the whole number of an exact input (10000 ft
// given in metres, 250 kt in m/s), and inputs no simulation should send (not a number, infinite,
// beyond the int range) leave out what depends on them without breaking the screen.
#include "../gallery_inputs.h"
#include "b747_display_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace b747_readouts_test
{
using namespace b747_display_test;

constexpr float64 kMetresPerFoot = 0.3048;
constexpr float64 kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();

// The texts of the screen at (x, y), exactly.
std::vector<const display_op*> TextsAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    std::vector<const display_op*> found;
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.values[0] == x && op.values[1] == y)
            found.push_back(&op);
    return found;
}

TEST(display_b747_readouts, ExactInputsShowTheirWholeNumber)
{
    const struct
    {
        const char* what;
        int32 screen;
        const char* input;
        float64 value;
        float32 x, y;
        const char* text;
        const float32 (&colour)[4];
    } cases[] = {
        {"pressure 99500 Pa", 0, "PressureSetting", 99500, 595, 60, "995  HPA", b747_green},
        {"pressure 101300 Pa", 0, "PressureSetting", 101300, 595, 60, "1013  HPA", b747_green},
        {"pressure 101325 Pa", 0, "PressureSetting", 101325, 595, 60, "1013  HPA", b747_green},
        {"ground speed 250 kt", 1, "GroundSpeed", 250 * kMetresPerSecondPerKnot, 60, 610, "250", b747_bright_green},
        {"true airspeed 300 kt", 1, "TrueAirSpeed", 300 * kMetresPerSecondPerKnot, 185, 610, "300", b747_bright_green},
        {"wind 100 kt", 1, "WindSpeed", 100 * kMetresPerSecondPerKnot, 90, 580, "100", b747_bright_green},
        {"cabin altitude 1000 ft", 2, "CabinAltitude", 1000 * kMetresPerFoot, 191, 47, "1000", b747_white},
        {"landing altitude 100 ft", 2, "LandingElevationHeight", 100 * kMetresPerFoot, 191, 24, "100", b747_white},
        {"cabin rate 1000 ft/min", 2, "CabinVS", 1000 * kMetresPerFoot / 60, 290, 47, "1000", b747_white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_b747 display;
        SetConstantInputs(display, {{c.input, c.value}});
        const std::vector<display_op> ops = PaintScreen(display, c.screen);
        const std::vector<const display_op*> texts = TextsAt(ops, c.x, c.y);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Ascii(texts[0]->text), c.text);
        ExpectColour(*texts[0], c.colour);
    }
}

// A readout whose value lies beyond the int32 range in its unit shows no number: not a saturated
// one, not one held at a limit (100000 ft, 99950 ft/min, 99999 ft, the tapes' ends on the drums)
// and not a wrapped direction; ordinary values show theirs, and values within the range beyond the
// old limits show theirs too.
TEST(display_b747_readouts, HugeValuesShowNoNumber)
{
    const float32 course_090 = 7.853982f - 90.01f / 57.3f;
    const float32 speed_row = 321 - 0.5f * 37.7f;  // the speed drums' middle row
    const struct
    {
        const char* what;
        int32 screen;
        std::initializer_list<named_value> inputs;
        float32 x, y;
        const char* text;  // null: no number
    } cases[] = {
        {"pressure 101325 Pa", 0, {{"PressureSetting", 101325}}, 595, 60, "1013  HPA"},
        {"pressure 1e30 Pa", 0, {{"PressureSetting", 1e30}}, 595, 60, nullptr},
        {"pressure 3e11 Pa", 0, {{"PressureSetting", 3e11}}, 595, 60, nullptr},
        {"pressure -1e30 Pa", 0, {{"PressureSetting", -1e30}}, 595, 60, nullptr},
        {"Mach 0.785", 0, {{"MachNumber", 0.785}}, 116, 92 - 37.7f, ".785"},
        {"Mach 1e30", 0, {{"MachNumber", 1e30}}, 116, 92 - 37.7f, nullptr},
        {"selected altitude 164000 ft", 0, {{"SelectedAltitude", 50000}}, 550, 552, "164"},
        {"selected altitude 1e30 m", 0, {{"SelectedAltitude", 1e30}}, 550, 552, nullptr},
        {"selected altitude -1e30 m", 0, {{"SelectedAltitude", -1e30}}, 550, 552, nullptr},
        {"selected metres 3050", 0, {{"MetersVisible", 1}, {"SelectedAltitude", 3048}}, 585, 589.7f, "3050M"},
        {"selected metres 1e30", 0, {{"MetersVisible", 1}, {"SelectedAltitude", 1e30}}, 585, 589.7f, nullptr},
        {"radio altitude -200 ft", 0, {{"RadarAltitude", -200 * kMetresPerFoot}}, 470, 515, "-200"},
        {"radio altitude -1e30 m", 0, {{"RadarAltitude", -1e30}}, 470, 515, nullptr},
        {"vertical speed 118100 ft/min", 0, {{"VerticalSpeed", 600}}, 645, 496, "118100"},
        {"vertical speed 1e30 m/s", 0, {{"VerticalSpeed", 1e30}}, 645, 496, nullptr},
        {"vertical speed -1e30 m/s", 0, {{"VerticalSpeed", -1e30}}, 645, 146, nullptr},
        {"selected heading 090", 0, {{"SelectedHeading", course_090}}, 260, 24, "090"},
        {"selected heading 1e30 rad", 0, {{"SelectedHeading", 1e30}}, 260, 24, nullptr},
        {"selected heading -1e30 rad", 0, {{"SelectedHeading", -1e30}}, 260, 24, nullptr},
        {"ILS course 090", 0, {{"GlideSlopeSignalStrength", 0.5}, {"ILSCourse", course_090}}, 200, 110, "090"},
        {"ILS course 1e30 rad", 0, {{"GlideSlopeSignalStrength", 0.5}, {"ILSCourse", 1e30}}, 200, 110, nullptr},
        {"wind from 000", 1, {{"WindHeading", 4.712389}}, 75, 580, "000"},
        {"wind from 1e30 rad", 1, {{"WindHeading", 1e30}}, 75, 580, nullptr},
        {"wind from 3e11 rad", 1, {{"WindHeading", 3e11}}, 75, 580, nullptr},
        {"track 090", 1, {{"RoseSelect", 2}, {"MagneticTrack", course_090}}, 331, 596, "090"},
        {"track -1e30 rad", 1, {{"RoseSelect", 2}, {"MagneticTrack", -1e30}}, 331, 596, nullptr},
        {"VOR course 000", 1, {{"RoseSelect", 1}, {"OBS1", zvmath::kPi / 2}}, 580, 590, "000"},
        {"VOR course 1e30 rad", 1, {{"RoseSelect", 1}, {"OBS1", 1e30}}, 580, 590, nullptr},
        // The rolling drums: the altitude's thousands and twenties, the speed's hundreds and tens.
        {"altitude 10000 ft: thousands", 0, {{"Altitude", 3048}}, 585 - 14.45f, 322, "10"},
        {"altitude 10000 ft: twenties", 0, {{"Altitude", 3048}}, 610.5f, 320, "00"},
        {"altitude 1e30 m: thousands", 0, {{"Altitude", 1e30}}, 585 - 14.45f, 322, nullptr},
        {"altitude 1e30 m: twenties", 0, {{"Altitude", 1e30}}, 610.5f, 320, nullptr},
        {"altitude -1e30 m: thousands", 0, {{"Altitude", -1e30}}, 585 - 14.45f, 322, nullptr},
        {"altitude -1e30 m: twenties", 0, {{"Altitude", -1e30}}, 610.5f, 320, nullptr},
        {"speed 300 kt: hundreds", 0, {{"IndicatedAirSpeed", 300 * kMetresPerSecondPerKnot}}, 52.2f, speed_row, "3"},
        {"speed 300 kt: tens", 0, {{"IndicatedAirSpeed", 300 * kMetresPerSecondPerKnot}}, 70.2f, speed_row, "0"},
        {"speed 1e30 m/s: hundreds", 0, {{"IndicatedAirSpeed", 1e30}}, 52.2f, speed_row, nullptr},
        {"speed 1e30 m/s: tens", 0, {{"IndicatedAirSpeed", 1e30}}, 70.2f, speed_row, nullptr},
        {"speed -1e30 m/s: tens", 0, {{"IndicatedAirSpeed", -1e30}}, 70.2f, speed_row, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_b747 display;
        SetConstantInputs(display, c.inputs);
        const std::vector<display_op> ops = PaintScreen(display, c.screen);
        std::vector<std::string> texts;
        for (const display_op& op : ops)
            if ((op.name == "Text" || op.name == "TextStyled") && std::fabs(op.values[0] - c.x) < 0.01f &&
                std::fabs(op.values[1] - c.y) < 0.01f && !op.text.empty())
                texts.push_back(Ascii(op.text));
        if (!c.text)
        {
            EXPECT_EQ(texts, std::vector<std::string>());
            continue;
        }
        EXPECT_EQ(texts, std::vector<std::string>{c.text});
    }
}

// 300 kt: the drums stand still on 3, 0 and 0, not on 299 rolled nearly through.
TEST(display_b747_readouts, SpeedDrumsOfAnExactSpeedStandOnItsDigits)
{
    display_b747 display;
    SetConstantInputs(display, {{"IndicatedAirSpeed", 300 * kMetresPerSecondPerKnot}});
    const std::vector<display_op> ops = PaintScreen(display, 0);
    const float32 row = 321 - 0.5f * 37.7f;  // the middle row of the readout
    for (const auto& [x, digit] : {std::pair{52.2f, "3"}, std::pair{70.2f, "0"}, std::pair{88.2f, "0"}})
    {
        const std::vector<const display_op*> texts = TextsAt(ops, x, row);
        ASSERT_EQ(texts.size(), 1u) << x;
        EXPECT_EQ(Ascii(texts[0]->text), digit) << x;
    }
}

// Values far past the tapes stay within what the tapes and readouts can show: the altitude
// readout holds at 100000 ft while the altitude in feet lies within the int32 range and is left
// out beyond it, where the scale still stands at its end.
TEST(display_b747_readouts, HugeValuesKeepThePrimaryFlightDisplayWithinItsRange)
{
    const struct
    {
        const char* what;
        float64 altitude;
        const char* thousands;  // null: no readout
        const char* label;      // the scale's thousands label at the tape's end
    } cases[] = {
        {"1e8 m", 1e8, "100", "100"},
        {"-1e8 m", -1e8, "-100", "-100"},
        {"-2147483649 m", -2147483649.0, nullptr, "-100"},
        {"1e30 m", 1e30, nullptr, "100"},
        {"-1e30 m", -1e30, nullptr, "-100"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_b747 display;
        SetConstantInputs(display, {{"Altitude", c.altitude},
                                    {"SelectedAltitude", c.altitude},
                                    {"VerticalSpeed", c.altitude},
                                    {"RadarAltitude", c.altitude},
                                    {"PitchAngle", c.altitude},
                                    {"Heading", c.altitude},
                                    {"IndicatedAirSpeed", c.altitude}});
        const std::vector<display_op> ops = PaintScreen(display, 0);
        EXPECT_TRUE(gallery_inputs::AllFinite(ops));
        const std::vector<const display_op*> thousands = TextsAt(ops, 585 - 14.45f, 322);
        if (!c.thousands)
            EXPECT_TRUE(thousands.empty());
        else
        {
            ASSERT_EQ(thousands.size(), 1u);
            EXPECT_EQ(Ascii(thousands[0]->text), c.thousands);
        }
        // The scale's label at 100000 ft stands on the readout's line either way.
        bool label = false;
        for (const display_op& op : ops)
            label = label || (op.name == "Text" && op.values[0] == 551 && std::fabs(op.values[1] - 322) < 0.01f &&
                              Ascii(op.text) == c.label);
        EXPECT_TRUE(label);
    }
}

// Not a number or infinite: the readouts and pointers that depend on the value are left out, the
// labels and frames around them stay.
TEST(display_b747_readouts, NonFiniteValuesLeaveOutWhatDependsOnThem)
{
    for (const float64 value : {kNaN, kInfinity, -kInfinity})
    {
        SCOPED_TRACE(value);
        display_b747 display;
        SetConstantInputs(display, {{"Altitude", value},
                                    {"PressureSetting", value},
                                    {"VerticalSpeed", value},
                                    {"Heading", value},
                                    {"PitchAngle", value},
                                    {"BankAngle", value},
                                    {"SelectedAirspeed", value}});
        const std::vector<display_op> ops = PaintScreen(display, 0);
        EXPECT_TRUE(gallery_inputs::AllFinite(ops));
        EXPECT_TRUE(TextsAt(ops, 595, 60).empty()) << "pressure setting";
        EXPECT_TRUE(TextsAt(ops, 585 - 14.45f, 322).empty()) << "altitude readout";
        EXPECT_TRUE(TextsAt(ops, 116, 552).empty()) << "selected speed";
        EXPECT_NE(FindText(ops, "MAG"), nullptr);
        EXPECT_NE(FindText(ops, "000"), nullptr) << "the selected altitude stays";

        display_b747 nd;
        SetConstantInputs(nd, {{"GroundSpeed", value}, {"WindHeading", value}, {"Heading", value}});
        const std::vector<display_op> map = PaintScreen(nd, 1);
        EXPECT_TRUE(gallery_inputs::AllFinite(map));
        EXPECT_TRUE(TextsAt(map, 60, 610).empty()) << "ground speed";
        EXPECT_TRUE(TextsAt(map, 75, 580).empty()) << "wind direction";
        EXPECT_NE(FindText(map, "GS"), nullptr);
    }
}
// Whole-number readouts of the engine-indicating display (screen 2) drawn from a value that is not
// finite: the text stands empty at its place, no 0 nor a saturated number; the labels stay.
TEST(display_b747_readouts, NonFiniteWholeNumberReadoutsShowNothing)
{
    const struct
    {
        const char* input;
        float32 x, y;
    } cases[] = {
        {"CabinAltitude", 191, 47},
        {"LandingElevationHeight", 191, 24},
        {"CabinVS", 290, 47},
        {"TotalAirTemperature", 66, 614},
    };
    for (const auto& c : cases)
        for (const float64 value : {kNaN, kInfinity, -kInfinity})
        {
            SCOPED_TRACE(testing::Message() << c.input << " " << value);
            display_b747 display;
            SetConstantInputs(display, {{c.input, value}});
            const std::vector<display_op> ops = PaintScreen(display, 2);
            EXPECT_TRUE(gallery_inputs::AllFinite(ops));
            const std::vector<const display_op*> texts = TextsAt(ops, c.x, c.y);
            bool empty = false;
            for (const display_op* text : texts)
            {
                const std::string ascii = Ascii(text->text);
                empty = empty || ascii.empty();
                EXPECT_EQ(ascii.find_first_of("0123456789+"), std::string::npos) << ascii;
            }
            EXPECT_TRUE(empty);
        }
}
// A selected altitude that is not finite leaves its readout (thousands, hundreds, metres) and its
// marker out; a finite one shows as before.
TEST(display_b747_readouts, NonFiniteSelectedAltitudeLeavesItsReadoutOut)
{
    for (const float64 value : {kNaN, kInfinity, -kInfinity, 3048.0})
    {
        SCOPED_TRACE(value);
        display_b747 display;
        SetConstantInputs(display, {{"SelectedAltitude", value}, {"MetersVisible", 1}});
        const std::vector<display_op> ops = PaintScreen(display, 0);
        EXPECT_TRUE(gallery_inputs::AllFinite(ops));
        const bool finite = std::isfinite(value);
        // On the canvas: thousands at (550, 552), hundreds at (550, 554), metres at (585, 589.7).
        const auto near = [&](float32 x, float32 y) {
            std::string found;
            size_t count = 0;
            for (const display_op& op : ops)
                if ((op.name == "Text" || op.name == "TextStyled") && std::fabs(op.values[0] - x) < 0.01f &&
                    std::fabs(op.values[1] - y) < 0.01f)
                {
                    found = Ascii(op.text);
                    ++count;
                }
            EXPECT_LE(count, 1u);
            return found;
        };
        EXPECT_EQ(near(550, 552), finite ? "10" : "") << "thousands";
        EXPECT_EQ(near(550, 554), finite ? "000" : "") << "hundreds";
        EXPECT_EQ(near(585, 589.7f), finite ? "3050M" : "") << "metres";
    }
}
// The engine page's oil readouts (engine 1's column) and a wheel's brake temperature from a value
// that is not finite: the text stands empty, not 0.
TEST(display_b747_readouts, NonFiniteOilAndBrakeReadoutsShowNothing)
{
    const struct
    {
        const char* input;
        float32 y;
    } oil[] = {{"Engine1OilPressure", 322}, {"Engine1OilTemp", 238}, {"Engine1OilQuantity", 153}};
    for (const float64 value : {kNaN, kInfinity, -kInfinity})
    {
        SCOPED_TRACE(value);
        for (const auto& c : oil)
        {
            SCOPED_TRACE(c.input);
            display_b747 display;
            SetConstantInputs(display, {{c.input, value}});
            const std::vector<display_op> ops = PaintScreen(display, display_b747::kEnginePage);
            const std::vector<const display_op*> texts = TextsAt(ops, 74, c.y);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(Ascii(texts[0]->text), "");
        }
        display_b747 display;
        display_recorder recorder;
        display.DrawWheel(recorder, 111, 420, 1379000, float32(value), true);
        const std::vector<const display_op*> brake = TextsAt(recorder.ops, 111, 420);
        ASSERT_EQ(brake.size(), 1u);
        EXPECT_EQ(Ascii(brake[0]->text), "");
    }
}
// A value beyond the int32 range prints no saturated integer on any screen.
TEST(display_b747_readouts, HugeValuesPrintNoSaturatedNumber)
{
    for (const std::string& text : display_inputs::SaturatedReadouts<display_b747>(display_b747::kScreenCount))
        ADD_FAILURE() << text;
}

// A huge arrival time, vertical deviation, wind direction or localizer course (with a waypoint
// named and a vertical profile, so that every readout of them runs) draws no number of seven or
// more digits: each is left out.
TEST(display_b747_readouts, HugeNavigationValuesDrawNoLongNumber)
{
    const struct
    {
        const char* input;
        int32 screen;
    } cases[] = {
        {"NextWaypointETAHours", 1}, {"NextWaypointETAMinutes", 1}, {"VerticalDeviation", 1},
        {"WindHeading", 1},          {"ILSCourse", 0},
    };
    for (const auto& c : cases)
        for (const float64 value : {1e30, -1e30})
        {
            SCOPED_TRACE(std::string(c.input) + " " + std::to_string(value));
            display_b747 display;
            SetTextInput(display, "NextWaypointIdentifier", "ONE");
            SetConstantInputs(display, {{"RoseSelect", 2}, {"HasVerticalProfile", 1}, {"NextWaypointETAHours", 9},
                                        {"NextWaypointETAMinutes", 5}, {"VerticalDeviation", 200},
                                        {"GlideSlopeSignalStrength", 1}});
            SetConstantInputs(display, {{c.input, value}});
            for (const std::string& text : TextStrings(PaintScreen(display, c.screen)))
            {
                size_t run = 0, longest = 0;
                for (const char ch : text)
                {
                    run = ch >= '0' && ch <= '9' ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                EXPECT_LT(longest, 7u) << text;
            }
        }
}
}  // namespace b747_readouts_test
