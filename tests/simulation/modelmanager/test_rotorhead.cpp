// Rotor head: inflow curve, wash field, control mixing, crash, outputs, derivatives, friction,
// downwash markers and scaling.
#include "simulation/modelmanager/rotorhead.h"

#include "avionics/cockpit/telemetry.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvrandom.h"
#include "modelmanager_test_helpers.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using mmtest::ExpectVector;

// Axes as rows.
zvmatrix3d Axes(const zvvector3d& x, const zvvector3d& y, const zvvector3d& z)
{
    // Fills the matrix row by row, so row 0 holds x, row 1 holds y and row 2 holds z;
    // Axes({0,1,0},{-1,0,0},{0,0,1}) is a quarter turn about z whose first row is world y.
    return zvmatrix3d{{x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z}};
}

// Each test gets a fresh head with its own rotor, frame and telemetry. The tests set members
// directly, call Update, GetWash, GetDerivatives or WriteOutputs, and then read the results back
// from the same members.
class RotorHeadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All three pointers are wired before the test body runs. BladeAndPaddlePitch shows that a
        // null Frame makes pitch, wash and derivatives come out zero, so most tests depend on this
        // wiring.
        head.Rotor = &rotor;
        head.Frame = &frame;
        head.telemetry_link = &report;
    }

    // Sets the continuous state from the current members, clearing the sums as an integrator would.
    void Restate()
    {
        float64 y[rotorhead::kStateCount];
        head.GetContinuousState(y);
        head.SetContinuousState(0, y);
    }

    // The tests expect GetDerivatives also to refresh derived members such as rotor_speed;
    // OutputsInOrder reads 5.0 right after calling this.
    std::vector<float64> Derivatives()
    {
        // Prefilled with -1 so that any slot GetDerivatives leaves unwritten stays visible; the
        // no-frame case expects every slot to be overwritten with 0.
        std::vector<float64> dy(rotorhead::kStateCount, -1.0);
        // The state pointer is null, so the tests load state into the head through Restate
        // beforehand and expect the derivatives to come from the head's own members.
        head.GetDerivatives(0, nullptr, dy.data());
        return dy;
    }

    rigidbody rotor;
    rigidbody frame;
    telemetry report;
    rotorhead head;
};

TEST(RotorInflow, MomentumTheoryRanges)
{
    // Just above -1 the result must meet the golden ratio within 1e-9, so the upper branch reaches
    // -1 without a jump. At exactly -2 the result is 0.941644, which fits neither relation given
    // below.
    const float64 golden = (std::sqrt(5.0) + 1.0) / 2.0;
    // The rows at 0, -1 and 3 satisfy f² + x·f = 1 (at 3: 0.0917 + 0.9083 = 1). The rows just
    // below -2 and at -3 satisfy f² + x·f = -1 instead, and at x = -2 that relation has the double
    // root f = 1.
    const struct
    {
        float64 x;
        float64 f;
        float64 tolerance;
    } curve[] = {{0.0, 1.0, 1e-12},
                 {-1.0, 1.618034, 1e-6},
                 {-1.0 + 1e-12, golden, 1e-9},
                 {-2.0, 0.941644, 1e-6},
                 {-2.0 - 1e-12, 1.0, 1e-5},  // the brake branch's square root is steep here
                 {3.0, (std::sqrt(13.0) - 3.0) / 2.0, 1e-12},
                 {-3.0, (3.0 - std::sqrt(5.0)) / 2.0, 1e-12}};
    for (const auto& r : curve)
    {
        SCOPED_TRACE(r.x);
        EXPECT_NEAR(rotorhead::InflowRatio(r.x), r.f, r.tolerance);
    }

    const float64 rho = 1.2;
    const float64 radius = 2.0;
    const float64 thrust = 5000.0;
    // Momentum-theory hover value sqrt(T / (2ρπR²)): 5000 / (2·1.2·π·4) ≈ 165.8, so about 12.88
    // m/s.
    const float64 hover = std::sqrt(thrust / (2.0 * rho * zvmath::kPi * radius * radius));
    EXPECT_NEAR(rotorhead::InducedVelocity(thrust, 0, 0, rho, radius), hover, 1e-12);
    // With the third argument at twice the hover value, the expected result is exactly half of
    // hover, about 6.44 m/s.
    EXPECT_NEAR(rotorhead::InducedVelocity(thrust, 0, 2.0 * hover, rho, radius), hover / 2.0, 1e-12);
    for (const float64 climb : {-12.0, -4.0, 0.0, 3.0, 9.0})
    {
        SCOPED_TRACE(climb);
        const float64 up = rotorhead::InducedVelocity(thrust, climb, 1.5, rho, radius);
        EXPECT_NE(up, 0.0);
        // Reversing both thrust and climb must give the exact negative of the forward result, for
        // every climb rate in the list.
        EXPECT_NEAR(rotorhead::InducedVelocity(-thrust, -climb, 1.5, rho, radius), -up, 1e-12);
    }
    // Thrust of ±0.001 N must give exactly zero, not a tiny value, so the small-thrust cutoff lies
    // above this magnitude.
    EXPECT_EQ(rotorhead::InducedVelocity(0.001, 0, 0, rho, radius), 0.0);
    EXPECT_EQ(rotorhead::InducedVelocity(-0.001, 0, 0, rho, radius), 0.0);
}

