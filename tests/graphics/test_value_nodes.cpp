/*
 * Checks the value nodes that turn scalar inputs into float or colour outputs: mapping, linear,
 * mix, product, ramp, equality, multiplexer, heading, colour and annunciator. Probes added to a
 * model log their name on each read, so tests can see which inputs a node reads and in what order.
 * A golden list pins each type's properties and the defaults of its settings. A sweep then feeds
 * 1e30, -1e30 and NaN into every scalar input of each type in kNodeTypes and requires two reads to
 * give the same bits.
 */
#include "graphics_fixture.h"

#include "graphics/graphics_digits.h"
#include "graphics/graphics_flasher.h"
#include "graphics/graphics_value.h"
#include "graphics_test_helpers.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using graphics_test::kNaN;

// The nodes with scalar inputs.
const char* const kNodeTypes[] = {
    "graphics_mapping", "graphics_mapping_linear", "graphics_mix", "graphics_product", "graphics_ramp",
    "graphics_equal", "graphics_multiplexer", "graphics_degrees_from_north", "graphics_digits",
    "graphics_drum_gauge", "graphics_sec_to_hms", "graphics_flasher", "graphics_color",
    "graphics_annunciator_color",
};

// Probes named a, b, c... in one model, all logging to the same text.
struct probe_set
{
    fx_node_model model;
    fx_probe probes[3];
    // Each probe read appends its name and a space here, so three reads give "a b c ".
    std::string log;

    probe_set()
    {
        const char* names[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
        {
            model.Add(names[i], probes[i]);
            // Each probe holds a pointer to this set's log, so reads from all three probes land in
            // one string in call order.
            probes[i].log = &log;
        }
    }
};
}  // namespace

TEST(ValueNodes, MappingInterpolatesBetweenPointsInListOrder)
{
    struct mapping_case
    {
        const char* map;
        float64 input;
        float64 expected;
    };
    const mapping_case cases[] = {
        {"(0 0) (10 100)", -5, 0},   {"(0 0) (10 100)", 2.5, 25},   {"(0 0) (10 100)", 10, 100},
        {"(0 0) (10 100)", 20, 100}, {"(0 0) (10 100)", kNaN, 0},    {"(0 1) (1 2) (1 5) (2 6)", 1, 5},
        {"(3 7)", -1e30, 7},         {"(3 7)", 3, 7},                 {"(3 7)", 1e30, 7},
        {"", 5, 0},                  {"(0 0) (10 100) (5 50)", 12, 50},  // never sorted: the last point wins
    };
    zv2propertyinfo* map = graphics_mapping::StaticTypeInfo()->FindProperty(zvstring("Map"));
    for (const mapping_case& c : cases)
    {
        graphics_mapping mapping;
        // Each case uses a fresh node, with its Map read from the text through the property.
        map->ReadText(&mapping, zvstring(c.map));
        mapping.Input.SetConstant(c.input);
        EXPECT_EQ(ReadOutput<float64>(mapping, "Output"), c.expected) << c.map << " at " << c.input;
    }
}

TEST(ValueNodes, LinearMixAndProductReadEachInputOnceInOrder)
{
    probe_set set;
    set.probes[0].value = 2;
    set.probes[1].value = 3;
    set.probes[2].value = 4;

    graphics_mapping_linear linear;
    EXPECT_TRUE(set.model.Link(linear, "Input", "b.Output"));
    EXPECT_EQ(linear.Output(), 0);  // an unconnected Scaling reads 0
    // Clearing the log drops the reads made by the earlier Output call.
    set.log.clear();
    EXPECT_TRUE(set.model.Link(linear, "Scaling", "a.Output"));
    EXPECT_TRUE(set.model.Link(linear, "Offset", "c.Output"));
    // Scaling 2 times Input 3 plus Offset 4 gives 10, and the log shows the read order: Scaling,
    // Input, Offset.
    EXPECT_EQ(linear.Output(), 2 * 3 + 4);
    EXPECT_EQ(set.log, "a b c ");

    graphics_mix mix;
    EXPECT_TRUE(set.model.Link(mix, "Input0", "b.Output"));
    EXPECT_TRUE(set.model.Link(mix, "Input1", "a.Output"));
    // The default weights of 1 and offset of 0 give a plain sum of 3 + 2.
    EXPECT_EQ(mix.Output(), 3 + 2);
    mix.Weight0 = 0.5;
    mix.Weight1 = -2;
    mix.Offset = 10;
    set.log.clear();
    // 0.5 * 3 + -2 * 2 + 10 = 7.5, with Input0 read before Input1.
    EXPECT_EQ(mix.Output(), 1.5 - 4 + 10);
    EXPECT_EQ(set.log, "b a ");

    graphics_product product;
    EXPECT_TRUE(set.model.Link(product, "Input0", "c.Output"));
    EXPECT_TRUE(set.model.Link(product, "Input1", "b.Output"));
    set.log.clear();
    // 4 * 3 = 12, with Input0 (probe c) read first.
    EXPECT_EQ(ReadOutput<float64>(product, "Output"), 12);
    EXPECT_EQ(set.log, "c b ");
}

