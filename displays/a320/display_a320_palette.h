#pragma once
// The colours of every A320 screen (RGBA, 0..1). The screens' descriptions name some of them by
// words: grey-blue is a320_box_grey, light blue a320_cyan, cyan a320_bright_cyan, yellow
// a320_yellow_2, pure yellow a320_yellow, red-orange a320_orange.
#include "foundation/zvtypes.h"

using a320_colour = float32[4];

inline constexpr a320_colour a320_background = {0.02f, 0.03f, 0.05f, 1};
inline constexpr a320_colour a320_dark_grey = {0.05f, 0.05f, 0.05f, 1};
inline constexpr a320_colour a320_white = {1, 1, 1, 1};
inline constexpr a320_colour a320_white_70 = {1, 1, 1, 0.7f};
inline constexpr a320_colour a320_white_2 = {1, 1, 1, 1};
inline constexpr a320_colour a320_frame_grey = {0.5f, 0.5f, 0.5f, 0.7f};
inline constexpr a320_colour a320_yellow = {1, 1, 0, 1};
inline constexpr a320_colour a320_yellow_70 = {0.8f, 0.8f, 0, 0.7f};
inline constexpr a320_colour a320_bright_cyan = {0, 1, 1, 1};
inline constexpr a320_colour a320_box_grey = {0.23f, 0.26f, 0.33f, 1};
inline constexpr a320_colour a320_brown = {0.33f, 0.15f, 0.02f, 1};
inline constexpr a320_colour a320_blue = {0.09f, 0.33f, 0.88f, 1};
inline constexpr a320_colour a320_orange = {1, 0.25f, 0, 1};
inline constexpr a320_colour a320_green = {0.2f, 0.8f, 0, 1};
inline constexpr a320_colour a320_magenta = {1, 0.5f, 0.81f, 1};
inline constexpr a320_colour a320_dark_green = {0, 0.5f, 0, 1};
inline constexpr a320_colour a320_cyan = {0.1f, 0.9f, 1, 1};
inline constexpr a320_colour a320_yellow_2 = {0.9f, 0.9f, 0, 1};
inline constexpr a320_colour a320_red = {0.9f, 0.1f, 0, 1};
inline constexpr a320_colour a320_amber = {0.85f, 0.55f, 0, 1};
inline constexpr a320_colour a320_dark_amber = {0.6f, 0.4f, 0, 1};
// The faint blue wash over every screen after it is painted.
inline constexpr a320_colour a320_veil = {0, 0, 1, 0.03f};
