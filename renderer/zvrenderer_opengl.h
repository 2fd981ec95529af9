#pragma once
// The OpenGL renderer: the one implementation of the renderer interface. It is created on the
// render thread, which owns its context; the platform layer fills its version, limits and
// capability flags while it creates the context.
#include "renderer/zvrenderer.h"

// The WGL context object of the platform layer. The context itself is process-wide state of the
// layer; the object only marks that the renderer holds one.
class zvsysrenderer_backend_opengl
{
public:
    zvsysrenderer_backend_opengl() = default;
    zvsysrenderer_backend_opengl(const zvsysrenderer_backend_opengl&) = delete;
    zvsysrenderer_backend_opengl& operator=(const zvsysrenderer_backend_opengl&) = delete;
};

class zvrenderer_opengl : public zvrenderer
{
public:
    static constexpr int32 kProfileCore = 0;
    static constexpr int32 kProfileEs = 1;
    static constexpr int32 kProfileCompatibility = 2;

    zvrenderer_opengl();
    // Releases the context (after the platform layer has made none current) and its object.
    ~zvrenderer_opengl() override;

    // Creates the context on the main window (context kind 0: the desktop list) and ends the
    // handshake: state 3 on success, 4 with the reason on failure. Render thread only.
    static bool InitContext(zvrenderer_opengl* renderer, int32 context_kind, bool vertical_sync);
    // The renderer whose context is ready, null before and after.
    static zvrenderer_opengl* GlRenderer();

    void UpdateTexture(zvtexturevalue& record, int32 mip_skip_override, uint32 size_limit) override;
    void CreateMeshBuffers(zvxglpatch_buffer& buffer, bool dynamic_vertices, bool persistent,
                           bool dynamic_indices) override;
    bool SupportsPrimitiveRestart() const override { return primitive_restart; }
    bool SupportsBaseVertex() const override { return base_vertex; }
    bool SupportsDebugOutput() const override { return debug_output; }
    bool SupportsLayeredFramebuffer() const override { return layered_framebuffer; }
    bool SupportsTextureArray() const override { return texture_array; }
    bool SupportsTextureBuffer() const override { return texture_buffer; }
    bool SupportsViewportIndexed() const override { return viewport_indexed; }
    bool IsDepthZeroToOne() const override { return false; }
    bool SupportsMultiDrawIndirect() const override { return multi_draw_indirect; }
    bool SupportsReservedFeature() const override { return reserved; }
    bool IsTextureOriginTop() const override { return false; }
    void Finish() override;
    void OnWindowResize(bool fullscreen, uint32 width, uint32 height) override;
    void Present() override;

    int32 gl_version = 0;  // major x 10 + minor
    int32 profile = kProfileCompatibility;
    // Capability flags, written by the platform layer.
    bool direct_state_access = false;
    bool gpu_shader4 = false;
    bool rgtc = false;
    bool instanced_draw = false;
    bool base_vertex = false;
    bool uniform_buffer = false;
    bool texture_buffer = false;
    bool texture_array = false;
    bool texture_storage = false;
    bool buffer_storage = false;
    bool bindless_texture = false;
    bool primitive_restart = false;
    bool occlusion_query = false;
    bool clip_control = false;
    bool polygon_offset_clamp = false;
    bool invalidate_subdata = false;
    bool multi_bind = false;
    bool multi_draw_indirect = false;
    bool packed_2_10_10_10 = false;
    bool vertex_attrib_binding = false;
    bool explicit_location = false;
    bool seamless_cube_map = false;
    bool debug_output = false;
    bool nv_unified_memory = false;
    bool reserved = false;
    bool stereo_view = false;
    bool viewport_indexed = false;
    bool layered_framebuffer = false;
    zvsysrenderer_backend_opengl* platform_context = nullptr;  // owned

private:
    void ReleasePlatformContext();
};
