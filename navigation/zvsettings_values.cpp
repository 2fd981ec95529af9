/*
 * Registers the small settings records with the property system and gives flight_configuration its
 * own codec: a name from a fixed eight-entry table in text, and a plain int32 in binary. It also
 * holds the zvsettings_flight constructor, which places the default start at a fixed longitude and
 * latitude with a fixed heading. Last is the owner default of zv_time_utc, which the settings and
 * preset constructors apply.
 */
#include "navigation/zvsettings_values.h"

#include "foundation/zvgeo.h"


namespace
{
// Indexed by the flight_configuration constants, so the order must stay Invalid at 0 through
// Cruise at 7; for example kParking, which is 5, maps to Parking.
const char* const kConfigurationNames[8] = {"Invalid",  "Keep",    "Airborne", "OnGround",
                                            "Approach", "Parking", "Takeoff",  "Cruise"};

void RegisterFlight(zvtypeinfo& t)
{
    // configuration is a flight_configuration, so its value passes through the codec below rather
    // than through named sub-keys.
    zvproperties<zvsettings_flight>(t)
        .Variable("position", &zvsettings_flight::position)
        .Variable("velocity", &zvsettings_flight::velocity)
        .Variable("orientation", &zvsettings_flight::orientation)
        .Variable("gear", &zvsettings_flight::gear)
        .Variable("throttle", &zvsettings_flight::throttle)
        .Variable("flaps", &zvsettings_flight::flaps)
        .Variable("configuration", &zvsettings_flight::configuration);
}

void RegisterTime(zvtypeinfo& t)
{
    zvproperties<zv_time_utc>(t)
        .Variable("time_year", &zv_time_utc::time_year)
        .Variable("time_month", &zv_time_utc::time_month)
        .Variable("time_day", &zv_time_utc::time_day)
        .Variable("time_hours", &zv_time_utc::time_hours);
}

void RegisterClouds(zvtypeinfo& t)
{
    zvproperties<zvsettings_clouds>(t)
        .Variable("cumulus_density", &zvsettings_clouds::cumulus_density)
        .Variable("cumulus_height", &zvsettings_clouds::cumulus_height)
        .Variable("cumulus_mediocris_density", &zvsettings_clouds::cumulus_mediocris_density)
        .Variable("cumulus_mediocris_height", &zvsettings_clouds::cumulus_mediocris_height)
        .Variable("cirrus_height", &zvsettings_clouds::cirrus_height)
        .Variable("cirrus_density", &zvsettings_clouds::cirrus_density);
}

void RegisterWind(zvtypeinfo& t)
{
    zvproperties<zvsettings_wind>(t)
        .Variable("strength", &zvsettings_wind::strength)
        .Variable("direction_in_degree", &zvsettings_wind::direction_in_degree)
        .Variable("turbulence", &zvsettings_wind::turbulence)
        .Variable("thermal_activity", &zvsettings_wind::thermal_activity);
}

void RegisterMovingMap(zvtypeinfo& t)
{
    zvproperties<zvsettings_moving_map>(t)
        .Variable("position", &zvsettings_moving_map::position)
        .Variable("scale", &zvsettings_moving_map::scale)
        .Variable("show", &zvsettings_moving_map::show);
}

void RegisterView(zvtypeinfo& t)
{
    zvproperties<zvsettings_view>(t)
        .Variable("name", &zvsettings_view::name)
        .Variable("fov", &zvsettings_view::fov)
        .Variable("position", &zvsettings_view::position)
        .Variable("direction", &zvsettings_view::direction);
}

void RegisterSeparateView(zvtypeinfo& t)
{
    zvproperties<zvsettings_separate_3d_view>(t)
        .Variable("x", &zvsettings_separate_3d_view::x)
        .Variable("y", &zvsettings_separate_3d_view::y)
        .Variable("w", &zvsettings_separate_3d_view::w)
        .Variable("h", &zvsettings_separate_3d_view::h)
        .Variable("field_of_view_factor", &zvsettings_separate_3d_view::field_of_view_factor)
        .Variable("z_axis_offset_in_degree", &zvsettings_separate_3d_view::z_axis_offset_in_degree)
        .Variable("is_fixed_default", &zvsettings_separate_3d_view::is_fixed_default)
        .Variable("is_main", &zvsettings_separate_3d_view::is_main);
}

void RegisterTobiiEye(zvtypeinfo& t)
{
    zvproperties<zvsettings_tobii_eye>(t)
        .Variable("use_head_view", &zvsettings_tobii_eye::use_head_view)
        .Variable("use_head_position", &zvsettings_tobii_eye::use_head_position)
        .Variable("head_view_responsiveness", &zvsettings_tobii_eye::head_view_responsiveness)
        .Variable("head_position_responsiveness", &zvsettings_tobii_eye::head_position_responsiveness)
        .Variable("max_view_angle", &zvsettings_tobii_eye::max_view_angle)
        .Variable("dead_zone", &zvsettings_tobii_eye::dead_zone);
}

void RegisterMultiLanguageString(zvtypeinfo& t)
{
    zvproperties<zvsettings_multi_language_string>(t)
        .Variable("language_identifier", &zvsettings_multi_language_string::language_identifier)
        .Variable("text", &zvsettings_multi_language_string::text);
}
}  // namespace

