/*
 * Checks the smallest enclosing sphere that zvbounding_sphere finds after points are appended and
 * Compute runs, reading it back through Center, SquaredRadius and Radius. Fixed cases pin exact
 * centres and radii, and an empty set reports -1. Compute may be repeated and followed by more
 * appends. Random sets in five layouts are compared with a brute-force oracle built from
 * circumcentres of two to four points. The last tests check zvmatrix4d::Multiply for the identity,
 * translations in elements 12 to 14, the column-major product and the order in which terms are
 * summed.
 */
#include "simulation/modelmanager/zvbounding_sphere.h"

#include "foundation/zvmath_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// This is an absolute tolerance for centres and radii, which the random test scales by the radius.
constexpr float64 kTolerance = 1e-12;

float64 SquaredDistance(const zvvector3d& a, const zvvector3d& b)
{
    const float64 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Appends every point, then computes once.
zvbounding_sphere ComputeSphere(const std::vector<zvvector3d>& points)
{
    zvbounding_sphere sphere;
    for (const zvvector3d& p : points)
        sphere.Append(p);
    sphere.Compute();
    return sphere;
}

// ---- Brute-force oracle: the smallest ball is the smallest sphere through 2, 3 or 4 of the points
// (centre in their affine hull) that contains every point.

zvvector3d Sub(const zvvector3d& a, const zvvector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
zvvector3d Scale(const zvvector3d& a, float64 s) { return {a.x * s, a.y * s, a.z * s}; }
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct candidate
{
    bool valid = false;
    zvvector3d center;
};

// Returns the circumcentre in the three points' plane, a + (|u|²(w × n) + |w|²(n × u)) / (2|n|²).
// Near-collinear points give |n|² below 1e-20 and an invalid candidate, which leaves that case to
// the pair midpoints.
candidate Circumcenter3(const zvvector3d& a, const zvvector3d& b, const zvvector3d& c)
{
    const zvvector3d u = Sub(b, a), w = Sub(c, a), n = Cross(u, w);
    const float64 nn = Dot(n, n);
    if (nn < 1e-20)
        return {};
    const zvvector3d offset =
        Scale(Add(Scale(Cross(w, n), Dot(u, u)), Scale(Cross(n, u), Dot(w, w))), 1.0 / (2.0 * nn));
    return {true, Add(a, offset)};
}

candidate Circumcenter4(const zvvector3d& a, const zvvector3d& b, const zvvector3d& c, const zvvector3d& d)
{
    // 2 (q - a) . x = |q - a|^2 for q = b, c, d, solved by Cramer's rule.
    const zvvector3d u = Sub(b, a), v = Sub(c, a), w = Sub(d, a);
    // The determinant is zero for coplanar points, which return invalid and are covered by the
    // three-point candidates.
    const float64 det = 2.0 * Dot(u, Cross(v, w));
    if (std::fabs(det) < 1e-12)
        return {};
    // The offset of the centre from a is x = (|u|²(v × w) + |v|²(w × u) + |w|²(u × v)) / det.
    const zvvector3d x = Scale(
        Add(Add(Scale(Cross(v, w), Dot(u, u)), Scale(Cross(w, u), Dot(v, v))), Scale(Cross(u, v), Dot(w, w))),
        1.0 / det);
    return {true, Add(a, x)};
}

// Tries every pair midpoint and every circumcentre of three and four points, keeping the smallest
// radius whose sphere holds all the points. That is about n⁴ candidates, each checked against n
// points, which is cheap for the at most 40 points used here.
float64 OracleSquaredRadius(const std::vector<zvvector3d>& points)
{
    const size_t n = points.size();
    float64 best = INFINITY;
    // A candidate's radius is its distance to one of its defining points. Every defining point
    // lies on that sphere, so points[i] serves for all sizes.
    auto consider = [&](const candidate& c, const zvvector3d& on_sphere) {
        if (!c.valid)
            return;
        const float64 r2 = SquaredDistance(c.center, on_sphere);
        // Skips a candidate that is no smaller than the best so far before doing the full check.
        if (r2 >= best)
            return;
        // The relative slack of 1e-13 lets points on the sphere pass despite rounding, and the
        // tiny absolute term matters only when r2 is 0.
        for (const zvvector3d& p : points)
            if (SquaredDistance(c.center, p) > r2 * (1.0 + 1e-13) + 1e-300)
                return;
        best = r2;
    };
    // One point needs a radius of 0. With no points the loops never run and the result stays
    // infinite.
    if (n == 1)
        return 0.0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
        {
            consider({true, Scale(Add(points[i], points[j]), 0.5)}, points[i]);
            for (size_t k = j + 1; k < n; ++k)
            {
                consider(Circumcenter3(points[i], points[j], points[k]), points[i]);
                for (size_t l = k + 1; l < n; ++l)
                    consider(Circumcenter4(points[i], points[j], points[k], points[l]), points[i]);
            }
        }
    return best;
}

// ---- Fixed cases.

struct sphere_case
{
    const char* name;
    std::vector<zvvector3d> points;
    zvvector3d center;
    float64 squared_radius;
};

// Concatenates copies of the list, so 4 points taken twice give 8.
std::vector<zvvector3d> Repeat(const std::vector<zvvector3d>& points, int times)
{
    std::vector<zvvector3d> out;
    for (int t = 0; t < times; ++t)
        out.insert(out.end(), points.begin(), points.end());
    return out;
}

// These are the vertices of a regular tetrahedron, each √3 from the origin, so the squared radius
// is 3.
const std::vector<zvvector3d> kTetrahedron = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};

std::vector<zvvector3d> ShiftedTetrahedron()
{
    std::vector<zvvector3d> out;
    // Scales the tetrahedron by 2.5 about the origin and moves it to (10, -4, 7), giving a squared
    // radius of 3 × 2.5² = 18.75.
    for (const zvvector3d& p : kTetrahedron)
        out.push_back({10.0 + 2.5 * p.x, -4.0 + 2.5 * p.y, 7.0 + 2.5 * p.z});
    return out;
}

class BoundingSphereCases : public testing::TestWithParam<sphere_case>
{
};

TEST_P(BoundingSphereCases, MatchesKnownSphere)
{
    const sphere_case& c = GetParam();
    const zvbounding_sphere sphere = ComputeSphere(c.points);
    EXPECT_NEAR(sphere.Center().x, c.center.x, kTolerance);
    EXPECT_NEAR(sphere.Center().y, c.center.y, kTolerance);
    EXPECT_NEAR(sphere.Center().z, c.center.z, kTolerance);
    EXPECT_NEAR(sphere.SquaredRadius(), c.squared_radius, kTolerance);
    EXPECT_NEAR(sphere.Radius(), std::sqrt(c.squared_radius), kTolerance);
}

// The pair (1, 2, 3) and (4, 6, 3) is 5 apart, so r² = 2.5² = 6.25. The skew pair differs by (4,
// -2, -4), of length 6, so r² = 9. The collinear extremes (-1, -1, -1) and (3, 3, 3) are √48
// apart, so r² = 12. The obtuse triangle's apex is 0.5 from the midpoint of its 4 m side, well
// inside r = 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingSphereCases,
    testing::Values(
        sphere_case{"single_point", {{3, -2, 5}}, {3, -2, 5}, 0.0},
        sphere_case{"two_points", {{1, 2, 3}, {4, 6, 3}}, {2.5, 4, 3}, 6.25},
        sphere_case{"two_points_skew", {{-1, 0.5, 2}, {3, -1.5, -2}}, {1, -0.5, 0}, 9.0},
        sphere_case{"regular_tetrahedron", kTetrahedron, {0, 0, 0}, 3.0},
        sphere_case{"shifted_scaled_tetrahedron", ShiftedTetrahedron(), {10, -4, 7}, 3.0 * 2.5 * 2.5},
        sphere_case{"inside_sphere_of_first_two",
                    {{-2, 0, 0}, {2, 0, 0}, {0, 1, 1}, {1, -1, 0.5}, {0, 0, -1.9}, {-1.2, 1.5, 0}, {0, 0, 0}},
                    {0, 0, 0},
                    4.0},
        sphere_case{"repeated_tetrahedron", Repeat(kTetrahedron, 5), {0, 0, 0}, 3.0},
        sphere_case{"all_points_identical", Repeat({{1.5, -2, 0.25}}, 7), {1.5, -2, 0.25}, 0.0},
        sphere_case{"repeated_pair", {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, {0, 0, -1}}, {0, 0, 0}, 1.0},
        // Extremes in the middle of the list.
        sphere_case{"collinear", {{1, 1, 1}, {0, 0, 0}, {3, 3, 3}, {-1, -1, -1}, {2, 2, 2}}, {1, 1, 1}, 12.0},
        // Square corners and points inside, all in one plane.
        sphere_case{"coplanar_square",
                    {{0.5, 0.5, 2}, {1, 1, 2}, {-1, 1, 2}, {0, 0, 2}, {-1, -1, 2}, {1, -1, 2}, {0.9, -0.2, 2}},
                    {0, 0, 2},
                    2.0},
        // Obtuse triangle: the sphere over its longest side, not its circumcircle.
        sphere_case{"coplanar_obtuse_triangle", {{0, 0, 0}, {4, 0, 0}, {2, 0.5, 0}}, {2, 0, 0}, 4.0},
        // Acute triangle: its circumcircle.
        sphere_case{"coplanar_equilateral_triangle",
                    {{1, 0, 0}, {-0.5, std::sqrt(3.0) / 2.0, 0}, {-0.5, -std::sqrt(3.0) / 2.0, 0}},
                    {0, 0, 0},
                    1.0}),
    [](const testing::TestParamInfo<sphere_case>& info) { return std::string(info.param.name); });

