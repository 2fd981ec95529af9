// The conversion worker's set-up: config.zvc, its defaults from the Documents folder and the
// registry, the folder log lines, the aircraft path, the target selection and the texture bytes.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "shared/system/windows/zvsysmisc.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// The registry file holds one "key=value" line per entry; the first default case sets both keys
// and expects "/opt/zx5/", so this key is preferred over the WOW6432Node key when both have a
// value.
const char* const kSoftwareKey = "SOFTWARE\\TREVO\\Zephane XR 5";
const char* const kWowKey = "SOFTWARE\\WOW6432Node\\TREVO\\Zephane XR 5";

using convert_test::FreshFolder;

// Overwrites the whole file named by the ZV_REGISTRY_FILE environment variable, so these tests
// need that variable set and each call replaces every earlier key.
void WriteRegistry(const std::string& lines) { zvtest::WriteFile(std::getenv("ZV_REGISTRY_FILE"), lines); }

// Loads user_folder + "config.zvc" into a default-constructed settings object; the name is
// appended directly, so user_folder must already end with '/'. The load's result is not checked.
convert_aircraft_settings ReadConfig(const std::string& user_folder)
{
    convert_aircraft_settings settings;
    zvslist<uint8> bytes;
    zv2file::LoadFile(bytes, zvstring((user_folder + "config.zvc").c_str()),
                      {convert_aircraft_settings::StaticTypeInfo(), &settings}, zvstring());
    return settings;
}

// The written config.zvc: UserFolder in the Documents folder, DesktopFolder from the first registry
// key that has a value (with '/' added), else UserFolder.
TEST(ConvertAircraft, WritesDefaultConfigurationFromRegistry)
{
    // One registry content and the DesktopFolder it should produce.
    struct registry_case
    {
        std::string registry;
        std::string desktop;  // empty: UserFolder
    };
    // Cases in order: both keys set (first wins, '/' added); only the WOW key, whose backslashes
    // become '/', so "C:\Games\ZX5" gives "C:/Games/ZX5/"; a key line with no value, which falls
    // back to UserFolder; no registry lines at all.
    const registry_case cases[] = {
        {std::string(kSoftwareKey) + "=/opt/zx5\n" + kWowKey + "=/opt/wow\n", "/opt/zx5/"},
        {std::string(kWowKey) + "=C:\\Games\\ZX5\n", "C:/Games/ZX5/"},
        {std::string(kSoftwareKey) + "\n", ""},
        {"", ""},
    };
    // UserFolder is expected to be this folder with "Zephane XR 5/" appended, so the returned
    // folder already ends with its separator.
    const std::string documents = Narrow(zvsysmisc::GetUserFolder());
    ASSERT_FALSE(documents.empty());
    int index = 0;
    for (const registry_case& c : cases)
    {
        WriteRegistry(c.registry);
        // A separate folder per case keeps the config.zvc written by one case from being read by
        // the next instead of the defaults.
        const std::string user = FreshFolder("defaults_" + std::to_string(index++));
        {
            // The controller lives only inside this block, so config.zvc is read back after it has
            // been destroyed.
            convert_aircraft_controller controller(zvstring(), zvstring(user.c_str()));
        }
        const convert_aircraft_settings written = ReadConfig(user);
        EXPECT_EQ(Narrow(written.UserFolder), documents + "Zephane XR 5/") << c.registry;
        EXPECT_EQ(Narrow(written.DesktopFolder), c.desktop.empty() ? documents + "Zephane XR 5/" : c.desktop)
            << c.registry;
        // The remaining fields keep their defaults: no geometry text file and empty intermediate
        // and Android folders.
        EXPECT_FALSE(written.ExportGeometryTextFile);
        EXPECT_TRUE(written.IntermediateFolder.IsEmpty());
        EXPECT_TRUE(written.AndroidFolder.IsEmpty());
    }
    // Empties the registry file so later tests do not see the last case's keys.
    WriteRegistry("");
}

