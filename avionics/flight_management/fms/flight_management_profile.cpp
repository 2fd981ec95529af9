// The flight-plan update of the flight management element: identifiers, elevations and managed
// altitudes of the flight, the radio auto-tune proposal, the approach, the next waypoint, the
// lateral guidance and the vertical profile with its pseudo waypoints and alerts.
#include "avionics/flight_management/fms/flight_management_system.h"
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
using fms = flight_management_system;

// Below this ground speed (20 kt) no times are predicted.
constexpr float64 kTimeSpeed = 20.0 * 0.5144444444444445;
// East of this map x (longitude 42.67 degrees west) transitions are at 5000 ft, west of it 18000 ft.
constexpr float64 kTransitionBoundaryMapX = 25000.0;
constexpr float64 kLowTransition = 1524.0;
constexpr float64 kHighTransition = 5486.4;
// The starting altitude_constraint is +kNoConstraint when climbing or -kNoConstraint when
// descending, so a phase with no segment limit reads as far away.
constexpr float64 kNoConstraint = 100000.0;
// Within 2 NM of the end of the plan the destination's ILS is proposed whatever the phase.
constexpr float64 kNearDestination = 3704.0;
// Cross-track distance below which the lateral path counts as intercepted, provided the route
// counter is full.
constexpr float64 kInterceptCrossTrack = 926.0;
constexpr float64 kDecelerationBeforeEnd = 22224.0;  // 12 NM
constexpr float64 kDecelerationSnap = 9260.0;  // 5 NM
constexpr float64 kEndOfDescentSnap = 5556.0;  // 3 NM
// Metres of descent path per metre of height above the speed limit altitude.
constexpr float64 kSpeedLimitDistancePerHeight = 18.2283465;
constexpr float64 kDistancePerSpeedChange = 360.0;
constexpr float64 kDecelerationPerSpeed = 252.0;
constexpr float64 kPathDeviation = 60.96;  // 200 ft
constexpr float64 kLevelClimbRate = 1.016;  // 200 ft/min
constexpr float64 kClimbTopMargin = 30.48;  // 100 ft
constexpr float64 kDescentRateAddition = 5.08;  // 1000 ft/min
constexpr float64 kNarrowAltitudeWindow = 6.096;  // 20 ft

// The six altitudes that are settings above the origin or the destination.
constexpr struct
{
    // Slot in active_altitudes that this row fills.
    fms::altitude_index index;
    // Setting, relative to the airfield, that the field elevation is added to.
    float64 fms::* setting;
} kFieldAltitudes[] = {
    {fms::acceleration_altitude, &fms::AccelerationAltitude},
    {fms::engine_out_acceleration_altitude, &fms::EngineOutAccelerationAltitude},
    {fms::thrust_reduction_altitude, &fms::ThrustReductionAltitude},
    {fms::go_around_acceleration_altitude, &fms::GoAroundAccelerationAltitude},
    {fms::go_around_engine_out_acceleration_altitude, &fms::GoAroundEngineOutAccelerationAltitude},
    {fms::go_around_thrust_reduction_altitude, &fms::GoAroundThrustReductionAltitude},
};
constexpr int kOriginAltitudes = 3;  // the first three; the go-around ones follow the destination

// Maps any angle into [0, 2π). For example, -0.1 becomes 2π - 0.1 and 7.0 becomes about 0.717. The
// last check sends a result that rounding leaves at exactly 2π to 0.
float64 WrapTurn(float64 angle)
{
    float64 wrapped = std::fmod(angle, zvmath::kTwoPi);
    if (wrapped < 0.0)
        wrapped += zvmath::kTwoPi;
    return wrapped < zvmath::kTwoPi ? wrapped : 0.0;
}

// A speed or Mach entry cleared to nothing takes its setting again.
void Restore(float64& active, float64 setting)
{
    // ClearFlightPlanData zeroes these entries, so anything below 0.5 counts as cleared.
    if (active < 0.5)
        active = setting;
}

