// The data and output blocks wired in small descriptions and stepped in the harness.
#include "simulation/systems/data_blocks.h"
#include "simulation/systems/zvsystem_element.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Wraps a body of property lines into one block of the description: a header with the type, the
// name and a trailing [0] field, then the body, then the closing ">".
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// One property of a block, given as type, name and value and indented a level under the block
// header.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Each case sets Value first, so the cases share one simulation without carrying anything over.
// Toggle ignores its argument and turns 0.5 or -3 into 1 and 0.7 into 0. Step adds its argument,
// even 1e300 + 1e300 = 2e300. Reset gives 0 whatever its argument, and Set takes its argument.
TEST(DataBlocks, VariableActions)
{
    simtest::simulation sim(Block("variable", "v"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 before;
        const char* action;
        float64 argument;
        float64 after;
    } cases[] = {
        {0.5, "v.Toggle", 9.0, 1.0}, {0.7, "v.Toggle", 0.0, 0.0}, {-3.0, "v.Toggle", 0.0, 1.0},
        {1.0, "v.Step", 2.5, 3.5},   {1e300, "v.Step", 1e300, 2e300}, {4.0, "v.Reset", 7.0, 0.0},
        {4.0, "v.Set", -2.0, -2.0},
    };
    for (const auto& c : cases)
    {
        sim.set("v.Value", c.before);
        sim.call(c.action, c.argument);
        // Output must follow Value at once, with no step between the action and the read.
        EXPECT_EQ(sim.value("v.Value"), c.after) << c.action << " on " << c.before;
        EXPECT_EQ(sim.value("v.Output"), c.after);
    }
    // Only actions and a restore change it: the discrete step keeps it.
    sim.step(3);
    // The last case left -2, so three steps without any action must keep it in discrete state 0.
    EXPECT_EQ(sim.discrete("v", 0), -2.0);
}

TEST(DataBlocks, BufferShowsTheInputOfTheLastDiscreteStep)
{
    simtest::simulation sim(Block("variable", "source", Line("float64", "Value", "1")) +
                            Block("buffer", "b", Line("zvgetinput<double>", "Input", "source.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("b.Output"), 0.0);
    sim.step();
    EXPECT_EQ(sim.value("b.Output"), 1.0);
    // Changed between steps, the source reaches the buffer's output only at the next step.
    sim.call("source.Set", 2.0);
    EXPECT_EQ(sim.value("b.Output"), 1.0);
    sim.step();
    EXPECT_EQ(sim.value("b.Output"), 2.0);
    EXPECT_EQ(sim.discrete("b", 0), 2.0);
}

TEST(DataBlocks, ProxiesPushIntoActionsEveryUpdate)
{
    simtest::simulation sim(Block("variable", "count") + Block("variable", "target") +
                            Block("add_proxy", "add",
                                  Line("zvgetinput<double>", "Input", "0.5") +
                                      Line("zvsetoutput<double>", "AddOutput", "count.Step")) +
                            Block("set_proxy", "hold", Line("zvsetoutput<double>", "AddOutput", "target.Set")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    simtest::options euler;
    // The add proxy pushes 0.5 into count.Step on each of the four updates of a step: 4 × 0.5 = 2
    // after one step and 4 after two. Target stays 0 until hold is given a value.
    sim.step();
    EXPECT_EQ(sim.value("count.Value"), 2.0);  // four updates of one RK4 step
    EXPECT_EQ(sim.value("target.Value"), 0.0);
    sim.call("hold.SetValue", 6.0);
    sim.step();
    EXPECT_EQ(sim.value("target.Value"), 6.0);
    EXPECT_EQ(sim.value("count.Value"), 4.0);
    EXPECT_EQ(sim.element<add_proxy>("add")->flag, 0);
    EXPECT_EQ(sim.element<set_proxy>("hold")->flag, 0);
}

TEST(DataBlocks, OutputBlocksPublishUnderTheirNames)
{
    const std::string text = Block("variable", "Pump", Line("float64", "Value", "3")) +
                             Block("output", "Fuel", Line("zvgetinput<double>", "Input", "Pump.Output")) +
                             Block("output_free", "free", Line("zvgetinput<double>", "Input", "Pump.Output")) +
                             Block("output_text", "Label") + Block("output_vec3", "Wind") +
                             Block("output", "Unlinked") + Block("output", "");
    simtest::simulation sim(text);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("invalid input"), std::string::npos) << sim.log();
    sim.step();
    // Fuel publishes Pump's 3 under its own name. An output with no input publishes 0, a vec3
    // output three zeros and a text output an empty string.
    EXPECT_EQ(sim.output("Fuel.Output"), (std::vector<float64>{3.0}));
    EXPECT_EQ(sim.output("Pump.Output"), (std::vector<float64>{3.0}));
    EXPECT_EQ(sim.output("Unlinked.Output"), (std::vector<float64>{0.0}));
    EXPECT_EQ(sim.output("Wind.Output"), (std::vector<float64>{0.0, 0.0, 0.0}));
    EXPECT_EQ(sim.output_text("Label.Output"), "");
    EXPECT_EQ(sim.element<output>("")->message_id, 0u);  // ".Output" starts with no letter
    EXPECT_NE(sim.element<output>("Fuel")->message_id, 0u);
}

TEST(DataBlocks, OutputFreeOfAConstantWarnsOnceAndPublishesAsInvalid)
{
    simtest::simulation sim(Block("output_free", "loose", Line("zvgetinput<double>", "Input", "4")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    size_t warnings = 0;
    // Counts each occurrence of the warning by searching again from one character past the last
    // match.
    for (size_t at = sim.log().find("WARNING: invalid input for unnamed output\n"); at != std::string::npos;
         at = sim.log().find("WARNING: invalid input for unnamed output\n", at + 1))
        ++warnings;
    // Exactly one warning is logged while loading and no error, so the constant input does not
    // stop the block from loading.
    EXPECT_EQ(warnings, 1u) << sim.log();
    EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
    EXPECT_NE(sim.log().find("zvdblock"), std::string::npos) << sim.log();
    sim.step(2);
    EXPECT_EQ(sim.output("invalid"), (std::vector<float64>{4.0}));
}

TEST(DataBlocks, BooleanStatesAreTrueAboveOneHalf)
{
    // The threshold is strict: 0.5 itself reads as false, which is why Toggle in the first test
    // turns 0.5 into 1.
    EXPECT_TRUE(zvsystem_element::ToBool(0.6));
    EXPECT_FALSE(zvsystem_element::ToBool(0.5));
    EXPECT_EQ(zvsystem_element::FromBool(true), 1.0);
    EXPECT_EQ(zvsystem_element::FromBool(false), 0.0);
}
}  // namespace
