// Body systems: grouping of the bodies of rigid joints, the combined mass properties, the state
// that drives the members, the summed loads and the members' outputs.
#include "foundation/zvmessagepump.h"
#include "modelmanager_test_helpers.h"
#include "simulation/modelmanager/bodysystem.h"
#include "simulation/modelmanager/jointlinear.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "tests/zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using mmtest::Elements;
using mmtest::ExpectVectorTight;

// An initialised body of 1 kg with the default inertia, at the given place.
rigidbody* Body(const char* name, const zvvector3d& at, float64 mass = 1.0)
{
    // The caller gets the only pointer to the body; each test hands it to a manager's
    // DynamicObjects, and these helpers never free it.
    rigidbody* body = new rigidbody;
    body->Name = zvstring(name);
    body->R0 = at;
    body->Mass = mass;
    body->Initialise();
    return body;
}

// Rigid defaults to 1. The tests pass 0 for a joint that BuildBodySystems must keep out of every
// group, such as CD and EF below.
jointlinear* Joint(const char* name, rigidbody* a, rigidbody* b, int32 rigid = 1)
{
    jointlinear* joint = new jointlinear;
    joint->Name = zvstring(name);
    joint->Body0 = a;
    joint->Body1 = b;
    joint->Rigid = rigid;
    return joint;
}

TEST(BodySystemBuild, TwoBodiesBecomeOneSystem)
{
    zvtest::log_capture log("bodysystem_two");
    zvmodelmanager manager;
    rigidbody* a = Body("A", {0, 0, 0});
    rigidbody* b = Body("B", {2, 0, 0});
    rigidbody* c = Body("C", {0, 5, 0});
    rigidbody* d = Body("D", {0, 6, 0});
    jointlinear* rigid = Joint("AB", a, b);
    jointlinear* elastic = Joint("CD", c, d, 0);
    // A and B are joined rigidly, while C and D are joined only by a joint with Rigid 0, so A and
    // B alone should form a system.
    for (zvuniverse* element : std::vector<zvuniverse*>{a, b, rigid, c, d, elastic})
        manager.DynamicObjects.Append(element);

    BuildBodySystems(manager);

    // Six elements go in, the two absorbed bodies come out and one new system is added: 6 - 2 + 1
    // = 5, with the system last.
    ASSERT_EQ(manager.DynamicObjects.count, 5);
    auto* system = dynamic_cast<bodysystem*>(manager.DynamicObjects[4]);
    ASSERT_NE(system, nullptr);
    // The remaining elements keep their order, joints included, and the absorbed bodies move to
    // absorbed_objects in their first order.
    EXPECT_EQ(Elements(manager.DynamicObjects), (std::vector<zvuniverse*>{rigid, c, d, elastic, system}));
    EXPECT_EQ(Elements(manager.absorbed_objects), (std::vector<zvuniverse*>{a, b}));
    EXPECT_TRUE(system->owned);
    // The new system takes over the manager's aircraft and telemetry links.
    EXPECT_EQ(system->aircraft_link, manager.aircraft_element);
    EXPECT_EQ(system->telemetry_link, manager.telemetry_element);
    EXPECT_TRUE(a->absorbed && b->absorbed);
    EXPECT_FALSE(c->absorbed || d->absorbed);
    ASSERT_EQ(system->body_count, 2);
    EXPECT_EQ(system->bodies[0], a);
    EXPECT_EQ(system->bodies[1], b);
    // Two bodies of 1 kg give a total of 2, an inverse of 0.5 and a centre at the mean (0 + 2) / 2
    // = 1 on x, which leaves offsets of -1 and +1.
    EXPECT_DOUBLE_EQ(system->total_mass, 2.0);
    EXPECT_DOUBLE_EQ(system->inverse_mass, 0.5);
    ExpectVectorTight(system->position, 1, 0, 0);
    ExpectVectorTight(system->body_offsets[0], -1, 0, 0);
    ExpectVectorTight(system->body_offsets[1], 1, 0, 0);
    // The bodies' own inertia sums to 1/600 on each axis. The y and z axes also gain m d² = 1 × 1²
    // per body from the ±1 m offsets along x, giving 2 + 1/600. The x axis gets no offset term.
    const float64 expected[9] = {1.0 / 600, 0, 0, 0, 2 + 1.0 / 600, 0, 0, 0, 2 + 1.0 / 600};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(system->system_inertia.m[i], expected[i], 1e-12) << i;
    // The inverse of the diagonal value 1/600 is 600.
    EXPECT_NEAR(system->inverse_inertia.m[0], 600, 1e-9);

    const std::string text = log.Text();
    // Each line must appear exactly once, printed with three decimals, so 1/600 shows as 0.002 and
    // 2 + 1/600 as 2.002.
    for (const char* line : {"    rigid body systems: A <-> B\n", "rigid body systems: 1 joints\n",
                             "rigid body system 0: 2 bodies\n",
                             "rigid body system 0: 2.000 kg  at ( 1.000 0.000 0.000 )\n",
                             "rigid body system 0: ( 0.002 0.000 0.000 )\n",
                             "rigid body system 0: ( 0.000 2.002 0.000 ) kg m2\n",
                             "rigid body system 0: ( 0.000 0.000 2.002 )\n", "rigid body systems: 1 systems\n"})
        EXPECT_EQ(log.Count(line), 1) << line;
    // Joint pairs are listed before the joint count, and the lines for each system come before the
    // system count.
    EXPECT_LT(text.find("A <-> B"), text.find("1 joints"));
    EXPECT_LT(text.find("2 bodies"), text.find("1 systems"));
    // The CD joint, which is not rigid, is never listed.
    EXPECT_EQ(text.find("C <-> D"), std::string::npos);

    zvmodel_summary summary;
    // The summary's mass moment equals total mass times centre: 2 × (1, 0, 0).
    system->CollectModelInfo(summary);
    EXPECT_DOUBLE_EQ(summary.mass, 2.0);
    ExpectVectorTight(summary.mass_moments, 2, 0, 0);
}

