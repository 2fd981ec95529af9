// Duplicate-vertex removal on scene-model patches: per-slot tolerances, position cells, collapsed
// triangles and the written-back layout; and the patch-level strip choice.
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglpatch.h"

#include "test_scene_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

using scene_test::Items;
using scene_test::MakePatch;

namespace
{
// Position 3, normal 3, colour 4, weights 4, texture coordinates 0 with 2 components.
constexpr int32 kSize = 16;

// Builds one 16-float vertex in the layout kSize describes: the given position, normal (0, 0, 1),
// colour (1, 1, 1, 1), weights (0.5, 0.5, 0, 0) and texture coordinates (0.25, 0.75). The variant
// cases index into it: 5 is the normal's z, 6 the first colour value, 10 the first weight and 14
// the first texture coordinate.
std::vector<float32> Vertex(float32 x, float32 y, float32 z)
{
    return {x, y, z, 0, 0, 1, 1, 1, 1, 1, 0.5f, 0.5f, 0, 0, 0.25f, 0.75f};
}

std::unique_ptr<zvxglpatch> MakeFullPatch(const std::vector<std::vector<float32>>& vertices,
                                          std::initializer_list<uint32> indices)
{
    // Declares slots 0 to 4 with 3, 3, 4, 4 and 2 floats, matching Vertex. The floats are then
    // appended in order, so vertex n starts at float n * kSize.
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 2}}, {}, indices));
    for (const std::vector<float32>& v : vertices)
        for (const float32 f : v)
            patch->vertices.Append(f);
    return patch;
}

// One tolerance case. component is the float index within the vertex that base and changed are
// written to, and merged says whether the two vertices must become one.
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
    // Vertices 3 and 4 repeat vertices 2 and 1, so six vertices become four, and the second
    // triangle is rewritten from {3, 4, 5} to {2, 1, 3}.
    auto patch = MakeFullPatch({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0), Vertex(0, 1, 0), Vertex(1, 0, 0),
                                Vertex(1, 1, 0)},
                               {0, 1, 2, 3, 4, 5});
    // A stale strip entry. RemoveDuplicateVertices must discard it along with the strip list's
    // storage, which the capacity check shows.
    patch->strip_index_list.Append(7);
    patch->num_vertices = 6;
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->GetVertexCount(), 4);
    EXPECT_EQ(patch->vertices.count, 4 * kSize);
    EXPECT_EQ(patch->num_faces, 2u);
    EXPECT_EQ(Items(patch->index_list), (std::vector<uint32>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(patch->strip_index_list.count, 0);
    EXPECT_EQ(patch->strip_index_list.capacity, 0u);
    // num_vertices must keep its old value; the count these tests rely on comes from
    // GetVertexCount instead.
    EXPECT_EQ(patch->num_vertices, 6u);
    // New vertices in order of first occurrence with all their attributes.
    EXPECT_EQ(std::vector<float32>(patch->vertices.items + 3 * kSize, patch->vertices.items + 4 * kSize),
              Vertex(1, 1, 0));
}

// Vertex 3 is vertex 0 with one component changed; vertices 4 and 5 are elsewhere.
TEST_P(DuplicateVariants, MergesOnlyWithinTheSlotTolerance)
{
    // Only vertex 3 can join vertex 0, since the other vertices differ from it by 1 in position.
    // When merged, the count drops to 5 and the second triangle's first index becomes 0.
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

// A position's cell is its value times ten, truncated. 0.09998 gives 0.9998 and cell 0, while
// 0.10002 gives 1.0002 and cell 1, so those two never meet although they are 4e-5 apart. The cases
// straddle these tolerances: 1e-4 for positions, 0.02 for normals, 0.001 for colours and 5e-4 for
// weights; texture coordinates must be equal.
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
    // Vertex 2 lies 1e-5 from vertex 0 and joins it. {0, 1, 2} becomes {0, 1, 0} and {2, 2, 3}
    // becomes {0, 0, 2}, and both are dropped. Only {0, 1, 3}, renumbered to {0, 1, 2}, is kept.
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
    // Seven floats per vertex: position in floats 0 to 2, texture coordinates in 5 and 6, and 9s
    // in floats 3 and 4 that must come out as 0. The three vertices all differ, so only the gaps
    // change.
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
    // Index 9 is beyond the three vertices, so the triangle that holds it is dropped and the other
    // is kept.
    auto patch = MakeFullPatch({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}, {0, 1, 2, 0, 1, 9});
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->num_faces, 1u);
    EXPECT_EQ(patch->index_list.count, 3);
}

