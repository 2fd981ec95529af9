// The main window, the display-mode list, the monitor size and the operating-system query.
#include "shared/system/windows/zvsyswin.h"

#include "shared/system/windows/zvsysprogram.h"
#include "foundation/zvlog.h"
#include "shared/system/windows/zvsysplatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The main window, set by CreateMainWindow and cleared by DestroyMainWindow and by the end of each
// main-loop cycle; PostMessageA in WakeMainLoop targets whatever handle is stored here.
HWND zvsyswin_windowstate::window = nullptr;
DWORD zvsyswin_windowstate::style = 0;
// Atomic because the render thread's resize dispatch sets it while the main thread reads it when
// it builds the window.
std::atomic<uint8> zvsyswin_windowstate::fullscreen{0};
int32 zvsyswin_windowstate::bits_per_pixel = 0;
int32 zvsyswin_windowstate::fullscreen_refresh = 0;
// Written by the main thread at each window creation and read once by the render thread to
// configure its frame pacer.
std::atomic<int32> zvsyswin_windowstate::display_refresh{0};
RECT zvsyswin_windowstate::windowed_rect = {0, 0, 0, 0};
RECT zvsyswin_windowstate::last_window_rect = {0, 0, 0, 0};
// Lower bound for the windowed client size and for every listed fullscreen mode: an 800x600
// request still opens a 1024x768 client area.
int32 zvsyswin_windowstate::minimum_width = 1024;
int32 zvsyswin_windowstate::minimum_height = 768;
zvslist<zvsyswin_display_mode> zvsyswin_windowstate::display_modes;
zvstring zvsyswin_windowstate::os_name;
uint32 zvsyswin_windowstate::os_major = 0;
uint32 zvsyswin_windowstate::os_minor = 0;

namespace
{
using window_state = zvsyswin_windowstate;

// A program without its window ends with this code; the user's own ways to end it give 0.
constexpr int kNoWindowExitCode = 1;

// A caption, a sizing frame and a minimize box, but no maximize box; CreateMainWindow converts
// client sizes to outer sizes with this style.
constexpr DWORD kWindowedStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) == 32, "the notification filter is 32 bytes");

// Height over width, so 1920x1080 gives 0.5625; any width below 1 gives 1.0 instead of dividing by
// zero.
float64 AspectOf(int32 width, int32 height) { return width < 1 ? 1.0 : float64(height) / float64(width); }

// Stores the client size and the matching aspect; a null program is ignored, so callers before
// program creation are harmless.
void SetClientSize(zvsysprogram* program, int32 width, int32 height)
{
    if (!program)
        return;
    // Relaxed stores: the two sizes are not published together, so a reader on another thread can
    // briefly see a new width with the old height.
    program->client_width.store(width, std::memory_order_relaxed);
    program->client_height.store(height, std::memory_order_relaxed);
    program->aspect = AspectOf(width, height);
}

// UTF-16 for a window or message-box title: at most limit characters, above 255 shown as '?'.
std::u16string Title(const zvstring& text, int64 limit)
{
    // Characters past limit are dropped, so a 200-character title with limit 127 keeps its first
    // 127.
    std::u16string title;
    for (int64 i = 0; i < text.Length() && i < limit; ++i)
        title += text[i] > 255 ? u'?' : text[i];
    return title;
}

// The last monitor reported is the one measured.
BOOL RememberMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    // Enumeration calls this once per monitor and each call overwrites the stored handle, so the
    // last monitor reported wins; returning TRUE keeps the enumeration going.
    MONITORINFOEXA info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info))
        OutputDebugStringA(info.szDevice);
    *reinterpret_cast<HMONITOR*>(data) = monitor;
    return TRUE;
}

