// The animation display: page selection and the changed flag, the visibility of its geometries,
// its pose from messages, its own viewport kept by a render switch inside it; and the lighting
// inputs and shader choice of lighted graphics.
#include "../paint/kind_recorder.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "graphics/graphics_animation_display.h"
#include "paint/zvgraphics_animation_readouts.h"
#include "renderer/zvcamera.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvxglmaterial.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using zvtest::Narrow;

namespace
{
// Builds a geometry of one material-less patch with the identity transform whose bounding sphere
// is the given centre and radius; the visibility tests place these spheres in front of or behind
// ForwardCamera.
std::unique_ptr<zvxglgeometry> GeometryAt(const zvvector3d& centre, float64 radius)
{
    zvslist<zvxglpatch*> patches;
    patches.Append(new zvxglpatch(zvstring("screen")));
    auto geometry = std::make_unique<zvxglgeometry>(zvstring("screen"), zvmatrix4d::Identity(), patches);
    geometry->sphere.center = centre;
    geometry->sphere.radius = radius;
    return geometry;
}

// A camera at the origin looking along +x.
zvcamera ForwardCamera()
{
    // The tests count on spheres at negative x lying behind this camera and spheres at x = 35 or
    // 50 lying in view.
    zvcamera camera;
    camera.SetPerspective(1.0, 0.75, 0.5, 1000.0);
    return camera;
}

// A display whose RenderList holds three page probes, so page p is entry p of the list; Frame
// drives one render and reports which entry got the context.
struct display_with_pages
{
    display_with_pages()
    {
        // Appending in array order is what ties a page index to the selection value that picks it.
        for (page_probe& page : pages)
            page.AppendTo(display.RenderList);
    }
    // Fires and returns the page that got the frame, -1 for none.
    int32 Frame(float64 input, zvcamera* camera, bool* changed)
    {
        // The input picks the page: the cases show it rounded to the nearest index (1.6 and 1.9
        // give 2, 0.2 gives 0), and values landing outside 0..2 fire nothing.
        SetConstant(display.InputDisplay, input);
        // Each probe's context count is taken before the render, so a page that fired is the one
        // whose list grew.
        size_t before[3];
        for (int32 p = 0; p < 3; ++p)
            before[p] = pages[p].contexts.size();
        zvgraphics_render context;
        context.camera = camera;
        display.Render(context);
        // When no page fires, *changed keeps whatever the caller stored there.
        int32 fired = -1;
        for (int32 p = 0; p < 3; ++p)
            if (pages[p].contexts.size() != before[p])
            {
                // At most one page may take a frame; a second one fails here.
                EXPECT_EQ(fired, -1);
                fired = p;
                *changed = pages[p].contexts.back().changed;
            }
        return fired;
    }
    graphics_animation_display display;
    page_probe pages[3];
};

}  // namespace

// Trace: the first 1.6 selects 2 and sets the flag, the repeat and 1.9 still round to 2 and clear
// it, and the 2 after 3.5 is unchanged because a frame that fires nothing leaves the remembered
// selection at 2.
TEST(AnimationDisplay, SelectionSetsTheChangedFlagOnlyWhenItChanges)
{
    display_with_pages d;
    struct frame
    {
        float64 input;
        int32 page;
        bool changed;
    } frames[] = {{1.6, 2, true}, {1.6, 2, false}, {1.9, 2, false}, {0, 0, true},  {0.2, 0, false},
                  {2, 2, true},   {3.5, -1, false}, {2, 2, false},  {-1.6, -1, false}, {NAN, -1, false}};
    for (const frame& f : frames)
    {
        bool changed = false;
        EXPECT_EQ(d.Frame(f.input, nullptr, &changed), f.page) << f.input;
        // The flag is only checked for frames that fired, since Frame writes it only then.
        if (f.page >= 0)
        {
            EXPECT_EQ(changed, f.changed) << f.input;
        }
    }
    // Neither -1.6 nor NaN overwrote the selection kept from the last page that fired.
    EXPECT_EQ(d.display.last_selection, 2);
}

