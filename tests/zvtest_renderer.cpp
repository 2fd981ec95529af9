/*
 * Implements the renderer interface by recording each call instead of drawing, so tests can check
 * what the engine asked of the renderer. Every method builds a zvtest_renderer_call holding the
 * method name, integer arguments, object addresses and, where it has them, copies of texts, bytes,
 * indices, floats, render state or viewport. It then appends the record under a lock. Tests read
 * the records back with Recorded or, for texture uploads, Calls, and reset both lists with
 * ClearRecorded. Creation methods also fill in the buffer fields a driver would set, such as
 * counts, index size, layout and primitive, and give the buffer set a new zvtest_resource tagged
 * with a kind. Map calls hand out zeroed scratch memory, and the written part of it is copied into
 * the record at unmap.
 */
#include "zvtest_renderer.h"

#include "renderer/zvxglshader.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvxglpatch_buffer.h"

#include <cstring>

namespace
{
// Fills only the name, integer arguments and object addresses; the other payload fields keep their
// defaults until the caller sets them. For example, Call("SetStencilTest", {3, 1}, {view}) gives
// name SetStencilTest, ints {3, 1}, objects {view}.
zvtest_renderer_call Call(const char* name, std::vector<int64> ints = {}, std::vector<const void*> objects = {})
{
    zvtest_renderer_call call;
    call.name = name;
    call.ints = std::move(ints);
    call.objects = std::move(objects);
    return call;
}

std::string Text(const zvstring& s)
{
    // Makes room for three bytes per character plus one, then trims to the length ToNarrow
    // reports. A 4-character string gets a 13-byte buffer, cut down to what was actually written.
    std::string out(size_t(s.Length()) * 3 + 1, '\0');
    out.resize(size_t(s.ToNarrow(out.data(), int64(out.size()))));
    return out;
}

std::vector<uint8> Bytes(const void* data, size_t size)
{
    const uint8* first = static_cast<const uint8*>(data);
    // A null pointer gives an empty vector whatever the size, so callers can pass optional data
    // such as absent initial vertices.
    return data ? std::vector<uint8>(first, first + size) : std::vector<uint8>();
}

// The buffer-texture object handed out by CreateBufferTexture; it always reports itself valid.
class test_texture_buffer final : public zvrenderer_texture_buffer
{
public:
    bool IsValid() const override { return true; }
};

// Replaces the set's resource by a recording one.
zvrenderer_resource* NewResource(zvrenderer_buffer& buffer, const char* kind)
{
    // Any earlier resource on the set is deleted first, so creating a buffer twice on the same set
    // leaves exactly one recording resource. The kind, such as "mesh" or "buffer", lets tests tell
    // which creation path filled the set.
    delete buffer.resource;
    buffer.resource = new zvtest_resource(kind);
    return buffer.resource;
}
}  // namespace

recording_renderer::recording_renderer() : zvrenderer(0) {}

recording_renderer::~recording_renderer() = default;

void recording_renderer::Push(zvtest_renderer_call&& call)
{
    // Every record goes through the same lock. The call is taken by rvalue so its payload vectors
    // are moved into the list rather than copied.
    const std::lock_guard guard(lock);
    calls.push_back(std::move(call));
}

std::vector<texture_upload_call> recording_renderer::Calls()
{
    // Returns a copy of the texture-upload list, not the general call list. Because it is a copy,
    // the caller can inspect it while recording continues.
    const std::lock_guard guard(lock);
    return uploads;
}

std::vector<zvtest_renderer_call> recording_renderer::Recorded()
{
    // A copy of every recorded call, in the order the calls were made.
    const std::lock_guard guard(lock);
    return calls;
}

std::vector<zvtest_renderer_call> recording_renderer::Recorded(const std::string& name)
{
    // Same as the full list, but keeps only records whose name matches exactly, still in call
    // order.
    const std::lock_guard guard(lock);
    std::vector<zvtest_renderer_call> matching;
    for (const zvtest_renderer_call& call : calls)
        if (call.name == name)
            matching.push_back(call);
    return matching;
}

