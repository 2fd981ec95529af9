/*
 * Checks the point light node: its property list and defaults, the glow it computes for a camera
 * position, how pose messages, Shift, R0 and InputTransform place it, modulation from a linked
 * flasher, and the render item it adds. Glow runs Update against a camera built by CameraAt and
 * returns the filled glow. ExpectGlow turns a cone factor g into the expected colour, alpha, size
 * and radius, so each case only needs to state g.
 */
#include "graphics_fixture.h"

#include "graphics/graphics_flasher.h"
#include "graphics/graphics_pointlight.h"
#include "renderer/zvcamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The red of a white light seen straight on: g = 1 gives 1 / (0.7 + 1) = 1 / 1.7; kSize is the
// default Size.
constexpr float64 kFull = 1.0 / 1.7;
constexpr float64 kSize = 0.025;

zvcamera CameraAt(const zvvector3d& position)
{
    zvcamera camera;
    camera.SetPerspective(1.0, 1.0, 0.1, 1000.0);
    // Looking back at the origin; the glow depends only on the position.
    camera.SetLookAt(position, {-position.x, -position.y, -position.z}, {0, 0, 1});
    camera.Update();
    return camera;
}

// A fresh glow per call, filled only by Update, so no earlier frame's values leak into a case.
graphics_pointlight_glow Glow(graphics_pointlight& light, const zvvector3d& camera_position)
{
    graphics_pointlight_glow glow;
    light.Update(CameraAt(camera_position), glow);
    return glow;
}

// The glow of intensity g, with the colour's first three components scaling it.
void ExpectGlow(const graphics_pointlight_glow& glow, float64 g, const zvvector4d& colour, float64 size,
                const char* what)
{
    // g = 1 gives 1/1.7, g = 2 gives 2/2.4, g = 0 gives 0; the radius is (g + 8) * size, so even
    // an unlit glow keeps a radius of 8 * size.
    const float64 intensity = g / (0.7 * g + 1.0);
    EXPECT_NEAR(glow.red, intensity * colour.x, 1e-6) << what;
    EXPECT_NEAR(glow.green, intensity * colour.y, 1e-6) << what;
    EXPECT_NEAR(glow.blue, intensity * colour.z, 1e-6) << what;
    EXPECT_EQ(glow.alpha, 1.0) << what;
    EXPECT_EQ(glow.size, size) << what;
    EXPECT_NEAR(glow.radius, (g + 8.0) * size, 1e-6) << what;
}

// Column-major: entries 12 to 14 hold the translation.
zvvector3d TranslationOf(const zvmatrix4d& m) { return {m.m[12], m.m[13], m.m[14]}; }

void ExpectPoint(const zvvector3d& got, const zvvector3d& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}
}  // namespace

// InputModulation is connected out of the box and yields 1.0, while InputTransform is unconnected;
// X0, the cone axis in these tests, defaults to +x.
TEST(PointLightNode, TypeAndDefaults)
{
    ExpectNodeTypes({{"graphics_pointlight",
                      "PositionID:zvmessagepumpid OrientationID:zvmessagepumpid Shift:vector3_float64 "
                      "InputModulation:zvgetinput<double> InputTransform:zvgetinput<zvmatrix4d> R0:vector3_float64 "
                      "X0:vector3_float64 Color:vector4_float64 ConeCenter:float64 ConeCutoff:float64 Size:float64 "
                      "Brightness:float64"}});
    graphics_pointlight light;
    EXPECT_FALSE(light.InputModulation.IsUnconnected());
    EXPECT_EQ(light.InputModulation.Get(), 1.0);
    EXPECT_TRUE(light.InputTransform.IsUnconnected());
    EXPECT_EQ(light.X0.x, 1.0);
    EXPECT_EQ(light.ConeCenter, 0.7);
    EXPECT_EQ(light.ConeCutoff, 0.0);
    EXPECT_EQ(light.Size, kSize);
    EXPECT_EQ(light.Brightness, 1.0);
}

