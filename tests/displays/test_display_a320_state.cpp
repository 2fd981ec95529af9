// The A320 display state: every input name of the screens' reader tables is one member of its
// kind, and the defaults are those of unconnected inputs.
#include "displays/a320/display_a320.h"
#include "displays/a320/display_a320_state.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
using display_frame::input_kind;
// Short aliases for the four input kinds. Because they are constexpr, the table entries below stay
// compact, and the switch in the defaults test can use them directly as case labels.
constexpr input_kind number = input_kind::number;
// A flag kind is read from the state through a bool pointer-to-member, as the defaults test shows
// with EXPECT_FALSE.
constexpr input_kind flag = input_kind::flag;
// An integer kind is compared against 0 in the defaults test, so its default is zero.
constexpr input_kind integer = input_kind::integer;
// A text kind is checked with IsEmpty rather than compared against a literal.
constexpr input_kind text = input_kind::text;

// Pairs an input name with the kind of value a reader table expects for it. kReaderNames is a flat
// array of these, and the first test walks it entry by entry.
struct named_kind
{
    // A plain C string. The first test hashes it with its strlen length, so only the characters up
    // to the first null take part in the hash.
    const char* name;
    // The expected kind, compared as an int with the kind stored in the state's entry so that a
    // mismatch prints as a number.
    input_kind kind;
};

