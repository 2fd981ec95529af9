/*
 * Computes the forces and commands of a blade-element rotor's parts, each registered as a model
 * element. Each rotor_blade cuts its span into twelve strips and, on every Update, works out each
 * strip's flow and airfoil force. It applies that force to its own body and also adds it to the
 * linked rotor, which turns the summed thrust into inflow. The rotor_disk lags a tip-path normal
 * and a coning value toward targets built from the world positions and velocities that rotor_tip
 * elements publish. rotor_pitch_link is stateless and turns swashplate inputs into a pitch command
 * each time it is read.
 */
#include "simulation/engines/rotor_parts.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/engines/rotor.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>
#include <cstring>

namespace
{
using zvvec = zvvec3;

// A strip whose air speed is at or below this has no usable flow direction, so Update uses the
// body's x axis rather than dividing by a near-zero length.
constexpr float64 kSlowFlow = 0.001;
// Attached flow is always allowed on a rotor blade.
constexpr float64 kFlowQuality = 11.0;
// A tip whose lever and velocity are this close to parallel counts as lying in the disc.
constexpr float64 kNoMoment = 0.001;

// Exposes the blade's links and settings to the description under these names.
void RegisterRotorBlade(zvtypeinfo& type)
{
    zvproperties<rotor_blade>(type)
        .Link("Body", &rotor_blade::Body)
        .Link("Rotor", &rotor_blade::Rotor)
        .Variable("Area", &rotor_blade::Area)
        .Variable("Length", &rotor_blade::Length)
        .Variable("Twist", &rotor_blade::Twist)
        .Variable("Incidence", &rotor_blade::Incidence)
        .Link("Airfoil", &rotor_blade::Airfoil);
}

void RegisterRotorDisk(zvtypeinfo& type)
{
    // GetDerivatives pairs BladeTips and BladeVelocities by index, so entry i of each list should
    // refer to the same tip.
    zvproperties<rotor_disk>(type)
        .Link("Body", &rotor_disk::Body)
        .Variable("R0", &rotor_disk::R0)
        .Variable("X0", &rotor_disk::X0)
        .Variable("Y0", &rotor_disk::Y0)
        .Variable("Z0", &rotor_disk::Z0)
        .Variable("Radius", &rotor_disk::Radius)
        .List("BladeTips", &rotor_disk::BladeTips, zv2propertyinfo::kLinked)
        .List("BladeVelocities", &rotor_disk::BladeVelocities, zv2propertyinfo::kLinked);
}

void RegisterRotorPitchLink(zvtypeinfo& type)
{
    zvproperties<rotor_pitch_link>(type)
        .Variable("InputRotationAngle", &rotor_pitch_link::InputRotationAngle)
        .Variable("InputRotationSpeed", &rotor_pitch_link::InputRotationSpeed)
        .Variable("InputCollective", &rotor_pitch_link::InputCollective)
        .Variable("InputCyclicPitch", &rotor_pitch_link::InputCyclicPitch)
        .Variable("InputCyclicRoll", &rotor_pitch_link::InputCyclicRoll)
        .Variable("InputFlapping", &rotor_pitch_link::InputFlapping)
        .Variable("Phase", &rotor_pitch_link::Phase)
        .Variable("Delta3", &rotor_pitch_link::Delta3)
        .Function<&rotor_pitch_link::GetOutput>("Output");
}

void RegisterRotorTip(zvtypeinfo& type)
{
    zvproperties<rotor_tip>(type)
        .Link("Body", &rotor_tip::Body)
        .Variable("R0", &rotor_tip::R0)
        .Function<&rotor_tip::GetOutput>("Output")
        .Function<&rotor_tip::GetOutputVelocity>("OutputVelocity");
}

// Divides each component. Update calls it only with a speed above kSlowFlow, and GetDerivatives
// calls it with Radius.
zvvector3d Divided(const zvvector3d& v, float64 d) { return {v.x / d, v.y / d, v.z / d}; }
}  // namespace

// Registers each part as a zvuniverse type, with the property function above describing its
// settings.
ZV_REGISTER_TYPE(rotor_blade, zvuniverse, RegisterRotorBlade)
ZV_REGISTER_TYPE(rotor_disk, zvuniverse, RegisterRotorDisk)
ZV_REGISTER_TYPE(rotor_pitch_link, zvuniverse, RegisterRotorPitchLink)
ZV_REGISTER_TYPE(rotor_tip, zvuniverse, RegisterRotorTip)

