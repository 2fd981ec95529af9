#pragma once
// Directions on the flat map plane that the route and the guidance share.
#include <cmath>

#include "foundation/zvmath.h"
#include "foundation/zvmath_types.h"

namespace map_direction
{
// Direction angle of a map vector, counter-clockwise from map east, in [0, 2 pi).
inline float64 DirectionAngle(const zvvector2d& v) { return zvmath::Atan2Positive(v.x, v.y); }

// The unit vector from a to b; zero when they coincide.
inline zvvector2d UnitFromTo(const zvvector2d& a, const zvvector2d& b)
{
    const zvvector2d d{b.x - a.x, b.y - a.y};
    const float64 length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0 ? zvvector2d{d.x / length, d.y / length} : zvvector2d{0, 0};
}
}  // namespace map_direction
