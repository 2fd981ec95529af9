// The automatic brake wired to settable inputs: selection against its strength and delay map,
// stepping, toggling and the rejected-takeoff setting, the trigger timer and engagement, the pedal
// override, the warnings, and the control messages it takes.
#include "simulation/systems/auto_brake.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace auto_brake_test
{
using record = control_message_record;
// A quiet NaN stands for "no number": as a selection it falls to the lowest position, and as a
// warning-timer state it reads back as 0.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// Positions 1 to 3 only: nothing below 1 can be selected.
const char* const kMap = "(1 0.3 2) (2 0.6 1) (3 1 0)";
// The same with an off position.
const char* const kOffMap = "(0 0 0) (1 0.3 2) (2 0.6 1) (3 1 0)";

// Opens a block with its type, its name and a trailing 0, then the body, then a closing ">". For
// example, Block("variable", "trigger") gives "    <[variable][trigger][0]\n    >\n".
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// One indented entry of a block, holding its type, name and value.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Wires a double input of the brake to another element's output, such as "trigger.Output".
std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// The brake "ab" on the message "AutobrakeSelect", reading the variables trigger, left, right,
// speed and ground.
std::string Brake(const std::string& map, const std::string& settings = "")
{
    // The five variables come before the brake so that its inputs can name them, and each one is
    // later driven through its "Set" action.
    std::string text;
    for (const char* name : {"trigger", "left", "right", "speed", "ground"})
        text += Block("variable", name);
    // The settings go last, after the fixed name, map and input lines, so each test can add float
    // or bool entries without touching the wiring.
    return text + Block("auto_brake", "ab",
                        Line("string8", "InputPosition", "AutobrakeSelect") +
                            Line("list_vector3_float64", "StrengthDelayMap", map) + Input("InputTrigger", "trigger.Output") +
                            Input("InputLeftBrake", "left.Output") + Input("InputRightBrake", "right.Output") +
                            Input("InputGroundSpeed", "speed.Output") + Input("InputGround", "ground.Output") +
                            settings);
}

// A float64 entry. Its value stays text, so "3" is written and not 3.0.
std::string Setting(const std::string& name, const std::string& value) { return Line("float64", name, value); }
// A bool entry written as the literal text true or false.
std::string Flag(const std::string& name, bool on) { return Line("bool", name, on ? "true" : "false"); }

// One call on the brake: the action is reached as "ab." plus the name, and the argument is passed
// even where the action ignores it, as with Reset.
struct action
{
    const char* name;
    float64 argument;
};

// After the actions: the selection, the entry taken from the map and the rejected-takeoff flag.
struct selection_case
{
    // The SCOPED_TRACE label, so that a failure names its case.
    const char* what;
    std::string map;
    std::string settings;
    std::vector<action> actions;
    // The expected "ab.Output", which is the selection after limiting and not the map entry.
    float64 selected;
    // Strength and delay are read from the brake's members, not from outputs.
    float64 strength;
    float64 delay;
    bool rejected_takeoff;
};

TEST(AutoBrake, SelectionFollowsTheMap)
{
    // With stepping onto the rejected-takeoff position switched off, a step that would land on it
    // is dropped.
    const std::string no_step_to_rto = Flag("StepToRejectedTakeoffPosition", false);
    // The -1 entry is the rejected-takeoff position, with strength 1 and delay 0.
    const std::string rto_map = "(-1 1 0) (0 0 0) (1 0.3 2) (2 0.6 1)";
    // Worked case: 2.4 lies in entry 2's window (1.5, 2.5], so it gives strength 0.6 and delay 1
    // while the output keeps 2.4. Exactly 1.5 still falls in entry 1's window, and 2.5 in entry
    // 2's. With an empty map the selection is only limited to [0, 1] and the strength and delay
    // stay 0.
    const std::vector<selection_case> cases = {
        {"empty map: limited to [0, 1], nothing found", "", "", {{"Set", 0.7}}, 0.7, 0, 0, false},
        {"empty map: above", "", "", {{"Set", 5}}, 1, 0, 0, false},
        {"empty map: below", "", "", {{"Set", -2}}, 0, 0, 0, false},
        {"nearest entry", kMap, "", {{"Set", 2.4}}, 2.4, 0.6, 1, false},
        {"limited to the last entry", kMap, "", {{"Set", 5}}, 3, 1.0, 0, false},
        {"limited to the first entry", kMap, "", {{"Set", 0}}, 1, 0.3, 2, false},
        {"window is open below, closed above", kMap, "", {{"Set", 1.5}}, 1.5, 0.3, 2, false},
        {"upper window edge", kMap, "", {{"Set", 2.5}}, 2.5, 0.6, 1, false},
        {"no number counts as the lowest position", kMap, "", {{"Set", 3}, {"Set", kNaN}}, 1, 0.3, 2, false},
        {"between entries the last entry holds", "(0 0 0) (2 0.6 1)", "", {{"Set", 2}, {"Set", 1}}, 1, 0.6, 1, false},
        {"toggle on the selection clears it", kOffMap, "", {{"Set", 2}, {"Toggle", 2}}, 0, 0, 0, false},
        {"toggle to 0 stays inside a map without an off entry", kMap, "", {{"Set", 2}, {"Toggle", 2}}, 1, 0.3, 2, false},
        {"toggle to another position", kOffMap, "", {{"Set", 2}, {"Toggle", 3}}, 3, 1.0, 0, false},
        {"step up", kOffMap, "", {{"Set", 1}, {"Step", 1}}, 2, 0.6, 1, false},
        {"a step onto the rejected-takeoff position is ignored", rto_map, no_step_to_rto, {{"Step", -1}}, 0, 0, 0, false},
        {"other steps are taken", kOffMap, no_step_to_rto, {{"Step", 1}}, 1, 0.3, 2, false},
        {"stepping onto the rejected-takeoff position", rto_map, "", {{"Step", -1}}, -1, 1, 0, true},
        {"reset clears the entry and the selection", kMap, "", {{"Set", 2}, {"Reset", 0}}, 0, 0, 0, false},
        {"reset keeps the selection when stepping avoids the rejected-takeoff position", kMap, no_step_to_rto,
         {{"Set", 2}, {"Reset", 0}}, 2, 0, 0, false},
    };
    // Each case builds a fresh simulation, so no selection or flag carries from one case to the
    // next.
    for (const selection_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Brake(c.map, c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (const action& a : c.actions)
            sim.call(std::string("ab.") + a.name, a.argument);
        // No step is taken, so the brake is never engaged here, and OutputDecelerating is expected
        // to be 0 in every case.
        const auto* brake = sim.element<auto_brake>("ab");
        EXPECT_EQ(sim.value("ab.Output"), c.selected);
        EXPECT_EQ(brake->strength, c.strength);
        EXPECT_EQ(brake->delay, c.delay);
        EXPECT_EQ(brake->PositionIsRejectedTakeoff, c.rejected_takeoff);
        EXPECT_EQ(sim.value("ab.OutputRejectedTakeOffArmed"), c.rejected_takeoff ? 1.0 : 0.0);
        // OutputStrength reports -1 while the rejected-takeoff position is in force, and the
        // selection otherwise.
        EXPECT_EQ(sim.value("ab.OutputStrength"), c.rejected_takeoff ? -1.0 : c.selected);
        EXPECT_EQ(sim.value("ab.OutputDecelerating"), 0.0);
    }
}

// Cases for the rejected-takeoff press, which depend on whether the aircraft is on the ground and
// on how often the press is made.
struct rto_case
{
    const char* what;
    std::string settings;
    bool on_ground;
    // The number of "SetRejectedTakeoff" calls made after selecting position 2.
    int presses;
    float64 selected;
    float64 strength;
    bool rejected_takeoff;
};

TEST(AutoBrake, RejectedTakeoffSetting)
{
    // Here the rejected-takeoff setting is kept as a flag beside the selection, and the selection
    // itself stays at 2.
    const std::string fixed = Flag("StepToRejectedTakeoffPosition", false);
    // Clearing the selection on disengage turns a second press, or a press in the air, into a full
    // clear to 0.
    const std::string stepping_reset = Flag("ResetPositionOnDisengage", true);
    const std::vector<rto_case> cases = {
        {"on the ground as a flag beside the selection", fixed, true, 1, 2, 1.0, true},
        {"the flag toggles back", fixed, true, 2, 2, 0.0, false},
        {"on the ground as a position", "", true, 1, -1, 1.0, true},
        {"a second press keeps the position", "", true, 2, -1, 1.0, true},
        {"a second press clears it with reset on disengage", stepping_reset, true, 2, 0, 0.0, false},
        {"in the air it clears the entry", "", false, 1, 2, 0.0, false},
        {"in the air with reset on disengage it clears the selection", stepping_reset, false, 1, 0, 0.0, false},
    };
    for (const rto_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // WarningShort is 3, and every case, on the ground or in the air, expects the timer at 3
        // after its presses.
        simtest::simulation sim(Brake("(-1 1 0) (0 0 0) (1 0.3 2) (2 0.6 1)", c.settings + Setting("WarningShort", "3")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The ground signal is set before the selection and the presses, so the presses see it.
        sim.call("ground.Set", c.on_ground ? 1.0 : 0.0);
        sim.call("ab.Set", 2);
        auto* brake = sim.element<auto_brake>("ab");
        // The timer is zeroed after Set(2) so that the 3 checked below can only come from the
        // presses.
        brake->warning_timer = 0.0;
        for (int i = 0; i < c.presses; ++i)
            sim.call("ab.SetRejectedTakeoff", 0);
        EXPECT_EQ(sim.value("ab.Output"), c.selected);
        EXPECT_EQ(brake->strength, c.strength);
        EXPECT_EQ(brake->PositionIsRejectedTakeoff, c.rejected_takeoff);
        EXPECT_EQ(sim.value("ab.OutputStrength"), c.rejected_takeoff ? -1.0 : c.selected);
        EXPECT_EQ(brake->warning_timer, 3.0);
    }
}

// Trigger true at 30 m/s above a threshold of 10 m/s, steps of 1/8 s so that the timer is exact.
class AutoBrakeRunning : public ::testing::Test
{
protected:
    // A step of 0.125 is exact in binary, so the trigger timer hits 1.0 and 2.0 with no rounding.
    void Load(const std::string& map, const std::string& settings = "")
    {
        simtest::options options;
        options.step = 0.125;
        sim = std::make_unique<simtest::simulation>(Brake(map, Setting("ThresholdGroundSpeed", "10") + settings),
                                                    options);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        brake = sim->element<auto_brake>("ab");
        // With the trigger true and 30 m/s above the 10 m/s threshold, the timer runs as soon as
        // something is selected.
        sim->call("trigger.Set", 1);
        sim->call("speed.Set", -30);  // the magnitude counts
    }

    // Selects and runs until engaged just after the delay.
    void Engage(float64 position, int steps)
    {
        // Discrete state 0 is the engagement flag. For example, a delay of 1 needs 9 steps of
        // 0.125: the timer reaches 1.0 after 8, and the flag is set on the 9th.
        sim->call("ab.Set", position);
        sim->step(steps);
        ASSERT_EQ(sim->discrete("ab", 0), 1.0);
    }

    // Rebuilt by each Load, so a test may call Load more than once.
    std::unique_ptr<simtest::simulation> sim;
    // Points into the current simulation and is refreshed by Load.
    auto_brake* brake = nullptr;
};

TEST_F(AutoBrakeRunning, EngagesAtTheFirstStepAfterTheDelay)
{
    Load(kMap);
    sim->call("left.Set", 0.05);
    sim->call("right.Set", 0.07);
    sim->call("ab.Set", 2);  // strength 0.6, delay 1
    for (int i = 1; i <= 8; ++i)
    {
        sim->step();
        // State 0 is the trigger timer, and it grows at rate 1 while counting.
        EXPECT_EQ(sim->state("ab", 0), 0.125 * i);
        EXPECT_EQ(sim->derivative("ab", 0), 1.0);
        // The flag stays 0 even at t = 1.0, since engagement comes only on the step after the
        // delay is reached.
        EXPECT_EQ(sim->discrete("ab", 0), 0.0) << "t = " << sim->state("ab", 0);
        // Before engagement the pedal inputs pass straight to the outputs.
        EXPECT_EQ(sim->value("ab.OutputLeft"), 0.05);
        EXPECT_EQ(sim->value("ab.OutputRight"), 0.07);
    }
    sim->step();
    EXPECT_EQ(sim->discrete("ab", 0), 1.0);
    // Once engaged, both sides take the strength and the pedals no longer show.
    EXPECT_EQ(sim->value("ab.OutputLeft"), 0.6);
    EXPECT_EQ(sim->value("ab.OutputRight"), 0.6);
    EXPECT_EQ(sim->value("ab.OutputDecelerating"), 1.0);

    // Slower than the threshold it stays engaged and the timer holds.
    sim->call("speed.Set", 5);
    // Below the threshold the derivative is 0, so the timer holds at 1.125 and the brake stays
    // engaged.
    sim->step(2);
    EXPECT_EQ(sim->discrete("ab", 0), 1.0);
    EXPECT_EQ(sim->derivative("ab", 0), 0.0);
    EXPECT_EQ(sim->state("ab", 0), 1.125);
}

TEST_F(AutoBrakeRunning, TimerNeedsTriggerAndSpeed)
{
    Load(kMap);
    // Position 3 has no delay, so the first step with the timer allowed to run engages.
    sim->call("ab.Set", 3);  // strength 1, no delay
    // 9.5 is below the threshold of 10, so after 4 steps the timer is still 0.
    sim->call("speed.Set", 9.5);
    sim->step(4);
    EXPECT_EQ(sim->state("ab", 0), 0.0);
    EXPECT_EQ(sim->discrete("ab", 0), 0.0);

    sim->call("speed.Set", 10);  // the threshold itself is enough
    sim->step();
    EXPECT_EQ(sim->discrete("ab", 0), 1.0);

    EXPECT_EQ(sim->value("ab.OutputLeft"), 1.0);
}

// GetDerivatives is called directly with y, and the expected timer rate is checked for each mix of
// trigger, speed, pedals and engagement.
TEST_F(AutoBrakeRunning, TimerDerivativeCases)
{
    Load(kMap);
    sim->call("ab.Set", 2);
    // The member is set to match y[0], so both hold the same timer value.
    brake->trigger_timer = 0.25;
    // y[1] = 4 is a warning timer above zero, and every case expects it to count down at rate -1.
    float64 y[2] = {0.25, 4.0};
    float64 d[2] = {};
    const struct
    {
        const char* what;
        float64 trigger, speed, left, right;
        bool engaged;
        float64 expected;
    } cases[] = {
        {"running", 1, 30, 0, 0, false, 1.0},
        {"a pedal at the threshold stops it", 1, 30, 1.1, 0, false, 0.0},
        {"the right pedal too", 1, 30, 0, 1.1, false, 0.0},
        {"below the threshold a pedal is no override when not engaged", 1, 30, 0.9, 0.9, false, 1.0},
        {"above the strength while engaged", 1, 30, 0, 0.61, true, 0.0},
        {"at the strength while engaged", 1, 30, 0.6, 0.6, true, 1.0},
        {"engaged keeps it running without trigger", 0, 30, 0, 0, true, 1.0},
        {"engaged and slow holds it", 0, 3, 0, 0, true, 0.0},
        {"neither: it falls back", 0, 30, 0, 0, false, -25.0},
        {"slow: it falls back", 1, 3, 0, 0, false, -25.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sim->call("trigger.Set", c.trigger);
        sim->call("speed.Set", c.speed);
        sim->call("left.Set", c.left);
        sim->call("right.Set", c.right);
        // Setting engaged directly picks the branch without stepping to engagement.
        brake->engaged = c.engaged;
        brake->GetDerivatives(0.0, y, d);
        EXPECT_EQ(d[0], c.expected);
        EXPECT_EQ(d[1], -1.0);
    }
}

TEST_F(AutoBrakeRunning, PedalDisengagesVoluntarilyAndKeepsTheSelection)
{
    Load(kMap, Setting("WarningShort", "0.5"));
    // Delay 2 at 0.125 per step: the timer reaches 2.0 after 16 steps and engages on the 17th.
    Engage(1, 17);  // strength 0.3, delay 2
    // Discrete state 1 is the warning level. A voluntary disengage without reset must leave it
    // unchanged.
    const float64 level = sim->discrete("ab", 1);
    // A pedal of 0.5 is above the strength of 0.3, so the next step disengages and the pedal shows
    // on the output.
    sim->call("left.Set", 0.5);
    sim->step();
    EXPECT_EQ(sim->discrete("ab", 0), 0.0);
    EXPECT_EQ(sim->value("ab.Output"), 1.0);
    EXPECT_EQ(sim->value("ab.OutputLeft"), 0.5);
    EXPECT_EQ(sim->value("ab.OutputRight"), 0.0);
    EXPECT_EQ(sim->discrete("ab", 1), level);
    // With the trigger still true it does not take over again from the pedal.
    sim->step(8);
    EXPECT_EQ(sim->discrete("ab", 0), 0.0);
    EXPECT_EQ(sim->value("ab.OutputLeft"), 0.5);
    // Releasing the pedal is not enough; selecting again arms it.
    sim->call("left.Set", 0.0);
    sim->step();
    EXPECT_EQ(sim->discrete("ab", 0), 0.0);
    // Selecting again is enough for a single step to engage.
    sim->call("ab.Set", 1);
    sim->step();
    EXPECT_EQ(sim->discrete("ab", 0), 1.0);
    EXPECT_EQ(sim->value("ab.OutputLeft"), 0.3);
}

TEST_F(AutoBrakeRunning, PedalWithResetClearsTheSelectionWithALongWarning)
{
    // With reset on disengage, a pedal override clears the selection to the off entry and raises
    // warning level 1.
    Load(kOffMap, Flag("ResetPositionOnDisengage", true) + Setting("WarningLong", "4"));
    Engage(2, 9);
    // 0.7 on the right pedal is above the strength of 0.6.
    sim->call("right.Set", 0.7);
    sim->step();
    EXPECT_EQ(sim->discrete("ab", 0), 0.0);
    EXPECT_EQ(sim->value("ab.Output"), 0.0);
    EXPECT_EQ(brake->strength, 0.0);
    EXPECT_EQ(sim->discrete("ab", 1), 1.0);
    EXPECT_EQ(sim->value("ab.OutputWarning"), 1.0);
    EXPECT_EQ(sim->value("ab.OutputRight"), 0.7);
}

TEST_F(AutoBrakeRunning, LostTriggerDisengagesInvoluntarily)
{
    for (bool reset : {false, true})
    {
        SCOPED_TRACE(reset ? "reset on disengage" : "selection kept");
        // Both settings are run, and each Load builds a fresh simulation.
        Load(kOffMap, Flag("ResetPositionOnDisengage", reset) + Setting("WarningLong", "4"));
        Engage(2, 9);
        sim->call("trigger.Set", 0);
        sim->step();
        EXPECT_EQ(sim->discrete("ab", 0), 0.0);
        EXPECT_EQ(sim->value("ab.Output"), reset ? 0.0 : 2.0);
        // Strength and delay are cleared even when the selection of 2 is kept.
        EXPECT_EQ(brake->strength, 0.0);
        EXPECT_EQ(brake->delay, 0.0);
        // Losing the trigger gives warning level 2 whether or not the selection is reset.
        EXPECT_EQ(sim->discrete("ab", 1), 2.0);
        EXPECT_EQ(sim->value("ab.OutputWarning"), 2.0);
        EXPECT_EQ(sim->value("ab.OutputLeft"), 0.0);
    }
}

TEST_F(AutoBrakeRunning, DisengageActionsOnlyActWhileEngaged)
{
    Load(kOffMap, Setting("WarningLong", "4"));
    sim->call("ab.Set", 2);
    brake->warning_timer = 0.0;
    // Before engagement, neither action touches the warning timer or the strength of 0.6.
    sim->call("ab.DisengageInoluntary", 0);
    sim->call("ab.DisengageVoluntary", 0);
    EXPECT_EQ(brake->warning_timer, 0.0);
    EXPECT_EQ(brake->strength, 0.6);

    Engage(2, 9);
    sim->call("ab.DisengageInoluntary", 0);
    EXPECT_EQ(sim->value("ab.OutputDecelerating"), 0.0);
    // Once engaged, the action sets level 2, starts the long warning of 4 and clears the strength.
    EXPECT_EQ(brake->warning_level, 2.0);
    EXPECT_EQ(brake->warning_timer, 4.0);
    EXPECT_EQ(brake->strength, 0.0);
}

TEST_F(AutoBrakeRunning, SelectingWhileEngagedMovesTheTimerWithoutWarning)
{
    Load(kMap, Setting("WarningShort", "2"));
    // Delay 1 at 0.125 per step: engaged after 9 steps, with the timer at 1.125.
    Engage(2, 9);  // t = 1.125
    brake->warning_timer = 0.0;
    // The timer moves to the new delay of 2, no warning is raised, and the output takes strength
    // 0.3 at once.
    sim->call("ab.Set", 1);  // delay 2
    EXPECT_EQ(brake->trigger_timer, 2.0);
    EXPECT_EQ(brake->warning_timer, 0.0);
    EXPECT_EQ(sim->value("ab.OutputLeft"), 0.3);
    // Position 3 has delay 0, so the timer keeps its 2.
    sim->call("ab.Set", 3);  // delay 0: the timer keeps its value
    EXPECT_EQ(brake->trigger_timer, 2.0);
    EXPECT_EQ(sim->value("ab.OutputLeft"), 1.0);
}

TEST_F(AutoBrakeRunning, WarningsCountDownAndNeverBelowZero)
{
    Load(kOffMap, Setting("WarningShort", "0.5") + Setting("WarningLong", "7"));
    sim->call("trigger.Set", 0);
    sim->call("ab.Set", 2);
    // A new selection with the trigger false raises the short warning: level 1 for 0.5 s.
    EXPECT_EQ(sim->value("ab.OutputWarning"), 1.0);
    sim->step(3);
    // After 3 steps 0.5 − 0.375 = 0.125 remains, and the warning still shows.
    EXPECT_EQ(sim->state("ab", 1), 0.125);
    EXPECT_EQ(sim->value("ab.OutputWarning"), 1.0);
    sim->step();
    EXPECT_EQ(sim->state("ab", 1), 0.0);
    EXPECT_EQ(sim->value("ab.OutputWarning"), 0.0);
    sim->step();
    EXPECT_EQ(sim->state("ab", 1), 0.0);  // would be -0.125 unclamped
    // Values set from outside are read back as 0, whether negative or NaN.
    sim->set_state("ab", 1, -5);
    EXPECT_EQ(brake->warning_timer, 0.0);
    sim->set_state("ab", 1, kNaN);
    EXPECT_EQ(brake->warning_timer, 0.0);

    // Between half the threshold and the threshold with the trigger: the long warning.
    const struct
    {
        // With the trigger true and a speed magnitude strictly between 5 and 10, level 2 and the
        // long timer of 7 are expected. Exactly 5, exactly 10, or the trigger false gives level 1
        // and 0.5. A speed of -6 counts by its magnitude.
        float64 speed, trigger, level, timer;
    } cases[] = {
        {6, 1, 2, 7}, {5, 1, 1, 0.5}, {10, 1, 1, 0.5}, {6, 0, 1, 0.5}, {-6, 1, 2, 7},
    };
    float64 position = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        sim->call("speed.Set", c.speed);
        sim->call("trigger.Set", c.trigger);
        // The position alternates between 1 and 2, so each Set is a new selection and raises a
        // warning.
        position = position == 1 ? 2 : 1;
        sim->call("ab.Set", position);
        EXPECT_EQ(brake->warning_level, c.level);
        EXPECT_EQ(brake->warning_timer, c.timer);
        EXPECT_EQ(sim->value("ab.OutputWarning"), c.level);
    }

    // The same selection again raises nothing, but a zero strength silences the warning.
    sim->call("trigger.Set", 0);
    // The last case left position 1 with a timer of 0.5. Set(0) selects the off entry and leaves
    // the timer at 0.5.
    sim->call("ab.Set", 0);
    EXPECT_EQ(brake->warning_timer, 0.5);
    // After one step the timer would be 0.375. The same selection of 0 again, with its zero
    // strength, brings the timer to 0.
    sim->step();
    sim->call("ab.Set", 0);
    EXPECT_EQ(brake->warning_timer, 0.0);
    EXPECT_EQ(sim->value("ab.OutputWarning"), 0.0);
}

TEST_F(AutoBrakeRunning, EmptyMapNeverEngages)
{
    Load("");
    // With an empty map, Set(1) is limited to [0, 1] and gives strength 0. Twenty steps are 2.5 s
    // without engagement.
    sim->call("ab.Set", 1);
    sim->step(20);
    EXPECT_EQ(sim->discrete("ab", 0), 0.0);
    EXPECT_EQ(sim->value("ab.OutputLeft"), 0.0);
}

TEST_F(AutoBrakeRunning, RefreshClearsEngagementAndKeepsTheSelection)
{
    Load(kMap);
    Engage(2, 9);
    // Refresh clears engagement and both timers but keeps the selection of 2 and its strength.
    brake->Refresh();
    EXPECT_FALSE(brake->engaged);
    EXPECT_EQ(brake->trigger_timer, 0.0);
    EXPECT_EQ(brake->warning_timer, 0.0);
    EXPECT_EQ(sim->value("ab.Output"), 2.0);
    EXPECT_EQ(brake->strength, 0.6);

    // With the flag set, Refresh gives strength 1 and delay 0, even though kMap holds no such
    // entry.
    brake->PositionIsRejectedTakeoff = true;
    brake->Refresh();
    EXPECT_EQ(brake->strength, 1.0);
    EXPECT_EQ(brake->delay, 0.0);
}

TEST_F(AutoBrakeRunning, DiscreteStatesFromOutside)
{
    Load(kMap);
    // A flag of 0.7 is read as engaged and reported back as exactly 1.0, while the warning level
    // passes through unchanged.
    const float64 z[2] = {0.7, 2.0};
    brake->SetDiscreteState(z);
    EXPECT_TRUE(brake->engaged);
    EXPECT_EQ(brake->warning_level, 2.0);
    float64 out[2] = {};
    brake->GetDiscreteState(out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
}

struct message_case
{
    const char* what;
    float64 before;
    const char* name;
    float64 value;
    uint32 flags;
    float64 after;
};

TEST(AutoBrake, PositionMessages)
{
    // Order of qualifiers: a value wins over a toggle, and a toggle over a step. A control origin
    // alone acts as a value, and anything from an element is ignored. For example, a toggle of 2
    // on selection 2 gives 0, and a step of 1 from 1 gives 2.
    const std::vector<message_case> cases = {
        {"from an element: ignored", 1, "AutobrakeSelect", 3, record::kFromElement | record::kFromControl, 1},
        {"from a cockpit control without qualifiers", 1, "AutobrakeSelect", 3, record::kFromControl, 3},
        {"value", 1, "AutobrakeSelect", 2, record::kValue, 2},
        {"value before toggle", 2, "AutobrakeSelect", 2, record::kValue | record::kToggle, 2},
        {"toggle", 2, "AutobrakeSelect", 2, record::kToggle | record::kFromControl, 0},
        {"toggle before step", 1, "AutobrakeSelect", 2, record::kToggle | record::kStep, 2},
        {"step", 1, "AutobrakeSelect", 1, record::kStep | record::kFromControl, 2},
        {"no origin, no qualifier: nothing", 1, "AutobrakeSelect", 3, 0, 1},
        {"another name", 1, "SpeedBrake", 3, record::kValue, 1},
    };
    for (const message_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Brake(kOffMap));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Each case starts from its own selection in a fresh simulation.
        sim.call("ab.Set", c.before);
        sim.send(c.name, c.value, c.flags);
        // The effect is read only after a step.
        sim.step();
        EXPECT_EQ(sim.value("ab.Output"), c.after);
    }
}

TEST_F(AutoBrakeRunning, DisengageMessages)
{
    const struct
    {
        const char* name;
        uint32 flags;
        bool reset;
        bool disengaged;
    } cases[] = {
        {"AutobrakeDisengage", record::kActive, false, true},
        {"AutobrakeFault", record::kActive | record::kFromElement, false, true},
        {"AutobrakeDisengage", record::kActive | record::kFromControl, true, true},
        {"AutobrakeDisengage", record::kFromControl, false, false},
        {"AutobrakeFault", record::kValue, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags));
        // A fresh simulation for each case, engaged at position 2 before the message is sent.
        Load(kOffMap, Flag("ResetPositionOnDisengage", c.reset) + Setting("WarningLong", "4"));
        Engage(2, 9);
        sim->send(c.name, 1, c.flags);
        sim->step();
        EXPECT_EQ(sim->discrete("ab", 0), c.disengaged ? 0.0 : 1.0);
        if (!c.disengaged)
            continue;
        // Without reset it stays off while the trigger holds; with it the selection is cleared.
        sim->step(4);
        EXPECT_EQ(sim->discrete("ab", 0), 0.0);
        EXPECT_EQ(sim->value("ab.Output"), c.reset ? 0.0 : 2.0);
        EXPECT_EQ(sim->value("ab.OutputWarning"), c.reset ? 1.0 : 0.0);
    }
}

TEST_F(AutoBrakeRunning, DisengageMessagesWhileDisengagedDoNothing)
{
    Load(kOffMap, Flag("ResetPositionOnDisengage", true) + Setting("WarningLong", "4"));
    // With the trigger false nothing is engaged, so the message must leave both the selection and
    // the warning alone.
    sim->call("trigger.Set", 0);
    sim->call("ab.Set", 2);
    // The timer is zeroed after the selection's own warning, so any warning seen later would come
    // from the message.
    brake->warning_timer = 0.0;
    sim->send("AutobrakeDisengage", 1, record::kActive);
    sim->step();
    EXPECT_EQ(sim->value("ab.Output"), 2.0);
    EXPECT_EQ(sim->value("ab.OutputWarning"), 0.0);
}
}  // namespace auto_brake_test