// A file of 0 or 1 bytes is replaced by the defaults; one of 2 bytes is never rewritten; one that
// sets only UserFolder leaves the rest at their defaults.
TEST(ConvertAircraft, ShortConfigurationIsReplacedLongerOneIsRead)
{
    struct file_case
    {
        std::string content;
        bool rewritten;
    };
    // The 0- and 1-byte files are replaced. "xy" is not a readable configuration, yet it stays
    // byte for byte.
    const file_case cases[] = {{"", true}, {"x", true}, {"xy", false}};
    int index = 0;
    for (const file_case& c : cases)
    {
        const std::string user = FreshFolder("short_" + std::to_string(index++));
        zvtest::WriteFile(user + "config.zvc", c.content);
        {
            convert_aircraft_controller controller(zvstring(), zvstring(user.c_str()));
        }
        const std::string after = zvtest::ReadFile(user + "config.zvc");
        // A replaced file is recognised by "Zephane XR 5/", which the default UserFolder path
        // contains.
        if (c.rewritten)
            EXPECT_NE(after.find("Zephane XR 5/"), std::string::npos) << c.content.size() << " bytes: " << after;
        else
            EXPECT_EQ(after, c.content);
    }

    const std::string user = FreshFolder("user_only");
    // The text form nests one <[type][name][value]> record per field inside the file and settings
    // records; only UserFolder is given.
    const std::string user_only_text = "<[file][][]\n"
                                "    <[convert_aircraft_settings][][]\n"
                                "        <[string8][UserFolder][/sim/]>\n"
                                "    >\n"
                                ">\n";
    zvtest::WriteFile(user + "config.zvc", user_only_text);
    // The controller is kept alive here so its worker's settings can be inspected.
    convert_aircraft_controller controller(zvstring(), zvstring(user.c_str()));
    const convert_aircraft& worker = *controller.GetWorker();
    EXPECT_EQ(Narrow(worker.Settings.UserFolder), "/sim/");
    // Fields missing from a file that is read are left empty; the registry and Documents defaults
    // are not filled in, unlike for a replaced file.
    EXPECT_TRUE(worker.Settings.DesktopFolder.IsEmpty());
    EXPECT_TRUE(worker.Settings.IntermediateFolder.IsEmpty());
    EXPECT_TRUE(worker.Settings.MobileFolder.IsEmpty());
    EXPECT_FALSE(worker.Settings.ExportGeometryTextFile);
    // Reading the file does not rewrite it.
    EXPECT_EQ(zvtest::ReadFile(user + "config.zvc"), user_only_text);
}

