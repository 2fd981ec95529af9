#pragma once
// Render targets: the descriptor that every offscreen drawing goes through (size, layers, texture
// format, multisampling) and owns the backend resource the current renderer made for it, and the
// screen bundle that presents the application's offscreen image in the window.
#include "renderer/zvrenderer.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvxglpatch_buffer.h"

// The backend side of a render target.
class zvrenderer_framebuffer_resource : public zvrenderer_resource
{
public:
    // The colour (or depth) texture drawn into; an empty handle for the window.
    virtual zvtexture GetTexture() const = 0;
    // RGB bytes of the image, rows bottom-up; the size may shrink to what was read.
    virtual bool ReadPixels(uint32& width, uint32& height, zvslist<uint8>& pixels) = 0;
    // Copies a multisampled image into the texture.
    virtual void Resolve() = 0;
};

// An occlusion query as its creator holds it.
class zvrenderer_occlusion_query : public zvrenderer_resource
{
public:
    static constexpr int32 kResultReady = 0;
    static constexpr int32 kResultPending = 1;
    static constexpr int32 kResultNone = 2;

    // kResultNone when nothing is pending, kResultPending until the GPU answers, then
    // kResultReady with the sample count.
    virtual int32 GetResult(uint64& samples) = 0;
    virtual bool IsPending() const = 0;
};

// Multisample levels: 0 none, 1 two samples, 2 four, 3 and 4 eight. A caller that wants one sample
// per pixel (no multisampling) passes 0.
class zvrenderer_framebuffer
{
public:
    static constexpr int32 kAttachmentColour = 0;
    static constexpr int32 kAttachmentDepth = 2;

    zvrenderer_framebuffer() = default;
    ~zvrenderer_framebuffer() { Release(); }
    zvrenderer_framebuffer(const zvrenderer_framebuffer&) = delete;
    zvrenderer_framebuffer& operator=(const zvrenderer_framebuffer&) = delete;

    // Replaces the resource by a new one from the current renderer; on failure the target is left
    // empty (no resource, size 0). Layer counts of 1 are stored as 0; a depth target never
    // multisamples.
    bool Create(uint32 width_in, uint32 height_in, int32 layers_in, int32 attachment_in, int32 texture_type_in,
                int32 texture_target_in, bool with_depth, bool with_stencil, int32 multisample_level_in,
                bool mipmaps);
    // Six faces of a cube map; the second flag is not used.
    bool CreateCube(uint32 width_in, uint32 height_in, int32 texture_type_in, bool mipmaps, bool with_depth,
                    bool second, int32 multisample_level_in);
    bool CreateDepthArray(uint32 width_in, uint32 height_in, int32 texture_type_in, bool mipmaps, bool with_depth,
                          bool second, int32 multisample_level_in)
    {
        return CreateCube(width_in, height_in, texture_type_in, mipmaps, with_depth, second, multisample_level_in);
    }
    // Wraps the window's framebuffer of that name.
    void CreateScreen(uint32 width_in, uint32 height_in, uint32 window_framebuffer);
    void Release();
    void Destroy() { Release(); }

    zvrenderer_viewport GetViewport() const;
    // The resource's texture; an empty handle without a resource.
    zvtexture GetTexture() const;
    // Refuses a request larger than the target (false, size 0, empty list).
    bool ReadPixels(uint32& width_io, uint32& height_io, zvslist<uint8>& pixels);

    // Height / width, 1.0 when either side is 0.
    static float32 AspectOf(uint32 width, uint32 height);

    int32 reserved = 0;
    int32 attachment = kAttachmentColour;
    uint32 width = 0;
    uint32 height = 0;
    float32 aspect = 1.0f;
    int32 layers = 0;
    int32 texture_type = 2;
    int32 texture_target = 0;
    int32 multisample_level = 0;
    int32 no_mipmaps = 1;
    zvrenderer_viewport viewport;
    zvrenderer_framebuffer_resource* resource = nullptr;  // owned

private:
    void ResetSize();
    // Stores the size, aspect and the whole-target viewport.
    void SetSize(uint32 width_in, uint32 height_in);
};

// The screen size record the application hands over; only its first member is read.
struct zvrenderer_screen_size
{
    float64 size_mm = 0;
};

// The window target, the offscreen screen target the application draws into, the full-screen
// quad and its material.
class zvrenderer_utility_framebuffer_resources
{
public:
    zvrenderer_utility_framebuffer_resources() = default;
    zvrenderer_utility_framebuffer_resources(const zvrenderer_utility_framebuffer_resources&) = delete;
    zvrenderer_utility_framebuffer_resources& operator=(const zvrenderer_utility_framebuffer_resources&) = delete;

    static void ResetHandle(zvrenderer_utility_framebuffer_resources*& handle) { handle = nullptr; }
    // A new bundle in the handle; false with an empty handle when the material has no program.
    static bool Create(zvrenderer_utility_framebuffer_resources*& handle, uint32 window_framebuffer, uint32 width,
                       uint32 height, const zvrenderer_screen_size& screen_size);
    static void Destroy(zvrenderer_utility_framebuffer_resources*& handle);
    static zvrenderer_framebuffer* GetFramebuffer(zvrenderer_utility_framebuffer_resources* handle);
    // Draws the screen image into the window and swaps the buffers.
    static void Present(zvrenderer_utility_framebuffer_resources* handle);

    zvrenderer_framebuffer window_target;
    zvrenderer_framebuffer screen_target;
    zvrenderer_buffer quad;
    zvshader_screen_texture material;

private:
    bool Initialise(uint32 window_framebuffer, uint32 width, uint32 height, const zvrenderer_screen_size& size);
};

// An information line under "zvrenderer_vulkan" with two unsigned values (the texture encoders'
// progress).
void zvrenderer_vulkan_log(const zvstring_literal& format, uint32 a, uint32 b);
