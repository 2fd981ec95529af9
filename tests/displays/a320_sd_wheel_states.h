/*
 * Two constant tables of input name and value pairs, one per screen state, with nothing computed
 * at run time. Each entry stands on its own, so a state is only the names it lists, and an input
 * missing from a table is not set by it. The landing table adds spoiler, rudder position and auto
 * brake entries that cruise does not carry, and swaps the three gear Up flags for Down flags.
 */
#pragma once
// The gallery's states of the flight control and wheel pages (tools/gallery/a320/sd-fctl-wheel-*.zvd):
// in cruise everything is available, the gear up and its doors closed; on landing the gear is down,
// the spoilers stand at 0.5 rad, the brakes at 400, 500, 450 and 500 K and the auto brake at MED.
#include "foundation/zvtypes.h"

namespace a320_sd_wheel_states
{
// Kept an aggregate of a string literal pointer and a number, so both tables can be constexpr
// arrays written as brace pairs.
struct input
{
    const char* name;
    float64 value;
};

// Integral entries such as 14 and 64999 are stored as float64 like the rest.
inline constexpr input kCruise[] = {
    {"TotalAirTemperature", 258.15}, {"StaticAirTemperature", 238.15}, {"WatchHours", 14}, {"WatchMinutes", 5},
    {"GrossWeight", 64999}, {"AccelerationZ", 9.81}, {"LeftElevatorPosition", -0.02}, {"RightElevatorPosition", -0.02},
    {"LeftAileronPosition", 0.01}, {"RightAileronPosition", -0.01}, {"RudderLimit", 0.0611},
    {"PitchTrimPosition", -0.0436}, {"Spoiler1Available", 1}, {"Spoiler2Available", 1}, {"Spoiler3Available", 1},
    {"Spoiler4Available", 1}, {"Spoiler5Available", 1}, {"ELAC1Available", 1}, {"ELAC2Available", 1},
    {"SEC1Available", 1}, {"SEC2Available", 1}, {"SEC3Available", 1}, {"GreenHydraulicsAvailable", 1},
    {"BlueHydraulicsAvailable", 1}, {"YellowHydraulicsAvailable", 1}, {"LeftGearUp", 1}, {"RightGearUp", 1},
    {"NoseGearUp", 1}, {"LeftGearDoorClosed", 1}, {"RightGearDoorClosed", 1}, {"NoseGearDoorClosed", 1},
    {"MainWheelTemperature1", 303.15}, {"MainWheelTemperature2", 308.15}, {"MainWheelTemperature3", 303.15},
    {"MainWheelTemperature4", 305.15},
};

// All ten spoiler positions share one value while the four wheel temperatures differ, so the
// wheels carry distinct values and the spoilers do not.
inline constexpr input kLanding[] = {
    {"TotalAirTemperature", 288.15}, {"StaticAirTemperature", 287.15}, {"WatchHours", 16}, {"WatchMinutes", 42},
    {"GrossWeight", 61800}, {"AccelerationZ", 9.81}, {"LeftElevatorPosition", 0.05}, {"RightElevatorPosition", 0.05},
    {"LeftAileronPosition", 0}, {"RightAileronPosition", 0}, {"RudderPosition", 0.02}, {"RudderLimit", 0.4363},
    {"PitchTrimPosition", -0.0349}, {"LeftSpoiler1Position", 0.5}, {"LeftSpoiler2Position", 0.5},
    {"LeftSpoiler3Position", 0.5}, {"LeftSpoiler4Position", 0.5}, {"LeftSpoiler5Position", 0.5},
    {"RightSpoiler1Position", 0.5}, {"RightSpoiler2Position", 0.5}, {"RightSpoiler3Position", 0.5},
    {"RightSpoiler4Position", 0.5}, {"RightSpoiler5Position", 0.5}, {"Spoiler1Available", 1},
    {"Spoiler2Available", 1}, {"Spoiler3Available", 1}, {"Spoiler4Available", 1}, {"Spoiler5Available", 1},
    {"ELAC1Available", 1}, {"ELAC2Available", 1}, {"SEC1Available", 1}, {"SEC2Available", 1}, {"SEC3Available", 1},
    {"GreenHydraulicsAvailable", 1}, {"BlueHydraulicsAvailable", 1}, {"YellowHydraulicsAvailable", 1},
    {"LeftGearDown", 1}, {"RightGearDown", 1}, {"NoseGearDown", 1}, {"LeftGearDoorClosed", 1},
    {"RightGearDoorClosed", 1}, {"NoseGearDoorClosed", 1}, {"MainWheelTemperature1", 400},
    {"MainWheelTemperature2", 500}, {"MainWheelTemperature3", 450}, {"MainWheelTemperature4", 500},
    {"AutoBrakeStrength", 2},
};
}  // namespace a320_sd_wheel_states
