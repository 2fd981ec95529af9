// The scene frame on the recording renderer: the settings, the steps of PreRender, Draw and
// DrawScene with their markers and conditions, and the uniforms the view pass sets.
#include "scene_fixture.h"
#include "scene_test_helpers.h"
#include "self_queuing_object.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "scene/zvscene_pointlight.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace scene_test;

// Exact comparisons: the frame copies these values through unchanged.
static bool operator==(const zvvector3d& a, const zvvector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// std::equal walks every entry of m in order, so two matrices match only when each entry is
// bit-for-bit equal.
static bool operator==(const zvvector4d& a, const zvvector4d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
static bool operator==(const zvmatrix4d& a, const zvmatrix4d& b)
{
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

namespace
{
// Flag bits for Frame and DrawScene as the tests use them: 0x20 is bit 5, 0x400 bit 10 and 0x800
// bit 11. The later constants give their bit number directly.
constexpr uint64 kList6 = 0x20;
constexpr uint64 kOpaque = 0x400;
constexpr uint64 kTransparent = 0x800;
constexpr uint64 kShadows = 1ull << 17;
constexpr uint64 kPhotosphere = 1ull << 19;
constexpr uint64 kSkyDome = 1ull << 20;
constexpr uint64 kClouds = 1ull << 21;
constexpr uint64 kSunBlend = 1ull << 24;
constexpr uint64 kGhosts = 1ull << 25;
constexpr uint64 kPointLights = 1ull << 26;
using scene_test::kGlobalSphere;
constexpr uint64 kOverlay = 1ull << 29;

// Every call the frame makes on a test object, in order.
using call_log = std::vector<std::string>;

// Draws itself and queues one item of itself when culled; counts its updates.
class stub_object final : public scene_test::self_queuing_object
{
public:
    // Each patch entry is an empty element appended to the base's list. The frame's patch
    // statistic adds these counts over all lists, e.g. 2 + 3 + 4 + 1 = 10 in the culling test.
    explicit stub_object(int32 patch_count) : self_queuing_object(kList6, true, zvstring("stub"), nullptr)
    {
        for (int32 i = 0; i < patch_count; ++i)
            patch_entries.AppendNew();
    }
    // Counts every cull, then defers to the base, which queues one item of the object into the
    // given list's queue. The return value is the base's.
    bool Cull(zvcamera& camera, zvcamera& culling, bool a, bool b, float64 c, zvscene_render_queues* queues,
              int32 list_index) override
    {
        ++culls;
        return self_queuing_object::Cull(camera, culling, a, b, c, queues, list_index);
    }
    // Records the pass kind of each draw, so a test can check both how often and in which pass the
    // frame drew the object.
    void DrawOwn(zvrenderer_common_uniforms*, zvcamera&, int32, int32 pass_kind) override
    {
        draws.push_back(pass_kind);
    }
    // Called from the scene's updatables list during PreRender; the PreRender test expects exactly
    // one call per frame.
    void Update(zvcamera&) override { ++updates; }

    int culls = 0;
    int updates = 0;
    std::vector<int32> draws;
};

// Writes into the same log as its surface, so the order of calls across a surface and its target
// shows up in one list.
class test_target final : public zvscene_reflection_target
{
public:
    explicit test_target(call_log& log_in) : log(log_in) {}
    void Prepare() override { log.push_back("prepare"); }
    call_log& log;
};

class test_water final : public zvscene_water_surface
{
public:
    // visible_in answers IsVisible, has_target decides whether GetReflectionTarget returns a
    // target or null, and wants_in answers WantsReflection. Every override appends its name to the
    // shared log.
    test_water(call_log& log_in, bool visible_in, bool has_target, bool wants_in)
        : log(log_in), visible(visible_in), wants(wants_in)
    {
        if (has_target)
            target = std::make_unique<test_target>(log);
    }
    bool IsVisible(zvcamera&) override
    {
        log.push_back("visible");
        return visible;
    }
    zvscene_reflection_target* GetReflectionTarget() override { return target.get(); }
    void Update(zvcamera&) override { log.push_back("update"); }
    bool WantsReflection() override { return wants; }
    void ExtraStep(zvcamera&) override { log.push_back("extra"); }

    call_log& log;
    bool visible;
    bool wants;
    std::unique_ptr<test_target> target;
};

class test_photosphere final : public zvscene_photosphere
{
public:
    // Counts draws. The stencil call lets the photosphere test tell whether the frame changes the
    // stencil state again after the photosphere pass.
    void Draw(zvrenderer_common_uniforms*, zvcamera&, uint64, zvscene_render_queues&) override
    {
        ++draws;
        // What a real photosphere pass leaves behind.
        zvrenderer::Current()->EnableStencilTest(nullptr, false);
    }
    int draws = 0;
};

class test_cloud_layer final : public zvscene_cloud_layer
{
public:
    // Keeps every colour the frame passes in, so the test can compare it against the toned horizon
    // colour.
    void Draw(zvrenderer_common_uniforms*, zvcamera&, const zvvector3d& colour_in) override
    {
        colours.push_back(colour_in);
    }
    std::vector<zvvector3d> colours;
};

class test_cumulus final : public zvscene_cumulus
{
public:
    void Draw(zvrenderer_common_uniforms*, zvcamera&) override { ++draws; }
    int draws = 0;
};

class test_sun_blend final : public zvscene_sun_blend
{
public:
    // Records each intensity set before a draw. Draw keeps only the arguments of the last call and
    // does no drawing of its own.
    void SetIntensity(float64 value) override { intensities.push_back(value); }
    void Draw(zvrenderer_common_uniforms*, zvcamera&, const zvvector3d& direction_in, float64 frame_time_in,
              bool with_ghosts_in) override
    {
        ++draws;
        direction = direction_in;
        frame_time = frame_time_in;
        with_ghosts = with_ghosts_in;
    }
    std::vector<float64> intensities;
    int draws = 0;
    zvvector3d direction;
    float64 frame_time = 0;
    bool with_ghosts = false;
};

// Index of the n-th occurrence of a marker, -1 when missing.
int64 MarkerIndex(const std::vector<std::string>& markers, const std::string& text, int occurrence = 0)
{
    // occurrence is decremented only when the text matches, because && stops early. So occurrence
    // 1 skips the first match and returns the second, and a missing n-th match falls through to
    // -1.
    for (size_t i = 0; i < markers.size(); ++i)
        if (markers[i] == text && occurrence-- == 0)
            return int64(i);
    return -1;
}

bool HasMarker(const std::vector<std::string>& markers, const std::string& text)
{
    return MarkerIndex(markers, text) >= 0;
}

// Uses the scene, view, camera and recording renderer inherited from SceneTest. The stubs here are
// owned by the fixture and only linked into the scene's lists.
class SceneFrame : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // A camera on the surface at (R, 0, 0), looking north (+z) with the local vertical up.
        camera.SetPerspective(1.0, 1.0, 0.1, 1e6);
        camera.SetLookAt({zvgeo::kEarthRadius, 0, 0}, {0, 0, 1}, {1, 0, 0});
        camera.Update();
    }
    void TearDown() override
    {
        // The test objects are the test's own.
        for (zvslist<zvsceneobject*>& list : scene->object_lists)
            list.Clear();
        // Updatables and water surfaces point at objects on a test's stack, so they are dropped as
        // well.
        scene->updatables.Clear();
        scene->water_surfaces.Clear();
        // One test points the shadow target at a local framebuffer that no longer exists by now.
        scene->shadow_target = nullptr;
        SceneTest::TearDown();
    }

    // A sky state by day at the camera's place.
    zvskydome& Sky()
    {
        // Each call creates the dome again. UpdateSky gets longitude and latitude 0, and dome
        // factor 1 is the clear case that the light-group test contrasts with 0.125.
        EXPECT_TRUE(scene->CreateSkyDome());
        scene->UpdateSky({2014, 3, 21, 12.0}, 0.0, 0.0);
        scene->SetSkyDomeFactor(1.0);
        return *scene->sky.sky;
    }

    // The stub stays owned by stubs for the whole test. The scene list holds only the raw pointer,
    // which TearDown clears.
    stub_object* AddStub(int32 list_index, int32 patch_count)
    {
        stubs.push_back(std::make_unique<stub_object>(patch_count));
        scene->object_lists[list_index].Append(stubs.back().get());
        return stubs.back().get();
    }

    // PreRender with 0.5, then Draw with 0.02 as the frame time, which the sun-blend test sees
    // passed on unchanged. render_shadows and the photosphere index go straight through.
    void Frame(uint64 flags, int32 photosphere_index = 0, bool render_shadows = true)
    {
        scene->PreRender(camera, 0.5, flags, render_shadows);
        scene->Draw(view, camera, nullptr, flags, 0.0, 0.02, 0.0, photosphere_index);
    }

    // Marker texts of everything recorded since the last ClearRecorded, in call order.
    std::vector<std::string> Markers() { return MarkerTexts(renderer->Recorded()); }

    std::vector<std::unique_ptr<stub_object>> stubs;
};
}  // namespace

// The values themselves are those of a fresh process (SceneSettings.DefaultsOfAFreshProcess).
TEST_F(SceneFrame, ConstructorWritesTheSettingDefaults)
{
    zvscene_settings& settings = zvscene_settings::Current();
    // The settings are one shared object. Several fields are dirtied first, so the second scene's
    // constructor must visibly reset them.
    zvscene::SetGlobalParameters(0.5, 0.6, 3.0, 0.7, true, true, true, true);
    settings.cascade_count = 4;
    settings.shadow_map_size = 512;
    settings.fit_last_cascade_to_models = true;
    // Constructing another scene rewrites the defaults even though the fixture's scene already
    // exists.
    zvscene second;
    EXPECT_DOUBLE_EQ(settings.lod_size_threshold, 0.01);
    EXPECT_DOUBLE_EQ(settings.second_value, 0.05);
    EXPECT_DOUBLE_EQ(settings.lod_size_factor, 1.0);
    EXPECT_FALSE(settings.reflect_extra_lists || settings.third_switch || settings.fourth_switch ||
                 settings.fit_last_cascade_to_models);
    // -1 and 2048 replace the 4 and 512 written above.
    EXPECT_EQ(settings.cascade_count, -1);
    EXPECT_EQ(settings.shadow_map_size, 2048);
    // The interior filter's values are not the constructor's to write.
    EXPECT_DOUBLE_EQ(settings.interior_min_radius, 0.7);
    EXPECT_TRUE(settings.interior_casts_no_shadow);
}

TEST_F(SceneFrame, GlobalParametersGoToTheSettingsInOrder)
{
    // The arguments land in order: threshold, second value, size factor, interior radius,
    // interior-casts-no-shadow, reflect-extra-lists, third switch, fourth switch.
    zvscene::SetGlobalParameters(0.02, 0.07, 2.5, 0.3, true, false, true, false);
    const zvscene_settings& settings = zvscene_settings::Current();
    EXPECT_DOUBLE_EQ(settings.lod_size_threshold, 0.02);
    EXPECT_DOUBLE_EQ(settings.second_value, 0.07);
    EXPECT_DOUBLE_EQ(settings.lod_size_factor, 2.5);
    EXPECT_DOUBLE_EQ(settings.interior_min_radius, 0.3);
    EXPECT_TRUE(settings.interior_casts_no_shadow);
    EXPECT_FALSE(settings.reflect_extra_lists);
    EXPECT_TRUE(settings.third_switch);
    EXPECT_FALSE(settings.fourth_switch);
    // Flipping every boolean shows that each argument reaches its own field, with none inverted.
    // The first three numbers go back to the constructor's values.
    zvscene::SetGlobalParameters(0.01, 0.05, 1.0, 0.0, false, true, false, true);
    EXPECT_TRUE(settings.reflect_extra_lists);
    EXPECT_TRUE(settings.fourth_switch);
    EXPECT_FALSE(settings.interior_casts_no_shadow);
    // Nothing else changes.
    EXPECT_DOUBLE_EQ(settings.max_draw_distance, 100000.0);
    EXPECT_EQ(settings.shadow_map_size, 2048);
}

TEST_F(SceneFrame, RelativeModelviewKeepsPrecisionFarFromTheOrigin)
{
    // The model sits at (R, 0, 0) with no rotation. The camera is 10 m further out on x and looks
    // back along -x.
    zvmatrix4d world = zvmatrix4d::Identity();
    world.m[12] = zvgeo::kEarthRadius;
    zvcamera near_camera;
    near_camera.SetLookAt({zvgeo::kEarthRadius + 10.0, 0, 0}, {-1, 0, 0}, {0, 0, 1});
    near_camera.Update();
    // Both positions are Earth-radius sized, yet the -10 must hold to 1e-9.
    const zvmatrix4d modelview = zvscene::GetRelativeModelview(near_camera, world);
    // The object lies 10 m straight ahead, down the view's negative z axis.
    EXPECT_NEAR(modelview.m[12], 0.0, 1e-9);
    EXPECT_NEAR(modelview.m[13], 0.0, 1e-9);
    EXPECT_NEAR(modelview.m[14], -10.0, 1e-9);
    // The rotation is the camera's.
    zvmatrix4d rotation;
    near_camera.GetRotationMatrix(rotation);
    // The first three columns of the column-major result must equal the camera's rotation.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(modelview.m[i], rotation.m[i], 1e-12) << i;
}

TEST_F(SceneFrame, FadeDistancesFollowTheFieldOfView)
{
    struct fade_case
    {
        float64 view_width;
        float64 start;
    };
    const float64 degree = std::acos(-1.0) / 180.0;
    // Consecutive values differ, so that each one reaches the view's uniforms.
    const fade_case cases[] = {
        {2.0, 5156.25},                                    // 90 degrees
        {std::numeric_limits<float64>::quiet_NaN(), 15000},  // counts as 20 degrees
        {2.0 * std::tan(60.0 * degree), 5000},             // 120 degrees
        {2.0 * std::tan(5.0 * degree), 15000},             // 10 degrees
        {2.0 * std::tan(50.0 * degree), 5000},             // 100 degrees exactly
    };
    // view_width is the view's full width at unit distance, so a width of 2·tan(a) means a field
    // of 2a; for example, 2.0 is 90 degrees. NaN falls back to 20 degrees. 20 degrees and narrower
    // gives 15000, and 100 degrees and wider gives 5000. The 90-degree value, 5156.25, equals 5000
    // + 10000·(10/80)².
    for (const fade_case& c : cases)
    {
        camera.view_width = c.view_width;
        // DrawScene alone, with no PreRender. The fade start needs only the camera, and both
        // object_fadeout entries get the same value.
        scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, 0, 0.0, 0, scene->main_queues);
        EXPECT_NEAR(view->object_fadeout[0], c.start, 1e-6) << c.view_width;
        EXPECT_NEAR(view->object_fadeout[1], c.start, 1e-6) << c.view_width;
    }
}

