// The hydraulic, fuel and engine pages on the display's driver: every text of their cruise state
// leaves ink of its colour, the three green "3000" of the hydraulic page among them.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>

// Named: the suite's files share translation units.
namespace a320_sd_systems_pixels_test
{
// Paints the hydraulic, fuel and engine pages through the display's driver and checks the ink that
// each text leaves.
class display_a320_sd_systems_pixels : public display_gl_test
{
protected:
    // Feeds one named input to the display through the shared helper; each input is added with a
    // single value before painting.
    static void Add(display_a320& display, const char* name, float64 value)
    {
        a320_display_test::AddConstantInput(display, name, value);
    }
    // The gallery's cruise: 3000 psi, every pump running, 12345 kg in the tanks, 15 QT of oil at
    // 50 psi.
    static void Cruise(display_a320& display)
    {
        // 20684271 Pa is 3000 psi, the three green "3000" readings. The tanks add up to 690 + 5000
        // + 965 + 5000 + 690 = 12345 kg. 344738 Pa is 50 psi, 0.0142 m3 is about 15 US quarts, and
        // 258.15 K is -15 degrees C.
        const struct
        {
            const char* name;
            float64 value;
        } inputs[] = {
            {"TotalAirTemperature", 258.15}, {"StaticAirTemperature", 238.15}, {"WatchHours", 14},
            {"WatchMinutes", 5}, {"GrossWeight", 64999}, {"AccelerationZ", 9.81},
            {"GreenHydraulicsPressure", 20684271}, {"BlueHydraulicsPressure", 20684271},
            {"YellowHydraulicsPressure", 20684271}, {"GreenHydraulicsFireValve", 1}, {"YellowHydraulicsFireValve", 1},
            {"GreenHydraulicsReservoirQuantity", 0.012}, {"BlueHydraulicsReservoirQuantity", 0.0055},
            {"YellowHydraulicsReservoirQuantity", 0.011}, {"GreenHydraulicsPumpAvailable", 1},
            {"BlueHydraulicsPumpAvailable", 1}, {"YellowHydraulicsPumpAvailable", 1}, {"PTUAvailable", 1},
            {"FuelQuantityLeftOuterTank", 690}, {"FuelQuantityLeftInnerTank", 5000}, {"FuelQuantityCenterTank", 965},
            {"FuelQuantityRightInnerTank", 5000}, {"FuelQuantityRightOuterTank", 690},
            {"FuelTemperatureLeftOuterTank", 258.15}, {"FuelTemperatureLeftInnerTank", 263.15},
            {"FuelTemperatureRightInnerTank", 263.15}, {"FuelTemperatureRightOuterTank", 258.15},
            {"LeftEngineFuelUsed", 1520}, {"RightEngineFuelUsed", 1540}, {"LeftFuelTankPump1", 1},
            {"LeftFuelTankPump2", 1}, {"RightFuelTankPump1", 1}, {"RightFuelTankPump2", 1},
            {"CenterFuelTankPump1", 1}, {"CenterFuelTankPump2", 1}, {"Engine1LPValvePosition", 1},
            {"Engine1LPValveTarget", 1}, {"Engine2LPValvePosition", 1}, {"Engine2LPValveTarget", 1},
            {"LeftEngineOilQTY", 0.0142}, {"RightEngineOilQTY", 0.0142}, {"LeftEngineOilPressure", 344738},
            {"RightEngineOilPressure", 344738}, {"LeftEngineOilTemperature", 353.15},
            {"RightEngineOilTemperature", 353.15}, {"LeftEngineN1Vib", 0.8}, {"LeftEngineN2Vib", 1.2},
            {"RightEngineN1Vib", 0.9}, {"RightEngineN2Vib", 1.3},
        };
        // Every input goes in before the first paint, so the pages start from the full cruise
        // state.
        for (const auto& in : inputs)
            Add(display, in.name, in.value);
    }
};

TEST_F(display_a320_sd_systems_pixels, CruiseTextsShowInTheirColour)
{
    // The screen numbers of the three pages under test. A new display is built for each one so
    // that inputs and frames of one page never reach the next.
    for (int32 screen : {8, 9, 10})
    {
        SCOPED_TRACE(screen);
        display_a320 display;
        Cruise(display);
        // Runs the shared check that every text the page draws leaves pixels of its own colour on
        // the painted screen.
        ExpectTextPixels(display, screen);
    }
}
}  // namespace a320_sd_systems_pixels_test
