// The mean-value piston engine on a shaft: magnetos, ignition speed, mixture and throttle flows,
// the compression ripple, the seized engine, and the manifold over whole runs.
#include "engine_test_text.h"
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/piston_engine.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace piston_engine_test
{
using namespace engine_test;

class PistonEngine : public standard_atmosphere
{
};

constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kDefaultSeizedDrag = 610.0585369193377;

TEST_F(PistonEngine, ConstructionAndInitialise)
{
    const struct
    {
        float64 rated;
        float64 raised;
        float64 drag;
    } cases[] = {
        {282.7, 282.7, kDefaultSeizedDrag},
        {0.0, 10.0, 14519.354838709676},
        {kNaN, 10.0, 14519.354838709676},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rated);
        engine2 e;
        float64 y[3] = {};
        e.GetContinuousState(y);
        EXPECT_EQ(y[0], 101325.0);
        EXPECT_EQ(y[1], 101325.0);
        EXPECT_EQ(y[2], 101325.0);
        EXPECT_EQ(e.compression_ratio, 8.0);
        EXPECT_EQ(e.cylinders, 6);
        e.RatedRotationSpeed = c.rated;
        e.Initialise();
        EXPECT_EQ(e.RatedRotationSpeed, c.raised);
        EXPECT_EQ(e.seized_drag, c.drag);
    }
}

// One operating point: the inputs as description values and the manifold pressure state.
struct operating_point
{
    std::string speed = "200";
    std::string throttle = "0.5";
    std::string mixture = "1";
    std::string left = "1";
    std::string right = "1";
    std::string angle = "0.3";
    float64 manifold = 60000.0;
};

std::string EngineAt(const operating_point& p)
{
    return MeterOnShaft("1", "0") + Element("variable", "heat") +
           Element("engine2", "e",
                   IntoMeter(p.speed) + Setting("RotationInertia", "0.5") + Input("InputThrottle", p.throttle) +
                       Input("InputAngle", p.angle) + Input("InputMixture", p.mixture) +
                       Input("InputLeftMagneto", p.left) + Input("InputRightMagneto", p.right) +
                       Output("AddHeat", "heat.Set"));
}

// What one update at the point gives.
struct result
{
    float64 torque = kNaN;  // through the meter
    float64 heat = kNaN;    // pushed to the cooling
    float64 q = kNaN;
    float64 exhaust = kNaN;
    float64 manifold_temperature = kNaN;
    float64 inlet_temperature = kNaN;
    float64 throttle_flow = kNaN;
    float64 cylinder_flow = kNaN;
    float64 fuel_flow = kNaN;
};

result RunAt(const operating_point& p)
{
    result r;
    simtest::simulation sim(EngineAt(p), drivetrain_test::FirstStage());
    EXPECT_TRUE(sim.loaded()) << sim.log();
    if (!sim.loaded())
        return r;
    sim.set_state("e", 1, p.manifold);
    sim.step();
    const engine2* e = sim.element<engine2>("e");
    r.torque = sim.value("m.OutputTorque");
    r.heat = sim.value("heat.Value");
    r.q = e->combustion_heat;
    r.exhaust = sim.value("e.OutputExhaustGasTemperature");
    r.manifold_temperature = e->manifold_temperature;
    r.inlet_temperature = e->inlet_temperature;
    r.throttle_flow = e->throttle_flow;
    r.cylinder_flow = e->cylinder_flow;
    r.fuel_flow = sim.value("e.FuelFlow");
    EXPECT_EQ(r.fuel_flow, e->fuel_flow);
    EXPECT_EQ(r.inlet_temperature, sim.world().GetTemperature());
    EXPECT_EQ(sim.state("e", 0), sim.world().GetPressure());
    return r;
}

void ExpectRelative(float64 actual, float64 expected, float64 scale)
{
    EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(scale)) << expected;
}