TEST(BodySystemBuild, GroupsMergeAndNonRigidJointsStayOut)
{
    zvtest::log_capture log("bodysystem_merge");
    zvmodelmanager manager;
    rigidbody* a = Body("A", {0, 0, 0});
    rigidbody* b = Body("B", {1, 0, 0});
    rigidbody* c = Body("C", {2, 0, 0});
    rigidbody* d = Body("D", {3, 0, 0});
    // AB and CD start two groups, BC merges them, and DA joins two bodies that are already in one
    // group. All four joints are rigid.
    for (zvuniverse* element : std::vector<zvuniverse*>{a, b, c, d, Joint("AB", a, b), Joint("CD", c, d),
                                                        Joint("BC", b, c), Joint("DA", d, a)})
        manager.DynamicObjects.Append(element);
    BuildBodySystems(manager);

    EXPECT_EQ(Elements(manager.absorbed_objects), (std::vector<zvuniverse*>{a, b, c, d}));
    ASSERT_EQ(manager.DynamicObjects.count, 5);
    auto* system = dynamic_cast<bodysystem*>(manager.DynamicObjects[4]);
    ASSERT_NE(system, nullptr);
    // The members keep body order A, B, C, D through the merge, and the centre is the mean of 0 to
    // 3 on x, which is 1.5.
    ASSERT_EQ(system->body_count, 4);
    const rigidbody* order[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(system->bodies[i], order[i]) << i;
    ExpectVectorTight(system->position, 1.5, 0, 0);
    EXPECT_EQ(log.Count("rigid body systems: 1 systems\n"), 2);
    EXPECT_EQ(log.Count("rigid body systems: 4 joints\n"), 1);
    // No second system is logged, because the merged groups become system 0 alone.
    EXPECT_EQ(log.Count("rigid body system 1:"), 0);

    // Without rigid joints nothing is built and nothing is written.
    zvtest::log_capture quiet("bodysystem_none");
    zvmodelmanager plain;
    rigidbody* e = Body("E", {});
    rigidbody* f = Body("F", {});
    plain.DynamicObjects.Append(e);
    plain.DynamicObjects.Append(f);
    plain.DynamicObjects.Append(Joint("EF", e, f, 0));
    // Joint EF has Rigid 0, so the list stays at three elements and nothing is absorbed.
    BuildBodySystems(plain);
    EXPECT_EQ(plain.DynamicObjects.count, 3);
    EXPECT_EQ(plain.absorbed_objects.count, 0);
    EXPECT_EQ(quiet.Count("rigid body"), 0);
}

TEST(BodySystemBuild, OversizedGroupsAndBadJointsAreRefused)
{
    zvtest::log_capture log("bodysystem_limits");
    zvmodelmanager manager;
    // A chain of 40 bodies, then 34 separate pairs (more groups than the first table held).
    std::vector<rigidbody*> chain;
    // Forty bodies chained by 39 rigid links form one group that is larger than a system may hold.
    for (int i = 0; i < 40; ++i)
    {
        chain.push_back(Body(("L" + std::to_string(i)).c_str(), {float64(i), 0, 0}));
        manager.DynamicObjects.Append(chain.back());
    }
    for (int i = 1; i < 40; ++i)
        manager.DynamicObjects.Append(Joint("link", chain[size_t(i - 1)], chain[size_t(i)]));
    for (int i = 0; i < 34; ++i)
    {
        rigidbody* p = Body("P", {0, float64(i), 0});
        rigidbody* q = Body("Q", {1, float64(i), 0});
        manager.DynamicObjects.Append(p);
        manager.DynamicObjects.Append(q);
        manager.DynamicObjects.Append(Joint("pair", p, q));
    }
    rigidbody* lone = Body("lone", {});
    manager.DynamicObjects.Append(lone);
    // A joint from a body to itself and a joint with a null second body are each refused with
    // their own log line.
    manager.DynamicObjects.Append(Joint("self", lone, lone));
    manager.DynamicObjects.Append(Joint("half", lone, nullptr));

    BuildBodySystems(manager);

    // The chain is numbered 0 even though it is refused, so the 34 accepted pairs are numbered 1
    // to 34.
    EXPECT_EQ(log.Count("rigid body system 0: 40 bodies from 'L0' are too many, not joined\n"), 1);
    EXPECT_EQ(log.Count("rigid body systems: joint 'self' does not join two bodies\n"), 1);
    EXPECT_EQ(log.Count("rigid body systems: joint 'half' does not join two bodies\n"), 1);
    EXPECT_EQ(log.Count("rigid body systems: 34 systems\n"), 1);
    EXPECT_EQ(log.Count("rigid body system 34: 2 bodies\n"), 1);
    // Only the pairs' bodies are absorbed, 34 × 2 = 68. The chain and the lone body stay in the
    // list.
    EXPECT_EQ(manager.absorbed_objects.count, 68);
    for (rigidbody* body : chain)
        EXPECT_FALSE(body->absorbed);
    EXPECT_FALSE(lone->absorbed);
    // Counts the systems left in the list by their type.
    int systems = 0;
    for (zvuniverse* element : manager.DynamicObjects)
        systems += dynamic_cast<bodysystem*>(element) != nullptr;
    EXPECT_EQ(systems, 34);
}

class BodySystemTest : public ::testing::Test
{
protected:
    // A stays at its default place, and B sits 2 m along x with its own quarter turn. Both members
    // are linked and initialised before AddBody, and the system is initialised only once both are
    // in.
    void SetUp() override
    {
        plane = zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr);
        a.Name = zvstring("A");
        b.Name = zvstring("B");
        b.R0 = {2, 0, 0};
        b.B0 = {{1, 0, 0, 0, 0, 1, 0, -1, 0}};  // a quarter turn about x
        for (rigidbody* body : {&a, &b})
        {
            body->aircraft_link = plane;
            body->Initialise();
            system.AddBody(body);
        }
        system.aircraft_link = plane;
        system.Initialise();
    }
    // Deletes the aircraft made in SetUp, which the members and the system link to.
    void TearDown() override { zvmodel_world::DeleteAircraft(plane); }

    aircraft* plane = nullptr;
    rigidbody a;
    rigidbody b;
    bodysystem system;
};

