// The conversion controller: progress, the start of runs, failures, the report and its end while
// a worker waits for previews.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// Each test gets its own fresh user folder, passed as a zvstring.
zvstring UserFolder(const std::string& name) { return zvstring(convert_test::FreshFolder(name).c_str()); }

TEST(ConvertController, ProgressIsTheClampedRatio)
{
    struct progress_case
    {
        float64 total;
        float64 done;
        float64 expected;
    };
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    // Each case sets the total, which resets the count, then adds done; the result is done/total
    // clamped to [0, 1]. A zero total gives 1 once anything is done, else 0. NaN, negative done
    // and a negative total give 0; 1 of 4 gives 0.25.
    const progress_case cases[] = {
        {0.0, 2.0, 1.0}, {0.0, 0.0, 0.0}, {4.0, -1.0, 0.0}, {4.0, 5.0, 1.0},
        {4.0, nan, 0.0}, {4.0, 1.0, 0.25}, {-4.0, 1.0, 0.0},
    };
    convert_aircraft_controller controller(zvstring(), UserFolder("progress"));
    // Construction leaves a total of 1 and nothing done.
    EXPECT_EQ(controller.GetProgress(), 0.0);  // total 1, done 0 at construction
    for (const progress_case& c : cases)
    {
        controller.SetProgressTotal(c.total);
        controller.AddProgress(c.done);
        EXPECT_EQ(controller.GetProgress(), c.expected) << c.total << " " << c.done;
    }
    // Setting the total starts the count again.
    controller.SetProgressTotal(4.0);
    controller.AddProgress(1.0);
    controller.AddProgress(1.0);
    // Two additions of 1 against a total of 4 give 0.5.
    EXPECT_EQ(controller.GetProgress(), 0.5);
    controller.SetProgressTotal(4.0);
    EXPECT_EQ(controller.GetProgress(), 0.0);
}

