#pragma once
// The airliner flight management element: the crew's flight-plan entries and their manual marks,
// the flight phase, the managed speed targets, the vertical profile figures and a fixed fuel plan,
// all published as outputs. The MCDU pages call the outputs as plain queries.
#include "navigation/zvnav_route.h"
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;
class zvnavigation;
struct zvnav_search_result;

// Answers for the active route while the aircraft has no navigation object. Nobody else owns the
// ways a page may put into it, so it deletes them.
struct flight_management_standby_route
{
    flight_management_standby_route() = default;
    flight_management_standby_route(const flight_management_standby_route&) = delete;
    flight_management_standby_route& operator=(const flight_management_standby_route&) = delete;
    ~flight_management_standby_route() { route.DeleteWays(); }
    // Drops whatever a page left in it and gives it back empty.
    zvnav_route& Emptied();

    zvnav_route route;
};

// The planning figures; nothing changes them. The marks tell the pages which ones to show as
// entries.
struct flight_management_fuel_plan
{
    float64 zero_fuel_mass = 49000.0;
    float64 zero_fuel_centre_of_gravity = 0.3;
    float64 block_fuel = 7800.0;
    bool block_fuel_manual = true;
    float64 taxi_fuel = 200.0;
    bool taxi_fuel_manual = false;
    float64 trip_fuel = 1700.0;
    float64 trip_time = 2700.0;
    float64 route_reserve_fuel = 100.0;
    bool route_reserve_fuel_manual = false;
    float64 route_reserve_fraction = 0.05;
    bool route_reserve_fraction_manual = true;
    float64 alternate_fuel = 1200.0;
    bool alternate_fuel_manual = true;
    float64 alternate_time = 0.0;
    bool alternate_time_manual = false;
    float64 final_fuel = 800.0;
    bool final_fuel_manual = false;
    float64 final_time = 1800.0;
    bool final_time_manual = true;
    float64 minimum_destination_fuel = 2100.0;
    bool minimum_destination_fuel_manual = false;
    float64 trip_wind = 0.0;
    bool trip_wind_manual = false;
    float64 extra_time = 5400.0;
};

class flight_management_system : public zvuniverse
{
    ZV_DECLARE_TYPE(flight_management_system)
public:
    static constexpr float64 kKnot = 1852.0 / 3600.0;  // m/s
    static constexpr float64 kFoot = 0.3048;           // m
    static constexpr float64 kMetresPerSecondToKnots = 1.9438444924406046;
    static constexpr float64 kMetresToFeet = 3.280839895013123;
    static constexpr float64 kDefaultLandingFlap = 3.14159265358979323846 / 6.0;
    // The per-phase speed outputs cap at 250 kt below 10000 ft, whatever SpeedLimit holds.
    static constexpr float64 kLowAltitude = 3048.0;
    static constexpr float64 kLowAltitudeSpeed = 250.0 * kKnot;

    enum flight_phase : int32
    {
        phase_preflight = 0,
        phase_takeoff = 1,
        phase_climb = 2,
        phase_cruise = 3,
        phase_descent = 4,
        phase_approach = 5,
        phase_go_around = 6,
        phase_done = 7,
    };

    // The altitude settings, active values and manual marks, in declaration order.
    enum altitude_index : int32
    {
        acceleration_altitude,
        engine_out_acceleration_altitude,
        thrust_reduction_altitude,
        go_around_acceleration_altitude,
        go_around_engine_out_acceleration_altitude,
        go_around_thrust_reduction_altitude,
        transition_altitude,
        transition_level,
        altitude_count,
    };

    flight_management_system();
    ~flight_management_system() override;

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    // The speed filters: vertical speed and airspeed with 1 s and 5 s, the airspeed once more
    // with 1 s.
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    // Route counter, flight-plan update, managed speeds and the phase transitions of one step.
    void GetNextDiscreteState(float64* z) override;
    // The settings become the active values; the phase comes from FlightPhase.
    void Initialise() override;
    // After the state was set from outside: filters from the inputs, a fresh update and, when
    // FlightPhase is 0, the phase that fits the heights.
    void Refresh() override;

