/*
 * Checks zvcamera against hand-derived numbers: projection matrices from each setter, look-at
 * axes, the rotation part of the view, frustum corners and planes, sphere tests and the lazily
 * rebuilt frustum, plus the zvmatrix4d product. Most tests run a table of cases under
 * SCOPED_TRACE, so a failure names its case. The frustum tests write a mark into the built frustum
 * and read it back. A mark that survives shows nothing rebuilt it; a lost one shows GetFrustum
 * rebuilt after frustum_dirty was set.
 */
#include "renderer/zvcamera.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Plain dot and cross products, used to check that the camera's axes are unit length, mutually
// perpendicular and right-handed.
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

using scene_test::ExpectPoint;
using scene_test::Sphere;

TEST(CameraProjection, TableOfProjections)
{
    struct element
    {
        int row, column;
        float64 value;
    };
    struct projection_case
    {
        const char* name;
        std::function<void(zvcamera&)> set;
        std::vector<element> elements;
    };
    // Worked entries: the perspective gives (0,0) = 1/1 and (1,1) = 1/0.75, (2,2) =
    // -(1000+0.1)/(1000-0.1) and (2,3) = -2*1000*0.1/999.9. A far of 0 gives the limit, (2,2) = -1
    // and (2,3) = -2*0.1. The orthographic box, 4 wide, 2 high and 1..11 deep, gives 2/4, 2/2,
    // -2/10 and -12/10. The shift of 0.5 shows up in (0,2).
    const projection_case cases[] = {
        {"perspective",
         [](zvcamera& c) { c.SetPerspective(1, 0.75, 0.1, 1000); },
         {{0, 0, 1.0},
          {1, 1, 1.0 / 0.75},
          {2, 2, -1000.1 / 999.9},
          {2, 3, -200.0 / 999.9},
          {3, 2, -1},
          {3, 3, 0},
          {0, 2, 0},
          {0, 3, 0}}},
        {"perspective without a far plane",
         [](zvcamera& c) { c.SetPerspective(1, 0.75, 0.1, 0); },
         {{2, 2, -1}, {2, 3, -0.2}, {3, 2, -1}, {3, 3, 0}}},
        {"orthographic",
         [](zvcamera& c) { c.SetOrthographic(-2, 2, -1, 1, 1, 11); },
         {{0, 0, 0.5}, {1, 1, 1}, {2, 2, -0.2}, {2, 3, -1.2}, {0, 3, 0}, {1, 3, 0}, {3, 2, 0}, {3, 3, 1}}},
        {"shifted perspective",
         [](zvcamera& c) { c.SetPerspectiveShifted(0.5, 0, 1, 1, 0.1, 100); },
         {{0, 0, 1}, {0, 2, 0.5}, {1, 2, 0}, {3, 2, -1}}},
    };
    for (const projection_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvcamera camera;
        c.set(camera);
        for (const element& e : c.elements)
            EXPECT_NEAR(camera.projection_matrix(e.row, e.column), e.value, 1e-12) << e.row << "," << e.column;
    }
    // The same perspective again with rounded values, as a readable spot check of the exact table.
    zvcamera camera;
    camera.SetPerspective(1, 0.75, 0.1, 1000);
    EXPECT_NEAR(camera.projection_matrix(1, 1), 1.3333, 1e-4);
    EXPECT_NEAR(camera.projection_matrix(2, 2), -1.0002, 1e-4);
    EXPECT_NEAR(camera.projection_matrix(2, 3), -0.20002, 1e-5);
}

TEST(CameraProjection, HalfWidthKeepsTheRatioAndIgnoresTinyChanges)
{
    zvcamera camera;
    camera.SetPerspective(1, 0.75, 0.1, 1000);
    // Building the frustum first clears frustum_dirty, so the test can see whether SetHalfWidth
    // marks it again.
    camera.GetFrustum();
    const zvmatrix4d before = camera.projection_matrix;
    // A change of 9e-6 is too small to act on: the width, the dirty flag and all sixteen entries
    // stay as they were.
    camera.SetHalfWidth(1 + 9e-6);
    EXPECT_EQ(camera.view_width, 2.0);
    EXPECT_FALSE(camera.frustum_dirty);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(camera.projection_matrix.m[i], before.m[i]);

    // A real change keeps the 2 by 1.5 ratio set above, so width 4 brings height 3, and (0,0)
    // becomes 1/2.
    camera.SetHalfWidth(2);
    EXPECT_EQ(camera.view_width, 4.0);
    EXPECT_EQ(camera.view_height, 3.0);
    EXPECT_TRUE(camera.frustum_dirty);
    EXPECT_EQ(camera.projection_matrix(0, 0), 0.5);
}

