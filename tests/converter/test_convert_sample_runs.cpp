// Runs over the generated trainer as users meet them: a target that cannot be written, a texture
// replaced by an empty file, a folder whose name holds an apostrophe, and the report's checks.
// The previews are made beforehand, so the runs render none.
#include "converter/application.h"
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_settings.h"
#include "samples/sample_aircraft.h"
#include "samples/sample_support.h"

#include "convert_test_support.h"
#include "sample_runs.h"
#include "trainer_sample.h"
#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// Named, not anonymous: the suite's files share a translation unit.
namespace sample_run_tests
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// A run (desktop unless target says otherwise) in which the file at path goes as a job of that kind
// (and that name, unless empty) starts.
run_result ConvertRemovingAtJob(const trainer_sample& sample, const char* kind, const char* job,
                                const std::string& path, char target = 'd')
{
    return Convert(sample, target, "", [&](convert_aircraft_controller&, convert_aircraft& worker) {
        worker.JobHook = [&](const char* started, const zvstring& name) {
            if (std::string(started) == kind && (job[0] == 0 || Narrow(name) == job))
                fs::remove(path);
        };
    });
}

// The run failed on a file gone while it went on: named once in the window, the report and the log.
// It was in the folder when its job was made: a missing file, not a missing texture.
void ExpectMissingFileFailure(const run_result& run, const zvtest::log_capture& log, const std::string& gone)
{
    const std::string missing = "missing file " + gone;
    EXPECT_EQ(run.error, missing);
    EXPECT_NE(run.task, "done");
    EXPECT_EQ(Count(run.report, missing + "\r\n"), 1) << run.report;
    EXPECT_EQ(log.Count("ERROR:  (" + missing + ")\n"), 1) << log.Text();
    EXPECT_EQ(log.Count("all done"), 0);
    EXPECT_EQ(Count(run.report, "missing texture"), 0) << run.report;
}

// A target that cannot be written fails the run with an error line and a report line naming the
// file and the system's reason; the window never says "done".
TEST(ConvertSampleRuns, UnwritableTargetFailsTheRun)
{
    struct unwritable_case
    {
        const char* name;
        char target;
        // Makes the target unwritable; returns the path the failure must name.
        std::function<std::string(const trainer_sample&)> block;
        const char* reason;
        bool needs_permissions;  // root writes anywhere: such a case says nothing there
    };
    const unwritable_case cases[] = {
        {"desktop root is a file", 'd',
         [](const trainer_sample& s) {
             fs::remove_all(s.root + "user/aircraft");
             zvtest::WriteFile(s.root + "user/aircraft", "a file where the aircraft folders belong");
             return s.root + "user/aircraft/trainer/";
         },
         "Not a directory", false},
        // A root the settings name is the user's to make: a mistyped one grows no tree.
        {"desktop root named by the settings missing", 'd',
         [](const trainer_sample& s) {
             fs::remove_all(s.root + "user");
             return s.root + "user/aircraft/trainer/";
         },
         "No such file or directory", false},
        {"android texture path is a folder", 'a',
         [](const trainer_sample& s) {
             fs::create_directories(s.Target("android") + "glass.qtx/inside");
             return s.Target("android") + "glass.qtx";
         },
         "Is a directory", false},
        {"mobile folder read-only", 'm',
         [](const trainer_sample& s) {
             fs::create_directories(s.Target("mobile"));
             fs::permissions(s.Target("mobile"), fs::perms::owner_read | fs::perms::owner_exec);
             return s.Target("mobile");
         },
         "Permission denied", true},
    };
    for (const unwritable_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needs_permissions && geteuid() == 0)
            continue;
        const trainer_sample sample(std::string("sample_unwritable_") + char('a' + (&c - cases)));
        const std::string blocked = c.block(sample);
        zvtest::log_capture log(std::string("sample_unwritable_") + char('a' + (&c - cases)));
        const run_result run = Convert(sample, c.target);
        EXPECT_NE(run.task, "done");
        EXPECT_EQ(run.error.rfind("cannot ", 0), 0u) << run.error;
        EXPECT_NE(run.error.find(blocked), std::string::npos) << run.error;
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << run.error;
        EXPECT_EQ(Count(run.report, run.error + "\r\n"), 1) << run.report;
        EXPECT_EQ(log.Count("ERROR:  (" + run.error + ")\n"), 1) << log.Text();
        EXPECT_EQ(log.Count("all done"), 0);
        fs::permissions(sample.root, fs::perms::all, fs::perm_options::add);
        if (fs::exists(sample.Target("mobile")))
            fs::permissions(sample.Target("mobile"), fs::perms::all, fs::perm_options::add);
        EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());
    }
}

