// The flap selector wired to settable inputs and stepped through the harness's discrete updates:
// the lever logic with its speed and direction rules, the targets with the alpha lock, the speed
// baulk and the slat interlock, and states set from outside.
#include "simulation/systems/flap_selector.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace flap_selector_test
{
// Used where a lever position or a state value is NaN, to check that the selector treats it as
// configuration 0.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// These are degree values in radians, as the names give them: 18 deg × π/180 = 0.3141592653589793.
// Expect compares with EXPECT_EQ, so each constant has to be the exact double the selector
// produces.
constexpr float64 kSlat18 = 0.3141592653589793;
constexpr float64 kSlat22 = 0.3839724354387525;
constexpr float64 kSlat27 = 0.47123889803846897;
constexpr float64 kFlap10 = 0.17453292519943295;
constexpr float64 kFlap15 = 0.2617993877991494;
constexpr float64 kFlap35 = 0.6108652381980153;
// This is the slat position that releases the flap target on the ground. In the first scenario,
// slats at 0.15 keep the flap target at 0, and this value lets kFlap10 through.
constexpr float64 kSlatsForFlaps = 0.15707963267948966;

// Each element block has a type, a name and a 0 field on its first line, then the body lines, then
// a closing bracket.
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Input(const std::string& name, const std::string& source)
{
    // The source is either another element's output, such as "lever.Output", or a constant written
    // as text, as in the placement test.
    return "        <[zvgetinput<double>][" + name + "][" + source + "]>\n";
}

// The selector "fs" reading the variables lever, ground, speed, aoa and slats.
std::string Selector(const std::string& extra = "")
{
    // Each input gets its own variable block ahead of the selector, so that Apply can drive it
    // through the variable's Set call.
    std::string text;
    for (const char* name : {"lever", "ground", "speed", "aoa", "slats"})
        text += Block("variable", name);
    // Anything in extra goes inside the selector's block, after the five bindings.
    return text + Block("a320_flap_selector", "fs",
                        Input("InputLever", "lever.Output") + Input("InputGround", "ground.Output") +
                            Input("InputAirpeed", "speed.Output") + Input("InputAngleOfAttack", "aoa.Output") +
                            Input("InputSlatPosition", "slats.Output") + extra);
}

// One discrete evaluation with these inputs, and what the selector shows after it.
struct row
{
    // The first five fields are the inputs Apply sets, with ground and the locks given as 0 or 1.
    float64 lever;
    float64 ground;
    float64 speed;
    float64 aoa;
    float64 slats;
    // The remaining fields are what Expect checks after the step.
    int configuration;
    bool alpha_lock;
    bool speed_baulk;
    float64 slat_target;
    float64 flap_target;
    // The selected targets are what the lever asks for. The plain targets can differ from them:
    // under the speed baulk the slat target is 0 while the selected slat target stays at kSlat18.
    float64 selected_slat;
    float64 selected_flap;
};

struct scenario
{
    const char* what;
    // All rows of a scenario run in order on one simulation, so each row sees the states left by
    // the rows before it. This matters because the results depend on the direction of travel and
    // on latched locks.
    std::vector<row> rows;
};

void Apply(simtest::simulation& sim, const row& r)
{
    // All five inputs are set before the single step, so one discrete evaluation sees them
    // together.
    sim.call("lever.Set", r.lever);
    sim.call("ground.Set", r.ground);
    sim.call("speed.Set", r.speed);
    sim.call("aoa.Set", r.aoa);
    sim.call("slats.Set", r.slats);
    sim.step();
}

void Expect(simtest::simulation& sim, const row& r)
{
    // The configuration is compared exactly. The two locks read as 1.0 or 0.0, and the speed baulk
    // is reported on OutputFlapLeverNotZero.
    EXPECT_EQ(sim.value("fs.Output"), float64(r.configuration));
    EXPECT_EQ(sim.value("fs.OutputAlphaLock"), r.alpha_lock ? 1.0 : 0.0);
    EXPECT_EQ(sim.value("fs.OutputFlapLeverNotZero"), r.speed_baulk ? 1.0 : 0.0);
    EXPECT_EQ(sim.value("fs.OutputSlatTarget"), r.slat_target);
    EXPECT_EQ(sim.value("fs.OutputFlapTarget"), r.flap_target);
    EXPECT_EQ(sim.value("fs.OutputSelectedSlatTarget"), r.selected_slat);
    EXPECT_EQ(sim.value("fs.OutputSelectedFlapTarget"), r.selected_flap);
    // The discrete states carry the same.
    EXPECT_EQ(sim.discrete("fs", 0), float64(r.configuration));
    EXPECT_EQ(sim.discrete("fs", 1), r.alpha_lock ? 1.0 : 0.0);
    EXPECT_EQ(sim.discrete("fs", 2), r.speed_baulk ? 1.0 : 0.0);
}

void RunScenarios(const std::vector<scenario>& scenarios)
{
    for (const scenario& s : scenarios)
    {
        SCOPED_TRACE(s.what);
        // A fresh simulation for each scenario keeps latched states, such as the baulk or the
        // alpha lock, from leaking between scenarios.
        simtest::simulation sim(Selector());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            SCOPED_TRACE("row " + std::to_string(i));
            Apply(sim, s.rows[i]);
            Expect(sim, s.rows[i]);
        }
    }
}