// flight_configuration has no named properties; its value is handled whole by
// zvvalue_codec<flight_configuration>.
ZV_REGISTER_RECORD_TYPE(flight_configuration, zv_no_properties)
ZV_REGISTER_RECORD_TYPE(zvsettings_flight, RegisterFlight)
ZV_REGISTER_RECORD_TYPE(zv_time_utc, RegisterTime)
ZV_REGISTER_RECORD_TYPE(zvsettings_clouds, RegisterClouds)
ZV_REGISTER_RECORD_TYPE(zvsettings_wind, RegisterWind)
ZV_REGISTER_RECORD_TYPE(zvsettings_moving_map, RegisterMovingMap)
ZV_REGISTER_RECORD_TYPE(zvsettings_view, RegisterView)
ZV_REGISTER_RECORD_TYPE(zvsettings_separate_3d_view, RegisterSeparateView)
ZV_REGISTER_RECORD_TYPE(zvsettings_tobii_eye, RegisterTobiiEye)
ZV_REGISTER_RECORD_TYPE(zvsettings_multi_language_string, RegisterMultiLanguageString)

void zvvalue_codec<flight_configuration>::WriteText(zvstring& out, const flight_configuration& v)
{
    // A value outside 0 to 7 appends nothing, so it is written as empty text and reads back as
    // Invalid.
    if (v.Value >= 0 && v.Value < 8)
        out += zvstring(kConfigurationNames[v.Value]);
}

void zvvalue_codec<flight_configuration>::ReadText(const zvstring& text, flight_configuration& v)
{
    // Set before the search so that empty or unknown text ends as Invalid; Cruise gives 7 and
    // cruise gives 0. The names are distinct, so at most one matches and not leaving the loop
    // early changes nothing.
    v.Value = flight_configuration::kInvalid;
    for (int32 i = 0; i < 8; ++i)
        if (text == zvstring(kConfigurationNames[i]))
            v.Value = i;
}

void zvvalue_codec<flight_configuration>::WriteBinary(zvslist<uint8>& out, const flight_configuration& v)
{
    // Binary keeps the raw int32, so values outside the name table survive a binary round trip but
    // not a text one.
    zvvalue_codec<int32>::WriteBinary(out, v.Value);
}

void zvvalue_codec<flight_configuration>::ReadBinary(const uint8* data, uint64 length, flight_configuration& v)
{
    // The given length is passed straight to the int32 codec.
    zvvalue_codec<int32>::ReadBinary(data, length, v.Value);
}

// Position comes from kDefaultLongitude and kDefaultLatitude through zvgeo::LonLatToPosition;
// gear, throttle and flaps stay 0 and configuration starts as Invalid.
zvsettings_flight::zvsettings_flight()
    : position(zvgeo::LonLatToPosition(kDefaultLongitude, kDefaultLatitude))
{
    // A heading of 6 degrees.
    const float64 c = 0.9945218953682733;
    const float64 s = 0.10452846326765347;
    // c and s are the cosine and sine of 6 degrees. The matrix turns the first two axes into each
    // other by that angle and leaves the third unchanged.
    orientation = {{c, -s, 0, s, c, 0, 0, 0, 1}};
}

void zv_time_utc::SetOwnerDefault()
{
    // These values overwrite the member initialisers of zv_time_utc; time_hours is a float64, so
    // fractional hours are possible.
    time_year = 2014;
    time_month = 6;
    time_day = 15;
    time_hours = 20.0;
}
