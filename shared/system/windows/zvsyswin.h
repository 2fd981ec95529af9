#pragma once
// The Windows side of the platform layer: COM start-up, the main window with its procedure and
// input queue, display modes, the monitor size and the operating-system query.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"
#include "shared/system/winapi/zvwinapi.h"

#include <atomic>
#include <mutex>

class zvsysprogram;
class zvthread;

// One input record for the render thread: field 0 is the type, the meaning of fields 1 to 8
// depends on it (key: code, character, control, shift, alt, 0, 0; mouse: x, y upwards, dx, dy,
// wheel, -, -, sub-code; resize: fullscreen, left, top, right, bottom, client width, client height;
// device change: all 0).
struct zvsyswin_input_event
{
    int32 field[9];
};

// A key that is down, with the modifier flags it went down with.
struct zvsyswin_held_key
{
    int32 key;
    uint8 control;
    uint8 shift;
    uint8 alt;
    int32 character;
};

struct zvsyswin_display_mode
{
    int32 width;
    int32 height;
    uint32 bits_per_pixel;
    uint32 refresh;  // Hz
    int32 reserved;
};

// The input queue, the held keys and the window procedure's own state. The procedure runs on the
// main thread only; the render thread touches the writer array only to swap it with the reader.
struct zvsyswin_inputstate
{
    static zvslist<zvsyswin_input_event> writer;  // guarded by queue_mutex
    static zvslist<zvsyswin_input_event> reader;  // render thread
    static std::mutex queue_mutex;
    static zvslist<zvsyswin_held_key> held_keys;  // guarded by held_keys_mutex
    static std::mutex held_keys_mutex;

    static uint8 control;
    static uint8 shift;
    static uint8 alt;
    static uint8 left_button_down;
    static int16 last_message_x;
    static int16 last_message_y;
    static int32 last_x;
    static int32 last_y;
};

// Window-layer state shared by window creation, the window procedure and the render thread.
struct zvsyswin_windowstate
{
    static HWND window;
    static DWORD style;
    // Written by the render thread's resize handling, read by the procedure's resize events.
    static std::atomic<uint8> fullscreen;
    static int32 bits_per_pixel;
    static int32 fullscreen_refresh;
    // The display's refresh rate in Hz as the window was made (0: not known); read by the render thread.
    static std::atomic<int32> display_refresh;
    static RECT windowed_rect;  // all zero: none known
    static RECT last_window_rect;
    static int32 minimum_width;
    static int32 minimum_height;
    static zvslist<zvsyswin_display_mode> display_modes;
    static zvstring os_name;
    static uint32 os_major;
    static uint32 os_minor;
};

