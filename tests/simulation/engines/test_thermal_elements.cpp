// The lumped heat balances: a reservoir that integrates the heat sent to it, a cooler that sends
// heat with the air speed, and the air speed and temperature at a body; and the trainer's cylinder
// head built from them.
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aeropropeller.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/thermal_elements.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "turbo_test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace thermal_elements_test
{
using namespace turbo_test;
using element_types::kInput;

class ThermalElements : public standard_atmosphere
{
};

TEST(ThermalElementTypes, EachTypeIsCreatedByNameWithItsPropertiesInOrder)
{
    element_types::ExpectTypes({
        {"air_flow", 0, 0, 0, {{"Body", 0}, {"InputWash", kInput}, {"OutputTemperature", 0}, {"OutputSpeed", 0}}},
        {"cooler",
         0,
         0,
         0,
         {{"InputTemperature", kInput}, {"InputAirTemperature", kInput}, {"InputAirSpeed", kInput}, {"AddHeat", kInput}}},
        {"heat_reservoir", 0, 1, 0, {{"Temperature", 0}, {"Output", 0}, {"AddHeat", 0}, {"HeatCapacity", 0}}},
    });
    EXPECT_EQ(PropertyTypeNames(air_flow::StaticTypeInfo()).at(0), "pointer");
    EXPECT_EQ(PropertyTypeNames(air_flow::StaticTypeInfo()).at(1), "zvgetinput<zvvector3d>");

    heat_reservoir reservoir;
    EXPECT_EQ(reservoir.Temperature, 288.15);
    EXPECT_EQ(reservoir.HeatCapacity, 100.0);
    uint32 words[2] = {1, 1};
    EXPECT_EQ(reservoir.GetStateDescriptors(words), 1);
    EXPECT_EQ(words[0], 0x20000u);
    EXPECT_EQ(words[1], 1u);
    reservoir.AddHeat(5.0);
    reservoir.AddHeat(-2.0);
    EXPECT_EQ(reservoir.heat_sum, 3.0);
    const float64 set = 300.0;
    reservoir.SetContinuousState(0.0, &set);
    EXPECT_EQ(reservoir.heat_sum, 0.0);
    EXPECT_EQ(reservoir.Output(), 300.0);
    float64 y = 0.0;
    reservoir.GetContinuousState(&y);
    EXPECT_EQ(y, 300.0);
}

// The cooler's heat: the difference times s / (0.5 s + 1) x 20 W/K with s the air speed + 1, from
// 20 / 1.5 W/K in still air towards 40 W/K at high speed.
TEST_F(ThermalElements, CoolerSendsHeatGrowingWithTheAirSpeed)
{
    const struct
    {
        const char* name;
        const char* speed;  // empty: unconnected
        float64 temperature, air_temperature;
        float64 per_kelvin;  // the factor for the speed
    } cases[] = {
        {"still air, warmer air", "", 300.0, 303.0, 20.0 / 1.5},
        {"still air, equal temperatures", "", 350.0, 350.0, 20.0 / 1.5},
        {"still air, hot mass", "", 400.0, 288.15, 20.0 / 1.5},
        {"moving air", "30", 400.0, 288.15, 31.0 / (0.5 * 31.0 + 1.0) * 20.0},
        {"very fast air", "1000000000", 301.0, 300.0, 40.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string speed = c.speed[0] ? Input("InputAirSpeed", c.speed) : std::string();
        simtest::simulation sim(Recorder("heat") +
                                    Element("cooler", "c",
                                            Input("InputTemperature", std::to_string(c.temperature)) +
                                                Input("InputAirTemperature", std::to_string(c.air_temperature)) +
                                                speed + Output("AddHeat", "heat.Set")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        const float64 s = (c.speed[0] ? std::stod(c.speed) : 0.0) + 1.0;
        const float64 heat = sim.value("heat.Value");
        EXPECT_EQ(heat, (c.air_temperature - c.temperature) * s / (0.5 * s + 1.0) * 20.0);
        EXPECT_NEAR(heat, (c.air_temperature - c.temperature) * c.per_kelvin, 1e-6 * (1.0 + std::fabs(heat)));
    }
    // The worked case: 3 K in still air send 40 W.
    simtest::simulation sim(Recorder("heat") + Element("cooler", "c",
                                                       Input("InputTemperature", "300") +
                                                           Input("InputAirTemperature", "303") +
                                                           Output("AddHeat", "heat.Set")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    EXPECT_NEAR(sim.value("heat.Value"), 40.0, 1e-12);
}

// The reservoir integrates the heat it receives: HeatCapacity watts raise it by 1 K per second.
TEST_F(ThermalElements, ReservoirIntegratesItsHeat)
{
    const struct
    {
        const char* name;
        std::string sources;
        const char* capacity;
        float64 rate;  // K/s
    } cases[] = {
        {"no heat", "", "250", 0.0},
        {"its capacity in watts", Push("p", "250", "r.AddHeat"), "250", 1.0},
        {"two sources", Push("p", "300", "r.AddHeat") + Push("q", "-100", "r.AddHeat"), "100", 2.0},
        {"no capacity", Push("p", "250", "r.AddHeat"), "0", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        simtest::simulation sim(c.sources + Element("heat_reservoir", "r",
                                                    Setting("Temperature", "300") +
                                                        Setting("HeatCapacity", c.capacity)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("r.Output"), 300.0);
        sim.run(2.0);
        EXPECT_EQ(sim.derivative("r", 0), c.rate);
        EXPECT_NEAR(sim.value("r.Output"), 300.0 + 2.0 * c.rate, 1e-9);
        EXPECT_EQ(sim.state("r", 0), sim.value("r.Output"));
        if (c.rate == 0.0)
        {
            EXPECT_EQ(sim.value("r.Output"), 300.0) << "holds";
        }
    }
}

// The air speed at the body is its velocity against the wind (the wash is in the trainer's test).
TEST_F(ThermalElements, AirFlowReadsTheBodysSpeedThroughTheAir)
{
    simtest::options settings;
    settings.speed = 50.0;
    const std::string body = Element("rigidbody", "airframe", Setting("Mass", "100"));
    const struct
    {
        const char* name;
        bool wind_with_body;
        float64 speed;
    } cases[] = {
        {"still air", false, 50.0},
        {"wind equal to the body's velocity", true, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        simtest::simulation sim(body + Element("air_flow", "a", Link("Body", "airframe")), settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const rigidbody* airframe = sim.element<rigidbody>("airframe");
        sim.world().wind = c.wind_with_body ? airframe->velocity : zvvector3d{};
        EXPECT_NEAR(zvvec3::Length(airframe->velocity), 50.0, 1e-9);
        EXPECT_NEAR(sim.value("a.OutputSpeed"), c.speed, 1e-9);
        if (!c.wind_with_body)
        {
            EXPECT_EQ(sim.value("a.OutputSpeed"), zvvec3::Length(airframe->velocity));
        }
        EXPECT_EQ(sim.value("a.OutputTemperature"), sim.world().GetTemperature());
    }
    // Without a body there is no speed to read.
    simtest::simulation sim(Element("air_flow", "a"), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("a.OutputSpeed"), 0.0);
    EXPECT_GT(sim.value("a.OutputTemperature"), 200.0);
}

// The trainer's cylinder head: a reservoir warmed by the engine and cooled by the air over the
// airframe, which the propeller's slipstream adds to.
TEST_F(ThermalElements, TrainerCylinderHeadIsCooledByTheAir)
{
    simtest::options settings = drivetrain_test::FirstStage();
    settings.runway = true;
    // The first-order step makes the last derivative the one of the state read before it; the
    // trainer's compass card and wing tuft are too stiff for it and leave the finite range, unread here.
    settings.expect_not_finite = true;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("trainer", settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->value("cylinder_head.Output"), 288.15);
    sim->set_state("cylinder_head", 0, 400.0);
    // The crankshaft held at 150 rad/s for a second, the propeller turning with it.
    for (int i = 0; i < int(std::lround(1.0 / settings.step)); ++i)
    {
        sim->set_state("crankshaft", 1, 150.0);
        sim->step();
    }
    const aeropropeller* propeller = sim->element<aeropropeller>("propeller");
    const rigidbody* airframe = sim->element<rigidbody>("airframe");
    ASSERT_NE(propeller, nullptr);
    ASSERT_NE(airframe, nullptr);
    const zvvector3d wash = propeller->GetWash();
    EXPECT_GT(zvvec3::Length(wash), 1.0);
    const float64 speed = sim->value("cooling_air.OutputSpeed");
    EXPECT_EQ(speed, zvvec3::Length(zvvec3::Add(zvvec3::Subtract(airframe->velocity, sim->world().GetWind()), wash)));
    const float64 air = sim->value("cooling_air.OutputTemperature");
    EXPECT_EQ(air, sim->world().GetTemperature());
    const float64 head = sim->value("cylinder_head.Output");
    EXPECT_LT(head, 400.0);
    EXPECT_EQ(sim->value("piston_engine.InputTemperature"), head);
    sim->step();
    const float64 s = speed + 1.0;
    const float64 rate = (air - head) * s / (0.5 * s + 1.0) * 20.0 / 20000.0;
    EXPECT_LT(sim->derivative("cylinder_head", 0), 0.0);
    EXPECT_NEAR(sim->derivative("cylinder_head", 0), rate, 1e-6 * std::fabs(rate));
}
}  // namespace thermal_elements_test
