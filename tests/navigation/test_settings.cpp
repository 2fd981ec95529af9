// Settings, flight presets, network and developer records: defaults, file forms and value sources.
#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"
#include "navigation/zvsettings_sim.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using zvtest::Narrow;

// A record of type T created by name, as the readers of property files create roots.
template <typename T>
std::unique_ptr<T> Create(const char* name)
{
    // The EXPECT checks that creating by name yields exactly T's type before the result is cast to
    // T.
    const zvtyped_pointer made = T::StaticTypeInfo()->CreateObjectByName(zvstring(name));
    EXPECT_EQ(made.type, T::StaticTypeInfo()) << name;
    return std::unique_ptr<T>(static_cast<T*>(made.object));
}

template <typename T>
std::string Text(T& record)
{
    return Narrow(zv2file::WriteText(T::StaticTypeInfo(), &record));
}

template <typename T>
void ReadText(T& record, const std::string& text)
{
    zvlink_context context;
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test keeps
    // running after a failed read.
    ASSERT_TRUE(zv2file::ReadText(zvstring(text.c_str()), {T::StaticTypeInfo(), &record}, context));
}

// A file whose root holds only the given items.
std::string File(const char* root, const std::string& items)
{
    // For example, File("zvsettings_sim", "<[string8][aircraft][a320]>\n") gives
    // "<[file][][]\n<[zvsettings_sim][][]\n<[string8][aircraft][a320]>\n>\n>\n".
    return std::string("<[file][][]\n<[") + root + "][][]\n" + items + ">\n>\n";
}

template <typename T>
zv2propertyinfo* Property(const char* name)
{
    // A missing property is recorded as a non-fatal failure and comes back as nullptr.
    zv2propertyinfo* info = T::StaticTypeInfo()->FindProperty(zvstring(name));
    EXPECT_NE(info, nullptr) << name;
    return info;
}

// The items directly below the root: "[type][name][value]" for values, "[type][name][]" for
// nested objects and lists.
std::vector<std::string> TopLevelItems(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("        <[", 0) != 0)
            continue;
        // substr(9) drops the eight-space indent and the "<", leaving "[type][name][value]".
        std::string item = line.substr(9);
        if (item.size() >= 2 && item.compare(item.size() - 2, 2, "]>") == 0)
            item.pop_back();
        items.push_back(item);
    }
    return items;
}

std::string Line(const std::string& text, const std::string& key)
{
    // Only the first item whose name is key is found; an absent key gives the empty string.
    const size_t at = text.find("][" + key + "][");
    if (at == std::string::npos)
        return "";
    const size_t start = text.rfind('<', at);
    // The result runs from the item's "<" to the end of its line; with no newline after it, the
    // length is huge and substr takes the rest of the text.
    return text.substr(start, text.find('\n', at) - start);
}
}  // namespace

TEST(Settings, StartStateText)
{
    struct row
    {
        const char* text;
        int32 value;
    };
    // Names map to 0 through 7, and reading matches them exactly: a lower-case name, an empty
    // text, a trailing space and a digit all read as 0.
    const row rows[] = {{"Invalid", 0},  {"Keep", 1},    {"Airborne", 2}, {"OnGround", 3}, {"Approach", 4},
                        {"Parking", 5},  {"Takeoff", 6}, {"Cruise", 7},   {"onground", 0}, {"", 0},
                        {"OnGround ", 0}, {"3", 0}};
    for (const row& r : rows)
    {
        // The value starts at 5, so a result of 0 shows the reader wrote 0 rather than leaving the
        // value unchanged.
        flight_configuration state{5};
        zvvalue_codec<flight_configuration>::ReadText(zvstring(r.text), state);
        EXPECT_EQ(state.Value, r.value) << '"' << r.text << '"';
        // Only rows that read a nonzero value, plus "Invalid" itself, can write their own text
        // back; the others read 0, which writes as "Invalid".
        if (r.value != 0 || std::string(r.text) == "Invalid")
        {
            zvstring written;
            zvvalue_codec<flight_configuration>::WriteText(written, state);
            EXPECT_EQ(Narrow(written), r.text);
        }
    }
    // Values outside 0 to 7 write as empty text, so a flight record holding one comes back from
    // text as 0, even though the loaded record started at 4.
    for (int32 outside : {8, -1})
    {
        zvstring written;
        zvvalue_codec<flight_configuration>::WriteText(written, flight_configuration{outside});
        EXPECT_TRUE(written.IsEmpty()) << outside;
        zvsettings_flight flight;
        flight.configuration.Value = outside;
        zvsettings_flight loaded;
        loaded.configuration.Value = 4;
        ReadText(loaded, Text(flight));
        EXPECT_EQ(loaded.configuration.Value, 0) << outside;
    }
    zvslist<uint8> bytes;
    // The binary form is four bytes, least significant first, so 0x01020304 writes 4 first and 1
    // last.
    zvvalue_codec<flight_configuration>::WriteBinary(bytes, flight_configuration{0x01020304});
    ASSERT_EQ(bytes.count, 4);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[3], 1);
}

