#pragma once
// The display state of display_learjet45: one member per input name of the four screens' readers
// (PFD, EICAS, radio tuning, MFD), of one kind whichever screen reads it; the drawers of every
// screen read only these members. Values keep from frame to frame and start at zero, false or
// empty, what an unconnected input gives; no member has another default.
//
// The EICAS's scaled inputs (N2 x 0.98, the generator currents' absolute values) are floats.
// The drawers' older names give way to the inputs that fill them:
//   BankLimited = LowBankActive                 ApproachMarker = MarkerBeacon
//   Left/RightThrottleDetent = Left/RightEngineThrustMode
//   CASWarningTakeoffConfiguration = MasterWarning
//   CASWarningTakeoff{Pitch,Aileron,Rudder}Trim = {Pitch,Aileron,Rudder}TrimTakeoffWarning
//   CASInfoTakeoff{Pitch,Aileron,Rudder}Trim = {Pitch,Aileron,Rudder}TrimTakeoffAdvisory
//   CASWarning/InfoTakeoffFlaps = FlapsWarning/Advisory
//   CASWarning/Caution/InfoSpoilersExtended = SpoilersWarning/Caution/Advisory
//   CASCautionAutopilotFailed = AutopilotFail   CASCaution/InfoRudderBoostInop = RudderBoostCaution/Advisory
//   CASInfoAutospoilersArmed = AutospoilerArmed CASInfoPitchTrimBias = PitchTrimBias
//   CASInfoPitchTrimOff = PitchTrimOff          CASInfoControlWheelMaster = WheelMaster
//   CASWarningGearNotDown = GearWarning         CASWarning/InfoParkingBrake = ParkingBrakeWarning/Advisory
//   CASInfoParkingBrakeFlashing = ParkingBrakeAdvisoryFlashing
//   CASWarningEntryDoor = EntryDoorWarning      CabinPressureDifference = CabinDifferentialPressure
// The crew-alerting entries below the inputs have no input name: they stay false.
#include "displays/display_frame.h"

#include <span>