TEST(PatchCreateStrips, QuadKeepsItsStripAndSingleTriangleDoesNot)
{
    // The quad's triangles share the edge from 1 to 2. It must get the five-index strip, have
    // strip_restart cleared and keep its triangle list. The lone triangle below gets no strip and
    // keeps its flag set.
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
    // The test expects a stride below 1 to leave no vertex. Every corner then falls outside the
    // vertices, so all three lists end empty.
    patch->vf_size = INT32_MIN;
    patch->RemoveDuplicateVertices(zvstring("g"));
    EXPECT_EQ(patch->vertices.count, 0);
    EXPECT_EQ(patch->num_faces, 0u);
    EXPECT_EQ(patch->index_list.count, 0);
}

// ---- the same result as a plain comparison within each 0.1 position cell ----------------------------

namespace
{
// The straightforward algorithm: every vertex is compared, in order, with each earlier distinct
// vertex of its 0.1 position cell and joins the first it agrees with.
namespace reference
{
// Slots 0 to 3 compare within these amounts; every other slot needs bit-equal values under ==.
constexpr float64 kTolerance[8] = {1e-4, 0.02, 0.001, 5e-4, 0, 0, 0, 0};

// NaN gives 0, and values beyond the int32 range clamp to its ends. Everything else truncates
// toward zero, so -0.5 and 0.5 both give 0 and cell 0 is twice as wide as the others.
int32 Truncated(float64 value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int32(value);
}

struct result
{
    std::vector<float32> vertices;
    std::vector<uint32> indices;
};

result RemoveDuplicates(const zvxglpatch& patch)
{
    struct slot_view
    {
        int32 slot, offset, count;
    };
    const int64 stride = patch.vf_size;
    // A stride below 1 gives no vertices, which covers the INT32_MIN case without dividing by zero
    // or a negative.
    const int64 vertex_count = stride >= 1 ? patch.vertices.count / stride : 0;
    std::vector<slot_view> slots;
    for (int32 slot = 0; slot < 8; ++slot)
        if (patch.vertex_attrib_offset[slot] >= 0 && patch.vertex_attrib_size[slot] > 0)
        {
            // room is computed in int64, so INT32_MIN minus an offset does not overflow. A slot
            // reaching past the stride is cut to what fits, a slot with no room is left out, and
            // sizes above 4 are cut to 4.
            const int64 room = stride - patch.vertex_attrib_offset[slot];
            const int64 count = std::min<int64>({patch.vertex_attrib_size[slot], 4, room});
            if (count > 0)
                slots.push_back({slot, patch.vertex_attrib_offset[slot], int32(count)});
        }
    const float32* data = patch.vertices.items;
    // A vertex's cell is its first three slot 0 floats (fewer if the slot is smaller) times ten,
    // truncated. A layout without slot 0 puts every vertex in cell {0, 0, 0}.
    const auto cell = [&](int64 v) {
        std::array<int32, 3> c = {0, 0, 0};
        for (const slot_view& s : slots)
            if (s.slot == 0)
                for (int32 k = 0; k < s.count && k < 3; ++k)
                    c[size_t(k)] = Truncated(float64(data[v * stride + s.offset + k]) * 10.0);
        return c;
    };
    // Every float of every kept slot must agree. With a tolerance the difference must be strictly
    // below it, so NaN, or infinity minus infinity, never agrees. Without one == is used, so -0
    // agrees with +0 and NaN agrees with nothing.
    const auto same = [&](int64 a, int64 b) {
        for (const slot_view& s : slots)
            for (int32 k = 0; k < s.count; ++k)
            {
                const float64 va = data[a * stride + s.offset + k];
                const float64 vb = data[b * stride + s.offset + k];
                if (kTolerance[s.slot] == 0 ? !(va == vb) : !(std::fabs(va - vb) < kTolerance[s.slot]))
                    return false;
            }
        return true;
    };
    // members lists a cell's distinct vertices in the order they were made, so the scan below
    // joins the earliest one that agrees, not the nearest.
    std::map<std::array<int32, 3>, std::vector<int64>> cells;  // cell -> its distinct vertices
    // distinct_source[n] is the original index of the vertex that created distinct vertex n, and
    // its floats are the ones written out.
    std::vector<int64> distinct_source;
    std::vector<uint32> remap(static_cast<size_t>(vertex_count));
    for (int64 v = 0; v < vertex_count; ++v)
    {
        std::vector<int64>& members = cells[cell(v)];
        int64 found = -1;
        for (const int64 d : members)
            if (same(distinct_source[size_t(d)], v))
            {
                found = d;
                break;
            }
        if (found < 0)
        {
            found = int64(distinct_source.size());
            distinct_source.push_back(v);
            members.push_back(found);
        }
        remap[size_t(v)] = uint32(found);
    }
    result out;
    // Reads triangles up to the smaller of num_faces and the whole triples in index_list. A
    // triangle with an out-of-range corner, or with two corners remapped to the same vertex, is
    // left out.
    for (int64 f = 0; f < std::min<int64>(patch.num_faces, patch.index_list.count / 3); ++f)
    {
        const uint32* corner = patch.index_list.items + 3 * f;
        if (corner[0] >= vertex_count || corner[1] >= vertex_count || corner[2] >= vertex_count)
            continue;
        const uint32 a = remap[corner[0]], b = remap[corner[1]], c = remap[corner[2]];
        if (a != b && b != c && a != c)
            out.indices.insert(out.indices.end(), {a, b, c});
    }
    // The new vertex array starts zeroed and only slot floats are copied, so floats that no slot
    // covers come out as 0.
    out.vertices.assign(distinct_source.size() * size_t(std::max<int64>(stride, 0)), 0.0f);
    for (size_t n = 0; n < distinct_source.size(); ++n)
        for (const slot_view& s : slots)
            for (int32 k = 0; k < s.count; ++k)
                out.vertices[n * size_t(stride) + size_t(s.offset + k)] =
                    data[distinct_source[n] * stride + s.offset + k];
    return out;
}
}  // namespace reference

template <typename T>
void AppendAll(zvslist<T>& list, std::initializer_list<T> values)
{
    for (const T& v : values)
        list.Append(v);
}

void ExpectSameAsReference(zvxglpatch& patch, const char* what)
{
    // The reference runs first because RemoveDuplicateVertices rewrites the patch it reads.
    const reference::result expected = reference::RemoveDuplicates(patch);
    patch.RemoveDuplicateVertices(zvstring("g"));
    ASSERT_EQ(Items(patch.index_list), expected.indices) << what;
    EXPECT_EQ(patch.num_faces, uint32(expected.indices.size() / 3)) << what;
    // Bitwise: NaNs and signed zeros must come through as they were.
    const std::vector<float32> actual = Items(patch.vertices);
    ASSERT_EQ(actual.size(), expected.vertices.size()) << what;
    EXPECT_EQ(std::memcmp(actual.data(), expected.vertices.data(), actual.size() * sizeof(float32)), 0) << what;
}

// Vertices around a few seeds, moved by amounts at and around each slot's tolerance, so that many
// agree with several earlier distinct vertices and the earliest must win.
struct random_layout
{
    const char* what;
    std::vector<scene_test::attribute> layout;
    float32 origin;  // around 0: cells of both signs and the double-width cell at zero
    float32 spread;
};

std::unique_ptr<zvxglpatch> RandomPatch(const random_layout& l, uint32 seed, int32 vertex_count, bool hostile)
{
    // Lays the slots out back to back and makes six seed vertices. Each vertex then starts from
    // the previous one (a third of the time, so changes pile up) or from a random seed, and about
    // a third of its floats are nudged. Tolerance slots move by 0 to 2 tolerances either way,
    // sometimes exactly 1. Exact slots sometimes flip sign or move one step toward 1.
    std::mt19937 random(seed);
    std::unique_ptr<zvxglpatch> patch(MakePatch("r", {}, {}, {}));
    int32 offset = 0;
    for (const scene_test::attribute& a : l.layout)
    {
        patch->vertex_attrib_offset[a.slot] = offset;
        patch->vertex_attrib_size[a.slot] = a.count;
        offset += a.count;
    }
    patch->vf_size = offset;
    const float64 steps[] = {0, 0, 0.3, 0.5, 0.9, 0.99, 0.999, 1.0, 1.0, 1.001, 1.5, 2.0};
    const float64 tolerance[8] = {1e-4, 0.02, 0.001, 5e-4, 0, 0, 0, 0};
    std::vector<std::vector<float32>> seeds;
    for (int32 s = 0; s < 6; ++s)
    {
        std::vector<float32> v(static_cast<size_t>(offset));
        for (float32& f : v)
            f = l.origin + l.spread * float32(std::uniform_real_distribution<float64>(-1, 1)(random));
        // Some seeds sit right at a multiple of 0.1.
        if (s % 2 == 0)
            v[0] = float32(0.1 * std::uniform_int_distribution<int32>(-3, 3)(random));
        seeds.push_back(v);
    }
    std::vector<float32> previous = seeds[0];
    for (int32 n = 0; n < vertex_count; ++n)
    {
        std::vector<float32> v = random() % 3 == 0 ? previous : seeds[random() % seeds.size()];
        for (const scene_test::attribute& a : l.layout)
            for (int32 k = 0; k < a.count; ++k)
            {
                if (random() % 3 != 0)
                    continue;
                float32& f = v[size_t(patch->vertex_attrib_offset[a.slot] + k)];
                const float64 step = steps[random() % std::size(steps)] * (random() % 2 ? 1 : -1);
                if (tolerance[a.slot] > 0)
                    f = float32(f + step * tolerance[a.slot]);
                else if (random() % 4 == 0)
                    f = step == 0 ? -f : std::nextafter(f, 1.0f);  // -0 against +0, or one unit off
            }
        // Roughly one vertex in 17 of a hostile patch gets one float replaced by NaN, an infinity,
        // a huge value, a denormal or negative zero.
        if (hostile && random() % 17 == 0)
        {
            const float32 odd[] = {std::numeric_limits<float32>::quiet_NaN(), std::numeric_limits<float32>::infinity(),
                                   -std::numeric_limits<float32>::infinity(), 3e38f, -3e38f, 1e-40f, -0.0f};
            v[random() % v.size()] = odd[random() % std::size(odd)];
        }
        previous = v;
        for (const float32 f : v)
            patch->vertices.Append(f);
    }
    // Makes one triangle per three vertices, with corners drawn from all vertices. 3000 vertices
    // give 1000 triangles, some of which collapse once vertices join.
    for (int32 f = 0; f + 3 <= vertex_count; f += 3)
        for (int32 k = 0; k < 3; ++k)
            patch->index_list.Append(uint32(random() % uint32(vertex_count)));
    patch->num_faces = uint32(patch->index_list.count / 3);
    return patch;
}

class DuplicatesAsReference : public testing::TestWithParam<random_layout>
{
};
}  // namespace