TEST_F(SceneFrame, LightGroupsFollowTheSunAndTheClearness)
{
    struct group_case
    {
        float64 sun_up;
        float64 dome_factor;
        bool group0;
        bool groups12;
    };
    // sun_up becomes the x component of the sun direction. At (R, 0, 0), x is the vertical, so
    // sun_up is the sine of the elevation: -0.052 ≈ sin(-3°) and -0.017 ≈ sin(-1°). Group 0 lights
    // only at 3 degrees below the horizon. Groups 1 and 2 light unless the sun is up and the sky
    // is clear. Group 3 always lights.
    const group_case cases[] = {
        {-0.052, 1.0, true, true},    // 3 degrees below the horizon
        {-0.017, 1.0, false, true},   // 1 degree below
        {0.5, 1.0, false, false},     // day, clear
        {0.5, 0.125, false, true},    // day, clearness 0.5
        {-0.03, 0.125, false, true},  // dusk under clouds
    };
    zvskydome& state = Sky();
    for (const group_case& c : cases)
    {
        // Filling with 7s lets groups 4 to 15 prove that PreRender leaves them alone.
        for (zvvector4d& group : scene->light_groups)
            group = {7, 7, 7, 7};
        scene->SetSkyDomeFactor(c.dome_factor);
        // UpdateSky placed the sun; the frame reads it as it stands.
        state.world_sun = {c.sun_up, std::sqrt(1 - c.sun_up * c.sun_up), 0};
        // With flags 0 and no shadows, PreRender still rebuilds the groups from the sun written
        // just above.
        scene->PreRender(camera, 0.0, 0, false);
        const zvvector4d on{1, 0, 0, 0};
        const zvvector4d off{0, 0, 0, 0};
        EXPECT_EQ(scene->light_groups[0], c.group0 ? on : off) << c.sun_up;
        EXPECT_EQ(scene->light_groups[1], c.groups12 ? on : off) << c.sun_up << ' ' << c.dome_factor;
        EXPECT_EQ(scene->light_groups[2], c.groups12 ? on : off) << c.sun_up << ' ' << c.dome_factor;
        EXPECT_EQ(scene->light_groups[3], on);
        for (int g = 4; g < 16; ++g)
            EXPECT_EQ(scene->light_groups[g], (zvvector4d{7, 7, 7, 7})) << g;
    }
}

