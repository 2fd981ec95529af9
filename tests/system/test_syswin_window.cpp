// The main window under X: creation with its geometry rules and log lines, display modes, the
// monitor size, the operating-system query, real X input reaching the event queue, closing and
// coalesced resizes. Tests that need a display skip without one.
#include "syswin_support.h"

#include "foundation/zvlog.h"
#include "zvtest_support.h"

#include "shared/system/winapi/zvwinapi.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/utsname.h>
#include <sys/wait.h>

namespace
{
using namespace syswin_test;
namespace fs = std::filesystem;

// A connection of the test's own, playing the user, the window manager or another program.
class x_client
{
public:
    // Opens its own connection to the display named by DISPLAY. display stays null when that
    // fails, and the fixture's SetUp turns that into a failed assertion instead of a later Xlib
    // call on a null connection.
    x_client() : display(XOpenDisplay(nullptr)) {}
    ~x_client()
    {
        // Closes only a connection that was opened, so a fixture whose connection was refused can
        // still be destroyed.
        if (display)
            XCloseDisplay(display);
    }
    // Copying is removed because two copies would both close the same connection in their
    // destructors.
    x_client(const x_client&) = delete;
    x_client& operator=(const x_client&) = delete;

    // Reads a window property as raw bytes. The type atom must match the property's own type and
    // only 8-bit data is kept, so a missing property, another type or a 16 or 32-bit format all
    // come back as an empty string. XGetWindowProperty counts the length of 1024 in 32-bit units,
    // so at most 4096 bytes are read.
    std::string Property(Window window, const char* name, const char* type)
    {
        // False lets XInternAtom create the atoms when the server does not yet know the names, so
        // an unknown property name still gives a usable atom and simply an empty result.
        const Atom property = XInternAtom(display, name, False);
        const Atom wanted = XInternAtom(display, type, False);
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, wanted, &actual, &format, &count,
                               &remaining, &data) == Success &&
            data && format == 8)
            value.assign(reinterpret_cast<const char*>(data), count);
        // The buffer is freed whenever one was returned, including when its format was not 8 and
        // nothing was copied.
        if (data)
            XFree(data);
        return value;
    }

    // The first connected output with a CRTC.
    RROutput Output(std::string* name = nullptr, unsigned long* mm_width = nullptr, unsigned long* mm_height = nullptr)
    {
        // Each output's info is freed in the same iteration, and the loop stops as soon as one is
        // found. The out-parameters therefore describe exactly the output returned, and they stay
        // untouched when found remains 0.
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
        RROutput found = 0;
        for (int i = 0; resources && i < resources->noutput && !found; ++i)
        {
            XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
            // A connected output without a CRTC is not active, so it is passed over. extra_modes
            // and the EDID tests rely on the returned output being the one in use.
            if (info && info->connection == RR_Connected && info->crtc)
            {
                found = resources->outputs[i];
                if (name)
                    name->assign(info->name, size_t(info->nameLen));
                if (mm_width)
                    *mm_width = info->mm_width;
                if (mm_height)
                    *mm_height = info->mm_height;
            }
            if (info)
                XRRFreeOutputInfo(info);
        }
        if (resources)
            XRRFreeScreenResources(resources);
        return found;
    }

    Display* display;
};

// Extra modes offered by the display for one test, removed again afterwards.
class extra_modes
{
public:
    // Picks the output once at construction, so every mode added and later removed belongs to the
    // same output. output is 0 when nothing is connected, which the display-mode test asserts
    // against.
    explicit extra_modes(x_client& client_) : client(client_), output(client_.Output()) {}
    ~extra_modes()
    {
        // Restores the desktop mode first, so none of the added modes is the current one when they
        // are detached and destroyed.
        ChangeDisplaySettingsA(nullptr, 0);
        // Each mode is detached from the output and then destroyed, the reverse of Add, which
        // creates a mode and then attaches it.
        for (RRMode mode : modes)
        {
            XRRDeleteOutputMode(client.display, output, mode);
            XRRDestroyMode(client.display, mode);
        }
        // XSync makes the server carry out the removals before the next test, so leftover modes
        // cannot appear in its mode lists.
        XSync(client.display, False);
    }

    // Builds a mode whose blanking is a fixed margin past the visible size, with the pixel clock
    // chosen so the refresh comes out exactly: rate = dotClock / (hTotal * vTotal). For 1280 x
    // 1024 at 60 Hz, hTotal is 1440, vTotal is 1054 and dotClock is 60 * 1440 * 1054 = 91065600.
    // The name carries size and rate, so different arguments give distinct modes.
    void Add(unsigned width, unsigned height, unsigned refresh)
    {
        XRRModeInfo info;
        // Zeroing leaves every field not set below, such as the mode flags, at 0.
        std::memset(&info, 0, sizeof(info));
        char name[64];
        std::snprintf(name, sizeof(name), "zvtest_%ux%u_%u", width, height, refresh);
        info.width = width;
        info.height = height;
        info.hSyncStart = width + 48;
        info.hSyncEnd = width + 80;
        info.hTotal = width + 160;
        info.vSyncStart = height + 3;
        info.vSyncEnd = height + 8;
        info.vTotal = height + 30;
        info.dotClock = static_cast<unsigned long>(refresh) * info.hTotal * info.vTotal;
        // The name points at a local buffer that is still alive when XRRCreateMode sends the
        // request.
        info.name = name;
        info.nameLength = unsigned(std::strlen(name));
        const RRMode mode = XRRCreateMode(client.display, DefaultRootWindow(client.display), &info);
        XRRAddOutputMode(client.display, output, mode);
        // Syncs so the mode is on the output before the program under test lists or sets display
        // modes.
        XSync(client.display, False);
        modes.push_back(mode);
    }

    x_client& client;
    RROutput output;
    std::vector<RRMode> modes;
};

