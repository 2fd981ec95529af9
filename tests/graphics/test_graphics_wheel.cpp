// The wheel: its rolling transform about the pivot, scaling, its messages and the values its
// shader callbacks write.
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "graphics/graphics_wheel.h"
#include "graphics_fixture.h"
#include "paint/zvgraphics_pose.h"
#include "part_graphics_support.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Fixed message ids of the test wheel, distinct from the position and orientation ids the tests
// set.
constexpr uint32 kWheelAngle = 11;
constexpr uint32 kWheelGround = 12;
constexpr uint32 kWheelDeformation = 13;

// Message ids and an axis of length 2 along y.
struct test_wheel : graphics_wheel
{
    test_wheel()
    {
        AngleID = kWheelAngle;
        GroundID = kWheelGround;
        DeformationID = kWheelDeformation;
        Axis = {0, 2, 0};
    }
};

// Sends a four-double payload through its own pump of 4096 bytes, requires the send to succeed,
// and returns what the object answers when given the pump's messages from position 0.
bool SendVector4(graphics& object, uint32 id, const zvvector4d& value)
{
    zvmessagepump pump(4096, false);
    EXPECT_TRUE(pump.SendVector4(id, value));
    return object.ReceiveMessage(zvmessagepump_iterator(pump, 0));
}

class WheelShaders : public PartShaderTest<test_wheel>
{
protected:
    void SetUp() override
    {
        PartShaderTest::SetUp();
        // Four distinct scales show the order in texcoord_scaling: 2, 3, 4, 5.
        material.uvscale_diffuse = 2;
        material.uvscale_normal = 3;
        material.uvscale_specular = 4;
        material.uvscale_luminance = 5;
        Load("interior");
    }

    test_wheel& wheel = part;
};
}  // namespace

TEST(Wheel, TurnsAboutItsPivotByTheRollingAngle)
{
    test_wheel wheel;
    wheel.Pivot = {0, 0, 0.5};
    wheel.InitTransform();
    EXPECT_EQ(wheel.Axis.y, 1.0);
    EXPECT_TRUE(SendDouble(wheel, kWheelAngle, zvmath::kPi / 2));
    wheel.UpdateTransform();
    // A quarter turn about y: (0, 0, 1), which is 0.5 from the pivot along z, moves to 0.5 along
    // x, and the pivot itself stays put.
    ExpectPointNear(zvpose_transform_point(wheel.world_transform, {0, 0, 1}), {0.5, 0, 0.5});
    ExpectPointNear(zvpose_transform_point(wheel.world_transform, {0, 0, 0.5}), {0, 0, 0.5});
}

TEST(Wheel, AFullTurnGivesTheTransformOfZero)
{
    test_wheel wheel;
    wheel.Pivot = {0.3, 0.1, 0.5};
    wheel.Shift = {1, 2, 3};
    wheel.InitTransform();
    wheel.PositionID = 5;
    ASSERT_TRUE(SendVector3(wheel, 5, {10, 20, 30}));
    wheel.UpdateTransform();
    const zvmatrix4d rest = wheel.world_transform;
    // A full turn brings back the rest transform within 1e-12.
    ASSERT_TRUE(SendDouble(wheel, kWheelAngle, 2 * zvmath::kPi));
    wheel.UpdateTransform();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(wheel.world_transform.m[i], rest.m[i], 1e-12) << i;
    // Body, then the shift of the local transform.
    ExpectPointNear(zvpose_transform_point(rest, {0, 0, 0}), {11, 22, 33});
}

TEST(Wheel, ScalingMovesPivotAndShiftButKeepsTheRadii)
{
    test_wheel wheel;
    wheel.Pivot = {1, 2, 3};
    wheel.Shift = {-1, 0, 0.5};
    // A factor of 2 doubles Pivot and Shift while Radius and RimRadius keep 0.5 and 0.25.
    wheel.ScaleGeometry(2, false);
    ExpectPointNear(wheel.Pivot, {2, 4, 6});
    ExpectPointNear(wheel.Shift, {-2, 0, 1});
    EXPECT_EQ(wheel.Radius, 0.5);
    EXPECT_EQ(wheel.RimRadius, 0.25);
}

TEST(Wheel, AZeroAxisGivesNoRotation)
{
    test_wheel wheel;
    // With a zero axis any angle leaves the world transform exactly the identity.
    wheel.Axis = {};
    wheel.Pivot = {0, 0, 0.5};
    wheel.InitTransform();
    ASSERT_TRUE(SendDouble(wheel, kWheelAngle, 1.0));
    wheel.UpdateTransform();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(wheel.world_transform.m[i], zvmatrix4d::Identity().m[i]) << i;
}

