/*
 * Builds one entry per input of ZV_DISPLAY_A320_INPUTS, named by its member, plus the APUBleed
 * alias; Members hands out that table and Find looks names up through an index built from it.
 */
#include "displays/a320/display_a320_state.h"

#include <vector>

namespace
{
using entry = display_a320_state::entry;

// Each macro turns a list item into an entry of its kind, named by the stringified member.
#define ZV_A320_NUMBER(name) entry::Float(#name, &display_a320_state::name),
#define ZV_A320_FLAG(name) entry::Flag(#name, &display_a320_state::name),
#define ZV_A320_INTEGER(name) entry::Int(#name, &display_a320_state::name),
#define ZV_A320_TEXT(name) entry::Text(#name, &display_a320_state::name),
constexpr entry kMembers[] = {
    ZV_DISPLAY_A320_INPUTS(ZV_A320_NUMBER, ZV_A320_FLAG, ZV_A320_INTEGER, ZV_A320_TEXT)
    // The engine display's APU bleed input fills the APU page's valve position.
    entry::Float("APUBleed", &display_a320_state::APUBleedValvePosition),
};
#undef ZV_A320_NUMBER
#undef ZV_A320_FLAG
#undef ZV_A320_INTEGER
#undef ZV_A320_TEXT
}  // namespace

std::span<const display_a320_state::entry> display_a320_state::Members() { return kMembers; }

const display_a320_state::entry* display_a320_state::Find(uint64 name_hash)
{
    // Built from kMembers once, on the first call.
    static const display_frame::input_reader<display_a320_state> index(kMembers);
    return index.Find(name_hash);
}
