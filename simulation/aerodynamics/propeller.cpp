/*
 * Blade-element model of a propeller or tail rotor. Initialise checks the settings and puts the
 * hub, axes and blade azimuths into body coordinates. Update then sums strip forces over 8
 * stations per blade and applies force and moment to the body. It also leaves three rates (inflow,
 * angle, swirl), which GetDerivatives hands to the integrator for the states that
 * Get/SetContinuousState exchange in the same order. Station positions and helix axes are cached
 * and rebuilt only when their settings change bit for bit. Damage latches a discrete flag that
 * stops the force model and lets the inflow decay.
 */
#include "simulation/aerodynamics/propeller.h"

#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Turns pitch per revolution into the helix slope at radius r: Pitch 1 m at r 0.5 m gives 0.318.
constexpr float64 kInverseTwoPi = 0.15915494309189535;
// 1 / (2 pi 0.7): the helix angle at 70 % radius is atan(this Pitch / R).
constexpr float64 kInverseHelix70 = 0.22736420441699334;
// Below 1 mm/s a flow direction is not trusted: stations fall back to a fixed direction and the
// lateral flow stays unnormalised.
constexpr float64 kSlowFlow = 0.001;
// Scales the sum of the perpendicular unit chord and normal to about unit length, a 45 degree
// fallback flow.
constexpr float64 kHalfSqrtTwo = 0.7071;
// Attached flow is always allowed on a propeller blade.
constexpr float64 kFlowQuality = 11.0;
// Thrust below this, either way, drives no inflow on a tail rotor.
constexpr float64 kNoThrust = 0.001;
// Below this hover velocity the tail-rotor inflow target is 0, which avoids dividing by it.
constexpr float64 kSlowHover = 0.001;
// Keeps the Efficiency denominator off zero when torque or spin along the axis vanishes.
constexpr float64 kStillSpin = 0.001;
// The inflow's wash fades out as the hub moves backwards at 5 m/s.
constexpr float64 kWashFade = 0.2;

// Binds each description name to its member, link, action or function; names must match the
// description exactly.
void RegisterPropeller(zvtypeinfo& type)
{
    zvproperties<propeller>(type)
        .Variable("R0", &propeller::R0)
        .Variable("X0", &propeller::X0)
        .Variable("Y0", &propeller::Y0)
        .Variable("Z0", &propeller::Z0)
        .Variable("Radius", &propeller::Radius)
        .Variable("Pitch", &propeller::Pitch)
        .Variable("CutOut", &propeller::CutOut)
        .Variable("LateralDragCoefficient", &propeller::LateralDragCoefficient)
        .Link("Body", &propeller::Body, 0x10000)
        .Link("Airfoil", &propeller::Airfoil)
        .Link("AirfoilRoot", &propeller::AirfoilRoot)
        .Variable("EngineRotationSpeed", &propeller::EngineRotationSpeed)
        .Variable("PitchControl", &propeller::PitchControl)
        .Variable("NumberBlades", &propeller::NumberBlades)
        .Variable("AspectRatio", &propeller::AspectRatio)
        .Action<&propeller::Damage>("Damage")
        .Variable("LateralForceCoefficient", &propeller::LateralForceCoefficient)
        .Variable("TorqueReduction", &propeller::TorqueReduction)
        .Function<&propeller::GetWash>("GetWash")
        .Function<&propeller::GetSwirl>("GetSwirl")
        .Function<&propeller::GetPosition>("GetPosition")
        .Function<&propeller::GetRadius>("GetRadius")
        .Variable("DamageOnCrash", &propeller::DamageOnCrash)
        .Variable("RotationSpeedStall", &propeller::RotationSpeedStall)
        .Variable("InducedVelocity", &propeller::InducedVelocity)
        .Variable("Thrust", &propeller::Thrust)
        .Variable("Efficiency", &propeller::Efficiency)
        .Variable("ThrustCoefficient", &propeller::ThrustCoefficient)
        .Variable("TorqueCoefficient", &propeller::TorqueCoefficient)
        .Variable("TailRotor", &propeller::TailRotor)
        .Function<&propeller::OutputInducedVelocity>("OutputInducedVelocity");
}

