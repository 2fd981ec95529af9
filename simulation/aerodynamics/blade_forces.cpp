/*
 * Computes the aerodynamic forces on each main blade and on the paddle bar, each modelled as its
 * own rigid body, and hands them to that body and to the linked rotor head. Initialise must run
 * before Update, because Update passes the stored disc direction to the head to get the pitch. In
 * each Update the code reads the body's axes, samples the flow at one or more points along the
 * span and asks the airfoil for coefficients. It then applies the force at its lever on the body
 * and reports loads, forces and flapping to the head. Only bladeforce has continuous state. Its
 * Update writes attachment_rate, GetDerivatives hands those rates to the integrator, and
 * SetContinuousState brings the integrated attachment back.
 */
#include "simulation/aerodynamics/blade_forces.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aero_frame.h"

#include <cmath>

namespace
{
// Blade strips: a twist of 0.02 rad per strip from -0.034 at the root, 0.166666 blade lengths
// apart, a fixed chord of 0.05 m, and half the density times a seventh of the area.
constexpr float64 kStripTwist = 0.02;
// Strip 0 sits at pitch - 0.034 and strip 6 at pitch + 6 * 0.02 - 0.034 = pitch + 0.086.
constexpr float64 kRootTwist = 0.034;
// With StripOffset this centres the strips on the body origin. For a blade length of 0.5 m, strip
// 0 lies at -0.25 m, strip 3 at 0 and strip 6 at +0.25 m, about 0.083 m apart.
constexpr float64 kStripSpacing = 0.166666;
constexpr float64 kChord = 0.05;
constexpr float64 kSeventhHalf = 0.07142857142857142;
// Below this speed in m/s the flow direction falls back to the body x axis, so that a near-zero
// vector is never normalised.
constexpr float64 kSlowFlow = 0.001;
// Blades may carry attached flow; paddles always see the separated-flow coefficients.
constexpr float64 kAttachedFlow = 11.0;
constexpr float64 kSeparatedFlow = 0.0;

void RegisterBladeforce(zvtypeinfo& type)
{
    zvproperties<bladeforce>(type)
        .Link<rigidbody>("Body", &bladeforce::Body, 0x10000)
        .Link<rotorhead>("RotorHead", &bladeforce::RotorHead)
        .Variable<float64>("BladeArea", &bladeforce::area)
        .Variable<float64>("BladeLength", &bladeforce::length)
        .Link("Airfoil", &bladeforce::Airfoil)
        .Link("Flybar", &bladeforce::Flybar, 0x10000);
}

void RegisterPaddleforce(zvtypeinfo& type)
{
    zvproperties<paddleforce>(type)
        .Link<rigidbody>("Body", &paddleforce::Body, 0x10000)
        .Link<rotorhead>("RotorHead", &paddleforce::RotorHead)
        .Link("Airfoil", &paddleforce::Airfoil)
        .Variable<float64>("PaddleArea", &paddleforce::area)
        .Variable<float64>("PaddleRadius", &paddleforce::length);
}

constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
constexpr zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }

// The body's axes in world coordinates: the rows of its rotation.
zvvector3d Axis(const rigidbody& body, int32 i)
{
    // The rotation is read as nine numbers row by row: i = 0 gives m[0..2] and i = 2 gives
    // m[6..8].
    const float64* m = body.rotation.m;
    return {m[3 * i], m[3 * i + 1], m[3 * i + 2]};
}

// The velocity through the air of the point at world offset d from the body: its own motion and
// the rotor's wash there, less the wind.
zvvector3d PointThroughAir(const rigidbody& body, const rotorhead& head, const zvvector3d& d, const zvvector3d& wind)
{
    // The wash is sampled at body.position + d, so d must already be in world axes, as the callers
    // build it from Axis.
    return Subtract(Add(Add(body.velocity, Cross(body.angular_velocity, d)), head.GetWash(Add(body.position, d))),
                    wind);
}
}  // namespace

ZV_REGISTER_TYPE(bladeforce, zvuniverse, RegisterBladeforce)
ZV_REGISTER_TYPE(paddleforce, zvuniverse, RegisterPaddleforce)

