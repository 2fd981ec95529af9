// Convex hulls through qhull: the compact vertex and face lists, qhull errors and their log lines.
// qhull's vertex order is not part of the contract, so vertices and faces are compared as sets.
#include "scene_data/zvqhull.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using point = std::array<float64, 3>;

// Lays the points out as x, y, z triples one after another, the layout ConvexHull reads as count
// times three values.
std::vector<float64> Flatten(const std::vector<point>& points)
{
    std::vector<float64> out;
    for (const point& p : points)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Bit 0 of i gives x, bit 1 gives y and bit 2 gives z. For example, i = 5 (binary 101) gives (1,
// 0, 1).
std::vector<point> CubeCorners()
{
    std::vector<point> c;
    for (int i = 0; i < 8; ++i)
        c.push_back({float64(i & 1), float64((i >> 1) & 1), float64((i >> 2) & 1)});
    return c;
}

// A decoded hull: vertex coordinates, and faces as index lists into vertices.
struct hull
{
    bool ok = false;
    std::vector<point> vertices;
    std::vector<std::vector<int32>> faces;
    int32 index_count = 0;
};

// The outputs are first set to -7 and null, so a failed call that writes any of them is detected.
// On success, the face buffer is read as a count k followed by k indices, repeated face_count
// times. For example, "3 0 1 2 3 0 2 3" is two triangles, with index_count 6, because the count
// prefixes are not included.
hull Compute(const std::vector<point>& points, bool joggle, bool report)
{
    const std::vector<float64> flat = Flatten(points);
    int32 vertex_count = -7, face_count = -7, index_count = -7;
    float64* vertices = nullptr;
    int32* faces = nullptr;
    hull h;
    h.ok = zvqhull::ConvexHull(int32(points.size()), flat.data(), vertex_count, vertices, face_count, index_count,
                               faces, joggle, report);
    if (!h.ok)
    {
        // Outputs untouched on failure.
        EXPECT_EQ(vertex_count, -7);
        EXPECT_EQ(face_count, -7);
        EXPECT_EQ(index_count, -7);
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(faces, nullptr);
        return h;
    }
    for (int32 i = 0; i < vertex_count; ++i)
        h.vertices.push_back({vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]});
    int64 at = 0;
    int32 indices = 0;
    for (int32 f = 0; f < face_count; ++f)
    {
        // The count prefix is consumed here; the indices that follow are copied, and at then jumps
        // past them.
        const int32 k = faces[at++];
        h.faces.emplace_back(faces + at, faces + at + k);
        at += k;
        indices += k;
    }
    EXPECT_EQ(indices, index_count);
    h.index_count = index_count;
    // Both buffers come from ConvexHull and are released here. The leak check in the concurrency
    // test depends on this.
    zvmemory::Free(vertices);
    zvmemory::Free(faces);
    return h;
}

// The signed volume of the tetrahedron (a, b, c, d): positive when d is behind the face a, b, c
// (counter-clockwise seen from outside).
float64 Orientation(const point& a, const point& b, const point& c, const point& d)
{
    const point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const point v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const point w{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return -(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]));
}

// Each coordinate is divided by the point count before it is added, so the sum is already the
// mean.
point Centroid(const std::vector<point>& points)
{
    point c{0, 0, 0};
    for (const point& p : points)
        for (int k = 0; k < 3; ++k)
            c[k] += p[k] / float64(points.size());
    return c;
}

// Every face index addresses the vertex array; every face is planar, outward wound and has no
// vertex of the hull in front of it.
void ExpectValidHull(const hull& h, size_t corners_per_face)
{
    const point centre = Centroid(h.vertices);
    std::set<int32> used;
    for (const std::vector<int32>& face : h.faces)
    {
        ASSERT_EQ(face.size(), corners_per_face);
        for (int32 i : face)
        {
            ASSERT_GE(i, 0);
            ASSERT_LT(i, int32(h.vertices.size()));
            used.insert(i);
        }
        const point& a = h.vertices[face[0]];
        const point& b = h.vertices[face[1]];
        const point& c = h.vertices[face[2]];
        EXPECT_GT(Orientation(a, b, c, centre), 0);
        for (const point& v : h.vertices)
            EXPECT_GT(Orientation(a, b, c, v), -1e-9);
    }
    EXPECT_EQ(used.size(), h.vertices.size());
}
}  // namespace

