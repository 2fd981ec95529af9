#pragma once
// A sample aircraft converted as the converter's run does it: the sample written into a folder of
// its own with its previews made beforehand (so the run renders none), its settings naming the
// targets at a small texture size, and the worker's task run while the session's render thread
// answers the preview handshake.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_settings.h"
#include "converter/convert_test_support.h"
#include "samples/sample_aircraft.h"
#include "samples/sample_support.h"
#include "tests/zvtest_support.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

namespace sample_conversion
{
struct run_result
{
    std::string error;  // the controller's error text
    std::string task;   // its last task: "done" after a whole run
    std::string report;
};

// Writes the sample below root (absolute, ending in '/') and converts it for the target the worker
// selects; returns false (with a failed assertion) when the run does not end.
inline bool Convert(zvtest_gl_session& session, const sample_aircraft::definition& sample, const std::string& root,
                    std::initializer_list<const char*> targets, int32 texture_size,
                    const std::function<bool(convert_aircraft&)>& select, run_result& result)
{
    namespace fs = std::filesystem;
    const std::string name = sample.name;
    fs::remove_all(root);
    EXPECT_EQ(sample_aircraft::Write(sample, ZV_SAMPLE_TEXT_DIR, root), 0);
    // The aircraft's previews and each repaint's, in the repaint's folder: the ground picture and,
    // where the aircraft has a background, the picture over it.
    const auto picture = [](uint32 x, uint32 y, uint32 k) { return uint8((x * 4 + y * 2 + k * 60) & 255); };
    const bool background = fs::exists(root + name + "/background.bmp");
    const auto previews = [&](const std::string& folder) {
        convert_test::WritePng(folder + "/preview_" + name, 64, 64, 3, picture);
        if (background)
            convert_test::WriteBackgroundPicture(folder + "/", name);
    };
    previews(root + name);
    for (const fs::directory_entry& entry : fs::directory_iterator(root + name))
        if (entry.is_directory() && fs::exists(entry.path() / "repaint.zvr"))
            previews(entry.path().string());
    convert_model_settings model;
    model.MaxTextureSize = texture_size;
    for (const char* target : targets)
        model.Targets.AppendNew().Target = zvstring(target);
    EXPECT_TRUE(sample_support::SaveSettings(root + name + "/model.zvc", model));
    const std::string program_folder = root + "program/";
    fs::create_directories(program_folder);
    fs::copy_file(root + "config.zvc", program_folder + "config.zvc");
    setenv("XDG_DOCUMENTS_DIR", (root + "Documents").c_str(), 1);

    bool ended = false;
    session.Run([&] {
        convert_aircraft_controller controller(zvtest::FromUtf8(root + name), zvtest::FromUtf8(program_folder),
                                               [](convert_aircraft& worker) { worker.Run(); });
        ASSERT_TRUE(select(*controller.GetWorker()));
        controller.Start();
        // Guards against a hang only; it says where the run stood.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (controller.IsRunning() || zvtest::Narrow(controller.GetTask()) == "starting")
        {
            ASSERT_TRUE(std::chrono::steady_clock::now() < deadline)
                << "task " << zvtest::Narrow(controller.GetTask()) << ", item " << zvtest::Narrow(controller.GetItem());
            // The converter screen's part of the preview handshake, on the render thread.
            if (controller.TakePreviewRequest())
            {
                controller.GetWorker()->CreatePreviews();
                controller.EndPreviews();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result.error = zvtest::Narrow(controller.GetErrorText());
        result.task = zvtest::Narrow(controller.GetTask());
        result.report = zvtest::Narrow(controller.GetReport());
        ended = true;
    });
    return ended;
}
}  // namespace sample_conversion