TEST_F(SceneFrame, PreRenderBuildsTheLightAndUpdatesEverything)
{
    zvskydome& state = Sky();
    // Two stale lights. PreRender must replace the list with a single light taken from the sky.
    scene->lights.AppendNew();
    scene->lights.AppendNew();
    std::vector<zvscenemodel*> dispatched;
    int models[2] = {};
    scene->scene_models.Append(reinterpret_cast<zvscenemodel*>(&models[0]));
    scene->scene_models.Append(reinterpret_cast<zvscenemodel*>(&models[1]));
    // The hook receives each scene model in list order during PreRender.
    scene->dispatch_model_messages = [&](zvscenemodel* model) { dispatched.push_back(model); };
    test_graphics owner;
    Create(&owner, MakeGeometry("g", {MakePatch({0, 0, 0}, 1)}));
    // Counted from after Create, so only PreRender's own call shows.
    const int pre_renders = owner.pre_renders;
    stub_object updatable(0);
    scene->updatables.Append(&updatable);

    // Flags 0 means no shadow step, so the only markers are PreRender's begin and end.
    scene->PreRender(camera, 0.5, 0, false);

    ASSERT_EQ(scene->lights.Count(), 1);
    const zvscene_light& light = scene->lights[0];
    EXPECT_EQ(light.direction, state.light_direction);
    EXPECT_EQ(light.reserved, 0.0);
    EXPECT_EQ(light.diffuse, state.diffuse_light);
    EXPECT_EQ(light.specular, state.specular_light);
    EXPECT_EQ(scene->ambient, state.ambient_light);
    // By day the sun lights the scene.
    EXPECT_EQ(state.light_direction, state.world_sun);
    EXPECT_EQ(dispatched, (std::vector<zvscenemodel*>{scene->scene_models[0], scene->scene_models[1]}));
    EXPECT_EQ(owner.pre_renders, pre_renders + 1);
    EXPECT_EQ(updatable.updates, 1);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"zvscene prerender begin", "zvscene prerender end"}));
    scene->scene_models.Clear();
}

