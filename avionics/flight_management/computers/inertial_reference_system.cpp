/*
 * Each update copies the motion of the linked rigid body and derives attitude, rates,
 * accelerations, headings, tracks and position from it. Update and Refresh both run ReadBody and
 * then Compute. Compute runs only when the read found a body, because it works on the copies and
 * projections that ReadBody leaves. Refresh first zeroes the rates, accelerations, pitch and bank.
 * The three units share every computed value and differ only in their availability inputs.
 */
#include "avionics/flight_management/computers/inertial_reference_system.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace
{
using irs = inertial_reference_system;
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }

// Registers the Body link and the names of the inputs and output accessors. The accessors only
// return stored fields, so reading one never recomputes: it gives what the last ReadBody and
// Compute left.
void RegisterInertialReferenceSystem(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&irs::Body), 0x10000);
    zvproperties<irs>(type)
        .Variable("InputEnable0", &irs::InputEnable0)
        .Variable("InputEnable1", &irs::InputEnable1)
        .Variable("InputEnable2", &irs::InputEnable2)
        .Variable("InputSelectedAttitudeOff0", &irs::InputSelectedAttitudeOff0)
        .Variable("InputSelectedAttitudeOff1", &irs::InputSelectedAttitudeOff1)
        .Variable("InputSelectedAttitudeOff2", &irs::InputSelectedAttitudeOff2)
        .Variable("InputSelectedNavigationOff0", &irs::InputSelectedNavigationOff0)
        .Variable("InputSelectedNavigationOff1", &irs::InputSelectedNavigationOff1)
        .Variable("InputSelectedNavigationOff2", &irs::InputSelectedNavigationOff2)
        .Function<&irs::OutputPosition>("OutputPosition")
        .Function<&irs::OutputVelocity>("OutputVelocity")
        .Function<&irs::OutputUp>("OutputUp")
        .Function<&irs::OutputX>("OutputX")
        .Function<&irs::OutputY>("OutputY")
        .Function<&irs::OutputZ>("OutputZ")
        .Function<&irs::OutputAcceleration>("OutputAcceleration")
        .Function<&irs::OutputGravitation>("OutputGravitation")
        .Function<&irs::OutputPRate>("OutputPRate")
        .Function<&irs::OutputQRate>("OutputQRate")
        .Function<&irs::OutputRRate>("OutputRRate")
        .Function<&irs::OutputAccelerationX>("OutputAccelerationX")
        .Function<&irs::OutputAccelerationY>("OutputAccelerationY")
        .Function<&irs::OutputAccelerationZ>("OutputAccelerationZ")
        .Function<&irs::OutputAccelerationUp>("OutputAccelerationUp")
        .Function<&irs::OutputGravitationX>("OutputGravitationX")
        .Function<&irs::OutputGravitationY>("OutputGravitationY")
        .Function<&irs::OutputGravitationZ>("OutputGravitationZ")
        .Function<&irs::OutputPitchRate>("OutputPitchRate")
        .Function<&irs::OutputRollRate>("OutputRollRate")
        .Function<&irs::OutputYawRate>("OutputYawRate")
        .Function<&irs::OutputPitchAngle>("OutputPitchAngle")
        .Function<&irs::OutputBankAngle>("OutputBankAngle")
        .Function<&irs::OutputDeclination>("OutputDeclination")
        .Function<&irs::OutputMagneticHeading>("OutputMagneticHeading")
        .Function<&irs::OutputTrueHeading>("OutputTrueHeading")
        .Function<&irs::OutputHeading>("OutputHeading")
        .Function<&irs::OutputHeadingIsTrueNorth>("OutputHeadingIsTrueNorth")
        .Function<&irs::OutputLatitude>("OutputLatitude")
        .Function<&irs::OutputLongitude>("OutputLongitude")
        .Function<&irs::OutputTrueTrackAngle>("OutputTrueTrackAngle")
        .Function<&irs::OutputMagneticTrackAngle>("OutputMagneticTrackAngle")
        .Function<&irs::OutputFlightPathAngle>("OutputFlightPathAngle")
        .Function<&irs::OutputDriftAngle>("OutputDriftAngle")
        .Function<&irs::OutputGroundSpeed>("OutputGroundSpeed")
        .Function<&irs::OutputAttitudeAvailable0>("OutputAttitudeAvailable0")
        .Function<&irs::OutputAttitudeAvailable1>("OutputAttitudeAvailable1")
        .Function<&irs::OutputAttitudeAvailable2>("OutputAttitudeAvailable2")
        .Function<&irs::OutputNorthAvailable0>("OutputNorthAvailable0")
        .Function<&irs::OutputNorthAvailable1>("OutputNorthAvailable1")
        .Function<&irs::OutputNorthAvailable2>("OutputNorthAvailable2")
        .Function<&irs::OutputPositionAvailable0>("OutputPositionAvailable0")
        .Function<&irs::OutputPositionAvailable1>("OutputPositionAvailable1")
        .Function<&irs::OutputPositionAvailable2>("OutputPositionAvailable2");
}

