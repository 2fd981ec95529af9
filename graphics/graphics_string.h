#pragma once
// Strings drawn by the yaw-string shaders: a string through eight points that the simulation
// moves, and a yaw string that receives a direction. The straight model is bent on the card by one
// transform per segment.
#include "foundation/zvlink.h"
#include "graphics/graphics_body.h"

class graphics_string : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_string)
public:
    static constexpr int32 kPointCount = 9;

    graphics_string();
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override { ResetLocal(); }
    void UpdateTransform() override;
    static void RegisterProperties(zvtypeinfo& type);
    // The rotation that turns X0 onto the direction of d; the identity when they are (anti)parallel.
    zvmatrix4d Align(const zvvector3d& d) const;

    uint32 Position1ID = 0, Position2ID = 0, Position3ID = 0, Position4ID = 0;
    uint32 Position5ID = 0, Position6ID = 0, Position7ID = 0, Position8ID = 0;
    zvslist<zvvector3d> points;  // point 0 is R0; 1 to 8 from the messages, in the body frame
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};  // stored, read by nothing
    zvvector3d Z0{0, 0, 1};  // stored, read by nothing
    zvslist<zvmatrix4d> segment_transforms;
    float64 Length = 1.0;
    zvmatrix4d root_turn = zvmatrix4d::Identity();  // Q0, the turn about the root towards point 1
};

class graphics_yawstring : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_yawstring)
public:
    graphics_yawstring();
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override { ResetLocal(); }
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override { UpdateFromBody(); }
    static void RegisterProperties(zvtypeinfo& type);

    uint32 DirectionID = 0;
    float64 Range0 = 1.0;  // stored, read by nothing
    float64 Range1 = 2.0;  // stored, read by nothing
    zvgetinput<zvmatrix4d> InputTransform;  // linked, read by nothing
    zvvector3d direction{1, 0, 0};
    zvvector3d unit_direction{1, 0, 0};
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvslist<zvmatrix4d> segment_transforms;  // kept at the identity: the yaw string is drawn straight
};
