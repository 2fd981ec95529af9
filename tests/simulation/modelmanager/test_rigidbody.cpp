// Rigid bodies, fixed bodies and point masses: registration, initialisation, states and
// derivatives, placement, scaling, input links and published outputs.
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "modelmanager_test_helpers.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Half of the square root of two, the cosine and sine of 45°, so {kHalfRoot2, kHalfRoot2, 0, 0} is
// a unit quaternion for a quarter turn about x and {kHalfRoot2, 0, 0, kHalfRoot2} one about z.
constexpr float64 kHalfRoot2 = 0.70710678118654752440;
// Distinct ids let Find pick each output out of a pump: Linked gives every body kIdR and kIdV,
// while only tests that set orientation_message by hand publish under kIdQ.
constexpr uint32 kIdR = 1025, kIdV = 1026, kIdQ = 1027;

using mmtest::ExpectVectorTight;

// Compares each component with the same absolute tolerance; the link tests pass 0.0 and so demand
// exact equality.
void ExpectQuaternion(const zvquaterniond& q, float64 w, float64 x, float64 y, float64 z, float64 tolerance = 1e-12)
{
    EXPECT_NEAR(q.w, w, tolerance);
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
}

// Compares the nine elements in storage order and reports the index of any that misses, so a
// failure names the exact element.
void ExpectMatrix(const zvmatrix3d& m, const zvmatrix3d& expected, float64 tolerance = 1e-12)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m.m[i], expected.m[i], tolerance) << "element " << i;
}

// Puts a, b and c at storage positions 0, 4 and 8, the diagonal of a 3×3 matrix, with zeros
// elsewhere.
zvmatrix3d Diagonal(float64 a, float64 b, float64 c) { return {{a, 0, 0, 0, b, 0, 0, 0, c}}; }

// Wraps the out-parameter FromAxisAngle so a rotation can be written inline; the angle is in
// radians, as kPi / 2 for a quarter turn.
zvmatrix3d Turn(float64 angle, const zvvector3d& axis)
{
    zvmatrix3d m;
    zvmatrix3d::FromAxisAngle(m, angle, axis);
    return m;
}

// The doubles of every message in the pump, by id.
struct double_message
{
    uint32 id;
    std::vector<float64> values;
};
// Walks the pump from offset 0 while the iterator's offset stays below pump.count, so resetting
// count to zero empties it for reuse. Each payload is read as whole float64s: its size divided by
// 8 drops any remainder, and memcpy copies without assuming the payload is aligned for float64.
// Messages keep the pump's order, which tests relying on back() or on sent[0..2] depend on.
std::vector<double_message> DoubleMessages(const zvmessagepump& pump)
{
    std::vector<double_message> out;
    for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next())
    {
        double_message message{it.Id(), std::vector<float64>(it.PayloadSize() / 8)};
        std::memcpy(message.values.data(), it.Payload(), message.values.size() * 8);
        out.push_back(message);
    }
    return out;
}
// Returns the first message with the id, or nullptr when none was sent. The pointer points into
// the vector, so reassigning that vector invalidates it.
const double_message* Find(const std::vector<double_message>& messages, uint32 id)
{
    for (const double_message& message : messages)
        if (message.id == id)
            return &message;
    return nullptr;
}

// Bodies linked to an aircraft at its start, so g = (0, 0, -9.81).
class BodyTest : public ::testing::Test
{
protected:
    // Each test gets its own aircraft, and TearDown deletes it. Bodies made in the test body are
    // locals destroyed before TearDown runs, so none outlives the aircraft it links to.
    void SetUp() override { plane = zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr); }
    void TearDown() override { zvmodel_world::DeleteAircraft(plane); }

    // A template, so rigid bodies, fixed bodies and point masses are all linked the same way. It
    // points the body at the fixture's aircraft and assigns the R and V ids; the orientation id is
    // left for each test to set.
    template <typename T>
    std::unique_ptr<T> Linked(std::unique_ptr<T> body)
    {
        body->aircraft_link = plane;
        body->position_message = kIdR;
        body->velocity_message = kIdV;
        return body;
    }
    std::unique_ptr<rigidbody> Body() { return Linked(std::make_unique<rigidbody>()); }

    // y with the given position, orientation and quaternion rate (velocity zero).
    static std::vector<float64> State(const zvvector3d& p, const zvquaterniond& q, const zvquaterniond& rate = {})
    {
        // The 14-entry layout these tests assume: 0–2 position, 3–5 velocity, 6–9 quaternion (w,
        // x, y, z), 10–13 quaternion rate. Callers patch y[3] or y[4] to give a velocity. The
        // default rate is zero; the gravity-only derivative test depends on that, since it expects
        // dy[6..9] to be zero.
        return {p.x, p.y, p.z, 0, 0, 0, q.w, q.x, q.y, q.z, rate.w, rate.x, rate.y, rate.z};
    }

    // The angular acceleration in world axes from the quaternion's second derivative (ω = 0).
    static zvvector3d AngularAcceleration(const float64* dy, const zvquaterniond& q)
    {
        const zvquaterniond second{dy[10], dy[11], dy[12], dy[13]};
        zvquaterniond product;
        second.Multiply(product, zvquaterniond{q.w, -q.x, -q.y, -q.z});
        return {2 * product.x, 2 * product.y, 2 * product.z};
    }

    aircraft* plane = nullptr;
};