void recording_renderer::ClearRecorded()
{
    // Empties both the call list and the upload list. The mapped scratch buffers and
    // debug_output_on are left as they are.
    const std::lock_guard guard(lock);
    calls.clear();
    uploads.clear();
}

// ---- programs and textures -----------------------------------------------------------------------

bool recording_renderer::CreateShaderProgram(const zvstring& name, const zvslist<zvstring>& defines,
                                             zvshader_program& program, const zvshader_description& description,
                                             bool colour)
{
    // The colour flag is the only integer and the description's address is the only object. The
    // texts hold the name first and then each define in order.
    zvtest_renderer_call call = Call("CreateShaderProgram", {colour ? 1 : 0}, {&description});
    call.texts.push_back(Text(name));
    // The key is the name joined with each define by a space. Name "sky" with defines "A" and "B"
    // gives "sky A B", the string FindProgram looks up.
    zvstring key = name;
    for (const zvstring& define : defines)
    {
        call.texts.push_back(Text(define));
        key += zvstring(" ") + define;
    }
    // The call is recorded before the failure switch, so a forced failure still shows up in the
    // record.
    Push(std::move(call));
    // Lets a test drive the engine's failure path. On failure, program is left untouched.
    if (fail_shader_programs)
        return false;
    // Like a real build: a live program of the same name and defines is shared.
    zvshader_program found = zvxglshader::FindProgram(key);
    if (!found.HasProgram())
    {
        zvshader_program_data data;
        // A new program's id is the registry count plus one; with three live programs it gets id
        // 4.
        data.id = int32(zvxglshader::RegistryCount() + 1);
        data.name = name;
        data.key = key;
        data.description = description;
        // Each newly built program gets its own recording resource tagged "program"; a shared
        // program keeps the one it already has.
        data.resource = new zvtest_resource("program");
        found = zvshader_program::Create(std::move(data));
    }
    program = std::move(found);
    return true;
}

void recording_renderer::UpdateTexture(zvtexturevalue& record, int32 mip_skip_override, uint32 size_limit)
{
    // Takes the lock once and appends to both the upload list and the call list directly, so an
    // upload and its call record are added together.
    const std::lock_guard guard(lock);
    // The element count of the record's data is captured now, so a test sees the size as it was at
    // upload time.
    uploads.push_back({&record, mip_skip_override, size_limit, record.data.count});
    calls.push_back(Call("UpdateTexture", {mip_skip_override, size_limit}, {&record}));
    // The uploaded size is set to the full width and height, as if the upload succeeded.
    // mip_skip_override and size_limit are only recorded; they do not shrink it.
    record.uploaded_width = record.width;
    record.uploaded_height = record.height;
}

void recording_renderer::GenerateMipmaps(const zvtexture& texture)
{
    Push(Call("GenerateMipmaps", {}, {texture.Get()}));
}

bool recording_renderer::CreateUploadBuffers(const zvtexture& texture, int32 buffer_size, uint32 buffer_count)
{
    Push(Call("CreateUploadBuffers", {buffer_size, buffer_count}, {texture.Get()}));
    // Succeeds exactly when the texture holds a value; an empty texture makes the call return
    // false.
    return texture.Get() != nullptr;
}

void recording_renderer::FlushTextureUploads(const zvtexture& texture)
{
    Push(Call("FlushTextureUploads", {}, {texture.Get()}));
}

void recording_renderer::UpdateTextureRegion(int32 leading, const zvtexture& texture, const uint8* pixels, int32 x,
                                             int32 y, int32 width, int32 height)
{
    // The last integer is the element size in bytes: 1 here, 2 for the uint16 overload and 4 for
    // the float32 one. That way a test can tell the three overloads apart from the record.
    Push(Call("UpdateTextureRegion", {leading, x, y, width, height, 1}, {texture.Get(), pixels}));
}

void recording_renderer::UpdateTextureRegion(int32 leading, const zvtexture& texture, const uint16* pixels, int32 x,
                                             int32 y, int32 width, int32 height)
{
    Push(Call("UpdateTextureRegion", {leading, x, y, width, height, 2}, {texture.Get(), pixels}));
}