// Takes the i-th run of three consecutive matrix entries; for example, i = 2 gives entries 6, 7
// and 8. ReadBody uses these runs as the body's X, Y and Z axes.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// Rounding may carry a dot product of unit vectors past 1, where asin has no value.
float64 ClampedAsin(float64 v) { return std::asin(std::clamp(v, -1.0, 1.0)); }
}  // namespace

ZV_REGISTER_TYPE(inertial_reference_system, zvuniverse, RegisterInertialReferenceSystem)

inertial_reference_system::inertial_reference_system() : zvuniverse(1, 0, 0) {}

inertial_reference_system::~inertial_reference_system() = default;

// The time step is unused: every value is a snapshot of the body's current motion, and nothing is
// integrated.
void inertial_reference_system::Update(float64)
{
    if (ReadBody())
        Compute();
}

void inertial_reference_system::Refresh()
{
    // Only speed, accelerations, rates, pitch and bank are reset. Up, declination, headings,
    // tracks, flight path, drift, latitude and longitude keep their last values, so without a body
    // they are not cleared.
    ground_speed = 0.0;
    acceleration_up = 0.0;
    acceleration_x = acceleration_y = acceleration_z = 0.0;
    gravitation_x = gravitation_y = gravitation_z = 0.0;
    pitch = bank = 0.0;
    p_rate = q_rate = r_rate = 0.0;
    pitch_rate = roll_rate = yaw_rate = 0.0;
    if (ReadBody())
        Compute();
}

bool inertial_reference_system::ReadBody()
{
    if (!Body)
        return false;
    acceleration = Body->acceleration;
    X = Row(Body->rotation, 0);
    Y = Row(Body->rotation, 1);
    Z = Row(Body->rotation, 2);
    w = Body->angular_velocity;
    velocity = Body->velocity;
    position = Body->position;
    // Acceleration is projected onto the body axes. With X = (1, 0, 0) and acceleration (0, 0,
    // 9.81), acceleration_x is 0. The p, q and r rates below are the same projections of the
    // angular velocity.
    acceleration_x = Dot(X, acceleration);
    acceleration_y = Dot(Y, acceleration);
    acceleration_z = Dot(Z, acceleration);
    p_rate = Dot(X, w);
    q_rate = Dot(Y, w);
    r_rate = Dot(Z, w);
    return true;
}

