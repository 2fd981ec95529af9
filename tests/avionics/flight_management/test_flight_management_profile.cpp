// The flight-plan update of the flight management element on a model whose body the test places
// along a plan (a departure from RWY25L, two waypoints and an ILS approach to RWY07R) written
// through the configuration's text form, with the airport and an ILS read from a written tile:
// identifiers, elevations, managed altitudes, auto-tune, next waypoint, lateral guidance and the
// vertical profile with its pseudo waypoints and alerts.
#include "avionics/flight_management/fms/flight_management_system.h"
#include "flight_management_test_support.h"
#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zvnav_geometry.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace fms_profile_tests
{
namespace geo = zvnav_geometry;
using fms = flight_management_system;
using fm_test::Beside;
using fm_test::navigation_ptr;
using fm_test::Velocity;
using instrument_text::Block;
using instrument_text::Line;

// World clock the constructor gives the aircraft, in seconds. Every expected arrival or
// pseudo-waypoint time below is a distance over ground speed plus this value.
constexpr float64 kUtc = 43200.5;
// Frequency written on the approach leg. It differs from the departure ILS, so the auto-tune tests
// can tell which of the two was proposed.
constexpr float64 kApproachIls = 109.9e6;
// Frequency of the only ILS record in the tile, whose antenna sits just past the departure
// threshold.
constexpr float64 kDepartureIls = 110.3e6;
// Written as the airport record's elevation. It comes back as the destination elevation when the
// terrain lookup gives nothing, and as the nearest field elevation whenever a navigation object is
// linked.
constexpr float64 kAirportElevation = 150;
// Twenty knots in metres per second: 20 × 0.5144… ≈ 10.289. Pseudo-waypoint times are expected
// only when the ground speed is above it.
constexpr float64 kTwentyKnots = 20 * 0.5144444444444445;
// Map coordinates in metres. The origin's x of 20000 lies below 25000, so before a departure
// runway is known the transition altitude is 5486.4 m.
const zvvector2d kOrigin{20000, 30000};
// Also a key for the terrain lookup. At x 30000 it lies east of the 25000 boundary that the
// transition tests probe.
const zvvector2d kDepartureThreshold{30000, 30000};
// 480 m east of the departure threshold, on the same line.
const zvvector2d kApproachThreshold{30480, 30000};

// Choices that Plan turns into a route. The defaults give the full plan: departure, ALPHA, BRAVO
// and an ILS approach.
struct plan_options
{
    // Only read when ways is true. Without ways, no approach is appended either.
    bool approach = true;
    // Frequency put on the approach leg. With 0 the approach becomes an RNV one of type 4.
    float64 approach_frequency = kApproachIls;
    bool ways = true;  // false: an empty plan
};

// The airport of the flight and the ILS ahead of RWY25L, written as a tile and read back.
void LoadAirport(zvnavigation& navigation)
{
    // The tile is built in memory and passed through the text writer and reader, so the navigation
    // object gets what a tile file would give it.
    nav_tile written;
    zvnav_airport& airport = written.Airports.Append(zvnav_airport());
    airport.Identifier = zvstring("LFBO");
    airport.Elevation = kAirportElevation;
    zvnav_runway& departure = airport.Runways.Append(zvnav_runway());
    departure.Identifier = zvstring("RWY25L");
    departure.Threshold = kDepartureThreshold;
    departure.Direction = 0;
    zvnav_runway& arrival = airport.Runways.Append(zvnav_runway());
    arrival.Identifier = zvstring("RWY07R");
    arrival.Threshold = kApproachThreshold;
    // Directions in radians: the arrival runway points opposite RWY25L's direction of 0.
    arrival.Direction = zvmath::kPi;
    zvnav_ils& ils = written.ILSs.Append(zvnav_ils());
    // ILS records keep longitude and latitude, so the antenna position 12 m east of the departure
    // threshold is converted from map coordinates first.
    const zvvector2d antenna = zvgeo::MapToLonLat({kDepartureThreshold.x + 12, kDepartureThreshold.y});
    ils.LocalizerLongitude = antenna.x;
    ils.LocalizerLatitude = antenna.y;
    ils.LocalizerBearing = 0;
    ils.Frequency = kDepartureIls;
    ils.Identifier = zvstring("ITLS");
    const zvstring text = zv2file::WriteText(nav_tile::StaticTypeInfo(), &written);

    nav_tile read;
    zvlink_context context;
    // LoadAirport returns void, so ASSERT is allowed here. A failure returns from LoadAirport
    // only: the caller goes on without the airport and ILS, and the test is marked failed.
    ASSERT_TRUE(zv2file::ReadText(text, {nav_tile::StaticTypeInfo(), &read}, context));
    ASSERT_EQ(read.Airports.count, 1);
    ASSERT_EQ(read.ILSs.count, 1);
    navigation.airport = read.Airports[0];
    // The ILS goes into an appendable list. AutoTuneWithoutAnIlsAhead clears that list to take the
    // ILS away again.
    navigation.records.ilss.Append(read.ILSs[0]);
}

// The plan is written as a configuration text and read back, as a configured route reaches the
// program; the navigation object rebuilds it.
navigation_ptr Plan(const plan_options& options = {})
{
    zvnavigation_config written;
    zvnav_route& route = written.Route;
    route.Origin.Identifier = zvstring("LFBO");
    route.Origin.Location = kOrigin;
    route.Destination.Identifier = zvstring("LFML");
    if (options.ways)
    {
        // Ways are appended as heap pointers. Once the text is written they are handed to
        // DeleteWays, before the written configuration goes out of scope.
        auto* departure = new zvnav_route_departure;
        departure->Identifier = zvstring("RWY25L");
        departure->Uid = 10;
        departure->Location = kDepartureThreshold;
        // A unit vector along +x, pointing the same way as RWY25L's direction 0 and the ILS
        // bearing 0.
        departure->Direction = {1, 0};
        departure->Elevation = 100;
        route.Ways.Append(departure);
        // ALPHA lies 60 m and BRAVO 300 m east of the departure threshold, both within 10 m of its
        // line.
        fm_test::AppendWaypoints(route, {{"ALPHA", {30060, 30010}}, {"BRAVO", {30300, 29990}}});
        if (options.approach)
            fm_test::AppendApproach(route, {"RWY07R", kApproachThreshold}, 150, options.approach_frequency);
    }
    const zvstring text = zv2file::WriteText(zvnavigation_config::StaticTypeInfo(), &written);
    route.DeleteWays();

    zvnavigation_config read;
    zvlink_context context;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function and Plan
    // returns a value.
    EXPECT_TRUE(zv2file::ReadText(text, {zvnavigation_config::StaticTypeInfo(), &read}, context));
    // navigation_ptr owns the created object. profile keeps it alive for as long as the aircraft
    // points at it.
    navigation_ptr navigation(zvnavigation::Create(read.Route));
    // The airport and ILS are loaded only after the route has been built from the read
    // configuration.
    LoadAirport(*navigation);
    return navigation;
}

// Model text for the simulation: a rigid body, the element reading its two altitude inputs from
// two variables, and an acceleration altitude of 457.2 m (1500 ft). The outputs add the origin
// elevation to that value. When with_body is false, the element's Body pointer is left unset.
std::string Model(bool with_body)
{
    return Block("rigidbody", "body") +
           Block("flight_management_system", "fms",
                 (with_body ? Line("pointer", "Body", "body") : "") +
                     Line("zvgetinput<double>", "InputAltitude", "altitude.Output") +
                     Line("zvgetinput<double>", "InputSelectedAltitude", "selected.Output") +
                     Line("float64", "AccelerationAltitude", "457.2")) +
           Block("variable", "altitude") + Block("variable", "selected");
}

// The element in a model, linked to the navigation object through the aircraft, the route
// counter at its maximum and the body on the first segment.
struct profile
{
    // Plan runs before the model loads, because members are initialised in declaration order and
    // navigation is declared before sim.
    explicit profile(const plan_options& options = {}, bool with_body = true)
        : navigation(Plan(options)), sim(Model(with_body))
    {
        // The simulation log is streamed into the failure message, so a model that fails to load
        // shows why.
        EXPECT_TRUE(sim.loaded()) << sim.log();
        element = sim.element<fms>("fms");
        body = sim.element<rigidbody>("body");
        aircraft& world = sim.world();
        world.navigation = navigation.get();
        world.utc_time = kUtc;
        // Terrain lookup for the element. A listed point matched within 1 mm in map coordinates
        // gives its stored height; anywhere else gives 0. The lambda captures this, which is why
        // profile can be neither copied nor assigned.
        world.terrain_height = [this](const zvvector3d& p) {
            const zvvector2d m = zvgeo::PositionToMap(p);
            for (const auto& t : terrain)
                if (std::fabs(m.x - t.first.x) < 0.001 && std::fabs(m.y - t.first.y) < 0.001)
                    return t.second;
            return 0.0;
        };
        // 20 is the counter value the intercept tests treat as full. 19 already blocks the lateral
        // intercept, and 0 makes the update stop at its reset values.
        Counter(20);
        // With ways, the body starts 1000 m before the end of segment 1, on its track at 120 m/s.
        // An empty plan has no such segment and leaves the body alone.
        if (navigation->GetRoute().Segments.count > 1)
            Follow(1, 1000, 0);
    }
    // Clears the aircraft's raw pointer before the navigation object, owned by this profile, is
    // destroyed with the members.
    ~profile() { sim.world().navigation = nullptr; }
    // Deleted because the world holds both the raw navigation pointer and a terrain lambda bound
    // to this object; a copy would leave both tied to the original.
    profile(const profile&) = delete;
    profile& operator=(const profile&) = delete;

    // Needs at least one route segment, so the empty-plan test checks the element alone instead.
    bool ready() const { return element && body && navigation->GetRoute().Segments.count > 0; }
    zvnav_route& route() const { return navigation->GetRoute(); }
    zvnav_route_segment& segment(int64 i) const { return route().Segments[i]; }

    // Puts the body by a segment and lets the navigation object follow it.
    void Follow(int64 index, float64 before_end, float64 off_track, float64 along = 120, float64 across = 0)
    {
        // Beside puts the body before_end metres short of the segment's end and off_track metres
        // beside it. Velocity gives along and across speeds, 120 m/s along by default. The tests
        // then read the route's active segment and distances as FollowAircraft left them.
        const zvnav_route_segment& s = segment(index);
        body->position = Beside(s, before_end, off_track);
        body->velocity = Velocity(s, body->position, along, across);
        navigation->FollowAircraft(body->position, body->velocity);
    }
    // The element's discrete state is this one counter value, passed by address.
    void Counter(float64 value) { element->SetDiscreteState(&value); }
    // Filtered vertical speed, filtered airspeed, doubly filtered airspeed.
    void Filters(float64 vertical_speed, float64 airspeed, float64 doubly_filtered)
    {
        // Written from index 0 in the order listed above. Tests pass 0 airspeed to keep
        // deceleration allowances out of their numbers.
        const float64 y[3] = {vertical_speed, airspeed, doubly_filtered};
        element->SetContinuousState(0, y);
    }
    void Altitude(float64 h) { sim.set("altitude.Value", h); }
    void Selected(float64 h) { sim.set("selected.Value", h); }
    void Phase(int32 phase)
    {
        // Both the internal phase and the published FlightPhase are set, so the update never sees
        // two different phases.
        element->phase = phase;
        element->FlightPhase = uint32(phase);
    }
    // Only the profile update runs. No simulation step happens between the setters and the outputs
    // read back.
    void Update() { element->UpdateProfile(); }
    // Outputs are read back through the simulation under the element's model name, fms.
    float64 Out(const std::string& output) const { return sim.value("fms." + output); }
    std::string Text(const std::string& output) const { return sim.text("fms." + output); }

    navigation_ptr navigation;
    simtest::simulation sim;
    fms* element = nullptr;
    rigidbody* body = nullptr;
    std::vector<std::pair<zvvector2d, float64>> terrain;
};

// The outputs that every update resets, and their reset values.
const char* const kResetTexts[] = {"OutputApproachIdentifier", "OutputFromIdentifier", "OutputToIdentifier",
                                   "OutputNextWaypointIdentifier", "OutputApproachTypeText"};
// Each of these must read exactly 0 after a stopped update. Disturb first sets the members behind
// them to 7.5 or true.
const char* const kResetZeros[] = {
    "OutputApproachType",          "OutputRemainingDistance",       "OutputEstimatedTimeArrival",
    "OutputEstimatedTimeEnroute",  "OutputNextWaypointDistance",    "OutputNextWaypointTime",
    "OutputNextWaypointTrack",     "OutputNextWaypointBearing",     "OutputHasVerticalProfile",
    "OutputTopOfDescentWarning",   "OutputDragRequiredWarning",     "OutputVerticalTrackAlert",
    "OutputLateralIntercepted",    "OutputVerticalIntercepted",     "OutputVerticalGradient",
    "OutputLateralDeviation",      "OutputVerticalDeviation",       "OutputTopOfClimbIn",
    "OutputTopOfDescentIn",        "OutputNextTopOfDescentIn",      "OutputStartOfClimbIn",
    "OutputEndOfDescentIn",        "OutputInterceptPathIn",         "OutputDecelerationIn",
    "OutputFL100In",               "OutputEqualTimePointIn",        "OutputTopOfClimbTimeManaged",
    "OutputTopOfClimbTimeSelected", "OutputTopOfDescentTimeManaged", "OutputTopOfDescentTimeSelected",
    "OutputEndOfDescentTimeManaged", "OutputEndOfDescentTimeSelected"};

// Every value the reset reaches, set to something else first.
void Disturb(fms& e)
{
    // Any value other than the reset one works. A 0 afterwards shows that the reset reached it,
    // while the APPR cases expect the auto-tune pair to stay at 7.5.
    e.approach_type = 4;
    for (zvstring* text : {&e.approach_identifier, &e.from_identifier, &e.to_identifier, &e.next_waypoint_identifier})
        *text = zvstring("X");
    // This list also covers the destination elevation and the auto-tune pair, which the stopped
    // update either resets or keeps depending on the case.
    for (float64* value :
         {&e.remaining_distance, &e.time_of_arrival, &e.time_en_route, &e.next_waypoint_distance,
          &e.next_waypoint_time, &e.next_waypoint_track, &e.next_waypoint_bearing, &e.destination_elevation,
          &e.vertical_gradient, &e.cross_track_distance, &e.lateral_deviation, &e.vertical_deviation,
          &e.distance_to_top_of_climb, &e.distance_to_top_of_descent, &e.distance_to_next_top_of_descent,
          &e.distance_to_start_of_climb, &e.distance_to_end_of_descent, &e.distance_to_path_intercept,
          &e.distance_to_deceleration, &e.distance_to_speed_limit_altitude, &e.distance_to_equal_time_point,
          &e.time_top_of_climb_managed, &e.time_top_of_climb_selected, &e.time_top_of_descent_managed,
          &e.time_top_of_descent_selected, &e.time_end_of_descent_managed, &e.time_end_of_descent_selected,
          &e.autotune_ils_frequency, &e.autotune_ils_course, &e.target_altitude})
        *value = 7.5;
    for (bool* flag : {&e.has_vertical_profile, &e.top_of_descent_warning, &e.drag_required_warning,
                       &e.vertical_track_alert, &e.lateral_intercepted, &e.vertical_intercepted})
        *flag = true;
}

TEST(FlightManagementProfile, WithoutANavigationObjectOrRouteTheUpdateStopsAtItsResetValues)
{
    // Each row either removes the navigation object or runs the counter down to 0, in a climbing,
    // preflight or approach phase.
    const struct
    {
        const char* what;
        bool navigation;
        float64 counter;
        int32 phase;
        float64 destination_elevation;
        float64 frequency, course;  // auto-tune after the update
    } cases[] = {
        {"no navigation object", false, 20, fms::phase_climb, 0, 0, -1},
        {"counter run out", true, 0, fms::phase_preflight, kAirportElevation, 0, -1},
        {"counter run out in APPR", true, 0, fms::phase_approach, kAirportElevation, 7.5, 7.5},
        {"no navigation object in APPR", false, 20, fms::phase_approach, 0, 7.5, 7.5},
    };
    // Outside APPR the auto-tune goes to frequency 0 and course -1; in APPR the disturbed 7.5 pair
    // survives. The destination elevation is the airport's 150 whenever a navigation object is
    // linked, even with the counter at 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        profile p;
        ASSERT_TRUE(p.ready());
        // The pointer is dropped after construction, so the route has already been followed but
        // the update cannot reach it.
        if (!c.navigation)
            p.sim.world().navigation = nullptr;
        p.Counter(c.counter);
        p.Phase(c.phase);
        // 33 survives only without a navigation object; with one, the airport elevation of 150
        // replaces it.
        p.element->nearest_field_elevation = 33;
        p.element->cruise_altitude = 9144;
        p.element->active_descent_mach = 0.4;  // below 0.5: an entry cleared to nothing
        p.element->active_climb_airspeed = 0;
        Disturb(*p.element);
        p.Update();
        for (const char* text : kResetTexts)
            EXPECT_EQ(p.Text(text), "") << text;
        for (const char* zero : kResetZeros)
            EXPECT_EQ(p.Out(zero), 0.0) << zero;
        EXPECT_EQ(p.element->cross_track_distance, 0.0);
        // The target altitude falls back to the 9144 m cruise altitude set above.
        EXPECT_EQ(p.Out("OutputTargetAltitude"), 9144.0);
        EXPECT_EQ(p.Out("OutputCruiseAltitude"), 9144.0);
        EXPECT_EQ(p.Out("OutputDestinationElevation"), c.destination_elevation);
        EXPECT_EQ(p.Out("OutputNearestFieldElevation"), c.navigation ? kAirportElevation : 33.0);
        EXPECT_EQ(p.Out("OutputAutotuningILSFrequency"), c.frequency);
        EXPECT_EQ(p.Out("OutputAutotuningILSCourse"), c.course);
        // Without manual entries the tropopause and temperatures take 11000 m, 223.15 K and 288.15
        // K.
        EXPECT_EQ(p.Out("OutputTropoPause"), 11000.0);
        EXPECT_EQ(p.Out("OutputCruiseAirTemperature"), 223.15);
        EXPECT_EQ(p.Out("OutputGroundAirTemperature"), 288.15);
        const bool descending = c.phase == fms::phase_approach;
        // Descending phases get -100000 and the others 100000, a value far enough away that it
        // constrains nothing.
        EXPECT_EQ(p.Out("OutputAltitudeConstraint"), descending ? -100000.0 : 100000.0);
        // With a cruise altitude the cleared entries take their settings again.
        EXPECT_EQ(p.element->active_descent_mach, 0.75);
        EXPECT_EQ(p.element->active_climb_airspeed, 300 * fms::kKnot);
    }
}

