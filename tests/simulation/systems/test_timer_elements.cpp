// The countdown, the timeout, the clamped follower, the sample-and-hold and the rounded hysteresis,
// wired in small descriptions and stepped in the harness. Most tests step with Euler at a quarter
// second, so that the times count down exactly.
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/timer_elements.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <string>

namespace timer_elements_test
{
// Builds one element entry: header fields type, name and 0, then the body lines, closed by ">".
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// Builds one indented property entry inside a Block body.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Links the named input to a source output such as "u.Output".
std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// Names several Set-type targets in one space-separated list, for example "a.Step b.Set". Each
// target is fired on an event.
std::string Events(const std::string& names) { return Line("list_zvsetoutput<double>", "Events", names); }

// Exact quarter steps let the times count down without rounding drift. For example, four steps of
// 0.25 take exactly 1 off.
simtest::options QuarterSeconds()
{
    simtest::options settings;
    settings.step = 0.25;
    settings.integrator = simtest::euler;
    return settings;
}

// ---- countdown ----

TEST(Countdown, OneButtonStopsReloadsAndStarts)
{
    // InitialTime 10 is loaded at placing, and the countdown starts out stopped.
    simtest::simulation sim(Block("countdown", "c", Line("float64", "InitialTime", "10")), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    uint32 word = 0;
    EXPECT_EQ(sim.element<countdown>("c")->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);

    EXPECT_EQ(sim.value("c.Output"), 10.0);
    EXPECT_EQ(sim.value("c.Running"), 0.0);
    // While stopped, the remaining time does not move.
    sim.run(1.0);
    EXPECT_EQ(sim.value("c.Output"), 10.0);

    sim.call("c.Trigger", 0.0);  // starts
    EXPECT_EQ(sim.value("c.Running"), 1.0);
    // Running, it counts down at -1 per second: 10 - 4 = 6.
    sim.run(4.0);
    EXPECT_EQ(sim.value("c.Output"), 6.0);
    EXPECT_EQ(sim.derivative("c", 0), -1.0);
    EXPECT_EQ(sim.discrete("c", 0), 1.0);
    EXPECT_EQ(sim.discrete("c", 1), 6.0);  // previous takes each step's remaining time

    // Each Trigger advances one cycle: stop, reload to InitialTime, start, stop. The argument
    // plays no part.
    const struct
    {
        float64 argument;  // ignored
        float64 running;
        float64 output_after_a_second;
    } presses[] = {
        {5.0, 0.0, 6.0},    // stops where it is
        {-1.0, 0.0, 10.0},  // reloads, stays stopped
        {0.0, 1.0, 9.0},    // starts
        {20.0, 0.0, 9.0},   // stops again
    };
    for (const auto& p : presses)
    {
        sim.call("c.Trigger", p.argument);
        EXPECT_EQ(sim.value("c.Running"), p.running);
        sim.run(1.0);
        EXPECT_EQ(sim.value("c.Output"), p.output_after_a_second);
        // Discrete state 0 follows Running after each press.
        EXPECT_EQ(sim.discrete("c", 0), p.running);
    }
}

TEST(Countdown, PassingZeroCallsEventOnceAndTheCountGoesOn)
{
    // Counting from 1, step 0.3 leaves 0.1 after three steps and -0.2 after four. Step 0.25 leaves
    // exactly 0 after four, which does not fire. Step 2 is already -1 after one step.
    const struct
    {
        const char* step;
        int firing_step;  // the first step whose remaining time is below zero
    } cases[] = {
        {"0.3", 4},   // 1 - 4 x 0.3 is below zero
        {"0.25", 5},  // a step ends exactly on zero; the next one passes it
        {"2", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        simtest::options settings;
        settings.step = std::stod(c.step);
        settings.integrator = simtest::euler;
        simtest::simulation sim(Block("variable", "count") +
                                    Block("countdown", "c",
                                          Line("float64", "InitialTime", "1") + Line("bool", "Running", "true") +
                                              Line("zvsetoutput<double>", "Event", "count.Step")) +
                                    Block("countdown", "unlinked",
                                          Line("float64", "InitialTime", "1") + Line("bool", "Running", "true")),
                                settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The count stays 1 through all twelve steps, so the event fires only once per pass below
        // zero.
        for (int n = 1; n <= 12; ++n)
        {
            sim.step();
            EXPECT_EQ(sim.value("count.Output"), n >= c.firing_step ? 1.0 : 0.0) << "step " << n;
        }
        // The countdown keeps running past zero. For example, 1 - 12 × 0.3 = -2.6.
        EXPECT_NEAR(sim.value("c.Output"), 1.0 - 12 * settings.step, 1e-12);
        // The unlinked countdown tracks the linked one exactly, so firing an absent Event changes
        // nothing in the count.
        EXPECT_EQ(sim.value("unlinked.Output"), sim.value("c.Output"));
    }
}

TEST(Countdown, AReloadedTimerFiresAgainOnItsNextPass)
{
    simtest::simulation sim(Block("variable", "count") +
                                Block("countdown", "c",
                                      Line("float64", "InitialTime", "0.5") +
                                          Line("zvsetoutput<double>", "Event", "count.Step")),
                            QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("c.Trigger", 0.0);
    // Starting from 0.5 and counting for two seconds gives -1.5, with one event on the way.
    sim.run(2.0);
    EXPECT_EQ(sim.value("c.Output"), -1.5);
    EXPECT_EQ(sim.value("count.Output"), 1.0);
    for (int press = 0; press < 3; ++press)  // stop, reload, start
        sim.call("c.Trigger", 0.0);
    EXPECT_EQ(sim.value("c.Output"), 0.5);
    sim.run(2.0);
    // Reloaded to 0.5, the timer passes zero again within two seconds, so the count reaches 2.
    EXPECT_EQ(sim.value("count.Output"), 2.0);
}

// ---- event_timeout ----

TEST(EventTimeout, FiresAtEveryDetectionWhileExpiredAndPauseOnlyStopsTheCount)
{
    // Duration 2 with two targets: a counts each firing through Step, and b receives a Set.
    simtest::simulation sim(Block("variable", "a") + Block("variable", "b") +
                                Block("event_timeout", "t", Line("float64", "Duration", "2") + Events("a.Step b.Set")),
                            QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    sim.run(1.0);
    EXPECT_EQ(sim.value("t.Output"), 0.0);  // zero is not expired
    EXPECT_EQ(sim.value("a.Output"), 0.0);

    // Trigger loads Duration, here 2, whatever the argument, and enables the count.
    sim.call("t.Trigger", 7.0);
    EXPECT_EQ(sim.value("t.Value"), 2.0);
    EXPECT_EQ(sim.value("t.OutputEnabled"), 1.0);
    // After exactly 2 s the value sits at 0, which does not yet fire.
    sim.run(2.0);
    EXPECT_EQ(sim.value("t.Output"), 0.0);
    EXPECT_EQ(sim.value("a.Output"), 0.0);
    for (int n = 1; n <= 4; ++n)
    {
        sim.step();
        EXPECT_EQ(sim.value("t.Output"), -0.25 * n);
        EXPECT_EQ(sim.value("a.Output"), float64(n));  // once per step, no edge
        EXPECT_EQ(sim.value("b.Output"), 1.0);
        EXPECT_EQ(sim.discrete("t", 0), 1.0);  // still running: the discrete step keeps it
    }

    // Pause disables the count. The value holds at -1 and no further events fire.
    sim.call("t.Pause", 0.0);
    EXPECT_EQ(sim.value("t.OutputEnabled"), 0.0);
    sim.run(1.0);
    EXPECT_EQ(sim.value("t.Output"), -1.0);
    EXPECT_EQ(sim.value("a.Output"), 8.0);
    EXPECT_EQ(sim.discrete("t", 0), 0.0);

    // Set writes the value even while paused, and it does not count down.
    sim.call("t.Set", 0.5);
    sim.run(1.0);
    EXPECT_EQ(sim.value("t.Output"), 0.5);
    EXPECT_EQ(sim.value("a.Output"), 8.0);

    // After Unpause the value runs from 0.5 through 0.25 and 0 to -0.25 and -0.5. Only the last
    // two steps are below zero, so a goes from 8 to 10.
    sim.call("t.Unpause", 0.0);
    EXPECT_EQ(sim.value("t.OutputEnabled"), 1.0);
    sim.run(1.0);
    EXPECT_EQ(sim.value("t.Output"), -0.5);
    EXPECT_EQ(sim.value("a.Output"), 10.0);

    // Reset reloads Duration and disables. The value then holds at 2 and nothing fires.
    sim.call("t.Reset", 0.0);
    EXPECT_EQ(sim.value("t.Output"), 2.0);
    EXPECT_EQ(sim.value("t.OutputEnabled"), 0.0);
    sim.run(1.0);
    EXPECT_EQ(sim.value("t.Output"), 2.0);
    EXPECT_EQ(sim.value("a.Output"), 10.0);
}

// ---- delay_clamped ----

TEST(DelayClamped, AStepOfTheTargetPullsXIntoTheBand)
{
    // With the default settings and the enable unlinked, the element is active and starts at 0.
    simtest::simulation sim(Block("variable", "u") + Block("delay_clamped", "d", Input("Input", "u.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    EXPECT_EQ(sim.value("d.Output"), 0.0);
    EXPECT_EQ(sim.value("d.InputEnable"), 1.0);  // unlinked: the constant source
    EXPECT_EQ(sim.value("d.OutputClamped"), 0.0);

    // A jump of the target to 10 puts x at 9 after one step. That is the lower edge of the band,
    // which the next test puts at the target ±1, and the clamped flag is raised.
    sim.call("u.Set", 10.0);
    sim.step();
    EXPECT_EQ(sim.value("d.Output"), 9.0);
    EXPECT_EQ(sim.state("d", 0), 9.0);
    EXPECT_EQ(sim.value("d.OutputClamped"), 1.0);
    sim.step();
    // Once inside the band, x keeps closing on the target and the flag drops.
    EXPECT_GT(sim.value("d.Output"), 9.0);
    EXPECT_EQ(sim.value("d.OutputClamped"), 0.0);
    sim.run(2.0);
    EXPECT_NEAR(sim.value("d.Output"), 10.0, 1e-9);
}

TEST(DelayClamped, SettingTheStateLimitsAndKeepsTheFlags)
{
    simtest::simulation sim(Block("variable", "u", Line("float64", "Value", "10")) +
                            Block("delay_clamped", "d", Input("Input", "u.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("d.Output"), 10.0);  // placed at its target
    // With the target at 10, the band runs from 9 to 11. The flag is set when the given value is
    // at or beyond a limit, and cleared when it is strictly inside.
    const struct
    {
        float64 given;
        float64 x;
        float64 clamped;
    } cases[] = {
        {0.0, 9.0, 1.0},  {9.0, 9.0, 1.0},    // on the lower limit the flag stays
        {9.5, 9.5, 0.0},  {12.0, 11.0, 1.0},  {11.0, 11.0, 1.0},  // on the upper limit too
        {10.5, 10.5, 0.0}, {8.0, 9.0, 1.0},   {10.0, 10.0, 0.0},
    };
    for (const auto& c : cases)
    {
        sim.set_state("d", 0, c.given);
        EXPECT_EQ(sim.value("d.Output"), c.x) << c.given;
        EXPECT_EQ(sim.value("d.OutputClamped"), c.clamped) << c.given;
    }
}

TEST(DelayClamped, RateFollowsSmallErrorsAndApproachesSpeedForLargeOnes)
{
    simtest::options settings;
    settings.integrator = simtest::euler;
    simtest::simulation sim(Block("variable", "u") +
                                Block("delay_clamped", "d",
                                      Input("Input", "u.Output") +
                                          Line("vector2_float64", "Threshold", "-2000 2000")),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Every case fits rate = 50 × speed × e / (50|e| + speed), with e = u - x. For example, speed
    // 2 and e = 0.25 give 25 / 14.5. A wide Threshold lets x be placed at 0 against a target of
    // 1000. Speed 0, e = 0 and a zero denominator (speed -50, |e| = 1) all give 0.
    const struct
    {
        const char* speed;
        float64 u;
        float64 x;
        float64 rate;
    } cases[] = {
        {"1", 10.0, 9.0, 50.0 / 51.0},
        {"1", 9.0, 10.0, -50.0 / 51.0},
        {"2", 10.25, 10.0, 25.0 / 14.5},
        {"3", 1000.0, 0.0, 150000.0 / 50003.0},
        {"0", 10.0, 9.0, 0.0},
        {"1", 4.0, 4.0, 0.0},
        {"-50", 1.0, 0.0, 0.0},  // a cancelled denominator gives no motion, not an infinite rate
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("speed ") + c.speed);
        sim.set_text("d.Speed", c.speed);
        sim.call("u.Set", c.u);
        sim.set_state("d", 0, c.x);
        sim.step();
        EXPECT_EQ(sim.derivative("d", 0), c.rate);
        // settings.step is left at its default, so the expected state is built from it rather than
        // from a literal.
        EXPECT_EQ(sim.state("d", 0), c.x + settings.step * c.rate);
    }
}

TEST(DelayClamped, DisabledItNeitherMovesNorLimits)
{
    simtest::simulation sim(Block("variable", "u", Line("float64", "Value", "3")) + Block("variable", "e") +
                            Block("delay_clamped", "d",
                                  Input("Input", "u.Output") + Input("InputEnable", "e.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Placed while disabled, x stays at 0 and is not moved to the target.
    EXPECT_EQ(sim.value("d.Output"), 0.0);  // placed while disabled: not moved to the target
    sim.step();
    EXPECT_EQ(sim.derivative("d", 0), 0.0);
    EXPECT_EQ(sim.value("d.Output"), 0.0);

    sim.set_state("d", 0, 100.0);
    EXPECT_EQ(sim.value("d.Output"), 100.0);
    // Disabled, 100 is taken as given, far above the band of 3 ± 1.
    EXPECT_EQ(sim.value("d.OutputClamped"), 0.0);  // the upper flag is set but disabled
    sim.run(1.0);
    EXPECT_EQ(sim.value("d.Output"), 100.0);
    EXPECT_EQ(sim.derivative("d", 0), 0.0);

    sim.call("e.Set", 1.0);
    // Enabling raises the flag at once, before any step.
    EXPECT_EQ(sim.value("d.OutputClamped"), 1.0);
    sim.step();
    // The next step clamps x to the upper limit, 3 + 1 = 4.
    EXPECT_EQ(sim.value("d.Output"), 4.0);
    EXPECT_EQ(sim.value("d.OutputClamped"), 1.0);
}

// ---- state_frozen ----

TEST(StateFrozen, SamplesWhileEnabledAndHoldsOtherwise)
{
    simtest::simulation sim(Block("variable", "u", Line("float64", "Value", "2")) + Block("variable", "e") +
                            Block("state_frozen", "s", Input("Input", "u.Output") + Input("InputEnable", "e.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    EXPECT_EQ(sim.value("s.Output"), 2.0);  // placing takes the input whatever the enable reads
    const struct
    {
        float64 input;
        float64 enable;
        float64 output;
    } steps[] = {
        {3.0, 0.0, 2.0}, {3.0, 1.0, 3.0}, {4.0, 1.0, 4.0}, {5.0, 0.5, 4.0}, {6.0, 0.51, 6.0}, {7.0, 0.0, 6.0},
    };
    for (const auto& s : steps)
    {
        sim.call("u.Set", s.input);
        sim.call("e.Set", s.enable);
        sim.step();
        EXPECT_EQ(sim.value("s.Output"), s.output) << s.input << " enable " << s.enable;
    }
}

TEST(StateFrozen, ToggleSetAndReset)
{
    simtest::simulation sim(Block("state_frozen", "s"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 before;
        const char* action;
        float64 argument;
        float64 after;
    } cases[] = {
        {0.0, "s.Toggle", 3.0, 3.0}, {3.0, "s.Toggle", 3.0, 0.0}, {0.5, "s.Toggle", 2.0, 2.0},
        {0.6, "s.Toggle", 2.0, 0.0}, {-4.0, "s.Toggle", 0.25, 0.25}, {1.0, "s.Set", -7.5, -7.5},
        {9.0, "s.Reset", 4.0, 0.0},
    };
    for (const auto& c : cases)
    {
        sim.set("s.Value", c.before);
        sim.call(c.action, c.argument);
        EXPECT_EQ(sim.value("s.Output"), c.after) << c.action << " on " << c.before;
    }
}

// ---- discrete_hysteresis ----

TEST(DiscreteHysteresis, FiresWhenTheRoundedInputLeavesTheThreshold)
{
    simtest::simulation sim(Block("variable", "u", Line("float64", "Value", "0.4")) + Block("variable", "count") +
                            Block("discrete_hysteresis", "h", Input("Input", "u.Output") + Events("count.Step")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    EXPECT_EQ(sim.value("h.Output"), 0.0);
    // The output latches the rounded input and fires each event when the rounded input leaves the
    // threshold around it. For example, 1.4 rounds to the latched 1 and holds, while -0.5 rounds
    // to -1 against a latched 2 and fires.
    const struct
    {
        float64 input;
        float64 output;
        float64 fired;  // in total
    } steps[] = {
        {0.6, 1.0, 1.0},   {1.4, 1.0, 1.0},   {1.5, 2.0, 2.0},    // halves away from zero
        {2.4, 2.0, 2.0},   {-0.5, -1.0, 3.0}, {-1.49, -1.0, 3.0}, {-0.2, 0.0, 4.0},
    };
    for (const auto& s : steps)
    {
        sim.call("u.Set", s.input);
        sim.step();
        EXPECT_EQ(sim.value("h.Output"), s.output) << s.input;
        EXPECT_EQ(sim.value("count.Output"), s.fired) << s.input;
    }
}

TEST(DiscreteHysteresis, PlacingLatchesWithoutFiringAndAWideThresholdWaits)
{
    simtest::simulation sim(Block("variable", "u", Line("float64", "Value", "2.6")) + Block("variable", "count") +
                            Block("discrete_hysteresis", "h",
                                  Input("Input", "u.Output") + Events("count.Step") +
                                      Line("float64", "Threshold", "1.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Placing latches the rounded 2.6, which is 3, without firing any event.
    EXPECT_EQ(sim.value("h.Output"), 3.0);
    sim.step();
    EXPECT_EQ(sim.value("count.Output"), 0.0);
    const struct
    {
        float64 input;
        float64 output;
        float64 fired;
    } steps[] = {
        {4.0, 3.0, 0.0}, {1.6, 3.0, 0.0}, {4.5, 5.0, 1.0}, {3.5, 5.0, 1.0}, {3.4, 3.0, 2.0},
    };
    for (const auto& s : steps)
    {
        sim.call("u.Set", s.input);
        sim.step();
        EXPECT_EQ(sim.value("h.Output"), s.output) << s.input;
        EXPECT_EQ(sim.value("count.Output"), s.fired) << s.input;
    }
}
}  // namespace timer_elements_test