    // Takes the flight plan of the aircraft's navigation object: identifiers, elevations, managed
    // altitudes, auto-tune proposal, next waypoint, lateral guidance and the vertical profile.
    void UpdateProfile();

    // ---- actions ----
    void SetFlightPhase(float64 value);
    void SetApproachPhase(float64);
    void SetInitialClimbSpeed(float64 value);
    void SetApproachAirspeed(float64 value);
    template <altitude_index I>
    void SetAltitude(float64 value);
    template <altitude_index I>
    void ResetAltitude(float64);
    void SetPredictToAltitude(float64 value);
    void ResetPredictToAltitude(float64);
    void SetCostIndex(float64 value);
    void SetManagedAirspeedDescent(float64 value);
    void SetManagedMachNumberDescent(float64 value);
    void SetGrossWeight(float64);
    void SetDestinationPressure(float64 value) { DestinationPressure = value; }
    void SetDestinationTemperature(float64 value) { DestinationTemperature = value; }
    void SetDestinationWindDirection(float64 value) { DestinationWindDirection = value; }
    void SetDestinationWindSpeed(float64 value) { DestinationWindSpeed = value; }
    void SetLandingFlap(float64 value) { LandingFlap = value; }

    // ---- outputs ----
    float64 OutputFlightPhase() const { return float64(phase); }
    zvstring OutputFlightPhaseName() const;
    float64 OutputInitialClimbSpeed() const { return active_initial_climb_speed; }
    float64 OutputManagedAirspeed() const { return managed_airspeed; }
    float64 OutputManagedAirspeedUpper() const { return managed_airspeed_upper; }
    float64 OutputManagedAirspeedLower() const { return managed_airspeed_lower; }
    float64 OutputManagedMachNumber() const { return managed_mach; }
    float64 OutputManagedMachNumberAsSpeed() const;
    float64 OutputManagedAirspeedClimb() const;
    float64 OutputManagedAirspeedCruise() const;
    float64 OutputManagedAirspeedDescent() const;
    float64 OutputManagedAirspeedDescentManual() const { return Flag(descent_airspeed_manual); }
    float64 OutputManagedAirspeedApproach() const { return active_approach_airspeed; }
    float64 OutputManagedMachNumberClimb() const { return active_climb_mach; }
    float64 OutputManagedMachNumberCruise() const { return active_cruise_mach; }
    float64 OutputManagedMachNumberDescent() const;
    float64 OutputManagedMachNumberDescentManual() const { return Flag(descent_mach_manual); }
    float64 OutputApproachAirspeed() const { return active_approach_airspeed; }
    float64 OutputApproachAirspeedManual() const { return Flag(approach_airspeed_manual); }
    float64 OutputReferenceSpeed() const { return reference_speed; }
    float64 OutputRouteAvailable() const { return Flag(route_counter > 0); }
    float64 OutputSubmode() const { return float64(lateral_submode); }
    zvstring OutputFromIdentifier() const { return from_identifier; }
    zvstring OutputToIdentifier() const { return to_identifier; }
    zvstring OutputDepartureRunwayIdentifier() const { return departure_runway_identifier; }
    zvstring OutputApproachRunwayIdentifier() const { return approach_runway_identifier; }
    zvstring OutputApproachIdentifier() const { return approach_identifier; }
    float64 OutputApproachType() const { return float64(approach_type); }
    zvstring OutputApproachTypeText() const;
    float64 OutputDestinationSet() const { return Flag(!to_identifier.IsEmpty()); }
    float64 OutputDestinationElevation() const { return destination_elevation; }
    float64 OutputDestinationPressure() const { return DestinationPressure; }
    float64 OutputDestinationTemperature() const { return DestinationTemperature; }
    float64 OutputDestinationWindDirection() const { return DestinationWindDirection; }
    float64 OutputDestinationWindSpeed() const { return DestinationWindSpeed; }
    float64 OutputLandingFlap() const { return LandingFlap; }
    float64 OutputNearestFieldElevation() const { return nearest_field_elevation; }
    float64 OutputRemainingDistance() const { return remaining_distance; }
    float64 OutputEqualTimePointIn() const { return distance_to_equal_time_point; }
    float64 OutputEstimatedTimeEnroute() const { return time_en_route; }
    float64 OutputEstimatedTimeArrival() const { return time_of_arrival; }
    template <altitude_index I>
    float64 OutputAltitude() const
    {
        return active_altitudes[I];
    }
    template <altitude_index I>
    float64 OutputAltitudeManual() const
    {
        return Flag(altitude_manual[I]);
    }
    float64 OutputAutotuningILSFrequency() const { return autotune_ils_frequency; }
    float64 OutputAutotuningILSCourse() const { return autotune_ils_course; }
    zvstring OutputNextWaypointIdentifier() const { return next_waypoint_identifier; }
    float64 OutputNextWaypointDistance() const { return next_waypoint_distance; }
    float64 OutputNextWaypointTime() const { return next_waypoint_time; }
    float64 OutputNextWaypointTrack() const { return next_waypoint_track; }
    float64 OutputNextWaypointBearing() const { return next_waypoint_bearing; }
    float64 OutputTrack() const { return track; }
    float64 OutputLateralDeviation() const { return lateral_deviation; }
    float64 OutputLateralSpeed() const { return lateral_speed; }
    float64 OutputLateralIntercepted() const { return Flag(lateral_intercepted); }
    float64 OutputRequiredAccuracy() const { return required_accuracy; }
    float64 OutputEstimatedAccuracy() const { return estimated_accuracy; }
    float64 OutputCostIndex() const { return cost_index; }
    float64 OutputCostIndexManual() const { return Flag(cost_index_manual); }
    float64 OutputPredictToAltitude() const { return predict_to_altitude; }
    float64 OutputHasVerticalProfile() const { return Flag(has_vertical_profile); }
    float64 OutputVerticalTrackAlert() const { return Flag(vertical_track_alert); }
    float64 OutputVerticalIntercepted() const { return Flag(vertical_intercepted); }
    float64 OutputVerticalGradient() const { return vertical_gradient; }
    float64 OutputVerticalDeviation() const { return vertical_deviation; }
    float64 OutputTargetAltitude() const { return target_altitude; }
    float64 OutputAltitudeConstraint() const { return altitude_constraint; }
    float64 OutputCruiseAltitude() const { return cruise_altitude; }
    float64 OutputOptimumCruiseAltitude() const { return cruise_altitude; }
    float64 OutputRecommendedMaximumAltitude() const { return cruise_altitude; }
    float64 OutputTopOfDescentWarning() const { return Flag(top_of_descent_warning); }
    float64 OutputDragRequiredWarning() const { return Flag(drag_required_warning); }
    float64 OutputTopOfClimbIn() const { return distance_to_top_of_climb; }
    float64 OutputTopOfDescentIn() const { return distance_to_top_of_descent; }
    float64 OutputNextTopOfDescentIn() const { return distance_to_next_top_of_descent; }
    float64 OutputStartOfClimbIn() const { return distance_to_start_of_climb; }
    float64 OutputEndOfDescentIn() const { return distance_to_end_of_descent; }
    float64 OutputInterceptPathIn() const { return distance_to_path_intercept; }
    float64 OutputDecelerationIn() const;
    float64 OutputFL100In() const { return distance_to_speed_limit_altitude; }
    float64 OutputTopOfClimbTimeManaged() const { return time_top_of_climb_managed; }
    float64 OutputTopOfClimbTimeSelected() const { return time_top_of_climb_selected; }
    float64 OutputTopOfClimbTimeExpedite() const { return time_top_of_climb_expedite; }
    float64 OutputTopOfDescentTimeManaged() const { return time_top_of_descent_managed; }
    float64 OutputTopOfDescentTimeSelected() const { return time_top_of_descent_selected; }
    float64 OutputEndOfDescentTimeManaged() const { return time_end_of_descent_managed; }
    float64 OutputEndOfDescentTimeSelected() const { return time_end_of_descent_selected; }
    float64 OutputEndOfDescentTimeExpedite() const { return time_end_of_descent_expedite; }
    float64 OutputCruiseAirTemperature() const { return cruise_air_temperature; }
    float64 OutputCruiseAirTemperatureManual() const { return Flag(cruise_air_temperature_manual); }
    float64 OutputGroundAirTemperature() const { return ground_air_temperature; }
    float64 OutputGroundAirTemperatureManual() const { return Flag(ground_air_temperature_manual); }
    float64 OutputTropoPause() const { return tropopause; }
    float64 OutputTropoPauseManual() const { return Flag(tropopause_manual); }
    zvstring OutputFlightNumber() const { return flight_number; }
    zvstring OutputCompanyRouteName() const { return zvstring("NONE"); }
    zvstring OutputAlternateIdentifier() const { return alternate_identifier; }
    float64 OutputFuelCalculated() const { return 1.0; }
    float64 OutputEstimatedFuelArrival() const { return estimated_fuel_arrival; }
    float64 OutputTaxiFuel() const { return fuel.taxi_fuel; }
    float64 OutputTaxiFuelManual() const { return Flag(fuel.taxi_fuel_manual); }
    float64 OutputTripFuel() const { return fuel.trip_fuel; }
    float64 OutputTripTime() const { return fuel.trip_time; }
    float64 OutputReserveFuel() const { return fuel.route_reserve_fuel; }
    float64 OutputReserveFuelManual() const { return Flag(fuel.route_reserve_fuel_manual); }
    float64 OutputReserveFuelFraction() const { return fuel.route_reserve_fraction; }
    float64 OutputReserveFuelFractionManual() const { return Flag(fuel.route_reserve_fraction_manual); }
    float64 OutputAlternateFuel() const { return fuel.alternate_fuel; }
    float64 OutputAlternateFuelManual() const { return Flag(fuel.alternate_fuel_manual); }
    float64 OutputAlternateTime() const { return fuel.alternate_time; }
    float64 OutputAlternateTimeManual() const { return Flag(fuel.alternate_time_manual); }
    float64 OutputFinalFuel() const { return fuel.final_fuel; }
    float64 OutputFinalFuelManual() const { return Flag(fuel.final_fuel_manual); }
    float64 OutputFinalTime() const { return fuel.final_time; }
    float64 OutputFinalTimeManual() const { return Flag(fuel.final_time_manual); }
    float64 OutputExtraFuel() const;
    float64 OutputExtraTime() const { return fuel.extra_time; }
    float64 OutputMinimumDestinationFuelOnBoard() const { return fuel.minimum_destination_fuel; }
    float64 OutputMinimumDestinationFuelOnBoardManual() const { return Flag(fuel.minimum_destination_fuel_manual); }
    float64 OutputTripWind() const { return fuel.trip_wind; }
    float64 OutputTripWindManual() const { return Flag(fuel.trip_wind_manual); }
    float64 OutputZeroFuelMass() const { return fuel.zero_fuel_mass; }
    float64 OutputZeroFuelCenterOfGravity() const { return fuel.zero_fuel_centre_of_gravity; }
    float64 OutputBlockFuel() const { return fuel.block_fuel; }
    float64 OutputBlockFuelManual() const { return Flag(fuel.block_fuel_manual); }
    float64 OutputTakeoffMass() const { return fuel.block_fuel + fuel.zero_fuel_mass - fuel.taxi_fuel; }
    float64 OutputLandingMass() const { return OutputTakeoffMass() - fuel.trip_fuel; }
    float64 OutputGrossMass() const { return InputFuelOnBoard.Get() + fuel.zero_fuel_mass; }
    float64 OutputCenterOfGravity() const { return fuel.zero_fuel_centre_of_gravity; }

