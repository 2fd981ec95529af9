// Whole networks as the sample aircraft wire them: a light aircraft's 28 V system switched from
// the cockpit, and an airliner's DC and AC buses joined by converters.
#include "electrical_test_support.h"
#include "simulation/systems/electrical_consumers.h"
#include "simulation/systems/electrical_sources.h"
#include "simulation/systems/electrical_switching.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace electrical_network_test
{
// The trainer's electrical system.
const char* const kTrainerElectrical = R"(    <[electrical_bus][battery_bus][0]
        <[float64][RatedVoltage][24]>
    >
    <[electrical_battery][battery][0]
        <[float64][RatedVoltage][24]>
        <[float64][Resistance][0.04]>
        <[zvgetinput<double>][InputVoltage][battery_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][battery_bus.AddLoad]>
    >
    <[electrical_switch][master_relay][0]
        <[zvgetinput<double>][InputEnable][BatteryMaster.Output]>
        <[zvgetinput<double>][InputVoltage0][battery_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][main_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][battery_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][main_bus.AddLoad]>
    >
    <[electrical_bus][main_bus][0]
        <[float64][RatedVoltage][28]>
        <[float64][Voltage][0]>
    >
    <[electrical_generator][generator][0]
        <[float64][RatedCurrent][60]>
        <[zvgetinput<double>][InputRotationSpeed][engine_shaft.OutputRotationSpeed]>
        <[zvsetoutput<double>][AddTorque][engine_shaft.AddTorque]>
        <[zvgetinput<double>][InputVoltage][generator_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][generator_bus.AddLoad]>
    >
    <[electrical_bus][generator_bus][0]
        <[float64][RatedVoltage][28]>
        <[float64][Voltage][0]>
    >
    <[electrical_switch_oneway][generator_relay][0]
        <[zvgetinput<double>][InputEnable][BatteryMaster.Output]>
        <[zvgetinput<double>][InputVoltage0][generator_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][main_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][generator_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][main_bus.AddLoad]>
    >
    <[electrical_circuit_breaker][avionics_breaker][0]
        <[float64][RatedCurrent][15]>
        <[zvgetinput<double>][InputVoltage0][main_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][avionics_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][main_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][avionics_bus.AddLoad]>
    >
    <[electrical_bus][avionics_bus][0]
        <[float64][Voltage][0]>
    >
    <[electrical_load][avionics][0]
        <[float64][MinimumVoltage][20]>
        <[float64][RatedCurrent][6]>
        <[zvgetinput<double>][InputVoltage][avionics_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][avionics_bus.AddLoad]>
    >
    <[electrical_circuit_breaker][lights_breaker][0]
        <[float64][RatedCurrent][10]>
        <[zvgetinput<double>][InputVoltage0][main_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][lights_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][main_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][lights_bus.AddLoad]>
    >
    <[electrical_bus][lights_bus][0]
        <[float64][Voltage][0]>
    >
    <[electrical_load][lights][0]
        <[zvgetinput<double>][InputEnable][beacon_switch.Output]>
        <[float64][MinimumVoltage][18]>
        <[float64][RatedCurrent][4]>
        <[zvgetinput<double>][InputVoltage][lights_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][lights_bus.AddLoad]>
    >
    <[electrical_switch][starter_relay][0]
        <[zvgetinput<double>][InputEnable][starter_pulse.Output]>
        <[zvgetinput<double>][InputVoltage0][main_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][starter_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][main_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][starter_bus.AddLoad]>
    >
    <[electrical_bus][starter_bus][0]
        <[float64][Voltage][0]>
    >
    <[electrical_starter][starter][0]
        <[float64][RatedRotationSpeed][60]>
        <[float64][RatedVoltage][24]>
        <[float64][RatedCurrent][12]>
        <[zvgetinput<double>][InputVoltage][starter_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][starter_bus.AddLoad]>
        <[zvgetinput<double>][InputRotationSpeed][engine_shaft.OutputRotationSpeed]>
        <[zvsetoutput<double>][AddTorque][engine_shaft.AddTorque]>
    >
    <[electrical_actuator][flap_motor][0]
        <[zvgetinput<double>][Input][flap_command.Output]>
        <[float64][MinimumVoltage][20]>
        <[float64][RatedCurrent][5]>
        <[vector2_float64][Speed][-0.2 0.2]>
        <[zvgetinput<double>][InputVoltage][main_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][main_bus.AddLoad]>
    >
    <[output][MainBusVoltage][0]
        <[zvgetinput<double>][Input][main_bus.Output]>
    >
    <[output][FlapPosition][0]
        <[zvgetinput<double>][Input][flap_motor.Output]>
    >
)";

