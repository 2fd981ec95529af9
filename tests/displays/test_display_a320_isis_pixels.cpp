// The A320 standby instrument on the display's driver: sky above and ground below the horizon of
// a level attitude, under the veil.
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

namespace isis_pixels_test
{
using display_gl::Near;

class display_a320_isis_pixels : public display_gl_test
{
};

TEST_F(display_a320_isis_pixels, SkyAboveAndGroundBelowALevelHorizon)
{
    display_a320 display;
    // The fade styles hide the readout's rows beyond its window, beside the probed sky.
    Run([&] { display.LoadResources(zvstring()); });
    const display_gl::screen_pixels screen = Paint(display, 1);
    ASSERT_EQ(screen.width, 377u);
    ASSERT_EQ(screen.height, 377u);
    // 90 right of the centre (186, 182.5), 30 above and below: clear of the ladder and symbol.
    const std::array<int, 3> sky = screen.At(276, 212.5f);
    const std::array<int, 3> ground = screen.At(276, 152.5f);
    EXPECT_TRUE(Near(sky, {22, 82, 225}, 2)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {82, 37, 13}, 2)) << ground[0] << " " << ground[1] << " " << ground[2];
    EXPECT_TRUE(Near(sky, display_gl::UnderVeil(a320_blue, a320_veil), 2));
    // Outside every drawer: the background.
    EXPECT_TRUE(Near(screen.At(3, 3), display_gl::UnderVeil(a320_background, a320_veil), 2));
}
}  // namespace isis_pixels_test