TEST(FlightManagementProfile, ManualTemperaturesAndAClearedCruiseAltitudeAreKept)
{
    profile p;
    ASSERT_TRUE(p.ready());
    // The counter at 0 stops the update at its reset values, and even that path leaves the manual
    // entries alone.
    p.Counter(0);
    p.element->tropopause = 9000;
    p.element->tropopause_manual = true;
    p.element->cruise_air_temperature = 220;
    p.element->cruise_air_temperature_manual = true;
    p.element->ground_air_temperature = 290;
    p.element->ground_air_temperature_manual = true;
    // 0.5 m counts as no cruise altitude, so active_climb_airspeed stays 0 instead of going back
    // to 300 knots.
    p.element->cruise_altitude = 0.5;
    p.element->active_climb_airspeed = 0;
    // Kept as it is and published as the managed cruise Mach.
    p.element->active_cruise_mach = 0.2;
    p.Update();
    EXPECT_EQ(p.Out("OutputTropoPause"), 9000.0);
    EXPECT_EQ(p.Out("OutputCruiseAirTemperature"), 220.0);
    EXPECT_EQ(p.Out("OutputGroundAirTemperature"), 290.0);
    EXPECT_EQ(p.element->active_climb_airspeed, 0.0);
    EXPECT_EQ(p.Out("OutputManagedMachNumberCruise"), 0.2);
}

