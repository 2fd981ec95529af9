#pragma once
// The per-model world-state element: where the model is on the earth, its local axes, gravity,
// the atmosphere at any point, the wind and the magnetic field. Every element reaches the world
// through its aircraft link.
#include "simulation/modelmanager/zvuniverse.h"

#include <functional>

class zvnavigation;

// Something that induces air velocity around it (rotor wakes); registered with the aircraft,
// never owned by it.
class wake_source
{
public:
    virtual ~wake_source() = default;
    virtual zvvector3d GetVelocity(const zvvector3d& point) = 0;
};

class aircraft : public zvuniverse
{
    ZV_DECLARE_TYPE(aircraft)
public:
    static constexpr float64 kGravity = 9.81;
    static constexpr int32 kSharedValues = 8;
    static constexpr int32 kPointTableSize = 32;

    // For creation by type name: no world links and no terrain source.
    aircraft();
    // The model manager's form: the terrain source answers 0 everywhere.
    aircraft(zvnavigation* navigation_in, void* station_database_in, void* world_link_in);
    ~aircraft() override;

    // Moves the aircraft to the position p (simulation frame) with the heading direction h.
    void PlaceAt(const zvvector3d& p, const zvvector3d& h, float64 time);

    zvnavigation* GetNavigation() const { return navigation; }
    zvvector3d GetPosition() const { return position; }
    zvvector2d GetMapPosition() const { return map_position; }
    zvvector3d GetEastVector() const { return east; }
    zvvector3d GetNorthVector() const { return north; }
    zvvector3d GetUpVector() const { return up; }
    zvvector3d GetGravity() const;
    float64 GetGravityConstant() const { return kGravity; }
    zvvector3d GetWind() const { return wind; }
    zvvector3d GetWindAt(const zvvector3d& p, float64 time) const;
    float64 GetAltitudeAt(const zvvector3d& p) const;
    float64 GetDensityAt(const zvvector3d& p) const;

    zvnavigation* navigation = nullptr;
    std::function<float64(const zvvector3d&)> terrain_height;  // metres above the sphere
    void* station_database = nullptr;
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
    zvslist<wake_source*> wake_sources;
    zvslist<zvvector3d> points;  // written by rotor blades by index
};
