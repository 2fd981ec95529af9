// The conversion run and its per-aircraft driver: currency of the description copies, model.zvc,
// the target branches, runs over convert.zvc, the log order of a finished aircraft and the end of
// the controller while the worker waits for previews.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using zvtest::Narrow;

zvstring Z(const std::string& s) { return zvstring(s.c_str()); }

// Source and target roots below one fresh folder, each target with its "aircraft/" level.
struct run_folders
{
    explicit run_folders(const std::string& name)
    {
        const std::string root = convert_test::FreshFolder(name);
        source = root + "source/";
        for (std::string* target : {&user, &mobile, &ios, &android})
        {
            *target = root + (target == &user ? "user/" : target == &mobile ? "mobile/" : target == &ios ? "ios/" : "android/");
            fs::create_directories(*target + "aircraft");
        }
        fs::create_directories(source);
    }
    // Points the worker at these folders.
    void Apply(convert_aircraft& worker) const
    {
        worker.SourceFolder = Z(source);
        worker.Settings.UserFolder = Z(user);
        worker.Settings.MobileFolder = Z(mobile);
        worker.Settings.IOSFolder = Z(ios);
        worker.Settings.AndroidFolder = Z(android);
    }
    std::string source, user, mobile, ios, android;
};

// model.zvc written by the settings writer; without_sizes drops the two size lines so the file
// sets neither value.
void WriteModel(const std::string& folder, convert_model_settings model, bool without_sizes = false)
{
    fs::create_directories(folder);
    const std::string path = folder + "model.zvc";
    ASSERT_TRUE(zv2file::SaveTextFile(Z(path), convert_model_settings::StaticTypeInfo(), &model));
    if (!without_sizes)
        return;
    std::istringstream in(zvtest::ReadFile(path));
    std::string kept, line;
    while (std::getline(in, line))
        if (line.find("BumpMapScaling") == std::string::npos && line.find("MaxTextureSize") == std::string::npos)
            kept += line + "\n";
    zvtest::WriteFile(path, kept);
}

convert_model_settings ModelWithTargets()
{
    convert_model_settings model;
    model.Targets.AppendNew().Target = zvstring("Desktop");
    model.Targets.AppendNew().Target = zvstring("Mobile");
    model.Targets[1].Repaints.Append(zvstring("blue"));
    return model;
}

void WriteList(const std::string& source, std::vector<const char*> desktop, std::vector<const char*> mobile)
{
    convert_convert_settings list;
    for (const char* name : desktop)
        list.AircraftDesktop.Append(zvstring(name));
    for (const char* name : mobile)
        list.AircraftMobile.Append(zvstring(name));
    ASSERT_TRUE(zv2file::SaveTextFile(Z(source + "convert.zvc"), convert_convert_settings::StaticTypeInfo(), &list));
}

// The render thread's part of the preview handshake: every request is served at once.
class preview_server
{
public:
    explicit preview_server(convert_aircraft_controller& controller)
        : thread([this, &controller] {
              while (!done)
              {
                  if (controller.TakePreviewRequest())
                      controller.EndPreviews();
                  std::this_thread::yield();
              }
          })
    {
    }
    ~preview_server()
    {
        done = true;
        thread.join();
    }

private:
    std::atomic<bool> done{false};
    std::thread thread;
};

std::string Error(const convert_aircraft_controller& controller) { return Narrow(controller.GetErrorText()); }

