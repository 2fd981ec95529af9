/*
 * Four elements add forces and moments to a linked rigid body. Each is inert without a body.
 * Initialise turns the model-frame point and axes into body coordinates once, and Update turns
 * them by the body's current rotation and adds to its force and moment sums. Buoyancy lifts
 * against gravity at a point, force pushes along a fixed body direction by a clamped control, and
 * hook only stores its point and axes here. Spaceship cancels gravity, damps velocity along each
 * body axis, thrusts by throttle and holds turn rates, using the step stored by CheckContact.
 */
#include "simulation/modelmanager/body_force_elements.h"

#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <algorithm>
#include <cmath>

using body_frame::ApplyAtBodyPoint;
using body_frame::ModelPointInBody;
using body_frame::RowTimes;
using body_frame::RowTimesTransposed;

namespace
{
// The aircraft's gravity; an element not yet taken by a model feels none.
zvvector3d GravityFor(const zvuniverse& element)
{
    return element.aircraft_link ? zvmodel_world::Gravity(element.aircraft_link) : zvvector3d{};
}

// Row i of the row-major 3x3 matrix. Spaceship takes the rotation's rows as the body axes in world
// coordinates.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// The rate hold's torque about one body axis: 1e7 N m per rad/s, but never more than brings the
// body's rate to the command within one step. A light body under the full gain would overshoot by
// more each step and the fixed-step integration would diverge. For the same reason a command is
// held to a radian a step: the integration of the body's turn cannot follow a faster one. A command
// without a value holds nothing; before the first step (no step known) the gain acts alone.
float64 RateTorque(float64 command, float64 rate, float64 inertia, float64 step)
{
    if (!std::isfinite(command))
        return 0.0;
    if (!(step > 0.0))
        return 10000000.0 * (command - rate);
    // Example with step 0.01 s: a command of 150 rad/s is clamped to 100. For an inertia of 1000
    // and an error of 0.5, the limit is 1000 x 0.5 / 0.01 = 50,000, so the 5e6 from the gain is
    // cut to the torque that closes the error in one step.
    const float64 error = std::clamp(command, -1.0 / step, 1.0 / step) - rate;
    const float64 limit = std::abs(inertia * error / step);
    return std::clamp(10000000.0 * error, -limit, limit);
}

// Each registration gives a name, a member offset and a flag word. The buoyancy factor is set only
// through the action.
void RegisterBuoyancy(zvtypeinfo& type)
{
    type.AddVariableVector3Float64("R0", zvoffset_of(&buoyancy::R0), 7);
    type.AddVariableFloat64("MassEquivalent", zvoffset_of(&buoyancy::MassEquivalent), 7);
    type.AddLinkRigidbody("Body", zvoffset_of(&buoyancy::Body), 0x10004);
    type.AddActionFloat64(
        "SetBuoyancyFactor", [](void* o, float64 v) { static_cast<buoyancy*>(o)->buoyancy_factor = v; }, 7);
}

void RegisterForce(zvtypeinfo& type)
{
    type.AddVariableVector3Float64("R0", zvoffset_of(&force::R0), 7);
    type.AddVariableVector3Float64("X0", zvoffset_of(&force::X0), 7);
    type.AddLinkRigidbody("Body", zvoffset_of(&force::Body), 0x10004);
    type.AddVariableFloat64("MaxForce", zvoffset_of(&force::MaxForce), 7);
    type.AddInputFloat64("Control", zvoffset_of(&force::Control), 4);
}

void RegisterHook(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&hook::Body), 0x810000);
    type.AddVariableVector3Float64("X0", zvoffset_of(&hook::X0), 0x10);
    type.AddVariableVector3Float64("Y0", zvoffset_of(&hook::Y0), 0x10);
    type.AddVariableVector3Float64("Z0", zvoffset_of(&hook::Z0), 0x10);
    type.AddVariableVector3Float64("R0", zvoffset_of(&hook::R0), 0x17);
    type.AddInputFloat64("ReleaseControl", zvoffset_of(&hook::ReleaseControl), 0);
}

void RegisterSpaceship(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&spaceship::Body), 0x10004);
    type.AddInputFloat64("InputThrottle", zvoffset_of(&spaceship::InputThrottle), 0);
    type.AddInputFloat64("InputAileron", zvoffset_of(&spaceship::InputAileron), 0);
    type.AddInputFloat64("InputElevator", zvoffset_of(&spaceship::InputElevator), 0);
    type.AddInputFloat64("InputRudder", zvoffset_of(&spaceship::InputRudder), 0);
}
}  // namespace

ZV_REGISTER_TYPE(buoyancy, zvuniverse, RegisterBuoyancy)
ZV_REGISTER_TYPE(force, zvuniverse, RegisterForce)
ZV_REGISTER_TYPE(hook, zvuniverse, RegisterHook)
ZV_REGISTER_TYPE(spaceship, zvuniverse, RegisterSpaceship)

