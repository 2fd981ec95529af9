#pragma once
// Navigation records and the tile that holds them. The registered properties of each record are
// the .zvn tile format: their order is the file order. Map positions are on the 16-bit world map,
// directions in radians counterclockwise from east, frequencies in hertz. Copies are deep: nested
// lists (runways, services, segments, airway points) are copied element by element.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"

class zvnav_runway
{
    ZV_DECLARE_RECORD_TYPE(zvnav_runway)

public:
    zvvector2d Threshold;
    float64 Direction = 0;
    float64 Length = 0;
    zvstring Identifier;

    // Threshold x, threshold y and direction, as the ILS search takes them.
    zvvector3d GetThresholdAndDirection() const { return {Threshold.x, Threshold.y, Direction}; }
};

class zvnav_comm
{
    ZV_DECLARE_RECORD_TYPE(zvnav_comm)

public:
    zvstring Service;
    float64 Frequency = 0;
    zvstring Callsign;
};

class zvnav_airport
{
    ZV_DECLARE_RECORD_TYPE(zvnav_airport)

public:
    zvstring Identifier;
    zvstring Name;
    uint64 Uid = 0;
    zvvector2d Location;
    float64 Elevation = 0;
    float64 LongestRunwayLength = 0;
    zvslist<zvnav_runway> Runways;
    zvslist<zvnav_comm> Communications;
};

class zvnav_vor
{
    ZV_DECLARE_RECORD_TYPE(zvnav_vor)

public:
    zvstring Name;
    zvstring Identifier;
    uint64 Uid = 0;
    zvvector2d Location;
    float64 Frequency = 0;
    float64 Declination = 0;
};

class zvnav_dme
{
    ZV_DECLARE_RECORD_TYPE(zvnav_dme)

public:
    uint64 Uid = 0;
    zvvector3d Position;  // earth-centred, metres
    float64 Frequency = 0;
    zvstring Identifier;
};

class zvnav_ndb
{
    ZV_DECLARE_RECORD_TYPE(zvnav_ndb)

public:
    zvstring Name;
    zvstring Identifier;
    uint64 Uid = 0;
    zvvector2d Location;
    float64 Frequency = 0;
};

class zvnav_ils
{
    ZV_DECLARE_RECORD_TYPE(zvnav_ils)

public:
    uint64 Uid = 0;
    float64 LocalizerLatitude = 0;
    float64 LocalizerLongitude = 0;
    float64 LocalizerBearing = 0;
    float64 GlideSlopeLatitude = 0;
    float64 GlideSlopeLongitude = 0;
    float64 GlideSlopeElevation = 0;
    float64 GlideSlopeAngle = 0;
    float64 Frequency = 0;
    float64 Declination = 0;
    zvstring Identifier;
};

class zvnav_waypoint
{
    ZV_DECLARE_RECORD_TYPE(zvnav_waypoint)

public:
    zvstring Identifier;
    uint64 Uid = 0;
    zvvector2d Location;
    bool Terminal = false;
};

class zvnav_airspace_segment
{
    ZV_DECLARE_RECORD_TYPE(zvnav_airspace_segment)

public:
    zvvector2d Begin;
    zvvector2d End;
    zvvector2d Center;  // centre of an arc
    float64 Radius = 0;
    int32 Type = 0;
};

class zvnav_airspace
{
    ZV_DECLARE_RECORD_TYPE(zvnav_airspace)

public:
    zvslist<zvnav_airspace_segment> Segments;
    zvstring Type;
    zvstring Class;
    zvstring Center;  // name of the controlling centre
};

class zvnav_airwaypoint
{
    ZV_DECLARE_RECORD_TYPE(zvnav_airwaypoint)

public:
    zvvector2d Location;
};

class zvnav_airway
{
    ZV_DECLARE_RECORD_TYPE(zvnav_airway)

public:
    zvstring Identifier;
    zvslist<zvnav_airwaypoint> Waypoints;
};

class zvnav_feature
{
    ZV_DECLARE_RECORD_TYPE(zvnav_feature)

public:
    zvstring Type;
    zvvector2d Location;
};

// Root object of a tile file. The corner and size in a file are informational: the loader sets
// GridX and GridY from the file name.
class nav_tile
{
    ZV_DECLARE_RECORD_TYPE(nav_tile)

public:
    static constexpr int32 kLoaded = 1;
    static constexpr int32 kFree = 3;

    int32 GridX = 0;
    int32 GridY = 0;
    int32 GridSize = 0;
    int32 slot_state = 0;  // the loader's bookkeeping, never in a file
    zvslist<zvnav_airport> Airports;
    zvslist<zvnav_vor> VORs;
    zvslist<zvnav_dme> DMEs;
    zvslist<zvnav_ndb> NDBs;
    zvslist<zvnav_ils> ILSs;
    zvslist<zvnav_waypoint> Waypoints;
    zvslist<zvnav_airspace> Airspace;
    zvslist<zvnav_airway> Airways;
    zvslist<zvnav_feature> Features;
};

// A runway as a record of its own; registered for files, used by nothing else.
class nav_runway
{
    ZV_DECLARE_RECORD_TYPE(nav_runway)

public:
    zvvector2d Location;
    float64 Length = 0;
    float64 Direction = 0;
    float64 DisplacedThreshold = 0;
    float64 Elevation = 0;
    zvstring Identifier;
    zvstring AirportIdentifier;
};

// Registered without properties; created by name it is an empty object.
class navigation_arinc
{
    ZV_DECLARE_RECORD_TYPE(navigation_arinc)
};

// The nine record lists of a navigation database, in tile order.
class zvnav_database
{
public:
    zvslist<zvnav_airport> airports;
    zvslist<zvnav_vor> vors;
    zvslist<zvnav_dme> dmes;
    zvslist<zvnav_ndb> ndbs;
    zvslist<zvnav_ils> ilss;
    zvslist<zvnav_waypoint> waypoints;
    zvslist<zvnav_airspace> airspaces;
    zvslist<zvnav_airway> airways;
    zvslist<zvnav_feature> features;

    // Empties every list and keeps the storage.
    void Clear();
    // Appends copies of the tile's records, list by list, in their order.
    void AppendTile(const nav_tile& tile);
};
