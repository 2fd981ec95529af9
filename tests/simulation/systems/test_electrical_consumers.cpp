// Load, resistor, inductivity, actuator and starter on a probe bus: the pairs of single
// evaluations, and in the harness how the inductor's current and the actuator's position move.
#include "electrical_test_support.h"
#include "simulation/systems/electrical_consumers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace electrical_consumers_test
{
using namespace electrical_test;

// A consumer on probe "bus".
std::string OnBus(const std::string& type, const std::string& name, const std::string& body = "")
{
    // Every consumer built this way reads the probe's Output as its voltage and pushes its load
    // through bus.AddLoad. Pairs(sim, "bus") then returns the pushed pairs in element order, with
    // x as minus the current and y as the conductance, as the tests below check.
    return Block(type, name, Input("InputVoltage", "bus.Output") + Pair("AddLoad", "bus.AddLoad") + body);
}

TEST(ElectricalLoad, DrawsItsRatedCurrentAboveTheMinimumVoltageAndActsAsAResistorBelow)
{
    // Unlinked, the enable is a constant 1.
    simtest::simulation sim(Probe("bus", 0.0) + OnBus("electrical_load", "load"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_FALSE(sim.element<electrical_load>("load")->InputEnable.IsUnconnected());
    // Above 12 V the load draws its rated 1 A with conductance 1 / V (1/24 at 24 V) and Output 1.
    // At or below 12 V it behaves as 12 Ω, so 6 V gives 0.5 A. Zero and negative voltages push no
    // current but still push a conductance.
    const struct
    {
        float64 voltage;
        float64 current;
        float64 conductance;
        float64 output;
    } cases[] = {
        {6.0, 0.5, 1.0 / 12.0, 0.0},
        {24.0, 1.0, 1.0 / 24.0, 1.0},
        {12.0, 1.0, 1.0 / 12.0, 0.0},  // at the minimum: not above it
        {0.0, 0.0, 1.0 / 12.0, 0.0},   // no voltage: no current, still a conductance
        {-6.0, 0.0, 1.0 / 18.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.voltage << " V");
        sim.set("bus.Voltage", c.voltage);
        // Each evaluation is checked on its own, and exactly one pair is expected every time.
        Evaluate(sim);
        EXPECT_EQ(sim.value("load.OutputCurrent"), c.current);
        EXPECT_EQ(sim.value("load.Output"), c.output);
        const std::vector<zvvector2d>& pairs = Pairs(sim, "bus");
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].x, -c.current);
        EXPECT_EQ(pairs[0].y, c.conductance);
    }
}

TEST(ElectricalLoad, DisabledItPushesNothingAndReadsZero)
{
    simtest::simulation sim(Probe("bus", 24.0) + Block("variable", "enable") +
                            OnBus("electrical_load", "load", Input("InputEnable", "enable.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const float64 enable : {0.0, 0.5, 0.51, 1.0})
    {
        SCOPED_TRACE(enable);
        // The enable counts only when strictly above 0.5, so 0.5 is off and 0.51 is on. When off,
        // the load pushes no pair and both outputs read 0.
        const bool on = enable > 0.5;
        sim.call("enable.Set", enable);
        Evaluate(sim);
        EXPECT_EQ(Pairs(sim, "bus").size(), on ? 1u : 0u);
        EXPECT_EQ(sim.value("load.OutputCurrent"), on ? 1.0 : 0.0);
        EXPECT_EQ(sim.value("load.Output"), on ? 1.0 : 0.0);
    }
}

TEST(ElectricalResistor, DrawsOhmsLawCurrent)
{
    simtest::simulation sim(Probe("bus", 24.0) + OnBus("electrical_resistor", "r", Number("Resistance", 8.0)) +
                            OnBus("electrical_resistor", "one"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Evaluate(sim);
    const std::vector<zvvector2d>& pairs = Pairs(sim, "bus");
    ASSERT_EQ(pairs.size(), 2u);
    // 24 V across 8 Ω gives 3 A and a conductance of 0.125.
    EXPECT_EQ(pairs[0].x, -3.0);
    EXPECT_EQ(pairs[0].y, 0.125);
    EXPECT_EQ(pairs[1].x, -24.0);  // the default of 1 ohm
    EXPECT_EQ(pairs[1].y, 1.0);
}

TEST(ElectricalInductivity, ItsCurrentRampsWithTheBusVoltage)
{
    EXPECT_DOUBLE_EQ(electrical_inductivity::kConductanceFactor, 1.0 / (4.0 * std::numbers::pi * std::numbers::pi));
    simtest::simulation sim(Probe("bus", 10.0) + OnBus("electrical_inductivity", "coil", Number("Inductivity", 2.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    uint32 word = 0;
    // The coil has one state, the current that set_state writes below; word receives its
    // descriptor flags.
    EXPECT_EQ(sim.find("coil")->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    sim.set_state("coil", 0, 3.0);
    // With the current held at 3 A, the coil pushes that current with conductance
    // kConductanceFactor / Inductivity (0.0253... / 2). The current's derivative is V / L = 10 / 2
    // = 5.
    Evaluate(sim);
    ASSERT_EQ(Pairs(sim, "bus").size(), 1u);
    EXPECT_EQ(Pairs(sim, "bus")[0].x, -3.0);
    EXPECT_EQ(Pairs(sim, "bus")[0].y, 0.025330295910584444 / 2.0);
    EXPECT_EQ(Derivatives(sim, "coil")[0], 5.0);
    sim.run(1.0);
    // The probe holds 10 V, so one second at 5 A/s takes the current from 3 to 8.
    EXPECT_NEAR(sim.state("coil", 0), 8.0, 1e-9);
}

TEST(ElectricalInductivity, OnAnIsolatedBusItRingsAtTenHertz)
{
    // The bus's own response and the coil's conductance make a resonator of about 10 Hz for any
    // small inductivity: after a whole period the voltage is back and the current gone.
    simtest::simulation sim(Block("electrical_bus", "bus", Number("Voltage", 10.0)) +
                            Block("electrical_inductivity", "coil",
                                  Input("InputVoltage", "bus.Output") + Pair("AddLoad", "bus.AddLoad") +
                                      Number("Inductivity", 0.5)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // 0.1 s is one period at 10 Hz.
    sim.run(0.1);  // a whole period
    EXPECT_NEAR(sim.value("bus.Output"), 10.0, 0.05);
    EXPECT_NEAR(sim.state("coil", 0), 0.0, 0.05);
}

TEST(ElectricalActuator, MovesWithEnoughVoltageAndDrawsItsCurrentWhileMoving)
{
    simtest::simulation sim(Probe("bus", 0.0) + Block("variable", "command", Number("Value", 1.0)) +
                            OnBus("electrical_actuator", "act",
                                  Input("Input", "command.Output") + Number("RatedCurrent", 2.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_actuator* actuator = sim.element<electrical_actuator>("act");
    ASSERT_NE(actuator, nullptr);
    EXPECT_TRUE(actuator->InputEnable.IsUnconnected());
    EXPECT_EQ(actuator->Speed.x, -1.0);
    EXPECT_EQ(actuator->Speed.y, 1.0);
    // This is the conductance pushed in every moving case, with RatedCurrent 2 and the 12 V used
    // for f below.
    const float64 conductance = 5.0 * 2.0 / 12.0;
    const struct
    {
        float64 voltage;
        float64 command;
        float64 position;
        bool moves;
        bool pushes;
        float64 share;  // of the rated current
    } cases[] = {
        {11.0, 1.0, 0.0, true, true, 0.5833333333333333},
        {9.6, 1.0, 0.0, true, true, 0.0},  // 80 % of the minimum: moving without current
        {6.0, 1.0, 0.0, false, false, 0.0},
        {24.0, 0.5, 0.5, false, false, 0.0},  // at its target
        {24.0, -1.0, 0.0, true, true, 1.0},   // downwards, at full current
        {24.0, 0.5, 0.499, true, false, 0.0}, // close to the target: slower than a tenth of the limit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.voltage << " V, from " << c.position << " to " << c.command);
        sim.set("bus.Voltage", c.voltage);
        sim.call("command.Set", c.command);
        sim.set_state("act", 0, c.position);
        Evaluate(sim);
        // The expected rate is rebuilt here. f = V / 12 has to exceed 0.5, and the rate is f × 50
        // d / (50 |d| + 1), since s = ±1 matches the default Speed limits -1 and 1 checked above.
        // At 11 V from 0 to 1 that gives 0.9167 × 50 / 51 ≈ 0.899.
        const float64 f = c.voltage / 12.0;
        const float64 d = c.command - c.position;
        const float64 s = d >= 0.0 ? 1.0 : -1.0;
        const float64 rate = f > 0.5 ? s * f * 50.0 * d / (50.0 * d + s) : 0.0;
        EXPECT_EQ(actuator->Rate, rate);
        EXPECT_EQ(actuator->Rate != 0.0, c.moves);
        EXPECT_EQ(Derivatives(sim, "act")[0], rate);
        const std::vector<zvvector2d>& pairs = Pairs(sim, "bus");
        ASSERT_EQ(pairs.size(), c.pushes ? 1u : 0u);
        if (c.pushes)
        {
            EXPECT_NEAR(pairs[0].x, -c.share * 2.0, 1e-14);
            EXPECT_EQ(pairs[0].y, conductance);
        }
        // Output still reads the position just set.
        EXPECT_EQ(sim.value("act.Output"), c.position);
    }
}

TEST(ElectricalActuator, AZeroDenominatorStopsItInsteadOfSpreadingNaN)
{
    simtest::simulation sim(Probe("bus", 24.0) + Block("variable", "command") +
                            OnBus("electrical_actuator", "act", Input("Input", "command.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_actuator* actuator = sim.element<electrical_actuator>("act");
    const struct
    {
        const char* speed;
        float64 command;
    } cases[] = {
        {"-1 0", 0.0},     // no speed upwards, at the target: 0 / 0
        {"0.5 1", -0.01},  // a limit of the wrong sign: 50 d + s = 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // set_text parses "x y" into Speed's lower and upper limits.
        sim.set_text("act.Speed", c.speed);
        sim.call("command.Set", c.command);
        sim.set_state("act", 0, 0.0);
        Evaluate(sim);
        // Both zero denominators end with Rate 0 and no pushed pair, and five steps leave the
        // position at 0.
        EXPECT_EQ(actuator->Rate, 0.0);
        EXPECT_TRUE(Pairs(sim, "bus").empty());
        sim.step(5);
        EXPECT_EQ(sim.value("act.Position"), 0.0);
    }
}

TEST(ElectricalActuator, ReachesItsCommandAtTheSpeedLimit)
{
    simtest::simulation sim(Probe("bus", 12.0) + Block("variable", "command", Number("Value", 2.0)) +
                            OnBus("electrical_actuator", "act",
                                  Input("Input", "command.Output") + Line("vector2_float64", "Speed", "-0.5 0.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // At 12 V, f is 1 and the limit is 0.5, so after 1 s the actuator has nearly, but not quite,
    // covered 0.5. The remaining 1.5 takes at least 3 more seconds, which fits within the 4 s run.
    sim.run(1.0);
    // Far from the target it runs at nearly the limit.
    EXPECT_NEAR(sim.value("act.Output"), 0.5, 0.01);
    EXPECT_LT(sim.value("act.Output"), 0.5);
    sim.run(4.0);
    EXPECT_NEAR(sim.value("act.Output"), 2.0, 1e-3);
    sim.call("command.Set", 0.0);
    sim.run(5.0);
    EXPECT_NEAR(sim.value("act.Output"), 0.0, 1e-3);
}

TEST(ElectricalStarter, DrawsCurrentAgainstItsBackVoltageAndNeverFeedsBack)
{
    simtest::simulation sim(Probe("bus", 0.0) + Block("variable", "speed") + Block("variable", "torque") +
                            OnBus("electrical_starter", "starter",
                                  Input("InputRotationSpeed", "speed.Output") +
                                      Line("zvsetoutput<double>", "AddTorque", "torque.Set")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // k is the back-voltage per unit of speed, reaching 28 V at 240. g is the conductance pushed
    // in every case, even when no current flows.
    const float64 k = 28.0 / 240.0;
    const float64 g = 1.0 / (0.1 * 28.0 / 50.0);
    const struct
    {
        float64 voltage;
        float64 speed;
        float64 current;
    } cases[] = {
        {28.0, 0.0, 28.0 * g},            // at standstill: ten times the rated current
        {28.0, 120.0, (28.0 - 120.0 * k) * g},
        {28.0, 240.0, 0.0},               // at the rated speed: nothing
        {20.0, 240.0, 0.0},               // the back-voltage above the bus: no current back
        {0.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.voltage << " V at " << c.speed);
        sim.set("bus.Voltage", c.voltage);
        sim.call("speed.Set", c.speed);
        // The torque variable is reset to -1 before each evaluation, so the check sees the
        // starter's AddTorque write of current × k, 0 included.
        sim.call("torque.Set", -1.0);
        Evaluate(sim);
        const std::vector<zvvector2d>& pairs = Pairs(sim, "bus");
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].x, -c.current);
        EXPECT_EQ(pairs[0].y, g);
        EXPECT_EQ(sim.value("torque.Output"), c.current * k);
    }
    // 28 × g = 28 / 0.056 = 500, which is ten times 50.
    EXPECT_DOUBLE_EQ(28.0 * g, 10.0 * 50.0);
}
}  // namespace electrical_consumers_test
