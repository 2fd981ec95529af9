/*
 * Ground contact for three elements on a rigid body: a tyre (wheel), a rolling hull held by a
 * friction anchor (wheelhull), and a row of sliding points (skid). CheckContact sweeps a sphere
 * around the element over the time step. Update then queries a short segment through the element
 * against what that sweep kept, adds forces and moments to the body, and sets the state rates.
 * GetDerivatives hands those rates, or the wheel's torque balance, to the integrator. Initialise
 * must run with Body linked, because it turns the model-frame settings into the body points that
 * Update and CheckContact read.
 */
#include "simulation/modelmanager/ground_contact_elements.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/zvground_material.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <algorithm>
#include <cmath>

using body_frame::ModelPointInBody;
using body_frame::RowTimes;
using body_frame::RowTimesTransposed;

namespace
{
// File-local shorthands over zvvec3, so the force formulas below read as plain vector algebra.
zvvector3d operator+(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
zvvector3d operator-(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
zvvector3d operator*(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }

// Body frame to world: b·R + P.
zvvector3d BodyToWorld(const rigidbody& body, const zvvector3d& point)
{
    return RowTimes(point, body.rotation) + body.position;
}

// The part of v across the unit normal, made unit length (left as it is when it vanishes).
zvvector3d InGroundPlane(const zvvector3d& v, const zvvector3d& n)
{
    // Removes the part along n before normalising; for example, v=(1,0,1) with n=(0,0,1) leaves
    // (1,0,0).
    zvvector3d t = v - n * Dot(v, n);
    zvvec3::NormalizeIfLong(t);
    return t;
}

// What a segment query found under the element, in the simulation frame.
struct ground_hit
{
    zvvector3d point;  // simulation frame
    zvvector3d normal;
    // The entry's own point and normal before zvgeo conversion; wheel and wheelhull publish these
    // in their ground output.
    zvvector3d global_point;
    zvvector3d global_normal;
    // Material index of the entry; only wheelhull reads it, to pick a roughness factor.
    int32 material = 0;
};

// What a segment query gives while the last sweep kept no triangle: the shape's contacts emptied
// and no ground, wherever the segment lies.
void MissGround(zvcollision_shape& shape) { zvcollision_shape::ContactSegment(shape, {}, {}); }

// The first entry of the first contact set of a segment query from a to b (simulation frame);
// false without contact.
bool FindGround(zvcollision_shape& shape, const zvvector3d& a, const zvvector3d& b, telemetry* telemetry_link,
                ground_hit& hit)
{
    // Returns before any frame conversion; on this path, as on every false return, hit is left
    // untouched.
    if (shape.record_count == 0)
    {
        MissGround(shape);
        return false;
    }
    // The collision world works in the global frame, so the simulation-frame ends are converted
    // first.
    if (!zvcollision_shape::ContactSegment(shape, zvgeo::LocalToGlobal(a), zvgeo::LocalToGlobal(b)))
        return false;
    // Only the first entry of the first set is used; any further sets or entries are ignored.
    if (shape.contact_set_count == 0 || !shape.contact_sets[0] || shape.contact_sets[0]->entries.Count() == 0)
        return false;
    const zvcollision_contact& entry = shape.contact_sets[0]->entries[0];
    hit.global_point = entry.point;
    hit.global_normal = entry.normal;
    hit.material = entry.material;
    // The point is converted back to the simulation frame, while the normal, being a direction, is
    // only rotated.
    hit.point = zvgeo::GlobalToLocal(entry.point);
    hit.normal = zvgeo::RotateToLocal(entry.normal);
    if (telemetry_link)
        zvmodel_world::SetContactPoint(telemetry_link, hit.point);
    return true;
}

// Scales the deflection back to the length limit; its rates become -100 times the old values.
void LimitDeflection(float64* deflection, float64* rate, float64 limit)
{
    const float64 length = std::hypot(deflection[0], deflection[1]);
    // The negated test also returns when length is NaN, leaving both arrays unchanged.
    if (!(length > limit))
        return;
    const float64 factor = limit / length;
    for (int k = 0; k < 2; ++k)
    {
        // The rate is taken from the deflection before it is scaled: deflection (3,4) with limit
        // 2.5 has length 5 and factor 0.5, which gives rates (-300,-400) and deflection (1.5,2).
        rate[k] = -100.0 * deflection[k];
        deflection[k] *= factor;
    }
}

// Damping only while the point moves away from the ground.
zvvector3d NormalForce(float64 normal_force, float64 damping, float64 normal_speed, const zvvector3d& n)
{
    float64 magnitude = normal_force;
    // Force 100 with damping 10 gives 80 at normal speed 2 but stays 100 at speed -2; a force of
    // 0.001 or less gets no damping.
    if (normal_speed > 0 && normal_force > 0.001)
        magnitude -= damping * normal_speed;
    return n * magnitude;
}

// Velocity of a body point at the world-axis lever from the body position.
zvvector3d PointVelocity(const rigidbody& body, const zvvector3d& lever)
{
    // ω×r needs the lever in the same axes as velocity and angular_velocity; callers get it by
    // rotating a body point with RowTimes.
    return body.velocity + Cross(body.angular_velocity, lever);
}

// Pose and rates go to the global frame; the centre is a body point, and the callers choose a
// radius that covers their query segments.
void SweepBody(zvcollision_sphere& shape, const rigidbody& body, const zvvector3d& centre, float64 radius,
               float64 dt)
{
    zvcollision::SweepSphere(shape, zvgeo::LocalToGlobal(body.position), zvgeo::RotateMatrixToGlobal(body.rotation),
                             zvgeo::RotateToGlobal(body.velocity), zvgeo::RotateToGlobal(body.angular_velocity),
                             centre, radius, dt);
}

// The body axes of the element's model axes.
void AxesInBody(const rigidbody& body, const zvvector3d& x0, const zvvector3d& y0, const zvvector3d& z0,
                zvvector3d& x, zvvector3d& y, zvvector3d& z)
{
    // A transposed product with B0 turns each model-frame axis into body axes.
    x = RowTimesTransposed(x0, body.B0);
    y = RowTimesTransposed(y0, body.B0);
    z = RowTimesTransposed(z0, body.B0);
}

// Spring and damper of a ground contact, its size and its place.
void ScaleContact(float64& k, float64& d, float64& size, zvvector3d& place, float64 length_factor, float64 mass_factor)
{
    // Stiffness scales as L²·M and damping as L^2.5·M; length_factor 2 with mass_factor 1 gives
    // K×4, D×≈5.66, and size and place ×2.
    k *= length_factor * length_factor * mass_factor;
    d *= std::pow(length_factor, 2.5) * mass_factor;
    size *= length_factor;
    place = place * length_factor;
}

// NaN or infinite inputs become 0, so a broken brake signal adds no brake instead of spreading
// through the torque limit.
float64 SafeInput(float64 value) { return std::isfinite(value) ? value : 0.0; }

// The names below are what a model description can set or read; InputBrake is the only input, and
// the Function entries are read-only values such as Speed = RotationSpeed·Radius.
void RegisterWheel(zvtypeinfo& type)
{
    type.AddVariableFloat64("K", zvoffset_of(&wheel::K), 0);
    type.AddVariableFloat64("D", zvoffset_of(&wheel::D), 0);
    type.AddVariableFloat64("Radius", zvoffset_of(&wheel::Radius), 0);
    type.AddLinkRigidbody("Body", zvoffset_of(&wheel::Body), 0);
    type.AddVariableVector3Float64("R0", zvoffset_of(&wheel::R0), 0);
    type.AddVariableVector3Float64("X0", zvoffset_of(&wheel::X0), 0);
    type.AddVariableVector3Float64("Y0", zvoffset_of(&wheel::Y0), 0);
    type.AddVariableVector3Float64("Z0", zvoffset_of(&wheel::Z0), 0);
    type.AddInputFloat64("InputBrake", zvoffset_of(&wheel::InputBrake), 0x4000000);
    type.AddVariableFloat64("RotationSpeed", zvoffset_of(&wheel::RotationSpeed), 0);
    type.AddVariableFloat64("Torque", zvoffset_of(&wheel::Torque), 0);
    type.AddFunctionFloat64("Load", [](void* o) { return static_cast<wheel*>(o)->load; }, 0);
    type.AddFunctionFloat64("Skid", [](void* o) { return static_cast<wheel*>(o)->skid_value; }, 0);
    type.AddVariableFloat64("Width", zvoffset_of(&wheel::Width), 0);
    type.AddVariableFloat64("RimRadius", zvoffset_of(&wheel::RimRadius), 0);
    type.AddVariableFloat64("Inflation", zvoffset_of(&wheel::Inflation), 0);
    type.AddFunctionFloat64(
        "Speed", [](void* o) { return static_cast<wheel*>(o)->RotationSpeed * static_cast<wheel*>(o)->Radius; }, 0);
    // Torque is zeroed by Update and SetContinuousState, so added torque counts only until the
    // next of those calls.
    type.AddActionFloat64("AddTorque", [](void* o, float64 v) { static_cast<wheel*>(o)->Torque += v; }, 0);
    type.AddFunctionFloat64("OutputRotationSpeed", [](void* o) { return static_cast<wheel*>(o)->RotationSpeed; }, 0);
    type.AddFunctionFloat64("OutputElevation", [](void* o) { return static_cast<wheel*>(o)->elevation; }, 0);
    // Kumba is settable, but Update overwrites it with a slope measure whenever ground is found.
    type.AddVariableFloat64("Kumba", zvoffset_of(&wheel::Kumba), 0);
    type.AddVariableFloat64("Stiffness", zvoffset_of(&wheel::Stiffness), 0);
    type.AddVariableFloat64("BrakingStiffness", zvoffset_of(&wheel::BrakingStiffness), 0);
    type.AddVariableFloat64("CorneringStiffness", zvoffset_of(&wheel::CorneringStiffness), 0);
    type.AddVariableFloat64("CamberStiffness", zvoffset_of(&wheel::CamberStiffness), 0);
    type.AddVariableFloat64("BrakeStrength", zvoffset_of(&wheel::BrakeStrength), 0);
    type.AddVariableFloat64("RollingFriction", zvoffset_of(&wheel::RollingFriction), 0);
}

void RegisterWheelhull(zvtypeinfo& type)
{
    type.AddVariableFloat64("K", zvoffset_of(&wheelhull::K), 0);
    type.AddVariableFloat64("D", zvoffset_of(&wheelhull::D), 0);
    type.AddVariableFloat64("Radius", zvoffset_of(&wheelhull::Radius), 0);
    type.AddVariableFloat64("CorneringFactor", zvoffset_of(&wheelhull::CorneringFactor), 0);
    type.AddLinkRigidbody("Body", zvoffset_of(&wheelhull::Body), 0);
    type.AddVariableVector3Float64("R0", zvoffset_of(&wheelhull::R0), 0);
    type.AddVariableVector3Float64("X0", zvoffset_of(&wheelhull::X0), 0);
    type.AddVariableVector3Float64("Y0", zvoffset_of(&wheelhull::Y0), 0);
    type.AddVariableVector3Float64("Z0", zvoffset_of(&wheelhull::Z0), 0);
    type.AddInputFloat64("BrakeControl", zvoffset_of(&wheelhull::BrakeControl), 0x4000000);
    type.AddVariableFloat64("RollingFrictionCoefficient", zvoffset_of(&wheelhull::RollingFrictionCoefficient), 0);
    type.AddVariableFloat64("LateralFrictionCoefficient", zvoffset_of(&wheelhull::LateralFrictionCoefficient), 0);
    type.AddVariableFloat64("BrakeCoefficient", zvoffset_of(&wheelhull::BrakeCoefficient), 0);
    type.AddFunctionFloat64("Load", [](void* o) { return static_cast<wheelhull*>(o)->load; }, 0);
    type.AddFunctionFloat64(
        "Speed",
        [](void* o) { return static_cast<wheelhull*>(o)->rotation_speed * static_cast<wheelhull*>(o)->Radius; }, 0);
}

void RegisterSkid(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&skid::Body), 0);
    type.AddVariableFloat64("K", zvoffset_of(&skid::K), 0);
    type.AddVariableFloat64("D", zvoffset_of(&skid::D), 0);
    type.AddVariableVector3Float64("R0", zvoffset_of(&skid::R0), 0);
    type.AddVariableVector3Float64("X0", zvoffset_of(&skid::X0), 0);
    type.AddVariableVector3Float64("Y0", zvoffset_of(&skid::Y0), 0);
    type.AddVariableVector3Float64("Z0", zvoffset_of(&skid::Z0), 0);
    type.AddVariableFloat64("Length", zvoffset_of(&skid::Length), 0);
}
}  // namespace

