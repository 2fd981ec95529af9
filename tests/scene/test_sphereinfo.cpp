/*
 * Exercises zvsphereinfo's builders and its upload. BuildDome fills a position-only grid of rows
 * over columns. BuildPatchSphere fills textured patches that put u and v ahead of the position.
 * Both produce triangle-strip indices whose strips are joined either by a restart index or by
 * repeated indices. The tests read positions back through ElevationDegrees, count indices per
 * strip and joint, and check that Upload passes the built vectors to a recording renderer in one
 * CreateVertexBuffer call, and that it fails before anything is built.
 */
#include "scene/zvsphereinfo.h"

#include "foundation/zvmath.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Takes the position as the last three floats of the vertex record, so it serves both the
// three-float dome layout and the five-float patch layout, and returns asin(z / r) in degrees: 90
// is straight up and negative values lie below the horizon.
float64 ElevationDegrees(const zvsphereinfo& sphere, size_t vertex)
{
    const float32* v = &sphere.vertices[vertex * sphere.floats_per_vertex + sphere.floats_per_vertex - 3];
    const float64 r = std::sqrt(float64(v[0]) * v[0] + float64(v[1]) * v[1] + float64(v[2]) * v[2]);
    return std::asin(v[2] / r) * 180.0 / zvmath::kPi;
}
} // namespace

TEST(SphereInfo, SkyDomeRowsFromZenithToBelowTheHorizon)
{
    zvsphereinfo dome("zvscene::zvsphereinfo(skydome)");
    ASSERT_TRUE(zvsphereinfo::BuildDome(dome, 90000.0, 0.0, 180.0, 5.0, true));
    ASSERT_EQ(dome.floats_per_vertex, 3);
    // 73 columns (azimuth 0 to 360 in 5-degree steps, both ends kept) times 37 rows (polar 0 to
    // 180) give 2701 vertices. Each column stores its 37 rows in turn, so column 1 starts at
    // vertex 37.
    ASSERT_EQ(dome.vertices.size(), 2701u * 3);
    EXPECT_NEAR(ElevationDegrees(dome, 0), 90.0, 1e-3);
    EXPECT_NEAR(ElevationDegrees(dome, 18), 0.0, 1e-3);   // C = 90
    EXPECT_NEAR(ElevationDegrees(dome, 36), -9.0, 1e-3);  // C = 180
    // Rows crowd towards the horizon: the step above it is smaller than the one at the top.
    EXPECT_LT(ElevationDegrees(dome, 17) - ElevationDegrees(dome, 18), ElevationDegrees(dome, 0) - ElevationDegrees(dome, 1));
    // Column 1 lies 5 degrees of azimuth on: (R sin P cos(5 - 90), R sin P sin(5 - 90)).
    const float32* c1 = &dome.vertices[37 * 3 + 18 * 3];
    // Vertex 37 + 18 = 55 is row 18 of column 1, the horizon row, so its distance from the z axis
    // equals the full radius.
    EXPECT_NEAR(std::atan2(c1[1], c1[0]) * 180.0 / zvmath::kPi, -85.0, 1e-3);
    EXPECT_NEAR(std::sqrt(float64(c1[0]) * c1[0] + float64(c1[1]) * c1[1]), 90000.0, 0.05);
}

TEST(SphereInfo, ColumnJointsWithAndWithoutRestart)
{
    struct row { bool restart; size_t joint_size; };
    for (const row r : {row{true, 1}, row{false, 2}})
    {
        zvsphereinfo dome("dome");
        ASSERT_TRUE(zvsphereinfo::BuildDome(dome, 90000.0, 0.0, 180.0, 5.0, r.restart));
        // 72 strips of 37 pairs and 71 joints.
        ASSERT_EQ(dome.indices.size(), 72u * 74 + 71u * r.joint_size);
        // Each strip pairs row r of one column with row r of the next: 0, 37, 1, 38 … 36, 73 fills
        // positions 0 to 73, and the joint begins at 74.
        EXPECT_EQ(dome.indices[0], 0u);
        EXPECT_EQ(dome.indices[1], 37u);
        EXPECT_EQ(dome.indices[73], 73u);
        if (r.restart)
            EXPECT_EQ(dome.indices[74], 0xffffffffu);
        else
        {
            // Without restart the joint is two indices, both repeating 73, the strip's last index;
            // the next strip then opens at 37.
            EXPECT_EQ(dome.indices[74], 73u);
            EXPECT_EQ(dome.indices[75], 73u);
        }
        EXPECT_EQ(dome.indices[74 + r.joint_size], 37u);
        // 2700 is the last row of column 72, the final vertex.
        EXPECT_EQ(dome.indices.back(), 72u * 37 + 36);
    }
}

TEST(SphereInfo, DomeRejectsBadSteps)
{
    zvsphereinfo dome("dome");
    EXPECT_FALSE(zvsphereinfo::BuildDome(dome, 1.0, 0.0, 180.0, 0.0, true));
    EXPECT_FALSE(zvsphereinfo::BuildDome(dome, 1.0, 90.0, 90.0, 5.0, true));
    // A step far larger than the span is still accepted and keeps both ends in each direction: 2 ×
    // 2 = 4 vertices.
    EXPECT_TRUE(zvsphereinfo::BuildDome(dome, 1.0, 0.0, 1.0, 500.0, true));  // one column, one row
    EXPECT_EQ(dome.vertices.size(), 4u * 3);
}

