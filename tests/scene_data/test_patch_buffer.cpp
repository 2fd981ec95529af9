// Patch buffers (filling, packed normals, index narrowing, sharing), packing patches into shared
// buffers, combining patches and merging a scene's patches by material.
#include "scene_data/zvxglpatch_buffer.h"

#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "scene_data_test_helpers.h"
#include "test_scene_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using scene_data_test::R;
using scene_test::Fill;
using scene_test::Items;
using scene_test::MakeGeometry;
using scene_test::MakeLine;
using scene_test::MakePatch;

namespace
{
using holder = std::shared_ptr<zvxglpatch_buffer>;

// Returns the floats' raw bytes in memory order, four per value, so they compare byte for byte
// with a buffer's vertex_bytes; an empty list gives an empty vector without calling memcpy.
std::vector<uint8> FloatBytes(const zvslist<float32>& values)
{
    std::vector<uint8> bytes(size_t(values.count) * 4);
    if (!bytes.empty())
        std::memcpy(bytes.data(), values.items, bytes.size());
    return bytes;
}

uint32 WordAt(const zvslist<uint8>& bytes, int64 at)
{
    // Builds a little-endian word whatever the host order: bytes FF 01 00 00 give 0x1FF. The
    // caller keeps at + 3 inside the list.
    return uint32(bytes[at]) | uint32(bytes[at + 1]) << 8 | uint32(bytes[at + 2]) << 16 | uint32(bytes[at + 3]) << 24;
}

float32 FloatAt(const zvslist<uint8>& bytes, int64 at)
{
    float32 value;
    // memcpy reads the float from any byte offset, so packed vertex data with mixed field sizes
    // needs no alignment.
    std::memcpy(&value, bytes.items + at, 4);
    return value;
}

// Patches are owned by the list and deleted with it.
struct patch_list
{
    ~patch_list()
    {
        // Each patch must come from new and be added once. The list is declared before each test's
        // holder, so it is destroyed after it and the patches drop the last buffer shares.
        for (zvxglpatch* p : owned)
            delete p;
    }
    zvxglpatch* Add(zvxglpatch* p)
    {
        // Returns its argument, so making and registering a patch read as one expression.
        owned.push_back(p);
        return p;
    }
    std::vector<zvxglpatch*> owned;
};

// Counts the deletion of the renderer resource.
int g_resources_deleted = 0;
// Every destruction increments g_resources_deleted. Tests reset the counter first because it is
// shared by all of them.
class counting_resource final : public zvrenderer_resource
{
public:
    ~counting_resource() override { ++g_resources_deleted; }
};
}  // namespace

// ---- filling ----------------------------------------------------------------------------------------

TEST(PatchBuffer, FirstPatchCreatesTheBufferAndLaterIndicesAreShifted)
{
    patch_list patches;
    zvxglpatch* first = patches.Add(MakeLine("a", 6, 0, {0, 1, 2, 3, 4, 5}));
    zvxglpatch* second = patches.Add(MakeLine("b", 4, 10, {}, {0, 1, 2, R, 1, 2, 3}));
    second->strip_restart = true;
    holder shared;
    // An empty holder makes _AddPatch create the buffer, so the first patch gets range 0.
    ASSERT_TRUE(zvxglpatch::_AddPatch(first, shared, false));
    ASSERT_TRUE(shared);
    EXPECT_EQ(first->buffer, shared);
    EXPECT_EQ(first->range_index, 0);
    ASSERT_TRUE(zvxglpatch::_AddPatch(second, shared, false));
    EXPECT_EQ(second->range_index, 1);
    // Three owners: the holder and each patch's buffer pointer.
    EXPECT_EQ(shared.use_count(), 3);

    const zvxglpatch_buffer& buffer = *shared;
    // Each line vertex takes 12 bytes, three floats, and both patches share that stride.
    EXPECT_EQ(buffer.layout.total_size, 12u);
    ASSERT_EQ(buffer.ranges.count, 2);
    const zvxglpatch_range& a = buffer.ranges[0];
    EXPECT_EQ(a.vertex_count, 6u);
    EXPECT_EQ(a.index_count, 6u);
    EXPECT_EQ(a.first_vertex, 0u);
    EXPECT_EQ(a.first_index, 0u);
    // Primitive 2 comes from a's index list and 3 from b's strip list; b's one R is counted as a
    // restart marker.
    EXPECT_EQ(a.primitive, 2u);
    EXPECT_EQ(a.restart_markers, 0);
    const zvxglpatch_range& b = buffer.ranges[1];
    EXPECT_EQ(b.vertex_count, 4u);
    EXPECT_EQ(b.index_count, 7u);
    // b starts after a's 6 vertices and 6 indices.
    EXPECT_EQ(b.first_vertex, 6u);
    EXPECT_EQ(b.first_index, 6u);
    EXPECT_EQ(b.primitive, 3u);
    EXPECT_EQ(b.restart_markers, 1);
    // Without the relative flag, b's indices are shifted by a's 6 vertices: 0,1,2 become 6,7,8 and
    // 1,2,3 become 7,8,9. The marker R is left unshifted.
    EXPECT_EQ(Items(buffer.indices), (std::vector<uint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, R, 7, 8, 9}));
    std::vector<uint8> bytes = FloatBytes(first->vertices);
    const std::vector<uint8> more = FloatBytes(second->vertices);
    bytes.insert(bytes.end(), more.begin(), more.end());
    // The vertex bytes are a's floats followed by b's, with no gap.
    EXPECT_EQ(Items(buffer.vertex_bytes), bytes);

    // A patch that has a buffer is not added again.
    EXPECT_FALSE(zvxglpatch::_AddPatch(first, shared, false));
    EXPECT_EQ(shared->ranges.count, 2);
}