TEST(FlightManagementProfile, TheRouteGivesIdentifiersCruiseAltitudeAndDistances)
{
    profile p;
    ASSERT_TRUE(p.ready());
    // With an airspeed of 100, the top-of-descent distance checked below carries no deceleration
    // allowance.
    p.Filters(0, 100, 100);
    p.Update();
    const zvnav_route& route = p.route();
    ASSERT_NE(route.ActiveSegment, nullptr);
    EXPECT_EQ(p.Text("OutputFromIdentifier"), "LFBO");
    EXPECT_EQ(zvtest::Narrow(p.element->origin_identifier), "LFBO");
    EXPECT_EQ(p.Text("OutputToIdentifier"), "LFML");
    EXPECT_EQ(p.Out("OutputDestinationSet"), 1.0);
    EXPECT_EQ(p.Text("OutputDepartureRunwayIdentifier"), "RWY25L");
    EXPECT_EQ(p.Text("OutputApproachRunwayIdentifier"), "RWY07R");
    EXPECT_GT(route.GetCruiseAltitude(), 0.0);
    EXPECT_EQ(p.Out("OutputCruiseAltitude"), route.GetCruiseAltitude());
    // The element's own segment values equal those of the route's active and guidance segments
    // after the update.
    EXPECT_EQ(p.element->active_segment.Position.x, route.ActiveSegment->Position.x);
    EXPECT_EQ(p.element->guidance_segment.DistanceToGo, route.GuidanceSegment->DistanceToGo);

    const float64 remaining = route.RemainingDistance;
    EXPECT_GT(remaining, 50000.0);
    // The element's ground speed is the body's speed plus 1 m/s. Flying 120 m/s along the track
    // gives 121, so the en-route time is remaining / 121.
    const float64 gs = geo::Length(p.body->velocity) + 1;
    EXPECT_EQ(p.Out("OutputRemainingDistance"), remaining);
    // The equal-time point sits half the total distance from the start, so the distance to it is
    // what remains minus half the total.
    EXPECT_EQ(p.Out("OutputEqualTimePointIn"), remaining - 0.5 * route.TotalDistance);
    EXPECT_EQ(p.Out("OutputEstimatedTimeEnroute"), remaining / gs);
    EXPECT_EQ(p.Out("OutputEstimatedTimeArrival"), remaining / gs + kUtc);
    // What remains, less the part of the route that lies after the top of descent.
    EXPECT_EQ(p.Out("OutputTopOfDescentIn"), remaining - (route.TotalDistance - route.TopOfDescentDistance));
    EXPECT_EQ(p.element->cross_track_distance, route.CrossTrackDistance);
}

TEST(FlightManagementProfile, TransitionAltitudeAndLevelFollowTheLongitude)
{
    profile p;
    ASSERT_TRUE(p.ready());
    // The first update knows no departure runway yet: the origin's location at map x 20000 counts.
    p.Update();
    // 5486.4 m is 18000 ft and 1524 m is 5000 ft. The lower value applies from map x 25000
    // eastwards.
    EXPECT_EQ(p.Out("OutputTransitionAltitude"), 5486.4);
    EXPECT_EQ(p.Out("OutputTransitionLevel"), 1524.0);
    // RWY25L's threshold lies at map x 30000.
    p.Update();
    EXPECT_EQ(p.Out("OutputTransitionAltitude"), 1524.0);
    // Exactly 25000 still gives 1524; half a metre less switches back to 5486.4.
    p.navigation->airport.Runways[0].Threshold.x = 25000;
    p.Update();
    EXPECT_EQ(p.Out("OutputTransitionAltitude"), 1524.0);
    p.navigation->airport.Runways[0].Threshold.x = 24999.5;
    p.Update();
    EXPECT_EQ(p.Out("OutputTransitionAltitude"), 5486.4);
    // A destination west of map x 25000.
    p.route().Legs[p.route().Legs.count - 1].Location.x = 20000;
    p.Update();
    EXPECT_EQ(p.Out("OutputTransitionLevel"), 5486.4);
    p.route().Legs[p.route().Legs.count - 1].Location.x = 25000;
    p.Update();
    EXPECT_EQ(p.Out("OutputTransitionLevel"), 1524.0);
    // Crew entries stay until reset.
    p.sim.call("fms.SetTransitionAltitude", 6000 * fms::kFoot);
    p.sim.call("fms.SetTransitionLevel", 7000 * fms::kFoot);
    p.Update();
    EXPECT_EQ(p.Out("OutputTransitionAltitude"), 6000 * fms::kFoot);
    EXPECT_EQ(p.Out("OutputTransitionLevel"), 7000 * fms::kFoot);
    p.sim.call("fms.ResetTransitionLevel", 0);
    p.Update();
    EXPECT_EQ(p.Out("OutputTransitionLevel"), 1524.0);
}

TEST(FlightManagementProfile, ElevationsGiveTheManagedAltitudes)
{
    profile p;
    ASSERT_TRUE(p.ready());
    // Terrain heights keyed by the three points. The approach threshold's 0 counts as no terrain.
    p.terrain = {{kOrigin, 40}, {kDepartureThreshold, 100}, {kApproachThreshold, 0}};
    p.Update();
    // No departure runway yet: the origin's terrain.
    EXPECT_EQ(p.element->origin_elevation, 40.0);
    // The model's 457.2 m plus the origin's 40.
    EXPECT_EQ(p.Out("OutputAccelerationAltitude"), 457.2 + 40);
    p.Update();
    EXPECT_EQ(p.element->origin_elevation, 100.0);
    EXPECT_EQ(p.Out("OutputAccelerationAltitude"), 457.2 + 100);
    // Engine-out acceleration and thrust reduction use 1500 ft above the origin rather than the
    // model's value.
    EXPECT_EQ(p.Out("OutputEngineOutAccelerationAltitude"), 1500 * fms::kFoot + 100);
    EXPECT_EQ(p.Out("OutputThrustReductionAltitude"), 1500 * fms::kFoot + 100);
    // No terrain at the destination: the airport record's elevation.
    EXPECT_EQ(p.Out("OutputDestinationElevation"), kAirportElevation);
    EXPECT_EQ(p.Out("OutputGoAroundAccelerationAltitude"), 1500 * fms::kFoot + kAirportElevation);
    EXPECT_EQ(p.Out("OutputGoAroundThrustReductionAltitude"), 1500 * fms::kFoot + kAirportElevation);
    EXPECT_EQ(p.Out("OutputGoAroundEngineOutAccelerationAltitude"), 1500 * fms::kFoot + kAirportElevation);

    // 0.005 m at the departure threshold is treated like no terrain, so the origin elevation falls
    // back to the airport's 150.
    p.terrain = {{kDepartureThreshold, 0.005}, {kApproachThreshold, 210}};
    // A crew entry of 2000 ft replaces the computed acceleration altitude and raises the manual
    // flag. Thrust reduction still follows the origin.
    p.sim.call("fms.SetAccelerationAltitude", 2000 * fms::kFoot);
    p.Update();
    EXPECT_EQ(p.element->origin_elevation, kAirportElevation);
    EXPECT_EQ(p.Out("OutputDestinationElevation"), 210.0);
    EXPECT_EQ(p.Out("OutputAccelerationAltitude"), 2000 * fms::kFoot);
    EXPECT_EQ(p.Out("OutputAccelerationAltitudeManual"), 1.0);
    EXPECT_EQ(p.Out("OutputThrustReductionAltitude"), 1500 * fms::kFoot + kAirportElevation);
    EXPECT_EQ(p.Out("OutputGoAroundAccelerationAltitude"), 1500 * fms::kFoot + 210);
    // After the reset, the model's 457.2 m is added to the origin elevation again.
    p.sim.call("fms.ResetAccelerationAltitude", 0);
    p.Update();
    EXPECT_EQ(p.Out("OutputAccelerationAltitude"), 457.2 + kAirportElevation);
}

