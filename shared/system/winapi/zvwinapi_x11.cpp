// The X connection of the Windows-API layer and its error trap.
#include "shared/system/winapi/zvwinapi_x11.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
// Xlib must be told about threads before any other call: the render thread swaps buffers on the
// same connection that the main thread reads events from.
struct threads_first
{
    threads_first() { XInitThreads(); }
} const threads_first_instance;

constexpr int kConnectionLostExitCode = 1;

std::mutex open_mutex;
Display* connection = nullptr;

std::mutex forgotten_mutex;
std::vector<XID> forgotten;

bool IsForgotten(XID resource)
{
    const std::lock_guard lock(forgotten_mutex);
    return std::find(forgotten.begin(), forgotten.end(), resource) != forgotten.end();
}

thread_local int trap_depth = 0;
thread_local int trapped_error = 0;

int HandleError(Display* display, XErrorEvent* error)
{
    if (trap_depth > 0)
    {
        if (trapped_error == 0)
            trapped_error = error->error_code;
        return 0;
    }
    if (IsForgotten(error->resourceid))
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof(text));
    std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, int(error->request_code), int(error->minor_code));
    return 0;
}

// The connection is gone (the server ended, or a remote login closed): nothing of the program can
// go on, and Xlib would call exit, whose handlers and static destructors free what other threads
// still use. The process ends here at once; every output is left as a killed run leaves it.
int HandleConnectionLost(Display* display)
{
    const char* name = display ? DisplayString(display) : nullptr;
    std::fprintf(stderr, "the connection to the X display '%s' is lost: the X server ended or closed it\n",
                 name ? name : "");
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kConnectionLostExitCode);
}
}  // namespace

namespace zvwinapi_x11
{
Display* SharedDisplay()
{
    const std::lock_guard lock(open_mutex);
    if (!connection)
    {
        XInitThreads();
        connection = XOpenDisplay(nullptr);
        if (connection)
        {
            XSetErrorHandler(HandleError);
            // Process-wide: the message boxes' own connections end the same way.
            XSetIOErrorHandler(HandleConnectionLost);
        }
    }
    return connection;
}

error_trap::error_trap(Display* display_) : display(display_), saved(trapped_error)
{
    XSync(display, False);
    trapped_error = 0;
    ++trap_depth;
}

error_trap::~error_trap()
{
    if (!finished)
        Finish();
    --trap_depth;
    trapped_error = saved;
}

int error_trap::Finish()
{
    if (!finished)
    {
        XSync(display, False);
        finished = true;
    }
    return trapped_error;
}

void ForgetWindow(XID window)
{
    const std::lock_guard lock(forgotten_mutex);
    forgotten.push_back(window);
}

int BitsPerPixel(Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = depth;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    return bits;
}
}  // namespace zvwinapi_x11
