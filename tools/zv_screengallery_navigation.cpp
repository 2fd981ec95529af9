/*
 * Builds a small navigation scene for the gallery and loads it the way the engine would. Tile
 * places two airports 120 km apart on a 250° line from latitude 0, longitude 0, with two VORs, an
 * NDB and two waypoints. Plan builds a route that leaves on runway 25, passes the two waypoints
 * and approaches runway 07 of the destination. WriteAndLoadNavigation saves both as text files,
 * reads them back through Read, creates a navigation object from the route, adds the tile and puts
 * an aircraft on the route. The route ways are heap objects, so each early return first frees them
 * with DeleteWays.
 */
#include "zv_screengallery.h"

#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"
#include "foundation/zvlink.h"
#include "foundation/zvmath.h"
#include "navigation/zvnav_records.h"
#include "navigation/zvnav_route_ways.h"
#include "navigation/zvnavigation_loader.h"
#include "shared/system/windows/zvsysfile.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace screen_gallery
{
namespace
{
// Radians per degree.
constexpr float64 kDegree = 0.017453292519943295;
constexpr float64 kRunwayHeading = 250 * kDegree;  // compass bearing of the route
constexpr float64 kRunwayLength = 3000;
constexpr float64 kDestination = 120000;
constexpr float64 kCruiseAltitude = 10668;  // FL350
constexpr float64 kAircraftDistance = 3000;  // from the origin along the route
constexpr float64 kAircraftAltitude = 900;

// The map point at a distance (m) along a compass bearing from latitude 0, longitude 0.
zvvector2d MapAt(float64 bearing, float64 distance)
{
    // Dividing by the Earth radius turns metres into an angle. A compass bearing runs clockwise
    // from north, so north takes the cosine and east the sine; bearing 90° gives all east and no
    // north.
    const float64 north = distance * std::cos(bearing) / zvgeo::kEarthRadius;
    const float64 east = distance * std::sin(bearing) / zvgeo::kEarthRadius;
    return zvgeo::LonLatToMap(east, north);
}

// A unit (east, north) vector, following the same bearing convention as MapAt.
zvvector2d MapDirection(float64 bearing) { return {std::sin(bearing), std::cos(bearing)}; }

// Counter-clockwise from east.
float64 MathAngle(float64 bearing)
{
    // Swapping the atan2 arguments turns a bearing into a math angle. Bearing 0 gives π/2, and
    // bearing 250° gives about -160°, which wraps to 200°.
    const float64 angle = std::atan2(std::cos(bearing), std::sin(bearing));
    return angle < 0 ? angle + 2 * zvmath::kPi : angle;
}

zvnav_runway Runway(const char* identifier, float64 bearing, const zvvector2d& threshold)
{
    zvnav_runway runway;
    runway.Identifier = zvstring(identifier);
    runway.Threshold = threshold;
    runway.Direction = MathAngle(bearing);
    runway.Length = kRunwayLength;
    return runway;
}

void AddAirport(nav_tile& tile, const char* identifier, const char* name, uint64 uid, float64 distance)
{
    // The location is the runway midpoint. Runway 25's threshold lies at the given distance and
    // runway 07's lies 3000 m further on, so the origin's thresholds are at 0 and 3000 m with its
    // centre at 1500 m.
    zvnav_airport& airport = tile.Airports.AppendNew();
    airport.Identifier = zvstring(identifier);
    airport.Name = zvstring(name);
    airport.Uid = uid;
    airport.Location = MapAt(kRunwayHeading, distance + kRunwayLength / 2);
    airport.LongestRunwayLength = kRunwayLength;
    airport.Runways.Append(Runway("25", kRunwayHeading, MapAt(kRunwayHeading, distance)));
    // 250° minus 180° gives 70°, the reverse direction from the far threshold.
    airport.Runways.Append(Runway("07", kRunwayHeading - 180 * kDegree, MapAt(kRunwayHeading, distance + kRunwayLength)));
}

// Two fields along the route, two VORs, an NDB and two waypoints.
nav_tile Tile()
{
    nav_tile tile;
    tile.GridSize = 512;
    tile.GridX = zvnavigation_loader::TileCorner(32768.0, tile.GridSize);
    // Both axes use the same corner.
    tile.GridY = tile.GridX;
    AddAirport(tile, "AAAA", "Origin Field", 1, 0);
    AddAirport(tile, "BBBB", "Destination Field", 2, kDestination);
    const struct
    {
        const char* identifier;
        uint64 uid;
        float64 frequency, bearing, distance;
    } vors[] = {{"AAV", 21, 113.1e6, 0, 10000}, {"MID", 22, 114.5e6, kRunwayHeading + 20 * kDegree, 50000}};
    for (const auto& v : vors)
    {
        zvnav_vor& vor = tile.VORs.AppendNew();
        vor.Identifier = zvstring(v.identifier);
        vor.Name = zvstring(v.identifier);
        vor.Uid = v.uid;
        vor.Frequency = v.frequency;
        vor.Location = MapAt(v.bearing, v.distance);
    }
    zvnav_ndb& ndb = tile.NDBs.AppendNew();
    ndb.Identifier = zvstring("AN");
    ndb.Name = zvstring("Origin Beacon");
    ndb.Uid = 31;
    ndb.Frequency = 385e3;
    // 8 km behind the origin, on bearing 70°.
    ndb.Location = MapAt(kRunwayHeading + 180 * kDegree, 8000);
    const struct
    {
        const char* identifier;
        uint64 uid;
        float64 distance;
    } waypoints[] = {{"WPT01", 41, 6000}, {"WPT02", 42, 60000}};
    for (const auto& w : waypoints)
    {
        zvnav_waypoint& waypoint = tile.Waypoints.AppendNew();
        waypoint.Identifier = zvstring(w.identifier);
        waypoint.Uid = w.uid;
        waypoint.Location = MapAt(kRunwayHeading, w.distance);
    }
    return tile;
}

// Runway 25 out, the two waypoints, runway 07 of the destination in.
zvnavigation_config Plan()
{
    zvnavigation_config plan;
    zvnav_route& route = plan.Route;
    route.Origin.Identifier = zvstring("AAAA");
    route.Origin.Uid = 1;
    route.Origin.Location = MapAt(0, 0);
    route.Destination.Identifier = zvstring("BBBB");
    route.Destination.Uid = 2;
    route.Destination.Location = MapAt(kRunwayHeading, kDestination);
    // The route holds this raw pointer until DeleteWays frees it.
    auto* departure = new zvnav_route_departure;
    departure->Identifier = zvstring("RWY25");
    departure->Uid = 100;
    departure->Location = MapAt(0, 0);
    departure->Direction = MapDirection(kRunwayHeading);
    route.Ways.Append(departure);
    // The loop gives the waypoints uids 200 and 300, which leaves 400 for the approach.
    uint64 uid = 200;
    for (const auto& [identifier, distance] : {std::pair{"WPT01", 6000.0}, std::pair{"WPT02", 60000.0}})
    {
        auto* waypoint = new zvnav_route_waypoint;
        waypoint->Identifier = zvstring(identifier);
        waypoint->Uid = uid;
        uid += 100;
        waypoint->Location = MapAt(kRunwayHeading, distance);
        route.Ways.Append(waypoint);
    }
    auto* approach = new zvnav_route_approach;
    approach->Identifier = zvstring("RWY07");
    approach->Uid = 400;
    // The far threshold of the destination, 123 km along the route.
    approach->Location = MapAt(kRunwayHeading, kDestination + kRunwayLength);
    approach->Direction = MapDirection(kRunwayHeading - 180 * kDegree);
    route.Ways.Append(approach);
    return plan;
}

bool Read(const std::string& path, zvtyped_pointer root)
{
    zvstring text;
    // Any result below 1 counts as a failed read.
    if (zvsysfile::ReadTextFile(zvstring(path.c_str()), text) < 1)
        return false;
    zvlink_context context;
    return zv2file::ReadText(text, root, context);
}
}  // namespace

navigation_ptr WriteAndLoadNavigation(const std::string& folder)
{
    const std::string tile_path = folder + "/tile.zvn";
    const std::string route_path = folder + "/route.zvc";
    {
        nav_tile tile = Tile();
        zvnavigation_config plan = Plan();
        // The && short-circuits, so the route is not written when the tile fails.
        const bool written = zv2file::SaveTextFile(zvstring(tile_path.c_str()), nav_tile::StaticTypeInfo(), &tile) &&
                             zv2file::SaveTextFile(zvstring(route_path.c_str()),
                                                   zvnavigation_config::StaticTypeInfo(), &plan);
        // Freed whether or not writing succeeded, because this plan goes out of scope at the end
        // of the block.
        plan.Route.DeleteWays();
        if (!written)
            return nullptr;
    }
    nav_tile tile;
    zvnavigation_config plan;
    if (!Read(tile_path, {nav_tile::StaticTypeInfo(), &tile}) ||
        !Read(route_path, {zvnavigation_config::StaticTypeInfo(), &plan}) || plan.Route.Ways.count == 0)
    {
        plan.Route.DeleteWays();
        return nullptr;
    }
    // Cruise altitude is set here, not read from the file.
    plan.Route.CruiseAltitude = kCruiseAltitude;
    navigation_ptr navigation(zvnavigation::Create(plan.Route));
    if (!navigation)
    {
        plan.Route.DeleteWays();
        return nullptr;
    }
    // The tile is added to the records only after Create has succeeded.
    navigation->records.AppendTile(tile);
    // Climbing out along the route, so that the moving maps have an aircraft to centre on.
    navigation->FollowAircraft(zvgeo::MapToPosition(MapAt(kRunwayHeading, kAircraftDistance), kAircraftAltitude),
                               zvvector3d());
    return navigation;
}
}  // namespace screen_gallery
