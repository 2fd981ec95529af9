// The time behaviour of the flight management element: the speed filters, the route counter, the
// flight-phase machine and the managed speed targets with the speed limit and the guidance
// segment's constraints.
#include "avionics/flight_management/fms/flight_management_system.h"

#include "foundation/zvvector3.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <algorithm>

namespace
{
using fms = flight_management_system;

// Time constant of the airspeed filter: 5 s.
constexpr float64 kAirspeedFilterRate = 0.2;

// Initial phase by radar height: on the ground below 40 ft, approaching below 3000 ft, cruising
// within 100 ft of the cruise altitude.
constexpr float64 kGroundHeight = 12.192;
constexpr float64 kApproachHeight = 914.4;
constexpr float64 kCruiseMargin = 30.48;

// Climb begins above this radar height and this margin over the acceleration altitude.
constexpr float64 kClimbRadarHeight = 131.92;
constexpr float64 kClimbAltitudeMargin = 10.0;
constexpr float64 kNoTopOfDescentDistance = 0.001;
constexpr float64 kDecelerationPassed = -0.01;

// Speed limit: none at or below this altitude; a 50 ft band against toggling.
constexpr float64 kNoSpeedLimitAltitude = 0.5;
constexpr float64 kSpeedLimitBand = 15.24;
constexpr float64 kSelectedAboveLimit = 0.1;
constexpr float64 kSpeedLimitAltitudeNear = 200.0;

// Segment speed values outside this range stand for "no constraint".
constexpr float64 kLeastConstraint = 0.01;
constexpr float64 kNoConstraint = 1000.0;
// Metres of path per m/s of speed to lose before the segment's end.
constexpr float64 kDistancePerSpeedChange = 360.0;

constexpr float64 kSpeedRange = 20.0 * fms::kKnot;
constexpr float64 kLimitedSpeedRange = 5.0 * fms::kKnot;

bool IsConstraint(float64 speed) { return speed > kLeastConstraint && speed < kNoConstraint; }
}  // namespace

zvnavigation* flight_management_system::Navigation() const
{
    return aircraft_link ? aircraft_link->GetNavigation() : nullptr;
}

void flight_management_system::FollowRoute()
{
    zvnavigation* navigation = Navigation();
    if (navigation && Body)
        navigation->FollowAircraft(Body->position, Body->velocity);
}

float64 flight_management_system::BodyVerticalSpeed() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    return zvvec3::Dot(Body->velocity, aircraft_link->GetUpVector());
}

void flight_management_system::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    derivatives[0] = BodyVerticalSpeed() - y[0];
    derivatives[1] = kAirspeedFilterRate * (InputAirspeed.Get() - y[1]);
    derivatives[2] = y[1] - y[2];
}

void flight_management_system::Refresh()
{
    FollowRoute();
    // Altitudes computed from the plan are taken anew; engine-out and speed entries stay.
    for (altitude_index i : {acceleration_altitude, thrust_reduction_altitude, go_around_acceleration_altitude,
                             go_around_thrust_reduction_altitude, transition_altitude, transition_level})
        altitude_manual[i] = false;
    below_speed_limit = false;
    filtered_airspeed = doubly_filtered_airspeed = InputAirspeed.Get();
    filtered_vertical_speed = BodyVerticalSpeed();
    UpdateProfile();
    route_counter = route_counter_maximum - 1;
    if (zvnavigation* navigation = Navigation())
        cruise_altitude = navigation->GetRoute().GetCruiseAltitude();
    if (FlightPhase == 0)
        FlightPhase = uint32(ChooseInitialPhase());
    phase = int32(FlightPhase);
    below_speed_limit = InputAltitude.Get() < active_speed_limit.y;
}

int32 flight_management_system::ChooseInitialPhase() const
{
    const float64 height = InputRadarHeight.Get();
    if (height < kGroundHeight)
        return phase_preflight;
    if (height < kApproachHeight)
        return phase_approach;
    if (InputAltitude.Get() > cruise_altitude - kCruiseMargin)
        return phase_cruise;
    return distance_to_top_of_descent > 0 ? phase_climb : phase_descent;
}

void flight_management_system::GetNextDiscreteState(float64* z)
{
    FollowRoute();
    // The route stays available for a while after it loses its active segment.
    zvnavigation* navigation = Navigation();
    const bool on_route = navigation && navigation->GetRoute().HasActiveSegment();
    route_counter = on_route ? route_counter_maximum : std::max(route_counter - 1, 0);
    UpdateProfile();
    ChooseManagedSpeeds();
    StepPhase();
    FlightPhase = uint32(phase);
    z[0] = float64(route_counter);
}

