// Multibody systems: grouping of hinge and slide joints into trees, the placement of the bodies
// from the joint coordinates, the articulated-body dynamics, the joint servos and the joint element.
#include "foundation/zvmessagepump.h"
#include "modelmanager_test_helpers.h"
#include "simulation/modelmanager/jointlinear.h"
#include "simulation/modelmanager/multibody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "tests/zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using mmtest::Elements;
using mmtest::ExpectVectorTight;

// Sets position R0, frame B0 and mass, and calls Initialise before appending, so a body is ready
// before any system is built; the template lets the pendulum use fixed_body.
template <typename Body = rigidbody>
Body* MakeBody(zvmodelmanager& manager, const char* name, const zvvector3d& at, float64 mass = 1.0,
               const zvmatrix3d& frame = zvmatrix3d::Identity())
{
    Body* body = new Body;
    body->Name = zvstring(name);
    body->R0 = at;
    body->B0 = frame;
    body->Mass = mass;
    body->Initialise();
    manager.DynamicObjects.Append(body);
    return body;
}

// Body0 is the parent side and Body1 the child side, as the chain log "0 <- 1 B" shows. Type 0
// turns about the axis and type 1 slides along it.
multibody_joint* MakeJoint(zvmodelmanager& manager, rigidbody* a, rigidbody* b, const zvvector3d& at = {},
                           const zvvector3d& axis = {0, 0, 1}, uint32 type = 0)
{
    multibody_joint* joint = new multibody_joint;
    joint->Name = zvstring("joint");
    joint->Body0 = a;
    joint->Body1 = b;
    joint->R0 = at;
    joint->X0 = axis;
    joint->Type = type;
    manager.DynamicObjects.Append(joint);
    return joint;
}

// Built systems are appended to DynamicObjects, so they are found there by type.
std::vector<zvmultibody*> Systems(zvmodelmanager& manager)
{
    std::vector<zvmultibody*> found;
    for (zvuniverse* element : manager.DynamicObjects)
        if (auto* system = dynamic_cast<zvmultibody*>(element))
            found.push_back(system);
    return found;
}

// Rows are the body axes (row-vector form): a turn by degrees about z or x.
zvmatrix3d TurnZ(float64 degrees)
{
    // For 90 degrees c=0 and s=1: the first row, the body x axis, becomes (0,1,0).
    const float64 c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
    return {{c, s, 0, -s, c, 0, 0, 0, 1}};
}
zvmatrix3d TurnX(float64 degrees)
{
    const float64 c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
    // For 90 degrees the body y axis row becomes (0,0,1) and the z axis row becomes (0,-1,0).
    return {{1, 0, 0, 0, c, s, 0, -s, c}};
}

// The plain definition: each element a sum from +0 over k in order.
zvmatrix6d ReferenceProduct(const zvmatrix6d& a, const zvmatrix6d& b)
{
    zvmatrix6d out;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
        {
            // Starting from +0 means a column of -0 products sums to +0, since +0 + -0 is +0.
            float64 sum = 0;
            for (int k = 0; k < 6; ++k)
                sum += a(r, k) * b(k, c);
            out(r, c) = sum;
        }
    return out;
}

// Bit for bit, zero signs included; a NaN's sign and payload follow the compiler's operand order
// of the additions (it may swap them), so any NaN matches any NaN.
bool SameBits(float64 got, float64 want)
{
    // Any two NaNs match; every other value must match exactly.
    if (std::isnan(got) && std::isnan(want))
        return true;
    uint64_t g, w;
    // Bits are compared through memcpy, so +0 and -0 differ even though they compare equal.
    std::memcpy(&g, &got, sizeof g);
    std::memcpy(&w, &want, sizeof w);
    return g == w;
}

void ExpectSameBits(const zvmatrix6d& got, const zvmatrix6d& want, const char* what)
{
    for (int i = 0; i < 36; ++i)
        EXPECT_TRUE(SameBits(got.m[i], want.m[i]))
            << what << " element " << i << ": " << got.m[i] << " vs " << want.m[i];
}