// Every expected wash is vertical. It factors into a radial shape (0 at the hub, 0.5 at half
// radius, 1 at the rim), a fore-and-aft skew term, the ground factor and the inflow of 3.
TEST_F(RotorHeadTest, WashField)
{
    head.Radius = 2.0;
    head.inflow = 3.0;
    head.ground_distance = 4.0;  // 2R: ground factor 1.1
    // Skew term: mu is forward speed over rotor speed times radius, e.g. 2.4 / (10·2) = 0.12. The
    // coefficient is 1.2 at that mu and 0.6 at mu 0.24, so coefficient times mu stays 0.144. The
    // term is 0.25 times the signed offset along the velocity over R: +0.5 ahead, -1.0 behind. At
    // rotor speed 0.1 the term drops out.
    const struct
    {
        const char* what;
        zvvector3d velocity;
        float64 rotor_speed;
        zvvector3d point;
        float64 ground;
        float64 expected;
    } rows[] = {
        {"hub", {5, 0, 0}, 20, {0, 0, 0}, 4.0, 0.0},
        {"on the ground", {5, 0, 0}, 20, {1, 1, 0}, 0.0, 0.0},
        {"mu exactly 0.12", {2.4, 0, 0}, 10, {1, 0, 0}, 4.0, 0.5 * (1 + 1.2 * 0.25 * 0.5) * 1.1 * 3.0},
        {"mu above 0.12", {4.8, 0, 0}, 10, {1, 0, 0}, 4.0, 0.5 * (1 + 0.6 * 0.25 * 0.5) * 1.1 * 3.0},
        {"rotor speed exactly 0.1", {4.8, 0, 0}, 0.1, {1, 0, 0}, 4.0, 0.5 * 1.1 * 3.0},
        {"behind the hub", {2.4, 0, 0}, 10, {-2, 0, 0}, 4.0, 1.0 * (1 - 1.2 * 0.25 * 1.0) * 1.1 * 3.0},
        {"half the ground factor", {0, 0, 0}, 10, {0, 2, 0}, 2.0, 1.0 * 0.55 * 3.0},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        frame.velocity = r.velocity;
        head.rotor_speed = r.rotor_speed;
        // Ground distance 4 (2R) gives factor 1.1, ground distance 2 (R) gives 0.55, and 0 gives
        // no wash at all.
        head.ground_distance = r.ground;
        ExpectVector(head.GetWash(r.point), 0, 0, r.expected, 1e-12);
    }

    // Centred on the rotor body when asked, on the frame otherwise.
    frame.velocity = {};
    head.ground_distance = 4.0;
    rotor.position = {0, 0, 1};
    // Without RotorOffset the centre is the frame origin, so (0,0,1) lies 1 m = 0.5R away and gets
    // shape 0.5: 0.5·1.1·3 = 1.65.
    EXPECT_NEAR(head.GetWash(rotor.position).z, 0.5 * 1.1 * 3.0, 1e-12);
    // With RotorOffset set, the centre moves to the rotor body. The same point becomes the hub and
    // gets zero wash, while (0,0,3) is 2 m = R away and gets the full 1.1·3 = 3.3.
    head.RotorOffset = true;
    ExpectVector(head.GetWash(rotor.position), 0, 0, 0);
    ExpectVector(head.GetWash({0, 0, 3}), 0, 0, 1.1 * 3.0);

    // No ground within 2R: Update leaves the distance at 2R.
    head.ground_distance = 0.0;
    // Starting from 0, a value that would zero the wash, shows that Update writes the distance
    // rather than keeping the old one.
    head.Update(0);
    EXPECT_EQ(head.ground_distance, 4.0);
}