TEST(FlightManagementProfile, TheApproachTypeFollowsTheLastLegsFrequency)
{
    const struct
    {
        const char* what;
        plan_options plan;
        float64 type;
        const char* text;
        const char* identifier;
    } cases[] = {
        {"ILS", {true, kApproachIls, true}, 1, "ILS", "ILSRWY07R"},
        {"no frequency", {true, 0, true}, 4, "RNV", "RNVRWY07R"},
        {"no approach", {false, 0, true}, 0, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The options are positional: approach, approach frequency, ways.
        profile p(c.plan);
        ASSERT_TRUE(p.ready());
        p.Update();
        // 1 for ILS, 4 for RNV, 0 for none. The identifier is the type text followed by the runway
        // name.
        EXPECT_EQ(p.Out("OutputApproachType"), c.type);
        EXPECT_EQ(p.Text("OutputApproachTypeText"), c.text);
        EXPECT_EQ(p.Text("OutputApproachIdentifier"), c.identifier);
    }
}

TEST(FlightManagementProfile, ARunwayLegIsNamedAfterItsAirport)
{
    profile p;
    ASSERT_TRUE(p.ready());
    zvnav_route& route = p.route();
    // The segment that leads to the leg of the given name.
    const auto leading_to = [&route](const char* leg) -> zvnav_route_segment* {
        for (zvnav_route_segment& segment : route.Segments)
            if (segment.Leg && zvtest::Narrow(segment.Leg->Identifier) == leg)
                return &segment;
        return nullptr;
    };
    zvnav_route_segment* const first = leading_to("RWY25L");
    zvnav_route_segment* const alpha = leading_to("ALPHA");
    zvnav_route_segment* const threshold = leading_to("RWY07R");
    ASSERT_TRUE(first && alpha && threshold);
    // The cases rename route.Legs[0], which must be the leg the first segment leads to.
    ASSERT_EQ(first->Leg, &route.Legs[0]);
    const struct
    {
        const char* what;
        zvnav_route_segment* guidance;
        const char* first_leg;  // name given to the first leg
        const char* expected;
    } cases[] = {
        {"the first leg", first, "RWY25L", "LFBO25L"},
        {"a waypoint", alpha, "RWY25L", "ALPHA"},
        {"the threshold", threshold, "RWY25L", "LFML07R"},
        {"\"RWY\" alone", first, "RWY", "RWY"},
    };
    // A leading RWY is replaced by an airport: the first leg gives LFBO25L and the threshold gives
    // LFML07R. A waypoint keeps its name, and a bare RWY stays as it is.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        route.Legs[0].Identifier = zvstring(c.first_leg);
        // Active and guidance segments are set together by hand, without FollowAircraft.
        route.ActiveSegment = route.GuidanceSegment = c.guidance;
        p.Update();
        EXPECT_EQ(p.Text("OutputNextWaypointIdentifier"), c.expected);
    }
    // Without a guidance segment no leg counts as the destination's.
    route.Legs[0].Identifier = zvstring("RWY25L");
    route.GuidanceSegment = nullptr;
    route.ActiveSegment = threshold;
    // With only the direct segment pointing at RWY07R, the name takes the origin's LFBO instead of
    // LFML.
    route.DirectSegment.Leg = threshold->Leg;
    p.Update();
    EXPECT_EQ(p.Text("OutputNextWaypointIdentifier"), "LFBO07R");
    // Clears the direct leg again, so nothing read after this test finds it set.
    route.DirectSegment.Leg = nullptr;
}

TEST(FlightManagementProfile, TheNextWaypointIsTheGuidanceLeg)
{
    profile p;
    ASSERT_TRUE(p.ready());
    // Magnetic variation in radians, subtracted from the bearing.
    p.sim.world().magnetic_variation = 0.05;
    // The bearing uses the world's map position, set here apart from the body's own position.
    p.sim.world().map_position = {30030.5, 30004.25};
    p.Follow(2, 5000, 0);
    p.Update();
    const zvnav_route& route = p.route();
    // Distance, time and track come straight from the route's active leg.
    EXPECT_EQ(p.Out("OutputNextWaypointDistance"), route.GetActiveLegDistance());
    EXPECT_EQ(p.Out("OutputNextWaypointTime"), route.GetActiveLegEta());
    EXPECT_EQ(p.Out("OutputNextWaypointTrack"), route.GetActiveLegMagneticCourse());
    zvvector2d leg;
    route.GetActiveLegLocation(leg);
    // From the leg towards the aircraft, less the variation; not wrapped.
    const zvvector2d from_leg = geo::Unit(geo::Sub(zvvector2d{30030.5, 30004.25}, leg));
    EXPECT_NEAR(p.Out("OutputNextWaypointBearing"), zvmath::Atan2Positive(from_leg.x, from_leg.y) - 0.05, 1e-13);
    // Due east of the leg with a variation above the angle: the bearing goes below 0.
    p.sim.world().map_position = {leg.x + 5, leg.y};
    p.Update();
    // The angle there is 0, so the output is exactly -0.05 rather than 2π - 0.05.
    EXPECT_EQ(p.Out("OutputNextWaypointBearing"), -0.05);
}

TEST(FlightManagementProfile, LateralGuidanceByTheActiveSegmentsKind)
{
    profile p;
    ASSERT_TRUE(p.ready());
    zvnav_route_segment& segment = p.segment(2);
    // ExpectLateralRows feeds each row to the lambda below, which applies the row's variation,
    // off-track distance and across speed before the update.
    const std::vector<fm_test::lateral_row> rows = {
        {"track", 100, 2, 0.1, 1, 100, 0, 0},
        {"track", -100, -3, 0.2, 1, -100, 1, 1},
        {"capture", 100, 4, 0.3, 1, 0, 1, 1},
        {"heading", 100, 5, 0.4, 0, 0, 1, 3},
        {"start", -100, 6, 0.5, 0, 0, 1, 3},
        {"track", 100, 7, 0.6, 1, 100, 5, 5},
    };
    fm_test::ExpectLateralRows(segment, rows, p.body->velocity, "OutputTrack",
                               [&p](const std::string& name) { return p.Out(name); },
                               [&p, &segment](const fm_test::lateral_row& row) {
                                   p.sim.world().magnetic_variation = row.variation;
                                   p.Follow(2, 5000, row.off_track, 120, row.across);
                                   // Follow must leave segment 2 active, or the row would exercise
                                   // another segment's kind.
                                   ASSERT_EQ(p.route().ActiveSegment, &segment);
                                   p.Update();
                               });
}

TEST(FlightManagementProfile, LateralInterceptNeedsTheFullCounterAndTheTrackOrItsCapture)
{
    profile p;
    ASSERT_TRUE(p.ready());
    zvnav_route_segment& segment = p.segment(2);
    // Converging on the track from 300 m beside it: inside the capture zone.
    p.Follow(2, 5000, 300, 120, -60);
    ASSERT_EQ(p.route().ActiveSegment, &segment);
    // Precondition for the second row: inside the capture zone, 926 m still counts as intercepted.
    ASSERT_TRUE(segment.IsInCaptureZone(p.body->position, p.body->velocity));
    const struct
    {
        const char* what;
        float64 counter;
        float64 cross_track;
        const char* kind;
        bool intercepted;
    } cases[] = {
        {"near the track", 20, 925, "track", true},
        {"captured, far by the route's count", 20, 926, "track", true},
        {"not a track to capture", 20, 926, "capture", false},
        {"near the track, counter below its maximum", 19, 10, "track", false},
    };
    // The route's cross-track distance is overwritten after Follow. 925 m intercepts on its own;
    // 926 m intercepts only in the capture zone with the kind "track"; counter 19 blocks the
    // intercept even at 10 m.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        segment.Kind = zvstring(c.kind);
        p.route().CrossTrackDistance = c.cross_track;
        p.Counter(c.counter);
        p.Update();
        EXPECT_EQ(p.Out("OutputLateralIntercepted"), c.intercepted ? 1.0 : 0.0);
    }
    // Flying along the track 1000 m beside it is no capture.
    segment.Kind = zvstring("track");
    p.Counter(20);
    // Running parallel 1000 m off, the body is outside the capture zone, and the route's
    // recomputed cross-track distance decides.
    p.Follow(2, 5000, 1000, 120, 0);
    p.Update();
    EXPECT_EQ(p.element->cross_track_distance, p.route().CrossTrackDistance);
    EXPECT_EQ(p.Out("OutputLateralIntercepted"), 0.0);
}

