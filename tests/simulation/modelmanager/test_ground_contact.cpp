// Tyres, hull wheels and skids on one large level triangle, driven as an integrator would:
// CheckContact, Update, GetDerivatives.
#include "simulation/modelmanager/ground_contact_elements.h"

#include "avionics/cockpit/telemetry.h"
#include "level_ground.h"
#include "modelmanager_test_helpers.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvground_material.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using mmtest::ExpectVector;

// One integrator step's calls; returns the derivatives.
template <typename T>
std::vector<float64> Step(T& element)
{
    // CheckContact runs first, then Update, then GetDerivatives. GetDerivatives gets a null state
    // pointer, so the result comes from the state the element already holds. dy starts as ny
    // zeros.
    element.CheckContact(0.01);
    element.Update(0);
    std::vector<float64> dy(size_t(element.ny), 0.0);
    element.GetDerivatives(0, nullptr, dy.data());
    return dy;
}

class GroundContact : public ::testing::Test
{
protected:
    // Every element adds its forces into this shared body. Tests that step more than once reset
    // force_sum themselves.
    rigidbody body;
};

// ---- wheel --------------------------------------------------------------------------------------

class WheelTest : public GroundContact
{
protected:
    // Radius 0.3 with the centre at the height; rim and width from the defaults.
    std::unique_ptr<wheel> Tyre(float64 centre_height)
    {
        auto w = std::make_unique<wheel>();
        w->Body = &body;
        w->Radius = 0.3;
        w->R0 = {0, 0, centre_height};
        // Initialise derives the rest of the tyre from Radius, as the next test checks.
        w->Initialise();
        return w;
    }
    // 20000 times the derived wheel mass of 14.58 gives 291600.
    static constexpr float64 kT = 20000 * 14.58;  // k_t of the default stiffness
};

TEST_F(WheelTest, InitialiseDerivesTyreFromRadius)
{
    // For radius 0.3, the expected values are all fixed by it. RimRadius is half of it and Width
    // is 0.625 times it. The inertia 0.6561 equals 14.58 × 0.3² / 2. D is 100 times the mass and
    // the rim stiffness is 10⁶ times the mass. The top point lies one radius above the centre, and
    // the bottom point three radii below it.
    auto w = Tyre(0.29);
    EXPECT_NEAR(w->RimRadius, 0.15, 1e-12);
    EXPECT_NEAR(w->Width, 0.1875, 1e-12);
    EXPECT_NEAR(w->K, 1.125 * w->Inflation, 1e-6);
    EXPECT_NEAR(w->D, 1458, 1e-9);
    EXPECT_NEAR(w->wheel_mass, 14.58, 1e-12);
    EXPECT_NEAR(w->wheel_inertia, 0.6561, 1e-12);
    EXPECT_NEAR(w->rim_stiffness, 1.458e7, 1e-4);
    ExpectVector(w->top_point, 0, 0, 0.59);
    ExpectVector(w->bottom_point, 0, 0, 0.29 - 0.9);

    // Without a body nothing is derived and nothing is touched.
    wheel loose;
    loose.Radius = 0.3;
    loose.Initialise();
    loose.Update(0);
    loose.CheckContact(0.01);
    EXPECT_EQ(loose.K, 0.0);
    EXPECT_EQ(loose.wheel_mass, 10.0);
}

