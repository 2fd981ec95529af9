// A loaded model placed and drawn through the whole frame on the test display's driver.
#include "foundation/zvgeo.h"
#include "foundation/zvrandom.h"
#include "paint/zvpaint.h"
#include "renderer/zvrenderer_framebuffer.h"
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
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using scene_test::kFlags;
using scene_test::kSide;

// A box whose vertices carry position, outward normal, weights and a texture coordinate.
zvxglgeometry* LitBox(const char* name, const zvvector3d& low, const zvvector3d& high)
{
    // Each vertex appends 12 floats, the sum of the counts in the pairs passed to MakePatch below
    // (3 + 3 + 4 + 2): position, normal, the weights 1, 0, 0, 0 and the texture coordinate 0.5,
    // 0.5.
    std::vector<float32> vertices;
    // Bits 0, 1 and 2 of k pick the high or low x, y and z, so k = 5 (binary 101) gives the corner
    // (high.x, low.y, high.z) and the eight values of k cover every corner once.
    for (int k = 0; k < 8; ++k)
    {
        const float32 x = float32((k & 1) ? high.x : low.x), y = float32((k & 2) ? high.y : low.y),
                      z = float32((k & 4) ? high.z : low.z);
        // 0.57735 is close to 1 / sqrt(3), so a normal of (±n, ±n, ±n) has length close to 1 and
        // points diagonally out through its own corner.
        const float32 n = 0.57735f;
        for (const float32 v : {x, y, z, (k & 1) ? n : -n, (k & 2) ? n : -n, (k & 4) ? n : -n, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.5f, 0.5f})
            vertices.push_back(v);
    }
    // The 36 indices make 12 triangles, two per face, in the order low z (corners 0 to 3), high z
    // (4 to 7), low y, high y, low x, then high x.
    zvxglpatch* patch = scene_test::MakePatch(name, {{0, 3}, {1, 3}, {3, 4}, {4, 2}}, {},
                                              {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    // The vertex floats are copied into the patch only after MakePatch has created it.
    for (const float32 v : vertices)
        patch->vertices.Append(v);
    zvslist<zvxglpatch*> patches;
    patches.Append(patch);
    return new zvxglgeometry(zvstring(name), zvmatrix4d::Identity(), patches);
}

// Builds one graphics block that draws the named geometry at the position and orientation
// published as body.R and body.Q, which ties it to the rigid body called body in the description.
std::string RigidGraphics(const std::string& name, const std::string& geometry)
{
    return "  <[rigidbodygraphics][" + name + "][0]\n    <[list_pointer][GeometryList][" + geometry +
           "]>\n    <[zvmessagepumpid][PositionID][body.R]>\n    <[zvmessagepumpid][OrientationID][body.Q]>\n  >\n";
}

// Writes paint.qtx, plane.zvb and plane.zvd into folder; the names are appended directly, so
// folder must end in a slash.
void WriteLitModel(const std::string& folder)
{
    fs::create_directories(folder);
    zvxglscene scene;
    // One material with a grey diffuse texture of its own; the scene gives it the other defaults.
    zvimage grey(8, 8, 3, 8, zvstring("paint"));
    // Every channel of every pixel becomes 160, an even grey.
    std::fill(grey.pixels.items, grey.pixels.items + grey.pixels.count, uint8(160));
    int32 errors = 0;
    // ASSERT_TRUE in a void helper returns only from this helper, so a failed save leaves the
    // remaining files unwritten.
    ASSERT_TRUE(grey.SaveTexture(zvstring((folder + "paint.qtx").c_str()), 0, 0, false, true, false, errors, false));
    auto* paint = new zvxglmaterial();
    paint->name = zvstring("paint");
    // The texture is registered under the same name as the paint.qtx file saved above.
    zvtexture diffuse = zvtexture::Register(zvtexturevalue(0, 1, 1, 1.0f, true, 0, zvstring("paint"), zvstring("paint")));
    paint->AddTextureByIndexName(zvstring("diffuse"), diffuse);
    scene.material_list.Append(paint);
    // A 2 x 4 x 1 hull crossed by a 0.2 x 1 x 6 wing, so the model has two separate geometries.
    scene.geometry_list.Append(LitBox("hull", {-1, -2, -0.5}, {1, 2, 0.5}));
    scene.geometry_list.Append(LitBox("wing", {-0.1, -0.5, -3}, {0.1, 0.5, 3}));
    // LitBox gives each geometry exactly one patch, so index 0 reaches all of them.
    for (zvxglgeometry* geometry : scene.geometry_list)
        geometry->GetPatchList()[0]->material = paint;
    ASSERT_TRUE(zvxglscene::Save(zvstring((folder + "plane.zvb").c_str()), scene, false, false));
    // One rigid body of mass 2 and two graphics objects, skin on hull and wing on wing; the
    // control and sound lists stay empty.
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
        // A failed ASSERT inside this lambda returns only from the lambda, leaving pixels empty;
        // the test checks HasFatalFailure and the sizes for this reason.
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            zvtest::log_capture log("scene_model_gl");
            zvscene scene;
            ASSERT_TRUE(scene.CreateSkyDome());
            scene.UpdateSky({2014, 3, 21, 9.0}, 0.0, 0.0);
            scene.SetSkyDomeFactor(1.0);

            // up is the unit vector from the centre to the ground point; east is horizontal and
            // perpendicular to it, since (x, y, 0) · (-y, x, 0) = 0.
            const zvvector3d ground = zvgeo::LonLatToPosition(0.0, 0.0);
            const float64 radius = std::sqrt(ground.x * ground.x + ground.y * ground.y + ground.z * ground.z);
            const zvvector3d up{ground.x / radius, ground.y / radius, ground.z / radius};
            // east_length is zero only if the ground point lies on the z axis, which would make
            // the division below fail.
            const float64 east_length = std::sqrt(ground.x * ground.x + ground.y * ground.y);
            const zvvector3d east{-ground.y / east_length, ground.x / east_length, 0};
            // The eye stands 2 units above the ground along up.
            const zvvector3d eye{up.x * (radius + 2), up.y * (radius + 2), up.z * (radius + 2)};

            zvscenemodel* model = nullptr;
            if (with_model)
            {
                const std::string folder = "scene_model_gl/";
                // Files left over from an earlier run are removed first, so the load reads only
                // what WriteLitModel writes now.
                fs::remove_all(folder);
                WriteLitModel(folder);
                zvslist<zvstring> folders;
                folders.Append(zvstring(folder.c_str()));
                zvscenemodel* out = nullptr;
                model = zvscene::LoadModel(out, zvstring("plane"), zvstring("plane"), folders, zvstring(),
                                           zvstring("sound/"), 1.0, 1.0, true);
                ASSERT_NE(model, nullptr);
                scene.AddModel(model, true, true);
                // The model's textures are uploaded here, before the first draw.
                Renderer()->UploadQueuedTextures(0);
                // The model stands 10 units along -east from the eye, which is the direction the
                // camera looks.
                model->SetPosition({eye.x - 10 * east.x, eye.y - 10 * east.y, eye.z - 10 * east.z},
                                   zvmatrix3d::Identity());
            }

            zvcamera camera;
            camera.SetPerspective(0.2, 1.0, 1.0, 200000.0);
            camera.SetLookAt(eye, {-east.x, -east.y, -east.z}, up);
            camera.Update();

            // PreRender runs with the same camera and flags as the Draw that follows.
            scene.PreRender(camera, 0.0, kFlags, false);
            pixels = zvtest_render_into_target(kSide, kSide, "model", [&](zvrenderer_common_uniforms* view,
                                                                          zvrenderer_framebuffer&) {
                scene.Draw(view, camera, nullptr, kFlags, 0.0, 0.0, 0.0, 0);
            });
            // This runs in both passes; in the sky-only pass model is still null.
            scene.RemoveModel(model);
        });
        return pixels;
    }

    // The image is kSide rows of kSide RGB triples, so pixel (x, y) starts at byte (y * kSide + x)
    // * 3, and the sum lies between 0 and 765.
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
    // Stops here because an assertion inside Render can fail without ending the test.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(sky_only.size(), size_t(kSide * kSide * 3));
    ASSERT_EQ(with_model.size(), sky_only.size());
    const uint32 centre = kSide / 2;

    const uint32 corner = kSide - 1;
    // The corner must be brighter than 30 so that the sky truly drew; the next check then shows
    // that the model leaves the corner untouched.
    EXPECT_GT(Sum(sky_only, corner, corner), 30);
    EXPECT_EQ(Sum(with_model, corner, corner), Sum(sky_only, corner, corner));
    // Nonzero and different from the sky alone means that the model, not the sky, covers the
    // centre.
    EXPECT_GT(Sum(with_model, centre, centre), 0);
    EXPECT_NE(Sum(with_model, centre, centre), Sum(sky_only, centre, centre));
}

