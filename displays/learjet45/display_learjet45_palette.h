/*
 * Shared RGBA colour table for the screens, each entry four floats (red, green, blue, alpha) from
 * 0 to 1, with alpha 1 in every entry. Drawers pass these arrays by name to the painter's colour
 * setters, so changing one value recolours every element that names it.
 */
#pragma once
// The colours of every Learjet 45 screen (RGBA, 0..1), named by the words the screens'
// descriptions use.
#include "foundation/zvtypes.h"

using learjet45_colour = float32[4];

// The near-black fill each screen starts from. Overlays such as the radio's dim-display box also
// paint it to blank what lies beneath.
inline constexpr learjet45_colour learjet45_background = {0.02f, 0.03f, 0.05f, 1};
inline constexpr learjet45_colour learjet45_pink = {1, 0.5f, 1, 1};
inline constexpr learjet45_colour learjet45_white = {1, 1, 1, 1};
inline constexpr learjet45_colour learjet45_dark_grey = {0.15f, 0.15f, 0.15f, 1};
inline constexpr learjet45_colour learjet45_ground_brown = {0.35f, 0.3f, 0.175f, 1};
inline constexpr learjet45_colour learjet45_sky_blue = {0.1f, 0.42f, 0.7f, 1};
inline constexpr learjet45_colour learjet45_pale_yellow = {1, 1, 0.6f, 1};
inline constexpr learjet45_colour learjet45_red_orange = {1, 0.25f, 0, 1};
inline constexpr learjet45_colour learjet45_yellow = {1, 1, 0, 1};
inline constexpr learjet45_colour learjet45_amber = {1, 0.7f, 0, 1};
inline constexpr learjet45_colour learjet45_red = {0.933f, 0.267f, 0.212f, 1};
inline constexpr learjet45_colour learjet45_green = {0, 1, 0.3f, 1};
inline constexpr learjet45_colour learjet45_cyan = {0, 1, 1, 1};
inline constexpr learjet45_colour learjet45_magenta = {1, 0.2f, 0.8f, 1};
inline constexpr learjet45_colour learjet45_grey = {0.65f, 0.65f, 0.65f, 1};
// The dark fade style's colour (nothing draws with it).
inline constexpr learjet45_colour learjet45_fade_dark = {0.05f, 0.05f, 0.05f, 1};
