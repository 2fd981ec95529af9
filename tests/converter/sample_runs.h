#pragma once
// Whole runs of the generated trainer as the converter's window starts them: the trainer with its
// own previews (so that runs render none), one run for a target, and the textures a run left.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"

#include "trainer_sample.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

// Named, not anonymous: the suite's files share a translation unit.
namespace sample_run_tests
{
// The trainer with its own previews, converted for desktop and mobile.
struct trainer_sample : convert_test::trainer_sample
{
    explicit trainer_sample(const std::string& name, const std::string& sub = "")
        : convert_test::trainer_sample(name, {"Desktop", "Mobile"}, true, sub)
    {
    }
};

struct run_result
{
    std::string error;
    std::string task;
    std::string report;
};

using prepare_function = std::function<void(convert_aircraft_controller&, convert_aircraft&)>;

// One run for the target ('d'esktop, 'm'obile or 'a'ndroid) as the window starts it, the test
// thread serving the preview requests as the converter's screen does; prepare sees the controller
// and its worker before the start.
inline run_result Convert(const trainer_sample& sample, char target, const std::string& model_folder = "",
                          const prepare_function& prepare = {})
{
    convert_aircraft_controller controller(zvtest::FromUtf8(model_folder.empty() ? sample.root + "trainer" : model_folder),
                                           zvtest::FromUtf8(sample.program),
                                           [](convert_aircraft& worker) { worker.Run(); });
    convert_aircraft& worker = *controller.GetWorker();
    worker.ColourMapSize = 256;
    if (prepare)
        prepare(controller, worker);
    EXPECT_TRUE(target == 'd' ? worker.SelectDesktop() : target == 'm' ? worker.SelectMobile() : worker.SelectAndroid());
    controller.Start();
    // Guards against a hang only.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (controller.IsRunning())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "no end: task " << zvtest::Narrow(controller.GetTask()) << ", item "
                          << zvtest::Narrow(controller.GetItem());
            controller.RequestStop();
        }
        if (controller.TakePreviewRequest())
        {
            worker.CreatePreviews();
            controller.EndPreviews();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {zvtest::Narrow(controller.GetErrorText()), zvtest::Narrow(controller.GetTask()),
            zvtest::ReadFile(sample.source + "report.txt")};
}

// Every .qtx below the folder by relative path, with its bytes.
inline std::map<std::string, std::string> Textures(const std::string& folder)
{
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder))
        return files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".qtx")
            files[std::filesystem::relative(entry.path(), folder).generic_string()] =
                zvtest::ReadFile(entry.path().string());
    return files;
}

inline int Count(const std::string& text, const std::string& needle)
{
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

}  // namespace sample_run_tests
