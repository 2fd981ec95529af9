#pragma once
// Inside the Windows-API layer only: the process's one X connection, shared by the window, input
// and display files, and the X error trap their requests use.
#include <X11/Xlib.h>

namespace zvwinapi_x11
{
// Opened on first use (after XInitThreads); null when no display can be opened. Stays open for
// the life of the process: the render thread draws through it too.
Display* SharedDisplay();

// Collects the X errors of the requests made by this thread between construction and Finish,
// instead of the default handler ending the process.
class error_trap
{
public:
    explicit error_trap(Display* display);
    ~error_trap();
    error_trap(const error_trap&) = delete;
    error_trap& operator=(const error_trap&) = delete;
    // Waits for the requests' answers; the first error code, 0 when none.
    int Finish();

private:
    Display* display;
    int saved;
    bool finished = false;
};

// A window that another client destroyed: errors about it (the render thread may still draw into
// it until it stops) are expected and not reported.
void ForgetWindow(XID window);

// Bits per pixel of the pixmap format of a depth (32 for depth 24).
int BitsPerPixel(Display* display, int depth);
// Size of the primary monitor (the whole screen without XRandR); false without a display.
bool PrimaryScreenSize(int& width, int& height);
// Refresh rate of the primary output's current mode in Hz, 0 when unknown.
int CurrentRefreshRate();
// Where GLX cannot synchronise swaps, the layer paces them: the moment (CLOCK_MONOTONIC seconds)
// the last paced swap was due, and the period it was paced by; 0 before the first. Lets a caller
// check the pacing by the swaps' own times instead of a clock of its own.
void LastPacedSwap(double& due, double& period);
}  // namespace zvwinapi_x11
