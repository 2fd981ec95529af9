#pragma once
// The flight computer's two colours (RGBA, 0..1): a grey-green liquid-crystal background and black ink.
#include "foundation/zvtypes.h"

using asg29_colour = float32[4];

inline constexpr asg29_colour asg29_background = {0.67f, 0.74f, 0.70f, 1};
inline constexpr asg29_colour asg29_black = {0, 0, 0, 1};
