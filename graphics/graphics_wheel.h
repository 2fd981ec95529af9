#pragma once
// A wheel that follows its simulated body, turns about its axis by the rolling angle and hands
// the wheel shader what it needs to flatten the tyre towards the ground.
#include "graphics/graphics_body.h"

class graphics_wheel : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_wheel)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    // The rolling rotation about Axis through the origin; the identity while Axis is zero.
    zvmatrix4d Rolling() const;
    // The ground direction in the turning wheel's axes with Radius; (0, 0, 0, Radius) before any
    // ground data arrives.
    zvvector4d WheelDirection() const;
    zvvector4d WheelCentre() const { return {Pivot.x, Pivot.y, Pivot.z, RimRadius}; }
    zvvector4d WheelDeformation() const { return {deformation[0], deformation[1], deformation[2], deformation[3]}; }

    uint32 AngleID = 0;
    uint32 GroundID = 0;
    uint32 DeformationID = 0;
    float64 Radius = 0.5;
    float64 RimRadius = 0.25;
    zvvector3d Axis;
    zvvector3d Pivot;
    float64 angle = 0;
    zvvector3d Shift;
    float64 ground[4] = {0, 0, 0, 0};  // the first three point to the ground
    float64 deformation[4] = {0, 0, 0, 0};
};