// Each element registers as a zvuniverse through its registration function above.
ZV_REGISTER_TYPE(wheel, zvuniverse, RegisterWheel)
ZV_REGISTER_TYPE(wheelhull, zvuniverse, RegisterWheelhull)
ZV_REGISTER_TYPE(skid, zvuniverse, RegisterSkid)

// ---- wheel --------------------------------------------------------------------------------------

wheel::wheel() : zvuniverse(0, 6, 0) {}

// The order of the states (angle, RotationSpeed, two deflections, load, skid_value) must match
// Get/SetContinuousState and GetDerivatives.
int32 wheel::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    for (int k = 1; k < 6; ++k)
        words[k] = kStateScalar;
    return 6;
}

void wheel::GetContinuousState(float64* y)
{
    y[0] = rotation_angle;
    y[1] = RotationSpeed;
    y[2] = deflection[0];
    y[3] = deflection[1];
    y[4] = load;
    y[5] = skid_value;
}

void wheel::SetContinuousState(float64, const float64* y)
{
    rotation_angle = y[0];
    RotationSpeed = y[1];
    deflection[0] = y[2];
    deflection[1] = y[3];
    load = y[4];
    skid_value = y[5];
    // Torque is cleared whenever the integrator sets state, so it starts each evaluation from
    // zero.
    Torque = 0;
}