void recording_renderer::UpdateTextureRegion(int32 leading, const zvtexture& texture, const float32* pixels,
                                             int32 x, int32 y, int32 width, int32 height)
{
    Push(Call("UpdateTextureRegion", {leading, x, y, width, height, 4}, {texture.Get(), pixels}));
}

void recording_renderer::UpdateTextureLevels(int32 leading, const zvtexture& texture, int32 whole_chain,
                                             const void* pixels)
{
    Push(Call("UpdateTextureLevels", {leading, whole_chain}, {texture.Get(), pixels}));
}

void recording_renderer::UpdateTextureRegionImmediate(const zvtexture& texture, const void* pixels, int32 x, int32 y,
                                                      int32 width, int32 height)
{
    Push(Call("UpdateTextureRegionImmediate", {x, y, width, height}, {texture.Get(), pixels}));
}

void recording_renderer::UpdateTextureLevelsImmediate(const zvtexture& texture, int32 whole_chain,
                                                      const void* pixels)
{
    Push(Call("UpdateTextureLevelsImmediate", {whole_chain}, {texture.Get(), pixels}));
}

void recording_renderer::BindBufferTextureData(zvrenderer_texture_buffer* buffer)
{
    Push(Call("BindBufferTextureData", {}, {buffer}));
}

void recording_renderer::UnbindBufferTextureData(zvrenderer_texture_buffer* buffer)
{
    Push(Call("UnbindBufferTextureData", {}, {buffer}));
}

void recording_renderer::UpdateTextureMipChain(int32 leading, const zvtexture& texture, int32 layer,
                                               const void* pixels)
{
    Push(Call("UpdateTextureMipChain", {leading, layer}, {texture.Get(), pixels}));
}

bool recording_renderer::CreateBufferTexture(uint32 texel_count, int32 texel_format,
                                             zvrenderer_texture_buffer*& buffer)
{
    // The texel count and format are recorded with no object, because the buffer is only made
    // afterwards.
    Push(Call("CreateBufferTexture", {texel_count, texel_format}));
    // Whatever buffer the caller passed in is deleted, so it must be deletable or null. It is
    // replaced by a new one only when capabilities.texture_buffer is set; otherwise the pointer
    // becomes null and the call returns false.
    delete buffer;
    buffer = capabilities.texture_buffer ? new test_texture_buffer() : nullptr;
    return buffer != nullptr;
}

void recording_renderer::UpdateBufferTexture(int32 leading, zvrenderer_texture_buffer* buffer,
                                             const float32* values, uint32 value_count, uint32 first_value)
{
    // The integers are leading, count, first. The half-float variant below records leading, first,
    // count, following its own parameter order.
    zvtest_renderer_call call = Call("UpdateBufferTexture", {leading, value_count, first_value}, {buffer});
    // value_count floats are copied, but only when values is non-null; a null pointer leaves
    // floats empty.
    if (values)
        call.floats.assign(values, values + value_count);
    Push(std::move(call));
}

void recording_renderer::UpdateBufferTextureHalf(int32 leading, zvrenderer_texture_buffer* buffer,
                                                 const uint16* values, uint32 first_value, uint32 value_count)
{
    zvtest_renderer_call call = Call("UpdateBufferTextureHalf", {leading, first_value, value_count}, {buffer});
    // The half-float values are kept as their raw 16-bit patterns in indices, since the record has
    // no separate half-float field.
    if (values)
        call.indices.assign(values, values + value_count);
    Push(std::move(call));
}

// ---- geometry buffers ----------------------------------------------------------------------------

void recording_renderer::UpdateVertexData(zvrenderer_buffer& buffer, uint32 byte_offset, const void* data,
                                          uint32 byte_count)
{
    zvtest_renderer_call call = Call("UpdateVertexData", {byte_offset, byte_count}, {&buffer});
    // byte_count bytes are copied from data; null data records no bytes but keeps byte_count in
    // the integers.
    call.bytes = Bytes(data, byte_count);
    Push(std::move(call));
}

void recording_renderer::UpdateIndexData(zvrenderer_buffer& buffer, uint32 first_index,
                                         const zvslist<uint16>& indices)
{
    zvtest_renderer_call call = Call("UpdateIndexData", {first_index}, {&buffer});
    // All indices of the list are copied, whatever first_index is.
    call.indices.assign(indices.begin(), indices.end());
    Push(std::move(call));
}