// Equal write times are current and copied again; a copy one second newer, under the selected
// target or any other, stops the aircraft with the two log lines and an error line naming the
// reason, and keeps every copy as it was.
TEST(ConvertRun, DescriptionCopiesAreCheckedUnderEveryTarget)
{
    struct currency_case
    {
        const char* name;
        int copy_offset;            // seconds after the source's time
        std::string run_folders::*target;
        bool current;
    };
    const currency_case cases[] = {
        {"equal_desktop", 0, &run_folders::user, true},
        {"newer_desktop", 1, &run_folders::user, false},
        {"newer_android", 1, &run_folders::android, false},
        {"older_ios", -5, &run_folders::ios, true},
    };
    for (const currency_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        convert_test::worker_fixture f(std::string("run_currency_") + c.name);
        const run_folders folders(std::string("run_currency_") + c.name + "_folders");
        folders.Apply(f.worker);
        f.worker.AircraftName = zvstring("plane");
        ASSERT_TRUE(f.worker.SelectDesktop());
        const std::string aircraft = folders.source + "plane/";
        WriteModel(aircraft, ModelWithTargets());
        zvtest::WriteFile(aircraft + "plane.zvc", "new description");
        const std::string copy = folders.*c.target + "aircraft/plane/plane.zvc";
        fs::create_directories(folders.*c.target + "aircraft/plane");
        zvtest::WriteFile(copy, "old copy");
        fs::last_write_time(copy, fs::last_write_time(aircraft + "plane.zvc") + std::chrono::seconds(c.copy_offset));

        zvtest::log_capture log(std::string("run_currency_") + c.name);
        {
            preview_server server(f.controller);
            f.worker.ConvertAircraft();
        }
        const std::string desktop_copy = folders.user + "aircraft/plane/plane.zvc";
        if (c.current)
        {
            EXPECT_EQ(Error(f.controller), "");
            EXPECT_EQ(zvtest::ReadFile(desktop_copy), "new description");
            EXPECT_EQ(log.Count("is not current"), 0);
            EXPECT_TRUE(fs::exists(aircraft + "report.txt"));
        }
        else
        {
            EXPECT_EQ(Error(f.controller), "target zvc/zvd is newer than source");
            EXPECT_EQ(log.Count("ERROR:  (target zvc/zvd is newer than source)\n"), 1) << log.Text();
            EXPECT_EQ(zvtest::ReadFile(copy), "old copy");
            EXPECT_EQ(log.Count("file plane.zvc is not current\n"), 1) << log.Text();
            EXPECT_EQ(log.Count(copy + " is newer\n"), 1) << log.Text();
            EXPECT_FALSE(fs::exists(aircraft + "report.txt"));
            EXPECT_EQ(log.Count("converting done"), 0);
        }
    }
}

// The copies are made before model.zvc is read; without it nothing is converted or reported, and
// an error line names the file.
TEST(ConvertRun, MissingModelFileFailsAfterTheCopies)
{
    convert_test::worker_fixture f("run_no_model");
    const run_folders folders("run_no_model_folders");
    folders.Apply(f.worker);
    f.worker.AircraftName = zvstring("plane");
    ASSERT_TRUE(f.worker.SelectMobile());
    fs::create_directories(folders.source + "plane");
    zvtest::WriteFile(folders.source + "plane/plane.zvd", "description");
    zvtest::WriteFile(folders.source + "plane/controls.zvd", "controls");
    zvtest::WriteFile(folders.source + "plane/plane_clean.zvd", "x");  // under 2 bytes: skipped

    zvtest::log_capture log("run_no_model");
    f.worker.ConvertAircraft();
    const std::string missing = "missing file " + folders.source + "plane/model.zvc";
    EXPECT_EQ(Error(f.controller), missing);
    EXPECT_EQ(log.Count("ERROR:  (" + missing + ")\n"), 1) << log.Text();
    EXPECT_EQ(zvtest::ReadFile(folders.mobile + "aircraft/plane/plane.zvd"), "description");
    EXPECT_EQ(zvtest::ReadFile(folders.mobile + "aircraft/plane/controls.zvd"), "controls");
    EXPECT_FALSE(fs::exists(folders.mobile + "aircraft/plane/plane_clean.zvd"));
    EXPECT_FALSE(fs::exists(folders.user + "aircraft/plane"));
    EXPECT_FALSE(fs::exists(folders.source + "plane/report.txt"));
}

// Without its .qgi the desktop converts only the repaint textures and goes on to the previews, in
// the logged order; a mobile target runs the geometry, which fails on the missing file, reports it
// and makes no previews.
TEST(ConvertRun, DesktopWithoutSceneConvertsRepaintsOnlyMobileFails)
{
    struct branch_case
    {
        const char* name;
        bool desktop;
    };
    for (const branch_case c : {branch_case{"desktop", true}, branch_case{"mobile", false}})
    {
        SCOPED_TRACE(c.name);
        convert_test::worker_fixture f(std::string("run_branch_") + c.name);
        const run_folders folders(std::string("run_branch_") + c.name + "_folders");
        folders.Apply(f.worker);
        f.worker.AircraftName = zvstring("plane");
        ASSERT_TRUE(c.desktop ? f.worker.SelectDesktop() : f.worker.SelectAndroid());
        const std::string aircraft = folders.source + "plane/";
        WriteModel(aircraft, ModelWithTargets());
        zvtest::WriteFile(aircraft + "plane.zvd", "description");

        zvtest::log_capture log(std::string("run_branch_") + c.name);
        {
            preview_server server(f.controller);
            f.worker.ConvertAircraft();
        }
        const std::string report = zvtest::ReadFile(aircraft + "report.txt");
        EXPECT_EQ(report.substr(0, 10), std::string("plane\r\n\n\r\n"));
        const std::vector<zvtest::log_line> lines = log.Lines();
        if (c.desktop)
        {
            EXPECT_EQ(Error(f.controller), "");
            EXPECT_EQ(log.Count("cannot load"), 0);
            EXPECT_EQ(log.Count("converting textures"), 0);
            EXPECT_FALSE(fs::exists(folders.user + "aircraft/plane/plane.zvb"));
            EXPECT_EQ(Narrow(f.worker.TargetSettings.Target), "Desktop");
            int previous = -1;
            for (const char* step : {"converting done", "checking previews", "waiting previews",
                                     "checking previews done", "converting previews", "converting previews done",
                                     "all done"})
            {
                int at = -1;
                for (int i = previous + 1; i < int(lines.size()) && at < 0; ++i)
                    if (lines[i].text == step)
                        at = i;
                EXPECT_GT(at, previous) << step << "\n" << log.Text();
                if (at > previous)
                    previous = at;
            }
            EXPECT_EQ(Narrow(f.controller.GetTask()), "done");
            EXPECT_EQ(Narrow(f.controller.GetItem()), "");
            EXPECT_EQ(Narrow(f.controller.GetAction()), "");
        }
        else
        {
            const std::string missing = "missing file " + aircraft + "plane.qgi";
            EXPECT_EQ(Error(f.controller), missing);
            // The report says why the run stopped, as the window does.
            EXPECT_EQ(report, "plane\r\n\n\r\n" + missing + "\r\n");
            EXPECT_EQ(Narrow(f.worker.TargetSettings.Target), "Mobile");
            EXPECT_GE(zvtest::FindLine(lines, "converting done"), 0);
            EXPECT_EQ(log.Count("checking previews"), 0);
            EXPECT_EQ(log.Count("all done"), 0);
        }
    }
}

