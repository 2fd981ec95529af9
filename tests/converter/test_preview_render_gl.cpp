// The background preview of a one-box scene on the test display's driver: the written TIFF holds
// the box, opaque and centred, over the transparent gradient.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zvgeo.h"
#include "renderer/zvxglshader.h"
#include "scene/zvscenemodel.h"
#include "scene_data/zvimage.h"

#include "../scene/scene_gl_solid.h"
#include "convert_test_support.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
// Empty: the test uses zvtest_gl_test's Run, Renderer and HasFatalFailure as they are.
class PreviewRenderGl : public zvtest_gl_test
{
};

// Pixels are stored row by row with their channels interleaved, at index (y * width + x) *
// channels + c. y is widened to 64 bits before the multiply. Example: (512, 512, channel 3) in a
// 1024 x 1024 x 4 picture gives (512 * 1024 + 512) * 4 + 3 = 2099203.
uint8 At(const zvimage& image, uint32 x, uint32 y, uint32 c)
{
    return image.pixels.items[(uint64(y) * image.width + x) * image.channels + c];
}

TEST_F(PreviewRenderGl, BackgroundPreviewOfOneBox)
{
    convert_test::worker_fixture fixture("preview_gl_worker");
    convert_aircraft& worker = fixture.worker;
    const std::string source = convert_test::FreshFolder("preview_gl_src");
    std::filesystem::create_directories(source + "plane/red");
    worker.SourceFolder = zvstring(source.c_str());
    worker.AircraftName = zvstring("plane");
    fixture.controller.SetProgressTotal(1.0);

    // All GL work runs inside Run. An ASSERT in the lambda ends only the lambda, which is why
    // HasFatalFailure is checked after it.
    Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        zvscene scene;
        ASSERT_TRUE(scene.CreateSkyDome());
        scene.UpdateSky({2014, 3, 21, 11.5}, 8.0, 47.0);
        const zvvector3d axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // The last argument is passed to scene_test::solid as given.
        scene_test::solid box(scene, scene_test::Cube(axes), true);
        ASSERT_TRUE(box.material.Build());
        Renderer()->UploadQueuedTextures(0);
        // This is the same position at which the scene tests expect the preview aircraft to be
        // placed.
        const zvvector3d p = zvgeo::LonLatToPosition(0.0, 0.7853981633974483);
        // The translation sits in elements 12 to 14 of the world matrix.
        box.world_matrix.m[12] = p.x;
        box.world_matrix.m[13] = p.y;
        box.world_matrix.m[14] = p.z;
        // List 6 is the object list that the scene test reads the placed aircraft from.
        scene.RegisterObject(6, &box);

        worker.PreviewScene = &scene;
        worker.PreviewModel = zvscenemodel::Create(zvstring("plane"));
        // Set by hand, because the model is never loaded. The scene's only object is the box.
        worker.PreviewModel->bounding_radius = 1.8;
        worker.RenderPreview(zvstring("red/"), zvstring("background.bmp"));
        EXPECT_GT(box.draws, 0);
        // The box and scene live on this lambda's stack. The worker's pointers are dropped and
        // list 6 is emptied before both go out of scope.
        delete worker.PreviewModel;
        worker.PreviewModel = nullptr;
        worker.PreviewScene = nullptr;
        scene.object_lists[6].Clear();
    });
    // A fatal failure inside Run has only left the lambda, so the test must return here.
    if (HasFatalFailure())
        return;
    // Progress ends at 9/13 of the total, the same value the recording-renderer test reaches after
    // its failed read-back.
    EXPECT_NEAR(fixture.controller.GetProgress(), 9.0 / 13.0, 1e-12);

    zvimage picture;
    // LoadTif reports success as 1.
    ASSERT_EQ(picture.LoadTif(zvstring((source + "plane/red/repaint_plane.tif").c_str()), false, false), 1);
    ASSERT_EQ(picture.width, 1024u);
    ASSERT_EQ(picture.height, 1024u);
    ASSERT_EQ(picture.channels, 4u);
    // Outside: the gradient, transparent.
    EXPECT_EQ(At(picture, 0, 0, 3), 0);
    // Fixed gradient values at two opposite corners show that the background was drawn and kept
    // its colours.
    EXPECT_EQ(At(picture, 0, 0, 0), 64);
    EXPECT_EQ(At(picture, 1023, 1023, 1), 191);
    // Inside: the box, opaque, unlike the gradient.
    EXPECT_EQ(At(picture, 512, 512, 3), 255);
    // The horizontal extent of the opaque pixels is gathered over the whole picture.
    uint32 min_x = 1024;
    uint32 max_x = 0;
    uint32 tinted = 0;  // opaque pixels of the box's lit faces, which are not grey
    for (uint32 y = 0; y < 1024; ++y)
        for (uint32 x = 0; x < 1024; ++x)
            if (At(picture, x, y, 3) > 0)
            {
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                // A bool adds 0 or 1. A pixel counts when it is fully opaque and its blue is more
                // than 20 above its red.
                tinted += At(picture, x, y, 3) == 255 && At(picture, x, y, 2) > At(picture, x, y, 0) + 20;
            }
    EXPECT_GT(tinted, 10000u);
    ASSERT_LE(min_x, max_x);
    // The box keeps a margin of at least 127 pixels on both sides: min_x ≥ 127 and max_x ≤ 897.
    EXPECT_GE(min_x, 127u);
    EXPECT_LE(max_x, 1024u - 127u);
    // The midpoint of the opaque span must lie within 2 pixels of 511.5, the centre of columns 0
    // to 1023.
    EXPECT_NEAR(float64(min_x + max_x) * 0.5, 511.5, 2.0);
}
}  // namespace