// What the trainer's system reads from its cockpit inputs and engine, here in their simplest form.
const char* const kTrainerNeighbours = R"(    <[input_switch][BatteryMaster][0]
        <[string8][Input][battery_master]>
    >
    <[input_binary][beacon_switch][0]
        <[string8][Input][beacon]>
    >
    <[event_pulse][starter_pulse][0]
        <[float64][Duration][2]>
    >
    <[variable][flap_command][0]
    >
    <[electrical_test_shaft][engine_shaft][0]
        <[float64][Inertia][2]>
    >
)";

// The one cockpit control: each push sends battery_master with the toggle qualifier, which the
// BatteryMaster input in kTrainerNeighbours reads and which enables both master_relay and
// generator_relay, so the first test's two pushes turn the main bus on and then off again.
const char* const kTrainerControls = R"(    <[control_box][master_switch][0]
        <[string8][Type][switch]>
        <[string8][Group][electrical]>
        <[vector3_float64][R0][1.05 0.2 1.1]>
        <[vector3_float64][Dimensions][0.015 0.01 0.02]>
        <[control_message][OnPush][]
            <[string8][Message][battery_master]>
            <[string8][Qualifiers][toggle]>
            <[float64][Value][1]>
        >
    >
)";

// Builds a complete model file around the trainer: the neighbours and electrical blocks go into
// the dynamic objects, the master switch into the control objects, and the graphics and sound
// lists stay empty.
std::string TrainerDescription()
{
    // Each list opened here is closed by its own ">\n", and the last two close the modelmanager
    // and the file, so the brackets have to balance across all three string pieces.
    return std::string("<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n") +
           kTrainerNeighbours + kTrainerElectrical + ">\n<[pointer_list_graphics][GraphicObjects][]\n>\n" +
           "<[pointer_list_zvcontrol][ControlObjects][]\n" + kTrainerControls + ">\n" +
           "<[pointer_list_zvsound][SoundObjects][]\n>\n>\n";
}