// Local shorthands over zvvec3 so the force formulas read as vector algebra.
constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
constexpr zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }

// a·x + b·y, in that order of summation.
zvvector3d Combine(float64 a, const zvvector3d& x, float64 b, const zvvector3d& y)
{
    return Add(Times(x, a), Times(y, b));
}
}  // namespace

ZV_REGISTER_TYPE(propeller, zvuniverse, RegisterPropeller)

propeller::propeller() : zvuniverse(0, 3, 1)
{
    // The shared class default section gets Cd0 0.04 on each construction; Airfoil points at it
    // until the description links another.
    DefaultAirfoil().Cd0 = 0.04;
    Airfoil = &DefaultAirfoil();
}

// Actuator-disc momentum theory with mu the axial flow over the hover induced velocity v_h:
// climb and hover branch v / v_h = -mu / 2 + sqrt(mu^2 / 4 + 1), windmill-brake branch
// v / v_h = -mu / 2 - sqrt(mu^2 / 4 - 1). Between them (the vortex ring, where the theory has no
// solution) an empirical quadratic that meets the climb branch at mu = -1 (the golden ratio, 1.618)
// and comes to 0.94 at mu = -2, just under the windmill branch's 1.
float64 propeller::InflowRatio(float64 mu)
{
    // Climb and hover branch: mu 0 gives 1 (hover), and mu -1 gives 1.618, where the fit below
    // takes over with the same value.
    if (mu > -1.0)
        return 0.5 * (std::sqrt(mu * mu + 4.0) - mu);
    // Windmill branch: mu -2 gives 1, and mu -2.5 gives 0.5 * (2.5 - 1.5) = 0.5.
    if (mu < -2.0)
        return 0.5 * (-mu - std::sqrt(mu * mu - 4.0));
    // At mu -2 this gives 0.9416, just under the windmill branch's 1.
    return -0.505576 - 3.52361 * mu - 1.4 * mu * mu;
}

// Three scalar states, in the order that the three methods below read and write them.
int32 propeller::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    words[2] = kStateScalar;
    return 3;
}

void propeller::GetContinuousState(float64* y)
{
    y[0] = InducedVelocity;
    y[1] = psi;
    y[2] = swirl;
}

void propeller::SetContinuousState(float64, const float64* y)
{
    InducedVelocity = y[0];
    psi = y[1];
    swirl = y[2];
}

void propeller::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = vi_rate;
    // The angle's rate is the engine speed, so psi integrates omega and is only reported.
    derivatives[1] = omega;
    derivatives[2] = swirl_rate;
}

void propeller::GetDiscreteState(float64* z) { z[0] = damaged ? 1.0 : 0.0; }

// The flag changes only through Damage, so the next discrete state is the current one.
void propeller::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

// NaN leaves it whole.
void propeller::SetDiscreteState(const float64* z) { damaged = z[0] < 0.0 || z[0] > 0.0; }

// Chord follows Radius through AspectRatio, so only lengths scale here; mass plays no part.
void propeller::Scale(float64 length_factor, float64)
{
    R0 = Times(R0, length_factor);
    Radius *= length_factor;
    Pitch *= length_factor;
}

