#pragma once
// The piston engine whose only state is its intake manifold pressure: the throttle fills the
// manifold, the cylinders empty it, and the torque scales with the manifold density.
#include "simulation/engines/engine_family.h"

// Settings of the description (inputs, outputs and push targets are listed in the registration):
// | name               | unit  | default | range  | a bad value                                     |
// |--------------------|-------|---------|--------|-------------------------------------------------|
// | RotationInertia    | kg m2 | 0       | >= 0   | pushed as given to the shaft                    |
// | ThrottleIdle       | -     | 0.01    | 0 to 1 | the opening is limited to [0, 1] anyway         |
// | Displacement       | m3    | 0.0059  | > 0    | 0 divides: the manifold rate is not finite      |
// | RatedRotationSpeed | rad/s | 282.7   | >= 10  | below 10 or NaN becomes 10, with a log line     |
// | RatedPower         | W     | 134100  | > 0    | sets the full-throttle torque with Friction     |
// | Friction           | N m   | 50      | >= 0   | grows with the speed over RatedRotationSpeed    |
// ThrottleCut is an input: above its cut-off the engine only brakes the shaft. The engine needs an
// aircraft for the air data. A sample:
//     <[engine][engine][0]
//         <[zvgetinput<double>][ThrottleControl][throttle.Output]>
//         <[zvgetinput<double>][ThrottleCut][mixture.Output]>
//         <[zvgetinput<double>][RotationSpeed][crankshaft.OutputRotationSpeed]>
//         <[float64][RotationInertia][0.5]>
//         <[float64][RatedPower][134100]>
//         <[zvsetoutput<double>][AddTorque][crankshaft.AddTorque]>
//         <[zvsetoutput<double>][AddInertia][crankshaft.AddInertia]>
//     >
class engine : public shaft_engine
{
    ZV_DECLARE_TYPE(engine)
public:
    static constexpr float64 kMinimumRatedSpeed = 10.0;
    static constexpr float64 kAmbientPressure = 101325.0;

    engine();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 GetThrottle() const { return damaged ? -1.0 : ThrottleControl.Get(); }
    float64 GetManifoldPressure() const { return manifold_pressure; }
    float64 GetFuelFlow() const { return fuel_flow; }
    // Where the air data are asked: the model's main body, else the aircraft's own place.
    zvvector3d AirDataPosition() const;

    zvgetinput<float64> ThrottleControl;
    zvgetinput<float64> ThrottleCut;
    float64 ThrottleIdle = 0.01;
    zvgetinput<float64> FuelAmount;
    zvgetinput<zvvector3d> FuelNormal;
    zvsetoutput<float64> AddCapacity;
    float64 Friction = 50.0;
    float64 Displacement = 0.0059;
    float64 RatedRotationSpeed = 282.7;
    float64 RatedPower = 134100.0;

    float64 manifold_pressure = kAmbientPressure;
    float64 fuel_flow = 0.0;
    float64 full_throttle_torque = 0.0;  // Tmax
    engine_outputs outputs;
};
