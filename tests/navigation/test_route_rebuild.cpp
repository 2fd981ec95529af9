// The route rebuild: connections, generated default ways from the pool, legs, the great-circle
// segments and the capture-zone test.
#include "foundation/zvgeo.h"
#include "nav_test_plans.h"
#include "navigation/zvnav_geometry.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using navtest::navigation_ptr;
using navtest::Units;
using zvtest::Narrow;

std::vector<std::string> LegNames(const zvnav_route& route)
{
    std::vector<std::string> names;
    for (const zvnav_route_leg& leg : route.Legs)
        names.push_back(Narrow(leg.Identifier));
    return names;
}

std::vector<zvnav_route_way*> DefaultWays(const zvnav_route& route)
{
    std::vector<zvnav_route_way*> ways;
    for (zvnav_route_way* way : route.ExpandedWays)
        if (way->IsDefault())
            ways.push_back(way);
    return ways;
}

float64 Dot3(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float64 Angle(const zvvector3d& a, const zvvector3d& b)
{
    return std::acos(std::clamp(Dot3(a, b) / std::sqrt(Dot3(a, a) * Dot3(b, b)), -1.0, 1.0));
}

// Segments numbered by index, and a path through them whose element lengths add up.
void ExpectSegmentsAndPath(const zvnav_route& route)
{
    for (int64 i = 0; i < route.Segments.count; ++i)
        EXPECT_EQ(route.Segments[i].Uid, uint64(i));
    float64 sum = 0;
    for (const zvnav_route_path_element& e : route.Path)
        sum += e.Length;
    EXPECT_GT(route.Path.count, 0);
    EXPECT_GT(route.PathLength, 0.0);
    EXPECT_NEAR(sum, route.PathLength, 1e-6);
}
}  // namespace

TEST(RouteRebuild, WaypointsMakeLegsOnlyThroughTheDefaultWayBeforeThem)
{
    const float64 y = 30000;
    // A waypoint first: nothing leads to it. The last two lie closer than 0.001 map units.
    navigation_ptr navigation = navtest::NavigationFromPlan({
        navtest::Waypoint("FIRST", 100, {30000, y}),
        navtest::Waypoint("SECOND", 200, {30060, y + 20}),
        navtest::Waypoint("THIRD", 300, {30030, y + 50}),
        navtest::Waypoint("FOURTH", 400, {30030.0005, y + 50}),
    });
    ASSERT_NE(navigation, nullptr);
    const zvnav_route& route = navigation->GetRoute();
    EXPECT_EQ(LegNames(route), (std::vector<std::string>{"SECOND", "THIRD"}));
    ASSERT_EQ(route.ExpandedWays.count, 2);
    EXPECT_EQ(DefaultWays(route).size(), 2u);
    ASSERT_EQ(route.Legs.count, 2);

    const zvnav_route_leg& second = route.Legs[0];
    EXPECT_EQ(second.Uid, 201u);
    EXPECT_EQ(second.Location.x, 30060.0);
    EXPECT_EQ(second.MinAltitude, 1500.0);
    EXPECT_EQ(second.MaxAltitude, 4500.0);
    EXPECT_EQ(second.NavaidFrequency, 112300000.0);
    EXPECT_EQ(second.NavaidUid, 1400u);
    EXPECT_EQ(second.Previous, nullptr);
    EXPECT_EQ(Narrow(second.Kind), "track");
    EXPECT_EQ(second.VerticalMode, 0);
    // Nothing comes before the first leg, so its From stays (0, 0).
    EXPECT_EQ(second.From.x, 0.0);
    EXPECT_EQ(route.Legs[1].Previous, &route.Legs[0]);
    EXPECT_EQ(route.Legs[1].From.x, 30060.0);
    EXPECT_EQ(route.Legs[1].Uid, 301u);
    // The nominal distances are summed first; the legs' distances then come from the path.
    float64 by_path = 0;
    for (const zvnav_route_segment& segment : route.Segments)
        if (segment.Leg == &second)
            by_path += segment.Length;
    EXPECT_GT(by_path, 0.0);
    EXPECT_EQ(second.Distance, by_path);
    const float64 nominal = zvnav_geometry::GreatCircleDistance({30000, y}, {30060, y + 20}) +
                            zvnav_geometry::GreatCircleDistance({30060, y + 20}, {30030, y + 50});
    EXPECT_NEAR(route.NominalDistance, nominal, 1e-6);
    EXPECT_EQ(route.ActiveSegment, nullptr);
    EXPECT_EQ(route.GuidanceSegment, nullptr);
    EXPECT_EQ(route.RebuildPending, 0);
    ExpectSegmentsAndPath(route);
}