TEST(BoundingSphere, EmptyHasNegativeSquaredRadius)
{
    zvbounding_sphere sphere;
    // An empty set reports -1 for both values, before and after Compute, with its centre at the
    // origin.
    EXPECT_EQ(sphere.SquaredRadius(), -1.0);
    EXPECT_EQ(sphere.Radius(), -1.0);
    sphere.Compute();
    EXPECT_EQ(sphere.SquaredRadius(), -1.0);
    EXPECT_EQ(sphere.Radius(), -1.0);
    EXPECT_EQ(sphere.Center().x, 0.0);
    EXPECT_EQ(sphere.Center().y, 0.0);
    EXPECT_EQ(sphere.Center().z, 0.0);
}

TEST(BoundingSphere, RepeatedComputeAndLaterAppendsUseEveryPoint)
{
    // The first pass relinks the list; later appends must still join its tail.
    zvbounding_sphere sphere(2);
    // Reserving 2 nodes makes these four appends grow the store. The points give a centre of (1,
    // 0, 0) with r² = 1, set by the pair on x.
    for (const zvvector3d& p : std::vector<zvvector3d>{{0, 0, 0}, {2, 0, 0}, {1, 0.5, 0}, {1, -0.5, 0}})
        sphere.Append(p);
    sphere.Compute();
    EXPECT_NEAR(sphere.SquaredRadius(), 1.0, kTolerance);
    // A second Compute on the same points must give the same sphere.
    sphere.Compute();
    EXPECT_NEAR(sphere.SquaredRadius(), 1.0, kTolerance);
    EXPECT_NEAR(sphere.Center().x, 1.0, kTolerance);

    // Both forms of Append add points. (1, 0, ±5) now set the diameter, giving centre (1, 0, 0)
    // and r² = 25, and the earlier points lie within it.
    sphere.Append(1, 0, 5);
    sphere.Append(1.0, 0.0, -5.0);
    sphere.Compute();
    EXPECT_NEAR(sphere.Center().x, 1.0, kTolerance);
    EXPECT_NEAR(sphere.Center().y, 0.0, kTolerance);
    EXPECT_NEAR(sphere.Center().z, 0.0, kTolerance);
    EXPECT_NEAR(sphere.SquaredRadius(), 25.0, kTolerance);
}