TEST_F(PistonEngine, MagnetosSetTheEfficiency)
{
    operating_point p;
    const result both = RunAt(p);
    ASSERT_GT(both.q, 0.0);
    const float64 w = 200.0;
    const struct
    {
        const char* left;
        const char* right;
        float64 efficiency;  // 0 without combustion
    } cases[] = {
        {"1", "1", 0.56},
        {"1", "0", 0.5040000000000001},
        {"0", "0.6", 0.5040000000000001},
        {"0.5", "0", 0.0},  // on only above 0.5
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
        p.left = c.left;
        p.right = c.right;
        const result r = RunAt(p);
        const bool burning = c.efficiency != 0.0;
        EXPECT_EQ(r.q, burning ? both.q : 0.0);
        EXPECT_EQ(r.fuel_flow, both.fuel_flow);
        EXPECT_EQ(r.manifold_temperature, both.manifold_temperature);
        // The indicated torque is all the difference.
        ExpectRelative(r.torque, both.torque - 0.56 * both.q / w + c.efficiency * both.q / w, both.torque);
        const float64 loss = 1.0 - (burning ? c.efficiency : 0.5040000000000001);
        EXPECT_EQ(r.heat, 0.4 * loss * r.q);
        EXPECT_EQ(r.exhaust, r.manifold_temperature + 0.6 * loss * r.q /
                                                          std::max(r.cylinder_flow + r.fuel_flow, 0.001) *
                                                          0.0009950248756218905);
        if (!burning)
        {
            EXPECT_EQ(r.exhaust, r.manifold_temperature);
        }
    }
    // One magneto: 0.056 x Q / w less torque.
    p.left = "1";
    p.right = "0";
    ExpectRelative(both.torque - RunAt(p).torque, 0.056 * both.q / w, both.torque);
}

TEST_F(PistonEngine, NothingBurnsBelowElevenRadiansPerSecond)
{
    const struct
    {
        const char* speed;
        bool burns;
    } cases[] = {{"10.99", false}, {"11.0", true}, {"0", false}, {"-200", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        operating_point p;
        p.speed = c.speed;
        const result r = RunAt(p);
        EXPECT_GT(r.fuel_flow, 0.0);
        EXPECT_EQ(r.q > 0.0, c.burns);
        EXPECT_EQ(r.q == 0.0, !c.burns);
        EXPECT_TRUE(std::isfinite(r.torque));
    }
}

TEST_F(PistonEngine, MixtureAndThrottleFlows)
{
    const float64 ambient = 101325.0;
    operating_point p;
    p.mixture = "0";
    const result lean = RunAt(p);
    EXPECT_GT(lean.throttle_flow, 0.0);
    EXPECT_EQ(lean.fuel_flow, 0.0);
    EXPECT_EQ(lean.q, 0.0);
    EXPECT_EQ(lean.manifold_temperature, lean.inlet_temperature);

    // Fuel at 1.2 times the stoichiometric ratio, cooling the charge as it evaporates.
    p.mixture = "1";
    const result rich = RunAt(p);
    EXPECT_EQ(rich.fuel_flow, 1.0 * 1.2 * rich.throttle_flow * 0.06756756756756756);
    EXPECT_EQ(rich.manifold_temperature,
              rich.inlet_temperature - rich.fuel_flow * 427.8606965174129 / std::max(rich.throttle_flow, 0.001));

    // No pressure fall across the throttle, no flow; below the critical ratio the flow is choked.
    const struct
    {
        float64 fraction;
        float64 flow;  // < 0: below the choked flow
    } cases[] = {{1.0, 0.0}, {1.1, 0.0}, {0.5, 1.0}, {0.3, 1.0}, {0.0, 1.0}, {0.6, -1.0}};
    p.manifold = 0.0;
    const result choked = RunAt(p);
    const float64 opening = (1.0 - 0.01) * 0.5 + 0.01;
    const float64 area = 0.15 * 0.0059 * (opening * opening);
    const float64 expected = area * ambient * 1.2810152558552463 / std::sqrt(1005.0 * choked.inlet_temperature);
    EXPECT_NEAR(choked.throttle_flow, expected, 1e-13 * expected);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        p.manifold = c.fraction * ambient;
        const result r = RunAt(p);
        if (c.flow < 0.0)
        {
            EXPECT_LT(r.throttle_flow, choked.throttle_flow);
            EXPECT_GT(r.throttle_flow, 0.0);
        }
        else
        {
            EXPECT_EQ(r.throttle_flow, c.flow * choked.throttle_flow);
        }
    }
}

