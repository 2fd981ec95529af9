// The A320 primary flight display's speed and altitude scales on the display's driver: the
// grey-blue tapes under their marks, and the scales' texts leave ink of their colours.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_scales_pixels_test
{
using display_gl::Near;

class display_a320_pfd_scales_pixels : public display_gl_test
{
protected:
    static void SetInput(display_a320& display, const char* name, float64 value)
    {
        a320_display_test::AddConstantInput(display, name, value);
    }
    static bool AnyNear(const display_gl::screen_pixels& screen, float32 x, float32 y, float32 w, float32 h,
                        const std::array<int, 3>& colour, int tolerance)
    {
        for (float32 py = y + 0.5f; py < y + h; py += 1)
            for (float32 px = x + 0.5f; px < x + w; px += 1)
                if (Near(screen.At(px, py), colour, tolerance))
                    return true;
        return false;
    }
    // The colour most pixels of a canvas rectangle show.
    static std::array<int, 3> MostFrequent(const display_gl::screen_pixels& screen, float32 x, float32 y, float32 w,
                                           float32 h)
    {
        std::map<std::array<int, 3>, int> counts;
        for (float32 py = y + 0.5f; py < y + h; py += 1)
            for (float32 px = x + 0.5f; px < x + w; px += 1)
                ++counts[screen.At(px, py)];
        std::array<int, 3> best{};
        int most = -1;
        for (const auto& [colour, count] : counts)
            if (count > most)
            {
                most = count;
                best = colour;
            }
        return best;
    }
};

TEST_F(display_a320_pfd_scales_pixels, TapesAreGreyBlueUnderTheirMarks)
{
    display_a320 display;
    // The fade styles hide the readout's rows beyond its window.
    Run([&] { display.LoadResources(zvstring()); });
    SetInput(display, "IndicatedAirspeed", 128.61);
    SetInput(display, "MachNumber", 0.78);
    SetInput(display, "Altitude", 3761.2);
    SetInput(display, "Vtrend", 0.5);
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_EQ(screen.width, 674u);
    EXPECT_EQ(display_gl::UnderVeil(a320_box_grey, a320_veil), (std::array<int, 3>{57, 64, 89}));
    const std::array<int, 3> speed = MostFrequent(screen, 15, 152.76f, 72, 355);
    EXPECT_TRUE(Near(speed, {57, 64, 89}, 2)) << speed[0] << " " << speed[1] << " " << speed[2];
    const std::array<int, 3> altitude = MostFrequent(screen, 509, 152.76f, 50, 355);
    EXPECT_TRUE(Near(altitude, {57, 64, 89}, 2)) << altitude[0] << " " << altitude[1] << " " << altitude[2];
    // Green ink of the readout's hundreds digit and of the Mach number.
    const std::array<int, 3> green = display_gl::UnderVeil(a320_green, a320_veil);
    EXPECT_TRUE(AnyNear(screen, 544, 311, 18, 37, green, 40));
    EXPECT_TRUE(AnyNear(screen, 45, 95, 54, 34, green, 40));
}
}  // namespace a320_pfd_scales_pixels_test