TEST(BoundingSphere, CosphericalPointsStayInside)
{
    // Six points on the unit sphere (to rounding) where a pivot round started by a rounding-level
    // excess rebuilds a smaller sphere from the front of the list and stops on the growth rule.
    const std::vector<zvvector3d> points = {
        {0x1.8c290a1f31571p-4, 0x1.40c23b0566963p-2, -0x1.e3b4669b171ddp-1},
        {-0x1.6092b414df79cp-2, -0x1.1dfac1b666f69p-3, 0x1.db590a253c477p-1},
        {0x1.9782f39344319p-1, 0x1.588d87fe19862p-4, -0x1.32f553f7ef31ap-1},
        {0x1.df3fe7165d1e5p-1, -0x1.6822299d62174p-2, -0x1.93a4159e98a7cp-7},
        {-0x1.9cb46c0705922p-1, -0x1.2e5cdaae2fb4ap-1, -0x1.3e3821dc4425ep-5},
        {-0x1.7837116e6a65fp-7, -0x1.d831b383d308cp-1, 0x1.8baffadbb8d92p-2},
    };
    // Every point must lie inside to a relative tolerance, and the squared radius must match the
    // oracle's.
    const zvbounding_sphere sphere = ComputeSphere(points);
    for (const zvvector3d& p : points)
        EXPECT_LE(std::sqrt(SquaredDistance(p, sphere.Center())), sphere.Radius() * (1.0 + kTolerance));
    EXPECT_NEAR(sphere.SquaredRadius(), OracleSquaredRadius(points), kTolerance);
}