TEST(Settings, FlightRecordDefaultsAndBinaryRoundTrip)
{
    auto flight = Create<zvsettings_flight>("zvsettings_flight");
    ASSERT_TRUE(flight);
    const zvvector3d p = flight->position;
    // The default position is checked by its length and two angles to a tolerance, not component
    // by component.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 6371005.0, 1e-6);
    EXPECT_NEAR(std::atan2(p.y, p.x), -2.127884480080463, 1e-12);
    EXPECT_NEAR(std::asin(p.z / 6371005.0), 0.6519261159798218, 1e-12);
    EXPECT_EQ(flight->velocity.x, 0.0);
    EXPECT_EQ(flight->velocity.z, 0.0);
    EXPECT_EQ(flight->gear, 0.0);
    EXPECT_EQ(flight->configuration.Value, flight_configuration::kInvalid);
    // The expected orientation values follow the cosine and sine pattern of a 6-degree turn and
    // are compared in index order.
    const float64 c = std::cos(6 * 3.14159265358979323846 / 180);
    const float64 s = std::sin(6 * 3.14159265358979323846 / 180);
    const float64 expected[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(flight->orientation.m[i], expected[i], 1e-15) << i;
    EXPECT_NE(Text(*flight).find("<[flight_configuration][configuration][Invalid]>"), std::string::npos);

    flight->configuration.Value = flight_configuration::kTakeoff;
    flight->gear = 1;
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, zvsettings_flight::StaticTypeInfo(), flight.get());
    zvsettings_flight loaded;
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {zvsettings_flight::StaticTypeInfo(), &loaded}));
    // A value of 6 is the Takeoff value from the table in the test above.
    EXPECT_EQ(loaded.configuration.Value, 6);
    EXPECT_EQ(loaded.gear, 1.0);

    // The start state is a type of its own, a zero value when created by name.
    auto state = Create<flight_configuration>("flight_configuration");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Value, 0);
    EXPECT_EQ(Property<zvsettings_flight>("configuration")->GetValueType(), flight_configuration::StaticTypeInfo());
}

TEST(Settings, TimeOfCreationAndOfOwners)
{
    auto time = Create<zv_time_utc>("zv_time_utc");
    ASSERT_TRUE(time);
    auto preset = Create<zvsettings_flight_preset>("zvsettings_flight_preset");
    ASSERT_TRUE(preset);
    auto sim = Create<zvsettings_sim>("zvsettings_sim");
    ASSERT_TRUE(sim);
    struct row
    {
        const char* what;
        const zv_time_utc& time;
        int32 year, month, day;
        float64 hours;
    };
    // A time created on its own has a different default from the time held inside a preset or a
    // settings record; each row references the live member.
    const row rows[] = {{"by name", *time, 2104, 8, 6, 12.0},
                        {"preset", preset->time_utc, 2014, 6, 15, 20.0},
                        {"settings", sim->time_utc, 2014, 6, 15, 20.0}};
    for (const row& r : rows)
    {
        EXPECT_EQ(r.time.time_year, r.year) << r.what;
        EXPECT_EQ(r.time.time_month, r.month) << r.what;
        EXPECT_EQ(r.time.time_day, r.day) << r.what;
        EXPECT_EQ(r.time.time_hours, r.hours) << r.what;
    }
}

