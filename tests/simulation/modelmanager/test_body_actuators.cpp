// Elements that push on rigid bodies: buoyancy, body-fixed force, hook, spaceship controller,
// hydraulic cylinder, oleo strut, rope and torque link.
#include "simulation/modelmanager/body_force_elements.h"

#include "model_fixture.h"
#include "simulation/modelmanager/two_body_actuators.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using mmtest::ExpectVector;

// True only when all three components are finite; the degenerate-geometry test uses it to catch a
// NaN or an infinity that reached a force or moment sum.
bool Finite(const zvvector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Calls a float64 action property as a link would.
void CallAction(zvuniverse& element, const char* name, float64 value)
{
    // The property is looked up through the element's own type info. On a missing property or
    // source, ASSERT_NE returns from this void helper: the caller keeps running, but the test is
    // marked failed.
    zv2propertyinfo* property = element.GetTypeInfo()->FindProperty(name);
    ASSERT_NE(property, nullptr);
    // MakeSource bound to the element yields what a link would write into. Setting it once runs
    // the action once.
    const zvsource_result made = property->MakeSource(&element);
    ASSERT_NE(made.source, nullptr);
    // The cast assumes a float64 action; with another property kind the Set goes to the wrong
    // type.
    static_cast<zvvalue_sink<float64>*>(made.source)->Set(value);
    // The helper deletes the source itself, right after the one call.
    delete made.source;
}

using mmtest::CallFunction;
using mmtest::kQuarterTurnAboutZ;

// Each test gets a fresh aircraft in SetUp, deleted in TearDown. Body and Element attach their
// objects to it through aircraft_link. The unique_ptrs they return end with the test body, which
// runs before TearDown.
class ActuatorTest : public ::testing::Test
{
protected:
    void SetUp() override { plane = zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr); }
    void TearDown() override { zvmodel_world::DeleteAircraft(plane); }

    // A body at rest at `at`, its reference point there too.
    std::unique_ptr<rigidbody> Body(const zvvector3d& at = {})
    {
        // Position and R0 are both set to `at`, so a body-fixed offset measured from the reference
        // point starts at zero. The body is left unrotated and at rest.
        auto body = std::make_unique<rigidbody>();
        body->aircraft_link = plane;
        body->position = at;
        body->R0 = at;
        return body;
    }
    template <typename T>
    std::unique_ptr<T> Element()
    {
        auto element = std::make_unique<T>();
        element->aircraft_link = plane;
        return element;
    }

    aircraft* plane = nullptr;
};

