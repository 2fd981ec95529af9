/*
 * Holds the approach state's inputs as name-value tables, one set per screen, which SetScreen and
 * SetPFD write onto a display through SetInput and SetTextInput. A number table is written first,
 * then its text table, because SetTextInput also binds the number of its name to 0 and would
 * override a number set before it under the same name. No name appears in both a number and a text
 * table of one screen, so nothing written earlier is lost. The tables bind inputs only; they do
 * not choose the screen, which callers set with RenderFunctionNumber.
 */
#pragma once
// The inputs of the gallery's "approach" state (tools/gallery/c90gtx/approach.zvd), for the
// screens painted in the tests: an ILS approach at 1500 ft, NAV1 tuned and captured, autopilot on.
#include "c90gtx_display_test.h"

namespace c90gtx_approach
{
// A named number input; SetInput matches the name by its hash against the display's inputs and
// appends an input when none matches.
struct number
{
    const char* name;
    float64 value;
};
// A named text input; SetTextInput first binds the same name's number to 0, then sets the text on
// every input carrying that hash.
struct text
{
    const char* name;
    const char* value;
};

// Names here may also appear in other screens' tables (Heading, WindSpeed); each table goes to a
// display of its own screen, and a repeated name on one display just rebinds the existing input.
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

// Written after kPFDNumbers, so their zeroed numbers replace nothing those numbers set.
inline constexpr text kPFDTexts[] = {
    {"NAV1Identifier", "IZV"},
    {"ADF1Identifier", "ZV"},
    {"AutopilotActiveLateralMode", "HDG"},
    {"AutopilotArmedLateralMode", "LOC_CAPT"},
    {"AutopilotActiveVerticalMode", "ALT"},
    {"AutopilotArmedVerticalMode", "GS_CAPT"},
};

// The multifunction display's own names: NAVRadial and NextWaypoint* rather than the primary
// display's NAV1Radial and FMS-prefixed ones.
inline constexpr number kMFDNumbers[] = {
    {"Heading", 1.0472},
    {"SelectedHeading", 1.0472},
    {"Track", 1.0297},
    {"Declination", 0.03},
    {"NAVRangeSelect", 1},
    {"NDBSwitch", 1},
    {"VORSwitch", 1},
    {"ARPTSwitch", 1},
    {"WPTSwitch", 0},
    {"NAVRadial", 4.19},
    {"ADF1Bearing", 1.2},
    {"NextWaypointTrack", 1.0472},
    {"NextWaypointDistance", 9260},
    {"NextWaypointETAHours", 14},
    {"NextWaypointETAMinutes", 41},
    {"LeftEngineRotationN1", 0.82},
    {"RightEngineRotationN1", 0.815},
    {"LeftEngineProp", 199},
    {"RightEngineProp", 198},
    {"LeftEngineTorq", 1500},
    {"RightEngineTorq", 1480},
    {"LeftEngineITT", 923},
    {"RightEngineITT", 918},
    {"LeftEngineOilPressure", 600000},
    {"RightEngineOilPressure", 590000},
    {"LeftEngineOilTemp", 343},
    {"RightEngineOilTemp", 341},
    {"LeftEngineFuelFlow", 0.038},
    {"RightEngineFuelFlow", 0.037},
    {"GroundSpeed", 54},
    {"TrueAirSpeed", 57.5},
    {"WindSpeed", 5.14},
    {"WindHeading", 4.0},
    {"OutsideAirTemperature", 283.15},
};

// A single text, written after kMFDNumbers like the primary display's texts.
inline constexpr text kMFDTexts[] = {
    {"NextWaypointIdentifier", "IZV"},
};

// The standby instrument reads Stby-suffixed names, so its values do not collide with the primary
// display's inputs.
inline constexpr number kStandbyNumbers[] = {
    {"QNHStby", 101325},
    {"IndicatedAirSpeedStby", 56.6},
    {"AltitudeStby", 457},
    {"HeadingStby", 1.0472},
    {"PitchAngleStby", 0.035},
    {"BankAngleStby", -0.05},
};

// Radio page inputs.
inline constexpr number kRadioNumbers[] = {
    {"Page", 0},
    {"Cursor", 1},
    {"COM1Frequency", 118100000},
    {"COM1StandbyFrequency", 121500000},
    {"COM2Frequency", 119250000},
    {"COM2StandbyFrequency", 124300000},
    {"NAV1Frequency", 110300000},
    {"NAV1StandbyFrequency", 113900000},
    {"NAV2Frequency", 112100000},
    {"NAV2StandbyFrequency", 109500000},
    {"ADF1Frequency", 350000},
    {"SQUAWK1Code", 7000},
};

// N is deduced from the array's type, so one function serves tables of any length without a
// separate count.
template <uint64 N>
void Set(display_c90gtx& display, const number (&numbers)[N])
{
    for (const number& n : numbers)
        c90gtx_display_test::SetInput(display, n.name, n.value);
}

// The inputs of the state for the screen of that number.
inline void SetScreen(display_c90gtx& display, int32 screen)
{
    // Only the MFD, standby and radio screens are named; any other number, including ones outside
    // the screen table, gets the primary display's inputs.
    switch (screen)
    {
    case display_c90gtx::kMFD:
        Set(display, kMFDNumbers);
        for (const text& t : kMFDTexts)
            c90gtx_display_test::SetTextInput(display, t.name, t.value);
        break;
    case display_c90gtx::kStandby:
        Set(display, kStandbyNumbers);
        break;
    case display_c90gtx::kRadioPage:
        Set(display, kRadioNumbers);
        break;
    default:
        Set(display, kPFDNumbers);
        for (const text& t : kPFDTexts)
            c90gtx_display_test::SetTextInput(display, t.name, t.value);
        break;
    }
}

// The primary flight display's inputs of the state.
inline void SetPFD(display_c90gtx& display)
{
    // The same inputs as SetScreen's default case, for tests that need them without a screen
    // number.
    for (const number& n : kPFDNumbers)
        c90gtx_display_test::SetInput(display, n.name, n.value);
    for (const text& t : kPFDTexts)
        c90gtx_display_test::SetTextInput(display, t.name, t.value);
}
}  // namespace c90gtx_approach
