#pragma once
// Small vector helpers of the route geometry: map-plane vectors (x east, y north) and
// earth-centred 3-vectors. A zero vector stays zero when normalised, so degenerate geometry gives
// zeros instead of NaN.
#include "foundation/zvgeo.h"

#include <algorithm>
#include <cmath>

namespace zvnav_geometry
{
inline zvvector2d Add(const zvvector2d& a, const zvvector2d& b) { return {a.x + b.x, a.y + b.y}; }
inline zvvector2d Sub(const zvvector2d& a, const zvvector2d& b) { return {a.x - b.x, a.y - b.y}; }
inline zvvector2d Scale(const zvvector2d& a, float64 s) { return {a.x * s, a.y * s}; }
// p + d s
inline zvvector2d Along(const zvvector2d& p, const zvvector2d& d, float64 s) { return {p.x + d.x * s, p.y + d.y * s}; }
inline float64 Dot(const zvvector2d& a, const zvvector2d& b) { return a.x * b.x + a.y * b.y; }
// z of the cross product: positive when b lies counter-clockwise of a.
inline float64 Cross(const zvvector2d& a, const zvvector2d& b) { return a.x * b.y - a.y * b.x; }
inline float64 Length(const zvvector2d& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline float64 Distance(const zvvector2d& a, const zvvector2d& b) { return Length(Sub(a, b)); }
// Turned 90 degrees counter-clockwise and clockwise.
inline zvvector2d Left(const zvvector2d& d) { return {-d.y, d.x}; }
inline zvvector2d Right(const zvvector2d& d) { return {d.y, -d.x}; }
inline zvvector2d Unit(const zvvector2d& a)
{
    const float64 length = Length(a);
    return length > 0 ? zvvector2d{a.x / length, a.y / length} : zvvector2d{0, 0};
}

inline zvvector3d Sub(const zvvector3d& a, const zvvector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float64 Length(const zvvector3d& a) { return std::sqrt(Dot(a, a)); }
inline zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline zvvector3d Unit(const zvvector3d& a)
{
    const float64 length = Length(a);
    return length > 0 ? zvvector3d{a.x / length, a.y / length, a.z / length} : zvvector3d{0, 0, 0};
}

// Great-circle distance in metres between two map points, from the chord of their positions on
// the sphere.
inline float64 GreatCircleDistance(const zvvector2d& a, const zvvector2d& b)
{
    const float64 c = Length(Sub(zvgeo::MapToPosition(a, 0), zvgeo::MapToPosition(b, 0)));
    // Rounding can put the half chord a hair beyond the radius for antipodal points.
    return 12742010 * std::asin(std::min(c * 0.5 / 6371005, 1.0));
}
}  // namespace zvnav_geometry
