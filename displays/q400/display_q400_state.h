#pragma once
// The display state of display_q400: one member per input name of any Q400 screen, named as the
// input, filled by the screens' walks and read by their drawers. A name lands in the same member
// whichever screen walks it (the NAV, ADF and fuel members are shared by several screens). Every
// member starts at zero, false or empty and keeps its value from frame to frame.
//
// The groups stand in a fixed order; each screen adds the members of its groups in place:
//   air data, attitude, speeds and speed-marker flags
//   heading, track and the navigation-display values
//   autopilot and flight-director values and flags
//   the five mode texts
//   yaw damper and coupling flags, navigation and bearing source numbers
//   FMS 1 block, FMS 2 block
//   NAV 1 receiver, NAV 2 receiver
//   ADF 1 receiver, ADF 2 receiver
//   marker beacon
//   flight-path values of the head-up display
//   engine values
//   navigation-display mode values
//   flight-control and hydraulic values of the lower section
//   electrical page values
//   fuel page values
//   doors page values
//   radio control values
//   FMS data page number
#include "displays/display_frame.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

struct display_q400_state
{
    using entry = display_frame::input_entry<display_q400_state>;

    // Air data, attitude, speeds and speed-marker flags (screen 1's walk; lengths m, speeds m/s,
    // angles rad, pressure Pa).
    float32 IndicatedAirspeed = 0;
    float32 PitchAngle = 0;
    float32 BankAngle = 0;
    float32 AccelerationY = 0;  // m/s^2, moves the slip indicator
    float32 Altitude = 0;
    float32 PressureSetting = 0;
    float32 VerticalSpeed = 0;
    float32 RadarAltitude = 0;
    bool OnGround = false;
    float32 Vs = 0;
    float32 V1 = 0;
    float32 Vr = 0;
    float32 V2 = 0;
    float32 Vmo = 0;
    float32 VMarkerFilled = 0;
    float32 VMarkerOpen = 0;
    int32 VSpeedCursor = 0;  // 0 none, 1 V1, 2 Vr, 3 V2, 4 filled marker, 5 open marker
    float32 Vtrend = 0;
    bool V1Visible = false;
    bool VrVisible = false;
    bool V2Visible = false;
    float32 SelectedSpeed = 0;
    float32 DecisionHeight = 0;  // 0.001 or less: not set
    bool DecisionHeightFlashing = false;
    float32 MinimumDescentAltitude = 0;  // 0.001 or less: not set
    bool MinimumDescentAltitudeFlashing = false;

    // Heading and track (angles counterclockwise from east), and the navigation display's values
    // (declination rad, speeds m/s).
    float32 Heading = 0;
    float32 MagneticTrack = 0;
    float32 SelectedHeading = 0;
    float32 Declination = 0;
    float32 TrueAirspeed = 0;
    float32 WindSpeed = 0;
    float32 WindDirection = 0;

    // Autopilot and flight-director values and flags.
    float32 SelectedAltitude = 0;
    bool AltitudeAlert = false;
    float32 SelectedVerticalSpeed = 0;
    float32 TargetVerticalSpeed = 0;
    bool FlightDirectorActive = false;
    float32 FlightDirectorPitch = 0;
    float32 FlightDirectorBank = 0;
    bool AutopilotActive = false;
    bool AutopilotDisengaged = false;
    bool AutopilotModeChangeLateral = false;
    bool AutopilotModeChangeVertical = false;

    // The five mode texts: the autopilot's identifiers, mapped to the crew's wording when drawn.
    zvstring AutopilotActiveVerticalMode;
    zvstring AutopilotActiveLateralMode;
    zvstring AutopilotArmedVerticalMode;
    zvstring AutopilotArmedApproachMode;
    zvstring AutopilotArmedLateralMode;

    // Yaw damper and coupling flags, navigation and bearing source numbers.
    bool YawDamperDisengaged = false;
    bool AutopilotCoupledLeft = false;
    bool AutopilotCoupledRight = false;
    bool AutopilotCouplingCaution = false;
    bool AutopilotCat2Fail = false;
    bool AutopilotDualOff = false;
    int32 NavigationSource = 0;  // 0 FMS1, 1 NAV1, 2 NAV2, 3 FMS2, other values none
    int32 NavigationSourceOtherSide = 0;
    int32 BearingSource1 = 0;  // 1 VOR, 2 ADF, 3 FMS, 4 AUX, 0 off
    int32 BearingSource2 = 0;

