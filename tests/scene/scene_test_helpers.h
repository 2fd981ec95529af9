#pragma once
// Small helpers several scene suites share: bounds and point checks, and the frame the display
// suites render.
#include "foundation/zvmath_types.h"
#include "foundation/zvtypes.h"
#include "scene_data/zvxglpatch.h"

#include <gtest/gtest.h>

namespace scene_test
{
// The display suites' square frame: its side in pixels and the scene flags of a plain draw.
inline constexpr uint32 kSide = 64;
inline constexpr uint64 kFlags = 0x20 | 0x400 | 0x100000;  // list 6, opaque, sky dome
// The scene flag that draws the global environment sphere.
inline constexpr uint64 kGlobalSphere = 1ull << 28;

inline zvxglsphere Sphere(const zvvector3d& centre, float64 radius)
{
    zvxglsphere sphere;
    sphere.center = centre;
    sphere.radius = radius;
    return sphere;
}

inline void ExpectPoint(const zvvector3d& actual, const zvvector3d& expected, float64 tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace scene_test
