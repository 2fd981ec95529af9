// A small aircraft converted for the desktop, loaded into the preview scene in its clean
// configuration and rendered over the background on the test display's driver; the pre-made
// preview picture then becomes the desktop "preview" texture.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvrandom.h"
#include "paint/zvpaint.h"
#include "renderer/zvcamera.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "scene/zvscene.h"
#include "scene/zvscenemodel.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture_types.h"
#include "scene_data/zvxglscene_impexp.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include "convert_test_support.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
class PreviewSceneGl : public zvtest_gl_test
{
};

// Every slot the aircraft shader samples.
constexpr std::initializer_list<const char*> kAllChannels = {
    "diffuse", "normal", "specular", "ambient", "reflection", "environment", "luminance", "illumination"};

// The source scene: one box "hull" of 4 x 2 x 1 m around the origin, painted with "paint" in the
// given slots; its texture coordinates span the image over the sides facing along y.
void WriteSourceScene(const std::string& path, std::initializer_list<const char*> channels = kAllChannels)
{
    // One material "paint" gets one texture slot per requested channel, and every slot names the
    // same "paint" texture.
    zvxglscene_impexp scene;
    auto* paint = new zvxglmaterial_impexp();
    paint->name = zvstring("paint");
    for (const char* channel : channels)
    {
        zv_zvtexture_index_pair_impexp& slot = paint->texture_list.AppendNew();
        slot.channel = zvstring(channel);
        slot.name = zvstring("paint");
    }
    scene.material_list.Append(paint);
    zvxglgeometry_impexp& hull = scene.geometry_list.AppendNew();
    hull.name = zvstring("hull");
    zvxglpatch_impexp& patch = hull.patch_list.AppendNew();
    // Position, normal (along the corner's diagonal) and uv: what the aircraft shader reads.
    patch.vertex_format_size = 8;
    patch.vertex_attrib_size[0] = 3;
    patch.vertex_attrib_size[1] = 3;
    patch.vertex_attrib_offset[1] = 3;
    patch.vertex_attrib_size[4] = 2;
    patch.vertex_attrib_offset[4] = 6;
    // n = 1/√3 gives the corner normal (±n, ±n, ±n) unit length.
    const float64 n = 1.0 / std::sqrt(3.0);
    for (int k = 0; k < 8; ++k)
    {
        // Bits 0, 1 and 2 of k pick the signs of x, y and z. Example: k = 5 gives the position (2,
        // -1, 0.5), the normal (n, -n, n) and the uv (1, 1).
        const float64 sx = (k & 1) ? 1.0 : -1.0;
        const float64 sy = (k & 2) ? 1.0 : -1.0;
        const float64 sz = (k & 4) ? 1.0 : -1.0;
        // The half extents 2, 1 and 0.5 make the 4 x 2 x 1 box. The uv comes from x and z, so the
        // sides facing along y span the whole image.
        for (const float64 value : {2.0 * sx, sy, 0.5 * sz, n * sx, n * sy, n * sz, 0.5 + 0.5 * sx, 0.5 + 0.5 * sz})
            patch.vertex_list.Append(value);
    }
    // 36 indices make 12 triangles, two per side of the box.
    for (const uint32 i : {0u, 2u, 1u, 1u, 2u, 3u, 4u, 5u, 6u, 5u, 7u, 6u, 0u, 1u, 4u, 1u, 5u, 4u,
                           2u, 6u, 3u, 3u, 6u, 7u, 0u, 4u, 2u, 2u, 4u, 6u, 1u, 3u, 5u, 3u, 7u, 5u})
        patch.index_list.Append(i);
    patch.num_vertices = 8;
    patch.num_faces = 12;
    // Each of the 12 faces gets face attribute 0.
    for (int k = 0; k < 12; ++k)
        patch.face_attrib_list.Append(0);
    // A failed save is a fatal failure that returns from this helper only. Callers check it with
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring(path.c_str()), zvxglscene_impexp::StaticTypeInfo(), &scene));
}

