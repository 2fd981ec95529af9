// The walks of the flight displays: every input of screen 1 with its reading mode, and the
// head-up display's.
#include "displays/q400/display_q400.h"

#include <iterator>

namespace
{
using state = display_q400_state;
using entry = state::entry;

// Screen 1's walk table. Each entry ties an input name to a state member and to a reading mode:
// Float, Flag, Text, Int, IntNearest, or the walk's own Cursor. The head-up table below is derived
// from this one and keeps its order, so a change here reaches both screens. The four ADF names
// must keep exactly the spelling used in kADFInputs, because that list finds them by name hash
// alone.
constexpr entry kPrimaryFlightInputs[] = {
    // air data and attitude
    entry::Float("IndicatedAirspeed", &state::IndicatedAirspeed),
    entry::Float("PitchAngle", &state::PitchAngle),
    entry::Float("BankAngle", &state::BankAngle),
    entry::Float("AccelerationY", &state::AccelerationY),
    entry::Float("Altitude", &state::Altitude),
    entry::Float("PressureSetting", &state::PressureSetting),
    entry::Float("VerticalSpeed", &state::VerticalSpeed),
    entry::Float("RadarAltitude", &state::RadarAltitude),
    entry::Flag("OnGround", &state::OnGround),
    entry::Flag("Flasher", &state::Flasher),
    // speeds
    entry::Float("Vs", &state::Vs),
    entry::Float("V1", &state::V1),
    entry::Float("Vr", &state::Vr),
    entry::Float("V2", &state::V2),
    entry::Float("Vmo", &state::Vmo),
    entry::Float("VMarkerFilled", &state::VMarkerFilled),
    entry::Float("VMarkerOpen", &state::VMarkerOpen),
    q400_walk::Cursor("VSpeedCursor", &state::VSpeedCursor),
    entry::Float("Vtrend", &state::Vtrend),
    entry::Flag("V1Visible", &state::V1Visible),
    entry::Flag("VrVisible", &state::VrVisible),
    entry::Flag("V2Visible", &state::V2Visible),
    entry::Float("SelectedSpeed", &state::SelectedSpeed),
    // minimums
    entry::Float("DecisionHeight", &state::DecisionHeight),
    entry::Flag("DecisionHeightFlashing", &state::DecisionHeightFlashing),
    entry::Float("MinimumDescentAltitude", &state::MinimumDescentAltitude),
    entry::Flag("MinimumDescentAltitudeFlashing", &state::MinimumDescentAltitudeFlashing),
    // heading, altitude and vertical speed targets
    entry::Float("Heading", &state::Heading),
    entry::Float("MagneticTrack", &state::MagneticTrack),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Float("SelectedAltitude", &state::SelectedAltitude),
    entry::Flag("AltitudeAlert", &state::AltitudeAlert),
    entry::Float("SelectedVerticalSpeed", &state::SelectedVerticalSpeed),
    entry::Float("TargetVerticalSpeed", &state::TargetVerticalSpeed),
    // flight director and autopilot
    entry::Flag("FlightDirectorActive", &state::FlightDirectorActive),
    entry::Float("FlightDirectorPitch", &state::FlightDirectorPitch),
    entry::Float("FlightDirectorBank", &state::FlightDirectorBank),
    entry::Flag("AutopilotActive", &state::AutopilotActive),
    entry::Flag("AutopilotDisengaged", &state::AutopilotDisengaged),
    entry::Flag("YawDamperDisengaged", &state::YawDamperDisengaged),
    entry::Flag("AutopilotModeChangeLateral", &state::AutopilotModeChangeLateral),
    entry::Flag("AutopilotModeChangeVertical", &state::AutopilotModeChangeVertical),
    entry::Text("AutopilotActiveLateralMode", &state::AutopilotActiveLateralMode),
    entry::Text("AutopilotActiveVerticalMode", &state::AutopilotActiveVerticalMode),
    entry::Text("AutopilotArmedLateralMode", &state::AutopilotArmedLateralMode),
    entry::Text("AutopilotArmedVerticalMode", &state::AutopilotArmedVerticalMode),
    entry::Text("AutopilotArmedApproachMode", &state::AutopilotArmedApproachMode),
    entry::Flag("AutopilotCoupledLeft", &state::AutopilotCoupledLeft),
    entry::Flag("AutopilotCoupledRight", &state::AutopilotCoupledRight),
    entry::Flag("AutopilotCouplingCaution", &state::AutopilotCouplingCaution),
    entry::Flag("AutopilotCat2Fail", &state::AutopilotCat2Fail),
    entry::Flag("AutopilotDualOff", &state::AutopilotDualOff),
    // navigation sources
    entry::IntNearest("NavigationSource", &state::NavigationSource),
    entry::IntNearest("NavigationSourceOtherSide", &state::NavigationSourceOtherSide),
    entry::IntNearest("BearingSource1", &state::BearingSource1),
    entry::IntNearest("BearingSource2", &state::BearingSource2),
    // flight management systems
    entry::Text("FMS1OperatingMode", &state::FMS1OperatingMode),
    entry::Text("FMS1NextWaypointIdentifier", &state::FMS1NextWaypointIdentifier),
    entry::Float("FMS1NextWaypointBearing", &state::FMS1NextWaypointBearing),
    entry::Float("FMS1NextWaypointDistance", &state::FMS1NextWaypointDistance),
    entry::Float("FMS1GroundElevation", &state::FMS1GroundElevation),
    entry::Flag("FMS1VerticalDeviationValid", &state::FMS1VerticalDeviationValid),
    entry::Float("FMS1Track", &state::FMS1Track),
    entry::Float("FMS1LateralDeviation", &state::FMS1LateralDeviation),
    entry::Float("FMS1VerticalDeviation", &state::FMS1VerticalDeviation),
    entry::Text("FMS2OperatingMode", &state::FMS2OperatingMode),
    entry::Text("FMS2NextWaypointIdentifier", &state::FMS2NextWaypointIdentifier),
    entry::Float("FMS2NextWaypointBearing", &state::FMS2NextWaypointBearing),
    entry::Float("FMS2NextWaypointDistance", &state::FMS2NextWaypointDistance),
    entry::Float("FMS2GroundElevation", &state::FMS2GroundElevation),
    entry::Flag("FMS2VerticalDeviationValid", &state::FMS2VerticalDeviationValid),
    entry::Float("FMS2Track", &state::FMS2Track),
    entry::Float("FMS2LateralDeviation", &state::FMS2LateralDeviation),
    entry::Float("FMS2VerticalDeviation", &state::FMS2VerticalDeviation),
    // radio navigation receivers
    entry::Text("NAV1Identifier", &state::NAV1Identifier),
    entry::Float("NAV1Frequency", &state::NAV1Frequency),
    entry::Float("NAV1LocalizerSignalStrength", &state::NAV1LocalizerSignalStrength),
    entry::Float("NAV1GlideSlopeSignalStrength", &state::NAV1GlideSlopeSignalStrength),
    entry::Float("NAV1LocalizerDeviation", &state::NAV1LocalizerDeviation),
    entry::Float("NAV1GlideSlopeDeviation", &state::NAV1GlideSlopeDeviation),
    entry::Float("NAV1Radial", &state::NAV1Radial),
    entry::Float("NAV1ToFrom", &state::NAV1ToFrom),
    entry::Float("NAV1SelectedCourse", &state::NAV1SelectedCourse),
    entry::Float("DME1Strength", &state::DME1Strength),
    entry::Float("DME1Distance", &state::DME1Distance),
    entry::Text("NAV2Identifier", &state::NAV2Identifier),
    entry::Float("NAV2Frequency", &state::NAV2Frequency),
    entry::Float("NAV2LocalizerSignalStrength", &state::NAV2LocalizerSignalStrength),
    entry::Float("NAV2GlideSlopeSignalStrength", &state::NAV2GlideSlopeSignalStrength),
    entry::Float("NAV2LocalizerDeviation", &state::NAV2LocalizerDeviation),
    entry::Float("NAV2GlideSlopeDeviation", &state::NAV2GlideSlopeDeviation),
    entry::Float("NAV2Radial", &state::NAV2Radial),
    entry::Float("NAV2ToFrom", &state::NAV2ToFrom),
    entry::Float("NAV2SelectedCourse", &state::NAV2SelectedCourse),
    entry::Float("DME2Strength", &state::DME2Strength),
    entry::Float("DME2Distance", &state::DME2Distance),
    // ADF receivers
    entry::Float("ADF1SignalStrength", &state::ADF1SignalStrength),
    entry::Float("ADF1Bearing", &state::ADF1Bearing),
    entry::Float("ADF2SignalStrength", &state::ADF2SignalStrength),
    entry::Float("ADF2Bearing", &state::ADF2Bearing),
    // marker beacon
    entry::Int("MarkerBeacon", &state::MarkerBeacon),
};

// The head-up display walks screen 1's table without the ADF receivers, plus the flight path.
constexpr uint64 kADFInputs[] = {
    zvstring_literal("ADF1SignalStrength").hash,
    zvstring_literal("ADF1Bearing").hash,
    zvstring_literal("ADF2SignalStrength").hash,
    zvstring_literal("ADF2Bearing").hash,
};

// These five are appended after the filtered screen 1 entries, so they are the last inputs the
// head-up walk reads. Screen 1's own walk never reads them.
constexpr entry kFlightPathInputs[] = {
    entry::Float("GroundSpeed", &state::GroundSpeed),
    entry::Float("FlightPathAngle", &state::FlightPathAngle),
    entry::Float("FlightPathTrack", &state::FlightPathTrack),
    entry::Float("AccelerationXZ", &state::AccelerationXZ),
    entry::Float("FlightPathAngleReference", &state::FlightPathAngleReference),
};

// Matches on the name's hash only, not on the member pointer or the reading mode, so an ADF entry
// is recognised whatever mode it is read with. Building kHeadUpInputs calls this at compile time,
// once per screen 1 entry.
constexpr bool IsADFInput(const entry& e)
{
    // A linear scan over four hashes. The order of kADFInputs does not matter.
    for (uint64 hash : kADFInputs)
        if (e.hash == hash)
            return true;
    // Every other entry is kept, including MarkerBeacon, which follows the ADF block.
    return false;
}

// Wraps the array so that the lambda below can return it by value, since a bare array cannot be a
// return type. N comes from the arithmetic on the three table sizes.
template <uint64 N>
struct entry_table
{
    entry items[N];
};

// Built at compile time: a name missing from screen 1's table overruns the array and fails the
// build instead of leaving a gap.
constexpr auto kHeadUpInputs = [] {
    // The size is worked out from the tables: 101 screen 1 entries, minus 4 ADF, plus 5 flight
    // path, gives 102. The count assumes that each ADF name appears exactly once in screen 1's
    // table.
    entry_table<std::size(kPrimaryFlightInputs) - std::size(kADFInputs) + std::size(kFlightPathInputs)> table{};
    // Next free slot. After both loops it has counted every entry written, which equals the table
    // size when the assumption above holds.
    uint64 n = 0;
    // Screen 1's order is kept, so the head-up walk reads the shared inputs in the same sequence,
    // with MarkerBeacon now directly after DME2Distance.
    for (const entry& e : kPrimaryFlightInputs)
        if (!IsADFInput(e))
            table.items[n++] = e;
    // The flight path entries go last, in their own order.
    for (const entry& e : kFlightPathInputs)
        table.items[n++] = e;
    // Returned by value into kHeadUpInputs, a namespace-scope constexpr with static storage. Its
    // items therefore live as long as the reader built from them below.
    return table;
}();
}  // namespace

// A function-local static: the reader is built from the table on the first call, and C++ makes
// that initialisation thread-safe. Every later call returns the same object, which lasts for the
// rest of the program.
const display_q400::reader& display_q400::PrimaryFlightReader()
{
    static const reader walk(kPrimaryFlightInputs);
    return walk;
}

// The same pattern over the 102-entry derived table. Screen 1 and the head-up display share entry
// values but no reader object, so each is built on the first call of its own function.
const display_q400::reader& display_q400::HeadUpReader()
{
    static const reader walk(kHeadUpInputs.items);
    return walk;
}
