// Window classes, windows, the message queue fed by X events, keyboard translation, mouse capture,
// cursors, device contexts and message boxes on Xlib.
#include "shared/system/winapi/zvwinapi.h"

#include "foundation/zvlog.h"
#include "foundation/zvstring.h"

#include "shared/system/winapi/zvwinapi_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <strings.h>
#include <unistd.h>

namespace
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
layer_state& State()
{
    static layer_state* state = new layer_state;
    return *state;
}

window_record desktop_record;
dc_record screen_dc;
int arrow_cursor_token;
std::atomic<std::uintptr_t> notification_count{0};

HWND Handle(window_record* record) { return reinterpret_cast<HWND>(record); }

// The record of a live window (or the desktop); null for anything else. Caller holds the mutex.
window_record* FindLocked(HWND window)
{
    auto* record = reinterpret_cast<window_record*>(window);
    if (!record)
        return nullptr;
    if (record == &desktop_record)
        return record;
    layer_state& s = State();
    return std::find(s.windows.begin(), s.windows.end(), record) != s.windows.end() ? record : nullptr;
}

window_record* FindByXid(Window xid)
{
    for (window_record* record : State().windows)
        if (record->xid == xid)
            return record;
    return nullptr;
}

WNDPROC ProcOf(HWND window)
{
    const std::lock_guard lock(State().mutex);
    const window_record* record = FindLocked(window);
    return record && record != &desktop_record ? record->proc : nullptr;
}

LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const WNDPROC proc = ProcOf(window);
    return proc ? proc(window, message, wparam, lparam) : 0;
}

bool Decorated(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }

// ---- keyboard map ----

