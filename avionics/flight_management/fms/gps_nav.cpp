/*
 * Publishes route guidance for a rigid body flying the aircraft's navigation route. Each event
 * detection passes the body's position and velocity to the navigation object. It then resets the
 * route counter to its maximum while the route has an active segment, or lowers it by one
 * otherwise. Last, it rebuilds the published values from the route. The counter is the element's
 * discrete state and also gates the guidance: at zero, UpdateGuidance stops after clearing its
 * values. The registered Output functions mostly read the fields that the last update left.
 */
#include "avionics/flight_management/fms/gps_nav.h"
#include "avionics/flight_management/fms/map_direction.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using map_direction::DirectionAngle;
using map_direction::UnitFromTo;
// Flag of the description vocabulary; nothing in the element tests it.
constexpr uint32 kBodyLink = 0x10000;

// Indexed by approach_type - 1, so each name's position must match the type numbers; this file
// only ever sets types 0, 1 and 4.
constexpr const char* kApproachTypeNames[] = {"ILS", "VOR", "NDB", "RNV"};  // types 1 to 4
constexpr int32 kApproachIls = 1;
constexpr int32 kApproachRnav = 4;

void RegisterGpsNav(zvtypeinfo& type)
{
    // Registers the Body pointer as a rigidbody link at the member's offset; Follow and
    // UpdateGuidance skip their work while it is null.
    type.AddLinkRigidbody("Body", zvoffset_of(&gps_nav::Body), kBodyLink);
    // Each output is exposed under its method's name; apart from the constant vertical ones, they
    // return what the last UpdateGuidance stored.
    zvproperties<gps_nav>(type)
        .Function<&gps_nav::OutputRouteAvailable>("OutputRouteAvailable")
        .Function<&gps_nav::OutputSubmode>("OutputSubmode")
        .Function<&gps_nav::OutputFromIdentifier>("OutputFromIdentifier")
        .Function<&gps_nav::OutputToIdentifier>("OutputToIdentifier")
        .Function<&gps_nav::OutputApproachRunwayIdentifier>("OutputApproachRunwayIdentifier")
        .Function<&gps_nav::OutputApproachIdentifier>("OutputApproachIdentifier")
        .Function<&gps_nav::OutputApproachType>("OutputApproachType")
        .Function<&gps_nav::OutputApproachTypeText>("OutputApproachTypeText")
        .Function<&gps_nav::OutputDestinationSet>("OutputDestinationSet")
        .Function<&gps_nav::OutputRemainingDistance>("OutputRemainingDistance")
        .Function<&gps_nav::OutputEstimatedTimeEnroute>("OutputEstimatedTimeEnroute")
        .Function<&gps_nav::OutputEstimatedTimeArrival>("OutputEstimatedTimeArrival")
        .Function<&gps_nav::OutputNextWaypointIdentifier>("OutputNextWaypointIdentifier")
        .Function<&gps_nav::OutputNextWaypointDistance>("OutputNextWaypointDistance")
        .Function<&gps_nav::OutputNextWaypointTime>("OutputNextWaypointTime")
        .Function<&gps_nav::OutputNextWaypointTrack>("OutputNextWaypointTrack")
        .Function<&gps_nav::OutputNextWaypointBearing>("OutputNextWaypointBearing")
        .Function<&gps_nav::OutputDesiredTrack>("OutputDesiredTrack")
        .Function<&gps_nav::OutputLateralDeviation>("OutputLateralDeviation")
        .Function<&gps_nav::OutputLateralSpeed>("OutputLateralSpeed")
        .Function<&gps_nav::OutputLateralDeviationAvailable>("OutputLateralDeviationAvailable")
        .Function<&gps_nav::OutputVerticalDeviation>("OutputVerticalDeviation")
        .Function<&gps_nav::OutputVerticalDeviationAvailable>("OutputVerticalDeviationAvailable");
}

}  // namespace

ZV_REGISTER_TYPE(gps_nav, zvuniverse, RegisterGpsNav)

