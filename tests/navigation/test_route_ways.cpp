// Route ways: the connection options, legs and nominal distances of every kind.
#include "foundation/zvgeo.h"
#include "navigation/zvnav_route_ways.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using zvtest::Narrow;

// Positions are compared to within a billionth of a map unit, so these tests check placement
// almost exactly rather than loosely.
constexpr float64 kTolerance = 1e-9;  // map units

// The label is streamed with both checks, so a failure inside a loop names the option or leg it
// came from.
void ExpectNear(const zvvector2d& p, const zvvector2d& expected, const std::string& what)
{
    EXPECT_NEAR(p.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(p.y, expected.y, kTolerance) << what;
}

// A runway pointing north-east at a mid-latitude row, where one metre is not one equator metre.
template <typename W>
void PlaceRunway(W& way)
{
    way.Identifier = zvstring("RW");
    way.Uid = 1000;
    // Row 40000 lies away from the equator row 32768, so the metre-to-map-unit scale here differs
    // from the equator's.
    way.Location = {30000, 40000};
    // Both components are sqrt(0.5), which makes this a unit vector at 45 degrees between +x and
    // +y.
    way.Direction = {std::sqrt(0.5), std::sqrt(0.5)};
    way.Elevation = 100;
}

// Map units at the way's row for a ground distance, and points relative to the way.
struct frame
{
    // l is the way's location and d its direction. left and right are d turned a quarter turn each
    // way, and unit is the value ground metres are divided by at l's row.
    zvvector2d l, d, left, right;
    float64 unit;
    zvvector2d At(float64 ahead, float64 to_left) const
    {
        // Metres are turned into map units by dividing by unit. For example, At(3704, 0) lies 3704
        // / unit map units along d from l, and a negative ahead value lies behind the way.
        return {l.x + d.x * ahead / unit + left.x * to_left / unit, l.y + d.y * ahead / unit + left.y * to_left / unit};
    }
};

frame FrameOf(const zvvector2d& l, const zvvector2d& d)
{
    // For d = (sqrt(0.5), sqrt(0.5)), left is (-sqrt(0.5), sqrt(0.5)) and right is (sqrt(0.5),
    // -sqrt(0.5)).
    return {l, d, {-d.y, d.x}, {d.y, -d.x}, zvgeo::MapUnitLength(l.y)};
}
}  // namespace

// Each concrete way class is created by name through the base type's registry, then its kind
// predicates are checked against one table row.
TEST(RouteWays, KindsAndPredicates)
{
    struct row
    {
        const char* name;
        bool approach, departure, waypoint, fallback;
    };
    const row rows[] = {
        {"zvnav_route_airport", false, false, false, false},  {"zvnav_route_start", false, true, false, false},
        {"zvnav_route_departure", false, true, false, false}, {"zvnav_route_waypoint", false, false, true, false},
        {"zvnav_route_holding", false, true, false, false},   {"zvnav_route_approach", true, false, false, false},
    };
    for (const row& r : rows)
    {
        const zvtyped_pointer made = zvnav_route_way::StaticTypeInfo()->CreateObjectByName(zvstring(r.name));
        ASSERT_NE(made.object, nullptr) << r.name;
        // The cast is valid only because the object came from the way type's registry. The test
        // owns the object and deletes it at the end of the iteration.
        auto* way = static_cast<zvnav_route_way*>(made.object);
        EXPECT_EQ(way->GetTypeInfo(), made.type) << r.name;
        EXPECT_EQ(way->IsApproach(), r.approach) << r.name;
        EXPECT_EQ(way->IsDeparture(), r.departure) << r.name;
        EXPECT_EQ(way->IsWaypoint(), r.waypoint) << r.name;
        EXPECT_FALSE(way->IsDefault()) << r.name;
        delete way;
    }
    // The default kind stands alone: never created through the way type.
    EXPECT_TRUE(zvnav_route_default::StaticTypeInfo()->bases.count == 0);
    EXPECT_TRUE(zvnav_route_default().IsDefault());

    zvnav_route_start start;
    // 100000 is the same open upper altitude that unconstrained legs and segments carry.
    EXPECT_EQ(start.Altitude.y, 100000.0);
    EXPECT_EQ(start.Direction.x, 1.0);
    zvnav_route_waypoint waypoint;
    EXPECT_EQ(waypoint.Altitude.y, 100000.0);
    zvnav_route_holding holding;
    EXPECT_EQ(holding.Direction.x, 0.0);
}

