// The turboshaft engine control: its limits, fuel schedule, start sequence and state access,
// through the simulation harness.
#include "drivetrain_test_text.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/turboshaft_fadec.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace turboshaft_fadec_test
{
using namespace drivetrain_test;
using element_types::kInput;
using element_types::kRunning;

// Each row gives the element name, three counts and every registered member in order with its
// flag. Adding, removing or reordering a member in the element fails this check until the table is
// changed to match.
TEST(TurboshaftFadec, RegistrationTable)
{
    element_types::ExpectTypes({
        {"turboshaft_fadec", 1, 11, 8,
         {{"InputEnable", kInput},
          {"NHUndergoverning", kRunning},
          {"Value", kRunning},
          {"InputTorque", kInput},
          {"InputNH", kInput},
          {"InputNP", kInput},
          {"InputITT", kInput},
          {"InputBurning", kInput},
          {"StaticTemperature", kInput},
          {"StaticPressure", kInput},
          {"TotalPressure", kInput},
          {"InputTotalTemperature", kInput},
          {"InputTargetTorqueFraction", kInput},
          {"InputTargetRotationSpeed", kInput},
          {"InputTargetBladePitch", kInput},
          {"InputUndergoverningActive", kInput},
          {"InputPowerLever", kInput},
          {"InputFeather", kInput},
          {"InputStart", kInput},
          {"InputCutOff", kInput},
          {"InputIgnition", kInput},
          {"InputGround", kInput},
          {"TriggerStart", 0},
          {"CancelStart", 0},
          {"EventStarterCutOut", kInput},
          {"DesignTorque", 0},
          {"UndergoverningSpeed", 0},
          {"NHIdleFraction", 0},
          {"NHMaxFraction", 0},
          {"MaximumStartITT", 0},
          {"Output", 0},
          {"OutputTorqueFraction", 0},
          {"OutputTorqueFractionMaximum", 0},
          {"OutputTorqueFractionNormal", 0},
          {"OutputTorqueFractionClimb", 0},
          {"OutputTorqueFractionCruise", 0},
          {"OutputTorqueFractionReverse", 0},
          {"OutputIgnition0", 0},
          {"OutputIgnition1", 0},
          {"OutputStart", 0},
          {"TorqueError", 0}}},
    });
}

// Seventeen significant digits let any float64 written into a setting string read back as the same
// double. The tests rely on this because they compare exact values with EXPECT_EQ.
std::string Number(float64 v)
{
    // Forty characters hold the longest %.17g output: sign, seventeen digits, point and a
    // three-digit exponent.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The control "f", its scripted inputs the variables of the same names, the starter cut-out counted
// by the variable "cutout". Further settings and inputs follow.
std::string Fadec(const std::string& extra = "", float64 nh = 0, float64 ground = 1, float64 enable = 1)
{
    // Each input is wired from a variable, so tests can drive it with sim.call("x.Set") or
    // sim.set("x.Value"). Only enable, nh, ground and ignition get starting values.
    // EventStarterCutOut steps the variable cutout, so cutout.Value counts the cut-out pushes: the
    // completed start expects 2.
    std::string text = Element("variable", "enable", Setting("Value", Number(enable))) +
                       Element("variable", "nh", Setting("Value", Number(nh))) + Element("variable", "np") +
                       Element("variable", "itt") + Element("variable", "burning") + Element("variable", "start") +
                       Element("variable", "ground", Setting("Value", Number(ground))) +
                       Element("variable", "ignition", Setting("Value", "1")) + Element("variable", "cut") +
                       Element("variable", "cutout");
    // extra is appended last inside the element, so a test can add settings and further constant
    // inputs to the same element.
    return text + Element("turboshaft_fadec", "f",
                          Input("InputEnable", "enable.Output") + Input("InputNH", "nh.Output") +
                              Input("InputNP", "np.Output") + Input("InputITT", "itt.Output") +
                              Input("InputBurning", "burning.Output") + Input("InputStart", "start.Output") +
                              Input("InputGround", "ground.Output") + Input("InputIgnition", "ignition.Output") +
                              Input("InputCutOff", "cut.Output") + Output("EventStarterCutOut", "cutout.Step") +
                              extra);
}

// The density factor of the fuel schedule at the aircraft's place.
float64 DensityFactor(const simtest::simulation& sim)
{
    // The expected fuel is built from this factor and compared with EXPECT_EQ. Changing a constant
    // here, or the order of the operations, moves the last bits and fails those checks.
    return std::pow(sim.world().GetDensityAt(sim.world().GetPosition()) * 0.8163265306122448, 0.2857);
}

// Discrete states in order: active, starting, armed, igniter selection, igniter 0, igniter 1, fuel
// cut off, relight.
enum discrete_index
{
    // Values 0 to 7 index sim.discrete and the arrays given to SetDiscreteState. kSelection holds
    // an integer, the others are flags, as StateAccess shows.
    kActive,
    kStarting,
    kArmed,
    kSelection,
    kIgniter0,
    kIgniter1,
    kFuelCutOff,
    kRelight,
};

// The element is loaded alone, without the harness variables or FirstStage, so every value read is
// a construction default.
TEST(TurboshaftFadec, ConstructionDefaults)
{
    // No settings or inputs are given, so nothing is linked and only the element's own defaults
    // apply.
    simtest::simulation sim(Element("turboshaft_fadec", "f"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
    // Inputs with constants of their own, read until a description links them.
    const struct
    {
        const char* name;
        float64 value;
    } constants[] = {
        {"StaticTemperature", 288.15},    {"StaticPressure", 101325.0},     {"TotalPressure", 101325.0},
        {"InputTotalTemperature", 288.15}, {"InputUndergoverningActive", 1.0}, {"InputIgnition", 1.0},
        {"InputCutOff", 0.0},             {"InputGround", 0.0},
    };
    // SCOPED_TRACE names the input in any failure message, since every row runs the same check.
    for (const auto& c : constants)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sim.value(std::string("f.") + c.name), c.value);
    }
    // A constant counts as a connection even when it is 0, as with InputCutOff and InputGround.
    // InputNH has no constant and stays unconnected.
    EXPECT_FALSE(f->InputCutOff.IsUnconnected());
    EXPECT_FALSE(f->InputGround.IsUnconnected());
    EXPECT_TRUE(f->InputNH.IsUnconnected());

    const struct
    {
        const char* name;
        float64 value;
    } settings[] = {
        {"Value", 0.03},           {"Output", 0.03},           {"NHUndergoverning", 0.0},   {"TorqueError", 0.0},
        {"DesignTorque", 35404.6}, {"UndergoverningSpeed", 69.11}, {"NHIdleFraction", 0.642}, {"NHMaxFraction", 1.08},
        {"MaximumStartITT", 1193.15},
        // The limits before the first update.
        {"OutputTorqueFractionMaximum", 1.0}, {"OutputTorqueFractionNormal", 0.9},
        {"OutputTorqueFractionClimb", 0.87},  {"OutputTorqueFractionCruise", 0.87},
        {"OutputTorqueFractionReverse", 0.35},
        {"OutputIgnition0", 0.0}, {"OutputIgnition1", 0.0}, {"OutputStart", 0.0},
    };
    for (const auto& c : settings)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sim.value(std::string("f.") + c.name), c.value);
    }
    // Only the igniter selection starts at 1; every flag starts at 0.
    const float64 discrete[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sim.discrete("f", i), discrete[i]) << i;
    // GetStateDescriptors fills one word per continuous state and returns their count: 11, all
    // scalar.
    uint32 words[11] = {};
    EXPECT_EQ(f->GetStateDescriptors(words), 11);
    for (uint32 word : words)
        EXPECT_EQ(word, zvuniverse::kStateScalar);
}

