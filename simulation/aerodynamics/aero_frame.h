#pragma once
// How the aerodynamic elements place their geometry on the rigid body they link: points and axes
// given in the model frame are turned once, at initialisation, into body coordinates; in a step,
// body-frame vectors are turned into world axes, forces go into the body's sums with their moment
// about the body position, and the air density is the one at the body, not at the point.
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/body_frame.h"

namespace aero_frame
{
// B0 (p - R0): a model-frame point in body coordinates.
inline zvvector3d PointInBody(const rigidbody& body, const zvvector3d& point)
{
    return body_frame::ModelPointInBody(point, body);
}

// B0 d: a model-frame direction in body coordinates.
inline zvvector3d DirectionInBody(const rigidbody& body, const zvvector3d& direction)
{
    return body_frame::RowTimesTransposed(direction, body.B0);
}

// R v: the world components of a body-frame vector (R's columns are the body axes).
inline zvvector3d ToWorld(const rigidbody& body, const zvvector3d& vector)
{
    return body_frame::RowTimes(vector, body.rotation);
}

// Where a body-frame point is now.
inline zvvector3d PointInWorld(const rigidbody& body, const zvvector3d& point)
{
    return zvvec3::Add(body.position, ToWorld(body, point));
}

// The velocity of a body-frame point: v + omega x (R p).
inline zvvector3d PointVelocity(const rigidbody& body, const zvvector3d& point)
{
    return zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, ToWorld(body, point)));
}

// The point's velocity relative to the air, the wind taken at the point.
inline zvvector3d AirVelocity(const aircraft& world, const rigidbody& body, const zvvector3d& point, float64 time)
{
    return zvvec3::Subtract(PointVelocity(body, point), world.GetWindAt(PointInWorld(body, point), time));
}

// A world-axes force acting at a body-frame point: the force, and its moment about the body
// position, are added to the body's sums. Nothing else of the body changes.
inline void AddForce(rigidbody& body, const zvvector3d& point, const zvvector3d& force)
{
    body_frame::ApplyAtLever(body, ToWorld(body, point), force);
}

inline void AddMoment(rigidbody& body, const zvvector3d& moment)
{
    body.moment_sum = zvvec3::Add(body.moment_sum, moment);
}

inline float64 Density(const aircraft& world, const rigidbody& body) { return world.GetDensityAt(body.position); }
}  // namespace aero_frame
