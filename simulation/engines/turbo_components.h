#pragma once
// The flow components of a gas turbine: compressor and turbine with simple analytic maps, the
// burner with its flame state and pressure-loss law, and the nozzle that expands the gas into
// thrust. Each exists as an element between stations of the element-based gas path and as a
// plain record whose Compute the one-element engines call on their embedded stations; both forms
// run the same code.
#include "simulation/engines/turbo_path.h"
#include "simulation/engines/zvgas.h"

// A station of the one-element engines: the gas state and the metal around it. Compute reads the
// entry's totals and writes the exit's; the engine that holds the record integrates its pressure
// and metal temperature.
class component_station
{
    ZV_DECLARE_RECORD_TYPE(component_station)
public:
    static constexpr float64 kCp = 1005.0;
    static constexpr float64 kInverseCp = 0.0009950248756218905;
    static constexpr float64 kCaseHeatTransfer = 40.0;  // W/K between casing and metal

    // Heat between the gas flowing through (m > 0), the metal and the casing at case_temperature:
    // sets the metal's rate and cools or warms the gas. Returns gas minus metal temperature before.
    float64 ExchangeHeat(float64 m, float64 case_temperature);

    float64 total_temperature = 288.15;
    float64 total_pressure = 100000.0;
    float64 pressure_rate = 0.0;
    float64 MetalTemperature = 288.15;
    float64 metal_temperature_rate = 0.0;
    float64 MetalHeatCapacity = 10000.0;
};

// A rotating spool of the one-element engines; its speed is a state of the engine.
class component_spool
{
    ZV_DECLARE_RECORD_TYPE(component_spool)
public:
    static constexpr float64 kFrictionGain = 50.0;   // N m per rad/s
    static constexpr float64 kFrictionLimit = 2.0;   // N m

    // Friction and the torque sum over the inertia; stored as the acceleration.
    float64 Accelerate();
    // The speed a torque divides by: a tenth of the design speed at least.
    float64 GuardedSpeed() const;
    float64 RelativeSpeed() const { return RotationSpeed / DesignRotationSpeed; }

    float64 DesignRotationSpeed = 3000.0;
    float64 RotationSpeed = 0.0;
    float64 acceleration = 0.0;
    float64 torque_sum = 0.0;
    float64 Inertia = 0.2;
};

namespace turbo_maps
{
// What one evaluation of a map gives.
struct flow_result
{
    float64 efficiency = 0.0;
    float64 flow_coefficient = 0.0;
    float64 mass_flow = 0.0;
    float64 exit_temperature = 0.0;
    float64 power = 0.0;
};

// The gas at its entry and the pressure behind it, with cp and (gamma - 1) / gamma of the gas.
struct flow_point
{
    float64 entry_temperature = 0.0;
    float64 entry_pressure = 0.0;
    float64 exit_pressure = 0.0;
    float64 relative_speed = 0.0;  // rotation speed / design rotation speed
    float64 cp = 0.0;
    float64 exponent = 0.0;
};

// The relative speed corrected to standard-day entry temperature.
float64 CorrectedSpeed(float64 relative_speed, float64 entry_temperature);

flow_result Compressor(const flow_point& point, float64 area, float64 design_pressure_ratio, float64 linearity,
                       float64 peak_efficiency);
flow_result Turbine(const flow_point& point, float64 area, float64 efficiency_decay, float64 peak_efficiency);

// The flame lights with fuel while burning or ignited and dies out without: the flame state's rate.
float64 BurningRate(float64 burning, float64 fuel_flow, float64 ignition);
// No rise while the flame is at or below half; lean mixtures heat by the fuel's share, rich ones by
// the fixed stoichiometric rise, which each form gives in its own arithmetic.
float64 TemperatureRise(float64 burning, float64 fuel_flow, float64 floored_mass_flow, float64 rich_rise);
// The flow magnitude a burner divides by.
float64 FlooredMassFlow(float64 mass_flow);

// Expansion from the totals to the ambient pressure, choked at the critical ratio.
struct nozzle_result
{
    float64 exit_pressure = 0.0;
    float64 mass_flow = 0.0;
    float64 exit_velocity = 0.0;
};
struct nozzle_gas
{
    float64 critical_ratio = 0.0;
    float64 exponent = 0.0;         // (gamma - 1) / gamma
    float64 mach_factor = 0.0;      // 2 / (gamma - 1)
    float64 sound_factor = 0.0;     // gamma x R
};
nozzle_result Nozzle(const nozzle_gas& gas, float64 ratio, float64 total_temperature, float64 total_pressure,
                     float64 area);
}  // namespace turbo_maps

class component_compressor
{
    ZV_DECLARE_RECORD_TYPE(component_compressor)
public:
    // Map at the given gamma from the entry's totals and the exit's pressure; writes the exit's
    // temperature. Neither torque nor station flows: the caller books those.
    void Compute(component_station& exit, component_station entry, float64 relative_speed, float64 gamma);

    float64 Area = 0.1;
    float64 DesignPressureRatio = 3.0;
    float64 Linearity = 0.25;
    float64 peak_efficiency = 0.95;
    float64 efficiency = 0.0;
    float64 flow_coefficient = 0.0;
    float64 mass_flow = 0.0;
    float64 exit_temperature = 0.0;
    float64 power = 0.0;
};