TEST_F(WheelTest, NormalForceFromTyreAndRim)
{
    level_ground ground;
    // The first row compresses by 0.3 - 0.29 = 0.01, giving 5625 N. The second compresses the tyre
    // by 0.2, which is 0.05 past the 0.15 rim. The third sits above the ground.
    const float64 k = 1.125 * 500000, rim = 1.458e7;
    struct row
    {
        float64 centre;
        float64 normal_force;
    };
    // Pressed 0.01 m; past the rim by 0.05 m (tyre 0.2 m); touching without compression.
    const row rows[] = {{0.29, k * 0.01}, {0.1, k * 0.2 + rim * 0.05}, {0.31, 0.0}};
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.centre);
        body.force_sum = body.moment_sum = {};
        auto w = Tyre(r.centre);
        // Entries 2 and 3 are the longitudinal and lateral bristle deflections.
        const float64 state[6] = {0, 0, 1e-4, -5e-5, 0, 0};
        w->SetContinuousState(0, state);
        const std::vector<float64> dy = Step(*w);
        const bool pressed = r.normal_force > 0;
        EXPECT_NEAR(body.force_sum.z, r.normal_force, 1e-6);
        // At rest the bristles keep their deflection and pull with k_t times it.
        EXPECT_NEAR(body.force_sum.x, pressed ? kT * 1e-4 : 0.0, 1e-9);
        EXPECT_NEAR(body.force_sum.y, pressed ? kT * -5e-5 : 0.0, 1e-9);
        // Off the ground, the deflections relax at rate 100, so dy = -100 × deflection. Pressed
        // and at rest, they are held.
        EXPECT_NEAR(dy[2], pressed ? 0.0 : -100 * 1e-4, 1e-12);
        EXPECT_NEAR(dy[3], pressed ? 0.0 : 100 * 5e-5, 1e-12);
        // Entry 4 starts at 0 and its derivative is 100 times the normal force. In the air it
        // decays at the same rate.
        EXPECT_NEAR(dy[4], 100 * r.normal_force, 1e-4);
        EXPECT_NEAR(w->ground.z, 1.0, 1e-12);
        EXPECT_NEAR(w->ground.w, 0.3, 1e-12);
        // The expected deformation is clamped at zero when the centre is above the radius, as in
        // the 0.31 row.
        EXPECT_NEAR(w->deformation.z, std::max(0.0, 0.3 - r.centre), 1e-12);
        // The contact point lies at the origin: no slope.
        EXPECT_EQ(w->Kumba, 0.0);
    }
}

// At exactly 10 m/s the rolling speed is 30 × 0.3 = 9 m/s. The slip speed of 9 - 10 = -1 goes
// straight into dy[2], without a slip curve.
TEST_F(WheelTest, SlipCurvesOnlyAboveTenMetresPerSecond)
{
    level_ground ground;
    const float64 fn = 1.125 * 500000 * 0.01;
    // Exactly 10 m/s rolling at 9 m/s: the bristles take the slip speed.
    {
        auto w = Tyre(0.29);
        body.velocity = {10, 0, 0};
        w->RotationSpeed = 30;
        const std::vector<float64> dy = Step(*w);
        EXPECT_NEAR(dy[2], 9 - 10 - 0.0, 1e-12);
        EXPECT_NEAR(dy[5], 50 * 1.0, 1e-12);
    }
    // 20 m/s rolling at 18 m/s: s = 0.1.
    {
        body.force_sum = {};
        auto w = Tyre(0.29);
        body.velocity = {20, 0, 0};
        w->RotationSpeed = 60;
        const std::vector<float64> dy = Step(*w);
        // At 20 m/s, rolling at 60 × 0.3 = 18 m/s gives slip (20 - 18) / 20 = 0.1. The curve value
        // there is -0.3077 times the normal force of 5625 N.
        const float64 f_l = -0.3076923076923077 * fn;
        EXPECT_NEAR(dy[2], 100 * f_l / kT, 1e-9);
        EXPECT_NEAR(dy[3], 0.0, 1e-12);
        // Rolling resistance at its limit of 0.02.
        EXPECT_NEAR(body.force_sum.x, f_l - 0.02 * fn, 1e-6);
        // Ground torque, then the bearing's share (no brake) against the spin.
        EXPECT_NEAR(w->Torque, -0.3 * f_l - 10 * 0.6561, 1e-6);
        // The spin derivative is the final torque divided by the inertia of 0.6561.
        EXPECT_NEAR(dy[1], w->Torque / 0.6561, 1e-6);
    }
}

TEST_F(WheelTest, LongDeflectionIsCutToTheFrictionLimit)
{
    level_ground ground;
    auto w = Tyre(0.29);
    // 0.8 × 5625 / 291600 ≈ 0.01543 m. The state (0.03, 0.04) is longer than this at 0.05 m.
    const float64 limit = 0.8 * 1.125 * 500000 * 0.01 / kT;
    const float64 state[6] = {0, 0, 0.03, 0.04, 0, 0};
    w->SetContinuousState(0, state);
    const std::vector<float64> dy = Step(*w);
    // The cut keeps the direction: 0.03 and 0.04 over a length of 0.05 give 0.6 and 0.8 of the
    // limit.
    EXPECT_NEAR(w->deflection[0], 0.6 * limit, 1e-12);
    EXPECT_NEAR(w->deflection[1], 0.8 * limit, 1e-12);
    // The derivatives still use the state before the cut: -100 × 0.03 and -100 × 0.04.
    EXPECT_NEAR(dy[2], -3.0, 1e-12);
    EXPECT_NEAR(dy[3], -4.0, 1e-12);
}