TEST(FlightManagementProfile, AutoTuneProposesTheDepartureOrTheDestinationIls)
{
    // Variation at the departure threshold, used to turn the departure segment's direction into a
    // magnetic course.
    const float64 variation_at_departure = zvnavigation::GetMagneticVariationAt(kDepartureThreshold);
    const struct
    {
        const char* what;
        plan_options plan;
        int32 phase;
        float64 remaining;  // the route's, set before the update; -1 keeps the followed one
        float64 frequency;
        bool proposed_course;  // the navigation object's course, else the departure's
        bool none;
    } cases[] = {
        {"departure ILS in PRE", {}, fms::phase_preflight, -1, kDepartureIls, false, false},
        {"departure ILS in TO", {}, fms::phase_takeoff, -1, kDepartureIls, false, false},
        {"destination ILS in CLB", {}, fms::phase_climb, -1, kApproachIls, true, false},
        {"destination ILS in DONE", {}, fms::phase_done, -1, kApproachIls, true, false},
        {"destination ILS near the end", {}, fms::phase_preflight, 3703, kApproachIls, true, false},
        {"no destination ILS in CRZ", {true, 0, true}, fms::phase_cruise, -1, 0, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        profile p(c.plan);
        ASSERT_TRUE(p.ready());
        // A course proposed by the navigation object. It is expected whenever the destination ILS
        // is chosen.
        p.navigation->tune_ils_course = 1.25;
        p.Phase(c.phase);
        p.Update();  // learns the departure runway
        // A remaining distance of 3703 m makes PRE choose the destination ILS already.
        if (c.remaining >= 0)
            p.route().RemainingDistance = c.remaining;
        p.Update();
        EXPECT_EQ(p.Out("OutputAutotuningILSFrequency"), c.frequency);
        if (c.none)
        {
            EXPECT_EQ(p.Out("OutputAutotuningILSCourse"), -1.0);
        }
        else if (c.proposed_course)
        {
            EXPECT_EQ(p.Out("OutputAutotuningILSCourse"), 1.25);
        }
        else
        {
            // The departure course is the active segment's direction as an angle, less the
            // variation, wrapped into [0, 2π) to match the output's range.
            const zvvector2d d = p.route().ActiveSegment->Direction;
            float64 course = zvmath::Atan2Positive(d.x, d.y) - variation_at_departure;
            while (course < 0)
                course += zvmath::kTwoPi;
            while (course >= zvmath::kTwoPi)
                course -= zvmath::kTwoPi;
            EXPECT_NEAR(p.Out("OutputAutotuningILSCourse"), course, 1e-13);
            EXPECT_GE(p.Out("OutputAutotuningILSCourse"), 0.0);
            EXPECT_LT(p.Out("OutputAutotuningILSCourse"), zvmath::kTwoPi);
        }
    }
}

TEST(FlightManagementProfile, AutoTuneWithoutAnIlsAheadOrWithoutLegs)
{
    {
        SCOPED_TRACE("no ILS ahead of the departure runway");
        profile p;
        ASSERT_TRUE(p.ready());
        // With the only ILS record removed, nothing is tuned after the two updates: frequency 0
        // and course -1.
        p.navigation->records.ilss.Clear();
        p.Update();
        // The second update is needed because the first one does not yet know the departure
        // runway.
        p.Update();
        EXPECT_EQ(p.Out("OutputAutotuningILSFrequency"), 0.0);
        EXPECT_EQ(p.Out("OutputAutotuningILSCourse"), -1.0);
    }
    {
        SCOPED_TRACE("an empty plan");
        // With ways false there are no segments, so ready would fail; the element is checked
        // instead.
        profile p({true, kApproachIls, false});
        ASSERT_NE(p.element, nullptr);
        ASSERT_EQ(p.route().Legs.count, 0);
        p.route().RemainingDistance = 50000;  // a copied route may carry one
        // Preset values that an update over an empty plan leaves untouched.
        p.element->autotune_ils_frequency = 108.5e6;
        p.element->autotune_ils_course = 0.5;
        p.Update();
        EXPECT_EQ(p.Out("OutputAutotuningILSFrequency"), 108.5e6);
        EXPECT_EQ(p.Out("OutputAutotuningILSCourse"), 0.5);
        // With no departure runway, the origin's identifier is shown in its place.
        EXPECT_EQ(p.Text("OutputDepartureRunwayIdentifier"), "LFBO");
        EXPECT_EQ(p.Text("OutputApproachRunwayIdentifier"), "");
        EXPECT_EQ(p.Text("OutputNextWaypointIdentifier"), "");
        // The direct segment stands in: nothing active, nothing measured.
        EXPECT_EQ(p.Out("OutputLateralDeviation"), 0.0);
    }
}

// ---- the vertical profile ----

// The guidance segment that the test sets up: its path base altitude and distances.
void Guide(profile& p, int64 index, float64 base_altitude, float64 to_go, float64 base_distance)
{
    // Points the active and guidance segments at the same segment. It then writes the path base
    // altitude, the distance to go and the base distance, from which the vertical tests derive J.
    zvnav_route& route = p.route();
    route.ActiveSegment = route.GuidanceSegment = &p.segment(index);
    p.segment(index).DescentLimitAltitude = base_altitude;
    p.segment(index).DistanceToGo = to_go;
    p.segment(index).DescentLimitDistance = base_distance;
}

TEST(FlightManagementProfile, TargetAltitudeFromThePathAndTheSegmentLimits)
{
    profile p;
    ASSERT_TRUE(p.ready());
    // u is the path's altitude per metre of distance: J grows by u per metre, and on the path the
    // gradient is -u.
    const float64 u = p.element->GlideRatio;
    const float64 cruise = p.route().GetCruiseAltitude();
    // A cruise above 3000 m keeps the 2000 m ceilings below it.
    ASSERT_GT(cruise, 3000.0);
    const struct
    {
        const char* what;
        bool advanced;
        float64 base, to_go, base_distance;  // J = base + u (to go + base distance)
        float64 lower, upper;
        float64 target, gradient;  // NaN target: J
    } cases[] = {
        {"above the ceiling", true, 1000, 40000, 10000, 500, 2000, 2000, 0},
        {"above a ceiling below cruise", false, 1000, 40000, 10000, 500, 2000, 2000, 0},
        {"above the cruise ceiling, basic", false, 1000, 400000, 10000, 500, cruise, NAN, 0},
        {"below the floor", true, 1000, 5000, 0, 1500, cruise, 1500, 0},
        {"on the path below cruise", true, 1000, 20000, 5000, 500, cruise, NAN, -u},
        {"no path ahead", true, 0, 0, 0, 0, cruise, cruise, 0},
    };
    // Above the ceiling, the target is the ceiling in both modes. A basic element whose ceiling
    // sits at cruise follows J past it. Below the floor the target is the floor, and a base of 0
    // with nothing to go gives cruise.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.element->HasAdvancedVerticalNavigation = c.advanced;
        Guide(p, 3, c.base, c.to_go, c.base_distance);
        p.segment(3).AltitudeFloor = c.lower;
        p.segment(3).AltitudeCeiling = c.upper;
        p.Filters(0, 0, 0);  // no deceleration allowance
        p.Altitude(2500);
        p.Update();
        const float64 J = c.base + u * (c.to_go + c.base_distance);
        const float64 target = std::isnan(c.target) ? J : c.target;
        EXPECT_EQ(p.Out("OutputTargetAltitude"), target);
        EXPECT_EQ(p.Out("OutputVerticalGradient"), c.gradient);
        // The deviation is the 2500 m altitude less the target.
        EXPECT_EQ(p.Out("OutputVerticalDeviation"), 2500 - target);
    }
    // A deceleration allowance shortens the path: J = base + u (G - I).
    Guide(p, 3, 1000, 20000, 5000);
    p.segment(3).AltitudeFloor = 500;
    // An airspeed of 150 brings in an allowance of 252 m per m/s, taken between the lower of the
    // cruise airspeed and 150 and the limit speed Vs.
    p.Filters(0, 150, 150);
    p.Update();
    const float64 Vs = p.element->active_speed_limit.x;
    const float64 I = (std::min(p.element->active_cruise_airspeed, 150.0) - Vs) * 252;
    EXPECT_EQ(p.Out("OutputTargetAltitude"), 1000 + u * (25000 - I));
}

