// Render-target descriptors and the screen bundle. Every call goes to the current renderer; the
// descriptor only keeps the numbers and the resource the renderer made.
#include "renderer/zvrenderer_framebuffer.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "renderer/zvrenderer_uniforms.h"

#include <utility>
#include <new>

// ---- zvrenderer_framebuffer ----------------------------------------------------------------------

float32 zvrenderer_framebuffer::AspectOf(uint32 width, uint32 height)
{
    // A zero side would divide by zero or give a flat aspect that projections cannot use.
    if (width == 0 || height == 0)
        return 1.0f;
    // For example, 1920 x 1080 gives 0.5625.
    return float32(height) / float32(width);
}

void zvrenderer_framebuffer::SetSize(uint32 width_in, uint32 height_in)
{
    width = width_in;
    height = height_in;
    aspect = AspectOf(width, height);
    viewport = zvrenderer_viewport{0, 0, int32(width), int32(height), aspect};
}

// Only the size, layers and multisampling are cleared; attachment, texture_type and texture_target
// keep their values.
void zvrenderer_framebuffer::ResetSize()
{
    SetSize(0, 0);
    layers = 0;
    multisample_level = 0;
}

// Deleting a null resource does nothing, so Release can be called on an empty target.
void zvrenderer_framebuffer::Release()
{
    delete resource;
    resource = nullptr;
    reserved = 0;
    ResetSize();
}

bool zvrenderer_framebuffer::Create(uint32 width_in, uint32 height_in, int32 layers_in, int32 attachment_in,
                                    int32 texture_type_in, int32 texture_target_in, bool with_depth,
                                    bool with_stencil, int32 multisample_level_in, bool mipmaps)
{
    // Releasing first frees the previous resource even when the new one cannot be made.
    Release();
    SetSize(width_in, height_in);
    // A count of 1 or less is stored as 0; a count of 4 stays 4.
    layers = layers_in > 1 ? layers_in : 0;
    attachment = attachment_in;
    texture_type = texture_type_in;
    texture_target = texture_target_in;
    multisample_level = attachment_in == kAttachmentDepth ? 0 : multisample_level_in;
    // The field is the inverse of the flag: asking for mipmaps stores 0.
    no_mipmaps = mipmaps ? 0 : 1;
    zvrenderer* renderer = zvrenderer::Current();
    // With no current renderer, or when the renderer fails, the target is released back to size 0.
    if (renderer && renderer->CreateFramebuffer(*this, attachment_in, with_depth, with_stencil))
        return true;
    Release();
    return false;
}

bool zvrenderer_framebuffer::CreateCube(uint32 width_in, uint32 height_in, int32 texture_type_in, bool mipmaps,
                                        bool with_depth, bool second, int32 multisample_level_in)
{
    // The layer count, colour attachment and cube-map target are fixed whatever the caller asks.
    // Unlike Create, the multisample level is stored as given.
    Release();
    SetSize(width_in, height_in);
    layers = 6;
    attachment = kAttachmentColour;
    texture_type = texture_type_in;
    texture_target = zvtexture_types::target_cubemap;
    multisample_level = multisample_level_in;
    no_mipmaps = mipmaps ? 0 : 1;
    zvrenderer* renderer = zvrenderer::Current();
    if (renderer && renderer->CreateCubemapFramebuffer(*this, with_depth, second))
        return true;
    Release();
    return false;
}

// Unlike Create, this does not call Release, so layers, attachment, multisampling and reserved
// keep their values. Without a renderer the resource stays null.
void zvrenderer_framebuffer::CreateScreen(uint32 width_in, uint32 height_in, uint32 window_framebuffer)
{
    delete resource;
    resource = nullptr;
    SetSize(width_in, height_in);
    if (zvrenderer* renderer = zvrenderer::Current())
        renderer->CreateWindowFramebuffer(resource, window_framebuffer);
}

zvrenderer_viewport zvrenderer_framebuffer::GetViewport() const
{
    // Built fresh from width and height, so it matches the viewport that SetSize stores.
    return zvrenderer_viewport{0, 0, int32(width), int32(height), AspectOf(width, height)};
}

zvtexture zvrenderer_framebuffer::GetTexture() const { return resource ? resource->GetTexture() : zvtexture(); }

bool zvrenderer_framebuffer::ReadPixels(uint32& width_io, uint32& height_io, zvslist<uint8>& pixels)
{
    // A request of 800 x 600 on a 640 x 480 target is refused. A request within the size goes to
    // the resource, which may shrink it.
    if (!resource || width_io > width || height_io > height)
    {
        width_io = 0;
        height_io = 0;
        pixels.count = 0;
        return false;
    }
    return resource->ReadPixels(width_io, height_io, pixels);
}

// ---- the screen bundle ---------------------------------------------------------------------------