TEST(AnimationDisplay, GeometryOutOfViewPaintsNothingAndKeepsTheSelection)
{
    display_with_pages d;
    // Both spheres lie at negative x, behind the camera: centre -50 with radius 1 and centre -10
    // with radius 2.
    auto behind = GeometryAt({-50, 0, 0}, 1);
    auto also_behind = GeometryAt({-10, 3, 0}, 2);
    d.display.GeometryList.Append(behind.get());
    d.display.GeometryList.Append(also_behind.get());
    zvcamera camera = ForwardCamera();
    bool changed = false;
    // The display starts with this selection value, and an out-of-view frame leaves it as it is.
    EXPECT_EQ(d.display.last_selection, -72);
    EXPECT_EQ(d.Frame(1, &camera, &changed), -1);
    EXPECT_EQ(d.display.last_selection, -72);
    // No camera: counted as visible.
    EXPECT_EQ(d.Frame(1, nullptr, &changed), 1);
    // The selection moved from the initial value to 1, so the flag is set.
    EXPECT_TRUE(changed);
    EXPECT_EQ(d.Frame(1, &camera, &changed), -1);
    // Moved in front by its pose: the sphere follows the world transform, the flag stays clear.
    d.display.PositionID = 5;
    d.display.OrientationID = 6;
    // Shifted by 60 along x, the spheres sit at x = 10 and x = 50; the selection is still 1, kept
    // from the camera-less frame across the out-of-view frame since.
    SendPose(d.display, 5, {60, 0, 0}, 6, {1, 0, 0, 0});
    changed = true;
    EXPECT_EQ(d.Frame(1, &camera, &changed), 1);
    EXPECT_FALSE(changed);
    // One geometry in view is enough.
    SendPose(d.display, 5, {45, 0, 0}, 6, {1, 0, 0, 0});
    // With a shift of 45 the first sphere is at x = -5 with radius 1, still behind, while the
    // second at x = 35 is in view, and input 2 changes the selection.
    EXPECT_EQ(d.Frame(2, &camera, &changed), 2);
    EXPECT_TRUE(changed);
}

// Scale doubles Shift, InitTransform puts it into the local translation, and the world translation
// is the position plus the shift turned by the orientation.
TEST(AnimationDisplay, WorldTranslationIsPositionPlusRotatedShift)
{
    graphics_animation_display display;
    display.PositionID = 5;
    display.OrientationID = 6;
    display.Shift = {1, 2, 0};
    // A factor of 2 turns Shift (1, 2, 0) into (2, 4, 0).
    display.Scale(2, false);
    EXPECT_EQ(display.Shift.y, 4);
    display.InitTransform();
    EXPECT_EQ(display.local_transform.m[12], 2);
    EXPECT_EQ(display.local_transform.m[13], 4);
    // 90 degrees about z, not normalised.
    const float64 h = std::sqrt(0.5) * 2;
    // The quaternion has length 2, yet the results show a pure quarter turn: the shift (2, 4, 0)
    // becomes (-4, 2, 0), and adding the position (10, 20, 30) gives (6, 22, 30).
    SendPose(display, 5, {10, 20, 30}, 6, {h, 0, 0, h});
    display.UpdateTransform();
    EXPECT_NEAR(display.world_transform.m[12], 10 - 4, 1e-12);
    EXPECT_NEAR(display.world_transform.m[13], 20 + 2, 1e-12);
    EXPECT_NEAR(display.world_transform.m[14], 30, 1e-12);
    // Render recomputes the same world transform.
    display.world_transform = zvmatrix4d::Identity();
    // Render with a default context refreshes world_transform from the pose already received,
    // undoing the identity written above.
    display.Render({});
    EXPECT_NEAR(display.world_transform.m[13], 22, 1e-12);
    EXPECT_TRUE(display.PrepareDraw(nullptr, nullptr, 2));
}

