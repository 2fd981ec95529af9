// Patches: vertex layouts, attribute access and changes, strip joins, triangle lists, transforms
// and cached bounds.
#include "scene_data/zvxglpatch.h"

#include "renderer/zvshader_manager.h"
#include "scene_data_test_helpers.h"
#include "test_scene_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using scene_data_test::R;
using scene_test::Items;
using scene_test::MakeLine;
using scene_test::MakePatch;

namespace
{
// Takes the byte for one slot out of the 64-bit signature, eight bits per slot with slot 0 lowest.
uint32 SignatureByte(const zvvertex_layout& layout, int32 slot) { return uint32(layout.signature >> (8 * slot)) & 0xFF; }

// Defaulted comparison lets whole triangle lists be compared with EXPECT_EQ.
struct triangle
{
    uint32 a, b, c;
    bool operator==(const triangle&) const = default;
};

std::vector<triangle> Triangles(const zvxglpatch& patch, uint32 offset)
{
    zvslist<zvxgltriangle> list;
    patch.GetTriangleList(list, offset);
    std::vector<triangle> out;
    for (const zvxgltriangle& t : list)
        out.push_back({t.a, t.b, t.c});
    return out;
}
}  // namespace

// ---- layouts ----------------------------------------------------------------------------------------

TEST(PatchLayout, PositionAndTexCoordHaveStride20AndMask0x11)
{
    // Twelve bytes of position plus eight of coordinates make 20, and slots 0 and 4 set mask 0x11.
    // Here each signature byte equals the byte offset plus 16 per component: 0 + 48 = 0x30 and 12
    // + 32 = 0x2C.
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}, {4, 2}}, {}));
    const zvvertex_layout& layout = patch->GetVertexLayout();
    EXPECT_EQ(layout.total_size, 20u);
    EXPECT_EQ(layout.slot_mask, 0x11u);
    EXPECT_EQ(layout.signature, 0x30ull | (0x2Cull << 32));
    EXPECT_EQ(SignatureByte(layout, 0), 0x30u);
    EXPECT_EQ(SignatureByte(layout, 4), 0x2Cu);
    ASSERT_EQ(layout.entry_count, 2u);
    EXPECT_EQ(layout.entries[0].slot, 0);
    EXPECT_EQ(layout.entries[0].type, zvvertex_layout::kFloat);
    EXPECT_EQ(layout.entries[0].offset, 0);
    EXPECT_EQ(layout.entries[1].slot, 4);
    EXPECT_EQ(layout.entries[1].offset, 12);
    EXPECT_FALSE(layout.entries[1].normalized);
}

// Entries follow vertex order, so slot 4 comes first at offset 0 and the position at 8, giving
// bytes 0x20 and 0x38.
TEST(PatchLayout, EntriesFollowTheOffsetsNotTheSlots)
{
    // Texture coordinates first in the vertex, then the position.
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{4, 2}, {0, 3}}, {}));
    const zvvertex_layout& layout = patch->GetVertexLayout();
    ASSERT_EQ(layout.entry_count, 2u);
    EXPECT_EQ(layout.entries[0].slot, 4);
    EXPECT_EQ(layout.entries[0].offset, 0);
    EXPECT_EQ(layout.entries[1].slot, 0);
    EXPECT_EQ(layout.entries[1].offset, 8);
    EXPECT_EQ(SignatureByte(layout, 4), 0x20u);
    EXPECT_EQ(SignatureByte(layout, 0), 0x38u);
    EXPECT_EQ(layout.total_size, 20u);
}

TEST(PatchLayout, UpdateSizesEveryComponentType)
{
    zvvertex_layout layout;
    layout.entry_count = 4;
    layout.entries[0] = {0, zvvertex_layout::kFloat, 3, 99, true};
    layout.entries[1] = {1, zvvertex_layout::kPacked, 4, 0, false};
    layout.entries[2] = {2, zvvertex_layout::kUnsignedByte, 4, 0, false};
    layout.entries[3] = {4, zvvertex_layout::kShort, 2, 0, true};
    // Update recomputes offsets in entry order, ignoring the 99, and sets normalized by type:
    // float 3 takes 12 bytes, unnormalized; packed and unsigned byte take 4, normalized; two
    // shorts take 4, unnormalized. Slots 0, 1, 2 and 4 give 0x17.
    layout.Update();
    EXPECT_EQ(layout.total_size, 12u + 4 + 4 + 4);
    EXPECT_EQ(layout.entries[0].offset, 0);
    EXPECT_EQ(layout.entries[1].offset, 12);
    EXPECT_EQ(layout.entries[2].offset, 16);
    EXPECT_EQ(layout.entries[3].offset, 20);
    EXPECT_FALSE(layout.entries[0].normalized);
    EXPECT_TRUE(layout.entries[1].normalized);
    EXPECT_TRUE(layout.entries[2].normalized);
    EXPECT_FALSE(layout.entries[3].normalized);
    EXPECT_EQ(layout.slot_mask, 0x17u);
    EXPECT_EQ(SignatureByte(layout, 1), 12u + 64);
}

