// The linear joint: registration, body-frame geometry, spring and damper forces, driven rotation
// and shift, release with its one signal, discrete state and scaling.
#include "foundation/zvmessagepump.h"
#include "modelmanager_test_helpers.h"
#include "simulation/modelmanager/jointlinear.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using mmtest::ExpectVectorTight;

struct sent_signal
{
    uint32 id;
    uint32 type;
    uint32 size;
};
std::vector<sent_signal> Sent(const zvmessagepump& pump)
{
    std::vector<sent_signal> out;
    // The iterator starts at offset 0 and stops once it has walked pump.count bytes.
    for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next())
        out.push_back({it.Id(), it.HeaderWord() >> zvmessagepump::kTypeShift, it.PayloadSize()});
    return out;
}

// Two free bodies with identity frames at the origin, joined at the joint point R0.
class JointTest : public ::testing::Test
{
protected:
    // Only the body links are set here. Each test sets its own fields and then calls Initialise.
    void SetUp() override
    {
        joint.Body0 = &body0;
        joint.Body1 = &body1;
    }

    // Clears the accumulators, as the bodies' state update does before each evaluation.
    void Evaluate()
    {
        // Update adds into force_sum and moment_sum, so stale sums would carry over between
        // evaluations without this reset.
        for (rigidbody* body : {&body0, &body1})
            body->force_sum = body->moment_sum = zvvector3d{};
        joint.Update(0.0);
    }

    void ExpectNoLoad()
    {
        for (rigidbody* body : {&body0, &body1})
        {
            // A tolerance of 0.0 demands exact zeros.
            ExpectVectorTight(body->force_sum, 0, 0, 0, 0.0);
            ExpectVectorTight(body->moment_sum, 0, 0, 0, 0.0);
        }
    }

    rigidbody body0;
    rigidbody body1;
    jointlinear joint;
};

TEST(JointRegistration, CreatedByNameWithPropertiesInOrder)
{
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName("jointlinear");
    ASSERT_NE(made.object, nullptr);
    ASSERT_EQ(made.type, jointlinear::StaticTypeInfo());
    // The created object belongs to the caller and is freed through the base pointer.
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    EXPECT_EQ(element->flag, 0);
    EXPECT_EQ(element->ny, 0);
    // nz of 4 matches the four-slot array that GetDiscreteState fills in the release test.
    EXPECT_EQ(element->nz, 4);

    struct row
    {
        const char* name;
        const char* type_name;
        uint32 flags;
    };
    const row rows[] = {
        {"Body0", nullptr, 0x10000},
        {"Body1", nullptr, 0x10000},
        {"R0", "vector3_float64", 0x10},
        {"X0", "vector3_float64", 0x10},
        {"Y0", "vector3_float64", 0x10},
        {"Z0", "vector3_float64", 0x10},
        {"Kfx", "float64", 0x54},
        {"Kfy", "float64", 0x54},
        {"Kfz", "float64", 0x54},
        {"Dfx", "float64", 0x64},
        {"Dfy", "float64", 0x64},
        {"Dfz", "float64", 0x64},
        {"Ktx", "float64", 0x84},
        {"Kty", "float64", 0x84},
        {"Ktz", "float64", 0x84},
        {"Dtx", "float64", 0x114},
        {"Dty", "float64", 0x114},
        {"Dtz", "float64", 0x114},
        {"ForceMax", "float64", 0},
        {"TorqueMax", "float64", 0},
        {"Rotation0Control", nullptr, 0x4000000},
        {"Rotation0Axis", "vector3_float64", 0},
        {"Rotation0Angle", "float64", 0},
        {"Rotation1Control", nullptr, 0x4000000},
        {"Rotation1Axis", "vector3_float64", 0},
        {"Rotation1Angle", "float64", 0},
        {"ShiftControl", nullptr, 0x4000000},
        {"PreLoad", "vector3_float64", 0},
        {"PreTension", "vector3_float64", 0},
        {"FreeDirection", "vector3_float64", 0},
        {"Rigid", "int32", 0},
        {"Output", nullptr, 0},
    };
    const zvslist<zv2propertyinfo*>& list = jointlinear::StaticTypeInfo()->properties;
    // The count check catches added or missing properties, and the loop checks each one's
    // position, name and flags. Rows without a type name skip the type check.
    ASSERT_EQ(list.count, int64(sizeof(rows) / sizeof(rows[0])));
    for (int64 i = 0; i < list.count; ++i)
    {
        const row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(zvstring(list.items[i]->name), zvstring(r.name));
        EXPECT_EQ(list.items[i]->flags, r.flags);
        if (r.type_name)
        {
            EXPECT_EQ(zvstring(list.items[i]->GetValueType()->name), zvstring(r.type_name));
        }
    }
    EXPECT_TRUE(static_cast<jointlinear*>(element.get())->ShiftControl.IsUnconnected());
}

