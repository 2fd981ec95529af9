#pragma once
// The renderer interface every drawing subsystem works through. One renderer exists at a time,
// reachable through the current-renderer pointer; it lives on the render thread, and only its
// texture upload queue is touched by other threads.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "scene_data/zvvertex_layout.h"

#include <mutex>

class zvtexturevalue;
class zvtexture;
class zvxglpatch_buffer;
class zvxglgeometry;
class zvrenderer_buffer;
class zvrenderer_resource;
class zvrenderer_framebuffer;
class zvrenderer_framebuffer_resource;
class zvrenderer_common_uniforms;
class zvshader;
class zvshader_program;
class zvshader_description;
class zvcamera;
struct zvrenderer_shadow_cascades;
struct zvrenderer_shadow_offsets;

// One texture waiting for its first GPU upload; the record is the key and is not owned.
struct zvrenderer_upload_entry
{
    zvtexturevalue* record = nullptr;
    int32 mip_skip_override = 0;
    bool release = false;  // free the CPU pixel data after the upload
};

// Counters a renderer may report; this system's renderers report zeros.
struct zvrenderer_statistics
{
    uint64 counters[4] = {0, 0, 0, 0};
    uint32 small_counter = 0;
};

struct zvrenderer_viewport
{
    int32 x = 0;
    int32 y = 0;
    int32 width = 0;
    int32 height = 0;
    float32 aspect = 1.0f;
};

// Blend factor indices: 0 zero, 1 one, 2 source colour, 3 destination colour, 4 source alpha,
// 5 destination alpha, 6 one minus source colour, 7 one minus source alpha.
struct zvrenderer_blend
{
    bool blend = false;
    bool alpha_to_coverage = false;
    int32 source_colour = 4;
    int32 destination_colour = 7;
    int32 source_alpha = 4;
    int32 destination_alpha = 7;
};

// The pipeline state of a draw: the blend part, then cull mode (0 none, 1 front, 2 back), the
// two depth switches and the depth mode (0 less or greater with reversed depth, 1 equal).
struct zvrenderer_state : zvrenderer_blend
{
    int32 cull_mode = 2;
    int32 depth_test_off = 0;
    int32 depth_write_off = 0;
    int32 depth_mode = 0;
};

// A buffer texture as its creator holds it; the backend derives the real one.
class zvrenderer_texture_buffer
{
public:
    virtual ~zvrenderer_texture_buffer() = default;
    virtual bool IsValid() const = 0;
};

// Vertices of the immediate draws, one type per immediate layout (1 to 5).
struct zvrenderer_vertex_colored  // layout 1
{
    float32 colour[4];
    float32 position[4];
};
struct zvrenderer_vertex_textured  // layout 2
{
    float32 position[2];
    float32 texcoord[2];
};
struct zvrenderer_vertex_textured_color  // layout 3
{
    float32 position[4];
    float32 texcoord[4];
    float32 colour[4];
};
struct zvrenderer_vertex_textured_color8  // layout 4
{
    float32 position[2];
    float32 texcoord[2];
    uint8 colour[4];
};
struct zvrenderer_vertex_paint  // layout 5, the painter's vertex
{
    float32 position[3];
    float32 texcoord0[4];
    float32 texcoord1[2];
    uint8 colour[4];
};
static_assert(sizeof(zvrenderer_vertex_colored) == 32 && sizeof(zvrenderer_vertex_textured) == 16 &&
              sizeof(zvrenderer_vertex_textured_color) == 48 && sizeof(zvrenderer_vertex_textured_color8) == 20 &&
              sizeof(zvrenderer_vertex_paint) == 40);

class zvrenderer
{
public:
    // Primitive codes of draws and buffer sets; any other value draws points.
    static constexpr int32 kTriangles = 2;
    static constexpr int32 kTriangleStrip = 3;
    static constexpr int32 kImmediateLayoutCount = 6;

    explicit zvrenderer(int32 kind);
    zvrenderer(const zvrenderer&) = delete;
    zvrenderer& operator=(const zvrenderer&) = delete;

