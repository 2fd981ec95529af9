// With DISPLAY naming a display where no server runs (a closed remote login, a server that died),
// every program that needs its window fails and says why: the converter, the screen gallery and a
// GL test program (this one, on one of its GL tests) each exit with a code other than 0, name the
// display on stderr and end by no signal.
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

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
};

const program_case kPrograms[] = {
    {"the converter",
     [](const fs::path&) {
         return std::string("'" ZV_PROGRAM_DIR "/zv_aircraft_converter' dir='" ZV_PROGRAM_DIR
                            "' model='" ZV_SAMPLE_DIR "/trainer'");
     }},
    {"the screen gallery",
     [](const fs::path& out) { return "'" ZV_SCREENGALLERY "' '" ZV_GALLERY_DIR "' '" + out.string() + "' a320"; }},
    {"a GL test program",
     [](const fs::path&) {
         return "'" + fs::read_symlink("/proc/self/exe").string() +
                "' --gtest_filter=display_a320_ewd_pixels.EmptyThrustLimitShowsAmberXX";
     }},
};

TEST(UnreachableDisplay, EveryProgramThatNeedsItsWindowFailsNamingTheDisplay)
{
    const std::string display = DisplayWithoutServer();
    ASSERT_FALSE(display.empty());
    const std::string named = zvtest::CannotConnect(display.c_str());
    for (const program_case& c : kPrograms)
    {
        SCOPED_TRACE(c.what);
        const fs::path out = fs::absolute(std::string("unreachable_") + std::to_string(&c - kPrograms));
        fs::remove_all(out);
        fs::create_directories(out);
        const fs::path err = out.string() + ".stderr";
        // The test run's records, group and allotted display stay out of the inner run.
        const std::string command = "cd '" ZV_PROGRAM_DIR "' && env -u ZVTEST_CPU_RECORD -u ZVTEST_GROUP"
                                    " -u CTEST_RESOURCE_GROUP_0_DISPLAYS DISPLAY='" +
                                    display + "' ALSOFT_DRIVERS=null timeout -k 10 120 " + c.command(out) + " > '" +
                                    out.string() + ".stdout' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        const std::string text = zvtest::ReadFile(err.string());
        ASSERT_TRUE(WIFEXITED(status)) << text;
        EXPECT_NE(WEXITSTATUS(status), 0) << text;
        // 124 and 137: the time limit, which guards against a hang only.
        EXPECT_NE(WEXITSTATUS(status), 124) << text;
        EXPECT_LT(WEXITSTATUS(status), 128) << "ended by a signal: " << text;
        EXPECT_NE(text.find(named), std::string::npos) << text;
        EXPECT_EQ(text.find("double free"), std::string::npos) << text;
    }
}
}  // namespace