UINT VkFromKeysym(KeySym keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return UINT('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return UINT('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return UINT('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return UINT(VK_F1 + (keysym - XK_F1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return UINT(VK_NUMPAD0 + (keysym - XK_KP_0));
    switch (keysym)
    {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Pause: return VK_PAUSE;
    case XK_Print: return VK_SNAPSHOT;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift: return VK_MENU;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_End: return VK_END;
    case XK_Home: return VK_HOME;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_KP_Prior: return VK_PRIOR;
    case XK_KP_Next: return VK_NEXT;
    case XK_KP_End: return VK_END;
    case XK_KP_Home: return VK_HOME;
    case XK_KP_Left: return VK_LEFT;
    case XK_KP_Up: return VK_UP;
    case XK_KP_Right: return VK_RIGHT;
    case XK_KP_Down: return VK_DOWN;
    case XK_KP_Insert: return VK_INSERT;
    case XK_KP_Delete: return VK_DELETE;
    case XK_KP_Begin: return VK_CLEAR;
    case XK_KP_Enter: return VK_RETURN;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Separator: return VK_SEPARATOR;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_semicolon: return VK_OEM_1;
    case XK_equal: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    case XK_less: return VK_OEM_102;
    default: return 0;
    }
}

// Keys whose first symbol is not a Latin letter or known punctuation (other layouts) take the
// virtual key of their position on a US keyboard, as Windows layouts do (evdev key codes).
UINT VkFromPosition(unsigned keycode)
{
    static const char kTopRow[] = "QWERTYUIOP";
    static const char kHomeRow[] = "ASDFGHJKL";
    static const char kBottomRow[] = "ZXCVBNM";
    if (keycode >= 10 && keycode <= 18)
        return UINT('1' + (keycode - 10));
    if (keycode == 19)
        return '0';
    if (keycode >= 24 && keycode <= 33)
        return UINT(kTopRow[keycode - 24]);
    if (keycode >= 38 && keycode <= 46)
        return UINT(kHomeRow[keycode - 38]);
    if (keycode >= 52 && keycode <= 58)
        return UINT(kBottomRow[keycode - 52]);
    switch (keycode)
    {
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
    }
}

bool IsKeypadValue(KeySym keysym)
{
    return (keysym >= XK_KP_0 && keysym <= XK_KP_9) || keysym == XK_KP_Decimal || keysym == XK_KP_Separator;
}

UINT VkOfKeycode(Display* display, unsigned keycode, bool numlock)
{
    const KeySym base = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
    const KeySym shifted = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 1);
    if (numlock && IsKeypadValue(shifted))
        return VkFromKeysym(shifted);
    const UINT vk = VkFromKeysym(base);
    return vk ? vk : (base != NoSymbol ? VkFromPosition(keycode) : 0);
}

// Caller holds the mutex.
void BuildKeyMapLocked(Display* display)
{
    layer_state& s = State();
    int min_keycode = 8;
    int max_keycode = 255;
    XDisplayKeycodes(display, &min_keycode, &max_keycode);
    s.numlock_mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    std::memset(s.vk_by_keycode, 0, sizeof(s.vk_by_keycode));
    std::memset(s.keycode_by_vk, 0, sizeof(s.keycode_by_vk));
    for (int keycode = std::max(min_keycode, 8); keycode <= std::min(max_keycode, 255); ++keycode)
        for (int numlock = 0; numlock < 2; ++numlock)
        {
            const UINT vk = VkOfKeycode(display, unsigned(keycode), numlock != 0);
            s.vk_by_keycode[keycode][numlock] = vk;
            if (vk && vk < 256 && !s.keycode_by_vk[vk])
                s.keycode_by_vk[vk] = static_cast<unsigned char>(keycode);
        }
    XkbStateRec xkb;
    if (XkbGetState(display, XkbUseCoreKbd, &xkb) == Success)
    {
        s.key_state[VK_CAPITAL] = BYTE((s.key_state[VK_CAPITAL] & 0x80) | ((xkb.locked_mods & LockMask) ? 1 : 0));
        s.key_state[VK_NUMLOCK] =
            BYTE((s.key_state[VK_NUMLOCK] & 0x80) | ((xkb.locked_mods & s.numlock_mask) ? 1 : 0));
    }
}

// The connection with the keyboard map built; null without a display.
Display* InputConnection()
{
    Display* display = SharedDisplay();
    if (!display)
        return nullptr;
    layer_state& s = State();
    const std::lock_guard lock(s.mutex);
    if (!s.input_ready)
    {
        // Held keys repeat as presses alone, as on Windows, instead of release-press pairs.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(display, True, &supported);
        s.wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        s.wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
        s.wm_state = XInternAtom(display, "WM_STATE", False);
        s.net_frame_extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        s.net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
        s.net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
        s.net_wm_state_fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        s.net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
        s.motif_wm_hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        s.utf8_string = XInternAtom(display, "UTF8_STRING", False);
        s.wake = XInternAtom(display, "_ZV_WAKE", False);
        BuildKeyMapLocked(display);
        s.input_ready = true;
    }
    return display;
}

char16_t KeysymToUnit(KeySym keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return char16_t(keysym);
    if ((keysym & 0xFF000000) == 0x01000000)
    {
        const unsigned long code = keysym & 0x00FFFFFF;
        return code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF) ? char16_t(code) : 0;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return char16_t(u'0' + (keysym - XK_KP_0));
    switch (keysym)
    {
    case XK_BackSpace: return 8;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return 9;
    case XK_Return:
    case XK_KP_Enter: return 13;
    case XK_Escape: return 27;
    case XK_KP_Space: return u' ';
    case XK_KP_Equal: return u'=';
    case XK_KP_Multiply: return u'*';
    case XK_KP_Add: return u'+';
    case XK_KP_Separator: return u',';
    case XK_KP_Subtract: return u'-';
    case XK_KP_Decimal: return u'.';
    case XK_KP_Divide: return u'/';
    default: return 0;
    }
}

bool IsNumpadVk(UINT vk) { return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL || vk == VK_SEPARATOR; }

// Scan codes: evdev key codes are the PC set-1 codes of the same keys.
UINT ScanCode(unsigned keycode) { return keycode >= 8 ? keycode - 8 : 0; }

bool IsExtended(KeySym keysym)
{
    switch (keysym)
    {
    case XK_Left:
    case XK_Up:
    case XK_Right:
    case XK_Down:
    case XK_Prior:
    case XK_Next:
    case XK_Home:
    case XK_End:
    case XK_Insert:
    case XK_Delete:
    case XK_Control_R:
    case XK_Alt_R:
    case XK_ISO_Level3_Shift:
    case XK_KP_Enter:
    case XK_KP_Divide:
    case XK_Num_Lock:
    case XK_Print:
    case XK_Super_L:
    case XK_Super_R:
    case XK_Menu: return true;
    default: return false;
    }
}

WPARAM KeyFlags(unsigned state)
{
    WPARAM flags = 0;
    if (state & Button1Mask)
        flags |= MK_LBUTTON;
    if (state & Button2Mask)
        flags |= MK_MBUTTON;
    if (state & Button3Mask)
        flags |= MK_RBUTTON;
    if (state & ShiftMask)
        flags |= MK_SHIFT;
    if (state & ControlMask)
        flags |= MK_CONTROL;
    return flags;
}

// ---- X events to messages (main thread; caller holds the mutex) ----

void Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam, Time time, int root_x, int root_y)
{
    State().queue.push_back(MSG{window, message, wparam, lparam, DWORD(time), POINT{root_x, root_y}});
}

