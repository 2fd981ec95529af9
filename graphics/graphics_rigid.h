#pragma once
// Rigid pieces placed relative to a simulated body: carried along (rigid), sliding along an axis
// (moving), turning about a hinge (hinged) or about an axis (rotating).
#include "graphics/graphics_evaluation.h"
#include "graphics/graphics_lighted.h"

class rigidbodygraphics : public graphics_lighted
{
    ZV_DECLARE_TYPE(rigidbodygraphics)
public:
    void InitTransform() override;
    float64 GetSortOffset(zvxglgeometry* geometry) override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    zvvector3d Shift;
    float64 DrawingSequence = 0;
    zvgetinput<zvmatrix4d> InputTransform;
};

class movinggraphics : public graphics_lighted
{
    ZV_DECLARE_TYPE(movinggraphics)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void InitTransform() override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    uint32 AngleID = 0;
    zvvector3d Axis{0, 0, 1};  // its length scales the travel
    float64 travel = 0;
    float64 Pos0 = 0;
    float64 Pos1 = 1;
    graphics* Graphics = nullptr;  // its world transform replaces the body matrix
};

class hingedbodygraphics : public graphics_lighted
{
    ZV_DECLARE_TYPE(hingedbodygraphics)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void InitTransform() override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    // The hinge rotation about the pivot alone: no Shift, body or parent.
    zvmatrix4d Output();
    static void RegisterProperties(zvtypeinfo& type);

    uint32 AngleID = 0;
    zvvector3d Axis{0, 0, 1};
    zvvector3d Pivot;
    float64 hinge = 0;
    float64 AngleMax = 1;
    zvvector3d Shift;
    graphics* Graphics = nullptr;
    zvgetinput<float64> InputAngle;  // when connected it replaces the message value
    graphics_evaluation evaluation;   // Output linked back into InputAngle reads the default
};

class rotatingbodygraphics : public graphics_lighted
{
    ZV_DECLARE_TYPE(rotatingbodygraphics)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void InitTransform() override;
    void UpdateTransform() override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    uint32 AngleID = 0;
    zvvector3d Axis{0, 0, 1};
    zvvector3d Pivot;
    float64 angle = 0;
    zvvector3d Shift;
    zvgetinput<zvmatrix4d> InputTransform;
};
