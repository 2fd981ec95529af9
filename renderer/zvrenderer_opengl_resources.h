#pragma once
// The GL objects the OpenGL renderer creates and owns through its records: vertex and index
// buffer pairs (with their vertex array object), the streaming ring's elements and uniform
// buffers. They are deleted on the render thread while the context exists; without a current
// context (the static clean-up at exit) their destructors free memory only.
#include "foundation/zvmemory.h"
#include "renderer/zvxglshader.h"
#include "renderer/zvxgltext_state.h"
#include "scene_data/zvtexture.h"

#include <cstddef>

class zvsysrenderer_resource_opengl_buffer : public zvrenderer_resource
{
public:
    // With create_vertex_array a vertex array object is made and bound at once.
    zvsysrenderer_resource_opengl_buffer(bool vertex_array_flag, bool create_vertex_array);
    ~zvsysrenderer_resource_opengl_buffer() override;
    zvsysrenderer_resource_opengl_buffer(const zvsysrenderer_resource_opengl_buffer&) = delete;
    zvsysrenderer_resource_opengl_buffer& operator=(const zvsysrenderer_resource_opengl_buffer&) = delete;

    // Nothing for an empty list; otherwise a new buffer filled by the static/dynamic and
    // buffer-storage cases, mapped for good when dynamic and persistent with buffer storage.
    void UploadVertices(const zvslist<uint8>& bytes, bool dynamic, bool persistent);
    void UploadIndices(const zvslist<uint8>& bytes, bool dynamic, bool persistent);
    void UploadIndices(const zvslist<uint16>& indices, bool dynamic, bool persistent);
    void UploadIndices(const zvslist<uint32>& indices, bool dynamic, bool persistent);
    // Makes the buffers current through the state cache.
    void Bind();

    // Tracked under the class's allocation tag.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer) { zvmemory::Free(pointer); }

    bool vertex_array_flag = false;
    uint32 vertex_array = 0;
    uint32 vertex_buffer = 0;
    uint32 index_buffer = 0;
    uint32 vertex_size = 0;
    uint32 index_size = 0;
    void* vertex_pointer = nullptr;
    void* index_pointer = nullptr;
    zvxgltext_attributes attributes;

private:
    void Upload(bool index, const void* data, uint64 byte_count, bool dynamic, bool persistent);
};

// One element of the streaming ring: a persistently mapped vertex and index buffer pair.
class zvstreaming_buffer
{
public:
    zvstreaming_buffer(bool vertex_array_flag, bool create_vertex_array, uint32 vertex_bytes, uint32 index_bytes);
    ~zvstreaming_buffer();
    zvstreaming_buffer(const zvstreaming_buffer&) = delete;
    zvstreaming_buffer& operator=(const zvstreaming_buffer&) = delete;

    uint32 vertex_offset = 0;
    uint32 index_offset = 0;
    zvsysrenderer_resource_opengl_buffer buffer;
    GLsync fence = nullptr;
};

// A uniform block's GL buffer with the CPU copy the built-in writers fill.
class zvrenderer_uniform_buffer : public zvrenderer_uniform_buffer_base
{
public:
    zvrenderer_uniform_buffer(uint32 size, uint32 binding, const zvstring& name);
    ~zvrenderer_uniform_buffer() override;

    // Sends the whole CPU copy to the first GL buffer.
    void Update() override;
    uint8* Bytes() override { return cpu.begin(); }
    uint32 Size() const override { return byte_size; }

    struct gl_buffer
    {
        uint32 name = 0;
        GLsync fence = nullptr;
    };

    uint32 byte_size = 0;
    uint32 binding_point = 0;
    zvstring block_name;
    zvslist<gl_buffer> buffers;
    zvslist<uint8> cpu;
};

// A list of count copies of one byte value.
zvslist<uint8> zvrenderer_byte_list(uint64 count, uint8 value);

// Copies a name for GL as ASCII: at most capacity - 1 characters, units from 128 up as '?', the
// rest of the buffer zero. Labels take 64 bytes, uniform and block names 256.
void zvrenderer_gl_name(const zvstring& text, char* buffer, int32 capacity);
template <int32 N>
void zvrenderer_gl_name(const zvstring& text, char (&buffer)[N])
{
    zvrenderer_gl_name(text, buffer, N);
}