TEST_F(BodySystemTest, StateDrivesMembersAndLoadsAddUp)
{
    // There are fourteen words, the first for position and the last for orientation rate. The
    // layout used below is 3 for position, 3 for velocity, 4 for a quaternion with its scalar
    // first and 4 for the quaternion's rate.
    std::vector<uint32> words(14);
    EXPECT_EQ(system.GetStateDescriptors(words.data()), 14);
    EXPECT_EQ(words[0], zvuniverse::kStateBodyPosition);
    EXPECT_EQ(words[13], zvuniverse::kStateOrientationRate);

    float64 y[14], dy[14];
    // Reading the state and writing it back places the members from the system: A at the centre
    // minus 1 m on x, and B at the centre plus 1 m.
    system.GetContinuousState(y);
    system.SetContinuousState(0, y);
    ExpectVectorTight(a.position, 0, 0, 0);
    ExpectVectorTight(b.position, 2, 0, 0);
    // With gravity as the only load, the force sum is 2g on 2 kg, so the acceleration is g and
    // nothing turns the system.
    system.GetDerivatives(0, y, dy);
    const zvvector3d g = zvmodel_world::Gravity(plane);
    ExpectVectorTight({dy[3], dy[4], dy[5]}, g.x, g.y, g.z);
    for (int i = 10; i < 14; ++i)
        EXPECT_NEAR(dy[i], 0.0, 1e-12) << i;

    // A force on B at its own centre, 1 m along x from the system's.
    system.SetContinuousState(0, y);
    // A load set on a member after the state is written is gathered into the system's sums by
    // GetDerivatives.
    b.force_sum = {0, 0, 5};
    system.GetDerivatives(0, y, dy);
    // r × F with r = (1, 0, 0) and F = (0, 0, 5) gives (0, -5, 0). Gravity adds no moment, because
    // the members' mass-weighted offsets sum to zero.
    ExpectVectorTight(system.moment_sum, 0, -5, 0);
    ExpectVectorTight(system.force_sum, 2 * g.x, 2 * g.y, 2 * g.z + 5);
    // At rest and unturned the quaternion's second derivative is (0, angular acceleration / 2).
    EXPECT_NEAR(dy[12], -5 / (2 + 1.0 / 600) / 2, 1e-12);
    EXPECT_NEAR(dy[11], 0.0, 1e-12);

    // Turned a quarter about z and moving: the members follow.
    const float64 h = std::sqrt(0.5);
    // The state has position (1, 0, 0), velocity (0, 3, 0), quaternion (h, 0, 0, h) with its
    // scalar first, which is a quarter turn about z, and zero rate.
    const float64 turned[14] = {1, 0, 0, 0, 3, 0, h, 0, 0, h, 0, 0, 0, 0};
    system.SetContinuousState(0, turned);
    // B's offset (1, 0, 0) turns to (0, 1, 0), so B lands at (1, 1, 0) and A at (1, -1, 0). With
    // no rotation rate, both take the system's velocity.
    ExpectVectorTight(b.position, 1, 1, 0);
    ExpectVectorTight(a.position, 1, -1, 0);
    ExpectVectorTight(b.velocity, 0, 3, 0);
    // B's own turn first, then the system's.
    ExpectVectorTight({b.rotation.m[0], b.rotation.m[1], b.rotation.m[2]}, 0, 1, 0);
    ExpectVectorTight({b.rotation.m[3], b.rotation.m[4], b.rotation.m[5]}, 0, 0, 1);
    // A has no turn of its own, so its rows are the system's quarter turn alone. B's rows differ
    // by its own quarter turn about x.
    ExpectVectorTight({a.rotation.m[0], a.rotation.m[1], a.rotation.m[2]}, 0, 1, 0);
    ExpectVectorTight({a.rotation.m[3], a.rotation.m[4], a.rotation.m[5]}, -1, 0, 0);
    // Writing the state cleared the force that was set on B before.
    ExpectVectorTight(b.force_sum, 0, 0, 0, 0.0);
}

