#pragma once
// Flexible parts bent on the card: the geometry follows body 0, and a quadratic bending profile
// from the orientations of body 0 and body 1 goes to the bending shaders. The second class adds a
// deformation along a direction, scaled by an input, on one side of a plane.
#include "foundation/zvlink.h"
#include "graphics/graphics_lighted.h"

class bendingbodygraphics : public graphics_lighted
{
    ZV_DECLARE_TYPE(bendingbodygraphics)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override { ResetLocal(); }
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override { UpdateFromBody(); }
    bool PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind) override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);
    // The profile coefficients for l, the dot product of body 1's z axis with body 0's y axis.
    void ComputeBending(float64 l);

    uint32 PositionID1 = 0;
    uint32 OrientationID1 = 0;
    float64 Range0 = 1.0;
    float64 Range1 = 2.0;
    zvmatrix4d body1_matrix = zvmatrix4d::Identity();
    zvgetinput<zvmatrix4d> InputTransform;
    zvmatrix4d bending_rotation = zvmatrix4d::Identity();
    zvvector4d bending;
    // Zero for this class; the second class computes them.
    zvvector4d bending_normal;
    zvvector4d bending_direction;

protected:
    // Standard bending shaders in slots 1 and 0 and the depth twin in slot 2 of a patch.
    void AttachStandardBending(zvxglpatch& patch, zvshader_manager& shaders);
};

class bendingbody2graphics : public bendingbodygraphics
{
    ZV_DECLARE_TYPE(bendingbody2graphics)
public:
    void LoadResources(const zvstring& model_folder) override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> InputBending;
    zvvector3d BendingAxis{1, 0, 0};
    zvvector3d BendingCenter;
    zvvector3d BendingDirection{0, 0, 1};
};
