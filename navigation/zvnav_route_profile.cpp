// The vertical and speed profile of a route: cruise altitude, tops of climb and descent, the
// segments' bounds, targets and plan, and the path split at the profile points.
#include "navigation/zvnav_route.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zvnav_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace zvnav_geometry;

namespace
{
// Multiplying metres by this gives thousands of feet, as WholeThousandsOfFeet uses it: 3048 m
// times this is 10.
constexpr float64 kFeetPerMetre = 0.0032808398950131233;
constexpr float64 kThousandFeet = 304.8;
constexpr float64 kSlowBelowAltitude = 3048;  // 10,000 ft
constexpr float64 kSlowSpeed = 128.61111111111111;  // 250 kt
// Speed change per metre of distance when slowing. A limit L that lies D metres ahead allows at
// most L + D × this here, in both speed passes.
constexpr float64 kSlowDownPerMetre = 0.0015550890288469014;
// Speed gained per metre of distance, used only by the forward pass when speeding up from one
// segment to the next.
constexpr float64 kSpeedUpPerMetre = 0.0038877225721172535;
constexpr float64 kTerminalTargetDistance = -11112;  // 6 nautical miles before the end
// Start value for the backward ceiling scan; any segment whose MaxAltitude is lower replaces it.
constexpr float64 kNoCeiling = 100000;
// Start value for both speed scans; any lower segment limit replaces it.
constexpr float64 kNoSpeedLimit = 1000;

// Thousands of feet, truncated towards zero; values beyond 32 bits (or NaN) clamp.
float64 WholeThousandsOfFeet(float64 metres)
{
    const float64 thousands = std::trunc(metres * kFeetPerMetre);
    // NaN is the only value not equal to itself, so it becomes 0; the clamp keeps the int32
    // conversion below in range.
    const float64 limited = thousands == thousands ? std::clamp(thousands, -2147483648.0, 2147483647.0) : 0.0;
    // Back to metres in whole thousands of feet: 3200 m gives 10.498, truncated to 10, returned as
    // 3048 m; -500 m gives -1.64, truncated to -1, so -304.8 m.
    return float64(int32(limited)) * kThousandFeet;
}

// The point at the given distance (metres) along an element from its start.
zvvector2d PointAlong(const zvnav_route_path_element& element, float64 distance)
{
    if (!element.IsArc)
    {
        // Fraction of the straight element covered; a zero-length element yields its start point.
        const float64 f = element.Length > 0 ? distance / element.Length : 0.0;
        return Along(element.StartPoint, Sub(element.EndPoint, element.StartPoint), f);
    }
    const zvvector2d radial = Sub(element.StartPoint, element.Centre);
    // Arc radius in metres: the map-unit radius scaled by the unit length at the centre's
    // latitude, so distance over radius is the turn angle in radians.
    const float64 metres = Length(radial) * zvgeo::MapUnitLength(element.Centre.y);
    // Clockwise arcs turn by a negative angle; a zero radius gives no turn and returns the start
    // point.
    const float64 turn = (metres > 0 ? distance / metres : 0.0) * (element.Clockwise ? -1.0 : 1.0);
    const float64 c = std::cos(turn);
    const float64 s = std::sin(turn);
    // Rotates the start radial about the centre by that angle.
    return Add(element.Centre, {radial.x * c - radial.y * s, radial.x * s + radial.y * c});
}
}  // namespace

