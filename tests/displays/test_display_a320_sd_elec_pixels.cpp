// The A320 electrical page on the display's driver: the external power's tie line in green on the
// ground, and every text of the page in its colour, in the gallery's cruise and ground states.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>

// Named: the suite's files share translation units.
namespace a320_sd_elec_pixels_test
{
// One named input and the value fed to it; the two state tables below are arrays of these.
struct input
{
    const char* name;
    float64 value;
};

// The states of the gallery's sd-elec-cruise.zvd and sd-elec-ground.zvd.
const input kCruise[] = {
    {"TotalAirTemperature", 258.15},
    {"StaticAirTemperature", 238.15},
    {"WatchHours", 14},
    {"WatchMinutes", 5},
    {"GrossWeight", 64999},
    {"AccelerationZ", 9.81},
    {"DCBatteryBusAvailable", 1},
    {"DCEssentialBusAvailable", 1},
    {"DCBus1Available", 1},
    {"DCBus2Available", 1},
    {"ACEssentialBusAvailable", 1},
    {"ACBus1Available", 1},
    {"ACBus2Available", 1},
    {"ACEssentialFeed", 1},
    {"Battery1Master", 1},
    {"Battery1Voltage", 28},
    {"Battery1Current", 0},
    {"Battery1Contactor", 1},
    {"Battery2Master", 1},
    {"Battery2Voltage", 28},
    {"Battery2Current", 0},
    {"Battery2Contactor", 1},
    {"Transformer1Voltage", 28},
    {"Transformer1Current", 95},
    {"Transformer2Voltage", 28},
    {"Transformer2Current", 90},
    {"Generator1", 1},
    {"Generator1Available", 1},
    {"Generator1LoadFraction", 0.32},
    {"Generator1Voltage", 115},
    {"Generator1Frequency", 400},
    {"Generator2", 1},
    {"Generator2Available", 1},
    {"Generator2LoadFraction", 0.3},
    {"Generator2Voltage", 115},
    {"Generator2Frequency", 400},
    {"IDG1InletTemperature", 333.15},
    {"IDG1OutletTemperature", 363.15},
    {"IDG2InletTemperature", 333.15},
    {"IDG2OutletTemperature", 361.15},
    {"Engine1Running", 1},
    {"Engine2Running", 1},
};
// Unlike kCruise, this table has no generator or engine-running entries and adds the external
// power ones instead; the tie test relies on that difference.
const input kGround[] = {
    {"TotalAirTemperature", 288.15},
    {"StaticAirTemperature", 288.15},
    {"WatchHours", 6},
    {"WatchMinutes", 40},
    {"GrossWeight", 61200},
    {"AccelerationZ", 9.81},
    {"DCBatteryBusAvailable", 1},
    {"DCEssentialBusAvailable", 1},
    {"DCBus1Available", 1},
    {"DCBus2Available", 1},
    {"ACEssentialBusAvailable", 1},
    {"ACBus1Available", 1},
    {"ACBus2Available", 1},
    {"ACEssentialFeed", 1},
    {"Battery1Master", 1},
    {"Battery1Voltage", 24.9},
    {"Battery1Current", 2},
    {"Battery1Contactor", 1},
    {"Battery2Master", 1},
    {"Battery2Voltage", 27},
    {"Battery2Current", 2},
    {"Battery2Contactor", 1},
    {"Transformer1Voltage", 28},
    {"Transformer1Current", 60},
    {"Transformer2Voltage", 28},
    {"Transformer2Current", 55},
    {"ExternalPowerAvailable", 1},
    {"ExternalPower", 1},
    {"ExternalPowerVoltage", 115},
    {"ExternalPowerFrequency", 400},
    {"GalleyShed", 0},
    {"IDG1InletTemperature", 288.15},
    {"IDG1OutletTemperature", 288.15},
    {"IDG2InletTemperature", 288.15},
    {"IDG2OutletTemperature", 288.15},
};

// The array is taken by reference so its length N is deduced and each table passes whole, without
// a separate count.
template <size_t N>
void Load(display_a320& display, const input (&inputs)[N])
{
    a320_display_test::AddConstantInputs(display, inputs);
}

class display_a320_sd_elec_pixels : public display_gl_test
{
};

TEST_F(display_a320_sd_elec_pixels, ExternalPowerTieIsGreenOnTheGround)
{
    display_a320 display;
    Load(display, kGround);
    // The 674 by 674 checks guard the fixed sample coordinates below: a frame of another size
    // would move the tie away from x = 300, y = 304 to 306.
    const display_gl::screen_pixels screen = Paint(display, 5);
    ASSERT_EQ(screen.width, 674u);
    ASSERT_EQ(screen.height, 674u);
    // The green expected on screen is the page green seen through the veil, pinned to a concrete
    // triple so that a change to either colour constant fails here and not as a vague pixel miss.
    const std::array<int, 3> green = display_gl::UnderVeil(a320_green, a320_veil);
    EXPECT_EQ(green, (std::array<int, 3>{49, 198, 8}));
    bool found = false;
    // Three rows are scanned at x = 300 so a one-pixel shift of the line still passes; the loop
    // stops at the first row within Near's tolerance of 40.
    for (float32 y = 304; y <= 306 && !found; y += 1)
        found = display_gl::Near(screen.At(300, y), green, 40);
    EXPECT_TRUE(found);
    // Without a source the tie is not drawn.
    display_a320 dark;
    // A display with nothing loaded: the same three rows must not be green, which shows the green
    // above comes from the powered tie and not from something else drawn there.
    const display_gl::screen_pixels unpowered = Paint(dark, 5);
    for (float32 y = 304; y <= 306; y += 1)
        EXPECT_FALSE(display_gl::Near(unpowered.At(300, y), green, 40)) << y;
}

TEST_F(display_a320_sd_elec_pixels, TextsShowInTheirColourInCruiseAndOnTheGround)
{
    {
        // The trace tags any failure inside ExpectTextPixels with the state that produced it,
        // since both blocks run the same check.
        SCOPED_TRACE("cruise");
        display_a320 display;
        Load(display, kCruise);
        // Each state gets a fresh display, so values from the cruise table cannot carry over into
        // the ground check.
        ExpectTextPixels(display, 5);
    }
    {
        SCOPED_TRACE("ground");
        display_a320 display;
        Load(display, kGround);
        ExpectTextPixels(display, 5);
    }
}
}  // namespace a320_sd_elec_pixels_test
