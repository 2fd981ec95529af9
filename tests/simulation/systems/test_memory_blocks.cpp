// Integrator, differentiator, running extremes and the latched maximum, wired in small
// descriptions and stepped in the harness.
#include "simulation/systems/memory_blocks.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace memory_blocks_test
{
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    // Builds one element block: a header with type, name and 0, the body lines, then a closing
    // line. It has the same form as the helper in the math block tests.
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    // One property line of an element body, with type, name and value in brackets.
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

TEST(Integral, ActionsAreLimitedWhenSaturated)
{
    // One integral is reused by every row. Each row rewrites Saturation, Range and Value first, so
    // a row never depends on what the row before it left behind.
    simtest::simulation sim(Element("integral", "i"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    // The rows show how each action behaves under saturation. Set and Step are clamped: 0.25
    // stepped by 0.5 gives 0.75, and 0.4 stepped by -3 stops at 0. Set of NaN lands on the lower
    // limit 0. Reset gives 0 whatever its argument. With a reversed range "1 0", 0.5 ends at 1 and
    // 2.0 at 0. Without saturation, 1.5 and -3 stay as they are.
    const struct
    {
        const char* saturation;
        const char* range;
        float64 before;
        const char* action;
        float64 argument;
        float64 after;
    } cases[] = {
        {"true", "0 1", 0.0, "i.Set", 1.5, 1.0},
        {"true", "0 1", 0.4, "i.Step", -3.0, 0.0},
        {"true", "0 1", 0.25, "i.Step", 0.5, 0.75},
        {"true", "0 1", 0.0, "i.Set", nan, 0.0},
        {"true", "0.2 1", 0.5, "i.Reset", 9.0, 0.0},  // not limited until the next projection
        {"true", "1 0", 0.0, "i.Set", 0.5, 1.0},      // upper below lower: below the lower limit
        {"true", "1 0", 0.0, "i.Set", 2.0, 0.0},      // at or above it ends at the upper limit
        {"false", "0 1", 0.0, "i.Set", 1.5, 1.5},
        {"false", "0 1", 0.0, "i.Step", -3.0, -3.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + " with saturation " + c.saturation + ", range " + c.range);
        sim.set_text("i.Saturation", c.saturation);
        sim.set_text("i.Range", c.range);
        sim.set("i.Value", c.before);
        sim.call(c.action, c.argument);
        // Output must equal Value straight after the action, with no step in between.
        EXPECT_EQ(sim.value("i.Value"), c.after);
        EXPECT_EQ(sim.value("i.Output"), c.after);
    }
}

TEST(Integral, TheNextProjectionLimitsAReset)
{
    // A starting Value of 5 is clamped to the upper limit 1 at load. Reset drops it to 0, below
    // the lower limit 0.2, and only the step afterwards lifts it to 0.2, in both Value and state
    // 0.
    simtest::simulation sim(Element("integral", "i",
                                    Value("bool", "Saturation", "true") + Value("vector2_float64", "Range", "0.2 1") +
                                        Value("float64", "Value", "5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("i.Value"), 1.0);  // initialisation limits too
    sim.call("i.Reset", 0.0);
    EXPECT_EQ(sim.value("i.Value"), 0.0);
    sim.step();
    EXPECT_EQ(sim.value("i.Value"), 0.2);
    EXPECT_EQ(sim.state("i", 0), 0.2);
}

TEST(Integral, IntegratesItsInput)
{
    // With a constant Input of 2 and a start of 0.5, one second gives 0.5 + 2 * 1 = 2.5, and the
    // derivative of state 0 equals the input, 2.
    simtest::simulation sim(Element("integral", "i",
                                    Value("zvgetinput<double>", "Input", "2") + Value("float64", "Value", "0.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    uint32 word = 0;
    // The integral reports one state and writes the descriptor word 0x20000; sender_body is
    // expected to report the same word.
    EXPECT_EQ(sim.element<integral>("i")->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    sim.run(1.0);
    EXPECT_NEAR(sim.value("i.Value"), 2.5, 1e-12);
    EXPECT_EQ(sim.derivative("i", 0), 2.0);
    // Without saturation nothing holds it: a negative input takes it below the range.
    simtest::simulation falling(Element("integral", "j", Value("zvgetinput<double>", "Input", "-4")));
    ASSERT_TRUE(falling.loaded()) << falling.log();
    falling.run(0.5);
    EXPECT_NEAR(falling.value("j.Output"), -2.0, 1e-12);
}

TEST(Differentiator, OutputIsTheRateOfALagOfOneSecond)
{
    // d has a constant input of 2. rate differentiates ramp, an integral of 1, so its input grows
    // with slope 1.
    simtest::simulation sim(Element("differentiator", "d", Value("zvgetinput<double>", "Input", "2")) +
                            Element("integral", "ramp", Value("zvgetinput<double>", "Input", "1")) +
                            Element("differentiator", "rate", Value("zvgetinput<double>", "Input", "ramp.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Before any run the lag state is 0, so the output equals the input, 2. ramp.Output starts at
    // 0, so rate starts at 0.
    EXPECT_EQ(sim.value("d.Output"), 2.0);
    EXPECT_EQ(sim.value("rate.Output"), 0.0);
    sim.run(1.0);
    // The output decays as the input times e^-t, and the state rises to the input minus the
    // output. After 1 s these are 2e^-1 and 2 - 2e^-1.
    EXPECT_NEAR(sim.value("d.Output"), 2.0 * std::exp(-1.0), 1e-9);
    EXPECT_NEAR(sim.state("d", 0), 2.0 - 2.0 * std::exp(-1.0), 1e-9);
    // run adds time to what has already run, so after 1 s and then 4 s the ramp has run for t = 5.
    sim.run(4.0);
    // A ramp of slope 1 gives 1 - e^-t.
    EXPECT_NEAR(sim.value("rate.Output"), 1.0 - std::exp(-5.0), 1e-9);
}

TEST(Minmax, StartsAtTheInputWhenPlacedAndWidensAtDiscreteSteps)
{
    // src starts at 5, so at load both the minimum and the maximum equal 5.
    simtest::simulation sim(Element("variable", "src", Value("float64", "Value", "5")) +
                            Element("minmax", "m", Value("zvgetinput<double>", "Input", "src.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("m.OutputMinimum"), 5.0);
    EXPECT_EQ(sim.value("m.OutputMaximum"), 5.0);
    // The extremes change only when a step runs. A new minimum of 3 leaves the maximum at 5, and a
    // later 8 raises only the maximum.
    sim.call("src.Set", 3.0);
    sim.step();
    EXPECT_EQ(sim.value("m.OutputMinimum"), 3.0);
    EXPECT_EQ(sim.value("m.OutputMaximum"), 5.0);
    sim.call("src.Set", 8.0);
    sim.step();
    EXPECT_EQ(sim.value("m.OutputMinimum"), 3.0);
    EXPECT_EQ(sim.value("m.OutputMaximum"), 8.0);
    // The two discrete states hold the minimum (index 0) and the maximum (index 1).
    EXPECT_EQ(sim.discrete("m", 0), 3.0);
    EXPECT_EQ(sim.discrete("m", 1), 8.0);
    // An input of 4 lies between 3 and 8, so neither extreme moves.
    sim.call("src.Set", 4.0);
    sim.step();
    EXPECT_EQ(sim.value("m.OutputMinimum"), 3.0);
    EXPECT_EQ(sim.value("m.OutputMaximum"), 8.0);
}

TEST(MaximumReached, KeepsTheLargestInputSinceTheLastReset)
{
    // peak tracks u and is reset whenever r is nonzero; InitialValue is 1.
    simtest::simulation sim(Element("variable", "u") + Element("variable", "r") +
                            Element("maximum_reached", "peak",
                                    Value("zvgetinput<double>", "Input", "u.Output") +
                                        Value("zvgetinput<double>", "InputReset", "r.Output") +
                                        Value("float64", "InitialValue", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Before any step the output is InitialValue.
    EXPECT_EQ(sim.value("peak.Output"), 1.0);
    const struct
    {
        float64 input;
        float64 reset;
        float64 output;
    } steps[] = {
        {0.5, 0, 1},  // below the initial value
        {3, 0, 3},  {2, 0, 3},
        {2, 1, 2},    // reset, then the input is above the initial value
        {5, 1, 5},  {0, 1, 1},  {0, 0.5, 1}, {4, 0.5, 4},
    };
    for (const auto& s : steps)
    {
        sim.call("u.Set", s.input);
        sim.call("r.Set", s.reset);
        sim.step();
        EXPECT_EQ(sim.value("peak.Output"), s.output) << s.input << " reset " << s.reset;
    }
}
}  // namespace memory_blocks_test