// The hardware id of a monitor device id MONITOR\<hardware id>\<class>\<instance>.
std::string HardwareIdOf(const char* device_id)
{
    // With "MONITOR\ABC1234\class\0001" the text between the first two backslashes, "ABC1234", is
    // returned; with no backslash the whole id, with one backslash everything after it.
    const char* first = std::strchr(device_id, '\\');
    if (!first)
        return device_id;
    const char* second = std::strchr(first + 1, '\\');
    return second ? std::string(first + 1, second) : std::string(first + 1);
}
// Said where a person or a script that started the program sees it: without a window the program
// can do nothing, and the log alone would leave the run looking like a success.
void ReportNoWindow()
{
    // Tells a failed connection to the display apart from a window that the connected display
    // refused.
    const std::string display = zvwinapi::DisplayPhrase();
    if (!zvwinapi::NativeDisplay())
        std::fprintf(stderr, "the main window cannot be created: cannot connect to %s\n", display.c_str());
    else
        std::fprintf(stderr, "the main window cannot be created on %s\n", display.c_str());
}
}  // namespace

// Picks the window's position, size and style from the fullscreen flag, the saved windowed
// rectangle and the program's client size, then creates and shows the window and records the
// resulting client size. A failed fullscreen switch zeroes the saved rectangle and the client
// size, so the windowed branch then falls through to the screen-sized default. Runs on the main
// thread in each main-loop cycle before the render thread starts.
void zvsyswin::CreateMainWindow(zvsysprogram* program)
{
    HDC screen = GetDC(nullptr);
    const int32 desktop_refresh = GetDeviceCaps(screen, VREFRESH);
    ReleaseDC(nullptr, screen);
    zvlog::Print(false, "zvsyswin", "init window:  (mdf=%uHz)", uint32(desktop_refresh));
    window_state::display_refresh = desktop_refresh;

    int32 x = 0;
    int32 y = 0;
    int32 width = 0;
    int32 height = 0;
    bool windowed = true;
    if (window_state::fullscreen.load())
    {
        window_state::style = WS_POPUP;
        int32 mode_width = program->client_width.load(std::memory_order_relaxed);
        int32 mode_height = program->client_height.load(std::memory_order_relaxed);
        // No requested size means the desktop's own size, taken from the desktop window's
        // rectangle.
        if (mode_width < 1 || mode_height < 1)
        {
            RECT desktop = {0, 0, 0, 0};
            GetWindowRect(GetDesktopWindow(), &desktop);
            mode_width = desktop.right;
            mode_height = desktop.bottom;
        }
        if (SetFullscreenMode(mode_width, mode_height, window_state::fullscreen_refresh, window_state::bits_per_pixel))
        {
            RECT rect = {0, 0, mode_width, mode_height};
            AdjustWindowRectEx(&rect, window_state::style, FALSE, 0);
            x = rect.left;
            y = rect.top;
            width = rect.right - rect.left;
            height = rect.bottom - rect.top;
            windowed = false;
        }
        else
        {
            zvlog::Print(true, "zvimage", "(couldn't set fullscreen mode, switching to window mode)\n");
            window_state::fullscreen_refresh = desktop_refresh;
            window_state::windowed_rect = {0, 0, 0, 0};
            SetClientSize(program, 0, 0);
            window_state::fullscreen.exchange(0);
        }
    }
    if (windowed)
    {
        window_state::style = kWindowedStyle;
        // Leaves any earlier fullscreen mode and returns to the display's stored mode before a
        // windowed window is placed.
        ChangeDisplaySettingsA(nullptr, 0);
        const RECT saved = window_state::windowed_rect;
        const int32 client_width = program->client_width.load(std::memory_order_relaxed);
        const int32 client_height = program->client_height.load(std::memory_order_relaxed);
        // A saved rectangle holds outer coordinates, so it is used as it stands without another
        // AdjustWindowRect.
        if (saved.left != 0 || saved.top != 0 || saved.right != 0 || saved.bottom != 0)
        {
            x = saved.left;
            y = saved.top;
            width = saved.right - saved.left;
            height = saved.bottom - saved.top;
        }
        else if (client_width >= 1 && client_height >= 1)
        {
            // The client size is raised to the minimum before the frame is added, and only the
            // resulting outer size is saved, at origin 0,0.
            RECT rect = {0, 0, std::max(window_state::minimum_width, client_width),
                         std::max(window_state::minimum_height, client_height)};
            AdjustWindowRect(&rect, window_state::style, FALSE);
            width = rect.right - rect.left;
            height = rect.bottom - rect.top;
            window_state::windowed_rect = {0, 0, width, height};
        }
        else
        {
            width = GetSystemMetrics(SM_CXSCREEN);
            // With a 1080-pixel screen the height is 1080 * 0.92 = 993.6, truncated to 993; the
            // width is the full screen width.
            height = int32(float64(GetSystemMetrics(SM_CYSCREEN)) * 0.92);
            window_state::windowed_rect = {0, 0, width, height};
        }
    }

    const std::u16string title = Title(program->title, 127);
    zvsysplatform::moving_sizing.exchange(0);
    // The class name must match the one RunMainLoop registers, or creation fails.
    HWND window = CreateWindowExW(0, u"wndclass", title.c_str(), window_state::style, x, y, width, height, nullptr,
                                  nullptr, zvsysplatform::instance, nullptr);
    if (!window)
    {
        zvlog::Print(false, "zvcollision", "fail\n");
        ReportNoWindow();
        // Exits with a non-zero code so a calling script sees the failure that the stderr line
        // explains.
        zvsysplatform::EndProcess(kNoWindowExitCode);
    }
    window_state::window = window;
    // The outer rectangle as created, kept alongside the saved windowed rectangle.
    GetWindowRect(window, &window_state::last_window_rect);
    // The class keeps one device context per window (CS_OWNDC): it is not released here.
    HDC dc = GetDC(window);
    // The actual colour depth of the window's display replaces whatever depth was requested.
    window_state::bits_per_pixel = GetDeviceCaps(dc, BITSPIXEL);
    ShowWindow(window, SW_SHOW);

    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    // The real client area after showing replaces the requested size, since the frame, the minimum
    // size or the display mode may differ from what was asked.
    SetClientSize(program, client.right, client.bottom);

    zvlog::Print(false, "zvsyswin", "  (window=%ux%ux%ux%u)", uint32(x), uint32(y), uint32(width - x),
                 uint32(height - y));
    zvlog::Print(false, "zvsyswin", "  (client=%dx%d)  (screen=%dx%d)  (%dbpp)  (%dHz)", client.right, client.bottom,
                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), window_state::bits_per_pixel,
                 GetDeviceCaps(dc, VREFRESH));
    if (window_state::fullscreen.load())
        zvlog::Print(false, "zvcollision", "  (fullscreen)\n");
    else
        zvlog::Print(false, "zvcollision", "  (windowed mode)\n");

    // Every interface class notifies; the filter only has to be valid.
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    std::memset(&filter, 0, sizeof(filter));
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
    RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
}