// The airliner's: a DC side with the battery behind a diode and a one-way charging path, an AC
// side fed through a static inverter, and an essential DC bus fed back from AC through a
// transformer-rectifier.
const char* const kAirlinerElectrical = R"(    <[electrical_bus][battery_bus][0]
        <[float64][RatedVoltage][24]>
    >
    <[electrical_battery][battery][0]
        <[float64][RatedVoltage][24]>
        <[zvgetinput<double>][InputVoltage][battery_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][battery_bus.AddLoad]>
    >
    <[electrical_bus][dc_bus][0]
        <[float64][RatedVoltage][28]>
        <[float64][Voltage][25]>
    >
    <[electrical_diode][battery_diode][0]
        <[zvgetinput<double>][InputVoltage0][battery_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][dc_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][battery_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][dc_bus.AddLoad]>
    >
    <[electrical_switch_oneway][battery_charger][0]
        <[zvgetinput<double>][InputEnable][1]>
        <[zvgetinput<double>][InputVoltage0][dc_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][battery_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][dc_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][battery_bus.AddLoad]>
    >
    <[electrical_resistor][cabin_heater][0]
        <[float64][Resistance][4]>
        <[zvgetinput<double>][InputVoltage][dc_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][dc_bus.AddLoad]>
    >
    <[electrical_static_inverter][static_inverter][0]
        <[float64][VoltageRatio][4.6]>
        <[float64][RatedCurrent][50]>
        <[zvgetinput<double>][InputEnable][1]>
        <[zvgetinput<double>][InputVoltage0][dc_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][ac_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][dc_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][ac_bus.AddLoad]>
    >
    <[electrical_bus][ac_bus][0]
        <[float64][RatedVoltage][115]>
        <[float64][Voltage][115]>
    >
    <[electrical_load][galley][0]
        <[float64][MinimumVoltage][100]>
        <[float64][RatedCurrent][2]>
        <[zvgetinput<double>][InputVoltage][ac_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][ac_bus.AddLoad]>
    >
    <[electrical_inductivity][hydraulic_pump_motor][0]
        <[float64][Inductivity][2000]>
        <[zvgetinput<double>][InputVoltage][ac_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][ac_bus.AddLoad]>
    >
    <[electrical_transformer_rectifier][transformer_rectifier][0]
        <[float64][VoltageRatio][0.24]>
        <[float64][RatedCurrent][100]>
        <[zvgetinput<double>][InputVoltage0][ac_bus.Output]>
        <[zvgetinput<double>][InputVoltage1][dc_essential_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad0][ac_bus.AddLoad]>
        <[zvsetoutput<zvvector2d>][AddLoad1][dc_essential_bus.AddLoad]>
    >
    <[electrical_bus][dc_essential_bus][0]
        <[float64][RatedVoltage][28]>
        <[float64][Voltage][27.6]>
    >
    <[electrical_load][flight_instruments][0]
        <[float64][MinimumVoltage][18]>
        <[float64][RatedCurrent][3]>
        <[zvgetinput<double>][InputVoltage][dc_essential_bus.Output]>
        <[zvsetoutput<zvvector2d>][AddLoad][dc_essential_bus.AddLoad]>
    >
    <[output][DcBusVoltage][0]
        <[zvgetinput<double>][Input][dc_bus.Output]>
    >
    <[output][AcBusVoltage][0]
        <[zvgetinput<double>][Input][ac_bus.Output]>
    >
)";

TEST(ElectricalNetwork, TheTrainersMasterSwitchPowersTheMainBus)
{
    simtest::simulation sim(TrainerDescription());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // A link that fails to resolve shows only as this phrase in the log, so it is checked before
    // any value is trusted.
    EXPECT_EQ(sim.log().find("cannot link"), std::string::npos) << sim.log();
    sim.run(1.0);
    // With the master off, no relay feeds main_bus and it starts from a Voltage of 0, so after a
    // second it is still below 1 V.
    EXPECT_LT(sim.value("main_bus.Output"), 1.0);
    EXPECT_EQ(sim.value("avionics.Output"), 0.0);
    // A full 24 V battery has an open-circuit voltage of 24 × (20/21 + 0.1) ≈ 25.26 V, so its bus
    // stays above 25 V even with nothing switched on.
    EXPECT_GT(sim.value("battery_bus.Output"), 25.0);  // the battery bus stays live

    sim.send_control("master_switch", "OnPush");
    // powered_at stays at -1 until the loop below sees the main bus and the avionics come up, and
    // that sentinel is what the check after the loop rejects.
    float64 powered_at = -1.0;
    const float64 pressed_at = sim.time();
    // The loop steps for at most half a second after the push and stops at the first step where
    // both conditions hold.
    while (sim.time() < pressed_at + 0.5 && powered_at < 0.0)
    {
        sim.step();
        // The avionics need more than their MinimumVoltage of 20 V, and the check asks for more
        // than 24 V on the main bus.
        if (sim.value("main_bus.Output") > 24.0 && sim.value("avionics.Output") == 1.0)
            powered_at = sim.time();
    }
    EXPECT_GT(powered_at, 0.0) << "main bus at " << sim.value("main_bus.Output");
    sim.run(2.0);
    EXPECT_GT(sim.value("main_bus.Output"), 24.0);
    // The output block exposes main_bus.Output as a one-element vector, which must equal the bus
    // value exactly.
    EXPECT_EQ(sim.output("MainBusVoltage.Output"), std::vector<float64>{sim.value("main_bus.Output")});
    // With the bus above its minimum voltage, the load draws exactly its RatedCurrent of 6 A.
    EXPECT_EQ(sim.value("avionics.OutputCurrent"), 6.0);
    // The breaker's first discrete state is expected to stay 0 while 6 A flows against its 15 A
    // rating.
    EXPECT_EQ(sim.discrete("avionics_breaker", 0), 0.0);
    // The battery supplies the avionics (and the buses' leaks).
    EXPECT_NEAR(sim.value("battery.OutputCurrent"), 6.0, 0.1);
    // A negative OutputLoad means the charge is falling, since the battery reports minus its
    // current divided by its capacity.
    EXPECT_LT(sim.value("battery.OutputLoad"), 0.0);

    // Lights on through their own breaker.
    sim.call("beacon_switch.Set", 1.0);
    // Two more seconds let the lights come on through lights_breaker.
    sim.run(2.0);
    EXPECT_EQ(sim.value("lights.Output"), 1.0);
    // The 4 A of the lights plus the avionics' 6 A give the expected 10 A.
    EXPECT_NEAR(sim.value("battery.OutputCurrent"), 10.0, 0.1);
    EXPECT_EQ(sim.discrete("lights_breaker", 0), 0.0);

    // Pressed again: the relay opens and the loads drain the main bus.
    sim.send_control("master_switch", "OnPush");
    // Three seconds after the second push, the open relay has cut off the battery and the loads
    // have drained the main bus.
    sim.run(3.0);
    EXPECT_LT(sim.value("main_bus.Output"), 1.0);
    EXPECT_EQ(sim.value("avionics.Output"), 0.0);
    EXPECT_LT(sim.value("master_relay.Output"), 1e-6);
}