TEST(SphereInfo, PatchSegmentCounts)
{
    // PatchSegments + 1 gives the vertex count along a side: 240 columns and 120 rows for the
    // global sphere below.
    EXPECT_EQ(zvsphereinfo::PatchSegments(360.0, 10.0), 239);
    EXPECT_EQ(zvsphereinfo::PatchSegments(180.0, 10.0), 119);
    EXPECT_EQ(zvsphereinfo::PatchSegments(90.0, 45.0), 16);  // 4 x 4, spans of 5.6 degrees
}

TEST(SphereInfo, GlobalPatchSphere)
{
    zvsphereinfo sphere("zvscene::globalcmsphere");
    zvmatrix4d shift = zvmatrix4d::Identity();
    // Element 14 moves every point 10 along z, as the centre check shows.
    shift.m[14] = 10.0;
    ASSERT_TRUE(zvsphereinfo::BuildPatchSphere(sphere, 90000.0, 0.0, 180.0, 10.0, 1, 1, shift, {zvtexture()}, false));
    ASSERT_EQ(sphere.floats_per_vertex, 5);
    ASSERT_EQ(sphere.vertices.size(), 240u * 120 * 5);
    ASSERT_EQ(sphere.patches.size(), 1u);
    // Centre at polar 90, azimuth 360 - 360 - 90 + 180 = 90 degrees, moved by the matrix.
    EXPECT_NEAR(sphere.patches[0].centre.y, 90000.0, 1e-3);
    EXPECT_NEAR(sphere.patches[0].centre.z, 10.0, 1e-3);
    // First vertex: u = 1, v = 0 at the pole.
    EXPECT_FLOAT_EQ(sphere.vertices[0], 1.0f);
    EXPECT_FLOAT_EQ(sphere.vertices[1], 0.0f);
    EXPECT_NEAR(sphere.vertices[4], 90000.0, 1e-2);
    // Last vertex: u = 0, v = 1 at the other pole.
    EXPECT_FLOAT_EQ(sphere.vertices[sphere.vertices.size() - 5], 0.0f);
    EXPECT_FLOAT_EQ(sphere.vertices[sphere.vertices.size() - 4], 1.0f);
    EXPECT_NEAR(sphere.vertices.back(), -90000.0, 1e-2);
    // 239 strips of 120 rows × 2 = 240 indices each, plus 238 joints of two repeated indices
    // because restart is false.
    EXPECT_EQ(sphere.indices.size(), 239u * 240 + 238u * 2);
}

TEST(SphereInfo, PatchesJoinedAndTextured)
{
    zvsphereinfo sphere("patches");
    ASSERT_TRUE(zvsphereinfo::BuildPatchSphere(sphere, 1.0, 0.0, 180.0, 45.0, 2, 2, zvmatrix4d::Identity(), {}, true));
    ASSERT_EQ(sphere.patches.size(), 4u);
    const size_t per_patch = size_t(zvsphereinfo::PatchSegments(180.0, 45.0) + 1) * size_t(zvsphereinfo::PatchSegments(90.0, 45.0) + 1);
    EXPECT_EQ(sphere.vertices.size(), 4 * per_patch * 5);
    size_t restarts = 0;
    uint32 highest = 0;
    for (uint32 index : sphere.indices)
    {
        if (index == 0xffffffffu)
            ++restarts;
        else
            highest = std::max(highest, index);
    }
    // The highest index reaches the fourth patch's last vertex, so each patch's indices are offset
    // by the vertices of the patches before it.
    EXPECT_EQ(highest, 4 * per_patch - 1);
    // Inside each patch between its 32 columns, and between the four patches.
    EXPECT_EQ(restarts, 4u * 31 + 3);
    EXPECT_FALSE(zvsphereinfo::BuildPatchSphere(sphere, 1.0, 0.0, 180.0, 45.0, 0, 2, zvmatrix4d::Identity(), {}, true));
}

TEST(SphereInfo, UploadsOneStaticStripMesh)
{
    recording_renderer renderer;
    zvsphereinfo dome("dome");
    EXPECT_FALSE(dome.Upload(renderer));  // nothing built yet
    ASSERT_TRUE(zvsphereinfo::BuildDome(dome, 90000.0, 0.0, 180.0, 5.0, true));
    ASSERT_TRUE(dome.Upload(renderer));
    const std::vector<zvtest_renderer_call> calls = renderer.Recorded("CreateVertexBuffer");
    ASSERT_EQ(calls.size(), 1u);
    const zvtest_renderer_call& call = calls[0];
    EXPECT_EQ(call.name, "CreateVertexBuffer");
    EXPECT_EQ(call.ints[0], zvrenderer::kTriangleStrip);
    EXPECT_EQ(call.ints[1], 0);  // static vertices
    // 12 bytes per vertex: three float32 positions. The patch sphere below uses 20, five floats
    // with u and v.
    EXPECT_EQ(call.bytes.size(), 2701u * 12);
    EXPECT_EQ(call.indices, dome.indices);
    EXPECT_EQ(dome.buffer.vertex_count, 2701u);
    EXPECT_EQ(dome.buffer.layout.total_size, 12u);

    zvsphereinfo sphere("sphere");
    ASSERT_TRUE(zvsphereinfo::BuildPatchSphere(sphere, 1.0, 0.0, 180.0, 45.0, 1, 1, zvmatrix4d::Identity(), {}, true));
    ASSERT_TRUE(sphere.Upload(renderer));
    EXPECT_EQ(sphere.buffer.layout.total_size, 20u);
    EXPECT_EQ(sphere.buffer.vertex_count, sphere.vertices.size() / 5);
}