gps_nav::gps_nav() : zvuniverse(0, 0, 1) {}

gps_nav::~gps_nav() = default;

// The discrete state is the route counter alone, in z[0]; GetNextDiscreteState reports the same
// value because neither method changes the counter.
void gps_nav::GetDiscreteState(float64* z) { z[0] = float64(route_counter); }

void gps_nav::GetNextDiscreteState(float64* z) { z[0] = float64(route_counter); }

// Order matters: the body's position reaches the navigation object before the counter checks for
// an active segment, and UpdateGuidance comes last because it stops early when the just-stepped
// counter is zero.
void gps_nav::DetectEvents()
{
    Follow();
    StepRouteCounter();
    UpdateGuidance();
}

// The counter is written after UpdateGuidance, which therefore used the earlier counter; with the
// default maximum of 20 it ends at 19, so OutputRouteAvailable reads 1 and the next event
// detection without an active segment lowers it to 18.
void gps_nav::Refresh()
{
    Follow();
    UpdateGuidance();
    route_counter = route_counter_maximum - 1;
}

// Type 0 (none) and anything outside 1 to 4 give an empty string; type 4 reads entry 3, "RNV".
zvstring gps_nav::OutputApproachTypeText() const
{
    if (approach_type < 1 || approach_type > int32(std::size(kApproachTypeNames)))
        return zvstring();
    return zvstring(kApproachTypeNames[approach_type - 1]);
}

zvnavigation* gps_nav::Navigation() const { return aircraft_link ? aircraft_link->GetNavigation() : nullptr; }

// Needs both the navigation object and the body; with either missing nothing is handed over.
void gps_nav::Follow()
{
    zvnavigation* navigation = Navigation();
    if (navigation && Body)
        navigation->FollowAircraft(Body->position, Body->velocity);
}

// An active segment resets the counter to route_counter_maximum; otherwise it drops by one per
// call and stops at 0. From 20, the route stays available through 19 calls without an active
// segment and reads unavailable on the 20th.
void gps_nav::StepRouteCounter()
{
    zvnavigation* navigation = Navigation();
    if (navigation && navigation->GetRoute().HasActiveSegment())
        route_counter = route_counter_maximum;
    else
        route_counter = std::max(route_counter - 1, 0);
}

void gps_nav::TakeNextWaypointIdentifier(const zvnav_route& route)
{
    next_waypoint_identifier = route.GetActiveLegName();
    const zvstring& name = next_waypoint_identifier;
    // Only names longer than three characters that begin with "RWY" are rewritten; any other name
    // is published as the route gives it.
    if (!(name.Length() > 3 && name.Left(3) == zvstring("RWY")))
        return;
    zvvector2d location;
    route.GetActiveLegLocation(location);
    bool at_destination = false;
    // Legs from index 1 on are compared with the active leg's location by exact coordinate
    // equality, and only when the route has a guidance segment; a match picks the destination,
    // while no match or no guidance segment picks the origin.
    if (route.GetGuidanceSegmentPointer())
        for (int64 i = 1; i < route.Legs.count && !at_destination; ++i)
            at_destination = route.Legs[i].Location.x == location.x && route.Legs[i].Location.y == location.y;
    // Keeps the text after "RWY": "RWY27L" gives "27L", so the published identifier is the airport
    // identifier followed by "27L".
    zvstring runway = name.MidFrom(3);
    next_waypoint_identifier = at_destination ? route.GetDestinationIdentifier() : route.GetOriginIdentifier();
    next_waypoint_identifier += runway;
}

