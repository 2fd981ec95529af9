// A380 readouts of converted inputs at their boundary values: an input that stands for an exact
// reading (99500 Pa, the m/s of 250 kt, the metres of 8000 ft) shows that reading, in its colour;
// and headings of many turns or with no value keep every coordinate finite.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace a380_readouts_test
{
using a380_display_test::named_value;
using a380_display_test::Record;

// NaN and the infinities stand for inputs with no value throughout this file.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();

// All Text ops whose text equals the given one exactly after conversion to UTF-16, in recorded
// order.
std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Text" && op.text == display_inputs::U(text))
            found.push_back(op);
    return found;
}

// One readout: the inputs set before recording the screen, the text expected exactly once, its
// colour as four floats, and its anchor x and y.
struct readout_case
{
    const char* what;
    int32 screen;
    std::vector<named_value> inputs;
    const char* text;
    const float32* colour;
    float32 x, y;
};

TEST(display_a380_readouts, ExactInputsShowTheirExactReading)
{
    // 250 kt in m/s: 250 × 1852 / 3600 ≈ 128.611.
    constexpr float64 k250Knots = 250 * 1852.0 / 3600;
    const readout_case cases[] = {
        {"PFD QNH 995", 0, {{"PressureSetting", 99500}}, "995", a380_cyan, 457, 258},
        {"PFD QNH 1013", 0, {{"PressureSetting", 101300}}, "1013", a380_cyan, 457, 258},
        {"PFD QNH standard", 0, {{"PressureSetting", 101325}}, "1013", a380_cyan, 457, 258},
        {"standby 995", 1, {{"PressureSetting", 99500}}, "995", a380_cyan, 234, 60},
        {"standby 1013", 1, {{"PressureSetting", 101300}}, "1013", a380_cyan, 234, 60},
        {"ground speed 250 kt", 4, {{"GroundSpeed", k250Knots}}, "250", a380_bright_green, 40, 714},
        {"true airspeed 250 kt", 4, {{"TrueAirSpeed", k250Knots}}, "250", a380_bright_green, 165, 714},
        // 2438.4 m is 8000 ft; 2.54 m/s is 500 ft/min; 295.15 K is 22 degrees.
        {"cabin altitude", 3, {{"Page", 1}, {"CabinAltitude", 2438.4}}, "8000", a380_green, 453, 299},
        {"cabin climb", 3, {{"Page", 1}, {"CabinVS", 2.54}}, "500", a380_green, 453, 399},
        {"cockpit temperature", 3, {{"Page", 1}, {"CockpitTemperature", 295.15}}, "22", a380_green, 52, 367},
        // 1.2 x 600.125 - 173.15 is 547.
        {"EGT", 2, {{"Engine1EGT", 600.125}}, "547", a380_green, 62, 473.95f},
    };
    for (const readout_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_a380 display;
        for (const named_value& input : c.inputs)
            a380_display_test::SetInput(display, input.name, input.value);
        // Exactly one matching text; a second copy or none fails the case before its colour and
        // place are read.
        const std::vector<display_op> found = TextsOf(Record(display, c.screen), c.text);
        ASSERT_EQ(found.size(), 1u);
        // The colour pointer is viewed as a four-float array, so each case's colour must point at
        // four floats.
        a380_display_test::ExpectColour(found[0], reinterpret_cast<const float32(&)[4]>(*c.colour));
        // Float equality to a few units in the last place: the anchors must match, not merely lie
        // near.
        EXPECT_FLOAT_EQ(found[0].values[0], c.x);
        EXPECT_FLOAT_EQ(found[0].values[1], c.y);
    }
}

// The PFD and the standby instrument show no number for a pressure setting with no value.
TEST(display_a380_readouts, PressureSettingWithoutValueShowsNoNumber)
{
    // Screens 0 and 1, each with NaN and with infinity on a fresh display.
    for (const int32 screen : {0, 1})
        for (const float64 missing : {kNaN, kInfinity})
        {
            display_a380 display;
            a380_display_test::SetInput(display, "PressureSetting", missing);
            // A cyan text (red 0, green 1, blue 1) anchored at x 457 or 234, where the pressure
            // readout stands on the two screens, is a failure; alpha is not compared.
            for (const display_op& op : Record(display, screen))
                if (op.name == "Text" && (op.values[0] == 457 || op.values[0] == 234) && op.colour[0] == 0 &&
                    op.colour[1] == 1 && op.colour[2] == 1)
                    ADD_FAILURE() << "a cyan number on screen " << screen << " for " << missing;
        }
}

// An engine's EGT with no value has no boxed number; the others keep theirs.
TEST(display_a380_readouts, EgtWithoutValueHasNoBox)
{
    display_a380 display;
    // Engines 1 and 2 get no value, engines 3 and 4 the 600.125 that reads 547.
    a380_display_test::SetInputs(display, {{"Engine1EGT", kNaN}, {"Engine2EGT", kInfinity}, {"Engine3EGT", 600.125},
                                           {"Engine4EGT", 600.125}});
    const std::vector<display_op> ops = Record(display, 2);
    EXPECT_EQ(TextsOf(ops, "547").size(), 2u);
    for (const display_op& op : ops)
    {
        // The size check guards the index; any text anchored on row 473.95 at x 62 or 180 fails
        // the test.
        const bool in_box = op.values.size() >= 2 && op.values[1] == 473.95f && (op.values[0] == 62 || op.values[0] == 180);
        EXPECT_FALSE(op.name == "Text" && in_box) << std::string(op.text.begin(), op.text.end());
    }
}

