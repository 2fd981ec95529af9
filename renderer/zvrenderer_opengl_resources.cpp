// Vertex and index buffer pairs, the streaming ring's elements and uniform buffers, and the small
// helpers that hand names and filled byte lists to GL.
#include "renderer/zvrenderer_opengl_resources.h"

#include "foundation/zvlog.h"
#include "renderer/zvrenderer_opengl.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// True only when a GL renderer exists, it has buffer_storage set, and the BufferStorage entry
// point is loaded. Uploads and uniform buffers otherwise fall back to BufferData.
bool HasBufferStorage()
{
    const zvrenderer_opengl* renderer = zvrenderer_opengl::GlRenderer();
    return renderer && renderer->buffer_storage && zvgl.BufferStorage;
}

// Binds a buffer to the array, element or uniform target and records it.
void BindBuffer(GLenum target, uint32 name)
{
    zvgl.BindBuffer(target, name);
    // The bind happens even without a state cache. Only the array, element and uniform targets are
    // recorded, so later comparisons against the cache can skip a redundant bind.
    if (zvxgltext_state* cache = zvxgltext_state::Get())
    {
        if (target == GL_ARRAY_BUFFER)
            cache->bound_array_buffer = name;
        else if (target == GL_ELEMENT_ARRAY_BUFFER)
            cache->bound_element_buffer = name;
        else if (target == GL_UNIFORM_BUFFER)
            cache->bound_uniform_buffer = name;
    }
}
}  // namespace

