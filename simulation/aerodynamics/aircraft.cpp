/*
 * Holds the world around one aircraft model: its position, local east, north and up axes, ground
 * elevation, wind, magnetic field and time. PlaceAt refreshes all of these, and it must run for
 * them to match the position. Atmosphere queries turn a local point into a global one and use its
 * altitude. Wind queries go to the atmosphere's provider, and air velocity adds registered wake
 * sources to the stored wind. Radio queries search the navigation lists by frequency within a
 * tolerance and a range. The model-world functions at the end create the aircraft in a zvmemory
 * block and forward to its getters.
 */
#include "simulation/aerodynamics/aircraft.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "navigation/zv_geogrids.h"
#include "navigation/zvnav_station_cache.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <cmath>
#include <new>

namespace
{
// Pointers to the vector functions, so that calls read like operators.
constexpr auto Add = &zvvec3::Add;
constexpr auto Dot = &zvvec3::Dot;
constexpr auto Length = &zvvec3::Length;
constexpr auto Times = &zvvec3::Scale;
constexpr auto Subtract = &zvvec3::Subtract;

// Due north lies at a quarter turn from east.
constexpr float64 kHalfPi = 1.5707963267948966;

// A station matches when its frequency lies within the tolerance on either side.
bool OnFrequency(float64 record_frequency, float64 frequency)
{
    return std::fabs(frequency - record_frequency) < aircraft::kFrequencyTolerance;
}

// Received when on the frequency and nearer than 100 km; the station stands on the sphere.
template <typename Record>
const Record* FirstInRange(const zvslist<Record>& list, float64 frequency, const zvvector3d& position)
{
    for (const Record& record : list)
    {
        if (!OnFrequency(record.Frequency, frequency))
            continue;
        const zvvector3d r = Subtract(position, zvgeo::MapToPosition(record.Location, 0.0));
        if (Dot(r, r) < aircraft::kStationRangeSquared)
            return &record;
    }
    return nullptr;
}
}  // namespace

ZV_REGISTER_TYPE(aircraft, zvuniverse, zv_no_properties)

aircraft::aircraft()
{
    // One state for the simulation's bookkeeping; none is read or written.
    ny = 1;
}

// Without a terrain source the ground is at height 0 everywhere. The point table is filled to
// kPointTableSize entries here.
aircraft::aircraft(zvnavigation* navigation_in, zvnav_station_cache* station_database_in, void* world_link_in)
    : navigation(navigation_in),
      terrain_height([](const zvvector3d&) { return 0.0; }),
      station_database(station_database_in),
      world_link(world_link_in),
      map_position{0.0, 0.0},
      magnetic_field{0.0, 0.0, 0.00005}
{
    ny = 1;
    for (int32 i = 0; i < kPointTableSize; ++i)
        points.AppendNew();
}

aircraft::~aircraft() = default;

void aircraft::PlaceAt(const zvvector3d& p, const zvvector3d& h, float64 time)
{
    // Position comes first: east, up, north, ground elevation, wind and field are all derived from
    // it. North is up × east.
    position = zvgeo::LocalToGlobal(p);
    heading = h;
    map_position = zvgeo::PositionToMap(position);
    east = zvgeo::EastVector(position);
    up = zvmath::Normalize3(position);
    north = {up.y * east.z - up.z * east.y, up.z * east.x - up.x * east.z, up.x * east.y - up.y * east.x};
    ground_elevation = Terrain(position);
    wind = zvatmosphere::QueryWind(time, position, id, 0.001);
    zvvector3d field;
    zv_magnetic_field::GetFieldAt(position, field);
    magnetic_field = zvgeo::RotateToLocal(field);
    const float64 along_east = magnetic_field.x * east.x + magnetic_field.y * east.y + magnetic_field.z * east.z;
    const float64 along_north = magnetic_field.x * north.x + magnetic_field.y * north.y + magnetic_field.z * north.z;
    magnetic_variation = zvmath::Atan2Positive(along_east, along_north) - kHalfPi;
    // Takes UTC from the navigation when it has one, otherwise keeps the previous utc_time.
    utc_time = zvnavigation::TimeUtcOr(navigation, utc_time);
}

