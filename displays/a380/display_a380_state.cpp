/*
 * Builds the table of every display-state member from the input list, with each member's own name
 * as its input name. One extra entry makes the name BalanceIndicator fill Balance as well. Find
 * looks names up by hash through an index built once from the same table.
 */
#include "displays/a380/display_a380_state.h"

namespace
{
using entry = display_a380_state::entry;

#define ZV_A380_NUMBER(name) entry::Float(#name, &display_a380_state::name),
#define ZV_A380_FLAG(name) entry::Flag(#name, &display_a380_state::name),
#define ZV_A380_INTEGER(name) entry::Int(#name, &display_a380_state::name),
#define ZV_A380_TEXT(name) entry::Text(#name, &display_a380_state::name),
constexpr entry kMembers[] = {
    ZV_DISPLAY_A380_INPUTS(ZV_A380_NUMBER, ZV_A380_FLAG, ZV_A380_INTEGER, ZV_A380_TEXT)
    // The standby instrument's sideslip input fills the primary flight display's index.
    entry::Float("BalanceIndicator", &display_a380_state::Balance),
};
#undef ZV_A380_NUMBER
#undef ZV_A380_FLAG
#undef ZV_A380_INTEGER
#undef ZV_A380_TEXT
}  // namespace

std::span<const display_a380_state::entry> display_a380_state::Members() { return kMembers; }

const display_a380_state::entry* display_a380_state::Find(uint64 name_hash)
{
    // Built on the first lookup and reused afterwards; Find returns its result directly.
    static const display_frame::input_reader<display_a380_state> index(kMembers);
    return index.Find(name_hash);
}
