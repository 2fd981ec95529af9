// The vertical and speed profile and the path split, against a reference worked out here step by
// step, and on hand-made paths.
#include "nav_test_plans.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using navtest::navigation_ptr;

// Used by the reference as altitude gained per unit of distance when climbing (kGc) and lost when
// descending (kGd).
constexpr float64 kGc = 0.08229;
constexpr float64 kGd = 0.04937;

// What the profile reads of a segment and what it should write.
struct reference_segment
{
    // The first five fields are copied from the segment; the rest are the values the profile is
    // expected to write.
    float64 length, min_altitude, max_altitude, speed_limit;
    int vertical;
    float64 floor = 0, ceiling = 0, entry_speed = 0, limit_altitude = 0, limit_distance = 0;
    float64 target = 0, target_distance = 0, altitude = 0, speed = 0;
};

struct reference_profile
{
    std::vector<reference_segment> segments;
    float64 cruise = 0, top_of_climb = -1, top_of_descent = -1;
};

// The eight steps, written out on plain numbers.
reference_profile Reference(const zvnav_route& route)
{
    reference_profile p;
    for (const zvnav_route_segment& s : route.Segments)
        p.segments.push_back({s.Length, s.MinAltitude, s.MaxAltitude, s.SpeedLimit, s.VerticalMode});
    std::vector<reference_segment>& g = p.segments;
    const size_t n = g.size();
    float64 total = 0;
    for (const reference_segment& s : g)
        total += s.length;
    // Altitude where a climb at kGc from the first segment's minimum meets a descent at kGd to the
    // last segment's minimum, over 0.8 of the total length. The climb distance x solves a0 + x·kGc
    // = an + (0.8·T − x)·kGd.
    const float64 raw = (g[n - 1].min_altitude - g[0].min_altitude + 0.8 * total * kGd) / (kGc + kGd) * kGc +
                        g[0].min_altitude;
    // Truncated down to a whole multiple of 304.8, then capped by the route's CruiseAltitude.
    p.cruise = std::min(std::trunc(raw / 304.8) * 304.8, route.CruiseAltitude);
    EXPECT_NEAR(std::trunc(raw / 304.8), std::trunc(raw * 0.0032808398950131233), 0.0);

    // Forward pass. A descent segment (vertical < 0) gets the lowest ceiling and the slowest speed
    // limit seen since the last non-descent segment, then tightens them with its own. Any other
    // segment restarts them from its own maximum altitude and limit, and takes its floor, the
    // cruise ceiling and CruiseSpeed.
    float64 lid = p.cruise, slowest = 1000;
    for (reference_segment& s : g)
    {
        if (s.vertical < 0)
        {
            s.ceiling = lid;
            s.entry_speed = slowest;
            lid = std::min(lid, s.max_altitude);
            slowest = std::min(slowest, s.speed_limit);
            continue;
        }
        s.floor = s.min_altitude;
        s.ceiling = p.cruise;
        s.entry_speed = route.CruiseSpeed;
        lid = s.max_altitude;
        slowest = s.speed_limit;
    }
    // Backward pass. A climb segment's ceiling drops to the lowest maximum altitude among climb
    // segments from it to the end, capped by cruise. A descent segment's floor rises to the
    // highest minimum among descent segments from it to the end.
    float64 top = p.cruise, bottom = 0;
    for (size_t k = n; k-- > 0;)
    {
        if (g[k].vertical > 0)
            top = g[k].ceiling = std::min(top, g[k].max_altitude);
        if (g[k].vertical < 0)
            bottom = g[k].floor = std::max(bottom, g[k].min_altitude);
    }
    // Backward pass. a is the binding maximum altitude ahead and t the length between this segment
    // and it. A segment whose own maximum is below a + t·kGd becomes the new binding limit with t
    // = 0. The start value of 100000 binds nothing.
    float64 a = 100000, t = 0;
    for (size_t k = n; k-- > 0;)
    {
        if (g[k].max_altitude < a + t * kGd)
            a = g[k].max_altitude, t = 0;
        g[k].limit_altitude = a;
        g[k].limit_distance = t;
        t += g[k].length;
    }
    float64 altitude = 0, along = 0;
    for (reference_segment& s : g)
    {
        const float64 climbed = altitude + s.length * kGc;
        // The top of climb is set once, at the first segment whose climb would come within 10 of
        // cruise. It lies (cruise − altitude)/kGc into that segment.
        if (p.top_of_climb == -1 && climbed > p.cruise - 10)
        {
            p.top_of_climb = along + std::max(0.0, (p.cruise - altitude) / kGc);
            altitude = p.cruise;
        }
        // Highest altitude here from which a descent at kGd still meets the binding limit ahead.
        const float64 reachable = s.limit_altitude + s.limit_distance * kGd;
        // The top of descent is set once, when at cruise and the reachable altitude falls more
        // than 1 below it. It sits before the segment's end by the distance needed to descend from
        // cruise to the reachable altitude.
        if (p.top_of_descent < 1 && altitude > p.cruise - 10 && reachable < p.cruise - 1)
            p.top_of_descent = along + s.length - (p.cruise - reachable) / kGd;
        along += s.length;
        // The planned altitude is the lowest of cruise, the climb, the reachable altitude and the
        // ceiling, raised to at least the floor.
        s.altitude = std::max(s.floor, std::min(std::min(p.cruise, climbed), std::min(reachable, s.ceiling)));
        altitude = s.altitude;
    }
    float64 speed = 1000, distance = 0;
    for (size_t k = n; k-- > 0;)
    {
        // Below 3048, the limit is also capped at 128.61111111111111.
        const float64 limit = g[k].altitude < 3048 ? std::min(g[k].speed_limit, 128.61111111111111) : g[k].speed_limit;
        if (limit < speed + distance * 0.0015550890288469014)
            speed = limit, distance = 0;
        // The last segment's target is always TerminalSpeed, at distance -11112.
        if (k == n - 1)
            speed = route.TerminalSpeed, distance = -11112;
        g[k].target = speed;
        g[k].target_distance = distance;
        distance += g[k].length;
    }
    // Forward from TerminalSpeed, each segment's speed grows with its length. It is capped by
    // CruiseSpeed and by its target plus the allowance for the distance to that target.
    float64 v = route.TerminalSpeed;
    for (reference_segment& s : g)
        v = s.speed = std::min({route.CruiseSpeed, v + s.length * 0.0038877225721172535,
                                s.target + s.target_distance * 0.0015550890288469014});
    return p;
}