TEST_F(JointTest, InitialiseBuildsBodyFrameGeometry)
{
    // Body0's axes turned a quarter about z, its reference point at (1, 0, 0).
    body0.R0 = {1, 0, 0};
    // The expected results follow from this matrix. The joint point (1, 2, 0) minus Body0's (1, 0,
    // 0) is (0, 2, 0), which becomes anchor0 = (2, 0, 0) in Body0's frame. anchor1 is (1, 2, 0) -
    // (0, 0, 3) = (1, 2, -3).
    body0.B0 = {{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    body1.R0 = {0, 0, 3};
    joint.R0 = {1, 2, 0};
    joint.X0 = {2, 0, 0};
    joint.Y0 = {0, 0, 0};  // cannot be normalised: stays zero
    joint.Z0 = {0, 0, -4};
    joint.Rotation0Axis = {0, 1, 0};
    joint.Ktx = 4;
    joint.Kty = 9;
    joint.Ktz = 16;
    joint.release_state = jointlinear::kAnnounced;
    joint.Initialise();

    ExpectVectorTight(joint.X0, 1, 0, 0);
    ExpectVectorTight(joint.Y0, 0, 0, 0, 0.0);
    ExpectVectorTight(joint.Z0, 0, 0, -1);
    ExpectVectorTight(joint.axes0[0], 0, -1, 0);
    ExpectVectorTight(joint.axes0[2], 0, 0, -1);
    ExpectVectorTight(joint.anchor0, 2, 0, 0);
    ExpectVectorTight(joint.axes1[0], 1, 0, 0);
    ExpectVectorTight(joint.anchor1, 1, 2, -3);
    ExpectVectorTight(joint.rotation_axis0, 1, 0, 0);
    ExpectVectorTight(joint.rotation_axis1, 1, 0, 0);
    // Each cross stiffness is the geometric mean of the other two: sqrt(9 * 16) = 12, sqrt(4 * 16)
    // = 8 and sqrt(4 * 9) = 6.
    EXPECT_DOUBLE_EQ(joint.kyz, 12);
    EXPECT_DOUBLE_EQ(joint.kxz, 8);
    EXPECT_DOUBLE_EQ(joint.kxy, 6);
    // Initialise resets the release state even from kAnnounced.
    EXPECT_EQ(joint.release_state, jointlinear::kIntact);
}

TEST_F(JointTest, SpringForceAndMomentsAboutEachBody)
{
    joint.R0 = {1, 0, 0};
    joint.Initialise();
    Evaluate();
    ExpectNoLoad();  // only the bodies set
    EXPECT_EQ(joint.release_state, jointlinear::kIntact);

    joint.Kfz = 1000;
    body1.position = {0, 0, 0.01};
    Evaluate();
    // Worked: 1000 N/m times 0.01 m is 10 N, pulling Body1 back along -z and pushing Body0 along
    // +z.
    ExpectVectorTight(body1.force_sum, 0, 0, -10);
    ExpectVectorTight(body0.force_sum, 0, 0, 10);
    // Both joint points sit 1 m along +x from their bodies.
    ExpectVectorTight(body1.moment_sum, 0, 10, 0);
    ExpectVectorTight(body0.moment_sum, 0, -10, 0);

    // Damping along z and a preload along x.
    joint.Dfz = 50;
    joint.PreLoad = {3, 0, 0};
    body1.velocity = {0, 0, 0.2};
    Evaluate();
    // 50 * 0.2 = 10 N of damping is added to the 10 N spring force, and the 3 N preload acts on
    // Body1 along -x.
    ExpectVectorTight(body1.force_sum, -3, 0, -20);

    joint.Rigid = 1;
    Evaluate();
    ExpectNoLoad();

    // A misspelt body name leaves a link unset: nothing happens.
    joint.Rigid = 0;
    joint.Body1 = nullptr;
    // With Body1 unset, Update applies nothing and Output gives 0.
    joint.Initialise();
    Evaluate();
    ExpectNoLoad();
    EXPECT_EQ(joint.Output(), 0.0);
}

TEST_F(JointTest, ReleaseOnForceLimitIsAnnouncedOnce)
{
    zvmodelmanager manager;
    manager.model_id = 3;
    joint.Kfz = 1000;
    joint.ForceMax = 5;
    joint.Initialise();
    joint.RegisterOutputs(manager);
    // RegisterOutputs takes the message id from the manager, and the one signal sent later carries
    // this same id.
    EXPECT_EQ(joint.release_message, (4u << 16) + 14u);

    body1.position = {0, 0, 0.01};
    Evaluate();
    // The 10 N force exceeds ForceMax 5, so the joint releases, yet it still applies that force in
    // this step.
    EXPECT_EQ(joint.release_state, jointlinear::kReleased);
    ExpectVectorTight(body1.force_sum, 0, 0, -10);  // applied in the releasing step

    float64 z[4] = {-1, -1, -1, -1};
    joint.GetDiscreteState(z);
    // Discrete state 1 means released. GetNextDiscreteState keeps it, so the next step stays
    // released.
    EXPECT_EQ(z[0], 1.0);
    joint.GetNextDiscreteState(z);
    EXPECT_EQ(z[0], 1.0);

    zvmessagepump pump(4096, false);
    // WriteOutputs sends one signal of type 0 with an empty payload and moves the state to
    // kAnnounced. A second call sends nothing more, so each release is signalled once.
    joint.WriteOutputs(pump);
    const std::vector<sent_signal> sent = Sent(pump);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, (4u << 16) + 14u);
    EXPECT_EQ(sent[0].type, 0u);
    EXPECT_EQ(sent[0].size, 0u);
    EXPECT_EQ(joint.release_state, jointlinear::kAnnounced);

    Evaluate();
    ExpectNoLoad();
    joint.WriteOutputs(pump);
    EXPECT_EQ(Sent(pump).size(), 1u);

    // The release survives a save and restore of the discrete states.
    joint.GetDiscreteState(z);
    // State 2 means announced. Restoring it after Initialise brings back a joint that applies no
    // load.
    EXPECT_EQ(z[0], 2.0);
    joint.Initialise();
    EXPECT_EQ(joint.release_state, jointlinear::kIntact);
    joint.SetDiscreteState(z);
    EXPECT_EQ(joint.release_state, jointlinear::kAnnounced);
    Evaluate();
    ExpectNoLoad();
}

TEST_F(JointTest, ReleaseLimits)
{
    struct row
    {
        const char* what;
        float64 free_z;
        float64 torque_max;
        float64 pull;  // Body1 along -z
        bool released;
    };
    const row rows[] = {
        {"threshold must exceed 0.1", 0.1, 0, 1.0, false},
        {"pulled below the free force", 50, 0, 0.04, false},
        {"pulled past the free force", 50, 0, 0.06, true},
        {"pushed, not pulled", 50, 0, -0.06, false},
        {"torque under its limit", 0, 2.5, 0.0, false},
        {"torque over its limit", 0, 1.5, 0.0, true},
    };
    // The same joint is reused across rows. Initialise resets the release state, so each row
    // starts intact.
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        joint.Kfz = 1000;
        joint.FreeDirection = {0, 0, r.free_z};
        joint.TorqueMax = r.torque_max;
        // The 2 N m pretension is the torque compared with TorqueMax: 2 stays under 2.5 but
        // exceeds 1.5. A TorqueMax of 0 leaves it unchecked.
        joint.PreTension = {0, 2, 0};
        joint.Initialise();
        // Worked: a 0.04 m pull gives 40 N, under a free force of 50, and 0.06 m gives 60 N, over
        // it. The first row's 1000 N does not release, because its 0.1 threshold is not above 0.1.
        body1.position = {0, 0, -r.pull};
        Evaluate();
        EXPECT_EQ(joint.release_state, r.released ? jointlinear::kReleased : jointlinear::kIntact);
    }
}

