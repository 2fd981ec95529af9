#pragma once
// The colours of every Q400 screen (RGBA, 0..1), all compile-time constants so that no screen
// depends on the order of static initialisation. The lettered names are the screens' own copies
// of a base colour, kept apart because each screen names its own; they hold the base's value.
#include "foundation/zvtypes.h"

using q400_colour = float32[4];

inline constexpr q400_colour q400_background = {0.01f, 0.01f, 0.015f, 1};
inline constexpr q400_colour q400_cyan = {0.1f, 0.8f, 1, 1};
inline constexpr q400_colour q400_blue = {0.05f, 0.4f, 1, 1};
inline constexpr q400_colour q400_yellow = {1, 1, 0, 1};
inline constexpr q400_colour q400_green = {0.2f, 0.8f, 0, 1};
inline constexpr q400_colour q400_red = {1, 0.1f, 0, 1};
inline constexpr q400_colour q400_magenta = {1, 0.2f, 0.9f, 1};
inline constexpr q400_colour q400_pink = {1, 0.5f, 1, 1};
inline constexpr q400_colour q400_white = {1, 1, 1, 1};
inline constexpr q400_colour q400_teal = {0.07f, 0.56f, 0.7f, 1};
inline constexpr q400_colour q400_grey = {0.15f, 0.15f, 0.15f, 1};
inline constexpr q400_colour q400_brown = {0.5f, 0.3f, 0, 1};
inline constexpr q400_colour q400_sky_blue = {0, 0.3f, 0.7f, 1};
inline constexpr q400_colour q400_bright_green = {0, 1, 0, 1};
inline constexpr q400_colour q400_black = {0, 0, 0, 1};

// The copies; q400_pink_b is copied from q400_pink_a.
#define ZV_Q400_COPY(from) {from[0], from[1], from[2], from[3]}
inline constexpr q400_colour q400_green_a = ZV_Q400_COPY(q400_green);
inline constexpr q400_colour q400_white_a = ZV_Q400_COPY(q400_white);
inline constexpr q400_colour q400_white_b = ZV_Q400_COPY(q400_white);
inline constexpr q400_colour q400_pink_a = ZV_Q400_COPY(q400_pink);
inline constexpr q400_colour q400_white_c = ZV_Q400_COPY(q400_white);
inline constexpr q400_colour q400_pink_b = ZV_Q400_COPY(q400_pink_a);
inline constexpr q400_colour q400_magenta_a = ZV_Q400_COPY(q400_magenta);
inline constexpr q400_colour q400_cyan_a = ZV_Q400_COPY(q400_cyan);
inline constexpr q400_colour q400_cyan_b = ZV_Q400_COPY(q400_cyan);
inline constexpr q400_colour q400_cyan_c = ZV_Q400_COPY(q400_cyan);
inline constexpr q400_colour q400_cyan_d = ZV_Q400_COPY(q400_cyan);
inline constexpr q400_colour q400_white_d = ZV_Q400_COPY(q400_white);
inline constexpr q400_colour q400_white_e = ZV_Q400_COPY(q400_white);
#undef ZV_Q400_COPY
