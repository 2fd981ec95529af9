#pragma once
// The ASK 21 panel's colours (RGBA, 0..1).
#include "foundation/zvtypes.h"

using ask21_colour = float32[4];

inline constexpr ask21_colour ask21_grey = {0.405f, 0.41f, 0.40f, 1};
inline constexpr ask21_colour ask21_dark_grey = {0.15f, 0.15f, 0.15f, 1};