// The screens' input tables: primary flight display, standby instrument, navigation display with
// its receiver blocks, engine and warning display, and the system pages.
constexpr named_kind kReaderNames[] = {
    {"PitchAngle", number}, {"BankAngle", number}, {"AttitudeRedFlag", flag}, {"AttitudeAmberFlag", flag},
    {"BalanceIndicator", number}, {"SideSlipRedFlag", flag}, {"FlightPathAngle", number}, {"DriftAngle", number},
    {"FlightPathVectorVisible", flag}, {"FlightPathVectorRedFlag", flag}, {"MaxPitch", number},
    {"MinPitch", number}, {"MaxBank", number}, {"PitchAngleProtectionAvailable", flag},
    {"BankAngleProtectionAvailable", flag}, {"SideStickIndication", flag}, {"StickPosX", number},
    {"StickPosY", number}, {"PredictiveWindShearFlag", integer}, {"ReactiveWindShearFlag", flag},
    {"Heading", number}, {"HeadingRedFlag", flag}, {"HeadingAmberFlag", flag}, {"Track", number},
    {"IndicatedAirspeed", number}, {"IndicatedAirspeedRedFlag", flag}, {"MachNumber", number},
    {"MachNumberRedFlag", flag}, {"VerticalSpeed", number}, {"VerticalSpeedRedFlag", flag}, {"Altitude", number},
    {"AltitudeRedFlag", flag}, {"AltitudeAmberFlag", flag}, {"AltitudeAlert", integer}, {"RadarAltitude", number},
    {"RadarAltitudeRedFlag", flag}, {"PressureSetting", number}, {"PressureSettingUnit", flag},
    {"PressureSettingTransitionWarning", flag}, {"StandardPressureSelected", flag}, {"MetricSwitch", flag},
    {"FlightPhase", text}, {"VLS", number}, {"Vmax", number}, {"Vosp", number}, {"Vap", number}, {"Vam", number},
    {"Vgd", number}, {"Vslat", number}, {"Vflap", number}, {"Vnfm", number}, {"Vtrend", number}, {"V1", number},
    {"VR", number}, {"V1Visible", flag}, {"VRVisible", flag}, {"V1RedFlag", flag}, {"SpeedLimitRedFlag", flag},
    {"SpeedLimitsVisible", flag}, {"HighSpeedProtectionAvailable", flag},
    {"HighAngleOfAttackProtectionAvailable", flag}, {"FlapConfiguration", integer}, {"SelectedAirspeed", number},
    {"ManagedAirspeed", number}, {"ManagedAirspeedUpper", number}, {"ManagedAirspeedLower", number},
    {"AutopilotSpeedManaged", flag}, {"SelectedAirspeedRedFlag", flag}, {"PreselectedAirspeed", number},
    {"RouteDecelerationIn", number}, {"AutopilotActiveAutoThrustMode", text},
    {"AutopilotActiveVerticalMode", text}, {"AutopilotArmedVerticalMode", text},
    {"AutopilotArmedApproachMode", text}, {"AutopilotActiveLateralMode", text},
    {"AutopilotArmedLateralMode", text}, {"AutopilotModeChangeSpeed", flag}, {"AutopilotModeChangeVertical", flag},
    {"AutopilotModeChangeLateral", flag}, {"AutopilotModeReversionLateral", flag},
    {"AutopilotModeReversionVerticalAltitudeChanged", flag},
    {"AutopilotModeReversionVerticalNavigationLost", flag}, {"AutopilotApproachCapability", integer},
    {"AutopilotApproachCapabilityChanged", flag}, {"AutopilotSingleChannel", number}, {"AutopilotActive0", flag},
    {"AutopilotActive1", flag}, {"AutopilotStateChanged", flag}, {"FlightDirectorActive0", flag},
    {"FlightDirectorActive1", flag}, {"FlightDirectorStateChanged", flag}, {"AutoThrustStateChange", flag},
    {"FlightDirectorActive", flag}, {"FlightDirectorFailure", flag}, {"FlightDirectorBank", number},
    {"FlightDirectorPitch", number}, {"FlightDirectorYaw", number}, {"AutopilotApproach", flag},
    {"AutopilotLocalizer", flag}, {"SelectedVerticalSpeed", number}, {"SelectedFlightPathAngle", number},
    {"SelectedVerticalSpeedExcessive", flag}, {"SelectedHeading", number}, {"SelectedHeadingActive", flag},
    {"SelectedAltitude", number}, {"SelectedAltitudeConstrained", number}, {"SelectedAltitudeRedFlag", flag},
    {"RouteTargetAltitude", number}, {"RouteHasVerticalProfile", flag}, {"RouteNearestFieldElevation", number},
    {"RouteApproachType", text}, {"MoreDragMessage", flag}, {"RouteTopOfDescentWarning", flag},
    {"UseManPitchTrimRedFlag", flag}, {"UseManPitchTrimAmberFlag", flag}, {"DecisionHeight", number},
    {"DecisionHeightEntered", flag}, {"DecisionHeightAmberFlag", flag}, {"DecisionHeightAmberFlagFlashing", flag},
    {"MinimumDescentAltitude", number}, {"MinimumDescentAltitudeEntered", flag}, {"ActiveEngineDerate", integer},
    {"EngineDerate", number}, {"LeftEngineN1Lever", number}, {"RightEngineN1Lever", number},
    {"FlexibleTakeoffTemperature", number}, {"LeverWarning", integer}, {"ThrustLockedWarning", flag},
    {"LSSwitch", flag}, {"ILS1Identifier", text}, {"ILS2Identifier", text}, {"ILS1Tuned", flag},
    {"ILS2Tuned", flag}, {"ILS1CourseSet", flag}, {"ILS2CourseSet", flag}, {"ILS1Course", number},
    {"ILS2Course", number}, {"ILS1Frequency", number}, {"ILS2Frequency", number},
    {"ILS1LocalizerSignalStrength", number}, {"ILS2LocalizerSignalStrength", number},
    {"ILS1GlideSlopeSignalStrength", number}, {"ILS2GlideSlopeSignalStrength", number},
    {"ILS1LocalizerDeviation", number}, {"ILS2LocalizerDeviation", number}, {"ILS1GlideSlopeDeviation", number},
    {"ILS2GlideSlopeDeviation", number}, {"ILS1DMESignalStrength", number}, {"ILS2DMESignalStrength", number},
    {"ILS1DMEDistance", number}, {"ILS2DMEDistance", number}, {"ApproachMarker", integer}, {"Mode", integer},
    {"Range", integer}, {"ModeChange", flag}, {"RangeChange", flag}, {"Declination", number},
    {"GroundSpeed", number}, {"TrueAirspeed", number}, {"WindSpeed", number}, {"WindHeading", number},
    {"ADFVOR1Switch", number}, {"ADFVOR2Switch", number}, {"CSTRSwitch", flag}, {"VORDSwitch", flag},
    {"NDBSwitch", flag}, {"ARPTSwitch", flag}, {"WPTSwitch", flag}, {"FlightPlanScroll", integer},
    {"StopwatchTime", number}, {"RouteApproachIdentifier", text}, {"MapRedFlag", flag},
    {"TCASTrafficAdvisoryOnly", flag}, {"TCASStandby", flag}, {"GPSPrimary", flag},
    {"NextWaypointIdentifier", text}, {"NextWaypointTrack", number}, {"NextWaypointDistance", number},
    {"NextWaypointETAHours", number}, {"NextWaypointETAMinutes", number}, {"RouteLateralDeviation", number},
    {"RouteTopOfClimbIn", number}, {"RouteTopOfDescentIn", number}, {"RouteStartOfClimbIn", number},
    {"RouteEndOfDescentIn", number}, {"RouteInterceptPathIn", number}, {"RouteFL100In", number},
    {"RouteEqualTimePointIn", number}, {"RouteAltitudeConstraintIn", number}, {"RouteTransitionAltitude", number},
    {"RouteTransitionLevel", number}, {"NAV1Identifier", text}, {"NAV1Tuned", flag}, {"NAV1ManuallyTuned", flag},
    {"NAV1CourseSet", flag}, {"NAV1Frequency", number}, {"NAV1Course", number},
    {"NAV1LocalizerSignalStrength", number}, {"NAV1LocalizerDeviation", number}, {"NAV1Radial", number},
    {"NAV1ToFrom", number}, {"NAV1DMESignalStrength", number}, {"NAV1DMEDistance", number},
    {"NAV2Identifier", text}, {"NAV2Tuned", flag}, {"NAV2ManuallyTuned", flag}, {"NAV2CourseSet", flag},
    {"NAV2Frequency", number}, {"NAV2Course", number}, {"NAV2LocalizerSignalStrength", number},
    {"NAV2LocalizerDeviation", number}, {"NAV2Radial", number}, {"NAV2ToFrom", number},
    {"NAV2DMESignalStrength", number}, {"NAV2DMEDistance", number}, {"ILS1ManuallyTuned", flag},
    {"ILS2ManuallyTuned", flag}, {"ADF1Identifier", text}, {"ADF1Tuned", flag}, {"ADF1ManuallyTuned", flag},
    {"ADF1SignalStrength", number}, {"ADF1Bearing", number}, {"ADF1Frequency", number}, {"ADF2Identifier", text},
    {"ADF2Tuned", flag}, {"ADF2ManuallyTuned", flag}, {"ADF2SignalStrength", number}, {"ADF2Bearing", number},
    {"ADF2Frequency", number}, {"LeftEngineN1", number}, {"RightEngineN1", number},
    {"LeftEngineN1IdleFraction", number}, {"RightEngineN1IdleFraction", number}, {"LeftEngineN1Max", number},
    {"RightEngineN1Max", number}, {"LeftEngineN1Target", number}, {"RightEngineN1Target", number},
    {"LeftEngineN2", number}, {"RightEngineN2", number}, {"LeftEngineEGT", number}, {"RightEngineEGT", number},
    {"LeftEngineEGTLimit", number}, {"RightEngineEGTLimit", number}, {"LeftEngineFuelFlow", number},
    {"RightEngineFuelFlow", number}, {"ReverserLeftActive", number}, {"ReverserRightActive", number},
    {"FuelOnBoard", number}, {"FlapPosition", number}, {"SlatPosition", number}, {"FlapTarget", number},
    {"SlatTarget", number}, {"SlatAlphaLock", flag}, {"Flasher", flag}, {"VFE", number},
    {"AutopilotDisconnectedInvoluntary", flag}, {"ConfigurationSlatsNotTakeoff", flag},
    {"ConfigurationFlapsNotTakeoff", flag}, {"ConfigurationPitchTrim", flag}, {"ConfigurationRudderTrim", flag},
    {"ConfigurationSpoilerNotRetracted", flag}, {"ConfigurationParkingBrakeOn", flag},
    {"ConfigurationLandingGearNotDown", flag}, {"OverspeedWarning", flag}, {"GearNotDownWarning", flag},
    {"AutopilotDisconnectedVoluntary", flag}, {"AutoThrustDisconnectedVoluntary", flag},
    {"AutoThrustDisconnectedInvoluntary", flag}, {"AutoThrustLimited", flag}, {"ParkingBrake", flag},
    {"AntiSkidWarning", flag}, {"Ignition", flag}, {"LandingInhibit", flag}, {"TakeOffInhibit", flag},
    {"ShowTakeOffChecklist", flag}, {"ShowLandingChecklist", flag}, {"CabinReady", flag},
    {"CabinReadyFlashing", flag}, {"GroundSpoilersArmed", flag}, {"SpeedBrakeOut", flag},
    {"SpeedBrakeOutCaution", flag}, {"ParkingBrakeWarning", flag}, {"EnginesIdle", flag},
    {"EnginesIdleFlashing", flag}, {"AutoBrakeStrength", integer}, {"LeftEngineAvailTrigger", flag},
    {"RightEngineAvailTrigger", flag}, {"LeftEngineFADECPowered", flag}, {"RightEngineFADECPowered", flag},
    {"APUBleed", number}, {"APUAvailable", flag}, {"SeatBelts", flag}, {"NoSmoking", flag},
    {"OuterTankFuelCrossFeed", flag}, {"CrossFeedValvePosition", number}, {"PTUDirection", number},
    {"LandingLights", flag}, {"FlapsInTakeOffConfiguration", flag}, {"FlapsInLandingConfiguration", flag},
    {"LandingFlap3", flag}, {"TakeOffConfiguration", flag}, {"LandingGearDown", flag},
    {"PredictiveWindShearOff", flag}, {"BrakeFan", flag}, {"SwitchingPanelWarning", flag},
    {"LandingGearNotDownlocked", flag}, {"LandingGearNotUplocked", flag}, {"SpeedBrakeDisagree", flag},
    {"LandingElevationFault", flag}, {"GearUp", flag}, {"TotalAirTemperature", number},
    {"StaticAirTemperature", number}, {"GrossWeight", number}, {"WatchHours", number}, {"WatchMinutes", number},
    {"AccelerationZ", number}, {"CockpitZoneTemperature", number}, {"ForwardZoneTemperature", number},
    {"AftZoneTemperature", number}, {"LeftEngineN1Vib", number}, {"LeftEngineN2Vib", number},
    {"LeftEngineOilQTY", number}, {"LeftEngineFuelUsed", number}, {"RightEngineN1Vib", number},
    {"RightEngineN2Vib", number}, {"RightEngineOilQTY", number}, {"RightEngineFuelUsed", number},
    {"LandingElevation", number}, {"LandingElevationAuto", flag}, {"PressurizationManualMode", flag},
    {"DeltaPressure", number}, {"CabinAltitude", number}, {"CabinVerticalSpeed", number},
    {"DCBatteryBusAvailable", flag}, {"DCEssentialBusAvailable", flag}, {"DCEssentialBusShed", flag},
    {"DCBus1Available", flag}, {"DCBus2Available", flag}, {"ACEssentialBusAvailable", flag},
    {"ACEssentialBusShed", flag}, {"ACEssentialFeed", flag}, {"ACBus1Available", flag}, {"ACBus2Available", flag},
    {"GalleyShed", flag}, {"Battery1Master", flag}, {"Battery1Voltage", number}, {"Battery1Current", number},
    {"Battery1Contactor", flag}, {"Battery2Master", flag}, {"Battery2Voltage", number},
    {"Battery2Current", number}, {"Battery2Contactor", flag}, {"Transformer1Voltage", number},
    {"Transformer1Current", number}, {"Transformer2Voltage", number}, {"Transformer2Current", number},
    {"EssentialTransformerContactor", flag}, {"EssentialTransformerVoltage", number},
    {"EssentialTransformerCurrent", number}, {"Generator1", flag}, {"Generator1Available", flag},
    {"Generator1LoadFraction", number}, {"Generator1Voltage", number}, {"Generator1Frequency", number},
    {"Generator2", flag}, {"Generator2Available", flag}, {"Generator2LoadFraction", number},
    {"Generator2Voltage", number}, {"Generator2Frequency", number}, {"APUMaster", flag}, {"APUGenerator", flag},
    {"APUGeneratorLoadFraction", number}, {"APUGeneratorVoltage", number}, {"APUGeneratorFrequency", number},
    {"ExternalPower", flag}, {"ExternalPowerAvailable", flag}, {"ExternalPowerVoltage", number},
    {"ExternalPowerFrequency", number}, {"EmergencyGeneratorVoltage", number},
    {"EmergencyGeneratorCurrent", number}, {"EmergencyGeneratorFrequency", number},
    {"StaticInverterVoltage", number}, {"StaticInverterFrequency", number}, {"IDG1InletTemperature", number},
    {"IDG1OutletTemperature", number}, {"IDG1OilPressureLow", flag}, {"IDG1Disconnected", flag},
    {"IDG2InletTemperature", number}, {"IDG2OutletTemperature", number}, {"IDG2OilPressureLow", flag},
    {"IDG2Disconnected", flag}, {"Engine1Running", flag}, {"Engine2Running", flag},
    {"LeftElevatorPosition", number}, {"RightElevatorPosition", number}, {"LeftAileronPosition", number},
    {"RightAileronPosition", number}, {"RudderPosition", number}, {"RudderLimit", number},
    {"RudderTrimPosition", number}, {"PitchTrimPosition", number}, {"LeftSpoiler1Position", number},
    {"LeftSpoiler2Position", number}, {"LeftSpoiler3Position", number}, {"LeftSpoiler4Position", number},
    {"LeftSpoiler5Position", number}, {"RightSpoiler1Position", number}, {"RightSpoiler2Position", number},
    {"RightSpoiler3Position", number}, {"RightSpoiler4Position", number}, {"RightSpoiler5Position", number},
    {"Spoiler1Available", flag}, {"Spoiler2Available", flag}, {"Spoiler3Available", flag},
    {"Spoiler4Available", flag}, {"Spoiler5Available", flag}, {"ELAC1Available", flag}, {"ELAC2Available", flag},
    {"SEC1Available", flag}, {"SEC2Available", flag}, {"SEC3Available", flag}, {"GreenHydraulicsAvailable", flag},
    {"BlueHydraulicsAvailable", flag}, {"YellowHydraulicsAvailable", flag}, {"LeftGearDoorOpen", flag},
    {"LeftGearDoorClosed", flag}, {"RightGearDoorOpen", flag}, {"RightGearDoorClosed", flag},
    {"NoseGearDoorOpen", flag}, {"NoseGearDoorClosed", flag}, {"LeftGearDown", flag}, {"LeftGearUp", flag},
    {"RightGearDown", flag}, {"RightGearUp", flag}, {"NoseGearDown", flag}, {"NoseGearUp", flag},
    {"NoseWheelSteeringWarning", flag}, {"LandingGearControlWarning", flag}, {"AlternateBrakingWarning", flag},
    {"AutoBrakeWarning", integer}, {"MainWheelTemperature1", number}, {"MainWheelTemperature2", number},
    {"MainWheelTemperature3", number}, {"MainWheelTemperature4", number}, {"GreenHydraulicsPressure", number},
    {"GreenHydraulicsFireValve", number}, {"GreenHydraulicsReservoirQuantity", number},
    {"GreenHydraulicsReservoirOverheat", flag}, {"GreenHydraulicsReservoirLowAirPressure", flag},
    {"GreenHydraulicsPumpAvailable", flag}, {"GreenHydraulicsPumpOverheat", flag},
    {"GreenHydraulicsPumpPressureLow", flag}, {"BlueHydraulicsPressure", number},
    {"BlueHydraulicsReservoirQuantity", number}, {"BlueHydraulicsReservoirOverheat", flag},
    {"BlueHydraulicsReservoirLowAirPressure", flag}, {"BlueHydraulicsPumpAvailable", flag},
    {"BlueHydraulicsPumpOverheat", flag}, {"BlueHydraulicsPumpPressureLow", flag},
    {"YellowHydraulicsPressure", number}, {"YellowHydraulicsFireValve", number},
    {"YellowHydraulicsReservoirQuantity", number}, {"YellowHydraulicsReservoirOverheat", flag},
    {"YellowHydraulicsReservoirLowAirPressure", flag}, {"YellowHydraulicsElectricPump", flag},
    {"YellowHydraulicsElectricPumpOverheat", flag}, {"YellowHydraulicsPumpAvailable", flag},
    {"YellowHydraulicsPumpOverheat", flag}, {"YellowHydraulicsPumpPressureLow", flag}, {"RamAirTurbine", flag},
    {"PTUAvailable", flag}, {"FuelQuantityLeftInnerTank", number}, {"FuelQuantityLeftOuterTank", number},
    {"FuelQuantityCenterTank", number}, {"FuelQuantityRightInnerTank", number},
    {"FuelQuantityRightOuterTank", number}, {"FuelTemperatureLeftInnerTank", number},
    {"FuelTemperatureLeftOuterTank", number}, {"FuelTemperatureRightInnerTank", number},
    {"FuelTemperatureRightOuterTank", number}, {"FuelLevelLowLeftInnerTank", flag},
    {"FuelLevelLowRightInnerTank", flag}, {"LeftFuelTankPump1", flag}, {"LeftFuelTankPump1LowPressure", flag},
    {"LeftFuelTankPump1ShutOffRequired", flag}, {"LeftFuelTankPump2", flag},
    {"LeftFuelTankPump2LowPressure", flag}, {"LeftFuelTankPump2ShutOffRequired", flag},
    {"RightFuelTankPump1", flag}, {"RightFuelTankPump1LowPressure", flag},
    {"RightFuelTankPump1ShutOffRequired", flag}, {"RightFuelTankPump2", flag},
    {"RightFuelTankPump2LowPressure", flag}, {"RightFuelTankPump2ShutOffRequired", flag},
    {"CenterFuelTankPump1", flag}, {"CenterFuelTankPump1LowPressure", flag},
    {"CenterFuelTankPump1ShutOffRequired", flag}, {"CenterFuelTankPump2", flag},
    {"CenterFuelTankPump2LowPressure", flag}, {"CenterFuelTankPump2ShutOffRequired", flag},
    {"Engine1LPValveTarget", number}, {"Engine2LPValveTarget", number}, {"APULPValveTarget", number},
    {"Engine1LPValvePosition", number}, {"Engine2LPValvePosition", number}, {"APULPValvePosition", number},
    {"CrossFeedValveTarget", number}, {"LeftTransferValveTarget", number}, {"LeftTransferValvePosition", number},
    {"RightTransferValveTarget", number}, {"RightTransferValvePosition", number},
    {"LeftEngineOilPressure", number}, {"LeftEngineOilTemperature", number}, {"RightEngineOilPressure", number},
    {"RightEngineOilTemperature", number}, {"Engine1HighPressureBleedValveTarget", number},
    {"Engine1BleedValvePosition", number}, {"Engine1BleedValveTarget", number},
    {"Engine2HighPressureBleedValveTarget", number}, {"Engine2BleedValvePosition", number},
    {"Engine2BleedValveTarget", number}, {"WingAntiIce", number}, {"WingAntiIceValvePosition", number},
    {"WingAntiIceValveTarget", number}, {"Precooler1InletPressure", number}, {"Precooler1OverPressure", number},
    {"Precooler1OutletTemperature", number}, {"Precooler1OutletOverheat", number},
    {"Precooler2InletPressure", number}, {"Precooler2OverPressure", number},
    {"Precooler2OutletTemperature", number}, {"Precooler2OutletOverheat", number},
    {"CrossBleedValvePosition", number}, {"CrossBleedValveTarget", number}, {"APUBleedValvePosition", number},
    {"APUBleedValveTarget", number}, {"Pack1Flow", number}, {"Pack1FlowValvePosition", number},
    {"Pack1FlowValveTarget", number}, {"Pack1BypassValvePosition", number}, {"Pack1OutletTemperature", number},
    {"Pack1CompressorOutletTemperature", number}, {"Pack2Flow", number}, {"Pack2FlowValvePosition", number},
    {"Pack2FlowValveTarget", number}, {"Pack2BypassValvePosition", number}, {"Pack2OutletTemperature", number},
    {"Pack2CompressorOutletTemperature", number}, {"RamAirValvePosition", number},
    {"GroundHighPressureAirConnected", number}, {"APUN1", number}, {"APUEGT", number}, {"APUStarting", flag},
    {"APUFlap", flag}, {"APUFuelPressureLow", flag}, {"APUOilLevelLow", flag}, {"APUGeneratorContactor", flag},
    {"APUBleedPressure", number}, {"CockpitZoneDuctTemperature", number}, {"ForwardZoneDuctTemperature", number},
    {"AftZoneDuctTemperature", number}, {"HotAirValvePosition", number}, {"HotAirValveTarget", number},
    {"CockpitZoneTrimValvePosition", number}, {"ForwardZoneTrimValvePosition", number},
    {"AftZoneTrimValvePosition", number}, {"LeftForwardCabinDoorClosedAndLocked", flag},
    {"LeftForwardCabinSlideArmed", flag}, {"RightForwardCabinDoorClosedAndLocked", flag},
    {"RightForwardCabinSlideArmed", flag}, {"LeftAftCabinDoorClosedAndLocked", flag},
    {"LeftAftCabinSlideArmed", flag}, {"RightAftCabinDoorClosedAndLocked", flag},
    {"RightAftCabinSlideArmed", flag}, {"ForwardCargoDoorClosedAndLocked", flag},
    {"AftCargoDoorClosedAndLocked", flag}, {"BulkCargoDoorClosedAndLocked", flag},
    {"ForwardAvionicBayDoorClosed", flag}, {"AftAvionicBayDoorClosedAndLocked", flag},
    {"LeftCockpitEmergencyExitClosedAndLocked", flag}, {"RightCockpitEmergencyExitClosedAndLocked", flag},
    {"LeftForwardCabinEmergencyExitClosedAndLocked", flag},
    {"RightForwardCabinEmergencyExitClosedAndLocked", flag}, {"LeftAftCabinEmergencyExitClosedAndLocked", flag},
    {"RightAftCabinEmergencyExitClosedAndLocked", flag}, {"LeftAftCabinEmergencyExitSlideArmed", flag},
    {"RightAftCabinEmergencyExitSlideArmed", flag}, {"CockpitOxygenPressure", number}, {"Pack1On", flag},
    {"Pack2On", flag}, {"CabinVentInlet", number}, {"CabinVentExtract", number},
    {"CabinVentExtractPosition", number}, {"CabinSystem1On", flag}, {"CabinSystem2On", flag},
    {"CabinSafetyValvePosition", number},
};

