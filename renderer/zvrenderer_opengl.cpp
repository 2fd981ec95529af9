// The OpenGL renderer's life: construction, context initialisation with the end of the render-
// thread handshake, presentation and release. The drawing operations build on what is set here.
#include "renderer/zvrenderer_opengl.h"

#include "foundation/zvmemory.h"
#include "renderer/zvxglshader.h"
#include "shared/system/windows/zvwinogl.h"

#include <atomic>
#include <new>

namespace
{
std::atomic<zvrenderer_opengl*> g_gl_renderer{nullptr};
}  // namespace

zvrenderer_opengl::zvrenderer_opengl() : zvrenderer(0) {}

zvrenderer_opengl::~zvrenderer_opengl()
{
    zvrenderer_opengl* self = this;
    g_gl_renderer.compare_exchange_strong(self, nullptr);
    zvxglshader::ShutdownShaders();
    ReleasePlatformContext();
}

void zvrenderer_opengl::ReleasePlatformContext()
{
    if (!platform_context)
        return;
    zvwinogl::DeleteContext(platform_context);
    platform_context->~zvsysrenderer_backend_opengl();
    zvmemory::Free(platform_context);
    platform_context = nullptr;
}

bool zvrenderer_opengl::InitContext(zvrenderer_opengl* renderer, int32 context_kind, bool vertical_sync)
{
    renderer->ReleasePlatformContext();
    void* memory = zvmemory::Allocate(sizeof(zvsysrenderer_backend_opengl), "zvsysrenderer_backend_opengl", true);
    zvstring error_text;
    if (!memory)
    {
        SetInitResult(false, error_text);
        return false;
    }
    renderer->platform_context = new (memory) zvsysrenderer_backend_opengl();
    if (!zvwinogl::Init(renderer->platform_context, context_kind, renderer, error_text))
    {
        SetInitResult(false, error_text);
        return false;
    }
    zvwinogl::SetSwapInterval(renderer->platform_context, vertical_sync);
    SetInitResult(true, error_text);
    g_gl_renderer.store(renderer);
    // The state cache, the shader pipeline and the streaming buffers come with the drawing code.
    return true;
}

zvrenderer_opengl* zvrenderer_opengl::GlRenderer() { return g_gl_renderer.load(); }

void zvrenderer_opengl::UpdateTexture(zvtexturevalue&, int32, uint32)
{
    // Texture uploads come with the drawing code; until then a record keeps no GPU texture.
}

zvrenderer_resource* zvrenderer_opengl::CreateMeshBuffers(zvxglpatch_buffer&, bool, bool, bool)
{
    // Mesh uploads come with the drawing code.
    return nullptr;
}

void zvrenderer_opengl::Finish()
{
    if (platform_context)
        glFinish();
}

void zvrenderer_opengl::OnWindowResize(bool, uint32, uint32) {}

void zvrenderer_opengl::Present()
{
    if (platform_context)
        zvwinogl::SwapBuffers(platform_context);
}
