#pragma once
// What the flight-management tests share: a recorder of events and a source of texts to link
// elements to, the A320 unit's screen and keys in a loaded model, an element's links as made, and
// routes with a body placed along their segments.
#include "avionics/cockpit/instrument_descriptions.h"
#include "avionics/flight_management/cdu/mcdu_a320.h"
#include "foundation/zvmath.h"
#include "foundation/zvpropertyinfo.h"
#include "navigation/zvnav_geometry.h"
#include "navigation/zvnavigation.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Takes every value an output sends it and notes it, under its own element name, in one log.
class fm_test_recorder : public zvuniverse
{
    ZV_DECLARE_TYPE(fm_test_recorder)
public:
    void Fire(float64 value);
    static std::vector<std::pair<std::string, float64>>& Log();
};

// The texts the pages read from the flight management system.
class fm_test_source : public zvuniverse
{
    ZV_DECLARE_TYPE(fm_test_source)
public:
    zvstring Phase;
    zvstring Runway;
};

// Named, as the suite compiles its sources together.
namespace fm_test
{
using events = std::vector<std::pair<std::string, float64>>;
using key_result = control_display_key_result;
using key_operation = key_result (control_display_page::*)(zvstring);
using instrument_text::Block;
using instrument_text::Line;

// ---- description texts ----

// What the CLR key types into the scratchpad.
inline const std::string kClear = "\x7f";

inline std::string Repeat(char c, size_t n) { return std::string(n, c); }
inline std::string Blanks(size_t n) { return Repeat(' ', n); }
// A text filled to the unit's width of 24.
inline std::string Padded(const std::string& text) { return text + Blanks(24 - text.size()); }

// A page of no type of its own, titled with its identifier, to see where a key led.
inline std::string PlainPage(const std::string& name, const std::string& identifier)
{
    return Block("control_display_page", name,
                 Line("string8", "Identifier", identifier) + Line("string8", "HeaderText", identifier));
}

// The source "name" with its phase text.
inline std::string Source(const std::string& name, const std::string& phase)
{
    return Block("fm_test_source", name, Line("string8", "Phase", phase));
}

// Lines linking each output "Event<name>" of an element to the recorder of that name.
template <typename Names>
std::string EventLinks(const Names& names)
{
    std::string lines;
    for (const char* name : names)
        lines += Line("zvsetoutput<double>", std::string("Event") + name, std::string(name) + ".Fire");
    return lines;
}

// The recorders of the names in the lists, each once.
template <typename... Lists>
std::string Recorders(const Lists&... lists)
{
    std::set<std::string> made;
    std::string blocks;
    const auto add = [&made, &blocks](const auto& names) {
        for (const char* name : names)
            if (made.insert(name).second)
                blocks += Block("fm_test_recorder", name);
    };
    (add(lists), ...);
    return blocks;
}

// A page of the type reading its phase from the source and firing its events into their
// recorders, with extra settings.
template <typename Names>
std::string LinkedPage(const std::string& type, const std::string& name, const std::string& source,
                       const Names& events, const std::string& extra = "")
{
    return Block(type, name,
                 Line("zvgetinput<zvstring>", "InputFlightPhaseFMGC", source + ".Phase") + EventLinks(events) + extra);
}

// What the recorders took so far.
inline events& Fired() { return fm_test_recorder::Log(); }

// ---- the A320 unit "mcdu" in a loaded model ----

inline mcdu_a320& Unit(const simtest::simulation& sim) { return *sim.element<mcdu_a320>("mcdu"); }
inline std::string Row(const simtest::simulation& sim, int row)
{
    return sim.text("mcdu.OutputTextLine" + std::to_string(row));
}
inline std::string Style(const simtest::simulation& sim, int row)
{
    return sim.text("mcdu.OutputStyleLine" + std::to_string(row));
}
inline std::string Pad(const simtest::simulation& sim) { return sim.text("mcdu.OutputTextLine13"); }
inline std::string Typed(const simtest::simulation& sim) { return zvtest::Narrow(Unit(sim).scratchpad.Text); }
inline std::string Message(const simtest::simulation& sim) { return zvtest::Narrow(Unit(sim).scratchpad.Message); }
inline std::string Shown(const simtest::simulation& sim) { return zvtest::Narrow(Unit(sim).ShownPage()->Identifier); }

// Types the keys after what the scratchpad holds.
inline void Type(simtest::simulation& sim, const std::string& keys)
{
    for (const char key : keys)
        sim.call("mcdu.AppendKey", float64(uint8(key)));
}

// Empties the scratchpad and any message, then types the text.
inline void Enter(simtest::simulation& sim, const std::string& text)
{
    sim.call("mcdu.ClearText", 0.0);
    Unit(sim).scratchpad.Message = zvstring();
    Type(sim, text);
}

// A key of the unit: "LineSelect0Left" .. "LineSelect5Right", "Left", "Up" ...
inline void Press(simtest::simulation& sim, const std::string& key) { sim.call("mcdu." + key, 0.0); }

struct screen_row
{
    int row;
    std::string text;
    std::string style;  // empty: not compared
};

inline void ExpectRows(const simtest::simulation& sim, const std::vector<screen_row>& rows)
{
    for (const screen_row& r : rows)
    {
        SCOPED_TRACE("row " + std::to_string(r.row));
        EXPECT_EQ(Row(sim, r.row), r.text);
        if (!r.style.empty())
        {
            EXPECT_EQ(Style(sim, r.row), r.style);
        }
    }
}

// The same for a fixture that loads its model later: it names the model once loaded.
class mcdu_screen
{
public:
    void Use(simtest::simulation* sim) { screen_sim = sim; }