TEST_F(RotorHeadTest, BladeAndPaddlePitch)
{
    const float64 disc[2] = {0.6, 0.8};
    const float64 c = 0.5, p = 0.3, r = 0.7;
    head.CollectiveControl.SetConstant(c);
    head.CyclicPitchControl.SetConstant(p);
    head.CyclicRollControl.SetConstant(r);
    const float64 a = 0.6, b = 0.8;  // frame components of the blade direction
    // Blade pitch is collective times 0.1 minus half of 0.1 times the cyclic mix: 0.05 −
    // 0.05·(0.3·0.8 + 0.7·0.6) = 0.05 − 0.033 = 0.017.
    EXPECT_NEAR(head.GetBladePitch(disc, {}), c * 0.1 - 0.5 * 0.1 * (p * b + r * a), 1e-12);

    // A quarter-turn swashplate rotation swaps the blade components, pairing p with a and r with
    // −b: 0.05 − 0.05·(0.18 − 0.56) = 0.069.
    head.SwashplateRotation = zvmath::kPi / 2;
    EXPECT_NEAR(head.GetBladePitch(disc, {}), c * 0.1 - 0.5 * 0.1 * (p * a - r * b), 1e-12);
    // Paddle pitch uses the same rotated mix with gain −0.1 and no collective: −0.1·(−0.38) =
    // 0.038.
    EXPECT_NEAR(head.GetPaddlePitch(disc), -0.1 * (p * a - r * b), 1e-12);
    head.SwashplateRotation = 0;

    // Once crashed, the collective term vanishes and both cyclic inputs read as 2.0, giving
    // −0.05·(1.6 + 1.2) = −0.14; paddle pitch still uses the live inputs.
    head.crashed = true;
    EXPECT_NEAR(head.GetBladePitch(disc, {}), -0.5 * 0.1 * (2.0 * b + 2.0 * a), 1e-12);
    EXPECT_NEAR(head.GetPaddlePitch(disc), -0.1 * (p * b + r * a), 1e-12);
    head.crashed = false;

    // A flybar tilted by 0.3 rad about x adds its tilt through CyclicPaddle.
    rigidbody paddle;
    const float64 s = std::sin(0.3), k = std::cos(0.3);
    paddle.rotation = Axes({1, 0, 0}, {0, k, s}, {0, -s, k});
    const float64 untilted = head.GetBladePitch(disc, {});
    head.Paddle = &paddle;
    // The paddle's y axis gains a z part of sin 0.3 ≈ 0.2955. Pitch drops by that times 0.4 times
    // disc[1] = 0.8, about 0.0946.
    EXPECT_NEAR(head.GetBladePitch(disc, {}), untilted - s * 0.4 * disc[1], 1e-12);

    // The disc coordinates come from the rotor's axes.
    rotor.rotation = Axes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    // The result takes the dot products with the rotor's x and y rows and drops the third:
    // (0.6,0.8,0.5)·(0,1,0) = 0.8 and ·(−1,0,0) = −0.6.
    ExpectVector(head.ToDiscPlane({0.6, 0.8, 0.5}), 0.8, -0.6, 0);

    // Without a frame nothing is computed.
    head.Frame = nullptr;
    EXPECT_EQ(head.GetBladePitch(disc, {}), 0.0);
    EXPECT_EQ(head.GetPaddlePitch(disc), 0.0);
    ExpectVector(head.GetWash({1, 0, 0}), 0, 0, 0);
    std::vector<float64> dy = Derivatives();
    EXPECT_EQ(dy, std::vector<float64>(rotorhead::kStateCount, 0.0));
    // Without a frame, Update only has to return; nothing is asserted.
    head.Update(0);
}

