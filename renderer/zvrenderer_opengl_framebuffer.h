#pragma once
// The OpenGL side of render targets and occlusion queries: framebuffer objects with their texture,
// renderbuffers and multisampled twin, the borrowed wrapper of the window's framebuffer, and
// GL_SAMPLES_PASSED queries. Deleted on the render thread while the context exists; without a
// current context (the static clean-up at exit) only memory is freed.
#include "foundation/zvmemory.h"
#include "renderer/zvrenderer_framebuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

class zvrenderer_opengl_framebuffer_resource : public zvrenderer_framebuffer_resource
{
public:
    zvrenderer_opengl_framebuffer_resource() = default;
    ~zvrenderer_opengl_framebuffer_resource() override;
    zvrenderer_opengl_framebuffer_resource(const zvrenderer_opengl_framebuffer_resource&) = delete;
    zvrenderer_opengl_framebuffer_resource& operator=(const zvrenderer_opengl_framebuffer_resource&) = delete;

    zvtexture GetTexture() const override { return texture; }
    // Width cut to the texture and, above 3, to a multiple of 4; RGB rows bottom-up.
    bool ReadPixels(uint32& width_io, uint32& height_io, zvslist<uint8>& pixels) override;
    // Multisampled twin [1] into [0] over the whole size; nothing with fewer than two framebuffers.
    void Resolve() override;

    // Makes the framebuffer to draw into current (the twin when multisampled); a layer below the
    // texture's depth of an array or cube texture is attached.
    void Bind(int32 layer);
    // Renderbuffers and framebuffers go, the texture is detached first; nothing for a borrowed one.
    void ReleaseGlObjects();
    bool IsDepthTarget() const { return attachment == 2; }
    uint32 DrawFramebuffer() const;

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer) { zvmemory::Free(pointer); }

    zvtexture texture;
    uint32 width = 0;
    uint32 height = 0;
    uint32 level_count = 1;
    bool borrowed = false;
    bool multisampled = false;
    zvslist<uint32> framebuffers;
    zvslist<uint32> renderbuffers;
    int32 attachment = 0;
    uint32 attachment_point = GL_COLOR_ATTACHMENT0;
    zvtexture second_texture;
};

class zvrenderer_opengl_occlusion_culling : public zvrenderer_occlusion_query
{
public:
    zvrenderer_opengl_occlusion_culling() = default;
    ~zvrenderer_opengl_occlusion_culling() override;
    zvrenderer_opengl_occlusion_culling(const zvrenderer_opengl_occlusion_culling&) = delete;
    zvrenderer_opengl_occlusion_culling& operator=(const zvrenderer_opengl_occlusion_culling&) = delete;

    int32 GetResult(uint64& samples) override;
    bool IsPending() const override { return pending; }

    uint32 query = 0;
    bool pending = false;
    int32 poll_count = 0;
};

// GL samples of a multisample level: 0 none, 1 two, 2 four, 3 and 4 eight, other levels two.
int32 zvrenderer_samples_of(int32 multisample_level);
