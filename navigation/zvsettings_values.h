#pragma once
// Small records that the simulator settings and flight presets are made of: the start state, date
// and time, clouds, wind, moving map, views, eye tracker and one text in one language. They are
// stored as files give them, without checks.
#include "foundation/zvpropertyinfo.h"

// The state in which a flight starts; its text form is the name of the value.
struct flight_configuration
{
    ZV_DECLARE_RECORD_TYPE(flight_configuration)
public:
    static constexpr int32 kInvalid = 0;
    static constexpr int32 kKeep = 1;
    static constexpr int32 kAirborne = 2;
    static constexpr int32 kOnGround = 3;
    static constexpr int32 kApproach = 4;
    static constexpr int32 kParking = 5;
    static constexpr int32 kTakeoff = 6;
    static constexpr int32 kCruise = 7;

    int32 Value = kInvalid;
};
static_assert(sizeof(flight_configuration) == 4, "the start state is one 32-bit value");

// Names in text (case-sensitive; anything else reads as Invalid), four little-endian bytes in binary.
template <>
struct zvvalue_codec<flight_configuration>
{
    static constexpr uint64 kBinarySize = 4;
    static constexpr bool kParenthesised = false;
    static void WriteText(zvstring& out, const flight_configuration& v);
    static void ReadText(const zvstring& text, flight_configuration& v);
    static void WriteBinary(zvslist<uint8>& out, const flight_configuration& v);
    static void ReadBinary(const uint8* data, uint64 length, flight_configuration& v);
};

struct zvsettings_flight
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_flight)
public:
    static constexpr float64 kDefaultLongitude = -2.127884480080463;
    static constexpr float64 kDefaultLatitude = 0.6519261159798218;

    zvsettings_flight();

    flight_configuration configuration;
    zvvector3d position;
    zvvector3d velocity;
    zvmatrix3d orientation;
    float64 gear = 0;
    float64 throttle = 0;
    float64 flaps = 0;
};

struct zv_time_utc
{
    ZV_DECLARE_RECORD_TYPE(zv_time_utc)
public:
    // The date of a record that holds one.
    void SetOwnerDefault();

    int32 time_year = 2104;
    int32 time_month = 8;
    int32 time_day = 6;
    float64 time_hours = 12.0;
};

struct zvsettings_clouds
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_clouds)
public:
    float64 cumulus_density = 0.25;
    float64 cumulus_height = 0.5;
    float64 cumulus_mediocris_density = 0.15;
    float64 cumulus_mediocris_height = 0.6;
    float64 cirrus_density = 0.8;
    float64 cirrus_height = 0.65;
};

struct zvsettings_wind
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_wind)
public:
    float64 strength = 0.2;
    float64 direction_in_degree = 0.875;
    float64 turbulence = 0.1;
    float64 thermal_activity = 0.0;
};

struct zvsettings_moving_map
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_moving_map)
public:
    bool show = true;
    zvvector4f position{0, 0, 0.2f, 0.2f};
    float32 scale = 1.0f;
};

struct zvsettings_view
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_view)
public:
    zvstring name;
    float64 fov = 0;
    zvvector3d position;
    zvmatrix3d direction = zvmatrix3d::Identity();
};

struct zvsettings_separate_3d_view
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_separate_3d_view)
public:
    float64 x = 0;
    float64 y = 0;
    float64 w = 1;
    float64 h = 1;
    float64 field_of_view_factor = 1;
    float64 z_axis_offset_in_degree = 0;
    bool is_main = false;
    bool is_fixed_default = false;
};

struct zvsettings_tobii_eye
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_tobii_eye)
public:
    bool use_head_view = true;
    bool use_head_position = false;
    float64 head_view_responsiveness = 0.5;
    float64 head_position_responsiveness = 0.5;
    float64 max_view_angle = 90.0;
    float64 dead_zone = 0.0;
};

struct zvsettings_multi_language_string
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_multi_language_string)
public:
    zvstring language_identifier;
    zvstring text;
};
