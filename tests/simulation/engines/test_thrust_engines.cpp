// The thrust-engine mounting (axes and point in body coordinates, world directions, force and
// torque into the body, the crash cut-off), the simple turbine and the rocket engine.
#include "foundation/zvmessagepump.h"
#include "foundation/zvvector3.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/jet_engine.h"
#include "simulation/engines/thrust_engines.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "thrust_test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace thrust_engines_test
{
using namespace thrust_test;
using element_types::kInput;

constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// Each row gives a type name, three counts and its properties in declaration order, with kInput
// marking the ones read from another element. The middle count, 1 for the turbine and 3 for the
// rocket engine, matches the number of state words checked in the next test.
TEST(ThrustEngineTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    element_types::ExpectTypes({
        {"turbine", 0, 1, 0,
         {{"GetRotationSpeed", 0}, {"Body", 0}, {"ThrottleControl", kInput}, {"MaximumThrust", 0},
          {"MaximumRotationSpeed", 0}, {"IdleRotationSpeed", 0}, {"X0", 0}, {"Y0", 0}, {"Z0", 0}, {"R0", 0},
          {"RotationInertia", 0}, {"VectorYControl", kInput}, {"VectorZControl", kInput}, {"VectorYAmount", 0},
          {"VectorZAmount", 0}, {"IdleFraction", 0}}},
        {"rocketengine", 1, 3, 0,
         {{"Body", 0}, {"ThrottleControl", kInput}, {"MaximumThrust", 0}, {"X0", 0}, {"Y0", 0}, {"Z0", 0},
          {"R0", 0}, {"VectorYControl", kInput}, {"VectorZControl", kInput}, {"VectorYAmount", 0},
          {"VectorZAmount", 0}, {"IdleFraction", 0}}},
    });
}

// Each element type writes one descriptor word per continuous state and returns how many it wrote.
// The words are compared exactly: the first state of each type carries the low bit, and the rocket
// engine's second and third states do not.
TEST(ThrustEngineTypes, StateDescriptorsMarkTheAngles)
{
    const struct
    {
        const char* type;
        std::vector<uint32> words;
    } cases[] = {
        {"turbine", {0x20001}},
        {"rocketengine", {0x20001, 0x20000, 0x20000}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The element is built from its type name alone, the way a model file would build it, and
        // the unique_ptr takes ownership so it is deleted when each case ends.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        // The buffer is sized to the expected count and zero-filled, and the return value must
        // equal that count.
        std::vector<uint32> words(c.words.size(), 0u);
        EXPECT_EQ(element->GetStateDescriptors(words.data()), int32(c.words.size()));
        EXPECT_EQ(words, c.words);
    }
}

// ---- the mounting ----

const char* const kThrustTypes[] = {"turbine", "rocketengine", "jet_engine"};

// The engine's point is its R0 minus the body's R0, turned into body coordinates through the
// transpose of the body's B0. Each axis is turned the same way and keeps its length.
TEST(ThrustMounting, AxesAndPointAreTakenIntoBodyCoordinatesUnnormalised)
{
    // The mounting is shared, so every thrust type must give the same result.
    for (const char* type : kThrustTypes)
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(
            HeavyBody("body", Vector("R0", "1 0 0") + "        <[matrix3_float64][B0][" + kQuarterTurn + "]>\n") +
            Element(type, "e",
                    OnBody("body") + Vector("R0", "1 2 0") + Vector("X0", "1 0 0") + Vector("Y0", "0 3 0") +
                        Vector("Z0", "0 0.5 0.5")) +
            Element(type, "long", OnBody("body") + Vector("X0", "2 0 0")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const rigidbody& body = *sim.element<rigidbody>("body");
        const thrust_engine& e = *sim.element<thrust_engine>("e");
        // Worked: the engine's R0 (1,2,0) minus the body's R0 (1,0,0) gives (0,2,0) before the
        // turn.
        ExpectVector(e.point, body_frame::RowTimesTransposed({0, 2, 0}, body.B0));
        ExpectVector(e.x_axis, body_frame::RowTimesTransposed({1, 0, 0}, body.B0));
        ExpectVector(e.y_axis, body_frame::RowTimesTransposed({0, 3, 0}, body.B0));
        ExpectVector(e.z_axis, body_frame::RowTimesTransposed({0, 0.5, 0.5}, body.B0));
        // Model x is the body's -y, model y its x.
        ExpectNear(e.point, {2, 0, 0}, 1e-15);
        ExpectNear(e.x_axis, {0, -1, 0}, 1e-15);
        ExpectNear(e.y_axis, {3, 0, 0}, 1e-15);
        // X0 keeps its length.
        EXPECT_NEAR(zvvec3::Length(sim.element<thrust_engine>("long")->x_axis), 2.0, 1e-15);
    }
}

// Without a body the engine keeps the unit axes and the origin, and pushes nothing anywhere.
TEST(ThrustMounting, WithoutABodyNothingIsMountedOrPushed)
{
    // No OnBody link is given, so the engine's R0 and axis settings are not applied.
    for (const char* type : kThrustTypes)
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(HeavyBody("body") +
                                Element(type, "e",
                                        Input("ThrottleControl", "1") + Vector("R0", "1 2 3") +
                                            Vector("X0", "0 2 0") + Vector("Y0", "3 0 0") + Vector("Z0", "1 1 1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        thrust_engine& e = *sim.element<thrust_engine>("e");
        ExpectVector(e.x_axis, {1, 0, 0});
        ExpectVector(e.y_axis, {0, 1, 0});
        ExpectVector(e.z_axis, {0, 0, 1});
        ExpectVector(e.point, {0, 0, 0});
        // Crashed stays false even though the body's peak acceleration is set to NaN below,
        // because the engine has no body to read it from.
        EXPECT_FALSE(e.Crashed());
        rigidbody& body = *sim.element<rigidbody>("body");
        Reset(body);
        body.peak_acceleration = kNaN;
        sim.set_state("e", 0, 1.0);
        const push p = OneUpdate(sim, "e", body);
        ExpectVector(p.force, {0, 0, 0});
        ExpectVector(p.torque, {0, 0, 0});
        // At its target the spool rests: the body's crash is not looked at.
        float64 d[3] = {kNaN, kNaN, kNaN};
        e.GetDerivatives(sim.time(), nullptr, d);
        EXPECT_EQ(d[0], 0.0);
    }
}

// A rocket at full throttle pushes MaximumThrust along its axis, wherever it sits.
TEST(ThrustMounting, ForceAndTorqueGoIntoTheBodySums)
{
    // The torque is the mounting point crossed with the force. Worked: r = (0,1,0) and F =
    // (100,0,0) give (0,0,-100), and r = (0,0,2) gives (0,200,0). A point on the thrust axis gives
    // no torque.
    const struct
    {
        const char* what;
        const char* r0;
        zvmatrix3d rotation;
        zvvector3d force;
        zvvector3d torque;
    } cases[] = {
        {"at the centre", "0 0 0", Identity(), {100, 0, 0}, {0, 0, 0}},
        {"off the centre on y", "0 1 0", Identity(), {100, 0, 0}, {0, 0, -100}},
        {"off the centre on z", "0 0 2", Identity(), {100, 0, 0}, {0, 200, 0}},
        {"on the axis", "3 0 0", Identity(), {100, 0, 0}, {0, 0, 0}},
        // Turned: the body x axis points along world y, its y axis along world -x.
        {"turned body", "0 1 0", zvmatrix3d{{0, 1, 0, -1, 0, 0, 0, 0, 1}}, {0, 100, 0}, {0, 0, -100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(HeavyBody("body") + Element("rocketengine", "e",
                                                            OnBody("body") + Input("ThrottleControl", "1") +
                                                                Vector("R0", c.r0)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        // Reset puts the body in the case's rotation. The force follows the body's x axis into
        // world coordinates, while a turn about z leaves a z torque unchanged.
        Reset(body, c.rotation);
        // Added to what the sums already hold.
        body.force_sum = {1, 2, 3};
        body.moment_sum = {4, 5, 6};
        sim.find("e")->Update(0.0);
        ExpectVector(body.force_sum, zvvec3::Add({1, 2, 3}, c.force));
        ExpectVector(body.moment_sum, zvvec3::Add({4, 5, 6}, c.torque));
    }
}

// The spool derivative is replaced by -100 N only beyond 200 g, or when the peak is not a number.
TEST(ThrustMounting, CrashCutOffStopsTheSpool)
{
    // The crash boundary lies strictly between 3849444.0, which is not crashed, and 3849444.5,
    // which is. A NaN peak also counts as crashed.
    const struct
    {
        float64 peak;
        bool crashed;
    } cases[] = {
        {0.0, false}, {3849444.0, false}, {3849444.5, true}, {1e12, true}, {kNaN, true},
    };
    for (const char* type : {"turbine", "jet_engine"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << type << " " << c.peak);
            // Both levers ask for idle, 0.2.
            const std::string lever = std::string(type) == "turbine" ? "-1" : "0";
            simtest::simulation sim(HeavyBody("body") +
                                    Element(type, "e", OnBody("body") + Input("ThrottleControl", lever)));
            ASSERT_TRUE(sim.loaded()) << sim.log();
            sim.set_state("e", 0, 0.5);
            sim.element<rigidbody>("body")->peak_acceleration = c.peak;
            EXPECT_EQ(sim.element<thrust_engine>("e")->Crashed(), c.crashed);
            // Worked, with the spool at 0.5 and the target at 0.2: without a crash e = -0.3 and d
            // = -0.3 / 0.32 / 4 = -0.234375. With a crash, d = -100 × 0.5 = -50, a decay
            // proportional to the spool itself.
            float64 d[2] = {kNaN, kNaN};
            sim.find("e")->GetDerivatives(sim.time(), nullptr, d);
            const float64 spooling = (0.2 - 0.5) / (std::fabs(0.2 - 0.5) + 0.02) / 4.0;
            EXPECT_EQ(d[0], c.crashed ? -100.0 * 0.5 : spooling);
        }
}

// Each thrust engine counts once in the model summary; thrust settings scale with a³ b.
TEST(ThrustMounting, EngineCountAndScale)
{
    // The last row has no OnBody links, yet it still counts 3, so the count depends on the element
    // type alone and not on the mounting.
    const struct
    {
        std::string elements;
        int32 count;
    } counts[] = {
        {HeavyBody("body"), 0},
        {HeavyBody("body") + Element("turbine", "a", OnBody("body")), 1},
        {HeavyBody("body") + Element("rocketengine", "a", OnBody("body")), 1},
        {HeavyBody("body") + Element("jet_engine", "a", OnBody("body")), 1},
        {HeavyBody("body") + Element("turbine", "a") + Element("rocketengine", "b") + Element("jet_engine", "c"), 3},
    };
    for (const auto& c : counts)
    {
        SCOPED_TRACE(c.count);
        simtest::simulation sim(c.elements);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().information.engine_count, c.count);
    }

    // The factor is length³ × mass. Worked: 2³ = 8, 8 × 3 = 24, and 0.5³ × 2 = 0.25. The jet
    // engine's default thrusts are scaled by the same factor as the turbine's and rocket's
    // explicit settings.
    const struct
    {
        float64 length;
        float64 mass;
        float64 factor;
    } scales[] = {{1.0, 1.0, 1.0}, {2.0, 1.0, 8.0}, {2.0, 3.0, 24.0}, {0.5, 2.0, 0.25}};
    for (const auto& s : scales)
    {
        SCOPED_TRACE(testing::Message() << s.length << " " << s.mass);
        simtest::options settings;
        settings.length_scale = s.length;
        settings.mass_scale = s.mass;
        simtest::simulation sim(HeavyBody("body") + Element("turbine", "t", Setting("MaximumThrust", "150")) +
                                    Element("rocketengine", "r", Setting("MaximumThrust", "70")) +
                                    Element("jet_engine", "j"),
                                settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("t.MaximumThrust"), 150.0 * s.factor);
        EXPECT_EQ(sim.value("r.MaximumThrust"), 70.0 * s.factor);
        EXPECT_EQ(sim.value("j.MilitaryThrust"), 48900.0 * s.factor);
        EXPECT_EQ(sim.value("j.AfterburnerThrust"), 78700.0 * s.factor);
    }
}

// ---- turbine ----

TEST(Turbine, TheLeverSetsTheSpoolTargetAndTheSpoolLags)
{
    // The lever runs from -1 to 1 and is clamped to u = (lever + 1) / 2 in the range 0 to 1. The
    // target is then IdleFraction + (1 - IdleFraction) × u. Worked: lever 0.5 gives u = 0.75 and
    // target 0.2 + 0.8 × 0.75 = 0.8. Levers of -3 and 2.5 clamp to the ends.
    const struct
    {
        const char* lever;
        float64 u;       // the lever mapped to 0..1
        float64 target;  // what that comes to
    } cases[] = {
        {"-1", 0.0, 0.2}, {"0", 0.5, 0.6}, {"1", 1.0, 1.0}, {"-3", 0.0, 0.2}, {"2.5", 1.0, 1.0}, {"0.5", 0.75, 0.8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lever);
        // The "slow" turbine overrides both the inertia and the idle fraction, so the test shows
        // that each of them enters the formula.
        simtest::simulation sim(HeavyBody("body") +
                                Element("turbine", "t", OnBody("body") + Input("ThrottleControl", c.lever)) +
                                Element("turbine", "slow",
                                        OnBody("body") + Input("ThrottleControl", c.lever) +
                                            Setting("RotationInertia", "2.5") + Setting("IdleFraction", "0.1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const float64 target = 0.2 + (1.0 - 0.2) * c.u;
        EXPECT_NEAR(target, c.target, 1e-15);
        EXPECT_EQ(sim.element<turbine>("t")->Target(), target);
        const float64 slow_target = 0.1 + (1.0 - 0.1) * c.u;
        EXPECT_EQ(sim.element<turbine>("slow")->Target(), slow_target);
        // The list includes the target itself, where the derivative must be exactly 0.
        for (const float64 n : {0.0, 0.3, 0.59, 1.0, target})
        {
            SCOPED_TRACE(n);
            sim.set_state("t", 0, n);
            sim.set_state("slow", 0, n);
            float64 d[1] = {kNaN};
            Derivatives(sim, "t", d);
            const float64 e = target - n;
            // The spool rate is e / (|e| + 0.02) / RotationInertia, and 4 is the default inertia
            // here. Far from the target the rate approaches ±1/4 per second; near it, it becomes
            // about e / 0.08. Worked: n = 0 and target 0.6 give 0.6 / 0.62 / 4 ≈ 0.242.
            EXPECT_EQ(d[0], e / (std::fabs(e) + 0.02) / 4.0);
            Derivatives(sim, "slow", d);
            const float64 slow_e = slow_target - n;
            EXPECT_EQ(d[0], slow_e / (std::fabs(slow_e) + 0.02) / 2.5);
        }
    }
}

// Initialised at N = 0, the spool climbs to the idle fraction even with the lever at -1.
TEST(Turbine, AFreshTurbineSpoolsUpToIdle)
{
    // Even with the lever fully back, the target is the idle fraction of 0.2, so a spool that
    // starts at 0 must climb.
    simtest::simulation sim(HeavyBody("body") +
                            Element("turbine", "t", OnBody("body") + Input("ThrottleControl", "-1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.state("t", 0), 0.0);
    sim.step();
    EXPECT_GT(sim.derivative("t", 0), 0.0);
    EXPECT_GT(sim.state("t", 0), 0.0);
    sim.run(5.0);
    // After 5 s the lag has brought the spool to within 1e-6 of idle.
    EXPECT_NEAR(sim.state("t", 0), 0.2, 1e-6);
    // Initialise starts the spool again from 0.
    turbine& t = *sim.element<turbine>("t");
    t.Initialise();
    EXPECT_EQ(t.spool, 0.0);
}

TEST(Turbine, ThrustFallsWithTheRamFactorAlongTheMountedAxis)
{
    // With this factor, 300 m/s along the thrust axis brings the ram factor exactly to 0.
    constexpr float64 kRam = 0.0033333333333333335;
    const struct
    {
        const char* what;
        const char* x0;
        float64 n;
        zvvector3d velocity;
        float64 ram;  // what the factor comes to
        float64 exact_ram;
    } cases[] = {
        {"standing still", "1 0 0", 1.0, {0, 0, 0}, 1.0, 1.0},
        {"300 m/s forward", "1 0 0", 1.0, {300, 0, 0}, 0.0, 1.0 - 300 * kRam},
        {"100 m/s backwards", "1 0 0", 1.0, {-100, 0, 0}, 4.0 / 3.0, 1.0 + 100 * kRam},
        {"half spool", "1 0 0", 0.5, {0, 0, 0}, 1.0, 1.0},
        {"sideways speed", "1 0 0", 1.0, {0, 50, 0}, 1.0, 1.0},
        // A longer axis doubles the ram term but not the thrust.
        {"X0 doubled", "2 0 0", 1.0, {100, 0, 0}, 1.0 / 3.0, 1.0 - 200 * kRam},
        {"X0 doubled, standing", "2 0 0", 1.0, {0, 0, 0}, 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(HeavyBody("body") + Element("turbine", "t",
                                                            OnBody("body") + Setting("MaximumThrust", "250") +
                                                                Vector("X0", c.x0) + Vector("R0", "0 1 0")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        sim.set_state("t", 0, c.n);
        Reset(body, Identity(), c.velocity);
        const push p = OneUpdate(sim, "t", body);
        // The thrust is ram × MaximumThrust × n², so half spool gives a quarter of the thrust. The
        // direction is normalised, so a longer X0 does not scale the force itself.
        const float64 thrust = c.exact_ram * 250.0 * (c.n * c.n);
        EXPECT_NEAR(c.exact_ram, c.ram, 1e-15);
        ExpectVector(p.force, {thrust, 0, 0});
        // With R0 = (0,1,0) and the force along x, the torque is (0,0,-thrust).
        ExpectVector(p.torque, {0, 0, -thrust});
    }
}

// The vectoring terms tilt the thrust; the direction is normalised, so the magnitude stays.
TEST(Turbine, VectoringTiltsTheThrustTowardsTheVectoringAxes)
{
    // The direction is the X axis plus the VectorY control × amount × the Y axis, plus the same
    // for Z. It is then normalised and scaled to the thrust. Worked for "both": y = 1 × 2 and z =
    // 2 × 0.5, which gives (1,2,1) and 250/√6 on each unit.
    const struct
    {
        const char* what;
        std::string settings;
        zvvector3d direction;  // before normalising
    } cases[] = {
        {"none", "", {1, 0, 0}},
        {"towards z", Input("VectorZControl", "1") + Setting("VectorZAmount", "1"), {1, 0, 1}},
        {"towards -y, half", Input("VectorYControl", "-0.5") + Setting("VectorYAmount", "1"), {1, -0.5, 0}},
        {"both", Input("VectorYControl", "1") + Setting("VectorYAmount", "2") + Input("VectorZControl", "2") +
                     Setting("VectorZAmount", "0.5"),
         {1, 2, 1}},
        {"amount without control", Setting("VectorYAmount", "2"), {1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(HeavyBody("body") +
                                Element("turbine", "t", OnBody("body") + Setting("MaximumThrust", "250") + c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        sim.set_state("t", 0, 1.0);
        Reset(body);
        const push p = OneUpdate(sim, "t", body);
        const float64 length = zvvec3::Length(c.direction);
        ExpectVector(p.force, zvvec3::Scale(c.direction, 250.0 / length));
        EXPECT_NEAR(zvvec3::Length(p.force), 250.0, 1e-12);
    }
}

TEST(Turbine, PublishesItsSpool)
{
    simtest::simulation sim(HeavyBody("body") +
                            Element("turbine", "t", OnBody("body") + Input("ThrottleControl", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Twenty steps at lever 1 move the spool off 0, so the published outputs can be told apart
    // from a default value.
    sim.step(20);
    const float64 n = sim.state("t", 0);
    EXPECT_GT(n, 0.0);
    EXPECT_EQ(sim.output("t.Percentage"), std::vector<float64>{n});
    // GetRotationSpeed reports the spool fraction scaled by 100, while Percentage carries the raw
    // fraction.
    EXPECT_EQ(sim.value("t.GetRotationSpeed"), 100.0 * n);
}

// ---- rocketengine ----

TEST(RocketEngine, ThrottleIsLimitedToZeroToOne)
{
    // The rocket clamps its throttle to the range 0 to 1 and has no spool, so the force follows
    // the throttle at once.
    const struct
    {
        const char* throttle;
        float64 fraction;
    } cases[] = {{"1.5", 1.0}, {"1", 1.0}, {"0.25", 0.25}, {"0", 0.0}, {"-1", 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.throttle);
        simtest::simulation sim(HeavyBody("body") +
                                Element("rocketengine", "r",
                                        OnBody("body") + Input("ThrottleControl", c.throttle) +
                                            Setting("MaximumThrust", "4000") + Vector("X0", "0 0 -1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        // The forward speed checks that the rocket's thrust does not depend on airspeed, unlike
        // the turbine's. With the mounting at the origin, the torque stays 0.
        Reset(body, Identity(), {500, 0, 0});  // no ram effect
        const push p = OneUpdate(sim, "r", body);
        ExpectVector(p.force, {0, 0, -(c.fraction * 4000.0)});
        ExpectVector(p.torque, {0, 0, 0});
    }
}

// The default MaximumThrust of 100 shows in the force. The direction (1,1,0) is normalised, which
// splits it into 100/√2 on each axis.
TEST(RocketEngine, VectoringTiltsTheForce)
{
    simtest::simulation sim(HeavyBody("body") + Element("rocketengine", "r",
                                                        OnBody("body") + Input("ThrottleControl", "1") +
                                                            Input("VectorYControl", "1") +
                                                            Setting("VectorYAmount", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    Reset(body);
    const push p = OneUpdate(sim, "r", body);
    const float64 along = 100.0 / std::sqrt(2.0);
    ExpectVector(p.force, {along, along, 0});
    // 45 degrees towards y.
    EXPECT_NEAR(std::atan2(p.force.y, p.force.x), std::atan(1.0), 1e-15);
}

// Vectoring that cancels the thrust axis leaves no direction: no force, not a NaN one.
TEST(ThrustMounting, ADirectionWithoutLengthPushesNothing)
{
    // With Y0 = (-1,0,0) and a Y vectoring term of 1 × 1, the X axis (1,0,0) is cancelled to zero
    // length. The engine must then push nothing rather than divide by that zero length.
    for (const char* type : {"turbine", "rocketengine"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(HeavyBody("body") +
                                Element(type, "e",
                                        OnBody("body") + Input("ThrottleControl", "1") + Vector("Y0", "-1 0 0") +
                                            Input("VectorYControl", "1") + Setting("VectorYAmount", "1") +
                                            Vector("R0", "0 1 0")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        sim.set_state("e", 0, 1.0);
        Reset(body);
        const push p = OneUpdate(sim, "e", body);
        ExpectVector(p.force, {0, 0, 0});
        ExpectVector(p.torque, {0, 0, 0});
    }
}

// Nothing feeds the rocket's states: the angle follows the speed, the speed and fraction hold,
// and the three outputs carry them.
TEST(RocketEngine, StatesHoldAndGoOut)
{
    // The rocket's three states are its angle, speed and fraction. Only the angle has a non-zero
    // derivative, equal to the speed, so the speed and fraction hold whatever they are set to.
    simtest::simulation sim(HeavyBody("body") + Element("rocketengine", "r", OnBody("body")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sim.state("r", i), 0.0);
    sim.set_state("r", 0, 0.5);
    sim.set_state("r", 1, 2.0);
    sim.set_state("r", 2, 0.25);
    float64 d[3] = {kNaN, kNaN, kNaN};
    Derivatives(sim, "r", d);
    EXPECT_EQ(d[0], 2.0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(d[2], 0.0);

    sim.step(10);
    // The angle grows linearly: 0.5 + 2 × the elapsed time.
    EXPECT_NEAR(sim.state("r", 0), 0.5 + 2.0 * sim.time(), 1e-12);
    EXPECT_EQ(sim.state("r", 1), 2.0);
    EXPECT_EQ(sim.state("r", 2), 0.25);
    EXPECT_EQ(sim.output("r.RotationAngle"), std::vector<float64>{sim.state("r", 0)});
    EXPECT_EQ(sim.output("r.RotationSpeed"), std::vector<float64>{2.0});
    EXPECT_EQ(sim.output("r.Percentage"), std::vector<float64>{0.25});

    // The outputs go out in this order.
    zvmessagepump pump(4096, false);
    sim.find("r")->WriteOutputs(pump);
    const char* const names[] = {"r.RotationAngle", "r.RotationSpeed", "r.Percentage"};
    const float64 values[] = {sim.state("r", 0), 2.0, 0.25};
    size_t count = 0;
    // Each message's id must match the model's id for the expected name, in the expected order.
    // The payload is copied out with memcpy, so it is read as a float64 whatever its alignment in
    // the pump.
    for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next(), ++count)
    {
        ASSERT_LT(count, 3u);
        EXPECT_EQ(it.Id(), sim.model().GetMessageId(zvstring(names[count])));
        float64 value = kNaN;
        std::memcpy(&value, it.Payload(), sizeof value);
        EXPECT_EQ(value, values[count]);
    }
    // Exactly three messages must be written, no more and no fewer.
    EXPECT_EQ(count, 3u);

    // Initialise mounts again and clears only the fraction.
    rocketengine& r = *sim.element<rocketengine>("r");
    // After Initialise, the speed and angle keep their integrated values and only the fraction
    // returns to 0.
    r.Initialise();
    EXPECT_EQ(r.fraction, 0.0);
    EXPECT_EQ(r.speed, 2.0);
    EXPECT_EQ(r.angle, sim.state("r", 0));
}
}  // namespace thrust_engines_test