    // ---- MCDU queries and commands (no properties; the pages call them between steps) ----
    // The navigation object's active route, edited in place by the pages; an empty stand-in
    // without a navigation object.
    zvnav_route& GetActiveRoute();
    zvnav_route& GetSecondaryRoute() { return secondary_route; }
    // Index of the first leg at the location of the leg the guidance segment leads to; 0 while
    // the route is not available or nothing guides.
    int32 GetActiveLegIndex();
    // Airports within about 233 NM of the aircraft, nearest first.
    zvslist<zvnav_search_result> FindClosestAirports() const;
    float64 GetGrossCenterOfGravity() const { return 0.3; }  // fixed, like the fuel plan
    // In PRE, exactly "clear" clears the flight plan data; any other text is refused (false), as
    // the origin comes from the active route.
    bool SetFromIdentifier(zvstring text);
    // The destination comes from the active route: refused.
    bool SetToIdentifier(const zvstring& text);
    bool SetAlternateIdentifier(const zvstring& text);
    void SetFlightNumber(const zvstring& text) { flight_number = text; }
    // Holds until an update with a route takes the route's cruise altitude.
    void SetCruiseAltitude(float64 value) { cruise_altitude = value; }
    // Above 0.5 an entry; else the mark is cleared and the next update restores the default.
    void SetCruiseAirTemperature(float64 value);
    void SetGroundAirTemperature(float64 value);
    void SetTropoPause(float64 value);
    void CopyActiveRouteToSecondary();
    void DeleteSecondaryRoute();
    void ActivateSecondaryRoute();
    // The DIR TO page answers for it; the route is not changed here.
    void DirectToLeg(int32) {}

