#pragma once
// What the window, keyboard and event parts of the Xlib window layer share: the window, class and
// device-context records, the layer's one state object (mutex, records, message queue, key state,
// atoms) and the helpers each part offers the others. Callers hold State().mutex where it says so.
#include "shared/system/winapi/zvwinapi.h"

#include "shared/system/winapi/zvwinapi_x11.h"

#include <X11/Xlib.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zvwinapi_window
{
using zvwinapi_x11::SharedDisplay;

constexpr uint32_t kWindowMagic = 0x444E5748;  // "HWND"
constexpr uint32_t kDcMagic = 0x20204344;      // "DC  "

struct window_record;

struct dc_record
{
    uint32_t magic = kDcMagic;
    window_record* window = nullptr;
};

struct class_record
{
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
};

struct window_record
{
    uint32_t magic = kWindowMagic;
    Window xid = 0;
    WNDPROC proc = nullptr;
    UINT class_style = 0;
    DWORD style = 0;
    DWORD ex_style = 0;
    // The client area in root coordinates.
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    // Border widths the window manager reported (left, top, right, bottom).
    RECT frame = {0, 0, 0, 0};
    bool reparented = false;
    // Destroyed by another X client: the handle stays valid until DestroyWindow, which then asks
    // nothing more of the server.
    bool gone = false;
    bool visible = false;
    bool iconic = false;
    dc_record dc;
};

struct last_click
{
    unsigned button = 0;
    Time time = 0;
    int x = 0;
    int y = 0;
};

constexpr unsigned long kDoubleClickTime = 500;  // ms
constexpr int kDoubleClickSize = 4;              // pixels, centred on the first click

struct layer_state
{
    std::mutex mutex;  // records, lists, queue and key state; never held while a procedure runs
    std::vector<std::unique_ptr<class_record>> classes;
    std::vector<window_record*> windows;
    std::deque<MSG> queue;
    HWND capture = nullptr;
    BYTE key_state[256] = {};
    bool active = false;
    last_click click;
    // Input translation (main thread): keys down by X keycode and the virtual key each went down as.
    UINT pressed_vk[256] = {};
    bool input_ready = false;
    unsigned numlock_mask = 0;
    UINT vk_by_keycode[256][2] = {};  // [keycode][num lock on]
    unsigned char keycode_by_vk[256] = {};
    RECT frame_extents = {0, 0, 0, 0};  // last reported by a window manager, for AdjustWindowRect
    Cursor arrow = 0;
    Atom wm_protocols = 0;
    Atom wm_delete_window = 0;
    Atom wm_state = 0;
    Atom net_frame_extents = 0;
    Atom net_wm_name = 0;
    Atom net_wm_state = 0;
    Atom net_wm_state_fullscreen = 0;
    Atom net_wm_pid = 0;
    Atom motif_wm_hints = 0;
    Atom utf8_string = 0;
    Atom wake = 0;  // client message that only ends a wait for X events
};

// Never destroyed: windows may outlive static destruction order, and the X connection stays open.
layer_state& State();
// The desktop's record: GetDesktopWindow's handle, never listed among the windows.
extern window_record desktop_record;

inline HWND Handle(window_record* record) { return reinterpret_cast<HWND>(record); }
// The record of a live window (or the desktop); null for anything else. Caller holds the mutex.
window_record* FindLocked(HWND window);
// Caller holds the mutex.
window_record* FindByXid(Window xid);
// Sends to the window's procedure without the mutex; 0 when there is none.
LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
inline bool Decorated(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }

// Keyboard (zvwinapi_keyboard.cpp).
void BuildKeyMapLocked(Display* display);
// The connection input is read from, with the key map built; null without a display.
Display* InputConnection();
char16_t KeysymToUnit(KeySym keysym);
bool IsNumpadVk(UINT vk);
UINT ScanCode(unsigned keycode);
bool IsExtended(KeySym keysym);
WPARAM KeyFlags(unsigned state);

// X events to messages (zvwinapi_events.cpp; main thread, caller holds the mutex).
void Translate(Display* display, XEvent& event);
bool Take(LPMSG msg, HWND window, UINT filter_min, UINT filter_max, bool remove);
void ReadPendingEvents(Display* display);
}  // namespace zvwinapi_window