TEST(CameraLookAt, AxesStayOrthonormalAndRightHanded)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    struct look_case
    {
        const char* name;
        zvvector3d direction, up;
        bool default_axes;
    };
    // A zero or not-a-number direction falls back to the default axes (+x ahead, +y left, +z up).
    // An up parallel or opposite to the direction must still yield an orthonormal frame.
    const look_case cases[] = {
        {"ordinary", {3, 4, 0}, {0, 0, 1}, false},
        {"zero direction", {0, 0, 0}, {0, 0, 1}, true},
        {"direction not a number", {nan, 0, 0}, {0, 0, 1}, true},
        {"up along the direction", {0, 0, 2}, {0, 0, 1}, false},
        {"up against the direction", {0, 0, -5}, {0, 0, 3}, false},
    };
    for (const look_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvcamera camera;
        camera.SetLookAt({7, 8, 9}, c.direction, c.up);
        ExpectPoint(camera.position, {7, 8, 9}, 0);
        if (c.default_axes)
        {
            ExpectPoint(camera.direction, {1, 0, 0}, 0);
            ExpectPoint(camera.left, {0, 1, 0}, 0);
            ExpectPoint(camera.up, {0, 0, 1}, 0);
            continue;
        }
        EXPECT_NEAR(Dot(camera.direction, camera.direction), 1, 1e-12);
        EXPECT_NEAR(Dot(camera.left, camera.left), 1, 1e-12);
        EXPECT_NEAR(Dot(camera.up, camera.up), 1, 1e-12);
        EXPECT_NEAR(Dot(camera.direction, camera.left), 0, 1e-12);
        EXPECT_NEAR(Dot(camera.direction, camera.up), 0, 1e-12);
        EXPECT_NEAR(Dot(camera.left, camera.up), 0, 1e-12);
        // direction × left = up is the right-handed check. The direction must then equal the
        // normalised input, e.g. {3,4,0} becomes {0.6,0.8,0}.
        ExpectPoint(Cross(camera.direction, camera.left), camera.up);
        const float64 length = std::sqrt(Dot(c.direction, c.direction));
        ExpectPoint(camera.direction, {c.direction.x / length, c.direction.y / length, c.direction.z / length});
    }
}

TEST(CameraProjection, RotationMatrixIsTheViewWithoutTranslation)
{
    zvcamera camera;
    camera.SetLookAt({5, 6, 7}, {0, 1, 0}, {0, 0, 1});
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rotation(r, c), camera.view_matrix(r, c));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rotation(i, 3), 0.0);
        EXPECT_EQ(rotation(3, i), 0.0);
    }
    EXPECT_EQ(rotation(3, 3), 1.0);
    // The camera sits at (5,6,7), so the view has a translation. The zeros in the rotation's last
    // column therefore show that the translation was dropped, not merely absent.
    EXPECT_NE(camera.view_matrix(0, 3), 0.0);
    // Looking north: x points east (the viewer's right), z back to the south.
    EXPECT_EQ(rotation(0, 0), 1.0);
    EXPECT_EQ(rotation(2, 1), -1.0);
}

