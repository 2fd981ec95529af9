// The afterburning jet engine on a rigid body: thrust curve, Mach and density effects, spool lag,
// nozzle, readouts and outputs.
#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/jet_engine.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "thrust_test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace jet_engine_test
{
using namespace thrust_test;
using element_types::kInput;

// Derivative buffers are filled with NaN, so a slot the engine does not write fails any EXPECT_EQ.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// Multiplies the local density. At 1.225 the product falls just short of 1, as the thrust test
// pins down.
constexpr float64 kDensityScale = 0.8163265147242933;
// Sea-level thrusts at N = 0.8 and at full afterburner with no Mach gain, used by SeaLevelThrust.
constexpr float64 kMilitary = 48900.0;
constexpr float64 kAfterburner = 78700.0;

class JetEngine : public standard_atmosphere
{
};

TEST(JetEngineTypes, IsCreatedByNameWithItsProperties)
{
    element_types::ExpectTypes({
        {"jet_engine", 0, 2, 0,
         {{"GetRotationSpeed", 0}, {"Body", 0}, {"ThrottleControl", kInput}, {"InputOnGround", kInput},
          {"MilitaryThrust", 0}, {"AfterburnerThrust", 0}, {"X0", 0}, {"Y0", 0}, {"Z0", 0}, {"R0", 0},
          {"RotationInertia", 0}, {"IdleFraction", 0}, {"OutputTemperature", 0}, {"OutputFuelFlow", 0},
          {"OutputNozzleArea", 0}}},
    });
    jet_engine jet;
    uint32 words[2] = {0, 0};
    EXPECT_EQ(jet.GetStateDescriptors(words), 2);
    // Both state words carry the same descriptor. Before any update the engine holds spool 0,
    // nozzle 0 and a last thrust of 1.
    EXPECT_EQ(words[0], 0x20000u);
    EXPECT_EQ(words[1], 0x20000u);
    EXPECT_EQ(jet.spool, 0.0);
    EXPECT_EQ(jet.nozzle, 0.0);
    EXPECT_EQ(jet.thrust, 1.0);
}

// The engine on the model's main body, level and unturned.
std::string JetOnMainBody(const std::string& settings = "")
{
    return HeavyBody("body") + Element("telemetry", "telemetry", OnBody("body")) +
           Element("jet_engine", "j", OnBody("body") + settings);
}

// Thrust at sea-level density, before the density scale.
float64 SeaLevelThrust(float64 n, float64 mach)
{
    if (n >= 0.8)
        return kMilitary + 5.0 * (n - 0.8) * ((1.0 + 0.5 * mach) * kAfterburner - kMilitary);
    return n * 1.5625 * kMilitary * n;
}

TEST_F(JetEngine, ThrustCurveWithSpoolAndMach)
{
    simtest::simulation sim(JetOnMainBody());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    jet_engine& jet = *sim.element<jet_engine>("j");
    const float64 rho = sim.world().GetDensityAt(body.position);
    ASSERT_NEAR(rho, 1.225, 1e-3);
    const float64 sound = sim.world().GetSpeedOfSoundAt(body.position);
    // Both branches meet at N = 0.8; at a density of 1.225 the scale is not quite 1.
    EXPECT_EQ(0.8 * 1.5625 * kMilitary * 0.8, kMilitary);
    EXPECT_EQ(jet.ThrustAt(0.8, 0.0), kMilitary);
    EXPECT_EQ(jet.ThrustAt(0.8, 1.0), kMilitary);
    EXPECT_EQ(kMilitary * 1.225 * kDensityScale, 48899.99904827199);
    const struct
    {
        float64 n;
        float64 mach;
        float64 nominal;  // at sea-level density
    } cases[] = {
        {0.0, 0.0, 0.0},
        {0.4, 0.0, kMilitary / 4},
        {0.8 - 1e-12, 0.0, kMilitary},
        {0.8, 0.0, kMilitary},
        {0.8, 1.0, kMilitary},
        {0.9, 0.0, (kMilitary + kAfterburner) / 2},
        {1.0, 0.0, kAfterburner},
        {1.0, 1.0, 1.5 * kAfterburner},
        {1.0, 0.5, 1.25 * kAfterburner},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.n << " at Mach " << c.mach);
        // State 0 is the spool N. It is set directly, and the body moves at Mach c.mach along its
        // x axis.
        sim.set_state("j", 0, c.n);
        Reset(body, Identity(), {c.mach * sound, 0, 0});
        const push p = OneUpdate(sim, "j", body);
        const float64 expected = SeaLevelThrust(c.n, c.mach) * rho * kDensityScale;
        EXPECT_EQ(jet.thrust, expected);
        // The tolerance is relative, because the table's nominal values are computed in a
        // different order from SeaLevelThrust.
        EXPECT_NEAR(expected, c.nominal * rho * kDensityScale, 1e-7 * c.nominal);
        // The default mount pushes along x with no lever arm, so there is no torque.
        ExpectVector(p.force, {expected, 0, 0});
        ExpectVector(p.torque, {0, 0, 0});
        EXPECT_EQ(jet.ThrustAt(c.n, c.mach), SeaLevelThrust(c.n, c.mach));
    }
}