TEST_F(SceneFrame, ShadowStepRunsOnlyWithItsThreeConditions)
{
    Sky();
    struct shadow_case
    {
        bool render_shadows;
        uint64 flags;
        bool cascades;
        bool runs;
    };
    // Each later row drops one condition from the first row. Only the first row, with all three
    // conditions, writes the depth-map markers.
    const shadow_case cases[] = {
        {true, kShadows, true, true},
        {false, kShadows, true, false},
        {true, 0, true, false},
        {true, kShadows, false, false},
    };
    for (const shadow_case& c : cases)
    {
        scene->shadow_cascades.Clear();
        if (c.cascades)
            scene->shadow_cascades.AppendNew();
        renderer->ClearRecorded();
        scene->PreRender(camera, 0.0, c.flags, c.render_shadows);
        const std::vector<std::string> markers = Markers();
        EXPECT_EQ(HasMarker(markers, "zvscene render depthmap begin"), c.runs);
        EXPECT_EQ(HasMarker(markers, "zvscene render depthmap end"), c.runs);
        // Whether or not the step ran, PreRender's end marker comes last.
        EXPECT_EQ(markers.back(), "zvscene prerender end");
    }
    scene->shadow_cascades.Clear();
}

TEST_F(SceneFrame, SkyDomeFrameEmitsTheMarkersInOrder)
{
    Sky();
    Frame(kSkyDome);
    const std::vector<std::string> markers = Markers();
    const std::vector<std::string> head = {"zvscene prerender begin",       "zvscene prerender end",
                                           "zvscene draw begin",            "zvscene render drawscene begin",
                                           "zvscene drawskydome begin",     "zvscene drawskydome end"};
    // Two more markers close the frame: drawscene end, then draw end.
    ASSERT_GE(markers.size(), head.size() + 2);
    EXPECT_EQ(std::vector<std::string>(markers.begin(), markers.begin() + int64(head.size())), head);
    EXPECT_EQ(markers[markers.size() - 2], "zvscene render drawscene end");
    EXPECT_EQ(markers.back(), "zvscene draw end");
    // The dome itself was drawn.
    EXPECT_FALSE(renderer->Recorded("DrawBuffers").empty());
}