TEST(AnimationDisplay, RenderSwitchInsideKeepsTheDisplaysViewport)
{
    // The renderer is made current before the painter and display exist and is released only after
    // the inner scope has destroyed them.
    zvrenderer::SetCurrent(new recording_renderer);
    {
        zvpaint painter(zvstring("en"), false);
        graphics_animation_display display;
        display.TargetPosition = {128, 64};
        display.TargetSize = {256, 128};
        graphics_animation_render_switch selector;
        // Entry 0 of the display's RenderList forwards each render context to the switch's Render.
        display.RenderList.AppendNew().Replace(
            new zvvalue_sink_action<zvgraphics_render>(
                &selector, [](void* object, zvgraphics_render context) {
                    static_cast<graphics_animation_render_switch*>(object)->Render(context);
                }),
            1);
        struct viewport_probe
        {
            static void Fire(void* object, zvgraphics_render context)
            {
                const zvpaint& p = *context.paint;
                *static_cast<std::vector<float32>*>(object) = {p.viewport_x,     p.viewport_y,  p.viewport_width,
                                                               p.viewport_height, p.canvas_width, p.canvas_height};
            }
        };
        std::vector<float32> seen;
        page_probe first;
        // The switch's entry 0 is a page probe and entry 1 the viewport probe; an input of 1
        // selects entry 1, so only the probe runs, as the last check confirms.
        first.AppendTo(selector.RenderList);
        selector.RenderList.AppendNew().Replace(new zvvalue_sink_action<zvgraphics_render>(&seen, &viewport_probe::Fire),
                                                2);
        SetConstant(selector.Input, 1.0);
        zvgraphics_render context;
        context.paint = &painter;
        display.Render(context);
        // The canvas size seen inside the switch equals the display's TargetSize.
        EXPECT_EQ(seen, (std::vector<float32>{0.25f, 0.125f, 0.5f, 0.25f, 256, 128}));
        EXPECT_TRUE(first.contexts.empty());
    }
    zvrenderer::ReleaseCurrent();
}

// For each type the test checks its name, its one base, its own properties in registration order,
// and that creation by name through graphics yields the same type info.
TEST(AnimationDisplay, TypesAndProperties)
{
    struct expected_type
    {
        zvtypeinfo* type;
        zvtypeinfo* base;
        const char* name;
        std::vector<const char*> properties;
    } types[] = {
        {graphics_lighted::StaticTypeInfo(),
         graphics_body::StaticTypeInfo(),
         "graphics_lighted",
         {"InputLuminance", "InputIllumination0", "InputIllumination1", "InputIllumination2"}},
        {graphics_animation_display::StaticTypeInfo(),
         graphics_lighted::StaticTypeInfo(),
         "graphics_animation_display",
         {"RenderList", "InputDisplay", "TargetScale", "TargetPosition", "TargetSize", "Render", "PositionID",
          "OrientationID", "Shift"}},
    };
    for (const expected_type& t : types)
    {
        EXPECT_EQ(Narrow(zvstring(t.type->name)), t.name);
        ASSERT_EQ(t.type->bases.count, 1);
        EXPECT_EQ(t.type->bases[0], t.base);
        ASSERT_EQ(t.type->properties.count, int64(t.properties.size())) << t.name;
        for (size_t i = 0; i < t.properties.size(); ++i)
            EXPECT_EQ(Narrow(zvstring(t.type->properties[int64(i)]->name)), t.properties[i]) << t.name;
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(t.name));
        ASSERT_EQ(made.type, t.type) << t.name;
        // Owning the created object here deletes it at the end of each iteration.
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    }
}

