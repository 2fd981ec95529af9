#pragma once
// Elements for flight tests, drivetrain tests and grouping: an elevator-derivative test that holds
// a target altitude until its trigger, a torque source for rotating masses, a minimal element with
// one state that also sums control messages, and a named group of rigid bodies.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

// Before the trigger: a vertical-speed loop with an integrator trims the elevator towards the
// target altitude and a wing leveller commands the ailerons. At the trigger the trim and the
// integrator freeze, and the acceleration change per angle-of-attack and per elevator change since
// then is reported.
class derivative_dz_de : public zvuniverse
{
    ZV_DECLARE_TYPE(derivative_dz_de)
public:
    static constexpr float64 kInitialIntegrator = 5.0;
    static constexpr float64 kIntegratorLimit = 15.0;
    static constexpr float64 kTrimLimit = 0.08;
    static constexpr float64 kPitchUpLimit = 0.13;
    // Not -0.01: the value the nose-down limit has always compared with.
    static constexpr float64 kPitchDownLimit = -0.010000000000000009;

    derivative_dz_de();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 CommandedVerticalSpeed() const;
    // Reading it before the trigger stores the command and the references it is measured against.
    float64 OutputElevatorTrim();
    float64 OutputAileron() const { return -0.5 * InputBank.Get(); }
    float64 ZAlpha() const;
    float64 ZElevator() const;

    zvgetinput<float64> InputTrigger;
    zvgetinput<float64> InputElevator;
    zvgetinput<float64> InputBank;
    zvgetinput<float64> InputPitch;
    zvgetinput<float64> InputAcceleration;
    zvgetinput<float64> InputAltitude;
    zvgetinput<float64> InputVerticalSpeed;
    zvgetinput<float64> InputAngleOfAttack;
    zvgetinput<float64> TargetAltitude;

    float64 s = kInitialIntegrator;  // the trim integrator
    float64 trim = 0.0;              // the last trim command
    float64 reference_acceleration = 0.0;
    float64 reference_angle_of_attack = 0.0;
    float64 reference_elevator = 0.0;

private:
    bool Frozen() const { return InputTrigger.Get() > 0.5; }
};

// Pushes the torque of its input and a fixed inertia into a rotating mass at every update.
class debug_torque_producer : public zvuniverse
{
    ZV_DECLARE_TYPE(debug_torque_producer)
public:
    debug_torque_producer();

    void Update(float64 time) override;

    float64 Torque() const { return InputTorque.Get(); }

    zvgetinput<float64> InputTorque;
    float64 Inertia = 0.0;
    zvsetoutput<float64> AddTorque;
    zvsetoutput<float64> AddInertia;
};

// One state that follows Input0 with a time constant of a second, plus the sum of the values of the
// cockpit's messages named by Input, plus Input1.
class dynamics_example : public zvuniverse
{
    ZV_DECLARE_TYPE(dynamics_example)
public:
    dynamics_example();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 Output() const { return message_sum + x + Input1.Get(); }

    zvstring Input;  // a message name, not an input
    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
    uint64 message_hash = 0;
    float64 x = 0.0;
    float64 message_sum = 0.0;  // never cleared but by Initialise
};

// Rigid bodies gathered under one name.
class body_group : public zvuniverse
{
    ZV_DECLARE_TYPE(body_group)
public:
    float64 Output() const { return float64(Bodies.count); }

    zvslist<rigidbody*> Bodies;  // not owned
};