TEST(Wheel, MessagesAnswerByIdAndShortPayloadsKeepTheValues)
{
    test_wheel wheel;
    EXPECT_TRUE(SendDouble(wheel, kWheelAngle, 0.25));
    EXPECT_TRUE(SendVector4(wheel, kWheelGround, {1, 2, 3, 4}));
    EXPECT_TRUE(SendVector4(wheel, kWheelDeformation, {5, 6, 7, 8}));
    EXPECT_EQ(wheel.angle, 0.25);
    EXPECT_EQ(wheel.ground[3], 4.0);
    EXPECT_EQ(wheel.deformation[0], 5.0);
    // Three doubles do not fill the four of the ground data.
    EXPECT_TRUE(SendVector3(wheel, kWheelGround, {9, 9, 9}));
    EXPECT_EQ(wheel.ground[0], 1.0);
    // An id the wheel does not use is refused.
    EXPECT_FALSE(SendDouble(wheel, 99, 1.0));
    // Pose messages still reach the body.
    wheel.OrientationID = 7;
    // The quaternion {0, 0, 0, 1} turns the body half a turn, so m[0] of the body matrix becomes
    // -1.
    EXPECT_TRUE(SendQuaternion(wheel, 7, {0, 0, 0, 1}));
    EXPECT_EQ(wheel.body_matrix.m[0], -1.0);
}

TEST_F(WheelShaders, WheelShadersInTheThreeSlots)
{
    ExpectShaderSlots<zvshader_lads_standard_wheel, zvshader_lads_standard_wheel_depth>(*geometry);
}

TEST_F(WheelShaders, GroundDirectionInTheWheelsAxes)
{
    // The ground vector {0, 0, -2} is written as the unit vector (0, 0, -1), and the fourth value
    // is 0.5 in every slot, not the 7 sent.
    ASSERT_TRUE(SendVector4(wheel, kWheelGround, {0, 0, -2, 7}));
    for (int32 slot : {0, 1, 2})
        EXPECT_EQ(UniformAfterCallback(Slot(slot), "uni_wheel_direction", 4),
                  (std::vector<float32>{0, 0, -1, 0.5f}))
            << slot;
    // A quarter turn about y: seen from the turning wheel, the ground lies along its +x.
    ASSERT_TRUE(SendDouble(wheel, kWheelAngle, zvmath::kPi / 2));
    const std::vector<float32> turned = UniformAfterCallback(Slot(2), "uni_wheel_direction", 4);
    EXPECT_NEAR(turned[0], 1, 1e-6);
    EXPECT_NEAR(turned[2], 0, 1e-6);
}

TEST_F(WheelShaders, NoGroundDataGivesAZeroDirection)
{
    EXPECT_EQ(UniformAfterCallback(Slot(0), "uni_wheel_direction", 4),
              (std::vector<float32>{0, 0, 0, 0.5f}));
}

TEST_F(WheelShaders, CentreDeformationAndNoLightInTheMainCallback)
{
    // The pivot is changed after Load and still shows up as the centre, so the callback reads it
    // each time it runs; the centre's fourth value is 0.25.
    wheel.Pivot = {1, 2, 3};
    ASSERT_TRUE(SendVector4(wheel, kWheelDeformation, {0.1, 0.2, 0.3, 0.4}));
    zvshader& main = Slot(1);
    EXPECT_EQ(UniformAfterCallback(main, "uni_wheel_center", 4), (std::vector<float32>{1, 2, 3, 0.25f}));
    EXPECT_EQ(UniformAfterCallback(main, "uni_wheel_deformation", 4),
              (std::vector<float32>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(UniformAfterCallback(main, "texcoord_scaling", 4), (std::vector<float32>{2, 3, 4, 5}));
    // Eleven floats span the three padded light rows; all nine light values are zero for the
    // wheel.
    const std::vector<float32> illumination = UniformAfterCallback(main, "uni_light_illumination", 11);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(illumination[size_t(4 * column + row)], 0.0f) << column << row;
    EXPECT_EQ(UniformAfterCallback(main, "uni_light_luminance", 4), (std::vector<float32>{0, 0, 0, 0}));
    // The hint says interior, but a wheel never brightens.
    EXPECT_EQ(UniformAfterCallback(main, "uni_interior_brighten", 1), (std::vector<float32>{0}));
    // The depth callback writes the same centre as the main one.
    zvshader& depth = Slot(2);
    EXPECT_EQ(UniformAfterCallback(depth, "uni_wheel_center", 4), (std::vector<float32>{1, 2, 3, 0.25f}));
}
