// The reader of the doors page (screen 10): a door is open when its flag is set.
#include "displays/b747/display_b747.h"

namespace
{
using state = display_b747_state;
using entry = state::entry;

// The macro turns the member name into a string, so each input's name matches the field it sets.
// The #undef keeps the macro out of other files.
#define ZV_FLAG(name) entry::Flag(#name, &state::name)
constexpr entry kDoorsPageInputs[] = {
    ZV_FLAG(Entry1LeftOpen),       ZV_FLAG(Entry2LeftOpen),         ZV_FLAG(Entry3LeftOpen),
    ZV_FLAG(Entry4LeftOpen),       ZV_FLAG(Entry5LeftOpen),         ZV_FLAG(Entry1RightOpen),
    ZV_FLAG(Entry2RightOpen),      ZV_FLAG(Entry3RightOpen),        ZV_FLAG(Entry4RightOpen),
    ZV_FLAG(Entry5RightOpen),      ZV_FLAG(EntryUpperLeftOpen),     ZV_FLAG(EntryUpperRightOpen),
    ZV_FLAG(ForwardCargoDoorOpen), ZV_FLAG(AftCargoDoorOpen),       ZV_FLAG(MainElectricDoorOpen),
    ZV_FLAG(CenterElectricDoorOpen),
};
#undef ZV_FLAG
}  // namespace

// The span views the namespace-scope table, so it stays valid for the whole run.
std::span<const display_b747_state::entry> display_b747::DoorsPageInputs() { return kDoorsPageInputs; }

void display_b747::ReadDoorsPageInputs()
{
    // As a function-local static, the reader is built from the table on the first call only and
    // reused every frame after.
    static const display_frame::input_reader<display_b747_state> reader(kDoorsPageInputs);
    reader.Read(Inputs, state);
}
