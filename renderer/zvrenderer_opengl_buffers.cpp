// Retained vertex and index buffers of the OpenGL renderer: creation (with packed normals and
// 16- or 32-bit indices), rewrites and maps. Drawing them is zvrenderer_opengl_draws.cpp.
#include "renderer/zvrenderer_opengl.h"

#include "renderer/zvrenderer_opengl_resources.h"
#include "scene_data/zvxglpatch_buffer.h"

#include <cstring>

namespace
{
// Returns null when the record has no resource or holds a resource of another type, and every
// caller then does nothing.
zvsysrenderer_resource_opengl_buffer* GlBuffer(const zvrenderer_buffer& record)
{
    return dynamic_cast<zvsysrenderer_resource_opengl_buffer*>(record.resource);
}

// A fresh resource with its own vertex array object in place of the record's old one.
zvsysrenderer_resource_opengl_buffer* NewResource(zvrenderer_buffer& record, bool vertex_array)
{
    // The record's old resource is released before the new one is attached, so each create call
    // replaces and never adds. vertex_array chooses whether the new resource gets its own vertex
    // array object.
    record.Release();
    auto* resource = new zvsysrenderer_resource_opengl_buffer(true, vertex_array);
    record.resource = resource;
    return resource;
}

// The persistent pointer, else the whole buffer mapped for explicit flushing; null without one.
void* MapWhole(zvsysrenderer_resource_opengl_buffer* resource, bool index)
{
    // Returns null when the requested buffer (vertex or index) was never created.
    if (!resource || !(index ? resource->index_buffer : resource->vertex_buffer))
        return nullptr;
    if (void* pointer = index ? resource->index_pointer : resource->vertex_pointer)
        return pointer;
    const GLenum target = resource->BindForWrite(index);
    // The whole buffer is mapped with explicit flushing, so the writes become visible only through
    // the flush in UnmapWhole. The two must be paired.
    return zvgl.MapBufferRange(target, 0, GLsizeiptr(index ? resource->index_size : resource->vertex_size),
                               GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
}

// Flushes the whole buffer and unmaps it; persistent buffers stay mapped.
void UnmapWhole(zvsysrenderer_resource_opengl_buffer* resource, bool index)
{
    // Persistent buffers, which have a stored pointer, are never unmapped. Their pointer stays
    // valid across frames.
    if (!resource || !(index ? resource->index_buffer : resource->vertex_buffer) ||
        (index ? resource->index_pointer : resource->vertex_pointer))
        return;
    const GLenum target = resource->BindForWrite(index);
    // The whole range is flushed: the byte count the unmap methods receive is ignored.
    zvgl.FlushMappedBufferRange(target, 0, GLsizeiptr(index ? resource->index_size : resource->vertex_size));
    zvgl.UnmapBuffer(target);
}

void FillRecord(zvrenderer_buffer& record, const zvvertex_layout& layout, uint32 vertex_count, uint32 index_count,
                uint32 index_size, int32 primitive, bool restart)
{
    record.layout = layout;
    record.vertex_count = vertex_count;
    record.index_count = index_count;
    record.index_size = index_size;
    record.primitive = primitive;
    record.restart = restart ? 1 : 0;
}
}  // namespace

zvrenderer_resource* zvrenderer_opengl::CreateVertexBuffer(zvrenderer_buffer& buffer, const zvslist<uint8>& vertices,
                                                           const zvvertex_layout& layout_in, int32 primitive,
                                                           bool dynamic_vertices, bool persistent,
                                                           const zvslist<uint32>& indices, bool dynamic_indices)
{
    zvsysrenderer_resource_opengl_buffer* resource = NewResource(buffer, true);
    zvvertex_layout layout = layout_in;
    // A layout with entries but no total size is recomputed on the local copy. The caller's layout
    // is left unchanged.
    if (layout.total_size == 0 && layout.entry_count > 0)
        layout.Update();
    // Vertex count is bytes divided by stride: 100 bytes at stride 32 gives 3, and the leftover 4
    // bytes are ignored. A zero stride gives 0 instead of dividing by zero.
    const uint32 vertex_count = layout.total_size ? uint32(uint64(vertices.Count()) / layout.total_size) : 0;
    zvslist<uint8> packed;
    // Normals are packed only for static vertices on contexts with packed 2_10_10_10 support. The
    // packed data is then uploaded as neither dynamic nor persistent, whatever was asked.
    if (!dynamic_vertices && packed_2_10_10_10 && zvxglpatch_buffer::PackNormals(layout, vertices, packed))
        resource->UploadVertices(packed, false, false);
    else
        resource->UploadVertices(vertices, dynamic_vertices, persistent);
    if (resource->vertex_buffer)
        resource->BindLayout(layout, 0, true);

    // With no indices, the record keeps index size 2, count 0 and restart off.
    uint32 index_size = 2;
    bool restart = false;
    if (indices.HasItems())
    {
        zvslist<uint16> narrow;
        // NarrowIndices decides between 16-bit storage and 32-bit storage (index size 4), and it
        // also reports whether restart markers are present.
        if (zvxglpatch_buffer::NarrowIndices(indices, narrow, restart))
            resource->UploadIndices(narrow, dynamic_indices, persistent);
        else
        {
            index_size = 4;
            resource->UploadIndices(indices, dynamic_indices, persistent);
        }
    }
    FillRecord(buffer, layout, vertex_count, uint32(indices.Count()), index_size, primitive, restart);
    return resource;
}

zvrenderer_resource* zvrenderer_opengl::CreateVertexBufferFrom(zvrenderer_buffer& buffer,
                                                               const zvslist<uint8>& vertices,
                                                               const zvvertex_layout& layout, int32 primitive,
                                                               const zvslist<uint32>& indices)
{
    // These two wrappers are the static forms. The temporary one also passes an empty index list,
    // so its record has no indices.
    return CreateVertexBuffer(buffer, vertices, layout, primitive, false, false, indices, false);
}

zvrenderer_resource* zvrenderer_opengl::CreateVertexBufferTemporary(zvrenderer_buffer& buffer,
                                                                    const zvslist<uint8>& vertices,
                                                                    const zvvertex_layout& layout, int32 primitive)
{
    return CreateVertexBuffer(buffer, vertices, layout, primitive, false, false, zvslist<uint32>(), false);
}

zvrenderer_resource* zvrenderer_opengl::CreateMeshBuffers(zvxglpatch_buffer& holder, bool dynamic_vertices,
                                                          bool persistent, bool dynamic_indices)
{
    zvrenderer_buffer& record = holder.renderer_buffer;
    zvsysrenderer_resource_opengl_buffer* resource = NewResource(record, true);
    resource->UploadVertices(holder.vertex_bytes, dynamic_vertices, persistent);
    if (resource->vertex_buffer)
        resource->BindLayout(holder.layout, 0, true);
    // Stored 16-bit indices win over the 32-bit list, and the record's index size (2 or 4) follows
    // that choice.
    const bool narrow = holder.short_indices.HasItems();
    if (narrow)
        resource->UploadIndices(holder.short_indices, dynamic_indices, persistent);
    else
        resource->UploadIndices(holder.indices, dynamic_indices, persistent);
    // Unlike CreateVertexBuffer, the holder's layout is used as it is, so a zero total size gives
    // a vertex count of 0.
    const uint32 size = holder.layout.total_size;
    const uint32 vertex_count = size ? uint32(uint64(holder.vertex_bytes.Count()) / size) : 0;
    const uint32 index_count = uint32(narrow ? holder.short_indices.Count() : holder.indices.Count());
    // The primitive comes from the holder's first range, and is triangles when there are none.
    const int32 primitive = holder.ranges.HasItems() ? int32(holder.ranges[0].primitive) : kTriangles;
    FillRecord(record, holder.layout, vertex_count, index_count, narrow ? 2 : 4, primitive,
               holder.has_restart_markers != 0);
    return resource;
}

void zvrenderer_opengl::CreateIndexBuffer(zvrenderer_buffer& buffer, uint32 index_count, uint32 index_size, int32,
                                          bool dynamic, bool persistent)
{
    // Its own vertex array object keeps the element binding from landing in another one's.
    zvsysrenderer_resource_opengl_buffer* resource = NewResource(buffer, true);
    // The buffer is zero-filled at 2 bytes per index for size 2 and 4 bytes for any other size.
    // For example, 1000 indices of size 2 take 2000 bytes. The record keeps the caller's
    // index_size as given.
    resource->UploadIndices(zvrenderer_byte_list(uint64(index_count) * (index_size == 2 ? 2 : 4), 0), dynamic,
                            persistent);
    FillRecord(buffer, zvvertex_layout(), 0, index_count, index_size, kTriangles, false);
}

void zvrenderer_opengl::CreateDynamicVertexBuffer(zvrenderer_buffer& buffer, uint32 vertex_count, uint32 vertex_size,
                                                  const void* initial, bool dynamic)
{
    // This resource has no vertex array object of its own, and the record gets an empty layout, so
    // callers bind the layout themselves.
    zvsysrenderer_resource_opengl_buffer* resource = NewResource(buffer, false);
    // The size is computed in 64 bits: 100 vertices of 24 bytes give 2400 zero bytes, and initial,
    // when given, overwrites all of them.
    const uint64 bytes = uint64(vertex_count) * vertex_size;
    zvslist<uint8> data = zvrenderer_byte_list(bytes, 0);
    if (initial && bytes)
        std::memcpy(data.begin(), initial, bytes);
    resource->UploadVertices(data, dynamic, false);
    FillRecord(buffer, zvvertex_layout(), vertex_count, 0, 2, kTriangles, false);
}

void zvrenderer_opengl::UpdateVertexData(zvrenderer_buffer& buffer, uint32 byte_offset, const void* data,
                                         uint32 byte_count)
{
    if (zvsysrenderer_resource_opengl_buffer* resource = GlBuffer(buffer))
        resource->WriteVertices(byte_offset, data, byte_count);
}

void zvrenderer_opengl::UpdateIndexData(zvrenderer_buffer& buffer, uint32 first_index, const zvslist<uint16>& indices)
{
    zvsysrenderer_resource_opengl_buffer* resource = GlBuffer(buffer);
    // The first_index limit keeps the byte offset 2 x first_index within 32 bits. For example,
    // index 10 starts at byte 20.
    if (!resource || resource->index_size == 2 || first_index > 0x7FFFFFFFu)
        return;
    resource->WriteIndices(2 * first_index, indices.begin(), uint32(2 * indices.Count()));
}

void zvrenderer_opengl::UpdateVertexAndIndexData(zvrenderer_buffer& buffer, uint32 vertex_byte_offset,
                                                 const void* vertices, uint32 vertex_byte_count,
                                                 uint32 index_byte_offset, const zvslist<uint16>& indices)
{
    // Index bytes are two per entry in the list, written at the caller's byte offset and not at an
    // index position.
    if (zvsysrenderer_resource_opengl_buffer* resource = GlBuffer(buffer))
        resource->WriteVerticesAndIndices(vertex_byte_offset, vertices, vertex_byte_count, index_byte_offset,
                                          indices.begin(), uint32(2 * indices.Count()));
}

void* zvrenderer_opengl::MapVertexBuffer(zvrenderer_buffer& buffer) { return MapWhole(GlBuffer(buffer), false); }

void zvrenderer_opengl::UnmapVertexBuffer(zvrenderer_buffer& buffer, uint32) { UnmapWhole(GlBuffer(buffer), false); }

void* zvrenderer_opengl::MapIndexBuffer(zvrenderer_buffer& buffer) { return MapWhole(GlBuffer(buffer), true); }

void zvrenderer_opengl::UnmapIndexBuffer(zvrenderer_buffer& buffer, uint32) { UnmapWhole(GlBuffer(buffer), true); }