// Together, the size check and the exactly-once check show that the listed names and the members
// correspond one to one. This holds as long as the names in kReaderNames are distinct. A duplicate
// listed name would still pass while leaving one member unaccounted for.
TEST(display_a320_state, EachReaderNameHasOneMemberOfItsKind)
{
    // Counts how many members carry each hash. If two members hashed alike, their count would be
    // 2, and the exactly-once check fails for that name.
    std::map<uint64, int> found;
    // Members() is called again further down, so the test relies on it returning the same sequence
    // each time.
    for (const display_a320_state::entry& member : display_a320_state::Members())
        ++found[member.hash];
    // Catches members that no reader table names. The per-name loop below only looks from the
    // table toward the members, so it would not notice an extra member.
    EXPECT_EQ(display_a320_state::Members().size(), std::size(kReaderNames));
    // For each listed name, the loop checks four things: exactly one member has its hash, Find
    // returns it, its kind agrees, and its pointer for that kind is set.
    for (const named_kind& input : kReaderNames)
    {
        // The hash is built from the name and its explicit length. The test depends on this
        // matching the hash stored in each entry, since the entries are never compared by name.
        const uint64 hash = zvstring_literal(input.name, uint32(std::strlen(input.name))).hash;
        // The map's operator[] inserts a zero count for a hash no member carries. A missing name
        // therefore fails here as 0 rather than throwing.
        EXPECT_EQ(found[hash], 1) << input.name;
        // Find looks the entry up by hash alone. An unknown hash yields nullptr, as the check at
        // the end of the test expects.
        const display_a320_state::entry* member = display_a320_state::Find(hash);
        // ASSERT rather than EXPECT: it ends the test before the null entry is dereferenced on the
        // following lines.
        ASSERT_NE(member, nullptr) << input.name;
        // Both sides are cast to int so that gtest can print the two kinds when they differ.
        EXPECT_EQ(int(member->kind), int(input.kind)) << input.name;
        // The entry points at a member of its own kind.
        const bool points = (member->kind == number && member->number) || (member->kind == flag && member->flag) ||
                            (member->kind == integer && member->integer) || (member->kind == text && member->text);
        // Only the pointer matching the entry's kind is checked. The entry's other three pointers
        // are left untested, so the test neither requires nor forbids them to be null.
        EXPECT_TRUE(points) << input.name;
    }
    // A name outside every table must not resolve. Here the one-argument zvstring_literal is used,
    // while the loop passes the length explicitly.
    EXPECT_EQ(display_a320_state::Find(zvstring_literal("NoSuchInput").hash), nullptr);
}

