/*
 * Implements the navigation object's lifetime and its database queries. Construction takes over a
 * route, allocates and starts the tile loader, and rebuilds the route; destruction releases the
 * route's ways and the way pool, then stops and joins the loader. The searches read the record
 * lists and the stored map position, fill search results and order them nearest first through
 * SortResults. Two route accessors read the owning object back through the route's Owner pointer
 * for speed, clock and magnetic variation.
 */
#include "navigation/zvnavigation.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvstringhash.h"
#include "navigation/zv_geogrids.h"
#include "navigation/zvnav_geometry.h"

#include <cmath>
#include <new>

using namespace zvnav_geometry;

namespace
{
constexpr float64 kHalfPi = 1.5707963267948966;
constexpr float64 kCos2Degrees = 0.9993908270190958;
constexpr float64 kCos5Degrees = 0.9961946980917455;
// An aircraft standing still reaches nothing; the ETA assumes this speed at least.
constexpr float64 kMinimumEtaSpeed = 10;

// Kind tags are hashes of the kind names, made constexpr, so each result carries a number rather
// than a string.
constexpr uint64 KindHash(const char* name, uint64 length) { return zvhash::Bytes(name, length); }
constexpr uint64 kNdbKind = KindHash("NDB", 3);
constexpr uint64 kVorKind = KindHash("VOR", 3);
constexpr uint64 kAirportKind = KindHash("airport", 7);

// Ascending by key; results for the same record compare equal.
template <typename Key>
void SortResults(zvslist<zvnav_search_result>& results, Key key)
{
    // With fewer than two results there is nothing to order, and QuickSort gets the inclusive
    // range 0 to count - 1 only when that range is not empty.
    if (results.count < 2)
        return;
    results.QuickSort(0, results.count - 1, [&](const zvnav_search_result& a, const zvnav_search_result& b) {
        if (a.Uid == b.Uid)
            return 0;
        const float64 ka = key(a);
        const float64 kb = key(b);
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
    });
}
}  // namespace

zvnavigation::zvnavigation(zvnav_route& source)
    : orientation(zvmatrix3d::Identity())
{
    // Owner is set before Rebuild runs, so accessors that read the owner, such as GetActiveLegEta,
    // see this object rather than a null owner.
    route.MoveConstruct(source);
    route.Owner = this;
    void* block = zvmemory::Allocate(sizeof(zvnavigation_loader), "zvnavigation::Loader", true);
    // If the allocation fails, the loader stays null and construction still completes, which is
    // why the destructor checks it. If the loader's constructor throws, the block is freed and the
    // exception passes on.
    if (block)
    {
        try
        {
            loader = ::new (block) zvnavigation_loader();
        }
        catch (...)
        {
            zvmemory::Free(block);
            throw;
        }
    }
    route.Rebuild();
    utc_time = kInitialUtcTime;
}

zvnavigation::~zvnavigation()
{
    route.ReleaseDefaultWays();
    route.Ways.DeleteAll();
    route.Ways.Release();
    route.Legs.Release();
    route.Segments.Release();
    route.Path.Release();
    route.PathScratch.Release();
    route.SegmentPath.Release();
    route.ActiveSegment = nullptr;
    route.GuidanceSegment = nullptr;
    route.DirectSegment.Leg = nullptr;
    for (zvnav_route_airport* end : {&route.Origin, &route.Destination})
    {
        end->Identifier = zvstring();
        end->Uid = 0;
    }
    route.PlannedCruiseAltitude = 0;
    route.TotalDistance = 0;
    route.PathLength = 0;
    route.NominalDistance = 0;
    route.TopOfClimbDistance = 0;
    route.TopOfDescentDistance = 0;
    way_pool.DeleteAll();
    way_pool.Release();
    // The loader is stopped and joined before its destructor runs and its block is freed, so its
    // thread is gone before the memory is.
    if (loader)
    {
        loader->StopAndJoin();
        loader->~zvnavigation_loader();
        zvmemory::Free(loader);
        loader = nullptr;
    }
}

zvnavigation* zvnavigation::Create(zvnav_route& source)
{
    void* block = zvmemory::Allocate(sizeof(zvnavigation), "zvnavigation", true);
    // The object is built in place in the tagged block, so only Destroy, which runs the destructor
    // and frees through zvmemory, undoes it.
    return block ? ::new (block) zvnavigation(source) : nullptr;
}

void zvnavigation::Destroy(zvnavigation* navigation)
{
    if (!navigation)
        return;
    navigation->~zvnavigation();
    zvmemory::Free(navigation);
}

zvvector2d zvnavigation::GetMapPosition() const
{
    return zvgeo::PositionToMap(position);
}

float64 zvnavigation::TimeUtcOr(const zvnavigation* navigation, float64 held_time)
{
    return navigation ? navigation->GetTimeUtc() : held_time;
}

// ---- searches -----------------------------------------------------------------------------------

template <typename Record>
void zvnavigation::FindByIdentifier(const zvslist<Record>& list, const zvstring& identifier, uint64 kind,
                                    zvslist<zvnav_search_result>& results) const
{
    results.Clear();
    for (const Record& record : list)
    {
        if (!(record.Identifier == identifier))
            continue;
        zvnav_search_result& result = results.AppendNew();
        result.Uid = record.Uid;
        result.Identifier = record.Identifier;
        result.Kind = kind;
        result.Location = record.Location;
        result.Frequency = record.Frequency;
    }
    // Distances are straight chords between earth-centred points at height zero, measured from the
    // stored map_position rather than from position.
    const zvvector3d here = zvgeo::MapToPosition(map_position, 0);
    for (zvnav_search_result& result : results)
        result.Distance = Length(Sub(zvgeo::MapToPosition(result.Location, 0), here));
    SortResults(results, [](const zvnav_search_result& r) { return r.Distance; });
}

