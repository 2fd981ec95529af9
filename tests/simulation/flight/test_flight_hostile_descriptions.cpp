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
#include <set>
#include <string>
#include <vector>

// An input, a function of it, and a state that follows the function.
class cycle_test_relay : public zvuniverse
{
    ZV_DECLARE_TYPE(cycle_test_relay)
public:
    cycle_test_relay() : zvuniverse(0, 1, 0) {}
    float64 Out() const { return In.Get() + 1.0; }
    void GetContinuousState(float64* y) override { y[0] = level; }
    void SetContinuousState(float64, const float64* y) override { level = y[0]; }
    void GetDerivatives(float64, const float64*, float64* rates) override { rates[0] = Out() - level; }
    zvgetinput<float64> In;
    float64 level = 0.0;
};

namespace
{
void RegisterRelay(zvtypeinfo& type)
{
    zvproperties<cycle_test_relay>(type).Variable("In", &cycle_test_relay::In).Function<&cycle_test_relay::Out>("Out");
}
}  // namespace

ZV_REGISTER_TYPE(cycle_test_relay, zvuniverse, RegisterRelay)

// Named: the suite builds its sources as one unit.
namespace hostile_descriptions
{
using zvtest::Narrow;

int CountOccurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

std::string Element(const std::string& type, const std::string& name, const std::string& body)
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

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
        const std::string out = sim.find("a")->GetTypeInfo() == cycle_test_relay::StaticTypeInfo() ? "a.Out" : "a.Output";
        EXPECT_EQ(sim.value(out), row.expected_out);
        for (float64 state : sim.continuous_states())
            EXPECT_TRUE(std::isfinite(state));
    }
}

