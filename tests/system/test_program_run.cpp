// The built program as a user starts it: one cycle of the main loop on the display, closed through
// its window, by Escape or by another client, with the driver's versions capped, and with a
// renderer that cannot start (its box answered like a user would).
#include "syswin_support.h"
#include "x11_box_support.h"

#include "zvtest_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using namespace syswin_test;
namespace fs = std::filesystem;

// Bounds the waits only, so that a broken program fails the test instead of hanging it.
constexpr auto kPatience = std::chrono::seconds(120);

std::string LogPath()
{
    return (fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / kTitle / "zv_aircraft_converter.log").string();
}

// A started program with the test's environment (home, documents and registry in the test's temp
// folder) and the given variables in place of the test's own; its output goes to files beside the
// log.
class child_program
{
public:
    child_program(const char* path, const std::vector<std::string>& variables,
                  const std::vector<std::string>& words = {})
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& v : variables)
                replaced = replaced || (!name.empty() && v.compare(0, name.size(), name) == 0);
            if (!replaced)
                environment.push_back(entry);
        }
        for (const std::string& v : variables)
            environment.push_back(v);
        std::vector<char*> pointers;
        for (std::string& e : environment)
            pointers.push_back(e.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "program_stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "program_stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> command = {path};
        command.insert(command.end(), words.begin(), words.end());
        std::vector<char*> arguments;
        for (std::string& word : command)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        if (posix_spawn(&pid, path, &actions, nullptr, arguments.data(), pointers.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~child_program()
    {
        if (pid > 0 && !exited)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    child_program(const child_program&) = delete;
    child_program& operator=(const child_program&) = delete;

    bool Running()
    {
        if (exited || pid <= 0)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return true;
        exited = true;
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // The exit code, -1 when the program did not end in time.
    int Wait(std::chrono::steady_clock::duration patience = kPatience)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return exited ? exit_code : -1;
    }

    pid_t pid = -1;
    bool exited = false;
    int exit_code = -1;
};

bool WaitForLog(child_program& child, const std::string& needle)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (zvtest::ReadFile(LogPath()).find(needle) != std::string::npos)
            return true;
        if (!child.Running())
            return zvtest::ReadFile(LogPath()).find(needle) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The top-level windows that name the process as their owner.
std::vector<Window> WindowsOf(Display* display, pid_t pid)
{
    std::vector<Window> found;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &remaining, &data) == Success &&
            data && format == 32 && items == 1 && pid_t(*reinterpret_cast<long*>(data)) == pid)
            found.push_back(children[i]);
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

int Count(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// Runs the program until its context is up, closes its one window and returns the exit code.
int RunAndClose(const std::vector<std::string>& variables, std::vector<Window>& windows)
{
    child_program child(ZV_PROGRAM_PATH, variables);
    EXPECT_GT(child.pid, 0);
    // The context is created on the second window; once it is logged the first one is gone.
    EXPECT_TRUE(WaitForLog(child, "creating opengl context:"));
    Display* display = XOpenDisplay(nullptr);
    EXPECT_NE(display, nullptr) << CannotConnect();
    if (!display)
        return -1;
    windows = WindowsOf(display, child.pid);
    for (const Window window : windows)
        box_test::SendClose(display, window);
    const int code = child.Wait();
    XCloseDisplay(display);
    return code;
}

class ProgramRun : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        lock = std::make_unique<display_lock>();  // the program's window must not cover another test's
        fs::remove_all(fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / kTitle);
    }

    std::unique_ptr<display_lock> lock;
};

TEST_F(ProgramRun, ClosingTheWindowEndsTheOnlyCycleWithExitCodeZero)
{
    std::vector<Window> windows;
    EXPECT_EQ(RunAndClose({"ALSOFT_DRIVERS=null"}, windows), 0);
    EXPECT_EQ(windows.size(), 1u);
    const std::string log = zvtest::ReadFile(LogPath());
    const std::vector<std::string> in_order = {
        "Program version 1.2.5\n",
        "memory=(physical=",
        "operating system",
        "fullscreen modes=",
        "application init.  commandline=''  userfolder='",
        "initializing opengl...",
        "creating opengl context:  (createcontextarb)  (trying OpenGL Core 4.5= ok) ",
        "  gl: (version 4.5)  (core profile)",
        "  gl: extensions used=(anisotropic filter of ",
        "(texture array) ",
        "  gl: reducing max texture size from 16384 to 4096\n",
        "render thread exited\n",
        "shutting down... done",  // the modules, after the last cycle
    };
    size_t at = 0;
    for (const std::string& expected : in_order)
    {
        const size_t found = log.find(expected, at);
        EXPECT_NE(found, std::string::npos) << expected;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(Count(log, "application init.  commandline="), 1);
    EXPECT_EQ(Count(log, "initializing opengl..."), 1);
    EXPECT_EQ(Count(log, "render thread exited"), 1);
    EXPECT_EQ(Count(log, "(fatal error initializing.)"), 0);
}

TEST_F(ProgramRun, CappedDriverVersionFailsTheNewerCoreContextsAndTakesTheHighestOffered)
{
    std::vector<Window> windows;
    EXPECT_EQ(RunAndClose({"ALSOFT_DRIVERS=null", "MESA_GL_VERSION_OVERRIDE=3.3"}, windows), 0);
    const std::string log = zvtest::ReadFile(LogPath());
    EXPECT_NE(log.find("  (createcontextarb)  (trying OpenGL Core 4.5=fail)   (trying OpenGL Core 4.3=fail)   "
                       "(trying OpenGL Core 4.1=fail)   (trying OpenGL Core 3.2= ok) "),
              std::string::npos);
    EXPECT_EQ(Count(log, "fail) "), 3);
    // Mesa gives the capped version for the 3.2 request.
    EXPECT_NE(log.find("  gl: (version 3.3)  (core profile)"), std::string::npos);
    EXPECT_NE(log.find("render thread exited\n"), std::string::npos);
}

TEST_F(ProgramRun, RendererThatCannotStartTakesTheFatalPathAndExitsCleanly)
{
    child_program child(ZV_FATAL_PROGRAM_PATH, {"ALSOFT_DRIVERS=null"});
    ASSERT_GT(child.pid, 0);
    // The user reads the box, titled with the program's name, and presses Return.
    Display* display = box_test::Open();
    ASSERT_NE(display, nullptr) << CannotConnect();
    const box_test::display_closer closer(display);
    const Window box_window = box_test::WaitForBox(display, kTitle, 60);
    ASSERT_NE(box_window, Window(0));
    EXPECT_EQ(box_test::Cardinal(display, box_window, "_NET_WM_PID"), long(child.pid));
    EXPECT_TRUE(WaitForLog(child, "Click Ok to exit now."));
    EXPECT_EQ(Count(zvtest::ReadFile(LogPath()), "(fatal error initializing.)"), 0);  // not before the answer
    box_test::PressKey(display, box_window, XK_Return);
    // The program did nothing: a script that started it sees a failure.
    EXPECT_EQ(child.Wait(), 1);
    const std::string log = zvtest::ReadFile(LogPath());
    const size_t failed = log.find("(choosepixelformat failed)\n");
    const size_t box = log.find("Click Ok to exit now.");
    const size_t fatal = log.find("ERROR:  (fatal error initializing.)\n");
    EXPECT_NE(failed, std::string::npos);
    EXPECT_NE(box, std::string::npos);
    EXPECT_NE(fatal, std::string::npos);
    EXPECT_LT(failed, box);
    EXPECT_LT(box, fatal);
    EXPECT_EQ(Count(log, "application init.  commandline="), 1);
    EXPECT_EQ(Count(log, "render thread exited"), 0);
    // The box's text also reaches standard error, where a user without a log would look, with the
    // display the program could not start on.
    const std::string errors = zvtest::ReadFile("program_stderr.txt");
    EXPECT_NE(errors.find("Click Ok to exit now."), std::string::npos) << errors;
    EXPECT_NE(errors.find("OpenGL cannot start on the X display '" + std::string(std::getenv("DISPLAY")) + "'\n"),
              std::string::npos)
        << errors;
}

// An X server of the test's own, on a display number it picks itself; without the GLX extension
// when asked. The test may kill it.
class private_server
{
public:
    explicit private_server(bool with_glx)
    {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "xvfb_stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                          "-noreset"};
        if (!with_glx)
            words.insert(words.end(), {"-extension", "GLX"});
        std::vector<char*> arguments;
        for (std::string& w : words)
            arguments.push_back(w.data());
        arguments.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, arguments.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd ready{pipe_fds[0], POLLIN, 0};
        while (pid > 0 && poll(&ready, 1, 30000) == 1)
        {
            char c = 0;
            if (read(pipe_fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(pipe_fds[0]);
        if (!number.empty())
            name = ":" + number;
    }
    ~private_server() { End(SIGTERM); }
    private_server(const private_server&) = delete;
    private_server& operator=(const private_server&) = delete;

    // As a server that dies or a remote login that closes: the clients' connections break.
    void Kill() { End(SIGKILL); }

    pid_t pid = -1;
    std::string name;  // ":N", empty when the server did not start

private:
    void End(int signal_number)
    {
        if (pid > 0)
        {
            kill(pid, signal_number);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
};

TEST_F(ProgramRun, FailedStartWithoutGlxShowsTheFatalTextAndEndsOnReturn)
{
    private_server server(false);
    ASSERT_FALSE(server.name.empty()) << zvtest::ReadFile("xvfb_stderr.txt");
    child_program child(ZV_PROGRAM_PATH, {"ALSOFT_DRIVERS=null", "DISPLAY=" + server.name});
    ASSERT_GT(child.pid, 0);
    Display* display = box_test::Open(server.name.c_str());
    ASSERT_NE(display, nullptr) << CannotConnect(server.name.c_str());
    const box_test::display_closer closer(display);
    const Window box = box_test::WaitForBox(display, kTitle, 60);
    ASSERT_NE(box, Window(0));
    EXPECT_EQ(box_test::Cardinal(display, box, "_NET_WM_PID"), long(child.pid));
    EXPECT_TRUE(WaitForLog(child, "Click Ok to exit now."));
    box_test::PressKey(display, box, XK_Return);
    EXPECT_EQ(child.Wait(), 1);
    const std::string log = zvtest::ReadFile(LogPath());
    EXPECT_NE(log.find(std::string("message box '") + kTitle + "': Your 3D graphics card driver"), std::string::npos)
        << log;
    EXPECT_NE(log.find("ERROR:  (fatal error initializing.)\n"), std::string::npos);
    EXPECT_EQ(Count(log, "render thread exited"), 0);
    const std::string errors = zvtest::ReadFile("program_stderr.txt");
    EXPECT_NE(errors.find(std::string(kTitle) + ": Your 3D graphics card driver"), std::string::npos) << errors;
    EXPECT_NE(errors.find("OpenGL cannot start on the X display '" + server.name + "'\n"), std::string::npos)
        << errors;
}

// Starts the program and waits until its window is on the screen and the application runs.
Window StartAndWaitForWindow(child_program& child, Display* display)
{
    if (child.pid <= 0 || !WaitForLog(child, "application init ("))
        return 0;
    return box_test::WaitForProgramWindow(display, child.pid);
}

TEST_F(ProgramRun, EscapeEndsTheProgram)
{
    Display* display = box_test::Open();
    ASSERT_NE(display, nullptr) << CannotConnect();
    const box_test::display_closer closer(display);
    // The wake-up must not depend on a further X event: a release right behind the press leaves
    // nothing else to come, and a program that waited for one would not end.
    for (const bool back_to_back : {false, true, false, true})
    {
        SCOPED_TRACE(back_to_back ? "back to back" : "press, then release");
        fs::remove_all(fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / kTitle);
        child_program child(ZV_PROGRAM_PATH, {"ALSOFT_DRIVERS=null"});
        const Window window = StartAndWaitForWindow(child, display);
        ASSERT_NE(window, Window(0));
        box_test::PressKey(display, window, XK_Escape, back_to_back);
        const int code = child.Wait();
        ASSERT_EQ(code, 0);
        EXPECT_NE(zvtest::ReadFile(LogPath()).find("shutting down... done"), std::string::npos);
    }
}

TEST_F(ProgramRun, WindowDestroyedByAnotherClientEndsTheProgramCleanly)
{
    Display* display = box_test::Open();
    ASSERT_NE(display, nullptr) << CannotConnect();
    const box_test::display_closer closer(display);
    child_program child(ZV_PROGRAM_PATH, {"ALSOFT_DRIVERS=null"});
    const Window window = StartAndWaitForWindow(child, display);
    ASSERT_NE(window, Window(0));
    const std::string command = "xdotool windowclose " + std::to_string(window);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(child.Wait(), 0);
    const std::string log = zvtest::ReadFile(LogPath());
    EXPECT_NE(log.find("render thread exited\n"), std::string::npos) << log;
    EXPECT_NE(log.find("shutting down... done"), std::string::npos);
    EXPECT_EQ(zvtest::ReadFile("program_stderr.txt").find("X error"), std::string::npos)
        << zvtest::ReadFile("program_stderr.txt");
}

// The window pixel of the converter screen's point (x, y): x runs 0..1 across the viewport, y from
// 0 at its bottom in units of its width; the viewport is the window letterboxed to an aspect
// (height / width) of 0.5 .. 1.0. False when the window's size cannot be read.
bool ScreenPoint(Display* display, Window window, double x, double y, int& px, int& py)
{
    XWindowAttributes attributes{};
    {
        zvwinapi_x11::error_trap trap(display);
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 1 || attributes.height < 1)
            return false;
    }
    const double w = attributes.width;
    const double h = attributes.height;
    double vw = w;
    double vh = h;
    if (h / w < 0.5)
        vw = h / 0.5;
    if (h / w > 1.0)
        vh = w;
    px = int(std::floor((w - vw) / 2) + x * vw);
    py = int(h - (std::floor((h - vh) / 2) + y * vw));
    return true;
}

struct lost_display_case
{
    const char* name;
    bool convert;  // Convert pressed first
    int after_ms;  // from the window's first frames, or from the conversion's first line
};

// The first lines of a conversion carry its tags; none is logged before Convert is pressed.
constexpr char kConversionStarted[] = "-convert_aircraft";

// Settings that send every target into the test's own folder.
void WriteConverterSettings(const fs::path& file, const fs::path& targets)
{
    std::string text = "<[file][][]\n    <[convert_aircraft_settings][][]\n"
                       "        <[bool][ExportGeometryTextFile][false]>\n";
    const char* const folders[][2] = {{"IntermediateFolder", ""},      {"UserFolder", "user/"},
                                      {"DesktopFolder", "user/"},      {"MobileFolder", "mobile/"},
                                      {"IOSFolder", "ios/"},           {"AndroidFolder", "android/"}};
    for (const auto& folder : folders)
    {
        std::string path = (targets / folder[1]).string();
        if (path.back() != '/')
            path += '/';
        fs::create_directories(fs::path(path) / "aircraft");
        text += std::string("        <[string8][") + folder[0] + "][" + path + "]>\n";
    }
    text += "    >\n>\n";
    zvtest::WriteFile(file.string(), text);
}

class LostDisplay : public ProgramRun, public testing::WithParamInterface<lost_display_case>
{
};

// The display goes away under the converter: a server that dies, a remote login that closes. The
// program ends at once, says which display it lost and gives exit code 1, whatever its threads are
// doing; it never ends by a signal.
TEST_P(LostDisplay, EndsTheConverterWithExitCodeOneAndNoSignal)
{
    const lost_display_case& c = GetParam();
    // The conversion writes into the source folder and the targets: both the test's own.
    const fs::path root = fs::absolute("lost_display");
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(ZV_SAMPLE_DIR "/trainer", root / "trainer", fs::copy_options::recursive);
    const fs::path program_folder = fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / kTitle;
    fs::create_directories(program_folder);
    WriteConverterSettings(program_folder / "config.zvc", root / "targets");

    private_server server(true);
    ASSERT_FALSE(server.name.empty()) << zvtest::ReadFile("xvfb_stderr.txt");
    child_program child(ZV_PROGRAM_PATH, {"ALSOFT_DRIVERS=null", "DISPLAY=" + server.name},
                        {"dir=" ZV_PROGRAM_DIR, "model=" + (root / "trainer").string()});
    ASSERT_GT(child.pid, 0);
    Display* display = box_test::Open(server.name.c_str());
    ASSERT_NE(display, nullptr) << CannotConnect(server.name.c_str());
    {
        const box_test::display_closer closer(display);
        const Window window = StartAndWaitForWindow(child, display);
        ASSERT_NE(window, Window(0)) << zvtest::ReadFile(LogPath());
        // The screen takes clicks once its first frames are drawn.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (c.convert)
        {
            int x = 0;
            int y = 0;
            ASSERT_TRUE(ScreenPoint(display, window, 0.1, 0.075, x, y));
            box_test::Click(display, window, x, y);
        }
    }  // the test's own connection goes first: its loss would end the test's process
    if (c.convert)
    {
        ASSERT_TRUE(WaitForLog(child, kConversionStarted)) << zvtest::ReadFile(LogPath());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(c.after_ms));
    server.Kill();
    const int code = child.Wait();
    const std::string errors = zvtest::ReadFile("program_stderr.txt");
    EXPECT_EQ(code, 1) << (code > 128 ? "ended by a signal: " : "") << errors;
    EXPECT_NE(errors.find("the connection to the X display '" + server.name + "' is lost"), std::string::npos)
        << errors;
}

INSTANTIATE_TEST_SUITE_P(WhileIdleOrConverting, LostDisplay,
                         testing::Values(lost_display_case{"Idle", false, 500},
                                         lost_display_case{"ConvertingAtOnce", true, 0},
                                         lost_display_case{"Converting1s", true, 1000},
                                         lost_display_case{"Converting3s", true, 3000},
                                         lost_display_case{"Converting6s", true, 6000}),
                         [](const testing::TestParamInfo<lost_display_case>& info) { return info.param.name; });
}  // namespace
