// The A320 primary flight display on the display's driver: sky above and ground below the
// horizon through the attitude indicator's centre, and the red attitude flag's ink.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_pixels_test
{
using display_gl::Near;

class display_a320_pfd_pixels : public display_gl_test
{
protected:
    static void SetInput(display_a320& display, const char* name, float64 value)
    {
        a320_display_test::AddConstantInput(display, name, value);
    }
};

TEST_F(display_a320_pfd_pixels, SkyAboveAndGroundBelowTheLevelHorizon)
{
    display_a320 display;
    // Pitch and bank 0, high above the ground.
    SetInput(display, "RadarAltitude", 3000);
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_EQ(screen.width, 674u);
    EXPECT_EQ(display_gl::UnderVeil(a320_blue, a320_veil), (std::array<int, 3>{22, 82, 225}));
    EXPECT_EQ(display_gl::UnderVeil(a320_brown, a320_veil), (std::array<int, 3>{82, 37, 13}));
    const std::array<int, 3> sky = screen.At(390, 370);
    const std::array<int, 3> ground = screen.At(390, 290);
    EXPECT_TRUE(Near(sky, {22, 82, 225}, 2)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {82, 37, 13}, 2)) << ground[0] << " " << ground[1] << " " << ground[2];
    // Outside the indicator's clip the background stays.
    EXPECT_TRUE(Near(screen.At(120, 330), {5, 7, 20}, 2));
}

TEST_F(display_a320_pfd_pixels, FailedAttitudeFlagShowsRed)
{
    display_a320 display;
    SetInput(display, "AttitudeRedFlag", 1);
    // A target altitude away from the aircraft's: at its own altitude the readout covers it.
    SetInput(display, "SelectedAltitude", 1000);
    SetInput(display, "SelectedAltitudeConstrained", 1000);
    ExpectTextPixels(display, 0);
    const display_gl::screen_pixels screen = Paint(display, 0);
    // No sky where it would be.
    EXPECT_TRUE(Near(screen.At(390, 370), {5, 7, 20}, 2));
}
}  // namespace a320_pfd_pixels_test