// Registers the window class once per process. The static local runs the lambda on the first call
// only, and later calls return the stored result, so later fixtures do not try to register
// "wndclass" again, which RegisterClassExA would refuse.
bool ClassRegistered()
{
    static const bool registered = [] {
        WNDCLASSEXA window_class;
        std::memset(&window_class, 0, sizeof(window_class));
        window_class.cbSize = sizeof(window_class);
        // CS_DBLCLKS is what lets the window procedure receive WM_LBUTTONDBLCLK, which the
        // double-click tests expect for a quick second press.
        window_class.style = CS_OWNDC | CS_DBLCLKS;
        window_class.lpfnWndProc = zvsyswin::WindowProc;
        window_class.hInstance = zvsysplatform::instance;
        window_class.hIcon = LoadIconA(zvsysplatform::instance, MAKEINTRESOURCEA(111));
        window_class.hIconSm = static_cast<HICON>(LoadImageA(zvsysplatform::instance, MAKEINTRESOURCEA(111), IMAGE_ICON,
                                                             GetSystemMetrics(SM_CXSMICON),
                                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        window_class.lpszClassName = "wndclass";
        return RegisterClassExA(&window_class) != 0;
    }();
    return registered;
}

class SysWinWindow : public program_fixture
{
protected:
    // The skip comes first, so a run without a display takes neither the lock nor the program
    // fixture; TearDown uses the null lock to recognise that case.
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no X display (DISPLAY unset)";
        // The lock is taken before the program fixture sets up and released only after it tears
        // down, so it covers the program's whole use of the display.
        lock = std::make_unique<display_lock>();
        program_fixture::SetUp();
        // The client connection was opened by the member's constructor before SetUp ran. A refused
        // connection fails here with CannotConnect's message, which the last test in the file
        // looks for in an inner run's output.
        ASSERT_NE(client.display, nullptr) << CannotConnect();
        ASSERT_TRUE(ClassRegistered());
    }

    // Undoes SetUp in reverse: the program fixture is torn down while the lock is still held. When
    // SetUp skipped before taking the lock, neither step runs, since program_fixture::SetUp never
    // ran either.
    void TearDown() override
    {
        if (!lock)
            return;
        program_fixture::TearDown();
        lock.reset();
    }

    // CreateMainWindow reports through the shared window state, so the result is whatever
    // zvsyswin_windowstate::window holds afterwards, null if creation failed.
    HWND Create()
    {
        zvsyswin::CreateMainWindow(program.get());
        return zvsyswin_windowstate::window;
    }

    // Maps the handle to the X window id, so the test's own connection can read properties of,
    // move or send events to the same window.
    Window XWindow() const { return Window(zvwinapi::NativeWindow(zvsyswin_windowstate::window)); }

    // The main loop's pump: waits for and dispatches messages while the run state is 0; the last
    // message and GetMessageA's last result.
    BOOL PumpWhileRunning(MSG& msg)
    {
        // The run state is checked before each wait, so the loop ends right after the dispatch
        // that leaves it non-zero. GetMessageA returning 0 for WM_QUIT or -1 on error also ends
        // it, and that value is what the tests compare with TRUE.
        BOOL got = TRUE;
        while (program->run_state.load() == 0 && got == TRUE)
        {
            got = GetMessageA(&msg, nullptr, 0, 0);
            DispatchMessageA(&msg);
        }
        return got;
    }

    // Returns an all-zero rectangle when GetWindowRect fails, so comparisons against real geometry
    // fail instead of reading uninitialised fields.
    static RECT WindowRect(HWND window)
    {
        RECT rect = {0, 0, 0, 0};
        GetWindowRect(window, &rect);
        return rect;
    }

    std::unique_ptr<display_lock> lock;
    x_client client;
};

// Compares all four edges, since RECT has no equality operator. Text gives the same rectangle as
// "left,top,right,bottom" for failure messages.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The log line that starts with the given text (after the time and tag column).
std::string LineStarting(const zvtest::log_capture& log, const std::string& start)
{
    // Returns the first line whose text begins with start, or an empty string when none does;
    // callers assert on that before using the line.
    for (const zvtest::log_line& line : log.Lines())
        if (line.text.compare(0, start.size(), start) == 0)
            return line.text;
    return std::string();
}

// Creates the window with the fixture's defaults. It checks the title both as the UTF-8
// _NET_WM_NAME property and through XFetchName, then the geometry, the log line and the size
// hints, and last that DestroyMainWindow clears the shared handle.
TEST_F(SysWinWindow, OpensWindowedWithTheTitleAndLogsItsGeometry)
{
    zvtest::log_capture log("window_open");
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(client.Property(XWindow(), "_NET_WM_NAME", "UTF8_STRING"), kTitle);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(client.display, XWindow(), &name));
    EXPECT_STREQ(name, kTitle);
    XFree(name);

    // No saved rectangle and a client size of 800 x 600: at 0, 0 with the adjusted outer size.
    RECT expected = {0, 0, 800, 600};
    // AdjustWindowRect grows the client rectangle by the frame of the current style, so with a
    // frame left and top go negative. width and height are then the outer size the window should
    // have at 0, 0.
    AdjustWindowRect(&expected, zvsyswin_windowstate::style, FALSE);
    const LONG width = expected.right - expected.left;
    const LONG height = expected.bottom - expected.top;
    EXPECT_EQ(zvsyswin_windowstate::style,
              WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
    // windowed_rect holds the outer size moved to the origin, not the adjusted rectangle with its
    // negative corner.
    EXPECT_TRUE(SameRect(zvsyswin_windowstate::windowed_rect, RECT{0, 0, width, height}));
    EXPECT_TRUE(SameRect(zvsyswin_windowstate::last_window_rect, WindowRect(window)));
    RECT client_rect;
    ASSERT_TRUE(GetClientRect(window, &client_rect));
    EXPECT_EQ(client_rect.right, 800);
    EXPECT_EQ(client_rect.bottom, 600);
    EXPECT_EQ(program->client_width.load(), 800);
    EXPECT_EQ(program->client_height.load(), 600);
    // The aspect is height over width: 600 / 800 = 0.75.
    EXPECT_DOUBLE_EQ(program->aspect, 0.75);
    EXPECT_EQ(zvsyswin_windowstate::bits_per_pixel, GetDeviceCaps(GetDC(window), BITSPIXEL));
    EXPECT_GE(zvsyswin_windowstate::bits_per_pixel, 16);

    const std::string line = LineStarting(log, "init window:  (mdf=");
    // The window part holds the position "0x0" followed by the outer size, then come the client
    // size, screen size, depth and refresh rate.
    const std::string tail = "  (window=0x0x" + std::to_string(width) + "x" + std::to_string(height) +
                             ")  (client=800x600)  (screen=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN)) + ")  (" +
                             std::to_string(zvsyswin_windowstate::bits_per_pixel) + "bpp)  (" +
                             std::to_string(GetDeviceCaps(GetDC(window), VREFRESH)) + "Hz)  (windowed mode)";
    ASSERT_FALSE(line.empty()) << log.Text();
    // Only the end of the line is compared, since the text after "(mdf=" is not checked. std::min
    // keeps substr in range when the line is shorter than the expected tail.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;

    // The window manager learns the smallest client size the procedure allows while sizing.
    XSizeHints hints;
    long supplied = 0;
    // min_width and min_height are client sizes, the same 800 x 600 as the client rectangle above,
    // not the larger outer size.
    ASSERT_TRUE(XGetWMNormalHints(client.display, XWindow(), &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 800);
    EXPECT_EQ(hints.min_height, 600);

    zvsyswin::DestroyMainWindow(program.get());
    EXPECT_EQ(zvsyswin_windowstate::window, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(zvsyswin::GetWindowHandle(program.get()), nullptr);
}

// Runs the start-up steps in the main loop's order and checks that the log lines came in that
// order. Each line is matched against five prefixes, but the two monitor prefixes are alternatives
// and one is expected, so exactly four entries should be found.
TEST_F(SysWinWindow, StartUpLogsSystemMonitorModesAndTheWindowedWindow)
{
    zvtest::log_capture log("start_up");
    // The main loop's order: system, monitor, modes (with the static minimum), then the window with
    // the sizes the program and its application set.
    ResetState();
    zvsyswin::DetectOsVersion();
    float64 width_mm = 0;
    float64 height_mm = 0;
    zvsyswin::FindMonitorSize(width_mm, height_mm);
    // 16384 in each dimension is the maximum size, large enough that only the minimum filters
    // here.
    zvsyswin::ListDisplayModes(16384, 16384);
    program->SetMinimumWindowSize(800, 600);
    program->SetWindowedGeometry(0, 0, 0, 0, 800, 600);
    ASSERT_NE(Create(), nullptr);

    const std::vector<zvtest::log_line> lines = log.Lines();
    std::vector<std::string> order;
    for (const zvtest::log_line& line : lines)
    {
        for (const char* start : {"operating system (", "monitor size = ", "bogus monitor size = ", "fullscreen modes=",
                                  "init window:  (mdf="})
            if (line.text.rfind(start, 0) == 0)
                order.push_back(start);
        if (line.text.rfind("fullscreen modes=", 0) == 0)
        {
            // Every listed mode is at least 1024 x 768.
            std::string modes = line.text.substr(17);
            int listed = 0;
            for (size_t at = modes.find('('); at != std::string::npos; at = modes.find('(', at + 1))
            {
                int w = 0;
                int h = 0;
                ASSERT_EQ(std::sscanf(modes.c_str() + at, "(%dx%dx", &w, &h), 2) << modes;
                EXPECT_GE(w, 1024);
                EXPECT_GE(h, 768);
                ++listed;
            }
            EXPECT_EQ(listed, zvsyswin_windowstate::display_modes.count);
        }
        if (line.text.rfind("init window:", 0) == 0)
        {
            // The 17 characters are "  (windowed mode)", the end of the window line when no
            // fullscreen mode was set.
            EXPECT_EQ(line.text.substr(line.text.size() - 17), "  (windowed mode)") << line.text;
        }
    }
    ASSERT_EQ(order.size(), 4u) << log.Text();
    EXPECT_EQ(order[0], "operating system (");
    // FindMonitorSize writes one of two lines depending on whether the size passed its
    // plausibility check, so either prefix is accepted in second place.
    EXPECT_TRUE(order[1] == "monitor size = " || order[1] == "bogus monitor size = ");
    EXPECT_EQ(order[2], "fullscreen modes=");
    EXPECT_EQ(order[3], "init window:  (mdf=");
    EXPECT_GT(zvsyswin_windowstate::display_modes.count, 0);
}

// Shows that the window follows the window manager's frame. Setting _NET_FRAME_EXTENTS grows the
// reported rectangle by the frame and makes AdjustWindowRect add the same frame, and clearing it
// brings back the plain rectangle. Then moves while iconic queue no resize events, and restoring
// reports the moved rectangle once.
TEST_F(SysWinWindow, WindowManagerFrameAndIconicStateAreFollowed)
{
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    PumpPending();
    const RECT plain = WindowRect(window);
    // As a window manager reports its frame (left, right, top, bottom).
    const Atom extents = XInternAtom(client.display, "_NET_FRAME_EXTENTS", False);
    // Format 32 properties are passed to Xlib as an array of long, whatever the size of long, so
    // frame is long and not a 32-bit type.
    const long frame[4] = {4, 4, 24, 4};
    XChangeProperty(client.display, XWindow(), extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(frame), 4);
    XSync(client.display, False);
    // A plain rectangle of 0, 0, 800, 600 becomes -4, -24, 804, 604, the same values
    // AdjustWindowRect gives below.
    const RECT framed = {plain.left - 4, plain.top - 24, plain.right + 4, plain.bottom + 4};
    EXPECT_TRUE(PumpUntil([&] { return SameRect(WindowRect(window), framed); })) << Text(WindowRect(window));
    RECT adjusted = {0, 0, 800, 600};
    AdjustWindowRect(&adjusted, zvsyswin_windowstate::style, FALSE);
    EXPECT_TRUE(SameRect(adjusted, RECT{-4, -24, 804, 604})) << Text(adjusted);
    RECT popup = {0, 0, 800, 600};
    // A popup style has no frame, so the extents leave its adjusted rectangle equal to the client
    // rectangle.
    AdjustWindowRect(&popup, WS_POPUP, FALSE);
    EXPECT_TRUE(SameRect(popup, RECT{0, 0, 800, 600}));
    const long none[4] = {0, 0, 0, 0};
    XChangeProperty(client.display, XWindow(), extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(none), 4);
    XSync(client.display, False);
    EXPECT_TRUE(PumpUntil([&] { return SameRect(WindowRect(window), plain); }));

    // Minimised by the window manager: no resize events while iconic.
    const Atom wm_state = XInternAtom(client.display, "WM_STATE", False);
    // WM_STATE holds a state and an icon window. The test sets it as a window manager would, and
    // IsIconic is expected to follow it.
    long iconic[2] = {IconicState, 0};
    XChangeProperty(client.display, XWindow(), wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XSync(client.display, False);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));
    // Events from becoming iconic are cleared, so only the move is checked.
    ClearEvents();
    // Moving the iconic window changes its rectangle, as the wait on left == 60 shows, but must
    // queue no resize event.
    XMoveWindow(client.display, XWindow(), 60, 70);
    XSync(client.display, False);
    ASSERT_TRUE(PumpUntil([&] { return WindowRect(window).left == 60; }));
    EXPECT_TRUE(Events().empty());
    long normal[2] = {NormalState, 0};
    XChangeProperty(client.display, XWindow(), wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(normal), 2);
    XSync(client.display, False);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(window); }));
    // Restored: the new rectangle is reported.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].field[2], 60);
    EXPECT_EQ(Events()[0].field[3], 70);
}

