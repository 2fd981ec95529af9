#include "simulation/engines/piston_engine.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/zvgas.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float64 kGamma = 1.4;
constexpr float64 kCp = 1005.0;
constexpr float64 kTorqueMargin = 1.075268817204301;  // 1/0.93
constexpr float64 kThrottleArea = 0.15;               // per unit displacement at full opening
constexpr float64 kRichness = 1.2;                    // fuel at mixture 1 over the stoichiometric fuel
constexpr float64 kStoichiometric = 0.06756756756756756;  // 1/14.8 kg of fuel per kg of air
constexpr float64 kEvaporationCooling = 427.8606965174129;  // 430 kJ/kg over cp
constexpr float64 kFlowFloor = 0.001;                 // kg/s, where a flow divides
constexpr float64 kFuelFloor = 0.000001;             // kg/s, where the fuel flow divides
constexpr float64 kIntakePerRadian = 0.07957747154594767;  // one intake per two revolutions
constexpr float64 kHeatingValue = 43000000.0;         // J/kg
constexpr float64 kExhaustShare = 0.6;                // of the lost heat, to the exhaust gas
constexpr float64 kCoolingShare = 0.4;                // of the lost heat, to the cooling
constexpr float64 kInverseCp = 0.0009950248756218905;    // 1 / 1005, 1 / cp
constexpr float64 kInverseTwoPi = 0.15915494309189535;  // 1 / (2 pi): pumping work per radian
// 1.5 / (1.4 - 1.0), 1.5 / (gamma - 1) in doubles: the peak torque swing per unit of compression work.
constexpr float64 kRippleGain = 3.750000000000001;
constexpr float64 kRippleDamping = 0.01;  // s^2: the ripple fades as 1 / (1 + 0.01 w^2)
constexpr float64 kGammaMinusOne = 0.3999999999999999;  // 1.4 - 1.0 in doubles
// 1600 / pi = 6400 Pa / (4 pi): the speed-dependent friction mean effective pressure, 6400 Pa x (0.2 x intakes
// per second)^2, as torque per m^3 of displacement (mean effective pressure x displacement / (4 pi)).
constexpr float64 kFrictionQuadratic = 509.2958178940651;
constexpr float64 kFrictionConstant = 15915.494309189535;  // 200 kPa friction mean effective pressure / (4 pi)
constexpr float64 kFrictionGain = 1000.0;  // 1/s: friction torque per unit of inertia and speed
constexpr float64 kTorqueLimit = 10000.0;  // N m, either way
constexpr float64 kSeizedLimit = 4.0;      // a seized engine brakes with at most 4 k
constexpr float64 kExhaustLag = 100.0;                // 10 ms to ambient
constexpr float64 kManifoldVolumes = 5.0;             // one fifth of the displacement

void RegisterEngine2(zvtypeinfo& type)
{
    zvproperties<engine2>(type)
        .Variable("InputThrottle", &engine2::InputThrottle)
        .Variable("InputAngle", &engine2::InputAngle)
        .Variable("InputMixture", &engine2::InputMixture)
        .Variable("InputLeftMagneto", &engine2::InputLeftMagneto)
        .Variable("InputRightMagneto", &engine2::InputRightMagneto)
        .Variable("RotationSpeed", shaft_engine::Own<engine2>(&shaft_engine::RotationSpeed))
        .Variable("RotationInertia", shaft_engine::Own<engine2>(&shaft_engine::RotationInertia))
        .Variable("ThrottleIdle", &engine2::ThrottleIdle)
        .Variable("AddTorque", shaft_engine::Own<engine2>(&shaft_engine::AddTorque))
        .Variable("AddInertia", shaft_engine::Own<engine2>(&shaft_engine::AddInertia))
        .Variable("FuelAmount", &engine2::FuelAmount)
        .Variable("FuelNormal", &engine2::FuelNormal)
        .Variable("AddCapacity", &engine2::AddCapacity)
        .Function<&engine2::GetRotationSpeed>("GetRotationSpeed")
        .Function<&engine2::GetThrottle>("GetThrottle")
        .Action<&engine2::Damage>("Damage")
        .Function<&engine2::GetManifoldPressure>("ManifoldPressure")
        .Function<&engine2::GetFuelFlow>("FuelFlow")
        .Variable("Friction", &engine2::Friction)
        .Variable("Displacement", &engine2::Displacement)
        .Variable("RatedRotationSpeed", &engine2::RatedRotationSpeed)
        .Variable("RatedPower", &engine2::RatedPower)
        .Function<&engine2::OutputExhaustGasTemperature>("OutputExhaustGasTemperature")
        .Variable("InputTemperature", &engine2::InputTemperature)
        .Variable("AddHeat", &engine2::AddHeat);
}
}  // namespace

ZV_REGISTER_TYPE(engine2, zvuniverse, RegisterEngine2)

engine2::engine2() : shaft_engine(3) {}

int32 engine2::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    words[2] = kStateScalar;
    return 3;
}

void engine2::GetContinuousState(float64* y)
{
    y[0] = inlet_pressure;
    y[1] = manifold_pressure;
    y[2] = exhaust_pressure;
}

void engine2::SetContinuousState(float64, const float64* y)
{
    inlet_pressure = y[0];
    manifold_pressure = y[1];
    exhaust_pressure = y[2];
}