TEST_F(SceneFrame, DrawSceneStepsComeInTheirOrder)
{
    Sky();
    AddStub(6, 1);
    // The stub sits in list 6, which bit 5 selects, so the object passes have something to draw.
    Frame(kSkyDome | kList6 | kOpaque | kTransparent | kGlobalSphere | kPointLights | 0x8);
    const std::vector<std::string> m = Markers();
    // The global sphere falls between the two object passes. The point-light volumes lie inside
    // the static fadeout pass, before its drawobjects end.
    const int64 order[] = {
        MarkerIndex(m, "zvscene drawskydome end"),
        MarkerIndex(m, "zvscene drawobjects end", 0),
        MarkerIndex(m, "zvscene drawglobalsphere begin"),
        MarkerIndex(m, "zvscene drawobjects static fadeout begin"),
        MarkerIndex(m, "zvscene render pointlights begin"),
        MarkerIndex(m, "zvscene render pointlights end"),
        MarkerIndex(m, "zvscene drawobjects end", 1),
        MarkerIndex(m, "zvscene render drawscene end"),
    };
    // Each marker must exist and follow the one before it, so a missing marker fails as -1 instead
    // of slipping through.
    for (size_t i = 0; i < std::size(order); ++i)
    {
        EXPECT_GE(order[i], 0) << i;
        if (i > 0)
        {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
    // The stub was drawn once, with pass kind 0 (no shadows).
    EXPECT_EQ(stubs[0]->draws, (std::vector<int32>{0}));
}

TEST_F(SceneFrame, PhotosphereModeReplacesTheDomeOnlyWithAPhotosphere)
{
    Sky();
    // Bit 19 without photospheres: the dome is still drawn.
    Frame(kSkyDome | kPhotosphere, 0);
    EXPECT_TRUE(HasMarker(Markers(), "zvscene drawskydome begin"));
    EXPECT_TRUE(renderer->Recorded("EnableStencilTest").empty());

    struct photosphere_case
    {
        int32 index;
        int draws;
        bool stencil_left_on;
    };
    // With a photosphere the dome goes, whatever the index; only a valid index draws it.
    for (const photosphere_case& c : {photosphere_case{0, 1, true}, photosphere_case{1, 0, false},
                                      photosphere_case{-1, 0, false}})
    {
        // A fresh photosphere for each case, so its draw count starts at 0.
        scene->photospheres.clear();
        scene->photospheres.push_back(std::make_unique<test_photosphere>());
        auto* photosphere = static_cast<test_photosphere*>(scene->photospheres[0].get());
        renderer->ClearRecorded();
        Frame(kSkyDome | kPhotosphere, c.index);
        EXPECT_FALSE(HasMarker(Markers(), "zvscene drawskydome begin")) << c.index;
        EXPECT_EQ(photosphere->draws, c.draws) << c.index;
        const std::vector<zvtest_renderer_call> stencil = renderer->Recorded("EnableStencilTest");
        // The test photosphere switches the stencil off in its draw. A last call with a non-zero
        // final argument therefore means the frame turned the stencil on again after the
        // photosphere.
        EXPECT_EQ(!stencil.empty() && stencil.back().ints.back() != 0, c.stencil_left_on) << c.index;
    }
    // Without bit 19 the photosphere stays out and the dome is back.
    renderer->ClearRecorded();
    Frame(kSkyDome, 0);
    EXPECT_TRUE(HasMarker(Markers(), "zvscene drawskydome begin"));
    EXPECT_EQ(static_cast<test_photosphere*>(scene->photospheres[0].get())->draws, 0);
}

TEST_F(SceneFrame, WithoutOpaqueAndTransparentBitsObjectsAreCulledNotDrawn)
{
    Sky();
    // Bit 5 without bits 10 and 11: the list-6 objects are culled and queued, but no pass draws
    // them.
    stub_object* a = AddStub(6, 2);
    stub_object* b = AddStub(6, 3);
    AddStub(0, 4);  // list 0 is not in the flag word but counts for the patches
    AddStub(8, 1);
    Frame(kList6);
    EXPECT_EQ(a->culls, 1);
    EXPECT_EQ(b->culls, 1);
    EXPECT_TRUE(a->draws.empty());
    EXPECT_TRUE(b->draws.empty());
    // Patches of every list, whatever the flags: 2 + 3 + 4 + 1 = 10.
    EXPECT_EQ(scene->statistics[0], 10u);
    // 2, matching the two list-6 stubs that were culled.
    EXPECT_EQ(scene->statistics[1], 2u);
    // No water surfaces are linked in this test.
    EXPECT_EQ(scene->statistics[2], 0u);

    Frame(kList6 | kOpaque);
    EXPECT_EQ(a->draws.size(), 1u);
    // Still 2 on the second frame: the count starts afresh each frame and does not add up across
    // frames.
    EXPECT_EQ(scene->statistics[1], 2u);
}

TEST_F(SceneFrame, LightUniformsCarryTheSkyLightAndTheCamera)
{
    zvskydome& state = Sky();
    // PreRender builds the ambient and the light list before the exposure fields are overwritten.
    // DrawScene then reads those fields straight from the state.
    scene->PreRender(camera, 0.0, 0, false);
    state.luminance_value = 40000.0;
    state.tone_mapping = {0.2, 0.8, 0.1, 0.3};
    state.tone_balance = {1.1, 1.2, 1.3, 0.4};
    scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, 0, 0.0, 0, scene->main_queues);
    EXPECT_EQ(view->light_world_direction, state.light_direction);
    EXPECT_EQ(view->light_ambient, state.ambient_light);
    EXPECT_EQ(view->light_diffuse, state.diffuse_light);
    EXPECT_EQ(view->light_specular, state.specular_light);
    // The view direction comes from the camera's view matrix.
    const zvvector3d& d = state.light_direction;
    const zvmatrix4d& v = camera.view_matrix;
    const zvvector3d expected{v.m[0] * d.x + v.m[4] * d.y + v.m[8] * d.z, v.m[1] * d.x + v.m[5] * d.y + v.m[9] * d.z,
                              v.m[2] * d.x + v.m[6] * d.y + v.m[10] * d.z};
    EXPECT_NEAR(view->light_view_direction.x, expected.x, 1e-12);
    EXPECT_NEAR(view->light_view_direction.y, expected.y, 1e-12);
    EXPECT_NEAR(view->light_view_direction.z, expected.z, 1e-12);
    // Both checks fit x = luminance, y = luminance / 40000 and z = 1000 / luminance: 40000 gives
    // (40000, 1, 0.025), and 1000 gives (1000, 0.025, 1).
    EXPECT_EQ(view->light_exposure, (zvvector3d{40000.0, 1.0, 0.025}));
    EXPECT_EQ(view->tone_mapping, state.tone_mapping);
    EXPECT_EQ(view->tone_balance, state.tone_balance);
    EXPECT_EQ(view->horizon_colour, state.converted_horizon_away);
    EXPECT_EQ(view->horizon_colour_sun, state.converted_horizon_toward);
    EXPECT_DOUBLE_EQ(view->fog_strength, state.fog_strength);
    EXPECT_EQ(view->camera_position, camera.position);
    EXPECT_EQ(view->projection, camera.projection_matrix);

    // A dimmer sky.
    state.luminance_value = 1000.0;
    scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, 0, 0.0, 0, scene->main_queues);
    EXPECT_NEAR(view->light_exposure.x, 1000.0, 1e-12);
    EXPECT_NEAR(view->light_exposure.y, 0.025, 1e-12);
    EXPECT_NEAR(view->light_exposure.z, 1.0, 1e-12);
}