TEST(Duplicates, VertexJoinsTheEarliestDistinctVertexItAgreesWith)
{
    struct join_case
    {
        const char* what;
        float32 x[3];  // the third agrees with both others, which do not agree with each other
        uint32 joined;
    };
    // The third x is within 1e-4 of both others, which are 1.5e-4 apart, and it must join vertex 0
    // even when vertex 1 is nearer. Vertex 3 at (9, 9, 9) stays apart, renumbered 2, so the list
    // reads {0, 1, 2, 0, 1, 2}.
    const join_case cases[] = {
        {"earlier is lower", {5.0f, 5.00015f, 5.00008f}, 0},
        {"earlier is higher", {5.00015f, 5.0f, 5.00008f}, 0},
        {"negative coordinates", {-5.00015f, -5.0f, -5.00008f}, 0},
        {"either side of zero", {-0.00007f, 0.00007f, 0.0f}, 0},
    };
    for (const join_case& c : cases)
    {
        std::unique_ptr<zvxglpatch> patch(
            MakePatch("p", {{0, 3}}, {c.x[0], 1, 1, c.x[1], 1, 1, c.x[2], 1, 1, 9, 9, 9}, {0, 1, 3, 2, 1, 3}));
        patch->RemoveDuplicateVertices(zvstring("g"));
        EXPECT_EQ(patch->GetVertexCount(), 3) << c.what;
        EXPECT_EQ(Items(patch->index_list), (std::vector<uint32>{0, 1, 2, c.joined, 1, 2})) << c.what;
    }
}

