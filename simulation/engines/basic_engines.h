#pragma once
// Three simple shaft engines: a tabulated power curve scaled by the square root of the throttle, a
// shaft turbine of fixed power, and a direct-current motor. None has a rotation of its own: each
// update reads the shaft's speed and pushes one torque and its inertia into the shaft.
#include "simulation/engines/engine_family.h"

// Settings of the description (inputs, outputs and push targets are listed in the registration):
// | name               | unit     | default | range       | a bad value                                  |
// |--------------------|----------|---------|-------------|----------------------------------------------|
// | TorqueCurve        | rad/s, W | flat    | >= 2 points | fewer: flat 0 W; first power < 0.1 W becomes |
// |                    |          |         | ascending   | 1 W, with a log line                         |
// | PowerMax           | W        | 1000    | > 0         | replaced by the curve's peak: the curve rules |
// | TorqueMax          | N m      | 10      | > 0         | only scaled, never used                      |
// | ThrottleIdle       | -        | 0.01    | 0 to 1      | a lever below it (or NaN) runs at it         |
// | ThrottleCut        | -        | 0       | -1 to 0     | below -0.001, a lever below it stops the shaft |
// | TorqueFrictionLoss | N m s    | 0.001   | >= 0        | taken as given, times the shaft speed        |
// | RotationInertia    | kg m2    | 0.01    | >= 0        | pushed as given to the shaft                 |
// The shaft gets sqrt(lever) x (P(w) / w + k) - k, k = TorqueFrictionLoss x w. A sample:
//     <[enginebasic][engine][0]
//         <[zvgetinput<double>][ThrottleControl][throttle.Output]>
//         <[zvgetinput<double>][RotationSpeed][crankshaft.OutputRotationSpeed]>
//         <[float64][RotationInertia][0.02]>
//         <[list_vector2_float64][TorqueCurve][(100 500) (300 1500) (500 1200)]>
//         <[zvsetoutput<double>][AddTorque][crankshaft.AddTorque]>
//         <[zvsetoutput<double>][AddInertia][crankshaft.AddInertia]>
//     >
class enginebasic : public shaft_engine
{
    ZV_DECLARE_TYPE(enginebasic)
public:
    // The lever is taken to cut the engine off only below this.
    static constexpr float64 kCutActive = -0.001;

    enginebasic();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    // Puts the curve in shape and takes its peak as PowerMax.
    void Initialise() override;
    // Rescales the curve so that its peak is PowerMax.
    void PostInitialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 GetThrottle() const { return damaged ? -1.0 : ThrottleControl.Get(); }
    // The largest power of the curve, 0 when none is above 0.
    float64 CurvePeak() const;

    zvgetinput<float64> ThrottleControl;
    float64 PowerMax = 1000.0;
    float64 TorqueMax = 10.0;
    float64 ThrottleIdle = 0.01;
    float64 ThrottleCut = 0.0;
    zvgetinput<float64> FuelAmount;
    zvgetinput<zvvector3d> FuelNormal;
    zvsetoutput<float64> AddCapacity;
    zvslist<zvvector2d> TorqueCurve;  // (rad/s, W), ascending speed
    float64 TorqueFrictionLoss = 0.001;
    engine_outputs outputs;

protected:
    bool DamagedBy(float64 value) const override;
};

// Settings of the description (inputs and push targets are listed in the registration):
// | name            | unit  | default | range | a bad value                                       |
// |-----------------|-------|---------|-------|---------------------------------------------------|
// | RotationInertia | kg m2 | 100     | >= 0  | pushed as given to the shaft                      |
// | PowerMax        | W     | 1000    |       | only scaled: the power is always kPower, 7000 W   |
// | TorqueMax       | N m   | 10      |       | only scaled, never used                           |
// | ThrottleIdle    | -     | 0.01    |       | not used: the lever is taken as given             |
// A sample:
//     <[engineturbine][turbine][0]
//         <[zvgetinput<double>][ThrottleControl][throttle.Output]>
//         <[zvgetinput<double>][RotationSpeed][rotor_shaft.OutputRotationSpeed]>
//         <[zvsetoutput<double>][AddTorque][rotor_shaft.AddTorque]>
//     >
class engineturbine : public shaft_engine
{
    ZV_DECLARE_TYPE(engineturbine)
public:
    static constexpr float64 kPower = 7000.0;
    // Below this speed the torque is held at its value here.
    static constexpr float64 kLowestSpeed = 1000.0;

    engineturbine();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 GetThrottle() const { return damaged ? -1.0 : ThrottleControl.Get(); }

    zvgetinput<float64> ThrottleControl;
    float64 PowerMax = 1000.0;
    float64 TorqueMax = 10.0;
    float64 ThrottleIdle = 0.01;
    zvgetinput<float64> FuelAmount;
    zvgetinput<zvvector3d> FuelNormal;
    zvsetoutput<float64> AddCapacity;
    engine_outputs outputs;
};

// Settings of the description (inputs and push targets are listed in the registration):
// | name            | unit        | default | range | a bad value                                   |
// |-----------------|-------------|---------|-------|-----------------------------------------------|
// | I0              | A           | 1       | >= 0  | no-load current, against the rotation         |
// | U0              | V           | 10      | > 0   | the voltage at full lever (lever kept to 0..1) |
// | Ns              | rad/s per V | 100     | > 0   | not checked: 0 divides, the torque is not finite |
// | Ri              | ohm         | 0.05    | > 0   | not checked: 0 divides, the torque is not finite |
// | Brake           | -           | false   |       | false: back torque limited to 4 I0 / Ns       |
// | RotationInertia | kg m2       | 4e-8    | >= 0  | pushed as given to the shaft                  |
// A sample (a starter on the engine's accessory drive):
//     <[engineelectric][starter][0]
//         <[float64][I0][2]>
//         <[float64][U0][28]>
//         <[float64][Ns][20]>
//         <[float64][Ri][0.02]>
//         <[zvgetinput<double>][ThrottleControl][starter_switch.Output]>
//         <[zvgetinput<double>][RotationSpeed][engine.OutputAccessoryRotationSpeed]>
//         <[zvsetoutput<double>][AddTorque][engine.AddAccessoryTorque]>
//     >
class engineelectric : public shaft_engine
{
    ZV_DECLARE_TYPE(engineelectric)
public:
    // Without Brake the motor holds the shaft back with at most this many no-load torques.
    static constexpr float64 kBrakeLimit = 4.0;

    engineelectric();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 I0 = 1.0;     // A
    float64 U0 = 10.0;    // V
    float64 Ns = 100.0;   // rad/s per volt
    float64 Ri = 0.05;    // ohm
    bool Brake = false;
    zvgetinput<float64> ThrottleControl;
    engine_outputs outputs;
};