TEST_F(SceneFrame, WithoutSkyThePhotosphereLightsTheView)
{
    auto photosphere = std::make_unique<test_photosphere>();
    photosphere->ambient = {0.3, 0.2, 0.1, 1.0};
    scene->photospheres.push_back(std::move(photosphere));
    zvslist<zvscene_light> lights;
    zvscene_light& light = lights.AppendNew();
    light.direction = {0, 0, 1};
    light.diffuse = {0.5, 0.5, 0.5, 1};
    // 9s show that tone_mapping is overwritten and not left over.
    view->tone_mapping = {9, 9, 9, 9};
    // No sky dome exists here. With bits 20 and 19 and one photosphere, the tone values are fixed
    // numbers and the ambient comes from the photosphere.
    scene->DrawScene(view, camera, zvvector4d{}, lights, 0, kSkyDome | kPhotosphere, 0.0, 0, scene->main_queues);
    EXPECT_EQ(view->light_exposure, (zvvector3d{40000.0, 1.0, 0.025}));
    EXPECT_EQ(view->tone_mapping, (zvvector4d{0.15, 0.85, 0, 0}));
    EXPECT_EQ(view->tone_balance, (zvvector4d{1.6, 1.5, 1.4, 0}));
    EXPECT_EQ(view->light_ambient, (zvvector4d{0.3, 0.2, 0.1, 1.0}));
    // The photosphere's ambient is written back to the scene as well as to the view.
    EXPECT_EQ(scene->ambient, (zvvector4d{0.3, 0.2, 0.1, 1.0}));
    EXPECT_EQ(view->light_diffuse, light.diffuse);
}

TEST_F(SceneFrame, ContrastFactorMarksInsideViews)
{
    Sky();
    scene->PreRender(camera, 0.0, 0, false);
    // The sequence 1, 0, 1 shows that the factor follows each call rather than only the first.
    for (const uint8 inside : {uint8(1), uint8(0), uint8(1)})
    {
        camera.inside_view = inside;
        scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, 0, 0.0, 0, scene->main_queues);
        EXPECT_DOUBLE_EQ(view->light_contrast_factor, inside ? 1.0 : 0.0);
    }
}

TEST_F(SceneFrame, AtMostTwelveCascadesReachTheShadowUniforms)
{
    Sky();
    scene->PreRender(camera, 0.0, 0, false);
    zvrenderer_framebuffer shadow_map;
    // Fourteen cascades, i from 0 to 13. Cascade i covers 10·i to 10·(i+1), so the last ends at
    // 140 while the twelfth ends at 120.
    for (int32 i = 0; i < 14; ++i)
    {
        zvscene_shadow_cascade& cascade = scene->shadow_cascades.AppendNew();
        cascade.index = i;
        cascade.near_distance = 10.0 * i;
        cascade.far_distance = 10.0 * (i + 1);
        cascade.camera.SetOrthographic(-5 - i, 5 + i, -5, 5, 1, 100);
        cascade.camera.SetLookAt({zvgeo::kEarthRadius + 100, 0, 0}, {-1, 0, 0}, {0, 0, 1});
        cascade.camera.Update();
    }
    // The end of the fourteenth cascade: the distances come from the whole list even though only
    // twelve matrices are kept.
    const float64 far = 140.0;

    zvscene_shadow_uniforms uniforms;
    scene->GetShadowUniforms(camera, uniforms);
    ASSERT_EQ(uniforms.count, 12);
    const zvmatrix4d view_to_world = zvmath::InvertMatrix4(camera.view_matrix);
    for (int32 i = 0; i < 12; ++i)
    {
        zvmatrix4d expected;
        zvscene::GetCascadeShadowMatrix(expected, scene->shadow_cascades[i].camera, view_to_world,
                                        scene->shadow_cascades[i].scale);
        EXPECT_EQ(uniforms.matrices[i], expected) << i;
        EXPECT_DOUBLE_EQ(uniforms.offsets[i], 1e-6) << i;
    }
    EXPECT_DOUBLE_EQ(uniforms.max_distance, far);
    EXPECT_DOUBLE_EQ(uniforms.fade_distance, 0.85 * far);
    // The fade covers the last 15 percent: 0.85 · 140 = 119, and 6.6667 / 140 = 1 / (140 − 119) =
    // 1/21.
    EXPECT_DOUBLE_EQ(uniforms.fade_scale, 6.666666666666666 / far);

    // No shadow map: the uniforms stay untouched.
    scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, kShadows, 0.0, 1, scene->main_queues);
    // No shadow target, so even bit 17 with pass kind 1 leaves the view's shadow fields at zero.
    EXPECT_EQ(view->cascade_count, 0u);
    EXPECT_DOUBLE_EQ(view->shadow_max_distance, 0.0);

    // With the map but without bit 17 likewise.
    scene->shadow_target = &shadow_map;
    scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, 0, 0.0, 0, scene->main_queues);
    EXPECT_EQ(view->cascade_count, 0u);

    scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, kShadows, 0.0, 1, scene->main_queues);
    // The renderer keeps eight of the twelve.
    EXPECT_EQ(view->cascade_count, 8u);
    // The eighth transform is the eighth uniform matrix, unchanged.
    EXPECT_EQ(view->cascade_transforms[7], uniforms.matrices[7]);
    EXPECT_DOUBLE_EQ(view->shadow_max_distance, far);
    EXPECT_DOUBLE_EQ(view->shadow_fade_distance, 0.85 * far);
    EXPECT_DOUBLE_EQ(view->shadow_fade_scale, 6.666666666666666 / far);
    // The inverse map size follows the 2048 default.
    EXPECT_DOUBLE_EQ(view->shadow_map_size_inv, 1.0 / 2048.0);

    // Fitting the last cascade doubles the reach to 280 and moves the fade start there too, so a
    // fade_scale of 0 means no fade.
    zvscene_settings::Current().fit_last_cascade_to_models = true;
    scene->GetShadowUniforms(camera, uniforms);
    EXPECT_EQ(uniforms.count, 12);
    EXPECT_DOUBLE_EQ(uniforms.max_distance, 2 * far);
    EXPECT_DOUBLE_EQ(uniforms.fade_distance, 2 * far);
    EXPECT_DOUBLE_EQ(uniforms.fade_scale, 0.0);
    scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, kShadows, 0.0, 1, scene->main_queues);
    EXPECT_DOUBLE_EQ(view->shadow_max_distance, 2 * far);
    EXPECT_DOUBLE_EQ(view->shadow_fade_scale, 0.0);
    scene->shadow_cascades.Clear();
}

