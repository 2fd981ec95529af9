#pragma once
// The per-model world-state element: where the model is on the earth, its local axes, gravity,
// the atmosphere at any point, the wind and the wakes in it, the magnetic field, the time of day,
// a few shared values and what the radios receive. Every element reaches the world through its
// aircraft link.
#include "simulation/modelmanager/zvuniverse.h"

#include <functional>

class zvnavigation;
class zvnav_ils;
class zvnav_station_cache;

// Something that induces air velocity around it (rotor wakes); registered with the aircraft,
// never owned by it.
class wake_source
{
public:
    virtual ~wake_source() = default;
    virtual zvvector3d GetVelocity(const zvvector3d& point) = 0;
};

// Thrown by a terrain query without a terrain source; the library's own exception words its
// message differently.
class zvbad_function_call : public std::bad_function_call
{
public:
    const char* what() const noexcept override { return "bad function call"; }
};

class aircraft : public zvuniverse
{
    ZV_DECLARE_TYPE(aircraft)
public:
    static constexpr float64 kGravity = 9.81;
    static constexpr int32 kSharedValues = 8;
    static constexpr int32 kPointTableSize = 32;
    static constexpr float64 kSecondsPerDay = 86400.0;
    // A navaid record is on a frequency within this many hertz.
    static constexpr float64 kFrequencyTolerance = 10.0;
    // Squared distance (100 km) below which a VOR or NDB is received.
    static constexpr float64 kStationRangeSquared = 1e10;
    static constexpr float64 kDmeRange = 200000.0;
    static constexpr float64 kLocalizerRange = 50000.0;
    // Counted on top of the distance of a localizer whose course opposes the heading.
    static constexpr float64 kOpposedLocalizerPenalty = 5000.0;
    // Identifier queries above this frequency are for VORs and ILSs, below and at it for NDBs.
    static constexpr float64 kNdbBandTop = 10000000.0;

    // For creation by type name: no world links and no terrain source.
    aircraft();
    // The model manager's form: the terrain source answers 0 everywhere.
    aircraft(zvnavigation* navigation_in, zvnav_station_cache* station_database_in, void* world_link_in);
    ~aircraft() override;

    // Moves the aircraft to the position p (simulation frame) with the heading direction h.
    void PlaceAt(const zvvector3d& p, const zvvector3d& h, float64 time);

    zvnavigation* GetNavigation() const { return navigation; }
    zvvector3d GetPosition() const { return position; }
    zvvector2d GetMapPosition() const { return map_position; }
    zvvector2d GetLatLon() const { return map_position; }  // the name other folders use
    zvvector3d GetEastVector() const { return east; }
    zvvector3d GetNorthVector() const { return north; }
    zvvector3d GetUpVector() const { return up; }
    zvvector3d GetGravity() const;
    float64 GetGravityConstant() const { return kGravity; }
    zvvector3d GetMagneticField() const { return magnetic_field; }
    float64 GetMagneticVariation() const { return magnetic_variation; }
    float64 GetUtcTime() const { return utc_time; }
    // Seconds into the local day at the map position; a day's end of exactly 86400 stays so.
    float64 GetLocalTime() const;
    zvvector3d GetWind() const { return wind; }
    zvvector3d GetWindAt(const zvvector3d& p, float64 time) const;
    // False in still air (no wind provider), where GetWindAt gives zero everywhere: an element
    // asking at many points can skip the asking.
    bool HasWind() const;
    // The wind of the last placement plus every wake at p.
    zvvector3d GetAirVelocityAt(const zvvector3d& p) const;
    void AddWakeSource(wake_source* source);
    // Takes the source off the list (every entry of it), keeping the order of the others.
    void RemoveWakeSource(wake_source* source);

    float64 GetAltitudeAt(const zvvector3d& p) const;
    float64 GetHeightAboveGroundAt(const zvvector3d& p) const;
    // Both throw zvbad_function_call without a terrain source.
    float64 GetTerrainHeight(const zvvector3d& p) const;
    float64 GetTerrainHeightAtMapPosition(const zvvector2d& m) const;
    float64 GetTerrainHeightAtLatLon(const zvvector2d& m) const { return GetTerrainHeightAtMapPosition(m); }

    float64 GetDensityAt(const zvvector3d& p) const;
    float64 GetPressureAt(const zvvector3d& p) const;
    float64 GetPressure() const { return GetPressureAt(position); }
    float64 GetTemperatureAt(const zvvector3d& p) const;
    float64 GetTemperature() const { return GetTemperatureAt(position); }
    // The altitude of p with GetPressureAt's and GetTemperatureAt's values, the altitude found once.
    struct ambient_air
    {
        float64 altitude = 0.0;
        float64 pressure = 0.0;
        float64 temperature = 0.0;
    };
    ambient_air GetAmbientAt(const zvvector3d& p) const;
    float64 GetSpeedOfSoundAt(const zvvector3d& p) const;
    float64 GetTotalTemperatureAt(const zvvector3d& p, const zvvector3d& velocity) const;

    // Indices at or beyond the count read 0 and ignore writes.
    float64 GetValue(uint32 index) const;
    void SetValue(uint32 index, float64 value);

    // Radio queries from the last placement. Pairs are {value, 1} when something was received
    // and {0, 0} otherwise.
    zvvector2d GetDmeDistance(float64 frequency) const;
    // Direction from the station to the aircraft, counter-clockwise from east, less the station's
    // declination (VOR) or the magnetic variation (NDB); not wrapped.
    zvvector2d GetStationBearing(float64 frequency) const;
    zvstring GetStationIdentifier(float64 frequency) const;
    // {localizer deviation, 1, glide-slope deviation, 1}, or four zeros.
    zvvector4d GetLocalizer(float64 frequency) const;
    zvstring GetComStationText(float64 frequency) const;

    zvnavigation* navigation = nullptr;
    std::function<float64(const zvvector3d&)> terrain_height;  // metres above the sphere
    zvnav_station_cache* station_database = nullptr;
    void* world_link = nullptr;  // kept for the host; nothing here reads it
    float64 utc_time = 0.0;
    zvvector3d position{6378137.0, 0.0, 0.0};
    zvvector3d heading{0.0, 1.0, 0.0};
    zvvector2d map_position{32768.0, 32768.0};
    zvvector3d east{1.0, 0.0, 0.0};
    zvvector3d north{0.0, 1.0, 0.0};
    zvvector3d up{0.0, 0.0, 1.0};
    float64 ground_elevation = 0.0;
    zvvector3d wind{1.0, 0.0, 0.0};
    zvvector3d magnetic_field;
    float64 magnetic_variation = 0.0;
    float64 shared_values[kSharedValues] = {};
    int32 shared_count = kSharedValues;
    zvslist<wake_source*> wake_sources;  // capacity x 3 / 2 + 8 when full
    zvslist<zvvector3d> points;  // written by rotor blades by index

private:
    float64 Terrain(const zvvector3d& p) const;
    // The ILS that the localizer and identifier queries choose on the frequency, or null.
    const zvnav_ils* FindLocalizer(float64 frequency) const;
};