// Gravity always points along -up in the frame PlaceAt last set.
zvvector3d aircraft::GetGravity() const { return {up.x * -kGravity, up.y * -kGravity, up.z * -kGravity}; }

zvvector3d aircraft::GetWindAt(const zvvector3d& p, float64 time) const
{
    // Still air without a provider: the wings ask for every strip, so the frame changes are skipped.
    if (!HasWind())
        return {};
    return zvgeo::RotateToLocal(zvatmosphere::QueryWind(time, zvgeo::LocalToGlobal(p), id, 0.001));
}

bool aircraft::HasWind() const { return zvatmosphere::GetWindProvider() != nullptr; }

float64 aircraft::GetAltitudeAt(const zvvector3d& p) const { return zvgeo::Altitude(zvgeo::LocalToGlobal(p)); }

float64 aircraft::GetDensityAt(const zvvector3d& p) const { return zvatmosphere::DensityAtAltitude(GetAltitudeAt(p)); }

float64 aircraft::GetLocalTime() const
{
    // The local time is the zone offset at the map position plus UTC, wrapped into a day. A time
    // over one day loses whole days. A negative one gains whole days: -0.5 day becomes 0.5 day.
    float64 t = float64(zv_time_zones::GetOffsetAt(map_position.x, map_position.y)) + utc_time;
    constexpr float64 kInverseDay = 1.1574074074074073e-05;
    if (t >= 0.0)
    {
        if (t > kSecondsPerDay)
            t -= std::trunc(t * kInverseDay) * kSecondsPerDay;
    }
    else
    {
        t += std::trunc((kSecondsPerDay - t) * kInverseDay) * kSecondsPerDay;
    }
    return t;
}

// The wind term is the one stored by PlaceAt, not a wind at p.
zvvector3d aircraft::GetAirVelocityAt(const zvvector3d& p) const
{
    zvvector3d sum;
    for (wake_source* source : wake_sources)
        sum = Add(sum, source->GetVelocity(p));
    return Add(sum, wind);
}

void aircraft::AddWakeSource(wake_source* source) { wake_sources.Append(source); }

// Compacts in place, keeps the order and removes every copy of source.
void aircraft::RemoveWakeSource(wake_source* source)
{
    int64 kept = 0;
    for (int64 i = 0; i < wake_sources.count; ++i)
        if (wake_sources[i] != source)
            wake_sources[kept++] = wake_sources[i];
    wake_sources.count = kept;
}

float64 aircraft::Terrain(const zvvector3d& p) const
{
    // An empty terrain function throws instead of returning a height.
    if (!terrain_height)
        throw zvbad_function_call();
    return terrain_height(p);
}

// Measured against the ground elevation PlaceAt stored, not the terrain under p.
float64 aircraft::GetHeightAboveGroundAt(const zvvector3d& p) const { return GetAltitudeAt(p) - ground_elevation; }
float64 aircraft::GetTerrainHeight(const zvvector3d& p) const { return Terrain(p); }

float64 aircraft::GetTerrainHeightAtMapPosition(const zvvector2d& m) const
{
    return Terrain(zvgeo::MapToPosition(m, 0.0));
}

float64 aircraft::GetPressureAt(const zvvector3d& p) const
{
    return zvatmosphere::PressureAtAltitude(GetAltitudeAt(p));
}

float64 aircraft::GetTemperatureAt(const zvvector3d& p) const
{
    return zvatmosphere::TemperatureAtAltitude(GetAltitudeAt(p));
}

aircraft::ambient_air aircraft::GetAmbientAt(const zvvector3d& p) const
{
    const float64 altitude = GetAltitudeAt(p);
    return {altitude, zvatmosphere::PressureAtAltitude(altitude), zvatmosphere::TemperatureAtAltitude(altitude)};
}

float64 aircraft::GetSpeedOfSoundAt(const zvvector3d& p) const
{
    return zvatmosphere::SpeedOfSound(GetTemperatureAt(p));
}

float64 aircraft::GetTotalTemperatureAt(const zvvector3d& p, const zvvector3d& velocity) const
{
    return zvatmosphere::TotalTemperature(velocity, GetAltitudeAt(p));
}

