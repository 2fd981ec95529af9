/*
 * Registers four two-body elements with the type system and computes their forces. The cylinder,
 * strut and rope each build a body_line from their two attachment points at the current poses and
 * hand the resulting force to body_line::Apply, which puts it on Body1 and its negative on Body0,
 * each with its moment. Initialise must run before Update, because it turns the model-space
 * attachment points into each body's own frame and fixes the cylinder's rest length. The torque
 * link instead adds opposite moments about an axis fixed in Body0 and clamps its own friction
 * torque; its RotationSpeed, OutputAngle and AddTorque are also registered as type functions and
 * actions.
 */
#include "simulation/modelmanager/two_body_actuators.h"

#include "foundation/zvmath.h"
#include "simulation/modelmanager/body_frame.h"

#include <algorithm>
#include <cmath>

using body_frame::ApplyAtLever;
using body_frame::ModelPointInBody;
using body_frame::RowTimes;
using body_frame::RowTimesTransposed;

namespace
{
constexpr uint32 kBodyLink = 0x10000;
// Points this close have no usable line direction.
constexpr float64 kShortestLine = 0.001;

// Velocity of a point fixed on the body: the body's linear velocity plus ω × lever, with the lever
// in world axes.
zvvector3d PointVelocity(const rigidbody& body, const zvvector3d& lever)
{
    return zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, lever));
}

bool Finite(float64 v) { return std::isfinite(v); }

void RegisterCylinder(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body0", zvoffset_of(&hydraulic_cylinder::Body0), kBodyLink);
    type.AddLinkRigidbody("Body1", zvoffset_of(&hydraulic_cylinder::Body1), kBodyLink);
    type.AddVariableVector3Float64("R0", zvoffset_of(&hydraulic_cylinder::R0), 0x10);
    type.AddVariableVector3Float64("R1", zvoffset_of(&hydraulic_cylinder::R1), 0x10);
    type.AddVariableFloat64("Stroke", zvoffset_of(&hydraulic_cylinder::Stroke), 0x10);
    type.AddVariableFloat64("K", zvoffset_of(&hydraulic_cylinder::K), 0x54);
    type.AddVariableFloat64("D", zvoffset_of(&hydraulic_cylinder::D), 0x54);
    type.AddInputFloat64("Control", zvoffset_of(&hydraulic_cylinder::Control), 0);
}

void RegisterOleo(zvtypeinfo& type)
{
    using o = oleo_pneumatic_damper;
    type.AddLinkRigidbody("Body0", zvoffset_of(&o::Body0), kBodyLink);
    type.AddLinkRigidbody("Body1", zvoffset_of(&o::Body1), kBodyLink);
    type.AddVariableVector3Float64("R0", zvoffset_of(&o::R0), 0x10);
    type.AddVariableVector3Float64("R1", zvoffset_of(&o::R1), 0x10);
    type.AddVariableFloat64("Stroke", zvoffset_of(&o::Stroke), 0x10);
    type.AddVariableFloat64("LimitLengthMin", zvoffset_of(&o::LimitLengthMin), 0);
    type.AddVariableFloat64("LimitLengthMax", zvoffset_of(&o::LimitLengthMax), 0);
    type.AddVariableFloat64("LimitSpring", zvoffset_of(&o::LimitSpring), 0);
    type.AddVariableFloat64("LimitDamping", zvoffset_of(&o::LimitDamping), 0);
    type.AddVariableFloat64("ForceExtended", zvoffset_of(&o::ForceExtended), 0);
    type.AddVariableFloat64("ForceCompressed", zvoffset_of(&o::ForceCompressed), 0);
    type.AddVariableFloat64("DampingExtended", zvoffset_of(&o::DampingExtended), 0);
    type.AddVariableFloat64("DampingCompressed", zvoffset_of(&o::DampingCompressed), 0);
}

void RegisterRope(zvtypeinfo& type)
{
    type.AddVariableVector3Float64("R0", zvoffset_of(&jointrope::R0), 0x17);
    type.AddVariableVector3Float64("R1", zvoffset_of(&jointrope::R1), 0x17);
    type.AddVariableFloat64("K", zvoffset_of(&jointrope::K), 0x57);
    type.AddVariableFloat64("D", zvoffset_of(&jointrope::D), 7);
    type.AddVariableFloat64("Length", zvoffset_of(&jointrope::Length), 7);
    type.AddVariableFloat64("LengthChange", zvoffset_of(&jointrope::LengthChange), 7);
    type.AddLinkRigidbody("Body0", zvoffset_of(&jointrope::Body0), 0x10004);
    type.AddLinkRigidbody("Body1", zvoffset_of(&jointrope::Body1), 0x10004);
    type.AddInputFloat64("Control", zvoffset_of(&jointrope::Control), 4);
}