// ---- rotor blade --------------------------------------------------------------------------------

rotor_blade::rotor_blade() : zvuniverse(0, kStrips, 0) {}

// The slope steps by Twist/11 per strip. For example, with Incidence 0.1 and Twist -0.11, strip 0
// gets 0.1 and strip 11 gets -0.01.
float64 rotor_blade::StripSlope(int32 k) const { return Incidence + k * Twist / 11.0; }

// Strips are Length/12 apart and centred on the body. With Length 5, strip 0 sits at -2.2917,
// strip 11 at +2.2917, and neighbours are 0.4167 apart.
float64 rotor_blade::StripOffset(int32 k) const { return (k / 12.0 - 11.0 / 24.0) * Length; }

void rotor_blade::UpdateStripGeometry()
{
    // The settings are packed in the same order as strip_settings, so one memcmp tells whether the
    // cached tables still match. A change to any of them, such as Scale altering Length, rebuilds
    // all twelve entries.
    const float64 settings[3] = {Incidence, Twist, Length};
    // The flag forces the first build even if the settings happen to equal the zero-initialised
    // cache.
    if (strip_geometry_known && std::memcmp(settings, strip_settings, sizeof settings) == 0)
        return;
    std::memcpy(strip_settings, settings, sizeof settings);
    for (int32 k = 0; k < kStrips; ++k)
    {
        strip_slope[k] = StripSlope(k);
        strip_offset[k] = StripOffset(k);
    }
    strip_geometry_known = true;
}

// There is one scalar per strip, in strip order, matching GetContinuousState, SetContinuousState
// and GetDerivatives.
int32 rotor_blade::GetStateDescriptors(uint32* words)
{
    for (int32 k = 0; k < kStrips; ++k)
        words[k] = kStateScalar;
    return kStrips;
}

void rotor_blade::GetContinuousState(float64* y)
{
    for (int32 k = 0; k < kStrips; ++k)
        y[k] = attachment[k];
}

void rotor_blade::SetContinuousState(float64, const float64* y)
{
    for (int32 k = 0; k < kStrips; ++k)
        attachment[k] = y[k];
}

