// The helicopter sample's engine control: the start sequence lights its turboshaft and releases the
// starter, then the fuel command follows the rotor governor's torque demand and holds the rotor.
#include "simulation/engines/turboshaft_fadec.h"
#include "simulation/zvtest_simulation.h"
#include "engine_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace helicopter_engine_control_test
{
// The engine's reduction gear: power-turbine speed over output-shaft (and mast) speed.
constexpr float64 kEngineGear = 112.5;

// Discrete states of the engine control.
enum : int
{
    kActive,
    kStarting,
    kArmed,
    kIgniterSelection,
};

class HelicopterEngineControl : public engine_test::standard_atmosphere
{
protected:
    void SetUp() override
    {
        simtest::options settings;
        settings.runway = true;
        sim = simtest::simulation::sample("helicopter", settings);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        control = sim->element<turboshaft_fadec>("engine_control");
        ASSERT_NE(control, nullptr);
    }

    float64 NH() const { return sim->value("engine.N2"); }
    float64 Command() const { return sim->value("engine_control.Output"); }

    // Collective down to flat pitch, start switch on, the start triggered; runs until the start ends
    // (60 s at most), checking the sequence on each step, and releases the switch.
    void Start()
    {
        sim->call("collective.Set", -0.5);
        sim->set("starter_switch.Value", 1.0);
        sim->step();
        EXPECT_EQ(sim->discrete("engine_control", kArmed), 1.0);
        EXPECT_EQ(sim->value("engine_control.OutputStart"), 0.0);
        sim->call("engine_control.TriggerStart", 1.0);
        EXPECT_EQ(sim->value("engine_control.OutputStart"), 1.0);
        EXPECT_EQ(sim->discrete("engine_control", kIgniterSelection), 0.0) << "the selection flips from 1";

        bool lit = false;
        while (sim->value("engine_control.OutputStart") > 0.5 && sim->time() < 60.0)
        {
            sim->step();
            const float64 nh = NH();
            lit = lit || sim->value("engine.OutputBurning") > 0.5;
            // The start schedule bounds the fuel; in flight both igniters fire until 50 % NH.
            if (nh > 0.1 && nh < 0.5)
            {
                ASSERT_LE(Command(), 0.3 * nh * nh + 0.025) << "at " << sim->time() << " s";
                ASSERT_EQ(sim->value("igniters.Output"), 2.0) << "at " << sim->time() << " s";
            }
        }
        EXPECT_TRUE(lit);
        EXPECT_EQ(sim->value("engine_control.OutputStart"), 0.0) << "the start ends within 60 s";
        EXPECT_GT(NH(), 0.5);
        EXPECT_EQ(sim->value("igniters.Output"), 0.0);
        EXPECT_EQ(sim->discrete("engine_control", kArmed), 0.0);
        EXPECT_GT(sim->value("engine.OutputBurning"), 0.5);
        sim->set("starter_switch.Value", 0.0);
    }

    // Runs for a minute, then averages the rotor speed and the fuel command over 20 s: the governor
    // and the engine control swing the rotor by a few per cent with a period of some 15 s.
    float64 Settle()
    {
        sim->run(60.0);
        float64 low = 1e9, high = 0, speed_sum = 0, command_sum = 0;
        const int samples = 2000;
        for (int i = 0; i < samples; ++i)
        {
            sim->run(0.01);
            const float64 speed = sim->value("rotor_speed.Output");
            low = std::min(low, speed);
            high = std::max(high, speed);
            speed_sum += speed;
            command_sum += Command();
        }
        mean_command = command_sum / samples;
        const float64 mean = speed_sum / samples;
        EXPECT_LT(high - low, 0.15 * mean);
        return mean;
    }

    float64 mean_command = 0;
    std::unique_ptr<simtest::simulation> sim;
    turboshaft_fadec* control = nullptr;
};

// Before the start nothing burns and the fuel command decays from its initial value: below 8 % NH
// the schedule gives no fuel.
TEST_F(HelicopterEngineControl, NoFuelBeforeTheStart)
{
    EXPECT_EQ(sim->discrete("engine_control", kIgniterSelection), 1.0);
    sim->run(2.0);
    EXPECT_LT(NH(), 0.08);
    EXPECT_LT(Command(), 0.03 * std::exp(-2.0 * 2.0) * 1.01);
    EXPECT_EQ(sim->value("igniters.Output"), 0.0);
    EXPECT_EQ(sim->value("engine.OutputBurning"), 0.0);
    EXPECT_EQ(sim->discrete("engine_control", kActive), 1.0);
    EXPECT_EQ(sim->discrete("engine_control", kStarting), 0.0);
}

// After the start the engine runs on its own between idle and the NH topping; the metered fuel is a
// tenth of the command, which stays positive and below the topping limit.
TEST_F(HelicopterEngineControl, StartsAndHoldsTheEngine)
{
    sim->run(1.0);
    Start();
    // The grip asks for three quarters of the rotor speed at which the power turbine turns at its
    // design speed.
    const float64 design = 0.75 * 4500.0 / kEngineGear;
    const float64 grip = 2.0 * design / sim->value("rotor_governor.MaximumSpeed") - 1.0;
    sim->call("throttle_grip.Set", grip);
    const float64 speed = Settle();

    const float64 nh = NH();
    EXPECT_GT(nh, control->NHIdleFraction);
    EXPECT_LT(nh, 1.11);
    EXPECT_GT(Command(), 0.0);
    EXPECT_LT(Command(), 0.36);
    EXPECT_EQ(sim->value("engine.OutputFuelFlow"), 0.1 * Command());
    EXPECT_LT(sim->value("engine.TotalTemperature45"), control->MaximumStartITT);
    EXPECT_GT(sim->value("engine.OutputBurning"), 0.5);
    // The governor holds the rotor within its proportional band above the asked speed: its output
    // falls from 1 to -1 over (1 + grip) / Elasticity.
    EXPECT_GT(speed, 0.9 * design);
    EXPECT_LT(speed, design + (1.0 + grip) / sim->value("rotor_governor.Elasticity"));
    // The engine's own reduction gear brings the power turbine down to the mast's speed.
    const float64 mast = sim->value("rotor_speed.Output");
    EXPECT_NEAR(sim->value("engine_freewheel.OutputRotationSpeed0"), mast, 0.01 * mast);
}

// A higher setting of the grip raises the torque demand: more fuel, a faster rotor.
TEST_F(HelicopterEngineControl, TheGripSetsTheRotorSpeed)
{
    sim->run(1.0);
    Start();
    const float64 grips[] = {0.2, 0.6};
    float64 speeds[2], commands[2];
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(grips[k]);
        sim->call("throttle_grip.Set", grips[k]);
        speeds[k] = Settle();
        commands[k] = mean_command;
    }
    EXPECT_GT(speeds[1], speeds[0] + 0.5);
    EXPECT_GT(commands[1], commands[0]);
}
}  // namespace helicopter_engine_control_test