// A read that closes a cycle only while stepping (here: linked after the load) is refused by the
// link itself, with a line of its own, and reads 0 from then on.
TEST(HostileDescriptions, ACycleThatClosesWhileSteppingIsCutByTheLinkItself)
{
    simtest::simulation sim(Element("cycle_test_relay", "a", ""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    cycle_test_relay* a = sim.element<cycle_test_relay>("a");
    zv2propertyinfo* out = cycle_test_relay::StaticTypeInfo()->FindProperty(zvstring("Out"));
    const zvsource_result made = out->MakeSource(a);
    a->In.Replace(static_cast<zvvalue_source<float64>*>(made.source), 0);
    zvtest::log_capture capture("cycle_while_stepping");
    sim.step(10);
    EXPECT_EQ(capture.Count("link cycle: a value came back to the link that asked for it"), 1) << capture.Text();
    EXPECT_EQ(a->Out(), 1.0);
    EXPECT_TRUE(a->In.source->IsRefused());
}

// ---- thousands of unresolved names ----------------------------------------------------------------

TEST(HostileDescriptions, ThousandsOfUnresolvedLinkNamesAreEachNamedInTheLog)
{
    constexpr int kNames = 6000;
    std::string names;
    for (int i = 0; i < kNames; ++i)
        names += (i ? " " : "") + std::string("missing_") + std::to_string(i) + ".Value";
    simtest::simulation sim(Element("input_event", "e", Setting("list_zvgetinput<double>", "Events", names)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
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

std::vector<zvtypeinfo*> ElementTypes()
{
    std::vector<zvtypeinfo*> types;
    CollectTypes(zvuniverse::StaticTypeInfo(), types);
    std::erase_if(types, [](zvtypeinfo* type) { return kTestTypes.count(type->name.text) != 0; });
    return types;
}

template <typename F>
void ForEachProperty(zvtypeinfo* type, F&& visit)
{
    for (zvtypeinfo* base : type->bases)
        ForEachProperty(base, visit);
    for (zv2propertyinfo* property : type->properties)
        visit(property);
}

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

std::string Repeat(float64 value, int64 count)
{
    std::string text;
    for (int64 i = 0; i < count; ++i)
        text += (i ? " " : "") + Number(value);
    return text;
}

// The element's block with every number setting at the case's value (lists of three entries, or
// empty), its object references naming the hull, and whether any number setting was written.
std::string HostileElement(zvtypeinfo* type, const std::string& name, const hostile_case& hostile, bool& numbers)
{
    numbers = false;
    std::string body = Setting("string8", "Name", name);
    void* made = type->createobject();
    zvuniverse* fresh = static_cast<zvuniverse*>(made);
    ForEachProperty(type, [&](zv2propertyinfo* property) {
        const std::string property_name = property->name.text;
        const std::string type_name = Narrow(property->GetTypeName());
        if (type_name == "pointer")
        {
            body += Setting(type_name, property_name, "hull");
            return;
        }
        if (property->IsLink() || property->IsFunction())
            return;
        const int64 width = NumberWidth(property->GetValueType());
        if (width == 0)
            return;
        if (property->IsList())
        {
            if (hostile.kind == empty_lists)
            {
                body += Setting(type_name, property_name, "");
                return;
            }
            std::string entries;
            for (int i = 0; i < 3; ++i)
            {
                const std::string entry = Repeat(hostile.value, width);
                entries += (i ? " " : "") + (width > 1 ? "(" + entry + ")" : entry);
            }
            body += Setting(type_name, property_name, entries);
            numbers = true;
            return;
        }
        if (hostile.kind == empty_lists)
            return;
        const int64 count = fresh ? std::max<int64>(1, property->GetCount(fresh)) : 1;
        body += Setting(type_name, property_name, Repeat(hostile.value, width * count));
        numbers = true;
    });
    delete fresh;
    return Element(type->name.text, name, body);
}

const char kHull[] = "    <[rigidbody][hull][0]\n        <[float64][Mass][1000]>\n"
                     "        <[vector3_float64][InertiaLength][4 6 2]>\n    >\n"
                     "    <[telemetry][telemetry][0]\n        <[pointer][Body][hull]>\n    >\n";

class EveryType : public testing::TestWithParam<hostile_case>
{
};

TEST_P(EveryType, FliesTwoHundredStepsWithEveryStateFiniteAndNamesItsNonFiniteSettings)
{
    const hostile_case& hostile = GetParam();
    std::vector<std::string> faults;
    const bool non_finite = hostile.kind == not_a_number || hostile.kind == infinite;
    for (zvtypeinfo* type : ElementTypes())
    {
        const std::string name = std::string("x_") + type->name.text;
        bool numbers = false;
        const std::string element = HostileElement(type, name, hostile, numbers);
        simtest::options options;
        options.expect_not_finite = true;
        options.altitude = 1000.0;
        options.speed = 40.0;
        simtest::simulation sim(kHull + element, options);
        if (!sim.loaded())
        {
            faults.push_back(name + ": not loaded");
            continue;
        }
        if (non_finite && numbers && sim.log().find("'" + name + "'") == std::string::npos)
            faults.push_back(name + ": no line names it");
        for (int step = 0; step < 200; ++step)
        {
            sim.step();
            const std::vector<zvuniverse*> bad = sim.not_finite();
            if (bad.empty())
                continue;
            std::string which;
            for (const zvuniverse* element_bad : bad)
                which += " " + Narrow(element_bad->Name);
            faults.push_back(name + ": state not finite at step " + std::to_string(step) + " in" + which);
            break;
        }
    }
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// The aircraft fuzz target's dictionary (written by zv_fuzz_seeds) knows every type's name and its
// properties' names and value types: a new type means a new dictionary.
TEST(HostileDescriptions, TheFuzzDictionaryHoldsEveryTypeAndPropertyName)
{
    std::ifstream in(ZV_FUZZ_DICTIONARY);
    ASSERT_TRUE(in) << ZV_FUZZ_DICTIONARY;
    std::set<std::string> tokens;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            tokens.insert(line.substr(1, line.size() - 2));
    std::set<std::string> missing;
    for (zvtypeinfo* base : {zvuniverse::StaticTypeInfo(), graphics::StaticTypeInfo(), zvcontrol::StaticTypeInfo(),
                             zvsound::StaticTypeInfo()})
    {
        std::vector<zvtypeinfo*> types{base};
        CollectTypes(base, types);
        for (zvtypeinfo* type : types)
        {
            if (kTestTypes.count(type->name.text) != 0)
                continue;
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
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing (remake with zv_fuzz_seeds):\n" << all;
}

INSTANTIATE_TEST_SUITE_P(HostileSettings, EveryType, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<hostile_case>& info) { return std::string(info.param.name); });
}  // namespace hostile_descriptions
