/*
 * Registers the attitude, heading, turn, inertial-reference, needle and clock element types and
 * computes their readings from the linked body's rotation rows and the aircraft's up vector,
 * direction data and magnetic variation. Row 0 of the body rotation is taken as the nose, and rows
 * 1 and 2 as the other body axes. The turn coordinator, inertial reference and needle each
 * integrate lagged states through the get, derivative and set calls. Initialise and Refresh put
 * the inertial filter and the needle straight onto their current targets.
 */
#include "avionics/cockpit/attitude_instruments.h"

#include "avionics/cockpit/input_element.h"
#include "avionics/cockpit/instrument_mount.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"

#include <cmath>

using instrument_mount::Row;

namespace
{
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }

constexpr uint32 kReading = 0x8000000;
constexpr uint32 kInitialStateSetting = 0x200000;

void RegisterAttitudeIndicator(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&attitude_indicator::Body), 0x10000);
    zvproperties<attitude_indicator>(type)
        .Function<&attitude_indicator::BankAngle>("BankAngle", kReading)
        .Function<&attitude_indicator::PitchAngle>("PitchAngle", kReading);
}

void RegisterHeadingIndicator(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&heading_indicator::Body), 0x10000);
    zvproperties<heading_indicator>(type).Function<&heading_indicator::MagneticHeading>("MagneticHeading", kReading);
}

void RegisterTurnCoordinator(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&turn_coordinator::Body), 0x10000);
    zvproperties<turn_coordinator>(type).Function<&turn_coordinator::RateOfTurn>("RateOfTurn", kReading);
}

void RegisterInertialReference(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&inertial_reference::Body), 0x10000);
    // Unlike the gauges above, these functions are registered without the reading flag.
    zvproperties<inertial_reference>(type)
        .Function<&inertial_reference::TrackAngle>("TrackAngle")
        .Function<&inertial_reference::MagneticTrackAngle>("MagneticTrackAngle")
        .Function<&inertial_reference::TrueHeading>("TrueHeading")
        .Function<&inertial_reference::MagneticHeading>("MagneticHeading")
        .Function<&inertial_reference::Declination>("Declination");
}

void RegisterNeedle(zvtypeinfo& type)
{
    zvproperties<needle>(type)
        .Variable("Speed", &needle::Speed)
        .Variable("Damping", &needle::Damping)
        .Variable("InputEnable", &needle::InputEnable)
        .Variable("Input", &needle::Input)
        .Function<&needle::Output>("Output")
        .Variable("Position", &needle::Position, kInitialStateSetting);
}

// The nose direction; both links are needed.
bool NoseOf(const rigidbody* body, const aircraft* world, zvvector3d& nose)
{
    if (!body || !world)
        return false;
    // Only NoseOf checks the world pointer, so callers may dereference aircraft_link after a true
    // return.
    nose = Row(body->rotation, 0);
    return true;
}
}  // namespace

ZV_REGISTER_TYPE(attitude_indicator, zvuniverse, RegisterAttitudeIndicator)
ZV_REGISTER_TYPE(heading_indicator, zvuniverse, RegisterHeadingIndicator)
ZV_REGISTER_TYPE(turn_coordinator, zvuniverse, RegisterTurnCoordinator)
ZV_REGISTER_TYPE(inertial_reference, zvuniverse, RegisterInertialReference)
ZV_REGISTER_TYPE(needle, zvuniverse, RegisterNeedle)

namespace zvcockpit_clock
{
namespace
{
void RegisterClock(zvtypeinfo& type)
{
    zvproperties<clock>(type)
        .Function<&clock::OutputUniversalTime>("OutputUniversalTime")
        .Function<&clock::OutputLocalTime>("OutputLocalTime")
        .Function<&clock::OutputDay>("OutputDay")
        .Function<&clock::OutputMonth>("OutputMonth")
        .Function<&clock::OutputYear>("OutputYear");
}
}  // namespace

ZV_REGISTER_TYPE(clock, zvuniverse, RegisterClock)

clock::clock() : zvuniverse(1, 0, 0) {}

// Both times read 0 without an aircraft.
float64 clock::OutputUniversalTime() const { return aircraft_link ? aircraft_link->GetUtcTime() : 0.0; }
float64 clock::OutputLocalTime() const { return aircraft_link ? aircraft_link->GetLocalTime() : 0.0; }
}  // namespace zvcockpit_clock

// ---- attitude_indicator ----

attitude_indicator::attitude_indicator() : zvuniverse(1, 0, 0) {}

float64 attitude_indicator::PitchAngle() const
{
    zvvector3d nose;
    if (!NoseOf(Body, aircraft_link, nose))
        return 0.0;
    // The nose's component along up is the sine of pitch: a dot product of 0.5 gives pi/6.
    return instrument_mount::ClampedAsin(Dot(nose, aircraft_link->GetUpVector()));
}

float64 attitude_indicator::BankAngle() const
{
    zvvector3d nose;
    if (!NoseOf(Body, aircraft_link, nose))
        return 0.0;
    // The up direction seen across the nose axis; none when the nose points straight up or down.
    const zvvector3d up = aircraft_link->GetUpVector();
    // Removes up's component along the nose, leaving the part perpendicular to it.
    zvvector3d across = zvvec3::Subtract(up, zvvec3::Scale(nose, Dot(nose, up)));
    if (!zvvec3::NormalizeIfLong(across))
        return 0.0;
    const float64 b = instrument_mount::ClampedAsin(Dot(across, Row(Body->rotation, 1)));
    // b comes from across's component on row 1. When across points against row 2 the body is
    // inverted, and the angle is mirrored to pi − b: b = 0.3 becomes about 2.84.
    return Dot(across, Row(Body->rotation, 2)) < 0.0 ? zvmath::kPi - b : b;
}

