#pragma once
// What the system elements share: the flag word of a running value, and booleans kept in states.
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
}  // namespace zvsystem_element