TEST(PatchBuffer, RelativeIndicesAreKeptAsThePatchHasThem)
{
    patch_list patches;
    holder shared;
    // With the flag true, b's 3,2,1 are stored unchanged although b's first vertex is 6.
    ASSERT_TRUE(zvxglpatch::_AddPatch(patches.Add(MakeLine("a", 6, 0, {0, 1, 2})), shared, true));
    ASSERT_TRUE(zvxglpatch::_AddPatch(patches.Add(MakeLine("b", 4, 0, {3, 2, 1})), shared, true));
    EXPECT_EQ(Items(shared->indices), (std::vector<uint32>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(shared->ranges[1].first_vertex, 6u);
}

TEST(PatchBuffer, LayoutsMustMatchInStrideAndSignatureOnly)
{
    patch_list patches;
    holder shared;
    ASSERT_TRUE(zvxglpatch::_AddPatch(patches.Add(MakeLine("a", 3, 0, {0, 1, 2})), shared, false));
    // A layout with slot 0 of three values and slot 4 of two differs from the line layout, so the
    // patch is refused and left without a buffer.
    zvxglpatch* other = patches.Add(MakePatch("uv", {{0, 3}, {4, 2}}, {0, 0, 0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(zvxglpatch::_AddPatch(other, shared, false));
    EXPECT_FALSE(other->buffer);
    // The slot mask is not compared.
    shared->layout.slot_mask = 0xFF;
    EXPECT_TRUE(zvxglpatch::_AddPatch(patches.Add(MakeLine("b", 3, 0, {0, 1, 2})), shared, false));
}

TEST(PatchBuffer, PatchWithoutVerticesGetsNoRange)
{
    patch_list patches;
    holder shared;
    zvxglpatch* empty = patches.Add(MakeLine("empty", 0, 0, {0, 1, 2}));
    // A patch with no vertices is refused before any buffer is made, so the holder stays empty.
    EXPECT_FALSE(zvxglpatch::_AddPatch(empty, shared, false));
    EXPECT_FALSE(shared);
}

TEST(PatchBuffer, BufferDiesWithItsLastPatch)
{
    g_resources_deleted = 0;
    zvxglpatch* a = MakeLine("a", 3, 0, {0, 1, 2});
    zvxglpatch* b = MakeLine("b", 3, 0, {0, 1, 2});
    {
        // The holder lives only in this block; afterwards a and b are the buffer's only owners.
        holder shared;
        ASSERT_TRUE(zvxglpatch::_AddPatch(a, shared, false));
        ASSERT_TRUE(zvxglpatch::_AddPatch(b, shared, false));
        shared->renderer_buffer.resource = new counting_resource();
        shared->renderer_buffer.vertex_count = 6;
    }
    // Deleting a leaves b's share, so the resource survives. Deleting b drops the last share, and
    // the resource is deleted once.
    delete a;
    EXPECT_EQ(g_resources_deleted, 0);
    delete b;
    EXPECT_EQ(g_resources_deleted, 1);
}

TEST(PatchBuffer, RendererSlotReleaseDeletesTheResource)
{
    g_resources_deleted = 0;
    zvrenderer_buffer slot;
    // A fresh slot starts with 2-byte indices, primitive 2 and no resource.
    EXPECT_EQ(slot.index_size, 2u);
    EXPECT_EQ(slot.primitive, 2);
    EXPECT_EQ(slot.resource, nullptr);
    slot.resource = new counting_resource();
    slot.index_count = 9;
    slot.index_size = 2;
    // Release deletes the resource and zeroes the pointer, the index count and the index size.
    slot.Release();
    EXPECT_EQ(g_resources_deleted, 1);
    EXPECT_EQ(slot.resource, nullptr);
    EXPECT_EQ(slot.index_count, 0u);
    EXPECT_EQ(slot.index_size, 0u);
}

// ---- optimisation -----------------------------------------------------------------------------------

TEST(PatchBuffer, NormalsPackIntoTenBitFields)
{
    struct row
    {
        float32 x, y, z;
        uint32 word;
    };
    // Each component becomes a signed 10-bit field: x in bits 0-9, y in 10-19, z in 20-29, and the
    // input is normalised first. 1 maps to 511 (0x1FF) and -1 to 1024 - 511 = 513 (0x201). 0.6 ×
    // 511 = 306.6 and 0.8 × 511 = 408.8 give 306 and 408, dropping the fraction.
    const row rows[] = {
        {1, 0, 0, 0x000001FFu},
        {0, 0, -1, 0x201u << 20},
        {2, 0, 0, 0x000001FFu},      // length 2 packs like its unit normal
        {0, -3, 0, 0x201u << 10},
        {0, 0, 0, 0},                // zero length
        {0.6f, 0.8f, 0, 306u | 408u << 10},
    };
    for (const row& r : rows)
        EXPECT_EQ(zvxglpatch_buffer::PackNormal(r.x, r.y, r.z), r.word) << r.x << ' ' << r.y << ' ' << r.z;
}

TEST(PatchBuffer, PackingShrinksTheLayoutByEightBytes)
{
    // position, normal, texture coordinates: 32 bytes a vertex.
    patch_list patches;
    // Two vertices of eight floats: position, normal, then two texture values.
    zvxglpatch* patch = patches.Add(MakePatch("p", {{0, 3}, {1, 3}, {4, 2}},
                                              {1, 2, 3, 1, 0, 0, 0.5f, 0.25f, /**/ 4, 5, 6, 0, 0, -1, 0.75f, 1},
                                              {0, 1, 0}));
    holder shared;
    ASSERT_TRUE(zvxglpatch::_AddPatch(patch, shared, false));
    EXPECT_EQ(shared->layout.total_size, 32u);
    // The 12-byte normal becomes one 4-byte packed word, so the stride goes from 32 to 24.
    shared->OptimizeVertexFormatAndIndexList();
    const zvxglpatch_buffer& buffer = *shared;
    EXPECT_EQ(buffer.layout.total_size, 24u);
    ASSERT_EQ(buffer.layout.entry_count, 3u);
    EXPECT_EQ(buffer.layout.entries[1].slot, 1);
    EXPECT_EQ(buffer.layout.entries[1].type, zvvertex_layout::kPacked);
    EXPECT_EQ(buffer.layout.entries[1].count, 4);
    EXPECT_TRUE(buffer.layout.entries[1].normalized);
    EXPECT_EQ(buffer.layout.entries[2].slot, 4);
    // The texture entry moves to 16, which is 12 bytes of position plus the 4-byte packed normal.
    EXPECT_EQ(buffer.layout.entries[2].offset, 16);
    EXPECT_EQ((buffer.layout.signature >> 8) & 0xFF, 12u + 64);
    EXPECT_EQ((buffer.layout.signature >> 32) & 0xFF, 16u + 32);
    // 2 vertices × 24 bytes.
    ASSERT_EQ(buffer.vertex_bytes.count, 48);
    EXPECT_EQ(FloatAt(buffer.vertex_bytes, 0), 1);
    EXPECT_EQ(FloatAt(buffer.vertex_bytes, 8), 3);
    // Offset 12 is vertex 0's packed (1,0,0). Offset 36 = 24 + 12 is vertex 1's packed (0,0,-1),
    // and offset 44 = 24 + 20 is its last texture value.
    EXPECT_EQ(WordAt(buffer.vertex_bytes, 12), 0x1FFu);
    EXPECT_EQ(FloatAt(buffer.vertex_bytes, 16), 0.5f);
    EXPECT_EQ(FloatAt(buffer.vertex_bytes, 20), 0.25f);
    EXPECT_EQ(FloatAt(buffer.vertex_bytes, 24), 4);
    EXPECT_EQ(WordAt(buffer.vertex_bytes, 36), 0x201u << 20);
    EXPECT_EQ(FloatAt(buffer.vertex_bytes, 44), 1);
    // Every index fits in 16 bits, so the indices move to short_indices and the 32-bit list's
    // storage is released (capacity 0).
    EXPECT_EQ(Items(buffer.short_indices), (std::vector<uint16>{0, 1, 0}));
    EXPECT_EQ(buffer.indices.count, 0);
    EXPECT_EQ(buffer.indices.capacity, 0u);
}

TEST(PatchBuffer, SecondOptimisationChangesNothing)
{
    patch_list patches;
    zvxglpatch* patch = patches.Add(
        MakePatch("p", {{0, 3}, {1, 3}}, {1, 2, 3, 0, 1, 0, 4, 5, 6, 0, 0, 2}, {}, {0, 1, R, 1, 0}));
    holder shared;
    ASSERT_TRUE(zvxglpatch::_AddPatch(patch, shared, false));
    shared->OptimizeVertexFormatAndIndexList();
    const std::vector<uint8> bytes = Items(shared->vertex_bytes);
    const std::vector<uint16> indices = Items(shared->short_indices);
    const zvvertex_layout layout = shared->layout;
    // Running it again on an already packed layout must leave bytes, indices and layout as they
    // are.
    shared->OptimizeVertexFormatAndIndexList();
    EXPECT_EQ(Items(shared->vertex_bytes), bytes);
    EXPECT_EQ(Items(shared->short_indices), indices);
    EXPECT_EQ(shared->layout.total_size, layout.total_size);
    EXPECT_EQ(shared->layout.signature, layout.signature);
    // The 32-bit marker R becomes 0xFFFF in the 16-bit list.
    EXPECT_EQ(indices, (std::vector<uint16>{0, 1, 0xFFFF, 1, 0}));
    EXPECT_EQ(shared->has_restart_markers, 1);
}

TEST(PatchBuffer, IndicesNarrowOnlyWhenEveryVertexFits)
{
    struct row
    {
        int32 vertices;
        bool restart;
        bool narrow;
    };
    // 65535 is the 16-bit restart marker, so a vertex 65535 needs 32-bit indices.
    const row rows[] = {{65535, false, true}, {65536, false, false}, {3, true, true}};
    for (const row& r : rows)
    {
        std::unique_ptr<zvxglpatch> patch(MakeLine("p", r.vertices));
        const uint32 last = uint32(r.vertices - 1);
        // The largest index is the vertex count minus 1. With 65535 vertices that is 65534, which
        // fits; with 65536 it is 65535, which would collide with the marker.
        Fill(patch->strip_index_list, {0u, last, 1u});
        if (r.restart)
            patch->strip_index_list.Append(R);
        holder shared;
        ASSERT_TRUE(zvxglpatch::_AddPatch(patch.get(), shared, false));
        shared->OptimizeVertexFormatAndIndexList();
        EXPECT_EQ(shared->has_restart_markers, r.restart ? 1 : 0);
        if (r.narrow)
        {
            std::vector<uint16> expected{0, uint16(last), 1};
            if (r.restart)
                expected.push_back(0xFFFF);
            EXPECT_EQ(Items(shared->short_indices), expected) << r.vertices;
            EXPECT_EQ(shared->indices.count, 0);
        }
        else
        {
            EXPECT_EQ(shared->short_indices.count, 0) << r.vertices;
            EXPECT_EQ(Items(shared->indices), (std::vector<uint32>{0, last, 1}));
        }
    }
}

TEST(PatchBuffer, NoPatchIsAddedAfterOptimisation)
{
    patch_list patches;
    holder shared;
    ASSERT_TRUE(zvxglpatch::_AddPatch(patches.Add(MakeLine("a", 3, 0, {0, 1, 2})), shared, false));
    shared->OptimizeVertexFormatAndIndexList();
    // Log lines are captured for this scope. The refused call below must write exactly one error
    // line.
    zvtest::log_capture log("patch_buffer_after_optimise");
    zvxglpatch* late = patches.Add(MakeLine("b", 3, 0, {0, 1, 2}));
    EXPECT_FALSE(zvxglpatch::_AddPatch(late, shared, false));
    EXPECT_FALSE(late->buffer);
    EXPECT_EQ(shared->ranges.count, 1);
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, "zvimage");
    EXPECT_EQ(lines[0].text, "ERROR:  (never call _AddPatch after OptimizeVertexFormatAndIndexList has been called!)");
}

TEST(PatchBuffer, OptimizePatchesGivesLonePatchesTheirOwnBuffer)
{
    patch_list patches;
    zvxglpatch* a = patches.Add(MakeLine("a", 3, 0, {0, 1, 2}));
    zvxglpatch* b = patches.Add(MakeLine("b", 3, 0, {2, 1, 0}));
    zvxglpatch* c = patches.Add(MakeLine("c", 3, 0, {0, 2, 1}));
    holder shared;
    ASSERT_TRUE(zvxglpatch::_AddPatch(c, shared, false));
    zvslist<zvxglpatch*> list;
    for (zvxglpatch* p : {a, b, c})
        list.Append(p);
    // a and b have no buffer, so each gets its own, held only by the patch. c keeps its existing
    // buffer, which is optimised as well, as its short indices show.
    zvxglpatch_buffer::OptimizePatches(list, false);
    ASSERT_TRUE(a->buffer);
    ASSERT_TRUE(b->buffer);
    EXPECT_NE(a->buffer, b->buffer);
    EXPECT_EQ(a->buffer.use_count(), 1);
    EXPECT_EQ(Items(a->buffer->short_indices), (std::vector<uint16>{0, 1, 2}));
    EXPECT_EQ(Items(b->buffer->short_indices), (std::vector<uint16>{2, 1, 0}));
    EXPECT_EQ(c->buffer, shared);
    EXPECT_EQ(shared->short_indices.count, 3);
}

TEST(PatchBuffer, FreeDataKeepsRangesAndLayout)
{
    patch_list patches;
    zvxglpatch* patch = patches.Add(MakeLine("a", 3, 0, {0, 1, 2}, {0, 1, 2}));
    holder shared;
    ASSERT_TRUE(zvxglpatch::_AddPatch(patch, shared, false));
    shared->OptimizeVertexFormatAndIndexList();
    // FreeData on the buffer drops vertex and index storage but keeps ranges and layout. The
    // patch's FreeData empties its own vertex and index lists.
    shared->FreeData();
    EXPECT_EQ(shared->vertex_bytes.capacity, 0u);
    EXPECT_EQ(shared->short_indices.count, 0);
    EXPECT_EQ(shared->indices.count, 0);
    EXPECT_EQ(shared->ranges.count, 1);
    EXPECT_EQ(shared->layout.total_size, 12u);
    patch->FreeData();
    EXPECT_EQ(patch->vertices.count, 0);
    EXPECT_EQ(patch->index_list.count, 0);
    EXPECT_EQ(patch->strip_index_list.count, 0);
}

// ---- packing ----------------------------------------------------------------------------------------

TEST(PatchPacking, PatchesShareBuffersByLayout)
{
    patch_list patches;
    zvxglpatch* a1 = patches.Add(MakeLine("a1", 3, 0, {0, 1, 2}));
    zvxglpatch* b1 = patches.Add(MakePatch("b1", {{0, 3}, {4, 2}}, {0, 0, 0, 0, 0}, {0, 0, 0}));
    zvxglpatch* a2 = patches.Add(MakeLine("a2", 4, 0, {0, 1, 3}));
    zvxglpatch* b2 = patches.Add(MakePatch("b2", {{0, 3}, {4, 2}}, {1, 1, 1, 1, 1}, {0, 0, 0}));
    zvxglpatch* a3 = patches.Add(MakeLine("a3", 3, 0, {2, 1, 0}));
    zvslist<zvxglpatch*> list;
    for (zvxglpatch* p : {a1, b1, a2, b2, a3})
        list.Append(p);
    // Patches are grouped by layout in list order and the list is emptied. In the line buffer a2's
    // 0,1,3 shift by 3 to 3,4,6, and a3's 2,1,0 shift by 3 + 4 to 9,8,7.
    zvxglpatch_buffer::PackPatches(list, zvstring("model"), false);
    EXPECT_EQ(list.count, 0);
    ASSERT_TRUE(a1->buffer);
    EXPECT_EQ(a2->buffer, a1->buffer);
    EXPECT_EQ(a3->buffer, a1->buffer);
    EXPECT_EQ(a3->range_index, 2);
    EXPECT_EQ(Items(a1->buffer->indices), (std::vector<uint32>{0, 1, 2, 3, 4, 6, 9, 8, 7}));
    ASSERT_TRUE(b1->buffer);
    EXPECT_EQ(b2->buffer, b1->buffer);
    EXPECT_NE(b1->buffer, a1->buffer);
}

TEST(PatchPacking, LastLonePatchStaysWithoutSharedBuffer)
{
    patch_list patches;
    zvxglpatch* a1 = patches.Add(MakeLine("a1", 3, 0, {0, 1, 2}));
    zvxglpatch* b = patches.Add(MakePatch("b", {{0, 3}, {4, 2}}, {0, 0, 0, 0, 0}, {0, 0, 0}));
    zvxglpatch* a2 = patches.Add(MakeLine("a2", 3, 0, {0, 1, 2}));
    zvslist<zvxglpatch*> list;
    for (zvxglpatch* p : {a1, b, a2})
        list.Append(p);
    // b is the only patch with its layout, so it gets no shared buffer. The list is still emptied.
    zvxglpatch_buffer::PackPatches(list, zvstring(), false);
    EXPECT_EQ(a1->buffer, a2->buffer);
    EXPECT_FALSE(b->buffer);
    EXPECT_EQ(list.count, 0);
}

TEST(PatchPacking, PatchesWithoutVerticesOrWithBuffersAreSkipped)
{
    patch_list patches;
    zvxglpatch* packed = patches.Add(MakeLine("packed", 3, 0, {0, 1, 2}));
    holder earlier;
    ASSERT_TRUE(zvxglpatch::_AddPatch(packed, earlier, false));
    zvxglpatch* empty = patches.Add(MakeLine("empty", 0, 0, {0, 1, 2}));
    zvxglpatch* a = patches.Add(MakeLine("a", 3, 0, {0, 1, 2}));
    zvxglpatch* b = patches.Add(MakeLine("b", 3, 0, {0, 1, 2}));
    zvslist<zvxglpatch*> list;
    for (zvxglpatch* p : {packed, empty, a, b})
        list.Append(p);
    // packed already has a buffer and keeps it with one range, empty is skipped, and a and b share
    // a new buffer.
    zvxglpatch_buffer::PackPatches(list, zvstring(), false);
    EXPECT_EQ(packed->buffer, earlier);
    EXPECT_EQ(earlier->ranges.count, 1);
    EXPECT_FALSE(empty->buffer);
    ASSERT_TRUE(a->buffer);
    EXPECT_EQ(b->buffer, a->buffer);
    // b's indices follow a's vertices, not the empty patch's.
    EXPECT_EQ(Items(a->buffer->indices), (std::vector<uint32>{0, 1, 2, 3, 4, 5}));
}

// ---- combining --------------------------------------------------------------------------------------

namespace
{
zvslist<zvxglpatch_placement> Placements(std::initializer_list<zvxglpatch*> patches)
{
    zvslist<zvxglpatch_placement> list;
    // Identity matrices, so Combine moves no vertex.
    for (zvxglpatch* p : patches)
        list.Append({p, zvmatrix4d::Identity()});
    return list;
}
}  // namespace

TEST(PatchCombine, StripJoinsRepeatIndicesAndKeepTheWinding)
{
    struct row
    {
        std::vector<uint32> first;
        int32 first_vertices;
        std::vector<uint32> second;
        bool restart;
        std::vector<uint32> combined;
    };
    // Rows ending an odd strip repeat its last entry and then the second's first entry twice; even
    // ones repeat it once, so the second strip keeps its winding. With restart set, the join is
    // one R instead. The second strip's entries are shifted by the first's vertex count (3 or 4).
    const row rows[] = {
        // Odd first strip: last entry, then the second's first entry twice.
        {{0, 1, 2}, 3, {0, 1, 2, 3}, false, {0, 1, 2, 2, 3, 3, 3, 4, 5, 6}},
        {{0, 1, 2, 3}, 4, {0, 1, 2}, false, {0, 1, 2, 3, 3, 4, 4, 5, 6}},
        {{0, 1, 2}, 3, {1, 0, 2}, true, {0, 1, 2, R, 4, 3, 5}},
        {{0, 1, 2, R, 0, 2, 3}, 4, {0, 1, 2}, true, {0, 1, 2, R, 0, 2, 3, R, 4, 5, 6}},
    };
    for (const row& r : rows)
    {
        patch_list patches;
        zvxglpatch* a = patches.Add(MakeLine("a", r.first_vertices));
        zvxglpatch* b = patches.Add(MakeLine("b", 4, 100));
        for (uint32 e : r.first)
            a->strip_index_list.Append(e);
        for (uint32 e : r.second)
            b->strip_index_list.Append(e);
        // Only the first patch's flag is set, and the combined patch follows it.
        a->strip_restart = r.restart;
        std::unique_ptr<zvxglpatch> combined(zvxglpatch::Combine(Placements({a, b})));
        EXPECT_EQ(Items(combined->strip_index_list), r.combined);
        EXPECT_EQ(combined->strip_restart, r.restart);
        EXPECT_EQ(combined->GetVertexCount(), r.first_vertices + 4);
        // The combined strip list is allocated to its exact size.
        EXPECT_EQ(combined->strip_index_list.capacity, uint64(r.combined.size()));
        EXPECT_EQ(combined->num_faces, 0u);
    }
}

TEST(PatchCombine, TransformsEachPatchAndCopiesTheFirstPatchsSettings)
{
    patch_list patches;
    zvxglmaterial material;
    zvxglpatch* a = patches.Add(MakePatch("a", {{0, 3}, {1, 3}}, {1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {0, 1, 1}));
    a->material = &material;
    zvxglpatch* b = patches.Add(MakePatch("b", {{0, 3}, {1, 3}}, {2, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0}, {1, 0, 0}));
    zvslist<zvxglpatch_placement> placements;
    // a is moved up 5 in z and b turned a quarter about z.
    placements.Append({a, scene_test::Translation(0, 0, 5)});
    placements.Append({b, scene_test::QuarterTurnZ()});
    std::unique_ptr<zvxglpatch> combined(zvxglpatch::Combine(placements));
    EXPECT_EQ(zvtest::Narrow(combined->name), "combined_patch");
    EXPECT_EQ(combined->material, &material);
    EXPECT_EQ(combined->vf_size, 6);
    EXPECT_EQ(combined->vertex_attrib_offset[1], 3);
    EXPECT_EQ(combined->GetVertexLayout().total_size, 24u);
    // The translation moves positions but leaves a's normals at (0,1,0). The turn takes b's
    // (2,0,0) to (0,2,0) and its normals (1,0,0) to (0,1,0).
    EXPECT_EQ(Items(combined->vertices),
              (std::vector<float32>{1, 0, 5, 0, 1, 0, 0, 1, 5, 0, 1, 0,      // a moved up by 5
                                    0, 2, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0}));  // b turned a quarter
    // b's 1,0,0 are shifted by a's 2 vertices to 3,2,2.
    EXPECT_EQ(Items(combined->index_list), (std::vector<uint32>{0, 1, 1, 3, 2, 2}));
    EXPECT_EQ(combined->num_faces, 2u);
    EXPECT_EQ(combined->num_vertices, 0u);
    EXPECT_FALSE(combined->sphere.IsSet());
    EXPECT_EQ(combined->material_id, 0);
}

TEST(PatchCombine, PatchWithoutVerticesIsReportedAndLeftOut)
{
    patch_list patches;
    zvxglpatch* a = patches.Add(MakeLine("a", 3, 0, {0, 1, 2}));
    zvxglpatch* empty = patches.Add(MakeLine("empty", 0, 0, {0, 1, 2}));
    zvxglpatch* b = patches.Add(MakeLine("b", 3, 0, {2, 1, 0}));
    zvtest::log_capture log("patch_combine_empty");
    // The empty patch is logged and skipped, so b's 2,1,0 shift by a's 3 vertices only, to 5,4,3.
    std::unique_ptr<zvxglpatch> combined(zvxglpatch::Combine(Placements({a, empty, b})));
    EXPECT_EQ(Items(combined->index_list), (std::vector<uint32>{0, 1, 2, 5, 4, 3}));
    EXPECT_EQ(combined->GetVertexCount(), 6);
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, "zvxgl");
    EXPECT_EQ(lines[0].text, "ERROR:  (patch has no vertices)");
}

// ---- merging ----------------------------------------------------------------------------------------

namespace
{
// Returns a new material with one registered texture under "diffuse". The merge tests vary its
// type: an etc2 RGB texture lands in the opaque group and the RGBA ones in the transparent group.
zvxglmaterial* MaterialWithTexture(int32 type, const char* name)
{
    zvxglmaterial* material = new zvxglmaterial();
    material->name = zvstring(name);
    zvtexturevalue record(0, 1, 1, 1.0f, true, 0, zvstring(name), zvstring(name));
    record.type = type;
    zvtexture texture = zvtexture::Register(std::move(record));
    material->AddTextureByIndexName(zvstring("diffuse"), texture);
    return material;
}

std::vector<std::string> GeometryNames(const zvslist<zvxglgeometry*>& list)
{
    std::vector<std::string> names;
    for (const zvxglgeometry* g : list)
        names.push_back(zvtest::Narrow(g->name));
    return names;
}
}  // namespace

TEST(PatchMerge, OpaqueAndTransparentPatchesBecomeJoin0AndJoin1)
{
    zvxglscene scene;
    zvxglmaterial* opaque = MaterialWithTexture(zvtexture_types::type_rgb_etc2, "opaque");
    zvxglmaterial* clear = MaterialWithTexture(zvtexture_types::type_rgba, "clear");
    scene.material_list.Append(opaque);
    scene.material_list.Append(clear);

    zvxglpatch* o1 = MakeLine("o1", 3, 0, {0, 1, 2});
    zvxglpatch* o2 = MakeLine("o2", 3, 0, {2, 1, 0});
    zvxglpatch* t1 = MakeLine("t1", 3, 0, {0, 1, 2});
    zvxglpatch* bare = MakeLine("bare", 3, 0, {0, 2, 1});  // no material: opaque
    o1->material = opaque;
    o2->material = opaque;
    t1->material = clear;
    zvxglgeometry* g1 = MakeGeometry("g1", 1, {o1, t1}, scene_test::Translation(10, 0, 0));
    zvxglgeometry* g2 = MakeGeometry("g2", 2, {o2, bare});
    zvxglgeometry* untouched = MakeGeometry("untouched", 3, {MakeLine("kept", 3, 0, {0, 1, 2})});
    for (zvxglgeometry* g : {g1, g2, untouched})
        scene.geometry_list.Append(g);

    zvslist<zvxglgeometry*> merge;
    merge.Append(g1);
    merge.Append(g2);
    zvslist<zvxglgeometry*> output;
    int32 gathered = -1;
    int32 merged = -1;
    // gathered counts the input patches (4). merged counts the patches in the output geometries:
    // the combined o1+o2, bare and t1, so 3.
    zvxglscene::MergePatchesByMaterial(merge, output, scene, gathered, merged);

    EXPECT_EQ(gathered, 4);
    EXPECT_EQ(merged, 3);
    EXPECT_EQ(merge.count, 0);
    EXPECT_EQ(GeometryNames(output), (std::vector<std::string>{"join0", "join1"}));
    // Merged geometries leave the scene list and the joins are appended after the untouched one,
    // opaque first.
    EXPECT_EQ(GeometryNames(scene.geometry_list), (std::vector<std::string>{"untouched", "join0", "join1"}));
    const zvxglgeometry& join0 = *output[0];
    EXPECT_EQ(join0.id, -1);
    ASSERT_EQ(join0.patch_list.count, 2);
    // o1 and o2 combined (o1 moved by its geometry's matrix), then the patch without material.
    const zvxglpatch& both = *join0.patch_list[0];
    EXPECT_EQ(zvtest::Narrow(both.name), "combined_patch");
    EXPECT_EQ(both.material, opaque);
    // o1's (0,0,0),(1,2,3),(2,4,6) gain g1's (10,0,0), while o2 stays put. o2's 2,1,0 shift by 3
    // to 5,4,3.
    EXPECT_EQ(Items(both.vertices), (std::vector<float32>{10, 0, 0, 11, 2, 3, 12, 4, 6, 0, 0, 0, 1, 2, 3, 2, 4, 6}));
    EXPECT_EQ(Items(both.index_list), (std::vector<uint32>{0, 1, 2, 5, 4, 3}));
    EXPECT_EQ(join0.patch_list[1], bare);
    const zvxglgeometry& join1 = *output[1];
    ASSERT_EQ(join1.patch_list.count, 1);
    // t1 is alone in its group, so it is kept as the same patch, with g1's translation applied to
    // its own vertices (0 becomes 10).
    EXPECT_EQ(join1.patch_list[0], t1);
    EXPECT_EQ(t1->vertices[0], 10);
}

TEST(PatchMerge, StripAndListPatchesOfOneMaterialStayApart)
{
    zvxglscene scene;
    zvxglpatch* strips = MakeLine("strips", 3, 0, {}, {0, 1, 2});
    zvxglpatch* list = MakeLine("list", 3, 0, {0, 1, 2});
    zvxglpatch* more = MakeLine("more", 4, 0, {}, {0, 1, 2, 3});
    zvxglgeometry* g = MakeGeometry("g", 1, {strips, list, more});
    scene.geometry_list.Append(g);
    zvslist<zvxglgeometry*> merge;
    merge.Append(g);
    zvslist<zvxglgeometry*> output;
    int32 gathered = 0;
    int32 merged = 0;
    // The two strip patches combine into one strip while the list patch stays separate: 2 output
    // patches from 3.
    zvxglscene::MergePatchesByMaterial(merge, output, scene, gathered, merged);
    EXPECT_EQ(gathered, 3);
    EXPECT_EQ(merged, 2);
    ASSERT_EQ(output.count, 1);
    EXPECT_EQ(GeometryNames(output), (std::vector<std::string>{"join0"}));
    const zvxglgeometry& join0 = *output[0];
    ASSERT_EQ(join0.patch_list.count, 2);
    // strips is odd, so the join repeats 2 and then more's first entry, shifted to 3, twice.
    EXPECT_EQ(Items(join0.patch_list[0]->strip_index_list), (std::vector<uint32>{0, 1, 2, 2, 3, 3, 3, 4, 5, 6}));
    EXPECT_EQ(join0.patch_list[1], list);
}

TEST(PatchMerge, OnlyTransparentPatchesMakeJoin0)
{
    zvxglscene scene;
    zvxglmaterial* clear = MaterialWithTexture(zvtexture_types::type_rgba_s3tc_dxt5, "clear5");
    scene.material_list.Append(clear);
    zvxglpatch* t = MakeLine("t", 3, 0, {0, 1, 2});
    t->material = clear;
    zvxglgeometry* g = MakeGeometry("g", 1, {t});
    scene.geometry_list.Append(g);
    zvslist<zvxglgeometry*> merge;
    merge.Append(g);
    zvslist<zvxglgeometry*> output;
    int32 gathered = 0;
    int32 merged = 0;
    // With no opaque patches the transparent group takes the name join0.
    zvxglscene::MergePatchesByMaterial(merge, output, scene, gathered, merged);
    EXPECT_EQ(GeometryNames(output), (std::vector<std::string>{"join0"}));
    EXPECT_EQ(output[0]->patch_list[0], t);
}

TEST(PatchMerge, CombinedPatchesLeaveOtherGeometriesThatListedThem)
{
    zvxglscene scene;
    zvxglpatch* a = MakeLine("a", 3, 0, {0, 1, 2});
    zvxglpatch* b = MakeLine("b", 3, 0, {0, 1, 2});
    zvxglgeometry* g = MakeGeometry("g", 1, {a, b});
    // Another geometry lists b too (and a patch of its own).
    zvxglpatch* own = MakeLine("own", 3, 0, {0, 1, 2});
    zvxglgeometry* other = MakeGeometry("other", 2, {b, own});
    scene.geometry_list.Append(g);
    scene.geometry_list.Append(other);
    zvslist<zvxglgeometry*> merge;
    merge.Append(g);
    zvslist<zvxglgeometry*> output;
    int32 gathered = 0;
    int32 merged = 0;
    // b is combined into the join, so it is taken out of other's list too. g is replaced by join0
    // after other, and a+b count as one output patch.
    zvxglscene::MergePatchesByMaterial(merge, output, scene, gathered, merged);
    EXPECT_EQ(Items(other->patch_list), (std::vector<zvxglpatch*>{own}));
    EXPECT_EQ(GeometryNames(scene.geometry_list), (std::vector<std::string>{"other", "join0"}));
    EXPECT_EQ(merged, 1);
}
