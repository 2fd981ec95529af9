// Frames, views and render passes of the OpenGL renderer: the ring advance per frame, the pass
// state machine with its clears and viewport, the multisample switch and resolve, and the return
// to the baseline after foreign GL code.
#include "renderer/zvrenderer_opengl.h"

#include "foundation/zvlog.h"
#include "renderer/zvrenderer_opengl_framebuffer.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvxgltext_state.h"
#include "shared/system/windows/zvwinogl.h"

namespace
{
// The static_cast takes every framebuffer resource given to this backend to be the OpenGL type. A
// null resource passes through as null.
zvrenderer_opengl_framebuffer_resource* GlTarget(zvrenderer_framebuffer_resource* resource)
{
    return static_cast<zvrenderer_opengl_framebuffer_resource*>(resource);
}

// Ends multisampling and copies the multisampled image into the target's texture.
void ResolvePass(zvxgltext_state& cache, zvrenderer_opengl_framebuffer_resource* target)
{
    // Only multisampled targets are resolved. The GL multisample switch and its cached flag are
    // cleared before the copy.
    if (!target || !target->multisampled)
        return;
    cache.multisample = false;
    zvgl.Disable(GL_MULTISAMPLE);
    target->Resolve();
}

// Clears with depth writes switched on for the clear when the cache has them off.
template <typename F>
void WithDepthWrites(const zvxgltext_state& cache, bool clearing_depth, F clear)
{
    // A depth clear writes through the depth mask, so with depth writes off in the cache it would
    // write nothing. The mask is set to GL_TRUE just for the clear and then set back to GL_FALSE.
    const bool bracket = clearing_depth && cache.depth_write_off != 0;
    if (bracket)
        zvgl.DepthMask(GL_TRUE);
    clear();
    if (bracket)
        zvgl.DepthMask(GL_FALSE);
}
}  // namespace

void zvrenderer_opengl::BeginFrame()
{
    BeginMarker(zvstring("frame begin"));
    const zvxgltext_state* cache = zvxgltext_state::Get();
    // The ring advances once per frame, before any draw of the frame, and only when it has
    // elements.
    if (cache && cache->ring.count > 0)
        AdvanceStreamingRing();
}

void zvrenderer_opengl::EndFrame() { EndMarker(zvstring("frame end")); }

// Every view gets the renderer's single shared_uniforms, so each BeginView resets the same object.
// The target argument is not used, and current_target starts null until a pass sets it.
zvrenderer_common_uniforms* zvrenderer_opengl::BeginView(zvrenderer_framebuffer*)
{
    shared_uniforms.current_target = nullptr;
    return &shared_uniforms;
}

zvrenderer_common_uniforms* zvrenderer_opengl::BeginViewArray(zvrenderer_framebuffer* target)
{
    return BeginView(target);
}

void zvrenderer_opengl::EndView(zvrenderer_common_uniforms* view)
{
    if (view)
        view->current_target = nullptr;
}