// One expected element: its length and its start and end altitudes.
struct piece
{
    float64 length, start, end;
};

// The split, on plain numbers: per segment the lengths of its elements in path order.
std::vector<piece> ReferenceSplit(const std::vector<std::vector<float64>>& elements, const reference_profile& p)
{
    std::vector<piece> out;
    float64 altitude = 0, along = 0;
    for (size_t k = 0; k < elements.size(); ++k)
    {
        const reference_segment& s = p.segments[k];
        // Slope needed to reach the segment's planned altitude; segments 1 or shorter get 0.
        float64 slope = s.length > 1 ? (s.altitude - altitude) / s.length : 0;
        float64 used = 0;
        // Emits the first part of the element, then re-aims the slope over what remains of the
        // segment.
        const auto cut = [&](float64& rest, float64 first, float64 rise) {
            out.push_back({first, altitude, altitude + rise});
            altitude += rise;
            along += first;
            used += first;
            rest -= first;
            slope = (s.altitude - altitude) / (s.length - used);
        };
        for (float64 rest : elements[k])
        {
            // A top of climb causes a cut only when it lies more than 1 inside the element.
            if (p.top_of_climb - along > 1 && p.top_of_climb < along + rest - 1)
                cut(rest, p.top_of_climb - along, (p.top_of_climb - along) * kGc);
            if (p.top_of_descent > along && p.top_of_descent < along + rest)
                cut(rest, p.top_of_descent - along, 0);
            bool held = false;
            // A descent shallower than 0.9·kGd is flown level until begin, then at kGd. For
            // example, dropping 100 over 10000 gives begin = 10000 − 100/kGd ≈ 7974.5, so a first
            // element of 5000 is held level.
            if (slope < 0 && slope > -0.9 * kGd)
            {
                const float64 begin = s.length - (altitude - s.altitude) / kGd;
                if (begin >= used + rest)
                    held = true;
                else if (begin > used)
                    cut(rest, begin - used, 0);
            }
            float64 end = altitude;
            // Before the top of climb the element climbs at kGc. From the top of descent on it
            // follows the slope unless held. With both tops at -1, the slope branch covers every
            // element.
            if (along < p.top_of_climb - 0.1)
                end = altitude + rest * kGc;
            else if (along >= p.top_of_descent - 0.1 && !held)
                end = altitude + slope * rest;
            out.push_back({rest, altitude, end});
            altitude = end;
            along += rest;
            used += rest;
        }
        // Each segment ends exactly at its planned altitude, so no rounding carries into the next
        // one.
        altitude = s.altitude;
    }
    return out;
}