// ---- Randomised check against the oracle.

enum class layout { cube, sphere_surface, plane, line, clustered_duplicates };

std::vector<zvvector3d> RandomPoints(std::mt19937_64& random, int count, layout shape)
{
    // Takes the top 53 bits of a 64-bit draw as a fraction in [0, 1), then maps it to [-1, 1).
    auto unit = [&random] { return float64(random() >> 11) * 0x1.0p-53 * 2.0 - 1.0; };
    std::vector<zvvector3d> points;
    while (static_cast<int>(points.size()) < count)
    {
        zvvector3d p{unit(), unit(), unit()};
        switch (shape)
        {
        case layout::cube:
            break;
        case layout::sphere_surface:
        {
            const float64 length = std::sqrt(Dot(p, p));
            // Points near the centre are drawn again instead of scaled up, so normalising never
            // divides by a tiny length.
            if (length < 0.1)
                continue;
            p = Scale(p, 1.0 / length);
            break;
        }
        case layout::plane:
            // Every point lies in the plane z = 0.25x - 0.5y + 3.
            p = {p.x, p.y, 0.25 * p.x - 0.5 * p.y + 3.0};
            break;
        case layout::line:
            // Only p.x varies, so all the points lie on one line through (1, 0, 0) along (2, -1,
            // 0.5).
            p = {2.0 * p.x + 1.0, -p.x, 0.5 * p.x};
            break;
        case layout::clustered_duplicates:
            // After the first point, a random bit copies an earlier point about half the time,
            // which gives duplicates.
            if (!points.empty() && (random() & 1) != 0)
                p = points[random() % points.size()];
            break;
        }
        points.push_back(p);
    }
    return points;
}

