#pragma once
// Checks of where a world transform puts points, for the tests of placed part graphics.
#include "paint/zvgraphics_pose.h"

#include <gtest/gtest.h>

inline void ExpectMoved(const zvmatrix4d& m, const zvvector3d& point, const zvvector3d& want, const char* what = "")
{
    const zvvector3d got = zvpose_transform_point(m, point);
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

inline void ExpectMatrixNear(const zvmatrix4d& got, const zvmatrix4d& want, const char* what = "")
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], 1e-9) << what << " element " << i;
}
