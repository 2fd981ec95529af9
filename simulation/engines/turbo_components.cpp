/*
 * Implements the analytic compressor and turbine maps, the burner's flame and heat-release laws
 * and the choked-nozzle expansion as free functions in turbo_maps. It then wraps each law twice:
 * as plain records whose Compute reads a copied entry station and writes the exit station, and as
 * path elements whose UpdateFlow reads linked turbo_station objects and a shaft-speed input. Both
 * forms build a flow_point with PointAt, run the same map and copy its result into their own
 * fields with Store. The records leave torque and station bookkeeping to the engine that holds
 * them, while the elements set their AddTorque outputs and call Book themselves. The Register
 * functions bind field names for the type registry.
 */
#include "simulation/engines/turbo_components.h"

#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/zvgas.h"
#include "simulation/modelmanager/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float64 kInverseStandardTemperature = 0.00347041471455839;  // 1 / 288.15 K
constexpr float64 kInverseGasConstant = 0.003483616551358959;         // 1 / 287.058
constexpr float64 kStoichiometricAir = 14.8;                          // kg of air per kg of fuel
constexpr float64 kHeatPerFuel = 42786.069651741294;                  // heating value / cp, K kg/kg
// kRichRise feeds the element burner and kRecordRichRise the record burner, each as the
// temperature rise once the mixture is rich.
constexpr float64 kRichRise = 2890.950652144682;
constexpr float64 kRecordRichRise = 2890.9506521446815;
// The flame state's first-order approach to 1, or its decay to 0, runs at this rate in
// BurningRate.
constexpr float64 kFlameRate = 10.0;
// Fuel flows at or below this count as none, so the flame goes out.
constexpr float64 kFuelThreshold = 0.001;
// The least flow magnitude the burner laws divide by.
constexpr float64 kMassFlowFloor = 0.01;
constexpr float64 kRecordLoss = 0.05;  // share of the pressure lost at the design flow
constexpr float64 kLowSpeedShare = 0.1;  // of the design speed, the least speed a torque divides by

// Each Register function binds an exposed field to the name it is registered under. Link entries
// bind station or body pointers, and Function entries bind read-only getters.
void RegisterStationRecord(zvtypeinfo& type)
{
    zvproperties<component_station>(type)
        .Variable("MetalTemperature", &component_station::MetalTemperature)
        .Variable("MetalHeatCapacity", &component_station::MetalHeatCapacity);
}

void RegisterSpoolRecord(zvtypeinfo& type)
{
    zvproperties<component_spool>(type)
        .Variable("DesignRotationSpeed", &component_spool::DesignRotationSpeed)
        .Variable("RotationSpeed", &component_spool::RotationSpeed)
        .Variable("Inertia", &component_spool::Inertia);
}

void RegisterCompressorRecord(zvtypeinfo& type)
{
    zvproperties<component_compressor>(type)
        .Variable("Area", &component_compressor::Area)
        .Variable("DesignPressureRatio", &component_compressor::DesignPressureRatio)
        .Variable("Linearity", &component_compressor::Linearity);
}

void RegisterTurbineRecord(zvtypeinfo& type)
{
    zvproperties<component_turbine>(type)
        .Variable("Area", &component_turbine::Area)
        .Variable("EfficiencyDecay", &component_turbine::EfficiencyDecay);
}

void RegisterBurnerRecord(zvtypeinfo& type)
{
    zvproperties<component_burner>(type)
        .Variable("DesignMassFlow", &component_burner::DesignMassFlow)
        .Variable("Burning", &component_burner::Burning);
}

void RegisterNozzleRecord(zvtypeinfo& type) { zvproperties<component_nozzle>(type).Variable("Area", &component_nozzle::Area); }

void RegisterCompressor(zvtypeinfo& type)
{
    zvproperties<turbo_compressor>(type)
        .Link("Entry", &turbo_compressor::Entry)
        .Link("Exit", &turbo_compressor::Exit)
        .Variable("Area", &turbo_compressor::Area)
        .Variable("DesignPressureRatio", &turbo_compressor::DesignPressureRatio)
        .Variable("DesignRotationSpeed", &turbo_compressor::DesignRotationSpeed)
        .Variable("Linearity", &turbo_compressor::Linearity)
        .Variable("InputRotationSpeed", &turbo_compressor::InputRotationSpeed)
        .Variable("AddTorque", &turbo_compressor::AddTorque);
}

