// The route rebuild: connections between the ways, the generated default ways, the legs and their
// great-circle segments; and the capture-zone test of a segment.
#include "navigation/zvnavigation.h"

#include "foundation/zvgeo.h"
#include "navigation/zvnav_geometry.h"

#include <cmath>

using namespace zvnav_geometry;

namespace
{
// Costs at or above this never connect.
constexpr float64 kNoConnectionCost = 100000000;
// Closer ways need no default way between them (map units).
constexpr float64 kSamePoint = 0.001;
// Legs of at most this many map units (squared) are one segment.
constexpr float64 kShortLegSquared = 10000;
// Turns squared speed into the capture distance in IsInCaptureZone.
constexpr float64 kCaptureDistanceFactor = 0.37963564407241085;
constexpr float64 kMaxCrossTrack = 37040;  // 20 nautical miles

// Null when the index lies past the list's end, which covers every index into an empty list.
const zvnav_route_connection* OptionAt(const zvslist<zvnav_route_connection>& options, uint32 index)
{
    return int64(index) < options.count ? options.items + index : nullptr;
}

// Where the flight leaves (or joins) a way: its chosen option, or the way itself when it offers none.
zvvector2d ExitPoint(const zvnav_route_way& way)
{
    const zvnav_route_connection* exit = OptionAt(way.ExitOptions, way.ChosenExit);
    return exit ? exit->Location : way.Location;
}

// Counterpart of ExitPoint for the point where the flight joins a way.
zvvector2d EntryPoint(const zvnav_route_way& way)
{
    const zvnav_route_connection* entry = OptionAt(way.EntryOptions, way.ChosenEntry);
    return entry ? entry->Location : way.Location;
}

// Fills a default way that leads from the previous way's exit to the next way's entry.
void FillDefaultWay(zvnav_route_default& way, const zvnav_route_way& from, const zvnav_route_way& to)
{
    // The filler runs from the previous way's exit to the next way's entry, along the unit
    // direction between them.
    const zvvector2d start = ExitPoint(from);
    const zvvector2d end = EntryPoint(to);
    const zvvector2d course = Unit(Sub(end, start));
    const zvnav_route_connection* entry = OptionAt(to.EntryOptions, to.ChosenEntry);
    // Without a chosen entry, a default connection supplies the navaid and constraint values.
    const zvnav_route_connection target = entry ? *entry : zvnav_route_connection{};

    // The filler takes the next way's identifier and uid.
    way.Identifier = to.Identifier;
    way.Uid = to.Uid;
    way.Location = end;
    way.NavaidFrequency = target.NavaidFrequency;
    way.NavaidUid = target.NavaidUid;
    // One entry at the start and one exit at the end, both chosen as index 0, so the filler's
    // ExitPoint and EntryPoint give those points. Constraints sit on the exit, where
    // zvnav_route_default::MakeLegs reads them.
    zvnav_route_connection in;
    in.Location = start;
    in.Course = course;
    zvnav_route_connection out;
    out.Location = end;
    out.Course = course;
    out.MinAltitude = target.MinAltitude;
    out.MaxAltitude = target.MaxAltitude;
    out.SpeedLimit = target.SpeedLimit;
    way.EntryOptions.Clear();
    way.ExitOptions.Clear();
    way.EntryOptions.Append(in);
    way.ExitOptions.Append(out);
    way.Course = course;
    way.ChosenEntry = 0;
    way.ChosenExit = 0;
}

// Appends a segment tied to the leg, in "capture" mode with the leg's vertical mode; callers set
// its points and constraints.
zvnav_route_segment& NewSegment(zvslist<zvnav_route_segment>& segments, zvnav_route_leg& leg, const char* kind)
{
    zvnav_route_segment& segment = segments.AppendNew();
    segment.Leg = &leg;
    segment.Kind = zvstring(kind);
    segment.Mode = zvstring("capture");
    segment.VerticalMode = leg.VerticalMode;
    return segment;
}

void TakeLegConstraints(zvnav_route_segment& segment, const zvnav_route_leg& leg)
{
    segment.MinAltitude = leg.MinAltitude;
    segment.MaxAltitude = leg.MaxAltitude;
    segment.SpeedLimit = leg.SpeedLimit;
}
}  // namespace

// ---- the rebuild --------------------------------------------------------------------------------