void RegisterTorque(zvtypeinfo& type)
{
    type.AddVariableVector3Float64("Z0", zvoffset_of(&jointtorque::Z0), 0);
    type.AddLinkRigidbody("Body0", zvoffset_of(&jointtorque::Body0), 0);
    type.AddLinkRigidbody("Body1", zvoffset_of(&jointtorque::Body1), 0);
    // The same lambda is registered again below as GetRotationSpeed, so both names read one value.
    const auto speed = [](void* o) { return static_cast<jointtorque*>(o)->RotationSpeed(); };
    type.AddFunctionFloat64("RotationSpeed", speed, 0);
    type.AddFunctionFloat64("OutputAngle", [](void* o) { return static_cast<jointtorque*>(o)->OutputAngle(); }, 0);
    type.AddActionFloat64("AddTorque", [](void* o, float64 v) { static_cast<jointtorque*>(o)->AddTorque(v); }, 0);
    type.AddActionFloat64("AddInertia", [](void* o, float64 v) { static_cast<jointtorque*>(o)->AddInertia(v); }, 0);
    type.AddVariableFloat64("Friction", zvoffset_of(&jointtorque::Friction), 0);
    type.AddFunctionFloat64("GetRotationSpeed", speed, 0);
}
}  // namespace

ZV_REGISTER_TYPE(hydraulic_cylinder, zvuniverse, RegisterCylinder)
ZV_REGISTER_TYPE(oleo_pneumatic_damper, zvuniverse, RegisterOleo)
ZV_REGISTER_TYPE(jointrope, zvuniverse, RegisterRope)
ZV_REGISTER_TYPE(jointtorque, zvuniverse, RegisterTorque)

// ---- body_line ----------------------------------------------------------------------------------

body_line::body_line(const rigidbody& body0, const zvvector3d& a0, const rigidbody& body1, const zvvector3d& a1)
    : lever0(RowTimes(a0, body0.rotation)), lever1(RowTimes(a1, body1.rotation))
{
    // d runs from the first attachment point to the second, so a positive force along normal
    // pushes the points apart.
    const zvvector3d d =
        zvvec3::Subtract(zvvec3::Add(body1.position, lever1), zvvec3::Add(body0.position, lever0));
    length = zvvec3::Length(d);
    // Coincident points leave the normal zero, so nothing pushes along it.
    normal = length > 0 ? zvvec3::Scale(d, 1 / length) : zvvector3d{};
    // rate is positive while the points separate and negative while they close; the elements use
    // it for damping.
    relative_velocity = zvvec3::Subtract(PointVelocity(body1, lever1), PointVelocity(body0, lever0));
    rate = zvvec3::Dot(relative_velocity, normal);
}

void body_line::Apply(rigidbody& body0, rigidbody& body1, const zvvector3d& g) const
{
    ApplyAtLever(body1, lever1, g);
    ApplyAtLever(body0, lever0, zvvec3::Scale(g, -1));
}

// ---- hydraulic_cylinder -------------------------------------------------------------------------

hydraulic_cylinder::hydraulic_cylinder() : zvuniverse(0, 0, 0) {}

void hydraulic_cylinder::Initialise()
{
    if (!Body0 || !Body1)
        return;
    // The attachment points are given in model coordinates and stored in each body's own frame, so
    // they follow the bodies as they move.
    a0 = ModelPointInBody(R0, *Body0);
    a1 = ModelPointInBody(R1, *Body1);
    // The rest length comes from the model-space points, so at Control 0 in the pose given by R0
    // and R1 the spring term is zero and only damping acts.
    rest_length = zvvec3::Length(zvvec3::Subtract(R1, R0));
}

void hydraulic_cylinder::Update(float64)
{
    if (!Body0 || !Body1)
        return;
    const body_line line(*Body0, a0, *Body1, a1);
    // The negated comparison also skips a NaN length.
    if (!(line.length > 0))
        return;
    // Target length is rest_length + Control·Stroke; e.g. K 1000, Stroke 0.2, Control 0.5, rest
    // 1.0 and current 1.05 give 1000·(1.1 − 1.05) = 50 pushing apart, less D times the extension
    // rate.
    const float64 f = K * (Control.Get() * Stroke + rest_length - line.length) - D * line.rate;
    line.Apply(*Body0, *Body1, zvvec3::Scale(line.normal, f));
}

