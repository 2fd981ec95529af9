#pragma once
// Stabilisation electronics of radio-controlled rotorcraft: the flight controller of a multicopter,
// the three-axis flybarless unit of a model helicopter and its stand-alone heading-hold tail gyro.
// All three sense the rates of their body and add gyro noise from the model's telemetry.
#include "foundation/zvstringhash.h"
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

// Sticks and switches in, up to eight motor commands out, mixed for one of six frame layouts.
// Three integrating rate loops are its states; a hard landing latches the crash flag.
class multicopter : public zvuniverse
{
    ZV_DECLARE_TYPE(multicopter)
public:
    static constexpr int32 kMotors = 8;
    static constexpr int32 kStates = 6;
    static constexpr float64 kStateLimit = 0.9;
    // (200 g)² in (m/s²)², g taken as 9.81.
    static constexpr float64 kCrashAcceleration = 3849444.0;

    enum flight_mode
    {
        home_hold,
        rate,
        level_damped,
        level,
    };

    multicopter();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void Initialise() override;
    void Refresh() override;

    flight_mode Mode() const;
    float64 GetOutput(int32 motor) const;
    template <int32 Motor>
    float64 Output() const
    {
        return GetOutput(Motor);
    }

    rigidbody* Body = nullptr;
    zvstringhash Configuration;
    zvgetinput<float64> InputThrottle;
    zvgetinput<float64> InputPitch;
    zvgetinput<float64> InputRoll;
    zvgetinput<float64> InputYaw;
    zvgetinput<float64> InputMode;
    zvgetinput<float64> InputHome;
    float64 PitchRate = 4.0;
    float64 RollRate = 4.0;
    float64 YawRate = -4.0;
    float64 DPitch = 1.0;
    float64 DRoll = 1.0;
    float64 DYaw = 4.0;
    float64 IPitch = 4.0;
    float64 IRoll = 4.0;
    float64 IYaw = 4.0;
    float64 Sensor = 1.0;

    // Pitch, roll and yaw integrators; the last three only ride along in the state vector.
    float64 integrators[kStates] = {};
    bool crashed = false;
    float64 mix_pitch[kMotors];
    float64 mix_roll[kMotors];
    float64 mix_yaw[kMotors];
    // Gyro noise of the pitch, roll and yaw rates and of the height, from the last Update.
    float64 noise_pitch = 0.0;
    float64 noise_roll = 0.0;
    float64 noise_yaw = 0.0;
    float64 noise_height = 0.0;
    zvvector3d home{1.0, 1.0, 1.0};
};

// Three-axis flybarless unit: rate feedback on the swashplate, attitude integrators that turn with
// the helicopter in a pirouette, and a heading-hold tail.
class flybarless : public zvuniverse
{
    ZV_DECLARE_TYPE(flybarless)
public:
    static constexpr int32 kStates = 5;
    static constexpr float64 kTailRateGain = 2.0;
    static constexpr float64 kTailAngleGain = 1.0;
    static constexpr float64 kTailOffset = 0.1;

    flybarless();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 GetOutputCyclicPitch() const;
    float64 GetOutputCyclicRoll() const;
    float64 GetOutputCollective() const { return InputCollective.Get(); }
    float64 GetOutputTailRotor() const;

    zvvector3d Z0{0.0, 0.0, 1.0};
    float64 Kd = 0.0;
    rigidbody* Body = nullptr;
    zvgetinput<float64> InputCyclicPitch;
    zvgetinput<float64> InputCyclicRoll;
    zvgetinput<float64> InputCollective;
    zvgetinput<float64> InputTailRotor;
    float64 CyclicRate = 4.0;
    float64 Gain = 1.0;
    float64 PirouetteSpeed = 10.0;

    // Heading-hold angle, filtered pitch and roll rates, pitch and roll attitude integrators.
    float64 states[kStates] = {};
    float64 noise = 0.0;
};

// Heading-hold tail gyro with its own gains; a shutdown channel forces the tail to -1.
class gyrolinear : public zvuniverse
{
    ZV_DECLARE_TYPE(gyrolinear)
public:
    gyrolinear();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 GetOutput() const;

    zvvector3d Z0{0.0, 0.0, 1.0};
    float64 Kd = 0.0;
    rigidbody* Body = nullptr;
    zvgetinput<float64> Input;
    float64 PirouetteSpeed = 10.0;
    float64 GainAngle = 1.0;
    float64 GainOmega = 2.0;
    float64 Offset = 0.1;
    zvgetinput<float64> InputShutdown;

    float64 heading_angle = 0.0;
    float64 noise = 0.0;
};