// A list run for iOS takes the mobile names and the "Mobile" settings into the iOS folder; the
// first failure ends the list.
TEST(ConvertRun, ListRunForIOSConvertsTheMobileNames)
{
    convert_test::worker_fixture f("run_list_ios");
    const run_folders folders("run_list_ios_folders");
    folders.Apply(f.worker);
    ASSERT_TRUE(f.worker.SelectIOS());
    WriteList(folders.source, {"desk"}, {"jet", "glider"});
    for (const char* name : {"desk", "jet", "glider"})
    {
        WriteModel(folders.source + name + "/", ModelWithTargets(), true);
        zvtest::WriteFile(folders.source + name + "/" + name + ".zvc", "description");
    }

    f.worker.Run();
    EXPECT_EQ(Error(f.controller), "missing file " + folders.source + "jet/jet.qgi");
    EXPECT_EQ(zvtest::ReadFile(folders.ios + "aircraft/jet/jet.zvc"), "description");
    EXPECT_FALSE(fs::exists(folders.ios + "aircraft/glider"));
    EXPECT_FALSE(fs::exists(folders.ios + "aircraft/desk"));
    EXPECT_FALSE(fs::exists(folders.user + "aircraft/jet"));
    EXPECT_EQ(Narrow(f.worker.TargetSettings.Target), "Mobile");
    ASSERT_EQ(f.worker.TargetSettings.Repaints.count, 1);
    EXPECT_EQ(Narrow(f.worker.TargetSettings.Repaints[0]), "blue");
    EXPECT_EQ(f.worker.ModelSettings.MaxTextureSize, 1024);
}

// The second aircraft of a run starts from the defaults, with the desktop size preset, whatever the
// first one's model.zvc set; the run leaves no aircraft name behind for the next one.
TEST(ConvertRun, EachAircraftStartsFromDefaultModelSettings)
{
    convert_test::worker_fixture f("run_two");
    const run_folders folders("run_two_folders");
    folders.Apply(f.worker);
    ASSERT_TRUE(f.worker.SelectDesktop());
    WriteList(folders.source, {"first", "second"}, {});
    convert_model_settings first = ModelWithTargets();
    first.BumpMapScaling = 3.0;
    first.MaxTextureSize = 512;
    WriteModel(folders.source + "first/", first);
    WriteModel(folders.source + "second/", ModelWithTargets(), true);

    {
        preview_server server(f.controller);
        f.worker.Run();
    }
    EXPECT_EQ(Error(f.controller), "");
    EXPECT_TRUE(fs::exists(folders.source + "first/report.txt"));
    EXPECT_TRUE(fs::exists(folders.source + "second/report.txt"));
    EXPECT_EQ(Narrow(f.controller.GetAircraftName()), "second");
    EXPECT_EQ(f.worker.ModelSettings.BumpMapScaling, 1.0);
    EXPECT_EQ(f.worker.ModelSettings.MaxTextureSize, 2048);
    EXPECT_EQ(Narrow(f.worker.AircraftName), "");
}

