// Switches, breaker, diode, static inverter and transformer-rectifier between two buses: the
// shared branch resistance, the pairs of single evaluations between two probes, and in the harness
// how they open, close, trip and convert.
#include "electrical_test_support.h"
#include "simulation/systems/electrical_network.h"
#include "simulation/systems/electrical_switching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace electrical_switching_test
{
using namespace electrical_test;

// A branch element between probes "a" (side 0) and "b" (side 1).
std::string Between(const std::string& type, const std::string& name, const std::string& body = "")
{
    // Side 0 reads probe a and side 1 probe b, and each side's load pair goes to that probe's
    // AddLoad, so a probe's pair list shows what the element pushes on that side; the caller's
    // body follows this wiring.
    return Block(type, name,
                 Input("InputVoltage0", "a.Output") + Input("InputVoltage1", "b.Output") +
                     Pair("AddLoad0", "a.AddLoad") + Pair("AddLoad1", "b.AddLoad") + body);
}

std::string TwoProbes(float64 a, float64 b) { return Probe("a", a) + Probe("b", b); }

void SetSides(simtest::simulation& sim, float64 a, float64 b)
{
    sim.set("a.Voltage", a);
    sim.set("b.Voltage", b);
}

// Exact comparison of one pair.
void ExpectPair(const std::vector<zvvector2d>& pairs, float64 current, float64 conductance)
{
    // ASSERT ends the test on a wrong count before pairs[0] is read; exactly one pair means only
    // one element pushed to this probe.
    ASSERT_EQ(pairs.size(), 1u);
    // No tolerance: the caller's current and conductance must match what the element pushes to the
    // last bit.
    EXPECT_EQ(pairs[0].x, current);
    EXPECT_EQ(pairs[0].y, conductance);
}

TEST(ElectricalBranch, ResistanceFollowsTheCurrentMagnitudeBetweenItsLimits)
{
    // Every row fits the larger of the element's own resistance and 0.1 V over the magnitude,
    // capped at 1e6 ohms: 5 A gives 0.1 / 5 = 0.02, above 0.01; 1e-7 A gives exactly 1e6; 1e-9 A
    // would give 1e8 and is held to 1e6; at 2 A the own 10 ohms beats 0.05.
    const struct
    {
        float64 magnitude;
        float64 resistance;
        float64 expected;
    } cases[] = {
        {100.0, 0.01, 0.01},      // fresh, with the default
        {100.0, 0.0005, 0.001},   // fresh: never below 0.1 V / 100 A
        {100.0, 0.0, 0.001},
        {5.0, 0.01, 0.1 / 5.0},   // rises as the current falls
        {-5.0, 0.01, 0.1 / 5.0},  // by magnitude
        {1e-4, 0.01, 0.1 / 1e-4},
        {1e-7, 0.01, 1e6},        // the cap is reached here
        {1e-9, 0.01, 1e6},
        {1e-10, 0.01, 1e6},       // no current at all
        {0.0, 0.01, 1e6},
        {2.0, 10.0, 10.0},        // a large own resistance wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvelectrical::ConductionResistance(c.magnitude, c.resistance), c.expected)
            << c.magnitude << " " << c.resistance;
}

TEST(ElectricalBranch, MagnitudeRisesSlowlyAndFallsFast)
{
    // Every row fits a rate of |current| minus magnitude, multiplied by 20 when that is negative:
    // 10 and 4 give 6, -10 counts as 10, 4 against 10 gives 20 * -6, 0 against 100 gives -2000; so
    // the magnitude rises with a 1 s time constant and falls with 0.05 s.
    const struct
    {
        float64 current;
        float64 magnitude;
        float64 rate;
    } cases[] = {
        {10.0, 4.0, 6.0},  {-10.0, 4.0, 6.0}, {4.0, 10.0, 20.0 * -6.0},
        {0.0, 100.0, -2000.0}, {3.0, 3.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvelectrical::MagnitudeRate(c.current, c.magnitude), c.rate) << c.current << " " << c.magnitude;
}

TEST(ElectricalSwitch, StartsInItsCommandedPositionAndConductsByItsClosureSquared)
{
    // The first switch's enable is wired to the constant 1 and the second's is left unwired;
    // declared in this order, the closed switch's pair comes first at each probe.
    simtest::simulation sim(TwoProbes(28.0, 24.0) + Between("electrical_switch", "closed", Input("InputEnable", "1")) +
                            Between("electrical_switch", "open"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("closed.Output"), 1.0);
    EXPECT_EQ(sim.value("open.Output"), 0.0);  // unwired: open
    electrical_switch* closed = sim.element<electrical_switch>("closed");
    // Three continuous states are reported, closure, current magnitude and filtered current in the
    // order set_state writes them below, and all three get the same word.
    uint32 words[3] = {};
    EXPECT_EQ(closed->GetStateDescriptors(words), 3);
    for (uint32 w : words)
        EXPECT_EQ(w, 0x20000u);
    // A fresh magnitude of 100 A gives ConductionResistance(100, 0.01) = 0.01 ohm, so a fresh,
    // fully closed switch conducts 100 S.
    EXPECT_EQ(closed->CurrentMagnitude, 100.0);

    const struct
    {
        float64 closure;
        float64 magnitude;
        // Worked rows: closure 0.5 at 100 A gives g = 0.25 / 0.01 = 25 and i = 25 * (24 - 28) =
        // -100; closure 1 at 5 A gives R = 0.02, g = 50, i = -200; magnitude 0 hits the 1e6 cap,
        // so g = 1e-6.
        float64 filtered;
    } cases[] = {{1.0, 100.0, 0.0}, {0.5, 100.0, 3.0}, {1.0, 5.0, -2.0}, {0.0, 100.0, 0.0}, {1.0, 0.0, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "closure " << c.closure << ", magnitude " << c.magnitude);
        sim.set_state("closed", 0, c.closure);
        sim.set_state("closed", 1, c.magnitude);
        sim.set_state("closed", 2, c.filtered);
        sim.set_state("open", 0, 0.0);
        Evaluate(sim);
        // Conductance goes with the square of the closure, so half closed conducts a quarter, not
        // a half.
        const float64 g = c.closure * c.closure / zvelectrical::ConductionResistance(c.magnitude, 0.01);
        // The current is side 1 minus side 0 times g; side 0 receives it and side 1 its negative,
        // both with the same conductance.
        const float64 i = g * (24.0 - 28.0);
        ASSERT_EQ(Pairs(sim, "a").size(), 2u);  // the open switch pushes too
        EXPECT_EQ(Pairs(sim, "a")[0].x, i);
        EXPECT_EQ(Pairs(sim, "a")[0].y, g);
        EXPECT_EQ(Pairs(sim, "b")[0].x, -i);
        EXPECT_EQ(Pairs(sim, "b")[0].y, g);
        EXPECT_EQ(Pairs(sim, "a")[1].y, 0.0);
        const std::vector<float64> rates = Derivatives(sim, "closed");
        // The closure moves toward the enable of 1 at ten times the gap, a 0.1 s time constant.
        EXPECT_EQ(rates[0], (1.0 - c.closure) * 10.0);
        EXPECT_EQ(rates[1], zvelectrical::MagnitudeRate(i, c.magnitude));
        // The filtered current follows i with 0.1 s as well; OutputCurrent reports this filtered
        // state rather than i, and Output reports the closure.
        EXPECT_EQ(rates[2], (i - c.filtered) * 10.0);
        EXPECT_EQ(sim.value("closed.OutputCurrent"), c.filtered);
        EXPECT_EQ(sim.value("closed.Output"), c.closure);
    }
}

TEST(ElectricalSwitch, ClosesAndOpensWithATenthOfASecond)
{
    simtest::simulation sim(TwoProbes(24.0, 24.0) + Block("variable", "enable") +
                            Between("electrical_switch", "sw", Input("InputEnable", "enable.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The expected value implies the closure starts at 0 here: one 0.1 s time constant later it is
    // 1 - e^-1, about 0.632.
    sim.call("enable.Set", 1.0);
    sim.run(0.1);
    EXPECT_NEAR(sim.value("sw.Output"), 1.0 - std::exp(-1.0), 1e-6);
    // No current flows between equal voltages: the magnitude falls with 0.05 s.
    EXPECT_NEAR(sim.state("sw", 1), 100.0 * std::exp(-2.0), 1e-4);
    sim.call("enable.Set", 0.0);
    sim.run(0.5);
    // Opening runs at the same 0.1 s, so 0.5 s multiplies the reached closure by e^-5.
    EXPECT_NEAR(sim.value("sw.Output"), (1.0 - std::exp(-1.0)) * std::exp(-5.0), 1e-6);
    // With no current the branch resistance climbs to the cap.
    sim.run(1.0);
    // By now 1.5 s of falling at 0.05 s leaves 100 * e^-32, about 1.3e-12 A; 0.1 over that is near
    // 8e10, so the 1e6 cap is returned.
    EXPECT_EQ(zvelectrical::ConductionResistance(sim.state("sw", 1), 0.01), 1e6);
}

TEST(ElectricalSwitch, OneWaySwitchAndDiodeConductOnlyFromSideZeroToSideOne)
{
    simtest::simulation sim(TwoProbes(0.0, 0.0) +
                            Between("electrical_switch_oneway", "oneway", Input("InputEnable", "1")));
    simtest::simulation diode_sim(TwoProbes(0.0, 0.0) + Between("electrical_diode", "diode"));
    simtest::simulation both_sim(TwoProbes(0.0, 0.0) + Between("electrical_switch", "both", Input("InputEnable", "1")));
    for (simtest::simulation* s : {&sim, &diode_sim, &both_sim})
        ASSERT_TRUE(s->loaded()) << s->log();
    const struct
    {
        float64 a;
        float64 b;
        bool two_way_only;  // only the two-way switch conducts
    } cases[] = {{28.0, 27.0, false}, {27.0, 28.0, true}, {24.0, 24.0, false}, {0.0, 5.0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "side 0 at " << c.a << ", side 1 at " << c.b);
        for (simtest::simulation* s : {&sim, &diode_sim, &both_sim})
        {
            const bool two_way = s == &both_sim;
            SetSides(*s, c.a, c.b);
            Evaluate(*s);
            // Every element here is fresh, so conducting means 100 S; the one-way switch and the
            // diode give 0 only when side 1 is higher, and equal sides still conduct, with zero
            // current.
            const float64 g = c.two_way_only && !two_way ? 0.0 : 100.0;  // fresh: 1 / 0.01
            // For 28 and 27 V this is 100 * (27 - 28) = -100 A at side 0 and +100 at side 1.
            const float64 i = g * (c.b - c.a);
            ExpectPair(Pairs(*s, "a"), i, g);
            ExpectPair(Pairs(*s, "b"), -i, g);
        }
    }
}

TEST(ElectricalDiode, OutputShowsConductionAndTheMagnitudeIsNeverNegative)
{
    simtest::simulation sim(TwoProbes(28.0, 27.0) + Between("electrical_diode", "d"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_diode* diode = sim.element<electrical_diode>("d");
    EXPECT_EQ(sim.value("d.Output"), 1.0);
    EXPECT_EQ(sim.value("d.OutputCurrent"), 100.0);
    sim.set_state("d", 0, -3.0);
    EXPECT_EQ(diode->CurrentMagnitude, 0.0);
    EXPECT_EQ(sim.value("d.Output"), 0.0);
    // The conduction threshold lies between these two values: 1e-10 still reads 0, 2e-10 reads 1.
    sim.set_state("d", 0, 1e-10);
    EXPECT_EQ(sim.value("d.Output"), 0.0);
    sim.set_state("d", 0, 2e-10);
    EXPECT_EQ(sim.value("d.Output"), 1.0);
    // Reverse biased it stops conducting within a few tenths of a second.
    sim.set_state("d", 0, 100.0);
    SetSides(sim, 20.0, 27.0);
    // Half a second at the 0.05 s fall leaves about 100 * e^-10, under the e^-9 bound yet far
    // above the threshold, so Output is still 1.
    sim.run(0.5);
    EXPECT_EQ(sim.value("d.Output"), 1.0);
    EXPECT_LT(sim.value("d.OutputCurrent"), 100.0 * std::exp(-9.0));
    // After 1.5 s in all the magnitude is near 100 * e^-30, about 9e-12, below the threshold.
    sim.run(1.0);
    EXPECT_EQ(sim.value("d.Output"), 0.0);
}

TEST(ElectricalCircuitBreaker, TripsOnlyAboveItsRatedCurrent)
{
    simtest::simulation sim(TwoProbes(24.0, 24.0) +
                            Between("electrical_circuit_breaker", "cb", Number("RatedCurrent", 50.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_circuit_breaker* breaker = sim.element<electrical_circuit_breaker>("cb");
    EXPECT_EQ(sim.value("cb.Value"), 1.0);
    EXPECT_EQ(sim.discrete("cb", 0), 0.0);
    // Only a filtered current strictly above 50 A in magnitude trips, in either direction; exactly
    // 50 or -50 does not.
    const struct
    {
        float64 filtered;
        bool trips;
    } cases[] = {{50.0, false}, {-50.0, false}, {49.0, false}, {50.000001, true}, {-50.000001, true}};
    for (const auto& c : cases)
    {
        const float64 clear = 0.0;
        // Clearing the discrete state first keeps a trip from the previous row from carrying into
        // this one.
        breaker->SetDiscreteState(&clear);
        sim.set_state("cb", 2, c.filtered);
        breaker->DetectEvents();
        EXPECT_EQ(breaker->Tripped, c.trips) << c.filtered;
        float64 next = -1.0;
        breaker->GetNextDiscreteState(&next);
        EXPECT_EQ(next, c.trips ? 1.0 : 0.0);
    }
    // A discrete state at one half is not tripped.
    const float64 half = 0.5;
    breaker->SetDiscreteState(&half);
    EXPECT_FALSE(breaker->Tripped);
}

TEST(ElectricalCircuitBreaker, AnOverloadOpensItUntilItsDiscreteStateIsSetBack)
{
    simtest::simulation sim(TwoProbes(28.0, 0.0) +
                            Between("electrical_circuit_breaker", "cb", Number("RatedCurrent", 50.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    electrical_circuit_breaker* breaker = sim.element<electrical_circuit_breaker>("cb");
    // A short to 0 V: the filtered current passes 50 A within the first step.
    sim.step();
    EXPECT_EQ(sim.discrete("cb", 0), 1.0);
    const float64 tripped_value = sim.value("cb.Value");
    sim.run(0.05);
    // The expected e^-5 after 0.05 s fits an opening time constant of 0.01 s, ten times faster
    // than the switch's.
    EXPECT_NEAR(sim.value("cb.Output"), tripped_value * std::exp(-5.0), 1e-3);
    sim.run(1.0);
    EXPECT_LT(sim.value("cb.Output"), 1e-12);
    EXPECT_EQ(sim.discrete("cb", 0), 1.0);

    // Set back with the short removed, it closes and stays closed.
    SetSides(sim, 28.0, 28.0);
    sim.run(1.0);
    EXPECT_EQ(sim.discrete("cb", 0), 1.0);  // nothing else resets it
    const float64 clear = 0.0;
    breaker->SetDiscreteState(&clear);
    sim.run(0.1);
    // Above 0.99 after 0.1 s means 1 - e^-x with x above about 4.6, so it closes far faster than
    // the switch's 0.1 s.
    EXPECT_GT(sim.value("cb.Output"), 0.99);
    EXPECT_EQ(sim.discrete("cb", 0), 0.0);
    // With the short back it trips again.
    SetSides(sim, 28.0, 0.0);
    sim.run(0.2);
    EXPECT_EQ(sim.discrete("cb", 0), 1.0);
}

TEST(ElectricalConverter, InverterRaisesSideOneAndDrawsTheRatioTimesTheCurrent)
{
    // Side 1 is a bus fed only through the inverter and loaded by 28 ohms, so near 28 V it draws
    // about 1 A, the OutputCurrent expected below.
    simtest::simulation sim(Probe("a", 14.0) + Block("electrical_bus", "b", Number("Voltage", 0.0)) +
                            Between("electrical_static_inverter", "inv",
                                    Input("InputEnable", "1") + Number("VoltageRatio", 2.0)) +
                            Block("electrical_resistor", "r",
                                  Input("InputVoltage", "b.Output") + Pair("AddLoad", "b.AddLoad") +
                                      Number("Resistance", 28.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("inv.Output"), 1.0);
    sim.run(2.0);
    // Side 1 near 28 V, short of it by the branch's drop of about 0.1 V.
    EXPECT_GT(sim.value("b.Output"), 27.8);
    EXPECT_LT(sim.value("b.Output"), 28.0);
    EXPECT_EQ(sim.value("inv.OutputVoltage"), sim.value("b.Output"));
    EXPECT_NEAR(sim.value("inv.OutputCurrent"), 1.0, 0.01);
    EXPECT_EQ(sim.value("inv.OutputLoad"), sim.value("inv.OutputCurrent") / 200.0);
    Evaluate(sim);
    const zvvector2d side0 = Pairs(sim, "a").at(0);
    // The probe at side 1 is a bus here; the side-0 pair carries twice the delivered current.
    const float64 delivered = sim.value("b.Output") / 28.0;
    // With a ratio of 2, side 0 at 14 V carries twice the current delivered at 28 V, so 14 V times
    // 2 A matches 28 V times 1 A; the sign is negative because it is drawn from side 0.
    EXPECT_NEAR(side0.x, -2.0 * delivered, 0.01);

    // One evaluation between fixed voltages: (k I, k G) and (-I, G).
    simtest::simulation fixed(TwoProbes(14.0, 20.0) + Between("electrical_static_inverter", "inv",
                                                              Input("InputEnable", "1") + Number("VoltageRatio", 2.0)));
    ASSERT_TRUE(fixed.loaded()) << fixed.log();
    Evaluate(fixed);
    // Worked: the target is 2 * 14 = 28 V, so I = 100 * (20 - 28) = -800 at a fresh 100 S; side 0
    // gets (2 * -800, 2 * 100) = (-1600, 200) and side 1 gets (800, 100).
    ExpectPair(Pairs(fixed, "a"), 2.0 * (100.0 * (20.0 - 28.0)), 200.0);
    ExpectPair(Pairs(fixed, "b"), -(100.0 * (20.0 - 28.0)), 100.0);
}

TEST(ElectricalConverter, UnwiredTheInverterStaysOffAndTheTransformerRectifierOn)
{
    simtest::simulation sim(TwoProbes(28.0, 0.0) + Between("electrical_static_inverter", "inv") +
                            Between("electrical_transformer_rectifier", "tr"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("inv.Output"), 0.0);
    EXPECT_EQ(sim.value("tr.Output"), 1.0);
    EXPECT_EQ(sim.value("tr.RatedVoltage"), 28.0);
    // The transformer-rectifier's enable does not report as unconnected even though the
    // description gives it no input, unlike the inverter's.
    EXPECT_FALSE(sim.element<electrical_transformer_rectifier>("tr")->InputEnable.IsUnconnected());
    EXPECT_TRUE(sim.element<electrical_static_inverter>("inv")->InputEnable.IsUnconnected());
    sim.run(1.0);
    EXPECT_EQ(sim.value("inv.Output"), 0.0);
    EXPECT_EQ(sim.value("tr.Output"), 1.0);
    Evaluate(sim);
    const std::vector<zvvector2d>& side1 = Pairs(sim, "b");
    ASSERT_EQ(side1.size(), 2u);
    EXPECT_EQ(side1[0].y, 0.0);  // the inverter
    EXPECT_GT(side1[1].x, 0.0);  // the transformer-rectifier feeds side 1
}

TEST(ElectricalConverter, SetStateClampsTheCurrentMagnitude)
{
    simtest::simulation sim(TwoProbes(0.0, 0.0) + Between("electrical_static_inverter", "inv") +
                            Between("electrical_transformer_rectifier", "tr") + Between("electrical_switch", "sw") +
                            Between("electrical_circuit_breaker", "cb"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // From the table: the inverter's magnitude is kept within 0 to 200 and the
    // transformer-rectifier's within -0.2 to 200, while state 0 of both and every state of the
    // switch and breaker keep the value written, negative or above 1 included.
    const struct
    {
        const char* element;
        int index;
        float64 set;
        float64 kept;
    } cases[] = {
        {"inv", 1, -5.0, 0.0},   {"inv", 1, 500.0, 200.0}, {"inv", 1, 50.0, 50.0},  {"inv", 0, 0.25, 0.25},
        {"tr", 1, -5.0, -0.2},   {"tr", 1, -0.1, -0.1},    {"tr", 1, 500.0, 200.0}, {"tr", 0, -0.5, -0.5},
        {"sw", 1, -3.0, -3.0},   {"sw", 2, -7.0, -7.0},    {"cb", 0, 2.0, 2.0},     {"cb", 1, -3.0, -3.0},
    };
    for (const auto& c : cases)
    {
        sim.set_state(c.element, c.index, c.set);
        zvuniverse* element = sim.find(c.element);
        // The buffer is sized from the element's own ny, so every state is written and the one
        // just set is read back as stored.
        std::vector<float64> y(size_t(element->ny), 0.0);
        element->GetContinuousState(y.data());
        EXPECT_EQ(y[size_t(c.index)], c.kept) << c.element << " " << c.index << " " << c.set;
    }
}
}  // namespace electrical_switching_test