    // ---- lifetime, capabilities and statistics
    virtual ~zvrenderer();
    // Compiles and links the named shader with the defines; true when the handle holds the program.
    virtual bool CreateShaderProgram(const zvstring& name, const zvslist<zvstring>& defines, zvshader_program& program,
                                     const zvshader_description& description, bool colour) = 0;
    // Creates the GPU texture of the record or replaces its contents. A negative override means the
    // renderer's own mip skip count; a size limit of 0 means no limit beyond the renderer's.
    virtual void UpdateTexture(zvtexturevalue& record, int32 mip_skip_override, uint32 size_limit) = 0;
    virtual bool SupportsPrimitiveRestart() const { return false; }
    virtual bool SupportsBaseVertex() const { return false; }
    virtual bool SupportsDebugOutput() const { return false; }
    virtual bool SupportsLayeredFramebuffer() const { return false; }
    virtual bool SupportsTextureArray() const { return false; }
    virtual bool SupportsTextureBuffer() const { return false; }
    virtual bool SupportsViewportIndexed() const { return false; }
    // Clip-space depth 0..1 with y negated.
    virtual bool IsDepthZeroToOne() const { return false; }
    virtual bool SupportsMultiDrawIndirect() const { return false; }
    virtual bool SupportsReservedFeature() const { return false; }
    // Row 0 of a render-target image is its top row.
    virtual bool IsTextureOriginTop() const { return true; }
    virtual void GetStatistics(zvrenderer_statistics& statistics);

    // ---- textures (an empty handle is ignored)
    virtual void GenerateMipmaps(const zvtexture& texture) = 0;
    virtual bool CreateUploadBuffers(const zvtexture& texture, int32 buffer_size, uint32 buffer_count) = 0;
    virtual void FlushTextureUploads(const zvtexture& texture) = 0;
    // Level-0 rectangles, clipped to the texture; the leading value has no use here.
    virtual void UpdateTextureRegion(int32 leading, const zvtexture& texture, const uint8* pixels, int32 x, int32 y,
                                     int32 width, int32 height) = 0;
    virtual void UpdateTextureRegion(int32 leading, const zvtexture& texture, const uint16* pixels, int32 x, int32 y,
                                     int32 width, int32 height) = 0;
    virtual void UpdateTextureRegion(int32 leading, const zvtexture& texture, const float32* pixels, int32 x, int32 y,
                                     int32 width, int32 height) = 0;
    // The whole level 0, or with the flag the whole mip chain from one block.
    virtual void UpdateTextureLevels(int32 leading, const zvtexture& texture, int32 whole_chain, const void* pixels) = 0;
    virtual void UpdateTextureRegionImmediate(const zvtexture& texture, const void* pixels, int32 x, int32 y,
                                              int32 width, int32 height) = 0;
    virtual void UpdateTextureLevelsImmediate(const zvtexture& texture, int32 whole_chain, const void* pixels) = 0;
    virtual void BindBufferTextureData(zvrenderer_texture_buffer* buffer) = 0;
    virtual void UnbindBufferTextureData(zvrenderer_texture_buffer* buffer) = 0;
    virtual void UpdateTextureMipChain(int32 leading, const zvtexture& texture, int32 layer, const void* pixels) = 0;
    // Replaces the handle's object; false with an emptied handle when buffer textures are missing.
    virtual bool CreateBufferTexture(uint32 texel_count, int32 texel_format, zvrenderer_texture_buffer*& buffer) = 0;
    virtual void UpdateBufferTexture(int32 leading, zvrenderer_texture_buffer* buffer, const float32* values,
                                     uint32 value_count, uint32 first_value) = 0;
    virtual void UpdateBufferTextureHalf(int32 leading, zvrenderer_texture_buffer* buffer, const uint16* values,
                                         uint32 first_value, uint32 value_count) = 0;