// Speeds are in m/s, and one knot is 1852/3600 m/s. So 100 kt = 51.444, 240 kt = 123.467, 230 kt =
// 118.322 and 210 kt = 108.033. The rows sit on or just beside these values to pin down which side
// of each threshold is inclusive.
TEST(FlapSelector, LeverIntoDetentOneDependsOnSpeedAndDirection)
{
    // lever, ground, speed, aoa, slats -> C, alpha lock, baulk, slat, flap, selected slat, selected flap
    RunScenarios({
        {"on the ground at rest: slats and flaps, the flaps waiting for the slats",
         {{0.25, 1, 0, 0, 0, 2, false, false, kSlat18, 0, kSlat18, kFlap10},
          {0.25, 1, 0, 0, 0.15, 2, false, false, kSlat18, 0, kSlat18, kFlap10},
          {0.25, 1, 0, 0, kSlatsForFlaps, 2, false, false, kSlat18, kFlap10, kSlat18, kFlap10},
          {0.25, 1, 0, 0, 0.3, 2, false, false, kSlat18, kFlap10, kSlat18, kFlap10}}},
        {"in flight at 60 m/s: slats only",
         {{0.25, 0, 60, 0, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0}}},
        {"at 100 kt exactly the flaps come too",
         {{0.25, 0, 51.44444444444445, 0, 0.3, 2, false, false, kSlat18, kFlap10, kSlat18, kFlap10}}},
        {"at 240 kt exactly: no baulk yet",
         {{0.25, 0, 123.46666666666667, 0, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0}}},
        {"at 130 m/s the speed baulk holds everything in until below 230 kt",
         {{0.25, 0, 130, 0, 0.3, 1, false, true, 0, 0, kSlat18, 0},
          {0.25, 0, 119, 0, 0.3, 1, false, true, 0, 0, kSlat18, 0},
          {0.25, 0, 118.32222222222224, 0, 0.3, 1, false, true, 0, 0, kSlat18, 0},
          {0.25, 0, 118.3, 0, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0},
          // Once cleared it stays cleared when the speed rises again with the lever still.
          {0.25, 0, 130, 0, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0}}},
        {"back from detent 2 to 1 at 100 m/s keeps the flaps, and 210 kt retracts them",
         {{0.5, 0, 100, 0, 0.3, 3, false, false, kSlat22, kFlap15, kSlat22, kFlap15},
          {0.25, 0, 100, 0, 0.3, 2, false, false, kSlat18, kFlap10, kSlat18, kFlap10},
          {0.25, 0, 108.03333333333335, 0, 0.3, 2, false, false, kSlat18, kFlap10, kSlat18, kFlap10},
          {0.25, 0, 108.04, 0, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0},
          // Slower again with the lever still: the flaps stay in.
          {0.25, 0, 100, 0, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0}}},
        {"back from detent 2 to 1 at 110 m/s: slats only",
         {{0.5, 0, 110, 0, 0.3, 3, false, false, kSlat22, kFlap15, kSlat22, kFlap15},
          {0.25, 0, 110, 0, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0}}},
    });
}

