/*
 * Registers and implements electrical consumers. Each one reports to AddLoad a pair made of a
 * negated current term and a conductance. The load and the resistor compute that pair in Update
 * from the present input voltage. The inductivity integrates its current as a continuous state.
 * The actuator integrates its position towards Input and draws current only while it moves fast.
 * The starter computes current from the supply voltage less a speed-dependent back-voltage, and
 * also delivers torque on AddTorque.
 */
#include "simulation/systems/electrical_consumers.h"

#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

void RegisterLoad(zvtypeinfo& type)
{
    zvproperties<electrical_load>(type)
        .Variable("InputEnable", &electrical_load::InputEnable)
        .Variable("MinimumVoltage", &electrical_load::MinimumVoltage)
        .Variable("RatedCurrent", &electrical_load::RatedCurrent)
        .Variable("InputVoltage", &electrical_load::InputVoltage)
        .Variable("AddLoad", &electrical_load::AddLoad)
        .Function<&electrical_load::Output>("Output")
        .Function<&electrical_load::OutputCurrent>("OutputCurrent");
}

void RegisterResistor(zvtypeinfo& type)
{
    zvproperties<electrical_resistor>(type)
        .Variable("InputVoltage", &electrical_resistor::InputVoltage)
        .Variable("AddLoad", &electrical_resistor::AddLoad)
        .Variable("Resistance", &electrical_resistor::Resistance);
}

void RegisterInductivity(zvtypeinfo& type)
{
    zvproperties<electrical_inductivity>(type)
        .Variable("InputVoltage", &electrical_inductivity::InputVoltage)
        .Variable("AddLoad", &electrical_inductivity::AddLoad)
        .Variable("Inductivity", &electrical_inductivity::Inductivity);
}

void RegisterActuator(zvtypeinfo& type)
{
    zvproperties<electrical_actuator>(type)
        .Variable("InputEnable", &electrical_actuator::InputEnable)
        .Variable("Input", &electrical_actuator::Input)
        .Variable("Position", &electrical_actuator::Position, kRunningValue)
        .Function<&electrical_actuator::Output>("Output")
        .Variable("MinimumVoltage", &electrical_actuator::MinimumVoltage)
        .Variable("RatedCurrent", &electrical_actuator::RatedCurrent)
        .Variable("InputVoltage", &electrical_actuator::InputVoltage)
        .Variable("AddLoad", &electrical_actuator::AddLoad)
        .Variable("Speed", &electrical_actuator::Speed);
}

void RegisterStarter(zvtypeinfo& type)
{
    zvproperties<electrical_starter>(type)
        .Variable("RatedRotationSpeed", &electrical_starter::RatedRotationSpeed)
        .Variable("RatedVoltage", &electrical_starter::RatedVoltage)
        .Variable("RatedCurrent", &electrical_starter::RatedCurrent)
        .Variable("InputVoltage", &electrical_starter::InputVoltage)
        .Variable("AddLoad", &electrical_starter::AddLoad)
        .Variable("InputRotationSpeed", &electrical_starter::InputRotationSpeed)
        .Variable("AddTorque", &electrical_starter::AddTorque)
        .Variable("AddInertia", &electrical_starter::AddInertia);
}

// Within [0, 1]; NaN gives 0.
constexpr float64 Unit(float64 x) { return x > 1.0 ? 1.0 : (x > 0.0 ? x : 0.0); }
}  // namespace

ZV_REGISTER_TYPE(electrical_load, zvuniverse, RegisterLoad)
ZV_REGISTER_TYPE(electrical_resistor, zvuniverse, RegisterResistor)
ZV_REGISTER_TYPE(electrical_inductivity, zvuniverse, RegisterInductivity)
ZV_REGISTER_TYPE(electrical_actuator, zvuniverse, RegisterActuator)
ZV_REGISTER_TYPE(electrical_starter, zvuniverse, RegisterStarter)

// ---- electrical_load ----

electrical_load::electrical_load() : zvuniverse(1, 0, 0) {}

float64 electrical_load::Output() const
{
    // Reads 1 only when the load is enabled and the voltage is strictly above MinimumVoltage.
    return InputEnable.Get() > 0.5 && InputVoltage.Get() > MinimumVoltage ? 1.0 : 0.0;
}

float64 electrical_load::OutputCurrent() const
{
    if (!(InputEnable.Get() > 0.5))
        return 0.0;
    // Current rises with voltage up to MinimumVoltage and then holds at RatedCurrent; with
    // MinimumVoltage 20 and RatedCurrent 4, 10 V gives 2. A negative or NaN ratio gives 0.
    return Unit(InputVoltage.Get() / MinimumVoltage) * RatedCurrent;
}

