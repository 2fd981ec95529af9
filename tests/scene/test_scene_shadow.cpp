/*
 * Tests the scene's cascaded shadows against a test renderer that records its calls.
 * SetShadowParameters and CreateShadowMaps build the depth target and the cascade lookup texture.
 * PlaceShadowCascades and PlaceShadowCascadesFixed set each cascade's near/far split.
 * UpdateShadowLookup fills the lookup bytes, and RenderShadowMaps issues one depth pass per
 * cascade. Each test checks the scene's public fields, the captured log and the recorded calls,
 * using a fixture camera on the earth's surface and one sun light; the caster class lets a test
 * decide whether a cascade's queue holds anything.
 */
#include "scene_fixture.h"

#include "foundation/zvgeo.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "zvtest_support.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace scene_test;

namespace
{
// Scans the process-wide shader define list; the tests use this to check that shadow_array_mode
// and the presence of the array define agree after each setup.
bool HasArrayDefine()
{
    for (const zvstring& define : zvxglshader::GlobalDefines())
        if (zvtest::Ascii(define) == "ZV_SHADERDEFINE_SHADOWMAP_USE_ARRAY")
            return true;
    return false;
}

// A caster that queues itself while switched on; its sphere feeds the fit to the models.
class caster final : public zvsceneobject
{
public:
    // The sphere given here is what GetWorldSphere hands back for the fit to the models; both
    // boxes stay empty.
    caster(const zvvector3d& center, float64 radius) : zvsceneobject(0x20, true, zvstring("caster"), nullptr)
    {
        sphere.center = center;
        sphere.radius = radius;
    }
    bool IsGraphics() const override { return true; }
    void GetBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldSphere(zvxglsphere& out) override { out = sphere; }
    // Queues itself only when queues is non-null and queued is set, and returns queued either way,
    // so flipping queued makes a cascade's list empty or not without touching the scene.
    bool Cull(zvcamera&, zvcamera&, bool, bool, float64, zvscene_render_queues* queues, int32 list_index) override
    {
        if (queues && queued)
            zvscene::QueueItem(*queues, list_index, false, this, 0, nullptr, 0, 0);
        return queued;
    }
    bool HasOwnDraw() const override { return true; }
    // Records the pass kind of every draw; EmptyCascadesAreClearedOnceThenSkipped expects 2 for
    // each shadow draw.
    void DrawOwn(zvrenderer_common_uniforms*, zvcamera&, int32, int32 pass_kind) override
    {
        draws.push_back(pass_kind);
    }

    zvxglsphere sphere;
    bool queued = false;
    std::vector<int32> draws;
};

class SceneShadow : public SceneTest
{
protected:
    // A layered framebuffer and a 16384 texture limit let four cascades go into an array by
    // default, and they set the 16384-texel lookup width that later tests expect.
    void SetUp() override
    {
        SceneTest::SetUp();
        renderer->capabilities.layered_framebuffer = true;
        renderer->max_texture_size = 16384;
        // On the earth's surface, looking north-east-ish along the ground.
        camera.SetLookAt({0, 0, zvgeo::kEarthRadius}, {1, 0, 0}, {0, 0, 1});
        zvscene_light sun;
        sun.direction = {0.3, 0.2, 0.9};
        lights.Append(sun);
    }
    void TearDown() override
    {
        // The casters live on each test's stack, so the lists are emptied before the scene is torn
        // down and never keep pointers to destroyed objects.
        for (zvslist<zvsceneobject*>& list : scene->object_lists)
            list.Clear();  // the casters are the test's
        // The define list is global to the shader module, so a define added here would otherwise
        // still be present in the next test.
        zvxglshader::RemoveGlobalDefine(zvstring("ZV_SHADERDEFINE_SHADOWMAP_USE_ARRAY"));
        SceneTest::TearDown();
    }

