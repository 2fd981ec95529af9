// Collision meshes: convex hulls and their reduction by edge collapses.
#include "converter/convert_aircraft.h"
#include "scene_data/zvxglscene.h"
#include "tests/zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace
{
using point = std::tuple<float32, float32, float32>;
// A triangle as its three corners, rotated so that the smallest corner comes first (orientation kept).
using corner_triangle = std::array<point, 3>;

zvxglmesh MakeMesh(const std::vector<point>& points, const std::vector<uint32>& indices)
{
    zvxglmesh mesh;
    for (const point& p : points)
        mesh.point_list.Append({std::get<0>(p), std::get<1>(p), std::get<2>(p)});
    for (uint32 index : indices)
        mesh.face_index_list.Append(index);
    return mesh;
}

point PointOf(const zvxglmesh& mesh, int64 index)
{
    const zvvector3f& p = mesh.point_list[index];
    return {p.x, p.y, p.z};
}

std::set<point> Points(const zvxglmesh& mesh)
{
    std::set<point> out;
    for (int64 k = 0; k < mesh.point_list.count; ++k)
        out.insert(PointOf(mesh, k));
    return out;
}

std::set<corner_triangle> Triangles(const zvxglmesh& mesh)
{
    std::set<corner_triangle> out;
    for (int64 k = 0; k + 2 < mesh.face_index_list.count; k += 3)
    {
        corner_triangle t{PointOf(mesh, mesh.face_index_list[k]), PointOf(mesh, mesh.face_index_list[k + 1]),
                          PointOf(mesh, mesh.face_index_list[k + 2])};
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.insert(t);
    }
    return out;
}

std::vector<point> CubeCorners()
{
    std::vector<point> out;
    for (int k = 0; k < 8; ++k)
        out.push_back({float32(k & 1), float32((k >> 1) & 1), float32((k >> 2) & 1)});
    return out;
}

// Every index is in range, no triangle repeats a point, and every point is one of the source's.
void ExpectWellFormedSubset(const zvxglmesh& result, const std::set<point>& source)
{
    ASSERT_EQ(result.face_index_list.count % 3, 0);
    for (int64 k = 0; k < result.face_index_list.count; ++k)
        ASSERT_LT(result.face_index_list[k], uint64(result.point_list.count));
    for (int64 k = 0; k < result.face_index_list.count; k += 3)
    {
        EXPECT_NE(result.face_index_list[k], result.face_index_list[k + 1]);
        EXPECT_NE(result.face_index_list[k + 1], result.face_index_list[k + 2]);
        EXPECT_NE(result.face_index_list[k], result.face_index_list[k + 2]);
    }
    for (const point& p : Points(result))
        EXPECT_TRUE(source.count(p)) << std::get<0>(p) << " " << std::get<1>(p) << " " << std::get<2>(p);
}
}  // namespace

TEST(ConvertCollision, HullOfCubeAndOfTooFewPoints)
{
    std::vector<point> corners = CubeCorners();
    corners.push_back({0.5f, 0.5f, 0.5f});  // inside: not a hull vertex
    const auto hull = convert_aircraft::CreateCollisionMesh(MakeMesh(corners, {}));
    EXPECT_EQ(hull->point_list.count, 8);
    EXPECT_EQ(hull->face_index_list.count, 36);
    EXPECT_EQ(Points(*hull), Points(MakeMesh(CubeCorners(), {})));

    const auto flat = convert_aircraft::CreateCollisionMesh(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}));
    EXPECT_EQ(flat->point_list.count, 0);
    EXPECT_EQ(flat->face_index_list.count, 0);
    const auto reduced = convert_aircraft::ReduceMesh(*flat, 80);
    EXPECT_EQ(reduced->point_list.count, 0);
}

TEST(ConvertCollision, FlatSquareLosesItsFirstVertex)
{
    // A, B, C, D: every collapse costs the same, so A goes onto its first neighbour B.
    const zvxglmesh square = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    const auto reduced = convert_aircraft::ReduceMesh(square, 3);
    ASSERT_EQ(reduced->point_list.count, 3);
    ASSERT_EQ(reduced->face_index_list.count, 3);
    EXPECT_EQ(PointOf(*reduced, reduced->face_index_list[0]), point(1, 0, 0));
    EXPECT_EQ(PointOf(*reduced, reduced->face_index_list[1]), point(1, 1, 0));
    EXPECT_EQ(PointOf(*reduced, reduced->face_index_list[2]), point(0, 1, 0));
}