TEST(Duplicates, ExactRepeatsGetTheResultOfTheirFirstCopy)
{
    // Position and two exact texture coordinates; each vertex is followed by copies of earlier ones.
    const float32 nan = std::numeric_limits<float32>::quiet_NaN();
    const float32 inf = std::numeric_limits<float32>::infinity();
    const std::vector<std::array<float32, 5>> vertices = {
        {0.5f, 0.5f, 0.5f, 1, 1},      {0.50005f, 0.5f, 0.5f, 1, 1}, {nan, 0.5f, 0.5f, 1, 1},
        {0.50005f, 0.5f, 0.5f, 1, 1},  {nan, 0.5f, 0.5f, 1, 1},      {inf, 0.5f, 0.5f, 1, 1},
        {inf, 0.5f, 0.5f, 1, 1},       {-0.0f, 0, 0, -0.0f, 2},      {0, 0, 0, 0, 2},
        {-0.0f, 0, 0, -0.0f, 2},       {0.5f, 0.5f, 0.5f, 1, nan},   {0.5f, 0.5f, 0.5f, 1, nan},
        {0.50005f, 0.5f, 0.5f, 1, 1},  {3, 3, 3, 3, 3},              {4, 4, 4, 4, 4}};
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}, {4, 2}}, {}, {}));
    for (const auto& v : vertices)
        for (const float32 f : v)
            patch->vertices.Append(f);
    // Every vertex in a triangle with the two far ones, so each one's result shows in the list.
    const uint32 far = uint32(vertices.size()) - 2;
    for (uint32 v = 0; v < far; ++v)
        AppendAll<uint32>(patch->index_list, {v, far, far + 1});
    patch->num_faces = far;
    ExpectSameAsReference(*patch, "exact repeats");
    // Vertices 1, 3 and 12 at 0.50005 join vertex 0. The NaN positions (2, 4) and infinite ones
    // (5, 6) never agree, so each stays apart. -0 and +0 agree, so 7, 8 and 9 all become 5. The
    // NaN texture coordinates (10, 11) also stay apart.
    const std::vector<uint32> firsts = {0, 0, 1, 0, 2, 3, 4, 5, 5, 5, 6, 7, 0};
    for (uint32 v = 0; v < far; ++v)
        EXPECT_EQ(patch->index_list[3 * v], firsts[v]) << v;
}