namespace
{
// A 3 x 3 m square in the model's x-z plane facing +y, its texture coordinates spanning 0 to 1,
// under a material with a diffuse map only: the scene's checks give it the other maps.
void WriteDiffuseOnlyModel(const std::string& folder)
{
    fs::create_directories(folder);
    zvxglscene scene;
    // Red stripes.
    zvimage livery(16, 16, 3, 8, zvstring("livery"));
    // Only every third byte, the first channel of each pixel, is nonzero: 96 + 8 × (pixel index
    // mod 16), so pixel 5 gets 136 and pixel 15 gets 216, and the level steps along each row of
    // 16.
    for (int64 i = 0; i < livery.pixels.count; ++i)
        livery.pixels.items[i] = i % 3 == 0 ? uint8(96 + (i / 3 % 16) * 8) : uint8(0);
    int32 errors = 0;
    ASSERT_TRUE(livery.SaveTexture(zvstring((folder + "livery.qtx").c_str()), 0, 0, false, true, false, errors, false));
    auto* material = new zvxglmaterial();
    material->name = zvstring("livery");
    zvtexture diffuse =
        zvtexture::Register(zvtexturevalue(0, 1, 1, 1.0f, true, 0, zvstring("livery"), zvstring("livery")));
    material->AddTextureByIndexName(zvstring("diffuse"), diffuse);
    scene.material_list.Append(material);
    // Two triangles, 0-2-1 and 0-3-2, split the square along its diagonal.
    zvxglpatch* patch = scene_test::MakePatch("skin", {{0, 3}, {1, 3}, {3, 4}, {4, 2}}, {}, {0, 2, 1, 0, 3, 2});
    // The corners lie at ±1.5 in x and z with normal (0, 1, 0); the texture coordinate 0.5 - x / 3
    // maps x = -1.5 to 1 and x = 1.5 to 0, so the texture spans 0 to 1 across the square.
    for (const auto& [x, z] : {std::pair{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}, {-1.5f, 1.5f}})
        for (const float32 v : {x, 0.0f, z, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f - x / 3, 0.5f - z / 3})
            patch->vertices.Append(v);
    patch->material = material;
    zvslist<zvxglpatch*> patches;
    patches.Append(patch);
    scene.geometry_list.Append(new zvxglgeometry(zvstring("skin"), zvmatrix4d::Identity(), patches));
    ASSERT_TRUE(zvxglscene::Save(zvstring((folder + "plane.zvb").c_str()), scene, false, false));
    zvtest::WriteFile(folder + "plane.zvd",
                      "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n"
                      "  <[rigidbody][body][0]\n    <[float64][Mass][2]>\n  >\n>\n"
                      "<[pointer_list_graphics][GraphicObjects][]\n" +
                          RigidGraphics("skin", "skin") +
                          ">\n<[pointer_list_zvcontrol][ControlObjects][]\n>\n<[pointer_list_zvsound][SoundObjects][]\n>\n>\n");
}

// In a folder of its own with the painter's colour texture and the display font.
class SceneMaterialBinding : public zvtest_gl_test
{
protected:
    // The test moves into a fresh folder before the base SetUp, so the prepared textures and
    // model/ are found by paths relative to it.
    void SetUp() override
    {
        previous_folder = fs::current_path();
        const fs::path folder = previous_folder / "scene_material_binding_gl";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"paint_color.qtx", "fontdisplay.qff"});
        WriteDiffuseOnlyModel("model/");
        zvtest_gl_test::SetUp();
    }
    // The base TearDown runs first, while the test folder is still current; the previous folder is
    // restored afterwards.
    void TearDown() override
    {
        zvtest_gl_test::TearDown();
        fs::current_path(previous_folder);
    }

    // The model 10 m west of a camera 2 m above the equator looking west, drawn without the sky into
    // 64 x 64; first the painter draws rows of text into a target of its own and stays alive, as a
    // screen's does.
    std::vector<uint8> Render(bool text_first)
    {
        std::vector<uint8> pixels;
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            // The painter is declared outside the text branch, so it stays alive through the
            // scene's rendering below.
            zvpaint painter(zvstring("en"), false);
            if (text_first)
            {
                const std::vector<uint8> text = zvtest_render_into_target(
                    kSide, kSide, "text", [&](zvrenderer_common_uniforms* view, zvrenderer_framebuffer& target) {
                        painter.BeginTarget(view, target.GetViewport());
                        painter.SetCanvasSize(float32(kSide), float32(kSide));
                        // Four rows at heights 12, 26, 40 and 54 on the 64 x 64 canvas.
                        for (int row = 0; row < 4; ++row)
                            painter.Text(2, float32(12 + 14 * row), zvstring(">?@A KLMNOP abcdefghijklm"), 12, 0);
                        painter.Flush();
                    });
                ASSERT_EQ(text.size(), size_t(kSide * kSide * 3));
                // At least one channel above 128 shows that the text actually drew.
                ASSERT_TRUE(std::any_of(text.begin(), text.end(), [](uint8 v) { return v > 128; }));
            }
            // The morning sun lights the square's side, through shadow maps as in the preview; the
            // sky's ambient light is estimated from random samples.
            zvrandom::Seed(1);
            zvscene scene;
            ASSERT_TRUE(scene.CreateSkyDome());
            scene.UpdateSky({2014, 3, 21, 9.0}, 0.0, 0.0);
            scene.SetShadowParameters(4, 256, 0.0, false, false);
            const zvvector3d ground = zvgeo::LonLatToPosition(0.0, 0.0);
            const float64 radius = std::sqrt(ground.x * ground.x + ground.y * ground.y + ground.z * ground.z);
            const zvvector3d up{ground.x / radius, ground.y / radius, ground.z / radius};
            const float64 east_length = std::sqrt(ground.x * ground.x + ground.y * ground.y);
            const zvvector3d east{-ground.y / east_length, ground.x / east_length, 0};
            const zvvector3d eye{up.x * (radius + 2), up.y * (radius + 2), up.z * (radius + 2)};
            zvslist<zvstring> folders;
            folders.Append(zvstring("model/"));
            zvscenemodel* model = nullptr;
            // Here the model is taken from the first argument, not from the return value.
            zvscene::LoadModel(model, zvstring("plane"), zvstring("plane"), folders, zvstring(), zvstring("sound/"),
                               1.0, 1.0, true);
            ASSERT_NE(model, nullptr);
            scene.AddModel(model, true, true);
            // The maps the material checks added are on the GPU before the first draw.
            for (zvxglgeometry* geometry : model->model_manager.model_scene.geometry_list)
                for (zvxglpatch* patch : geometry->GetPatchList())
                    for (const zv_zvtexture_index_pair& slot : patch->material->texture_list)
                        EXPECT_NE(slot.texture.Get()->resource, nullptr) << zvtest::Narrow(slot.entry.name);
            model->SetPosition({eye.x - 10 * east.x, eye.y - 10 * east.y, eye.z - 10 * east.z},
                               zvmatrix3d::Identity());

            zvcamera camera;
            camera.SetPerspective(0.12, 1.0, 1.0, 200000.0);
            camera.SetLookAt(eye, {-east.x, -east.y, -east.z}, up);
            camera.Update();
            // The same mask goes to PreRender and Draw.
            constexpr uint64 kModelsAndShadows = 0x20 | 0x400 | (1ull << 17);
            scene.PreRender(camera, 0.0, kModelsAndShadows, true);
            pixels = zvtest_render_into_target(kSide, kSide, "model", [&](zvrenderer_common_uniforms* view,
                                                                          zvrenderer_framebuffer&) {
                scene.Draw(view, camera, nullptr, kModelsAndShadows, 0.0, 0.0, 0.0, 0);
            });
            scene.RemoveModel(model);
        });
        return pixels;
    }

    // The working directory saved in SetUp and restored in TearDown.
    fs::path previous_folder;
};
}  // namespace

TEST_F(SceneMaterialBinding, ADiffuseOnlyMaterialDrawsTheSameAfterTheScreenDrewText)
{
    const std::vector<uint8> fresh = Render(false);
    if (HasFatalFailure())
        return;
    // The same rendering after the text, in a fresh context.
    session.reset();
    session = std::make_unique<zvtest_gl_session>();
    ASSERT_TRUE(session->Ready());
    const std::vector<uint8> after_text = Render(true);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(fresh.size(), size_t(kSide * kSide * 3));
    ASSERT_EQ(after_text.size(), fresh.size());
    const uint8* centre = fresh.data() + (size_t(kSide / 2) * kSide + kSide / 2) * 3;
    // The red channel at the centre must exceed blue by more than 60.
    EXPECT_GT(centre[0], centre[2] + 60);  // the red livery, lit
    // std::mismatch finds the first differing byte; dividing its offset by 3 gives the pixel.
    const auto mismatch = std::mismatch(fresh.begin(), fresh.end(), after_text.begin());
    EXPECT_TRUE(mismatch.first == fresh.end()) << "first difference at pixel " << (mismatch.first - fresh.begin()) / 3;
}