    // FMS 1 block, FMS 2 block.
    zvstring FMS1OperatingMode;
    zvstring FMS1NextWaypointIdentifier;  // empty: no active leg
    float32 FMS1NextWaypointBearing = 0;
    float32 FMS1NextWaypointDistance = 0;
    float32 FMS1GroundElevation = 0;
    bool FMS1VerticalDeviationValid = false;
    float32 FMS1Track = 0;
    float32 FMS1LateralDeviation = 0;
    float32 FMS1NextWaypointTrack = 0;  // rad
    float32 FMS1NextWaypointTime = 0;   // s
    float32 FMS1TopOfDescentIn = 0;     // m along the route, 0 or less none
    float32 FMS1TopOfClimbIn = 0;
    float32 FMS1VerticalDeviation = 0;
    zvstring FMS2OperatingMode;
    zvstring FMS2NextWaypointIdentifier;
    float32 FMS2NextWaypointBearing = 0;
    float32 FMS2NextWaypointDistance = 0;
    float32 FMS2GroundElevation = 0;
    bool FMS2VerticalDeviationValid = false;
    float32 FMS2Track = 0;
    float32 FMS2LateralDeviation = 0;
    float32 FMS2NextWaypointTrack = 0;  // rad
    float32 FMS2NextWaypointTime = 0;   // s
    float32 FMS2TopOfDescentIn = 0;     // m along the route, 0 or less none
    float32 FMS2TopOfClimbIn = 0;
    float32 FMS2VerticalDeviation = 0;

    // NAV 1 receiver with DME 1, NAV 2 receiver with DME 2 (frequencies Hz; volumes as fractions
    // of the radio control display's bar).
    zvstring NAV1Identifier;
    float32 NAV1Frequency = 0;
    float32 NAV1FrequencyStandby = 0;
    float32 NAV1LocalizerSignalStrength = 0;
    float32 NAV1GlideSlopeSignalStrength = 0;
    float32 NAV1LocalizerDeviation = 0;
    float32 NAV1GlideSlopeDeviation = 0;
    float32 NAV1Radial = 0;
    float32 NAV1ToFrom = 0;
    float32 NAV1SelectedCourse = 0;
    bool NAV1AutoTuning = false;
    bool NAV1AudioOn = false;
    float32 NAV1Volume = 0;
    float32 DME1Strength = 0;
    float32 DME1Distance = 0;
    bool DME1AudioOn = false;
    float32 DME1Volume = 0;
    float32 DME1Time = 0;  // s
    zvstring NAV2Identifier;
    float32 NAV2Frequency = 0;
    float32 NAV2FrequencyStandby = 0;
    float32 NAV2LocalizerSignalStrength = 0;
    float32 NAV2GlideSlopeSignalStrength = 0;
    float32 NAV2LocalizerDeviation = 0;
    float32 NAV2GlideSlopeDeviation = 0;
    float32 NAV2Radial = 0;
    float32 NAV2ToFrom = 0;
    float32 NAV2SelectedCourse = 0;
    bool NAV2AutoTuning = false;
    bool NAV2AudioOn = false;
    float32 NAV2Volume = 0;
    float32 DME2Strength = 0;
    float32 DME2Distance = 0;
    bool DME2AudioOn = false;
    float32 DME2Volume = 0;
    float32 DME2Time = 0;  // s

    // ADF 1 receiver, ADF 2 receiver (frequencies Hz).
    float32 ADF1Frequency = 0;
    float32 ADF1FrequencyStandby = 0;
    float32 ADF1SignalStrength = 0;
    float32 ADF1Bearing = 0;
    bool ADF1Test = false;
    bool ADF1ANT = false;
    bool ADF1BFO = false;
    bool ADF11KHZ = false;  // 1 kHz channel spacing
    bool ADF1AudioOn = false;
    float32 ADF1Volume = 0;
    float32 ADF2Frequency = 0;
    float32 ADF2FrequencyStandby = 0;
    float32 ADF2SignalStrength = 0;
    float32 ADF2Bearing = 0;
    bool ADF2Test = false;
    bool ADF2ANT = false;
    bool ADF2BFO = false;
    bool ADF21KHZ = false;
    bool ADF2AudioOn = false;
    float32 ADF2Volume = 0;