TEST(MultibodySpatial, StructuredProductsGiveTheGeneralProductsBits)
{
    constexpr float64 inf = std::numeric_limits<float64>::infinity();
    const float64 nan = std::nan("");
    struct palette
    {
        const char* name;
        std::vector<float64> specials;
        // An entry is replaced by a special value with chance one in one_in; this is ignored when
        // specials is empty.
        uint32 one_in;  // how often an entry is one of the specials
    };
    const palette palettes[] = {
        {"finite", {}, 1},
        {"zeros", {0.0, -0.0}, 3},
        {"overflow", {1e308, -1e308, 0.0}, 3},
        {"infinities", {inf, -inf, -0.0}, 3},
        {"nan", {nan, -nan, 0.0}, 3},
        // Mostly finite where the structured products skip terms, so they run with NaN elsewhere.
        {"rare nan", {nan, inf, -inf}, 60},
    };
    // Fixed seed, so every run draws the same matrices.
    uint32 state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Linear congruential step; dropping the low 8 bits discards the bits with the shortest
        // periods.
        return state >> 8;
    };
    const auto fill = [&](zvmatrix6d& m, const palette& p, bool lower) {
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
            {
                // A random integer from -1000 to 1000 over 37, for example 37 gives 1.0; the int32
                // cast lets the subtraction go negative.
                float64 value = float64(int32(next() % 2001) - 1000) / 37.0;
                if (!p.specials.empty() && next() % p.one_in == 0)
                    value = p.specials[next() % p.specials.size()];
                // The upper-right 3x3 block (rows 0 to 2, columns 3 to 5) is set to a random
                // signed zero, which gives the lower structure the structured products rely on.
                if (lower && r < 3 && c >= 3)
                    value = next() % 2 ? 0.0 : -0.0;
                m(r, c) = value;
            }
    };
    for (const palette& p : palettes)
    {
        SCOPED_TRACE(p.name);
        for (int round = 0; round < 200; ++round)
        {
            zvmatrix6d a, lower;
            fill(a, p, false);
            fill(lower, p, true);
            // Each structured product must reproduce the plain product's bits, including signed
            // zeros, overflow and infinities.
            ExpectSameBits(zvspatial::Product(a, lower), ReferenceProduct(a, lower), "Product");
            ExpectSameBits(zvspatial::ProductWithLower(a, lower), ReferenceProduct(a, lower), "ProductWithLower");
            ExpectSameBits(zvspatial::LowerProduct(lower, a), ReferenceProduct(lower, a), "LowerProduct");
            for (int c = 0; c < 6; ++c)
            {
                // The columns of a as vectors.
                float64 v[6], want[6], got[6], general[6];
                // Only column 0 is filled and read; column 0 of the product depends only on column
                // 0 of as_column.
                zvmatrix6d as_column;
                for (int r = 0; r < 6; ++r)
                    v[r] = as_column(r, 0) = a(r, c);
                const zvmatrix6d reference = ReferenceProduct(lower, as_column);
                for (int r = 0; r < 6; ++r)
                    want[r] = reference(r, 0);
                // The vector overloads of LowerProduct and Product must match the same reference
                // column.
                zvspatial::LowerProduct(lower, v, got);
                zvspatial::Product(lower, v, general);
                for (int r = 0; r < 6; ++r)
                {
                    EXPECT_TRUE(SameBits(got[r], want[r])) << "LowerProduct vector, row " << r << ": " << got[r]
                                                           << " vs " << want[r];
                    EXPECT_TRUE(SameBits(general[r], want[r])) << "Product vector, row " << r << ": " << general[r]
                                                               << " vs " << want[r];
                }
            }
            // A matrix of zeros alone: the sums must stay +0.
            zvmatrix6d zeros = a;
            // Keeps only each entry's sign as a signed zero.
            for (float64& value : zeros.m)
                value = std::signbit(value) ? -0.0 : 0.0;
            ExpectSameBits(zvspatial::ProductWithLower(zeros, lower), ReferenceProduct(zeros, lower), "zeros");
            ExpectSameBits(zvspatial::LowerProduct(lower, zeros), ReferenceProduct(lower, zeros), "zeros");
        }
    }
}

TEST(MultibodyBuild, WithoutJointsNothingIsBuiltOrLogged)
{
    zvtest::log_capture log("multibody_none");
    zvmodelmanager manager;
    MakeBody(manager, "A", {});
    MakeBody(manager, "B", {1, 0, 0});
    const std::vector<zvuniverse*> before = Elements(manager.DynamicObjects);
    // Even with true, the flag the logging tests use, no joints means no log lines.
    BuildMultibodySystems(manager, true);
    EXPECT_EQ(Elements(manager.DynamicObjects), before);
    EXPECT_EQ(manager.absorbed_objects.count, 0);
    EXPECT_EQ(log.Count("zvmodelmanager"), 0);
    EXPECT_EQ(log.Count("mbs"), 0);
}

