// Draws of the OpenGL renderer: immediate vertex lists streamed through the fenced ring, and
// retained buffers, patches and buffer ranges. Each binds the material, uploads the built-in
// uniforms, describes the vertex layout and issues one GL draw.
#include "renderer/zvrenderer_opengl.h"

#include "foundation/zvlog.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvxgltext_state.h"
#include "scene_data/zvxglpatch_buffer.h"

#include <cstdint>
#include <cstring>

namespace
{
// Maps the renderer's primitive to a GL mode: kTriangles and kTriangleStrip map to their GL modes,
// and any other value, including unknown ones, draws points.
GLenum Mode(int32 primitive)
{
    if (primitive == zvrenderer::kTriangles)
        return GL_TRIANGLES;
    if (primitive == zvrenderer::kTriangleStrip)
        return GL_TRIANGLE_STRIP;
    return GL_POINTS;
}

// Only an index size of exactly 2 gives 16-bit indices. Every other size, including 0 or 1, is
// read as 32-bit.
GLenum IndexType(uint32 index_size) { return index_size == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }

// Turns a byte count into the pointer form GL takes as an offset into the bound buffer object.
const void* ByteOffset(uint64 bytes) { return reinterpret_cast<const void*>(uintptr_t(bytes)); }

// The dynamic_cast gives null when the record has no resource or holds one of another type, and
// each caller then skips its draw.
zvsysrenderer_resource_opengl_buffer* GlBuffer(const zvrenderer_buffer& record)
{
    return dynamic_cast<zvsysrenderer_resource_opengl_buffer*>(record.resource);
}

// Gives the ring element at ring_position. It gives null when there is no cache or the position is
// not below the ring's count, so an empty ring also yields null.
zvstreaming_buffer* CurrentElement(zvxgltext_state* cache)
{
    if (!cache || cache->ring_position >= uint64(cache->ring.Count()))
        return nullptr;
    return cache->ring[int64(cache->ring_position)];
}

// An empty vertex list, or an empty index list of an indexed draw, touches no GL state.
template <typename V>
void DrawImmediateList(zvrenderer_opengl& renderer, zvrenderer_common_uniforms* view, zvshader* material,
                       int32 primitive, int32 layout, const zvslist<V>& vertices, const zvslist<uint16>* indices)
{
    if (vertices.HasItems() && (!indices || indices->HasItems()))
        renderer.DrawImmediate(view, material, primitive, layout, vertices.begin(), uint32(vertices.Count()), indices);
}

// An indexed draw of a retained resource; nothing without an index buffer, whose absence would
// make GL read the offset as a client pointer.
void DrawIndexed(const zvsysrenderer_resource_opengl_buffer& indices, GLenum mode, uint32 count, uint32 index_size,
                 uint32 first, const int32* base_vertex)
{
    if (!indices.index_buffer || count == 0)
        return;
    // first counts indices, not bytes. With first 10 and 2-byte indices, the draw reads from byte
    // 20 of the index buffer.
    const void* offset = ByteOffset(uint64(first) * index_size);
    // A non-null base_vertex is added to every fetched index, so indices can stay relative to the
    // start of a sub-range of vertices.
    if (base_vertex)
        zvgl.DrawElementsBaseVertex(mode, GLsizei(count), IndexType(index_size), offset, *base_vertex);
    else
        zvgl.DrawElements(mode, GLsizei(count), IndexType(index_size), offset);
}
}  // namespace

// Keeps GL's fixed-index restart in step with the cached flag, so GL is only called when the state
// changes. A strip turns restart on. Only triangles with 4-byte indices turn it off, so triangles
// with 2-byte indices keep whatever state is current. With restart false nothing changes, and an
// earlier enable stays in force.
void zvrenderer_opengl::SetPrimitiveRestart(int32 primitive, uint32 index_size, bool restart)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache || !restart)
        return;
    if (primitive == kTriangleStrip && !cache->primitive_restart)
    {
        zvgl.Enable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
        cache->primitive_restart = true;
    }
    else if (primitive == kTriangles && index_size == 4 && cache->primitive_restart)
    {
        zvgl.Disable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
        cache->primitive_restart = false;
    }
}

