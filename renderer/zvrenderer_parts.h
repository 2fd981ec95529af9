#pragma once
// The renderer's share of the program's parts: an OpenGL renderer made current with its context,
// and the start handshake with the window re-creation it asks of the main thread. A program adds
// its application.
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
};