TEST(Settings, SimulatorDefaultsMatchTheTable)
{
    auto sim = Create<zvsettings_sim>("zvsettings_sim");
    ASSERT_TRUE(sim);
    const std::string text = Text(*sim);
    std::istringstream golden(zvtest::ReadFile(ZV_NAVIGATION_TEST_DATA "/settings_sim_defaults.txt"));
    std::vector<std::string> expected;
    for (std::string line; std::getline(golden, line);)
        expected.push_back(line);
    // Checking the line count first stops a short or truncated reference file from being compared
    // item by item.
    ASSERT_EQ(expected.size(), 72u);
    EXPECT_EQ(TopLevelItems(text), expected) << text;

    EXPECT_EQ(sim->vr_scale_factor, 0.0);
    EXPECT_EQ(sim->vr_size_factor, 1.0);
    struct endpoint
    {
        const connection& c;
        const char* address;
        uint32 port;
    };
    for (const endpoint& e : {endpoint{sim->network_position_broadcast, "192.168.1.255", 49002},
                              endpoint{sim->network_fswidgets_apps, "127.0.0.1", 58585}})
    {
        EXPECT_FALSE(e.c.Active) << e.address;
        EXPECT_EQ(Narrow(e.c.Type), "default");
        EXPECT_EQ(Narrow(e.c.IPAddress), e.address);
        EXPECT_EQ(e.c.Port, e.port);
    }
    EXPECT_EQ(sim->external.Connections.count, 0);
    EXPECT_TRUE(sim->navigation.Route.IsEmpty());
    EXPECT_EQ(sim->navigation.Route.CruiseAltitude, 10668.0);
    EXPECT_EQ(sim->developer_settings.TimeLapse, 1.0);
    EXPECT_TRUE(sim->moving_map.show);
    EXPECT_EQ(sim->moving_map.position.w, 0.2f);
    EXPECT_TRUE(sim->tobii_eye.use_head_view);
    EXPECT_EQ(sim->clouds.cirrus_density, 0.8);

    // A constructed record equals one created by name.
    zvsettings_sim constructed;
    // The constructor and creation by name produce identical text, so either can serve as a
    // baseline.
    EXPECT_EQ(Text(constructed), text);
}

TEST(Settings, FilesSetOnlyWhatTheyHold)
{
    auto defaults = Create<zvsettings_sim>("zvsettings_sim");
    const std::string default_text = Text(*defaults);
    auto sim = Create<zvsettings_sim>("zvsettings_sim");
    ReadText(*sim, File("zvsettings_sim", "<[string8][aircraft][a320]>\n"));
    EXPECT_EQ(Narrow(sim->aircraft), "a320");
    std::string expected = default_text;
    // "[aircraft][c172]" is 16 characters; replacing only it shows that reading a file changes
    // just the items the file holds and leaves every other member at its default.
    expected.replace(expected.find("[aircraft][c172]"), 16, "[aircraft][a320]");
    EXPECT_EQ(Text(*sim), expected);

    auto preset_defaults = Create<zvsettings_flight_preset>("zvsettings_flight_preset");
    auto preset = Create<zvsettings_flight_preset>("zvsettings_flight_preset");
    ReadText(*preset, File("zvsettings_flight_preset", "<[string8][aircraft][dr400]>\n"));
    expected = Text(*preset_defaults);
    // Here 16 characters are replaced by the 17 of "[aircraft][dr400]".
    expected.replace(expected.find("[aircraft][c172]"), 16, "[aircraft][dr400]");
    EXPECT_EQ(Text(*preset), expected);

    // Any control type is stored as read.
    for (const char* type : {"ZV_CONTROLS_TYPE_TILT", "ZV_CONTROLS_TYPE_GAMEPAD", "my own pedals", ""})
    {
        // Each read on the same record sets only this item; any text, even an empty one, is kept
        // as written.
        ReadText(*sim, File("zvsettings_sim", std::string("<[string8][controls_control_type][") + type + "]>\n"));
        EXPECT_EQ(Narrow(sim->controls_control_type), type);
    }
    EXPECT_EQ(Narrow(zvstring(zvcontrols_type::kTouchpad)), "ZV_CONTROLS_TYPE_TOUCHPAD");
    EXPECT_EQ(Narrow(zvstring(zvcontrols_type::kJoystick)), "ZV_CONTROLS_TYPE_JOYSTICK");
}

