// Following the route with the aircraft: the active and guidance segments by placement, the
// distances to go, the cross-track distance and the predictions of the legs ahead.
#include "foundation/zvgeo.h"
#include "foundation/zvmemory.h"
#include "nav_test_plans.h"
#include "navigation/zvnav_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace route_follow_tests
{
using navtest::navigation_ptr;
namespace geo = zvnav_geometry;

// Metres along the surface divided by this give the turning angle in radians: 1000 m is 1000 /
// kRadius.
constexpr float64 kRadius = zvgeo::kEarthRadius;

// A start, three waypoints and an approach. The leg to BRAVO is long enough to be cut in two, so
// its segments are 2 and 3; the approach's legs end segments 5 and 6.
navigation_ptr FivePointPlan()
{
    return navtest::NavigationFromPlan({
        navtest::Start("RWY25", {30000, 30000}, {1, 0}),
        navtest::Waypoint("ALPHA", 100, {30040, 30010}),
        navtest::Waypoint("BRAVO", 200, {30340, 29990}),
        navtest::Waypoint("CHARLIE", 300, {30400, 30005}),
        navtest::Approach("RWY07", 500, {30480, 30000}, {1, 0}, 100),
    });
}

// Component-wise helpers for the rotation below.
zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
zvvector3d Scaled(const zvvector3d& a, float64 s) { return {a.x * s, a.y * s, a.z * s}; }

// p turned about the unit axis n by the angle a.
zvvector3d Turned(const zvvector3d& p, const zvvector3d& n, float64 a)
{
    const float64 c = std::cos(a);
    const float64 s = std::sin(a);
    // Rodrigues' rotation: p cos a + (n × p) sin a + n (n·p)(1 − cos a); a positive angle moves p
    // the way n × p points.
    return Add(Add(Scaled(p, c), Scaled(geo::Cross(n, p), s)), Scaled(n, geo::Dot(n, p) * (1 - c)));
}

// The point on the ground the given metres before the segment's end along its circle (negative:
// beyond it), moved off the circle along the segment's cross-track axis.
zvvector3d Beside(const zvnav_route_segment& segment, float64 before_end, float64 off_track)
{
    // Position is the segment's end, so turning by −before_end/R walks back along the circle; a
    // negative before_end walks past the end.
    const zvvector3d on = Turned(segment.Position, segment.PlaneNormal, -before_end / kRadius);
    // Adding the unit normal times off_track shifts the point sideways by off_track metres; the
    // sign picks the side.
    return Add(on, Scaled(segment.PlaneNormal, off_track));
}

// A velocity of the given speed along the segment's circle at p.
zvvector3d AlongTrack(const zvnav_route_segment& segment, const zvvector3d& p, float64 speed)
{
    // n × p is the direction in which Turned moves points forward, so this velocity follows the
    // segment toward its end.
    return Scaled(geo::Unit(geo::Cross(segment.PlaneNormal, p)), speed);
}

std::vector<float64> Xyz(const zvvector3d& v) { return {v.x, v.y, v.z}; }
std::vector<float64> Xy(const zvvector2d& v) { return {v.x, v.y}; }

int64 IndexOf(const zvnav_route& route, const zvnav_route_segment* segment)
{
    // The segment's index in the route's list, found by pointer difference; -1 for null.
    return segment ? segment - route.Segments.items : -1;
}

// The last segment that leads to the leg.
const zvnav_route_segment& LastSegmentOf(const zvnav_route& route, const zvnav_route_leg& leg)
{
    // Keeps the last match, since a cut leg like the one to BRAVO leads to two segments.
    const zvnav_route_segment* found = nullptr;
    for (const zvnav_route_segment& segment : route.Segments)
        if (segment.Leg == &leg)
            found = &segment;
    EXPECT_NE(found, nullptr);
    // DirectSegment stands in after a failed expectation so a reference can still be returned.
    return found ? *found : route.DirectSegment;
}

// What following leaves in the route, for comparing two calls.
struct snapshot
{
    const zvnav_route_segment* active;
    const zvnav_route_segment* guidance;
    std::vector<float64> values;

    // Records every value following writes, in a fixed order, so two calls compare element by
    // element.
    explicit snapshot(const zvnavigation& navigation)
    {
        const zvnav_route& route = navigation.route;
        active = route.ActiveSegment;
        guidance = route.GuidanceSegment;
        values = {route.RemainingDistance, route.GuidanceDistance, route.CrossTrackDistance,
                  navigation.map_position.x, navigation.map_position.y};
        for (const zvnav_route_segment& segment : route.Segments)
            values.push_back(segment.DistanceToGo);
        for (const zvnav_route_leg& leg : route.Legs)
            values.insert(values.end(), {leg.DistanceToGo, leg.PlannedAltitude, leg.PlannedSpeed, leg.PredictedTime});
    }
};

TEST(RouteFollow, TheRouteIsFollowedFromThePlacementOfTheAircraft)
{
    // Guidance goes to the last segment of the active segment's leg: on segment 2 guidance is 3,
    // the second half of the same leg. The two off-track cases lie on opposite sides and expect
    // the same unsigned distance.
    const struct
    {
        const char* what;
        int64 segment;  // placed by this segment
        float64 before_end, off_track;
        int64 active, guidance;  // -1: none
    } cases[] = {
        {"behind the start", 0, 2000, 0, 0, 0},
        {"on the first half of a leg cut in two", 2, 20000, 0, 2, 3},
        {"on its second half", 3, 20000, 0, 3, 3},
        {"100 m left of the path", 4, 5000, 100, 4, 4},
        {"100 m right of the path", 4, 5000, -100, 4, 4},
        {"on the final", 6, 3000, 0, 6, 6},
        {"past the end of the plan", 6, -500, 0, -1, -1},
    };
    navigation_ptr navigation = FivePointPlan();
    ASSERT_NE(navigation, nullptr);
    zvnav_route& route = navigation->GetRoute();
    // One leg per way but two for the approach, and one more segment for the cut leg.
    ASSERT_EQ(route.Segments.count, 7);
    ASSERT_EQ(route.Legs.count, 6);
    ASSERT_EQ(route.Segments[3].Leg, &route.Legs[2]);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each placement is followed from the first segment.
        route.ActiveSegment = nullptr;
        const zvvector3d p = Beside(route.Segments[c.segment], c.before_end, c.off_track);
        // 120 m/s along the track at the placed point.
        const zvvector3d v = AlongTrack(route.Segments[c.segment], p, 120);
        navigation->FollowAircraft(p, v);
        EXPECT_EQ(Xyz(navigation->position), Xyz(p));
        EXPECT_EQ(Xyz(navigation->velocity), Xyz(v));
        // The map position is derived from the placed position.
        EXPECT_EQ(Xy(navigation->map_position), Xy(zvgeo::PositionToMap(p)));
        EXPECT_EQ(IndexOf(route, route.ActiveSegment), c.active);
        EXPECT_EQ(IndexOf(route, route.GuidanceSegment), c.guidance);

        const int64 last = route.Segments.count - 1;
        if (c.active < 0)
        {
            // Past the end nothing is active and every distance is zeroed.
            EXPECT_EQ(route.RemainingDistance, 0.0);
            EXPECT_EQ(route.GuidanceDistance, 0.0);
            EXPECT_EQ(route.CrossTrackDistance, 0.0);
            for (const zvnav_route_segment& segment : route.Segments)
                EXPECT_EQ(segment.DistanceToGo, 0.0);
            continue;
        }
        // Segments behind the active one have nothing left to go.
        for (int64 i = 0; i < c.active; ++i)
            EXPECT_EQ(route.Segments[i].DistanceToGo, 0.0) << i;
        // The active segment's distance to go is the arc to its end, which Beside set.
        EXPECT_NEAR(route.Segments[c.active].DistanceToGo, c.before_end, 1e-6);
        for (int64 i = c.active + 1; i <= last; ++i)
            EXPECT_EQ(route.Segments[i].DistanceToGo, route.Segments[i - 1].DistanceToGo + route.Segments[i].Length)
                << i;
        EXPECT_EQ(route.RemainingDistance, route.Segments[last].DistanceToGo);
        EXPECT_EQ(route.GuidanceDistance, route.Segments[c.guidance].DistanceToGo);
        // Unsigned: 100 m left and 100 m right both give 100.
        EXPECT_NEAR(route.CrossTrackDistance, std::fabs(c.off_track), 1e-7);
        // The route's own accessors read the guidance leg that following filled.
        EXPECT_EQ(route.GetActiveLegDistance(), route.GuidanceDistance);
        // The ETA accessor reads the PredictedTime that following wrote into the guidance leg.
        EXPECT_EQ(route.GetActiveLegEta(), route.GuidanceSegment->Leg->PredictedTime);
    }
}