TEST(CameraFrustum, CornersNearThenFarInWindowOrder)
{
    zvcamera camera;  // at the origin looking along +x, left +y, up +z, 90 degrees
    zvcamera_corners corners;
    camera.GetCorners(corners);
    ASSERT_EQ(corners.count, 8u);
    // The default near is 0.1 and far 1e5, and at 90 degrees each half-extent equals the distance.
    // Within each plane the order is (+y,-z), (-y,-z), (-y,+z), (+y,+z), that is left-bottom,
    // right-bottom, right-top, left-top, since left is +y.
    const zvvector3d expected[8] = {{0.1, 0.1, -0.1},          {0.1, -0.1, -0.1},         {0.1, -0.1, 0.1},
                                    {0.1, 0.1, 0.1},           {1e5, 1e5, -1e5},          {1e5, -1e5, -1e5},
                                    {1e5, -1e5, 1e5},          {1e5, 1e5, 1e5}};
    for (int i = 0; i < 8; ++i)
        ExpectPoint(corners.points[i], expected[i], 1e-9);

    camera.GetCornersBetween(corners, 2, 3);
    ExpectPoint(corners.points[1], {2, -2, -2});
    ExpectPoint(corners.points[7], {3, 3, 3});

    // Orthographic windows keep their size at every distance.
    camera.SetOrthographic(-2, 2, -1, 1, 1, 11);
    camera.GetCorners(corners);
    // Window left -2 lies at y=+2 because left is +y. Corner 6 is far (x=11), right (y=-2) and top
    // (z=+1).
    ExpectPoint(corners.points[0], {1, 2, -1});
    ExpectPoint(corners.points[6], {11, -2, 1});

    // No far plane: the far corners lie 1e10 along the direction.
    camera.SetPerspective(1, 1, 0.1, 0);
    camera.GetCorners(corners);
    // Tolerance 1 because the values are near 1e10, where a double's spacing is far above 1e-12.
    ExpectPoint(corners.points[4], {1e10, 1e10, -1e10}, 1);
    const zvcamera_frustum& frustum = camera.GetFrustum();
    EXPECT_EQ(frustum.corners.points[4].x, 1e10);
    EXPECT_EQ(frustum.planes[5].distance, -1e10);

    zvcamera_corners full;
    // Adds past eight are ignored: count stays 8, and points[7] keeps the eighth point (x 7), not
    // the tenth.
    for (int i = 0; i < 10; ++i)
        full.Add({float64(i), 0, 0});
    EXPECT_EQ(full.count, 8u);
    EXPECT_EQ(full.points[7].x, 7.0);
}

TEST(CameraFrustum, PlanesInTheOrderOfEachProjection)
{
    struct plane_row
    {
        zvvector3d normal;
        float64 distance;
    };
    zvcamera camera;
    camera.SetOrthographic(-2, 2, -1, 1, 1, 11);
    // near, left, bottom, right, top, far
    const plane_row orthographic[6] = {{{1, 0, 0}, 1},  {{0, -1, 0}, -2}, {{0, 0, 1}, -1},
                                       {{0, 1, 0}, -2}, {{0, 0, -1}, -1}, {{-1, 0, 0}, -11}};
    const zvcamera_frustum& a = camera.GetFrustum();
    ASSERT_EQ(a.plane_count, 6u);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        ExpectPoint(a.planes[i].normal, orthographic[i].normal);
        EXPECT_NEAR(a.planes[i].distance, orthographic[i].distance, 1e-12);
    }

    camera.SetPerspective(1, 1, 0.5, 100);
    // near, bottom, right, top, left, far: side planes pass through the eye.
    const float64 h = std::sqrt(0.5);
    // With half-extents 1 at unit distance the side planes lean 45 degrees, so their normals are
    // (1,±1,0)/√2 or (1,0,±1)/√2, with distance 0.
    const plane_row perspective[6] = {{{1, 0, 0}, 0.5}, {{h, 0, h}, 0},  {{h, h, 0}, 0},
                                      {{h, 0, -h}, 0},  {{h, -h, 0}, 0}, {{-1, 0, 0}, -100}};
    const zvcamera_frustum& b = camera.GetFrustum();
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        ExpectPoint(b.planes[i].normal, perspective[i].normal);
        EXPECT_NEAR(b.planes[i].distance, perspective[i].distance, 1e-12);
    }
}

TEST(CameraFrustum, SpheresTouchingCountAndNotANumberFails)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    zvcamera camera;
    camera.SetPerspective(1, 1, 0.5, 100);
    struct sphere_case
    {
        const char* name;
        zvxglsphere sphere;
        bool visible;
    };
    // Near is at x=0.5 and far at 100. A sphere of 0.25 at 0.25 reaches the near plane exactly and
    // counts as visible; one at 0.2 reaches only 0.45 and does not. 101-1 touches the far plane,
    // while 101.5-1 = 100.5 is beyond it. A not-a-number centre or radius makes the test fail
    // rather than pass.
    const sphere_case cases[] = {
        {"centre its radius behind the near plane", Sphere({0.25, 0, 0}, 0.25), true},
        {"centre further behind", Sphere({0.2, 0, 0}, 0.25), false},
        {"touching the far plane from beyond", Sphere({101, 0, 0}, 1), true},
        {"beyond the far plane", Sphere({101.5, 0, 0}, 1), false},
        {"centre not a number", Sphere({nan, 0, 0}, 1), false},
        {"radius not a number", Sphere({50, 0, 0}, nan), false},
    };
    for (const sphere_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvxglsphere sphere = c.sphere;
        EXPECT_EQ(camera.IsSphereVisible(sphere), c.visible);
    }
}