TEST_F(SysWinWindow, WithoutClientSizeTheWindowCoversScreenWidthAnd92PercentOfItsHeight)
{
    // All zeros means no saved rectangle and no client size, which selects the screen rule: full
    // width and 92 percent of the height, truncated. On a 1920 x 1080 screen that is 1920 x 993,
    // since 1080 * 0.92 = 993.6.
    program->SetWindowedGeometry(0, 0, 0, 0, 0, 0);
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    const LONG height = LONG(double(GetSystemMetrics(SM_CYSCREEN)) * 0.92);
    // Both the stored windowed rectangle and the real window are this outer size at 0, 0.
    EXPECT_TRUE(SameRect(zvsyswin_windowstate::windowed_rect, RECT{0, 0, width, height}));
    EXPECT_TRUE(SameRect(WindowRect(window), RECT{0, 0, width, height})) << Text(WindowRect(window));
}

TEST_F(SysWinWindow, SavedRectangleAndMinimumSizeDecideTheWindowedGeometry)
{
    // The arguments are the saved rectangle's left, top, right and bottom, then the client size. A
    // non-empty saved rectangle is taken as the outer window rectangle as it stands.
    program->SetWindowedGeometry(40, 30, 860, 650, 800, 600);
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SameRect(WindowRect(window), RECT{40, 30, 860, 650})) << Text(WindowRect(window));
    // Destroyed so the second case creates a fresh window from the new geometry.
    zvsyswin::DestroyMainWindow(program.get());

    // A client size below the minimum is raised to it.
    program->SetWindowedGeometry(0, 0, 0, 0, 640, 480);
    window = Create();
    ASSERT_NE(window, nullptr);
    RECT client_rect;
    GetClientRect(window, &client_rect);
    EXPECT_EQ(client_rect.right, 800);
    EXPECT_EQ(client_rect.bottom, 600);
}

// Adds six modes to the output and checks the program's list. It expects sizes from 1024 x 768 up,
// no two rates within 4 Hz for one size, an order from largest down, and the list written to the
// log. A second listing with a maximum width shows the upper bound filters too.
TEST_F(SysWinWindow, DisplayModesListLargeDistinctModesSortedDescending)
{
    zvtest::log_capture log("display_modes");
    extra_modes extra(client);
    ASSERT_NE(extra.output, 0u);
    extra.Add(1280, 1024, 60);
    extra.Add(1280, 1024, 59);  // within 4 Hz of 60: not listed again
    extra.Add(1280, 1024, 75);
    extra.Add(1152, 864, 60);
    extra.Add(1024, 768, 60);
    extra.Add(800, 600, 60);    // below 1024 x 768
    // The minimums are set directly, so the 800 x 600 mode is filtered whatever earlier steps left
    // in the shared state.
    zvsyswin_windowstate::minimum_width = 1024;
    zvsyswin_windowstate::minimum_height = 768;

    zvsyswin::ListDisplayModes(16384, 16384);
    const auto& modes = zvsyswin_windowstate::display_modes;
    // A multiset keeps duplicate rates, so a 1280 x 1024 size listed twice at one rate would show
    // in the counts.
    std::multiset<unsigned> rates_1280;
    std::vector<std::pair<int, int>> sizes;
    for (const zvsyswin_display_mode& mode : modes)
    {
        EXPECT_GE(mode.width, 1024);
        EXPECT_GE(mode.height, 768);
        EXPECT_EQ(mode.reserved, 0);
        EXPECT_GE(mode.bits_per_pixel, 16u);
        EXPECT_LE(mode.bits_per_pixel, 32u);
        sizes.emplace_back(mode.width, mode.height);
        if (mode.width == 1280 && mode.height == 1024)
            rates_1280.insert(mode.refresh);
    }
    // Pairs compare by width first and then height, so std::greater checks a descending order.
    // Equal pairs at different rates are allowed.
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end(), std::greater<>()));
    EXPECT_EQ(rates_1280.count(75), 1u);
    // Either 59 or 60 may be the rate kept, but not both.
    EXPECT_EQ(rates_1280.count(59) + rates_1280.count(60), 1u);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::make_pair(1152, 864)), sizes.end());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::make_pair(1024, 768)), sizes.end());

    const std::string line = LineStarting(log, "fullscreen modes=");
    ASSERT_FALSE(line.empty()) << log.Text();
    EXPECT_NE(line.find("(1152x864x"), std::string::npos) << line;
    // The pattern ends in ") ", so it finds a 75 Hz entry followed by a space without knowing its
    // depth.
    EXPECT_NE(line.find("x75) "), std::string::npos) << line;
    EXPECT_EQ(line.find("(800x600x"), std::string::npos) << line;

    // The maximum size filters too.
    zvsyswin::ListDisplayModes(1200, 16384);
    for (const zvsyswin_display_mode& mode : zvsyswin_windowstate::display_modes)
        EXPECT_LE(mode.width, 1200);
    // With widths above 1200 dropped, the count of 2 expects the 1152 x 864 and 1024 x 768 modes
    // to be all that remain.
    EXPECT_EQ(zvsyswin_windowstate::display_modes.count, 2);
}

