/*
 * Tests display_moving_map's route layers (legs, route waypoints, constraint circles and the
 * destination runway mark) first on a route_recorder that records painter calls, then on a real
 * painter. route_map_test supplies the map and a route_builder named build. Tests build the route
 * with AddLeg, Segments, Line, Arc and Activate, placing points with RouteAt. Frame fixes k = 2,
 * so a route point lands at twice its RouteAt offset on the canvas. Symbols pairs each TextureRect
 * with the TextStyled right after it to recover a symbol's label and colour. MapRoutePainter draws
 * every layer through painter_fixture and checks vertex colours and the painter's stack.
 */
#include "map_route_test_support.h"
#include "paint/map/display_moving_map.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using map_test::kPi;
// Degrees to radians, used by the arc test.
constexpr float64 kDegree = kPi / 180;

class MapRoute : public route_map_test
{
protected:
    void SetUp() override
    {
        route_map_test::SetUp();
        // Every test starts north up, centred on kRouteCentre with radius 100; tests that need
        // another view call Frame again.
        Frame(kRouteCentre, 100, kPi / 2);
    }
    // k = 2 canvas units per map unit at the centre; north up when heading is pi/2.
    void Frame(const zvvector2d& centre, float64 radius, float64 heading) { FrameMap(map, centre, 2, radius, heading); }
    // Four legs: AAA (20, 0), BBB (40, 0), CCC (40, 20) and RWY27L (60, 20) on the canvas.
    void FourLegs()
    {
        build.AddLeg("AAA", RouteAt(10, 0));
        build.AddLeg("BBB", RouteAt(20, 0));
        build.AddLeg("CCC", RouteAt(20, 10));
        build.AddLeg("RWY27L", RouteAt(30, 10));
        build.Segments();
    }
    // Canvas centre, colour index and label of every symbol, in drawing order.
    struct symbol
    {
        float32 x, y;
        int32 colour;
        std::string label;
    };
    // For each TextureRect the centre is x + w/2, y + h/2. The colour is the highest index
    // HasColour matches, or -1 when none does. The label comes only from a TextStyled op directly
    // after it and is otherwise empty.
    std::vector<symbol> Symbols() const
    {
        std::vector<symbol> found;
        for (size_t i = 0; i < paint.ops.size(); ++i)
        {
            const display_op& op = paint.ops[i];
            if (op.name != "TextureRect")
                continue;
            symbol s{op.values[0] + op.values[2] / 2, op.values[1] + op.values[3] / 2, -1, ""};
            for (int32 c = 0; c < display_moving_map::kColourCount; ++c)
                if (HasColour(op, c))
                    s.colour = c;
            if (i + 1 < paint.ops.size() && paint.ops[i + 1].name == "TextStyled")
                s.label = Narrow(paint.ops[i + 1].text);
            found.push_back(s);
        }
        return found;
    }
};

TEST_F(MapRoute, EmptyRouteDrawsOnlyTheRunwayMarkAtMapOrigin)
{
    // Map (0, 0) lies at canvas (-2, -2), inside the radius.
    Frame({1, 1}, 10, kPi / 2);
    map.DrawRoute(paint);
    const std::vector<std::string> mark = {"PushTranslate", "PushRotate", "PolygonStyled", "Pop",
                                           "TextStyled",    "TextStyled", "Pop"};
    EXPECT_EQ(paint.Names(), mark);
    const display_op& translate = paint.ops[0];
    // The translate carries the mark's canvas position, (-2, -2).
    EXPECT_FLOAT_EQ(translate.values[0], -2);
    EXPECT_FLOAT_EQ(translate.values[1], -2);
    // Direction (1, 0): a bar 2 s long and 0.28 s wide starting at the mark, outline 0.1 s.
    const std::vector<float32> outline = {-2, -1.72f, 2, -1.72f, 2, -2.28f, -2, -2.28f, 0.2f};
    // The values are four corners as x y pairs followed by the outline width, 0.2 = 0.1 s.
    const std::vector<float32>& drawn = paint.ops[2].values;
    ASSERT_EQ(drawn.size(), outline.size());
    for (size_t i = 0; i < outline.size(); ++i)
        EXPECT_NEAR(drawn[i], outline[i], 1e-5) << i;
    EXPECT_TRUE(HasColour(paint.ops[2], display_moving_map::kColourDestinationRunway));

    // With no legs, none of these layers records anything, even though map (0, 0) is inside the
    // radius.
    for (auto draw : {+[](display_moving_map& m, route_recorder& p) { m.DrawRouteLegs(p); },
                      +[](display_moving_map& m, route_recorder& p) { m.DrawRouteWaypoints(p, true); },
                      +[](display_moving_map& m, route_recorder& p) { m.DrawConstraintCircles(p); },
                      +[](display_moving_map& m, route_recorder& p) {
                          m.DrawRouteWaypointsWithConstraints(p, true, 0, 1524);
                      }})
    {
        paint.ops.clear();
        draw(map, paint);
        EXPECT_TRUE(paint.ops.empty());
    }
    paint.ops.clear();
    // DrawDestinationRunwayDefault records the same mark sequence as DrawRoute does on an empty
    // route.
    map.DrawDestinationRunwayDefault(paint);
    EXPECT_EQ(paint.Names(), mark);

    // Map (0, 0) outside the radius: nothing at all.
    Frame({100, 100}, 10, kPi / 2);
    paint.ops.clear();
    // Centre (100, 100) puts map (0, 0) at (-200, -200), beyond radius 10.
    map.DrawRoute(paint);
    map.DrawDestinationRunway(paint, true);
    EXPECT_TRUE(paint.ops.empty());
}