TEST(LightedGraphics, PreRenderReadsTheLightingInputs)
{
    graphics_lighted lighted;
    lighted.PreRender(nullptr, 0);
    EXPECT_EQ(lighted.luminance.w, 0);  // unconnected: kept
    EXPECT_EQ(lighted.illumination.m[0], 0);  // identity replaced by the zero inputs
    struct luminance_case
    {
        zvvector3d value;
        float64 w;
    } cases[] = {{{10, 10, 10}, 1.0}, {{10.5, 0, 0}, 0.0}, {{0, 0, 11}, 0.0}};
    // x and z pass through unchanged; w comes out 1 for (10, 10, 10) and 0 for the other two
    // values, so it depends on the value and not only on whether the input is connected.
    for (const luminance_case& c : cases)
    {
        SetConstant(lighted.InputLuminance, c.value);
        lighted.PreRender(nullptr, 0);
        EXPECT_EQ(lighted.luminance.x, c.value.x);
        EXPECT_EQ(lighted.luminance.z, c.value.z);
        EXPECT_EQ(lighted.luminance.w, c.w) << c.value.x;
    }
    // Input 1 fills the entries with second index 1, x at (0, 1) and z at (2, 1), while (1, 0)
    // stays 0 because Illumination0 is still unconnected.
    SetConstant(lighted.InputIllumination1, zvvector3d{0.1, 0.2, 0.3});
    lighted.PreRender(nullptr, 0);
    EXPECT_EQ(lighted.illumination(0, 1), 0.1);
    EXPECT_EQ(lighted.illumination(2, 1), 0.3);
    EXPECT_EQ(lighted.illumination(1, 0), 0);
}

// LoadResources installs a shader manager on the patch whose classes follow the material's shader
// hint; each case gives the hint, the class of slots 0 and 1, whether slot 2 holds a depth shader,
// and the flags value.
TEST(LightedGraphics, ShadersChosenByTheMaterialHint)
{
    // A recording renderer is current while the shaders load for every case and is released at the
    // end.
    zvrenderer::SetCurrent(new recording_renderer);
    struct hint_case
    {
        const char* hint;
        const char* expected;  // class of slots 1 and 0
        bool depth;
        uint8 flag;
    } cases[] = {
        {"old LADS-G2000I part", "glass", false, 1},
        {"glass exterior", "glass_exterior", false, 1},
        {"Glass Interior Instrument", "glass_instrument", false, 1},
        {"glass interior", "glass", false, 1},
        {"DimOut", "darken", false, 1},
        {"darken", "darken", false, 1},
        {"decal interior", "standard", true, 1},
        {"lads-t21", "standard", true, 0},
        {"", "standard", true, 0},
    };
    for (const hint_case& c : cases)
    {
        zvxglmaterial material;
        material.shader_hint = zvstring(c.hint);
        auto geometry = GeometryAt({0, 0, 0}, 1);
        geometry->GetPatchList()[0]->material = &material;
        graphics_lighted lighted;
        lighted.GeometryList.Append(geometry.get());
        lighted.LoadResources(zvstring("model/"));
        const zvshader_manager& shaders = *geometry->GetPatchList()[0]->shader_manager;
        EXPECT_EQ(shaders.flags, c.flag) << c.hint;
        EXPECT_EQ(shaders.shaders[2] != nullptr, c.depth) << c.hint;
        // Slots 0 and 1 hold the same class but must be separate instances.
        ASSERT_NE(shaders.shaders[0], shaders.shaders[1]);
        for (int32 slot = 0; slot < 2; ++slot)
        {
            zvshader* s = shaders.shaders[slot];
            const std::string name = c.expected;
            // Darken is also checked for its dimout value: 1 for the hint DimOut and 0 for darken.
            bool matches = false;
            if (name == "glass")
                matches = dynamic_cast<zvshader_lads_glass*>(s) != nullptr;
            else if (name == "glass_exterior")
                matches = dynamic_cast<zvshader_lads_glass_exterior*>(s) != nullptr;
            else if (name == "glass_instrument")
                matches = dynamic_cast<zvshader_lads_glass_instrument*>(s) != nullptr;
            else if (name == "darken")
                matches = dynamic_cast<zvshader_lads_darken*>(s) != nullptr &&
                          static_cast<zvshader_lads_darken*>(s)->dimout == (std::string(c.hint) == "DimOut" ? 1.0 : 0.0);
            else
                matches = dynamic_cast<zvshader_lads_standard*>(s) != nullptr;
            EXPECT_TRUE(matches) << c.hint << " slot " << slot;
        }
        // The patch's material pointer is cleared before the iteration's material goes out of
        // scope.
        geometry->GetPatchList()[0]->material = nullptr;
    }
    zvrenderer::ReleaseCurrent();
}
