#pragma once
// The moving-map tests: a recorder that also takes viewports, and a
// navigation object built in memory with the aircraft at a known map position.
#include "display_recorder.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zvnavigation.h"

#include <memory>

namespace map_test
{
// Map headings and angles are float64 radians.
inline constexpr float64 kPi = zvmath::kPi;
}  // namespace map_test

class map_recorder : public display_recorder
{
public:
    void SetViewport(float64 x, float64 y, float64 w, float64 h)
    {
        display_op op;
        op.name = "SetViewport";
        op.values = {float32(x), float32(y), float32(w), float32(h)};
        ops.push_back(std::move(op));
    }
};

struct map_navigation_deleter
{
    void operator()(zvnavigation* navigation) const { zvnavigation::Destroy(navigation); }
};
using map_navigation_ptr = std::unique_ptr<zvnavigation, map_navigation_deleter>;

// An empty database and route with the aircraft on the ground at the map point.
inline map_navigation_ptr MapNavigationAt(const zvvector2d& aircraft)
{
    zvnav_route route;
    map_navigation_ptr navigation(zvnavigation::Create(route));
    navigation->position = zvgeo::MapToPosition(aircraft, 0);
    return navigation;
}

template <typename Record>
Record& AddRecord(zvslist<Record>& list, const char* identifier, const zvvector2d& location)
{
    Record& record = list.AppendNew();
    record.Identifier = zvstring(identifier);
    record.Location = location;
    return record;
}