void TranslateKey(Display* display, window_record* record, XKeyEvent& event, bool press)
{
    layer_state& s = State();
    const unsigned keycode = event.keycode & 0xFF;
    UINT vk;
    if (press)
    {
        vk = s.vk_by_keycode[keycode][(event.state & s.numlock_mask) ? 1 : 0];
    }
    else
    {
        vk = s.pressed_vk[keycode];
        if (!vk)
            vk = s.vk_by_keycode[keycode][(event.state & s.numlock_mask) ? 1 : 0];
    }
    if (!vk)
        return;
    const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
    const bool alt = (event.state & Mod1Mask) != 0 || vk == VK_MENU;
    const bool control = (event.state & ControlMask) != 0;
    // Keys typed with Alt (without Control), Alt itself and F10 are system keys.
    const bool system = vk == VK_F10 || (alt && !control);
    LPARAM lparam = LPARAM(1) | LPARAM(ScanCode(keycode) & 0xFF) << 16;
    if (IsExtended(keysym))
        lparam |= LPARAM(1) << 24;
    if (alt)
        lparam |= LPARAM(1) << 29;
    UINT message;
    if (press)
    {
        if (s.pressed_vk[keycode])
            lparam |= LPARAM(1) << 30;  // a repeat of a held key
        s.pressed_vk[keycode] = vk;
        message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    }
    else
    {
        s.pressed_vk[keycode] = 0;
        lparam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
        message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    Post(Handle(record), message, vk, LPARAM(DWORD(lparam)), event.time, event.x_root, event.y_root);
}

void TranslateButton(window_record* record, XButtonEvent& event, bool press)
{
    layer_state& s = State();
    const unsigned button = event.button;
    const int x = event.x;
    const int y = event.y;
    const WPARAM flags = KeyFlags(event.state);
    if (button == 4 || button == 5)
    {
        if (press)
            Post(Handle(record), WM_MOUSEWHEEL, MAKEWPARAM(int(flags), button == 4 ? WHEEL_DELTA : -WHEEL_DELTA),
                 MAKELPARAM(event.x_root, event.y_root), event.time, event.x_root, event.y_root);
        return;
    }
    UINT down;
    WPARAM mask;
    WORD xbutton = 0;
    switch (button)
    {
    case 1: down = WM_LBUTTONDOWN; mask = MK_LBUTTON; break;
    case 2: down = WM_MBUTTONDOWN; mask = MK_MBUTTON; break;
    case 3: down = WM_RBUTTONDOWN; mask = MK_RBUTTON; break;
    case 8: down = WM_XBUTTONDOWN; mask = MK_XBUTTON1; xbutton = XBUTTON1; break;
    case 9: down = WM_XBUTTONDOWN; mask = MK_XBUTTON2; xbutton = XBUTTON2; break;
    default: return;
    }
    UINT message = press ? down : down + 1;  // each button's up message follows its down message
    const WPARAM state = press ? (flags | mask) : (flags & ~mask);
    if (press && (record->class_style & CS_DBLCLKS))
    {
        const bool second = s.click.button == button && event.time - s.click.time <= kDoubleClickTime &&
                            std::abs(x - s.click.x) <= kDoubleClickSize / 2 &&
                            std::abs(y - s.click.y) <= kDoubleClickSize / 2;
        if (second)
        {
            message = down + 2;
            s.click.button = 0;
        }
        else
        {
            s.click = {button, event.time, x, y};
        }
    }
    Post(Handle(record), message, xbutton ? MAKEWPARAM(int(state), xbutton) : state, MAKELPARAM(x, y), event.time,
         event.x_root, event.y_root);
}

void TranslateConfigure(Display* display, window_record* record, XConfigureEvent& event)
{
    int x = event.x;
    int y = event.y;
    // A window manager's frame makes the event's position relative to the frame.
    if (!event.send_event && record->reparented)
    {
        Window child = 0;
        XTranslateCoordinates(display, record->xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    }
    const bool moved = x != record->x || y != record->y;
    const bool sized = event.width != record->width || event.height != record->height;
    record->x = x;
    record->y = y;
    record->width = event.width;
    record->height = event.height;
    if (moved)
        Post(Handle(record), WM_MOVE, 0, MAKELPARAM(x, y), CurrentTime, x, y);
    if (sized && !record->iconic)
        Post(Handle(record), WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.width, event.height), CurrentTime, x, y);
}

bool ReadLongs(Display* display, Window window, Atom property, long* values, int count)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool read = false;
    if (XGetWindowProperty(display, window, property, 0, count, False, AnyPropertyType, &type, &format, &items,
                           &remaining, &data) == Success &&
        data && format == 32 && items >= unsigned(count))
    {
        std::memcpy(values, data, sizeof(long) * size_t(count));
        read = true;
    }
    if (data)
        XFree(data);
    return read;
}

void TranslateProperty(Display* display, window_record* record, XPropertyEvent& event)
{
    layer_state& s = State();
    if (event.atom == s.wm_state)
    {
        long state = 0;
        const bool iconic = ReadLongs(display, record->xid, s.wm_state, &state, 1) && state == IconicState;
        if (iconic == record->iconic)
            return;
        record->iconic = iconic;
        if (iconic)
            Post(Handle(record), WM_SIZE, SIZE_MINIMIZED, 0, event.time, record->x, record->y);
        else
            Post(Handle(record), WM_SIZE, SIZE_RESTORED, MAKELPARAM(record->width, record->height), event.time,
                 record->x, record->y);
    }
    else if (event.atom == s.net_frame_extents)
    {
        long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
        if (!ReadLongs(display, record->xid, s.net_frame_extents, extents, 4))
            return;
        record->frame = {LONG(extents[0]), LONG(extents[2]), LONG(extents[1]), LONG(extents[3])};
        if (Decorated(record->style))
            s.frame_extents = record->frame;
    }
}