void hydraulic_cylinder::Scale(float64 length_factor, float64 mass_factor)
{
    R0 = zvvec3::Scale(R0, length_factor);
    R1 = zvvec3::Scale(R1, length_factor);
    Stroke *= length_factor;
    // Stiffness scales by length² × mass and damping by length^2.5 × mass; e.g. length factor 2
    // with mass factor 1 gives K × 4 and D × about 5.66.
    K *= length_factor * length_factor * mass_factor;
    D *= std::pow(length_factor, 2.5) * mass_factor;
}

// ---- oleo_pneumatic_damper ----------------------------------------------------------------------

oleo_pneumatic_damper::oleo_pneumatic_damper() : zvuniverse(0, 1, 0) {}

int32 oleo_pneumatic_damper::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void oleo_pneumatic_damper::GetContinuousState(float64* y) { y[0] = lagged_compression; }

void oleo_pneumatic_damper::SetContinuousState(float64, const float64* y) { lagged_compression = y[0]; }

void oleo_pneumatic_damper::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = lag_rate; }

void oleo_pneumatic_damper::Initialise()
{
    // Stroke is recomputed from the end-stop limits here, so a Stroke set on the model is replaced
    // once Initialise runs.
    Stroke = LimitLengthMax - LimitLengthMin;
    if (!Body0 || !Body1)
        return;
    a0 = ModelPointInBody(R0, *Body0);
    a1 = ModelPointInBody(R1, *Body1);
}

void oleo_pneumatic_damper::Update(float64)
{
    lag_rate = 0.0;
    // Without a stroke the compression is undefined.
    if (!Body0 || !Body1 || Stroke == 0.0 || !Finite(Stroke))
        return;
    const body_line line(*Body0, a0, *Body1, a1);
    if (line.length <= kShortestLine)
        return;
    const float64 s = lagged_compression;
    // Compression h is 0 at LimitLengthMax and 1 at LimitLengthMin, clamped outside; e.g. limits
    // 0.5 to 0.7 at length 0.65 give h = 1 − 0.15/0.2 = 0.25.
    const float64 h = std::clamp(1.0 - (line.length - LimitLengthMin) / Stroke, 0.0, 1.0);
    // The lagged compression s follows h as a first-order lag with rate 4, covering about 63% of a
    // step in 0.25 time units; GetDerivatives hands this rate to the integrator.
    lag_rate = 4.0 * (h - s);

    const float64 fe = ForceExtended, fc = ForceCompressed;
    const float64 s2 = s * s, h2 = h * h;
    // When s equals h the gas force reduces to ForceCompressed·h² + ForceExtended·(1 − h²), e.g.
    // 175 for fe 100, fc 400 and s = h = 0.5; a sudden full compression from rest (s 0, h 1) gives
    // ratio 1 and 4·ForceCompressed, which falls back toward ForceCompressed as s catches up.
    const float64 lag_ratio = (fc * s2 + (1 - s2) * fe) / (4 * fc * s2 + (1 - s2) * fe);
    // Without any gas force the ratio is 0/0: no gas force.
    const float64 gas = Finite(lag_ratio) ? lag_ratio * (4 * fc * h2 + (1 - h2) * fe) : 0.0;
    // Damping blends the same way in h², from DampingExtended when extended to DampingCompressed
    // when compressed, and opposes the extension rate.
    float64 f = gas - (h2 * DampingCompressed + (1 - h2) * DampingExtended) * line.rate;
    // Past either limit a stiff stop adds a spring on the overshoot plus LimitDamping; below
    // LimitLengthMin the overshoot is negative, so the added force pushes the points apart.
    if (line.length < LimitLengthMin)
        f -= (line.length - LimitLengthMin) * LimitSpring + line.rate * LimitDamping;
    else if (line.length > LimitLengthMax)
        f -= (line.length - LimitLengthMax) * LimitSpring + line.rate * LimitDamping;
    line.Apply(*Body0, *Body1, zvvec3::Scale(line.normal, f));
}

void oleo_pneumatic_damper::Scale(float64 length_factor, float64)
{
    R0 = zvvec3::Scale(R0, length_factor);
    R1 = zvvec3::Scale(R1, length_factor);
    Stroke *= length_factor;
}