// Fills each segment's and leg's distance, the planned cruise altitude, the tops of climb and
// descent, and each segment's altitude and speed bounds, targets and plan. The passes must run in
// this order because each reads what earlier ones wrote; the speed passes read PlannedAltitude,
// for example. It sums lengths from Path, so the path must exist first, and SplitPath reads its
// results.
void zvnav_route::ComputeProfile()
{
    const float64 gc = ClimbGradient;
    const float64 gd = DescentGradient;

    // Lengths by the path.
    for (zvnav_route_segment& segment : Segments)
        segment.Length = 0;
    // Only elements tied to a segment count, so segment, leg and total distances all come from the
    // path.
    for (const zvnav_route_path_element& element : Path)
        if (element.Segment)
            element.Segment->Length += element.Length;
    for (zvnav_route_leg& leg : Legs)
        leg.Distance = 0;
    for (const zvnav_route_segment& segment : Segments)
        if (segment.Leg)
            segment.Leg->Distance += segment.Length;
    TotalDistance = 0;
    for (const zvnav_route_leg& leg : Legs)
        TotalDistance += leg.Distance;

    // -1 marks a top not found; the descent test below and SplitPath rely on it lying below any
    // real distance.
    TopOfClimbDistance = -1;
    TopOfDescentDistance = -1;
    // An empty route has no profile, and both tops stay -1.
    if (Segments.count == 0)
    {
        PlannedCruiseAltitude = 0;
        return;
    }

    // Cruise altitude: climb from the first and descend to the last within 80 % of the route.
    const float64 first = Segments[0].MinAltitude;
    const float64 last = Segments[Segments.count - 1].MinAltitude;
    // Where a climb from the first segment's altitude at gc meets a descent at gd ending at the
    // last segment's altitude within 80 % of the distance D. With first = last = 0, D = 200000 m,
    // gc = gd = 0.05: 8000 / 0.1 × 0.05 = 4000 m, rounded down to 3962.4 m before the
    // CruiseAltitude cap.
    const float64 reachable = (last - first + 0.8 * TotalDistance * gd) / (gc + gd) * gc + first;
    PlannedCruiseAltitude = std::min(WholeThousandsOfFeet(reachable), CruiseAltitude);
    const float64 cruise = PlannedCruiseAltitude;

    // Forward: ceilings and speed limits carried into descents.
    float64 ceiling = cruise;
    float64 speed_limit = kNoSpeedLimit;
    // A run of descent segments inherits the lowest MaxAltitude and SpeedLimit seen since the last
    // other segment. Any other segment is bounded by its MinAltitude and cruise, enters at
    // CruiseSpeed, and passes its own values on to the segments after it.
    for (zvnav_route_segment& segment : Segments)
    {
        if (segment.VerticalMode < 0)
        {
            segment.AltitudeCeiling = ceiling;
            segment.EntrySpeedLimit = speed_limit;
            ceiling = std::min(segment.MaxAltitude, ceiling);
            speed_limit = std::min(segment.SpeedLimit, speed_limit);
        }
        else
        {
            segment.AltitudeFloor = segment.MinAltitude;
            segment.AltitudeCeiling = cruise;
            speed_limit = CruiseSpeed;
            segment.EntrySpeedLimit = speed_limit;
            ceiling = segment.MaxAltitude;
            speed_limit = segment.SpeedLimit;
        }
    }

    // Backward: climb ceilings and descent floors from the constraints ahead.
    float64 climb_ceiling = cruise;
    float64 descent_floor = 0;
    // Each climb segment is capped by the lowest MaxAltitude of itself and every later climb
    // segment. Each descent segment is floored by the highest MinAltitude of itself and every
    // later descent segment. Level segments keep the forward pass's bounds.
    for (int64 i = Segments.count - 1; i >= 0; --i)
    {
        zvnav_route_segment& segment = Segments[i];
        if (segment.VerticalMode > 0)
            climb_ceiling = segment.AltitudeCeiling = std::min(segment.MaxAltitude, climb_ceiling);
        else if (segment.VerticalMode < 0)
            descent_floor = segment.AltitudeFloor = std::max(segment.MinAltitude, descent_floor);
    }

    // Backward: the nearest ceiling ahead that limits the descent.
    float64 limit_altitude = kNoCeiling;
    float64 limit_distance = 0;
    for (int64 i = Segments.count - 1; i >= 0; --i)
    {
        zvnav_route_segment& segment = Segments[i];
        // A ceiling M that lies D metres ahead allows M + D × gd here; a lower own MaxAltitude
        // replaces it. With 3000 m lying 20000 m ahead and gd = 0.05 the bound is 4000 m, so a
        // segment capped at 3500 m becomes the new limit at distance 0.
        if (segment.MaxAltitude < limit_distance * gd + limit_altitude)
        {
            limit_altitude = segment.MaxAltitude;
            limit_distance = 0;
        }
        segment.DescentLimitAltitude = limit_altitude;
        segment.DescentLimitDistance = limit_distance;
        // Distances run from each segment's end, because its own length is added only after it is
        // stored.
        limit_distance += segment.Length;
    }

    // Forward: planned altitudes and the two tops.
    float64 altitude = 0;
    float64 distance = 0;
    bool climb_found = false;
    for (zvnav_route_segment& segment : Segments)
    {
        const float64 length = segment.Length;
        // Altitude reachable at this segment's end when climbing all the way from the previous
        // planned altitude.
        const float64 climb = altitude + length * gc;
        // The 10 m margin catches a climb ending just short of cruise. The top lies where the
        // gradient reaches cruise, and never before this segment's start.
        if (!climb_found && climb > cruise - 10)
        {
            climb_found = true;
            TopOfClimbDistance = distance + std::max((cruise - altitude) / gc, 0.0);
            altitude = cruise;
        }
        const float64 limit = segment.DescentLimitAltitude + gd * segment.DescentLimitDistance;
        // The top is unset while below 1. It lies where a descent at gd from cruise meets the
        // limit at this segment's end: an end at 150000 m, a limit of 2000 m, cruise at 4000 m and
        // gd 0.05 give 110000 m.
        if (TopOfDescentDistance < 1 && altitude > cruise - 10 && limit < cruise - 1)
            TopOfDescentDistance = distance + length - (cruise - limit) / gd;
        distance += length;
        segment.PlannedAltitude =
            std::max(std::min({cruise, climb, limit, segment.AltitudeCeiling}), segment.AltitudeFloor);
        altitude = segment.PlannedAltitude;
    }

    // Backward: the nearest speed limit ahead, 250 kt below 10,000 ft, the terminal speed at the end.
    float64 target = kNoSpeedLimit;
    float64 target_distance = 0;
    for (int64 i = Segments.count - 1; i >= 0; --i)
    {
        zvnav_route_segment& segment = Segments[i];
        float64 limit = segment.SpeedLimit;
        // Below 3048 m planned altitude the limit is at most kSlowSpeed.
        if (segment.PlannedAltitude < kSlowBelowAltitude)
            limit = std::min(limit, kSlowSpeed);
        // Same rule as the ceiling scan, with kSlowDownPerMetre in place of gd.
        if (limit < target + target_distance * kSlowDownPerMetre)
        {
            target = limit;
            target_distance = 0;
        }
        // The last segment always targets TerminalSpeed at a negative distance. Its envelope,
        // TerminalSpeed − 11112 × kSlowDownPerMetre, therefore reaches TerminalSpeed 6 nautical
        // miles before the end, and earlier segments measure from there.
        if (i == Segments.count - 1)
        {
            target = TerminalSpeed;
            target_distance = kTerminalTargetDistance;
        }
        segment.SpeedTarget = target;
        segment.SpeedTargetDistance = target_distance;
        target_distance += segment.Length;
    }

    // Forward: planned speeds, accelerating from the terminal speed.
    float64 v = TerminalSpeed;
    for (zvnav_route_segment& segment : Segments)
    {
        // The least of the previous speed plus the gain over this length, CruiseSpeed, and the
        // slowing envelope to the target ahead. The first segment starts from TerminalSpeed.
        v = std::min({v + segment.Length * kSpeedUpPerMetre, CruiseSpeed,
                      segment.SpeedTarget + segment.SpeedTargetDistance * kSlowDownPerMetre});
        segment.PlannedSpeed = v;
    }
}

