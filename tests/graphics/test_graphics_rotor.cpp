// Rotors: the whole rotor with its three geometry lists, the disc on its own and the single blade:
// fades, the rotor shader's values, turns, shadows, sort offsets, render entries and scaling.
#include "foundation/zvmath.h"
#include "foundation/zvrandom.h"
#include "graphics/graphics_rotor.h"
#include "graphics_fixture.h"
#include "graphics_test_helpers.h"
#include "part_graphics_support.h"
#include "turning_test_support.h"
#include "renderer/zvcamera.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/test_scene_support.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// These are the message ids for angle, speed, flapping and position; SetRotorIds writes them into
// an object and the Send helpers address them, so the four stay distinct.
constexpr uint32 kRotorAngle = 31;
constexpr uint32 kRotorSpeed = 32;
constexpr uint32 kRotorFlapping = 33;
constexpr uint32 kRotorPosition = 34;

// Works for any type with these four id fields, here rotorgraphics and graphics_rotor_disk.
template <typename C>
void SetRotorIds(C& object)
{
    object.AngleID = kRotorAngle;
    object.RotationSpeedID = kRotorSpeed;
    object.FlappingID = kRotorFlapping;
    object.PositionID = kRotorPosition;
}

using graphics_test::ExpectMatrix;

// Reads count floats of the named uniform from shader slot 0 or 1 of a geometry's binding, after
// that shader's callback has run.
std::vector<float32> Uniform(zvxglgeometry& geometry, int32 slot, const char* name, int32 count)
{
    return UniformAfterCallback(*ShadersOf(geometry).shaders[slot], name, count);
}

// A rotor with one sharp, one blurred and two disc geometries bound to the recording renderer.
class RotorShaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recording renderer must be current before LoadResources binds shaders.
        zvrenderer::SetCurrent(new recording_renderer);
        // Four distinct uv scales make the order of texcoord_scaling visible in the uniform.
        material.uvscale_diffuse = 2;
        material.uvscale_normal = 3;
        material.uvscale_specular = 4;
        material.uvscale_luminance = 5;
        material.shader_hint = zvstring("interior decal");
        SetRotorIds(rotor);
        rotor.GeometryList.Append(sharp.get());
        rotor.GeometryBlurred.Append(blurred.get());
        rotor.GeometryDisk.Append(disc.get());
        rotor.GeometryDisk.Append(disc2.get());
    }
    void TearDown() override
    {
        // The geometries are destroyed before ReleaseCurrent, while the renderer they were bound
        // to is still current.
        sharp.reset();
        blurred.reset();
        disc.reset();
        disc2.reset();
        zvrenderer::ReleaseCurrent();
    }

    zvxglmaterial material;
    std::unique_ptr<zvxglgeometry> sharp = OnePatchGeometry(&material);
    std::unique_ptr<zvxglgeometry> blurred = OnePatchGeometry(nullptr);
    std::unique_ptr<zvxglgeometry> disc = OnePatchGeometry(nullptr);
    std::unique_ptr<zvxglgeometry> disc2 = OnePatchGeometry(nullptr);
    rotorgraphics rotor;
};
}  // namespace

TEST_F(RotorShaders, BindsEachListAndHandsTheLightingOfAnUnlitPart)
{
    rotor.Axis = {0, 0, 3};
    rotor.LoadResources(zvstring("model/"));
    // The axis of length 3 leaves LoadResources with z 1.
    EXPECT_EQ(rotor.Axis.z, 1);
    // Both discs bind the rotor shader pair, the blurred list the blade pair and the sharp list
    // the standard pair, whose two slots hold distinct shaders.
    EXPECT_EQ(Binding(*disc), "rotor rotor none 1");
    EXPECT_EQ(Binding(*disc2), "rotor rotor none 1");
    EXPECT_EQ(Binding(*blurred), "blade blade depth_onlynotex 1");
    EXPECT_EQ(Binding(*sharp), "lads_standard lads_standard depth_onlynotex 0");
    EXPECT_NE(ShadersOf(*sharp).shaders[0], ShadersOf(*sharp).shaders[1]);

    // The hint is not read: interior brighten stays 0 and the flag opaque.
    EXPECT_EQ(Uniform(*sharp, 0, "texcoord_scaling", 4), (std::vector<float32>{2, 3, 4, 5}));
    // A mat3 column takes four floats; the fourth is padding.
    const std::vector<float32> illumination = Uniform(*sharp, 1, "uni_light_illumination", 12);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(illumination[4 * column + row], row == column ? 1.0f : 0.0f) << row << column;
    EXPECT_EQ(Uniform(*sharp, 0, "uni_light_luminance", 4), (std::vector<float32>{0, 0, 0, 0}));
    EXPECT_EQ(Uniform(*sharp, 0, "uni_interior_brighten", 1), std::vector<float32>{0});
}