// The force goes along the mounted axis, normalised, at the mounting point.
TEST_F(JetEngine, ForceAlongTheUnitMountedAxis)
{
    // X0 gives the direction and is normalised, so "2 0 0" pushes like "1 0 0". R0 is the mounting
    // point, and the torque is R0 × force.
    const struct
    {
        const char* x0;
        const char* r0;
        zvvector3d direction;
        zvvector3d lever;
    } cases[] = {
        {"1 0 0", "0 1 0", {1, 0, 0}, {0, 1, 0}},
        {"2 0 0", "0 0 0", {1, 0, 0}, {0, 0, 0}},
        {"0 0 -4", "1 0 0", {0, 0, -1}, {1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x0);
        simtest::simulation sim(JetOnMainBody(Vector("X0", c.x0) + Vector("R0", c.r0)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        sim.set_state("j", 0, 1.0);
        Reset(body);
        const push p = OneUpdate(sim, "j", body);
        const float64 t = sim.element<jet_engine>("j")->thrust;
        EXPECT_GT(t, 0.0);
        const zvvector3d force = zvvec3::Scale(c.direction, t);
        ExpectVector(p.force, force);
        ExpectVector(p.torque, zvvec3::Cross(c.lever, force));
    }
}

// The density is read at the telemetry's body, the Mach number at the carrying body; without a
// telemetry body both come from the carrying body.
TEST_F(JetEngine, DensityAtTheMainBodyMachAtTheCarryingBody)
{
    const struct
    {
        const char* what;
        std::string parts;
        bool at_main_body;
    } cases[] = {
        {"main body 3000 m up", MainBody("3000"), true},
        {"telemetry without a body", Element("telemetry", "telemetry"), false},
        {"no telemetry", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(c.parts + HeavyBody("body") +
                                Element("jet_engine", "j", OnBody("body") + Vector("X0", "0 1 0")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        const aircraft& world = sim.world();
        const zvvector3d density_at = c.at_main_body ? sim.element<rigidbody>("airframe")->position : body.position;
        if (c.at_main_body)
        {
            // The ASSERTs make sure the two bodies' density and speed of sound differ clearly, so
            // a read at the wrong body would show.
            ASSERT_LT(world.GetDensityAt(density_at), world.GetDensityAt(body.position) - 0.2);
            ASSERT_LT(world.GetSpeedOfSoundAt(density_at), world.GetSpeedOfSoundAt(body.position) - 5.0);
        }
        const float64 rho = world.GetDensityAt(density_at);
        const float64 sound = world.GetSpeedOfSoundAt(body.position);
        sim.set_state("j", 0, 1.0);
        // Along the body's x axis: Mach 1, though the engine points along y.
        Reset(body, Identity(), {sound, 0, 0});
        push p = OneUpdate(sim, "j", body);
        const float64 at_mach_one = SeaLevelThrust(1.0, 1.0) * rho * kDensityScale;
        ExpectVector(p.force, {0, at_mach_one, 0});
        // Along the engine's axis only: Mach 0.
        Reset(body, Identity(), {0, sound, 0});
        p = OneUpdate(sim, "j", body);
        ExpectVector(p.force, {0, SeaLevelThrust(1.0, 0.0) * rho * kDensityScale, 0});
        // A turned body takes its own x axis along.
        const zvmatrix3d turned{{0, 0, 1, 1, 0, 0, 0, 1, 0}};
        Reset(body, turned, {0, 0, sound});
        p = OneUpdate(sim, "j", body);
        ExpectVector(p.force, {at_mach_one, 0, 0});
    }
}

// Without a body nothing is pushed and the last thrust stays.
TEST_F(JetEngine, WithoutABodyTheThrustStays)
{
    // The engine has no Body setting, so it never pushes.
    simtest::simulation sim(HeavyBody("body") + Element("jet_engine", "j", Input("ThrottleControl", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.1);
    // The spool still runs up from the throttle, but the thrust keeps its initial 1.
    EXPECT_GT(sim.state("j", 0), 0.0);
    EXPECT_EQ(sim.element<jet_engine>("j")->thrust, 1.0);
}

TEST_F(JetEngine, SpoolFollowsTheThrottle)
{
    const struct
    {
        const char* throttle;
        float64 u;
    } cases[] = {{"0", 0.0}, {"1", 1.0}, {"1.5", 1.0}, {"-1", 0.0}, {"0.5", 0.5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.throttle);
        simtest::simulation sim(JetOnMainBody(Input("ThrottleControl", c.throttle)) +
                                Element("jet_engine", "k",
                                        OnBody("body") + Input("ThrottleControl", c.throttle) +
                                            Setting("IdleFraction", "0.3") + Setting("RotationInertia", "0.5")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (const float64 n : {0.0, 0.2, 0.61, 1.0})
        {
            SCOPED_TRACE(n);
            sim.set_state("j", 0, n);
            sim.set_state("k", 0, n);
            float64 d[2] = {kNaN, kNaN};
            Derivatives(sim, "j", d);
            // The spool targets idle + u × (1 - idle), where j uses idle 0.2 and inertia 4 and k
            // sets 0.3 and 0.5. The rate is e / (|e| + 0.02) / inertia, which tends to ±1 /
            // inertia far from the target and to 0 near it. For j from N = 0 at full throttle this
            // is 1 / 1.02 / 4 ≈ 0.245.
            const float64 e = 0.2 + c.u * (1.0 - 0.2) - n;
            EXPECT_EQ(d[0], e / (std::fabs(e) + 0.02) / 4.0);
            Derivatives(sim, "k", d);
            const float64 k = 0.3 + c.u * (1.0 - 0.3) - n;
            EXPECT_EQ(d[0], k / (std::fabs(k) + 0.02) / 0.5);
        }
    }
}

TEST_F(JetEngine, NozzleTargetAndRateLimit)
{
    const struct
    {
        float64 n;
        const char* ground;
        // On the ground, meaning InputOnGround above 0.5, the nozzle target is 1 up to N = 0.2. It
        // then falls as 3 - 10N to 0 at N = 0.3. Above N = 0.8 it is 5 × (N - 0.8) on the ground
        // or not. Everywhere else it is 0.
        float64 target;
    } cases[] = {
        {0.0, "1", 1.0},
        {0.1, "1", 1.0},
        {0.2, "1", 1.0},
        {0.25, "1", 3.0 - 10.0 * 0.25},
        {0.29, "1", 3.0 - 10.0 * 0.29},
        {0.3, "1", 0.0},
        {0.1, "0", 0.0},
        {0.1, "0.5", 0.0},  // on the ground only above 0.5
        {0.1, "0.51", 1.0},
        {0.5, "1", 0.0},
        {0.8, "0", 0.0},
        {0.85, "0", 5.0 * (0.85 - 0.8)},
        {0.9, "0", 5.0 * (0.9 - 0.8)},
        {1.0, "1", 5.0 * (1.0 - 0.8)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.n << " on ground " << c.ground);
        simtest::simulation sim(JetOnMainBody(Input("InputOnGround", c.ground)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const jet_engine& jet = *sim.element<jet_engine>("j");
        sim.set_state("j", 0, c.n);
        EXPECT_EQ(jet.NozzleTarget(), c.target);
        for (const float64 a : {0.0, 0.1, 0.5, 0.95, 1.0})
        {
            SCOPED_TRACE(a);
            sim.set_state("j", 1, a);
            float64 d[2] = {kNaN, kNaN};
            Derivatives(sim, "j", d);
            // The nozzle state 1 moves at 4 × (target - opening), limited to ±0.7 per second. For
            // example, target 1 from 0.5 asks 2.0 and gets 0.7.
            float64 rate = 4.0 * (c.target - a);
            rate = rate < -0.7 ? -0.7 : (rate > 0.7 ? 0.7 : rate);
            EXPECT_EQ(d[1], rate);
        }
    }
}

// With the throttle at 0 the spool settles at idle; the nozzle then opens fully on the ground and
// stays shut in the air.
TEST_F(JetEngine, IdleSettlesAndTheNozzleOpensOnlyOnTheGround)
{
    for (const bool ground : {true, false})
    {
        SCOPED_TRACE(ground);
        simtest::simulation sim(
            JetOnMainBody(Input("ThrottleControl", "0") + Input("InputOnGround", ground ? "1" : "0")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        float64 fastest = 0.0;
        float64 last = sim.state("j", 1);
        // 5 s of 0.002 s steps is 2500 steps, long enough for the spool to settle and the nozzle
        // to open fully.
        const int steps = int(std::lround(5.0 / 0.002));
        for (int i = 0; i < steps; ++i)
        {
            sim.step();
            // The fastest nozzle movement per second seen over any single step.
            fastest = std::fmax(fastest, std::fabs(sim.state("j", 1) - last) / 0.002);
            last = sim.state("j", 1);
        }
        EXPECT_NEAR(sim.state("j", 0), 0.2, 1e-6);
        const jet_engine& jet = *sim.element<jet_engine>("j");
        EXPECT_EQ(jet.NozzleTarget(), ground ? 1.0 : 0.0);
        EXPECT_NEAR(sim.state("j", 1), ground ? 1.0 : 0.0, 1e-6);
        EXPECT_EQ(sim.value("j.OutputNozzleArea"), sim.state("j", 1));
        EXPECT_LE(fastest, 0.7 * (1 + 1e-9));
        if (ground)
        {
            // Opening from 0 towards 1 on the ground asks for more than 0.7, so the limit must
            // actually be reached.
            EXPECT_NEAR(fastest, 0.7, 1e-9);
        }
    }
}

// Spooling into afterburner the nozzle target rises faster than the opening may follow.
TEST_F(JetEngine, TheNozzleOpensAtMostAtItsRateInAfterburner)
{
    simtest::simulation sim(JetOnMainBody(Input("ThrottleControl", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Starting at N = 0.8, the spool heads for 1 and the target 5 × (N - 0.8) heads for 1. That
    // rises faster than the 0.7 per second the nozzle may follow.
    sim.set_state("j", 0, 0.8);
    float64 fastest = 0.0;
    float64 last = sim.state("j", 1);
    for (int i = 0; i < 1000; ++i)
    {
        sim.step();
        fastest = std::fmax(fastest, std::fabs(sim.state("j", 1) - last) / 0.002);
        last = sim.state("j", 1);
    }
    EXPECT_NEAR(fastest, 0.7, 1e-9);
    EXPECT_NEAR(sim.state("j", 0), 1.0, 1e-3);
    EXPECT_GT(sim.state("j", 1), 0.9);
}

TEST_F(JetEngine, TemperatureAndFuelReadouts)
{
    simtest::simulation sim(JetOnMainBody());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    jet_engine& jet = *sim.element<jet_engine>("j");
    // Before any update the last thrust is 1.
    EXPECT_EQ(sim.value("j.OutputFuelFlow"), 1.0 * 2.15e-05);
    const struct
    {
        float64 n;
        float64 held;  // N limited to 0..0.8
    } temperatures[] = {{-0.5, 0.0}, {0.0, 0.0}, {0.4, 0.4}, {0.8, 0.8}, {0.95, 0.8}, {1.2, 0.8}};
    for (const auto& t : temperatures)
    {
        SCOPED_TRACE(t.n);
        sim.set_state("j", 0, t.n);
        EXPECT_EQ(sim.value("j.OutputTemperature"), 682.4 + 719.3 * t.held);
    }
    EXPECT_NEAR(682.4 + 719.3 * 0.8, 1257.84, 1e-12);

    const struct
    {
        float64 n;
        float64 thrust;
        // The fuel flow is thrust × 2.15e-05 up to N = 0.8. Above that it becomes kMilitary ×
        // 5.5e-06 + thrust × 4.95e-05.
        float64 flow;
    } flows[] = {
        {0.0, 5000.0, 5000.0 * 2.15e-05},
        {0.8, 48000.0, 48000.0 * 2.15e-05},
        {0.8000001, 48000.0, kMilitary * 5.500000000000001e-06 + 48000.0 * 4.9500000000000004e-05},
        {1.0, 80000.0, kMilitary * 5.500000000000001e-06 + 80000.0 * 4.9500000000000004e-05},
    };
    for (const auto& f : flows)
    {
        SCOPED_TRACE(f.n);
        sim.set_state("j", 0, f.n);
        // The readout uses the stored last thrust, so setting it directly picks the thrust without
        // an update.
        jet.thrust = f.thrust;
        EXPECT_EQ(sim.value("j.OutputFuelFlow"), f.flow);
    }

    // Across N = 0.8 at sea level the flow jumps from 2.15e-05 to about 5.5e-05 per newton.
    rigidbody& body = *sim.element<rigidbody>("body");
    Reset(body);
    sim.set_state("j", 0, 0.8);
    OneUpdate(sim, "j", body);
    const float64 below = sim.value("j.OutputFuelFlow");
    EXPECT_EQ(below, jet.thrust * 2.15e-05);
    EXPECT_NEAR(below, kMilitary * 2.15e-05, 1e-3);
    sim.set_state("j", 0, 0.8 + 1e-12);
    OneUpdate(sim, "j", body);
    // At kMilitary thrust the upper formula comes to kMilitary × 5.5e-05 in total, the jump from
    // 2.15e-05 noted above.
    EXPECT_NEAR(sim.value("j.OutputFuelFlow"), kMilitary * 5.5e-05, 1e-3);
}

// Initialise mounts the engine and stops the spool but leaves the nozzle where it is.
TEST_F(JetEngine, InitialiseResetsTheSpoolNotTheNozzle)
{
    simtest::simulation sim(JetOnMainBody());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    jet_engine& jet = *sim.element<jet_engine>("j");
    sim.set_state("j", 0, 0.7);
    sim.set_state("j", 1, 0.4);
    // Spool state 0 returns to 0, while nozzle state 1 keeps the 0.4 set above.
    jet.Initialise();
    EXPECT_EQ(jet.spool, 0.0);
    EXPECT_EQ(jet.nozzle, 0.4);
}

TEST_F(JetEngine, PublishesItsSpool)
{
    simtest::simulation sim(JetOnMainBody(Input("ThrottleControl", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step(50);
    const float64 n = sim.state("j", 0);
    EXPECT_GT(n, 0.0);
    // The Percentage output carries the spool N as its only value, while GetRotationSpeed reports
    // it as 100 × N.
    EXPECT_EQ(sim.output("j.Percentage"), std::vector<float64>{n});
    EXPECT_EQ(sim.value("j.GetRotationSpeed"), 100.0 * n);
    EXPECT_EQ(sim.value("j.OutputNozzleArea"), sim.state("j", 1));
}
}  // namespace jet_engine_test