// A departure offers one entry at the runway point. It offers three exits: straight out 3704 m
// ahead, and two side exits 7408 m ahead and 3704 m to either side.
TEST(RouteWays, DepartureOptions)
{
    zvnav_route_departure departure;
    PlaceRunway(departure);
    departure.BuildConnections();
    const frame f = FrameOf(departure.Location, departure.Direction);
    ASSERT_EQ(departure.EntryOptions.count, 1);
    ExpectNear(departure.EntryOptions[0].Location, f.l, "entry");
    ExpectNear(departure.EntryOptions[0].Course, f.d, "entry course");
    ASSERT_EQ(departure.ExitOptions.count, 3);

    const zvnav_route_connection& straight = departure.ExitOptions[0];
    ExpectNear(straight.Location, f.At(3704, 0), "exit 0");
    ExpectNear(straight.AllowedDirection, f.d, "exit 0 allowed");
    // The value is compared exactly. 0.7071 is close to the cosine of 45 degrees.
    EXPECT_EQ(straight.MinimumCosine, 0.7071);
    EXPECT_EQ(straight.ExtraCost, 0.0);

    // Turned 45 degrees: north-east turned left is north, turned right is east.
    const zvvector2d turned[2] = {{0, 1}, {1, 0}};
    for (int i = 1; i <= 2; ++i)
    {
        const zvnav_route_connection& side = departure.ExitOptions[i];
        const std::string what = "exit " + std::to_string(i);
        // Option 1 lies on the left (positive to_left) and option 2 lies on the right.
        ExpectNear(side.Location, f.At(7408, i == 1 ? 3704 : -3704), what);
        ExpectNear(side.Course, turned[i - 1], what);
        // 5222.64 is 3704 × 1.41. The same figure is the side leg's distance below, and added to
        // 3704 it gives the 8926.64 nominal distance.
        EXPECT_EQ(side.ExtraCost, 5222.639999999999) << what;
        EXPECT_EQ(side.MinimumCosine, -1.0) << what;
        EXPECT_EQ(side.AllowedDirection.x, 1.0) << what;
        EXPECT_EQ(side.SpeedLimit, 1000.0) << what;
    }
}

// An approach offers three entries, all 18520 m before the runway point: one on the centre line
// and two 9260 m to either side. It offers a single exit at the runway point.
TEST(RouteWays, ApproachOptions)
{
    zvnav_route_approach approach;
    PlaceRunway(approach);
    approach.NavaidFrequency = 109500000;
    approach.NavaidUid = 55;
    approach.BuildConnections();
    const frame f = FrameOf(approach.Location, approach.Direction);
    ASSERT_EQ(approach.EntryOptions.count, 3);
    const zvvector2d back{-f.d.x, -f.d.y};
    struct expected
    {
        float64 to_left;
        zvvector2d course, allowed;
    };
    // The straight-in entry wants arrivals along the runway direction. Each side entry flies back
    // across towards the centre line and wants arrivals heading opposite to the runway.
    const expected entries[3] = {{0, f.d, f.d}, {9260, f.right, back}, {-9260, f.left, back}};
    for (int i = 0; i < 3; ++i)
    {
        const zvnav_route_connection& entry = approach.EntryOptions[i];
        const std::string what = "entry " + std::to_string(i);
        ExpectNear(entry.Location, f.At(-18520, entries[i].to_left), what);
        ExpectNear(entry.Course, entries[i].course, what);
        ExpectNear(entry.AllowedDirection, entries[i].allowed, what);
        EXPECT_EQ(entry.MinimumCosine, 0.0) << what;
        // Minimum and maximum altitude are equal, so each entry pins one altitude at elevation
        // plus 609.6.
        EXPECT_EQ(entry.MinAltitude, 100 + 609.6) << what;
        EXPECT_EQ(entry.MaxAltitude, 100 + 609.6) << what;
        EXPECT_EQ(entry.SpeedLimit, 108.03333333333335) << what;
        EXPECT_EQ(entry.NavaidFrequency, 109500000.0) << what;
        EXPECT_EQ(entry.NavaidUid, 55u) << what;
    }
    ASSERT_EQ(approach.ExitOptions.count, 1);
    ExpectNear(approach.ExitOptions[0].Location, f.l, "exit");
    ExpectNear(approach.ExitOptions[0].Course, f.d, "exit course");
}