// Joints are listed as ab, cd, bc, so cd cannot attach until bc has placed C; a later pass must
// attach it.
TEST(MultibodyBuild, LaterPassAttachesAndMergedGroupsCount)
{
    zvtest::log_capture log("multibody_chain");
    zvmodelmanager manager;
    rigidbody* a = MakeBody(manager, "A", {0, 0, 0});
    rigidbody* b = MakeBody(manager, "B", {1, 0, 0});
    rigidbody* c = MakeBody(manager, "C", {2, 0, 0});
    rigidbody* d = MakeBody(manager, "D", {3, 0, 0});
    multibody_joint* ab = MakeJoint(manager, a, b, {0.5, 0, 0});
    multibody_joint* cd = MakeJoint(manager, c, d, {2.5, 0, 0});
    multibody_joint* bc = MakeJoint(manager, b, c, {1.5, 0, 0});
    BuildMultibodySystems(manager, true);

    const std::vector<zvmultibody*> systems = Systems(manager);
    ASSERT_EQ(systems.size(), 1u);
    zvmultibody* system = systems[0];
    EXPECT_TRUE(system->owned);
    // Two state entries per link (four links here) plus fourteen for the root: 22.
    EXPECT_EQ(system->ny, 2 * 4 + 14);
    EXPECT_EQ(system->aircraft_link, manager.aircraft_element);
    // The joints keep their places, the system is appended at the end, and the bodies leave the
    // list.
    EXPECT_EQ(Elements(manager.DynamicObjects), (std::vector<zvuniverse*>{ab, cd, bc, system}));
    // Absorbed bodies follow link order, not joint order.
    EXPECT_EQ(Elements(manager.absorbed_objects), (std::vector<zvuniverse*>{a, b, c, d}));
    ASSERT_EQ(system->LinkCount(), 4u);
    const rigidbody* order[4] = {a, b, c, d};
    for (uint32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(system->links[i].body, order[i]);
        if (i > 0)
        {
            // Each parent index is below its child's index, so parents always come before
            // children.
            EXPECT_LT(system->links[i].parent, i);
        }
    }
    // Link indices follow tree order: cd gets 3 though it was created second.
    EXPECT_EQ(ab->link_index, 1u);
    EXPECT_EQ(bc->link_index, 2u);
    EXPECT_EQ(cd->link_index, 3u);
    EXPECT_EQ(cd->system, system);
    EXPECT_EQ(system->links[3].joint, cd);

    const std::string text = log.Text();
    // Lines read "mbs joint <parent> <- <child> <name>" and must appear in this order, followed by
    // the summary.
    const char* lines[] = {"    mbs joint 0 <- 1 B\n", "    mbs joint 1 <- 2 C\n", "    mbs joint 2 <- 3 D\n",
                           "    3 multibody joints / 2 components\n"};
    size_t previous = 0;
    for (const char* line : lines)
    {
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_GE(at, previous) << line;
        previous = at;
    }

    zvmodel_summary summary;
    system->CollectModelInfo(summary);
    // Four 1 kg bodies give a mass of 4, and the first moment is 0+1+2+3 = 6 along x.
    EXPECT_DOUBLE_EQ(summary.mass, 4.0);
    ExpectVectorTight(summary.mass_moments, {6, 0, 0});
}

TEST(MultibodyKinematics, JointsKeepTheDescriptionPlacement)
{
    zvmodelmanager manager;
    rigidbody* parent = MakeBody(manager, "P", {0.3, -0.2, 0.1}, 1.0, TurnZ(30));
    rigidbody* child = MakeBody(manager, "C", {1.2, 0.4, -0.5}, 1.0, TurnX(90));
    // The axis (0,0.6,0.8) has unit length; at zero coordinate the child must keep exactly its
    // described frame and position.
    MakeJoint(manager, parent, child, {0.7, 0.1, 0.2}, {0, 0.6, 0.8});
    BuildMultibodySystems(manager, false);
    ASSERT_EQ(Systems(manager).size(), 1u);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(child->rotation.m[i], child->B0.m[i], 1e-12) << i;
    ExpectVectorTight(child->position, child->R0);
}

