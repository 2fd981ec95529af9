// The preview rendering on the recording renderer: the tiles' passes, and a read-back that does not
// deliver, which must leave no picture behind.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "renderer/zvcamera.h"
#include "scene/zvscene.h"
#include "scene/zvscenemodel.h"
#include "scene_data/zvimage.h"

#include "convert_test_support.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

class PreviewRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recording renderer is installed before any worker exists, so every renderer call the
        // worker makes in a test lands in its record.
        renderer = new recording_renderer;
        zvrenderer::SetCurrent(renderer);
    }
    void TearDown() override
    {
        if (fixture)
        {
            // The scene and model made in Worker are deleted and their pointers nulled before the
            // fixture itself is destroyed, so the worker holds no pointer to a freed object when
            // it goes.
            delete fixture->worker.PreviewModel;
            fixture->worker.PreviewModel = nullptr;
            delete fixture->worker.PreviewScene;
            fixture->worker.PreviewScene = nullptr;
            fixture.reset();
        }
        // Released last, after the worker and its preview objects are gone.
        zvrenderer::ReleaseCurrent();
    }
    // A worker on a fresh source folder holding the aircraft "plane" and its repaint folder "red/",
    // with a scene and an unloaded model of radius 10.
    convert_aircraft& Worker(const std::string& name)
    {
        // Each call makes a new fixture, named after the test with "_worker" added.
        fixture = std::make_unique<convert_test::worker_fixture>(name + "_worker");
        convert_aircraft& worker = fixture->worker;
        source = convert_test::FreshFolder(name);
        // The repaint folder must exist on disk, because RenderPreview for "red/" writes its
        // picture as plane/red/repaint_plane.tif (see the second test).
        fs::create_directories(source + "plane/red");
        worker.SourceFolder = zvstring(source.c_str());
        worker.AircraftName = zvstring("plane");
        worker.PreviewScene = new zvscene();
        worker.PreviewModel = zvscenemodel::Create(zvstring("plane"));
        // Set by hand, because this model is never loaded from a description.
        worker.PreviewModel->bounding_radius = 10.0;
        return worker;
    }

    recording_renderer* renderer = nullptr;
    std::string source;
    std::unique_ptr<convert_test::worker_fixture> fixture;
};

TEST_F(PreviewRender, TilesArePassesNamedPreviewOverTheClearColour)
{
    convert_aircraft& worker = Worker("preview_tiles");
    // A 4096 x 4096 picture with 3 channels of 8 bits. With the 2048-pixel viewports checked
    // below, it is split into 2 x 2 = 4 tiles.
    zvimage image(4096, 4096, 3, 8, zvstring("bild"));
    zvcamera camera;
    camera.SetPerspectiveShifted(0, 0, 0.2, 1.0, 0.1, 100000.0);
    const float32 white[4] = {1, 1, 1, 1};
    // Drops anything recorded while the worker was set up, so the counts below cover RenderTiles
    // alone.
    renderer->ClearRecorded();
    // The recording renderer's targets have nothing to read back.
    EXPECT_FALSE(worker.RenderTiles(image, camera, white));

    const auto passes = renderer->Recorded("BeginRenderPass");
    // 4096 / 2048 = 2 tiles per side, so there are 4 passes, one per tile.
    ASSERT_EQ(passes.size(), 4u);
    for (const zvtest_renderer_call& pass : passes)
    {
        EXPECT_EQ(pass.texts.at(0), "preview");
        // The pass's floats are the clear colour handed to RenderTiles, white here, recorded as
        // float64.
        EXPECT_EQ(pass.floats, (std::vector<float64>{1, 1, 1, 1}));
        EXPECT_EQ(pass.viewport.width, 2048);
        EXPECT_EQ(pass.viewport.height, 2048);
        EXPECT_EQ(pass.ints.at(1), 1);  // colour cleared
    }
    EXPECT_EQ(renderer->Recorded("EndView").size(), 4u);
    // Only one target is created, and all four tiles reuse it.
    const auto targets = renderer->Recorded("CreateFramebuffer");
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].ints.at(0), 0);  // colour attachment
    // Undelivered tiles stay black.
    EXPECT_EQ(image.pixels.items[3 * (4096 * 3000 + 100)], 0);
}

TEST_F(PreviewRender, FailedReadBackWritesNoPictureAndCompletesTheProgress)
{
    convert_aircraft& worker = Worker("preview_readback");
    // With a total of 1, GetProgress below reads as a fraction of the whole.
    fixture->controller.SetProgressTotal(1.0);
    zvtest::log_capture log("preview_readback");
    worker.RenderPreview(zvstring("red/"), zvstring("background.bmp"));

    const std::string output = source + "plane/red/repaint_plane.tif";
    EXPECT_FALSE(fs::exists(output));
    // The failure is logged exactly once, with the full output path.
    EXPECT_EQ(log.Count("(preview read-back failed for '" + output + "')"), 1) << log.Text();
    // Step 2 of RenderPreview is reached and step 3 is not, so the work stops at the failed
    // read-back.
    EXPECT_EQ(log.Count("render preview 2"), 1);
    EXPECT_EQ(log.Count("render preview 3"), 0);
    // Progress still ends at 9/13 of the total set above.
    EXPECT_NEAR(fixture->controller.GetProgress(), 9.0 / 13.0, 1e-12);
    // It stopped after the first render over white.
    const auto passes = renderer->Recorded("BeginRenderPass");
    // One pass only: the worker gave up after its first render.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].floats, (std::vector<float64>{1, 1, 1, 1}));
}

TEST_F(PreviewRender, WithoutAnAircraftNothingIsRendered)
{
    convert_aircraft& worker = Worker("preview_none");
    // With no model, RenderPreview finds no aircraft. TearDown's delete of the null pointer then
    // does nothing.
    delete worker.PreviewModel;
    worker.PreviewModel = nullptr;
    fixture->controller.SetProgressTotal(1.0);
    zvtest::log_capture log("preview_none");
    // Recording starts empty, so any BeginRenderPass would come from RenderPreview itself.
    renderer->ClearRecorded();
    worker.RenderPreview(zvstring(), zvstring());
    EXPECT_EQ(log.Count("render preview 0"), 1);
    EXPECT_EQ(log.Count("render preview 1"), 0);
    // Progress stays at exactly 0, unlike the 9/13 reached when a render was attempted.
    EXPECT_EQ(fixture->controller.GetProgress(), 0.0);
    EXPECT_TRUE(renderer->Recorded("BeginRenderPass").empty());
}
}  // namespace
