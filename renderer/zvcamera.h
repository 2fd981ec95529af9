#pragma once
// The camera of a three-dimensional view: orientation, position and projection window, the view
// and projection matrices made from them, and a lazily built frustum that bounding spheres are
// tested against. Right-handed as usual for OpenGL: the view looks down its own negative z axis.
#include "foundation/zvmath_types.h"
#include "scene_data/zvxglpatch.h"

// At most eight points; a point beyond the eighth is dropped.
struct zvcamera_corners
{
    static constexpr uint32 kCapacity = 8;
    void Add(const zvvector3d& point)
    {
        if (count < kCapacity)
            points[count++] = point;
    }

    uint32 count = 0;
    zvvector3d points[kCapacity];
};

// Corners 0-3 lie on the near distance and 4-7 on the far one, each four in the order left-bottom,
// right-bottom, right-top, left-top. Plane normals point into the view volume; a point p lies
// inside a plane when normal . p - distance >= 0.
struct zvcamera_frustum
{
    struct plane
    {
        zvvector3d normal;
        float64 distance = 0;
    };

    zvcamera_corners corners;
    uint32 plane_count = 0;
    plane planes[6];
};

class zvcamera
{
public:
    // Looks along +x with z up through a 90-degree window.
    zvcamera();
    virtual ~zvcamera() = default;
    zvcamera(const zvcamera&) = default;
    zvcamera& operator=(const zvcamera&) = default;

    // Keeps the window's height/width ratio; nothing below a change of 1e-5.
    virtual void SetHalfWidth(float64 half_width);

    void SetOrthographic(float64 left_edge, float64 right_edge, float64 bottom, float64 top, float64 near_distance,
                         float64 far_distance);
    // Aspect is height over width; a far distance not above 0 means no far plane.
    void SetPerspective(float64 half_width, float64 aspect, float64 near_distance, float64 far_distance);
    void SetPerspectiveShifted(float64 centre_x_, float64 centre_y_, float64 half_width, float64 aspect,
                               float64 near_distance, float64 far_distance);
    void SetLookAt(const zvvector3d& position_, const zvvector3d& direction_, const zvvector3d& up_);
    // Recomputes both matrices; the frustum is rebuilt on its next use.
    void Update();

    const zvcamera_frustum& GetFrustum();
    // False when the sphere lies wholly outside one frustum plane.
    bool IsSphereVisible(const zvxglsphere& sphere);
    void GetRotationMatrix(zvmatrix4d& out) const;
    // The window corners at the near and far distances; in perspective a far distance not above 0
    // stands for 1e10.
    void GetCorners(zvcamera_corners& out) const;
    // The window corners at two distances along the direction, taken as they are.
    void GetCornersBetween(zvcamera_corners& out, float64 distance1, float64 distance2) const;

    zvvector3d direction{1, 0, 0};
    zvvector3d left{0, 1, 0};
    zvvector3d up{0, 0, 1};
    zvvector3d position;
    float64 near_distance = 0.1;
    float64 far_distance = 100000.0;
    float64 view_width = 2.0;   // of the window at distance 1 (perspective) or in world units
    float64 view_height = 2.0;
    float64 centre_x = 0;       // window centre, positive to the right
    float64 centre_y = 0;       // positive up
    uint8 orthographic = 0;
    uint8 inside_view = 0;      // the view is taken from inside a model
    uint64 view_name_hash = 0;  // hashed name of the view the camera shows
    zvmatrix4d projection_matrix;
    zvmatrix4d view_matrix;
    uint8 frustum_dirty = 1;
    zvcamera_frustum frustum;

private:
    void BuildFrustum();
};
