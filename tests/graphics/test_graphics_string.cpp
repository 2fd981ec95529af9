// Strings and yaw strings: points and directions from messages, the root turn and segment
// transforms that carry the straight model onto the points, and the yaw-string shader values.
#include "foundation/zvmath.h"
#include "graphics/graphics_string.h"
#include "graphics_fixture.h"
#include "part_graphics_support.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class string_fixture : public testing::Test
{
protected:
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
};

// Compares all 16 elements within 1e-12 and names the matrix and element when one differs.
void ExpectNamedMatrix(const zvmatrix4d& got, const zvmatrix4d& want, const char* what)
{
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(got.m[k], want.m[k], 1e-12) << what << " element " << k;
}

void ExpectPoint(const zvvector3d& got, const zvvector3d& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
    EXPECT_NEAR(got.z, want.z, 1e-12);
}
}  // namespace

TEST(GraphicsString, PointsOnTheirRestPlacesGiveIdentities)
{
    graphics_string string;
    string.R0 = {1, 2, 3};
    string.X0 = {0, 0, 1};
    string.Length = 4;
    // With Length 4 the spacing is 0.5, so point i rests at R0 + 0.5·i·X0, e.g. point 8 at z = 3 +
    // 4 = 7; every point sits on its rest place, so every turn is the identity.
    for (int32 i = 1; i <= 8; ++i)
        string.points[i] = {1, 2, 3 + 0.5 * i};
    string.UpdateTransform();
    ExpectNamedMatrix(string.root_turn, zvmatrix4d::Identity(), "root");
    for (int32 k = 0; k < graphics_string::kPointCount; ++k)
        ExpectNamedMatrix(string.segment_transforms[k], zvmatrix4d::Identity(), "segment");
    // points[0] is never assigned here, yet after UpdateTransform it equals R0.
    ExpectPoint(string.points[0], {1, 2, 3});
}

TEST(GraphicsString, RootTurnsTowardsTheFirstPoint)
{
    graphics_string string;
    // Length 8 gives a spacing of 1, so with the default frame point i rests at (i, 0, 0), as the
    // comments below use.
    string.Length = 8;
    string.points[1] = {0, 1, 0};
    string.UpdateTransform();
    // A quarter turn about z.
    ExpectNamedMatrix(string.root_turn, zvmatrix4d::FromAxisAngle(M_PI / 2, {0, 0, 1}), "root");
    // Segment 1 maps its rest place (1, 0, 0) onto (0, 1, 0) with that same turn, so relative
    // to the root turn it is the identity.
    ExpectNamedMatrix(string.segment_transforms[1], zvmatrix4d::Identity(), "segment 1");
    ExpectNamedMatrix(string.segment_transforms[0], zvmatrix4d::Identity(), "segment 0");
    // The world turns the model about its root.
    ExpectPoint(zvpose_transform_point(string.world_transform, {1, 0, 0}), {0, 1, 0});
    // A later segment: rest place of point 2 is (2, 0, 0); its point lies at (0, 1, 1).
    string.points[2] = {0, 1, 1};
    string.UpdateTransform();
    // Root turn times segment transform is the whole mapping of a segment; it must carry the rest
    // place (2, 0, 0) onto point 2.
    const zvmatrix4d absolute = zvmatrix4d::Multiply(string.root_turn, string.segment_transforms[2]);
    ExpectPoint(zvpose_transform_point(absolute, {2, 0, 0}), {0, 1, 1});
}

TEST(GraphicsString, PointingBackTurnsNothing)
{
    graphics_string string;
    // A first point straight behind the root gives the identity rather than a half turn about some
    // axis.
    string.points[1] = {-1, 0, 0};
    string.UpdateTransform();
    ExpectNamedMatrix(string.root_turn, zvmatrix4d::Identity(), "root");
    // Beyond a right angle the turn takes the obtuse branch.
    const zvmatrix4d turn = string.Align({-1, 1, 0});
    ExpectPoint(zvpose_transform_point(turn, {1, 0, 0}), {-std::sqrt(0.5), std::sqrt(0.5), 0});
}

TEST(GraphicsString, PositionMessagesFillTheirPoints)
{
    fx_node_model model;
    graphics_string string;
    // Only points 3 and 8 get message ids; the model hands out an id for each name.
    string.Position3ID = model.MessageId("p3");
    string.Position8ID = model.MessageId("p8");
    EXPECT_TRUE(SendVector3(string, string.Position3ID, {1, 2, 3}));
    EXPECT_TRUE(SendVector3(string, string.Position8ID, {4, 5, 6}));
    ExpectPoint(string.points[3], {1, 2, 3});
    ExpectPoint(string.points[8], {4, 5, 6});
    // A payload too short for a point keeps it and still answers.
    EXPECT_TRUE(SendDouble(string, string.Position3ID, 9));
    ExpectPoint(string.points[3], {1, 2, 3});
    // An id the string does not use is refused.
    EXPECT_FALSE(SendVector3(string, model.MessageId("unknown"), {0, 0, 0}));
}