float64 aircraft::GetValue(uint32 index) const
{
    // Out-of-range indices read 0, and writes to them are ignored.
    return index < uint32(shared_count) ? shared_values[index] : 0.0;
}

void aircraft::SetValue(uint32 index, float64 value)
{
    if (index < uint32(shared_count))
        shared_values[index] = value;
}

// ---- radio queries ----

zvvector2d aircraft::GetDmeDistance(float64 frequency) const
{
    // Results are {value, 1} when a station is found and zero otherwise, so the second component
    // works as a validity flag.
    if (!navigation)
        return {};
    // The first acceptable record in list order, not the nearest.
    for (const zvnav_dme& dme : navigation->GetDMEs())
    {
        if (!OnFrequency(dme.Frequency, frequency))
            continue;
        const float64 distance = Length(Subtract(position, dme.Position));
        if (distance < kDmeRange)
            return {distance, 1.0};
    }
    return {};
}

// A VOR in range comes before any NDB. A VOR's bearing is referred to its own declination, an
// NDB's to the local magnetic variation. r points from the station to the aircraft.
zvvector2d aircraft::GetStationBearing(float64 frequency) const
{
    if (!navigation)
        return {};
    zvvector3d station;
    float64 reference = 0.0;
    if (const zvnav_vor* vor = FirstInRange(navigation->GetVORs(), frequency, position))
    {
        station = zvgeo::MapToPosition(vor->Location, 0.0);
        reference = vor->Declination;
    }
    else if (const zvnav_ndb* ndb = FirstInRange(navigation->GetNDBs(), frequency, position))
    {
        station = zvgeo::MapToPosition(ndb->Location, 0.0);
        reference = magnetic_variation;
    }
    else
    {
        return {};
    }
    const zvvector3d r = Subtract(position, station);
    return {zvmath::Atan2Positive(Dot(r, east), Dot(r, north)) - reference, 1.0};
}

// Needs navigation to be non-null; both callers check it first. A localizer whose course opposes
// the heading gets a distance penalty, so a matching approach wins when both are in range.
const zvnav_ils* aircraft::FindLocalizer(float64 frequency) const
{
    float64 best = kLocalizerRange;
    const zvnav_ils* found = nullptr;
    for (const zvnav_ils& ils : navigation->GetILSs())
    {
        if (!OnFrequency(ils.Frequency, frequency))
            continue;
        const zvvector3d antenna = zvgeo::LonLatToPosition(ils.LocalizerLongitude, ils.LocalizerLatitude);
        const zvvector3d course = Add(Times(zvgeo::EastVector(antenna), std::cos(ils.LocalizerBearing)),
                                      Times(zvgeo::NorthVector(antenna), std::sin(ils.LocalizerBearing)));
        const zvvector3d r = Subtract(position, antenna);
        float64 distance = Length(r);
        if (Dot(course, heading) < 0.0)
            distance += kOpposedLocalizerPenalty;
        // Only from the approach side of the antenna; a later record must be strictly nearer.
        if (distance < best && Dot(course, r) < 0.0)
        {
            found = &ils;
            best = distance;
        }
    }
    return found;
}

zvvector4d aircraft::GetLocalizer(float64 frequency) const
{
    if (!navigation)
        return {};
    const zvnav_ils* ils = FindLocalizer(frequency);
    if (!ils)
        return {};
    // The deviation is the bearing from the antenna to the aircraft minus the course, turned by
    // half a circle and wrapped towards -π to π.
    const zvvector3d antenna = zvgeo::LonLatToPosition(ils->LocalizerLongitude, ils->LocalizerLatitude);
    const zvvector3d r = Subtract(position, antenna);
    float64 deviation = zvmath::Atan2Positive(Dot(r, east), Dot(r, north)) - ils->LocalizerBearing;
    // The aircraft lies behind the antenna as seen along the course: turn by half a circle.
    deviation += deviation > 0.0 ? -zvmath::kPi : zvmath::kPi;
    if (deviation > zvmath::kPi)
        deviation -= zvmath::kTwoPi;
    if (deviation < -zvmath::kPi)
        deviation += zvmath::kTwoPi;
    if (deviation < -zvmath::kPi)
        deviation += zvmath::kTwoPi;

    const zvvector3d ground = zvgeo::LonLatToPosition(ils->GlideSlopeLongitude, ils->GlideSlopeLatitude);
    // The glide-slope antenna is raised above the ground point by its elevation. The plane's
    // normal tilts up by the slope angle along the course, and the dot product over the distance
    // gives the sine of the aircraft's angle from that plane.
    const zvvector3d glide_antenna = Add(ground, Times(zvmath::Normalize3(ground), ils->GlideSlopeElevation));
    const float64 slope_east = ils->GlideSlopeAngle * std::cos(ils->LocalizerBearing);
    const float64 slope_north = ils->GlideSlopeAngle * std::sin(ils->LocalizerBearing);
    const zvvector3d normal = zvmath::Normalize3(Add(Add(Times(zvgeo::EastVector(glide_antenna), slope_east),
                                                         Times(zvgeo::NorthVector(glide_antenna), slope_north)),
                                                     zvmath::Normalize3(glide_antenna)));
    const zvvector3d q = Subtract(position, glide_antenna);
    return {deviation, 1.0, Dot(normal, q) / Length(q), 1.0};
}