void flight_management_system::StepPhase()
{
    const float64 altitude = InputAltitude.Get();
    switch (phase)
    {
    case phase_preflight:
    case phase_takeoff:
        if (altitude > active_altitudes[acceleration_altitude] + kClimbAltitudeMargin &&
            InputRadarHeight.Get() > kClimbRadarHeight)
            phase = phase_climb;
        break;
    case phase_cruise:
    {
        // Without a route the update leaves the distance at 0, which is no top of descent.
        const bool planned = Navigation() && route_counter > 0;
        if (planned && MinimumDistanceToTopOfDescentForProfile > kNoTopOfDescentDistance &&
            MinimumDistanceToTopOfDescentForProfile > distance_to_top_of_descent)
            phase = phase_descent;
        break;
    }
    case phase_descent:
        if (distance_to_deceleration < kDecelerationPassed && route_counter == route_counter_maximum)
            phase = phase_approach;
        break;
    default:
        break;
    }
}

bool flight_management_system::LatchSpeedLimit()
{
    const float64 limit = active_speed_limit.y;
    const float64 h = InputAltitude.Get();
    if (limit <= kNoSpeedLimitAltitude)
    {
        below_speed_limit = false;
        return false;
    }
    switch (phase)
    {
    case phase_cruise:
        if (h < limit - kSpeedLimitBand)
            below_speed_limit = true;
        else if (h > limit + kSpeedLimitBand)
            below_speed_limit = false;
        break;
    case phase_preflight:
    case phase_takeoff:
    case phase_climb:
    case phase_go_around:
        if (h > limit)
            below_speed_limit = false;
        else if (h < limit - kSpeedLimitBand)
            below_speed_limit = true;
        break;
    case phase_descent:
    case phase_approach:
    case phase_done:
        if (h < limit ||
            (distance_to_speed_limit_altitude > 0 && distance_to_speed_limit_altitude < kSpeedLimitAltitudeNear))
            below_speed_limit = true;
        else if (h > limit + kSpeedLimitBand && InputSelectedAltitude.Get() > limit + kSelectedAboveLimit)
            below_speed_limit = false;
        break;
    default:
        break;
    }
    return below_speed_limit;
}

void flight_management_system::ChooseManagedSpeeds()
{
    float64 airspeed = 0.0;
    float64 mach = 0.0;
    switch (phase)
    {
    case phase_preflight:
    case phase_takeoff:
        airspeed = active_initial_climb_speed;
        break;
    case phase_climb:
        airspeed = active_climb_airspeed;
        mach = active_climb_mach;
        break;
    case phase_cruise:
        airspeed = active_cruise_airspeed;
        mach = active_cruise_mach;
        break;
    case phase_descent:
        airspeed = active_descent_airspeed;
        mach = active_descent_mach;
        break;
    case phase_approach:
    case phase_done:
        airspeed = active_approach_airspeed;
        break;
    case phase_go_around:
        airspeed = InputAltitude.Get() >= active_altitudes[acceleration_altitude] ? active_go_around_climb_speed
                                                                                   : active_initial_climb_speed;
        break;
    default:
        break;
    }

    bool limited = false;
    if (LatchSpeedLimit())
    {
        airspeed = std::min(airspeed, active_speed_limit.x);
        limited = true;
    }
    // A go-around flies away from the plan's constraints.
    if (phase != phase_go_around)
    {
        const float64 own = guidance_segment.EntrySpeedLimit;
        if (IsConstraint(own))
        {
            limited = limited || airspeed > own;
            airspeed = std::min(airspeed, own);
        }
        const float64 at_end = guidance_segment.SpeedLimit;
        if (IsConstraint(at_end) &&
            guidance_segment.DistanceToGo < std::max(0.0, filtered_airspeed - at_end) * kDistancePerSpeedChange)
        {
            airspeed = std::min(airspeed, at_end);
            limited = true;
        }
    }

    managed_airspeed = airspeed;
    managed_mach = mach;
    if (HasManagedSpeedRange && phase == phase_descent)
    {
        managed_airspeed_upper = limited ? kLimitedSpeedRange : kSpeedRange;
        managed_airspeed_lower = -kSpeedRange;
    }
    else
        managed_airspeed_upper = managed_airspeed_lower = 0.0;
}
