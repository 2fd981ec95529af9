/*
 * Builds the flight tests' navigation world in memory and round-trips it through text files. Tile
 * fills one grid tile with the two airports and their runways, two ILSs, three VORs, one NDB and
 * two waypoints, each placed by MapAt along a compass bearing from the origin threshold. Plan
 * builds the route: out from runway 25, through WPT01 and WPT02, and in on the destination's
 * runway 07 approach. WriteFiles saves both, and LoadFiles reads them back, creates the navigation
 * object from the route and then appends the tile's records. Navigation runs both in a fresh
 * temporary folder and removes that folder afterwards.
 */
#include "flight_navigation_data.h"

#include "navigation/nav_test_tiles.h"
#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"
#include "foundation/zvlink.h"
#include "navigation/zvnav_records.h"
#include "navigation/zvnav_route_ways.h"
#include "shared/system/windows/zvsysfile.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

namespace flight_navigation
{
namespace
{
constexpr float64 kRunwayLength = 3000;
constexpr float64 kGlideSlope = 0.05235987755982988;  // 3 degrees

zvnav_runway Runway(const char* identifier, float64 bearing, const zvvector2d& threshold)
{
    zvnav_runway runway;
    runway.Identifier = zvstring(identifier);
    runway.Threshold = threshold;
    // Runways store a math angle, not the compass bearing: bearing 250° becomes 200°
    // counter-clockwise from east.
    runway.Direction = MathAngle(bearing);
    runway.Length = kRunwayLength;
    return runway;
}

// The localizer at the runway's far end, the glide slope beside its touchdown zone.
zvnav_ils Ils(const char* identifier, uint64 uid, float64 frequency, float64 bearing, const zvvector2d& threshold)
{
    const zvvector2d direction = MapDirection(bearing);
    // Converts the 3000 m runway length into map units at the threshold's y, so the far end can be
    // offset in the same coordinates as the threshold.
    const float64 units = kRunwayLength / zvgeo::MapUnitLength(threshold.y);
    const zvvector2d far_end{threshold.x + direction.x * units, threshold.y + direction.y * units};
    // The ILS record holds longitude and latitude fields, so the map points are converted here,
    // while runways and VORs keep map points.
    const zvvector2d localizer = zvgeo::MapToLonLat(far_end);
    // The glide slope antenna sits a tenth of the runway, 300 m, beyond the threshold.
    const zvvector2d glide = zvgeo::MapToLonLat(
        {threshold.x + direction.x * units * 0.1, threshold.y + direction.y * units * 0.1});
    zvnav_ils ils;
    ils.Identifier = zvstring(identifier);
    ils.Uid = uid;
    ils.Frequency = frequency;
    ils.LocalizerLongitude = localizer.x;
    ils.LocalizerLatitude = localizer.y;
    ils.LocalizerBearing = MathAngle(bearing);
    ils.GlideSlopeLongitude = glide.x;
    ils.GlideSlopeLatitude = glide.y;
    ils.GlideSlopeAngle = kGlideSlope;
    return ils;
}

zvnav_vor Vor(const char* identifier, const char* name, uint64 uid, float64 frequency, const zvvector2d& location)
{
    zvnav_vor vor;
    vor.Identifier = zvstring(identifier);
    vor.Name = zvstring(name);
    vor.Uid = uid;
    vor.Frequency = frequency;
    vor.Location = location;
    return vor;
}

nav_tile Tile()
{
    nav_tile tile;
    tile.GridSize = 512;
    tile.GridX = zvnavigation_loader::TileCorner(32768.0, tile.GridSize);
    tile.GridY = tile.GridX;

    const zvvector2d origin = MapAt(0, 0);
    const zvvector2d destination = MapAt(kRunwayHeading, kDestination);
    // 250° − 180° = 70°, the bearing of runway 07 at both airports.
    const float64 opposite = kRunwayHeading - 180 * kDegree;

    zvnav_airport& from = tile.Airports.AppendNew();
    from.Identifier = zvstring("AAAA");
    from.Name = zvstring("Origin Field");
    from.Uid = 1;
    // The airport point is the runway's midpoint, 1500 m out along 250°.
    from.Location = MapAt(kRunwayHeading, kRunwayLength / 2);
    from.LongestRunwayLength = kRunwayLength;
    from.Runways.Append(Runway("25", kRunwayHeading, origin));
    // Runway 07's threshold is the far end of runway 25, 3000 m out, and it points back at 70°.
    from.Runways.Append(Runway("07", opposite, MapAt(kRunwayHeading, kRunwayLength)));

    zvnav_airport& to = tile.Airports.AppendNew();
    to.Identifier = zvstring("BBBB");
    to.Name = zvstring("Destination Field");
    to.Uid = 2;
    // The destination's runway 25 threshold is at 120000 m, its 07 threshold at 123000 m, and the
    // midpoint at 121500 m.
    to.Location = MapAt(kRunwayHeading, kDestination + kRunwayLength / 2);
    to.LongestRunwayLength = kRunwayLength;
    // Runway 07 is landed on towards the origin: its threshold is the far end seen from there.
    to.Runways.Append(Runway("07", opposite, MapAt(kRunwayHeading, kDestination + kRunwayLength)));
    to.Runways.Append(Runway("25", kRunwayHeading, destination));

    tile.ILSs.Append(Ils("IAAA", 11, 110.3e6, kRunwayHeading, origin));
    // Frequency 109.9 MHz and uid 12 are the ones Plan's approach names as its navaid. The
    // localizer at the far end of 07, 3000 m along 70°, lands back on the 120000 m point.
    tile.ILSs.Append(Ils("IBBB", 12, 109.9e6, opposite, MapAt(kRunwayHeading, kDestination + kRunwayLength)));

    tile.VORs.Append(Vor("AAV", "Origin", 21, 113.1e6, MapAt(0, 10000)));
    // Two VORs share one identifier, 20 km and 90 km out, 20° to either side of the route.
    tile.VORs.Append(Vor(kSharedVor, "Near", 22, kNearVorFrequency, MapAt(kRunwayHeading + 20 * kDegree, kNearVorDistance)));
    tile.VORs.Append(Vor(kSharedVor, "Far", 23, kFarVorFrequency, MapAt(kRunwayHeading - 20 * kDegree, kFarVorDistance)));

    zvnav_ndb& ndb = tile.NDBs.AppendNew();
    ndb.Identifier = zvstring("AN");
    ndb.Name = zvstring("Origin Beacon");
    ndb.Uid = 31;
    ndb.Frequency = 385e3;
    // 8 km behind the origin threshold, on bearing 70°.
    ndb.Location = MapAt(kRunwayHeading + 180 * kDegree, 8000);

    for (const auto& [identifier, distance, uid] :
         {std::tuple{"WPT01", kFirstWaypoint, 41}, std::tuple{"WPT02", kSecondWaypoint, 42}})
    {
        zvnav_waypoint& waypoint = tile.Waypoints.AppendNew();
        waypoint.Identifier = zvstring(identifier);
        waypoint.Uid = uint64(uid);
        waypoint.Location = MapAt(kRunwayHeading, distance);
    }
    return tile;
}

// The plan: the origin's runway 25 out, the two waypoints, the destination's runway 07 in.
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