TEST(ElectricalNetwork, TheGeneratedTrainersMasterSwitchPowersItsMainBus)
{
    // This runs the generated trainer sample instead of the description above, and skips the test
    // when that model has no main_bus.
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("trainer");
    ASSERT_TRUE(sim->loaded()) << sim->log();
    if (!sim->find("main_bus"))
        GTEST_SKIP() << "the generated trainer has no electrical system";
    sim->run(1.0);
    EXPECT_LT(sim->value("main_bus.Output"), 1.0);
    sim->send_control("master_switch", "OnPush");
    // The same half-second bound as the first test's loop.
    sim->run(0.5);
    EXPECT_GT(sim->value("main_bus.Output"), 24.0);
    EXPECT_EQ(sim->value("avionics.Output"), 1.0);
}

TEST(ElectricalNetwork, TheTrainersEngineDrivenGeneratorTakesOverAndChargesTheBattery)
{
    simtest::simulation sim(TrainerDescription());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Setting BatteryMaster directly closes both relays without going through the cockpit control.
    sim.call("BatteryMaster.Set", 1.0);
    sim.run(1.0);
    const float64 on_battery = sim.value("main_bus.Output");
    // Starting: the relay closes for two seconds and the starter turns the shaft.
    sim.call("starter_pulse.Trigger", 1.0);
    sim.run(0.5);
    // The starter bus carries the main bus voltage, less the drop caused by the starter's current.
    EXPECT_GT(sim.value("starter_bus.Output"), 15.0);
    EXPECT_LT(sim.value("main_bus.Output"), on_battery);  // the starter's draw pulls it down
    const float64 cranking = sim.value("engine_shaft.OutputRotationSpeed");
    EXPECT_GT(cranking, 1.0);
    sim.run(2.0);
    // After 2.5 s in total the 2 s pulse has ended, so the relay has opened again.
    EXPECT_LT(sim.value("starter_relay.Output"), 0.01);
    EXPECT_GT(sim.value("engine_shaft.OutputRotationSpeed"), cranking);
    // The shaft has an Inertia of 2 and the starter a RatedRotationSpeed of 60, so cranking never
    // takes the shaft past 60.
    EXPECT_LT(sim.value("engine_shaft.OutputRotationSpeed"), 60.0);  // never past its no-load speed

    // Running at the generator's rated speed (the shaft held there): the main bus above the
    // battery's voltage, the battery charged and the shaft braked.
    sim.set("engine_shaft.Inertia", 1e12);
    // 240 is the generator's rated speed, the speed at which it can deliver its full rated
    // current.
    sim.set_state("engine_shaft", 0, 240.0);
    sim.run(2.0);
    // The generator holds its own bus near its 28 V rating, and the internal resistance and the
    // relay's drop leave the main bus just under that value.
    EXPECT_GT(sim.value("main_bus.Output"), 27.0);
    EXPECT_LT(sim.value("main_bus.Output"), 28.0);
    // The battery's current is negative and its load positive: the main bus sits above the
    // battery's open-circuit voltage, so current flows into the battery and the charge rises.
    EXPECT_LT(sim.value("battery.OutputCurrent"), 0.0);
    EXPECT_GT(sim.value("battery.OutputLoad"), 0.0);
    // The generator's current covers the avionics' 6 A plus the battery's charging current.
    EXPECT_GT(sim.value("generator.OutputCurrent"), 6.0);
    // OutputLoad is the current divided by the 60 A RatedCurrent, so a value below 1 means the
    // generator is not limited.
    EXPECT_LT(sim.value("generator.OutputLoad"), 1.0);
    // The generator's AddTorque is negative, so its electrical output shows up as a falling speed
    // derivative on the shaft.
    EXPECT_LT(sim.derivative("engine_shaft", 0), 0.0);

    // The flaps run out at a fifth of a unit per second, faster by the share the bus is above the
    // actuator's minimum voltage.
    sim.call("flap_command.Set", 1.0);
    sim.run(1.0);
    // With the bus at 27.5 V, for example, the motor runs at 0.2 × 27.5 / 20 = 0.275 units per
    // second, so after one second it stands near 0.275.
    EXPECT_NEAR(sim.value("flap_motor.Output"), 0.2 * sim.value("main_bus.Output") / 20.0, 0.01);
    EXPECT_EQ(sim.output("FlapPosition.Output"), std::vector<float64>{sim.value("flap_motor.Output")});
    sim.run(5.0);
    // At about 0.275 per second, six seconds would take the flaps well past the command, so they
    // have reached 1 and stop there.
    EXPECT_NEAR(sim.value("flap_motor.Output"), 1.0, 1e-3);
}