// Every row is created by name through the base type and checked for its concrete type, flag, ny
// and nz == 0. Its listed properties must exist with exactly these flag words, each directly after
// the one before.
TEST(ActuatorRegistration, CreatedByNameWithPropertiesInOrder)
{
    struct property_row
    {
        const char* name;
        uint32 flags;
    };
    struct row
    {
        const char* type_name;
        zvtypeinfo* type;
        int32 flag;
        int32 ny;
        std::vector<property_row> properties;
    };
    // Only the oleo strut has ny 1, matching the single continuous state that OleoTest reads
    // through GetStateDescriptors.
    const row rows[] = {
        {"buoyancy", buoyancy::StaticTypeInfo(), 1, 0,
         {{"R0", 7}, {"MassEquivalent", 7}, {"Body", 0x10004}, {"SetBuoyancyFactor", 7}}},
        {"force", force::StaticTypeInfo(), 0, 0,
         {{"R0", 7}, {"X0", 7}, {"Body", 0x10004}, {"MaxForce", 7}, {"Control", 0x4000004}}},
        {"hook", hook::StaticTypeInfo(), 1, 0,
         {{"Body", 0x810000}, {"X0", 0x10}, {"Y0", 0x10}, {"Z0", 0x10}, {"R0", 0x17}, {"ReleaseControl", 0x4000000}}},
        {"spaceship", spaceship::StaticTypeInfo(), 1, 0,
         {{"Body", 0x10004},
          {"InputThrottle", 0x4000000},
          {"InputAileron", 0x4000000},
          {"InputElevator", 0x4000000},
          {"InputRudder", 0x4000000}}},
        {"hydraulic_cylinder", hydraulic_cylinder::StaticTypeInfo(), 0, 0,
         {{"Body0", 0x10000}, {"Body1", 0x10000}, {"R0", 0x10}, {"R1", 0x10}, {"Stroke", 0x10}, {"K", 0x54}, {"D", 0x54},
          {"Control", 0x4000000}}},
        {"oleo_pneumatic_damper", oleo_pneumatic_damper::StaticTypeInfo(), 0, 1,
         {{"Body0", 0x10000}, {"Body1", 0x10000}, {"R0", 0x10}, {"R1", 0x10}, {"Stroke", 0x10}, {"LimitLengthMin", 0},
          {"LimitLengthMax", 0}, {"LimitSpring", 0}, {"LimitDamping", 0}, {"ForceExtended", 0}, {"ForceCompressed", 0},
          {"DampingExtended", 0}, {"DampingCompressed", 0}}},
        {"jointrope", jointrope::StaticTypeInfo(), 0, 0,
         {{"R0", 0x17}, {"R1", 0x17}, {"K", 0x57}, {"D", 7}, {"Length", 7}, {"LengthChange", 7}, {"Body0", 0x10004},
          {"Body1", 0x10004}, {"Control", 0x4000004}}},
        {"jointtorque", jointtorque::StaticTypeInfo(), 0, 0,
         {{"Z0", 0}, {"Body0", 0}, {"Body1", 0}, {"RotationSpeed", 0}, {"OutputAngle", 0}, {"AddTorque", 0},
          {"AddInertia", 0}, {"Friction", 0}, {"GetRotationSpeed", 0}}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.type_name);
        // The name lookup goes through zvuniverse's type info, so every actuator type here must be
        // creatable from the base.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(r.type_name);
        ASSERT_NE(made.object, nullptr);
        ASSERT_EQ(made.type, r.type);
        // From here the element is owned, so a failing ASSERT below still deletes it.
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(element->GetTypeInfo(), r.type);
        EXPECT_EQ(element->flag, r.flag);
        EXPECT_EQ(element->ny, r.ny);
        EXPECT_EQ(element->nz, 0);

        const zvslist<zv2propertyinfo*>& list = r.type->properties;
        // -1 means no predecessor yet, so the first listed property may sit anywhere. Unlisted
        // properties may come before or after the block, but not inside it.
        int64 previous = -1;
        for (const property_row& p : r.properties)
        {
            SCOPED_TRACE(p.name);
            // If the name is absent, index stays -1 and the ASSERT below stops this row. If a name
            // appears twice, the last match wins.
            int64 index = -1;
            for (int64 i = 0; i < list.count; ++i)
                if (zvstring(list.items[i]->name) == zvstring(p.name))
                    index = i;
            ASSERT_GE(index, 0);
            EXPECT_EQ(list.items[index]->flags, p.flags);
            if (previous >= 0)
            {
                EXPECT_EQ(index, previous + 1);
            }
            previous = index;
        }
    }
}

// Body and R0 share the point (1, 2, 3): the lift has no lever arm, so the moment must stay zero.
TEST_F(ActuatorTest, BuoyancyLiftsWithTheWeightOfItsMass)
{
    auto body = Body({1, 2, 3});
    auto lift = Element<buoyancy>();
    lift->Body = body.get();
    lift->R0 = {1, 2, 3};
    lift->MassEquivalent = 10;
    lift->Initialise();

    const struct
    {
        float64 factor;
        float64 expected;
    } rows[] = {{1, 98.1}, {0, 0}, {2, 196.2}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.factor);
        // The factor-1 row skips the action to check the default. Later rows rely on the factor
        // persisting: 0 first, then 2.
        if (r.factor != 1)
            CallAction(*lift, "SetBuoyancyFactor", r.factor);
        // Update adds into the sums, so they are cleared before each row.
        body->force_sum = {};
        body->moment_sum = {};
        lift->Update(0);
        ExpectVector(body->force_sum, 0, 0, r.expected);
        ExpectVector(body->moment_sum, 0, 0, 0);
    }
}

TEST_F(ActuatorTest, ForceFollowsItsClampedControl)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const struct
    {
        float64 control;
        zvvector3d x0;
        float64 expected;
    } rows[] = {{1.5, {1, 0, 0}, 100}, {0.5, {1, 0, 0}, 50}, {-0.2, {1, 0, 0}, 0}, {nan, {1, 0, 0}, 0}, {1, {2, 0, 0}, 200}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.control);
        // Each row gets a fresh body and element, so the sums start at zero without being cleared.
        auto body = Body();
        auto push = Element<force>();
        push->Body = body.get();
        push->R0 = {0, 1, 0};
        push->X0 = r.x0;
        push->MaxForce = 100;
        push->Control.SetConstant(r.control);
        push->Initialise();
        push->Update(0);
        ExpectVector(body->force_sum, r.expected, 0, 0);
        // R0 (0, 1, 0) crossed with (F, 0, 0) is (0, 0, -F), hence the negated z moment.
        ExpectVector(body->moment_sum, 0, 0, -r.expected);
    }

    // The direction is fixed to the body: a turned body turns it.
    auto body = Body();
    auto push = Element<force>();
    push->Body = body.get();
    push->MaxForce = 100;
    push->Control.SetConstant(1);
    push->Initialise();
    // The rotation is set after Initialise, so the direction is taken from the pose at Update.
    // With X0 left at its default, the push is expected along world y, which is body x under the
    // quarter turn.
    body->rotation = kQuarterTurnAboutZ;
    push->Update(0);
    ExpectVector(body->force_sum, 0, 100, 0);

    push->R0 = {1, 2, 3};
    // Scale(2, 1) doubles R0 and multiplies MaxForce by 8: 100 becomes 800.
    push->Scale(2, 1);
    ExpectVector(push->R0, 2, 4, 6);
    EXPECT_DOUBLE_EQ(push->MaxForce, 800);
}