TEST(MultibodyKinematics, PositiveCoordinateTurnsAboutOrMovesAlongTheAxis)
{
    struct
    {
        uint32 type;
        zvvector3d position;
        zvvector3d x_axis;
    } cases[] = {{0, {std::cos(0.1), std::sin(0.1), 0}, {std::cos(0.1), std::sin(0.1), 0}},
                 {1, {1, 0, 0.1}, {1, 0, 0}}};
    for (const auto& c : cases)
    {
        zvmodelmanager manager;
        rigidbody* a = MakeBody(manager, "A", {});
        rigidbody* b = MakeBody(manager, "B", {1, 0, 0});
        MakeJoint(manager, a, b, {}, {0, 0, 1}, c.type);
        BuildMultibodySystems(manager, false);
        zvmultibody* system = Systems(manager).at(0);
        // Sets the coordinate directly; Refresh recomputes the body placement from it.
        system->links[1].q = 0.1;
        system->Refresh();
        ExpectVectorTight(b->position, c.position);
        // The first row of the rotation is the body x axis.
        ExpectVectorTight({b->rotation.m[0], b->rotation.m[1], b->rotation.m[2]}, c.x_axis);
    }
}

// A held root with one body of 2 kg whose centre lies 1 m from a horizontal hinge.
struct pendulum
{
    zvmodelmanager manager;
    fixed_body* root = nullptr;
    rigidbody* arm = nullptr;
    multibody_joint* joint = nullptr;
    zvmultibody* system = nullptr;
    std::vector<float64> y, dy;

    explicit pendulum(uint32 type = 0)
    {
        // A held root at the origin, a 2 kg arm centred at (1,0,0) with 0.1 about each axis, and a
        // joint about y at the origin.
        root = MakeBody<fixed_body>(manager, "Root", {});
        arm = MakeBody(manager, "Arm", {1, 0, 0}, 2.0);
        arm->Inertia = {{0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.1}};
        joint = MakeJoint(manager, root, arm, {}, {0, 1, 0}, type);
        BuildMultibodySystems(manager, false);
        system = Systems(manager).at(0);
        // Both the system and the arm get the manager's aircraft element before any evaluation.
        system->aircraft_link = manager.aircraft_element;
        arm->aircraft_link = manager.aircraft_element;
        // ny here is two links times two plus fourteen, which is 18.
        y.assign(size_t(system->ny), 0.0);
        dy.assign(size_t(system->ny), 0.0);
        system->GetContinuousState(y.data());
    }

    // One evaluation at (q, qdot) with the servos run: qddot.
    float64 Step(float64 q, float64 qdot, bool servo = true)
    {
        // Entries 2 and 3 are link 1's coordinate and rate; entries 0 and 1 belong to the root
        // link.
        y[2] = q;
        y[3] = qdot;
        system->SetContinuousState(0, y.data());
        // Update runs the servos; skipping it keeps torque set by AddForce untouched.
        if (servo)
            system->Update(0);
        system->GetDerivatives(0, y.data(), dy.data());
        return dy[3];
    }
};

TEST(MultibodyDynamics, HingedBodyUnderAFixedRootFalls)
{
    pendulum p;
    const float64 qddot = p.Step(0, 0);
    // Torque m g r = 2·9.81·1 over inertia about the hinge 0.1 + 2·1² = 2.1 gives about 9.343.
    EXPECT_NEAR(std::fabs(qddot), 2 * 9.81 / 2.1, 1e-9);
    // The coordinate's derivative is the rate, which is zero here.
    EXPECT_DOUBLE_EQ(p.dy[2], 0.0);
    EXPECT_LT(p.system->links[1].a[5], 0.0);  // the centre accelerates down
    // At zero rate there is no centripetal part, so the x component is zero.
    EXPECT_NEAR(p.system->links[1].a[3], 0.0, 1e-12);
    // The held root's fourteen entries do not change.
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(p.dy[4 + k], 0.0) << k;
    for (float64 value : p.system->links[0].a)
        EXPECT_EQ(value, 0.0);
    ExpectVectorTight(p.root->acceleration, {});
}