void RegisterTurbine(zvtypeinfo& type)
{
    zvproperties<turbo_turbine>(type)
        .Link("Entry", &turbo_turbine::Entry)
        .Link("Exit", &turbo_turbine::Exit)
        .Variable("DesignRotationSpeed", &turbo_turbine::DesignRotationSpeed)
        .Variable("Area", &turbo_turbine::Area)
        .Variable("EfficiencyDecay", &turbo_turbine::EfficiencyDecay)
        .Variable("InputRotationSpeed", &turbo_turbine::InputRotationSpeed)
        .Variable("AddTorque", &turbo_turbine::AddTorque)
        .Function<&turbo_turbine::OutputTorque>("OutputTorque");
}

void RegisterBurner(zvtypeinfo& type)
{
    zvproperties<turbo_burner>(type)
        .Link("Entry", &turbo_burner::Entry)
        .Link("Exit", &turbo_burner::Exit)
        .Variable("InputFuelFlow", &turbo_burner::InputFuelFlow)
        .Variable("InputIgnition", &turbo_burner::InputIgnition)
        .Variable("DesignMassFlow", &turbo_burner::DesignMassFlow)
        .Variable("Burning", &turbo_burner::Burning)
        .Function<&turbo_burner::OutputBurning>("OutputBurning");
}

void RegisterNozzle(zvtypeinfo& type)
{
    zvproperties<turbo_nozzle>(type)
        .Link("Entry", &turbo_nozzle::Entry)
        .Link("Body", &turbo_nozzle::Body)
        .Variable("Area", &turbo_nozzle::Area);
}

// The speed a shaft torque divides by: a stopped or reversed shaft still gets a finite torque.
float64 TorqueSpeed(float64 design_rotation_speed, float64 omega)
{
    // With a design speed of 3000, a speed of 100 gives 300 and -500 also gives 300, so the torque
    // of a reversed shaft keeps the sign of the power.
    return std::max(kLowSpeedShare * design_rotation_speed, omega);
}

// Record form: the exponent (gamma - 1) / gamma is worked out from gamma at each call, and cp
// comes from zvgas.
turbo_maps::flow_point PointAt(const component_station& entry, const component_station& exit, float64 relative_speed,
                               float64 gamma)
{
    return {entry.total_temperature, entry.total_pressure, exit.total_pressure, relative_speed,
            zvgas::SpecificHeatCp(gamma), (gamma - 1.0) / gamma};
}

// Element form: the exponent is the caller's class constant and is not checked against the gamma
// given for cp.
turbo_maps::flow_point PointAt(const turbo_station& entry, const turbo_station& exit, float64 relative_speed,
                               float64 gamma, float64 exponent)
{
    return {entry.total_temperature, entry.total_pressure, exit.total_pressure, relative_speed,
            zvgas::SpecificHeatCp(gamma), exponent};
}

// Copies a map result into any record or element that has the five fields under these names, so
// both forms keep their last result the same way.
template <typename R>
void Store(R& target, const turbo_maps::flow_result& result)
{
    target.efficiency = result.efficiency;
    target.flow_coefficient = result.flow_coefficient;
    target.mass_flow = result.mass_flow;
    target.exit_temperature = result.exit_temperature;
    target.power = result.power;
}
}  // namespace

// Ties each record and element type to its Register function; the four elements are registered as
// kinds of turbo_component.
ZV_REGISTER_RECORD_TYPE(component_station, RegisterStationRecord)
ZV_REGISTER_RECORD_TYPE(component_spool, RegisterSpoolRecord)
ZV_REGISTER_RECORD_TYPE(component_compressor, RegisterCompressorRecord)
ZV_REGISTER_RECORD_TYPE(component_turbine, RegisterTurbineRecord)
ZV_REGISTER_RECORD_TYPE(component_burner, RegisterBurnerRecord)
ZV_REGISTER_RECORD_TYPE(component_nozzle, RegisterNozzleRecord)
ZV_REGISTER_TYPE(turbo_compressor, turbo_component, RegisterCompressor)
ZV_REGISTER_TYPE(turbo_turbine, turbo_component, RegisterTurbine)
ZV_REGISTER_TYPE(turbo_burner, turbo_component, RegisterBurner)
ZV_REGISTER_TYPE(turbo_nozzle, turbo_component, RegisterNozzle)

// ---- the maps ----