    // Collects each cascade's near and far distances in order, for direct comparison with
    // split_list literals.
    std::vector<std::pair<float64, float64>> Splits() const
    {
        std::vector<std::pair<float64, float64>> splits;
        for (const zvscene_shadow_cascade& cascade : scene->shadow_cascades)
            splits.emplace_back(cascade.near_distance, cascade.far_distance);
        return splits;
    }

    zvslist<zvscene_light> lights;
};

using split_list = std::vector<std::pair<float64, float64>>;

TEST_F(SceneShadow, CountZeroTurnsShadowsOffAndBindsNothing)
{
    scene->SetShadowParameters(4, 1024, 0.0, false, false);
    ASSERT_NE(scene->shadow_target, nullptr);
    scene->shadow_depth = scene->shadow_lookup;  // what a real renderer's target would hand out

    zvtest::log_capture log("test_scene_shadow_off");
    // A count of zero logs "no shadow rendering" once, writes no size line, and drops the target,
    // the cascades and the lookup; BindShadowTextures then adds no texture.
    scene->SetShadowParameters(0, 1024, 0.0, false, false);
    EXPECT_EQ(log.Count("no shadow rendering\n"), 1);
    EXPECT_EQ(log.Count("shadowmap ="), 0);
    EXPECT_EQ(scene->shadow_target, nullptr);
    EXPECT_EQ(scene->shadow_cascades.Count(), 0);
    EXPECT_EQ(scene->shadow_lookup.Get(), nullptr);
    zvshader_texture_set set;
    scene->BindShadowTextures(set);
    EXPECT_EQ(set.count, 0u);

    // Without a target the depth passes do nothing.
    renderer->ClearRecorded();
    // With no target, RenderShadowMaps returns before recording any call.
    scene->RenderShadowMaps(lights, camera, 0, false, scene->shadow_queues, nullptr);
    EXPECT_TRUE(renderer->Recorded().empty());
}

TEST_F(SceneShadow, OneCascadeGetsAPlainMapLimitedByTheRendererAndNoLookup)
{
    // The requested 2048 is capped at the renderer's 1024 limit, giving a 1024x1024 map.
    renderer->max_texture_size = 1024;
    // Added beforehand so the test shows that a single cascade removes the array define again.
    zvxglshader::AddGlobalDefine(zvstring("ZV_SHADERDEFINE_SHADOWMAP_USE_ARRAY"));
    zvtest::log_capture log("test_scene_shadow_one");
    scene->SetShadowParameters(1, 2048, 0.0, false, false);
    ASSERT_NE(scene->shadow_target, nullptr);
    EXPECT_EQ(scene->shadow_target->width, 1024u);
    EXPECT_EQ(scene->shadow_target->height, 1024u);
    // One cascade uses a plain 2-D depth texture: zero layers, no array mode and no lookup
    // texture; its split ends at 1.0.
    EXPECT_EQ(scene->shadow_target->layers, 0);
    EXPECT_EQ(scene->shadow_target->attachment, zvrenderer_framebuffer::kAttachmentDepth);
    EXPECT_EQ(scene->shadow_target->texture_type, zvtexture_types::type_depthmap);
    EXPECT_EQ(scene->shadow_target->texture_target, zvtexture_types::target_2d);
    EXPECT_FALSE(scene->shadow_array_mode);
    EXPECT_FALSE(HasArrayDefine());
    EXPECT_EQ(scene->shadow_lookup.Get(), nullptr);
    EXPECT_EQ(log.Count("shadowmap = 1024x1024  sp=1\n"), 1);
    ASSERT_EQ(scene->shadow_cascades.Count(), 1);
    EXPECT_EQ(scene->shadow_cascades[0].far_distance, 1.0);
}

TEST_F(SceneShadow, FourCascadesMakeALayeredArrayAndTheLookupOnce)
{
    zvtest::log_capture log("test_scene_shadow_four");
    // Four cascades on a layered-capable renderer give a 2-D array target with one layer per
    // cascade, plus a one-row red-channel lookup as wide as the texture limit set in SetUp.
    scene->SetShadowParameters(4, 4096, 0.25, false, false);
    EXPECT_EQ(log.Count("shadowmap = 4096x4096  sp=4\n"), 1);
    EXPECT_TRUE(HasArrayDefine());
    EXPECT_TRUE(scene->shadow_array_mode);
    ASSERT_NE(scene->shadow_target, nullptr);
    EXPECT_EQ(scene->shadow_target->layers, 4);
    EXPECT_EQ(scene->shadow_target->texture_target, zvtexture_types::target_2d_array);
    ASSERT_NE(scene->shadow_lookup.Get(), nullptr);
    EXPECT_EQ(scene->shadow_lookup.GetWidth(), 16384);
    EXPECT_EQ(scene->shadow_lookup.Get()->height, 1);
    EXPECT_EQ(scene->shadow_lookup.Get()->type, zvtexture_types::type_r);
    EXPECT_EQ(zvtest::Ascii(scene->shadow_lookup.GetName()), "shadowmapindexlookup");
    ASSERT_EQ(scene->shadow_cascades.Count(), 4);
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(scene->shadow_cascades[i].index, i);
    EXPECT_EQ(zvscene_settings::Current().shadow_caster_min_radius, 0.25);

    // Equal values change nothing; a radius that differs in the last bit re-creates.
    zvtexturevalue* lookup = scene->shadow_lookup.Get();
    renderer->ClearRecorded();
    // Calling again with identical values records no renderer call and writes no new log line.
    scene->SetShadowParameters(4, 4096, 0.25, false, false);
    EXPECT_TRUE(renderer->Recorded().empty());
    EXPECT_EQ(log.Count("shadowmap ="), 1);
    // The radius comparison is exact: a value one ulp above 0.25 counts as a change and logs a
    // second size line.
    scene->SetShadowParameters(4, 4096, std::nextafter(0.25, 1.0), false, false);
    EXPECT_EQ(log.Count("shadowmap ="), 2);
    // Same size: neither the target nor the lookup texture is made again.
    EXPECT_TRUE(renderer->Recorded("CreateFramebuffer").empty());
    EXPECT_EQ(scene->shadow_lookup.Get(), lookup);
}

TEST_F(SceneShadow, WithoutLayeredTargetsSeveralCascadesShareAnAtlas)
{
    // Without layered targets the cascades share one 2-D atlas. The width stays at the requested
    // 1024, the table fixes the height for each count, and a lookup texture is still made.
    renderer->capabilities.layered_framebuffer = false;
    struct atlas_case
    {
        int32 count;
        uint32 height;
    };
    for (const atlas_case& c : {atlas_case{2, 512}, {3, 2048}, {4, 1024}, {5, 2048}, {6, 1536}, {8, 2048}})
    {
        SCOPED_TRACE(c.count);
        scene->CreateShadowMaps(c.count, 1024);
        EXPECT_FALSE(scene->shadow_array_mode);
        EXPECT_FALSE(HasArrayDefine());
        EXPECT_EQ(scene->shadow_target->width, 1024u);
        EXPECT_EQ(scene->shadow_target->height, c.height);
        EXPECT_EQ(scene->shadow_target->layers, 0);
        EXPECT_NE(scene->shadow_lookup.Get(), nullptr);
    }
    // Every pass covers the whole target.
    scene->PlaceShadowCascades(camera, false, lights, 8, 1024);
    renderer->ClearRecorded();
    scene->RenderShadowMaps(lights, camera, 0, false, scene->shadow_queues, nullptr);
    const std::vector<zvtest_renderer_call> passes = renderer->Recorded("BeginRenderPass");
    ASSERT_EQ(passes.size(), 8u);
    for (const zvtest_renderer_call& pass : passes)
    {
        EXPECT_EQ(pass.viewport.width, 1024);
        EXPECT_EQ(pass.viewport.height, 2048);
    }
}

TEST_F(SceneShadow, RatioFitSplitsLogAndChangeTest)
{
    scene->SetShadowParameters(4, 2048, 0.0, false, false);
    // With four cascades and 2048 maps, the ratio fit starts at 10 m and ends at 300 m; it returns
    // true because the splits changed.
    EXPECT_TRUE(scene->PlaceShadowCascades(camera, false, lights, 4, 2048));
    EXPECT_EQ(Splits(), (split_list{{0, 10}, {10, 31}, {31, 96}, {96, 300}}));
    {
        zvtest::log_capture log("test_scene_shadow_splits");
        scene->UpdateShadowLookup(4);
        const std::vector<zvtest::log_line> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tag, "zvscene");
        // The log line prints each split as (near-far) to two decimals under the zvscene tag.
        EXPECT_EQ(lines[0].text, "shadowmap splits=((0.00-10.00) (10.00-31.00) (31.00-96.00) (96.00-300.00) )");
    }

