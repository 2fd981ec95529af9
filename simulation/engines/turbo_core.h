#pragma once
// Gas turbines in one element: the gas generator (spool, compressor, burner, high-pressure turbine)
// with its states, and the free-turbine turboshaft engines built on it, one and two spools. Each
// update runs the whole gas path from the intake to the nozzle through the embedded records.
#include "simulation/engines/engine_family.h"
#include "simulation/engines/turbo_components.h"
#include "simulation/engines/zvgas.h"

class rigidbody;

// The gas generator. It has no update of its own: the engines derived from it run the gas path
// and fill the records; this holds their states, the spool's friction and the damage.
class turbo_core : public engine_element
{
    ZV_DECLARE_TYPE(turbo_core)
public:
    static constexpr float64 kAccessoryRatio = 5.0;
    static constexpr float64 kGamma = 1.4;
    static constexpr float64 kInitialPressure = 101325.0;
    static constexpr float64 kRamRise = 0.0004975124378109452;  // 1 / (2 cp)
    static constexpr float64 kMassFlowFloor = 0.01;              // what the filter follows at least
    static constexpr float64 kFilteredFloor = 0.001;             // the filter's own floor, kg/s
    static constexpr float64 kFilterRate = 50.0;                 // 1/s
    static constexpr int32 kCoreStates = 7;

    turbo_core();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    // Engine axes into body axes; clears the damage.
    void Initialise() override;

    float64 OutputFuelFlow() const { return InputFuelFlow.Get(); }
    float64 OutputMassFlow() const { return filtered_mass_flow; }
    float64 OutputBurning() const { return Burner.Burning; }
    float64 GetCompressorMassFlow() const { return HighPressureCompressor.mass_flow; }
    float64 N2() const { return HighPressureSpool.RelativeSpeed(); }
    float64 TotalTemperature2() const { return station2.total_temperature; }
    float64 TotalPressure2() const { return station2.total_pressure; }
    float64 TotalTemperature3() const { return station3.total_temperature; }
    float64 TotalPressure3() const { return station3.total_pressure; }
    float64 TotalTemperature4() const { return Station4.total_temperature; }
    float64 TotalPressure4() const { return Station4.total_pressure; }
    float64 TotalTemperature5() const { return station5.total_temperature; }
    float64 TotalPressure5() const { return station5.total_pressure; }
    float64 OutputAccessoryRotationSpeed() const { return HighPressureSpool.RotationSpeed / kAccessoryRatio; }
    void AddAccessoryTorque(float64 torque);
    // The value is ignored. Without a telemetry element there is nobody to tell.
    void Damage(float64 value);

    rigidbody* Body = nullptr;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d R0;
    component_spool HighPressureSpool;
    component_compressor HighPressureCompressor;
    component_burner Burner;
    component_station Station4;
    component_turbine HighPressureTurbine;
    zvgetinput<float64> InputFuelFlow;
    zvgetinput<float64> InputIgnition;
    float64 DesignMassFlow = 15.0;
    zvgetinput<float64> InputTemperature;
    zvsetoutput<float64> AddHeat;

    component_station station2;
    component_station station3;
    component_station station5;
    // Body axes.
    zvvector3d axis_x{1, 0, 0};
    zvvector3d axis_y{0, 1, 0};
    zvvector3d axis_z{0, 0, 1};
    zvvector3d body_position;
    float64 filtered_mass_flow = 0.0;
    bool damaged = false;

protected:
    explicit turbo_core(int32 ny_in);

    // The intake's totals at the body's air and speed along the engine axis, and that axis in
    // world axes with the speed along it.
    struct intake
    {
        float64 ambient_pressure = 0.0;
        zvvector3d axis;
        float64 speed = 0.0;
    };
    intake Ram();
    // Expands station 9 into the ambient and pushes the residual thrust onto the body.
    float64 ExhaustThrust(component_nozzle& exhaust, const component_station& station9, const intake& air);
    // Pressure of the stations that follow a spool from rest to its design speed.
    static float64 SpoolPressure(const component_spool& spool, float64 base);
    // A record setting outside its range (a divisor at 0, a ratio at or below 1, an area that would
    // pass more than any engine) gets its error line, named "<record>.<setting>", and the record
    // type's own value.
    void CheckRecord(component_spool& spool, const char* record) const;
    void CheckRecord(component_compressor& compressor, const char* record) const;
    void CheckRecord(component_turbine& turbine, const char* record) const;
    void CheckRecord(component_station& station, const char* record) const;
    void CheckRecord(component_nozzle& nozzle, const char* record) const;
    // Of the constant gamma: worked out once for the exhaust, not at every update.
    float64 critical_ratio = zvgas::CriticalPressureRatio(kGamma);
};

