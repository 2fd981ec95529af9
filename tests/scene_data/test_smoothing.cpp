// Normal smoothing on interchange geometry: marked corners take the closest-matching normal of an
// unmarked corner at the same position.
#include "scene_data/zvxglscene_impexp.h"

#include "foundation/zv2file.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{
struct corner
{
    float64 p[3];
    float64 n[3];
};

// One patch of position and normal (6 floats per vertex, normal first), one vertex per corner.
zvxglpatch_impexp& AddTriangles(zvxglgeometry_impexp& geometry, const std::vector<corner>& corners,
                                std::initializer_list<uint32> marks)
{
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
        patch.index_list.Append(uint32(patch.index_list.count));
    }
    patch.num_faces = uint32(corners.size() / 3);
    for (const uint32 m : marks)
        patch.face_attrib_list.Append(m);
    return patch;
}

std::vector<float64> Normal(const zvxglpatch_impexp& patch, int32 vertex)
{
    const float64* n = patch.vertex_list.items + vertex * 6;
    return {n[0], n[1], n[2]};
}

// A marked triangle with its first corner at the origin and an unmarked one whose first corner lies
// offset away along x with the given normal.
zvxglgeometry_impexp MakePair(const float64 neighbour_normal[3], float64 offset)
{
    zvxglgeometry_impexp geometry;
    geometry.name = zvstring("panel");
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

TEST_P(SmoothingAngles, NeighbourNormalIsTakenOnlyAboveTheLimit)
{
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
    EXPECT_EQ(log.Count("ProcessNormalSmoothing:  patches= 1  faces=     2/     2  geometry='panel'  "), 1)
        << log.Text();
    EXPECT_EQ(log.Count("normals smoothed = 1\n"), 1) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Angles, SmoothingAngles, testing::Values(angle_case{80, false}, angle_case{60, true}));

TEST(Smoothing, NeighbourBeyondTheThresholdIsNoCandidate)
{
    const float64 n[3] = {0.5, 0, std::sqrt(0.75)};
    zvxglgeometry_impexp geometry = MakePair(n, 3e-4);
    zvtest::log_capture log("smoothing_far.log");
    geometry.ProcessNormalSmoothing(2e-4, true);
    EXPECT_EQ(Normal(geometry.patch_list[0], 0), (std::vector<float64>{0, 0, 1.1}));
    EXPECT_EQ(log.Count("normals smoothed = 0\n"), 1) << log.Text();
}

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
        EXPECT_EQ(geometry.patch_list[0].vertex_attrib_offset[0], c.position);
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
