#pragma once
// The renderer's share of the program's parts: an OpenGL renderer made current with its context,
// and the start handshake with the window re-creation it asks of the main thread. A program adds
// its application. However the start-up ends, the handshake ends in state 3 or 5, so the main
// thread's wait always returns.
#include "shared/system/windows/zvsysprogram.h"

class zvrenderer_program_parts : public zvsysprogram_parts
{
public:
    bool CreateRenderer(int32 option, bool display_sync) override;
    void DestroyRenderer() override;
    void FinishRenderer() override;
    void ResizeRenderer(bool fullscreen, int32 width, int32 height) override;
    bool WaitForRenderThread(zvstring& error_text) override;
    void RequestWindowRecreate() override;

protected:
    // Allocates, makes current and initialises the renderer; may throw (allocation, threads).
    virtual bool StartRenderer(int32 option, bool display_sync);
};
