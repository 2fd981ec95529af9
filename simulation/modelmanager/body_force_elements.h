#pragma once
// Elements acting on one rigid body: a buoyant lift, a controlled body-fixed force, an attachment
// frame (hook) and the thrust and attitude-rate controller of a weightless craft.
#include "simulation/modelmanager/rigidbody.h"

class buoyancy : public zvuniverse
{
    ZV_DECLARE_TYPE(buoyancy)
public:
    buoyancy();

    void Update(float64 time) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d body_point;
    float64 MassEquivalent = 0.0;
    float64 buoyancy_factor = 1.0;
};

class force : public zvuniverse
{
    ZV_DECLARE_TYPE(force)
public:
    force();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    // The control value limited to [0, 1]; not a number counts as 0.
    float64 ControlFraction() const;

    rigidbody* Body = nullptr;
    float64 MaxForce = 0.0;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d body_point;
    zvvector3d body_direction{1, 0, 0};
    zvgetinput<float64> Control;
};

class hook : public zvuniverse
{
    ZV_DECLARE_TYPE(hook)
public:
    hook();

    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d R0;
    zvgetinput<float64> ReleaseControl;
    zvvector3d body_x{1, 0, 0};
    zvvector3d body_y{0, 1, 0};
    zvvector3d body_z{0, 0, 1};
    zvvector3d body_point;
};

class spaceship : public zvuniverse
{
    ZV_DECLARE_TYPE(spaceship)
public:
    spaceship();

    void Update(float64 time) override;
    // Only learns the step: the rate hold limits its torque to it.
    void CheckContact(float64 time_step) override;

    rigidbody* Body = nullptr;
    zvgetinput<float64> InputThrottle;
    zvgetinput<float64> InputAileron;
    zvgetinput<float64> InputElevator;
    zvgetinput<float64> InputRudder;
    float64 step = 0.0;  // of the integration, seconds; 0 until the first
};
