/*
 * Simulates a propeller as a blade-element model on a linked rigid body, with the momentum-theory
 * inflow speed vi and the blade angle psi as integrated states. Initialise turns the model-frame
 * hub and axes into body coordinates and fills the blade azimuth tables. PostInitialise rebuilds
 * the model axes from the side- and down-thrust angles. Each Update reads the engine speed, sums
 * station forces over all blades, passes force and moment to the body, reports torque and inertia
 * through the linked variables, and sets the rates used for vi and psi. Damage stops the
 * aerodynamics until Initialise or SetDiscreteState clears the flag.
 */
#include "simulation/aerodynamics/aeropropeller.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float64 kInverseTwoPi = 0.15915494309189535;
constexpr float64 kInverseSeven = 0.14285714285714285;
constexpr float64 kSlowFlow = 0.001;
constexpr float64 kHalfSqrtTwo = 0.7071;
// Attached flow is always allowed on a propeller blade.
constexpr float64 kFlowQuality = 11.0;
constexpr float64 kVerticalAxis = 0.001;

void RegisterAeroPropeller(zvtypeinfo& type)
{
    // These are the names under which descriptions read and write each field. Damage is exposed as
    // an action, and GetWash, GetPosition and GetRadius as functions callable by name.
    zvproperties<aeropropeller>(type)
        .Variable("R0", &aeropropeller::R0)
        .Variable("X0", &aeropropeller::X0)
        .Variable("Y0", &aeropropeller::Y0)
        .Variable("Z0", &aeropropeller::Z0)
        .Variable("Radius", &aeropropeller::Radius)
        .Variable("Pitch", &aeropropeller::Pitch)
        .Variable("Twist", &aeropropeller::Twist)
        .Variable("CutOut", &aeropropeller::CutOut)
        .Variable("Inertia", &aeropropeller::Inertia)
        .Variable("LateralDragCoefficient", &aeropropeller::LateralDragCoefficient)
        .Link("Body", &aeropropeller::Body, 0x10000)
        .Link("Airfoil", &aeropropeller::Airfoil)
        .Variable("EngineRotationSpeed", &aeropropeller::EngineRotationSpeed)
        .Variable("AddTorque", &aeropropeller::AddTorque)
        .Variable("AddInertia", &aeropropeller::AddInertia)
        .Variable("PitchControl", &aeropropeller::PitchControl)
        .Variable("PitchChange", &aeropropeller::PitchChange)
        .Variable("NumberBlades", &aeropropeller::NumberBlades)
        .Variable("AspectRatio", &aeropropeller::AspectRatio)
        .Action<&aeropropeller::Damage>("Damage")
        .Variable("LateralForceCoefficient", &aeropropeller::LateralForceCoefficient)
        .Variable("Folding", &aeropropeller::Folding)
        .Variable("TorqueReduction", &aeropropeller::TorqueReduction)
        .Variable("LinearTwist", &aeropropeller::LinearTwist)
        .Function<&aeropropeller::GetWash>("GetWash")
        .Function<&aeropropeller::GetPosition>("GetPosition")
        .Function<&aeropropeller::GetRadius>("GetRadius")
        .Variable("DamageOnCrash", &aeropropeller::DamageOnCrash)
        .Variable("SideThrust", &aeropropeller::SideThrust)
        .Variable("DownThrust", &aeropropeller::DownThrust)
        .Variable("RotationSpeedStall", &aeropropeller::RotationSpeedStall);
}

constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }

// a·x + b·y, in that order of summation.
zvvector3d Combine(float64 a, const zvvector3d& x, float64 b, const zvvector3d& y)
{
    return Add(zvvec3::Scale(x, a), zvvec3::Scale(y, b));
}
}  // namespace

ZV_REGISTER_TYPE(aeropropeller, zvuniverse, RegisterAeroPropeller)

aeropropeller::aeropropeller() : zvuniverse(0, 2, 1)
{
    // The built-in section gets a profile drag of 0.04 and is used until a linked Airfoil replaces
    // the pointer. Update also falls back to it when the pointer is null.
    DefaultAirfoil().Cd0 = 0.04;
    Airfoil = &DefaultAirfoil();
}