TEST_F(WheelTest, BrakeTorqueIsLimited)
{
    auto w = Tyre(5);  // in the air, no world
    w->InputBrake.SetConstant(1.0);
    const float64 inertia = 0.6561;
    // 2000 × 14.58 × 0.3 = 8748 of brake torque, plus the bearing's 10 × 0.6561, gives 8754.561.
    const float64 limit = 2000 * 14.58 * 0.3 + 10 * inertia;
    // A torque added before Update is overwritten by it.
    w->Torque = 7;
    w->RotationSpeed = 100;
    std::vector<float64> dy = Step(*w);
    EXPECT_NEAR(w->Torque, -limit, 1e-9);
    EXPECT_NEAR(dy[1], -limit / inertia, 1e-9);
    // dy[0] is the rotation speed itself.
    EXPECT_EQ(dy[0], 100.0);

    // Slow enough to stop within 1/200 s, with another element's torque added after Update.
    w->RotationSpeed = 10;
    w->Update(0);
    w->Torque += 5;
    w->GetDerivatives(0, nullptr, dy.data());
    // Stopping 10 rad/s within 1/200 s needs 200 × 0.6561 × 10 = 1312.2, which is below the brake
    // limit. GetDerivatives ends with exactly this value, so the 5 added after Update is gone.
    EXPECT_NEAR(w->Torque, -200 * inertia * 10, 1e-9);
    EXPECT_NEAR(dy[1], -2000, 1e-9);
}

TEST_F(WheelTest, InTheAirGroundIsKeptAndFiltersDecay)
{
    level_ground ground;
    auto w = Tyre(0.29);
    telemetry report;
    w->telemetry_link = &report;
    // Moving the body 3 m along x moves the contact point there too. It is reported through the
    // telemetry link.
    body.position = {3, 0, 0};
    Step(*w);
    EXPECT_TRUE(report.contact);
    ExpectVector(report.contact_point, 3, 0, 0);
    // The ground normal is square to the direction from the origin: fully sloped.
    EXPECT_NEAR(w->Kumba, 100, 1e-12);
    body.position = {0, 0, 10};
    body.force_sum = {};
    // Ten metres up, every state entry relaxes at rate 100: 50 → -5000, 4 → -400 and 0.001 → -0.1.
    // No normal force is added.
    const float64 state[6] = {1, 2, 0.001, 0, 50, 4};
    w->SetContinuousState(0, state);
    const std::vector<float64> dy = Step(*w);
    EXPECT_EQ(w->ground.z, 1.0);
    EXPECT_EQ(w->ground.w, 0.3);
    EXPECT_NEAR(dy[4], -5000, 1e-9);
    EXPECT_NEAR(dy[5], -400, 1e-9);
    EXPECT_NEAR(dy[2], -0.1, 1e-12);
    EXPECT_EQ(body.force_sum.z, 0.0);
    // Transform zeroes the deflections, the rotation speed and the rotation angle.
    w->Transform({1, 2, 3}, zvmatrix3d::Identity());
    EXPECT_EQ(w->deflection[0], 0.0);
    EXPECT_EQ(w->RotationSpeed, 0.0);
    EXPECT_EQ(w->rotation_angle, 0.0);
}

// ---- skid ---------------------------------------------------------------------------------------

class SkidTest : public GroundContact
{
protected:
    // Length 1.4, centre at the height, K 1e5.
    std::unique_ptr<skid> Runner(float64 centre_height)
    {
        auto s = std::make_unique<skid>();
        s->Body = &body;
        s->Length = 1.4;
        s->K = 1e5;
        // The centre lies 2 m ahead on x, so the contact points are offset along x by 2.
        s->R0 = {2, 0, centre_height};
        return s;
    }
};

