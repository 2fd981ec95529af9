#pragma once
// Lit parts deformed on the card from values computed once per frame: a lip whose deformation
// zone moves along a short curve, and a ring of identical elements that all turn and move alike.
#include "foundation/zvlink.h"
#include "graphics/graphics_lighted.h"

class graphics_lip : public graphics_lighted
{
    ZV_DECLARE_TYPE(graphics_lip)
public:
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);
    // The tangent, axis, centre and deformation for the position on the curve through Base.
    void ComputeLipParameters(float64 position);

    float64 Rotation = 0;
    float64 Deformation = 0;
    float64 Length = 0;
    float64 Fade = 0;
    zvslist<zvvector3d> Base;  // body frame; the first three are used
    zvgetinput<float64> InputPosition;
    zvvector3d Shift;
    zvvector4d lip_tangent;  // w: the curve mode, 0 along a line, 4 along the Bezier halves
    zvvector4d lip_axis;
    zvvector4d lip_centre;
    zvvector4d lip_deformation;
};

class graphics_ring : public graphics_lighted
{
    ZV_DECLARE_TYPE(graphics_ring)
public:
    static constexpr int32 kWeightsSlot = 3;

    void PrepareGeometry() override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void UpdateTransform() override;
    static void RegisterProperties(zvtypeinfo& type);

    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d RotationAxis{0, 0, 1};
    zvvector3d TranslationAxis;
    float64 Radius = 1.0;
    zvgetinput<float64> InputRotation;
    zvgetinput<float64> InputTranslation;
    uint32 element_count = 0;
    // Per element: the quaternion (x, y, z, w) of the turn's transpose, then the translation (w 1).
    zvslist<zvvector4d> element_transforms;
};
