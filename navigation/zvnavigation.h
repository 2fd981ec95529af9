#pragma once
// The navigation database of one simulated world as the aircraft systems see it: the record lists,
// the aircraft's position and clock, the airport of the flight, the flight plan, the auto-tuning
// proposals and the background tile loader. It owns the ways of its route and a pool of spare
// default ways that route rebuilds borrow.
#include "navigation/zvnav_records.h"
#include "navigation/zvnav_route_ways.h"
#include "navigation/zvnavigation_loader.h"
#include "navigation/zvsettings_values.h"

// One hit of a navaid or airport search.
struct zvnav_search_result
{
    uint64 Uid = 0;
    zvstring Identifier;  // the navaid's identifier, or the airport's name
    uint64 Kind = 0;      // hash of "NDB", "VOR" or "airport"
    zvvector2d Location;
    float64 Bearing = 0;  // radians in [0, 2 pi) from the query position; 0 for navaids
    float64 Distance = 0;  // metres
    float64 Frequency = 0;  // hertz; 0 for airports
};

class zvnavigation
{
public:
    static constexpr float64 kInitialUtcTime = 27272.0;

    // Takes the route's content (the argument is left empty), owns its ways, starts the loader
    // thread and rebuilds the route.
    explicit zvnavigation(zvnav_route& route);
    // Gives the route's ways and the pool back, then stops and joins the loader.
    ~zvnavigation();

    zvnavigation(const zvnavigation&) = delete;
    zvnavigation& operator=(const zvnavigation&) = delete;

    // Allocation under the tag "zvnavigation"; null when the memory cannot be had.
    static zvnavigation* Create(zvnav_route& route);
    static void Destroy(zvnavigation* navigation);

    zvslist<zvnav_airport>& GetAirports() { return records.airports; }
    zvslist<zvnav_vor>& GetVORs() { return records.vors; }
    zvslist<zvnav_dme>& GetDMEs() { return records.dmes; }
    zvslist<zvnav_ndb>& GetNDBs() { return records.ndbs; }
    zvslist<zvnav_ils>& GetILSs() { return records.ilss; }
    zvslist<zvnav_waypoint>& GetWaypoints() { return records.waypoints; }
    zvnav_airport& GetAirport() { return airport; }
    zvnav_route& GetRoute() { return route; }
    float64 GetTimeUtc() const { return utc_time; }
    // From the earth-centred position, computed now.
    zvvector2d GetMapPosition() const;
    float64 GetTuneILSFrequency() const { return tune_ils_frequency; }
    float64 GetTuneILSCourse() const { return tune_ils_course; }
    float64 GetTuneNAV1Frequency() const { return tune_nav1_frequency; }
    float64 GetTuneNAV1Course() const { return tune_nav1_course; }
    float64 GetTuneNAV2Frequency() const { return tune_nav2_frequency; }
    float64 GetTuneNAV2Course() const { return tune_nav2_course; }
    float64 GetTuneADF1Frequency() const { return tune_adf1_frequency; }
    float64 GetTuneADF2Frequency() const { return tune_adf2_frequency; }
    zvnavigation_loader* GetLoader() const { return loader; }
    zvslist<zvnav_route_default*>& GetWayPool() { return way_pool; }

    // Exact identifier matches, nearest to the map position first.
    void FindNDBsByIdentifier(zvstring identifier, zvslist<zvnav_search_result>& results) const;
    void FindVORsByIdentifier(zvstring identifier, zvslist<zvnav_search_result>& results) const;
    // Airports nearer than range (map units) to p, nearest first; distances in metres.
    zvslist<zvnav_search_result> FindAirportsInRange(const zvvector2d& p, float64 range) const;
    // Frequency of the localizer most nearly straight ahead along its own course within 2 degrees,
    // among those whose course lies within 5 degrees of direction; 0.0 when none.
    float64 FindIlsAhead(float64 x, float64 y, float64 direction) const;
    // Radians counterclockwise; true north minus this is magnetic north's direction.
    static float64 GetMagneticVariationAt(const zvvector2d& map_position);
    float64 GetMagneticVariation() const { return GetMagneticVariationAt(map_position); }

    // The aircraft's step of placement: the clock of the navigation object when there is one,
    // else the time the caller holds.
    static float64 TimeUtcOr(const zvnavigation* navigation, float64 held_time);

    // Takes the aircraft's earth-centred position and velocity and follows the route with them:
    // advances the active segment, points the guidance segment at the end of its leg, and fills
    // the distances to go, the cross-track distance and the predictions of the legs ahead. A
    // second call with the same values changes nothing; nothing is allocated.
    void FollowAircraft(const zvvector3d& aircraft_position, const zvvector3d& aircraft_velocity);

    // The nine record lists, in tile order (a loader's merged database can be copied in).
    zvnav_database records;
    zvnavigation_loader* loader = nullptr;
    zvvector3d position;
    zvvector3d velocity;
    zvmatrix3d orientation;
    zvvector2d map_position;
    float64 utc_time = 0;
    zvsettings_flight flight_settings;
    zvnav_airport airport;
    zvnav_route route;
    float64 tune_ils_frequency = 0;
    float64 tune_nav1_frequency = 0;
    float64 tune_nav2_frequency = 0;
    float64 tune_adf1_frequency = 0;
    float64 tune_adf2_frequency = 0;
    float64 tune_ils_course = 0;
    float64 tune_nav1_course = 0;
    float64 tune_nav2_course = 0;
    zvslist<zvnav_route_default*> way_pool;

private:
    template <typename Record>
    void FindByIdentifier(const zvslist<Record>& list, const zvstring& identifier, uint64 kind,
                          zvslist<zvnav_search_result>& results) const;
};
