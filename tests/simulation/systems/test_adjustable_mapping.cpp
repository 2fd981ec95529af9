// The adjustable mapping in small descriptions: interpolation over points with live ordinates,
// the ends, the counts at initialisation, the order of the ordinate reads, and the list itself.
#include "simulation/systems/adjustable_mapping.h"
#include "simulation/zvtest_simulation.h"
#include "simulation/element_type_rows.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace adjustable_mapping_test
{
// A function-local static log shared by every read probe in every test. Each test clears it right
// before the read it checks.
std::vector<std::string>& Reads()
{
    static std::vector<std::string> reads;
    return reads;
}
}  // namespace adjustable_mapping_test

// A settable source that logs each read of its value under its name.
class mapping_read_probe : public zvuniverse
{
    ZV_DECLARE_TYPE(mapping_read_probe)
public:
    // Output is const but logs the read as a side effect, so the entries come out in the order the
    // mapping reads its sources.
    float64 Output() const
    {
        adjustable_mapping_test::Reads().push_back(zvtest::Narrow(Name));
        return Value;
    }
    float64 Value = 0.0;
};

namespace
{
void RegisterMappingReadProbe(zvtypeinfo& type)
{
    zvproperties<mapping_read_probe>(type)
        .Variable("Value", &mapping_read_probe::Value)
        .Function<&mapping_read_probe::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(mapping_read_probe, zvuniverse, RegisterMappingReadProbe)

namespace adjustable_mapping_test
{
const float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// The element header carries index 0 and closes after its body, the same layout the mapping's
// point elements use with their own indices.
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

struct point_text
{
    std::string x;
    // A number is kept as a constant, while text such as "y1.Output" links the ordinate to another
    // element.
    std::string y;  // a number or a source
};

// A mapping "map" of x.Output over the points.
std::string Mapping(const std::vector<point_text>& points)
{
    // The Map list header has an empty value field, and each point is an adjustable_vector2d
    // element whose value field is its index k, holding its X and its ordinate Input.
    std::string text = Element("variable", "x") + "    <[adjustable_mapping][map][0]\n" +
                       Line("zvgetinput<double>", "Input", "x.Output") + "        <[list_adjustable_vector2d][Map][]\n";
    for (size_t k = 0; k < points.size(); ++k)
        text += "            <[adjustable_vector2d][element][" + std::to_string(k) + "]\n" +
                Line("float64", "X", points[k].x) + Line("zvgetinput<double>", "Input", points[k].y) + "            >\n";
    return text + "        >\n    >\n";
}

TEST(AdjustableMapping, RegistersItsProperties)
{
    using element_types::kInput;
    element_types::ExpectTypes({
        {"adjustable_vector2d", 1, 0, 0, {{"X", 0}, {"Input", kInput}, {"Output", 0}}},
        {"adjustable_mapping", 1, 0, 0, {{"Input", kInput}, {"Map", 0}, {"Output", 0}}},
    });
    // The Map property is reported as a list type whose value type is the point type.
    zv2propertyinfo* map = adjustable_mapping::StaticTypeInfo()->FindProperty(zvstring("Map"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(zvtest::Narrow(map->GetTypeName()), "list_adjustable_vector2d");
    EXPECT_EQ(map->GetValueType(), adjustable_vector2d::StaticTypeInfo());

    const adjustable_mapping mapping;
    // Room for 16 points is reserved before any are added. GrowsBeyondItsReservedRoom goes past
    // this.
    EXPECT_EQ(mapping.Map.capacity, 16u);
    EXPECT_EQ(mapping.Map.count, 0);
    // A default Input counts as connected (a constant source), so an unlinked point or mapping
    // reads 0 rather than failing.
    EXPECT_FALSE(mapping.Input.IsUnconnected());  // a constant source
    EXPECT_EQ(mapping.Output(), 0.0);
    const adjustable_vector2d point;
    EXPECT_EQ(point.X, 0.0);
    EXPECT_FALSE(point.Input.IsUnconnected());
    EXPECT_EQ(point.Output(), 0.0);
}

TEST(AdjustableMapping, InterpolatesBetweenItsPoints)
{
    struct row
    {
        const char* name;
        std::vector<point_text> points;
        std::vector<std::pair<float64, float64>> values;  // argument, result
    };
    // With t = 0.25 between x = 0 and x = 1, the result is 10 * 0.75 + 30 * 0.25 = 15, matching
    // the explicit 15 row.
    const float64 t = (0.25 - 0) / (1.0 - 0);
    // Arguments outside the points give the nearest end ordinate (-5 gives 10, 7 gives 30), and
    // NaN gives the first ordinate. A single point is constant and no points give 0. In descending
    // order, arguments up to 10 give 1 and arguments above 10 give 2, with no interpolation
    // between.
    const row rows[] = {
        {"two points",
         {{"0", "10"}, {"1", "30"}},
         {{0.25, 10 * (1 - t) + 30 * t}, {0.25, 15}, {-5, 10}, {7, 30}, {0, 10}, {1, 30}, {kNaN, 10}}},
        {"three points", {{"0", "0"}, {"1", "10"}, {"3", "-10"}}, {{0.5, 5}, {2, 0}, {1, 10}, {4, -10}}},
        {"one point", {{"2", "7"}}, {{-100, 7}, {2, 7}, {100, 7}, {kNaN, 7}}},
        {"no points", {}, {{-1, 0}, {0, 0}, {5, 0}}},
        {"descending", {{"10", "1"}, {"0", "2"}}, {{-3, 1}, {5, 1}, {10, 1}, {10.5, 2}, {1000, 2}}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.name);
        simtest::simulation sim(Mapping(r.points));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().error, 0) << sim.log();
        for (const auto& v : r.values)
        {
            SCOPED_TRACE(v.first);
            // Each read of map.Output pulls x.Output afresh, so setting x is enough without a
            // step.
            sim.call("x.Set", v.first);
            EXPECT_EQ(sim.value("map.Output"), v.second);
        }
    }
}

// The ordinates are read when used: relinked or changed, they move the curve at once.
TEST(AdjustableMapping, OrdinatesAreLive)
{
    simtest::simulation sim(Element("variable", "y1", Line("float64", "Value", "30")) +
                            Mapping({{"0", "10"}, {"1", "y1.Output"}}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("x.Set", 0.25);
    EXPECT_EQ(sim.value("map.Output"), 15.0);
    sim.call("y1.Set", 50.0);
    // After y1 becomes 50: 10 * 0.75 + 50 * 0.25 = 7.5 + 12.5 = 20.
    EXPECT_EQ(sim.value("map.Output"), 20.0);
    EXPECT_EQ(sim.value("map.Output"), 10 * (1 - 0.25) + 50 * 0.25);

    adjustable_mapping* mapping = sim.element<adjustable_mapping>("map");
    // Replacing the link with a constant takes effect at the next read: 7.5 + 70 * 0.25 = 25.
    mapping->Map[1].Input.SetConstant(70.0);
    EXPECT_EQ(sim.value("map.Output"), 10 * (1 - 0.25) + 70 * 0.25);
    EXPECT_EQ(mapping->Map[1].Output(), 70.0);
}

// Only the points counted at initialisation are used.
TEST(AdjustableMapping, CountsItsPointsAtInitialisation)
{
    simtest::simulation sim(Mapping({{"0", "10"}, {"1", "30"}}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    adjustable_mapping* mapping = sim.element<adjustable_mapping>("map");
    // The appended point at X = 2 lies past the two points counted at load, so x = 1.5 still
    // clamps to 30. After Initialise counts three points, the result is the midpoint of 30 and
    // 100, which is 65.
    adjustable_vector2d& added = mapping->Map.AppendNew();
    added.X = 2.0;
    added.Input.SetConstant(100.0);
    sim.call("x.Set", 1.5);
    EXPECT_EQ(sim.value("map.Output"), 30.0);
    mapping->Initialise();
    EXPECT_EQ(sim.value("map.Output"), 30 * (1 - 0.5) + 100 * 0.5);
}

// The argument first, then only the two ordinates in use, the upper one first.
TEST(AdjustableMapping, ReadsOnlyTheOrdinatesItUses)
{
    // Four logging probes: x feeds the argument, and a, b and c are the ordinates at X = 0, 1 and
    // 2.
    const std::string probes = Element("mapping_read_probe", "x") + Element("mapping_read_probe", "a") +
                               Element("mapping_read_probe", "b") + Element("mapping_read_probe", "c");
    std::string text = probes + "    <[adjustable_mapping][map][0]\n" + Line("zvgetinput<double>", "Input", "x.Output") +
                       "        <[list_adjustable_vector2d][Map][]\n";
    const char* names[] = {"a", "b", "c"};
    for (int k = 0; k < 3; ++k)
        text += "            <[adjustable_vector2d][element][" + std::to_string(k) + "]\n" +
                Line("float64", "X", std::to_string(k)) +
                Line("zvgetinput<double>", "Input", std::string(names[k]) + ".Output") + "            >\n";
    text += "        >\n    >\n";
    simtest::simulation sim(text);
    ASSERT_TRUE(sim.loaded()) << sim.log();

    struct row
    {
        float64 x;
        std::vector<std::string> reads;
    };
    // Between points both neighbours are read, the upper first. At or below the first X only a is
    // read, and at the last X only c. An argument exactly at X = 1 reads b then a, as the segment
    // on its left does.
    const row rows[] = {
        {0.5, {"x", "b", "a"}}, {1.5, {"x", "c", "b"}}, {-1, {"x", "a"}}, {0, {"x", "a"}}, {2, {"x", "c"}},
        {1, {"x", "b", "a"}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.x);
        // The value is set directly rather than through Set, and the log is cleared afterwards so
        // it holds only the reads made by the one map.Output below.
        sim.set("x.Value", r.x);
        Reads().clear();
        sim.value("map.Output");
        EXPECT_EQ(Reads(), r.reads);
    }
}

// More points than the room reserved: the list grows and keeps every point and link.
TEST(AdjustableMapping, GrowsBeyondItsReservedRoom)
{
    std::vector<point_text> points;
    for (int k = 0; k < 20; ++k)
        points.push_back({std::to_string(k), k == 19 ? "y.Output" : std::to_string(k * k)});
    simtest::simulation sim(Element("variable", "y", Line("float64", "Value", "500")) + Mapping(points));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const adjustable_mapping* mapping = sim.element<adjustable_mapping>("map");
    ASSERT_EQ(mapping->Map.count, 20);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(mapping->Map[k].X, k);
    sim.call("x.Set", 18.5);
    // Between 18 (324) and 19 (y = 500) at the midpoint: 162 + 250 = 412.
    EXPECT_EQ(sim.value("map.Output"), 324 * (1 - 0.5) + 500 * 0.5);
    sim.call("x.Set", 3.5);
    // Between 3 (9) and 4 (16) at the midpoint: 4.5 + 8 = 12.5.
    EXPECT_EQ(sim.value("map.Output"), 9 * (1 - 0.5) + 16 * 0.5);
}

// The airliner's nose-wheel steering gain over ground speed: full while taxiing slowly, a tenth
// at take-off speeds.
TEST(AdjustableMappingSamples, AirlinerSteeringGainFallsWithGroundSpeed)
{
    // The sample must load with no ERROR anywhere in its log, not just succeed in loading.
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner");
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    // At 17.5, t = 12.5 / 25 = 0.5, so the expected gain is 0.5 + 0.05 = 0.55. Below 5 the gain
    // stays 1, and above 30 it stays 0.1.
    const float64 t = (17.5 - 5.0) / (30.0 - 5.0);
    const std::pair<float64, float64> rows[] = {{0, 1}, {3, 1}, {5, 1}, {17.5, 1 * (1 - t) + 0.1 * t}, {30, 0.1}, {80, 0.1}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.first);
        sim->set("groundspeed.Value", r.first);
        EXPECT_EQ(sim->value("nose_steering_gain.Output"), r.second);
    }
}
}  // namespace adjustable_mapping_test