// Does nothing when there is no window. Clearing moving_sizing matters because the render thread
// only sleeps while it is set.
void zvsyswin::DestroyMainWindow(zvsysprogram*)
{
    HWND window = window_state::window;
    if (!window)
        return;
    HDC dc = GetDC(window);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    window_state::window = nullptr;
    zvsysplatform::moving_sizing.exchange(0);
}

HWND zvsyswin::GetWindowHandle(zvsysprogram*) { return window_state::window; }

// Returns false when the mode fails the CDS_TEST trial, leaving every state untouched; only a mode
// that passes marks fullscreen, stores the client size and depth, and is then applied for real
// with CDS_FULLSCREEN.
bool zvsyswin::SetFullscreenMode(int32 width, int32 height, int32 refresh, int32 bits_per_pixel)
{
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = DWORD(width);
    mode.dmPelsHeight = DWORD(height);
    mode.dmBitsPerPel = DWORD(bits_per_pixel);
    // The colour depth is not named, so it stays as it is.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    // A refresh of 0 leaves the frequency for the system to choose.
    if (refresh != 0)
    {
        mode.dmFields |= DM_DISPLAYFREQUENCY;
        mode.dmDisplayFrequency = DWORD(refresh);
    }
    if (ChangeDisplaySettingsA(&mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL)
        return false;
    window_state::fullscreen.exchange(1);
    SetClientSize(zvsysplatform::program, width, height);
    window_state::bits_per_pixel = bits_per_pixel;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// Rebuilds the mode list from scratch by asking for index 0, 1, 2, ... until the system reports no
// more modes.
void zvsyswin::ListDisplayModes(int32 max_width, int32 max_height)
{
    window_state::display_modes.Clear();
    zvlog::Print(false, "zvsyswin", "fullscreen modes=");
    for (DWORD index = 0;; ++index)
    {
        DEVMODEA mode;
        std::memset(&mode, 0, sizeof(mode));
        mode.dmSize = sizeof(mode);
        if (!EnumDisplaySettingsA(nullptr, index, &mode))
            break;
        AddDisplayMode(mode, max_width, max_height);
    }
    zvslist<zvsyswin_display_mode>& modes = window_state::display_modes;
    if (modes.count >= 2)
        modes.QuickSort(0, modes.count - 1, [](const zvsyswin_display_mode& a, const zvsyswin_display_mode& b) {
            if (a.width != b.width)
                return a.width > b.width ? -1 : 1;
            if (a.height != b.height)
                return a.height > b.height ? -1 : 1;
            return 0;
        });
    zvlog::Print(false, "zvsyswin", "\n");
}

// Appends one enumerated mode unless it duplicates a listed one, is outside the limits or fails a
// trial switch; each accepted mode is also logged.
void zvsyswin::AddDisplayMode(const DEVMODEA& mode, int32 max_width, int32 max_height)
{
    const int64 width = mode.dmPelsWidth;
    const int64 height = mode.dmPelsHeight;
    for (const zvsyswin_display_mode& known : window_state::display_modes)
    {
        // Sizes that match and refresh rates no more than 4 Hz apart count as one mode, so 59 Hz
        // after 60 Hz is dropped and the first one seen is kept.
        const int64 difference = int64(known.refresh) - int64(mode.dmDisplayFrequency);
        if (known.width == width && known.height == height && difference >= -4 && difference <= 4)
            return;
    }
    // Keeps 16 to 32 bits per pixel and sizes between the minimum window size and the given
    // maximum.
    if (mode.dmBitsPerPel > 32 || mode.dmBitsPerPel < 16 || width < 16 || height < 16 || width > max_width ||
        height > max_height || width < window_state::minimum_width || height < window_state::minimum_height)
        return;
    // The trial runs on a copy because ChangeDisplaySettingsA takes a non-const mode.
    DEVMODEA test = mode;
    if (ChangeDisplaySettingsA(&test, CDS_TEST) != DISP_CHANGE_SUCCESSFUL)
        return;
    window_state::display_modes.Append(
        {int32(width), int32(height), uint32(mode.dmBitsPerPel), uint32(mode.dmDisplayFrequency), 0});
    zvlog::Print(false, "zvsyswin", "(%dx%dx%ux%u) ", int32(width), int32(height), uint32(mode.dmBitsPerPel),
                 uint32(mode.dmDisplayFrequency));
}

// Both outputs start at 0 and stay 0 on any failure. The measured monitor is the last one
// enumerated; its adapter is matched by device name, the first monitor on that adapter gives the
// hardware id, and that id selects the EDID to read. The first matching adapter with a monitor
// ends the search whatever the outcome.
void zvsyswin::FindMonitorSize(float64& width_mm, float64& height_mm)
{
    width_mm = 0.0;
    height_mm = 0.0;
    HMONITOR last = nullptr;
    EnumDisplayMonitors(nullptr, nullptr, RememberMonitor, reinterpret_cast<LPARAM>(&last));
    MONITORINFOEXA info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(last, &info))
        return;
    for (DWORD index = 0;; ++index)
    {
        DISPLAY_DEVICEA adapter;
        std::memset(&adapter, 0, sizeof(adapter));
        adapter.cb = sizeof(adapter);
        if (!EnumDisplayDevicesA(nullptr, index, &adapter, 0))
            return;
        if (lstrcmpA(adapter.DeviceName, info.szDevice) != 0)
            continue;
        DISPLAY_DEVICEA monitor;
        std::memset(&monitor, 0, sizeof(monitor));
        monitor.cb = sizeof(monitor);
        if (!EnumDisplayDevicesA(adapter.DeviceName, 0, &monitor, 0))
            continue;
        const std::string hardware_id = HardwareIdOf(monitor.DeviceID);
        uint16 width = 0;
        uint16 height = 0;
        if (!ReadMonitorEdidSize(hardware_id.c_str(), width, height))
            return;
        // Only physical sizes from 100 to 800 mm on both axes are believed; anything else is
        // logged and ignored.
        if (width >= 100 && width <= 800 && height >= 100 && height <= 800)
        {
            zvlog::Print(false, "zvsyswin", "monitor size = %u %u\n", uint32(width), uint32(height));
            width_mm = width;
            height_mm = height;
        }
        else
        {
            zvlog::Print(false, "zvsyswin", "bogus monitor size = %u %u\n", uint32(width), uint32(height));
        }
        return;
    }
}

// Scans the present monitor devices and reads the EDID of each one whose instance id contains
// hardware_id; because the scan continues after a match, the last matching device decides the
// result. A null hardware_id matches nothing.
bool zvsyswin::ReadMonitorEdidSize(const char* hardware_id, uint16& width_mm, uint16& height_mm)
{
    HDEVINFO devices = SetupDiGetClassDevsExA(&GUID_DEVCLASS_MONITOR, nullptr, nullptr, DIGCF_PRESENT | DIGCF_PROFILE,
                                              nullptr, nullptr, nullptr);
    if (!devices || devices == INVALID_HANDLE_VALUE)
        return false;
    bool result = false;
    // The bound only guards against a device list that never reports its end.
    for (DWORD index = 0; GetLastError() != ERROR_NO_MORE_ITEMS && index < 65536; ++index)
    {
        SP_DEVINFO_DATA device;
        std::memset(&device, 0, sizeof(device));
        device.cbSize = sizeof(device);
        if (!SetupDiEnumDeviceInfo(devices, index, &device))
            continue;
        char instance_id[200];
        if (!SetupDiGetDeviceInstanceIdA(devices, &device, instance_id, sizeof(instance_id), nullptr))
            continue;
        // A substring match: the hardware id is only one part of the longer instance id.
        if (!hardware_id || !std::strstr(instance_id, hardware_id))
            continue;
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (!key || static_cast<HANDLE>(key) == INVALID_HANDLE_VALUE)
            continue;
        BYTE edid[1024];
        DWORD size = sizeof(edid);
        // A block too short for the size bytes counts as unread.
        result = RegQueryValueExA(key, "EDID", nullptr, nullptr, edid, &size) == ERROR_SUCCESS && size > 68;
        if (result)
        {
            // Bytes 66 and 67 hold the low eight bits of width and height in millimetres and byte
            // 68 holds their high four bits: 26, 80 and 0x21 give 538 by 336 mm.
            width_mm = uint16(((edid[68] >> 4) << 8) | edid[66]);
            height_mm = uint16(((edid[68] & 15) << 8) | edid[67]);
        }
        RegCloseKey(key);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return result;
}

// Fills the OS name and version fields only when a name exists, the release parses as two numbers
// and VerifyOsVersion accepts them; otherwise the version stays 0.0 under a fixed name. A release
// of "5.15.0" gives 5 and 15.
void zvsyswin::DetectOsVersion()
{
    // On Linux the system is named by /etc/os-release and numbered by its kernel release.
    window_state::os_major = 0;
    window_state::os_minor = 0;
    window_state::os_name = zvstring();
    const std::string name = zvwinapi::OperatingSystemName();
    const std::string release = zvwinapi::KernelRelease();
    unsigned major = 0;
    unsigned minor = 0;
    if (!name.empty() && std::sscanf(release.c_str(), "%u.%u", &major, &minor) == 2 &&
        VerifyOsVersion(major, minor, 0))
    {
        zvstring::AppendUtf8(reinterpret_cast<const uint8*>(name.data()),
                             reinterpret_cast<const uint8*>(name.data() + name.size()), window_state::os_name, true);
        window_state::os_major = major;
        window_state::os_minor = minor;
        zvlog::Print(false, "zvsyswin", "operating system (%u.%u)= %s\n", window_state::os_major,
                     window_state::os_minor, window_state::os_name);
    }
    else
    {
        zvlog::Print(true, "zvsyswin", "operating system = Old Microsoft Windows version (pre XP)\n");
        window_state::os_name = zvstring("Microsoft Windows pre XP");
    }
}

// True when the running system's version is at least major.minor with a service pack of at least
// service_pack_major.
bool zvsyswin::VerifyOsVersion(uint32 major, uint32 minor, uint32 service_pack_major)
{
    OSVERSIONINFOEXW version;
    std::memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    version.wServicePackMajor = WORD(service_pack_major);
    ULONGLONG condition = 0;
    condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, condition) != FALSE;
}

// Fails with a log line when COM cannot start or the release text is empty. A release with only
// one number, such as "6", gives major 6 and minor 0.
bool zvsyswin::QueryOsVersionWmi(int32& major, int32& minor, zvstring& version)
{
    major = 0;
    minor = 0;
    version = zvstring();
    const int32 com = InitCom();
    if (com < 0)
    {
        zvlog::Print(true, "zvsyswin", "(failed to initialize security. error=%0x)\n", com);
        return false;
    }
    // The management query's "Version" is the kernel release here.
    const std::string release = zvwinapi::KernelRelease();
    if (release.empty())
    {
        zvlog::Print(true, "zvsyswin", "(could not connect. error code = %0x)\n", E_FAIL);
        return false;
    }
    zvstring::AppendUtf8(reinterpret_cast<const uint8*>(release.data()),
                         reinterpret_cast<const uint8*>(release.data() + release.size()), version, true);
    int parsed_major = 0;
    int parsed_minor = 0;
    const int fields = std::sscanf(release.c_str(), "%d.%d", &parsed_major, &parsed_minor);
    if (fields >= 1)
        major = parsed_major;
    if (fields >= 2)
        minor = parsed_minor;
    return true;
}

// Logs the reported and the real versions and a warning when the reported one is lower; the result
// is false on every path.
bool zvsyswin::CheckCompatibilityMode(zvsysprogram*)
{
    int32 real_major = 0;
    int32 real_minor = 0;
    zvstring version;
    const bool queried = QueryOsVersionWmi(real_major, real_minor, version);
    zvlog::Print(false, "zvsyswin",
                 "checking if running in windows compatibility mode:  (reported=%u.%u)  (real=%u.%u '%s')\n",
                 window_state::os_major, window_state::os_minor, real_major, real_minor, version);
    // real_major > 0 rules out a release that did not parse.
    if (queried && real_major > 0 && real_minor >= 0)
    {
        const int64 reported_major = window_state::os_major;
        const int64 reported_minor = window_state::os_minor;
        bool compatibility;
        // From real 6.1 on only the major numbers are compared, so reported 6.0 under real 6.1 is
        // not flagged, while reported 6.2 under real 10.0 is; below that, reported 5.0 under real
        // 5.1 is flagged by the minor numbers.
        if (real_major >= 6 && real_minor >= 1)
            compatibility = reported_major < real_major;
        else
            compatibility = reported_major < real_major || (reported_major == real_major && reported_minor < real_minor);
        if (compatibility)
            zvlog::Print(true, "zvsyswin", "(application seems to be running in windows compatiblity mode!)\n");
    }
    return false;
}