TEST_F(JointTest, ShiftMovesTheSpringsRestPoint)
{
    joint.Kfz = 1000;
    joint.Initialise();
    body1.position = {0, 0, -0.2};
    Evaluate();
    // Body1 is 0.2 m below the joint point: 1000 * 0.2 = 200 N upward.
    ExpectVectorTight(body1.force_sum, 0, 0, 200);

    joint.ShiftControl.SetConstant(0.2);
    Evaluate();
    // A shift of 0.2 moves the rest point to Body1's position, so no force remains.
    ExpectVectorTight(body1.force_sum, 0, 0, 0);
    // Output leaves the shift out.
    EXPECT_NEAR(joint.Output(), -0.2, 1e-15);
}

TEST_F(JointTest, DrivenRotationTurnsTheJointFrame)
{
    joint.Ktx = joint.Kty = joint.Ktz = 1;
    joint.Rotation0Angle = 0.1;
    joint.Rotation0Control.SetConstant(1.0);
    joint.Initialise();
    // Rotation is Rotation0Angle times the control value, here 0.1 rad. The bodies coincide, so
    // only moments arise.
    Evaluate();
    // Body0's frame is turned by -0.1 about x; Body1 is pulled after it, Body0 back.
    const float64 s = std::sin(0.1);
    ExpectVectorTight(body1.moment_sum, -2 * s, 0, 0);
    ExpectVectorTight(body0.moment_sum, 2 * s, 0, 0);
    ExpectVectorTight(body1.force_sum, 0, 0, 0);

    // The turned z axis carries the spring: Body1 0.1 along z gives a force along the turned axis.
    joint.Kfz = 100;
    body1.position = {0, 0, 0.1};
    Evaluate();
    const float64 c = std::cos(0.1);
    // Only the part of the 0.1 m offset along the turned z axis, 0.1 * cos 0.1, stretches the
    // spring, and the force acts along that turned axis.
    const float64 fz = 100 * 0.1 * c;
    ExpectVectorTight(body1.force_sum, 0, -fz * s, -fz * c);
}

