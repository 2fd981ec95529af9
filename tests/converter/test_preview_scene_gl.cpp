// A small aircraft converted for the desktop, loaded into the preview scene in its clean
// configuration and rendered over the background on the test display's driver; the pre-made
// preview picture then becomes the desktop "preview" texture.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"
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

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class PreviewSceneGl : public zvtest_gl_test
{
};

// The source scene: one box "hull" of 4 x 2 x 1 m around the origin, painted with "paint".
void WriteSourceScene(const std::string& path)
{
    zvxglscene_impexp scene;
    // Every slot the aircraft shader samples, all from the one image "paint".
    auto* paint = new zvxglmaterial_impexp();
    paint->name = zvstring("paint");
    for (const char* channel : {"diffuse", "normal", "specular", "ambient", "reflection", "environment", "luminance",
                                "illumination"})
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
    const float64 n = 1.0 / std::sqrt(3.0);
    for (int k = 0; k < 8; ++k)
    {
        const float64 sx = (k & 1) ? 1.0 : -1.0;
        const float64 sy = (k & 2) ? 1.0 : -1.0;
        const float64 sz = (k & 4) ? 1.0 : -1.0;
        for (const float64 value : {2.0 * sx, sy, 0.5 * sz, n * sx, n * sy, n * sz, 0.5, 0.5})
            patch.vertex_list.Append(value);
    }
    for (const uint32 i : {0u, 2u, 1u, 1u, 2u, 3u, 4u, 5u, 6u, 5u, 7u, 6u, 0u, 1u, 4u, 1u, 5u, 4u,
                           2u, 6u, 3u, 3u, 6u, 7u, 0u, 4u, 2u, 2u, 4u, 6u, 1u, 3u, 5u, 3u, 7u, 5u})
        patch.index_list.Append(i);
    patch.num_vertices = 8;
    patch.num_faces = 12;
    for (int k = 0; k < 12; ++k)
        patch.face_attrib_list.Append(0);
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring(path.c_str()), zvxglscene_impexp::StaticTypeInfo(), &scene));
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
    ASSERT_TRUE(worker.SelectDesktop());
    const convert_texture_paths paths{zvstring(aircraft.c_str()), zvstring(target.c_str()), zvstring()};

    // The description as the run copies it, with its contact spheres, then the converted model and texture.
    WriteSourceScene(aircraft + "plane.qgi");
    convert_test::WritePng(aircraft + "paint", 4, 4, 3, [](uint32, uint32, uint32) { return uint8(200); });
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
    for (const zvvector4d& sphere : {zvvector4d{1.5, 0, -0.5, 0.2}, zvvector4d{-1.5, 0.8, -0.5, 0.2},
                                     zvvector4d{-1.5, -0.8, -0.5, 0.2}})
        information.ContactSpheres.Append(sphere);
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring((target + "plane.zvc").c_str()), modelinformation::StaticTypeInfo(),
                                      &information));
    worker.ConvertGeometries(zvstring("plane"), paths);
    worker.ConvertTextures(zvstring("plane"), paths);
    ASSERT_EQ(zvtest::Narrow(fixture.controller.GetErrorText()), "");
    fixture.controller.SetProgressTotal(1.0);

    float64 radius = 0;
    int32 spheres = 0;
    std::vector<zvvector3d> placed;
    Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        worker.LoadPreviewAircraft(zvstring(), zvstring("clean"), true);
        ASSERT_NE(worker.PreviewModel, nullptr);
        radius = worker.PreviewModel->bounding_radius;
        spheres = worker.PreviewModel->model_manager.information.ContactSpheres.count;
        worker.RenderPreview(zvstring(), zvstring("background.bmp"));
        // The render placed the aircraft's object where the clean mode put the model.
        for (zvsceneobject* object : worker.PreviewScene->object_lists[6])
            placed.push_back({object->world_matrix.m[12], object->world_matrix.m[13], object->world_matrix.m[14]});
        worker.ReleasePreviewObjects();
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zvtest::Narrow(fixture.controller.GetErrorText()), "");
    EXPECT_EQ(spheres, 3);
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
    EXPECT_NEAR(placed[0].x, p.x, 1e-6);
    EXPECT_NEAR(placed[0].y, p.y, 1e-6);
    EXPECT_NEAR(placed[0].z, p.z, 1e-6);

    convert_test::WritePng(aircraft + "preview", 16, 16, 3, [](uint32 x, uint32, uint32) { return uint8(x * 16); });
    worker.ConvertPreviews(zvstring("plane"), paths);
    const convert_test::written_texture preview = convert_test::ReadQtx(target + "preview.qtx");
    EXPECT_EQ(preview.type, zvtexture_types::type_rgb_s3tc_dxt1);
    EXPECT_EQ(preview.width, 16);
    EXPECT_FALSE(std::filesystem::exists(target + "repaint_plane.qtx"));
}
}  // namespace