TEST(Settings, WindowFrameForms)
{
    zv2propertyinfo* frame = Property<zvsettings_sim>("window_frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Narrow(frame->GetTypeName()), "array_int32");
    EXPECT_TRUE(frame->IsArray());
    // A null object is passed because the count is fixed by the type.
    EXPECT_EQ(frame->GetCount(nullptr), 4);
    struct row
    {
        const char* text;
        int32 expected[4];
    };
    // Short input fills the leading elements, and the rest stay 0 on the fresh record. Values past
    // the fourth are dropped, and extra spaces are skipped.
    const row rows[] = {{"10 20", {10, 20, 0, 0}},
                        {"1 2 3 4 5", {1, 2, 3, 4}},
                        {"  -7   8 ", {-7, 8, 0, 0}},
                        {"", {0, 0, 0, 0}}};
    for (const row& r : rows)
    {
        zvsettings_sim sim;
        ReadText(sim, File("zvsettings_sim", std::string("<[array_int32][window_frame][") + r.text + "]>\n"));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sim.window_frame[i], r.expected[i]) << '"' << r.text << "\" " << i;
    }

    zvsettings_sim sim;
    const int32 values[4] = {-5, 6, 7, 800};
    std::copy(values, values + 4, sim.window_frame);
    // Each written value is followed by a space, including the last.
    EXPECT_NE(Text(sim).find("<[array_int32][window_frame][-5 6 7 800 ]>"), std::string::npos);
    zvslist<uint8> bytes;
    frame->WriteBinary(bytes, &sim);
    // Four int32 values at four bytes each make 16 bytes.
    ASSERT_EQ(bytes.count, 16);

    zvsettings_sim target;
    // Filling with 9 shows which elements a partial read touches.
    std::fill(target.window_frame, target.window_frame + 4, 9);
    frame->ReadBinary(bytes.items, 0, 8, &target);  // two whole values
    EXPECT_EQ(target.window_frame[0], -5);
    EXPECT_EQ(target.window_frame[1], 6);
    EXPECT_EQ(target.window_frame[2], 9);
    // Eleven bytes hold two whole values; the three spare bytes are not enough for a third, so
    // element 2 stays 9.
    frame->ReadBinary(bytes.items, 0, 11, &target);  // two whole values and a part
    EXPECT_EQ(target.window_frame[2], 9);
    frame->ReadBinary(bytes.items, 0, 16, &target);
    EXPECT_EQ(target.window_frame[3], 800);

    EXPECT_EQ(frame->GetElement(&sim, 3), &sim.window_frame[3]);
    // Indices outside 0 to 3 give nullptr instead of an address.
    EXPECT_EQ(frame->GetElement(&sim, 4), nullptr);
    EXPECT_EQ(frame->GetElement(&sim, -1), nullptr);
    // An array property gives no value source.
    EXPECT_EQ(frame->MakeSource(&sim).source, nullptr);

    // A whole binary file keeps the frame.
    zvslist<uint8> file;
    zv2file::WriteBinary(file, zvsettings_sim::StaticTypeInfo(), &sim);
    zvsettings_sim loaded;
    ASSERT_TRUE(zv2file::ReadBinary(file, {zvsettings_sim::StaticTypeInfo(), &loaded}));
    EXPECT_EQ(loaded.window_frame[3], 800);
    EXPECT_EQ(Text(loaded), Text(sim));
}