class component_turbine
{
    ZV_DECLARE_RECORD_TYPE(component_turbine)
public:
    void Compute(component_station& exit, component_station entry, float64 relative_speed, float64 gamma);

    float64 Area = 0.1;
    float64 EfficiencyDecay = 0.3;
    float64 peak_efficiency = 0.95;
    float64 efficiency = 0.0;
    float64 flow_coefficient = 0.0;
    float64 mass_flow = 0.0;
    float64 exit_temperature = 0.0;
    float64 power = 0.0;
};

class component_burner
{
    ZV_DECLARE_RECORD_TYPE(component_burner)
public:
    // The mass flow is given and the exit pressure follows from the loss law; true while the
    // flame is lit or the igniter is on.
    bool Compute(component_station& exit, component_station entry, float64 m, float64 fuel_flow, float64 ignition);

    float64 DesignMassFlow = 15.0;
    float64 mass_flow = 0.0;
    float64 Burning = 1.0;
    float64 burning_rate = 0.0;
};

class component_nozzle
{
    ZV_DECLARE_RECORD_TYPE(component_nozzle)
public:
    // ratio = ambient / total pressure; returns the exit static pressure.
    float64 Compute(float64 ratio, float64 total_temperature, float64 total_pressure, float64 gamma);
    // The same with zvgas::CriticalPressureRatio(gamma) given, for callers that keep it.
    float64 Compute(float64 ratio, float64 total_temperature, float64 total_pressure, float64 gamma,
                    float64 critical_ratio);

    float64 Area = 0.1;
    float64 mass_flow = 0.0;
    float64 exit_velocity = 0.0;
};

class turbo_compressor : public turbo_component
{
    ZV_DECLARE_TYPE(turbo_compressor)
public:
    static constexpr float64 kGamma = 1.3;
    static constexpr float64 kExponent = 0.23076923076923078;

    turbo_compressor();

    // Skipped while a station is missing.
    void UpdateFlow() override;

    turbo_station* Entry = nullptr;
    turbo_station* Exit = nullptr;
    float64 Area = 0.1;
    float64 DesignPressureRatio = 3.0;
    float64 DesignRotationSpeed = 1.0;
    float64 Linearity = 0.25;
    zvgetinput<float64> InputRotationSpeed;
    zvsetoutput<float64> AddTorque;

    float64 peak_efficiency = 0.95;
    float64 efficiency = 0.0;
    float64 flow_coefficient = 0.0;
    float64 mass_flow = 0.0;
    float64 exit_temperature = 0.0;
    float64 power = 0.0;
};

class turbo_turbine : public turbo_component
{
    ZV_DECLARE_TYPE(turbo_turbine)
public:
    static constexpr float64 kGamma = 1.4;
    static constexpr float64 kExponent = 0.28571428571428564;

    turbo_turbine();

    void UpdateFlow() override;

    float64 OutputTorque() const { return torque; }

    turbo_station* Entry = nullptr;
    turbo_station* Exit = nullptr;
    float64 DesignRotationSpeed = 1.0;
    float64 Area = 0.1;
    float64 EfficiencyDecay = 0.3;
    zvgetinput<float64> InputRotationSpeed;
    zvsetoutput<float64> AddTorque;

    float64 peak_efficiency = 0.95;
    float64 efficiency = 0.0;
    float64 flow_coefficient = 0.0;
    float64 mass_flow = 0.0;
    float64 exit_temperature = 0.0;
    float64 power = 0.0;
    float64 torque = 0.0;
};

class turbo_burner : public turbo_component
{
    ZV_DECLARE_TYPE(turbo_burner)
public:
    static constexpr float64 kLossFlowFactor = 20.0;  // 5 % of the pressure at the design flow

    turbo_burner();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    // The flow follows from the pressure loss; skipped while a station is missing.
    void UpdateFlow() override;

    float64 OutputBurning() const { return Burning; }

    turbo_station* Entry = nullptr;
    turbo_station* Exit = nullptr;
    zvgetinput<float64> InputFuelFlow;
    zvgetinput<float64> InputIgnition;
    float64 DesignMassFlow = 15.0;
    float64 Burning = 1.0;

    float64 mass_flow = 1.0;
    float64 burning_rate = 0.0;
    float64 exit_temperature = 0.0;  // of the last step
};

class turbo_nozzle : public turbo_component
{
    ZV_DECLARE_TYPE(turbo_nozzle)
public:
    static constexpr float64 kGamma = 1.4;
    static constexpr float64 kExponent = 0.28571428571428564;
    static constexpr float64 kMachFactor = 5.000000000000001;  // 2 / (gamma - 1)
    static constexpr float64 kSoundFactor = 401.8812;          // gamma x R

    turbo_nozzle();

    // Draws from the entry and pushes the thrust onto the body's centre; skipped without a body
    // or an entry, and no flow while the entry's totals are not above 0.
    void UpdateFlow() override;

    turbo_station* Entry = nullptr;
    rigidbody* Body = nullptr;
    float64 Area = 0.1;

    zvvector3d thrust_direction{1, 0, 0};  // body axes
    float64 mass_flow = 0.0;
    float64 exit_velocity = 0.0;
    // Of the constant gamma: worked out once, not at every update.
    float64 critical_ratio = zvgas::CriticalPressureRatio(kGamma);
};