// The cached layout is rebuilt from the attribute tables: four floats in slot 3 grow 12 bytes to
// 28 and the mask to 0x9.
TEST(PatchLayout, CacheIsRebuiltAfterAttributeChanges)
{
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}}, {1, 2, 3}));
    EXPECT_EQ(patch->GetVertexLayout().total_size, 12u);
    ASSERT_TRUE(patch->AddVertexAttribute(3, 4));
    EXPECT_EQ(patch->GetVertexLayout().total_size, 28u);
    EXPECT_EQ(patch->GetVertexLayout().slot_mask, 0x9u);
}

// ---- attributes -------------------------------------------------------------------------------------

TEST(PatchAttributes, AddingAppendsZerosToEveryVertex)
{
    // A slot already present is refused. A new slot goes at offset 3 and vf_size grows from 3 to
    // 7; every vertex gets four zeros and the vertex count stays the same.
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}}, {1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(patch->AddVertexAttribute(0, 3));  // present already
    ASSERT_TRUE(patch->AddVertexAttribute(3, 4));
    EXPECT_EQ(patch->vf_size, 7);
    EXPECT_EQ(patch->vertex_attrib_offset[3], 3);
    EXPECT_EQ(patch->vertex_attrib_size[3], 4);
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{1, 2, 3, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(patch->GetVertexCount(), 2);
}

TEST(PatchAttributes, AddingFiveComponentsRecordsAnAbsentSlot)
{
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}}, {1, 2, 3}));
    // Five components still return true and record offset 3, but size 0 leaves the slot absent and
    // the data unchanged.
    EXPECT_TRUE(patch->AddVertexAttribute(5, 5));
    EXPECT_EQ(patch->vertex_attrib_offset[5], 3);
    EXPECT_EQ(patch->vertex_attrib_size[5], 0);
    EXPECT_FALSE(patch->HasAttribute(5));
    EXPECT_EQ(patch->vf_size, 3);
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{1, 2, 3}));
    // Still absent, so it can be added properly afterwards.
    EXPECT_TRUE(patch->AddVertexAttribute(5, 2));
    EXPECT_EQ(patch->vf_size, 5);
}

// Widening puts zeros after a slot's existing components and moves later slots back: uv grows 2 to
// 3, the normal moves from 5 to 6, and vf_size becomes 9 (36 bytes). An absent slot cannot be
// resized.
TEST(PatchAttributes, ResizingWidensInPlaceAndMovesLaterSlots)
{
    // position, uv (2), normal after it.
    std::unique_ptr<zvxglpatch> patch(
        MakePatch("p", {{0, 3}, {4, 2}, {1, 3}}, {1, 2, 3, 10, 11, 7, 8, 9, /**/ 4, 5, 6, 12, 13, 17, 18, 19}));
    EXPECT_FALSE(patch->ResizeVertexAttribute(2, 4));  // absent
    ASSERT_TRUE(patch->ResizeVertexAttribute(4, 3));
    EXPECT_EQ(patch->vf_size, 9);
    EXPECT_EQ(patch->vertex_attrib_size[4], 3);
    EXPECT_EQ(patch->vertex_attrib_offset[0], 0);
    EXPECT_EQ(patch->vertex_attrib_offset[4], 3);
    EXPECT_EQ(patch->vertex_attrib_offset[1], 6);
    EXPECT_EQ(Items(patch->vertices),
              (std::vector<float32>{1, 2, 3, 10, 11, 0, 7, 8, 9, 4, 5, 6, 12, 13, 0, 17, 18, 19}));
    EXPECT_EQ(patch->GetVertexLayout().total_size, 36u);
}

