/*
 * Declares three ground-contact element types derived from zvuniverse that share one layout: a
 * link to a rigidbody, a collision sphere, a placement point R0 with axes X0, Y0 and Z0, working
 * axes axis_x to axis_z, and a stiffness K with a damping D. Each overrides the continuous-state
 * interface (descriptors, get and set state, derivatives) together with Update, Scale, Initialise,
 * Transform and CheckContact. Only wheel and wheelhull also override RegisterOutputs and
 * WriteOutputs and carry message ids for them. skid_point bundles the per-point state that a skid
 * keeps in a fixed-size array.
 */
#pragma once
// Elements that meet the ground along a short vertical segment: the tyre of a landing gear, a
// simpler hull wheel that grips through an anchor point, and a skid with eight contact points.
// Without a body every operation does nothing.
#include "foundation/zvlink.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvcollision.h"

// Keeps its own rotation state (angle, speed, acceleration), load and skid values with their
// rates, and two deflection components with their rates, next to the shared placement fields.
class wheel : public zvuniverse
{
    ZV_DECLARE_TYPE(wheel)
public:
    wheel();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void Transform(const zvvector3d& position, const zvmatrix3d& orientation) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;
    void CheckContact(float64 time_step) override;

    rigidbody* Body = nullptr;
    // Constructed with 0.0, so it takes no size until the element's own code sets one.
    zvcollision_sphere shape{0.0};
    float64 Radius = 0;
    float64 Width = 0;
    float64 RimRadius = 0;
    float64 wheel_mass = 10;
    float64 wheel_inertia = 1;
    float64 rim_stiffness = 0;
    float64 K = 0;
    float64 D = 0;
    zvvector3d R0;
    // The placement axes start as the model's unit axes, and the working axes start equal to them.
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d top_point;
    zvvector3d bottom_point;
    zvvector3d axis_x{1, 0, 0};
    zvvector3d axis_y{0, 1, 0};
    zvvector3d axis_z{0, 0, 1};
    float64 Inflation = 500000;
    float64 Stiffness = 1;
    float64 BrakingStiffness = 4;
    float64 CorneringStiffness = 4;
    float64 CamberStiffness = 2;
    float64 RollingFriction = 0.02;
    // Each array holds two components, paired index by index with the matching rate array.
    float64 deflection[2] = {0, 0};
    float64 deflection_rate[2] = {0, 0};
    float64 rotation_angle = 0;
    float64 RotationSpeed = 0;
    float64 rotation_acceleration = 0;
    float64 load = 0;
    float64 load_rate = 0;
    float64 skid_value = 0;
    float64 skid_rate = 0;
    // A connectable input whose value is read through zvgetinput when needed, not stored here.
    zvgetinput<float64> InputBrake;
    float64 BrakeStrength = 1;
    uint32 angle_message = 0;
    uint32 speed_message = 0;
    uint32 ground_message = 0;
    uint32 deformation_message = 0;
    // The default's first three components form the unit z vector and the fourth is 0.
    zvvector4d ground{0, 0, 1, 0};
    zvvector4d deformation;
    float64 elevation = 0;
    float64 Torque = 0;
    float64 Kumba = 0;
};

// Unlike wheel, it keeps an anchor point with its rate and an anchored flag, and its settings are
// held to the ranges given by the constants below.
class wheelhull : public zvuniverse
{
    ZV_DECLARE_TYPE(wheelhull)
public:
    // The ranges Initialise holds the settings to, with an error line: Radius 1 mm to 100 m, K and D
    // 0 to 1e12, the three coefficients 0 to 100.
    static constexpr float64 kLeastRadius = 1e-3;
    static constexpr float64 kLargestRadius = 100.0;
    static constexpr float64 kLargestStiffness = 1e12;
    static constexpr float64 kLargestFriction = 100.0;

    wheelhull();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void Transform(const zvvector3d& position, const zvmatrix3d& orientation) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;
    void CheckContact(float64 time_step) override;

    // The brake demand limited to [0, 1]; not a number counts as 0.
    float64 BrakeFraction() const;

    rigidbody* Body = nullptr;
    zvcollision_sphere shape{0.0};
    float64 K = 0;
    float64 D = 0;
    // The default 0.5 lies inside [kLeastRadius, kLargestRadius], so an unset hull wheel stays
    // within the radius range.
    float64 Radius = 0.5;
    float64 CorneringFactor = 0.1;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d top_point;
    zvvector3d bottom_point;
    zvvector3d axis_x{1, 0, 0};
    zvvector3d axis_y{0, 1, 0};
    zvvector3d axis_z{0, 0, 1};
    // The defaults 0.04, 1 and 1 all lie inside [0, kLargestFriction].
    float64 RollingFrictionCoefficient = 0.04;
    float64 LateralFrictionCoefficient = 1;
    float64 BrakeCoefficient = 1;
    zvvector3d anchor;
    zvvector3d anchor_rate;
    uint8 anchored = 0;
    float64 rotation_angle = 0;
    float64 rotation_speed = 0;
    float64 rotation_acceleration = 0;
    zvgetinput<float64> BrakeControl;
    uint32 angle_message = 0;
    uint32 speed_message = 0;
    uint32 ground_message = 0;
    float64 load = 0;
    zvvector4d ground{0, 0, 1, 0};
    // Rolling coefficient of the last contact step.
    float64 rolling_coefficient = 0;
};

// One contact point: its position, plus two deflection components with their rates.
struct skid_point
{
    zvvector3d position;
    float64 deflection[2] = {0, 0};
    float64 deflection_rate[2] = {0, 0};
};

class skid : public zvuniverse
{
    ZV_DECLARE_TYPE(skid)
public:
    // Sizes points, so the valid point indices run from 0 to 7.
    static constexpr uint32 kMaxPoints = 8;

    skid();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void Transform(const zvvector3d& position, const zvmatrix3d& orientation) override;
    void CheckContact(float64 time_step) override;

    rigidbody* Body = nullptr;
    zvcollision_sphere shape{0.0};
    float64 Length = 0;
    float64 K = 0;
    float64 D = 0;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d reference_point;
    zvvector3d axis_x{1, 0, 0};
    zvvector3d axis_y{0, 1, 0};
    zvvector3d axis_z{0, 0, 1};
    // Starts at 0; indices below it address points, so it cannot usefully exceed kMaxPoints.
    uint32 point_count = 0;
    skid_point points[kMaxPoints];

private:
    // The state count as an index bound: unsigned halving and parity are plain shifts and masks.
    uint32 StateCount() const { return ny > 0 ? uint32(ny) : 0; }
};