TEST(ValueNodes, RampClimbsOverTheLastPartOfEachUnit)
{
    struct ramp_case
    {
        float64 scale;
        float64 input;
        float64 expected;
    };
    // With the default Range of 0.1, the output holds the integer below until the last tenth of
    // each unit, then climbs linearly. So 0.95 gives 0.5, 2.95 gives 2.5 and -0.7 gives -1. Scale
    // 10 turns 29.5 into 2.95, which gives 2.5. 1e30 gives 2147483647, and -1e30 gives one below
    // -2147483648.
    const ramp_case cases[] = {
        {1, 0.89, 0}, {1, 0.95, 0.5}, {1, 1.0, 1}, {1, 1.4, 1}, {1, 2.95, 2.5},
        {1, 3.2, 3},  {1, -0.7, -1},  {10, 29.5, 2.5}, {1, 1e30, 2147483647}, {1, -1e30, -2147483648.0 - 1},
    };
    for (const ramp_case& c : cases)
    {
        graphics_ramp ramp;
        ramp.Scale = c.scale;
        ramp.Input.SetConstant(c.input);
        EXPECT_NEAR(ramp.Output(), c.expected, 1e-9) << c.input;
    }
}

TEST(ValueNodes, EqualAllowsAMillionth)
{
    // Each row holds two inputs and the expected 1 or 0. A gap of 5e-7 counts as equal and 1e-5
    // does not, a NaN second input still reads as equal, and two equal values of 1e30 are equal.
    const float64 cases[][3] = {
        {1.0, 1.0000005, 1}, {1.0, 1.00001, 0}, {1.0, kNaN, 1}, {1e30, 1e30, 1}, {-1e30, 1e30, 0},
    };
    for (const auto& c : cases)
    {
        graphics_equal equal;
        equal.Input0.SetConstant(c[0]);
        equal.Input1.SetConstant(c[1]);
        EXPECT_EQ(equal.Output(), c[2]) << c[0] << " " << c[1];
    }
}

TEST(ValueNodes, MultiplexerReadsOnlyTheSelectedEntry)
{
    struct select_case
    {
        float64 select;
        int32 entry;  // -1: none, the output is 0
    };
    const select_case cases[] = {
        // -1e30 saturates to the lowest 64-bit integer, whose low 32 bits select entry 0.
        {1.49, 1}, {2.5, -1}, {-0.4, 0}, {-1.7, -1}, {1e30, -1}, {-1e30, 0}, {kNaN, 0}, {2.2, 2},
    };
    for (const select_case& c : cases)
    {
        // A fresh probe set for each case, so the read counts start at zero.
        probe_set set;
        for (int i = 0; i < 3; ++i)
            set.probes[i].value = 10 + i;
        graphics_multiplexer multiplexer;
        EXPECT_TRUE(set.model.Link(multiplexer, "Inputs", "a.Output b.Output c.Output"));
        multiplexer.InputSelect.SetConstant(c.select);
        EXPECT_EQ(ReadOutput<float64>(multiplexer, "Output"), c.entry < 0 ? 0 : 10 + c.entry) << c.select;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(set.probes[i].reads, i == c.entry ? 1 : 0) << c.select << " entry " << i;
    }
    graphics_multiplexer empty;
    // A multiplexer with no entries outputs 0.
    EXPECT_EQ(empty.Output(), 0);
}

TEST(ValueNodes, DegreesFromNorthTurnsEastToNinety)
{
    const float64 pi = std::numbers::pi;
    // The cases fit 90 minus the angle in degrees, brought into the range above 0 up to 360. So
    // pi/2 gives 360 rather than 0, and 3pi/2 gives 180.
    const float64 cases[][2] = {{0, 90}, {pi / 2, 360}, {pi, 270}, {-pi / 2, 180}, {-pi, 270}, {3 * pi / 2, 180}};
    for (const auto& c : cases)
    {
        graphics_degrees_from_north north;
        north.Input.SetConstant(c[0]);
        EXPECT_NEAR(north.Output(), c[1], 1e-9) << c[0];
    }
}