void wheel::Initialise()
{
    if (!Body)
        return;
    AxesInBody(*Body, X0, Y0, Z0, axis_x, axis_y, axis_z);
    // The query runs from one radius above the hub to three below it along Z0, so ground is still
    // found when the tyre sinks; its midpoint, one radius below the hub, is the nominal lowest
    // point.
    top_point = ModelPointInBody(R0 + Z0 * Radius, *Body);
    bottom_point = ModelPointInBody(R0 - Z0 * (3 * Radius), *Body);
    deflection[0] = deflection[1] = 0;
    rotation_angle = 0;
    RotationSpeed = 0;
    const float64 r3 = Radius * Radius * Radius;
    // Mass grows with radius cubed: Radius 0.3 gives r3 0.027, mass 14.58 and inertia
    // 0.5·14.58·0.09 ≈ 0.656.
    wheel_mass = 540 * r3;
    wheel_inertia = 0.5 * wheel_mass * Radius * Radius;
    // Values below 0.01 are defaulted: Radius 0.3 gives RimRadius 0.15 and Width 1.25·0.15 =
    // 0.1875.
    if (RimRadius < 0.01)
        RimRadius = 0.5 * Radius;
    if (Width < 0.01)
        Width = 1.25 * (Radius - RimRadius);
    // Any configured K and D are replaced here by values derived from Width, Inflation and Radius.
    K = 6 * Width * Inflation;
    D = 54000 * r3;
    rim_stiffness = 5.4e8 * r3;
}