// Cameras sit 10 away on the axis, across it or behind it; only the direction from the light
// matters.
TEST(PointLightNode, GlowFollowsTheConeBrightnessAndColour)
{
    // The camera at (350, 1000 * c35) is 1000 from the light with a cosine of 0.35 to X0, half of
    // ConeCenter 0.7 with cutoff 0, and g comes out 0.5.
    const float64 c35 = std::sqrt(1.0 - 0.35 * 0.35);
    struct glow_case
    {
        const char* what;
        zvvector3d camera;
        float64 cone_center;
        float64 cone_cutoff;
        float64 brightness;
        float64 g;
    };
    const glow_case cases[] = {
        {"on the axis in front", {10, 0, 0}, 0.7, 0.0, 1.0, 1.0},
        {"at 90 degrees", {0, 10, 0}, 0.7, 0.0, 1.0, 0.0},
        {"behind", {-10, 0, 0}, 0.7, 0.0, 1.0, 0.0},
        {"behind and aside", {-10, 10, 0}, 0.7, 0.0, 1.0, 0.0},
        {"half way into the cone", {350, 1000 * c35, 0}, 0.7, 0.0, 1.0, 0.5},
        {"twice as bright", {10, 0, 0}, 0.7, 0.0, 2.0, 2.0},
        {"equal cone, above the cutoff", {10, 0, 0}, 0.5, 0.5, 1.0, 1.0},
        {"equal cone, below the cutoff", {0, 10, 0}, 0.5, 0.5, 1.0, 0.0},
        {"equal cone, on the cutoff", {0, 10, 0}, 0.0, 0.0, 1.0, 0.0},
    };
    for (const glow_case& c : cases)
    {
        graphics_pointlight light;
        light.ConeCenter = c.cone_center;
        light.ConeCutoff = c.cone_cutoff;
        light.Brightness = c.brightness;
        ExpectGlow(Glow(light, c.camera), c.g, light.Color, kSize, c.what);
    }

    graphics_pointlight light;
    const graphics_pointlight_glow front = Glow(light, {10, 0, 0});
    EXPECT_NEAR(front.red, kFull, 1e-12);
    EXPECT_NEAR(front.radius, 9 * kSize, 1e-12);
    // The fourth colour component has no effect; Size scales both sizes.
    light.Color = {1, 0.5, 0.25, 0.1};
    light.Size = 0.5;
    ExpectGlow(Glow(light, {10, 0, 0}), 1.0, light.Color, 0.5, "coloured");
}

TEST(PointLightNode, PoseMessagesPlaceAndTurnTheLight)
{
    graphics_pointlight light;
    light.PositionID = 21;
    light.OrientationID = 22;
    // Id 23 matches neither PositionID nor OrientationID, so the light does not answer.
    EXPECT_FALSE(SendDouble(light, 23, 1.0));
    // A quarter turn about z, sent unnormalised: X0 turns onto +y.
    EXPECT_TRUE(SendQuaternion(light, 22, {0.7071 * 3, 0, 0, 0.7071 * 3}));
    ExpectGlow(Glow(light, {0, 10, 0}), 1.0, light.Color, kSize, "on the +y side");
    ExpectGlow(Glow(light, {10, 0, 0}), 0.0, light.Color, kSize, "on the old axis");

    // Moving the body to (100,0,0) moves the glow with it: the camera at (100,10,0) sees it along
    // the turned axis.
    EXPECT_TRUE(SendVector3(light, 21, {100, 0, 0}));
    ExpectGlow(Glow(light, {100, 10, 0}), 1.0, light.Color, kSize, "moved with the body");
    ExpectPoint(TranslationOf(light.world_transform), {100, 0, 0}, "body position");
}

