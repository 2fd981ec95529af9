// Timer, registry folder, user folder, COM start-up and the shared platform values, with the
// clock, registry and shell-folder calls of the Windows-API layer beneath them.
#include "shared/system/windows/zvsysmisc.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsystimer.h"
#include "shared/system/windows/zvsyswin.h"

#include "foundation/zvlog.h"
#include "shared/system/winapi/zvwinapi.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Utf8(const zvstring& s) { return zvwinapi::Utf16ToUtf8(s.Data(), size_t(s.Length())); }

std::string Root() { return std::getenv("ZVTEST_ROOT"); }

// Sets (or with no value removes) an environment variable for the scope.
class scoped_env
{
public:
    scoped_env(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~scoped_env()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Process-wide state (timer start, user-folder cache, COM flags) is checked in a new run of this
// test program: gtest's "threadsafe" death-test style re-executes it for the one test. The body
// returns what went wrong, or an empty text.
[[noreturn]] void ExitWith(const std::string& failure)
{
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    // That run's test main never gets to remove its own temporary folder.
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
    std::_Exit(failure.empty() ? 0 : 1);
}

void RunInFreshProcess(std::string (*body)())
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWith(body()), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// ---------------------------------------------------------------------------------------------
// Timer

std::string TimerFromModuleStart()
{
    zvlog::SetFileName(zvstring("timer.log"));
    if (zvsystimer::GetTime() != 0.0)
        return "time before the start is not 0";
    if (zvsystimer::Init() != 1)
        return "Init did not return 1";
    float64 previous = zvsystimer::GetTime();
    if (!(previous >= 0.0 && previous < 10.0))
        return "time right after the start is " + std::to_string(previous);
    for (int i = 0; i < 100000; ++i)
    {
        const float64 now = zvsystimer::GetTime();
        if (now < previous)
            return "time went back";
        previous = now;
    }
    // The timer's own readings tell: the one after Sleep(20) is not before the one it was due at.
    const float64 due = previous + 0.020;
    zvsystimer::Sleep(20);
    if (zvsystimer::GetTime() < due)
        return "Sleep(20) returned early";
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const std::string expected = "(zvsystimer=f=" + std::to_string(frequency.QuadPart) + ") ";
    const std::string log = zvtest::ReadFile("timer.log");
    if (log.find("-zvsystimer:") == std::string::npos || log.find(expected) == std::string::npos)
        return "log: " + log;
    return "";
}

TEST(SysTimer, ZeroBeforeStartThenNeverDecreasing) { RunInFreshProcess(TimerFromModuleStart); }

TEST(SysTimer, PerformanceCounterIsMonotonicAtItsFrequency)
{
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    LARGE_INTEGER first, second;
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    Sleep(2);
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart - first.QuadPart, 2000000);
}

// ---------------------------------------------------------------------------------------------
// Registry folder

class SysRegistry : public testing::Test
{
protected:
    static std::string File() { return std::getenv("ZV_REGISTRY_FILE"); }
};

TEST_F(SysRegistry, DefaultValuesBecomeFolderPaths)
{
    zvtest::WriteFile(File(),
        "# default values below HKEY_LOCAL_MACHINE\n"
        "SOFTWARE\\TREVO\\Zephane XR 5=C:\\Program Files//Sim\\\n"
        "SOFTWARE\\Network=\\\\server\\share\\sim\n"
        "  software\\trevo\\Lower Case = D:\\Sims  \r\n"
        "SOFTWARE\\Slashes=//server/x\n"
        "SOFTWARE\\Trailing=E:/Sim/\n"
        "SOFTWARE\\Uni?ode=F:\\U\n"
        "SOFTWARE\\Accents=G:\\Donn\xC3\xA9" "es\\\xE2\x82\xAC\n"
        "SOFTWARE\\WOW6432Node\\TREVO\\Old=H:\\Old\n"
        "#SOFTWARE\\Commented=I:\\No\n"
        "SOFTWARE\\NoValue\n"
        "SOFTWARE\\Empty=\n");
    struct registry_case
    {
        std::string key;
        std::string path;
    };
    const registry_case cases[] = {
        {"TREVO\\Zephane XR 5", "C:/Program Files/Sim/"},
        {"Network", "\\\\server/share/sim/"},
        {"TREVO\\LOWER CASE", "D:/Sims/"},
        {"Slashes", "/server/x/"},  // only two backslashes start a network path
        {"Trailing", "E:/Sim/"},
        {"Uni\xC4\x80ode", "F:/U/"},  // characters above 255 reach the registry as '?'
        {"Accents", "G:/Donn\xC3\xA9" "es/\xE2\x82\xAC/"},
        {"WOW6432Node\\TREVO\\Old", "H:/Old/"},
        {"Missing", ""},
        {"Commented", ""},
        {"NoValue", ""},
        {"TREVO", ""},  // exists as the parent of listed keys, without a default value
        {"Empty", ""},
    };
    for (const registry_case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Utf8(zvsysmisc::GetRegistrySoftwareFolder(zvtest::FromUtf8(c.key))), c.path);
    }
}

