/*
 * Computes the receiver's outputs from the linked rigid body and the aircraft element each time
 * one is read, keeping no state of its own. Every output first checks the enable input against
 * kEnableThreshold and returns 0 while the receiver is off. Each output also returns 0 when a link
 * it reads is missing. Registration exposes the enable input and the outputs, and fills Body
 * through a rigid body link.
 */
#include "avionics/flight_management/computers/satellite_navigation_system.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

namespace
{
using gnss = satellite_navigation_system;

void RegisterSatelliteNavigationSystem(zvtypeinfo& type)
{
    // Body is set through this link named "Body", not by the class itself.
    type.AddLinkRigidbody("Body", zvoffset_of(&gnss::Body), 0x10000);
    zvproperties<gnss>(type)
        .Variable("InputEnable", &gnss::InputEnable)
        .Function<&gnss::OutputDeclination>("OutputDeclination")
        .Function<&gnss::OutputTrueTrack>("OutputTrueTrack")
        .Function<&gnss::OutputMagneticTrack>("OutputMagneticTrack")
        .Function<&gnss::OutputGroundSpeed>("OutputGroundSpeed")
        .Function<&gnss::OutputAltitude>("OutputAltitude")
        .Function<&gnss::OutputLongitute>("OutputLongitute")
        .Function<&gnss::OutputLatitute>("OutputLatitute")
        .Function<&gnss::OutputFigureOfMerit>("OutputFigureOfMerit");
}
}  // namespace

ZV_REGISTER_TYPE(satellite_navigation_system, zvuniverse, RegisterSatelliteNavigationSystem)

satellite_navigation_system::satellite_navigation_system() = default;

satellite_navigation_system::~satellite_navigation_system() = default;

// A NaN enable value fails the comparison, so it also counts as off.
bool satellite_navigation_system::Working() const { return InputEnable.Get() >= kEnableThreshold; }

// Without an aircraft element there is no world to ask: 0.
float64 satellite_navigation_system::MagneticVariation() const
{
    return aircraft_link ? aircraft_link->GetMagneticVariation() : 0.0;
}

float64 satellite_navigation_system::TrueTrack() const
{
    if (!Body)
        return 0.0;
    const float64 speed = zvvec3::Length(Body->velocity);
    // The negated comparison also sends a NaN speed to 0, not only speeds below kTrackSpeed.
    if (!(speed >= kTrackSpeed))
        return 0.0;
    const zvvector3d u = zvvec3::Scale(Body->velocity, 1.0 / speed);
    // The angle comes from the unit velocity's components along the local north and east axes at
    // the body's position, so any vertical part of the motion drops out.
    return zvmath::Atan2Positive(zvvec3::Dot(u, zvgeo::NorthVector(Body->position)),
                                 zvvec3::Dot(u, zvgeo::EastVector(Body->position)));
}

float64 satellite_navigation_system::OutputDeclination() const { return Working() ? MagneticVariation() : 0.0; }

float64 satellite_navigation_system::OutputTrueTrack() const { return Working() ? TrueTrack() : 0.0; }

float64 satellite_navigation_system::OutputMagneticTrack() const
{
    // The result is not wrapped: a true track of 0.05 with a variation of 0.1 gives -0.05.
    return Working() ? TrueTrack() - MagneticVariation() : 0.0;
}

float64 satellite_navigation_system::OutputGroundSpeed() const
{
    // This is the length of the full velocity vector, so vertical motion adds to it.
    return Working() && Body ? zvvec3::Length(Body->velocity) : 0.0;
}

float64 satellite_navigation_system::OutputAltitude() const
{
    return Working() && Body && aircraft_link ? aircraft_link->GetAltitudeAt(Body->position) : 0.0;
}

float64 satellite_navigation_system::OutputLongitute() const
{
    return Working() && aircraft_link ? aircraft_link->GetMapPosition().x : 0.0;
}

float64 satellite_navigation_system::OutputLatitute() const
{
    return Working() && aircraft_link ? aircraft_link->GetMapPosition().y : 0.0;
}
