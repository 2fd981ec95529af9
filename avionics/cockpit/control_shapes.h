#pragma once
// The pick volumes of cockpit controls: box, solid cylinder, clipped hollow cylinder (a ring
// sector) and sphere, each in the control's current frame. The axis of both cylinders is the
// local x axis; angles of the ring sector run from the local y axis towards z.
#include "avionics/cockpit/zvcontrol.h"

class control_box : public zvcontrol
{
    ZV_DECLARE_TYPE(control_box)
public:
    float64 DistanceToPoint(const zvvector3d& point) override;
    zvvector2d IntersectSegment(const zvvector3d& p0, const zvvector3d& p1) override;
    void AddOutline(zvslist<zvvector3d>& vertices) override;

    zvvector3d Dimensions{0.02, 0.02, 0.02};  // full edge lengths along the local axes
};

class control_cylinder : public zvcontrol
{
    ZV_DECLARE_TYPE(control_cylinder)
public:
    float64 DistanceToPoint(const zvvector3d& point) override;
    zvvector2d IntersectSegment(const zvvector3d& p0, const zvvector3d& p1) override;
    void AddOutline(zvslist<zvvector3d>& vertices) override;

    float64 Radius = 0.01;
    float64 Length = 0.05;
};

class control_cylinder_clipped : public zvcontrol
{
    ZV_DECLARE_TYPE(control_cylinder_clipped)
public:
    float64 DistanceToPoint(const zvvector3d& point) override;
    zvvector2d IntersectSegment(const zvvector3d& p0, const zvvector3d& p1) override;
    void AddOutline(zvslist<zvvector3d>& vertices) override;

    // The point of the shape nearest to q, in the model frame. The sector is Start <= End within
    // one turn; its two cut faces are not wrapped around.
    zvvector3d ClosestPoint(const zvvector3d& q) const;

    float64 Radius = 0.01;
    float64 InnerRadius = 0.005;
    float64 Length = 0.02;
    float64 Start = 1.0;
    float64 End = 2.0;
};

class control_sphere : public zvcontrol
{
    ZV_DECLARE_TYPE(control_sphere)
public:
    float64 DistanceToPoint(const zvvector3d& point) override;
    // (gap, nearest parameter) when the line passes beside the sphere, (0, entry parameter) when it
    // meets it: no miss value except for a segment of zero length.
    zvvector2d IntersectSegment(const zvvector3d& p0, const zvvector3d& p1) override;
    void AddOutline(zvslist<zvvector3d>& vertices) override;

    float64 Radius = 0.02;
};
