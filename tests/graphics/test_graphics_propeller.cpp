// Propellers: rest positions, blur and blade fades, damage, the shadow pass, sort offsets, scaling,
// the shaders they bind with the values their callbacks write, and the blade's pitch and turn.
#include "foundation/zvmath.h"
#include "graphics/graphics_propeller.h"
#include "graphics_fixture.h"
#include "part_graphics_support.h"
#include "turning_test_support.h"
#include "renderer/zvcamera.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Any distinct non-zero ids work here; ids left at 0 match no message.
constexpr uint32 kPropellerAngle = 21;
constexpr uint32 kPropellerSpeed = 22;
constexpr uint32 kPropellerDamage = 23;
constexpr uint32 kPropellerPosition = 24;

// Templated so one helper serves propellergraphics and graphics_propeller_blade, which both carry
// these four id fields.
template <typename C>
void SetPropellerIds(C& object)
{
    object.AngleID = kPropellerAngle;
    object.RotationSpeedID = kPropellerSpeed;
    object.DamageID = kPropellerDamage;
    object.PositionID = kPropellerPosition;
}

// One frame as these tests drive it: PreRender first, then UpdateTransform, whose world_transform
// the checks read.
void Frame(graphics& object)
{
    object.PreRender(nullptr, 0);
    object.UpdateTransform();
}

class PropellerShaders : public ::testing::Test
{
protected:
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    // The geometry carrying the bound shaders is destroyed while the recording renderer is still
    // current, then the renderer is released.
    void TearDown() override
    {
        geometry.reset();
        zvrenderer::ReleaseCurrent();
    }

    std::unique_ptr<zvxglgeometry> geometry = OnePatchGeometry(nullptr);
};
}  // namespace

// With three stops a speed of 0.5 draws 2.5 at 2π/3 and -0.5 at -2π/3, the stop at or below; speed
// 1.0 or no stops draws the angle as received, and a speed of -0.5 snaps like 0.5.
TEST(Propeller, RestsOnTheStopAtOrBelowItsAngleWhileNearlyStopped)
{
    struct rest_case
    {
        uint32 stops;
        float64 speed;
        float64 angle;
        float64 drawn;
    } cases[] = {
        {3, 0.5, 2.5, 2.0 * zvmath::kPi / 3},    {3, 0.5, -0.5, -2.0 * zvmath::kPi / 3},
        {3, 1.0, 2.5, 2.5},                       {0, 0.5, 2.5, 2.5},
        {3, -0.5, 2.5, 2.0 * zvmath::kPi / 3},   {3, 0.5, -2.0 * zvmath::kPi / 3, -2.0 * zvmath::kPi / 3},
        {4, 0.0, 7.0, 2.0 * zvmath::kPi},         {3, 0.5, 1e300, 1e300},
    };
    for (const rest_case& c : cases)
    {
        propellergraphics propeller;
        SetPropellerIds(propeller);
        propeller.NumberStops = c.stops;
        propeller.Pivot = {0, 1, 2};
        propeller.InitTransform();
        EXPECT_TRUE(SendDouble(propeller, kPropellerAngle, c.angle));
        EXPECT_TRUE(SendDouble(propeller, kPropellerSpeed, c.speed));
        EXPECT_TRUE(SendVector3(propeller, kPropellerPosition, {10, 0, 0}));
        Frame(propeller);
        // A point one unit off the pivot turns about x through the pivot, then moves with the body.
        ExpectPoint(propeller.world_transform, {0, 2, 2}, {10, 1 + std::cos(c.drawn), 2 + std::sin(c.drawn)});
        EXPECT_EQ(propeller.angle, c.angle) << "the received angle is kept";
    }
}