    // ---- geometry buffers
    virtual void UpdateVertexData(zvrenderer_buffer& buffer, uint32 byte_offset, const void* data,
                                  uint32 byte_count) = 0;
    virtual void UpdateIndexData(zvrenderer_buffer& buffer, uint32 first_index, const zvslist<uint16>& indices) = 0;
    virtual void UpdateVertexAndIndexData(zvrenderer_buffer& buffer, uint32 vertex_byte_offset, const void* vertices,
                                          uint32 vertex_byte_count, uint32 index_byte_offset,
                                          const zvslist<uint16>& indices) = 0;
    // Uploads a packed patch buffer; returns the resource it stored in the buffer's set.
    virtual zvrenderer_resource* CreateMeshBuffers(zvxglpatch_buffer& holder, bool dynamic_vertices, bool persistent,
                                                   bool dynamic_indices) = 0;
    virtual zvrenderer_resource* CreateVertexBuffer(zvrenderer_buffer& buffer, const zvslist<uint8>& vertices,
                                                    const zvvertex_layout& layout, int32 primitive,
                                                    bool dynamic_vertices, bool persistent,
                                                    const zvslist<uint32>& indices, bool dynamic_indices) = 0;
    virtual zvrenderer_resource* CreateVertexBufferFrom(zvrenderer_buffer& buffer, const zvslist<uint8>& vertices,
                                                        const zvvertex_layout& layout, int32 primitive,
                                                        const zvslist<uint32>& indices) = 0;
    virtual zvrenderer_resource* CreateVertexBufferTemporary(zvrenderer_buffer& buffer,
                                                             const zvslist<uint8>& vertices,
                                                             const zvvertex_layout& layout, int32 primitive) = 0;
    virtual void* MapVertexBuffer(zvrenderer_buffer& buffer) = 0;
    virtual void UnmapVertexBuffer(zvrenderer_buffer& buffer, uint32 bytes_written) = 0;
    virtual void* MapIndexBuffer(zvrenderer_buffer& buffer) = 0;
    virtual void UnmapIndexBuffer(zvrenderer_buffer& buffer, uint32 bytes_written) = 0;
    virtual void CreateDynamicVertexBuffer(zvrenderer_buffer& buffer, uint32 vertex_count, uint32 vertex_size,
                                           const void* initial, bool dynamic) = 0;
    virtual void CreateIndexBuffer(zvrenderer_buffer& buffer, uint32 index_count, uint32 index_size, int32 unused,
                                   bool dynamic, bool persistent) = 0;

    // ---- render targets and queries
    virtual void CreateWindowFramebuffer(zvrenderer_framebuffer_resource*& slot, uint32 window_framebuffer) = 0;
    // Attachment 0 colour, 2 depth.
    virtual bool CreateFramebuffer(zvrenderer_framebuffer& target, int32 attachment, bool with_depth,
                                   bool with_stencil) = 0;
    virtual bool CreateCubemapFramebuffer(zvrenderer_framebuffer& target, bool with_depth, bool second) = 0;
    // A negative source layer means none.
    virtual void BlitFramebuffer(zvrenderer_framebuffer& source, int32 source_layer,
                                 zvrenderer_framebuffer& destination, int32 unused, int32 source_x0, int32 source_y0,
                                 int32 source_x1, int32 source_y1, int32 destination_x0, int32 destination_y0,
                                 int32 destination_x1, int32 destination_y1, bool linear) = 0;
    virtual bool CreateOcclusionQuery(zvrenderer_resource*& query) = 0;
    virtual void BeginOcclusionQuery(zvrenderer_resource* query) = 0;
    virtual void EndOcclusionQuery(zvrenderer_resource* query) = 0;

    // ---- views and render passes
    virtual zvrenderer_common_uniforms* BeginView(zvrenderer_framebuffer* target);
    virtual zvrenderer_common_uniforms* BeginViewArray(zvrenderer_framebuffer* target);
    virtual void BeginRenderPass(zvrenderer_common_uniforms* view, zvrenderer_framebuffer* target, int32 layer,
                                 bool clear_colour, bool clear_depth, bool clear_stencil,
                                 const float32 (&colour)[4], const zvrenderer_viewport& viewport,
                                 const zvstring& name) = 0;
    virtual void EndRenderPass(zvrenderer_common_uniforms* view) = 0;
    virtual void EndView(zvrenderer_common_uniforms* view);
    virtual void ReservedViewHook(zvrenderer_common_uniforms* view);

    // ---- pipeline state
    virtual void SetRenderState(zvrenderer_common_uniforms* view, const zvrenderer_state& state) = 0;
    virtual void SetRenderStateValues(zvrenderer_common_uniforms* view, const zvrenderer_blend& blend,
                                      int32 cull_mode, int32 depth_test_off, int32 depth_write_off,
                                      int32 depth_mode) = 0;
    virtual void SetViewport(zvrenderer_common_uniforms* view, const zvrenderer_viewport& viewport) = 0;
    virtual void SetScissor(zvrenderer_common_uniforms* view, const zvrenderer_viewport& rectangle) = 0;
    virtual void DisableScissor(zvrenderer_common_uniforms* view) = 0;
    virtual void SetColorMask(zvrenderer_common_uniforms* view, bool red, bool green, bool blue, bool alpha) = 0;
    virtual void EnableStencilTest(zvrenderer_common_uniforms* view, bool on) = 0;
    virtual void SetStencilWrite(zvrenderer_common_uniforms* view, uint8 reference) = 0;
    virtual void SetStencilTest(zvrenderer_common_uniforms* view, uint8 reference, bool equal) = 0;
    virtual void SetPolygonOffset(zvrenderer_common_uniforms* view, float32 factor, float32 units) = 0;
    virtual void DisablePolygonOffset(zvrenderer_common_uniforms* view) = 0;