void gps_nav::UpdateGuidance()
{
    // Everything published is cleared first, so an early return leaves zeros and empty strings
    // rather than stale values; lateral_submode, lateral_speed, desired_track and the approach
    // runway, origin and first-leg names are not cleared here and keep their last values.
    approach_type = 0;
    approach_identifier = zvstring();
    from_identifier = zvstring();
    to_identifier = zvstring();
    next_waypoint_identifier = zvstring();
    remaining_distance = 0.0;
    time_of_arrival = 0.0;
    time_en_route = 0.0;
    next_waypoint_distance = 0.0;
    next_waypoint_time = 0.0;
    next_waypoint_track = 0.0;
    next_waypoint_bearing = 0.0;
    cross_track_distance = 0.0;
    lateral_deviation = 0.0;

    zvnavigation* navigation = Navigation();
    // Without the body there is nothing to guide.
    if (route_counter <= 0 || !navigation || !Body)
        return;
    // Adding 1 keeps the divisor of the time en route at least 1 and shifts the threshold: against
    // the 20 kt limit of about 10.29 m/s, a speed of 9.5 m/s becomes 10.5 and times are published.
    const float64 ground_speed = zvvec3::Length(Body->velocity) + 1.0;
    // Read in place: the route outlives the update and a copy would allocate.
    zvnav_route& route = navigation->GetRoute();
    // Copied by value into the fields, which hold them until the next update.
    active_segment = *route.GetActiveSegment();
    guidance_segment = *route.GetGuidanceSegment();

    from_identifier = route.GetOriginIdentifier();
    to_identifier = route.GetDestinationIdentifier();
    approach_runway_identifier = route.GetLastLegName();
    first_leg_name = route.GetFirstLegName();
    origin_identifier = route.GetOriginIdentifier();

    remaining_distance = route.RemainingDistance;
    // Example: a remaining distance of 100000 at a ground speed of 50 gives 2000 en route, which
    // is added to the current UTC time for the arrival.
    if (ground_speed > kTimeSpeed)
    {
        time_en_route = remaining_distance / ground_speed;
        time_of_arrival = time_en_route + aircraft_link->GetUtcTime();
    }

    if (route.HasApproach())
    {
        // A positive navaid frequency on the last leg is taken as ILS, anything else as RNAV; the
        // identifier is the type text followed by the last leg's name, so "RWY27" gives
        // "ILSRWY27".
        const bool ils = route.GetLastLegNavaidFrequency() > 0;
        approach_type = ils ? kApproachIls : kApproachRnav;
        approach_identifier = zvstring(ils ? "ILS" : "RNV");
        approach_identifier += approach_runway_identifier;
    }

    TakeNextWaypointIdentifier(route);

    const float64 variation = aircraft_link->GetMagneticVariation();
    next_waypoint_distance = route.GetActiveLegDistance();
    next_waypoint_time = route.GetActiveLegEta();
    next_waypoint_track = route.GetActiveLegMagneticCourse();
    zvvector2d leg_location;
    route.GetActiveLegLocation(leg_location);
    // The unit vector points from the active leg's location to the aircraft, so this is the
    // aircraft's direction as seen from the waypoint; subtracting the variation is not wrapped, so
    // the result can fall below 0.
    next_waypoint_bearing = DirectionAngle(UnitFromTo(leg_location, aircraft_link->GetMapPosition())) - variation;

    cross_track_distance = route.GetCrossTrackDistance();

    // Only the "track" and "heading" kinds change the lateral submode and desired track; for any
    // other kind both keep their last values.
    const bool track = active_segment.Kind == zvstring("track");
    const bool heading = active_segment.Kind == zvstring("heading");
    if (track)
    {
        lateral_submode = 1;
        // The deviation is the body's signed distance from the segment's plane, and the speed is
        // the velocity along the plane normal: a body 3 units along the normal from the reference
        // point gives a deviation of 3.
        const zvvector3d from_reference = zvvec3::Subtract(Body->position, active_segment.Position);
        lateral_deviation = zvvec3::Dot(from_reference, active_segment.PlaneNormal);
        lateral_speed = zvvec3::Dot(Body->velocity, active_segment.PlaneNormal);
    }
    else if (heading)
        lateral_submode = 0;
    if (track || heading)
        desired_track = DirectionAngle(active_segment.Direction) - variation;
}