float64 turbo_maps::CorrectedSpeed(float64 relative_speed, float64 entry_temperature)
{
    // Relative speed 1 at 288.15 K gives 1. At 4 × 288.15 K the root is 2 and the corrected speed
    // is 0.5, so hot entry gas moves the point down the speed lines.
    return relative_speed / std::sqrt(entry_temperature * kInverseStandardTemperature);
}

// Builds a speed line from the corrected speed and takes the flow coefficient from where the
// actual pressure ratio sits against that line. Efficiency, mass flow, exit temperature and
// absorbed power all follow from that coefficient.
turbo_maps::flow_result turbo_maps::Compressor(const flow_point& point, float64 area, float64 design_pressure_ratio,
                                               float64 linearity, float64 peak_efficiency)
{
    const float64 t_in = point.entry_temperature;
    const float64 n = CorrectedSpeed(point.relative_speed, t_in);
    const float64 pr = point.exit_pressure / point.entry_pressure;
    // The speed line: its pressure ratio at zero flow rises with the speed.
    const float64 h = ((1.0 - linearity) * n + linearity) * n;
    const float64 pr_line = 1.0 + h * design_pressure_ratio;
    flow_result r;
    // A ratio exactly on the line takes this branch and gives a coefficient of 0.
    if (pr >= pr_line)
    {
        // Above the line the flow reverses, towards a coefficient of -1.
        const float64 over = pr - pr_line;
        // over = 0.1 gives -1 / 2 = -0.5.
        r.flow_coefficient = -10.0 * over / (10.0 * over + 1.0);
    }
    else
    {
        const float64 under = pr_line - pr;
        // The first factor is 1 at h = 1, and the second rises from 0 towards 1 with the margin
        // under the line. At design speed with design ratio 3 and pr 3, under = 1 and the
        // coefficient is 15 / 16 = 0.9375.
        r.flow_coefficient =
            (0.8 * (h * h + h) / (h * h + 1.0) + 0.2) * 15.0 * under / (15.0 * under + 1.0);
    }
    // a is 0 at the design ratio and divides by the design ratio less 1, which the one-element
    // engines check to be at least 1.01.
    const float64 a = (pr - design_pressure_ratio) / (design_pressure_ratio - 1.0);
    const float64 b = (pr - 1.0) * 0.5;
    const float64 c = r.flow_coefficient - b / (b + 1.0);
    // At design speed, with pr 3, design ratio 3 and coefficient 0.9375: a = 0, b = 1, c = 0.4375,
    // so the efficiency is 0.95 / 1.191, about 0.797.
    r.efficiency = peak_efficiency / (0.2 * a * a + 1.0 + c * c) * (0.1 * n + 0.9);
    r.mass_flow = r.flow_coefficient * area * point.entry_pressure / std::sqrt(t_in * point.cp);
    // The rise is the isentropic rise over the efficiency. With reversed flow the rise keeps its
    // sign while mass_flow and power turn negative.
    const float64 rise = (std::pow(pr, point.exponent) * t_in - t_in) / r.efficiency;
    r.exit_temperature = t_in + rise;
    r.power = r.mass_flow * point.cp * rise;
    return r;
}

turbo_maps::flow_result turbo_maps::Turbine(const flow_point& point, float64 area, float64 efficiency_decay,
                                            float64 peak_efficiency)
{
    const float64 t_in = point.entry_temperature;
    const float64 n = CorrectedSpeed(point.relative_speed, t_in);
    const float64 pr = point.exit_pressure / point.entry_pressure;
    // No flow at a pressure ratio a little above 1 that grows with the speed; a turbine driven
    // backwards by a higher exit pressure passes reverse flow.
    const float64 d = 1.0 + 0.1 * n;
    flow_result r;
    // At n = 1, d = 1.1. pr 0.5 gives 14.7 × 0.6 / 10 = 0.882 forwards, while pr 1.2 gives -14.7 ×
    // 0.1 / 2.5 = -0.588 in reverse.
    if (pr > d)
        r.flow_coefficient = (0.3 * n - 15.0) * (pr - d) / (15.0 * (pr - d) + 1.0);
    else
        r.flow_coefficient = (15.0 - 0.3 * n) * (d - pr) / (15.0 * (d - pr) + 1.0);
    const float64 off_design = 1.0 - n;
    // The peak holds at corrected speed 1. With decay 0.3, a standing spool gets 0.95 / 1.3, about
    // 0.731; the engines check the decay to be 0 or more, which keeps the denominator at 1 or
    // more.
    r.efficiency = peak_efficiency / (efficiency_decay * (off_design * off_design) + 1.0);
    r.mass_flow = r.flow_coefficient * area * point.entry_pressure / std::sqrt(t_in * point.cp);
    // The actual drop is the isentropic drop times the efficiency, the reverse of the compressor's
    // division.
    const float64 drop = (t_in - std::pow(pr, point.exponent) * t_in) * r.efficiency;
    r.exit_temperature = t_in - drop;
    r.power = r.mass_flow * point.cp * drop;
    return r;
}