// A run started from the controller without convert.zvc says so in the window and the log, with the
// path it looked for, and ends.
TEST(ConvertRun, MissingListFailsTheRun)
{
    const run_folders folders("run_no_list_folders");
    convert_aircraft_controller controller(zvstring(), Z(convert_test::FreshFolder("run_no_list_user")),
                                           [](convert_aircraft& worker) { worker.Run(); });
    folders.Apply(*controller.GetWorker());
    controller.GetWorker()->AircraftName = zvstring();
    ASSERT_TRUE(controller.GetWorker()->SelectDesktop());
    zvtest::log_capture log("run_no_list");
    controller.Start();
    while (controller.IsRunning())
        std::this_thread::yield();
    EXPECT_TRUE(controller.IsStopped());
    const std::string missing = "missing file " + folders.source + "convert.zvc";
    EXPECT_EQ(Error(controller), missing);
    EXPECT_EQ(log.Count("ERROR:  (" + missing + ")\n"), 1) << log.Text();
}

// Destroying the controller while the worker waits for its previews ends the wait with the error
// "terminating", before any preview step.
TEST(ConvertRun, DestroyingTheControllerEndsThePreviewWait)
{
    const run_folders folders("run_destroy_folders");
    WriteModel(folders.source + "plane/", ModelWithTargets());
    std::string error_seen;
    auto controller = std::make_unique<convert_aircraft_controller>(
        zvstring(), Z(convert_test::FreshFolder("run_destroy_user")), [&error_seen](convert_aircraft& worker) {
            worker.Run();
            error_seen = Narrow(worker.Controller->GetErrorText());
        });
    folders.Apply(*controller->GetWorker());
    controller->GetWorker()->AircraftName = zvstring("plane");
    ASSERT_TRUE(controller->GetWorker()->SelectDesktop());

    zvtest::log_capture log("run_destroy");
    controller->Start();
    while (!controller->ArePreviewsPending() && controller->IsRunning())
        std::this_thread::yield();
    ASSERT_TRUE(controller->ArePreviewsPending());
    controller.reset();
    EXPECT_EQ(error_seen, "terminating");
    EXPECT_GE(log.Count("waiting previews"), 1);
    EXPECT_EQ(log.Count("converting previews"), 0);
    EXPECT_EQ(log.Count("all done"), 0);
}
// A stop during the first aircraft of a list ends the run there: its report says "terminating", and
// the later aircraft are neither started nor touched.
TEST(ConvertRun, StopOnTheFirstAircraftEndsTheList)
{
    convert_test::worker_fixture f("run_stop_first");
    const run_folders folders("run_stop_first_folders");
    folders.Apply(f.worker);
    ASSERT_TRUE(f.worker.SelectDesktop());
    WriteList(folders.source, {"first", "second", "third"}, {});
    for (const char* name : {"first", "second", "third"})
    {
        WriteModel(folders.source + name + "/", ModelWithTargets());
        zvtest::WriteFile(folders.source + name + "/" + name + ".zvc", "description");
    }
    std::vector<std::string> started;
    f.worker.JobHook = [&](const char* kind, const zvstring& name) {
        started.push_back(std::string(kind) + " " + Narrow(name));
        if (std::string(kind) == "textures")
            f.controller.RequestStop();
    };
    {
        preview_server server(f.controller);
        f.worker.Run();
    }
    EXPECT_EQ(started, (std::vector<std::string>{"aircraft first", "textures repaints"}));
    EXPECT_EQ(Error(f.controller), "terminating");
    EXPECT_NE(Narrow(f.controller.GetTask()), "done");
    EXPECT_EQ(zvtest::ReadFile(folders.source + "first/report.txt"), "first\r\n\n\r\nterminating\r\n");
    EXPECT_EQ(Narrow(f.controller.GetAircraftName()), "first");
    for (const char* name : {"second", "third"})
    {
        EXPECT_FALSE(fs::exists(folders.user + "aircraft/" + name)) << name;
        EXPECT_FALSE(fs::exists(folders.source + name + "/report.txt")) << name;
    }
}
// A copy whose source went away since it was looked at (a description file, a repaint's marker)
// names the source as missing in the window and the report and ends the run; an optional copy of a
// file that is not there is no failure.
TEST(ConvertRun, CopyOfAVanishedSourceIsAMissingFile)
{
    convert_test::worker_fixture f("run_copy_gone");
    const std::string folder = convert_test::FreshFolder("run_copy_gone_files");
    const std::string source = folder + "plane.zvd";
    EXPECT_TRUE(f.worker.CopyInto(Z(source), Z(folder + "copy.zvd"), true));
    EXPECT_FALSE(f.controller.IsStopped());
    EXPECT_FALSE(f.worker.CopyInto(Z(source), Z(folder + "copy.zvd"), false));
    EXPECT_EQ(Error(f.controller), "missing file " + source);
    EXPECT_EQ(Narrow(f.controller.GetReport()), "missing file " + source + "\r\n");
    EXPECT_FALSE(fs::exists(folder + "copy.zvd"));
}
}  // namespace