    // Whole knots, whole feet, whole 100 ft and whole 0.01 Mach, halves away from zero.
    static float64 RoundToKnots(float64 speed);
    static float64 RoundToFeet(float64 altitude);
    static float64 RoundToHundredFeet(float64 altitude);
    static float64 RoundToHundredthMach(float64 mach);

    // ---- settings and links ----
    rigidbody* Body = nullptr;
    float64 MinimumDistanceToTopOfDescentForProfile = 3704.0;
    bool HasAdvancedVerticalNavigation = true;
    bool HasManagedSpeedRange = false;
    float64 AccelerationAltitude = 1500.0 * kFoot;
    float64 EngineOutAccelerationAltitude = 1500.0 * kFoot;
    float64 ThrustReductionAltitude = 1500.0 * kFoot;
    float64 GoAroundAccelerationAltitude = 1500.0 * kFoot;
    float64 GoAroundEngineOutAccelerationAltitude = 1500.0 * kFoot;
    float64 GoAroundThrustReductionAltitude = 1500.0 * kFoot;
    float64 TransitionAltitude = 18000.0 * kFoot;
    float64 TransitionLevel = 18000.0 * kFoot;
    float64 InitialClimbSpeed = 150.0 * kKnot;
    float64 ApproachAirspeed = 140.0 * kKnot;
    float64 GoAroundClimbSpeed = 200.0 * kKnot;
    float64 ClimbAirspeed = 300.0 * kKnot;
    float64 CruiseAirspeed = 300.0 * kKnot;
    float64 DescentAirspeed = 300.0 * kKnot;
    float64 ClimbMach = 0.75;
    float64 ClimbMachHighSpeed = 0.78;
    float64 CruiseMach = 0.75;
    float64 DescentMach = 0.75;
    float64 DescentMachHighSpeed = 0.78;
    float64 default_landing_flap = kDefaultLandingFlap;  // restores LandingFlap when the plan is cleared
    float64 GlideRatio = 91.44 / 1852.0;                 // 300 ft per nautical mile
    // Kept for descriptions that give them; nothing here computes with them.
    float64 ReferenceWingArea = 50.0;
    float64 CL0 = 0.3;
    float64 CLAlpha = 5.5;
    zvslist<zvvector3d> FlapClMaxAreaMap;  // flap angle, maximum lift coefficient, area
    zvgetinput<float64> InputAltitude;
    zvgetinput<float64> InputAirspeed;
    zvgetinput<float64> InputWindSpeed;
    zvgetinput<float64> InputWindDirection;
    zvgetinput<float64> InputRadarHeight;
    zvgetinput<float64> InputSelectedAltitude;
    zvgetinput<float64> InputSelectedAltitudeConstrained;
    zvgetinput<float64> InputFuelOnBoard;