rotor_blade_section::rotor_blade_section(int32 states, float64 area_in, float64 length_in)
    : zvuniverse(0, states, 0), area(area_in), length(length_in)
{
}

// The mass factor is ignored. A length factor of 2 turns 0.5 m into 1 m and 0.04 m² into 0.16 m².
void rotor_blade_section::Scale(float64 length_factor, float64)
{
    length *= length_factor;
    area *= length_factor * length_factor;
}

void rotor_blade_section::Initialise()
{
    // Without both links, disc keeps its zeros.
    if (!Body || !RotorHead)
        return;
    // This captures the span direction once, as the head sees it at start. Every later pitch query
    // passes this same disc.
    const zvvector3d reference = RotorHead->ToDiscPlane(Axis(*Body, 1));
    disc[0] = reference.x;
    disc[1] = reference.y;
    disc[2] = reference.z;
}

bladeforce::bladeforce() : rotor_blade_section(kStates, 0.04, 0.5)
{
    DefaultAirfoil().AttachedRange = 0.1;
    DefaultAirfoil().StallRange = 0.1;
    Airfoil = &DefaultAirfoil();
}

float64 bladeforce::StripOffset(int32 k, float64 blade_length) { return (k - 3) * blade_length * kStripSpacing; }

int32 bladeforce::GetStateDescriptors(uint32* words)
{
    // Each of the eight slots, including the unused last one, is declared as one scalar state.
    for (int32 i = 0; i < kStates; ++i)
        words[i] = kStateScalar;
    return kStates;
}

void bladeforce::GetContinuousState(float64* y)
{
    for (int32 i = 0; i < kStates; ++i)
        y[i] = attachment[i];
}

void bladeforce::SetContinuousState(float64, const float64* y)
{
    for (int32 i = 0; i < kStates; ++i)
        attachment[i] = y[i];
}

// The time and the state passed in are ignored. The rates are the ones the last Update computed,
// so they are only as current as that call.
void bladeforce::GetDerivatives(float64, const float64*, float64* derivatives)
{
    for (int32 i = 0; i < kStates; ++i)
        derivatives[i] = attachment_rate[i];
}

void bladeforce::Update(float64 time)
{
    if (!Ready())
        return;
    rigidbody& body = *Body;
    rotorhead& head = *RotorHead;
    const zvvector3d bx = Axis(body, 0);
    const zvvector3d by = Axis(body, 1);
    const zvvector3d bz = Axis(body, 2);
    const float64 pitch = head.GetBladePitch(disc, by);
    const zvvector3d wind = aircraft_link->GetWindAt(body.position, time);
    const float64 rho = aircraft_link->GetDensityAt(body.position);
    const airfoil& section = Airfoil ? *Airfoil : DefaultAirfoil();
    // For example, rho = 1.225 and area = 0.04 give k0 = 1.225 * 0.04 / 14 ≈ 0.0035.
    const float64 k0 = rho * area * kSeventhHalf;

    for (int32 k = 0; k < kStrips; ++k)
    {
        const float64 theta = k * kStripTwist + pitch - kRootTwist;
        // Before normalising, the body-frame chord (1, 0, theta) and normal (-theta, 0, 1) have a
        // dot product of -theta + theta = 0, so the pair stays perpendicular for any twist.
        const zvvector3d chord = zvmath::Normalize3(Add(bx, Times(bz, theta)));
        const zvvector3d normal = zvmath::Normalize3(Subtract(bz, Times(bx, theta)));
        const zvvector3d span = Cross(normal, chord);
        const zvvector3d d = Times(by, StripOffset(k, length));
        const zvvector3d u = PointThroughAir(body, head, d, wind);
        const float64 speed = zvvec3::Length(u);
        const zvvector3d direction = speed > kSlowFlow ? zvmath::Normalize3(u) : bx;
        // a is the cosine between the flow and the strip normal. The head receives it as a load
        // before the coefficients are looked up.
        const float64 a = Dot(direction, normal);
        head.AddBladeLoad(a);

        // The coefficients blend with the strip's lagged attachment; the slot returns its target.
        float64 target = attachment[k];
        const airfoil::coefficients c = section.GetCoefficients(Dot(direction, chord), a, kAttachedFlow, 0.0, &target);
        // This is a first-order lag with a time constant of 1 / 10 s. For example, attachment 0.2
        // and target 1.0 give a rate of 8 per second.
        attachment_rate[k] = kAttachmentRate * (target - attachment[k]);

        const float64 lift = k0 * c.Cl * (speed * speed);
        // The drag is multiplied by u, not by the direction, so its size still grows with speed².
        const float64 drag = -k0 * c.Cd * speed;
        const float64 moment = -k0 * kChord * c.Cm * (speed * speed);
        if (Flybar)
            aero_frame::AddMoment(*Flybar, Times(span, moment));
        // Removing the normal's component along the flow leaves the lift perpendicular to the
        // flow, while the drag points against u.
        const zvvector3d F = Add(Times(Subtract(normal, Times(direction, a)), lift), Times(u, drag));
        head.AddBladeForce(F, by);
        body_frame::ApplyAtLever(body, d, F);
    }
    // Only the seven strip slots change; the eighth slot's rate is held at zero.
    attachment_rate[kStates - 1] = 0.0;
    // Flapping is reported once, after every strip has added its force.
    head.AddBladeFlapping(by);
}