TEST(ValueNodes, ColorsScaleAndTheLampTestShowsFullColor)
{
    graphics_color color;
    color.Color = {1, 0.5, 0.25};
    color.Input.SetConstant(2);
    const zvvector3d scaled = ReadOutput<zvvector3d>(color, "Output");
    // The colour is multiplied by Input: (1, 0.5, 0.25) times 2.
    EXPECT_EQ(scaled.x, 2);
    EXPECT_EQ(scaled.y, 1);
    EXPECT_EQ(scaled.z, 0.5);

    struct lamp_case
    {
        float64 test;
        float64 input;
        float64 factor;
    };
    // Only a test value of 1 forces full colour, even with Input 0. With a test of 0.5, 0 or NaN
    // the colour is scaled by Input, even by 2.
    const lamp_case cases[] = {{1, 0.25, 1}, {1, 0, 1}, {0.5, 0.25, 0.25}, {0, 2, 2}, {kNaN, 0.5, 0.5}};
    for (const lamp_case& c : cases)
    {
        graphics_annunciator_color lamp;
        lamp.InputColor.SetConstant(zvvector3d{0.8, 0.4, 0.2});
        lamp.Input.SetConstant(c.input);
        lamp.InputTest.SetConstant(c.test);
        const zvvector3d out = lamp.Output();
        EXPECT_EQ(out.x, 0.8 * c.factor) << c.test;
        EXPECT_EQ(out.y, 0.4 * c.factor) << c.test;
        EXPECT_EQ(out.z, 0.2 * c.factor) << c.test;
    }
}

TEST(ValueNodes, AnnunciatorReadsTheTestFirstAndStopsThereWhenLit)
{
    probe_set set;
    graphics_annunciator_color lamp;
    EXPECT_TRUE(set.model.Link(lamp, "InputTest", "a.Output"));
    EXPECT_TRUE(set.model.Link(lamp, "Input", "b.Output"));
    set.probes[0].value = 1;
    lamp.Output();
    // When the test input is lit, Input is never read.
    EXPECT_EQ(set.log, "a ");
    set.probes[0].value = 0;
    set.log.clear();
    lamp.Output();
    EXPECT_EQ(set.log, "a b ");
}

TEST(ValueNodes, ANodeLinkedToItselfReadsZeroInsteadOfRecursing)
{
    fx_node_model model;
    graphics_product product;
    model.Add("p", product);
    EXPECT_TRUE(model.Link(product, "Input0", "p.Output"));
    product.Input1.SetConstant(3);
    // The re-entered read of p.Output gives 0 instead of recursing, so the product is 0 * 3.
    EXPECT_EQ(product.Output(), 0);
}

