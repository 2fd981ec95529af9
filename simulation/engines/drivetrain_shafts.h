#pragma once
// The drivetrain shaft, which owns a rotation, and the stateless elements wired between shaft
// ports: a gear, a torque meter, a torsional spring and damper, and an accessory drag.
// A port is two function outputs (angle, speed) and three summing actions (torque, inertia,
// friction); a pass-through element offers one on side 0 and loads the next on side 1.
#include "simulation/engines/drivetrain_port.h"
#include "simulation/modelmanager/zvuniverse.h"

// A rotating mass: integrates its angle and speed from what its neighbours push in.
class drivetrain_shaft : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_shaft)
public:
    drivetrain_shaft();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 OutputRotationAngle() const { return angle; }
    float64 OutputRotationSpeed() const { return RotationSpeed; }
    // Without a design speed there is nothing to normalise by: 0 rather than a non-finite value.
    float64 OutputNormalizedSpeed() const
    {
        return DesignRotationSpeed == 0.0 ? 0.0 : RotationSpeed / DesignRotationSpeed;
    }
    void AddTorque(float64 value) { sums.torque += value; }
    void AddInertia(float64 value) { sums.inertia += value; }
    void AddFriction(float64 value) { sums.friction += value; }

    float64 Inertia = 0.0;
    float64 Friction = 0.0;
    float64 DesignRotationSpeed = 1.0;
    float64 RotationSpeed = 0.0;  // the speed state
    float64 angle = 0.0;
    zvdrivetrain::shaft_sums sums;
};

// Side 0 turns r times as fast as side 1; every load pushed into side 0 reaches side 1 times r
// (the inertia too, once, not r squared).
class drivetrain_gear : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_gear)
public:
    drivetrain_gear();

    float64 OutputRotationAngle0() const { return ReductionRatio * InputRotationAngle1.Get(); }
    float64 OutputRotationSpeed0() const { return ReductionRatio * InputRotationSpeed1.Get(); }
    void AddTorque0(float64 value) { AddTorque1.Set(ReductionRatio * value); }
    void AddInertia0(float64 value) { AddInertia1.Set(ReductionRatio * value); }
    void AddFriction0(float64 value) { AddFriction1.Set(ReductionRatio * value); }

    float64 ReductionRatio = 1.0;
    zvgetinput<float64> InputRotationAngle1;
    zvgetinput<float64> InputRotationSpeed1;
    zvsetoutput<float64> AddTorque1;
    zvsetoutput<float64> AddInertia1;
    zvsetoutput<float64> AddFriction1;
};

// Passes everything through unchanged and publishes the torque that passed in the last
// derivative evaluation.
class drivetrain_meter : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_meter)
public:
    drivetrain_meter();

    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 OutputRotationAngle0() const { return InputRotationAngle1.Get(); }
    float64 OutputRotationSpeed0() const { return InputRotationSpeed1.Get(); }
    void AddTorque0(float64 value)
    {
        torque_sum += value;
        AddTorque1.Set(value);
    }
    void AddInertia0(float64 value) { AddInertia1.Set(value); }
    void AddFriction0(float64 value) { AddFriction1.Set(value); }
    float64 OutputTorque() const { return published_torque; }

    zvgetinput<float64> InputRotationAngle1;
    zvgetinput<float64> InputRotationSpeed1;
    zvsetoutput<float64> AddTorque1;
    zvsetoutput<float64> AddInertia1;
    zvsetoutput<float64> AddFriction1;
    float64 torque_sum = 0.0;
    float64 published_torque = 0.0;
};

// A torsional spring and damper between two ports: side 0 is pulled towards side 1.
class drivetrain_driveshaft : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_driveshaft)
public:
    drivetrain_driveshaft();

    void Update(float64 time) override;

    float64 TorsionalStiffness = 0.0;  // N m per radian
    float64 TorsionalDamping = 0.0;    // N m per rad/s
    zvgetinput<float64> InputRotationAngle0;
    zvgetinput<float64> InputRotationSpeed0;
    zvsetoutput<float64> AddTorque0;
    zvgetinput<float64> InputRotationAngle1;
    zvgetinput<float64> InputRotationSpeed1;
    zvsetoutput<float64> AddTorque1;
};

// A drag proportional to speed that saturates, with fixed constants.
class drivetrain_friction : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_friction)
public:
    static constexpr float64 kGain = -13.333333333333334;
    static constexpr float64 kLimit = 2500.0;
    static constexpr float64 kScale = 0.06666666666666667;

    drivetrain_friction();

    void Update(float64 time) override;

    zvgetinput<float64> InputRotationSpeed;
    zvsetoutput<float64> AddTorque;
};
