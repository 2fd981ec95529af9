// The manifold-pressure piston engine on a shaft: its full-throttle torque, friction, cut-off,
// damage, manifold filling, air data and outputs; and the engine count of every engine type.
#include "avionics/cockpit/telemetry.h"
#include "engine_test_text.h"
#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/manifold_engine.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace manifold_engine_test
{
using namespace engine_test;

// Takes all its setup from standard_atmosphere and adds nothing of its own.
class ManifoldEngine : public standard_atmosphere
{
};

constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// The full-throttle torque at the default rated speed of 282.7 rad/s, following the formula
// checked in the first test; later tests scale it for the braking torque.
constexpr float64 kDefaultFullThrottleTorque = 610.0585369193377;

TEST_F(ManifoldEngine, InitialiseRaisesTheRatedSpeedAndSetsTheFullThrottleTorque)
{
    // Rated speeds below 10 rad/s, including 0 and NaN, are raised to 10, while 10 itself is kept.
    // Each raised case therefore gets the same torque.
    const struct
    {
        float64 rated;
        float64 raised;
        float64 torque;
    } cases[] = {
        {282.7, 282.7, kDefaultFullThrottleTorque},
        {0.0, 10.0, 14519.354838709676},
        {kNaN, 10.0, 14519.354838709676},
        {9.99, 10.0, 14519.354838709676},
        {10.0, 10.0, 14519.354838709676},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rated);
        // A fresh engine starts with its manifold at 101325 Pa and no full-throttle torque until
        // Initialise runs.
        engine e;
        EXPECT_EQ(e.manifold_pressure, 101325.0);
        EXPECT_EQ(e.full_throttle_torque, 0.0);
        e.RatedRotationSpeed = c.rated;
        e.Initialise();
        EXPECT_EQ(e.RatedRotationSpeed, c.raised);
        EXPECT_EQ(e.full_throttle_torque, c.torque);
        // The torque must come from the raised speed, not the configured one: rated power over the
        // speed times the factor, plus twice Friction.
        EXPECT_EQ(e.full_throttle_torque, e.RatedPower / c.raised * 1.075268817204301 + 2.0 * e.Friction);
    }
}

// The torque through the meter at one operating point: speed, manifold pressure, cut-off lever.
struct operating_point
{
    const char* speed;
    float64 manifold;
    const char* cut;
};

std::string EngineAt(const operating_point& p)
{
    // The meter starts the shaft at p.speed, and the engine reads its speed back from the meter.
    // The throttle is fixed at 0.7 so only the manifold and the cut-off lever vary.
    return MeterOnShaft("1", p.speed) +
           Element("engine", "e",
                   IntoMeter("m.OutputRotationSpeed0") + Setting("RotationInertia", "0.5") +
                       Input("ThrottleControl", "0.7") + Input("ThrottleCut", p.cut));
}

TEST_F(ManifoldEngine, RunningTorqueScalesWithTheManifoldDensityLessFriction)
{
    const struct
    {
        operating_point at;
        // A negative value marks a case where only the torque is checked, not the friction figure
        // itself.
        float64 friction;  // at the speed
    } cases[] = {
        {{"0", 0.0, "0"}, 50.0},         // standstill: Friction
        {{"282.7", 0.0, "0"}, 100.0},    // rated speed: twice Friction
        {{"141.35", 0.0, "0"}, 68.75},   // 1 + 0.5 x 0.5 x 1.5
        {{"200", 101325.0, "0"}, -1.0},  // with the indicated torque
        {{"200", 60000.0, "0.5"}, -1.0},  // 0.5 is not cut off
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at.speed);
        simtest::simulation sim(EngineAt(c.at), drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const engine* e = sim.element<engine>("e");
        // Continuous state 0 is the manifold pressure, set before the step so the torque is read
        // at exactly that pressure.
        sim.set_state("e", 0, c.at.manifold);
        sim.step();
        const float64 w = std::stod(c.at.speed);
        const float64 temperature = sim.world().GetTemperature();
        // Indicated torque grows with pressure over temperature, that is with manifold density,
        // scaled to the full-throttle torque.
        const float64 indicated = c.at.manifold * 0.002843768558006721 / temperature * kDefaultFullThrottleTorque;
        const float64 s = w / 282.7;
        // The speed ratio s gives the friction. For example, at half the rated speed, s = 0.5
        // gives 50 × (1 + 0.5 × 0.5 × 1.5) = 68.75.
        const float64 friction = 50.0 * (1.0 + 0.5 * s * (s + 1.0));
        if (c.friction >= 0.0)
        {
            EXPECT_EQ(friction, c.friction);
        }
        EXPECT_EQ(sim.value("m.OutputTorque"), indicated - friction);
        // The fuel flow is proportional to the indicated power, torque times speed.
        EXPECT_EQ(e->fuel_flow, indicated * w * 1.1671270005162621e-10);
        EXPECT_EQ(sim.value("e.FuelFlow"), e->fuel_flow);
        // The engine's inertia reaches the shaft with the torque.
        EXPECT_EQ(sim.derivative("s", 1), (indicated - friction) / 1.5);
    }
}

