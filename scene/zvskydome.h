#pragma once
// Sky state: sun and moon ephemerides, the sky colour model, the ambient irradiance of the whole
// sky and the per-frame light, exposure and horizon values derived from them. Pure math: the
// renderer-side parts (materials, dome mesh, drawing) live with the scene.
#include "foundation/zvmath_types.h"

#include <vector>

struct zvsky_datetime
{
    int32 year = 0;
    int32 month = 0;
    int32 day = 0;
    float64 hours = 0.0;  // universal time
};

// Colours are RGB in x, y, z.
using zvsky_rgb = zvvector3d;

struct zvsky_position
{
    float64 azimuth = 0.0;  // degrees
    float64 zenith = 0.0;   // degrees
    float64 distance = 0.0; // metres, moon only
};

// Uniform values of the sky material for one draw of the dome.
struct zvsky_parameters
{
    zvvector3d sun_position;
    zvvector3d moon_position;
    zvvector3d zenith_direction;
    zvsky_rgb base_luminance;
    zvsky_rgb base_gradient;
    zvsky_rgb sun_halo;
    zvsky_rgb sun;
    zvsky_rgb moon;
    zvmatrix3d world_orientation;
};

class zvskydome
{
public:
    enum colour_index
    {
        kBase, kGradient, kHalo, kSun, kGlow, kHazeAway, kHazeToward, kBandAway, kBandToward, kMoon,
        kColourCount
    };
    static constexpr int kRings = 64;
    static constexpr int kAzimuths = 256;

    struct sample
    {
        zvvector3d direction;
        float64 q = 0.0;    // (1 - cos t)^3
        float64 q2 = 0.0;   // q^2
        float64 band = 0.0; // exp(-16 cos t)
    };

    zvskydome();

    static float64 TimeDifference(const zvsky_datetime& a, const zvsky_datetime& b);
    // Days since J2000.0.
    static float64 DayNumber(const zvsky_datetime& t);
    static zvsky_position SunPosition(const zvsky_datetime& t, float64 longitude, float64 latitude);
    static zvsky_position MoonPosition(const zvsky_datetime& t, float64 longitude, float64 latitude);
    // Local (east, north, up) unit vector of a body at the given azimuth and zenith angle in degrees.
    static zvvector3d LocalDirection(const zvsky_position& p);

    zvsky_rgb SkyColour(const zvvector3d& v, bool with_sun) const;
    zvsky_rgb SkySampleColour(const sample& s) const;
    zvsky_rgb UpdateAmbient(bool incremental);

    void ComputeColourTable(const zvvector3d& local_sun, float64 altitude);
    zvsky_rgb ConvertColour(const zvsky_rgb& c) const;
    // Returns the clearness.
    float64 SetSkyDomeFactor(float64 factor);
    // Per-frame light values for a camera at the earth-centred position.
    void UpdateSkyState(const zvvector3d& camera_position);

    // The dome's uniforms for a camera at the position, scaled by 1 / luminance value.
    zvsky_parameters SkyParameters(const zvvector3d& camera_position) const;
    // Model matrix of the dome: the local frame at the camera, centred on the eye, or on the
    // earth's centre for the water-reflection pass (kind 3); the translation is relative to the eye.
    static zvmatrix4d DomeModel(const zvvector3d& camera_position, int32 pass_kind);
    // Model matrix of the sun or moon quad: 100 units along the world direction.
    static zvmatrix4d DiscModel(const zvvector3d& world_direction);

    const sample& Sample(int ring, int azimuth) const { return samples_[ring * kAzimuths + azimuth]; }
    float64 RingWeight(int ring) const { return ring_weights_[ring]; }

    zvsky_rgb colour_table[kColourCount];
    zvsky_rgb horizon_away{0.733, 0.753, 0.757};
    zvsky_rgb horizon_toward{1.0, 1.0, 1.0};
    zvsky_rgb converted_horizon_away;
    zvsky_rgb converted_horizon_toward;
    float64 fog_strength = 0.0;
    zvvector3d local_sun;
    zvvector3d unit_local_sun;
    zvvector3d local_moon;
    zvsky_datetime date_time{2001, 1, 1, 12.020277777777778};
    zvsky_datetime last_ambient_date_time{2000, 1, 1, 12.020277777777778};
    zvvector3d last_ambient_position{1.0, 0.0, 0.0};
    float64 overcast = 0.0;
    float64 clearness = 0.0;
    zvvector4d ambient_light;
    zvvector4d diffuse_light;
    zvvector4d specular_light;
    zvvector3d world_sun;
    zvvector3d world_moon;
    zvvector3d light_direction;
    float64 sun_visibility = 0.0;
    zvvector4d tone_mapping;
    zvvector4d tone_balance;
    float64 luminance_value = 40000.0;
    float64 star_brightness = 0.0;
    zvsky_rgb attenuated_base;
    zvsky_rgb attenuated_gradient;
    zvsky_rgb attenuated_halo;
    zvsky_rgb attenuated_sun;
    zvsky_rgb ambient_irradiance;

private:
    // The colour model over a direction with its precomputed haze and band terms.
    zvsky_rgb Shade(const sample& s, bool with_sun) const;

    std::vector<sample> samples_;
    float64 ring_weights_[kRings] = {};
};

// The scene's sky update: places sun and moon for a date and place, rebuilds the colour table and
// refreshes the ambient irradiance. Remembers when and where the environment was last refreshed.
class zvsky_updater
{
public:
    // Returns true when the environment cube map should be re-rendered. sky may be null.
    bool UpdateSky(zvskydome* sky, const zvsky_datetime& t, float64 longitude, float64 latitude);

    zvsky_datetime refresh_date_time{2104, 8, 6, 12.0};
    zvvector3d refresh_position;
};
