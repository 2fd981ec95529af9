// Bending bodies: the second body from its messages, the bending profile from the two bodies'
// axes, the plane and direction of the second class, the shaders by material hint and the values
// their callbacks write.
#include "graphics/graphics_bending.h"
#include "graphics_fixture.h"
#include "graphics_test_helpers.h"
#include "part_graphics_support.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Installs a recording renderer before each test and releases it afterwards, so LoadResources and
// the shader callbacks have a current renderer; tests that build no shaders use plain TEST and
// skip it.
class bending_fixture : public testing::Test
{
protected:
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
};

// Compares all four components, w included, with an absolute tolerance of 1e-12, so only results
// of exact arithmetic pass.
void ExpectVector(const zvvector4d& got, const zvvector4d& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
    EXPECT_NEAR(got.z, want.z, 1e-12);
    EXPECT_NEAR(got.w, want.w, 1e-12);
}

using graphics_test::Floats;
}  // namespace

// In the first two rows, doubling both ranges doubles x, leaves y at -0.3 and halves z for the
// same l of 0.1, so the profile depends on the ranges as well as on l. The third row, with Range0
// 0, expects the whole vector to be zero.
TEST(BendingBody, ProfileFromRangesAndScale)
{
    // One case: the two ranges, the l handed to ComputeBending and the bending vector expected
    // from them.
    struct row
    {
        float64 range0, range1, l;
        zvvector4d want;
    } rows[] = {
        {1, 2, 0.1, {0.2, -0.3, 0.1, 0}},
        {2, 4, 0.1, {0.4, -0.3, 0.05, 0}},
        {0, 2, 0.1, {0, 0, 0, 0}},  // no division by a zero range
    };
    // Each row builds a fresh part, so no bending or range is carried over from the row before.
    for (const row& r : rows)
    {
        bendingbodygraphics part;
        part.Range0 = r.range0;
        part.Range1 = r.range1;
        part.ComputeBending(r.l);
        ExpectVector(part.bending, r.want);
    }
    // Scale is tried on a default part: the expected 2 and 4 are default ranges of 1 and 2
    // doubled.
    bendingbodygraphics scaled;
    scaled.Scale(2, false);
    EXPECT_EQ(scaled.Range0, 2);
    EXPECT_EQ(scaled.Range1, 4);
}

// Messages for the second body's ids go to body1_matrix, and PreRender derives the profile from
// that matrix together with body_matrix.
TEST(BendingBody, SecondBodyTiltsTheProfile)
{
    // The model hands out message ids by name, so both bodies get distinct non-zero ids.
    fx_node_model model;
    bendingbodygraphics part;
    part.PositionID1 = model.MessageId("wing.position");
    part.OrientationID1 = model.MessageId("wing.orientation");
    // Unrotated bodies: body 1's z axis is across body 0's y axis, so nothing bends.
    part.PreRender(nullptr, 0);
    ExpectVector(part.bending, {0, 0, 0, 0});
    // The position lands in the translation column of body1_matrix: m[13] is its y entry, 2.
    EXPECT_TRUE(SendVector3(part, part.PositionID1, {1, 2, 3}));
    EXPECT_EQ(part.body1_matrix.m[13], 2);
    // 30 degrees about x: body 1's z axis becomes (0, -0.5, 0.866).
    const float64 half = M_PI / 12;
    EXPECT_TRUE(SendQuaternion(part, part.OrientationID1, {std::cos(half), std::sin(half), 0, 0}));
    // m[9] is the y entry of body 1's third column, which is -sin 30 degrees = -0.5.
    EXPECT_NEAR(part.body1_matrix.m[9], -0.5, 1e-12);
    EXPECT_TRUE(part.body_matrix.m[13] == 0 && part.body_matrix.m[5] == 1);  // body 0 untouched
    part.PreRender(nullptr, 0);
    // The dot product with body 0's unrotated y axis is -0.5, and z is l divided by the default
    // Range0 of 1.
    EXPECT_NEAR(part.bending.z, -0.5, 1e-12);  // l = -0.5 over Range0 1
    // The dot product of body 1's third column with body 0's second.
    part.body1_matrix.m[9] = 0.5;
    part.body1_matrix.m[10] = 0.866;
    part.PreRender(nullptr, 0);
    EXPECT_NEAR(part.bending.z, 0.5, 1e-12);
    // Body 0's own messages still reach the body.
    part.PositionID = model.MessageId("body.position");
    EXPECT_TRUE(SendVector3(part, part.PositionID, {4, 5, 6}));
    EXPECT_EQ(part.body_matrix.m[12], 4);
    // An id matching neither body is refused with false.
    EXPECT_FALSE(SendVector3(part, model.MessageId("other"), {7, 8, 9}));
}