void wheel::Update(float64)
{
    if (!Body)
        return;
    rigidbody& body = *Body;
    const float64 r = Radius;
    Torque = 0;
    // Without ground every rate relaxes its state toward zero at rate 100; load 500, for example,
    // gives load_rate -50000.
    load_rate = -100 * load;
    deflection_rate[0] = -100 * deflection[0];
    deflection_rate[1] = -100 * deflection[1];
    skid_rate = -100 * skid_value;
    deformation = {deflection[0], deflection[1], 0, 0};
    if (shape.record_count == 0)
    {
        MissGround(shape);
        return;
    }
    const zvvector3d a_end = BodyToWorld(body, top_point);
    const zvvector3d b_end = BodyToWorld(body, bottom_point);

    ground_hit hit;
    if (!FindGround(shape, a_end, b_end, telemetry_link, hit))
        return;
    elevation = 0;
    // Fourth value is the radius; wheelhull puts a height there instead.
    ground = {hit.global_normal.x, hit.global_normal.y, hit.global_normal.z, r};
    const zvvector3d& c = hit.point;
    const zvvector3d& n = hit.normal;
    // Only the reported deformation is clamped to ±Width/2; the deflection states keep their
    // values.
    deformation.x = std::clamp(deflection[0], -Width / 2, Width / 2);
    deformation.y = std::clamp(deflection[1], -Width / 2, Width / 2);

    const zvvector3d lowest = (a_end + b_end) * 0.5;
    const float64 compression = std::max(Dot(c - lowest, n), 0.0);
    deformation.z = compression;
    // w = compression/(2·Width); a zero width reports 0 rather than dividing.
    deformation.w = Width > 0 ? 0.5 * compression / Width : 0.0;

    // A contact point at the origin has no direction: no slope.
    const float64 distance = zvvec3::Length(c);
    // 100·(1 − cosine) of the angle between n and the direction of c: 0 when aligned, 100 at right
    // angles.
    Kumba = distance > 0 ? 100 * (1 - Dot(n, c * (1 / distance))) : 0.0;

    const float64 alpha = r > 0 ? RimRadius / (4 * r) : 0.0;
    // The weights sum to 1 and land RimRadius below the hub: with the top at +r and the bottom at
    // −3r, r − (0.25+α)·4r = −RimRadius.
    const zvvector3d rim_lowest = a_end * (0.75 - alpha) + b_end * (0.25 + alpha);
    const float64 rim_penetration = std::max(Dot(c - rim_lowest, n), 0.0);

    // A much stiffer rim spring joins once the ground passes the rim point.
    const float64 fn = rim_stiffness * rim_penetration + K * compression;
    // Also returns on NaN, keeping the relaxing rates set above.
    if (!(fn > 0))
        return;
    // load tracks fn with a time constant of 0.01.
    load_rate = 100 * (fn - load);

    const zvvector3d axle = RowTimes(axis_y, body.rotation);
    // The axle is projected into the ground plane as side, and roll = side × n is the rolling
    // direction.
    const zvvector3d side = InGroundPlane(axle, n);
    const zvvector3d roll = Cross(side, n);

    const zvvector3d lever = RowTimes((top_point + bottom_point) * 0.5, body.rotation);
    const zvvector3d v = PointVelocity(body, lever);
    zvvector3d f = NormalForce(fn, D, Dot(v, n), n);

    // v_l is ground speed along roll, v_s tread speed, and slip their difference; skid_value
    // relaxes toward slip² + v_a² at rate 50.
    const float64 v_l = Dot(v, roll);
    const float64 v_s = RotationSpeed * r;
    const float64 slip = v_l - v_s;
    const float64 v_a = Dot(v, side);
    skid_rate = 50 * (slip * slip + v_a * v_a - skid_value);

    const float64 k_t = 20000 * wheel_mass * Stiffness;
    const float64 camber = Dot(axle, n);
    // Above 10 along roll, forces come from the slip ratio and the slip angle tangent; below it,
    // they come from the deflection states, which avoids dividing by a small v_l.
    if (v_l > 10)
    {
        const float64 s = slip / v_l;
        // BrakingStiffness 0.5 with s = −0.2 gives −0.1/(−0.9) ≈ 0.111·fn along roll.
        const float64 f_l = BrakingStiffness * s / (std::fabs(s) * (1 - BrakingStiffness) - 1) * fn;
        const float64 t = v_a / v_l;
        const float64 f_c =
            CorneringStiffness * t / (std::fabs(t) * (1 - CorneringStiffness) - 1) * fn - CamberStiffness * camber * fn;
        // The deflections relax toward force/k_t, so the low-speed branch starts from matching
        // values when speed drops.
        deflection_rate[0] = 100 * (f_l / k_t - deflection[0]);
        deflection_rate[1] = 100 * (f_c / k_t - deflection[1]);
        f = f + roll * f_l + side * f_c;
    }
    else
    {
        const float64 spin = std::fabs(v_s);
        // At low speed the deflections integrate slip velocity, damped by 2·|tread speed|.
        deflection_rate[0] = v_s - v_l - 2 * spin * deflection[0];
        deflection_rate[1] = -v_a - 2 * spin * deflection[1] - 0.125 * CamberStiffness * camber * spin;
        // The cap 0.8·fn/k_t keeps the spring part of the tangential force at or below 0.8·fn.
        LimitDeflection(deflection, deflection_rate, 0.8 * fn / k_t);
        const float64 c_t = 200 * wheel_mass;
        f = f + roll * (k_t * deflection[0] + c_t * deflection_rate[0]) +
            side * (k_t * deflection[1] + c_t * deflection_rate[1]);
    }

    const float64 along = Dot(roll, f);
    // The tyre's longitudinal force acts back on the wheel as -r·along.
    Torque = -r * along;
    // Rolling resistance grows with spin and is capped at RollingFriction, then scaled by fn.
    const float64 rolling = std::clamp(0.5 * r * RotationSpeed, -RollingFriction, RollingFriction);
    body.force_sum = body.force_sum + f - roll * (rolling * fn);
    // The rolling-direction part reaches the body without a moment.
    const zvvector3d patch = lever + roll * deflection[0] + side * deflection[1];
    body.moment_sum = body.moment_sum + Cross(patch, f - roll * along);
}