    // Marker beacon: 0 none, 1 outer, 2 middle, 3 inner.
    int32 MarkerBeacon = 0;
    bool MarkerTest = false;
    bool MarkerAudioOn = false;
    float32 MarkerVolume = 0;

    // Flight-path values of the head-up display.
    float32 GroundSpeed = 0;
    float32 FlightPathAngle = 0;           // rad, climb positive
    float32 FlightPathTrack = 0;           // rad, the flight path's angle from the heading
    float32 AccelerationXZ = 0;            // longitudinal, in the unit of its source
    float32 FlightPathAngleReference = 0;  // rad, the approach's path (-3 degrees, say)

    // Engine values (engine display and the MFD engine page): NH, NL, torque and rating torque as
    // fractions of 100 %, propeller speed in rad/s, temperatures in kelvin, oil pressure in
    // pascal, fuel flow in kg/s.
    float32 LeftEngineNH = 0;
    float32 RightEngineNH = 0;
    float32 LeftEngineNL = 0;
    float32 RightEngineNL = 0;
    float32 LeftEnginePropellerSpeed = 0;
    float32 RightEnginePropellerSpeed = 0;
    float32 LeftEngineTorque = 0;
    float32 RightEngineTorque = 0;
    float32 LeftEngineITT = 0;
    float32 RightEngineITT = 0;
    float32 LeftEngineOilPressure = 0;
    float32 RightEngineOilPressure = 0;
    float32 LeftEngineOilTemperature = 0;
    float32 RightEngineOilTemperature = 0;
    float32 LeftEngineFuelFlow = 0;
    float32 RightEngineFuelFlow = 0;
    float32 LeftEngineRatingTorque = 0;
    float32 RightEngineRatingTorque = 0;
    int32 LeftEnginePowerRating = 0;  // 0 none, 1 MTOP/MCP, 2 NTOP, 3 MCL, 4 MCR, 5 RDC TOP
    int32 RightEnginePowerRating = 0;
    int32 LeftEngineBleed = 0;  // 0 off, 1 normal, 2 or more high
    int32 RightEngineBleed = 0;
    float32 OutsideAirTemperature = 0;
    bool ReducedNPLanding = false;
    bool AutoFeatherArmed = false;
    bool EngineAlertInverse = false;  // the armed and uptrim texts dark on a white box
    bool AutoFeatherSelect = false;
    bool Uptrim = false;
    // Navigation-display mode values.
    bool SelectedHeadingActive = false;
    bool FullMode = false;
    bool NavigationSourceNAV = false;
    bool ShowTerrain = false;
    int32 Range = 0;
    int32 MapDataSelect = 0;
    int32 WeatherRadarMode = 0;

    // Flight-control and hydraulic values of the lower section; the navigation display's walk
    // writes the seven flight-control values too.
    float32 LeftOuterSpoiler = 0;
    float32 LeftInnerSpoiler = 0;
    float32 RightOuterSpoiler = 0;
    float32 RightInnerSpoiler = 0;
    float32 Rudder = 0;
    float32 LeftElevator = 0;
    float32 RightElevator = 0;
    float32 FlapDeflection = 0;                 // rad
    float32 HydraulicPressureParkingBrake = 0;  // Pa
    float32 HydraulicPressureStandby = 0;
    float32 HydraulicPressure1 = 0;
    float32 HydraulicPressure2 = 0;
    float32 HydraulicPressure3 = 0;
    float32 HydraulicQuantity1 = 0;  // fraction 0..1
    float32 HydraulicQuantity2 = 0;
    float32 HydraulicQuantity3 = 0;

