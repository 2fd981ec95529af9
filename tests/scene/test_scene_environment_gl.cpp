// The environment on the test display's driver with the program's shaders and the textures the
// build writes: the +x face of the cube map, looking horizontally, shows the sky dome above its
// middle row and the colour map's ground below it; the sun blend's query sees an unhidden sun and
// its glare then lights the view's centre.
#include "foundation/zvgeo.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "scene/zvscene.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

namespace
{
class SceneCubemapPixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        previous_folder = fs::current_path();
        const fs::path folder = previous_folder / "scene_environment_gl";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        zvtest_prepare_texture_folder(ZV_TEXTURE_DIR,
                                      {"cm_color.qtx", "sun.qtx", "moon.qtx", "sb_oc_color.qtx", "sb_flare00_color.qtx",
                                       "sb_flare01_color.qtx", "sb_flare02_color.qtx", "sb_flare03_color.qtx",
                                       "sb_flare04_color.qtx"});
        zvtest_gl_test::SetUp();
    }
    void TearDown() override
    {
        zvtest_gl_test::TearDown();
        std::filesystem::current_path(previous_folder);
    }
    std::filesystem::path previous_folder;
};

struct rgb
{
    int r, g, b;
};

rgb Pixel(const std::vector<uint8>& pixels, uint32 side, uint32 x, uint32 y)
{
    const uint8* p = pixels.data() + (size_t(y) * side + x) * 3;
    return {p[0], p[1], p[2]};
}
}  // namespace

TEST_F(SceneCubemapPixels, TheFirstFaceShowsSkyAboveAndGroundBelowTheMiddle)
{
    std::vector<uint8> pixels;
    uint32 side = 0;
    Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        zvscene scene;
        ASSERT_NE(scene.cubemap_target, nullptr);
        ASSERT_NE(scene.global_cm_sphere, nullptr);
        ASSERT_TRUE(scene.CreateSkyDome());
        // The colour map was queued for upload, as the frame loop would serve it.
        Renderer()->UploadQueuedTextures(0xffffffffu);
        // Close to the north pole world +z is the local vertical, so the faces around it look
        // horizontally; midsummer keeps the sun up there.
        const float64 degree = std::numbers::pi / 180.0;
        scene.UpdateSky({2014, 6, 21, 12.0}, 0.0, 89.9);
        scene.SetSkyDomeFactor(1.0);
        zvvector3d position = zvgeo::LonLatToPosition(0.0, 89.9 * degree);
        scene.UpdateSkyState(position);
        scene.RenderCubemap(position, *scene.cubemap_target);
        side = scene.cubemap_target->width;
        pixels = zvtest_target_pixels(*scene.cubemap_target);
    });
    if (HasFatalFailure())
        return;
    ASSERT_EQ(side, 128u);
    ASSERT_EQ(pixels.size(), size_t(side * side * 3));
    // The colour map's ground, (0.3, 0.35, 0.15), fills the lower rows (read bottom-up).
    for (const uint32 y : {2u, side / 4, side / 2 - 4})
    {
        const rgb ground = Pixel(pixels, side, side / 2, y);
        EXPECT_NEAR(ground.r, 77, 4) << y;
        EXPECT_NEAR(ground.g, 89, 4) << y;
        EXPECT_NEAR(ground.b, 38, 4) << y;
    }
    // Above the middle the sky dome shows through the clear half: lit, bluish, not the ground.
    for (const uint32 y : {side / 2 + 4, 3 * side / 4, side - 3})
    {
        const rgb sky = Pixel(pixels, side, side / 2, y);
        EXPECT_GT(sky.r + sky.g + sky.b, 60) << y;
        EXPECT_GT(sky.b, sky.r) << y;
        EXPECT_GT(std::abs(sky.b - 38), 20) << y;
    }
}

TEST_F(SceneCubemapPixels, TheSunBlendSeesTheSunAndDrawsItsGlare)
{
    constexpr uint32 kSide = 64;
    std::vector<std::vector<uint8>> frames;
    bool visible = false;
    float64 blend = 0;
    std::vector<float64> factors;
    Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        zvscene_sun_blend sun;
        ASSERT_TRUE(sun.Init());
        Renderer()->UploadQueuedTextures(0xffffffffu);
        factors = sun.size_factors;
        zvcamera camera;
        camera.SetPerspective(0.5, 1.0, 1.0, 200000.0);
        camera.SetLookAt({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        camera.Update();
        // The first frame only asks; the answer of each frame fades the next one in.
        for (int frame = 0; frame < 3; ++frame)
        {
            frames.push_back(zvtest_render_into_target(kSide, kSide, "sunblend", [&](zvrenderer_common_uniforms* view,
                                                                                    zvrenderer_framebuffer&) {
                Renderer()->SetProjection(view, camera.projection_matrix);
                sun.Draw(view, camera, {1, 0, 0}, 0.1, true);
            }));
            Renderer()->Finish();
        }
        visible = sun.sun_visible;
        blend = sun.blend;
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(factors, (std::vector<float64>{1.0, 0.5, 1.0, 0.5, 0.25}));
    EXPECT_TRUE(visible);
    // Frame 1 saw nothing yet; frames 2 and 3 each fade in by 4 x 0.1.
    EXPECT_NEAR(blend, 0.8, 1e-12);
    ASSERT_EQ(frames.size(), 3u);
    for (const std::vector<uint8>& pixels : frames)
        ASSERT_EQ(pixels.size(), size_t(kSide * kSide * 3));
    // The occlusion quad writes no colour: the first frame stays black; then the glare lights the
    // centre, brighter as it fades in.
    int sums[3];
    for (int i = 0; i < 3; ++i)
    {
        const rgb centre = Pixel(frames[size_t(i)], kSide, kSide / 2, kSide / 2);
        sums[i] = centre.r + centre.g + centre.b;
    }
    EXPECT_EQ(sums[0], 0);
    EXPECT_GT(sums[1], 30);
    EXPECT_GT(sums[2], sums[1]);
}
