/*
 * Builds one constant table of the display state's inputs from the ZV_DISPLAY_B747_INPUTS list,
 * each entry pairing a member's name with its member pointer and kind, and serves it whole or
 * looked up by name hash.
 */
#include "displays/b747/display_b747_state.h"

namespace
{
using entry = display_b747_state::entry;

#define ZV_B747_NUMBER(name) entry::Float(#name, &display_b747_state::name),
#define ZV_B747_FLAG(name) entry::Flag(#name, &display_b747_state::name),
#define ZV_B747_INTEGER(name) entry::Int(#name, &display_b747_state::name),
#define ZV_B747_TEXT(name) entry::Text(#name, &display_b747_state::name),
constexpr entry kMembers[] = {ZV_DISPLAY_B747_INPUTS(ZV_B747_NUMBER, ZV_B747_FLAG, ZV_B747_INTEGER, ZV_B747_TEXT)};
#undef ZV_B747_NUMBER
#undef ZV_B747_FLAG
#undef ZV_B747_INTEGER
#undef ZV_B747_TEXT
}  // namespace

std::span<const display_b747_state::entry> display_b747_state::Members() { return kMembers; }

const display_b747_state::entry* display_b747_state::Find(uint64 name_hash)
{
    // The lookup index is built from the table on the first Find and shared by every later call.
    static const display_frame::input_reader<display_b747_state> index(kMembers);
    return index.Find(name_hash);
}