TEST(BoundingSphere, RandomSetsMatchBruteForce)
{
    // A fixed seed makes each run see the same sets.
    std::mt19937_64 random(20240611);
    const layout shapes[] = {layout::cube, layout::sphere_surface, layout::plane, layout::line,
                             layout::clustered_duplicates};
    for (int set = 0; set < 200; ++set)
    {
        // Each set has 3 to 40 points, and the layouts follow in turn by set number.
        const int count = 3 + static_cast<int>(random() % 38);
        const layout shape = shapes[set % 5];
        const std::vector<zvvector3d> points = RandomPoints(random, count, shape);
        SCOPED_TRACE(testing::Message() << "set " << set << ", " << count << " points, layout "
                                        << static_cast<int>(shape));

        // Half of the sets reserve too few nodes, so the array grows while points are appended.
        zvbounding_sphere sphere = set % 2 == 0 ? zvbounding_sphere() : zvbounding_sphere(count / 3);
        // Odd sets reserve count / 3 nodes, so 40 points start with 13.
        for (const zvvector3d& p : points)
            sphere.Append(p);
        sphere.Compute();

        const float64 radius = sphere.Radius();
        // A set that is not empty always has a radius of at least 0.
        ASSERT_GE(radius, 0.0);
        for (const zvvector3d& p : points)
            ASSERT_LE(std::sqrt(SquaredDistance(p, sphere.Center())), radius * (1.0 + kTolerance));
        const float64 oracle = std::sqrt(OracleSquaredRadius(points));
        // The radius must equal the oracle's to a tolerance relative to its size.
        ASSERT_NEAR(radius, oracle, kTolerance * oracle);
    }
}

// ---- Matrix product.

zvmatrix4d Sequence(float64 first)
{
    // Fills the 16 elements in storage order with first, first + 1 and so on up to first + 15.
    zvmatrix4d m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = first + i;
    return m;
}

zvmatrix4d Translation(float64 x, float64 y, float64 z)
{
    // The translation sits in elements 12 to 14, which is the fourth column in column-major
    // storage.
    zvmatrix4d m = zvmatrix4d::Identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

void ExpectMatrixEq(const zvmatrix4d& actual, const zvmatrix4d& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

TEST(MatrixMultiply, IdentityOnEitherSideKeepsMatrix)
{
    const zvmatrix4d m = Sequence(-7.25);
    ExpectMatrixEq(zvmatrix4d::Multiply(zvmatrix4d::Identity(), m), m);
    ExpectMatrixEq(zvmatrix4d::Multiply(m, zvmatrix4d::Identity()), m);
}

TEST(MatrixMultiply, TranslationsAddFourthColumns)
{
    // Composing translations adds them: (1 + 10, -2 + 20, 3.5 - 0.5) = (11, 18, 3).
    const zvmatrix4d product = zvmatrix4d::Multiply(Translation(1, -2, 3.5), Translation(10, 20, -0.5));
    ExpectMatrixEq(product, Translation(11, 18, 3));
}

TEST(MatrixMultiply, ColumnMajorProduct)
{
    // a holds 1..16 column by column; b's columns pick combinations of a's columns.
    const zvmatrix4d a = Sequence(1);
    const zvmatrix4d b{{2, 0, 1, -1, 3, 1, 0, 2, -2, 4, 1, 0, 0, 1, -3, 5}};
    // Element 0 is a's columns weighted by b's first column (2, 0, 1, -1): 2×1 + 0×5 + 1×9 - 1×13
    // = -2. In the product b × a, element 0 is instead b's first row (2, 3, -2, 0) dotted with (1,
    // 2, 3, 4), which is 2.
    const zvmatrix4d expected{{-2, 0, 2, 4, 34, 40, 46, 52, 27, 30, 33, 36, 43, 46, 49, 52}};
    ExpectMatrixEq(zvmatrix4d::Multiply(a, b), expected);
    // The other order is a different product.
    EXPECT_NE(zvmatrix4d::Multiply(b, a).m[0], expected.m[0]);
}

TEST(MatrixMultiply, SumsTermsInIndexOrder)
{
    // ((1e16 + 1) - 1e16) + 1 is 1 in doubles; any other grouping or a fused sum gives 0 or 2.
    zvmatrix4d a;
    for (int i = 0; i < 16; ++i)
        a.m[i] = 1.0;
    // Only the first column of b is set, and the test reads only elements 0 to 3 of the product.
    zvmatrix4d b;
    b.m[0] = 1e16;
    b.m[1] = 1.0;
    b.m[2] = -1e16;
    b.m[3] = 1.0;
    const zvmatrix4d product = zvmatrix4d::Multiply(a, b);
    // Every row of a is all ones, so each element of the product's first column is 1e16 + 1 - 1e16
    // + 1, summed in that order.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(product.m[r], 1.0) << "row " << r;
}
}  // namespace
