// Glow lights on the display's driver with the program's shader files and the point-light data the
// build writes: lights 10 m in front of the camera drawn into a black 64 x 64 target.
#include "graphics/graphics_pointlight.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "scene/zvscene_pointlight.h"
#include "scene_test_helpers.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
using scene_test::kSide;

class PointLightPixels : public zvtest_gl_test
{
protected:
    // The data is looked up under the working folder, which this process gets to itself.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        previous_folder = fs::current_path();
        const fs::path folder = previous_folder / "scene_pointlight_gl";
        fs::remove_all(folder);
        fs::create_directories(folder / "objects" / "pointlight");
        for (const char* name : {"pointlight_sphere.zvb", "pointlight_color.qtx"})
            fs::copy_file(fs::path(ZV_POINTLIGHT_DIR) / name, folder / "objects" / "pointlight" / name);
        fs::current_path(folder);
        zvtest_gl_test::SetUp();
    }
    void TearDown() override
    {
        zvtest_gl_test::TearDown();
        std::filesystem::current_path(previous_folder);
    }

    // count lights at (10, 0, 0) facing the camera at the origin, in half white.
    std::vector<uint8> Draw(int count)
    {
        std::vector<uint8> pixels;
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            zvscene scene;
            ASSERT_NE(scene.pointlight_resource, nullptr);
            std::vector<std::unique_ptr<graphics_pointlight>> nodes;
            std::vector<std::unique_ptr<zvscene_glow_light>> lights;
            zvslist<zvscene_glow_light*> list;
            for (int i = 0; i < count; ++i)
            {
                nodes.push_back(std::make_unique<graphics_pointlight>());
                nodes.back()->R0 = {10, 0, 0};
                nodes.back()->X0 = {-1, 0, 0};
                nodes.back()->Color = {0.5, 0.5, 0.5, 1};
                lights.emplace_back(zvscene::CreateGlowLight(scene.pointlight_resource, i + 1, nodes.back().get()));
                ASSERT_NE(lights.back(), nullptr);
                list.Append(lights.back().get());
            }
            zvcamera camera;
            // 1 m across at 10 m: the 0.225 m sprite covers about 14 pixels.
            camera.SetPerspective(0.05, 1.0, 0.1, 1000.0);
            camera.SetLookAt({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
            camera.Update();
            pixels = zvtest_render_into_target(kSide, kSide, "pointlight", [&](zvrenderer_common_uniforms* view,
                                                                                zvrenderer_framebuffer&) {
                Renderer()->SetProjection(view, camera.projection_matrix);
                zvscene::DrawGlowLights(scene.pointlight_resource, view, camera, list);
            });
            ASSERT_EQ(pixels.size(), size_t(kSide * kSide * 3));
        });
        return pixels;
    }

    static int Sum(const std::vector<uint8>& pixels, uint32 x, uint32 y)
    {
        const uint8* p = pixels.data() + (size_t(y) * kSide + x) * 3;
        return p[0] + p[1] + p[2];
    }

    std::filesystem::path previous_folder;
};
}  // namespace

TEST_F(PointLightPixels, GlowAddsColourAroundTheLight)
{
    const std::vector<uint8> one = Draw(1);
    const std::vector<uint8> two = Draw(2);
    if (HasFatalFailure())
        return;
    // The light projects onto the centre; the corners stay black.
    for (const uint32 corner : {0u, kSide - 1})
    {
        EXPECT_EQ(Sum(one, corner, corner), 0) << corner;
        EXPECT_EQ(Sum(one, corner, kSide - 1 - corner), 0) << corner;
    }
    EXPECT_EQ(Sum(one, kSide / 2, 2), 0);
    for (const uint32 at : {kSide / 2 - 1, kSide / 2})
    {
        EXPECT_GT(Sum(one, at, at), 60) << at;
        // Additive: a second light on the first reads brighter.
        EXPECT_GT(Sum(two, at, at), Sum(one, at, at) + 30) << at;
    }
}