// A 3 kg root, a hinge to 2 kg B, then a slide to 0.5 kg C; with only gravity the whole tree must
// fall with no joint motion.
TEST(MultibodyDynamics, FreeTreeFallsAsOneWithoutJointMotion)
{
    zvmodelmanager manager;
    rigidbody* a = MakeBody(manager, "A", {}, 3.0);
    rigidbody* b = MakeBody(manager, "B", {1, 0, 0}, 2.0);
    rigidbody* c = MakeBody(manager, "C", {1, 1, 0}, 0.5);
    MakeJoint(manager, a, b, {0.5, 0, 0}, {0, 1, 0});
    MakeJoint(manager, b, c, {1, 0.5, 0}, {0, 1, 0}, 1);
    BuildMultibodySystems(manager, false);
    zvmultibody* system = Systems(manager).at(0);
    for (rigidbody* body : {a, b, c})
        body->aircraft_link = manager.aircraft_element;

    std::vector<uint32> words(size_t(system->ny));
    // Three links times two plus fourteen root entries make 20 descriptor words.
    EXPECT_EQ(system->GetStateDescriptors(words.data()), 20);
    EXPECT_EQ(words[4], 0x20001u);
    EXPECT_EQ(words[5], 0x20000u);
    EXPECT_EQ(words[6], 0x30003u);
    EXPECT_EQ(words[9], 0x40000u);
    EXPECT_EQ(words[12], 0x90004u);
    EXPECT_EQ(words[19], 0x90000u);

    std::vector<float64> y(20), dy(20);
    system->GetContinuousState(y.data());
    // The root starts at the identity orientation.
    EXPECT_EQ(y[12], 1.0);  // the root quaternion's w
    system->SetContinuousState(0, y.data());
    system->Update(0);
    system->GetDerivatives(0, y.data(), dy.data());
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(dy[size_t(i)], 0.0, 1e-9) << i;
    ExpectVectorTight({dy[9], dy[10], dy[11]}, {0, 0, -9.81}, 1e-9);
    ExpectVectorTight(a->acceleration, {0, 0, -9.81}, 1e-9);
    // 96.2361, the squared magnitude of the fall acceleration.
    EXPECT_NEAR(a->peak_acceleration, 9.81 * 9.81, 1e-7);
    // The root's remaining rates are zero, so it neither turns nor changes its angular rate.
    for (int i = 12; i < 20; ++i)
        EXPECT_NEAR(dy[size_t(i)], 0.0, 1e-9) << i;
}

