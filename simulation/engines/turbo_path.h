#pragma once
// The gas path built from separate elements: stations hold the gas state (total pressure, total
// temperature) and the metal around it, flow components between an entry and an exit station book
// their mass flow and exit temperature into them, and one engine element steps the components in
// the order its list gives. The stations integrate what was booked between a state set and the
// derivatives.
#include "simulation/engines/engine_family.h"

class rigidbody;
class turbo_station;

// Anything the engine element steps. Created by name on its own it does nothing.
class turbo_component : public zvuniverse
{
    ZV_DECLARE_TYPE(turbo_component)
public:
    turbo_component();
    turbo_component(int32 ny_in, int32 nz_in);

    // One step of the component, at its place in the engine's list.
    virtual void UpdateFlow();

protected:
    // Hands a flow m (positive from entry to exit) and the temperature of the gas leaving the
    // component to both stations; without an exit only the entry is booked.
    static void Book(turbo_station* entry, turbo_station* exit, float64 m, float64 exit_temperature);
    // A direction in body axes turned into world axes (the rows of the rotation are the body axes).
    static zvvector3d ToWorld(const zvmatrix3d& rotation, const zvvector3d& d);
};

class turbo_station : public turbo_component
{
    ZV_DECLARE_TYPE(turbo_station)
public:
    static constexpr float64 kInitialPressure = 101325.0;
    static constexpr float64 kCaseHeatTransfer = 40.0;  // W/K between casing and metal
    static constexpr float64 kCp = 1005.0;
    static constexpr float64 kInverseCp = 0.0009950248756218905;
    static constexpr float64 kMixingRate = 100.0;       // 1/s towards the mixed temperature
    static constexpr float64 kInflowFloor = 0.01;       // kg/s below which the gas is not mixed
    // The ranges Initialise holds the settings to, with an error line: below 100 J/K the metal
    // follows the gas faster than a step.
    static constexpr float64 kLeastHeatCapacity = 100.0;
    static constexpr float64 kLargestHeatCapacity = 1e9;
    static constexpr float64 kLeastTemperature = 1.0;
    static constexpr float64 kLargestTemperature = 5000.0;
    static constexpr float64 kLargestRho = 1e9;

    turbo_station();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    // Reads and rewrites the sums: the enthalpy sum becomes the mixed temperature and the metal
    // rate grows, so a second call before the next state set answers differently.
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    // Heat between the casing and the metal; none while the casing input is unconnected.
    void UpdateFlow() override;

    // The entry side of a component: m leaves the station (reverse flow comes in).
    void BookOutflow(float64 m);
    // The exit side: m comes in at the given temperature (reverse flow leaves, and lowers the sum).
    void BookInflow(float64 m, float64 temperature);

    float64 OutputTotalTemperature() const { return total_temperature; }
    float64 OutputTotalPressure() const { return total_pressure; }

    float64 Rho = 100000.0;
    zvgetinput<float64> InputCaseTemperature;
    zvsetoutput<float64> AddHeat;
    float64 MetalTemperature = 288.15;
    float64 MetalHeatCapacity = 10000.0;

    float64 total_temperature = 288.15;
    float64 total_pressure = 100000.0;
    float64 pressure_rate = 0.0;
    float64 metal_temperature_rate = 0.0;
    float64 enthalpy_sum = 0.0;  // replaced by the mixed temperature in the derivatives
    float64 net_mass_flow = 0.0;
    float64 inflow = 0.0;
};

// The intake: its totals are those of the air the carrying body flies through.
class turbo_station_inlet : public turbo_station
{
    ZV_DECLARE_TYPE(turbo_station_inlet)
public:
    turbo_station_inlet();

    // Ram rise of the ambient air along the intake direction; the sign of the speed does not
    // matter. Nothing without a body.
    void UpdateFlow() override;

    rigidbody* Body = nullptr;
    zvvector3d intake_direction{1, 0, 0};  // body axes
};

// Steps its components in list order and counts as one engine.
// Settings of the description (the input and output are listed in the registration):
// | name       | unit  | default | range                | a bad value                                  |
// |------------|-------|---------|----------------------|----------------------------------------------|
// | Components | links | empty   | turbo_component list | stepped as listed, inlet to nozzle; empty:   |
// |            |       |         |                      | the engine does nothing                      |
// A sample (the airliner's auxiliary power unit):
//     <[turbo_engine][apu][0]
//         <[list_pointer][Components][apu_inlet apu_compressor apu_burner apu_turbine apu_nozzle]>
//     >
class turbo_engine : public engine_element
{
    ZV_DECLARE_TYPE(turbo_engine)
public:
    turbo_engine();

    void Update(float64 time) override;

    zvslist<turbo_component*> Components;
    zvgetinput<float64> InputTemperature;
    zvsetoutput<float64> AddHeat;
};