TEST_F(MapRoute, RunwayMarkTurnsWithTheMapAndFollowsTheLastLeg)
{
    FourLegs();
    // The last leg's Direction sets the bar's direction, here north.
    build.route.Legs[3].Direction = {0, 1};
    Frame(kRouteCentre, 100, 0.3);
    map.DrawDestinationRunway(paint, false);
    ASSERT_EQ(paint.Named("PushRotate").size(), 1u);
    // The rotation is pi/2 minus the heading, so heading 0.3 gives about 1.2708 rad.
    EXPECT_FLOAT_EQ(paint.Named("PushRotate")[0].values[0], float32(kPi / 2 - 0.3));
    // Direction (0, 1): u = (0, 2), n = 0.07 s (-2, 0), points relative to the mark.
    const display_op translate = paint.ops[0];
    const std::vector<float32> outline = {-0.28f, 0, -0.28f, 4, 0.28f, 4, 0.28f, 0, 0.2f};
    const std::vector<float32> drawn = paint.Named("PolygonStyled")[0].values;
    ASSERT_EQ(drawn.size(), outline.size());
    // Only the corner pairs are taken relative to the translate; the width is checked on its own.
    for (size_t i = 0; i + 1 < outline.size(); ++i)
        EXPECT_NEAR(drawn[i] - translate.values[i % 2], outline[i], 1e-5) << i;
    EXPECT_NEAR(drawn.back(), 0.2f, 1e-6);
}

TEST_F(MapRoute, RunwayNameDropsRwyOnlyBeforeSomething)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"RWY27L", "27L"}, {"RWY", "RWY"}, {"RWY9", "9"}, {"RW27", "RW27"}, {"27L", "27L"}, {"", ""}, {"XRWY27", "XRWY27"}};
    for (const auto& [name, shown] : cases)
    {
        const zvstring result = display_moving_map::RunwayName(zvstring(name));
        EXPECT_TRUE(result == zvstring(shown)) << name;
    }
}