TEST_F(SceneFrame, WaterMapsStepCallsTheSurfacesInOrder)
{
    Sky();
    call_log log;
    // Each surface misses one condition. hidden fails IsVisible, without_target has no target, and
    // quiet wants no reflection; asking meets them all.
    test_water hidden(log, false, true, true);
    test_water without_target(log, true, false, true);
    test_water quiet(log, true, true, false);
    test_water asking(log, true, true, true);
    // Only quiet and asking are active. statistics[2] is 2 in every case below, whether or not the
    // step runs.
    asking.active = true;
    quiet.active = true;
    for (test_water* surface : {&hidden, &without_target, &quiet, &asking})
        scene->water_surfaces.Append(surface);

    struct water_case
    {
        uint64 flags;
        call_log calls;
        int reflections;
    };
    // With bit 12, each surface is asked for visibility. The hidden one stops there, the one
    // without a target stops after it, and the other two are prepared and updated. Bit 13 adds a
    // reflection pass only for asking. Bit 14 adds ExtraStep after each update.
    const water_case cases[] = {
        {0, {}, 0},
        {0x1000,
         {"visible", "visible", "visible", "prepare", "update", "visible", "prepare", "update"},
         0},
        {0x3000,
         {"visible", "visible", "visible", "prepare", "update", "visible", "prepare", "update"},
         1},
        {0x5000,
         {"visible", "visible", "visible", "prepare", "update", "extra", "visible", "prepare", "update", "extra"},
         0},
        // Bits 13 and 14 without 12 do nothing.
        {0x6000, {}, 0},
    };
    for (const water_case& c : cases)
    {
        log.clear();
        renderer->ClearRecorded();
        Frame(c.flags);
        EXPECT_EQ(log, c.calls) << c.flags;
        const std::vector<std::string> markers = Markers();
        const bool step = (c.flags & 0x1000) != 0;
        EXPECT_EQ(HasMarker(markers, "zvscene render watermaps begin"), step) << c.flags;
        EXPECT_EQ(HasMarker(markers, "zvscene render watermaps end"), step) << c.flags;
        EXPECT_EQ(std::count(markers.begin(), markers.end(), "zvscene render reflection begin"), c.reflections)
            << c.flags;
        if (step)
        {
            EXPECT_LT(MarkerIndex(markers, "zvscene render watermaps end"),
                      MarkerIndex(markers, "zvscene render drawscene begin"));
        }
        EXPECT_EQ(scene->statistics[2], 2u);
    }
}

TEST_F(SceneFrame, SunBlendNeedsItsBitTheLightAndAVisibleSun)
{
    zvskydome& state = Sky();
    auto owned = std::make_unique<test_sun_blend>();
    test_sun_blend* blend = owned.get();
    // Without the object, nothing.
    scene->sun_blend.reset();
    // No sun blend object, so the bit alone writes no sunblend markers.
    Frame(kSunBlend);
    EXPECT_FALSE(HasMarker(Markers(), "zvscene render sunblend begin"));
    scene->sun_blend = std::move(owned);

    renderer->ClearRecorded();
    Frame(kSunBlend | kGhosts);
    ASSERT_EQ(blend->draws, 1);
    // The intensity is the sky's sun visibility, set once before the draw.
    EXPECT_EQ(blend->intensities, (std::vector<float64>{state.sun_visibility}));
    EXPECT_GT(state.sun_visibility, 0.0);
    // The direction is the first light's, which PreRender derived from the sky.
    EXPECT_EQ(blend->direction, scene->lights[0].direction);
    EXPECT_DOUBLE_EQ(blend->frame_time, 0.02);
    EXPECT_TRUE(blend->with_ghosts);
    const std::vector<std::string> markers = Markers();
    EXPECT_LT(MarkerIndex(markers, "zvscene render drawscene end"), MarkerIndex(markers, "zvscene render sunblend begin"));
    EXPECT_LT(MarkerIndex(markers, "zvscene render sunblend end"), MarkerIndex(markers, "zvscene draw end"));

    Frame(kSunBlend);
    EXPECT_EQ(blend->draws, 2);
    EXPECT_FALSE(blend->with_ghosts);

    // Not without bit 24, nor with an empty light list, nor with the sun hidden.
    Frame(kGhosts);
    // Draw without PreRender keeps the light list empty, so there is no light to draw toward.
    scene->lights.Clear();
    scene->Draw(view, camera, nullptr, kSunBlend, 0.0, 0.02, 0.0, 0);
    // PreRender restores the light, which leaves the hidden sun as the only missing condition.
    scene->PreRender(camera, 0.0, 0, false);
    state.sun_visibility = 0.0;
    scene->Draw(view, camera, nullptr, kSunBlend, 0.0, 0.02, 0.0, 0);
    // The count stayed at 2 through the three frames above.
    EXPECT_EQ(blend->draws, 2);
}