void inertial_reference_system::Compute()
{
    // A body at the earth's centre has no local vertical: nothing else is defined there.
    if (zvvec3::Length(position) == 0.0)
        return;
    // Up is the direction of the position from the origin, so position is taken as earth-centred.
    // Gravitation, below, lies along it with length kGravity.
    up = zvmath::Normalize3(position);
    declination = aircraft_link ? aircraft_link->GetMagneticVariation() : 0.0;
    ground_speed = zvvec3::Length(velocity);
    acceleration_up = Dot(up, acceleration);
    gravitation = zvvec3::Scale(up, kGravity);
    gravitation_x = Dot(X, gravitation);
    gravitation_y = Dot(Y, gravitation);
    gravitation_z = Dot(Z, gravitation);

    const float64 up_x = Dot(up, X);
    // up_x is the sine of the pitch: up_x = 0.5 gives asin(0.5) ≈ 0.524 rad.
    pitch = ClampedAsin(up_x);
    // The up direction across the X axis; none when X points straight up or down.
    const zvvector3d h = zvvec3::Subtract(up, zvvec3::Scale(X, up_x));
    // For unit vectors, h_length is cos(pitch). It is 0 only when X lies along up; then bank stays
    // 0 and the yaw rate is 0.
    const float64 h_length = zvvec3::Length(h);
    const bool level_defined = h_length > 0.0;
    bank = 0.0;
    if (level_defined)
    {
        const zvvector3d n = zvvec3::Scale(h, 1.0 / h_length);
        // asin alone gives bank in [-pi/2, pi/2]. When n has a negative Z part, bank is mirrored:
        // asin 0.3 becomes pi - 0.3 ≈ 2.84, and asin -0.3 becomes pi + 0.3 ≈ 3.44, which is not
        // wrapped.
        bank = ClampedAsin(Dot(n, Y));
        if (Dot(n, Z) < 0.0)
            bank = zvmath::kPi - bank;
    }
    const float64 c = std::cos(pitch);
    // The clamp keeps tan finite near vertical flight; at kPitchLimit it is about 1000.
    const float64 t = std::tan(std::clamp(pitch, -kPitchLimit, kPitchLimit));
    const float64 sine = std::sin(bank);
    const float64 cosine = std::cos(bank);
    // With bank and pitch 0, these give pitch_rate = q, yaw_rate = r and roll_rate = p. Bank mixes
    // q and r, and pitch scales the yaw rate and, through tan, the roll rate.
    const float64 across = q_rate * sine + r_rate * cosine;
    pitch_rate = q_rate * cosine - r_rate * sine;
    yaw_rate = level_defined ? across / c : 0.0;
    roll_rate = across * t + p_rate;

    const zvvector3d north = zvgeo::NorthVector(position);
    const zvvector3d east = zvgeo::EastVector(position);
    // Heading comes from the nose's north and east components. The magnetic value subtracts the
    // declination, which is 0 without an aircraft link, and is not wrapped again.
    true_heading = zvmath::Atan2Positive(Dot(X, north), Dot(X, east));
    magnetic_heading = true_heading - declination;
    // At or below kTrackSpeed the velocity direction is not used: tracks copy the headings, and
    // flight path and drift are 0.
    if (ground_speed <= kTrackSpeed)
    {
        true_track = true_heading;
        magnetic_track = magnetic_heading;
        flight_path = 0.0;
        drift = 0.0;
    }
    else
    {
        const zvvector3d u = zvvec3::Scale(velocity, 1.0 / ground_speed);
        // These are the components of the unit velocity along up and Y, values in [-1, 1] that are
        // not passed through asin.
        flight_path = Dot(u, up);
        drift = Dot(u, Y);
        true_track = zvmath::Atan2Positive(Dot(u, north), Dot(u, east));
        magnetic_track = true_track - declination;
    }

    // As the map projection takes them: longitude in (-pi, pi].
    latitude = ClampedAsin(up.z);
    longitude = zvmath::Atan2Positive(up.x, up.y);
    // A result past pi is taken back by a full turn, so 3pi/2 becomes -pi/2.
    if (longitude > zvmath::kPi)
        longitude -= zvmath::kTwoPi;
}

// Besides the two inputs, availability needs a non-zero up, which only Compute sets, from a
// non-zero position. All three units share this test.
float64 inertial_reference_system::Available(const zvgetinput<float64>& enable,
                                             const zvgetinput<float64>& selected_off) const
{
    const bool up_set = up.x != 0.0 || up.y != 0.0 || up.z != 0.0;
    return enable.Get() > 0.5 && selected_off.Get() < 0.5 && up_set ? 1.0 : 0.0;
}

// Position also needs the unit's navigation part not to be switched off.
float64 inertial_reference_system::OutputPositionAvailable0() const
{
    return OutputAttitudeAvailable0() > 0.0 && InputSelectedNavigationOff0.Get() < 0.5 ? 1.0 : 0.0;
}

float64 inertial_reference_system::OutputPositionAvailable1() const
{
    return OutputAttitudeAvailable1() > 0.0 && InputSelectedNavigationOff1.Get() < 0.5 ? 1.0 : 0.0;
}

float64 inertial_reference_system::OutputPositionAvailable2() const
{
    return OutputAttitudeAvailable2() > 0.0 && InputSelectedNavigationOff2.Get() < 0.5 ? 1.0 : 0.0;
}