// A start while the task runs shows "starting" with empty lines and starts nothing; otherwise the
// item is "thread" and the owner's callable runs once on the worker.
TEST(ConvertController, StartsOneTaskAtATime)
{
    std::atomic<int> runs{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    convert_aircraft_controller* seen = nullptr;
    std::unique_ptr<convert_aircraft_controller> controller;
    controller = std::make_unique<convert_aircraft_controller>(
        zvstring(), UserFolder("start"), [&runs, released, &seen](convert_aircraft& worker) {
            seen = worker.Controller;
            ++runs;
            worker.Controller->SetItem(zvstring("running"));
            released.wait();
        });

    controller->Start();
    EXPECT_EQ(Narrow(controller->GetTask()), "starting");
    EXPECT_TRUE(controller->IsRunning());
    // Spins until the worker has set the item, so the second Start is known to happen during the
    // run.
    while (Narrow(controller->GetItem()) != "running")
        std::this_thread::yield();

    // A non-empty action makes the clearing by the refused Start visible.
    controller->SetAction(zvstring("busy"));
    controller->Start();
    EXPECT_EQ(Narrow(controller->GetTask()), "starting");
    EXPECT_EQ(Narrow(controller->GetItem()), "");
    EXPECT_EQ(Narrow(controller->GetAction()), "");
    // Releases the worker before the controller is destroyed; one run shows the second Start
    // launched nothing.
    release.set_value();
    controller.reset();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_NE(seen, nullptr);
}

TEST(ConvertController, StartAfterTheTaskEndedRunsAgain)
{
    std::atomic<int> runs{0};
    convert_aircraft_controller controller(zvstring(), UserFolder("restart"),
                                           [&runs](convert_aircraft&) { ++runs; });
    controller.Start();
    // Right after Start the item reads "thread"; this callable never changes it.
    EXPECT_EQ(Narrow(controller.GetItem()), "thread");
    // Waits for the run to end so the next Start is not refused.
    while (controller.IsRunning())
        std::this_thread::yield();
    controller.Start();
    EXPECT_EQ(Narrow(controller.GetItem()), "thread");
    while (controller.IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(runs.load(), 2);
}

// Fail sets the stop flag and the text in one step; BeginRun clears both.
TEST(ConvertController, FailAndBeginRun)
{
    convert_aircraft_controller controller(zvstring(), UserFolder("fail"));
    EXPECT_FALSE(controller.IsStopped());
    controller.Fail(zvstring("x"));
    EXPECT_TRUE(controller.IsStopped());
    EXPECT_EQ(Narrow(controller.GetErrorText()), "x");
    controller.BeginRun();
    EXPECT_FALSE(controller.IsStopped());
    EXPECT_EQ(Narrow(controller.GetErrorText()), "");
}

TEST(ConvertController, ReportLinesEndWithCarriageReturnLineFeed)
{
    convert_aircraft_controller controller(zvstring(), UserFolder("report"));
    controller.AddReportLine(zvstring("old"));
    controller.ClearReport();
    controller.AddReportLine(zvstring("a"));
    controller.AddReportLine(zvstring("a"));
    const std::string path = fs::absolute("report/report.txt").string();
    // ClearReport dropped "old", the repeated "a" is kept, and each line ends with "\r\n". The
    // relative path resolves against the working directory.
    ASSERT_TRUE(controller.WriteReport(zvstring(path.c_str())));
    EXPECT_EQ(zvtest::ReadFile(path), "a\r\na\r\n");
}

// The preview handshake: the request is taken once, the busy flag stays until the previews end.
TEST(ConvertController, PreviewHandshake)
{
    convert_aircraft_controller controller(zvstring(), UserFolder("previews"));
    EXPECT_FALSE(controller.TakePreviewRequest());
    controller.RequestPreviews();
    EXPECT_TRUE(controller.ArePreviewsPending());
    // The request can be taken once, but taking it leaves the previews pending until EndPreviews.
    EXPECT_TRUE(controller.TakePreviewRequest());
    EXPECT_FALSE(controller.TakePreviewRequest());
    EXPECT_TRUE(controller.ArePreviewsPending());
    controller.EndPreviews();
    EXPECT_FALSE(controller.ArePreviewsPending());
}

// Quitting while the worker waits for previews that no frame will render ends the wait; the
// worker sees the error text "terminating".
TEST(ConvertController, DestructionEndsAWorkerWaitingForPreviews)
{
    std::promise<void> waiting;
    std::promise<std::string> seen;
    auto controller = std::make_unique<convert_aircraft_controller>(
        zvstring(), UserFolder("quit"), [&waiting, &seen](convert_aircraft& worker) {
            convert_aircraft_controller& c = *worker.Controller;
            c.RequestPreviews();
            // Signals that the request is made, then polls every millisecond until the pending
            // flag drops.
            waiting.set_value();
            while (c.ArePreviewsPending())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            seen.set_value(Narrow(c.GetErrorText()) + (c.IsStopped() ? " stopped" : ""));
        });
    controller->Start();
    // Waiting here ensures the reset below happens while the worker is polling.
    waiting.get_future().wait();
    controller.reset();
    // get blocks until the worker has finished its wait and reported both the error text and the
    // stop flag.
    EXPECT_EQ(seen.get_future().get(), "terminating stopped");
}

TEST(ConvertController, StatusFieldsReadBackAndTheActionTimerWraps)
{
    convert_aircraft_controller controller(zvstring(), UserFolder("status"));
    controller.SetGeometryCount(3);
    controller.SetTextureCount(7);
    controller.SetDimensions(1.5f, 2.5f, 3.5f);
    // Zeroed so the values read back can only come from GetDimensions.
    float32 x = 0, y = 0, z = 0;
    controller.GetDimensions(x, y, z);
    EXPECT_EQ(controller.GetGeometryCount(), 3u);
    EXPECT_EQ(controller.GetTextureCount(), 7u);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
    EXPECT_EQ(z, 3.5f);
    EXPECT_EQ(controller.AdvanceActionTimer(3.0), 3.0);
    // 3.0 + 1.5 = 4.5 is above 4, so the timer wraps to 0.
    EXPECT_EQ(controller.AdvanceActionTimer(1.5), 0.0);  // above 4: back to 0
    EXPECT_EQ(controller.AdvanceActionTimer(2.0), 2.0);
    controller.SetAction(zvstring("next"));
    // SetAction restarted the timer, so 0.5 is returned rather than 2.5.
    EXPECT_EQ(controller.AdvanceActionTimer(0.5), 0.5);
}
}  // namespace
