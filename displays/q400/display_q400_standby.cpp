// The standby instrument's walk: its six inputs, all as values.
#include "displays/q400/display_q400.h"

namespace
{
using state = display_q400_state;
using entry = state::entry;

// Each entry ties an input name to the float member of display_q400_state that the walk fills; the
// six names match the members that the standby drawers read.
constexpr entry kStandbyInputs[] = {
    entry::Float("PressureSetting", &state::PressureSetting),
    entry::Float("PitchAngle", &state::PitchAngle),
    entry::Float("AccelerationY", &state::AccelerationY),
    entry::Float("BankAngle", &state::BankAngle),
    entry::Float("IndicatedAirspeed", &state::IndicatedAirspeed),
    entry::Float("Altitude", &state::Altitude),
};
}  // namespace

const display_q400::reader& display_q400::StandbyReader()
{
    // Built from the table on the first call only; every later call returns this same object.
    static const reader walk(kStandbyInputs);
    return walk;
}
