/*
 * The test drives engine code against recording_renderer, then reads back copies of what it saw
 * through Recorded and Calls and resets them with ClearRecorded between steps. The answers the
 * engine asks for come from public fields the test sets beforehand: capabilities for the Supports*
 * queries, fail_shader_programs for program creation, and the result and samples of each
 * zvtest_query. The handles it gives out are zvtest_resource objects whose kind names what made
 * them. The view pointers from BeginView all point at the one view_block.
 */
#pragma once
// The renderer of the test suites: it implements every operation by recording the call with its
// arguments (state records, viewports, vertex and index lists by value), answers program requests
// with registered programs (or with failure, when asked) and takes its capability answers from
// the test. Texture uploads are also kept in their own list.
#include "renderer/zvrenderer.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_uniforms.h"
#include "scene_data/zvtexture.h"

#include <mutex>
#include <string>
#include <vector>

// The arguments of one UpdateTexture call. record points at the caller's texture record, not a
// copy, so reading through it later shows the record as it is now. data_bytes keeps the byte count
// as it stood at the call, for comparison.
struct texture_upload_call
{
    zvtexturevalue* record;
    // mip_skip_override and size_limit hold UpdateTexture's parameters of the same names.
    int32 mip_skip_override;
    uint32 size_limit;
    int64 data_bytes;  // what the record held when it was uploaded
};

// One recorded call: its operation name and its arguments, by kind, in argument order.
struct zvtest_renderer_call
{
    // The operation name, which Recorded(name) selects on.
    std::string name;
    // int64 holds every int32 and uint32 argument value without loss.
    std::vector<int64> ints;           // integers and flags
    // float64 holds every float32 argument exactly.
    std::vector<float64> floats;       // float values (clear colours, offsets)
    std::vector<std::string> texts;    // names, defines and markers
    // Only addresses are kept, for identity checks against the test's own objects. Nothing they
    // point at is copied, so dereferencing one is valid only while the test keeps that object
    // alive.
    std::vector<const void*> objects;  // views, targets, buffers, materials, textures
    zvrenderer_state state;            // SetRenderState and SetRenderStateValues
    zvrenderer_viewport viewport;      // passes, viewports and scissors
    std::vector<uint8> bytes;          // vertex and pixel data
    // uint32 even though UpdateIndexData and the indexed immediate draws take uint16 lists, so
    // both widths fit this one field.
    std::vector<uint32> indices;       // index lists
};

// Answers for the capability queries. The overrides read these fields on every call, so a test may
// change one between steps and the next query sees the new value.
struct zvtest_renderer_capabilities
{
    bool primitive_restart = false;
    bool base_vertex = false;
    bool debug_output = false;
    bool layered_framebuffer = false;
    bool texture_array = false;
    bool texture_buffer = false;
    bool viewport_indexed = false;
    bool depth_zero_to_one = false;
    bool multi_draw_indirect = false;
    // Unlike the other answers, the texture origin defaults to top. A test that wants the other
    // origin must clear this field.
    bool texture_origin_top = true;
};

// What the recording renderer stores where a real one keeps a GPU object.
class zvtest_resource : public zvrenderer_resource
{
public:
    // The label is copied into a std::string, so a literal or temporary passed as kind need not
    // outlive the resource; tests tell handles apart by it.
    explicit zvtest_resource(const char* kind_) : kind(kind_) {}
    std::string kind;
};

// The occlusion query it hands out: the test sets the answer the next GetResult gives.
class zvtest_query : public zvrenderer_occlusion_query
{
public:
    // samples_out is written whatever result holds, so a test that sets only result still gets the
    // last sample count it set, or zero.
    int32 GetResult(uint64& samples_out) override
    {
        samples_out = samples;
        return result;
    }
    // A new query starts at kResultNone, so it is not pending until the test sets kResultPending;
    // IsPending answers false for every other value.
    bool IsPending() const override { return result == kResultPending; }
    int32 result = kResultNone;
    uint64 samples = 0;
};

// Engine code takes it as a plain zvrenderer. The test keeps the concrete type to reach the
// read-back methods and the answer fields below.
class recording_renderer : public zvrenderer
{
public:
    recording_renderer();
    ~recording_renderer() override;

