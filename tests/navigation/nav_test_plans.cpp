/*
 * Builds navigation objects from hand-made route plans for the tests. The factories allocate
 * start, waypoint, approach and departure ways on the heap. NavigationFromPlan appends them to a
 * configuration, writes it as text, deletes them, reads the text into a second configuration and
 * hands that route to zvnavigation::Create. Every way a test uses must therefore also survive the
 * configuration's text writer and reader.
 */
#include "nav_test_plans.h"

#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"

#include <gtest/gtest.h>

namespace navtest
{
navigation_ptr NavigationFromPlan(std::initializer_list<zvnav_route_way*> ways)
{
    // This configuration owns the caller's ways only until DeleteWays below.
    zvnavigation_config written;
    for (zvnav_route_way* way : ways)
        written.Route.Ways.Append(way);
    const zvstring text = zv2file::WriteText(zvnavigation_config::StaticTypeInfo(), &written);
    // The text already holds every way, so the originals are freed here and the navigation object
    // is built only from the copy read back.
    written.Route.DeleteWays();

    zvnavigation_config read;
    zvlink_context context;
    // EXPECT, not ASSERT: gtest's ASSERT macros cannot be used in a function that returns a value,
    // so a failed read is reported and the test goes on.
    EXPECT_TRUE(zv2file::ReadText(text, {zvnavigation_config::StaticTypeInfo(), &read}, context));
    // A plan of three ways must read back as three ways.
    EXPECT_EQ(read.Route.Ways.count, int64(ways.size()));
    // navigation_ptr's deleter calls zvnavigation::Destroy when the pointer goes away.
    return navigation_ptr(zvnavigation::Create(read.Route));
}

float64 Units(float64 metres, float64 y)
{
    // The result depends on the row. For example, if one unit measured 2 m at row y, then 100 m
    // would give 50 units.
    return metres / zvgeo::MapUnitLength(y);
}

zvnav_route_start* Start(const char* name, zvvector2d location, zvvector2d direction)
{
    // The caller owns the way, normally by passing it to NavigationFromPlan.
    auto* way = new zvnav_route_start;
    way->Identifier = zvstring(name);
    way->Location = location;
    way->Direction = direction;
    way->Uid = 10;
    return way;
}

zvnav_route_waypoint* Waypoint(const char* name, uint64 uid, zvvector2d location)
{
    auto* way = new zvnav_route_waypoint;
    way->Identifier = zvstring(name);
    way->Uid = uid;
    way->Location = location;
    way->NavaidFrequency = 112300000;
    // The navaid uid is derived from the waypoint uid, so uid 3 gives 21 and distinct uids give
    // distinct navaids.
    way->NavaidUid = uid * 7;
    way->Altitude = {1500, 4500};
    return way;
}

namespace
{
// The runway ways: threshold, direction and elevation.
template <typename Way>
Way* RunwayWay(const char* name, uint64 uid, zvvector2d location, zvvector2d direction, float64 elevation)
{
    // Way may be any type with these five fields.
    auto* way = new Way;
    way->Identifier = zvstring(name);
    way->Uid = uid;
    way->Location = location;
    way->Direction = direction;
    way->Elevation = elevation;
    return way;
}
}  // namespace

zvnav_route_approach* Approach(const char* name, uint64 uid, zvvector2d location, zvvector2d direction,
                               float64 elevation)
{
    auto* way = RunwayWay<zvnav_route_approach>(name, uid, location, direction, elevation);
    way->NavaidFrequency = 109900000;
    way->NavaidUid = 99;
    return way;
}

zvnav_route_departure* Departure(const char* name, uint64 uid, zvvector2d location, zvvector2d direction,
                                 float64 elevation)
{
    // Unlike Approach, no navaid fields are set for a departure.
    return RunwayWay<zvnav_route_departure>(name, uid, location, direction, elevation);
}
}  // namespace navtest
