/*
 * Each colour is a constant array of four floats that the screens' drawers hand to
 * display_draw::SetColour and similar calls. The alpha channel is 1 for all but the dim white and
 * dim grey, which let what was painted before them show through.
 */
#pragma once
// The colours of every B747 screen (RGBA, 0..1), named by the words the screens' descriptions use.
#include "foundation/zvtypes.h"

using b747_colour = float32[4];

// Also used to paint over drawn parts, as the navigation display's upper corners and the primary
// flight display's window corners and aircraft symbol do, so those areas match the screen's
// cleared colour.
inline constexpr b747_colour b747_background = {0.02f, 0.03f, 0.05f, 1};
inline constexpr b747_colour b747_white = {1, 1, 1, 1};
inline constexpr b747_colour b747_dim_white = {1, 1, 1, 0.7f};
// Alpha 0.7: blended with what lies beneath.
inline constexpr b747_colour b747_dim_grey = {0.5f, 0.5f, 0.5f, 0.7f};
inline constexpr b747_colour b747_dark_grey = {0.16f, 0.17f, 0.2f, 1};
inline constexpr b747_colour b747_sky_blue = {0.11f, 0.39f, 0.78f, 1};
inline constexpr b747_colour b747_brown = {0.35f, 0.15f, 0.03f, 1};
inline constexpr b747_colour b747_cyan = {0, 1, 1, 1};
inline constexpr b747_colour b747_green = {0.2f, 0.8f, 0, 1};
inline constexpr b747_colour b747_bright_green = {0, 1, 0, 1};
inline constexpr b747_colour b747_magenta = {1, 0.2f, 0.9f, 1};
inline constexpr b747_colour b747_blue = {0, 0.5f, 1, 1};
inline constexpr b747_colour b747_yellow = {0.8f, 0.8f, 0, 1};
inline constexpr b747_colour b747_orange = {1, 0.25f, 0, 1};
inline constexpr b747_colour b747_light_orange = {1, 0.4f, 0, 1};
inline constexpr b747_colour b747_amber = {0.8f, 0.5f, 0, 1};
inline constexpr b747_colour b747_red = {0.8f, 0.2f, 0, 1};
