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
    // Makes the buffers current through the state cache. A resource without a vertex array
    // object borrows the default buffer's, so that its bindings never land in another resource's.
    void Bind();
    // Binds the resource and describes the layout to GL at the byte offset; skipped when not
    // forced and the cached layout identity already matches.
    void BindLayout(const zvvertex_layout& layout, uint32 byte_offset, bool force);
    // Makes this resource's vertex buffer the bound array buffer, and its index buffer the bound
    // element buffer (cached).
    void BindVertexBuffer();
    void BindIndexBuffer();
    // Writes at the byte offset; dropped when the range does not fit, skipped when a map fails.
    void WriteVertices(uint32 offset, const void* data, uint32 bytes);
    void WriteIndices(uint32 offset, const void* data, uint32 bytes);
    // Both ranges or nothing; each through its persistent pointer where it has one.
    void WriteVerticesAndIndices(uint32 vertex_offset, const void* vertices, uint32 vertex_bytes,
                                 uint32 index_offset, const void* indices, uint32 index_bytes);
    // Binds the vertex buffer, or this resource with its index buffer; returns the buffer target.
    GLenum BindForWrite(bool index);
    // Maps the range of the bound buffer, copies and flushes (with explicit flushing); false when
    // GL gives no pointer.
    static bool MapAndCopy(GLenum target, uint32 offset, const void* data, uint32 bytes, GLbitfield access);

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
    // Copies through the persistent pointer or a map of the range; nothing when it does not fit.
    void Write(bool index, uint32 offset, const void* data, uint32 bytes, GLbitfield access);
    // The resource whose vertex array object is in use while this one is bound.
    zvsysrenderer_resource_opengl_buffer& VertexArrayOwner();
};

// One element of the streaming ring: a persistently mapped vertex and index buffer pair.
class zvstreaming_buffer
{
public:
    zvstreaming_buffer(bool vertex_array_flag, bool create_vertex_array, uint32 vertex_bytes, uint32 index_bytes);
    ~zvstreaming_buffer();
    zvstreaming_buffer(const zvstreaming_buffer&) = delete;
    zvstreaming_buffer& operator=(const zvstreaming_buffer&) = delete;

    // Marks the end of what was drawn from this element (a previous fence is dropped).
    void Fence();
    // Waits until the GPU is past the fence, then empties the element. A failed wait is logged
    // and the fence dropped rather than waited on for ever.
    void WaitAndReset();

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
    void Update() override { Update(byte_size); }
    // Sends the first min(byte count, size) bytes.
    void Update(uint32 byte_count);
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

// Zero-filled memory tracked under the tag; throws std::bad_alloc when none is left.
void* zvrenderer_allocate_tracked(std::size_t size, const char* tag);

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

// One level or rectangle of a queued texture update.
struct zvrenderer_upload_entry_gl
{
    uint32 layer = 0;
    uint32 level = 0;
    uint32 width = 0;
    uint32 height = 0;
    uint32 x = 0;
    uint32 y = 0;
    uint32 size = 0;
    uint32 offset = 0;
    const uint8* data = nullptr;
};

// Updates of one texture applied together; entry offsets address the unpack buffer when it has one.
struct zvrenderer_upload_batch
{
    static constexpr uint32 kMaxEntries = 16;
    uint32 unpack_buffer = 0;
    bool layered = false;
    bool compressed = false;
    uint32 total = 0;
    uint32 count = 0;
    zvrenderer_upload_entry_gl entries[kMaxEntries];
};

// The GL texture of a texture record, with its staged-update state.
class zv_renderer_resource_opengl_texture2d : public zvrenderer_resource
{
public:
    zv_renderer_resource_opengl_texture2d() = default;
    ~zv_renderer_resource_opengl_texture2d() override;
    zv_renderer_resource_opengl_texture2d(const zv_renderer_resource_opengl_texture2d&) = delete;
    zv_renderer_resource_opengl_texture2d& operator=(const zv_renderer_resource_opengl_texture2d&) = delete;

    // Binds to the unit unless the state cache already holds it there; true when GL was called.
    bool Bind(uint32 unit);
    // Deletes the unpack buffers (while a context is current) and empties the list.
    void DeleteUnpackBuffers();

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer) { zvmemory::Free(pointer); }

    uint32 name = 0;
    uint64 bindless_handle = 0;
    uint32 target = 0;
    uint32 format = 0;
    uint32 mag_filter = 0;
    uint32 wrap_s = 0;
    uint32 wrap_t = 0;
    uint32 internal_format = 0;
    uint32 pixel_type = 0;
    zvtexturevalue* owner = nullptr;
    zvslist<uint32> unpack_buffers;
    uint32 unpack_size = 0;
    uint32 unpack_index = 0;
    zvslist<zvrenderer_upload_batch> batches;
};

// A float table for shaders: a W x 1 texture up to kMaxRowElements elements, above that a GL
// buffer texture.
class zvrenderer_opengl_texture_buffer : public zvrenderer_texture_buffer
{
public:
    static constexpr uint32 kMaxRowElements = 2048;

    zvrenderer_opengl_texture_buffer(uint32 element_count, int32 element_kind);
    ~zvrenderer_opengl_texture_buffer() override;
    zvrenderer_opengl_texture_buffer(const zvrenderer_opengl_texture_buffer&) = delete;
    zvrenderer_opengl_texture_buffer& operator=(const zvrenderer_opengl_texture_buffer&) = delete;

    bool IsValid() const override { return texture.Get() && texture.GetResource(); }
    // Floats per element (1, 2 or 4) and bytes per element of the kind (0-2 float, 3-5 half).
    static uint32 ComponentsOf(int32 kind);
    static uint32 ElementBytesOf(int32 kind);
    bool IsHalf() const { return kind >= 3; }
    uint32 ValueCount() const { return count * ComponentsOf(kind); }

    uint32 count = 0;
    int32 kind = 0;
    zvtexture texture;
    uint32 buffer = 0;
    zvslist<uint16> halves;
    // The whole row of the small form, so that a partial write can upload a complete row.
    zvslist<float32> row;
};
