// The active/standby pair in small descriptions driven through the harness: tuning steps with the
// carry into the large unit undone, digit entry behind a cursor, swaps, manual and external mode,
// and the message pass.
#include "avionics/cockpit/input_pair.h"
#include "input_descriptions.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace input_pair_test
{
using namespace input_text;

// The pair "in" tuned by "tune" and swapped by "swap"; "ext" and "enable" are variables its
// inputs may read.
std::string Model(const std::string& settings)
{
    // Builds the description of "in" plus the two variables its inputs may read. The external
    // value 7.5 is distinct from every clamp or reset result, so a test can tell which source the
    // output came from.
    return Block("variable", "ext", Float("Value", 7.5)) + Block("variable", "enable", Float("Value", 1.0)) +
           Block("input_pair", "in", Text("Input", "tune") + Text("InputSwap", "swap") + settings);
}

// A 0 to 100 range over 101 positions gives a small step of 100 / 100 = 1. StepLarge 10 makes the
// large unit the tens.
std::string Radio() { return Range(0.0, 100.0) + Line("uint32", "Positions", "101") + Float("StepLarge", 10.0); }

// The rows trace (high - low) / (positions - 1): 100 / 100 = 1 and 1 / 4 = 0.25. With 1 or 0
// positions there is no divisor of one or more, and the expected step is the whole range, 8 and 4.
TEST(InputPair, TheSmallStepIsTheRangeOverThePositionsLessOne)
{
    // Each row builds a fresh simulation, so no state carries from one case to the next.
    const struct
    {
        const char* positions;
        double low, high;
        double step;
    } cases[] = {
        {"101", 0.0, 100.0, 1.0}, {"5", 0.0, 1.0, 0.25}, {"1", 0.0, 8.0, 8.0}, {"0", 2.0, 6.0, 4.0},
    };
    for (const auto& c : cases)
    {
        simtest::simulation sim(Model(Range(c.low, c.high) + Line("uint32", "Positions", c.positions)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.element<input_pair>("in")->step, c.step) << c.positions;
    }
}

// Worked rows: 19 + 1 would carry into the next ten, so the carry is undone and the result is 10.
// 0 - 10 wraps over the range to 90. 95 + 10 wraps to 5. A step of 10 is large and moves the tens:
// 19 becomes 29.
TEST(InputPair, SmallStepsWrapInsideTheLargeUnitAndLargeStepsMoveIt)
{
    const struct
    {
        const char* settings;  // "" the radio: Range (0, 100), Positions 101, StepLarge 10
        const char* action;
        double start;
        // The amount passed to the action: its sign gives the direction and its size decides
        // between a small and a large step.
        double x;
        double expected;
    } cases[] = {
        {"", "StepStandby", 19.0, 1.0, 10.0},
        {"", "StepStandby", 19.0, 10.0, 29.0},
        {"", "StepStandby", 0.0, -10.0, 90.0},
        {"", "StepStandby", 20.0, -1.0, 29.0},
        {"", "StepStandby", 95.0, 10.0, 5.0},
        {"", "StepStandby", 100.0, 1.0, 1.0},
        {"", "StepStandby", 19.0, 9.9, 19.0 + 9.9 + (1.0 - 2.0) * 10.0},  // not beyond 9.9: small
        {"", "Step", 20.0, -1.0, 19.0},  // the active value's units lie between 15 and 25
        {"", "Step", 24.0, 1.0, 15.0},
        {"", "Step", 15.0, -1.0, 24.0},
        {"", "Step", 19.0, 10.0, 29.0},
        // With StepLarge at 1 every step counts as small and cancels on the grid.
        {"1", "StepStandby", 19.0, 1.0, 19.0},
        {"1", "StepStandby", 19.0, 10.0, 19.0},
        {"1", "Step", 19.0, -10.0, 19.0},
        {"1.1", "StepStandby", 19.0, 10.0, 29.0 + (17.0 - 26.0) * (1.0 * 1.1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.start) + " " + std::to_string(c.x) + " " + c.settings);
        // A non-empty setting appends a second StepLarge after Radio's. The rows for 1 and 1.1
        // expect that later value to take effect.
        const std::string large = *c.settings ? Float("StepLarge", std::stod(c.settings)) : "";
        simtest::simulation sim(Model(Radio() + large));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // "Step" rows set and read the active half; every other row uses the standby half, so each
        // row starts, steps and reads the same value.
        const bool active = std::string(c.action) == "Step";
        sim.call(active ? "in.Set" : "in.SetStandby", c.start);
        sim.call(std::string("in.") + c.action, c.x);
        EXPECT_EQ(sim.value(active ? "in.Output" : "in.OutputStandby"), c.expected);
    }
}

// With low equal to high there is no step to take. SetStandby 5 clamps to 3, and later steps of
// either size or by digit leave 3 as it is. The active value was never set and stays at 0.
TEST(InputPair, AnEmptyRangeLeavesTheValueAsItIs)
{
    simtest::simulation sim(Model(Range(3.0, 3.0) + Line("uint32", "Positions", "4") + Float("StepLarge", 10.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("in.SetStandby", 5.0);
    EXPECT_EQ(sim.value("in.OutputStandby"), 3.0);
    for (double x : {1.0, -10.0})
    {
        sim.call("in.StepStandby", x);
        sim.call("in.Step", x);
        sim.call("in.StepDigit", x);
    }
    EXPECT_EQ(sim.value("in.Output"), 0.0);
    EXPECT_EQ(sim.value("in.OutputStandby"), 3.0);
}

// One action and what it leaves.
struct entry
{
    const char* action;
    double x;
    double standby;
    // -1 is what the cursor reads when no entry is under way, for instance right after a digit at
    // 10^3 completes one.
    double cursor;
};

// Checks after every action, not just at the end, so a failure names the index and action where
// the standby value or the cursor first went astray.
void Enter(simtest::simulation& sim, const std::vector<entry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        sim.call(std::string("in.") + entries[i].action, entries[i].x);
        EXPECT_EQ(sim.value("in.OutputStandby"), entries[i].standby) << i << " " << entries[i].action;
        EXPECT_EQ(sim.value("in.OutputCursor"), entries[i].cursor) << i << " " << entries[i].action;
    }
}

TEST(InputPair, DigitsAreEnteredFromTheMostSignificantAndTheEntryEndsAtTheThousands)
{
    const struct
    {
        // Names the case in SCOPED_TRACE so a failing entry shows which sequence it belongs to.
        const char* what;
        double start;
        std::vector<entry> entries;
    } cases[] = {
        {"six digits", 0.0,
         {{"SetDigit", 1, 100000000, 8},
          {"SetDigit", 1, 110000000, 7},
          {"SetDigit", 8, 118000000, 6},
          {"SetDigit", 9, 118900000, 5},
          {"SetDigit", 7, 118970000, 4},
          {"SetDigit", 5, 118975000, -1}}},
        {"digits are rounded and replace what stands there", 118975000,
         {{"SetDigit", 1.4, 118975000, 8}, {"SetDigit", 2.6, 138975000, 7}, {"SetDigit", 1.5, 132975000, 6}}},
        {"a digit beyond 32 bits saturates", 0, {{"SetDigit", 1e12, 2147483647, 8}}},
        {"ClearDigit goes back one digit, within 3 and 9", 118975000,
         {{"ClearDigit", 0, 118975000, 3},
          {"ClearDigit", 0, 118975000, 4},
          {"SetDigit", 2, 118972000, -1},  // the digit at 10^3 ends the entry
          {"ClearDigit", 0, 118972000, 3},
          {"ClearDigit", 0, 118972000, 4},
          {"ClearDigit", 0, 118972000, 5},
          {"ClearDigit", 0, 118972000, 6},
          {"ClearDigit", 0, 118972000, 7},
          {"ClearDigit", 0, 118972000, 8},
          {"ClearDigit", 0, 118972000, 9},
          {"ClearDigit", 0, 118972000, 9}}},
        {"StepCursor moves right to the end and left within 3 and 6", 5,
         {{"StepCursor", 1, 5, 6},
          {"StepCursor", 1, 5, 5},
          {"StepCursor", 1, 5, 4},
          {"StepCursor", 1, 5, 3},
          {"StepCursor", 1, 5, -1},
          {"StepCursor", 0, 5, 3},
          {"StepCursor", 0, 5, 4},
          {"StepCursor", 0.5, 5, 5},
          {"StepCursor", 0, 5, 6},
          {"StepCursor", 0, 5, 6}}},
        {"StepDigit moves one digit, wrapping the whole value", 118975000,
         {{"StepDigit", 1, 119975000, 6},
          {"StepDigit", 0, 118975000, 6},
          {"StepCursor", 1, 118975000, 5},
          {"StepDigit", 0.6, 119075000, 5},
          {"StepDigit", 0.5, 118975000, 5},
          {"SetStandby", 199500000, 199500000, 5},
          {"StepCursor", 0, 199500000, 6},
          {"StepDigit", 1, 500000, 6}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A range of 0 to 200000000 holds every nine-digit value used here. The wrap row relies on
        // it: 199500000 plus 10^6 is 200500000, which wraps to 500000.
        simtest::simulation sim(Model(Range(0.0, 200000000.0)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("in.SetStandby", c.start);
        Enter(sim, c.entries);
    }
}

// SetManual 0 shows the linked external 7.5 instead of the set 121500000. The entry of 1, 3, 2
// leaves 132975000 with the digits from 10^5 down not yet entered. The swap zeroes them, so
// 132000000 goes active and the old active value becomes the standby.
TEST(InputPair, ASwapClearsTheDigitsNotYetEnteredAndSwitchesToManual)
{
    simtest::simulation sim(Model(Range(0.0, 200000000.0) + Line("zvgetinput<double>", "InputExternal", "ext.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("in.Set", 121500000);
    sim.call("in.SetStandby", 118975000);
    sim.call("in.SetManual", 0.0);
    EXPECT_EQ(sim.value("in.Output"), 7.5);
    Enter(sim, {{"SetDigit", 1, 118975000, 8}, {"SetDigit", 3, 138975000, 7}, {"SetDigit", 2, 132975000, 6}});
    sim.call("in.Swap", 0.0);
    EXPECT_EQ(sim.value("in.Output"), 132000000);
    EXPECT_EQ(sim.value("in.OutputStandby"), 121500000);
    EXPECT_EQ(sim.value("in.OutputManual"), 1.0);
    EXPECT_EQ(sim.value("in.OutputCursor"), -1.0);
    // Without an entry a swap only exchanges.
    sim.call("in.Swap", 5.0);
    EXPECT_EQ(sim.value("in.Output"), 121500000);
    EXPECT_EQ(sim.value("in.OutputStandby"), 132000000);
}

// Both loops start in manual mode. Set 150 clamps to 100. A SetManual argument of 0.5 counts as
// leaving manual, showing the external 7.5 or, unlinked, 0. At 0.51 manual and the kept 100
// return.
TEST(InputPair, ManualModeAndTheExternalValue)
{
    for (bool linked : {true, false})
    {
        SCOPED_TRACE(linked ? "external linked" : "external unlinked");
        simtest::simulation sim(
            Model(Radio() + (linked ? Line("zvgetinput<double>", "InputExternal", "ext.Output") : std::string())));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("in.OutputManual"), 1.0);
        sim.call("in.Set", 150.0);
        EXPECT_EQ(sim.value("in.Output"), 100.0);
        sim.call("in.SetManual", 0.5);
        EXPECT_EQ(sim.value("in.Output"), linked ? 7.5 : 0.0);
        sim.call("in.SetManual", 0.51);
        EXPECT_EQ(sim.value("in.Output"), 100.0);
        // Reset goes back to the external value only when there is one.
        sim.call("in.Reset", 1.0);
        // Unlinked, Reset stays manual and the output shows 0 rather than the earlier 100.
        EXPECT_EQ(sim.value("in.OutputManual"), linked ? 0.0 : 1.0);
        EXPECT_EQ(sim.value("in.Output"), linked ? 7.5 : 0.0);
        // A Set of -4 clamps to the low end 0 and turns manual back on, even after Reset left it
        // off.
        sim.call("in.Set", -4.0);
        EXPECT_EQ(sim.value("in.OutputManual"), 1.0);
        EXPECT_EQ(sim.value("in.Output"), 0.0);
        sim.call("in.SetStandby", 42.0);
        sim.call("in.ResetStandby", 42.0);
        EXPECT_EQ(sim.value("in.OutputStandby"), 0.0);
    }
}

// Every case starts from active 50 and standby 19. A small step of 1 from 19 undoes the carry and
// gives 10. A coarse step adds ten, giving 29. The last case tunes 30, swaps to active 30 and
// standby 50, then steps 10 to 60.
TEST(InputPair, TheMessagePassTunesTheStandbyValueAndSwapsOnAControlsRecord)
{
    struct rec
    {
        const char* name;
        // A bitmask of the k constants. The rows show that only value and step kinds tune, and
        // only a record carrying kControl swaps.
        uint32 flags;
        double value;
        // Defaults to 0, so rows that omit it tie on priority and fall back to the order they were
        // sent.
        uint32 priority = 0;
    };
    const struct
    {
        const char* what;
        std::vector<rec> records;
        double active;
        double standby;
    } cases[] = {
        {"a small step", {{"tune", kStep | kControl, 1.0}}, 50.0, 10.0},
        {"a coarse step counts ten", {{"tune", kStep | kCoarse, 1.0}}, 50.0, 29.0},
        {"the highest priority wins", {{"tune", kValue, 40.0, 3}, {"tune", kValue, 60.0, 1}}, 50.0, 40.0},
        {"the later of equals", {{"tune", kValue, 40.0, 2}, {"tune", kValue | kControl, 60.0, 2}}, 50.0, 60.0},
        {"values are clamped", {{"tune", kValue, 150.0}}, 50.0, 100.0},
        {"rate records, senders and plain records are ignored",
         {{"tune", kValue | kRate, 30.0}, {"tune", kStep | kSender, 1.0}, {"tune", kToggle, 1.0}, {"tune", 0, 1.0}},
         50.0, 19.0},
        {"a control's swap", {{"swap", kControl, 0.0}}, 19.0, 50.0},
        {"a control's swap passed on by a sender", {{"swap", kControl | kSender, 0.0}}, 19.0, 50.0},
        {"a swap from elsewhere is ignored", {{"swap", 0, 1.0}, {"swap", kSender, 1.0}}, 50.0, 19.0},
        {"records act in order", {{"tune", kValue, 30.0}, {"swap", kControl, 0.0}, {"tune", kStep, 10.0}}, 30.0, 60.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Model(Radio()));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("in.Set", 50.0);
        sim.call("in.SetStandby", 19.0);
        for (const rec& r : c.records)
            sim.send_record(r.name, r.flags, r.value, r.priority, 0);
        sim.step();
        EXPECT_EQ(sim.value("in.Output"), c.active);
        EXPECT_EQ(sim.value("in.OutputStandby"), c.standby);
    }
}

// An enable of 0.5 counts as disabled, so neither the tune nor the swap lands. After enable 1, the
// same swap moves the standby 19 into the active value.
TEST(InputPair, ADisabledPairIgnoresEveryRecord)
{
    simtest::simulation sim(Model(Radio() + Line("zvgetinput<double>", "InputEnable", "enable.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("in.SetStandby", 19.0);
    sim.call("enable.Set", 0.5);
    sim.send_record("tune", kStep | kControl, 1.0, 0, 0);
    sim.send_record("swap", kControl, 0.0, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("in.Output"), 0.0);
    EXPECT_EQ(sim.value("in.OutputStandby"), 19.0);
    sim.call("enable.Set", 1.0);
    sim.send_record("swap", kControl, 0.0, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("in.Output"), 19.0);
}

TEST(InputPair, TheDiscreteStatesCarryTheCursorRoundedToTheNearestWholeOne)
{
    simtest::simulation sim(Model(Range(0.0, 200000000.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Reads the cursor member directly, so the cases check the stored integer rather than the
    // published output.
    auto* in = sim.element<input_pair>("in");
    const struct
    {
        double cursor;
        int32 expected;
    } cases[] = {
        {-0.6, -1}, {2.5, 3}, {5.49, 5}, {-1.0, -1}, {-100.6, -100}, {1e20, 2147483647 - 100}, {-1e20, INT32_MIN},
    };
    for (const auto& c : cases)
    {
        // Slot 2 carries the cursor. The checks below expect slots 0, 1 and 3 to come back
        // unchanged and slot 2 to come back as the stored whole number.
        const float64 z[4] = {12.0, 34.0, c.cursor, 0.0};
        in->SetDiscreteState(z);
        EXPECT_EQ(in->cursor, c.expected) << c.cursor;
        float64 out[4] = {};
        in->GetNextDiscreteState(out);
        EXPECT_EQ(out[0], 12.0);
        EXPECT_EQ(out[1], 34.0);
        EXPECT_EQ(out[2], float64(c.expected));
        EXPECT_EQ(out[3], 0.0);
    }
    // Cursors far outside the digits stay well defined.
    sim.call("in.ClearDigit", 0.0);
    EXPECT_EQ(in->cursor, 3);
    const float64 beyond[4] = {0.0, 123456789.0, 1e20, 0.0};
    in->SetDiscreteState(beyond);
    sim.call("in.Swap", 0.0);
    EXPECT_EQ(sim.value("in.Output"), 0.0);
    // Widens the range past the 32-bit limit so the range clamp does not hide the saturation. 1e15
    // saturates to 2147483647, and with the cursor at 5 the swap zeroes the lower digits, giving
    // 2147400000.
    sim.set_text("in.Range", "0 4000000000");
    const float64 saturated[4] = {0.0, 1e15, 5.0, 0.0};
    in->SetDiscreteState(saturated);
    sim.call("in.Swap", 0.0);
    EXPECT_EQ(sim.value("in.Output"), 2147400000.0);
}
// The trainer's radio heads: 25 kHz and 50 kHz channels, the fine knob wrapping inside the
// megahertz, the coarse one moving it, and the swap.
TEST(InputPair, TheTrainersRadioHeads)
{
    // The trainer sample's com head steps in 25000 and its nav head in 50000. A fine com step of
    // +1 and a nav step of -1 wrap inside the megahertz, while the coarse step moves the megahertz
    // to 119000000. The swap exchanges the com values only, so the nav active value stays at
    // 110300000.
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    simtest::simulation& sim = *trainer;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.element<input_pair>("ComRadio")->step, 25000.0);
    EXPECT_EQ(sim.element<input_pair>("NavRadio")->step, 50000.0);
    EXPECT_EQ(sim.value("ComRadio.Output"), 121500000.0);
    sim.send_record("com_tune", kStep | kControl, 1.0, 0, 0);
    sim.send_record("nav_tune", kStep | kControl, -1.0, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("ComRadio.OutputStandby"), 118000000.0);
    EXPECT_EQ(sim.value("NavRadio.OutputStandby"), 108950000.0);
    sim.send_record("com_tune", kStep | kCoarse | kControl, 1.0, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("ComRadio.OutputStandby"), 119000000.0);
    sim.send_record("com_swap", kControl, 1.0, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("ComRadio.Output"), 119000000.0);
    EXPECT_EQ(sim.value("ComRadio.OutputStandby"), 121500000.0);
    EXPECT_EQ(sim.value("NavRadio.Output"), 110300000.0);
}
}  // namespace input_pair_test