TEST_F(MapRoute, RunwayTextsOfTheTwoLayers)
{
    FourLegs();
    build.route.Destination.Identifier = zvstring("EDDF");
    const float32 s = 2;
    // The last leg at canvas (60, 20).
    map.DrawDestinationRunway(paint, false);
    std::vector<display_op> texts = paint.Named("TextStyled");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Narrow(texts[0].text), "EDDF");
    EXPECT_EQ(Narrow(texts[1].text), "27L");
    EXPECT_FLOAT_EQ(texts[0].values[0], 60 + 0.7f * s);
    EXPECT_FLOAT_EQ(texts[0].values[1], 20);
    EXPECT_FLOAT_EQ(texts[1].values[1], 20 - 0.7f * s);
    for (const display_op& text : texts)
    {
        EXPECT_EQ(text.alignment, 32);
        EXPECT_FLOAT_EQ(text.values[2], s);
        EXPECT_TRUE(HasColour(text, display_moving_map::kColourDestinationRunway));
    }
    // The painter is left in the runway green.
    EXPECT_EQ(std::vector<float32>(paint.colour, paint.colour + 4), (std::vector<float32>{0.4f, 1.0f, 0.4f, 0.9f}));

    paint.ops.clear();
    // DrawRoute instead keeps the full name RWY27L, places the two texts 0.5 s either side of the
    // leg's y and uses alignment 16 for the identifier.
    map.DrawRoute(paint);
    texts = paint.Named("TextStyled");
    std::vector<display_op> runway;
    for (const display_op& text : texts)
        if (HasColour(text, display_moving_map::kColourDestinationRunway))
            runway.push_back(text);
    ASSERT_EQ(runway.size(), 2u);
    EXPECT_EQ(Narrow(runway[0].text), "EDDF");
    EXPECT_EQ(Narrow(runway[1].text), "RWY27L");
    EXPECT_FLOAT_EQ(runway[0].values[1], 20 + 0.5f * s);
    EXPECT_FLOAT_EQ(runway[1].values[1], 20 - 0.5f * s);
    EXPECT_EQ(runway[0].alignment, 16);
}

TEST_F(MapRoute, HighlightUsesTheNextWaypointColourOnlyWhenFlyingToTheLastLeg)
{
    FourLegs();
    struct highlight_case
    {
        bool highlight;
        int64 active;
        int32 colour;
    };
    // Only highlight with active leg 3, the last of four, selects the next-waypoint colour.
    // Without highlight, with an earlier active leg or with none, the mark stays in the runway
    // colour.
    const highlight_case cases[] = {{true, 3, display_moving_map::kColourNextWaypoint},
                                    {false, 3, display_moving_map::kColourDestinationRunway},
                                    {true, 1, display_moving_map::kColourDestinationRunway},
                                    {true, -1, display_moving_map::kColourDestinationRunway}};
    for (const highlight_case& c : cases)
    {
        build.Activate(c.active);
        paint.ops.clear();
        map.DrawDestinationRunway(paint, c.highlight);
        const std::vector<display_op> outline = paint.Named("PolygonStyled");
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_TRUE(HasColour(outline[0], c.colour)) << c.highlight << " " << c.active;
    }
}

TEST_F(MapRoute, RouteLegsStartOneElementBeforeTheGuidanceSegment)
{
    FourLegs();
    // Line i runs from RouteAt(10 i, 0) to RouteAt(10 i + 5, 0) and belongs to segment i, so it
    // starts at canvas x 20 i: 0, 20, 40 and 60.
    for (int64 i = 0; i < 4; ++i)
        build.Line(RouteAt(10 * float64(i), 0), RouteAt(10 * float64(i) + 5, 0), i);
    // Guidance segment, first element drawn (canvas x of its start).
    const std::vector<std::pair<int64, float32>> cases = {{-1, 40}, {0, 0}, {1, 0}, {2, 20}, {3, 40}};
    for (const auto& [guidance, first_x] : cases)
    {
        build.Activate(guidance);
        paint.ops.clear();
        map.DrawRouteLegs(paint);
        const std::vector<display_op> lines = paint.Named("Line");
        ASSERT_FALSE(lines.empty());
        EXPECT_FLOAT_EQ(lines.front().values[0], first_x) << guidance;
        EXPECT_FLOAT_EQ(lines.back().values[0], 60) << guidance;
        // Every element from the first drawn to the last one at x 60 is drawn, e.g. (60 - 20) / 20
        // + 1 = 3 lines for guidance 2.
        EXPECT_EQ(lines.size(), size_t((60 - first_x) / 20 + 1)) << guidance;
    }
    // A guidance segment that owns no element counts as none: the last two.
    build.route.GuidanceSegment = &build.route.DirectSegment;
    paint.ops.clear();
    map.DrawRouteLegs(paint);
    ASSERT_EQ(paint.Named("Line").size(), 2u);
    EXPECT_FLOAT_EQ(paint.Named("Line")[0].values[0], 40);
}

