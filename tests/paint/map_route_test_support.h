#pragma once
// The route layer tests: a recorder that also takes circles and rotations, and a route whose legs,
// segments and path are built in memory inside the navigation object.
#include "map_test_support.h"
#include "paint/map/display_moving_map.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

class route_recorder : public map_recorder
{
public:
    void Circle(float32 cx, float32 cy, float32 r, float32 width) { Record("Circle", {cx + ox, cy + oy, r, width}); }
    // Only the angle is kept: the tests read points inside a rotation relative to its translation.
    void PushRotate(float32 angle)
    {
        offsets.push_back({ox, oy});
        Record("PushRotate", {angle});
    }

private:
    void Record(const char* name, std::initializer_list<float32> values)
    {
        display_op op;
        op.name = name;
        op.values = values;
        for (int i = 0; i < 4; ++i)
            op.colour[i] = colour[i];
        ops.push_back(std::move(op));
    }
};

// Legs first (AddLeg), then Segments (one per leg, uid 100 + index, leading to it), then path
// elements and the active segment: pointers into the lists stay valid once they are complete.
class route_builder
{
public:
    explicit route_builder(zvnav_route& route_in) : route(route_in) {}

    zvnav_route_leg& AddLeg(const char* identifier, const zvvector2d& location)
    {
        zvnav_route_leg& leg = route.Legs.AppendNew();
        leg.Identifier = zvstring(identifier);
        leg.Location = location;
        return leg;
    }
    void Segments()
    {
        for (int64 i = 0; i < route.Legs.count; ++i)
        {
            zvnav_route_segment& segment = route.Segments.AppendNew();
            segment.Uid = 100 + uint64(i);
            segment.Leg = &route.Legs[i];
        }
    }
    zvnav_route_path_element& Line(const zvvector2d& from, const zvvector2d& to, int64 segment)
    {
        zvnav_route_path_element& element = route.Path.AppendNew();
        element.StartPoint = from;
        element.EndPoint = to;
        element.Segment = segment < 0 ? nullptr : &route.Segments[segment];
        return element;
    }
    zvnav_route_path_element& Arc(const zvvector2d& from, const zvvector2d& to, const zvvector2d& centre,
                                  bool clockwise, int64 segment)
    {
        zvnav_route_path_element& element = Line(from, to, segment);
        element.Centre = centre;
        element.IsArc = 1;
        element.Clockwise = clockwise ? 1 : 0;
        return element;
    }
    // Active and guiding; a negative index clears both.
    void Activate(int64 segment)
    {
        route.ActiveSegment = segment < 0 ? nullptr : &route.Segments[segment];
        route.GuidanceSegment = route.ActiveSegment;
    }

    zvnav_route& route;
};

// Every colour its own, so a wrong colour field shows.
inline void SetDistinctColours(display_moving_map& map)
{
    for (int32 i = 0; i < display_moving_map::kColourCount; ++i)
    {
        const float32 rgba[4] = {0.01f * float32(i + 1), 0.5f, 0.25f, 1};
        for (int32 j = 0; j < 4; ++j)
            map.colours[i][j] = rgba[j];
    }
}

// A map around centre with k canvas units per map unit there.
inline void FrameMap(display_moving_map& map, const zvvector2d& centre, float64 k, float64 radius, float64 heading)
{
    map.centre = centre;
    map.SetScale(k / zvgeo::MapUnitLength(centre.y));
    map.SetRadius(radius);
    map.SetHeading(heading);
}

inline zvvector2d OffsetFrom(const zvvector2d& origin, float64 dx, float64 dy)
{
    return {origin.x + dx, origin.y + dy};
}

// The map point that the route tests build around, and points relative to it.
inline const zvvector2d kRouteCentre{1000, 1000};
inline zvvector2d RouteAt(float64 dx, float64 dy)
{
    return OffsetFrom(kRouteCentre, dx, dy);
}

inline std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The route and the active leg each in one plain colour, for tests that read pixels or vertices.
inline void SetPathColours(display_moving_map& map, const float32 (&route)[4], const float32 (&active)[4])
{
    map.SetColorRoute(route);
    map.SetColorActiveLeg(active);
}

// A map over the in-memory route with symbol size 2 and every colour its own.
class route_map_test : public testing::Test
{
protected:
    void SetUp() override
    {
        map.navigation = navigation.get();
        map.SetSymbolSize(2);
        SetDistinctColours(map);
    }
    bool HasColour(const display_op& op, int32 colour) const
    {
        for (int i = 0; i < 4; ++i)
            if (op.colour[i] != map.colours[colour][i])
                return false;
        return true;
    }

    map_navigation_ptr navigation = MapNavigationAt({20000, 21000});
    route_builder build{navigation->GetRoute()};
    display_moving_map map;
    route_recorder paint;
};
