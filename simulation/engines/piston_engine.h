#pragma once
// A mean-value four-stroke spark-ignition engine: throttle flow into the intake manifold, cylinder
// flow out of it, combustion heat from the fuel and air that reach the cylinders, and the shaft
// torque from indicated work, pumping loss, a compression ripple and friction.
#include "simulation/engines/engine_family.h"

// Settings of the description (inputs, outputs and push targets are listed in the registration):
// | name               | unit  | default | range        | a bad value                                   |
// |--------------------|-------|---------|--------------|-----------------------------------------------|
// | RotationInertia    | kg m2 | 0       | >= 0         | pushed as given to the shaft                  |
// | ThrottleIdle       | -     | 0.01    | 0 to 1       | the opening is limited to [0, 1] anyway       |
// | Displacement       | m3    | 0.0059  | 1e-6 to 10   | outside or NaN: an error line, then 0.0059    |
// | RatedRotationSpeed | rad/s | 282.7   | >= 10        | below 10 or NaN becomes 10, with a log line   |
// | RatedPower         | W     | 134100  | > 0          | only the seized-engine drag takes it          |
// | Friction           | N m   | 50      | >= 0         | only the seized-engine drag takes it          |
// ThrottleIdle is the throttle opening at lever 0; the running friction comes from Displacement
// and RotationInertia, not from Friction. A sample (speed and angle from a drivetrain shaft):
//     <[engine2][piston_engine][0]
//         <[zvgetinput<double>][InputThrottle][throttle.Output]>
//         <[zvgetinput<double>][InputAngle][crankshaft.OutputRotationAngle]>
//         <[zvgetinput<double>][InputMixture][1]>
//         <[zvgetinput<double>][InputLeftMagneto][1]>
//         <[zvgetinput<double>][InputRightMagneto][1]>
//         <[zvgetinput<double>][RotationSpeed][crankshaft.OutputRotationSpeed]>
//         <[float64][RotationInertia][0.5]>
//         <[float64][Displacement][0.0059]>
//         <[zvsetoutput<double>][AddTorque][crankshaft.AddTorque]>
//         <[zvsetoutput<double>][AddInertia][crankshaft.AddInertia]>
//     >

class engine2 : public shaft_engine
{
    ZV_DECLARE_TYPE(engine2)
public:
    static constexpr float64 kMinimumRatedSpeed = 10.0;
    static constexpr float64 kAmbientPressure = 101325.0;
    // Below this speed nothing burns.
    static constexpr float64 kIgnitionSpeed = 11.0;
    // Thermal efficiency; one magneto alone burns a tenth worse: 0.56 x 0.9 in doubles.
    static constexpr float64 kBothMagnetosEfficiency = 0.56;
    static constexpr float64 kOneMagnetoEfficiency = 0.5040000000000001;

    engine2();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 GetThrottle() const { return damaged ? -1.0 : InputThrottle.Get(); }
    float64 GetManifoldPressure() const { return manifold_pressure; }
    float64 GetFuelFlow() const { return fuel_flow; }
    float64 OutputExhaustGasTemperature() const { return exhaust_gas_temperature; }

    zvgetinput<float64> InputThrottle;
    zvgetinput<float64> InputAngle;
    zvgetinput<float64> InputMixture;
    zvgetinput<float64> InputLeftMagneto;
    zvgetinput<float64> InputRightMagneto;
    float64 ThrottleIdle = 0.01;
    zvgetinput<float64> FuelAmount;
    zvgetinput<zvvector3d> FuelNormal;
    zvsetoutput<float64> AddCapacity;
    float64 Friction = 50.0;
    float64 Displacement = 0.0059;
    float64 RatedRotationSpeed = 282.7;
    float64 RatedPower = 134100.0;
    zvgetinput<float64> InputTemperature;
    zvsetoutput<float64> AddHeat;

    const float64 compression_ratio = 8.0;
    const int32 cylinders = 6;

    // The states, Pa.
    float64 inlet_pressure = kAmbientPressure;
    float64 manifold_pressure = kAmbientPressure;
    float64 exhaust_pressure = kAmbientPressure;
    // Of the last running update.
    float64 inlet_temperature = 0.0;
    float64 manifold_temperature = 0.0;
    float64 exhaust_gas_temperature = 0.0;
    float64 throttle_flow = 0.0;  // kg/s
    float64 cylinder_flow = 0.0;  // kg/s, with its floor
    float64 fuel_flow = 0.0;      // kg/s
    float64 combustion_heat = 0.0;  // W
    float64 rates[3] = {};  // inlet, manifold and exhaust pressure per second
    float64 seized_drag = 0.0;  // N m per rad/s
    // Set by Initialise from the constants above.
    float64 critical_ratio = 0.0;       // static over total pressure at Mach 1
    float64 compression_rise = 0.0;     // compression_ratio^(gamma - 1) - 1
    float64 compression_divisor = 0.0;  // cylinders x (1 - 1 / compression_ratio)
};