// Calls Fence on the element being left, moves to the next element and calls WaitAndReset on it.
// The position wraps at the ring's count: with 3 elements, position 2 goes to 0.
void zvrenderer_opengl::AdvanceStreamingRing()
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    zvstreaming_buffer* element = CurrentElement(cache);
    if (!element)
        return;
    element->Fence();
    cache->ring_position = (cache->ring_position + 1) % uint64(cache->ring.Count());
    // CurrentElement cannot be null here. The modulo keeps the position below a count that
    // CurrentElement has just shown to be nonzero.
    CurrentElement(cache)->WaitAndReset();
}

void zvrenderer_opengl::DrawImmediate(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                      int32 layout_number, const void* vertices, uint32 vertex_count,
                                      const zvslist<uint16>* indices)
{
    // Material and built-in uniforms are applied before any early return, so a dropped draw still
    // leaves them set.
    ApplyMaterial(material);
    UploadCommonUniforms(view);

    const zvvertex_layout& layout = ImmediateLayout(layout_number);
    const uint32 vertex_size = layout.total_size;
    // Widened to 64 bits so the product cannot wrap before the capacity check.
    const uint64 vertex_bytes = uint64(vertex_size) * vertex_count;
    const uint32 index_count = indices ? uint32(indices->Count()) : 0;
    // Immediate indices are always 16-bit, so each takes 2 bytes.
    const uint64 index_bytes = 2 * uint64(index_count);

    zvxgltext_state* cache = zvxgltext_state::Get();
    zvstreaming_buffer* element = CurrentElement(cache);
    if (!element)
        return;
    const uint32 vertex_capacity = element->buffer.vertex_size;
    const uint32 index_capacity = element->buffer.index_size;
    // A draw larger than a whole element could not fit even in a fresh one. It is logged and
    // dropped instead of advancing the ring.
    if (vertex_bytes > vertex_capacity || index_bytes > index_capacity)
    {
        zvlog::Print(true, "zvrenderer_opengl",
                     "(streaming buffer too small (vbsize=%u -> vbcapacity=%u)  (ibsize=%u -> ibcapacity=%u)\n",
                     uint32(vertex_bytes), vertex_capacity, uint32(index_bytes), index_capacity);
        return;
    }

    const bool base_vertex = SupportsBaseVertex();
    // Advances when the draw would not fit behind the data already written. The extra vertex_size
    // leaves room for the round-up below, and an exact fit also advances. With offset 1000, a
    // 32-byte stride and 500 bytes in a 1536-byte buffer, 1532 is below 1536, so the draw stays.
    if (uint64(element->vertex_offset) + vertex_size + vertex_bytes >= vertex_capacity ||
        uint64(element->index_offset) + vertex_size + index_bytes >= index_capacity)
    {
        AdvanceStreamingRing();
        element = CurrentElement(cache);
    }

    // Round up so that the draw starts on a whole vertex of its own layout.
    element->vertex_offset = (element->vertex_offset + vertex_size - 1) / vertex_size * vertex_size;
    // With a 24-byte stride, offset 100 rounds to (100+23)/24*24 = 120, so first_vertex below is
    // exactly 5.
    const uint32 vertex_offset = element->vertex_offset;
    const uint32 index_start = element->index_offset;
    zvsysrenderer_resource_opengl_buffer& buffer = element->buffer;
    // With base vertex, the attributes start at byte 0 and the draw passes first_vertex. Without
    // it, the attribute pointers start at vertex_offset, so index 0 and vertex 0 already mean this
    // draw's first vertex.
    if (base_vertex)
        buffer.BindLayout(layout, 0, false);
    else
        buffer.BindLayout(layout, vertex_offset, true);

    bool copied = true;
    // When the buffer exposes CPU pointers for every part this draw writes, the data is copied
    // straight in. Otherwise each range is mapped and copied.
    if (buffer.vertex_pointer && (index_count == 0 || buffer.index_pointer))
    {
        std::memcpy(static_cast<uint8*>(buffer.vertex_pointer) + vertex_offset, vertices, vertex_bytes);
        if (index_count)
            std::memcpy(static_cast<uint8*>(buffer.index_pointer) + index_start, indices->begin(), index_bytes);
    }
    else
    {
        // The unsynchronized map does not wait for the GPU. The written range lies past the
        // offsets used by earlier draws in this element.
        constexpr GLbitfield kAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        buffer.BindVertexBuffer();
        copied = zvsysrenderer_resource_opengl_buffer::MapAndCopy(GL_ARRAY_BUFFER, vertex_offset, vertices,
                                                                  uint32(vertex_bytes), kAccess);
        if (index_count)
            copied = zvsysrenderer_resource_opengl_buffer::MapAndCopy(GL_ELEMENT_ARRAY_BUFFER, index_start,
                                                                      indices->begin(), uint32(index_bytes),
                                                                      kAccess) &&
                     copied;
    }

    // Offsets advance even after a failed copy, so the space is not handed out again within this
    // element.
    element->vertex_offset += uint32(vertex_bytes);
    // Moves the index offset to the next 256-byte boundary past the written indices, always by at
    // least one boundary. From 0 with 100 bytes, (0+100+256) & ~255 gives 256. With 256 bytes it
    // gives 512.
    element->index_offset = (element->index_offset + uint32(index_bytes) + 256) & ~uint32(0xFF);
    // Whatever the buffer held before is not this draw's data.
    if (!copied)
        return;

    const GLenum mode = Mode(primitive);
    const uint32 first_vertex = vertex_offset / vertex_size;
    // Indexed draws read index_start as an offset into the element's index buffer. With base
    // vertex, first_vertex is added to each index.
    if (index_count && base_vertex)
        zvgl.DrawElementsBaseVertex(mode, GLsizei(index_count), GL_UNSIGNED_SHORT, ByteOffset(index_start),
                                    GLint(first_vertex));
    else if (index_count)
        zvgl.DrawElements(mode, GLsizei(index_count), GL_UNSIGNED_SHORT, ByteOffset(index_start));
    else
        zvgl.DrawArrays(mode, base_vertex ? GLint(first_vertex) : 0, GLsizei(vertex_count));
}

