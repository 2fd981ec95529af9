#pragma once
// Nodes that produce 4 x 4 transforms for part graphics and for other transform nodes. Outputs are
// computed at every read; the matrix of the last evaluation is kept in the node.
#include "graphics/graphics_evaluation.h"

// Turns about Axis through Pivot by -InputAngle, then applies InputTransform when it is linked.
class graphics_rotation : public graphics
{
    ZV_DECLARE_TYPE(graphics_rotation)
public:
    void InitTransform() override;
    void Scale(float64 factor, bool flag) override;
    zvmatrix4d Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> InputAngle;
    zvgetinput<zvmatrix4d> InputTransform;
    zvvector3d Axis{1, 0, 0};
    zvvector3d Pivot;
    zvmatrix4d node_matrix = zvmatrix4d::Identity();
    graphics_evaluation evaluation;
};

// Moves along Axis by Input; the distance is not scaled with the model.
class graphics_translation : public graphics
{
    ZV_DECLARE_TYPE(graphics_translation)
public:
    void InitTransform() override;
    zvmatrix4d Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    zvgetinput<zvmatrix4d> InputTransform;
    zvvector3d Axis{1, 0, 0};
    zvmatrix4d node_matrix = zvmatrix4d::Identity();
    graphics_evaluation evaluation;
};

// A rod between Joint0 carried by InputTransform0 and Joint1 carried by InputTransform1. The output
// is the identity in the pose of InitTransform: local_transform keeps the inverse of that pose.
class graphics_linkage : public graphics
{
    ZV_DECLARE_TYPE(graphics_linkage)
public:
    static constexpr uint32 kAttachFirst = 0;
    static constexpr uint32 kAttachSecond = 1;
    static constexpr uint32 kAttachMiddle = 2;  // stretches with the link
    static constexpr float64 kCollapsedAxis = 1e-4;

    void InitTransform() override;
    void Scale(float64 factor, bool flag) override;
    zvmatrix4d Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<zvmatrix4d> InputTransform0;
    zvgetinput<zvmatrix4d> InputTransform1;
    zvvector3d Joint0;
    zvvector3d Joint1{0, 0, 1};
    uint32 AttachTo = kAttachFirst;
    zvvector3d reference{0, 1, 0};  // perpendicular to the rest link, carried by InputTransform0
    zvmatrix4d linkage_matrix = zvmatrix4d::Identity();
    graphics_evaluation evaluation;

private:
    // Rewrites linkage_matrix from the inputs' values now.
    void ComputeLinkage();
};