// An absent slot 4 reads as (0, 0, 0, 1), and a present one pads with 0, w included. Setting
// writes only the stored components, so the array never grows.
TEST(PatchAttributes, TexCoordAccessByComponentCount)
{
    struct row
    {
        int32 size;  // 0: absent
        zvvector4f expected;
    };
    const row rows[] = {
        {0, {0, 0, 0, 1}}, {1, {5, 0, 0, 0}}, {2, {5, 6, 0, 0}}, {3, {5, 6, 7, 0}}, {4, {5, 6, 7, 8}},
    };
    for (const row& r : rows)
    {
        std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}}, {}));
        for (float32 v : {1.0f, 2.0f, 3.0f})
            patch->vertices.Append(v);
        if (r.size > 0)
        {
            ASSERT_TRUE(patch->AddVertexAttribute(4, r.size));
            for (int32 k = 0; k < r.size; ++k)
                patch->vertices[3 + k] = float32(5 + k);
        }
        const zvvector4f t = patch->GetTexCoord0(0);
        EXPECT_EQ(t.x, r.expected.x) << r.size;
        EXPECT_EQ(t.y, r.expected.y) << r.size;
        EXPECT_EQ(t.z, r.expected.z) << r.size;
        EXPECT_EQ(t.w, r.expected.w) << r.size;
        // Setting writes only the present components.
        patch->SetTexCoord0(0, {20, 21, 22, 23});
        EXPECT_EQ(patch->vertices.count, 3 + r.size);
        for (int32 k = 0; k < r.size; ++k)
            EXPECT_EQ(patch->vertices[3 + k], float32(20 + k));
    }
}

TEST(PatchAttributes, WeightsAreCopiedBitForBit)
{
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}, {3, 2}}, {0, 0, 0, 0, 0, 1, 1, 1, 0, 0}));
    const uint32 values[4] = {0x3F800000u, 0x7FC00001u, 5, 6};
    // Raw words go to vertex 1's slot 3, only two of the four given, starting at float 5 + 3 = 8,
    // so the NaN bits survive.
    patch->SetWeights(1, values);
    uint32 stored[2];
    std::memcpy(stored, &patch->vertices[8], 8);
    EXPECT_EQ(stored[0], 0x3F800000u);
    EXPECT_EQ(stored[1], 0x7FC00001u);
    EXPECT_EQ(patch->vertices[3], 0.0f);  // vertex 0 untouched
}

TEST(PatchAttributes, PositionsInVertexOrder)
{
    // Positions come from slot 0 at float offset 2.
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{4, 2}, {0, 3}}, {9, 9, 1, 2, 3, 8, 8, 4, 5, 6}));
    const zvslist<zvvector3f> positions = patch->GetPositions();
    ASSERT_EQ(positions.count, 2);
    EXPECT_EQ(positions[0].x, 1);
    EXPECT_EQ(positions[0].z, 3);
    EXPECT_EQ(positions[1].x, 4);
    EXPECT_EQ(positions[1].z, 6);
}

TEST(PatchAttributes, ClearIndexListFreesTheList)
{
    std::unique_ptr<zvxglpatch> patch(MakeLine("p", 3, 0, {0, 1, 2}));
    patch->ClearIndexList();
    EXPECT_EQ(patch->index_list.count, 0);
    EXPECT_EQ(patch->index_list.capacity, 0u);
    EXPECT_EQ(patch->index_list.items, nullptr);
}

// ---- strips -----------------------------------------------------------------------------------------

TEST(PatchStrips, JoinsBecomeRestartMarkers)
{
    struct row
    {
        std::vector<uint32> joined;
        std::vector<uint32> restarted;
    };
    // A run of repeated join indices becomes one marker R: 2, 2, 3, 3 gives 2, R, 3. A lone double
    // stays as it is. The flag is set even when nothing changes, and the capacity is shrunk to the
    // new length.
    const row rows[] = {
        {{0, 1, 2, 2, 3, 3, 4, 5}, {0, 1, 2, R, 3, 4, 5}},
        {{0, 1, 2, 3, 3, 4, 4, 4, 5, 6}, {0, 1, 2, 3, R, 4, 5, 6}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{0, 1, 2, 2, 3}, {0, 1, 2, 2, 3}},  // no room for a whole join
    };
    for (const row& r : rows)
    {
        zvxglpatch patch;
        for (uint32 e : r.joined)
            patch.strip_index_list.Append(e);
        patch.ConvertStripJoinsToRestarts();
        EXPECT_TRUE(patch.strip_restart);
        EXPECT_EQ(Items(patch.strip_index_list), r.restarted);
        EXPECT_EQ(patch.strip_index_list.capacity, uint64(r.restarted.size()));
        // A second call changes nothing.
        patch.ConvertStripJoinsToRestarts();
        EXPECT_EQ(Items(patch.strip_index_list), r.restarted);
    }
}