// Each wrapper passes a fixed number to ImmediateLayout: 1 colored, 2 textured, 3 textured color,
// 4 textured color8 and 5 paint.
void zvrenderer_opengl::DrawImmediateTextured(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                              const zvslist<zvrenderer_vertex_textured>& vertices)
{
    DrawImmediateList(*this, view, material, primitive, 2, vertices, nullptr);
}

void zvrenderer_opengl::DrawImmediateColored(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                             const zvslist<zvrenderer_vertex_colored>& vertices)
{
    DrawImmediateList(*this, view, material, primitive, 1, vertices, nullptr);
}

// The indexed wrappers draw nothing when either the index list or the vertex list is empty.
void zvrenderer_opengl::DrawImmediatePaint(zvrenderer_common_uniforms* view, zvshader* material, int32 primitive,
                                           const zvslist<uint16>& indices,
                                           const zvslist<zvrenderer_vertex_paint>& vertices)
{
    DrawImmediateList(*this, view, material, primitive, 5, vertices, &indices);
}

void zvrenderer_opengl::DrawImmediateTexturedColor8(zvrenderer_common_uniforms* view, zvshader* material,
                                                    int32 primitive, const zvslist<uint16>& indices,
                                                    const zvslist<zvrenderer_vertex_textured_color8>& vertices)
{
    DrawImmediateList(*this, view, material, primitive, 4, vertices, &indices);
}

void zvrenderer_opengl::DrawImmediateTexturedColor(zvrenderer_common_uniforms* view, zvshader* material,
                                                   int32 primitive, const zvslist<uint16>& indices,
                                                   const zvslist<zvrenderer_vertex_textured_color>& vertices)
{
    DrawImmediateList(*this, view, material, primitive, 3, vertices, &indices);
}

void zvrenderer_opengl::DrawImmediateColoredIndexed(zvrenderer_common_uniforms* view, zvshader* material,
                                                    int32 primitive, const zvslist<uint16>& indices,
                                                    const zvslist<zvrenderer_vertex_colored>& vertices)
{
    DrawImmediateList(*this, view, material, primitive, 1, vertices, &indices);
}

// Draws one range of a patch buffer and ignores an out-of-range index. Without base-vertex
// support, the range's first_vertex is not passed to GL, so indices are read from the start of the
// vertex buffer.
void zvrenderer_opengl::DrawPatch(zvrenderer_common_uniforms* view, zvshader* material, zvxglpatch_buffer& holder,
                                  int32 range_index)
{
    ApplyMaterial(material);
    UploadCommonUniforms(view);
    zvrenderer_buffer& record = holder.renderer_buffer;
    zvsysrenderer_resource_opengl_buffer* resource = GlBuffer(record);
    if (!resource || range_index < 0 || range_index >= holder.ranges.Count())
        return;
    const zvxglpatch_range& range = holder.ranges[range_index];
    // Nonzero restart markers request restart for the range, which SetPrimitiveRestart turns on
    // for strips.
    SetPrimitiveRestart(int32(range.primitive), record.index_size, range.restart_markers != 0);
    resource->BindLayout(record.layout, 0, false);
    // Held in a local so that its address stays valid for the DrawIndexed call.
    const auto base = int32(range.first_vertex);
    DrawIndexed(*resource, Mode(int32(range.primitive)), range.index_count, record.index_size, range.first_index,
                SupportsBaseVertex() ? &base : nullptr);
}

