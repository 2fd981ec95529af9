// The route-guidance receiver on a rigid body that the test places along a route of a start, three
// waypoints and an approach: the route counter, the identifiers, the approach, the distances and
// times, the next waypoint and the lateral guidance by segment kind.
#include "avionics/flight_management/fms/gps_nav.h"
#include "flight_management_test_support.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmemory.h"
#include "navigation/zvnav_geometry.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace gps_nav_tests
{
namespace geo = zvnav_geometry;
using fm_test::Beside;
using fm_test::navigation_ptr;
using fm_test::Velocity;

// The UTC time each receiver puts into the world; the time test expects the estimated time of
// arrival to be the time en route plus this value, so 350 s en route reads 3950.25.
constexpr float64 kUtc = 3600.25;

// A start, three waypoints and, when asked, an approach, rebuilt by the navigation object. With
// the approach the segments are: 0 the start, 1 to ALPHA, 2 and 3 to BRAVO (a long leg), 4 to
// CHARLIE, 5 to the ten-mile point and 6 to the threshold, both legs named after the runway.
navigation_ptr Plan(bool approach, float64 approach_frequency, const char* destination)
{
    // The route is assembled with the test helpers and handed to zvnavigation::Create, which
    // builds the segments the tests index by number; the origin and destination identifiers are
    // written onto the created object's route, and the receiver reports them as its from and to
    // identifiers.
    zvnav_route route;
    fm_test::AppendStart(route, {"RWY25", {30000, 30000}}, {1, 0});
    fm_test::AppendWaypoints(route,
                             {{"ALPHA", {30040, 30010}}, {"BRAVO", {30340, 29990}}, {"CHARLIE", {30400, 30005}}});
    // Without the approach the route ends at CHARLIE, so the approach outputs stay empty and the
    // approach runway output reads CHARLIE, as the approach type test shows.
    if (approach)
        fm_test::AppendApproach(route, {"RWY07", {30480, 30000}}, 100, approach_frequency);
    navigation_ptr navigation(zvnavigation::Create(route));
    navigation->route.Origin.Identifier = zvstring("LFBO");
    navigation->route.Destination.Identifier = zvstring(destination);
    return navigation;
}

// Builds the model text: a rigid body named body and a gps_nav named gps; the Body pointer line is
// left out when with_body is false, so the receiver loads with no body to follow.
std::string Receiver(bool with_body)
{
    return std::string("    <[rigidbody][body][0]\n    >\n"
                       "    <[gps_nav][gps][0]\n") +
           (with_body ? "        <[pointer][Body][body]>\n" : "") + "    >\n";
}

// A receiver with its body, linked to the navigation object through the aircraft.
struct receiver
{
    // navigation is declared before sim, so the plan is moved in before the simulation loads; the
    // world is then linked to this plan and given kUtc, and each test checks gps for null itself.
    explicit receiver(navigation_ptr plan, bool with_body = true)
        : navigation(std::move(plan)), sim(Receiver(with_body))
    {
        EXPECT_TRUE(sim.loaded()) << sim.log();
        gps = sim.element<gps_nav>("gps");
        body = sim.element<rigidbody>("body");
        sim.world().navigation = navigation.get();
        sim.world().utc_time = kUtc;
    }
    // The destructor body runs before any member is destroyed, so the world's link to this
    // receiver's navigation object is cleared before that object goes.
    ~receiver() { sim.world().navigation = nullptr; }
    // Each receiver owns its simulation and its plan, so it cannot be copied.
    receiver(const receiver&) = delete;
    receiver& operator=(const receiver&) = delete;

    zvnav_route& route() const { return navigation->GetRoute(); }
    // Puts the body by a segment and runs one event detection.
    void Detect(int64 segment, float64 before_end, float64 off_track, float64 along = 120, float64 across = 0)
    {
        // DetectEvents is called directly and the simulation is not stepped, so each call is
        // exactly one event detection and moves the route counter once.
        Place(segment, before_end, off_track, along, across);
        gps->DetectEvents();
    }
    void Place(int64 segment, float64 before_end, float64 off_track, float64 along = 120, float64 across = 0)
    {
        // The body is put beside the segment by its distance before the segment's end and its
        // offset off the track, and given a velocity with along and across parts; the tests use
        // -1000 on the last segment to be beyond the end of the plan.
        const zvnav_route_segment& s = route().Segments[segment];
        body->position = Beside(s, before_end, off_track);
        body->velocity = Velocity(s, body->position, along, across);
    }
    // Outputs are read through the simulation by the element name gps and the output name, as a
    // number or as text.
    float64 Out(const std::string& output) const { return sim.value("gps." + output); }
    std::string Text(const std::string& output) const { return sim.text("gps." + output); }

    navigation_ptr navigation;
    simtest::simulation sim;
    gps_nav* gps = nullptr;
    rigidbody* body = nullptr;
};

// The text outputs that read empty while nothing is guided, whether for want of a navigation
// object or of a body.
const char* const kTexts[] = {"OutputFromIdentifier",     "OutputToIdentifier",
                              "OutputApproachRunwayIdentifier", "OutputApproachIdentifier",
                              "OutputApproachTypeText",   "OutputNextWaypointIdentifier"};
// The numeric outputs that read 0 while nothing is guided; the route and lateral deviation
// availabilities are not listed because they follow the route counter instead.
const char* const kZeros[] = {"OutputApproachType",         "OutputDestinationSet",       "OutputRemainingDistance",
                              "OutputEstimatedTimeEnroute", "OutputEstimatedTimeArrival", "OutputNextWaypointDistance",
                              "OutputNextWaypointTime",     "OutputNextWaypointTrack",    "OutputNextWaypointBearing",
                              "OutputDesiredTrack",         "OutputLateralDeviation",     "OutputLateralSpeed",
                              "OutputVerticalDeviation",    "OutputVerticalDeviationAvailable"};

// The unguided state: every listed text empty, every listed number 0 and the submode at 1.
void ExpectNothingGuided(const receiver& r)
{
    for (const char* text : kTexts)
        EXPECT_EQ(r.Text(text), "") << text;
    for (const char* zero : kZeros)
        EXPECT_EQ(r.Out(zero), 0.0) << zero;
    EXPECT_EQ(r.Out("OutputSubmode"), 1.0);
}

TEST(GpsNav, RegisteredWithOneDiscreteStateAndTheBodyLink)
{
    // The first row is pinned as Body with its flag; the others are copied from the type's own
    // list from index 1 on, so only Body, its place first and the numbers of the type row are
    // checked, the 1 being the one discrete state.
    std::vector<element_types::property_row> properties = {{"Body", 0x10000}};
    const zvslist<zv2propertyinfo*>& list = gps_nav::StaticTypeInfo()->properties;
    for (int64 i = 1; i < list.count; ++i)
        properties.push_back({list.items[i]->name.text, 0});
    element_types::ExpectTypes({{"gps_nav", 0, 0, 1, properties}});
}

TEST(GpsNav, WithoutANavigationObjectTheRouteCounterRunsDown)
{
    simtest::simulation sim(Receiver(true));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Placing the model refreshed the receiver: the route counts as available.
    EXPECT_EQ(sim.discrete("gps", 0), 19.0);
    // The counter starts at 19: detection 1 leaves 18, detection 18 leaves 1 and detection 19
    // leaves 0, where it stays for detections 20 and 21 without going negative; both
    // availabilities read 1 only while it is above 0.
    for (int detection = 1; detection <= 21; ++detection)
    {
        SCOPED_TRACE(detection);
        sim.step();
        const float64 counter = detection < 19 ? 19.0 - detection : 0.0;
        EXPECT_EQ(sim.discrete("gps", 0), counter);
        EXPECT_EQ(sim.value("gps.OutputRouteAvailable"), counter > 0 ? 1.0 : 0.0);
        EXPECT_EQ(sim.value("gps.OutputLateralDeviationAvailable"), counter > 0 ? 1.0 : 0.0);
        EXPECT_EQ(sim.value("gps.OutputVerticalDeviationAvailable"), 0.0);
        for (const char* text : kTexts)
            EXPECT_EQ(sim.text(std::string("gps.") + text), "") << text;
        for (const char* zero : kZeros)
            EXPECT_EQ(sim.value(std::string("gps.") + zero), 0.0) << zero;
        EXPECT_EQ(sim.value("gps.OutputSubmode"), 1.0);
    }
    // A saved counter is not taken back; a refresh makes the route available again.
    gps_nav* gps = sim.element<gps_nav>("gps");
    // SetDiscreteState with 20 leaves the counter at 0; only Refresh sets it back to 19.
    const float64 saved = 20;
    gps->SetDiscreteState(&saved);
    EXPECT_EQ(sim.discrete("gps", 0), 0.0);
    gps->Refresh();
    EXPECT_EQ(sim.discrete("gps", 0), 19.0);
    EXPECT_EQ(sim.value("gps.OutputRouteAvailable"), 1.0);
}

TEST(GpsNav, WithoutABodyNothingIsFollowedOrGuided)
{
    // With no Body pointer the receiver neither picks an active segment nor moves the navigation
    // map position; Refresh sets the counter to 19 and the one detection lowers it to 18.
    receiver r(Plan(true, 109.9e6, "LFML"), false);
    ASSERT_NE(r.gps, nullptr);
    const zvvector2d map_before = r.navigation->map_position;
    r.gps->Refresh();
    r.gps->DetectEvents();
    EXPECT_EQ(r.route().ActiveSegment, nullptr);
    EXPECT_EQ(r.navigation->map_position.x, map_before.x);
    EXPECT_EQ(r.navigation->map_position.y, map_before.y);
    ExpectNothingGuided(r);
    EXPECT_EQ(r.sim.discrete("gps", 0), 18.0);
}

TEST(GpsNav, AnActiveSegmentKeepsTheRouteCounterAtItsMaximum)
{
    receiver r(Plan(true, 109.9e6, "LFML"));
    ASSERT_NE(r.gps, nullptr);
    ASSERT_EQ(r.route().Segments.count, 7);
    // Beyond the end of the plan nothing is active and the counter falls.
    for (int detection = 1; detection <= 5; ++detection)
        r.Detect(6, -1000, 0);
    // Five detections past the end have lowered the counter from 19 to 14, one per detection.
    EXPECT_EQ(r.route().ActiveSegment, nullptr);
    EXPECT_EQ(r.sim.discrete("gps", 0), 14.0);
    EXPECT_EQ(r.Out("OutputRemainingDistance"), 0.0);
    EXPECT_EQ(r.Text("OutputNextWaypointIdentifier"), "");

    // One detection with segment 4 active sets the counter to 20, one above the 19 a refresh
    // gives.
    r.Detect(4, 9000, 0);
    EXPECT_EQ(r.route().ActiveSegment, &r.route().Segments[4]);
    EXPECT_EQ(r.sim.discrete("gps", 0), 20.0);
    EXPECT_EQ(r.Out("OutputRouteAvailable"), 1.0);

    // A refresh with the counter run out updates nothing, then makes the route available.
    r.gps->route_counter = 0;
    // With the counter at 0 the refresh leaves the from identifier empty and only sets the counter
    // to 19; the next detection, with the body still on segment 4, fills it with LFBO and sets the
    // counter to 20 again.
    r.gps->Refresh();
    EXPECT_EQ(r.sim.discrete("gps", 0), 19.0);
    EXPECT_EQ(r.Text("OutputFromIdentifier"), "");
    r.gps->DetectEvents();
    EXPECT_EQ(r.sim.discrete("gps", 0), 20.0);
    EXPECT_EQ(r.Text("OutputFromIdentifier"), "LFBO");
}

TEST(GpsNav, TheRouteGivesTheIdentifiersDistancesAndTheNextWaypoint)
{
    receiver r(Plan(true, 109.9e6, "LFML"));
    ASSERT_NE(r.gps, nullptr);
    // The variation 0.05 is subtracted from the next waypoint bearing; the world map position set
    // here is the point the bearing is taken towards.
    r.sim.world().magnetic_variation = 0.05;
    r.sim.world().map_position = {30420.5, 30010.25};
    r.Detect(4, 9000, 0);
    const zvnav_route& route = r.route();
    // Placed 9000 before the end of segment 4, the leg to CHARLIE, guidance follows that segment,
    // and with the approach legs still ahead the remaining distance is above 9000.
    ASSERT_EQ(route.GuidanceSegment, &route.Segments[4]);

    EXPECT_EQ(r.Text("OutputFromIdentifier"), "LFBO");
    EXPECT_EQ(r.Text("OutputToIdentifier"), "LFML");
    EXPECT_EQ(r.Out("OutputDestinationSet"), 1.0);
    EXPECT_EQ(r.Text("OutputApproachRunwayIdentifier"), "RWY07");
    // The receiver keeps its own copies of the origin identifier and of the first leg's name,
    // RWY25, read here through zvtest::Narrow.
    EXPECT_EQ(zvtest::Narrow(r.gps->origin_identifier), "LFBO");
    EXPECT_EQ(zvtest::Narrow(r.gps->first_leg_name), "RWY25");
    EXPECT_GT(route.RemainingDistance, 9000.0);
    EXPECT_EQ(r.Out("OutputRemainingDistance"), route.RemainingDistance);
    EXPECT_EQ(r.gps->cross_track_distance, route.CrossTrackDistance);

    // The next waypoint is CHARLIE, which is Legs[3] after the start RWY25, ALPHA and BRAVO; its
    // distance, time and track are the leg's and the route's values as they stand.
    EXPECT_EQ(r.Text("OutputNextWaypointIdentifier"), "CHARLIE");
    EXPECT_EQ(r.Out("OutputNextWaypointDistance"), route.Legs[3].DistanceToGo);
    EXPECT_EQ(r.Out("OutputNextWaypointTime"), route.GetActiveLegEta());
    EXPECT_EQ(r.Out("OutputNextWaypointTrack"), route.GetActiveLegMagneticCourse());
    // From the leg towards the aircraft's map position, less the variation; not wrapped.
    const zvvector2d from_leg = geo::Unit(geo::Sub(zvvector2d{30420.5, 30010.25}, route.Legs[3].Location));
    EXPECT_NEAR(r.Out("OutputNextWaypointBearing"), zvmath::Atan2Positive(from_leg.x, from_leg.y) - 0.05, 1e-13);
    // The receiver holds its own records of the active and guidance segments; their kind and
    // position match the route's segment 4.
    EXPECT_EQ(zvtest::Narrow(r.gps->active_segment.Kind), "track");
    EXPECT_EQ(r.gps->guidance_segment.Position.x, route.Segments[4].Position.x);
}

TEST(GpsNav, TheApproachTypeFollowsTheLastLegsFrequency)
{
    // Each case builds its own receiver, so the route is rebuilt with or without the approach and
    // with the case's frequency.
    const struct
    {
        const char* what;
        bool approach;
        float64 frequency;
        const char* destination;
        float64 type;
        const char* text;
        const char* identifier;
        const char* runway;
    } cases[] = {
        {"ILS", true, 109.9e6, "LFML", 1, "ILS", "ILSRWY07", "RWY07"},
        {"no frequency", true, 0, "LFML", 4, "RNV", "RNVRWY07", "RWY07"},
        {"no approach", false, 0, "", 0, "", "", "CHARLIE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        receiver r(Plan(c.approach, c.frequency, c.destination));
        ASSERT_NE(r.gps, nullptr);
        r.Detect(4, 9000, 0);
        // A nonzero frequency on the last leg gives type 1 with the text ILS, a zero frequency
        // gives type 4 with RNV, and no approach gives 0 with empty texts; the approach identifier
        // joins text and runway, so ILS and RWY07 give ILSRWY07.
        EXPECT_EQ(r.Out("OutputApproachType"), c.type);
        EXPECT_EQ(r.Text("OutputApproachTypeText"), c.text);
        EXPECT_EQ(r.Text("OutputApproachIdentifier"), c.identifier);
        EXPECT_EQ(r.Text("OutputApproachRunwayIdentifier"), c.runway);
        // Destination set follows whether the destination given is empty: the no approach case
        // passes "" and reads 0.
        EXPECT_EQ(r.Out("OutputDestinationSet"), c.destination[0] ? 1.0 : 0.0);
    }
}

TEST(GpsNav, ARunwayLegIsNamedAfterItsAirport)
{
    receiver r(Plan(true, 109.9e6, "LFML"));
    ASSERT_NE(r.gps, nullptr);
    const struct
    {
        const char* what;
        int64 segment;
        float64 before_end;
        const char* first_leg;  // name given to the first leg
        const char* expected;
    } cases[] = {
        {"the first leg", 0, 2000, "RWY07", "LFBO07"},
        {"a waypoint", 4, 9000, "RWY25", "CHARLIE"},
        {"the approach's ten-mile point", 5, 9000, "RWY25", "LFML07"},
        {"the threshold", 6, 9000, "RWY25", "LFML07"},
        {"\"RWY\" alone", 0, 2000, "RWY", "RWY"},
        {"\"RWY\" and more", 0, 2000, "RWY25L", "LFBO25L"},
    };
    // A leading RWY is replaced by the airport's identifier: the first leg takes the origin, so
    // RWY07 becomes LFBO07 and RWY25L becomes LFBO25L, and the approach legs take the destination,
    // giving LFML07; a plain waypoint keeps its name, and RWY with nothing after it stays as it
    // is.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        r.route().Legs[0].Identifier = zvstring(c.first_leg);
        // Each case clears the active segment before placing the body, as the cases jump along the
        // route from segment 0 to 4, 5, 6 and back to 0.
        r.route().ActiveSegment = nullptr;
        r.Detect(c.segment, c.before_end, 0);
        ASSERT_EQ(r.route().ActiveSegment, &r.route().Segments[c.segment]);
        EXPECT_EQ(r.Text("OutputNextWaypointIdentifier"), c.expected);
    }
}

TEST(GpsNav, LateralGuidanceByTheActiveSegmentsKind)
{
    receiver r(Plan(true, 109.9e6, "LFML"));
    ASSERT_NE(r.gps, nullptr);
    // The same segment 4 serves every row; ExpectLateralRows is given it with the rows, each
    // naming a segment kind, and checks the desired track and lateral outputs, while the callback
    // places the body with the row's offset, across speed and variation.
    zvnav_route_segment& segment = r.route().Segments[4];
    const std::vector<fm_test::lateral_row> rows = {
        {"track", 100, 2, 0.1, 1, 100, 0, 0},
        {"track", -100, -3, 0.1, 1, -100, 1, 1},
        {"capture", 100, 4, 0.2, 1, 0, 1, 1},
        {"heading", 100, 5, 0.3, 0, 0, 1, 3},
        {"start", -100, 6, 0.4, 0, 0, 1, 3},
        {"track", 100, 7, 0.5, 1, 100, 5, 5},
    };
    fm_test::ExpectLateralRows(segment, rows, r.body->velocity, "OutputDesiredTrack",
                               [&r](const std::string& name) { return r.Out(name); },
                               [&r, &segment](const fm_test::lateral_row& row) {
                                   r.sim.world().magnetic_variation = row.variation;
                                   r.Detect(4, 9000, row.off_track, 120, row.across);
                                   // In every kind segment 4 stays active, the vertical deviation
                                   // stays 0 and the receiver's cross-track distance is the size
                                   // of the offset, so a negative offset reads positive.
                                   ASSERT_EQ(r.route().ActiveSegment, &segment);
                                   EXPECT_EQ(r.Out("OutputVerticalDeviation"), 0.0);
                                   EXPECT_NEAR(r.gps->cross_track_distance, std::fabs(row.off_track), 1e-7);
                               });
}

TEST(GpsNav, TimesNeedAGroundSpeedAboveTwentyKnots)
{
    receiver r(Plan(true, 109.9e6, "LFML"));
    ASSERT_NE(r.gps, nullptr);
    const struct
    {
        float64 speed;
        bool timed;
    } cases[] = {{9.30, true}, {9.28, false}, {0, false}, {150, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // Each case places the body 40000 before the end of segment 3, the long leg to BRAVO, with
        // the case's speed along the track, so the remaining distance exceeds 40000.
        r.Detect(3, 40000, 0, c.speed);
        const float64 ground_speed = geo::Length(r.body->velocity) + 1;
        const float64 remaining = r.route().RemainingDistance;
        EXPECT_GT(remaining, 40000.0);
        // The expected ground speed is the velocity's length plus one; with along speeds of 9.30
        // and 9.28 and no across speed that is 10.30 and 10.28, either side of kTimeSpeed, 20
        // knots or about 10.2889 m/s, so only the first is timed; untimed cases read 0 for both
        // times while the distance is still given.
        const float64 en_route = c.timed ? remaining / ground_speed : 0.0;
        EXPECT_EQ(r.Out("OutputEstimatedTimeEnroute"), en_route);
        EXPECT_EQ(r.Out("OutputEstimatedTimeArrival"), c.timed ? en_route + kUtc : 0.0);
        EXPECT_EQ(r.Out("OutputRemainingDistance"), remaining);
    }
    // 20 knots at 0.5144444444444445 m/s per knot.
    EXPECT_EQ(gps_nav::kTimeSpeed, 20 * 0.5144444444444445);
}

TEST(GpsNav, SteadyDetectionsAllocateNothing)
{
    receiver r(Plan(true, 109.9e6, "LFML"));
    ASSERT_NE(r.gps, nullptr);
    // The first detection lies before the count is taken, so what it allocates is not counted; the
    // three detections after it, 1000 apart on the same segment, must allocate nothing.
    r.Detect(5, 20000, 30);
    const uint32 allocations = zvmemory::AllocationCount();
    for (const float64 before_end : {19000.0, 18000.0, 17000.0})
        r.Detect(5, before_end, 30);
    EXPECT_EQ(zvmemory::AllocationCount(), allocations);
    // Segment 5 ends at the ten-mile point, whose runway-named leg reads as LFML07.
    EXPECT_EQ(r.Text("OutputNextWaypointIdentifier"), "LFML07");
}
}  // namespace gps_nav_tests