TEST(FlightManagementProfile, PredictToFollowsTheSelectedAltitudeUntilSetOtherwise)
{
    profile p;
    ASSERT_TRUE(p.ready());
    // 3048 m is 10000 ft.
    p.Selected(3048);
    p.Update();
    EXPECT_EQ(p.Out("OutputPredictToAltitude"), 3048.0);
    p.Selected(6096);
    p.Update();
    EXPECT_EQ(p.Out("OutputPredictToAltitude"), 6096.0);
    // A set predict-to altitude holds across updates while the selected altitude stays the same.
    p.sim.call("fms.SetPredictToAltitude", 5000 * fms::kFoot);
    for (int update = 0; update < 2; ++update)
    {
        p.Update();
        EXPECT_EQ(p.Out("OutputPredictToAltitude"), 5000 * fms::kFoot);
    }
    // A new selected altitude takes over again.
    p.Selected(9144);
    p.Update();
    EXPECT_EQ(p.Out("OutputPredictToAltitude"), 9144.0);
}

TEST(FlightManagementProfile, AltitudeConstraintByPhase)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const float64 cruise = p.route().GetCruiseAltitude();
    const struct
    {
        const char* what;
        int32 phase;
        float64 ceiling;
        float64 expected;
    } cases[] = {
        {"CLB below a ceiling", fms::phase_climb, 4000, 4000},
        {"PRE below a ceiling", fms::phase_preflight, 4000, 4000},
        {"TO below a ceiling", fms::phase_takeoff, 4000, 4000},
        {"GA below a ceiling", fms::phase_go_around, 4000, 4000},
        {"CLB at cruise", fms::phase_climb, cruise, 100000},
        {"CRZ", fms::phase_cruise, 4000, 100000},
        {"DONE", fms::phase_done, 4000, 100000},
        {"DES, the floor above the path base", fms::phase_descent, 4000, 2500},
        {"APPR, the floor above the path base", fms::phase_approach, 4000, 2500},
    };
    // Climbing phases get the segment ceiling while it lies below cruise. Cruise, done, or a
    // ceiling at cruise give the neutral 100000. Descending phases take the floor when it lies
    // above the 2000 m path base.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.Phase(c.phase);
        Guide(p, 3, 2000, 10000, 0);
        p.segment(3).AltitudeCeiling = c.ceiling;
        p.segment(3).AltitudeFloor = 2500;
        p.Update();
        EXPECT_EQ(p.Out("OutputAltitudeConstraint"), c.expected);
    }
    p.Phase(fms::phase_descent);
    // A floor below the path base leaves the base, 2000.
    p.segment(3).AltitudeFloor = 1500;
    p.Update();
    EXPECT_EQ(p.Out("OutputAltitudeConstraint"), 2000.0);
}

TEST(FlightManagementProfile, VerticalInterceptOnANarrowWindowOrAShortSegment)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const struct
    {
        float64 lower, upper, length;
        bool intercepted;
    } cases[] = {
        {1000, 1006, 5000, true}, {1006.2, 1000, 5000, false}, {1000, 1010, 0.009, true}, {1000, 1010, 0.01, false}};
    // A 6 m window intercepts and a reversed window of -6.2 m does not. A 10 m window intercepts
    // only when the segment is shorter than 0.01 m.
    for (const auto& c : cases)
    {
        // Each case is traced by its window width, ceiling less floor.
        SCOPED_TRACE(c.upper - c.lower);
        Guide(p, 3, 1000, 10000, 0);
        p.segment(3).AltitudeFloor = c.lower;
        p.segment(3).AltitudeCeiling = c.upper;
        p.segment(3).Length = c.length;
        p.Update();
        EXPECT_EQ(p.Out("OutputVerticalIntercepted"), c.intercepted ? 1.0 : 0.0);
    }
}

TEST(FlightManagementProfile, DecelerationPointTwelveMilesBeforeTheEnd)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const float64 u = p.element->GlideRatio;
    const struct
    {
        const char* what;
        int32 phase;
        float64 remaining, to_go;
        float64 deceleration;  // NaN: the end of descent + 2 V / u
        float64 shown;
    } cases[] = {
        {"far from the path base", fms::phase_descent, 30000, 40000, 7776, 7776},
        {"the path base first", fms::phase_descent, 30000, 5000, 5000, 5000},
        {"the path base just beyond", fms::phase_descent, 30000, 9000, 7776, 7776},
        {"the end nearer than 12 NM", fms::phase_descent, 20000, 40000, -2224, 0},
        {"negative with the path base near", fms::phase_descent, 20000, 3000, 3000, 3000},
        {"outside DES near the end of descent", fms::phase_cruise, 25000, 40000, NAN, NAN},
        {"outside DES otherwise", fms::phase_cruise, 40000, 40000, 17776, 17776},
        {"no remaining distance", fms::phase_descent, 0, 40000, 0, 0},
    };
    // 12 NM is 22224 m, so 30000 remaining gives 7776 and 20000 gives -2224, shown as 0. A path
    // base at 5000 or 3000 replaces it, but one at 9000 does not. In CRZ, 25000 remaining gives
    // the published end of descent plus 2 × 0.5 / u.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.Phase(c.phase);
        Guide(p, 3, 0, c.to_go, 0);
        p.route().RemainingDistance = c.remaining;
        // An end of descent near 20000: (h - P) at 3 NM per 1000 ft, no speed additions.
        p.element->active_speed_limit = {p.element->active_approach_airspeed, 0};
        p.Filters(0.5, 0, 0);
        p.Selected(1000);
        // 20000 × 304.8 / 5556 ≈ 1097.3 m above the selected 1000. At 3 NM (5556 m) per 1000 ft
        // (304.8 m), that is 20000 m of descent.
        p.Altitude(1000 + 20000 * 304.8 / 5556);
        p.Update();
        const float64 eod = p.Out("OutputEndOfDescentIn");
        // No end of descent is published outside DES.
        EXPECT_NEAR(eod, c.phase == fms::phase_descent ? 20000.0 : 0.0, 1e-9);
        const float64 expected = std::isnan(c.deceleration) ? eod + 2 * 0.5 / u : c.deceleration;
        EXPECT_EQ(p.element->distance_to_deceleration, expected);
        EXPECT_EQ(p.Out("OutputDecelerationIn"), std::isnan(c.shown) ? expected : c.shown);
    }
}

TEST(FlightManagementProfile, EndOfDescentAndTheSpeedLimitAltitudeInDescent)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const float64 Vs = 250 * fms::kKnot;
    // 250 knots in m/s, pinned so that the row arithmetic below uses the same value as the
    // element.
    ASSERT_EQ(Vs, 128.61111111111111);
    const float64 approach = p.element->active_approach_airspeed;
    // S is the speed-limit altitude. The FL100 distance covers 6096 - S at 18.2283465 m per metre,
    // which is 3 NM per 1000 ft.
    const float64 S = p.element->active_speed_limit.y;
    // 3 NM per 1000 ft from 6096 down to 3048.
    const float64 E = (6096.0 - 3048.0) * 3 * 1852 / 304.8;
    // 3048 m × 5556 / 304.8 = 55560 m.
    EXPECT_NEAR(E, 55560, 1e-9);
    const float64 fl100 = (6096 - S) * 18.2283465;
    const struct
    {
        const char* what;
        float64 remaining;
        float64 y1;
        bool latch;
        float64 eod, fl100;
    } cases[] = {
        // A deceleration point beyond the end of descent: no approach-speed addition.
        {"at the limit speed", 200000, Vs, false, E, fl100},
        {"faster", 200000, Vs + 10, false, E + 360 * (Vs + 10 - Vs), fl100 - (Vs + 10 - Vs) * 360},
        {"latched below the limit", 200000, Vs, true, E, 0},
        // The deceleration point first: the slow-down to the approach speed adds.
        {"deceleration before", 30000, Vs, false, E + 252 * (Vs - approach), fl100},
    };
    // Each m/s above 250 knots lengthens the descent by 360 m and brings FL100 360 m nearer. The
    // latch drops the FL100 distance to 0. With 30000 remaining, slowing to approach speed adds
    // 252 m per m/s.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.Phase(fms::phase_descent);
        Guide(p, 3, 0, 100000, 0);
        p.route().RemainingDistance = c.remaining;
        // The latch is reset every row, so a latched row cannot leak into the next.
        p.element->below_speed_limit = c.latch;
        p.Filters(-5, c.y1, c.y1);
        p.Selected(3048);
        p.Altitude(6096);
        p.Update();
        ASSERT_EQ(p.Out("OutputPredictToAltitude"), 3048.0);
        EXPECT_EQ(p.Out("OutputEndOfDescentIn"), c.eod);
        EXPECT_EQ(p.Out("OutputFL100In"), c.fl100);
    }
}