// The trace for the 50000 Pa row: 101325 − 50000 = 51325 Pa below sea level gives maximum 1.2737 −
// 0.0000111 × 51325 and climb 1.2 − 0.0000088 × 51325, normal 0.9 × maximum, cruise min(climb ×
// 1.0588…, 0.85). Reverse is 1118549.808 / (np × design) with np held to [69.11, 99.48] and the
// result capped at 0.35. At np 80 that gives 0.3949 and is capped; np 150 reads as 99.48, np 30 as
// 69.11.
TEST(TurboshaftFadec, TorqueFractionLimits)
{
    const struct
    {
        float64 pressure, np, design;
        float64 maximum, climb, reverse;
    } cases[] = {
        // At sea level: 1.2737 limited to 1, climb 0.87; reverse holds rated power at np 80 ...
        {101325, 80, 35404.6, 1.0, 0.87, 0.35},
        // ... unlimited at the top of its speed range, and the same above it.
        {101325, 99.48, 35404.6, 1.0, 0.87, 1118549.808 / (99.48 * 35404.6)},
        {101325, 150, 35404.6, 1.0, 0.87, 1118549.808 / (99.48 * 35404.6)},
        // Below the range at the bottom speed.
        {101325, 30, 100000, 1.0, 0.87, 1118549.808 / (69.11 * 100000.0)},
        {50000, 99.48, 35404.6, 1.2737 - 0.0000111 * 51325.0, 1.2 - 0.0000088 * 51325.0,
         1118549.808 / (99.48 * 35404.6)},
        // No air at all.
        {0, 99.48, 35404.6, 1.2737 - 0.0000111 * 101325.0, 1.2 - 0.0000088 * 101325.0,
         1118549.808 / (99.48 * 35404.6)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Number(c.pressure) + " Pa, np " + Number(c.np));
        // The pressure reaches the element only through the constant on StaticPressure; the other
        // air inputs keep their defaults.
        simtest::simulation sim(
            Fadec(Input("StaticPressure", Number(c.pressure)) + Setting("DesignTorque", Number(c.design))),
            FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // np is set before the step so that the limits computed in that step see it.
        sim.set("np.Value", c.np);
        sim.step();
        EXPECT_EQ(sim.value("f.OutputTorqueFractionMaximum"), c.maximum);
        EXPECT_EQ(sim.value("f.OutputTorqueFractionNormal"), 0.9 * c.maximum);
        EXPECT_EQ(sim.value("f.OutputTorqueFractionClimb"), c.climb);
        // At sea level climb is 0.87 and 0.87 × 1.0588… exceeds 0.85, so cruise is 0.85. At 50000
        // Pa, 0.74834 × 1.0588… ≈ 0.7924 stays below the cap.
        EXPECT_EQ(sim.value("f.OutputTorqueFractionCruise"), std::min(c.climb * 1.0588235294117647, 0.85));
        EXPECT_EQ(sim.value("f.OutputTorqueFractionReverse"), c.reverse);
    }
    // The values of the examples.
    EXPECT_NEAR(1.2737 - 0.0000111 * 51325.0, 0.7039925, 1e-15);
    EXPECT_NEAR(1.2 - 0.0000088 * 51325.0, 0.74834, 1e-15);
    EXPECT_NEAR(1118549.808 / (80 * 35404.6), 0.394916835665422, 1e-15);
    EXPECT_EQ(std::min(0.87 * 1.0588235294117647, 0.85), 0.85);
}

// The element starts unpowered: enable 0, nh 0.7, in flight.
TEST(TurboshaftFadec, WithoutPowerTheFuelCommandDecaysAndNothingMoves)
{
    simtest::simulation sim(Fadec("", 0.7, 0, 0), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
    // filtered_itt rests at 273.15 while the element is inactive.
    EXPECT_EQ(sim.discrete("f", kActive), 0.0);
    EXPECT_EQ(f->filtered_itt, 273.15);
    sim.step();
    // With no power the commanded fuel is 0, so the rate is 2 × (0 − 0.03) from the initial Value
    // of 0.03.
    EXPECT_EQ(f->fuel_rate, -2.0 * 0.03);
    EXPECT_EQ(sim.value("f.OutputTorqueFractionReverse"), 0.35) << "no update of the limits";
    // The slots are filled with 7 first, so any slot GetDerivatives leaves unwritten shows up as 7
    // instead of passing as 0.
    float64 d[11];
    std::fill(d, d + 11, 7.0);
    const float64 y[11] = {};
    f->GetDerivatives(0.0, y, d);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(d[i], 0.0) << i;

    // Powered, it starts from the inputs; the spare states still get 0.
    sim.call("enable.Set", 1.0);
    // DetectEvents, not a step, activates the element. It seeds filtered_nh and filtered_itt from
    // the current inputs rather than from rest values.
    sim.call("itt.Set", 700.0);
    f->DetectEvents();
    EXPECT_EQ(sim.discrete("f", kActive), 1.0);
    EXPECT_EQ(f->filtered_nh, 0.7);
    EXPECT_EQ(f->filtered_itt, 700.0);
    // Update computes fuel_rate, which GetDerivatives then hands out as the derivative of state 5.
    f->Update(0.0);
    std::fill(d, d + 11, 7.0);
    f->GetDerivatives(0.0, y, d);
    for (int i : {1, 8, 9})
        EXPECT_EQ(d[i], 0.0) << i;
    EXPECT_EQ(d[5], f->fuel_rate);
    EXPECT_EQ(d[10], 0.0) << "the timer runs only while starting";
}

// Each row runs one step and checks the derivative of state 5, 2 × (fuel − 0.03). Start schedule:
// 0.3 × nh² + 0.025, so nh 0.5 gives 0.1. Below 8 % NH the fuel is 0. Hot, burning on the ground
// adds min(0.7 × (0.9 × 1193.15 − itt), 0): 1073.9 gives 0.7 × −0.065 = −0.0455, while 900 adds
// nothing.
TEST(TurboshaftFadec, FuelSchedule)
{
    // Shared by four rows, so the start schedule at nh 0.5 is written once.
    const float64 start_fuel_half = 0.3 * (0.5 * 0.5) + 0.025;
    const struct
    {
        const char* what;
        float64 nh, np, ground, burning, itt, target, lever;
        // The expected fuel without and with the density factor.
        float64 fuel;
        float64 scaled;
    } cases[] = {
        {"below 8 % NH", 0.07, 100, 0, 0, 0, 0, 0, 0.0, 0.0},
        {"at half NH: the start schedule", 0.5, 100, 0, 0, 0, 0, 0, start_fuel_half, 0.0},
        {"start schedule", 0.3, 100, 0, 0, 0, 0, 0, 0.3 * (0.3 * 0.3) + 0.025, 0.0},
        {"ground, burning, cool", 0.5, 100, 1, 1, 900, 0, 0, start_fuel_half, 0.0},
        {"ground, burning, hot", 0.5, 100, 1, 1, 1073.9, 0, 0,
         start_fuel_half + std::min(0.7 * (0.9 * 1193.15 - 1073.9), 0.0), 0.0},
        {"ground, not burning, hot", 0.5, 100, 1, 0, 1100, 0, 0, start_fuel_half, 0.0},
        {"above idle: minimum fuel", 0.7, 100, 0, 1, 0, 0, 0, 0.0, 0.035},
        {"underspeed protection", 0.7, 80, 0, 1, 0, 0, 0.1, 0.0,
         0.013 * ((5.0 * 0.1) * (5.0 * 0.1)) + -0.01 + 0.051},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Fadec(Input("InputPowerLever", Number(c.lever)), c.nh, c.ground), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set("np.Value", c.np);
        sim.set("burning.Value", c.burning);
        sim.set("itt.Value", c.itt);
        // Refresh copies the set nh, np and itt into the filtered values, so the first step
        // schedules from them and not from the rest values.
        sim.element<turboshaft_fadec>("f")->Refresh();
        // A nonzero scaled column marks rows above idle, whose fuel is multiplied by the density
        // factor. The start-schedule rows use fuel unscaled.
        const float64 fuel = c.scaled != 0.0 ? c.scaled * DensityFactor(sim) : c.fuel;
        sim.step();
        EXPECT_EQ(sim.derivative("f", 5), 2.0 * (fuel - 0.03));
    }
}

// nh 0.9 is above the default idle fraction of 0.642, so the demand schedule applies.
TEST(TurboshaftFadec, DemandScheduleFollowsTheTrimmedTorqueTarget)
{
    simtest::simulation sim(Fadec("", 0.9, 0), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set("np.Value", 100.0);
    sim.element<turboshaft_fadec>("f")->Refresh();
    // State 6 is the torque target and state 7 its trim; the schedule works on their sum u = 0.5.
    sim.set_state("f", 6, 0.4);
    sim.set_state("f", 7, 0.1);
    sim.step();
    const float64 u = 0.4 + 0.1;
    const float64 j = 100.0 * 0.009362068642687288;
    // Worked: 0.2784 × 0.5 − 0.0464 × 0.25 = 0.1276, times (1 − 0.9362) × 0.2 + 0.9362 ≈ 0.949,
    // gives ≈ 0.1211. Adding 0.035 gives ≈ 0.1561, before the density factor.
    const float64 fuel =
        ((0.2784 * u - 0.046400000000000004 * (u * u)) * ((1.0 - j) * 0.2 + j) + 0.035) * DensityFactor(sim);
    EXPECT_EQ(sim.derivative("f", 5), 2.0 * (fuel - 0.03));
}

// The torque target starts at 0.5 in every row, and its derivative is checked after one step.
// Feather or pitch 1.31 drive it down at 0.5 per second. A slow, coarse propeller in flight caps
// the target at one half: 0.8 gives rate 0, and 0.45 gives 6 × (0.45 − 0.5) = −0.3. On the ground,
// with np 50 or with pitch 0.9, the target rises at 0.3 instead of 6 × 0.3 = 1.8.
TEST(TurboshaftFadec, TorqueTargetAndTrimRates)
{
    const struct
    {
        const char* what;
        float64 target, feather, pitch, np, ground;
        float64 target_rate;
    } demands[] = {
        {"feathered", 0.8, 0.2, 0, 100, 0, -0.5},
        {"coarse pitch", 0.8, 0, 1.31, 100, 0, -0.5},
        {"slow coarse propeller in flight: half", 0.8, 0, 1.1, 40, 0, 0.0},
        {"slow coarse propeller, lower demand", 0.45, 0, 1.1, 40, 0, 6.0 * (0.45 - 0.5)},
        {"slow coarse propeller on the ground", 0.8, 0, 1.1, 40, 1, 0.3},
        {"faster propeller", 0.8, 0, 1.1, 50, 0, 0.3},
        {"finer pitch", 0.8, 0, 0.9, 40, 0, 0.3},
    };
    for (const auto& c : demands)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Fadec(Input("InputTargetTorqueFraction", Number(c.target)) +
                                          Input("InputFeather", Number(c.feather)) +
                                          Input("InputTargetBladePitch", Number(c.pitch)),
                                      0.9, c.ground),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set("np.Value", c.np);
        sim.set_state("f", 6, 0.5);
        sim.step();
        EXPECT_EQ(sim.derivative("f", 6), c.target_rate);
    }

    // The trim creeps towards the demand while the torque is steady and near it; outside its band
    // it runs back at 0.2 per second.
    const float64 design = 35404.6;
    const struct
    {
        const char* what;
        float64 demand, fraction, trim;
        float64 rate;
    } trims[] = {
        {"near the demand", 0.5, 0.45, 0, 0.5 * (0.5 - 0.45) * (1.0 - 10.0 * (0.5 - 0.45))},
        {"trimmed", 0.5, 0.45, 0.05,
         0.5 * (0.5 - 0.45) * (1.0 - 10.0 * (0.5 - 0.45)) - 0.05 * (0.5 - 0.45)},
        {"above its band", 0.5, 0.45, 0.2, -0.2},
        {"below its band", 0.5, 0.45, -0.2, 0.2},
        {"far from the demand", 0.5, 0.15, 0, 0.0},
        {"no band at low torque", 0.5, 0.05, 0.01, -0.2},
    };
    for (const auto& c : trims)
    {
        SCOPED_TRACE(c.what);
        // The torque input is the fraction times the default DesignTorque, so the element reads
        // back the same fraction.
        const float64 torque = c.fraction * design;
        simtest::simulation sim(Fadec(Input("InputTargetTorqueFraction", Number(c.demand)) +
                                          Input("InputTorque", Number(torque)),
                                      0.9, 0),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set("np.Value", 100.0);
        // q is recomputed from the divided torque rather than taken from c.fraction, so state 4
        // and the expected output carry the same rounding as the element's input.
        const float64 q = torque / design;
        sim.set_state("f", 4, q);  // a steady torque
        sim.set_state("f", 7, c.trim);
        sim.step();
        EXPECT_EQ(sim.value("f.OutputTorqueFraction"), q);
        // The band rates of ±0.2 and the 0 far from the demand must match exactly. The formula
        // rates allow 1e-15 of rounding. Near-demand worked example: error 0.05 gives 0.5 × 0.05 ×
        // (1 − 0.5) = 0.0125, and a trim of 0.05 takes off 0.05 × 0.05, leaving 0.01.
        if (c.rate == 0.2 || c.rate == -0.2 || c.rate == 0.0)
            EXPECT_EQ(sim.derivative("f", 7), c.rate);
        else
            EXPECT_NEAR(sim.derivative("f", 7), c.rate, 1e-15);
    }
}

// One ground start after another: the first without light-off aborts after 16 s, the second lets
// the fuel in again, lights and completes.
TEST(TurboshaftFadec, GroundStartSequence)
{
    simtest::options settings = FirstStage();
    // Small steps let the start timer cross the 16 s abort close to its limit.
    settings.step = 0.01;
    simtest::simulation sim(Fadec(), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
    // Reads a discrete state of f by its discrete_index.
    auto flag = [&](int index) { return sim.discrete("f", index); };

    // Not armed: a trigger does nothing.
    sim.step();
    sim.call("f.TriggerStart", 1.0);
    EXPECT_EQ(flag(kStarting), 0.0);
    EXPECT_EQ(flag(kSelection), 1.0);

    // The start switch arms below 5 % NH; the trigger starts and flips the igniter selection.
    sim.call("start.Set", 1.0);
    sim.step();
    EXPECT_EQ(flag(kArmed), 1.0);
    sim.call("f.TriggerStart", 1.0);
    EXPECT_EQ(flag(kStarting), 1.0);
    // The trigger flips the selection from 1 to 0, so this start uses igniter 0.
    EXPECT_EQ(flag(kSelection), 0.0);
    EXPECT_EQ(sim.value("f.OutputStart"), 1.0);

    // No igniter up to 5 % NH, then the selected one.
    sim.call("nh.Set", 0.04);
    sim.step();
    EXPECT_EQ(flag(kIgniter0) + flag(kIgniter1), 0.0);
    // State 10 is the start timer; it counts from the trigger even before any igniter burns.
    EXPECT_GT(sim.state("f", 10), 0.0) << "the start timer runs";
    sim.call("nh.Set", 0.06);
    sim.step();
    EXPECT_EQ(flag(kIgniter0), 1.0);
    EXPECT_EQ(flag(kIgniter1), 0.0);
    EXPECT_EQ(sim.value("f.OutputIgnition0"), 1.0);
    EXPECT_EQ(sim.value("f.OutputIgnition1"), 0.0);

    // No light-off: past 16 s the start aborts.
    sim.call("nh.Set", 0.2);
    // No light-off (burning stays 0), so only the timer can end this start.
    while (f->start_timer < 15.9)
        sim.step();
    EXPECT_EQ(flag(kStarting), 1.0);
    EXPECT_EQ(flag(kFuelCutOff), 0.0);
    // cutout is reset so that only the pushes from the abort are counted.
    sim.set("cutout.Value", 0.0);
    // The 30 s bound stops the loop if the abort never comes.
    while (flag(kStarting) == 1.0 && sim.time() < 30.0)
        sim.step();
    EXPECT_EQ(flag(kStarting), 0.0);
    EXPECT_EQ(flag(kArmed), 0.0);
    EXPECT_EQ(flag(kFuelCutOff), 1.0);
    EXPECT_EQ(flag(kIgniter0) + flag(kIgniter1), 0.0);
    EXPECT_EQ(f->start_timer, 0.0);
    EXPECT_EQ(sim.value("cutout.Value"), 1.0) << "the start ended with the switch on";

    // Spun down, the switch again: the second start selects the other igniter.
    sim.call("nh.Set", 0.0);
    sim.call("start.Set", 0.0);
    sim.step();
    sim.call("start.Set", 1.0);
    sim.step();
    EXPECT_EQ(flag(kArmed), 1.0);
    sim.call("f.TriggerStart", 1.0);
    // The flip goes the other way now: 0 to 1, so igniter 1 burns.
    EXPECT_EQ(flag(kSelection), 1.0);
    sim.call("nh.Set", 0.06);
    sim.step();
    EXPECT_EQ(flag(kIgniter0), 0.0);
    EXPECT_EQ(flag(kIgniter1), 1.0);
    EXPECT_EQ(flag(kFuelCutOff), 1.0) << "below 8 % NH the fuel stays cut";
    sim.call("nh.Set", 0.09);
    sim.step();
    EXPECT_EQ(flag(kFuelCutOff), 0.0) << "let in";

    // Light-off; complete above 50 % NH with the switch still on: two cut-out pushes.
    sim.call("burning.Set", 1.0);
    sim.call("nh.Set", 0.3);
    sim.step();
    EXPECT_EQ(flag(kIgniter1), 1.0);
    // The counter is reset so that the two pushes counted belong to completion alone.
    sim.set("cutout.Value", 0.0);
    sim.call("nh.Set", 0.55);
    sim.step();
    EXPECT_EQ(sim.value("cutout.Value"), 2.0);
    EXPECT_EQ(flag(kStarting), 0.0);
    EXPECT_EQ(flag(kArmed), 0.0);
    EXPECT_EQ(flag(kIgniter0) + flag(kIgniter1), 0.0);
    EXPECT_EQ(flag(kFuelCutOff), 0.0);
    EXPECT_EQ(f->start_timer, 0.0);
    EXPECT_EQ(sim.value("f.OutputStart"), 0.0);

    // Released, nothing more.
    sim.call("start.Set", 0.0);
    sim.step();
    EXPECT_EQ(sim.value("cutout.Value"), 2.0);
}

// Each row arms at nh 0 through DetectEvents, triggers, and then places the engine and the start
// timer directly before a single DetectEvents. The limits shown: 16 s without light-off, ITT above
// 1193.15 (the default MaximumStartITT), and burning below idle after 70 s.
TEST(TurboshaftFadec, GroundAborts)
{
    const struct
    {
        const char* what;
        float64 burning, itt, nh, timer;
        bool abort;
    } cases[] = {
        {"no light-off after 16 s", 0, 500, 0.2, 16.5, true},
        {"not yet", 0, 500, 0.2, 15.5, false},
        {"too hot", 1, 1200, 0.3, 5, true},
        {"just cool enough", 1, 1193.0, 0.3, 5, false},
        {"hung below idle after 70 s", 1, 900, 0.45, 70.5, true},
        {"not yet hung", 1, 900, 0.45, 69.5, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built without FirstStage, so only DetectEvents and direct field writes move the element.
        simtest::simulation sim(Fadec());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
        sim.call("start.Set", 1.0);
        f->DetectEvents();
        sim.call("f.TriggerStart", 1.0);
        ASSERT_EQ(sim.discrete("f", kStarting), 1.0);
        sim.set("burning.Value", c.burning);
        sim.set("itt.Value", c.itt);
        sim.set("nh.Value", c.nh);
        f->start_timer = c.timer;
        f->DetectEvents();
        EXPECT_EQ(sim.discrete("f", kFuelCutOff), c.abort ? 1.0 : 0.0);
        EXPECT_EQ(sim.discrete("f", kStarting), c.abort ? 0.0 : 1.0);
        EXPECT_EQ(sim.discrete("f", kArmed), c.abort ? 0.0 : 1.0);
        if (c.abort)
        {
            EXPECT_EQ(sim.discrete("f", kIgniter0) + sim.discrete("f", kIgniter1), 0.0);
            EXPECT_EQ(f->start_timer, 0.0);
        }
        else
        {
            // The first trigger flipped the selection to 0, and every row's nh is above 5 %, so
            // igniter 0 is the one lit.
            EXPECT_EQ(sim.discrete("f", kIgniter0), 1.0) << "the selected igniter burns";
        }
    }
}

TEST(TurboshaftFadec, InFlightRelight)
{
    simtest::simulation sim(Fadec("", 0.3, 0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
    // The element is active, the selection is 1, and the fuel is cut, all in flight at nh 0.3 with
    // ignition on.
    const float64 cut_off[8] = {1, 0, 0, 1, 0, 0, 1, 0};
    f->SetDiscreteState(cut_off);

    // Out in flight above 8 % NH with ignition on: relight, both igniters, fuel let in.
    f->DetectEvents();
    EXPECT_EQ(sim.discrete("f", kRelight), 1.0);
    EXPECT_EQ(sim.discrete("f", kFuelCutOff), 0.0);
    EXPECT_EQ(sim.value("f.OutputIgnition0"), 1.0);
    EXPECT_EQ(sim.value("f.OutputIgnition1"), 1.0);
    EXPECT_EQ(sim.value("f.OutputStart"), 0.0);

    // CancelStart clears the start flags, the relight flag and the igniter outputs together.
    sim.call("f.CancelStart", 0.0);
    for (int i : {kStarting, kArmed, kIgniter0, kIgniter1, kRelight})
        EXPECT_EQ(sim.discrete("f", i), 0.0) << i;
    EXPECT_EQ(sim.value("f.OutputIgnition0"), 0.0);

    // Relight ends when it burns above half NH, ...
    f->DetectEvents();
    ASSERT_EQ(sim.discrete("f", kRelight), 1.0);
    sim.call("burning.Set", 1.0);
    sim.call("nh.Set", 0.6);
    f->DetectEvents();
    EXPECT_EQ(sim.discrete("f", kRelight), 0.0);
    EXPECT_EQ(sim.discrete("f", kIgniter0) + sim.discrete("f", kIgniter1), 0.0);

    // ... with the cut-off lever, which also cuts the fuel ...
    sim.call("burning.Set", 0.0);
    sim.call("nh.Set", 0.3);
    f->DetectEvents();
    ASSERT_EQ(sim.discrete("f", kRelight), 1.0);
    sim.call("cut.Set", 1.0);
    f->DetectEvents();
    EXPECT_EQ(sim.discrete("f", kRelight), 0.0);
    EXPECT_EQ(sim.discrete("f", kFuelCutOff), 1.0);

    // ... and without ignition none starts.
    sim.call("cut.Set", 0.0);
    // With the lever back, the fuel stays cut and nothing relights while ignition is off.
    sim.call("ignition.Set", 0.0);
    f->DetectEvents();
    EXPECT_EQ(sim.discrete("f", kRelight), 0.0);
    EXPECT_EQ(sim.discrete("f", kFuelCutOff), 1.0);
}

// The element is armed while powered; the trigger then fails only because enable is dropped.
TEST(TurboshaftFadec, TriggerNeedsPowerAndAnArmedStart)
{
    simtest::simulation sim(Fadec());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
    sim.call("start.Set", 1.0);
    f->DetectEvents();
    ASSERT_EQ(sim.discrete("f", kArmed), 1.0);
    sim.call("enable.Set", 0.0);
    sim.call("f.TriggerStart", 1.0);
    EXPECT_EQ(sim.discrete("f", kStarting), 0.0);
    EXPECT_EQ(sim.discrete("f", kSelection), 1.0);
    // Any selection other than 1 flips to 1.
    const float64 selected[8] = {1, 0, 1, 5, 0, 0, 0, 0};
    f->SetDiscreteState(selected);
    sim.call("enable.Set", 1.0);
    sim.call("f.TriggerStart", 1.0);
    EXPECT_EQ(sim.discrete("f", kSelection), 1.0);
}

// 0.3 and 0.05 load unchanged. NHUndergoverning 0.7 comes back as 0.5 and −0.5 as −0.1; Value −1
// comes back as 0. The adjusted values land in states 8 and 5. State 8 has derivative 0, so a step
// keeps it.
TEST(TurboshaftFadec, PlacementRoundTrip)
{
    const struct
    {
        const char* undergoverning;
        const char* value;
        float64 undergoverning_after, value_after;
    } cases[] = {
        {"0.3", "0.05", 0.3, 0.05},
        {"0.7", "0.05", 0.5, 0.05},
        {"-0.5", "-1", -0.1, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.undergoverning) + " " + c.value);
        simtest::simulation sim(
            Fadec(Setting("NHUndergoverning", c.undergoverning) + Setting("Value", c.value), 0.5), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("f.NHUndergoverning"), c.undergoverning_after);
        EXPECT_EQ(sim.value("f.Value"), c.value_after);
        EXPECT_EQ(sim.state("f", 8), c.undergoverning_after);
        EXPECT_EQ(sim.state("f", 5), c.value_after);
        sim.step();
        EXPECT_EQ(sim.derivative("f", 8), 0.0);
        EXPECT_EQ(sim.value("f.NHUndergoverning"), c.undergoverning_after);
    }
}

TEST(TurboshaftFadec, StateAccess)
{
    simtest::simulation sim(Fadec());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
    // Slots 1 and 9 are written as 9 but read back as 0; every other slot keeps its value. Output
    // reads slot 5 and TorqueError slot 7.
    const float64 y[11] = {0.4, 9, 95, 800, 0.6, 0.07, 0.55, 0.02, 0.25, 9, 3.5};
    f->SetContinuousState(0.0, y);
    float64 out[11];
    std::fill(out, out + 11, 7.0);
    f->GetContinuousState(out);
    const float64 expected[11] = {0.4, 0, 95, 800, 0.6, 0.07, 0.55, 0.02, 0.25, 0, 3.5};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(sim.value("f.Output"), 0.07);
    EXPECT_EQ(sim.value("f.TorqueError"), 0.02);

    // Flags above one half; the igniter selection rounded, and 1 where no integer holds it.
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const struct
    {
        float64 flag, selection;
        float64 flag_after, selection_after;
    } cases[] = {
        {0.6, 0.4, 1, 0}, {0.5, 0.6, 0, 1}, {1, 2.7, 1, 3}, {0, -0.7, 0, 0},
        {0, nan, 0, 1},   {0, 1e20, 0, 1},  {0, -3e9, 0, 1}, {0, std::numeric_limits<float64>::infinity(), 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Number(c.selection));
        const float64 z[8] = {c.flag, c.flag, c.flag, c.selection, c.flag, c.flag, c.flag, c.flag};
        f->SetDiscreteState(z);
        float64 read[8];
        f->GetDiscreteState(read);
        float64 next[8];
        // With no events pending, the next discrete state equals the current one.
        f->GetNextDiscreteState(next);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(read[i], i == kSelection ? c.selection_after : c.flag_after) << i;
            EXPECT_EQ(next[i], read[i]) << i;
        }
    }
}

TEST(TurboshaftFadec, RefreshAfterPlacement)
{
    // nh 0.6 with enable on, so Refresh finds the element powered.
    simtest::simulation sim(Fadec("", 0.6));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turboshaft_fadec* f = sim.element<turboshaft_fadec>("f");
    sim.call("np.Set", 90.0);
    sim.call("itt.Set", 750.0);
    const float64 y[11] = {0.1, 0, 10, 300, 0.6, 0.07, 0.55, 0.02, 0.25, 0, 3.5};
    f->SetContinuousState(0.0, y);
    // Refresh replaces filtered nh, np and itt with the inputs, keeps the torque fraction in slot
    // 4 and clears the start timer in slot 10.
    f->Refresh();
    EXPECT_EQ(f->filtered_nh, 0.6);
    EXPECT_EQ(f->filtered_np, 90.0);
    EXPECT_EQ(f->filtered_itt, 750.0);
    EXPECT_EQ(f->filtered_torque_fraction, 0.6) << "kept";
    EXPECT_EQ(f->start_timer, 0.0);
    EXPECT_EQ(sim.discrete("f", kActive), 1.0);

    // Without power everything goes back to rest.
    const float64 all_on[8] = {1, 1, 1, 0, 1, 1, 1, 1};
    f->SetDiscreteState(all_on);
    f->SetContinuousState(0.0, y);
    sim.call("enable.Set", 0.0);
    f->Refresh();
    float64 out[11];
    f->GetContinuousState(out);
    // At rest only ITT keeps 273.15 and slot 5 keeps its value of 0.07; every other slot goes to
    // 0.
    const float64 rest[11] = {0, 0, 0, 273.15, 0, 0.07, 0, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(out[i], rest[i]) << i;
    const float64 flags[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sim.discrete("f", i), flags[i]) << i;
}
}  // namespace turboshaft_fadec_test