TEST(RouteRebuild, DefaultWayToAnApproachEntersAtTheTenMilePoint)
{
    const float64 y = 30000;
    const float64 elevation = 120;
    navigation_ptr navigation = navtest::NavigationFromPlan({
        navtest::Start("gate", {30000, y}, {1, 0}),
        navtest::Waypoint("MID", 300, {30100, y + 30}),
        navtest::Approach("RW09", 500, {30300, y}, {1, 0}, elevation),
    });
    ASSERT_NE(navigation, nullptr);
    zvnav_route& route = navigation->GetRoute();
    EXPECT_EQ(LegNames(route), (std::vector<std::string>{"gate", "MID", "RW09", "RW09"}));
    ASSERT_EQ(route.Legs.count, 4);
    ASSERT_EQ(route.Ways.count, 3);
    EXPECT_EQ(route.Ways[2]->ChosenEntry, 0u);

    const zvnav_route_leg& entry = route.Legs[2];
    EXPECT_EQ(entry.Uid, 501u);
    EXPECT_NEAR(entry.Location.x, 30300 - Units(18520, y), 1e-9);
    EXPECT_EQ(entry.Location.y, y);
    EXPECT_EQ(entry.MinAltitude, elevation + 609.6);
    EXPECT_EQ(entry.MaxAltitude, elevation + 609.6);
    EXPECT_EQ(entry.SpeedLimit, 108.03333333333335);
    EXPECT_EQ(entry.NavaidFrequency, 109900000.0);
    EXPECT_EQ(route.Legs[3].Uid, 502u);
    EXPECT_EQ(route.Legs[3].VerticalMode, -1);
    EXPECT_EQ(Narrow(route.Legs[0].Kind), "start");

    // Every leg ends in a segment that carries its constraints; short legs are one segment.
    ASSERT_EQ(route.Segments.count, 4);
    for (int64 i = 0; i < 4; ++i)
    {
        const zvnav_route_segment& s = route.Segments[i];
        EXPECT_EQ(s.Leg, &route.Legs[i]);
        EXPECT_EQ(s.MinAltitude, route.Legs[i].MinAltitude);
        EXPECT_EQ(s.SpeedLimit, route.Legs[i].SpeedLimit);
        EXPECT_NEAR(s.Location.x, route.Legs[i].Location.x, 1e-7);
        EXPECT_EQ(Narrow(s.Mode), "capture");
        if (i > 0)
        {
            EXPECT_EQ(s.From.x, route.Legs[i - 1].Location.x);
        }
    }
    EXPECT_EQ(Narrow(route.Segments[0].Kind), "start");
    ExpectSegmentsAndPath(route);

    // A second rebuild borrows the same default ways from the pool again.
    std::vector<zvnav_route_way*> before = DefaultWays(route);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(navigation->GetWayPool().count, 0);
    route.Rebuild();
    std::vector<zvnav_route_way*> after = DefaultWays(route);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(navigation->GetWayPool().count, 0);
    EXPECT_EQ(LegNames(route), (std::vector<std::string>{"gate", "MID", "RW09", "RW09"}));
    EXPECT_EQ(route.Legs[2].SpeedLimit, 108.03333333333335);

    // Without the approach the spare way stays in the pool. The expanded list still names the
    // approach until the rebuild, so it is deleted only afterwards.
    zvnav_route_way* approach = route.Ways.items[2];
    route.Ways.count = 2;
    route.Rebuild();
    delete approach;
    EXPECT_EQ(DefaultWays(route).size(), 1u);
    EXPECT_EQ(navigation->GetWayPool().count, 1);
    ExpectSegmentsAndPath(route);
}

TEST(RouteRebuild, RouteWithoutOwnerStaysAsItIs)
{
    zvnav_route route;
    route.Ways.Append(navtest::Start("gate", {30000, 30000}, {1, 0}));
    route.RebuildPending = 1;
    route.Rebuild();
    EXPECT_EQ(route.Legs.count, 0);
    EXPECT_EQ(route.ExpandedWays.count, 0);
    EXPECT_EQ(route.RebuildPending, 1);
    route.DeleteWays();
}

