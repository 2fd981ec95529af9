// Normal smoothing on interchange geometry: marked corners take the closest-matching normal of an
// unmarked corner at the same position.
#include "scene_data/zvxglscene_impexp.h"

#include "foundation/zv2file.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// One triangle corner: position p and normal n.
struct corner
{
    float64 p[3];
    float64 n[3];
};

// One patch of position and normal (6 floats per vertex, normal first), one vertex per corner.
zvxglpatch_impexp& AddTriangles(zvxglgeometry_impexp& geometry, const std::vector<corner>& corners,
                                std::initializer_list<uint32> marks)
{
    // Slot 0 is read as position at offset 3 and slot 1 as normal at offset 0, as
    // ReferenceSmoothing reads them.
    zvxglpatch_impexp& patch = geometry.patch_list.AppendNew();
    patch.vertex_format_size = 6;
    patch.vertex_attrib_size[0] = 3;
    patch.vertex_attrib_offset[0] = 3;
    patch.vertex_attrib_size[1] = 3;
    patch.vertex_attrib_offset[1] = 0;
    for (const corner& c : corners)
    {
        for (const float64 v : c.n)
            patch.vertex_list.Append(v);
        for (const float64 v : c.p)
            patch.vertex_list.Append(v);
        // Every corner gets its own vertex, so vertex i is corner i and Normal(patch, i) reads
        // that corner.
        patch.index_list.Append(uint32(patch.index_list.count));
    }
    // One mark per face; a nonzero mark makes that face's corners the ones to smooth.
    patch.num_faces = uint32(corners.size() / 3);
    for (const uint32 m : marks)
        patch.face_attrib_list.Append(m);
    return patch;
}

std::vector<float64> Normal(const zvxglpatch_impexp& patch, int32 vertex)
{
    // The normal sits at offset 0, so it is the first three of the vertex's six floats.
    const float64* n = patch.vertex_list.items + vertex * 6;
    return {n[0], n[1], n[2]};
}

// A marked triangle with its first corner at the origin and an unmarked one whose first corner lies
// offset away along x with the given normal.
zvxglgeometry_impexp MakePair(const float64 neighbour_normal[3], float64 offset)
{
    zvxglgeometry_impexp geometry;
    geometry.name = zvstring("panel");
    // The marked corner's normal (0,0,1.1) is not unit length, so a kept own normal shows up
    // normalised as (0,0,1); marks {1,0} mark only the first triangle.
    AddTriangles(geometry,
                 {{{0, 0, 0}, {0, 0, 1.1}},
                  {{1, 0, 0}, {0, 0, 1}},
                  {{0, 1, 0}, {0, 0, 1}},
                  {{offset, 0, 0}, {neighbour_normal[0], neighbour_normal[1], neighbour_normal[2]}},
                  {{-1, 0, 0}, {0, 0, 1}},
                  {{0, -1, 0}, {0, 0, 1}}},
                 {1, 0});
    return geometry;
}

struct angle_case
{
    float64 degrees;
    bool taken;
};

class SmoothingAngles : public testing::TestWithParam<angle_case>
{
};
}  // namespace

// Against the own normal (0,0,1.1), the neighbour's dot product is 1.1·cos: 0.55 at 60 degrees,
// above the 0.2 floor ReferenceSmoothing starts from, and about 0.191 at 80 degrees, below it.
TEST_P(SmoothingAngles, NeighbourNormalIsTakenOnlyAboveTheLimit)
{
    // Degrees to radians; the neighbour normal is tilted from z toward x by that angle.
    const float64 radians = GetParam().degrees * 3.14159265358979323846 / 180.0;
    const float64 n[3] = {std::sin(radians), 0, std::cos(radians)};
    zvxglgeometry_impexp geometry = MakePair(n, 0);
    zvtest::log_capture log("smoothing_angle.log");
    geometry.ProcessNormalSmoothing(2e-4, true);
    const std::vector<float64> result = Normal(geometry.patch_list[0], 0);
    if (GetParam().taken)
        EXPECT_EQ(result, (std::vector<float64>{n[0], n[1], n[2]}));
    else
        EXPECT_EQ(result, (std::vector<float64>{0, 0, 1}));  // own normal, normalised
    // The unmarked triangle keeps its normals.
    EXPECT_EQ(Normal(geometry.patch_list[0], 3), (std::vector<float64>{n[0], n[1], n[2]}));
    // The summary line for one patch of two faces.
    EXPECT_EQ(log.Count("ProcessNormalSmoothing:  patches= 1  faces=     2/     2  geometry='panel'  "), 1)
        << log.Text();
    // The count is 1 in both cases: having a candidate counts the corner, even when its own normal
    // is kept and only normalised.
    EXPECT_EQ(log.Count("normals smoothed = 1\n"), 1) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Angles, SmoothingAngles, testing::Values(angle_case{80, false}, angle_case{60, true}));

