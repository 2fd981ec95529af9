/*
 * Checks the scene's static geometry helpers: box corners under a matrix, volume transforms,
 * frustum tests for boxes and for sphere-plus-box volumes, the near test and the angular-size
 * level-of-detail test, plus the process-wide settings defaults. TurnAndShift supplies one matrix
 * whose results can be worked by hand. settings_guard restores zvscene_settings::Current() for the
 * test that changes its threshold.
 */
#include "scene/zvscene.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using scene_test::ExpectPoint;
using scene_test::Sphere;

// Only the two corners are set; every other member keeps its default.
zvxglbox Box(const zvvector3d& minimum, const zvvector3d& maximum)
{
    zvxglbox box;
    box.minimum = minimum;
    box.maximum = maximum;
    return box;
}

// A quarter turn about z, then a shift by (10, 20, 30).
zvmatrix4d TurnAndShift()
{
    // The matrix is indexed (row, column), with the translation in column 3. A point (x, y, z)
    // therefore goes to (10 - y, 20 + x, 30 + z), so (1, 2, 3) becomes (8, 21, 33).
    zvmatrix4d m = zvmatrix4d::Identity();
    m(0, 0) = 0;
    m(0, 1) = -1;
    m(1, 0) = 1;
    m(1, 1) = 0;
    m(0, 3) = 10;
    m(1, 3) = 20;
    m(2, 3) = 30;
    return m;
}

// Restores the process-wide settings a test changed.
class settings_guard
{
public:
    // The settings are copied on construction and written back on destruction, so changes made in
    // between last only for the test's scope.
    settings_guard() : saved(zvscene_settings::Current()) {}
    ~settings_guard() { zvscene_settings::Current() = saved; }

private:
    zvscene_settings saved;
};

TEST(SceneSettings, DefaultsOfAFreshProcess)
{
    // This is a default-constructed value rather than Current(), so other tests in the process
    // cannot alter what is checked.
    const zvscene_settings defaults;
    EXPECT_EQ(defaults.lod_size_threshold, 0.01);
    EXPECT_EQ(defaults.second_value, 0.05);
    EXPECT_EQ(defaults.lod_size_factor, 1.0);
    EXPECT_EQ(defaults.interior_min_radius, 0.0);
    EXPECT_FALSE(defaults.interior_casts_no_shadow);
    EXPECT_FALSE(defaults.reflect_extra_lists);
    EXPECT_EQ(defaults.max_draw_distance, 100000.0);
    EXPECT_EQ(defaults.cascade_count, -1);
    EXPECT_EQ(defaults.shadow_map_size, 2048);
    EXPECT_EQ(defaults.shadow_caster_min_radius, 0.0);
    EXPECT_FALSE(defaults.fit_last_cascade_to_models);
    EXPECT_FALSE(defaults.shadow_list0);
    // Current() hands back the same object on every call.
    EXPECT_EQ(&zvscene_settings::Current(), &zvscene_settings::Current());
}

TEST(SceneVolume, BoxCornersInTheirFixedOrder)
{
    zvcamera_corners corners;
    zvscene::GetBoxCorners(corners, Box({1, 2, 3}, {4, 5, 6}), TurnAndShift());
    // Corners run with x fastest, then y, then z. Before mapping, the first four are (1,2,3),
    // (4,2,3), (1,5,3), (4,5,3), and the last four repeat them at z = 6.
    ASSERT_EQ(corners.count, 8u);
    // (x, y, z) becomes (10 - y, 20 + x, 30 + z).
    const zvvector3d expected[8] = {{8, 21, 33}, {8, 24, 33}, {5, 21, 33}, {5, 24, 33},
                                    {8, 21, 36}, {8, 24, 36}, {5, 21, 36}, {5, 24, 36}};
    for (int i = 0; i < 8; ++i)
        ExpectPoint(corners.points[i], expected[i]);
}

TEST(SceneVolume, TransformKeepsTheRadiusAndBoxesTheMovedCorners)
{
    zvscene_volume volume;
    volume.sphere = Sphere({1, 0, 0}, 2.5);
    volume.box = Box({-1, -2, -3}, {1, 2, 3});
    zvscene_volume moved;
    zvscene::TransformVolume(moved, volume, TurnAndShift());
    // The centre (1, 0, 0) maps to (10, 21, 30) and the radius stays 2.5.
    ExpectPoint(moved.sphere.center, {10, 21, 30});
    EXPECT_EQ(moved.sphere.radius, 2.5);
    // The new box bounds all eight moved corners. x' = 10 - y spans 8 to 12, y' = 20 + x spans 19
    // to 21, and z spans 27 to 33.
    ExpectPoint(moved.box.minimum, {8, 19, 27});
    ExpectPoint(moved.box.maximum, {12, 21, 33});

    // In place, and an empty box stays empty (its corners are not moved to infinity).
    zvscene_volume empty;
    // Source and destination are the same object. A radius of -1 marks an unset sphere, and the
    // box is left unset.
    empty.sphere = Sphere({0, 0, 5}, -1);
    zvscene::TransformVolume(empty, empty, TurnAndShift());
    ExpectPoint(empty.sphere.center, {10, 20, 35});
    EXPECT_EQ(empty.sphere.radius, -1);
    EXPECT_FALSE(empty.box.IsSet());
    // An unset box keeps kLargest as its minimum rather than a transformed value.
    EXPECT_EQ(empty.box.minimum.x, zvxglbox::kLargest);
}

