// A loaded model placed and drawn through the whole frame on the test display's driver.
#include "foundation/zvgeo.h"
#include "renderer/zvxglshader.h"
#include "scene/zvscenemodel.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/test_scene_support.h"
#include "scene_test_helpers.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using scene_test::kFlags;
using scene_test::kSide;

// A box whose vertices carry position, outward normal, weights and a texture coordinate.
zvxglgeometry* LitBox(const char* name, const zvvector3d& low, const zvvector3d& high)
{
    std::vector<float32> vertices;
    for (int k = 0; k < 8; ++k)
    {
        const float32 x = float32((k & 1) ? high.x : low.x), y = float32((k & 2) ? high.y : low.y),
                      z = float32((k & 4) ? high.z : low.z);
        const float32 n = 0.57735f;
        for (const float32 v : {x, y, z, (k & 1) ? n : -n, (k & 2) ? n : -n, (k & 4) ? n : -n, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.5f, 0.5f})
            vertices.push_back(v);
    }
    zvxglpatch* patch = scene_test::MakePatch(name, {{0, 3}, {1, 3}, {3, 4}, {4, 2}}, {},
                                              {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    for (const float32 v : vertices)
        patch->vertices.Append(v);
    zvslist<zvxglpatch*> patches;
    patches.Append(patch);
    return new zvxglgeometry(zvstring(name), zvmatrix4d::Identity(), patches);
}

std::string RigidGraphics(const std::string& name, const std::string& geometry)
{
    return "  <[rigidbodygraphics][" + name + "][0]\n    <[list_pointer][GeometryList][" + geometry +
           "]>\n    <[zvmessagepumpid][PositionID][body.R]>\n    <[zvmessagepumpid][OrientationID][body.Q]>\n  >\n";
}

void WriteLitModel(const std::string& folder)
{
    fs::create_directories(folder);
    zvxglscene scene;
    // One material with a grey diffuse texture of its own; the scene gives it the other defaults.
    zvimage grey(8, 8, 3, 8, zvstring("paint"));
    std::fill(grey.pixels.items, grey.pixels.items + grey.pixels.count, uint8(160));
    int32 errors = 0;
    ASSERT_TRUE(grey.SaveTexture(zvstring((folder + "paint.qtx").c_str()), 0, 0, false, true, false, errors, false));
    auto* paint = new zvxglmaterial();
    paint->name = zvstring("paint");
    zvtexture diffuse = zvtexture::Register(zvtexturevalue(0, 1, 1, 1.0f, true, 0, zvstring("paint"), zvstring("paint")));
    paint->AddTextureByIndexName(zvstring("diffuse"), diffuse);
    scene.material_list.Append(paint);
    scene.geometry_list.Append(LitBox("hull", {-1, -2, -0.5}, {1, 2, 0.5}));
    scene.geometry_list.Append(LitBox("wing", {-0.1, -0.5, -3}, {0.1, 0.5, 3}));
    for (zvxglgeometry* geometry : scene.geometry_list)
        geometry->GetPatchList()[0]->material = paint;
    ASSERT_TRUE(zvxglscene::Save(zvstring((folder + "plane.zvb").c_str()), scene, false, false));
    zvtest::WriteFile(folder + "plane.zvd",
                      "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n"
                      "  <[rigidbody][body][0]\n    <[float64][Mass][2]>\n  >\n>\n"
                      "<[pointer_list_graphics][GraphicObjects][]\n" +
                          RigidGraphics("skin", "hull") + RigidGraphics("wing", "wing") +
                          ">\n<[pointer_list_zvcontrol][ControlObjects][]\n>\n<[pointer_list_zvsound][SoundObjects][]\n>\n>\n");
}

class SceneModelPixels : public zvtest_gl_test
{
protected:
    // The camera stands 2 m up on the equator at longitude 0 and looks west; the model, when
    // loaded, stands 10 m away.
    std::vector<uint8> Render(bool with_model)
    {
        std::vector<uint8> pixels;
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            zvtest::log_capture log("scene_model_gl");
            zvscene scene;
            ASSERT_TRUE(scene.CreateSkyDome());
            scene.UpdateSky({2014, 3, 21, 9.0}, 0.0, 0.0);
            scene.SetSkyDomeFactor(1.0);

            const zvvector3d ground = zvgeo::LonLatToPosition(0.0, 0.0);
            const float64 radius = std::sqrt(ground.x * ground.x + ground.y * ground.y + ground.z * ground.z);
            const zvvector3d up{ground.x / radius, ground.y / radius, ground.z / radius};
            const float64 east_length = std::sqrt(ground.x * ground.x + ground.y * ground.y);
            const zvvector3d east{-ground.y / east_length, ground.x / east_length, 0};
            const zvvector3d eye{up.x * (radius + 2), up.y * (radius + 2), up.z * (radius + 2)};

            zvscenemodel* model = nullptr;
            if (with_model)
            {
                const std::string folder = "scene_model_gl/";
                fs::remove_all(folder);
                WriteLitModel(folder);
                zvslist<zvstring> folders;
                folders.Append(zvstring(folder.c_str()));
                zvscenemodel* out = nullptr;
                model = zvscene::LoadModel(out, zvstring("plane"), zvstring("plane"), folders, zvstring(),
                                           zvstring("sound/"), 1.0, 1.0, true);
                ASSERT_NE(model, nullptr);
                scene.AddModel(model, true, true);
                Renderer()->UploadQueuedTextures(0);
                model->SetPosition({eye.x - 10 * east.x, eye.y - 10 * east.y, eye.z - 10 * east.z},
                                   zvmatrix3d::Identity());
            }

            zvcamera camera;
            camera.SetPerspective(0.2, 1.0, 1.0, 200000.0);
            camera.SetLookAt(eye, {-east.x, -east.y, -east.z}, up);
            camera.Update();

            scene.PreRender(camera, 0.0, kFlags, false);
            pixels = zvtest_render_into_target(kSide, kSide, "model", [&](zvrenderer_common_uniforms* view,
                                                                          zvrenderer_framebuffer&) {
                scene.Draw(view, camera, nullptr, kFlags, 0.0, 0.0, 0.0, 0);
            });
            scene.RemoveModel(model);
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

TEST_F(SceneModelPixels, ModelCoversTheCentreAndTheSkyStaysInTheCorner)
{
    const std::vector<uint8> sky_only = Render(false);
    const std::vector<uint8> with_model = Render(true);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(sky_only.size(), size_t(kSide * kSide * 3));
    ASSERT_EQ(with_model.size(), sky_only.size());
    const uint32 centre = kSide / 2;

    const uint32 corner = kSide - 1;
    EXPECT_GT(Sum(sky_only, corner, corner), 30);
    EXPECT_EQ(Sum(with_model, corner, corner), Sum(sky_only, corner, corner));
    EXPECT_GT(Sum(with_model, centre, centre), 0);
    EXPECT_NE(Sum(with_model, centre, centre), Sum(sky_only, centre, centre));
}