// The neighbour is 3e-4 away, not below the 2e-4 threshold, so there is no candidate and the
// corner is skipped before normalising.
TEST(Smoothing, NeighbourBeyondTheThresholdIsNoCandidate)
{
    const float64 n[3] = {0.5, 0, std::sqrt(0.75)};
    zvxglgeometry_impexp geometry = MakePair(n, 3e-4);
    zvtest::log_capture log("smoothing_far.log");
    geometry.ProcessNormalSmoothing(2e-4, true);
    // The normal keeps its length 1.1, which shows the corner was skipped entirely.
    EXPECT_EQ(Normal(geometry.patch_list[0], 0), (std::vector<float64>{0, 0, 1.1}));
    EXPECT_EQ(log.Count("normals smoothed = 0\n"), 1) << log.Text();
}

// Marks 1 and 3 are both nonzero, so both faces are marked and neither can serve as the other's
// candidate.
TEST(Smoothing, MarkedCornersAreNeverCandidates)
{
    zvxglgeometry_impexp geometry;
    geometry.name = zvstring("g");
    // Two marked triangles meeting at the origin with close normals, in two patches.
    AddTriangles(geometry, {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}}, {1});
    AddTriangles(geometry, {{{0, 0, 0}, {0, 0.6, 0.8}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}}}, {3});
    zvtest::log_capture log("smoothing_marked.log");
    geometry.ProcessNormalSmoothing(2e-4, true);
    EXPECT_EQ(Normal(geometry.patch_list[0], 0), (std::vector<float64>{0, 0, 1}));
    EXPECT_EQ(Normal(geometry.patch_list[1], 0), (std::vector<float64>{0, 0.6, 0.8}));
    EXPECT_EQ(log.Count("normals smoothed = 0\n"), 1) << log.Text();
}

// Candidate dot products with (0,0,1) are 0.5 and about 0.906; the third corner is only 1.9e-4
// away in x, but its full distance is about 2.15e-4.
TEST(Smoothing, BestMatchAmongSeveralCandidatesAcrossPatches)
{
    zvxglgeometry_impexp geometry;
    geometry.name = zvstring("g");
    AddTriangles(geometry, {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}}, {1});
    // Unmarked corners near the origin: 60 degrees, then about 25 degrees, then one just out of reach.
    AddTriangles(geometry,
                 {{{0, 0.0001, 0}, {0.8660254037844386, 0, 0.5}},
                  {{-1, 0, 0}, {0, 0, 1}},
                  {{0, -1, 0}, {0, 0, 1}},
                  {{-0.0001, 0, 0}, {0, 0.42261826174069944, 0.90630778703665}},
                  {{-2, 0, 0}, {0, 0, 1}},
                  {{0, -2, 0}, {0, 0, 1}},
                  {{0.00019, 0.0001, 0}, {0, 0, -1}},
                  {{3, 0, 0}, {0, 0, 1}},
                  {{0, 3, 0}, {0, 0, 1}}},
                 {0, 0, 0});
    // The 25 degree normal is already unit length, so normalising leaves it close to its input,
    // within 1e-12.
    geometry.ProcessNormalSmoothing(2e-4, false);
    const std::vector<float64> result = Normal(geometry.patch_list[0], 0);
    EXPECT_NEAR(result[0], 0, 1e-12);
    EXPECT_NEAR(result[1], 0.42261826174069944, 1e-12);
    EXPECT_NEAR(result[2], 0.90630778703665, 1e-12);
}

