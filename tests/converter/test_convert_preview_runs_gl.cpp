// Desktop runs of the generated trainer with the preview handshake on the test display's render
// thread: a preview picture cut short by an earlier run is made again, and closing the window while
// the previews render ends the run at the next tile without writing a picture.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_settings.h"
#include "renderer/zvxglshader.h"
#include "samples/sample_aircraft.h"
#include "samples/sample_support.h"
#include "scene_data/zvimage.h"

#include "convert_test_support.h"
#include "trainer_sample.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Named, not anonymous: the suite's files share a translation unit.
namespace preview_run_tests
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// The trainer converted for desktop, its previews made by the runs.
struct trainer_sample : convert_test::trainer_sample
{
    explicit trainer_sample(const std::string& name) : convert_test::trainer_sample(name, {"Desktop"}, false) {}
};

struct run_result
{
    std::string error;
    std::string task;
    float64 preview_progress = 0.0;  // what the preview rendering had reached
};

// One desktop run on the controller's task; the render thread serves the preview requests as the
// converter's screen does. render stands in for the pictures (empty: the real rendering);
// on_request runs on the test's own thread when the previews are asked for.
run_result ConvertOnDisplay(zvtest_gl_session& session, const trainer_sample& sample,
                            const std::function<void(const zvstring&, const zvstring&)>& render, std::atomic<bool>* closed = nullptr,
                            const std::function<void(convert_aircraft_controller&)>& on_request = {},
                            const std::function<void(convert_aircraft&)>& prepare = {})
{
    run_result result;
    session.Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        convert_aircraft_controller controller(zvtest::FromUtf8(sample.root + "trainer"),
                                               zvtest::FromUtf8(sample.program),
                                               [](convert_aircraft& worker) { worker.Run(); });
        if (closed)
            controller.SetQuitProbe([closed] { return closed->load(); });
        convert_aircraft& worker = *controller.GetWorker();
        worker.PreviewRenderHook = render;
        if (prepare)
            prepare(worker);
        ASSERT_TRUE(worker.SelectDesktop());
        controller.Start();
        std::thread watcher;
        // Guards against a hang only.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (controller.IsRunning())
        {
            ASSERT_TRUE(std::chrono::steady_clock::now() < deadline)
                << "task " << Narrow(controller.GetTask()) << ", item " << Narrow(controller.GetItem());
            if (controller.TakePreviewRequest())
            {
                if (on_request)
                    watcher = std::thread([&] { on_request(controller); });
                worker.CreatePreviews();
                result.preview_progress = controller.GetProgress();
                controller.EndPreviews();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (watcher.joinable())
            watcher.join();
        worker.ReleasePreviewObjects();
        result.error = Narrow(controller.GetErrorText());
        result.task = Narrow(controller.GetTask());
    });
    return result;
}

// A repaint's preview picture left short (as a kill or a full disk during its save leaves it) is
// not taken as found: the next run makes it again, and the repaint's preview texture is its own,
// not the base livery's.
TEST(ConvertPreviewRunsGl, PreviewCutShortIsMadeAgain)
{
    zvtest_gl_session session(160, 120);
    ASSERT_TRUE(session.Ready());
    const trainer_sample sample("preview_cut_short");
    std::vector<std::string> rendered;
    // A flat picture per item in place of the rendering: red for the repaint, grey for the base.
    const auto render = [&](const zvstring& item, const zvstring& mode) {
        if (!mode.IsEmpty())
            return;
        rendered.push_back(Narrow(item));
        zvimage picture(64, 64, 4, 8, zvstring("bild"));
        const bool red = !item.IsEmpty();
        for (int64 i = 0; i < picture.pixels.count; i += 4)
        {
            picture.pixels.items[i] = red ? 230 : 128;
            picture.pixels.items[i + 1] = red ? 20 : 128;
            picture.pixels.items[i + 2] = red ? 20 : 128;
            picture.pixels.items[i + 3] = 255;
        }
        const zvstring path = zvtest::FromUtf8(sample.source + Narrow(item) + "preview_trainer.tif");
        EXPECT_EQ(picture.SaveTif(path, 1, false), 1);
    };
    const run_result first = ConvertOnDisplay(session, sample, render);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.task, "done");
    std::sort(rendered.begin(), rendered.end());
    ASSERT_EQ(rendered, (std::vector<std::string>{"", "Red/"}));

    const std::string cut = sample.source + "Red/preview_trainer.tif";
    const std::string whole = zvtest::ReadFile(cut);
    zvtest::WriteFile(cut, whole.substr(0, whole.size() / 2));
    rendered.clear();
    zvtest::log_capture log("preview_cut_short");
    const run_result second = ConvertOnDisplay(session, sample, render);
    EXPECT_EQ(second.error, "");
    EXPECT_EQ(second.task, "done");
    EXPECT_EQ(rendered, (std::vector<std::string>{"Red/"}));
    EXPECT_EQ(log.Count("preview '" + cut + "' cannot be read: made again\n"), 1) << log.Text();
    EXPECT_EQ(zvtest::ReadFile(cut), whole);
    const std::string target = sample.root + "user/aircraft/trainer/";
    const std::string base_preview = zvtest::ReadFile(target + "preview.qtx");
    const std::string red_preview = zvtest::ReadFile(target + "Red/preview.qtx");
    ASSERT_FALSE(base_preview.empty());
    ASSERT_FALSE(red_preview.empty());
    EXPECT_NE(red_preview, base_preview);
    EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());
}