float64 turbo_maps::BurningRate(float64 burning, float64 fuel_flow, float64 ignition)
{
    // A flame above half, or an igniter above half, lets fuel light it. An unlit flame without the
    // igniter cannot start, however much fuel flows.
    const bool lit = burning > 0.5 || ignition > 0.5;
    if (fuel_flow > kFuelThreshold && lit)
        return kFlameRate * (1.0 - burning);
    // Without fuel, or with fuel but neither flame nor igniter, the flame decays towards 0 at the
    // same rate.
    return -kFlameRate * burning;
}

float64 turbo_maps::TemperatureRise(float64 burning, float64 fuel_flow, float64 floored_mass_flow, float64 rich_rise)
{
    // The heat release switches fully on as the integrated flame state passes one half.
    if (burning <= 0.5)
        return 0.0;
    // The mix is lean while the air exceeds 14.8 times the fuel; an exact stoichiometric mix takes
    // the rich branch. With fuel 0.2 and flow 15: 15 > 2.96, so the rise is 0.2 × 42786 / 15,
    // about 570.5 K.
    if (floored_mass_flow > kStoichiometricAir * fuel_flow)
        return fuel_flow * kHeatPerFuel / floored_mass_flow;
    // Fuel beyond the air's share does not burn.
    return rich_rise;
}

// -3 gives 3 and 0 gives 0.01, so the burner's divisions stay finite and reverse flow heats like
// forward flow.
float64 turbo_maps::FlooredMassFlow(float64 mass_flow) { return std::max(std::fabs(mass_flow), kMassFlowFloor); }

turbo_maps::nozzle_result turbo_maps::Nozzle(const nozzle_gas& gas, float64 ratio, float64 total_temperature,
                                             float64 total_pressure, float64 area)
{
    nozzle_result r;
    // Below the critical ratio the nozzle is choked and expands only to that ratio. The rest is
    // left as exit pressure above ambient, which the thrust formulas count as pressure thrust.
    const float64 expansion = std::max(gas.critical_ratio, ratio);
    r.exit_pressure = expansion * total_pressure;
    const float64 static_temperature = std::pow(expansion, gas.exponent) * total_temperature;
    // Clamped: a total pressure at or below the ambient gives no expansion at all.
    const float64 mach_squared = std::max(0.0, gas.mach_factor * (std::pow(expansion, -gas.exponent) - 1.0));
    // Mach squared times gamma R times the static temperature gives the velocity squared. A ratio
    // of 1 or more gives 0 velocity and so 0 mass flow.
    r.exit_velocity = std::sqrt(mach_squared * gas.sound_factor * static_temperature);
    // Density p / (R T) at the exit static state, times area and velocity.
    r.mass_flow = kInverseGasConstant / static_temperature * r.exit_pressure * area * r.exit_velocity;
    return r;
}

// ---- the records ----

float64 component_station::ExchangeHeat(float64 m, float64 case_temperature)
{
    const float64 difference = total_temperature - MetalTemperature;
    // The share of the gas's heat the metal takes falls as the flow grows.
    const float64 q = m * kCp / (0.2 * m + 1.0) * difference;
    // The casing term pulls the metal towards case_temperature at 40 W/K, besides the heat from
    // the gas. The engine holding the record integrates this rate.
    metal_temperature_rate = (kCaseHeatTransfer * (case_temperature - MetalTemperature) + q) / MetalHeatCapacity;
    // The gas loses q / (cp m) = difference / (0.2 m + 1). At m = 10, a 100 K difference cools the
    // gas by 33.3 K while q = 335000 W warms the metal. m divides here, so the engines pass
    // floored flows.
    total_temperature -= q * kInverseCp / m;
    return difference;
}

