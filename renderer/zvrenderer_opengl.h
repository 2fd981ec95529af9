#pragma once
// The OpenGL renderer: the one implementation of the renderer interface. It is created on the
// render thread, which owns its context; the platform layer fills its version, limits and
// capability flags while it creates the context.
#include "renderer/zvrenderer.h"
#include "renderer/zvrenderer_uniforms.h"

#include <GL/gl.h>
#include <GL/glext.h>

// The WGL context object of the platform layer. The context itself is process-wide state of the
// layer; the object only marks that the renderer holds one.
class zv_renderer_resource_opengl_texture2d;
class zvshader_source;
class zvshader_program_data;
class zvshader_texture_set;
struct zvtexture_index;
class zvrenderer_opengl_framebuffer_resource;
struct zvrenderer_upload_batch;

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
    // Shuts the shader pipeline down, deletes the state cache, clears the GL renderer pointer and
    // releases the context and its object. GL objects and the context are only released where
    // the context is current on this thread; elsewhere (the static clean-up at exit) only memory
    // is freed.
    ~zvrenderer_opengl() override;

    // Error lines under "zvrenderer_opengl" with two texts (and four integers).
    static void LogError(const zvstring_literal& format, const zvstring& a, const zvstring& b);
    static void LogTextureError(const zvstring_literal& format, const zvstring& a, const zvstring& b, int32 w,
                                int32 h, int32 t, int32 c);
    // Appends the GLSL #extension lines this context needs for a shader of the given GLSL version
    // code and profile (neither core nor ES: compatibility).
    void AppendExtensionLines(zvstring& text, int32 version, bool core, bool es) const;
    // The GL debug callback: high severity as an error line, other types than OTHER as a normal
    // line, the rest not at all.
    static void GLAPIENTRY DebugCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                         const GLchar* message, const void* user);

    // Creates the context on the main window (context kind 0: the desktop list) and ends the
    // handshake: state 3 on success, 4 with the reason on failure. Then the built-in uniforms,
    // the baseline GL state, the depth convention, a new state cache and the streaming ring.
    // Render thread only.
    static bool InitContext(zvrenderer_opengl* renderer, int32 context_kind, bool vertical_sync);
    // The renderer whose context is ready, null before and after.
    static zvrenderer_opengl* GlRenderer();

    void UpdateTexture(zvtexturevalue& record, int32 mip_skip_override, uint32 size_limit) override;
    zvrenderer_resource* CreateMeshBuffers(zvxglpatch_buffer& buffer, bool dynamic_vertices, bool persistent,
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

    // Operations the drawing code fills in (zvrenderer_opengl_pending_*.cpp until then).
    bool CreateShaderProgram(const zvstring& name, const zvslist<zvstring>& defines, zvshader_program& program,
                             const zvshader_description& description, bool colour) override;
    void GenerateMipmaps(const zvtexture& texture) override;
    bool CreateUploadBuffers(const zvtexture& texture, int32 buffer_size, uint32 buffer_count) override;
    void FlushTextureUploads(const zvtexture& texture) override;
    void UpdateTextureRegion(int32 leading, const zvtexture& texture, const uint8* pixels, int32 x, int32 y,
                             int32 width, int32 height) override;
    void UpdateTextureRegion(int32 leading, const zvtexture& texture, const uint16* pixels, int32 x, int32 y,
                             int32 width, int32 height) override;
    void UpdateTextureRegion(int32 leading, const zvtexture& texture, const float32* pixels, int32 x, int32 y,
                             int32 width, int32 height) override;
    void UpdateTextureLevels(int32 leading, const zvtexture& texture, int32 whole_chain, const void* pixels) override;
    void UpdateTextureRegionImmediate(const zvtexture& texture, const void* pixels, int32 x, int32 y, int32 width,
                                      int32 height) override;
    void UpdateTextureLevelsImmediate(const zvtexture& texture, int32 whole_chain, const void* pixels) override;
    void BindBufferTextureData(zvrenderer_texture_buffer* buffer) override;
    void UnbindBufferTextureData(zvrenderer_texture_buffer* buffer) override;
    void UpdateTextureMipChain(int32 leading, const zvtexture& texture, int32 layer, const void* pixels) override;
    bool CreateBufferTexture(uint32 texel_count, int32 texel_format, zvrenderer_texture_buffer*& buffer) override;
    void UpdateBufferTexture(int32 leading, zvrenderer_texture_buffer* buffer, const float32* values,
                             uint32 value_count, uint32 first_value) override;
    void UpdateBufferTextureHalf(int32 leading, zvrenderer_texture_buffer* buffer, const uint16* values,
                                 uint32 first_value, uint32 value_count) override;
    void UpdateVertexData(zvrenderer_buffer& buffer, uint32 byte_offset, const void* data, uint32 byte_count) override;
    void UpdateIndexData(zvrenderer_buffer& buffer, uint32 first_index, const zvslist<uint16>& indices) override;
    void UpdateVertexAndIndexData(zvrenderer_buffer& buffer, uint32 vertex_byte_offset, const void* vertices,
                                  uint32 vertex_byte_count, uint32 index_byte_offset,
                                  const zvslist<uint16>& indices) override;
    zvrenderer_resource* CreateVertexBuffer(zvrenderer_buffer& buffer, const zvslist<uint8>& vertices,
                                            const zvvertex_layout& layout, int32 primitive, bool dynamic_vertices,
                                            bool persistent, const zvslist<uint32>& indices,
                                            bool dynamic_indices) override;
    zvrenderer_resource* CreateVertexBufferFrom(zvrenderer_buffer& buffer, const zvslist<uint8>& vertices,
                                                const zvvertex_layout& layout, int32 primitive,
                                                const zvslist<uint32>& indices) override;
    zvrenderer_resource* CreateVertexBufferTemporary(zvrenderer_buffer& buffer, const zvslist<uint8>& vertices,
                                                     const zvvertex_layout& layout, int32 primitive) override;
    void* MapVertexBuffer(zvrenderer_buffer& buffer) override;
    void UnmapVertexBuffer(zvrenderer_buffer& buffer, uint32 bytes_written) override;
    void* MapIndexBuffer(zvrenderer_buffer& buffer) override;
    void UnmapIndexBuffer(zvrenderer_buffer& buffer, uint32 bytes_written) override;
    void CreateDynamicVertexBuffer(zvrenderer_buffer& buffer, uint32 vertex_count, uint32 vertex_size,
                                   const void* initial, bool dynamic) override;
    void CreateIndexBuffer(zvrenderer_buffer& buffer, uint32 index_count, uint32 index_size, int32 unused,
                           bool dynamic, bool persistent) override;
    void CreateWindowFramebuffer(zvrenderer_framebuffer_resource*& slot, uint32 window_framebuffer) override;
    bool CreateFramebuffer(zvrenderer_framebuffer& target, int32 attachment, bool with_depth,
                           bool with_stencil) override;
    bool CreateCubemapFramebuffer(zvrenderer_framebuffer& target, bool with_depth, bool second) override;
    void BlitFramebuffer(zvrenderer_framebuffer& source, int32 source_layer, zvrenderer_framebuffer& destination,
                         int32 unused, int32 source_x0, int32 source_y0, int32 source_x1, int32 source_y1,
                         int32 destination_x0, int32 destination_y0, int32 destination_x1, int32 destination_y1,
                         bool linear) override;
    bool CreateOcclusionQuery(zvrenderer_resource*& query) override;
    void BeginOcclusionQuery(zvrenderer_resource* query) override;
    void EndOcclusionQuery(zvrenderer_resource* query) override;
    void BeginRenderPass(zvrenderer_common_uniforms* view, zvrenderer_framebuffer* target, int32 layer,
                         bool clear_colour, bool clear_depth, bool clear_stencil, const float32 (&colour)[4],
                         const zvrenderer_viewport& viewport, const zvstring& name) override;
    void EndRenderPass(zvrenderer_common_uniforms* view) override;
    void SetRenderState(zvrenderer_common_uniforms* view, const zvrenderer_state& state) override;
    void SetRenderStateValues(zvrenderer_common_uniforms* view, const zvrenderer_blend& blend, int32 cull_mode,
                              int32 depth_test_off, int32 depth_write_off, int32 depth_mode) override;
    void SetViewport(zvrenderer_common_uniforms* view, const zvrenderer_viewport& viewport) override;
    void SetScissor(zvrenderer_common_uniforms* view, const zvrenderer_viewport& rectangle) override;
    void DisableScissor(zvrenderer_common_uniforms* view) override;
    void SetColorMask(zvrenderer_common_uniforms* view, bool red, bool green, bool blue, bool alpha) override;
    void EnableStencilTest(zvrenderer_common_uniforms* view, bool on) override;
    void SetStencilWrite(zvrenderer_common_uniforms* view, uint8 reference) override;
    void SetStencilTest(zvrenderer_common_uniforms* view, uint8 reference, bool equal) override;
    void SetPolygonOffset(zvrenderer_common_uniforms* view, float32 factor, float32 units) override;
    void DisablePolygonOffset(zvrenderer_common_uniforms* view) override;
    void DrawPatch(zvrenderer_common_uniforms* view, zvshader* material, zvxglpatch_buffer& holder,
                   int32 range_index) override;
    void DrawBuffers(zvrenderer_common_uniforms* view, zvshader* material, zvrenderer_buffer& buffer,
                     uint32 count, uint32 first) override;
    void DrawBuffersIndexed(zvrenderer_common_uniforms* view, zvshader* material,
                            zvrenderer_buffer& vertices, zvrenderer_buffer& indices, uint32 count,
                            uint32 first) override;
    void DrawBuffersRange(zvrenderer_common_uniforms* view, zvshader* material, zvrenderer_buffer& buffer,
                          uint32 index_count, uint32 first_index, int32 base_vertex, int32 primitive) override;
    void DrawImmediateTextured(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                               const zvslist<zvrenderer_vertex_textured>& vertices) override;
    void DrawImmediateColored(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                              const zvslist<zvrenderer_vertex_colored>& vertices) override;
    void DrawImmediatePaint(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                            const zvslist<uint16>& indices, const zvslist<zvrenderer_vertex_paint>& vertices) override;
    void DrawImmediateTexturedColor8(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                     const zvslist<uint16>& indices,
                                     const zvslist<zvrenderer_vertex_textured_color8>& vertices) override;
    void DrawImmediateTexturedColor(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                    const zvslist<uint16>& indices,
                                    const zvslist<zvrenderer_vertex_textured_color>& vertices) override;
    void DrawImmediateColoredIndexed(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                     const zvslist<uint16>& indices,
                                     const zvslist<zvrenderer_vertex_colored>& vertices) override;
    void SetDebugOutput(bool on) override;
    bool IsDebugOutputEnabled() const override;
    void BeginMarker(const zvstring& text) override;
    void EndMarker(const zvstring& text) override;
    void ResetState() override;
    void BeginFrame() override;
    void EndFrame() override;

    // Views, render targets and framebuffer objects.
    zvrenderer_common_uniforms* BeginView(zvrenderer_framebuffer* target) override;
    zvrenderer_common_uniforms* BeginViewArray(zvrenderer_framebuffer* target) override;
    void EndView(zvrenderer_common_uniforms* view) override;
    // Takes the texture; builds the framebuffers and renderbuffers of a target and checks them
    // (the reason logged). Sample code: the multisample level.
    bool CreateFramebufferObject(zvrenderer_opengl_framebuffer_resource& resource, zvtexture&& texture,
                                 int32 attachment, bool with_depth, bool with_stencil, int32 sample_code);

    // Program use, material binding and the built-in uniform upload before each draw.
    void ApplyMaterial(zvshader* material);
    void UploadCommonUniforms(zvrenderer_common_uniforms* view);
    void UseProgram(const zvshader_program_data* program);
    // Binds a texture to every sampler of the program: set entry k to sampler k, or the sampler's
    // stand-in where the entry is missing or has no GL texture, so no unit keeps an earlier draw's.
    void BindMaterialTextures(const zvshader_texture_set& textures, const zvshader_program_data* program);
    // The one-colour texture of the sampler's index (made on first use), else nothing of its kind.
    void BindDefaultTexture(uint32 unit, const zvtexture_index& sampler);
    // The GLSL stage texts of a shader for this context, cached for the process; null on failure.
    zvshader_source* AssembleShaderSource(const zvstring& name, const zvshader_description& description,
                                          const zvslist<zvstring>& defines);
    zvstring AssembleStage(int32 kind, const zvstring& raw, const zvshader_description& description,
                           const zvslist<zvstring>& defines) const;
    // Kind "prg" link, "val" validate, else compile status; on failure the status text is
    // "(" kind ":" log length ":" log ")".
    static bool CheckShaderStatus(const zvshader_source& source, uint32 object, const char* kind, zvstring& status);

    // Vertex layouts, primitive restart and the streaming ring.
    void SetPrimitiveRestart(int32 primitive, uint32 index_size, bool restart);
    // Streams the vertices (in the immediate layout of that number) and the optional 16-bit
    // indices through the ring and draws them.
    void DrawImmediate(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive, int32 layout,
                       const void* vertices, uint32 vertex_count, const zvslist<uint16>* indices);
    // Fences the ring's current element, moves to the next one and waits until it is free.
    void AdvanceStreamingRing();

    // Names the other parts of the program use for the buffer-texture operations.
    bool HasTextureBuffers() const { return SupportsTextureBuffer(); }
    bool CreateTextureBuffer(uint32 texel_count, int32 texel_format, zvrenderer_texture_buffer*& buffer)
    {
        return CreateBufferTexture(texel_count, texel_format, buffer);
    }
    void UpdateTextureBuffer(int32 leading, zvrenderer_texture_buffer* buffer, const float32* values,
                             uint32 value_count, uint32 first_value)
    {
        UpdateBufferTexture(leading, buffer, values, value_count, first_value);
    }
    void BeginBufferUpdate(zvrenderer_texture_buffer* buffer) { BindBufferTextureData(buffer); }
    void EndBufferUpdate(zvrenderer_texture_buffer* buffer) { UnbindBufferTextureData(buffer); }

    // The GL texture of a handle's record, null without one.
    static zv_renderer_resource_opengl_texture2d* TextureResource(const zvtexture& texture);
    // Float to 16-bit half: truncated mantissa, exponent 0 below 2^-14, +-65504 from 2^16 up.
    static uint16 FloatToHalf(float32 value);
    // Fills the batch of one update (level-0 rectangle, or the whole chain from that size) and
    // takes the next unpack buffer in rotation; false when nothing would be written.
    static bool CreateUploadBatch(zv_renderer_resource_opengl_texture2d& resource, const zvtexturevalue& record,
                                  uint32 layer, uint32 x, uint32 y, uint32 width, uint32 height, bool whole_chain,
                                  const uint8* data, zvrenderer_upload_batch& batch);
    // Copies the batch into its unpack buffer, queues it and applies the queue when due.
    void StageUploadBatch(zv_renderer_resource_opengl_texture2d& resource, const zvrenderer_upload_batch& batch);
    static void ExecuteUploadBatches(zv_renderer_resource_opengl_texture2d& resource, bool direct_state_access);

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
    // The built-in uniform values, returned by BeginView as the view.
    zvrenderer_common_uniforms shared_uniforms;

private:
    void ReleasePlatformContext();
    // Queues (or, for 1D textures, writes) one update of the texture.
    void RecordTextureUpdate(const zvtexture& texture, uint32 layer, int32 x, int32 y, int32 width, int32 height,
                             bool whole_chain, const void* pixels);
};
