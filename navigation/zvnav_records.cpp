/*
 * Registers the properties of each navigation record type with the type system and gives the
 * database its two list operations. Each Register function names a type's fields through one
 * chained series of Variable and List calls, and the ZV_REGISTER_RECORD_TYPE lines bind each type
 * to its function. Nested records (runways, services, airspace segments, airway points) are
 * registered as types of their own and referred to through List. The database's Clear and
 * AppendTile work on the same nine lists, so repeated AppendTile calls accumulate records until
 * the next Clear.
 */
#include "navigation/zvnav_records.h"

#include "foundation/zvpropertyinfo.h"

namespace
{
// Appends each record of source, in source order, after the records target already holds; an empty
// source leaves target unchanged.
template <typename T>
void AppendAll(zvslist<T>& target, const zvslist<T>& source)
{
    for (const T& record : source)
        target.Append(record);
}

void RegisterRunway(zvtypeinfo& type)
{
    // Identifier is registered before Length although the class declares them the other way round;
    // the chain's order is the one that counts, not the class's.
    zvproperties<zvnav_runway>(type)
        .Variable("Threshold", &zvnav_runway::Threshold)
        .Variable("Direction", &zvnav_runway::Direction)
        .Variable("Identifier", &zvnav_runway::Identifier)
        .Variable("Length", &zvnav_runway::Length);
}

void RegisterComm(zvtypeinfo& type)
{
    zvproperties<zvnav_comm>(type)
        .Variable("Service", &zvnav_comm::Service)
        .Variable("Frequency", &zvnav_comm::Frequency)
        .Variable("Callsign", &zvnav_comm::Callsign);
}

void RegisterAirport(zvtypeinfo& type)
{
    // Runways and Communications are lists of the records registered by RegisterRunway and
    // RegisterComm, so each airport carries its nested runway and service records.
    zvproperties<zvnav_airport>(type)
        .Variable("Location", &zvnav_airport::Location)
        .Variable("Identifier", &zvnav_airport::Identifier)
        .Variable("Uid", &zvnav_airport::Uid)
        .Variable("Name", &zvnav_airport::Name)
        .Variable("Elevation", &zvnav_airport::Elevation)
        .Variable("LongestRunwayLength", &zvnav_airport::LongestRunwayLength)
        .List("Runways", &zvnav_airport::Runways)
        .List("Communications", &zvnav_airport::Communications);
}

void RegisterVor(zvtypeinfo& type)
{
    zvproperties<zvnav_vor>(type)
        .Variable("Name", &zvnav_vor::Name)
        .Variable("Identifier", &zvnav_vor::Identifier)
        .Variable("Uid", &zvnav_vor::Uid)
        .Variable("Location", &zvnav_vor::Location)
        .Variable("Frequency", &zvnav_vor::Frequency)
        .Variable("Declination", &zvnav_vor::Declination);
}

void RegisterDme(zvtypeinfo& type)
{
    // Unlike the other beacons, a DME is registered with a three-component earth-centred Position
    // instead of a two-component map Location.
    zvproperties<zvnav_dme>(type)
        .Variable("Position", &zvnav_dme::Position)
        .Variable("Identifier", &zvnav_dme::Identifier)
        .Variable("Uid", &zvnav_dme::Uid)
        .Variable("Frequency", &zvnav_dme::Frequency);
}

void RegisterNdb(zvtypeinfo& type)
{
    zvproperties<zvnav_ndb>(type)
        .Variable("Name", &zvnav_ndb::Name)
        .Variable("Identifier", &zvnav_ndb::Identifier)
        .Variable("Uid", &zvnav_ndb::Uid)
        .Variable("Location", &zvnav_ndb::Location)
        .Variable("Frequency", &zvnav_ndb::Frequency);
}

void RegisterIls(zvtypeinfo& type)
{
    // Localizer and glide slope positions are registered as separate latitude and longitude
    // values, not as map vectors like the Location fields of the other records.
    zvproperties<zvnav_ils>(type)
        .Variable("Identifier", &zvnav_ils::Identifier)
        .Variable("Uid", &zvnav_ils::Uid)
        .Variable("Frequency", &zvnav_ils::Frequency)
        .Variable("Declination", &zvnav_ils::Declination)
        .Variable("LocalizerLatitude", &zvnav_ils::LocalizerLatitude)
        .Variable("LocalizerLongitude", &zvnav_ils::LocalizerLongitude)
        .Variable("LocalizerBearing", &zvnav_ils::LocalizerBearing)
        .Variable("GlideSlopeLatitude", &zvnav_ils::GlideSlopeLatitude)
        .Variable("GlideSlopeLongitude", &zvnav_ils::GlideSlopeLongitude)
        .Variable("GlideSlopeAngle", &zvnav_ils::GlideSlopeAngle)
        .Variable("GlideSlopeElevation", &zvnav_ils::GlideSlopeElevation);
}

void RegisterWaypoint(zvtypeinfo& type)
{
    zvproperties<zvnav_waypoint>(type)
        .Variable("Identifier", &zvnav_waypoint::Identifier)
        .Variable("Uid", &zvnav_waypoint::Uid)
        .Variable("Location", &zvnav_waypoint::Location)
        .Variable("Terminal", &zvnav_waypoint::Terminal);
}

void RegisterAirspaceSegment(zvtypeinfo& type)
{
    zvproperties<zvnav_airspace_segment>(type)
        .Variable("Begin", &zvnav_airspace_segment::Begin)
        .Variable("End", &zvnav_airspace_segment::End)
        .Variable("Center", &zvnav_airspace_segment::Center)
        .Variable("Radius", &zvnav_airspace_segment::Radius)
        .Variable("Type", &zvnav_airspace_segment::Type);
}

void RegisterAirspace(zvtypeinfo& type)
{
    // Segments is registered first, ahead of the three string fields.
    zvproperties<zvnav_airspace>(type)
        .List("Segments", &zvnav_airspace::Segments)
        .Variable("Type", &zvnav_airspace::Type)
        .Variable("Class", &zvnav_airspace::Class)
        .Variable("Center", &zvnav_airspace::Center);
}

void RegisterAirwaypoint(zvtypeinfo& type)
{
    zvproperties<zvnav_airwaypoint>(type).Variable("Location", &zvnav_airwaypoint::Location);
}

void RegisterAirway(zvtypeinfo& type)
{
    zvproperties<zvnav_airway>(type)
        .List("Waypoints", &zvnav_airway::Waypoints)
        .Variable("Identifier", &zvnav_airway::Identifier);
}

void RegisterFeature(zvtypeinfo& type)
{
    zvproperties<zvnav_feature>(type)
        .Variable("Type", &zvnav_feature::Type)
        .Variable("Location", &zvnav_feature::Location);
}

void RegisterTile(zvtypeinfo& type)
{
    // Each of the nine list names here is the source of one database list in AppendTile;
    // slot_state is left out of the chain.
    zvproperties<nav_tile>(type)
        .Variable("GridX", &nav_tile::GridX)
        .Variable("GridY", &nav_tile::GridY)
        .Variable("GridSize", &nav_tile::GridSize)
        .List("Airports", &nav_tile::Airports)
        .List("VORs", &nav_tile::VORs)
        .List("DMEs", &nav_tile::DMEs)
        .List("NDBs", &nav_tile::NDBs)
        .List("ILSs", &nav_tile::ILSs)
        .List("Waypoints", &nav_tile::Waypoints)
        .List("Airspace", &nav_tile::Airspace)
        .List("Airways", &nav_tile::Airways)
        .List("Features", &nav_tile::Features);
}

void RegisterNavRunway(zvtypeinfo& type)
{
    // This runway record carries its own Location and the AirportIdentifier it belongs to, where
    // zvnav_runway has a Threshold and lives inside an airport.
    zvproperties<nav_runway>(type)
        .Variable("Location", &nav_runway::Location)
        .Variable("Identifier", &nav_runway::Identifier)
        .Variable("AirportIdentifier", &nav_runway::AirportIdentifier)
        .Variable("Length", &nav_runway::Length)
        .Variable("Direction", &nav_runway::Direction)
        .Variable("DisplacedThreshold", &nav_runway::DisplacedThreshold)
        .Variable("Elevation", &nav_runway::Elevation);
}
}  // namespace

