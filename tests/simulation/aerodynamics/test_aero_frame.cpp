// How aero elements place their geometry on a body: model-frame points and axes into body
// coordinates, body vectors into world axes, forces into the body's sums, air data at the body.
#include "foundation/zvmodule.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/zvatmosphere.h"

#include <gtest/gtest.h>

#include <string>

namespace aero_frame_test
{
void ExpectExactly(const zvvector3d& v, const zvvector3d& expected)
{
    EXPECT_EQ(v.x, expected.x);
    EXPECT_EQ(v.y, expected.y);
    EXPECT_EQ(v.z, expected.z);
}

// Wind that grows with the world x coordinate, so that where it is taken shows.
class sheared_wind final : public zvwind_provider
{
public:
    zvvector3d GetWindAt(float64, const zvvector3d& position, int32, float64) override { return {0, position.x, 0}; }
};

class AeroFrame : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (zvmodule* module : zvmodule::GetModuleList())
            if (std::string(module->GetName()) == "zvatmosphere")
            {
                ASSERT_EQ(module->Init(), 0);
            }
    }
    void TearDown() override { zvatmosphere::SetWindProvider(nullptr); }

    // Model frame to body: body x along model y, body y along model -x. Body in the world: body x
    // along world z, body y along world x, body z along world y.
    AeroFrame()
    {
        body.R0 = {1, 1, 1};
        body.B0 = zvmatrix3d{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
        body.rotation = zvmatrix3d{{0, 0, 1, 1, 0, 0, 0, 1, 0}};
        body.position = {6371005.0 + 100.0, 10, 20};
        body.velocity = {1, 2, 3};
        body.angular_velocity = {0, 0, 2};
    }

    rigidbody body;
};

TEST_F(AeroFrame, ModelGeometryBecomesBodyCoordinatesOnce)
{
    ExpectExactly(aero_frame::PointInBody(body, {3, 5, 7}), {4, -2, 6});
    ExpectExactly(aero_frame::DirectionInBody(body, {1, 0, 0}), {0, -1, 0});
    ExpectExactly(aero_frame::DirectionInBody(body, {0, 0, -2}), {0, 0, -2});
}

TEST_F(AeroFrame, BodyVectorsInWorldAxesAndTheMotionOfAPoint)
{
    const zvvector3d point{4, -2, 6};
    ExpectExactly(aero_frame::ToWorld(body, point), {-2, 6, 4});
    ExpectExactly(aero_frame::PointInWorld(body, point), {6371005.0 + 98.0, 16, 24});
    // v + omega x r, r = (-2, 6, 4): omega x r = (-12, -4, 0).
    ExpectExactly(aero_frame::PointVelocity(body, point), {-11, -2, 3});
}

TEST_F(AeroFrame, ForcesLoadTheBodyWithTheirMomentAboutItsPosition)
{
    body.force_sum = {1, 1, 1};
    body.moment_sum = {0, 0, 1};
    aero_frame::AddForce(body, {4, -2, 6}, {0, 0, 10});  // r = (-2, 6, 4)
    ExpectExactly(body.force_sum, {1, 1, 11});
    ExpectExactly(body.moment_sum, {60, 20, 1});
    aero_frame::AddMoment(body, {1, 2, 3});
    ExpectExactly(body.moment_sum, {61, 22, 4});
    ExpectExactly(body.velocity, {1, 2, 3});
    ExpectExactly(body.position, {6371005.0 + 100.0, 10, 20});
}

TEST_F(AeroFrame, AirDataTheWindAtThePointTheDensityAtTheBody)
{
    sheared_wind wind;
    zvatmosphere::SetWindProvider(&wind);
    aircraft world;
    const zvvector3d point{4, -2, 6};
    const zvvector3d at = aero_frame::PointInWorld(body, point);
    const zvvector3d air = aero_frame::AirVelocity(world, body, point, 0.0);
    ExpectExactly(air, {-11, -2 - at.x, 3});
    EXPECT_EQ(aero_frame::Density(world, body), world.GetDensityAt(body.position));
    // A point 2 km above the body (body y is world up here) still gets the density of the body.
    const zvvector3d high = aero_frame::PointInWorld(body, {0, 2000, 0});
    EXPECT_EQ(high.x, body.position.x + 2000.0);
    EXPECT_LT(world.GetDensityAt(high), aero_frame::Density(world, body));
}
}  // namespace aero_frame_test
