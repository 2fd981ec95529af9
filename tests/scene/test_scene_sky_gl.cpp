// The sky of a scene on the test display's driver with the program's shader files and the sun and
// moon textures the build writes: a 64 x 64 view towards the sun is drawn and read back.
#include "foundation/zvgeo.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "scene/zvscene.h"
#include "scene_data/zvtexture_types.h"
#include "scene_test_helpers.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace
{
using scene_test::kSide;

class SceneSkyPixels : public zvtest_gl_test
{
protected:
    // The textures are looked up under the working folder: this process gets one of its own, so
    // the recording-renderer suites beside it keep seeing none.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        previous_folder = fs::current_path();
        const fs::path folder = previous_folder / "scene_sky_gl";
        fs::remove_all(folder);
        fs::create_directories(folder / "texture");
        for (const char* name : {"sun.qtx", "moon.qtx"})
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / name, folder / "texture" / name);
        fs::current_path(folder);
        zvtest_gl_test::SetUp();
    }
    void TearDown() override
    {
        zvtest_gl_test::TearDown();
        std::filesystem::current_path(previous_folder);
    }

    // Sky of the converter's preview, seen from 2 m above its place along the sun's direction.
    void Draw(bool with_sun, std::vector<uint8>& pixels)
    {
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            zvscene scene;
            ASSERT_TRUE(scene.CreateSkyDome());
            ASSERT_TRUE(scene.sky.sun_texture.Get());
            scene.UpdateSky({2014, 3, 21, 11.5}, 8.0, 47.0);
            scene.SetSkyDomeFactor(1.0);
            if (!with_sun)
                scene.sky.sun_texture.Reset();

            const float64 degree = std::numbers::pi / 180.0;
            zvvector3d up = zvgeo::LonLatToPosition(8.0 * degree, 47.0 * degree);
            const float64 radius = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
            up = {up.x / radius, up.y / radius, up.z / radius};
            zvcamera camera;
            // A narrow view, so that the disc (2 units at 100) covers a dozen pixels.
            camera.SetPerspective(0.05, 1.0, 1.0, 200000.0);
            camera.SetLookAt({up.x * (radius + 2), up.y * (radius + 2), up.z * (radius + 2)}, scene.sky.sky->world_sun,
                             up);
            camera.Update();
            scene.UpdateSkyState(camera.position);

            pixels = zvtest_render_into_target(kSide, kSide, "sky", [&](zvrenderer_common_uniforms* view,
                                                                        zvrenderer_framebuffer&) {
                Renderer()->SetProjection(view, camera.projection_matrix);
                scene.DrawSkyDome(view, camera, 0x400000, 0);
            });
            ASSERT_EQ(pixels.size(), size_t(kSide * kSide * 3));
        });
    }

    static int Sum(const std::vector<uint8>& pixels, uint32 x, uint32 y)
    {
        const uint8* p = pixels.data() + (size_t(y) * kSide + x) * 3;
        return p[0] + p[1] + p[2];
    }

    std::filesystem::path previous_folder;
};
}  // namespace

TEST_F(SceneSkyPixels, SkyIsLitAndTheSunShowsWhereItProjects)
{
    std::vector<uint8> sky;
    std::vector<uint8> sky_and_sun;
    Draw(false, sky);
    Draw(true, sky_and_sun);
    if (HasFatalFailure())
        return;
    // Corners: sky only, not black, the same with and without the disc.
    for (const uint32 corner : {0u, kSide - 1})
    {
        EXPECT_GT(Sum(sky, corner, corner), 30) << corner;
        EXPECT_EQ(Sum(sky, corner, corner), Sum(sky_and_sun, corner, corner)) << corner;
    }
    // The sun projects onto the centre of the view.
    EXPECT_GT(Sum(sky_and_sun, kSide / 2, kSide / 2), Sum(sky, kSide / 2, kSide / 2) + 30);
    EXPECT_GT(Sum(sky_and_sun, kSide / 2 - 1, kSide / 2 - 1), Sum(sky, kSide / 2 - 1, kSide / 2 - 1) + 30);
}
