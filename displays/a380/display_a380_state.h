#pragma once
// The display state of display_a380: one member per input name of its eight screens, filled by
// the screens' readers and read by their drawers; values keep from frame to frame. Members that
// several screens read are one member (Heading, PitchAngle, Altitude, IndicatedAirSpeed, the
// landing-system values ...): the standby instrument's BalanceIndicator fills Balance, the
// primary flight display's sideslip index. Every member starts at zero, false or empty, except the
// two heights below that no input writes.
#include "displays/display_frame.h"

#include <span>

// NUMBER, FLAG, INTEGER and TEXT name float32, bool, int32 and zvstring members.
#define ZV_DISPLAY_A380_INPUTS(NUMBER, FLAG, INTEGER, TEXT) \
    /* primary flight display: attitude, air data and configuration */ \
    NUMBER(PitchAngle) \
    NUMBER(BankAngle) \
    NUMBER(Balance) \
    NUMBER(MaxPitch) \
    NUMBER(MinPitch) \
    NUMBER(StickPosX) \
    NUMBER(StickPosY) \
    NUMBER(RadarAltitude) \
    NUMBER(DecisionHeight) \
    FLAG(DecisionHeightEntered) \
    NUMBER(VerticalSpeed) \
    NUMBER(Altitude) \
    NUMBER(PressureSetting) \
    FLAG(PressureSettingUnit) \
    FLAG(StandardPressureSelected) \
    FLAG(MetricSwitch) \
    NUMBER(Heading) \
    NUMBER(Track) \
    NUMBER(SlatPosition) \
    NUMBER(FlapPosition) \
    INTEGER(FlapLeverPosition) \
    FLAG(FlapPositionOne) \
    NUMBER(SpeedBrakePosition) \
    /* primary flight display: speeds */ \
    NUMBER(IndicatedAirSpeed) \
    NUMBER(MachNumber) \
    NUMBER(Vtrend) \
    NUMBER(Vmax) \
    NUMBER(Vosp) \
    NUMBER(Vminsel) \
    NUMBER(Vap) \
    NUMBER(Vam) \
    NUMBER(Vgd) \
    NUMBER(Vflap) \
    NUMBER(Vslat) \
    NUMBER(Vnfm) \
    NUMBER(V1) \
    NUMBER(VR) \
    FLAG(AutopilotSpeedManaged) \
    NUMBER(ManagedAirspeed) \
    NUMBER(SelectedAirspeed) \
    /* primary flight display: targets, flight director, autopilot, landing system */ \
    NUMBER(SelectedHeading) \
    NUMBER(SelectedAltitude) \
    NUMBER(SelectedVerticalSpeed) \
    NUMBER(SelectedFlightPathAngle) \
    FLAG(FlightDirectorActive) \
    NUMBER(FlightDirectorPitch) \
    NUMBER(FlightDirectorBank) \
    NUMBER(FlightDirectorYaw) \
    FLAG(FlightDirectorActive0) \
    FLAG(FlightDirectorActive1) \
    FLAG(FlightDirectorStateChanged) \
    FLAG(AutopilotActive) \
    FLAG(AutopilotActive0) \
    FLAG(AutopilotActive1) \
    FLAG(AutopilotStateChanged) \
    FLAG(AutoThrustStateChange) \
    TEXT(AutopilotActiveAutoThrustMode) \
    TEXT(AutopilotActiveVerticalMode) \
    TEXT(AutopilotActiveLateralMode) \
    TEXT(AutopilotArmedVerticalMode) \
    TEXT(AutopilotArmedApproachMode) \
    TEXT(AutopilotArmedLateralMode) \
    FLAG(AutopilotModeChangeSpeed) \
    FLAG(AutopilotModeChangeVertical) \
    FLAG(AutopilotModeChangeLateral) \
    FLAG(AutopilotModeReversionVertical) \
    FLAG(AutopilotModeReversionLateral) \
    INTEGER(AutopilotApproachCapability) \
    FLAG(AutopilotApproachCapabilityChanged) \
    INTEGER(ThrustLeverPosition) \
    FLAG(LeverClimbWarning) \
    FLAG(Flasher) \
    FLAG(MoreDragMessage) \
    FLAG(RouteTopOfDescentWarning) \
    FLAG(LSSwitch) \
    NUMBER(ILS1Course) \
    NUMBER(ILS1Frequency) \
    TEXT(ILS1Identifier) \
    NUMBER(ILS1Distance) \
    NUMBER(ILS1LocalizerDeviation) \
    NUMBER(ILS1GlideSlopeDeviation) \
    NUMBER(ILS1GlideSlopeSignalStrength) \
    /* standby instrument (read, not shown) */ \
    NUMBER(ILS1LocalizerSignalStrength) \
    /* engine and warning display */ \
    NUMBER(Engine1Thrust) \
    NUMBER(Engine2Thrust) \
    NUMBER(Engine3Thrust) \
    NUMBER(Engine4Thrust) \
    NUMBER(Engine1N1) \
    NUMBER(Engine2N1) \
    NUMBER(Engine3N1) \
    NUMBER(Engine4N1) \
    NUMBER(Engine1N1Target) \
    NUMBER(Engine2N1Target) \
    NUMBER(Engine3N1Target) \
    NUMBER(Engine4N1Target) \
    NUMBER(Engine1EGT) \
    NUMBER(Engine2EGT) \
    NUMBER(Engine3EGT) \
    NUMBER(Engine4EGT) \
    NUMBER(ThrottleLever) \
    INTEGER(ThrottleLeverPosition) \
    NUMBER(ReverserLeverPosition2) \
    NUMBER(ReverserLeverPosition3) \
    /* system display (and the test pattern) */ \
    NUMBER(Engine1FuelFlow) \
    NUMBER(Engine2FuelFlow) \
    NUMBER(Engine3FuelFlow) \
    NUMBER(Engine4FuelFlow) \
    NUMBER(Engine1FuelUsed) \
    NUMBER(Engine2FuelUsed) \
    NUMBER(Engine3FuelUsed) \
    NUMBER(Engine4FuelUsed) \
    NUMBER(LandingElevationHeight) \
    NUMBER(DeltaPressure) \
    NUMBER(CabinVS) \
    NUMBER(CabinAltitude) \
    NUMBER(CockpitTemperature) \
    NUMBER(UpperDeckTemperature) \
    NUMBER(CenterDeckTemperature) \
    NUMBER(LowerDeckFrontTemperature) \
    NUMBER(LowerDeckCenterTemperature) \
    NUMBER(LowerDeckRearTemperature) \
    NUMBER(TotalAirTemperature) \
    NUMBER(StaticAirTemperature) \
    NUMBER(StandardTemperature) \
    NUMBER(WatchHours) \
    NUMBER(WatchMinutes) \
    NUMBER(GrossWeight) \
    NUMBER(FuelOnBoard) \
    NUMBER(GrossWeightCG) \
    /* navigation display (and the standby navigation display) */ \
    INTEGER(Mode) \
    INTEGER(Zoom) \
    NUMBER(ADFVOR1Switch) \
    NUMBER(ADFVOR2Switch) \
    FLAG(VORDSwitch) \
    FLAG(NDBSwitch) \
    FLAG(ARPTSwitch) \
    FLAG(WPTSwitch) \
    NUMBER(StopwatchTime) \
    NUMBER(Declination) \
    NUMBER(GroundSpeed) \
    NUMBER(TrueAirSpeed) \
    NUMBER(WindSpeed) \
    NUMBER(WindHeading) \
    TEXT(NAV1Identifier) \
    TEXT(NAV2Identifier) \
    TEXT(ADF1Identifier) \
    TEXT(ADF2Identifier) \
    NUMBER(NAV1Frequency) \
    NUMBER(NAV2Frequency) \
    NUMBER(ADF1Frequency) \
    NUMBER(ADF2Frequency) \
    NUMBER(DME1Distance) \
    NUMBER(DME2Distance) \
    NUMBER(NAV1SelectedCourse) \
    NUMBER(NAV1ToFrom) \
    NUMBER(NAV1Deviation) \
    NUMBER(NAV1SignalStrength) \
    NUMBER(NAV1Radial) \
    NUMBER(NAV2SignalStrength) \
    NUMBER(NAV2Radial) \
    NUMBER(ADF1Bearing) \
    NUMBER(ADF2Bearing) \
    TEXT(NextWaypointIdentifier) \
    NUMBER(NextWaypointTrack) \
    NUMBER(NextWaypointDistance) \
    NUMBER(NextWaypointETAHours) \
    NUMBER(NextWaypointETAMinutes) \
    /* radio management panel */ \
    INTEGER(Page) \
    INTEGER(Cursor) \
    NUMBER(VHF1ActiveFrequency) \
    NUMBER(VHF2ActiveFrequency) \
    NUMBER(VHF3ActiveFrequency) \
    NUMBER(VHF1StandbyFrequency) \
    NUMBER(VHF2StandbyFrequency) \
    NUMBER(VHF3StandbyFrequency) \
    INTEGER(VHF1Cursor) \
    INTEGER(VHF2Cursor) \
    INTEGER(VHF3Cursor) \
    FLAG(VHF1TransmissionOn) \
    FLAG(VHF2TransmissionOn) \
    FLAG(VHF3TransmissionOn) \
    FLAG(VHF1ReceptionOn) \
    FLAG(VHF2ReceptionOn) \
    FLAG(VHF3ReceptionOn) \
    INTEGER(Squawk) \
    /* end */

struct display_a380_state
{
#define ZV_A380_NUMBER(name) float32 name = 0;
#define ZV_A380_FLAG(name) bool name = false;
#define ZV_A380_INTEGER(name) int32 name = 0;
#define ZV_A380_TEXT(name) zvstring name;
    ZV_DISPLAY_A380_INPUTS(ZV_A380_NUMBER, ZV_A380_FLAG, ZV_A380_INTEGER, ZV_A380_TEXT)
#undef ZV_A380_NUMBER
#undef ZV_A380_FLAG
#undef ZV_A380_INTEGER
#undef ZV_A380_TEXT

    // Feet of radio altitude below which the primary flight display writes it.
    float32 RadioAltitudeCeiling = 2500;
    // Feet of radio altitude below which take-off speeds, the sidestick indicator and the rollout
    // guidance replace the flight-phase items.
    float32 LowHeightThreshold = 30;
    using entry = display_frame::input_entry<display_a380_state>;
    // Every input name with its member and kind, with the plain conversions of the frame (a
    // screen's table takes these and sets its own thresholds and rounding).
    static std::span<const entry> Members();
    // The member entry of an input name; null for names no screen reads.
    static const entry* Find(uint64 name_hash);
};