// The seven folder lines, then the source folder and the aircraft, byte for byte.
TEST(ConvertAircraft, LogsItsFolders)
{
    const std::string user = FreshFolder("logged");
    // Each folder gets a distinct one-letter value so every log line can be matched to its field.
    convert_aircraft_settings settings;
    settings.IntermediateFolder = zvstring("/i/");
    settings.UserFolder = zvstring("/u/");
    settings.DesktopFolder = zvstring("/d/");
    settings.MobileFolder = zvstring("/m/");
    settings.IOSFolder = zvstring("/o/");
    settings.AndroidFolder = zvstring("/a/");
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring((user + "config.zvc").c_str()),
                                      convert_aircraft_settings::StaticTypeInfo(), &settings));
    // FreshFolder returns the folder with a trailing '/', as the two substr calls below assume.
    const std::string aircraft = FreshFolder("logged_source/Plane");
    // Puts a model.zvc in the aircraft folder, as every named aircraft folder in these tests has.
    zvtest::WriteFile(aircraft + "model.zvc", "x");
    // Drops the trailing '/', giving ".../logged_source/Plane"; removing the five characters of
    // "Plane" then leaves the parent ".../logged_source/" with its slash.
    const std::string path = aircraft.substr(0, aircraft.size() - 1);
    const std::string parent = path.substr(0, path.size() - 5);

    zvtest::log_capture capture("convert_folders");
    {
        convert_aircraft_controller controller(zvstring(path.c_str()), zvstring(user.c_str()));
        // The aircraft name is the folder name lower-cased: "Plane" becomes "plane".
        EXPECT_EQ(Narrow(controller.GetAircraftName()), "plane");
    }
    const std::vector<zvtest::log_line> lines = capture.Lines();
    // The labels are padded to 21 characters so every value starts in the same column; the folder
    // and aircraft lines use their own spacing.
    const std::vector<std::string> expected = {
        "intermediate folder: /i/", "user folder:         /u/", "desktop folder:      /d/",
        "mobile folder:       /m/", "ios folder:          /o/", "android folder:      /a/",
        "source folder:       " + path, "folder   " + parent, "aircraft plane",
    };
    // Lines before the first folder line are not checked; the nine expected lines must follow it
    // in order.
    const int first = zvtest::FindLine(lines, "intermediate folder: ");
    ASSERT_GE(first, 0) << capture.Text();
    // Fails early if fewer than nine lines follow, so the loop never reads past the end.
    ASSERT_LE(size_t(first) + expected.size(), lines.size()) << capture.Text();
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(lines[first + i].text, expected[i]);
        // All nine lines carry the "zvimage" tag.
        EXPECT_EQ(lines[first + i].tag, "zvimage");
    }
}

// The aircraft path gives the source folder and the aircraft name.
TEST(ConvertAircraft, ResolvesTheAircraftPath)
{
    const std::string user = FreshFolder("paths_user");
    convert_aircraft_settings settings;
    // Only the intermediate folder is set: it is the source folder an empty aircraft path resolves
    // to.
    settings.IntermediateFolder = zvstring("/intermediate/");
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring((user + "config.zvc").c_str()),
                                      convert_aircraft_settings::StaticTypeInfo(), &settings));
    const std::string a = FreshFolder("paths_a");  // ".../paths_a/"
    fs::create_directories(a + "Foo");
    zvtest::WriteFile(a + "Foo/model.zvc", "x");
    // "Bar" is created relative to the working directory, for the case of a relative path.
    fs::create_directories("Bar");
    zvtest::WriteFile("Bar/model.zvc", "x");
    // The same folder without its trailing '/'.
    const std::string a_path = a.substr(0, a.size() - 1);

    struct path_case
    {
        std::string path;
        std::string source;
        std::string name;
    };
    // "Foo" in a gives source a and name "foo". The folder a itself, with or without '/', gives
    // source a and no name. The relative "Bar" gives an empty source and "bar". An empty path
    // gives the configured intermediate folder.
    const path_case cases[] = {
        {a + "Foo", a, "foo"},
        {a_path, a, ""},
        // Trailing slashes, as completion types them, name the same folder.
        {a + "Foo/", a, "foo"},
        {a + "Foo//", a, "foo"},
        {a, a, ""},
        {"Bar", "", "bar"},
        {"", "/intermediate/", ""},
    };
    for (const path_case& c : cases)
    {
        convert_aircraft_controller controller(zvstring(c.path.c_str()), zvstring(user.c_str()));
        const convert_aircraft& worker = *controller.GetWorker();
        EXPECT_EQ(Narrow(worker.SourceFolder), c.source) << c.path;
        EXPECT_EQ(Narrow(worker.AircraftName), c.name) << c.path;
        // The controller reports the same name as its worker.
        EXPECT_EQ(Narrow(controller.GetAircraftName()), c.name) << c.path;
    }
}

// The four target bytes in the order desktop, mobile, iOS, Android.
std::vector<int> Targets(const convert_aircraft& worker)
{
    return {worker.TargetDesktop, worker.TargetMobile, worker.TargetIOS, worker.TargetAndroid};
}