    // ---- crew entries ----
    bool altitude_manual[altitude_count] = {};
    bool descent_airspeed_manual = false;
    bool descent_mach_manual = false;
    bool approach_airspeed_manual = false;
    float64 DestinationPressure = 0.0;
    float64 DestinationTemperature = 0.0;
    float64 DestinationWindDirection = -1.0;
    float64 DestinationWindSpeed = -1.0;
    float64 LandingFlap = kDefaultLandingFlap;
    zvstring flight_number{"ZEPHANE"};
    float64 tropopause = 0.0;  // 11000 whenever not manual
    bool tropopause_manual = false;
    float64 cruise_air_temperature = 0.0;  // 223.15 whenever not manual
    bool cruise_air_temperature_manual = false;
    float64 ground_air_temperature = 0.0;  // 288.15 whenever not manual
    bool ground_air_temperature_manual = false;
    zvstring alternate_identifier{"NONE"};
    float64 cost_index = 20.0;
    bool cost_index_manual = false;
    flight_management_fuel_plan fuel;

    // ---- route and phase ----
    zvnav_route_segment active_segment;    // copies of the route's, taken every update
    zvnav_route_segment guidance_segment;
    zvnav_route secondary_route;
    int32 route_counter_maximum = 20;
    int32 route_counter = 19;  // the discrete state
    uint32 FlightPhase = 0;    // mirrors the phase after every discrete step
    int32 phase = phase_preflight;
    int32 lateral_submode = 1;  // 1 on a "track" segment, 0 on a "heading" segment
    float64 track = 0.0;
    float64 cross_track_distance = 0.0;
    float64 lateral_deviation = 0.0;
    float64 lateral_speed = 0.0;
    float64 required_accuracy = 1852.0;
    float64 estimated_accuracy = 18.52;
    bool lateral_intercepted = false;
    bool has_vertical_profile = false;
    bool top_of_descent_warning = false;
    bool drag_required_warning = false;
    bool vertical_track_alert = false;
    bool vertical_intercepted = false;
    float64 target_altitude = 0.0;
    float64 vertical_gradient = 0.0;
    float64 cruise_altitude = 3048.0;
    float64 vertical_deviation = 0.0;
    float64 distance_to_top_of_climb = 0.0;
    float64 distance_to_top_of_descent = 0.0;
    float64 distance_to_next_top_of_descent = 0.0;
    float64 distance_to_start_of_climb = 0.0;
    float64 distance_to_end_of_descent = 0.0;
    float64 distance_to_path_intercept = 0.0;
    float64 distance_to_deceleration = 0.0;
    float64 distance_to_speed_limit_altitude = 0.0;
    float64 altitude_constraint = 0.0;
    float64 predict_to_altitude = -1.0;
    float64 last_selected_altitude = 0.0;
    float64 selected_altitude = 0.0;