std::vector<std::vector<float64>> ElementsBySegment(const zvnav_route& route, const zvslist<zvnav_route_path_element>& path)
{
    std::vector<std::vector<float64>> lengths(size_t(route.Segments.count));
    for (const zvnav_route_path_element& e : path)
        lengths[size_t(e.Segment - route.Segments.items)].push_back(e.Length);
    return lengths;
}

// A hand-made route: segments of the given lengths and planned altitudes, each one straight
// element per length in its list, the elements laid along the map's x axis.
struct hand_route
{
    zvnav_route route;

    // All segments are appended before any element takes a pointer into Segments. Each element
    // advances x by its length over 1000.
    hand_route(const std::vector<float64>& planned, const std::vector<std::vector<float64>>& elements)
    {
        route.Segments.Clear();
        for (size_t k = 0; k < planned.size(); ++k)
        {
            zvnav_route_segment& s = route.Segments.AppendNew();
            s.PlannedAltitude = planned[k];
            for (float64 l : elements[k])
                s.Length += l;
        }
        float64 x = 30000;
        for (size_t k = 0; k < planned.size(); ++k)
            for (float64 l : elements[k])
            {
                zvnav_route_path_element& e = route.Path.AppendNew();
                e.StartPoint = {x, 32768};
                x += l / 1000;
                e.EndPoint = {x, 32768};
                e.Centre = e.EndPoint;
                e.Length = l;
                e.Segment = &route.Segments[int64(k)];
            }
    }
};

void ExpectPieces(const zvnav_route& route, const std::vector<piece>& expected)
{
    ASSERT_EQ(route.Path.count, int64(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const zvnav_route_path_element& e = route.Path[int64(i)];
        EXPECT_NEAR(e.Length, expected[i].length, 1e-6) << i;
        EXPECT_NEAR(e.StartAltitude, expected[i].start, 1e-6) << i;
        EXPECT_NEAR(e.EndAltitude, expected[i].end, 1e-6) << i;
        if (i > 0)
        {
            // Consecutive pieces must join exactly along x.
            EXPECT_EQ(e.StartPoint.x, route.Path[int64(i) - 1].EndPoint.x) << i;
        }
    }
}
}  // namespace