TEST(Smoothing, AttributeOffsetsAtTheIntegerLimitLeaveThePatchAlone)
{
    // Offsets come from files; near the 32-bit limit, adding the three components would overflow.
    // Such a patch cannot be smoothed and is left as it is, also after a trip through a .qgi file.
    struct offset_case
    {
        int32 position;
        int32 normal;
    };
    // Each pair fails ReferenceSmoothing's usable check: INT_MIN is negative, and INT_MAX - 2 + 3
    // or INT_MAX + 3 exceeds the 6-float vertex.
    const offset_case cases[] = {{INT_MIN, 0}, {3, INT_MAX}, {INT_MAX - 2, INT_MAX - 1}, {INT_MAX, 0}};
    for (const offset_case& c : cases)
    {
        {
            zvxglscene_impexp source;
            zvxglgeometry_impexp& made = source.geometry_list.AppendNew();
            made.name = zvstring("hostile");
            // A marked triangle and an unmarked one sharing the origin, as in MakePair.
            zvxglpatch_impexp& patch = AddTriangles(made,
                                                    {{{0, 0, 0}, {0, 0, 1.1}},
                                                     {{1, 0, 0}, {0, 0, 1}},
                                                     {{0, 1, 0}, {0, 0, 1}},
                                                     {{0, 0, 0}, {0, 0.5, 0.8}},
                                                     {{-1, 0, 0}, {0, 0, 1}},
                                                     {{0, -1, 0}, {0, 0, 1}}},
                                                    {1, 0});
            patch.vertex_attrib_offset[0] = c.position;
            patch.vertex_attrib_offset[1] = c.normal;
            zvslist<uint8> bytes;
            ASSERT_TRUE(zv2file::SaveBinaryFile(bytes, zvstring("hostile_smoothing_offsets.qgi"),
                                                zvxglscene_impexp::StaticTypeInfo(), &source, false, zvstring()));
        }
        zvxglscene_impexp scene = zvxglscene_impexp::LoadFromFile(zvstring("hostile_smoothing_offsets.qgi"));
        ASSERT_EQ(scene.geometry_list.count, 1);
        zvxglgeometry_impexp& geometry = scene.geometry_list[0];
        ASSERT_EQ(geometry.patch_list.count, 1);
        // The offset survives the round trip, so the loaded patch really carries the out-of-range
        // value.
        EXPECT_EQ(geometry.patch_list[0].vertex_attrib_offset[0], c.position);
        // A copy of every float, taken before smoothing, to show that nothing changed.
        const std::vector<float64> before(geometry.patch_list[0].vertex_list.begin(),
                                          geometry.patch_list[0].vertex_list.end());
        zvtest::log_capture log("smoothing_offsets.log");
        geometry.ProcessNormalSmoothing(2e-4, true);
        EXPECT_EQ(std::vector<float64>(geometry.patch_list[0].vertex_list.begin(),
                                       geometry.patch_list[0].vertex_list.end()),
                  before);
        EXPECT_EQ(log.Count("normals smoothed = 0\n"), 1) << log.Text();
    }
}

// ---- the same normals as a walk through the whole x-window ------------------------------------------

