// The multifunction clock on its two buttons: the five pages, the stopwatch and count-down presses,
// the flight time, and which control messages it takes. Stepped with Euler at a quarter second, so
// that the times count exactly.
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/systems/multifunction_clock.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <string>

namespace multifunction_clock_test
{
using record = control_message_record;
constexpr uint32 kPress = record::kFromControl | record::kPrepared;

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// The clock "mc" on the buttons "ClockControl" and "ClockSelect", its times from the variables
// utc, local and enabled.
std::string Clock(const std::string& control = "ClockControl", const std::string& extra = "")
{
    return Block("variable", "utc", Line("float64", "Value", "43200")) +
           Block("variable", "local", Line("float64", "Value", "46800")) + Block("variable", "enabled") +
           Block("multifunction_clock", "mc",
                 Line("string8", "InputControl", control) + Line("string8", "InputSelect", "ClockSelect") +
                     Line("zvgetinput<double>", "InputUniversalTime", "utc.Output") +
                     Line("zvgetinput<double>", "InputLocalTime", "local.Output") +
                     Line("zvgetinput<double>", "InputFlightTimeEnabled", "enabled.Output") + extra);
}

simtest::options QuarterSeconds()
{
    simtest::options settings;
    settings.step = 0.25;
    settings.integrator = simtest::euler;
    return settings;
}

// One press, taken at the end of the next step.
void Press(simtest::simulation& sim, const char* button, uint32 flags = kPress)
{
    sim.send(button, 1.0, flags);
    sim.step();
}

void GoToPage(simtest::simulation& sim, int page)
{
    while (sim.value("mc.OutputPage") != page)
        Press(sim, "ClockSelect");
}

TEST(MultifunctionClock, FiveSelectPressesGoRoundThePages)
{
    simtest::simulation sim(Clock(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    uint32 words[3] = {};
    EXPECT_EQ(sim.element<multifunction_clock>("mc")->GetStateDescriptors(words), 3);
    for (const uint32 word : words)
        EXPECT_EQ(word, 0x20000u);
    EXPECT_EQ(sim.value("mc.OutputPage"), 0.0);
    EXPECT_EQ(sim.value("mc.Output"), 43200.0);
    EXPECT_EQ(sim.state("mc", 2), 60.0);  // the preset, loaded at initialisation

    sim.set_state("mc", 0, 7.0);
    sim.set_state("mc", 1, 8.0);
    sim.set_state("mc", 2, 9.0);
    const float64 shown[] = {46800.0, 7.0, 8.0, 9.0, 43200.0};
    for (int press = 0; press < 5; ++press)
    {
        Press(sim, "ClockSelect");
        EXPECT_EQ(sim.value("mc.OutputPage"), float64((press + 1) % 5));
        EXPECT_EQ(sim.value("mc.Output"), shown[press]) << "press " << press + 1;
    }
    // An input is read on its own page only, at the moment of reading.
    sim.call("utc.Set", 100.0);
    EXPECT_EQ(sim.value("mc.Output"), 100.0);
}

TEST(MultifunctionClock, StopwatchStartsStopsResetsAndStartsAgain)
{
    simtest::simulation sim(Clock(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    GoToPage(sim, 3);
    sim.run(1.0);
    EXPECT_EQ(sim.value("mc.Output"), 0.0);
    const struct
    {
        const char* what;
        float64 after_press;
        float64 a_second_later;
    } presses[] = {
        {"start", 0.0, 1.0},  // counting from the step after the one that took the press
        {"stop", 1.25, 1.25},
        {"reset", 0.0, 0.0},
        {"start again", 0.0, 1.0},
    };
    for (const auto& p : presses)
    {
        Press(sim, "ClockControl");
        EXPECT_EQ(sim.value("mc.Output"), p.after_press) << p.what;
        sim.run(1.0);
        EXPECT_EQ(sim.value("mc.Output"), p.a_second_later) << p.what;
        EXPECT_EQ(sim.state("mc", 1), p.a_second_later) << p.what;
    }
}

TEST(MultifunctionClock, CountDownRunsOutSettlesAtZeroAndReloads)
{
    simtest::simulation sim(Clock(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    GoToPage(sim, 4);
    EXPECT_EQ(sim.value("mc.Output"), 60.0);
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 0.0);
    Press(sim, "ClockControl");  // start
    sim.run(60.0);
    EXPECT_EQ(sim.value("mc.Output"), 0.0);
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 1.0);
    sim.run(5.0);
    EXPECT_EQ(sim.value("mc.Output"), 0.0);  // does not count on

    // Below zero it comes back up towards zero instead of counting on.
    sim.set_state("mc", 2, -0.5);
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 1.0);
    sim.step();
    EXPECT_EQ(sim.derivative("mc", 2), 0.5);
    EXPECT_EQ(sim.value("mc.Output"), -0.375);
    sim.run(10.0);
    EXPECT_LT(sim.value("mc.Output"), 0.0);
    EXPECT_GT(sim.value("mc.Output"), -0.001);

    // Run out, a press reloads the preset stopped; the next starts it.
    Press(sim, "ClockControl");
    EXPECT_EQ(sim.value("mc.Output"), 60.0);
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 0.0);
    sim.run(1.0);
    EXPECT_EQ(sim.value("mc.Output"), 60.0);
    Press(sim, "ClockControl");
    sim.run(1.0);
    EXPECT_EQ(sim.value("mc.Output"), 59.0);
    // A press while it counts pauses it, the next resumes it.
    Press(sim, "ClockControl");
    const float64 paused = sim.value("mc.Output");
    EXPECT_EQ(paused, 58.75);
    sim.run(2.0);
    EXPECT_EQ(sim.value("mc.Output"), paused);
    Press(sim, "ClockControl");
    sim.run(1.0);
    EXPECT_EQ(sim.value("mc.Output"), paused - 1.0);
}

TEST(MultifunctionClock, TheCountDownPresetComesFromItsSetting)
{
    simtest::simulation sim(Clock("ClockControl", Line("float64", "CountDownTime", "2")), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    GoToPage(sim, 4);
    EXPECT_EQ(sim.value("mc.Output"), 2.0);
    Press(sim, "ClockControl");
    sim.run(1.75);
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 0.0);
    sim.step();
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 1.0);
    // 0.001 is the edge: just above it the time is not up.
    sim.set_state("mc", 2, 0.001);
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 0.0);
    sim.set_state("mc", 2, 0.00099);
    EXPECT_EQ(sim.value("mc.OutputTimeUp"), 1.0);
}

TEST(MultifunctionClock, FlightTimeRunsWhileEnabledOnEveryPageAndItsPressClearsIt)
{
    simtest::simulation sim(Clock(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 enabled;
        float64 flight_time;  // after a second more
    } seconds[] = {{0.0, 0.0}, {0.5, 1.0}, {1.0, 2.0}, {-1.0, 2.0}, {0.001, 3.0}};
    for (const auto& s : seconds)
    {
        sim.call("enabled.Set", s.enabled);
        sim.run(1.0);
        EXPECT_EQ(sim.state("mc", 0), s.flight_time) << s.enabled;
    }
    EXPECT_EQ(sim.value("mc.Output"), 43200.0);
    // Pages 0 and 1 ignore the control button.
    Press(sim, "ClockControl");
    Press(sim, "ClockSelect");
    Press(sim, "ClockControl");
    EXPECT_EQ(sim.state("mc", 0), 3.75);
    Press(sim, "ClockSelect");
    EXPECT_EQ(sim.value("mc.Output"), 4.0);
    Press(sim, "ClockControl");
    EXPECT_EQ(sim.value("mc.Output"), 0.0);
    sim.run(1.0);
    EXPECT_EQ(sim.value("mc.Output"), 1.0);
}

TEST(MultifunctionClock, OnlyCockpitRecordsAreTakenAndSelectWinsOverControl)
{
    const struct
    {
        uint32 flags;
        bool taken;
    } records[] = {
        {record::kFromControl, true},
        {kPress | record::kStep, true},
        {record::kFromControl | record::kFromElement, false},  // both origins: an element's
        {record::kFromElement, false},
        {0, false},
        {record::kPrepared, false},
    };
    for (const auto& r : records)
    {
        SCOPED_TRACE(r.flags);
        simtest::simulation sim(Clock(), QuarterSeconds());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Press(sim, "ClockSelect", r.flags);
        EXPECT_EQ(sim.value("mc.OutputPage"), r.taken ? 1.0 : 0.0);
        GoToPage(sim, 3);
        Press(sim, "ClockControl", r.flags);
        sim.run(1.0);
        EXPECT_EQ(sim.value("mc.Output"), r.taken ? 1.0 : 0.0);
    }

    // Another name, or the value of a record, changes nothing.
    simtest::simulation sim(Clock(), QuarterSeconds());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Press(sim, "ClockSelect ", kPress);
    Press(sim, "clockselect", kPress);
    EXPECT_EQ(sim.value("mc.OutputPage"), 0.0);
    sim.send("ClockSelect", -7.0, kPress);
    sim.send("ClockSelect", 0.0, kPress);
    sim.step();
    EXPECT_EQ(sim.value("mc.OutputPage"), 2.0);  // two records of one round, one page each

    // With both buttons on one name every press selects.
    simtest::simulation same(Clock("ClockSelect"), QuarterSeconds());
    ASSERT_TRUE(same.loaded()) << same.log();
    GoToPage(same, 3);
    Press(same, "ClockSelect");
    EXPECT_EQ(same.value("mc.OutputPage"), 4.0);
    same.run(1.0);
    EXPECT_EQ(same.state("mc", 1), 0.0);  // the stopwatch did not start
    EXPECT_EQ(same.value("mc.Output"), 60.0);
}
}  // namespace multifunction_clock_test
