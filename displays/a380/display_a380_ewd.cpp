// The engine and warning display's reader table.
#include "displays/a380/display_a380.h"

namespace
{
using state = display_a380_state;
using entry = state::entry;

// Each row binds an input name to a state field. ThrottleLeverPosition alone is read as an integer
// clamped to 0..3, the range the screen indexes its four detent labels with. Reversers are read
// only for the inner engines 2 and 3.
constexpr entry kEWDInputs[] = {
    entry::Float("Engine1Thrust", &state::Engine1Thrust),
    entry::Float("Engine2Thrust", &state::Engine2Thrust),
    entry::Float("Engine3Thrust", &state::Engine3Thrust),
    entry::Float("Engine4Thrust", &state::Engine4Thrust),
    entry::Float("Engine1N1", &state::Engine1N1),
    entry::Float("Engine2N1", &state::Engine2N1),
    entry::Float("Engine3N1", &state::Engine3N1),
    entry::Float("Engine4N1", &state::Engine4N1),
    entry::Float("Engine1N1Target", &state::Engine1N1Target),
    entry::Float("Engine2N1Target", &state::Engine2N1Target),
    entry::Float("Engine3N1Target", &state::Engine3N1Target),
    entry::Float("Engine4N1Target", &state::Engine4N1Target),
    entry::Float("Engine1EGT", &state::Engine1EGT),
    entry::Float("Engine2EGT", &state::Engine2EGT),
    entry::Float("Engine3EGT", &state::Engine3EGT),
    entry::Float("Engine4EGT", &state::Engine4EGT),
    entry::Float("ThrottleLever", &state::ThrottleLever),
    entry::IntClamped("ThrottleLeverPosition", &state::ThrottleLeverPosition, 0, 3),
    entry::Float("ReverserLeverPosition2", &state::ReverserLeverPosition2),
    entry::Float("ReverserLeverPosition3", &state::ReverserLeverPosition3),
};
}  // namespace

// Handed to InputNames with the other screens' tables.
std::span<const display_a380_state::entry> display_a380::EWDInputs() { return kEWDInputs; }

void display_a380::ReadEWDInputs()
{
    // Built once on the first call and shared by every display. Each call fills this object's
    // state from the current Inputs before RenderEWD draws.
    static const display_frame::input_reader<display_a380_state> reader(kEWDInputs);
    reader.Read(Inputs, state);
}