void zvnavigation::FindNDBsByIdentifier(zvstring identifier, zvslist<zvnav_search_result>& results) const
{
    FindByIdentifier(records.ndbs, identifier, kNdbKind, results);
}

void zvnavigation::FindVORsByIdentifier(zvstring identifier, zvslist<zvnav_search_result>& results) const
{
    FindByIdentifier(records.vors, identifier, kVorKind, results);
}

zvslist<zvnav_search_result> zvnavigation::FindAirportsInRange(const zvvector2d& p, float64 range) const
{
    zvslist<zvnav_search_result> results;
    // One metres-per-unit factor, taken at the query's y, scales every result's distance.
    const float64 metres_per_unit = zvgeo::MapUnitLength(p.y);
    for (const zvnav_airport& record : records.airports)
    {
        const float64 dx = record.Location.x - p.x;
        const float64 dy = record.Location.y - p.y;
        const float64 d = std::sqrt(dx * dx + dy * dy);
        if (!(d < range))
            continue;
        float64 bearing;
        // The bearing is built quadrant by quadrant from atan into [0, 2 pi). For example, dx = -1
        // and dy = 0 give pi, dx = 1 and dy = -1 give 7 pi / 4, and an airport exactly at p gets 3
        // pi / 2.
        if (dx > 0)
            bearing = std::atan(dy / dx) + (dy < 0 ? 2 * zvmath::kPi : 0.0);
        else if (dx == 0)
            bearing = dy > 0 ? kHalfPi : 3 * kHalfPi;
        else
            bearing = std::atan(dy / dx) + zvmath::kPi;
        zvnav_search_result& result = results.AppendNew();
        result.Uid = record.Uid;
        result.Identifier = record.Name;
        result.Kind = kAirportKind;
        result.Location = record.Location;
        result.Bearing = bearing;
        result.Distance = d * metres_per_unit;
    }
    // The sort key is the map-unit distance recomputed from each location, not the stored metre
    // distance.
    SortResults(results, [&](const zvnav_search_result& r) { return Distance(r.Location, p); });
    return results;
}

float64 zvnavigation::FindIlsAhead(float64 x, float64 y, float64 direction) const
{
    // Because best starts at cos 2 degrees, only a localizer whose course lies within 2 degrees of
    // the line from p to its antenna can win. Among those, the most nearly aligned one is chosen.
    float64 best = kCos2Degrees;
    float64 frequency = 0.0;
    const zvvector2d p{x, y};
    const float64 ch = std::cos(direction);
    const float64 sh = std::sin(direction);
    for (const zvnav_ils& ils : records.ilss)
    {
        const zvvector2d antenna = zvgeo::LonLatToMap(ils.LocalizerLongitude, ils.LocalizerLatitude);
        const zvvector2d u = Unit(Sub(antenna, p));
        const float64 cb = std::cos(ils.LocalizerBearing);
        const float64 sb = std::sin(ils.LocalizerBearing);
        const float64 g = u.x * cb + u.y * sb;
        // The second test compares the dot product of the two unit directions, keeping only
        // courses within 5 degrees of direction.
        if (g > best && cb * ch + sb * sh > kCos5Degrees)
        {
            frequency = ils.Frequency;
            best = g;
        }
    }
    return frequency;
}

float64 zvnavigation::GetMagneticVariationAt(const zvvector2d& map_point)
{
    const zvvector3d at = zvgeo::MapToPosition(map_point, 0);
    zvvector3d field;
    zv_magnetic_field::GetFieldAt(at, field);
    const float64 east = Dot(field, zvgeo::EastVector(at));
    const float64 north = Dot(field, zvgeo::NorthVector(at));
    // The field's horizontal angle is found from its east and north components, then shifted by a
    // quarter turn.
    return zvmath::Atan2Positive(east, north) - kHalfPi;
}

// ---- route accessors that read the owner --------------------------------------------------------

float64 zvnav_route::GetActiveLegEta() const
{
    const zvnav_route_leg* leg = GuidanceLeg();
    const float64 to_go = leg ? leg->DistanceToGo : 0.0;
    // A route without an owner counts from midnight at the least speed.
    const float64 speed = Owner ? std::max(Length(Owner->velocity), kMinimumEtaSpeed) : kMinimumEtaSpeed;
    return to_go / speed + (Owner ? Owner->GetTimeUtc() : 0.0);
}

float64 zvnav_route::GetActiveLegMagneticCourse() const
{
    const zvnav_route_leg* leg = GuidanceLeg();
    if (!leg)
        return 0.0;
    const float64 course = zvmath::Atan2Positive(leg->Location.x - leg->From.x, leg->Location.y - leg->From.y);
    // The course runs from the leg's From point to its Location, is corrected by the variation at
    // From, and is wrapped into [0, 2 pi).
    return zvmath::Wrap(course - zvnavigation::GetMagneticVariationAt(leg->From), 0, 2 * zvmath::kPi);
}