// The class's input names (its screens' tables listed by hand) are exactly the members, each with
// its kind: a screen table left out of the list would leave its names unbound.
TEST(display_a320_state, InputNamesAreEveryMember)
{
    // Maps each name's hash to its declared kind, built from the class's hand-written InputNames
    // list rather than from kReaderNames.
    std::map<uint64, input_kind> listed;
    for (const display_frame::input_name& name : display_a320::InputNames())
        EXPECT_TRUE(listed.emplace(name.hash, name.kind).second) << name.name;
    // Equal sizes, together with every member being found below, mean the two sets of hashes are
    // identical. A stray extra name or a missing screen table breaks one of the two checks.
    EXPECT_EQ(listed.size(), display_a320_state::Members().size());
    // Walks the members and not the list, so the lookup direction complements the size check just
    // above.
    for (const display_a320_state::entry& member : display_a320_state::Members())
    {
        // find is used rather than operator[], so an absent hash is reported instead of being
        // silently inserted with a default kind.
        const auto it = listed.find(member.hash);
        // ASSERT stops before the end() iterator is dereferenced on the next line.
        ASSERT_NE(it, listed.end()) << member.name;
        // The kind a screen declares for a name must match the kind of the member it binds to.
        // Otherwise the value would be read through the wrong pointer.
        EXPECT_EQ(int(it->second), int(member.kind)) << member.name;
    }
}