// GetContinuousState, SetContinuousState and GetDerivatives share this slot order: slot 0 is the
// inflow speed vi, slot 1 the blade angle psi.
int32 aeropropeller::GetStateDescriptors(uint32* words)
{
    // The angle too is written as a plain value.
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    return 2;
}

void aeropropeller::GetContinuousState(float64* y)
{
    y[0] = vi;
    y[1] = psi;
}

void aeropropeller::SetContinuousState(float64, const float64* y)
{
    vi = y[0];
    psi = y[1];
}

void aeropropeller::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = vi_rate;
    // psi integrates the engine speed read in the last Update, so the angle keeps turning even
    // while the propeller is damaged or stalled.
    derivatives[1] = omega;
}

void aeropropeller::GetDiscreteState(float64* z) { z[0] = damaged ? 1.0 : 0.0; }

// The damage flag changes only through Damage, so the next discrete state equals the current one.
void aeropropeller::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

// NaN leaves it whole.
void aeropropeller::SetDiscreteState(const float64* z) { damaged = z[0] < 0.0 || z[0] > 0.0; }

void aeropropeller::Scale(float64 length_factor, float64 mass_factor)
{
    R0 = zvvec3::Scale(R0, length_factor);
    Radius *= length_factor;
    Pitch *= length_factor;
    const float64 a = length_factor;
    // Inertia scales with the fifth power of the length factor times the mass factor: doubling
    // lengths at a mass factor of 1 multiplies it by 32.
    Inertia = Inertia * (a * a * a * a * a) * mass_factor;
}

void aeropropeller::Initialise()
{
    // A radius of 0 or a cut-out of 1 leaves blades without area: no force, which is fine.
    CheckSetting(Radius, "Radius", 0.0, 100.0, kSafeRadius);
    // The lower bound on AspectRatio keeps the division that forms q in Update finite.
    CheckSetting(AspectRatio, "AspectRatio", 0.5, 100.0, kSafeAspectRatio);
    CheckSetting(CutOut, "CutOut", 0.0, 1.0, kSafeCutOut);
    // Keeping RotationSpeedStall at 0.01 or more gives the stall test in Update a positive
    // threshold.
    CheckSetting(RotationSpeedStall, "RotationSpeedStall", 0.01, 10000.0, kSafeRotationSpeedStall);
    X0 = zvmath::Normalize3(X0);
    Y0 = zvmath::Normalize3(Y0);
    Z0 = zvmath::Normalize3(Z0);
    // Without a body the hub and axes keep their defaults; Update then does nothing.
    if (Body)
    {
        // Axes and hub are converted once here. Update then works in body coordinates and turns
        // vectors into world axes with the current rotation at each step.
        Xh = aero_frame::DirectionInBody(*Body, X0);
        Yh = aero_frame::DirectionInBody(*Body, Y0);
        Zh = aero_frame::DirectionInBody(*Body, Z0);
        hub = aero_frame::PointInBody(*Body, R0);
    }
    // Clamping to kMinBlades..kMaxBlades bounds the loop that fills blade_cos and blade_sin. The
    // blades are spaced evenly, e.g. three blades sit at 0, 2π/3 and 4π/3.
    NumberBlades = std::clamp(NumberBlades, kMinBlades, kMaxBlades);
    for (int32 i = 0; i < NumberBlades; ++i)
    {
        const float64 azimuth = zvmath::kTwoPi * i / NumberBlades;
        blade_cos[i] = std::cos(azimuth);
        blade_sin[i] = std::sin(azimuth);
    }
    damaged = false;
    // SideThrust is the axis's negated heading and DownThrust its negated elevation. For example,
    // X0 = (1, 0, 0) gives 0 for both, and X0 = (0.707, 0, -0.707) gives a DownThrust of π/4.
    // Near-vertical axes skip the atan so that a tiny x is never divided by.
    SideThrust = std::fabs(X0.x) >= kVerticalAxis ? -std::atan(X0.y / X0.x) : 0.0;
    DownThrust = -std::asin(X0.z);
}

