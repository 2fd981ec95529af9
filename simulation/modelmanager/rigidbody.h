#pragma once
// Bodies of the multibody model: the rigid body that carries mass, inertia and pose and turns the
// summed force and moment into the derivatives of its 14 states; the fixed body held in place (or
// driven by two inputs); and the point mass without orientation.
//
// Conventions: row vectors, a vector a is mapped by a matrix M as a·M; `rotation` has the body's
// axes in world coordinates as its rows (the storage m[3i .. 3i+2] is row i).
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody : public zvuniverse
{
    ZV_DECLARE_TYPE(rigidbody)
public:
    rigidbody();

    void CollectModelInfo(zvmodel_summary& summary) override;
    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void ProjectState() override;
    void Transform(const zvvector3d& position, const zvmatrix3d& orientation) override;
    void SetVelocity(const zvvector3d& linear, const zvvector3d& angular) override;
    void WriteOutputs(zvmessagepump& pump) override;
    // Published as <Name>.R, <Name>.V and <Name>.Q.
    void RegisterOutputs(zvmodelmanager& manager) override;
    // The same, with the result of the last message.
    bool SendOutputs(zvmessagepump& pump) const;

    // The weight of the body: Mass times the gravity of the linked aircraft (none without one).
    zvvector3d Weight() const;

    zvvector3d position;
    zvvector3d velocity;
    zvquaterniond orientation{1, 0, 0, 0};
    zvvector3d angular_velocity;
    zvmatrix3d rotation = zvmatrix3d::Identity();
    zvvector3d angular_momentum;
    zvvector3d R0;
    zvmatrix3d B0 = zvmatrix3d::Identity();
    zvquaterniond initial_orientation{1, 0, 0, 0};
    zvvector3d C0;
    zvvector3d force_sum;
    zvvector3d moment_sum;
    zvvector3d InertiaLength;
    zvmatrix3d Inertia{{1.0 / 1200.0, 0, 0, 0, 1.0 / 1200.0, 0, 0, 0, 1.0 / 1200.0}};
    zvmatrix3d inverse_inertia{{1200.0, 0, 0, 0, 1200.0, 0, 0, 0, 1200.0}};
    float64 Mass = 1.0;
    float64 inverse_mass = 1.0;
    zvvector3d acceleration;
    float64 peak_acceleration = 0.0;
    uint32 position_message = 0;
    uint32 velocity_message = 0;
    uint32 orientation_message = 0;
    bool absorbed = false;  // a body system has taken the body over
    bool fixed = false;
};

// A rigid body that does not move; while connected, its inputs set its position and orientation.
class fixed_body : public rigidbody
{
    ZV_DECLARE_TYPE(fixed_body)
public:
    fixed_body();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Transform(const zvvector3d& position, const zvmatrix3d& orientation) override;

    zvgetinput<zvvector3d> InputPosition;
    zvgetinput<zvquaterniond> InputOrientation;
    zvvector3d placed_position;
    zvmatrix3d placed_frame = zvmatrix3d::Identity();
};

// A mass without orientation; instruments make their test bodies from it.
class pointmass : public zvuniverse
{
    ZV_DECLARE_TYPE(pointmass)
public:
    pointmass();
    pointmass(const zvstring& name, const zvvector3d& position_in, float64 mass);

    void CollectModelInfo(zvmodel_summary& summary) override;
    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void Transform(const zvvector3d& position, const zvmatrix3d& orientation) override;
    void SetVelocity(const zvvector3d& linear, const zvvector3d& angular) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;
    bool SendOutputs(zvmessagepump& pump) const;

    zvvector3d position;
    zvvector3d velocity;
    zvvector3d R0;
    zvvector3d C0;
    zvvector3d force_sum;
    float64 Mass = 1.0;
    float64 inverse_mass = 1.0;
    zvvector3d acceleration;
    float64 peak_acceleration = 0.0;
    uint32 position_message = 0;
    uint32 velocity_message = 0;
};
