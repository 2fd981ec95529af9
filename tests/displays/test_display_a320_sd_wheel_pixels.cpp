// The flight control and wheel pages on the display's driver, in the gallery's landing state:
// every text leaves ink of its colour, and the hottest brake (wheel 2 at 500 K) shows its upper
// arc in green.
#include "a320_display_test.h"
#include "a320_sd_wheel_states.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// Named: the suite's files share translation units.
namespace a320_sd_wheel_pixels_test
{
class display_a320_sd_wheel_pixels : public display_gl_test
{
};

TEST_F(display_a320_sd_wheel_pixels, LandingTextsShowInTheirColour)
{
    for (int32 screen : {6, 7})
    {
        SCOPED_TRACE(screen);
        display_a320 display;
        a320_display_test::AddConstantInputs(display, a320_sd_wheel_states::kLanding);
        ExpectTextPixels(display, screen);
    }
}

TEST_F(display_a320_sd_wheel_pixels, TheHottestBrakeShowsAGreenUpperArc)
{
    display_a320 display;
    a320_display_test::AddConstantInputs(display, a320_sd_wheel_states::kLanding);
    const display_gl::screen_pixels screen = Paint(display, 7);
    ASSERT_FALSE(screen.Empty());
    const std::array<int, 3> green = {49, 198, 8};
    // Along the upper arc of radius 50 about each brake: green on wheel 2 alone.
    const float32 centres[4] = {77, 177, 497, 597};
    for (int wheel = 0; wheel < 4; ++wheel)
    {
        int green_points = 0;
        for (int step = 0; step <= 16; ++step)
        {
            const float32 angle = 1.15f + 0.05f * float32(step);
            bool found = false;
            for (float32 r = 48; r <= 52 && !found; r += 0.5f)
                found = display_gl::Near(
                    screen.At(centres[wheel] + r * std::cos(angle), 238 + r * std::sin(angle)), green, 40);
            green_points += found ? 1 : 0;
        }
        if (wheel == 1)
            EXPECT_EQ(green_points, 17) << "wheel 2";
        else
            EXPECT_EQ(green_points, 0) << "wheel " << wheel + 1;
    }
}
}  // namespace a320_sd_wheel_pixels_test