TEST(FlightManagementProfile, TopOfClimbAndTheSpeedLimitAltitudeInClimb)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const float64 climb = p.element->active_climb_airspeed;
    const struct
    {
        const char* what;
        int32 phase;
        float64 S;  // speed-limit altitude
        float64 V;  // filtered vertical speed, no speed trend
        float64 h;
        bool speed_addition;
        bool climbing;  // a top of climb at all
        float64 fl100;  // NaN: (S - h) gs / V
    } cases[] = {
        {"CLB under the speed limit", fms::phase_climb, 3048, 5, 1000, true, true, NAN},
        {"CLB, limit above the predict-to altitude", fms::phase_climb, 3200, 5, 1000, false, true, 0},
        {"TO", fms::phase_takeoff, 3048, 5, 1000, true, true, 0},
        {"GA", fms::phase_go_around, 3048, 5, 1000, true, true, 0},
        {"CLB, level", fms::phase_climb, 3048, 1.016, 1000, true, false, 0},
        {"CLB, within 100 ft of the top", fms::phase_climb, 3048, 5, 3048 - 30.48, true, false, NAN},
        {"CRZ", fms::phase_cruise, 3048, 5, 1000, true, false, 0},
    };
    // The top of climb lies at (3048 - h) gs / V, plus 360 m per m/s between the climb airspeed
    // and the filtered 100 when there is a speed addition. 1.016 m/s (200 ft/min) counts as level,
    // and a top within 30.48 m gives none.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.Phase(c.phase);
        p.element->active_speed_limit.y = c.S;
        p.Filters(c.V, 100, 100);
        p.Selected(3048);
        p.Altitude(c.h);
        p.Update();
        // Read after the update from the body the element follows, plus the 1 m/s the element
        // adds.
        const float64 gs = geo::Length(p.body->velocity) + 1;
        float64 toc = 0;
        if (c.climbing)
            toc = std::max(0.0, (3048 - c.h) * gs / c.V + (c.speed_addition ? 360 * (climb - 100) : 0.0));
        EXPECT_EQ(p.Out("OutputTopOfClimbIn"), toc);
        // Managed and selected times agree here: distance over ground speed plus the clock.
        EXPECT_EQ(p.Out("OutputTopOfClimbTimeManaged"), toc / gs + kUtc);
        EXPECT_EQ(p.Out("OutputTopOfClimbTimeSelected"), toc / gs + kUtc);
        EXPECT_EQ(p.Out("OutputFL100In"), std::isnan(c.fl100) ? (c.S - c.h) * gs / c.V : c.fl100);
    }
}

TEST(FlightManagementProfile, TimesOfThePseudoWaypointsNeedTwentyKnots)
{
    profile p;
    ASSERT_TRUE(p.ready());
    p.Phase(fms::phase_descent);
    p.Selected(3048);
    p.Altitude(6096);
    // Ground speed is speed + 1. So kTwentyKnots - 0.999 lands 0.001 m/s above twenty knots and is
    // timed, -1.001 lands 0.001 below and is not, and 0 gives 1 m/s.
    for (const float64 speed : {150.0, kTwentyKnots - 0.999, kTwentyKnots - 1.001, 0.0})
    {
        SCOPED_TRACE(speed);
        p.Follow(2, 5000, 0, speed);
        p.Update();
        const float64 gs = geo::Length(p.body->velocity) + 1;
        const bool timed = gs > kTwentyKnots;
        const float64 tod = p.Out("OutputTopOfDescentIn");
        const float64 eod = p.Out("OutputEndOfDescentIn");
        EXPECT_GT(eod, 0.0);
        EXPECT_EQ(p.Out("OutputTopOfDescentTimeManaged"), timed ? tod / gs + kUtc : 0.0);
        EXPECT_EQ(p.Out("OutputTopOfDescentTimeSelected"), timed ? tod / gs + kUtc : 0.0);
        EXPECT_EQ(p.Out("OutputEndOfDescentTimeManaged"), timed ? eod / gs + kUtc : 0.0);
        EXPECT_EQ(p.Out("OutputEndOfDescentTimeSelected"), timed ? eod / gs + kUtc : 0.0);
        // The en-route time obeys the same twenty-knot rule.
        EXPECT_EQ(p.Out("OutputEstimatedTimeEnroute"), timed ? p.route().RemainingDistance / gs : 0.0);
    }
}

TEST(FlightManagementProfile, TopOfDescentLessTheDecelerationAllowance)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const zvnav_route& route = p.route();
    const float64 Vs = p.element->active_speed_limit.x;
    const struct
    {
        float64 y1;
        float64 allowance;
    } cases[] = {{Vs - 1, 0}, {Vs + 10, (Vs + 10 - Vs) * 252}, {400, (p.element->active_cruise_airspeed - Vs) * 252}};
    // Below the limit speed there is no allowance; 10 m/s above it gives 2520 m; 400 m/s is capped
    // at the cruise airspeed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y1);
        p.Filters(0, c.y1, c.y1);
        p.Update();
        EXPECT_EQ(p.Out("OutputTopOfDescentIn"),
                  route.RemainingDistance - (route.TotalDistance - route.TopOfDescentDistance) - c.allowance);
    }
}

TEST(FlightManagementProfile, StartOfClimbAfterAPredictToAltitudeBelowTheSelectedOne)
{
    profile p;
    ASSERT_TRUE(p.ready());
    p.Phase(fms::phase_climb);
    // G 12000 plus a base distance of 3000. Once a lower predict-to altitude is set, the start of
    // climb lies 15000 m ahead.
    Guide(p, 3, 0, 12000, 3000);
    p.Filters(5, 100, 100);
    p.Altitude(1000);
    p.Selected(6096);
    p.Update();
    EXPECT_GT(p.Out("OutputTopOfClimbIn"), 0.0);
    // Predicting to the selected altitude itself leaves no start of climb.
    EXPECT_EQ(p.Out("OutputStartOfClimbIn"), 0.0);
    p.sim.call("fms.SetPredictToAltitude", 3048);
    p.Update();
    EXPECT_EQ(p.Out("OutputPredictToAltitude"), 3048.0);
    EXPECT_GT(p.Out("OutputTopOfClimbIn"), 0.0);
    EXPECT_EQ(p.Out("OutputStartOfClimbIn"), 15000.0);
}

TEST(FlightManagementProfile, PathInterceptInDescent)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const float64 u = p.element->GlideRatio;
    const struct
    {
        const char* what;
        int32 phase;
        float64 h;   // the target altitude is 2000
        float64 V;   // filtered vertical speed, no speed trend
        float64 y1;
        float64 closure;  // 0: no distance
    } cases[] = {
        {"above the path", fms::phase_descent, 2100, 0, 100, 1.8 * u - u},
        {"below the path, level", fms::phase_descent, 1900, 0, 100, u},
        {"below the path, descending", fms::phase_descent, 1900, -1.016, 100, u + 5.08 / 100},
        {"below the path, descending, no airspeed", fms::phase_descent, 1900, -2, 0, 0},
        {"on the path", fms::phase_descent, 2060, 0, 100, 0},
        {"above the path in CRZ", fms::phase_cruise, 2100, 0, 100, 0},
    };
    // With D = h - 2000: above the path the closure is 0.8 u, so 100 m gives |100 / (0.8 u)|.
    // Level below the path the closure is u, and descending at 1.016 m/s with 100 m/s airspeed
    // adds 5.08 / 100. 60 m above counts as on the path. No airspeed, or CRZ, gives 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.Phase(c.phase);
        p.element->HasAdvancedVerticalNavigation = true;
        Guide(p, 3, 0, 100000, 0);
        // An advanced element holds the target at the 2000 m ceiling whatever h is, which the
        // ASSERT below checks.
        p.segment(3).AltitudeCeiling = 2000;
        p.Filters(c.V, c.y1, c.y1);
        p.Altitude(c.h);
        p.Update();
        ASSERT_EQ(p.Out("OutputTargetAltitude"), 2000.0);
        const float64 D = c.h - 2000;
        EXPECT_EQ(p.Out("OutputInterceptPathIn"), c.closure == 0 ? 0.0 : std::fabs(D / c.closure));
    }
}

TEST(FlightManagementProfile, NextTopOfDescentByPhase)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const float64 u = p.element->GlideRatio;
    const float64 Vs = p.element->active_speed_limit.x;
    const float64 S = p.element->active_speed_limit.y;
    const float64 y1 = Vs + 10;
    // The same allowance as in the top-of-descent test: 10 m/s above the limit speed, unless the
    // cruise airspeed is lower, at 252 m each.
    const float64 I = (std::min(p.element->active_cruise_airspeed, y1) - Vs) * 252;
    const float64 G = 50000;
    const float64 h = 4000;
    const float64 P = 3048;
    const float64 base = 1000;
    // Precondition the rows rely on: the predict-to altitude P lies below the speed-limit
    // altitude.
    ASSERT_LT(P, S + 0.01);
    // The rule of the phase: 0 to the path from P, 1 the same but at least the end of descent,
    // 2 from h, 3 the climb rate's distance, 4 none.
    const struct
    {
        int32 phase;
        float64 V;
        int rule;
    } cases[] = {
        {fms::phase_preflight, 0, 0}, {fms::phase_takeoff, 0, 0},   {fms::phase_climb, 0, 0},
        {fms::phase_descent, -5, 1},  {fms::phase_cruise, 0, 2},    {fms::phase_approach, -5, 3},
        {fms::phase_approach, 1.016, 4}, {fms::phase_go_around, -5, 4}, {fms::phase_done, -5, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.V));
        p.Phase(c.phase);
        Guide(p, 3, base, G, 0);
        p.Filters(c.V, y1, y1);
        p.Selected(P);
        p.Altitude(h);
        p.Update();
        const float64 gs = geo::Length(p.body->velocity) + 1;
        // For rule 3, (3048 - 4000) gs / -5 = 952 gs / 5 is positive. APPR with a climb of 1.016
        // m/s falls to rule 4 instead.
        const float64 expected[] = {G - (P - base) / u - I,
                                    std::max(p.Out("OutputEndOfDescentIn"), G - (P - base) / u - I),
                                    G - (h - base) / u - I, (P - h) * gs / c.V, 0};
        EXPECT_EQ(p.Out("OutputNextTopOfDescentIn"), expected[c.rule]);
    }
}

