/*
 * Fills shared patch buffers and then shrinks them. _AddPatch appends one patch's float vertices
 * as raw bytes and its indices to a holder buffer, records a range for it and gives the patch a
 * share of that buffer. PackPatches groups patches of one vertex format into one buffer per pass,
 * and OptimizePatches gives each remaining patch a buffer of its own.
 * OptimizeVertexFormatAndIndexList then packs normals and narrows indices, so all appending has to
 * happen before it: once short indices exist, _AddPatch refuses.
 */
#include "scene_data/zvxglpatch_buffer.h"

#include "foundation/zvlog.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglpatch.h"

#include <cmath>
#include <cstring>

// ---- renderer slot ---------------------------------------------------------------------------------

void zvrenderer_buffer::Release()
{
    delete resource;
    // Nulling the pointer lets the destructor call Release again without deleting twice.
    resource = nullptr;
    vertex_count = 0;
    index_count = 0;
    index_size = 0;
}

// ---- filling ---------------------------------------------------------------------------------------

bool zvxglpatch::_AddPatch(zvxglpatch* patch, std::shared_ptr<zvxglpatch_buffer>& holder, bool keep_relative)
{
    // A patch already holding a buffer is refused, so a patch gets a range in one buffer only.
    if (!patch || patch->buffer)
        return false;
    // A patch without vertices would take the next patch's first vertex, so its indices would
    // draw another patch's vertices: it is not drawable and gets no range.
    const int64 vertex_count = patch->GetVertexCount();
    if (vertex_count == 0)
        return false;
    const zvvertex_layout& patch_layout = patch->GetVertexLayout();
    // The first patch fixes the buffer's layout; every later patch must have the same format.
    if (!holder)
    {
        holder = std::make_shared<zvxglpatch_buffer>();
        holder->layout = patch_layout;
    }
    else if (!holder->layout.SameFormat(patch_layout))
        return false;
    zvxglpatch_buffer& target = *holder;
    // Short indices exist only after optimisation, when the layout and vertex bytes may already be
    // repacked.
    if (target.short_indices.count != 0)
    {
        zvlog::Print(true, "zvimage", "(never call _AddPatch after OptimizeVertexFormatAndIndexList has been called!)\n");
        return false;
    }

    // A non-empty strip list wins over the triangle list.
    const bool strips = patch->strip_index_list.count != 0;
    const zvslist<uint32>& source = strips ? patch->strip_index_list : patch->index_list;
    zvxglpatch_range range;
    range.vertex_count = uint32(vertex_count);
    range.index_count = uint32(source.count);
    // The vertices already stored give this patch's first vertex: with a 32-byte stride, 3200
    // bytes hold 100 vertices, so the new patch starts at vertex 100.
    range.first_vertex = target.layout.total_size ? uint32(uint64(target.vertex_bytes.count) / target.layout.total_size) : 0;
    range.first_index = uint32(target.indices.count);
    range.primitive = strips ? zvxglpatch_range::kTriangleStrip : zvxglpatch_range::kTriangleList;
    range.restart_markers = patch->strip_restart ? 1 : 0;
    target.ranges.Append(range);

    // Floats as their four bytes, lowest first (the host is little-endian, as the file formats).
    const uint64 byte_count = uint64(patch->vertices.count) * 4;
    // The count is raised only after the copy, so the copy lands right after the old bytes.
    zvxgl_lists::GrowInSteps(target.vertex_bytes, uint64(target.vertex_bytes.count) + byte_count);
    if (byte_count)
        std::memcpy(target.vertex_bytes.items + target.vertex_bytes.count, patch->vertices.items, byte_count);
    target.vertex_bytes.count += int64(byte_count);

    zvxgl_lists::GrowInSteps(target.indices, uint64(target.indices.count + source.count));
    // Unless keep_relative is set, indices are rebased onto the buffer: index 5 of a patch
    // starting at vertex 100 becomes 105. Restart markers stay all-ones.
    for (const uint32 index : source)
        target.indices.Append(keep_relative || index == kRestart ? index : index + range.first_vertex);

    patch->buffer = holder;
    // The range appended above is the last one in the list.
    patch->range_index = int32(target.ranges.count - 1);
    return true;
}

// ---- optimisation ----------------------------------------------------------------------------------

uint32 zvxglpatch_buffer::PackNormal(float32 x, float32 y, float32 z)
{
    const float32 length = std::sqrt(x * x + y * y + z * z);
    // A zero, NaN or infinite length gives 0.
    if (!(length > 0) || std::isinf(length))
        return 0;
    const float32 f = 1.0f / length;
    const float32 components[3] = {x, y, z};
    uint32 word = 0;
    for (int32 k = 0; k < 3; ++k)
    {
        const float32 scaled = components[k] * f;
        const float32 magnitude = std::fabs(scaled) * 511.0f;
        // Unit components give at most 511; NaN gives 0.
        uint32 v = magnitude >= 0 && magnitude < 1024.0f ? uint32(magnitude) : 0;
        // Negative values take their two's complement, cut to 10 bits: for z = -1, 511 becomes
        // 0x201, and (0, 0, -2) packs to 0x20100000.
        if (scaled < 0)
            v = (v ^ 0xFFFFu) + 1;
        word |= (v & 0x3FFu) << (10 * k);
    }
    return word;
}