// The converted description of the box aircraft, with its contact spheres.
void WriteDescription(const std::string& target)
{
    // One rigid body of mass 2. Its graphics object "hull" uses the hull geometry and follows the
    // body's position and orientation.
    zvtest::WriteFile(target + "plane.zvd",
                      "<[file][][]\n<[modelmanager][][]\n"
                      "<[pointer_list_zvuniverse][DynamicObjects][]\n"
                      "  <[rigidbody][body][0]\n    <[float64][Mass][2]>\n  >\n>\n"
                      "<[pointer_list_graphics][GraphicObjects][]\n"
                      "  <[rigidbodygraphics][hull][0]\n    <[list_pointer][GeometryList][hull]>\n"
                      "    <[zvmessagepumpid][PositionID][body.R]>\n    <[zvmessagepumpid][OrientationID][body.Q]>\n  >\n>\n"
                      "<[pointer_list_zvcontrol][ControlObjects][]\n>\n"
                      "<[pointer_list_zvsound][SoundObjects][]\n>\n>\n");
    modelinformation information;
    // A tricycle layout: the nose at x 1.5 and the mains at x -1.5 with y ±0.8, all centred at z
    // -0.5 with radius 0.2.
    for (const zvvector4d& sphere : {zvvector4d{1.5, 0, -0.5, 0.2}, zvvector4d{-1.5, 0.8, -0.5, 0.2},
                                     zvvector4d{-1.5, -0.8, -0.5, 0.2}})
        information.ContactSpheres.Append(sphere);
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring((target + "plane.zvc").c_str()), modelinformation::StaticTypeInfo(),
                                      &information));
}

TEST_F(PreviewSceneGl, ConvertedAircraftRendersOverTheBackgroundAndItsPreviewConverts)
{
    convert_test::worker_fixture fixture("preview_scene_gl_worker");
    convert_aircraft& worker = fixture.worker;
    const std::string source = convert_test::FreshFolder("preview_scene_gl_src");
    const std::string user = convert_test::FreshFolder("preview_scene_gl_user");
    const std::string aircraft = source + "plane/";
    const std::string target = user + "aircraft/plane/";
    convert_test::FreshFolder("preview_scene_gl_src/plane");
    convert_test::FreshFolder("preview_scene_gl_user/aircraft/plane");
    worker.SourceFolder = zvstring(source.c_str());
    worker.AircraftName = zvstring("plane");
    worker.Settings.UserFolder = zvstring(user.c_str());
    // The desktop target must be selected before converting into the user folder.
    ASSERT_TRUE(worker.SelectDesktop());
    const convert_texture_paths paths{zvstring(aircraft.c_str()), zvstring(target.c_str()), zvstring()};

    // The description as the run copies it, with its contact spheres, then the converted model and texture.
    WriteSourceScene(aircraft + "plane.qgi");
    // A flat 4 x 4 paint texture with every byte 200.
    convert_test::WritePng(aircraft + "paint", 4, 4, 3, [](uint32, uint32, uint32) { return uint8(200); });
    ASSERT_NO_FATAL_FAILURE(WriteDescription(target));
    // The description is written first. The geometry and the texture are then converted into the
    // target folder.
    worker.ConvertGeometries(zvstring("plane"), paths);
    worker.ConvertTextures(zvstring("plane"), paths);
    ASSERT_EQ(zvtest::Narrow(fixture.controller.GetErrorText()), "");
    // Set after the conversion, so the preview's progress reads as a fraction of 1.
    fixture.controller.SetProgressTotal(1.0);

    float64 radius = 0;
    int32 spheres = 0;
    std::vector<zvvector3d> placed;
    Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        worker.LoadPreviewAircraft(zvstring(), zvstring("clean"), true);
        ASSERT_NE(worker.PreviewModel, nullptr);
        // The radius and sphere count are taken inside Run, while the model is loaded, and checked
        // after Run returns.
        radius = worker.PreviewModel->bounding_radius;
        spheres = worker.PreviewModel->model_manager.information.ContactSpheres.count;
        worker.RenderPreview(zvstring(), zvstring("background.bmp"));
        // The render placed the aircraft's object where the clean mode put the model.
        for (zvsceneobject* object : worker.PreviewScene->object_lists[6])
            placed.push_back({object->world_matrix.m[12], object->world_matrix.m[13], object->world_matrix.m[14]});
        // Released inside Run, while the GL context is still current.
        worker.ReleasePreviewObjects();
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zvtest::Narrow(fixture.controller.GetErrorText()), "");
    EXPECT_EQ(spheres, 3);
    // The box's corners lie √(2² + 1² + 0.5²) ≈ 2.29 m from its centre. A radius above 2 fits
    // that.
    EXPECT_GT(radius, 2.0);

    zvimage picture;
    ASSERT_EQ(picture.LoadTif(zvstring((aircraft + "repaint_plane.tif").c_str()), false, false), 1);
    ASSERT_EQ(picture.width, 1024u);
    ASSERT_EQ(picture.height, 1024u);
    ASSERT_EQ(picture.channels, 4u);
    EXPECT_EQ(picture.pixels.items[3], 0);  // the first pixel: the gradient, transparent
    EXPECT_EQ(picture.pixels.items[(512u * 1024u + 512u) * 4u + 3u], 255);  // the aircraft in the middle
    const zvvector3d p = zvgeo::LonLatToPosition(0.0, 0.7853981633974483);
    ASSERT_EQ(placed.size(), 1u);
    // The placed object stands at the surface point, matching the clean placement in the scene
    // tests.
    EXPECT_NEAR(placed[0].x, p.x, 1e-6);
    EXPECT_NEAR(placed[0].y, p.y, 1e-6);
    EXPECT_NEAR(placed[0].z, p.z, 1e-6);

    // The user's own 16 x 16 preview picture. ConvertPreviews must turn it into preview.qtx.
    convert_test::WritePng(aircraft + "preview", 16, 16, 3, [](uint32 x, uint32, uint32) { return uint8(x * 16); });
    worker.ConvertPreviews(zvstring("plane"), paths);
    const convert_test::written_texture preview = convert_test::ReadQtx(target + "preview.qtx");
    EXPECT_EQ(preview.type, zvtexture_types::type_rgb_s3tc_dxt1);
    EXPECT_EQ(preview.width, 16);
    // The rendered repaint_plane.tif gets no texture of its own.
    EXPECT_FALSE(std::filesystem::exists(target + "repaint_plane.qtx"));
}