TEST(PatchStrips, EmptyStripListStaysUnconverted)
{
    zvxglpatch patch;
    patch.ConvertStripJoinsToRestarts();
    EXPECT_FALSE(patch.strip_restart);
    EXPECT_EQ(patch.strip_index_list.count, 0);
}

// ---- triangle lists ---------------------------------------------------------------------------------

TEST(PatchTriangles, StripsAlternateWindingAndSkipJoins)
{
    struct row
    {
        std::vector<uint32> strip;
        std::vector<triangle> expected;
    };
    // Every second triangle is reversed to keep the winding, and R resets the parity. Triangles
    // with a repeated index are skipped but still count, so 0, 1, 2, 2, 3, 4 yields (0, 1, 2) and
    // then (4, 3, 2).
    const row rows[] = {
        {{0, 1, 2, 3}, {{0, 1, 2}, {3, 2, 1}}},
        {{0, 1, 2, R, 3, 4, 5}, {{0, 1, 2}, {3, 4, 5}}},
        {{0, 1, 2, 2, 3, 4}, {{0, 1, 2}, {4, 3, 2}}},
        {{0, 1, 2, 3, R, 4, 5, 6, 7}, {{0, 1, 2}, {3, 2, 1}, {4, 5, 6}, {7, 6, 5}}},
        {{0, 1}, {}},
        {{}, {}},
    };
    for (const row& r : rows)
    {
        zvxglpatch patch;
        for (uint32 e : r.strip)
            patch.strip_index_list.Append(e);
        EXPECT_EQ(Triangles(patch, 0), r.expected);
    }
}

// The index list is read as plain triples and the strips are ignored; the offset is added to each
// index, so 0 becomes 10.
TEST(PatchTriangles, IndexListWithOffset)
{
    std::unique_ptr<zvxglpatch> patch(MakeLine("p", 4, 0, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3}));
    // The index list wins over the strips.
    EXPECT_EQ(Triangles(*patch, 10), (std::vector<triangle>{{10, 11, 12}, {12, 11, 13}}));
    // Strips take the offset too.
    patch->ClearIndexList();
    EXPECT_EQ(Triangles(*patch, 5), (std::vector<triangle>{{5, 6, 7}, {8, 7, 6}}));
}

TEST(PatchTriangles, FaceCountBeyondTheListIsCut)
{
    // Only whole triples present in the list produce triangles, so a num_faces of 5 yields one.
    std::unique_ptr<zvxglpatch> patch(MakeLine("p", 3, 0, {0, 1, 2}));
    patch->num_faces = 5;
    EXPECT_EQ(Triangles(*patch, 0), (std::vector<triangle>{{0, 1, 2}}));
}

// ---- transforms and bounds --------------------------------------------------------------------------

TEST(PatchTransform, PositionsGetTheMatrixAndNormalsItsRotation)
{
    // Positions take the whole matrix and normals only its rotation: (4, 5, 6) turns to (-5, 4,
    // 6), and adding m[12..14] gives (5, 24, 36). Start 1 with count -1 runs to the end.
    std::unique_ptr<zvxglpatch> patch(
        MakePatch("p", {{0, 3}, {1, 3}}, {1, 2, 3, 1, 0, 0, /**/ 4, 5, 6, 0, 1, 0, /**/ 7, 8, 9, 0, 0, 1}));
    zvmatrix4d m = scene_test::QuarterTurnZ();
    m.m[12] = 10;
    m.m[13] = 20;
    m.m[14] = 30;
    patch->Transform(m, 1, -1);
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{1, 2, 3, 1, 0, 0,       // vertex 0 untouched
                                                            5, 24, 36, -1, 0, 0,    // (-5, 4, 6) + t
                                                            2, 27, 39, 0, 0, 1}));  // (-8, 7, 9) + t
}

TEST(PatchTransform, RangesAreCutToTheVertices)
{
    const zvmatrix4d shift = scene_test::Translation(1, 0, 0);
    // A start past the end does nothing, a long count is cut at the last vertex, and count 1 moves
    // vertex 0 alone.
    std::unique_ptr<zvxglpatch> patch(MakeLine("p", 3));
    const std::vector<float32> before = Items(patch->vertices);
    patch->Transform(shift, 3, -1);  // first beyond the last vertex
    EXPECT_EQ(Items(patch->vertices), before);
    patch->Transform(shift, 1, 100);
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{0, 0, 0, 2, 2, 3, 3, 4, 6}));
    patch->Transform(shift, 0, 1);
    EXPECT_EQ(patch->vertices[0], 1);
    EXPECT_EQ(patch->vertices[3], 2);
}