void propeller::Initialise()
{
    CheckDirection(X0, "X0", {1, 0, 0});
    CheckDirection(Y0, "Y0", {0, 1, 0});
    CheckDirection(Z0, "Z0", {0, 0, 1});
    // The blades turn in the Y0-Z0 plane about X0: axes that do not span a frame leave no plane.
    constexpr float64 kLeastSine = 1e-3;
    // Sines of the angles between each pair of unit axes; 1e-3 is about 0.06 degrees.
    const float64 sine_xy = zvvec3::Length(Cross(zvmath::Normalize3(X0), zvmath::Normalize3(Y0)));
    const float64 sine_xz = zvvec3::Length(Cross(zvmath::Normalize3(X0), zvmath::Normalize3(Z0)));
    const float64 sine_yz = zvvec3::Length(Cross(zvmath::Normalize3(Y0), zvmath::Normalize3(Z0)));
    // Written as a negated test so that a NaN sine also resets the axes.
    if (!(sine_xy >= kLeastSine && sine_xz >= kLeastSine && sine_yz >= kLeastSine))
    {
        zvlog::Print(true, "zvd_setting",
                     "propeller '%s': axes X0 %f, Y0 %f and Z0 %f span no frame; it takes the unit axes\n", Name, X0,
                     Y0, Z0);
        X0 = {1, 0, 0};
        Y0 = {0, 1, 0};
        Z0 = {0, 0, 1};
    }
    CheckSetting(Radius, "Radius", 0.01, 100.0, kSafeRadius);
    CheckSetting(CutOut, "CutOut", 0.0, 0.9, kSafeCutOut);
    CheckSetting(AspectRatio, "AspectRatio", 0.5, 100.0, kSafeAspectRatio);
    // Normalised after the checks, so later dot products with the axes are plain cosines.
    X0 = zvmath::Normalize3(X0);
    Y0 = zvmath::Normalize3(Y0);
    Z0 = zvmath::Normalize3(Z0);
    // Without a body the hub and axes keep their defaults; Update then does nothing.
    if (Body)
    {
        // The axes and hub are converted to body coordinates once; Update takes them to world each
        // step.
        Xh = aero_frame::DirectionInBody(*Body, X0);
        Yh = aero_frame::DirectionInBody(*Body, Y0);
        Zh = aero_frame::DirectionInBody(*Body, Z0);
        hub = aero_frame::PointInBody(*Body, R0);
    }
    // Clamping keeps the loops inside the kMaxBlades-sized arrays: 10 blades become 8, with a log
    // line.
    const int32 blades = std::clamp(NumberBlades, kMinBlades, kMaxBlades);
    if (blades != NumberBlades)
        LogCorrectedSetting("NumberBlades", float64(blades));
    NumberBlades = blades;
    for (int32 i = 0; i < NumberBlades; ++i)
    {
        // Evenly spaced azimuths: 3 blades sit at 0, 120 and 240 degrees.
        const float64 azimuth = zvmath::kTwoPi * i / NumberBlades;
        blade_cos[i] = std::cos(azimuth);
        blade_sin[i] = std::sin(azimuth);
    }
    // Blade angles change only here, so the cached station geometry is forced to rebuild.
    damaged = false;
    geometry_made = false;
    // Only the working copy: the class default stays the section of every unlinked propeller.
    const airfoil& section = Airfoil ? *Airfoil : DefaultAirfoil();
    // Interpolating a section with itself at weight 0 makes working a copy of it.
    working.Interpolate(section, section, 0.0);
}