float64 component_spool::Accelerate()
{
    // Friction opposes the speed at 50 N m per rad/s but saturates at 2 N m from 0.04 rad/s on;
    // for example, 1 rad/s gives -2 N m.
    const float64 friction = std::clamp(-kFrictionGain * RotationSpeed, -kFrictionLimit, kFrictionLimit);
    acceleration = (friction + torque_sum) / Inertia;
    return acceleration;
}

float64 component_spool::GuardedSpeed() const { return TorqueSpeed(DesignRotationSpeed, RotationSpeed); }

// entry is taken by value. Only the exit's temperature changes; its pressure, the engine's
// integrated state, is only read.
void component_compressor::Compute(component_station& exit, component_station entry, float64 relative_speed,
                                   float64 gamma)
{
    const turbo_maps::flow_result r = turbo_maps::Compressor(PointAt(entry, exit, relative_speed, gamma), Area,
                                                             DesignPressureRatio, Linearity, peak_efficiency);
    Store(*this, r);
    exit.total_temperature = r.exit_temperature;
}

void component_turbine::Compute(component_station& exit, component_station entry, float64 relative_speed,
                                float64 gamma)
{
    const turbo_maps::flow_result r =
        turbo_maps::Turbine(PointAt(entry, exit, relative_speed, gamma), Area, EfficiencyDecay, peak_efficiency);
    Store(*this, r);
    exit.total_temperature = r.exit_temperature;
}

bool component_burner::Compute(component_station& exit, component_station entry, float64 m, float64 fuel_flow,
                               float64 ignition)
{
    const float64 floored = turbo_maps::FlooredMassFlow(m);
    // The floored magnitude is kept, so the ExchangeHeat on Station4 in the engines, which divides
    // by this flow, never sees 0.
    mass_flow = floored;
    burning_rate = turbo_maps::BurningRate(Burning, fuel_flow, ignition);
    // Loss law: at the design flow 5 % of the entry pressure is lost. With a 15 kg/s design, 15
    // gives 0.95 of the entry pressure and 30 gives 0.9.
    exit.total_pressure = (1.0 - kRecordLoss * floored / DesignMassFlow) * entry.total_pressure;
    // The rise reads Burning as integrated so far; burning_rate moves it only through the engine's
    // derivatives.
    exit.total_temperature = entry.total_temperature +
                             turbo_maps::TemperatureRise(Burning, fuel_flow, floored,
                                                         floored * kRecordRichRise / floored);
    return Burning > 0.5 || ignition > 0.5;
}

float64 component_nozzle::Compute(float64 ratio, float64 total_temperature, float64 total_pressure, float64 gamma)
{
    // Works out the critical ratio from gamma on each call; callers with a fixed gamma pass it to
    // the other overload instead.
    return Compute(ratio, total_temperature, total_pressure, gamma, zvgas::CriticalPressureRatio(gamma));
}

float64 component_nozzle::Compute(float64 ratio, float64 total_temperature, float64 total_pressure, float64 gamma,
                                  float64 critical_ratio)
{
    // The exponent, 2 / (gamma - 1) and gamma R all come from the one gamma given.
    const turbo_maps::nozzle_gas gas{critical_ratio, (gamma - 1.0) / gamma, 2.0 / (gamma - 1.0),
                                     gamma * zvgas::kGasConstant};
    const turbo_maps::nozzle_result r = turbo_maps::Nozzle(gas, ratio, total_temperature, total_pressure, Area);
    mass_flow = r.mass_flow;
    exit_velocity = r.exit_velocity;
    return r.exit_pressure;
}

// ---- turbo_compressor ----

turbo_compressor::turbo_compressor() = default;

void turbo_compressor::UpdateFlow()
{
    if (!Entry || !Exit)
        return;
    // Relative speed comes from the shaft input; the map then corrects it for the entry
    // temperature.
    const float64 n = InputRotationSpeed.Get() / DesignRotationSpeed;
    const turbo_maps::flow_result r = turbo_maps::Compressor(PointAt(*Entry, *Exit, n, kGamma, kExponent), Area,
                                                             DesignPressureRatio, Linearity, peak_efficiency);
    Store(*this, r);
    // Negative, because the compressor loads the shaft: 300 kW at 1000 rad/s gives -300 N m.
    AddTorque.Set(-power / TorqueSpeed(DesignRotationSpeed, InputRotationSpeed.Get()));
    Book(Entry, Exit, mass_flow, exit_temperature);
}

