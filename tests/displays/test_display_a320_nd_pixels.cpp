// The A320 navigation display on the display's driver, in the gallery's states: the lubber line's
// colour under the veil and every text in its colour.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

// Named: the suite builds its sources as one unity file.
namespace a320_nd_pixels_test
{
using display_gl::Near;

// The inputs of tools/gallery/a320/nd-cruise.zvd and nd-rose.zvd.
const std::pair<const char*, float64> kCruise[] = {
    {"Mode", 3},           {"Range", 2},         {"Heading", 0},           {"Track", 0},
    {"SelectedHeading", -0.5236}, {"SelectedHeadingActive", 1}, {"TCASStandby", 0},
    {"GroundSpeed", 236},  {"TrueAirspeed", 231}, {"WindSpeed", 12},       {"WindHeading", 1.2},
};
const std::pair<const char*, float64> kRose[] = {
    {"Mode", 2}, {"Range", 0}, {"TCASStandby", 1}, {"Heading", 0.3491}, {"Track", 0.3316},
    {"SelectedHeading", 0.1745}, {"SelectedHeadingActive", 1},
};
const std::pair<const char*, float64> kPlan[] = {
    {"Mode", 4}, {"Range", 1}, {"Heading", 0.3491}, {"Track", 0.3316}, {"FlightPlanScroll", -1},
};

template <size_t N>
void SetInputs(display_a320& display, const std::pair<const char*, float64> (&inputs)[N])
{
    for (const auto& [name, value] : inputs)
    {
        a320_display_test::AddConstantInput(display, name, value);
    }
}

class display_a320_nd_pixels : public display_gl_test
{
};

TEST_F(display_a320_nd_pixels, ArcLubberLineIsYellowUnderTheVeil)
{
    display_a320 display;
    SetInputs(display, kCruise);
    const display_gl::screen_pixels screen = Paint(display, 4);
    ASSERT_EQ(screen.width, 674u);
    EXPECT_EQ(display_gl::UnderVeil(a320_yellow_2, a320_veil), (std::array<int, 3>{223, 223, 8}));
    const std::array<int, 3> lubber = screen.At(337, 559);
    EXPECT_TRUE(Near(lubber, {223, 223, 8}, 3)) << lubber[0] << " " << lubber[1] << " " << lubber[2];
    // Between the quarter and the half range arc: the background.
    EXPECT_TRUE(Near(screen.At(400, 250), {5, 7, 20}, 3));
}

TEST_F(display_a320_nd_pixels, TextsShowInTheirColour)
{
    display_a320 cruise;
    SetInputs(cruise, kCruise);
    {
        SCOPED_TRACE("cruise");
        ExpectTextPixels(cruise, 4);
    }
    display_a320 rose;
    SetInputs(rose, kRose);
    {
        SCOPED_TRACE("rose");
        ExpectTextPixels(rose, 4);
    }
    display_a320 plan;
    SetInputs(plan, kPlan);
    {
        SCOPED_TRACE("plan");
        ExpectTextPixels(plan, 4);
    }
}
}  // namespace a320_nd_pixels_test
