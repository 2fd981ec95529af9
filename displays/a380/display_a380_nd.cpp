// The navigation display's reader table and its range labels.
#include "displays/a380/display_a380.h"

namespace
{
using state = display_a380_state;
using entry = state::entry;

// Mixes integer, flag, float and text readers. Mode and Zoom use entry::Int rather than
// IntClamped, so RangeLabel clamps the zoom itself. The VORD, NDB, ARPT and WPT switches are
// flags, while the identifiers and the lateral mode are text. Heading, SelectedHeading,
// GroundSpeed and several NAV1, DME1 and ADF1 names also appear in the standby navigation table,
// so those inputs feed two screens.
constexpr entry kNDInputs[] = {
    entry::Int("Mode", &state::Mode),
    entry::Int("Zoom", &state::Zoom),
    entry::Float("ADFVOR1Switch", &state::ADFVOR1Switch),
    entry::Float("ADFVOR2Switch", &state::ADFVOR2Switch),
    entry::Flag("VORDSwitch", &state::VORDSwitch),
    entry::Flag("NDBSwitch", &state::NDBSwitch),
    entry::Flag("ARPTSwitch", &state::ARPTSwitch),
    entry::Flag("WPTSwitch", &state::WPTSwitch),
    entry::Float("StopwatchTime", &state::StopwatchTime),
    entry::Float("Heading", &state::Heading),
    entry::Float("Track", &state::Track),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Float("Declination", &state::Declination),
    entry::Float("GroundSpeed", &state::GroundSpeed),
    entry::Float("TrueAirSpeed", &state::TrueAirSpeed),
    entry::Float("WindSpeed", &state::WindSpeed),
    entry::Float("WindHeading", &state::WindHeading),
    entry::Text("AutopilotActiveLateralMode", &state::AutopilotActiveLateralMode),
    entry::Text("NAV1Identifier", &state::NAV1Identifier),
    entry::Text("NAV2Identifier", &state::NAV2Identifier),
    entry::Text("ADF1Identifier", &state::ADF1Identifier),
    entry::Text("ADF2Identifier", &state::ADF2Identifier),
    entry::Float("NAV1Frequency", &state::NAV1Frequency),
    entry::Float("NAV2Frequency", &state::NAV2Frequency),
    entry::Float("ADF1Frequency", &state::ADF1Frequency),
    entry::Float("ADF2Frequency", &state::ADF2Frequency),
    entry::Float("DME1Distance", &state::DME1Distance),
    entry::Float("DME2Distance", &state::DME2Distance),
    entry::Float("NAV1SelectedCourse", &state::NAV1SelectedCourse),
    entry::Float("NAV1ToFrom", &state::NAV1ToFrom),
    entry::Float("NAV1Deviation", &state::NAV1Deviation),
    entry::Float("NAV1SignalStrength", &state::NAV1SignalStrength),
    entry::Float("NAV1Radial", &state::NAV1Radial),
    entry::Float("NAV2SignalStrength", &state::NAV2SignalStrength),
    entry::Float("NAV2Radial", &state::NAV2Radial),
    entry::Float("ADF1Bearing", &state::ADF1Bearing),
    entry::Float("ADF2Bearing", &state::ADF2Bearing),
    entry::Float("ILS1Course", &state::ILS1Course),
    entry::Float("ILS1Frequency", &state::ILS1Frequency),
    entry::Float("ILS1LocalizerDeviation", &state::ILS1LocalizerDeviation),
    entry::Float("ILS1GlideSlopeDeviation", &state::ILS1GlideSlopeDeviation),
    entry::Float("ILS1GlideSlopeSignalStrength", &state::ILS1GlideSlopeSignalStrength),
    entry::Text("NextWaypointIdentifier", &state::NextWaypointIdentifier),
    entry::Float("NextWaypointTrack", &state::NextWaypointTrack),
    entry::Float("NextWaypointDistance", &state::NextWaypointDistance),
    entry::Float("NextWaypointETAHours", &state::NextWaypointETAHours),
    entry::Float("NextWaypointETAMinutes", &state::NextWaypointETAMinutes),
};
}  // namespace

// Handed to InputNames with the other screens' tables.
std::span<const display_a380_state::entry> display_a380::NDInputs() { return kNDInputs; }

void display_a380::ReadNDInputs()
{
    // A function-local static built from kNDInputs on the first call and shared by every display.
    // Each call copies the current Inputs into this object's state.
    static const display_frame::input_reader<display_a380_state> reader(kNDInputs);
    reader.Read(Inputs, state);
}

// Returns a reference into a static table, so the label outlives the call and is built only once.
// In each row the rose and plan outer label is twice the inner one. The arc inner label equals the
// rose outer label, and the arc outer label is 1.5 times it; at zoom 2 these are 10, 20, 20 and
// 30.
const zvstring& a380_nd::RangeLabel(bool arc, int32 zoom, int32 outer)
{
    // Rows for zoom 0 to 6: rose and plan inner, outer; arc inner, outer.
    static const zvstring labels[7][4] = {
        {zvstring("2.5"), zvstring("5.0"), zvstring("5"), zvstring("7.5")},
        {zvstring("5"), zvstring("10"), zvstring("10"), zvstring("15")},
        {zvstring("10"), zvstring("20"), zvstring("20"), zvstring("30")},
        {zvstring("20"), zvstring("40"), zvstring("40"), zvstring("60")},
        {zvstring("40"), zvstring("80"), zvstring("80"), zvstring("120")},
        {zvstring("80"), zvstring("160"), zvstring("160"), zvstring("240")},
        {zvstring("160"), zvstring("320"), zvstring("320"), zvstring("480")},
    };
    // A zoom past the table reads its nearest row.
    const int32 row = zoom < 0 ? 0 : (zoom > 6 ? 6 : zoom);
    // The column is 0 or 1 for rose and plan, or 2 or 3 for arc, and any nonzero outer adds one.
    // For example, zoom 9 with arc and outer clamps to row 6, column 3, giving "480". Zoom -2 for
    // the inner rose label reads row 0, column 0, giving "2.5".
    return labels[row][(arc ? 2 : 0) + (outer ? 1 : 0)];
}