TEST(RouteProfile, DepartureWaypointsAndApproachFollowTheReference)
{
    const float64 y = 36000;
    zvnav_route_waypoint* one = navtest::Waypoint("ONE", 300, {30100, y + 30});
    zvnav_route_waypoint* two = navtest::Waypoint("TWO", 400, {30230, y - 10});
    one->Altitude = {0, 100000};
    two->Altitude = {2000, 100000};
    navigation_ptr navigation = navtest::NavigationFromPlan({
        navtest::Departure("RW", 200, {30000, y}, {1, 0}, 100),
        one,
        two,
        navtest::Approach("APP", 500, {30330, y}, {1, 0}, 50),
    });
    ASSERT_NE(navigation, nullptr);
    navigation->map_position = {30100, y};
    zvnav_route& route = navigation->GetRoute();
    route.Rebuild();
    // A rebuild yields more segments than the four planned points.
    ASSERT_GT(route.Segments.count, 5);
    EXPECT_GT(route.TotalDistance, 180000.0);
    EXPECT_LT(route.TotalDistance, 230000.0);

    // Every written value is compared with the reference computed from the rebuilt segments.
    const reference_profile p = Reference(route);
    EXPECT_EQ(route.PlannedCruiseAltitude, p.cruise);
    EXPECT_GT(p.cruise, 3048.0);
    EXPECT_EQ(std::fmod(route.PlannedCruiseAltitude, 304.8), 0.0);
    EXPECT_LE(route.PlannedCruiseAltitude, route.CruiseAltitude);
    EXPECT_GT(p.top_of_climb, 0.0);
    EXPECT_GT(p.top_of_descent, p.top_of_climb);
    EXPECT_NEAR(route.TopOfClimbDistance, p.top_of_climb, 1e-6);
    EXPECT_NEAR(route.TopOfDescentDistance, p.top_of_descent, 1e-6);
    for (int64 k = 0; k < route.Segments.count; ++k)
    {
        const zvnav_route_segment& s = route.Segments[k];
        const reference_segment& r = p.segments[size_t(k)];
        EXPECT_EQ(s.AltitudeFloor, r.floor) << k;
        EXPECT_EQ(s.AltitudeCeiling, r.ceiling) << k;
        EXPECT_EQ(s.EntrySpeedLimit, r.entry_speed) << k;
        EXPECT_EQ(s.DescentLimitAltitude, r.limit_altitude) << k;
        EXPECT_NEAR(s.DescentLimitDistance, r.limit_distance, 1e-6) << k;
        EXPECT_EQ(s.SpeedTarget, r.target) << k;
        EXPECT_NEAR(s.SpeedTargetDistance, r.target_distance, 1e-6) << k;
        EXPECT_NEAR(s.PlannedAltitude, r.altitude, 1e-6) << k;
        EXPECT_NEAR(s.PlannedSpeed, r.speed, 1e-9) << k;
        if (s.PlannedAltitude < 3048)
        {
            EXPECT_LE(s.SpeedTarget, 128.61111111111111) << k;
        }
        EXPECT_LE(s.PlannedSpeed, route.CruiseSpeed) << k;
        const float64 before = k ? route.Segments[k - 1].PlannedSpeed : route.TerminalSpeed;
        // Speed may not rise by more than the length times the same growth rate the reference
        // uses.
        EXPECT_LE(s.PlannedSpeed, before + s.Length * 0.0038877225721172535 + 1e-9) << k;
    }
    const zvnav_route_segment& last = route.Segments[route.Segments.count - 1];
    EXPECT_EQ(last.SpeedTarget, route.TerminalSpeed);
    EXPECT_EQ(last.SpeedTargetDistance, -11112.0);
    // The legs measure their segments; the planned values stay with the segments.
    float64 legs = 0;
    for (const zvnav_route_leg& leg : route.Legs)
    {
        legs += leg.Distance;
        EXPECT_EQ(leg.PlannedAltitude, 0.0);
    }
    EXPECT_NEAR(legs, route.TotalDistance, 1e-6);
    EXPECT_NEAR(route.TotalDistance, route.PathLength, 1e-6);

    // The split path: pieces, altitudes, lengths that still add up.
    ExpectPieces(route, ReferenceSplit(ElementsBySegment(route, route.PathScratch), p));
    float64 sum = 0;
    for (const zvnav_route_path_element& e : route.Path)
        sum += e.Length;
    EXPECT_NEAR(sum, route.PathLength, 1e-6);
    EXPECT_GT(route.Path.count, route.PathScratch.count);
}