TEST(Duplicates, ManyDistinctVerticesInOneCellStayApart)
{
    // A 101 x 101 lattice 5e-4 apart inside one 0.1 cell, every vertex given twice.
    std::unique_ptr<zvxglpatch> patch(MakePatch("p", {{0, 3}}, {}, {}));
    // Points 5e-4 apart, five times the position tolerance, all fall in cell (2, 2, 2). No point
    // of a round joins another, and each point of the second round joins its copy in the first, so
    // a cell with 10201 candidates must still be searched in order.
    for (int32 round = 0; round < 2; ++round)
        for (int32 i = 0; i <= 100; ++i)
            for (int32 j = 0; j <= 100; ++j)
                AppendAll<float32>(patch->vertices, {0.2f + 0.0005f * float32(i), 0.2f + 0.0005f * float32(j), 0.25f});
    const uint32 half = 101 * 101;
    // Each triangle mixes copies from both rounds, {v + half, v + 1, v + 2 + half}, and must come
    // back as {v, v + 1, v + 2}.
    for (uint32 v = 0; v + 2 < half; v += 3)
        AppendAll<uint32>(patch->index_list, {v + half, v + 1, v + 2 + half});
    patch->num_faces = uint32(patch->index_list.count / 3);
    ExpectSameAsReference(*patch, "lattice");
    EXPECT_EQ(patch->GetVertexCount(), int64(half));
    EXPECT_EQ(patch->index_list[0], 0u);
    EXPECT_EQ(patch->index_list[2], 2u);
}