TEST(RouteFollow, MovingAlongAStraightSegmentShortensEveryDistanceToGo)
{
    navigation_ptr navigation = FivePointPlan();
    ASSERT_NE(navigation, nullptr);
    zvnav_route& route = navigation->GetRoute();
    ASSERT_EQ(route.Segments.count, 7);
    const zvnav_route_segment& segment = route.Segments[2];

    // 30 km before the end of segment 2, the first half of the cut leg.
    const zvvector3d p = Beside(segment, 30000, 0);
    navigation->FollowAircraft(p, AlongTrack(segment, p, 120));
    ASSERT_EQ(route.ActiveSegment, &segment);
    const float64 remaining = route.RemainingDistance;
    std::vector<float64> legs;
    for (const zvnav_route_leg& leg : route.Legs)
        legs.push_back(leg.DistanceToGo);

    // 1000 m further along the circle.
    const zvvector3d moved = Turned(p, segment.PlaneNormal, 1000 / kRadius);
    navigation->FollowAircraft(moved, AlongTrack(segment, moved, 120));
    ASSERT_EQ(route.ActiveSegment, &segment);
    // Every metre moved comes off the remaining distance; the tolerance is a billionth of the
    // move.
    EXPECT_NEAR(remaining - route.RemainingDistance, 1000, 1000 * 1e-9);
    for (int64 i = 0; i < route.Legs.count; ++i)
    {
        // The start and the first waypoint lie behind and keep theirs.
        const float64 expected = i < 2 ? 0.0 : 1000.0;
        EXPECT_NEAR(legs[size_t(i)] - route.Legs[i].DistanceToGo, expected, 1000 * 1e-9) << i;
    }
}