// The threshold is strict: exactly kCrashAcceleration leaves the head intact, and the next larger
// double sets both crashed and the telemetry damage flag.
TEST_F(RotorHeadTest, CrashAndDiscreteState)
{
    frame.peak_acceleration = rotorhead::kCrashAcceleration;
    head.Update(0);
    EXPECT_FALSE(head.crashed);
    EXPECT_FALSE(report.damaged);
    frame.peak_acceleration = std::nextafter(rotorhead::kCrashAcceleration, 1e300);
    head.Update(0);
    EXPECT_TRUE(head.crashed);
    EXPECT_TRUE(report.damaged);

    const struct
    {
        float64 z;
        bool crashed;
    } rows[] = {{0.5, true}, {std::numeric_limits<float64>::quiet_NaN(), false}, {0.0, false}, {-1.0, true}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.z);
        head.SetDiscreteState(&r.z);
        EXPECT_EQ(head.crashed, r.crashed);
        float64 z = -5;
        head.GetDiscreteState(&z);
        EXPECT_EQ(z, r.crashed ? 1.0 : 0.0);
        z = -5;
        head.GetNextDiscreteState(&z);
        EXPECT_EQ(z, r.crashed ? 1.0 : 0.0);
    }
}

// Copies the first eight payload bytes with memcpy, which needs no alignment of the payload
// pointer.
float64 PayloadDouble(const zvmessagepump_iterator& it)
{
    float64 value = 0;
    std::memcpy(&value, it.Payload(), sizeof value);
    return value;
}

// Registration names the outputs "main" plus a suffix, and WriteOutputs must emit exactly these
// five doubles in this order.
TEST_F(RotorHeadTest, OutputsInOrder)
{
    zvmodelmanager manager;
    head.Name = zvstring("main");
    head.RegisterOutputs(manager);
    const char* suffixes[5] = {".RotationAngle", ".RotationSpeed", ".Flapping", ".FlybarFlapping", ".AOA"};

    frame.angular_velocity = {0, 0, 1};
    rotor.angular_velocity = {0.5, 0, -4};
    Restate();
    Derivatives();
    // The expected 5 is the rotor's z spin relative to the frame, |−4 − 1|; the 0.5 about x does
    // not change it.
    EXPECT_NEAR(head.rotor_speed, 5.0, 1e-12);

    head.flapping = {0.1, 0.2, 0.05};
    head.flapping_filtered = {0.05, 0.1, 0.1};
    head.load_filtered = 0.3;
    // With rotor x along world x the angle output is −π/2, and each further quarter turn of the
    // rotor axes lowers it by π/2 down to −2π, so no wrapping into a ±π range is expected.
    const struct
    {
        zvmatrix3d rotor_axes;
        float64 angle;
    } rows[] = {{zvmatrix3d::Identity(), -zvmath::kPi / 2},
                {Axes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), -zvmath::kPi},
                {Axes({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}), -3 * zvmath::kPi / 2},
                {Axes({0, -1, 0}, {1, 0, 0}, {0, 0, 1}), -2 * zvmath::kPi}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.angle);
        rotor.rotation = r.rotor_axes;
        // A fresh pump for each row, so the loop sees only this write's messages.
        zvmessagepump pump(4096, false);
        head.WriteOutputs(pump);
        std::vector<float64> doubles;
        size_t count = 0;
        for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next(), ++count)
        {
            ASSERT_LT(count, 5u);
            EXPECT_EQ(it.Id(), manager.GetMessageId(zvstring("main") + zvstring(suffixes[count])));
            doubles.push_back(PayloadDouble(it));
        }
        ASSERT_EQ(count, 5u);
        EXPECT_NEAR(doubles[0], r.angle, 1e-12);
        EXPECT_NEAR(doubles[1], 5.0, 1e-12);
        EXPECT_NEAR(doubles[2], 0.1, 1e-12);
        // AOA is expected to be 10·0.15 + 5·0.3 = 3.0, where the second term is rotor speed times
        // load_filtered.
        EXPECT_NEAR(doubles[4], 10.0 * 0.15 + 5.0 * 0.3, 1e-12);
    }
}

