// Following the route with the aircraft: which segment is flown, where guidance leads, how far
// every segment's end and every leg ahead is, and when the legs ahead are reached.
#include "navigation/zvnavigation.h"

#include "foundation/zvgeo.h"
#include "navigation/zvnav_geometry.h"

#include <algorithm>
#include <cmath>

using namespace zvnav_geometry;

namespace
{
// An aircraft standing still reaches nothing; the predictions assume this speed at least.
constexpr float64 kMinimumPredictionSpeed = 10;

// Great-circle distance on the ground from the aircraft to the segment's end, measured along the
// segment's circle: negative once the aircraft is past the end. Off the circle the aircraft counts
// where it projects onto it; the position's height does not matter.
float64 AlongTrackToEnd(const zvnav_route_segment& segment, const zvvector3d& position)
{
    const float64 across = Dot(Cross(position, segment.Position), segment.PlaneNormal);
    const float64 along = Dot(position, segment.Position);
    return std::atan2(across, along) * zvgeo::kEarthRadius;
}

// Index of the active segment in the route's list; the first one when none (or a foreign one) is
// active.
int64 ActiveIndex(const zvnav_route& route)
{
    const zvnav_route_segment* active = route.ActiveSegment;
    const zvslist<zvnav_route_segment>& segments = route.Segments;
    if (active && active >= segments.items && active < segments.items + segments.count)
        return active - segments.items;
    return 0;
}
}  // namespace

void zvnavigation::FollowAircraft(const zvvector3d& aircraft_position, const zvvector3d& aircraft_velocity)
{
    position = aircraft_position;
    velocity = aircraft_velocity;
    map_position = zvgeo::PositionToMap(position);

    zvslist<zvnav_route_segment>& segments = route.Segments;
    const int64 last = segments.count - 1;
    int64 k = last >= 0 ? ActiveIndex(route) : -1;
    while (k >= 0 && k < last &&
           (AlongTrackToEnd(segments[k], position) <= 0 || segments[k + 1].IsInCaptureZone(position, velocity)))
        ++k;
    const float64 along = k >= 0 ? AlongTrackToEnd(segments[k], position) : 0.0;

    // No plan, or the end of its last segment lies behind: nothing guides any more.
    if (k < 0 || (k == last && along <= 0))
    {
        route.ActiveSegment = nullptr;
        route.GuidanceSegment = nullptr;
        route.RemainingDistance = 0;
        route.GuidanceDistance = 0;
        route.CrossTrackDistance = 0;
        for (zvnav_route_segment& segment : segments)
            segment.DistanceToGo = 0;
        return;
    }

    zvnav_route_segment& active = segments[k];
    int64 guidance = k;
    while (active.Leg && guidance < last && segments[guidance + 1].Leg == active.Leg)
        ++guidance;
    route.ActiveSegment = &active;
    route.GuidanceSegment = &segments[guidance];

    for (int64 i = 0; i < k; ++i)
        segments[i].DistanceToGo = 0;
    active.DistanceToGo = std::max(along, 0.0);
    for (int64 i = k + 1; i <= last; ++i)
        segments[i].DistanceToGo = segments[i - 1].DistanceToGo + segments[i].Length;
    route.RemainingDistance = segments[last].DistanceToGo;
    route.GuidanceDistance = segments[guidance].DistanceToGo;
    route.CrossTrackDistance = std::fabs(Dot(Sub(position, active.Position), active.PlaneNormal));

    // Segments come in leg order, so the last one leading to a leg writes its values last.
    const float64 speed = std::max(Length(velocity), kMinimumPredictionSpeed);
    for (int64 i = k; i <= last; ++i)
    {
        const zvnav_route_segment& segment = segments[i];
        zvnav_route_leg* leg = segment.Leg;
        if (!leg)
            continue;
        leg->DistanceToGo = segment.DistanceToGo;
        leg->PlannedAltitude = segment.PlannedAltitude;
        leg->PlannedSpeed = segment.PlannedSpeed;
        leg->PredictedTime = utc_time + segment.DistanceToGo / speed;
    }
}