TEST(RouteFollow, EachLegAheadCarriesItsSegmentsPlanAndTheTimeItIsReached)
{
    // Speeds below 10 m/s are timed at 10: 0 and 9.99 both use 10, while 150 uses 150.
    const struct
    {
        float64 speed, assumed;
    } cases[] = {{0, 10}, {9.99, 10}, {10, 10}, {150, 150}};
    navigation_ptr navigation = FivePointPlan();
    ASSERT_NE(navigation, nullptr);
    zvnav_route& route = navigation->GetRoute();
    ASSERT_EQ(route.Legs.count, 6);
    // A fixed clock, so predicted times can be checked against it.
    navigation->utc_time = 40000.5;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // Passed legs keep what they carried.
        for (int64 i = 0; i < 2; ++i)
        {
            // Sentinel values in legs 0 and 1, which lie behind segment 3, to show following
            // leaves them alone.
            route.Legs[i].DistanceToGo = 7;
            route.Legs[i].PlannedAltitude = 8;
            route.Legs[i].PlannedSpeed = 9;
            route.Legs[i].PredictedTime = 10;
        }

        const zvnav_route_segment& segment = route.Segments[3];
        const zvvector3d p = Beside(segment, 12000, 30);
        navigation->FollowAircraft(p, AlongTrack(segment, p, c.speed));
        ASSERT_EQ(route.ActiveSegment, &segment);
        for (int64 i = 0; i < route.Legs.count; ++i)
        {
            SCOPED_TRACE(i);
            const zvnav_route_leg& leg = route.Legs[i];
            if (i < 2)
            {
                EXPECT_EQ(leg.DistanceToGo, 7.0);
                EXPECT_EQ(leg.PlannedAltitude, 8.0);
                EXPECT_EQ(leg.PlannedSpeed, 9.0);
                EXPECT_EQ(leg.PredictedTime, 10.0);
                continue;
            }
            // A leg takes its values from the last segment that leads to it.
            const zvnav_route_segment& to = LastSegmentOf(route, leg);
            EXPECT_GT(to.PlannedAltitude, 0.0);
            EXPECT_EQ(leg.DistanceToGo, to.DistanceToGo);
            EXPECT_EQ(leg.PlannedAltitude, to.PlannedAltitude);
            EXPECT_EQ(leg.PlannedSpeed, to.PlannedSpeed);
            // Time reached is the clock plus the distance over the floored speed; at 150 m/s,
            // 15000 m add 100 s.
            EXPECT_EQ(leg.PredictedTime, 40000.5 + to.DistanceToGo / std::max(geo::Length(navigation->velocity), 10.0));
            EXPECT_NEAR(leg.PredictedTime, 40000.5 + to.DistanceToGo / c.assumed, 1e-9);
        }
    }
}