TEST_F(MapRoute, PathPiecesTakeTheActiveColourByUidAndAreNotCulled)
{
    FourLegs();
    build.Line(RouteAt(0, 0), RouteAt(10, 0), 0);
    build.Line(RouteAt(10, 0), RouteAt(20, 0), 1);
    // Far outside the radius of 100 canvas units.
    build.Line(RouteAt(20, 0), RouteAt(500, 0), 2);
    // Segment 1 is active, so its line alone takes the active-leg colour.
    build.Activate(1);
    map.DrawRoute(paint);
    const std::vector<display_op> lines = paint.Named("Line");
    ASSERT_EQ(lines.size(), 3u);
    const int32 expected[] = {display_moving_map::kColourRoute, display_moving_map::kColourActiveLeg,
                              display_moving_map::kColourRoute};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(HasColour(lines[i], expected[i])) << i;
        EXPECT_FLOAT_EQ(lines[i].values[4], 0.002f);
    }
    // The active line spans canvas x 20 to 40.
    EXPECT_FLOAT_EQ(lines[1].values[0], 20);
    EXPECT_FLOAT_EQ(lines[1].values[2], 40);
    // The third line ends at canvas x 1000, ten times the radius, and is still drawn.
    EXPECT_FLOAT_EQ(lines[2].values[2], 1000);

    // The same uid in a segment that is not the active one's list entry still counts.
    build.route.Segments[2].Uid = 101;
    // Pieces are coloured by comparing their segment's Uid with the active segment's. Giving
    // segment 2 that uid, 101, turns its line active too.
    paint.ops.clear();
    map.DrawRouteLegs(paint);
    EXPECT_TRUE(HasColour(paint.Named("Line").back(), display_moving_map::kColourActiveLeg));
}

TEST_F(MapRoute, PolarAnglesCoverTheCircle)
{
    struct angle_case
    {
        float32 u, v;
        float64 angle;
    };
    // The cases fix the result range as [0, 2 pi), measured counter-clockwise from +u, and put (0,
    // 0) at 3 pi / 2.
    const angle_case cases[] = {{1, 0, 0},           {1, 1, kPi / 4},      {0, 1, kPi / 2}, {-1, 1, 3 * kPi / 4},
                                {-1, 0, kPi},        {-1, -1, 5 * kPi / 4}, {0, -1, 3 * kPi / 2},
                                {1, -1, 7 * kPi / 4}, {0, 0, 3 * kPi / 2}};
    for (const angle_case& c : cases)
        EXPECT_NEAR(display_moving_map::PolarAngle(c.u, c.v), c.angle, 1e-12) << c.u << " " << c.v;
}

TEST_F(MapRoute, ArcsRunThroughTwoPiAndReversedArcsExchangeTheirAngles)
{
    FourLegs();
    // Gives a point 5 map units from the route centre at the given angle; at k = 2 every arc has
    // canvas radius 10 around canvas (0, 0).
    const auto point = [](float64 degrees) {
        return RouteAt(5 * std::cos(degrees * kDegree), 5 * std::sin(degrees * kDegree));
    };
    build.Arc(point(350), point(10), kRouteCentre, false, 0);
    build.Arc(point(350), point(10), kRouteCentre, true, 0);
    build.Arc(point(10), point(350), kRouteCentre, false, 0);
    map.DrawRoute(paint);
    const std::vector<display_op> arcs = paint.Named("ArcBand");
    // ArcBand values are centre x, centre y, radius, width 0.002, start angle and end angle.
    ASSERT_EQ(arcs.size(), 3u);
    for (const display_op& arc : arcs)
    {
        EXPECT_NEAR(arc.values[0], 0, 1e-4);
        EXPECT_NEAR(arc.values[1], 0, 1e-4);
        EXPECT_NEAR(arc.values[2], 10, 1e-4);
        EXPECT_FLOAT_EQ(arc.values[3], 0.002f);
        EXPECT_TRUE(HasColour(arc, display_moving_map::kColourRoute));
    }
    // 350 to 10 degrees: 20 degrees through 2 pi.
    EXPECT_NEAR(arcs[0].values[4], 350 * kDegree, 1e-5);
    EXPECT_NEAR(arcs[0].values[5], 370 * kDegree, 1e-5);
    // Reversed: exchanged first, so 10 to 350.
    EXPECT_NEAR(arcs[1].values[4], 10 * kDegree, 1e-5);
    EXPECT_NEAR(arcs[1].values[5], 350 * kDegree, 1e-5);
    EXPECT_NEAR(arcs[2].values[4], 10 * kDegree, 1e-5);
    EXPECT_NEAR(arcs[2].values[5], 350 * kDegree, 1e-5);
}