TEST_F(ManifoldEngine, ACutOffOrDamagedEngineBrakesTheShaft)
{
    const struct
    {
        const char* speed;
        const char* cut;
        bool damage;
        // The braking torque is minus speed times the full-throttle torque, capped at four times
        // it. Speed 2 gives −2 Tmax; speed 100 would give −100 Tmax but is held at −4 Tmax.
        float64 torque;
    } cases[] = {
        {"2", "0.51", false, -2.0 * kDefaultFullThrottleTorque},
        {"-3", "1", false, 3.0 * kDefaultFullThrottleTorque},
        {"100", "0.51", false, -4.0 * kDefaultFullThrottleTorque},  // at most four times Tmax
        {"-100", "0.51", false, 4.0 * kDefaultFullThrottleTorque},
        {"2", "0", true, -2.0 * kDefaultFullThrottleTorque},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.cut << " " << c.damage);
        // A cut value of 0.51 counts as cut off, while 0.5 in the running test does not.
        simtest::simulation sim(EngineAt({c.speed, 101325.0, c.cut}), drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        if (c.damage)
            sim.call("e.Damage", 0.0);
        const float64 fuel_before = sim.value("e.FuelFlow");
        sim.step();
        EXPECT_EQ(sim.value("m.OutputTorque"), c.torque);
        EXPECT_EQ(sim.derivative("s", 1), c.torque / 1.5);
        // Stepping a cut-off or damaged engine leaves the reported fuel flow where it was.
        EXPECT_EQ(sim.value("e.FuelFlow"), fuel_before);
    }
}