TEST(FlapSelector, LeverToZeroSetsTheAlphaLockAtLowSpeedOrHighAngle)
{
    RunScenarios({
        {"at 70 m/s and a small angle the slats stay out until 154 kt with the angle below 7.6 deg",
         {{0.25, 0, 70, 0.05, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0},
          {0, 0, 70, 0.05, 0.3, 0, true, false, kSlat18, 0, 0, 0},
          {0, 0, 79.22444444444444, 0.05, 0.3, 0, true, false, kSlat18, 0, 0, 0},
          {0, 0, 85, 0.13264502315156904, 0.3, 0, true, false, kSlat18, 0, 0, 0},
          {0, 0, 85, 0.13, 0.3, 0, false, false, 0, 0, 0, 0}}},
        {"at 148 kt the lever goes to 0 without a lock",
         {{0.25, 0, 76.13777777777779, 0.05, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0},
          {0, 0, 76.13777777777779, 0.05, 0.3, 0, false, false, 0, 0, 0, 0}}},
        {"above 8.6 deg the lock is set at any speed",
         {{0.25, 0, 100, 0.2, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0},
          {0, 0, 100, 0.2, 0.3, 0, true, false, kSlat18, 0, 0, 0},
          // Landed and slow: cleared.
          {0, 1, 40, 0.2, 0.3, 0, true, false, kSlat18, 0, 0, 0},
          {0, 1, 30, 0.2, 0.3, 0, false, false, 0, 0, 0, 0}}},
        {"at 8.6 deg exactly and low speed the lock comes from the speed",
         {{0.25, 0, 60, 0.15009831567151233, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0},
          {0, 0, 60, 0.15009831567151233, 0.3, 0, true, false, kSlat18, 0, 0, 0}}},
        {"on the ground no lock",
         {{0.25, 1, 60, 0.2, 0.3, 1, false, false, kSlat18, 0, kSlat18, 0},
          {0, 1, 60, 0.2, 0.3, 0, false, false, 0, 0, 0, 0}}},
        {"the lock keeps at least 18 deg of slats in a configuration that has none",
         {{0.5, 0, 60, 0.0, 0.3, 3, false, false, kSlat22, kFlap15, kSlat22, kFlap15},
          {0, 0, 60, 0.0, 0.3, 0, true, false, kSlat18, 0, 0, 0},
          // Moved out again: the lock stays, and the larger slat angle wins.
          {1, 0, 60, 0.0, 0.3, 5, true, false, kSlat27, kFlap35, kSlat27, kFlap35}}},
    });
}

