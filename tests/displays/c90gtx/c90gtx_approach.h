#pragma once
// The inputs of the gallery's "approach" state (tools/gallery/c90gtx/approach.zvd), for the
// screens painted in the tests: an ILS approach at 1500 ft, NAV1 tuned and captured, autopilot on.
#include "c90gtx_display_test.h"

namespace c90gtx_approach
{
struct number
{
    const char* name;
    float64 value;
};
struct text
{
    const char* name;
    const char* value;
};

inline constexpr number kPFDNumbers[] = {
    {"PitchAngle", 0.035},
    {"BankAngle", -0.05},
    {"FlightDirectorVisible", 1},
    {"FlightDirectorPitch", 0.045},
    {"FlightDirectorBank", 0.03},
    {"RadarAltitude", 250},
    {"NAV1GlideSlopeSignalStrength", 1},
    {"NAV1GlideSlopeDeviation", 0.2},
    {"NAV1LocalizerDeviation", -0.1},
    {"FlapsTrigger", 1},
    {"FlapPosition", 0.5},
    {"QNH", 101325},
    {"IndicatedAirSpeed", 56.6},
    {"SelectedSpeed", 56.6},
    {"Vne", 72},
    {"Va", 61.7},
    {"Vfea", 59.2},
    {"Vs", 40},
    {"Altitude", 457},
    {"SelectedAltitude", 609.6},
    {"VerticalSpeed", -3.6},
    {"TargetVerticalSpeed", -3.6},
    {"FlightDirectorActive", 1},
    {"Heading", 1.0472},
    {"SelectedHeading", 1.0472},
    {"Track", 1.0297},
    {"NavigationSource", 1},
    {"NAV1Frequency", 110300000},
    {"NAV1LocalizerSignalStrength", 1},
    {"NAV1ToFrom", 1},
    {"NAV1SelectedCourse", 1.0472},
    {"NAV1Radial", 4.19},
    {"DME1Distance", 9260},
    {"ADF1Frequency", 350000},
    {"ADF1Bearing", 1.2},
    {"AutopilotActive", 1},
    {"YawDamperActive", 1},
    {"COM1Frequency", 118100000},
    {"COM2Frequency", 121500000},
    {"WatchHours", 14},
    {"WatchMinutes", 35},
    {"OutsideAirTemperature", 283.15},
    {"WindSpeed", 5.14},
    {"WindHeading", 4.0},
};

inline constexpr text kPFDTexts[] = {
    {"NAV1Identifier", "IZV"},
    {"ADF1Identifier", "ZV"},
    {"AutopilotActiveLateralMode", "HDG"},
    {"AutopilotArmedLateralMode", "LOC_CAPT"},
    {"AutopilotActiveVerticalMode", "ALT"},
    {"AutopilotArmedVerticalMode", "GS_CAPT"},
};

// The primary flight display's inputs of the state.
inline void SetPFD(display_c90gtx& display)
{
    for (const number& n : kPFDNumbers)
        c90gtx_display_test::SetInput(display, n.name, n.value);
    for (const text& t : kPFDTexts)
        c90gtx_display_test::SetTextInput(display, t.name, t.value);
}
}  // namespace c90gtx_approach