TEST(BodyRegistration, TypesAreCreatedByNameWithTheirStateSizes)
{
    struct row
    {
        const char* name;
        zvtypeinfo* type;
        int32 ny;
    };
    // Rows pair each registered name with the static type that creation must return and the state
    // count ny that instances report.
    const row rows[] = {{"rigidbody", rigidbody::StaticTypeInfo(), 14},
                        {"fixed_body", fixed_body::StaticTypeInfo(), 14},
                        {"pointmass", pointmass::StaticTypeInfo(), 6}};
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Creating through the base type's registry checks that the name lookup reaches the
        // derived types. The unique_ptr then deletes through zvuniverse*, which the language
        // allows only if that base has a virtual destructor.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(r.name);
        ASSERT_NE(made.object, nullptr);
        ASSERT_EQ(made.type, r.type);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(element->GetTypeInfo(), r.type);
        EXPECT_TRUE(r.type->IsA(zvuniverse::StaticTypeInfo()));
        EXPECT_EQ(element->flag, 0);
        EXPECT_EQ(element->ny, r.ny);
        EXPECT_EQ(element->nz, 0);
        // Sized from ny, so a point mass fills and checks only its six words.
        std::vector<uint32> words(r.ny);
        element->GetStateDescriptors(words.data());
        for (int i = 0; i < r.ny; ++i)
        {
            // The expected word is chosen by index band: 0–2, 3–5, 6–9, then 10–13. For example, i
            // = 7 falls in the third band. A point mass, with ny = 6, only reaches the first two
            // bands.
            const uint32 expected = i < 3 ? 0x30003 : i < 6 ? 0x40000 : i < 10 ? 0x90004 : 0x90000;
            EXPECT_EQ(words[i], expected) << "word " << i;
        }
    }
    // In the type registry, fixed_body is a kind of rigidbody but pointmass is not. A fresh
    // fixed_body already has fixed set and both inputs unconnected.
    EXPECT_TRUE(fixed_body::StaticTypeInfo()->IsA(rigidbody::StaticTypeInfo()));
    EXPECT_FALSE(pointmass::StaticTypeInfo()->IsA(rigidbody::StaticTypeInfo()));
    std::unique_ptr<fixed_body> held(new fixed_body);
    EXPECT_TRUE(held->fixed);
    EXPECT_TRUE(held->InputPosition.IsUnconnected());
    EXPECT_TRUE(held->InputOrientation.IsUnconnected());
}

TEST(BodyRegistration, PropertiesInOrderWithTypesAndFlags)
{
    struct row
    {
        zvtypeinfo* type;
        const char* name;
        const char* type_name;
        uint32 flags;
    };
    // The flag values are compared exactly as registered. Rows with a null type_name skip the
    // value-type check; for InputOrientation that check is made separately below.
    const row rows[] = {
        {rigidbody::StaticTypeInfo(), "Mass", "float64", 0x27},
        {rigidbody::StaticTypeInfo(), "InertiaLength", "vector3_float64", 0x14},
        {rigidbody::StaticTypeInfo(), "Inertia", "matrix3_float64", 0x40},
        {rigidbody::StaticTypeInfo(), "R0", "vector3_float64", 0x17},
        {rigidbody::StaticTypeInfo(), "B0", "matrix3_float64", 0},
        {rigidbody::StaticTypeInfo(), "C0", "vector3_float64", 0},
        {fixed_body::StaticTypeInfo(), "InputPosition", nullptr, 0x4000000},
        {fixed_body::StaticTypeInfo(), "InputOrientation", nullptr, 0x4000000},
        {pointmass::StaticTypeInfo(), "Mass", "float64", 0x20},
        {pointmass::StaticTypeInfo(), "R0", "vector3_float64", 0x10},
        {pointmass::StaticTypeInfo(), "C0", "vector3_float64", 0},
    };
    zvtypeinfo* last_type = nullptr;
    int64 last_index = -1;
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const zvslist<zv2propertyinfo*>& list = r.type->properties;
        zv2propertyinfo* found = nullptr;
        int64 index = -1;
        // Searches only the type's own properties list. The index is assigned inside the
        // subscript, and if a name appears twice the last match wins.
        for (int64 i = 0; i < list.count; ++i)
            if (zvstring(list.items[i]->name) == zvstring(r.name))
                found = list.items[index = i];
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->flags, r.flags);
        if (r.type_name)
        {
            EXPECT_EQ(zvstring(found->GetValueType()->name), zvstring(r.type_name));
        }
        // Registration order: each row's property comes right after the previous one of its type.
        if (r.type == last_type)
        {
            // The first row of each type has no predecessor to compare with, because last_type
            // still names the previous type.
            EXPECT_EQ(index, last_index + 1);
        }
        last_type = r.type;
        last_index = index;
    }
    EXPECT_EQ(fixed_body::StaticTypeInfo()->FindProperty("InputOrientation")->GetValueType(),
              zvtypeinfo::OfInputQuaternionFloat64());
    // Name comes from the base.
    EXPECT_NE(rigidbody::StaticTypeInfo()->FindProperty("Name"), nullptr);
}