// A texture replaced by an empty file: every target fails alike with one line naming the file
// unreadable, and every target keeps its textures byte for byte.
TEST(ConvertSampleRuns, EmptyTextureFailsEveryTargetAndKeepsTheirTextures)
{
    const trainer_sample sample("sample_empty_texture");
    // The desktop's plain images, the mobile BC and android's ETC2 colour maps.
    const char targets[] = {'d', 'm', 'a'};
    const char* const folders[] = {"user", "mobile", "android"};
    for (const char target : targets)
    {
        const run_result first = Convert(sample, target);
        ASSERT_EQ(first.error, "") << target;
        ASSERT_EQ(first.task, "done") << target;
    }
    std::map<std::string, std::map<std::string, std::string>> before;
    for (const char* folder : folders)
    {
        before[folder] = Textures(sample.Target(folder));
        ASSERT_GT(before[folder].count("body.qtx"), 0u) << folder;
    }

    const std::string empty = sample.source + "body.png";
    zvtest::WriteFile(empty, "");
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(folders[i]);
        zvtest::log_capture log(std::string("sample_empty_texture_") + folders[i]);
        const run_result run = Convert(sample, targets[i]);
        EXPECT_EQ(run.error, "unreadable image " + empty);
        EXPECT_NE(run.task, "done");
        EXPECT_EQ(log.Count("is unreadable"), 1) << log.Text();
        EXPECT_EQ(log.Count("ERROR:  (image '" + empty + "' is unreadable"), 1) << log.Text();
        EXPECT_EQ(Count(run.report, "unreadable image: " + empty + "\r\n"), 1) << run.report;
        EXPECT_EQ(Count(run.report, "missing texture: body\r\n"), 0) << run.report;
        for (const char* folder : folders)
            EXPECT_TRUE(Textures(sample.Target(folder)) == before[folder]) << folder << " changed";
    }
}

// The aircraft's folder may hold an apostrophe and a blank: the command line names it whole and
// the conversion goes through; a folder without model.zvc is named in full.
TEST(ConvertSampleRuns, FolderWithApostropheAndBlankConverts)
{
    const trainer_sample sample("sample_quotes", "Pilot's Hangar/");
    const std::string parent = sample.root.substr(0, sample.root.size() - 1);
    const std::string line = "dir='" + sample.program + "' model='" + sample.root + "trainer'";
    const std::string folder = Narrow(application::ModelFolderOf(zvtest::FromUtf8(line)));
    ASSERT_EQ(folder, sample.root + "trainer");
    const run_result run = Convert(sample, 'a', folder);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.task, "done");
    EXPECT_GT(Textures(sample.Target("android")).count("body.qtx"), 0u);

    // The folder itself holds no model.zvc: the list it would read is named with its whole path.
    const run_result missing = Convert(sample, 'a', parent);
    EXPECT_EQ(missing.error, "missing file " + sample.root + "convert.zvc");
}

// The README's converter line in a new user's home, whose Documents folder holds nothing of the
// program: without settings the converter takes the simulator's user folder there as its desktop
// root and makes the levels of the target it lacks. The model folder as typed, and with trailing
// slashes as completion types it, names the same aircraft. Each run in a program of its own, whose
// home is fresh.
constexpr char kNewHomeChild[] = "ZVTEST_NEW_HOME_CHILD";
constexpr char kModelFolderEnd[] = "ZVTEST_MODEL_FOLDER_END";

TEST(ConvertSampleRuns, NewUsersHomeGetsTheDesktopTarget)
{
    if (!std::getenv(kNewHomeChild))
    {
        for (const char* end : {"", "/", "//"})
        {
            SCOPED_TRACE(std::string("model='.../trainer") + end + "'");
            EXPECT_TRUE(zvtest_passes_in_own_process(
                kNewHomeChild, "ConvertSampleRuns.NewUsersHomeGetsTheDesktopTarget", kModelFolderEnd, end, 240));
        }
        return;
    }
    const char* documents_variable = std::getenv("XDG_DOCUMENTS_DIR");
    ASSERT_NE(documents_variable, nullptr);
    const std::string documents = std::string(documents_variable) + "/";
    ASSERT_TRUE(fs::is_directory(documents));
    ASSERT_TRUE(fs::is_empty(documents));
    const trainer_sample sample("sample_new_home");
    fs::remove(sample.program + "config.zvc");
    const std::string line =
        "dir='" + sample.program + "' model='" + sample.root + "trainer" + std::getenv(kModelFolderEnd) + "'";
    const run_result run = Convert(sample, 'd', Narrow(application::ModelFolderOf(zvtest::FromUtf8(line))));
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.task, "done");
    EXPECT_EQ(run.report.rfind("trainer\r\n", 0), 0u) << run.report;
    const std::string target = documents + "Zephane XR 5/aircraft/trainer/";
    EXPECT_TRUE(fs::exists(target + "trainer.zvb"));
    const std::map<std::string, std::string> textures = Textures(target);
    EXPECT_EQ(textures.count("body.qtx"), 1u);
    EXPECT_EQ(textures.count("Red/body.qtx"), 1u);
    EXPECT_FALSE(fs::exists(sample.Target("user")));
}