TEST_F(RotorShaders, FadesWithSpeedAndStopsTheSharpShadowAtOneTenth)
{
    rotor.LoadResources(zvstring());
    zvxglpatch* own = sharp->GetPatchList()[0];
    zvxglpatch* blurred_patch = blurred->GetPatchList()[0];
    // Each case gives the speed sent, the speed stored, the fade and whether the sharp patch draws
    // in pass 2; with the fade speed of 50, fade is 50 / (50 + speed), so 50 gives 0.5 and 450
    // gives 0.1, while a negative speed is stored as 0 and gives 1.
    struct speed_case
    {
        float64 sent;
        float64 stored;
        float64 fade;
        bool shadow;
    } cases[] = {{0, 0, 1, true},     {50, 50, 0.5, true},  {449, 449, 50.0 / 499, true},
                 {450, 450, 0.1, false}, {900, 900, 50.0 / 950, false}, {-10, 0, 1, true}};
    for (const speed_case& c : cases)
    {
        EXPECT_TRUE(SendDouble(rotor, kRotorSpeed, c.sent));
        rotor.PreRender(nullptr, 0);
        EXPECT_EQ(rotor.rotation_speed, c.stored);
        EXPECT_DOUBLE_EQ(rotor.fade, c.fade) << c.sent;
        // The discs get 1 - fade and the blurred list fade itself, so the two cross-fade as the
        // speed rises.
        EXPECT_FLOAT_EQ(Uniform(*disc, 1, "uni_rotor_BladeFade", 1)[0], float32(1 - c.fade)) << c.sent;
        EXPECT_FLOAT_EQ(Uniform(*blurred, 0, "uni_blade_fade", 1)[0], float32(c.fade)) << c.sent;
        // Pass 2 of the sharp patch draws only while fade stays above 0.1: 449 keeps it, 450 drops
        // it.
        EXPECT_EQ(rotor.PrepareDraw(own, nullptr, 2), c.shadow) << c.sent;
        // Pass 0 of the sharp patch and pass 2 of the blurred patch draw at every speed tried.
        EXPECT_TRUE(rotor.PrepareDraw(own, nullptr, 0));
        EXPECT_TRUE(rotor.PrepareDraw(blurred_patch, nullptr, 2));
    }

    // Without a fade speed a resting rotor is sharp, a turning one blurred.
    rotor.RotationSpeedFade = 0;
    rotor.rotation_speed = 0;
    rotor.PreRender(nullptr, 0);
    EXPECT_EQ(rotor.fade, 1);
    rotor.rotation_speed = 3;
    rotor.PreRender(nullptr, 0);
    EXPECT_EQ(rotor.fade, 0);
}