TEST_F(BodyTest, FreshBodyAfterInitialise)
{
    auto body = Body();
    body->velocity = {1, 2, 3};
    body->angular_velocity = {4, 5, 6};
    body->peak_acceleration = 7;
    body->Initialise();
    ExpectVectorTight(body->position, 0, 0, 0);
    ExpectQuaternion(body->orientation, 1, 0, 0, 0);
    ExpectQuaternion(body->initial_orientation, 1, 0, 0, 0);
    ExpectMatrix(body->rotation, zvmatrix3d::Identity());
    // The defaults Initialise gives: an inverse inertia of 1200 on each diagonal entry, so an
    // inertia of 1/1200, and an inverse mass of 1. The looser 1e-9 tolerance absorbs the rounding
    // of inverting 1/1200. Initialise resets the pose and the peak but keeps both velocities.
    ExpectMatrix(body->inverse_inertia, Diagonal(1200, 1200, 1200), 1e-9);
    EXPECT_EQ(body->inverse_mass, 1.0);
    EXPECT_EQ(body->peak_acceleration, 0.0);
    ExpectVectorTight(body->velocity, 1, 2, 3);
    ExpectVectorTight(body->angular_velocity, 4, 5, 6);
}

TEST_F(BodyTest, InitialiseInertiaAndReferenceOrientation)
{
    struct row
    {
        const char* what;
        zvvector3d length;
        float64 mass;
        zvmatrix3d inertia;
        zvmatrix3d expected_inertia;
        zvmatrix3d expected_inverse;
    };
    // The loaded inertia that each row either keeps or replaces.
    const zvmatrix3d loaded = Diagonal(2, 4, 8);
    // Box row: with mass 12 and lengths (1, 2, 3), m/12 = 1, so the inertia is (2² + 3², 1² + 3²,
    // 1² + 2²) = (13, 10, 5). A length of 1e-6 on x alone keeps the loaded diag(2, 4, 8), with
    // reciprocals as its inverse. A singular diag(1, 0, 1) yields the identity as its inverse
    // rather than an infinity.
    const row rows[] = {
        {"box", {1, 2, 3}, 12, loaded, Diagonal(13, 10, 5), Diagonal(1.0 / 13, 1.0 / 10, 1.0 / 5)},
        {"length at the limit keeps the loaded inertia", {1e-6, 0, 0}, 12, loaded, loaded, Diagonal(0.5, 0.25, 0.125)},
        {"singular inertia gives the identity inverse", {}, 1, Diagonal(1, 0, 1), Diagonal(1, 0, 1), zvmatrix3d::Identity()},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        auto body = Body();
        body->InertiaLength = r.length;
        body->Mass = r.mass;
        body->Inertia = r.inertia;
        body->Initialise();
        ExpectMatrix(body->Inertia, r.expected_inertia, 1e-12);
        ExpectMatrix(body->inverse_inertia, r.expected_inverse, 1e-12);
        EXPECT_NEAR(body->inverse_mass, 1.0 / r.mass, 1e-15);
    }

    // A slightly skewed reference orientation comes back orthonormal, and the body starts in it.
    auto body = Body();
    body->R0 = {1, 2, 3};
    body->B0 = Turn(0.3, {0, 0, 1});
    // Skews one off-diagonal element so that B0 is no longer orthonormal before Initialise.
    body->B0.m[1] += 0.01;
    body->Initialise();
    const zvmatrix3d& b = body->B0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Dots each group of three consecutive elements with every other group; the result
            // must be the identity pattern, so Initialise has re-orthonormalised B0.
            const float64 dot = b.m[3 * i] * b.m[3 * j] + b.m[3 * i + 1] * b.m[3 * j + 1] + b.m[3 * i + 2] * b.m[3 * j + 2];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << i << ", " << j;
        }
    ExpectMatrix(body->rotation, body->B0);
    ExpectVectorTight(body->position, 1, 2, 3);
    // A 0.3 rad turn about z has quaternion z = sin(0.15). The loose 1e-2 tolerance allows for the
    // skew that orthonormalisation removed.
    EXPECT_NEAR(body->orientation.z, std::sin(0.15), 1e-2);
}

TEST_F(BodyTest, ContinuousStateRoundTripAndAccumulatorStart)
{
    auto body = Body();
    body->Mass = 3;
    body->moment_sum = {1, 1, 1};
    // A rate of (0, 0.5, 0, 0) at the identity orientation gives ω = 2·vec(q̇ ⊗ q*) = (1, 0, 0),
    // as the next check expects.
    std::vector<float64> y = State({1, 2, 3}, {1, 0, 0, 0}, {0, 0.5, 0, 0});
    y[3] = 4;
    body->SetContinuousState(0.0, y.data());
    ExpectVectorTight(body->angular_velocity, 1, 0, 0);
    ExpectVectorTight(body->velocity, 4, 0, 0);
    // Setting the state restarts the accumulators: force_sum becomes the weight, m·g = 3 × (0, 0,
    // -9.81), and the moment set beforehand is cleared.
    ExpectVectorTight(body->force_sum, 0, 0, -3 * 9.81);
    ExpectVectorTight(body->moment_sum, 0, 0, 0);
    // Angular momentum in world axes: the default inertia is 1/1200 about every axis.
    ExpectVectorTight(body->angular_momentum, 1.0 / 1200, 0, 0);

    // Filled with -1 so any entry that GetContinuousState fails to write would show as a mismatch.
    std::vector<float64> back(14, -1.0);
    body->GetContinuousState(back.data());
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(back[i], y[i], 1e-15) << "state " << i;

    // An unnormalised orientation is normalised on the way in.
    y = State({}, {2, 0, 0, 0});
    body->SetContinuousState(0.0, y.data());
    ExpectQuaternion(body->orientation, 1, 0, 0, 0);

    // Absorbed: the body neither reads nor writes states nor derivatives.
    body->absorbed = true;
    y = State({9, 9, 9}, {1, 0, 0, 0});
    body->SetContinuousState(0.0, y.data());
    // Position stays at the zero set by the previous call rather than taking the 9s, and the -1
    // sentinels below show that neither getter writes.
    ExpectVectorTight(body->position, 0, 0, 0);
    std::vector<float64> untouched(14, -1.0);
    body->GetContinuousState(untouched.data());
    body->GetDerivatives(0.0, y.data(), untouched.data());
    for (float64 v : untouched)
        EXPECT_EQ(v, -1.0);
}