TEST(FlightManagementProfile, VerticalProfileNeedsTheLateralIntercept)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const zvnav_route& route = p.route();
    const struct
    {
        int32 phase;
        float64 tod;  // distance to top of descent set up through the route
        float64 counter;
        bool profile;
    } cases[] = {
        {fms::phase_descent, 100000, 20, true},  {fms::phase_approach, 100000, 20, true},
        {fms::phase_descent, 100000, 19, false}, {fms::phase_cruise, 3000, 20, true},
        {fms::phase_cruise, 3800, 20, false},    {fms::phase_preflight, 3000, 20, true},
        {fms::phase_climb, 100000, 20, false},   {fms::phase_go_around, 3000, 20, false},
        {fms::phase_done, 3000, 20, false},
    };
    // DES and APPR need only the full counter. CRZ and PRE also need the top of descent within
    // reach: 3000 m but not 3800. CLB, GA and DONE never get a profile.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.tod));
        p.Phase(c.phase);
        p.Counter(c.counter);
        // Zero airspeed keeps the deceleration allowance out of the distance.
        p.Filters(0, 0, 0);
        // Places the top of descent tod ahead: remaining - (total - (total - remaining + tod)) =
        // tod.
        p.route().TopOfDescentDistance = route.TotalDistance - route.RemainingDistance + c.tod;
        p.Update();
        EXPECT_NEAR(p.Out("OutputTopOfDescentIn"), c.tod, 1e-6);
        EXPECT_EQ(p.Out("OutputHasVerticalProfile"), c.profile ? 1.0 : 0.0);
    }
}

TEST(FlightManagementProfile, AlertsNearThePseudoWaypoints)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const zvnav_route& route = p.route();
    const struct
    {
        const char* what;
        int32 phase;
        float64 tod;        // metres ahead at 100 m/s
        float64 next_tod;   // through the guidance segment in CRZ
        float64 deviation;  // above the target altitude
        bool intercepted;
        bool track_alert, tod_warning;
    } cases[] = {
        {"CRZ, 10 s to TOD", fms::phase_cruise, 1000, -1, 0, true, true, false},
        {"CRZ, 16 s to TOD", fms::phase_cruise, 1600, -1, 0, true, false, false},
        {"CRZ, 10 s to the next TOD", fms::phase_cruise, 5000, 1000, 0, true, true, false},
        {"CRZ, 10 s to TOD, no lateral intercept", fms::phase_cruise, 1000, -1, 0, false, false, false},
        {"APPR, 10 s to TOD", fms::phase_approach, 1000, -1, 0, true, false, false},
        {"APPR, 4 s to TOD", fms::phase_approach, 400, -1, 0, true, true, false},
        {"DES, 1 s to TOD", fms::phase_descent, 100, -1, 0, true, false, false},
        {"CRZ past TOD above the path", fms::phase_cruise, -1000, 1000, 100, true, false, true},
        {"CRZ past TOD on the path", fms::phase_cruise, -1000, 1000, 0, true, false, false},
    };
    // At 100 m/s, CRZ alerts at 10 s but not at 16, and the next TOD counts as well. No lateral
    // intercept silences the alert. APPR alerts at 4 s but not 10, and DES not at 1 s. Past the
    // TOD, being 100 m above the path raises the TOD warning.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.Phase(c.phase);
        // 19 is one below the full counter, which blocks the lateral intercept.
        p.Counter(c.intercepted ? 20 : 19);
        p.Follow(2, 9000, 0, 100);
        p.route().TopOfDescentDistance = route.TotalDistance - route.RemainingDistance + c.tod;
        // In CRZ the next TOD is G - (h - base) / u: a path base 1000 m down.
        const float64 u = p.element->GlideRatio;
        const float64 h = 5000;
        Guide(p, 2, h - 1000, 1000 / u + c.next_tod, 0);
        // A window this wide keeps the target on the path.
        p.segment(2).AltitudeCeiling = 100000;
        p.segment(2).AltitudeFloor = 0;
        p.Filters(0, 0, 0);
        p.Altitude(h + c.deviation);
        p.Update();
        ASSERT_NEAR(p.Out("OutputTopOfDescentIn"), c.tod, 1e-6);
        // The body moves at exactly 100 m/s; the element's own ground speed adds 1 to it.
        ASSERT_NEAR(geo::Length(p.body->velocity), 100.0, 1e-9);
        if (c.phase == fms::phase_cruise)
        {
            // Flying deviation metres above h moves the next TOD nearer by deviation / u.
            ASSERT_NEAR(p.Out("OutputNextTopOfDescentIn"), c.next_tod - c.deviation / u, 1e-6);
        }
        EXPECT_EQ(p.Out("OutputVerticalTrackAlert"), c.track_alert ? 1.0 : 0.0);
        EXPECT_EQ(p.Out("OutputTopOfDescentWarning"), c.tod_warning ? 1.0 : 0.0);
    }
}

TEST(FlightManagementProfile, DragRequiredWhenHighNearThePathBase)
{
    profile p;
    ASSERT_TRUE(p.ready());
    const float64 u = p.element->GlideRatio;
    const struct
    {
        const char* what;
        float64 G;
        float64 above;  // metres above the target altitude
        bool warning;
    } cases[] = {
        // Path intercept |D / (0.8 u)|: 100 m above gives about 2532 m.
        {"high near the path base", 5000, 100, true},
        {"high far from the path base", 8000, 100, false},
        {"within 100 ft, the path base near", 3000, 30, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p.Phase(fms::phase_descent);
        // Below the floor: the target is the floor.
        Guide(p, 3, 0, c.G, 0);
        p.segment(3).AltitudeFloor = 2000;
        p.segment(3).AltitudeCeiling = 3000;
        p.Filters(0, 0, 0);
        // 100 m or 30 m above the 2000 m floor.
        p.Altitude(2000 + c.above);
        p.Update();
        ASSERT_EQ(p.Out("OutputLateralIntercepted"), 1.0);
        const float64 intercept = p.Out("OutputInterceptPathIn");
        // Only more than 60.96 m (200 ft) above gives an intercept distance, at a closure of 0.8
        // u.
        EXPECT_EQ(intercept, c.above > 60.96 ? std::fabs(c.above / (1.8 * u - u)) : 0.0);
        // At 100 m above, the warning comes with the path base 5000 m ahead but not 8000 m.
        EXPECT_EQ(p.Out("OutputDragRequiredWarning"), c.warning ? 1.0 : 0.0);
    }
}
TEST(FlightManagementProfile, WithoutABodyTheLateralValuesStay)
{
    // No Body pointer in the model, so lateral outputs keep their preset values.
    profile p({}, false);
    ASSERT_TRUE(p.ready());
    ASSERT_EQ(p.element->Body, nullptr);
    // Presets that an update without a body must leave as they are.
    p.element->lateral_speed = 3;
    p.element->track = 0.5;
    p.element->lateral_submode = 0;
    p.Phase(fms::phase_descent);
    p.Selected(3048);
    p.Altitude(6096);
    p.Update();
    // The route part of the update still runs without a body.
    EXPECT_EQ(p.Text("OutputToIdentifier"), "LFML");
    EXPECT_EQ(p.Out("OutputLateralDeviation"), 0.0);
    EXPECT_EQ(p.Out("OutputLateralSpeed"), 3.0);
    EXPECT_EQ(p.Out("OutputTrack"), 0.5);
    EXPECT_EQ(p.Out("OutputSubmode"), 0.0);
    // The route's cross-track distance alone gives the intercept.
    EXPECT_EQ(p.Out("OutputLateralIntercepted"), 1.0);
    // Standing still: a ground speed of 1 m/s gives no times.
    EXPECT_GT(p.Out("OutputEndOfDescentIn"), 0.0);
    // The ground speed is 1 m/s, below twenty knots, so no times are published.
    EXPECT_EQ(p.Out("OutputEstimatedTimeEnroute"), 0.0);
    EXPECT_EQ(p.Out("OutputEndOfDescentTimeManaged"), 0.0);
}
}  // namespace fms_profile_tests
