/*
 * Registers the bus, the battery and the generator, and evaluates them. The bus keeps its voltage
 * as its only state. SetContinuousState starts the bus's sums with the ground leak. Each source's
 * Update then reads the bus voltage through InputVoltage and pushes a (current, conductance) pair
 * through AddLoad into the bus's AddLoad action. The bus's GetDerivatives turns the sums into a
 * voltage rate. The battery also integrates its charge from the current its Update works out,
 * while the generator keeps no state and pushes a shaft torque along with its current.
 */
#include "simulation/systems/electrical_sources.h"

#include "simulation/systems/electrical_network.h"
#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

void RegisterBus(zvtypeinfo& type)
{
    // AddLoad is registered as an action: it is the target that the other elements' AddLoad
    // outputs push their pairs into.
    zvproperties<electrical_bus>(type)
        .Function<&electrical_bus::Output>("Output")
        .Action<&electrical_bus::AddLoad>("AddLoad")
        .Variable("Voltage", &electrical_bus::Voltage, kRunningValue)
        .Variable("RatedVoltage", &electrical_bus::RatedVoltage);
}

void RegisterBattery(zvtypeinfo& type)
{
    zvproperties<electrical_battery>(type)
        .Variable("Resistance", &electrical_battery::Resistance)
        .Variable("RatedVoltage", &electrical_battery::RatedVoltage)
        .Variable("InputVoltage", &electrical_battery::InputVoltage)
        .Variable("AddLoad", &electrical_battery::AddLoad)
        .Function<&electrical_battery::OutputLoad>("OutputLoad")
        .Function<&electrical_battery::OutputCharge>("OutputCharge")
        .Function<&electrical_battery::OutputCurrent>("OutputCurrent");
}

void RegisterGenerator(zvtypeinfo& type)
{
    zvproperties<electrical_generator>(type)
        .Variable("InputRotationSpeed", &electrical_generator::InputRotationSpeed)
        .Variable("InputVoltage", &electrical_generator::InputVoltage)
        .Variable("AddLoad", &electrical_generator::AddLoad)
        .Variable("AddTorque", &electrical_generator::AddTorque)
        .Variable("AddInertia", &electrical_generator::AddInertia)
        .Variable("RatedRotationSpeed", &electrical_generator::RatedRotationSpeed)
        .Variable("RatedVoltage", &electrical_generator::RatedVoltage)
        .Variable("RatedCurrent", &electrical_generator::RatedCurrent)
        .Function<&electrical_generator::OutputLoad>("OutputLoad")
        .Function<&electrical_generator::OutputCurrent>("OutputCurrent");
}
}  // namespace

ZV_REGISTER_TYPE(electrical_bus, zvuniverse, RegisterBus)
ZV_REGISTER_TYPE(electrical_battery, zvuniverse, RegisterBattery)
ZV_REGISTER_TYPE(electrical_generator, zvuniverse, RegisterGenerator)

// ---- electrical_bus ----

electrical_bus::electrical_bus() : zvuniverse(1, 1, 0) {}

int32 electrical_bus::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void electrical_bus::GetContinuousState(float64* y) { y[0] = Voltage; }

void electrical_bus::SetContinuousState(float64, const float64* y)
{
    Voltage = y[0];
    // Resetting here, before any Update of the evaluation pushes into the sums, stops pairs from
    // an earlier evaluation from carrying over. The leak keeps ConductanceSum above zero when
    // nothing is linked, and with the leak alone the voltage decays towards 0 V.
    ConductanceSum = zvelectrical::kBusLeak;
    CurrentSum = -zvelectrical::kBusLeak * Voltage;
}

// One Newton step on the bus's current balance, taken with a time constant of 0.01 s.
void electrical_bus::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Example: a full 24 V battery (open-circuit 25.26 V, 0.01 ohm) on a bus at 24 V pushes 125.8
    // A at 100 S. The rate is then about 125.8 V/s, which is 100 times the 1.258 V gap to its
    // open-circuit voltage.
    derivatives[0] = 100.0 * CurrentSum / ConductanceSum;
}

// ---- electrical_battery ----

electrical_battery::electrical_battery() : zvuniverse(1, 1, 0) {}

void electrical_battery::Initialise()
{
    CheckSetting(Resistance, "Resistance", 1e-6, 1e6, 0.01);
    // Below 0 the charge would feed its own drain without end.
    CheckSetting(RatedVoltage, "RatedVoltage", 0.0, kLargestVoltage, 24.0);
}

int32 electrical_battery::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void electrical_battery::GetContinuousState(float64* y) { y[0] = Charge; }
void electrical_battery::SetContinuousState(float64, const float64* y) { Charge = y[0]; }

float64 electrical_battery::OpenCircuitVoltage() const
{
    // Drained past empty (a short held on, a load linked in a cycle) it stays empty: the curve has a
    // pole at a charge of -0.05.
    const float64 q = Charge > 0.0 ? Charge : 0.0;
    // Example at the rated 24 V: a charge of 1 gives 24 x (20/21 + 0.1) = 25.26 V, and a charge of
    // 0.5 gives 24 x (10/11 + 0.05) = 23.02 V.
    return RatedVoltage * (20.0 * q / (20.0 * q + 1.0) + 0.1 * q);
}

float64 electrical_battery::OutputCurrent() const { return (OpenCircuitVoltage() - InputVoltage.Get()) / Resistance; }

void electrical_battery::Update(float64)
{
    Current = OutputCurrent();
    // A positive Current feeds the bus. ChargeRate is stored here for GetDerivatives, so 100 A out
    // of the default capacity drains 0.001 of the charge per second.
    AddLoad.Set({Current, 1.0 / Resistance});
    ChargeRate = -Current / Capacity;
}

void electrical_battery::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = ChargeRate; }

// ---- electrical_generator ----

electrical_generator::electrical_generator() : zvuniverse(1, 0, 0) {}

void electrical_generator::Update(float64)
{
    const float64 speed = InputRotationSpeed.Get();
    const float64 r = speed / RatedRotationSpeed;
    // Nothing below 20 % of the rated speed, everything from 100 %.
    float64 available = (r - 0.2) * 1.25;
    // Example with the default rated speed of 240: a shaft at 144 gives r = 0.6, available = 0.5
    // and a 25 A limit. At 27.9 V on the bus it wants 10 A and delivers all of it; at 27 V it
    // wants 100 A and is held at 25 A.
    available = available > 1.0 ? 1.0 : (available > 0.0 ? available : 0.0);
    const float64 limit = available * RatedCurrent;

    const float64 v = InputVoltage.Get();
    const float64 wanted = (RatedVoltage - v) / InternalResistance;
    // It never sinks current.
    Current = wanted >= 0.0 ? (wanted < limit ? wanted : limit) : 0.0;
    AddLoad.Set({Current, 1.0 / InternalResistance});
    // The electrical power taken from the shaft, as a braking torque; r > 0.2 keeps the speed away
    // from zero.
    AddTorque.Set(r > 0.2 ? -(v * Current / speed) : 0.0);
}