// Calls AddDisplayMode directly with a 1280 x 1024 at 60 Hz mode, changing one field per case. The
// cases share one list, cleared first, and run in order: the fifth adds the mode, and the sixth,
// identical, must find it already listed.
TEST_F(SysWinWindow, AddDisplayModeFiltersDepthSizeAndWhatTheDisplayRefuses)
{
    extra_modes extra(client);
    extra.Add(1280, 1024, 60);
    zvsyswin_windowstate::display_modes.Clear();
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode.dmPelsWidth = 1280;
    mode.dmPelsHeight = 1024;
    mode.dmDisplayFrequency = 60;
    // The valid cases use the display's own depth. 8 and 64 bits lie outside the 16 to 32 range
    // that the mode-list test checks.
    mode.dmBitsPerPel = DWORD(GetDeviceCaps(GetDC(nullptr), BITSPIXEL));
    struct filter_case
    {
        DWORD bits;
        DWORD width;
        int32 max_width;
        bool listed;
    };
    const filter_case cases[] = {
        {8, 1280, 16384, false},  {64, 1280, 16384, false}, {mode.dmBitsPerPel, 1280, 1279, false},
        {mode.dmBitsPerPel, 1100, 16384, false},  // no such mode on the display
        {mode.dmBitsPerPel, 1280, 16384, true},  {mode.dmBitsPerPel, 1280, 16384, false},  // already listed
    };
    for (const filter_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bits << " " << c.width << " " << c.max_width);
        // Counting before and after each call shows whether that call alone added an entry.
        const int64 before = zvsyswin_windowstate::display_modes.count;
        DEVMODEA candidate = mode;
        candidate.dmBitsPerPel = c.bits;
        candidate.dmPelsWidth = c.width;
        zvsyswin::AddDisplayMode(candidate, c.max_width, 16384);
        EXPECT_EQ(zvsyswin_windowstate::display_modes.count - before, c.listed ? 1 : 0);
    }
}

// First asks for a mode the display lacks, then for the added one, checking the shared state after
// each. A window created afterwards must be a popup covering the mode. Last, the desktop mode is
// restored through ChangeDisplaySettingsA.
TEST_F(SysWinWindow, FullscreenModeIsSetOnlyWhenTheDisplayOffersIt)
{
    extra_modes extra(client);
    extra.Add(1280, 1024, 60);
    const int32 bits = GetDeviceCaps(GetDC(nullptr), BITSPIXEL);
    DEVMODEA before;
    std::memset(&before, 0, sizeof(before));
    before.dmSize = sizeof(before);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &before));

    // A refused mode leaves fullscreen at 0 and the client width at its earlier 800.
    EXPECT_FALSE(zvsyswin::SetFullscreenMode(4000, 3000, 0, bits));
    EXPECT_EQ(zvsyswin_windowstate::fullscreen.load(), 0);
    EXPECT_EQ(program->client_width.load(), 800);

    ASSERT_TRUE(zvsyswin::SetFullscreenMode(1280, 1024, 60, bits));
    EXPECT_EQ(zvsyswin_windowstate::fullscreen.load(), 1);
    EXPECT_EQ(program->client_width.load(), 1280);
    EXPECT_EQ(program->client_height.load(), 1024);
    // The aspect follows the new mode: 1024 / 1280 = 0.8.
    EXPECT_DOUBLE_EQ(program->aspect, 1024.0 / 1280.0);
    EXPECT_EQ(zvsyswin_windowstate::bits_per_pixel, bits);
    DEVMODEA current;
    std::memset(&current, 0, sizeof(current));
    current.dmSize = sizeof(current);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.dmDisplayFrequency, 60u);

    // A fullscreen window is a popup over the whole mode.
    zvtest::log_capture log("fullscreen");
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(zvsyswin_windowstate::style, WS_POPUP);
    EXPECT_TRUE(SameRect(WindowRect(window), RECT{0, 0, 1280, 1024})) << Text(WindowRect(window));
    EXPECT_NE(log.Text().find("  (fullscreen)\n"), std::string::npos) << log.Text();

    // The desktop mode is remembered and comes back.
    DEVMODEA registry = current;
    // ENUM_REGISTRY_SETTINGS reports the saved desktop mode, which keeps the rate from before the
    // switch while the current settings show 60 Hz.
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &registry));
    EXPECT_EQ(registry.dmDisplayFrequency, before.dmDisplayFrequency);
    // Passing null restores that saved mode, and the current settings are then compared with those
    // read before the switch. The extra_modes destructor makes the same call again at the end.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    DEVMODEA desktop = current;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    EXPECT_EQ(desktop.dmDisplayFrequency, before.dmDisplayFrequency);
    EXPECT_EQ(desktop.dmPelsWidth, before.dmPelsWidth);
}

// Marks fullscreen at a size no display offers before creating the window, so the mode switch
// fails. The window must log one error, fall back to a framed window, record the current refresh
// rate and clear the client size, which leaves the screen rule to set the geometry.
TEST_F(SysWinWindow, RefusedFullscreenModeFallsBackToAWindow)
{
    zvtest::log_capture log("fullscreen_refused");
    zvsyswin_windowstate::fullscreen.store(1);
    program->client_width.store(4000);
    program->client_height.store(3000);
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(zvsyswin_windowstate::fullscreen.load(), 0);
    EXPECT_NE(zvsyswin_windowstate::style, WS_POPUP);
    EXPECT_EQ(log.Count("ERROR:  (couldn't set fullscreen mode, switching to window mode)\n"), 1) << log.Text();
    EXPECT_EQ(zvsyswin_windowstate::fullscreen_refresh, GetDeviceCaps(GetDC(nullptr), VREFRESH));
    // With the client size cleared the screen rule applies.
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    const LONG height = LONG(double(GetSystemMetrics(SM_CYSCREEN)) * 0.92);
    EXPECT_TRUE(SameRect(WindowRect(window), RECT{0, 0, width, height})) << Text(WindowRect(window));
    EXPECT_NE(log.Text().find("(windowed mode)\n"), std::string::npos);
}

// ---- monitor size ----