// The active leg's name; a runway leg ("RWY" and more) is named after the airport it belongs to.
zvstring NextWaypointIdentifier(const zvnav_route& route)
{
    zvstring name = route.GetActiveLegName();
    // For example, "RWY27L" is longer than 3 characters and starts with "RWY", so it is renamed.
    if (!(name.Length() > 3 && name.Left(3) == zvstring("RWY")))
        return name;
    zvvector2d location;
    route.GetActiveLegLocation(location);
    // The search starts at leg 1, so a match on the first leg never counts as the destination.
    // There is no search at all without a guidance segment, and then the origin is used.
    bool at_destination = false;
    if (route.GetGuidanceSegmentPointer())
        for (int64 i = 1; i < route.Legs.count && !at_destination; ++i)
            at_destination = route.Legs[i].Location.x == location.x && route.Legs[i].Location.y == location.y;
    zvstring identifier = at_destination ? route.GetDestinationIdentifier() : route.GetOriginIdentifier();
    // For example, a destination identifier "ABCD" and the leg "RWY27L" give "ABCD27L".
    identifier += name.MidFrom(3);
    return identifier;
}
}  // namespace

// Called at the start of every UpdateProfile and by ClearFlightPlanData. nearest_field_elevation
// is only refreshed when a navigation object exists; otherwise it keeps its last value.
void flight_management_system::ClearRouteValues()
{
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
    destination_elevation = 0.0;
    if (zvnavigation* navigation = aircraft_link ? aircraft_link->GetNavigation() : nullptr)
        nearest_field_elevation = navigation->GetAirport().Elevation;
    has_vertical_profile = false;
    top_of_descent_warning = false;
    drag_required_warning = false;
    vertical_track_alert = false;
    lateral_intercepted = false;
    vertical_intercepted = false;
    vertical_gradient = 0.0;
    cross_track_distance = 0.0;
    lateral_deviation = 0.0;
    vertical_deviation = 0.0;
    distance_to_top_of_climb = 0.0;
    distance_to_top_of_descent = 0.0;
    distance_to_next_top_of_descent = 0.0;
    distance_to_start_of_climb = 0.0;
    distance_to_end_of_descent = 0.0;
    distance_to_path_intercept = 0.0;
    distance_to_deceleration = 0.0;
    distance_to_speed_limit_altitude = 0.0;
}

