// The A320 system display pages on the display's driver: the status page's green "NORMAL" and
// every text of the cruise and status pages in its colour.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>

// Named: the suite's files share translation units.
namespace a320_sd_pixels_test
{
class display_a320_sd_pixels : public display_gl_test
{
protected:
    static void Add(display_a320& display, const char* name, float64 value)
    {
        a320_display_test::AddConstantInput(display, name, value);
    }
    // The gallery's cruise: TAT -15, SAT -35, 14 H 05, 64900 kg, and a load factor to show.
    static void Cruise(display_a320& display)
    {
        Add(display, "TotalAirTemperature", 258.15);
        Add(display, "StaticAirTemperature", 238.15);
        Add(display, "WatchHours", 14);
        Add(display, "WatchMinutes", 5);
        Add(display, "GrossWeight", 64999);
        Add(display, "AccelerationZ", 16);
    }
};

TEST_F(display_a320_sd_pixels, StatusPageShowsNormalInGreen)
{
    display_a320 display;
    const display_gl::screen_pixels screen = Paint(display, 16);
    ASSERT_EQ(screen.width, 674u);
    ASSERT_EQ(screen.height, 674u);
    const std::array<int, 3> green = display_gl::UnderVeil(a320_green, a320_veil);
    EXPECT_EQ(green, (std::array<int, 3>{49, 198, 8}));
    int count = 0;
    for (float32 y = 320; y < 360; y += 1)
        for (float32 x = 237; x < 437; x += 1)
            count += display_gl::Near(screen.At(x, y), green, 40) ? 1 : 0;
    EXPECT_GE(count, 20);
}

TEST_F(display_a320_sd_pixels, CruiseAndStatusTextsShowInTheirColour)
{
    for (int32 screen : {3, 16})
    {
        SCOPED_TRACE(screen);
        display_a320 display;
        Cruise(display);
        ExpectTextPixels(display, screen);
    }
}
}  // namespace a320_sd_pixels_test