void engine2::Initialise()
{
    // The manifold's rate divides by Displacement.
    CheckSetting(Displacement, "Displacement", 1e-6, 10.0, 0.0059);
    // Written so that a value that is not a number is raised too.
    if (!(RatedRotationSpeed >= kMinimumRatedSpeed))
    {
        RatedRotationSpeed = kMinimumRatedSpeed;
        LogCorrectedSetting("RatedRotationSpeed", RatedRotationSpeed);
    }
    seized_drag = RatedPower / RatedRotationSpeed * kTorqueMargin + 2.0 * Friction;
    // Of constants only: worked out once here, with the expressions the update used to evaluate.
    critical_ratio = zvgas::CriticalPressureRatio(kGamma);
    compression_rise = std::pow(compression_ratio, kGammaMinusOne) - 1.0;
    compression_divisor = float64(cylinders) * (1.0 - 1.0 / compression_ratio);
}

void engine2::Update(float64)
{
    const float64 w = RotationSpeed.Get();
    if (damaged)
    {
        const float64 limit = kSeizedLimit * seized_drag;
        PushToShaft(zvmath::ClampPassingNaN(-seized_drag * w, -limit, limit));
        // A seized engine moves no gas: the pressures hold where they were.
        rates[0] = rates[1] = rates[2] = 0.0;
        return;
    }
    const aircraft::ambient_air ambient = aircraft_link->GetAmbientAt(aircraft_link->GetPosition());
    const float64 ambient_pressure = ambient.pressure;
    const float64 ambient_temperature = ambient.temperature;

    // Inlet: no ram rise.
    inlet_temperature = ambient_temperature;
    inlet_pressure = ambient_pressure;
    const float64 ratio = zvmath::ClampPassingNaN(manifold_pressure / inlet_pressure, 0.0, 1.0);

    // Throttle and fuel.
    const float64 opening =
        zvmath::ClampPassingNaN((1.0 - ThrottleIdle) * InputThrottle.Get() + ThrottleIdle, 0.0, 1.0);
    const float64 area = kThrottleArea * Displacement * (opening * opening);
    const float64 mach = zvgas::MachFromPressureRatio(ratio, kGamma, critical_ratio);
    throttle_flow = area * inlet_pressure * zvgas::MassFlowFunction(mach, kGamma) / std::sqrt(kCp * inlet_temperature);
    fuel_flow = InputMixture.Get() * kRichness * throttle_flow * kStoichiometric;
    manifold_temperature =
        inlet_temperature - fuel_flow * kEvaporationCooling / std::max(throttle_flow, kFlowFloor);

    const bool left = InputLeftMagneto.Get() > 0.5;
    const bool right = InputRightMagneto.Get() > 0.5;

    // Cylinders.
    const float64 density = manifold_pressure / (zvgas::kGasConstant * manifold_temperature);
    const float64 s = w / RatedRotationSpeed;
    const float64 s2 = s * s;
    const float64 volumetric_efficiency = 0.8 / (1.0 + 0.5 * (s2 * s2));
    const float64 cylinder_intake = density * Displacement * w * kIntakePerRadian * volumetric_efficiency;
    cylinder_flow = std::max(cylinder_intake, kFlowFloor);

    // Combustion, limited by the air when rich.
    combustion_heat = kHeatingValue * fuel_flow;
    const float64 lambda = cylinder_flow * kStoichiometric / std::max(fuel_flow, kFuelFloor);
    if (lambda < 1.0)
        combustion_heat = combustion_heat * lambda;
    if (w < kIgnitionSpeed || (!left && !right))
        combustion_heat = 0.0;
    const float64 efficiency = left && right ? kBothMagnetosEfficiency : kOneMagnetoEfficiency;
    const float64 loss = 1.0 - efficiency;
    exhaust_gas_temperature = manifold_temperature + kExhaustShare * loss * combustion_heat /
                                                         std::max(cylinder_flow + fuel_flow, kFlowFloor) * kInverseCp;

    // Torque.
    const float64 indicated = combustion_heat == 0.0 ? 0.0 : efficiency * combustion_heat / w;
    const float64 pumping =
        -(exhaust_pressure - manifold_pressure) * Displacement * volumetric_efficiency * kInverseTwoPi;
    const float64 angle = zvmath::Wrap(float64(cylinders) * InputAngle.Get() / 2.0, 0.0, zvmath::kTwoPi);
    const float64 compression_work = compression_rise * Displacement * manifold_pressure / compression_divisor;
    const float64 ripple = std::sin(angle) * kRippleGain * compression_work / (1.0 + kRippleDamping * (w * w));
    const float64 speed_term = 0.2 * w * kIntakePerRadian;
    const float64 friction_limit = (kFrictionQuadratic * (speed_term * speed_term) + kFrictionConstant) * Displacement;
    const float64 friction =
        zvmath::ClampPassingNaN(-kFrictionGain * RotationInertia * w, -friction_limit, friction_limit);
    const float64 torque =
        zvmath::ClampPassingNaN(indicated + pumping + ripple + friction, -kTorqueLimit, kTorqueLimit);

    PushToShaft(torque);
    AddHeat.Set(kCoolingShare * loss * combustion_heat);

    rates[0] = 0.0;
    // The cylinders take no air when the engine stands or the manifold is empty: floored at 0, not
    // at the floor used for the divisions, or the manifold pressure falls below 0 whenever the
    // throttle passes less than that floor.
    rates[1] = kManifoldVolumes * zvgas::kGasConstant * manifold_temperature / Displacement *
               (throttle_flow - std::max(cylinder_intake, 0.0));
    rates[2] = kExhaustLag * (ambient_pressure - exhaust_pressure);
}

void engine2::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = rates[0];
    derivatives[1] = rates[1];
    derivatives[2] = rates[2];
}
