#pragma once
// The Concorde dial's colours (RGBA, 0..1); the two bands are half transparent.
#include "foundation/zvtypes.h"

using concorde_colour = float32[4];

inline constexpr concorde_colour concorde_background = {0.02f, 0.03f, 0.05f, 1};
inline constexpr concorde_colour concorde_white = {1, 1, 1, 1};
inline constexpr concorde_colour concorde_green_band = {0, 1, 0, 0.5f};
inline constexpr concorde_colour concorde_red_band = {1, 0, 0, 0.5f};