std::vector<uint8_t> Edid(const char maker[3], unsigned product, unsigned width_mm, unsigned height_mm)
{
    // Builds a 128-byte EDID block holding only the fields set here: the header, the maker and
    // product ids, and the image size of the first detailed timing descriptor in bytes 66 to 68.
    std::vector<uint8_t> edid(128, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(header, header + 8, edid.begin());
    // Each maker letter becomes its distance from '@', packed in 5 bits each. For "ZVT" that is 26
    // << 10 | 22 << 5 | 20 = 27348, stored high byte first in bytes 8 and 9.
    const unsigned id = (unsigned(maker[0] - '@') << 10) | (unsigned(maker[1] - '@') << 5) | unsigned(maker[2] - '@');
    edid[8] = uint8_t(id >> 8);
    edid[9] = uint8_t(id);
    // The product code is stored low byte first, so 0x1234 becomes 0x34, 0x12. The tests then name
    // the monitor as maker letters plus this code in hexadecimal, "ZVT1234".
    edid[10] = uint8_t(product);
    edid[11] = uint8_t(product >> 8);
    // Sizes have 12 bits. The low 8 bits go in bytes 66 and 67, and the high 4 bits share byte 68,
    // width in its upper half. For 1600 x 900, byte 66 is 0x40, byte 67 is 0x84 and byte 68 is
    // 0x63.
    edid[66] = uint8_t(width_mm);
    edid[67] = uint8_t(height_mm);
    edid[68] = uint8_t(((width_mm >> 8) << 4) | (height_mm >> 8));
    return edid;
}

// A kernel display folder of the test's own, in place of /sys/class/drm.
class drm_folder
{
public:
    // The folder lives under ZVTEST_ROOT and is emptied on construction. ZV_DRM_FOLDER points the
    // program at it, and the 1 replaces any earlier value.
    drm_folder() : path(fs::path(std::getenv("ZVTEST_ROOT")) / "drm")
    {
        fs::remove_all(path);
        fs::create_directories(path);
        setenv("ZV_DRM_FOLDER", path.c_str(), 1);
    }
    ~drm_folder()
    {
        // The variable is removed before the files, so the program is never pointed at a folder
        // that no longer exists.
        unsetenv("ZV_DRM_FOLDER");
        fs::remove_all(path);
    }

    // Each connector is a subfolder holding a binary edid file. The temporary ofstream closes at
    // the end of the statement, so the file is complete before the program reads it.
    void Connector(const std::string& name, const std::vector<uint8_t>& edid)
    {
        fs::create_directories(path / name);
        std::ofstream(path / name / "edid", std::ios::binary)
            .write(reinterpret_cast<const char*>(edid.data()), std::streamsize(edid.size()));
    }

    fs::path path;
};

// Each case writes an EDID for the connector of the X output in use, named "card0-" plus the
// output's name, next to an unrelated connector. FindMonitorSize accepts only sizes from 100 to
// 800 mm on both sides and otherwise gives 0, 0 with the "bogus" line. ReadMonitorEdidSize returns
// the raw sizes, even 0, 0, for either monitor by its identifier.
TEST_F(SysWinWindow, MonitorSizeComesFromTheKernelsEdidWithinPlausibleLimits)
{
    std::string output;
    ASSERT_NE(client.Output(&output), 0u);
    struct size_case
    {
        unsigned width;
        unsigned height;
        const char* line;
        float64 result_width;
        float64 result_height;
    };
    const size_case cases[] = {
        {520, 290, "monitor size = 520 290\n", 520, 290},
        {800, 100, "monitor size = 800 100\n", 800, 100},
        {0, 0, "bogus monitor size = 0 0\n", 0, 0},            // a projector
        {1600, 900, "bogus monitor size = 1600 900\n", 0, 0},  // a television
        {99, 300, "bogus monitor size = 99 300\n", 0, 0},
    };
    for (const size_case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // The folder is made inside the loop, so each case starts with only its own two
        // connectors.
        drm_folder drm;
        drm.Connector("card0-" + output, Edid("ZVT", 0x1234, c.width, c.height));
        drm.Connector("card1-DP-9", Edid("ABC", 0x0042, 300, 200));
        zvtest::log_capture log("monitor");
        // Starting at -1 shows that FindMonitorSize writes its outputs even in the bogus cases,
        // where they become 0.
        float64 width = -1;
        float64 height = -1;
        zvsyswin::FindMonitorSize(width, height);
        EXPECT_EQ(width, c.result_width);
        EXPECT_EQ(height, c.result_height);
        EXPECT_EQ(log.Count(c.line), 1) << log.Text();

        uint16 w = 0;
        uint16 h = 0;
        ASSERT_TRUE(zvsyswin::ReadMonitorEdidSize("ZVT1234", w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // A monitor no X output shows is a device too.
        ASSERT_TRUE(zvsyswin::ReadMonitorEdidSize("ABC0042", w, h));
        EXPECT_EQ(w, 300);
        EXPECT_EQ(h, 200);
        // An identifier with no connector behind it gives false.
        EXPECT_FALSE(zvsyswin::ReadMonitorEdidSize("NOP9999", w, h));
    }
}

// With an empty kernel folder, the size comes from the X output's own millimetre size under the
// same 100 to 800 mm check. The expected values and log line are computed from what the server
// reports.
TEST_F(SysWinWindow, WithoutAKernelEdidTheOutputsOwnSizeIsMeasured)
{
    drm_folder empty;
    unsigned long mm_width = 0;
    unsigned long mm_height = 0;
    ASSERT_NE(client.Output(nullptr, &mm_width, &mm_height), 0u);
    zvtest::log_capture log("monitor_output");
    float64 width = -1;
    float64 height = -1;
    zvsyswin::FindMonitorSize(width, height);
    const bool plausible = mm_width >= 100 && mm_width <= 800 && mm_height >= 100 && mm_height <= 800;
    EXPECT_EQ(width, plausible ? float64(mm_width) : 0.0);
    EXPECT_EQ(height, plausible ? float64(mm_height) : 0.0);
    const std::string line = (plausible ? "monitor size = " : "bogus monitor size = ") + std::to_string(mm_width) +
                             " " + std::to_string(mm_height) + "\n";
    EXPECT_EQ(log.Count(line), 1) << log.Text();
}

// ---- real X input ----

bool Xdotool(const std::string& arguments)
{
    // std::system returns 0 only when the shell ran the command and it exited with status 0; its
    // output is discarded.
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// command -v is answered by the shell itself, so the check needs no separate lookup program.
bool HasXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

class SysWinXInput : public SysWinWindow
{
protected:
    void SetUp() override
    {
        SysWinWindow::SetUp();
        // GTEST_SKIP and ASSERT in the base SetUp only leave that function, so the flags are
        // checked here before creating the window.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!HasXdotool())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_NE(Create(), nullptr);
        id = std::to_string(XWindow());
        // --sync waits until the window has the input focus, so the keys and clicks sent next
        // reach it. The events caused by creation and focus are then pumped and cleared, so each
        // test counts only its own input.
        ASSERT_TRUE(Xdotool("windowfocus --sync " + id));
        PumpPending();
        ClearEvents();
    }

    // The queued events once at least count have come and everything the input so far caused is in.
    std::vector<zvsyswin_input_event> WaitForEvents(size_t count)
    {
        // Pumping again after the count is met collects events that came with the last one, so the
        // result can hold more than count.
        PumpUntil([&] { return Events().size() >= count; });
        PumpPending();
        return Events();
    }

    // Dispatches until count button messages have come; their messages and X times, in order.
    std::vector<std::pair<UINT, DWORD>> PumpButtons(size_t count)
    {
        // Messages are peeked and dispatched without waiting, with a 2 ms sleep between rounds.
        // The range from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK covers down, up and double-click
        // messages of the left, right and middle buttons.
        std::vector<std::pair<UINT, DWORD>> buttons;
        // Guards against a hang only.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (buttons.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK)
                    buttons.emplace_back(msg.message, msg.time);
                DispatchMessageA(&msg);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return buttons;
    }

    std::string id;
};

// Each key gives a press (type 0) and a release (type 1): twelve events for five keys and Shift.
// The character field holds 27 for Escape, 'a' for the plain key and 'A' while Shift is held, when
// the shift field is 1; keys without a character give 0.
TEST_F(SysWinXInput, KeysTypedOnTheKeyboardArriveAsKeyEvents)
{
    ASSERT_TRUE(Xdotool("key --delay 20 Up Escape F10 a"));
    ASSERT_TRUE(Xdotool("keydown Shift_L keydown a keyup a keyup Shift_L"));
    const auto events = WaitForEvents(12);
    struct expected_key
    {
        int32 type;
        int32 key;
        int32 character;
        int32 shift;
    };
    const expected_key expected[] = {
        {0, 256, 0, 0},  {1, 256, 0, 0},  {0, 260, 27, 0}, {1, 260, 27, 0}, {0, 280, 0, 0},   {1, 280, 0, 0},
        {0, 65, 'a', 0}, {1, 65, 'a', 0}, {0, 512, 0, 0},  {0, 65, 'A', 1}, {1, 65, 'A', 1}, {1, 512, 0, 0},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].field[0], expected[i].type);
        EXPECT_EQ(events[i].field[1], expected[i].key);
        EXPECT_EQ(events[i].field[2], expected[i].character);
        EXPECT_EQ(events[i].field[3], 0);
        EXPECT_EQ(events[i].field[4], expected[i].shift);
        EXPECT_EQ(events[i].field[5], 0);
    }
    // No held keys remain, so each press was matched by its release.
    EXPECT_TRUE(HeldKeys().empty());
}

TEST_F(SysWinXInput, AltKeysArriveAsSystemKeys)
{
    // With Alt held, x arrives under the key code 'X', with field 5 set on its press and clear on
    // its release.
    ASSERT_TRUE(Xdotool("keydown Alt_L keydown x keyup x keyup Alt_L"));
    const auto events = WaitForEvents(4);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].field[1], 2048);
    EXPECT_EQ(events[1].field[1], 'X');
    EXPECT_EQ(events[1].field[5], 1);
    EXPECT_EQ(events[2].field[0], zvsyswin::kEventKeyUp);
    EXPECT_EQ(events[2].field[1], 'X');
    EXPECT_EQ(events[2].field[5], 0);
    EXPECT_EQ(events[3].field[0], zvsyswin::kEventKeyUp);
    EXPECT_EQ(events[3].field[1], 2048);
    EXPECT_TRUE(HeldKeys().empty());
}

