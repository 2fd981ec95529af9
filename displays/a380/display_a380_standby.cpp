// The standby instrument's reader table.
#include "displays/a380/display_a380.h"

namespace
{
using state = display_a380_state;
using entry = state::entry;

// The landing-system frequency, distance, identifier and localizer strength are read but not
// shown here.
constexpr entry kStandbyInputs[] = {
    entry::Float("PitchAngle", &state::PitchAngle),
    entry::Float("BankAngle", &state::BankAngle),
    entry::Float("BalanceIndicator", &state::Balance),
    entry::Float("IndicatedAirSpeed", &state::IndicatedAirSpeed),
    entry::Float("MachNumber", &state::MachNumber),
    entry::Float("Altitude", &state::Altitude),
    entry::Float("PressureSetting", &state::PressureSetting),
    entry::Flag("StandardPressureSelected", &state::StandardPressureSelected),
    entry::Float("Heading", &state::Heading),
    entry::Float("Track", &state::Track),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Float("ILS1Course", &state::ILS1Course),
    entry::Flag("LSSwitch", &state::LSSwitch),
    entry::Float("ILS1GlideSlopeSignalStrength", &state::ILS1GlideSlopeSignalStrength),
    entry::Float("ILS1LocalizerDeviation", &state::ILS1LocalizerDeviation),
    entry::Float("ILS1GlideSlopeDeviation", &state::ILS1GlideSlopeDeviation),
    entry::Float("ILS1Frequency", &state::ILS1Frequency),
    entry::Float("ILS1Distance", &state::ILS1Distance),
    entry::Text("ILS1Identifier", &state::ILS1Identifier),
    entry::Float("ILS1LocalizerSignalStrength", &state::ILS1LocalizerSignalStrength),
};
}  // namespace

// Returns the same table the reader below indexes, so a caller can list the standby inputs without
// reading them.
std::span<const display_a380_state::entry> display_a380::StandbyInputs() { return kStandbyInputs; }

void display_a380::ReadStandbyInputs()
{
    // Built from the table on the first call and reused for every later frame.
    static const display_frame::input_reader<display_a380_state> reader(kStandbyInputs);
    // Fills the members named in the table from Inputs. The drawers read state only after this
    // call, so it must run before them in each frame.
    reader.Read(Inputs, state);
}