    mcdu_a320& Unit() const { return fm_test::Unit(*screen_sim); }
    std::string Row(int row) const { return fm_test::Row(*screen_sim, row); }
    std::string Style(int row) const { return fm_test::Style(*screen_sim, row); }
    std::string Pad() const { return fm_test::Pad(*screen_sim); }
    std::string Typed() const { return fm_test::Typed(*screen_sim); }
    std::string Message() const { return fm_test::Message(*screen_sim); }
    std::string Shown() const { return fm_test::Shown(*screen_sim); }
    void Press(const std::string& key) { fm_test::Press(*screen_sim, key); }
    // Types the text into an empty scratchpad and presses the key.
    void Enter(const std::string& text, const std::string& key)
    {
        fm_test::Enter(*screen_sim, text);
        Press(key);
    }
    void Clear(const std::string& key) { Enter(kClear, key); }
    // The page of that identifier on show after one update.
    void Show(const char* identifier)
    {
        Unit().SelectPage(zvstring(identifier));
        screen_sim->step();
    }
    void ExpectRows(const std::vector<screen_row>& rows) { fm_test::ExpectRows(*screen_sim, rows); }

private:
    simtest::simulation* screen_sim = nullptr;
};

// ---- a page's keys pressed straight on it ----

// The line keys, numbered from the top as on the unit.
constexpr key_operation L1 = &control_display_page::OnLineSelect0Left, R1 = &control_display_page::OnLineSelect0Right;
constexpr key_operation L2 = &control_display_page::OnLineSelect1Left, R2 = &control_display_page::OnLineSelect1Right;
constexpr key_operation L3 = &control_display_page::OnLineSelect2Left, R3 = &control_display_page::OnLineSelect2Right;
constexpr key_operation L4 = &control_display_page::OnLineSelect3Left, R4 = &control_display_page::OnLineSelect3Right;
constexpr key_operation L5 = &control_display_page::OnLineSelect4Left, R5 = &control_display_page::OnLineSelect4Right;
constexpr key_operation L6 = &control_display_page::OnLineSelect5Left, R6 = &control_display_page::OnLineSelect5Right;

// A key result as "message|cleared|fill text|open page".
inline std::string KeyText(const key_result& result)
{
    std::string text = zvtest::Narrow(key_result::MessageText(result.Message));
    if (result.ClearScratchpad)
        text += "|cleared";
    if (result.Action == key_result::ActionFillScratchpad)
        text += "|fill " + zvtest::Narrow(result.Text);
    if (!result.NextPageIdentifier.IsEmpty())
        text += "|open " + zvtest::Narrow(result.NextPageIdentifier);
    return text;
}

// A key pressed in a phase with the text of the scratchpad, its answer and the events it fires.
struct key_case
{
    const char* phase;
    key_operation key;
    const char* name;
    std::string pad;
    const char* answer;
    events fires;
};

// Presses each case's key straight on the page after `before(case)` and compares the answer and
// the events. A case needs key, name, pad, answer and fires.
template <typename Case, typename Before>
void ExpectKeys(control_display_page& page, const std::vector<Case>& cases, Before before)
{
    for (const Case& c : cases)
    {
        std::string trace = std::string(c.name) + ": [" + c.pad + "]";
        if constexpr (requires { c.phase; })
            trace += " in [" + std::string(c.phase) + "]";
        SCOPED_TRACE(trace);
        before(c);
        Fired().clear();
        EXPECT_EQ(KeyText((page.*c.key)(zvstring(c.pad.c_str()))), c.answer);
        EXPECT_EQ(Fired(), c.fires);
    }
}

// ---- an element as made by its type name ----

// Null when the type is unknown or no T.
template <typename T>
std::unique_ptr<T> Created(const char* type)
{
    std::unique_ptr<zvuniverse> made(
        static_cast<zvuniverse*>(zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(type)).object));
    T* typed = dynamic_cast<T*>(made.get());
    if (typed)
        made.release();
    return std::unique_ptr<T>(typed);
}