TEST_F(SkidTest, EightPointsAlongTheSkid)
{
    auto s = Runner(0);
    // ny is 16 before Initialise, two entries for each of 8 points. Calling Initialise twice must
    // not add points.
    EXPECT_EQ(s->ny, 16);
    s->Initialise();
    s->Initialise();
    ASSERT_EQ(s->point_count, 8u);
    EXPECT_EQ(s->ny, 16);
    // The points run from -Length/2 to +Length/2 in 7 equal steps of 0.2.
    const float64 along[8] = {-0.7, -0.5, -0.3, -0.1, 0.1, 0.3, 0.5, 0.7};
    for (int k = 0; k < 8; ++k)
        ExpectVector(s->points[k].position, 2 + along[k], 0, 0, 1e-12);
}

TEST_F(SkidTest, BristlesHoldOrSlideAtTheLimit)
{
    level_ground ground;
    auto s = Runner(-0.05);
    s->Initialise();
    // Each point is 0.05 deep, giving 5000 N per point and 8 × 5000 = 40000 N in total.
    const float64 fn = 1e5 * 0.05;
    std::vector<float64> state(16, 0.0);
    state[0] = 0.03;  // first point far past the limit
    state[1] = 0.04;
    state[2] = 1e-3;  // second point within it
    s->SetContinuousState(0, state.data());
    const std::vector<float64> dy = Step(*s);
    // 3e-6 × 5000 = 0.015 m, which point 0's 0.05 m exceeds and point 1's 1e-3 does not.
    const float64 limit = 3e-6 * fn;
    EXPECT_NEAR(s->points[0].deflection[0], 0.6 * limit, 1e-15);
    EXPECT_NEAR(s->points[0].deflection[1], 0.8 * limit, 1e-15);
    EXPECT_NEAR(dy[0], -3.0, 1e-12);
    EXPECT_NEAR(dy[1], -4.0, 1e-12);
    EXPECT_EQ(s->points[1].deflection[0], 1e-3);
    EXPECT_EQ(dy[2], 0.0);
    EXPECT_NEAR(body.force_sum.z, 8 * fn, 1e-6);
    // Per point, the expected force is 200000 times the deflection plus 1000 times its rate. Point
    // 1 holds with a rate of 0, so it adds only 200000 × 1e-3.
    const float64 first = 200000 * 0.6 * limit + 1000 * -3.0;
    EXPECT_NEAR(body.force_sum.x, first + 200000 * 1e-3, 1e-6);
    // Transform clears every point's deflection.
    s->Transform({}, zvmatrix3d::Identity());
    EXPECT_EQ(s->points[1].deflection[0], 0.0);
}

TEST_F(SkidTest, OffTheGroundTheBristlesOnlyRelax)
{
    level_ground ground;
    // Lifted 1 m the sweep still keeps the ground, lifted 10 m it keeps nothing: no force either way.
    struct lift_case
    {
        float64 height;
        uint32 records;
    };
    const lift_case cases[] = {{1, 1}, {10, 0}};
    for (const lift_case& c : cases)
    {
        SCOPED_TRACE(c.height);
        auto s = Runner(-0.05);
        s->Initialise();
        body.position = {};
        body.force_sum = {};
        // The first step on the ground must build one contact set, so that the lifted step really
        // starts from contact.
        Step(*s);
        ASSERT_GT(body.force_sum.z, 0.0);
        ASSERT_EQ(s->shape.contact_set_count, 1u);
        std::vector<float64> state(16, 0.0);
        for (int k = 0; k < 16; ++k)
            state[size_t(k)] = 1e-4 * (k + 1);
        s->SetContinuousState(0, state.data());
        body.position = {0, 0, c.height};
        body.force_sum = {};
        const std::vector<float64> dy = Step(*s);
        EXPECT_EQ(s->shape.record_count, c.records);
        EXPECT_EQ(s->shape.contact_set_count, 0u);
        EXPECT_FALSE(s->shape.contacts.entries.HasItems());
        // With no contact, each of the 16 entries relaxes at rate 100.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(dy[size_t(k)], -100 * state[size_t(k)]) << k;
        ExpectVector(body.force_sum, 0, 0, 0, 0);
    }
}

// ---- wheelhull ----------------------------------------------------------------------------------

class HullWheelTest : public GroundContact
{
protected:
    // Radius 0.5, K 1e4, the lowest point 0.01 m into the ground.
    std::unique_ptr<wheelhull> Hull()
    {
        auto h = std::make_unique<wheelhull>();
        h->Body = &body;
        h->K = 1e4;
        // 0.49 - 0.5 puts the lowest point at -0.01, which is where the anchor starts.
        h->R0 = {0, 0, 0.49};
        h->Initialise();
        return h;
    }
};