// Moves the pointer to 100, 50 in the window, then clicks left, wheel up, wheel down and right,
// and checks the last seven mouse events at that spot. y counts up from the bottom, so 50 pixels
// down in a 600-high client area gives 550. Each wheel notch is 20 or -20.
TEST_F(SysWinXInput, PointerMovesClicksAndWheelArriveAsMouseEvents)
{
    ASSERT_TRUE(Xdotool("mousemove --sync --window " + id + " 100 50"));
    ASSERT_TRUE(Xdotool("click 1"));
    ASSERT_TRUE(Xdotool("click 4"));
    ASSERT_TRUE(Xdotool("click 5"));
    ASSERT_TRUE(Xdotool("click 3"));
    const auto events = WaitForEvents(7);
    ASSERT_GE(events.size(), 7u);
    const int32 height = program->client_height.load();
    // Sub-codes in order: move, left down, left up, wheel forward, wheel back, right down, right up.
    const int32 sub_codes[] = {0, 3, 2, 10, 10, 6, 5};
    const int32 wheels[] = {0, 0, 0, 20, -20, 0, 0};
    size_t first = events.size() - 7;  // a pointer already inside gives no extra move
    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        const auto& e = events[first + i];
        EXPECT_EQ(e.field[0], zvsyswin::kEventMouse);
        EXPECT_EQ(e.field[8], sub_codes[i]);
        EXPECT_EQ(e.field[1], 100);
        EXPECT_EQ(e.field[2], height - 50);
        EXPECT_EQ(e.field[5], wheels[i]);
    }
    // No capture remains after the right button's release.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SysWinXInput, DoubleClicksAndSideButtonsArriveAsTheirEvents)
{
    ASSERT_TRUE(Xdotool("mousemove --sync --window " + id + " 200 100"));
    PumpPending();
    ClearEvents();
    // Two clicks in one go, as a quick hand gives them. Whether the second press is a double
    // click follows from the times the server gave the presses, not from how quickly they came.
    const unsigned left = Button1;
    for (const Bool pressed : {True, False, True, False})
        XTestFakeButtonEvent(client.display, left, pressed, CurrentTime);
    XSync(client.display, False);
    const auto buttons = PumpButtons(4);
    ASSERT_EQ(buttons.size(), 4u);
    // The expected message follows the server's times with 500 ms as the limit. The second press's
    // sub code is 1 for a double click and 3 for a plain press.
    const bool within = buttons[2].second - buttons[0].second <= 500;
    EXPECT_EQ(buttons[2].first, UINT(within ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN))
        << buttons[2].second - buttons[0].second << " ms between the presses";
    const auto clicks = Events();
    ASSERT_EQ(clicks.size(), 4u);
    const int32 sub_codes[] = {3, 2, within ? 1 : 3, 2};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(clicks[i].field[8], sub_codes[i]) << i;
    ClearEvents();
    // Button 8 arrives as a key, not a mouse event: a press and a release of key 298, with nothing
    // left held.
    ASSERT_TRUE(Xdotool("click 8"));
    const auto side = WaitForEvents(2);
    ASSERT_EQ(side.size(), 2u);
    EXPECT_EQ(side[0].field[0], zvsyswin::kEventKeyDown);
    EXPECT_EQ(side[0].field[1], 298);
    EXPECT_EQ(side[1].field[0], zvsyswin::kEventKeyUp);
    EXPECT_EQ(side[1].field[1], 298);
    EXPECT_TRUE(HeldKeys().empty());
}

TEST_F(SysWinXInput, ACapturedPointerOutsideTheWindowIsClamped)
{
    ASSERT_TRUE(Xdotool("mousemove --sync --window " + id + " 700 500"));
    ASSERT_TRUE(Xdotool("mousedown 1"));
    // The press captures the pointer to the window, so motion outside it still reaches the
    // procedure.
    ASSERT_TRUE(PumpUntil([] { return zvsyswin_inputstate::left_button_down == 1; }));
    EXPECT_EQ(GetCapture(), zvsyswin_windowstate::window);
    ClearEvents();
    ASSERT_TRUE(Xdotool("mousemove --sync 1000 900"));  // right of and below the 800 x 600 window
    const auto moved = WaitForEvents(1);
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil([] { return zvsyswin_inputstate::left_button_down == 0; }));
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_FALSE(moved.empty());
    const auto& e = moved.back();
    EXPECT_EQ(e.field[8], zvsyswin::kMouseMove);
    // The position is clamped to the client area: x to 799, the last of 800 columns, and y to 0,
    // the bottom row when counted upwards. Fields 3 and 4 keep the full movement.
    EXPECT_EQ(e.field[1], 799);
    EXPECT_EQ(e.field[2], 0);
    EXPECT_EQ(e.field[3], 300);          // 700 -> 1000
    EXPECT_EQ(e.field[4], -400);  // y 100 -> -300, counted upwards
}

// Holds b, then moves the focus to a small window of the test's own. Losing the focus must release
// b in the program: the second event is a release with the same character as the press. Events is
// read without pumping after the real keyup, so only those two are counted.
TEST_F(SysWinXInput, FocusLossReleasesKeysStillHeld)
{
    ASSERT_TRUE(Xdotool("keydown b"));
    ASSERT_TRUE(PumpUntil([] { return HeldKeys().size() == 1; }));
    // Another program takes the focus.
    const Window other = XCreateSimpleWindow(client.display, DefaultRootWindow(client.display), 900, 700, 50, 50, 0, 0, 0);
    XMapWindow(client.display, other);
    XSync(client.display, False);
    ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(other)));
    ASSERT_TRUE(PumpUntil([] { return HeldKeys().empty(); }));
    ASSERT_TRUE(Xdotool("keyup b"));
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].field[0], zvsyswin::kEventKeyUp);
    EXPECT_EQ(events[1].field[1], 'B');
    EXPECT_EQ(events[1].field[2], events[0].field[2]);
    XDestroyWindow(client.display, other);
    XSync(client.display, False);
}

// ---- closing and resizing ----

TEST_F(SysWinWindow, ClosingTheWindowSetsTheRunStateToQuit)
{
    // By ICCCM convention, a window manager asks a window to close with a WM_PROTOCOLS message
    // carrying WM_DELETE_WINDOW. The thread waits 50 ms so the pump is already blocked in
    // GetMessageA when it is sent.
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    // As a window manager asks a window to close.
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = XWindow();
    event.xclient.message_type = XInternAtom(client.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(client.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // The pump waits in GetMessageA until the request arrives.
    std::thread window_manager([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XSendEvent(client.display, XWindow(), False, NoEventMask, &event);
        XSync(client.display, False);
    });
    MSG msg;
    const BOOL got = PumpWhileRunning(msg);
    window_manager.join();
    EXPECT_EQ(got, TRUE);
    // The request becomes WM_CLOSE, which sets the run state to 2 and ends the pump after that one
    // dispatch.
    EXPECT_EQ(msg.message, UINT(WM_CLOSE));
    EXPECT_EQ(program->run_state.load(), 2);
    // The window stays until the main loop destroys it.
    EXPECT_TRUE(IsWindow(window));
}

// RequestQuit on another thread must wake GetMessageA with a WM_NULL message. The run state is
// already 2 afterwards, so the loop ends there.
TEST_F(SysWinWindow, QuitRequestedOnAnotherThreadEndsTheMessageWait)
{
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    PumpPending();
    // As the render thread quits after Escape: no X event follows the request.
    std::thread render_thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        program->RequestQuit();
    });
    MSG msg;
    const BOOL got = PumpWhileRunning(msg);
    render_thread.join();
    EXPECT_EQ(got, TRUE);
    EXPECT_EQ(msg.message, UINT(WM_NULL));
    EXPECT_EQ(program->run_state.load(), 2);
}