    // ---- active values ----
    float64 active_altitudes[altitude_count] = {
        1500.0 * kFoot, 1500.0 * kFoot, 1500.0 * kFoot, 1500.0 * kFoot,
        1500.0 * kFoot, 1500.0 * kFoot, 18000.0 * kFoot, 18000.0 * kFoot,
    };
    float64 active_initial_climb_speed = 150.0 * kKnot;
    float64 active_approach_airspeed = 140.0 * kKnot;
    float64 active_go_around_climb_speed = 200.0 * kKnot;
    float64 active_climb_airspeed = 300.0 * kKnot;
    float64 active_cruise_airspeed = 300.0 * kKnot;
    float64 active_descent_airspeed = 300.0 * kKnot;
    float64 active_climb_mach = 0.75;
    float64 active_climb_mach_high_speed = 0.78;
    float64 active_cruise_mach = 0.75;
    float64 active_descent_mach = 0.75;
    float64 active_descent_mach_high_speed = 0.78;
    zvvector2d SpeedLimit{250.0 * kKnot, 10000.0 * kFoot};  // speed below an altitude
    zvvector2d active_speed_limit{250.0 * kKnot, 10000.0 * kFoot};
    bool below_speed_limit = false;
    float64 managed_airspeed = 250.0 * kKnot;
    float64 managed_airspeed_upper = 250.0 * kKnot;
    float64 managed_airspeed_lower = 250.0 * kKnot;
    float64 managed_mach = 0.75;