// Rebuilds Path from the previous path's elements, segment by segment. It splits them at the top
// of climb, the top of descent and the start of a delayed descent, and gives each piece its start
// and end altitudes. It needs ComputeProfile's tops, lengths and planned altitudes. Elements not
// tied to one of Segments are not carried over.
void zvnav_route::SplitPath()
{
    // The old path becomes the source that the loop below reads.
    std::swap(Path, PathScratch);
    Path.Clear();
    const float64 gc = ClimbGradient;
    const float64 gd = DescentGradient;
    const float64 top_of_climb = TopOfClimbDistance;
    const float64 top_of_descent = TopOfDescentDistance;
    float64 altitude = 0;
    float64 distance = 0;
    for (zvnav_route_segment& segment : Segments)
    {
        const float64 length = segment.Length;
        const float64 planned = segment.PlannedAltitude;
        // Slope that reaches the planned altitude at the segment's end; segments of 1 m or less
        // get none.
        float64 slope = length > 1 ? (planned - altitude) / length : 0.0;
        float64 consumed = 0;
        // Appends the first piece of the element (to the split point) and keeps the rest.
        const auto split = [&](zvnav_route_path_element& element, float64 piece, float64 end_altitude) {
            const zvvector2d at = PointAlong(element, piece);
            zvnav_route_path_element& first = Path.Append(element);
            first.EndPoint = at;
            if (!first.IsArc)
                first.Centre = at;
            first.Captured = 0;
            first.Length = piece;
            first.StartAltitude = altitude;
            first.EndAltitude = end_altitude;
            element.StartPoint = at;
            element.Length -= piece;
            altitude = end_altitude;
            distance += piece;
            consumed += piece;
            element.StartAltitude = altitude;
            const float64 left = length - consumed;
            slope = left > 0 ? (planned - altitude) / left : 0.0;
        };
        for (const zvnav_route_path_element& source : PathScratch)
        {
            if (source.Segment != &segment)
                continue;
            zvnav_route_path_element element = source;
            element.StartAltitude = altitude;
            // The 1 m margins avoid slivers at element ends; the piece up to the top climbs at gc.
            if (top_of_climb > distance + 1 && top_of_climb < distance + element.Length - 1)
            {
                const float64 piece = top_of_climb - distance;
                split(element, piece, altitude + piece * gc);
            }
            // The piece before the top of descent stays level.
            if (top_of_descent > distance && top_of_descent < distance + element.Length)
                split(element, top_of_descent - distance, altitude);
            bool level = false;
            // A descent shallower than 90 % of gd holds altitude, then descends at gd. With length
            // 30000 m, altitude 3000 m, planned 2500 m and gd 0.05, it begins 20000 m into the
            // segment. A begin inside this element splits it there; a begin past it keeps the
            // element level.
            if (slope < 0 && -slope < 0.9 * gd)
            {
                // Too shallow: hold the altitude and descend at the gradient later.
                const float64 begin = length - (altitude - planned) / gd;
                if (begin > consumed && begin < consumed + element.Length)
                    split(element, begin - consumed, altitude);
                else if (begin >= consumed + element.Length)
                    level = true;
            }
            // Pieces before the top of climb climb at gc. Pieces from the top of descent on follow
            // the slope unless held level, and the rest stay level. With both tops at -1, no piece
            // climbs and every piece not held level follows the slope.
            if (distance < top_of_climb - 0.1)
                element.EndAltitude = altitude + element.Length * gc;
            else if (distance >= top_of_descent - 0.1 && !level)
                element.EndAltitude = altitude + slope * element.Length;
            else
                element.EndAltitude = altitude;
            Path.Append(element);
            altitude = element.EndAltitude;
            distance += element.Length;
            consumed += element.Length;
        }
        // Each segment ends exactly at its planned altitude, whatever its pieces reached.
        altitude = planned;
    }
}