TEST_F(MapRoute, WithoutActiveSegmentRouteWaypointsShowOnlyTheNextWaypointAtMapOrigin)
{
    FourLegs();
    build.Line(RouteAt(0, 0), RouteAt(10, 0), 0);
    // Map (0, 0) at canvas (-2, -2), the legs far outside the radius.
    Frame({1, 1}, 10, kPi / 2);
    // Without an active leg, only the next-waypoint symbol is drawn, at map (0, 0), with an empty
    // label inside one translate.
    map.DrawRouteWaypoints(paint, true);
    EXPECT_EQ(paint.Names(), (std::vector<std::string>{"PushTranslate", "TextureRect", "TextStyled", "Pop"}));
    const std::vector<symbol> drawn = Symbols();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].x, -2);
    EXPECT_FLOAT_EQ(drawn[0].y, -2);
    EXPECT_EQ(drawn[0].colour, display_moving_map::kColourNextWaypoint);
    EXPECT_EQ(drawn[0].label, "");

    // Legs around the map and (0, 0) far away: nothing, since no leg is the active one.
    Frame(kRouteCentre, 100, kPi / 2);
    paint.ops.clear();
    // Legs inside radius 100 still draw nothing without an active leg, and map (0, 0) now lies
    // outside.
    map.DrawRouteWaypoints(paint, false);
    EXPECT_TRUE(paint.ops.empty());
}

TEST_F(MapRoute, RouteWaypointLinesStartAtTheActiveLeg)
{
    FourLegs();
    struct line_case
    {
        int64 active;
        bool extend;
        std::vector<float32> first;  // x0, y0, x1, y1 of the first line
        size_t count;
    };
    // Extended: Q - (P - Q) x 2 x radius x k = 20 - 20 x 2 x 200.
    const line_case cases[] = {{0, false, {20, 0, 0, 0}, 4},
                               {0, true, {20, 0, 0, 0}, 4},
                               {1, false, {40, 0, 20, 0}, 3},
                               {1, true, {40, 0, -7980, 0}, 3}};
    // Lines run from each leg back to the one before it. With leg 0 active, the first line goes
    // from AAA to canvas (0, 0) whether or not extend is set. With leg 1 active, it goes from BBB
    // to AAA, or, with extend, far past AAA along the same line.
    for (const line_case& c : cases)
    {
        build.Activate(c.active);
        paint.ops.clear();
        map.DrawRouteWaypoints(paint, c.extend);
        const std::vector<display_op> lines = paint.Named("Line");
        ASSERT_EQ(lines.size(), c.count) << c.active << c.extend;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(lines[0].values[i], c.first[i], 1e-3) << c.active << c.extend << i;
        EXPECT_FLOAT_EQ(lines[0].values[4], 0.002f);
        EXPECT_TRUE(HasColour(lines[0], display_moving_map::kColourActiveLeg));
        // Later lines join consecutive legs in the route colour.
        EXPECT_TRUE(HasColour(lines[1], display_moving_map::kColourRoute));
        EXPECT_FLOAT_EQ(lines.back().values[0], 60);
        EXPECT_FLOAT_EQ(lines.back().values[2], 40);
    }
}

TEST_F(MapRoute, FlownWaypointAndLastLegNeverTakeTheRouteWaypointSymbol)
{
    FourLegs();
    // Leg 1, BBB, is flown to; AAA lies behind it and RWY27L is the last leg.
    build.Activate(1);
    using draw_fn = void (*)(display_moving_map&, route_recorder&);
    struct layer_case
    {
        const char* name;
        draw_fn draw;
        std::vector<std::string> route_waypoints;
    };
    // DrawRoute gives AAA and CCC the route-waypoint symbol, while DrawRouteWaypoints leaves out
    // AAA, the leg behind the active one, so only CCC.
    const layer_case cases[] = {
        {"route", [](display_moving_map& m, route_recorder& p) { m.DrawRoute(p); }, {"AAA", "CCC"}},
        {"waypoints", [](display_moving_map& m, route_recorder& p) { m.DrawRouteWaypoints(p, false); }, {"CCC"}}};
    for (const layer_case& c : cases)
    {
        paint.ops.clear();
        c.draw(map, paint);
        std::vector<std::string> route_waypoints;
        std::vector<symbol> next;
        for (const symbol& s : Symbols())
        {
            if (s.colour == display_moving_map::kColourRouteWaypoint)
                route_waypoints.push_back(s.label);
            else if (s.colour == display_moving_map::kColourNextWaypoint)
                next.push_back(s);
            else
                ADD_FAILURE() << c.name << " symbol in colour " << s.colour;
            EXPECT_FALSE(s.x == 60 && s.y == 20) << c.name << ": a symbol on the last leg";
        }
        EXPECT_EQ(route_waypoints, c.route_waypoints) << c.name;
        ASSERT_EQ(next.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(next[0].x, 40);
        EXPECT_FLOAT_EQ(next[0].y, 0);
        EXPECT_EQ(next[0].label, "BBB");
    }
    // Flying to the last leg: no next-waypoint symbol either, the runway mark stands there.
    build.Activate(3);
    paint.ops.clear();
    map.DrawRoute(paint);
    for (const symbol& s : Symbols())
        EXPECT_NE(s.colour, display_moving_map::kColourNextWaypoint);
    EXPECT_EQ(Symbols().size(), 3u);
}
}  // namespace