void propeller::Update(float64 time)
{
    // Without a body or aircraft the rates keep whatever values they last had.
    if (!Body || !aircraft_link)
        return;
    // Read before the damage test so that psi keeps integrating the shaft speed when damaged.
    omega = EngineRotationSpeed.Get();
    if (damaged)
    {
        // The inflow decays with a 0.01 s time constant; no forces are applied.
        vi_rate = -kInflowDecay * InducedVelocity;
        return;
    }

    rigidbody& body = *Body;
    const zvvector3d Xw = aero_frame::ToWorld(body, Xh);
    const zvvector3d Hd = aero_frame::ToWorld(body, hub);
    const zvvector3d W = aircraft_link->GetWindAt(Add(body.position, Hd), time);
    // Density is taken at the body's centre, while wind is taken at the hub.
    const float64 rho = aircraft_link->GetDensityAt(body.position);
    const float64 vi = InducedVelocity;

    blade_loads loads = SumBladeForces(Xw, W, rho, vi);

    Thrust = Dot(loads.force, Xw);
    // The hub's velocity through the air; lateral is its part in the disc plane.
    const zvvector3d vh = Subtract(Add(body.velocity, Cross(body.angular_velocity, Hd)), W);
    zvvector3d lateral = Subtract(vh, Times(Xw, Dot(vh, Xw)));
    // Squared before normalising: the tail-rotor inflow needs the lateral speed itself.
    const float64 lateral_square = Dot(lateral, lateral);
    if (zvvec3::Length(lateral) > kSlowFlow)
        lateral = zvmath::Normalize3(lateral);
    if (Thrust > 0.0)
        loads.force = Subtract(loads.force, Times(lateral, Dot(vh, lateral) * Thrust * LateralDragCoefficient));

    const float64 Q = Dot(loads.torque, Xw);
    // Swirl follows the axial torque with a 0.05 s time constant.
    swirl_rate = kSwirlRate * (Q - swirl);
    body.force_sum = Add(body.force_sum, loads.force);
    aero_frame::AddMoment(body, loads.torque);

    const zvvector3d air = Subtract(body.velocity, W);
    // Axial airspeed times thrust over torque times axial spin, where the spin is the body's
    // angular velocity and not omega.
    Efficiency = Dot(Xw, air) * Thrust / (std::fabs(Q) * Dot(Xw, body.angular_velocity) + kStillSpin);

    if (TailRotor)
        vi_rate = TailRotorInflowRate(Dot(vh, Xw), lateral_square, rho, vi);
    else
        vi_rate = MomentumInflowRate(Dot(Xw, air), Dot(loads.force, Xw), rho, vi);
}

propeller::blade_loads propeller::SumBladeForces(const zvvector3d& Xw, const zvvector3d& W, float64 rho,
                                                 float64 vi)
{
    const rigidbody& body = *Body;
    const float64 R = Radius;
    // Half the density times an eighth of the blade area.
    const float64 q = (1.0 - CutOut) * R * 0.125 * R / AspectRatio * rho * 0.5;

    blade_loads loads;
    // A blade without area carries nothing; its stations would divide by a zero radius.
    if (q == 0.0)
        return loads;
    float64 turn_cos = 1.0;
    float64 turn_sin = 0.0;
    // The offset subtracts the helix angle at 70 % radius, so that station sits at the control
    // angle. Pitch 1 with R 1 gives atan(0.227) = 0.224 rad.
    if (!PitchControl.IsUnconnected())
    {
        // The control sets the blade angle at 70 % radius; the helix has its own there.
        const float64 turn = PitchControl.Get() - std::atan(kInverseHelix70 * Pitch / R);
        turn_cos = std::cos(turn);
        turn_sin = std::sin(turn);
    }
    const airfoil& section = Airfoil ? *Airfoil : DefaultAirfoil();
    // Rebuilt here only when a geometry setting has changed since the last call.
    UpdateStationGeometry();
    for (int32 i = 0; i < NumberBlades; ++i)
    {
        for (int32 k = 0; k < kStations; ++k)
        {
            const station_geometry& at = geometry[i][k];
            // 0 at the root cut-out and 1 at the tip, over 8 stations.
            const float64 station = k / 7.0;
            const zvvector3d p = aero_frame::ToWorld(body, at.point);
            // The station's motion through the air, with the inflow added along the axis.
            const zvvector3d u = Add(Subtract(Add(body.velocity, Cross(body.angular_velocity, p)), W), Times(Xw, vi));
            const blade_axes axes = StationAxes(at, turn_cos, turn_sin);

            // u normalised by the length just taken (the same root Normalize3 would take).
            const float64 speed = zvvec3::Length(u);
            const zvvector3d direction = speed >= kSlowFlow ? zvvector3d{u.x / speed, u.y / speed, u.z / speed}
                                                            : Times(Add(axes.normal, axes.chord), kHalfSqrtTwo);
            // The blend runs from the root section at station 0 to the tip section; working keeps
            // the last blend.
            if (AirfoilRoot)
                working.Interpolate(*AirfoilRoot, section, station);
            const float64 a = Dot(direction, axes.normal);
            const airfoil::coefficients c = working.GetCoefficients(Dot(direction, axes.chord), a, kFlowQuality, 0.0);

            // Lift acts along the part of the normal perpendicular to the flow; drag acts against
            // u. Both scale with speed squared.
            const zvvector3d F = Subtract(Times(Subtract(axes.normal, Times(direction, a)), q * c.Cl * (speed * speed)),
                                          Times(u, q * c.Cd * speed));
            loads.force = Add(loads.force, F);
            // p is the offset from the body's centre in world axes, so the torque is about that
            // centre.
            loads.torque = Add(loads.torque, Cross(p, F));
        }
    }
    return loads;
}

