// gated_lever wired in small descriptions: the commanded gate, the forces on lever and lock for
// given states, the contacts applied when states are set, the placement in the commanded gate, and
// the lever stepped in time from one gate into the next.
#include "simulation/element_type_rows.h"
#include "simulation/systems/gated_lever.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace gated_lever_test
{
// Fills state arrays before reads, and serves as a command that is no number.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// 0.334, the default FractionUnlock minus FractionFix; the expected forces use its sine and
// cosine.
constexpr float64 kRamp = 0.667 - 0.333;  // ramp angle of the default fractions

// One indented property line, built as in the function element tests.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// A lever commanded by the variable "command".
std::string Lever(const std::string& settings = "", float64 command = 0.0)
{
    // Builds two elements: the variable command, and the lever whose Input reads command.Output.
    // The command's Value is written through std::to_string, with six decimals. The settings
    // follow Input, so they can change defaults or set Gates.
    return "    <[variable][command][0]\n" + Line("float64", "Value", std::to_string(command)) + "    >\n" +
           "    <[gated_lever][lever][0]\n" + Line("zvgetinput<double>", "Input", "command.Output") + settings +
           "    >\n";
}

// The four continuous states in the lever's order: x is the lever position, v its speed, y the
// lock lift and w the lock speed. The derivative check and the Output, OutputSpeed, OutputUnlocked
// and OutputUnlockSpeed reads tie each slot to its meaning.
struct lever_state
{
    float64 x, v, y, w;
};

void Place(gated_lever& lever, const lever_state& s)
{
    // SetContinuousState takes the states in x, v, y, w order at time 0. It also applies the
    // contacts, so the state read back can differ from the one set.
    const float64 y[4] = {s.x, s.v, s.y, s.w};
    lever.SetContinuousState(0.0, y);
}

lever_state Read(gated_lever& lever)
{
    // Filled with NaN so that a slot GetContinuousState leaves unwritten shows up as NaN rather
    // than zero.
    float64 y[4] = {kNaN, kNaN, kNaN, kNaN};
    lever.GetContinuousState(y);
    return {y[0], y[1], y[2], y[3]};
}

TEST(GatedLever, TypeRegistersItsPropertiesInOrder)
{
    using element_types::kInput;
    // Lists gated_lever's properties in registration order with their kinds; only Input is marked
    // kInput.
    element_types::ExpectTypes({
        {"gated_lever", 1, 4, 0,
         {{"CommandMoveAcceleration", 0}, {"CommandMoveStrength", 0}, {"CommandMoveDampening", 0},
          {"CommandMoveConstant", 0},     {"CommandUnlockStrength", 0}, {"CommandUnlockDampening", 0},
          {"CommandReleaseBeforeGate", 0}, {"GateWidth", 0},          {"GateSlot", 0},
          {"FractionUnlock", 0},          {"FractionFix", 0},          {"LeverFriction", 0},
          {"LeverBouncyness", 0},         {"LeverInertia", 0},         {"LockFriction", 0},
          {"LockBouncyness", 0},          {"LockSpring0", 0},          {"LockSpringX", 0},
          {"LockInertia", 0},             {"Input", kInput},           {"Gates", 0},
          {"Output", 0},                  {"OutputSpeed", 0},          {"OutputUnlocked", 0},
          {"OutputUnlockSpeed", 0}}},
    });
}

TEST(GatedLever, DefaultsAndStateDescriptors)
{
    // Loaded with no settings, so every value checked below is a default.
    simtest::simulation sim(Lever());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    gated_lever* lever = sim.element<gated_lever>("lever");
    ASSERT_NE(lever, nullptr);
    // Compared exactly, last digit included: the default is 0.020000000000000004, not 0.02, and
    // the property reports the same bits.
    EXPECT_EQ(lever->GateSlot, 0.020000000000000004);
    EXPECT_EQ(sim.value("lever.GateSlot"), 0.020000000000000004);
    // The default gates are 0 and 1.
    ASSERT_EQ(lever->Gates.count, 2);
    EXPECT_EQ(lever->Gates[0], 0.0);
    EXPECT_EQ(lever->Gates[1], 1.0);
    const struct
    {
        const char* name;
        float64 value;
    } defaults[] = {
        {"CommandMoveAcceleration", 0.0}, {"CommandMoveStrength", 5.0}, {"CommandMoveDampening", 2.5},
        {"CommandMoveConstant", 2.0},     {"CommandUnlockStrength", 40.0}, {"CommandUnlockDampening", 0.1},
        {"GateWidth", 0.2},               {"FractionUnlock", 0.667},     {"FractionFix", 0.333},
        {"LeverFriction", 0.05},          {"LeverBouncyness", 0.05},     {"LeverInertia", 0.1},
        {"LockFriction", 0.02},           {"LockBouncyness", 0.05},      {"LockSpring0", 3.0},
        {"LockSpringX", 2.0},             {"LockInertia", 0.05},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(sim.value(std::string("lever.") + d.name), d.value) << d.name;
    EXPECT_FALSE(lever->CommandReleaseBeforeGate);
    uint32 words[4] = {};
    // Each of the four states reports the same descriptor word 0x20000.
    EXPECT_EQ(lever->GetStateDescriptors(words), 4);
    for (const uint32 word : words)
        EXPECT_EQ(word, 0x20000u);
}

// With gates 0 0.5 1, the commands 0.25 and 0.75 lie halfway and go to the lower gate, 0 and 0.5.
// With -1 0 2, the command 1.2 is 0.8 from 2 and 1.2 from 0, so it goes to gate 2, and −0.6 goes
// to −1. A single gate at 0.3 takes every command, and an empty Gates list gives gate 0 at
// position 0.
TEST(GatedLever, CommandGoesToTheNearestGateWithTiesToTheLower)
{
    const struct
    {
        const char* gates;  // nullptr: the defaults
        float64 input;
        int64 gate;
        float64 position;
    } cases[] = {
        {nullptr, 0.4, 0, 0.0},   {nullptr, 0.5, 0, 0.0},   {nullptr, 0.6, 1, 1.0},   {nullptr, -3.0, 0, 0.0},
        {nullptr, 7.0, 1, 1.0},   {nullptr, 1.0, 1, 1.0},   {"0 0.5 1", 0.25, 0, 0.0}, {"0 0.5 1", 0.3, 1, 0.5},
        {"0 0.5 1", 0.75, 1, 0.5}, {"0 0.5 1", 0.8, 2, 1.0}, {"-1 0 2", 1.2, 2, 2.0},  {"-1 0 2", -0.6, 0, -1.0},
        {"0.3", 0.9, 0, 0.3},     {"", 0.7, 0, 0.0},        {"", -0.7, 0, 0.0},
    };
    // Each case loads a fresh simulation, so the gate from the previous case cannot carry over.
    for (const auto& c : cases)
    {
        // A nullptr row leaves Gates out and keeps the defaults 0 and 1, while "" writes an empty
        // list.
        const std::string gates = c.gates ? Line("list_float64", "Gates", c.gates) : "";
        simtest::simulation sim(Lever(gates));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        gated_lever* lever = sim.element<gated_lever>("lever");
        sim.call("command.Set", c.input);
        // Update reads the input and sets commanded_gate, commanded_position and last_input.
        lever->Update(0.0);
        const std::string what = std::string(c.gates ? c.gates : "defaults") + " at " + std::to_string(c.input);
        EXPECT_EQ(lever->commanded_gate, c.gate) << what;
        EXPECT_EQ(lever->commanded_position, c.position) << what;
        EXPECT_EQ(lever->last_input, c.input) << what;

        // No number changes nothing.
        sim.call("command.Set", kNaN);
        // A NaN command leaves the gate and last_input at the previous command.
        lever->Update(0.0);
        EXPECT_EQ(lever->commanded_gate, c.gate) << what;
        EXPECT_EQ(lever->last_input, c.input) << what;
    }
}

TEST(GatedLever, ForcesOnLeverAndLock)
{
    // The ramp of the commanded gate 0 enters with the angle −kRamp; the ramp of gate 1 at x = 0.9
    // enters with +kRamp.
    const float64 sin_ramp = std::sin(kRamp);
    const float64 cos_ramp = std::cos(kRamp);
    const struct
    {
        const char* what;
        const char* settings;
        float64 input;
        lever_state state;
        // Force over LeverInertia 0.1. In "on the plate between the gates" the error to gate 1 is
        // 0.5 and the speed is 0.3. The command force is 5·0.5 + 2.5·(0.5·0.5 − 0.3) + 2 = 4.375,
        // and friction 0.05 opposes the speed, giving (4.375 − 0.05) / 0.1 = 43.25.
        float64 lever_acceleration;
        // Force over LockInertia 0.05. The spring pushes the lock down with LockSpring0 +
        // LockSpringX·y, so at y = 0.5 it is 3 + 2·0.5 = 4. With 43 lifting while another gate is
        // commanded, that gives (43 − 4) / 0.05 = 780.
        float64 lock_acceleration;
    } cases[] = {
        // In gate 0, gate 1 commanded: the lock is lifted (43 up, 3 down) while the plate holds the
        // lever, whose command force is 5 + 2.5 x 0.5 + 2 = 8.25.
        {"held in gate 0", "", 1.0, {0.0, 0.0, 0.0, 0.0}, 0.0, (-3.0 - 0.0 + 43.0) / 0.05},
        {"lock above the fix height", "", 1.0, {0.0, 0.0, 0.5, 0.0}, (-0.0 - -1.0 * 0.05 + 8.25) / 0.1,
         (-(0.5 * 2.0 + 3.0) - 0.0 + 43.0) / 0.05},
        {"lock at the top stop", "", 1.0, {0.0, 0.0, 1.0, 0.0}, (-0.0 - -1.0 * 0.05 + 8.25) / 0.1, 0.0},
        {"at rest in the commanded gate", "", 0.0, {0.0, 0.0, 0.0, 0.0}, 0.0, 0.0},
        {"on the plate between the gates", "", 1.0, {0.5, 0.3, 0.667, 0.0},
         (-0.0 - 1.0 * 0.05 + (5.0 * 0.5 + 2.5 * (0.5 * 0.5 - 0.3) + 2.0)) / 0.1,
         (-(0.667 * 2.0 + 3.0) - 0.0 + 43.0) / 0.05},
        {"on the ramp of the commanded gate", "", 0.0, {0.1, 0.0, 0.3, 0.0},
         (-(std::sin(-kRamp) * (0.3 * 2.0 + 3.0) * 0.05) - -1.0 * 0.05 +
          (5.0 * -0.1 + 2.5 * (0.5 * -0.1 - 0.0) + -1.0 * 2.0)) /
             0.1,
         (-(cos_ramp * (0.3 * 2.0 + 3.0)) - 0.0 + -(0.0 * 0.1)) / 0.05},
        {"moving lock damped when not commanded", "", 0.0, {0.1, 0.0, 0.3, 0.5},
         (-(std::sin(-kRamp) * (0.3 * 2.0 + 3.0) * 0.05) - -1.0 * 0.05 +
          (5.0 * -0.1 + 2.5 * (0.5 * -0.1 - 0.0) + -1.0 * 2.0)) /
             0.1,
         (-(cos_ramp * (0.3 * 2.0 + 3.0)) - 0.02 * 0.5 + -(0.5 * 0.1)) / 0.05},
        {"quadratic gain", "        <[float64][CommandMoveAcceleration][3]>\n", 1.0, {0.5, 0.0, 0.667, 0.0},
         (-0.0 - -1.0 * 0.05 + (1.0 * 3.0 * 0.5 * 0.5 + 5.0 * 0.5 + 2.5 * (0.5 * 0.5 - 0.0) + 1.0 * 2.0)) / 0.1,
         (-(0.667 * 2.0 + 3.0) - 0.0 + 43.0) / 0.05},
        {"lever sticks",
         "        <[float64][CommandMoveStrength][0]>\n        <[float64][CommandMoveDampening][0]>\n"
         "        <[float64][CommandMoveConstant][0.03]>\n",
         0.0, {0.5, 0.0, 0.667, 0.0}, 0.0, (-(0.667 * 2.0 + 3.0) - 0.0 + 43.0) / 0.05},
        {"lever slides",
         "        <[float64][CommandMoveStrength][0]>\n        <[float64][CommandMoveDampening][0]>\n"
         "        <[float64][CommandMoveConstant][0.03]>\n",
         0.0, {0.5, 0.002, 0.667, 0.0}, (-0.0 - 1.0 * 0.05 + -1.0 * 0.03) / 0.1,
         (-(0.667 * 2.0 + 3.0) - 0.0 + 43.0) / 0.05},
        {"released before the gate", "        <[bool][CommandReleaseBeforeGate][true]>\n", 1.0,
         {0.7, 0.0, 0.667, 0.0}, (-0.0 - -1.0 * 0.05 + (5.0 * (1.0 - 0.7) + 2.5 * (0.5 * (1.0 - 0.7)) + 2.0)) / 0.1,
         (-(0.667 * 2.0 + 3.0) - 0.0 + -(0.0 * 0.1)) / 0.05},
        {"ramp pushes the lever back out", "", 0.0, {0.9, 0.0, 0.5, 0.0},
         (-(sin_ramp * (0.5 * 2.0 + 3.0) * 0.05) - -1.0 * 0.05 +
          (5.0 * -0.9 + 2.5 * (0.5 * -0.9 - 0.0) + -1.0 * 2.0)) /
             0.1,
         (-(0.5 * 2.0 + 3.0) - 0.0 + 43.0) / 0.05},
    };
    for (const auto& c : cases)
    {
        simtest::simulation sim(Lever(c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        gated_lever* lever = sim.element<gated_lever>("lever");
        sim.call("command.Set", c.input);
        // Placing applies contacts first. The asserts below check that position and lock lift
        // stayed as given, so the forces are computed for exactly that state.
        Place(*lever, c.state);
        const lever_state placed = Read(*lever);
        ASSERT_EQ(placed.x, c.state.x) << c.what;
        ASSERT_EQ(placed.y, c.state.y) << c.what;
        // In "lever sticks" the only force, the 0.03 constant, is below the 0.05 friction at rest,
        // so the result is 0. In "lever slides", at speed 0.002, the result is (−0.05 − 0.03) /
        // 0.1 = −0.8.
        lever->Update(0.0);
        EXPECT_DOUBLE_EQ(lever->lever_acceleration, c.lever_acceleration) << c.what;
        EXPECT_DOUBLE_EQ(lever->lock_acceleration, c.lock_acceleration) << c.what;
        float64 y[4] = {};
        float64 rates[4] = {kNaN, kNaN, kNaN, kNaN};
        // y is all zeros, yet the rates are expected to equal the placed speeds and the
        // accelerations stored by Update.
        lever->GetDerivatives(0.0, y, rates);
        EXPECT_EQ(rates[0], c.state.v) << c.what;
        EXPECT_EQ(rates[1], lever->lever_acceleration) << c.what;
        EXPECT_EQ(rates[2], c.state.w) << c.what;
        EXPECT_EQ(rates[3], lever->lock_acceleration) << c.what;
    }
}

TEST(GatedLever, LockInertiaScalesTheLockAcceleration)
{
    float64 previous = kNaN;
    for (const float64 inertia : {0.05, 0.1, 0.2, 0.4})
    {
        simtest::simulation sim(Lever(Line("float64", "LockInertia", std::to_string(inertia))));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        gated_lever* lever = sim.element<gated_lever>("lever");
        sim.call("command.Set", 1.0);
        // With gate 1 commanded and all at rest, the lock force is 43 − 3 = 40, so the
        // acceleration is 40 / LockInertia, for example 800 at 0.05.
        lever->Update(0.0);
        EXPECT_EQ(lever->lock_acceleration, 40.0 / inertia) << inertia;
        // previous is NaN on the first pass and compares unequal to itself, so the halving check
        // starts with the second inertia.
        if (previous == previous)
        {
            EXPECT_DOUBLE_EQ(lever->lock_acceleration, previous / 2.0) << inertia;
        }
        previous = lever->lock_acceleration;
    }
}

TEST(GatedLever, SettingTheStateAppliesStopsCatchesAndThePlate)
{
    // The lock height on gate 1's ramp at x = 0.9 is 0.1·kRamp above the fix height 0.333, about
    // 0.3664.
    const float64 ramp_height = kRamp * (1.0 - 0.9) + 0.333;
    const struct
    {
        const char* what;
        const char* gates;  // nullptr: the defaults
        // The state given to SetContinuousState.
        lever_state in;
        // "bounce off the last gate" stops x at 1.0 and turns the speed 2.0 into −0.1 by
        // LeverBouncyness 0.05. "lock hits its top" turns 0.4 into −0.02. A speed already leaving
        // the stop, as in "already returning" or "falling", is kept.
        lever_state out;
    } cases[] = {
        {"bounce off the last gate", nullptr, {1.2, 2.0, 0.5, 0.0}, {1.0, -0.1, 0.5, 0.0}},
        // The plate is found from the position before the stop: past the first gate it lies under the lock.
        {"bounce off the first gate", nullptr, {-0.3, -1.0, 0.5, 0.0}, {0.0, -(-1.0 * 0.05), 0.667, 0.0}},
        {"past the end, already returning", nullptr, {1.2, -0.5, 0.5, 0.0}, {1.0, -0.5, 0.5, 0.0}},
        {"caught in the slot", nullptr, {0.01, 0.3, 0.2, 0.0}, {0.0, 0.0, 0.2, 0.0}},
        {"caught just above the fix height", nullptr, {0.99, -0.3, 0.34, 0.0}, {1.0, 0.0, 0.34, 0.0}},
        {"lifted lock passes the slot", nullptr, {0.01, 0.3, 0.5, 0.0}, {0.01, 0.3, 0.5, 0.0}},
        {"lock lifted onto the plate", nullptr, {0.5, 0.1, 0.3, -0.2},
         {0.5, 0.1 - std::sin(0.0) * 0.05 * -0.2, 0.667, -(std::cos(0.0) * 0.05 * -0.2)}},
        {"lock lifted onto the plate without speed", nullptr, {0.5, 0.1, 0.3, 0.0}, {0.5, 0.1, 0.667, 0.0}},
        {"lock bounces off the ramp", nullptr, {0.9, 0.0, 0.1, -0.5},
         {0.9, 0.0 - std::sin(kRamp) * 0.05 * -0.5, ramp_height, -(std::cos(kRamp) * 0.05 * -0.5)}},
        {"ramp below the fix height: no bounce", nullptr, {0.1, 0.0, 0.1, -0.5},
         {0.1, 0.0, kRamp * -0.1 + 0.333, -0.5}},
        {"lock hits its top", nullptr, {0.5, 0.0, 1.3, 0.4}, {0.5, 0.0, 1.0, -(0.4 * 0.05)}},
        {"lock above its top, falling", nullptr, {0.5, 0.0, 1.3, -0.4}, {0.5, 0.0, 1.0, -0.4}},
        {"free between the stops", nullptr, {0.3, 0.2, 0.8, 0.1}, {0.3, 0.2, 0.8, 0.1}},
        {"three gates", "0 0.5 1", {0.49, 0.2, 0.1, 0.0}, {0.5, 0.0, 0.1, 0.0}},
        {"no gates, no contacts", "", {1.2, 2.0, -0.5, -1.0}, {1.2, 2.0, -0.5, -1.0}},
    };
    // With the lock low, a lever within GateSlot of a gate is set onto it and stopped: 0.01 goes
    // to 0, and with three gates 0.49 goes to 0.5. At lock lift 0.5 it passes.
    for (const auto& c : cases)
    {
        const std::string gates = c.gates ? Line("list_float64", "Gates", c.gates) : "";
        simtest::simulation sim(Lever(gates));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        gated_lever* lever = sim.element<gated_lever>("lever");
        // A lock under the plate height 0.667 is lifted onto it, and its speed −0.2 becomes −(cos
        // 0 · 0.05 · −0.2) = 0.01. On gate 0's ramp at x = 0.1 it is lifted to about 0.2996 but
        // keeps its speed.
        Place(*lever, c.in);
        const lever_state out = Read(*lever);
        EXPECT_EQ(out.x, c.out.x) << c.what;
        EXPECT_DOUBLE_EQ(out.v, c.out.v) << c.what;
        EXPECT_DOUBLE_EQ(out.y, c.out.y) << c.what;
        EXPECT_DOUBLE_EQ(out.w, c.out.w) << c.what;
        // The outputs must report the state exactly as read back after the contacts.
        EXPECT_EQ(sim.value("lever.Output"), out.x) << c.what;
        EXPECT_EQ(sim.value("lever.OutputSpeed"), out.v) << c.what;
        EXPECT_EQ(sim.value("lever.OutputUnlocked"), out.y) << c.what;
        EXPECT_EQ(sim.value("lever.OutputUnlockSpeed"), out.w) << c.what;
    }
}

TEST(GatedLever, PlacedAtRestInTheCommandedGate)
{
    const struct
    {
        const char* gates;
        float64 command;
        float64 position;
        int64 gate;
    } cases[] = {
        {nullptr, 0.8, 1.0, 1}, {nullptr, 0.2, 0.0, 0}, {"0 0.5 1", 0.6, 0.5, 1}, {"", 0.6, 0.0, 0},
    };
    for (const auto& c : cases)
    {
        const std::string gates = c.gates ? Line("list_float64", "Gates", c.gates) : "";
        // The command starts at the given value, so the lever is placed in its gate while loading.
        simtest::simulation sim(Lever(gates, c.command));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        gated_lever* lever = sim.element<gated_lever>("lever");
        EXPECT_EQ(lever->last_input, c.command);
        EXPECT_EQ(lever->commanded_gate, c.gate);
        const lever_state s = Read(*lever);
        EXPECT_EQ(s.x, c.position) << c.command;
        // Placed at rest with the lock down, the speeds and lock lift are zero.
        EXPECT_EQ(s.v, 0.0);
        EXPECT_EQ(s.y, 0.0);
        EXPECT_EQ(s.w, 0.0);

        // Placed again from wherever it was.
        Place(*lever, {0.4, 1.0, 0.9, -1.0});
        sim.call("command.Set", 0.0);
        // Refresh reads the new command 0 and places the lever again at rest in gate 0, replacing
        // the state just set.
        lever->Refresh();
        EXPECT_EQ(lever->last_input, 0.0);
        const lever_state again = Read(*lever);
        EXPECT_EQ(again.x, 0.0);
        EXPECT_EQ(again.v, 0.0);
        EXPECT_EQ(again.y, 0.0);
        EXPECT_EQ(again.w, 0.0);
    }
}

// Stepped in time: the lock lifts, the lever travels over the plate into the commanded gate and the
// lock drops back into it.
TEST(GatedLever, SteppedFromGateToGate)
{
    const struct
    {
        const char* gates;
        float64 command;
        float64 gate;
    } cases[] = {
        {nullptr, 1.0, 1.0}, {"0 0.5 1", 0.5, 0.5}, {"0 0.5 1", 0.9, 1.0},
    };
    for (const auto& c : cases)
    {
        const std::string gates = c.gates ? Line("list_float64", "Gates", c.gates) : "";
        simtest::simulation sim(Lever(gates));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("command.Set", c.command);
        float64 highest_lock = 0.0;
        // 2500 steps at the simulation's own step size, enough for the lever to reach its gate and
        // settle.
        for (int n = 0; n < 2500; ++n)
        {
            sim.step();
            // Keeps the highest lock lift, which must pass the fix height 0.333 on the way to the
            // commanded gate.
            highest_lock = std::max(highest_lock, sim.value("lever.OutputUnlocked"));
        }
        EXPECT_GT(highest_lock, 0.333) << c.command;
        // Exact position and zero speed: the lever must end held in the gate, not merely near it.
        EXPECT_EQ(sim.value("lever.Output"), c.gate) << c.command;
        EXPECT_EQ(sim.value("lever.OutputSpeed"), 0.0) << c.command;
        EXPECT_LT(sim.value("lever.OutputUnlocked"), 0.001) << c.command;

        // And back to the first gate.
        sim.call("command.Set", 0.0);
        // The lever must also travel back and end exactly in gate 0 after run(5.0).
        sim.run(5.0);
        EXPECT_EQ(sim.value("lever.Output"), 0.0) << c.command;
        EXPECT_EQ(sim.value("lever.OutputSpeed"), 0.0) << c.command;
        EXPECT_LT(sim.value("lever.OutputUnlocked"), 0.001) << c.command;
    }
}
}  // namespace gated_lever_test

namespace gated_lever_test
{
// The airliner's parking-brake handle between its two gates.
TEST(GatedLever, AirlinerParkingBrakeHandleMovesBetweenItsGates)
{
    // Loads the bundled sample description by name; the unique_ptr owns the simulation.
    const std::unique_ptr<simtest::simulation> airliner = simtest::simulation::sample("airliner");
    ASSERT_TRUE(airliner->loaded()) << airliner->log();
    // Loading must leave no "ERROR" in the log, not merely succeed.
    EXPECT_EQ(airliner->log().find("ERROR"), std::string::npos) << airliner->log();
    EXPECT_EQ(airliner->value("parking_brake_handle.Output"), 0.0);
    // Commands the second gate; after run(5.0) the handle must sit at 1.0 at rest with the lock
    // dropped.
    airliner->call("parking_brake_command.Set", 1.0);
    airliner->run(5.0);
    EXPECT_EQ(airliner->value("parking_brake_handle.Output"), 1.0);
    EXPECT_EQ(airliner->value("parking_brake_handle.OutputSpeed"), 0.0);
    EXPECT_LT(airliner->value("parking_brake_handle.OutputUnlocked"), 0.001);
}
}  // namespace gated_lever_test