void TranslateFocus(window_record* record, XFocusChangeEvent& event, bool in)
{
    layer_state& s = State();
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyInferior)
        return;
    if (in == s.active)
        return;
    s.active = in;
    if (!in)
        std::memset(s.pressed_vk, 0, sizeof(s.pressed_vk));  // their releases go to another client
    Post(Handle(record), WM_ACTIVATEAPP, in ? TRUE : FALSE, 0, CurrentTime, 0, 0);
}

void Translate(Display* display, XEvent& event)
{
    layer_state& s = State();
    const std::lock_guard lock(s.mutex);
    if (event.type == MappingNotify)
    {
        XRefreshKeyboardMapping(&event.xmapping);
        BuildKeyMapLocked(display);
        return;
    }
    window_record* record = FindByXid(event.xany.window);
    if (!record)
        return;
    switch (event.type)
    {
    case KeyPress:
        TranslateKey(display, record, event.xkey, true);
        break;
    case KeyRelease:
        TranslateKey(display, record, event.xkey, false);
        break;
    case ButtonPress:
        TranslateButton(record, event.xbutton, true);
        break;
    case ButtonRelease:
        TranslateButton(record, event.xbutton, false);
        break;
    case MotionNotify:
        Post(Handle(record), WM_MOUSEMOVE, KeyFlags(event.xmotion.state), MAKELPARAM(event.xmotion.x, event.xmotion.y),
             event.xmotion.time, event.xmotion.x_root, event.xmotion.y_root);
        break;
    case ConfigureNotify:
        TranslateConfigure(display, record, event.xconfigure);
        break;
    case ReparentNotify:
        record->reparented = event.xreparent.parent != DefaultRootWindow(display);
        break;
    case PropertyNotify:
        TranslateProperty(display, record, event.xproperty);
        break;
    case FocusIn:
        TranslateFocus(record, event.xfocus, true);
        break;
    case FocusOut:
        TranslateFocus(record, event.xfocus, false);
        break;
    case ClientMessage:
        if (event.xclient.message_type == s.wm_protocols && event.xclient.format == 32 &&
            Atom(event.xclient.data.l[0]) == s.wm_delete_window)
            Post(Handle(record), WM_CLOSE, 0, 0, CurrentTime, 0, 0);
        break;
    case DestroyNotify:
        // Only windows we did not destroy ourselves are still listed. The program goes through
        // its normal close; the server is not asked about the window any more.
        if (event.xdestroywindow.window == record->xid && !record->gone)
        {
            record->gone = true;
            zvwinapi_x11::ForgetWindow(record->xid);
            Post(Handle(record), WM_CLOSE, 0, 0, CurrentTime, 0, 0);
        }
        break;
    case Expose:
        if (event.xexpose.count == 0 &&
            std::none_of(s.queue.begin(), s.queue.end(),
                         [&](const MSG& m) { return m.hwnd == Handle(record) && m.message == WM_PAINT; }))
            Post(Handle(record), WM_PAINT, 0, 0, CurrentTime, 0, 0);
        break;
    default:
        break;
    }
}