propeller::geometry_settings propeller::GeometrySettings() const
{
    // Sixteen values; a change in any of them makes UpdateStationGeometry rebuild the cache.
    return {Radius, CutOut, Pitch, float64(NumberBlades), hub.x, hub.y, hub.z, Xh.x, Xh.y, Xh.z, Yh.x, Yh.y, Yh.z,
            Zh.x, Zh.y, Zh.z};
}

void propeller::UpdateStationGeometry()
{
    const geometry_settings now = GeometrySettings();
    // Bitwise comparison: a NaN setting matches itself, while 0 and -0 differ and force a rebuild.
    if (geometry_made && std::memcmp(now.data(), geometry_from.data(), sizeof now) == 0)
        return;
    const float64 R = Radius;
    for (int32 i = 0; i < NumberBlades; ++i)
    {
        // The blade's direction of travel: its radial direction turned a quarter turn in the Y-Z
        // plane.
        const zvvector3d tangent = Combine(blade_cos[i], Zh, -blade_sin[i], Yh);
        for (int32 k = 0; k < kStations; ++k)
        {
            station_geometry& at = geometry[i][k];
            const float64 station = k / 7.0;
            // From CutOut R at k 0 to R at k 7: R 1 with CutOut 0.2 spans 0.2 to 1.0.
            const float64 r = ((1.0 - CutOut) * station + CutOut) * R;
            at.r = r;
            at.point = Add(hub, Combine(r * blade_cos[i], Yh, r * blade_sin[i], Zh));
            // With r 0 the helix slope would be infinite; its limit puts the chord along the axis
            // in the sense of the pitch.
            if (r == 0.0 && Pitch != 0.0)
            {
                // The hub station of a blade without cut-out: the helix stands along the axis.
                const float64 sense = Pitch > 0.0 ? 1.0 : -1.0;
                at.along = Times(Xh, sense);
                at.across = Times(tangent, -sense);
            }
            else
            {
                // Without pitch the hub station's blade lies flat, as next to it.
                const float64 theta = r == 0.0 ? 0.0 : Pitch * kInverseTwoPi / r;
                at.along = zvmath::Normalize3(Add(tangent, Times(Xh, theta)));
                at.across = zvmath::Normalize3(Subtract(Xh, Times(tangent, theta)));
            }
        }
    }
    geometry_from = now;
    geometry_made = true;
}

propeller::blade_axes propeller::StationAxes(const station_geometry& station, float64 turn_cos,
                                             float64 turn_sin) const
{
    // With no turn, the normal comes out equal to across; the turn rotates the chord within the
    // along-across plane.
    const rigidbody& body = *Body;
    blade_axes axes;
    axes.chord = aero_frame::ToWorld(body, Combine(turn_cos, station.along, turn_sin, station.across));
    const zvvector3d span = zvmath::Normalize3(Cross(axes.chord, aero_frame::ToWorld(body, station.across)));
    axes.normal = Cross(span, axes.chord);
    return axes;
}

float64 propeller::TailRotorInflowRate(float64 w, float64 lateral_square, float64 rho, float64 vi) const
{
    const float64 R = Radius;
    const float64 disc = zvmath::kPi * R * R;
    float64 v = 0.0;
    float64 hover = 0.0;
    if (Thrust > kNoThrust)
    {
        // Hover inflow sqrt(T / (2 rho A)): 200 N on a 0.8 m rotor at 1.225 gives 6.37 m/s.
        hover = std::sqrt(0.5 * Thrust / (disc * rho));
        v = hover * InflowRatio(w / hover);
    }
    else if (Thrust < -kNoThrust)
    {
        // Pulling the other way mirrors the curve.
        hover = std::sqrt(-0.5 * Thrust / (disc * rho));
        v = -(hover * InflowRatio(-w / hover));
    }
    // Flow across the disc carries the induced velocity away.
    v = std::fabs(hover) > kSlowHover ? v / (1.0 + 0.25 * lateral_square / (hover * hover)) : 0.0;
    // A first-order lag towards the target with a 0.1 s time constant.
    return kInflowRate * (v - vi);
}