// NUMBER, FLAG, INTEGER and TEXT name float32, bool, int32 and zvstring members.
#define ZV_DISPLAY_LEARJET45_INPUTS(NUMBER, FLAG, INTEGER, TEXT) \
    /* airspeed */ \
    NUMBER(IndicatedAirspeed) \
    NUMBER(MachNumber) \
    NUMBER(AirspeedTrend) \
    NUMBER(MachNumberTrend) \
    NUMBER(MachToIndicatedAirspeed) \
    FLAG(AirspeedMachNumber) \
    NUMBER(VStall) \
    NUMBER(Vmo) \
    NUMBER(Mmo) \
    NUMBER(V1) \
    NUMBER(VR) \
    NUMBER(V2) \
    FLAG(V2Visible) \
    NUMBER(VReference) \
    FLAG(VReferenceVisible) \
    NUMBER(SelectedSpeed) \
    NUMBER(SelectedMachNumber) \
    FLAG(OnGround) \
    /* attitude and flight director */ \
    NUMBER(PitchAngle) \
    NUMBER(BankAngle) \
    NUMBER(FlightPathAngle) \
    NUMBER(FlightPathTrack) \
    NUMBER(FlightPathAcceleration) \
    FLAG(FlightPathVectorVisible) \
    FLAG(FlightPathVectorParked) \
    NUMBER(FlightDirectorPitch) \
    NUMBER(FlightDirectorBank) \
    FLAG(FlightDirectorVisible) \
    FLAG(FlightDirectorFailed) \
    FLAG(SingleCue) \
    FLAG(LowBankActive) \
    INTEGER(MarkerBeacon) \
    INTEGER(ApproachCapability) \
    FLAG(MinimumsWarning) \
    /* altitude and vertical speed */ \
    NUMBER(Altitude) \
    NUMBER(AltitudeTrend) \
    FLAG(AltitudeAlert) \
    NUMBER(SelectedAltitude) \
    NUMBER(RadarAltitude) \
    NUMBER(BaroMinimums) \
    NUMBER(RadarMinimums) \
    INTEGER(BaroRadarSelection) \
    NUMBER(PressureSetting) \
    FLAG(PressureSettingUnit) \
    NUMBER(VerticalSpeed) \
    NUMBER(SelectedVerticalSpeed) \
    /* heading and weather */ \
    NUMBER(MagneticHeading) \
    NUMBER(MagneticTrack) \
    NUMBER(Declination) \
    NUMBER(SelectedHeading) \
    INTEGER(HSIMode) \
    INTEGER(NavigationSourceThisSide) \
    INTEGER(NavigationSourceOtherSide) \
    INTEGER(BearingSelect1) \
    INTEGER(BearingSelect2) \
    FLAG(WeatherRadarActive) \
    NUMBER(WeatherRadarRange) \
    NUMBER(WeatherRadarTilt) \
    NUMBER(WindSpeed) \
    NUMBER(WindHeading) \
    /* flight guidance */ \
    TEXT(AutopilotActiveLateralMode) \
    TEXT(AutopilotActiveVerticalMode) \
    TEXT(AutopilotArmedLateralMode) \
    TEXT(AutopilotArmedVerticalMode) \
    TEXT(AutopilotArmedApproachMode) \
    FLAG(AutopilotModeChangeLateral) \
    FLAG(AutopilotModeChangeVertical) \
    FLAG(AutopilotCoupledRight) \
    FLAG(AutopilotActive) \
    FLAG(AutopilotVoluntaryDisconnectWarning) \
    FLAG(AutopilotInvoluntaryDisconnectWarning) \
    FLAG(YawDamperActive) \
    FLAG(YawDamperDisconnectWarning) \
    FLAG(Declutter) \
    FLAG(Flasher) \
    /* flight management systems */ \
    TEXT(FMS1OperatingMode) \
    TEXT(FMS2OperatingMode) \
    TEXT(FMS1NextWaypointIdentifier) \
    TEXT(FMS2NextWaypointIdentifier) \
    NUMBER(FMS1NextWaypointBearing) \
    NUMBER(FMS2NextWaypointBearing) \
    NUMBER(FMS1NextWaypointDistance) \
    NUMBER(FMS2NextWaypointDistance) \
    NUMBER(FMS1NextWaypointTrack) \
    NUMBER(FMS2NextWaypointTrack) \
    NUMBER(FMS1NextWaypointTime) \
    NUMBER(FMS2NextWaypointTime) \
    NUMBER(FMS1Track) \
    NUMBER(FMS2Track) \
    NUMBER(FMS1LateralDeviation) \
    NUMBER(FMS2LateralDeviation) \
    NUMBER(FMS1VerticalDeviation) \
    NUMBER(FMS2VerticalDeviation) \
    FLAG(FMS1VerticalDeviationValid) \
    FLAG(FMS2VerticalDeviationValid) \
    FLAG(FMS1VerticalTrackAlert) \
    FLAG(FMS2VerticalTrackAlert) \
    NUMBER(FMS1TopOfDescentIn) \
    NUMBER(FMS2TopOfDescentIn) \
    NUMBER(FMS1TopOfClimbIn) \
    NUMBER(FMS2TopOfClimbIn) \
    /* navigation receivers */ \
    NUMBER(NAV1Frequency) \
    NUMBER(NAV2Frequency) \
    TEXT(NAV1Identifier) \
    TEXT(NAV2Identifier) \
    NUMBER(SelectedCourse1) \
    NUMBER(SelectedCourse2) \
    NUMBER(NAV1Radial) \
    NUMBER(NAV2Radial) \
    NUMBER(NAV1ToFrom) \
    NUMBER(NAV2ToFrom) \
    NUMBER(NAV1LocalizerSignalStrength) \
    NUMBER(NAV2LocalizerSignalStrength) \
    NUMBER(NAV1LocalizerDeviation) \
    NUMBER(NAV2LocalizerDeviation) \
    NUMBER(NAV1GlideSlopeSignalStrength) \
    NUMBER(NAV2GlideSlopeSignalStrength) \
    NUMBER(NAV1GlideSlopeDeviation) \
    NUMBER(NAV2GlideSlopeDeviation) \
    NUMBER(DME1Strength) \
    NUMBER(DME2Strength) \
    NUMBER(DME1Distance) \
    NUMBER(DME2Distance) \
    NUMBER(ADF1Bearing) \
    NUMBER(ADF2Bearing) \
    TEXT(ADF1Identifier) \
    TEXT(ADF2Identifier) \
    /* EICAS: general */ \
    INTEGER(Page) \
    INTEGER(MenuPage) \
    NUMBER(StaticAirTemperature) \
    INTEGER(AutomaticPowerReserve) \
    INTEGER(N1Synchronization) \
    INTEGER(N2Synchronization) \
    /* EICAS: engines */ \
    NUMBER(LeftEngineRotationN1) \
    NUMBER(RightEngineRotationN1) \
    NUMBER(LeftEngineRotationN2) \
    NUMBER(RightEngineRotationN2) \
    NUMBER(LeftEngineITT) \
    NUMBER(RightEngineITT) \
    NUMBER(LeftEngineOilPressure) \
    NUMBER(RightEngineOilPressure) \
    NUMBER(LeftEngineOilTemperature) \
    NUMBER(RightEngineOilTemperature) \
    NUMBER(LeftEngineFuelFlow) \
    NUMBER(RightEngineFuelFlow) \
    NUMBER(LeftEngineN1Reference) \
    NUMBER(RightEngineN1Reference) \
    INTEGER(LeftEngineThrustMode) \
    INTEGER(RightEngineThrustMode) \
    INTEGER(LeftEngineReverseArmed) \
    INTEGER(RightEngineReverseArmed) \
    INTEGER(LeftEngineReverseUnlocked) \
    INTEGER(RightEngineReverseUnlocked) \
    INTEGER(LeftEngineReverseDeployed) \
    INTEGER(RightEngineReverseDeployed) \
    INTEGER(LeftEngineStarter) \
    INTEGER(RightEngineStarter) \
    INTEGER(LeftEngineIgnition) \
    INTEGER(RightEngineIgnition) \
    INTEGER(LeftEngineNacelleHeat) \
    INTEGER(RightEngineNacelleHeat) \
    FLAG(LeftEngineFire) \
    FLAG(RightEngineFire) \
    INTEGER(LeftEngineStatus) \
    INTEGER(RightEngineStatus) \
    /* system pages: electrical */ \
    NUMBER(LeftEssentialBusVoltage) \
    NUMBER(RightEssentialBusVoltage) \
    NUMBER(EmergencyBusVoltage) \
    NUMBER(LeftGeneratorAmperage) \
    NUMBER(RightGeneratorAmperage) \
    NUMBER(APUGeneratorAmperage) \
    NUMBER(Battery1Temperature) \
    NUMBER(Battery2Temperature) \
    FLAG(LeftGeneratorOn) \
    FLAG(RightGeneratorOn) \
    FLAG(APUGeneratorOn) \
    FLAG(ExternalPowerOn) \
    /* system pages: hydraulics */ \
    NUMBER(MainHydraulicPressure) \
    NUMBER(BrakeAccumulatorPressure) \
    FLAG(AuxiliaryHydraulicPumpPressureLow) \
    FLAG(AuxiliaryHydraulicQuantityLow) \
    FLAG(LeftEngineHydraulicPumpWarning) \
    FLAG(RightEngineHydraulicPumpWarning) \
    FLAG(MainHydraulicPressureWarning) \
    FLAG(MainHydraulicQuantityLow) \
    FLAG(BrakeAccumulatorPressureWarning) \
    FLAG(HydraulicCrossFlow) \
    /* system pages: cabin */ \
    NUMBER(CabinRate) \
    NUMBER(CabinManualRate) \
    NUMBER(CabinDifferentialPressure) \
    NUMBER(CabinAltitude) \
    NUMBER(CabinLandingAltitude) \
    NUMBER(CabinTemperature) \
    NUMBER(CabinTemperatureControl) \
    NUMBER(CockpitTemperatureControl) \
    NUMBER(OxygenQuantity) \
    FLAG(CabinStatus) \
    /* system pages: flight controls and fuel */ \
    NUMBER(PitchTrim) \
    NUMBER(AileronTrim) \
    NUMBER(RudderTrim) \
    NUMBER(SpoilerPosition) \
    NUMBER(FlapsPosition) \
    NUMBER(FuelLeftWing) \
    NUMBER(FuelRightWing) \
    NUMBER(FuelFuselage) \
    NUMBER(FuelUsed) \
    /* crew alerting */ \
    FLAG(MasterWarning) \
    FLAG(SpoilersWarning) \
    FLAG(SpoilersCaution) \
    FLAG(SpoilersAdvisory) \
    FLAG(PitchTrimTakeoffWarning) \
    FLAG(AileronTrimTakeoffWarning) \
    FLAG(RudderTrimTakeoffWarning) \
    FLAG(PitchTrimTakeoffAdvisory) \
    FLAG(AileronTrimTakeoffAdvisory) \
    FLAG(RudderTrimTakeoffAdvisory) \
    FLAG(FlapsWarning) \
    FLAG(FlapsAdvisory) \
    FLAG(AutopilotFail) \
    FLAG(RudderBoostCaution) \
    FLAG(RudderBoostAdvisory) \
    FLAG(AutospoilerArmed) \
    FLAG(PitchTrimBias) \
    FLAG(PitchTrimOff) \
    FLAG(WheelMaster) \
    FLAG(GearWarning) \
    FLAG(ParkingBrakeWarning) \
    FLAG(ParkingBrakeAdvisory) \
    FLAG(ParkingBrakeAdvisoryFlashing) \
    FLAG(EntryDoorWarning) \
    FLAG(SpareAdvisory) \
    /* MFD: map, menu and traffic */ \
    FLAG(PlanMode) \
    FLAG(DataVisible) \
    INTEGER(NavigationAirports) \
    INTEGER(WeatherTerrain) \
    INTEGER(RangeSelect) \
    NUMBER(UniversalTime) \
    NUMBER(GroundSpeed) \
    NUMBER(TrueAirSpeed) \
    INTEGER(TCASMode) \
    FLAG(TCASTest) \
    FLAG(TCASFail) \
    FLAG(TCASVisible) \
    NUMBER(TCASAltitudeBand) \
    NUMBER(TCASRange) \
    FLAG(V1Selected) \
    FLAG(VRSelected) \
    FLAG(V2Selected) \
    /* radio tuning */ \
    INTEGER(Cursor) \
    NUMBER(DisplayBrightness) \
    NUMBER(COM1Frequency) \
    NUMBER(COM1StandbyFrequency) \
    NUMBER(COM2Frequency) \
    NUMBER(COM2StandbyFrequency) \
    NUMBER(NAV1StandbyFrequency) \
    NUMBER(NAV2StandbyFrequency) \
    NUMBER(ADF1Frequency) \
    NUMBER(ADF2Frequency) \
    NUMBER(TransponderCode) \
    /* end */