TEST_F(JointTest, OutputIsTheSeparationAlongBody0sZ)
{
    joint.Initialise();
    body1.position = {0.3, 0.2, 0.5};
    // Output reads the body positions directly and needs no Evaluate first.
    EXPECT_NEAR(joint.Output(), 0.5, 1e-15);
    joint.Rotation0Angle = 1.0;
    joint.Rotation0Control.SetConstant(1.0);
    EXPECT_NEAR(joint.Output(), 0.5, 1e-15);
    // Body0 turned a quarter about x: its z axis points along -y.
    body0.rotation = {{1, 0, 0, 0, 0, 1, 0, -1, 0}};
    // Body0's z axis now points along -y, so Body1's y of 0.2 gives -0.2.
    EXPECT_NEAR(joint.Output(), -0.2, 1e-15);
}

TEST(JointScale, ByLengthAndMass)
{
    jointlinear joint;
    float64* const values[] = {&joint.Kfx, &joint.Kfy, &joint.Kfz, &joint.Dfx, &joint.Dfy, &joint.Dfz,
                               &joint.Ktx, &joint.Kty, &joint.Ktz, &joint.Dtx, &joint.Dty, &joint.Dtz,
                               &joint.ForceMax, &joint.TorqueMax, &joint.Rotation0Angle};
    for (float64* value : values)
        *value = 1.0;
    joint.R0 = joint.PreLoad = joint.PreTension = joint.FreeDirection = {1, 1, 1};
    // With factors 2 and 3, each expected value is 3 times a power of 2. Force stiffness scales by
    // 3 * 2^2, force damping by 3 * 2^2.5, torque stiffness by 3 * 2^4, and torque damping by 3 *
    // 2^4.5. ForceMax and the preload scale by 24, TorqueMax and the pretension by 48, and R0 by
    // 2. The angle, FreeDirection and X0 are unchanged.
    joint.Scale(2, 3);
    const float64 expected[] = {12, 12, 12, 3 * std::pow(2.0, 2.5), 3 * std::pow(2.0, 2.5), 3 * std::pow(2.0, 2.5),
                                48, 48, 48, 3 * std::pow(2.0, 4.5), 3 * std::pow(2.0, 4.5), 3 * std::pow(2.0, 4.5),
                                24, 48, 1};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        EXPECT_NEAR(*values[i], expected[i], 1e-12) << "value " << i;
    ExpectVectorTight(joint.R0, 2, 2, 2);
    ExpectVectorTight(joint.PreLoad, 24, 24, 24);
    ExpectVectorTight(joint.PreTension, 48, 48, 48);
    ExpectVectorTight(joint.FreeDirection, 1, 1, 1);
    ExpectVectorTight(joint.X0, 1, 0, 0);
}
}  // namespace