TEST_F(SysRegistry, ValuesLongerThanTheBufferAreAbsent)
{
    // 4096 bytes hold 2047 characters and the terminating zero.
    zvtest::WriteFile(File(), "SOFTWARE\\Fits=" + std::string(2047, 'a') + "\nSOFTWARE\\TooLong=" + std::string(2048, 'b') + "\n");
    EXPECT_EQ(Utf8(zvsysmisc::GetRegistrySoftwareFolder(zvstring("Fits"))), std::string(2047, 'a') + "/");
    EXPECT_EQ(zvsysmisc::GetRegistrySoftwareFolder(zvstring("TooLong")).Length(), 0);
}

TEST_F(SysRegistry, FileLocation)
{
    const std::string own = Root() + "/own_registry.conf";
    zvtest::WriteFile(own, "SOFTWARE\\Where=Own\n");
    zvtest::WriteFile(Root() + "/config/zv_registry.conf", "SOFTWARE\\Where=Config\n");
    {
        const scoped_env file("ZV_REGISTRY_FILE", own);
        EXPECT_EQ(Utf8(zvsysmisc::GetRegistrySoftwareFolder(zvstring("Where"))), "Own/");
    }
    {
        const scoped_env file("ZV_REGISTRY_FILE", std::nullopt);
        EXPECT_EQ(Utf8(zvsysmisc::GetRegistrySoftwareFolder(zvstring("Where"))), "Config/");
        const scoped_env config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(zvsysmisc::GetRegistrySoftwareFolder(zvstring("Where")).Length(), 0);
        fs::create_directories(Root() + "/home/.config");
        zvtest::WriteFile(Root() + "/home/.config/zv_registry.conf", "SOFTWARE\\Where=Home\n");
        EXPECT_EQ(Utf8(zvsysmisc::GetRegistrySoftwareFolder(zvstring("Where"))), "Home/");
    }
    const scoped_env missing("ZV_REGISTRY_FILE", Root() + "/missing.conf");
    EXPECT_EQ(zvsysmisc::GetRegistrySoftwareFolder(zvstring("Where")).Length(), 0);
}

TEST_F(SysRegistry, QueryReportsSizesAsWindowsDoes)
{
    zvtest::WriteFile(File(), "SOFTWARE\\Sized=abc\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\SIZED", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 8u);
    WCHAR small[2];
    size = sizeof(small);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    WCHAR value[8];
    size = sizeof(value);
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(value), u"abc");
    EXPECT_EQ(RegQueryValueExW(key, u"Named", nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
}

// ---------------------------------------------------------------------------------------------
// User folder

std::u16string DocumentsFolder(HRESULT& result)
{
    WCHAR path[MAX_PATH];
    result = SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path);
    return SUCCEEDED(result) ? std::u16string(path) : std::u16string();
}

std::string Utf8(const std::u16string& s) { return zvwinapi::Utf16ToUtf8(s.data(), s.size()); }