void recording_renderer::UpdateVertexAndIndexData(zvrenderer_buffer& buffer, uint32 vertex_byte_offset,
                                                  const void* vertices, uint32 vertex_byte_count,
                                                  uint32 index_byte_offset, const zvslist<uint16>& indices)
{
    zvtest_renderer_call call =
        Call("UpdateVertexAndIndexData", {vertex_byte_offset, vertex_byte_count, index_byte_offset}, {&buffer});
    call.bytes = Bytes(vertices, vertex_byte_count);
    call.indices.assign(indices.begin(), indices.end());
    Push(std::move(call));
}

zvrenderer_resource* recording_renderer::CreateMeshBuffers(zvxglpatch_buffer& holder, bool dynamic_vertices,
                                                           bool persistent, bool dynamic_indices)
{
    // The integers are the three creation flags followed by the holder's range count.
    zvtest_renderer_call call = Call("CreateMeshBuffers",
                                     {dynamic_vertices, persistent, dynamic_indices, holder.ranges.count},
                                     {&holder});
    call.bytes.assign(holder.vertex_bytes.begin(), holder.vertex_bytes.end());
    // The short index list is recorded when it has any entries; otherwise the full-width index
    // list is recorded.
    if (holder.short_indices.count)
        call.indices.assign(holder.short_indices.begin(), holder.short_indices.end());
    else
        call.indices.assign(holder.indices.begin(), holder.indices.end());
    Push(std::move(call));
    zvrenderer_buffer& set = holder.renderer_buffer;
    set.layout = holder.layout;
    // The vertex count is the byte count divided by the layout stride, so 96 bytes at a stride of
    // 24 gives 4. A zero stride gives 0 instead of dividing by zero.
    set.vertex_count = holder.layout.total_size ? uint32(holder.vertex_bytes.count / holder.layout.total_size) : 0;
    set.index_count = uint32(holder.short_indices.count ? holder.short_indices.count : holder.indices.count);
    // The index size is 2 bytes when short indices are present and 4 otherwise, matching the list
    // whose count became index_count.
    set.index_size = holder.short_indices.count ? 2 : 4;
    set.restart = holder.has_restart_markers;
    return NewResource(set, "mesh");
}

void recording_renderer::PushBufferCreation(const char* name, zvrenderer_buffer& buffer,
                                            const zvslist<uint8>& vertices, const zvvertex_layout& layout,
                                            int32 primitive, const zvslist<uint32>* indices, std::vector<int64> flags)
{
    // The primitive is put first in the integers, ahead of any creation flags, so every creation
    // path records the same layout.
    flags.insert(flags.begin(), primitive);
    zvtest_renderer_call call = Call(name, std::move(flags), {&buffer});
    call.bytes.assign(vertices.begin(), vertices.end());
    if (indices)
        call.indices.assign(indices->begin(), indices->end());
    Push(std::move(call));
    buffer.layout = layout;
    // The same count rule as in CreateMeshBuffers: vertex bytes over stride, and 0 for a zero
    // stride.
    buffer.vertex_count = layout.total_size ? uint32(vertices.count / layout.total_size) : 0;
    buffer.index_count = indices ? uint32(indices->count) : 0;
    // Non-empty 32-bit indices give index size 4. No indices, or an empty list, gives 2 with
    // index_count 0; the temporary path always takes this case because it passes null.
    buffer.index_size = indices && indices->count ? 4 : 2;
    buffer.primitive = primitive;
}

zvrenderer_resource* recording_renderer::CreateVertexBuffer(zvrenderer_buffer& buffer,
                                                            const zvslist<uint8>& vertices,
                                                            const zvvertex_layout& layout, int32 primitive,
                                                            bool dynamic_vertices, bool persistent,
                                                            const zvslist<uint32>& indices, bool dynamic_indices)
{
    // The recorded flags follow the primitive in this order: dynamic vertices, persistent, dynamic
    // indices.
    PushBufferCreation("CreateVertexBuffer", buffer, vertices, layout, primitive, &indices,
                       {dynamic_vertices, persistent, dynamic_indices});
    return NewResource(buffer, "buffer");
}

