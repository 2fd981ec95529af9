// The A320 navigation display's data fields and deviation scales on the display's driver, in the
// gallery's states: the wind in green and white, and every text in its colour.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

// Named: the suite builds its sources as one unity file.
namespace a320_nd_map_pixels_test
{
using display_gl::Near;

// One named constant input for the display; text, when not null, is also set as the input's text,
// and those entries carry a value of 0.
struct input
{
    const char* name;
    float64 value;
    const char* text;
};

// The inputs of tools/gallery/a320/nd-cruise.zvd and of the ROSE VOR and ROSE ILS screens of
// nd-rose.zvd.
const input kCruise[] = {
    {"Mode", 3, nullptr}, {"Range", 2, nullptr}, {"Heading", -2.7925, nullptr}, {"Track", -2.7925, nullptr},
    {"SelectedHeading", -0.5236, nullptr}, {"SelectedHeadingActive", 1, nullptr}, {"GroundSpeed", 236, nullptr},
    {"TrueAirspeed", 231, nullptr}, {"WindSpeed", 10.29, nullptr}, {"WindHeading", 0, nullptr},
    {"ADFVOR1Switch", 1, nullptr}, {"NAV1LocalizerSignalStrength", 1, nullptr}, {"NAV1Radial", 3.1416, nullptr},
    {"NAV1Frequency", 114500000, nullptr}, {"NAV1Identifier", 0, "MID"}, {"NAV1DMESignalStrength", 1, nullptr},
    {"NAV1DMEDistance", 50000, nullptr}, {"ADFVOR2Switch", -1, nullptr}, {"ADF2SignalStrength", 1, nullptr},
    {"ADF2Bearing", -2.443, nullptr}, {"ADF2Tuned", 1, nullptr}, {"ADF2Frequency", 385000, nullptr},
    {"NextWaypointIdentifier", 0, "WPT02"}, {"NextWaypointTrack", -2.7925, nullptr},
    {"NextWaypointDistance", 60000, nullptr}, {"NextWaypointETAHours", 14, nullptr},
    {"NextWaypointETAMinutes", 35, nullptr},
};
// ROSE VOR state: tuned NAV1 with a set course, a localizer deviation of 0.4 and a stopwatch time.
const input kRoseVor[] = {
    {"Mode", 1, nullptr}, {"Range", 1, nullptr}, {"Heading", 0.3491, nullptr}, {"NAV1Tuned", 1, nullptr},
    {"NAV1Frequency", 114300000, nullptr}, {"NAV1Identifier", 0, "MID"}, {"NAV1CourseSet", 1, nullptr},
    {"NAV1Course", 0.5236, nullptr}, {"NAV1LocalizerDeviation", 0.4, nullptr}, {"NAV1ToFrom", 1, nullptr},
    {"StopwatchTime", 754, nullptr},
};
// ROSE ILS state: tuned ILS1 with localizer and glide slope signals and a glide slope deviation of
// 0.4.
const input kRoseIls[] = {
    {"Mode", 0, nullptr}, {"Range", 1, nullptr}, {"Heading", 0.3491, nullptr}, {"ILS1Tuned", 1, nullptr},
    {"ILS1Frequency", 109900000, nullptr}, {"ILS1Identifier", 0, "IBB"}, {"ILS1CourseSet", 1, nullptr},
    {"ILS1Course", 0.3491, nullptr}, {"ILS1LocalizerSignalStrength", 1, nullptr},
    {"ILS1GlideSlopeSignalStrength", 1, nullptr}, {"ILS1GlideSlopeDeviation", 0.4, nullptr},
    {"ILS1ManuallyTuned", 1, nullptr}, {"TCASTrafficAdvisoryOnly", 1, nullptr},
};

// Adds each entry as a constant input in array order; N comes from the array, so any of the tables
// above can be passed.
template <size_t N>
void SetInputs(display_a320& display, const input (&inputs)[N])
{
    for (const input& in : inputs)
    {
        graphics_animation_display_input& added = a320_display_test::AddConstantInput(display, in.name, in.value);
        // Only entries with a text get a constant input text; the others keep just their numeric
        // value.
        if (in.text)
            added.InputText.SetConstant(zvstring(in.text));
    }
}

class display_a320_nd_map_pixels : public display_gl_test
{
};

TEST_F(display_a320_nd_map_pixels, WindInGreenWithTheWhiteSlash)
{
    display_a320 display;
    SetInputs(display, kCruise);
    const display_gl::screen_pixels screen = Paint(display, 4);
    // The sampling window below is in fixed pixel coordinates, so the test stops here if the
    // painted width differs.
    ASSERT_EQ(screen.width, 674u);
    int green = 0, white = 0;
    // Scans an 80 by 40 block (x 20 to 99, y 600 to 639), 3200 samples, adding 0.5 to read each
    // pixel at its centre.
    for (float32 y = 600; y < 640; ++y)
        for (float32 x = 20; x < 100; ++x)
        {
            const std::array<int, 3> p = screen.At(x + 0.5f, y + 0.5f);
            // The result of Near is added as a count, so each sample within 40 of the colour adds
            // to that colour's tally.
            green += Near(p, {49, 198, 8}, 40);
            white += Near(p, {247, 247, 255}, 40);
        }
    // Minimum counts only, so the test does not depend on the exact shape of the wind symbol.
    EXPECT_GE(green, 10);
    EXPECT_GE(white, 5);
}

TEST_F(display_a320_nd_map_pixels, TextsShowInTheirColour)
{
    // Each state is painted on its own display, so inputs from one table never reach another.
    display_a320 cruise;
    SetInputs(cruise, kCruise);
    {
        // Labels any failure inside ExpectTextPixels with the state being checked.
        SCOPED_TRACE("cruise");
        ExpectTextPixels(cruise, 4);
    }
    display_a320 vor;
    SetInputs(vor, kRoseVor);
    {
        SCOPED_TRACE("rose vor");
        ExpectTextPixels(vor, 4);
    }
    display_a320 ils;
    SetInputs(ils, kRoseIls);
    {
        SCOPED_TRACE("rose ils");
        ExpectTextPixels(ils, 4);
    }
}
}  // namespace a320_nd_map_pixels_test