// A primary flight display, standby, navigation, system or engine display element fed by an input with no value
// is left out: the screens name no failure flag or dashes for it. The same element shows for a finite value, so each row can fail.
bool Coloured(const display_op& op, const float32* colour)
{
    // All four components must match exactly, alpha included, so colour must hold four floats.
    return std::equal(op.colour, op.colour + 4, colour);
}

// Ops are recorded on screen: shapes are told apart by sizes that turning and moving keep.
bool TriangleBase(const display_op& op, float32 base)
{
    // Length of the side from the second vertex to the third, within 0.01: vertices (0, 0), (10,
    // 0), (10, 29) give base 29.
    return std::fabs(std::hypot(op.values[4] - op.values[2], op.values[5] - op.values[3]) - base) < 0.01f;
}

bool LineLength(const display_op& op, float32 length)
{
    // Distance between a line's two endpoints, within 0.01: a line from (0, 0) to (3, 4) has
    // length 5.
    return std::fabs(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) - length) < 0.01f;
}

bool PfdLadderBar(const display_op& op) { return op.name == "LineStyled" && LineLength(op, 75); }

// A wide green flight director bar: 0 is the upright roll bar, 1 the level pitch bar.
template <int axis>
bool DirectorBar(const display_op& op)
{
    // Width 7.25; axis 0 compares the x of both ends, so the bar is upright, and axis 1 compares
    // y, so it is level.
    return op.name == "Line" && op.values[4] == 7.25f && op.values[axis] == op.values[axis + 2];
}

bool PitchLimit(const display_op& op) { return op.name == "LineStyled" && LineLength(op, 9); }

bool GreenLineFrom(const display_op& op, float32 x, float32 y)
{
    // Exact start point, so only a line drawn from that pivot matches.
    return op.name == "Line" && Coloured(op, a380_green) && op.values[0] == x && op.values[1] == y;
}

// The balance index's outer wedge.
bool PfdBalanceIndex(const display_op& op)
{
    return op.name == "FillTriangle" && TriangleBase(op, 29);
}

bool IsText(const display_op& op, const char* text)
{
    return op.name == "Text" && op.text == display_inputs::U(text);
}

bool GreenTextAt(const display_op& op, float32 x, float32 y)
{
    return op.name == "Text" && op.values[0] == x && op.values[1] == y && Coloured(op, a380_green);
}

bool LineOf(const display_op& op, float32 length, float32 width)
{
    // Tolerance 0.1, looser than LineLength's, while the width must match exactly.
    return op.name == "Line" && op.values[4] == width &&
           std::fabs(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) - length) < 0.1f;
}

// A green line of width 2 and the given length: a bearing pointer's stroke.
bool GreenLineOf(const display_op& op, float32 length)
{
    return LineOf(op, length, 2) && Coloured(op, a380_green);
}

// A compass card's labels are white and centred.
bool CardLabel(const display_op& op)
{
    return op.name == "Text" && op.alignment == 1 && Coloured(op, a380_white);
}

// A case of the absent-value test: fixed inputs set first, then input set to finite, NaN and both
// infinities, with element required exactly for the finite value; a mode text, when named, is set
// last.
struct absent_case
{
    const char* what;
    std::vector<named_value> fixed;
    const char* input;
    float64 finite;
    bool (*element)(const display_op&);
    // The primary flight display unless a case gives another screen.
    int32 screen = 0;
    const char* mode_input = nullptr;  // a text input set to mode
    const char* mode = nullptr;
};

bool StartsWith(const display_op& op, const char* prefix)
{
    // compare returns 0 only when the first start.size() units equal the prefix; a shorter text
    // compares unequal.
    const std::u16string start = display_inputs::U(prefix);
    return op.name == "Text" && op.text.compare(0, start.size(), start) == 0;
}

