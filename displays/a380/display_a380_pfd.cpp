// The primary flight display's reader table: every input of the screen with its conversion.
#include "displays/a380/display_a380.h"

namespace
{
using state = display_a380_state;
using entry = state::entry;

// (int)(value - 0.5) toward zero, then held to 0..2 (2 TOGA, 1 MCT, 0 any other lever position).
constexpr entry ThrustLever(zvstring_literal name, int32 state::*member)
{
    // Per the rule above, a lever at 2.6 becomes 2.1 and then 2 (TOGA), and one at 1.3 becomes 0.8
    // and then 0; setting low and high after the entry is built gives this one entry its 0..2
    // range.
    entry e = entry::IntShifted(name, member, -0.5f, 0);
    e.low = 0;
    e.high = 2;
    return e;
}

// One table serves both PFDInputs and ReadPFDInputs, so what is listed and what is read cannot
// drift apart. A new input needs a member in display_a380_state and an entry here. Its conversion
// is picked by the factory: Float, Flag, Int, Text or a helper such as ThrustLever. The comment
// lines only group the entries; the drawers take values from the state members, not from their
// place in this table.
constexpr entry kPFDInputs[] = {
    // attitude, air data and configuration
    entry::Float("PitchAngle", &state::PitchAngle),
    entry::Float("BankAngle", &state::BankAngle),
    entry::Float("Balance", &state::Balance),
    entry::Float("MaxPitch", &state::MaxPitch),
    entry::Float("MinPitch", &state::MinPitch),
    entry::Float("StickPosX", &state::StickPosX),
    entry::Float("StickPosY", &state::StickPosY),
    entry::Float("RadarAltitude", &state::RadarAltitude),
    entry::Float("DecisionHeight", &state::DecisionHeight),
    entry::Flag("DecisionHeightEntered", &state::DecisionHeightEntered),
    entry::Float("VerticalSpeed", &state::VerticalSpeed),
    entry::Float("Altitude", &state::Altitude),
    entry::Float("PressureSetting", &state::PressureSetting),
    entry::Flag("PressureSettingUnit", &state::PressureSettingUnit),
    entry::Flag("StandardPressureSelected", &state::StandardPressureSelected),
    entry::Flag("MetricSwitch", &state::MetricSwitch),
    entry::Float("Heading", &state::Heading),
    entry::Float("Track", &state::Track),
    entry::Float("SlatPosition", &state::SlatPosition),
    entry::Float("FlapPosition", &state::FlapPosition),
    entry::Int("FlapLeverPosition", &state::FlapLeverPosition).Missing(),
    entry::Flag("FlapPositionOne", &state::FlapPositionOne),
    entry::Float("SpeedBrakePosition", &state::SpeedBrakePosition),
    // speeds
    entry::Float("IndicatedAirSpeed", &state::IndicatedAirSpeed),
    entry::Float("MachNumber", &state::MachNumber),
    entry::Float("Vtrend", &state::Vtrend),
    entry::Float("Vmax", &state::Vmax),
    entry::Float("Vosp", &state::Vosp),
    entry::Float("Vminsel", &state::Vminsel),
    entry::Float("Vap", &state::Vap),
    entry::Float("Vam", &state::Vam),
    entry::Float("Vgd", &state::Vgd),
    entry::Float("Vflap", &state::Vflap),
    entry::Float("Vslat", &state::Vslat),
    entry::Float("Vnfm", &state::Vnfm),
    entry::Float("V1", &state::V1),
    entry::Float("VR", &state::VR),
    entry::Flag("AutopilotSpeedManaged", &state::AutopilotSpeedManaged),
    entry::Float("ManagedAirspeed", &state::ManagedAirspeed),
    entry::Float("SelectedAirspeed", &state::SelectedAirspeed),
    // targets, flight director, autopilot and landing system
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Float("SelectedAltitude", &state::SelectedAltitude),
    entry::Float("SelectedVerticalSpeed", &state::SelectedVerticalSpeed),
    entry::Float("SelectedFlightPathAngle", &state::SelectedFlightPathAngle),
    entry::Flag("FlightDirectorActive", &state::FlightDirectorActive),
    entry::Float("FlightDirectorPitch", &state::FlightDirectorPitch),
    entry::Float("FlightDirectorBank", &state::FlightDirectorBank),
    entry::Float("FlightDirectorYaw", &state::FlightDirectorYaw),
    entry::Flag("FlightDirectorActive0", &state::FlightDirectorActive0),
    entry::Flag("FlightDirectorActive1", &state::FlightDirectorActive1),
    entry::Flag("FlightDirectorStateChanged", &state::FlightDirectorStateChanged),
    entry::Flag("AutopilotActive", &state::AutopilotActive),
    entry::Flag("AutopilotActive0", &state::AutopilotActive0),
    entry::Flag("AutopilotActive1", &state::AutopilotActive1),
    entry::Flag("AutopilotStateChanged", &state::AutopilotStateChanged),
    entry::Flag("AutoThrustStateChange", &state::AutoThrustStateChange),
    entry::Text("AutopilotActiveAutoThrustMode", &state::AutopilotActiveAutoThrustMode),
    entry::Text("AutopilotActiveVerticalMode", &state::AutopilotActiveVerticalMode),
    entry::Text("AutopilotActiveLateralMode", &state::AutopilotActiveLateralMode),
    entry::Text("AutopilotArmedVerticalMode", &state::AutopilotArmedVerticalMode),
    entry::Text("AutopilotArmedApproachMode", &state::AutopilotArmedApproachMode),
    entry::Text("AutopilotArmedLateralMode", &state::AutopilotArmedLateralMode),
    entry::Flag("AutopilotModeChangeSpeed", &state::AutopilotModeChangeSpeed),
    entry::Flag("AutopilotModeChangeVertical", &state::AutopilotModeChangeVertical),
    entry::Flag("AutopilotModeChangeLateral", &state::AutopilotModeChangeLateral),
    entry::Flag("AutopilotModeReversionVertical", &state::AutopilotModeReversionVertical),
    entry::Flag("AutopilotModeReversionLateral", &state::AutopilotModeReversionLateral),
    entry::Int("AutopilotApproachCapability", &state::AutopilotApproachCapability).Missing(),
    entry::Flag("AutopilotApproachCapabilityChanged", &state::AutopilotApproachCapabilityChanged),
    ThrustLever("ThrustLeverPosition", &state::ThrustLeverPosition),
    entry::Flag("LeverClimbWarning", &state::LeverClimbWarning),
    entry::Flag("Flasher", &state::Flasher),
    entry::Flag("MoreDragMessage", &state::MoreDragMessage),
    entry::Flag("RouteTopOfDescentWarning", &state::RouteTopOfDescentWarning),
    entry::Flag("LSSwitch", &state::LSSwitch),
    entry::Float("ILS1Course", &state::ILS1Course),
    entry::Float("ILS1Frequency", &state::ILS1Frequency),
    entry::Text("ILS1Identifier", &state::ILS1Identifier),
    entry::Float("ILS1Distance", &state::ILS1Distance),
    entry::Float("ILS1LocalizerDeviation", &state::ILS1LocalizerDeviation),
    entry::Float("ILS1GlideSlopeDeviation", &state::ILS1GlideSlopeDeviation),
    entry::Float("ILS1GlideSlopeSignalStrength", &state::ILS1GlideSlopeSignalStrength),
};
}  // namespace