void aeropropeller::PostInitialise()
{
    // A vertical axis has no side-thrust angle to rebuild it from.
    if (std::fabs(DownThrust - 0.5 * zvmath::kPi) <= kVerticalAxis ||
        std::fabs(DownThrust + 0.5 * zvmath::kPi) <= kVerticalAxis)
        return;
    const float64 cs = std::cos(SideThrust);
    const float64 ss = std::sin(SideThrust);
    const float64 cd = std::cos(DownThrust);
    // X0 is rebuilt from the two angles. Two cross products then make Y0 and Z0 perpendicular to
    // it, forming a right-handed orthonormal set.
    X0 = zvmath::Normalize3({cs * cd, -ss * cd, -std::sin(DownThrust)});
    Y0 = zvmath::Normalize3(Cross(Z0, X0));
    Z0 = Cross(X0, Y0);
}

void aeropropeller::Update(float64 time)
{
    // Without a body, or an aircraft to sample wind and density from, the outputs and rates stay
    // as they were.
    if (!Body || !aircraft_link)
        return;
    omega = EngineRotationSpeed.Get();
    // When damaged or below the stall speed, no aerodynamic force acts, the inflow decays toward
    // zero at kInflowDecay, and only the inertia is reported.
    if (damaged || omega < RotationSpeedStall)
    {
        vi_rate = -kInflowDecay * vi;
        AddInertia.Set(Inertia);
        return;
    }

    rigidbody& body = *Body;
    const auto world = [&body](const zvvector3d& v) { return aero_frame::ToWorld(body, v); };
    const zvvector3d Xw = world(Xh);
    const zvvector3d Hd = world(hub);
    const zvvector3d H = Add(body.position, Hd);
    const zvvector3d W = aircraft_link->GetWindAt(H, time);
    // Density is sampled at the body position, while wind is sampled at the hub and then used for
    // every station.
    const float64 rho = aircraft_link->GetDensityAt(body.position);
    const float64 R = Radius;
    // Half the density times an eighth of the blade area.
    const float64 q = (1.0 - CutOut) * R * 0.125 * R / AspectRatio * rho * 0.5;

    zvvector3d force_sum;
    zvvector3d torque_sum;
    // A blade without area (zero radius or a cut-out of 1) carries nothing; its stations would
    // otherwise divide by a zero radius.
    if (q != 0.0)
    {
        // The blade angle at the station nearest 75 % radius follows Pitch.
        const float64 theta0 = LinearTwist ? PitchControl.Get() * PitchChange + Pitch * kInverseTwoPi / R -
                                                 (0.75 - CutOut) / (1.0 - CutOut) * 7.0 * Twist
                                           : 0.0;
        // psi is the current turn of blade 0. Each blade's angle is its fixed azimuth plus psi.
        const float64 sin_psi = std::sin(psi);
        const float64 cos_psi = std::cos(psi);
        const airfoil& section = Airfoil ? *Airfoil : DefaultAirfoil();
        // Every blade has its stations at the same radii and blade angles.
        float64 radius_at[kStations];
        float64 theta_at[kStations];
        // Each step of k adds a seventh of the span beyond the cut-out: with CutOut 0.2 and R 1, k
        // = 0 lies at 0.2 and k = 7 at 1.0. Without linear twist the angle is Pitch/(2π r), e.g.
        // Pitch 1 and r 0.5 give about 0.32 rad. With linear twist, angles step by Twist from
        // theta0; with no cut-out the 0.75 R station index is 5.25, so theta0 is the base angle
        // minus 5.25·Twist.
        for (int32 k = 0; k < kStations; ++k)
        {
            const float64 r = ((1.0 - CutOut) * k * kInverseSeven + CutOut) * R;
            radius_at[k] = r;
            // Without pitch the hub station's blade lies flat, as next to it.
            theta_at[k] = LinearTwist ? theta0 + k * Twist : (r == 0.0 ? 0.0 : Pitch * kInverseTwoPi / r);
        }
        for (int32 i = 0; i < NumberBlades; ++i)
        {
            // Angle addition gives sin and cos of azimuth + psi. tangent is the direction of blade
            // travel, a quarter turn ahead of the radial direction in the Yh–Zh plane.
            const float64 sin_a = blade_cos[i] * sin_psi + blade_sin[i] * cos_psi;
            const float64 cos_a = blade_cos[i] * cos_psi - blade_sin[i] * sin_psi;
            const zvvector3d tangent = Combine(-sin_a, Yh, cos_a, Zh);
            for (int32 k = 0; k < kStations; ++k)
            {
                const float64 r = radius_at[k];
                const zvvector3d radial = Combine(r * cos_a, Yh, r * sin_a, Zh);
                const zvvector3d point = Add(hub, radial);
                // u is the station's velocity through the air: the body motion at the point, plus
                // the blade's own speed omega·r along the tangent, minus the hub wind, plus vi
                // along the axis for the air drawn through the disc.
                const zvvector3d u = Add(Subtract(Add(Add(body.velocity, Cross(body.angular_velocity, world(point))),
                                                      world(zvvec3::Scale(tangent, omega * r))),
                                                  W),
                                         zvvec3::Scale(Xw, vi));

                zvvector3d chord;
                zvvector3d span;
                if (!LinearTwist && r == 0.0 && Pitch != 0.0)
                {
                    // The hub station of a blade without cut-out: the helix stands along the axis.
                    chord = zvmath::Normalize3(world(zvvec3::Scale(Xh, Pitch > 0.0 ? 1.0 : -1.0)));
                    span = zvmath::Normalize3(Cross(world(tangent), Xw));
                }
                else
                {
                    // The chord tilts out of the disc plane by the small angle theta along Xh
                    // before it is normalised. span is perpendicular to both chord and axis, and
                    // normal completes the section frame.
                    chord = zvmath::Normalize3(world(Add(tangent, zvvec3::Scale(Xh, theta_at[k]))));
                    span = zvmath::Normalize3(Cross(chord, Xw));
                }
                const zvvector3d normal = Cross(span, chord);

                // u normalised by the length just taken (the same root Normalize3 would take).
                const float64 speed = zvvec3::Length(u);
                // Below kSlowFlow the flow direction is taken at 45° between chord and normal. The
                // coefficients then get a defined angle, while the speed-weighted forces stay near
                // zero.
                const zvvector3d direction = speed >= kSlowFlow ? zvvector3d{u.x / speed, u.y / speed, u.z / speed}
                                                                : zvvec3::Scale(Add(chord, normal), kHalfSqrtTwo);
                const float64 a = Dot(direction, normal);
                const airfoil::coefficients c = section.GetCoefficients(Dot(direction, chord), a, kFlowQuality, 0.0);

                // Lift across the flow; none where the flow runs along the normal.
                zvvector3d lift = Subtract(normal, zvvec3::Scale(direction, a));
                if (Dot(lift, lift) != 0.0)
                    lift = zvmath::Normalize3(lift);
                // Lift scales with speed². Drag acts along u with size q·Cd·speed², because u
                // itself carries one factor of speed.
                const zvvector3d F =
                    Subtract(zvvec3::Scale(lift, q * c.Cl * (speed * speed)), zvvec3::Scale(u, q * c.Cd * speed));
                force_sum = Add(force_sum, F);
                // Torque is taken about the hub, using the station's radial offset in world axes
                // as the lever, so the hub's offset from the body position does not enter it.
                torque_sum = Add(torque_sum, Cross(world(radial), F));
            }
        }
    }

    // vh is the hub velocity relative to the wind. lateral is its part across the axis, left
    // unnormalised below kSlowFlow so that a tiny side flow gives only a tiny drag.
    const zvvector3d vh = Subtract(Add(body.velocity, Cross(body.angular_velocity, Hd)), W);
    zvvector3d lateral = Subtract(vh, zvvec3::Scale(Xw, Dot(vh, Xw)));
    if (zvvec3::Length(lateral) > kSlowFlow)
        lateral = zvmath::Normalize3(lateral);
    const float64 axial = Dot(Xw, force_sum);
    // Only while the propeller pushes along Xw does lateral drag act, growing with side speed and
    // thrust: a coefficient of 0.01, a side speed of 5 and a thrust of 200 remove 10 along the
    // side flow.
    if (axial > 0.0)
        force_sum = Subtract(force_sum, zvvec3::Scale(lateral, Dot(vh, lateral) * axial * LateralDragCoefficient));
    // LateralForceCoefficient blends what reaches the body: 0 passes only the axial force, 1 the
    // full sum. With force_sum (100, 10, 0), Xw along x and a coefficient of 0.5, the body gets
    // (100, 5, 0).
    const zvvector3d passed = Combine((1.0 - LateralForceCoefficient) * Dot(Xw, force_sum), Xw,
                                      LateralForceCoefficient, force_sum);
    // The force acts at the hub, so its moment about the body position is added along with it.
    body_frame::ApplyAtLever(body, Hd, passed);

    // Q is the torque about the axis. A TorqueReduction of 1 removes that axial part from the
    // moment given to the body, while AddTorque reports Q whatever its value.
    const float64 Q = Dot(torque_sum, Xw);
    aero_frame::AddMoment(body, Subtract(torque_sum, zvvec3::Scale(Xw, TorqueReduction * Q)));
    AddTorque.Set(Q);
    AddInertia.Set(Inertia);

    // Momentum theory, the mass flow kept away from zero by the flow of half a radius per second.
    const float64 disc = rho * zvmath::kPi * R * R;
    // mdot = rho·A·(axial speed + vi), and the target vi is T/(2·|mdot|) in either flow direction,
    // with vi relaxing toward it at unit rate. With rho 1.2 and R 1, the disc term is 3.77 and the
    // floor 1.885, so a thrust of 100 at zero flow gives a target of about 26.5.
    float64 mass_flow = disc * (Dot(Xw, vh) + vi);
    const float64 thrust = Dot(passed, Xw);
    const float64 floor = disc * 0.5 * R;
    float64 target;
    if (mass_flow >= 0.0)
    {
        mass_flow = std::max(mass_flow, floor);
        target = 0.5 * thrust / mass_flow;
    }
    else
    {
        mass_flow = std::min(mass_flow, -floor);
        target = -0.5 * thrust / mass_flow;
    }
    // No disc, no flow: nothing to divide by.
    if (mass_flow == 0.0)
        target = 0.0;
    vi_rate = target - vi;
}