void wheel::GetDerivatives(float64, const float64*, float64* dy)
{
    if (Body)
    {
        // limit = brake·2000·mass·Radius·BrakeStrength + 10·inertia, so even an unbraked wheel
        // gets up to 10·inertia of spin damping.
        const float64 limit =
            SafeInput(InputBrake.Get()) * 2000 * wheel_mass * Radius * BrakeStrength + 10 * wheel_inertia;
        const float64 stopping = -200 * wheel_inertia * RotationSpeed - Torque;
        // stopping would cancel the drive torque and damp spin at rate 200; Torque gains stopping
        // clamped to ±limit.
        Torque += stopping < -limit ? -limit : std::min(stopping, limit);
        // A zero inertia (Radius 0) gives no acceleration.
        rotation_acceleration = wheel_inertia != 0 ? Torque / wheel_inertia : 0.0;
    }
    // Without a Body, rotation_acceleration keeps its last value.
    dy[0] = RotationSpeed;
    dy[1] = rotation_acceleration;
    dy[2] = deflection_rate[0];
    dy[3] = deflection_rate[1];
    dy[4] = load_rate;
    dy[5] = skid_rate;
}

void wheel::Scale(float64 length_factor, float64 mass_factor)
{
    ScaleContact(K, D, Radius, R0, length_factor, mass_factor);
}

void wheel::Transform(const zvvector3d&, const zvmatrix3d&)
{
    // Moving the model resets spin and tyre deflection, but not load or skid_value.
    deflection[0] = deflection[1] = 0;
    rotation_angle = 0;
    RotationSpeed = 0;
}

void wheel::WriteOutputs(zvmessagepump& pump)
{
    pump.SendDouble(angle_message, rotation_angle);
    pump.SendDouble(speed_message, RotationSpeed);
    pump.SendVector4(ground_message, ground);
    pump.SendVector4(deformation_message, deformation);
}