// ---- turbo_turbine ----

turbo_turbine::turbo_turbine() = default;

void turbo_turbine::UpdateFlow()
{
    if (!Entry || !Exit)
        return;
    const float64 n = InputRotationSpeed.Get() / DesignRotationSpeed;
    const turbo_maps::flow_result r =
        turbo_maps::Turbine(PointAt(*Entry, *Exit, n, kGamma, kExponent), Area, EfficiencyDecay, peak_efficiency);
    Store(*this, r);
    // Kept in torque for OutputTorque as well as set on the shaft; positive power drives the
    // shaft.
    torque = power / TorqueSpeed(DesignRotationSpeed, InputRotationSpeed.Get());
    AddTorque.Set(torque);
    Book(Entry, Exit, mass_flow, exit_temperature);
}

// ---- turbo_burner ----

turbo_burner::turbo_burner() : turbo_component(1, 0) {}

// The one state is the flame, and its slot is index 0 in GetContinuousState, SetContinuousState
// and GetDerivatives alike.
int32 turbo_burner::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void turbo_burner::GetContinuousState(float64* y) { y[0] = Burning; }

void turbo_burner::SetContinuousState(float64, const float64* y) { Burning = y[0]; }

// Returns the rate stored by the last UpdateFlow, not one worked out from y, so UpdateFlow must
// run before the derivatives are taken.
void turbo_burner::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = burning_rate; }

void turbo_burner::UpdateFlow()
{
    if (!Entry || !Exit)
        return;
    const float64 fuel_flow = InputFuelFlow.Get();
    const float64 ignition = InputIgnition.Get();
    // The inverse of the loss law: a 5 % drop gives 0.05 × 15 × 20 = 15, the design flow. An exit
    // pressure above the entry's gives reverse flow.
    mass_flow = (1.0 - Exit->total_pressure / Entry->total_pressure) * DesignMassFlow * kLossFlowFactor;
    // Floored only for the heat release; the booked flow keeps its sign.
    const float64 floored = turbo_maps::FlooredMassFlow(mass_flow);
    burning_rate = turbo_maps::BurningRate(Burning, fuel_flow, ignition);
    exit_temperature = Entry->total_temperature + turbo_maps::TemperatureRise(Burning, fuel_flow, floored, kRichRise);
    Book(Entry, Exit, mass_flow, exit_temperature);
}

// ---- turbo_nozzle ----

turbo_nozzle::turbo_nozzle() = default;

void turbo_nozzle::UpdateFlow()
{
    if (!Entry || !Body || !aircraft_link)
        return;
    // The ambient pressure at the body's position, which the expansion runs down to.
    const float64 ambient = aircraft_link->GetPressureAt(Body->position);
    const float64 total_pressure = Entry->total_pressure;
    const float64 total_temperature = Entry->total_temperature;
    // The expansion divides by both: an empty or unset station passes nothing.
    if (!(total_pressure > 0.0) || !(total_temperature > 0.0))
    {
        mass_flow = 0.0;
        exit_velocity = 0.0;
        return;
    }
    // critical_ratio is the field worked out once for kGamma.
    const turbo_maps::nozzle_gas gas{critical_ratio, kExponent, kMachFactor, kSoundFactor};
    const turbo_maps::nozzle_result r =
        turbo_maps::Nozzle(gas, ambient / total_pressure, total_temperature, total_pressure, Area);
    mass_flow = r.mass_flow;
    exit_velocity = r.exit_velocity;
    // There is no exit station, so only the entry's outflow is booked.
    Entry->BookOutflow(mass_flow);
    // thrust_direction in body axes is turned by Body->rotation. The body's velocity along it
    // gives the ram drag.
    const zvvector3d direction = ToWorld(Body->rotation, thrust_direction);
    const float64 v = zvvec3::Dot(Body->velocity, direction);
    // Momentum thrust, less ram drag, plus pressure thrust. At 10 kg/s and 300 m/s, flying at 100
    // m/s with the exit at ambient: 3000 - 1000 = 2000 N.
    const float64 thrust = mass_flow * exit_velocity - mass_flow * v + (r.exit_pressure - ambient) * Area;
    // Added to force_sum rather than set, so this thrust sums with the other forces on the body.
    Body->force_sum = zvvec3::Add(Body->force_sum, zvvec3::Scale(direction, thrust));
}
