#pragma once
// The older drivetrain elements: a rotating mass that publishes its angle and speed, a reduction
// gear that can also be a freewheel or a centrifugal clutch, an elastic coupling between two
// speeds, and a constant-speed pitch governor. Loads arrive through actions on side 1 and leave
// through push outputs on side 0; speeds are offered as functions and read through inputs.
#include "simulation/engines/engine_family.h"
#include "simulation/modelmanager/zvuniverse.h"

// All of its inertia comes from what the engines and loads push in.
class driveshaft : public zvuniverse
{
    ZV_DECLARE_TYPE(driveshaft)
public:
    driveshaft();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 GetRotationSpeed() const { return speed; }
    void AddTorque(float64 value) { torque_sum += value; }
    void AddInertia(float64 value) { inertia_sum += value; }

    float64 Friction = 0.0;
    float64 angle = 0.0;
    float64 speed = 0.0;
    float64 torque_sum = 0.0;
    float64 inertia_sum = 0.0;
    engine_outputs outputs;
};

// Side 1 turns ReductionRatio times as fast as side 0. Engaged, it follows side 0's speed and
// forwards every load; disengaged, it turns as a mass of its own.
class gear : public zvuniverse
{
    ZV_DECLARE_TYPE(gear)
public:
    gear();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void UpdateDiscrete() override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    float64 GetRotationSpeed1() const { return ReductionRatio * (engaged ? RotationSpeed0.Get() : speed); }
    void AddTorque1(float64 value);
    void AddInertia1(float64 value);

    zvsetoutput<float64> AddTorque0;
    zvsetoutput<float64> AddInertia0;
    zvgetinput<float64> RotationSpeed0;
    float64 ReductionRatio = 1.0;
    float64 Efficiency = 1.0;
    bool Centrifugal = false;
    float64 CentrifugalSpeed = 100.0;
    float64 CentrifugalTorque = 1.0;
    bool FreeWheel = false;

    float64 angle = 0.0;  // side-0 units
    float64 speed = 0.0;
    float64 torque_sum = 0.0;
    float64 inertia_sum = 0.0;
    float64 clutch_gain = 1.0;
    bool engaged = true;
    bool negative_torque = false;  // the torque sum of the last derivative evaluation
};

// A spring, damper and integral term between two speeds: side 0 is pulled towards side 1.
class gear2 : public zvuniverse
{
    ZV_DECLARE_TYPE(gear2)
public:
    gear2();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;

    zvsetoutput<float64> AddTorque0;
    zvsetoutput<float64> AddTorque1;
    zvgetinput<float64> RotationSpeed0;
    zvgetinput<float64> RotationSpeed1;
    float64 K = 1.0;
    float64 D = 0.05;
    float64 I = 0.0;

    float64 angle = 0.0;     // side 1 relative to side 0
    float64 integral = 0.0;  // of the relative angle
};

// Moves the propeller pitch at a fixed rate towards its target; governing, the target is the
// coarse stop while overspeeding and the fine stop otherwise, so the pitch never rests.
class governor : public zvuniverse
{
    ZV_DECLARE_TYPE(governor)
public:
    // The pitch lever above this governs.
    static constexpr float64 kGoverning = 0.999;

    governor();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 Target() const;
    float64 GetOutput() const { return pitch; }

    zvgetinput<float64> SpeedControl;
    zvgetinput<float64> RotationSpeed;
    zvgetinput<float64> InputPitch{1.0};  // unlinked, it governs
    zvgetinput<float64> InputFeather;
    float64 PitchSpeed = 0.25;
    float64 PitchMaximum = 4.0;
    float64 PitchMinimum = 1.0;
    float64 PitchReverse = 0.0;
    float64 PitchFeather = 0.0;

    float64 pitch = 1.0;
};
