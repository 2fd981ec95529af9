#pragma once
// Fixtures of the navigation object's tests: plans written through the configuration's text form
// and read back into a navigation object, as a configured route reaches the program.
#include "navigation/zvnavigation.h"

#include <initializer_list>
#include <memory>

namespace navtest
{
struct navigation_deleter
{
    void operator()(zvnavigation* navigation) const { zvnavigation::Destroy(navigation); }
};
using navigation_ptr = std::unique_ptr<zvnavigation, navigation_deleter>;

// Writes a configuration holding the ways (which it deletes afterwards) as text, reads it back
// and builds a navigation object from the route read.
navigation_ptr NavigationFromPlan(std::initializer_list<zvnav_route_way*> ways);

// Map units of the given metres on the ground at the map row y.
float64 Units(float64 metres, float64 y);

zvnav_route_start* Start(const char* name, zvvector2d location, zvvector2d direction);
zvnav_route_waypoint* Waypoint(const char* name, uint64 uid, zvvector2d location);
zvnav_route_approach* Approach(const char* name, uint64 uid, zvvector2d location, zvvector2d direction,
                               float64 elevation);
zvnav_route_departure* Departure(const char* name, uint64 uid, zvvector2d location, zvvector2d direction,
                                 float64 elevation);
}  // namespace navtest