TEST_F(RotorHeadTest, DerivativesFollowReports)
{
    head.load_filtered = 0.2;
    head.flap_normal = {0.1, 0, 0.995};
    head.flybar_normal = {0, 0.1, 0.995};
    head.flapping_filtered = {0.01, 0.02, 0.03};
    Restate();
    std::vector<float64> dy = Derivatives();
    for (int32 i : {0, 1, 2, 4, 5, 6, 7, 12, 13, 14})
        EXPECT_EQ(dy[i], 0.0) << i;
    EXPECT_EQ(head.flapping.z, 0.0);
    // With no blade reports since Restate, slot 8 decays at rate 50 (−50·0.2 = −10). Slots 9 and
    // 11 relax flapping_filtered at rate 2, toward −0.1 and 0 here.
    EXPECT_NEAR(dy[8], -50.0 * 0.2, 1e-12);
    EXPECT_NEAR(dy[9], 2.0 * (-0.1 - 0.01), 1e-12);
    EXPECT_NEAR(dy[11], 2.0 * (0.0 - 0.03), 1e-12);

    // Two blade spans, one tilted up by 0.2 rad: the tip-path normal settles perpendicular to both.
    const float64 tilt = 0.2;
    const zvvector3d spans[2] = {{std::cos(tilt), 0, std::sin(tilt)}, {0, 1, 0}};
    // The target is perpendicular to both spans: (−sin, 0, cos)·(cos, 0, sin) = 0, and its y part
    // is 0.
    const zvvector3d target{-std::sin(tilt), 0, std::cos(tilt)};
    head.flap_normal = {0, 0, 1};
    // Runs 600 explicit Euler steps of 0.001 on flap_normal only. Restate clears the sums each
    // step, so every step sees exactly the two fresh reports.
    for (int32 step = 0; step < 600; ++step)
    {
        Restate();
        for (const zvvector3d& s : spans)
        {
            head.AddBladeLoad(2.0);
            head.AddBladeFlapping(s);
        }
        dy = Derivatives();
        if (step == 0)
        {
            EXPECT_LT(dy[0], 0.0);
            EXPECT_EQ(dy[1], 0.0);
            // Slot 8 relaxes toward the summed load 2 + 2 = 4: (4 − 0.2)·50 = 190.
            EXPECT_NEAR(dy[8], (4.0 - 0.2) * 50.0, 1e-9);
            // Coning: -RotationDirection · (s·z_R), averaged.
            EXPECT_NEAR(head.flapping.z, std::sin(tilt) / 2.0, 1e-12);
        }
        // Only flap_normal is advanced, by hand; every other state is held by the next Restate.
        for (int32 i = 0; i < 3; ++i)
            (&head.flap_normal.x)[i] += 0.001 * dy[i];
    }
    // After 0.6 time units the normal must match the target within 1e-6.
    ExpectVector(head.flap_normal, target.x, target.y, target.z, 1e-6);

    // A paddle span along x pulls the flybar normal towards the plane perpendicular to it.
    head.flybar_normal = {0.1, 0, 0.995};
    Restate();
    head.AddPaddleFlapping({1, 0, 0});
    dy = Derivatives();
    // For flybar normal (0.1, 0, 0.995) and a paddle span along x, slot 12 falls at −10 and slot
    // 14 rises at 0.5, shrinking the normal's part along the span.
    EXPECT_NEAR(dy[12], -10.0, 1e-9);
    EXPECT_NEAR(dy[14], 0.5, 1e-9);
}

TEST_F(RotorHeadTest, CyclicFrictionCouplesFrameAndRotor)
{
    head.CyclicRollInput.SetConstant(1.0);
    frame.angular_velocity = {0, 0, 3};
    rotor.angular_velocity = {0, 0, 1};
    head.Update(0);
    // Input 1.0 and relative spin 3 − 1 = 2 give a moment of 0.015·2 = 0.03 about z. It acts
    // against the frame and with the opposite sign on the rotor, so the pair sums to zero.
    ExpectVector(frame.moment_sum, 0, 0, -0.015 * 2.0, 1e-12);
    ExpectVector(rotor.moment_sum, 0, 0, 0.015 * 2.0, 1e-12);
}