    bool CreateShaderProgram(const zvstring& name, const zvslist<zvstring>& defines, zvshader_program& program,
                             const zvshader_description& description, bool colour) override;
    void UpdateTexture(zvtexturevalue& record, int32 mip_skip_override, uint32 size_limit) override;
    // Each capability query returns its field of capabilities directly and does nothing else.
    bool SupportsPrimitiveRestart() const override { return capabilities.primitive_restart; }
    bool SupportsBaseVertex() const override { return capabilities.base_vertex; }
    bool SupportsDebugOutput() const override { return capabilities.debug_output; }
    bool SupportsLayeredFramebuffer() const override { return capabilities.layered_framebuffer; }
    bool SupportsTextureArray() const override { return capabilities.texture_array; }
    bool SupportsTextureBuffer() const override { return capabilities.texture_buffer; }
    bool SupportsViewportIndexed() const override { return capabilities.viewport_indexed; }
    bool IsDepthZeroToOne() const override { return capabilities.depth_zero_to_one; }
    bool SupportsMultiDrawIndirect() const override { return capabilities.multi_draw_indirect; }
    bool IsTextureOriginTop() const override { return capabilities.texture_origin_top; }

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
    zvrenderer_resource* CreateMeshBuffers(zvxglpatch_buffer& holder, bool dynamic_vertices, bool persistent,
                                           bool dynamic_indices) override;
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
    // The query comes back through the reference; a test reaches its answers by casting that
    // handle to zvtest_query.
    bool CreateOcclusionQuery(zvrenderer_resource*& query) override;
    void BeginOcclusionQuery(zvrenderer_resource* query) override;
    void EndOcclusionQuery(zvrenderer_resource* query) override;

    // Because the returned block is the shared view_block, a test can match the view argument
    // recorded in later calls against &view_block.
    zvrenderer_common_uniforms* BeginView(zvrenderer_framebuffer* target) override;
    zvrenderer_common_uniforms* BeginViewArray(zvrenderer_framebuffer* target) override;
    void BeginRenderPass(zvrenderer_common_uniforms* view, zvrenderer_framebuffer* target, int32 layer,
                         bool clear_colour, bool clear_depth, bool clear_stencil, const float32 (&colour)[4],
                         const zvrenderer_viewport& viewport, const zvstring& name) override;
    void EndRenderPass(zvrenderer_common_uniforms* view) override;
    void EndView(zvrenderer_common_uniforms* view) override;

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
                            const zvslist<uint16>& indices,
                            const zvslist<zvrenderer_vertex_paint>& vertices) override;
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
    // Reads debug_output_on, a flag separate from capabilities.debug_output, so support and the
    // enabled state can differ in a test.
    bool IsDebugOutputEnabled() const override { return debug_output_on; }
    void BeginMarker(const zvstring& text) override;
    void EndMarker(const zvstring& text) override;
    void ResetState() override;
    void Finish() override;
    void BeginFrame() override;
    void EndFrame() override;
    void OnWindowResize(bool fullscreen, uint32 width, uint32 height) override;
    void Present() override;

    // Texture uploads (UpdateTexture) in call order.
    std::vector<texture_upload_call> Calls();
    // Every recorded call, or those of one operation, in call order.
    std::vector<zvtest_renderer_call> Recorded();
    // Returns by value, so the test holds its own vector while the renderer keeps recording; calls
    // made afterwards do not appear in it.
    std::vector<zvtest_renderer_call> Recorded(const std::string& name);
    void ClearRecorded();

    // Public so that a test sets the answers directly before the code under test asks for them.
    zvtest_renderer_capabilities capabilities;
    // The shared uniform block that BeginView hands out.
    zvrenderer_common_uniforms view_block;
    // CreateShaderProgram answers false and leaves the handle alone.
    bool fail_shader_programs = false;

private:
    // Takes a finished record by rvalue reference, so a caller hands it over with std::move.
    void Push(zvtest_renderer_call&& call);
    // Records a draw of an immediate list by value.
    template <typename V>
    void PushImmediate(const char* name, zvrenderer_common_uniforms* view, zvshader* material,
                       int32 primitive, const zvslist<uint16>* indices, const zvslist<V>& vertices);
    // indices is a pointer, which lets a creation that has no index list, such as
    // CreateVertexBufferTemporary, pass none.
    void PushBufferCreation(const char* name, zvrenderer_buffer& buffer, const zvslist<uint8>& vertices,
                            const zvvertex_layout& layout, int32 primitive, const zvslist<uint32>* indices,
                            std::vector<int64> flags);

    // Holding a std::mutex makes recording_renderer neither copyable nor movable, so tests pass it
    // by reference or pointer.
    std::mutex lock;
    std::vector<texture_upload_call> uploads;
    std::vector<zvtest_renderer_call> calls;
    std::vector<uint8> mapped_vertices;
    std::vector<uint8> mapped_indices;
    // Starts false, so debug output reads as off until SetDebugOutput is called.
    bool debug_output_on = false;
};