zvstring aircraft::GetStationIdentifier(float64 frequency) const
{
    if (!navigation)
        return {};
    // Above the NDB band, a VOR is tried before a localizer; below it only NDBs are searched.
    if (frequency > kNdbBandTop)
    {
        if (const zvnav_vor* vor = FirstInRange(navigation->GetVORs(), frequency, position))
            return vor->Identifier;
        if (const zvnav_ils* ils = FindLocalizer(frequency))
            return ils->Identifier;
        return {};
    }
    if (const zvnav_ndb* ndb = FirstInRange(navigation->GetNDBs(), frequency, position))
        return ndb->Identifier;
    return {};
}

zvstring aircraft::GetComStationText(float64 frequency) const
{
    if (!station_database)
        return {};
    return station_database->GetText(station_database->FindStation(frequency, position));
}

// ---- the model manager's view ----

aircraft* zvmodel_world::CreateAircraft(zvnavigation* navigation, zvnav_station_cache* station_database,
                                        void* world_link)
{
    // Memory comes from zvmemory and the aircraft is built in it by placement new; a failed
    // allocation throws std::bad_alloc.
    void* block = zvmemory::Allocate(sizeof(aircraft), "zvmodelmanager::Aircraft", true);
    if (!block)
        throw std::bad_alloc();
    return ::new (block) aircraft(navigation, station_database, world_link);
}

void zvmodel_world::DeleteAircraft(aircraft* element) { delete element; }
zvuniverse* zvmodel_world::AircraftElement(aircraft* element) { return element; }
zvtypeinfo* zvmodel_world::AircraftType() { return aircraft::StaticTypeInfo(); }

// The model world reaches each aircraft only through these forwarding functions.
void zvmodel_world::PlaceAircraft(aircraft* element, const zvvector3d& position, const zvvector3d& heading, float64 time)
{
    element->PlaceAt(position, heading, time);
}

zvvector3d zvmodel_world::Gravity(const aircraft* element) { return element->GetGravity(); }
float64 zvmodel_world::GravityConstant(const aircraft* element) { return element->GetGravityConstant(); }
zvvector3d zvmodel_world::UpVector(const aircraft* element) { return element->GetUpVector(); }
zvvector3d zvmodel_world::EastVector(const aircraft* element) { return element->GetEastVector(); }
zvvector3d zvmodel_world::NorthVector(const aircraft* element) { return element->GetNorthVector(); }
zvvector3d zvmodel_world::Position(const aircraft* element) { return element->GetPosition(); }
zvvector2d zvmodel_world::MapPosition(const aircraft* element) { return element->GetMapPosition(); }
zvnavigation* zvmodel_world::Navigation(const aircraft* element) { return element->GetNavigation(); }
zvvector3d zvmodel_world::Wind(const aircraft* element) { return element->GetWind(); }

zvvector3d zvmodel_world::WindAt(const aircraft* element, const zvvector3d& position, float64 time)
{
    return element->GetWindAt(position, time);
}

float64 zvmodel_world::DensityAt(const aircraft* element, const zvvector3d& position)
{
    return element->GetDensityAt(position);
}