TEST(CameraFrustum, RebuiltOnceAfterEachChange)
{
    zvcamera camera;
    // A new camera starts dirty, so this first GetFrustum builds.
    EXPECT_TRUE(camera.frustum_dirty);
    camera.GetFrustum();
    // A mark in the built frustum survives every use until the next change.
    camera.frustum.corners.points[0].x = 12345;
    EXPECT_EQ(camera.GetFrustum().corners.points[0].x, 12345);
    zvxglsphere sphere = Sphere({50, 0, 0}, 1);
    camera.IsSphereVisible(sphere);
    EXPECT_EQ(camera.frustum.corners.points[0].x, 12345);

    // SetLookAt marks the frustum dirty. The rebuild puts corner 0 at position 1 plus near 0.1
    // along +x, so x = 1.1, and a new mark again survives.
    camera.SetLookAt({1, 0, 0}, {1, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(camera.frustum_dirty);
    EXPECT_DOUBLE_EQ(camera.GetFrustum().corners.points[0].x, 1.1);
    camera.frustum.corners.points[0].x = 12345;
    EXPECT_EQ(camera.GetFrustum().corners.points[0].x, 12345);
}

TEST(CameraFrustum, CopiesTakeTheBuiltFrustum)
{
    zvcamera camera;
    camera.SetPerspective(0.5, 1, 1, 10);
    camera.GetFrustum();
    camera.frustum.corners.points[3].y = -7;
    // Copy construction and assignment both take the built frustum and its clean flag, so the mark
    // -7 appears without a rebuild; (0,0) is 1/0.5 = 2.
    zvcamera copy(camera);
    EXPECT_FALSE(copy.frustum_dirty);
    EXPECT_EQ(copy.GetFrustum().corners.points[3].y, -7);
    EXPECT_EQ(copy.projection_matrix(0, 0), 2.0);
    zvcamera assigned;
    assigned = camera;
    EXPECT_EQ(assigned.frustum.corners.points[3].y, -7);
}

TEST(MatrixProduct, AppendingReadsOnlyTheOldValues)
{
    zvmatrix4d a;
    zvmatrix4d b;
    // a holds 1..16 and b's entries, (i*7)%5-2, lie in -2..2, so every product is an exact small
    // integer and EXPECT_EQ can compare them.
    for (int i = 0; i < 16; ++i)
    {
        a.m[i] = i + 1;
        b.m[i] = (i * 7) % 5 - 2;
    }
    const zvmatrix4d ab = zvmatrix4d::Multiply(a, b);
    const zvmatrix4d aa = zvmatrix4d::Multiply(a, a);
    zvmatrix4d product = a;
    product *= b;
    // square *= square multiplies a matrix by itself, so *= must read every old entry before
    // writing any, or it would differ from Multiply(a, a).
    zvmatrix4d square = a;
    square *= square;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(product.m[i], ab.m[i]);
        EXPECT_EQ(square.m[i], aa.m[i]);
    }
    // Column-major: appending a translation moves along the rotated axes.
    zvmatrix4d turn = zvmatrix4d::Identity();
    // turn is a 90-degree rotation about z that sends x to y.
    turn(0, 0) = 0;
    turn(0, 1) = -1;
    turn(1, 0) = 1;
    turn(1, 1) = 0;
    zvmatrix4d shift = zvmatrix4d::Identity();
    shift.m[12] = 1;
    // Appending a translation of 1 along x gives the translation turn·(1,0,0) = (0,1,0) in
    // m[12..14].
    turn *= shift;
    EXPECT_EQ(turn.m[12], 0.0);
    EXPECT_EQ(turn.m[13], 1.0);
}
}  // namespace