TEST(SysUserFolder, DocumentsFolderLookupOrder)
{
    const std::string home = Root() + "/home";
    const std::string dirs = Root() + "/config/user-dirs.dirs";
    HRESULT result = E_FAIL;
    {
        const scoped_env documents("XDG_DOCUMENTS_DIR", Root() + "/Docs/");
        EXPECT_EQ(Utf8(DocumentsFolder(result)), Root() + "/Docs");
        EXPECT_EQ(result, S_OK);
    }
    const scoped_env documents("XDG_DOCUMENTS_DIR", std::nullopt);
    EXPECT_EQ(Utf8(DocumentsFolder(result)), home + "/Documents");
    zvtest::WriteFile(dirs,
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Mes \\\"Documents\\\"\"\n");
    EXPECT_EQ(Utf8(DocumentsFolder(result)), home + "/Mes \"Documents\"");
    zvtest::WriteFile(dirs, "XDG_DOCUMENTS_DIR=\"" + Root() + "/D\xC3\xA9" "cuments/\"\n");
    EXPECT_EQ(Utf8(DocumentsFolder(result)), Root() + "/D\xC3\xA9" "cuments");
    // A missing Documents folder is made, as a Windows user always has one.
    EXPECT_TRUE(fs::is_directory(Root() + "/D\xC3\xA9" "cuments"));
    fs::remove(dirs);
    {
        const scoped_env no_home("HOME", std::nullopt);
        const scoped_env no_config("XDG_CONFIG_HOME", std::nullopt);
        DocumentsFolder(result);
        EXPECT_EQ(result, E_FAIL);
    }
    WCHAR path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x001A, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
}

std::string UserFolderIsCached()
{
    setenv("XDG_DOCUMENTS_DIR", (Root() + "/My Docs\\Sub/").c_str(), 1);
    const zvstring first = zvsysmisc::GetUserFolder();
    if (Utf8(first) != Root() + "/My Docs/Sub/")
        return "first call gave " + Utf8(first);
    setenv("XDG_DOCUMENTS_DIR", (Root() + "/elsewhere").c_str(), 1);
    const zvstring second = zvsysmisc::GetUserFolder();
    if (!(second == first))
        return "second call gave " + Utf8(second);
    return "";
}

TEST(SysUserFolder, FirstLookupIsCached) { RunInFreshProcess(UserFolderIsCached); }

std::string UserFolderFailureIsRetried()
{
    zvlog::SetFileName(zvstring("user.log"));
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    if (zvsysmisc::GetUserFolder().Length() != 0)
        return "a folder without HOME";
    const std::string log = zvtest::ReadFile("user.log");
    if (log.find("-zvsysmisc:") == std::string::npos ||
        log.find("ERROR:  unable to obtain user folder\n") == std::string::npos)
        return "log: " + log;
    setenv("XDG_DOCUMENTS_DIR", (Root() + "/docs").c_str(), 1);
    const zvstring later = zvsysmisc::GetUserFolder();
    if (Utf8(later) != Root() + "/docs/")
        return "retry gave " + Utf8(later);
    return "";
}

TEST(SysUserFolder, FailureLogsAndTheNextCallTriesAgain) { RunInFreshProcess(UserFolderFailureIsRetried); }

// ---------------------------------------------------------------------------------------------
// Platform start-up state and COM

std::string PlatformStartState()
{
    if (zvsysplatform::program != nullptr || zvsysplatform::instance != nullptr ||
        zvsysplatform::moving_sizing.load() != 0 || zvsysplatform::in_frame.load() != 0)
        return "shared values not cleared at start";
    if (zvsysplatform::com_initialised != 0 || zvsysplatform::com_security_initialised != 0)
        return "COM flags set at start";
    if (zvsyswin::InitCom() != 1)
        return "first InitCom failed";
    if (zvsysplatform::com_initialised != 1 || zvsysplatform::com_security_initialised != 1)
        return "COM flags not set";
    if (zvsyswin::InitCom() != 1)
        return "second InitCom failed";
    return "";
}

TEST(SysPlatform, StartStateAndInitCom) { RunInFreshProcess(PlatformStartState); }

// ---- frame pacing ------------------------------------------------------------------------------

