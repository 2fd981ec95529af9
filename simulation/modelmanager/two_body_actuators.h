#pragma once
// Elements acting between two rigid bodies: a hydraulic cylinder, an oleo-pneumatic strut with a
// lagged gas force and end stops, a rope that pulls only when stretched, and a torque link with
// friction through which other elements apply torques and read the relative rotation.
#include "simulation/modelmanager/rigidbody.h"

// The geometry of a line between a point on each body at the current poses.
struct body_line
{
    zvvector3d lever0;    // attachment point from Body0's position, world axes
    zvvector3d lever1;
    zvvector3d normal;    // unit direction from the first point to the second
    float64 length = 0.0;
    zvvector3d relative_velocity;  // of the second point against the first
    float64 rate = 0.0;            // rate of extension along the line

    body_line(const rigidbody& body0, const zvvector3d& a0, const rigidbody& body1, const zvvector3d& a1);
    // G on Body1 and −G on Body0, each with its moment.
    void Apply(rigidbody& body0, rigidbody& body1, const zvvector3d& g) const;
};

class hydraulic_cylinder : public zvuniverse
{
    ZV_DECLARE_TYPE(hydraulic_cylinder)
public:
    hydraulic_cylinder();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body0 = nullptr;
    rigidbody* Body1 = nullptr;
    zvvector3d R0;
    zvvector3d R1;
    float64 rest_length = 0.0;
    float64 Stroke = 1.0;
    float64 K = 0.0;
    float64 D = 0.0;
    zvgetinput<float64> Control;
    zvvector3d a0;
    zvvector3d a1;
};

class oleo_pneumatic_damper : public zvuniverse
{
    ZV_DECLARE_TYPE(oleo_pneumatic_damper)
public:
    oleo_pneumatic_damper();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body0 = nullptr;
    rigidbody* Body1 = nullptr;
    zvvector3d R0;
    zvvector3d R1;
    float64 Stroke = 1.0;
    float64 LimitLengthMin = 0.0;
    float64 LimitLengthMax = 0.0;
    float64 LimitSpring = 0.0;
    float64 LimitDamping = 0.0;
    float64 ForceExtended = 0.0;
    float64 ForceCompressed = 0.0;
    float64 DampingExtended = 0.0;
    float64 DampingCompressed = 0.0;
    float64 lagged_compression = 0.0;
    float64 lag_rate = 0.0;
    zvvector3d a0;
    zvvector3d a1;
};

class jointrope : public zvuniverse
{
    ZV_DECLARE_TYPE(jointrope)
public:
    jointrope();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body0 = nullptr;
    rigidbody* Body1 = nullptr;
    zvvector3d R0;
    zvvector3d R1;
    zvvector3d a0;
    zvvector3d a1;
    float64 Length = 0.0;
    float64 LengthChange = 0.0;
    float64 K = 0.0;
    float64 D = 0.0;
    zvgetinput<float64> Control;
};

class jointtorque : public zvuniverse
{
    ZV_DECLARE_TYPE(jointtorque)
public:
    jointtorque();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    // (ω1 − ω0) along the axis; 0 without both bodies.
    float64 RotationSpeed() const;
    // The angle, 0 to π, between the bodies' copies of the model y axis.
    float64 OutputAngle() const;
    // τ about the axis on Body1, −τ on Body0.
    void AddTorque(float64 torque);
    void AddInertia(float64) {}

    rigidbody* Body0 = nullptr;
    rigidbody* Body1 = nullptr;
    zvvector3d Z0{0, 0, 1};
    zvvector3d body_axis{0, 0, 1};
    zvvector3d reference0{0, 1, 0};
    zvvector3d reference1{0, 1, 0};
    zvvector3d body_reference0{0, 1, 0};
    zvvector3d body_reference1{0, 1, 0};
    float64 Friction = 0.0;

private:
    zvvector3d WorldAxis() const;
};
