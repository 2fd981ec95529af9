#pragma once
// Small helpers that several graphics tests share: constants, where a matrix puts a point, matrix
// checks, and a vector as the floats a shader reads.
#include "foundation/zvmath_types.h"
#include "foundation/zvmath.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace graphics_test
{
inline constexpr float64 kPi = zvmath::kPi;
inline constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// The point moved by the matrix (column vectors, translation in m[12..14]).
inline zvvector3d Apply(const zvmatrix4d& m, const zvvector3d& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

inline void ExpectMatrix(const zvmatrix4d& a, const zvmatrix4d& b, float64 tolerance = 1e-12)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

inline std::vector<float32> Floats(const zvvector4d& v)
{
    return {float32(v.x), float32(v.y), float32(v.z), float32(v.w)};
}
}  // namespace graphics_test
