// What the MCDU pages ask of the flight management element and tell it: the active and secondary
// flight plans, the active leg, the closest airports and the INIT page entries with the clearing
// of the flight plan data.
#include "avionics/flight_management/fms/flight_management_system.h"

#include "foundation/zvgeo.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// About 233 NM, the reach of the CLOSEST AIRPORTS page.
constexpr float64 kClosestAirportRange = 2.3311223704144 * 100.0 * 1852.0;

bool Holds(const zvslist<zvnav_route_way*>& ways, const zvnav_route_way* way)
{
    return std::find(ways.begin(), ways.end(), way) != ways.end();
}

// The expanded list holds the route's own ways and the generated default ways it borrowed from
// the pool. Keeps one kind, without looking into any way (a shared one may be gone).
void KeepExpandedWays(zvnav_route& route, bool generated)
{
    zvslist<zvnav_route_way*> kept;
    for (zvnav_route_way* way : route.ExpandedWays)
        if (Holds(route.Ways, way) != generated)
            kept.Append(way);
    route.ExpandedWays = std::move(kept);
}

// Gives the generated ways that only this route holds back to the pool, or deletes them when
// there is no pool.
void GiveBackGeneratedWays(zvnav_route& route, zvnavigation* navigation)
{
    KeepExpandedWays(route, true);
    route.Owner = navigation;
    route.ReleaseDefaultWays();
}
}  // namespace

zvnav_route& flight_management_standby_route::Emptied()
{
    route.DeleteWays();
    route = zvnav_route();
    return route;
}

// ---- queries ----

zvnav_route& flight_management_system::GetActiveRoute()
{
    zvnavigation* navigation = Navigation();
    return navigation ? navigation->GetRoute() : standby_route.Emptied();
}

int32 flight_management_system::GetActiveLegIndex()
{
    zvnavigation* navigation = Navigation();
    if (route_counter <= 0 || !navigation)
        return 0;
    const zvnav_route& route = navigation->GetRoute();
    const zvnav_route_segment* guidance = route.GetGuidanceSegmentPointer();
    if (!guidance || !guidance->Leg)
        return 0;
    const zvvector2d& target = guidance->Leg->Location;
    for (int64 i = 0; i < route.Legs.count; ++i)
        if (route.Legs[i].Location.x == target.x && route.Legs[i].Location.y == target.y)
            return int32(i);
    return 0;
}

zvslist<zvnav_search_result> flight_management_system::FindClosestAirports() const
{
    const zvnavigation* navigation = Navigation();
    if (!navigation)
        return {};
    const zvvector2d at = aircraft_link->GetMapPosition();
    return navigation->FindAirportsInRange(at, kClosestAirportRange / zvgeo::MapUnitLength(at.y));
}

// ---- INIT page entries ----

bool flight_management_system::SetFromIdentifier(zvstring text)
{
    if (phase != phase_preflight || !(text == zvstring("clear")))
        return false;
    ClearFlightPlanData(std::move(text));
    return true;
}

bool flight_management_system::SetToIdentifier(const zvstring&) { return false; }

bool flight_management_system::SetAlternateIdentifier(const zvstring& text)
{
    alternate_identifier = text.IsEmpty() ? zvstring("NONE") : text;
    return true;
}

void flight_management_system::SetCruiseAirTemperature(float64 value)
{
    cruise_air_temperature_manual = value > 0.5;
    if (cruise_air_temperature_manual)
        cruise_air_temperature = value;
}

void flight_management_system::SetGroundAirTemperature(float64 value)
{
    ground_air_temperature_manual = value > 0.5;
    if (ground_air_temperature_manual)
        ground_air_temperature = value;
}

void flight_management_system::SetTropoPause(float64 value)
{
    tropopause_manual = value > 0.5;
    if (tropopause_manual)
        tropopause = value;
}

void flight_management_system::ClearFlightPlanData(zvstring entered)
{
    route_counter = 0;
    ClearRouteValues();
    DestinationWindDirection = -1.0;
    DestinationWindSpeed = -1.0;
    cost_index = -1.0;
    cruise_altitude = 0.0;
    target_altitude = 0.0;

    std::fill(std::begin(altitude_manual), std::end(altitude_manual), false);
    descent_airspeed_manual = false;
    descent_mach_manual = false;
    approach_airspeed_manual = false;
    cost_index_manual = false;

    DestinationPressure = 0.0;
    DestinationTemperature = 0.0;
    LandingFlap = default_landing_flap;

    active_speed_limit = SpeedLimit;

    // The update restores all but the initial climb speed once there is a cruise altitude again.
    selected_altitude = 0.0;
    std::fill(std::begin(active_altitudes), std::end(active_altitudes), 0.0);
    for (float64* speed : {&active_initial_climb_speed, &active_approach_airspeed, &active_go_around_climb_speed,
                           &active_climb_airspeed, &active_cruise_airspeed, &active_descent_airspeed,
                           &active_climb_mach, &active_climb_mach_high_speed, &active_cruise_mach,
                           &active_descent_mach, &active_descent_mach_high_speed})
        *speed = 0.0;
    below_speed_limit = true;

    from_identifier = std::move(entered);
    to_identifier = zvstring();
    approach_runway_identifier = zvstring();
    next_waypoint_identifier = zvstring();

    autotune_ils_frequency = 0.0;
    autotune_ils_course = 0.0;
    remaining_distance = 0.0;
    time_of_arrival = 0.0;
    time_en_route = 0.0;
    time_top_of_climb_managed = 0.0;
    time_top_of_climb_selected = 0.0;
    time_top_of_descent_managed = 0.0;
    time_top_of_descent_selected = 0.0;
    time_end_of_descent_managed = 0.0;
    time_end_of_descent_selected = 0.0;
    distance_to_equal_time_point = 0.0;
    filtered_vertical_speed = 0.0;
    filtered_airspeed = 0.0;
    doubly_filtered_airspeed = 0.0;
}

// ---- secondary flight plan ----

void flight_management_system::EmptySecondaryRoute()
{
    // The old content goes with this scope.
    zvnav_route old(std::move(secondary_route));
    secondary_route.Assign(zvnav_route());
}

void flight_management_system::CopyActiveRouteToSecondary()
{
    zvnavigation* navigation = Navigation();
    GiveBackGeneratedWays(secondary_route, navigation);
    EmptySecondaryRoute();
    if (!navigation)
        return;
    secondary_route.Assign(navigation->GetRoute());
    // The active route's generated ways go back to the pool at its next rebuild: the copy must
    // not hold them too.
    KeepExpandedWays(secondary_route, false);
}

void flight_management_system::DeleteSecondaryRoute()
{
    GiveBackGeneratedWays(secondary_route, Navigation());
    EmptySecondaryRoute();
}

void flight_management_system::ActivateSecondaryRoute()
{
    zvnavigation* navigation = Navigation();
    if (!navigation)
        return;
    zvnav_route& active = navigation->GetRoute();
    const zvslist<zvnav_route_way*> replaced = active.Ways;
    active.ReleaseDefaultWays();
    // The secondary's generated ways, if it has any, move with it.
    active.Assign(secondary_route);
    active.Owner = navigation;
    // The navigation object owns the active route's ways: the ones the secondary plan does not
    // share are no longer held by any route.
    for (int64 i = 0; i < replaced.count; ++i)
    {
        zvnav_route_way* way = replaced[i];
        const bool seen_before = std::find(replaced.begin(), replaced.begin() + i, way) != replaced.begin() + i;
        if (!seen_before && !Holds(active.Ways, way))
            delete way;
    }
    EmptySecondaryRoute();
}