    // The splits do not depend on where the camera is: a move reports nothing to refresh.
    camera.SetLookAt({5, 3, zvgeo::kEarthRadius + 2}, {0, 1, 0}, {0, 0, 1});
    // A moved camera leaves the splits as they were, so false is returned, but the cascade origin
    // still follows the camera's x of 5.
    EXPECT_FALSE(scene->PlaceShadowCascades(camera, false, lights, 4, 2048));
    EXPECT_EQ(scene->shadow_cascades[0].origin.x, 5.0);

    // Passing true for the second argument switches to a tighter set of near splits; it returns
    // true because they differ from the last ones.
    EXPECT_TRUE(scene->PlaceShadowCascades(camera, true, lights, 4, 2048));
    EXPECT_EQ(Splits(), (split_list{{0, 1}, {1, 6}, {6, 44}, {44, 300}}));
    EXPECT_TRUE(scene->PlaceShadowCascades(camera, true, lights, 3, 2048));
    EXPECT_EQ(Splits(), (split_list{{0, 2}, {2, 20}, {20, 200}}));
    // No light, nothing to place.
    EXPECT_FALSE(scene->PlaceShadowCascades(camera, false, zvslist<zvscene_light>(), 4, 2048));
}

TEST_F(SceneShadow, RatioFitDistanceByCountAndMapSize)
{
    struct distance_case
    {
        int32 count;
        int32 map_size;
        float64 last_far;
    };
    // For every case the first split ends at 10 m; the last far distance is fixed per count and
    // map size by this table rather than following one rule.
    const distance_case cases[] = {
        {2, 2048, 100},  {3, 2048, 200},  {4, 2048, 300},  {5, 2048, 500},  {6, 2048, 2000},
        {6, 4096, 6000}, {6, 8192, 8000}, {7, 2048, 3000}, {8, 2048, 4000}, {8, 4096, 6000},
        {9, 2048, 50},   {9, 4096, 6000}, {10, 2048, 8000}, {12, 4096, 6000},
    };
    for (const distance_case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " cascades, maps of " + std::to_string(c.map_size));
        scene->PlaceShadowCascades(camera, false, lights, c.count, c.map_size);
        ASSERT_EQ(scene->shadow_cascades.Count(), c.count);
        EXPECT_EQ(scene->shadow_cascades[0].far_distance, 10.0);
        EXPECT_EQ(scene->shadow_cascades[c.count - 1].far_distance, c.last_far);
    }
}