void rotor_blade::Update(float64)
{
    // Without all four links the blade applies no force, and attachment_rate keeps its last
    // values, so the attachment states go on drifting at those rates.
    if (!Airfoil || !Rotor || !Body || !aircraft_link)
        return;
    rigidbody& body = *Body;
    // The body's axes in world terms: x is the chord direction at zero slope, y is the span and z
    // is the strip normal.
    const zvvector3d e_x = aero_frame::ToWorld(body, {1, 0, 0});
    const zvvector3d e_y = aero_frame::ToWorld(body, {0, 1, 0});
    const zvvector3d e_z = aero_frame::ToWorld(body, {0, 0, 1});
    const float64 rho = aircraft_link->GetDensityAt(body.position);
    // Half the density times one strip's share of the area. The drag factor is negative so that
    // drag acts against U.
    const float64 q_lift = rho * 0.5 * (Area / kStrips);
    const float64 q_drag = -rho * 0.5 * (Area / kStrips);

    // Strip points go into the aircraft's point table in the design frame of the main body; a
    // table too short for the strips is left alone.
    const rigidbody* main = telemetry_link ? zvmodel_world::TelemetryBody(telemetry_link) : nullptr;
    zvslist<zvvector3d>& points = aircraft_link->points;
    const bool record = main && points.count >= kStrips;

    UpdateStripGeometry();
    for (int32 k = 0; k < kStrips; ++k)
    {
        const float64 slope = strip_slope[k];
        // The chord is (1, 0, slope) in body axes, normalised, and the normal is (-slope, 0, 1)
        // normalised, so the two stay perpendicular. A slope of 0.1 tilts both by atan 0.1, about
        // 0.0997 rad.
        const zvvector3d chord = zvmath::Normalize3(zvvec::Add(e_x, zvvec::Scale(e_z, slope)));
        const zvvector3d normal = zvmath::Normalize3(zvvec::Subtract(e_z, zvvec::Scale(e_x, slope)));
        const zvvector3d d = zvvec::Scale(e_y, strip_offset[k]);
        const zvvector3d X = zvvec::Add(body.position, d);
        // U is the strip point's velocity through the air: the body velocity plus ω×d, minus the
        // local air velocity, which includes any wake the aircraft adds.
        const zvvector3d U = zvvec::Subtract(zvvec::Add(body.velocity, zvvec::Cross(body.angular_velocity, d)),
                                             aircraft_link->GetAirVelocityAt(X));
        const float64 speed = zvvec::Length(U);
        const zvvector3d u = speed > kSlowFlow ? Divided(U, speed) : e_x;
        flow[k] = u;

        // next starts at the current attachment, so if GetCoefficients leaves it unchanged the
        // attachment rate is zero. Otherwise the attachment lags toward next at kAttachmentRate.
        float64 next = attachment[k];
        const float64 a = zvvec::Dot(u, normal);
        const airfoil::coefficients c = Airfoil->GetCoefficients(zvvec::Dot(u, chord), a, kFlowQuality, 0.0, &next);
        attachment_rate[k] = (next - attachment[k]) * kAttachmentRate;

        // Subtracting the normal's component along u leaves a vector perpendicular to the flow
        // with length √(1−a²). The lift is therefore ½ρ(A/12)·Cl·speed² times that factor.
        const zvvector3d lift = zvvec::Scale(zvvec::Subtract(normal, zvvec::Scale(u, a)), q_lift * c.Cl * (speed * speed));
        // Drag is -½ρ(A/12)·Cd·|U|·U, so it points against the strip's motion through the air.
        const zvvector3d F = zvvec::Add(lift, zvvec::Scale(U, q_drag * c.Cd * speed));
        // The same force goes to the rotor, for its thrust sum, and to the blade body at lever d,
        // where it also makes a moment.
        Rotor->AddForce(F);
        body_frame::ApplyAtLever(body, d, F);

        // Each strip point is written into entry k of the table, as the strip centre offset from
        // the main body's position, rotated into that body's axes and shifted by its R0.
        if (record)
            points[k] = zvvec::Add(body_frame::RowTimesTransposed(zvvec::Subtract(X, main->position), main->rotation),
                                   main->R0);
    }
}

void rotor_blade::GetDerivatives(float64, const float64*, float64* derivatives)
{
    for (int32 k = 0; k < kStrips; ++k)
        derivatives[k] = attachment_rate[k];
}

// The mass factor is ignored. A length factor of 2 doubles Length and quadruples Area, and the
// next Update rebuilds the strip tables because Length changed.
void rotor_blade::Scale(float64 length_factor, float64)
{
    Length *= length_factor;
    Area *= length_factor * length_factor;
}

// ---- rotor disk ---------------------------------------------------------------------------------

rotor_disk::rotor_disk() : zvuniverse(0, kStates, 0) {}

int32 rotor_disk::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < kStates; ++i)
        words[i] = kStateScalar;
    return kStates;
}

void rotor_disk::GetContinuousState(float64* y)
{
    // The states are the normal's x, y and z, then the coning, in the same order as
    // SetContinuousState and GetDerivatives.
    y[0] = normal.x;
    y[1] = normal.y;
    y[2] = normal.z;
    y[3] = coning;
}

void rotor_disk::SetContinuousState(float64, const float64* y)
{
    normal = {y[0], y[1], y[2]};
    coning = y[3];
}

void rotor_disk::Initialise()
{
    // The axes are normalised before conversion so that the body-frame disc axes are unit vectors.
    // Without Body the default unit axes and centre stay as they are.
    X0 = zvmath::Normalize3(X0);
    Y0 = zvmath::Normalize3(Y0);
    Z0 = zvmath::Normalize3(Z0);
    if (!Body)
        return;
    disc_x = aero_frame::DirectionInBody(*Body, X0);
    disc_y = aero_frame::DirectionInBody(*Body, Y0);
    disc_z = aero_frame::DirectionInBody(*Body, Z0);
    centre = aero_frame::PointInBody(*Body, R0);
}

