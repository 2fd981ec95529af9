/*
 * Builds the full input table by expanding the shared input list into one typed entry per member,
 * and answers name-hash lookups through a reader built on that table.
 */
#include "displays/learjet45/display_learjet45_state.h"

namespace
{
using entry = display_learjet45_state::entry;

// #name makes each input string the member's own name, so the input name and the member name
// always match.
#define ZV_LJ45_NUMBER(name) entry::Float(#name, &display_learjet45_state::name),
#define ZV_LJ45_FLAG(name) entry::Flag(#name, &display_learjet45_state::name),
#define ZV_LJ45_INTEGER(name) entry::Int(#name, &display_learjet45_state::name),
#define ZV_LJ45_TEXT(name) entry::Text(#name, &display_learjet45_state::name),
constexpr entry kMembers[] = {
    ZV_DISPLAY_LEARJET45_INPUTS(ZV_LJ45_NUMBER, ZV_LJ45_FLAG, ZV_LJ45_INTEGER, ZV_LJ45_TEXT)};
#undef ZV_LJ45_NUMBER
#undef ZV_LJ45_FLAG
#undef ZV_LJ45_INTEGER
#undef ZV_LJ45_TEXT
}  // namespace

std::span<const display_learjet45_state::entry> display_learjet45_state::Members() { return kMembers; }

const display_learjet45_state::entry* display_learjet45_state::Find(uint64 name_hash)
{
    // Built once, on the first lookup, and reused by every later call.
    static const display_frame::input_reader<display_learjet45_state> index(kMembers);
    return index.Find(name_hash);
}
