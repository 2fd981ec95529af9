#pragma once
// Elements between two shaft ports that either pass everything through (engaged, with an angle
// offset) or let side 0 turn as a mass of its own (disengaged): a friction clutch commanded by an
// input, a one-way clutch that engages by itself, and the bare `clutch` type.
#include "simulation/engines/drivetrain_port.h"
#include "simulation/modelmanager/zvuniverse.h"

// Slipping, it pulls side 0 towards side 1's speed with Input x MaximumTorque; it locks when the
// speed difference changes sign and breaks loose when the filtered torque exceeds the capacity.
class drivetrain_clutch : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_clutch)
public:
    drivetrain_clutch();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void UpdateDiscrete() override;
    void GetNextDiscreteState(float64* z) override;

    // Engaged for the modes at 0.5 and above; loads are forwarded only above it.
    bool Engaged() const { return engaged >= 0.5; }
    bool Forwarding() const { return engaged > 0.5; }
    float64 Capacity() const { return Input.Get() * MaximumTorque; }

    float64 OutputRotationAngle0() const { return Engaged() ? InputRotationAngle1.Get() + angle_offset : angle; }
    float64 OutputRotationSpeed0() const { return Engaged() ? InputRotationSpeed1.Get() : RotationSpeed; }
    void AddTorque0(float64 value);
    void AddInertia0(float64 value);
    void AddFriction0(float64 value);
    float64 OutputEngaged() const { return engaged; }

    float64 Inertia = 0.0;
    float64 Friction = 0.0;
    float64 MaximumTorque = 0.0;
    zvgetinput<float64> Input;
    float64 RotationSpeed = 0.0;  // side 0's speed state
    zvgetinput<float64> InputRotationAngle1;
    zvgetinput<float64> InputRotationSpeed1;
    zvsetoutput<float64> AddTorque1;
    zvsetoutput<float64> AddInertia1;
    zvsetoutput<float64> AddFriction1;

    float64 angle = 0.0;  // side 0's angle state
    zvdrivetrain::shaft_sums sums;
    float64 engaged = 0.0;
    float64 speed_difference = 0.0;  // side 1 minus side 0, as recorded at the last discrete step
    float64 angle_offset = 0.0;
    float64 filter = 0.0;  // the torque through side 0, lagged
};

// Engages once side 0 has run 0.01 rad ahead of side 1, disengages when side 1 drives side 0.
class drivetrain_freewheel : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_freewheel)
public:
    drivetrain_freewheel();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;

    bool Engaged() const { return engaged >= 0.5; }
    bool Forwarding() const { return engaged > 0.5; }

    float64 OutputRotationAngle0() const { return Engaged() ? InputRotationAngle1.Get() + angle_offset : angle; }
    float64 OutputRotationSpeed0() const { return Engaged() ? InputRotationSpeed1.Get() : RotationSpeed; }
    void AddTorque0(float64 value);
    void AddInertia0(float64 value);
    void AddFriction0(float64 value);
    float64 OutputEngaged() const { return engaged; }

    float64 Inertia = 0.0;
    float64 Friction = 0.0;
    float64 RotationSpeed = 0.0;
    zvgetinput<float64> InputRotationAngle1;
    zvgetinput<float64> InputRotationSpeed1;
    zvsetoutput<float64> AddTorque1;
    zvsetoutput<float64> AddInertia1;
    zvsetoutput<float64> AddFriction1;

    float64 angle = 0.0;
    zvdrivetrain::shaft_sums sums;
    float64 engaged = 0.0;
    float64 angle_offset = 0.0;
    float64 filter = 0.0;
    float64 overrun = 0.0;  // how far side 0 has run ahead of side 1 since last clamped
    float64 threshold = 0.01;
};

// A registered type without properties: a mass whose sums nothing fills, so it keeps its speed.
class clutch : public zvuniverse
{
    ZV_DECLARE_TYPE(clutch)
public:
    clutch();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 angle = 0.0;
    float64 speed = 0.0;
    zvdrivetrain::shaft_sums sums;
};