// Settings of the description, turboshaft and turboshaft_two_spool (inputs, outputs and push targets
// are listed in the registration; a component block's settings are the members of its class in
// turbo_components.h):
// | name                  | unit  | default   | range | a bad value                                    |
// |-----------------------|-------|-----------|-------|------------------------------------------------|
// | Body                  | link  | none      |       | none: no air, only the inertia reaches the shaft |
// | R0                    | m     | (0, 0, 0) | any   | where the exhaust thrust acts, model frame     |
// | X0, Y0, Z0            | -     | unit axes | any   | X0 is the exhaust's thrust line, taken as a    |
// |                       |       |           |       | direction; zero: an error line, (1, 0, 0)      |
// | GearReduction         | -     | 15        | 1e-6  | power-turbine speed per shaft speed; also sets |
// |                       |       |           | - 1e4 | the shaft's inertia, 4 kg m2 per unit; outside:|
// |                       |       |           |       | an error line, 15                              |
// | DesignMassFlow        | kg/s  | 15        |       | read and kept, not used                        |
// | HighPressureSpool,    | block |           |       | the gas generator's spool, compressor, burner, |
// | ...Compressor, Burner,|       |           |       | station 4 and turbine                          |
// | Station4, ...Turbine  |       |           |       |                                                |
// | PowerTurbineSpool,    | block |           |       | the free power turbine and its spool           |
// | PowerTurbine          |       |           |       |                                                |
// | Exhaust               | block |           |       | the exhaust nozzle                             |
// | LowPressureSpool, ... | block |           |       | two spools only: the low-pressure spool,       |
// | Compressor, ...Turbine|       |           |       | compressor and turbine                         |
// The records' settings outside their ranges get an error line naming "<record>.<setting>" and the
// record type's own value: spool DesignRotationSpeed 1e-6 to 1e5 rad/s, RotationSpeed within
// +-1e5 rad/s, Inertia 1e-6 to 1e6 kg m2; compressor and turbine Area and nozzle Area 1e-6 to
// 100 m2, DesignPressureRatio 1.01 to 100, Linearity 0 to 1, EfficiencyDecay 0 to 100; burner
// DesignMassFlow 1e-6 to 1e4 kg/s, Burning 0 to 1; Station4 MetalTemperature 1 to 5000 K,
// MetalHeatCapacity 100 to 1e9 J/K. The casing temperature input is taken within 1 to 5000 K, a
// negative fuel flow as none, and the power turbine's map at three times its design speed at most.
// Thrust is written by every update (the exhaust's, N); a value given in the description is lost. A
// sample (the helicopter's engine, abridged):
//     <[turboshaft][engine][0]
//         <[pointer][Body][fuselage]>
//         <[vector3_float64][R0][-0.9 0 1.9]>
//         <[component_spool][HighPressureSpool][]
//             <[float64][DesignRotationSpeed][5000]>
//         >
//         <[zvgetinput<double>][InputFuelFlow][fuel_metering.Output]>
//         <[zvgetinput<double>][ShaftRotationSpeed][engine_freewheel.OutputRotationSpeed0]>
//         <[zvsetoutput<double>][AddTorque][engine_freewheel.AddTorque0]>
//         <[float64][GearReduction][112.5]>
//     >
class turboshaft : public turbo_core
{
    ZV_DECLARE_TYPE(turboshaft)
public:
    static constexpr float64 kInertiaPerReduction = 4.0;  // kg m² at the output shaft per unit of gearing

    turboshaft();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    // Without a body there is no air to run on: only the inertia reaches the shaft.
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    // Station pressures in line with the ambient and the spool speed; nothing without a body.
    void Refresh() override;

    float64 GetTorque() const { return shaft_torque > 0.0 ? shaft_torque : 0.0; }
    float64 TotalTemperature45() const { return station45.total_temperature; }
    float64 TotalPressure45() const { return station45.total_pressure; }
    float64 TotalTemperature9() const { return station9.total_temperature; }
    float64 TotalPressure9() const { return station9.total_pressure; }

    zvsetoutput<float64> AddTorque;
    zvsetoutput<float64> AddInertia;
    zvgetinput<float64> ShaftRotationSpeed;
    component_spool PowerTurbineSpool;
    component_turbine PowerTurbine;
    float64 GearReduction = 15.0;
    component_nozzle Exhaust;
    float64 Thrust = 0.0;

    component_station station45;
    component_station station9;
    float64 shaft_torque = 0.0;  // of the last step, not limited

protected:
    explicit turboshaft(int32 ny_in);

    // From the power turbine on, shared by both engines: power turbine, nozzle thrust and heat.
    void RunPowerTurbine(const intake& air, float64 case_temperature);
    // The drag of the output shaft and the power turbine's torque into the shaft.
    void PushToShaft(float64 drag_gain, float64 drag_limit);
    bool Running() const { return Body && aircraft_link; }
};

class turboshaft_two_spool : public turboshaft
{
    ZV_DECLARE_TYPE(turboshaft_two_spool)
public:
    turboshaft_two_spool();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void Refresh() override;

    float64 GetLowPressureCompressorMassFlow() const { return LowPressureCompressor.mass_flow; }
    float64 GetLowPressureTurbinePower() const { return LowPressureTurbine.power; }
    float64 N1() const { return LowPressureSpool.RelativeSpeed(); }
    float64 TotalPressure23() const { return station23.total_pressure; }
    float64 TotalTemperature41() const { return station41.total_temperature; }
    float64 TotalPressure41() const { return station41.total_pressure; }

    component_spool LowPressureSpool;
    component_compressor LowPressureCompressor;
    component_turbine LowPressureTurbine;

    component_station station23;
    component_station station41;
};