TEST_F(BodyTest, DerivativesFollowForceMomentAndGyroscopicTerm)
{
    // At rest with nothing but gravity.
    auto body = Body();
    body->Mass = 5;
    body->Initialise();
    std::vector<float64> y = State({}, {1, 0, 0, 0});
    std::vector<float64> dy(14, -1.0);
    body->SetContinuousState(0.0, y.data());
    body->GetDerivatives(0.0, y.data(), dy.data());
    // With zero velocity and zero rate, the only nonzero derivative is the z-velocity one, -9.81.
    // peak_acceleration holds the squared magnitude, 9.81².
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(dy[i], i == 5 ? -9.81 : 0.0, 1e-12) << "derivative " << i;
    ExpectVectorTight(body->acceleration, 0, 0, -9.81);
    EXPECT_NEAR(body->peak_acceleration, 9.81 * 9.81, 1e-12);

    // Moment (0, 0, 1) on inertia diag(1, 2, 4) turned 90° about x: world z is the body's y axis.
    body->Mass = 1;
    body->Inertia = Diagonal(1, 2, 4);
    body->Initialise();
    const zvquaterniond turned{kHalfRoot2, kHalfRoot2, 0, 0};
    y = State({}, turned);
    body->SetContinuousState(0.0, y.data());
    body->moment_sum = {0, 0, 1};
    body->GetDerivatives(0.0, y.data(), dy.data());
    // The body's inertia about its y axis is 2, so a unit moment gives α = 1/2 about world z.
    ExpectVectorTight(AngularAcceleration(dy.data(), turned), 0, 0, 0.5);
    // The peak keeps the largest squared acceleration.
    EXPECT_NEAR(body->peak_acceleration, 9.81 * 9.81, 1e-12);
    // Assigning force_sum replaces the weight, so with mass 1 the acceleration is 20 rather than
    // 20 − 9.81, and its square, 400, becomes the new peak.
    body->force_sum = {0, 0, 20};
    body->GetDerivatives(0.0, y.data(), dy.data());
    EXPECT_NEAR(body->peak_acceleration, 400, 1e-12);

    // Spinning with ω = (1, 1, 0), unturned: L = (1, 2, 0), ω × L = (0, 0, 1), so ω̇ = (0, 0, -1/4)
    // and q̈ = ½((-|ω|²/2, ω̇) ⊗ 1) = (-0.5, 0, 0, -0.125).
    y = State({}, {1, 0, 0, 0}, {0, 0.5, 0.5, 0});
    body->SetContinuousState(0.0, y.data());
    ExpectVectorTight(body->angular_momentum, 1, 2, 0);
    body->GetDerivatives(0.0, y.data(), dy.data());
    // dy[7..8] = 0.5 is the rate copied from the state, dy[5] is gravity, and entries 10–13 are
    // the q̈ worked out in the comment above.
    const float64 expected[14] = {0, 0, 0, 0, 0, -9.81, 0, 0.5, 0.5, 0, -0.5, 0, 0, -0.125};
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(dy[i], expected[i], 1e-12) << "derivative " << i;
}

TEST_F(BodyTest, ZeroOrNonFiniteMassDoesNotAccelerate)
{
    // Zero, NaN and +infinity each must give an inverse mass of 0, so a force set afterwards
    // produces finite, zero acceleration.
    const float64 masses[] = {0.0, std::nan(""), INFINITY};
    for (const float64 mass : masses)
    {
        SCOPED_TRACE(mass);
        auto body = Body();
        body->Mass = mass;
        body->Initialise();
        EXPECT_EQ(body->inverse_mass, 0.0);
        std::vector<float64> y = State({}, {1, 0, 0, 0});
        std::vector<float64> dy(14, -1.0);
        body->SetContinuousState(0.0, y.data());
        body->force_sum = {1, 2, 3};
        body->GetDerivatives(0.0, y.data(), dy.data());
        for (int i = 0; i < 14; ++i)
            EXPECT_TRUE(std::isfinite(dy[i])) << "derivative " << i;
        ExpectVectorTight(body->acceleration, 0, 0, 0);

        // The point-mass constructor already sets inverse_mass, before Initialise runs.
        auto point = Linked(std::make_unique<pointmass>("p", zvvector3d{}, mass));
        EXPECT_EQ(point->inverse_mass, 0.0);
        point->Initialise();
        EXPECT_EQ(point->inverse_mass, 0.0);
    }
}