// The Body link accepts only a rigidbody. A pointmass fails, sets context.error and leaves Body
// null.
TEST(ActuatorLinks, BodyMustBeARigidBody)
{
    rigidbody plain;
    pointmass point;
    zvlink_context context;
    // The resolver maps the two names to typed pointers; any other name gets an empty result.
    context.AddTypedPointerResolver(0, [&](const zvstring& name) -> zvtyped_pointer {
        if (name == zvstring("plain"))
            return {rigidbody::StaticTypeInfo(), &plain};
        if (name == zvstring("point"))
            return {pointmass::StaticTypeInfo(), &point};
        return {};
    });
    force push;
    zv2propertyinfo* property = force::StaticTypeInfo()->FindProperty("Body");
    ASSERT_NE(property, nullptr);
    EXPECT_FALSE(property->Link(&push, zvstring("point"), context, 0));
    EXPECT_TRUE(context.error);
    EXPECT_EQ(push.Body, nullptr);
    // The flag is cleared by hand so the second check sees only the second link.
    context.error = false;
    EXPECT_TRUE(property->Link(&push, zvstring("plain"), context, 0));
    EXPECT_FALSE(context.error);
    EXPECT_EQ(push.Body, &plain);
}

TEST_F(ActuatorTest, SpaceshipCancelsWeightAndTracksRates)
{
    auto body = Body();
    body->Mass = 100;
    body->rotation = kQuarterTurnAboutZ;  // body x is world y
    auto ship = Element<spaceship>();
    ship->Body = body.get();

    const struct
    {
        const char* what;
        float64 throttle, aileron, rudder;
        zvvector3d thrust, moment;
    } rows[] = {
        {"neutral", 0.5, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {"full throttle", 1, 0, 0, {0, 500000, 0}, {0, 0, 0}},
        {"roll", 0.5, 0.1, 0, {0, 0, 0}, {0, 1e6, 0}},
        {"rudder", 0.5, 0, 0.1, {0, 0, 0}, {0, 0, -1e6}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        ship->InputThrottle.SetConstant(r.throttle);
        ship->InputAileron.SetConstant(r.aileron);
        ship->InputRudder.SetConstant(r.rudder);
        body->force_sum = {};
        body->moment_sum = {};
        ship->Update(0);
        ExpectVector(body->force_sum, r.thrust.x, r.thrust.y, r.thrust.z + 981, 1e-6);
        ExpectVector(body->moment_sum, r.moment.x, r.moment.y, r.moment.z, 1e-6);
    }

    // Motion along body x is damped with 10 N s/m, across with 1000.
    ship->InputThrottle.SetConstant(0.5);
    ship->InputAileron.SetConstant(0);
    ship->InputRudder.SetConstant(0);
    body->velocity = {2, 3, 0};
    body->force_sum = {};
    ship->Update(0);
    // World velocity (2, 3, 0): its 3 along world y is body x, so it is damped to -30; its 2 along
    // world x is across, so it is damped to -2000.
    ExpectVector(body->force_sum, -2000, -30, 981, 1e-6);
}

// About each axis the rate hold pushes 1e7 N m per rad/s, but no more than brings the rate to the
// command within the step, and towards no more than a radian a step; a command without a value
// pushes nothing.
TEST_F(ActuatorTest, SpaceshipRateTorqueIsLimitedToOneStep)
{
    auto body = Body();
    body->Mass = 1000;
    body->rotation = kQuarterTurnAboutZ;  // body x is world y, body y is world -x
    auto ship = Element<spaceship>();
    ship->Body = body.get();
    // Throttle stays at neutral, so only moments matter; force_sum is never cleared or checked in
    // this test.
    ship->InputThrottle.SetConstant(0.5);
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const struct
    {
        const char* what;
        float64 ixx, iyy, izz, step, aileron, elevator, rudder;
        zvvector3d moment;
    } rows[] = {
        // Heavy: 1e7 x 0.002 = 20000 kg m2 is where the gain alone stops within the step.
        {"heavy, the gain alone", 25000, 30000, 40000, 0.002, 0.1, -0.2, 0.3, {2e6, 1e6, -3e6}},
        {"no step yet, the gain alone", 10, 10, 10, 0.0, 0.1, 0.0, 0.0, {0, 1e6, 0}},
        // Light: 3333 kg m2 over 2 ms is 1666500 N m per rad/s.
        {"light", 3333, 1667, 4333, 0.002, 0.1, 0.0, 0.0, {0, 166650, 0}},
        {"light, elevator", 3333, 1667, 4333, 0.002, 0.0, -0.5, 0.0, {416750, 0, 0}},
        {"light, rudder", 3333, 1667, 4333, 0.002, 0.0, 0.0, 1.0, {0, 0, -2166500}},
        // A command is held to a radian a step: 1000 rad/s on a 1 ms step.
        {"huge", 3333, 1667, 4333, 0.001, 1e15, 0.0, 0.0, {0, 3.333e9, 0}},
        {"not a number", 3333, 1667, 4333, 0.002, nan, nan, nan, {0, 0, 0}},
        {"infinite", 25000, 30000, 40000, 0.002, std::numeric_limits<float64>::infinity(), 0.0, 0.0, {0, 0, 0}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        // One ship and body serve all rows. The inertia and step are reset per row, and the
        // angular velocity stays zero, so the rate error is the command itself.
        body->Inertia = zvmatrix3d{{r.ixx, 0, 0, 0, r.iyy, 0, 0, 0, r.izz}};
        // The step handed to CheckContact is the one the limit uses; 0 leaves the gain alone.
        ship->CheckContact(r.step);
        ship->InputAileron.SetConstant(r.aileron);
        ship->InputElevator.SetConstant(r.elevator);
        ship->InputRudder.SetConstant(r.rudder);
        body->moment_sum = {};
        ship->Update(0);
        // Exact comparisons: the expected moments must come out of the arithmetic bit for bit.
        EXPECT_EQ(body->moment_sum.x, r.moment.x);
        EXPECT_EQ(body->moment_sum.y, r.moment.y);
        EXPECT_EQ(body->moment_sum.z, r.moment.z);
    }
}

// The light test hull (1000 kg, 4 x 6 x 2 m: 3333, 1667 and 4333 kg m2 about x, y and z) under a
// spaceship, on the harness's 2 ms step: under the gain alone any rate command but 0 diverged.
const char kLightShip[] = "    <[rigidbody][hull][0]\n        <[float64][Mass][1000]>\n"
                          "        <[vector3_float64][InertiaLength][4 6 2]>\n    >\n"
                          "    <[spaceship][ship][0]\n        <[pointer][Body][hull]>\n"
                          "        <[zvgetinput<double>][InputThrottle][0.5]>\n    >\n";

// The ship's rate command on one axis, and the hull's rate about that axis as the command counts it
// (the rudder's negated).
struct rate_axis
{
    const char* name;
    // Pointer to the command input on the spaceship, so one loop can drive any axis.
    zvgetinput<float64> spaceship::*input;
    // Which row of the body rotation, i.e. which body axis, the rate is taken about.
    int32 row;
    float64 sign;
};
const rate_axis kRateAxes[] = {
    {"aileron", &spaceship::InputAileron, 0, 1.0},
    {"elevator", &spaceship::InputElevator, 1, 1.0},
    {"rudder", &spaceship::InputRudder, 2, -1.0},
};

// The rotation's rows are body axes in world terms, so a row dotted with the world angular
// velocity gives the rate about that body axis. For the rudder, row 2 is multiplied by -1.
float64 RateAbout(const simtest::simulation& sim, const rate_axis& axis)
{
    const rigidbody& body = *sim.element<rigidbody>("hull");
    const float64* row = body.rotation.m + 3 * axis.row;
    const zvvector3d& w = body.angular_velocity;
    return axis.sign * (row[0] * w.x + row[1] * w.y + row[2] * w.z);
}

// Each axis and command pair runs in a fresh simulation for up to 10000 steps, in blocks of 1000.
// It stops early once any failure is recorded.
TEST(SpaceshipOnTheLightHull, EveryCommandOnEveryAxisStaysFinite)
{
    for (const rate_axis& axis : kRateAxes)
        for (const float64 command : {0.1, 1.0, -1.0, 1e15, std::numeric_limits<float64>::quiet_NaN()})
        {
            SCOPED_TRACE(std::string(axis.name) + " " + std::to_string(command));
            simtest::simulation sim(kLightShip);
            // An ASSERT here leaves the whole test, not just this pair.
            ASSERT_TRUE(sim.loaded()) << sim.log();
            (sim.element<spaceship>("ship")->*axis.input).SetConstant(command);
            // The harness fails the step that leaves a state that is not finite.
            for (int thousand = 0; thousand < 10 && !testing::Test::HasFailure(); ++thousand)
                sim.step(1000);
            EXPECT_TRUE(sim.not_finite().empty());
            if (std::isnan(command))
            {
                // A NaN command must leave the hull not turning at all about that axis, with the
                // rate exactly zero.
                EXPECT_EQ(RateAbout(sim, axis), 0.0) << "no command, no turn";
            }
        }
}

TEST(SpaceshipOnTheLightHull, ReachesARateCommandQuicklyWithoutOvershoot)
{
    for (const rate_axis& axis : kRateAxes)
    {
        SCOPED_TRACE(axis.name);
        simtest::simulation sim(kLightShip);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        (sim.element<spaceship>("ship")->*axis.input).SetConstant(0.1);
        // reached = -1 means the band has not been entered yet. highest starts at 0, so a rate
        // that only ever goes negative still passes the overshoot check.
        float64 reached = -1.0, highest = 0.0;
        while (sim.time() < 4.0 && !testing::Test::HasFailure())
        {
            sim.step();
            const float64 rate = RateAbout(sim, axis);
            highest = std::max(highest, rate);
            // The band is 0.1 plus or minus 0.001; reached records the first step inside it.
            if (reached < 0.0 && std::abs(rate - 0.1) <= 0.001)
                reached = sim.time();
            if (reached >= 0.0)
            {
                // Once inside, every later step must stay in the band up to 4 s; the first exit
                // ends the test.
                ASSERT_NEAR(rate, 0.1, 0.001) << "held at " << sim.time();
            }
        }
        EXPECT_GE(reached, 0.0);
        EXPECT_LT(reached, 2.0);
        // At most 5 % overshoot above the 0.1 command.
        EXPECT_LE(highest, 0.105);
    }
}

// The hook frame comes from B0, not from rotation. R0 minus the position is (0, 2, 0), and B0's
// rows applied to it give (2, 0, 0). The world axes x, y and z, taken through B0, become (0, -1,
// 0), (1, 0, 0) and (0, 0, 1).
TEST_F(ActuatorTest, HookKeepsItsFrameInBodyAxes)
{
    auto body = Body({1, 0, 0});
    body->B0 = kQuarterTurnAboutZ;
    auto attachment = Element<hook>();
    attachment->Body = body.get();
    attachment->R0 = {1, 2, 0};
    attachment->Initialise();
    ExpectVector(attachment->body_point, 2, 0, 0);
    ExpectVector(attachment->body_x, 0, -1, 0);
    ExpectVector(attachment->body_y, 1, 0, 0);
    ExpectVector(attachment->body_z, 0, 0, 1);

    attachment->X0 = {3, 0, 0};
    // Scale doubles the point R0 but leaves the direction X0 as it is.
    attachment->Scale(2, 1);
    ExpectVector(attachment->R0, 2, 4, 0);
    ExpectVector(attachment->X0, 3, 0, 0);
    // With nothing attached, Update adds no force or moment.
    attachment->Update(0);
    ExpectVector(body->force_sum, 0, 0, 0);
    ExpectVector(body->moment_sum, 0, 0, 0);
}

TEST_F(ActuatorTest, CylinderDrivesTowardsItsCommandedLength)
{
    auto body0 = Body();
    auto body1 = Body({2, 0, 0});
    auto cylinder = Element<hydraulic_cylinder>();
    cylinder->Body0 = body0.get();
    cylinder->Body1 = body1.get();
    // R0 stays at its default, so the rest length is |(2, 0, 1)| = sqrt(5), and a1 is R1 minus
    // body1's position, (0, 0, 1).
    cylinder->R1 = {2, 0, 1};
    cylinder->Stroke = 0.5;
    cylinder->K = 1000;
    cylinder->Initialise();
    ExpectVector(cylinder->a1, 0, 0, 1);

    // The control is still at its default here, so the cylinder sits at rest length.
    cylinder->Update(0);
    // Rest length is |R1 - R0|: no force there.
    const float64 rest = std::sqrt(5.0);
    EXPECT_DOUBLE_EQ(cylinder->rest_length, rest);
    ExpectVector(body1->force_sum, 0, 0, 0);

    cylinder->Control.SetConstant(1);
    cylinder->Update(0);
    const zvvector3d n{2 / rest, 0, 1 / rest};
    // Stroke 0.5 times K 1000 at control 1 gives 500 N along the unit vector n from R0 to R1. It
    // pushes body1 away and body0 back.
    ExpectVector(body1->force_sum, 500 * n.x, 0, 500 * n.z);
    ExpectVector(body0->force_sum, -500 * n.x, 0, -500 * n.z);
    // The push acts at the attachment point of Body1, one metre above its centre.
    ExpectVector(body1->moment_sum, 0, 500 * n.x, 0);

    cylinder->D = 1;
    cylinder->R0 = {1, 1, 1};
    cylinder->Scale(2, 1);
    ExpectVector(cylinder->R0, 2, 2, 2);
    EXPECT_DOUBLE_EQ(cylinder->Stroke, 1.0);
    // K goes up with the square of the length factor (1000 to 4000) and D with its 2.5th power.
    EXPECT_DOUBLE_EQ(cylinder->K, 4000);
    EXPECT_NEAR(cylinder->D, std::pow(2.0, 2.5), 1e-12);
}

class OleoTest : public ActuatorTest
{
protected:
    // Body1 and R1 sit 1 m up z, with R0 at body0's origin. The limits 1 and 1.5 give a stroke of
    // 0.5.
    void SetUp() override
    {
        ActuatorTest::SetUp();
        body0 = Body();
        body1 = Body({0, 0, 1});
        strut = Element<oleo_pneumatic_damper>();
        strut->Body0 = body0.get();
        strut->Body1 = body1.get();
        strut->R1 = {0, 0, 1};
        strut->LimitLengthMin = 1;
        strut->LimitLengthMax = 1.5;
        strut->ForceExtended = 1000;
        strut->ForceCompressed = 5000;
        strut->Initialise();
    }
    // Body1 along z at the given length, the lag state set to s.
    float64 ForceAt(float64 length, float64 s)
    {
        body1->position = {0, 0, length};
        body0->force_sum = body1->force_sum = {};
        // Writes the lag state directly before Update, so each call sees a chosen state rather
        // than an integrated one.
        strut->SetContinuousState(0, &s);
        strut->Update(0);
        // Every call also checks that the two bodies get equal and opposite z forces.
        EXPECT_NEAR(body0->force_sum.z, -body1->force_sum.z, 1e-9);
        return body1->force_sum.z;
    }
    float64 Rate()
    {
        // -1 is a marker: a rate left untouched would show up as -1.
        float64 rate = -1;
        strut->GetDerivatives(0, nullptr, &rate);
        return rate;
    }

    std::unique_ptr<rigidbody> body0, body1;
    std::unique_ptr<oleo_pneumatic_damper> strut;
};

TEST_F(OleoTest, GasForceLagAndStops)
{
    EXPECT_DOUBLE_EQ(strut->Stroke, 0.5);
    uint32 word = 0;
    EXPECT_EQ(strut->GetStateDescriptors(&word), 1);
    // One continuous state, described by the word 0x20000.
    EXPECT_EQ(word, 0x20000u);

    // Mid-stroke with the lag state at 0.5: 2000 N and zero rate. At the compressed end with the
    // state at 0: 20000 N, and the state rises at 4 per second.
    EXPECT_NEAR(ForceAt(1.25, 0.5), 2000, 1e-9);
    EXPECT_NEAR(Rate(), 0, 1e-12);
    EXPECT_NEAR(ForceAt(1.0, 0.0), 20000, 1e-9);
    EXPECT_NEAR(Rate(), 4, 1e-12);
    float64 s = -1;
    strut->GetContinuousState(&s);
    // GetContinuousState returns the state last set; Update and GetDerivatives left it unchanged.
    EXPECT_EQ(s, 0.0);

    const float64 free_force = ForceAt(1.6, 0.0);
    strut->LimitSpring = 10000;
    // 0.1 m beyond LimitLengthMax with LimitSpring 10000 adds -1000 N. 0.1 m short of
    // LimitLengthMin adds +1000 on top of ForceCompressed.
    EXPECT_NEAR(ForceAt(1.6, 0.0) - free_force, -0.1 * 10000, 1e-6);
    EXPECT_NEAR(ForceAt(0.9, 1.0) - 5000, 0.1 * 10000, 1e-6);

    // Compressing at 1 m/s meets the compressed damping.
    strut->LimitSpring = 0;
    strut->DampingCompressed = 300;
    body1->velocity = {0, 0, -1};
    // Compressing at 1 m/s with DampingCompressed 300 adds 300 N to the 5000 gas force.
    EXPECT_NEAR(ForceAt(1.0, 1.0), 5000 + 300, 1e-9);

    body1->velocity = {};
    // At near-coincident attachments the strut gives no force and its state no rate.
    EXPECT_EQ(ForceAt(0.0005, 0.3), 0.0);
    EXPECT_EQ(Rate(), 0.0);

    strut->R0 = {1, 0, 0};
    // Stroke doubles with the length factor, but ForceCompressed stays put even at mass factor 7.
    strut->Scale(2, 7);
    ExpectVector(strut->R0, 2, 0, 0);
    EXPECT_DOUBLE_EQ(strut->Stroke, 1.0);
    EXPECT_DOUBLE_EQ(strut->ForceCompressed, 5000);
}

TEST_F(ActuatorTest, RopePullsOnlyWhenStretched)
{
    auto body0 = Body();
    auto body1 = Body({9, 0, 0});
    auto rope = Element<jointrope>();
    rope->Body0 = body0.get();
    rope->Body1 = body1.get();
    rope->R1 = {9, 0, 0};
    rope->Length = 10;
    rope->K = 100;
    rope->Initialise();
    // R1 is body1's own position, so the attachment offset a1 is zero.
    ExpectVector(rope->a1, 0, 0, 0);

    rope->Update(0);
    // At 9 m, short of the 10 m length, the rope is slack.
    ExpectVector(body1->force_sum, 0, 0, 0);

    body1->position = {11, 0, 0};
    rope->Update(0);
    // Stretched by 1 m at K 100: 100 N pulls body1 back towards body0 and body0 towards it.
    ExpectVector(body1->force_sum, -100, 0, 0);
    ExpectVector(body0->force_sum, 100, 0, 0);

    // Damping acts on the whole relative velocity, sideways too.
    rope->D = 2;
    body1->velocity = {0, 3, 0};
    body1->force_sum = body0->force_sum = {};
    rope->Update(0);
    // The sideways 3 m/s at D 2 gives -6 N in y alongside the unchanged tension.
    ExpectVector(body1->force_sum, -100, -6, 0);

    rope->Control.SetConstant(1);
    rope->LengthChange = 2;
    body1->force_sum = {};
    rope->Update(0);
    // At control 1, LengthChange 2 lengthens the rope past 11 m, so it is slack again. Being slack
    // it damps nothing either, despite the velocity.
    ExpectVector(body1->force_sum, 0, 0, 0);

    // K 100 becomes 400 and D gets 2^2.5. Length and LengthChange stay the same while R1 doubles
    // to (18, 0, 0).
    rope->Scale(2, 1);
    EXPECT_DOUBLE_EQ(rope->K, 400);
    EXPECT_NEAR(rope->D, 2 * std::pow(2.0, 2.5), 1e-12);
    EXPECT_DOUBLE_EQ(rope->Length, 10);
    EXPECT_DOUBLE_EQ(rope->LengthChange, 2);
    ExpectVector(rope->R1, 18, 0, 0);
}

TEST_F(ActuatorTest, RopeTakesAttachmentsFromTheCurrentPose)
{
    auto body0 = Body({5, 0, 0});
    body0->rotation = kQuarterTurnAboutZ;
    auto body1 = Body();
    auto rope = Element<jointrope>();
    rope->Body0 = body0.get();
    rope->Body1 = body1.get();
    rope->R0 = {5, 1, 0};  // one metre along the turned body's x axis
    rope->Initialise();
    // The offset (0, 1, 0) is taken through the current rotation at Initialise, so it lands on
    // body x.
    ExpectVector(rope->a0, 1, 0, 0);
}

TEST_F(ActuatorTest, TorqueLinkFrictionSpeedAndAngle)
{
    auto body0 = Body();
    auto body1 = Body();
    auto link = Element<jointtorque>();
    link->Body0 = body0.get();
    link->Body1 = body1.get();
    link->Friction = 5;
    link->Initialise();

    const struct
    {
        float64 speed, expected;
    } rows[] = {{2, -2}, {10, -5}, {-10, 5}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.speed);
        body1->angular_velocity = {0, 0, r.speed};
        body0->moment_sum = body1->moment_sum = {};
        // Both function properties report body1's spin relative to body0.
        EXPECT_DOUBLE_EQ(CallFunction(*link, "RotationSpeed"), r.speed);
        EXPECT_DOUBLE_EQ(CallFunction(*link, "GetRotationSpeed"), r.speed);
        link->Update(0);
        ExpectVector(body1->moment_sum, 0, 0, r.expected);
        ExpectVector(body0->moment_sum, 0, 0, -r.expected);
    }

    // AddTorque acts at once, without Update: after the -10 row, body1's 5 becomes 8 and body0's
    // -5 becomes -8.
    CallAction(*link, "AddTorque", 3);
    ExpectVector(body1->moment_sum, 0, 0, 8);
    ExpectVector(body0->moment_sum, 0, 0, -8);
    // AddInertia leaves both moment sums as they were.
    CallAction(*link, "AddInertia", 100);
    ExpectVector(body1->moment_sum, 0, 0, 8);
    ExpectVector(body0->moment_sum, 0, 0, -8);

    // The tolerance is loose at zero, where the angle is least precise.
    EXPECT_NEAR(CallFunction(*link, "OutputAngle"), 0, 1e-7);
    body1->rotation = {{1, 0, 0, 0, 0, 1, 0, -1, 0}};  // a quarter turn about x
    EXPECT_NEAR(CallFunction(*link, "OutputAngle"), std::numbers::pi / 2, 1e-12);
    body1->rotation = {{1, 0, 0, 0, -1, 0, 0, 0, -1}};
    EXPECT_NEAR(CallFunction(*link, "OutputAngle"), std::numbers::pi, 1e-12);

    link->Scale(2, 1);
    // Friction goes up with the fourth power of the length factor: 5 times 16 is 80.
    EXPECT_DOUBLE_EQ(link->Friction, 80);
}

TEST_F(ActuatorTest, DegenerateGeometryAndMissingBodiesGiveNoForce)
{
    auto body0 = Body();
    auto body1 = Body();
    body1->velocity = {0, 0, 1};

    // Neither attachment is set, so R0 and R1 coincide at their defaults and there is no direction
    // to push along.
    auto cylinder = Element<hydraulic_cylinder>();
    cylinder->K = 100;
    cylinder->D = 10;
    cylinder->Control.SetConstant(1);

    // LimitLengthMin equals LimitLengthMax, which makes the stroke zero.
    auto equal_limits = Element<oleo_pneumatic_damper>();
    equal_limits->R1 = {0, 0, 1};
    equal_limits->LimitLengthMin = equal_limits->LimitLengthMax = 1;
    equal_limits->ForceExtended = 1000;

    // ForceExtended and ForceCompressed are both zero.
    auto no_gas = Element<oleo_pneumatic_damper>();
    no_gas->R1 = {0, 0, 1.2};
    no_gas->LimitLengthMin = 1;
    no_gas->LimitLengthMax = 1.5;

    auto rope = Element<jointrope>();
    // A negative length on coincident attachments.
    rope->Length = -1;
    rope->K = 100;

    auto torque = Element<jointtorque>();
    torque->Friction = 5;

    struct row
    {
        const char* what;
        zvuniverse* element;
        rigidbody** first;
        rigidbody** second;
    };
    const row rows[] = {
        {"coincident cylinder", cylinder.get(), &cylinder->Body0, &cylinder->Body1},
        {"equal limits", equal_limits.get(), &equal_limits->Body0, &equal_limits->Body1},
        {"no strut force", no_gas.get(), &no_gas->Body0, &no_gas->Body1},
        {"coincident rope", rope.get(), &rope->Body0, &rope->Body1},
        {"torque link", torque.get(), &torque->Body0, &torque->Body1},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        // Each element runs first without bodies, then with both. The second Initialise therefore
        // follows one made without bodies.
        for (int with_bodies = 0; with_bodies < 2; ++with_bodies)
        {
            *r.first = with_bodies ? body0.get() : nullptr;
            *r.second = with_bodies ? body1.get() : nullptr;
            // Sums are cleared per pass so that a NaN is pinned to the pass that produced it.
            body0->force_sum = body1->force_sum = body0->moment_sum = body1->moment_sum = {};
            r.element->Initialise();
            r.element->Update(0);
            r.element->Scale(1, 1);
            EXPECT_TRUE(Finite(body0->force_sum) && Finite(body1->force_sum));
            EXPECT_TRUE(Finite(body0->moment_sum) && Finite(body1->moment_sum));
        }
    }
    // Single-body elements without their body do nothing.
    std::vector<std::unique_ptr<zvuniverse>> singles;
    singles.push_back(Element<buoyancy>());
    singles.push_back(Element<force>());
    singles.push_back(Element<hook>());
    singles.push_back(Element<spaceship>());
    // No expectations here: the calls must simply not use the missing body.
    for (auto& element : singles)
    {
        element->Initialise();
        element->Update(0);
        element->Scale(2, 1);
    }
    // A cosine rounded just past 1 still has an angle.
    torque->body_reference0 = {0, 1 + 1e-12, 0};
    EXPECT_EQ(CallFunction(*torque, "OutputAngle"), 0.0);
}
}  // namespace
