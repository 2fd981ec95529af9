// The program object: what its construction sets up and the window geometry it stores.
#include "shared/system/windows/zvsysprogram.h"

#include "foundation/zvlog.h"
#include "shared/system/windows/zvsyswin.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The title is also the name of the folder under the documents directory that construction creates
// for the log, so both tests below build programs with it.
const char kTitle[] = "Zephane XR 5 Aircraft Converter";

TEST(SysProgram, ConstructionStoresItsArgumentsAndOpensTheLogInTheUserFolder)
{
    const fs::path folder = fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / kTitle;
    // Removing the folder first means the is_directory check below shows that construction created
    // it, not that an earlier run left it behind.
    fs::remove_all(folder);
    {
        // With a client size of 0 by 0 the test expects these defaults: run_state 0, client width
        // 0, aspect 1.0 and a 400 by 300 mm monitor.
        zvsysprogram program(zvstring("convert.exe -x"), zvstring(kTitle), 0, 0);
        EXPECT_EQ(program.run_state.load(), 0);
        EXPECT_EQ(zvtest::Narrow(program.title), kTitle);
        EXPECT_EQ(zvtest::Narrow(program.command_line), "convert.exe -x");
        EXPECT_EQ(program.monitor_width_mm, 400.0);
        EXPECT_EQ(program.monitor_height_mm, 300.0);
        EXPECT_EQ(program.client_width.load(), 0);
        EXPECT_EQ(program.aspect, 1.0);
        EXPECT_TRUE(fs::is_directory(folder));
        // The line must turn up in zv_aircraft_converter.log inside the new folder, which shows
        // that construction pointed the log there.
        zvlog::Print(false, "zvsysprogram", "program test line\n");
        EXPECT_NE(zvtest::ReadFile((folder / "zv_aircraft_converter.log").string()).find("program test line\n"),
                  std::string::npos);
    }
    // The inner scope has already destroyed the first program. Here 1280 by 960 gives aspect 960 /
    // 1280 = 0.75, so aspect is height over width.
    zvsysprogram sized(zvstring(""), zvstring(kTitle), 1280, 960);
    EXPECT_EQ(sized.client_width.load(), 1280);
    EXPECT_EQ(sized.client_height.load(), 960);
    EXPECT_DOUBLE_EQ(sized.aspect, 0.75);
    // Points the log at a scratch file so that later tests do not keep writing into the user
    // folder.
    zvlog::SetFileName(zvstring("scratch.log"));
}

TEST(SysProgram, CommandLineIsDecodedFromUtf8)
{
    const struct
    {
        const char* bytes;
        std::u16string text;
    } table[] = {
        {"dir='x' model='/home/a b/Fl\xC3\xBCgel \xC3\xA4/m\xC3\xB6we'", u"dir='x' model='/home/a b/Flügel ä/möwe'"},
        {"model='\xF0\x9F\x9B\xA9'", u"model='\U0001F6E9'"},  // beyond 16 bits: a surrogate pair
        // Not UTF-8 (Latin-1 bytes): one character per byte, as before.
        {"model='Fl\xFCgel'", u"model='Fl\u00FCgel'"},
        {"", u""},
    };
    for (const auto& entry : table)
    {
        // Each entry's bytes go through CommandLineText, and its UTF-16 units are compared with
        // the expected text; a failure prints the raw bytes. Valid UTF-8 becomes characters, bytes
        // that are not UTF-8 map one per character, and empty input gives empty text.
        const zvstring line = zvsyswin::CommandLineText(entry.bytes);
        EXPECT_EQ(std::u16string(line.Data(), size_t(line.Length())), entry.text) << entry.bytes;
    }
    // A null command line must give an empty string rather than fail.
    EXPECT_EQ(zvsyswin::CommandLineText(nullptr).Length(), 0);
}

TEST(SysProgram, WindowedGeometryEndsFullscreenAndSetsClientSizeAndAspect)
{
    zvsysprogram program(zvstring(""), zvstring(kTitle), 0, 0);
    zvlog::SetFileName(zvstring("scratch.log"));
    struct geometry_case
    {
        RECT rect;
        int32 width;
        int32 height;
        float64 aspect;
    };
    // Aspect is height / width when the width is positive: 768 / 1024 = 0.75 and 3 / 1 = 3.0. A
    // width of 0 or -5 keeps aspect at 1.0, yet the width is still stored as given. Rects are
    // stored as given, even when empty.
    const geometry_case cases[] = {
        {{0, 0, 0, 0}, 1024, 768, 0.75},
        {{10, 20, 830, 650}, 800, 600, 0.75},
        {{0, 0, 0, 0}, 0, 600, 1.0},
        {{0, 0, 0, 0}, -5, 600, 1.0},
        {{5, 5, 6, 6}, 1, 3, 3.0},
    };
    for (const geometry_case& c : cases)
    {
        // Fullscreen is set to 1 before every call, so reading 0 afterwards shows that
        // SetWindowedGeometry cleared it.
        zvsyswin_windowstate::fullscreen.store(1);
        program.SetWindowedGeometry(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.width, c.height);
        const RECT& stored = zvsyswin_windowstate::windowed_rect;
        EXPECT_EQ(stored.left, c.rect.left);
        EXPECT_EQ(stored.top, c.rect.top);
        EXPECT_EQ(stored.right, c.rect.right);
        EXPECT_EQ(stored.bottom, c.rect.bottom);
        EXPECT_EQ(zvsyswin_windowstate::fullscreen.load(), 0);
        EXPECT_EQ(program.client_width.load(), c.width);
        EXPECT_EQ(program.client_height.load(), c.height);
        EXPECT_DOUBLE_EQ(program.aspect, c.aspect);
    }
    // SetMinimumWindowSize writes straight into the process-wide window state.
    program.SetMinimumWindowSize(800, 600);
    EXPECT_EQ(zvsyswin_windowstate::minimum_width, 800);
    EXPECT_EQ(zvsyswin_windowstate::minimum_height, 600);
    // Resets the shared statics to 1024 by 768 and an empty rect, so that later tests in the
    // process do not see this test's values.
    program.SetMinimumWindowSize(1024, 768);
    zvsyswin_windowstate::windowed_rect = {0, 0, 0, 0};
}
}  // namespace
