#pragma once
// Links between two moving parts: a straight rod between a joint on each (linkage) and one arm of
// a two-arm link whose elbow keeps both arm lengths (torsion link). Each is modelled in place: the
// local transform undoes its rest frame, so the geometry moves by the change of the frame.
#include "graphics/graphics_lighted.h"

class linkagegraphics : public graphics_lighted
{
    ZV_DECLARE_TYPE(linkagegraphics)
public:
    void InitTransform() override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    // The link frame from the current joints into the world transform.
    void Solve();
    static void RegisterProperties(zvtypeinfo& type);

    graphics* Graphics0 = nullptr;  // null reads as the identity
    graphics* Graphics1 = nullptr;
    zvvector3d Joint0;
    zvvector3d Joint1{0, 0, 1};
    zvvector3d side{0, 1, 0};  // across the rod, not normalised
    uint32 AttachTo = 0;       // 0 at Joint0, 1 at Joint1, 2 centred and stretched
};

class torsionlinkgraphics : public graphics_lighted
{
    ZV_DECLARE_TYPE(torsionlinkgraphics)
public:
    void InitTransform() override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    graphics* Graphics0 = nullptr;
    graphics* Graphics1 = nullptr;
    zvvector3d Joint0;
    zvvector3d Joint1{0, 0, 1};
    zvvector3d Joint2{0, 0, 2};  // the elbow
    zvvector3d Axis{0, 1, 0};    // computed from the joints by InitTransform
    uint32 AttachTo = 0;         // 1 hangs this arm at Joint1, else at Joint0
    float64 arm_length0 = 0;     // Joint0 to Joint2
    float64 arm_length1 = 0;     // Joint1 to Joint2
};
