#pragma once
// Viewpoints fixed to a rigid body of the aircraft. Every output pass each sends its world
// position, velocity and orientation as one camera message for the scene's views. `camera` is
// rigidly attached; `camera_head` hangs a small head body of its own on a spring and a damper at
// its attachment point, so that the pilot's view lags and sways with the accelerations.
//
// Without a linked body a camera sends nothing and pushes nothing.
#include "simulation/modelmanager/rigidbody.h"

class camera : public zvuniverse
{
    ZV_DECLARE_TYPE(camera)
public:
    camera();

    void CollectModelInfo(zvmodel_summary& summary) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d y_axis{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d offset_body;
    zvvector3d axes_body[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    zvvector3d Direction{1, 0, 0};
    bool InCockpit = false;
    uint32 output_id = 0;
    uint64 name_hash = 0;
    zvstring Description;
    zvstring Tags;
    bool MirrorCamera = false;
};

class camera_head : public zvuniverse
{
    ZV_DECLARE_TYPE(camera_head)
public:
    camera_head();

    void CollectModelInfo(zvmodel_summary& summary) override;
    // The head body, on the first call only.
    zvslist<zvuniverse*> CreateSubElements() override;
    // The spring and damper between the attachment frame on the body and the head.
    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    // The head's position relative to the body, in model coordinates.
    zvvector3d Output() const;

    rigidbody* Body = nullptr;
    rigidbody* head = nullptr;  // owned by the model once handed out
    // Spring and damper of the head's position and turn: 0 to 1e9; outside or NaN, an error line
    // and the default.
    float64 Kf = 10.0;
    float64 Df = 1.0;
    float64 Kt = 0.02;
    float64 Dt = 0.01;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d offset_body;
    zvvector3d axes_body[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    zvvector3d Direction{1, 0, 0};
    bool InCockpit = true;
    uint32 output_id = 0;
    uint64 name_hash = 0;
    zvstring Description;
    zvstring Tags;
};