// ---- heading_indicator ----

heading_indicator::heading_indicator() : zvuniverse(1, 0, 0) {}

float64 heading_indicator::MagneticHeading() const
{
    zvvector3d nose;
    if (!NoseOf(Body, aircraft_link, nose))
        return 0.0;
    // Only the nose direction is used, so the reading follows attitude with no lag.
    return instrument_mount::Direction(nose, *aircraft_link) - aircraft_link->GetMagneticVariation();
}

// ---- turn_coordinator ----

turn_coordinator::turn_coordinator() : zvuniverse(1, 1, 0) {}

void turn_coordinator::GetContinuousState(float64* y) { y[0] = GyroRate; }
void turn_coordinator::SetContinuousState(float64, const float64* y) { GyroRate = y[0]; }

void turn_coordinator::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    float64 sensed = 0.0;
    if (Body)
    {
        const zvvector3d gyro_axis =
            zvvec3::Subtract(zvvec3::Scale(Row(Body->rotation, 2), 0.866), zvvec3::Scale(Row(Body->rotation, 0), 0.5));
        sensed = Dot(Body->angular_velocity, gyro_axis);
    }
    // Settles at 1.25 times the sensed rate, with rate 1 per second: a sensed 0.2 rad/s settles at
    // 0.25. Without a body the target is 0.
    derivatives[0] = 1.25 * sensed - y[0];
}

// ---- inertial_reference ----

inertial_reference::inertial_reference() : zvuniverse(1, 3, 0) {}

void inertial_reference::GetContinuousState(float64* y)
{
    // The three slots match the 3 passed to the constructor.
    y[0] = FilteredVelocity.x;
    y[1] = FilteredVelocity.y;
    y[2] = FilteredVelocity.z;
}

void inertial_reference::SetContinuousState(float64, const float64* y) { FilteredVelocity = {y[0], y[1], y[2]}; }

void inertial_reference::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    zvvector3d rate;
    if (Body)
    {
        const zvvector3d target = zvvec3::Add(Body->velocity, Row(Body->rotation, 0));
        // Rate 10 per second toward the velocity plus the nose row.
        rate = zvvec3::Scale(zvvec3::Subtract(target, {y[0], y[1], y[2]}), 10.0);
    }
    derivatives[0] = rate.x;
    derivatives[1] = rate.y;
    derivatives[2] = rate.z;
}

void inertial_reference::ResetFilter()
{
    // Jumps the filter onto its target; without a body the old value stays.
    if (Body)
        FilteredVelocity = zvvec3::Add(Body->velocity, Row(Body->rotation, 0));
}

void inertial_reference::Initialise() { ResetFilter(); }
void inertial_reference::Refresh() { ResetFilter(); }

float64 inertial_reference::TrackAngle() const
{
    // Body is checked although only FilteredVelocity is read, so the reading is 0 without a body
    // even when a filtered value is left over.
    if (!Body || !aircraft_link)
        return 0.0;
    return instrument_mount::Direction(FilteredVelocity, *aircraft_link);
}

float64 inertial_reference::MagneticTrackAngle() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    // TrackAngle checks the links again, so both checks pass or fail together.
    return TrackAngle() - aircraft_link->GetMagneticVariation();
}

float64 inertial_reference::TrueHeading() const
{
    zvvector3d nose;
    if (!NoseOf(Body, aircraft_link, nose))
        return 0.0;
    return instrument_mount::Direction(nose, *aircraft_link);
}

float64 inertial_reference::MagneticHeading() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    return TrueHeading() - aircraft_link->GetMagneticVariation();
}

float64 inertial_reference::Declination() const
{
    return aircraft_link ? aircraft_link->GetMagneticVariation() : 0.0;
}

// ---- needle ----

needle::needle() : zvuniverse(1, 2, 0) {}

int32 needle::GetStateDescriptors(uint32* words)
{
    // One descriptor per state slot, matching the 2 in the constructor; the return value is the
    // count written.
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    return 2;
}

void needle::GetContinuousState(float64* y)
{
    y[0] = Position;
    y[1] = Velocity;
}

void needle::SetContinuousState(float64, const float64* y)
{
    Position = y[0];
    Velocity = y[1];
}

void needle::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    derivatives[0] = y[1];
    // Acceleration is Speed²·(target − position) − 2·Speed·Damping·velocity. With Speed 10,
    // Damping 1 and a step of 1 from rest, it starts at 100. InputEnable 0 pulls the needle toward
    // 0.
    derivatives[1] = (Input.Get() * InputEnable.Get() - y[0]) * (Speed * Speed) - 2.0 * Speed * Damping * y[1];
}

// Starts on the input itself, enabled or not.
void needle::Initialise() { Position = Input.Get(); }

void needle::Refresh()
{
    // Unlike Initialise, this also stops the needle by zeroing Velocity.
    Position = Input.Get();
    Velocity = 0.0;
}

void needle::RegisterOutputs(zvmodelmanager& manager) { output_id = InputOutputId(*this, manager); }
// Sends Position under the id obtained in RegisterOutputs, on every call.
void needle::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(output_id, Position); }
