// The GL state cache's life: one per context, made by InitContext, deleted with the renderer.
#include "renderer/zvxgltext_state.h"

#include "foundation/zvmemory.h"
#include "renderer/zvrenderer_opengl_resources.h"

#include <new>

namespace
{
// A plain pointer: it outlives every static destructor that may still look at it.
zvxgltext_state* g_state = nullptr;

// A cache left at exit goes with the static objects; no context is current there, so this only
// frees memory.
struct exit_clean_up
{
    ~exit_clean_up() { zvxgltext_state::Destroy(); }
} g_exit_clean_up;
}  // namespace

zvxgltext_state::zvxgltext_state() = default;

zvxgltext_state::~zvxgltext_state()
{
    // Resources clear their bindings here while the record is whole.
    default_buffer.Release();
    DeleteRing();
    if (ContextIsCurrent())
        for (uint32& name : default_textures)
            if (name)
            {
                zvgl.DeleteTextures(1, &name);
                name = 0;
            }
}

void zvxgltext_state::DeleteRing()
{
    for (zvstreaming_buffer* element : ring)
    {
        element->~zvstreaming_buffer();
        zvmemory::Free(element);
    }
    ring.Release();
}

zvxgltext_state* zvxgltext_state::Get() { return g_state; }

zvxgltext_state* zvxgltext_state::Create()
{
    Destroy();
    void* memory = zvmemory::Allocate(sizeof(zvxgltext_state), "zvxgltext_state", true);
    if (!memory)
        throw std::bad_alloc();
    g_state = new (memory) zvxgltext_state();
    return g_state;
}

void zvxgltext_state::Destroy()
{
    zvxgltext_state* state = g_state;
    if (!state)
        return;
    // The resources it owns look at the cache while they go; it stays reachable until then.
    state->~zvxgltext_state();
    g_state = nullptr;
    zvmemory::Free(state);
}

bool zvxgltext_state::ContextIsCurrent() { return zvwinogl::HasContext() && wglGetCurrentContext() != nullptr; }

GLenum zvxgltext_state::BlendFactor(int32 index)
{
    static constexpr GLenum kFactors[8] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_DST_COLOR,
                                           GL_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    return index >= 0 && index < 8 ? kFactors[index] : GL_ONE;
}
