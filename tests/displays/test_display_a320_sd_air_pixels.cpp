// The bleed, APU and air conditioning pages on the display's driver: every text of the gallery's
// cruise (bleed and conditioning) and APU start states leaves ink of its colour.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

// Named: the suite's files share translation units.
namespace a320_sd_air_pixels_test
{
constexpr a320_display_test::named_value kLowerArea[] = {
    {"TotalAirTemperature", 258.15}, {"StaticAirTemperature", 238.15}, {"WatchHours", 14},
    {"WatchMinutes", 5},             {"GrossWeight", 64999},          {"AccelerationZ", 9.81},
};

// Both engine bleeds open at 44 psi and 200 degrees C, the packs at 0.8 flow, the APU off, the
// cabin at 22 to 24 degrees C.
constexpr a320_display_test::named_value kCruise[] = {
    {"Engine1BleedValvePosition", 1},       {"Engine1BleedValveTarget", 1},
    {"Engine2BleedValvePosition", 1},       {"Engine2BleedValveTarget", 1},
    {"Precooler1InletPressure", 303364},    {"Precooler1OutletTemperature", 473.15},
    {"Precooler2InletPressure", 303364},    {"Precooler2OutletTemperature", 473.15},
    {"Pack1Flow", 0.8},                     {"Pack2Flow", 0.8},
    {"Pack1FlowValvePosition", 1},          {"Pack1FlowValveTarget", 1},
    {"Pack2FlowValvePosition", 1},          {"Pack2FlowValveTarget", 1},
    {"Pack1BypassValvePosition", 0.4},      {"Pack2BypassValvePosition", 0.45},
    {"Pack1OutletTemperature", 283.15},     {"Pack2OutletTemperature", 284.15},
    {"Pack1CompressorOutletTemperature", 433.15}, {"Pack2CompressorOutletTemperature", 438.15},
    {"CockpitZoneTemperature", 295.15},     {"CockpitZoneDuctTemperature", 291.15},
    {"ForwardZoneTemperature", 296.15},     {"ForwardZoneDuctTemperature", 292.15},
    {"AftZoneTemperature", 297.15},         {"AftZoneDuctTemperature", 293.15},
    {"HotAirValvePosition", 1},             {"HotAirValveTarget", 1},
    {"CockpitZoneTrimValvePosition", 0.5},  {"ForwardZoneTrimValvePosition", 0.45},
    {"AftZoneTrimValvePosition", 0.55},
};

// The APU starting: master on, 60 % N, 900 K, the inlet flap open.
constexpr a320_display_test::named_value kApuStart[] = {
    {"APUMaster", 1}, {"APUStarting", 1}, {"APUN1", 0.6}, {"APUEGT", 900}, {"APUFlap", 1},
};

class display_a320_sd_air_pixels : public display_gl_test
{
};

TEST_F(display_a320_sd_air_pixels, CruiseBleedAndConditioningTextsShowInTheirColour)
{
    for (int32 screen : {11, 13})
    {
        SCOPED_TRACE(screen);
        display_a320 display;
        a320_display_test::AddConstantInputs(display, kLowerArea);
        a320_display_test::AddConstantInputs(display, kCruise);
        ExpectTextPixels(display, screen);
    }
}

TEST_F(display_a320_sd_air_pixels, ApuStartTextsShowInTheirColour)
{
    display_a320 display;
    a320_display_test::AddConstantInputs(display, kLowerArea);
    a320_display_test::AddConstantInputs(display, kApuStart);
    ExpectTextPixels(display, 12);
}
}  // namespace a320_sd_air_pixels_test
