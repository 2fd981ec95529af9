/*
 * Builds one fixed flight state on a Q400 display by adding constant inputs whose values are all
 * in base units: angles in radians, lengths in metres, speeds in metres per second. The three
 * factors convert degrees, feet and knots into those units. Compass headings go through
 * FromCompass before they are bound. The two autopilot mode annunciations are bound as text inputs
 * after the numeric ones.
 */
#pragma once
// The head-up display's "approach" state as the gallery describes it, shared by the recorder and
// GL suites: pitch 2 degrees, bank 10, heading 005, the flight path 3 degrees down on a -3 degree
// reference, 130 kt over a V2 of 120 kt, 400 ft radio altitude, NAV1 on an ILS.
#include "../display_inputs.h"
#include "displays/q400/display_q400.h"

namespace q400_hud_test
{
// Degrees to radians: a pitch of 2 degrees becomes about 0.0349 rad.
constexpr float64 kRadiansPerDegree = 3.14159265358979323846 / 180;
// Feet to metres: the 400 ft radio altitude becomes about 121.92 m and the 200 ft decision height
// about 60.96 m.
constexpr float64 kMetresPerFoot = 1 / 3.28084;
// Knots to metres per second: 130 kt becomes about 66.88 m/s and the V2 of 120 kt about 61.73 m/s.
constexpr float64 kMetresPerSecondPerKnot = 1 / 1.943844;

// An angle counterclockwise from east for a compass heading in degrees.
inline float64 FromCompass(float64 degrees) { return (90 - degrees) * kRadiansPerDegree; }

// Heading, selected heading and NAV1 course all use FromCompass(5), which is 90 - 5 = 85 degrees
// or about 1.4835 rad. The track of 003 gives 87 degrees, two degrees away from the heading.
inline void SetUpApproach(display_q400& display)
{
    // Distance and pressure are already in base units: a DME1Distance of 9260 m is 5 nautical
    // miles, and 101325 Pa is standard sea-level pressure.
    display_inputs::AddConstantInputs(display, {{"PitchAngle", 2 * kRadiansPerDegree},
                                                {"BankAngle", 10 * kRadiansPerDegree},
                                                {"Heading", FromCompass(5)},
                                                {"SelectedHeading", FromCompass(5)},
                                                {"MagneticTrack", FromCompass(3)},
                                                {"FlightPathAngle", -3 * kRadiansPerDegree},
                                                {"FlightPathTrack", 2 * kRadiansPerDegree},
                                                {"FlightPathAngleReference", -3 * kRadiansPerDegree},
                                                {"AccelerationXZ", 0.05},
                                                {"AccelerationY", 0.2},
                                                {"IndicatedAirspeed", 130 * kMetresPerSecondPerKnot},
                                                {"V2", 120 * kMetresPerSecondPerKnot},
                                                {"GroundSpeed", 125 * kMetresPerSecondPerKnot},
                                                {"RadarAltitude", 400 * kMetresPerFoot},
                                                {"Altitude", 1400 * kMetresPerFoot},
                                                {"DecisionHeight", 200 * kMetresPerFoot},
                                                {"PressureSetting", 101325},
                                                {"VerticalSpeed", -3.5},
                                                {"NavigationSource", 1},
                                                {"NAV1Frequency", 109300000},
                                                {"NAV1LocalizerSignalStrength", 1},
                                                {"NAV1GlideSlopeSignalStrength", 1},
                                                {"NAV1LocalizerDeviation", -0.05},
                                                {"NAV1GlideSlopeDeviation", 0.1},
                                                {"NAV1SelectedCourse", FromCompass(5)},
                                                {"NAV1ToFrom", 1},
                                                {"DME1Strength", 1},
                                                {"DME1Distance", 9260},
                                                {"FlightDirectorActive", 1},
                                                {"FlightDirectorPitch", -1 * kRadiansPerDegree},
                                                {"FlightDirectorBank", 5 * kRadiansPerDegree},
                                                {"AutopilotActive", 1}});
    // The mode names are strings, so they are bound by name with SetTextInput and not put in the
    // constant list.
    display_inputs::SetTextInput(display, "AutopilotActiveLateralMode", "LOC_CAPT");
    display_inputs::SetTextInput(display, "AutopilotActiveVerticalMode", "GS_CAPT");
}
}  // namespace q400_hud_test