void zvnav_route::Rebuild()
{
    // Nothing is rebuilt without an owner, because BuildExpandedWays takes default ways from the
    // owner's pool. The steps run in order: connections, chosen pairs, expanded ways, legs,
    // segments, path, profile, split path. Each step reads the previous one's output.
    if (!Owner)
        return;
    for (zvnav_route_way* way : Ways)
        way->BuildConnections();
    ChooseConnections();
    BuildExpandedWays();

    Legs.Clear();
    // Legs come only from the expanded ways, so waypoints contribute through the fillers that lead
    // into them.
    for (zvnav_route_way* way : ExpandedWays)
        way->MakeLegs(Legs);
    NominalDistance = 0;
    // NominalDistance sums the distances MakeLegs gave each leg; only the first leg has no
    // Previous.
    for (int64 k = 0; k < Legs.count; ++k)
    {
        Legs[k].Previous = k > 0 ? &Legs[k - 1] : nullptr;
        NominalDistance += Legs[k].Distance;
    }

    ActiveSegment = nullptr;
    GuidanceSegment = nullptr;
    // Path elements point at segments: they go with them until the path is built again.
    Path.Clear();
    PathScratch.Clear();
    SegmentPath.Clear();
    Segments.Clear();
    for (int64 k = 0; k < Legs.count; ++k)
    {
        // Each leg starts at the previous leg's location; the first keeps its own From.
        if (k > 0)
            Legs[k].From = Legs[k - 1].Location;
        Legs[k].MakeSegments(Segments);
        // Zeroed because ComputeProfile sums it again from the new path's segment lengths.
        Legs[k].Distance = 0;
    }

    // ComputeProfile reads the path BuildPath produces, and SplitPath reads the profile.
    BuildPath();
    ComputeProfile();
    SplitPath();
    RebuildPending = 0;
}

// For each pair of neighbouring ways, tries every exit of the first against every entry of the
// second. A pair qualifies only if the line between them lies within both options' cones, its
// cosine with AllowedDirection at least MinimumCosine. Cost is the length plus both extra costs,
// so a length of 1.0 with no extra beats 0.8 with 0.5. With no qualifying pair both indices fall
// back to 0. The first way's entry and the last way's exit are never set here.
void zvnav_route::ChooseConnections()
{
    for (int64 k = 0; k + 1 < Ways.count; ++k)
    {
        zvnav_route_way& a = *Ways[k];
        zvnav_route_way& b = *Ways[k + 1];
        float64 best = kNoConnectionCost;
        uint32 exit_index = 0;
        uint32 entry_index = 0;
        for (int64 i = 0; i < a.ExitOptions.count; ++i)
        {
            const zvnav_route_connection& x = a.ExitOptions[i];
            for (int64 j = 0; j < b.EntryOptions.count; ++j)
            {
                const zvnav_route_connection& n = b.EntryOptions[j];
                const zvvector2d line = Sub(n.Location, x.Location);
                const float64 dist = Length(line);
                // Coinciding points have no direction and never connect.
                if (!(dist > 0))
                    continue;
                const zvvector2d u = Scale(line, 1 / dist);
                // The negated test also rejects the pair when any comparison involves NaN.
                if (!(n.MinimumCosine <= Dot(u, n.AllowedDirection) && x.MinimumCosine <= Dot(u, x.AllowedDirection)))
                    continue;
                const float64 cost = dist + x.ExtraCost + n.ExtraCost;
                if (cost < best)
                {
                    best = cost;
                    exit_index = uint32(i);
                    entry_index = uint32(j);
                }
            }
        }
        a.ChosenExit = exit_index;
        b.ChosenEntry = entry_index;
    }
}

// Default ways go back to the owner's pool with their options cleared, or are deleted when there
// is no owner. Other ways are only dropped from the list, and null entries are skipped.
void zvnav_route::ReleaseDefaultWays()
{
    for (zvnav_route_way* way : ExpandedWays)
    {
        if (!way || !way->IsDefault())
            continue;
        way->EntryOptions.Clear();
        way->ExitOptions.Clear();
        if (Owner)
            Owner->GetWayPool().Append(static_cast<zvnav_route_default*>(way));
        else
            delete way;  // nobody would take it back
    }
    ExpandedWays.Clear();
}

// Needs Owner, whose pool it dereferences.
void zvnav_route::BuildExpandedWays()
{
    ReleaseDefaultWays();
    zvslist<zvnav_route_default*>& pool = Owner->GetWayPool();
    for (int64 k = 0; k < Ways.count; ++k)
    {
        zvnav_route_way* way = Ways[k];
        // Waypoints are not listed themselves; their position and constraints reach the list
        // through the filler leading into their entry.
        if (!way->IsWaypoint())
            ExpandedWays.Append(way);
        if (k + 1 == Ways.count)
            break;
        const zvnav_route_way* next = Ways[k + 1];
        // A filler goes in only where exit and next entry lie more than kSamePoint apart; a NaN
        // distance adds none.
        if (!(Distance(ExitPoint(*way), EntryPoint(*next)) > kSamePoint))
            continue;
        zvnav_route_default* filler;
        // Reuses the last pooled filler before allocating a new one.
        if (pool.count > 0)
            filler = pool[--pool.count];
        else
            filler = new zvnav_route_default;
        FillDefaultWay(*filler, *way, *next);
        ExpandedWays.Append(filler);
    }
}