TEST_F(SceneFrame, CloudsDrawWithTheTonedHorizonColour)
{
    zvskydome& state = Sky();
    auto layer = std::make_unique<test_cloud_layer>();
    auto clouds = std::make_unique<test_cumulus>();
    test_cloud_layer* layer_seen = layer.get();
    test_cumulus* clouds_seen = clouds.get();
    // Bit 21 without clouds is harmless.
    Frame(kClouds);
    scene->cloud_layer = std::move(layer);
    scene->cumulus = std::move(clouds);
    // The clouds are present but bit 21 is off, so neither draws.
    Frame(0);
    EXPECT_TRUE(layer_seen->colours.empty());
    EXPECT_EQ(clouds_seen->draws, 0);
    Frame(kClouds);
    ASSERT_EQ(layer_seen->colours.size(), 1u);
    const zvsky_rgb toned = state.ConvertColour(state.horizon_toward);
    // The layer colour is the horizon colour toward the sun after ConvertColour, plus 0.111 on
    // each channel.
    EXPECT_NEAR(layer_seen->colours[0].x, toned.x + 0.111, 1e-12);
    EXPECT_NEAR(layer_seen->colours[0].y, toned.y + 0.111, 1e-12);
    EXPECT_NEAR(layer_seen->colours[0].z, toned.z + 0.111, 1e-12);
    EXPECT_EQ(clouds_seen->draws, 1);
}

TEST_F(SceneFrame, PointLightStepsAndThePassesAfterTheView)
{
    Sky();
    struct step_case
    {
        uint64 flags;
        int32 pass_kind;
        bool volumes;
    };
    // Pass kinds 0 and 1 draw the point-light volumes; 3 does not, and no pass does without bit
    // 26. DisablePolygonOffset is recorded once exactly when the volumes are drawn.
    for (const step_case& c : {step_case{kPointLights, 0, true}, step_case{kPointLights, 1, true},
                               step_case{kPointLights, 3, false}, step_case{0, 0, false}})
    {
        renderer->ClearRecorded();
        scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, c.flags, 0.0, c.pass_kind,
                         scene->main_queues);
        const std::vector<std::string> markers = Markers();
        EXPECT_EQ(HasMarker(markers, "zvscene render pointlights begin"), c.volumes) << c.pass_kind;
        EXPECT_EQ(HasMarker(markers, "zvscene render pointlights end"), c.volumes) << c.pass_kind;
        EXPECT_EQ(renderer->Recorded("DisablePolygonOffset").size(), c.volumes ? 1u : 0u) << c.pass_kind;
    }

    // Without the point-light resource no glow lights, whatever the bit.
    renderer->ClearRecorded();
    Frame(kPointLights);
    // The singular "pointlight" markers belong to the glow lights, apart from the "pointlights"
    // volume step.
    EXPECT_FALSE(HasMarker(Markers(), "zvscene render pointlight begin"));
    // With it, the glow lights follow the view when the bit asks for them.
    zvscene_pointlight_resource resource;
    // A stack resource, reset to null below before the fixture tears down.
    scene->pointlight_resource = &resource;
    for (const uint64 flags : {kPointLights, uint64(0)})
    {
        renderer->ClearRecorded();
        Frame(flags);
        const std::vector<std::string> markers = Markers();
        EXPECT_EQ(HasMarker(markers, "zvscene render pointlight end"), flags != 0);
        if (flags != 0)
        {
            EXPECT_LT(MarkerIndex(markers, "zvscene render drawscene end"),
                      MarkerIndex(markers, "zvscene render pointlight begin"));
        }
    }
    scene->pointlight_resource = nullptr;

    // The overlay closes the frame; the global sphere is drawn inside the view.
    for (const uint64 bit : {kOverlay, kGlobalSphere, uint64(0)})
    {
        renderer->ClearRecorded();
        Frame(bit);
        const std::vector<std::string> markers = Markers();
        // Each of these frames sets at most one bit, so each marker must appear with its own bit
        // only.
        EXPECT_EQ(HasMarker(markers, "zvscene drawimmediate begin"), bit == kOverlay);
        EXPECT_EQ(HasMarker(markers, "zvscene drawglobalsphere begin"), bit == kGlobalSphere);
        if (bit == kOverlay)
        {
            // Second to last, just before the draw end marker.
            EXPECT_EQ(markers[markers.size() - 2], "zvscene drawimmediate end");
        }
        if (bit == kGlobalSphere)
        {
            EXPECT_LT(MarkerIndex(markers, "zvscene drawglobalsphere end"),
                      MarkerIndex(markers, "zvscene render drawscene end"));
        }
    }
}
