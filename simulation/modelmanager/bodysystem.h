#pragma once
// Rigid bodies joined by rigid joints move as one: the body system carries the 14 states of one
// rigid body, sums what other elements put on its members and writes its pose back into them.
#include "simulation/modelmanager/rigidbody.h"

class bodysystem : public zvuniverse
{
    ZV_DECLARE_TYPE(bodysystem)
public:
    static constexpr int32 kMaximumBodies = 32;

    bodysystem();

    void CollectModelInfo(zvmodel_summary& summary) override;
    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void ProjectState() override;
    void Transform(const zvvector3d& position, const zvmatrix3d& orientation) override;
    void SetVelocity(const zvvector3d& linear, const zvvector3d& angular) override;
    void WriteOutputs(zvmessagepump& pump) override;

    // False (nothing added) once the system is full.
    bool AddBody(rigidbody* body);

    zvvector3d position;
    zvvector3d angular_momentum;
    zvquaterniond orientation{1, 0, 0, 0};
    zvmatrix3d rotation = zvmatrix3d::Identity();
    zvvector3d velocity;
    zvvector3d angular_velocity;
    zvvector3d force_sum;
    zvvector3d moment_sum;
    zvmatrix3d system_inertia = zvmatrix3d::Identity();
    zvmatrix3d inverse_inertia = zvmatrix3d::Identity();
    float64 total_mass = 0.0;
    float64 inverse_mass = 0.0;
    int32 body_count = 0;
    rigidbody* bodies[kMaximumBodies] = {};
    zvvector3d body_offsets[kMaximumBodies];
    zvmatrix3d body_rotations[kMaximumBodies];
};

// Groups the bodies of the rigid joints ("jointlinear" with Rigid set) of the manager's dynamics
// list into body systems: the members move to the absorbed list, each system goes to the end of
// the dynamics list. The joints stay.
void BuildBodySystems(zvmodelmanager& manager);