namespace
{
// The straightforward search: every entry of the x-window of each marked corner is looked at, in
// the walk order, and the first of the best matches wins. Returns the number of smoothed corners.
uint32 ReferenceSmoothing(zvxglgeometry_impexp& geometry, float64 threshold)
{
    struct entry
    {
        float64 position[3];
        float64 normal[3];
        bool marked;
    };
    // Done in int64 so offset + 3 cannot overflow for offsets near the 32-bit limit.
    const auto usable = [](const zvxglpatch_impexp& patch) {
        const int64 size = patch.vertex_format_size;
        const int64 position = patch.vertex_attrib_offset[0];
        const int64 normal = patch.vertex_attrib_offset[1];
        return size > 0 && patch.vertex_attrib_size[0] >= 3 && patch.vertex_attrib_size[1] >= 3 && position >= 0 &&
               normal >= 0 && position + 3 <= size && normal + 3 <= size;
    };
    // Returns -1 when the vertex runs past the list; for example index 10 with six floats per
    // vertex needs floats 60 to 65.
    const auto start_of = [](const zvxglpatch_impexp& patch, int64 face, int32 corner) -> int64 {
        const int64 start = int64(patch.index_list[3 * face + corner]) * patch.vertex_format_size;
        return start + patch.vertex_format_size <= patch.vertex_list.count ? start : -1;
    };
    // Faces beyond face_attrib_list count as unmarked.
    const auto marked = [](const zvxglpatch_impexp& patch, int64 face) {
        return face < patch.face_attrib_list.count && patch.face_attrib_list[face] != 0;
    };
    std::vector<entry> entries;
    for (const zvxglpatch_impexp& patch : geometry.patch_list)
    {
        if (!usable(patch))
            continue;
        // Faces are limited by both num_faces and the number of complete index triples.
        for (int64 f = 0; f < std::min<int64>(patch.num_faces, patch.index_list.count / 3); ++f)
            for (int32 corner = 0; corner < 3; ++corner)
            {
                const int64 start = start_of(patch, f, corner);
                if (start < 0)
                    continue;
                const float64* p = patch.vertex_list.items + start + patch.vertex_attrib_offset[0];
                const float64* n = patch.vertex_list.items + start + patch.vertex_attrib_offset[1];
                // Marked corners are stored too, so a marked vertex keeps its place in the walk
                // order, but accept skips them.
                entries.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, marked(patch, f)});
            }
    }
    // A stable sort keeps collection order among equal x, which fixes the walk order that decides
    // ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const entry& a, const entry& b) { return a.position[0] < b.position[0]; });
    uint32 smoothed = 0;
    std::vector<const entry*> candidates;
    for (zvxglpatch_impexp& patch : geometry.patch_list)
    {
        if (!usable(patch))
            continue;
        for (int64 f = 0; f < std::min<int64>(patch.num_faces, patch.index_list.count / 3); ++f)
        {
            if (!marked(patch, f))
                continue;
            for (int32 corner = 0; corner < 3; ++corner)
            {
                const int64 start = start_of(patch, f, corner);
                if (start < 0)
                    continue;
                const float64* p = patch.vertex_list.items + start + patch.vertex_attrib_offset[0];
                float64* n = patch.vertex_list.items + start + patch.vertex_attrib_offset[1];
                const float64 px = p[0];
                // A NaN x has no place in the sorted order, so such a corner is skipped and keeps
                // its normal.
                if (std::isnan(px))
                    continue;
                // The full 3D distance must be strictly below the threshold; a NaN distance
                // compares false, and a threshold of 0 or below accepts nothing.
                const auto accept = [&](const entry& e) {
                    const float64 dx = e.position[0] - p[0];
                    const float64 dy = e.position[1] - p[1];
                    const float64 dz = e.position[2] - p[2];
                    if (!e.marked && std::sqrt(dx * dx + dy * dy + dz * dz) < threshold)
                        candidates.push_back(&e);
                };
                candidates.clear();
                // first is the first entry whose x is at least px.
                const auto first = std::lower_bound(entries.begin(), entries.end(), px,
                                                    [](const entry& e, float64 x) { return e.position[0] < x; });
                // Entries at or above px are visited first, then the ones below going down, so at
                // equal dot products an entry at the same x wins over one just below.
                for (auto it = first; it != entries.end() && it->position[0] < px + threshold; ++it)
                    accept(*it);
                for (auto it = first; it != entries.begin();)
                {
                    --it;
                    if (!(it->position[0] > px - threshold))
                        break;
                    accept(*it);
                }
                // No candidate: the normal is neither changed nor counted.
                if (candidates.empty())
                    continue;
                // The corner counts as smoothed even when no candidate beats the floor and only
                // its own normal is normalised.
                ++smoothed;
                float64 best[3] = {n[0], n[1], n[2]};
                // The 0.2 floor with a strict comparison keeps the first of equal best matches.
                float64 most = 0.2;
                for (const entry* c : candidates)
                {
                    const float64 dot = n[0] * c->normal[0] + n[1] * c->normal[1] + n[2] * c->normal[2];
                    if (dot > most)
                    {
                        most = dot;
                        std::copy(c->normal, c->normal + 3, best);
                    }
                }
                const float64 length = std::sqrt(best[0] * best[0] + best[1] * best[1] + best[2] * best[2]);
                // A zero-length result, such as the normal (0,0,0), is left as it is.
                if (length > 0)
                    for (int32 k = 0; k < 3; ++k)
                        n[k] = best[k] / length;
            }
        }
    }
    return smoothed;
}

