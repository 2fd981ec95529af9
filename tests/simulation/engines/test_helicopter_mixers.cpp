// The helicopter mixer, the rotor-speed governor and the linear, V-tail and butterfly mixers,
// stepped in the simulation harness, and the helicopter sample's governor and mixers.
#include "drivetrain_test_text.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/helicopter_mixers.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace helicopter_mixers_test
{
using namespace drivetrain_test;
using element_types::kInput;

// Each row gives a type name, three numbers that ExpectTypes checks, and the type's properties in
// order. The ones flagged kInput are the ones the later tests link with Input(...); the others are
// outputs or settings.
TEST(HelicopterMixers, RegistrationTable)
{
    element_types::ExpectTypes({
        {"mixheli", 0, 2, 0,
         {{"InputPitch", kInput}, {"InputAutorotation", kInput}, {"InputFlightPhase", kInput},
          {"InputCyclicPitch", kInput}, {"InputCyclicRoll", kInput}, {"InputEngine", kInput},
          {"GetOutputThrottle", 0}, {"GetOutputPitch", 0}, {"ThrottleNormal", 0}, {"ThrottleIdleUp", 0},
          {"PitchNormal", 0}, {"PitchIdleUp", 0}, {"PitchAutorotation", 0}, {"MixCyclicThrottle", 0}}},
        {"enginecontroller", 0, 0, 0,
         {{"Input", kInput}, {"RotationSpeed", kInput}, {"Output", 0}, {"MaximumSpeed", 0}, {"Elasticity", 0}}},
        {"mixlinear", 1, 0, 0,
         {{"Input0", kInput}, {"Input1", kInput}, {"Weight0", 0}, {"Weight1", 0}, {"Offset", 0}, {"Output", 0}}},
        {"mixvtail", 1, 0, 0,
         {{"ElevatorInput", kInput}, {"RudderInput", kInput}, {"GetLeftOutput", 0}, {"GetRightOutput", 0},
          {"RudderFactor", 0}}},
        {"mixbutterfly", 1, 0, 0,
         {{"InputAileron", kInput}, {"InputFlaps", kInput}, {"InputBrake", kInput}, {"GetLeftAileronOutput", 0},
          {"GetRightAileronOutput", 0}, {"GetLeftFlapOutput", 0}, {"GetRightFlapOutput", 0}, {"MixBrakeFlap", 0},
          {"MixBrakeAileron", 0}}},
    });
}

// First checks the declared value type of a sample of properties by name, then the defaults a
// newly constructed element of each type carries.
TEST(HelicopterMixers, PropertyValueTypesAndDefaults)
{
    const struct
    {
        zvtypeinfo* type;
        const char* property;
        const char* value_type;
    } cases[] = {
        {mixheli::StaticTypeInfo(), "InputEngine", "zvgetinput<double>"},
        {mixheli::StaticTypeInfo(), "GetOutputThrottle", "float64()"},
        {mixheli::StaticTypeInfo(), "ThrottleNormal", "list_vector2_float64"},
        {mixheli::StaticTypeInfo(), "ThrottleIdleUp", "list_vector2_float64"},
        {mixheli::StaticTypeInfo(), "PitchNormal", "list_vector2_float64"},
        {mixheli::StaticTypeInfo(), "PitchIdleUp", "list_vector2_float64"},
        {mixheli::StaticTypeInfo(), "PitchAutorotation", "list_vector2_float64"},
        {mixheli::StaticTypeInfo(), "MixCyclicThrottle", "float64"},
        {enginecontroller::StaticTypeInfo(), "Output", "float64()"},
        {enginecontroller::StaticTypeInfo(), "MaximumSpeed", "float64"},
        {mixlinear::StaticTypeInfo(), "Output", "float64()"},
        {mixvtail::StaticTypeInfo(), "GetRightOutput", "float64()"},
        {mixbutterfly::StaticTypeInfo(), "GetRightFlapOutput", "float64()"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(zvtest::Narrow(zvstring(c.type->name)) + "." + c.property);
        // FindProperty gives nullptr for an unknown name, and the ASSERT then ends the test before
        // the pointer is used.
        zv2propertyinfo* info = c.type->FindProperty(zvstring(c.property));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(zvtest::Narrow(info->GetTypeName()), c.value_type);
    }

    mixheli heli;
    // The two blends start at opposite ends: hold fully in, idle-up fully out. The next test shows
    // this as a new mixer holding the throttle at -1.
    EXPECT_EQ(heli.autorotation_blend, 1.0);
    EXPECT_EQ(heli.idle_up_blend, 0.0);
    EXPECT_EQ(heli.MixCyclicThrottle, 0.0);
    uint32 words[2] = {};
    // Both state words are scalars. The tests read state 0 as the hold blend (starting at 1) and
    // state 1 as the idle-up blend (starting at 0).
    EXPECT_EQ(heli.GetStateDescriptors(words), 2);
    EXPECT_EQ(words[0], zvuniverse::kStateScalar);
    EXPECT_EQ(words[1], zvuniverse::kStateScalar);
    const enginecontroller governor;
    EXPECT_EQ(governor.MaximumSpeed, 100.0);
    EXPECT_EQ(governor.Elasticity, 0.001);
    const mixlinear linear;
    EXPECT_EQ(linear.Weight0, 0.5);
    EXPECT_EQ(linear.Weight1, 0.5);
    EXPECT_EQ(linear.Offset, 0.0);
    EXPECT_EQ(mixvtail().RudderFactor, 1.0);
    const mixbutterfly butterfly;
    EXPECT_EQ(butterfly.MixBrakeFlap, 1.0);
    EXPECT_EQ(butterfly.MixBrakeAileron, 1.0);
}

// ---- mixheli ----

std::string Number(float64 v)
{
    // %.17g writes enough digits for a double to read back as the same value, so the exact
    // EXPECT_EQ comparisons survive the round trip through element text.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Points(const char* name, const std::string& points)
{
    // An empty point list writes no setting at all, so the property keeps its default.
    if (points.empty())
        return std::string();
    // One typed setting line per curve, in the element text format: value type, property name,
    // then the point list.
    return "        <[list_vector2_float64][" + std::string(name) + "][" + points + "]>\n";
}

// Two-point curves of the tests, as (stick, value) ends.
struct line
{
    // The end points must satisfy x0 < x1, because At divides by x1 - x0.
    float64 x0, y0, x1, y1;
    std::string Text() const
    {
        // Renders the curve as "(x0 y0) (x1 y1)", the form a list_vector2_float64 setting takes.
        return "(" + Number(x0) + " " + Number(y0) + ") (" + Number(x1) + " " + Number(y1) + ")";
    }
    // As the interpolation computes it, with the end values outside.
    float64 At(float64 x) const
    {
        if (x <= x0)
            return y0;
        if (x >= x1)
            return y1;
        // t is the fraction of the way from x0 to x1. For example, kThrottleNormal.At(-0.5) gives
        // t = 0.25, so the result is 0.75 × -0.2 + 0.25 × 0.6 = 0. This exact form is used so the
        // EXPECT_EQ checks match bit for bit.
        const float64 t = (x - x0) / (x1 - x0);
        return (1.0 - t) * y0 + t * y1;
    }
};

// Every curve spans the stick range -1 ... 1. The autorotation curve ends at 3.0, beyond ±1, so
// the pitch test can show that this output is not clamped.
const line kThrottleNormal{-1.0, -0.2, 1.0, 0.6};
const line kThrottleIdleUp{-1.0, 0.4, 1.0, 0.8};
const line kPitchNormal{-1.0, -0.1, 1.0, 0.2};
const line kPitchIdleUp{-1.0, -0.15, 1.0, 0.25};
const line kPitchAutorotation{-1.0, -0.2, 1.0, 3.0};

// A mixer "m" whose inputs are the variables stick, hold, phase, cp, cr and engine.
std::string MixerWith(float64 engine, bool curves = true)
{
    // Each input is a "variable" element. The tests change it with sim.set("name.Value", ...), and
    // the mixer reads it through that element's Output.
    auto input = [](const char* name, float64 v) { return Element("variable", name, Setting("Value", Number(v))); };
    std::string settings = Input("InputPitch", "stick.Output") + Input("InputAutorotation", "hold.Output") +
                           Input("InputFlightPhase", "phase.Output") + Input("InputCyclicPitch", "cp.Output") +
                           Input("InputCyclicRoll", "cr.Output") + Input("InputEngine", "engine.Output");
    // With curves false all five curves stay empty, which the empty-curve test relies on.
    if (curves)
        settings += Points("ThrottleNormal", kThrottleNormal.Text()) +
                    Points("ThrottleIdleUp", kThrottleIdleUp.Text()) + Points("PitchNormal", kPitchNormal.Text()) +
                    Points("PitchIdleUp", kPitchIdleUp.Text()) +
                    Points("PitchAutorotation", kPitchAutorotation.Text());
    return input("stick", 0) + input("hold", 0) + input("phase", 0) + input("cp", 0) + input("cr", 0) +
           input("engine", engine) + Element("mixheli", "m", settings);
}

// Traces the hold blend after start-up. While it runs down at 0.5 per second from 1, the throttle
// is (1 - a) × engine - a. It only reaches the engine's 0.4 once the blend has reached 0.
TEST(MixHeli, ANewMixerHoldsTheThrottleUntilTheBlendHasRunOut)
{
    simtest::simulation sim(MixerWith(0.4), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // A new mixer starts with a = 1, so the throttle is forced to -1 whatever the engine input is.
    EXPECT_EQ(sim.state("m", 0), 1.0);
    EXPECT_EQ(sim.state("m", 1), 0.0);
    EXPECT_EQ(sim.value("m.GetOutputThrottle"), -1.0);
    sim.step();
    EXPECT_EQ(sim.derivative("m", 0), -0.5);
    EXPECT_EQ(sim.derivative("m", 1), 0.0);
    // One 0.002 s step has already run, so this brings the total to 1 s. That takes the blend from
    // 1 to 0.5.
    sim.run(1.0 - 0.002);
    EXPECT_NEAR(sim.state("m", 0), 0.5, 1e-12);
    // Half-way the throttle is 0.5 t - 0.5.
    sim.set_state("m", 0, 0.5);
    // With a = 0.5 and engine 0.4 the throttle is 0.5 × 0.4 - 0.5 = -0.3.
    EXPECT_EQ(sim.value("m.GetOutputThrottle"), 0.5 * 0.4 - 0.5);
    // This runs longer than the 1 s the blend still needs. It may overshoot 0 by at most one
    // step's worth, 0.5 × 0.002, and then its rate drops to 0.
    sim.run(1.01);
    EXPECT_LE(sim.state("m", 0), 0.0);
    EXPECT_GE(sim.state("m", 0), -0.5 * 0.002 - 1e-12) << "it stops within one step of 0";
    EXPECT_EQ(sim.derivative("m", 0), 0.0);
    EXPECT_EQ(sim.value("m.GetOutputThrottle"), 0.4);

    // Idle-up: b runs up at 0.5 per second and stops at 1.
    sim.set("phase.Value", 0.6);
    sim.step();
    EXPECT_EQ(sim.derivative("m", 1), 0.5);
    sim.run(1.0 - 0.002);
    EXPECT_NEAR(sim.state("m", 1), 0.5, 1e-12);
    sim.run(1.01);
    EXPECT_GE(sim.state("m", 1), 1.0);
    EXPECT_EQ(sim.derivative("m", 1), 0.0);
}

// Every rate is ±0.5 towards the end the switch selects. It is 0 once the blend is at or past that
// end. A hold input counts as on only above 0.5, so 0.51 is on and 0.5 is off.
TEST(MixHeli, BlendRates)
{
    const struct
    {
        const char* what;
        float64 a, b, hold, phase;
        float64 da, db;
    } cases[] = {
        {"hold on, a already 1", 1.0, 0.0, 1.0, 0.0, 0.0, 0.0},
        {"hold off, a at 0", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"hold on, a rising", 0.3, 0.0, 0.51, 0.0, 0.5, 0.0},
        {"hold at 0.5 is off", 0.3, 0.0, 0.5, 0.0, -0.5, 0.0},
        {"hold off from 1", 1.0, 0.0, 0.0, 0.0, -0.5, 0.0},
        {"hold on from 0", 0.0, 0.0, 1.0, 0.0, 0.5, 0.0},
        {"phase 0.6 drives b up", 0.0, 0.0, 0.0, 0.6, 0.0, 0.5},
        {"phase on, b at 1", 0.0, 1.0, 0.0, 1.0, 0.0, 0.0},
        {"phase off, b falling", 0.0, 0.7, 0.0, 0.2, 0.0, -0.5},
        {"past the ends nothing moves", 1.2, -0.1, 1.0, 0.0, 0.0, 0.0},
    };
    // A single simulation serves every case, because each case resets both inputs and both states
    // before it steps.
    simtest::simulation sim(MixerWith(0.0), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sim.set("hold.Value", c.hold);
        sim.set("phase.Value", c.phase);
        sim.set_state("m", 0, c.a);
        sim.set_state("m", 1, c.b);
        sim.step();
        EXPECT_EQ(sim.derivative("m", 0), c.da);
        EXPECT_EQ(sim.derivative("m", 1), c.db);
    }
}

// With an engine input of -1.99 or above, the engine value is used directly. The result is clamped
// to -1 ... 1, and the cyclic mix is not added.
TEST(MixHeli, DirectThrottle)
{
    const struct
    {
        const char* what;
        float64 a, engine, hold, cp, cr, mix;
        // For example, "a quarter into the hold" gives 0.75 × 0.8 - 0.25 = 0.35. "blend clamped"
        // computes 0.5 × -1.9 - 0.5 = -1.45, and the output reads -1.
        float64 throttle;
    } cases[] = {
        {"passed through", 0.0, 0.4, 0.0, 0.0, 0.0, 0.0, 0.4},
        {"clamped high", 0.0, 1.7, 0.0, 0.0, 0.0, 0.0, 1.0},
        {"clamped low", 0.0, -1.5, 0.0, 0.0, 0.0, 0.0, -1.0},
        {"-1.99 stays direct", 0.0, -1.99, 0.0, 0.0, 0.0, 0.0, -1.0},
        {"no cyclic mix", 0.0, 0.4, 0.0, 0.5, -0.3, 1.0, 0.4},
        {"hold", 0.0, 0.4, 1.0, 0.0, 0.0, 0.0, -1.0},
        {"hold ignores the mix", 0.0, 0.4, 1.0, 0.5, 0.5, 1.0, -1.0},
        {"a quarter into the hold", 0.25, 0.8, 0.0, 0.0, 0.0, 0.0, (1.0 - 0.25) * 0.8 - 0.25},
        {"blend clamped", 0.5, -1.9, 0.0, 0.0, 0.0, 0.0, -1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh simulation per case, read without stepping, so the states set below are the ones
        // the output uses.
        simtest::simulation sim(MixerWith(c.engine));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // In direct mode the hold switch alone forces -1, even while the blend a is still 0.
        sim.set("hold.Value", c.hold);
        sim.set("cp.Value", c.cp);
        sim.set("cr.Value", c.cr);
        sim.set("m.MixCyclicThrottle", c.mix);
        sim.set_state("m", 0, c.a);
        EXPECT_EQ(sim.value("m.GetOutputThrottle"), c.throttle);
    }
}

// In curve mode the throttle is (1 - a) × ((1 - b) × normal + b × idle-up) - a, plus (|cp| + |cr|)
// × MixCyclicThrottle. The result is limited to 1. The hold switch forces the base to -1, but the
// cyclic mix is still added.
TEST(MixHeli, CurveThrottle)
{
    // Both curves at stick 0: 0.2 on the normal curve and 0.6 on the idle-up curve.
    const float64 tn0 = kThrottleNormal.At(0.0);
    const float64 ti0 = kThrottleIdleUp.At(0.0);
    const struct
    {
        const char* what;
        float64 a, b, stick, hold, cp, cr, mix;
        // "cyclic mix clamped" would come to 0.2 + 2 × 2 = 4.2 and reads 1. "hold plus the mix"
        // gives -1 + 0.5 × 1 = -0.5. The signs of cp and cr do not matter, because their
        // magnitudes are added.
        float64 throttle;
    } cases[] = {
        {"normal", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, tn0},
        {"normal, low stick", 0.0, 0.0, -0.5, 0.0, 0.0, 0.0, 0.0, kThrottleNormal.At(-0.5)},
        {"below the curve", 0.0, 0.0, -3.0, 0.0, 0.0, 0.0, 0.0, -0.2},
        {"above the curve", 0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.6},
        {"idle-up", 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, ti0},
        {"half-way to idle-up", 0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5 * tn0 + 0.5 * ti0},
        {"half-way into the hold", 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5 * tn0 - 0.5},
        {"cyclic mix", 0.0, 0.0, 0.0, 0.0, -0.3, 0.2, 0.5, tn0 + (0.3 + 0.2) * 0.5},
        {"cyclic mix clamped", 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 2.0, 1.0},
        {"hold", 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, -1.0},
        {"hold plus the mix", 1.0, 0.0, 0.0, 1.0, 0.3, -0.2, 1.0, -1.0 + (0.3 + 0.2) * 1.0},
    };
    // Engine inputs of -2 and -5 must both select the curves and give identical results.
    for (const float64 engine : {-2.0, -5.0})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + " at " + Number(engine));
            simtest::simulation sim(MixerWith(engine));
            ASSERT_TRUE(sim.loaded()) << sim.log();
            sim.set("stick.Value", c.stick);
            sim.set("hold.Value", c.hold);
            sim.set("cp.Value", c.cp);
            sim.set("cr.Value", c.cr);
            sim.set("m.MixCyclicThrottle", c.mix);
            sim.set_state("m", 0, c.a);
            sim.set_state("m", 1, c.b);
            EXPECT_EQ(sim.value("m.GetOutputThrottle"), c.throttle);
        }
    }
}

// The pitch is (1 - a) × ((1 - b) × normal + b × idle-up) + a × autorotation. The result is not
// clamped, so stick 1 in full autorotation reads 3.0.
TEST(MixHeli, CollectivePitch)
{
    const struct
    {
        const char* what;
        float64 a, b, stick, hold;
        float64 pitch;
    } cases[] = {
        {"normal", 0.0, 0.0, 0.5, 0.0, kPitchNormal.At(0.5)},
        {"idle-up", 0.0, 1.0, 0.5, 0.0, kPitchIdleUp.At(0.5)},
        {"between", 0.0, 0.25, 0.5, 0.0, 0.75 * kPitchNormal.At(0.5) + 0.25 * kPitchIdleUp.At(0.5)},
        {"autorotation, unclamped", 1.0, 0.0, 1.0, 1.0, 3.0},
        {"autorotation below the curve", 1.0, 1.0, -2.0, 1.0, -0.2},
        {"into autorotation", 0.5, 0.5, 0.0, 1.0,
         0.5 * (0.5 * kPitchNormal.At(0.0) + 0.5 * kPitchIdleUp.At(0.0)) + 0.5 * kPitchAutorotation.At(0.0)},
        // The switch plays no part: the blend alone decides.
        {"switch on, blend 0", 0.0, 0.0, 0.5, 1.0, kPitchNormal.At(0.5)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(MixerWith(0.0));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set("stick.Value", c.stick);
        sim.set("hold.Value", c.hold);
        sim.set_state("m", 0, c.a);
        sim.set_state("m", 1, c.b);
        EXPECT_EQ(sim.value("m.GetOutputPitch"), c.pitch);
    }
}

TEST(MixHeli, EmptyCurvesGiveZeroInEveryPhase)
{
    // An engine input of -2 selects curve mode, and false leaves every curve empty.
    simtest::simulation sim(MixerWith(-2.0, false));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set("stick.Value", 0.7);
    // All nine combinations of the two blends at 0, 0.5 and 1.
    for (const float64 a : {0.0, 0.5, 1.0})
        for (const float64 b : {0.0, 0.5, 1.0})
        {
            SCOPED_TRACE(Number(a) + " " + Number(b));
            sim.set_state("m", 0, a);
            sim.set_state("m", 1, b);
            EXPECT_EQ(sim.value("m.GetOutputPitch"), 0.0);
            // The curves give 0; only the hold blend pulls the throttle down.
            EXPECT_EQ(sim.value("m.GetOutputThrottle"), (1.0 - a) * 0.0 - a);
        }
}

TEST(MixHeli, UnlinkedInputsReadZero)
{
    // Nothing is linked, so every input reads 0. An engine input of 0 means direct mode, so
    // ThrottleNormal is never used.
    simtest::simulation sim(Element("mixheli", "m", Points("ThrottleNormal", kThrottleNormal.Text())));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("m.InputEngine"), 0.0);
    sim.set_state("m", 0, 0.0);
    EXPECT_EQ(sim.value("m.GetOutputThrottle"), 0.0) << "direct mode with a throttle of 0";
}

// ---- enginecontroller ----

TEST(EngineController, CorrectsTheThrottleByTheSpeedError)
{
    const struct
    {
        const char* what;
        float64 command, speed, maximum, elasticity;
        // The output is Input + (target - RotationSpeed) × Elasticity, clamped to -1 ... 1. The
        // target is (Input + 1) / 2 × MaximumSpeed, held within 0 ... MaximumSpeed. For example,
        // "centre, stopped" gives 0 + (50 - 0) × 0.001 = 0.05.
        float64 output;
    } cases[] = {
        {"closed, stopped", -1.0, 0.0, 100.0, 0.001, -1.0},
        {"closed targets speed 0", -1.0, -200.0, 100.0, 0.001, -1.0 + (0.0 - -200.0) * 0.001},
        {"full at full speed", 1.0, 100.0, 100.0, 0.001, 1.0},
        {"full, overspeed", 1.0, 150.0, 100.0, 0.001, 1.0 + (100.0 - 150.0) * 0.001},
        {"full, underspeed clamped", 1.0, 90.0, 100.0, 0.001, 1.0},
        {"centre, stopped", 0.0, 0.0, 100.0, 0.001, 0.05},
        {"centre on speed", 0.0, 50.0, 100.0, 0.001, 0.0},
        {"three quarters", 0.5, 60.0, 100.0, 0.01, 0.5 + (0.75 * 100.0 - 60.0) * 0.01},
        {"other maximum", 0.5, 0.0, 40.0, 0.01, 0.5 + (0.75 * 40.0 - 0.0) * 0.01},
        // The target stays within 0 ... MaximumSpeed: beyond it these would read +1 and -1.
        {"command past the top", 3.0, 300.0, 100.0, 0.02, -1.0},
        {"command past the bottom", -3.0, 0.0, 100.0, 1.0, -1.0},
        {"corrected down within range", 3.0, 300.0, 100.0, 0.0125, 3.0 + (100.0 - 300.0) * 0.0125},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Input with a number links the property to that constant.
        simtest::simulation sim(Element("enginecontroller", "g",
                                        Input("Input", Number(c.command)) + Input("RotationSpeed", Number(c.speed)) +
                                            Setting("MaximumSpeed", Number(c.maximum)) +
                                            Setting("Elasticity", Number(c.elasticity))));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("g.Output"), c.output);
    }
}

TEST(EngineController, ScalingTheModelScalesTheMaximumSpeed)
{
    // MaximumSpeed is divided by the square root of the length scale, while the mass scale leaves
    // it alone. A length of 4 gives 50, and a length of 0.25 gives 200.
    const struct
    {
        float64 length, mass;
        float64 maximum;
    } cases[] = {
        {4.0, 1.0, 50.0},  // four times as large: half the speed
        {4.0, 8.0, 50.0},
        {0.25, 1.0, 100.0 / std::sqrt(0.25)},
        {1.0, 1.0, 100.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Number(c.length) + " " + Number(c.mass));
        simtest::options settings;
        settings.length_scale = c.length;
        settings.mass_scale = c.mass;
        simtest::simulation sim(Element("enginecontroller", "g", Input("Input", "1") + Input("RotationSpeed", "0")),
                                settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("g.MaximumSpeed"), c.maximum);
        // Full command with the rotor stopped is pushed past 1 and clamped.
        EXPECT_EQ(sim.value("g.Output"), 1.0);
    }
}

// ---- mixlinear, mixvtail, mixbutterfly ----

TEST(LinearMixers, MixLinear)
{
    // The output is Weight0 × Input0 + Weight1 × Input1 + Offset, with no clamping. The defaults
    // 0.5, 0.5 and 0 make it the mean of the two inputs.
    const struct
    {
        const char* what;
        std::string settings;
        float64 output;
    } cases[] = {
        {"defaults: the mean", Input("Input0", "0.3") + Input("Input1", "0.8"), 0.5 * 0.3 + 0.5 * 0.8},
        {"unlinked", "", 0.0},
        {"lever to 0 ... 1", Input("Input0", "-1") + Setting("Offset", "0.5"), 0.5 * -1.0 + 0.5},
        {"lever full", Input("Input0", "1") + Setting("Weight1", "0") + Setting("Offset", "0.5"), 1.0},
        {"weights",
         Input("Input0", "2") + Input("Input1", "-3") + Setting("Weight0", "1.5") + Setting("Weight1", "0.25"),
         1.5 * 2.0 + 0.25 * -3.0},
        {"not clamped",
         Input("Input0", "3") + Input("Input1", "4") + Setting("Weight0", "1") + Setting("Weight1", "1") +
             Setting("Offset", "1"),
         8.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Element("mixlinear", "x", c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("x.Output"), c.output);
    }
}

TEST(LinearMixers, MixVTail)
{
    // Left is elevator - RudderFactor × rudder, and right is elevator + RudderFactor × rudder,
    // neither clamped.
    const struct
    {
        const char* elevator;
        const char* rudder;
        const char* factor;
        float64 left, right;
    } cases[] = {
        {"0.2", "0.5", "1", 0.2 - 1.0 * 0.5, 0.2 + 1.0 * 0.5},
        {"0.2", "0.5", "0.5", 0.2 - 0.5 * 0.5, 0.2 + 0.5 * 0.5},
        {"-1", "0", "1", -1.0, -1.0},
        {"1", "1", "1", 0.0, 2.0},  // not clamped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.elevator) + " " + c.rudder + " " + c.factor);
        simtest::simulation sim(Element("mixvtail", "v",
                                        Input("ElevatorInput", c.elevator) + Input("RudderInput", c.rudder) +
                                            Setting("RudderFactor", c.factor)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("v.GetLeftOutput"), c.left);
        EXPECT_EQ(sim.value("v.GetRightOutput"), c.right);
    }
    // The default RudderFactor is 1. 0.2 - 0.5 is not exactly -0.3 in binary, hence DOUBLE_EQ here
    // instead of exact equality.
    simtest::simulation sim(Element("mixvtail", "v", Input("ElevatorInput", "0.2") + Input("RudderInput", "0.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_DOUBLE_EQ(sim.value("v.GetLeftOutput"), -0.3);
    EXPECT_DOUBLE_EQ(sim.value("v.GetRightOutput"), 0.7);
}

TEST(LinearMixers, MixButterfly)
{
    // The brake input maps to an amount (1 - brake) / 2: brake 1 gives 0, 0 gives 0.5 and -1 gives
    // 1. The ailerons move apart by ± amount × MixBrakeAileron, and both flaps add amount ×
    // MixBrakeFlap.
    const struct
    {
        const char* what;
        std::string inputs;
        float64 aileron_mix, flap_mix;
        float64 left_aileron, right_aileron, flaps;
    } cases[] = {
        {"no brake passes through",
         Input("InputAileron", "0.3") + Input("InputFlaps", "0.2") + Input("InputBrake", "1"), 0.7, 0.9, 0.3, 0.3,
         0.2},
        {"full brake", Input("InputAileron", "0.3") + Input("InputFlaps", "0.2") + Input("InputBrake", "-1"), 0.7, 0.9,
         0.3 - 0.7, 0.3 + 0.7, 0.2 + 0.9},
        {"half brake", Input("InputAileron", "0") + Input("InputFlaps", "0") + Input("InputBrake", "0"), 0.7, 0.9,
         -0.5 * 0.7, 0.5 * 0.7, 0.5 * 0.9},
        {"unlinked", "", 0.6, 0.8, -0.5 * 0.6, 0.5 * 0.6, 0.5 * 0.8},
        {"defaults, full brake, not clamped",
         Input("InputAileron", "-0.5") + Input("InputFlaps", "0.5") + Input("InputBrake", "-1"), 1.0, 1.0, -1.5, 0.5,
         1.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Element("mixbutterfly", "b",
                                        c.inputs + Setting("MixBrakeAileron", Number(c.aileron_mix)) +
                                            Setting("MixBrakeFlap", Number(c.flap_mix))));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("b.GetLeftAileronOutput"), c.left_aileron);
        EXPECT_EQ(sim.value("b.GetRightAileronOutput"), c.right_aileron);
        EXPECT_EQ(sim.value("b.GetLeftFlapOutput"), c.flaps);
        EXPECT_EQ(sim.value("b.GetRightFlapOutput"), c.flaps);
    }
}

// ---- the helicopter sample ----

// The governor holds the rotor at the speed the twist grip asks for; its output becomes a torque
// target of 0 ... 1, and the collective is mixed into the tail pitch.
TEST(HelicopterMixers, TheHelicoptersGovernorAndMixers)
{
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("helicopter");
    ASSERT_TRUE(sim->loaded()) << sim->log();
    // Loading may log other messages, but none may contain "ERROR".
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    const enginecontroller* governor = sim->element<enginecontroller>("rotor_governor");
    ASSERT_NE(governor, nullptr);
    EXPECT_EQ(sim->value("rotor_governor.Input"), sim->value("throttle_grip.Output"));
    EXPECT_EQ(sim->value("throttle_grip.Output"), -1.0) << "the grip starts closed";
    EXPECT_EQ(sim->value("torque_target.Output"), 0.0);

    // Drives the rotor so it has a measurable speed for the governor to compare against.
    sim->set("rotor_drive.Value", 1100);  // beyond the resting engine's drag
    sim->run(1.0);
    const float64 speed = sim->value("main_rotor_mast.OutputRotationSpeed");
    EXPECT_GT(speed, 1.0);
    EXPECT_EQ(sim->value("rotor_governor.RotationSpeed"), speed);
    // Setting the grip does not step the simulation, so the rotor speed read above still holds for
    // each grip value.
    for (const float64 grip : {-1.0, 0.0, 0.5, 1.0})
    {
        SCOPED_TRACE(grip);
        sim->call("throttle_grip.Set", grip);
        // The same governor arithmetic as the table above, taken from the sample's own
        // MaximumSpeed and Elasticity.
        const float64 target = (grip + 1.0) * 0.5 * governor->MaximumSpeed;
        float64 output = grip + (target - speed) * governor->Elasticity;
        output = output < -1.0 ? -1.0 : (output > 1.0 ? 1.0 : output);
        EXPECT_EQ(sim->value("rotor_governor.Output"), output);
        // torque_target maps the governor's -1 ... 1 onto 0 ... 1.
        EXPECT_EQ(sim->value("torque_target.Output"), 0.5 * output + 0.5);
    }

    const mixlinear* tail = sim->element<mixlinear>("tail_pitch_mix");
    ASSERT_NE(tail, nullptr);
    sim->call("pedals.Set", 0.2);
    sim->call("collective.Set", 0.5);
    // The tail pitch follows the linear mix formula with the sample's own weights and offset.
    EXPECT_EQ(sim->value("tail_pitch_mix.Output"), tail->Weight0 * 0.2 + tail->Weight1 * 0.5 + tail->Offset);
    // The tail gyro holds the heading and reads its input as a yaw-rate command: the collective
    // stays out of it, the gyro itself answers the torque.
    EXPECT_EQ(tail->Weight1, 0.0);
}
}  // namespace helicopter_mixers_test
