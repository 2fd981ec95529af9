/*
 * Registers the simulator settings, flight preset, network endpoint and developer records with the
 * property system, and implements the one hand-written property, the four-integer window frame.
 * RegisterSim builds its key list on one zvproperties object in two chains, with the window frame
 * added in between through AddProperty. The window frame property works on the array through its
 * stored offset. It writes four values and reads up to four, in text as blank-separated tokens and
 * in binary as four-byte values.
 */
#include "navigation/zvsettings_sim.h"

#include <algorithm>

namespace
{
void RegisterConnection(zvtypeinfo& t)
{
    // Keys here are capitalised like the members, unlike the lower-case keys of the other records.
    zvproperties<connection>(t)
        .Variable("Active", &connection::Active)
        .Variable("Type", &connection::Type)
        .Variable("IPAddress", &connection::IPAddress)
        .Variable("Port", &connection::Port);
}

void RegisterConfiguration(zvtypeinfo& t)
{
    // The configuration record holds only a list of connections, so each element is read with
    // RegisterConnection's keys.
    zvproperties<configuration>(t).List("Connections", &configuration::Connections);
}

void RegisterDeveloper(zvtypeinfo& t)
{
    zvproperties<settings_developer>(t)
        .Variable("Enabled", &settings_developer::Enabled)
        .Variable("DeepDeveloperMode", &settings_developer::DeepDeveloperMode)
        .Variable("SpecialDeveloperMode", &settings_developer::SpecialDeveloperMode)
        .Variable("TimeLapse", &settings_developer::TimeLapse)
        .Variable("IntegrationDeltaTime", &settings_developer::IntegrationDeltaTime)
        .Variable("ShowMonitoring", &settings_developer::ShowMonitoring)
        .Variable("MonitoringPosition", &settings_developer::MonitoringPosition);
}

void RegisterPreset(zvtypeinfo& t)
{
    using P = zvsettings_flight_preset;
    // description is a list of multi-language strings; the flight, time, wind, clouds and
    // navigation keys are whole records with their own registrations.
    zvproperties<P>(t)
        .List("description", &P::description)
        .Variable("aircraft_display_name", &P::aircraft_display_name)
        .Variable("aircraft", &P::aircraft)
        .Variable("aircraft_repaint", &P::aircraft_repaint)
        .Variable("flight_setting", &P::flight_setting)
        .Variable("time_utc", &P::time_utc)
        .Variable("visibility", &P::visibility)
        .Variable("wind", &P::wind)
        .Variable("clouds", &P::clouds)
        .Variable("navigation", &P::navigation)
        .Variable("show_approach_guides_mode", &P::show_approach_guides_mode)
        .Variable("show_landmarks", &P::show_landmarks);
}

void RegisterSim(zvtypeinfo& t)
{
    using S = zvsettings_sim;
    // A named object is kept because the chain must stop for the window frame and then resume on
    // the same property set.
    zvproperties<S> p(t);
    p.Variable("window_fullscreen", &S::window_fullscreen)
        .Variable("window_fullscreen_width", &S::window_fullscreen_width)
        .Variable("window_fullscreen_height", &S::window_fullscreen_height);
    // window_frame is an int32[4] member, so it is described by zvsettings_window_frame_property,
    // built from its key and the member's offset in the record, rather than by Variable.
    t.AddProperty(new zvsettings_window_frame_property("window_frame", 0, zvoffset_of(&S::window_frame)));
    // The chain resumes on p; separate_3d_view_list and view_list are lists, and the remaining
    // keys are single values or nested records.
    p.List("separate_3d_view_list", &S::separate_3d_view_list)
        .Variable("aircraft", &S::aircraft)
        .Variable("aircraft_repaint", &S::aircraft_repaint)
        .Variable("flight_setting", &S::flight_setting)
        .Variable("controls_control_type", &S::controls_control_type)
        .Variable("controls_sensitivity_touch", &S::controls_sensitivity_touch)
        .Variable("controls_sensitivity_tilt", &S::controls_sensitivity_tilt)
        .Variable("controls_touch_auto_centering", &S::controls_touch_auto_centering)
        .Variable("controls_gui_transparency", &S::controls_gui_transparency)
        .Variable("controls_use_rudder", &S::controls_use_rudder)
        .Variable("controls_use_rudder_assist", &S::controls_use_rudder_assist)
        .Variable("controls_use_auto_trim", &S::controls_use_auto_trim)
        .Variable("controls_use_auto_gear", &S::controls_use_auto_gear)
        .Variable("show_overlay", &S::show_overlay)
        .Variable("show_flight_info", &S::show_flight_info)
        .Variable("show_flight_hud", &S::show_flight_hud)
        .Variable("show_flight_hud_horizon", &S::show_flight_hud_horizon)
        .Variable("hud_scaling", &S::hud_scaling)
        .Variable("moving_map", &S::moving_map)
        .Variable("fade_controls", &S::fade_controls)
        .Variable("invert_view_controls", &S::invert_view_controls)
        .Variable("view_name", &S::view_name)
        .List("view_list", &S::view_list)
        .Variable("time_utc", &S::time_utc)
        .Variable("visibility", &S::visibility)
        .Variable("wind", &S::wind)
        .Variable("clouds", &S::clouds)
        .Variable("graphics_use_vulkan", &S::graphics_use_vulkan)
        .Variable("graphics_high_quality_msaa", &S::graphics_high_quality_msaa)
        .Variable("graphics_frame_rate", &S::graphics_frame_rate)
        .Variable("graphics_quality", &S::graphics_quality)
        .Variable("graphics_use_custom_settings", &S::graphics_use_custom_settings)
        .Variable("graphics_quality_texture", &S::graphics_quality_texture)
        .Variable("graphics_quality_terrain_mesh", &S::graphics_quality_terrain_mesh)
        .Variable("graphics_quality_terrain_images", &S::graphics_quality_terrain_images)
        .Variable("graphics_quality_shadow", &S::graphics_quality_shadow)
        .Variable("graphics_quality_map_resolution", &S::graphics_quality_map_resolution)
        .Variable("graphics_quality_obj_density", &S::graphics_quality_obj_density)
        .Variable("graphics_trees_enabled", &S::graphics_trees_enabled)
        .Variable("graphics_quality_tree", &S::graphics_quality_tree)
        .Variable("graphics_glass_transparency", &S::graphics_glass_transparency)
        .Variable("graphics_content_scale_factor", &S::graphics_content_scale_factor)
        .Variable("show_approach_guides_mode", &S::show_approach_guides_mode)
        .Variable("show_landmarks", &S::show_landmarks)
        .Variable("show_info", &S::show_info)
        .Variable("sound_on", &S::sound_on)
        .Variable("sound_volume", &S::sound_volume)
        .Variable("simulation_speed", &S::simulation_speed)
        .Variable("crash_restart_delay", &S::crash_restart_delay)
        .Variable("extra_user_folder", &S::extra_user_folder)
        .Variable("vr_scale_factor", &S::vr_scale_factor)
        .Variable("vr_size_factor", &S::vr_size_factor)
        .Variable("vr_render_scale_factor", &S::vr_render_scale_factor)
        .Variable("vr_show_lens_flare", &S::vr_show_lens_flare)
        .Variable("vr_hands_alpha", &S::vr_hands_alpha)
        .Variable("vr_render_native_view_on_screen", &S::vr_render_native_view_on_screen)
        .Variable("vr_use_openvr", &S::vr_use_openvr)
        .Variable("vr_force_interleaved_reprojection", &S::vr_force_interleaved_reprojection)
        .Variable("vr_do_post_anti_aliasing", &S::vr_do_post_anti_aliasing)
        .Variable("vr_dev_screenshot_with_button_a", &S::vr_dev_screenshot_with_button_a)
        .Variable("tobii_eye", &S::tobii_eye)
        .Variable("navigation", &S::navigation)
        .Variable("network_position_broadcast", &S::network_position_broadcast)
        .Variable("network_fswidgets_apps", &S::network_fswidgets_apps)
        .Variable("external", &S::external)
        .Variable("debug_show_log", &S::debug_show_log)
        .Variable("debug_show_fps", &S::debug_show_fps)
        .Variable("developer_settings", &S::developer_settings);
}
}  // namespace