// ---- buoyancy -----------------------------------------------------------------------------------

buoyancy::buoyancy() : zvuniverse(1, 0, 0) {}

void buoyancy::Initialise()
{
    // The point is computed only here. A body linked after Initialise keeps the default point.
    if (Body)
        body_point = ModelPointInBody(R0, *Body);
}

void buoyancy::Update(float64)
{
    if (!Body)
        return;
    // Lift is -g x factor x MassEquivalent. With a factor of 1 and MassEquivalent equal to the
    // body's mass, it cancels the weight.
    const zvvector3d lift = zvvec3::Scale(GravityFor(*this), -buoyancy_factor * MassEquivalent);
    ApplyAtBodyPoint(*Body, body_point, lift);
}

// ---- force --------------------------------------------------------------------------------------

force::force() : zvuniverse(0, 0, 0) {}

void force::Initialise()
{
    if (!Body)
        return;
    body_point = ModelPointInBody(R0, *Body);
    // X0 is taken into body coordinates through the transpose of B0. Update turns it back into
    // world axes with the current rotation each step.
    body_direction = RowTimesTransposed(X0, Body->B0);
}

float64 force::ControlFraction() const
{
    const float64 c = Control.Get();
    // A NaN or non-positive control gives 0 and anything above 1 gives 1, so the push stays
    // between 0 and MaxForce.
    if (!(c > 0))
        return 0.0;
    return c > 1 ? 1.0 : c;
}

void force::Update(float64)
{
    if (!Body)
        return;
    const zvvector3d push = zvvec3::Scale(RowTimes(body_direction, Body->rotation), ControlFraction() * MaxForce);
    ApplyAtBodyPoint(*Body, body_point, push);
}

void force::Scale(float64 length_factor, float64 mass_factor)
{
    R0 = zvvec3::Scale(R0, length_factor);
    // Force scales with length³ x mass: a length factor of 2 with mass 1 gives eight times
    // MaxForce. The direction X0 is left unscaled.
    MaxForce *= length_factor * length_factor * length_factor * mass_factor;
}

// ---- hook ---------------------------------------------------------------------------------------

hook::hook() : zvuniverse(1, 0, 0) {}

void hook::Initialise()
{
    if (!Body)
        return;
    body_point = ModelPointInBody(R0, *Body);
    body_x = RowTimesTransposed(X0, Body->B0);
    body_y = RowTimesTransposed(Y0, Body->B0);
    body_z = RowTimesTransposed(Z0, Body->B0);
}

// Only the attachment point scales; the axes are directions.
void hook::Scale(float64 length_factor, float64) { R0 = zvvec3::Scale(R0, length_factor); }

// ---- spaceship ----------------------------------------------------------------------------------

spaceship::spaceship() : zvuniverse(1, 0, 0) {}

void spaceship::Update(float64)
{
    if (!Body)
        return;
    rigidbody& body = *Body;
    const zvvector3d x = Row(body.rotation, 0), y = Row(body.rotation, 1), z = Row(body.rotation, 2);
    const zvvector3d v = body.velocity;
    const zvvector3d& w = body.angular_velocity;
    const auto push = [&body](const zvvector3d& f) { body.force_sum = zvvec3::Add(body.force_sum, f); };
    const auto turn = [&body](const zvvector3d& m) { body.moment_sum = zvvec3::Add(body.moment_sum, m); };

    // Adds -m g, so the body floats.
    push(zvvec3::Scale(GravityFor(*this), -body.Mass));
    // Damping along the body axes: 10 N per m/s along x, and 1000 N per m/s along y and z.
    push(zvvec3::Scale(x, -10.0 * zvvec3::Dot(x, v)));
    push(zvvec3::Scale(z, -1000.0 * zvvec3::Dot(z, v)));
    push(zvvec3::Scale(y, -1000.0 * zvvec3::Dot(y, v)));
    // A throttle of 0.5 is neutral, 0 gives -5e5 N and 1 gives +5e5 N along x.
    push(zvvec3::Scale(x, 1000000.0 * (InputThrottle.Get() - 0.5)));
    const zvmatrix3d& inertia = body.Inertia;
    // Each axis uses its diagonal inertia entry. The rudder command's sign is inverted for the z
    // axis.
    turn(zvvec3::Scale(x, RateTorque(InputAileron.Get(), zvvec3::Dot(x, w), inertia.m[0], step)));
    turn(zvvec3::Scale(y, RateTorque(InputElevator.Get(), zvvec3::Dot(y, w), inertia.m[4], step)));
    turn(zvvec3::Scale(z, RateTorque(-InputRudder.Get(), zvvec3::Dot(z, w), inertia.m[8], step)));
}

// RateTorque's step limits act only once a positive step is stored here.
void spaceship::CheckContact(float64 time_step) { step = time_step; }