namespace
{
// Every route layer on the real painter over the recording renderer.
class MapRoutePainter : public painter_fixture
{
protected:
    // True when any vertex has exactly this 8-bit rgb and a non-zero alpha, so a fully transparent
    // vertex does not count.
    static bool HasVertexColour(const std::vector<zvpaint_vertex>& vertices, uint8 r, uint8 g, uint8 b)
    {
        for (const zvpaint_vertex& v : vertices)
            if (v.colour[0] == r && v.colour[1] == g && v.colour[2] == b && v.colour[3] > 0)
                return true;
        return false;
    }

    // The same aircraft map position as the recorder tests use.
    map_navigation_ptr navigation = MapNavigationAt({20000, 21000});
};

TEST_F(MapRoutePainter, LayersPaintTheRouteAndActiveLegColoursAndBalanceTheStack)
{
    route_builder build(navigation->GetRoute());
    // AAA's maximum and BBB's minimum give the constraint layers windows to draw.
    build.AddLeg("AAA", RouteAt(10, 0)).MaxAltitude = 3048;
    build.AddLeg("BBB", RouteAt(20, 10)).MinAltitude = 1524;
    build.AddLeg("RWY09", RouteAt(30, 10));
    build.Segments();
    build.Line(RouteAt(0, 0), RouteAt(5, 0), 0);
    build.Arc(RouteAt(5, 0), RouteAt(10, 5), RouteAt(5, 5), false, 1);
    build.Line(RouteAt(10, 5), RouteAt(30, 10), 2);
    build.Activate(1);
    build.route.PlannedCruiseAltitude = 10668;

    display_moving_map map;
    map.navigation = navigation.get();
    const float32 red[4] = {1, 0, 0, 1};
    const float32 blue[4] = {0, 0, 1, 1};
    // Red and blue become the two path colours; with segment 1 active, both must appear among the
    // vertices drawn for the legs.
    SetPathColours(map, red, blue);
    FrameMap(map, kRouteCentre, 10, 400, kPi / 2);
    map.SetSymbolSize(12);
    // Every layer draws under this one translate, so after the matching Pop a stack count of 0
    // shows each layer popped what it pushed.
    painter->PushTranslate(500, 250);
    map.DrawRouteLegs(*painter);
    painter->Flush();
    const std::vector<zvpaint_vertex> path = Drawn();
    EXPECT_TRUE(HasVertexColour(path, 255, 0, 0));
    EXPECT_TRUE(HasVertexColour(path, 0, 0, 255));

    map.DrawRoute(*painter);
    map.DrawRouteWaypoints(*painter, true);
    map.DrawConstraintCircles(*painter);
    map.DrawRouteWaypointsWithConstraints(*painter, true, 0, 1524);
    map.DrawDestinationRunway(*painter, true);
    painter->Pop();
    painter->Flush();
    EXPECT_EQ(painter->GetStackCount(), 0);
    // The later layers add vertices beyond those of the path.
    EXPECT_GT(Drawn().size(), path.size());
    // The runway green stays the painter's colour.
    EXPECT_EQ(painter->style.colour[1], 1.0f);
    EXPECT_EQ(painter->style.colour[3], 0.9f);
}
}  // namespace
