// Vertex and index buffer pairs, the streaming ring's elements and uniform buffers, and the small
// helpers that hand names and filled byte lists to GL.
#include "renderer/zvrenderer_opengl_resources.h"

#include "renderer/zvrenderer_opengl.h"

#include <new>
#include <vector>

namespace
{
bool HasBufferStorage()
{
    const zvrenderer_opengl* renderer = zvrenderer_opengl::GlRenderer();
    return renderer && renderer->buffer_storage && zvgl.BufferStorage;
}

// Binds a buffer to the array, element or uniform target and records it.
void BindBuffer(GLenum target, uint32 name)
{
    zvgl.BindBuffer(target, name);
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
    if (!create_vertex_array)
        return;
    zvgl.GenVertexArrays(1, &vertex_array);
    zvgl.BindVertexArray(vertex_array);
    if (zvxgltext_state* cache = zvxgltext_state::Get())
    {
        cache->bound_vertex_array = vertex_array;
        cache->attributes = zvxgltext_attributes();
    }
    attributes = zvxgltext_attributes();
}

zvsysrenderer_resource_opengl_buffer::~zvsysrenderer_resource_opengl_buffer()
{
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

void zvsysrenderer_resource_opengl_buffer::Upload(bool index, const void* data, uint64 byte_count, bool dynamic,
                                                  bool persistent)
{
    if (byte_count == 0)
        return;
    uint32& name = index ? index_buffer : vertex_buffer;
    const GLenum target = index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    zvgl.GenBuffers(1, &name);
    BindBuffer(target, name);
    (index ? index_size : vertex_size) = uint32(byte_count);
    const auto size = GLsizeiptr(byte_count);
    const bool storage = HasBufferStorage();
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
    Upload(true, indices.begin(), uint64(indices.Count()) * 2, dynamic, persistent);
}

void zvsysrenderer_resource_opengl_buffer::UploadIndices(const zvslist<uint32>& indices, bool dynamic,
                                                         bool persistent)
{
    Upload(true, indices.begin(), uint64(indices.Count()) * 4, dynamic, persistent);
}

void zvsysrenderer_resource_opengl_buffer::Bind()
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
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
    if (fence && zvxgltext_state::ContextIsCurrent())
        zvgl.DeleteSync(fence);
    fence = nullptr;
}

zvrenderer_uniform_buffer::zvrenderer_uniform_buffer(uint32 size, uint32 binding, const zvstring& name)
    : byte_size(size), binding_point(binding), block_name(name)
{
    cpu = zvrenderer_byte_list(size, 0);
    gl_buffer& buffer = buffers.AppendNew();
    zvgl.GenBuffers(1, &buffer.name);
    BindBuffer(GL_UNIFORM_BUFFER, buffer.name);
    if (HasBufferStorage())
        zvgl.BufferStorage(GL_UNIFORM_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_STORAGE_BIT);
    else
        zvgl.BufferData(GL_UNIFORM_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
    zvgl.BindBufferBase(GL_UNIFORM_BUFFER, binding, buffer.name);
}

zvrenderer_uniform_buffer::~zvrenderer_uniform_buffer()
{
    if (!zvxgltext_state::ContextIsCurrent())
        return;
    zvxgltext_state* cache = zvxgltext_state::Get();
    for (gl_buffer& buffer : buffers)
    {
        if (buffer.fence)
            zvgl.DeleteSync(buffer.fence);
        zvgl.DeleteBuffers(1, &buffer.name);
        if (cache && cache->bound_uniform_buffer == buffer.name)
            cache->bound_uniform_buffer = 0;
    }
}

void zvrenderer_uniform_buffer::Update()
{
    if (!buffers.HasItems() || byte_size == 0)
        return;
    const uint32 name = buffers[0].name;
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache || cache->bound_uniform_buffer != name)
        BindBuffer(GL_UNIFORM_BUFFER, name);
    zvgl.BufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(byte_size), cpu.begin());
}

zvslist<uint8> zvrenderer_byte_list(uint64 count, uint8 value)
{
    const std::vector<uint8> filled(count, value);
    zvslist<uint8> bytes;
    bytes.AssignBytes(filled.data(), 0, count);
    return bytes;
}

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