TEST(Qhull, CubeCornersWithJoggleGiveTwelveTriangles)
{
    zvtest::log_capture log("hull_1");
    // With joggle, qhull triangulates every face. Six sides of two triangles each give 12 faces
    // and 36 indices. Reporting is on, yet the log must stay empty.
    const hull h = Compute(CubeCorners(), true, true);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.vertices.size(), 8u);
    EXPECT_EQ(h.faces.size(), 12u);
    EXPECT_EQ(h.index_count, 36);
    const std::vector<point> corners = CubeCorners();
    EXPECT_EQ(std::set<point>(h.vertices.begin(), h.vertices.end()), std::set<point>(corners.begin(), corners.end()));
    ExpectValidHull(h, 3);
    // Two triangles on each side of the cube.
    std::multiset<std::pair<int, float64>> sides;
    // A triangle lies on a cube side when all three corners share one coordinate on an axis. Each
    // triangle lies on exactly one side, so the multiset must hold exactly 12 entries.
    for (const std::vector<int32>& face : h.faces)
        for (int axis = 0; axis < 3; ++axis)
        {
            const float64 x = h.vertices[face[0]][axis];
            if (h.vertices[face[1]][axis] == x && h.vertices[face[2]][axis] == x)
                sides.insert({axis, x});
        }
    EXPECT_EQ(sides.size(), 12u);
    for (int axis = 0; axis < 3; ++axis)
        for (float64 x : {0.0, 1.0})
            EXPECT_EQ(sides.count({axis, x}), 2u);
    EXPECT_EQ(log.Text(), "");
}

TEST(Qhull, WithoutJoggleCoplanarFacetsMergeIntoQuads)
{
    // Without joggle, each side's two triangles merge into one quad: 6 faces and 24 indices.
    const hull h = Compute(CubeCorners(), false, false);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.vertices.size(), 8u);
    EXPECT_EQ(h.faces.size(), 6u);
    EXPECT_EQ(h.index_count, 24);
    ExpectValidHull(h, 4);
}