float64 propeller::MomentumInflowRate(float64 axial_air, float64 thrust, float64 rho, float64 vi) const
{
    const float64 R = Radius;
    const float64 disc = zvmath::kPi * R * R;
    // Momentum theory, the mass flow kept away from zero by the flow of half a radius per second.
    float64 mass_flow = rho * disc * (axial_air + vi);
    // The floor is the mass flow at an axial speed of half a radius per second; it keeps T / (2
    // mdot) bounded.
    const float64 floor = 0.5 * rho * disc * R;
    float64 target;
    if (mass_flow >= 0.0)
    {
        mass_flow = std::max(mass_flow, floor);
        target = 0.5 * thrust / mass_flow;
    }
    else
    {
        mass_flow = std::min(mass_flow, -floor);
        // Negative mass flow is negated, so the target keeps the sign of the thrust.
        target = -0.5 * thrust / mass_flow;
    }
    // No disc, no flow: nothing to divide by.
    if (mass_flow == 0.0)
        target = 0.0;
    return kInflowRate * (target - vi);
}

void propeller::Damage(float64)
{
    // Only above 20 rad/s; a NaN speed does not damage the blades either.
    if (!(omega > kDamageSpeed))
        return;
    damaged = true;
    if (telemetry_link)
        zvmodel_world::SetDamaged(telemetry_link);
    // The crash output is set to 0 once the blades break.
    DamageOnCrash.Set(0.0);
}

zvvector3d propeller::GetWash() const
{
    if (!Body)
        return {};
    const rigidbody& body = *Body;
    const zvvector3d wind = aircraft_link ? aircraft_link->GetWind() : zvvector3d{};
    const zvvector3d hub_air =
        Subtract(Add(body.velocity, Cross(body.angular_velocity, aero_frame::ToWorld(body, hub))), wind);
    const zvvector3d forward = aero_frame::ToWorld(body, {1, 0, 0});
    // 1 when the hub moves forward through the air, 0.5 at 2.5 m/s backwards, 0 at 5 m/s. This
    // uses the aircraft's overall wind, not the wind at the hub.
    const float64 fade = std::clamp(1.0 + kWashFade * Dot(hub_air, forward), 0.0, 1.0);
    // Twice the disc inflow, the far-wake value of momentum theory, along the axis.
    return Times(aero_frame::ToWorld(body, Xh), 2.0 * InducedVelocity * fade);
}

zvvector3d propeller::GetSwirl() const
{
    if (!Body)
        return {};
    // Along the axis, with the lagged torque as its length.
    return Times(aero_frame::ToWorld(*Body, Xh), swirl);
}

zvvector3d propeller::GetPosition() const
{
    if (!Body)
        return {};
    return aero_frame::PointInWorld(*Body, hub);
}

void propeller::WriteOutputs(zvmessagepump& pump)
{
    // Uses the ids from RegisterOutputs, which has to run first.
    pump.SendDouble(speed_message, omega);
    pump.SendDouble(angle_message, psi);
    pump.SendDouble(damaged_message, damaged ? 1.0 : 0.0);
}

void propeller::RegisterOutputs(zvmodelmanager& manager)
{
    // Each output is named after the object, such as Name.RotationSpeed.
    speed_message = manager.GetMessageId(Name + zvstring(".RotationSpeed"));
    angle_message = manager.GetMessageId(Name + zvstring(".RotationAngle"));
    damaged_message = manager.GetMessageId(Name + zvstring(".Damaged"));
}