TEST(RouteFollow, PastTheEndOrInTheCaptureZoneOfTheNextTheNextSegmentIsActive)
{
    // Two hand-made legs: east along a map row, then north along a meridian.
    navigation_ptr navigation = navtest::NavigationFromPlan({});
    ASSERT_NE(navigation, nullptr);
    zvnav_route& route = navigation->GetRoute();
    ASSERT_EQ(route.Segments.count, 0);
    // The legs below are added by hand to an empty plan, each with its From, before their segments
    // are made.
    const zvvector2d corner{30060, 30000};
    for (const zvvector2d& to : {corner, zvvector2d{30060, 30060}})
    {
        zvnav_route_leg& leg = route.Legs.AppendNew();
        leg.Kind = zvstring("track");
        leg.Location = to;
    }
    route.Legs[0].From = {30000, 30000};
    route.Legs[1].From = corner;
    for (zvnav_route_leg& leg : route.Legs)
        leg.MakeSegments(route.Segments);
    ASSERT_EQ(route.Segments.count, 2);
    for (zvnav_route_segment& segment : route.Segments)
        segment.Length = geo::GreatCircleDistance(segment.From, segment.Location);

    // Passing the end moves on even at zero speed; inside the next segment's capture zone the move
    // comes early at 150 m/s east but not at 5 m/s; a point behind the active segment does not
    // move it back; past the last end nothing is active.
    const struct
    {
        const char* what;
        int64 from;  // active before the call; -1: none
        zvvector2d at;
        float64 east_speed;
        int64 active;
    } cases[] = {
        {"before the end of the first", -1, {30030, 30000}, 100, 0},
        {"past the end of the first", -1, {30060.5, 30000}, 0, 1},
        {"before the end of the first in the capture zone of the next", 0, {30055, 30030}, 150, 1},
        {"the same, too slow to be captured", 0, {30055, 30030}, 5, 0},
        {"behind the active segment it stays", 1, {30030, 30000}, 100, 1},
        {"past the end of the last", 1, {30060, 30061}, 0, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sets the segment that is active before the call, as an earlier call would have left it.
        route.ActiveSegment = c.from < 0 ? nullptr : &route.Segments[c.from];
        const zvvector3d p = zvgeo::MapToPosition(c.at, 0);
        // Eastward velocity at p, scaled to the case's speed.
        const zvvector3d v = Scaled(zvgeo::EastVector(p), c.east_speed);
        navigation->FollowAircraft(p, v);
        EXPECT_EQ(IndexOf(route, route.ActiveSegment), c.active);
        // Guidance matches the active segment here since each leg has one segment.
        EXPECT_EQ(IndexOf(route, route.GuidanceSegment), c.active);
    }
}

TEST(RouteFollow, ASecondCallWithTheSamePositionChangesNothing)
{
    // Includes a point 100 m before a turn and one past the end of the plan.
    const struct
    {
        const char* what;
        int64 segment;
        float64 before_end;
    } cases[] = {{"on the way", 3, 12000}, {"just before a turn", 1, 100}, {"past the end", 6, -100}};
    navigation_ptr navigation = FivePointPlan();
    ASSERT_NE(navigation, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        navigation->GetRoute().ActiveSegment = nullptr;
        const zvnav_route_segment& segment = navigation->GetRoute().Segments[c.segment];
        // 250 m off the track.
        const zvvector3d p = Beside(segment, c.before_end, 250);
        const zvvector3d v = AlongTrack(segment, p, 140);
        navigation->FollowAircraft(p, v);
        const snapshot first(*navigation);
        navigation->FollowAircraft(p, v);
        const snapshot second(*navigation);
        EXPECT_EQ(second.active, first.active);
        EXPECT_EQ(second.guidance, first.guidance);
        // Following twice from the same position must give the same segments, distances,
        // predictions and map position.
        EXPECT_EQ(second.values, first.values);
    }
}

TEST(RouteFollow, ARouteWithoutSegmentsGuidesNothing)
{
    navigation_ptr navigation = navtest::NavigationFromPlan({});
    ASSERT_NE(navigation, nullptr);
    zvnav_route& route = navigation->GetRoute();
    ASSERT_EQ(route.Segments.count, 0);
    // Nonzero starting values, so the checks below show following clears them.
    route.ActiveSegment = &route.DirectSegment;
    route.GuidanceSegment = &route.DirectSegment;
    route.RemainingDistance = 5;
    route.GuidanceDistance = 6;
    route.CrossTrackDistance = 7;
    const zvvector3d p = zvgeo::MapToPosition({30000, 30000}, 1000);
    // Position and velocity are still stored with nothing to follow.
    navigation->FollowAircraft(p, {1, 2, 3});
    EXPECT_EQ(route.ActiveSegment, nullptr);
    EXPECT_EQ(route.GuidanceSegment, nullptr);
    EXPECT_EQ(route.RemainingDistance, 0.0);
    EXPECT_EQ(route.GuidanceDistance, 0.0);
    EXPECT_EQ(route.CrossTrackDistance, 0.0);
    EXPECT_EQ(Xyz(navigation->position), Xyz(p));
    EXPECT_EQ(Xyz(navigation->velocity), (std::vector<float64>{1, 2, 3}));
    EXPECT_EQ(Xy(navigation->map_position), Xy(zvgeo::PositionToMap(p)));
}

TEST(RouteFollow, FollowingAllocatesNothing)
{
    navigation_ptr navigation = FivePointPlan();
    ASSERT_NE(navigation, nullptr);
    const zvnav_route_segment& segment = navigation->GetRoute().Segments[4];
    // The four placements cross the end of segment 4 and pass beyond it, and none of them may
    // allocate.
    const uint32 allocations = zvmemory::AllocationCount();
    for (const float64 before_end : {20000.0, 10000.0, 0.0, -100.0})
    {
        const zvvector3d p = Beside(segment, before_end, 40);
        navigation->FollowAircraft(p, AlongTrack(segment, p, 100));
    }
    EXPECT_EQ(zvmemory::AllocationCount(), allocations);
}
}  // namespace route_follow_tests
