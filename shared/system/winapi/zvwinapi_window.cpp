// Window classes, windows, mouse capture, cursors, system metrics and device contexts on Xlib; the
// keyboard lives in zvwinapi_keyboard.cpp, the message queue fed by X events in zvwinapi_events.cpp
// and message boxes in zvwinapi_msgbox.cpp.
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
layer_state& State()
{
    // The pointer is set once, on the first call, even if several threads make that call together;
    // because it points to a heap object, no destructor for it runs at process exit.
    static layer_state* state = new layer_state;
    return *state;
}

// The desktop's address is its handle; its xid stays 0 and its procedure stays null, so messages
// sent to it reach no procedure.
window_record desktop_record;

// A handle is the address of its record, and it is accepted only if that address is the desktop or
// is in the live window list. A handle of a destroyed window therefore gives null.
window_record* FindLocked(HWND window)
{
    auto* record = reinterpret_cast<window_record*>(window);
    if (!record)
        return nullptr;
    if (record == &desktop_record)
        return record;
    layer_state& s = State();
    // Only pointer values are compared, so an unknown handle is not read through; the search is
    // linear in the number of live windows.
    return std::find(s.windows.begin(), s.windows.end(), record) != s.windows.end() ? record : nullptr;
}

// Returns the first listed window with that X id. The desktop is not in the list, so it is never
// returned.
window_record* FindByXid(Window xid)
{
    for (window_record* record : State().windows)
        if (record->xid == xid)
            return record;
    return nullptr;
}

// Takes the mutex itself, so a caller that already holds it would deadlock, because std::mutex is
// not recursive.
WNDPROC ProcOf(HWND window)
{
    const std::lock_guard lock(State().mutex);
    const window_record* record = FindLocked(window);
    return record && record != &desktop_record ? record->proc : nullptr;
}

// The procedure is looked up under the mutex but called after the lock is released. It may
// therefore call back into this layer, even DestroyWindow on itself. Unknown handles and the
// desktop give 0.
LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const WNDPROC proc = ProcOf(window);
    return proc ? proc(window, message, wparam, lparam) : 0;
}
}  // namespace zvwinapi_window

using namespace zvwinapi_window;