TEST(MultibodyDynamics, LockServoAndFriction)
{
    enum input
    {
        kNone,
        kConstant
    };
    struct
    {
        const char* name;
        float64 lock;
        input position;
        float64 Kp, Kd, Deadband, Friction;
        float64 q, qdot;
        float64 expected_tau;
        float64 expected_qddot;  // NaN: not checked
    } cases[] = {
        {"locked, only brakes", 0.5, kNone, 0, 0, 0, 0, 0.3, 2, 0, -2000},
        {"locked, driven to x", 0.7, kConstant, 0, 0, 0, 0, 0.3, 2, 0, 250000 * 0.2 - 2000},
        {"upper band bound", 0, kConstant, 100, 10, 0.25, 0, 0.75, 5, 0, NAN},
        {"lower band bound", 0, kConstant, 100, 10, 0.25, 0, 0.25, 5, 0, NAN},
        {"above the band", 0, kConstant, 100, 10, 0.25, 0, 1.0, 5, -(100 * 0.25 + 50), NAN},
        {"below the band", 0, kConstant, 100, 10, 0.25, 0, 0.0, 5, -(100 * -0.25 + 50), NAN},
        {"no gains", 0, kNone, 0, 0, 0, 0, 0.4, 5, 0, NAN},
        {"unconnected pulls to 0", 0, kNone, 10, 0, 0, 0, 0.5, 0, -5, NAN},
        {"huge friction holds", 0, kNone, 0, 0, 0, 1e12, 0.0, 1.5, 0, -200 * 1.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        pendulum p;
        p.joint->InputLock.SetConstant(c.lock);
        if (c.position == kConstant)
            p.joint->InputPosition.SetConstant(0.5);
        zvmultibody_link& link = p.system->links[1];
        link.Kp = c.Kp;
        link.Kd = c.Kd;
        link.Deadband = c.Deadband;
        link.Friction = c.Friction;
        const float64 qddot = p.Step(c.q, c.qdot);
        EXPECT_NEAR(link.tau, c.expected_tau, 1e-9);
        if (!std::isnan(c.expected_qddot))
        {
            // Relative tolerance of 1e-6 plus an absolute 1e-9 for values near zero.
            EXPECT_NEAR(qddot, c.expected_qddot, 1e-6 * std::fabs(c.expected_qddot) + 1e-9);
        }
    }

    // AddForce and AddFriction reach the link; a small bound lets the joint slide.
    pendulum p;
    // The servo is not run, so the torque and bound set next are not overwritten.
    p.Step(0, 0, false);
    p.joint->AddFriction(1.0);
    p.joint->AddForce(3.0);
    EXPECT_EQ(p.system->links[1].tau, 3.0);
    EXPECT_EQ(p.system->links[1].frictionBound, 1.0);
    p.system->GetDerivatives(0, p.y.data(), p.dy.data());
    // (19.62 + 3 - 1)/2.1 ≈ 10.295: friction of 1 only reduces the driving torque, so the joint
    // still moves.
    EXPECT_NEAR(std::fabs(p.dy[3]), (2 * 9.81 + 3.0 - 1.0) / 2.1, 1e-9);
}

TEST(MultibodyJoint, ScaleByJointType)
{
    for (uint32 type : {0u, 1u})
    {
        multibody_joint joint;
        joint.Type = type;
        joint.Kp = 3;
        joint.Kd = 5;
        joint.R0 = {1, 2, 3};
        joint.X0 = {0, 1, 0};
        joint.Deadband = 0.1;
        joint.Friction = 7;
        joint.InitialVelocity = 0.5;
        // Factor 2: a slide scales Kp by 2² = 4 and Kd by 2^2.5 ≈ 5.66; a hinge scales Kp by 2⁴ =
        // 16 and Kd by 2^4.5 ≈ 22.6.
        joint.Scale(2, 1);
        EXPECT_DOUBLE_EQ(joint.Kp, 3 * (type == 1 ? 4.0 : 16.0));
        EXPECT_DOUBLE_EQ(joint.Kd, 5 * std::pow(2.0, type == 1 ? 2.5 : 4.5));
        // R0 scales with length while the direction X0 stays, and the band, friction and initial
        // rate are unchanged.
        ExpectVectorTight(joint.R0, {2, 4, 6});
        ExpectVectorTight(joint.X0, {0, 1, 0});
        EXPECT_EQ(joint.Deadband, 0.1);
        EXPECT_EQ(joint.Friction, 7);
        EXPECT_EQ(joint.InitialVelocity, 0.5);
    }
}

TEST(MultibodyJoint, ValueOutputsAndActionsInsideAndOutsideASystem)
{
    zvtypeinfo* type = multibody_joint::StaticTypeInfo();
    const char* names[] = {"Body0", "Body1", "R0", "X0", "Kp", "Kd", "Deadband", "Friction", "Type",
                           "InitialVelocity", "Value", "InputLock", "InputPosition", "Output", "OutputSpeed",
                           "AddForce", "OutputRotationAngle", "OutputRotationSpeed", "AddTorque", "AddFriction"};
    const int64 own = int64(std::size(names));
    // The joint's own twenty properties are the last ones in the type's list, in this order;
    // earlier entries come from base types.
    const int64 first = type->properties.count - own;
    ASSERT_GE(first, 0);
    for (int64 i = 0; i < own; ++i)
    {
        const zvstring_literal& name = type->properties[first + i]->name;
        EXPECT_EQ(std::string(name.text, size_t(name.length)), names[i]) << i;
    }
    zv2propertyinfo* value_property = type->properties[first + 10];
    EXPECT_EQ(value_property->flags, 0x200000u);

    // A joint outside any system: its value is stored locally, position and speed read 0, and
    // force and friction calls are accepted.
    multibody_joint loose;
    value_property->ReadText(&loose, zvstring("0.3"));
    EXPECT_EQ(loose.value, 0.3);
    EXPECT_EQ(loose.GetValue(), 0.3);
    EXPECT_EQ(loose.Position(), 0.0);
    EXPECT_EQ(loose.Speed(), 0.0);
    loose.AddForce(1);
    loose.AddFriction(1);
    loose.PostInitialise();
    // After PostInitialise the loose joint's axis is (1,0,0).
    ExpectVectorTight(loose.axis, {1, 0, 0});

    pendulum p;
    // Inside a system, SetValue writes the link coordinate directly.
    p.joint->SetValue(0.3);
    EXPECT_EQ(p.system->links[1].q, 0.3);
    EXPECT_EQ(p.joint->GetValue(), 0.3);
    EXPECT_EQ(p.joint->Position(), 0.3);
    p.system->links[1].qdot = -2;
    EXPECT_EQ(p.joint->Speed(), -2);

    // PostInitialise picks up a moved joint point.
    p.joint->R0 = {0.5, 0, 0};
    // PostInitialise copies the moved R0 into the link; with the root at the origin, b and
    // anchorParent both become (0.5,0,0).
    p.joint->PostInitialise();
    ExpectVectorTight(p.system->links[1].b, {0.5, 0, 0});
    ExpectVectorTight(p.system->links[1].anchorParent, {0.5, 0, 0});
}

TEST(MultibodyOutputs, ChildQuaternionKeepsItsHemisphere)
{
    zvmodelmanager manager;
    rigidbody* a = MakeBody(manager, "A", {});
    rigidbody* b = MakeBody(manager, "B", {1, 0, 0});
    MakeJoint(manager, a, b);
    BuildMultibodySystems(manager, false);
    zvmultibody* system = Systems(manager).at(0);
    system->links[1].q = 0.4;
    system->Refresh();
    const zvquaterniond derived = b->orientation;
    // Without a flip the derived orientation has positive w.
    ASSERT_GT(derived.w, 0);
    b->orientation = {-derived.w, -derived.x, -derived.y, -derived.z};
    zvmessagepump pump(4096, false);
    // With the stored orientation negated, WriteOutputs keeps the negative hemisphere rather than
    // jumping back.
    system->WriteOutputs(pump);
    EXPECT_NEAR(b->orientation.w, -derived.w, 1e-12);
    EXPECT_NEAR(b->orientation.z, -derived.z, 1e-12);
    system->WriteOutputs(pump);
    // A second write still stays in the negative hemisphere.
    EXPECT_LT(b->orientation.w, 0);
}

TEST(MultibodyBuild, GroupsThatAreNoTreeAreRefused)
{
    struct
    {
        const char* name;
        std::vector<std::pair<int, int>> joints;  // body indices; -1: a jointlinear
        int bodies;
        size_t systems;
        int errors;
    } cases[] = {
        {"rootless loop", {{0, 1}, {1, 2}, {2, 0}}, 3, 0, 1},
        {"closed loop", {{0, 1}, {1, 2}, {0, 2}}, 3, 0, 1},
        {"not a rigid body", {{0, -1}, {0, 1}}, 2, 1, 1},
        {"same body", {{0, 0}}, 1, 0, 1},
        {"many pairs", {}, 80, 40, 0},
    };
    // The 40 disjoint pairs (0,1), (2,3) … (78,79) must give 40 separate systems and no errors.
    cases[4].joints.clear();
    for (int k = 0; k < 40; ++k)
        cases[4].joints.push_back({2 * k, 2 * k + 1});
    int run = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvtest::log_capture log("multibody_refused_" + std::to_string(run++));
        zvmodelmanager manager;
        std::vector<rigidbody*> bodies;
        for (int i = 0; i < c.bodies; ++i)
            bodies.push_back(MakeBody(manager, ("B" + std::to_string(i)).c_str(), {float64(i), 0, 0}));
        // Each run adds a jointlinear; the -1 case passes it where a rigid body is expected, so
        // the builder must refuse that joint.
        jointlinear* other = new jointlinear;
        other->Name = zvstring("L");
        manager.DynamicObjects.Append(other);
        for (const auto& [first, second] : c.joints)
            MakeJoint(manager, bodies[size_t(first)],
                      second < 0 ? reinterpret_cast<rigidbody*>(other) : bodies[size_t(second)]);
        BuildMultibodySystems(manager, true);
        const std::vector<zvmultibody*> systems = Systems(manager);
        EXPECT_EQ(systems.size(), c.systems);
        // Errors are the log lines ending in "not built" or "left out".
        EXPECT_EQ(log.Count("not built\n") + log.Count("left out\n"), c.errors);
        size_t absorbed = 0;
        for (zvmultibody* system : systems)
            absorbed += system->LinkCount();
        // Only bodies that became links are absorbed: their count equals the total links of all
        // built systems.
        EXPECT_EQ(size_t(manager.absorbed_objects.count), absorbed);
        // Each build writes exactly one summary line, even when groups were refused.
        EXPECT_EQ(log.Count("multibody joints / "), 1);
    }
}
}  // namespace
