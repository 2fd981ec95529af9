#pragma once
// Small controllers of turboprop and piston installations: a constant-speed propeller governor
// with ground beta and feathering, a throttle limiter above a fixed speed, and the fuel flow
// schedule of a gas generator.
#include "simulation/modelmanager/zvuniverse.h"

// Drives the blade pitch so that the propeller turns at the commanded speed. The low-pitch stop
// follows the power lever; on the ground the lever can take the pitch into beta and reverse.
class governor2 : public zvuniverse
{
    ZV_DECLARE_TYPE(governor2)
public:
    // Speeds in rad/s: the governing band, the ground beta reference and the beta lock-out.
    static constexpr float64 kLowSpeed = 69.11;
    static constexpr float64 kHighSpeed = 106.81;
    static constexpr float64 kBetaReferenceSpeed = 99.48;
    static constexpr float64 kBetaLockoutSpeed = 90.81;

    governor2();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Refresh() override;

    float64 Output() const { return Value; }

    float64 Value = 0.2;  // blade pitch
    float64 MaximumSpeed = 15.0;
    float64 SlowSpeed = 4.0;
    float64 BetaSpeed = 1.0;
    zvgetinput<float64> RotationSpeed;
    zvgetinput<float64> SpeedControl;
    zvgetinput<float64> InputPitch;
    zvgetinput<float64> InputFeather;
    zvgetinput<float64> InputGround;
    zvgetinput<float64> InputTorqueFraction;
    float64 PitchReverse = -0.2;
    float64 PitchDisc = 0.0;
    float64 PitchMinimum = 0.2;
    float64 PitchMaximum = 1.57;
    float64 PitchFeather = 1.57;

    float64 filtered_speed = 0.0;
    float64 low_pitch_stop = 0.2;
    float64 filtered_pitch_command = 0.0;
    // Of the last update.
    float64 pitch_rate = 0.0;
    float64 low_stop_rate = 0.0;
    bool beta_mode = false;
    bool beta_range = false;
};

// Takes throttle away once the speed passes a fixed reference.
class governor3 : public zvuniverse
{
    ZV_DECLARE_TYPE(governor3)
public:
    static constexpr float64 kReferenceSpeed = 277.7;
    // Below this share of the reference the limiter lets go.
    static constexpr float64 kActiveShare = 0.7692307692307693;

    governor3();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 Output() const;

    zvgetinput<float64> InputRotationSpeed;
    zvgetinput<float64> InputThrottle;
    zvgetinput<float64> InputEnable;

    float64 correction = 0.0;
    float64 lagged_speed = 0.0;
    float64 auxiliary = 0.0;
};

// The fuel flow command of a gas generator from throttle, reverser and its speed.
class fuel_control_unit : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_control_unit)
public:
    fuel_control_unit();

    float64 Output() const;

    zvgetinput<float64> InputThrottle;
    zvgetinput<float64> InputReverser;
    zvgetinput<float64> InputTorque;
    zvgetinput<float64> InputNH;
};
