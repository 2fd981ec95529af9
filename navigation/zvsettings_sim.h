/*
 * Declares the settings records that the simulator stores. zvsettings_sim gathers window,
 * controls, display, graphics, sound, VR, eye tracker, network and developer values, and the
 * flight preset repeats its aircraft, flight, time, weather and navigation part. Most members are
 * plain values or records from zvsettings_values.h, with defaults set here. The window frame array
 * instead goes through zvsettings_window_frame_property, which reaches the member through an
 * offset given at registration.
 */
#pragma once
// The simulator's user settings, its flight presets, network endpoints and developer options:
// records read from and written to property files as they are, never checked.
#include "navigation/zvnav_route.h"
#include "navigation/zvsettings_values.h"

// The texts that controls_control_type takes by default.
struct zvcontrols_type
{
    // These are identifier texts stored as they are; kJoystick is the default of
    // controls_control_type.
    static constexpr zvstring_literal kGamepad{"ZV_CONTROLS_TYPE_GAMEPAD"};
    static constexpr zvstring_literal kJoystick{"ZV_CONTROLS_TYPE_JOYSTICK"};
    static constexpr zvstring_literal kTilt{"ZV_CONTROLS_TYPE_TILT"};
    static constexpr zvstring_literal kTouchpad{"ZV_CONTROLS_TYPE_TOUCHPAD"};
};

// One network endpoint.
struct connection
{
    ZV_DECLARE_RECORD_TYPE(connection)
public:
    // The defaulted constructor leaves the endpoint inactive, with empty texts and port 0; the
    // other constructor fills all four members.
    connection() = default;
    connection(bool active, const zvstring& type, const zvstring& address, uint32 port);

    bool Active = false;
    zvstring Type;
    zvstring IPAddress;
    uint32 Port = 0;
};

struct configuration
{
    ZV_DECLARE_RECORD_TYPE(configuration)
public:
    // Holds any number of endpoints, each read with the connection keys.
    zvslist<connection> Connections;
};

struct settings_developer
{
    ZV_DECLARE_RECORD_TYPE(settings_developer)
public:
    bool Enabled = false;
    zvstring DeepDeveloperMode;
    zvstring SpecialDeveloperMode;
    bool ShowMonitoring = false;
    zvvector4f MonitoringPosition{0.002f, 0.002f, 0.4f, 0.3f};
    float64 TimeLapse = 1.0;
    float64 IntegrationDeltaTime = 0.001;
};

struct zvsettings_flight_preset
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_flight_preset)
public:
    // Calls SetOwnerDefault on time_utc, so a preset's date differs from zv_time_utc's member
    // defaults.
    zvsettings_flight_preset();

    zvslist<zvsettings_multi_language_string> description;
    zvstring aircraft_display_name;
    // Same default aircraft text as zvsettings_sim::aircraft.
    zvstring aircraft{"c172"};
    zvstring aircraft_repaint;
    zvsettings_flight flight_setting;
    zv_time_utc time_utc;
    float64 visibility = 0.9;
    zvsettings_clouds clouds;
    zvsettings_wind wind;
    zvnavigation_config navigation;
    int32 show_approach_guides_mode = 1;
    bool show_landmarks = false;
};

// The window rectangle: four int32 with text and binary forms of their own.
class zvsettings_window_frame_property final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    // Four elements, matching the int32[4] window_frame member; the count, element access and both
    // codecs rely on it.
    static constexpr int64 kCount = 4;
    zvstring GetTypeName() override;
    zvtypeinfo* GetValueType() override { return zvtypeinfo::OfInt32(); }
    zvtypeinfo* GetElementType(void*) override { return zvtypeinfo::OfInt32(); }
    // Items resolves the stored offset to the first int32 of the array.
    void* GetAddress(void* object) override { return Items(object); }
    // The count does not depend on the object; it is always kCount.
    int64 GetCount(void*) override { return kCount; }
    void* GetElement(void* object, int64 index) override;
    bool IsArray() const override { return true; }
    // Each integer followed by one blank.
    void WriteText(zvstring& text, void* object) override;
    // The first four blank-separated tokens; elements without a token keep their values.
    void ReadText(void* object, const zvstring& text) override;
    // Writes four int32 values through the int32 codec.
    void WriteBinary(zvslist<uint8>& bytes, void* object) override;
    // As many whole values as stored, at most four.
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override;