// The manifold derivative does not look at the cut-off lever or the damage.
TEST_F(ManifoldEngine, TheManifoldKeepsMovingWhenStopped)
{
    for (const bool damage : {false, true})
    {
        SCOPED_TRACE(damage);
        // A heavy shaft: the braking engine must not stop it.
        simtest::simulation sim(MeterOnShaft("1e9", "200") +
                                Element("engine", "e",
                                        IntoMeter("m.OutputRotationSpeed0") + Input("ThrottleControl", "0.7") +
                                            Input("ThrottleCut", damage ? "0" : "1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        if (damage)
            sim.call("e.Damage", 0.0);
        sim.step();
        // The manifold starts at ambient pressure, so the turning cylinders pull it down at once.
        EXPECT_LT(sim.derivative("e", 0), 0.0);
        sim.run(0.1);
        // Settled where the throttle fills what the turning cylinders draw.
        EXPECT_LT(sim.value("e.ManifoldPressure"), 101325.0 * 0.95);
        // After 0.1 s the derivative is near zero, showing the throttle inflow now matches the
        // cylinder draw.
        EXPECT_NEAR(sim.derivative("e", 0), 0.0, 1.0);
        EXPECT_EQ(sim.value("e.ManifoldPressure"), sim.state("e", 0));
    }
}

// With the shaft at rest only the throttle flows: choked (independent of P) up to half the ambient
// pressure, sub-critical above, none at the ambient pressure.
TEST_F(ManifoldEngine, ThrottleFlowIsChokedUpToHalfTheAmbientPressure)
{
    // A speed of 0 means the cylinders draw nothing, so the derivative is pure throttle inflow.
    simtest::simulation sim(EngineAt({"0", 0.0, "0"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    engine* e = sim.element<engine>("e");
    const float64 ambient = sim.world().GetPressure();
    // d starts as NaN, so any comparison fails if GetDerivatives does not write it.
    auto derivative_at = [&](float64 fraction) {
        sim.set_state("e", 0, fraction * ambient);
        float64 d = kNaN;
        e->GetDerivatives(sim.time(), nullptr, &d);
        return d;
    };
    const float64 rt = 287.058 * sim.world().GetTemperature();
    // The opening is a minimum of 0.01 plus the rest scaled by the 0.7 throttle, giving 0.703.
    // Flow goes with the square of the opening.
    const float64 opening = 0.01 + (1.0 - 0.01) * 0.7;
    const float64 choked = ambient * (0.15 * 0.0059 * (opening * opening)) / std::sqrt(rt);
    EXPECT_EQ(derivative_at(0.0), 5.0 / 0.0059 * rt * choked);
    // Choked flow does not depend on the manifold pressure, so fractions 0, 0.3 and 0.5 give equal
    // derivatives.
    EXPECT_EQ(derivative_at(0.3), derivative_at(0.0));
    EXPECT_EQ(derivative_at(0.5), derivative_at(0.0));
    // At 0.7 of ambient the flow is sub-critical: lower than choked but still positive.
    EXPECT_LT(derivative_at(0.7), derivative_at(0.5));
    EXPECT_GT(derivative_at(0.7), 0.0);
    EXPECT_EQ(derivative_at(1.0), 0.0);
    // Above ambient the ratio is held at 1: no flow back out through the throttle.
    EXPECT_EQ(derivative_at(1.2), 0.0);
}

// The air data are asked at the model's main body; without one, at the aircraft's own place.
TEST_F(ManifoldEngine, AirDataAtTheMainBody)
{
    const struct
    {
        const char* what;
        std::string parts;
        bool at_body;
    } cases[] = {
        {"body 1000 m up", MainBody("1000"), true},
        {"telemetry without a body", Element("telemetry", "telemetry"), false},
        {"no telemetry", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(c.parts + EngineAt({"0", 0.0, "0"}));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        engine* e = sim.element<engine>("e");
        sim.set_state("e", 0, 0.0);
        const aircraft& world = sim.world();
        // When the model has a main body, the expected place is the airframe's position. Otherwise
        // it is the aircraft's own place.
        const zvvector3d at = c.at_body ? sim.element<rigidbody>("airframe")->position : world.GetPosition();
        if (c.at_body)
        {
            // With the body 1000 m up, its pressure must sit more than 1000 Pa below the
            // aircraft's. Otherwise the test could not tell the two places apart.
            ASSERT_LT(world.GetPressureAt(at), world.GetPressure() - 1000.0);
        }
        const zvvector3d used = e->AirDataPosition();
        EXPECT_EQ(used.x, at.x);
        EXPECT_EQ(used.y, at.y);
        EXPECT_EQ(used.z, at.z);
        const float64 rt = 287.058 * world.GetTemperatureAt(at);
        const float64 opening = 0.01 + (1.0 - 0.01) * 0.7;
        // The throttle inflow is rebuilt from pressure and temperature at the chosen place, not at
        // the aircraft.
        const float64 in = world.GetPressureAt(at) * (0.15 * 0.0059 * (opening * opening)) / std::sqrt(rt);
        float64 d = kNaN;
        e->GetDerivatives(sim.time(), nullptr, &d);
        EXPECT_EQ(d, 5.0 / 0.0059 * rt * in);
    }
}

TEST_F(ManifoldEngine, DamageIsReportedOnceAndHeldInTheDiscreteState)
{
    simtest::simulation sim(MainBody("0") + EngineAt({"100", 101325.0, "0"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    telemetry* report = sim.model().telemetry_element;
    ASSERT_NE(report, nullptr);
    engine* e = sim.element<engine>("e");
    EXPECT_EQ(sim.value("e.GetThrottle"), 0.7);
    EXPECT_EQ(sim.discrete("e", 0), 0.0);
    EXPECT_FALSE(report->damaged);
    // The model's changed flag is saved so it can be restored after the damage report.
    const uint8 changed = sim.model().changed;

    sim.call("e.Damage", 123.0);
    EXPECT_TRUE(report->damaged);
    // Damage marks the telemetry damaged and sets the model's changed flag to 1. GetThrottle then
    // reads −1.
    EXPECT_EQ(sim.model().changed, 1);
    EXPECT_EQ(sim.value("e.GetThrottle"), -1.0);
    // The report is the action's alone: running damaged reports nothing more.
    report->damaged = false;
    sim.model().changed = changed;
    sim.step(5);
    EXPECT_FALSE(report->damaged);
    EXPECT_EQ(sim.model().changed, changed);
    EXPECT_EQ(sim.discrete("e", 0), 1.0);
    EXPECT_TRUE(e->damaged);

    const struct
    {
        float64 z;
        bool damaged;
    } rows[] = {{0.0, false}, {2.0, true}, {kNaN, false}, {-0.05, true}, {1.0, true}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.z);
        e->SetDiscreteState(&r.z);
        EXPECT_EQ(e->damaged, r.damaged);
        float64 z[2] = {kNaN, kNaN};
        // Both the current and next discrete state come out as exactly 1 or 0, whatever value was
        // set.
        e->GetDiscreteState(z);
        e->GetNextDiscreteState(z + 1);
        EXPECT_EQ(z[0], r.damaged ? 1.0 : 0.0);
        EXPECT_EQ(z[1], z[0]);
    }
}

// Without a telemetry element the damage is only the flag.
TEST_F(ManifoldEngine, DamageWithoutTelemetry)
{
    simtest::simulation sim(EngineAt({"100", 101325.0, "0"}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ASSERT_EQ(sim.model().telemetry_element, nullptr);
    sim.call("e.Damage", 0.0);
    EXPECT_EQ(sim.discrete("e", 0), 1.0);
    sim.step();
    // Even without telemetry, the damaged engine brakes: at speed 100 the torque is held at the −4
    // Tmax cap.
    EXPECT_EQ(sim.value("m.OutputTorque"), -4.0 * kDefaultFullThrottleTorque);
}

float64 PayloadDouble(const zvmessagepump_iterator& it)
{
    float64 value = 0;
    // memcpy reads the double from the payload bytes without relying on their alignment or type.
    std::memcpy(&value, it.Payload(), sizeof value);
    return value;
}

// The speed goes out in rad/s as read, first; then the throttle lever.
TEST_F(ManifoldEngine, OutputsSpeedThenThrottle)
{
    simtest::simulation sim(MeterOnShaft("1", "0") +
                            Element("engine", "e", IntoMeter("250") + Input("ThrottleControl", "0.4")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    EXPECT_EQ(sim.output("e.RPM"), std::vector<float64>{250.0});
    EXPECT_EQ(sim.output("e.ThrottlePosition"), std::vector<float64>{0.4});
    EXPECT_EQ(sim.value("e.GetRotationSpeed"), 250.0);

    zvmessagepump pump(4096, false);
    sim.element<engine>("e")->WriteOutputs(pump);
    const char* const names[] = {"e.RPM", "e.ThrottlePosition"};
    const float64 values[] = {250.0, 0.4};
    size_t count = 0;
    // Messages are walked until the iterator's offset reaches the pump's count. The ASSERT stops
    // indexing past the two expected names.
    for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next(), ++count)
    {
        ASSERT_LT(count, 2u);
        EXPECT_EQ(it.Id(), sim.model().GetMessageId(zvstring(names[count])));
        EXPECT_EQ(PayloadDouble(it), values[count]);
    }
    EXPECT_EQ(count, 2u);
}

// Each engine counts itself once in the model summary; drivetrain elements do not.
TEST(EngineFamily, EveryEngineCountsOnce)
{
    const struct
    {
        std::string elements;
        int32 count;
    } cases[] = {
        {MeterOnShaft("1", "0"), 0},
        {MeterOnShaft("1", "0") + Element("engine", "a", IntoMeter("m.OutputRotationSpeed0")), 1},
        {MeterOnShaft("1", "0") + Element("engine", "a", IntoMeter("m.OutputRotationSpeed0")) +
             Element("engine2", "b", IntoMeter("m.OutputRotationSpeed0")),
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        simtest::simulation sim(c.elements);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Both engine and engine2 each add one to engine_count, while the meter and shaft add
        // none.
        EXPECT_EQ(sim.model().information.engine_count, c.count);
    }
}

// A rated speed the engine raises says so once in the load log; a valid one says nothing.
TEST_F(ManifoldEngine, ARaisedRatedSpeedIsLogged)
{
    const struct
    {
        const char* rated;
        bool logged;
    } cases[] = {{"282.7", false}, {"10", false}, {"3", true}, {"-1", true}};
    const std::string line = "engine 'e': RatedRotationSpeed corrected to 10.000000";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rated);
        simtest::simulation sim(MeterOnShaft("1e9", "100") +
                                Element("engine", "e", Setting("RatedRotationSpeed", c.rated)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const size_t at = sim.log().find(line);
        EXPECT_EQ(at != std::string::npos, c.logged) << sim.log();
        if (at != std::string::npos)
        {
            // A second search from just past the first match checks that the line appears only
            // once.
            EXPECT_EQ(sim.log().find(line, at + 1), std::string::npos) << sim.log();
        }
    }
}
}  // namespace manifold_engine_test