// Each of the five records declared in the settings header is bound here to its Register function.
ZV_REGISTER_RECORD_TYPE(connection, RegisterConnection)
ZV_REGISTER_RECORD_TYPE(configuration, RegisterConfiguration)
ZV_REGISTER_RECORD_TYPE(settings_developer, RegisterDeveloper)
ZV_REGISTER_RECORD_TYPE(zvsettings_flight_preset, RegisterPreset)
ZV_REGISTER_RECORD_TYPE(zvsettings_sim, RegisterSim)

connection::connection(bool active, const zvstring& type, const zvstring& address, uint32 port)
    : Active(active), Type(type), IPAddress(address), Port(port)
{
}

zvsettings_flight_preset::zvsettings_flight_preset()
{
    // Replaces the member defaults of zv_time_utc with the date it gives to a record that owns
    // one; the simulator settings constructor does the same.
    time_utc.SetOwnerDefault();
}

// Both endpoints start inactive, with type default and their own address and port, so a file that
// sets only Active still has an address and port.
zvsettings_sim::zvsettings_sim()
    : network_position_broadcast(false, zvstring("default"), zvstring("192.168.1.255"), 49002),
      network_fswidgets_apps(false, zvstring("default"), zvstring("127.0.0.1"), 58585)
{
    time_utc.SetOwnerDefault();
}