TEST(Settings, CloudsAndDeveloperText)
{
    auto clouds = Create<zvsettings_clouds>("zvsettings_clouds");
    const std::string cloud_text = Text(*clouds);
    // The cirrus height item is written before the cirrus density item.
    EXPECT_LT(cloud_text.find("[cirrus_height][0.65]"), cloud_text.find("[cirrus_density][0.8]")) << cloud_text;

    auto developer = Create<settings_developer>("settings_developer");
    const std::string text = Text(*developer);
    EXPECT_EQ(Line(text, "TimeLapse"), "<[float64][TimeLapse][1]>");
    EXPECT_EQ(Line(text, "IntegrationDeltaTime"), "<[float64][IntegrationDeltaTime][0.001]>");
    zvstring position;
    // The expected text comes from the same vector writer, so the test does not hard-code float
    // formatting.
    zvserialize::WriteTextVector4f(position, {0.002f, 0.002f, 0.4f, 0.3f});
    EXPECT_EQ(Line(text, "MonitoringPosition"), "<[vector4_float32][MonitoringPosition][" + Narrow(position) + "]>");
    EXPECT_EQ(developer->MonitoringPosition.z, 0.4f);
    // 0.4f is written from its exact float value, which prints as 0.400000005960464 rather than
    // 0.4.
    EXPECT_NE(Narrow(position).find("0.400000005960464"), std::string::npos) << Narrow(position);
}

TEST(Settings, NetworkRecords)
{
    connection port;
    port.Port = 49002;
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, connection::StaticTypeInfo(), &port);
    connection from_binary;
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {connection::StaticTypeInfo(), &from_binary}));
    EXPECT_EQ(from_binary.Port, 49002u);
    connection from_text;
    ReadText(from_text, Text(port));
    EXPECT_EQ(from_text.Port, 49002u);
    EXPECT_EQ(Property<connection>("Port")->GetValueType(), zvtypeinfo::OfUint32());
    // A uint32 port keeps its value through both binary and text forms.
    EXPECT_EQ(Line(Text(port), "Port"), "<[uint32][Port][49002]>");

    auto config = Create<configuration>("configuration");
    ASSERT_TRUE(config);
    const std::string text = Text(*config);
    // An empty list writes its header followed directly by its closing line at the same indent.
    EXPECT_NE(text.find("<[list_connection][Connections][]\n        >"), std::string::npos) << text;

    auto made = Create<connection>("connection");
    ASSERT_TRUE(made);
    // AppendDefault returns the new element, which has the same defaults as one created by name.
    auto* appended = static_cast<connection*>(Property<configuration>("Connections")->AppendDefault(config.get()));
    ASSERT_EQ(config->Connections.count, 1);
    for (const connection* c : {made.get(), appended})
    {
        EXPECT_FALSE(c->Active);
        EXPECT_TRUE(c->Type.IsEmpty());
        EXPECT_TRUE(c->IPAddress.IsEmpty());
        EXPECT_EQ(c->Port, 0u);
    }
    // The constructor takes Active, Type, IPAddress and Port in that order.
    const connection valued(true, zvstring("udp"), zvstring("10.0.0.1"), 7);
    config->Connections.Append(valued);
    // Copying the configuration copies its list elements too, so the appended values are present
    // in the copy.
    const configuration copy = *config;
    ASSERT_EQ(copy.Connections.count, 2);
    EXPECT_EQ(Narrow(copy.Connections[1].IPAddress), "10.0.0.1");
    EXPECT_TRUE(copy.Connections[1].Active);
}

