// The cyclic clamp and the cyclic servo in small descriptions: wrapping into a range, the servo's
// shorter way round the cycle with its saturating rate, its wrapped state and its unwrapped start.
#include "simulation/systems/cyclic_servo.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cyclic_servo_test
{
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// The servo's rate for an error, as written down for it.
float64 Rate(float64 speed, float64 e)
{
    return e >= 0.0 ? speed * 50.0 * e / (50.0 * e + speed) : speed * 50.0 * e / (speed - 50.0 * e);
}

TEST(ClampCyclic, WrapsIntoItsRangeWithBothEndsReachable)
{
    simtest::simulation sim(Block("variable", "x") +
                            Block("clamp_cyclic", "c", Input("Input", "x.Output") + Line("vector2_float64", "Range", "0 360")) +
                            Block("clamp_cyclic", "r", Input("Input", "x.Output") + Line("vector2_float64", "Range", "360 0")) +
                            Block("clamp_cyclic", "unit", Input("Input", "x.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // A reversed range is put in order at initialisation.
    const clamp_cyclic* reversed = sim.element<clamp_cyclic>("r");
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->Range.x, 0.0);
    EXPECT_EQ(reversed->Range.y, 360.0);

    const struct
    {
        float64 input;
        float64 wrapped;  // into (0, 360)
        float64 unit;     // into the default (0, 1)
    } cases[] = {
        {370, 10, 0},       {-30, 330, 1},     {360, 360, 0},  {720, 0, 0},         {-360, 360, 1},
        {0, 0, 0},          {180, 180, 0},     {1085, 5, 0},   {-725, 355, 1},      {0.25, 0.25, 0.25},
        {2.0, 2.0, 0.0},    {-1.0, 359.0, 1.0}, {1.5, 1.5, 1.5 - 1.0}, {-0.25, 359.75, -0.25 + 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        sim.call("x.Set", c.input);
        EXPECT_EQ(sim.value("c.Output"), c.wrapped);
        EXPECT_EQ(sim.value("r.Output"), c.wrapped);
        EXPECT_EQ(sim.value("unit.Output"), c.unit);
    }
    sim.call("x.Set", kNaN);
    EXPECT_TRUE(std::isnan(sim.value("c.Output")));
}

// The rate at the start of an Euler step is the servo's derivative at the state it was given.
TEST(ServoCyclic, TakesTheShorterWayRoundWithTheDirectDifferenceWinningTies)
{
    const struct
    {
        float64 value;
        float64 input;
        float64 error;
        float64 speed;
    } cases[] = {
        {0.9, 0.1, (1.0 + 0.1) - 0.9, 50},   // upward through the end of the cycle
        {0.1, 0.9, (0.9 - 1.0) - 0.1, 50},   // downward through the start
        {0.0, 0.5, 0.5, 50},                 // a tie: the direct way
        {0.5, 0.0, 0.0 - 0.5, 50},           // a tie the other way round
        {0.2, 0.3, 0.3 - 0.2, 50},
        {0.75, 1.7, (1.7 - 1.0) - 0.75, 50}, // the input wrapped first
        {0.25, -0.5, (-0.5 + 1.0) - 0.25, 50},
        {0.9, 0.1, (1.0 + 0.1) - 0.9, 2},    // a slow servo saturates early
        {0.1, 0.9, (0.9 - 1.0) - 0.1, 2},
        {0.4, 0.4, 0.0, 50},
        {0.4, 0.4, 0.0, 0},                  // no speed: no motion, not 0 / 0
        {0.9, 0.1, (1.0 + 0.1) - 0.9, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.input) + " at " + std::to_string(c.speed));
        simtest::options euler;
        euler.integrator = simtest::euler;
        simtest::simulation sim(Block("variable", "x") +
                                    Block("servocyclic", "s",
                                          Input("Input", "x.Output") + Line("float64", "Speed", std::to_string(c.speed))),
                                euler);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("x.Set", c.input);
        sim.set_state("s", 0, c.value);
        sim.step();
        const float64 rate = c.speed == 0.0 ? 0.0 : Rate(c.speed, c.error);
        EXPECT_EQ(sim.derivative("s", 0), rate);
        ASSERT_TRUE(std::isfinite(sim.value("s.Value")));
    }

    // The figures as worked out by hand.
    simtest::options euler;
    euler.integrator = simtest::euler;
    simtest::simulation sim(Block("servocyclic", "s", Input("Input", "0.1")), euler);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("s", 0, 0.9);
    sim.step();
    EXPECT_NEAR(sim.derivative("s", 0), 8.333333333333334, 1e-13 * 8.333333333333334);
    simtest::simulation half(Block("servocyclic", "s", Input("Input", "0.5")), euler);
    ASSERT_TRUE(half.loaded()) << half.log();
    half.set_state("s", 0, 0.0);
    half.step();
    EXPECT_NEAR(half.derivative("s", 0), 16.666666666666668, 1e-13 * 16.666666666666668);
}

TEST(ServoCyclic, StateWrapsWhenSetAndFollowsThroughTheEnd)
{
    simtest::simulation sim(Block("servocyclic", "s", Input("Input", "0.1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 set;
        float64 value;
    } cases[] = {{1.3, 1.3 - 1.0}, {-0.25, -0.25 + 1.0}, {1.0, 1.0}, {2.0, 0.0}, {0.5, 0.5}};
    for (const auto& c : cases)
    {
        sim.set_state("s", 0, c.set);
        EXPECT_EQ(sim.value("s.Value"), c.value) << c.set;
        EXPECT_EQ(sim.value("s.Output"), c.value) << c.set;
    }

    // From 0.9 up through 1 and round to 0.1, never leaving the range.
    sim.set_state("s", 0, 0.9);
    bool wrapped = false;
    for (int i = 0; i < 200; ++i)
    {
        sim.step();
        const float64 v = sim.value("s.Value");
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
        wrapped = wrapped || v < 0.5;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(sim.value("s.Value"), 0.1, 1e-6);
}

// Placed, the servo takes its input as it is; the next state set wraps it.
TEST(ServoCyclic, PlacementTakesTheInputUnwrapped)
{
    simtest::simulation sim(Block("servocyclic", "s", Input("Input", "1.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("s.Value"), 1.5);
    EXPECT_EQ(sim.state("s", 0), 1.5);
    sim.step();
    EXPECT_EQ(sim.value("s.Value"), 0.5);
}

// A reversed range is used as given: period -1, wrapped by the same rule.
TEST(ServoCyclic, KeepsAReversedRange)
{
    simtest::options euler;
    euler.integrator = simtest::euler;
    simtest::simulation sim(
        Block("servocyclic", "s", Input("Input", "0.25") + Line("vector2_float64", "Range", "1 0")), euler);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const servocyclic* s = sim.element<servocyclic>("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Range.x, 1.0);
    EXPECT_EQ(s->Range.y, 0.0);
    sim.set_state("s", 0, 0.9);
    EXPECT_EQ(sim.value("s.Value"), 0.9);
    sim.step();
    // Direct -0.65, through p + d -1.65, through d - p +0.35.
    EXPECT_EQ(sim.derivative("s", 0), Rate(50.0, (0.25 - -1.0) - 0.9));
}
}  // namespace cyclic_servo_test