bool zvrenderer_utility_framebuffer_resources::Create(zvrenderer_utility_framebuffer_resources*& handle,
                                                      uint32 window_framebuffer, uint32 width, uint32 height,
                                                      const zvrenderer_screen_size& screen_size)
{
    // Any bundle already in the handle is freed first.
    Destroy(handle);
    // The memory comes from zvmemory and the object is built by placement new, so Destroy has to
    // mirror this by calling the destructor and then zvmemory::Free, not delete.
    void* memory =
        zvmemory::Allocate(sizeof(zvrenderer_utility_framebuffer_resources), "zvrenderer_utility_framebuffer_resources",
                           true);
    // A failed allocation throws instead of returning false.
    if (!memory)
        throw std::bad_alloc();
    handle = new (memory) zvrenderer_utility_framebuffer_resources();
    if (handle->Initialise(window_framebuffer, width, height, screen_size))
        return true;
    // A failed Initialise destroys the half-made bundle, so the handle comes back null.
    Destroy(handle);
    return false;
}

void zvrenderer_utility_framebuffer_resources::Destroy(zvrenderer_utility_framebuffer_resources*& handle)
{
    if (!handle)
        return;
    // The destructor runs the member destructors, so both framebuffers release their resources.
    handle->~zvrenderer_utility_framebuffer_resources();
    zvmemory::Free(handle);
    handle = nullptr;
}

zvrenderer_framebuffer* zvrenderer_utility_framebuffer_resources::GetFramebuffer(
    zvrenderer_utility_framebuffer_resources* handle)
{
    return handle ? &handle->screen_target : nullptr;
}

bool zvrenderer_utility_framebuffer_resources::Initialise(uint32 window_framebuffer, uint32 width, uint32 height,
                                                          const zvrenderer_screen_size& size)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return false;
    // The window target wraps the window's existing framebuffer by its number instead of making a
    // new one.
    window_target.CreateScreen(width, height, window_framebuffer);
    zvlog::Print(false, "dummy", "resolution=%upx  ss=%.2fmm  ->  res=%u\n", width, size.size_mm, width);
    // A new bundle always takes this branch. A failed creation is only logged; Initialise goes on,
    // and its result rests on the material alone.
    if (!screen_target.resource || screen_target.width != width || screen_target.height != height)
    {
        zvlog::Print(false, "dummy", "create fbo = %d %d\n", int32(width), int32(height));
        // One layer (stored as 0), an RGBA 2D colour texture with depth and stencil, multisample
        // level 2 (four samples), and no mipmaps.
        if (!screen_target.Create(width, height, 1, zvrenderer_framebuffer::kAttachmentColour,
                                  zvtexture_types::type_rgba, zvtexture_types::target_2d, true, true, 2, false))
            zvlog::Print(true, "dummy", "(error creating screen framebuffer with size %dx%d)\n", int32(width),
                         int32(height));
    }

    // A triangle strip over the whole clip space; v follows the renderer's image origin.
    float32 v_top = 1;
    float32 v_bottom = 0;
    // When the renderer's image origin is at the top, v runs the other way so the image is not
    // shown upside down.
    if (renderer->IsTextureOriginTop())
        std::swap(v_top, v_bottom);
    // Chooses which clip-space edge, y = -1 or y = 1, receives v_top for the renderer's depth
    // convention.
    const float32 y = renderer->IsDepthZeroToOne() ? -1.0f : 1.0f;
    const zvrenderer_vertex_textured vertices[4] = {
        {{-1, y}, {0, v_top}}, {{-1, -y}, {0, v_bottom}}, {{1, y}, {1, v_top}}, {{1, -y}, {1, v_bottom}}};
    zvslist<uint8> bytes;
    bytes.AssignBytes(reinterpret_cast<const uint8*>(vertices), 0, sizeof(vertices));
    renderer->CreateVertexBufferTemporary(quad, bytes, zvrenderer::ImmediateLayout(2), zvrenderer::kTriangleStrip);

    // The program is built only once.
    if (!material.program.HasProgram())
        material.Build();
    // If the screen target has no resource, the material receives an empty texture handle.
    material.SetTexture(screen_target.GetTexture());
    return material.program.HasProgram();
}

void zvrenderer_utility_framebuffer_resources::Present(zvrenderer_utility_framebuffer_resources* handle)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!handle || !renderer)
        return;
    // Order: open the view, start a pass that clears the window to opaque black, set states, draw
    // the quad, end the pass and the view, then present.
    zvrenderer_common_uniforms* view = renderer->BeginView(&handle->window_target);
    const float32 black[4] = {0, 0, 0, 1};
    renderer->BeginRenderPass(view, &handle->window_target, 0, true, true, true, black,
                              handle->window_target.GetViewport(), zvstring("present"));
    zvrenderer_blend blend;
    // With blending off, the quad replaces the window's contents instead of mixing with them.
    blend.blend = false;
    renderer->SetRenderStateValues(view, blend, 2, 1, 1, 0);
    renderer->DrawBuffers(view, &handle->material, handle->quad, 0, 0);
    renderer->EndRenderPass(view);
    renderer->EndView(view);
    renderer->Present();
}

void zvrenderer_vulkan_log(const zvstring_literal& format, uint32 a, uint32 b)
{
    zvlog::Print(false, "zvrenderer_vulkan", format, a, b);
}