paddleforce::paddleforce() : rotor_blade_section(0, 0.005, 0.31) { Airfoil = &DefaultAirfoil(); }

void paddleforce::Update(float64 time)
{
    if (!Ready())
        return;
    rigidbody& body = *Body;
    rotorhead& head = *RotorHead;
    const zvvector3d bx = Axis(body, 0);
    const zvvector3d by = Axis(body, 1);
    const zvvector3d bz = Axis(body, 2);
    const float64 pitch = head.GetPaddlePitch(disc);
    const float64 rho = aircraft_link->GetDensityAt(body.position);
    const airfoil& section = Airfoil ? *Airfoil : DefaultAirfoil();

    // The two paddles sit at +length and -length along the bar's y axis, 0.31 m each way by
    // default.
    for (const float64 side : {1.0, -1.0})
    {
        const zvvector3d wind = aircraft_link->GetWindAt(body.position, time);
        const zvvector3d d = Times(by, side * length);
        const zvvector3d u = PointThroughAir(body, head, d, wind);
        // The second paddle meets the air with its other edge.
        const zvvector3d chord = zvmath::Normalize3(Add(Times(bx, side), Times(bz, side * pitch)));
        const zvvector3d normal = zvmath::Normalize3(Subtract(bz, Times(bx, pitch)));
        const float64 speed = zvvec3::Length(u);
        const zvvector3d direction = speed > kSlowFlow ? zvmath::Normalize3(u) : bx;
        const float64 a = Dot(direction, normal);
        // No attachment slot is passed, so the paddles keep no lagged state.
        const airfoil::coefficients c = section.GetCoefficients(Dot(direction, chord), a, kSeparatedFlow, 0.0);
        // The paddles use the full half density times their area, where the blades use k0, which
        // is a seventh of that.
        const float64 q = 0.5 * rho * area;
        const zvvector3d F = Subtract(Times(Subtract(normal, Times(direction, a)), q * c.Cl * (speed * speed)),
                                      Times(u, q * c.Cd * speed));
        body_frame::ApplyAtLever(body, d, F);
    }

    // Beyond the stop the bar is pushed back towards the rotor plane; a head without a rotor has
    // no plane to stop at.
    if (head.Rotor)
    {
        // c is the cosine between the rotor's z axis and the bar's span. For example, c = 0.5
        // exceeds the stop of 0.4 by 0.1 and gives a moment of -0.1 about bx. Between -0.4 and 0.4
        // no moment is added.
        const float64 c = Dot(Axis(*head.Rotor, 2), by);
        if (c > kFlappingStop)
            aero_frame::AddMoment(body, Times(bx, kFlappingStop - c));
        else if (c < -kFlappingStop)
            aero_frame::AddMoment(body, Times(bx, -kFlappingStop - c));
    }
    head.AddPaddleFlapping(by);
}