TEST(ConvertCollision, SmallHullAndIsolatedPoint)
{
    const auto hull = convert_aircraft::CreateCollisionMesh(MakeMesh(CubeCorners(), {}));
    const auto same = convert_aircraft::ReduceMesh(*hull, 80);
    EXPECT_EQ(Points(*same), Points(*hull));
    EXPECT_EQ(Triangles(*same), Triangles(*hull));
    EXPECT_EQ(same->face_index_list.count, hull->face_index_list.count);

    // The isolated point (index 1) goes before any collapse of the tetrahedron.
    const zvxglmesh tetrahedron =
        MakeMesh({{0, 0, 0}, {5, 5, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 3, 2, 0, 2, 4, 0, 4, 3, 2, 3, 4});
    const auto reduced = convert_aircraft::ReduceMesh(tetrahedron, 4);
    EXPECT_EQ(reduced->point_list.count, 4);
    EXPECT_EQ(Triangles(*reduced), Triangles(tetrahedron));
    EXPECT_FALSE(Points(*reduced).count({5, 5, 5}));
}

TEST(ConvertCollision, NoAllowedCollapseLogsWarning)
{
    // Sides of 1000 make every collapse cost 100000 or more, which is never picked; the mesh
    // comes back as it was, above the maximum.
    const zvxglmesh tetrahedron = MakeMesh({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}},
                                           {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
    zvtest::log_capture capture("collision_warning");
    const auto reduced = convert_aircraft::ReduceMesh(tetrahedron, 3);
    EXPECT_EQ(capture.Count("WARNING:  no collapse vertex found!  num_verts=4  max_verts=3\n"), 1) << capture.Text();
    EXPECT_EQ(reduced->point_list.count, 4);
    EXPECT_EQ(Triangles(*reduced), Triangles(tetrahedron));
}

TEST(ConvertCollision, OnlyTurnOverCollapsesLeftLogsWarning)
{
    // Every triangle over six points in general position: each collapse of a vertex onto a
    // neighbour turns at least one of its other triangles over, while the sides are small enough
    // that a collapse that turned nothing over would be cheap.
    const std::vector<point> corners{{-5, -1, 4}, {0, 2, -1}, {-5, 3, 2}, {5, 0, -1}, {-2, 0, 2}, {-2, -5, 1}};
    std::vector<uint32> indices;
    for (uint32 a = 0; a < 6; ++a)
        for (uint32 b = a + 1; b < 6; ++b)
            for (uint32 c = b + 1; c < 6; ++c)
                indices.insert(indices.end(), {a, b, c});
    const zvxglmesh mesh = MakeMesh(corners, indices);
    zvtest::log_capture capture("collision_turn_over");
    const auto reduced = convert_aircraft::ReduceMesh(mesh, 5);
    EXPECT_EQ(capture.Count("WARNING:  no collapse vertex found!  num_verts=6  max_verts=5\n"), 1) << capture.Text();
    EXPECT_EQ(Points(*reduced), Points(mesh));
    EXPECT_EQ(Triangles(*reduced), Triangles(mesh));

    // Without the last point, the same kind of mesh reduces: the block comes from the positions.
    const std::vector<point> five(corners.begin(), corners.end() - 1);
    std::vector<uint32> five_indices;
    for (uint32 a = 0; a < 5; ++a)
        for (uint32 b = a + 1; b < 5; ++b)
            for (uint32 c = b + 1; c < 5; ++c)
                five_indices.insert(five_indices.end(), {a, b, c});
    zvtest::log_capture five_capture("collision_turn_over_five");
    const auto five_reduced = convert_aircraft::ReduceMesh(MakeMesh(five, five_indices), 4);
    EXPECT_EQ(five_capture.Count("no collapse vertex found"), 0);
    EXPECT_LE(five_reduced->point_list.count, 4);
}

TEST(ConvertCollision, SphereHullReducesToInputPoints)
{
    // 2562 points spread evenly over the unit sphere.
    std::vector<point> points;
    const int count = 2562;
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int k = 0; k < count; ++k)
    {
        const double y = 1.0 - 2.0 * (k + 0.5) / count;
        const double r = std::sqrt(1.0 - y * y);
        points.push_back({float32(r * std::cos(golden * k)), float32(y), float32(r * std::sin(golden * k))});
    }
    const zvxglmesh cloud = MakeMesh(points, {});
    const auto hull = convert_aircraft::CreateCollisionMesh(cloud);
    ASSERT_GT(hull->point_list.count, 2000);
    zvtest::log_capture capture("collision_sphere");
    const auto reduced = convert_aircraft::ReduceMesh(*hull, 80);
    EXPECT_LE(reduced->point_list.count, 80);
    EXPECT_GE(reduced->point_list.count, 40);
    EXPECT_EQ(capture.Count("no collapse vertex found"), 0);
    ExpectWellFormedSubset(*reduced, Points(cloud));
    // A closed surface: every edge is used once in each direction.
    std::set<std::pair<uint32, uint32>> edges;
    for (int64 k = 0; k < reduced->face_index_list.count; k += 3)
        for (int e = 0; e < 3; ++e)
            EXPECT_TRUE(
                edges.insert({reduced->face_index_list[k + e], reduced->face_index_list[k + (e + 1) % 3]}).second);
    for (const auto& [a, b] : edges)
        EXPECT_TRUE(edges.count({b, a}));
}

TEST(ConvertCollision, RandomCloudsKeepTheirInvariants)
{
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    for (int round = 0; round < 25; ++round)
    {
        const int count = 4 + int(random() % 400);
        const uint32 maximum = 4 + uint32(random() % 80);
        std::vector<point> points;
        for (int k = 0; k < count; ++k)
            points.push_back({coordinate(random), coordinate(random), coordinate(random) * (round % 5 == 0 ? 0.01f : 1)});
        const zvxglmesh cloud = MakeMesh(points, {});
        const auto hull = convert_aircraft::CreateCollisionMesh(cloud);
        zvtest::log_capture capture("collision_random");
        const auto reduced = convert_aircraft::ReduceMesh(*hull, maximum);
        SCOPED_TRACE(round);
        ExpectWellFormedSubset(*reduced, Points(cloud));
        if (capture.Count("no collapse vertex found") == 0)
            EXPECT_LE(reduced->point_list.count, int64(maximum));
        else
            EXPECT_GT(reduced->point_list.count, int64(maximum));
        EXPECT_EQ(reduced->point_list.count > 0, hull->point_list.count > 0);
    }
}