bool HasDigit(const display_op& op)
{
    // ASCII digits only; a text of dashes or letters has none.
    return std::any_of(op.text.begin(), op.text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The white stroke of the given length, width 2, of the sidestick indicator around the centre.
bool SidestickStroke(const display_op& op, float32 length)
{
    // Centre taken as (244, 471), each axis within 100.
    return LineOf(op, length, 2) && Coloured(op, a380_white) && std::fabs(op.values[0] - 244) < 100 &&
           std::fabs(op.values[1] - 471) < 100;
}

TEST(display_a380_readouts, ElementsWithoutValueAreLeftOut)
{
    const absent_case cases[] = {
        {"speed tape labels", {}, "IndicatedAirSpeed", 128.6,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 70; }},
        {"speed target", {}, "SelectedAirspeed", 128.6,
         [](const display_op& op) {
             // Any op whose name contains Triangle anchored left of x 122, or the text at x 108,
             // counts when cyan.
             const bool on_tape = op.name.find("Triangle") != std::string::npos && op.values[0] < 122;
             return Coloured(op, a380_cyan) && (on_tape || (op.name == "Text" && op.values[0] == 108));
         }},
        {"maximum speed band", {}, "Vmax", 20,
         [](const display_op& op) { return op.name == "Line" && op.values[0] == 99 && Coloured(op, a380_red); }},
        {"altitude tape labels", {}, "Altitude", 2438.4,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 445; }},
        {"selected altitude", {}, "SelectedAltitude", 2438.4,
         [](const display_op& op) {
             return op.name == "Text" && (op.values[0] == 469 || op.values[0] == 407) && Coloured(op, a380_cyan);
         }},
        {"metric altitude", {{"MetricSwitch", 1}}, "Altitude", 2438.4,
         [](const display_op& op) { return op.name == "Text" && Coloured(op, a380_green) && op.values[1] == 223; }},
        {"vertical speed pointer and readout", {}, "VerticalSpeed", 5.08,
         [](const display_op& op) {
             return (op.name == "Line" && op.values[0] == 551 && op.values[2] == 523) ||
                    (op.name == "Text" && op.values[0] == 558);
         }},
        {"radio altitude readout", {}, "RadarAltitude", 100,
         [](const display_op& op) {
             return op.name == "Text" && op.values[0] == 244 && std::fabs(op.values[1] - 331.8f) < 0.01f;
         }},
        {"heading card labels", {}, "Heading", 0.3,
         [](const display_op& op) { return op.name == "TextStyled" && op.values[1] == 238; }},
        {"selected heading off the card", {{"Heading", 1.5707964}}, "SelectedHeading", 0,
         [](const display_op& op) {
             return op.name == "Text" && (op.values[0] == 366 || op.values[0] == 122) && Coloured(op, a380_cyan);
         }},
        {"sphere without pitch", {}, "PitchAngle", 0.1,
         [](const display_op& op) { return op.name == "FillRect" && op.values[2] == 488; }},
        {"sphere and roll index without bank", {}, "BankAngle", 0.1,
         [](const display_op& op) {
             return (op.name == "FillRect" && op.values[2] == 488) ||
                    (op.name == "FillTriangle" && Coloured(op, a380_yellow) && TriangleBase(op, 14.5f));
         }},
        // The ground fill under the line that sinks with the radio altitude from the horizon (not yet
        // down to the fixed band, 40 high).
        {"ground line without pitch", {{"RadarAltitude", 10}}, "PitchAngle", 0.1,
         [](const display_op& op) {
             // Width 244 and a height other than 40 tell the sinking ground fill from the fixed
             // band.
             return op.name == "FillRect" && Coloured(op, a380_ground_brown) && op.values[2] == 244 && op.values[3] != 40;
         }},
        {"pitch ladder without pitch", {}, "PitchAngle", 0.1, PfdLadderBar},
        {"pitch ladder without bank", {}, "BankAngle", 0.1, PfdLadderBar},
        {"balance index", {}, "Balance", 0.1, PfdBalanceIndex},
        {"balance index without pitch", {}, "PitchAngle", 0.1, PfdBalanceIndex},
        {"director pitch bar", {{"FlightDirectorActive", 1}}, "FlightDirectorPitch", 0.05, DirectorBar<1>},
        {"director pitch bar without pitch", {{"FlightDirectorActive", 1}}, "PitchAngle", 0.05, DirectorBar<1>},
        {"director roll bar", {{"FlightDirectorActive", 1}}, "FlightDirectorBank", 0.05, DirectorBar<0>},
        {"director roll bar without bank", {{"FlightDirectorActive", 1}}, "BankAngle", 0.05, DirectorBar<0>},
        {"director yaw bar",
         {{"FlightDirectorActive", 1}, {"LSSwitch", 1}, {"ILS1GlideSlopeSignalStrength", 1}, {"RadarAltitude", 0}},
         "FlightDirectorYaw", 0.05,
         [](const display_op& op) { return op.name == "Line" && Coloured(op, a380_green) && LineLength(op, 40); }},
        {"maximum pitch limit", {}, "MaxPitch", 0.2, PitchLimit},
        {"minimum pitch limit", {{"MaxPitch", kNaN}, {"RadarAltitude", 1000}}, "MinPitch", -0.2, PitchLimit},
        {"pitch limits without pitch", {{"RadarAltitude", 1000}}, "PitchAngle", 0.1, PitchLimit},
        {"localizer diamond", {{"LSSwitch", 1}, {"ILS1GlideSlopeSignalStrength", 1}}, "ILS1LocalizerDeviation", 0.3,
         [](const display_op& op) {
             // Magenta polygons with y between 280 and 325; the glide slope case below tells its
             // diamond apart by x between 350 and 412.
             return op.name == "Polygon" && Coloured(op, a380_magenta) && op.values[1] > 280 && op.values[1] < 325;
         }},
        {"glide slope diamond", {{"LSSwitch", 1}, {"ILS1GlideSlopeSignalStrength", 1}}, "ILS1GlideSlopeDeviation", 0.3,
         [](const display_op& op) {
             return op.name == "Polygon" && Coloured(op, a380_magenta) && op.values[0] > 350 && op.values[0] < 412;
         }},
        // Green lines starting at the slat, flap and speed brake pivots.
        {"slat pointer", {}, "SlatPosition", 0.5,
         [](const display_op& op) { return GreenLineFrom(op, 66, 73); }},
        {"flap pointer", {}, "FlapPosition", 0.5,
         [](const display_op& op) { return GreenLineFrom(op, 121, 82); }},
        {"flap frame", {{"FlapLeverPosition", 2}}, "FlapPosition", 0.3,
         [](const display_op& op) {
             // Any cyan op anchored in x 60 to 125 and y 35 to 75; the size check guards ops with
             // fewer values.
             return Coloured(op, a380_cyan) && op.values.size() >= 2 && op.values[0] > 60 && op.values[0] < 125 &&
                    op.values[1] > 35 && op.values[1] < 75;
         }},
        {"speed brake needle", {}, "SpeedBrakePosition", 0.5,
         [](const display_op& op) { return GreenLineFrom(op, 93.5f, 87); }},
        {"landing-system frequency", {{"LSSwitch", 1}}, "ILS1Frequency", 110.3e6,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 20 && op.values[1] == 240; }},
        {"standby speed labels", {}, "IndicatedAirSpeed", 128.6,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 43; }, 1},
        {"standby altitude labels and drums", {}, "Altitude", 2438.4,
         [](const display_op& op) {
             return (op.name == "Text" && op.values[0] == 246) ||
                    (op.name == "TextStyled" && op.values[0] > 200 && op.values[1] > 100);
         },
         1},
        {"standby heading card", {}, "Heading", 0.3,
         [](const display_op& op) { return op.name == "TextStyled" && op.values[1] == 49; }, 1},
        {"standby Mach number", {}, "MachNumber", 0.78,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 78 && op.values[1] == 15; }, 1},
        {"standby sphere without pitch", {}, "PitchAngle", 0.1,
         [](const display_op& op) { return op.name == "FillRect" && Coloured(op, a380_sky_blue); }, 1},
        {"standby ladder without bank", {}, "BankAngle", 0.1,
         [](const display_op& op) { return op.name == "LineStyled" && op.values[1] > 70; }, 1},
        {"standby balance index", {}, "BalanceIndicator", 0.1,
         [](const display_op& op) { return op.name == "FillTriangleStyled"; }, 1},
        {"standby localizer diamond", {{"LSSwitch", 1}, {"ILS1GlideSlopeSignalStrength", 1}}, "ILS1LocalizerDeviation",
         0.3,
         [](const display_op& op) {
             return op.name == "Polygon" && Coloured(op, a380_magenta) && op.values[0] > 79 && op.values[0] < 185 &&
                    op.values[1] > 70 && op.values[1] < 110;
         },
         1},
        {"standby glide slope diamond", {{"LSSwitch", 1}, {"ILS1GlideSlopeSignalStrength", 1}},
         "ILS1GlideSlopeDeviation", 0.3,
         [](const display_op& op) {
             return op.name == "Polygon" && Coloured(op, a380_magenta) && op.values[0] > 185 && op.values[0] < 209;
         },
         1},
        {"ND ground speed", {}, "GroundSpeed", 128.6,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 40 && op.values[1] == 714; }, 4},
        {"ND true airspeed", {}, "TrueAirSpeed", 128.6,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 165 && op.values[1] == 714; }, 4},
        {"ND wind direction and arrow", {}, "WindHeading", 1,
         [](const display_op& op) {
             // A line starting within 30 of (55, 654.725) on both axes, or the text at (55, 684).
             const bool arrow = op.name == "Line" && std::fabs(op.values[0] - 55) < 30 &&
                                std::fabs(op.values[1] - 654.725f) < 30;
             return arrow || (op.name == "Text" && op.values[0] == 55 && op.values[1] == 684);
         },
         4},
        {"ND wind speed", {}, "WindSpeed", 10,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 70 && op.values[1] == 684; }, 4},
        {"ND VOR 1 frequency", {{"ADFVOR1Switch", 1}}, "NAV1Frequency", 110.3e6,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 40 && op.values[1] == 251; }, 4},
        {"ND VOR 1 distance", {{"ADFVOR1Switch", 1}}, "DME1Distance", 18520,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 70 && op.values[1] == 221; }, 4},
        {"ND ADF 2 frequency", {{"ADFVOR2Switch", -1}}, "ADF2Frequency", 350e3,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 524 && op.values[1] == 251; }, 4},
        {"ND next waypoint track", {{"Mode", 3}}, "NextWaypointTrack", 1,
         [](const display_op& op) {
             return op.name == "Text" && op.values[0] == 558 && op.values[1] == 714 && Coloured(op, a380_green);
         },
         4},
        {"ND next waypoint distance", {{"Mode", 3}}, "NextWaypointDistance", 10000,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 510 && op.values[1] == 684; }, 4},
        {"ND next waypoint time", {{"Mode", 3}}, "NextWaypointETAHours", 12,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 558 && op.values[1] == 654; }, 4},
        {"SD fuel flow", {}, "Engine1FuelFlow", 0.5, [](const display_op& op) { return IsText(op, "1800"); }, 3},
        {"SD fuel used and total", {}, "Engine1FuelUsed", 1234,
         [](const display_op& op) { return IsText(op, "1234"); }, 3},
        {"SD landing elevation", {}, "LandingElevationHeight", 500,
         [](const display_op& op) { return GreenTextAt(op, 280, 490); }, 3},
        {"SD cabin differential pressure", {}, "DeltaPressure", 68948,
         [](const display_op& op) { return GreenTextAt(op, 183, 432); }, 3},
        {"SD cabin climb and pointer", {}, "CabinVS", 2.54,
         [](const display_op& op) {
             return GreenTextAt(op, 453, 399) || (op.name == "Line" && op.values[2] == 378 && op.values[3] == 416);
         },
         3},
        {"SD cabin altitude", {}, "CabinAltitude", 2438.4, [](const display_op& op) { return GreenTextAt(op, 453, 299); },
         3},
        {"SD cockpit temperature", {}, "CockpitTemperature", 295.15,
         [](const display_op& op) { return GreenTextAt(op, 52, 367); }, 3},
        {"SD lower deck temperature", {}, "LowerDeckFrontTemperature", 295.15,
         [](const display_op& op) { return GreenTextAt(op, 110, 323); }, 3},
        {"SD upper deck range", {}, "UpperDeckTemperature", 295.15,
         [](const display_op& op) { return op.name == "Text" && op.values[1] == 385 && Coloured(op, a380_green); }, 3},
        {"SD total air temperature", {}, "TotalAirTemperature", 295.15,
         [](const display_op& op) { return GreenTextAt(op, 105, 267); }, 3},
        {"SD gross weight", {}, "GrossWeight", 400000, [](const display_op& op) { return GreenTextAt(op, 528, 267); }, 3},
        {"SD centre of gravity", {}, "GrossWeightCG", 0.3, [](const display_op& op) { return GreenTextAt(op, 528, 246); },
         3},
        {"SD fuel on board", {}, "FuelOnBoard", 100000, [](const display_op& op) { return GreenTextAt(op, 528, 225); },
         3},
        {"SD watch hours", {}, "WatchHours", 12, [](const display_op& op) { return GreenTextAt(op, 250, 246); }, 3},
        {"SD watch minutes", {}, "WatchMinutes", 30, [](const display_op& op) { return GreenTextAt(op, 282, 246); }, 3},
        {"EWD N1", {}, "Engine1N1", 0.8, [](const display_op& op) { return IsText(op, "80.0"); }, 2},
        {"EWD boxed thrust", {}, "Engine1Thrust", 0.123, [](const display_op& op) { return IsText(op, "12.3"); }, 2},
        {"EWD throttle lever", {}, "ThrottleLever", 0.5, [](const display_op& op) { return IsText(op, "50.0"); }, 2},
        {"ND rose card", {{"Mode", 2}}, "Heading", 0.3,
         [](const display_op& op) { return CardLabel(op) && op.values[2] == 29; }, 4},
        {"ND arc card", {{"Mode", 3}}, "Heading", 0.3,
         [](const display_op& op) { return CardLabel(op); }, 4},
        {"ND rose selected heading", {{"Mode", 2}, {"Heading", 0.3}}, "SelectedHeading", 1,
         [](const display_op& op) { return op.name == "Polygon" && Coloured(op, a380_cyan); },
         4},
        {"ND arc selected heading", {{"Mode", 3}, {"Heading", 0.3}}, "SelectedHeading", 1,
         [](const display_op& op) { return op.name == "Polygon" && Coloured(op, a380_cyan); },
         4},
        {"ND rose ADF 1 pointer", {{"Mode", 2}, {"ADFVOR1Switch", -1}}, "ADF1Bearing", 1,
         [](const display_op& op) { return GreenLineOf(op, 100); }, 4},
        {"ND rose pointer without heading", {{"Mode", 2}, {"ADFVOR1Switch", -1}}, "Heading", 0.3,
         [](const display_op& op) { return GreenLineOf(op, 100); }, 4},
        {"ND rose ADF 2 pointer", {{"Mode", 2}, {"ADFVOR2Switch", -1}}, "ADF2Bearing", 1,
         [](const display_op& op) { return GreenLineOf(op, 50); }, 4},
        {"ND arc ADF 1 pointer", {{"Mode", 3}, {"ADFVOR1Switch", -1}}, "ADF1Bearing", 1,
         [](const display_op& op) { return GreenLineOf(op, 86); }, 4},
        {"ND VOR course arrow", {{"Mode", 1}}, "NAV1SelectedCourse", 1,
         [](const display_op& op) { return op.name == "Circle" && op.values[2] == 5; }, 4},
        {"ND ILS course arrow", {{"Mode", 0}}, "ILS1Course", 1,
         [](const display_op& op) { return op.name == "Circle" && op.values[2] == 5; }, 4},
        {"standby ND card", {}, "Heading", 0.3,
         [](const display_op& op) { return CardLabel(op) && op.values[2] == 23.2f; }, 5},
        {"standby ND ADF needle", {}, "ADF1Bearing", 1,
         [](const display_op& op) { return op.name == "Line" && op.values[4] == 4 && Coloured(op, a380_yellow); }, 5},
        {"standby ND ADF needle without heading", {}, "Heading", 0.3,
         [](const display_op& op) { return op.name == "Line" && op.values[4] == 4 && Coloured(op, a380_yellow); }, 5},
        {"standby ND course indicator and value", {{"NAV1SignalStrength", 1}}, "NAV1SelectedCourse", 1,
         [](const display_op& op) {
             return (op.name == "Line" && op.values[4] == 4 && Coloured(op, a380_white)) ||
                    (op.name == "Text" && op.values[1] == 146 + 260);
         },
         5},
        {"standby ND selected heading marker and value", {}, "SelectedHeading", 1,
         [](const display_op& op) {
             // Any magenta line or text except the HDG label.
             return (op.name == "Line" || op.name == "Text") && Coloured(op, a380_magenta) && !IsText(op, "HDG");
         },
         5},
        {"standby ND distance", {}, "DME1Distance", 18520,
         // "0.0" is what a distance with no value used to read.
         [](const display_op& op) { return IsText(op, "10.0") || IsText(op, "0.0"); },
         5},
        {"ND stopwatch", {{"Mode", 2}}, "StopwatchTime", 205,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 20 && op.values[1] == 317; }, 4},
        {"EWD thrust pointer", {}, "Engine1Thrust", 0.5,
         [](const display_op& op) { return op.name == "Line" && op.values[4] == 3 && op.values[2] == 62; }, 2},
        {"EWD thrust target ring", {}, "Engine1N1Target", 0.5,
         [](const display_op& op) { return op.name == "ArcBand" && Coloured(op, a380_cyan) && op.values[0] < 120; },
         2},
        {"EWD EGT pointer", {}, "Engine1EGT", 600,
         [](const display_op& op) {
             // A width-3 green line starting within 60 of (62, 487).
             return op.name == "Line" && op.values[4] == 3 && Coloured(op, a380_green) &&
                    std::hypot(op.values[0] - 62, op.values[1] - 487) < 60;
         },
         2},
        {"ND VOR deviation bar", {{"Mode", 1}}, "NAV1Deviation", 0.5,
         [](const display_op& op) { return LineOf(op, 120, 4) && Coloured(op, a380_cyan); }, 4},
        {"standby ND deviation bar", {{"NAV1SignalStrength", 1}}, "NAV1Deviation", 0.5,
         [](const display_op& op) { return LineOf(op, 84, 4) && Coloured(op, a380_white); }, 5},
        // An active frequency with no value reads "DATA", as an untuned one.
        {"RMP active frequency", {}, "VHF1ActiveFrequency", 118.1e6,
         [](const display_op& op) { return IsText(op, "118.100"); }, 6},
        {"RMP standby frequency", {}, "VHF2StandbyFrequency", 121.5e6,
         [](const display_op& op) { return IsText(op, "121.500") || IsText(op, "STBY"); }, 6},
        // An integer input with no integer (NaN, an infinity) stores kNoInteger, which is not shown.
        {"FMA approach category", {}, "AutopilotApproachCapability", 3,
         [](const display_op& op) { return StartsWith(op, "CAT"); }},
        {"FMA vertical speed target", {}, "SelectedVerticalSpeed", 5.08,
         [](const display_op& op) { return op.name == "Text" && Coloured(op, a380_cyan) && op.values[1] == 710; }, 0,
         "AutopilotActiveVerticalMode", "VS"},
        {"FMA flight path angle target", {}, "SelectedFlightPathAngle", -0.0523599,
         [](const display_op& op) { return op.name == "Text" && Coloured(op, a380_cyan) && op.values[1] == 710; }, 0,
         "AutopilotActiveVerticalMode", "FPA"},
        // Neither a number nor "NO".
        {"FMA decision height", {{"DecisionHeightEntered", 1}}, "DecisionHeight", 60.96,
         [](const display_op& op) { return op.name == "Text" && Coloured(op, a380_cyan) && op.values[1] == 660; }},
        {"FMA decision height of 0", {{"DecisionHeightEntered", 1}}, "DecisionHeight", 0,
         [](const display_op& op) { return IsText(op, "NO"); }},
        {"sidestick cross across", {{"RadarAltitude", 0}}, "StickPosX", 0.5,
         [](const display_op& op) { return SidestickStroke(op, 20.5f); }},
        {"sidestick cross along", {{"RadarAltitude", 0}}, "StickPosY", 0.5,
         [](const display_op& op) { return SidestickStroke(op, 20.5f); }},
        {"flap lever configuration", {{"FlapPosition", 0.5}}, "FlapLeverPosition", 2,
         [](const display_op& op) { return GreenTextAt(op, 93, 43) || IsText(op, "S") || IsText(op, "F"); }},
        {"green dot for the lever at 0", {{"IndicatedAirSpeed", 128.6}, {"Vgd", 128.6}}, "FlapLeverPosition", 0,
         [](const display_op& op) { return op.name == "Circle" && Coloured(op, a380_green); }},
        {"S speed for the lever at 1", {{"IndicatedAirSpeed", 128.6}, {"Vslat", 128.6}}, "FlapLeverPosition", 1,
         [](const display_op& op) { return IsText(op, "S") && op.values[0] < 122 && op.values[1] > 200; }},
        // Near the ground only: V1, the sidestick indicator and the rollout guidance.
        {"V1 near the ground", {{"IndicatedAirSpeed", 128.6}, {"V1", 128.6}}, "RadarAltitude",
         0, [](const display_op& op) { return IsText(op, "1") && Coloured(op, a380_cyan); }},
        {"sidestick corners near the ground", {}, "RadarAltitude", 0,
         [](const display_op& op) { return SidestickStroke(op, 22.5f); }},
        {"rollout guidance near the ground",
         {{"FlightDirectorActive", 1}, {"LSSwitch", 1}, {"ILS1GlideSlopeSignalStrength", 1}, {"FlightDirectorYaw", 0.05}},
         "RadarAltitude", 0,
         [](const display_op& op) { return op.name == "Line" && Coloured(op, a380_green) && LineLength(op, 40); }},
        // A decision height with no value colours 350 ft as without one: amber.
        {"radio altitude green above the decision height",
         {{"DecisionHeightEntered", 1}, {"RadarAltitude", 350 / 3.28084}}, "DecisionHeight", 60.96,
         [](const display_op& op) { return op.name == "Text" && op.values[0] == 244 && Coloured(op, a380_green); }},
        // A reverser lever with no value sets neither the forward nor the reverse form.
        {"EWD forward form of engine 2", {{"Engine2Thrust", 0.55}}, "ReverserLeverPosition2", 0,
         [](const display_op& op) { return IsText(op, "55.0"); }, 2},
        {"RMP squawk code", {}, "Squawk", 700,
         [](const display_op& op) { return StartsWith(op, "SQUAWK: ") && HasDigit(op); }, 6},
    };
    // Each case runs four times on a fresh display, finite, NaN, +∞ and -∞, and the element must
    // appear exactly for the finite value: the speed tape labels at x 70 show for 128.6 and vanish
    // for NaN.
    for (const absent_case& c : cases)
        for (const float64 value : {c.finite, kNaN, kInfinity, -kInfinity})
        {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(value));
            display_a380 display;
            // Fixed inputs first, then the input under test, so a fixed entry cannot overwrite it;
            // then the mode text.
            for (const named_value& input : c.fixed)
                a380_display_test::SetInput(display, input.name, input.value);
            a380_display_test::SetInput(display, c.input, value);
            if (c.mode_input)
                a380_display_test::SetText(display, c.mode_input, c.mode);
            const std::vector<display_op> ops = Record(display, c.screen);
            // One matching op is enough to count as shown.
            const bool shown = std::any_of(ops.begin(), ops.end(), c.element);
            EXPECT_EQ(shown, std::isfinite(value));
            // Balanced pushes are expected whether or not the element was drawn.
            display_inputs::ExpectBalancedPushes(ops);
        }
}

