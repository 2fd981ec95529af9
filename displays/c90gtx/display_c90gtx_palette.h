#pragma once
// The colours of every C90GTx screen (RGBA, 0..1), named by the words the screens use.
#include "foundation/zvtypes.h"

using c90gtx_colour = float32[4];

// Screen background, readout boxes and masks.
inline constexpr c90gtx_colour c90gtx_background = {0.02f, 0.03f, 0.05f, 1};
inline constexpr c90gtx_colour c90gtx_white = {1, 1, 1, 1};
// Tape and strip backgrounds.
inline constexpr c90gtx_colour c90gtx_dark_blue = {0.05f, 0.1f, 0.3f, 1};
// Sky and ground of the standby attitude indicator.
inline constexpr c90gtx_colour c90gtx_blue = {0, 0.3f, 0.7f, 1};
inline constexpr c90gtx_colour c90gtx_brown = {0.5f, 0.3f, 0, 1};
inline constexpr c90gtx_colour c90gtx_grey = {0.5f, 0.5f, 0.5f, 1};
inline constexpr c90gtx_colour c90gtx_green = {0.2f, 0.8f, 0, 1};
// Active frequencies of the radio page.
inline constexpr c90gtx_colour c90gtx_bright_green = {0, 1, 0, 1};
inline constexpr c90gtx_colour c90gtx_cyan = {0, 1, 1, 1};
inline constexpr c90gtx_colour c90gtx_magenta = {1, 0.2f, 0.9f, 1};
// Fill of the flight director's command bars.
inline constexpr c90gtx_colour c90gtx_light_magenta = {1, 0.5f, 1, 1};
inline constexpr c90gtx_colour c90gtx_yellow = {1, 1, 0, 1};
inline constexpr c90gtx_colour c90gtx_red = {1, 0.25f, 0, 1};
