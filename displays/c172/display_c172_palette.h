#pragma once
// The map's colour until a Color* property gives another (RGBA, 0..1): every layer white.
#include "foundation/zvmath_types.h"

inline constexpr zvvector4f c172_default_colour = {1, 1, 1, 1};