TEST(RouteRebuild, LongLegIsCutAlongTheGreatCircle)
{
    // About 5 degrees of great circle, slanting north-east: 4 segments.
    zvnav_route_leg leg;
    leg.Kind = zvstring("track");
    leg.From = {30000, 40000};
    leg.Location = {31000, 40570};
    leg.MinAltitude = 1000;
    leg.MaxAltitude = 2000;
    leg.SpeedLimit = 150;
    leg.NavaidFrequency = 5;
    leg.VerticalMode = -1;
    const zvvector3d p0 = zvgeo::MapToPosition(leg.From, 0);
    const zvvector3d p1 = zvgeo::MapToPosition(leg.Location, 0);
    const float64 total = Angle(p0, p1);
    const float64 t = 2 * std::sin(total / 2);
    ASSERT_EQ(int(40 * t + 1), 4) << t;
    zvslist<zvnav_route_segment> segments;
    segments.AppendNew();  // numbering covers the whole list
    leg.MakeSegments(segments);
    ASSERT_EQ(segments.count, 5);
    zvvector2d previous = leg.From;
    std::vector<float64> steps;
    for (int64 i = 1; i < 5; ++i)
    {
        const zvnav_route_segment& s = segments[i];
        EXPECT_EQ(s.Uid, uint64(i));
        EXPECT_EQ(s.Leg, &leg);
        EXPECT_EQ(Narrow(s.Kind), "track");
        EXPECT_EQ(s.VerticalMode, -1);
        EXPECT_EQ(s.NavaidFrequency, 5.0);
        EXPECT_EQ(s.From.x, previous.x);
        EXPECT_EQ(s.From.y, previous.y);
        // On the leg's great circle, in nearly equal steps that mirror about the middle.
        EXPECT_NEAR(Dot3(s.Position, s.PlaneNormal), 0.0, 1e-6);
        steps.push_back(Angle(zvgeo::MapToPosition(s.From, 0), s.Position));
        EXPECT_NEAR(steps.back(), total / 4, total * 0.02);
        const zvvector2d d{s.Location.x - s.From.x, s.Location.y - s.From.y};
        const float64 length = std::sqrt(d.x * d.x + d.y * d.y);
        EXPECT_NEAR(s.Direction.x, d.x / length, 1e-12);
        EXPECT_NEAR(s.Direction.y, d.y / length, 1e-12);
        const bool last = i == 4;
        EXPECT_EQ(s.MinAltitude, last ? 1000.0 : 0.0);
        EXPECT_EQ(s.MaxAltitude, last ? 2000.0 : 100000.0);
        EXPECT_EQ(s.SpeedLimit, last ? 150.0 : 1000.0);
        previous = s.Location;
    }
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_NEAR(steps[0], steps[3], 1e-9);
    EXPECT_NEAR(steps[1], steps[2], 1e-9);
    EXPECT_NEAR(steps[0] + steps[1] + steps[2] + steps[3], total, 1e-9);
    EXPECT_NEAR(previous.x, leg.Location.x, 1e-7);
    EXPECT_NEAR(previous.y, leg.Location.y, 1e-7);
    // Off the equator the great circle bulges towards the pole.
    EXPECT_GT(segments[2].Location.y, 40000 + 570 * (segments[2].Location.x - 30000) / 1000);

    // At most 100 map units: one segment straight to the leg's point.
    leg.Location = {30060, 40080};
    segments.Clear();
    leg.MakeSegments(segments);
    ASSERT_EQ(segments.count, 1);
    EXPECT_EQ(segments[0].Location.x, 30060.0);
    EXPECT_NEAR(segments[0].Direction.x, 0.6, 1e-12);
    EXPECT_NEAR(segments[0].Direction.y, 0.8, 1e-12);
    EXPECT_EQ(segments[0].MaxAltitude, 2000.0);
}