namespace
{
// The device context for a null window, the desktop and unknown handles; its window pointer stays
// null.
dc_record screen_dc;
// Only its address is used: LoadCursorA returns it as the arrow cursor, and CreateWindowExW
// recognises that cursor by comparing addresses.
int arrow_cursor_token;
// Pre-incremented on each registration, so the first handle is 1 and no handle is null.
std::atomic<std::uintptr_t> notification_count{0};

// Each UTF-16 unit becomes one byte; units above 0xFF, including both halves of a surrogate pair,
// become '?'. For example "é€" gives the byte 0xE9 followed by '?'. Null text gives an empty
// string.
std::string Latin1(LPCWSTR text)
{
    std::string out;
    for (std::size_t i = 0; text && text[i]; ++i)
        out += text[i] <= 0xFF ? char(text[i]) : '?';
    return out;
}

// Class names match regardless of case, so "MyClass" and "MYCLASS" name one class.
bool SameClassName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The name is stored twice: as the Latin-1 WM_NAME and as _NET_WM_NAME of type UTF8_STRING. Window
// managers that read the UTF-8 property show characters that the Latin-1 copy turned into '?'.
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
    // The five longs follow the Motif hints layout: flags, functions, decorations, input mode,
    // status. A popup keeps both the functions and decorations fields at 0, so it asks for no
    // frame and no controls.
    long hints[5] = {3, 0, 0, 0, 0};  // flags: functions and decorations
    if (!(style & WS_POPUP))
    {
        hints[1] = 4;   // move
        hints[2] = 2;   // border
        if (style & WS_THICKFRAME)
        {
            // Resizing adds the resize function (2) and resize handles (4). For
            // WS_OVERLAPPEDWINDOW the code below gives functions 4|2|32|8|16 = 62 and decorations
            // 2|4|8|16|32|64 = 126.
            hints[1] |= 2;
            hints[2] |= 4;
        }
        // WS_CAPTION is two bits, border and dialog frame; a title bar is requested only when both
        // are set.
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
    // Xlib takes format-32 property data as an array of long, which is why hints is declared long
    // even where long is 64 bits.
    XChangeProperty(display, xid, State().motif_wm_hints, State().motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

// The position hint is the outer corner: a client x of 104 with a left border of 4 gives a hint x
// of 100.
void SetSizeHints(Display* display, const window_record& record, int min_width, int min_height)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PPosition | USPosition;
    hints->x = record.x - record.frame.left;
    hints->y = record.y - record.frame.top;
    // Without WS_THICKFRAME the minimum and maximum are both the client size, so the window
    // manager cannot resize the window. A resizable window gets a minimum only when both given
    // sizes are positive.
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
    // Pointer values up to 0xFFFF are integer atoms, not strings, and are rejected, as are a
    // missing procedure and a wrong cbSize.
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
    // Only the style, procedure and cursor are kept from the class description.
    auto record = std::make_unique<class_record>();
    record->name = name;
    record->style = window_class->style;
    record->proc = window_class->lpfnWndProc;
    record->cursor = window_class->hCursor;
    s.classes.push_back(std::move(record));
    // The atom is 0xC000 plus the record's index, so the first class gets 0xC000 and the third
    // 0xC002. A name registered again after unregistering gets a new record and a new atom.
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
            // Windows already created keep the procedure they copied at creation; only later
            // CreateWindowExW calls stop finding this class.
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
    // The parent, menu, instance and creation parameter are ignored.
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
    // A default x resets both x and y to 0, whatever y was given; a default width gives 640 by
    // 480.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
    {
        width = 640;
        height = 480;
    }
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    // The given rectangle is the outer one, and the client rectangle is derived from it. With
    // frame extents of 4, 24, 4, 4 and a request of 100, 100, 640x480, AdjustWindowRectEx yields
    // -4, -24, 4, 4, so the client is at 104, 124 with size 632x452. An undecorated style keeps
    // the frame at zero.
    record->frame = {-frame.left, -frame.top, frame.right, frame.bottom};
    record->x = x - frame.left;
    record->y = y - frame.top;
    record->width = std::max(1, width - (frame.right - frame.left));
    record->height = std::max(1, height - (frame.bottom - frame.top));

    XSetWindowAttributes attributes{};
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | FocusChangeMask | ExposureMask | PropertyChangeMask;
    // With no background the server does not clear exposed areas. North-west bit gravity keeps the
    // contents at the top left when the window is resized.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    unsigned long mask = CWEventMask | CWBackPixmap | CWBitGravity;
    const Window root = DefaultRootWindow(display);
    {
        const std::lock_guard lock(s.mutex);
        // Only the arrow token sets a cursor; any other class cursor leaves the window with its
        // parent's cursor. The X cursor is created once and shared by all windows.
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
    // With WM_DELETE_WINDOW listed, the close button sends a client message instead of the window
    // manager ending the connection.
    Atom protocols[] = {s.wm_delete_window};
    XSetWMProtocols(display, record->xid, protocols, 1);
    SetTitle(display, record->xid, window_name);
    XClassHint class_hint;
    std::string class_text = zvwinapi::Utf16ToUtf8(class_name);
    // Both hint fields point into class_text, so it must outlive the XSetClassHint call.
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
    // Stored as a long because format-32 data is read as longs.
    const long pid = long(getpid());
    XChangeProperty(display, record->xid, s.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(display);

    // The windows list owns the record from here, and DestroyWindow deletes it. The record is
    // listed before WM_CREATE, so the procedure can already pass the handle to this layer.
    // WM_CREATE's lparam is 0, with no creation structure.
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

// The handle is checked first, then WM_DESTROY and WM_NCDESTROY are sent without the lock, and
// then the record is looked up again, because the procedure may have destroyed the window itself.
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
        // Queued messages for the handle are dropped, so none reaches the procedure of a freed
        // record.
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
        // A window already destroyed by another client is not destroyed again. Without a display
        // the record is still freed.
        if (!record->gone)
            XDestroyWindow(display, record->xid);
        XFlush(display);
    }
    // The magic values are cleared before the memory is freed.
    record->magic = 0;
    record->dc.magic = 0;
    delete record;
    return TRUE;
}

// Returns whether the window was visible before the call. Every command other than SW_HIDE is
// handled as a show that maps and raises the window.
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
        // The procedure gets an empty rectangle at the origin, sized from the bottom right;
        // whatever it grows that rectangle to is its minimum outer size. If it sets 320x240 and
        // the frame is 8 wide and 28 tall, the client minimum is 312x212. An untouched rectangle
        // gives negative values, which SetSizeHints ignores.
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
        // Looked up again because the procedure may have destroyed the window during WM_SIZING.
        window_record* record = FindLocked(window);
        if (!record)
            return FALSE;
        SetSizeHints(display, *record, min_width, min_height);
        // A popup that covers the primary screen gets the fullscreen state before it is mapped, so
        // the window manager treats it as full screen from the start.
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

// The desktop counts as a window.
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
    // The desktop's rectangle is the whole default X screen, not only the primary screen size used
    // elsewhere.
    if (record == &desktop_record)
    {
        Display* display = SharedDisplay();
        if (!display)
            return FALSE;
        const int screen = DefaultScreen(display);
        *rect = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        return TRUE;
    }
    // With the client at 104, 124 sized 632x452 and a frame of 4, 24, 4, 4, the result is 100,
    // 100, 740, 580. An undecorated style returns the client rectangle.
    const RECT frame = Decorated(record->style) ? record->frame : RECT{0, 0, 0, 0};
    *rect = {record->x - frame.left, record->y - frame.top, record->x + record->width + frame.right,
             record->y + record->height + frame.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    if (!rect)
        return FALSE;
    // Handled before taking the lock, because GetWindowRect takes the same non-recursive mutex.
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

// The menu flag and the extended style are ignored. While frame_extents is still its initial zero
// rectangle, the rectangle comes back unchanged.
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

// Icons and images are not loaded; each call gives a null handle.
HICON LoadIconA(HINSTANCE, LPCSTR) { return nullptr; }

HANDLE LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT) { return nullptr; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // IDC_ARROW is compared as a pointer value. Any other name, or any instance, gives null.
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
        // Returns 0 when the primary screen size cannot be read.
        return index == SM_CXSCREEN ? width : height;
    }
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return kDoubleClickSize;
    default: return 0;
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
        // On failure the previous capture is returned and left unchanged.
        if (!display || !record || record == &desktop_record)
            return previous;
        xid = record->xid;
        s.capture = window;
    }
    // With owner events off, all button and motion events go to this window until the capture is
    // released.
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
        // Always returns TRUE; the pointer is ungrabbed only if a capture was held.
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

HDC GetDC(HWND window)
{
    if (!window)
        return reinterpret_cast<HDC>(&screen_dc);
    const std::lock_guard lock(State().mutex);
    window_record* record = FindLocked(window);
    if (!record || record == &desktop_record)
        return reinterpret_cast<HDC>(&screen_dc);
    // The device context lives inside the window record, so nothing is allocated and the handle
    // lasts until DestroyWindow.
    return reinterpret_cast<HDC>(&record->dc);
}

// Nothing was allocated, so there is nothing to free; any non-null context reports success.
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

// Any non-null context, whether of a window or the screen, reports the same screen values.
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
        // The depth is mapped to the bits per pixel of its pixmap format, for example depth 24 to
        // 32 when the server lists that format. The depth itself is returned if no format matches.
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
    // The counter is atomic, so concurrent callers get distinct handles; no device notification is
    // recorded.
    return reinterpret_cast<HDEVNOTIFY>(++notification_count);
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY notification) { return notification ? TRUE : FALSE; }

namespace zvwinapi
{
void* NativeDisplay() { return SharedDisplay(); }

std::string DisplayPhrase()
{
    // With DISPLAY set to ":0" the phrase is "the X display ':0'".
    const char* name = XDisplayName(nullptr);
    if (!name || !*name)
        return "an X display (DISPLAY is not set)";
    return std::string("the X display '") + name + "'";
}

unsigned long NativeWindow(HWND window)
{
    const std::lock_guard lock(State().mutex);
    const window_record* record = FindLocked(window);
    // The desktop gives 0 because its record has no X window.
    return record ? record->xid : 0;
}
}  // namespace zvwinapi