TEST_P(DuplicatesAsReference, RandomNearDuplicates)
{
    // Twelve seeds per layout, with every third one hostile.
    for (uint32 seed = 1; seed <= 12; ++seed)
    {
        std::unique_ptr<zvxglpatch> patch = RandomPatch(GetParam(), seed, 3000, seed % 3 == 0);
        ExpectSameAsReference(*patch, GetParam().what);
    }
}

// Without a position slot, every vertex shares one cell. Near 3000 a float step is about 2.4e-4,
// wider than the 1e-4 position tolerance, so there positions join only when equal.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DuplicatesAsReference,
    testing::Values(random_layout{"full layout", {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 2}}, 0.0f, 0.3f},
                    random_layout{"negative, position with w", {{0, 4}, {1, 3}, {5, 2}}, -7.0f, 0.05f},
                    random_layout{"two position components", {{0, 2}, {1, 3}}, 3.0f, 0.2f},
                    random_layout{"no position", {{1, 3}, {2, 4}, {4, 2}}, 0.5f, 0.1f},
                    random_layout{"texture coordinates only", {{4, 2}, {6, 1}}, 0.5f, 0.001f},
                    random_layout{"far out", {{0, 3}, {4, 2}}, 3000.0f, 0.01f}),
    [](const testing::TestParamInfo<random_layout>& info) { return "Layout" + std::to_string(info.index); });

TEST(Duplicates, MillionTriangleMeshAsReference)
{
    // An unwelded curved grid: every corner has its own copy, with a little noise on some copies.
    constexpr uint32 kSide = 708;
    std::mt19937 random(7);
    std::unique_ptr<zvxglpatch> patch(MakePatch("m", {{0, 3}, {1, 3}, {4, 2}}, {}, {}));
    zvxgl_lists::Reserve(patch->vertices, uint64(kSide) * kSide * 6 * 8);
    const auto corner = [&](uint32 x, uint32 y) {
        const float32 u = float32(x) / float32(kSide);
        const float32 v = float32(y) / float32(kSide);
        // random is drawn for every corner, so copies of one point get noise independently. 4e-5
        // is under the 1e-4 tolerance, so noisy and clean copies still agree unless the noise
        // carries h across a multiple of 0.1.
        const float32 noise = random() % 5 == 0 ? 4e-5f : 0.0f;
        const float32 h = 0.2f * std::sin(6.0f * u) * std::cos(4.0f * v) + noise;
        AppendAll<float32>(patch->vertices, {u * 50.0f - 25.0f, v * 50.0f, h, 0.0f, 0.0f, 1.0f, u, v});
    };
    for (uint32 y = 0; y < kSide; ++y)
        for (uint32 x = 0; x < kSide; ++x)
        {
            corner(x, y), corner(x + 1, y), corner(x + 1, y + 1);
            corner(x, y), corner(x + 1, y + 1), corner(x, y + 1);
        }
    const uint32 vertex_count = uint32(patch->GetVertexCount());
    zvxgl_lists::Reserve(patch->index_list, vertex_count);
    for (uint32 i = 0; i < vertex_count; ++i)
        patch->index_list.Append(i);
    patch->num_faces = vertex_count / 3;
    ExpectSameAsReference(*patch, "million");
    // The grid's points, plus a few whose noisy copies fall into the next 0.1 cell.
    EXPECT_GE(patch->GetVertexCount(), int64(kSide + 1) * (kSide + 1));
    // Fewer than 1% extra vertices are allowed for copies that cross such a border.
    EXPECT_LT(patch->GetVertexCount(), int64(kSide + 1) * (kSide + 1) * 101 / 100);
}
