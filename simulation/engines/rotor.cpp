/*
 * Models a rotor's induced inflow as one lagged state and shares it with the aircraft as a wake.
 * Initialise fixes the hub point and axes in the body and lists the wake with the aircraft once,
 * and the destructor removes it. PreUpdate copies the inflow state y[2], hub position, disc axis,
 * advance ratio and ground height into the wake. GetDerivatives moves y[2] toward the
 * momentum-theory inflow for the thrust read from force_sum, which SetContinuousState clears.
 */
#include "simulation/engines/rotor.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/modelmanager/rigidbody.h"

#include <cmath>

namespace
{
constexpr float64 kInversePi = 0.3183098861837907;
// Thrust, either way, below which the rotor drives no inflow.
constexpr float64 kNoThrust = 0.001;
constexpr float64 kSlowHover = 0.001;
// In-plane speed below which the body x axis stands in for the flow direction.
constexpr float64 kStillAir = 0.001;
// Tip speed below which the advance ratio is taken as 0.
constexpr float64 kStillRotor = 0.1;
// Advance ratio above which the wash is skewed along the in-plane flow.
constexpr float64 kHoverAdvance = 0.05;
constexpr float64 kSkew = 2.0;
constexpr float64 kWashFactor = 1.1;

void RegisterRotor(zvtypeinfo& type)
{
    zvproperties<rotor>(type)
        .Link("Body", &rotor::Body)
        .Variable("R0", &rotor::R0)
        .Variable("X0", &rotor::X0)
        .Variable("Y0", &rotor::Y0)
        .Variable("Z0", &rotor::Z0)
        .Variable("Radius", &rotor::Radius)
        .Variable("InputRotationSpeed", &rotor::InputRotationSpeed);
}

using zvvec = zvvec3;
}  // namespace

ZV_REGISTER_TYPE(rotor, zvuniverse, RegisterRotor)

zvvector3d rotor_wake::GetVelocity(const zvvector3d& point)
{
    // Near hover the wash is even over the disc. Above advance ratio 0.05 it grows linearly
    // downstream along the in-plane flow and shrinks upstream, so a point one radius downstream
    // gets 1 + 2 = 3 times the centre's wash.
    const float64 k = advance_ratio <= kHoverAdvance ? 0.0 : kSkew;
    const float64 along = zvvec::Dot(zvvec::Subtract(point, centre), direction) / radius;
    // The wash points against the disc axis and scales with ground_factor, so it vanishes at the
    // ground.
    const float64 b = (-kWashFactor - along * k * kWashFactor) * ground_factor * wash;
    return zvvec::Scale(axis, b);
}

rotor::rotor() : zvuniverse(0, kStates, 0) {}

// The aircraft outlives the elements of its model; a wake left in its list would be called after
// the rotor is gone.
rotor::~rotor()
{
    if (wake_owner)
        wake_owner->RemoveWakeSource(&wake);
}

// The hover inflow sqrt(T / (2 rho pi R^2)) sets the scale, and x, the axial speed over it, picks
// the branch: the upper branch above -1, a fitted polynomial from -2 to -1, and the third branch
// below -2. At x = 0 the result equals the hover inflow.
float64 rotor::InducedVelocity(float64 thrust, float64 axial, float64 in_plane, float64 density, float64 radius)
{
    float64 v = 0.0;
    float64 hover = 0.0;
    if (thrust > kNoThrust)
    {
        hover = std::sqrt(thrust * 0.5 / density * kInversePi / (radius * radius));
        const float64 x = axial / hover;
        if (x > -1.0)
            v = (std::sqrt(x * x + 4.0) - x) * hover * 0.5;
        else if (x >= -2.0)
            v = (-0.505576 - 3.52361 * x - 1.4 * x * x) * hover;
        else
            v = (-x * hover - std::sqrt((x * x - 4.0) * (hover * hover))) * 0.5;
    }
    else if (thrust < -kNoThrust)
    {
        // Pushing the other way mirrors the curve.
        hover = std::sqrt(-thrust * 0.5 / density * kInversePi / (radius * radius));
        const float64 x = -axial / hover;
        if (x > -1.0)
            v = -((std::sqrt(x * x + 4.0) - x) * hover * 0.5);
        else if (x >= -2.0)
            v = -((-0.505576 - 3.52361 * x - 1.4 * x * x) * hover);
        else
            v = -((-x * hover - std::sqrt((x * x - 4.0) * (hover * hover))) * 0.5);
    }
    // Written so that NaN also returns 0. This covers thrust within ±kNoThrust too, where hover
    // stays 0 and the next line would divide by it.
    if (!(std::fabs(hover) > kSlowHover))
        return 0.0;
    // In-plane flow lowers the inflow: an in-plane speed of twice the hover inflow halves it.
    const float64 sweep = in_plane * 0.5 / hover;
    return v / (sweep * sweep + 1.0);
}