// The span points into a constexpr array with static storage, so it stays valid for the whole
// program and never needs copying.
std::span<const display_a380_state::entry> display_a380::PFDInputs() { return kPFDInputs; }

void display_a380::ReadPFDInputs()
{
    // A function-local static is built once, on the first call, from the same table; later frames
    // reuse it. RenderPFD calls this before BeginScreen and before any drawer, so every drawer
    // sees the state this frame filled.
    static const display_frame::input_reader<display_a380_state> reader(kPFDInputs);
    reader.Read(Inputs, state);
}

const zvstring& a380_pfd::LadderLabel(int32 degrees)
{
    // The nine labels are built once and returned by reference, so each ladder bar on every frame
    // reuses the same strings instead of making new ones.
    static const zvstring labels[] = {zvstring("10"), zvstring("20"), zvstring("30"),
                                      zvstring("40"), zvstring("50"), zvstring("60"),
                                      zvstring("70"), zvstring("80"), zvstring("90")};
    // The empty string returned for any value outside the nine labels. DrawPFDPitchLadder asks
    // only for nonzero multiples of 10 from -90 to 90, so there it always gets one of the nine.
    static const zvstring none;
    // Takes the magnitude so that pitch below the horizon gets the same label as above. For
    // example, -30 gives 30 / 10 - 1 = 2, which is "30". Both 95 and 90 give 8, which is "90",
    // because integer division drops the units. Values 0 to 9 give -1 and 100 gives 9; both fall
    // outside the array.
    const int32 index = (degrees < 0 ? -degrees : degrees) / 10 - 1;
    // Only indices 0 to 8 reach the array; any other index returns the shared empty string, so the
    // caller gets a valid reference and draws no digits.
    return index >= 0 && index < 9 ? labels[index] : none;
}