TEST(ElectricalNetwork, TheAirlinersBusesSettleThroughTheConverters)
{
    // The airliner's enables are the constant 1, so its description needs no neighbours and no
    // wrapper.
    simtest::simulation sim(kAirlinerElectrical);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("cannot link"), std::string::npos) << sim.log();
    sim.run(2.0);
    const float64 dc = sim.value("dc_bus.Output");
    const float64 ac = sim.value("ac_bus.Output");
    const float64 essential = sim.value("dc_essential_bus.Output");
    // Each conducting branch drops about 0.1 V.
    EXPECT_GT(dc, 24.0);
    // The diode's drop keeps the DC bus below the battery bus.
    EXPECT_LT(dc, sim.value("battery_bus.Output"));
    EXPECT_NEAR(ac, 4.6 * dc, 0.5);
    EXPECT_NEAR(essential, 0.24 * ac, 0.5);
    EXPECT_EQ(sim.value("galley.Output"), 1.0);
    EXPECT_EQ(sim.value("flight_instruments.Output"), 1.0);
    // An output of 1 shows that the diode is conducting from the battery bus to the DC bus.
    EXPECT_EQ(sim.value("battery_diode.Output"), 1.0);
    // Nothing charges the battery: the one-way path stays shut.
    EXPECT_LT(sim.value("battery_charger.OutputCurrent"), 0.01);
    // The inverter's positive load is the power it takes from the DC side to feed the AC bus.
    EXPECT_GT(sim.value("static_inverter.OutputLoad"), 0.0);
    EXPECT_EQ(sim.output("AcBusVoltage.Output"), std::vector<float64>{ac});
}
}  // namespace electrical_network_test