    // ---- draws
    virtual void DrawPatch(zvrenderer_common_uniforms* view, zvshader* material, zvxglpatch_buffer& holder,
                           int32 range_index) = 0;
    // A count of 0 draws everything.
    virtual void DrawBuffers(zvrenderer_common_uniforms* view, zvshader* material,
                             zvrenderer_buffer& buffer, uint32 count, uint32 first) = 0;
    virtual void DrawBuffersIndexed(zvrenderer_common_uniforms* view, zvshader* material,
                                    zvrenderer_buffer& vertices, zvrenderer_buffer& indices, uint32 count,
                                    uint32 first) = 0;
    virtual void DrawBuffersRange(zvrenderer_common_uniforms* view, zvshader* material,
                                  zvrenderer_buffer& buffer, uint32 index_count, uint32 first_index,
                                  int32 base_vertex, int32 primitive) = 0;
    virtual void DrawImmediateTextured(zvrenderer_common_uniforms* view, zvshader* material,
                                       int32 primitive, const zvslist<zvrenderer_vertex_textured>& vertices) = 0;
    virtual void DrawImmediateColored(zvrenderer_common_uniforms* view, zvshader* material,
                                      int32 primitive, const zvslist<zvrenderer_vertex_colored>& vertices) = 0;
    virtual void DrawImmediatePaint(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                    const zvslist<uint16>& indices,
                                    const zvslist<zvrenderer_vertex_paint>& vertices) = 0;
    virtual void DrawImmediateTexturedColor8(zvrenderer_common_uniforms* view, zvshader* material,
                                             int32 primitive, const zvslist<uint16>& indices,
                                             const zvslist<zvrenderer_vertex_textured_color8>& vertices) = 0;
    virtual void DrawImmediateTexturedColor(zvrenderer_common_uniforms* view, zvshader* material,
                                            int32 primitive, const zvslist<uint16>& indices,
                                            const zvslist<zvrenderer_vertex_textured_color>& vertices) = 0;
    virtual void DrawImmediateColoredIndexed(zvrenderer_common_uniforms* view, zvshader* material,
                                             int32 primitive, const zvslist<uint16>& indices,
                                             const zvslist<zvrenderer_vertex_colored>& vertices) = 0;

    // ---- debugging, frames and presentation
    virtual void SetDebugOutput(bool on) = 0;
    virtual bool IsDebugOutputEnabled() const = 0;
    virtual void BeginMarker(const zvstring& text) = 0;
    virtual void EndMarker(const zvstring& text) = 0;
    virtual void ResetState() = 0;
    // Waits until the GPU has executed all commands.
    virtual void Finish() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void OnWindowResize(bool fullscreen, uint32 width, uint32 height) = 0;
    // Presents the finished frame.
    virtual void Present() = 0;

    // ---- services of the base
    // The immediate-draw vertex layouts 0 to 5, built once.
    static const zvvertex_layout& ImmediateLayout(int32 index);

    // Builds the define list from the non-empty texts in order and asks for the program; on
    // failure logs the error and leaves the handle empty. True when the handle holds the program.
    bool LoadShader(zvshader_program& program, const zvstring& name, const zvshader_description& description,
                    bool colour, const zvstring& define0, const zvstring& define1, const zvstring& define2,
                    const zvstring& define3, const zvstring& define4, const zvstring& define5);
    // The texture index whose name hash matches, or -1 with an error line.
    int32 GetTextureIndexByName(uint64 name_hash);
    bool HasTextureIndexName(uint64 name_hash);
    // The one colour that stands in for a missing map of that texture index (white diffuse and
    // ambient, flat normal, black specular, reflection, luminance and illumination); false for
    // the indices without one, which sample as unbound.
    static bool DefaultTextureColour(int32 texture_index, uint8 (&rgba)[4]);
    // Gives every patch a shared buffer, uploads the buffers without a GPU resource and frees their
    // CPU data; with free_patch_data and static vertices the patches' own lists go too.
    void UploadSceneMeshes(zvxglgeometry& geometry, bool free_patch_data, bool dynamic_vertices,
                           bool dynamic_indices);

