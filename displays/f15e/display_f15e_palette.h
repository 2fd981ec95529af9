/*
 * Defines the F-15E display palette as constexpr RGBA arrays of four floats in 0..1, each one
 * fully opaque.
 */
#pragma once
// The F-15E multipurpose display's colours (RGBA, 0..1).
#include "foundation/zvtypes.h"

using f15e_colour = float32[4];

inline constexpr f15e_colour f15e_dark = {0.02f, 0.03f, 0.05f, 1};
inline constexpr f15e_colour f15e_ground = {0, 0.5f, 0.1f, 1};
inline constexpr f15e_colour f15e_green = {0.2f, 0.8f, 0, 1};
inline constexpr f15e_colour f15e_white = {1, 1, 1, 1};
inline constexpr f15e_colour f15e_stop_green = {0, 1, 0, 1};