// From detent 0 (or 2 for the last rows), the configuration the lever position leads to.
TEST(FlapSelector, LeverPositionsRoundToDetents)
{
    // Each case starts from detent 0, or from 0.5 in the last rows. The cases show how positions
    // round: 0.37 gives 2 but 0.38 gives 3, 0.874 gives 4 but 0.875 gives 5, 0.124 stays at 0, 1.3
    // gives 5, and both -0.2 and NaN give 0.
    const struct
    {
        float64 from;
        float64 to;
        int configuration;
    } cases[] = {
        {0, 0.62, 3},  {0, 1.3, 5},  {0, 0.37, 2},  {0, 0.38, 3}, {0, 0.875, 5}, {0, 0.874, 4},
        {0, 0.124, 0}, {0.5, -0.2, 0}, {0.5, 0.125, 2}, {0.5, kNaN, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        simtest::simulation sim(Selector());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // On the ground at zero speed, detent 1 brings the flaps too, so 0.125 from 0.5 reads as
        // configuration 2.
        sim.call("ground.Set", 1);
        sim.call("lever.Set", c.from);
        // The first step settles the starting position. The second step evaluates the move, since
        // the outcome can depend on where the lever came from.
        sim.step();
        sim.call("lever.Set", c.to);
        sim.step();
        EXPECT_EQ(sim.value("fs.Output"), float64(c.configuration));
    }
}

// Placed with the lever out, the selector runs both logics: already in configuration 3.
TEST(FlapSelector, PlacementRunsTheLeverAndTargetLogic)
{
    // No step is taken here. The values read right after loading already come from both logics run
    // at placement, with the inputs bound to constants.
    simtest::simulation sim(Block("a320_flap_selector", "fs",
                                  Input("InputLever", "0.5") + Input("InputAirpeed", "60") +
                                      Input("InputSlatPosition", "0.2")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // At 60 m/s, slats at 0.2 are past kSlatsForFlaps, so the flap target is released together
    // with the slats.
    EXPECT_EQ(sim.value("fs.Output"), 3.0);
    EXPECT_EQ(sim.value("fs.OutputSlatTarget"), kSlat22);
    EXPECT_EQ(sim.value("fs.OutputFlapTarget"), kFlap15);

    // Unpowered slats do not hold the flaps back.
    simtest::simulation unpowered(Block("a320_flap_selector", "fs",
                                        Input("InputLever", "0.25") + Input("InputSlatEnabled", "0")));
    ASSERT_TRUE(unpowered.loaded()) << unpowered.log();
    // The slat position is unbound here, yet the flap target is given at once because the slats
    // are disabled.
    EXPECT_EQ(unpowered.value("fs.Output"), 2.0);
    EXPECT_EQ(unpowered.value("fs.OutputFlapTarget"), kFlap10);
}

TEST(FlapSelector, StatesSetFromOutside)
{
    simtest::simulation sim(Selector());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The selector element itself is needed to set and read its discrete states directly.
    a320_flap_selector* fs = sim.element<a320_flap_selector>("fs");
    ASSERT_NE(fs, nullptr);
    // This brings the selector to configuration 3 on the ground, with both targets set.
    Apply(sim, {0.5, 1, 0, 0, 0.3, 3, false, false, kSlat22, kFlap15, kSlat22, kFlap15});

    // A configuration outside the table keeps the targets; the lever did not move, so it stays.
    const float64 outside[3] = {7, 0, 0};
    fs->SetDiscreteState(outside);
    sim.step();
    // Because the lever did not move, the step keeps configuration 7 instead of recomputing it
    // from the lever.
    EXPECT_EQ(sim.value("fs.Output"), 7.0);
    EXPECT_EQ(sim.value("fs.OutputSlatTarget"), kSlat22);
    EXPECT_EQ(sim.value("fs.OutputFlapTarget"), kFlap15);
    EXPECT_EQ(sim.value("fs.OutputSelectedSlatTarget"), kSlat22);

    // Truncated toward zero; the locks above one half.
    const struct
    {
        // z is written with SetDiscreteState and read straight back, without a step. The last
        // three fields are the expected readback.
        float64 z[3];
        float64 configuration;
        float64 alpha_lock;
        float64 speed_baulk;
    } cases[] = {
        {{4.9, 0.5, 0.51}, 4, 0, 1},
        {{-0.9, 0.7, 0.2}, 0, 1, 0},
        {{kNaN, kNaN, kNaN}, 0, 0, 0},
        {{1e300, 1, 1}, 2147483647.0, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z[0]);
        fs->SetDiscreteState(c.z);
        // Filling z with -1 first shows whether GetDiscreteState wrote every entry.
        float64 z[3] = {-1, -1, -1};
        fs->GetDiscreteState(z);
        EXPECT_EQ(z[0], c.configuration);
        EXPECT_EQ(z[1], c.alpha_lock);
        EXPECT_EQ(z[2], c.speed_baulk);
    }

    // From a NaN state the next evaluation starts in configuration 0 and moves on from there.
    const float64 broken[3] = {kNaN, 0, 0};
    fs->SetDiscreteState(broken);
    // The step after a NaN configuration gives configuration 0 and a slat target of 0.
    sim.step();
    EXPECT_EQ(sim.value("fs.Output"), 0.0);
    EXPECT_EQ(sim.value("fs.OutputSlatTarget"), 0.0);
    // Apply only sets the inputs and steps. The expected fields of this row are not compared here.
    Apply(sim, {1, 1, 0, 0, 0.3, 5, false, false, kSlat27, kFlap35, kSlat27, kFlap35});
}
}  // namespace flap_selector_test