TEST(PatchBounds, SphereAndBoxAreComputedOnceAndCached)
{
    // The sphere must enclose every position within a rounding tolerance, and the box runs from
    // (-1, 0, -2) to (1, 0.5, 0).
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}}, {-1, 0, 0, 1, 0, 0, 0, 0.5f, -2}));
    const zvxglpatch_bounds first = patch->GetBoundingSphere();
    EXPECT_GT(first.radius, 1.0);
    for (int32 v = 0; v < 3; ++v)
    {
        const zvvector3f p = patch->GetPosition(v);
        const float64 dx = p.x - first.center.x, dy = p.y - first.center.y, dz = p.z - first.center.z;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), first.radius * (1 + 1e-12));
    }
    EXPECT_EQ(first.minimum.x, -1);
    EXPECT_EQ(first.minimum.y, 0);
    EXPECT_EQ(first.minimum.z, -2);
    EXPECT_EQ(first.maximum.x, 1);
    EXPECT_EQ(first.maximum.y, 0.5);
    EXPECT_EQ(first.maximum.z, 0);
    // Transforms do not touch the cache.
    patch->Transform(scene_test::Translation(100, 0, 0), 0, -1);
    const zvxglpatch_bounds second = patch->GetBoundingSphere();
    EXPECT_EQ(second.center.x, first.center.x);
    EXPECT_EQ(second.maximum.x, 1);
}

TEST(PatchBounds, PatchWithoutVerticesReportsUnsetBounds)
{
    // With no vertex data the bounds stay unset: the radius is not positive and the maximum lies
    // below the minimum.
    zvxglpatch patch;
    patch.vf_size = 3;
    const zvxglpatch_bounds bounds = patch.GetBoundingSphere();
    EXPECT_LE(bounds.radius, 0);
    EXPECT_LT(bounds.maximum.x, bounds.minimum.x);
}

// ---- records ----------------------------------------------------------------------------------------

TEST(PatchRecord, DefaultsAndOwnedShaderManager)
{
    // All eight slots start absent (size 0, offset -1), and the patch gets its own shader manager
    // with every shader slot empty.
    zvxglpatch patch(zvstring("named"));
    EXPECT_EQ(patch.num_vertices, 0u);
    EXPECT_EQ(patch.num_faces, 0u);
    EXPECT_EQ(patch.material_id, 0);
    EXPECT_EQ(patch.material, nullptr);
    EXPECT_EQ(patch.vf_size, 0);
    for (int32 slot = 0; slot < 8; ++slot)
    {
        EXPECT_EQ(patch.vertex_attrib_size[slot], 0);
        EXPECT_EQ(patch.vertex_attrib_offset[slot], -1);
    }
    EXPECT_FALSE(patch.strip_restart);
    EXPECT_FALSE(patch.sphere.IsSet());
    EXPECT_FALSE(patch.box.IsSet());
    EXPECT_EQ(patch.layout.total_size, 0u);
    ASSERT_NE(patch.shader_manager, nullptr);
    for (zvshader* shader : patch.shader_manager->shaders)
        EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(patch.shader_manager->flags, 0);
    EXPECT_EQ(patch.shader_manager->list.count, 0);
    EXPECT_FALSE(patch.buffer);
}

namespace
{
// Each deleted counting_shader records its slot here, so the vector must be live whenever one is
// destroyed.
std::vector<int>* g_deleted = nullptr;
class counting_shader final : public zvshader
{
public:
    explicit counting_shader(int s) : zvshader(zvstring("counting"), zvstring(), zvstring()), slot(s) {}
    ~counting_shader() override { g_deleted->push_back(slot); }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override { return description; }
    int slot;
};
}  // namespace

// Destroying the patch deletes the shaders in its manager from the last slot down: 2, 1, 0.
TEST(PatchRecord, ShaderManagerDeletesTheLastSlotFirst)
{
    std::vector<int> deleted;
    g_deleted = &deleted;
    {
        zvxglpatch patch;
        for (int slot = 0; slot < 3; ++slot)
            patch.shader_manager->shaders[slot] = new counting_shader(slot);
        patch.shader_manager->list.Append(zvstring("kept until the end"));
    }
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
    g_deleted = nullptr;
}

TEST(PatchRecord, DeleteAllEmptiesThePointerList)
{
    zvslist<zvxglpatch*> patches;
    patches.Append(MakeLine("a", 3));
    patches.Append(MakeLine("b", 3));
    zvxglpatch::DeleteAll(patches);
    EXPECT_EQ(patches.count, 0);
}