TEST_F(HullWheelTest, AnchorGripsAndLetsGoFarAway)
{
    level_ground ground;
    auto h = Hull();
    ExpectVector(h->anchor, 0, 0, -0.01);
    // Anchoring moves the anchor up to the ground at 0. The 0.01 m depth at K 1e4 gives 100 N up,
    // which is also the load.
    Step(*h);
    EXPECT_EQ(h->anchored, 1);
    ExpectVector(h->anchor, 0, 0, 0);
    ExpectVector(body.force_sum, 0, 0, 100, 1e-9);
    EXPECT_NEAR(h->load, 100, 1e-9);

    // Within reach the anchor spring pulls the wheel sideways towards the anchor.
    body.force_sum = {};
    const float64 near_state[5] = {0, 0, 0.001, 0, 0};
    h->SetContinuousState(0, near_state);
    Step(*h);
    EXPECT_NEAR(body.force_sum.x, 1e4 * 0.001, 1e-9);

    body.force_sum = {};
    const float64 state[5] = {0, 0, 0.5, 0, 0};
    h->SetContinuousState(0, state);
    const std::vector<float64> dy = Step(*h);
    ExpectVector(body.force_sum, 0, 0, 100, 1e-9);
    // At 0.5 m the anchor lets go, so there is no sideways force. Entry 2 decays at -1000 × 0.5.
    EXPECT_NEAR(dy[2], -500, 1e-9);

    // Lifted off: ground reset, load 0, anchor released and following the wheel.
    body.position = {0, 0, 10};
    const std::vector<float64> air = Step(*h);
    EXPECT_EQ(h->ground.z, 1.0);
    EXPECT_EQ(h->ground.w, 0.0);
    EXPECT_EQ(h->load, 0.0);
    EXPECT_EQ(h->anchored, 0);
    // The wheel's lowest point is now 10 - 0.01 = 9.99. Entry 4's derivative is 1000 times that
    // height.
    EXPECT_NEAR(air[4], 1000 * (10 - 0.01), 1e-9);
}

TEST_F(HullWheelTest, FullBrakeRaisesRollingCoefficient)
{
    level_ground ground;
    auto h = Hull();
    h->BrakeControl.SetConstant(2.0);
    h->rotation_speed = 3;
    Step(*h);
    EXPECT_GE(h->rolling_coefficient, 1 + h->RollingFrictionCoefficient);
    body.position = {0, 0, 10};
    const std::vector<float64> dy = Step(*h);
    // In the air, the spin of 3 decays at rate 101.
    EXPECT_NEAR(dy[1], -101 * 3, 1e-12);
}

TEST_F(HullWheelTest, RoughMaterialsLowerTheGround)
{
    zvground_material* map = zvground_material::Get();
    ASSERT_NE(map, nullptr);
    // The material table is shared across tests. A copy is saved here and written back at the end.
    ASSERT_GE(map->bytes.Count(), zvground_material::kByteCount);
    const std::vector<uint8> saved(&map->bytes[0], &map->bytes[0] + map->bytes.Count());
    std::memset(&map->bytes[0], 255, size_t(map->bytes.Count()));
    aircraft* plane = zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr);
    const zvvector3d up = zvmodel_world::UpVector(plane);
    for (int32 material : {1, 3})
    {
        SCOPED_TRACE(material);
        level_ground ground(material);
        auto h = Hull();
        h->aircraft_link = plane;
        Step(*h);
        // With the table filled with 255, material 1 lowers the anchor by 0.00025 along the world
        // up vector, and material 3 leaves it at the ground.
        const float64 drop = material == 1 ? 0.00025 : 0.0;
        ExpectVector(h->anchor, -drop * up.x, -drop * up.y, -drop * up.z, 1e-12);
    }
    std::memcpy(&map->bytes[0], saved.data(), saved.size());
    zvmodel_world::DeleteAircraft(plane);
}

// ---- all three ----------------------------------------------------------------------------------