enum class spread_kind
{
    plane,       // every corner at x = 1.5
    near_plane,  // x within a few thresholds of 1.5
    spread,      // x over a unit range
};

// Triangles over a lattice in (y, z) fine enough that most corners have several neighbours within
// 2e-4, some exactly 2e-4 away; normals from a small set with mirrored pairs, so equal best matches
// with different normals are common. Shared lattice points give many corners at one position.
zvxglgeometry_impexp RandomGeometry(uint32 seed, spread_kind kind, int32 triangles, bool hostile)
{
    // The fixed seed makes the two calls in ExpectSameAsReference build identical geometry.
    std::mt19937 random(seed);
    zvxglgeometry_impexp geometry;
    geometry.name = zvstring("random");
    // The set includes a zero vector, the non-unit (0,0,2) and mirrored pairs, so equal best dot
    // products with different normals are common.
    const float64 normals[][3] = {{0, 0, 1},     {0.6, 0, 0.8},   {-0.6, 0, 0.8}, {0, 0.6, 0.8},  {0, -0.6, 0.8},
                                  {0.8, 0, 0.6}, {-0.8, 0, 0.6},  {0, 0, -1},     {0, 0, 0},      {0, 0, 2},
                                  {1, 0, 0},     {0.28, 0.96, 0}, {-0.28, 0.96, 0}};
    // One draw in six adds exactly 2e-4, one subtracts 1.999e-4, one adds 0 to 4e-4 in 1e-4 steps,
    // and three keep the base.
    const auto coordinate = [&](float64 base) {
        switch (random() % 6)
        {
            case 0: return base + 2e-4;
            case 1: return base - 1.999e-4;
            case 2: return base + 1e-4 * float64(random() % 5);
            default: return base;
        }
    };
    for (int32 patch_index = 0; patch_index < 3; ++patch_index)
    {
        std::vector<corner> corners;
        std::vector<uint32> marks;
        for (int32 t = 0; t < triangles / 3; ++t)
        {
            for (int32 k = 0; k < 3; ++k)
            {
                corner c{};
                // y lies on a 3e-4 lattice from -6e-3 to 5.7e-3 and z from 0 to 1.17e-2, so
                // lattice points are often shared.
                const float64 y = 3e-4 * float64(random() % 40) - 6e-3;
                const float64 z = 3e-4 * float64(random() % 40);
                float64 x = 1.5;
                if (kind == spread_kind::near_plane)
                    x = coordinate(1.5) + 1e-4 * float64(random() % 7);
                else if (kind == spread_kind::spread)
                    x = 1.5 + 3e-4 * float64(random() % 4000);
                c.p[0] = x;
                c.p[1] = coordinate(y);
                c.p[2] = coordinate(z);
                // Roughly one corner in 23 gets a NaN or an infinity in one coordinate.
                if (hostile && random() % 23 == 0)
                    c.p[random() % 3] = random() % 2 ? std::numeric_limits<float64>::quiet_NaN()
                                                     : std::numeric_limits<float64>::infinity();
                const float64* n = normals[random() % std::size(normals)];
                std::copy(n, n + 3, c.n);
                corners.push_back(c);
            }
            // One mark per triangle, about half of them nonzero.
            marks.push_back(random() % 2);
        }
        // The marks are appended afterwards, so AddTriangles gets none.
        zvxglpatch_impexp& patch = AddTriangles(geometry, corners, {});
        for (const uint32 m : marks)
            patch.face_attrib_list.Append(m);
        // Some corners share a vertex, so an earlier corner's new normal is read by a later one.
        for (int64 i = 3; i < patch.index_list.count; ++i)
            if (random() % 5 == 0)
                patch.index_list[i] = patch.index_list[int64(random() % uint32(i))];
    }
    return geometry;
}