    // Shared uniform state (zvrenderer_uniforms.cpp). Each setter works on the view it is given and
    // returns true when nothing changed beyond its tolerance; a null view changes nothing.
    bool SetModelviewMatrix(zvrenderer_common_uniforms* view, const zvmatrix4d& modelview);
    bool SetModelviewProjection(zvrenderer_common_uniforms* view, const zvmatrix4d& projection_modelview,
                                const zvmatrix4d& modelview);
    // Reversed depth first maps clip depth -1..1 to 1..0, a zero-to-one renderer then negates y.
    bool SetProjection(zvrenderer_common_uniforms* view, const zvmatrix4d& projection);
    // An orthographic projection for this renderer's depth conventions, stored and handed back.
    bool MakeProjection(zvrenderer_common_uniforms* view, zvmatrix4d& out, float64 left, float64 right,
                        float64 bottom, float64 top, float64 near_plane, float64 far_plane);
    void SetCameraUniforms(zvrenderer_common_uniforms* view, const zvcamera& camera);
    void SetLightUniforms(zvrenderer_common_uniforms* view, const zvvector3d& world_direction,
                          const zvvector4d& ambient, const zvvector4d& diffuse, const zvvector4d& specular,
                          const zvmatrix4d& view_matrix);
    bool SetLightExposure(zvrenderer_common_uniforms* view, const zvvector3d& exposure);
    bool SetLightContrastFactor(zvrenderer_common_uniforms* view, float64 factor);
    bool SetToneUniforms(zvrenderer_common_uniforms* view, const zvvector4d& tone_mapping,
                         const zvvector4d& tone_balance);
    bool SetAtmosphereUniforms(zvrenderer_common_uniforms* view, const zvvector3d& horizon_colour,
                               const zvvector3d& horizon_colour_sun, const zvvector3d& unused_a,
                               const zvvector3d& unused_b, float64 fog_strength);
    bool SetObjectFadeout(zvrenderer_common_uniforms* view, float64 first, float64 second);
    void SetShadowCascades(zvrenderer_common_uniforms* view, const zvrenderer_shadow_cascades& cascades,
                           float64 max_distance, float64 fade_distance, float64 fade_scale,
                           const zvrenderer_shadow_offsets& offsets, float64 shadow_map_size);

    // Upload queue (any thread).
    void QueueTextureUpload(zvtexture& texture, int32 mip_skip_override, bool release);
    void QueueTextureUpload(zvtexturevalue* record, int32 mip_skip_override, bool release);
    uint32 UploadQueuedTextures(uint32 size_limit);
    void CancelTextureUpload(zvtexturevalue* record);
    int64 QueuedUploadCount();

    // Current renderer and the render-thread handshake (process-wide). The render thread makes a
    // renderer current, initialises it and may ask for a new window; the main thread serves those
    // requests in WaitForRenderThread until the renderer is ready (true) or has failed (false).
    // States: 0 current set or released, 1 window wanted, 2 window re-created, 3 ready, 4 failed
    // with a reason, 5 renderer deleted after the failure.
    static zvrenderer* Current();
    // Deletes the previous current renderer; state 0.
    static void SetCurrent(zvrenderer* renderer);
    // Deletes the current renderer; state 0.
    static void ReleaseCurrent();
    // Deletes the current renderer; state 5, the reason kept.
    static void SetInitFailed();
    // Render thread: state 1, then waits (1 ms polls, no time-out) until the main thread set 2.
    static void RequestWindowRecreate();
    // Main thread: re-creates the main window on state 1, copies the reason on 4 and 5, returns
    // on 3 (true, empty text) or 5 (false).
    static bool WaitForRenderThread(zvstring& error_text);
    // Sets the handshake state (3 with an emptied error text, or 4 with the reason) at the end of
    // the renderer's initialisation.
    static void SetInitResult(bool success, const zvstring& error_text);
    static int32 HandshakeState();

    // Driver limits and identification, filled when the context is created.
    int32 max_texture_size = 0;
    int32 texture_size_cap = 0;
    float32 max_anisotropy = 0;
    float64 max_viewport_width = 0;
    float64 max_viewport_height = 0;
    int32 mip_skip_count = 0;
    int32 video_memory = 0;
    int32 shader_quality = 2;
    bool reversed_depth = false;
    float64 glass_transparency[2] = {0, 0};
    int32 api_version = 0;
    zvstring vendor;
    zvstring renderer_name;
    zvstring version_text;
    int32 renderer_kind;

private:
    std::mutex upload_lock;
    zvslist<zvrenderer_upload_entry> upload_queue;
};