class zvsyswin
{
public:
    // Input event types.
    static constexpr int32 kEventKeyDown = 0;
    static constexpr int32 kEventKeyUp = 1;
    static constexpr int32 kEventMouse = 2;
    static constexpr int32 kEventResize = 3;
    static constexpr int32 kEventDeviceChange = 4;
    // Mouse sub-codes.
    static constexpr int32 kMouseMove = 0;
    static constexpr int32 kMouseLeftDouble = 1;
    static constexpr int32 kMouseLeftUp = 2;
    static constexpr int32 kMouseLeftDown = 3;
    static constexpr int32 kMouseRightDouble = 4;
    static constexpr int32 kMouseRightUp = 5;
    static constexpr int32 kMouseRightDown = 6;
    static constexpr int32 kMouseMiddleDouble = 7;
    static constexpr int32 kMouseMiddleUp = 8;
    static constexpr int32 kMouseMiddleDown = 9;
    static constexpr int32 kMouseWheel = 10;
    // Engine key codes of the keys without a character of their own (the others keep their
    // virtual-key code).
    static constexpr int32 kKeyUp = 256;
    static constexpr int32 kKeyDown = 257;
    static constexpr int32 kKeyLeft = 258;
    static constexpr int32 kKeyRight = 259;
    static constexpr int32 kKeyEscape = 260;
    static constexpr int32 kKeyPageUp = 261;
    static constexpr int32 kKeyPageDown = 262;
    static constexpr int32 kKeyTab = 263;
    static constexpr int32 kKeyBackspace = 264;
    static constexpr int32 kKeyInsert = 265;
    static constexpr int32 kKeyDelete = 266;
    static constexpr int32 kKeyHome = 267;
    static constexpr int32 kKeyEnd = 268;
    static constexpr int32 kKeyReturn = 269;
    static constexpr int32 kKeyF1 = 271;  // to F12 = 282
    static constexpr int32 kKeyF10 = 280;
    static constexpr int32 kKeyNumpad0 = 283;  // to numpad 9 = 292
    static constexpr int32 kKeyAdd = 293;
    static constexpr int32 kKeySubtract = 294;
    static constexpr int32 kKeyMultiply = 295;
    static constexpr int32 kKeyDivide = 296;
    static constexpr int32 kKeyDecimal = 297;
    static constexpr int32 kKeyXButton1 = 298;
    static constexpr int32 kKeyXButton2 = 299;
    static constexpr int32 kKeyPlus = 301;
    static constexpr int32 kKeyMinus = 302;
    static constexpr int32 kKeySpace = 303;
    static constexpr int32 kKeySemicolon = 304;
    static constexpr int32 kKeyComma = 305;
    static constexpr int32 kKeyPeriod = 306;
    static constexpr int32 kKeySlash = 307;
    static constexpr int32 kKeyGrave = 308;
    static constexpr int32 kKeyBracketLeft = 309;
    static constexpr int32 kKeyBracketRight = 310;
    static constexpr int32 kKeyBackslash = 311;
    static constexpr int32 kKeyQuote = 312;
    static constexpr int32 kKeyShift = 512;
    static constexpr int32 kKeyControl = 1024;
    static constexpr int32 kKeyAlt = 2048;

    // 1 when COM and its security are initialised, else the failing COM code (negative).
    static int32 InitCom();

    // Process entry: creates the program object, runs the main loop and deletes the object; 0, or 1
    // when the renderer could not start.
    static int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
    // The narrow command line as text: UTF-8, or one character per byte where it is not UTF-8.
    static zvstring CommandLineText(const char* command_line);
    // The main thread's cycles: window, render thread, handshake, message pump, shutdown.
    static void RunMainLoop();
    // The render thread's body: 1 after a normal stop, -1 when the renderer could not be created,
    // -2 when the application could not be initialised.
    static int32 RenderThreadMain(zvthread& thread);
    // One pass of the render thread: takes the queued input events, hands them to the program
    // with the time t and lets it update and draw one frame.
    static void RunFrame(zvsysprogram* program, float64 t);
    // Any thread: makes the main thread's message wait return, so that it sees a changed run state.
    static void WakeMainLoop();

    // The main window's procedure (registered with the window class by the main loop).
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // direction 1 down, 0 up; preset_code 0 translates the virtual key, else it is the engine code.
    static void TranslateKey(int32 direction, uint32 virtual_key, uint8& control, uint8& shift, uint8& alt,
                             int32 preset_code);
    static void PushKeyEvent(int32 type, int32 key, int32 character, int32 control, int32 shift, int32 alt);
    static void PushMouseEvent(int32 sub_code, int32 x, int32 y, int32 dx, int32 dy, int32 wheel);

    // Creates, shows and logs the main window; ends the process when it cannot be created.
    static void CreateMainWindow(zvsysprogram* program);
    static void DestroyMainWindow(zvsysprogram* program);
    static HWND GetWindowHandle(zvsysprogram* program);
    // refresh 0 leaves the rate unchanged; true when the display now runs the mode.
    static bool SetFullscreenMode(int32 width, int32 height, int32 refresh, int32 bits_per_pixel);
    static void ListDisplayModes(int32 max_width, int32 max_height);
    static void AddDisplayMode(const DEVMODEA& mode, int32 max_width, int32 max_height);
    // 0 and 0 when no plausible size was found.
    static void FindMonitorSize(float64& width_mm, float64& height_mm);
    static bool ReadMonitorEdidSize(const char* hardware_id, uint16& width_mm, uint16& height_mm);
    static void DetectOsVersion();
    static bool VerifyOsVersion(uint32 major, uint32 minor, uint32 service_pack_major);
    static bool QueryOsVersionWmi(int32& major, int32& minor, zvstring& version);
    // Always false.
    static bool CheckCompatibilityMode(zvsysprogram* program);
};