    // ---- flight-plan figures ----
    zvstring from_identifier;
    zvstring origin_identifier;
    zvstring departure_runway_identifier;
    int32 approach_type = 0;  // 0 none, 1 ILS, 4 RNV
    zvstring to_identifier;
    zvstring approach_identifier;
    zvstring approach_runway_identifier;
    float64 autotune_ils_frequency = 0.0;
    float64 autotune_ils_course = 0.0;  // -1 when none
    float64 remaining_distance = 0.0;
    float64 time_of_arrival = 0.0;
    float64 time_en_route = 0.0;
    float64 distance_to_equal_time_point = 0.0;
    float64 time_top_of_climb_managed = 0.0;
    float64 time_top_of_descent_managed = 0.0;
    float64 time_end_of_descent_managed = 0.0;
    float64 time_top_of_climb_selected = 0.0;
    float64 time_top_of_climb_expedite = 0.0;  // never set
    float64 time_top_of_descent_selected = 0.0;
    float64 time_end_of_descent_selected = 0.0;
    float64 time_end_of_descent_expedite = 0.0;  // never set
    zvstring next_waypoint_identifier;
    float64 next_waypoint_distance = 0.0;
    float64 next_waypoint_time = 0.0;
    float64 next_waypoint_track = 0.0;
    float64 next_waypoint_bearing = 0.0;
    float64 nearest_field_elevation = 0.0;
    float64 origin_elevation = 0.0;
    float64 destination_elevation = 0.0;
    float64 estimated_fuel_arrival = 0.0;  // never set
    float64 reference_speed = 0.0;         // never set

    // ---- continuous states ----
    float64 filtered_vertical_speed = 0.0;
    float64 filtered_airspeed = 0.0;
    float64 doubly_filtered_airspeed = 0.0;

private:
    static float64 Flag(bool value) { return value ? 1.0 : 0.0; }
    // The twelve steps of SetFromIdentifier "clear"; settings, predict-to altitude and fuel plan
    // stay.
    void ClearFlightPlanData(zvstring entered);
    // Exchanges the secondary route with a fresh one; its ways stay with their owner.
    void EmptySecondaryRoute();

    flight_management_standby_route standby_route;
    zvnavigation* Navigation() const;
    // Lets the navigation object advance the route with the body.
    void FollowRoute();
    // The body velocity along the local up.
    float64 BodyVerticalSpeed() const;
    int32 ChooseInitialPhase() const;
    // Managed airspeed, Mach and speed range of the phase, under the speed limit and the
    // guidance segment's constraints.
    void ChooseManagedSpeeds();
    // Updates the speed-limit latch; true while it caps the airspeed.
    bool LatchSpeedLimit();
    void StepPhase();
    // Static pressure at the body, for the Mach conversions.
    float64 StaticPressure() const;
    // Identifiers, distances, times, deviations and profile flags of the route back to none; the
    // nearest field elevation from the navigation object when there is one.
    void ClearRouteValues();
};

template <flight_management_system::altitude_index I>
void flight_management_system::SetAltitude(float64 value)
{
    active_altitudes[I] = RoundToFeet(value);
    altitude_manual[I] = true;
}

template <flight_management_system::altitude_index I>
void flight_management_system::ResetAltitude(float64)
{
    // The next update recomputes the value.
    altitude_manual[I] = false;
}
