// The radio tuning screen's reader table: its 18 input names.
#include "displays/learjet45/display_learjet45.h"

namespace
{
using state = display_learjet45_state;
using entry = state::entry;

// Each entry binds one input name to a state member and its kind. Int, Float and Flag entries fill
// int32, float32 and bool members.
constexpr entry kRadioInputs[] = {
    // A page without a value or beyond the int32 range names no side: the first side shows.
    entry::Int("Page", &state::Page).Missing(0),
    entry::Int("Cursor", &state::Cursor),
    entry::Float("DisplayBrightness", &state::DisplayBrightness),
    entry::Float("COM1Frequency", &state::COM1Frequency),
    entry::Float("COM1StandbyFrequency", &state::COM1StandbyFrequency),
    entry::Float("COM2Frequency", &state::COM2Frequency),
    entry::Float("COM2StandbyFrequency", &state::COM2StandbyFrequency),
    entry::Float("NAV1Frequency", &state::NAV1Frequency),
    entry::Float("NAV1StandbyFrequency", &state::NAV1StandbyFrequency),
    entry::Float("NAV2Frequency", &state::NAV2Frequency),
    entry::Float("NAV2StandbyFrequency", &state::NAV2StandbyFrequency),
    entry::Float("ADF1Frequency", &state::ADF1Frequency),
    entry::Float("ADF2Frequency", &state::ADF2Frequency),
    entry::Float("TransponderCode", &state::TransponderCode),
    entry::Int("TCASMode", &state::TCASMode),
    entry::Float("TCASAltitudeBand", &state::TCASAltitudeBand),
    entry::Float("TCASRange", &state::TCASRange),
    entry::Flag("TCASVisible", &state::TCASVisible),
};
}  // namespace

// Exposes the same table the reader below is built from, so callers can list the radio screen's
// inputs without reading them.
std::span<const display_learjet45_state::entry> display_learjet45::RadioInputs() { return kRadioInputs; }

void display_learjet45::ReadRadioInputs()
{
    // A function-local static, so the reader is built from the table once, on the first call, and
    // every later frame reuses it.
    static const display_frame::input_reader<display_learjet45_state> reader(kRadioInputs);
    // Fills the state members named in kRadioInputs with this frame's input values through the
    // shared reader.
    ReadInputs(reader);
}