// Destroying the window from another connection counts as a close: the pump gets WM_CLOSE and the
// state becomes 2, yet the window object stays. Xlib's default error handler prints to stderr, and
// the sync flushes any error from DestroyMainWindow before the check, so empty output shows the
// vanished window was left alone.
TEST_F(SysWinWindow, WindowDestroyedByAnotherClientClosesTheProgramQuietly)
{
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    PumpPending();
    testing::internal::CaptureStderr();
    XDestroyWindow(client.display, XWindow());
    XSync(client.display, False);
    MSG msg;
    EXPECT_EQ(PumpWhileRunning(msg), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_CLOSE));
    EXPECT_EQ(program->run_state.load(), 2);
    // The main loop's own destruction asks nothing more of the server.
    EXPECT_TRUE(IsWindow(window));
    zvsyswin::DestroyMainWindow(program.get());
    EXPECT_FALSE(IsWindow(window));
    XSync(static_cast<Display*>(zvwinapi::NativeDisplay()), False);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Sends press and release pairs with chosen times and positions, then peeks only this window's
// left-button messages without dispatching them. A second press within 500 ms and 2 pixels of the
// first must become WM_LBUTTONDBLCLK; 501 ms or 3 pixels gives a plain press.
TEST_F(SysWinWindow, SecondPressWithinHalfASecondAndTwoPixelsIsADoubleClick)
{
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    PumpPending();
    struct click_case
    {
        const char* name;
        Time gap;  // ms between the two presses
        int moved;  // pixels between the two presses
        bool double_click;
    };
    const click_case cases[] = {
        {"quick", 100, 0, true},
        {"at the limit", 500, 0, true},
        {"too slow", 501, 0, false},
        {"within two pixels", 200, 2, true},
        {"moved three pixels", 200, 3, false},
    };
    // The times are set here, not by the server. Starting at 100000 and stepping 5000 ms per case,
    // the quick case presses at 105000 and 105100.
    Time time = 100000;
    for (const click_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        time += 5000;  // far from the previous case's clicks
        std::vector<UINT> messages;
        for (int press = 0; press < 2; ++press)
        {
            const int x = 100 + (press ? c.moved : 0);
            const Time at = time + (press ? c.gap : 0);
            for (const int type : {ButtonPress, ButtonRelease})
            {
                XEvent event;
                std::memset(&event, 0, sizeof(event));
                event.xbutton.type = type;
                event.xbutton.window = XWindow();
                event.xbutton.root = DefaultRootWindow(client.display);
                event.xbutton.time = at;
                event.xbutton.x = x;
                event.xbutton.y = 100;
                event.xbutton.button = Button1;
                event.xbutton.same_screen = True;
                // XSendEvent delivers the event with the time it was given, so the rule is tested
                // on exact gaps such as 500 and 501 ms.
                XSendEvent(client.display, XWindow(), False, NoEventMask, &event);
            }
        }
        XSync(client.display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (messages.size() < 4 && std::chrono::steady_clock::now() < deadline)
        {
            MSG msg;
            while (PeekMessageA(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE))
                messages.push_back(msg.message);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(messages.size(), 4u);
        EXPECT_EQ(messages[0], UINT(WM_LBUTTONDOWN));
        EXPECT_EQ(messages[2], UINT(c.double_click ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN));
        EXPECT_EQ(messages[3], UINT(WM_LBUTTONUP));
    }
}

TEST_F(SysWinWindow, SystemCloseCommandReachesTheCloseMessage)
{
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    // SC_SCREENSAVE leaves the run state at 0, while SC_CLOSE goes on to the close message and
    // sets it to 2.
    Send(WM_SYSCOMMAND, SC_SCREENSAVE, 0, window);
    EXPECT_EQ(program->run_state.load(), 0);
    Send(WM_SYSCOMMAND, SC_CLOSE, 0, window);
    EXPECT_EQ(program->run_state.load(), 2);
}

// Each move is waited for until the window has that rectangle, yet one event is expected, carrying
// the last. It holds type 3, then left 50, top 60, right 1000 and bottom 760, and then the size
// 950 x 700, which is 1000 - 50 by 760 - 60.
TEST_F(SysWinWindow, ResizesBeforeAFrameArriveAsOneEventWithTheLastRectangle)
{
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    PumpPending();
    ClearEvents();
    const RECT moves[] = {{10, 20, 830, 630}, {30, 40, 930, 690}, {50, 60, 1000, 760}};
    for (const RECT& r : moves)
    {
        XMoveResizeWindow(client.display, XWindow(), r.left, r.top, unsigned(r.right - r.left),
                          unsigned(r.bottom - r.top));
        XSync(client.display, False);
        ASSERT_TRUE(PumpUntil([&] { return SameRect(WindowRect(window), r); })) << Text(WindowRect(window));
    }
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    const int32 expected[9] = {3, 0, 50, 60, 1000, 760, 950, 700, 0};
    // Only the first eight fields are compared.
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(events[0].field[f], expected[f]) << "field " << f;
    EXPECT_TRUE(SameRect(zvsyswin_windowstate::last_window_rect, moves[2]));
}

// Each step changes one condition from a state that would otherwise queue an event. WM_MOVE with
// an unchanged rectangle queues nothing. Zeroing last_window_rect makes the real rectangle new;
// then a held left button, a run state of 2 and a minimised size each hold the event back, until a
// plain restore queues one.
TEST_F(SysWinWindow, NoResizeEventWhileQuittingOrDraggingOrUnchanged)
{
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    PumpPending();
    ClearEvents();
    Send(WM_MOVE, 0, 0, window);  // the rectangle is the last one
    EXPECT_TRUE(Events().empty());

    zvsyswin_windowstate::last_window_rect = {0, 0, 0, 0};
    zvsyswin_inputstate::left_button_down = 1;
    Send(WM_SIZE, SIZE_RESTORED, 0, window);
    EXPECT_TRUE(Events().empty());
    zvsyswin_inputstate::left_button_down = 0;
    program->run_state.store(2);
    Send(WM_SIZE, SIZE_RESTORED, 0, window);
    EXPECT_TRUE(Events().empty());
    program->run_state.store(0);
    Send(WM_SIZE, SIZE_MINIMIZED, 0, window);
    EXPECT_TRUE(Events().empty());
    Send(WM_SIZE, SIZE_RESTORED, 0, window);
    EXPECT_EQ(Events().size(), 1u);
}

// ---- keyboard layer ----

TEST_F(SysWinWindow, CharactersFollowShiftCapsLockAndControl)
{
    struct char_case
    {
        UINT virtual_key;
        BYTE shift;
        BYTE caps;
        BYTE control;
        int result;
        WORD character;
    };
    // The state bytes follow the Win32 convention: 0x80 marks a key held down and 1 a toggled key.
    // So Shift with Caps Lock gives lower case again, Control with A gives 1, digits ignore Caps
    // Lock, and keys without a character return 0.
    const char_case cases[] = {
        {'A', 0, 0, 0, 1, 'a'},          {'A', 0x80, 0, 0, 1, 'A'},       {'A', 0, 1, 0, 1, 'A'},
        {'A', 0x80, 1, 0, 1, 'a'},       {'A', 0, 0, 0x80, 1, 1},         {'5', 0, 0, 0, 1, '5'},
        {'5', 0, 1, 0, 1, '5'},          {VK_SPACE, 0, 0, 0, 1, ' '},     {VK_RETURN, 0, 0, 0, 1, 13},
        {VK_ESCAPE, 0, 0, 0, 1, 27},     {VK_BACK, 0, 0, 0, 1, 8},        {VK_NUMPAD7, 0, 0, 0, 1, '7'},
        {VK_OEM_MINUS, 0, 0, 0, 1, '-'}, {VK_UP, 0, 0, 0, 0, 0},          {VK_F1, 0, 0, 0, 0, 0},
        {VK_SHIFT, 0x80, 0, 0, 0, 0},
    };
    const HKL layout = GetKeyboardLayout(0);
    for (const char_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.virtual_key << " " << int(c.shift) << int(c.caps) << int(c.control));
        BYTE state[256] = {};
        state[VK_SHIFT] = c.shift;
        state[VK_CAPITAL] = c.caps;
        state[VK_CONTROL] = c.control;
        WORD character = 0;
        EXPECT_EQ(ToAsciiEx(c.virtual_key, MapVirtualKeyExW(c.virtual_key, MAPVK_VK_TO_CHAR, layout), state, &character,
                            0, layout),
                  c.result);
        if (c.result == 1)
        {
            EXPECT_EQ(character, c.character);
        }
    }
    EXPECT_EQ(MapVirtualKeyExW('A', MAPVK_VK_TO_CHAR, layout), UINT('A'));
    EXPECT_EQ(MapVirtualKeyExW(VK_UP, MAPVK_VK_TO_CHAR, layout), 0u);

    // Through the procedure: the key's character with the current key state (nothing held).
    Send(WM_KEYDOWN, 'A', 0);
    Send(WM_KEYDOWN, VK_ESCAPE, 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].field[2], 'a');
    EXPECT_EQ(events[1].field[2], 27);
}

}  // namespace