TEST(SceneVolume, BoxesAgainstTheFrustum)
{
    zvcamera camera;  // along +x, 90 degrees, near 0.1, far 100000
    struct box_case
    {
        const char* name;
        zvxglbox box;
        bool visible;
    };
    // A box counts as visible if it meets the frustum at all, so one straddling the near plane or
    // reaching partly in from the side is kept. At 90 degrees, y from 20 to 22 at x from 10 to 12
    // lies outside, while y from 5 lies inside.
    const box_case cases[] = {
        {"in front", Box({10, -1, -1}, {12, 1, 1}), true},
        {"behind the eye", Box({-12, -1, -1}, {-10, 1, 1}), false},
        {"across the near plane", Box({-1, -0.01, -0.01}, {1, 0.01, 0.01}), true},
        {"beyond the far plane", Box({100001, -1, -1}, {100002, 1, 1}), false},
        {"out to the left", Box({10, 20, -1}, {12, 22, 1}), false},
        {"reaching in from the left", Box({10, 5, -1}, {12, 22, 1}), true},
        {"above", Box({10, -1, 13}, {12, 1, 15}), false},
    };
    for (const box_case& c : cases)
    {
        // SCOPED_TRACE adds the case name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zvscene::IsBoxVisible(c.box, camera), c.visible);
    }
}

TEST(SceneVolume, RadiusZeroSkipsTheSphereTest)
{
    zvcamera camera;
    const zvxglbox box_in_front = Box({10, -1, -1}, {12, 1, 1});
    const zvxglbox box_behind = Box({-12, -1, -1}, {-10, 1, 1});
    struct volume_case
    {
        const char* name;
        zvxglsphere sphere;
        zvxglbox box;
        bool visible;
    };
    // A volume is visible only if both tests pass. A radius of 0 or below skips the sphere test
    // and leaves the decision to the box.
    const volume_case cases[] = {
        {"radius 0 behind, box in front", Sphere({-50, 0, 0}, 0), box_in_front, true},
        {"unset radius behind, box in front", Sphere({-50, 0, 0}, -1), box_in_front, true},
        {"sphere behind, box in front", Sphere({-50, 0, 0}, 1), box_in_front, false},
        {"sphere in front, box behind", Sphere({11, 0, 0}, 1), box_behind, false},
        {"both in front", Sphere({11, 0, 0}, 1), box_in_front, true},
    };
    for (const volume_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zvscene::IsVolumeVisible(c.sphere, c.box, camera), c.visible);
    }
}

TEST(SceneVolume, NearIsASumOfSquares)
{
    zvcamera camera;
    camera.position = {100, 0, 0};
    // r = 3, distance 4: inside while |centre - eye| < 5 (not 7).
    EXPECT_TRUE(zvscene::IsSphereNear(Sphere({104.99, 0, 0}, 3), camera, 4));
    EXPECT_FALSE(zvscene::IsSphereNear(Sphere({105.01, 0, 0}, 3), camera, 4));
    EXPECT_FALSE(zvscene::IsSphereNear(Sphere({100, 5, 0}, 3), camera, 4));
    EXPECT_FALSE(zvscene::IsSphereNear(Sphere({106, 0, 0}, 3), camera, 4));
}

TEST(SceneVolume, LargeEnoughComparesTheAngularSize)
{
    const settings_guard guard;
    zvcamera camera;
    camera.SetPerspective(1, 1, 0.1, 1000);
    camera.position = {0, 0, 0};
    // atan(1 / 100) x 2 / 2 = 0.0099997, just below the default threshold 0.01.
    const zvxglsphere sphere = Sphere({0, 100, 0}, 1);
    EXPECT_FALSE(zvscene::IsLargeEnough(sphere, camera, 1.0));
    EXPECT_TRUE(zvscene::IsLargeEnough(sphere, camera, 0.99));
    // At 99 units, atan(1 / 99) is about 0.0101, which is above the threshold.
    EXPECT_TRUE(zvscene::IsLargeEnough(Sphere({0, 99, 0}, 1), camera, 1.0));
    // A narrower window makes the same sphere larger.
    camera.SetHalfWidth(0.5);
    EXPECT_TRUE(zvscene::IsLargeEnough(sphere, camera, 1.0));

    // With threshold 0.005, the bar is 0.005 times the factor. Factor 1.9 gives 0.0095, below the
    // sphere's 0.0099997, while 2.0 gives 0.01, above it.
    zvscene_settings::Current().lod_size_threshold = 0.005;
    camera.SetHalfWidth(1);
    EXPECT_TRUE(zvscene::IsLargeEnough(sphere, camera, 1.9));
    EXPECT_FALSE(zvscene::IsLargeEnough(sphere, camera, 2.0));

    // Every object is large enough for an orthographic camera.
    camera.SetOrthographic(-1000, 1000, -1000, 1000, 0, 1000);
    EXPECT_TRUE(zvscene::IsLargeEnough(Sphere({0, 1e6, 0}, 1e-9), camera, 100.0));
}
}  // namespace
