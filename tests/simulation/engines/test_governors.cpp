// The turboprop propeller governor, the throttle limiter and the fuel control unit, stepped in the
// simulation harness.
#include "drivetrain_test_text.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/governors.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace governors_test
{
using namespace drivetrain_test;
using element_types::kInput;
using element_types::kRunning;

// Governor2's Value is the only property here carrying kRunning. Its count pair 4, 2 matches the
// four state descriptors and the two discrete states, 0 and 1, that the later tests read.
TEST(Governors, RegistrationTable)
{
    element_types::ExpectTypes({
        {"governor2", 0, 4, 2,
         {{"Value", kRunning}, {"MaximumSpeed", 0}, {"SlowSpeed", 0}, {"BetaSpeed", 0}, {"RotationSpeed", kInput},
          {"SpeedControl", kInput}, {"InputPitch", kInput}, {"InputFeather", kInput}, {"InputGround", kInput},
          {"InputTorqueFraction", kInput}, {"PitchReverse", 0}, {"PitchDisc", 0}, {"PitchMinimum", 0},
          {"PitchMaximum", 0}, {"PitchFeather", 0}, {"Output", 0}}},
        {"governor3", 0, 3, 0,
         {{"InputRotationSpeed", kInput}, {"InputThrottle", kInput}, {"InputEnable", kInput}, {"Output", 0}}},
        {"fuel_control_unit", 1, 0, 0,
         {{"InputThrottle", kInput}, {"InputReverser", kInput}, {"InputTorque", kInput}, {"InputNH", kInput},
          {"Output", 0}}},
    });
}

// ---- governor2 ----

std::string Number(float64 v)
{
    char text[40];
    // %.17g prints enough significant digits for a double to read back unchanged. Without this the
    // exact comparisons below, and the near-threshold speed of governor3, would see rounded
    // inputs.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// A governor "g" whose inputs are the variables w, ws, lever, feather, ground and tf, set before the
// load so that the placement aligns the filters with them.
std::string GovernorWith(float64 pitch, float64 w, float64 ws, float64 lever, float64 feather, float64 ground,
                         float64 tf)
{
    // Each input is a variable element whose Value is fixed in the model text; tests later change
    // it through "Set" calls or sim.set.
    auto input = [](const char* name, float64 v) { return Element("variable", name, Setting("Value", Number(v))); };
    // The governor's own Value setting becomes its state 0, the pitch: StatesRoundTripAndFilters
    // sets 0.3 and reads state 0 as 0.3.
    return input("w", w) + input("ws", ws) + input("lever", lever) + input("feather", feather) +
           input("ground", ground) + input("tf", tf) +
           Element("governor2", "g",
                   Setting("Value", Number(pitch)) + Input("RotationSpeed", "w.Output") +
                       Input("SpeedControl", "ws.Output") + Input("InputPitch", "lever.Output") +
                       Input("InputFeather", "feather.Output") + Input("InputGround", "ground.Output") +
                       Input("InputTorqueFraction", "tf.Output"));
}

// A smooth limit on the rate. For small errors it is close to 50 × error, for large ones it
// approaches ±rate_limit, and it is 0 at zero error. Example: rate limit 15 and error 0.1 give 75
// / 20 = 3.75.
float64 PitchRate(float64 rate_limit, float64 error)
{
    return 50.0 * rate_limit * error / (rate_limit + 50.0 * std::fabs(error));
}

TEST(Governor2, PitchRateFollowsTheGovernedPitchWithinTheRateLimit)
{
    // The governed pitch is 0.5 − 0.01 × (100 − 110) = 0.6, so the error from the current pitch
    // 0.5 is 0.1.
    const float64 error_at_overspeed = (0.5 - 0.01 * (100.0 - 110.0)) - 0.5;
    // Gives the fraction of the way from 69.11 to 106.81 at which a speed of 100 lies, 30.89 /
    // 37.7 ≈ 0.819. This blends the rate limit between 4 and 15.
    const float64 ks_at_100 = (100.0 - 69.11) / (106.81 - 69.11);
    const struct
    {
        const char* what;
        float64 pitch, w, ws, lever, feather, tf;
        // The expected derivative of state 0, the pitch, after one step.
        float64 rate;
    } cases[] = {
        // At the set speed, w equal to the filtered speed, pitch above the stop: it holds.
        {"on speed", 0.5, 100, 100, 0, 0, 0, 0.0},
        // 10 rad/s over the set speed at full rate limit: an error of 0.1 at 15 rad/s.
        {"overspeed", 0.5, 110, 100, 0, 0, 0, PitchRate(15.0, error_at_overspeed)},
        // Below the stop the stop lifts it; the rate limit blends between the speeds.
        {"below the stop", 0.1, 100, 100, 0, 0, 0, PitchRate((1.0 - ks_at_100) * 4.0 + ks_at_100 * 15.0, 0.2 - 0.1)},
        // Feathering: the slow limit shrinks from 0.2 to 0.01 times SlowSpeed with the torque.
        {"feather, no torque", 0.5, 100, 100, 0, 1, 0, PitchRate(0.2 * 4.0, 1.57 - 0.5)},
        {"feather, half torque", 0.5, 100, 100, 0, 1, 0.225,
         PitchRate(((1.0 - 4.0 * (0.225 - 0.1)) * 0.2 + 0.01 * (4.0 * (0.225 - 0.1))) * 4.0, 1.57 - 0.5)},
        {"feather, full torque", 0.5, 100, 100, 0, 1, 1, PitchRate(0.01 * 4.0, 1.57 - 0.5)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(GovernorWith(c.pitch, c.w, c.ws, c.lever, c.feather, 0, c.tf), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        // Exact equality, so the formula in each case must repeat the element's arithmetic step
        // for step.
        EXPECT_EQ(sim.derivative("g", 0), c.rate);
    }
    // Checks the helper itself on the overspeed case, 3.75 rad/s, as traced at PitchRate.
    EXPECT_NEAR(PitchRate(15.0, error_at_overspeed), 3.75, 1e-12);
}

TEST(Governor2, FeatheringApproachesTheFeatherPitchAtMostAtTheSlowLimit)
{
    simtest::simulation sim(GovernorWith(0.5, 100, 100, 0.5, 0, 0, 0), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    // In flight the low-pitch stop runs towards the lever.
    EXPECT_EQ(sim.derivative("g", 2), (0.5 - 0.2) * 1.0);
    // Taken before feathering, to show the stop's rate is frozen rather than recomputed.
    const float64 stop_rate = sim.element<governor2>("g")->low_stop_rate;
    sim.call("feather.Set", 1.0);
    sim.run(0.5);
    // While feathering the stop keeps the rate of its last update.
    EXPECT_EQ(sim.element<governor2>("g")->low_stop_rate, stop_rate);
    EXPECT_EQ(sim.derivative("g", 2), stop_rate);
    // At no torque the limit is 0.2 x SlowSpeed = 0.8 rad/s, nearly reached for this error.
    const float64 pitch = sim.value("g.Output");
    EXPECT_GT(pitch, 0.5 + 0.5 * 0.75);
    EXPECT_LE(pitch, 0.5 + 0.5 * 0.8);
    sim.run(5.0);
    // The remaining 0.67 rad at 0.8 rad/s takes under a second, so 5 s leaves the pitch settled at
    // the feather value.
    EXPECT_NEAR(sim.value("g.Output"), 1.57, 1e-9);
}

// The lever takes the pitch into beta on the ground; above disc it ends beta mode.
TEST(Governor2, GroundBetaFollowsTheLeverDownToReverse)
{
    // Ground is 1, the propeller runs at 95 under a set speed of 100, and the torque fraction is
    // 0.2. These inputs give the "light torque" decision of BetaRangeAndModeDecisions.
    simtest::simulation sim(GovernorWith(0.2, 95, 100, -0.1, 0, 1, 0.2));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Both discrete states, mode (0) and range (1), start off; they change only when a discrete
    // step runs.
    EXPECT_EQ(sim.discrete("g", 0), 0.0);
    EXPECT_EQ(sim.discrete("g", 1), 0.0);
    sim.step();
    EXPECT_EQ(sim.discrete("g", 0), 1.0) << "beta mode from the next discrete step";
    EXPECT_EQ(sim.discrete("g", 1), 1.0);

    for (const float64 lever : {-0.1, -0.2, -0.5})
    {
        SCOPED_TRACE(lever);
        sim.call("lever.Set", lever);
        sim.run(3.0);
        // std::max bounds the expected pitch at −0.2, so the lever at −0.5 still leaves the pitch
        // at −0.2. The 1e-4 tolerance allows for the approach still running after 3 s.
        EXPECT_NEAR(sim.value("g.Output"), std::max(lever, -0.2), 1e-4);
        EXPECT_EQ(sim.discrete("g", 0), 1.0);
    }

    // Above disc + 0.001 beta mode ends; the range lasts up to the flight stop.
    sim.call("lever.Set", 0.1);
    // At 0.1 the lever is above disc + 0.001, so mode drops while range stays on.
    sim.step();
    EXPECT_EQ(sim.discrete("g", 0), 0.0);
    EXPECT_EQ(sim.discrete("g", 1), 1.0);
    sim.call("lever.Set", 0.3);
    // At 0.3 the lever passes the flight stop and the range ends as well.
    sim.step();
    EXPECT_EQ(sim.discrete("g", 1), 0.0);
    sim.run(3.0);
    EXPECT_GT(sim.value("g.Output"), 0.0) << "out of beta the pitch rises with the stop";

    // Refresh aligns both filters with the inputs.
    sim.call("w.Set", 123.0);
    sim.call("lever.Set", 0.4);
    governor2* g = sim.element<governor2>("g");
    // Called directly, without a step, after w.Set and lever.Set, so the filters take the new
    // inputs at once rather than lagging them.
    g->Refresh();
    EXPECT_EQ(g->filtered_speed, 123.0);
    EXPECT_EQ(g->filtered_pitch_command, 0.4);
}

TEST(Governor2, BetaRangeAndModeDecisions)
{
    // Each case sets the inputs, forces the previous mode and range, and asks for the next
    // discrete state without stepping. All cases therefore share one simulation and do not depend
    // on one another. A torque fraction of 0.7 blocks entering beta at speed 100 but not at 85,
    // and does not end a mode that is already on. A lever of 0.0005 keeps the range only if it was
    // already in range.
    const struct
    {
        const char* what;
        float64 ground, lever, w, tf;
        bool mode_before, range_before;
        bool mode, range;
    } cases[] = {
        {"light torque", 1, -0.1, 100, 0.2, false, false, true, true},
        {"lever below disc, medium torque", 1, -0.1, 100, 0.5, false, false, true, true},
        {"high torque waits", 1, -0.1, 100, 0.7, false, false, false, true},
        {"high torque keeps", 1, -0.1, 100, 0.7, true, true, true, true},
        {"slow propeller", 1, -0.1, 85, 0.7, false, false, true, true},
        {"between the stops, in range", 1, 0.0005, 100, 0.2, false, true, true, true},
        {"between the stops, out of range", 1, 0.0005, 100, 0.2, false, false, false, false},
        {"above disc", 1, 0.1, 100, 0.2, true, true, false, true},
        {"above the flight stop", 1, 0.3, 100, 0.2, true, true, false, false},
        {"in flight", 0, -0.1, 100, 0.2, true, true, false, false},
    };
    // Loaded with every input at zero; each case overwrites the four values it needs.
    simtest::simulation sim(GovernorWith(0.2, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    governor2* g = sim.element<governor2>("g");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sim.set("ground.Value", c.ground);
        sim.set("lever.Value", c.lever);
        sim.set("w.Value", c.w);
        sim.set("tf.Value", c.tf);
        // Booleans are passed to the element as 1.0 and 0.0.
        const float64 before[2] = {c.mode_before ? 1.0 : 0.0, c.range_before ? 1.0 : 0.0};
        g->SetDiscreteState(before);
        // Preset to −1 so that a slot the element does not write fails both checks.
        float64 next[2] = {-1, -1};
        g->GetNextDiscreteState(next);
        EXPECT_EQ(next[0], c.mode ? 1.0 : 0.0);
        EXPECT_EQ(next[1], c.range ? 1.0 : 0.0);
    }
}

TEST(Governor2, StatesRoundTripAndFilters)
{
    simtest::simulation sim(GovernorWith(0.3, 0, 0, 0, 0, 0, 0), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.state("g", 0), 0.3);
    // State 2, the low-pitch stop, starts at 0.2 regardless of the Value setting.
    EXPECT_EQ(sim.state("g", 2), 0.2);
    governor2* g = sim.element<governor2>("g");
    const float64 y[4] = {0.4, 50.0, 0.25, -0.1};
    g->SetContinuousState(0.0, y);
    float64 out[4] = {};
    g->GetContinuousState(out);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], y[i]);
    uint32 words[4] = {};
    EXPECT_EQ(g->GetStateDescriptors(words), 4);
    for (uint32 word : words)
        EXPECT_EQ(word, zvuniverse::kStateScalar);
    EXPECT_EQ(sim.value("g.Output"), 0.4);

    // The two filters lag their inputs by 10 ms.
    sim.call("w.Set", 60.0);
    sim.call("lever.Set", 0.3);
    sim.step();
    // A lag of 10 ms is a gain of 100, so the filtered speed, state 1, moves at 100 × (input −
    // state).
    EXPECT_EQ(sim.derivative("g", 1), 100.0 * (60.0 - 50.0));
    EXPECT_EQ(sim.derivative("g", 3), 100.0 * (0.3 - -0.1));
}

// ---- governor3 ----

std::string Limiter(const std::string& enable, const std::string& speed, const std::string& throttle)
{
    return Element("variable", "enable", Setting("Value", enable)) + Element("variable", "w", Setting("Value", speed)) +
           Element("variable", "throttle", Setting("Value", throttle)) +
           Element("governor3", "l",
                   Input("InputRotationSpeed", "w.Output") + Input("InputThrottle", "throttle.Output") +
                       Input("InputEnable", "enable.Output"));
}

// Calls GetDerivatives directly with the states just set, so each case reads the derivatives at
// one instant.
TEST(Governor3, CorrectionTargetsAndDecay)
{
    // At exactly this speed the limiter stays off and just above it the limiter engages, so the
    // test fixes the comparison as strict.
    const float64 threshold = 213.6153846153846;
    const struct
    {
        const char* what;
        const char* enable;
        float64 w;
        bool limiting;
        float64 target;  // when limiting
    } cases[] = {
        {"disabled", "0", 300, false, 0},
        {"at the threshold", "1", threshold, false, 0},
        {"just above it", "1", 213.61538461538464, true, 0.5},
        {"below the reference: at most the throttle", "1", 250, true, 0.5},
        {"above the reference", "1", 285, true, -0.04 * (285.0 - 277.7)},
        {"far above: at most -1", "1", 350, true, -1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Limiter(c.enable, Number(c.w), "0.5"), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("l", 0, 0.2);
        sim.set_state("l", 1, 0.5);
        sim.set_state("l", 2, 0.3);
        // The output is the throttle 0.5 plus the correction, state 0, here 0.2.
        EXPECT_EQ(sim.value("l.Output"), 0.5 + 0.2);
        governor3* l = sim.element<governor3>("l");
        const float64 y[3] = {0.2, 0.5, 0.3};
        // Preset to 7 so that an unwritten derivative cannot pass.
        float64 d[3] = {7, 7, 7};
        l->GetDerivatives(0.0, y, d);
        if (c.limiting)
        {
            // While limiting, the correction approaches its target at a rate of 2 × (target −
            // correction) and state 2 is held.
            EXPECT_EQ(d[0], 2.0 * (c.target - 0.2));
            EXPECT_EQ(d[2], 0.0);
        }
        else
        {
            // When not limiting, both state 0 and state 2 decay towards zero at a rate equal to
            // minus their value.
            EXPECT_EQ(d[0], -0.2);
            EXPECT_EQ(d[2], -0.3);
        }
        // In every case the derivative of state 1 is w minus its value y[1] = 0.5.
        EXPECT_EQ(d[1], c.w - 0.5);
    }
}

TEST(Governor3, OutputSettlesAtTheLimitedThrottle)
{
    const struct
    {
        const char* enable;
        const char* speed;
        float64 output;
    } cases[] = {
        {"0", "300", 0.6},                                  // decayed: the throttle itself
        {"1", "200", 0.6},                                  // below the threshold
        {"1", "285", 0.6 + -0.04 * (285.0 - 277.7)},        // throttle taken away
        {"1", "350", 0.0},                                  // no less than nothing
        {"1", "250", 1.0},                                  // below the reference it adds, up to full
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.enable) + " " + c.speed);
        simtest::simulation sim(Limiter(c.enable, c.speed, "0.6"), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Starting the correction at 0.3 makes its decay, or its move to the target, visible
        // within the 15 s run.
        sim.set_state("l", 0, 0.3);
        sim.run(15.0);
        EXPECT_NEAR(sim.value("l.Output"), c.output, 1e-6);
    }
}

TEST(Governor3, StatesAreKeptWithinPlusMinusOne)
{
    simtest::simulation sim(Limiter("1", "0", "0"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    governor3* l = sim.element<governor3>("l");
    const float64 y[3] = {2.5, -3.0, 0.25};
    // State 0 is clipped from 2.5 to 1 and state 1 from −3 to −1, while state 2 at 0.25 is kept as
    // given.
    l->SetContinuousState(0.0, y);
    float64 out[3] = {};
    l->GetContinuousState(out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], -1.0);
    EXPECT_EQ(out[2], 0.25);
    uint32 words[3] = {};
    EXPECT_EQ(l->GetStateDescriptors(words), 3);
    for (uint32 word : words)
        EXPECT_EQ(word, zvuniverse::kStateScalar);
}

// The trainer's limiter sits between the throttle lever and the piston engine.
TEST(Governor3, TheTrainersEngineTakesItsThrottleFromTheLimiter)
{
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    ASSERT_TRUE(trainer->loaded()) << trainer->log();
    // The sample must load without any ERROR line in its log, not merely load.
    EXPECT_EQ(trainer->log().find("ERROR"), std::string::npos) << trainer->log();
    EXPECT_EQ(trainer->value("throttle_limiter.InputEnable"), 1.0);
    // The limiter reads the crankshaft's speed directly, so the two values match exactly.
    EXPECT_EQ(trainer->value("throttle_limiter.InputRotationSpeed"), trainer->value("crankshaft.OutputRotationSpeed"));
    trainer->call("throttle.Set", 0.4);
    // With the correction still at zero, the limiter passes the lever through unchanged.
    EXPECT_EQ(trainer->value("throttle_limiter.Output"), 0.4);
    EXPECT_EQ(trainer->value("piston_engine.GetThrottle"), 0.4);
    // Setting the correction changes the engine's throttle at once, without a step, so the engine
    // reads the limiter's output directly.
    trainer->set_state("throttle_limiter", 0, -0.1);
    EXPECT_EQ(trainer->value("piston_engine.GetThrottle"), 0.4 + -0.1);
}

// ---- fuel_control_unit ----

TEST(FuelControlUnit, FuelFlowSchedule)
{
    const struct
    {
        const char* throttle;
        const char* reverser;
        const char* nh;
        float64 flow;
    } cases[] = {
        {"0", "0", "0.65", 0.01},                    // at idle: the base flow
        {"1", "0", "0.5", 0.08},                     // 0.41 with the idle help, limited
        {"0.2", "0", "0.7", 0.4 * ((0.65 + 0.35 * (2.0 * 0.2 - 0.2 * 0.2)) - 0.7) + 0.01 + 0.05 * 0.2},
        {"1", "0", "1", 0.4 * (1.0 - 1.0) + 0.01 + 0.05 - (1.0 - 0.99)},  // less above the top speed
        {"0", "1", "0.85", 0.4 * (0.85 - 0.85) + 0.01 + 0.02},            // reverser raises speed and flow
        {"0", "0", "0.9", 0.01},                     // over speed: limited to the least
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.throttle) + " " + c.reverser + " " + c.nh);
        // The inputs are written as constants rather than variables, and the torque is fixed at
        // 5000 in every case.
        simtest::simulation sim(Element("fuel_control_unit", "fcu",
                                        Input("InputThrottle", c.throttle) + Input("InputReverser", c.reverser) +
                                            Input("InputTorque", "5000") + Input("InputNH", c.nh)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // A tolerance of 1e-15 allows only for rounding in the schedule's arithmetic.
        EXPECT_NEAR(sim.value("fcu.Output"), c.flow, 1e-15);
    }
}
}  // namespace governors_test