// Each selection sets its own byte and clears the other three; none is taken while a run goes on.
TEST(ConvertAircraft, SelectsOneTargetAndRefusesWhileRunning)
{
    const std::string user = FreshFolder("targets");
    // The shared future keeps the run's callable blocked on the worker, so the controller stays
    // running while a selection is tried.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    convert_aircraft_controller controller(zvstring(), zvstring(user.c_str()),
                                           [released](convert_aircraft&) { released.wait(); });
    convert_aircraft& worker = *controller.GetWorker();
    // No target is selected after construction.
    EXPECT_EQ(Targets(worker), (std::vector<int>{0, 0, 0, 0}));

    struct select_case
    {
        // Each selector returns whether the selection was taken.
        bool (convert_aircraft::*select)();
        std::vector<int> targets;
    };
    // The order sets and clears every byte at least once. The final Desktop fixes the state the
    // refused selection must leave unchanged.
    const select_case cases[] = {
        {&convert_aircraft::SelectDesktop, {1, 0, 0, 0}}, {&convert_aircraft::SelectIOS, {0, 0, 1, 0}},
        {&convert_aircraft::SelectAndroid, {0, 0, 0, 1}}, {&convert_aircraft::SelectMobile, {0, 1, 0, 0}},
        {&convert_aircraft::SelectDesktop, {1, 0, 0, 0}},
    };
    for (const select_case& c : cases)
    {
        EXPECT_TRUE((worker.*c.select)());
        EXPECT_EQ(Targets(worker), c.targets);
    }

    controller.Start();
    ASSERT_TRUE(controller.IsRunning());
    // While running, the selection returns false and the bytes stay {1, 0, 0, 0}.
    EXPECT_FALSE(worker.SelectMobile());
    EXPECT_EQ(Targets(worker), (std::vector<int>{1, 0, 0, 0}));
    // Ends the callable's wait before the scope closes; the controller, declared after the
    // promise, is destroyed first.
    release.set_value();
}

// Parallel additions all count, and the controller ends with the worker's total.
TEST(ConvertAircraft, TextureBytesFromManyThreads)
{
    const std::string user = FreshFolder("bytes");
    convert_aircraft_controller controller(zvstring(), zvstring(user.c_str()));
    convert_aircraft& worker = *controller.GetWorker();
    std::vector<std::thread> threads;
    // 16 threads times 1000 additions of 1 must total 16000; any lost update would leave less.
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&worker] {
            for (int i = 0; i < 1000; ++i)
                worker.AddTextureBytes(1);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(worker.TextureBytes, 16000);
    // The controller's copy is unsigned, hence 16000u.
    EXPECT_EQ(controller.GetTextureBytes(), 16000u);
}

// The size lines go to the converter's own tag with their numbers.
TEST(ConvertAircraft, LogsImageSizes)
{
    zvtest::log_capture capture("convert_sizes");
    // Both calls are static; the trailing "\n" in each format does not appear in the captured line
    // text.
    convert_aircraft::LogImageSize("image '%s'= %ux%u\n", zvstring("wing"), 512, 256);
    convert_aircraft::LogImageSizeChannels("image '%s'= %ux%u %u\n", zvstring("tail"), 1024, 64, 4);
    const std::vector<zvtest::log_line> lines = capture.Lines();
    const int first = zvtest::FindLine(lines, "image 'wing'");
    ASSERT_GE(first, 0) << capture.Text();
    // The tail line must follow the wing line.
    ASSERT_LT(size_t(first) + 1, lines.size());
    // These lines use the "convert_aircraft" tag, not the "zvimage" tag of the folder lines.
    EXPECT_EQ(lines[first].tag, "convert_aircraft");
    EXPECT_EQ(lines[first].text, "image 'wing'= 512x256");
    EXPECT_EQ(lines[first + 1].text, "image 'tail'= 1024x64 4");
}
}  // namespace
