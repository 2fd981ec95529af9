/*
 * Geometry helpers for culling and level of detail. Points and boxes are moved by 4x4 matrices,
 * boxes are tested against the camera's frustum planes, and spheres are judged by distance and by
 * the angle they subtend. TransformVolume and IsBoxVisible both build the eight box corners
 * through GetBoxCorners. IsLargeEnough compares its result against the process-wide threshold from
 * zvscene_settings::Current.
 */
#include "foundation/zvvector3.h"
#include "scene/zvscene.h"

#include <cmath>

namespace
{
float64 SquaredDistance(const zvvector3d& a, const zvvector3d& b)
{
    const zvvector3d d = zvvec3::Subtract(a, b);
    return zvvec3::Dot(d, d);
}
}  // namespace

zvvector3d zvscene::TransformPoint(const zvmatrix4d& m, const zvvector3d& p)
{
    // Uses the upper three rows as an affine transform with p taken as w = 1. The bottom row is
    // ignored, so there is no perspective divide.
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

zvscene_settings& zvscene_settings::Current()
{
    static zvscene_settings settings;
    return settings;
}

void zvscene::GetBoxCorners(zvcamera_corners& out, const zvxglbox& box, const zvmatrix4d& matrix)
{
    out.count = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i pick maximum or minimum for x, y and z, so i = 5 gives (max.x,
        // min.y, max.z).
        const zvvector3d corner{(i & 1) ? box.maximum.x : box.minimum.x, (i & 2) ? box.maximum.y : box.minimum.y,
                                (i & 4) ? box.maximum.z : box.minimum.z};
        out.Add(TransformPoint(matrix, corner));
    }
}

void zvscene::TransformVolume(zvscene_volume& out, const zvscene_volume& volume, const zvmatrix4d& matrix)
{
    zvscene_volume moved;
    moved.sphere.center = TransformPoint(matrix, volume.sphere.center);
    // The radius is kept as it is, so any scale in the matrix does not change it.
    moved.sphere.radius = volume.sphere.radius;
    // An empty box has no corners to move; it stays empty.
    if (volume.box.IsSet())
    {
        zvcamera_corners corners;
        GetBoxCorners(corners, volume.box, matrix);
        // The result is the axis-aligned box around the eight moved corners, which grows after a
        // rotation.
        for (uint32 i = 0; i < corners.count; ++i)
            moved.box.Extend(corners.points[i].x, corners.points[i].y, corners.points[i].z);
    }
    // The result is built in a local first, so out may be the same object as volume.
    out = moved;
}

bool zvscene::IsBoxVisible(const zvxglbox& box, zvcamera& camera)
{
    const zvcamera_frustum& frustum = camera.GetFrustum();
    zvcamera_corners corners;
    GetBoxCorners(corners, box, zvmatrix4d::Identity());
    for (uint32 p = 0; p < frustum.plane_count; ++p)
    {
        const zvcamera_frustum::plane& plane = frustum.planes[p];
        uint32 outside = 0;
        for (uint32 i = 0; i < corners.count; ++i)
            if (zvvec3::Dot(plane.normal, corners.points[i]) - plane.distance < 0)
                ++outside;
        // A box is culled only when all eight corners lie behind a single plane; a box outside
        // several planes partly may still count as visible.
        if (outside == corners.count)
            return false;
    }
    return true;
}

bool zvscene::IsVolumeVisible(const zvxglsphere& sphere, const zvxglbox& box, zvcamera& camera)
{
    // A radius of zero or less skips the sphere test, leaving the box test to decide.
    if (sphere.radius > 0 && !camera.IsSphereVisible(sphere))
        return false;
    return IsBoxVisible(box, camera);
}

bool zvscene::IsSphereNear(const zvxglsphere& sphere, const zvcamera& camera, float64 distance)
{
    // True when the centre is closer than sqrt(r² + d²): with r = 3 and d = 4 that means within 5
    // units.
    return sphere.radius * sphere.radius + distance * distance > SquaredDistance(sphere.center, camera.position);
}

bool zvscene::IsLargeEnough(const zvxglsphere& sphere, const zvcamera& camera, float64 factor)
{
    if (camera.orthographic)
        return true;
    const float64 distance = std::sqrt(SquaredDistance(sphere.center, camera.position));
    // The angular diameter 2·atan(r / distance) as a fraction of view_width: r = 1 at distance 100
    // gives about 0.02 radians before the division. Orthographic cameras always pass.
    const float64 size = std::atan(sphere.radius / distance) * 2.0 / camera.view_width;
    return size > zvscene_settings::Current().lod_size_threshold * factor;
}