zvrenderer_resource* recording_renderer::CreateVertexBufferFrom(zvrenderer_buffer& buffer,
                                                                const zvslist<uint8>& vertices,
                                                                const zvvertex_layout& layout, int32 primitive,
                                                                const zvslist<uint32>& indices)
{
    PushBufferCreation("CreateVertexBufferFrom", buffer, vertices, layout, primitive, &indices, {});
    return NewResource(buffer, "buffer");
}

zvrenderer_resource* recording_renderer::CreateVertexBufferTemporary(zvrenderer_buffer& buffer,
                                                                     const zvslist<uint8>& vertices,
                                                                     const zvvertex_layout& layout, int32 primitive)
{
    PushBufferCreation("CreateVertexBufferTemporary", buffer, vertices, layout, primitive, nullptr, {});
    return NewResource(buffer, "buffer");
}

void* recording_renderer::MapVertexBuffer(zvrenderer_buffer& buffer)
{
    Push(Call("MapVertexBuffer", {}, {&buffer}));
    // The scratch area is vertex count times stride plus one byte and is zeroed again on every
    // map. Even a zero-sized buffer therefore returns a non-null, writable pointer. The pointer
    // stays valid until the next vertex map.
    mapped_vertices.assign(size_t(buffer.vertex_count) * buffer.layout.total_size + 1, 0);
    return mapped_vertices.data();
}

void recording_renderer::UnmapVertexBuffer(zvrenderer_buffer& buffer, uint32 bytes_written)
{
    zvtest_renderer_call call = Call("UnmapVertexBuffer", {bytes_written}, {&buffer});
    // The written length is clamped to the scratch size. With 10 vertices of 16 bytes the scratch
    // is 161 bytes, so a reported 200 bytes records only 161.
    call.bytes = Bytes(mapped_vertices.data(), std::min<size_t>(bytes_written, mapped_vertices.size()));
    Push(std::move(call));
}

void* recording_renderer::MapIndexBuffer(zvrenderer_buffer& buffer)
{
    Push(Call("MapIndexBuffer", {}, {&buffer}));
    // Same scheme for indices: count times index size plus one byte, zeroed on each map.
    mapped_indices.assign(size_t(buffer.index_count) * buffer.index_size + 1, 0);
    return mapped_indices.data();
}

void recording_renderer::UnmapIndexBuffer(zvrenderer_buffer& buffer, uint32 bytes_written)
{
    zvtest_renderer_call call = Call("UnmapIndexBuffer", {bytes_written}, {&buffer});
    // Clamped the same way as the vertex unmap, so a count larger than the scratch area records
    // only the bytes it holds.
    call.bytes = Bytes(mapped_indices.data(), std::min<size_t>(bytes_written, mapped_indices.size()));
    Push(std::move(call));
}

void recording_renderer::CreateDynamicVertexBuffer(zvrenderer_buffer& buffer, uint32 vertex_count,
                                                   uint32 vertex_size, const void* initial, bool dynamic)
{
    zvtest_renderer_call call = Call("CreateDynamicVertexBuffer", {vertex_count, vertex_size, dynamic}, {&buffer});
    // Initial data is copied for vertex_count times vertex_size bytes, multiplied in size_t, and
    // only when initial is non-null.
    call.bytes = Bytes(initial, size_t(vertex_count) * vertex_size);
    Push(std::move(call));
    NewResource(buffer, "buffer");
    // Sets counts and primitive 2 but leaves the layout as it was, unlike the other creation
    // paths.
    buffer.vertex_count = vertex_count;
    buffer.index_count = 0;
    buffer.index_size = 2;
    buffer.primitive = 2;
}

void recording_renderer::CreateIndexBuffer(zvrenderer_buffer& buffer, uint32 index_count, uint32 index_size,
                                           int32 unused, bool dynamic, bool persistent)
{
    Push(Call("CreateIndexBuffer", {index_count, index_size, unused, dynamic, persistent}, {&buffer}));
    NewResource(buffer, "buffer");
    // The layout and vertex count are reset, so after this call the set describes only an index
    // buffer.
    buffer.index_count = index_count;
    buffer.index_size = index_size;
    buffer.vertex_count = 0;
    buffer.layout = zvvertex_layout();
    buffer.primitive = 2;
}