// ---- segments -----------------------------------------------------------------------------------

void zvnav_route_leg::MakeSegments(zvslist<zvnav_route_segment>& segments)
{
    if (Kind == zvstring("start"))
    {
        // A start leg yields one segment whose plane passes through its location and the point one
        // Direction step ahead.
        zvnav_route_segment& segment = NewSegment(segments, *this, "start");
        segment.Location = Location;
        segment.From = Location;
        segment.Direction = Direction;
        TakeLegConstraints(segment, *this);
        segment.Position = zvgeo::MapToPosition(Location, 0);
        segment.PlaneNormal = Unit(Cross(segment.Position, zvgeo::MapToPosition(Add(Location, Direction), 0)));
    }
    else
    {
        const zvvector3d p0 = zvgeo::MapToPosition(From, 0);
        const zvvector3d p1 = zvgeo::MapToPosition(Location, 0);
        const zvvector3d normal = Unit(Cross(p0, p1));
        const zvvector2d line = Sub(Location, From);
        // Legs longer than 100 map units are cut into several segments.
        const bool cut = Dot(line, line) > kShortLegSquared;
        const float64 t = cut ? Length(Sub(p1, p0)) / zvgeo::kEarthRadius : 0.0;
        // t is at most 2 on the sphere; anything else (NaN) makes one segment.
        const int32 n = cut && t >= 0 && t <= 2 ? int32(40 * t + 1) : 1;
        zvvector2d previous = From;
        for (int32 i = 1; i <= n; ++i)
        {
            zvvector2d point = Location;
            if (cut)
            {
                const float64 s = float64(i) / n - 0.5;
                // At s = 0.5, f = (t/4 + 1 − t/4) × 0.5 + 0.5 = 1 for any t, so the last point is
                // the leg's end. At s = 0 it gives 0.5, the chord's middle. The chord point is
                // projected back to the map.
                const float64 f = (s * t * s + (1 - t / 4)) * s + 0.5;
                const zvvector3d chord{p0.x * (1 - f) + p1.x * f, p0.y * (1 - f) + p1.y * f, p0.z * (1 - f) + p1.z * f};
                point = zvgeo::PositionToMap(chord);
            }
            zvnav_route_segment& segment = NewSegment(segments, *this, "track");
            segment.Location = point;
            segment.From = previous;
            segment.Direction = Unit(Sub(point, previous));
            segment.NavaidFrequency = NavaidFrequency;
            segment.NavaidUid = NavaidUid;
            // Only the last segment takes the leg's constraints; the ones before it get wide
            // bounds.
            segment.MinAltitude = 0;
            segment.MaxAltitude = 100000;
            segment.SpeedLimit = 1000;
            segment.Position = zvgeo::MapToPosition(point, 0);
            segment.PlaneNormal = normal;
            if (i == n)
                TakeLegConstraints(segment, *this);
            previous = point;
        }
    }
    // Uids are renumbered over the whole list on each call, so each equals its index.
    for (int64 k = 0; k < segments.count; ++k)
        segments[k].Uid = uint64(k);
}

bool zvnav_route_segment::IsInCaptureZone(const zvvector3d& position, const zvvector3d& velocity) const
{
    if (!(Kind == zvstring("track")))
        return false;
    // Capture distance grows with squared speed, kept between 0.1 and 1000000.
    const float64 d = std::clamp(Dot(velocity, velocity) * kCaptureDistanceFactor, 0.1, 1000000.0);
    const zvvector3d flight_normal = Unit(Cross(position, velocity));
    const zvvector2d q = zvgeo::PositionToMap(position);
    // Half that distance, in map units at the position's latitude.
    const float64 half = d / 2 / zvgeo::MapUnitLength(q.y);
    // Along Direction, the position must lie beyond From minus half and more than half short of
    // Location.
    if (!(Dot(Sub(q, From), Direction) > -half && Dot(Sub(q, Location), Direction) < -half))
        return false;
    // Distance from the plane of the segment's great circle.
    const float64 off_track = std::fabs(Dot(Sub(position, Position), PlaneNormal));
    // The allowance shrinks as the flight's plane aligns with the segment's. Perpendicular normals
    // allow d and identical ones allow nothing, and it never exceeds 20 nautical miles.
    return off_track < std::min((1 - Dot(PlaneNormal, flight_normal)) * d, kMaxCrossTrack);
}