TEST(Propeller, BlurFadeFromTheSpeedMagnitude)
{
    propellergraphics propeller;
    SetPropellerIds(propeller);
    propeller.RotationSpeedFade = 400;
    // The speed is stored as its magnitude, and 1 - 100 / (2 * 400) gives the 0.875 fade.
    EXPECT_TRUE(SendDouble(propeller, kPropellerSpeed, -100));
    propeller.PreRender(nullptr, 0);
    EXPECT_EQ(propeller.rotation_speed, 100);
    EXPECT_DOUBLE_EQ(propeller.fade, 0.875);

    struct fade_case
    {
        float64 fade_speed;
        float64 speed;
        float64 fade;
    } cases[] = {{50, 0, 1}, {50, 25, 0.75}, {50, 50, 0.5}, {50, 100, 0}, {50, 150, 0}, {0, 0, 1}, {0, 3, 0}};
    for (const fade_case& c : cases)
    {
        propeller.RotationSpeedFade = c.fade_speed;
        // Setting rotation_speed directly skips the message, so PreRender works from the field.
        propeller.rotation_speed = c.speed;
        propeller.PreRender(nullptr, 0);
        EXPECT_DOUBLE_EQ(propeller.fade, c.fade) << c.fade_speed << " at " << c.speed;
    }
}

TEST(Propeller, DamageHidesItAndIgnoresTheInsideViewRule)
{
    propellergraphics propeller;
    SetPropellerIds(propeller);
    propeller.ShowInside.Append(zvstring("cabin"));
    zvcamera cockpit;
    cockpit.inside_view = 1;
    cockpit.view_name_hash = zvstring("cockpit").Hash();
    // Even a camera whose inside view is not named in ShowInside sees the propeller while the
    // third argument is false.
    EXPECT_TRUE(propeller.IsVisible(nullptr, &cockpit, false));

    // Damage above 0.5 hides the propeller, for both calls, and dropping back to 0 shows it again.
    const float64 steps[] = {0.5, 0.51, 0.0};
    const bool visible[] = {true, false, true};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(SendDouble(propeller, kPropellerDamage, steps[i]));
        EXPECT_EQ(propeller.IsVisible(nullptr, nullptr, false), visible[i]) << steps[i];
        EXPECT_EQ(propeller.IsVisible(nullptr, &cockpit, true), visible[i]) << steps[i];
    }

    // A payload too short for its double still answers and keeps the state.
    EXPECT_TRUE(SendDouble(propeller, kPropellerDamage, 1.0));
    const uint8 short_payload[4] = {0, 0, 0, 0};
    // A four-byte payload is answered but leaves damage and angle as they were, so the propeller
    // stays hidden and angle stays 1.5.
    EXPECT_TRUE(SendBytes(propeller, kPropellerDamage, short_payload, 4));
    EXPECT_FALSE(propeller.IsVisible(nullptr, nullptr, false));
    EXPECT_TRUE(SendDouble(propeller, kPropellerAngle, 1.5));
    EXPECT_TRUE(SendBytes(propeller, kPropellerAngle, short_payload, 4));
    EXPECT_EQ(propeller.angle, 1.5);

    graphics_propeller_blade blade;
    SetPropellerIds(blade);
    // The blade hides on the same side of 0.5 as the propeller.
    EXPECT_TRUE(SendDouble(blade, kPropellerDamage, 0.51));
    EXPECT_FALSE(blade.IsVisible(nullptr, nullptr, false));
    EXPECT_TRUE(SendDouble(blade, kPropellerDamage, 0.5));
    EXPECT_TRUE(blade.IsVisible(nullptr, nullptr, false));
}

TEST(Propeller, AnswersItsOwnIdsThenTheBodysOnly)
{
    propellergraphics propeller;
    EXPECT_FALSE(SendDouble(propeller, kPropellerAngle, 1)) << "ids left at 0 match nothing";
    SetPropellerIds(propeller);
    propeller.OrientationID = 25;
    EXPECT_TRUE(SendDouble(propeller, kPropellerAngle, 1.5));
    EXPECT_TRUE(SendDouble(propeller, kPropellerSpeed, 7));
    // The propeller answers its four own ids and the body's OrientationID; a position message
    // lands in body_matrix, y in m[13].
    EXPECT_TRUE(SendVector3(propeller, kPropellerPosition, {1, 2, 3}));
    EXPECT_TRUE(SendQuaternion(propeller, 25, {1, 0, 0, 0}));
    EXPECT_FALSE(SendDouble(propeller, 26, 9));
    EXPECT_EQ(propeller.angle, 1.5);
    EXPECT_EQ(propeller.rotation_speed, 7);
    EXPECT_EQ(propeller.body_matrix.m[13], 2);
}

