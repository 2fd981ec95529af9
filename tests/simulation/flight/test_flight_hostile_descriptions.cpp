// Descriptions a modder can get wrong: every element type with each of its number settings zero,
// negative, huge, NaN or infinite, or its lists empty, flown for 200 steps with every state finite
// and the non-finite settings named in the load's log; inputs linked back to themselves; thousands
// of links that resolve to nothing.
#include "avionics/cockpit/zvcontrol.h"
#include "avionics/cockpit/zvsound.h"
#include "paint/graphics.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// An input, a function of it, and a state that follows the function.
class cycle_test_relay : public zvuniverse
{
    // Macro that declares cycle_test_relay as a registered type; the ZV_REGISTER_TYPE line further
    // down (with RegisterRelay) registers it under zvuniverse.
    ZV_DECLARE_TYPE(cycle_test_relay)
public:
    // Holds one continuous state, level, which GetContinuousState and SetContinuousState read and
    // write at index 0.
    cycle_test_relay() : zvuniverse(0, 1, 0) {}
    // The output is the input plus one. When a cut link makes In read 0, Out is 1.0, which is the
    // value CycleCases expects for the relay rows.
    float64 Out() const { return In.Get() + 1.0; }
    void GetContinuousState(float64* y) override { y[0] = level; }
    void SetContinuousState(float64, const float64* y) override { level = y[0]; }
    // First-order lag: level moves towards Out() at a rate equal to the gap. With In steady at 0,
    // level settles at 1, so the state stays finite even while its input is cut.
    void GetDerivatives(float64, const float64*, float64* rates) override { rates[0] = Out() - level; }
    zvgetinput<float64> In;
    float64 level = 0.0;
};

namespace
{
void RegisterRelay(zvtypeinfo& type)
{
    // Makes In a linkable setting and Out a readable output. This lets a description write "a.Out"
    // into an "In" setting, as CycleCases does.
    zvproperties<cycle_test_relay>(type).Variable("In", &cycle_test_relay::In).Function<&cycle_test_relay::Out>("Out");
}
}  // namespace

// Once registered under zvuniverse, the relay shows up among zvuniverse's derived types, so
// ElementTypes and the fuzz dictionary test have to drop it through kTestTypes.
ZV_REGISTER_TYPE(cycle_test_relay, zvuniverse, RegisterRelay)

