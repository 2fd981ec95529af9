// The sun blend on the recording renderer: its set-up from the flare files, the occlusion query
// with its conditions, the fade and the placement of the glare and its ghosts.
#include "environment_fixture.h"

#include <cmath>

using namespace environment_test;

namespace
{
zvtest_query& Query(zvscene_sun_blend& blend)
{
    return *static_cast<zvtest_query*>(blend.query);
}

const std::vector<std::pair<std::string, int32>> kFourFlares = {
    {"sb_flare00_color", 32}, {"sb_flare01_color", 16}, {"sb_flare02_color", 32}, {"sb_flare03_color", 8},
    {"sb_oc_color", 8}};
}  // namespace

TEST_F(EnvironmentTest, InitFindsTheFlaresByNumberWithTheirSizeFactors)
{
    // A gap in the numbers is skipped, not an end.
    MakeScene({{"sb_flare00_color", 32}, {"sb_flare01_color", 16}, {"sb_flare03_color", 8}, {"sb_oc_color", 8}});
    zvscene_sun_blend blend;
    ASSERT_TRUE(blend.Init());
    ASSERT_EQ(blend.flare_textures.size(), 3u);
    EXPECT_EQ(blend.size_factors, (std::vector<float64>{1.0, 0.5, 0.25}));
    EXPECT_TRUE(blend.occlusion_texture.Get());
    EXPECT_NE(blend.query, nullptr);
    EXPECT_EQ(blend.intensity, 1.0);
    EXPECT_EQ(blend.blend, 0.0);
    // The scene keeps the one it made.
    EXPECT_NE(scene->sun_blend, nullptr);
}

TEST_F(EnvironmentTest, ASunBlendThatCannotBuildItsMaterialIsNotKept)
{
    MakeScene({});
    renderer->fail_shader_programs = true;
    zvscene_sun_blend blend;
    EXPECT_FALSE(blend.Init());
    zvscene other;
    EXPECT_EQ(other.sun_blend, nullptr);
}

TEST_F(EnvironmentTest, WithoutFlaresTheQueryRunsButNoGlareIsDrawn)
{
    MakeScene({{"sb_oc_color", 8}});
    zvscene_sun_blend blend;
    ASSERT_TRUE(blend.Init());
    ASSERT_TRUE(blend.flare_textures.empty());
    Query(blend).result = zvrenderer_occlusion_query::kResultReady;
    Query(blend).samples = 20;
    for (int frame = 0; frame < 3; ++frame)
    {
        renderer->Forget();
        blend.Draw(view, camera, {1, 0, 0}, 0.1, true);
        EXPECT_TRUE(blend.sun_visible);
        const std::vector<zvtest_renderer_call> calls = renderer->Recorded();
        EXPECT_EQ(Count(calls, "BeginOcclusionQuery"), 1);
        EXPECT_EQ(Count(calls, "EndOcclusionQuery"), 1);
        // Only the occlusion quad, with colour writes off around it.
        ASSERT_EQ(Count(calls, "DrawBuffers"), 1);
        const std::vector<zvtest_renderer_call> masks = renderer->Recorded("SetColorMask");
        ASSERT_EQ(masks.size(), 2u);
        EXPECT_EQ(masks[0].ints, (std::vector<int64>{0, 0, 0, 0}));
        EXPECT_EQ(masks[1].ints, (std::vector<int64>{1, 1, 1, 1}));
        ExpectState(renderer->Recorded("SetRenderState")[0].state, false, 0, 0, 0, 0, 2, 0, 1);
    }
    EXPECT_GT(blend.blend, 0.0);

    // A query still pending gets no successor.
    Query(blend).result = zvrenderer_occlusion_query::kResultPending;
    renderer->Forget();
    blend.Draw(view, camera, {1, 0, 0}, 0.1, true);
    EXPECT_EQ(Count(renderer->Recorded(), "BeginOcclusionQuery"), 0);
}

TEST_F(EnvironmentTest, FourFlaresSitOnTheLineFromTheSunThroughTheViewCentre)
{
    MakeScene(kFourFlares);
    zvscene_sun_blend blend;
    ASSERT_TRUE(blend.Init());
    ASSERT_EQ(blend.flare_textures.size(), 4u);
    blend.blend = 1.0;
    blend.sun_visible = true;
    const zvvector3d sun{0.8, 0.6, 0};
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    const zvvector3d s{8, 6, 0};
    const zvvector3d c{10, 0, 0};

    renderer->Forget();
    blend.Draw(view, camera, sun, 0.01, true);
    // Four flares, then the occlusion quad.
    ASSERT_EQ(renderer->draws.size(), 5u);
    const float64 placements[4] = {1.0, 0.5, 0.0, -0.5};
    for (int i = 0; i < 4; ++i)
    {
        const float64 t = placements[i];
        const zvmatrix4d expected = zvmatrix4d::Multiply(
            rotation, zvmatrix4d::Translation({c.x + (s.x - c.x) * t, c.y + (s.y - c.y) * t, c.z + (s.z - c.z) * t}));
        for (int k = 12; k < 15; ++k)
            EXPECT_NEAR(renderer->draws[size_t(i)].modelview.m[k], expected.m[k], 1e-9) << i << " " << k;
    }
    ExpectState(renderer->Recorded("SetRenderState")[0].state, true, 4, 1, 1, 0, 2, 1, 1);

    // Without ghosts only the glare on the sun.
    renderer->Forget();
    Query(blend).result = zvrenderer_occlusion_query::kResultNone;
    blend.Draw(view, camera, sun, 0.01, false);
    EXPECT_EQ(renderer->draws.size(), 2u);
}

TEST_F(EnvironmentTest, AWeakSunDrawsNothingAndRunsNoQuery)
{
    MakeScene(kFourFlares);
    zvscene_sun_blend blend;
    ASSERT_TRUE(blend.Init());
    blend.blend = 1.0;
    blend.SetIntensity(0.005);
    EXPECT_EQ(blend.intensity, 0.005);
    renderer->Forget();
    blend.Draw(view, camera, {1, 0, 0}, 0.1, true);
    EXPECT_TRUE(renderer->Recorded().empty());
    // The intensity is clamped into [0, 1].
    blend.SetIntensity(3.0);
    EXPECT_EQ(blend.intensity, 1.0);
    blend.SetIntensity(-1.0);
    EXPECT_EQ(blend.intensity, 0.0);
}

TEST_F(EnvironmentTest, ASunLeavingTheViewFadesTheGlareOutWithinAQuarterSecond)
{
    MakeScene(kFourFlares);
    zvscene_sun_blend blend;
    ASSERT_TRUE(blend.Init());
    blend.blend = 1.0;
    blend.sun_visible = true;
    const float64 frame_time = 0.0625;  // exact steps of a quarter
    // Behind the camera: the first frame still shows the last query's answer.
    renderer->Forget();
    blend.Draw(view, camera, {-1, 0, 0}, frame_time, false);
    EXPECT_FALSE(blend.sun_visible);
    EXPECT_EQ(blend.blend, 1.0);
    int frames = 0;
    while (blend.blend > 0 && frames < 100)
    {
        blend.Draw(view, camera, {-1, 0, 0}, frame_time, false);
        ++frames;
    }
    EXPECT_LE(frames * frame_time, 0.25 + 1e-9);
    EXPECT_EQ(blend.blend, 0.0);
    EXPECT_EQ(Count(renderer->Recorded(), "BeginOcclusionQuery"), 0);
    // The glare was drawn while it faded, not after.
    EXPECT_EQ(Count(renderer->Recorded(), "DrawBuffers"), frames);
}