// A readout fed a finite value beyond every reading (no sensor gives 1e30) shows no number, not
// the end of a scale it is held to or a wrapped angle; the same readout shows its ordinary value.
bool NumberAt(const display_op& op, float32 x, float32 y)
{
    // A digit-bearing text anchored within 0.5 of (x, y).
    return op.name == "Text" && HasDigit(op) && std::fabs(op.values[0] - x) < 0.5f &&
           std::fabs(op.values[1] - y) < 0.5f;
}

bool NumberIn(const display_op& op, const float32* colour)
{
    return op.name == "Text" && HasDigit(op) && Coloured(op, colour);
}

// A drum digit (drawn in the fading green style) within its window's reach, x and y.
bool DrumDigitWithin(const display_op& op, float32 left, float32 right, float32 top, float32 bottom)
{
    // Bounds inclusive on both axes.
    return op.name == "TextStyled" && HasDigit(op) && op.values[0] >= left && op.values[0] <= right &&
           op.values[1] >= top && op.values[1] <= bottom;
}

// A case of the huge-value test: readout must match for ordinary and for none of 1e30, -1e30 and
// beyond.
struct huge_case
{
    const char* what;
    int32 screen;
    std::vector<named_value> fixed;
    const char* input;
    float64 ordinary;
    bool (*readout)(const display_op&);
    float64 beyond = 3e11;  // beyond the int32 range in the readout's unit, yet short enough to print
};

