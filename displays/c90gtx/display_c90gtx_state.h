#pragma once
// The display state of display_c90gtx: one member per value its screens show, filled by the four
// screens' input readers and read by their drawers; values keep from frame to frame. Members are
// named after the inputs that fill them. Where the primary flight display and the multifunction
// display know one quantity by two names, both fill one member:
//   NextWaypointIdentifier  FMSNextWaypointIdentifier or NextWaypointIdentifier
//   NextWaypointTrack       FMSNextWaypointTrack or NextWaypointTrack
//   NextWaypointDistance    FMSNextWaypointDistance or NextWaypointDistance
//   NAVRadial               NAV1Radial or NAVRadial (the map arc's NAV needle)
// Members a screen does not read keep their value on an object that paints only that screen: the
// map inputs (Declination, NAVRangeSelect and the layer switches) stay zero on a primary flight
// display object.
//
// Units are those of the inputs (SI, radians in the mathematical sense); flags are value > 0.5,
// integers (int)(value + 0.5). The inputs the primary flight display accepts without showing are
// kept too, so that a description naming them reads like one naming the shown ones.
#include "displays/display_frame.h"
#include "foundation/zvstring.h"

struct display_c90gtx_state
{
    // Attitude, flight director and radio altitude.
    float32 PitchAngle = 0;
    float32 BankAngle = 0;
    bool FlightDirectorVisible = false;
    float32 FlightDirectorPitch = 0;
    float32 FlightDirectorBank = 0;
    float32 RadarAltitude = 0;
    // Landing-system receivers: glide slope and localizer.
    float32 NAV1GlideSlopeSignalStrength = 0;
    float32 NAV1GlideSlopeDeviation = 0;
    float32 NAV1LocalizerDeviation = 0;
    float32 NAV2GlideSlopeSignalStrength = 0;
    float32 NAV2LocalizerDeviation = 0;
    // Flaps and pressure setting.
    bool FlapsTrigger = false;
    float32 FlapPosition = 0;
    float32 QNH = 0;
    // Speeds: the tape, the selected speed and the marks.
    float32 IndicatedAirSpeed = 0;
    float32 SelectedSpeed = 0;
    float32 Vne = 0;
    float32 Vc = 0;
    float32 Va = 0;
    float32 Vlor = 0;
    float32 Vfea = 0;
    float32 Vfed = 0;
    float32 Vs = 0;
    // Altitude and vertical speed.
    float32 Altitude = 0;
    float32 SelectedAltitude = 0;
    float32 VerticalSpeed = 0;
    float32 TargetVerticalSpeed = 0;
    bool FlightDirectorActive = false;
    // Directions shared by the HSI and the map arcs.
    float32 Heading = 0;
    float32 SelectedHeading = 0;
    float32 Track = 0;
    // Navigation source and the FMS.
    int32 NavigationSource = 0;
    zvstring NextWaypointIdentifier;
    float32 NextWaypointTrack = 0;
    float32 NextWaypointDistance = 0;
    int32 FMSOperatingMode = 0;
    float32 FMSTrack = 0;
    float32 FMSLateralDeviation = 0;
    // NAV receivers, DME and ADF.
    zvstring NAV1Identifier;
    zvstring NAV2Identifier;
    float32 NAV1Frequency = 0;
    float32 NAV2Frequency = 0;
    float32 NAV1LocalizerSignalStrength = 0;
    float32 NAV2LocalizerSignalStrength = 0;
    float32 NAV1ToFrom = 0;
    float32 NAV2ToFrom = 0;
    float32 NAV1SelectedCourse = 0;
    float32 NAV2SelectedCourse = 0;
    float32 NAVRadial = 0;
    float32 DME1Distance = 0;
    float32 DME2Distance = 0;
    zvstring ADF1Identifier;
    float32 ADF1Frequency = 0;
    float32 ADF1Bearing = 0;
    // Autopilot modes.
    zvstring AutopilotActiveLateralMode;
    zvstring AutopilotArmedLateralMode;
    zvstring AutopilotActiveVerticalMode;
    zvstring AutopilotArmedVerticalMode;
    bool AutopilotActive = false;
    bool YawDamperActive = false;
    bool XFRSwitch = false;
    // Status bar: radios, clock, temperature; wind.
    float32 COM1Frequency = 0;
    float32 COM2Frequency = 0;
    float32 WatchHours = 0;
    float32 WatchMinutes = 0;
    float32 OutsideAirTemperature = 0;
    float32 WindSpeed = 0;
    float32 WindHeading = 0;

    // Accepted by the primary flight display, shown by none of its elements.
    float32 SelectedVerticalSpeed = 0;
    float32 Vloe = 0;
    float32 Vmca = 0;
    zvstring FMSApproachType;
    float32 FMSNearestFieldElevation = 0;
    bool FMSHasVerticalProfile = false;
    bool FMSVerticalTrackAlert = false;
    float32 FMSVerticalDeviation = 0;
    float32 FMSTopOfDescentIn = 0;
    float32 FMSNextWaypointBearing = 0;
    float32 DME1Strength = 0;
    float32 DME2Strength = 0;
    float32 NAV2GlideSlopeDeviation = 0;
    float32 NAV2Radial = 0;
    float32 ADF1SignalStrength = 0;
    float32 WatchSeconds = 0;
    zvstring AutopilotArmedApproachMode;

    // Multifunction display: the map, the next waypoint's arrival time, both engines, air data.
    float32 Declination = 0;
    float32 NAVRangeSelect = 0;
    float32 NDBSwitch = 0;
    float32 VORSwitch = 0;
    float32 ARPTSwitch = 0;
    float32 WPTSwitch = 0;
    float32 NextWaypointETAHours = 0;
    float32 NextWaypointETAMinutes = 0;
    float32 LeftEngineRotationN1 = 0;
    float32 RightEngineRotationN1 = 0;
    float32 LeftEngineProp = 0;
    float32 RightEngineProp = 0;
    float32 LeftEngineTorq = 0;
    float32 RightEngineTorq = 0;
    float32 LeftEngineITT = 0;
    float32 RightEngineITT = 0;
    float32 LeftEngineOilPressure = 0;
    float32 RightEngineOilPressure = 0;
    float32 LeftEngineOilTemp = 0;
    float32 RightEngineOilTemp = 0;
    float32 LeftEngineFuelFlow = 0;
    float32 RightEngineFuelFlow = 0;
    float32 GroundSpeed = 0;
    float32 TrueAirSpeed = 0;
    // Accepted by the multifunction display, not shown.
    float32 FuelLeftWing = 0;
    float32 FuelRightWing = 0;

    // Standby instrument: its own six inputs.
    float32 QNHStby = 0;
    float32 IndicatedAirSpeedStby = 0;
    float32 AltitudeStby = 0;
    float32 HeadingStby = 0;
    float32 PitchAngleStby = 0;
    float32 BankAngleStby = 0;

    // Radio tuning page.
    int32 Page = 0;
    int32 Cursor = 0;
    float32 COM1StandbyFrequency = 0;
    float32 COM2StandbyFrequency = 0;
    float32 NAV1StandbyFrequency = 0;
    float32 NAV2StandbyFrequency = 0;
    float32 SQUAWK1Code = 0;

    using entry = display_frame::input_entry<display_c90gtx_state>;
};
