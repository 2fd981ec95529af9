// The altitude alerter wired to settable altitude, selected altitude, inhibit and vertical-mode
// sources and stepped through the harness: approach and deviation alerts, arming inside the inner
// band, inhibition, the continuous-warning option, the actions and states set from outside.
#include "simulation/systems/altitude_alerter.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace altitude_alerter_test
{
// Used as a selected altitude, NaN means no selection. It is also passed as an out-of-range
// discrete state.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// The alerter "aa" reading the variables alt, sel and inhibit and the text of "mode".
std::string Alerter(const std::string& settings = "")
{
    // The settings come before the input links, so a test can override defaults such as
    // MinimumDelta or the warning options.
    std::string text = Block("variable", "alt") + Block("variable", "sel") + Block("variable", "inhibit") +
                       Block("constant_text", "mode");
    return text + Block("altitude_alerter", "aa",
                        settings + Line("zvgetinput<double>", "InputAltitude", "alt.Output") +
                            Line("zvgetinput<double>", "InputSelectedAltitude", "sel.Output") +
                            Line("zvgetinput<double>", "InputInhibit", "inhibit.Output") +
                            Line("zvgetinput<zvstring>", "InputVerticalMode", "mode.Output"));
}

// One discrete evaluation at this altitude, and what the alerter shows after it.
struct row
{
    float64 selected;
    float64 altitude;
    // The scenario names bear out that 0 is no alert, 1 is the approach alert and 2 is the
    // deviation alert.
    int state;
    bool armed;
    bool aural;
};

struct scenario
{
    const char* what;
    std::string settings;
    std::vector<row> rows;
};

void Expect(const simtest::simulation& sim, int state, bool armed, bool aural)
{
    // The state must agree between the Output function and discrete state 0. Armed is discrete
    // state 1, as 1 or 0.
    EXPECT_EQ(sim.value("aa.Output"), float64(state));
    EXPECT_EQ(sim.discrete("aa", 0), float64(state));
    EXPECT_EQ(sim.discrete("aa", 1), armed ? 1.0 : 0.0);
    EXPECT_EQ(sim.value("aa.OutputAuralWarning"), aural ? 1.0 : 0.0);
}

void Apply(simtest::simulation& sim, float64 selected, float64 altitude)
{
    // The selected altitude is set before the altitude, and both before the one step, so the step
    // sees the pair together.
    sim.call("sel.Set", selected);
    sim.call("alt.Set", altitude);
    sim.step();
}

std::unique_ptr<simtest::simulation> Load(const std::string& settings = "")
{
    // EXPECT rather than ASSERT lets the pointer be returned even when loading fails.
    // AlertSequences then stops on its own ASSERT.
    auto sim = std::make_unique<simtest::simulation>(Alerter(settings));
    EXPECT_TRUE(sim->loaded()) << sim->log();
    return sim;
}

TEST(AltitudeAlerter, AlertSequences)
{
    // The option name is spelled exactly as the element registers it.
    const std::string keep = Line("bool", "KeepContineousWarning", "true");
    // With the default bands of 91.44 and 304.8, a delta of 200 alerts an approach, 50 arms, and
    // 100 past the captured level while armed is a deviation. A delta of exactly 91.44 does
    // neither. A delta of 1000 lies beyond the outer band, and 300 lies inside it. A new selection
    // counts only when it differs from the captured one, so NaN keeps the armed state. With the
    // continuous option, a delta of 500 gives a deviation even unarmed, and coming back to 200
    // gives state 1 without sound.
    const std::vector<scenario> scenarios = {
        {"approach, capture, deviation",
         "",
         {{3000, 2800, 1, false, true},
          {3000, 2950, 0, true, false},
          {3000, 3100, 2, true, true},
          {3000, 3100, 2, true, true}}},
        {"delta exactly at the inner band: neither alert nor arming",
         "",
         {{91.44, 0, 0, false, false}, {91.44, 0, 0, false, false}}},
        {"inner band set to an exact sum: the boundary belongs to neither side",
         Line("float64", "MinimumDelta", "100"),
         {{3000, 2900, 0, false, false}, {3000, 2950, 0, true, false}, {3000, 2900, 0, true, false},
          {3000, 2899.5, 2, true, true}}},
        {"beyond the outer band nothing; coming in alerts",
         "",
         {{3000, 2000, 0, false, false}, {3000, 2700, 1, false, true}, {3000, 2000, 0, false, false}}},
        {"leaving the outer band disarms and clears the deviation alert",
         "",
         {{3000, 3000, 0, true, false}, {3000, 3200, 2, true, true}, {3000, 3400, 0, false, false},
          {3000, 3200, 1, false, true}}},
        {"approach alert held once given, until captured",
         "",
         {{3000, 2800, 1, false, true}, {3000, 2750, 1, false, true}, {3000, 2990, 0, true, false}}},
        {"a new selected altitude clears everything",
         "",
         {{3000, 3000, 0, true, false}, {3000, 3100, 2, true, true}, {6000, 3100, 0, false, false},
          {6000, 3100, 0, false, false}}},
        {"a new selected altitude within the band alerts at once",
         "",
         {{3000, 3000, 0, true, false}, {3000, 3100, 2, true, true}, {3200, 3100, 1, false, true}}},
        {"without a selected altitude (NaN) nothing is captured or cleared",
         "",
         {{3000, 3000, 0, true, false}, {kNaN, 3000, 0, true, false}, {3000, 3100, 2, true, true}}},
        {"continuous warning: beyond the outer band the approach alert becomes a deviation alert",
         keep,
         {{3000, 2800, 1, false, true}, {3000, 2500, 2, false, true}, {3000, 2800, 1, false, false},
          {3000, 2950, 0, true, false}, {3000, 2500, 2, false, true}}},
    };
    for (const scenario& s : scenarios)
    {
        SCOPED_TRACE(s.what);
        const auto sim = Load(s.settings);
        ASSERT_TRUE(sim->loaded());
        for (size_t i = 0; i < s.rows.size(); ++i)
        {
            SCOPED_TRACE("row " + std::to_string(i));
            // The scenario rows run in order on one loaded model, because each row's expected
            // state depends on the rows before it.
            Apply(*sim, s.rows[i].selected, s.rows[i].altitude);
            Expect(*sim, s.rows[i].state, s.rows[i].armed, s.rows[i].aural);
        }
    }
}

TEST(AltitudeAlerter, CountdownTimesTheAuralWarning)
{
    const auto sim = Load();
    const altitude_alerter* aa = sim->element<altitude_alerter>("aa");
    ASSERT_NE(aa, nullptr);
    Apply(*sim, 3000, 2800);
    // The approach alert starts the countdown at WarningTimeShort. The state derivative of -1
    // lowers it by 1 each second, so after 1.4 s about 0.1 is left and the sound is still on.
    EXPECT_EQ(aa->countdown, 1.5);
    sim->run(1.4);
    EXPECT_EQ(sim->derivative("aa", 0), -1.0);
    EXPECT_NEAR(aa->countdown, 0.1, 1e-9);
    Expect(*sim, 1, false, true);
    sim->run(0.2);
    // Once the countdown has run out the sound stops, but state 1 remains.
    Expect(*sim, 1, false, false);

    // The deviation alert sounds until cleared.
    Apply(*sim, 3000, 3000);
    Apply(*sim, 3000, 3100);
    // The deviation alert uses WarningTimeLong (1e9), so ten seconds later it still sounds until
    // Reset.
    sim->run(10);
    Expect(*sim, 2, true, true);
    sim->call("aa.Reset", 0);
    Expect(*sim, 0, false, false);
}

TEST(AltitudeAlerter, ApproachAlertIsSilentWithoutWarningWithAutopilot)
{
    // With WarningWithAutopilot false, the approach alert starts no countdown and so gives no
    // sound. The deviation alert below still sounds.
    const auto sim = Load(Line("bool", "WarningWithAutopilot", "false"));
    Apply(*sim, 3000, 2800);
    Expect(*sim, 1, false, false);
    EXPECT_EQ(sim->element<altitude_alerter>("aa")->countdown, 0.0);
    // The deviation alert still sounds.
    Apply(*sim, 3000, 2950);
    Apply(*sim, 3000, 3100);
    Expect(*sim, 2, true, true);
}

TEST(AltitudeAlerter, InhibitedByExactModeTextsAndInput)
{
    struct inhibit_case
    {
        const char* mode;
        float64 inhibit;
        bool inhibited;
    };
    // Only the exact texts GS, GS_CAPT and FINAL inhibit: lower case or a trailing space does not.
    // On the inhibit input, 0.6 inhibits and 0.5 does not.
    const std::vector<inhibit_case> cases = {
        {"GS", 0, true},   {"GS_CAPT", 0, true}, {"FINAL", 0, true}, {"gs", 0, false},
        {"GS ", 0, false}, {"ALT", 0, false},    {"", 0.6, true},    {"", 0.5, false},
    };
    for (const inhibit_case& c : cases)
    {
        SCOPED_TRACE(std::string("mode '") + c.mode + "', inhibit " + std::to_string(c.inhibit));
        const auto sim = Load();
        // Armed and deviating: a deviation alert on.
        Apply(*sim, 3000, 3000);
        Apply(*sim, 3000, 3100);
        Expect(*sim, 2, true, true);

        // The mode text and the inhibit value are both set before one step, so the step sees them
        // together.
        sim->set_text("mode.Input", c.mode);
        sim->call("inhibit.Set", c.inhibit);
        sim->step();
        if (c.inhibited)
            Expect(*sim, 0, false, false);
        else
            Expect(*sim, 2, true, true);

        // Inhibited inside the inner band: not armed either; an approach gives no alert.
        Apply(*sim, 3000, 2990);
        // At a delta of 10 inside the inner band, an inhibited alerter does not arm. A later delta
        // of 200 then gives state 2 only when armed, and state 0 under inhibition.
        Expect(*sim, 0, !c.inhibited, false);
        Apply(*sim, 3000, 2800);
        Expect(*sim, c.inhibited ? 0 : 2, !c.inhibited, !c.inhibited);
    }
}

TEST(AltitudeAlerter, Actions)
{
    const auto sim = Load();
    Apply(*sim, 3000, 3000);
    Expect(*sim, 0, true, false);
    altitude_alerter* aa = sim->element<altitude_alerter>("aa");
    ASSERT_NE(aa, nullptr);

    // Set(2) forces a deviation alert with the long countdown and disarms. Set(1) forces an
    // approach alert with the short one.
    sim->call("aa.Set", 2);
    Expect(*sim, 2, false, true);
    EXPECT_EQ(aa->countdown, 1e9);
    sim->call("aa.Set", 1);
    Expect(*sim, 1, false, true);
    EXPECT_EQ(aa->countdown, 1.5);

    // Set(0) takes the new selected altitude as captured, with no alert now or at the next step.
    sim->call("sel.Set", 3200);
    // Set(0) captures the selected altitude present at the call, 3200. The next step at 3150, a
    // delta of 50, only arms, because the selection is no longer new.
    sim->call("aa.Set", 0);
    Expect(*sim, 0, false, false);
    EXPECT_EQ(aa->captured_selected_altitude, 3200.0);
    sim->call("alt.Set", 3150);
    sim->step();
    Expect(*sim, 0, true, false);

    sim->call("aa.Trigger", 2);
    Expect(*sim, 2, false, true);
    // Trigger(2) gives state 2 and Trigger(1.5) gives state 1, while Trigger(0) leaves the present
    // state 1 in place.
    sim->call("aa.Trigger", 1.5);
    Expect(*sim, 1, false, true);
    sim->call("aa.Trigger", 0);
    Expect(*sim, 1, false, true);

    sim->call("sel.Set", 5000);
    // Cancel and Reset both clear the alert and capture the selected altitude present at the call.
    sim->call("aa.Cancel", 0);
    Expect(*sim, 0, false, false);
    EXPECT_EQ(aa->captured_selected_altitude, 5000.0);
    sim->call("aa.Set", 2);
    sim->call("sel.Set", 7000);
    sim->call("aa.Reset", 0);
    Expect(*sim, 0, false, false);
    EXPECT_EQ(aa->captured_selected_altitude, 7000.0);

    // Refresh clears the alert state only.
    sim->call("aa.Set", 2);
    // Refresh clears the state, but the aural warning remains on.
    aa->Refresh();
    EXPECT_EQ(sim->value("aa.Output"), 0.0);
    EXPECT_EQ(sim->value("aa.OutputAuralWarning"), 1.0);
}

TEST(AltitudeAlerter, ResetWithoutSelectedAltitudeKeepsTheCapturedOne)
{
    const auto sim = Load();
    Apply(*sim, 3000, 3000);
    // Reset with a NaN selection keeps 3000 as captured. The deviation alert still works against
    // it, and the later 3200 counts as new.
    sim->call("sel.Set", kNaN);
    sim->call("aa.Reset", 0);
    EXPECT_EQ(sim->element<altitude_alerter>("aa")->captured_selected_altitude, 3000.0);
    Apply(*sim, 3000, 2950);
    Apply(*sim, 3000, 3100);
    Expect(*sim, 2, true, true);
    // A later selection is still seen as new and clears the deviation alert.
    Apply(*sim, 3200, 3100);
    Expect(*sim, 1, false, true);
}

TEST(AltitudeAlerter, DiscreteStatesSetFromOutside)
{
    altitude_alerter aa;
    struct state_case
    {
        float64 z0;
        float64 z1;
        int32 state;
        bool armed;
    };
    // Incoming values are converted as these rows show: 2.7 gives state 2, NaN gives 0, -1 stays
    // -1, and 1e300 saturates at the int32 maximum. For armed, 1.0 and -1.0 give true, while 0.4,
    // NaN and 0 give false. Reading the states back always gives the stored integer and 1 or 0.
    const std::vector<state_case> cases = {
        {2.7, 1.0, 2, true}, {1.0, 0.4, 1, false}, {kNaN, kNaN, 0, false}, {-1.0, -1.0, -1, true},
        {1e300, 0.0, std::numeric_limits<int32>::max(), false},
    };
    for (const state_case& c : cases)
    {
        const float64 z[2] = {c.z0, c.z1};
        aa.SetDiscreteState(z);
        EXPECT_EQ(aa.state, c.state) << c.z0;
        EXPECT_EQ(aa.armed, c.armed) << c.z1;
        float64 back[2] = {};
        aa.GetDiscreteState(back);
        EXPECT_EQ(back[0], float64(c.state));
        EXPECT_EQ(back[1], c.armed ? 1.0 : 0.0);
    }
    // Defaults of a new element.
    altitude_alerter fresh;
    // Defaults of a freshly built element, which has no inputs and no step, so both outputs read
    // 0.
    EXPECT_EQ(fresh.MinimumDelta, 91.44);
    EXPECT_EQ(fresh.MaximumDelta, 304.8);
    EXPECT_EQ(fresh.WarningTimeShort, 1.5);
    EXPECT_EQ(fresh.WarningTimeLong, 1e9);
    EXPECT_TRUE(fresh.WarningWithAutopilot);
    EXPECT_FALSE(fresh.KeepContineousWarning);
    EXPECT_EQ(fresh.Output(), 0.0);
    EXPECT_EQ(fresh.OutputAuralWarning(), 0.0);
}
}  // namespace altitude_alerter_test