// bending_rotation is rewritten on every PreRender: the identity while InputTransform is
// unconnected, the input's matrix once it is set.
TEST(BendingBody, RotationFromTheInputOrTheIdentity)
{
    bendingbodygraphics part;
    // A stale entry that the next PreRender must overwrite.
    part.bending_rotation.m[0] = 5;
    part.PreRender(nullptr, 0);
    const zvmatrix4d identity = zvmatrix4d::Identity();
    EXPECT_EQ(std::vector<float64>(part.bending_rotation.m, part.bending_rotation.m + 16),
              std::vector<float64>(identity.m, identity.m + 16));
    // A 0.3 radian turn about z, whose m[1] is non-zero, so equality shows the input's matrix
    // reached bending_rotation.
    zvmatrix4d turned = zvmatrix4d::FromAxisAngle(0.3, {0, 0, 1});
    part.InputTransform.SetConstant(turned);
    part.PreRender(nullptr, 0);
    EXPECT_EQ(part.bending_rotation.m[1], turned.m[1]);
    // Both calls accept null arguments here and report the part as visible and drawable.
    EXPECT_TRUE(part.IsVisible(nullptr, nullptr, true));
    EXPECT_TRUE(part.PrepareDraw(nullptr, nullptr, 2));
}

// The second class builds a bending plane (bending_normal) and a direction (bending_direction)
// from its axis, centre and direction properties and InputBending.
TEST(BendingBody, PlaneAndDirectionOfTheSecondClass)
{
    bendingbody2graphics part;
    // With default geometry, the input's 0.5 appears as the direction's z, and the normal is (0,
    // -1, 0).
    part.InputBending.SetConstant(0.5);
    part.PreRender(nullptr, 0);
    ExpectVector(part.bending_normal, {0, -1, 0, 0});
    ExpectVector(part.bending_direction, {0, 0, 0.5, 0});
    // Moving the centre to y = -2 puts 2 into the normal's w, the dot product of normal (0, -1, 0)
    // and centre (0, -2, 0).
    part.BendingCenter = {0, -2, 0};
    part.PreRender(nullptr, 0);
    EXPECT_NEAR(part.bending_normal.w, 2, 1e-12);
    // A plane of parallel axis and direction deforms nothing instead of giving non-numbers.
    part.BendingAxis = {0, 0, 3};
    part.PreRender(nullptr, 0);
    ExpectVector(part.bending_normal, {0, 0, 0, 0});
}