    // The ways are heap objects appended by pointer; DeleteWays releases them after writing and on
    // each loading failure.
    auto* departure = new zvnav_route_departure;
    departure->Identifier = zvstring("RWY25");
    departure->Uid = 100;
    departure->Location = MapAt(0, 0);
    departure->Direction = MapDirection(kRunwayHeading);
    route.Ways.Append(departure);
    // Waypoint uids come out as 200 and 300, ahead of the approach's 400.
    uint64 uid = 200;
    for (const auto& [identifier, distance] : {std::pair{"WPT01", kFirstWaypoint}, std::pair{"WPT02", kSecondWaypoint}})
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
    // The approach ends at the runway 07 threshold, 123000 m out and facing 70°, matching IBBB.
    approach->Location = MapAt(kRunwayHeading, kDestination + kRunwayLength);
    approach->Direction = MapDirection(kRunwayHeading - 180 * kDegree);
    approach->NavaidFrequency = 109.9e6;
    approach->NavaidUid = 12;
    route.Ways.Append(approach);
    return plan;
}

std::string TilePath(const std::string& folder) { return folder + "/tile.zvn"; }

// A property file's text read into the root object, the polymorphic lists created by type name.
bool Read(const std::string& path, zvtyped_pointer root)
{
    zvstring text;
    // Any result below 1 from the reader is treated as a failed read.
    if (zvsysfile::ReadTextFile(zvstring(path.c_str()), text) < 1)
        return false;
    zvlink_context context;
    return zv2file::ReadText(text, root, context);
}
std::string RoutePath(const std::string& folder) { return folder + "/route.zvc"; }
}  // namespace