// The livery of a material with nothing but a diffuse map, rendered through the converter's preview
// tiles at 64 x 64 from 12 m east of the placed aircraft. The text drawing leaves the glyph atlas
// bound, as the converter's screen does while its worker asks for previews.
class DiffuseOnlyPreviewGl : public PreviewSceneGl
{
protected:
    static constexpr uint32 kSide = 64;

    void SetUp() override
    {
        // The paint texture and the font file must be in the texture folder before the base SetUp
        // runs.
        zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"paint_color.qtx", "fontdisplay.qff"});
        PreviewSceneGl::SetUp();
    }

    std::vector<uint8> RenderPreviewTile(convert_aircraft& worker, bool text_first)
    {
        std::vector<uint8> pixels;
        Run([&] {
            zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
            zvpaint painter(zvstring("en"), false);
            if (text_first)
            {
                // Draws four lines of text into a 64 x 64 target named "screen". Its read-back
                // must hold 3 bytes per pixel and some bright pixels, which shows that glyphs were
                // drawn.
                const std::vector<uint8> text = zvtest_render_into_target(
                    kSide, kSide, "screen", [&](zvrenderer_common_uniforms* view, zvrenderer_framebuffer& target) {
                        painter.BeginTarget(view, target.GetViewport());
                        painter.SetCanvasSize(float32(kSide), float32(kSide));
                        for (int row = 0; row < 4; ++row)
                            painter.Text(2, float32(12 + 14 * row), zvstring(">?@A KLMNOP abcdefghijklm"), 12, 0);
                        painter.Flush();
                    });
                ASSERT_EQ(text.size(), size_t(kSide) * kSide * 3);
                ASSERT_TRUE(std::any_of(text.begin(), text.end(), [](uint8 v) { return v > 128; }));
            }
            // The sky's ambient light is estimated from random samples.
            zvrandom::Seed(1);
            worker.LoadPreviewAircraft(zvstring(), zvstring("clean"), true);
            ASSERT_NE(worker.PreviewModel, nullptr);
            // As the converter does before each preview.
            worker.PreviewScene->RenderCubemap(worker.PreviewModel->state_record.position,
                                               worker.PreviewModel->environment_target);
            // Animates with zero times, so the model is posed without advancing time.
            worker.PreviewScene->AnimateModels(0.0, 0.0, 0.0, true);
            const zvvector3d p = zvgeo::LonLatToPosition(0.0, 0.7853981633974483);
            const zvvector3d east = zvgeo::EastVector(p);
            zvcamera camera;
            camera.SetPerspectiveShifted(0.0, 0.0, 0.15, 1.0, 0.1, 100000.0);
            // The camera stands 12 m east of the placement point and looks west at it, with the
            // local vertical as up.
            camera.SetLookAt({p.x + 12 * east.x, p.y + 12 * east.y, p.z + 12 * east.z}, {-east.x, -east.y, -east.z},
                             zvmath::Normalize3(p));
            zvimage tile(kSide, kSide, 3, 8, zvstring("tile"));
            constexpr float32 kBlack[4] = {0, 0, 0, 1};
            // On a real driver the tiles are read back, so RenderTiles succeeds here.
            EXPECT_TRUE(worker.RenderTiles(tile, camera, kBlack));
            // The pixels are copied out before the preview objects are released.
            pixels.assign(tile.pixels.items, tile.pixels.items + tile.pixels.count);
            worker.ReleasePreviewObjects();
        });
        return pixels;
    }
};

