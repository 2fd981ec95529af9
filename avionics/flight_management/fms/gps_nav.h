#pragma once
// A route-guidance receiver: follows the active route of the navigation object with the body's
// exact position and publishes the from and to identifiers, the approach, the remaining distance
// and times, the next waypoint and the lateral guidance. It has no vertical profile, no phases
// and no speed management.
#include "navigation/zvnav_route.h"
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;
class zvnavigation;

class gps_nav : public zvuniverse
{
    ZV_DECLARE_TYPE(gps_nav)
public:
    // Below this ground speed (20 kt) no time en route or of arrival is given.
    static constexpr float64 kTimeSpeed = 20.0 * 0.5144444444444445;

    gps_nav();
    ~gps_nav() override;

    void GetDiscreteState(float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    // Follows the route, steps the route counter, then updates the guidance.
    void DetectEvents() override;
    // Follows the route and updates the guidance; the route counts as available afterwards.
    void Refresh() override;

    // Resets the published values and takes them anew from the route and the body.
    void UpdateGuidance();

    float64 OutputRouteAvailable() const { return Flag(route_counter > 0); }
    float64 OutputSubmode() const { return float64(lateral_submode); }
    zvstring OutputFromIdentifier() const { return from_identifier; }
    zvstring OutputToIdentifier() const { return to_identifier; }
    zvstring OutputApproachRunwayIdentifier() const { return approach_runway_identifier; }
    zvstring OutputApproachIdentifier() const { return approach_identifier; }
    float64 OutputApproachType() const { return float64(approach_type); }
    zvstring OutputApproachTypeText() const;
    float64 OutputDestinationSet() const { return Flag(!to_identifier.IsEmpty()); }
    float64 OutputRemainingDistance() const { return remaining_distance; }
    float64 OutputEstimatedTimeEnroute() const { return time_en_route; }
    float64 OutputEstimatedTimeArrival() const { return time_of_arrival; }
    zvstring OutputNextWaypointIdentifier() const { return next_waypoint_identifier; }
    float64 OutputNextWaypointDistance() const { return next_waypoint_distance; }
    float64 OutputNextWaypointTime() const { return next_waypoint_time; }
    float64 OutputNextWaypointTrack() const { return next_waypoint_track; }
    float64 OutputNextWaypointBearing() const { return next_waypoint_bearing; }
    float64 OutputDesiredTrack() const { return desired_track; }
    float64 OutputLateralDeviation() const { return lateral_deviation; }
    float64 OutputLateralSpeed() const { return lateral_speed; }
    float64 OutputLateralDeviationAvailable() const { return Flag(route_counter > 0); }
    // There is no vertical profile, so there is no vertical deviation to give.
    float64 OutputVerticalDeviation() const { return 0.0; }
    float64 OutputVerticalDeviationAvailable() const { return 0.0; }

    rigidbody* Body = nullptr;
    zvnav_route_segment active_segment;  // copies of the route's, taken every update
    zvnav_route_segment guidance_segment;
    int32 route_counter_maximum = 20;
    int32 route_counter = 19;   // the discrete state
    int32 lateral_submode = 1;  // 1 track, 0 heading
    float64 desired_track = 0.0;  // radians, magnetic
    float64 cross_track_distance = 0.0;
    float64 lateral_deviation = 0.0;
    float64 lateral_speed = 0.0;
    zvstring from_identifier;
    zvstring origin_identifier;
    zvstring first_leg_name;
    int32 approach_type = 0;  // 0 none, 1 ILS, 4 RNV
    zvstring to_identifier;
    zvstring approach_identifier;
    zvstring approach_runway_identifier;
    float64 remaining_distance = 0.0;
    float64 time_of_arrival = 0.0;  // UTC seconds of the day
    float64 time_en_route = 0.0;
    zvstring next_waypoint_identifier;
    float64 next_waypoint_distance = 0.0;
    float64 next_waypoint_time = 0.0;
    float64 next_waypoint_track = 0.0;
    float64 next_waypoint_bearing = 0.0;

private:
    static float64 Flag(bool value) { return value ? 1.0 : 0.0; }
    // The aircraft's navigation object, null without one.
    zvnavigation* Navigation() const;
    // Hands the body's position and velocity to the route.
    void Follow();
    void StepRouteCounter();
    // The active leg's name, a runway ("RWY" and more) prefixed by the airport it belongs to.
    void TakeNextWaypointIdentifier(const zvnav_route& route);
};