// ---- operating system (no display needed) ----

namespace
{
using namespace syswin_test;

// No SetUp override, so these tests run without an X display or the display lock.
class SysWinOs : public program_fixture
{
};

// Reads the first two numbers of the kernel release, so "6.8.0-45" gives 6 and 8. A failed uname
// or an unparsable release leaves 0, which the tests reject with ASSERT_GT.
std::pair<int, int> KernelVersion()
{
    utsname name;
    int major = 0;
    int minor = 0;
    if (uname(&name) == 0)
        std::sscanf(name.release, "%d.%d", &major, &minor);
    return {major, minor};
}

// DetectOsVersion must take the numbers from the kernel and the name from PRETTY_NAME in
// /etc/os-release. The name check is skipped when the file or key is missing.
TEST_F(SysWinOs, OperatingSystemIsNamedByOsReleaseAndNumberedByTheKernel)
{
    zvtest::log_capture log("os");
    zvsyswin::DetectOsVersion();
    const auto [major, minor] = KernelVersion();
    ASSERT_GT(major, 0);
    EXPECT_EQ(zvsyswin_windowstate::os_major, uint32(major));
    EXPECT_EQ(zvsyswin_windowstate::os_minor, uint32(minor));
    std::string name;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);)
        if (line.rfind("PRETTY_NAME=", 0) == 0)
        {
            name = line.substr(12);
            // A quoted value loses its first and last characters.
            if (name.size() >= 2 && name.front() == '"')
                name = name.substr(1, name.size() - 2);
        }
    if (!name.empty())
    {
        EXPECT_EQ(zvtest::Narrow(zvsyswin_windowstate::os_name), name);
    }
    const std::string line = "operating system (" + std::to_string(major) + "." + std::to_string(minor) +
                             ")= " + zvtest::Narrow(zvsyswin_windowstate::os_name) + "\n";
    EXPECT_EQ(log.Count(line), 1) << log.Text();
}

// Each call passes a required major, minor and service pack, and is true when the running version
// is at least that, compared in that order. A lower major passes whatever minor follows. The
// service pack counts only when major and minor are equal, and there the running value is taken as
// 0, so M, m, 1 fails.
TEST_F(SysWinOs, VersionTestsCompareMajorMinorAndServicePackInOrder)
{
    const auto [major, minor] = KernelVersion();
    ASSERT_GT(major, 0);
    const uint32 M = uint32(major);
    const uint32 m = uint32(minor);
    EXPECT_TRUE(zvsyswin::VerifyOsVersion(M, m, 0));
    EXPECT_TRUE(zvsyswin::VerifyOsVersion(M - 1, 99, 5));
    // 5.1 with service pack 3 passes whenever the kernel is newer than 5.1.
    EXPECT_TRUE(zvsyswin::VerifyOsVersion(5, 1, 3));
    EXPECT_FALSE(zvsyswin::VerifyOsVersion(M + 1, 0, 0));
    EXPECT_FALSE(zvsyswin::VerifyOsVersion(M, m + 1, 0));
    EXPECT_FALSE(zvsyswin::VerifyOsVersion(M, m, 1));
}

// QueryOsVersionWmi gives the kernel's numbers and release text as the real version.
// CheckCompatibilityMode logs the reported and real versions and returns false in all three cases,
// warning only when the reported version is below the real one.
TEST_F(SysWinOs, CompatibilityModeIsReportedWhenTheReportedVersionIsLower)
{
    const auto [major, minor] = KernelVersion();
    zvsyswin::DetectOsVersion();
    int32 real_major = -1;
    int32 real_minor = -1;
    zvstring text;
    ASSERT_TRUE(zvsyswin::QueryOsVersionWmi(real_major, real_minor, text));
    EXPECT_EQ(real_major, major);
    EXPECT_EQ(real_minor, minor);
    utsname name;
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(zvtest::Narrow(text), name.release);

    const std::string warning = "ERROR:  (application seems to be running in windows compatiblity mode!)\n";
    {
        zvtest::log_capture log("compat_same");
        EXPECT_FALSE(zvsyswin::CheckCompatibilityMode(program.get()));
        const std::string line = "checking if running in windows compatibility mode:  (reported=" +
                                 std::to_string(major) + "." + std::to_string(minor) + ")  (real=" +
                                 std::to_string(major) + "." + std::to_string(minor) + " '" + name.release + "')\n";
        EXPECT_EQ(log.Count(line), 1) << log.Text();
        EXPECT_EQ(log.Count(warning), 0);
    }
    {
        // As a system that reports an older version than it runs.
        zvtest::log_capture log("compat_lower");
        // Lowering the stored major alone puts the reported version below the kernel's, whatever
        // the minor.
        zvsyswin_windowstate::os_major = uint32(major - 1);
        zvsyswin_windowstate::os_minor = 9;
        EXPECT_FALSE(zvsyswin::CheckCompatibilityMode(program.get()));
        EXPECT_EQ(log.Count(warning), 1) << log.Text();
    }
    {
        zvtest::log_capture log("compat_higher");
        // A reported version above the real one gives no warning.
        zvsyswin_windowstate::os_major = uint32(major + 1);
        zvsyswin_windowstate::os_minor = 0;
        EXPECT_FALSE(zvsyswin::CheckCompatibilityMode(program.get()));
        EXPECT_EQ(log.Count(warning), 0);
    }
}

// The test's own connection refused (as by a server that is resetting): the window test fails with
// a line naming the display and ends like any failed test, never on a null connection.
TEST(SysWinWindowConnection, RefusedConnectionFailsTheTestNamingTheDisplay)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no X display (DISPLAY unset)";
    // The output goes to a file, so the inner run's messages can be searched after it ends.
    const fs::path output = fs::absolute("refused_connection.txt");
    // The run's own records stay out of the inner run.
    const std::string command = "env -u ZVTEST_CPU_RECORD -u ZVTEST_GROUP LD_PRELOAD='" ZV_REFUSE_X_PRELOAD
                                "' timeout -k 10 120 '" +
                                fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=SysWinWindow.OpensWindowedWithTheTitleAndLogsItsGeometry > '" +
                                output.string() + "' 2>&1";
    // Runs this same binary on the first window test with the library named by
    // ZV_REFUSE_X_PRELOAD, so the fixture's own connection is refused. timeout stops it after 120
    // seconds and kills it 10 seconds later if it still runs.
    const int status = std::system(command.c_str());
    const std::string text = zvtest::ReadFile(output.string());
    // WIFEXITED is false only if the shell itself died on a signal. A crash or timeout of the
    // inner run shows as an exit status other than 1, which is what a gtest run with one failed
    // test returns.
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    // CannotConnect's text names the display, as SetUp's failure message does.
    EXPECT_NE(text.find(CannotConnect()), std::string::npos) << text;
    EXPECT_NE(text.find("[  FAILED  ] SysWinWindow.OpensWindowedWithTheTitleAndLogsItsGeometry"), std::string::npos)
        << text;
}
}  // namespace