TEST_F(BodyTest, FixedBodyStaysAndTakesItsInputs)
{
    auto body = Linked(std::make_unique<fixed_body>());
    body->Mass = 2;
    body->Initialise();
    // This velocity is discarded: SetContinuousState below zeroes both velocities even though y[4]
    // = 7 and a rate is given.
    body->SetVelocity({1, 1, 1}, {1, 1, 1});
    std::vector<float64> y = State({1, 2, 3}, {1, 0, 0, 0}, {0, 0.5, 0, 0});
    y[4] = 7;
    std::vector<float64> dy(14, -1.0);
    body->SetContinuousState(0.0, y.data());
    ExpectVectorTight(body->velocity, 0, 0, 0);
    ExpectVectorTight(body->angular_velocity, 0, 0, 0);
    ExpectVectorTight(body->position, 1, 2, 3);
    // The weight is still accumulated for a fixed body, while the derivatives below stay exactly
    // zero whatever force_sum holds.
    ExpectVectorTight(body->force_sum, 0, 0, -2 * 9.81);
    body->force_sum = {5, 5, 5};
    body->acceleration = {1, 1, 1};
    body->GetDerivatives(0.0, y.data(), dy.data());
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(dy[i], 0.0) << "derivative " << i;
    ExpectVectorTight(body->acceleration, 0, 0, 0);
    std::vector<float64> back(14, -1.0);
    body->GetContinuousState(back.data());
    // Reading back returns the position and orientation but zero velocity and zero quaternion
    // rate.
    const float64 expected[14] = {1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(back[i], expected[i]) << "state " << i;

    // Connected inputs override the states.
    body->InputPosition.SetConstant({7, 8, 9});
    // (0, 0, 0, 1) is a half turn about z, hence the rotation diag(-1, -1, 1). A connected input
    // takes precedence over y, which still carries (1, 2, 3) and the identity.
    body->InputOrientation.SetConstant({0, 0, 0, 1});
    body->SetContinuousState(0.0, y.data());
    ExpectVectorTight(body->position, 7, 8, 9);
    ExpectQuaternion(body->orientation, 0, 0, 0, 1);
    ExpectMatrix(body->rotation, Diagonal(-1, -1, 1));

    // A plain rigid body with the fixed flag takes the same branch.
    auto held = Body();
    held->fixed = true;
    held->Mass = 2;
    held->SetContinuousState(0.0, y.data());
    ExpectVectorTight(held->velocity, 0, 0, 0);
    ExpectVectorTight(held->angular_velocity, 0, 0, 0);
    ExpectVectorTight(held->force_sum, 0, 0, -2 * 9.81);
    held->GetDerivatives(0.0, y.data(), dy.data());
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(dy[i], 0.0) << "derivative " << i;
}

TEST_F(BodyTest, FixedBodyPlacementFrame)
{
    struct row
    {
        zvvector3d t;
        zvmatrix3d frame;
    };
    // Each placement point lies far from the origin on one axis. The frame is built from the up
    // direction u, the unit vector along t, and depends only on which axis t lies on.
    const row rows[] = {
        {{0, 0, 6371005}, zvmatrix3d::Identity()},
        // Up along y: e = y × x = -z, and e × u = x.
        {{0, 6371005, 0}, {{1, 0, 0, 0, 0, -1, 0, 1, 0}}},
    };
    for (const row& r : rows)
    {
        auto body = Linked(std::make_unique<fixed_body>());
        body->Initialise();
        body->peak_acceleration = 3;
        body->Transform(r.t, zvmatrix3d::Identity());
        ExpectVectorTight(body->placed_position, r.t.x, r.t.y, r.t.z);
        ExpectVectorTight(body->position, r.t.x, r.t.y, r.t.z);
        ExpectMatrix(body->placed_frame, r.frame);
        // Unlike a free rigid body, a fixed body's Transform leaves peak_acceleration untouched.
        EXPECT_EQ(body->peak_acceleration, 3.0);
    }
}

TEST_F(BodyTest, TransformMovesPoseAndOutputs)
{
    auto body = Body();
    body->orientation_message = kIdQ;
    body->R0 = {1, 2, 3};
    body->C0 = {1, 2, 3};
    body->Initialise();
    body->SetVelocity({1, 0, 0}, {0, 0, 1});
    body->peak_acceleration = 4;

    body->Transform({10, 0, 0}, zvmatrix3d::Identity());
    // The translation is added to the position, which starts at R0: (1, 2, 3) + (10, 0, 0) = (11,
    // 2, 3). A pure translation leaves the velocities alone but resets the peak.
    ExpectVectorTight(body->position, 11, 2, 3);
    EXPECT_EQ(body->peak_acceleration, 0.0);
    zvmessagepump pump(4096, false);
    EXPECT_TRUE(body->SendOutputs(pump));
    std::vector<double_message> sent = DoubleMessages(pump);
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_NE(Find(sent, kIdR), nullptr);
    // R equals the position here because C0 equals R0. Taken with OutputsPublishThePointAtC0, the
    // data fit an offset of C0 − R0 turned into world axes.
    EXPECT_EQ(Find(sent, kIdR)->values, (std::vector<float64>{11, 2, 3}));
    EXPECT_EQ(Find(sent, kIdV)->values, (std::vector<float64>{1, 0, 0}));
    EXPECT_EQ(Find(sent, kIdQ)->values, (std::vector<float64>{1, 0, 0, 0}));

    // A quarter turn about z turns the pose, the velocities and the published rotation.
    body->Transform({}, Turn(zvmath::kPi / 2, {0, 0, 1}));
    // A quarter turn about z maps (x, y, z) to (−y, x, z): (11, 2, 3) becomes (−2, 11, 3) and (1,
    // 0, 0) becomes (0, 1, 0), while ω along z is unchanged.
    ExpectVectorTight(body->position, -2, 11, 3, 1e-12);
    ExpectVectorTight(body->velocity, 0, 1, 0, 1e-15);
    ExpectVectorTight(body->angular_velocity, 0, 0, 1, 1e-15);
    pump.count = 0;
    EXPECT_TRUE(body->SendOutputs(pump));
    sent = DoubleMessages(pump);
    ASSERT_NE(Find(sent, kIdQ), nullptr);
    const std::vector<float64>& q = Find(sent, kIdQ)->values;
    ExpectQuaternion({q[0], q[1], q[2], q[3]}, kHalfRoot2, 0, 0, kHalfRoot2);
    ExpectVectorTight({Find(sent, kIdR)->values[0], Find(sent, kIdR)->values[1], Find(sent, kIdR)->values[2]}, -2, 11, 3);

    // The placement acts on the world side: a body standing turned about x keeps that turn and
    // gets the placement's turn on top; the published rotation is still the placement's alone.
    auto tilted = Body();
    tilted->orientation_message = kIdQ;
    tilted->B0 = Turn(zvmath::kPi / 2, {1, 0, 0});
    tilted->Initialise();
    tilted->Transform({}, Turn(zvmath::kPi / 2, {0, 0, 1}));
    // The expected matrix is the placement's quarter turn about z applied after B0's quarter turn
    // about x.
    ExpectMatrix(tilted->rotation, {{0, 1, 0, 0, 0, 1, 1, 0, 0}});
    pump.count = 0;
    EXPECT_TRUE(tilted->SendOutputs(pump));
    // back() takes the last message, so this relies on Q being sent after R and V.
    const std::vector<float64> tilted_q = DoubleMessages(pump).back().values;
    ExpectQuaternion({tilted_q[0], tilted_q[1], tilted_q[2], tilted_q[3]}, kHalfRoot2, 0, 0, kHalfRoot2);
}

TEST_F(BodyTest, OutputsPublishThePointAtC0)
{
    // C0 one metre in front of R0 along the body's x axis; the body is turned a quarter about z
    // and spins about z: that point sits at +y and moves along -x.
    auto body = Body();
    body->orientation_message = kIdQ;
    body->R0 = {0, 0, 0};
    body->C0 = {1, 0, 0};
    body->Initialise();
    const zvquaterniond turned{kHalfRoot2, 0, 0, kHalfRoot2};
    std::vector<float64> y = State({5, 0, 0}, turned, {0, 0, 0, 0});
    body->SetContinuousState(0.0, y.data());
    body->SetVelocity({}, {0, 0, 2});
    zvmessagepump pump(4096, false);
    EXPECT_TRUE(body->SendOutputs(pump));
    const std::vector<double_message> sent = DoubleMessages(pump);
    const std::vector<float64>& r = Find(sent, kIdR)->values;
    const std::vector<float64>& v = Find(sent, kIdV)->values;
    // Turned a quarter about z, the body's x offset (1, 0, 0) lies along world y, so R = (5, 0, 0)
    // + (0, 1, 0). The velocity is ω × offset = (0, 0, 2) × (0, 1, 0) = (−2, 0, 0), added to the
    // zero linear velocity.
    ExpectVectorTight({r[0], r[1], r[2]}, 5, 1, 0);
    ExpectVectorTight({v[0], v[1], v[2]}, -2, 0, 0);

    // A full pump refuses the messages and the body reports it.
    zvmessagepump full(16, false);
    EXPECT_FALSE(body->SendOutputs(full));
    auto point = Linked(std::make_unique<pointmass>("p", zvvector3d{1, 2, 3}, 2.0));
    EXPECT_FALSE(point->SendOutputs(full));
}

TEST_F(BodyTest, ScaleByLengthAndMass)
{
    auto body = Body();
    body->Mass = 3;
    body->Inertia = {{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    body->position = {1, 0, 0};
    body->R0 = {0, 1, 0};
    body->C0 = {0, 0, 1};
    body->InertiaLength = {1, 2, 3};
    // With a length factor of 2 and a mass factor of 1, mass scales by 2³ (3 → 24), inertia by 2⁵
    // (i + 1 → 32(i + 1)), and every length by 2, including the position.
    body->Scale(2, 1);
    EXPECT_EQ(body->Mass, 24.0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(body->Inertia.m[i], 32.0 * (i + 1));
    ExpectVectorTight(body->position, 2, 0, 0);
    ExpectVectorTight(body->R0, 0, 2, 0);
    ExpectVectorTight(body->C0, 0, 0, 2);
    ExpectVectorTight(body->InertiaLength, 2, 4, 6);
    // The mass factor alone scales mass and inertia linearly: 24 × 0.5 = 12 and 32 × 0.5 = 16.
    body->Scale(1, 0.5);
    EXPECT_EQ(body->Mass, 12.0);
    EXPECT_EQ(body->Inertia.m[0], 16.0);

    pointmass point("p", {1, 2, 3}, 2);
    point.C0 = {1, 1, 1};
    point.Scale(2, 1);
    EXPECT_EQ(point.Mass, 16.0);
    ExpectVectorTight(point.position, 2, 4, 6);
    ExpectVectorTight(point.R0, 2, 4, 6);
    ExpectVectorTight(point.C0, 2, 2, 2);
}

TEST_F(BodyTest, PointMassStatesDerivativesAndOutputs)
{
    auto point = Linked(std::make_unique<pointmass>("t", zvvector3d{1, 2, 3}, 2.0));
    EXPECT_EQ(point->Name, zvstring("t"));
    ExpectVectorTight(point->R0, 1, 2, 3);
    ExpectVectorTight(point->position, 1, 2, 3);
    EXPECT_EQ(point->inverse_mass, 0.5);
    // A point mass keeps only the linear velocity; the angular part is ignored, and Initialise
    // keeps the velocity.
    point->SetVelocity({0, 0, 4}, {9, 9, 9});
    point->Initialise();
    ExpectVectorTight(point->velocity, 0, 0, 4);

    zvmessagepump pump(4096, false);
    EXPECT_TRUE(point->SendOutputs(pump));
    std::vector<double_message> sent = DoubleMessages(pump);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Find(sent, kIdR)->values, (std::vector<float64>{0, 0, 0}));
    EXPECT_EQ(Find(sent, kIdV)->values, (std::vector<float64>{0, 0, 4}));

    const float64 y[6] = {1, 2, 4, 0, 0, 4};
    point->SetContinuousState(0.0, y);
    ExpectVectorTight(point->force_sum, 0, 0, -2 * 9.81);
    // Replacing the weight with (0, 0, 6) gives a = 6 × 0.5 = 3. The derivatives are then the
    // velocity (0, 0, 4) followed by that acceleration, and the peak is 3² = 9.
    point->force_sum = {0, 0, 6};
    float64 dy[6] = {};
    point->GetDerivatives(0.0, y, dy);
    const float64 expected[6] = {0, 0, 4, 0, 0, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dy[i], expected[i]) << "derivative " << i;
    ExpectVectorTight(point->acceleration, 0, 0, 3);
    EXPECT_EQ(point->peak_acceleration, 9.0);
    float64 back[6] = {};
    point->GetContinuousState(back);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back[i], y[i]);

    point->Transform({10, 0, 0}, Turn(zvmath::kPi / 2, {0, 0, 1}));
    // The turn is applied before the translation: (1, 2, 4) turns to (−2, 1, 4), then adding (10,
    // 0, 0) gives (8, 1, 4). The velocity lies along the turn axis and is unchanged.
    ExpectVectorTight(point->position, 8, 1, 4, 1e-12);
    ExpectVectorTight(point->velocity, 0, 0, 4, 1e-15);
    EXPECT_EQ(point->peak_acceleration, 0.0);

    zvmodel_summary summary;
    point->CollectModelInfo(summary);
    auto body = Body();
    body->Mass = 3;
    body->R0 = {1, 0, 0};
    body->CollectModelInfo(summary);
    // The summary accumulates over both calls. The moments use R0 rather than the current
    // position: 2 × (1, 2, 3) + 3 × (1, 0, 0) = (5, 4, 6), while the point now sits at (8, 1, 4).
    EXPECT_EQ(summary.mass, 5.0);
    ExpectVectorTight(summary.mass_moments, 5, 4, 6);
}

TEST_F(BodyTest, OutputsAreRegisteredUnderTheirNames)
{
    zvmodelmanager manager;
    auto body = Body();
    body->Name = zvstring("wing");
    body->RegisterOutputs(manager);
    auto point = Linked(std::make_unique<pointmass>("probe", zvvector3d{}, 1.0));
    point->RegisterOutputs(manager);

    // Ids are looked up by the names "<Name>.R", ".V" and ".Q". A point mass registers only R and
    // V, so five names are registered in all.
    const uint32 expected[5] = {manager.GetMessageId(zvstring("wing.R")), manager.GetMessageId(zvstring("wing.V")),
                                manager.GetMessageId(zvstring("wing.Q")), manager.GetMessageId(zvstring("probe.R")),
                                manager.GetMessageId(zvstring("probe.V"))};
    const uint32 got[5] = {body->position_message, body->velocity_message, body->orientation_message,
                           point->position_message, point->velocity_message};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NE(got[i], 0u) << i;
        EXPECT_EQ(got[i], expected[i]) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(got[i], got[j]) << i << ", " << j;
    }
    // Five distinct ids and five registered names show that no name was registered twice.
    EXPECT_EQ(manager.variable_names.count, 5);

    body->Initialise();
    zvmessagepump pump(4096, false);
    body->WriteOutputs(pump);
    const std::vector<double_message> sent = DoubleMessages(pump);
    ASSERT_EQ(sent.size(), 3u);
    // WriteOutputs emits in the order R, V, Q.
    EXPECT_EQ(sent[0].id, expected[0]);
    EXPECT_EQ(sent[1].id, expected[1]);
    EXPECT_EQ(sent[2].id, expected[2]);
}

// Resolves every qualified name "source.<property>" against one source object.
struct link_source
{
    zvquaterniond turn{0, 1, 0, 0};
    float64 speed = 3;
};

TEST(FixedBodyLinks, InputOrientationLinkRules)
{
    link_source source;
    // Describes each member by its byte offset, so a resolved property reads straight from the
    // live source object.
    zv2propertyinfo_member_variable<zvquaterniond> turn_property("turn", 0, offsetof(link_source, turn));
    zv2propertyinfo_member_variable<float64> speed_property("speed", 0, offsetof(link_source, speed));
    zvlink_context context;
    context.AddQualifiedResolver(0, [&](const zvstring& name) -> zvproperty_qualified {
        if (name == zvstring("source.turn"))
            return {&turn_property, &source};
        if (name == zvstring("source.speed"))
            return {&speed_property, &source};
        return {};
    });
    zv2propertyinfo* property = fixed_body::StaticTypeInfo()->FindProperty("InputOrientation");
    ASSERT_NE(property, nullptr);

    struct row
    {
        const char* text;
        bool result;
        bool error;
        bool connected;
        zvquaterniond value;
    };
    // Rows cover empty text, a scalar, a parenthesised list, a quaternion source, a source of the
    // wrong value type, and an unknown object. Only the wrong type fails and sets the error; the
    // unknown name returns true and leaves the input unconnected.
    const row rows[] = {
        {"", true, false, false, {1, 0, 0, 0}},
        {"12.5", true, false, true, {1, 0, 0, 0}},
        {"(0.5)(0)(1)(0)", true, false, true, {1, 0, 0, 0}},
        {"source.turn", true, false, true, {0, 1, 0, 0}},
        {"source.speed", false, true, false, {1, 0, 0, 0}},
        {"nobody.turn", true, false, false, {1, 0, 0, 0}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.text);
        fixed_body body;
        // The context is shared by every row, so its error flag is cleared before each link.
        context.error = false;
        EXPECT_EQ(property->Link(&body, zvstring(r.text), context, 0), r.result);
        EXPECT_EQ(context.error, r.error);
        EXPECT_EQ(!body.InputOrientation.IsUnconnected(), r.connected);
        ExpectQuaternion(body.InputOrientation.Get(), r.value.w, r.value.x, r.value.y, r.value.z, 0.0);
        if (r.connected)
        {
            // A connected input carries the hash of its property's name.
            EXPECT_EQ(body.InputOrientation.name_hash, zvstring_literal("InputOrientation").hash);
        }
    }

    // A connected source follows its property; a copied input keeps its own copy of a constant.
    fixed_body body;
    ASSERT_TRUE(property->Link(&body, zvstring("source.turn"), context, 0));
    // The link reads the source member on each Get, so a change made after linking shows through.
    source.turn = {0, 0, 1, 0};
    ExpectQuaternion(body.InputOrientation.Get(), 0, 0, 1, 0, 0.0);
    ASSERT_TRUE(property->Link(&body, zvstring("7"), context, 0));
    // Relinking to "7" replaced the source with a constant, and the copy keeps that constant's
    // identity value and its connected state.
    const zvgetinput<zvquaterniond> copy(body.InputOrientation);
    ExpectQuaternion(copy.Get(), 1, 0, 0, 0, 0.0);
    EXPECT_FALSE(copy.IsUnconnected());
}

TEST(FixedBodyLinks, BodyReferenceAcceptsOnlyBodies)
{
    struct holder
    {
        rigidbody* body = nullptr;
    };
    zvtypeinfo user(1, "body_user");
    // Registers a rigid-body link property on a bare type, so the test depends on no concrete user
    // class.
    user.AddLinkRigidbody("Body", offsetof(holder, body), 0);
    zv2propertyinfo* property = user.FindProperty("Body");
    ASSERT_NE(property, nullptr);

    rigidbody plain;
    fixed_body held;
    pointmass point;
    zvlink_context context;
    context.AddTypedPointerResolver(0, [&](const zvstring& name) -> zvtyped_pointer {
        if (name == zvstring("plain"))
            return {rigidbody::StaticTypeInfo(), &plain};
        if (name == zvstring("held"))
            return {fixed_body::StaticTypeInfo(), static_cast<rigidbody*>(&held)};
        if (name == zvstring("point"))
            return {pointmass::StaticTypeInfo(), &point};
        return {};
    });

    struct row
    {
        const char* text;
        bool result;
        rigidbody* found;
    };
    // A rigidbody or any subclass is accepted. A point mass is rejected with false and the error
    // set; an unknown name gives true, no error and a null pointer.
    const row rows[] = {{"plain", true, &plain}, {"held", true, &held}, {"point", false, nullptr}, {"none", true, nullptr}};
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.text);
        holder h;
        context.error = false;
        EXPECT_EQ(property->Link(&h, zvstring(r.text), context, 0), r.result);
        EXPECT_EQ(context.error, !r.result);
        EXPECT_EQ(h.body, r.found);
    }
}
}  // namespace