TEST(ValueNodeTypes, GoldenListOfTheTypes)
{
    const std::vector<std::pair<std::string, std::string>> golden = {
        {"graphics_mapping", "Input:zvgetinput<double> Map:list_vector2_float64 Output:float64()"},
        {"graphics_mapping_linear",
         "Input:zvgetinput<double> Scaling:zvgetinput<double> Offset:zvgetinput<double> Output:float64()"},
        {"graphics_mix", "Input0:zvgetinput<double> Input1:zvgetinput<double> Weight0:float64 Weight1:float64 "
                         "Offset:float64 Output:float64()"},
        {"graphics_product", "Input0:zvgetinput<double> Input1:zvgetinput<double> Output:float64()"},
        {"graphics_ramp", "Input:zvgetinput<double> Scale:float64 Range:float64 Output:float64()"},
        {"graphics_equal", "Input0:zvgetinput<double> Input1:zvgetinput<double> Output:float64()"},
        {"graphics_multiplexer", "Inputs:list_zvgetinput<double> InputSelect:zvgetinput<double> Output:float64()"},
        {"graphics_degrees_from_north", "Input:zvgetinput<double> Output:float64()"},
        {"graphics_color", "Input:zvgetinput<double> Output:vector3_float64() Color:vector3_float64"},
        {"graphics_annunciator_color", "InputColor:zvgetinput<zvvector3d> Input:zvgetinput<double> "
                                       "InputTest:zvgetinput<double> Output:vector3_float64()"},
        {"graphics_digits", "Input:zvgetinput<double> Output1:float64() Output10:float64() Output100:float64() "
                            "Output1000:float64() Output10000:float64() OutputSign:float64()"},
        {"graphics_drum_gauge",
         "Input:zvgetinput<double> InputEnable:zvgetinput<double> Scaling:float64 Output1:float64() "
         "Output10:float64() Output100:float64() Output1000:float64() Output10000:float64() OutputSign:float64()"},
        {"graphics_sec_to_hms", "Input:zvgetinput<double> Hours:float64() Hours12:float64() Hours24:float64() "
                                "Minutes:float64() Minutes60:float64() Seconds60:float64()"},
        {"graphics_text_index", "Input:zvgetinput<zvstring> Map:list_string8 Output:float64()"},
        {"graphics_flasher", "Function:zvstringhash Period:float64 Phase:float64 Minimum:float64 Maximum:float64 "
                             "InputTime:zvgetinput<double> Output:float64()"},
    };
    ExpectNodeTypes(golden);
    // The defaults of the settings.
    graphics_mix mix;
    EXPECT_EQ(mix.Weight0, 1.0);
    EXPECT_EQ(mix.Weight1, 1.0);
    EXPECT_EQ(mix.Offset, 0.0);
    graphics_ramp ramp;
    EXPECT_EQ(ramp.Scale, 1.0);
    // 0.1 is the ramp width behind the ramp cases above.
    EXPECT_EQ(ramp.Range, 0.1);
    graphics_drum_gauge drum;
    EXPECT_EQ(drum.Scaling, 1.0);
    graphics_flasher flasher;
    EXPECT_EQ(flasher.Function.hash, 0u);
    EXPECT_EQ(flasher.Period, 1.0);
    EXPECT_EQ(flasher.Phase, 0.0);
    EXPECT_EQ(flasher.Minimum, 0.0);
    EXPECT_EQ(flasher.Maximum, 1.0);
}

// Every scalar input fed with huge values and NaN: outputs stay defined (the sanitizer build checks
// the casts) and, as the nodes hold no state, a second read gives the same bits.
TEST(ValueNodeTypes, ExtremeInputsGiveRepeatableOutputs)
{
    for (const float64 extreme : {1e30, -1e30, kNaN})
    {
        for (const char* name : kNodeTypes)
        {
            // Each node is made by type name, and made.type is its own type info, used below to
            // walk its properties.
            const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(name));
            ASSERT_NE(made.object, nullptr) << name;
            std::unique_ptr<graphics> node(static_cast<graphics*>(made.object));
            zvtypeinfo* type = made.type;
            fx_node_model model;
            fx_probe probe;
            probe.value = extreme;
            model.Add("p", probe);
            int32 outputs = 0;
            // Each scalar input links to the probe and each input list gets two probe entries.
            // Point maps and the string-hash setting get fixed text, so the mapping and flasher
            // nodes have data to work on.
            for (zv2propertyinfo* property : type->properties)
            {
                const std::string kind = zvtest::Narrow(property->GetTypeName());
                if (kind == "zvgetinput<double>")
                    EXPECT_TRUE(property->Link(node.get(), zvstring("p.Output"), model.context, 0)) << name;
                else if (kind == "list_zvgetinput<double>")
                    EXPECT_TRUE(property->Link(node.get(), zvstring("p.Output p.Output"), model.context, 0));
                else if (kind == "list_vector2_float64")
                    property->ReadText(node.get(), zvstring("(0 0) (1 1)"));
                else if (kind == "zvstringhash")
                    property->ReadText(node.get(), zvstring("pulse"));
            }
            node->LoadResources(zvstring());
            for (zv2propertyinfo* property : type->properties)
            {
                const std::string kind = zvtest::Narrow(property->GetTypeName());
                if (kind == "float64()")
                {
                    // memcmp compares the bits, so two NaN results count as the same, which ==
                    // would reject.
                    const float64 first = ReadOutput<float64>(*node, zvtest::Narrow(zvstring(property->name)).c_str());
                    const float64 second = ReadOutput<float64>(*node, zvtest::Narrow(zvstring(property->name)).c_str());
                    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << name;
                    ++outputs;
                }
                else if (kind == "vector3_float64()")
                {
                    const zvvector3d first = ReadOutput<zvvector3d>(*node, "Output");
                    const zvvector3d second = ReadOutput<zvvector3d>(*node, "Output");
                    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << name;
                    ++outputs;
                }
            }
            // Each type must have at least one scalar or vector output and must read the probe at
            // least once, so the sweep really exercised the node.
            EXPECT_GT(outputs, 0) << name;
            EXPECT_GT(probe.reads, 0) << name;
        }
    }
}
