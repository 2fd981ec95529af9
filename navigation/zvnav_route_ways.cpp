/*
 * Registers each way kind's fields with the type system and gives each kind its connection options
 * and legs. BuildConnections fills EntryOptions and ExitOptions with candidate points, each with a
 * course, an optional direction cone, an extra cost and altitude and speed constraints.
 * ChooseConnections then picks ChosenEntry and ChosenExit, and MakeLegs and ComputeDistance read
 * those indices, so they run after the choice. Departures and approaches rely on option order:
 * index 0 straight, 1 and 2 the two sides. Default ways take their options from FillDefaultWay.
 */
#include "navigation/zvnav_route_ways.h"

#include "foundation/zvgeo.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each Register function exposes one kind's fields under these names.
void RegisterStart(zvtypeinfo& t)
{
    zvproperties<zvnav_route_start>(t)
        .Variable("Direction", &zvnav_route_start::Direction)
        .Variable("Altitude", &zvnav_route_start::Altitude);
}

void RegisterDeparture(zvtypeinfo& t)
{
    zvproperties<zvnav_route_departure>(t)
        .Variable("Direction", &zvnav_route_departure::Direction)
        .Variable("Elevation", &zvnav_route_departure::Elevation);
}

void RegisterWaypoint(zvtypeinfo& t)
{
    zvproperties<zvnav_route_waypoint>(t)
        .Variable("NavaidFrequency", &zvnav_route_waypoint::NavaidFrequency)
        .Variable("NavaidUid", &zvnav_route_waypoint::NavaidUid)
        .Variable("Altitude", &zvnav_route_waypoint::Altitude);
}

void RegisterHolding(zvtypeinfo& t)
{
    zvproperties<zvnav_route_holding>(t).Variable("Direction", &zvnav_route_holding::Direction);
}

void RegisterApproach(zvtypeinfo& t)
{
    zvproperties<zvnav_route_approach>(t)
        .Variable("Direction", &zvnav_route_approach::Direction)
        .Variable("Elevation", &zvnav_route_approach::Elevation)
        .Variable("NavaidFrequency", &zvnav_route_approach::NavaidFrequency)
        .Variable("NavaidUid", &zvnav_route_approach::NavaidUid);
}

// Point p moved s times along d.
zvvector2d Along(const zvvector2d& p, const zvvector2d& d, float64 s)
{
    return {p.x + d.x * s, p.y + d.y * s};
}

// Rotates d a quarter turn, (x, y) to (−y, x); Right rotates the other way.
zvvector2d Left(const zvvector2d& d)
{
    return {-d.y, d.x};
}

zvvector2d Right(const zvvector2d& d)
{
    return {d.y, -d.x};
}

// D turned 45 degrees towards the side vector (a zero direction stays zero).
zvvector2d Turned(const zvvector2d& d, const zvvector2d& side)
{
    // Exactly 45 degrees only when d and side are perpendicular and equally long, as with Left or
    // Right of a unit direction.
    const zvvector2d sum{d.x + side.x, d.y + side.y};
    const float64 length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    return length > 0 ? zvvector2d{sum.x / length, sum.y / length} : sum;
}

zvnav_route_connection Option(const zvvector2d& location, const zvvector2d& course)
{
    zvnav_route_connection option;
    option.Location = location;
    option.Course = course;
    return option;
}

// Vertical mode as the profile reads it: positive climbs, negative descends, zero does neither.
zvnav_route_leg Leg(const zvstring& name, uint64 uid, const zvvector2d& location,
                    const char* kind, float64 distance, int32 vertical_mode)
{
    zvnav_route_leg leg;
    leg.Identifier = name;
    leg.Uid = uid;
    leg.Location = location;
    leg.Kind = zvstring(kind);
    leg.Distance = distance;
    leg.VerticalMode = vertical_mode;
    return leg;
}

// The option at index, or null when the list has none there.
const zvnav_route_connection* OptionAt(const zvslist<zvnav_route_connection>& options, uint32 index)
{
    return int64(index) < options.count ? options.items + index : nullptr;
}
}  // namespace

ZV_REGISTER_TYPE(zvnav_route_start, zvnav_route_way, RegisterStart)
ZV_REGISTER_TYPE(zvnav_route_departure, zvnav_route_way, RegisterDeparture)
ZV_REGISTER_TYPE(zvnav_route_waypoint, zvnav_route_way, RegisterWaypoint)
ZV_REGISTER_TYPE(zvnav_route_holding, zvnav_route_way, RegisterHolding)
ZV_REGISTER_TYPE(zvnav_route_approach, zvnav_route_way, RegisterApproach)
// Never read from files, so not reachable through the way type.
ZV_REGISTER_ROOT_TYPE(zvnav_route_default, zv_no_properties)