    // Electrical page values: battery temperatures in kelvin, voltages in volts; loads as the
    // inputs deliver them.
    bool DCExternalPowerOn = false;
    bool ACExternalPowerOn = false;
    float32 MainBatteryLoad = 0;
    float32 MainBatteryTemperature = 0;
    float32 AuxiliaryBatteryLoad = 0;
    float32 AuxiliaryBatteryTemperature = 0;
    float32 StandbyBatteryLoad = 0;
    float32 StandbyBatteryTemperature = 0;
    float32 EssentialDCBusVoltageLeft = 0;
    float32 EssentialDCBusVoltageRight = 0;
    float32 MainDCBusLeftVoltage = 0;
    float32 MainDCBusRightVoltage = 0;
    float32 SecondaryDCBusLeftVoltage = 0;
    float32 SecondaryDCBusRightVoltage = 0;
    float32 APUGeneratorLoad = 0;
    float32 DCGenerator1Load = 0;
    float32 DCGenerator2Load = 0;
    float32 TRU1Load = 0;
    float32 TRU2Load = 0;
    float32 ACGenerator1AVoltage = 0;
    float32 ACGenerator1ALoad = 0;
    float32 ACGenerator1BVoltage = 0;
    float32 ACGenerator1BLoad = 0;
    float32 ACGenerator1CVoltage = 0;
    float32 ACGenerator1CLoad = 0;
    float32 ACGenerator2AVoltage = 0;
    float32 ACGenerator2ALoad = 0;
    float32 ACGenerator2BVoltage = 0;
    float32 ACGenerator2BLoad = 0;
    float32 ACGenerator2CVoltage = 0;
    float32 ACGenerator2CLoad = 0;

    // Fuel page values (fuel quantities and temperatures also shown by the engine pages).
    bool ImperialUnits = false;  // pounds instead of kilograms
    bool FuelValve1Open = false;
    bool FuelValve2Open = false;
    bool Tank1AuxiliaryPumpOn = false;
    bool Tank1AuxiliaryPumpSwitch = false;
    bool Tank2AuxiliaryPumpOn = false;
    bool Tank2AuxiliaryPumpSwitch = false;
    float32 TransferSwitch = 0;        // below -0.1 towards tank 2, above 0.1 towards tank 1
    float32 FuelTank1Quantity = 0;     // kg
    float32 FuelTank2Quantity = 0;     // kg
    float32 FuelTank1Temperature = 0;  // K
    float32 FuelTank2Temperature = 0;  // K

    // Doors page values: true when closed.
    bool PAXDoorFrontClosed = false;
    bool PAXDoorAftClosed = false;
    bool BaggageDoorFrontClosed = false;
    bool BaggageDoorAftClosed = false;
    bool EmergencyExitClosed = false;
    bool ServiceDoorClosed = false;

    // Radio control values: Flasher, the periodic on/off signal of flashing texts, also read by
    // screens 1 and 8; the rest are screen 4's.
    bool Flasher = false;
    int32 Page = 0;    // 0 main, 1 audio, 2 to 9 the detail pages
    int32 Cursor = 0;  // the selected field of the page
    int32 Mode = 0;    // tuning mode 1, 2 or 3
    int32 MicrophoneSelector = 0;
    float32 VHF1Frequency = 0;
    float32 VHF1FrequencyStandby = 0;
    bool VHF1SquelchOpen = false;
    bool VHF1AudioOn = false;
    float32 VHF1Volume = 0;
    float32 VHF2Frequency = 0;
    float32 VHF2FrequencyStandby = 0;
    bool VHF2SquelchOpen = false;
    bool VHF2AudioOn = false;
    float32 VHF2Volume = 0;
    float32 HFFrequency = 0;
    float32 HFFrequencyStandby = 0;
    bool HFSquelchOpen = false;
    bool HFAudioOn = false;
    float32 HFVolume = 0;
    float32 SquawkCode = 0;  // the code as a decimal number: 1200 for code 1200
    float32 SquawkCodeStandby = 0;
    bool ATCSystem = false;  // transponder 2
    int32 ATCMode = 0;
    int32 ATCAltitudeReportingSystem = 0;  // 0 ALT1, 1 OFF, 2 ALT2
    bool TCASSystemTest = false;
    bool TCASAbsoluteAltitude = false;
    int32 TCASAltitudeBand = 0;     // 0 ABOVE, 1 NORM, 2 BELOW
    int32 TCASTrafficAdvisory = 0;  // 0 TA/RA, 1 TA ONLY, 2 SBY
    bool InterphoneAudioOn = false;
    float32 InterphoneVolume = 0;
    bool SpeakerAudioOn = false;
    float32 SpeakerVolume = 0;

    // FMS data page number (screen 5).
    int32 MenuNumber = 0;
};