TEST(RouteWays, PointWaysOfferOneOptionEachWay)
{
    zvnav_route_waypoint waypoint;
    waypoint.Location = {100, 200};
    waypoint.NavaidFrequency = 112000000;
    waypoint.NavaidUid = 9;
    waypoint.Altitude = {1500, 2500};
    // This stray option would make the count 2 if BuildConnections appended without emptying the
    // list first.
    waypoint.EntryOptions.AppendNew();  // emptied first
    waypoint.BuildConnections();
    zvnav_route_holding holding;
    holding.Location = {300, 400};
    holding.Direction = {0, -1};
    holding.BuildConnections();
    zvnav_route_start start;
    start.Location = {500, 600};
    start.Direction = {-1, 0};
    start.BuildConnections();

    ASSERT_EQ(waypoint.EntryOptions.count, 1);
    ASSERT_EQ(waypoint.ExitOptions.count, 1);
    for (const zvnav_route_connection* o : {&waypoint.EntryOptions[0], &waypoint.ExitOptions[0]})
    {
        ExpectNear(o->Location, {100, 200}, "waypoint");
        EXPECT_EQ(o->MinAltitude, 1500.0);
        EXPECT_EQ(o->MaxAltitude, 2500.0);
        EXPECT_EQ(o->NavaidFrequency, 112000000.0);
        EXPECT_EQ(o->NavaidUid, 9u);
    }
    ASSERT_EQ(holding.EntryOptions.count, 1);
    ASSERT_EQ(holding.ExitOptions.count, 1);
    ExpectNear(holding.ExitOptions[0].Course, {0, -1}, "holding");
    // A start builds only an exit, so no connection can lead into it.
    EXPECT_EQ(start.EntryOptions.count, 0);
    ASSERT_EQ(start.ExitOptions.count, 1);
    ExpectNear(start.ExitOptions[0].Course, {-1, 0}, "start");

    zvnav_route_airport airport;
    airport.EntryOptions.AppendNew();
    airport.BuildConnections();
    // Unlike the waypoint, the airport leaves the pre-appended option in place, so its
    // BuildConnections does not empty the list.
    EXPECT_EQ(airport.EntryOptions.count, 1);
}