// A null return from the allocator becomes std::bad_alloc, so the operator new overloads built on
// this never hand back null.
void* zvrenderer_allocate_tracked(std::size_t size, const char* tag)
{
    void* memory = zvmemory::Allocate(size, tag, true);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void* zvsysrenderer_resource_opengl_buffer::operator new(std::size_t size)
{
    return zvrenderer_allocate_tracked(size, "zvsysrenderer_resource_opengl_buffer");
}

zvsysrenderer_resource_opengl_buffer::zvsysrenderer_resource_opengl_buffer(bool vertex_array_flag_,
                                                                           bool create_vertex_array)
    : vertex_array_flag(vertex_array_flag_)
{
    // Without its own vertex array, this resource later borrows the default buffer's through
    // VertexArrayOwner.
    if (!create_vertex_array)
        return;
    zvgl.GenVertexArrays(1, &vertex_array);
    zvgl.BindVertexArray(vertex_array);
    // A freshly generated vertex array has no enabled attributes, so both the cache's record and
    // this resource's copy are reset to an empty attribute set to match it.
    if (zvxgltext_state* cache = zvxgltext_state::Get())
    {
        cache->bound_vertex_array = vertex_array;
        cache->attributes = zvxgltext_attributes();
    }
    attributes = zvxgltext_attributes();
}

zvsysrenderer_resource_opengl_buffer::~zvsysrenderer_resource_opengl_buffer()
{
    // GL calls need a current context; without one no name is deleted and the cache is left as it
    // is.
    if (!zvxgltext_state::ContextIsCurrent())
        return;
    if (vertex_array)
        zvgl.DeleteVertexArrays(1, &vertex_array);
    if (vertex_buffer)
        zvgl.DeleteBuffers(1, &vertex_buffer);
    if (index_buffer)
        zvgl.DeleteBuffers(1, &index_buffer);
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    // Cache entries still naming a deleted object are cleared, so a later object that reuses the
    // same GL name is not taken as already bound.
    if (vertex_array && cache->bound_vertex_array == vertex_array)
    {
        cache->bound_vertex_array = 0;
        cache->attributes = zvxgltext_attributes();
    }
    if (vertex_buffer && cache->bound_array_buffer == vertex_buffer)
        cache->bound_array_buffer = 0;
    if (index_buffer && cache->bound_element_buffer == index_buffer)
        cache->bound_element_buffer = 0;
}

// Each call generates a new GL name for the chosen side; zero bytes creates nothing and leaves the
// old name and size in place.
void zvsysrenderer_resource_opengl_buffer::Upload(bool index, const void* data, uint64 byte_count, bool dynamic,
                                                  bool persistent)
{
    if (byte_count == 0)
        return;
    // A reference, so GenBuffers writes straight into the index or vertex member.
    uint32& name = index ? index_buffer : vertex_buffer;
    const GLenum target = index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    zvgl.GenBuffers(1, &name);
    BindBuffer(target, name);
    (index ? index_size : vertex_size) = uint32(byte_count);
    const auto size = GLsizeiptr(byte_count);
    const bool storage = HasBufferStorage();
    // Static data gets immutable storage with no flags, or GL_STATIC_DRAW storage when immutable
    // storage is unavailable.
    if (!dynamic)
    {
        if (storage)
            zvgl.BufferStorage(target, size, data, 0);
        else
            zvgl.BufferData(target, size, data, GL_STATIC_DRAW);
        return;
    }
    // An index buffer rewritten in place has no use for persistent storage.
    if (!storage || (index && !persistent))
    {
        zvgl.BufferData(target, size, data, GL_DYNAMIC_DRAW);
        return;
    }
    // Coherent persistent storage lets writes through the mapped pointer reach the GPU without a
    // flush. For example, a dynamic vertex buffer with persistent false still gets this storage
    // but keeps no pointer, so Write maps it each time instead.
    const GLbitfield bits = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    zvgl.BufferStorage(target, size, data, bits);
    if (persistent)
        (index ? index_pointer : vertex_pointer) = zvgl.MapBufferRange(target, 0, size, bits);
}

void zvsysrenderer_resource_opengl_buffer::UploadVertices(const zvslist<uint8>& bytes, bool dynamic, bool persistent)
{
    Upload(false, bytes.begin(), uint64(bytes.Count()), dynamic, persistent);
}

void zvsysrenderer_resource_opengl_buffer::UploadIndices(const zvslist<uint8>& bytes, bool dynamic, bool persistent)
{
    Upload(true, bytes.begin(), uint64(bytes.Count()), dynamic, persistent);
}

void zvsysrenderer_resource_opengl_buffer::UploadIndices(const zvslist<uint16>& indices, bool dynamic,
                                                         bool persistent)
{
    // Two bytes per index, so 300 indices upload 600 bytes.
    Upload(true, indices.begin(), uint64(indices.Count()) * 2, dynamic, persistent);
}

void zvsysrenderer_resource_opengl_buffer::UploadIndices(const zvslist<uint32>& indices, bool dynamic,
                                                         bool persistent)
{
    Upload(true, indices.begin(), uint64(indices.Count()) * 4, dynamic, persistent);
}

// Resolves to this resource when it has its own vertex array, else to the cache's default buffer
// if that one has a vertex array, else to this resource again.
zvsysrenderer_resource_opengl_buffer& zvsysrenderer_resource_opengl_buffer::VertexArrayOwner()
{
    if (vertex_array)
        return *this;
    zvxgltext_state* cache = zvxgltext_state::Get();
    auto* fallback = cache ? dynamic_cast<zvsysrenderer_resource_opengl_buffer*>(cache->default_buffer.resource)
                           : nullptr;
    return fallback && fallback->vertex_array ? *fallback : *this;
}

void zvsysrenderer_resource_opengl_buffer::Bind()
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    if (!vertex_array)
    {
        // A core context draws nothing without a vertex array object; borrowing another
        // resource's would rewrite its bindings behind the cache.
        zvsysrenderer_resource_opengl_buffer& owner = VertexArrayOwner();
        if (&owner != this)
            owner.Bind();
    }
    // Only a resource with its own vertex array returns here, restoring the cache's element
    // binding and attributes from its stored copy because the vertex array carries both. A
    // borrowing resource falls through and binds its buffers into the borrowed vertex array.
    if (vertex_array)
    {
        if (cache->bound_vertex_array != vertex_array)
            zvgl.BindVertexArray(vertex_array);
        cache->bound_vertex_array = vertex_array;
        cache->bound_element_buffer = index_buffer;
        cache->attributes = attributes;
        return;
    }
    if (cache->bound_array_buffer != vertex_buffer)
        BindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    if (cache->bound_element_buffer != index_buffer)
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
}

