// The power-curve engine, the shaft turbine and the direct-current motor on a shaft: their
// registration, curve, torque laws, cut-off and damage, scaling and published values.
#include "engine_test_text.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/basic_engines.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace basic_engines_test
{
using namespace engine_test;
using element_types::kInput;

// Used as a curve power, a lever and a discrete state; NaN never compares equal, so expectations
// on it go through std::isnan.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

TEST(BasicEngineTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    // Each of the three types is expected to have flag 0, no continuous state and one discrete
    // state, with inputs and push outputs such as AddTorque carrying kInput and plain settings
    // carrying 0, in declaration order.
    element_types::ExpectTypes({
        {"enginebasic", 0, 0, 1,
         {{"ThrottleControl", kInput}, {"PowerMax", 0}, {"TorqueMax", 0}, {"RotationSpeed", kInput},
          {"RotationInertia", 0}, {"ThrottleIdle", 0}, {"ThrottleCut", 0}, {"AddTorque", kInput},
          {"AddInertia", kInput}, {"FuelAmount", kInput}, {"FuelNormal", kInput}, {"AddCapacity", kInput},
          {"TorqueCurve", 0}, {"TorqueFrictionLoss", 0}, {"GetRotationSpeed", 0}, {"GetThrottle", 0},
          {"Damage", 0}}},
        {"engineturbine", 0, 0, 1,
         {{"ThrottleControl", kInput}, {"PowerMax", 0}, {"TorqueMax", 0}, {"RotationSpeed", kInput},
          {"RotationInertia", 0}, {"ThrottleIdle", 0}, {"AddTorque", kInput}, {"AddInertia", kInput},
          {"FuelAmount", kInput}, {"FuelNormal", kInput}, {"AddCapacity", kInput}, {"GetRotationSpeed", 0},
          {"GetThrottle", 0}, {"Damage", 0}}},
        {"engineelectric", 0, 0, 1,
         {{"I0", 0}, {"U0", 0}, {"Ns", 0}, {"Ri", 0}, {"Brake", 0}, {"ThrottleControl", kInput},
          {"RotationSpeed", kInput}, {"RotationInertia", 0}, {"AddTorque", kInput}, {"AddInertia", kInput},
          {"GetRotationSpeed", 0}, {"Damage", 0}}},
    });
}

TEST(BasicEngineTypes, DefaultsAsConstructed)
{
    // Built directly rather than loaded, so these are the values before any description,
    // Initialise or Scale touches them.
    const enginebasic basic;
    EXPECT_EQ(basic.PowerMax, 1000.0);
    EXPECT_EQ(basic.TorqueMax, 10.0);
    EXPECT_EQ(basic.RotationInertia, 0.01);
    EXPECT_EQ(basic.ThrottleIdle, 0.01);
    EXPECT_EQ(basic.ThrottleCut, 0.0);
    EXPECT_EQ(basic.TorqueFrictionLoss, 0.001);
    EXPECT_EQ(basic.TorqueCurve.count, 0);
    const engineturbine turbine;
    EXPECT_EQ(turbine.PowerMax, 1000.0);
    EXPECT_EQ(turbine.TorqueMax, 10.0);
    EXPECT_EQ(turbine.RotationInertia, 100.0);
    EXPECT_EQ(turbine.ThrottleIdle, 0.01);
    const engineelectric motor;
    EXPECT_EQ(motor.I0, 1.0);
    EXPECT_EQ(motor.U0, 10.0);
    EXPECT_EQ(motor.Ns, 100.0);
    EXPECT_EQ(motor.Ri, 0.05);
    EXPECT_FALSE(motor.Brake);
    EXPECT_EQ(motor.RotationInertia, 4e-08);
    // Viewed through shaft_engine because that base holds damaged and flag for all three types.
    for (const shaft_engine* e : {static_cast<const shaft_engine*>(&basic), static_cast<const shaft_engine*>(&turbine),
                                  static_cast<const shaft_engine*>(&motor)})
    {
        EXPECT_FALSE(e->damaged);
        EXPECT_EQ(e->flag, 0);
    }
}

std::string Curve(const std::string& points)
{
    // An empty string writes no TorqueCurve value at all, so the engine starts with an empty list,
    // not with a list parsed from nothing.
    return points.empty() ? std::string() : "        <[list_vector2_float64][TorqueCurve][" + points + "]>\n";
}

// An engine of the given type driving the meter on a shaft at the given speed.
std::string EngineOnShaft(const std::string& type, const std::string& speed, const std::string& settings)
{
    // The shaft always has inertia 2. The engine reads its speed from the meter and pushes torque
    // and inertia into the meter's side 0, so the shaft's acceleration is torque / (2 +
    // RotationInertia), e.g. 2.01 with the curve engine's default 0.01.
    return MeterOnShaft("2", speed) + Element(type, "e", IntoMeter("m.OutputRotationSpeed0") + settings);
}

using points = std::vector<std::pair<float64, float64>>;

void ExpectCurve(const enginebasic& e, const points& expected)
{
    // Asserted first so the loop never indexes past the curve.
    ASSERT_EQ(e.TorqueCurve.count, int64(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(e.TorqueCurve[int64(i)].x, expected[i].first) << i;
        // A NaN power is matched by isnan, since EXPECT_EQ on NaN always fails.
        if (std::isnan(expected[i].second))
            EXPECT_TRUE(std::isnan(e.TorqueCurve[int64(i)].y)) << i;
        else
            EXPECT_EQ(e.TorqueCurve[int64(i)].y, expected[i].second) << i;
    }
}

TEST(EngineBasic, InitialisePutsTheCurveInShapeAndTakesItsPeak)
{
    const struct
    {
        const char* what;
        std::string curve;
        points shaped;
        float64 power_max;
    } cases[] = {
        {"empty", "", {{1.0, 1.0}, {100001.0, 0.0}}, 1.0},
        {"one point", "(300 5000)", {{1.0, 1.0}, {100001.0, 0.0}}, 1.0},
        {"first power 0.05", "(0 0.05) (200 4000) (400 3000)", {{0.0, 1.0}, {200.0, 4000.0}, {400.0, 3000.0}}, 4000.0},
        {"first power 0.1 is kept", "(0 0.1) (200 50)", {{0.0, 0.1}, {200.0, 50.0}}, 50.0},
        {"negative powers", "(0 -5) (200 -3)", {{0.0, 1.0}, {200.0, -3.0}}, 1.0},
        {"the peak at the end", "(0 100) (100 200) (300 7000)", {{0.0, 100.0}, {100.0, 200.0}, {300.0, 7000.0}},
         7000.0},
        {"no power above 0", "(0 nan) (200 -3)", {{0.0, kNaN}, {200.0, -3.0}}, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The file's PowerMax does not survive.
        simtest::simulation sim(EngineOnShaft("enginebasic", "0", Setting("PowerMax", "5555") + Curve(c.curve)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const enginebasic* e = sim.element<enginebasic>("e");
        ExpectCurve(*e, c.shaped);
        EXPECT_EQ(e->PowerMax, c.power_max);
    }
}

TEST(EngineBasic, PostInitialiseScalesTheCurveToPowerMax)
{
    const struct
    {
        const char* what;
        std::string curve;
        // PostInitialise multiplies each power by PowerMax over the curve's peak: with a peak of
        // 300 and factor 2, PowerMax is 600, the ratio is 2 and 100, 300, 200 become 200, 600,
        // 400.
        float64 factor;  // on PowerMax after Initialise
        points scaled;
    } cases[] = {
        {"right after Initialise", "(0 100) (100 300) (300 200)", 1.0, {{0.0, 100.0}, {100.0, 300.0}, {300.0, 200.0}}},
        {"twice the peak", "(0 100) (100 300) (300 200)", 2.0, {{0.0, 200.0}, {100.0, 600.0}, {300.0, 400.0}}},
        {"half the peak", "(0 100) (100 300)", 0.5, {{0.0, 50.0}, {100.0, 150.0}}},
        // Nothing above 0 to scale to: the curve is left alone.
        {"no peak", "(0 nan) (200 -3)", 2.0, {{0.0, kNaN}, {200.0, -3.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(EngineOnShaft("enginebasic", "0", Curve(c.curve)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        enginebasic* e = sim.element<enginebasic>("e");
        // Changing PowerMax between Initialise and PostInitialise is what makes the curve rescale;
        // factor 1 leaves it as loaded.
        e->PowerMax *= c.factor;
        const float64 power_max = e->PowerMax;
        e->PostInitialise();
        ExpectCurve(*e, c.scaled);
        // Only the curve changes; PowerMax keeps the value set above.
        EXPECT_EQ(e->PowerMax, power_max);
    }
}

// The torque the engine pushed in the first derivative evaluation, through the meter.
float64 TorqueAt(simtest::simulation& sim)
{
    sim.step();
    return sim.value("m.OutputTorque");
}

TEST(EngineBasic, RunningTorqueFromTheCurveAndTheThrottle)
{
    // Peak 9000, so PostInitialise at load scales by 9000 / 9000 and the curve stays as written.
    const std::string curve = "(0 400) (100 6000) (300 9000)";
    const struct
    {
        const char* speed;
        float64 lever;
        float64 power;      // the curve at the speed
        float64 throttle;   // as used
    } cases[] = {
        {"0", 1.0, 400.0, 1.0},                // standstill: wm = 1
        {"0.5", 1.0, 428.0, 1.0},
        {"50", 0.25, 3200.0, 0.25},
        {"200", 1.5, 7500.0, 1.0},             // capped at 1
        {"300", 0.64, 9000.0, 0.64},
        {"1000", 0.64, 9000.0, 0.64},          // held beyond the end
        {"50", 0.005, 3200.0, 0.01},           // below ThrottleIdle
        {"50", -1.0, 3200.0, 0.01},
        {"-20", 1.0, 400.0, 1.0},              // held before the start, wm = 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.lever);
        simtest::simulation sim(EngineOnShaft("enginebasic", c.speed,
                                              Input("ThrottleControl", std::to_string(c.lever)) + Curve(curve) +
                                                  Setting("TorqueFrictionLoss", "0.02")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const float64 w = std::stod(c.speed);
        // Reads the curve after load, i.e. after Initialise and PostInitialise have shaped and
        // scaled it.
        const float64 power = zvmath::InterpolatePiecewiseLinear(w, sim.element<enginebasic>("e")->TorqueCurve);
        EXPECT_NEAR(power, c.power, 1e-9);
        const float64 wm = std::max(w, 1.0);
        const float64 k = wm * 0.02;
        const float64 torque = std::sqrt(c.throttle) * (power / wm + k) - k;
        // The formula is rebuilt with the same operations, so exact equality is expected.
        EXPECT_EQ(TorqueAt(sim), torque);
        // Its inertia reaches the shaft with the torque.
        EXPECT_EQ(sim.derivative("s", 1), torque / 2.01);
        if (c.throttle == 1.0)
        {
            // With sqrt(1) the k terms cancel, leaving power / wm up to rounding.
            EXPECT_NEAR(torque, power / wm, 1e-13 * std::fabs(power / wm));
        }
    }
}

// Numbers that binary fractions hold exactly: at full throttle the shaft gets P / max(w, 1).
TEST(EngineBasic, FullThrottleGivesThePowerOverTheSpeed)
{
    const struct
    {
        const char* speed;
        float64 torque;
    } cases[] = {{"4", 375.0}, {"0", 1000.0}, {"0.5", 1062.5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        simtest::simulation sim(EngineOnShaft("enginebasic", c.speed,
                                              Input("ThrottleControl", "1") + Curve("(0 1000) (8 2000)") +
                                                  Setting("TorqueFrictionLoss", "0.25")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(TorqueAt(sim), c.torque);
    }
}

TEST(EngineBasic, StandstillAndALeverThatIsNotANumber)
{
    const struct
    {
        float64 lever;
        float64 throttle;
    } cases[] = {{0.36, 0.36}, {kNaN, 0.01}, {0.0, 0.01}, {0.01, 0.01}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lever);
        simtest::simulation sim(EngineOnShaft("enginebasic", "0", Curve("(0 30) (100 500)")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Set after load, replacing the description's lever, so the first step reads this value.
        sim.element<enginebasic>("e")->ThrottleControl.SetConstant(c.lever);
        const float64 k = 0.001;
        // At standstill wm is 1, the curve gives 30 and k is the default friction 0.001 x 1.
        EXPECT_EQ(TorqueAt(sim), std::sqrt(c.throttle) * (30.0 + k) - k);
    }
}

TEST(EngineBasic, TheCutOffLeverStopsTheEngine)
{
    const struct
    {
        const char* cut;
        float64 lever;
        bool stopped;
    } cases[] = {
        {"-0.5", -0.6, true},     {"-0.5", -0.4, false}, {"-0.5", -0.5, false}, {"-0.5", 1.0, false},
        {"0", -1.0, false},       {"0", -100.0, false},  {"-0.001", -1.0, false}, {"-0.0011", -1.0, true},
        {"0.5", -1.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cut << " " << c.lever);
        simtest::simulation sim(EngineOnShaft("enginebasic", "40",
                                              Input("ThrottleControl", std::to_string(c.lever)) +
                                                  Setting("ThrottleCut", c.cut) + Setting("RotationInertia", "0.5") +
                                                  Curve("(0 100) (100 2000)")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const float64 throttle = std::min(std::max(c.lever, 0.01), 1.0);
        const float64 k = 40.0 * 0.001;
        // At speed 40 the curve gives 100 + 1900 x 0.4 = 860, wm is 40 and k is 40 x 0.001.
        const float64 running = std::sqrt(throttle) * (860.0 / 40.0 + k) - k;
        // Stopped, the torque is -100 x RotationInertia x speed: -100 x 0.5 x 40 = -2000.
        EXPECT_EQ(TorqueAt(sim), c.stopped ? -100.0 * 0.5 * 40.0 : running);
        // 2.5 is the shaft's 2 plus the engine's RotationInertia of 0.5.
        EXPECT_EQ(sim.derivative("s", 1), sim.value("m.OutputTorque") / 2.5);
    }
}

TEST(EngineBasic, ScaleWithLengthAndMass)
{
    const struct
    {
        float64 a, b;
    } cases[] = {{2.0, 1.0}, {0.5, 3.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        enginebasic e;
        e.TorqueCurve.Append(zvvector2d{10.0, 300.0});
        e.TorqueCurve.Append(zvvector2d{200.0, 7000.0});
        e.Scale(c.a, c.b);
        // The power factor is a^3.5 x b; for a = 0.5, b = 3 that is 0.125 x sqrt(0.5) x 3.
        const float64 power = c.a * c.a * c.a * std::sqrt(c.a) * c.b;
        const auto near = [](float64 value, float64 expected) {
            EXPECT_NEAR(value, expected, 1e-13 * std::fabs(expected));
        };
        near(e.PowerMax, 1000.0 * power);
        // Inertia scales by a^5 b, TorqueMax by a^4 b and friction by a^4.5 b, while curve speeds
        // divide by sqrt(a) and curve powers take the power factor.
        near(e.RotationInertia, 0.01 * std::pow(c.a, 5) * c.b);
        near(e.TorqueMax, 10.0 * std::pow(c.a, 4) * c.b);
        near(e.TorqueFrictionLoss, 0.001 * std::pow(c.a, 4) * std::sqrt(c.a) * c.b);
        near(e.TorqueCurve[0].x, 10.0 / std::sqrt(c.a));
        near(e.TorqueCurve[0].y, 300.0 * power);
        near(e.TorqueCurve[1].x, 200.0 / std::sqrt(c.a));
        near(e.TorqueCurve[1].y, 7000.0 * power);
        // The throttle limits are ratios and stay unscaled.
        EXPECT_EQ(e.ThrottleIdle, 0.01);
        EXPECT_EQ(e.ThrottleCut, 0.0);
    }
    // The stated factors for a = 2, b = 1.
    enginebasic e;
    e.TorqueCurve.Append(zvvector2d{100.0, 1000.0});
    e.Scale(2.0, 1.0);
    EXPECT_NEAR(e.RotationInertia, 0.01 * 32.0, 1e-13 * 0.32);
    EXPECT_NEAR(e.TorqueMax, 160.0, 1e-13 * 160.0);
    EXPECT_NEAR(e.PowerMax, 8000.0 * std::sqrt(2.0), 1e-13 * 8000.0 * std::sqrt(2.0));
    EXPECT_NEAR(e.TorqueCurve[0].y, 8000.0 * std::sqrt(2.0), 1e-13 * 8000.0 * std::sqrt(2.0));
    EXPECT_NEAR(e.TorqueCurve[0].x, 100.0 / std::sqrt(2.0), 1e-13 * 100.0);
    EXPECT_NEAR(e.TorqueFrictionLoss, 0.016 * std::sqrt(2.0), 1e-13 * 0.016 * std::sqrt(2.0));
}

// Scaled with the model before Initialise: PowerMax is the scaled curve's peak.
TEST(EngineBasic, ScaledWithTheModel)
{
    simtest::options settings;
    // Only the length factor is set; the expected inertia 0.01 x 2^5 = 0.32 means the mass factor
    // stays 1.
    settings.length_scale = 2.0;
    simtest::simulation sim(EngineOnShaft("enginebasic", "0", Curve("(100 300) (200 7000)")), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const enginebasic* e = sim.element<enginebasic>("e");
    const float64 power = 8.0 * std::sqrt(2.0);
    // Initialise takes the peak after the model has scaled the curve, so PostInitialise's factor
    // is 1 and PowerMax equals the last point exactly.
    EXPECT_EQ(e->PowerMax, e->TorqueCurve[1].y);
    EXPECT_NEAR(e->PowerMax, 7000.0 * power, 1e-13 * 7000.0 * power);
    EXPECT_NEAR(e->TorqueCurve[0].x, 100.0 / std::sqrt(2.0), 1e-13 * 100.0);
    EXPECT_NEAR(e->TorqueCurve[0].y, 300.0 * power, 1e-13 * 300.0 * power);
    EXPECT_NEAR(e->RotationInertia, 0.32, 1e-13 * 0.32);
}

TEST(EngineTurbine, FixedPowerAboveOneThousandRadiansPerSecond)
{
    const struct
    {
        const char* speed;
        float64 lever;
        float64 torque;
    } cases[] = {
        {"1000", 0.3, 0.3 * 7000.0 * 0.001},  // the low-speed branch: 7 x u
        {"2000", 0.3, 0.3 * 7000.0 / 2000.0}, // 3.5 x u
        {"500", 0.8, 0.8 * 7000.0 * 0.001},
        {"0", 1.0, 7000.0 * 0.001},
        {"1400", 1.0, 5.0},
        {"2000", -0.5, -0.5 * 7000.0 / 2000.0},  // the lever is used unchanged
        {"2000", 1.5, 1.5 * 7000.0 / 2000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.lever);
        simtest::simulation sim(
            EngineOnShaft("engineturbine", c.speed, Input("ThrottleControl", std::to_string(c.lever))),
            drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(TorqueAt(sim), c.torque);
        // 102 is the shaft's 2 plus the turbine's default RotationInertia of 100.
        EXPECT_EQ(sim.derivative("s", 1), c.torque / 102.0);
    }
    // Checks that the products in the table agree with the 7 x u and 3.5 x u of its notes to
    // within 1e-15.
    EXPECT_NEAR(0.3 * 7000.0 * 0.001, 7.0 * 0.3, 1e-15);
    EXPECT_NEAR(0.3 * 7000.0 / 2000.0, 3.5 * 0.3, 1e-15);
}

TEST(EngineTurbine, ScaleOnlyScales)
{
    engineturbine e;
    e.Scale(2.0, 3.0);
    // Same factors as the curve engine: power a^3.5 b = 8 x sqrt(2) x 3, TorqueMax a^4 b = 16 x 3,
    // inertia a^5 b = 32 x 3.
    EXPECT_NEAR(e.PowerMax, 1000.0 * 8.0 * std::sqrt(2.0) * 3.0, 1e-13 * 24000.0 * std::sqrt(2.0));
    EXPECT_EQ(e.TorqueMax, 10.0 * 16.0 * 3.0);
    EXPECT_EQ(e.RotationInertia, 100.0 * 32.0 * 3.0);
    EXPECT_EQ(e.ThrottleIdle, 0.01);
}

std::string Brake(bool on) { return std::string("        <[bool][Brake][") + (on ? "true" : "false") + "]>\n"; }

// The motor's torque from the armature current; constants as set.
float64 MotorTorque(float64 u, float64 w, float64 u0, float64 ns, float64 ri, float64 i0)
{
    const float64 current = (u * u0 - w / ns) / ri;
    // At u = 1, w = 0 with defaults: (10 - 0) / 0.05 = 200 A, less I0 gives 199 A, over Ns 100
    // gives 1.99. The no-load current I0 is subtracted while turning forwards and added while
    // turning backwards, so it always opposes the motion.
    return (1.0 / ns) * (w >= 0.0 ? current - i0 : current + i0);
}

TEST(EngineElectric, ArmatureCurrentTorqueAndTheBrakeLimit)
{
    const struct
    {
        const char* what;
        const char* speed;
        float64 lever;
        bool brake;
        float64 throttle;  // as used
        bool limited;      // held at -4 x I0 / Ns
    } cases[] = {
        {"standstill, full throttle", "0", 1.0, false, 1.0, false},
        {"half throttle", "300", 0.5, false, 0.5, false},
        {"driven fast", "2000", 1.0, false, 1.0, true},
        {"driven fast with Brake", "2000", 1.0, true, 1.0, false},
        {"just above the no-load speed", "996", 1.0, false, 1.0, false},
        {"backwards, no throttle", "-50", 0.0, false, 0.0, false},
        {"lever above 1", "300", 3.0, false, 1.0, false},
        {"negative lever", "300", -0.5, false, 0.0, true},
        {"negative lever with Brake", "300", -0.5, true, 0.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string lever = Input("ThrottleControl", std::to_string(c.lever));
        simtest::simulation sim(EngineOnShaft("engineelectric", c.speed, lever + Brake(c.brake)),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const float64 torque = MotorTorque(c.throttle, std::stod(c.speed), 10.0, 100.0, 0.05, 1.0);
        const float64 limit = -4.0 * 1.0 / 100.0;
        EXPECT_EQ(TorqueAt(sim), c.limited ? limit : torque);
        // The limit applies exactly when Brake is off and the law's torque falls below -4 x I0 /
        // Ns.
        EXPECT_EQ(c.limited, !c.brake && torque < limit);
        EXPECT_EQ(sim.derivative("s", 1), sim.value("m.OutputTorque") / (2.0 + 4e-08));
    }
}

TEST(EngineElectric, StandstillFullThrottleWithDefaults)
{
    simtest::simulation sim(EngineOnShaft("engineelectric", "0", Input("ThrottleControl", "1")),
                            drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const float64 torque = TorqueAt(sim);
    EXPECT_EQ(torque, (1.0 / 100.0) * ((1.0 * 10.0 - 0.0 / 100.0) / 0.05 - 1.0));
    EXPECT_NEAR(torque, 1.99, 1e-13);  // 199 A
    // Driven fast: never below -0.04 N m without Brake.
    sim.set_state("s", 1, 5000.0);
    EXPECT_EQ(TorqueAt(sim), -0.04);
    sim.set_text("e.Brake", "true");
    sim.set_state("s", 1, 5000.0);
    // With Brake the limit is gone and the law's -2.01-range torque comes through.
    EXPECT_LT(TorqueAt(sim), -0.04);
}

TEST(EngineElectric, DamagedItOnlyBrakesUntilInitialisedAgain)
{
    const struct
    {
        const char* speed;
        bool brake;
        float64 torque;
    } cases[] = {
        {"50", false, -0.04},                                       // -0.11 limited
        {"50", true, MotorTorque(0.0, 50.0, 10.0, 100.0, 0.05, 1.0)},  // -0.11
        {"1", false, MotorTorque(0.0, 1.0, 10.0, 100.0, 0.05, 1.0)},   // -0.0102
        {"0", false, MotorTorque(0.0, 0.0, 10.0, 100.0, 0.05, 1.0)},   // -0.01: the no-load current
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.brake);
        simtest::simulation sim(
            MainBody("0") + EngineOnShaft("engineelectric", c.speed, Input("ThrottleControl", "1") + Brake(c.brake)),
            drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("e.Damage", 7.0);
        EXPECT_TRUE(sim.model().telemetry_element != nullptr);
        EXPECT_EQ(sim.discrete("e", 0), 1.0);
        sim.set_state("s", 1, std::stod(c.speed));
        EXPECT_EQ(TorqueAt(sim), c.torque);
        EXPECT_LE(sim.value("m.OutputTorque"), 0.0);
        // A step leaves the discrete state at 1; only Initialise resets it.
        EXPECT_EQ(sim.discrete("e", 0), 1.0);
        // A second initialisation clears the damage: full throttle again.
        sim.element<engineelectric>("e")->Initialise();
        EXPECT_EQ(sim.discrete("e", 0), 0.0);
        sim.set_state("s", 1, std::stod(c.speed));
        EXPECT_GT(TorqueAt(sim), 0.0);
    }
}

TEST(EngineElectric, ScaleWithLengthAndMass)
{
    const struct
    {
        float64 a, b;
        float64 u0, ns, i0, ri, inertia;  // factors
    } cases[] = {
        {4.0, 1.0, 8.0, 1.0 / 16.0, 16.0, 0.5, 1024.0},
        {4.0, 9.0, 24.0, 1.0 / 48.0, 48.0, 0.5, 9216.0},
        {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        engineelectric e;
        e.Scale(c.a, c.b);
        EXPECT_NEAR(e.U0, 10.0 * c.u0, 1e-13 * 10.0 * c.u0);
        EXPECT_NEAR(e.Ns, 100.0 * c.ns, 1e-13 * 100.0 * c.ns);
        EXPECT_NEAR(e.I0, c.i0, 1e-13 * c.i0);
        EXPECT_NEAR(e.Ri, 0.05 * c.ri, 1e-13 * 0.05 * c.ri);
        EXPECT_NEAR(e.RotationInertia, 4e-08 * c.inertia, 1e-13 * 4e-08 * c.inertia);
    }
}

// The discrete state of each type: set by the action, held and set back from a value.
TEST(BasicEngineDamage, TheDamagedFlagIsTheDiscreteState)
{
    const struct
    {
        const char* type;
        float64 z;
        bool damaged;
    } rows[] = {
        {"enginebasic", 0.0, false},    {"enginebasic", 0.1, false},   {"enginebasic", -0.1, false},
        {"enginebasic", 0.11, true},    {"enginebasic", -0.5, true},   {"enginebasic", kNaN, false},
        {"engineturbine", 0.0, false},  {"engineturbine", 0.05, true}, {"engineturbine", -1.0, true},
        {"engineturbine", kNaN, false}, {"engineelectric", 0.0, false}, {"engineelectric", 1e-9, true},
        {"engineelectric", kNaN, false},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.z);
        simtest::simulation sim(EngineOnShaft(r.type, "10", ""));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        shaft_engine* e = sim.element<shaft_engine>("e");
        EXPECT_EQ(sim.discrete("e", 0), 0.0);
        // The argument 0 still sets the flag.
        sim.call("e.Damage", 0.0);
        EXPECT_TRUE(e->damaged);
        sim.step(3);
        // Three steps do not clear it: damage persists as discrete state 1.
        EXPECT_EQ(sim.discrete("e", 0), 1.0);
        e->SetDiscreteState(&r.z);
        EXPECT_EQ(e->damaged, r.damaged);
        // Prefilled with NaN so a getter that writes nothing fails the checks below.
        float64 z[2] = {kNaN, kNaN};
        e->GetDiscreteState(z);
        e->GetNextDiscreteState(z + 1);
        EXPECT_EQ(z[0], r.damaged ? 1.0 : 0.0);
        // The next discrete state always equals the current one: nothing but Damage,
        // SetDiscreteState or Initialise changes it.
        EXPECT_EQ(z[1], z[0]);
    }
}

// Damaged, the curve engine and the turbine spin their inertia down; GetThrottle reads -1.
TEST(BasicEngineDamage, DamagedEnginesBrakeTheShaft)
{
    const struct
    {
        const char* type;
        const char* inertia;
        float64 torque;
    } cases[] = {
        {"enginebasic", "0.5", -100.0 * 0.5 * 30.0},
        {"engineturbine", "3", -100.0 * 3.0 * 30.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        simtest::simulation sim(MainBody("0") + EngineOnShaft(c.type, "30",
                                                              Input("ThrottleControl", "0.8") +
                                                                  Setting("RotationInertia", c.inertia)),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Before damage GetThrottle reads the lever as given.
        EXPECT_EQ(sim.value("e.GetThrottle"), 0.8);
        EXPECT_FALSE(sim.model().telemetry_element->damaged);
        sim.call("e.Damage", 0.0);
        // The telemetry's flag follows the engine's Damage action.
        EXPECT_TRUE(sim.model().telemetry_element->damaged);
        EXPECT_EQ(sim.value("e.GetThrottle"), -1.0);
        EXPECT_EQ(TorqueAt(sim), c.torque);
        // The damaged engine still adds its inertia to the shaft's 2.
        EXPECT_EQ(sim.derivative("s", 1), c.torque / (2.0 + std::stod(c.inertia)));
    }
}

float64 PayloadDouble(const zvmessagepump_iterator& it)
{
    float64 value = 0;
    // Copies bytes instead of casting the pointer, so the payload needs no float64 alignment.
    std::memcpy(&value, it.Payload(), sizeof value);
    return value;
}

// Two values each, first name first; the cockpit's lever position maps -1..1 to 0..1 where stated.
TEST(BasicEngineOutputs, SpeedThenThrottlePosition)
{
    const struct
    {
        const char* type;
        const char* first;
        float64 lever;
        float64 position;
    } cases[] = {
        {"enginebasic", "e.RPM", -0.6, (-0.6 + 1.0) * 0.5},
        {"enginebasic", "e.RPM", 0.3, (0.3 + 1.0) * 0.5},
        {"engineturbine", "e.RPM", 0.3, 0.3},
        {"engineelectric", "e.RotationSpeed", 0.3, (0.3 + 1.0) * 0.5},
        {"engineelectric", "e.RotationSpeed", 2.0, 1.5},  // the lever as read, not clamped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.lever);
        simtest::simulation sim(MeterOnShaft("1e6", "0") +
                                Element(c.type, "e",
                                        IntoMeter("250") + Input("ThrottleControl", std::to_string(c.lever))));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        // The speed is published unconverted, 250, under RPM for the first two types and
        // RotationSpeed for the motor.
        EXPECT_EQ(sim.output(c.first), std::vector<float64>{250.0});
        EXPECT_EQ(sim.output("e.ThrottlePosition"), std::vector<float64>{c.position});
        EXPECT_EQ(sim.value("e.GetRotationSpeed"), 250.0);

        // A 4096-byte pump; the loop walks its messages by offset until the written count.
        zvmessagepump pump(4096, false);
        sim.find("e")->WriteOutputs(pump);
        const char* const names[] = {c.first, "e.ThrottlePosition"};
        const float64 values[] = {250.0, c.position};
        size_t count = 0;
        for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next(), ++count)
        {
            // Asserted before indexing names so a third message cannot read past the arrays.
            ASSERT_LT(count, 2u);
            // Ids come from the model's name table, so order and names must both match.
            EXPECT_EQ(it.Id(), sim.model().GetMessageId(zvstring(names[count])));
            EXPECT_EQ(PayloadDouble(it), values[count]);
        }
        EXPECT_EQ(count, 2u);
    }
}

TEST(BasicEngineOutputs, EachCountsAsAnEngine)
{
    for (const char* type : {"enginebasic", "engineturbine", "engineelectric"})
    {
        SCOPED_TRACE(type);
        // The second engine f shares the meter's side 0 with e; each engine element adds one to
        // the model's count.
        simtest::simulation sim(EngineOnShaft(type, "0", "") + Element(type, "f", IntoMeter("m.OutputRotationSpeed0")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().information.engine_count, 2);
    }
}

// A curve the engine replaces or whose first power it raises says so once in the load log, with the
// first power it now has; a curve taken as given says nothing.
TEST(EngineBasic, ACorrectedCurveIsLogged)
{
    const struct
    {
        const char* what;
        const char* curve;
        bool logged;
    } cases[] = {
        {"a curve as given", "(0 100) (100 200)", false},
        {"the first power raised", "(0 0) (200 50)", true},
        {"one point only", "(0 100)", true},
        {"no curve", "", true},
    };
    // Written with six decimals; 1.000000 is the first power after raising or after the (1, 1)
    // replacement curve.
    const std::string line = "enginebasic 'e': TorqueCurve corrected to 1.000000";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(EngineOnShaft("enginebasic", "0", Curve(c.curve)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const size_t at = sim.log().find(line);
        EXPECT_EQ(at != std::string::npos, c.logged) << sim.log();
        if (at != std::string::npos)
        {
            // Searching again past the first match checks that the line appears only once.
            EXPECT_EQ(sim.log().find(line, at + 1), std::string::npos) << sim.log();
        }
    }
}
}  // namespace basic_engines_test