// Windows updates the key state as messages are taken from the queue. Caller holds the mutex.
void UpdateKeyState(const MSG& msg)
{
    BYTE* keys = State().key_state;
    const auto set = [keys](UINT vk, bool down) {
        keys[vk] = BYTE(down ? (keys[vk] | 0x80) : (keys[vk] & 0x7F));
    };
    switch (msg.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    {
        const UINT vk = UINT(msg.wParam & 0xFF);
        const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        const bool repeat = (msg.lParam >> 30) & 1;
        if (down && !repeat && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
            keys[vk] ^= 1;
        const bool extended = (msg.lParam >> 24) & 1;
        const UINT scan = UINT((msg.lParam >> 16) & 0xFF);
        if (vk == VK_SHIFT)
            set(scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
        else if (vk == VK_CONTROL)
            set(extended ? VK_RCONTROL : VK_LCONTROL, down);
        else if (vk == VK_MENU)
            set(extended ? VK_RMENU : VK_LMENU, down);
        set(vk, down);
        if (vk == VK_SHIFT)
            set(VK_SHIFT, (keys[VK_LSHIFT] | keys[VK_RSHIFT]) & 0x80);
        else if (vk == VK_CONTROL)
            set(VK_CONTROL, (keys[VK_LCONTROL] | keys[VK_RCONTROL]) & 0x80);
        else if (vk == VK_MENU)
            set(VK_MENU, (keys[VK_LMENU] | keys[VK_RMENU]) & 0x80);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP:
        set(HIWORD(msg.wParam) == XBUTTON1 ? VK_XBUTTON1 : VK_XBUTTON2, msg.message != WM_XBUTTONUP);
        break;
    case WM_ACTIVATEAPP:
        if (!msg.wParam)
            for (int vk = 0; vk < 256; ++vk)
                keys[vk] &= 0x7F;
        break;
    default:
        break;
    }
}

bool Matches(const MSG& msg, HWND window, UINT filter_min, UINT filter_max)
{
    if (window && msg.hwnd != window)
        return false;
    if (filter_min == 0 && filter_max == 0)
        return true;
    return msg.message >= filter_min && msg.message <= filter_max;
}

bool Take(LPMSG msg, HWND window, UINT filter_min, UINT filter_max, bool remove)
{
    layer_state& s = State();
    const std::lock_guard lock(s.mutex);
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
        if (Matches(*it, window, filter_min, filter_max))
        {
            *msg = *it;
            if (remove)
            {
                s.queue.erase(it);
                UpdateKeyState(*msg);
            }
            return true;
        }
    return false;
}

void ReadPendingEvents(Display* display)
{
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        Translate(display, event);
    }
}

std::string Latin1(LPCWSTR text)
{
    std::string out;
    for (std::size_t i = 0; text && text[i]; ++i)
        out += text[i] <= 0xFF ? char(text[i]) : '?';
    return out;
}

bool SameClassName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

void SetTitle(Display* display, Window xid, LPCWSTR title)
{
    const layer_state& s = State();
    std::string latin = Latin1(title);
    XStoreName(display, xid, latin.c_str());
    const std::string utf8 = zvwinapi::Utf16ToUtf8(title);
    XChangeProperty(display, xid, s.net_wm_name, s.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
}

// Tells the window manager which frame controls the style asks for.
void SetMotifHints(Display* display, Window xid, DWORD style)
{
    long hints[5] = {3, 0, 0, 0, 0};  // flags: functions and decorations
    if (!(style & WS_POPUP))
    {
        hints[1] = 4;   // move
        hints[2] = 2;   // border
        if (style & WS_THICKFRAME)
        {
            hints[1] |= 2;
            hints[2] |= 4;
        }
        if ((style & WS_CAPTION) == WS_CAPTION)
            hints[2] |= 8;
        if (style & WS_SYSMENU)
        {
            hints[1] |= 32;
            hints[2] |= 16;
        }
        if (style & WS_MINIMIZEBOX)
        {
            hints[1] |= 8;
            hints[2] |= 32;
        }
        if (style & WS_MAXIMIZEBOX)
        {
            hints[1] |= 16;
            hints[2] |= 64;
        }
    }
    XChangeProperty(display, xid, State().motif_wm_hints, State().motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

void SetSizeHints(Display* display, const window_record& record, int min_width, int min_height)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PPosition | USPosition;
    hints->x = record.x - record.frame.left;
    hints->y = record.y - record.frame.top;
    if (!(record.style & WS_THICKFRAME))
    {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = record.width;
        hints->min_height = hints->max_height = record.height;
    }
    else if (min_width > 0 && min_height > 0)
    {
        hints->flags |= PMinSize;
        hints->min_width = min_width;
        hints->min_height = min_height;
    }
    XSetWMNormalHints(display, record.xid, hints);
    XFree(hints);
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* window_class)
{
    if (!window_class || window_class->cbSize != sizeof(WNDCLASSEXA) || !window_class->lpfnWndProc ||
        !window_class->lpszClassName || reinterpret_cast<std::uintptr_t>(window_class->lpszClassName) <= 0xFFFF)
    {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return 0;
    }
    layer_state& s = State();
    const std::lock_guard lock(s.mutex);
    const std::string name = window_class->lpszClassName;
    for (const auto& existing : s.classes)
        if (SameClassName(existing->name, name))
        {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    auto record = std::make_unique<class_record>();
    record->name = name;
    record->style = window_class->style;
    record->proc = window_class->lpfnWndProc;
    record->cursor = window_class->hCursor;
    s.classes.push_back(std::move(record));
    return ATOM(0xC000 + s.classes.size() - 1);
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE)
{
    if (!class_name)
        return FALSE;
    layer_state& s = State();
    const std::lock_guard lock(s.mutex);
    // Atoms stay valid: the record is emptied, not removed.
    for (auto& existing : s.classes)
        if (!existing->name.empty() && SameClassName(existing->name, class_name))
        {
            existing->name.clear();
            existing->proc = nullptr;
            return TRUE;
        }
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
}

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    Display* display = InputConnection();
    if (!display)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    layer_state& s = State();
    auto record = std::make_unique<window_record>();
    record->dc.window = record.get();
    record->style = style;
    record->ex_style = ex_style;
    HCURSOR cursor = nullptr;
    {
        const std::lock_guard lock(s.mutex);
        const std::string name = zvwinapi::Utf16ToUtf8(class_name);
        for (const auto& existing : s.classes)
            if (existing->proc && SameClassName(existing->name, name))
            {
                record->proc = existing->proc;
                record->class_style = existing->style;
                cursor = existing->cursor;
            }
    }
    if (!record->proc)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
    {
        width = 640;
        height = 480;
    }
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    record->frame = {-frame.left, -frame.top, frame.right, frame.bottom};
    record->x = x - frame.left;
    record->y = y - frame.top;
    record->width = std::max(1, width - (frame.right - frame.left));
    record->height = std::max(1, height - (frame.bottom - frame.top));

    XSetWindowAttributes attributes{};
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | FocusChangeMask | ExposureMask | PropertyChangeMask;
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    unsigned long mask = CWEventMask | CWBackPixmap | CWBitGravity;
    const Window root = DefaultRootWindow(display);
    {
        const std::lock_guard lock(s.mutex);
        if (cursor == reinterpret_cast<HCURSOR>(&arrow_cursor_token))
        {
            if (!s.arrow)
                s.arrow = XCreateFontCursor(display, XC_left_ptr);
            attributes.cursor = s.arrow;
            mask |= CWCursor;
        }
    }
    record->xid = XCreateWindow(display, root, record->x, record->y, unsigned(record->width), unsigned(record->height),
                                0, CopyFromParent, InputOutput, nullptr, mask, &attributes);
    if (!record->xid)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Atom protocols[] = {s.wm_delete_window};
    XSetWMProtocols(display, record->xid, protocols, 1);
    SetTitle(display, record->xid, window_name);
    XClassHint class_hint;
    std::string class_text = zvwinapi::Utf16ToUtf8(class_name);
    class_hint.res_name = class_text.data();
    class_hint.res_class = class_text.data();
    XSetClassHint(display, record->xid, &class_hint);
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    XSetWMHints(display, record->xid, &wm_hints);
    SetSizeHints(display, *record, 0, 0);
    SetMotifHints(display, record->xid, style);
    const long pid = long(getpid());
    XChangeProperty(display, record->xid, s.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(display);

    window_record* created = record.release();
    {
        const std::lock_guard lock(s.mutex);
        s.windows.push_back(created);
    }
    const HWND window = Handle(created);
    if (created->proc(window, WM_CREATE, 0, 0) == -1)
    {
        DestroyWindow(window);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    Display* display = SharedDisplay();
    layer_state& s = State();
    {
        const std::lock_guard lock(s.mutex);
        const window_record* record = FindLocked(window);
        if (!record || record == &desktop_record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    Send(window, WM_DESTROY, 0, 0);
    Send(window, WM_NCDESTROY, 0, 0);
    window_record* record = nullptr;
    bool captured = false;
    {
        const std::lock_guard lock(s.mutex);
        record = FindLocked(window);
        if (!record)
            return TRUE;  // destroyed by its own procedure
        s.windows.erase(std::find(s.windows.begin(), s.windows.end(), record));
        s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return m.hwnd == window; }),
                      s.queue.end());
        captured = s.capture == window;
        if (captured)
            s.capture = nullptr;
    }
    if (display)
    {
        if (captured)
            XUngrabPointer(display, CurrentTime);
        if (!record->gone)
            XDestroyWindow(display, record->xid);
        XFlush(display);
    }
    record->magic = 0;
    record->dc.magic = 0;
    delete record;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command)
{
    Display* display = SharedDisplay();
    layer_state& s = State();
    Window xid = 0;
    DWORD style = 0;
    DWORD ex_style = 0;
    bool was_visible = false;
    {
        const std::lock_guard lock(s.mutex);
        window_record* record = FindLocked(window);
        if (!display || !record || record == &desktop_record)
            return FALSE;
        xid = record->xid;
        style = record->style;
        ex_style = record->ex_style;
        was_visible = record->visible;
        record->visible = command != SW_HIDE;
    }
    if (command == SW_HIDE)
    {
        XUnmapWindow(display, xid);
        XSync(display, False);
        return was_visible ? TRUE : FALSE;
    }
    // The smallest size the procedure allows while sizing becomes the window manager's minimum.
    int min_width = 0;
    int min_height = 0;
    if (style & WS_THICKFRAME)
    {
        RECT proposed = {0, 0, 0, 0};
        Send(window, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRectEx(&frame, style, FALSE, ex_style);
        min_width = (proposed.right - proposed.left) - (frame.right - frame.left);
        min_height = (proposed.bottom - proposed.top) - (frame.bottom - frame.top);
    }
    int screen_width = 0;
    int screen_height = 0;
    zvwinapi_x11::PrimaryScreenSize(screen_width, screen_height);
    {
        const std::lock_guard lock(s.mutex);
        window_record* record = FindLocked(window);
        if (!record)
            return FALSE;
        SetSizeHints(display, *record, min_width, min_height);
        if ((style & WS_POPUP) && record->x <= 0 && record->y <= 0 && record->width >= screen_width &&
            record->height >= screen_height)
        {
            const Atom fullscreen = s.net_wm_state_fullscreen;
            XChangeProperty(display, xid, s.net_wm_state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&fullscreen), 1);
        }
    }
    XMapRaised(display, xid);
    XSync(display, False);
    return was_visible ? TRUE : FALSE;
}

BOOL IsWindow(HWND window)
{
    const std::lock_guard lock(State().mutex);
    return FindLocked(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    const std::lock_guard lock(State().mutex);
    const window_record* record = FindLocked(window);
    return record && record->iconic ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    if (!rect)
        return FALSE;
    const std::lock_guard lock(State().mutex);
    const window_record* record = FindLocked(window);
    if (!record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (record == &desktop_record)
    {
        Display* display = SharedDisplay();
        if (!display)
            return FALSE;
        const int screen = DefaultScreen(display);
        *rect = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        return TRUE;
    }
    const RECT frame = Decorated(record->style) ? record->frame : RECT{0, 0, 0, 0};
    *rect = {record->x - frame.left, record->y - frame.top, record->x + record->width + frame.right,
             record->y + record->height + frame.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    if (!rect)
        return FALSE;
    if (window == GetDesktopWindow())
        return GetWindowRect(window, rect);
    const std::lock_guard lock(State().mutex);
    const window_record* record = FindLocked(window);
    if (!record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = {0, 0, record->width, record->height};
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD)
{
    if (!rect)
        return FALSE;
    if (!Decorated(style))
        return TRUE;
    RECT frame;
    {
        const std::lock_guard lock(State().mutex);
        frame = State().frame_extents;
    }
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

HWND GetDesktopWindow() { return Handle(&desktop_record); }

HICON LoadIconA(HINSTANCE, LPCSTR) { return nullptr; }

HANDLE LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT) { return nullptr; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!instance && name == IDC_ARROW)
        return reinterpret_cast<HCURSOR>(&arrow_cursor_token);
    return nullptr;
}

int GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    {
        int width = 0;
        int height = 0;
        if (!zvwinapi_x11::PrimaryScreenSize(width, height))
            return 0;
        return index == SM_CXSCREEN ? width : height;
    }
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return kDoubleClickSize;
    default: return 0;
    }
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max)
{
    if (!msg)
        return -1;
    Display* display = InputConnection();
    for (;;)
    {
        if (Take(msg, window, filter_min, filter_max, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        if (!display)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        XEvent event;
        XNextEvent(display, &event);  // waits without holding the display lock
        Translate(display, event);
        ReadPendingEvents(display);
    }
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max, UINT remove)
{
    if (!msg)
        return FALSE;
    if (Display* display = InputConnection())
        ReadPendingEvents(display);
    return Take(msg, window, filter_min, filter_max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    layer_state& s = State();
    Display* display = InputConnection();
    Window xid = 0;
    {
        const std::lock_guard lock(s.mutex);
        const window_record* record = FindLocked(window);
        if (window && (!record || record == &desktop_record))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        s.queue.push_back(MSG{window, message, wparam, lparam, 0, POINT{0, 0}});
        // The main thread may sit in XNextEvent; an event sent to one of our windows comes back
        // to this connection and ends that wait.
        if (record && !record->gone)
            xid = record->xid;
        else if (!s.windows.empty() && !s.windows.front()->gone)
            xid = s.windows.front()->xid;
    }
    if (display && xid)
    {
        XEvent event;
        std::memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = xid;
        event.xclient.message_type = s.wake;
        event.xclient.format = 32;
        const zvwinapi_x11::error_trap trap(display);
        XSendEvent(display, xid, False, NoEventMask, &event);
        XFlush(display);
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM)
{
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_CLOSE)
            Send(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

HWND SetCapture(HWND window)
{
    layer_state& s = State();
    Display* display = SharedDisplay();
    Window xid = 0;
    HWND previous;
    {
        const std::lock_guard lock(s.mutex);
        previous = s.capture;
        const window_record* record = FindLocked(window);
        if (!display || !record || record == &desktop_record)
            return previous;
        xid = record->xid;
        s.capture = window;
    }
    XGrabPointer(display, xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
    XFlush(display);
    return previous;
}

BOOL ReleaseCapture()
{
    layer_state& s = State();
    bool held;
    {
        const std::lock_guard lock(s.mutex);
        held = s.capture != nullptr;
        s.capture = nullptr;
    }
    Display* display = SharedDisplay();
    if (held && display)
    {
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
    }
    return TRUE;
}

HWND GetCapture()
{
    const std::lock_guard lock(State().mutex);
    return State().capture;
}

HKL GetKeyboardLayout(DWORD) { return reinterpret_cast<HKL>(static_cast<std::uintptr_t>(0x04090409)); }

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    const std::lock_guard lock(State().mutex);
    std::memcpy(state, State().key_state, 256);
    return TRUE;
}

UINT MapVirtualKeyExW(UINT code, UINT map_type, HKL)
{
    Display* display = InputConnection();
    if (!display)
        return 0;
    const layer_state& s = State();
    const std::lock_guard lock(State().mutex);
    switch (map_type)
    {
    case MAPVK_VK_TO_VSC:
        return code < 256 && s.keycode_by_vk[code] ? ScanCode(s.keycode_by_vk[code]) : 0;
    case MAPVK_VSC_TO_VK:
        return code + 8 < 256 ? s.vk_by_keycode[code + 8][0] : 0;
    case MAPVK_VK_TO_CHAR:
    {
        if (code >= 256 || !s.keycode_by_vk[code])
            return 0;
        const KeyCode keycode = s.keycode_by_vk[code];
        const KeySym keysym = XkbKeycodeToKeysym(display, keycode, 0, IsNumpadVk(code) ? 1 : 0);
        char16_t unit = KeysymToUnit(keysym);
        if (unit >= u'a' && unit <= u'z')
            unit = char16_t(unit - 32);
        return unit;
    }
    default:
        return 0;
    }
}

int ToAsciiEx(UINT virtual_key, UINT, const BYTE* key_state, LPWORD character, UINT, HKL)
{
    Display* display = InputConnection();
    if (!display || !key_state || !character || virtual_key >= 256)
        return 0;
    const layer_state& s = State();
    KeyCode keycode;
    {
        const std::lock_guard lock(State().mutex);
        keycode = s.keycode_by_vk[virtual_key];
    }
    if (!keycode)
        return 0;
    const bool shift = key_state[VK_SHIFT] & 0x80;
    const bool caps = key_state[VK_CAPITAL] & 1;
    const bool control = key_state[VK_CONTROL] & 0x80;
    const bool alt = key_state[VK_MENU] & 0x80;
    KeySym keysym;
    if (IsNumpadVk(virtual_key))
    {
        keysym = XkbKeycodeToKeysym(display, keycode, 0, 1);
    }
    else
    {
        int level = shift ? 1 : 0;
        keysym = XkbKeycodeToKeysym(display, keycode, 0, level);
        KeySym lower = 0;
        KeySym upper = 0;
        XConvertCase(keysym, &lower, &upper);
        if (caps && lower != upper)
            keysym = XkbKeycodeToKeysym(display, keycode, 0, level ^ 1);
    }
    char16_t unit = KeysymToUnit(keysym);
    if (control && !alt)
    {
        // Control with a letter or a bracket gives the control character.
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'))
            unit = char16_t(unit & 0x1F);
        else if (unit == u'[' || unit == u'\\' || unit == u']')
            unit = char16_t(unit - 0x40);
        else if (unit == 13)
            unit = 10;
        else if (unit == 8)
            unit = 127;
        else if (unit != u' ' && unit != 27)
            unit = 0;
    }
    if (!unit)
        return 0;
    *character = WORD(unit);
    return 1;
}

HDC GetDC(HWND window)
{
    if (!window)
        return reinterpret_cast<HDC>(&screen_dc);
    const std::lock_guard lock(State().mutex);
    window_record* record = FindLocked(window);
    if (!record || record == &desktop_record)
        return reinterpret_cast<HDC>(&screen_dc);
    return reinterpret_cast<HDC>(&record->dc);
}

int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

HWND WindowFromDC(HDC dc)
{
    const auto* record = reinterpret_cast<const dc_record*>(dc);
    if (!record || record == &screen_dc)
        return nullptr;
    const std::lock_guard lock(State().mutex);
    for (window_record* window : State().windows)
        if (&window->dc == record)
            return Handle(window);
    return nullptr;
}

int GetDeviceCaps(HDC dc, int index)
{
    Display* display = SharedDisplay();
    if (!display || !dc)
        return 0;
    switch (index)
    {
    case BITSPIXEL:
    {
        const int screen = DefaultScreen(display);
        return zvwinapi_x11::BitsPerPixel(display, DefaultDepth(display, screen));
    }
    case PLANES: return 1;
    case HORZRES:
    case VERTRES:
    {
        int width = 0;
        int height = 0;
        zvwinapi_x11::PrimaryScreenSize(width, height);
        return index == HORZRES ? width : height;
    }
    case VREFRESH: return zvwinapi_x11::CurrentRefreshRate();
    default: return 0;
    }
}

HDEVNOTIFY RegisterDeviceNotificationA(HANDLE recipient, LPVOID filter, DWORD)
{
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
    if (!recipient || !header || header->dbch_size < sizeof(DEV_BROADCAST_HDR))
    {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    return reinterpret_cast<HDEVNOTIFY>(++notification_count);
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY notification) { return notification ? TRUE : FALSE; }

namespace zvwinapi
{
void* NativeDisplay() { return SharedDisplay(); }

unsigned long NativeWindow(HWND window)
{
    const std::lock_guard lock(State().mutex);
    const window_record* record = FindLocked(window);
    return record ? record->xid : 0;
}
}  // namespace zvwinapi