void zvsysrenderer_resource_opengl_buffer::BindLayout(const zvvertex_layout& layout, uint32 byte_offset, bool force)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    Bind();
    const zvxgltext_layout_identity identity{layout.signature, layout.total_size, layout.slot_mask};
    zvxgltext_layout_identity& cached = cache->attributes.identity;
    // The shared vertex array object may hold another buffer's pointers under the same layout.
    if (vertex_array && !force && identity.packed_offsets == cached.packed_offsets &&
        identity.vertex_size == cached.vertex_size && identity.attribute_mask == cached.attribute_mask)
        return;
    // VertexAttribPointer captures the current GL_ARRAY_BUFFER, so this resource's vertex buffer
    // must be bound before any pointer is set.
    BindVertexBuffer();
    static constexpr GLenum kTypes[4] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_FLOAT, GL_INT_2_10_10_10_REV};
    uint32 specified = 0;
    // At most kSlotCount entries are read, whatever entry_count claims.
    const uint32 entries = layout.entry_count < uint32(zvvertex_layout::kSlotCount) ? layout.entry_count
                                                                                     : uint32(zvvertex_layout::kSlotCount);
    for (uint32 i = 0; i < entries; ++i)
    {
        const zvvertex_layout_entry& entry = layout.entries[i];
        // Skipped entries never enter specified, so a slot they name that was enabled before is
        // disabled by the loop below.
        if (entry.slot < 0 || entry.slot >= zvvertex_layout::kSlotCount || entry.type < 0 || entry.type > 3)
            continue;
        const auto slot = GLuint(entry.slot);
        // The entry offset plus the draw's byte_offset becomes the pointer; an entry at 12 with
        // byte_offset 4096 points at 4108.
        const uint64 offset = uint64(uint32(entry.offset)) + byte_offset;
        zvgl.VertexAttribPointer(slot, entry.count, kTypes[entry.type], entry.normalized ? GL_TRUE : GL_FALSE,
                                 GLsizei(layout.total_size), reinterpret_cast<const void*>(uintptr_t(offset)));
        cache->attributes.formats[slot] = {entry.count, kTypes[entry.type], entry.normalized,
                                           int32(layout.total_size)};
        // Only slots that are not already enabled get an enable call.
        if (!(cached.attribute_mask & (1u << slot)))
            zvgl.EnableVertexAttribArray(slot);
        specified |= 1u << slot;
    }
    // Slots enabled under the previous layout but absent now are disabled, so stale attributes are
    // not fetched.
    for (GLuint slot = 0; slot < GLuint(zvvertex_layout::kSlotCount); ++slot)
        if ((cached.attribute_mask & (1u << slot)) && !(specified & (1u << slot)))
            zvgl.DisableVertexAttribArray(slot);
    cached = identity;
    // The mask keeps only the slots actually specified, not the layout's slot_mask, so skipped
    // entries stay off.
    cached.attribute_mask = specified;
    // Stored on the vertex array's owner, so a later Bind of that owner restores these formats
    // into the cache.
    VertexArrayOwner().attributes = cache->attributes;
}

void zvsysrenderer_resource_opengl_buffer::BindVertexBuffer()
{
    const zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache || cache->bound_array_buffer != vertex_buffer)
        BindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
}

void zvsysrenderer_resource_opengl_buffer::BindIndexBuffer()
{
    const zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache || cache->bound_element_buffer != index_buffer)
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
}

// Returns false without copying when the map fails. The flush range is relative to the mapped
// range, so it starts at 0.
bool zvsysrenderer_resource_opengl_buffer::MapAndCopy(GLenum target, uint32 offset, const void* data, uint32 bytes,
                                                      GLbitfield access)
{
    void* memory = zvgl.MapBufferRange(target, GLintptr(offset), GLsizeiptr(bytes), access);
    if (!memory)
        return false;
    std::memcpy(memory, data, bytes);
    if (access & GL_MAP_FLUSH_EXPLICIT_BIT)
        zvgl.FlushMappedBufferRange(target, 0, GLsizeiptr(bytes));
    zvgl.UnmapBuffer(target);
    return true;
}

