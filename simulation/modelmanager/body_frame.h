#pragma once
// Row-vector frame arithmetic shared by the elements that act on rigid bodies: a vector v is
// mapped by a matrix M as v·M, the storage m[3i .. 3i+2] being row i.
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"

namespace body_frame
{
// v·M
inline zvvector3d RowTimes(const zvvector3d& v, const zvmatrix3d& m)
{
    const float64* r = m.m;
    return {v.x * r[0] + v.y * r[3] + v.z * r[6], v.x * r[1] + v.y * r[4] + v.z * r[7],
            v.x * r[2] + v.y * r[5] + v.z * r[8]};
}

// v·Mᵀ
inline zvvector3d RowTimesTransposed(const zvvector3d& v, const zvmatrix3d& m)
{
    const float64* r = m.m;
    return {v.x * r[0] + v.y * r[1] + v.z * r[2], v.x * r[3] + v.y * r[4] + v.z * r[5],
            v.x * r[6] + v.y * r[7] + v.z * r[8]};
}

// A model-frame point relative to the body's reference point, in body coordinates.
inline zvvector3d ModelPointInBody(const zvvector3d& point, const rigidbody& body)
{
    return RowTimesTransposed(zvvec3::Subtract(point, body.R0), body.B0);
}

// force_sum += F and moment_sum += lever × F, the lever in world axes from the body position.
inline void ApplyAtLever(rigidbody& body, const zvvector3d& lever, const zvvector3d& force)
{
    body.force_sum = zvvec3::Add(body.force_sum, force);
    body.moment_sum = zvvec3::Add(body.moment_sum, zvvec3::Cross(lever, force));
}

// F applied at a point given in body coordinates.
inline void ApplyAtBodyPoint(rigidbody& body, const zvvector3d& point, const zvvector3d& force)
{
    ApplyAtLever(body, RowTimes(point, body.rotation), force);
}
}  // namespace body_frame
