#pragma once
// For the tests that answer message boxes and drive the program like a user: finds top-level
// windows by title, class or owner process on a display, and sends real key presses and clicks
// through the XTest extension.
#include "shared/system/winapi/zvwinapi_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace box_test
{
inline const char kBoxClass[] = "zv_message_box";

// A connection of the test's own, to the display named (null: $DISPLAY). Windows may vanish while
// a test looks at them: the layer's error handler, put in place here, then reports instead of
// ending the test program, and the calls below trap what they expect.
inline Display* Open(const char* name = nullptr)
{
    zvwinapi_x11::SharedDisplay();
    return XOpenDisplay(name);
}

struct display_closer
{
    explicit display_closer(Display* display_) : display(display_) {}
    ~display_closer()
    {
        if (display)
            XCloseDisplay(display);
    }
    display_closer(const display_closer&) = delete;
    display_closer& operator=(const display_closer&) = delete;
    Display* display;
};

inline std::string TextProperty(Display* display, Window window, const char* name, Atom type)
{
    zvwinapi_x11::error_trap trap(display);
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual, &format,
                           &items, &remaining, &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), items);
    if (data)
        XFree(data);
    return text;
}

// _NET_WM_NAME (UTF-8), else WM_NAME.
inline std::string Title(Display* display, Window window)
{
    const std::string utf8 = TextProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
    return !utf8.empty() ? utf8 : TextProperty(display, window, "WM_NAME", XA_STRING);
}

// The first part of WM_CLASS (the instance name).
inline std::string ClassName(Display* display, Window window)
{
    const std::string both = TextProperty(display, window, "WM_CLASS", XA_STRING);
    return both.substr(0, both.find('\0'));
}

inline long Cardinal(Display* display, Window window, const char* name)
{
    zvwinapi_x11::error_trap trap(display);
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, XA_CARDINAL, &actual,
                           &format, &items, &remaining, &data) == Success &&
        data && format == 32 && items == 1)
        value = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return value;
}

inline std::vector<Window> Children(Display* display, Window parent)
{
    std::vector<Window> found;
    zvwinapi_x11::error_trap trap(display);
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count))
        found.assign(children, children + count);
    if (children)
        XFree(children);
    return found;
}

inline bool Viewable(Display* display, Window window)
{
    zvwinapi_x11::error_trap trap(display);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && trap.Finish() == 0 &&
           attributes.map_state == IsViewable;
}

// The first top-level window (or one a level below, under a reparenting window manager) that
// matches; 0 when none does within the time (which only guards against a hang).
inline Window WaitForWindow(Display* display, const std::function<bool(Window)>& matches, double seconds = 120)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        for (const Window top : Children(display, DefaultRootWindow(display)))
        {
            if (matches(top))
                return top;
            for (const Window inner : Children(display, top))
                if (matches(inner))
                    return inner;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A message box with the title, shown on the screen.
inline Window WaitForBox(Display* display, const std::string& title, double seconds = 120)
{
    return WaitForWindow(
        display,
        [&](Window window) {
            return ClassName(display, window) == kBoxClass && Title(display, window) == title &&
                   Viewable(display, window);
        },
        seconds);
}

// The process's viewable top-level window that is not a message box.
inline Window WaitForProgramWindow(Display* display, pid_t pid, double seconds = 120)
{
    return WaitForWindow(
        display,
        [&](Window window) {
            return Cardinal(display, window, "_NET_WM_PID") == long(pid) && ClassName(display, window) != kBoxClass &&
                   Viewable(display, window);
        },
        seconds);
}

inline bool Exists(Display* display, Window window)
{
    zvwinapi_x11::error_trap trap(display);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && trap.Finish() == 0;
}

inline bool WaitUntilGone(Display* display, Window window, double seconds = 120)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Exists(display, window))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The box's buttons, by label, in their order on the screen.
inline std::vector<std::pair<std::string, Window>> Buttons(Display* display, Window box)
{
    std::vector<std::pair<std::string, Window>> buttons;
    for (const Window child : Children(display, box))
        buttons.emplace_back(TextProperty(display, child, "WM_NAME", XA_STRING), child);
    return buttons;
}

// Gives the window the keyboard and types the key through the server, as a keyboard would;
// back to back sends the release right behind the press.
inline void PressKey(Display* display, Window window, KeySym key, bool back_to_back = false)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    {
        zvwinapi_x11::error_trap trap(display);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    if (!back_to_back)
    {
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

// What a window manager sends when the user closes the window.
inline void SendClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// Moves the pointer to a pixel of the window (from its top left) and clicks the left button there.
inline void Click(Display* display, Window window, int x, int y)
{
    {
        zvwinapi_x11::error_trap trap(display);
        XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    }
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

// Clicks the middle of the window.
inline void Click(Display* display, Window window)
{
    XWindowAttributes attributes{};
    {
        zvwinapi_x11::error_trap trap(display);
        if (!XGetWindowAttributes(display, window, &attributes))
            return;
    }
    Click(display, window, attributes.width / 2, attributes.height / 2);
}

// Answers the next boxes of a title with Return from a thread of its own, noting each box's
// title, while the test's thread sits in the call that shows them.
class box_answerer
{
public:
    // Answers count boxes with the given title: with a click on the named button, or with Return
    // (the default button) when no button is named.
    box_answerer(std::string title_, int count_, std::string button_ = std::string())
        : title(std::move(title_)), count(count_), button(std::move(button_))
    {
        worker = std::thread([this] { Run(); });
    }
    ~box_answerer() { Join(); }
    box_answerer(const box_answerer&) = delete;
    box_answerer& operator=(const box_answerer&) = delete;

    void Join()
    {
        if (worker.joinable())
            worker.join();
    }
    int answered = 0;

private:
    void Run()
    {
        Display* display = Open();
        if (!display)
            return;
        for (int i = 0; i < count; ++i)
        {
            const Window box = WaitForBox(display, title);
            if (!box)
                break;
            if (button.empty())
            {
                PressKey(display, box, XK_Return);
            }
            else
            {
                Window target = 0;
                for (const auto& [label, window] : Buttons(display, box))
                    if (label == button)
                        target = window;
                if (!target)
                    break;
                Click(display, target);
            }
            if (!WaitUntilGone(display, box))
                break;
            ++answered;
        }
        XCloseDisplay(display);
    }

    std::string title;
    int count;
    std::string button;
    std::thread worker;
};
}  // namespace box_test