TEST(Qhull, FacesIndexTheReturnedVerticesNotTheInput)
{
    // A tetrahedron made of input points 5, 9, 12 and 17; all other points lie inside it.
    std::mt19937 random(4);
    std::uniform_real_distribution<float64> unit(0.05, 0.2);
    std::vector<point> points;
    // Every coordinate lies in [0.05, 0.2], so x + y + z is at most 0.6, which is below 2. Every
    // random point is therefore inside the tetrahedron whose faces must index only the four
    // returned corners.
    for (int i = 0; i < 20; ++i)
        points.push_back({unit(random), unit(random), unit(random)});
    const point corners[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    points[5] = corners[0];
    points[9] = corners[1];
    points[12] = corners[2];
    points[17] = corners[3];
    const hull h = Compute(points, true, false);
    ASSERT_TRUE(h.ok);
    ASSERT_EQ(h.vertices.size(), 4u);
    EXPECT_EQ(std::set<point>(h.vertices.begin(), h.vertices.end()), std::set<point>(corners, corners + 4));
    EXPECT_EQ(h.faces.size(), 4u);
    ExpectValidHull(h, 3);
}

TEST(Qhull, FewerThanFourPointsFail)
{
    const std::vector<point> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    {
        // Two failing calls with reporting off each append the short text, which is why the
        // expected line holds it twice.
        zvtest::log_capture log("hull_2");
        EXPECT_FALSE(Compute(three, true, false).ok);
        // An empty input passes a count of zero.
        EXPECT_EQ(Compute({}, true, false).ok, false);
        const std::string text = log.Text();
        // The short text is an information line without its own line end.
        EXPECT_NE(text.find("zvqhull:           (input inconsistency) (input inconsistency) "), std::string::npos)
            << text;
        EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
        EXPECT_EQ(text.find("qhull input error"), std::string::npos) << text;
    }
    zvtest::log_capture log("hull_3");
    // With reporting on, qhull's own input-error line is logged instead of the short text, and
    // without its "[QH" code.
    EXPECT_FALSE(Compute(three, true, true).ok);
    const std::string text = log.Text();
    EXPECT_NE(text.find("zvqhull:           qhull input error: not enough points(3) to construct initial simplex (need 4)\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("(input inconsistency)"), std::string::npos) << text;
    EXPECT_EQ(text.find("[QH"), std::string::npos) << text;
}

TEST(Qhull, DegenerateInputDoesNotCrash)
{
    struct degenerate_case
    {
        const char* name;
        std::vector<point> points;
        bool joggle;
        bool ok;
        const char* log_text;  // expected in the log
    };
    std::vector<point> flat;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            flat.push_back({float64(i), float64(j), 0});
    std::vector<point> repeated;
    for (int r = 0; r < 3; ++r)
        for (const point& p : CubeCorners())
            repeated.push_back(p);
    const std::vector<point> same(6, point{1, 2, 3});
    // The 5 by 5 grid lies in the plane z = 0. Joggled, it succeeds with the narrow-hull warning;
    // unjoggled, it fails as singular. Because find of an empty string always matches, the last
    // two cases accept any log text.
    const degenerate_case cases[] = {
        {"coplanar, joggled", flat, true, true, "ERROR:  precision warning. narrow hull!\n"},
        {"coplanar", flat, false, false, "(singular input data) "},
        {"repeated corners, joggled", repeated, true, true, ""},
        {"one point six times, joggled", same, true, true, ""},
    };
    for (const degenerate_case& c : cases)
    {
        zvtest::log_capture log("hull_4");
        const hull h = Compute(c.points, c.joggle, false);
        EXPECT_EQ(h.ok, c.ok) << c.name;
        EXPECT_NE(log.Text().find(c.log_text), std::string::npos) << c.name << "\n" << log.Text();
        // Joggled hulls are triangles on input points, whatever the input.
        for (const std::vector<int32>& face : h.faces)
        {
            EXPECT_EQ(face.size(), 3u) << c.name;
            for (int32 i : face)
                ASSERT_LT(size_t(i), h.vertices.size()) << c.name;
        }
        // Vertices must equal input points exactly, so the joggle perturbation must not reach the
        // returned coordinates.
        const std::set<point> input(c.points.begin(), c.points.end());
        for (const point& v : h.vertices)
            EXPECT_EQ(input.count(v), 1u) << c.name;
    }
}

TEST(Qhull, NarrowHullWarnsAndSucceeds)
{
    // A slab 1e-9 thick: qhull's narrow-hull help is replaced by one warning line, also when its
    // other messages are on.
    const std::vector<point> slab = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.5, 1e-9}, {0.2, 0.7, 5e-10}};
    for (const bool report : {false, true})
    {
        zvtest::log_capture log("hull_5");
        const hull h = Compute(slab, false, report);
        EXPECT_TRUE(h.ok);
        const std::string text = log.Text();
        if (!report)
        {
            // With reporting off, the single warning line is the whole log.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        }
        EXPECT_NE(text.find("zvqhull:           ERROR:  precision warning. narrow hull!\n"), std::string::npos)
            << text;
        EXPECT_EQ(text.find("initial hull is narrow"), std::string::npos) << text;
    }
}

TEST(Qhull, LargeRandomCloudAndConcurrentCallers)
{
    // Points on and inside a sphere: every vertex of the hull is on the sphere.
    std::mt19937 random(9);
    std::normal_distribution<float64> normal;
    std::vector<point> points;
    for (int i = 0; i < 2000; ++i)
    {
        point p{normal(random), normal(random), normal(random)};
        const float64 length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Each point whose index is a multiple of 4 lands on the unit sphere; the rest land at
        // radius 0.5, inside the hull. That puts 500 of the 2000 points on the hull, and Euler's
        // rule then gives 2 * 500 - 4 = 996 faces.
        const float64 scale = (i % 4 == 0 ? 1.0 : 0.5) / length;
        points.push_back({p[0] * scale, p[1] * scale, p[2] * scale});
    }
    const hull reference = Compute(points, true, false);
    ASSERT_TRUE(reference.ok);
    EXPECT_EQ(reference.vertices.size(), 500u);
    // Euler: a closed triangulated surface has 2V - 4 faces.
    EXPECT_EQ(reference.faces.size(), 2 * reference.vertices.size() - 4);
    ExpectValidHull(reference, 3);

    // One hull at a time: concurrent callers all get the whole hull, and nothing stays allocated.
    const int64 before = zvmemory::LiveBytes();
    {
        std::vector<size_t> counts(4);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < counts.size(); ++t)
            threads.emplace_back([&, t] { counts[t] = Compute(points, true, false).vertices.size(); });
        for (std::thread& t : threads)
            t.join();
        for (size_t n : counts)
            EXPECT_EQ(n, 500u);
    }
    EXPECT_EQ(zvmemory::LiveBytes(), before);
}