// ---- render targets, views and passes ------------------------------------------------------------

void recording_renderer::CreateWindowFramebuffer(zvrenderer_framebuffer_resource*& slot, uint32 window_framebuffer)
{
    // Only the slot's address is recorded; the slot itself is not filled in.
    Push(Call("CreateWindowFramebuffer", {window_framebuffer}, {&slot}));
}

bool recording_renderer::CreateFramebuffer(zvrenderer_framebuffer& target, int32 attachment, bool with_depth,
                                           bool with_stencil)
{
    // Always reports success without creating anything on the target, so tests reach the code that
    // follows framebuffer creation.
    Push(Call("CreateFramebuffer", {attachment, with_depth, with_stencil}, {&target}));
    return true;
}

bool recording_renderer::CreateCubemapFramebuffer(zvrenderer_framebuffer& target, bool with_depth, bool second)
{
    Push(Call("CreateCubemapFramebuffer", {with_depth, second}, {&target}));
    return true;
}

void recording_renderer::BlitFramebuffer(zvrenderer_framebuffer& source, int32 source_layer,
                                         zvrenderer_framebuffer& destination, int32 unused, int32 source_x0,
                                         int32 source_y0, int32 source_x1, int32 source_y1, int32 destination_x0,
                                         int32 destination_y0, int32 destination_x1, int32 destination_y1,
                                         bool linear)
{
    Push(Call("BlitFramebuffer",
              {source_layer, unused, source_x0, source_y0, source_x1, source_y1, destination_x0, destination_y0,
               destination_x1, destination_y1, linear},
              {&source, &destination}));
}

bool recording_renderer::CreateOcclusionQuery(zvrenderer_resource*& query)
{
    Push(Call("CreateOcclusionQuery"));
    // An earlier query object is deleted before a new zvtest_query takes its place, so repeated
    // creation on one slot keeps a single object.
    delete query;
    query = new zvtest_query;
    return true;
}

void recording_renderer::BeginOcclusionQuery(zvrenderer_resource* query)
{
    Push(Call("BeginOcclusionQuery", {}, {query}));
}

void recording_renderer::EndOcclusionQuery(zvrenderer_resource* query)
{
    Push(Call("EndOcclusionQuery", {}, {query}));
}

zvrenderer_common_uniforms* recording_renderer::BeginView(zvrenderer_framebuffer* target)
{
    Push(Call("BeginView", {}, {target}));
    // Every view, including nested or array views, gets the address of the same view_block. Tests
    // can match records to it through the objects list.
    return &view_block;
}

zvrenderer_common_uniforms* recording_renderer::BeginViewArray(zvrenderer_framebuffer* target)
{
    Push(Call("BeginViewArray", {}, {target}));
    return &view_block;
}

void recording_renderer::BeginRenderPass(zvrenderer_common_uniforms* view, zvrenderer_framebuffer* target,
                                         int32 layer, bool clear_colour, bool clear_depth, bool clear_stencil,
                                         const float32 (&colour)[4], const zvrenderer_viewport& viewport,
                                         const zvstring& name)
{
    // The integers are the layer and the three clear flags; the floats hold the four clear colour
    // components, followed by the viewport and the pass name as text.
    zvtest_renderer_call call =
        Call("BeginRenderPass", {layer, clear_colour, clear_depth, clear_stencil}, {view, target});
    call.floats.assign(colour, colour + 4);
    call.viewport = viewport;
    call.texts.push_back(Text(name));
    Push(std::move(call));
}

void recording_renderer::EndRenderPass(zvrenderer_common_uniforms* view) { Push(Call("EndRenderPass", {}, {view})); }

void recording_renderer::EndView(zvrenderer_common_uniforms* view) { Push(Call("EndView", {}, {view})); }

// ---- pipeline state ------------------------------------------------------------------------------

void recording_renderer::SetRenderState(zvrenderer_common_uniforms* view, const zvrenderer_state& state)
{
    zvtest_renderer_call call = Call("SetRenderState", {}, {view});
    call.state = state;
    Push(std::move(call));
}

