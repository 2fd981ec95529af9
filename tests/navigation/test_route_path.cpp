// The flown path: turn geometry of hand-built segments, capture points, the path of rebuilt
// routes and the point at a distance along it.
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "nav_test_plans.h"
#include "navigation/zvnav_geometry.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using navtest::navigation_ptr;

// Radius in metres that every arc of a rebuilt route is expected to have; the rebuilt-route test
// divides it by zvgeo::MapUnitLength to compare it in map units.
constexpr float64 kFreshRadiusMetres = 72.02222222222223 * 72.02222222222223 * 0.32123016036896307;

zvvector2d Sub(const zvvector2d& a, const zvvector2d& b) { return {a.x - b.x, a.y - b.y}; }
float64 Norm(const zvvector2d& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
zvvector2d Normalised(const zvvector2d& a) { return {a.x / Norm(a), a.y / Norm(a)}; }

// Direction of travel where the element starts.
zvvector2d StartDirection(const zvnav_route_path_element& e)
{
    if (!e.IsArc)
        return Normalised(Sub(e.EndPoint, e.StartPoint));
    const zvvector2d r = Normalised(Sub(e.StartPoint, e.Centre));
    // Turning the unit radius r by -90 degrees gives the clockwise tangent and by +90 degrees the
    // counter-clockwise one. For example, a start due east of the centre, r = (1, 0), gives (0,
    // -1) clockwise and (0, 1) counter-clockwise.
    return e.Clockwise ? zvvector2d{r.y, -r.x} : zvvector2d{-r.y, r.x};
}

// Direction of travel where the element ends, worked out like StartDirection but from the end
// point.
zvvector2d EndDirection(const zvnav_route_path_element& e)
{
    if (!e.IsArc)
        return Normalised(Sub(e.EndPoint, e.StartPoint));
    const zvvector2d r = Normalised(Sub(e.EndPoint, e.Centre));
    return e.Clockwise ? zvvector2d{r.y, -r.x} : zvvector2d{-r.y, r.x};
}

void ExpectNear(const zvvector2d& a, const zvvector2d& b, float64 tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

// Consecutive elements join without a gap or a kink; arcs keep their radius.
void ExpectSmooth(const zvslist<zvnav_route_path_element>& elements, zvvector2d start_direction, float64 radius)
{
    // direction carries the previous element's end direction, so each element's start tangent is
    // checked against it; the first element is checked against the caller's start direction.
    zvvector2d direction = start_direction;
    for (int64 i = 0; i < elements.count; ++i)
    {
        const zvnav_route_path_element& e = elements[i];
        const std::string at = "element " + std::to_string(i);
        // Gap check: each element after the first must start where the one before it ended.
        if (i > 0)
            ExpectNear(e.StartPoint, elements[i - 1].EndPoint, 1e-9, at + " start");
        // A zero-length element has no direction, so its tangent check is skipped.
        if (Norm(Sub(e.EndPoint, e.StartPoint)) > 0)
            ExpectNear(StartDirection(e), direction, 1e-9, at + " tangent");
        if (e.IsArc)
        {
            // Both ends of an arc must lie on the circle of the given radius about its centre.
            EXPECT_NEAR(Norm(Sub(e.StartPoint, e.Centre)), radius, 1e-9) << at;
            EXPECT_NEAR(Norm(Sub(e.EndPoint, e.Centre)), radius, 1e-9) << at;
        }
        else
        {
            // A line element stores its end point as Centre, and this is compared exactly.
            ExpectNear(e.Centre, e.EndPoint, 0, at + " line centre");
        }
        direction = EndDirection(e);
    }
}

// Builds a capture-mode track segment from from to location, with Direction set to the unit vector
// between them.
zvnav_route_segment Track(zvvector2d from, zvvector2d location)
{
    zvnav_route_segment segment;
    segment.Kind = zvstring("track");
    segment.Mode = zvstring("capture");
    segment.From = from;
    segment.Location = location;
    segment.Direction = Normalised(Sub(location, from));
    return segment;
}

// Adds the Length of every path element, for comparison with PathLength.
float64 SumOfLengths(const zvnav_route& route)
{
    float64 sum = 0;
    for (const zvnav_route_path_element& e : route.Path)
        sum += e.Length;
    return sum;
}
}  // namespace

TEST(RoutePath, TurnCases)
{
    const zvvector2d p{30000, 30000};
    // A radius of 1 map unit means every case offset reads directly in radii.
    const float64 r = 1;
    // Each case gives the direction of flight arriving at p, the segment's track and end, and the
    // expected elements. Each element is written as {IsArc, Clockwise, owned by previous}; for
    // example, {1, 0, 1} is a counter-clockwise arc still owned by the previous segment.
    const struct
    {
        const char* name;
        zvvector2d direction;  // of travel at p
        zvvector2d track;      // of the segment
        zvvector2d location;   // the segment's end, relative to p
        // Per element: arc or line, clockwise, owned by the previous segment.
        std::vector<std::array<int, 3>> elements;
    } cases[] = {
        {"left, track ahead", {1, 0}, {0, 1}, {10, 20}, {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}},
        {"right, track ahead", {1, 0}, {0, -1}, {10, -20}, {{0, 0, 1}, {1, 1, 1}, {1, 1, 0}, {0, 0, 0}}},
        {"left, track at one radius", {1, 0}, {0, 1}, {1, 20}, {{1, 0, 1}, {1, 0, 0}, {0, 0, 0}}},
        {"left, S-turn", {1, 0}, {0, 1}, {0.5, 20}, {{1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
        {"right, S-turn", {1, 0}, {0, -1}, {-0.9, -20}, {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"left, track behind the circle", {1, 0}, {0, 1}, {-3, 20}, {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
        {"half-way reversal to the left", {1, 0}, {-0.8, 0.6}, {-10, 20}, {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}},
        {"7.9 degrees is no turn", {1, 0}, {std::cos(7.9 * zvmath::kPi / 180), std::sin(7.9 * zvmath::kPi / 180)}, {40, 5.549}, {{0, 0, 0}}},
        {"8.2 degrees turns", {1, 0}, {std::cos(8.2 * zvmath::kPi / 180), std::sin(8.2 * zvmath::kPi / 180)}, {336.93, 22.79}, {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}},
        {"already past the end", {0, 1}, {0, 1}, {0, -2}, {}},
    };
    for (const auto& c : cases)
    {
        const zvvector2d location{p.x + c.location.x, p.y + c.location.y};
        // previous arrives at p from 10 units west. The segment ends at location and starts 30
        // units back along its track.
        zvnav_route_segment previous = Track({p.x - 10, p.y}, p);
        zvnav_route_segment segment = Track(Sub(location, {c.track.x * 30, c.track.y * 30}), location);
        // Uses the case's exact unit track rather than the value Normalised gave, so no rounding
        // enters Direction.
        segment.Direction = c.track;
        zvslist<zvnav_route_path_element> elements;
        zvvector2d point = p;
        // point goes in as the start of the turn and comes back as the position after the last
        // element built.
        segment.BuildPathElements(elements, point, c.direction, r, &previous);
        ASSERT_EQ(elements.count, int64(c.elements.size())) << c.name;
        for (int64 i = 0; i < elements.count; ++i)
        {
            const zvnav_route_path_element& e = elements[i];
            EXPECT_EQ(e.IsArc, c.elements[size_t(i)][0]) << c.name << " " << i;
            EXPECT_EQ(e.Clockwise, c.elements[size_t(i)][1]) << c.name << " " << i;
            // The third flag selects the owner: 1 expects &previous and 0 expects &segment.
            EXPECT_EQ(e.Segment, c.elements[size_t(i)][2] ? &previous : &segment) << c.name << " " << i;
            // Freshly built elements carry no capture flag and no length yet.
            EXPECT_EQ(e.Captured, 0);
            EXPECT_EQ(e.Length, 0.0);
        }
        SCOPED_TRACE(c.name);
        // In the "already past the end" case, location lies 2 units behind p along the flight, so
        // nothing is built and point stays at p.
        if (elements.count == 0)
        {
            ExpectNear(point, p, 0, "unmoved");
            continue;
        }
        ExpectNear(elements[0].StartPoint, p, 0, "first start");
        // The single-element case (7.9 degrees) is one straight line, so smoothness is only
        // checked when there are two or more elements.
        if (elements.count > 1)
            ExpectSmooth(elements, c.direction, r);
        ExpectNear(point, location, 1e-9, "point at the end");
        ExpectNear(elements[elements.count - 1].EndPoint, location, 1e-9, "last end");
        // The turn ends on the track, flying along it.
        if (elements.count > 1)
        {
            // The element before the final line is the last piece of the turn.
            const zvnav_route_path_element& last_turn = elements[elements.count - 2];
            const zvvector2d off = Sub(last_turn.EndPoint, location);
            // The cross product of the offset with the unit track is the perpendicular distance
            // from the track line; zero means the turn ends on the track.
            EXPECT_NEAR(off.x * c.track.y - off.y * c.track.x, 0, 1e-9);
            ExpectNear(EndDirection(last_turn), c.track, 1e-9, "onto the track");
        }
    }
}

TEST(RoutePath, TurnWithStraightRunSplitsAtHalfWay)
{
    const zvvector2d p{30000, 30000};
    zvnav_route_segment previous = Track({p.x - 10, p.y}, p);
    zvnav_route_segment segment = Track({p.x + 10, p.y - 20}, {p.x + 10, p.y + 20});
    zvslist<zvnav_route_path_element> elements;
    zvvector2d point = p;
    // Flying east with radius 1 onto a northbound track 10 units ahead gives a run, two halves of
    // one arc, and a final line.
    segment.BuildPathElements(elements, point, {1, 0}, 1, &previous);
    ASSERT_EQ(elements.count, 4);
    // Run 9, then a quarter circle about (9, 1) split where the flight heads north-east.
    ExpectNear(elements[0].EndPoint, {p.x + 9, p.y}, 1e-9, "run");
    // The centre lies one radius to the left of travel, at (9, 1), so the quarter circle meets the
    // track x = 10 at (10, 1).
    ExpectNear(elements[1].Centre, {p.x + 9, p.y + 1}, 1e-9, "centre");
    const float64 h = std::sqrt(0.5);
    // Half-way, the radius from (9, 1) points at -45 degrees, which gives (9 + h, 1 - h) with h =
    // sqrt(0.5).
    ExpectNear(elements[1].EndPoint, {p.x + 9 + h, p.y + 1 - h}, 1e-9, "half-way");
    ExpectNear(elements[2].EndPoint, {p.x + 10, p.y + 1}, 1e-9, "on the track");
}

TEST(RoutePath, CapturePoints)
{
    zvnav_route_segment next = Track({-100, 0}, {100, 0});  // along +x through the origin
    const float64 r = 2;
    const float64 g = std::sqrt(7.0);
    // With r = 2, shift is about 0.586. It is the expected offset from the track for the line
    // crossing at 45 degrees, where a perpendicular crossing is captured a full r away.
    const float64 shift = (1 - std::sqrt(0.5)) * r;
    const auto line = [](zvvector2d a, zvvector2d b) {
        zvnav_route_path_element e;
        e.StartPoint = a;
        e.EndPoint = b;
        // A line's Centre is its end point, as in built paths.
        e.Centre = b;
        return e;
    };
    // Arcs of radius 3 about m from angle a0 to a1 (degrees).
    const auto arc = [](zvvector2d m, float64 a0, float64 a1, bool clockwise) {
        zvnav_route_path_element e;
        e.IsArc = 1;
        e.Clockwise = clockwise;
        e.Centre = m;
        // Angles are in degrees about m. For example, (0, 4) with a0 = 0 starts at (3, 4).
        e.StartPoint = {m.x + 3 * std::cos(a0 * zvmath::kPi / 180), m.y + 3 * std::sin(a0 * zvmath::kPi / 180)};
        e.EndPoint = {m.x + 3 * std::cos(a1 * zvmath::kPi / 180), m.y + 3 * std::sin(a1 * zvmath::kPi / 180)};
        return e;
    };
    const struct
    {
        const char* name;
        zvnav_route_path_element element;
        float64 radius;
        bool found;
        zvvector2d point;
    } cases[] = {
        {"line crossing the shifted track", line({0, 10}, {0, -10}), r, true, {0, 2}},
        {"line from the right side", line({3, -10}, {3, 10}), r, true, {3, -2}},
        {"line starting inside the zone", line({0, 1}, {0, -10}), r, true, {0, 1 - 0.11}},
        {"line ending before the zone", line({0, 10}, {0, 5}), r, false, {}},
        {"slanting line", line({0, 10}, {10, 0}), r, true, {10 - shift, shift}},
        {"parallel line", line({0, 5}, {10, 5}), r, false, {}},
        {"clockwise arc, first candidate", arc({0, 4}, 0, -120, true), 1, true, {0.75 * g, 1.75}},
        {"clockwise arc, second candidate", arc({0, 4}, -100, -170, true), 1, true, {-0.75 * g, 1.75}},
        {"counter-clockwise arc", arc({0, 2}, -135, -30, false), 1, true, {0.75 * g, -0.25}},
        {"counter-clockwise arc, second candidate", arc({0, 2}, -170, -100, false), 1, true, {-0.75 * g, -0.25}},
        {"arc too far away", arc({0, 10}, 0, -120, true), 1, false, {}},
        {"arc span misses both", arc({0, 4}, 90, 30, true), 1, false, {}},
        {"arc wider than half a turn", arc({0, 4}, 100, -100, true), 1, true, {0.75 * g, 1.75}},
    };
    for (const auto& c : cases)
    {
        // point is preset far away, so a found point can only pass if FindCapturePoint wrote it.
        zvvector2d point{-999, -999};
        EXPECT_EQ(next.FindCapturePoint(c.element, c.radius, point), c.found) << c.name;
        if (c.found)
            ExpectNear(point, c.point, 1e-9, c.name);
    }

    // Behind the next segment's start (less half the radius) a candidate does not count.
    zvnav_route_segment late = Track({0, 0}, {100, 0});
    zvvector2d point;
    // The second candidate is at x = -0.75·√7 ≈ -1.98. That is behind the start at x = 0 by more
    // than half the radius (0.5), so it is rejected.
    EXPECT_FALSE(late.FindCapturePoint(arc({0, 4}, -100, -170, true), 1, point));
    // Only a track segment has a capture point.
    late.Kind = zvstring("start");
    EXPECT_FALSE(late.FindCapturePoint(line({0, 10}, {0, -10}), r, point));
}

TEST(RoutePath, EmptyRouteHasAnEmptyPath)
{
    zvnavigation_config config;
    // A default config gives a route with no segments.
    navigation_ptr navigation(zvnavigation::Create(config.Route));
    ASSERT_NE(navigation, nullptr);
    const zvnav_route& route = navigation->GetRoute();
    EXPECT_EQ(route.Path.count, 0);
    EXPECT_EQ(route.PathLength, 0.0);
    EXPECT_EQ(route.TotalDistance, 0.0);
    EXPECT_EQ(route.PlannedCruiseAltitude, 0.0);
    // With no profile, both tops read -1.
    EXPECT_EQ(route.TopOfClimbDistance, -1.0);
    EXPECT_EQ(route.TopOfDescentDistance, -1.0);
    zvvector2d point{5, 5};
    // On an empty path, the point comes back as (0, 0) whatever its input was.
    route.GetPathPointAtDistance(100, point);
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
}

TEST(RoutePath, RebuiltRouteTurnsWithTheFreshRadiusAndCaptures)
{
    const float64 y = 30000;
    navigation_ptr navigation = navtest::NavigationFromPlan({
        navtest::Start("gate", {30000, y}, {1, 0}),
        navtest::Waypoint("EAST", 100, {30100, y + 4}),   // about 2.3 degrees: no turn
        navtest::Waypoint("NORTH", 200, {30110, y + 104}),  // then a left turn
        navtest::Waypoint("WEST", 300, {30010, y + 114}),
    });
    ASSERT_NE(navigation, nullptr);
    // The map position's y of 33000 is the row whose unit length scales the radius below.
    navigation->map_position = {31000, 33000};
    zvnav_route& route = navigation->GetRoute();
    // A cruise altitude of 0 puts both tops at the start: the profile splits no element, so every
    // element keeps the length it was built with.
    route.CruiseAltitude = 0;
    route.Rebuild();
    EXPECT_EQ(route.TopOfClimbDistance, 0.0);
    EXPECT_EQ(route.TopOfDescentDistance, -1.0);
    // Expected arc radius in map units at that row.
    const float64 radius = kFreshRadiusMetres / zvgeo::MapUnitLength(33000);

    ASSERT_EQ(route.Segments.count, 4);
    ASSERT_GE(route.Path.count, 4);
    // The first track: one straight line, cut where the turn onto the next begins.
    const zvnav_route_path_element& first = route.Path[0];
    EXPECT_EQ(first.IsArc, 0);
    // The first element belongs to the first track segment, Segments[1], not to the start segment,
    // and it is flagged as captured.
    EXPECT_EQ(first.Segment, &route.Segments[1]);
    EXPECT_EQ(first.Captured, 1);
    // The cut lies short of EAST, but no further from it than this multiple of the radius.
    EXPECT_LT(Norm(Sub(first.EndPoint, {30100, y + 4})), 1.01 * 1.7320520231213874 * radius + 1e-9);
    EXPECT_GT(Norm(Sub(first.EndPoint, {30100, y + 4})), 0.0);

    int arcs = 0;
    for (const zvnav_route_path_element& e : route.Path)
    {
        if (e.IsArc)
        {
            ++arcs;
            EXPECT_NEAR(Norm(Sub(e.StartPoint, e.Centre)), radius, 1e-9);
        }
        EXPECT_EQ(e.VerticalMode, 0);
    }
    EXPECT_GE(arcs, 2);
    // Smoothness starts from the direction of the chord from gate to EAST.
    ExpectSmooth(route.Path, Normalised({100, 4}), radius);
    ExpectNear(route.Path[route.Path.count - 1].EndPoint, {30010, y + 114}, 1e-9, "path end");

    // Lengths: lines by the great circle, arcs by angle, radius and scale; their sum.
    for (const zvnav_route_path_element& e : route.Path)
    {
        float64 expected = 0;
        if (e.IsArc)
        {
            // Swept angle is the difference of the end and start bearings about the centre,
            // negated for clockwise arcs and wrapped into [0, 2π). For example, clockwise from 0
            // to -90 degrees gives -π/2, negated to π/2.
            float64 swept = std::atan2(e.EndPoint.y - e.Centre.y, e.EndPoint.x - e.Centre.x) -
                            std::atan2(e.StartPoint.y - e.Centre.y, e.StartPoint.x - e.Centre.x);
            if (e.Clockwise)
                swept = -swept;
            if (swept < 0)
                swept += 2 * zvmath::kPi;
            // Arc lengths use the map unit length at the centre's y.
            expected = swept * radius * zvgeo::MapUnitLength(e.Centre.y);
        }
        else
        {
            expected = zvnav_geometry::GreatCircleDistance(e.StartPoint, e.EndPoint);
        }
        // Relative tolerance, so long elements are not held to an absolute 1e-6.
        EXPECT_NEAR(e.Length, expected, 1e-6 * (1 + expected));
    }
    EXPECT_NEAR(SumOfLengths(route), route.PathLength, 1e-6);
    // Every segment's length is what its elements add up to, the turn's first half included.
    for (const zvnav_route_segment& s : route.Segments)
    {
        float64 owned = 0;
        for (const zvnav_route_path_element& e : route.Path)
            if (e.Segment == &s)
                owned += e.Length;
        // A segment's length includes the first half of a turn that its elements own.
        EXPECT_NEAR(s.Length, owned, 1e-6);
    }
}

TEST(RoutePath, PointAtDistance)
{
    zvnav_route route;
    const auto add = [&](zvvector2d start, zvvector2d end, zvvector2d centre, uint8 arc, uint8 clockwise,
                         float64 length) {
        zvnav_route_path_element& e = route.Path.AppendNew();
        e.StartPoint = start;
        e.EndPoint = end;
        e.Centre = centre;
        e.IsArc = arc;
        e.Clockwise = clockwise;
        e.Length = length;
    };
    // The three elements are 1000, 3000 and 2000 long, 6000 in all. With RemainingDistance 6000,
    // the whole path lies ahead.
    add({0, 0}, {10, 0}, {10, 0}, 0, 0, 1000);
    // The counter-clockwise half circle passes (15, 5) half-way along, so 2500 = 1000 + 1500 lands
    // there.
    add({10, 0}, {10, 10}, {10, 5}, 1, 0, 3000);   // a left half circle
    add({10, 10}, {8, 12}, {10, 12}, 1, 1, 2000);  // a clockwise quarter circle
    route.RemainingDistance = 6000;
    // 5000 is 1000 into the 2000-long quarter circle, which is half-way. The radius from (10, 12)
    // then points at -135 degrees, giving (10 - c, 12 - c).
    const float64 c = std::cos(zvmath::kPi / 4) * 2;
    const struct
    {
        float64 ahead;
        zvvector2d point;
    } cases[] = {
        {6000, {8, 12}}, {7000, {8, 12}},  {250, {2.5, 0}},     {1000, {10, 0}},
        {2500, {15, 5}}, {5000, {10 - c, 12 - c}}, {0, {0, 0}}, {-10, {0, 0}},
    };
    for (const auto& k : cases)
    {
        zvvector2d point{-1, -1};
        route.GetPathPointAtDistance(k.ahead, point);
        ExpectNear(point, k.point, 1e-9, std::to_string(k.ahead));
    }
    route.RemainingDistance = 4000;  // 2000 m flown already
    zvvector2d point;
    // 500 ahead of the 2000 already flown is 2500 from the path start, which is again (15, 5).
    route.GetPathPointAtDistance(500, point);
    ExpectNear(point, {15, 5}, 1e-9, "measured from the remaining distance");
}