// Rebuilds every flight-plan output each time it is called. It first clears them, then returns
// early without a route. Otherwise it goes through identifiers, field altitudes, auto-tune,
// lateral values and then the vertical profile in that order, because later steps read G, I,
// distance_to_deceleration and the end-of-descent distance from earlier ones. StepPhase and
// ChooseManagedSpeeds read what it leaves.
void flight_management_system::UpdateProfile()
{
    zvnavigation* navigation = aircraft_link ? aircraft_link->GetNavigation() : nullptr;

    ClearRouteValues();
    target_altitude = cruise_altitude;
    distance_to_equal_time_point = 0.0;
    time_top_of_climb_managed = 0.0;
    time_top_of_climb_selected = 0.0;
    time_top_of_descent_managed = 0.0;
    time_top_of_descent_selected = 0.0;
    time_end_of_descent_managed = 0.0;
    time_end_of_descent_selected = 0.0;

    // Values not entered by hand go back to fixed defaults on every update.
    if (!tropopause_manual)
        tropopause = 11000.0;
    if (!cruise_air_temperature_manual)
        cruise_air_temperature = 223.15;
    if (!ground_air_temperature_manual)
        ground_air_temperature = 288.15;

    const bool descending = phase == phase_descent || phase == phase_approach;
    altitude_constraint = descending ? -kNoConstraint : kNoConstraint;

    // This runs on every update, so an entry cleared to 0 comes back at the next step once a
    // cruise altitude is known.
    if (cruise_altitude > 0.5)
    {
        Restore(active_approach_airspeed, ApproachAirspeed);
        Restore(active_go_around_climb_speed, GoAroundClimbSpeed);
        Restore(active_climb_airspeed, ClimbAirspeed);
        Restore(active_cruise_airspeed, CruiseAirspeed);
        Restore(active_descent_airspeed, DescentAirspeed);
        Restore(active_climb_mach, ClimbMach);
        Restore(active_climb_mach_high_speed, ClimbMachHighSpeed);
        Restore(active_cruise_mach, CruiseMach);
        Restore(active_descent_mach, DescentMach);
        Restore(active_descent_mach_high_speed, DescentMachHighSpeed);
    }

    // GetNextDiscreteState counts route_counter down after the route loses its active segment. At
    // 0, only the destination elevation and the auto-tune reset are done.
    if (route_counter < 1 || !navigation)
    {
        if (navigation)
            destination_elevation = navigation->GetAirport().Elevation;
        // In approach the last auto-tune proposal is kept; otherwise frequency 0 and course -1
        // stand for no proposal.
        if (phase != phase_approach)
        {
            autotune_ils_frequency = 0.0;
            autotune_ils_course = -1.0;
        }
        return;
    }

    // Read in place: the route belongs to the navigation object and outlives the update.
    zvnav_route& route = navigation->GetRoute();
    cruise_altitude = route.GetCruiseAltitude();
    // These are copies kept as members: ChooseManagedSpeeds reads guidance_segment after this
    // update.
    active_segment = *route.GetActiveSegment();
    guidance_segment = *route.GetGuidanceSegment();

    // The runway of the last update's departure identifier, else the origin.
    const zvnav_airport& airport = navigation->GetAirport();
    // departure_runway_identifier is the one set further down in the previous update. On the first
    // update, or when it names no runway of this airport, the route origin's location is used.
    const zvnav_runway* departure_runway = nullptr;
    for (const zvnav_runway& runway : airport.Runways)
        if (runway.Identifier == departure_runway_identifier)
        {
            departure_runway = &runway;
            break;
        }
    const zvvector2d departure_position = departure_runway ? departure_runway->Threshold : route.Origin.Location;

    zvvector2d last_way_location;
    route.GetLastWayLocation(last_way_location);
    // Both elevations come from terrain at map positions: the departure threshold or origin, and
    // the last way.
    origin_elevation = aircraft_link->GetTerrainHeightAtMapPosition(departure_position);
    destination_elevation = aircraft_link->GetTerrainHeightAtMapPosition(last_way_location);
    // Terrain that is not there yet reads 0: the airport record stands in.
    if (origin_elevation < 0.01)
        origin_elevation = nearest_field_elevation;
    if (destination_elevation < 0.01)
        destination_elevation = nearest_field_elevation;

    to_identifier = route.GetDestinationIdentifier();
    approach_runway_identifier = route.GetLastLegName();
    departure_runway_identifier = route.Legs.count > 0 ? route.GetFirstLegName() : route.GetOriginIdentifier();
    from_identifier = route.GetOriginIdentifier();
    origin_identifier = from_identifier;

    // For example, an AccelerationAltitude setting of 457 at an origin elevation of 100 gives 557.
    // Go-around rows add the destination elevation instead. Hand-entered slots are left alone.
    for (int i = 0; i < int(std::size(kFieldAltitudes)); ++i)
    {
        const auto& row = kFieldAltitudes[i];
        if (!altitude_manual[row.index])
            active_altitudes[row.index] =
                this->*row.setting + (i < kOriginAltitudes ? origin_elevation : destination_elevation);
    }
    zvvector2d last_leg_location;
    route.GetLastLegLocation(last_leg_location);
    // The transition altitude follows the departure position; the transition level follows the
    // last leg.
    if (!altitude_manual[transition_altitude])
        active_altitudes[transition_altitude] =
            departure_position.x >= kTransitionBoundaryMapX ? kLowTransition : kHighTransition;
    if (!altitude_manual[transition_level])
        active_altitudes[transition_level] =
            last_leg_location.x >= kTransitionBoundaryMapX ? kLowTransition : kHighTransition;

    const float64 utc = aircraft_link->GetUtcTime();
    const zvvector3d velocity = Body ? Body->velocity : zvvector3d{0, 0, 0};
    const float64 body_speed = zvvec3::Length(velocity);
    // The body speed plus 1, so gs is at least 1. Times are predicted only when gs exceeds
    // kTimeSpeed, which needs a body speed above about 9.29 m/s.
    const float64 gs = body_speed + 1.0;
    remaining_distance = route.RemainingDistance;
    // Half the total distance subtracted from what remains. For example, a total of 1000000 with
    // 700000 remaining gives 200000.
    distance_to_equal_time_point = remaining_distance - 0.5 * route.TotalDistance;
    if (gs > kTimeSpeed)
    {
        time_en_route = remaining_distance / gs;
        time_of_arrival = time_en_route + utc;
    }

    // Radio auto-tune: the destination's ILS once under way or near the end, else the ILS ahead
    // of the departure runway.
    const float64 last_frequency = route.GetLastLegNavaidFrequency();
    // This compares phase values by their numeric order.
    if (phase >= phase_climb || remaining_distance < kNearDestination)
    {
        autotune_ils_frequency = last_frequency;
        // A course is asked for only when the last leg has a frequency.
        autotune_ils_course = last_frequency > 0 ? navigation->GetTuneILSCourse() : -1.0;
    }
    else if (route.Legs.count > 0)
    {
        // With no matched runway, the search uses a default-constructed runway's threshold and
        // direction.
        const zvnav_runway empty;
        const zvnav_runway& runway = departure_runway ? *departure_runway : empty;
        autotune_ils_frequency = navigation->FindIlsAhead(runway.Threshold.x, runway.Threshold.y, runway.Direction);
        // The course is the active segment's direction less the magnetic variation at the
        // departure position, wrapped into [0, 2π).
        autotune_ils_course =
            autotune_ils_frequency > 0
                ? WrapTurn(DirectionAngle(active_segment.Direction) -
                           zvnavigation::GetMagneticVariationAt(departure_position))
                : -1.0;
    }

    if (route.HasApproach())
    {
        const bool ils = last_frequency > 0;
        // 1 with an ILS frequency on the last leg, otherwise 4. The identifier prefix follows the
        // same choice.
        approach_type = ils ? 1 : 4;
        approach_identifier = zvstring(ils ? "ILS" : "RNV");
        approach_identifier += approach_runway_identifier;
    }

    next_waypoint_identifier = NextWaypointIdentifier(route);
    const float64 variation = aircraft_link->GetMagneticVariation();
    next_waypoint_distance = route.GetActiveLegDistance();
    next_waypoint_time = route.GetActiveLegEta();
    next_waypoint_track = route.GetActiveLegMagneticCourse();
    zvvector2d leg_location;
    route.GetActiveLegLocation(leg_location);
    // The angle of the unit vector between the active leg location and the aircraft's map
    // position, less the aircraft's variation. Unlike the auto-tune course, it is not wrapped.
    next_waypoint_bearing = DirectionAngle(UnitFromTo(leg_location, aircraft_link->GetMapPosition())) - variation;

    cross_track_distance = route.GetCrossTrackDistance();

    // Without a body there is no position to measure against: the lateral values stay.
    const bool track_kind = active_segment.Kind == zvstring("track");
    const bool heading_kind = active_segment.Kind == zvstring("heading");
    if (Body && track_kind)
    {
        lateral_submode = 1;
        // Signed distance of the body from the segment's plane, measured along its normal.
        lateral_deviation = zvvec3::Dot(zvvec3::Subtract(Body->position, active_segment.Position),
                                        active_segment.PlaneNormal);
        lateral_speed = zvvec3::Dot(Body->velocity, active_segment.PlaneNormal);
    }
    else if (Body && heading_kind)
        lateral_submode = 0;
    if (Body && (track_kind || heading_kind))
        track = DirectionAngle(active_segment.Direction) - variation;

    const bool captured = Body && active_segment.IsInCaptureZone(Body->position, Body->velocity);
    // route_counter equals its maximum only after a discrete step that found an active segment.
    // Refresh leaves it one below, so the first update after a refresh never counts as
    // intercepted.
    lateral_intercepted = (captured || cross_track_distance < kInterceptCrossTrack) &&
                          route_counter == route_counter_maximum;

    // Working quantities of the vertical profile.
    const float64 u = GlideRatio;
    const float64 S = active_speed_limit.y;
    const float64 Vs = active_speed_limit.x;
    const float64 h = InputAltitude.Get();
    // doubly_filtered_airspeed follows filtered_airspeed at rate 1 (see GetDerivatives), so their
    // difference approximates its rate of change, and the product approximates speed times
    // acceleration.
    const float64 speed_trend = doubly_filtered_airspeed * (filtered_airspeed - doubly_filtered_airspeed);
    // Vertical speed plus the energy rate as a height rate. For example, filtered speeds of 100
    // and 99 give a trend of 99 and add about 11.1.
    const float64 V = filtered_vertical_speed + 1.1 / 9.81 * speed_trend;
    const float64 y1 = filtered_airspeed;
    // Distance to go on the guidance segment plus its descent limit distance.
    const float64 G = guidance_segment.DistanceToGo + guidance_segment.DescentLimitDistance;
    // Distance needed to slow to the speed limit speed, and 0 below it. For example, Vs 120, y1
    // 130 and a cruise speed of 140 give 10 × 252 = 2520.
    const float64 I = y1 < Vs ? 0.0 : (std::min(active_cruise_airspeed, y1) - Vs) * kDecelerationPerSpeed;

    // Altitude on the descent path here. For example, a limit altitude of 3000, u 0.05, G 50000
    // and I 2520 give 3000 + 0.05 × 47480 = 5374.
    const float64 J = guidance_segment.DescentLimitAltitude + u * (G - I);
    if (J > 0)
    {
        const float64 upper = guidance_segment.AltitudeCeiling;
        const float64 lower = guidance_segment.AltitudeFloor;
        // The ceiling caps J only with advanced vertical navigation, or when the ceiling lies
        // below the cruise altitude.
        if (J > upper && (HasAdvancedVerticalNavigation || upper < route.GetCruiseAltitude()))
            target_altitude = upper;
        else if (J < lower)
            target_altitude = lower;
        else
        {
            target_altitude = J;
            if (J < cruise_altitude)
                vertical_gradient = -u;
        }
    }

    selected_altitude = InputSelectedAltitude.Get();

    switch (phase)
    {
    case phase_preflight:
    case phase_takeoff:
    case phase_climb:
    case phase_go_around:
        // A ceiling equal to the cruise altitude is not reported as a constraint.
        if (active_segment.AltitudeCeiling != route.GetCruiseAltitude())
            altitude_constraint = active_segment.AltitudeCeiling;
        break;
    case phase_descent:
    case phase_approach:
        // The higher of the segment floor and the descent limit altitude.
        altitude_constraint = std::max(active_segment.AltitudeFloor, guidance_segment.DescentLimitAltitude);
        break;
    default:
        break;
    }

    // P follows the selected altitude whenever that changes.
    if (selected_altitude != last_selected_altitude)
    {
        predict_to_altitude = selected_altitude;
        last_selected_altitude = selected_altitude;
    }
    const float64 P = predict_to_altitude;

    vertical_deviation = h - target_altitude;
    const float64 D = vertical_deviation;
    // Counts as intercepted when the segment's altitude window is under 20 ft wide or the segment
    // has almost no length.
    vertical_intercepted = std::fabs(active_segment.AltitudeCeiling - active_segment.AltitudeFloor) <
                               kNarrowAltitudeWindow ||
                           active_segment.Length < 0.01;

    if (phase == phase_descent)
    {
        // The gradient beyond the path's that closes the deviation.
        float64 closure = 0.0;
        // More than 200 ft above the path adds 0.8u. Below it, level flight closes at u, and a
        // descent faster than 200 ft/min adds 1000 ft/min over the speed. For example, D = 300
        // with u = 0.05 gives a closure of 0.04 and an intercept distance of 7500.
        if (D > kPathDeviation)
            closure = 1.8 * u - u;
        else if (D < -kPathDeviation)
        {
            if (V > -kLevelClimbRate)
                closure = u;
            else if (y1 > 0)
                closure = u + kDescentRateAddition / y1;
        }
        if (std::fabs(closure) > 0.01 && std::fabs(D) > kPathDeviation)
            distance_to_path_intercept = std::fabs(D / closure);
    }

    if (remaining_distance > 0)
    {
        const float64 Q = remaining_distance - kDecelerationBeforeEnd;
        distance_to_deceleration = Q;
        // A deceleration point within 5 NM of G snaps to G, or to Q when Q is positive and
        // smaller.
        if (std::fabs(G - Q) < kDecelerationSnap)
            distance_to_deceleration = Q > 0 ? std::min(Q, G) : G;
    }

    if (phase == phase_climb)
    {
        // Needs a selected altitude at or above the limit, the aircraft below it, and a climb
        // faster than 200 ft/min. For example, S 3048, h 2048, gs 100 and V 10 give 10000.
        if (S - 0.1 < P && h < S && V > kLevelClimbRate)
            distance_to_speed_limit_altitude = std::max(0.0, (S - h) * gs / V);
    }
    else if (phase == phase_descent)
    {
        if (S + 0.1 > P && h > S && h - 15.24 > P)
            distance_to_speed_limit_altitude =
                std::max(0.0, (h - S) * kSpeedLimitDistancePerHeight - (y1 - Vs) * kDistancePerSpeedChange);
        // Once the speed limit has latched, there is no distance left to it.
        if (below_speed_limit)
            distance_to_speed_limit_altitude = 0.0;
    }

    const bool departing = phase == phase_preflight || phase == phase_takeoff || phase == phase_climb ||
                           phase == phase_go_around;
    if (departing && std::fabs(V) > kLevelClimbRate && h < P - kClimbTopMargin)
    {
        // Height to go times gs over V. A negative V makes T negative, and it is clamped to 0.
        // When the target is above the speed limit altitude, the acceleration distance to the
        // climb speed is added.
        float64 T = (P - h) * gs / V;
        if (S - 0.1 < P)
            T += kDistancePerSpeedChange * (active_climb_airspeed - y1);
        distance_to_top_of_climb = std::max(0.0, T);
    }

    if (phase == phase_descent)
    {
        // For example, 3048 m to lose gives 10 × 3 × 1852 = 55560.
        float64 E = (h - P) * 3.0 * 1852.0 / 304.8;  // 3 NM per 1000 ft
        if (S + 0.1 > P)
            E += kDistancePerSpeedChange * (y1 - Vs);
        if (E > distance_to_deceleration)
            E += kDecelerationPerSpeed * (Vs - active_approach_airspeed);
        distance_to_end_of_descent = std::max(0.0, E);
    }

    // An end of descent within 3 NM of the deceleration point moves that point to E + 2V/u.
    if (remaining_distance > 0 &&
        std::fabs(distance_to_end_of_descent - distance_to_deceleration) < kEndOfDescentSnap)
        distance_to_deceleration = distance_to_end_of_descent + 2.0 * V / u;

    // For example, 150000 remaining, a total of 500000, TopOfDescentDistance 400000 and I 2520
    // give 47480. StepPhase compares this value to leave cruise.
    distance_to_top_of_descent =
        route.RemainingDistance - (route.TotalDistance - route.TopOfDescentDistance) - I;

    if (gs > kTimeSpeed)
    {
        // Managed and selected times are given the same values.
        time_top_of_climb_managed = time_top_of_climb_selected = distance_to_top_of_climb / gs + utc;
        time_top_of_descent_managed = time_top_of_descent_selected = distance_to_top_of_descent / gs + utc;
        time_end_of_descent_managed = time_end_of_descent_selected = distance_to_end_of_descent / gs + utc;
    }

    if (distance_to_top_of_climb > 0 && selected_altitude > P)
        distance_to_start_of_climb = G;

    switch (phase)
    {
    case phase_preflight:
    case phase_takeoff:
    case phase_climb:
    case phase_descent:
    {
        float64 N = G - (P - active_segment.DescentLimitAltitude) / u;
        if (P < S + 0.01)
            N -= I;
        distance_to_next_top_of_descent = std::max(distance_to_end_of_descent, N);
        break;
    }
    case phase_cruise:
        distance_to_next_top_of_descent = G - (h - active_segment.DescentLimitAltitude) / u - I;
        break;
    case phase_approach:
        if (std::fabs(V) > kLevelClimbRate)
            distance_to_next_top_of_descent = (P - h) * gs / V;
        break;
    default:
        break;
    }

    switch (phase)
    {
    case phase_descent:
    case phase_approach:
        has_vertical_profile = lateral_intercepted;
        break;
    case phase_preflight:
    case phase_takeoff:
    case phase_climb:
    case phase_cruise:
        // Before descent, a profile also needs the top of descent to be closer than
        // MinimumDistanceToTopOfDescentForProfile.
        has_vertical_profile =
            lateral_intercepted && MinimumDistanceToTopOfDescentForProfile > distance_to_top_of_descent;
        break;
    default:
        break;
    }

    // Without a lateral intercept, the warnings and the alert keep the false that ClearRouteValues
    // set.
    if (!lateral_intercepted)
        return;
    // Set when more than 100 ft above the path and the intercept lies beyond 2 NM before G.
    drag_required_warning = D > 30.48 && G - kNearDestination < distance_to_path_intercept;
    // Seconds ahead within which a pseudo waypoint alerts: 15 in cruise, 5 in approach.
    const float64 alert_time = phase == phase_cruise ? 15.0 : phase == phase_approach ? 5.0 : 0.0;
    // Outside cruise and approach the alert time is 0, so soon is always false.
    const auto soon = [&](float64 distance) {
        return distance > 0 && body_speed > 1 && distance / body_speed < alert_time;
    };
    // A passed top of descent in climb or cruise warns when the aircraft is above the path while a
    // descent gradient is set. In that case the next-descent alert is not checked.
    if (distance_to_top_of_descent < 0 && (phase == phase_climb || phase == phase_cruise))
        top_of_descent_warning = D > 0 && vertical_gradient < -0.001;
    else if (soon(distance_to_next_top_of_descent))
        vertical_track_alert = true;
    if (soon(distance_to_top_of_descent))
        vertical_track_alert = true;
}