// ---- start --------------------------------------------------------------------------------------

void zvnav_route_start::BuildConnections()
{
    // A start offers only an exit, so ChooseConnections finds no entry into it.
    EntryOptions.Clear();
    ExitOptions.Clear();
    ExitOptions.Append(Option(Location, Direction));
}

void zvnav_route_start::MakeLegs(zvslist<zvnav_route_leg>& legs)
{
    // Altitude.x and Altitude.y form the window; 1000 is the value the profile starts from as no
    // limit.
    zvnav_route_leg& leg = legs.Append(Leg(Identifier, Uid, Location, "start", 0, 0));
    leg.Direction = Direction;
    leg.MinAltitude = Altitude.x;
    leg.MaxAltitude = Altitude.y;
    leg.SpeedLimit = 1000;
}

// ---- departure ----------------------------------------------------------------------------------

zvnav_route_connection zvnav_route_departure::Exit(int32 index) const
{
    // Index 0 goes kStraightOut straight ahead and accepts only lines within kStraightCosine of
    // Direction.
    if (index == 0)
    {
        zvnav_route_connection option = Option(Along(Location, Direction, ToMapUnits(kStraightOut)), Direction);
        option.AllowedDirection = Direction;
        option.MinimumCosine = kStraightCosine;
        return option;
    }
    // Index 1 turns left and any other index right. The point lies kTurnOut ahead and kTurnOffset
    // sideways, with its course turned 45 degrees to that side and kTurnCost added.
    const zvvector2d side = index == 1 ? Left(Direction) : Right(Direction);
    const zvvector2d ahead = Along(Location, Direction, ToMapUnits(kTurnOut));
    zvnav_route_connection option = Option(Along(ahead, side, ToMapUnits(kTurnOffset)), Turned(Direction, side));
    option.ExtraCost = kTurnCost;
    return option;
}

void zvnav_route_departure::BuildConnections()
{
    EntryOptions.Clear();
    ExitOptions.Clear();
    EntryOptions.Append(Option(Location, Direction));
    // List position fixes the indices that MakeLegs and ComputeDistance test.
    for (int32 i = 0; i < 3; ++i)
        ExitOptions.Append(Exit(i));
}

void zvnav_route_departure::MakeLegs(zvslist<zvnav_route_leg>& legs)
{
    // Remembers where this departure's legs begin, so only they get kSpeedLimit.
    const int64 first = legs.count;
    zvnav_route_leg& runway = legs.Append(Leg(Identifier, Uid + 1, Location, "start", 0, 1));
    runway.Direction = Direction;
    runway.MinAltitude = Elevation;
    runway.MaxAltitude = Elevation;
    legs.Append(Leg(zvstring("D-") + Identifier, Uid + 2, Along(Location, Direction, ToMapUnits(kStraightOut)),
                    "track", kStraightOut, 1));
    // A turning exit adds a third climbing leg to the turn point; a left turn takes the D- prefix,
    // a right turn the plain identifier.
    if (ChosenExit == 1 || ChosenExit == 2)
    {
        const zvnav_route_connection* chosen = OptionAt(ExitOptions, ChosenExit);
        // Recomputes the option when the list lacks that index.
        const zvvector2d location = chosen ? chosen->Location : Exit(int32(ChosenExit)).Location;
        const zvstring name = ChosenExit == 1 ? zvstring("D-") + Identifier : Identifier;
        legs.Append(Leg(name, Uid + 2, location, "track", kTurnCost, 1));
    }
    for (int64 i = first; i < legs.count; ++i)
        legs.items[i].SpeedLimit = kSpeedLimit;
}

void zvnav_route_departure::ComputeDistance()
{
    Distance = ChosenExit == 1 || ChosenExit == 2 ? kTurnDistance : kStraightOut;
}

// ---- waypoint and holding -----------------------------------------------------------------------

void zvnav_route_waypoint::BuildConnections()
{
    // One option serves as both entry and exit. It carries a fixed course and the waypoint's
    // altitude window and navaid, which FillDefaultWay copies into the filler leading here.
    zvnav_route_connection option = Option(Location, {1, 0});
    option.NavaidFrequency = NavaidFrequency;
    option.NavaidUid = NavaidUid;
    option.MinAltitude = Altitude.x;
    option.MaxAltitude = Altitude.y;
    EntryOptions.Clear();
    ExitOptions.Clear();
    EntryOptions.Append(option);
    ExitOptions.Append(option);
}

void zvnav_route_holding::BuildConnections()
{
    EntryOptions.Clear();
    ExitOptions.Clear();
    EntryOptions.Append(Option(Location, Direction));
    ExitOptions.Append(Option(Location, Direction));
}