TEST(RouteWays, LegsOfEveryKind)
{
    struct leg_row
    {
        std::string name;
        uint64 uid;
        float64 ahead, to_left;  // location relative to the way, metres
        const char* kind;
        float64 distance, min_altitude, max_altitude, speed;
        int32 vertical_mode;
    };
    struct row
    {
        const char* kind;
        uint32 choice;
        std::vector<leg_row> legs;
    };
    const float64 e = 100;
    const float64 d250 = 128.61111111111111;
    // The uids are the way's 1000 plus 1 or 2. For approach choices 1 and 2, the extra S-RW leg
    // still sits on the centre line, 18520 m out. Its 9260 distance plus the runway leg's 18520
    // gives the 27780 nominal distance.
    const std::vector<row> rows = {
        {"approach", 0, {{"RW", 1002, 0, 0, "track", 18520, e + 15.24, e + 15.24, 72.02222222222223, -1}}},
        {"approach", 1,
         {{"S-RW", 1001, -18520, 0, "track", 9260, e + 609.6, e + 609.6, 108.03333333333335, -1},
          {"RW", 1002, 0, 0, "track", 18520, e + 15.24, e + 15.24, 72.02222222222223, -1}}},
        {"approach", 2,
         {{"S-RW", 1001, -18520, 0, "track", 9260, e + 609.6, e + 609.6, 108.03333333333335, -1},
          {"RW", 1002, 0, 0, "track", 18520, e + 15.24, e + 15.24, 72.02222222222223, -1}}},
        {"departure", 0,
         {{"RW", 1001, 0, 0, "start", 0, e, e, d250, 1}, {"D-RW", 1002, 3704, 0, "track", 3704, 0, 100000, d250, 1}}},
        {"departure", 1,
         {{"RW", 1001, 0, 0, "start", 0, e, e, d250, 1},
          {"D-RW", 1002, 3704, 0, "track", 3704, 0, 100000, d250, 1},
          {"D-RW", 1002, 7408, 3704, "track", 5222.639999999999, 0, 100000, d250, 1}}},
        {"departure", 2,
         {{"RW", 1001, 0, 0, "start", 0, e, e, d250, 1},
          {"D-RW", 1002, 3704, 0, "track", 3704, 0, 100000, d250, 1},
          {"RW", 1002, 7408, -3704, "track", 5222.639999999999, 0, 100000, d250, 1}}},
    };
    for (const row& r : rows)
    {
        zvnav_route_approach approach;
        zvnav_route_departure departure;
        PlaceRunway(approach);
        PlaceRunway(departure);
        approach.NavaidFrequency = 108100000;
        approach.NavaidUid = 4;
        // Both ways are built the same way on each pass, but only the one named by the row is
        // exercised.
        zvnav_route_way& way = std::string(r.kind) == "approach" ? static_cast<zvnav_route_way&>(approach) : departure;
        way.BuildConnections();
        // ChosenEntry and ChosenExit are set to the same index. An approach reads the entry choice
        // and a departure reads the exit choice, so one number drives either row.
        way.ChosenEntry = way.ChosenExit = r.choice;
        zvslist<zvnav_route_leg> legs;
        legs.AppendNew();  // legs are appended after what the list holds
        way.MakeLegs(legs);
        const std::string what = std::string(r.kind) + " " + std::to_string(r.choice);
        // The +1 accounts for the placeholder leg, which MakeLegs must leave untouched at index 0.
        ASSERT_EQ(legs.count, int64(r.legs.size()) + 1) << what;
        // approach.Direction is used for both kinds because PlaceRunway gave both ways the same
        // direction.
        const frame f = FrameOf(way.Location, approach.Direction);
        for (size_t i = 0; i < r.legs.size(); ++i)
        {
            const leg_row& x = r.legs[i];
            const zvnav_route_leg& leg = legs[int64(i) + 1];
            const std::string at = what + " leg " + std::to_string(i);
            EXPECT_EQ(Narrow(leg.Identifier), x.name) << at;
            EXPECT_EQ(leg.Uid, x.uid) << at;
            ExpectNear(leg.Location, f.At(x.ahead, x.to_left), at);
            EXPECT_EQ(Narrow(leg.Kind), x.kind) << at;
            EXPECT_EQ(leg.Distance, x.distance) << at;
            EXPECT_EQ(leg.MinAltitude, x.min_altitude) << at;
            EXPECT_EQ(leg.MaxAltitude, x.max_altitude) << at;
            EXPECT_EQ(leg.SpeedLimit, x.speed) << at;
            EXPECT_EQ(leg.VerticalMode, x.vertical_mode) << at;
            // Only the approach was given a navaid uid, so departure legs are expected to carry 0.
            EXPECT_EQ(leg.NavaidUid, way.IsApproach() ? 4u : 0u) << at;
            EXPECT_EQ(leg.PlannedAltitude, 0.0) << at;
            EXPECT_EQ(leg.PlannedSpeed, 0.0) << at;
        }
        // The runway leg of either kind keeps the runway direction.
        const zvnav_route_leg& runway = legs[way.IsApproach() ? legs.count - 1 : 1];
        ExpectNear(runway.Direction, f.d, what + " direction");
    }

    zvnav_route_start start;
    start.Identifier = zvstring("gate");
    start.Uid = 7;
    start.Location = {10, 20};
    start.Direction = {0, 1};
    start.Altitude = {30, 40};
    zvnav_route_waypoint waypoint;
    zvnav_route_holding holding;
    zvnav_route_airport airport;
    zvslist<zvnav_route_leg> legs;
    // All four ways append to the same list. Only the start adds a leg, so a count of 1 shows that
    // waypoint, holding and airport produce none by themselves.
    start.MakeLegs(legs);
    waypoint.MakeLegs(legs);
    holding.MakeLegs(legs);
    airport.MakeLegs(legs);
    ASSERT_EQ(legs.count, 1);
    EXPECT_EQ(Narrow(legs[0].Identifier), "gate");
    EXPECT_EQ(Narrow(legs[0].Kind), "start");
    EXPECT_EQ(legs[0].Uid, 7u);
    ExpectNear(legs[0].Direction, {0, 1}, "start");
    EXPECT_EQ(legs[0].MinAltitude, 30.0);
    EXPECT_EQ(legs[0].MaxAltitude, 40.0);
    // 1000 is the open speed limit that legs keep when no constraint applies.
    EXPECT_EQ(legs[0].SpeedLimit, 1000.0);
    EXPECT_EQ(legs[0].VerticalMode, 0);
}