void aeropropeller::Damage(float64)
{
    // A folding propeller at or below kFoldingSpeed takes no damage.
    if (Folding && omega <= kFoldingSpeed)
        return;
    damaged = true;
    if (telemetry_link)
        zvmodel_world::SetDamaged(telemetry_link);
    // DamageOnCrash is set to 0 once the blades break.
    DamageOnCrash.Set(0.0);
}

zvvector3d aeropropeller::GetWash() const
{
    if (!Body)
        return {};
    // The wash is twice the inflow speed along the axis in world axes, the far-wake speed of
    // momentum theory.
    return zvvec3::Scale(aero_frame::ToWorld(*Body, Xh), 2.0 * vi);
}

zvvector3d aeropropeller::GetPosition() const
{
    if (!Body)
        return {};
    return aero_frame::PointInWorld(*Body, hub);
}

void aeropropeller::WriteOutputs(zvmessagepump& pump)
{
    // The message ids come from RegisterOutputs, which has to run before the first WriteOutputs.
    pump.SendDouble(speed_message, omega);
    pump.SendDouble(angle_message, psi);
    pump.SendDouble(damaged_message, damaged ? 1.0 : 0.0);
}

void aeropropeller::RegisterOutputs(zvmodelmanager& manager)
{
    speed_message = manager.GetMessageId(Name + zvstring(".RotationSpeed"));
    angle_message = manager.GetMessageId(Name + zvstring(".RotationAngle"));
    damaged_message = manager.GetMessageId(Name + zvstring(".Damaged"));
}