TEST(display_a380_readouts, HugeInputsShowNoNumber)
{
    // Headings are math angles: 1.5707964 is north, 0 east, 90 degrees right of it.
    constexpr float64 kNorth = 1.5707964, kEast = 0;
    const huge_case cases[] = {
        {"PFD selected speed off the tape", 0, {{"IndicatedAirSpeed", 100}}, "SelectedAirspeed", 200,
         [](const display_op& op) { return NumberIn(op, a380_cyan) && op.values[0] == 108; }},
        {"PFD managed speed off the tape", 0, {{"IndicatedAirSpeed", 100}, {"AutopilotSpeedManaged", 1}},
         "ManagedAirspeed", 200,
         [](const display_op& op) { return NumberIn(op, a380_magenta) && op.values[0] == 108; }},
        {"PFD selected altitude", 0, {{"Altitude", 300}}, "SelectedAltitude", 2438.4,
         [](const display_op& op) { return NumberIn(op, a380_cyan) && op.values[0] == 469; }},
        {"PFD vertical speed readout", 0, {}, "VerticalSpeed", 5.08,
         [](const display_op& op) { return op.name == "Text" && HasDigit(op) && op.values[0] == 558; }},
        {"PFD selected heading off the scale", 0, {{"Heading", kNorth}}, "SelectedHeading", kEast,
         [](const display_op& op) { return NumberIn(op, a380_cyan) && (op.values[0] == 366 || op.values[0] == 122); }},
        {"PFD landing-system course off the scale", 0, {{"Heading", kNorth}, {"LSSwitch", 1}}, "ILS1Course", kEast,
         [](const display_op& op) { return NumberIn(op, a380_magenta) && std::fabs(op.values[1] - 211.95f) < 0.5f; }},
        {"PFD metric altitude", 0, {{"MetricSwitch", 1}}, "Altitude", 2438.4,
         [](const display_op& op) { return NumberIn(op, a380_green) && op.values[1] == 223; }},
        {"PFD metric selected altitude", 0, {{"MetricSwitch", 1}}, "SelectedAltitude", 2438.4,
         [](const display_op& op) { return NumberIn(op, a380_cyan) && op.values[1] == 625; }},
        {"PFD Mach number", 0, {}, "MachNumber", 1.2,
         [](const display_op& op) { return NumberAt(op, 108, 270); }},
        {"PFD landing-system distance", 0, {{"LSSwitch", 1}}, "ILS1Distance", 18520,
         [](const display_op& op) { return NumberAt(op, 50, 210); }, 1e16},
        {"FMA decision height", 0, {{"DecisionHeightEntered", 1}}, "DecisionHeight", 60.96,
         [](const display_op& op) { return op.name == "Text" && Coloured(op, a380_cyan) && op.values[1] == 660; }},
        {"standby Mach number", 1, {}, "MachNumber", 0.78, [](const display_op& op) { return NumberAt(op, 78, 15); }},
        // The drums roll the unheld feet; the scales beside them stay held at their ends.
        {"PFD altitude drums", 0, {}, "Altitude", 2438.4,
         [](const display_op& op) { return DrumDigitWithin(op, 415, 495, 380, 570); }},
        {"standby altitude drums", 1, {}, "Altitude", 2438.4,
         [](const display_op& op) { return DrumDigitWithin(op, 215, 290, 100, 255); }},
        {"EWD N1", 2, {}, "Engine1N1", 0.8, [](const display_op& op) { return NumberAt(op, 62, 556); }},
        {"EWD boxed thrust", 2, {}, "Engine1Thrust", 0.123, [](const display_op& op) { return IsText(op, "12.3"); }},
        {"EWD throttle lever", 2, {}, "ThrottleLever", 0.5,
         [](const display_op& op) { return NumberAt(op, 327, 700); }},
        {"SD cabin differential pressure", 3, {}, "DeltaPressure", 50000,
         [](const display_op& op) { return NumberAt(op, 183, 432); }, 1e16},
        {"ND wind direction", 4, {{"WindSpeed", 10}}, "WindHeading", 1,
         [](const display_op& op) { return NumberAt(op, 55, 684); }},
        {"ND VOR course", 4, {{"Mode", 1}}, "NAV1SelectedCourse", 1,
         [](const display_op& op) { return NumberAt(op, 558, 684); }},
        {"standby ND selected heading", 5, {}, "SelectedHeading", 1,
         [](const display_op& op) { return NumberIn(op, a380_magenta); }},
        {"standby ND course", 5, {}, "NAV1SelectedCourse", 1,
         [](const display_op& op) { return NumberAt(op, 5, 260); }},
    };
    // Four values per case on a fresh display: the ordinary value must show its number, 1e30,
    // -1e30 and beyond must show none.
    for (const huge_case& c : cases)
        for (const float64 value : {c.ordinary, 1e30, -1e30, c.beyond})
        {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(value));
            display_a380 display;
            for (const named_value& input : c.fixed)
                a380_display_test::SetInput(display, input.name, input.value);
            a380_display_test::SetInput(display, c.input, value);
            const std::vector<display_op> ops = Record(display, c.screen);
            // value == c.ordinary holds only in the first pass, since the other three values
            // differ from every ordinary.
            EXPECT_EQ(std::any_of(ops.begin(), ops.end(), c.readout), value == c.ordinary);
        }
}