TEST_F(BodySystemTest, PlacementMovesTheSystemAndItsMembersFollow)
{
    const zvmatrix3d quarter_z{{0, 1, 0, -1, 0, 0, 0, 0, 1}};  // x turns to +y
    // The velocity is set before the move. Transform turns the centre (1, 0, 0) to (0, 1, 0) and
    // adds (0, 0, 5), but leaves the velocity as it was set.
    system.SetVelocity({1, 2, 3}, {0, 0, 0.5});
    system.Transform({0, 0, 5}, quarter_z);
    ExpectVectorTight(system.position, 0, 1, 5);
    ExpectVectorTight(system.velocity, 1, 2, 3);
    float64 y[14];
    system.GetContinuousState(y);
    // The round trip through the state places the members: B's offset turns to (0, 1, 0), giving
    // (0, 2, 5), and A's turns to (0, -1, 0), giving (0, 0, 5).
    system.SetContinuousState(0, y);
    ExpectVectorTight(b.position, 0, 2, 5);
    ExpectVectorTight(a.position, 0, 0, 5);
    ExpectVectorTight(system.angular_velocity, 0, 0, 0.5);
    // B sits 1 m along +y from the centre: ω × r = (-0.5, 0, 0).
    ExpectVectorTight(b.velocity, 0.5, 2, 3);
}

TEST_F(BodySystemTest, OutputsAreTheMembers)
{
    a.position_message = 11;
    a.velocity_message = 12;
    a.orientation_message = 13;
    b.position_message = 21;
    b.velocity_message = 22;
    b.orientation_message = 23;
    // The system writes only its members' messages: members in order, and for each one position,
    // velocity and orientation.
    zvmessagepump pump(4096, false);
    system.WriteOutputs(pump);
    std::vector<uint32> ids;
    // Walks the pump from offset 0 until the offset reaches the pump's count.
    for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next())
        ids.push_back(it.Id());
    EXPECT_EQ(ids, (std::vector<uint32>{11, 12, 13, 21, 22, 23}));
}

TEST(BodySystemMass, MasslessMembersAreCentredOnTheirMean)
{
    // A keeps its default place, which the mean below shows to be the origin.
    rigidbody a, b;
    b.R0 = {4, 2, 0};
    // Both members have zero mass.
    a.Mass = b.Mass = 0.0;
    bodysystem system;
    for (rigidbody* body : {&a, &b})
    {
        body->Initialise();
        system.AddBody(body);
    }
    system.Initialise();
    // With zero total mass the inverse is 0 instead of a division by zero. The centre falls back
    // to the plain mean of (0, 0, 0) and (4, 2, 0), which is (2, 1, 0).
    EXPECT_EQ(system.inverse_mass, 0.0);
    ExpectVectorTight(system.position, 2, 1, 0);
    // B's offset is its place minus that centre.
    ExpectVectorTight(system.body_offsets[1], 2, 1, 0);
}
}  // namespace