TEST(PointLightNode, WorldTransformChainsBodyInputAndLocal)
{
    graphics_pointlight light;
    light.OrientationID = 5;
    light.PositionID = 6;
    light.Shift = {0, 0, 7};
    // Scale(2, false) doubles Shift to z = 14 but leaves Size at kSize; R0 is set after Scale and
    // so stays (0,2,0).
    light.Scale(2.0, false);
    EXPECT_EQ(light.Shift.z, 14.0);
    light.R0 = {0, 2, 0};
    light.InitTransform();
    ExpectPoint(TranslationOf(light.local_transform), {0, 0, 14}, "Shift after InitTransform");

    // Without R0 the Shift is gone after the first frame.
    graphics_pointlight unshifted;
    unshifted.Shift = {3, 0, 0};
    unshifted.InitTransform();
    // One frame through Update is enough to drop the Shift when R0 is zero.
    Glow(unshifted, {10, 0, 0});
    ExpectPoint(TranslationOf(unshifted.world_transform), {0, 0, 0}, "Shift without R0");

    // P: a quarter turn about z at (1, 0, 0); T: a quarter turn about x lifted by 3.
    ASSERT_TRUE(SendQuaternion(light, 5, {std::sqrt(0.5), 0, 0, std::sqrt(0.5)}));
    ASSERT_TRUE(SendVector3(light, 6, {1, 0, 0}));
    zvmatrix4d t = zvmatrix4d::Identity();
    // In column-major order m[5], m[6], m[9] and m[10] send y to z and z to -y, and m[14] adds 3
    // in z.
    t.m[5] = 0;
    t.m[6] = 1;
    t.m[9] = -1;
    t.m[10] = 0;
    t.m[14] = 3;
    light.InputTransform.SetConstant(t);
    Glow(light, {10, 0, 0});
    ExpectPoint(TranslationOf(light.local_transform), {0, 2, 0}, "R0 replaces Shift");
    // R0 (0, 2, 0) -> T: (0, 0, 5) -> P: (1, 0, 5).
    ExpectPoint(TranslationOf(light.world_transform), {1, 0, 5}, "P x T x L");
    EXPECT_EQ(light.R0.y, 2.0);
    EXPECT_EQ(light.Size, kSize);
}

TEST(PointLightNode, ModulationFollowsALinkedFlasher)
{
    fx_node_model model;
    graphics_flasher flasher;
    model.Add("beacon", flasher);
    // Sets Function by text through the type's property reader, as a loaded model would.
    graphics_flasher::StaticTypeInfo()->FindProperty(zvstring("Function"))->ReadText(&flasher, zvstring("squarewave"));
    flasher.Minimum = 0.25;
    flasher.Maximum = 0.75;
    graphics_pointlight light;
    ASSERT_TRUE(model.Link(light, "InputModulation", "beacon.Output"));

    // The square wave reads its maximum at time 0.25 and its minimum at 0.75, and the glow's g
    // follows the modulation value directly.
    flasher.InputTime.SetConstant(0.25);
    ExpectGlow(Glow(light, {10, 0, 0}), 0.75, light.Color, kSize, "flasher at its maximum");
    flasher.InputTime.SetConstant(0.75);
    ExpectGlow(Glow(light, {10, 0, 0}), 0.25, light.Color, kSize, "flasher at its minimum");
}

TEST(PointLightNode, AddsOnePointLightEntry)
{
    graphics_pointlight light;
    zvxglgeometry geometry;
    light.GeometryList.Append(&geometry);
    zvslist<graphics_render_item> items;
    items.Append({nullptr, nullptr, graphics_render_item::kGeometry});
    // Appends one kPointLight entry after the existing item, with the light as object and no
    // geometry, even though GeometryList holds one.
    light.AddRenderItems(items);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[1].object, &light);
    EXPECT_EQ(items[1].geometry, nullptr);
    EXPECT_EQ(items[1].kind, graphics_render_item::kPointLight);
    // Cleared so the light no longer lists the stack geometry, which goes out of scope before the
    // light does.
    light.GeometryList.Clear();
}
