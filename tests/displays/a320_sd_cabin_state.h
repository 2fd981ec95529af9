#pragma once
// The cabin pages' states as the gallery paints them: "cruise" (every door closed with its slide
// armed, 1850 psi of oxygen, 8.0 psi across the hull, the cabin at 6500 ft going down at 500
// ft/min) and "doors-open" (the same with the forward left cabin door and the bulk door open).
#include "a320_display_test.h"

namespace a320_sd_cabin_state
{
using a320_display_test::named_value;

// Every closed flag of the door page, nose first, and the slide flags.
inline constexpr const char* kClosedFlags[] = {
    "ForwardAvionicBayDoorClosed",
    "LeftCockpitEmergencyExitClosedAndLocked",
    "RightCockpitEmergencyExitClosedAndLocked",
    "LeftForwardCabinDoorClosedAndLocked",
    "RightForwardCabinDoorClosedAndLocked",
    "AftAvionicBayDoorClosedAndLocked",
    "ForwardCargoDoorClosedAndLocked",
    "LeftForwardCabinEmergencyExitClosedAndLocked",
    "RightForwardCabinEmergencyExitClosedAndLocked",
    "LeftAftCabinEmergencyExitClosedAndLocked",
    "RightAftCabinEmergencyExitClosedAndLocked",
    "AftCargoDoorClosedAndLocked",
    "BulkCargoDoorClosedAndLocked",
    "LeftAftCabinDoorClosedAndLocked",
    "RightAftCabinDoorClosedAndLocked",
};
inline constexpr const char* kSlideFlags[] = {
    "LeftForwardCabinSlideArmed",          "RightForwardCabinSlideArmed", "LeftAftCabinSlideArmed",
    "RightAftCabinSlideArmed",             "LeftAftCabinEmergencyExitSlideArmed",
    "RightAftCabinEmergencyExitSlideArmed",
};

inline constexpr named_value kCruise[] = {
    {"TotalAirTemperature", 258.15},
    {"StaticAirTemperature", 238.15},
    {"WatchHours", 14},
    {"WatchMinutes", 5},
    {"GrossWeight", 64999},
    {"AccelerationZ", 9.81},
    {"CockpitZoneTemperature", 295.15},
    {"ForwardZoneTemperature", 296.15},
    {"AftZoneTemperature", 297.15},
    {"LeftEngineN1Vib", 0.8},
    {"LeftEngineN2Vib", 1.2},
    {"LeftEngineOilQTY", 0.0142},
    {"LeftEngineFuelUsed", 1520},
    {"RightEngineN1Vib", 0.9},
    {"RightEngineN2Vib", 1.3},
    {"RightEngineOilQTY", 0.0138},
    {"RightEngineFuelUsed", 1540},
    {"LandingElevation", 120},
    {"LandingElevationAuto", 1},
    {"PressurizationManualMode", 0},
    {"DeltaPressure", 55158},
    {"CabinAltitude", 1981.25},
    {"CabinVerticalSpeed", -2.54},
    {"Pack1On", 1},
    {"Pack2On", 1},
    {"CabinVentInlet", 0},
    {"CabinVentExtract", 0},
    {"CabinVentExtractPosition", 0.1},
    {"CabinSystem1On", 1},
    {"CabinSystem2On", 0},
    {"CabinSafetyValvePosition", 0},
    {"CockpitOxygenPressure", 12755000},
};

inline void AddCruise(display_a320& display)
{
    a320_display_test::AddConstantInputs(display, kCruise);
    for (const char* name : kClosedFlags)
        a320_display_test::AddConstantInput(display, name, 1);
    for (const char* name : kSlideFlags)
        a320_display_test::AddConstantInput(display, name, 1);
}

inline void AddDoorsOpen(display_a320& display)
{
    AddCruise(display);
    a320_display_test::SetConstantInput(display, "LeftForwardCabinDoorClosedAndLocked", 0);
    a320_display_test::SetConstantInput(display, "BulkCargoDoorClosedAndLocked", 0);
}
}  // namespace a320_sd_cabin_state