private:
    // Member<int32> reads at the offset passed to the constructor, so the offset given at
    // registration must be that of a four-int32 array.
    int32* Items(void* object) const { return &Member<int32>(object); }
};

struct zvsettings_sim
{
    ZV_DECLARE_RECORD_TYPE(zvsettings_sim)
public:
    // Gives both network endpoints their defaults and sets time_utc to its owner default.
    zvsettings_sim();

    bool window_fullscreen = false;
    int32 window_fullscreen_width = 0;
    int32 window_fullscreen_height = 0;
    // Zero-initialised and not registered with Variable; its file form comes only from
    // zvsettings_window_frame_property.
    int32 window_frame[4] = {};
    zvslist<zvsettings_separate_3d_view> separate_3d_view_list;
    zvstring aircraft{"c172"};
    zvstring aircraft_repaint;
    zvsettings_flight flight_setting;
    zv_time_utc time_utc;
    float64 visibility = 0.9;
    zvsettings_clouds clouds;
    zvsettings_wind wind;
    zvnavigation_config navigation;
    // The default control type text is taken from zvcontrols_type.
    zvstring controls_control_type{zvcontrols_type::kJoystick};
    float64 controls_sensitivity_touch = 0.5;
    float64 controls_sensitivity_tilt = 0.35;
    bool controls_touch_auto_centering = false;
    float64 controls_gui_transparency = 0.5;
    bool controls_use_rudder = false;
    bool controls_use_rudder_assist = false;
    bool controls_use_auto_trim = false;
    bool controls_use_auto_gear = false;
    bool show_overlay = false;
    bool show_flight_info = true;
    bool show_flight_hud = false;
    bool show_flight_hud_horizon = true;
    float64 hud_scaling = 0.5;
    zvsettings_moving_map moving_map;
    bool fade_controls = false;
    bool invert_view_controls = false;
    zvstring view_name;
    zvslist<zvsettings_view> view_list;
    bool graphics_use_vulkan = false;
    bool graphics_high_quality_msaa = false;
    int32 graphics_frame_rate = 120;
    int32 graphics_quality = 1;
    // The separate quality levels below are independent keys, each with default 1, next to this
    // switch.
    bool graphics_use_custom_settings = false;
    int32 graphics_quality_texture = 1;
    int32 graphics_quality_terrain_mesh = 1;
    int32 graphics_quality_terrain_images = 1;
    int32 graphics_quality_shadow = 1;
    int32 graphics_quality_map_resolution = 1;
    int32 graphics_quality_obj_density = 1;
    bool graphics_trees_enabled = true;
    int32 graphics_quality_tree = 1;
    zvvector2d graphics_glass_transparency{0.1, 0.75};
    float64 graphics_content_scale_factor = 1.0;
    int32 show_approach_guides_mode = 1;
    bool show_landmarks = false;
    bool show_info = true;
    bool sound_on = true;
    float64 sound_volume = 0.4;
    float64 simulation_speed = 1.0;
    float64 crash_restart_delay = 3.0;
    zvstring extra_user_folder;
    float64 vr_scale_factor = 0.0;
    float64 vr_size_factor = 1.0;
    float64 vr_render_scale_factor = 1.0;
    bool vr_show_lens_flare = true;
    float64 vr_hands_alpha = 0.5;
    bool vr_render_native_view_on_screen = false;
    bool vr_use_openvr = false;
    bool vr_force_interleaved_reprojection = false;
    bool vr_do_post_anti_aliasing = false;
    bool vr_dev_screenshot_with_button_a = false;
    zvsettings_tobii_eye tobii_eye;
    // The defaults for both endpoints come from the constructor rather than from member
    // initialisers.
    connection network_position_broadcast;
    connection network_fswidgets_apps;
    // Further endpoints, held as a list inside a configuration record.
    configuration external;
    bool debug_show_log = false;
    bool debug_show_fps = false;
    settings_developer developer_settings;
};