TEST(RouteProfile, ShortRouteNeverReachesTheTopOfClimb)
{
    const float64 y = 32768;
    // Map units per 1000 along this row.
    const float64 km = navtest::Units(1000, y);
    zvnav_route_waypoint* high = navtest::Waypoint("HIGH", 300, {30000 + 10 * km, y});
    high->Altitude = {1500, 100000};
    zvnav_route_waypoint* low = navtest::Waypoint("LOW", 200, {30000 + 5 * km, y});
    low->Altitude = {0, 100000};
    navigation_ptr navigation = navtest::NavigationFromPlan({navtest::Start("gate", {30000, y}, {1, 0}), low, high});
    ASSERT_NE(navigation, nullptr);
    navigation->map_position = {30000, y};
    zvnav_route& route = navigation->GetRoute();
    route.Rebuild();
    EXPECT_EQ(route.PlannedCruiseAltitude, 3 * 304.8);
    // Each segment's climb at kGc stays more than 10 below the cruise level, so no top of climb is
    // found. A top of descent needs the aircraft near cruise, so none is found either.
    EXPECT_EQ(route.TopOfClimbDistance, -1.0);
    EXPECT_EQ(route.TopOfDescentDistance, -1.0);
    ASSERT_EQ(route.Segments.count, 3);
    EXPECT_NEAR(route.Segments[1].PlannedAltitude, route.Segments[1].Length * kGc, 1e-9);
    // HIGH's minimum of 1500 is the floor that raises this segment's planned altitude.
    EXPECT_EQ(route.Segments[2].PlannedAltitude, 1500.0);
    // Each element climbs along its segment's slope, ending at its planned altitude.
    ExpectPieces(route, ReferenceSplit(ElementsBySegment(route, route.PathScratch), Reference(route)));
    for (const zvnav_route_path_element& e : route.Path)
    {
        const zvnav_route_segment& s = *e.Segment;
        // Segment 1 starts from 0; segment 2 starts from segment 1's planned altitude.
        const float64 start = &s == &route.Segments[2] ? route.Segments[1].PlannedAltitude : 0.0;
        EXPECT_NEAR(e.EndAltitude - e.StartAltitude, (s.PlannedAltitude - start) / s.Length * e.Length, 1e-9);
    }
    EXPECT_NEAR(route.Path[route.Path.count - 1].EndAltitude, 1500, 1e-9);
}

TEST(RouteProfile, SplitAtTheTopsAndDelayedShallowDescent)
{
    // Altitude after climbing 3000 at kGc.
    const float64 level = 3000 * kGc;
    const struct
    {
        const char* name;
        std::vector<float64> planned;
        std::vector<std::vector<float64>> elements;
        float64 top_of_climb, top_of_descent;
        std::vector<piece> expected;
    } cases[] = {
        {"climb then cruise then descend",
         {level - 2000 * kGd},
         {{5000, 5000}},
         3000,
         8000,
         {{3000, 0, level}, {2000, level, level}, {3000, level, level}, {2000, level, level - 2000 * kGd}}},
        {"shallow descent held level, then at the gradient",
         {1000, 900},
         {{10000}, {5000, 5000}},
         -1,
         -1,
         {{10000, 0, 1000},
          {5000, 1000, 1000},
          {10000 - 100 / kGd - 5000, 1000, 1000},
          {100 / kGd, 1000, 900}}},
        {"descent beginning before the element",
         {1000, 900},
         {{10000}, {8000, 2000}},
         -1,
         -1,
         {{10000, 0, 1000}, {10000 - 100 / kGd, 1000, 1000}, {8000 - (10000 - 100 / kGd), 1000, 1000 - (8000 - (10000 - 100 / kGd)) * kGd}, {2000, 1000 - (8000 - (10000 - 100 / kGd)) * kGd, 900}}},
        {"steep descent follows its slope",
         {1000, 500},
         {{10000}, {5000, 5000}},
         -1,
         -1,
         {{10000, 0, 1000}, {5000, 1000, 750}, {5000, 750, 500}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        hand_route hand(c.planned, c.elements);
        // The tops are set by hand, so SplitPath reads them without a rebuild.
        hand.route.TopOfClimbDistance = c.top_of_climb;
        hand.route.TopOfDescentDistance = c.top_of_descent;
        hand.route.SplitPath();
        ExpectPieces(hand.route, c.expected);
        // The split points lie where the pieces' lengths put them.
        float64 x = 30000;
        for (const zvnav_route_path_element& e : hand.route.Path)
        {
            EXPECT_NEAR(e.StartPoint.x, x, 1e-9);
            x += e.Length / 1000;
            EXPECT_NEAR(e.EndPoint.x, x, 1e-9);
        }
    }
}
