// The trim elements wired in small descriptions: force_trim's mix, and input_force_trim's stick,
// trim map, trim limits, force-trim button with its fade, and the control messages it takes.
#include "simulation/element_type_rows.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/systems/trim_elements.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

namespace trim_elements_test
{
using record = control_message_record;
// A quiet NaN fails every comparison, so it shows which way each clamp sends a value no test of
// range can place. In Limited, !(x >= -1.0) holds for NaN, so NaN comes out as -1.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// Opens the block as "<[type][name][0]" on its own line, puts the body lines inside it, and closes
// it with ">". For example, Block("variable", "x") gives "    <[variable][x][0]\n    >\n".
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// Builds one property line, indented a level deeper than a block, with the value in the third
// bracket. For example, Line("float64", "TrimFactor", "0.5") gives "
// <[float64][TrimFactor][0.5]>\n".
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Links the named input to a source written as "element.Property", such as "x.Output". The link is
// written as a zvgetinput<double> line.
std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// The stick under the messages "Pitch", "PitchTrim" and "ForceTrim", with extra settings.
std::string Stick(const std::string& settings = "")
{
    // The extra settings are appended after the three message-name lines, inside the same block. A
    // setting given here therefore belongs to the stick.
    return Block("input_force_trim", "stick",
                 Line("string8", "Input", "Pitch") + Line("string8", "InputTrim", "PitchTrim") +
                     Line("string8", "InputForceTrim", "ForceTrim") + settings);
}

// Clamps to [-1, 1]. The first test is written as !(x >= -1.0) so that NaN also takes the -1
// branch, matching the cases that expect -1 for a NaN trim or input. For example, Limited(1.175)
// is 1 and Limited(-2.5) is -1.
float64 Limited(float64 x) { return !(x >= -1.0) ? -1.0 : (x > 1.0 ? 1.0 : x); }

// The identity map between its two points, as the element interpolates it.
float64 Identity(float64 at)
{
    // s runs from 0 at -1 to 1 at +1, and the blend maps it back onto [-1, 1]. For 0.3, s is 0.65
    // and the blend is -0.35 + 0.65. The floating-point result can differ from the argument in its
    // last bit, which is why exact checks go through this function and not through the argument.
    const float64 s = (at - -1.0) / (1.0 - -1.0);
    return (1.0 - s) * -1.0 + s * 1.0;
}

// Each row gives a type name, three counts and its properties with their flags, in registration
// order. Only Value and TrimValue of input_force_trim carry kRunning, and the two types differ in
// their second count.
TEST(TrimElements, TypesRegisterTheirPropertiesInOrder)
{
    using element_types::kInput;
    using element_types::kRunning;
    element_types::ExpectTypes({
        {"force_trim", 1, 0, 0, {{"Input", kInput}, {"Trim", kInput}, {"TrimFactor", 0}, {"Output", 0}}},
        {"input_force_trim", 1, 1, 0,
         {{"Input", 0},           {"InputTrim", 0},        {"InputForceTrim", 0},   {"InputEnable", kInput},
          {"InputTrimMaximum", kInput}, {"InputTrimMinimum", kInput}, {"FadeInSpeed", 0}, {"TrimMap", 0},
          {"TrimPositions", 0},   {"TrimSpeed", 0},        {"Value", kRunning},     {"TrimValue", kRunning},
          {"SetInput", 0},        {"StepInput", 0},        {"SetTrim", 0},          {"StepTrim", 0},
          {"SetForceTrim", 0},    {"Output", 0},           {"OutputTrim", 0},       {"OutputForceTrim", 0}}},
    });
}

// Two mixers read the same x and trim. "mix" uses the default factor, and "half" sets TrimFactor
// 0.5. Each output is Limited(x*(1 - x*t) + t), where t is trim times the factor. At x = 1 this is
// 1 - t + t, and at x = -1 it is -(1 + t) + t, so the ends stay at ±1 for any trim.
TEST(TrimElements, ForceTrimShiftsTheCentreAndKeepsTheEnds)
{
    simtest::simulation sim(Block("variable", "x") + Block("variable", "trim") +
                            Block("force_trim", "mix", Input("Input", "x.Output") + Input("Trim", "trim.Output")) +
                            Block("force_trim", "half",
                                  Input("Input", "x.Output") + Input("Trim", "trim.Output") +
                                      Line("float64", "TrimFactor", "0.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 trim;
        float64 x;
        float64 mixed;  // as written down, for the reader
        float64 halved;
    } cases[] = {
        {0.2, 0.0, 0.2, 0.1},   {0.2, 1.0, 1.0, 1.0},     {0.2, -1.0, -1.0, -1.0}, {0.2, 0.5, 0.65, 0.575},
        {0.0, 2.0, 1.0, 1.0},   {0.0, -2.0, -1.0, -1.0},  {0.9, 0.5, 1.0, 0.8375}, {-0.4, -0.5, -0.8, -0.65},
        {0.2, kNaN, -1.0, -1.0},  // no number is below -1
    };
    for (const auto& c : cases)
    {
        sim.call("trim.Set", c.trim);
        sim.call("x.Set", c.x);
        for (const auto& [name, factor, expected] :
             {std::tuple{"mix.Output", 1.0, c.mixed}, std::tuple{"half.Output", 0.5, c.halved}})
        {
            // The effective trim of each mixer is its trim scaled by that mixer's factor.
            const float64 t = c.trim * factor;
            // Checked twice: exactly against the formula, and within 1e-15 of the hand-written
            // column. A change to the formula or to its order of operations fails the first check
            // even when the second still passes.
            EXPECT_EQ(sim.value(name), Limited(c.x * (1.0 - c.x * t) + t)) << name << " " << c.trim << " " << c.x;
            EXPECT_NEAR(sim.value(name), expected, 1e-15) << name << " " << c.trim << " " << c.x;
        }
    }
}

// SetInput stores its argument unclamped in Value, while StepInput adds to the stored value and
// stores the clamped sum. That is why 1.7 - 0.5 gives 1.0 and -2.5 - 0.1 gives -1.0. SetTrim and
// StepTrim both clamp the stored trim to [-1, 1], with NaN going to -1. The output is the mapped
// trim plus the value, clamped.
TEST(TrimElements, StickActionsStoreAndTheOutputIsLimited)
{
    simtest::simulation sim(Stick());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        const char* action;
        float64 argument;
        float64 value;
        float64 trim;
        float64 output;
    } cases[] = {
        {"SetInput", 0.3, 0.3, 0.0, 0.3},      {"SetInput", 1.7, 1.7, 0.0, 1.0},
        {"StepInput", -0.5, 1.0, 0.0, 1.0},    // from the stored 1.7, then limited
        {"StepInput", 0.8, 1.0, 0.0, 1.0},     {"SetInput", -2.5, -2.5, 0.0, -1.0},
        {"StepInput", -0.1, -1.0, 0.0, -1.0},  {"SetInput", 0.0, 0.0, 0.0, 0.0},
        {"SetTrim", 0.25, 0.0, 0.25, 0.25},    {"StepTrim", 0.5, 0.0, 0.75, 0.75},
        {"StepTrim", 0.5, 0.0, 1.0, 1.0},      {"SetTrim", -3.0, 0.0, -1.0, -1.0},
        {"SetTrim", kNaN, 0.0, -1.0, -1.0},    {"SetInput", 0.5, 0.5, -1.0, -0.5},
    };
    for (const auto& c : cases)
    {
        sim.call(std::string("stick.") + c.action, c.argument);
        const std::string what = std::string(c.action) + " " + std::to_string(c.argument);
        EXPECT_EQ(sim.value("stick.Value"), c.value) << what;
        EXPECT_EQ(sim.value("stick.TrimValue"), c.trim) << what;
        // OutputTrim mirrors TrimValue after each action, and OutputForceTrim stays 0 because
        // nothing presses the button here.
        EXPECT_EQ(sim.value("stick.OutputTrim"), c.trim) << what;
        EXPECT_EQ(sim.value("stick.Output"), Limited(Identity(c.trim) + c.value)) << what;
        EXPECT_NEAR(sim.value("stick.Output"), c.output, 1e-15) << what;
        EXPECT_EQ(sim.value("stick.OutputForceTrim"), 0.0) << what;
    }
}

// The limits are read from their linked inputs when an action runs, so setting the variables
// before each action moves them. For example, with a maximum of 0.5 and a minimum of -0.25:
// SetTrim 0.8 gives 0.5, StepTrim -0.6 gives -0.1, a second StepTrim -0.6 gives -0.7 raised to
// -0.25, and a NaN trim lands on the minimum.
TEST(TrimElements, TrimLimitsFollowTheirInputsAfterEveryChange)
{
    simtest::simulation sim(Block("variable", "maximum") + Block("variable", "minimum") +
                            Stick(Input("InputTrimMaximum", "maximum.Output") +
                                  Input("InputTrimMinimum", "minimum.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 maximum;
        float64 minimum;
        const char* action;
        float64 argument;
        float64 trim;
    } cases[] = {
        {0.5, -0.25, "SetTrim", 0.8, 0.5},    {0.5, -0.25, "StepTrim", -0.6, 0.5 + -0.6},
        {0.5, -0.25, "StepTrim", -0.6, -0.25}, {0.5, -0.25, "SetTrim", kNaN, -0.25},
        {0.2, -0.3, "StepTrim", 0.0, -0.25},  {0.2, 0.1, "StepTrim", 0.0, 0.1},
        // A maximum below the minimum: the minimum takes what lies below it, the maximum the rest.
        {0.0, 0.3, "SetTrim", 0.6, 0.0},      {0.0, 0.3, "SetTrim", -0.6, 0.3},
    };
    for (const auto& c : cases)
    {
        sim.call("maximum.Set", c.maximum);
        sim.call("minimum.Set", c.minimum);
        sim.call(std::string("stick.") + c.action, c.argument);
        EXPECT_EQ(sim.value("stick.TrimValue"), c.trim) << c.action << " " << c.argument;
    }
}

// TrimMap is a load-time setting, so each case builds its own simulation. With the stick centred,
// the output is the map's value at the trim. The values are interpolated between points and held
// flat outside them. For example, the map (-0.5 -0.2) (0.5 0.8) at 0 gives 0.3. An empty map gives
// 0, and a single point gives its own value.
TEST(TrimElements, TrimMapAndItsInverse)
{
    const struct
    {
        const char* map;
        float64 trim;
        float64 output;  // with the stick centred
    } cases[] = {
        {"(-1 -0.5) (0 0) (1 0.5)", 0.5, 0.25},  {"(-1 -0.5) (0 0) (1 0.5)", -1.0, -0.5}, {"(-1 -0.5) (0 0) (1 0.5)", -0.5, -0.25},
        {"(-0.5 -0.2) (0.5 0.8)", -0.9, -0.2},  // held flat past the first point
        {"(-0.5 -0.2) (0.5 0.8)", 0.9, 0.8},    {"(-0.5 -0.2) (0.5 0.8)", 0.0, 0.3},
        {"", 0.7, 0.0},                      // no points
        {"(0.2 0.4)", 0.9, 0.4},                // one point
    };
    for (const auto& c : cases)
    {
        simtest::simulation sim(Stick(Line("list_vector2_float64", "TrimMap", c.map)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("stick.SetTrim", c.trim);
        EXPECT_NEAR(sim.value("stick.Output"), c.output, 1e-15) << c.map << " at " << c.trim;
    }

    // Pressing turns the output of that moment into the trim that gives it on its own.
    const struct
    {
        const char* map;
        float64 value;
        float64 trim;
    } presses[] = {
        {"(-1 -0.5) (1 0.5)", 0.3, 0.6},      {"(-1 -0.5) (1 0.5)", -0.7, -1.0},  // held flat past the first point
        {"(-1 -0.5) (1 0.5)", 0.6, 1.0},      {"(-1 -1) (1 1)", -0.2, -0.2},
        {"", 0.4, 0.0},
    };
    for (const auto& c : presses)
    {
        simtest::simulation sim(Stick(Line("list_vector2_float64", "TrimMap", c.map)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("stick.SetInput", c.value);
        sim.call("stick.SetForceTrim", 1.0);
        // The press leaves the output exactly at the value it had before the press, whatever trim
        // was found.
        EXPECT_EQ(sim.value("stick.Output"), c.value) << c.map;
        EXPECT_NEAR(sim.value("stick.TrimValue"), c.trim, 1e-15) << c.map << " " << c.value;
    }
}

// Press at V 0.3, T 0, f 1, then release with the stick at some value: fast fade when the stick is
// centred and the live value agrees with the held one, else the fade-in rate.
TEST(TrimElements, ForceTrimHoldsTheOutputAndFadesBackOnRelease)
{
    simtest::options settings;
    settings.integrator = simtest::euler;
    settings.step = 0.125;  // the fade factor adds up exactly
    const struct
    {
        const char* extra;
        float64 release_value;
        float64 rate;
    } cases[] = {
        {"", 0.0, 10.0},  {"", 0.3, 1.0},   {"", 0.04, 10.0}, {"", -0.04, 10.0}, {"", 0.06, 1.0},
        {"", -0.06, 1.0}, {"        <[float64][FadeInSpeed][12]>\n", 0.0, 12.0},
        {"        <[float64][FadeInSpeed][2]>\n", 0.3, 2.0},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.extra) + std::to_string(c.release_value);
        simtest::simulation sim(Stick(c.extra), settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("stick.SetInput", 0.3);
        sim.call("stick.SetForceTrim", 1.0);
        // With the identity map, the trim found for an output of 0.3 is the identity evaluated at
        // 0.3. It is compared exactly with the element's trim and only nearly with 0.3.
        const float64 trim = Identity(0.3);
        EXPECT_EQ(sim.value("stick.TrimValue"), trim) << what;
        EXPECT_NEAR(trim, 0.3, 1e-15);
        EXPECT_EQ(sim.value("stick.OutputForceTrim"), 1.0) << what;

        // Held: the output stays whatever the stick does, and the fade factor stays 0.
        for (const float64 v : {0.3, 0.9, c.release_value})
        {
            sim.call("stick.SetInput", v);
            sim.step(3);
            EXPECT_EQ(sim.value("stick.Output"), 0.3) << what;
            EXPECT_EQ(sim.state("stick", 0), 0.0) << what;
            EXPECT_EQ(sim.derivative("stick", 0), 0.0) << what;
        }

        // A force-trim level of 0.2 counts as a release, while a later test treats 0.5 as a press,
        // so the press threshold lies between them.
        sim.call("stick.SetForceTrim", 0.2);
        EXPECT_EQ(sim.value("stick.OutputForceTrim"), 0.0) << what;
        // This is the value the stick gives once free: the trim mapped back, plus where the stick
        // was left.
        const float64 live = Identity(trim) + c.release_value;
        for (int n = 1; n <= 16; ++n)
        {
            sim.step();
            EXPECT_EQ(sim.derivative("stick", 0), c.rate) << what << " step " << n;
            // Euler steps of 0.125 at a constant rate make the fade factor n*0.125*rate, capped at
            // 1. At rate 10 the factor is capped at the first step, at rate 1 it takes eight
            // steps, and at rate 2 it takes four. The derivative stays at the rate even once the
            // state sits at its cap.
            const float64 f = std::min(n * 0.125 * c.rate, 1.0);
            EXPECT_EQ(sim.state("stick", 0), f) << what << " step " << n;
            EXPECT_EQ(sim.value("stick.Output"), Limited(live * f + (1.0 - f) * 0.3)) << what << " step " << n;
        }
        if (c.release_value == 0.3 && c.rate == 1.0)
        {
            // 0.45 after half a second, 0.6 from one second on.
            simtest::simulation again(Stick(), settings);
            again.call("stick.SetInput", 0.3);
            again.call("stick.SetForceTrim", 1.0);
            again.call("stick.SetForceTrim", 0.0);
            again.run(0.5);
            EXPECT_NEAR(again.value("stick.Output"), 0.45, 1e-15);
            again.run(0.5);
            EXPECT_NEAR(again.value("stick.Output"), 0.6, 1e-15);
            again.run(1.0);
            EXPECT_NEAR(again.value("stick.Output"), 0.6, 1e-15);
        }
    }
}

TEST(TrimElements, PressWhileHeldRestartsTheFadeAndReleaseWhileFreeDoesNothing)
{
    simtest::options settings;
    settings.integrator = simtest::euler;
    settings.step = 0.125;
    simtest::simulation sim(Stick(), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The element has never been pressed, yet after one step its fade state is already 1 while the
    // rate is 1 and the step is 0.125. It therefore did not start from 0 and is held at its cap.
    sim.call("stick.SetForceTrim", 0.0);  // not held: nothing
    EXPECT_EQ(sim.value("stick.OutputForceTrim"), 0.0);
    sim.step();
    EXPECT_EQ(sim.derivative("stick", 0), 1.0);
    EXPECT_EQ(sim.state("stick", 0), 1.0);

    sim.call("stick.SetInput", 0.5);
    sim.call("stick.SetForceTrim", 0.5);
    sim.call("stick.SetInput", -0.2);
    // A second press while held changes neither the held output nor the trim, even though the
    // stick has moved to -0.2.
    sim.call("stick.SetForceTrim", 0.7);  // held already: the held output and the trim stay
    EXPECT_EQ(sim.value("stick.Output"), 0.5);
    EXPECT_EQ(sim.value("stick.TrimValue"), Identity(0.5));
    sim.call("stick.SetForceTrim", 0.0);
    sim.step(2);
    // After the release the live value, about 0.3 - 0.2 off the held 0.5, takes the slow rate of
    // 1. Two steps then give 2 * 0.125 = 0.25.
    EXPECT_EQ(sim.state("stick", 0), 0.25);
    // A second press mid-fade keeps the blended output of that moment.
    const float64 blended = Limited((Identity(Identity(0.5)) - 0.2) * 0.25 + 0.75 * 0.5);
    EXPECT_EQ(sim.value("stick.Output"), blended);
    sim.call("stick.SetForceTrim", 1.0);
    EXPECT_EQ(sim.value("stick.Output"), blended);
    // The new press holds the blended output and takes as its trim the inverse of the identity map
    // at that output.
    EXPECT_EQ(sim.value("stick.TrimValue"), Identity(blended));
}

// Setting the continuous state caps it at 1, also for NaN, and leaves negative values alone, as
// -0.5 shows. While held, the state reads back as 0 whatever was set. The element reports one
// state, with the descriptor word checked bit for bit.
TEST(TrimElements, FadeStateIsCappedAndZeroWhileHeld)
{
    simtest::simulation sim(Stick());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    input_force_trim* stick = sim.element<input_force_trim>("stick");
    ASSERT_NE(stick, nullptr);
    const struct
    {
        bool held;
        float64 set;
        float64 fade;
    } cases[] = {
        {false, 0.25, 0.25}, {false, 1.5, 1.0}, {false, kNaN, 1.0}, {false, -0.5, -0.5},
        {true, 0.25, 0.0},   {true, kNaN, 0.0}, {false, 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        sim.call("stick.SetForceTrim", c.held ? 1.0 : 0.0);
        const float64 y = c.set;
        // The element owns one continuous state, so a single float64 is the whole vector passed to
        // it.
        stick->SetContinuousState(0.0, &y);
        float64 out = kNaN;
        stick->GetContinuousState(&out);
        EXPECT_EQ(out, c.fade) << c.held << " " << c.set;
    }
    uint32 word = 0;
    EXPECT_EQ(stick->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
}

TEST(TrimElements, MessagesRouteByNameAndFlags)
{
    const struct
    {
        const char* settings;
        const char* name;
        uint32 flags;
        float64 v;
        // A fresh simulation per case starts the stick at 0.9 through its Value setting. One step
        // then runs the message round that delivers the record.
        float64 value;  // the stick starts at 0.9, the trim at 0
        float64 trim;
        float64 held;
    } cases[] = {
        {"", "Pitch", record::kValue, 0.4, 0.4, 0.0, 0.0},
        {"", "Pitch", record::kFromControl, 1.7, 1.7, 0.0, 0.0},  // whatever the flags: not limited
        {"", "Pitch", 0, -0.2, -0.2, 0.0, 0.0},
        {"", "Pitch", record::kStep, 0.3, 1.0, 0.0, 0.0},
        {"", "Pitch", record::kStep | record::kValue, -0.4, 0.9 + -0.4, 0.0, 0.0},
        {"", "Pitch", record::kFromElement | record::kValue, 0.4, 0.9, 0.0, 0.0},
        {"", "PitchTrim", record::kValue, 0.5, 0.9, 0.5, 0.0},
        {"", "PitchTrim", record::kActive, 2.0, 0.9, 1.0, 0.0},
        {"", "PitchTrim", record::kValue | record::kStep, 0.2, 0.9, 0.2, 0.0},
        {"", "PitchTrim", record::kStep, 1.0, 0.9, 1.0 / 101.0, 0.0},
        {"", "PitchTrim", record::kFromControl, -3.0, 0.9, -3.0 / 101.0, 0.0},
        {"        <[uint32][TrimPositions][0]>\n", "PitchTrim", record::kStep, 0.25, 0.9, 0.25, 0.0},
        {"        <[uint32][TrimPositions][0]>\n", "PitchTrim", record::kStep, 1.0, 0.9, 1.0, 0.0},
        {"        <[uint32][TrimPositions][4]>\n", "PitchTrim", record::kStep, 1.0, 0.9, 0.25, 0.0},
        {"", "PitchTrim", record::kSpeedMotion, 5.0, 0.9, 0.1 * 5.0 * 0.01, 0.0},
        {"        <[float64][TrimSpeed][2]>\n", "PitchTrim", record::kSpeedMotion, -1.0, 0.9, 2.0 * -1.0 * 0.01, 0.0},
        {"", "PitchTrim", record::kToggle, 1.0, 0.9, 0.0, 0.0},
        {"", "PitchTrim", record::kFromElement | record::kValue, 0.5, 0.9, 0.0, 0.0},
        {"", "ForceTrim", record::kActive, 1.0, 0.9, 0.9, 1.0},
        {"", "ForceTrim", record::kValue | record::kFromControl, 1.0, 0.9, 0.9, 1.0},
        {"", "ForceTrim", record::kValue, 1.0, 0.9, 0.0, 0.0},
        {"", "ForceTrim", record::kFromControl, 1.0, 0.9, 0.0, 0.0},
        {"", "ForceTrim", record::kActive | record::kFromElement, 1.0, 0.9, 0.0, 0.0},
        {"", "Roll", record::kValue, 0.4, 0.9, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.settings) + c.name + " " + std::to_string(c.flags);
        simtest::simulation sim(Stick(std::string(c.settings) + Line("float64", "Value", "0.9")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.send(c.name, c.v, c.flags);
        sim.step();
        EXPECT_EQ(sim.value("stick.Value"), c.value) << what;
        // When the button is held, the trim is the one the press found for the output of 0.9, not
        // the table's column.
        EXPECT_EQ(sim.value("stick.TrimValue"), c.held > 0.5 ? Identity(0.9) : c.trim) << what;
        EXPECT_EQ(sim.value("stick.OutputForceTrim"), c.held) << what;
    }
}

TEST(TrimElements, EnableStopsEveryMessageButNoAction)
{
    // An enable of 0.4 blocks every message, while 0.6 lets them through, so the threshold lies
    // between. Direct actions such as SetInput and SetForceTrim work whatever the enable is.
    simtest::simulation sim(Block("variable", "enable") + Stick(Input("InputEnable", "enable.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("enable.Set", 0.4);
    sim.send("Pitch", 0.4, record::kValue);
    sim.send("PitchTrim", 0.5, record::kValue);
    sim.send("ForceTrim", 1.0, record::kActive);
    sim.step();
    EXPECT_EQ(sim.value("stick.Value"), 0.0);
    EXPECT_EQ(sim.value("stick.TrimValue"), 0.0);
    EXPECT_EQ(sim.value("stick.OutputForceTrim"), 0.0);

    sim.call("stick.SetInput", 0.2);
    sim.call("stick.StepTrim", 0.1);
    EXPECT_EQ(sim.value("stick.Value"), 0.2);
    EXPECT_EQ(sim.value("stick.TrimValue"), 0.1);
    sim.call("stick.SetForceTrim", 1.0);
    EXPECT_EQ(sim.value("stick.OutputForceTrim"), 1.0);

    sim.call("enable.Set", 0.6);
    // The release and the new stick value arrive in the same round, and both take effect.
    sim.send("ForceTrim", 0.0, record::kActive);
    sim.send("Pitch", -0.4, record::kValue);
    sim.step();
    EXPECT_EQ(sim.value("stick.OutputForceTrim"), 0.0);
    EXPECT_EQ(sim.value("stick.Value"), -0.4);
}
}  // namespace trim_elements_test

namespace trim_elements_test
{
// The trainer's yoke and trim wheel reach the tail's elevator through the force trim.
TEST(TrimElements, TrainerElevatorMixesStickAndTrim)
{
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    ASSERT_TRUE(trainer->loaded()) << trainer->log();
    EXPECT_EQ(trainer->log().find("ERROR"), std::string::npos) << trainer->log();
    EXPECT_EQ(trainer->value("tail.Flap0Control"), 0.0);

    // The yoke's pull gives a stick and mix output of 1. The tail reads it with a factor of -0.35,
    // so a pull sends the flap to -0.35 and a push to 0.35.
    trainer->send_control("yoke", "OnPull");
    trainer->step();
    EXPECT_EQ(trainer->value("elevator_stick.Output"), 1.0);
    EXPECT_EQ(trainer->value("elevator_mix.Output"), 1.0);
    EXPECT_EQ(trainer->value("tail.Flap0Control"), -0.35);

    trainer->send_control("yoke", "OnPush");
    trainer->step();
    EXPECT_EQ(trainer->value("tail.Flap0Control"), 0.35);

    // Centred, the trim alone sets the elevator; at the stops it has no effect.
    trainer->call("elevator_stick.Set", 0.0);
    trainer->send_control("trim_wheel", "OnRotate");
    trainer->step();
    // With the stick centred, the force-trim mix passes the trim through unchanged (x = 0 leaves
    // t), so the flap is the trim times -0.35.
    const float64 trim = trainer->value("elevator_trim.Output");
    EXPECT_NE(trim, 0.0);
    EXPECT_EQ(trainer->value("elevator_mix.Output"), trim);
    EXPECT_EQ(trainer->value("tail.Flap0Control"), trim * -0.35);
    // A stick at -1 keeps the mix at -1 whatever the trim, so the flap is 0.35. The value is read
    // with no step after the call.
    trainer->call("elevator_stick.Set", -1.0);
    EXPECT_EQ(trainer->value("tail.Flap0Control"), 0.35);
}

// The helicopter's cyclic: pitch and roll each a force-trimmed stick, one button for both.
TEST(TrimElements, HelicopterCyclicIsForceTrimmed)
{
    const std::unique_ptr<simtest::simulation> helicopter = simtest::simulation::sample("helicopter");
    ASSERT_TRUE(helicopter->loaded()) << helicopter->log();
    EXPECT_EQ(helicopter->log().find("ERROR"), std::string::npos) << helicopter->log();
    // Both records carry kValue and kFromControl, which the stick takes as a set value.
    helicopter->send("CyclicPitch", 0.3, record::kValue | record::kFromControl);
    helicopter->send("CyclicRoll", -0.2, record::kValue | record::kFromControl);
    helicopter->step();
    EXPECT_EQ(helicopter->value("cyclic_pitch.Output"), 0.3);
    EXPECT_EQ(helicopter->value("cyclic_roll.Output"), -0.2);

    // One ForceTrim record holds both sticks in the same round as the stick centring. The outputs
    // keep the values from before, and each trim becomes the inverse of its held output.
    helicopter->send("ForceTrim", 1.0, record::kActive | record::kFromControl);
    helicopter->send("CyclicPitch", 0.0, record::kValue | record::kFromControl);
    helicopter->send("CyclicRoll", 0.0, record::kValue | record::kFromControl);
    helicopter->step();
    for (const char* name : {"cyclic_pitch", "cyclic_roll"})
        EXPECT_EQ(helicopter->value(std::string(name) + ".OutputForceTrim"), 1.0) << name;
    EXPECT_EQ(helicopter->value("cyclic_pitch.Output"), 0.3);
    EXPECT_EQ(helicopter->value("cyclic_roll.Output"), -0.2);
    EXPECT_EQ(helicopter->value("cyclic_pitch.TrimValue"), Identity(0.3));
    EXPECT_EQ(helicopter->value("cyclic_roll.TrimValue"), Identity(-0.2));

    // Released with the stick centred: the trim holds the output.
    helicopter->send("ForceTrim", 0.0, record::kActive | record::kFromControl);
    // After the release, the centred pitch stick lets its trim hold about 0.3 through the fade.
    // The roll trim step of 1 moves the trim by 1/101 on top of the trim from the press.
    helicopter->send("CyclicRollTrim", 1.0, record::kStep | record::kFromControl);
    helicopter->run(0.5);
    EXPECT_NEAR(helicopter->value("cyclic_pitch.Output"), 0.3, 1e-15);
    EXPECT_EQ(helicopter->value("cyclic_roll.TrimValue"), Identity(-0.2) + 1.0 / 101.0);
    EXPECT_EQ(helicopter->value("cyclic_pitch.OutputForceTrim"), 0.0);
}
}  // namespace trim_elements_test
