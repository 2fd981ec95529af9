// The stabilisation electronics of model rotorcraft: the multicopter flight controller (modes, dead
// band, bleed, layouts, home hold, crash) and the flybarless unit and tail gyro of a model
// helicopter (dead bands, pirouette coupling, soft limits, outputs, shutdown).
#include "avionics/cockpit/telemetry.h"
#include "drivetrain_test_text.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/rotor_stabilisers.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rotor_stabilisers_test
{
using drivetrain_test::Element;
using drivetrain_test::Input;
using drivetrain_test::Setting;
using element_types::kInput;

// Builds one property line for an element's text: type, name and value in bracket pairs, indented,
// ending in a newline. The tests join these with Setting and Input text and pass the result to
// Element.
std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Takes max with low first, then min with high. For example, Clamp(1.5, -1, 1) gives 1 and
// Clamp(-2.5, -1, 1) gives -1. Every call here passes low below high.
float64 Clamp(float64 x, float64 low, float64 high) { return std::min(std::max(x, low), high); }

// Reads row i of the row-major 3x3 array, entries 3i to 3i+2. Move and Rates treat the rows as the
// body's x, y and z axes given in world coordinates.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// A free body "frame" that the tests move by hand, and the telemetry when asked for.
std::string Frame(bool with_telemetry)
{
    // The frame is a rigidbody of mass 2. The telemetry element is added only on request and
    // points its Body at the frame. The noise, home-target and crash tests read from that
    // telemetry.
    return Element("rigidbody", "frame", Setting("Mass", "2")) +
           (with_telemetry ? Element("telemetry", "telemetry", Value("pointer", "Body", "frame")) : "");
}

// The frame's motion for the next evaluation. Pitched nose up by `pitch` from the level placement
// (x north, y west, z up at the place (R, 0, 0)); rates about the body's own axes.
void Move(simtest::simulation& sim, float64 pitch, const zvvector3d& velocity, const zvvector3d& rates)
{
    // The tests write the frame's rotation, velocity and angular velocity directly rather than
    // integrating them, so the next evaluation sees exactly these values.
    rigidbody* body = sim.element<rigidbody>("frame");
    const float64 s = std::sin(pitch);
    const float64 c = std::cos(pitch);
    // At pitch 0 the rows are x = (0, 0, 1), y = (0, -1, 0) and z = (1, 0, 0): north, west and up
    // at (R, 0, 0). The rows stay orthonormal for any pitch, since row 0 dotted with row 2 is sc -
    // cs = 0 and the determinant is s² + c² = 1.
    body->rotation = zvmatrix3d{{s, 0, c, 0, -1, 0, c, 0, -s}};
    body->velocity = velocity;
    // The world angular velocity is the sum of each body axis times its rate. Because the rows are
    // orthonormal, Rates gives back `rates` up to rounding, which is why later checks on w.z use a
    // 1e-15 tolerance.
    body->angular_velocity = zvvec3::Add(
        zvvec3::Add(zvvec3::Scale(Row(body->rotation, 0), rates.x), zvvec3::Scale(Row(body->rotation, 1), rates.y)),
        zvvec3::Scale(Row(body->rotation, 2), rates.z));
}

// Roll, pitch and yaw rates of the frame, measured as the elements measure them.
zvvector3d Rates(simtest::simulation& sim)
{
    // Projects the world angular velocity onto each body axis (row), which gives roll, pitch and
    // yaw rates in the order x, y, z.
    const rigidbody* body = sim.element<rigidbody>("frame");
    return {zvvec3::Dot(Row(body->rotation, 0), body->angular_velocity),
            zvvec3::Dot(Row(body->rotation, 1), body->angular_velocity),
            zvvec3::Dot(Row(body->rotation, 2), body->angular_velocity)};
}

// The result has one entry per continuous state, ny of them.
std::vector<float64> Derivatives(simtest::simulation& sim, const std::string& name, float64 time = 0.0)
{
    zvuniverse* element = sim.find(name);
    // Every entry starts as NaN, so any state the element fails to write compares unequal to every
    // expected number, including 0.
    std::vector<float64> d(size_t(element->ny), std::nan(""));
    // Update runs first so the noise and inputs for `time` are in place before the derivatives are
    // read. The noise tests depend on this order.
    element->Update(time);
    element->GetDerivatives(time, nullptr, d.data());
    return d;
}

// Each entry lists the type name, a flags word of 0, the number of continuous states (6, 5, 1),
// the number of discrete states (1, 0, 0), and the properties in order, with kInput marking the
// stick and switch channels. The state counts match the derivative vectors the tests below read.
TEST(RotorStabiliserTypes, RegisteredWithTheirFlagsStatesAndProperties)
{
    element_types::ExpectTypes({
        {"multicopter",
         0,
         6,
         1,
         {{"Body", 0},         {"Configuration", 0},  {"InputThrottle", kInput}, {"InputPitch", kInput},
          {"InputRoll", kInput}, {"InputYaw", kInput}, {"InputMode", kInput},     {"InputHome", kInput},
          {"PitchRate", 0},    {"RollRate", 0},       {"YawRate", 0},            {"DPitch", 0},
          {"DRoll", 0},        {"DYaw", 0},           {"IPitch", 0},             {"IRoll", 0},
          {"IYaw", 0},         {"Sensor", 0},         {"Output0", 0},            {"Output1", 0},
          {"Output2", 0},      {"Output3", 0},        {"Output4", 0},            {"Output5", 0},
          {"Output6", 0},      {"Output7", 0}}},
        {"flybarless",
         0,
         5,
         0,
         {{"Z0", 0},
          {"Kd", 0},
          {"Body", 0},
          {"InputCyclicPitch", kInput},
          {"InputCyclicRoll", kInput},
          {"InputCollective", kInput},
          {"InputTailRotor", kInput},
          {"OutputCyclicPitch", 0},
          {"OutputCyclicRoll", 0},
          {"OutputCollective", 0},
          {"OutputTailRotor", 0},
          {"CyclicRate", 0},
          {"Gain", 0},
          {"PirouetteSpeed", 0}}},
        {"gyrolinear",
         0,
         1,
         0,
         {{"Z0", 0},
          {"Kd", 0},
          {"Body", 0},
          {"Input", kInput},
          {"Output", 0},
          {"PirouetteSpeed", 0},
          {"GainAngle", 0},
          {"GainOmega", 0},
          {"Offset", 0},
          {"InputShutdown", kInput}}},
    });
}

TEST(RotorStabiliserTypes, DefaultsAndPlainStateDescriptors)
{
    // Default YawRate is negative. The level modes hold it to [-3, 0], so the default -4 becomes
    // -3 there (see LevelModesLimitTheYawRateCommand).
    multicopter m;
    EXPECT_EQ(m.PitchRate, 4.0);
    EXPECT_EQ(m.RollRate, 4.0);
    EXPECT_EQ(m.YawRate, -4.0);
    EXPECT_EQ(m.DPitch, 1.0);
    EXPECT_EQ(m.DRoll, 1.0);
    EXPECT_EQ(m.DYaw, 4.0);
    EXPECT_EQ(m.IPitch, 4.0);
    EXPECT_EQ(m.IRoll, 4.0);
    EXPECT_EQ(m.IYaw, 4.0);
    EXPECT_EQ(m.Sensor, 1.0);
    EXPECT_FALSE(m.crashed);
    flybarless f;
    EXPECT_EQ(f.CyclicRate, 4.0);
    EXPECT_EQ(f.Gain, 1.0);
    EXPECT_EQ(f.PirouetteSpeed, 10.0);
    EXPECT_EQ(f.Z0.z, 1.0);
    gyrolinear g;
    EXPECT_EQ(g.PirouetteSpeed, 10.0);
    EXPECT_EQ(g.GainAngle, 1.0);
    EXPECT_EQ(g.GainOmega, 2.0);
    EXPECT_EQ(g.Offset, 0.1);

    // The check runs for the plain, unplaced objects of all three types.
    for (zvuniverse* element : std::vector<zvuniverse*>{&m, &f, &g})
    {
        // GetStateDescriptors must fill one word per continuous state and return ny. Every word is
        // expected to be the same 0x20000.
        std::vector<uint32> words(size_t(element->ny), 0u);
        EXPECT_EQ(element->GetStateDescriptors(words.data()), element->ny);
        EXPECT_EQ(words, std::vector<uint32>(size_t(element->ny), 0x20000u));
    }
}

// ---- multicopter ----

std::string Multicopter(const std::string& settings, bool with_telemetry = false)
{
    // The multicopter always gets its Body pointed at the frame. The test without a body builds
    // its element by hand instead.
    return Frame(with_telemetry) + Element("multicopter", "mc", Value("pointer", "Body", "frame") + settings);
}

// Home defaults to "0", so a test opts into home hold only by passing "1".
std::string Sticks(const std::string& throttle, const std::string& mode, const std::string& home = "0")
{
    return Input("InputThrottle", throttle) + Input("InputMode", mode) + Input("InputHome", home);
}

// Always reads all eight outputs, even on quad layouts, so the unused motors' values are checked
// too.
std::vector<float64> Outputs(const simtest::simulation& sim)
{
    std::vector<float64> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(sim.value("mc.Output" + std::to_string(i)));
    return out;
}

// Sticks at rest in a level mode: theta = -1, w = -1, c = -0.6, every motor at 0.5 (1 - 0.6).
TEST(Multicopter, LevelModesAtRestCommandTwoTenthsAndACrashCutsEveryMotorUntilCleared)
{
    // The attitude mix is multiplied by (w + 1). At w = -1 that factor is 0, so every motor gets
    // 0.5(1 + c) whatever the rates, noise or layout, which is why one number fits every mode and
    // configuration here.
    const float64 w = Clamp(2.0 * 0.0 - 1.0, -1.0, 1.0);
    const float64 c = Clamp(0.8 * w + 0.2, -1.0, 1.0);
    const float64 rest = 0.5 * (1.0 + c + (w + 1.0) * 0.0);
    EXPECT_DOUBLE_EQ(c, -0.6);
    EXPECT_DOUBLE_EQ(rest, 0.2);
    const struct
    {
        const char* mode;
        const char* configuration;
    } modes[] = {{"0", "quad_x"}, {"0.3", "octo_plus"}, {"0.1", ""}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.mode);
        simtest::simulation sim(
            Multicopter(Sticks("0", m.mode) + Value("zvstringhash", "Configuration", m.configuration)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Outputs are compared with exact equality, so the element must produce exactly 0.2 with
        // no rounding drift.
        EXPECT_EQ(Outputs(sim), std::vector<float64>(8, rest));
        // A freshly loaded element starts uncrashed.
        EXPECT_EQ(sim.discrete("mc", 0), 0.0);

        // The flag is the discrete state: any value beyond 0.01 either way sets it.
        multicopter* mc = sim.element<multicopter>("mc");
        const struct
        {
            float64 z;
            bool crashed;
        } flags[] = {{1.0, true}, {0.0100001, true}, {0.01, false}, {-0.02, true}, {-0.01, false}, {0.0, false}};
        for (const auto& f : flags)
        {
            SCOPED_TRACE(f.z);
            mc->SetDiscreteState(&f.z);
            // The outputs are read straight after SetDiscreteState, with no step in between, and
            // already reflect the new flag.
            EXPECT_EQ(sim.discrete("mc", 0), f.crashed ? 1.0 : 0.0);
            EXPECT_EQ(Outputs(sim), std::vector<float64>(8, f.crashed ? 0.0 : rest));
        }
    }
}

// Each frame layout's weights, seen through the motors: level mode at half throttle (w = 0,
// c = 0.2) with roll, pitch and yaw rates of different sizes, so that each table row shows.
TEST(Multicopter, LayoutsMixTheRatesIntoTheirMotorsAndOtherNamesKeepEveryWeight)
{
    // A weight of 1 on all three axes marks a motor the layout does not use (motors 4 to 7 on
    // quads, 6 and 7 on hexas). Unknown names and a missing Configuration put 1 on every motor.
    constexpr float64 o = 1.0;  // a weight the layout leaves alone
    const struct
    {
        const char* configuration;  // nullptr: no Configuration at all
        float64 pitch[8];
        float64 roll[8];
        float64 yaw[8];
    } cases[] = {
        {"quad_plus", {-0.1, 0, 0.1, 0, o, o, o, o}, {0, 0.1, 0, -0.1, o, o, o, o}, {-0.1, 0.1, -0.1, 0.1, o, o, o, o}},
        {"quad_x", {-0.1, 0.1, 0.1, -0.1, o, o, o, o}, {0.1, 0.1, -0.1, -0.1, o, o, o, o},
         {-0.1, 0.1, -0.1, 0.1, o, o, o, o}},
        {"hexa_plus", {-0.1, -0.1, 0.1, 0.1, 0.1, -0.1, o, o}, {0, 0.1, 0.1, 0, -0.1, -0.1, o, o},
         {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1, o, o}},
        {"hexa_x", {-0.1, 0, 0.1, 0.1, 0, -0.1, o, o}, {0.1, 0.1, 0.1, -0.1, -0.1, -0.1, o, o},
         {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1, o, o}},
        {"octo_plus", {-0.1, -0.07, 0, 0.07, 0.1, 0.07, 0, -0.07}, {0, 0.1, 0.1, 0.1, 0, -0.1, -0.1, -0.1},
         {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1, -0.1, 0.1}},
        {"octo_x", {-0.1, -0.05, 0.05, 0.1, 0.1, 0.05, -0.05, -0.1}, {0.05, 0.1, 0.1, 0.05, -0.05, -0.1, -0.1, -0.05},
         {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1, -0.1, 0.1}},
        {"Quad_X", {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}},
        {"quad", {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}},
        {"", {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}},
        {nullptr, {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}, {o, o, o, o, o, o, o, o}},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.configuration ? k.configuration : "(none)");
        // Half throttle in level mode gives w = 0 and c = 0.2, so (w + 1) = 1 and each weight
        // shows directly in the output.
        simtest::simulation sim(Multicopter(
            Sticks("0.5", "0") + (k.configuration ? Value("zvstringhash", "Configuration", k.configuration) : "")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The rates 0.3, 0.2 and 0.1 are unequal, so a weight landing on the wrong axis changes
        // the result.
        Move(sim, 0.0, {0, 0, 0}, {0.3, 0.2, 0.1});
        const zvvector3d r = Rates(sim);
        // Level-mode pitch and roll use 2 × (noise − measured rate) + 32 × integrator. Here the
        // noise and integrators are 0 because there is no telemetry and the states are fresh. With
        // rates 0.3 and 0.2 this gives a_roll = -0.6 and a_pitch = -0.4.
        const float64 a_pitch = 2.0 * (0.0 - r.y) + 32.0 * 0.0;
        const float64 a_roll = 2.0 * (0.0 - r.x) + 32.0 * 0.0;
        // Yaw uses (level yaw rate −3 × stick − r + noise) × 4 + 4 × integrator. With r = 0.1 this
        // is −0.4. For example, quad_x motor 0: −0.4·−0.1 − 0.6·0.1 − 0.4·−0.1 = 0.02, so the
        // output is 0.5 × 1.22 = 0.61.
        const float64 a_yaw = (-3.0 * 0.0 - r.z + 0.0) * 4.0 + 4.0 * 0.0;
        const float64 w = 0.0;
        const float64 c = 0.8 * w + 0.2;
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE(i);
            // The expected value is built with the same operation order as the mix, so exact
            // equality holds.
            EXPECT_EQ(sim.value("mc.Output" + std::to_string(i)),
                      0.5 * (1.0 + c + (w + 1.0) * (a_pitch * k.pitch[i] + a_roll * k.roll[i] + a_yaw * k.yaw[i])));
        }
        // Rows filled with 1 give every motor the same sum of actuations, so all eight outputs
        // must match.
        if (k.pitch[0] == o)
        {
            const std::vector<float64> out = Outputs(sim);
            EXPECT_EQ(out, std::vector<float64>(8, out[0])) << "every motor gets the same command";
        }
    }
}

// A pure roll rate on the x frame: the left pair (0, 1) against the right pair (2, 3).
TEST(Multicopter, QuadXTurnsAPureRollRateIntoTheLeftPairAgainstTheRightPair)
{
    // Each roll sign gets its own simulation, so nothing carries over between the two.
    for (float64 roll : {0.5, -0.5})
    {
        SCOPED_TRACE(roll);
        simtest::simulation sim(Multicopter(Sticks("0.5", "0") + Value("zvstringhash", "Configuration", "quad_x")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody* body = sim.element<rigidbody>("frame");
        // With the identity rotation the body axes are the world axes, so the roll rate is simply
        // the x component of the angular velocity.
        body->rotation = zvmatrix3d::Identity();
        body->angular_velocity = {roll, 0, 0};
        const std::vector<float64> out = Outputs(sim);
        EXPECT_EQ(out[0], out[1]);
        EXPECT_EQ(out[2], out[3]);
        // Rolling right (left side rising), the left pair loses thrust and the right pair gains
        // as much: the rate term damps the roll.
        EXPECT_EQ(out[0], 0.5 * (1.0 + 0.2 + 1.0 * (-2.0 * roll * 0.1)));
        // For roll 0.5, a_roll = −1: the left pair gets 0.5 × (1.2 − 0.1) = 0.55 and the right
        // pair 0.65. The pitch weights of motors 0 and 1 differ, but the pitch rate is 0, so each
        // pair stays equal.
        EXPECT_EQ(out[2], 0.5 * (1.0 + 0.2 + 1.0 * (-2.0 * roll * -0.1)));
        // The left pair's drop below 0.6 must equal the right pair's rise above it, so the roll
        // term changes no motor's mean thrust.
        EXPECT_EQ(out[0] - 0.6, 0.6 - out[2]);
    }
}

// The loops in each mode with a tilted, moving, turning frame, by the formulas as written.
TEST(Multicopter, DerivativesFollowTheModeTestedInOrder)
{
    // Home "1" wins even over rate mode "1". Mode 0.6 is rate, 0.2 is level with drift damping,
    // and 0.1 and 0 are plain level. Home at 0.5 does not select home hold.
    const struct
    {
        const char* name;
        const char* mode;
        const char* home;
    } modes[] = {
        {"home beats rate", "1", "1"}, {"rate", "0.6", "0"}, {"level with drift damping", "0.2", "0"},
        {"level", "0.1", "0"},         {"level at 0", "0", "0.5"},
    };
    const std::string sticks = Input("InputPitch", "0.3") + Input("InputRoll", "-0.4") + Input("InputYaw", "0.5");
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.name);
        // PitchRate 3 and RollRate 5 differ from the default 4, which shows the level loops keep
        // their own stick gain of 4 while rate and home use the settings.
        simtest::simulation sim(
            Multicopter(Sticks("0.6", m.mode, m.home) + sticks + Setting("PitchRate", "3") + Setting("RollRate", "5")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        multicopter* mc = sim.element<multicopter>("mc");
        const rigidbody* body = sim.element<rigidbody>("frame");
        // Loading set home to the placed position.
        EXPECT_EQ(mc->home.x, body->position.x);
        // Away from home, drifting north and west, pitched up, turning about every axis.
        sim.element<rigidbody>("frame")->position = zvvec3::Add(mc->home, {2.0, -30.0, 40.0});
        Move(sim, 0.2, {0.5, -6.0, 7.0}, {0.3, -0.2, 0.1});
        const std::vector<float64> d = Derivatives(sim, "mc");
        const zvvector3d w = Rates(sim);
        const float64 p = w.x, q = w.y, r = w.z;
        // u is the local vertical, the unit vector of the position. Its dot with a body axis is
        // that axis' tilt from level.
        const zvvector3d u = zvmath::Normalize3(body->position);
        const zvvector3d ex = Row(body->rotation, 0);
        const zvvector3d ey = Row(body->rotation, 1);
        const zvvector3d& v = body->velocity;
        // The sticks after the 0.02 dead band: 0.28, −0.38 and 0.48.
        const float64 dp = 0.3 - 0.02, dr = -0.4 + 0.02, dyaw = 0.5 - 0.02;
        // The last three derivatives stay 0 in every mode at throttle 0.6.
        std::vector<float64> expected(6, 0.0);
        if (std::string(m.home) == "1")
        {
            // The position error from home is taken along the body's own x and y axes and scaled
            // by 0.1.
            const zvvector3d e = zvvec3::Subtract(body->position, mc->home);
            const float64 a = 0.1 * zvvec3::Dot(e, ex);
            const float64 b = 0.1 * zvvec3::Dot(e, ey);
            // s = 10 / (distance term + 10) shrinks the pull when far away. For example, a = 4 and
            // b = 3 give s = 10 / 15 ≈ 0.67.
            const float64 s = 10.0 / (std::sqrt(a * a + b * b) + 10.0);
            // Tilt commands add the velocity along each axis to the scaled error and are limited
            // to ±0.7. Home then drives the tilt toward them with the PitchRate and RollRate
            // gains, and uses rate-mode yaw −4.
            const float64 c1 = Clamp(0.1 * (zvvec3::Dot(v, ex) + s * a), -0.7, 0.7);
            const float64 c2 = Clamp(0.1 * (zvvec3::Dot(v, ey) + s * b), -0.7, 0.7);
            expected = {3.0 * (zvvec3::Dot(u, ex) - c1) - q, 5.0 * (c2 - zvvec3::Dot(u, ey)) - p, -4.0 * dyaw - r,
                        0, 0, 0};
        }
        else if (std::string(m.mode) == "0.6")
            expected = {3.0 * dp - q, 5.0 * dr - p, -4.0 * dyaw - r, 0, 0, 0};
        else if (std::string(m.mode) == "0.2")
            expected = {8.0 * zvvec3::Dot(u, ex) + 4.0 * dp - Clamp(0.5 * zvvec3::Dot(v, ex), -2.5, 2.5) - q,
                        4.0 * dr - 8.0 * zvvec3::Dot(u, ey) + Clamp(0.5 * zvvec3::Dot(v, ey), -2.5, 2.5) - p,
                        -3.0 * dyaw - r,
                        0,
                        0,
                        0};
        else
            expected = {8.0 * zvvec3::Dot(u, ex) + 4.0 * dp - q, 4.0 * dr - 8.0 * zvvec3::Dot(u, ey) - p,
                        -3.0 * dyaw - r, 0, 0, 0};
        // The whole vector is compared exactly, so the element's arithmetic must match these
        // expressions term for term.
        EXPECT_EQ(d, expected);
    }
}

// The home target wanders with the telemetry's noise around home.
TEST(Multicopter, HomeHoldSteersTowardsTheWanderingTarget)
{
    // Telemetry is on, so the home target wanders and the gyro noise is also non-zero.
    simtest::simulation sim(Multicopter(Sticks("0.6", "0", "1"), true));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const telemetry* report = sim.element<telemetry>("telemetry");
    multicopter* mc = sim.element<multicopter>("mc");
    rigidbody* body = sim.element<rigidbody>("frame");
    // The frame sits 3 m east and 4 m south of home. Move then pitches it 0.1 nose down with no
    // motion.
    body->position = zvvec3::Add(mc->home, {0.0, 3.0, -4.0});
    Move(sim, -0.1, {0, 0, 0}, {0, 0, 0});
    const float64 t = 17.3;
    const std::vector<float64> d = Derivatives(sim, "mc", t);
    // The target is home shifted by 2·N(0.111t) along x, 2·N(0.151t) along y and N(0.091t) along
    // z, so the target moves in time while home stays fixed.
    const zvvector3d target = zvvec3::Subtract(
        mc->home, {2.0 * report->Noise(0.111 * t), 2.0 * report->Noise(0.151 * t), report->Noise(0.091 * t)});
    const zvvector3d e = zvvec3::Subtract(body->position, target);
    const zvvector3d ex = Row(body->rotation, 0);
    const zvvector3d ey = Row(body->rotation, 1);
    const zvvector3d u = zvmath::Normalize3(body->position);
    const float64 a = 0.1 * zvvec3::Dot(e, ex);
    const float64 b = 0.1 * zvvec3::Dot(e, ey);
    const float64 s = 10.0 / (std::sqrt(a * a + b * b) + 10.0);
    // Checks the noise is non-zero at t = 17.3, so a controller steering at home itself would fail
    // the next two checks.
    EXPECT_NE(report->Noise(0.151 * t), 0.0);
    // With zero velocity, only the scaled error drives the tilt command. The measured rates are
    // zero, which is the trailing − 0.0.
    EXPECT_EQ(d[0], 4.0 * (zvvec3::Dot(u, ex) - Clamp(0.1 * (0.0 + s * a), -0.7, 0.7)) - 0.0);
    EXPECT_EQ(d[1], 4.0 * (Clamp(0.1 * (0.0 + s * b), -0.7, 0.7) - zvvec3::Dot(u, ey)) - 0.0);
}

TEST(Multicopter, SticksWithinTwoHundredthsCommandNothingAndRateOutputsUseTheRawStick)
{
    const struct
    {
        float64 stick;
        // A stick inside ±0.02 gives 0. Beyond it the band is taken off, so 0.03 gives 0.01 and
        // 1.0 gives 0.98.
        float64 commanded;  // after the dead band
    } cases[] = {{0.0, 0.0},   {0.02, 0.0},  {-0.02, 0.0},           {0.015, 0.0},
                 {0.03, 0.01}, {-0.03, -0.01}, {1.0, 0.98}, {-1.0, -0.98}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.stick);
        const std::string stick = std::to_string(k.stick);
        // Rate mode with three different rates and damping gains, so each axis' factor shows
        // separately.
        simtest::simulation sim(Multicopter(Sticks("0.5", "1") + Input("InputPitch", stick) +
                                            Input("InputRoll", stick) + Input("InputYaw", stick) +
                                            Setting("PitchRate", "3") + Setting("RollRate", "5") +
                                            Setting("YawRate", "-6") + Setting("DPitch", "0.5") +
                                            Setting("DRoll", "0.25") + Setting("DYaw", "2") +
                                            Value("zvstringhash", "Configuration", "quad_plus")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        // The band is taken off toward zero. The tolerance in the next check is needed because
        // 0.03 − 0.02 is not exactly 0.01 in binary.
        const float64 banded = k.commanded == 0.0 ? 0.0 : k.stick - std::copysign(0.02, k.stick);
        EXPECT_NEAR(banded, k.commanded, 1e-15);
        // In rate mode each derivative is the axis' rate setting times the banded stick, so a
        // stick inside the band asks for no rate.
        EXPECT_EQ(sim.derivative("mc", 0), 3.0 * banded);
        EXPECT_EQ(sim.derivative("mc", 1), 5.0 * banded);
        EXPECT_EQ(sim.derivative("mc", 2), -6.0 * banded);

        // The motors see the stick as it is, inside the band too (quad_plus: motor 0 pitch only,
        // motor 1 roll only, both with yaw).
        Move(sim, 0.0, {0, 0, 0}, {0, 0, 0});
        const float64 s = std::stod(stick);
        const float64 a_pitch = (3.0 * s - 0.0 + 0.0) * 0.5 + 4.0 * sim.element<multicopter>("mc")->integrators[0];
        const float64 a_roll = (5.0 * s - 0.0 + 0.0) * 0.25 + 4.0 * sim.element<multicopter>("mc")->integrators[1];
        const float64 a_yaw = (-6.0 * s - 0.0 + 0.0) * 2.0 + 4.0 * sim.element<multicopter>("mc")->integrators[2];
        const float64 c = 0.8 * 0.0 + 0.2;
        EXPECT_EQ(sim.value("mc.Output0"), 0.5 * (1.0 + c + 1.0 * (a_pitch * -0.1 + a_roll * 0.0 + a_yaw * -0.1)));
        EXPECT_EQ(sim.value("mc.Output1"), 0.5 * (1.0 + c + 1.0 * (a_pitch * 0.0 + a_roll * 0.1 + a_yaw * 0.1)));
        // The raw stick reaches the motors even inside the band. For example, stick 0.02 with zero
        // integrators gives a_pitch 0.03 and a_yaw −0.24, so Output0 is 0.5 × 1.221 = 0.6105
        // rather than 0.6.
        if (s != 0.0)
        {
            EXPECT_NE(sim.value("mc.Output0"), 0.6);
        }
    }
}

// YawRate per unit of stick: as set in rate and home hold, held to [-3, 0] in the level modes.
TEST(Multicopter, LevelModesLimitTheYawRateCommand)
{
    // Mode pairs are rate, home, and two level modes.
    const char* const modes[][2] = {{"1", "0"}, {"0", "1"}, {"0.3", "0"}, {"0", "0"}};
    const struct
    {
        const char* yaw_rate;
        float64 rate_and_home;
        float64 level;
    } cases[] = {{"-4", -4.0, -3.0}, {"2", 2.0, 0.0}, {"-2.5", -2.5, -2.5}};
    for (const auto& k : cases)
        for (const auto& m : modes)
        {
            SCOPED_TRACE(std::string(k.yaw_rate) + " mode " + m[0] + " home " + m[1]);
            simtest::simulation sim(Multicopter(Sticks("0.5", m[0], m[1]) + Input("InputYaw", "0.52") +
                                                Setting("YawRate", k.yaw_rate)),
                                    drivetrain_test::FirstStage());
            ASSERT_TRUE(sim.loaded()) << sim.log();
            sim.step();
            // A level mode is one with neither mode "1" nor home "1".
            const bool level = std::string(m[0]) != "1" && std::string(m[1]) != "1";
            // The yaw stick 0.52 minus the 0.02 band is 0.5. For example, YawRate −4 gives −1.5 in
            // level and −2 in rate or home.
            EXPECT_EQ(sim.derivative("mc", 2), (level ? k.level : k.rate_and_home) * (0.52 - 0.02));
        }
}

// Below throttle 0.05 every integrator decays at 8 per second on top of its mode's derivative;
// integrated, a lone integrator halves in ln 2 / 8 s.
TEST(Multicopter, LowThrottleBleedsTheIntegratorsInEveryMode)
{
    const char* const modes[][2] = {{"1", "0"}, {"0", "1"}, {"0.3", "0"}, {"0", "0"}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(std::string("mode ") + m[0] + " home " + m[1]);
        std::vector<float64> at[2];
        // Throttle 0.05 does not bleed but 0.0499 does, so the comparison is strict below 0.05.
        const char* const throttles[] = {"0.05", "0.0499"};
        for (int k = 0; k < 2; ++k)
        {
            simtest::simulation sim(Multicopter(Sticks(throttles[k], m[0], m[1]) + Input("InputPitch", "0.5")));
            ASSERT_TRUE(sim.loaded()) << sim.log();
            for (int i = 0; i < 6; ++i)
                sim.set_state("mc", i, 0.1 * (i + 1));
            Move(sim, 0.1, {1, 2, 3}, {0.1, 0.2, 0.3});
            at[k] = Derivatives(sim, "mc");
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(at[1][size_t(i)], at[0][size_t(i)] - 8.0 * (0.1 * (i + 1))) << i;
        for (int i = 3; i < 6; ++i)
            EXPECT_EQ(at[1][size_t(i)], 0.0) << i;
    }

    // Through the steps, on a body held in place, rate mode with centred sticks.
    simtest::simulation sim(Element("fixed_body", "frame") +
                            Element("multicopter", "mc", Value("pointer", "Body", "frame") + Sticks("0", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("mc", 1, 0.8);
    sim.set_state("mc", 4, 0.8);
    // ln 2 / 8 s is the half-life of exp(−8t), about 0.087 s.
    sim.run(std::log(2.0) / 8.0);
    EXPECT_NEAR(sim.state("mc", 1), 0.8 * std::exp(-8.0 * sim.time()), 1e-9);
    EXPECT_NEAR(sim.state("mc", 1), 0.4, 0.01);
    // State 4 has zero derivative at low throttle, so it keeps its value exactly.
    EXPECT_EQ(sim.state("mc", 4), 0.8);
}

// A peak of exactly 1962 m/s² is survived; beyond it the flag latches and the telemetry hears of
// it at every evaluation while the recorded peak stays above.
TEST(Multicopter, APeakAboveTwoHundredGravitiesCrashesIt)
{
    const struct
    {
        float64 peak;
        bool crash;
        bool with_telemetry;
    } cases[] = {
        {1962.0 * 1962.0, false, true}, {3849445.0, true, true}, {1e9, true, true},
        {0.0, false, true},             {3849445.0, true, false},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.peak);
        simtest::simulation sim(Multicopter(Sticks("0.5", "0"), k.with_telemetry));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The model's telemetry pointer is null unless a telemetry element was built, as the next
        // check confirms.
        telemetry* report = sim.model().telemetry_element;
        ASSERT_EQ(report != nullptr, k.with_telemetry);
        sim.element<rigidbody>("frame")->peak_acceleration = k.peak;
        // Two rounds with damaged reset before each show the telemetry is told at every
        // evaluation, not only when the flag first sets.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            if (report)
                report->damaged = false;
            Derivatives(sim, "mc");
            EXPECT_EQ(sim.discrete("mc", 0), k.crash ? 1.0 : 0.0);
            if (report)
            {
                EXPECT_EQ(report->damaged, k.crash);
            }
            // A crash cuts all eight motors to 0.
            EXPECT_EQ(Outputs(sim) == std::vector<float64>(8, 0.0), k.crash);
        }
        // Cleared, it flies again until the next evaluation finds the peak.
        const float64 cleared = 0.0;
        // After clearing, the outputs read again at once. Without telemetry, Output0 is the exact
        // 0.6 rest value for level mode at half throttle.
        sim.find("mc")->SetDiscreteState(&cleared);
        EXPECT_NE(sim.value("mc.Output0"), 0.0);
        if (!report)
        {
            EXPECT_EQ(sim.value("mc.Output0"), 0.6);
        }
    }
    // The threshold constant is stored squared and compared against peak_acceleration, which is
    // also squared.
    EXPECT_EQ(multicopter::kCrashAcceleration, 1962.0 * 1962.0);
}

// Hovering at home means one metre above it, and 0.2 m higher for every metre away; a climb
// takes its speed off the collective.
TEST(Multicopter, HomeHoldTargetHeightRisesWithTheDistanceFromHome)
{
    const struct
    {
        float64 across;  // metres east of home
        float64 above;   // metres above home
        float64 climb;   // m/s
    } cases[] = {
        {0, 0, 0}, {0, 1.25, 0}, {0, 1.0, 0}, {3, 1, 0}, {10, 3, 0}, {10, 0, 0}, {0, -8, 0}, {4, 2, 0.3}, {0, 0, -5},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.across) + " " + std::to_string(k.above) + " " + std::to_string(k.climb));
        simtest::simulation sim(Multicopter(Sticks("0", "0", "1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        multicopter* mc = sim.element<multicopter>("mc");
        rigidbody* body = sim.element<rigidbody>("frame");
        // Refresh made the placed position home: straight above the place (R, 0, 0).
        EXPECT_EQ(mc->home.x, body->position.x);
        EXPECT_EQ(mc->home.y, body->position.y);
        EXPECT_EQ(mc->home.z, body->position.z);
        // `above` goes along world x, which is up at the placement. `across` goes along world y,
        // east.
        body->position = zvvec3::Add(mc->home, {k.above, k.across, 0});
        body->velocity = {k.climb, 0, 0};

        const zvvector3d u = zvmath::Normalize3(body->position);
        // h is the height along the local vertical above the target, which sits 1 m over home plus
        // 0.2 m per metre of distance. For example, across 3, above 1 gives a distance of √10 ≈
        // 3.16, a target of 1.63 and h ≈ −0.63.
        const float64 h =
            zvvec3::Dot(u, body->position) -
            (zvvec3::Dot(u, mc->home) + 1.0 + 0.0 + 0.2 * zvvec3::Length(zvvec3::Subtract(body->position, mc->home)));
        // The height error is turned into a climb command of −0.5·h, limited to ±4, then the climb
        // speed along u is taken off and the result limited to ±1. For example, h ≈ −0.63 gives w
        // ≈ 0.32, and a fall of 8 m below home saturates at 1.
        const float64 w = Clamp(Clamp(-0.5 * h, -4.0, 4.0) - zvvec3::Dot(u, body->velocity), -1.0, 1.0);
        // The test expects no attitude mix in these outputs, leaving 0.5(1 + c).
        const float64 out = 0.5 * (1.0 + Clamp(0.8 * w + 0.2, -1.0, 1.0) + (w + 1.0) * 0.0);
        EXPECT_EQ(Outputs(sim), std::vector<float64>(8, out));
        // The same, from the geometry: the target sits 1 + 0.2 d above home (the earth's curve
        // adds d² / R to the height over the across distance).
        const float64 distance = std::sqrt(k.across * k.across + k.above * k.above);
        const float64 expected_w = Clamp(-0.5 * (k.above - 1.0 - 0.2 * distance) - k.climb, -1.0, 1.0);
        // The tolerance covers the small d²/R height the earth's curve adds for sideways offsets.
        EXPECT_NEAR(w, expected_w, 1e-4);
    }
}

TEST(Multicopter, InitialiseSetsHomeAndClearsTheStatesWhichStayWithinNineTenths)
{
    multicopter mc;
    // States are set out of range on both sides. The sixth is NaN, and its stored value is not
    // checked.
    const float64 y[6] = {1.5, -1.5, 0.3, 0.9, -0.95, std::nan("")};
    mc.SetContinuousState(0.0, y);
    float64 stored[6];
    mc.GetContinuousState(stored);
    // Each state is held to ±0.9 when set.
    EXPECT_EQ(stored[0], 0.9);
    EXPECT_EQ(stored[1], -0.9);
    EXPECT_EQ(stored[2], 0.3);
    EXPECT_EQ(stored[3], 0.9);
    EXPECT_EQ(stored[4], -0.9);
    mc.home = {5, 6, 7};
    const float64 crashed = 1.0;
    mc.SetDiscreteState(&crashed);
    // Initialise zeroes all six states and puts home at (1, 1, 1). The element has no body at this
    // point.
    mc.Initialise();
    mc.GetContinuousState(stored);
    EXPECT_EQ(std::vector<float64>(stored, stored + 6), std::vector<float64>(6, 0.0));
    EXPECT_EQ(mc.home.x, 1.0);
    EXPECT_EQ(mc.home.y, 1.0);
    EXPECT_EQ(mc.home.z, 1.0);
    // The crash flag set before Initialise is still set after it.
    EXPECT_TRUE(mc.crashed) << "Initialise leaves the crash flag";
    mc.Refresh();  // no body: home stays
    EXPECT_EQ(mc.home.x, 1.0);
}

// Without a telemetry the gyros are perfect; with one, the noise follows the sensor setting and
// reaches the motors.
TEST(Multicopter, UpdateDrawsTheGyroNoiseFromTheTelemetry)
{
    const struct
    {
        const char* sensor;
        bool with_telemetry;
    } cases[] = {{"1", true}, {"2.5", true}, {"1", false}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.sensor);
        simtest::simulation sim(Multicopter(Sticks("0.5", "0") + Setting("Sensor", k.sensor) +
                                                Value("zvstringhash", "Configuration", "hexa_x"),
                                            k.with_telemetry));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        multicopter* mc = sim.element<multicopter>("mc");
        const float64 t = 3.7;
        // Update at t = 3.7 draws the noise directly, with no step.
        mc->Update(t);
        const telemetry* report = sim.model().telemetry_element;
        const float64 s = std::stod(k.sensor);
        auto noise = [&](float64 x) { return report ? report->Noise(x) : 0.0; };
        // Gyro noise is N(freq × Sensor × t) × 0.111 × Sensor, with a different frequency per
        // axis. For example, Sensor 2.5 gives pitch noise N(64.75) × 0.2775.
        EXPECT_EQ(mc->noise_pitch, noise(7.0 * s * t) * 0.111 * s);
        EXPECT_EQ(mc->noise_roll, noise(7.9 * s * t) * 0.111 * s);
        EXPECT_EQ(mc->noise_yaw, noise(6.3 * s * t) * 0.111 * s);
        // The height noise uses neither Sensor nor the gyro frequencies.
        EXPECT_EQ(mc->noise_height, noise(0.2763 * t) * 0.373);
        if (report)
        {
            EXPECT_NE(mc->noise_pitch, 0.0);
        }
        // The noise enters the level loops where a measured rate would, with the frame at rest.
        const float64 a_pitch = 2.0 * (mc->noise_pitch - 0.0) + 32.0 * 0.0;
        const float64 a_roll = 2.0 * (mc->noise_roll - 0.0) + 32.0 * 0.0;
        const float64 a_yaw = (-3.0 * 0.0 - 0.0 + mc->noise_yaw) * 4.0 + 4.0 * 0.0;
        // The hexa_x weights for motor 0 are −0.1 pitch, 0.1 roll and −0.1 yaw.
        EXPECT_EQ(sim.value("mc.Output0"), 0.5 * (1.0 + 0.2 + 1.0 * (a_pitch * -0.1 + a_roll * 0.1 + a_yaw * -0.1)));
    }
}

// Without a body there is nothing to measure: the loops hold and the motors read as at rest at
// home.
TEST(Multicopter, WithoutABodyTheLoopsHoldAndTheMotorsReadAsAtRest)
{
    const char* const modes[][2] = {{"1", "0"}, {"0", "1"}, {"0", "0"}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(std::string("mode ") + m[0] + " home " + m[1]);
        // No Body is given, so the multicopter has nothing to measure. Throttle 0.01 is below the
        // bleed threshold.
        simtest::simulation sim(Element("multicopter", "mc",
                                        Sticks("0.01", m[0], m[1]) + Input("InputPitch", "0.5") +
                                            Input("InputYaw", "0.5")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // State 0 is set non-zero, yet all derivatives must be 0, so without a body not even the
        // low-throttle bleed runs.
        sim.set_state("mc", 0, 0.2);
        sim.step();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(sim.derivative("mc", i), 0.0) << i;
        const multicopter* mc = sim.element<multicopter>("mc");
        // Home stays at the (1, 1, 1) that Initialise gives when there is no body.
        EXPECT_EQ(mc->home.x, 1.0);
        const float64 y0 = mc->integrators[0];
        float64 w;
        float64 a_pitch;
        if (std::string(m[1]) == "1")
        {
            // One metre below the hover point, standing still.
            const zvvector3d u = zvmath::Normalize3(mc->home);
            // At home and still, the element sees itself 1 m below the hover point: h = −1, so w =
            // 0.5.
            const float64 h = zvvec3::Dot(u, mc->home) - (zvvec3::Dot(u, mc->home) + 1.0 + 0.0 + 0.2 * 0.0);
            w = Clamp(Clamp(-0.5 * h, -4.0, 4.0) - 0.0, -1.0, 1.0);
            a_pitch = 2.0 * 0.0 + 32.0 * y0;
        }
        else if (std::string(m[0]) == "1")
        {
            // Rate mode reads the throttle directly: 2 × 0.01 − 1 = −0.98. The pitch term is
            // default PitchRate 4 × raw stick 0.5 × DPitch 1, plus 4 × integrator.
            w = 2.0 * 0.01 - 1.0;
            a_pitch = (4.0 * 0.5 - 0.0 + 0.0) * 1.0 + 4.0 * y0;
        }
        else
        {
            const float64 theta = 2.0 * 0.01 - 1.0;
            // In level mode w is θ = −0.98 plus a limited term that is 0 here.
            w = Clamp(theta + Clamp((0.9 * std::fabs(theta) - 1.0) * 0.0, -0.8, 0.8), -1.0, 1.0);
            a_pitch = 2.0 * 0.0 + 32.0 * y0;
        }
        // Yaw is −4 (rate) or −3 (level and home) × 0.5 × DYaw 4, giving −8 or −6. With no
        // Configuration every weight is 1, so the three actuations simply add.
        const float64 a_yaw = (std::string(m[0]) == "1" ? -4.0 : -3.0) * 0.5 * 4.0;
        const float64 c = Clamp(0.8 * w + 0.2, -1.0, 1.0);
        EXPECT_EQ(sim.value("mc.Output0"), 0.5 * (1.0 + c + (w + 1.0) * (a_pitch + 0.0 + a_yaw)));
    }
}

// ---- flybarless and gyrolinear ----

std::string Helicopter(const std::string& unit_settings, const std::string& gyro_settings = "",
                       bool with_body = true, bool with_telemetry = false)
{
    // The flybarless unit and the gyro share the same Body line, or both get none.
    const std::string body = with_body ? Value("pointer", "Body", "frame") : "";
    return Frame(with_telemetry) + Element("flybarless", "fbl", body + unit_settings) +
           Element("gyrolinear", "gyro", body + gyro_settings);
}

// The roll stick's band reaches 0.03 on the negative side, 0.02 on the positive; pitch and tail
// have 0.02 both ways.
TEST(Flybarless, StickDeadBandsAsWritten)
{
    const struct
    {
        float64 stick;
        float64 roll;
        float64 pitch;
    } cases[] = {
        {0.0, 0.0, 0.0},        {0.02, 0.0, 0.0},         {-0.02, 0.0, 0.0},     {0.025, 0.005, 0.005},
        {-0.025, 0.0, -0.005},  {-0.03, 0.0, -0.01},     {-0.035, -0.005, -0.015}, {0.5, 0.48, 0.48},
        {-0.5, -0.47, -0.48},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.stick);
        const std::string stick = std::to_string(k.stick);
        // Collective 1 and zero starting states keep the soft limits out of these derivatives.
        simtest::simulation sim(Helicopter(Input("InputCyclicPitch", stick) + Input("InputCyclicRoll", stick) +
                                               Input("InputTailRotor", stick) + Input("InputCollective", "1") +
                                               Setting("CyclicRate", "3") + Setting("PirouetteSpeed", "7"),
                                           Input("Input", stick) + Setting("PirouetteSpeed", "6")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        const float64 s = std::stod(stick);
        // Roll loses 0.02 above the band and 0.03 below it. Pitch and tail lose 0.02 both ways.
        const float64 roll = s > 0.02 ? s - 0.02 : (s < -0.03 ? s + 0.03 : 0.0);
        const float64 banded = s > 0.02 ? s - 0.02 : (s < -0.02 ? s + 0.02 : 0.0);
        EXPECT_NEAR(roll, k.roll, 1e-15);
        EXPECT_NEAR(banded, k.pitch, 1e-15);
        // State 0, the heading angle, grows at PirouetteSpeed × banded tail stick plus the yaw
        // rate, which is 0 here.
        EXPECT_EQ(sim.derivative("fbl", 0), 0.0 + 7.0 * banded);
        // The cyclic integrators grow at CyclicRate × banded stick, minus rates and coupling that
        // are 0 here.
        EXPECT_EQ(sim.derivative("fbl", 3), 3.0 * banded - 0.0 - 0.0);
        EXPECT_EQ(sim.derivative("fbl", 4), 3.0 * roll - 0.0 + 0.0);
        // The gyro uses its own PirouetteSpeed of 6, not the unit's 7.
        EXPECT_EQ(sim.derivative("gyro", 0), 0.0 + 6.0 * banded);
    }
}

// Pitch and roll errors turn into each other at the yaw rate; the filtered rates lag with
// 10 x Gain per second.
TEST(Flybarless, AYawRateExchangesThePitchAndRollIntegrators)
{
    const struct
    {
        zvvector3d rates;  // roll, pitch, yaw
        const char* gain;
    } cases[] = {{{0, 0, 0}, "1"}, {{0, 0, 2}, "1"}, {{0, 0, -3}, "2"}, {{0.2, -0.1, 1.5}, "0.5"}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.rates.z);
        simtest::simulation sim(Helicopter(Input("InputCollective", "0.5") + Setting("Gain", k.gain)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Collective 0.5 sets the pitch limit to 1.0, and y4 of −0.15 is inside the 0.2 roll
        // limit, so no soft-limit pull enters.
        const float64 y[5] = {0.1, 0.05, -0.04, 0.3, -0.15};
        for (int i = 0; i < 5; ++i)
            sim.set_state("fbl", i, y[i]);
        Move(sim, 0.15, {0, 0, 0}, k.rates);
        const zvvector3d w = Rates(sim);
        const std::vector<float64> d = Derivatives(sim, "fbl");
        const float64 gain = std::stod(k.gain);
        // The heading angle integrates the yaw rate, plus PirouetteSpeed 10 × stick, which is 0
        // here.
        EXPECT_EQ(d[0], w.z + 10.0 * 0.0);
        // States 1 and 2 follow the pitch and roll rates as first-order lags with rate constant 10
        // × Gain.
        EXPECT_EQ(d[1], 10.0 * gain * (w.y - 0.05));
        EXPECT_EQ(d[2], 10.0 * gain * (w.x - -0.04));
        // The pitch integrator takes −(roll integrator × yaw rate) and the roll integrator takes
        // +(pitch integrator × yaw rate). With no pitch or roll rate this turns the pair without
        // changing y3² + y4².
        EXPECT_EQ(d[3], 4.0 * 0.0 - w.y - -0.15 * w.z);
        EXPECT_EQ(d[4], 4.0 * 0.0 - w.x + 0.3 * w.z);
        if (k.rates.x == 0.0 && k.rates.y == 0.0)
        {
            // Still: each integrator rests; turning: each moves by the other times the yaw rate.
            EXPECT_NEAR(d[3], 0.15 * k.rates.z, 1e-15);
            EXPECT_NEAR(d[4], 0.3 * k.rates.z, 1e-15);
        }
        EXPECT_NEAR(w.z, k.rates.z, 1e-15);
    }
}

// The pitch integrator may hold twice the collective; the roll integrator 0.2. Beyond, 2.5 per
// second pulls back per unit of excess.
TEST(Flybarless, SoftLimitsPullTheIntegratorsBack)
{
    const struct
    {
        const char* collective;
        float64 y3;
        float64 y4;
        float64 pull3;
        float64 pull4;
    } cases[] = {
        {"0", 0.1, 0.1, -2.5 * 0.1, 0.0},
        {"0", -0.3, -0.3, -2.5 * -0.3, -2.5 * (-0.3 + 0.2)},
        {"0", 0.0, 0.2, 0.0, 0.0},
        {"0.1", 0.3, 0.25, -2.5 * (0.3 - 0.2), -2.5 * (0.25 - 0.2)},
        {"-0.1", -0.15, -0.2, 0.0, 0.0},
        {"0.4", 0.8, 0.9, 0.0, -2.5 * (0.9 - 0.2)},
        {"-0.4", -0.85, 0.19, -2.5 * (-0.85 + 0.8), 0.0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string(k.collective) + " " + std::to_string(k.y3) + " " + std::to_string(k.y4));
        simtest::simulation sim(Helicopter(Input("InputCollective", k.collective)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("fbl", 3, k.y3);
        sim.set_state("fbl", 4, k.y4);
        Move(sim, 0.0, {0, 0, 0}, {0, 0, 0});
        const std::vector<float64> d = Derivatives(sim, "fbl");
        // With sticks and rates at 0, only the pull is left.
        EXPECT_EQ(d[3], 0.0 + k.pull3);
        EXPECT_EQ(d[4], 0.0 + k.pull4);
    }
}

TEST(Flybarless, AtRestTheTailReadsTheOffsetAndTheCollectivePassesThrough)
{
    // Collective 1.4 shows the collective output is not limited to ±1.
    for (const char* collective : {"0", "0.37", "-0.8", "1.4"})
    {
        SCOPED_TRACE(collective);
        simtest::simulation sim(Helicopter(Input("InputCollective", collective)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        ASSERT_EQ(sim.model().telemetry_element, nullptr);
        // No telemetry, so no noise. After three steps the tail shows only its default Offset of
        // 0.1.
        sim.step(3);
        EXPECT_EQ(sim.value("fbl.OutputTailRotor"), 0.1);
        EXPECT_EQ(sim.value("gyro.Output"), 0.1);
        EXPECT_EQ(sim.value("fbl.OutputCollective"), std::stod(collective));
        EXPECT_EQ(sim.value("fbl.OutputCyclicPitch"), 0.0);
        EXPECT_EQ(sim.value("fbl.OutputCyclicRoll"), 0.0);
    }
}

// The outputs on the raw sticks, the body's rates and the integrators, each clamped to [-1, 1].
TEST(Flybarless, OutputsMixRatesSticksAndIntegratorsWithinFullTravel)
{
    const struct
    {
        const char* pitch;
        const char* roll;
        const char* tail;
        const char* rate;
        const char* gain;
        zvvector3d rates;
        float64 y0, y3, y4;
        float64 cyclic_pitch;  // NaN: by the formula only
    } cases[] = {
        {"1", "0", "0", "4", "1", {0, 0, 0}, 0, 0, 0, 1.0},          // 0.375 x 4 = 1.5 before the clamp
        {"-1", "0", "0", "4", "1", {0, 0, 0}, 0, 0, 0, -1.0},
        {"0.5", "0", "0", "4", "1", {0, 0, 0}, 0, 0, 0, 0.75},
        {"0.01", "-0.01", "0.01", "4", "1", {0, 0, 0}, 0, 0, 0, 0.015},  // inside the bands, still passed
        {"0.2", "-0.3", "-0.01", "3", "0.8", {0.4, -0.6, 0.02}, 0.2, 0.05, -0.07, std::nan("")},
        {"0", "0", "0.05", "4", "2", {0.1, 0.2, -0.3}, -0.4, 0.2, 0.1, std::nan("")},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string(k.pitch) + " " + k.roll + " " + k.tail);
        simtest::simulation sim(Helicopter(Input("InputCyclicPitch", k.pitch) + Input("InputCyclicRoll", k.roll) +
                                           Input("InputTailRotor", k.tail) + Setting("CyclicRate", k.rate) +
                                           Setting("Gain", k.gain)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("fbl", 0, k.y0);
        sim.set_state("fbl", 3, k.y3);
        sim.set_state("fbl", 4, k.y4);
        Move(sim, -0.2, {0, 0, 0}, k.rates);
        const zvvector3d w = Rates(sim);
        const float64 gain = std::stod(k.gain);
        const float64 rate = std::stod(k.rate);
        // Cyclic output = Gain × (−0.25 × rate + 0.375 × CyclicRate × raw stick + 4 × integrator),
        // limited to ±1.
        const float64 pitch =
            Clamp(gain * (-0.25 * w.y + 0.375 * rate * std::stod(k.pitch) + 4.0 * k.y3), -1.0, 1.0);
        const float64 roll = Clamp(gain * (-0.25 * w.x + 0.375 * rate * std::stod(k.roll) + 4.0 * k.y4), -1.0, 1.0);
        // The tail output ignores Gain. It is 2 × (yaw rate + 10 × raw tail stick + noise) + the
        // heading angle + 0.1, the same shape and default numbers as the gyro's output.
        const float64 tail = Clamp(2.0 * (w.z + 10.0 * std::stod(k.tail) + 0.0) + 1.0 * k.y0 + 0.1, -1.0, 1.0);
        EXPECT_EQ(sim.value("fbl.OutputCyclicPitch"), pitch);
        EXPECT_EQ(sim.value("fbl.OutputCyclicRoll"), roll);
        EXPECT_EQ(sim.value("fbl.OutputTailRotor"), tail);
        if (!std::isnan(k.cyclic_pitch))
        {
            EXPECT_DOUBLE_EQ(pitch, k.cyclic_pitch);
        }
    }
}

TEST(Flybarless, StatesAreClampedWhenSet)
{
    flybarless unit;
    const float64 y[5] = {0.7, 1.5, -1.5, 0.95, -0.3};
    unit.SetContinuousState(0.0, y);
    float64 stored[5];
    unit.GetContinuousState(stored);
    // State 0 is held to ±0.5 and states 1 to 4 to ±0.9.
    EXPECT_EQ(std::vector<float64>(stored, stored + 5), (std::vector<float64>{0.5, 0.9, -0.9, 0.9, -0.3}));
    const float64 low[5] = {-0.6, 0.0, 0.0, -2.0, 2.0};
    unit.SetContinuousState(0.0, low);
    unit.GetContinuousState(stored);
    EXPECT_EQ(std::vector<float64>(stored, stored + 5), (std::vector<float64>{-0.5, 0.0, 0.0, -0.9, 0.9}));

    gyrolinear gyro;
    const struct
    {
        float64 in;
        float64 stored;
    } gyro_cases[] = {{0.7, 0.5}, {-0.51, -0.5}, {0.25, 0.25}};
    for (const auto& k : gyro_cases)
    {
        // The gyro's single state is held to ±0.5.
        gyro.SetContinuousState(0.0, &k.in);
        float64 out = 0.0;
        gyro.GetContinuousState(&out);
        EXPECT_EQ(out, k.stored) << k.in;
    }
}

// Below -0.9 on the shutdown channel the tail goes to -1, whatever the gyro would command.
TEST(Gyrolinear, ShutdownBelowNineTenthsForcesTheTailFullyDown)
{
    const struct
    {
        const char* shutdown;
        float64 output;
    } cases[] = {{"0", 0.1}, {"-0.9", 0.1}, {"-0.91", -1.0}, {"-5", -1.0}, {"1", 0.1}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.shutdown);
        simtest::simulation sim(Helicopter("", Input("InputShutdown", k.shutdown)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("gyro.Output"), k.output);
    }
}

TEST(Gyrolinear, OutputHoldsTheHeadingWithItsGains)
{
    const struct
    {
        const char* stick;
        float64 yaw_rate;
        float64 angle;
        // With the default gains, stick 0.5 gives 2 × 10 × 0.5 + 0.1 = 10.1, so the output
        // saturates at 1.
        bool own_gains;  // GainAngle 0.5, GainOmega 1.5, Offset -0.05, PirouetteSpeed 4
    } cases[] = {
        {"0", 0.0, 0.3, false},
        {"0.01", -0.05, 0.0, false},
        {"-0.03", 0.2, -0.2, true},
        {"0.5", 0.0, 0.0, false},  // 2 x 5 + 0.1: full travel
        {"-0.5", 0.0, 0.0, false},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.stick);
        const float64 angle_gain = k.own_gains ? 0.5 : 1.0;
        const float64 omega_gain = k.own_gains ? 1.5 : 2.0;
        const float64 offset = k.own_gains ? -0.05 : 0.1;
        const float64 speed = k.own_gains ? 4.0 : 10.0;
        const std::string settings = k.own_gains ? Setting("GainAngle", "0.5") + Setting("GainOmega", "1.5") +
                                                       Setting("Offset", "-0.05") + Setting("PirouetteSpeed", "4")
                                                 : "";
        simtest::simulation sim(Helicopter("", Input("Input", k.stick) + settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("gyro", 0, k.angle);
        // The yaw rate is given about the body's own z axis on a pitched frame.
        Move(sim, 0.1, {0, 0, 0}, {0.0, 0.0, k.yaw_rate});
        const float64 r = Rates(sim).z;
        const float64 s = std::stod(k.stick);
        EXPECT_EQ(sim.value("gyro.Output"),
                  Clamp(omega_gain * (r + speed * s + 0.0) + angle_gain * k.angle + offset, -1.0, 1.0));
        if (std::fabs(s) == 0.5)
        {
            EXPECT_EQ(sim.value("gyro.Output"), s > 0 ? 1.0 : -1.0);
        }
        const float64 banded = s > 0.02 ? s - 0.02 : (s < -0.02 ? s + 0.02 : 0.0);
        // The angle's derivative uses the banded stick. For example, −0.03 leaves −0.01, so the
        // derivative is 0.2 − 4 × 0.01 = 0.16.
        EXPECT_EQ(Derivatives(sim, "gyro")[0], r + speed * banded);
    }
}

// The same gyro noise in both: 0.111 x N(9.191 t), none without a telemetry.
TEST(Flybarless, GyroNoiseComesFromTheTelemetry)
{
    for (bool with_telemetry : {true, false})
    {
        SCOPED_TRACE(with_telemetry);
        simtest::simulation sim(Helicopter("", "", true, with_telemetry));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const float64 t = 11.9;
        Move(sim, 0.0, {0, 0, 0}, {0, 0, 0});
        // Each Update at t = 11.9 draws that unit's noise. Both units must arrive at the same
        // value.
        sim.find("fbl")->Update(t);
        sim.find("gyro")->Update(t);
        const telemetry* report = sim.model().telemetry_element;
        const float64 n = report ? report->Noise(9.191 * t) * 0.111 : 0.0;
        EXPECT_EQ(sim.element<flybarless>("fbl")->noise, n);
        EXPECT_EQ(sim.element<gyrolinear>("gyro")->noise, n);
        if (report)
        {
            EXPECT_NE(n, 0.0);
        }
        // With no stick, rate or angle, the tail output is the noise term plus the Offset.
        EXPECT_EQ(sim.value("fbl.OutputTailRotor"), Clamp(2.0 * (0.0 + 10.0 * 0.0 + n) + 1.0 * 0.0 + 0.1, -1.0, 1.0));
        EXPECT_EQ(sim.value("gyro.Output"), Clamp(2.0 * (0.0 + 10.0 * 0.0 + n) + 1.0 * 0.0 + 0.1, -1.0, 1.0));
    }
}

// Without a body the unit and the gyro hold their states and command as at rest.
TEST(Flybarless, WithoutABodyTheStatesHoldAndTheOutputsReadAsAtRest)
{
    // No body for either unit. The stick at 0.02 sits on the band edge.
    simtest::simulation sim(Helicopter(Input("InputCyclicPitch", "0.5") + Input("InputCyclicRoll", "-0.5") +
                                           Input("InputTailRotor", "0.02") + Input("InputCollective", "0.2"),
                                       Input("Input", "0.02"), false),
                            drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // State 3 is set to 0.6 to show it stays put and still feeds the pitch output.
    sim.set_state("fbl", 3, 0.6);
    sim.step();
    // Without a body no state moves, even with the sticks deflected.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sim.derivative("fbl", i), 0.0) << i;
    EXPECT_EQ(sim.derivative("gyro", 0), 0.0);
    // 0.75 from the stick plus 2.4 from the held integrator gives 3.15, which the clamp holds to
    // 1.
    EXPECT_EQ(sim.value("fbl.OutputCyclicPitch"), Clamp(1.0 * (-0.25 * 0.0 + 0.375 * 4.0 * 0.5 + 4.0 * 0.6), -1, 1));
    EXPECT_EQ(sim.value("fbl.OutputCyclicRoll"), Clamp(1.0 * (-0.25 * 0.0 + 0.375 * 4.0 * -0.5 + 0.0), -1, 1));
    // The raw tail stick of 0.02 still passes: 2 × 0.2 + 0.1 = 0.5.
    EXPECT_EQ(sim.value("fbl.OutputTailRotor"), 2.0 * (0.0 + 10.0 * 0.02 + 0.0) + 0.0 + 0.1);
    EXPECT_EQ(sim.value("gyro.Output"), 2.0 * (0.0 + 10.0 * 0.02 + 0.0) + 0.0 + 0.1);
    EXPECT_EQ(sim.value("fbl.OutputCollective"), 0.2);
}

// Integrated: a small tail stick winds the heading-hold angle up at PirouetteSpeed x (stick - 0.02)
// per second on a body held still, until the angle meets its limit of 0.5.
TEST(Flybarless, HeadingHoldWindsUpOnAHeldBody)
{
    // A fixed_body frame keeps the body rates at zero during the integration. The tail sticks go
    // to the unit as 0.021 and to the gyro as 0.07.
    simtest::simulation sim(Element("fixed_body", "frame") +
                            Element("flybarless", "fbl",
                                    Value("pointer", "Body", "frame") + Input("InputTailRotor", "0.021")) +
                            Element("gyrolinear", "gyro", Value("pointer", "Body", "frame") + Input("Input", "0.07")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    // 0.021 − 0.02 = 0.001 × PirouetteSpeed 10 gives 0.01 per second, so the angle is 0.01 after 1
    // s.
    EXPECT_NEAR(sim.state("fbl", 0), 10.0 * 0.001, 1e-9);
    // 2 × 10 × 0.021 = 0.42, plus the angle 0.01, plus Offset 0.1, gives 0.53.
    EXPECT_NEAR(sim.value("fbl.OutputTailRotor"), 2.0 * 10.0 * 0.021 + 0.01 + 0.1, 1e-9);
    // 0.07 − 0.02 = 0.05 × 10 gives 0.5 per second, reaching the ±0.5 state limit at 1 s.
    EXPECT_NEAR(sim.state("gyro", 0), 0.5, 1e-12);
    sim.run(1.0);
    // Another second leaves the angle exactly at 0.5, held there by the state limit.
    EXPECT_EQ(sim.state("gyro", 0), 0.5);
}
}  // namespace rotor_stabilisers_test