TEST_F(GroundContact, ScaleAndOutputsOfEachType)
{
    struct row
    {
        const char* type;
        size_t outputs;
    };
    // The output counts are 4 for wheel, 3 for wheelhull and 0 for skid. Wheelhull's outputs are
    // the first three suffixes below.
    const row rows[] = {{"wheel", 4}, {"wheelhull", 3}, {"skid", 0}};
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.type);
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(r.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        ASSERT_STREQ(element->GetTypeInfo()->name.text, r.type);
        zvtypeinfo* type = element->GetTypeInfo();
        const char* size_name = std::string(r.type) == "skid" ? "Length" : "Radius";
        // The lambda returns a reference to the float64 field behind a property, so it can both
        // set and read it.
        auto value = [&](const char* name) -> float64& {
            zv2propertyinfo* property = type->FindProperty(zvstring(name));
            EXPECT_NE(property, nullptr);
            return *static_cast<float64*>(property->GetAddress(element.get()));
        };
        value("K") = 3.0;
        value("D") = 5.0;
        value(size_name) = 0.4;
        // A factor of 2 scales K by 2² (3 → 12), D by 2^2.5 and the size by 2 (0.4 → 0.8).
        element->Scale(2, 1);
        EXPECT_NEAR(value("K"), 12.0, 1e-12);
        EXPECT_NEAR(value("D"), 5.0 * std::pow(2.0, 2.5), 1e-12);
        EXPECT_NEAR(value(size_name), 0.8, 1e-12);

        zvmodelmanager manager;
        element->Name = zvstring("gear");
        // Outputs are registered under Name plus a suffix, and each message id must match the
        // manager's id for that full name.
        element->RegisterOutputs(manager);
        zvmessagepump pump(4096, false);
        element->WriteOutputs(pump);
        const char* suffixes[4] = {".RotationAngle", ".RotationSpeed", ".Ground", ".Deformation"};
        size_t count = 0;
        for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next(), ++count)
        {
            // This stops the loop before the suffixes array could be indexed past the expected
            // count.
            ASSERT_LT(count, r.outputs);
            EXPECT_EQ(it.Id(), manager.GetMessageId(zvstring("gear") + zvstring(suffixes[count])));
            // The first two outputs carry 8 bytes and the rest carry 32.
            EXPECT_EQ(it.PayloadSize(), count < 2 ? 8u : 32u);
        }
        EXPECT_EQ(count, r.outputs);
    }
}
}  // namespace

namespace
{
TEST(GroundContactTypes, PropertiesInRegistrationOrder)
{
    struct row
    {
        zvtypeinfo* type;
        std::vector<std::string> names;
    };
    const row rows[] = {
        {wheel::StaticTypeInfo(),
         {"K", "D", "Radius", "Body", "R0", "X0", "Y0", "Z0", "InputBrake", "RotationSpeed", "Torque", "Load", "Skid",
          "Width", "RimRadius", "Inflation", "Speed", "AddTorque", "OutputRotationSpeed", "OutputElevation", "Kumba",
          "Stiffness", "BrakingStiffness", "CorneringStiffness", "CamberStiffness", "BrakeStrength",
          "RollingFriction"}},
        {wheelhull::StaticTypeInfo(),
         {"K", "D", "Radius", "CorneringFactor", "Body", "R0", "X0", "Y0", "Z0", "BrakeControl",
          "RollingFrictionCoefficient", "LateralFrictionCoefficient", "BrakeCoefficient", "Load", "Speed"}},
        {skid::StaticTypeInfo(), {"Body", "K", "D", "R0", "X0", "Y0", "Z0", "Length"}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.type->name.text);
        std::vector<std::string> names;
        // Properties are compared in the order they were registered.
        for (int64 k = 0; k < r.type->properties.Count(); ++k)
            names.emplace_back(r.type->properties[k]->name.text);
        EXPECT_EQ(names, r.names);
    }
    wheel w;
    wheelhull h;
    // The array holds the wheel's six words. The hull call reuses it, and only its first five
    // words are compared.
    uint32 words[6] = {};
    EXPECT_EQ(w.GetStateDescriptors(words), 6);
    EXPECT_EQ(std::vector<uint32>(words, words + 6),
              (std::vector<uint32>{0x20001, 0x20000, 0x20000, 0x20000, 0x20000, 0x20000}));
    EXPECT_EQ(h.GetStateDescriptors(words), 5);
    EXPECT_EQ(std::vector<uint32>(words, words + 5), (std::vector<uint32>{0x20001, 0x20000, 0x30000, 0x30000, 0x30000}));
}
}  // namespace