void rotor_disk::GetDerivatives(float64, const float64*, float64* derivatives)
{
    for (int32 i = 0; i < kStates; ++i)
        derivatives[i] = 0.0;
    if (!Body)
        return;
    const rigidbody& body = *Body;
    // The disc frame is rebuilt in world terms on each call from the body's current pose.
    const zvvector3d C = aero_frame::PointInWorld(body, centre);
    const zvvector3d X_w = aero_frame::ToWorld(body, disc_x);
    const zvvector3d Y_w = aero_frame::ToWorld(body, disc_y);
    const zvvector3d Z_w = aero_frame::ToWorld(body, disc_z);

    zvvector3d S;
    float64 K = 0.0;
    for (int64 i = 0; i < BladeTips.count; ++i)
    {
        // The tip offset is measured in radii, so a tip on the rim in the disc plane has length 1.
        const zvvector3d d = Divided(zvvec::Subtract(BladeTips[i].Get(), C), Radius);
        // K adds up each tip's height above the disc along its axis, in radii.
        K += zvvec::Dot(Z_w, d);
        // A tip without a velocity entry counts as standing still.
        const zvvector3d W = i < BladeVelocities.count ? BladeVelocities[i].Get() : zvvector3d{};
        // d×W points along the axis the tip is sweeping round. Its components on the disc axes
        // express it in disc coordinates.
        const zvvector3d m = zvvec::Cross(d, W);
        const zvvector3d m_d{zvvec::Dot(X_w, m), zvvec::Dot(Y_w, m), zvvec::Dot(Z_w, m)};
        const float64 length = zvvec::Length(m_d);
        // Each tip's vote is normalised so that tip speed does not weight it. A tip with nearly no
        // moment votes for the disc axis.
        S = zvvec::Add(S, length > kNoMoment ? Divided(m_d, length) : zvvector3d{0, 0, 1});
    }
    // Two tips sweeping round the plain disc each vote (0,0,1). The sum (0,0,2) times 0.5 gives
    // the target (0,0,1), and the normal relaxes toward it at 40/s.
    derivatives[0] = (kBladeShare * S.x - normal.x) * kNormalRate;
    derivatives[1] = (kBladeShare * S.y - normal.y) * kNormalRate;
    derivatives[2] = (kBladeShare * S.z - normal.z) * kNormalRate;
    // Two tips each 0.05 radii above the disc give K = 0.1, so coning relaxes toward 0.05 at 20/s.
    derivatives[3] = (kBladeShare * K - coning) * kConingRate;
}

void rotor_disk::RegisterOutputs(zvmodelmanager& manager)
{
    // Must run before WriteOutputs so that flapping_message identifies the named message.
    flapping_message = manager.GetMessageId(Name + zvstring(".Flapping"));
}

// The normal is sent in disc coordinates, not world coordinates.
void rotor_disk::WriteOutputs(zvmessagepump& pump) { pump.SendVector3(flapping_message, normal); }

// ---- pitch link and tip -------------------------------------------------------------------------

float64 rotor_pitch_link::GetOutput() const
{
    const float64 speed = InputRotationSpeed.Get();
    const float64 angle = InputRotationAngle.Get();
    const float64 collective = InputCollective.Get();
    const float64 cyclic_pitch = InputCyclicPitch.Get();
    const float64 cyclic_roll = InputCyclicRoll.Get();
    const float64 flapping = InputFlapping.Get();
    // The azimuth is read kLead seconds ahead. At 40 rad/s that adds 0.16 rad before Phase.
    const float64 psi = angle + kLead * speed + Phase;
    // At psi = 0 the command is collective + cyclic_roll + Delta3·flapping. At psi = π/2 it is
    // collective + cyclic_pitch + Delta3·flapping.
    return collective + cyclic_pitch * std::sin(psi) + cyclic_roll * std::cos(psi) + Delta3 * flapping;
}

rotor_tip::rotor_tip() : zvuniverse(0, 0, 0) {}

void rotor_tip::Initialise()
{
    // The point is stored in body coordinates once, so both outputs follow the body as it moves.
    // Without Body the outputs are zero vectors.
    if (Body)
        point = aero_frame::PointInBody(*Body, R0);
}

zvvector3d rotor_tip::GetOutput() const { return Body ? aero_frame::PointInWorld(*Body, point) : zvvector3d{}; }

zvvector3d rotor_tip::GetOutputVelocity() const
{
    return Body ? aero_frame::PointVelocity(*Body, point) : zvvector3d{};
}
