// The barometric pressure setting in small descriptions: its actions with and without standard
// setting and pretune, the limits, the unit, its discrete states, and the transition monitor with
// what placement does on it.
#include "simulation/systems/pressure_setting.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace pressure_setting_test
{
// Not-a-number stands for a missing value in three places below: Set with it leaves the pressure
// where it was, a phase of it falls back to the general transition rule, and discrete states of it
// read back as cleared.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// Pascals moved by one Step while the unit shows inches, against 100 per step in hectopascals;
// from 101425 one more step in inches gives 101425 + kInch, about 101458.86.
constexpr float64 kInch = 33.86386725364;

// Wraps a body in one element's opening and closing lines, four spaces in; Block("variable", "h")
// gives "    <[variable][h][0]\n    >\n", and the tests then reach it by the name h, as in
// "h.Output".
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// One property line, eight spaces in so it sits inside a Block: Line("float64", "PressureSetting",
// "99000") yields "        <[float64][PressureSetting][99000]>\n".
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// An input property of type zvgetinput<double>; its source is either another element's output such
// as "phase.Output" or a literal number such as "2", and the tests below use both.
std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// Both configuration flags as body lines, HasStandardSetting first; the three scenarios and the
// placement test choose behaviour by these two values alone.
std::string Flags(bool standard, bool pretune)
{
    return Line("bool", "HasStandardSetting", standard ? "true" : "false") +
           Line("bool", "HasPretune", pretune ? "true" : "false");
}

// A bare element with no flags and no inputs shows standard pressure in both outputs, every
// indicator at zero, and a range whose bounds later clamp Set and Step.
TEST(PressureSetting, DefaultsShowStandardPressureInHectopascals)
{
    simtest::simulation sim(Block("pressure_setting", "p"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("p.Output"), 101325.0);
    EXPECT_EQ(sim.value("p.OutputStandby"), 101325.0);
    EXPECT_EQ(sim.value("p.OutputUnit"), 0.0);
    EXPECT_EQ(sim.value("p.OutputStandard"), 0.0);
    EXPECT_EQ(sim.value("p.OutputPretuned"), 0.0);
    EXPECT_EQ(sim.value("p.OutputTransitionRequired"), 0.0);
    const pressure_setting* p = sim.element<pressure_setting>("p");
    ASSERT_NE(p, nullptr);
    // Range.x is the lower and Range.y the upper bound: scenario one clamps Set 90000 to 95025 and
    // Set 120000 to 105025.
    EXPECT_EQ(p->Range.x, 95025.0);
    EXPECT_EQ(p->Range.y, 105025.0);
}

// After each action: the set pressure, the flags, and what the unit shows.
struct action_row
{
    // Name of the action; the loop calls it on the element as "p." followed by this text.
    const char* action;
    // The one number passed with the action; the toggles get one too, and ToggleUnit 7 only flips
    // the unit, so its value is not used as a unit.
    float64 argument;
    // Expected PressureSetting, which OutputStandby must equal after every row as well.
    float64 pressure;
    bool pretuned;
    bool standard;
    bool inches;
    // Expected Output: 101325 while the standard flag is set, otherwise the set pressure.
    float64 output;
};

// One element configuration and rows applied in turn to the same simulation, so each row starts
// from the state the previous one left.
struct action_scenario
{
    const char* what;
    bool has_standard;
    bool has_pretune;
    std::vector<action_row> rows;
};

TEST(PressureSetting, ActionsSetStepAndSelectTheStandardSetting)
{
    // Worked example, scenario one: Set 105000 marks it pretuned even without HasPretune, and the
    // next Step gives 105100, clamped to 105025, clearing that mark; SetStandard 1 without a
    // standard setting writes 101325 into the pressure instead of raising the flag; SetUnit 0.5
    // stays in hectopascals, so the argument must exceed one half; Step -200 in inches, 101325 -
    // 6772.8, is clamped to 95025. With a standard setting, Set and Step move only the standby
    // value while Output stays 101325.
    const std::vector<action_scenario> scenarios = {
        {"no standard setting, no pretune",
         false,
         false,
         {{"Step", 1, 101425, false, false, false, 101425},
          {"SetUnit", 1, 101425, false, false, true, 101425},
          {"Step", 1, 101425 + 1 * kInch, false, false, true, 101425 + 1 * kInch},
          {"ToggleUnit", 0, 101425 + 1 * kInch, false, false, false, 101425 + 1 * kInch},
          {"Set", 105000, 105000, true, false, false, 105000},
          {"Step", 1, 105025, false, false, false, 105025},
          {"Step", -3, 105025 + -3 * 100.0, false, false, false, 105025 + -3 * 100.0},
          {"Set", 90000, 95025, true, false, false, 95025},
          {"Set", kNaN, 95025, true, false, false, 95025},
          {"Set", 120000, 105025, true, false, false, 105025},
          {"SetStandard", 1, 101325, false, false, false, 101325},
          {"Set", 100000, 100000, true, false, false, 100000},
          {"SetStandard", 0, 100000, false, false, false, 100000},
          {"ToggleStandard", 0, 101325, false, false, false, 101325},
          {"SetUnit", 0.5, 101325, false, false, false, 101325},
          {"ToggleUnit", 7, 101325, false, false, true, 101325},
          {"Step", -200, 95025, false, false, true, 95025}}},
        {"standard setting without pretune: steps while standard only clear the pretune",
         true,
         false,
         {{"SetStandard", 1, 101325, false, true, false, 101325},
          {"Set", 100000, 100000, true, true, false, 101325},
          {"Step", 1, 100000, false, true, false, 101325},
          {"ToggleStandard", 0, 100000, false, false, false, 100000},
          {"Step", 1, 100100, false, false, false, 100100},
          {"ToggleStandard", 0, 100100, false, true, false, 101325},
          {"SetStandard", 0.4, 100100, false, false, false, 100100}}},
        {"standard setting with pretune: the standby value moves behind the standard",
         true,
         true,
         {{"SetStandard", 1, 101325, false, true, false, 101325},
          {"Step", 1, 101425, true, true, false, 101325},
          {"SetUnit", 1, 101425, true, true, true, 101325},
          {"Step", -2, 101425 + -2 * kInch, true, true, true, 101325},
          {"SetStandard", 0, 101425 + -2 * kInch, false, false, true, 101425 + -2 * kInch},
          {"Step", 1, 101425 + -2 * kInch + 1 * kInch, true, false, true, 101425 + -2 * kInch + 1 * kInch}}},
    };
    // A fresh simulation per scenario keeps flags and pressure from leaking between scenarios.
    for (const action_scenario& s : scenarios)
    {
        SCOPED_TRACE(s.what);
        simtest::simulation sim(Block("pressure_setting", "p", Flags(s.has_standard, s.has_pretune)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (const action_row& r : s.rows)
        {
            SCOPED_TRACE(std::string(r.action) + " " + std::to_string(r.argument));
            // Every action takes a number, so each row passes its argument through the same call.
            sim.call(std::string("p.") + r.action, r.argument);
            // Outputs are read right after the call and before any step, so the action itself must
            // update them.
            EXPECT_EQ(sim.value("p.PressureSetting"), r.pressure);
            EXPECT_EQ(sim.value("p.OutputStandby"), r.pressure);
            EXPECT_EQ(sim.value("p.Output"), r.output);
            EXPECT_EQ(sim.value("p.OutputPretuned"), r.pretuned ? 1.0 : 0.0);
            EXPECT_EQ(sim.value("p.OutputStandard"), r.standard ? 1.0 : 0.0);
            EXPECT_EQ(sim.value("p.OutputUnit"), r.inches ? 1.0 : 0.0);
            // A discrete step keeps the flags as they are and shows them as states.
            sim.step();
            // Discrete state slots: 0 holds the unit, 1 the standard flag, 2 the pretune mark.
            EXPECT_EQ(sim.discrete("p", 0), r.inches ? 1.0 : 0.0);
            EXPECT_EQ(sim.discrete("p", 1), r.standard ? 1.0 : 0.0);
            EXPECT_EQ(sim.discrete("p", 2), r.pretuned ? 1.0 : 0.0);
            // The step must leave the pressure untouched too.
            EXPECT_EQ(sim.value("p.PressureSetting"), r.pressure);
        }
    }
}

TEST(PressureSetting, DiscreteStatesAreReadBackAboveOneHalf)
{
    simtest::simulation sim(Block("pressure_setting", "p", Flags(true, true)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    pressure_setting* p = sim.element<pressure_setting>("p");
    ASSERT_NE(p, nullptr);
    // Each case writes three discrete states and expects 1 back only for values strictly above
    // 0.5: 0.5 reads 0, 0.51 reads 1, and NaN reads 0.
    const struct
    {
        float64 z[3];
        float64 expected[3];
    } cases[] = {
        {{0.7, 0.2, 1}, {1, 0, 1}},
        {{0.5, 0.51, 0}, {0, 1, 0}},
        {{kNaN, kNaN, kNaN}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        p->SetDiscreteState(c.z);
        // Pre-filled with -1 so a slot GetNextDiscreteState leaves unwritten shows up as a
        // mismatch.
        float64 z[3] = {-1, -1, -1};
        p->GetNextDiscreteState(z);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(z[i], c.expected[i]) << i;
        // Output follows slot 1: 101325 when the standard flag reads back set, otherwise the
        // element's own PressureSetting.
        EXPECT_EQ(sim.value("p.Output"), c.expected[1] > 0.5 ? 101325.0 : p->PressureSetting);
    }
}

// The phase rounded to the nearest whole number, levels below 0.5 taken as 2500 ft, and a margin
// of 50 ft on either side.
TEST(PressureSetting, TransitionIsRequiredByPhaseAltitudeAndLevels)
{
    struct row
    {
        // Chooses the linked simulation, whose transition altitude and level come from the ta and
        // tl variables.
        bool linked_levels;
        float64 transition_altitude;  // when linked
        float64 transition_level;
        float64 phase;
        float64 altitude;
        bool standard;
        // Expected OutputTransitionRequired, 1 or 0.
        float64 required;
    };
    // Worked numbers: unlinked at phase 2 the edge lies at 5486.4 + 15.24 = 5501.64, so that
    // altitude is not required and 5502 is. Linked with level 0, phase 4 judges against the level
    // 762: standard at 746 must leave, being below 746.76, while 760 need not. Phase 6 judges
    // against the altitude: with altitude 0.5 and level 0, 100 already needs standard. Phase 7
    // with 3000 and 4000 checks both: 3100 off standard and 3900 on it are required, 3000 and 3990
    // are not.
    const row rows[] = {
        {false, 0, 0, 2, 5600, false, 1.0},
        {false, 0, 0, 2, 5600, true, 0.0},
        {false, 0, 0, 2, 5486.400000000001 + 15.24, false, 0.0},
        {false, 0, 0, 2, 5502, false, 1.0},
        {false, 0, 0, 1.6, 5600, false, 1.0},   // rounds to 2
        {false, 0, 0, 1, 5600, false, 1.0},
        {false, 0, 0, 6, 5600, false, 1.0},
        {false, 0, 0, 6.6, 5600, false, 1.0},   // 7: the general rule says the same
        {false, 0, 0, 4, 5600, false, 0.0},     // descending phases never select it
        {false, 0, 0, 5, 100, true, 1.0},
        {false, 0, 0, 1, 100, true, 0.0},       // climbing phases never leave it
        {false, 0, 0, 0, 5600, false, 1.0},
        {false, 0, 0, 0.4, 100, true, 1.0},
        {false, 0, 0, 3, 5000, true, 1.0},
        {false, 0, 0, 3, 5480, true, 0.0},
        {false, 0, 0, kNaN, 5600, false, 1.0},  // no phase: the general rule
        {true, 0, 0, 4, 700, true, 1.0},        // the level linked to 0 is 762
        {true, 0, 0, 4, 760, true, 0.0},
        {true, 0, 0, 4, 746, true, 1.0},
        {true, 0, 0, 5, 700, false, 0.0},
        {true, 3000, 0.4, 4, 700, true, 1.0},   // a level below 0.5 is 762 as well
        {true, 3000, 0.5, 4, 700, true, 0.0},
        {true, 0.4, 0, 6, 780, false, 1.0},     // the altitude below 0.5 is 762 too
        {true, 0.4, 0, 6, 777, false, 0.0},
        {true, 0.5, 0, 6, 100, false, 1.0},     // 0.5 is taken as it is
        {true, 3000, 4000, 7, 3900, true, 1.0},
        {true, 3000, 4000, 7, 3100, false, 1.0},
        {true, 3000, 4000, 7, 3000, false, 0.0},
        {true, 3000, 4000, 7, 3990, true, 0.0},
    };
    // Phase and altitude come from variables, so each row sets them by calling Set on those
    // variables.
    const std::string inputs = Input("InputFlightPhase", "phase.Output") + Input("InputAltitude", "h.Output");
    const std::string variables = Block("variable", "phase") + Block("variable", "h") + Block("variable", "ta") +
                                  Block("variable", "tl");
    // Without the transition inputs, ta and tl exist but feed nothing, so their Set calls leave p
    // alone.
    simtest::simulation unlinked(variables + Block("pressure_setting", "p", Flags(true, false) + inputs));
    simtest::simulation linked(variables + Block("pressure_setting", "p",
                                                 Flags(true, false) + inputs +
                                                     Input("InputTransitionAltitude", "ta.Output") +
                                                     Input("InputTransitionLevel", "tl.Output")));
    ASSERT_TRUE(unlinked.loaded()) << unlinked.log();
    ASSERT_TRUE(linked.loaded()) << linked.log();
    for (const row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.phase) + " at " + std::to_string(r.altitude) + (r.linked_levels ? " linked" : ""));
        // Both simulations are reused across rows; each row sets every input and the standard flag
        // anew, so a flag Refresh flipped in the previous row does not carry over.
        simtest::simulation& sim = r.linked_levels ? linked : unlinked;
        sim.call("ta.Set", r.transition_altitude);
        sim.call("tl.Set", r.transition_level);
        sim.call("phase.Set", r.phase);
        sim.call("h.Set", r.altitude);
        sim.call("p.SetStandard", r.standard ? 1.0 : 0.0);
        // Read without a step: the flag already reflects the values set just before.
        EXPECT_EQ(sim.value("p.OutputTransitionRequired"), r.required);

        // Refresh acts on it: the standard setting changes exactly when it was required.
        sim.element<pressure_setting>("p")->Refresh();
        // Expected flag is required XOR previous standard: required with standard off gives 1,
        // required with standard on gives 0, and a row not required keeps the flag it set.
        EXPECT_EQ(sim.value("p.OutputStandard"), (r.required > 0.5) != r.standard ? 1.0 : 0.0);
    }
}

// Placement refreshes: a unit placed in the climb above the transition altitude selects the
// standard setting; one without a standard setting sets standard pressure instead.
TEST(PressureSetting, PlacementActsOnTheTransitionRule)
{
    // Literal inputs and a pretuned 99000 in the element text, so the load itself sees phase 2 at
    // 5600, above the edge at 5501.64 found in the unlinked rows.
    const std::string climbing = Input("InputFlightPhase", "2") + Input("InputAltitude", "5600") +
                                 Line("float64", "PressureSetting", "99000") + Line("bool", "Pretuned", "true");
    // With both flags the load switches to standard, keeps the standby value, clears the pretune
    // mark, and being on standard no longer requires a transition.
    simtest::simulation with(Block("pressure_setting", "p", Flags(true, true) + climbing));
    ASSERT_TRUE(with.loaded()) << with.log();
    EXPECT_EQ(with.value("p.OutputStandard"), 1.0);
    EXPECT_EQ(with.value("p.Output"), 101325.0);
    EXPECT_EQ(with.value("p.OutputStandby"), 99000.0);
    EXPECT_EQ(with.value("p.OutputPretuned"), 0.0);
    EXPECT_EQ(with.value("p.OutputTransitionRequired"), 0.0);

    // Without a standard setting the same rule writes 101325 into PressureSetting and clears the
    // pretune mark, leaving the standard flag at 0.
    simtest::simulation without(Block("pressure_setting", "p", Flags(false, false) + climbing));
    ASSERT_TRUE(without.loaded()) << without.log();
    EXPECT_EQ(without.value("p.OutputStandard"), 0.0);
    EXPECT_EQ(without.value("p.PressureSetting"), 101325.0);
    EXPECT_EQ(without.value("p.OutputPretuned"), 0.0);

    // Below the transition altitude nothing changes.
    simtest::simulation low(Block("pressure_setting", "p",
                                  Flags(true, true) + Input("InputFlightPhase", "2") + Input("InputAltitude", "3000") +
                                      Line("float64", "PressureSetting", "99000") + Line("bool", "Pretuned", "true")));
    ASSERT_TRUE(low.loaded()) << low.log();
    EXPECT_EQ(low.value("p.OutputStandard"), 0.0);
    EXPECT_EQ(low.value("p.Output"), 99000.0);
    // The pretune mark survives here, unlike in both climbing cases above.
    EXPECT_EQ(low.value("p.OutputPretuned"), 1.0);
}
}  // namespace pressure_setting_test