TEST(RouteWays, DefaultWayLegTakesTheExitConstraints)
{
    zvnav_route_default way;
    way.Identifier = zvstring("BIG");
    way.Uid = 300;
    // The entry sits at the equator point and the location 182.04… map units east of it, the
    // offset the NominalDistances test calls one degree. The expected distance is about 111195 m.
    way.Location = {32768 + 182.04444444444445, 32768};
    way.NavaidFrequency = 115100000;
    way.NavaidUid = 8;
    way.EntryOptions.AppendNew().Location = {32768, 32768};
    zvnav_route_connection& exit = way.ExitOptions.AppendNew();
    exit.Location = way.Location;
    exit.MinAltitude = 3000;
    exit.MaxAltitude = 5000;
    exit.SpeedLimit = 108.03333333333335;
    zvslist<zvnav_route_leg> legs;
    way.MakeLegs(legs);
    ASSERT_EQ(legs.count, 1);
    EXPECT_EQ(Narrow(legs[0].Identifier), "BIG");
    // The leg's uid is the way's uid plus one, as with the other kinds.
    EXPECT_EQ(legs[0].Uid, 301u);
    EXPECT_EQ(Narrow(legs[0].Kind), "track");
    EXPECT_NEAR(legs[0].Distance, 111195.01391, 1e-5);
    // way.Distance was never set before MakeLegs, so this equality shows that building the leg
    // also fills in the way's distance.
    EXPECT_EQ(legs[0].Distance, way.Distance);
    EXPECT_EQ(legs[0].MinAltitude, 3000.0);
    EXPECT_EQ(legs[0].MaxAltitude, 5000.0);
    EXPECT_EQ(legs[0].SpeedLimit, 108.03333333333335);
    EXPECT_EQ(legs[0].NavaidFrequency, 115100000.0);
    EXPECT_EQ(legs[0].NavaidUid, 8u);
    EXPECT_EQ(legs[0].VerticalMode, 0);

    // A chosen exit beyond the list leaves the leg's defaults.
    way.ChosenExit = 3;
    legs.Clear();
    way.MakeLegs(legs);
    EXPECT_EQ(legs[0].MaxAltitude, 100000.0);
    EXPECT_EQ(legs[0].SpeedLimit, 1000.0);
}

TEST(RouteWays, NominalDistances)
{
    struct row
    {
        const char* what;
        zvnav_route_way* way;
        uint32 choice;
        float64 distance;
    };
    zvnav_route_holding holding;
    zvnav_route_approach approach;
    zvnav_route_departure departure;
    zvnav_route_start start;
    zvnav_route_waypoint waypoint;
    zvnav_route_airport airport;
    // The plain base way is constructible and contributes no distance.
    zvnav_route_way base;
    zvnav_route_default same_point;
    same_point.EntryOptions.AppendNew().Location = {32768, 32768};
    same_point.ExitOptions.AppendNew().Location = {32768, 32768};
    zvnav_route_default one_degree;
    one_degree.EntryOptions.AppendNew().Location = {32768, 32768};
    // The exit is one degree west, the mirror of the default way test, so direction does not
    // change the distance.
    one_degree.ExitOptions.AppendNew().Location = {32768 - 182.04444444444445, 32768};
    zvnav_route_default no_options;
    const row rows[] = {
        {"holding", &holding, 0, 36236.91837779319},   {"approach 0", &approach, 0, 18520},
        {"approach 1", &approach, 1, 27780},           {"approach 2", &approach, 2, 27780},
        {"departure 0", &departure, 0, 3704},          {"departure 1", &departure, 1, 8926.64},
        {"departure 2", &departure, 2, 8926.64},       {"start", &start, 0, 0},
        {"waypoint", &waypoint, 0, 0},                 {"airport", &airport, 0, 0},
        {"base", &base, 0, 0},                         {"default at one point", &same_point, 0, 0},
        {"default without options", &no_options, 0, 0},
    };
    for (const row& r : rows)
    {
        // Distance is seeded with -1 so that rows expecting 0 prove ComputeDistance actually wrote
        // a result.
        r.way->Distance = -1;
        r.way->ChosenEntry = r.way->ChosenExit = r.choice;
        r.way->ComputeDistance();
        EXPECT_EQ(r.way->Distance, r.distance) << r.what;
    }
    // This row stays out of the table because a great-circle result is checked with a tolerance
    // rather than exactly.
    one_degree.ComputeDistance();
    EXPECT_NEAR(one_degree.Distance, 111195.01391, 1e-5);
}