// Only the hint naming both glass and exterior selects the glass shader set; either word alone or
// an empty hint gets the standard bending set.
TEST_F(bending_fixture, ShadersByHint)
{
    struct row
    {
        const char* hint;
        bool glass;
    } rows[] = {{"Glass_Exterior_Left", true}, {"glass", false}, {"exterior", false}, {"", false}};
    for (const row& r : rows)
    {
        zvxglmaterial material;
        material.shader_hint = zvstring(r.hint);
        // One patch using the material; ShadersOf reads back the shader manager that LoadResources
        // fills for the geometry.
        auto geometry = OnePatchGeometry(&material);
        bendingbodygraphics part;
        part.GeometryList.Append(geometry.get());
        part.LoadResources(zvstring());
        zvshader_manager& shaders = ShadersOf(*geometry);
        // flags is 1 for the glass set and 0 for the standard set.
        EXPECT_EQ(shaders.flags, r.glass ? 1 : 0) << r.hint;
        // Slots 0 and 1 hold separate instances even when they are of the same class.
        EXPECT_NE(shaders.shaders[0], shaders.shaders[1]);
        for (int32 slot = 0; slot < 2; ++slot)
        {
            if (r.glass)
                EXPECT_NE(dynamic_cast<zvshader_lads_glass_exterior_bending*>(shaders.shaders[slot]), nullptr);
            else
                EXPECT_NE(dynamic_cast<zvshader_lads_standard_bending*>(shaders.shaders[slot]), nullptr);
        }
        // The glass set leaves slot 2 empty, while the standard set puts its depth shader there.
        if (r.glass)
            EXPECT_EQ(shaders.shaders[2], nullptr);
        else
            EXPECT_NE(dynamic_cast<zvshader_lads_standard_bending_depth*>(shaders.shaders[2]), nullptr);
    }
    // The second class takes the standard bending shaders whatever the hint.
    zvxglmaterial material;
    material.shader_hint = zvstring("glass exterior");
    auto geometry = OnePatchGeometry(&material);
    bendingbody2graphics second;
    second.GeometryList.Append(geometry.get());
    second.LoadResources(zvstring());
    // Even a hint naming glass and exterior gives the second class standard bending shaders and
    // flags 0.
    EXPECT_NE(dynamic_cast<zvshader_lads_standard_bending*>(ShadersOf(*geometry).shaders[1]), nullptr);
    EXPECT_EQ(ShadersOf(*geometry).flags, 0);
}

TEST_F(bending_fixture, CallbacksWriteTheBendingValues)
{
    zvxglmaterial material;
    // Distinct scales show the order in which texcoord_scaling packs them: diffuse, normal,
    // specular, luminance.
    material.uvscale_diffuse = 1;
    material.uvscale_normal = 2;
    material.uvscale_specular = 3;
    material.uvscale_luminance = 4;
    auto geometry = OnePatchGeometry(&material);
    bendingbody2graphics part;
    part.GeometryList.Append(geometry.get());
    part.InputBending.SetConstant(0.5);
    part.LoadResources(zvstring());
    // Setting m[9] directly gives l = 0.1, so with default ranges bending equals the first row of
    // ProfileFromRangesAndScale, x = 0.2.
    part.body1_matrix.m[9] = 0.1;  // l = 0.1
    part.PreRender(nullptr, 0);
    zvshader_manager& shaders = ShadersOf(*geometry);
    EXPECT_EQ(UniformAfterCallback(*shaders.shaders[1], "texcoord_scaling", 4), (std::vector<float32>{1, 2, 3, 4}));
    // The empty hint gives an interior brightening of 0.
    EXPECT_EQ(UniformAfterCallback(*shaders.shaders[1], "uni_interior_brighten", 1), (std::vector<float32>{0}));
    // The bending uniforms are checked on slots 0 and 2; slot 1 was checked for the material
    // values above.
    for (int32 slot : {0, 2})
    {
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_bending", 4), Floats(part.bending)) << slot;
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_bending_normal", 4), (std::vector<float32>{0, -1, 0, 0}));
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_bending_direction", 4),
                  (std::vector<float32>{0, 0, 0.5f, 0}));
        // An unconnected InputTransform leaves the identity, so the first entry of the rotation
        // uniform is 1.
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_bending_rotation", 16)[0], 1);
    }
    EXPECT_NEAR(part.bending.x, 0.2, 1e-12);
}

// The registered properties with their types, in order: both classes share the first five, and the
// second adds its bending input and three vectors.
TEST(BendingBodyTypes, GoldenList)
{
    const std::string shared =
        "PositionID1:zvmessagepumpid OrientationID1:zvmessagepumpid Range0:float64 Range1:float64 "
        "InputTransform:zvgetinput<zvmatrix4d>";
    ExpectPartType("bendingbodygraphics", "graphics_lighted", shared);
    ExpectPartType("bendingbody2graphics", "graphics_lighted",
                   shared + " InputBending:zvgetinput<double> BendingAxis:vector3_float64 "
                            "BendingCenter:vector3_float64 BendingDirection:vector3_float64");
}
