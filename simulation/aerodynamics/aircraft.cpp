#include "simulation/aerodynamics/aircraft.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zv_geogrids.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <new>

ZV_REGISTER_TYPE(aircraft, zvuniverse, zv_no_properties)

aircraft::aircraft()
{
    // One state for the simulation's bookkeeping; none is read or written.
    ny = 1;
}

aircraft::aircraft(zvnavigation* navigation_in, void* station_database_in, void* world_link_in)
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
    position = zvgeo::LocalToGlobal(p);
    heading = h;
    map_position = zvgeo::PositionToMap(position);
    east = zvgeo::EastVector(position);
    up = zvmath::Normalize3(position);
    north = {up.y * east.z - up.z * east.y, up.z * east.x - up.x * east.z, up.x * east.y - up.y * east.x};
    // An empty terrain source (default construction) throws std::bad_function_call.
    ground_elevation = terrain_height(position);
    wind = zvatmosphere::QueryWind(time, position, id, 0.001);
    zvvector3d field;
    zv_magnetic_field::GetFieldAt(position, field);
    magnetic_field = zvgeo::RotateToLocal(field);
    const float64 along_east = magnetic_field.x * east.x + magnetic_field.y * east.y + magnetic_field.z * east.z;
    const float64 along_north = magnetic_field.x * north.x + magnetic_field.y * north.y + magnetic_field.z * north.z;
    magnetic_variation = zvmath::Atan2Positive(along_east, along_north) - 1.5707963267948966;
    utc_time = zvnavigation::TimeUtcOr(navigation, utc_time);
}

zvvector3d aircraft::GetGravity() const { return {up.x * -kGravity, up.y * -kGravity, up.z * -kGravity}; }

zvvector3d aircraft::GetWindAt(const zvvector3d& p, float64 time) const
{
    return zvgeo::RotateToLocal(zvatmosphere::QueryWind(time, zvgeo::LocalToGlobal(p), id, 0.001));
}

float64 aircraft::GetAltitudeAt(const zvvector3d& p) const { return zvgeo::Altitude(zvgeo::LocalToGlobal(p)); }

float64 aircraft::GetDensityAt(const zvvector3d& p) const { return zvatmosphere::DensityAtAltitude(GetAltitudeAt(p)); }

// ---- the model manager's view ----

aircraft* zvmodel_world::CreateAircraft(zvnavigation* navigation, void* station_database, void* world_link)
{
    void* block = zvmemory::Allocate(sizeof(aircraft), "zvmodelmanager::Aircraft", true);
    if (!block)
        throw std::bad_alloc();
    return ::new (block) aircraft(navigation, station_database, world_link);
}

void zvmodel_world::DeleteAircraft(aircraft* element) { delete element; }
zvuniverse* zvmodel_world::AircraftElement(aircraft* element) { return element; }
zvtypeinfo* zvmodel_world::AircraftType() { return aircraft::StaticTypeInfo(); }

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