int32 rotor::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < kStates; ++i)
        words[i] = kStateScalar;
    return kStates;
}

void rotor::GetContinuousState(float64* states)
{
    for (int32 i = 0; i < kStates; ++i)
        states[i] = y[i];
}

void rotor::SetContinuousState(float64, const float64* states)
{
    for (int32 i = 0; i < kStates; ++i)
        y[i] = states[i];
    force_sum = {};
}

void rotor::Initialise()
{
    X0 = zvmath::Normalize3(X0);
    Y0 = zvmath::Normalize3(Y0);
    Z0 = zvmath::Normalize3(Z0);
    if (!Body)
        return;
    hub_x = aero_frame::DirectionInBody(*Body, X0);
    hub_y = aero_frame::DirectionInBody(*Body, Y0);
    hub_z = aero_frame::DirectionInBody(*Body, Z0);
    hub = aero_frame::PointInBody(*Body, R0);
    wake.radius = Radius;
    // Initialising again must not list the wake twice.
    if (aircraft_link && wake_owner != aircraft_link)
    {
        // A wake listed with an earlier aircraft is removed first, so it sits in one list at most.
        if (wake_owner)
            wake_owner->RemoveWakeSource(&wake);
        aircraft_link->AddWakeSource(&wake);
        wake_owner = aircraft_link;
    }
}

void rotor::PreUpdate()
{
    if (!Body || !aircraft_link)
        return;
    const rigidbody& body = *Body;
    const zvvector3d e_x = aero_frame::ToWorld(body, {1, 0, 0});
    const zvvector3d a = aero_frame::ToWorld(body, {0, 0, 1});
    wake.centre = aero_frame::PointInWorld(body, hub);
    wake.axis = a;
    wake.wash = y[2];

    const float64 omega = InputRotationSpeed.Get();
    const zvvector3d in_plane = zvvec::Subtract(body.velocity, zvvec::Scale(a, zvvec::Dot(body.velocity, a)));
    const float64 s = zvvec::Length(in_plane);
    const float64 tip_speed = omega * Radius;
    // With the rotor nearly still, the advance ratio is 0, which keeps the wake unskewed.
    wake.advance_ratio = tip_speed > kStillRotor ? s / tip_speed : 0.0;
    wake.direction = s > kStillAir ? zvvec::Scale(in_plane, 1.0 / s) : e_x;

    float64 height = aircraft_link->GetHeightAboveGroundAt(wake.centre);
    // Height is capped at two radii, so ground_factor runs from 0 at the ground to 1 at two radii
    // or more; at one radius it is 0.5.
    if (height >= 2.0 * Radius)
        height = 2.0 * Radius;
    wake.radius = Radius;
    wake.ground_factor = height * 0.5 / Radius;
}

void rotor::GetDerivatives(float64 time, const float64*, float64* derivatives)
{
    // Only the third state moves; the first two keep their values.
    derivatives[0] = 0.0;
    derivatives[1] = 0.0;
    derivatives[2] = 0.0;
    if (!Body || !aircraft_link)
        return;
    const rigidbody& body = *Body;
    const zvvector3d wind = aircraft_link->GetWindAt(body.position, time);
    const float64 rho = aircraft_link->GetDensityAt(body.position);
    const zvvector3d a = aero_frame::ToWorld(body, {0, 0, 1});
    const float64 thrust = zvvec::Dot(force_sum, a);
    const zvvector3d air = zvvec::Subtract(body.velocity, wind);
    const float64 axial = zvvec::Dot(air, a);
    const float64 in_plane = zvvec::Length(zvvec::Subtract(air, zvvec::Scale(a, axial)));
    // This is a first-order lag: y[2] approaches the inflow for the thrust and the air speed
    // relative to the wind at rate kInflowRate.
    derivatives[2] = (InducedVelocity(thrust, axial, in_plane, rho, Radius) - y[2]) * kInflowRate;
}