// The inputs and outputs an element registers itself, in order: what each input reads, whether
// each output is unconnected, and the names of any other properties.
struct element_links
{
    std::vector<std::pair<std::string, float64>> numbers;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, bool>> outputs;
    std::vector<std::string> others;
};

inline element_links Links(zvuniverse& element)
{
    element_links links;
    for (zv2propertyinfo* property : element.GetTypeInfo()->properties)
    {
        const std::string name = zvtest::Narrow(zvstring(property->name));
        const std::string type = zvtest::Narrow(property->GetTypeName());
        void* address = property->GetAddress(&element);
        if (type == "zvgetinput<double>")
            links.numbers.emplace_back(name, static_cast<zvgetinput<float64>*>(address)->Get());
        else if (type == "zvgetinput<zvstring>")
            links.texts.emplace_back(name, zvtest::Narrow(static_cast<zvgetinput<zvstring>*>(address)->Get()));
        else if (type == "zvsetoutput<double>")
            links.outputs.emplace_back(name, static_cast<zvsetoutput<float64>*>(address)->IsUnconnected());
        else
            links.others.push_back(name);
    }
    return links;
}

// Unlinked: every text input reads "", every output is unconnected, and there is nothing else.
inline void ExpectUnlinkedTextsAndOutputs(const element_links& links)
{
    for (const auto& [name, text] : links.texts)
        EXPECT_EQ(text, "") << name;
    for (const auto& [name, unconnected] : links.outputs)
        EXPECT_TRUE(unconnected) << name;
    EXPECT_EQ(links.others, std::vector<std::string>());
}

// ---- routes and a body along them ----

struct navigation_deleter
{
    void operator()(zvnavigation* navigation) const { zvnavigation::Destroy(navigation); }
};
using navigation_ptr = std::unique_ptr<zvnavigation, navigation_deleter>;

struct named_place
{
    const char* name;
    zvvector2d at;
};

// A runway start at the place, facing the map direction.
inline void AppendStart(zvnav_route& route, const named_place& runway, const zvvector2d& direction)
{
    auto* start = new zvnav_route_start;
    start->Identifier = zvstring(runway.name);
    start->Location = runway.at;
    start->Direction = direction;
    route.Ways.Append(start);
}