// The window closed while the first preview renders: the run ends at the next tile of that render
// (the preview steps go no further), "terminating" is its error and in the report, and no picture,
// whole or half, is written.
TEST(ConvertPreviewRunsGl, ClosingTheWindowStopsThePreviewsBetweenTiles)
{
    zvtest_gl_session session(160, 120);
    ASSERT_TRUE(session.Ready());
    const trainer_sample sample("preview_closed");
    std::atomic<bool> closed{false};
    const auto close_when_rendering = [&closed](convert_aircraft_controller& controller) {
        // Guards against a hang only: the render reaches its first tiles or the run ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
        while (Narrow(controller.GetAction()) != "rendering ." && controller.ArePreviewsPending() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        closed = true;
    };
    const run_result run = ConvertOnDisplay(session, sample, {}, &closed, close_when_rendering);
    ASSERT_TRUE(closed);
    EXPECT_EQ(run.error, "terminating");
    EXPECT_NE(run.task, "done");
    // Two items (the repaint and the base); the first got its load and its white render's step, and
    // the stop came before the black render's.
    EXPECT_NEAR(run.preview_progress, 2.0 / 13.0 / 2.0, 1e-9);
    const std::string report = zvtest::ReadFile(sample.source + "report.txt");
    EXPECT_NE(report.find("terminating\r\n"), std::string::npos) << report;
    for (const char* picture : {"preview_trainer.tif", "Red/preview_trainer.tif", "repaint_trainer.tif",
                                "Red/repaint_trainer.tif"})
        EXPECT_FALSE(fs::exists(sample.source + picture)) << picture;
    EXPECT_FALSE(fs::exists(sample.root + "user/aircraft/trainer/preview.qtx"));
    EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());
}
// The window closed as the first tile of the first preview starts: no other tile, preview or job
// of any kind starts after it, and no picture is written.
TEST(ConvertPreviewRunsGl, NoTileStartsAfterTheWindowCloses)
{
    zvtest_gl_session session(160, 120);
    ASSERT_TRUE(session.Ready());
    const trainer_sample sample("preview_tiles_closed");
    std::atomic<bool> closed{false};
    std::mutex mutex;
    std::vector<std::string> after;
    int tiles = 0;
    const run_result run = ConvertOnDisplay(session, sample, {}, &closed, {}, [&](convert_aircraft& worker) {
        worker.JobHook = [&](const char* kind, const zvstring& name) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (closed)
                after.push_back(std::string(kind) + " " + Narrow(name));
            else if (std::string(kind) == "preview tile" && ++tiles == 1)
                closed = true;
        };
    });
    EXPECT_EQ(tiles, 1);
    EXPECT_EQ(after, std::vector<std::string>());
    EXPECT_EQ(run.error, "terminating");
    EXPECT_NE(run.task, "done");
    for (const char* picture : {"preview_trainer.tif", "Red/preview_trainer.tif"})
        EXPECT_FALSE(fs::exists(sample.source + picture)) << picture;
    EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());
}
}  // namespace preview_run_tests