// The element binding belongs to the vertex array, so Bind makes this resource's own or borrowed
// vertex array current before the index buffer is bound. The array buffer binding needs no vertex
// array.
GLenum zvsysrenderer_resource_opengl_buffer::BindForWrite(bool index)
{
    if (!index)
    {
        BindVertexBuffer();
        return GL_ARRAY_BUFFER;
    }
    Bind();
    BindIndexBuffer();
    return GL_ELEMENT_ARRAY_BUFFER;
}

void zvsysrenderer_resource_opengl_buffer::Write(bool index, uint32 offset, const void* data, uint32 bytes,
                                                 GLbitfield access)
{
    // Empty writes and writes running past the uploaded size are dropped. The sum is taken in 64
    // bits, so offset 0xFFFFFFF0 plus 0x20 bytes cannot wrap into range.
    if (bytes == 0 || uint64(offset) + bytes > (index ? index_size : vertex_size))
        return;
    // Persistently mapped buffers refuse a second map: their pointers take the bytes.
    if (void* pointer = index ? index_pointer : vertex_pointer)
        std::memcpy(static_cast<uint8*>(pointer) + offset, data, bytes);
    else
        MapAndCopy(BindForWrite(index), offset, data, bytes, access);
}

void zvsysrenderer_resource_opengl_buffer::WriteVertices(uint32 offset, const void* data, uint32 bytes)
{
    // Vertex writes also invalidate the mapped range; index writes keep it.
    Write(false, offset, data, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
}

void zvsysrenderer_resource_opengl_buffer::WriteIndices(uint32 offset, const void* data, uint32 bytes)
{
    Write(true, offset, data, bytes, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
}

void zvsysrenderer_resource_opengl_buffer::WriteVerticesAndIndices(uint32 vertex_offset, const void* vertices,
                                                                   uint32 vertex_bytes, uint32 index_offset,
                                                                   const void* indices, uint32 index_bytes)
{
    // Both ranges are checked first, so if either overruns, neither side is written.
    if (uint64(vertex_offset) + vertex_bytes > vertex_size || uint64(index_offset) + index_bytes > index_size)
        return;
    Write(false, vertex_offset, vertices, vertex_bytes, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
    Write(true, index_offset, indices, index_bytes, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
}

// Each side is zero-filled, dynamic and persistently mapped; a zero size leaves that side without
// a GL buffer.
zvstreaming_buffer::zvstreaming_buffer(bool vertex_array_flag, bool create_vertex_array, uint32 vertex_bytes,
                                       uint32 index_bytes)
    : buffer(vertex_array_flag, create_vertex_array)
{
    if (vertex_bytes)
        buffer.UploadVertices(zvrenderer_byte_list(vertex_bytes, 0), true, true);
    if (index_bytes)
        buffer.UploadIndices(zvrenderer_byte_list(index_bytes, 0), true, true);
}

zvstreaming_buffer::~zvstreaming_buffer()
{
    // The sync object is deleted only while a context is current; the handle is cleared either
    // way.
    if (fence && zvxgltext_state::ContextIsCurrent())
        zvgl.DeleteSync(fence);
    fence = nullptr;
}

// Does nothing when fences are unsupported. Any earlier fence is replaced, so WaitAndReset waits
// only for the latest submission.
void zvstreaming_buffer::Fence()
{
    if (!zvgl.FenceSync)
        return;
    if (fence)
        zvgl.DeleteSync(fence);
    fence = zvgl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void zvstreaming_buffer::WaitAndReset()
{
    if (fence)
    {
        for (;;)
        {
            // Polls with a one-nanosecond timeout and flushes commands so the fence can signal; a
            // timeout just loops again.
            const GLenum answer = zvgl.ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1);
            if (answer == GL_ALREADY_SIGNALED || answer == GL_CONDITION_SATISFIED)
                break;
            if (answer == GL_WAIT_FAILED)
            {
                zvlog::Print(true, "zvrenderer_opengl", "(streaming buffer fence wait failed)\n");
                break;
            }
        }
        zvgl.DeleteSync(fence);
        fence = nullptr;
    }
    // Offsets return to zero only after the GPU has finished with the earlier contents, or after a
    // failed wait.
    vertex_offset = 0;
    index_offset = 0;
}

zvrenderer_uniform_buffer::zvrenderer_uniform_buffer(uint32 size, uint32 binding, const zvstring& name)
    : byte_size(size), binding_point(binding), block_name(name)
{
    // The CPU copy starts zero-filled at the block size, and Update sends from it.
    cpu = zvrenderer_byte_list(size, 0);
    gl_buffer& buffer = buffers.AppendNew();
    zvgl.GenBuffers(1, &buffer.name);
    BindBuffer(GL_UNIFORM_BUFFER, buffer.name);
    // GL_DYNAMIC_STORAGE_BIT is what lets BufferSubData update immutable storage later.
    if (HasBufferStorage())
        zvgl.BufferStorage(GL_UNIFORM_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_STORAGE_BIT);
    else
        zvgl.BufferData(GL_UNIFORM_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
    // Attaches the buffer to the binding point once; Update writes into the same buffer without
    // rebinding the point.
    zvgl.BindBufferBase(GL_UNIFORM_BUFFER, binding, buffer.name);
}

zvrenderer_uniform_buffer::~zvrenderer_uniform_buffer()
{
    if (!zvxgltext_state::ContextIsCurrent())
        return;
    zvxgltext_state* cache = zvxgltext_state::Get();
    // Every buffer's fence and name are released, and the cache's uniform binding is cleared if it
    // still names one of them.
    for (gl_buffer& buffer : buffers)
    {
        if (buffer.fence)
            zvgl.DeleteSync(buffer.fence);
        zvgl.DeleteBuffers(1, &buffer.name);
        if (cache && cache->bound_uniform_buffer == buffer.name)
            cache->bound_uniform_buffer = 0;
    }
}

void zvrenderer_uniform_buffer::Update(uint32 byte_count)
{
    if (!buffers.HasItems())
        return;
    // Clamped to the block size, so byte_size 256 with byte_count 1000 uploads 256 bytes; the
    // upload always starts at byte 0 of buffers[0].
    const uint32 count = byte_count < byte_size ? byte_count : byte_size;
    if (count == 0)
        return;
    const uint32 name = buffers[0].name;
    const zvrenderer_opengl* renderer = zvrenderer_opengl::GlRenderer();
    // Direct state access writes by name, needing neither a bind nor a cache update.
    if (renderer && renderer->direct_state_access && zvgl.NamedBufferSubData)
    {
        zvgl.NamedBufferSubData(name, 0, GLsizeiptr(count), cpu.begin());
        return;
    }
    const zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache || cache->bound_uniform_buffer != name)
        BindBuffer(GL_UNIFORM_BUFFER, name);
    zvgl.BufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(count), cpu.begin());
}

zvslist<uint8> zvrenderer_byte_list(uint64 count, uint8 value)
{
    // The filled vector is copied into the list, so count bytes of value come back; a count of 0
    // gives an empty list.
    const std::vector<uint8> filled(count, value);
    zvslist<uint8> bytes;
    bytes.AssignBytes(filled.data(), 0, count);
    return bytes;
}

// Copies at most capacity minus one characters, turning values of 128 and above into '?', then
// zero-fills the rest. With capacity 4, "abcdef" becomes "abc" followed by a terminator, and a
// non-positive capacity writes nothing.
void zvrenderer_gl_name(const zvstring& text, char* buffer, int32 capacity)
{
    if (capacity <= 0)
        return;
    int32 i = 0;
    for (; i < capacity - 1 && i < text.Length(); ++i)
        buffer[i] = text[i] >= 128 ? '?' : char(text[i]);
    for (; i < capacity; ++i)
        buffer[i] = 0;
}
