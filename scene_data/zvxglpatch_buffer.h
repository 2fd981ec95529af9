#pragma once
// The CPU side of a shared GPU vertex and index buffer pair: the vertex bytes and indices of many
// patches of one vertex layout and one range per patch. Once filled it is shrunk (packed normals,
// 16-bit indices where they fit) and handed to the renderer.
#include "foundation/zvslist.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvvertex_layout.h"

#include <memory>

class zvxglpatch;

// One patch's part of a buffer.
struct zvxglpatch_range
{
    static constexpr uint32 kTriangleList = 2;
    static constexpr uint32 kTriangleStrip = 3;

    uint32 vertex_count = 0;
    uint32 index_count = 0;
    uint32 first_vertex = 0;
    uint32 first_index = 0;
    uint32 primitive = kTriangleList;
    uint8 restart_markers = 0;
};

// The renderer's slot for the GPU buffers made from a patch buffer.
class zvrenderer_buffer
{
public:
    zvrenderer_buffer() = default;
    zvrenderer_buffer(const zvrenderer_buffer&) = delete;
    zvrenderer_buffer& operator=(const zvrenderer_buffer&) = delete;
    ~zvrenderer_buffer() { Release(); }

    // Deletes the resource and zeroes the counts.
    void Release();

    zvslist<uint8> data;
    // What the renderer made: the layout and sizes of its buffers.
    zvvertex_layout layout;
    uint32 vertex_count = 0;
    uint32 index_count = 0;
    uint32 index_size = 2;  // 2 or 4 bytes
    int32 primitive = 2;    // 2 triangles, 3 triangle strip, other values points
    uint8 restart = 0;
    zvrenderer_resource* resource = nullptr;  // owned
};

class zvxglpatch_buffer
{
public:
    zvxglpatch_buffer() = default;
    zvxglpatch_buffer(const zvxglpatch_buffer&) = delete;
    zvxglpatch_buffer& operator=(const zvxglpatch_buffer&) = delete;

    // Packs the normals into one word and narrows the indices to 16 bits when they fit; once only.
    void OptimizeVertexFormatAndIndexList();
    // Frees the vertex bytes and both index lists; ranges, layout and renderer slot stay.
    void FreeData();

    // Gives every patch without a buffer one of its own, then optimizes every patch's buffer.
    static void OptimizePatches(zvslist<zvxglpatch*>& patches, bool keep_relative);
    // Packs the patches into as few shared buffers as their layouts allow; the list ends empty.
    static void PackPatches(zvslist<zvxglpatch*>& patches, const zvstring& name, bool keep_relative);

    // Packs a normal into three signed 10-bit fields (x lowest), 0 for a zero-length normal.
    static uint32 PackNormal(float32 x, float32 y, float32 z);
    // Turns a 3-float normal in slot 1 into one packed word per vertex: the packed copy of the
    // vertices and the layout shrink by 8 bytes, later entries move forward. False and nothing
    // changed without such a normal.
    static bool PackNormals(zvvertex_layout& layout, const zvslist<uint8>& vertex_bytes, zvslist<uint8>& packed);
    // A 16-bit copy of the indices (all-ones markers become 0xFFFF) unless a vertex index reaches
    // 0xFFFF; false (nothing appended) when 32 bits are needed. Restart tells whether markers occur.
    static bool NarrowIndices(const zvslist<uint32>& indices, zvslist<uint16>& narrow, bool& restart);

    zvslist<uint8> vertex_bytes;
    zvslist<uint16> short_indices;
    zvslist<uint32> indices;
    uint8 has_restart_markers = 0;
    zvslist<zvxglpatch_range> ranges;
    zvvertex_layout layout;
    zvrenderer_buffer renderer_buffer;
};
