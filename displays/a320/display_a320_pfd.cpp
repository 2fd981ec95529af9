// The primary flight display's reader table: every input of the screen with its conversion, the
// edge inputs that change only when Flasher rises, and the two clamped integers.
#include "displays/a320/display_a320.h"

namespace
{
using state = display_a320_state;
using entry = state::entry;
using display_frame::input_group;

// Taken only in a frame in which Flasher rises.
constexpr entry EdgeFlag(zvstring_literal name, bool state::*member)
{
    // The flasher_rose group holds this entry back except in a frame where Flasher rises, so the
    // edge flags change only in step with the flash. DrawDirectorBars and DrawFlightGuidance test
    // the three reversion flags together with Flasher, and because those flags are edge flags, a
    // bar or symbol starts flashing on a rise of Flasher rather than partway through a flash.
    return entry::Flag(name, member, 0.5f, input_group::flasher_rose);
}
// Integer form of EdgeFlag, with no threshold argument. ApproachMarker is one of its users;
// DrawMarkerBeacon also draws only while Flasher is set, so a change of marker lands at the start
// of a lit phase.
constexpr entry EdgeInt(zvstring_literal name, int32 state::*member)
{
    return entry::Int(name, member, input_group::flasher_rose);
}
// A lever warning clears at once; a new warning waits for the next rise of Flasher.
constexpr entry ClearingEdgeInt(zvstring_literal name, int32 state::*member)
{
    // Starts from a plain edge integer so that it has the same group and the same wait for
    // Flasher.
    entry e = EdgeInt(name, member);
    // The only difference from EdgeInt is this flag. A zero reading passes through at once instead
    // of waiting for the next rise of Flasher. LeverWarning is the one entry built this way, so
    // its warning vanishes immediately but a new non-zero value still waits for a rise.
    e.zero_clears = true;
    // Returned by value, so each call yields its own entry and the shared EdgeInt result is never
    // changed.
    return e;
}

// Each entry ties an input name to a member of display_a320_state, and the entry kind picks the
// conversion: Float, Flag, Int, Text, IntClamped, or one of the edge forms above. The table is
// constexpr, so it is fixed at compile time and the reader only walks it. Two entries clamp their
// integers, FlapConfiguration to 0..5 and ActiveEngineDerate to 0..4, and
// AutopilotApproachCapability falls back to 0 through Missing. Names must match the inputs
// exactly. A new member needs a row here before any drawer can see a value in it.
constexpr entry kPFDInputs[] = {
    // attitude, air data and their flags
    entry::Float("PitchAngle", &state::PitchAngle),
    entry::Float("BankAngle", &state::BankAngle),
    entry::Flag("AttitudeRedFlag", &state::AttitudeRedFlag),
    entry::Flag("AttitudeAmberFlag", &state::AttitudeAmberFlag),
    entry::Float("BalanceIndicator", &state::BalanceIndicator),
    entry::Flag("SideSlipRedFlag", &state::SideSlipRedFlag),
    entry::Float("FlightPathAngle", &state::FlightPathAngle),
    entry::Float("DriftAngle", &state::DriftAngle),
    entry::Flag("FlightPathVectorVisible", &state::FlightPathVectorVisible),
    entry::Flag("FlightPathVectorRedFlag", &state::FlightPathVectorRedFlag),
    entry::Float("MaxPitch", &state::MaxPitch),
    entry::Float("MinPitch", &state::MinPitch),
    entry::Float("MaxBank", &state::MaxBank),
    entry::Flag("PitchAngleProtectionAvailable", &state::PitchAngleProtectionAvailable),
    entry::Flag("BankAngleProtectionAvailable", &state::BankAngleProtectionAvailable),
    entry::Flag("SideStickIndication", &state::SideStickIndication),
    entry::Float("StickPosX", &state::StickPosX),
    entry::Float("StickPosY", &state::StickPosY),
    entry::Int("PredictiveWindShearFlag", &state::PredictiveWindShearFlag),
    entry::Flag("ReactiveWindShearFlag", &state::ReactiveWindShearFlag),
    entry::Float("Heading", &state::Heading),
    entry::Flag("HeadingRedFlag", &state::HeadingRedFlag),
    entry::Flag("HeadingAmberFlag", &state::HeadingAmberFlag),
    entry::Float("Track", &state::Track),
    entry::Float("IndicatedAirspeed", &state::IndicatedAirspeed),
    entry::Flag("IndicatedAirspeedRedFlag", &state::IndicatedAirspeedRedFlag),
    entry::Float("MachNumber", &state::MachNumber),
    entry::Flag("MachNumberRedFlag", &state::MachNumberRedFlag),
    entry::Float("VerticalSpeed", &state::VerticalSpeed),
    entry::Flag("VerticalSpeedRedFlag", &state::VerticalSpeedRedFlag),
    entry::Float("Altitude", &state::Altitude),
    entry::Flag("AltitudeRedFlag", &state::AltitudeRedFlag),
    entry::Flag("AltitudeAmberFlag", &state::AltitudeAmberFlag),
    EdgeInt("AltitudeAlert", &state::AltitudeAlert),
    entry::Float("RadarAltitude", &state::RadarAltitude),
    entry::Flag("RadarAltitudeRedFlag", &state::RadarAltitudeRedFlag),
    entry::Float("PressureSetting", &state::PressureSetting),
    entry::Flag("PressureSettingUnit", &state::PressureSettingUnit),
    EdgeFlag("PressureSettingTransitionWarning", &state::PressureSettingTransitionWarning),
    entry::Flag("StandardPressureSelected", &state::StandardPressureSelected),
    entry::Flag("MetricSwitch", &state::MetricSwitch),
    entry::Text("FlightPhase", &state::FlightPhase),
    // speeds
    entry::Float("VLS", &state::VLS),
    entry::Float("Vmax", &state::Vmax),
    entry::Float("Vosp", &state::Vosp),
    entry::Float("Vap", &state::Vap),
    entry::Float("Vam", &state::Vam),
    entry::Float("Vgd", &state::Vgd),
    entry::Float("Vslat", &state::Vslat),
    entry::Float("Vflap", &state::Vflap),
    entry::Float("Vnfm", &state::Vnfm),
    entry::Float("Vtrend", &state::Vtrend),
    entry::Float("V1", &state::V1),
    entry::Float("VR", &state::VR),
    entry::Flag("V1Visible", &state::V1Visible),
    entry::Flag("VRVisible", &state::VRVisible),
    entry::Flag("V1RedFlag", &state::V1RedFlag),
    entry::Flag("SpeedLimitRedFlag", &state::SpeedLimitRedFlag),
    entry::Flag("SpeedLimitsVisible", &state::SpeedLimitsVisible),
    entry::Flag("HighSpeedProtectionAvailable", &state::HighSpeedProtectionAvailable),
    entry::Flag("HighAngleOfAttackProtectionAvailable", &state::HighAngleOfAttackProtectionAvailable),
    entry::IntClamped("FlapConfiguration", &state::FlapConfiguration, 0, 5),
    entry::Float("SelectedAirspeed", &state::SelectedAirspeed),
    entry::Float("ManagedAirspeed", &state::ManagedAirspeed),
    entry::Float("ManagedAirspeedUpper", &state::ManagedAirspeedUpper),
    entry::Float("ManagedAirspeedLower", &state::ManagedAirspeedLower),
    entry::Flag("AutopilotSpeedManaged", &state::AutopilotSpeedManaged),
    entry::Flag("SelectedAirspeedRedFlag", &state::SelectedAirspeedRedFlag),
    entry::Float("PreselectedAirspeed", &state::PreselectedAirspeed),
    entry::Float("RouteDecelerationIn", &state::RouteDecelerationIn),
    // auto flight
    entry::Text("AutopilotActiveAutoThrustMode", &state::AutopilotActiveAutoThrustMode),
    entry::Text("AutopilotActiveVerticalMode", &state::AutopilotActiveVerticalMode),
    entry::Text("AutopilotArmedVerticalMode", &state::AutopilotArmedVerticalMode),
    entry::Text("AutopilotArmedApproachMode", &state::AutopilotArmedApproachMode),
    entry::Text("AutopilotActiveLateralMode", &state::AutopilotActiveLateralMode),
    entry::Text("AutopilotArmedLateralMode", &state::AutopilotArmedLateralMode),
    entry::Flag("AutopilotModeChangeSpeed", &state::AutopilotModeChangeSpeed),
    entry::Flag("AutopilotModeChangeVertical", &state::AutopilotModeChangeVertical),
    entry::Flag("AutopilotModeChangeLateral", &state::AutopilotModeChangeLateral),
    EdgeFlag("AutopilotModeReversionLateral", &state::AutopilotModeReversionLateral),
    EdgeFlag("AutopilotModeReversionVerticalAltitudeChanged", &state::AutopilotModeReversionVerticalAltitudeChanged),
    EdgeFlag("AutopilotModeReversionVerticalNavigationLost", &state::AutopilotModeReversionVerticalNavigationLost),
    // 0, no capability shown, for a value that is not finite.
    entry::Int("AutopilotApproachCapability", &state::AutopilotApproachCapability).Missing(0),
    entry::Flag("AutopilotApproachCapabilityChanged", &state::AutopilotApproachCapabilityChanged),
    entry::Float("AutopilotSingleChannel", &state::AutopilotSingleChannel),
    entry::Flag("AutopilotActive0", &state::AutopilotActive0),
    entry::Flag("AutopilotActive1", &state::AutopilotActive1),
    entry::Flag("AutopilotStateChanged", &state::AutopilotStateChanged),
    entry::Flag("FlightDirectorActive0", &state::FlightDirectorActive0),
    entry::Flag("FlightDirectorActive1", &state::FlightDirectorActive1),
    entry::Flag("FlightDirectorStateChanged", &state::FlightDirectorStateChanged),
    entry::Flag("AutoThrustStateChange", &state::AutoThrustStateChange),
    entry::Flag("FlightDirectorActive", &state::FlightDirectorActive),
    entry::Flag("FlightDirectorFailure", &state::FlightDirectorFailure),
    entry::Float("FlightDirectorBank", &state::FlightDirectorBank),
    entry::Float("FlightDirectorPitch", &state::FlightDirectorPitch),
    entry::Float("FlightDirectorYaw", &state::FlightDirectorYaw),
    entry::Flag("AutopilotApproach", &state::AutopilotApproach),
    entry::Flag("AutopilotLocalizer", &state::AutopilotLocalizer),
    entry::Float("SelectedVerticalSpeed", &state::SelectedVerticalSpeed),
    entry::Float("SelectedFlightPathAngle", &state::SelectedFlightPathAngle),
    entry::Flag("SelectedVerticalSpeedExcessive", &state::SelectedVerticalSpeedExcessive),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Flag("SelectedHeadingActive", &state::SelectedHeadingActive),
    entry::Float("SelectedAltitude", &state::SelectedAltitude),
    entry::Float("SelectedAltitudeConstrained", &state::SelectedAltitudeConstrained),
    entry::Flag("SelectedAltitudeRedFlag", &state::SelectedAltitudeRedFlag),
    entry::Float("RouteTargetAltitude", &state::RouteTargetAltitude),
    entry::Flag("RouteHasVerticalProfile", &state::RouteHasVerticalProfile),
    entry::Float("RouteNearestFieldElevation", &state::RouteNearestFieldElevation),
    entry::Text("RouteApproachType", &state::RouteApproachType),
    entry::Flag("MoreDragMessage", &state::MoreDragMessage),
    entry::Flag("RouteTopOfDescentWarning", &state::RouteTopOfDescentWarning),
    entry::Flag("UseManPitchTrimRedFlag", &state::UseManPitchTrimRedFlag),
    entry::Flag("UseManPitchTrimAmberFlag", &state::UseManPitchTrimAmberFlag),
    entry::Float("DecisionHeight", &state::DecisionHeight),
    entry::Flag("DecisionHeightEntered", &state::DecisionHeightEntered),
    entry::Flag("DecisionHeightAmberFlag", &state::DecisionHeightAmberFlag),
    EdgeFlag("DecisionHeightAmberFlagFlashing", &state::DecisionHeightAmberFlagFlashing),
    entry::Float("MinimumDescentAltitude", &state::MinimumDescentAltitude),
    entry::Flag("MinimumDescentAltitudeEntered", &state::MinimumDescentAltitudeEntered),
    // thrust
    entry::IntClamped("ActiveEngineDerate", &state::ActiveEngineDerate, 0, 4),
    entry::Float("EngineDerate", &state::EngineDerate),
    entry::Float("LeftEngineN1Lever", &state::LeftEngineN1Lever),
    entry::Float("RightEngineN1Lever", &state::RightEngineN1Lever),
    entry::Float("FlexibleTakeoffTemperature", &state::FlexibleTakeoffTemperature),
    ClearingEdgeInt("LeverWarning", &state::LeverWarning),
    EdgeFlag("ThrustLockedWarning", &state::ThrustLockedWarning),
    // landing system, both receivers
    entry::Flag("LSSwitch", &state::LSSwitch),
    entry::Text("ILS1Identifier", &state::ILS1Identifier),
    entry::Text("ILS2Identifier", &state::ILS2Identifier),
    entry::Flag("ILS1Tuned", &state::ILS1Tuned),
    entry::Flag("ILS2Tuned", &state::ILS2Tuned),
    entry::Flag("ILS1CourseSet", &state::ILS1CourseSet),
    entry::Flag("ILS2CourseSet", &state::ILS2CourseSet),
    entry::Float("ILS1Course", &state::ILS1Course),
    entry::Float("ILS2Course", &state::ILS2Course),
    entry::Float("ILS1Frequency", &state::ILS1Frequency),
    entry::Float("ILS2Frequency", &state::ILS2Frequency),
    entry::Float("ILS1LocalizerSignalStrength", &state::ILS1LocalizerSignalStrength),
    entry::Float("ILS2LocalizerSignalStrength", &state::ILS2LocalizerSignalStrength),
    entry::Float("ILS1GlideSlopeSignalStrength", &state::ILS1GlideSlopeSignalStrength),
    entry::Float("ILS2GlideSlopeSignalStrength", &state::ILS2GlideSlopeSignalStrength),
    entry::Float("ILS1LocalizerDeviation", &state::ILS1LocalizerDeviation),
    entry::Float("ILS2LocalizerDeviation", &state::ILS2LocalizerDeviation),
    entry::Float("ILS1GlideSlopeDeviation", &state::ILS1GlideSlopeDeviation),
    entry::Float("ILS2GlideSlopeDeviation", &state::ILS2GlideSlopeDeviation),
    entry::Float("ILS1DMESignalStrength", &state::ILS1DMESignalStrength),
    entry::Float("ILS2DMESignalStrength", &state::ILS2DMESignalStrength),
    entry::Float("ILS1DMEDistance", &state::ILS1DMEDistance),
    entry::Float("ILS2DMEDistance", &state::ILS2DMEDistance),
    EdgeInt("ApproachMarker", &state::ApproachMarker),
};
}  // namespace

// Exposes the same array the reader is built from, sized by std::span's array constructor, so a
// list taken from here always matches what ReadPFDInputs reads.
std::span<const display_a320_state::entry> display_a320::PFDInputs() { return kPFDInputs; }

// RenderPFD calls this first, before BeginScreen and every drawer, so all drawers in one frame see
// one consistent set of values. This includes Flasher and the edge inputs that depend on it.
void display_a320::ReadPFDInputs()
{
    // Built on first use; the Flasher member is the latch the edge inputs wait on.
    static const display_frame::input_reader<display_a320_state> reader(kPFDInputs, &display_a320_state::Flasher);
    // Fills this display's state from its own Inputs. Everything specific to the instance comes in
    // through these two arguments, and the static reader is built only from the table and the
    // Flasher member pointer, so one reader serves every display_a320. C++ initialises the static
    // once, even if several threads reach it together.
    reader.Read(Inputs, state);
}