// The ripple goes with sin(3 x crank angle), the angle brought into one turn by whole turns.
TEST_F(PistonEngine, CompressionRippleFollowsTheCrankAngle)
{
    operating_point p;
    p.left = p.right = "0";
    p.angle = "0";
    const float64 flat = RunAt(p).torque;
    const float64 w = 200.0;
    const float64 work = (std::pow(8.0, 0.3999999999999999) - 1.0) * 0.0059 * p.manifold / (6.0 * (1.0 - 1.0 / 8.0));
    const float64 amplitude = 3.750000000000001 * work / (1.0 + 0.01 * (w * w));
    ASSERT_GT(amplitude, 0.5);
    const struct
    {
        float64 angle;
        float64 sine;
    } cases[] = {
        {zvmath::kPi / 6.0, 1.0},
        {-zvmath::kPi / 6.0, -1.0},
        {zvmath::kPi / 6.0 + 20.0 * zvmath::kPi, 1.0},  // thirty turns of the ripple on
        {-zvmath::kPi / 6.0 - 20.0 * zvmath::kPi, -1.0},
        {zvmath::kPi / 3.0, 0.0},
        {zvmath::kPi / 18.0, 0.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", c.angle);
        p.angle = text;
        EXPECT_NEAR(RunAt(p).torque - flat, c.sine * amplitude, 1e-9 * amplitude);
    }
}

TEST_F(PistonEngine, ASeizedEngineBrakesAndHoldsItsPressures)
{
    const struct
    {
        const char* speed;
        float64 torque;
    } cases[] = {
        {"1", -kDefaultSeizedDrag},
        {"-2", 2.0 * kDefaultSeizedDrag},
        {"200", -4.0 * kDefaultSeizedDrag},  // at most four times k
        {"-200", 4.0 * kDefaultSeizedDrag},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        operating_point p;
        p.speed = c.speed;
        simtest::simulation sim(EngineAt(p), drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const engine2* e = sim.element<engine2>("e");
        sim.set_state("e", 1, 60000.0);
        sim.step();
        const float64 fuel = sim.value("e.FuelFlow");
        const float64 exhaust = sim.value("e.OutputExhaustGasTemperature");
        const float64 heat = sim.value("heat.Value");

        sim.call("e.Damage", 0.0);
        EXPECT_EQ(sim.value("e.GetThrottle"), -1.0);
        const float64 pressures[3] = {sim.state("e", 0), sim.state("e", 1), sim.state("e", 2)};
        sim.run(0.1);
        EXPECT_EQ(sim.discrete("e", 0), 1.0);
        EXPECT_EQ(sim.value("m.OutputTorque"), c.torque);
        // The engine's inertia still reaches the shaft.
        EXPECT_EQ(sim.derivative("s", 1), c.torque / 1.5);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(sim.derivative("e", i), 0.0) << i;
            EXPECT_EQ(sim.state("e", i), pressures[i]) << i;
        }
        EXPECT_EQ(sim.value("e.FuelFlow"), fuel);
        EXPECT_EQ(sim.value("e.OutputExhaustGasTemperature"), exhaust);
        EXPECT_EQ(sim.value("heat.Value"), heat);
        EXPECT_EQ(e->seized_drag, kDefaultSeizedDrag);

        // A discrete state that is not a number frees it.
        const float64 z = kNaN;
        sim.element<engine2>("e")->SetDiscreteState(&z);
        EXPECT_EQ(sim.value("e.GetThrottle"), 0.5);
        sim.step();
        EXPECT_NE(sim.derivative("e", 1), 0.0);
    }
}

// The manifold on a shaft that turns on and on: a huge inertia keeps its speed.
std::string EngineOnHeldShaft(const std::string& speed, const std::string& throttle,
                              const std::string& mixture = "1")
{
    return MeterOnShaft("1e9", speed) +
           Element("engine2", "e",
                   IntoMeter("m.OutputRotationSpeed0") + Setting("RotationInertia", "0.1") +
                       Input("InputAngle", "m.OutputRotationAngle0") + Input("InputThrottle", throttle) +
                       Input("InputMixture", mixture) + Input("InputLeftMagneto", "1") +
                       Input("InputRightMagneto", "1"));
}

// With the idle opening the throttle passes far less than 0.001 kg/s: the cylinders must not be
// taken to draw that much out of an empty manifold.
TEST_F(PistonEngine, AtIdleTheManifoldPressureStaysPositive)
{
    simtest::simulation sim(EngineOnHeldShaft("200", "0"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    float64 lowest = sim.value("e.ManifoldPressure");
    while (sim.time() < 10.0)
    {
        sim.step();
        lowest = std::min(lowest, sim.value("e.ManifoldPressure"));
    }
    EXPECT_GE(lowest, 0.0);
    // It settles where the idle flow fills what the cylinders draw.
    const float64 settled = sim.value("e.ManifoldPressure");
    EXPECT_GT(settled, 0.0);
    EXPECT_LT(settled, 0.05 * sim.world().GetPressure());
    EXPECT_NEAR(sim.value("s.OutputRotationSpeed"), 200.0, 1e-3);
}

TEST_F(PistonEngine, AtFullThrottleAndRatedSpeedTheManifoldSettlesNearAmbient)
{
    simtest::simulation sim(EngineOnHeldShaft("282.7", "1"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(2.0);
    const float64 ambient = sim.world().GetPressure();
    const float64 settled = sim.value("e.ManifoldPressure");
    EXPECT_GT(settled, 0.9 * ambient);
    EXPECT_LT(settled, ambient);
    sim.run(0.5);
    EXPECT_NEAR(sim.value("e.ManifoldPressure"), settled, 1e-6 * ambient);
    EXPECT_GT(sim.value("m.OutputTorque"), 0.0);
    EXPECT_GT(sim.value("e.OutputExhaustGasTemperature"), sim.world().GetTemperature());
}

// A rated speed the engine raises says so once in the load log; a valid one says nothing.
TEST_F(PistonEngine, ARaisedRatedSpeedIsLogged)
{
    const struct
    {
        const char* rated;
        bool logged;
    } cases[] = {{"282.7", false}, {"10", false}, {"3", true}, {"-1", true}};
    const std::string line = "engine2 'e': RatedRotationSpeed corrected to 10.000000";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rated);
        simtest::simulation sim(MeterOnShaft("1e9", "100") +
                                Element("engine2", "e", Setting("RatedRotationSpeed", c.rated)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const size_t at = sim.log().find(line);
        EXPECT_EQ(at != std::string::npos, c.logged) << sim.log();
        if (at != std::string::npos)
        {
            EXPECT_EQ(sim.log().find(line, at + 1), std::string::npos) << sim.log();
        }
        EXPECT_EQ(sim.element<engine2>("e")->RatedRotationSpeed, c.logged ? 10.0 : std::stod(c.rated));
    }
}

// Full throttle at rated speed with the manifold settled, so that the throttle passes what the
// cylinders draw: the fuel is 1.2 x mixture times what that air burns. Rich, the air limits the heat
// to 1 / (1.2 x mixture) of the fuel's; lean, all the fuel burns and nothing more. The shaft never
// gets more than the fuel's heat at the engine's efficiency.
TEST_F(PistonEngine, AtFullThrottleTheAirOrTheFuelLimitsTheHeat)
{
    const float64 heating_value = 43000000.0;
    const float64 w = 282.7;
    const struct
    {
        const char* mixture;
        float64 burnt;  // share of the fuel's heat
    } cases[] = {
        {"1", 1.0 / 1.2},   // rich: limited by the air
        {"1.1", 1.0 / 1.32},
        {"0.7", 1.0},       // lean: limited by the fuel
        {"0.5", 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mixture);
        simtest::simulation sim(EngineOnHeldShaft("282.7", "1", c.mixture));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.run(2.0);
        const engine2* e = sim.element<engine2>("e");
        const float64 fuel = sim.value("e.FuelFlow");
        ASSERT_GT(fuel, 0.0);
        ASSERT_NEAR(e->throttle_flow, e->cylinder_flow, 1e-6 * e->cylinder_flow) << "settled";
        // The step's own rule, then the settled figure.
        const float64 air_heat = heating_value * e->cylinder_flow * 0.06756756756756756;  // 1 / 14.8: fuel per air burnt whole
        const float64 fuel_heat = heating_value * fuel;
        EXPECT_NEAR(e->combustion_heat, std::min(air_heat, fuel_heat), 1e-12 * fuel_heat);
        EXPECT_NEAR(e->combustion_heat, c.burnt * fuel_heat, 1e-5 * fuel_heat);
        EXPECT_LE(e->combustion_heat, fuel_heat);
        const float64 power = sim.value("m.OutputTorque") * w;
        EXPECT_GT(power, 0.0);
        EXPECT_LT(power, 0.56 * fuel_heat);
    }
}
}  // namespace piston_engine_test