// Bearings run from north towards east, so sine gives east and cosine gives north: 90° gives (1,
// 0).
zvvector2d MapDirection(float64 bearing) { return {std::sin(bearing), std::cos(bearing)}; }

float64 MathAngle(float64 bearing)
{
    // Swapping atan2's arguments turns a bearing into the angle from east, in (−π, π]; negative
    // results are shifted into [0, 2π).
    const float64 angle = std::atan2(std::cos(bearing), std::sin(bearing));
    return angle < 0 ? angle + 2 * 3.141592653589793 : angle;
}

zvvector2d MapAt(float64 bearing, float64 distance)
{
    // Distance over the earth radius is the angle in radians; for example 6000 m gives about
    // 0.00094. It is split into east and north parts for LonLatToMap.
    const float64 north = distance * std::cos(bearing) / zvgeo::kEarthRadius;
    const float64 east = distance * std::sin(bearing) / zvgeo::kEarthRadius;
    return zvgeo::LonLatToMap(east, north);
}

bool WriteFiles(const std::string& folder)
{
    const nav_tile tile = Tile();
    if (!zvnavtest::WriteTile(TilePath(folder), nav_tile::StaticTypeInfo(), &tile, zvnavtest::file_form::text))
        return false;
    zvnavigation_config plan = Plan();
    const bool saved =
        zv2file::SaveTextFile(zvstring(RoutePath(folder).c_str()), zvnavigation_config::StaticTypeInfo(), &plan);
    // The ways Plan allocated are released whether or not the save succeeded.
    plan.Route.DeleteWays();
    return saved;
}

navigation_ptr LoadFiles(const std::string& folder)
{
    nav_tile tile;
    zvnavigation_config plan;
    // An empty route counts as a failure, just as an unreadable file does.
    if (!Read(TilePath(folder), {nav_tile::StaticTypeInfo(), &tile}) ||
        !Read(RoutePath(folder), {zvnavigation_config::StaticTypeInfo(), &plan}) || plan.Route.Ways.count == 0)
    {
        plan.Route.DeleteWays();
        return nullptr;
    }
    // Set after reading, so the route's ceiling is kCruiseAltitude whatever the file held.
    plan.Route.CruiseAltitude = kCruiseAltitude;
    navigation_ptr navigation(zvnavigation::Create(plan.Route));
    if (!navigation)
    {
        plan.Route.DeleteWays();
        return nullptr;
    }
    // The tile's records are appended only once the route has built the object.
    navigation->records.AppendTile(tile);
    return navigation;
}

navigation_ptr Navigation()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zvflightnav_XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, which is why the string's own buffer is passed.
    if (!mkdtemp(pattern.data()))
        return nullptr;
    navigation_ptr navigation = WriteFiles(pattern) ? LoadFiles(pattern) : nullptr;
    std::error_code ignored;
    // The folder is removed whether loading succeeded or not; the error is discarded.
    std::filesystem::remove_all(pattern, ignored);
    return navigation;
}
}  // namespace flight_navigation