// ---- window_frame -------------------------------------------------------------------------------

zvstring zvsettings_window_frame_property::GetTypeName()
{
    // The name is built by zvtype_name from the int32 type info and the text array_, in line with
    // GetValueType.
    return zvtype_name(zvtypeinfo::OfInt32(), "array_");
}

void* zvsettings_window_frame_property::GetElement(void* object, int64 index)
{
    // Only indices 0 to 3 give an element; a negative index, or one of 4 or more, gives nullptr.
    return index >= 0 && index < kCount ? Items(object) + index : nullptr;
}

void zvsettings_window_frame_property::WriteText(zvstring& text, void* object)
{
    const int32* items = Items(object);
    // There is no count and no separator other than one blank after each value, including the
    // last, so four values give four tokens and a trailing blank.
    for (int64 i = 0; i < kCount; ++i)
    {
        zvvalue_codec<int32>::WriteText(text, items[i]);
        text += ' ';
    }
}

void zvsettings_window_frame_property::ReadText(void* object, const zvstring& text)
{
    int32* items = Items(object);
    int64 index = 0;
    int64 at = 0;
    // For the text " 5  7 " the leading and doubled blanks are skipped, and only items[0] and
    // items[1] are read.
    while (index < kCount && at < text.Length())
    {
        // Only the blank character separates tokens; a tab or line break stays part of a token.
        if (text[at] == u' ')
        {
            ++at;
            continue;
        }
        int64 end = at;
        while (end < text.Length() && text[end] != u' ')
            ++end;
        // The token is handed to the int32 codec without any check here, and index advances
        // whether or not the codec can read it.
        zvvalue_codec<int32>::ReadText(text.Mid(at, end - at), items[index++]);
        at = end;
    }
}

void zvsettings_window_frame_property::WriteBinary(zvslist<uint8>& bytes, void* object)
{
    const int32* items = Items(object);
    // Four values are written back to back, with no count before them.
    for (int64 i = 0; i < kCount; ++i)
        zvvalue_codec<int32>::WriteBinary(bytes, items[i]);
}

void zvsettings_window_frame_property::ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object)
{
    int32* items = Items(object);
    // Each value takes four bytes, so length is cut to whole values and capped at kCount. A length
    // of 10 reads two values and leaves the last two bytes unused; a length of 20 still reads only
    // four.
    const uint64 whole = std::min<uint64>(length / 4, uint64(kCount));
    // Values start at buffer plus position, one four-byte step apart, and elements past whole keep
    // what they held.
    for (uint64 i = 0; i < whole; ++i)
        zvvalue_codec<int32>::ReadBinary(buffer + position + 4 * i, 4, items[i]);
}