TEST(RouteRebuild, CaptureZone)
{
    const float64 y = 32768;  // the equator
    zvnav_route_leg leg;
    leg.Kind = zvstring("track");
    leg.From = {30000, y};
    leg.Location = {30090, y};
    zvslist<zvnav_route_segment> segments;
    leg.MakeSegments(segments);
    ASSERT_EQ(segments.count, 1);
    const zvnav_route_segment& segment = segments[0];

    // Points north of the track at x = 30020, flying north at 330 m/s (allowed up to 41342 m,
    // capped at 37040 m) or east along the track (allowed 0).
    const auto position_at = [&](float64 metres_north) {
        const zvvector2d m{30020, y};
        const zvvector3d p = zvgeo::MapToPosition(m, 0);
        const float64 a = metres_north / zvgeo::kEarthRadius;
        const zvvector3d up{p.x / zvgeo::kEarthRadius, p.y / zvgeo::kEarthRadius, 0};
        return zvvector3d{up.x * std::cos(a) * zvgeo::kEarthRadius, up.y * std::cos(a) * zvgeo::kEarthRadius,
                          std::sin(a) * zvgeo::kEarthRadius};
    };
    const auto north_velocity = [&](const zvvector3d& p, float64 speed) {
        const zvvector3d n = zvgeo::NorthVector(p);
        return zvvector3d{n.x * speed, n.y * speed, n.z * speed};
    };
    const auto east_velocity = [&](const zvvector3d& p, float64 speed) {
        const zvvector3d e = zvgeo::EastVector(p);
        return zvvector3d{e.x * speed, e.y * speed, e.z * speed};
    };
    const struct
    {
        float64 north;
        bool flying_north;
        float64 speed;
        bool expected;
    } cases[] = {
        {0, true, 330, true},     {37000, true, 330, true},  {37100, true, 330, false},
        {0, false, 330, false},   {0, false, 100, false},    {1000, true, 100, true},
        {5000, true, 100, false}, {-30000, true, 330, true},
    };
    for (const auto& c : cases)
    {
        const zvvector3d p = position_at(c.north);
        const zvvector3d v = c.flying_north ? north_velocity(p, c.speed) : east_velocity(p, c.speed);
        EXPECT_EQ(segment.IsInCaptureZone(p, v), c.expected) << c.north << " " << c.flying_north << " " << c.speed;
    }

    // Beyond the end (less half the capture distance) or before the start: no capture.
    for (float64 x : {30088.0, 29995.0})
    {
        const zvvector3d p = zvgeo::MapToPosition({x, y}, 0);
        EXPECT_FALSE(segment.IsInCaptureZone(p, north_velocity(p, 100))) << x;
    }

    // Only track segments are captured.
    zvnav_route_segment other = segment;
    const zvvector3d p = position_at(0);
    for (const char* kind : {"start", "heading"})
    {
        other.Kind = zvstring(kind);
        EXPECT_FALSE(other.IsInCaptureZone(p, north_velocity(p, 330))) << kind;
    }
}

TEST(RouteRebuild, ConnectionsTakeTheCheapestAllowedPair)
{
    const float64 y = 30000;
    // The waypoint lies too far aside for the straight-out exit and nearer the left turn; it lies
    // west of the approach, whose straight-in entry needs an arrival from the east, and nearer the
    // north side entry.
    navigation_ptr navigation = navtest::NavigationFromPlan({
        navtest::Departure("RW", 200, {30000, y}, {1, 0}, 50),
        navtest::Waypoint("W", 300, {30020, y + 45}),
        navtest::Approach("APP", 500, {30300, y + 40}, {-1, 0}, 80),
    });
    ASSERT_NE(navigation, nullptr);
    const zvnav_route& route = navigation->GetRoute();
    EXPECT_EQ(route.Ways[0]->ChosenExit, 1u);
    EXPECT_EQ(route.Ways[1]->ChosenEntry, 0u);
    EXPECT_EQ(route.Ways[1]->ChosenExit, 0u);
    EXPECT_EQ(route.Ways[2]->ChosenEntry, 2u);
    EXPECT_EQ(LegNames(route), (std::vector<std::string>{"RW", "D-RW", "D-RW", "W", "APP", "S-APP", "APP"}));
    ASSERT_EQ(route.Legs.count, 7);
    const zvnav_route_leg& entry = route.Legs[4];
    EXPECT_EQ(entry.Uid, 501u);
    EXPECT_NEAR(entry.Location.x, 30300 + Units(18520, y + 40), 1e-9);
    EXPECT_NEAR(entry.Location.y, y + 40 + Units(9260, y + 40), 1e-9);
    EXPECT_EQ(entry.MinAltitude, 80 + 609.6);
    EXPECT_EQ(route.Legs[1].SpeedLimit, 128.61111111111111);
    EXPECT_EQ(route.Legs[1].VerticalMode, 1);
    EXPECT_EQ(route.Legs[6].VerticalMode, -1);
    ExpectSegmentsAndPath(route);
}
