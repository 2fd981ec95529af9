#pragma once
// What the body-mounted instruments share: points and axes given in model coordinates carried
// into the frame of their rigid body, and the body's current axes and motion in world axes.
// Row-vector convention as in body_frame.h: a body vector b is b·rotation in world axes.
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/body_frame.h"

#include <cmath>

namespace instrument_mount
{
// A model-frame point in body coordinates.
inline zvvector3d PointInBody(const zvvector3d& point, const rigidbody& body)
{
    return body_frame::ModelPointInBody(point, body);
}

// A model-frame direction, made unit length, in body coordinates. A zero axis has no direction
// to normalise and is carried over as it is.
inline zvvector3d AxisInBody(zvvector3d axis, const rigidbody& body)
{
    zvvec3::NormalizeIfLong(axis);
    return body_frame::RowTimesTransposed(axis, body.B0);
}

// A body vector in world axes.
inline zvvector3d ToWorld(const zvvector3d& v, const rigidbody& body) { return body_frame::RowTimes(v, body.rotation); }

// Row i of the storage: the body's x (nose), y or z axis in world axes for a body rotation.
inline zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// Velocity of the body point at the world lever r from the body's position: v + ω × r.
inline zvvector3d PointVelocity(const rigidbody& body, const zvvector3d& lever)
{
    return zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, lever));
}

// asin with its argument held to [-1, 1]: a product of unit vectors may round past 1.
inline float64 ClampedAsin(float64 s) { return std::asin(s < -1.0 ? -1.0 : s > 1.0 ? 1.0 : s); }

// Horizontal direction of d: 0 east, pi/2 north.
inline float64 Direction(const zvvector3d& d, const aircraft& world)
{
    return zvmath::Atan2Positive(zvvec3::Dot(d, world.GetEastVector()), zvvec3::Dot(d, world.GetNorthVector()));
}
}  // namespace instrument_mount
