// The helicopter run up on the runway as its crew starts it: the turboshaft lit by its engine
// control's start sequence, the grip opened, the governor driving the rotor through the freewheel
// and the main gearbox. Its engine tops out far below the power a hover of 1100 kg needs (ideal
// power 80.8 kW at a wash of 7.49 m/s with 40 rad/s at the mast), so the run checks what the sample
// does reach against the hover's numbers, printed beside them.
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/rotor.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr float64 kPi = 3.141592653589793;
constexpr float64 kRadius = 5.0;
constexpr float64 kGearRatio = 15.0;

// The momentum value of the wash for a thrust: sqrt(T / (2 rho pi R^2)).
float64 MomentumWash(float64 thrust, float64 density)
{
    return std::sqrt(thrust / (2 * density * kPi * kRadius * kRadius));
}
}  // namespace

TEST(HelicopterFlight, RunsUpItsRotorOnTheRunwayToWhatItsEngineGives)
{
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    settings.step = 0.001;
    const std::unique_ptr<simtest::simulation> heli = simtest::simulation::sample("helicopter", settings);
    simtest::simulation& sim = *heli;
    ASSERT_TRUE(sim.loaded()) << sim.log();

    // The start: switch on, the sequence triggered, the switch released once the start ends.
    sim.run(0.5);
    sim.set("starter_switch.Value", 1.0);
    sim.step();
    sim.call("engine_control.TriggerStart", 1.0);
    while (sim.value("engine_control.OutputStart") > 0.5 && sim.time() < 40.0)
        sim.step();
    ASSERT_EQ(sim.value("engine_control.OutputStart"), 0.0) << "the start ends within 40 s";
    sim.set("starter_switch.Value", 0.0);
    // The grip wide open, the collective where the sample rigs it; then the rotor runs up.
    sim.call("throttle_grip.Set", 1.0);
    sim.run(60.0 - sim.time());
    const float64 before = sim.value("rotor_speed.Output");
    sim.run(5.0);

    const float64 speed = sim.value("rotor_speed.Output");
    const float64 power = sim.value("mast_torque.OutputTorque") * speed;
    const float64 wash = sim.state("main_rotor_inflow", 2);
    // The blades' thrust along the hub axis, summed anew from the states of the last step.
    rotor* inflow = sim.element<rotor>("main_rotor_inflow");
    ASSERT_TRUE(inflow && inflow->Body);
    sim.find("main_blade_1_aero")->Update(sim.time());
    sim.find("main_blade_2_aero")->Update(sim.time());
    const zvmatrix3d& hub = inflow->Body->rotation;
    const float64 thrust = zvvec3::Dot(inflow->force_sum, {hub.m[6], hub.m[7], hub.m[8]});
    const float64 density = sim.world().GetDensityAt(inflow->Body->position);
    std::printf("[ heli     ] rotor %.2f rad/s (hover: 38 to 42), main-rotor power %.1f kW (hover: 95 to 200), wash "
                "%.2f m/s for a thrust of %.0f N (hover: 7.49 m/s +-10 %% for 10791 N), engine NH %.3f\n",
                speed, power / 1000, wash, thrust, sim.value("engine.N2"));

    EXPECT_GT(sim.value("engine.OutputBurning"), 0.5);
    EXPECT_NEAR(speed, before, 0.01 * speed) << "run up";
    // The engine turns the rotor through the freewheel and the gearbox.
    EXPECT_NEAR(sim.value("engine_freewheel.OutputRotationSpeed0"), kGearRatio * speed, 0.01 * kGearRatio * speed);
    // The governor stays open: the engine runs at its topping, the rotor at the speed its power
    // holds against the blades' drag, well short of the hover's.
    EXPECT_GT(sim.value("rotor_governor.Output"), 0.0);
    EXPECT_GT(sim.value("engine.N2"), 1.0);
    EXPECT_LT(sim.value("engine.N2"), 1.11);
    EXPECT_GT(speed, 15.0);
    EXPECT_LT(speed, 0.95 * 40.0);
    EXPECT_GT(power, 5000.0);
    EXPECT_LT(power, 95000.0);
    // The wash follows the momentum value of the blades' thrust.
    ASSERT_GT(thrust, 0.0);
    EXPECT_NEAR(wash, MomentumWash(thrust, density), 0.1 * MomentumWash(thrust, density));
}