// The report of a mobile run: images used only as another image's companion or as the templates'
// background are used, and a material without a texture misses none.
TEST(ConvertSampleRuns, ReportHasNoFalseRemarks)
{
    const trainer_sample sample("sample_report");
    for (const char target : {'m', 'd'})
    {
        SCOPED_TRACE(target);
        const run_result run = Convert(sample, target);
        ASSERT_EQ(run.error, "");
        EXPECT_EQ(run.report.find("background.bmp not used"), std::string::npos) << run.report;
        EXPECT_EQ(run.report.find("glass_alpha.bmp not used"), std::string::npos) << run.report;
        EXPECT_EQ(run.report.find("missing texture: \r\n"), std::string::npos) << run.report;
        EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());
    }
}
// A source that goes away after its job was listed (a texture after the texture list is made, a
// wave file or the scene as its job starts): the run fails naming the file in the window and the
// report, writes nothing for it and the rest as usual; with the file back the next run converts it.
TEST(ConvertSampleRuns, SourceGoneDuringTheRunFailsItAndIsConvertedOnceBack)
{
    struct gone_case
    {
        const char* kind;  // the job at whose start the file goes
        const char* job;   // that job's name; empty for any
        const char* file;
        const char* output;
        std::vector<const char*> written;  // outputs the run still makes
    };
    const gone_case cases[] = {
        // Gone while the geometry phase still runs, after the texture list was made.
        {"collision", "", "wing.bmp", "wing.qtx", {"body.qtx", "glass.qtx", "prop.qtx", "trainer.zvb", "engine.qsb"}},
        {"collision", "", "glass_alpha.bmp", "glass.qtx", {"body.qtx", "wing.qtx", "prop.qtx", "trainer.zvb"}},
        {"textures", "", "wing.bmp", "wing.qtx", {"body.qtx", "glass.qtx", "prop.qtx", "Red/body.qtx", "engine.qsb"}},
        {"textures", "", "glass_alpha.bmp", "glass.qtx", {"body.qtx", "wing.qtx", "prop.qtx"}},
        {"sound", "engine", "engine.wav", "engine.qsb", {"click.qsb", "trainer.zvb", "body.qtx", "wing.qtx"}},
        {"model", "trainer", "trainer.qgi", "trainer.zvb", {"engine.qsb"}},
    };
    for (const gone_case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const trainer_sample sample(std::string("sample_gone_") + char('a' + (&c - cases)));
        const std::string gone = sample.source + c.file;
        const std::string bytes = zvtest::ReadFile(gone);
        ASSERT_FALSE(bytes.empty());
        zvtest::log_capture log(std::string("sample_gone_") + char('a' + (&c - cases)));
        const run_result run = ConvertRemovingAtJob(sample, c.kind, c.job, gone);
        ExpectMissingFileFailure(run, log, gone);
        const std::string target = sample.Target("user");
        EXPECT_FALSE(fs::exists(target + c.output));
        for (const char* output : c.written)
            EXPECT_TRUE(fs::exists(target + output)) << output;
        EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());

        zvtest::WriteFile(gone, bytes);
        const run_result again = Convert(sample, 'd');
        EXPECT_EQ(again.error, "");
        EXPECT_EQ(again.task, "done");
        EXPECT_TRUE(fs::exists(target + c.output));
    }
}