TEST(GraphicsYawstring, DirectionIsNormalisedOnlyWhenLong)
{
    fx_node_model model;
    graphics_yawstring yaw;
    yaw.DirectionID = model.MessageId("yaw");
    // Directions of length 0.5 and 2 both come out as unit vectors; the message only stores the
    // direction, and unit_direction is computed in PreRender.
    EXPECT_TRUE(SendVector3(yaw, yaw.DirectionID, {0.5, 0, 0}));
    yaw.PreRender(nullptr, 0);
    ExpectPoint(yaw.unit_direction, {1, 0, 0});
    EXPECT_TRUE(SendVector3(yaw, yaw.DirectionID, {0, 2, 0}));
    yaw.PreRender(nullptr, 0);
    ExpectPoint(yaw.unit_direction, {0, 1, 0});
    EXPECT_EQ(yaw.segment_transforms.count, 8);
}

TEST_F(string_fixture, ShaderValuesOfStringAndYawString)
{
    // A row gives the part kind, the hint, the string's Length, the expected fourth value of
    // uni_r0 and the expected brighten value; for the string rows the fourth value follows Length,
    // 1 for 8 and 0 for 0.
    struct row
    {
        bool yaw;
        const char* hint;
        float64 length;
        float32 w;
        float32 interior;
    } rows[] = {
        {false, "", 8, 1, 0},
        {false, "x", 0, 0, 0},  // a zero length draws unbent instead of with infinities
        {true, "Cockpit_INTERIOR", 8, 40, 1},
    };
    for (const row& r : rows)
    {
        zvxglmaterial material;
        material.shader_hint = zvstring(r.hint);
        auto geometry = OnePatchGeometry(&material);
        graphics_string string;
        graphics_yawstring yaw;
        // Both parts are built in every row, but only the one under test gets the geometry and
        // LoadResources.
        graphics_body& part = r.yaw ? static_cast<graphics_body&>(yaw) : string;
        part.GeometryList.Append(geometry.get());
        // These are set on the string in every row, and R0 and X0 on the yaw string as well, so
        // both kinds expect the same uni_r0 and uni_x0 values.
        string.Length = r.length;
        string.R0 = yaw.R0 = {1, 2, 3};
        string.X0 = yaw.X0 = {0, 1, 0};
        string.points[1] = {5, 0, 0};
        string.UpdateTransform();
        part.LoadResources(zvstring());
        zvshader_manager& shaders = ShadersOf(*geometry);
        // Whatever the kind or hint, the flag is 0 and all three slots get yawstring shaders.
        EXPECT_EQ(shaders.flags, 0);
        EXPECT_NE(dynamic_cast<zvshader_lads_standard_yawstring*>(shaders.shaders[1]), nullptr);
        EXPECT_NE(dynamic_cast<zvshader_lads_standard_yawstring*>(shaders.shaders[0]), nullptr);
        ASSERT_NE(dynamic_cast<zvshader_lads_standard_yawstring_depth*>(shaders.shaders[2]), nullptr);
        for (int32 slot : {1, 2})
        {
            EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_r0", 4), (std::vector<float32>{1, 2, 3, r.w}));
            EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_x0", 4), (std::vector<float32>{0, 1, 0, 0}));
            // Ten matrices: the segments, then identities.
            const std::vector<float32> transforms = UniformAfterCallback(*shaders.shaders[slot], "uni_transforms", 160);
            const zvslist<zvmatrix4d>& list = r.yaw ? yaw.segment_transforms : string.segment_transforms;
            ASSERT_EQ(transforms.size(), 160u);
            for (int32 k = 0; k < 10; ++k)
            {
                const zvmatrix4d want = k < list.count ? list[k] : zvmatrix4d::Identity();
                // Only element 1 of each matrix and its last element, 1, are compared.
                EXPECT_NEAR(transforms[16 * k + 1], want.m[1], 1e-6) << k;
                EXPECT_NEAR(transforms[16 * k + 15], 1, 1e-6) << k;
            }
        }
        // Brighten follows the hint: 1 for "Cockpit_INTERIOR" and 0 for "" and "x"; with no light
        // inputs set the luminance is all zero, and element 5 of the illumination is 1.
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[0], "uni_interior_brighten", 1), (std::vector<float32>{r.interior}));
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[0], "uni_light_luminance", 4), (std::vector<float32>{0, 0, 0, 0}));
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[0], "uni_light_illumination", 12)[5], 1);
    }
}

TEST(StringTypes, GoldenList)
{
    std::string ids;
    for (int k = 1; k <= 8; ++k)
        ids += "Position" + std::to_string(k) + "ID:zvmessagepumpid ";
    const std::string frame = "R0:vector3_float64 X0:vector3_float64 Y0:vector3_float64 Z0:vector3_float64";
    ExpectPartType("graphics_string", "graphics_body", ids + frame + " Length:float64");
    ExpectPartType("graphics_yawstring", "graphics_body",
                   "DirectionID:zvmessagepumpid Range0:float64 Range1:float64 InputTransform:zvgetinput<zvmatrix4d> " +
                       frame);
}
