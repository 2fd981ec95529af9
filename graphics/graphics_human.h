#pragma once
// A skinned human figure of up to 128 bones. Each bone is given twice, in the bind pose (Bones)
// and in the posed skeleton (Pose); every frame the figure turns the pose inputs into one skinning
// matrix per bone, bends elbows so that the limbs keep their lengths, and uploads the matrices
// into a buffer texture that the figure's shader reads.
#include "graphics/graphics_body.h"

class zvrenderer_texture_buffer;

class graphics_human_bone
{
    ZV_DECLARE_RECORD_TYPE(graphics_human_bone)
public:
    static void RegisterProperties(zvtypeinfo& type);

    zvstring Name;  // a bone without a name is not counted
    int32 Parent = -1;
    zvvector3d R0;  // frame origin; after InitTransform a Bones entry holds its inverse bind matrix
    zvvector3d X0;
    zvvector3d Y0;
    zvvector3d Z0;
    zvgetinput<zvmatrix4d> InputTransform;  // read for Pose bones only
    int32 Type = 0;                         // 1 elbow; above 1000 copies bone Type - 1000
    zvvector3d joint_point;                 // where an elbow sits, carried from frame to frame
};

class graphics_human : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_human)
public:
    static constexpr int32 kMaxBones = 128;
    static constexpr int32 kElbow = 1;
    static constexpr int32 kCopyBase = 1000;

    graphics_human() = default;
    ~graphics_human() override;

    bool GetBoundingSphere(zvxglsphere& sphere) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void UpdateTransform() override;
    static void RegisterProperties(zvtypeinfo& type);

    uint32 DirectionID = 0;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvrenderer_texture_buffer* bone_texture = nullptr;  // owned; none without buffer textures
    int32 bone_count = 0;
    graphics_human_bone Bones[kMaxBones];
    graphics_human_bone Pose[kMaxBones];
    zvslist<zvmatrix4d> drivers;
    zvslist<zvmatrix4d> skinning;
    zvslist<float32> upload;  // 16 floats per bone, column by column
    zvvector3d sphere_centre;

private:
    // Elbows are counted bones below the last one; a Type-1 last bone has no child to aim at.
    bool IsElbow(int32 index) const { return index < bone_count - 1 && Pose[index].Type == kElbow; }
    void UpdateDrivers();
    void StepElbows();
    void UpdateSkinning();
    void Upload();
};