// Runs frames as the render loop does, each taking `work` seconds (its swap included), starting
// each as soon as the pacer allows; returns the start times.
std::vector<double> PacedFrames(zvframe_pacer& pacer, int frames, double work, bool present)
{
    std::vector<double> starts;
    double now = 10.0;
    for (int i = 0; i < frames; ++i)
    {
        now += pacer.Delay(now);
        pacer.FrameBegun(now);
        starts.push_back(now);
        now += work;
        pacer.FrameEnded(now, present);
    }
    return starts;
}

double ShortestGap(const std::vector<double>& starts)
{
    double shortest = 1e9;
    for (size_t i = 1; i < starts.size(); ++i)
        shortest = std::min(shortest, starts[i] - starts[i - 1]);
    return shortest;
}

struct pacing_case
{
    const char* name;
    int refresh_hz;
    bool swap_may_wait;
    int limit;
    double work;   // seconds a presented frame takes, its swap included
    bool waits;    // what the probe finds
    double rate;   // frames a second from then on
};

class FramePacing : public testing::TestWithParam<pacing_case>
{
};

TEST_P(FramePacing, NeverFasterThanTheDisplayAndThirtyWithoutASwapThatWaits)
{
    const pacing_case& c = GetParam();
    zvframe_pacer pacer;
    pacer.Configure(c.refresh_hz, c.swap_may_wait, c.limit);
    // The probe's frames first, then steady frames.
    PacedFrames(pacer, zvframe_pacer::kProbeFrames + 2, c.work, true);
    EXPECT_FALSE(pacer.Probing());
    EXPECT_EQ(pacer.SwapWaits(), c.waits);
    EXPECT_NEAR(pacer.Interval(), 1.0 / c.rate, 1e-9);
    const std::vector<double> starts = PacedFrames(pacer, 20, c.work, true);
    EXPECT_GE(ShortestGap(starts), 1.0 / c.rate - 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramePacing,
    testing::Values(
        // A software renderer or a virtual display: the swap never waits, nothing is probed.
        pacing_case{"NoSwapInterval", 60, false, 0, 0.002, false, 30},
        // The driver takes the interval but swaps at once: the probe finds it out.
        pacing_case{"IgnoredInterval", 60, true, 0, 0.002, false, 30},
        // Swaps held for a 60 Hz and a 144 Hz display.
        pacing_case{"Waits60", 60, true, 0, 1.0 / 60, true, 60},
        pacing_case{"Waits144", 144, true, 0, 1.0 / 144, true, 144},
        // An unknown rate counts as 60 Hz.
        pacing_case{"UnknownRate", 0, true, 0, 1.0 / 60, true, 60},
        // The program's own limit holds below the display's rate.
        pacing_case{"ProgramLimit", 60, true, 20, 1.0 / 60, true, 20}),
    [](const testing::TestParamInfo<pacing_case>& info) { return info.param.name; });

TEST(FramePacingProbe, OnlyPresentedFramesBackToBackCountAndUntilThenThirtyAFrame)
{
    zvframe_pacer pacer;
    pacer.Configure(60, true, 0);
    // Frames that draw nothing wait a thirtieth of a second and tell nothing about the swap.
    const std::vector<double> idle = PacedFrames(pacer, 30, 0.001, false);
    EXPECT_TRUE(pacer.Probing());
    EXPECT_GE(ShortestGap(idle), 1.0 / 30 - 1e-9);
    // A presented frame is followed at once by the next one, to see whether the swap holds it.
    double now = idle.back() + 1.0;
    pacer.FrameBegun(now);
    pacer.FrameEnded(now + 0.001, true);
    EXPECT_EQ(pacer.Delay(now + 0.001), 0.0);
    // One that came late (after a pause) is not a sample: only kProbeFrames back-to-back ones end it.
    PacedFrames(pacer, zvframe_pacer::kProbeFrames - 1, 1.0 / 60, true);
    EXPECT_TRUE(pacer.Probing());
    PacedFrames(pacer, 2, 1.0 / 60, true);
    EXPECT_FALSE(pacer.Probing());
    EXPECT_TRUE(pacer.SwapWaits());
}
}  // namespace