void zvrenderer_opengl::BeginRenderPass(zvrenderer_common_uniforms* view, zvrenderer_framebuffer* target,
                                        int32 layer, bool clear_colour, bool clear_depth, bool clear_stencil,
                                        const float32 (&colour)[4], const zvrenderer_viewport& viewport,
                                        const zvstring& name)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    // A pass begun while another is open is logged and then takes over. It is not refused.
    if (cache->pass_active)
    {
        LogError("render pass '%s' failed. render pass '%s' is already active\n", name, cache->pass_name);
        // The replaced pass is resolved first, so that its multisampled image is not lost.
        if (view)
            ResolvePass(*cache, GlTarget(view->current_target));
    }
    cache->pass_active = true;
    cache->pass_name = name;

    // A null target means the window's framebuffer 0, which is bound only when the cache shows
    // another framebuffer bound.
    zvrenderer_opengl_framebuffer_resource* resource = target ? GlTarget(target->resource) : nullptr;
    if (view)
        view->current_target = resource;
    if (resource)
        resource->Bind(layer);
    else if (cache->bound_framebuffer != 0)
    {
        zvgl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        cache->bound_framebuffer = 0;
    }

    // ClearColor is issued only when the colour differs from the cached one, and the cache is
    // updated to match.
    if (colour[0] != cache->clear_colour[0] || colour[1] != cache->clear_colour[1] ||
        colour[2] != cache->clear_colour[2] || colour[3] != cache->clear_colour[3])
    {
        for (int32 i = 0; i < 4; ++i)
            cache->clear_colour[i] = colour[i];
        zvgl.ClearColor(colour[0], colour[1], colour[2], colour[3]);
    }

    const GLbitfield mask = (clear_colour ? GL_COLOR_BUFFER_BIT : 0) | (clear_depth ? GL_DEPTH_BUFFER_BIT : 0) |
                            (clear_stencil ? GL_STENCIL_BUFFER_BIT : 0);
    if (mask != 0)
    {
        // On a depth target, only depth is cleared, through ClearBufferfv, and the colour and
        // stencil requests are ignored. Reversed depth clears to 0, otherwise depth clears to 1.
        if (resource && resource->IsDepthTarget())
        {
            if (clear_depth)
            {
                const GLfloat depth = reversed_depth ? 0.0f : 1.0f;
                WithDepthWrites(*cache, true, [depth] { zvgl.ClearBufferfv(GL_DEPTH, 0, &depth); });
            }
        }
        else
        {
            if (clear_stencil)
                zvgl.StencilMask(0xFFFFFFFFu);
            WithDepthWrites(*cache, clear_depth, [mask] { zvgl.Clear(mask); });
        }
    }

    SetViewport(view, viewport);

    // Multisampling is switched on only here. ResolvePass switches it off when a multisampled pass
    // ends.
    if (resource && resource->multisampled && !cache->multisample)
    {
        zvgl.Enable(GL_MULTISAMPLE);
        cache->multisample = true;
    }
}

void zvrenderer_opengl::EndRenderPass(zvrenderer_common_uniforms* view)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    // Ending with no active pass only logs. The view's current target is still resolved.
    if (!cache->pass_active)
        zvlog::Print(true, "zvrenderer_opengl", "render pass is not active\n");
    cache->pass_active = false;
    cache->pass_name = zvstring();
    if (view)
        ResolvePass(*cache, GlTarget(view->current_target));
}

// Returns GL to the baseline after foreign GL code. It binds the default buffer's vertex array
// when there is one, or else, outside the core profile, no vertex array and no buffers. It then
// disables attributes 0 to 15, turns restart off and leaves unit 0 active with no 2D texture,
// updating the matching cache fields so later calls set their state again.
void zvrenderer_opengl::ResetState()
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    auto* defaults = static_cast<zvsysrenderer_resource_opengl_buffer*>(cache->default_buffer.resource);
    if (defaults && defaults->vertex_array)
        defaults->Bind();
    else if (profile != kProfileCore)
    {
        zvgl.BindVertexArray(0);
        zvgl.BindBuffer(GL_ARRAY_BUFFER, 0);
        zvgl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        cache->bound_vertex_array = 0;
        cache->bound_array_buffer = 0;
        cache->bound_element_buffer = 0;
        cache->vertex_binding_buffer = 0;
    }
    for (GLuint i = 0; i < 16; ++i)
        zvgl.DisableVertexAttribArray(i);
    cache->attributes = zvxgltext_attributes();
    if (defaults)
        defaults->attributes = zvxgltext_attributes();

    cache->primitive_restart = false;
    zvgl.Disable(GL_PRIMITIVE_RESTART_FIXED_INDEX);

    for (uint32& bound : cache->texture_per_unit)
        bound = 0;
    zvgl.ActiveTexture(GL_TEXTURE0);
    zvgl.BindTexture(GL_TEXTURE_2D, 0);
    cache->active_texture_unit = 0;

    // The NV client states are only forgotten in the cache, without any GL call.
    if (nv_unified_memory)
    {
        cache->nv_vertex_client_state = false;
        cache->nv_element_client_state = false;
    }
}
