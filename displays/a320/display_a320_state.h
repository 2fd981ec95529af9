#pragma once
// The display state of display_a320: one member per value that any of its screens shows, filled
// by the screens' input readers and read by their drawers; values keep from frame to frame.
//
// Each input name of the screens' reader tables is one member of that name and kind (float32,
// bool, int32, zvstring); the input "APUBleed" of the engine and warning display fills
// APUBleedValvePosition, the APU page's valve. Every member starts at zero, false or empty: where
// the screens' descriptions differ, the value an unconnected input gives wins (MaxPitch, MinPitch
// and MaxBank 0, SpeedLimitsVisible false, both FADEC flags false so that an empty engine display
// shows amber "XX", the three gear down-locked flags false). RadioAltitudeCeiling and the bleed
// page's members below the inputs are the members no input fills.
//
// The drawers' older member names give way to the input that fills them:
//   attitude_failed = AttitudeRedFlag            sideslip = BalanceIndicator
//   sideslip_failed = SideSlipRedFlag            check_attitude = AttitudeAmberFlag
//   fpv_mode = FlightPathVectorVisible           fpv_failed = FlightPathVectorRedFlag
//   pitch_limit_up = MaxPitch                    pitch_limit_down = MinPitch
//   bank_limit = MaxBank                         speed_marks_enabled = SpeedLimitsVisible
//   pitch_protection_available = PitchAngleProtectionAvailable
//   bank_protection_available = BankAngleProtectionAvailable
//   sidestick_shown = SideStickIndication        sidestick_roll = StickPosX
//   sidestick_pitch = StickPosY                  windshear_ahead = PredictiveWindShearFlag
//   windshear_warning = ReactiveWindShearFlag    heading_failed = HeadingRedFlag
//   radio_altitude_failed = RadarAltitudeRedFlag check_altitude = AltitudeAmberFlag
//   selected_altitude_failed = SelectedAltitudeRedFlag
//   decision_height = DecisionHeight             decision_height_set = DecisionHeightEntered
//   dh_alert = DecisionHeightAmberFlag           dh_alert_flashing = DecisionHeightAmberFlagFlashing
//   marker_beacon = ApproachMarker               baro_std = StandardPressureSelected
//   fd_roll_bar_flashing = AutopilotModeReversionLateral
//   fd_pitch_bar_flashing = AutopilotModeReversionVerticalAltitudeChanged
//   fd_bars_flashing = AutopilotModeReversionVerticalNavigationLost
//   athr_mode = AutopilotActiveAutoThrustMode
//   thrust_limit_mode = ActiveEngineDerate       flap_lever_position = FlapConfiguration
//   flex_temperature = FlexibleTakeoffTemperature
//   flap_limit_speed = VFE                       idle_shown = EnginesIdle
//   idle_flashing = EnginesIdleFlashing          engine_available = LeftEngineFADECPowered,
//                                                  RightEngineFADECPowered
//   memo_takeoff = ShowTakeOffChecklist          memo_landing = ShowLandingChecklist
//   memo_ldg_inhibit = LandingInhibit            memo_to_inhibit = TakeOffInhibit
//   memo_ap_off = AutopilotDisconnectedVoluntary memo_athr_off = AutoThrustDisconnectedVoluntary
//   memo_park_brk = ParkingBrake                 memo_park_brk_flashing = ParkingBrakeWarning
//   memo_spd_brk = SpeedBrakeOut                 speed_brakes_extended = SpeedBrakeOutCaution
//   memo_ldg_lt = LandingLights                  memo_brk_fan = BrakeFan
//   memo_switchg_pnl = SwitchingPanelWarning     memo_outer_tank_xfr = OuterTankFuelCrossFeed
//   gpws_flap_3 = LandingFlap3                   pred_windshear_off = PredictiveWindShearOff
//   cabin_ready = CabinReady                     cabin_ready_flashing = CabinReadyFlashing
//   ground_spoilers_armed = GroundSpoilersArmed  seat_belts_on = SeatBelts
//   no_smoking_on = NoSmoking                    tcas_standby = TCASStandby
//   to_flaps_ok = FlapsInTakeOffConfiguration    ldg_flaps_ok = FlapsInLandingConfiguration
//   to_config_tested = TakeOffConfiguration      ldg_gear_down = LandingGearDown
//   warn_gear_not_down = ConfigurationLandingGearNotDown
//   warn_gear_not_down_2 = GearNotDownWarning    warn_antiskid_fault = AntiSkidWarning
//   warn_spd_brk_not_retracted = ConfigurationSpoilerNotRetracted
//   overspeed_clean = GearUp                     autobrake_mode = AutoBrakeStrength
//   autobrake_state = AutoBrakeWarning           ptu_activity = PTUDirection
//   apu_master = APUMaster                       apu_available = APUAvailable
//   apu_bleed_valve = APUBleedValvePosition      apu_gen_on = APUGenerator
//   apu_gen_voltage = APUGeneratorVoltage        apu_gen_load = APUGeneratorLoadFraction
//   apu_n = APUN1                                apu_egt = APUEGT
//   apu_low_oil_level = APUOilLevelLow           fuel_crossfeed_valve = CrossFeedValvePosition
//   fuel_left_transfer_valve = LeftTransferValvePosition
//   fuel_right_transfer_valve = RightTransferValvePosition
//   clock_hours = WatchHours                     clock_minutes = WatchMinutes
//   landing_elevation = LandingElevation         landing_elevation_auto = LandingElevationAuto
//   cabin_altitude = CabinAltitude               cab_press_manual = PressurizationManualMode
//   cab_press_sys1 = CabinSystem1On              cab_press_sys2 = CabinSystem2On
//   cab_safety_valve = CabinSafetyValvePosition  cab_outflow_valve = CabinVentExtractPosition
//   bleed_xbleed_valve = CrossBleedValvePosition bleed_xbleed_valve_command = CrossBleedValveTarget
//   bleed_ground_air = GroundHighPressureAirConnected
//   ram_air_valve = RamAirValvePosition          hot_air_valve = HotAirValvePosition
//   wing_anti_ice_on = WingAntiIce               wing_anti_ice_valve = WingAntiIceValvePosition
//   rudder_travel_limit = RudderLimit            rudder_trim = RudderTrimPosition
//   pitch_trim = PitchTrimPosition               nosewheel_steering_fault = NoseWheelSteeringWarning
//   gear_control_fault = LandingGearControlWarning
//   elec_bat1_on = Battery1Master                elec_bat2_on = Battery2Master
//   elec_bat1_connected = Battery1Contactor      elec_bat2_connected = Battery2Contactor
//   elec_gen1_driven = Engine1Running            elec_gen2_driven = Engine2Running
//   elec_ext_on = ExternalPower                  elec_ext_available = ExternalPowerAvailable
//   elec_galley_shed = GalleyShed                elec_ac_ess_from_ac1 = ACEssentialFeed
//   elec_dc_bat_powered = DCBatteryBusAvailable  elec_dc_ess_powered = DCEssentialBusAvailable
//   elec_dc_ess_shed = DCEssentialBusShed        elec_ac_ess_powered = ACEssentialBusAvailable
//   elec_ac_ess_shed = ACEssentialBusShed        elec_dc1_powered = DCBus1Available
//   elec_dc2_powered = DCBus2Available           elec_ac1_powered = ACBus1Available
//   elec_ac2_powered = ACBus2Available
//   engine_oil_quantity = LeftEngineOilQTY, RightEngineOilQTY
//   engine_vib_n1 = LeftEngineN1Vib, RightEngineN1Vib
//   engine_vib_n2 = LeftEngineN2Vib, RightEngineN2Vib
//   fuel_used = LeftEngineFuelUsed, RightEngineFuelUsed
//   cabin_temperature = CockpitZoneTemperature, ForwardZoneTemperature, AftZoneTemperature
//   altitude_failed = AltitudeRedFlag            thrust_locked = ThrustLockedWarning
//   thrust_lever_n1 = LeftEngineN1Lever, RightEngineN1Lever
//   thrust_limit_n1 = EngineDerate               engine_n1 = LeftEngineN1, RightEngineN1
//   engine_n1_floor = LeftEngineN1IdleFraction, RightEngineN1IdleFraction
//   engine_n1_limit = LeftEngineN1Max, RightEngineN1Max
//   engine_n2 = LeftEngineN2, RightEngineN2      engine_egt = LeftEngineEGT, RightEngineEGT
//   engine_egt_limit = LeftEngineEGTLimit, RightEngineEGTLimit
//   engine_fuel_flow = LeftEngineFuelFlow, RightEngineFuelFlow
//   engine_reverser = ReverserLeftActive, ReverserRightActive
//   engine_avail_flag = LeftEngineAvailTrigger, RightEngineAvailTrigger
//   engine_oil_pressure = LeftEngineOilPressure, RightEngineOilPressure
//   engine_oil_temperature = LeftEngineOilTemperature, RightEngineOilTemperature
//   warn_ap_off = AutopilotDisconnectedInvoluntary
//   warn_athr_off = AutoThrustDisconnectedInvoluntary
//   warn_athr_limited = AutoThrustLimited        warn_overspeed = OverspeedWarning
//   warn_slats_not_to = ConfigurationSlatsNotTakeoff
//   warn_flaps_not_to = ConfigurationFlapsNotTakeoff
//   warn_pitch_trim = ConfigurationPitchTrim     warn_rudder_trim = ConfigurationRudderTrim
//   warn_park_brk_on = ConfigurationParkingBrakeOn
//   warn_gear_not_downlocked = LandingGearNotDownlocked
//   warn_gear_not_uplocked = LandingGearNotUplocked
//   warn_spd_brk_disagree = SpeedBrakeDisagree   warn_ldg_elev_fault = LandingElevationFault
//   elevator_left = LeftElevatorPosition         elevator_right = RightElevatorPosition
//   aileron_left = LeftAileronPosition           aileron_right = RightAileronPosition
//   rudder = RudderPosition                      alternate_brake = AlternateBrakingWarning
//   brake_temperature = MainWheelTemperature1 to MainWheelTemperature4
//   gear_left_downlocked = LeftGearDown          gear_left_uplocked = LeftGearUp
//   gear_right_downlocked = RightGearDown        gear_right_uplocked = RightGearUp
//   gear_nose_downlocked = NoseGearDown          gear_nose_uplocked = NoseGearUp
//   gear_door_left_open = LeftGearDoorOpen       gear_door_left_closed = LeftGearDoorClosed
//   gear_door_right_open = RightGearDoorOpen     gear_door_right_closed = RightGearDoorClosed
//   gear_door_nose_open = NoseGearDoorOpen       gear_door_nose_closed = NoseGearDoorClosed
//   elec_bat1_voltage = Battery1Voltage          elec_bat1_current = Battery1Current
//   elec_bat2_voltage = Battery2Voltage          elec_bat2_current = Battery2Current
//   elec_tr1_voltage = Transformer1Voltage       elec_tr1_current = Transformer1Current
//   elec_tr2_voltage = Transformer2Voltage       elec_tr2_current = Transformer2Current
//   elec_gen1_available = Generator1             elec_gen1_online = Generator1Available
//   elec_gen1_load = Generator1LoadFraction      elec_gen1_voltage = Generator1Voltage
//   elec_gen1_frequency = Generator1Frequency    (elec_gen2_* the same with Generator2)
//   elec_ext_voltage = ExternalPowerVoltage      elec_ext_frequency = ExternalPowerFrequency
//   elec_idg1_temperature = IDG1OutletTemperature
//   elec_idg1_inlet_temperature = IDG1InletTemperature
//   elec_idg1_low_pressure = IDG1OilPressureLow  elec_idg1_disconnected = IDG1Disconnected
//   (elec_idg2_* the same with IDG2)
//   hyd_green_available = GreenHydraulicsAvailable, and so on for blue and yellow:
//     hyd_<system>_pressure = <System>HydraulicsPressure,
//     hyd_<system>_quantity = <System>HydraulicsReservoirQuantity,
//     hyd_<system>_pump_on = <System>HydraulicsPumpAvailable,
//     hyd_<system>_pump_low = <System>HydraulicsPumpPressureLow,
//     hyd_<system>_fire_valve = <System>HydraulicsFireValve
//   hyd_blue_pump_overheat = BlueHydraulicsPumpOverheat
//   hyd_yellow_elec_pump_on = YellowHydraulicsElectricPump
//   hyd_yellow_elec_pump_overheat = YellowHydraulicsElectricPumpOverheat
//   hyd_ptu_available = PTUAvailable             hyd_rat_on = RamAirTurbine
//   fuel_<tank>_quantity = FuelQuantity<Tank>Tank and fuel_<tank>_temperature =
//     FuelTemperature<Tank>Tank for left_inner, left_outer, right_inner, right_outer, centre (Center)
//   fuel_eng1_lp_valve = Engine1LPValvePosition  fuel_eng1_lp_valve_command = Engine1LPValveTarget
//   (fuel_eng2_* the same with Engine2)          fuel_apu_valve = APULPValvePosition
//   fuel_apu_valve_command = APULPValveTarget    fuel_crossfeed_valve_command = CrossFeedValveTarget
//   fuel_left_transfer_demand = LeftTransferValveTarget
//   fuel_right_transfer_demand = RightTransferValveTarget
//   apu_bleed_valve_command = APUBleedValveTarget
//   apu_bleed_pressure = APUBleedPressure        apu_egt_start_limit = APUStarting
//   apu_flap_open = APUFlap                      apu_fuel_low_pressure = APUFuelPressureLow
//   apu_gen_connected = APUGeneratorContactor    apu_gen_frequency = APUGeneratorFrequency
//   bleed_eng1_valve = Engine1BleedValvePosition bleed_eng1_valve_command = Engine1BleedValveTarget
//   bleed_eng1_hp_valve_command = Engine1HighPressureBleedValveTarget (stored: the page's HP valve
//     turns amber only on an open position, which no input gives)
//   bleed_eng1_hp_valve = Engine1HighPressureBleedValvePosition (no input: 0, a closed green valve)
//   bleed_eng1_caution = Engine1BleedCaution (no input: the engine number stays white)
//   bleed_eng1_pressure = Precooler1InletPressure
//   bleed_eng1_pressure_caution = Precooler1OverPressure
//   bleed_eng1_temperature = Precooler1OutletTemperature
//   bleed_eng1_temperature_caution = Precooler1OutletOverheat   (bleed_eng2_* with 2)
//   pack_flow = Pack1Flow, Pack2Flow             pack_valve = Pack1FlowValvePosition, Pack2FlowValvePosition
//   pack_valve_command = Pack1FlowValveTarget, Pack2FlowValveTarget
//   pack_bypass_valve = Pack1BypassValvePosition, Pack2BypassValvePosition
//   pack_outlet_temperature = Pack1OutletTemperature, Pack2OutletTemperature
//   pack_compressor_temperature = Pack1CompressorOutletTemperature, Pack2CompressorOutletTemperature
//   wing_anti_ice_valve_command = WingAntiIceValveTarget
//   cabin_delta_p = DeltaPressure                cabin_vertical_speed = CabinVerticalSpeed
//   cab_inlet_valve = CabinVentInlet             cab_extract_valve = CabinVentExtract
//   styles, needle_style = the eight paint style members of display_a320, the eighth FlagTextStyle
//   radio_altitude_ceiling = RadioAltitudeCeiling (no input fills it)
//   the three landing-gear down-locked flags = LeftGearDown, RightGearDown, NoseGearDown
// Routines keep the name of the description of their drawing (DrawPfdAttitude, DrawIsisAltitude,
// DrawN1Gauge, DrawSdFrame, DrawElecPage, DrawGearSymbol ...); PitchToOffset replaces pitch_scale.
#include "displays/display_frame.h"

