#pragma once
// The airliner's navigation world for the flight tests: one tile and one route file, written at
// test time with the engine's own writers into a temporary folder, read back and loaded into a
// navigation object. The origin's runway 25 threshold lies at latitude 0, longitude 0, where the
// harness places the aircraft; the route leads west-south-west from it to the destination.
#include "foundation/zvmath_types.h"
#include "navigation/zvnavigation.h"

#include <memory>
#include <string>

namespace flight_navigation
{
// Compass bearings (radians from north towards east) and distances (m) from the origin's threshold.
inline constexpr float64 kDegree = 0.017453292519943295;
inline constexpr float64 kRunwayHeading = 250 * kDegree;
inline constexpr float64 kFirstWaypoint = 6000;
inline constexpr float64 kSecondWaypoint = 60000;
inline constexpr float64 kDestination = 120000;
// The two VORs that share one identifier, and their frequencies.
inline constexpr const char* kSharedVor = "DUP";
inline constexpr float64 kNearVorDistance = 20000;
inline constexpr float64 kFarVorDistance = 90000;
inline constexpr float64 kNearVorFrequency = 114.5e6;
inline constexpr float64 kFarVorFrequency = 112.7e6;
// The plan's ceiling: the level the harness places the airliner at.
inline constexpr float64 kCruiseAltitude = 3048;

struct navigation_deleter
{
    void operator()(zvnavigation* navigation) const { zvnavigation::Destroy(navigation); }
};
using navigation_ptr = std::unique_ptr<zvnavigation, navigation_deleter>;

// The map point at the distance along the compass bearing from the origin's threshold.
zvvector2d MapAt(float64 bearing, float64 distance);
// The map direction (east, north) of a compass bearing, and its angle counter-clockwise from east.
zvvector2d MapDirection(float64 bearing);
float64 MathAngle(float64 bearing);

// Writes the tile ("tile.zvn") and the route ("route.zvc") into the folder; false when a writer
// fails.
bool WriteFiles(const std::string& folder);
// Reads both back from the folder: the route builds the navigation object, the tile's records
// go into its lists. Null when a file cannot be read.
navigation_ptr LoadFiles(const std::string& folder);
// Both in one: a fresh temporary folder, written, read back and removed.
navigation_ptr Navigation();
}  // namespace flight_navigation
