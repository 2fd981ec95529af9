#pragma once
// What the system elements share: the flag word of a running value, booleans kept in states, and
// the limiting of a value to a range.
#include "foundation/zvmath_types.h"
#include "foundation/zvtypes.h"

namespace zvsystem_element
{
// Property flag of the settings that hold an element's running value; nothing reads it back.
constexpr uint32 kRunningValue = 0x200000;
// Descriptor word of a plain continuous state.
constexpr uint32 kPlainState = 0x20000;

// A boolean as a state value, and back: true above one half.
constexpr float64 FromBool(bool on) { return on ? 1.0 : 0.0; }
constexpr bool ToBool(float64 state) { return state > 0.5; }

// The range's first component below it (and for NaN), else at most the second; a reversed range
// is not put in order.
constexpr float64 Limited(float64 value, const zvvector2d& range)
{
    if (!(value >= range.x))
        return range.x;
    return value < range.y ? value : range.y;
}
}  // namespace zvsystem_element