TEST_F(DiffuseOnlyPreviewGl, TheLiveryLooksTheSameAfterTheScreenDrewText)
{
    convert_test::worker_fixture fixture("diffuse_preview_gl_worker");
    convert_aircraft& worker = fixture.worker;
    const std::string source = convert_test::FreshFolder("diffuse_preview_gl_src");
    const std::string user = convert_test::FreshFolder("diffuse_preview_gl_user");
    const std::string aircraft = source + "plane/";
    const std::string target = user + "aircraft/plane/";
    convert_test::FreshFolder("diffuse_preview_gl_src/plane");
    convert_test::FreshFolder("diffuse_preview_gl_user/aircraft/plane");
    worker.SourceFolder = zvstring(source.c_str());
    worker.AircraftName = zvstring("plane");
    worker.Settings.UserFolder = zvstring(user.c_str());
    ASSERT_TRUE(worker.SelectDesktop());
    const convert_texture_paths paths{zvstring(aircraft.c_str()), zvstring(target.c_str()), zvstring()};
    ASSERT_NO_FATAL_FAILURE(WriteSourceScene(aircraft + "plane.qgi", {"diffuse"}));
    // Stripes of grey, so that the livery itself has a pattern.
    convert_test::WritePng(aircraft + "paint", 16, 16, 3, [](uint32 x, uint32, uint32) { return uint8(120 + x * 6); });
    ASSERT_NO_FATAL_FAILURE(WriteDescription(target));
    worker.ConvertGeometries(zvstring("plane"), paths);
    worker.ConvertTextures(zvstring("plane"), paths);
    ASSERT_EQ(zvtest::Narrow(fixture.controller.GetErrorText()), "");

    const std::vector<uint8> fresh = RenderPreviewTile(worker, false);
    if (HasFatalFailure())
        return;
    // The same rendering in a fresh context, after the text.
    session.reset();
    // A new session gives the second render a fresh context. The only difference from the first
    // render is the text drawn before it.
    session = std::make_unique<zvtest_gl_session>();
    ASSERT_TRUE(session->Ready());
    const std::vector<uint8> after_text = RenderPreviewTile(worker, true);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(fresh.size(), size_t(kSide) * kSide * 3);
    ASSERT_EQ(after_text.size(), fresh.size());
    // Centre pixel (32, 32): byte offset (32 * 64 + 32) * 3 = 6240.
    const uint8* centre = fresh.data() + (size_t(kSide / 2) * kSide + kSide / 2) * 3;
    // A channel sum above 60 shows that the lit livery, not the black clear colour, fills the
    // centre.
    EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
    // Compares the two tiles byte by byte. The first differing byte offset divided by 3 is its
    // pixel index.
    const auto mismatch = std::mismatch(fresh.begin(), fresh.end(), after_text.begin());
    EXPECT_TRUE(mismatch.first == fresh.end()) << "first difference at pixel " << (mismatch.first - fresh.begin()) / 3;
}
}  // namespace