void wheel::RegisterOutputs(zvmodelmanager& manager)
{
    // Ids for "<Name>.RotationAngle" and the like; WriteOutputs sends on these.
    angle_message = manager.GetMessageId(Name + zvstring(".RotationAngle"));
    speed_message = manager.GetMessageId(Name + zvstring(".RotationSpeed"));
    ground_message = manager.GetMessageId(Name + zvstring(".Ground"));
    deformation_message = manager.GetMessageId(Name + zvstring(".Deformation"));
}

void wheel::CheckContact(float64 time_step)
{
    // The segment is 4·Radius long, so a sphere of 2·Radius around its midpoint covers it.
    if (Body)
        SweepBody(shape, *Body, (top_point + bottom_point) * 0.5, 2 * Radius, time_step);
}

// ---- wheelhull ----------------------------------------------------------------------------------

wheelhull::wheelhull() : zvuniverse(0, 5, 0) {}

// Angle, rotation_speed, then the anchor's three coordinates.
int32 wheelhull::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    words[2] = words[3] = words[4] = kStatePoint;
    return 5;
}

void wheelhull::GetContinuousState(float64* y)
{
    y[0] = rotation_angle;
    y[1] = rotation_speed;
    y[2] = anchor.x;
    y[3] = anchor.y;
    y[4] = anchor.z;
}

void wheelhull::SetContinuousState(float64, const float64* y)
{
    rotation_angle = y[0];
    rotation_speed = y[1];
    anchor = {y[2], y[3], y[4]};
}

float64 wheelhull::BrakeFraction() const
{
    const float64 b = BrakeControl.Get();
    // The negated test maps NaN and negatives to 0; values above 1 give 1.
    if (!(b > 0))
        return 0.0;
    return b > 1 ? 1.0 : b;
}

void wheelhull::Initialise()
{
    // The rolling law divides by Radius and scales by the coefficients: a negative friction limit
    // divides a zero tangential force by itself, a negative damper or spring pumps the hull up.
    const wheelhull fresh;
    // Each setting is checked against its range, with a default-constructed wheelhull's value as
    // the fallback.
    CheckSetting(Radius, "Radius", kLeastRadius, kLargestRadius, fresh.Radius);
    CheckSetting(K, "K", 0.0, kLargestStiffness, fresh.K);
    CheckSetting(D, "D", 0.0, kLargestStiffness, fresh.D);
    CheckSetting(RollingFrictionCoefficient, "RollingFrictionCoefficient", 0.0, kLargestFriction,
                 fresh.RollingFrictionCoefficient);
    CheckSetting(LateralFrictionCoefficient, "LateralFrictionCoefficient", 0.0, kLargestFriction,
                 fresh.LateralFrictionCoefficient);
    CheckSetting(BrakeCoefficient, "BrakeCoefficient", 0.0, kLargestFriction, fresh.BrakeCoefficient);
    if (!Body)
        return;
    AxesInBody(*Body, X0, Y0, Z0, axis_x, axis_y, axis_z);
    top_point = ModelPointInBody(R0 + Z0 * Radius, *Body);
    // The query runs one radius above and one below the hub, and the anchor starts under the hub.
    bottom_point = ModelPointInBody(R0 - Z0 * Radius, *Body);
    anchor = BodyToWorld(*Body, bottom_point);
}