// A count of 0 draws the whole buffer: all its indices when it has any, otherwise all its
// vertices. first is an index position and is not used for non-indexed draws.
void zvrenderer_opengl::DrawBuffers(zvrenderer_common_uniforms* view, zvshader* material, zvrenderer_buffer& buffer,
                                    uint32 count, uint32 first)
{
    ApplyMaterial(material);
    UploadCommonUniforms(view);
    zvsysrenderer_resource_opengl_buffer* resource = GlBuffer(buffer);
    if (!resource)
        return;
    resource->BindLayout(buffer.layout, 0, false);
    const GLenum mode = Mode(buffer.primitive);
    if (buffer.index_count)
    {
        SetPrimitiveRestart(buffer.primitive, buffer.index_size, buffer.restart != 0);
        DrawIndexed(*resource, mode, count ? count : buffer.index_count, buffer.index_size, first, nullptr);
    }
    else if (resource->vertex_buffer)
        zvgl.DrawArrays(mode, 0, GLsizei(count ? count : buffer.vertex_count));
}

// Vertices come from one record and indices from another. The primitive is taken from the vertex
// record, while the index size and restart flag come from the index record.
void zvrenderer_opengl::DrawBuffersIndexed(zvrenderer_common_uniforms* view, zvshader* material,
                                           zvrenderer_buffer& vertices, zvrenderer_buffer& indices, uint32 count,
                                           uint32 first)
{
    ApplyMaterial(material);
    UploadCommonUniforms(view);
    zvsysrenderer_resource_opengl_buffer* vertex_resource = GlBuffer(vertices);
    zvsysrenderer_resource_opengl_buffer* index_resource = GlBuffer(indices);
    if (!vertex_resource || !index_resource)
        return;
    vertex_resource->BindLayout(vertices.layout, 0, false);
    // Bound after BindLayout, so this index buffer is the element binding the draw reads.
    index_resource->BindIndexBuffer();
    if (indices.index_count == 0)
        return;
    SetPrimitiveRestart(vertices.primitive, indices.index_size, indices.restart != 0);
    DrawIndexed(*index_resource, Mode(vertices.primitive), count ? count : indices.index_count, indices.index_size,
                first, nullptr);
    // The element binding belongs to the vertex array object: give it back its own indices so
    // that the cache, which restores them with the object, stays true.
    if (vertex_resource->vertex_array && vertex_resource->index_buffer &&
        vertex_resource->index_buffer != index_resource->index_buffer)
        vertex_resource->BindIndexBuffer();
}

// Without base-vertex support, the attribute pointers are moved by base_vertex whole vertices
// instead. Base 10 with a 32-byte layout starts them at byte 320, and the indices then count from
// there.
void zvrenderer_opengl::DrawBuffersRange(zvrenderer_common_uniforms* view, zvshader* material,
                                         zvrenderer_buffer& buffer, uint32 index_count, uint32 first_index,
                                         int32 base_vertex, int32 primitive)
{
    ApplyMaterial(material);
    UploadCommonUniforms(view);
    zvsysrenderer_resource_opengl_buffer* resource = GlBuffer(buffer);
    if (!resource)
        return;
    const bool with_base_vertex = SupportsBaseVertex();
    if (with_base_vertex)
        resource->BindLayout(buffer.layout, 0, false);
    else
        resource->BindLayout(buffer.layout, uint32(base_vertex) * buffer.layout.total_size, true);
    // The restart flag comes from the buffer, but the primitive comes from the caller, so one
    // buffer can be drawn as strips or as triangles.
    SetPrimitiveRestart(primitive, buffer.index_size, buffer.restart != 0);
    DrawIndexed(*resource, Mode(primitive), index_count, buffer.index_size, first_index,
                with_base_vertex ? &base_vertex : nullptr);
}