// ---- jointrope ----------------------------------------------------------------------------------

jointrope::jointrope() : zvuniverse(0, 0, 0) {}

void jointrope::Initialise()
{
    if (!Body0 || !Body1)
        return;
    // Here the anchors R0 and R1 are taken relative to each body's current position and turned
    // into body axes with the inverse of its current rotation.
    a0 = RowTimes(zvvec3::Subtract(R0, Body0->position), zvmath::InvertMatrix3(Body0->rotation));
    a1 = RowTimes(zvvec3::Subtract(R1, Body1->position), zvmath::InvertMatrix3(Body1->rotation));
}

void jointrope::Update(float64)
{
    if (!Body0 || !Body1)
        return;
    const body_line line(*Body0, a0, *Body1, a1);
    // The slack length moves with the control; e.g. Length 2, LengthChange 1 and Control 0.5 give
    // 2.5.
    const float64 slack_length = Control.Get() * LengthChange + Length;
    // A rope only pulls: at or below the slack length, or at zero length, it applies nothing.
    if (!(line.length > slack_length) || !(line.length > 0))
        return;
    // (slack − length) is negative when stretched, so the force on Body1 points back toward Body0;
    // at length 2.6 with slack 2.5 and K 100 its size is 10.
    const zvvector3d pull = zvvec3::Scale(line.normal, (slack_length - line.length) * K);
    // Damping subtracts D times the whole relative velocity, not only its part along the line.
    line.Apply(*Body0, *Body1, zvvec3::Subtract(pull, zvvec3::Scale(line.relative_velocity, D)));
}

void jointrope::Scale(float64 length_factor, float64 mass_factor)
{
    R0 = zvvec3::Scale(R0, length_factor);
    R1 = zvvec3::Scale(R1, length_factor);
    K *= length_factor * length_factor * mass_factor;
    D *= std::pow(length_factor, 2.5) * mass_factor;
}

// ---- jointtorque --------------------------------------------------------------------------------

jointtorque::jointtorque() : zvuniverse(0, 0, 0) {}

void jointtorque::Initialise()
{
    if (Body0)
    {
        // The axis and the reference directions are stored in each body's own axes through the
        // transpose of its B0 matrix, and rotated back into world axes with the current rotation
        // when read.
        body_axis = RowTimesTransposed(Z0, Body0->B0);
        body_reference0 = RowTimesTransposed(reference0, Body0->B0);
    }
    if (Body1)
        body_reference1 = RowTimesTransposed(reference1, Body1->B0);
}

// Dereferences Body0 without a check, so callers test for both bodies first, as RotationSpeed and
// AddTorque do.
zvvector3d jointtorque::WorldAxis() const { return RowTimes(body_axis, Body0->rotation); }

float64 jointtorque::RotationSpeed() const
{
    if (!Body0 || !Body1)
        return 0.0;
    return zvvec3::Dot(zvvec3::Subtract(Body1->angular_velocity, Body0->angular_velocity), WorldAxis());
}

float64 jointtorque::OutputAngle() const
{
    if (!Body0 || !Body1)
        return 0.0;
    // The cosine of the angle between the two reference directions at the current poses.
    const float64 cosine = zvvec3::Dot(RowTimes(body_reference0, Body0->rotation), RowTimes(body_reference1, Body1->rotation));
    // Rounding can carry the product just past ±1.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

void jointtorque::AddTorque(float64 torque)
{
    if (!Body0 || !Body1)
        return;
    const zvvector3d moment = zvvec3::Scale(WorldAxis(), torque);
    Body1->moment_sum = zvvec3::Add(Body1->moment_sum, moment);
    Body0->moment_sum = zvvec3::Subtract(Body0->moment_sum, moment);
}

void jointtorque::Update(float64)
{
    // Friction opposes the relative spin: the torque is −RotationSpeed clamped to ±Friction, e.g.
    // Friction 2 gives −2 at speed 5 and −0.5 at speed 0.5.
    const float64 wanted = -RotationSpeed();
    AddTorque(wanted < -Friction ? -Friction : std::min(Friction, wanted));
}

void jointtorque::Scale(float64 length_factor, float64 mass_factor)
{
    // Friction scales by length⁴ × mass; a length factor of 2 multiplies it by 16.
    Friction *= std::pow(length_factor, 4) * mass_factor;
}
