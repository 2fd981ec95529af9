// The current renderer and the handshake between the render thread, which owns the renderer and
// its context, and the main thread, which owns the window. Both sides poll the state word once
// per millisecond; it and the error text are only touched under the handshake mutex.
#include "renderer/zvrenderer.h"

#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsystimer.h"
#include "shared/system/windows/zvsyswin.h"

#include <atomic>
#include <mutex>

namespace
{
struct handshake_state
{
    std::mutex mutex;
    int32 state = 0;
    zvstring error_text;
};

handshake_state g_handshake;
// Read by texture loaders on any thread; set and cleared by the render thread.
std::atomic<zvrenderer*> g_current{nullptr};

void SetState(int32 state)
{
    const std::lock_guard lock(g_handshake.mutex);
    g_handshake.state = state;
}

int32 ReadState()
{
    const std::lock_guard lock(g_handshake.mutex);
    return g_handshake.state;
}

// Deletes the renderer that is current; none is current afterwards.
void DeleteCurrent()
{
    zvrenderer* previous = g_current.exchange(nullptr);
    delete previous;
}

// A renderer still current at exit is deleted with the statics (after the handshake's own state,
// which is defined before it and so destroyed after it).
struct current_cleanup
{
    ~current_cleanup() { DeleteCurrent(); }
} g_current_cleanup;
}  // namespace

zvrenderer* zvrenderer::Current() { return g_current.load(); }

void zvrenderer::SetCurrent(zvrenderer* renderer)
{
    if (renderer != g_current.load())
    {
        DeleteCurrent();
        g_current.store(renderer);
    }
    SetState(0);
}

void zvrenderer::ReleaseCurrent()
{
    DeleteCurrent();
    SetState(0);
}

void zvrenderer::SetInitFailed()
{
    DeleteCurrent();
    SetState(5);
}

void zvrenderer::RequestWindowRecreate()
{
    SetState(1);
    for (;;)
    {
        const int32 state = ReadState();
        zvsystimer::Sleep(1);
        if (state == 2)
            return;
    }
}

bool zvrenderer::WaitForRenderThread(zvstring& error_text)
{
    for (;;)
    {
        const int32 state = ReadState();
        if (state == 1)
        {
            // The window procedure and X calls run here, outside the mutex.
            zvsyswin::DestroyMainWindow(zvsysplatform::program);
            zvsyswin::CreateMainWindow(zvsysplatform::program);
            SetState(2);
        }
        else if (state == 4 || state == 5)
        {
            const std::lock_guard lock(g_handshake.mutex);
            error_text = g_handshake.error_text;
        }
        if (state == 5)
            break;
        zvsystimer::Sleep(1);
        if (state == 3)
            break;
    }
    const std::lock_guard lock(g_handshake.mutex);
    const bool ready = g_handshake.state == 3;
    if (ready)
        error_text = zvstring();
    return ready;
}

void zvrenderer::SetInitResult(bool success, const zvstring& error_text)
{
    const std::lock_guard lock(g_handshake.mutex);
    if (success)
    {
        g_handshake.state = 3;
        g_handshake.error_text = zvstring();
    }
    else
    {
        g_handshake.state = 4;
        g_handshake.error_text = error_text;
    }
}

int32 zvrenderer::HandshakeState() { return ReadState(); }
