// The math function elements read their input when their output is read; one table of cases.
#include "simulation/systems/math_blocks.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace math_blocks_test
{
// Builds one element block of a description: a header line holding the type, the name and 0, then
// the body lines, then a closing line; Element("variable", "in") gives "    <[variable][in][0]\n
// >\n".
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// One property line inside an element body, indented one level deeper than the element header,
// with type, name and value each in brackets.
std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Every function block built here links its Input to in.Output, so setting the one variable feeds
// them all; more appends further lines, such as a Threshold.
std::string FromIn(const std::string& type, const std::string& name, const std::string& more = "")
{
    return Element(type, name, Value("zvgetinput<double>", "Input", "in.Output") + more);
}

TEST(MathBlocks, EachFunctionOfItsInput)
{
    // ceil0 and floor0 repeat ceil and floor with Threshold 0. Comparing them with the plain
    // blocks separates the default tolerance from exact rounding: plain ceil keeps 1.0008 at 1.0,
    // while ceil0 lifts 2.1 to 3.0.
    simtest::simulation sim(Element("variable", "in") + FromIn("absolute", "abs") + FromIn("ceil", "ceil") +
                            FromIn("floor", "floor") + FromIn("inverse", "inv") + FromIn("logic_round", "round") +
                            FromIn("square_root", "sqrt") +
                            FromIn("ceil", "ceil0", Value("float64", "Threshold", "0")) +
                            FromIn("floor", "floor0", Value("float64", "Threshold", "0")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    // Each row sets in and reads one output. The rows expect small overshoots to stay on the whole
    // number (floor of 2.9995 is 3), inverse to give 0 for magnitudes up to 1e-9, rounding of
    // halves away from zero, the square root of the magnitude for -9, and huge values such as 1e19
    // or 1e300 to pass through unchanged.
    const struct
    {
        const char* output;
        float64 input;
        float64 expected;
    } cases[] = {
        {"abs.Output", -2.5, 2.5},        {"abs.Output", 3.0, 3.0},
        {"ceil.Output", 1.0, 1.0},        {"ceil.Output", 1.0008, 1.0},     {"ceil.Output", 1.002, 2.0},
        {"ceil.Output", -0.5, 0.0},       {"ceil.Output", 2.0005, 2.0},     {"ceil.Output", -2.5, -2.0},
        {"ceil.Output", 1e19, 1e19},      {"ceil.Output", -1e19, -1e19},    {"ceil.Output", 4e15, 4e15},
        {"ceil0.Output", 2.0, 2.0},       {"ceil0.Output", 2.1, 3.0},
        {"floor.Output", 2.9995, 3.0},    {"floor.Output", 2.998, 2.0},     {"floor.Output", -0.5, -1.0},
        {"floor.Output", -3.0, -3.0},     {"floor.Output", 1e19, 1e19},
        {"floor0.Output", -2.0, -2.0},    {"floor0.Output", -2.1, -3.0},
        {"inv.Output", 4.0, 0.25},        {"inv.Output", -0.5, -2.0},       {"inv.Output", 1e-10, 0.0},
        {"inv.Output", 0.0, 0.0},         {"inv.Output", 1e-9, 0.0},        {"inv.Output", -1e-9, 0.0},
        {"round.Output", 0.49, 0.0},      {"round.Output", 0.5, 1.0},       {"round.Output", 2.5, 3.0},
        {"round.Output", -2.5, -3.0},     {"round.Output", -0.49, 0.0},     {"round.Output", 1e300, 1e300},
        {"sqrt.Output", -9.0, 3.0},       {"sqrt.Output", 2.25, 1.5},
    };
    // No step is taken between setting and reading, so each output must come from the input as it
    // is at the moment of reading.
    for (const auto& c : cases)
    {
        sim.call("in.Set", c.input);
        EXPECT_EQ(sim.value(c.output), c.expected) << c.output << " of " << c.input;
    }
    // Only these five blocks are expected to pass NaN through; inverse has no NaN row.
    for (const char* output : {"ceil.Output", "floor.Output", "abs.Output", "round.Output", "sqrt.Output"})
    {
        sim.call("in.Set", nan);
        EXPECT_TRUE(std::isnan(sim.value(output))) << output;
    }
    // Unlinked, the input reads 0.
    simtest::simulation alone(Element("ceil", "c") + Element("floor", "f") + Element("inverse", "i"));
    ASSERT_TRUE(alone.loaded()) << alone.log();
    // With the input at 0, ceil and floor give 0, and inverse gives 0 just as the zero row of the
    // table does.
    EXPECT_EQ(alone.value("c.Output"), 0.0);
    EXPECT_EQ(alone.value("f.Output"), 0.0);
    EXPECT_EQ(alone.value("i.Output"), 0.0);
}

TEST(MathBlocks, ConstantTextOffersItsText)
{
    // The element named empty has no Input line, so its text is expected to be the empty string;
    // Shown links its Input to label's text output.
    simtest::simulation sim(Element("constant_text", "empty") +
                            Element("constant_text", "label", Value("string8", "Input", "Gear down")) +
                            Element("output_text", "Shown", Value("zvgetinput<zvstring>", "Input", "label.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.text("empty.Output"), "");
    EXPECT_EQ(sim.text("label.Output"), "Gear down");
    // The constants are read without stepping, but Shown is checked only after one step.
    sim.step();
    EXPECT_EQ(sim.output_text("Shown.Output"), "Gear down");
    // The Input property is kept as a zvstring equal to the text written in the description.
    EXPECT_EQ(sim.element<zvmath_blocks::constant_text>("label")->Input, zvstring("Gear down"));
}
}  // namespace math_blocks_test