TEST_F(RotorHeadTest, DownwashMarkersLandUnderTheWash)
{
    // A fixed seed makes the random marker position repeatable.
    zvrandom::Seed(7);
    head.Radius = 2.0;
    head.inflow = 5.0;
    frame.position = {3, 4, 10};
    const zvvector3d ground{3, 4, 0};
    // Height 10 over radius 2, plus 1, gives the denominator 6.
    const float64 distance = 10.0 / 2.0 + 1.0;
    // Updates until the first marker appears, at most 100 times.
    for (int32 i = 0; i < 100 && report.splash_count == 0; ++i)
        head.Update(0);
    ASSERT_EQ(report.splash_count, 1u);
    const zvvector3d marker = report.splash_positions[0];
    const float64 s = std::hypot(marker.x - ground.x, marker.y - ground.y) / head.Radius;
    // The marker lies inside the disc, and its z follows (s − s²)/6, which is zero at the centre
    // and at the rim.
    EXPECT_LT(s, 1.0);
    EXPECT_NEAR(marker.z, (s - s * s) / distance, 1e-12);

    for (int32 i = 0; i < 600; ++i)
        head.Update(0);
    // Further updates fill the slots up to kMaxPositionsPerFrame and leave the first marker
    // exactly where it was.
    EXPECT_EQ(report.splash_count, telemetry::kMaxPositionsPerFrame);
    ExpectVector(report.splash_positions[0], marker.x, marker.y, marker.z, 0);

    // Wash pointing up gives no marker.
    telemetry other;
    head.telemetry_link = &other;
    // Negative inflow makes the wash point up, so 50 updates must record nothing in the fresh
    // telemetry.
    head.inflow = -5.0;
    for (int32 i = 0; i < 50; ++i)
        head.Update(0);
    EXPECT_EQ(other.splash_count, 0u);
}

// A blade-like element holding a rotor-head reference, and a rotor head of a derived type.
class blade_probe : public zvuniverse
{
    // Registered below through rotorhead::AddLink, so its Head property links only to objects of
    // type rotorhead or a type derived from it.
    ZV_DECLARE_TYPE(blade_probe)
public:
    rotorhead* Head = nullptr;
};

// A derived type with no properties of its own, used to show that the link accepts subclasses.
class rotorhead_variant : public rotorhead
{
    ZV_DECLARE_TYPE(rotorhead_variant)
};

// Adds Head as a link property at that member's offset.
void RegisterBladeProbe(zvtypeinfo& type) { rotorhead::AddLink(type, "Head", zvoffset_of(&blade_probe::Head), 0); }
}  // namespace

ZV_REGISTER_TYPE(blade_probe, zvuniverse, RegisterBladeProbe)
ZV_REGISTER_TYPE(rotorhead_variant, rotorhead, mmtest::RegisterNothing)

namespace
{
TEST(RotorHeadType, LinkAcceptsOnlyRotorHeads)
{
    rotorhead head;
    rotorhead_variant variant;
    rigidbody body;
    zvlink_context context;
    // Resolves three names to typed pointers and anything else to an empty one; the variant is
    // handed over as a rotorhead pointer with its own type info.
    context.AddTypedPointerResolver(0, [&](const zvstring& name) -> zvtyped_pointer {
        if (name == zvstring("head"))
            return {rotorhead::StaticTypeInfo(), &head};
        if (name == zvstring("variant"))
            return {rotorhead_variant::StaticTypeInfo(), static_cast<rotorhead*>(&variant)};
        if (name == zvstring("body"))
            return {rigidbody::StaticTypeInfo(), &body};
        return {};
    });
    zv2propertyinfo* property = blade_probe::StaticTypeInfo()->FindProperty("Head");
    ASSERT_NE(property, nullptr);
    blade_probe probe;
    // A rigidbody is refused: Link returns false, sets context.error and leaves Head null.
    EXPECT_FALSE(property->Link(&probe, zvstring("body"), context, 0));
    EXPECT_TRUE(context.error);
    EXPECT_EQ(probe.Head, nullptr);
    // Cleared so that the later check shows the variant link raises no error of its own.
    context.error = false;
    EXPECT_TRUE(property->Link(&probe, zvstring("head"), context, 0));
    EXPECT_EQ(probe.Head, &head);
    EXPECT_TRUE(property->Link(&probe, zvstring("variant"), context, 0));
    EXPECT_FALSE(context.error);
    EXPECT_EQ(probe.Head, static_cast<rotorhead*>(&variant));
}

TEST(RotorHeadType, CreatedByNameWithPropertiesAndScale)
{
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring("rotorhead"));
    ASSERT_NE(made.object, nullptr);
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    ASSERT_EQ(element->GetTypeInfo(), rotorhead::StaticTypeInfo());
    auto* head = static_cast<rotorhead*>(element.get());
    // 15 continuous states, matching the round trip below, and one discrete state, the crash flag.
    EXPECT_EQ(head->ny, 15);
    EXPECT_EQ(head->nz, 1);
    EXPECT_EQ(head->flag, 0);

