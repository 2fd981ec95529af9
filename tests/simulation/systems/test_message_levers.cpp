// input_lever2 wired in small descriptions: its side steps and outputs, and the control messages of
// both sides: steps, sets, synchronisation, relative steps near a step, catch-up towards the range
// ends, and the block that a prepared record puts on its side for one batch.
#include "simulation/element_type_rows.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/systems/message_levers.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace message_levers_test
{
using record = control_message_record;
// Stands for a message or action argument that is no number.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    // One property line of the lever's body, in the element description's bracket form.
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// A thrust lever: "Throttle" moves side 0, "Reverse" side 1.
std::string Lever(const std::string& settings = "", const std::string& reverse = "Reverse")
{
    // The lever is always named lever. Extra settings lines go after the two side names. reverse
    // lets a test give side 1 the same name as side 0.
    return "    <[input_lever2][lever][0]\n" + Line("string8", "Input0", "Throttle") +
           Line("string8", "Input1", reverse) + settings + "    >\n";
}

std::string StartValue(float64 value)
{
    // std::to_string writes six decimals, so 0.2 becomes "0.200000"; every start value used here
    // fits in that.
    return Line("float64", "Value", std::to_string(value));
}

TEST(MessageLevers, TypeRegistersItsPropertiesInOrder)
{
    using element_types::kRunning;
    // The property list must match the registration order exactly. Value is the only property
    // flagged kRunning.
    element_types::ExpectTypes({
        {"input_lever2", 1, 0, 0,
         {{"Value", kRunning}, {"Input0", 0},    {"Input1", 0},  {"Range", 0},     {"Range0", 0},
          {"Range1", 0},       {"StepSize0", 0}, {"StepSize1", 0}, {"Output", 0},  {"Output0", 0},
          {"Output1", 0},      {"Set", 0},       {"Step", 0},    {"Step0", 0},     {"Step1", 0}}},
    });
}

TEST(MessageLevers, StepsNeverCarryTheValueAcrossTheSidesInnerEnd)
{
    // Each row builds a fresh lever at from. Step0 and Step1 stop at 0 when they would carry the
    // value out of their own side: Step0 from 0.2 by -0.3 gives 0, and Step1 from -0.2 by 0.3
    // gives 0. When the value starts on the other side they just add: Step0 from -0.2 by -0.3
    // gives -0.5. Plain Step crosses 0 freely, and Step and Set clamp only to -1..1.
    const struct
    {
        const char* action;
        float64 from;
        float64 argument;
        float64 value;
    } cases[] = {
        {"Step0", 0.2, -0.3, 0.0},   {"Step0", 0.0, -0.3, 0.0},   {"Step0", -0.2, -0.3, -0.5},
        {"Step0", 0.8, 0.5, 1.0},    {"Step0", -0.9, 0.4, -0.5},  {"Step0", 0.5, -0.2, 0.5 + -0.2},
        {"Step1", 0.0, -0.3, -0.3},  {"Step1", -0.2, 0.3, 0.0},   {"Step1", 0.0, 0.3, 0.0},
        {"Step1", 0.2, 0.3, 0.5},    {"Step1", -0.8, -0.5, -1.0}, {"Step1", 0.7, -0.5, 0.7 + -0.5},
        {"Step", 0.2, -0.5, 0.2 + -0.5}, {"Step", 0.7, 0.5, 1.0}, {"Step", -0.7, -0.5, -1.0},
        {"Set", 0.0, 0.4, 0.4},      {"Set", 0.0, 2.0, 1.0},      {"Set", 0.0, -2.0, -1.0},
        {"Set", 0.5, kNaN, -1.0},    {"Step0", 0.5, kNaN, -1.0},  // no number goes to the range's low end
    };
    for (const auto& c : cases)
    {
        simtest::simulation sim(Lever(StartValue(c.from)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The action is called by its full name, "lever." followed by the action.
        sim.call(std::string("lever.") + c.action, c.argument);
        EXPECT_EQ(sim.value("lever.Value"), c.value) << c.action << " " << c.from << " " << c.argument;
        EXPECT_EQ(sim.value("lever.Output"), c.value) << c.action << " " << c.from << " " << c.argument;
    }
}

TEST(MessageLevers, SideOutputsAreTheValueWithinEachSideSignedByItsStep)
{
    // Default factors take side 0's value as it is and negate side 1's, so -0.5 gives Output1 0.5.
    // A StepSize0 of -2 flips Output0 to -0.7. Ranges clamp each side before the sign: at 0.9,
    // Output0 is 0.6, and side 1's 0 clamps to -0.2 and is shown as 0.2.
    const struct
    {
        const char* settings;
        float64 value;
        float64 output0;
        float64 output1;
    } cases[] = {
        {"", -0.5, 0.0, 0.5},
        {"", 0.7, 0.7, 0.0},
        {"", 0.0, 0.0, 0.0},
        {"", -1.0, 0.0, 1.0},
        {"        <[float64][StepSize0][-2]>\n        <[float64][StepSize1][0.5]>\n", 0.7, -0.7, 0.0},
        {"        <[float64][StepSize0][-2]>\n        <[float64][StepSize1][0.5]>\n", -0.25, 0.0, -0.25},
        {"        <[vector2_float64][Range0][0.2 0.6]>\n        <[vector2_float64][Range1][-0.6 -0.2]>\n", 0.9, 0.6,
         0.2},
        {"        <[vector2_float64][Range0][0.2 0.6]>\n        <[vector2_float64][Range1][-0.6 -0.2]>\n", -0.9,
         0.2, 0.6},
    };
    for (const auto& c : cases)
    {
        simtest::simulation sim(Lever(c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("lever.Set", c.value);
        EXPECT_EQ(sim.value("lever.Output0"), c.output0) << c.settings << c.value;
        EXPECT_EQ(sim.value("lever.Output1"), c.output1) << c.settings << c.value;
    }
}

// One record per batch, and the value after each batch.
struct message
{
    // The message name that selects the side.
    const char* name;
    // Record flags such as kStep, kValue or kActive, combined with their origin.
    uint32 flags;
    // The record's number.
    float64 v;
    // The lever Value expected after this record's batch.
    float64 value;
};

struct scenario
{
    // A label for failure messages.
    const char* what;
    const char* settings;
    float64 start;
    std::vector<message> messages;
};

void RunScenarios(const std::vector<scenario>& scenarios)
{
    // Each scenario gets a fresh lever, so scenarios never share anchors or blocks.
    for (const scenario& s : scenarios)
    {
        simtest::simulation sim(Lever(std::string(s.settings) + StartValue(s.start)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        int n = 0;
        for (const message& m : s.messages)
        {
            // Each record is sent and then stepped alone, so every message forms its own batch.
            sim.send(m.name, m.v, m.flags);
            sim.step();
            EXPECT_EQ(sim.value("lever.Value"), m.value) << s.what << ", message " << n;
            ++n;
        }
    }
}

TEST(MessageLevers, StepAndSetMessagesMoveAtOnce)
{
    // Steps add v times the side's factor: side 0 goes up by v and side 1 down by v, clamped to
    // the side.
    constexpr uint32 kStep = record::kStep | record::kFromControl;
    // Fine steps move by 0.005 times the side's factor times v. From 0.5, Throttle 2 gives 0.51,
    // and then Reverse 4 gives 0.51 - 0.02 = 0.49.
    constexpr uint32 kFine = record::kSpeedMotion;
    // Sets place the value at v within the side's range. Throttle -0.6 lands on 0, and Reverse 0.4
    // lands on -0.4.
    constexpr uint32 kActive = record::kActive;
    // Prepared sets, records from elements, unknown names and toggles all leave the value alone.
    // The step sizes scale sets too: a StepSize0 of 0.5 turns a set of 1.2 into 0.6.
    RunScenarios({
        {"side 0 steps", "", 0.2, {{"Throttle", kStep, -0.3, 0.0}, {"Throttle", kStep, -0.3, 0.0},
                                   {"Throttle", kStep, 0.25, 0.25}}},
        {"side 1 steps against its factor", "", 0.0,
         {{"Reverse", kStep, 0.3, -0.3}, {"Reverse", kStep, -0.5, 0.0}, {"Reverse", kStep, 2.0, -1.0}}},
        {"fine steps", "", 0.5,
         {{"Throttle", kFine, 2.0, 0.5 + 0.005 * 1.0 * 2.0}, {"Reverse", kFine, 4.0, (0.5 + 0.005 * 1.0 * 2.0) + 0.005 * -1.0 * 4.0}}},
        {"sets within the side's range", "", 0.5,
         {{"Throttle", kActive, 0.6, 0.6}, {"Throttle", kActive, -0.6, 0.0}, {"Reverse", kActive, 0.4, -0.4},
          {"Reverse", kActive, -0.4, 0.0}}},
        {"a prepared set does not move", "", 0.5, {{"Throttle", kActive | record::kPrepared, 0.6, 0.5}}},
        {"records of elements and other names are skipped", "", 0.5,
         {{"Throttle", kStep | record::kFromElement, 0.2, 0.5}, {"Throttle", kActive | record::kFromElement, 0.9, 0.5},
          {"Elevator", kActive, 0.9, 0.5}, {"Throttle", record::kToggle, 0.9, 0.5}}},
        {"scaled by the step sizes", "        <[float64][StepSize0][0.5]>\n        <[float64][StepSize1][-2]>\n", 0.0,
         {{"Throttle", kStep, 0.5, 0.25}, {"Throttle", kActive, 1.2, 0.6}, {"Reverse", kActive, 0.25, -0.5}}},
    });

    // With both names the same, only side 0 acts.
    simtest::simulation sim(Lever(StartValue(0.2), "Throttle"));
    // Side 0's rule applies, stopping a step of -0.5 from 0.2 at 0 instead of moving on into side
    // 1.
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.send("Throttle", -0.5, kStep);
    sim.step();
    EXPECT_EQ(sim.value("lever.Value"), 0.0);
}

TEST(MessageLevers, RawValuesSynchroniseThenCatchUpOrStepRelatively)
{
    // Raw values are positions of a physical control. The first one is only recorded. Once a raw
    // value comes near the lever's value, later ones move it.
    constexpr uint32 kValue = record::kValue | record::kFromControl;
    constexpr uint32 kStep = record::kStep | record::kFromControl;
    // After synchronising, larger moves catch up towards the end in the direction of motion,
    // scaled by the remaining distance. From 0.2, with raw going from 0.5 to 0.6, the lever goes
    // to 0.2 + 0.8 * 0.1 / 0.4 = 0.4; downwards, 0.6 goes to 0.6 - 0.6 * 0.05 / 0.45. After a
    // step, small raw moves near the recorded anchor apply as relative steps (0.5 - 0.01). A raw
    // value at the end sets the end. Moves of 0.00005 are ignored, and later moves are measured
    // from the last applied raw value, 0.3005, not from 0.30055.
    RunScenarios({
        {"records first, then synchronises without moving", "", 0.5,
         {{"Throttle", kValue, 0.05, 0.5}, {"Throttle", kValue, 0.5, 0.5}, {"Throttle", kValue, 0.75, 1.0}}},
        {"synchronises near the value", "", 0.95,
         {{"Throttle", kValue, 0.03, 0.95}, {"Throttle", kValue, 0.92, 0.95}}},
        {"catch-up to the top", "", 0.2, {{"Throttle", kValue, 0.5, 0.2}, {"Throttle", kValue, 0.75, 1.0}}},
        {"catch-up part way", "", 0.2,
         {{"Throttle", kValue, 0.5, 0.2}, {"Throttle", kValue, 0.6, 0.2 + (1.0 - 0.2) * (0.6 - 0.5) / (1.0 - 0.6)}}},
        {"catch-up downwards", "", 0.6,
         {{"Throttle", kValue, 0.5, 0.6},
          {"Throttle", kValue, 0.45, 0.6 + (0.0 - 0.6) * (0.45 - 0.5) / (0.0 - 0.45)}}},
        {"a step, then the raw value arrives at the lower end", "", 0.0,
         {{"Throttle", kValue, 0.03, 0.0}, {"Throttle", kStep, 0.5, 0.5}, {"Throttle", kValue, 0.0, 0.0}}},
        {"a step, then the raw value moves a little", "", 0.0,
         {{"Throttle", kValue, 0.03, 0.0}, {"Throttle", kStep, 0.5, 0.5},
          {"Throttle", kValue, 0.02, 0.5 + (0.02 - 0.03)}}},
        {"a step, then the raw value leaves the anchor window", "", 0.0,
         {{"Throttle", kValue, 0.03, 0.0}, {"Throttle", kStep, 0.5, 0.5},
          {"Throttle", kValue, 0.08, 0.5 + (1.0 - 0.5) * (0.08 - 0.03) / (1.0 - 0.08)}}},
        {"small moves step, the smallest are ignored", "", 0.3,
         {{"Throttle", kValue, 0.3, 0.3}, {"Throttle", kValue, 0.3005, 0.3 + (0.3005 - 0.3)},
          {"Throttle", kValue, 0.30055, 0.3 + (0.3005 - 0.3)},
          {"Throttle", kValue, 0.3009, 0.3 + (0.3005 - 0.3) + (0.3009 - 0.3005)}}},
        {"a small move to the top end catches it", "", 0.95,
         {{"Throttle", kValue, 0.9995, 0.95}, {"Throttle", kValue, 1.0, 1.0}}},
        {"side 1 runs to its end", "", 0.0, {{"Reverse", kValue, 0.0, 0.0}, {"Reverse", kValue, 1.0, -1.0}}},
        {"the thrust lever to full", "", 0.0, {{"Throttle", kValue, 0.0, 0.0}, {"Throttle", kValue, 1.0, 1.0}}},
    });
}

TEST(MessageLevers, APreparedRecordBlocksItsSidesRelativeStepsForOneBatch)
{
    constexpr uint32 kValue = record::kValue | record::kFromControl;
    constexpr uint32 kStep = record::kStep | record::kFromControl;
    constexpr uint32 kPrepared = record::kPrepared | record::kFromControl;
    simtest::simulation sim(Lever());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Raw 0.03 becomes the anchor, and the step brings the lever to 0.5.
    sim.send("Throttle", 0.03, kValue);
    sim.step();
    sim.send("Throttle", 0.5, kStep);
    sim.step();
    ASSERT_EQ(sim.value("lever.Value"), 0.5);

    // Before the prepared record the relative step applies, after it not; a step still does.
    sim.send("Throttle", 0.025, kValue);
    // Within one batch, the relative step of raw 0.025 (-0.005) applies before the prepared
    // record. The raw 0.02 after it does not, and the step of 0.1 still does, giving 0.595.
    sim.send("Throttle", 0.0, kPrepared);
    sim.send("Throttle", 0.02, kValue);
    sim.send("Throttle", 0.1, kStep);
    sim.step();
    const float64 moved = 0.5 + (0.025 - 0.03) + 0.1;
    EXPECT_EQ(sim.value("lever.Value"), moved);
    // The block outlasts the step that processed its batch, so a Step0 action is still refused.
    sim.call("lever.Step0", 0.1);
    EXPECT_EQ(sim.value("lever.Value"), moved);
    sim.call("lever.Step1", -0.2);  // the other side is free
    EXPECT_EQ(sim.value("lever.Value"), moved + -0.2);
    // Plain Step is not a side step and still moves the value.
    sim.call("lever.Step", 0.2);
    EXPECT_EQ(sim.value("lever.Value"), moved + -0.2 + 0.2);

    // The next batch lifts the block.
    sim.step();
    sim.call("lever.Step0", 0.1);
    EXPECT_EQ(sim.value("lever.Value"), moved + -0.2 + 0.2 + 0.1);

    // A prepared record of side 1 blocks only side 1.
    sim.send("Reverse", 0.0, kPrepared);
    // The prepared Reverse record blocks Step1 until another batch, while Step0 still moves.
    sim.step();
    const float64 before = sim.value("lever.Value");
    sim.call("lever.Step1", -0.1);
    EXPECT_EQ(sim.value("lever.Value"), before);
    sim.call("lever.Step0", -0.1);
    EXPECT_EQ(sim.value("lever.Value"), before + -0.1);
}
}  // namespace message_levers_test

namespace message_levers_test
{
// The airliner's thrust levers, one per engine, each with its reverse side.
TEST(MessageLevers, AirlinerThrustLeversFollowTheirMessages)
{
    // A bundled sample description with one lever per engine, named thrust_lever1 and
    // thrust_lever2.
    const std::unique_ptr<simtest::simulation> airliner = simtest::simulation::sample("airliner");
    ASSERT_TRUE(airliner->loaded()) << airliner->log();
    // Loading must log no line containing ERROR.
    EXPECT_EQ(airliner->log().find("ERROR"), std::string::npos) << airliner->log();
    constexpr uint32 kValue = record::kValue | record::kFromControl;
    // The first batch only records the starting raw positions.
    airliner->send("Throttle1", 0.0, kValue);
    airliner->send("Reverse2", 0.0, kValue);
    airliner->step();
    airliner->send("Throttle1", 1.0, kValue);
    // Reverse2 at 0.5 catches up on side 1 with the ends taken as negative: 0 + (-1) * (-0.5) /
    // (-0.5) = -1, which Output1 shows as 1.
    airliner->send("Reverse2", 0.5, kValue);
    airliner->step();
    EXPECT_EQ(airliner->value("thrust_lever1.Output"), 1.0);
    EXPECT_EQ(airliner->value("thrust_lever1.Output0"), 1.0);
    EXPECT_EQ(airliner->value("thrust_lever2.Output"), 0.0 + (-1.0 - 0.0) * (-0.5 - 0.0) / (-1.0 - -0.5));
    EXPECT_EQ(airliner->value("thrust_lever2.Output1"), 1.0);
}
}  // namespace message_levers_test