#include <span>

// NUMBER, FLAG, INTEGER and TEXT name float32, bool, int32 and zvstring members.
#define ZV_DISPLAY_A320_INPUTS(NUMBER, FLAG, INTEGER, TEXT) \
    /* primary flight display */ \
    NUMBER(PitchAngle) \
    NUMBER(BankAngle) \
    FLAG(AttitudeRedFlag) \
    FLAG(AttitudeAmberFlag) \
    NUMBER(BalanceIndicator) \
    FLAG(SideSlipRedFlag) \
    NUMBER(FlightPathAngle) \
    NUMBER(DriftAngle) \
    FLAG(FlightPathVectorVisible) \
    FLAG(FlightPathVectorRedFlag) \
    NUMBER(MaxPitch) \
    NUMBER(MinPitch) \
    NUMBER(MaxBank) \
    FLAG(PitchAngleProtectionAvailable) \
    FLAG(BankAngleProtectionAvailable) \
    FLAG(SideStickIndication) \
    NUMBER(StickPosX) \
    NUMBER(StickPosY) \
    INTEGER(PredictiveWindShearFlag) \
    FLAG(ReactiveWindShearFlag) \
    NUMBER(Heading) \
    FLAG(HeadingRedFlag) \
    FLAG(HeadingAmberFlag) \
    NUMBER(Track) \
    NUMBER(IndicatedAirspeed) \
    FLAG(IndicatedAirspeedRedFlag) \
    NUMBER(MachNumber) \
    FLAG(MachNumberRedFlag) \
    NUMBER(VerticalSpeed) \
    FLAG(VerticalSpeedRedFlag) \
    NUMBER(Altitude) \
    FLAG(AltitudeRedFlag) \
    FLAG(AltitudeAmberFlag) \
    INTEGER(AltitudeAlert) \
    NUMBER(RadarAltitude) \
    FLAG(RadarAltitudeRedFlag) \
    NUMBER(PressureSetting) \
    FLAG(PressureSettingUnit) \
    FLAG(PressureSettingTransitionWarning) \
    FLAG(StandardPressureSelected) \
    FLAG(MetricSwitch) \
    TEXT(FlightPhase) \
    NUMBER(VLS) \
    NUMBER(Vmax) \
    NUMBER(Vosp) \
    NUMBER(Vap) \
    NUMBER(Vam) \
    NUMBER(Vgd) \
    NUMBER(Vslat) \
    NUMBER(Vflap) \
    NUMBER(Vnfm) \
    NUMBER(Vtrend) \
    NUMBER(V1) \
    NUMBER(VR) \
    FLAG(V1Visible) \
    FLAG(VRVisible) \
    FLAG(V1RedFlag) \
    FLAG(SpeedLimitRedFlag) \
    FLAG(SpeedLimitsVisible) \
    FLAG(HighSpeedProtectionAvailable) \
    FLAG(HighAngleOfAttackProtectionAvailable) \
    INTEGER(FlapConfiguration) \
    NUMBER(SelectedAirspeed) \
    NUMBER(ManagedAirspeed) \
    NUMBER(ManagedAirspeedUpper) \
    NUMBER(ManagedAirspeedLower) \
    FLAG(AutopilotSpeedManaged) \
    FLAG(SelectedAirspeedRedFlag) \
    NUMBER(PreselectedAirspeed) \
    NUMBER(RouteDecelerationIn) \
    TEXT(AutopilotActiveAutoThrustMode) \
    TEXT(AutopilotActiveVerticalMode) \
    TEXT(AutopilotArmedVerticalMode) \
    TEXT(AutopilotArmedApproachMode) \
    TEXT(AutopilotActiveLateralMode) \
    TEXT(AutopilotArmedLateralMode) \
    FLAG(AutopilotModeChangeSpeed) \
    FLAG(AutopilotModeChangeVertical) \
    FLAG(AutopilotModeChangeLateral) \
    FLAG(AutopilotModeReversionLateral) \
    FLAG(AutopilotModeReversionVerticalAltitudeChanged) \
    FLAG(AutopilotModeReversionVerticalNavigationLost) \
    INTEGER(AutopilotApproachCapability) \
    FLAG(AutopilotApproachCapabilityChanged) \
    NUMBER(AutopilotSingleChannel) \
    FLAG(AutopilotActive0) \
    FLAG(AutopilotActive1) \
    FLAG(AutopilotStateChanged) \
    FLAG(FlightDirectorActive0) \
    FLAG(FlightDirectorActive1) \
    FLAG(FlightDirectorStateChanged) \
    FLAG(AutoThrustStateChange) \
    FLAG(FlightDirectorActive) \
    FLAG(FlightDirectorFailure) \
    NUMBER(FlightDirectorBank) \
    NUMBER(FlightDirectorPitch) \
    NUMBER(FlightDirectorYaw) \
    FLAG(AutopilotApproach) \
    FLAG(AutopilotLocalizer) \
    NUMBER(SelectedVerticalSpeed) \
    NUMBER(SelectedFlightPathAngle) \
    FLAG(SelectedVerticalSpeedExcessive) \
    NUMBER(SelectedHeading) \
    FLAG(SelectedHeadingActive) \
    NUMBER(SelectedAltitude) \
    NUMBER(SelectedAltitudeConstrained) \
    FLAG(SelectedAltitudeRedFlag) \
    NUMBER(RouteTargetAltitude) \
    FLAG(RouteHasVerticalProfile) \
    NUMBER(RouteNearestFieldElevation) \
    TEXT(RouteApproachType) \
    FLAG(MoreDragMessage) \
    FLAG(RouteTopOfDescentWarning) \
    FLAG(UseManPitchTrimRedFlag) \
    FLAG(UseManPitchTrimAmberFlag) \
    NUMBER(DecisionHeight) \
    FLAG(DecisionHeightEntered) \
    FLAG(DecisionHeightAmberFlag) \
    FLAG(DecisionHeightAmberFlagFlashing) \
    NUMBER(MinimumDescentAltitude) \
    FLAG(MinimumDescentAltitudeEntered) \
    INTEGER(ActiveEngineDerate) \
    NUMBER(EngineDerate) \
    NUMBER(LeftEngineN1Lever) \
    NUMBER(RightEngineN1Lever) \
    NUMBER(FlexibleTakeoffTemperature) \
    INTEGER(LeverWarning) \
    FLAG(ThrustLockedWarning) \
    FLAG(LSSwitch) \
    TEXT(ILS1Identifier) \
    TEXT(ILS2Identifier) \
    FLAG(ILS1Tuned) \
    FLAG(ILS2Tuned) \
    FLAG(ILS1CourseSet) \
    FLAG(ILS2CourseSet) \
    NUMBER(ILS1Course) \
    NUMBER(ILS2Course) \
    NUMBER(ILS1Frequency) \
    NUMBER(ILS2Frequency) \
    NUMBER(ILS1LocalizerSignalStrength) \
    NUMBER(ILS2LocalizerSignalStrength) \
    NUMBER(ILS1GlideSlopeSignalStrength) \
    NUMBER(ILS2GlideSlopeSignalStrength) \
    NUMBER(ILS1LocalizerDeviation) \
    NUMBER(ILS2LocalizerDeviation) \
    NUMBER(ILS1GlideSlopeDeviation) \
    NUMBER(ILS2GlideSlopeDeviation) \
    NUMBER(ILS1DMESignalStrength) \
    NUMBER(ILS2DMESignalStrength) \
    NUMBER(ILS1DMEDistance) \
    NUMBER(ILS2DMEDistance) \
    INTEGER(ApproachMarker) \
    /* navigation display */ \
    INTEGER(Mode) \
    INTEGER(Range) \
    FLAG(ModeChange) \
    FLAG(RangeChange) \
    NUMBER(Declination) \
    NUMBER(GroundSpeed) \
    NUMBER(TrueAirspeed) \
    NUMBER(WindSpeed) \
    NUMBER(WindHeading) \
    NUMBER(ADFVOR1Switch) \
    NUMBER(ADFVOR2Switch) \
    FLAG(CSTRSwitch) \
    FLAG(VORDSwitch) \
    FLAG(NDBSwitch) \
    FLAG(ARPTSwitch) \
    FLAG(WPTSwitch) \
    INTEGER(FlightPlanScroll) \
    NUMBER(StopwatchTime) \
    TEXT(RouteApproachIdentifier) \
    FLAG(MapRedFlag) \
    FLAG(TCASTrafficAdvisoryOnly) \
    FLAG(TCASStandby) \
    FLAG(GPSPrimary) \
    TEXT(NextWaypointIdentifier) \
    NUMBER(NextWaypointTrack) \
    NUMBER(NextWaypointDistance) \
    NUMBER(NextWaypointETAHours) \
    NUMBER(NextWaypointETAMinutes) \
    NUMBER(RouteLateralDeviation) \
    NUMBER(RouteTopOfClimbIn) \
    NUMBER(RouteTopOfDescentIn) \
    NUMBER(RouteStartOfClimbIn) \
    NUMBER(RouteEndOfDescentIn) \
    NUMBER(RouteInterceptPathIn) \
    NUMBER(RouteFL100In) \
    NUMBER(RouteEqualTimePointIn) \
    NUMBER(RouteAltitudeConstraintIn) \
    NUMBER(RouteTransitionAltitude) \
    NUMBER(RouteTransitionLevel) \
    TEXT(NAV1Identifier) \
    FLAG(NAV1Tuned) \
    FLAG(NAV1ManuallyTuned) \
    FLAG(NAV1CourseSet) \
    NUMBER(NAV1Frequency) \
    NUMBER(NAV1Course) \
    NUMBER(NAV1LocalizerSignalStrength) \
    NUMBER(NAV1LocalizerDeviation) \
    NUMBER(NAV1Radial) \
    NUMBER(NAV1ToFrom) \
    NUMBER(NAV1DMESignalStrength) \
    NUMBER(NAV1DMEDistance) \
    TEXT(NAV2Identifier) \
    FLAG(NAV2Tuned) \
    FLAG(NAV2ManuallyTuned) \
    FLAG(NAV2CourseSet) \
    NUMBER(NAV2Frequency) \
    NUMBER(NAV2Course) \
    NUMBER(NAV2LocalizerSignalStrength) \
    NUMBER(NAV2LocalizerDeviation) \
    NUMBER(NAV2Radial) \
    NUMBER(NAV2ToFrom) \
    NUMBER(NAV2DMESignalStrength) \
    NUMBER(NAV2DMEDistance) \
    FLAG(ILS1ManuallyTuned) \
    FLAG(ILS2ManuallyTuned) \
    TEXT(ADF1Identifier) \
    FLAG(ADF1Tuned) \
    FLAG(ADF1ManuallyTuned) \
    NUMBER(ADF1SignalStrength) \
    NUMBER(ADF1Bearing) \
    NUMBER(ADF1Frequency) \
    TEXT(ADF2Identifier) \
    FLAG(ADF2Tuned) \
    FLAG(ADF2ManuallyTuned) \
    NUMBER(ADF2SignalStrength) \
    NUMBER(ADF2Bearing) \
    NUMBER(ADF2Frequency) \
    /* engine and warning display */ \
    NUMBER(LeftEngineN1) \
    NUMBER(RightEngineN1) \
    NUMBER(LeftEngineN1IdleFraction) \
    NUMBER(RightEngineN1IdleFraction) \
    NUMBER(LeftEngineN1Max) \
    NUMBER(RightEngineN1Max) \
    NUMBER(LeftEngineN1Target) \
    NUMBER(RightEngineN1Target) \
    NUMBER(LeftEngineN2) \
    NUMBER(RightEngineN2) \
    NUMBER(LeftEngineEGT) \
    NUMBER(RightEngineEGT) \
    NUMBER(LeftEngineEGTLimit) \
    NUMBER(RightEngineEGTLimit) \
    NUMBER(LeftEngineFuelFlow) \
    NUMBER(RightEngineFuelFlow) \
    NUMBER(ReverserLeftActive) \
    NUMBER(ReverserRightActive) \
    NUMBER(FuelOnBoard) \
    NUMBER(FlapPosition) \
    NUMBER(SlatPosition) \
    NUMBER(FlapTarget) \
    NUMBER(SlatTarget) \
    FLAG(SlatAlphaLock) \
    FLAG(Flasher) \
    NUMBER(VFE) \
    FLAG(AutopilotDisconnectedInvoluntary) \
    FLAG(ConfigurationSlatsNotTakeoff) \
    FLAG(ConfigurationFlapsNotTakeoff) \
    FLAG(ConfigurationPitchTrim) \
    FLAG(ConfigurationRudderTrim) \
    FLAG(ConfigurationSpoilerNotRetracted) \
    FLAG(ConfigurationParkingBrakeOn) \
    FLAG(ConfigurationLandingGearNotDown) \
    FLAG(OverspeedWarning) \
    FLAG(GearNotDownWarning) \
    FLAG(AutopilotDisconnectedVoluntary) \
    FLAG(AutoThrustDisconnectedVoluntary) \
    FLAG(AutoThrustDisconnectedInvoluntary) \
    FLAG(AutoThrustLimited) \
    FLAG(ParkingBrake) \
    FLAG(AntiSkidWarning) \
    FLAG(Ignition) \
    FLAG(LandingInhibit) \
    FLAG(TakeOffInhibit) \
    FLAG(ShowTakeOffChecklist) \
    FLAG(ShowLandingChecklist) \
    FLAG(CabinReady) \
    FLAG(CabinReadyFlashing) \
    FLAG(GroundSpoilersArmed) \
    FLAG(SpeedBrakeOut) \
    FLAG(SpeedBrakeOutCaution) \
    FLAG(ParkingBrakeWarning) \
    FLAG(EnginesIdle) \
    FLAG(EnginesIdleFlashing) \
    INTEGER(AutoBrakeStrength) \
    FLAG(LeftEngineAvailTrigger) \
    FLAG(RightEngineAvailTrigger) \
    FLAG(LeftEngineFADECPowered) \
    FLAG(RightEngineFADECPowered) \
    FLAG(APUAvailable) \
    FLAG(SeatBelts) \
    FLAG(NoSmoking) \
    FLAG(OuterTankFuelCrossFeed) \
    NUMBER(CrossFeedValvePosition) \
    NUMBER(PTUDirection) \
    FLAG(LandingLights) \
    FLAG(FlapsInTakeOffConfiguration) \
    FLAG(FlapsInLandingConfiguration) \
    FLAG(LandingFlap3) \
    FLAG(TakeOffConfiguration) \
    FLAG(LandingGearDown) \
    FLAG(PredictiveWindShearOff) \
    FLAG(BrakeFan) \
    FLAG(SwitchingPanelWarning) \
    FLAG(LandingGearNotDownlocked) \
    FLAG(LandingGearNotUplocked) \
    FLAG(SpeedBrakeDisagree) \
    FLAG(LandingElevationFault) \
    FLAG(GearUp) \
    /* system display lower area, cruise page */ \
    NUMBER(TotalAirTemperature) \
    NUMBER(StaticAirTemperature) \
    NUMBER(GrossWeight) \
    NUMBER(WatchHours) \
    NUMBER(WatchMinutes) \
    NUMBER(AccelerationZ) \
    NUMBER(CockpitZoneTemperature) \
    NUMBER(ForwardZoneTemperature) \
    NUMBER(AftZoneTemperature) \
    NUMBER(LeftEngineN1Vib) \
    NUMBER(LeftEngineN2Vib) \
    NUMBER(LeftEngineOilQTY) \
    NUMBER(LeftEngineFuelUsed) \
    NUMBER(RightEngineN1Vib) \
    NUMBER(RightEngineN2Vib) \
    NUMBER(RightEngineOilQTY) \
    NUMBER(RightEngineFuelUsed) \
    NUMBER(LandingElevation) \
    FLAG(LandingElevationAuto) \
    FLAG(PressurizationManualMode) \
    NUMBER(DeltaPressure) \
    NUMBER(CabinAltitude) \
    NUMBER(CabinVerticalSpeed) \
    /* electrical page */ \
    FLAG(DCBatteryBusAvailable) \
    FLAG(DCEssentialBusAvailable) \
    FLAG(DCEssentialBusShed) \
    FLAG(DCBus1Available) \
    FLAG(DCBus2Available) \
    FLAG(ACEssentialBusAvailable) \
    FLAG(ACEssentialBusShed) \
    FLAG(ACEssentialFeed) \
    FLAG(ACBus1Available) \
    FLAG(ACBus2Available) \
    FLAG(GalleyShed) \
    FLAG(Battery1Master) \
    NUMBER(Battery1Voltage) \
    NUMBER(Battery1Current) \
    FLAG(Battery1Contactor) \
    FLAG(Battery2Master) \
    NUMBER(Battery2Voltage) \
    NUMBER(Battery2Current) \
    FLAG(Battery2Contactor) \
    NUMBER(Transformer1Voltage) \
    NUMBER(Transformer1Current) \
    NUMBER(Transformer2Voltage) \
    NUMBER(Transformer2Current) \
    FLAG(EssentialTransformerContactor) \
    NUMBER(EssentialTransformerVoltage) \
    NUMBER(EssentialTransformerCurrent) \
    FLAG(Generator1) \
    FLAG(Generator1Available) \
    NUMBER(Generator1LoadFraction) \
    NUMBER(Generator1Voltage) \
    NUMBER(Generator1Frequency) \
    FLAG(Generator2) \
    FLAG(Generator2Available) \
    NUMBER(Generator2LoadFraction) \
    NUMBER(Generator2Voltage) \
    NUMBER(Generator2Frequency) \
    FLAG(APUMaster) \
    FLAG(APUGenerator) \
    NUMBER(APUGeneratorLoadFraction) \
    NUMBER(APUGeneratorVoltage) \
    NUMBER(APUGeneratorFrequency) \
    FLAG(ExternalPower) \
    FLAG(ExternalPowerAvailable) \
    NUMBER(ExternalPowerVoltage) \
    NUMBER(ExternalPowerFrequency) \
    NUMBER(EmergencyGeneratorVoltage) \
    NUMBER(EmergencyGeneratorCurrent) \
    NUMBER(EmergencyGeneratorFrequency) \
    NUMBER(StaticInverterVoltage) \
    NUMBER(StaticInverterFrequency) \
    NUMBER(IDG1InletTemperature) \
    NUMBER(IDG1OutletTemperature) \
    FLAG(IDG1OilPressureLow) \
    FLAG(IDG1Disconnected) \
    NUMBER(IDG2InletTemperature) \
    NUMBER(IDG2OutletTemperature) \
    FLAG(IDG2OilPressureLow) \
    FLAG(IDG2Disconnected) \
    FLAG(Engine1Running) \
    FLAG(Engine2Running) \
    /* flight control and wheel pages */ \
    NUMBER(LeftElevatorPosition) \
    NUMBER(RightElevatorPosition) \
    NUMBER(LeftAileronPosition) \
    NUMBER(RightAileronPosition) \
    NUMBER(RudderPosition) \
    NUMBER(RudderLimit) \
    NUMBER(RudderTrimPosition) \
    NUMBER(PitchTrimPosition) \
    NUMBER(LeftSpoiler1Position) \
    NUMBER(LeftSpoiler2Position) \
    NUMBER(LeftSpoiler3Position) \
    NUMBER(LeftSpoiler4Position) \
    NUMBER(LeftSpoiler5Position) \
    NUMBER(RightSpoiler1Position) \
    NUMBER(RightSpoiler2Position) \
    NUMBER(RightSpoiler3Position) \
    NUMBER(RightSpoiler4Position) \
    NUMBER(RightSpoiler5Position) \
    FLAG(Spoiler1Available) \
    FLAG(Spoiler2Available) \
    FLAG(Spoiler3Available) \
    FLAG(Spoiler4Available) \
    FLAG(Spoiler5Available) \
    FLAG(ELAC1Available) \
    FLAG(ELAC2Available) \
    FLAG(SEC1Available) \
    FLAG(SEC2Available) \
    FLAG(SEC3Available) \
    FLAG(GreenHydraulicsAvailable) \
    FLAG(BlueHydraulicsAvailable) \
    FLAG(YellowHydraulicsAvailable) \
    FLAG(LeftGearDoorOpen) \
    FLAG(LeftGearDoorClosed) \
    FLAG(RightGearDoorOpen) \
    FLAG(RightGearDoorClosed) \
    FLAG(NoseGearDoorOpen) \
    FLAG(NoseGearDoorClosed) \
    FLAG(LeftGearDown) \
    FLAG(LeftGearUp) \
    FLAG(RightGearDown) \
    FLAG(RightGearUp) \
    FLAG(NoseGearDown) \
    FLAG(NoseGearUp) \
    FLAG(NoseWheelSteeringWarning) \
    FLAG(LandingGearControlWarning) \
    FLAG(AlternateBrakingWarning) \
    INTEGER(AutoBrakeWarning) \
    NUMBER(MainWheelTemperature1) \
    NUMBER(MainWheelTemperature2) \
    NUMBER(MainWheelTemperature3) \
    NUMBER(MainWheelTemperature4) \
    /* hydraulic, fuel and engine pages */ \
    NUMBER(GreenHydraulicsPressure) \
    NUMBER(GreenHydraulicsFireValve) \
    NUMBER(GreenHydraulicsReservoirQuantity) \
    FLAG(GreenHydraulicsReservoirOverheat) \
    FLAG(GreenHydraulicsReservoirLowAirPressure) \
    FLAG(GreenHydraulicsPumpAvailable) \
    FLAG(GreenHydraulicsPumpOverheat) \
    FLAG(GreenHydraulicsPumpPressureLow) \
    NUMBER(BlueHydraulicsPressure) \
    NUMBER(BlueHydraulicsReservoirQuantity) \
    FLAG(BlueHydraulicsReservoirOverheat) \
    FLAG(BlueHydraulicsReservoirLowAirPressure) \
    FLAG(BlueHydraulicsPumpAvailable) \
    FLAG(BlueHydraulicsPumpOverheat) \
    FLAG(BlueHydraulicsPumpPressureLow) \
    NUMBER(YellowHydraulicsPressure) \
    NUMBER(YellowHydraulicsFireValve) \
    NUMBER(YellowHydraulicsReservoirQuantity) \
    FLAG(YellowHydraulicsReservoirOverheat) \
    FLAG(YellowHydraulicsReservoirLowAirPressure) \
    FLAG(YellowHydraulicsElectricPump) \
    FLAG(YellowHydraulicsElectricPumpOverheat) \
    FLAG(YellowHydraulicsPumpAvailable) \
    FLAG(YellowHydraulicsPumpOverheat) \
    FLAG(YellowHydraulicsPumpPressureLow) \
    FLAG(RamAirTurbine) \
    FLAG(PTUAvailable) \
    NUMBER(FuelQuantityLeftInnerTank) \
    NUMBER(FuelQuantityLeftOuterTank) \
    NUMBER(FuelQuantityCenterTank) \
    NUMBER(FuelQuantityRightInnerTank) \
    NUMBER(FuelQuantityRightOuterTank) \
    NUMBER(FuelTemperatureLeftInnerTank) \
    NUMBER(FuelTemperatureLeftOuterTank) \
    NUMBER(FuelTemperatureRightInnerTank) \
    NUMBER(FuelTemperatureRightOuterTank) \
    FLAG(FuelLevelLowLeftInnerTank) \
    FLAG(FuelLevelLowRightInnerTank) \
    FLAG(LeftFuelTankPump1) \
    FLAG(LeftFuelTankPump1LowPressure) \
    FLAG(LeftFuelTankPump1ShutOffRequired) \
    FLAG(LeftFuelTankPump2) \
    FLAG(LeftFuelTankPump2LowPressure) \
    FLAG(LeftFuelTankPump2ShutOffRequired) \
    FLAG(RightFuelTankPump1) \
    FLAG(RightFuelTankPump1LowPressure) \
    FLAG(RightFuelTankPump1ShutOffRequired) \
    FLAG(RightFuelTankPump2) \
    FLAG(RightFuelTankPump2LowPressure) \
    FLAG(RightFuelTankPump2ShutOffRequired) \
    FLAG(CenterFuelTankPump1) \
    FLAG(CenterFuelTankPump1LowPressure) \
    FLAG(CenterFuelTankPump1ShutOffRequired) \
    FLAG(CenterFuelTankPump2) \
    FLAG(CenterFuelTankPump2LowPressure) \
    FLAG(CenterFuelTankPump2ShutOffRequired) \
    NUMBER(Engine1LPValveTarget) \
    NUMBER(Engine2LPValveTarget) \
    NUMBER(APULPValveTarget) \
    NUMBER(Engine1LPValvePosition) \
    NUMBER(Engine2LPValvePosition) \
    NUMBER(APULPValvePosition) \
    NUMBER(CrossFeedValveTarget) \
    NUMBER(LeftTransferValveTarget) \
    NUMBER(LeftTransferValvePosition) \
    NUMBER(RightTransferValveTarget) \
    NUMBER(RightTransferValvePosition) \
    NUMBER(LeftEngineOilPressure) \
    NUMBER(LeftEngineOilTemperature) \
    NUMBER(RightEngineOilPressure) \
    NUMBER(RightEngineOilTemperature) \
    /* bleed, APU and air conditioning pages */ \
    NUMBER(Engine1HighPressureBleedValveTarget) \
    NUMBER(Engine1BleedValvePosition) \
    NUMBER(Engine1BleedValveTarget) \
    NUMBER(Engine2HighPressureBleedValveTarget) \
    NUMBER(Engine2BleedValvePosition) \
    NUMBER(Engine2BleedValveTarget) \
    NUMBER(WingAntiIce) \
    NUMBER(WingAntiIceValvePosition) \
    NUMBER(WingAntiIceValveTarget) \
    NUMBER(Precooler1InletPressure) \
    NUMBER(Precooler1OverPressure) \
    NUMBER(Precooler1OutletTemperature) \
    NUMBER(Precooler1OutletOverheat) \
    NUMBER(Precooler2InletPressure) \
    NUMBER(Precooler2OverPressure) \
    NUMBER(Precooler2OutletTemperature) \
    NUMBER(Precooler2OutletOverheat) \
    NUMBER(CrossBleedValvePosition) \
    NUMBER(CrossBleedValveTarget) \
    NUMBER(APUBleedValvePosition) \
    NUMBER(APUBleedValveTarget) \
    NUMBER(Pack1Flow) \
    NUMBER(Pack1FlowValvePosition) \
    NUMBER(Pack1FlowValveTarget) \
    NUMBER(Pack1BypassValvePosition) \
    NUMBER(Pack1OutletTemperature) \
    NUMBER(Pack1CompressorOutletTemperature) \
    NUMBER(Pack2Flow) \
    NUMBER(Pack2FlowValvePosition) \
    NUMBER(Pack2FlowValveTarget) \
    NUMBER(Pack2BypassValvePosition) \
    NUMBER(Pack2OutletTemperature) \
    NUMBER(Pack2CompressorOutletTemperature) \
    NUMBER(RamAirValvePosition) \
    NUMBER(GroundHighPressureAirConnected) \
    NUMBER(APUN1) \
    NUMBER(APUEGT) \
    FLAG(APUStarting) \
    FLAG(APUFlap) \
    FLAG(APUFuelPressureLow) \
    FLAG(APUOilLevelLow) \
    FLAG(APUGeneratorContactor) \
    NUMBER(APUBleedPressure) \
    NUMBER(CockpitZoneDuctTemperature) \
    NUMBER(ForwardZoneDuctTemperature) \
    NUMBER(AftZoneDuctTemperature) \
    NUMBER(HotAirValvePosition) \
    NUMBER(HotAirValveTarget) \
    NUMBER(CockpitZoneTrimValvePosition) \
    NUMBER(ForwardZoneTrimValvePosition) \
    NUMBER(AftZoneTrimValvePosition) \
    /* door and cabin pressure pages */ \
    FLAG(LeftForwardCabinDoorClosedAndLocked) \
    FLAG(LeftForwardCabinSlideArmed) \
    FLAG(RightForwardCabinDoorClosedAndLocked) \
    FLAG(RightForwardCabinSlideArmed) \
    FLAG(LeftAftCabinDoorClosedAndLocked) \
    FLAG(LeftAftCabinSlideArmed) \
    FLAG(RightAftCabinDoorClosedAndLocked) \
    FLAG(RightAftCabinSlideArmed) \
    FLAG(ForwardCargoDoorClosedAndLocked) \
    FLAG(AftCargoDoorClosedAndLocked) \
    FLAG(BulkCargoDoorClosedAndLocked) \
    FLAG(ForwardAvionicBayDoorClosed) \
    FLAG(AftAvionicBayDoorClosedAndLocked) \
    FLAG(LeftCockpitEmergencyExitClosedAndLocked) \
    FLAG(RightCockpitEmergencyExitClosedAndLocked) \
    FLAG(LeftForwardCabinEmergencyExitClosedAndLocked) \
    FLAG(RightForwardCabinEmergencyExitClosedAndLocked) \
    FLAG(LeftAftCabinEmergencyExitClosedAndLocked) \
    FLAG(RightAftCabinEmergencyExitClosedAndLocked) \
    FLAG(LeftAftCabinEmergencyExitSlideArmed) \
    FLAG(RightAftCabinEmergencyExitSlideArmed) \
    NUMBER(CockpitOxygenPressure) \
    FLAG(Pack1On) \
    FLAG(Pack2On) \
    NUMBER(CabinVentInlet) \
    NUMBER(CabinVentExtract) \
    NUMBER(CabinVentExtractPosition) \
    FLAG(CabinSystem1On) \
    FLAG(CabinSystem2On) \
    NUMBER(CabinSafetyValvePosition) \
    /* end */

