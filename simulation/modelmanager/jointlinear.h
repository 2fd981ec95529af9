#pragma once
// A six-axis spring and damper between two rigid bodies, with preloads, driven rotations of the
// joint frames, a driven shift along the joint's z axis and release limits that break it for good.
// With Rigid set it applies nothing: the model manager joins its bodies into a body system.
#include "simulation/modelmanager/rigidbody.h"

class jointlinear : public zvuniverse
{
    ZV_DECLARE_TYPE(jointlinear)
public:
    // The model's fixed message number of the release signal.
    static constexpr uint32 kReleaseMessageNumber = 14;
    enum : int32
    {
        kIntact = 0,
        kReleased = 1,   // in the last Update, not yet announced
        kAnnounced = 2,
    };

    jointlinear();

    void Update(float64 time) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    // Separation of the joint points along the joint's z axis on Body0, without rotation and shift.
    float64 Output() const;
    // Both bodies linked (a misspelt name leaves one unset).
    bool HasBodies() const { return Body0 && Body1; }

    rigidbody* Body0 = nullptr;
    rigidbody* Body1 = nullptr;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d R0;
    float64 Kfx = 0, Kfy = 0, Kfz = 0;
    float64 Dfx = 0, Dfy = 0, Dfz = 0;
    float64 Ktx = 0, Kty = 0, Ktz = 0;
    float64 Dtx = 0, Dty = 0, Dtz = 0;
    float64 ForceMax = 0;
    float64 TorqueMax = 0;
    zvvector3d PreLoad;
    zvvector3d PreTension;
    zvgetinput<float64> Rotation0Control;
    zvvector3d Rotation0Axis{1, 0, 0};
    zvvector3d rotation_axis0{1, 0, 0};
    float64 Rotation0Angle = 0;
    zvgetinput<float64> Rotation1Control;
    zvvector3d Rotation1Axis{1, 0, 0};
    zvvector3d rotation_axis1{1, 0, 0};
    float64 Rotation1Angle = 0;
    zvgetinput<float64> ShiftControl;
    zvvector3d FreeDirection;
    int32 Rigid = 0;
    zvvector3d axes0[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    zvvector3d anchor0;
    zvvector3d axes1[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    zvvector3d anchor1;
    float64 kyz = 0, kxz = 0, kxy = 0;
    int32 release_state = kIntact;
    uint32 release_message = 0;
};