// A default-constructed state must hold the same values an unconnected input would leave: zero
// numbers and integers, false flags, and empty text.
TEST(display_a320_state, MembersStartAsUnconnectedInputsLeaveThem)
{
    // Made const so that every check reads through the pointers-to-member without being able to
    // change the state.
    const display_a320_state state;
    // Going through Members() covers every bound field generically, without naming each one.
    for (const display_a320_state::entry& member : display_a320_state::Members())
    {
        // The switch has one case per kind, and each case reads through that kind's
        // pointer-to-member from the entry.
        switch (member.kind)
        {
        case number:
            // An exact float comparison with 0.0f, so the default must be exactly zero and not
            // merely close to it.
            EXPECT_EQ(state.*(member.number), 0.0f);
            break;
        case flag:
            // A flag member defaults to false.
            EXPECT_FALSE(state.*(member.flag));
            break;
        case integer:
            // An integer member defaults to 0.
            EXPECT_EQ(state.*(member.integer), 0);
            break;
        case text:
            // Text is checked with IsEmpty, so the test makes no claim about the exact contents of
            // an empty value.
            EXPECT_TRUE((state.*(member.text)).IsEmpty());
            break;
        }
    }
    // These direct field checks repeat a few members by name. They still hold even if an entry's
    // pointer were aimed at the wrong field.
    EXPECT_FALSE(state.LeftEngineFADECPowered);
    EXPECT_FALSE(state.RightEngineFADECPowered);
    // SpeedLimitsVisible is a listed flag, and like the others it starts false.
    EXPECT_FALSE(state.SpeedLimitsVisible);
    // MaxPitch is a listed number, and it starts at exactly zero.
    EXPECT_EQ(state.MaxPitch, 0.0f);
    // NoseGearDown is a listed flag, and it starts false.
    EXPECT_FALSE(state.NoseGearDown);
    // RadioAltitudeCeiling is not among the listed names, so no input resets it. Its default is
    // 2500 rather than zero, which shows that fields outside the table keep their own initial
    // values.
    EXPECT_EQ(state.RadioAltitudeCeiling, 2500.0f);
}

// The reader name APUBleed resolves to the APUBleedValvePosition field instead of a field of its
// own. Two names therefore share one member, which the hash-based uniqueness checks above still
// allow.
TEST(display_a320_state, EngineDisplaysApuBleedFillsTheApuPagesValve)
{
    // Looks the entry up by the hash of the literal name, just as a screen's reader table would.
    const display_a320_state::entry* bleed = display_a320_state::Find(zvstring_literal("APUBleed").hash);
    // ASSERT ends the test before a null entry is dereferenced.
    ASSERT_NE(bleed, nullptr);
    // Compares pointers-to-member. The test passes only when the entry's number pointer designates
    // exactly that field of display_a320_state.
    EXPECT_EQ(bleed->number, &display_a320_state::APUBleedValvePosition);
}
}  // namespace
