#pragma once
// State-vector helpers of the elements that carry the 14 states of a rigid body: row vectors, a
// vector v mapped by a matrix M as v·M, the storage m[3i .. 3i+2] of a zvmatrix3d being row i.
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/zvuniverse.h"

namespace zvrow
{
using body_frame::RowTimes;  // v·M
using body_frame::RowTimesTransposed;  // v·Mᵀ
inline constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
inline constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
inline constexpr zvvector3d Times(const zvvector3d& a, float64 s) { return zvvec3::Scale(a, s); }
inline constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
inline constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }

// A·B of row-major matrices is B x A in the engine's column-major product.
inline zvmatrix3d RowProduct(const zvmatrix3d& a, const zvmatrix3d& b)
{
    zvmatrix3d out;
    zvmath::MultiplyMatrix3(b, out, a);
    return out;
}

// ((v·Rᵀ)·M)·R: a body-frame matrix applied to a world vector, with R's rows the body axes.
inline zvvector3d ThroughBodyFrame(const zvvector3d& v, const zvmatrix3d& rotation, const zvmatrix3d& m)
{
    return RowTimes(RowTimes(RowTimesTransposed(v, rotation), m), rotation);
}

inline void ReadVector(const float64* y, zvvector3d& v) { v = {y[0], y[1], y[2]}; }
inline void WriteVector(float64* y, const zvvector3d& v)
{
    y[0] = v.x;
    y[1] = v.y;
    y[2] = v.z;
}
inline void ReadQuaternion(const float64* y, zvquaterniond& q) { q = {y[0], y[1], y[2], y[3]}; }
inline void WriteQuaternion(float64* y, const zvquaterniond& q)
{
    y[0] = q.w;
    y[1] = q.x;
    y[2] = q.y;
    y[3] = q.z;
}

// q̇ = (0, ω/2) ⊗ q
inline zvquaterniond OrientationRate(const zvvector3d& w, const zvquaterniond& q)
{
    const zvquaterniond half_omega{0, w.x / 2, w.y / 2, w.z / 2};
    zvquaterniond rate;
    half_omega.Multiply(rate, q);
    return rate;
}

// ω = 2·vec(q̇ ⊗ q̄)
inline zvvector3d AngularVelocity(const zvquaterniond& rate, const zvquaterniond& q)
{
    zvquaterniond product;
    rate.Multiply(product, zvquaterniond{q.w, -q.x, -q.y, -q.z});
    return {2 * product.x, 2 * product.y, 2 * product.z};
}

// Second derivative of the unit quaternion: ½·((−|ω|²/2, ω̇) ⊗ q), written to out[0..3].
inline void WriteOrientationAcceleration(float64* out, const zvvector3d& w, const zvvector3d& w_dot,
                                         const zvquaterniond& q)
{
    const zvquaterniond factor{-Dot(w, w) / 2, w_dot.x, w_dot.y, w_dot.z};
    zvquaterniond second;
    factor.Multiply(second, q);
    WriteQuaternion(out, {second.w / 2, second.x / 2, second.y / 2, second.z / 2});
}

// Position and velocity words, then (with_orientation) the quaternion and its rate.
inline void WriteDescriptors(uint32* words, bool with_orientation)
{
    for (int32 i = 0; i < 3; ++i)
    {
        words[i] = zvuniverse::kStateBodyPosition;
        words[3 + i] = zvuniverse::kStateVelocity;
    }
    if (!with_orientation)
        return;
    for (int32 i = 0; i < 4; ++i)
    {
        words[6 + i] = zvuniverse::kStateOrientation;
        words[10 + i] = zvuniverse::kStateOrientationRate;
    }
}
}  // namespace zvrow