TEST(Propeller, SortOffsetScaleAndRenderEntries)
{
    auto first = OnePatchGeometry(nullptr);
    auto second = OnePatchGeometry(nullptr);
    propellergraphics propeller;
    propeller.Radius = 1.5;
    // With no geometries the sort offset is 0; once listed, each geometry gets -2.1 * Radius =
    // -3.15.
    EXPECT_EQ(propeller.GetSortOffset(nullptr), 0);
    propeller.GeometryList.Append(first.get());
    propeller.GeometryList.Append(second.get());
    EXPECT_DOUBLE_EQ(propeller.GetSortOffset(first.get()), -3.15);
    EXPECT_DOUBLE_EQ(propeller.GetSortOffset(second.get()), -3.15);

    zvslist<graphics_render_item> items;
    propeller.AddRenderItems(items);
    // One kPainted item per listed geometry, in list order.
    ASSERT_EQ(items.count, 2);
    EXPECT_EQ(items[1].geometry, second.get());
    EXPECT_EQ(items[0].kind, graphics_render_item::kPainted);
    EXPECT_EQ(items[1].kind, graphics_render_item::kPainted);

    propeller.Pivot = {1, -2, 3};
    propeller.Axis = {0, 0, 2};
    // Scale(2, true) doubles Pivot and Radius and leaves Axis and RotationSpeedFade, whose default
    // is 50, untouched.
    propeller.Scale(2, true);
    EXPECT_EQ(propeller.Pivot.x, 2);
    EXPECT_EQ(propeller.Pivot.y, -4);
    EXPECT_EQ(propeller.Pivot.z, 6);
    EXPECT_EQ(propeller.Radius, 3);
    EXPECT_EQ(propeller.Axis.z, 2);
    EXPECT_EQ(propeller.RotationSpeedFade, 50);

    graphics_propeller_blade blade;
    blade.Pivot = {1, 0, 0};
    blade.PitchAxis = {0, 0, 1};
    // The blade doubles Pivot and its default Radius of 1, keeps PitchAxis and its default Axis
    // (1,0,0), and defaults RotationSpeedFade to 20.
    blade.Scale(2, false);
    EXPECT_EQ(blade.Pivot.x, 2);
    EXPECT_EQ(blade.Radius, 2);
    EXPECT_EQ(blade.PitchAxis.z, 1);
    EXPECT_EQ(blade.Axis.x, 1);
    EXPECT_EQ(blade.RotationSpeedFade, 20);
    EXPECT_EQ(blade.GetSortOffset(nullptr), 0);
    blade.GeometryList.Append(first.get());
    items.Clear();
    blade.AddRenderItems(items);
    ASSERT_EQ(items.count, 1);
    // A blade adds plain kGeometry items, not painted ones.
    EXPECT_EQ(items[0].kind, graphics_render_item::kGeometry);
}