void recording_renderer::SetRenderStateValues(zvrenderer_common_uniforms* view, const zvrenderer_blend& blend,
                                              int32 cull_mode, int32 depth_test_off, int32 depth_write_off,
                                              int32 depth_mode)
{
    zvtest_renderer_call call = Call("SetRenderStateValues", {}, {view});
    // Only the blend part of the recorded state is copied from blend; the four values below are
    // set by hand. All other state fields keep their defaults, so tests can compare this call's
    // state just as they do for SetRenderState.
    static_cast<zvrenderer_blend&>(call.state) = blend;
    call.state.cull_mode = cull_mode;
    call.state.depth_test_off = depth_test_off;
    call.state.depth_write_off = depth_write_off;
    call.state.depth_mode = depth_mode;
    Push(std::move(call));
}

void recording_renderer::SetViewport(zvrenderer_common_uniforms* view, const zvrenderer_viewport& viewport)
{
    zvtest_renderer_call call = Call("SetViewport", {}, {view});
    // The viewport is kept in the record's viewport field; SetScissor below stores its rectangle
    // there too.
    call.viewport = viewport;
    Push(std::move(call));
}

void recording_renderer::SetScissor(zvrenderer_common_uniforms* view, const zvrenderer_viewport& rectangle)
{
    zvtest_renderer_call call = Call("SetScissor", {}, {view});
    call.viewport = rectangle;
    Push(std::move(call));
}

void recording_renderer::DisableScissor(zvrenderer_common_uniforms* view) { Push(Call("DisableScissor", {}, {view})); }

void recording_renderer::SetColorMask(zvrenderer_common_uniforms* view, bool red, bool green, bool blue, bool alpha)
{
    Push(Call("SetColorMask", {red, green, blue, alpha}, {view}));
}

void recording_renderer::EnableStencilTest(zvrenderer_common_uniforms* view, bool on)
{
    Push(Call("EnableStencilTest", {on}, {view}));
}

void recording_renderer::SetStencilWrite(zvrenderer_common_uniforms* view, uint8 reference)
{
    Push(Call("SetStencilWrite", {reference}, {view}));
}

void recording_renderer::SetStencilTest(zvrenderer_common_uniforms* view, uint8 reference, bool equal)
{
    Push(Call("SetStencilTest", {reference, equal}, {view}));
}

void recording_renderer::SetPolygonOffset(zvrenderer_common_uniforms* view, float32 factor, float32 units)
{
    zvtest_renderer_call call = Call("SetPolygonOffset", {}, {view});
    // Factor and units are stored in that order as the call's two floats.
    call.floats = {factor, units};
    Push(std::move(call));
}

void recording_renderer::DisablePolygonOffset(zvrenderer_common_uniforms* view)
{
    Push(Call("DisablePolygonOffset", {}, {view}));
}

// ---- draws ---------------------------------------------------------------------------------------

void recording_renderer::DrawPatch(zvrenderer_common_uniforms* view, zvshader* material,
                                   zvxglpatch_buffer& holder, int32 range_index)
{
    Push(Call("DrawPatch", {range_index}, {view, material, &holder}));
}

void recording_renderer::DrawBuffers(zvrenderer_common_uniforms* view, zvshader* material,
                                     zvrenderer_buffer& buffer, uint32 count, uint32 first)
{
    Push(Call("DrawBuffers", {count, first}, {view, material, &buffer}));
}

void recording_renderer::DrawBuffersIndexed(zvrenderer_common_uniforms* view, zvshader* material,
                                            zvrenderer_buffer& vertices, zvrenderer_buffer& indices, uint32 count,
                                            uint32 first)
{
    Push(Call("DrawBuffersIndexed", {count, first}, {view, material, &vertices, &indices}));
}

void recording_renderer::DrawBuffersRange(zvrenderer_common_uniforms* view, zvshader* material,
                                          zvrenderer_buffer& buffer, uint32 index_count, uint32 first_index,
                                          int32 base_vertex, int32 primitive)
{
    Push(Call("DrawBuffersRange", {index_count, first_index, base_vertex, primitive}, {view, material, &buffer}));
}