// ---- approach -----------------------------------------------------------------------------------

void zvnav_route_approach::BuildConnections()
{
    const zvvector2d back{-Direction.x, -Direction.y};
    // The outer point lies kFinal before the location, against Direction. The side entries lie
    // kSideOffset to either side of it, with courses pointing back towards the centreline.
    const zvvector2d outer = Along(Location, Direction, -ToMapUnits(kFinal));
    const zvvector2d left = Left(Direction);
    const zvvector2d right = Right(Direction);
    const zvnav_route_connection entries[3] = {
        Option(outer, Direction),
        Option(Along(outer, left, ToMapUnits(kSideOffset)), right),
        Option(Along(outer, right, ToMapUnits(kSideOffset)), left),
    };
    EntryOptions.Clear();
    ExitOptions.Clear();
    for (int32 i = 0; i < 3; ++i)
    {
        zvnav_route_connection& entry = EntryOptions.Append(entries[i]);
        // MinimumCosine 0 accepts lines up to 90 degrees off: along Direction for the straight
        // entry, against it for the side entries. Every entry sits at Elevation + kEntryHeight and
        // kEntrySpeed.
        entry.AllowedDirection = i == 0 ? Direction : back;
        entry.MinimumCosine = 0;
        entry.MinAltitude = Elevation + kEntryHeight;
        entry.MaxAltitude = Elevation + kEntryHeight;
        entry.SpeedLimit = kEntrySpeed;
        entry.NavaidFrequency = NavaidFrequency;
        entry.NavaidUid = NavaidUid;
    }
    ExitOptions.Append(Option(Location, Direction));
}

void zvnav_route_approach::MakeLegs(zvslist<zvnav_route_leg>& legs)
{
    // A side entry first adds a descending leg to the outer point on the centreline.
    if (ChosenEntry == 1 || ChosenEntry == 2)
    {
        zvnav_route_leg& side = legs.Append(Leg(zvstring("S-") + Identifier, Uid + 1,
                                                Along(Location, Direction, -ToMapUnits(kFinal)), "track", kSideOffset, -1));
        side.MinAltitude = Elevation + kEntryHeight;
        side.MaxAltitude = Elevation + kEntryHeight;
        side.SpeedLimit = kEntrySpeed;
        side.NavaidFrequency = NavaidFrequency;
        side.NavaidUid = NavaidUid;
    }
    // The final leg descends to Elevation + kThresholdHeight at kFinalSpeed.
    zvnav_route_leg& runway = legs.Append(Leg(Identifier, Uid + 2, Location, "track", kFinal, -1));
    runway.Direction = Direction;
    runway.MinAltitude = Elevation + kThresholdHeight;
    runway.MaxAltitude = Elevation + kThresholdHeight;
    runway.SpeedLimit = kFinalSpeed;
    runway.NavaidFrequency = NavaidFrequency;
    runway.NavaidUid = NavaidUid;
}

void zvnav_route_approach::ComputeDistance()
{
    Distance = ChosenEntry == 1 || ChosenEntry == 2 ? kSideDistance : kFinal;
}

// ---- default ------------------------------------------------------------------------------------

void zvnav_route_default::ComputeDistance()
{
    // Zero when either option list is empty.
    Distance = 0;
    if (!EntryOptions.count || !ExitOptions.count)
        return;
    const zvvector3d a = zvgeo::MapToPosition(EntryOptions.items[0].Location, 0);
    const zvvector3d b = zvgeo::MapToPosition(ExitOptions.items[0].Location, 0);
    // Chord length between the two points in space. The next line turns it into arc length
    // 2R·asin(c / 2R), where R = 6371005 and 12742010 = 2R; a chord of R√2 gives π/4 and an arc of
    // πR/2.
    const float64 c = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    // Rounding can put the half chord a hair beyond the radius for antipodal points.
    Distance = 12742010 * std::asin(std::min(c * 0.5 / 6371005, 1.0));
}

void zvnav_route_default::MakeLegs(zvslist<zvnav_route_leg>& legs)
{
    // Recomputed so the leg carries the distance of the current options.
    ComputeDistance();
    zvnav_route_leg& leg = legs.Append(Leg(Identifier, Uid + 1, Location, "track", Distance, 0));
    leg.NavaidFrequency = NavaidFrequency;
    leg.NavaidUid = NavaidUid;
    // Constraints come from the chosen exit, which FillDefaultWay filled from the next way's
    // entry.
    if (const zvnav_route_connection* exit = OptionAt(ExitOptions, ChosenExit))
    {
        leg.MinAltitude = exit->MinAltitude;
        leg.MaxAltitude = exit->MaxAltitude;
        leg.SpeedLimit = exit->SpeedLimit;
    }
}
