/*
 * Starts the OpenGL renderer for the program's parts and forwards the other part calls to it.
 * CreateRenderer guards StartRenderer, which builds the renderer in place, makes it current and
 * initialises its context. Finish and resize go to the current renderer and do nothing when there
 * is none. Waiting and window re-creation go straight to zvrenderer's static handshake.
 */
#include "renderer/zvrenderer_parts.h"

#include "foundation/zvmemory.h"
#include "renderer/zvrenderer_opengl.h"

#include <new>

bool zvrenderer_program_parts::CreateRenderer(int32 option, bool display_sync)
{
    try
    {
        return StartRenderer(option, display_sync);
    }
    catch (...)
    {
        // An exception on the render thread would end the process; the main thread is waiting
        // for state 3 or 5, so it gets 5 and takes its fatal-initialisation path instead.
        zvrenderer::SetInitFailed();
        return false;
    }
}

bool zvrenderer_program_parts::StartRenderer(int32, bool display_sync)
{
    // Raw storage from zvmemory, turned into the renderer by placement new below.
    void* memory = zvmemory::Allocate(sizeof(zvrenderer_opengl), "zvrenderer_opengl", true);
    if (!memory)
    {
        // An allocation failure reports an empty error text before marking the start failed.
        zvrenderer::SetInitResult(false, zvstring());
        zvrenderer::SetInitFailed();
        return false;
    }
    auto* renderer = new (memory) zvrenderer_opengl();
    // Made current before InitContext, so it stays current even when initialisation fails;
    // DestroyRenderer releases it through ReleaseCurrent.
    zvrenderer::SetCurrent(renderer);
    if (zvrenderer_opengl::InitContext(renderer, 0, display_sync))
        return true;
    zvrenderer::SetInitFailed();
    return false;
}

void zvrenderer_program_parts::DestroyRenderer() { zvrenderer::ReleaseCurrent(); }

void zvrenderer_program_parts::FinishRenderer()
{
    if (zvrenderer* renderer = zvrenderer::Current())
        renderer->Finish();
}

void zvrenderer_program_parts::ResizeRenderer(bool fullscreen, int32 width, int32 height)
{
    if (zvrenderer* renderer = zvrenderer::Current())
        renderer->OnWindowResize(fullscreen, uint32(width < 0 ? 0 : width), uint32(height < 0 ? 0 : height));
}

bool zvrenderer_program_parts::WaitForRenderThread(zvstring& error_text)
{
    return zvrenderer::WaitForRenderThread(error_text);
}

void zvrenderer_program_parts::RequestWindowRecreate() { zvrenderer::RequestWindowRecreate(); }