TEST_F(RotorShaders, RotorValuesInUniformOrderWithTheFlappingSigns)
{
    rotor.Pivot = {1, 0, 0};
    rotor.X0 = {0, 0, 1};
    rotor.Y0 = {1, 0, 0};
    rotor.BladePitch = 0.25;
    rotor.LoadResources(zvstring());
    // The flapping (0.1, -0.2, 0.3) reaches the shader as (-0.1, 0.2, 0.3): its first two
    // components change sign.
    EXPECT_TRUE(SendVector3(rotor, kRotorFlapping, {0.1, -0.2, 0.3}));
    EXPECT_TRUE(SendVector3(rotor, kRotorPosition, {0, 0, 10}));

    // Before the first UpdateTransform the world matrix is the identity.
    rotor.PreRender(nullptr, 0);
    // With an identity world matrix the world centre equals the pivot (1, 0, 0).
    EXPECT_EQ(Uniform(*disc, 0, "uni_rotor_WorldCenter", 3), (std::vector<float32>{1, 0, 0}));

    // A quarter turn: the pivot stays, the body lifts it; the axis z is unchanged by a turn about itself.
    EXPECT_TRUE(SendDouble(rotor, kRotorAngle, zvmath::kPi / 2));
    rotor.UpdateTransform();
    rotor.PreRender(nullptr, 0);
    zvshader& shader = *ShadersOf(*disc2).shaders[1];
    const std::vector<float32> world_center = UniformAfterCallback(shader, "uni_rotor_WorldCenter", 3);
    EXPECT_NEAR(world_center[0], 1, 1e-6);
    EXPECT_NEAR(world_center[1], 0, 1e-6);
    // The turn leaves the pivot in place, and the body position (0, 0, 10) lifts it to (1, 0, 10).
    EXPECT_NEAR(world_center[2], 10, 1e-6);
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_Center", 3), (std::vector<float32>{1, 0, 0}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_Axis", 3), (std::vector<float32>{0, 0, 1}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_Axis2", 3), (std::vector<float32>{0, 0, 1}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_X", 3), (std::vector<float32>{0, 0, 1}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_Y", 3), (std::vector<float32>{1, 0, 0}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_RotorFlapping", 3), (std::vector<float32>{-0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_BladePitch", 1), std::vector<float32>{0.25f});
    // Speed 0 gives fade 1, so the disc's BladeFade, 1 - fade, is 0.
    EXPECT_EQ(UniformAfterCallback(shader, "uni_rotor_BladeFade", 1), std::vector<float32>{0});

    // A body turned a quarter about x carries the axis to -y.
    rotor.OrientationID = 35;
    EXPECT_TRUE(SendQuaternion(rotor, 35, {std::sqrt(0.5), std::sqrt(0.5), 0, 0}));
    rotor.UpdateTransform();
    rotor.PreRender(nullptr, 0);
    const std::vector<float32> axis = UniformAfterCallback(shader, "uni_rotor_Axis", 3);
    EXPECT_NEAR(axis[0], 0, 1e-6);
    EXPECT_NEAR(axis[1], -1, 1e-6);
    EXPECT_NEAR(axis[2], 0, 1e-6);
}

// A rotor whose every setting is out of all reason, read as a description gives it, binds its lists
// and turns frame after frame at any received speed, angle and flapping with one line at most (the
// axis it cannot use): no setting counts, sizes or loops anything.
TEST_F(RotorShaders, OutlandishSettingsCostOneLineAtMostAndNothingPerFrame)
{
    // Every setting is written through its text reader, as a loaded description would be; the four
    // vector settings get the value three times.
    const char* const settings[] = {"X0", "Y0", "Axis", "Pivot", "BladeNumber", "Radius", "BladePitch",
                                    "RotationSpeedFade"};
    for (const char* value : {"1e15", "1e30", "1e308", "inf", "nan", "-1", "-1e308", "0"})
    {
        SCOPED_TRACE(value);
        // A fresh capture for each value, so each value's log is counted on its own.
        zvtest::log_capture log("rotor_outlandish");
        for (const char* name : settings)
        {
            zv2propertyinfo* property = rotorgraphics::StaticTypeInfo()->FindProperty(zvstring(name));
            ASSERT_NE(property, nullptr) << name;
            const bool vector = std::string(name) == "X0" || std::string(name) == "Y0" || std::string(name) == "Axis" ||
                                std::string(name) == "Pivot";
            const std::string text = vector ? std::string(value) + " " + value + " " + value : value;
            property->ReadText(&rotor, zvstring(text.c_str()));
        }
        // strtod also reads inf and nan; Radius must now hold the parsed value, and nan is matched
        // through isnan because it never equals itself.
        const float64 received = std::strtod(value, nullptr);
        EXPECT_TRUE(rotor.Radius == received || (std::isnan(received) && std::isnan(rotor.Radius)));
        // The name lets the zero-axis notice say which rotor it concerns.
        rotor.Name = zvstring("main_rotor");
        rotor.LoadResources(zvstring());
        rotor.InitTransform();
        // Each of 200 frames sends the same value as speed and flapping, with a growing angle, and
        // runs every pass and the sort offset.
        for (int frame = 0; frame < 200; ++frame)
        {
            EXPECT_TRUE(SendDouble(rotor, kRotorSpeed, received));
            EXPECT_TRUE(SendDouble(rotor, kRotorAngle, received * frame));
            EXPECT_TRUE(SendVector3(rotor, kRotorFlapping, {received, received, received}));
            rotor.UpdateTransform();
            rotor.PreRender(nullptr, 0);
            for (int32 pass = 0; pass < 3; ++pass)
                rotor.PrepareDraw(sharp->GetPatchList()[0], nullptr, pass);
            rotor.GetSortOffset(disc.get());
        }
        // Each value may log at most one line, and every logged line must be the zero-axis notice.
        EXPECT_LE(log.Count("\n"), 1) << log.Text();
        EXPECT_EQ(log.Count("\n"), log.Count("(zero axis in 'main_rotor', default used)")) << log.Text();
    }
}

TEST_F(RotorShaders, TurnsBackwardsSortsOnTheFirstDiscAndListsItsEntries)
{
    rotor.Pivot = {0, 1, 0};
    rotor.InitTransform();
    // The angle is 0.3 about the default z axis, and the rotor applies it backwards, as -0.3.
    EXPECT_TRUE(SendDouble(rotor, kRotorAngle, 0.3));
    rotor.UpdateTransform();
    // (1, 1, 0) is one unit off the pivot along x; about z by -0.3.
    ExpectPoint(rotor.world_transform, {1, 1, 0}, {std::cos(0.3), 1 - std::sin(0.3), 0});

    rotor.Radius = 5;
    // Only the first disc gets an offset; both -10.5 here and -4.2 for a radius of 2 in the disk
    // test equal -2.1 times Radius.
    EXPECT_DOUBLE_EQ(rotor.GetSortOffset(disc.get()), -10.5);
    EXPECT_EQ(rotor.GetSortOffset(disc2.get()), 0);
    EXPECT_EQ(rotor.GetSortOffset(blurred.get()), 0);
    EXPECT_EQ(rotor.GetSortOffset(sharp.get()), 0);
    rotorgraphics empty;
    EXPECT_EQ(empty.GetSortOffset(nullptr), 0);

    zvslist<graphics_render_item> items;
    rotor.AddRenderItems(items);
    // One entry per geometry, in list order: sharp, blurred, then both discs; only the sharp one
    // has kind 0.
    ASSERT_EQ(items.count, 4);
    const zvxglgeometry* order[] = {sharp.get(), blurred.get(), disc.get(), disc2.get()};
    const int32 kinds[] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(items[i].geometry, order[i]) << i;
        EXPECT_EQ(items[i].kind, kinds[i]) << i;
        EXPECT_EQ(items[i].object, &rotor);
    }

    zvslist<zvxglgeometry*> collected;
    // CollectGeometry appends: the null already in the list stays first, and the four geometries
    // follow in the same order.
    collected.Append(nullptr);
    rotor.CollectGeometry(collected);
    ASSERT_EQ(collected.count, 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(collected[i + 1], order[i]);
}

TEST(Rotor, ScalesItsExtraListsOnlyWithTheGeometryFlag)
{
    zvslist<zvxglpatch*> patches;
    patches.Append(scene_test::MakeLine("blurred", 2));  // (0, 0, 0) and (1, 2, 3)
    zvxglgeometry blurred(zvstring("blurred"), zvmatrix4d::Identity(), patches);
    patches.Append(scene_test::MakeLine("disc", 2));
    zvxglgeometry disc(zvstring("disc"), zvmatrix4d::Identity(), patches);
    rotorgraphics rotor;
    rotor.GeometryBlurred.Append(&blurred);
    rotor.GeometryDisk.Append(&disc);
    rotor.Pivot = {0, 0, 1};
    rotor.Axis = {0, 0, 1};

    // With the flag false, the disc vertices stay as they are, while Pivot and Radius double,
    // Radius from its default of 1 to 2.
    rotor.Scale(2, false);
    EXPECT_EQ(scene_test::Items(disc.GetPatchList()[0]->vertices), (std::vector<float32>{0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(rotor.Pivot.z, 2);
    EXPECT_EQ(rotor.Radius, 2);

    // With the flag set, the blurred and disc vertices double too, as do Pivot and Radius; the
    // axis and the fade speed of 50 stay.
    rotor.ScaleGeometry(2, true);
    EXPECT_EQ(scene_test::Items(blurred.GetPatchList()[0]->vertices), (std::vector<float32>{0, 0, 0, 2, 4, 6}));
    EXPECT_EQ(scene_test::Items(disc.GetPatchList()[0]->vertices), (std::vector<float32>{0, 0, 0, 2, 4, 6}));
    EXPECT_EQ(rotor.Pivot.z, 4);
    EXPECT_EQ(rotor.Radius, 4);
    EXPECT_EQ(rotor.Axis.z, 1);
    EXPECT_EQ(rotor.RotationSpeedFade, 50);

    // The disk alone defaults its axis to x; a scale of 3 triples only Pivot and Radius.
    graphics_rotor_disk alone;
    alone.Pivot = {1, 0, 0};
    alone.Scale(3, true);
    EXPECT_EQ(alone.Pivot.x, 3);
    EXPECT_EQ(alone.Radius, 3);
    EXPECT_EQ(alone.Axis.x, 1);
}

TEST(RotorDisk, NeverTurnsNorCastsAShadowAndFadesFromTheSpeedMagnitude)
{
    // The inner block destroys the disk and its geometries before the renderer is released.
    zvrenderer::SetCurrent(new recording_renderer);
    {
        auto first = OnePatchGeometry(nullptr);
        auto second = OnePatchGeometry(nullptr);
        graphics_rotor_disk disk;
        SetRotorIds(disk);
        disk.GeometryList.Append(first.get());
        disk.GeometryList.Append(second.get());
        disk.Pivot = {0, 1, 0};
        disk.LoadResources(zvstring());
        EXPECT_EQ(Binding(*first), "rotor rotor none 1");

        EXPECT_TRUE(SendDouble(disk, kRotorSpeed, -50));
        EXPECT_TRUE(SendDouble(disk, kRotorAngle, 0.3));
        EXPECT_TRUE(SendVector3(disk, kRotorFlapping, {0.1, -0.2, 0.3}));
        EXPECT_TRUE(SendVector3(disk, kRotorPosition, {0, 0, 2}));
        disk.InitTransform();
        disk.PreRender(nullptr, 0);
        disk.UpdateTransform();
        // The speed keeps its sign, the angle message is ignored (angle stays 0), and the world
        // matrix is only the position translation.
        EXPECT_EQ(disk.rotation_speed, -50);
        EXPECT_EQ(disk.angle, 0);
        ExpectMatrix(disk.world_transform, scene_test::Translation(0, 0, 2));
        // BladeFade comes from the magnitude of -50, giving 0.5; storing the speed as 0, as the
        // rotor does, would give 0.
        EXPECT_EQ(Uniform(*second, 0, "uni_rotor_BladeFade", 1), std::vector<float32>{0.5f});
        // The flapping signs change as they do for the rotor.
        EXPECT_EQ(Uniform(*second, 0, "uni_rotor_RotorFlapping", 3), (std::vector<float32>{-0.1f, 0.2f, 0.3f}));
        EXPECT_EQ(Uniform(*second, 1, "uni_rotor_Axis2", 3), (std::vector<float32>{1, 0, 0}));
        EXPECT_EQ(Uniform(*second, 1, "uni_rotor_BladePitch", 1), std::vector<float32>{0.1f});

        for (const float64 speed : {0.0, 50.0, 500.0})
        {
            disk.rotation_speed = speed;
            disk.PreRender(nullptr, 0);
            for (zvxglgeometry* geometry : {first.get(), second.get()})
            {
                // At each speed tried, pass 2 is refused for both geometries, so the disk casts no
                // shadow, while passes 0 and 1 draw.
                EXPECT_FALSE(disk.PrepareDraw(geometry->GetPatchList()[0], nullptr, 2)) << speed;
                EXPECT_TRUE(disk.PrepareDraw(geometry->GetPatchList()[0], nullptr, 0)) << speed;
                EXPECT_TRUE(disk.PrepareDraw(geometry->GetPatchList()[0], nullptr, 1)) << speed;
            }
        }

        disk.Radius = 2;
        // Only the first geometry gets an offset: -2.1 × 2 = -4.2.
        EXPECT_DOUBLE_EQ(disk.GetSortOffset(first.get()), -4.2);
        EXPECT_EQ(disk.GetSortOffset(second.get()), 0);
        zvslist<graphics_render_item> items;
        disk.AddRenderItems(items);
        ASSERT_EQ(items.count, 2);
        EXPECT_EQ(items[0].kind, graphics_render_item::kPainted);
        EXPECT_EQ(items[1].kind, graphics_render_item::kPainted);
        EXPECT_EQ(items[1].geometry, second.get());
    }
    zvrenderer::ReleaseCurrent();
}

TEST(RotorBlade, FadesFromTheSpeedMagnitude)
{
    zvrenderer::SetCurrent(new recording_renderer);
    {
        auto geometry = OnePatchGeometry(nullptr);
        graphics_rotor_blade blade;
        blade.RotationSpeedID = kRotorSpeed;
        blade.GeometryList.Append(geometry.get());
        blade.Pivot = {0, 0, 0.5};
        blade.Radius = 6;
        blade.LoadResources(zvstring());
        EXPECT_EQ(Binding(*geometry), "blade blade depth_onlynotex 1");
        for (const float64 speed : {5.0, -5.0})
        {
            EXPECT_TRUE(SendDouble(blade, kRotorSpeed, speed));
            blade.PreRender(nullptr, 0);
            EXPECT_EQ(Uniform(*geometry, 0, "uni_blade_fade", 1), std::vector<float32>{0.5f}) << speed;
        }
        // Pivot and Radius reach the blade shader as its centre and radius.
        EXPECT_EQ(Uniform(*geometry, 1, "uni_blade_center", 3), (std::vector<float32>{0, 0, 0.5f}));
        EXPECT_EQ(Uniform(*geometry, 1, "uni_blade_radius", 1), std::vector<float32>{6});
        blade.rotation_speed = 15;
        blade.PreRender(nullptr, 0);
        // 0.5 at a magnitude of 5 and 0.25 at 15 both fit fade = 5 / (5 + speed).
        EXPECT_DOUBLE_EQ(blade.fade, 0.25);
        blade.RotationSpeedFade = 0;
        blade.rotation_speed = 0;
        blade.PreRender(nullptr, 0);
        EXPECT_EQ(blade.fade, 1);
    }
    zvrenderer::ReleaseCurrent();
}

TEST(RotorBlade, ShadowThinsOutAtRandomBetweenTwentyAndThirty)
{
    auto geometry = OnePatchGeometry(nullptr);
    auto foreign = OnePatchGeometry(nullptr);
    graphics_rotor_blade blade;
    blade.GeometryList.Append(geometry.get());
    zvxglpatch* patch = geometry->GetPatchList()[0];
    // A fixed seed makes the random shadow counts repeatable.
    zvrandom::Seed(78);

    // Counts how many of calls pass-2 requests for the blade's own patch are granted at the given
    // speed.
    const auto drawn = [&](float64 speed, int32 calls) {
        blade.rotation_speed = speed;
        int32 count = 0;
        for (int32 i = 0; i < calls; ++i)
            count += blade.PrepareDraw(patch, nullptr, 2) ? 1 : 0;
        return count;
    };
    // At 20, and at each negative speed tried, every request is granted; at 30 and 45 none is.
    EXPECT_EQ(drawn(20, 1000), 1000);
    EXPECT_EQ(drawn(-5, 1000), 1000);
    EXPECT_EQ(drawn(-40, 1000), 1000) << "a negative speed always casts its shadow";
    EXPECT_EQ(drawn(30, 1000), 0);
    EXPECT_EQ(drawn(45, 1000), 0);
    // At 25, midway, about half are granted: between 4800 and 5200 of 10000.
    const int32 half = drawn(25, 10000);
    EXPECT_GE(half, 4800);
    EXPECT_LE(half, 5200);
    // A patch outside the blade's list, and pass 1, draw regardless of speed.
    EXPECT_TRUE(blade.PrepareDraw(foreign->GetPatchList()[0], nullptr, 2));
    EXPECT_TRUE(blade.PrepareDraw(patch, nullptr, 1));
}

TEST(RotorBlade, ShiftThenTheInputTransform)
{
    graphics_rotor_blade blade;
    blade.PositionID = kRotorPosition;
    blade.Shift = {0, 0, 0.5};
    blade.Scale(2, false);  // the load-time order: Scale, then InitTransform
    blade.InitTransform();
    EXPECT_TRUE(SendVector3(blade, kRotorPosition, {3, 0, 0}));
    blade.UpdateTransform();
    const zvmatrix4d body_shift = zvmatrix4d::Multiply(scene_test::Translation(3, 0, 0), scene_test::Translation(0, 0, 1));
    // Shift 0.5 is doubled to 1, and the world matrix is the body translation times the Shift
    // translation.
    ExpectMatrix(blade.world_transform, body_shift);

    const zvmatrix4d m = zvmatrix4d::RotationAboutPivot(zvmatrix4d::FromAxisAngle(0.7, {0, 1, 0}), {1, 0, 0});
    blade.InputTransform.SetConstant(m);
    blade.UpdateTransform();
    // The input is multiplied last on the right, so it acts on the geometry before Shift and body.
    ExpectMatrix(blade.world_transform, zvmatrix4d::Multiply(body_shift, m));

    // Always visible, whatever the inside-view names say.
    blade.ShowInside.Append(zvstring("cabin"));
    zvcamera cockpit;
    cockpit.inside_view = 1;
    cockpit.view_name_hash = zvstring("cockpit").Hash();
    EXPECT_TRUE(blade.IsVisible(nullptr, &cockpit, false));
    rotorgraphics rotor;
    rotor.ShowInside.Append(zvstring("cabin"));
    // The rotor with the same ShowInside list is hidden in this cockpit view, while the blade was
    // not.
    EXPECT_FALSE(rotor.IsVisible(nullptr, &cockpit, false));
}

TEST(Rotor, ExtraGeometryListsAreLinkedByName)
{
    zvxglgeometry blades;
    zvxglgeometry disc;
    zvlink_context context;
    context.AddPointerResolver(zvpointer_typeinfo<zvxglgeometry>(), 0, [&](const zvstring& name) -> void* {
        const std::string text = zvtest::Narrow(name);
        // Only the names blades and disc resolve; any other name yields null.
        return text == "blades" ? &blades : text == "disc" ? &disc : nullptr;
    });
    rotorgraphics rotor;
    zvtypeinfo* type = rotor.GetTypeInfo();
    // The text is a space-separated list: ghost does not resolve and is left out, yet the link
    // still succeeds.
    EXPECT_TRUE(type->FindProperty(zvstring("GeometryBlurred"))->Link(&rotor, zvstring("blades ghost"), context, 0));
    EXPECT_TRUE(type->FindProperty(zvstring("GeometryDisk"))->Link(&rotor, zvstring("disc blades"), context, 0));
    EXPECT_EQ(scene_test::Items(rotor.GeometryBlurred), std::vector<zvxglgeometry*>{&blades});
    // Names are kept in the order given, and GeometryList stays empty.
    EXPECT_EQ(scene_test::Items(rotor.GeometryDisk), (std::vector<zvxglgeometry*>{&disc, &blades}));
    EXPECT_FALSE(rotor.GeometryList.HasItems());
}

TEST(RotorTypes, GoldenList)
{
    const std::string head = "AngleID:zvmessagepumpid RotationSpeedID:zvmessagepumpid FlappingID:zvmessagepumpid "
                             "X0:vector3_float64 Y0:vector3_float64 Axis:vector3_float64 Pivot:vector3_float64 "
                             "BladeNumber:uint32 ";
    const std::string tail = "Radius:float64 BladePitch:float64 RotationSpeedFade:float64";
    // The rotor and the disk share the head and tail; only the rotor adds the two extra geometry
    // lists.
    ExpectPartType("rotorgraphics", "graphics_body", head + "GeometryBlurred:list_pointer GeometryDisk:list_pointer " + tail);
    ExpectPartType("graphics_rotor_disk", "graphics_body", head + tail);
    ExpectPartType("graphics_rotor_blade", "graphics_body",
                   "RotationSpeedID:zvmessagepumpid Shift:vector3_float64 Pivot:vector3_float64 Radius:float64 "
                   "RotationSpeedFade:float64 InputTransform:zvgetinput<zvmatrix4d>");

    zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("rotorgraphics"));
    // The created object is handed to unique_ptr; the rotor defaults to the z axis and one blade,
    // the disk to the x axis.
    std::unique_ptr<rotorgraphics> rotor(static_cast<rotorgraphics*>(made.object));
    EXPECT_EQ(rotor->Axis.z, 1);
    EXPECT_EQ(rotor->BladeNumber, 1u);
    made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("graphics_rotor_disk"));
    std::unique_ptr<graphics_rotor_disk> disk(static_cast<graphics_rotor_disk*>(made.object));
    EXPECT_EQ(disk->Axis.x, 1);
}
