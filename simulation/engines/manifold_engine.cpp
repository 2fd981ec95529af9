#include "simulation/engines/manifold_engine.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/zvgas.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <cmath>

namespace
{
// 1/0.93: the full-throttle torque above the rated one.
constexpr float64 kTorqueMargin = 1.075268817204301;
// One intake stroke per two revolutions: 1/(4 pi) per radian.
constexpr float64 kIntakePerRadian = 0.07957747154594767;
// The manifold density over the sea-level density (1.225 as a 32-bit float), per kelvin and pascal.
constexpr float64 kDensityRatioPerPressure = 0.002843768558006721;
constexpr float64 kFuelPerWatt = 1.1671270005162621e-10;
// The throttle's effective area per unit displacement at full opening.
constexpr float64 kThrottleArea = 0.15;
// The manifold holds one fifth of the displacement.
constexpr float64 kManifoldVolumes = 5.0;
// A stopped engine brakes with at most this many full-throttle torques.
constexpr float64 kBrakeLimit = 4.0;
constexpr float64 kCutOff = 0.5;

void RegisterEngine(zvtypeinfo& type)
{
    zvproperties<engine>(type)
        .Variable("ThrottleControl", &engine::ThrottleControl)
        .Variable("ThrottleCut", &engine::ThrottleCut)
        .Variable("RotationSpeed", shaft_engine::Own<engine>(&shaft_engine::RotationSpeed))
        .Variable("RotationInertia", shaft_engine::Own<engine>(&shaft_engine::RotationInertia))
        .Variable("ThrottleIdle", &engine::ThrottleIdle)
        .Variable("AddTorque", shaft_engine::Own<engine>(&shaft_engine::AddTorque))
        .Variable("AddInertia", shaft_engine::Own<engine>(&shaft_engine::AddInertia))
        .Variable("FuelAmount", &engine::FuelAmount)
        .Variable("FuelNormal", &engine::FuelNormal)
        .Variable("AddCapacity", &engine::AddCapacity)
        .Function<&engine::GetRotationSpeed>("GetRotationSpeed")
        .Function<&engine::GetThrottle>("GetThrottle")
        .Action<&engine::Damage>("Damage")
        .Function<&engine::GetManifoldPressure>("ManifoldPressure")
        .Function<&engine::GetFuelFlow>("FuelFlow")
        .Variable("Friction", &engine::Friction)
        .Variable("Displacement", &engine::Displacement)
        .Variable("RatedRotationSpeed", &engine::RatedRotationSpeed)
        .Variable("RatedPower", &engine::RatedPower);
}
}  // namespace

ZV_REGISTER_TYPE(engine, zvuniverse, RegisterEngine)

engine::engine() : shaft_engine(1) {}

int32 engine::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void engine::GetContinuousState(float64* y) { y[0] = manifold_pressure; }

void engine::SetContinuousState(float64, const float64* y) { manifold_pressure = y[0]; }

void engine::Initialise()
{
    // The manifold's rate divides by Displacement.
    CheckSetting(Displacement, "Displacement", 1e-6, 10.0, 0.0059);
    // Written so that a value that is not a number is raised too.
    if (!(RatedRotationSpeed >= kMinimumRatedSpeed))
    {
        RatedRotationSpeed = kMinimumRatedSpeed;
        LogCorrectedSetting("RatedRotationSpeed", RatedRotationSpeed);
    }
    full_throttle_torque = RatedPower / RatedRotationSpeed * kTorqueMargin + 2.0 * Friction;
}

zvvector3d engine::AirDataPosition() const
{
    if (telemetry_link)
        if (const rigidbody* body = zvmodel_world::TelemetryBody(telemetry_link))
            return body->position;
    return aircraft_link->GetPosition();
}

void engine::Update(float64)
{
    const float64 w = RotationSpeed.Get();
    if (damaged || ThrottleCut.Get() > kCutOff)
    {
        const float64 limit = kBrakeLimit * full_throttle_torque;
        PushToShaft(zvmath::ClampPassingNaN(-full_throttle_torque * w, -limit, limit));
        return;
    }
    const float64 temperature = aircraft_link->GetTemperatureAt(AirDataPosition());
    const float64 indicated = manifold_pressure * kDensityRatioPerPressure / temperature * full_throttle_torque;
    fuel_flow = indicated * w * kFuelPerWatt;
    const float64 s = w / RatedRotationSpeed;
    const float64 friction = Friction * (1.0 + 0.5 * s * (s + 1.0));
    PushToShaft(indicated - friction);
}

// Written whether the engine runs or not: the manifold keeps filling and emptying.
void engine::GetDerivatives(float64, const float64*, float64* derivatives)
{
    const zvvector3d at = AirDataPosition();
    const float64 rt = zvgas::kGasConstant * aircraft_link->GetTemperatureAt(at);
    const float64 w = RotationSpeed.Get();
    const float64 out = manifold_pressure / rt * Displacement * w * kIntakePerRadian;
    const float64 ambient = aircraft_link->GetPressureAt(at);
    const float64 ratio = zvmath::ClampPassingNaN(manifold_pressure / ambient, 0.0, 1.0);
    const float64 opening =
        zvmath::ClampPassingNaN(ThrottleIdle + (1.0 - ThrottleIdle) * ThrottleControl.Get(), 0.0, 1.0);
    float64 in = ambient * (kThrottleArea * Displacement * (opening * opening)) / std::sqrt(rt);
    // Above half the ambient pressure the flow is no longer choked.
    if (ratio > 0.5)
        in *= 2.0 * std::sqrt(ratio - ratio * ratio);
    derivatives[0] = kManifoldVolumes / Displacement * rt * (in - out);
}

void engine::RegisterOutputs(zvmodelmanager& manager) { outputs.Register(manager, Name, ".RPM", ".ThrottlePosition"); }

// The speed goes out in rad/s, as read.
void engine::WriteOutputs(zvmessagepump& pump) { outputs.Write(pump, RotationSpeed.Get(), ThrottleControl.Get()); }