    // Names and flags are both compared, and the order must match exactly.
    const std::vector<std::pair<std::string, uint32>> expected = {
        {"Rotor", 0x10000},
        {"Frame", 0x10000},
        {"Paddle", 0x10000},
        {"Radius", 0},
        {"CollectiveControl", 0x4000000},
        {"CyclicPitchControl", 0x4000000},
        {"CyclicRollControl", 0x4000000},
        {"TailControl", 0x4000000},
        {"CyclicPitchInput", 0x4000000},
        {"CyclicRollInput", 0x4000000},
        {"SwashplateRotation", 0x94},
        {"CollectiveTravel", 0x97},
        {"CyclicTravel", 0x97},
        {"CyclicFriction", 0},
        {"CyclicPaddle", 0xf4},
        {"CyclicDirect", 0xf4},
        {"GetWash", 0x8000000},
        {"GetPosition", 0x8000000},
        {"GetRadius", 0x8000000},
        {"RotationDirection", 0},
        {"Kx", 0},
        {"RotorOffset", 0}};
    std::vector<std::pair<std::string, uint32>> names;
    zvtypeinfo* type = rotorhead::StaticTypeInfo();
    for (int64 k = 0; k < type->properties.Count(); ++k)
        names.emplace_back(type->properties[k]->name.text, type->properties[k]->flags);
    EXPECT_EQ(names, expected);

    uint32 words[15];
    // Prefilled with 0xff bytes so the check proves all 15 descriptors are written as zero.
    std::memset(words, 0xff, sizeof words);
    head->GetStateDescriptors(words);
    EXPECT_EQ(std::vector<uint32>(words, words + 15), std::vector<uint32>(15, 0u));

    head->Scale(2, 1);
    // Scale at length 2 leaves Radius at 2.0 and CyclicFriction at 0.015·22.627417, where the
    // factor equals 2 to the power 4.5.
    EXPECT_NEAR(head->Radius, 2.0, 1e-12);
    EXPECT_NEAR(head->CyclicFriction, 0.015 * 22.627417, 1e-7);
    // The second factor scales friction linearly, and it applies to the already scaled value, so
    // repeated Scale calls compound.
    head->Scale(1, 3);
    EXPECT_NEAR(head->CyclicFriction, 3 * 0.015 * 22.627417, 1e-7);

    // State order round trip.
    float64 y[15];
    for (int32 i = 0; i < 15; ++i)
        y[i] = i + 1;
    head->SetContinuousState(0, y);
    ExpectVector(head->flap_normal, 1, 2, 3);
    EXPECT_EQ(head->inflow, 4);
    EXPECT_EQ(head->load_filtered, 9);
    ExpectVector(head->flapping_filtered, 10, 11, 12);
    ExpectVector(head->flybar_normal, 13, 14, 15);
    float64 back[15] = {};
    head->GetContinuousState(back);
    EXPECT_EQ(std::vector<float64>(back, back + 15), std::vector<float64>(y, y + 15));
    // Initialise zeroes both filters.
    head->Initialise();
    EXPECT_EQ(head->load_filtered, 0.0);
    ExpectVector(head->flapping_filtered, 0, 0, 0);
}
}  // namespace