struct display_learjet45_state
{
#define ZV_LJ45_NUMBER(name) float32 name = 0;
#define ZV_LJ45_FLAG(name) bool name = false;
#define ZV_LJ45_INTEGER(name) int32 name = 0;
#define ZV_LJ45_TEXT(name) zvstring name;
    ZV_DISPLAY_LEARJET45_INPUTS(ZV_LJ45_NUMBER, ZV_LJ45_FLAG, ZV_LJ45_INTEGER, ZV_LJ45_TEXT)
#undef ZV_LJ45_NUMBER
#undef ZV_LJ45_FLAG
#undef ZV_LJ45_INTEGER
#undef ZV_LJ45_TEXT

    // Crew-alerting entries that no reader fills: the red PIT TRIM BIAS, BUS TIE CLSD, CAB PRESS
    // MAN, PACK HIGH FLOW, EMER DEPRESS, the two engine shutdown lines and GPWS SYS FAIL.
    bool PitchTrimBiasWarning = false;
    bool BusTieClosed = false;
    bool CabinPressureManual = false;
    bool PackHighFlow = false;
    bool EmergencyDepressurization = false;
    bool LeftEngineShutdown = false;
    bool RightEngineShutdown = false;
    bool GPWSSystemFail = false;

    using entry = display_frame::input_entry<display_learjet45_state>;
    // Every input name with its member and kind and the frame's plain conversions.
    static std::span<const entry> Members();
    // The member entry of an input name; null for names no screen reads.
    static const entry* Find(uint64 name_hash);
};