// Named: the suite builds its sources as one unit.
namespace hostile_descriptions
{
using zvtest::Narrow;

// Counts overlapping matches too, because each search restarts one character past the last hit.
// For an empty needle, find matches at every position, so the count is text.size() + 1.
int CountOccurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// Writes an element block: a header "<[type][name][0]" on its own line, the body, then a closing
// ">" line. The element's settings are indented four spaces deeper than the element.
std::string Element(const std::string& type, const std::string& name, const std::string& body)
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// Writes one setting on a single line, "<[type][name][value]>", indented to sit inside an Element
// block.
std::string Setting(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// ---- link cycles -----------------------------------------------------------------------------------

struct cycle_case
{
    const char* label;
    std::string description;
    const char* line;  // the error line's text
    float64 expected_out;  // of element a after the cut
};

// Each row expects exactly one cycle line. For the two-element row, the line names 'a' and reports
// that the cycle closes through 'b'. The shipped type's expected value is 0.0 and the relay's is
// 1.0.
std::vector<cycle_case> CycleCases()
{
    const std::string relay = "cycle_test_relay";
    return {
        {"self-linked input", Element(relay, "a", Setting("zvgetinput<double>", "In", "a.Out")),
         "link cycle: 'In' of element 'a' comes back to itself through element 'a'", 1.0},
        {"two elements reading each other",
         Element(relay, "a", Setting("zvgetinput<double>", "In", "b.Out")) +
             Element(relay, "b", Setting("zvgetinput<double>", "In", "a.Out")),
         "link cycle: 'In' of element 'a' comes back to itself through element 'b'", 1.0},
        {"a shipped type linked to itself",
         Element("adjustable_vector2d", "a", Setting("zvgetinput<double>", "Input", "a.Output")),
         "link cycle: 'Input' of element 'a' comes back to itself through element 'a'", 0.0},
    };
}

// For each row: load, check for one named cycle line and an error count of exactly 1, then fly
// 1000 steps and read element a's output.
TEST(HostileDescriptions, ALinkCycleIsCutOnceWithALineAndTheAircraftRunsOn)
{
    for (const cycle_case& row : CycleCases())
    {
        SCOPED_TRACE(row.label);
        simtest::simulation sim(row.description);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(CountOccurrences(sim.log(), row.line), 1) << sim.log();
        EXPECT_EQ(CountOccurrences(sim.log(), "link cycle"), 1) << sim.log();
        EXPECT_EQ(sim.model().error, 1);
        // 1000 steps; the harness fails a step that leaves a state not finite.
        sim.step(1000);
        // The relay publishes "Out" and adjustable_vector2d publishes "Output", so the element's
        // type picks which output name to read.
        const std::string out = sim.find("a")->GetTypeInfo() == cycle_test_relay::StaticTypeInfo() ? "a.Out" : "a.Output";
        // An exact comparison: a cut input reads 0, so the relay gives exactly 0 + 1 and the
        // shipped type gives 0.
        EXPECT_EQ(sim.value(out), row.expected_out);
        for (float64 state : sim.continuous_states())
            EXPECT_TRUE(std::isfinite(state));
    }
}

// A read that closes a cycle only while stepping (here: linked after the load) is refused by the
// link itself, with a line of its own, and reads 0 from then on.
TEST(HostileDescriptions, ACycleThatClosesWhileSteppingIsCutByTheLinkItself)
{
    // The element has an empty body, so In is left unlinked and the load finds no cycle.
    simtest::simulation sim(Element("cycle_test_relay", "a", ""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    cycle_test_relay* a = sim.element<cycle_test_relay>("a");
    // Makes a source reading a's own Out and puts it into a's In after loading. Only the link can
    // notice the cycle, when stepping asks it for a value.
    zv2propertyinfo* out = cycle_test_relay::StaticTypeInfo()->FindProperty(zvstring("Out"));
    const zvsource_result made = out->MakeSource(a);
    a->In.Replace(static_cast<zvvalue_source<float64>*>(made.source), 0);
    // The capture starts before stepping, so it catches any line the link writes during the 10
    // steps.
    zvtest::log_capture capture("cycle_while_stepping");
    sim.step(10);
    // Ten steps give one line, not one per step. The refused link reads 0, so Out is 1.0.
    EXPECT_EQ(capture.Count("link cycle: a value came back to the link that asked for it"), 1) << capture.Text();
    EXPECT_EQ(a->Out(), 1.0);
    EXPECT_TRUE(a->In.source->IsRefused());
}

// ---- thousands of unresolved names ----------------------------------------------------------------

TEST(HostileDescriptions, ThousandsOfUnresolvedLinkNamesAreEachNamedInTheLog)
{
    // Sends 6000 names that match no element through one list setting.
    constexpr int kNames = 6000;
    std::string names;
    for (int i = 0; i < kNames; ++i)
        names += (i ? " " : "") + std::string("missing_") + std::to_string(i) + ".Value";
    simtest::simulation sim(Element("input_event", "e", Setting("list_zvgetinput<double>", "Events", names)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Six thousand unresolved names still leave model().error at 1, not 6000.
    EXPECT_EQ(sim.model().error, 1);
    const std::string& log = sim.log();
    for (int i = 0; i < kNames; ++i)
        ASSERT_NE(log.find("'missing_" + std::to_string(i) + "'"), std::string::npos) << i;
}

// ---- every type with hostile settings -------------------------------------------------------------

enum hostile_kind
{
    zero,
    negative,
    huge,
    not_a_number,
    infinite,
    empty_lists,
};

struct hostile_case
{
    hostile_kind kind;
    const char* name;
    float64 value;
};

// gtest calls this to print a parameter, so failures and traces show the case name, not the
// struct's bytes.
void PrintTo(const hostile_case& hostile, std::ostream* out) { *out << hostile.name; }

// EmptyLists carries 0.0, but HostileSettings never writes that value. For this case it writes
// empty lists and leaves out single numbers.
const hostile_case kCases[] = {
    {zero, "Zero", 0.0},
    {negative, "Negative", -1.0},
    {huge, "Huge", 1e308},
    {not_a_number, "NaN", std::numeric_limits<float64>::quiet_NaN()},
    {infinite, "Infinite", std::numeric_limits<float64>::infinity()},
    {empty_lists, "EmptyLists", 0.0},
};

// Element types that only tests register: they fail on purpose or are shown above.
const std::set<std::string> kTestTypes = {"crash_test_failing_rate", "cycle_test_relay"};

// Walks the derived tree depth-first. The find check keeps a type that is reachable from two bases
// to a single entry. The root passed in is never added, so callers that want it must add it
// themselves.
void CollectTypes(zvtypeinfo* type, std::vector<zvtypeinfo*>& out)
{
    for (zvtypeinfo* child : type->derived)
    {
        if (std::find(out.begin(), out.end(), child) != out.end())
            continue;
        out.push_back(child);
        CollectTypes(child, out);
    }
}

// Lists every registered element type except zvuniverse itself and the types kTestTypes names.
std::vector<zvtypeinfo*> ElementTypes()
{
    std::vector<zvtypeinfo*> types;
    CollectTypes(zvuniverse::StaticTypeInfo(), types);
    std::erase_if(types, [](zvtypeinfo* type) { return kTestTypes.count(type->name.text) != 0; });
    return types;
}

// Visits the base types' properties before the type's own. A base reached along two paths is
// visited once per path.
template <typename F>
void ForEachProperty(zvtypeinfo* type, F&& visit)
{
    for (zvtypeinfo* base : type->bases)
        ForEachProperty(base, visit);
    for (zv2propertyinfo* property : type->properties)
        visit(property);
}

// Counts the float64 values a setting holds: 1 for float64, 2 to 4 for the vector types matched by
// name. It returns 0 for anything else, including a null type, and callers read 0 as "not a number
// setting".
int64 NumberWidth(zvtypeinfo* type)
{
    if (type == zvtypeinfo::OfFloat64())
        return 1;
    const std::string name = type ? type->name.text : "";
    if (name == "vector2_float64")
        return 2;
    if (name == "vector3_float64")
        return 3;
    if (name == "vector4_float64")
        return 4;
    return 0;
}

// Writes NaN and infinities as words. Other values get 17 significant digits, enough to bring any
// double back unchanged, so 1e308 and 1e15 reach the description at full precision.
std::string Number(float64 value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Gives count copies separated by spaces; a count of 0 gives an empty string.
std::string Repeat(float64 value, int64 count)
{
    std::string text;
    for (int64 i = 0; i < count; ++i)
        text += (i ? " " : "") + Number(value);
    return text;
}

// A record's settings are written as a nested block of its own type.
bool IsRecord(zv2propertyinfo* property)
{
    // A record is a setting whose value type has properties of its own but is not an element,
    // list, link or function. HostileSettings writes these as nested blocks.
    zvtypeinfo* type = property->GetValueType();
    return type && type->properties.count > 0 && !property->IsList() && !property->IsLink() &&
           !property->IsFunction() && !type->IsA(zvuniverse::StaticTypeInfo());
}

// The number settings of an element (fresh: one made by its type) or of a record (fresh: null) at
// the case's value, lists of three entries or empty, records as nested blocks that are hostile in
// turn, object references naming the hull; numbers tells whether any single number was written.
std::string HostileSettings(zvtypeinfo* type, void* fresh, const hostile_case& hostile, bool& numbers,
                            const std::string& indent)
{
    // Builds up the element's settings text. Each setting is indented by the caller's indent,
    // which grows four spaces with each record level.
    std::string body;
    const auto setting = [&indent](const std::string& kind, const std::string& name, const std::string& value) {
        return indent + "<[" + kind + "][" + name + "][" + value + "]>\n";
    };
    ForEachProperty(type, [&](zv2propertyinfo* property) {
        const std::string property_name = property->name.text;
        const std::string type_name = Narrow(property->GetTypeName());
        // Every pointer setting names the hull from kHull, so an element that needs a body gets
        // one and is not refused for lacking one.
        if (type_name == "pointer")
        {
            body += setting(type_name, property_name, "hull");
            return;
        }
        // Records recurse with a null fresh object, so each nested number counts as a single value
        // (count 0) and sets numbers. An empty block is left out.
        if (IsRecord(property))
        {
            const std::string inner =
                HostileSettings(property->GetValueType(), nullptr, hostile, numbers, indent + "    ");
            if (!inner.empty())
                body += indent + "<[" + type_name + "][" + property_name + "][]\n" + inner + indent + ">\n";
            return;
        }
        // Links and functions take their values from other elements, so they get no number here.
        if (property->IsLink() || property->IsFunction())
            return;
        const int64 width = NumberWidth(property->GetValueType());
        // Strings, booleans and other non-numbers are skipped.
        if (width == 0)
            return;
        // Lists hold three entries, and a vector entry is put in parentheses. For width 3 at -1
        // this gives "(-1 -1 -1) (-1 -1 -1) (-1 -1 -1)". The EmptyLists case writes the list with
        // nothing in it.
        if (property->IsList())
        {
            if (hostile.kind == empty_lists)
            {
                body += setting(type_name, property_name, "");
                return;
            }
            std::string entries;
            for (int i = 0; i < 3; ++i)
            {
                const std::string entry = Repeat(hostile.value, width);
                entries += (i ? " " : "") + (width > 1 ? "(" + entry + ")" : entry);
            }
            body += setting(type_name, property_name, entries);
            return;
        }
        // For the EmptyLists case only lists are written, so the element's single numbers stay at
        // their defaults.
        if (hostile.kind == empty_lists)
            return;
        // Fixed arrays are their elements' own to check; single numbers and vectors the load's.
        const int64 count = fresh ? property->GetCount(fresh) : 0;
        body += setting(type_name, property_name, Repeat(hostile.value, width * std::max<int64>(1, count)));
        // Only settings with a count of 0 set numbers. A fixed array does not, because its element
        // checks it, not the load, and the test's "no line names it" check covers only what the
        // load must report.
        numbers = numbers || count == 0;
    });
    return body;
}

// The element's block with every number setting at the case's value, and whether any number
// setting was written.
std::string HostileElement(zvtypeinfo* type, const std::string& name, const hostile_case& hostile, bool& numbers)
{
    // Reset here, because HostileSettings only ever turns numbers on.
    numbers = false;
    // A throwaway instance made only to read fixed-array lengths; it is deleted once the settings
    // text is built.
    zvuniverse* fresh = static_cast<zvuniverse*>(type->createobject());
    // The Name setting goes first, then every hostile setting, all at eight spaces inside the
    // element block.
    const std::string body =
        Setting("string8", "Name", name) + HostileSettings(type, fresh, hostile, numbers, "        ");
    delete fresh;
    return Element(type->name.text, name, body);
}

// A 1000 kg rigid body called hull, plus a telemetry element pointing at it. Every test below
// loads its element beside these, and pointer settings name the hull.
const char kHull[] = "    <[rigidbody][hull][0]\n        <[float64][Mass][1000]>\n"
                     "        <[vector3_float64][InertiaLength][4 6 2]>\n    >\n"
                     "    <[telemetry][telemetry][0]\n        <[pointer][Body][hull]>\n    >\n";

// The float64 and vector outputs of an element that are not finite.
std::vector<std::string> OutputsNotFinite(const simtest::simulation& sim, const std::string& name)
{
    // Checks only function properties. Width 1 is read as a value and width 3 as a vector, so 2-
    // and 4-wide outputs go unchecked. A missing element comes back as a single entry, so
    // comparing with an empty vector still fails and names it.
    std::vector<std::string> bad;
    const zvuniverse* element = sim.find(name);
    if (!element)
        return {name + " not found"};
    ForEachProperty(element->GetTypeInfo(), [&](zv2propertyinfo* property) {
        if (!property->IsFunction())
            return;
        const std::string output = name + "." + property->name.text;
        const int64 width = NumberWidth(property->GetValueType());
        if (width == 1 && !std::isfinite(sim.value(output)))
            bad.push_back(output);
        if (width == 3)
        {
            const zvvector3d v = sim.vector(output);
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                bad.push_back(output);
        }
    });
    return bad;
}

// Error lines of the log that name the element, and of those the ones that name the setting too.
int LinesNaming(const std::string& log, const std::string& element, const std::string& setting)
{
    // A line counts only if it holds "ERROR", the element's name in quotes, and the setting's
    // text. Given an empty setting, find("") always matches, so the count becomes every error line
    // that names the element.
    int lines = 0;
    for (const zvtest::log_line& line : zvtest::ParseLog(log))
        lines += line.text.find("ERROR") != std::string::npos &&
                 line.text.find("'" + element + "'") != std::string::npos &&
                 line.text.find(setting) != std::string::npos;
    return lines;
}

// ---- the table of element types ------------------------------------------------------------------

// A setting and a value that its element refuses at initialisation, with an error line naming the
// element and the setting.
struct checked_setting
{
    const char* name;
    const char* bad;  // its text form in the description
};

struct checked_type
{
    // Each checked_type row lists settings that should be refused one at a time, each in its own
    // load.
    const char* type;
    std::vector<checked_setting> settings;
    std::string context = "";  // settings the check needs beside (a wing's other stations)
};

// Types with settings that a formula divides by, takes a root of or uses as a size, checked when
// they initialise. Every other type's number settings need no check of their own beyond the model
// manager's (NaN, infinite, beyond 1e15): kNeedsNoCheck. A new element type goes in one of them.
const std::vector<checked_type> kChecked = {
    {"aeropropeller", {{"Radius", "-1"}, {"AspectRatio", "0"}, {"CutOut", "2"}, {"RotationSpeedStall", "0"}}},
    {"aerofuselage", {{"StationX", "0 inf"}}},
    {"aerowing",
     {{"StationLE", "-1 -1"}},
     Setting("list_float64", "StationY", "1 5") + Setting("list_float64", "StationTE", "-0.75 -0.75") +
         Setting("list_float64", "StationZ", "0 0")},
    {"balance_indicator", {{"R0", "1e5 0 0"}, {"X0", "0 0 0"}, {"Radius", "0"}, {"Limit", "-1"}, {"Damping", "1e3"}}},
    {"bodyaerodynamics", {{"CWs", "inf 0 0 0 0 0"}}},
    {"camera_head", {{"Kf", "-1"}, {"Df", "-1"}, {"Kt", "-1"}, {"Dt", "-1"}}},
    {"clamp_cyclic", {{"Range", "1 1"}}},
    {"detent_lever", {{"Speed", "0"}}},
    {"electrical_battery", {{"Resistance", "0"}, {"RatedVoltage", "-1"}}},
    {"electrical_inductivity", {{"Inductivity", "0"}}},
    {"engine", {{"Displacement", "0"}}},
    {"engine2", {{"Displacement", "0"}}},
    {"fuel_pump", {{"MaximumDeltaPressure", "0"}}},
    {"gated_lever", {{"LockInertia", "0"}, {"LeverInertia", "0"}, {"Gates", "0 inf"}}},
    {"jet_engine", {{"RotationInertia", "0"}}},
    {"magnetic_compass", {{"R0", "0 -1e5 0"}, {"Y0", "0 0 1"}, {"MaximumTilt", "-1"}}},
    {"propeller", {{"X0", "0 0 0"}, {"Radius", "0"}, {"CutOut", "1"}, {"AspectRatio", "0"}}},
    {"servocyclic", {{"Range", "1 1"}}},
    {"servolinear", {{"InputPosition", "0 inf"}, {"OutputPosition", "1e308 0"}}},
    {"turbine", {{"RotationInertia", "0"}}},
    {"turbo_core", {{"X0", "0 0 0"}}},
    {"turbo_station", {{"MetalHeatCapacity", "0"}, {"MetalTemperature", "-1"}, {"Rho", "-1"}}},
    {"turbo_station_inlet", {{"MetalHeatCapacity", "0"}}},
    {"turboshaft", {{"X0", "0 0 0"}, {"GearReduction", "0"}}},
    {"turboshaft_two_spool", {{"X0", "0 0 0"}, {"GearReduction", "-1"}}},
    {"wheelhull",
     {{"Radius", "0"}, {"K", "-1"}, {"D", "-1"}, {"RollingFrictionCoefficient", "-1"},
      {"LateralFrictionCoefficient", "-1"}, {"BrakeCoefficient", "-1"}}},
};

// Every registered element type has to appear here or in kChecked, exactly once. The next test
// enforces this in both directions.
const std::vector<const char*> kNeedsNoCheck = {
    "a320_flap_selector", "absolute", "accelerometer", "add_proxy", "adf_receiver", "adjustable_mapping",
    "adjustable_vector2d", "aerodrag", "aerodynamic_drag", "aerodynamic_flap", "air_flow",
    "airbrake", "aircraft", "airdata_computer", "airfoil", "airspeed_indicator", "altimeter", "altitude_alerter",
    "attitude_indicator", "auto_brake", "auto_spoiler", "autopilot", "autopilot_advanced", "autotuning",
    "binary", "bladeforce", "body_group", "bodysystem", "buffer",
    "buoyancy", "camera", "ceil", "clamp", "clock", "clutch", "collisionblade", "collisioncapsule", "collisionhull",
    "collisionsphere", "constant", "constant_text", "control_display_page",
    "control_display_page_douplicate_navaids", "control_display_page_new_navaid", "control_display_unit", "cooler",
    "countdown", "debug_torque_producer", "delay_clamped", "derivative_dz_de", "detent", "differentiator",
    "discrete_hysteresis", "dme_transceiver", "driveshaft", "drivetrain_clutch", "drivetrain_driveshaft",
    "drivetrain_freewheel", "drivetrain_friction", "drivetrain_gear", "drivetrain_meter", "drivetrain_shaft",
    "dynamics_example", "electrical_actuator", "electrical_bus", "electrical_circuit_breaker", "electrical_diode",
    "electrical_generator", "electrical_load", "electrical_resistor", "electrical_starter",
    "electrical_static_inverter", "electrical_switch", "electrical_switch_oneway",
    "electrical_transformer_rectifier", "enginebasic", "enginecontroller", "engineelectric", "engineturbine",
    "event_demultiplexer", "event_edge", "event_enable", "event_linear", "event_pulse", "event_sequence",
    "event_sound", "event_sound_diverse", "event_swap", "event_timeout", "event_value", "fixed_body",
    "flight_augmentation_computer", "flight_controller_f18", "flight_management_system", "flight_path_vector",
    "floor", "fly_by_wire_a320", "flybarless", "force", "force_trim", "freeconnect", "fuel_check_valve",
    "fuel_control_unit", "fuel_leak", "fuel_line", "fuel_line_connection", "fuel_tank", "fuel_valve", "function",
    "gear", "gear2", "governor", "governor2", "governor3", "gps_nav", "ground_sensor", "gyrolinear",
    "heading_indicator", "heat_reservoir", "hook", "hydraulic_cylinder", "ifis_proline21_pfd", "indicator_string",
    "inertial_reference", "inertial_reference_system", "input_active", "input_audio_channel", "input_binary",
    "input_button", "input_button_rocker", "input_control", "input_cyclic", "input_default", "input_detent_lever",
    "input_discrete", "input_discrete_cyclic", "input_discrete_momentary", "input_event", "input_force_trim",
    "input_knob", "input_lever", "input_lever2", "input_orientation", "input_pair", "input_position",
    "input_switch", "input_value", "integral", "inverse", "jointlinear", "jointrope", "jointtorque", "linear",
    "linear_interpolation", "logic_and", "logic_equal", "logic_greater", "logic_invert", "logic_nand", "logic_nor",
    "logic_or", "logic_range", "logic_round", "logic_set", "logic_xor", "maximum",
    "maximum_reached", "mcdu_a320", "mcdu_a320_page_atc_menu", "mcdu_a320_page_closest_airports",
    "mcdu_a320_page_data_index", "mcdu_a320_page_data_status", "mcdu_a320_page_direct_to",
    "mcdu_a320_page_flight_plan", "mcdu_a320_page_fuel_prediction", "mcdu_a320_page_gps_monitor",
    "mcdu_a320_page_init", "mcdu_a320_page_init_fuel_prediction", "mcdu_a320_page_irs_init", "mcdu_a320_page_menu",
    "mcdu_a320_page_performance_approach", "mcdu_a320_page_performance_climb", "mcdu_a320_page_performance_cruise",
    "mcdu_a320_page_performance_descent", "mcdu_a320_page_performance_goaround",
    "mcdu_a320_page_performance_takeoff", "mcdu_a320_page_progress", "mcdu_a320_page_radio_navigation",
    "mcdu_a320_page_secondary_flight_plan", "mcdu_a320_page_secondary_index", "mcdu_a320_page_secondary_init",
    "minimum", "minmax", "mixbutterfly", "mixheli", "mixlinear", "mixvtail", "mode_annunciator_a320",
    "mode_annunciator_a380", "mode_annunciator_b747", "mode_annunciator_c90gtx", "mode_annunciator_lj45",
    "mode_annunciator_q400", "multibody_joint", "multicopter", "multifunction_clock", "multiple", "multiplexer",
    "nav_receiver", "needle", "netto_variometer", "oleo_pneumatic_damper", "output", "output_free", "output_text",
    "output_vec3", "paddleforce", "pi_controller", "pitot_tube", "pointmass", "polynomial", "pressure_setting",
    "probe", "product", "pure", "radar_altimeter", "radio", "radio_management_element", "radio_management_page",
    "radio_management_unit", "rigidbody", "rocketengine", "rotor", "rotor_blade", "rotor_disk", "rotor_pitch_link",
    "rotor_tip", "rotorhead", "sail", "satellite_navigation_system", "sender", "sender_body", "sender_text",
    "servoclassic", "set_proxy", "sign", "skid", "smoothstep", "spaceship", "square_root",
    "state_frozen", "stopwatch", "sum", "swimmer", "telemetry", "temperature_sensor", "terrain_radar",
    "terrain_warning", "transponder", "turbo_burner", "turbo_component", "turbo_compressor",
    "turbo_engine", "turbo_nozzle", "turbo_turbine", "turbofan", "turbojet",
    "turboshaft_fadec", "turn_coordinator", "unary", "variable",
    "vertical_speed_indicator", "waterrudder", "wheel", "wing", "yaw_damper", "yawstring",
    "zvd_monitoring",
};

// insert().second is false on a repeat, which catches a type placed twice in the same list or
// across both lists. The two set checks then catch a type that is registered but missing from the
// table, and a table entry with no registered type behind it.
TEST(HostileDescriptions, EveryElementTypeIsPlacedInTheTableOfChecks)
{
    std::set<std::string> placed;
    for (const checked_type& row : kChecked)
        EXPECT_TRUE(placed.insert(row.type).second) << row.type << " placed twice";
    for (const char* type : kNeedsNoCheck)
        EXPECT_TRUE(placed.insert(type).second) << type << " placed twice";
    std::set<std::string> registered;
    for (zvtypeinfo* type : ElementTypes())
        registered.insert(type->name.text);
    for (const std::string& type : registered)
        EXPECT_EQ(placed.count(type), 1u) << type << " is registered but not in the table";
    for (const std::string& type : placed)
        EXPECT_EQ(registered.count(type), 1u) << type << " is in the table but not registered";
}

TEST(HostileDescriptions, ACheckedSettingGetsAnErrorLineNamingTheElementAndTheSettingAndStaysFinite)
{
    for (const checked_type& row : kChecked)
    {
        // Finds the row's type by name. The ASSERT stops the test if a table entry no longer
        // matches any registered type.
        zvtypeinfo* type = nullptr;
        for (zvtypeinfo* registered : ElementTypes())
            if (std::string(registered->name.text) == row.type)
                type = registered;
        ASSERT_NE(type, nullptr) << row.type;
        // All of the type's pointer settings name the hull, so the only thing that can draw an
        // error line is the bad setting.
        std::string references;
        ForEachProperty(type, [&](zv2propertyinfo* property) {
            if (Narrow(property->GetTypeName()) == "pointer")
                references += Setting("pointer", property->name.text, "hull");
        });
        for (const checked_setting& setting : row.settings)
        {
            SCOPED_TRACE(std::string(row.type) + "." + setting.name + " = " + setting.bad);
            zv2propertyinfo* property = type->FindProperty(zvstring(setting.name));
            ASSERT_NE(property, nullptr);
            const std::string name = std::string("x_") + row.type;
            // Builds the description: the hull, then one element holding the references, the row's
            // context settings and one bad value. A new simulation is built for each bad setting,
            // so each error line can be checked on its own.
            simtest::simulation sim(kHull + Element(row.type, name,
                                                    references + row.context +
                                                        Setting(Narrow(property->GetTypeName()), setting.name,
                                                                setting.bad)));
            ASSERT_TRUE(sim.loaded()) << sim.log();
            // One line, naming the setting.
            EXPECT_EQ(LinesNaming(sim.log(), name, setting.name), 1) << sim.log();
            // The harness fails a step that leaves a state not finite; no line comes per step.
            zvtest::log_capture capture("checked_setting_steps");
            sim.step(200);
            EXPECT_EQ(capture.Count("'" + name + "'"), 0) << capture.Text();
            EXPECT_EQ(OutputsNotFinite(sim, name), std::vector<std::string>());
        }
    }
}

class EveryType : public testing::TestWithParam<hostile_case>
{
};

// Steps the simulation and notes the first step at which a state is not finite, with the elements
// that hold one.
void FlyNoteFirstNotFinite(simtest::simulation& sim, const std::string& name, int steps,
                           std::vector<std::string>& faults)
{
    // Step numbers count from 0. Only the first step with a non-finite state is recorded, along
    // with the names of the elements holding one. Flying then stops for this type.
    for (int step = 0; step < steps; ++step)
    {
        sim.step();
        const std::vector<zvuniverse*> bad = sim.not_finite();
        if (bad.empty())
            continue;
        std::string which;
        for (const zvuniverse* element_bad : bad)
            which += " " + Narrow(element_bad->Name);
        faults.push_back(name + ": state not finite at step " + std::to_string(step) + " in" + which);
        return;
    }
}

// Faults are gathered across every type and reported in one failure, so one run shows all of them
// instead of stopping at the first.
void ExpectNoFaults(const std::vector<std::string>& faults)
{
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}
TEST_P(EveryType, FliesTwoHundredStepsWithEveryStateFiniteAndNamesItsNonFiniteSettings)
{
    const hostile_case& hostile = GetParam();
    std::vector<std::string> faults;
    // NaN and infinity are the values the load has to name in its log. Zero, negative and huge
    // values are only expected to stay finite.
    const bool non_finite = hostile.kind == not_a_number || hostile.kind == infinite;
    for (zvtypeinfo* type : ElementTypes())
    {
        const std::string name = std::string("x_") + type->name.text;
        bool numbers = false;
        const std::string element = HostileElement(type, name, hostile, numbers);
        simtest::options options;
        // The hull starts at an altitude of 1000 with a speed of 40, so the elements are flown in
        // the air instead of standing still.
        options.expect_not_finite = true;
        options.altitude = 1000.0;
        options.speed = 40.0;
        simtest::simulation sim(kHull + element, options);
        // A load failure is a fault for this type; the loop goes on to the next type.
        if (!sim.loaded())
        {
            faults.push_back(name + ": not loaded");
            continue;
        }
        // If a non-finite single number was written, some line of the log (not necessarily an
        // error line) has to name the element in quotes.
        if (non_finite && numbers && sim.log().find("'" + name + "'") == std::string::npos)
            faults.push_back(name + ": no line names it");
        FlyNoteFirstNotFinite(sim, name, 200, faults);
    }
    ExpectNoFaults(faults);
}

// Types whose settings once spread a state that is not finite into the airframe, or made one of
// their own without a line: flown with every setting (and their records' settings) at each value
// within the bound the load accepts, and their inputs reading it, twice as long as the walk of every
// type.
const char* const kOnceNotFinite[] = {
    "turbo_core",        "turboshaft",          "turboshaft_two_spool", "spaceship",
    "balance_indicator", "indicator_string",    "magnetic_compass",     "electrical_battery",
    "fly_by_wire_a320",  "turbo_station",       "turbo_station_inlet",  "wheelhull",
};

// The huge values stop at plus and minus 1e15, unlike kCases' 1e308. There is no EmptyLists case
// here.
const hostile_case kWithinTheBound[] = {
    {zero, "Zero", 0.0},
    {negative, "Negative", -1.0},
    {negative, "LargeNegative", -1e15},
    {huge, "Huge", 1e15},
    {not_a_number, "NaN", std::numeric_limits<float64>::quiet_NaN()},
    {infinite, "Infinite", std::numeric_limits<float64>::infinity()},
};

class OnceNotFinite : public testing::TestWithParam<hostile_case>
{
};

// Like the EveryType test, but limited to kOnceNotFinite, with inputs also fed the hostile value,
// and flown 400 steps.
TEST_P(OnceNotFinite, StaysFiniteAndNamesItsNonFiniteSettings)
{
    const hostile_case& hostile = GetParam();
    std::vector<std::string> faults;
    for (const char* type_name : kOnceNotFinite)
    {
        zvtypeinfo* type = nullptr;
        for (zvtypeinfo* registered : ElementTypes())
            if (std::string(registered->name.text) == type_name)
                type = registered;
        ASSERT_NE(type, nullptr) << type_name;
        const std::string name = std::string("x_") + type_name;
        bool numbers = false;
        // numbers comes back true only if a single number was written, which is what decides
        // whether a log line is required.
        std::string element = HostileElement(type, name, hostile, numbers);
        // Its inputs read a constant at the value too.
        std::string inputs;
        // Every double input of the type is linked to the constant named value, defined below.
        ForEachProperty(type, [&](zv2propertyinfo* property) {
            const std::string kind = Narrow(property->GetTypeName());
            const std::string input = property->name.text;
            if (kind == "zvgetinput<double>")
                inputs += Setting(kind, input, "value.Output");
        });
        // The element block ends with "    >\n", and that is the last occurrence of "    >" in it
        // (nested record closings come earlier), so the inputs go in just before the element
        // closes.
        element.insert(element.rfind("    >"), inputs);
        simtest::options options;
        options.expect_not_finite = true;
        options.altitude = 1000.0;
        options.speed = 40.0;
        // The constant carries the case's value, written as nan, inf or digits by Number, so
        // linked inputs read the same hostile value as the settings.
        const std::string value = Element("constant", "value", Setting("float64", "Value", Number(hostile.value)));
        simtest::simulation sim(kHull + value + element, options);
        if (!sim.loaded())
        {
            faults.push_back(name + ": not loaded");
            continue;
        }
        const bool non_finite = hostile.kind == not_a_number || hostile.kind == infinite;
        if (non_finite && numbers && sim.log().find("'" + name + "'") == std::string::npos)
            faults.push_back(name + ": no line names it");
        FlyNoteFirstNotFinite(sim, name, 400, faults);
    }
    ExpectNoFaults(faults);
}

// Each instance is named after its case, so these names have to be unique valid identifiers, like
// LargeNegative.
INSTANTIATE_TEST_SUITE_P(HostileSettings, OnceNotFinite, testing::ValuesIn(kWithinTheBound),
                         [](const testing::TestParamInfo<hostile_case>& info) { return std::string(info.param.name); });

// Descriptions that once made an element's states or outputs not finite: a setting that cannot work
// is refused with one line naming it and takes a value that works; an ordinary one simply works.
struct named_case
{
    const char* label;
    std::string elements;  // beside the hull
    const char* element;   // the element looked at
    const char* setting;   // the setting (or link) its line names; empty: no error line at all
    const char* line = ""; // a text the line holds besides
};

std::vector<named_case> NamedCases()
{
    // Makes an element named x whose Body is the hull, followed by the given settings.
    const auto with_body = [](const std::string& type, const std::string& settings) {
        return Element(type, "x", Setting("pointer", "Body", "hull") + settings);
    };
    const std::string vector = "vector3_float64";
    // Each battery's InputVoltage reads the other's OutputCurrent. Two of them make a cycle whose
    // single line must name 'a', InputVoltage and "link cycle".
    const auto battery = [](const std::string& name, const std::string& other) {
        return Element("electrical_battery", name, Setting("zvgetinput<double>", "InputVoltage", other + ".OutputCurrent"));
    };
    // A constant at -1 feeds one named input of a spaceship riding on the hull, and no error line
    // is expected.
    const auto ship = [](const std::string& input) {
        return Element("constant", "value", Setting("float64", "Value", "-1")) +
               Element("spaceship", "x", Setting("pointer", "Body", "hull") +
                                             Setting("zvgetinput<double>", input, "value.Output"));
    };
    // Rows with an empty setting must log no error line for the element. The others must log
    // exactly one, naming the setting.
    return {
        {"two-spool turboshaft with only its body", with_body("turboshaft_two_spool", ""), "x", ""},
        {"balance indicator without damping", with_body("balance_indicator", Setting("float64", "Damping", "0")), "x",
         ""},
        {"balance indicator of radius 0", with_body("balance_indicator", Setting("float64", "Radius", "0")), "x",
         "Radius"},
        {"balance indicator of limit 0", with_body("balance_indicator", Setting("float64", "Limit", "0")), "x", "Limit"},
        {"indicator string of length 0", with_body("indicator_string", Setting("float64", "Length", "0")), "x", ""},
        {"indicator string on its surface", with_body("indicator_string", Setting("float64", "Distance", "0")), "x",
         ""},
        {"indicator string without direction", with_body("indicator_string", Setting(vector, "Direction", "0 0 0")),
         "x", "Direction"},
        {"compass without tilt", with_body("magnetic_compass", Setting("float64", "MaximumTilt", "0")), "x", ""},
        {"compass at the model's origin", with_body("magnetic_compass", Setting(vector, "R0", "0 0 0")), "x", ""},
        {"compass without card axis", with_body("magnetic_compass", Setting(vector, "Z0", "0 0 0")), "x", "Z0"},
        {"two batteries reading each other's current", battery("a", "b") + battery("b", "a"), "a", "InputVoltage",
         "link cycle"},
        {"spaceship aileron -1", ship("InputAileron"), "x", ""},
        {"spaceship elevator -1", ship("InputElevator"), "x", ""},
        {"spaceship rudder -1", ship("InputRudder"), "x", ""},
    };
}

TEST(HostileDescriptions, ASettingThatCannotWorkIsRefusedOnceAndEveryStateAndOutputStaysFinite)
{
    for (const named_case& row : NamedCases())
    {
        SCOPED_TRACE(row.label);
        simtest::options options;
        options.altitude = 1000.0;
        options.speed = 40.0;
        simtest::simulation sim(kHull + row.elements, options);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // With an empty setting text this counts every error line that names the element.
        const int errors = LinesNaming(sim.log(), row.element, "");
        if (row.setting[0] == 0)
            EXPECT_EQ(errors, 0) << sim.log();
        else
        {
            EXPECT_EQ(errors, 1) << sim.log();
            EXPECT_EQ(LinesNaming(sim.log(), row.element, row.setting), 1) << sim.log();
            // Rows without a line text fall back to "", so for them this repeats the count above.
            EXPECT_EQ(LinesNaming(sim.log(), row.element, row.line), 1) << sim.log();
        }
        // The harness fails a step that leaves a state not finite.
        std::vector<std::string> outputs;
        // Stops at the first non-finite output of the element or the hull, at the first non-finite
        // state, or after 400 steps. Each output found is tagged with the step it appeared at.
        for (int step = 0; step < 400 && outputs.empty() && sim.not_finite().empty(); ++step)
        {
            sim.step();
            for (const std::string& element : {std::string(row.element), std::string("hull")})
                for (const std::string& output : OutputsNotFinite(sim, element))
                    outputs.push_back(output + " at step " + std::to_string(step));
        }
        EXPECT_EQ(outputs, std::vector<std::string>());
    }
}

// The aircraft fuzz target's dictionary (written by zv_fuzz_seeds) knows every type's name and its
// properties' names and value types: a new type means a new dictionary.
TEST(HostileDescriptions, TheFuzzDictionaryHoldsEveryTypeAndPropertyName)
{
    // ZV_FUZZ_DICTIONARY is the dictionary's path; the test fails if the file cannot be opened.
    std::ifstream in(ZV_FUZZ_DICTIONARY);
    ASSERT_TRUE(in) << ZV_FUZZ_DICTIONARY;
    std::set<std::string> tokens;
    // Only lines that both start and end with a double quote are read as tokens, with the quotes
    // removed; every other line is ignored.
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            tokens.insert(line.substr(1, line.size() - 2));
    std::set<std::string> missing;
    // The four roots whose descendant types the test collects: elements, graphics, controls and
    // sounds.
    for (zvtypeinfo* base : {zvuniverse::StaticTypeInfo(), graphics::StaticTypeInfo(), zvcontrol::StaticTypeInfo(),
                             zvsound::StaticTypeInfo()})
    {
        // Here the root goes in before its descendants, since CollectTypes leaves it out.
        std::vector<zvtypeinfo*> types{base};
        CollectTypes(base, types);
        for (zvtypeinfo* type : types)
        {
            if (kTestTypes.count(type->name.text) != 0)
                continue;
            // Each type needs its own name, plus every property's name and value-type name,
            // inherited properties included.
            std::vector<std::string> wanted{type->name.text};
            ForEachProperty(type, [&](zv2propertyinfo* property) {
                wanted.push_back(property->name.text);
                wanted.push_back(Narrow(property->GetTypeName()));
            });
            for (const std::string& token : wanted)
                if (!token.empty() && tokens.count(token) == 0 && token.find('"') == std::string::npos)
                    missing.insert(token);
        }
    }
    std::string all;
    for (const std::string& token : missing)
        all += "\"" + token + "\"\n";
    // The missing tokens are printed as quoted lines in the same shape as the dictionary's own.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing (remake with zv_fuzz_seeds):\n" << all;
}


// Names each EveryType instance after its case, from Zero through EmptyLists.
INSTANTIATE_TEST_SUITE_P(HostileSettings, EveryType, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<hostile_case>& info) { return std::string(info.param.name); });
}  // namespace hostile_descriptions