TEST_F(SceneShadow, LookupTexelsHoldTheCascadeOfEachMetre)
{
    scene->SetShadowParameters(4, 2048, 0.0, false, false);
    scene->PlaceShadowCascades(camera, false, lights, 4, 2048);
    renderer->ClearRecorded();
    // One metre per texel: texel k holds the cascade whose split contains k. The far metre of a
    // split belongs to the next cascade, as texel 10 holds cascade 1. The last cascade fills every
    // texel past its far of 300 up to 16383.
    scene->UpdateShadowLookup(4);
    const zvslist<uint8>& texels = scene->shadow_lookup_bytes;
    ASSERT_EQ(texels.Count(), 16384);
    struct range
    {
        int64 first, last;
        uint8 cascade;
    };
    for (const range& r : {range{0, 9, 0}, {10, 30, 1}, {31, 95, 2}, {96, 16383, 3}})
        for (int64 k = r.first; k <= r.last; ++k)
            ASSERT_EQ(texels[k], r.cascade) << "texel " << k;
    // The bytes reach the GPU through a single UpdateTextureLevels call that names the lookup
    // texture and the byte buffer.
    const std::vector<zvtest_renderer_call> updates = renderer->Recorded("UpdateTextureLevels");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].objects[0], scene->shadow_lookup.Get());
    EXPECT_EQ(updates[0].objects[1], texels.items);

    // One cascade has no lookup texture: only the log is written.
    scene->SetShadowParameters(1, 2048, 0.0, false, false);
    renderer->ClearRecorded();
    scene->UpdateShadowLookup(1);
    EXPECT_TRUE(renderer->Recorded("UpdateTextureLevels").empty());
}