void wheelhull::Update(float64)
{
    if (!Body)
        return;
    rigidbody& body = *Body;
    const zvvector3d a_end = BodyToWorld(body, top_point);
    const zvvector3d b_end = BodyToWorld(body, bottom_point);
    // Default rate pulls the anchor onto the bottom point; GetDerivatives multiplies it by 1000.
    anchor_rate = b_end - anchor;
    const float64 brake = BrakeCoefficient * BrakeFraction();
    // Spin decays at rate 1 + 100·brake unless a grounded anchor overrides it below.
    rotation_acceleration = -(1 + 100 * brake) * rotation_speed;

    ground_hit hit;
    if (!FindGround(shape, a_end, b_end, telemetry_link, hit))
    {
        ground = {0, 0, 1, 0};
        // Clearing anchored makes the next contact place the anchor afresh.
        anchored = 0;
        load = 0;
        return;
    }
    ground = {hit.global_normal.x, hit.global_normal.y, hit.global_normal.z, hit.global_point.z};
    const zvvector3d& n = hit.normal;

    const zvground_material* map = zvground_material::Get();
    const float64 height = zvground_material::Sample(map, hit.global_point);
    const float64 roughness = 0.25 * zvground_material::MaterialFactor(map, uint32(hit.material));
    // MaterialFactor 0.4 gives roughness 0.1, which adds 0.2 to the coefficient at Radius 0.5.
    rolling_coefficient = (Radius > 0 ? roughness / Radius : 0.0) + RollingFrictionCoefficient + brake;
    const zvvector3d up = aircraft_link ? zvmodel_world::UpVector(aircraft_link) : zvvector3d{};
    // The sampled height moves the contact along the up vector; without aircraft_link, up is zero
    // and nothing moves.
    const zvvector3d c = hit.point - up * (roughness * height);

    const float64 fn = std::max(K * Dot(c - b_end, n), 0.0);
    const zvvector3d rolling_dir = InGroundPlane(RowTimes(axis_y, body.rotation), n);
    const zvvector3d sideways = Cross(n, rolling_dir);

    const zvvector3d lever = RowTimes(bottom_point, body.rotation);
    const zvvector3d v = PointVelocity(body, lever);
    // Unlike NormalForce, damping here acts in both directions.
    zvvector3d f = n * (fn - D * Dot(v, n));

    if (!anchored)
    {
        anchored = 1;
        anchor = c;
    }
    const zvvector3d e = anchor - c;
    // An anchor more than 0.2 from the contact adds no friction and is pulled onto the contact.
    if (zvvec3::Length(e) > 0.2)
    {
        anchor_rate = c - anchor;
    }
    else
    {
        const float64 v_a = Dot(v, rolling_dir);
        if (Radius > 0)
            rotation_acceleration = 100 * (-rotation_speed - v_a / Radius);
        // Friction is a spring of stiffness K from the contact to the anchor, in ground-plane
        // axes.
        float64 f_d = K * Dot(e, sideways);
        float64 f_a = K * Dot(e, rolling_dir);
        float64 sliding = 0;
        const float64 rolling_limit = fn * rolling_coefficient;
        if (std::fabs(f_a) > rolling_limit)
        {
            f_a = f_a > 0 ? rolling_limit : -rolling_limit;
            // sliding records the rolling offset only when the rolling limit bites; otherwise it
            // stays 0.
            sliding = Dot(e, rolling_dir);
        }
        zvvector3d shift;
        const float64 grip = fn * LateralFrictionCoefficient;
        const float64 tangential = std::hypot(f_d, f_a);
        if (tangential > grip)
        {
            // Scales both components onto the friction circle of radius
            // fn·LateralFrictionCoefficient.
            f_d *= grip / tangential;
            f_a *= grip / tangential;
        }
        else if (fn > 0.0001)
        {
            // Nonzero only when sliding is nonzero, and flipped with the direction of travel.
            shift = sideways * (f_d * CorneringFactor / fn * sliding);
            if (v_a < 0)
                shift = shift * -1.0;
        }
        const float64 inverse_k = K != 0 ? 1 / K : 0.0;
        // With no clamp, the tangential terms rebuild e's in-plane part, so the rate reduces to
        // −(e·n)·n and the anchor moves only along the normal; clamping shrinks the kept offset,
        // so the anchor slides toward c.
        anchor_rate = sideways * (f_d * inverse_k) + rolling_dir * (f_a * inverse_k) + shift + c - anchor;
        f = f + sideways * f_d + rolling_dir * f_a;
    }
    body_frame::ApplyAtLever(body, lever, f);
    // Unlike wheel, load here is the magnitude of the full force, friction included.
    load = zvvec3::Length(f);
}

void wheelhull::GetDerivatives(float64, const float64*, float64* dy)
{
    dy[0] = rotation_speed;
    dy[1] = rotation_acceleration;
    // The anchor relaxes toward its target with a time constant of about 1 ms.
    dy[2] = 1000 * anchor_rate.x;
    dy[3] = 1000 * anchor_rate.y;
    dy[4] = 1000 * anchor_rate.z;
}

void wheelhull::Scale(float64 length_factor, float64 mass_factor)
{
    ScaleContact(K, D, Radius, R0, length_factor, mass_factor);
}

void wheelhull::Transform(const zvvector3d& position, const zvmatrix3d& orientation)
{
    // The anchor is a simulation-frame point, so it moves with the model.
    anchor = RowTimes(anchor, orientation) + position;
}

void wheelhull::WriteOutputs(zvmessagepump& pump)
{
    pump.SendDouble(angle_message, rotation_angle);
    pump.SendDouble(speed_message, rotation_speed);
    pump.SendVector4(ground_message, ground);
}

void wheelhull::RegisterOutputs(zvmodelmanager& manager)
{
    angle_message = manager.GetMessageId(Name + zvstring(".RotationAngle"));
    speed_message = manager.GetMessageId(Name + zvstring(".RotationSpeed"));
    ground_message = manager.GetMessageId(Name + zvstring(".Ground"));
}

void wheelhull::CheckContact(float64 time_step)
{
    // The segment reaches one radius each way from the hub, so a sphere of Radius covers it.
    if (Body)
        SweepBody(shape, *Body, (top_point + bottom_point) * 0.5, Radius, time_step);
}