// Runs ReferenceSmoothing on one copy and ProcessNormalSmoothing on the other, then compares the
// logged count and every vertex float.
void ExpectSameAsReference(uint32 seed, spread_kind kind, int32 triangles, bool hostile, float64 threshold)
{
    zvxglgeometry_impexp expected = RandomGeometry(seed, kind, triangles, hostile);
    const uint32 smoothed = ReferenceSmoothing(expected, threshold);
    zvxglgeometry_impexp actual = RandomGeometry(seed, kind, triangles, hostile);
    zvtest::log_capture log("smoothing_reference.log");
    actual.ProcessNormalSmoothing(threshold, true);
    // The logged count must match the reference's count exactly.
    EXPECT_EQ(log.Count("normals smoothed = " + std::to_string(smoothed) + "\n"), 1) << log.Text();
    for (int64 p = 0; p < expected.patch_list.count; ++p)
    {
        const zvslist<float64>& a = actual.patch_list[p].vertex_list;
        const zvslist<float64>& e = expected.patch_list[p].vertex_list;
        ASSERT_EQ(a.count, e.count);
        // Bitwise, so NaNs compare too.
        EXPECT_EQ(std::memcmp(a.items, e.items, size_t(a.count) * sizeof(float64)), 0)
            << "seed " << seed << " patch " << p << " threshold " << threshold;
    }
}
}  // namespace

TEST(Smoothing, SameNormalsAsTheWindowWalk)
{
    struct walk_case
    {
        spread_kind kind;
        bool hostile;
        float64 threshold;
    };
    const float64 inf = std::numeric_limits<float64>::infinity();
    // Thresholds 0 and -1 accept nothing, 1e-120 accepts only identical positions, and 1e300 and
    // infinity open the window to every finite corner.
    const walk_case cases[] = {
        {spread_kind::plane, false, 2e-4},      {spread_kind::near_plane, false, 2e-4},
        {spread_kind::spread, false, 2e-4},     {spread_kind::plane, true, 2e-4},
        {spread_kind::near_plane, true, 2e-4},  {spread_kind::plane, false, 5e-4},
        {spread_kind::near_plane, false, 1e-3}, {spread_kind::plane, false, 0},
        {spread_kind::plane, false, -1},        {spread_kind::plane, false, 1e-120},
        {spread_kind::near_plane, false, 1e300}, {spread_kind::plane, false, inf},
    };
    // Four seeds per case, each with 1500 triangles spread as 500 per patch.
    for (const walk_case& c : cases)
        for (uint32 seed = 1; seed <= 4; ++seed)
            ExpectSameAsReference(seed, c.kind, 1500, c.hostile, c.threshold);
}

TEST(Smoothing, FirstOfEqualBestMatchesInWalkOrderWins)
{
    // Many unmarked corners at one x (a long window), two at the origin with mirrored normals that
    // match the marked corner equally well: the one at x = 0 comes before the one just below.
    zvxglgeometry_impexp geometry;
    geometry.name = zvstring("g");
    std::vector<corner> corners;
    // Sixty unmarked corners at x = 0 but at least 1 away in y: all inside the window, none close
    // enough to be candidates.
    for (int32 i = 0; i < 60; ++i)
        corners.push_back({{0, 1 + i * 0.01, 0}, {0, 0, 1}});
    // Both mirrored normals give a dot product of 0.8 with (0,0,1). The forward walk from x = 0
    // reaches the (-0.6,0,0.8) corner before the backward walk reaches x = -1e-5, and the strict
    // comparison keeps it.
    corners.push_back({{-1e-5, 0, 0}, {0.6, 0, 0.8}});
    corners.push_back({{0, 0, 1e-5}, {-0.6, 0, 0.8}});
    corners.push_back({{0, 5, 0}, {0, 0, 1}});
    AddTriangles(geometry, corners, {});
    // The marked triangle sits at the origin; its other corners are 9 away.
    AddTriangles(geometry, {{{0, 0, 0}, {0, 0, 1}}, {{0, 9, 0}, {0, 0, 1}}, {{0, 0, 9}, {0, 0, 1}}}, {1});
    geometry.ProcessNormalSmoothing(2e-4, false);
    const std::vector<float64> result = Normal(geometry.patch_list[1], 0);
    EXPECT_NEAR(result[0], -0.6, 1e-12);
    EXPECT_NEAR(result[2], 0.8, 1e-12);
}

TEST(Smoothing, LongWindowsOfAPlaneAtOneX)
{
    // 4500 triangles on x = 1.5: each window holds every corner.
    for (uint32 seed = 10; seed <= 11; ++seed)
        ExpectSameAsReference(seed, spread_kind::plane, 4500, false, 2e-4);
}
