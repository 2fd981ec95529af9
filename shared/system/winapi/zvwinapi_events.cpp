// The message queue: X events become WM_* messages (keys, characters, buttons, wheel, size, move,
// focus, close), the key state follows them, and GetMessage, PeekMessage, PostMessage and
// DispatchMessage serve the queue.
#include "shared/system/winapi/zvwinapi_window_state.h"

#include "foundation/zvlog.h"
#include "foundation/zvstring.h"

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

namespace zvwinapi_window
{
// ---- X events to messages (main thread; caller holds the mutex) ----

void Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam, Time time, int root_x, int root_y)
{
    // Appends to the back of the FIFO that Take reads from the front; the X time is cut to a DWORD
    // and the root coordinates become the message's pt, while the caller still holds the state
    // mutex.
    State().queue.push_back(MSG{window, message, wparam, lparam, DWORD(time), POINT{root_x, root_y}});
}

// The virtual key comes from a table indexed by keycode, with its second column used while NumLock
// is set. A release reuses the key recorded at its press, so NumLock toggling between press and
// release cannot change which key goes up.
void TranslateKey(Display* display, window_record* record, XKeyEvent& event, bool press)
{
    layer_state& s = State();
    // Keeps only the low eight bits so the index stays below 256 in the per-keycode tables.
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
    // Keycodes with no virtual key produce no message.
    if (!vk)
        return;
    // The unshifted keysym of group 0 serves only the extended-key test below.
    const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
    const bool alt = (event.state & Mod1Mask) != 0 || vk == VK_MENU;
    const bool control = (event.state & ControlMask) != 0;
    // Keys typed with Alt (without Control), Alt itself and F10 are system keys.
    const bool system = vk == VK_F10 || (alt && !control);
    // lParam layout: repeat count 1 in bits 0-15, scan code in bits 16-23, extended in 24, Alt in
    // 29, previous state in 30, transition in 31. For a scan code of 0x1E without Alt a press
    // gives 0x001E0001 and its release gives 0xC01E0001.
    LPARAM lparam = LPARAM(1) | LPARAM(ScanCode(keycode) & 0xFF) << 16;
    if (IsExtended(keysym))
        lparam |= LPARAM(1) << 24;
    if (alt)
        lparam |= LPARAM(1) << 29;
    UINT message;
    if (press)
    {
        // A second press while the slot still holds a key marks bit 30.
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
    // Only the low 32 bits of the assembled lParam are passed on.
    Post(Handle(record), message, vk, LPARAM(DWORD(lparam)), event.time, event.x_root, event.y_root);
}

// Wheel buttons 4 and 5 post only on press, with screen coordinates in lParam; other buttons use
// window coordinates. The X state describes modifiers and buttons before the event, so a press
// adds its own MK_ bit and a release removes it.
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
    // Relies on each button's up and double-click messages coming one and two after its down
    // message.
    UINT message = press ? down : down + 1;  // each button's up message follows its down message
    const WPARAM state = press ? (flags | mask) : (flags & ~mask);
    if (press && (record->class_style & CS_DBLCLKS))
    {
        // A double click needs the same button, at most kDoubleClickTime after the recorded first
        // click, and within half of kDoubleClickSize on each axis. It clears the recorded button
        // so a third press starts a new pair. Only classes with CS_DBLCLKS get double clicks.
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
    // X buttons carry XBUTTON1 or XBUTTON2 in the high word of wParam.
    Post(Handle(record), message, xbutton ? MAKEWPARAM(int(state), xbutton) : state, MAKELPARAM(x, y), event.time,
         event.x_root, event.y_root);
}

// A real ConfigureNotify for a reparented window gives coordinates inside the frame, so the window
// origin is translated to the root; synthetic ones from the window manager are used as given. The
// record is updated before posting, and WM_SIZE is held back while iconic because
// TranslateProperty posts the minimize and restore sizes.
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

// Succeeds only when the property holds at least count 32-bit items, which Xlib returns as an
// array of long. The returned buffer is freed on both paths.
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

// WM_STATE changes post WM_SIZE only when the iconic flag actually flips; a missing or unreadable
// property counts as not iconic.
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
        // On a failed read the previous frame is kept.
        long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
        if (!ReadLongs(display, record->xid, s.net_frame_extents, extents, 4))
            return;
        // Reorders the four extents into left, top, right, bottom. Only decorated windows update
        // the shared frame_extents.
        record->frame = {LONG(extents[0]), LONG(extents[2]), LONG(extents[1]), LONG(extents[3])};
        if (Decorated(record->style))
            s.frame_extents = record->frame;
    }
}

