#pragma once
// Checks and small helpers that several model-manager test files share.
#include "simulation/modelmanager/zvuniverse.h"

#include <gtest/gtest.h>

#include <vector>

namespace mmtest
{
// Componentwise comparison, loose enough for integrated and iterated results.
inline void ExpectVector(const zvvector3d& v, float64 x, float64 y, float64 z, float64 tolerance = 1e-9)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Componentwise comparison for closed-form results, exact but for rounding.
inline void ExpectVectorTight(const zvvector3d& v, float64 x, float64 y, float64 z, float64 tolerance = 1e-12)
{
    ExpectVector(v, x, y, z, tolerance);
}

inline void ExpectVectorTight(const zvvector3d& actual, const zvvector3d& expected, float64 tolerance = 1e-12)
{
    ExpectVector(actual, expected.x, expected.y, expected.z, tolerance);
}

// The list's elements in order.
inline std::vector<zvuniverse*> Elements(const zvslist<zvuniverse*>& list) { return {list.begin(), list.end()}; }

// Registration of a test type without properties of its own.
inline void RegisterNothing(zvtypeinfo&) {}
}  // namespace mmtest