TEST_F(PropellerShaders, PropellerBindsTwoTransparentShadersAndHandsItsValues)
{
    auto foreign = OnePatchGeometry(nullptr);
    propellergraphics propeller;
    propeller.GeometryList.Append(geometry.get());
    propeller.Axis = {0, 3, 4};
    propeller.Pivot = {1, 2, 3};
    propeller.Radius = 1.25;
    propeller.BladePitch = 0.75;
    propeller.LoadResources(zvstring("model/"));
    EXPECT_EQ(Binding(*geometry), "propeller propeller none 1");
    EXPECT_NE(ShadersOf(*geometry).shaders[0], ShadersOf(*geometry).shaders[1]);
    // LoadResources normalises the axis: (0,3,4) has length 5, giving (0, 0.6, 0.8).
    EXPECT_DOUBLE_EQ(propeller.Axis.y, 0.6);
    EXPECT_DOUBLE_EQ(propeller.Axis.z, 0.8);

    zvshader& shader = *ShadersOf(*geometry).shaders[0];
    // The slot 0 callback writes Pivot as the centre, Radius, the normalised axis and BladePitch.
    EXPECT_EQ(UniformAfterCallback(shader, "uni_propeller_Center", 3), (std::vector<float32>{1, 2, 3}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_propeller_Radius", 1), std::vector<float32>{1.25f});
    EXPECT_EQ(UniformAfterCallback(shader, "uni_propeller_Axis", 3), (std::vector<float32>{0, 0.6f, 0.8f}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_propeller_BladePitch", 1), std::vector<float32>{0.75f});

    // Defaults: blade fade 0.25 at speed 25, 1 from 100 on; shadows only below 90.
    zvxglpatch* patch = geometry->GetPatchList()[0];
    zvxglpatch* other = foreign->GetPatchList()[0];
    struct speed_case
    {
        float64 speed;
        float32 blade_fade;
        bool shadow;
    } cases[] = {{0, 0, true}, {25, 0.25f, true}, {89.9, 0.899f, true}, {90, 0.9f, false}, {100, 1, false},
                 {250, 1, false}};
    for (const speed_case& c : cases)
    {
        propeller.rotation_speed = c.speed;
        propeller.PreRender(nullptr, 0);
        EXPECT_FLOAT_EQ(UniformAfterCallback(*ShadersOf(*geometry).shaders[1], "uni_propeller_BladeFade", 1)[0],
                        c.blade_fade)
            << c.speed;
        EXPECT_EQ(propeller.PrepareDraw(patch, nullptr, 2), c.shadow) << c.speed;
        EXPECT_TRUE(propeller.PrepareDraw(patch, nullptr, 0));
        EXPECT_TRUE(propeller.PrepareDraw(patch, nullptr, 1));
        EXPECT_TRUE(propeller.PrepareDraw(other, nullptr, 2));
    }
}

TEST_F(PropellerShaders, ZeroAxisKeepsTheDefaultAndSaysSoOnce)
{
    // Captures the propeller_axis channel so the warning can be counted across both LoadResources
    // calls.
    zvtest::log_capture log("propeller_axis");
    propellergraphics propeller;
    propeller.Name = zvstring("prop_left");
    propeller.Axis = {0, 0, 0};
    propeller.LoadResources(zvstring());
    propeller.LoadResources(zvstring());
    EXPECT_EQ(propeller.Axis.x, 1);
    EXPECT_EQ(propeller.Axis.y, 0);

    graphics_propeller_blade blade;
    blade.Name = zvstring("blade_1");
    blade.Axis = {0, 0, 0};
    blade.LoadResources(zvstring());
    EXPECT_EQ(blade.Axis.x, 1);
    // The zero-axis warning appears once per object though the propeller loads twice.
    EXPECT_EQ(log.Count("(zero axis in 'prop_left', default used)"), 1);
    EXPECT_EQ(log.Count("(zero axis in 'blade_1', default used)"), 1);
}

TEST_F(PropellerShaders, BladeFadesAndStopsCastingItsShadowAtTheFadeSpeed)
{
    auto foreign = OnePatchGeometry(nullptr);
    graphics_propeller_blade blade;
    SetPropellerIds(blade);
    blade.GeometryList.Append(geometry.get());
    blade.Axis = {2, 0, 0};
    blade.Pivot = {0.5, 0, 0};
    blade.Radius = 1.75;
    blade.LoadResources(zvstring());
    EXPECT_EQ(Binding(*geometry), "blade blade depth_onlynotex 1");
    // The blade's axis is normalised too: (2,0,0) becomes (1,0,0).
    EXPECT_EQ(blade.Axis.x, 1);

    zvxglpatch* patch = geometry->GetPatchList()[0];
    zvxglpatch* other = foreign->GetPatchList()[0];
    struct speed_case
    {
        float64 speed;
        float32 fade;
        bool shadow;
    } cases[] = {{0, 1, true}, {19.9, 0.50251f, true}, {20, 0.5f, false}, {40, 0.2f, false},
                 {-19.9, 0.50251f, true}, {-20, 0.5f, false}};
    for (const speed_case& c : cases)
    {
        EXPECT_TRUE(SendDouble(blade, kPropellerSpeed, c.speed));
        blade.PreRender(nullptr, 0);
        EXPECT_EQ(blade.rotation_speed, c.speed) << "the blade keeps the sign";
        zvshader& shader = *ShadersOf(*geometry).shaders[0];
        EXPECT_NEAR(UniformAfterCallback(shader, "uni_blade_fade", 1)[0], c.fade, 1e-5) << c.speed;
        EXPECT_EQ(blade.PrepareDraw(patch, nullptr, 2), c.shadow) << c.speed;
        EXPECT_TRUE(blade.PrepareDraw(patch, nullptr, 1));
        EXPECT_TRUE(blade.PrepareDraw(other, nullptr, 2));
    }
    // Without a fade speed a resting blade is sharp, a turning one gone.
    blade.RotationSpeedFade = 0;
    blade.rotation_speed = 0;
    blade.PreRender(nullptr, 0);
    EXPECT_EQ(blade.fade, 1);
    blade.rotation_speed = -3;
    blade.PreRender(nullptr, 0);
    EXPECT_EQ(blade.fade, 0);

    // The slot 1 callback writes Pivot as uni_blade_center and Radius as uni_blade_radius.
    zvshader& shader = *ShadersOf(*geometry).shaders[1];
    EXPECT_EQ(UniformAfterCallback(shader, "uni_blade_center", 3), (std::vector<float32>{0.5f, 0, 0}));
    EXPECT_EQ(UniformAfterCallback(shader, "uni_blade_radius", 1), std::vector<float32>{1.75f});
}

TEST(PropellerBlade, PitchesAboutItsPivotBeforeTurningBackwards)
{
    fx_node_model model;
    graphics_propeller_blade blade;
    SetPropellerIds(blade);
    blade.Pivot = {0, 0, 1};
    blade.PitchAxis = {0, 1, 0};
    blade.InitTransform();
    // A received angle of +π/2 is drawn as a -90 degree turn about x, backwards against the angle.
    EXPECT_TRUE(SendDouble(blade, kPropellerAngle, zvmath::kPi / 2));
    EXPECT_TRUE(SendVector3(blade, kPropellerPosition, {0, 0, 5}));

    // Unlinked: no pitch; the point (0, 1, 1) turns by -90 degrees about x to (0, 0, 0).
    Frame(blade);
    ExpectPoint(blade.world_transform, {0, 1, 1}, {0, 0, 5});

    // Linking InputPitch to the constant text 0.5 makes the second frame pitch the blade by -45
    // degrees about PitchAxis.
    ASSERT_TRUE(model.Link(blade, "InputPitch", "0.5"));
    Frame(blade);
    // The point (1, 0, 1) pitches by -45 degrees about y through the pivot to (s, 0, 1 + s), s = sqrt(1/2),
    // then turns by -90 degrees about x through the pivot to (s, s, 1), and the body lifts it by 5.
    const float64 s = std::sqrt(0.5);
    ExpectPoint(blade.world_transform, {1, 0, 1}, {s, s, 6});
}

TEST(PropellerTypes, GoldenList)
{
    ExpectPartType("propellergraphics", "graphics_body",
                   "AngleID:zvmessagepumpid RotationSpeedID:zvmessagepumpid DamageID:zvmessagepumpid "
                   "NumberStops:uint32 BladeNumber:uint32 Axis:vector3_float64 Pivot:vector3_float64 "
                   "Radius:float64 BladePitch:float64 RotationSpeedFade:float64 Smurf:vector4_float64 "
                   "InputPitch:zvgetinput<double>");
    ExpectPartType("graphics_propeller_blade", "graphics_body",
                   "AngleID:zvmessagepumpid RotationSpeedID:zvmessagepumpid DamageID:zvmessagepumpid "
                   "Axis:vector3_float64 Pivot:vector3_float64 PitchAxis:vector3_float64 "
                   "InputPitch:zvgetinput<double> Radius:float64 BladePitch:float64 RotationSpeedFade:float64");

    // The created object is a propellergraphics by name, so the cast holds, and the unique_ptr
    // owns and deletes it.
    zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("propellergraphics"));
    std::unique_ptr<propellergraphics> propeller(static_cast<propellergraphics*>(made.object));
    // Created by name, the propeller starts with two blades, Smurf w = 1, a fade speed of 50 and
    // InputPitch unconnected.
    EXPECT_EQ(propeller->BladeNumber, 2u);
    EXPECT_EQ(propeller->Smurf.w, 1);
    EXPECT_EQ(propeller->RotationSpeedFade, 50);
    EXPECT_TRUE(propeller->InputPitch.IsUnconnected());
}