// Focus changes caused by grabs, or that move between a window and its inferiors, are ignored.
// WM_ACTIVATEAPP is posted only when the application-wide active flag changes. A later release
// with no recorded key falls back to the table lookup.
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

// The whole translation runs under the state mutex. MappingNotify is handled before the window
// lookup because it is not tied to one of our windows, and events for unlisted windows are
// dropped.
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
        // A window counts as reparented whenever its parent is not the root.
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
        // Only WM_DELETE_WINDOW becomes WM_CLOSE. Other client messages, including the wake event
        // sent by PostMessageA, post nothing and only end the wait in XNextEvent.
        if (event.xclient.message_type == s.wm_protocols && event.xclient.format == 32 &&
            Atom(event.xclient.data.l[0]) == s.wm_delete_window)
            Post(Handle(record), WM_CLOSE, 0, 0, CurrentTime, 0, 0);
        break;
    case DestroyNotify:
        // Only windows we did not destroy ourselves are still listed. The program goes through
        // its normal close; the server is not asked about the window any more.
        if (event.xdestroywindow.window == record->xid && !record->gone)
        {
            // Marking it gone first keeps PostMessageA from sending wake events to the dead
            // window.
            record->gone = true;
            zvwinapi_x11::ForgetWindow(record->xid);
            Post(Handle(record), WM_CLOSE, 0, 0, CurrentTime, 0, 0);
        }
        break;
    case Expose:
        // Waits for the last Expose of a series (count 0) and scans the queue so each window has
        // at most one WM_PAINT pending.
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
    // Bit 0x80 marks a key as down and bit 0x01 marks a toggle as on.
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
        // Toggle keys flip only on a first press, not on auto-repeat.
        if (down && !repeat && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
            keys[vk] ^= 1;
        const bool extended = (msg.lParam >> 24) & 1;
        const UINT scan = UINT((msg.lParam >> 16) & 0xFF);
        // Scan code 0x36 selects right Shift; Control and Alt use the extended bit to choose the
        // right-hand key.
        if (vk == VK_SHIFT)
            set(scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
        else if (vk == VK_CONTROL)
            set(extended ? VK_RCONTROL : VK_LCONTROL, down);
        else if (vk == VK_MENU)
            set(extended ? VK_RMENU : VK_LMENU, down);
        set(vk, down);
        // The generic key is recomputed from both sides: with left Shift held, pressing and
        // releasing right Shift leaves VK_SHIFT down.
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
        // Losing activation clears every down bit but keeps the toggle bits.
        if (!msg.wParam)
            for (int vk = 0; vk < 256; ++vk)
                keys[vk] &= 0x7F;
        break;
    default:
        break;
    }
}

// A null window matches every message, and a 0,0 range matches every message number.
bool Matches(const MSG& msg, HWND window, UINT filter_min, UINT filter_max)
{
    if (window && msg.hwnd != window)
        return false;
    if (filter_min == 0 && filter_max == 0)
        return true;
    return msg.message >= filter_min && msg.message <= filter_max;
}

// Returns the first matching message in FIFO order. Key state changes only when a message is
// removed, so peeking without removal leaves it untouched; the message is copied before the erase.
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

// Drains only events already queued, so it never blocks.
void ReadPendingEvents(Display* display)
{
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        Translate(display, event);
    }
}
}  // namespace zvwinapi_window

using namespace zvwinapi_window;

// Returns -1 for a null msg or no input connection, FALSE for WM_QUIT, and TRUE otherwise. With a
// filter that matches nothing pending it keeps waiting on X events.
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
        // After the blocking wait, whatever else has arrived is translated in the same pass.
        ReadPendingEvents(display);
    }
}

// Never blocks: it translates pending X events and then looks once, removing only when PM_REMOVE
// is set.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max, UINT remove)
{
    if (!msg)
        return FALSE;
    if (Display* display = InputConnection())
        ReadPendingEvents(display);
    return Take(msg, window, filter_min, filter_max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// A null window queues a thread message, and the desktop is rejected. The message goes in first
// and the wake event follows outside the lock, so the woken GetMessageA finds it.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    layer_state& s = State();
    Display* display = InputConnection();
    Window xid = 0;
    {
        const std::lock_guard lock(s.mutex);
        const window_record* record = FindLocked(window);
        // An unknown handle or the desktop fails with ERROR_INVALID_WINDOW_HANDLE and queues
        // nothing.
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
    // With no live window to target, no wake is sent and the message waits for the next X event. A
    // failed send is trapped and still returns TRUE.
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
    // Only window, message, wParam and lParam are passed to Send, so the time and pt are dropped.
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// WM_CLOSE destroys the window. SC_CLOSE is recognised after masking the low four bits of wParam
// and sends WM_CLOSE synchronously. Every message returns 0.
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