struct display_a320_state
{
#define ZV_A320_NUMBER(name) float32 name = 0;
#define ZV_A320_FLAG(name) bool name = false;
#define ZV_A320_INTEGER(name) int32 name = 0;
#define ZV_A320_TEXT(name) zvstring name;
    ZV_DISPLAY_A320_INPUTS(ZV_A320_NUMBER, ZV_A320_FLAG, ZV_A320_INTEGER, ZV_A320_TEXT)
#undef ZV_A320_NUMBER
#undef ZV_A320_FLAG
#undef ZV_A320_INTEGER
#undef ZV_A320_TEXT

    // Feet of radio altitude up to which the primary flight display shows it.
    float32 RadioAltitudeCeiling = 2500;
    // The bleed page's HP valve positions and engine cautions: no input fills them, so they keep
    // their zeros unless a caller sets them.
    float32 Engine1HighPressureBleedValvePosition = 0;
    float32 Engine2HighPressureBleedValvePosition = 0;
    float32 Engine1BleedCaution = 0;
    float32 Engine2BleedCaution = 0;

    using entry = display_frame::input_entry<display_a320_state>;
    // Every input name with its member and kind, with the plain conversions of the frame (a
    // screen's table takes these and sets its own thresholds, rounding and groups).
    static std::span<const entry> Members();
    // The member entry of an input name; null for names no screen reads.
    static const entry* Find(uint64 name_hash);
};