bool zvxglpatch_buffer::PackNormals(zvvertex_layout& layout, const zvslist<uint8>& vertex_bytes,
                                    zvslist<uint8>& packed)
{
    // Normals: three floats become one packed word.
    int32 normal = -1;
    // Only the first normal entry with three floats is packed.
    for (uint32 i = 0; i < layout.entry_count && i < uint32(zvvertex_layout::kSlotCount); ++i)
    {
        const zvvertex_layout_entry& entry = layout.entries[i];
        if (entry.slot == zvvertex_layout::kSlotNormal && entry.type == zvvertex_layout::kFloat && entry.count == 3)
        {
            normal = int32(i);
            break;
        }
    }
    const uint32 stride = layout.total_size;
    // The normal's 12 bytes must lie inside the vertex.
    if (normal < 0 || layout.entries[normal].offset < 0 || uint32(layout.entries[normal].offset) + 12 > stride)
        return false;
    const uint32 o = uint32(layout.entries[normal].offset);
    for (uint32 i = 0; i < layout.entry_count && i < uint32(zvvertex_layout::kSlotCount); ++i)
    {
        zvvertex_layout_entry& entry = layout.entries[i];
        // The 12 float bytes shrink to one 4-byte word, so every entry after the normal moves
        // forward 8 bytes. o keeps the old offset for the copy below.
        if (entry.slot == zvvertex_layout::kSlotNormal)
        {
            entry.type = zvvertex_layout::kPacked;
            entry.count = 4;
        }
        else if (entry.offset > int32(o))
            entry.offset -= 8;
    }
    // Trailing bytes short of a whole vertex are dropped.
    const uint64 n = uint64(vertex_bytes.count) / stride;
    packed.Release();
    zvxgl_lists::Reserve(packed, n * (stride - 8));
    for (uint64 v = 0; v < n; ++v)
    {
        const uint8* vertex = vertex_bytes.items + v * stride;
        uint8* out = packed.items + packed.count;
        // Bytes before the normal, then the word lowest byte first, then the rest: with stride 32
        // and the normal at 12, source bytes 24 to 31 become bytes 16 to 23 of a 24-byte vertex.
        std::memcpy(out, vertex, o);
        float32 xyz[3];
        std::memcpy(xyz, vertex + o, 12);
        const uint32 word = PackNormal(xyz[0], xyz[1], xyz[2]);
        for (int32 k = 0; k < 4; ++k)
            out[o + uint32(k)] = uint8(word >> (8 * k));
        std::memcpy(out + o + 4, vertex + o + 12, stride - o - 12);
        packed.count += int64(stride - 8);
    }
    layout.total_size -= 8;
    layout.Update();
    return true;
}

bool zvxglpatch_buffer::NarrowIndices(const zvslist<uint32>& indices, zvslist<uint16>& narrow, bool& restart)
{
    // 16 bits unless some vertex index does not fit below 0xFFFF, which is the restart marker of
    // 16-bit index buffers: a vertex 65535 would be drawn as a strip break.
    bool wide = false;
    restart = false;
    for (const uint32 index : indices)
    {
        // Only the all-ones marker may exceed 0xFFFE. Index 65534 fits, 65535 forces 32 bits;
        // markers become 0xFFFF through the mask.
        if (index == 0xFFFFFFFFu)
            restart = true;
        else if (index >= 0xFFFFu)
            wide = true;
    }
    if (wide)
        return false;
    zvxgl_lists::Reserve(narrow, uint64(indices.count));
    for (const uint32 index : indices)
        narrow.Append(uint16(index & 0xFFFFu));
    return true;
}

void zvxglpatch_buffer::OptimizeVertexFormatAndIndexList()
{
    if (short_indices.count != 0)
        return;
    zvslist<uint8> packed;
    // The vertex bytes are swapped only when packing succeeded; otherwise the layout and bytes
    // stay as they were.
    if (PackNormals(layout, vertex_bytes, packed))
        vertex_bytes = std::move(packed);
    bool restart = false;
    const bool narrowed = NarrowIndices(indices, short_indices, restart);
    has_restart_markers = restart ? 1 : 0;
    // With 16-bit indices the 32-bit list is freed. Otherwise the 32-bit list stays and the short
    // list stays empty.
    if (narrowed)
        indices.Release();
}

void zvxglpatch_buffer::FreeData()
{
    vertex_bytes.Release();
    short_indices.Release();
    indices.Release();
}

void zvxglpatch_buffer::OptimizePatches(zvslist<zvxglpatch*>& patches, bool keep_relative)
{
    for (zvxglpatch* patch : patches)
    {
        // _AddPatch fails for a patch without vertices, which is then left without a buffer and
        // not optimised.
        if (!patch->buffer)
        {
            std::shared_ptr<zvxglpatch_buffer> own;
            zvxglpatch::_AddPatch(patch, own, keep_relative);
        }
        if (patch->buffer)
            patch->buffer->OptimizeVertexFormatAndIndexList();
    }
}

void zvxglpatch_buffer::PackPatches(zvslist<zvxglpatch*>& patches, const zvstring& /*name*/, bool keep_relative)
{
    // In each pass the first unpacked patch with vertices sets the layout of a new buffer, and
    // patches of the same format join it. The rest move on to the next pass. The passes stop when
    // at most one patch is left or a pass accepts none.
    while (patches.count > 1)
    {
        std::shared_ptr<zvxglpatch_buffer> holder;
        int64 kept = 0;
        bool accepted_any = false;
        for (int64 i = 0; i < patches.count; ++i)
        {
            zvxglpatch* patch = patches[i];
            // Already packed, or without vertices of its own (nothing to draw): dropped.
            if (patch->buffer || patch->GetVertexCount() == 0)
                continue;
            if (zvxglpatch::_AddPatch(patch, holder, keep_relative))
            {
                accepted_any = true;
                continue;
            }
            // Refused patches are compacted to the front in their order.
            patches[kept++] = patch;
        }
        patches.count = kept;
        // Only the local share is dropped; the accepted patches keep the buffer alive.
        holder.reset();
        if (!accepted_any)
            break;
    }
    patches.Release();
}