TEST_F(SceneShadow, FixedTableSplits)
{
    // Fixed tables for one to six cascades; six or more give all-zero splits.
    const split_list tables[] = {
        {{0, 4000}},
        {{0, 2}, {2, 4000}},
        {{0, 1}, {1, 3}, {3, 4000}},
        {{0, 1}, {1, 3}, {3, 6}, {4000, 10000}},
        {{0, 1}, {1, 3}, {3, 10000}, {4000, 10000}, {4000, 10000}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const split_list& table : tables)
    {
        SCOPED_TRACE(table.size());
        scene->CreateShadowMaps(int32(table.size()), 1024);
        // The first placement reports a change and the second reports none, since nothing moved.
        EXPECT_TRUE(scene->PlaceShadowCascadesFixed(camera, lights));
        EXPECT_EQ(Splits(), table);
        EXPECT_FALSE(scene->PlaceShadowCascadesFixed(camera, lights));
    }
    // The fourth cascade of five never shows in the lookup texture: the fifth covers its texels.
    scene->CreateShadowMaps(5, 1024);
    scene->PlaceShadowCascadesFixed(camera, lights);
    scene->UpdateShadowLookup(5);
    EXPECT_EQ(scene->shadow_lookup_bytes[2], 1);
    EXPECT_EQ(scene->shadow_lookup_bytes[3999], 2);
    EXPECT_EQ(scene->shadow_lookup_bytes[4000], 4);
    EXPECT_EQ(scene->shadow_lookup_bytes[16383], 4);
}

TEST_F(SceneShadow, FixedFitWrapsTheLastCascadeAroundTheModels)
{
    // A horizontal light along +x from a camera at the origin: light space is (-x, -y, z).
    camera.SetLookAt({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    lights[0].direction = {1, 0, 0};
    caster big({10, 20, 30}, 2.0);
    caster small({500, 500, 500}, 0.5);
    caster other({-40, 0, 0}, 1.0);
    other.sphere.radius = 3;
    scene->object_lists[6].Append(&big);
    scene->object_lists[6].Append(&small);
    // Only list 6 feeds the fit, so this sphere must not widen the box.
    scene->object_lists[7].Append(&other);  // not a model's object list

    // The fourth argument turns on the fit to the models for the last cascade.
    scene->SetShadowParameters(3, 1024, 0.0, true, false);
    scene->PlaceShadowCascadesFixed(camera, lights);
    const zvscene_shadow_cascade& last = scene->shadow_cascades[2];
    EXPECT_EQ(last.far_distance, 4000.0);
    // In light space (-x, -y, z), big's centre (10, 20, 30) maps to (-10, -20, 30); the expected
    // box is 5 m wide on each axis around that point.
    EXPECT_DOUBLE_EQ(last.box_min.x, -12.5);
    EXPECT_DOUBLE_EQ(last.box_max.x, -7.5);
    EXPECT_DOUBLE_EQ(last.box_min.y, -22.5);
    EXPECT_DOUBLE_EQ(last.box_max.y, -17.5);
    EXPECT_DOUBLE_EQ(last.box_min.z, 27.5);
    EXPECT_DOUBLE_EQ(last.box_max.z, 32.5);
    // The cascade camera looks along the light and spans the box, pushed 4000 m both ways.
    EXPECT_DOUBLE_EQ(last.camera.direction.x, -1.0);
    EXPECT_DOUBLE_EQ(last.camera.view_width, 5.0);
    EXPECT_DOUBLE_EQ(last.camera.centre_x, 20.0);
    EXPECT_DOUBLE_EQ(last.camera.centre_y, 30.0);
    // near = box_min.x - 4000 = -4012.5 and far = box_max.x + 4000 = 3992.5.
    EXPECT_DOUBLE_EQ(last.camera.near_distance, -4012.5);
    EXPECT_DOUBLE_EQ(last.camera.far_distance, 3992.5);
    // The other cascades keep their view slices.
    const zvxglbox slice = zvscene::GetSliceBounds(last.light_matrix, camera, 1, 3);
    EXPECT_DOUBLE_EQ(scene->shadow_cascades[1].box_min.x, slice.minimum.x);
    EXPECT_DOUBLE_EQ(scene->shadow_cascades[1].box_max.z, slice.maximum.z);
}

TEST_F(SceneShadow, LightMatrixAndSliceBounds)
{
    const zvvector3d origin{100, 200, 300};
    const zvvector3d direction{0, 0.6, 0.8};
    // The light matrix moves the origin to zero and points the light direction (here already of
    // unit length) along +x; m[3] = 0 and m[15] = 1 show it is affine.
    const zvmatrix4d m = zvscene::MakeLightMatrix(origin, direction, {0, 0, 1});
    const zvvector3d o = zvscene::TransformPoint(m, origin);
    const zvvector3d d = zvscene::TransformPoint(m, {100, 200.6, 300.8});
    EXPECT_NEAR(o.x, 0, 1e-12);
    EXPECT_NEAR(o.y, 0, 1e-12);
    EXPECT_NEAR(o.z, 0, 1e-12);
    EXPECT_NEAR(d.x, 1, 1e-12);
    EXPECT_NEAR(d.y, 0, 1e-12);
    EXPECT_NEAR(d.z, 0, 1e-12);
    EXPECT_EQ(m.m[3], 0.0);
    EXPECT_EQ(m.m[15], 1.0);
    // A direction given at another length gives the same matrix.
    const zvmatrix4d scaled = zvscene::MakeLightMatrix(origin, {0, 3, 4}, {0, 0, 1});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(scaled.m[i], m.m[i], 1e-12);

    // A view along +x through a 90-degree window, light from the side along +x as well.
    zvcamera view;
    view.SetPerspective(1.0, 1.0, 0.1, 1000);
    view.SetLookAt({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    const zvmatrix4d along = zvscene::MakeLightMatrix({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    // With a 90-degree window, the view's half-width at 20 m is 20, so the slice from 10 to 20
    // spans x 10..20 and ±20 in y and z.
    const zvxglbox box = zvscene::GetSliceBounds(along, view, 10, 20);
    EXPECT_DOUBLE_EQ(box.minimum.x, 10);
    EXPECT_DOUBLE_EQ(box.maximum.x, 20);
    EXPECT_DOUBLE_EQ(box.minimum.y, -20);
    EXPECT_DOUBLE_EQ(box.maximum.y, 20);
    EXPECT_DOUBLE_EQ(box.minimum.z, -20);
    EXPECT_DOUBLE_EQ(box.maximum.z, 20);
}

TEST_F(SceneShadow, CascadeShadowMatrixBiasesAndRemapsDepth)
{
    zvcamera cascade;
    cascade.SetLookAt({3, 4, 5}, {0.2, -0.3, -0.9}, {0, 0, 1});
    cascade.SetOrthographic(-20, 30, -10, 40, -100, 200);
    zvmatrix4d view_to_world = zvmatrix4d::Identity();
    view_to_world.m[12] = 7;
    view_to_world.m[13] = -2;
    const float64 scale[2] = {0.5, 2.0};
    const zvvector3d point{1, 2, 3};

    // The clip point of the cascade camera, computed here on its own.
    zvmatrix4d pv = cascade.projection_matrix;
    pv *= cascade.view_matrix;
    pv *= view_to_world;
    const zvvector3d clip = zvscene::TransformPoint(pv, point);  // w stays 1 under an orthographic camera

    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed depth" : "plain depth");
        renderer->reversed_depth = reversed;
        zvmatrix4d out;
        // Each axis maps clip c to 0.5c + 0.5 and is then multiplied by its scale: x 0.5(0.5c +
        // 0.5) = 0.25c + 0.25, y 2(0.5c + 0.5) = c + 1. Reversed depth flips z to -0.5c + 0.5.
        zvscene::GetCascadeShadowMatrix(out, cascade, view_to_world, scale);
        const zvvector3d p = zvscene::TransformPoint(out, point);
        EXPECT_NEAR(p.x, 0.25 * clip.x + 0.25, 1e-9);
        EXPECT_NEAR(p.y, 1.0 * clip.y + 1.0, 1e-9);
        EXPECT_NEAR(p.z, reversed ? -0.5 * clip.z + 0.5 : 0.5 * clip.z + 0.5, 1e-9);
        EXPECT_NEAR(out(3, 3), 1.0, 1e-12);
    }
}

TEST_F(SceneShadow, DepthPassesFlagsStateAndMarkers)
{
    struct flags_case
    {
        bool fit_to_models;
        bool list0;
        uint64 caller_flags;
        const char* pass_flags;
    };
    // Of the caller's flags only 0x10000 is passed on, so 0x20000 alone leaves 0xc38. The fit to
    // the models clears 0x18, and list0 adds 0x1.
    const flags_case cases[] = {
        {false, false, 0x20000, "3128"},        // 0xc38
        {true, false, 0, "3104"},               // 0xc20
        {false, true, 0, "3129"},               // 0xc39
        {false, false, 0x30000, "68664"},       // 0x10c38
        {true, true, ~uint64(0x10000), "3105"}, // only 0x10000 is handed on
    };
    // Debug output makes the renderer record markers; markers[1] is the draw-objects marker inside
    // the first cascade's pass.
    renderer->SetDebugOutput(true);
    for (const flags_case& c : cases)
    {
        SCOPED_TRACE(c.pass_flags);
        scene->SetShadowParameters(2, 512, 0.0, c.fit_to_models, c.list0);
        scene->PlaceShadowCascades(camera, false, lights, 2, 512);
        renderer->ClearRecorded();
        scene->RenderShadowMaps(lights, camera, c.caller_flags, false, scene->shadow_queues, nullptr);
        const std::vector<std::string> markers = MarkerTexts(renderer->Recorded());
        ASSERT_GE(markers.size(), 2u);
        EXPECT_EQ(markers[1], std::string("zvscene drawobjects begin (") + c.pass_flags + ")");
    }

    // Recorded calls are cleared in each loop, so these come from the last case only. The sequence
    // is one view, polygon offset and colour writes off, a begin/end pair per cascade, then both
    // restored.
    const std::vector<zvtest_renderer_call> calls = renderer->Recorded();
    std::vector<std::string> names;
    for (const zvtest_renderer_call& call : calls)
        if (call.name != "BeginMarker" && call.name != "EndMarker")
            names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"BeginView", "SetPolygonOffset", "SetColorMask", "BeginRenderPass",
                                               "EndRenderPass", "BeginRenderPass", "EndRenderPass",
                                               "DisablePolygonOffset", "SetColorMask", "EndView"}));
    // The view is begun on the shadow target itself.
    EXPECT_EQ(calls[0].objects[0], scene->shadow_target);
    const std::vector<zvtest_renderer_call> offset = renderer->Recorded("SetPolygonOffset");
    EXPECT_EQ(offset[0].floats, (std::vector<float64>{4.0, -4.0}));
    const std::vector<zvtest_renderer_call> masks = renderer->Recorded("SetColorMask");
    EXPECT_EQ(masks[0].ints, (std::vector<int64>{0, 0, 0, 0}));
    EXPECT_EQ(masks[1].ints, (std::vector<int64>{1, 1, 1, 1}));
    const std::vector<zvtest_renderer_call> passes = renderer->Recorded("BeginRenderPass");
    for (int32 i = 0; i < 2; ++i)
    {
        // Each pass's first int is the cascade index, and its clear values are 0, 0, 0, 1.
        EXPECT_EQ(passes[i].ints, (std::vector<int64>{i, 1, 1, 1}));
        EXPECT_EQ(passes[i].objects[1], scene->shadow_target);
        EXPECT_EQ(passes[i].floats, (std::vector<float64>{0, 0, 0, 1}));
        EXPECT_EQ(passes[i].texts[0], "shadowmap");
        EXPECT_EQ(passes[i].viewport.width, 512);
        EXPECT_EQ(passes[i].viewport.height, 512);
    }
    const std::vector<std::string> markers = MarkerTexts(calls);
    // The begin marker names the cascade index and its split.
    EXPECT_EQ(markers.front(), "shadowmap render pass begin (0,0.00-10.00)");
    EXPECT_EQ(markers.back(), "shadowmap render pass end");
}

TEST_F(SceneShadow, EmptyCascadesAreClearedOnceThenSkipped)
{
    // Placed at the earth's radius along x, it stays out of the queues until queued is set.
    caster box({zvgeo::kEarthRadius, 0, 0}, 1.0);
    scene->object_lists[6].Append(&box);
    scene->SetShadowParameters(2, 512, 0.0, false, false);
    scene->PlaceShadowCascades(camera, false, lights, 2, 512);
    auto render = [&] {
        renderer->ClearRecorded();
        scene->RenderShadowMaps(lights, camera, 0, false, scene->shadow_queues, nullptr);
        return renderer->Recorded("BeginRenderPass").size();
    };
    // An empty cascade is cleared once after holding something, or on its first render, and then
    // skipped while it stays empty.
    EXPECT_EQ(render(), 2u);  // cleared
    EXPECT_EQ(render(), 0u);  // still empty: skipped
    EXPECT_TRUE(box.draws.empty());
    box.queued = true;
    EXPECT_EQ(render(), 2u);
    EXPECT_EQ(render(), 2u);  // drawn every time while it holds something
    // Two renders with two cascades each, every draw of pass kind 2.
    EXPECT_EQ(box.draws, (std::vector<int32>{2, 2, 2, 2}));
    box.queued = false;
    EXPECT_EQ(render(), 2u);  // the old shadow is cleared away once
    EXPECT_EQ(render(), 0u);
    // Without a light nothing is rendered.
    renderer->ClearRecorded();
    // An empty light list makes RenderShadowMaps record nothing, even with a target and placed
    // cascades.
    scene->RenderShadowMaps(zvslist<zvscene_light>(), camera, 0, false, scene->shadow_queues, nullptr);
    EXPECT_TRUE(renderer->Recorded().empty());
}
}  // namespace