// A radio altitude with no value is no height near the ground: the minimum pitch limit and the
// roll bar over a received landing system show as they do high above it.
TEST(display_a380_readouts, RadioAltitudeWithoutValueCountsAsHigh)
{
    // 1000 is the finite reference; NaN and both infinities must draw the same two elements.
    for (const float64 value : {1000.0, kNaN, kInfinity, -kInfinity})
    {
        SCOPED_TRACE(value);
        display_a380 display;
        // MaxPitch NaN leaves MinPitch's mark as the only pitch limit drawn, and the
        // landing-system switch and glide-slope signal are set for the roll bar's case.
        a380_display_test::SetInputs(display, {{"RadarAltitude", value},
                                               {"MaxPitch", kNaN},
                                               {"MinPitch", -0.2},
                                               {"FlightDirectorActive", 1},
                                               {"FlightDirectorBank", 0.05},
                                               {"LSSwitch", 1},
                                               {"ILS1GlideSlopeSignalStrength", 1}});
        const std::vector<display_op> ops = Record(display, 0);
        EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), PitchLimit));
        EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), DirectorBar<0>));
    }
}

// A landing-system distance with no value shows the dashes of no distance.
TEST(display_a380_readouts, LandingSystemDistanceWithoutValueShowsDashes)
{
    for (const float64 distance : {kNaN, kInfinity, -kInfinity})
    {
        display_a380 display;
        a380_display_test::SetInputs(display, {{"LSSwitch", 1}, {"ILS1Distance", distance}});
        // Exactly one '--' anchored at (50, 210), where the huge-value test finds the
        // landing-system distance.
        const std::vector<display_op> dashes = TextsOf(Record(display, 0), "--");
        ASSERT_EQ(dashes.size(), 1u) << distance;
        EXPECT_EQ(dashes[0].values[0], 50);
        EXPECT_EQ(dashes[0].values[1], 210);
    }
}