// A repaint holding a part of a picture takes the parts it lacks from the base folder, and on mobile
// its colour map takes whole the pictures it lacks (Red's body map draws the base wing.bmp): such a
// base file gone as the repaint's job starts fails the run as the repaint's own files do, and nothing
// is written for that job; back (with its old time), the next run makes that job alone. One thread:
// the base job of the picture runs before the repaint's.
TEST(ConvertSampleRuns, BaseFileBorrowedByARepaintGoneFailsTheRun)
{
    const convert_test::single_thread one_thread;
    struct borrowed_case
    {
        char target;
        const char* which;
        const char* file;
        std::vector<const char*> written;  // outputs the run still makes
        const char* made;                  // the log line of the job made once the file is back
    };
    const borrowed_case cases[] = {
        {'d', "user", "body_alpha.png", {"body.qtx", "wing.qtx", "glass.qtx", "prop.qtx", "trainer.zvb", "engine.qsb"},
         // With the borrowed alpha: four channels.
         "image 'body'= 1024x1024 4\n"},
        {'m', "mobile", "wing.bmp", {"body.qtx", "glass.qtx", "prop.qtx", "trainer.zvb", "engine.qsb"},
         "saving colormap 'body'"},
    };
    for (const borrowed_case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string name = std::string("sample_borrowed_") + c.target;
        const trainer_sample sample(name);
        convert_test::WritePng(sample.source + "body_alpha", 64, 64, 1,
                               [](uint32 x, uint32 y, uint32) { return uint8((x * 4 + y) & 255); });
        const std::string gone = sample.source + c.file;
        const std::string bytes = zvtest::ReadFile(gone);
        ASSERT_FALSE(bytes.empty());
        const fs::file_time_type written = fs::last_write_time(gone);

        zvtest::log_capture log(name + "_gone");
        const run_result run = ConvertRemovingAtJob(sample, "texture", "Red/body", gone, c.target);
        ExpectMissingFileFailure(run, log, gone);
        const std::string target = sample.Target(c.which);
        EXPECT_FALSE(fs::exists(target + "Red/body.qtx"));
        for (const char* output : c.written)
            EXPECT_TRUE(fs::exists(target + output)) << output;
        EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());

        zvtest::WriteFile(gone, bytes);
        fs::last_write_time(gone, written);
        const std::map<std::string, std::string> before = Textures(target);
        zvtest::log_capture again_log(name + "_back");
        const run_result again = Convert(sample, c.target);
        EXPECT_EQ(again.error, "");
        EXPECT_EQ(again.task, "done");
        std::map<std::string, std::string> after = Textures(target);
        ASSERT_EQ(after.count("Red/body.qtx"), 1u);
        EXPECT_EQ(again_log.Count("needs update"), 1) << again_log.Text();
        EXPECT_EQ(again_log.Count("saving colormap '"), 1) << again_log.Text();
        EXPECT_EQ(again_log.Count(c.made), 1) << again_log.Text();
        after.erase("Red/body.qtx");
        EXPECT_EQ(after, before);
    }
}

// A texture the folder never had is the report's "missing texture" warning, and the run is done.
TEST(ConvertSampleRuns, TextureAbsentFromTheStartIsAWarningAndTheRunIsDone)
{
    const trainer_sample sample("sample_absent_texture");
    fs::remove(sample.source + "wing.bmp");
    const run_result run = Convert(sample, 'd');
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.task, "done");
    EXPECT_EQ(Count(run.report, "missing texture: wing\r\n"), 1) << run.report;
    EXPECT_EQ(Count(run.report, "missing file"), 0) << run.report;
    EXPECT_TRUE(fs::exists(sample.Target("user") + "trainer.zvb"));
}

// The window closed as a phase's first job starts (the run state of the program, as the window
// sets it): no job of any kind starts after that, the run says "terminating" in the window and the
// report, and it never reaches "done". One thread, so the jobs come one after another.
TEST(ConvertSampleRuns, NoJobStartsAfterTheWindowCloses)
{
    const convert_test::single_thread one_thread;
    const trainer_sample sample("sample_closed");
    for (const char* phase : {"sound", "model", "collision", "textures", "texture", "preview"})
    {
        SCOPED_TRACE(phase);
        std::atomic<bool> closed{false};
        std::vector<std::string> after;
        zvtest::log_capture log(std::string("sample_closed_") + phase);
        const run_result run = Convert(sample, 'd', "", [&](convert_aircraft_controller& controller, convert_aircraft& worker) {
            controller.SetQuitProbe([&closed] { return closed.load(); });
            worker.JobHook = [&](const char* kind, const zvstring& name) {
                if (closed)
                    after.push_back(std::string(kind) + " " + Narrow(name));
                else if (std::string(kind) == phase)
                    closed = true;
            };
        });
        ASSERT_TRUE(closed);
        EXPECT_EQ(after, std::vector<std::string>());
        EXPECT_EQ(run.error, "terminating");
        EXPECT_NE(run.task, "done");
        EXPECT_NE(run.report.find("terminating\r\n"), std::string::npos) << run.report;
        EXPECT_EQ(log.Count("all done"), 0);
        EXPECT_EQ(convert_test::PartFiles(sample.root), std::vector<std::string>());
    }
}
}  // namespace sample_run_tests
