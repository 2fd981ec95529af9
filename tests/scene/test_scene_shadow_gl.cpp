// Cascaded shadows through the whole frame with the program's shader files: a box floating above a
// ground square under a noon sun darkens the ground under it.
#include "foundation/zvgeo.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvxglshader.h"
#include "scene_gl_solid.h"
#include "scene_test_helpers.h"
#include "zvtest_child.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using scene_test::kFlags;
using scene_test::kSide;
using scene_test::Scaled;
using scene_test::solid;

constexpr uint64 kShadowBit = 0x20000;
constexpr const char* kChildVariable = "ZVTEST_SCENE_SHADOW_CHILD";

// llvmpipe (Mesa 22.3) compares a 2-D array depth texture's reference with itself, so its shadow
// lookups always answer "lit"; the frame runs on softpipe in a process of its own.
class SceneShadowPixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        if (!std::getenv(kChildVariable))
            GTEST_SKIP() << "runs inside SceneShadowChild.BoxDarkensTheGroundUnderItOnly";
        zvtest_gl_test::SetUp();
    }
    void TearDown() override
    {
        zvxglshader::RemoveGlobalDefine(zvstring("ZV_SHADERDEFINE_SHADOWMAP_USE_ARRAY"));
        zvtest_gl_test::TearDown();
    }

    // Noon at the equinox on the equator: the sun stands nearly overhead. The ground square is
    // 40 m wide; a 2 m box floats 3 m above its middle. The camera stands 10 m east and 8 m up and
    // looks at the ground under the box.
    std::vector<uint8> Render(uint64 flags)
    {
        std::vector<uint8> pixels;
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            zvscene scene;
            ASSERT_TRUE(scene.CreateSkyDome());
            scene.UpdateSky({2014, 3, 20, 12.0}, 0.0, 0.0);
            scene.SetSkyDomeFactor(1.0);
            scene.SetShadowParameters(4, 1024, 0.0, false, false);
            ASSERT_NE(scene.shadow_target, nullptr);

            const zvvector3d ground = zvgeo::LonLatToPosition(0.0, 0.0);
            const float64 radius = std::sqrt(ground.x * ground.x + ground.y * ground.y + ground.z * ground.z);
            const zvvector3d up = Scaled(ground, 1.0 / radius);
            const float64 east_length = std::sqrt(ground.x * ground.x + ground.y * ground.y);
            const zvvector3d east{-ground.y / east_length, ground.x / east_length, 0};
            const zvvector3d north{up.y * east.z - up.z * east.y, up.z * east.x - up.x * east.z,
                                   up.x * east.y - up.y * east.x};

            std::vector<float32> floor;
            scene_test::AddSquare(floor, {0, 0, 0}, east, north, 20, 20);
            const zvvector3d axes[3] = {east, north, up};
            solid land(scene, floor, false);
            solid box(scene, scene_test::Cube(axes), true);
            ASSERT_TRUE(land.material.Build());
            ASSERT_TRUE(box.material.Build());
            Renderer()->UploadQueuedTextures(0);
            for (int k = 0; k < 3; ++k)
            {
                const float64 g[3] = {ground.x, ground.y, ground.z};
                const float64 u[3] = {up.x, up.y, up.z};
                land.world_matrix.m[12 + k] = g[k];
                box.world_matrix.m[12 + k] = g[k] + 3 * u[k];
            }
            scene.RegisterObject(6, &land);
            scene.RegisterObject(6, &box);

            const zvvector3d eye{ground.x + 10 * east.x + 8 * up.x, ground.y + 10 * east.y + 8 * up.y,
                                 ground.z + 10 * east.z + 8 * up.z};
            zvcamera camera;
            camera.SetPerspective(0.5, 1.0, 1.0, 200000.0);
            camera.SetLookAt(eye, {ground.x - eye.x, ground.y - eye.y, ground.z - eye.z}, up);
            camera.Update();

            scene.PreRender(camera, 0.0, flags, true);
            pixels = zvtest_render_into_target(kSide, kSide, "shadow", [&](zvrenderer_common_uniforms* view,
                                                                           zvrenderer_framebuffer&) {
                scene.Draw(view, camera, nullptr, flags, 0.0, 0.0, 0.0, 0);
            });
            scene.object_lists[6].Clear();
        });
        return pixels;
    }

    static int Sum(const std::vector<uint8>& pixels, uint32 x, uint32 y)
    {
        const uint8* p = pixels.data() + (size_t(y) * kSide + x) * 3;
        return p[0] + p[1] + p[2];
    }
};
}  // namespace

TEST(SceneShadowChild, BoxDarkensTheGroundUnderItOnly)
{
    if (!zvtest_gl_session::HasDisplay())
        GTEST_SKIP() << "no display";
    EXPECT_TRUE(zvtest_passes_in_own_process(kChildVariable, "SceneShadowPixels.*", "GALLIUM_DRIVER", "softpipe", 120));
}

TEST_F(SceneShadowPixels, BoxDarkensTheGroundUnderItOnly)
{
    const std::vector<uint8> plain = Render(kFlags);
    const std::vector<uint8> shadowed = Render(kFlags | kShadowBit);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(plain.size(), size_t(kSide * kSide * 3));
    ASSERT_EQ(shadowed.size(), plain.size());
    const uint32 centre = kSide / 2;
    // The ground under the box: lit without shadows, clearly darker with them.
    EXPECT_GT(Sum(plain, centre, centre), 60);
    EXPECT_LT(Sum(shadowed, centre, centre) + 30, Sum(plain, centre, centre));
    // Ground some metres to the side of the shadow: the same in both frames.
    for (const uint32 x : {4u, kSide - 5})
    {
        SCOPED_TRACE(x);
        EXPECT_GT(Sum(plain, x, centre), 60);
        EXPECT_LE(std::abs(Sum(shadowed, x, centre) - Sum(plain, x, centre)), 3);
    }
}
