// With DISPLAY naming a display where no server runs (a closed remote login, a server that died),
// every program that needs its window fails and says why: the converter, the screen gallery and a
// GL test program (this one, on one of its GL tests) each exit with code 1, name the display on
// stderr and end by no signal, without touching memory they do not own on the way out.
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// A display number that no server of this machine answers on.
std::string DisplayWithoutServer()
{
    for (int number = 87; number < 400; ++number)
    {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
    return "";
}

struct program_case
{
    const char* what;
    // The command after the environment, run in the program's folder; the output folder is free.
    std::string (*command)(const fs::path& out);
    // Run under the memory checker where one is installed: a free of memory the program does not
    // own, or a read of memory already freed, on the way out fails the case every time, where
    // the C library notices it only now and then.
    bool memory_checked;
};

// The memory checker's command words, empty where it is not installed. Its own exit code marks
// an error it found.
constexpr int kMemoryErrorCode = 99;
std::string MemoryChecker()
{
    if (access("/usr/bin/valgrind", X_OK) != 0)
        return "";
    return "/usr/bin/valgrind -q --leak-check=no --error-exitcode=" + std::to_string(kMemoryErrorCode) + " ";
}

const program_case kPrograms[] = {
    {"the converter",
     [](const fs::path&) {
         return std::string("'" ZV_PROGRAM_DIR "/zv_aircraft_converter' dir='" ZV_PROGRAM_DIR
                            "' model='" ZV_SAMPLE_DIR "/trainer'");
     },
     true},
    {"the screen gallery",
     [](const fs::path& out) { return "'" ZV_SCREENGALLERY "' '" ZV_GALLERY_DIR "' '" + out.string() + "' a320"; },
     true},
    {"a GL test program",
     [](const fs::path&) {
         return "'" + fs::read_symlink("/proc/self/exe").string() +
                "' --gtest_filter=display_a320_ewd_pixels.EmptyThrustLimitShowsAmberXX";
     },
     false},
};

// Runs a case in the program's folder with the display set as given ("DISPLAY=':87'", or "-u
// DISPLAY"); checks that it ends with code 1 by no signal, naming the display as expected.
void ExpectFailureNaming(const program_case& c, const std::string& display_setting, const std::string& named)
{
    const fs::path out = fs::absolute(std::string("unreachable_") + std::to_string(&c - kPrograms));
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path err = out.string() + ".stderr";
    // The test run's records, group and allotted display stay out of the inner run.
    const std::string command = "cd '" ZV_PROGRAM_DIR "' && env -u ZVTEST_CPU_RECORD -u ZVTEST_GROUP"
                                " -u CTEST_RESOURCE_GROUP_0_DISPLAYS " +
                                display_setting + " ALSOFT_DRIVERS=null timeout -k 10 120 " +
                                (c.memory_checked ? MemoryChecker() : std::string()) + c.command(out) + " > '" +
                                out.string() + ".stdout' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    const std::string text = zvtest::ReadFile(err.string());
    ASSERT_TRUE(WIFEXITED(status)) << text;
    // 1: what each of them gives when it has nothing to run on; 124 and 137 would be the time
    // limit, which guards against a hang only, 128 and more a signal.
    EXPECT_EQ(WEXITSTATUS(status), 1) << (WEXITSTATUS(status) == kMemoryErrorCode ? "memory error: " : "") << text;
    EXPECT_NE(text.find(named), std::string::npos) << text;
    EXPECT_EQ(text.find("double free"), std::string::npos) << text;
}

TEST(UnreachableDisplay, EveryProgramThatNeedsItsWindowFailsNamingTheDisplay)
{
    const std::string display = DisplayWithoutServer();
    ASSERT_FALSE(display.empty());
    for (const program_case& c : kPrograms)
    {
        SCOPED_TRACE(c.what);
        ExpectFailureNaming(c, "DISPLAY='" + display + "'", zvtest::CannotConnect(display.c_str()));
    }
}

// Without DISPLAY there is no display to name: the line says that none is set.
TEST(UnreachableDisplay, ConverterWithoutDisplaySaysThatNoneIsSet)
{
    ExpectFailureNaming(kPrograms[0], "-u DISPLAY",
                        "the main window cannot be created: cannot connect to an X display (DISPLAY is not set)\n");
}
}  // namespace