template <typename V>
void recording_renderer::PushImmediate(const char* name, zvrenderer_common_uniforms* view,
                                       zvshader* material, int32 primitive, const zvslist<uint16>* indices,
                                       const zvslist<V>& vertices)
{
    // The integers are the primitive and the vertex count. The bytes are the raw vertex memory,
    // count times sizeof(V), so a test can decode them as the same vertex type.
    zvtest_renderer_call call = Call(name, {primitive, vertices.count}, {view, material});
    call.bytes = Bytes(vertices.items, size_t(vertices.count) * sizeof(V));
    // Only the indexed draw forms pass indices; the textured and coloured forms pass null and
    // record none.
    if (indices)
        call.indices.assign(indices->begin(), indices->end());
    Push(std::move(call));
}

void recording_renderer::DrawImmediateTextured(zvrenderer_common_uniforms* view, zvshader* material,
                                               int32 primitive, const zvslist<zvrenderer_vertex_textured>& vertices)
{
    PushImmediate("DrawImmediateTextured", view, material, primitive, nullptr, vertices);
}

void recording_renderer::DrawImmediateColored(zvrenderer_common_uniforms* view, zvshader* material,
                                              int32 primitive, const zvslist<zvrenderer_vertex_colored>& vertices)
{
    PushImmediate("DrawImmediateColored", view, material, primitive, nullptr, vertices);
}

void recording_renderer::DrawImmediatePaint(zvrenderer_common_uniforms* view, zvshader* material,
                                            int32 primitive, const zvslist<uint16>& indices,
                                            const zvslist<zvrenderer_vertex_paint>& vertices)
{
    PushImmediate("DrawImmediatePaint", view, material, primitive, &indices, vertices);
}

void recording_renderer::DrawImmediateTexturedColor8(zvrenderer_common_uniforms* view, zvshader* material,
                                                     int32 primitive, const zvslist<uint16>& indices,
                                                     const zvslist<zvrenderer_vertex_textured_color8>& vertices)
{
    PushImmediate("DrawImmediateTexturedColor8", view, material, primitive, &indices, vertices);
}

void recording_renderer::DrawImmediateTexturedColor(zvrenderer_common_uniforms* view, zvshader* material,
                                                    int32 primitive, const zvslist<uint16>& indices,
                                                    const zvslist<zvrenderer_vertex_textured_color>& vertices)
{
    PushImmediate("DrawImmediateTexturedColor", view, material, primitive, &indices, vertices);
}

void recording_renderer::DrawImmediateColoredIndexed(zvrenderer_common_uniforms* view, zvshader* material,
                                                     int32 primitive, const zvslist<uint16>& indices,
                                                     const zvslist<zvrenderer_vertex_colored>& vertices)
{
    PushImmediate("DrawImmediateColoredIndexed", view, material, primitive, &indices, vertices);
}

// ---- debugging, frames and presentation ----------------------------------------------------------

void recording_renderer::SetDebugOutput(bool on)
{
    // The flag is stored as well as recorded, so a test can read the last setting without scanning
    // the records.
    Push(Call("SetDebugOutput", {on}));
    debug_output_on = on;
}

void recording_renderer::BeginMarker(const zvstring& text)
{
    zvtest_renderer_call call = Call("BeginMarker");
    // The marker text is kept, so tests can pair begin and end markers by name.
    call.texts.push_back(Text(text));
    Push(std::move(call));
}

void recording_renderer::EndMarker(const zvstring& text)
{
    zvtest_renderer_call call = Call("EndMarker");
    call.texts.push_back(Text(text));
    Push(std::move(call));
}

void recording_renderer::ResetState() { Push(Call("ResetState")); }

void recording_renderer::Finish() { Push(Call("Finish")); }

void recording_renderer::BeginFrame() { Push(Call("BeginFrame")); }

void recording_renderer::EndFrame() { Push(Call("EndFrame")); }

void recording_renderer::OnWindowResize(bool fullscreen, uint32 width, uint32 height)
{
    // The fullscreen flag comes first, then width and height, as integers.
    Push(Call("OnWindowResize", {fullscreen, width, height}));
}

void recording_renderer::Present() { Push(Call("Present")); }
