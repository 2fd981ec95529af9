#pragma once
// Values the platform layer's parts share, process-wide.
#include "foundation/zvtypes.h"
#include "shared/system/winapi/zvwinapi.h"

#include <atomic>

class zvsysprogram;

struct zvsysplatform
{
    // Created by the entry function, deleted after the main loop; null outside that span.
    static zvsysprogram* program;
    static HINSTANCE instance;
    // Bytes used only by atomic exchange and load: the window procedure sets moving_sizing while the
    // window is dragged or sized; the render thread sets in_frame for the duration of each frame.
    static std::atomic<uint8> moving_sizing;
    static std::atomic<uint8> in_frame;
    // Set by the window procedure when the window's content must be drawn again (it was uncovered);
    // taken by the frame that draws it.
    static std::atomic<uint8> repaint;
    // Each COM step is done at most once per process (zvsyswin::InitCom).
    static uint8 com_initialised;
    static uint8 com_security_initialised;

    // Ends the process from inside with the code, at once and from any thread. The log is written
    // line by line and standard output is flushed here; no exit handler or static destructor runs,
    // since other threads may still use those objects. The outputs are left as a killed run leaves
    // them, which the next run mends.
    [[noreturn]] static void EndProcess(int code);
};
