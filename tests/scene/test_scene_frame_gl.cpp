// A whole frame on the test display's driver with the program's shader files: the sky dome and a
// box drawn with the standard material, lit by the sky's sun.
#include "foundation/zvgeo.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvxglshader.h"
#include "scene_gl_solid.h"
#include "scene_test_helpers.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using scene_test::kFlags;
using scene_test::kSide;
using scene_test::solid;

class SceneFramePixels : public zvtest_gl_test
{
protected:
    // The sky at longitude 0 on the equator at the equinox: at 9 o'clock the sun stands 45 degrees up
    // in the east, at 15 o'clock in the west. The camera stands 2 m up and looks west at the box
    // 10 m away, whose east face the morning sun lights.
    std::vector<uint8> Render(bool with_box, float64 hours)
    {
        std::vector<uint8> pixels;
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            zvscene scene;
            ASSERT_TRUE(scene.CreateSkyDome());
            scene.UpdateSky({2014, 3, 21, hours}, 0.0, 0.0);
            scene.SetSkyDomeFactor(1.0);

            const zvvector3d ground = zvgeo::LonLatToPosition(0.0, 0.0);
            const float64 radius = std::sqrt(ground.x * ground.x + ground.y * ground.y + ground.z * ground.z);
            const zvvector3d up{ground.x / radius, ground.y / radius, ground.z / radius};
            const float64 east_length = std::sqrt(ground.x * ground.x + ground.y * ground.y);
            const zvvector3d east{-ground.y / east_length, ground.x / east_length, 0};
            const zvvector3d eye{up.x * (radius + 2), up.y * (radius + 2), up.z * (radius + 2)};

            const zvvector3d axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            solid box(scene, scene_test::Cube(axes), true);
            ASSERT_TRUE(box.material.Build());
            // The default textures wait in the upload queue.
            Renderer()->UploadQueuedTextures(0);
            box.world_matrix.m[12] = eye.x - 10 * east.x;
            box.world_matrix.m[13] = eye.y - 10 * east.y;
            box.world_matrix.m[14] = eye.z - 10 * east.z;
            if (with_box)
                scene.RegisterObject(6, &box);

            zvcamera camera;
            camera.SetPerspective(0.2, 1.0, 1.0, 200000.0);
            camera.SetLookAt(eye, {-east.x, -east.y, -east.z}, up);
            camera.Update();

            scene.PreRender(camera, 0.0, kFlags, false);
            pixels = zvtest_render_into_target(kSide, kSide, "frame", [&](zvrenderer_common_uniforms* view,
                                                                          zvrenderer_framebuffer&) {
                scene.Draw(view, camera, nullptr, kFlags, 0.0, 0.0, 0.0, 0);
            });
            EXPECT_EQ(box.draws, with_box ? 1 : 0);
            scene.object_lists[6].Clear();
        });
        return pixels;
    }

    static const uint8* Pixel(const std::vector<uint8>& pixels, uint32 x, uint32 y)
    {
        return pixels.data() + (size_t(y) * kSide + x) * 3;
    }
    static int Sum(const std::vector<uint8>& pixels, uint32 x, uint32 y)
    {
        const uint8* p = Pixel(pixels, x, y);
        return p[0] + p[1] + p[2];
    }
};
}  // namespace

TEST_F(SceneFramePixels, BoxIsLitAtTheCentreAndTheSkyFillsTheCorner)
{
    const std::vector<uint8> sky_only = Render(false, 9.0);
    const std::vector<uint8> lit = Render(true, 9.0);
    const std::vector<uint8> unlit = Render(true, 15.0);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(lit.size(), size_t(kSide * kSide * 3));
    ASSERT_EQ(sky_only.size(), lit.size());
    ASSERT_EQ(unlit.size(), lit.size());
    const uint32 centre = kSide / 2;
    const uint32 corner = kSide - 1;  // top right, above the horizon
    // The sky in the corner, the same with and without the box.
    EXPECT_GT(Sum(sky_only, corner, corner), 30);
    EXPECT_EQ(Sum(lit, corner, corner), Sum(sky_only, corner, corner));
    // The box's face covers the centre: lit by the sun, clearly brighter than in the afternoon
    // when it faces away from it, and unlike the sky behind it.
    EXPECT_GT(Sum(lit, centre, centre), 60);
    EXPECT_GT(Sum(lit, centre, centre), Sum(unlit, centre, centre) + 30);
    EXPECT_NE(Sum(lit, centre, centre), Sum(sky_only, centre, centre));
}
