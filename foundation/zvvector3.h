#pragma once
// Arithmetic on 3-vectors of doubles, for code that works in vectors rather than matrices.
#include "foundation/zvmath_types.h"

#include <cmath>

struct zvvec3
{
    static constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static constexpr zvvector3d Scale(const zvvector3d& a, float64 f) { return {a.x * f, a.y * f, a.z * f}; }
    static constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float64 Length(const zvvector3d& a) { return std::sqrt(Dot(a, a)); }
    // v / |v|; false, v unchanged, when the length is zero or not finite.
    static bool NormalizeIfLong(zvvector3d& v)
    {
        const float64 length = Length(v);
        if (!(length > 0) || !std::isfinite(length))
            return false;
        v = Scale(v, 1 / length);
        return true;
    }
};