// The radio panel reads "DATA" for an active frequency with no value, as for an untuned one.
TEST(display_a380_readouts, ActiveFrequencyWithoutValueReadsData)
{
    for (const float64 missing : {kNaN, kInfinity, -kInfinity})
    {
        display_a380 display;
        a380_display_test::SetInput(display, "VHF1ActiveFrequency", missing);
        // Three DATA texts, as with no frequency set.
        EXPECT_EQ(TextsOf(Record(display, 6), "DATA").size(), 3u) << missing;
    }
}

// Headings of many turns draw the cards as within one turn; every screen stays finite.
TEST(display_a380_readouts, HeadingsOfManyTurnsKeepTheCardsFinite)
{
    // 2147483648 is 2^31 and -2147483649 one below -2^31: just outside int32 on either side,
    // beside ±1e30 and the values with none.
    for (const float64 heading : {1e30, -1e30, 2147483648.0, -2147483649.0, kNaN, kInfinity, -kInfinity})
        for (int32 screen = 0; screen < display_a380::kScreenCount; ++screen)
        {
            display_a380 display;
            a380_display_test::SetInputs(display, {{"Heading", heading}, {"SelectedHeading", heading}});
            const std::vector<display_op> ops = Record(display, screen);
            // ASSERT stops at the first non-finite coordinate, naming the op, screen and heading.
            for (const display_op& op : ops)
                for (const float32 v : op.values)
                    ASSERT_TRUE(std::isfinite(v)) << op.name << " screen " << screen << " heading " << heading;
            display_inputs::ExpectBalancedPushes(ops);
        }
    // The PFD's heading scale keeps its labels: as many as some heading within one turn shows
    // (labels every 10 degrees on 5-degree steps: the count depends on where the card stands).
    auto labels = [](float64 heading) {
        display_a380 display;
        a380_display_test::SetInput(display, "Heading", heading);
        size_t count = 0;
        // Counts styled texts on screen 0, which the heading-card case counts as the scale's
        // labels.
        for (const display_op& op : Record(display, 0))
            count += op.name == "TextStyled" ? 1 : 0;
        return count;
    };
    // 5 / 57.3 rad is about 5 degrees, so the two headings give the two label counts the card can
    // show.
    const size_t one_phase = labels(0.3), other_phase = labels(0.3 + 5 / 57.3);
    for (const float64 heading : {1e30, -1e30})
    {
        const size_t count = labels(heading);
        // A heading of ±1e30 must reduce to one of those two counts.
        EXPECT_TRUE(count == one_phase || count == other_phase) << heading << ": " << count;
    }
}
// A value beyond the int32 range prints no saturated integer on any screen.
TEST(display_a380_readouts, HugeValuesPrintNoSaturatedNumber)
{
    // Each returned text is a separate failure; an empty result passes.
    for (const std::string& text : display_inputs::SaturatedReadouts<display_a380>(display_a380::kScreenCount))
        ADD_FAILURE() << text;
}
}  // namespace a380_readouts_test
