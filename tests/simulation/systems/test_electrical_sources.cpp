// The bus, the battery and the generator, wired in small descriptions: single evaluations for the
// load pairs, the harness for how the bus voltage settles.
#include "electrical_test_support.h"
#include "simulation/systems/electrical_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace electrical_sources_test
{
using namespace electrical_test;

std::string Battery(const std::string& name, const std::string& bus, const std::string& body = "")
{
    return Block("electrical_battery", name,
                 Input("InputVoltage", bus + ".Output") + Pair("AddLoad", bus + ".AddLoad") + body);
}

TEST(ElectricalBus, AloneItsDerivativeIsTheLeakOnly)
{
    simtest::simulation sim(Block("electrical_bus", "bus"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_bus* bus = sim.element<electrical_bus>("bus");
    ASSERT_NE(bus, nullptr);
    uint32 word = 0;
    EXPECT_EQ(bus->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    EXPECT_EQ(sim.value("bus.Output"), 24.0);
    EXPECT_EQ(sim.value("bus.RatedVoltage"), 28.0);
    for (float64 v : {24.0, 28.0, 12.5, 1.0, 0.0})
    {
        sim.set_state("bus", 0, v);
        EXPECT_EQ(bus->ConductanceSum, 1e-5);
        EXPECT_EQ(bus->CurrentSum, -1e-5 * v);
        Evaluate(sim);
        EXPECT_EQ(Derivatives(sim, "bus")[0], -100.0 * v) << v;
        EXPECT_EQ(sim.value("bus.Output"), v);
    }
}

TEST(ElectricalBus, AloneItDecaysWithATimeConstantOfTenMilliseconds)
{
    simtest::simulation sim(Block("electrical_bus", "bus"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.05);
    const float64 expected = 24.0 * std::exp(-5.0);
    EXPECT_NEAR(sim.value("bus.Voltage"), expected, expected * 1e-3);
}

TEST(ElectricalBus, AddLoadSumsThePairsOfOneEvaluation)
{
    simtest::simulation sim(Block("electrical_bus", "bus"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_bus* bus = sim.element<electrical_bus>("bus");
    sim.set_state("bus", 0, 20.0);
    bus->AddLoad({3.0, 0.5});
    bus->AddLoad({-1.0, 0.25});
    EXPECT_EQ(bus->CurrentSum, -1e-5 * 20.0 + 3.0 - 1.0);
    EXPECT_EQ(bus->ConductanceSum, 1e-5 + 0.5 + 0.25);
    EXPECT_EQ(Derivatives(sim, "bus")[0], 100.0 * bus->CurrentSum / bus->ConductanceSum);
    // The next evaluation starts again from the leak.
    sim.set_state("bus", 0, 20.0);
    EXPECT_EQ(bus->CurrentSum, -1e-5 * 20.0);
}

TEST(ElectricalBattery, SettlesItsBusBehindTheLeak)
{
    const float64 settled = 24.0 * (20.0 / 21.0 + 0.1) / (1.0 + 1e-7);
    EXPECT_NEAR(settled, 25.2571403, 1e-7);
    // Started at the settled voltage, the full battery holds it.
    simtest::simulation held(Block("electrical_bus", "bus", Number("Voltage", settled)) + Battery("bat", "bus"));
    ASSERT_TRUE(held.loaded()) << held.log();
    held.run(1.0);
    EXPECT_NEAR(held.value("bus.Output"), settled, 1e-6);
    // Only the leak draws from it.
    EXPECT_NEAR(held.value("bat.OutputCurrent"), 1e-5 * settled, 1e-8);
    EXPECT_GT(held.value("bat.OutputCharge"), 1.0 - 1e-8);

    // From the bus's default of 24 V the first hundredths of a second draw about 125 A, which
    // costs 1.25e-5 of the charge: the bus settles at the open-circuit voltage of the charge left.
    simtest::simulation charging(Block("electrical_bus", "bus") + Battery("bat", "bus"));
    ASSERT_TRUE(charging.loaded()) << charging.log();
    charging.run(1.0);
    const float64 open = charging.element<electrical_battery>("bat")->OpenCircuitVoltage();
    EXPECT_NEAR(charging.value("bus.Output"), open / (1.0 + 1e-7), 1e-6);
    EXPECT_NEAR(charging.value("bat.OutputCharge"), 1.0 - 125.7 * 0.01 / 100000.0, 1e-7);
    EXPECT_NEAR(charging.value("bus.Output"), settled, 1e-4);
}

TEST(ElectricalBattery, OneEvaluationNeedsTheBusStateSetBeforeTheUpdates)
{
    simtest::simulation sim(Block("electrical_bus", "bus") + Battery("bat", "bus"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    electrical_bus* bus = sim.element<electrical_bus>("bus");
    zvuniverse* battery = sim.find("bat");
    const float64 v = bus->Voltage;

    bus->SetContinuousState(sim.time(), &v);
    battery->Update(sim.time());
    const float64 in_order = Derivatives(sim, "bus")[0];
    EXPECT_LT(std::fabs(in_order), 1e-4);

    // The bus state set after the update wipes out the battery's pair: only the leak is left.
    battery->Update(sim.time());
    bus->SetContinuousState(sim.time(), &v);
    const float64 reversed = Derivatives(sim, "bus")[0];
    EXPECT_EQ(reversed, 100.0 * (-1e-5 * v) / 1e-5);
    EXPECT_NE(reversed, in_order);
}

TEST(ElectricalBattery, CurrentChargeRateAndPairFollowTheOpenCircuitVoltage)
{
    simtest::simulation sim(Probe("bus", 0.0) + Battery("bat", "bus"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_battery* battery = sim.element<electrical_battery>("bat");
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(battery->Current, 1.0);  // until the first update
    EXPECT_EQ(battery->Capacity, 100000.0);
    const struct
    {
        float64 charge;
        float64 rated;
        float64 resistance;
        float64 bus;
    } cases[] = {
        {1.0, 24.0, 0.01, 24.0}, {1.0, 24.0, 0.01, 30.0}, {0.5, 12.0, 0.05, 11.0},
        {0.0, 24.0, 0.01, 0.0},  {0.0, 24.0, 1.0, -10.0}, {0.25, 28.0, 0.02, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "charge " << c.charge << ", bus " << c.bus);
        sim.set_state("bat", 0, c.charge);
        sim.set("bat.RatedVoltage", c.rated);
        sim.set("bat.Resistance", c.resistance);
        sim.set("bus.Voltage", c.bus);
        Evaluate(sim);
        const float64 q = c.charge;
        const float64 open = c.rated * (20.0 * q / (20.0 * q + 1.0) + 0.1 * q);
        EXPECT_EQ(battery->OpenCircuitVoltage(), open);
        const float64 current = (open - c.bus) / c.resistance;
        EXPECT_EQ(sim.value("bat.OutputCurrent"), current);
        EXPECT_EQ(sim.value("bat.OutputLoad"), -current / 100000.0);
        EXPECT_EQ(sim.value("bat.OutputCharge"), q);
        EXPECT_EQ(Derivatives(sim, "bat")[0], -current / 100000.0);
        const std::vector<zvvector2d>& pairs = Pairs(sim, "bus");
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].x, current);
        EXPECT_EQ(pairs[0].y, 1.0 / c.resistance);
    }
    // Full: 1.0524 times the rated voltage; empty: nothing.
    sim.set("bat.RatedVoltage", 24.0);
    sim.set_state("bat", 0, 1.0);
    EXPECT_NEAR(battery->OpenCircuitVoltage(), 1.0524 * 24.0, 1e-3);
    sim.set_state("bat", 0, 0.0);
    EXPECT_EQ(battery->OpenCircuitVoltage(), 0.0);
}

TEST(ElectricalBattery, AFullBatteryDischargingTenAmperesLosesATenThousandthPerSecond)
{
    simtest::simulation sim(Block("variable", "bus") +
                            Block("electrical_battery", "bat", Input("InputVoltage", "bus.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const float64 open = 24.0 * (20.0 / 21.0 + 0.1);
    sim.call("bus.Set", open - 10.0 * 0.01);
    Evaluate(sim);
    EXPECT_NEAR(sim.value("bat.OutputCurrent"), 10.0, 1e-12);
    EXPECT_NEAR(sim.value("bat.OutputLoad"), -1e-4, 1e-16);
    // Unlinked, the voltage reads 0: the current of a dead short goes into the unlinked output.
    simtest::simulation shorted(Block("electrical_battery", "bat"));
    ASSERT_TRUE(shorted.loaded()) << shorted.log();
    Evaluate(shorted);
    EXPECT_NEAR(shorted.value("bat.OutputCurrent"), open / 0.01, 1e-9);
}

// Drained past empty (a short that a stiff step overshoots, a voltage cut by a link cycle that reads
// 0 while a huge rated voltage drains it), the curve would reach its pole at a charge of -0.05: the
// battery stays empty and every state finite.
TEST(ElectricalBattery, DrainedPastEmptyItStaysEmpty)
{
    simtest::simulation sim(Block("electrical_battery", "bat"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_battery* battery = sim.element<electrical_battery>("bat");
    for (float64 charge : {-0.01, -0.05, -1.0})
    {
        sim.set_state("bat", 0, charge);
        EXPECT_EQ(battery->OpenCircuitVoltage(), 0.0) << charge;
        sim.run(0.1);
        EXPECT_EQ(battery->Charge, charge) << "a short of an empty battery drives no current";
    }
}

// A rated voltage below 0 would feed its own drain; beyond 1e5 V it is no battery.
TEST(ElectricalBattery, ARatedVoltageOutOfRangeIsCorrectedWithALine)
{
    const struct
    {
        const char* given;
        const char* logged;
    } cases[] = {{"-1", "-1"}, {"1e15", "1e+15"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        simtest::simulation sim(Block("electrical_battery", "bat", "        <[float64][RatedVoltage][" +
                                                                     std::string(c.given) + "]>\n"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_NE(sim.log().find("electrical_battery 'bat': setting RatedVoltage is " + std::string(c.logged) +
                                 ", outside 0 to 100000; it takes 24"),
                  std::string::npos)
            << sim.log();
        EXPECT_EQ(sim.value("bat.RatedVoltage"), 24.0);
    }
}

TEST(ElectricalGenerator, CurrentAndTorqueFollowSpeedAndBusVoltage)
{
    simtest::simulation sim(Probe("bus", 0.0) + Block("variable", "speed") + Block("variable", "torque") +
                            Block("electrical_generator", "gen",
                                  Input("InputRotationSpeed", "speed.Output") + Input("InputVoltage", "bus.Output") +
                                      Pair("AddLoad", "bus.AddLoad") +
                                      Line("zvsetoutput<double>", "AddTorque", "torque.Set")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 speed;
        float64 bus;
        float64 current;
        float64 torque;
    } cases[] = {
        {0.0, 20.0, 0.0, 0.0},                       // standing still
        {48.0, 20.0, 0.0, 0.0},                      // 20 % of the rated speed: nothing yet
        {240.0, 27.0, 50.0, -(27.0 * 50.0 / 240.0)}, // rated speed, limited to the rated current
        {480.0, 27.0, 50.0, -(27.0 * 50.0 / 480.0)}, // above it, still the rated current
        {144.0, 27.0, 25.0, -(27.0 * 25.0 / 144.0)}, // 60 %: half the rated current
        {240.0, 27.9, (28.0 - 27.9) / 0.01, -(27.9 * ((28.0 - 27.9) / 0.01) / 240.0)},
        {240.0, 28.0, 0.0, -(28.0 * 0.0 / 240.0)},
        {240.0, 29.0, 0.0, -(29.0 * 0.0 / 240.0)},   // the bus above the rated voltage: it never sinks
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", bus " << c.bus);
        sim.call("speed.Set", c.speed);
        sim.call("torque.Set", 99.0);
        sim.set("bus.Voltage", c.bus);
        Evaluate(sim);
        // The speed ratios are not exact binary fractions: within a few units in the last place.
        EXPECT_DOUBLE_EQ(sim.value("gen.OutputCurrent"), c.current);
        EXPECT_DOUBLE_EQ(sim.value("gen.OutputLoad"), c.current / 50.0);
        EXPECT_DOUBLE_EQ(sim.value("torque.Output"), c.torque);
        const std::vector<zvvector2d>& pairs = Pairs(sim, "bus");
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].x, sim.value("gen.OutputCurrent"));
        EXPECT_EQ(pairs[0].y, 100.0);  // also while limited or zero
    }
}

TEST(ElectricalGenerator, UnlinkedItSuppliesNothing)
{
    simtest::simulation sim(Block("electrical_generator", "gen"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step(3);
    EXPECT_EQ(sim.value("gen.OutputCurrent"), 0.0);
    EXPECT_EQ(sim.element<electrical_generator>("gen")->InternalResistance, 0.01);
}

TEST(ElectricalGenerator, HoldsItsBusAtTheRatedVoltage)
{
    simtest::simulation sim(Block("electrical_bus", "bus") + Block("variable", "speed", Number("Value", 240.0)) +
                            Block("electrical_generator", "gen",
                                  Input("InputRotationSpeed", "speed.Output") + Input("InputVoltage", "bus.Output") +
                                      Pair("AddLoad", "bus.AddLoad")) +
                            Block("electrical_resistor", "heater",
                                  Input("InputVoltage", "bus.Output") + Pair("AddLoad", "bus.AddLoad") +
                                      Number("Resistance", 2.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.5);
    // 14 A through 0.01 ohm: 0.14 V below the rated voltage.
    EXPECT_NEAR(sim.value("bus.Output"), 28.0 * 100.0 / (100.0 + 0.5 + 1e-5), 1e-6);
    EXPECT_NEAR(sim.value("gen.OutputCurrent"), sim.value("bus.Output") / 2.0 + 1e-5 * sim.value("bus.Output"), 1e-6);
}
}  // namespace electrical_sources_test
