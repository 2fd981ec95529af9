#pragma once
// Transmitter programmes of radio-controlled models: the helicopter mixer with its throttle and
// pitch curves, a rotor-speed governor, and the stateless linear, V-tail and butterfly mixers.
#include "simulation/modelmanager/zvuniverse.h"

// Throttle and collective-pitch curves over the collective stick for the normal and the idle-up
// phase, a pitch curve and throttle hold for autorotation, and two-second blends between them.
class mixheli : public zvuniverse
{
    ZV_DECLARE_TYPE(mixheli)
public:
    // Blend change per second: a transition takes two seconds.
    static constexpr float64 kBlendRate = 0.5;
    // The direct throttle channel at or below this selects the throttle curves.
    static constexpr float64 kCurveModeInput = -2.0;
    static constexpr float64 kSwitchOn = 0.5;

    mixheli();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 GetOutputThrottle() const;
    float64 GetOutputPitch() const;

    zvgetinput<float64> InputPitch;
    zvgetinput<float64> InputAutorotation;
    zvgetinput<float64> InputFlightPhase;
    zvgetinput<float64> InputCyclicPitch;
    zvgetinput<float64> InputCyclicRoll;
    zvgetinput<float64> InputEngine;
    // Points (stick, value) by ascending stick.
    zvslist<zvvector2d> ThrottleNormal;
    zvslist<zvvector2d> ThrottleIdleUp;
    zvslist<zvvector2d> PitchNormal;
    zvslist<zvvector2d> PitchIdleUp;
    zvslist<zvvector2d> PitchAutorotation;
    float64 MixCyclicThrottle = 0.0;

    // A new model starts with the throttle held, as in autorotation.
    float64 autorotation_blend = 1.0;
    float64 idle_up_blend = 0.0;
};

// Corrects a throttle command by the error of the rotor speed against the speed it asks for.
class enginecontroller : public zvuniverse
{
    ZV_DECLARE_TYPE(enginecontroller)
public:
    enginecontroller();

    // Speeds of a model scaled by f go with 1 / sqrt(f).
    void Scale(float64 length_factor, float64 mass_factor) override;

    float64 GetOutput() const;

    zvgetinput<float64> Input;
    zvgetinput<float64> RotationSpeed;
    float64 MaximumSpeed = 100.0;
    float64 Elasticity = 0.001;
};

// Weighted sum of two channels and a constant.
class mixlinear : public zvuniverse
{
    ZV_DECLARE_TYPE(mixlinear)
public:
    float64 GetOutput() const { return Weight0 * Input0.Get() + Weight1 * Input1.Get() + Offset; }

    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
    float64 Weight0 = 0.5;
    float64 Weight1 = 0.5;
    float64 Offset = 0.0;
};

// Elevator and rudder onto the two surfaces of a V tail.
class mixvtail : public zvuniverse
{
    ZV_DECLARE_TYPE(mixvtail)
public:
    float64 GetLeftOutput() const { return ElevatorInput.Get() - RudderFactor * RudderInput.Get(); }
    float64 GetRightOutput() const { return ElevatorInput.Get() + RudderFactor * RudderInput.Get(); }

    zvgetinput<float64> ElevatorInput;
    zvgetinput<float64> RudderInput;
    float64 RudderFactor = 1.0;
};

// Butterfly brake of a glider: ailerons up, flaps down as the brake stick comes back.
class mixbutterfly : public zvuniverse
{
    ZV_DECLARE_TYPE(mixbutterfly)
public:
    float64 GetLeftAileronOutput() const { return InputAileron.Get() - BrakeShare() * MixBrakeAileron; }
    float64 GetRightAileronOutput() const { return InputAileron.Get() + BrakeShare() * MixBrakeAileron; }
    // Both flaps move alike.
    float64 GetFlapOutput() const { return InputFlaps.Get() + BrakeShare() * MixBrakeFlap; }

    zvgetinput<float64> InputAileron;
    zvgetinput<float64> InputFlaps;
    zvgetinput<float64> InputBrake;
    float64 MixBrakeFlap = 1.0;
    float64 MixBrakeAileron = 1.0;

private:
    // The brake stick runs from +1 (none) to -1 (full): 0 ... 1.
    float64 BrakeShare() const { return 0.5 - 0.5 * InputBrake.Get(); }
};
