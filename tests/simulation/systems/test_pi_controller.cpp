// The PI controller wired to a target and a measured value: its saturating integration rate, the
// limiting of its integral when the state is gathered (not when it is set), and its output.
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/pi_controller.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace pi_controller_test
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

// The controller "pi" between the variables target and value.
std::string Controller(const std::string& settings = "")
{
    return Block("variable", "target") + Block("variable", "value") +
           Block("pi_controller", "pi",
                 Line("zvgetinput<double>", "InputTarget", "target.Output") +
                     Line("zvgetinput<double>", "InputValue", "value.Output") + settings);
}

simtest::options QuarterSeconds()
{
    simtest::options settings;
    settings.step = 0.25;
    settings.integrator = simtest::euler;
    return settings;
}

TEST(PiController, RateIsLinearForSmallErrorsAndSaturatesForLargeOnes)
{
    simtest::simulation sim(Controller(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    uint32 word = 0;
    EXPECT_EQ(sim.element<pi_controller>("pi")->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    const struct
    {
        const char* speed;
        const char* stiffness;
        float64 target;
        float64 value;
        float64 rate;
    } cases[] = {
        {"1", "50", 0.0, 0.0, 0.0},
        {"1", "50", 1000.0, 0.0, 50000.0 / 50001.0},
        {"1", "50", 0.0, 1000.0, -50000.0 / 50001.0},
        {"1", "50", 3.0, 2.99, 1.0 * 50.0 * (3.0 - 2.99) / (1.0 + 50.0 * (3.0 - 2.99))},
        {"2", "10", -4.0, 1.0, 2.0 * 10.0 * -5.0 / (2.0 + 10.0 * 5.0)},
        {"0", "50", 5.0, 0.0, 0.0},
        {"0", "50", 0.0, 0.0, 0.0},  // 0/0: no motion rather than NaN
        {"-50", "1", 50.0, 0.0, 0.0},  // a speed that cancels the error's share: no motion either
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.speed) + " " + c.stiffness + " " + std::to_string(c.target - c.value));
        sim.set_text("pi.IntegralSpeed", c.speed);
        sim.set_text("pi.IntegralStiffness", c.stiffness);
        sim.call("target.Set", c.target);
        sim.call("value.Set", c.value);
        sim.set_state("pi", 0, 0.0);
        sim.step();
        EXPECT_EQ(sim.derivative("pi", 0), c.rate);
        EXPECT_EQ(sim.value("pi.Integral"), 0.25 * c.rate);
    }
}

TEST(PiController, TheIntegralIsLimitedWhenGatheredNotWhenSet)
{
    simtest::simulation sim(Controller(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    pi_controller* pi = sim.element<pi_controller>("pi");
    const struct
    {
        const char* range;
        float64 integral;
        float64 gathered;
    } cases[] = {
        {"-1 1", 3.0, 1.0},   {"-1 1", -3.0, -1.0}, {"-1 1", 0.5, 0.5}, {"-1 1", kNaN, -1.0},
        {"0 2", -0.25, 0.0},  {"0 2", 2.0, 2.0},
        // Reversed: below the first component reads as it, everything else as min(second, value).
        {"1 -1", 0.5, 1.0},   {"1 -1", 2.0, -1.0},  {"1 -1", -3.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.range) + " " + std::to_string(c.integral));
        sim.set_text("pi.IntegralRange", c.range);
        sim.set("pi.Integral", c.integral);
        float64 y = 0.0;
        pi->GetContinuousState(&y);
        EXPECT_EQ(y, c.gathered);
    }

    // Set back unlimited: the stored value and the output go beyond the range.
    sim.set_text("pi.IntegralRange", "-1 1");
    sim.set("pi.Ki", 2.0);
    sim.set_state("pi", 0, 3.0);
    EXPECT_EQ(sim.value("pi.Integral"), 3.0);
    EXPECT_EQ(sim.value("pi.Output"), 6.0);

    // Read from the file, the integral is gathered within the range before placement sets it back.
    simtest::simulation loaded(Controller("        <[float64][Integral][3]>\n"), QuarterSeconds());
    ASSERT_TRUE(loaded.loaded()) << loaded.log();
    EXPECT_EQ(loaded.value("pi.Integral"), 1.0);
    EXPECT_EQ(loaded.state("pi", 0), 1.0);
    simtest::simulation negative(Controller("        <[float64][Integral][-3]>\n"), QuarterSeconds());
    ASSERT_TRUE(negative.loaded()) << negative.log();
    EXPECT_EQ(negative.value("pi.Integral"), -1.0);
}

TEST(PiController, AWoundUpIntegralStaysWithinOneStepOfItsRange)
{
    simtest::simulation sim(Controller(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("target.Set", 1000.0);
    const float64 rate = 50000.0 / 50001.0;
    sim.step(3);
    EXPECT_EQ(sim.value("pi.Integral"), 0.75 * rate);
    float64 stored = 0.75 * rate;
    for (int n = 0; n < 4; ++n)
    {
        sim.step();
        // Each step starts from the gathered value, at most 1, and is stored unlimited.
        const float64 expected = std::fmin(1.0, stored) + 0.25 * rate;
        EXPECT_EQ(sim.value("pi.Integral"), expected) << n;
        EXPECT_EQ(sim.state("pi", 0), std::fmin(1.0, expected)) << n;
        stored = expected;
    }
    EXPECT_GT(stored, 1.0);
    EXPECT_EQ(stored, 1.0 + 0.25 * rate);
}

TEST(PiController, OutputWeighsTheErrorOfTheLastUpdateAndTheIntegral)
{
    simtest::simulation sim(Controller(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("target.Set", 1000.0);
    sim.call("value.Set", 400.0);
    EXPECT_EQ(sim.value("pi.Output"), 0.0);  // no update yet: no error
    sim.set_state("pi", 0, 0.5);
    EXPECT_EQ(sim.value("pi.Output"), 0.0);  // both gains 0
    sim.step();
    EXPECT_EQ(sim.value("pi.Output"), 0.0);

    sim.set("pi.Kp", 0.01);
    sim.set("pi.Ki", 4.0);
    sim.set_state("pi", 0, 0.5);
    EXPECT_EQ(sim.value("pi.Output"), 0.01 * 600.0 + 4.0 * 0.5);
    // The error is that of the last update, not of the inputs now.
    sim.call("value.Set", 1000.0);
    EXPECT_EQ(sim.value("pi.Output"), 0.01 * 600.0 + 4.0 * 0.5);
    sim.set_state("pi", 0, -0.25);
    sim.step();
    EXPECT_EQ(sim.value("pi.Output"), 4.0 * -0.25);
}
}  // namespace pi_controller_test