// Each record type is bound to the function that lists its properties; navigation_arinc is bound
// to zv_no_properties and so has none.
ZV_REGISTER_RECORD_TYPE(zvnav_runway, RegisterRunway)
ZV_REGISTER_RECORD_TYPE(zvnav_comm, RegisterComm)
ZV_REGISTER_RECORD_TYPE(zvnav_airport, RegisterAirport)
ZV_REGISTER_RECORD_TYPE(zvnav_vor, RegisterVor)
ZV_REGISTER_RECORD_TYPE(zvnav_dme, RegisterDme)
ZV_REGISTER_RECORD_TYPE(zvnav_ndb, RegisterNdb)
ZV_REGISTER_RECORD_TYPE(zvnav_ils, RegisterIls)
ZV_REGISTER_RECORD_TYPE(zvnav_waypoint, RegisterWaypoint)
ZV_REGISTER_RECORD_TYPE(zvnav_airspace_segment, RegisterAirspaceSegment)
ZV_REGISTER_RECORD_TYPE(zvnav_airspace, RegisterAirspace)
ZV_REGISTER_RECORD_TYPE(zvnav_airwaypoint, RegisterAirwaypoint)
ZV_REGISTER_RECORD_TYPE(zvnav_airway, RegisterAirway)
ZV_REGISTER_RECORD_TYPE(zvnav_feature, RegisterFeature)
ZV_REGISTER_RECORD_TYPE(nav_tile, RegisterTile)
ZV_REGISTER_RECORD_TYPE(nav_runway, RegisterNavRunway)
ZV_REGISTER_RECORD_TYPE(navigation_arinc, zv_no_properties)

void zvnav_database::Clear()
{
    // These nine lists match the nine appends in AppendTile; a list added to the database needs a
    // line in both methods.
    airports.Clear();
    vors.Clear();
    dmes.Clear();
    ndbs.Clear();
    ilss.Clear();
    waypoints.Clear();
    airspaces.Clear();
    airways.Clear();
    features.Clear();
}

void zvnav_database::AppendTile(const nav_tile& tile)
{
    // Tile.Airspace feeds airspaces and the other lists feed the list of the same kind; appending
    // the same tile twice stores every one of its records twice, since nothing checks for
    // duplicates.
    AppendAll(airports, tile.Airports);
    AppendAll(vors, tile.VORs);
    AppendAll(dmes, tile.DMEs);
    AppendAll(ndbs, tile.NDBs);
    AppendAll(ilss, tile.ILSs);
    AppendAll(waypoints, tile.Waypoints);
    AppendAll(airspaces, tile.Airspace);
    AppendAll(airways, tile.Airways);
    AppendAll(features, tile.Features);
}
