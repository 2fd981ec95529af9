/*
 * Holds the A380 screens' named colours as constant RGBA arrays of four floats from 0 to 1, which
 * draw calls take by pointer.
 */
#pragma once
// The colours of every A380 screen (RGBA, 0..1), named after the words the screens' descriptions
// use for them.
#include "foundation/zvtypes.h"

using a380_colour = float32[4];

// Black is slightly tinted rather than all zero, which sets it apart from `a380_near_black`.
inline constexpr a380_colour a380_black = {0.02f, 0.03f, 0.05f, 1};
inline constexpr a380_colour a380_near_black = {0.05f, 0.05f, 0.05f, 1};
inline constexpr a380_colour a380_white = {1, 1, 1, 1};
// The two translucent colours are the only entries with an alpha below 1, at 0.7.
inline constexpr a380_colour a380_translucent_white = {1, 1, 1, 0.7f};
inline constexpr a380_colour a380_translucent_grey = {0.5f, 0.5f, 0.5f, 0.7f};
inline constexpr a380_colour a380_bright_yellow = {1, 1, 0, 1};
inline constexpr a380_colour a380_yellow = {0.8f, 0.8f, 0, 1};
inline constexpr a380_colour a380_cyan = {0, 1, 1, 1};
inline constexpr a380_colour a380_grey = {0.23f, 0.24f, 0.27f, 1};
inline constexpr a380_colour a380_ground_brown = {0.35f, 0.15f, 0.03f, 1};
inline constexpr a380_colour a380_sky_blue = {0.11f, 0.39f, 0.78f, 1};
inline constexpr a380_colour a380_red = {1, 0.25f, 0, 1};
inline constexpr a380_colour a380_deep_red = {0.9f, 0.1f, 0, 1};
inline constexpr a380_colour a380_orange = {1, 0.4f, 0, 1};
inline constexpr a380_colour a380_amber = {0.8f, 0.5f, 0, 1};
inline constexpr a380_colour a380_red_orange = {0.8f, 0.2f, 0, 1};
inline constexpr a380_colour a380_green = {0.2f, 0.8f, 0, 1};
inline constexpr a380_colour a380_bright_green = {0, 1, 0, 1};
inline constexpr a380_colour a380_magenta = {1, 0.2f, 0.9f, 1};
inline constexpr a380_colour a380_dark_grey = {0.1f, 0.1f, 0.1f, 1};
inline constexpr a380_colour a380_light_grey = {0.7812f, 0.7812f, 0.7812f, 1};
