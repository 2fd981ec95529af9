// Duplicate-vertex removal on scene-model patches: per-slot tolerances, position cells, collapsed
// triangles and the written-back layout; and the patch-level strip choice.
#include "scene_data/zvxglpatch.h"

#include "test_scene_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using scene_test::Items;
using scene_test::MakePatch;

namespace
{
// Position 3, normal 3, colour 4, weights 4, texture coordinates 0 with 2 components.
constexpr int32 kSize = 16;

std::vector<float32> Vertex(float32 x, float32 y, float32 z)
{
    return {x, y, z, 0, 0, 1, 1, 1, 1, 1, 0.5f, 0.5f, 0, 0, 0.25f, 0.75f};
}

std::unique_ptr<zvxglpatch> MakeFullPatch(const std::vector<std::vector<float32>>& vertices,
                                          std::initializer_list<uint32> indices)
{
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 2}}, {}, indices));
    for (const std::vector<float32>& v : vertices)
        for (const float32 f : v)
            patch->vertices.Append(f);
    return patch;
}

struct variant_case
{
    const char* what;
    int32 component;  // position in the vertex
    float32 base;
    float32 changed;
    bool merged;
};

class DuplicateVariants : public testing::TestWithParam<variant_case>
{
};
}  // namespace

TEST(Duplicates, QuadOfSixVerticesEndsWithFour)
{
    auto patch = MakeFullPatch({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0), Vertex(0, 1, 0), Vertex(1, 0, 0),
                                Vertex(1, 1, 0)},
                               {0, 1, 2, 3, 4, 5});
    patch->strip_index_list.Append(7);
    patch->num_vertices = 6;
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->GetVertexCount(), 4);
    EXPECT_EQ(patch->vertices.count, 4 * kSize);
    EXPECT_EQ(patch->num_faces, 2u);
    EXPECT_EQ(Items(patch->index_list), (std::vector<uint32>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(patch->strip_index_list.count, 0);
    EXPECT_EQ(patch->strip_index_list.capacity, 0u);
    EXPECT_EQ(patch->num_vertices, 6u);
    // New vertices in order of first occurrence with all their attributes.
    EXPECT_EQ(std::vector<float32>(patch->vertices.items + 3 * kSize, patch->vertices.items + 4 * kSize),
              Vertex(1, 1, 0));
}

// Vertex 3 is vertex 0 with one component changed; vertices 4 and 5 are elsewhere.
TEST_P(DuplicateVariants, MergesOnlyWithinTheSlotTolerance)
{
    const variant_case c = GetParam();
    std::vector<float32> a = Vertex(5, 5, 5);
    a[size_t(c.component)] = c.base;
    std::vector<float32> b = a;
    b[size_t(c.component)] = c.changed;
    auto patch = MakeFullPatch({a, Vertex(6, 5, 5), Vertex(5, 6, 5), b, Vertex(7, 5, 5), Vertex(5, 7, 5)},
                               {0, 1, 2, 3, 4, 5});
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->GetVertexCount(), c.merged ? 5 : 6) << c.what;
    EXPECT_EQ(patch->index_list[3], c.merged ? 0u : 3u) << c.what;
    EXPECT_EQ(patch->num_faces, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, DuplicateVariants,
    testing::Values(
        variant_case{"position within 1e-4 in one cell", 0, 5.01f, 5.01005f, true},
        variant_case{"position 2e-4 apart", 0, 5.01f, 5.0102f, false},
        // 4e-5 apart but on either side of a cell border at 0.1.
        variant_case{"position across a cell border", 0, 0.09998f, 0.10002f, false},
        variant_case{"position close inside one cell", 0, 0.09994f, 0.09998f, true},
        variant_case{"normal 0.019 apart", 5, 0.25f, 0.269f, true},
        // 0.27f lies just above 0.27, so the difference is not below 0.02.
        variant_case{"normal 0.02 apart", 5, 0.25f, 0.27f, false},
        variant_case{"colour 0.0009 apart", 6, 0.5f, 0.5009f, true},
        variant_case{"colour 0.0011 apart", 6, 0.5f, 0.5011f, false},
        variant_case{"weights 0.0004 apart", 10, 0.5f, 0.5004f, true},
        variant_case{"weights 0.0006 apart", 10, 0.5f, 0.5006f, false},
        variant_case{"texture coordinate exact", 14, 0.5f, 0.5f, true},
        variant_case{"texture coordinate off by one unit", 14, 0.5f, 0.5000001f, false}),
    [](const testing::TestParamInfo<variant_case>& info) { return "Case" + std::to_string(info.index); });

TEST(Duplicates, CollapsedTriangleIsDropped)
{
    auto patch = MakeFullPatch({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 0, 0.00001f), Vertex(0, 1, 0)},
                               {0, 1, 2, 0, 1, 3, 2, 2, 3});
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->GetVertexCount(), 3);
    EXPECT_EQ(patch->num_faces, 1u);
    EXPECT_EQ(Items(patch->index_list), (std::vector<uint32>{0, 1, 2}));
}

TEST(Duplicates, GapsOfTheLayoutAreWrittenAsZeros)
{
    // Position at 0, texture coordinates 0 at 5; floats 3 and 4 belong to no slot.
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}}, {}, {0, 1, 2}));
    patch->vf_size = 7;
    patch->vertex_attrib_offset[4] = 5;
    patch->vertex_attrib_size[4] = 2;
    for (const float32 f : {0.f, 0.f, 0.f, 9.f, 9.f, 1.f, 2.f, 1.f, 0.f, 0.f, 9.f, 9.f, 3.f, 4.f, 0.f, 1.f, 0.f, 9.f,
                            9.f, 5.f, 6.f})
        patch->vertices.Append(f);
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 3, 4, 0, 1, 0, 0, 0, 5,
                                                            6}));
    EXPECT_EQ(patch->num_faces, 1u);
}

TEST(Duplicates, IndicesOutsideTheVerticesDropTheirTriangle)
{
    auto patch = MakeFullPatch({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}, {0, 1, 2, 0, 1, 9});
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->num_faces, 1u);
    EXPECT_EQ(patch->index_list.count, 3);
}

TEST(PatchCreateStrips, QuadKeepsItsStripAndSingleTriangleDoesNot)
{
    std::unique_ptr<zvxglpatch> quad(MakePatch("q", {{0, 3}}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3}));
    quad->strip_restart = true;
    quad->CreateStrips(zvstring("g"), false);
    EXPECT_EQ(Items(quad->strip_index_list), (std::vector<uint32>{1, 3, 1, 2, 0}));
    EXPECT_FALSE(quad->strip_restart);
    EXPECT_EQ(quad->index_list.count, 6);

    std::unique_ptr<zvxglpatch> single(MakePatch("s", {{0, 3}}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}));
    single->strip_restart = true;
    single->CreateStrips(zvstring("g"), false);
    EXPECT_EQ(single->strip_index_list.count, 0);
    EXPECT_TRUE(single->strip_restart);
}

TEST(Duplicates, VertexSizeAtTheIntegerLimitKeepsNoVertex)
{
    // A vertex size read from a file as the most negative integer: no vertex fits, and the room left
    // after an attribute's offset is worked out without overflowing.
    auto patch = MakeFullPatch({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}, {0, 1, 2});
    patch->vf_size = INT32_MIN;
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->vertices.count, 0);
    EXPECT_EQ(patch->num_faces, 0u);
    EXPECT_EQ(patch->index_list.count, 0);
}