TEST(Settings, PresetDefaultsAndValueSources)
{
    auto preset = Create<zvsettings_flight_preset>("zvsettings_flight_preset");
    ASSERT_TRUE(preset);
    const std::string text = Text(*preset);
    const std::vector<std::string> expected = {
        "[list_zvsettings_multi_language_string][description][]",
        "[string8][aircraft_display_name][]",
        "[string8][aircraft][c172]",
        "[string8][aircraft_repaint][]",
        "[zvsettings_flight][flight_setting][]",
        "[zv_time_utc][time_utc][]",
        "[float64][visibility][0.9]",
        "[zvsettings_wind][wind][]",
        "[zvsettings_clouds][clouds][]",
        "[zvnavigation_config][navigation][]",
        "[int32][show_approach_guides_mode][1]",
        "[bool][show_landmarks][false]",
    };
    EXPECT_EQ(TopLevelItems(text), expected) << text;
    EXPECT_EQ(preset->wind.direction_in_degree, 0.875);

    // A compound member's source gives a copy of the whole member; the list gives none.
    preset->navigation.Route.Origin.Identifier = zvstring("KSJC");
    preset->navigation.Route.Legs.AppendNew().Identifier = zvstring("RW30L");
    // For a compound member, the property makes a value source of the member's own type; the test
    // owns the source and deletes it.
    const zvsource_result made = Property<zvsettings_flight_preset>("navigation")->MakeSource(preset.get());
    ASSERT_NE(made.source, nullptr);
    EXPECT_EQ(made.type, zvnavigation_config::StaticTypeInfo());
    std::unique_ptr<zvlink_endpoint> source(made.source);
    const zvnavigation_config copy = static_cast<zvvalue_source<zvnavigation_config>*>(made.source)->GetValue();
    EXPECT_EQ(Narrow(copy.Route.GetOriginIdentifier()), "KSJC");
    ASSERT_EQ(copy.Route.Legs.count, 1);
    // GetValue returns a separate copy whose legs have their own storage, not the preset's.
    EXPECT_NE(&copy.Route.Legs[0], &preset->navigation.Route.Legs[0]);
    EXPECT_EQ(Narrow(copy.Route.GetFirstLegName()), "RW30L");
    // A list property gives no source, and the same holds for view_list below.
    EXPECT_EQ(Property<zvsettings_flight_preset>("description")->MakeSource(preset.get()).source, nullptr);

    const zvsource_result state = Property<zvsettings_flight>("configuration")->MakeSource(&preset->flight_setting);
    std::unique_ptr<zvlink_endpoint> state_source(state.source);
    EXPECT_EQ(state.type, flight_configuration::StaticTypeInfo());
    // The value changes after the source is made, yet GetValue returns 3, so the source reads the
    // live member instead of a snapshot.
    preset->flight_setting.configuration.Value = 3;
    EXPECT_EQ(static_cast<zvvalue_source<flight_configuration>*>(state.source)->GetValue().Value, 3);

    zvsettings_sim sim;
    sim.external.Connections.Append(connection(true, zvstring("a"), zvstring("b"), 1));
    const zvsource_result external = Property<zvsettings_sim>("external")->MakeSource(&sim);
    std::unique_ptr<zvlink_endpoint> external_source(external.source);
    ASSERT_NE(external.source, nullptr);
    EXPECT_EQ(static_cast<zvvalue_source<configuration>*>(external.source)->GetValue().Connections.count, 1);
    EXPECT_EQ(Property<zvsettings_sim>("view_list")->MakeSource(&sim).source, nullptr);
    const zvsource_result speed = Property<zvsettings_sim>("simulation_speed")->MakeSource(&sim);
    std::unique_ptr<zvlink_endpoint> speed_source(speed.source);
    // The same holds for a plain float64 member: the value set after the source was made is the
    // value read.
    sim.simulation_speed = 2.5;
    EXPECT_EQ(static_cast<zvvalue_source<float64>*>(speed.source)->GetValue(), 2.5);
}

TEST(Settings, ViewAppendedWithoutValues)
{
    zvsettings_sim sim;
    // Each list gets one element with no member items, so the checks below see only defaults.
    ReadText(sim, File("zvsettings_sim",
                       "<[list_zvsettings_view][view_list][]\n<[zvsettings_view][element][0]\n>\n>\n"
                       "<[list_zvsettings_separate_3d_view][separate_3d_view_list][]\n"
                       "<[zvsettings_separate_3d_view][element][0]\n>\n>\n"));
    ASSERT_EQ(sim.view_list.count, 1);
    const zvsettings_view& view = sim.view_list[0];
    EXPECT_TRUE(view.name.IsEmpty());
    EXPECT_EQ(view.fov, 0.0);
    EXPECT_EQ(view.position.y, 0.0);
    const zvmatrix3d identity = zvmatrix3d::Identity();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(view.direction.m[i], identity.m[i]) << i;
    ASSERT_EQ(sim.separate_3d_view_list.count, 1);
    EXPECT_EQ(sim.separate_3d_view_list[0].w, 1.0);
    EXPECT_EQ(sim.separate_3d_view_list[0].field_of_view_factor, 1.0);
    EXPECT_FALSE(sim.separate_3d_view_list[0].is_main);
}