// ---- skid ---------------------------------------------------------------------------------------

skid::skid() : zvuniverse(0, 2 * kMaxPoints, 0) {}

int32 skid::GetStateDescriptors(uint32* words)
{
    // Writes ny words; ny is 2·point_count after Initialise.
    for (int32 k = 0; k < ny; ++k)
        words[k] = kStateScalar;
    return ny;
}

void skid::GetContinuousState(float64* y)
{
    // State k is component k%2 of point k/2; k=5, for example, is component 1 of point 2.
    for (uint32 k = 0; k < StateCount(); ++k)
        y[k] = points[k / 2].deflection[k % 2];
}

void skid::SetContinuousState(float64, const float64* y)
{
    for (uint32 k = 0; k < StateCount(); ++k)
        points[k / 2].deflection[k % 2] = y[k];
}

void skid::GetDerivatives(float64, const float64*, float64* dy)
{
    for (uint32 k = 0; k < StateCount(); ++k)
        dy[k] = points[k / 2].deflection_rate[k % 2];
}

void skid::Initialise()
{
    if (!Body)
        return;
    AxesInBody(*Body, X0, Y0, Z0, axis_x, axis_y, axis_z);
    reference_point = ModelPointInBody(R0, *Body);
    // Only points from point_count up are reset; once point_count equals kMaxPoints, a later
    // Initialise leaves every point as it is.
    for (uint32 k = point_count; k < kMaxPoints; ++k)
    {
        points[k] = skid_point{};
        // k/7 − 0.5 places index 0 at −Length/2 and index 7 at +Length/2 along axis_x.
        points[k].position = reference_point + axis_x * (Length * (float64(k) / 7 - 0.5));
    }
    point_count = kMaxPoints;
    ny = int32(2 * point_count);
}

void skid::Update(float64)
{
    if (!Body)
        return;
    rigidbody& body = *Body;
    // With no triangles kept, every deflection relaxes toward zero.
    if (shape.record_count == 0)
    {
        for (uint32 k = 0; k < point_count; ++k)
        {
            points[k].deflection_rate[0] = -100 * points[k].deflection[0];
            points[k].deflection_rate[1] = -100 * points[k].deflection[1];
        }
        if (point_count > 0)
            MissGround(shape);
        return;
    }
    const zvvector3d axle = RowTimes(axis_y, body.rotation);
    for (uint32 k = 0; k < point_count; ++k)
    {
        skid_point& point = points[k];
        point.deflection_rate[0] = -100 * point.deflection[0];
        point.deflection_rate[1] = -100 * point.deflection[1];
        // Each point queries its own segment, 0.1 each way along axis_z.
        const zvvector3d a_end = BodyToWorld(body, point.position - axis_z * 0.1);
        const zvvector3d b_end = BodyToWorld(body, point.position + axis_z * 0.1);
        ground_hit hit;
        if (!FindGround(shape, a_end, b_end, telemetry_link, hit))
            continue;
        const zvvector3d& n = hit.normal;
        // Penetration is measured at the segment midpoint, which is the point itself.
        const float64 fn = K * std::max(Dot(hit.point - (a_end + b_end) * 0.5, n), 0.0);
        if (!(fn > 0))
            continue;
        const zvvector3d across = InGroundPlane(axle, n);
        const zvvector3d along = Cross(across, n);
        const zvvector3d lever = RowTimes(point.position, body.rotation);
        const zvvector3d v = PointVelocity(body, lever);
        zvvector3d f = NormalForce(fn, D, Dot(v, n), n);
        // The deflections follow ground speed along and across the skid.
        point.deflection_rate[0] = -Dot(v, along);
        point.deflection_rate[1] = -Dot(v, across);
        // At the cap, the spring force is 200000·3e-6·fn = 0.6·fn.
        LimitDeflection(point.deflection, point.deflection_rate, 3e-6 * fn);
        // The tangential stiffness and damping are fixed and do not come from K or D.
        f = f + along * (200000 * point.deflection[0] + 1000 * point.deflection_rate[0]) +
            across * (200000 * point.deflection[1] + 1000 * point.deflection_rate[1]);
        body_frame::ApplyAtLever(body, lever, f);
    }
}

void skid::Scale(float64 length_factor, float64 mass_factor)
{
    ScaleContact(K, D, Length, R0, length_factor, mass_factor);
}

void skid::Transform(const zvvector3d&, const zvmatrix3d&)
{
    // Clears every point, including those at or above point_count.
    for (skid_point& point : points)
        point.deflection[0] = point.deflection[1] = 0;
}

void skid::CheckContact(float64 time_step)
{
    // A sphere of 1.2·Length around the reference point covers points up to Length/2 away along
    // with their segments.
    if (Body)
        SweepBody(shape, *Body, reference_point, 1.2 * Length, time_step);
}
