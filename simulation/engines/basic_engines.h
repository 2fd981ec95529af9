#pragma once
// Three simple shaft engines: a tabulated power curve scaled by the square root of the throttle, a
// shaft turbine of fixed power, and a direct-current motor. None has a rotation of its own: each
// update reads the shaft's speed and pushes one torque and its inertia into the shaft.
#include "simulation/engines/engine_family.h"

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