void electrical_load::Update(float64)
{
    // A disabled load sets nothing on AddLoad in this update.
    if (!(InputEnable.Get() > 0.5))
        return;
    const float64 v = InputVoltage.Get();
    float64 g;
    // Above MinimumVoltage the conductance is I/v; between 0 and MinimumVoltage it is held at
    // I/MinimumVoltage; at or below 0 it shrinks with I/(MinimumVoltage − v). With MinimumVoltage
    // 20 and I 4, 28 V gives 1/7, 10 V gives 0.2 and −20 V gives 0.1.
    if (v > MinimumVoltage)
        g = RatedCurrent / v;
    else if (v > 0.0)
        g = RatedCurrent / MinimumVoltage;
    else
        g = RatedCurrent / (MinimumVoltage - v);
    AddLoad.Set({-OutputCurrent(), g});
}

// ---- electrical_resistor ----

electrical_resistor::electrical_resistor() : zvuniverse(1, 0, 0) {}

void electrical_resistor::Update(float64)
{
    // With 4 Ω at 28 V the pair is {−7, 0.25}.
    const float64 g = 1.0 / Resistance;
    AddLoad.Set({-g * InputVoltage.Get(), g});
}

// ---- electrical_inductivity ----

electrical_inductivity::electrical_inductivity() : zvuniverse(1, 1, 0) {}

// One state word, tagged kPlainState, describing the current.
int32 electrical_inductivity::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void electrical_inductivity::GetContinuousState(float64* y) { y[0] = Current; }
void electrical_inductivity::SetContinuousState(float64, const float64* y) { Current = y[0]; }

// Update and GetDerivatives both divide by Inductivity, so it is checked against 1e-9..1e6, with
// 1.0 as the fallback.
void electrical_inductivity::Initialise() { CheckSetting(Inductivity, "Inductivity", 1e-9, 1e6, 1.0); }

// The integrated current is reported negated, alongside a conductance that is inverse to
// Inductivity.
void electrical_inductivity::Update(float64) { AddLoad.Set({-Current, kConductanceFactor / Inductivity}); }

void electrical_inductivity::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // dI/dt = V/L; with 28 V across 2 H the current grows at 14 A/s.
    derivatives[0] = InputVoltage.Get() / Inductivity;
}

// ---- electrical_actuator ----

electrical_actuator::electrical_actuator() : zvuniverse(1, 1, 0) {}

int32 electrical_actuator::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void electrical_actuator::GetContinuousState(float64* y) { y[0] = Position; }
void electrical_actuator::SetContinuousState(float64, const float64* y) { Position = y[0]; }

void electrical_actuator::Update(float64)
{
    // f is the supply voltage as a fraction of MinimumVoltage; at or below one half, or NaN, the
    // actuator stops and draws nothing.
    const float64 f = InputVoltage.Get() / MinimumVoltage;
    if (!(f > 0.5))
    {
        Rate = 0.0;
        return;
    }
    const float64 d = Input.Get() - Position;
    // Speed.y limits motion towards a higher Input and Speed.x towards a lower one.
    const float64 s = d >= 0.0 ? Speed.y : Speed.x;
    // Gain 50 f near the target, the speed limit times f far from it. A zero denominator (no speed
    // towards a target already reached, or a limit of the wrong sign) stops it instead of putting
    // NaN or infinity into Position.
    const float64 denominator = 50.0 * d + s;
    // With f 1, Speed.y 2 and d 0.1, Rate is 2·50·0.1/(5 + 2) ≈ 1.43.
    Rate = denominator == 0.0 ? 0.0 : s * f * 50.0 * d / denominator;
    const float64 magnitude = Rate < 0.0 ? -Rate : Rate;
    // Current is drawn only while the speed exceeds a tenth of Speed.y; slower moves add no load.
    if (magnitude > 0.1 * Speed.y)
    {
        // Full current from 100 % of MinimumVoltage, none at 80 % or below.
        const float64 k = Unit((f - 0.8) * 5.0);
        // At f 0.9, k is 0.5, so half the rated current is drawn.
        AddLoad.Set({-k * RatedCurrent, 5.0 * RatedCurrent / MinimumVoltage});
    }
}

// The position integrates the Rate fixed in the last Update.
void electrical_actuator::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = Rate; }

// ---- electrical_starter ----

electrical_starter::electrical_starter() : zvuniverse(1, 0, 0) {}

void electrical_starter::Update(float64)
{
    // Back-voltage per unit of speed, and torque per ampere.
    const float64 k = RatedVoltage / RatedRotationSpeed;
    // r is a tenth of RatedVoltage/RatedCurrent; with 28 V and 100 A, r is 0.028 Ω and g is about
    // 35.7.
    const float64 r = 0.1 * RatedVoltage / RatedCurrent;
    const float64 g = 1.0 / r;
    // Current comes from the supply less the back-voltage; at RatedRotationSpeed with RatedVoltage
    // applied, it is 0.
    float64 i = (InputVoltage.Get() - InputRotationSpeed.Get() * k) * g;
    // NaN also gives 0.
    if (!(i > 0.0))
        i = 0.0;  // it never feeds current back
    AddLoad.Set({-i, g});
    // Torque is current times k, the same constant that sets the back-voltage.
    AddTorque.Set(i * k);
}