// Waypoints after what the route holds, numbered 200, 300 ...
inline void AppendWaypoints(zvnav_route& route, const std::vector<named_place>& places)
{
    uint64 uid = 100;
    for (const named_place& place : places)
    {
        auto* way = new zvnav_route_waypoint;
        way->Identifier = zvstring(place.name);
        way->Location = place.at;
        way->Uid = uid += 100;
        route.Ways.Append(way);
    }
}

// An approach heading east to the threshold, numbered 500.
inline void AppendApproach(zvnav_route& route, const named_place& threshold, float64 elevation, float64 frequency)
{
    auto* way = new zvnav_route_approach;
    way->Identifier = zvstring(threshold.name);
    way->Location = threshold.at;
    way->Direction = {1, 0};
    way->Elevation = elevation;
    way->NavaidFrequency = frequency;
    way->Uid = 500;
    route.Ways.Append(way);
}

inline zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline zvvector3d Scaled(const zvvector3d& a, float64 s) { return {a.x * s, a.y * s, a.z * s}; }

// The point on the ground the given metres before the segment's end along its circle (negative:
// beyond it), moved off the circle along the segment's cross-track axis.
inline zvvector3d Beside(const zvnav_route_segment& segment, float64 before_end, float64 off_track)
{
    namespace geo = zvnav_geometry;
    const zvvector3d& n = segment.PlaneNormal;
    const zvvector3d& p = segment.Position;
    const float64 a = -before_end / zvgeo::kEarthRadius;
    const zvvector3d on = Add(Add(Scaled(p, std::cos(a)), Scaled(geo::Cross(n, p), std::sin(a))),
                              Scaled(n, geo::Dot(n, p) * (1 - std::cos(a))));
    return Add(on, Scaled(n, off_track));
}

// A velocity along the segment's circle at p, plus a part along its cross-track axis.
inline zvvector3d Velocity(const zvnav_route_segment& segment, const zvvector3d& p, float64 along,
                           float64 across = 0)
{
    namespace geo = zvnav_geometry;
    return Add(Scaled(geo::Unit(geo::Cross(segment.PlaneNormal, p)), along), Scaled(segment.PlaneNormal, across));
}

// One step of the lateral guidance on a segment of the given kind, the body off the track and
// drifting across it, under a magnetic variation.
struct lateral_row
{
    const char* kind;
    float64 off_track, across, variation;
    float64 submode, deviation;
    int speed_row;  // the row whose lateral speed stands
    int track_row;  // the row whose track stands
};

// Runs the rows in order on the segment: a row of another kind keeps what the rows before it
// left. `step(row)` places the body and updates (it may stop the test); `out(name)` reads an
// output; the velocity is the body's, the track output the element's name for its track.
inline void ExpectLateralRows(zvnav_route_segment& segment, const std::vector<lateral_row>& rows,
                              const zvvector3d& velocity, const std::string& track_output,
                              const std::function<float64(const std::string&)>& out,
                              const std::function<void(const lateral_row&)>& step)
{
    const float64 direction = zvmath::Atan2Positive(segment.Direction.x, segment.Direction.y);
    std::vector<float64> speeds;
    for (const lateral_row& row : rows)
    {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(speeds.size()));
        segment.Kind = zvstring(row.kind);
        step(row);
        if (testing::Test::HasFatalFailure())
            return;
        speeds.push_back(zvnav_geometry::Dot(velocity, segment.PlaneNormal));
        EXPECT_EQ(out("OutputSubmode"), row.submode);
        // The reset clears the deviation; only a "track" segment measures it again.
        EXPECT_NEAR(out("OutputLateralDeviation"), row.deviation, 1e-7);
        EXPECT_EQ(out("OutputLateralSpeed"), speeds[size_t(row.speed_row)]);
        EXPECT_EQ(out(track_output), direction - rows[size_t(row.track_row)].variation);
    }
}
}  // namespace fm_test
