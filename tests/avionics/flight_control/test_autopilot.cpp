// The basic autopilot in the harness: its switches and modes through control messages, its
// actions, the altitude capture and its timer, the altitude alert, the fade at engagement changes,
// the records it sends and the texts it publishes, the trim it steps, and its laws flying a small
// test body and the trainer.
#include "avionics/flight_control/autopilot.h"
#include "foundation/zvmath.h"
#include "foundation/zvmemory.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace autopilot_test
{
using record = control_message_record;

// Record flag bits: control presses toggle, kValue records set to the value, kStep records step by
// it, and kElement marks records from elements. The tests combine them with |.
constexpr uint32 kControl = record::kFromControl;
constexpr uint32 kElement = record::kFromElement;
constexpr uint32 kValue = record::kValue;
constexpr uint32 kStep = record::kStep;

// Local text builders for the model description: a line is <[type][name][value]>, and a block
// wraps its lines under <[type][name][0]>.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// %.17g prints enough digits for any double to read back exactly, so values written into the model
// text keep every bit.
std::string Number(float64 v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// A force along the body's z axis at a point of it, scaled by its control (0 .. 1).
std::string Lift(const std::string& name, float64 x, float64 y, float64 newtons, const std::string& control)
{
    // R0 places the force at (x, y, 0) in body axes, so forces off the y = 0 line roll the body
    // and forces off x = 0 pitch it, as Flyable uses.
    return Block("force", name,
                 Line("pointer", "Body", "airframe") + Line("vector3_float64", "R0", Number(x) + " " + Number(y) + " 0") +
                     Line("vector3_float64", "X0", "0 0 1") + Line("float64", "MaxForce", Number(newtons)) +
                     Input("Control", control));
}

// A body of 1 kg carried by its own weight's force, the pilot's stick and wheel as variables, the
// trim the autopilot steps, and the autopilot reading them.
std::string Model(const std::string& autopilot_settings = "", const std::string& extra = "")
{
    // enable starts at 1, above the 0.5 the enable input must exceed. Stick 0.3 and wheel −0.2 are
    // the values the outputs pass through while the autopilot is disengaged.
    return Block("rigidbody", "airframe",
                 Line("float64", "Mass", "1") + Line("vector3_float64", "InertiaLength", "3 3 3")) +
           Lift("weight", 0, 0, 9.81, "1") + Block("variable", "stick", Line("float64", "Value", "0.3")) +
           Block("variable", "wheel", Line("float64", "Value", "-0.2")) + Block("variable", "trim") +
           Block("variable", "enable", Line("float64", "Value", "1")) +
           Block("autopilot", "ap",
                 Line("pointer", "Body", "airframe") + Input("InputEnable", "enable.Output") +
                     Input("InputElevator", "stick.Output") + Input("InputAileron", "wheel.Output") +
                     Line("zvsetoutput<double>", "EventTrim", "trim.Step") + autopilot_settings) +
           extra;
}

struct flight
{
    // Each flight owns its simulation. altitude sets where the body starts, 1000 m unless given.
    explicit flight(const std::string& text, float64 altitude = 1000.0)
    {
        simtest::options settings;
        settings.altitude = altitude;
        sim = std::make_unique<simtest::simulation>(text, settings);
    }

    simtest::simulation& operator*() { return *sim; }
    simtest::simulation* operator->() { return sim.get(); }
    // Both accessors look the element up by name on every call, so the model must contain elements
    // named ap and airframe.
    autopilot& ap() const { return *sim->element<autopilot>("ap"); }
    rigidbody& body() const { return *sim->element<rigidbody>("airframe"); }

    // Modes as the discrete states give them: {active lateral, armed lateral, active vertical, armed vertical}.
    std::vector<float64> Modes() const
    {
        return {sim->discrete("ap", 4), sim->discrete("ap", 5), sim->discrete("ap", 6), sim->discrete("ap", 7)};
    }
    std::vector<float64> Switches() const
    {
        return {sim->discrete("ap", 0), sim->discrete("ap", 1), sim->discrete("ap", 2), sim->discrete("ap", 3)};
    }
    // One record into the next message round, delivered by one step.
    void Press(const std::string& name, uint32 flags = kControl, float64 value = 1.0)
    {
        // The mode output texts are refreshed only at a later step, which is why tests step again
        // before reading them after a change.
        sim->send(name, value, flags);
        sim->step();
    }

    std::unique_ptr<simtest::simulation> sim;
};

// {FlightDirectorOn, FlightDirectorSwitch, AutopilotEngaged, AutopilotSwitch}
const std::vector<float64> kAllOff = {0, 0, 0, 0};
// Mode numbers run lateral 1 ATT, 2 HDG, 3 NAV, 4 LOC, 5 REV, and vertical 1 ATT, 2 VS, 3 and 4
// HOLD, 5 ALT, 6 GS, as the text test lists them.
const std::vector<float64> kNoModes = {0, 0, 0, 0};
const std::vector<float64> kFirstModes = {1, 0, 1, 5};  // ATT, nothing, ATT, ALT armed

// ---- switches ----

TEST(Autopilot, MasterEngagesWithTheDirectorAndASecondPressReleasesBoth)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    EXPECT_EQ(f->log().find("ERROR"), std::string::npos) << f->log();
    EXPECT_EQ(f.Switches(), kAllOff);
    EXPECT_EQ(f.Modes(), kNoModes);

    // A control press with everything off engages the autopilot and the director together and
    // starts the first modes.
    f.Press("Autopilot.Master");
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 1, 1, 1}));
    EXPECT_EQ(f.Modes(), kFirstModes);
    EXPECT_EQ(f->value("ap.OutputAutopilotActive"), 1.0);
    EXPECT_EQ(f->value("ap.OutputFlightDirectorActive"), 1.0);
    EXPECT_EQ(f->output_text("ap.OutputActiveLateralMode"), "ATT");
    EXPECT_EQ(f->output_text("ap.OutputArmedLateralMode"), "");
    EXPECT_EQ(f->output_text("ap.OutputActiveVerticalMode"), "ATT");
    EXPECT_EQ(f->output_text("ap.OutputArmedVerticalMode"), "ALT");

    f.Press("Autopilot.Heading");
    // 2 is HDG.
    EXPECT_EQ(f.Modes()[0], 2.0);
    f.Press("Autopilot.Master");
    EXPECT_EQ(f.Switches(), kAllOff);
    EXPECT_EQ(f.Modes(), kNoModes);
    // Disengaging zeros the director's pitch and bank outputs at once.
    EXPECT_EQ(f->value("ap.OutputFlightDirectorPitch"), 0.0);
    EXPECT_EQ(f->value("ap.OutputFlightDirectorBank"), 0.0);
    // The vertical mode text clears only one step later.
    f->step();
    EXPECT_EQ(f->output_text("ap.OutputActiveVerticalMode"), "");

    // A value record sets the switch; "Autopilot.Disengage" only releases it.
    f.Press("Autopilot.Master", kValue, 1.0);
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 1, 1, 1}));
    // A second value record of 1 leaves the switch on: value records set, while control presses
    // toggle.
    f.Press("Autopilot.Master", kValue, 1.0);
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 1, 1, 1})) << "set, not toggled";
    f.Press("Autopilot.Disengage", kValue, 1.0);
    EXPECT_EQ(f.Switches()[2], 1.0) << "only a control's press disengages";
    f.Press("Autopilot.Disengage");
    EXPECT_EQ(f.Switches(), kAllOff);
    // Flags 0 mark neither a control press nor a value, so the record is ignored.
    f.Press("Autopilot.Master", 0, 1.0);
    EXPECT_EQ(f.Switches(), kAllOff) << "neither a control's nor a value record";
}

TEST(Autopilot, AnIndependentDirectorStaysOnWithItsModes)
{
    flight f(Model(Line("bool", "HasIndependantFlightDirector", "true")));
    ASSERT_TRUE(f->loaded()) << f->log();
    // A value record of 1 turns the independent director on by itself and starts the first modes.
    f.Press("Autopilot.FlightDirector", kValue, 1.0);
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 1, 0, 0}));
    EXPECT_EQ(f.Modes(), kFirstModes);
    f.Press("Autopilot.Master");
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 1, 1, 1}));
    f.Press("Autopilot.Heading");
    f.Press("Autopilot.Master");
    // Releasing the autopilot leaves the independent director on, and HDG is kept.
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 1, 0, 0}));
    EXPECT_EQ(f.Modes(), (std::vector<float64>{2, 0, 1, 5})) << "the director keeps its modes";
    // The director's own control toggles it; off with the autopilot off clears the modes.
    f.Press("Autopilot.FlightDirector");
    EXPECT_EQ(f.Switches(), kAllOff);
    EXPECT_EQ(f.Modes(), kNoModes);

    // The autopilot alone brings the director's guidance on, with the director's switch left off.
    f.Press("Autopilot.Master");
    // Switch 1 stays 0: here the director is on only through the autopilot.
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 0, 1, 1}));
    EXPECT_EQ(f.Modes(), kFirstModes);
}

TEST(Autopilot, ModesChangeOnlyWithTheDirectorOnAndNotFromElements)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    // With both off, all five mode presses are ignored.
    for (const char* name : {"Autopilot.Heading", "Autopilot.AltitudeHold", "Autopilot.VerticalSpeed",
                             "Autopilot.Approach", "Autopilot.Navigation"})
        f.Press(name);
    EXPECT_EQ(f.Modes(), kNoModes);
    EXPECT_EQ(f.Switches(), kAllOff);

    f.Press("Autopilot.Master");
    for (const char* name : {"Autopilot.Heading", "Autopilot.AltitudeHold", "Autopilot.VerticalSpeed",
                             "Autopilot.Approach", "Autopilot.Navigation"})
        f.Press(name, kControl | kElement);
    f.Press("Autopilot.Heading", kValue | kElement, 1.0);
    EXPECT_EQ(f.Modes(), kFirstModes);

    // A switch record of an element still counts, and the modes of the same record follow it.
    f.Press("Autopilot.Master", kValue | kElement, 0.0);
    EXPECT_EQ(f.Switches(), kAllOff);
}

TEST(Autopilot, ALowEnableSwitchesBothOffAtTheNextRound)
{
    flight f(Model(Line("bool", "HasIndependantFlightDirector", "true")));
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.Master");
    f.Press("Autopilot.FlightDirector", kValue, 1.0);
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 1, 1, 1}));
    // 0.5 is not above the threshold, so the next round turns both off. 0.51 is enough to bring
    // command handling back.
    f->call("enable.Set", 0.5);
    f.Press("Autopilot.Heading");  // not read
    EXPECT_EQ(f.Switches(), kAllOff);
    EXPECT_EQ(f.Modes(), kNoModes);
    f.Press("Autopilot.Master");
    EXPECT_EQ(f.Switches(), kAllOff) << "no command is accepted";
    f->call("enable.Set", 0.51);
    f.Press("Autopilot.Master");
    // Back on, Master engages without the director switch, as with an independent director.
    EXPECT_EQ(f.Switches(), (std::vector<float64>{1, 0, 1, 1}));
}

// ---- mode messages ----

struct mode_case
{
    const char* name;
    uint32 flags;
    float64 value;
    std::vector<float64> before;  // set through the discrete states
    std::vector<float64> after;
};

TEST(Autopilot, ModeMessagesFollowTheirTable)
{
    // Worked rows: Heading from ATT gives HDG, and from HDG with NAV armed it returns to ATT and
    // drops the arming. A value of 0 with NAV active leaves it. AltitudeHold in VS goes to HOLD
    // and keeps GS armed; from either HOLD it returns to ATT; as a value record it does nothing.
    // Approach from HDG arms LOC and GS. Reverse with LOC armed and GS active arms REV and returns
    // to ATT.
    const mode_case cases[] = {
        {"Autopilot.Heading", kControl, 1, {1, 0, 1, 5}, {2, 0, 1, 5}},
        {"Autopilot.Heading", kControl, 1, {2, 3, 1, 5}, {1, 0, 1, 5}},
        {"Autopilot.Heading", kValue, 1, {3, 4, 1, 5}, {2, 4, 1, 5}},
        {"Autopilot.Heading", kValue, 0, {2, 3, 1, 5}, {1, 0, 1, 5}},
        {"Autopilot.Heading", kValue, 0, {3, 4, 1, 5}, {3, 4, 1, 5}},
        {"Autopilot.AltitudeHold", kControl, 1, {1, 0, 1, 5}, {1, 0, 3, 0}},
        {"Autopilot.AltitudeHold", kControl, 1, {1, 0, 2, 6}, {1, 0, 3, 6}},
        {"Autopilot.AltitudeHold", kControl, 1, {1, 0, 3, 0}, {1, 0, 1, 0}},
        {"Autopilot.AltitudeHold", kControl, 1, {1, 0, 4, 0}, {1, 0, 1, 0}},
        {"Autopilot.AltitudeHold", kValue, 1, {1, 0, 1, 5}, {1, 0, 1, 5}},
        {"Autopilot.VerticalSpeed", kValue, 1, {1, 0, 3, 0}, {1, 0, 2, 0}},
        {"Autopilot.VerticalSpeed", kValue, 0, {1, 0, 2, 0}, {1, 0, 1, 0}},
        {"Autopilot.VerticalSpeed", kControl, 1, {1, 0, 2, 5}, {1, 0, 1, 5}},
        {"Autopilot.VerticalSpeed", kControl, 1, {1, 0, 1, 5}, {1, 0, 2, 5}},
        {"Autopilot.Approach", kControl, 1, {2, 0, 1, 5}, {2, 4, 1, 6}},
        {"Autopilot.Approach", kControl, 1, {4, 0, 6, 0}, {4, 0, 6, 0}},
        {"Autopilot.Reverse", kControl, 1, {2, 4, 6, 0}, {2, 5, 1, 0}},
        {"Autopilot.Reverse", kControl, 1, {5, 0, 1, 6}, {5, 0, 1, 0}},
        {"Autopilot.Navigation", kControl, 1, {2, 0, 1, 5}, {2, 3, 1, 5}},
        {"Autopilot.Navigation", kControl, 1, {3, 4, 1, 5}, {1, 0, 1, 5}},
        {"Autopilot.Navigation", kValue, 1, {2, 0, 1, 5}, {2, 0, 1, 5}},
    };
    // Far from a course, near the selected altitude with the mode timer running: the event step
    // changes nothing on its own.
    flight f(Model(Input("InputCourseDeviation", "1")));
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.Master");
    autopilot& ap = f.ap();
    for (const mode_case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags) + " value " + Number(c.value) +
                     " from " + Number(c.before[0]) + Number(c.before[1]) + Number(c.before[2]) + Number(c.before[3]));
        // Switches 0 to 3 are all on, and discrete states 4 to 7 take the case's modes before its
        // record is sent.
        const float64 z[8] = {1, 1, 1, 1, c.before[0], c.before[1], c.before[2], c.before[3]};
        ap.SetDiscreteState(z);
        // The capture and course logic of the event step stays out of it: nothing is near.
        ap.SelectedAltitude = ap.Altitude + 100.0;
        // Set again for each case, since commands such as VerticalSpeed set the timer themselves.
        ap.ModeTimer = 10.0;
        f->send(c.name, c.value, c.flags);
        f->step();
        EXPECT_EQ(f.Modes(), c.after);
    }
}

TEST(Autopilot, AltitudeHoldTakesThePresentAltitudeAndReleasingItRestartsTheTimer)
{
    flight f(Model(), 1234.5);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.Master");
    f.Press("Autopilot.AltitudeHold");
    autopilot& ap = f.ap();
    EXPECT_EQ(ap.ActiveVerticalMode, 3u);
    // HOLD takes the altitude of the moment as its target.
    EXPECT_EQ(ap.AltitudeTarget, ap.Altitude);
    EXPECT_NEAR(ap.AltitudeTarget, 1234.5, 1e-6);
    EXPECT_EQ(f->output_text("ap.OutputActiveVerticalMode"), "HOLD");
    f.Press("Autopilot.AltitudeHold");
    EXPECT_EQ(ap.ActiveVerticalMode, 1u);
    // Leaving HOLD sets the mode timer to 10 s.
    EXPECT_EQ(ap.ModeTimer, 10.0);
}

// The present climb cut towards zero to whole 100 ft/min.
TEST(Autopilot, PressingVerticalSpeedSelectsTheClimbInWholeHundredsOfFeet)
{
    // The climb in m/s times 1.9685039370078738 (1/0.508) gives hundreds of ft/min, which is cut
    // towards zero and scaled back. 3.5 gives 6.89, cut to 6, so 3.048. −30 gives −59.06, cut to
    // −59. 0.3 gives 0.59, cut to 0. 0.6 gives 1.18, cut to 1.
    const struct
    {
        float64 climb;
        float64 selected;
    } cases[] = {{3.5, 6 * 0.508}, {-3.5, -6 * 0.508}, {0.3, 0.0}, {0.6, 0.508}, {-30.0, -59 * 0.508}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.climb);
        flight f(Model());
        ASSERT_TRUE(f->loaded()) << f->log();
        f.Press("Autopilot.Master");
        const zvvector3d up = f->world().GetUpVector();
        // Velocity straight up at the case's climb, with no rotation.
        f.body().SetVelocity(zvvec3::Scale(up, c.climb), {0, 0, 0});
        f->send("Autopilot.VerticalSpeed", 1.0, kControl);
        f->step();
        autopilot& ap = f.ap();
        EXPECT_NEAR(zvvec3::Dot(f.body().velocity, up), c.climb, 1e-9);
        EXPECT_EQ(ap.SelectedVerticalSpeed, std::trunc(zvvec3::Dot(f.body().velocity, up) * 1.9685039370078738) * 0.508);
        EXPECT_NEAR(ap.SelectedVerticalSpeed, c.selected, 1e-12);
        EXPECT_EQ(ap.ActiveVerticalMode, 2u);
        // Selecting VS also sets the mode timer to 10 s.
        EXPECT_EQ(ap.ModeTimer, 10.0);
        EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeedActive"), 1.0);
        EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeed"), ap.SelectedVerticalSpeed);
    }
}

// ---- selections and actions ----

TEST(Autopilot, ActionsAndSelectionMessagesKeepTheirLimits)
{
    struct action_case
    {
        const char* action;
        float64 argument;
        float64 altitude;
        float64 vertical_speed;
    };
    // The default selection is 1524 m. Altitude steps are 30.48 m each and stop at 0, and
    // SetAltitude takes its value but not below 0. The vertical speed is held between −20.32 and
    // 25.4 m/s, with steps of 0.508 m/s. A NaN argument leaves both untouched.
    const action_case cases[] = {
        {"ap.StepAltitude", -100, 0.0, 0.0},
        {"ap.StepAltitude", 2, 1524 + 60.96, 0.0},
        {"ap.SetAltitude", 3000, 3000, 0.0},
        {"ap.SetAltitude", -5, 0.0, 0.0},
        {"ap.SetVerticalSpeed", 30, 1524, 25.4},
        {"ap.SetVerticalSpeed", -30, 1524, -20.32},
        {"ap.SetVerticalSpeed", 2.5, 1524, 2.5},
        {"ap.StepVerticalSpeed", 3, 1524, 3 * 0.508},
        {"ap.StepVerticalSpeed", -100, 1524, -20.32},
        {"ap.StepAltitude", std::nan(""), 1524, 0.0},
        {"ap.SetVerticalSpeed", std::nan(""), 1524, 0.0},
    };
    for (const action_case& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + " " + Number(c.argument));
        flight f(Model());
        ASSERT_TRUE(f->loaded()) << f->log();
        EXPECT_EQ(f->value("ap.OutputSelectedAltitude"), 1524.0);
        f->call(c.action, c.argument);
        EXPECT_EQ(f->value("ap.OutputSelectedAltitude"), c.altitude);
        EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeed"), c.vertical_speed);
    }

    // The timers the steps start.
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    autopilot& ap = f.ap();
    // Set here to show that stepping the altitude clears it.
    ap.SelectedVerticalSpeedTimer = 3.0;
    f->call("ap.StepAltitude", 1);
    // StepAltitude sets the mode timer to 2.5 s.
    EXPECT_EQ(ap.ModeTimer, 2.5);
    EXPECT_EQ(ap.SelectedVerticalSpeedTimer, 0.0);
    // Stepping the vertical speed starts its 5 s timer.
    f->call("ap.StepVerticalSpeed", 1);
    EXPECT_EQ(ap.SelectedVerticalSpeedTimer, 5.0);
}

TEST(Autopilot, SelectionMessagesSetOrStep)
{
    // kStep moves the value in units of 30.48 m or 0.508 m/s, kValue sets it with the same limits
    // as the actions, and a control press without either flag leaves it. NaN is ignored.
    const struct
    {
        const char* name;
        uint32 flags;
        float64 value;
        float64 altitude;
        float64 vertical_speed;
    } cases[] = {
        {"Autopilot.SelectedAltitude", kValue, 2000, 2000, 0},
        {"Autopilot.SelectedAltitude", kValue, -1, 0, 0},
        {"Autopilot.SelectedAltitude", kStep, -1, 1524 - 30.48, 0},
        {"Autopilot.SelectedAltitude", kControl, 5, 1524, 0},
        {"Autopilot.SelectedVerticalSpeed", kValue, 40, 1524, 25.4},
        {"Autopilot.SelectedVerticalSpeed", kStep | kControl, -2, 1524, -2 * 0.508},
        {"Autopilot.SelectedVerticalSpeed", kValue, std::nan(""), 1524, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags));
        flight f(Model());
        ASSERT_TRUE(f->loaded()) << f->log();
        f.Press("Autopilot.Master");
        f.Press(c.name, c.flags, c.value);
        EXPECT_EQ(f->value("ap.OutputSelectedAltitude"), c.altitude);
        EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeed"), c.vertical_speed);
    }
}

// "Autopilot.Vertical" and StepVertical move what the active vertical mode holds.
TEST(Autopilot, StepVerticalMovesWhatTheModeHolds)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.Master");
    autopilot& ap = f.ap();

    f.Press("Autopilot.AltitudeHold");
    ASSERT_EQ(ap.ActiveVerticalMode, 3u);
    float64 target = ap.AltitudeTarget;
    for (int i = 0; i < 3; ++i)
    {
        f->call("ap.StepVertical", 1);
        // In HOLD each vertical step moves the target by 6.096 m.
        target += 6.096;
        EXPECT_EQ(ap.AltitudeTarget, target);
    }
    // The message form with kStep does the same, here two steps down.
    f.Press("Autopilot.Vertical", kStep, -2);
    EXPECT_EQ(ap.AltitudeTarget, target - 2 * 6.096);

    f.Press("Autopilot.VerticalSpeed", kValue, 1);
    ASSERT_EQ(ap.ActiveVerticalMode, 2u);
    const float64 speed = ap.SelectedVerticalSpeed;
    f->call("ap.StepVertical", 2);
    // In VS each step adds 0.508 m/s and restarts the 5 s timer.
    EXPECT_EQ(ap.SelectedVerticalSpeed, speed + 2 * 0.508);
    EXPECT_EQ(ap.SelectedVerticalSpeedTimer, 5.0);

    f.Press("Autopilot.VerticalSpeed", kValue, 0);
    ASSERT_EQ(ap.ActiveVerticalMode, 1u);
    const float64 pitch = ap.PitchReference;
    f->call("ap.StepVertical", -1);
    // In ATT each step moves the pitch reference by π/360, half a degree in radians.
    EXPECT_EQ(ap.PitchReference, pitch - 0.008726646259971648);
}

// ---- event step ----

TEST(Autopilot, NoCaptureWhileTheStepTimerRuns)
{
    flight f(Model(), 1000.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    const zvvector3d up = f->world().GetUpVector();
    f.body().SetVelocity(zvvec3::Scale(up, 5.0), {0, 0, 0});
    f.Press("Autopilot.Master");
    autopilot& ap = f.ap();
    f->run(0.5);
    EXPECT_EQ(ap.ActiveVerticalMode, 1u) << "1524 m is far above";

    // 16 steps down: 1036.32 m, less than 10 s of this climb away.
    f->call("ap.StepAltitude", -16);
    EXPECT_NEAR(ap.SelectedAltitude, 1036.32, 1e-9);
    int steps = 0;
    // Steps until capture, with 2000 as a bound in case it never comes. Each step checks that the
    // timer is still at or above 0.5.
    while (ap.ActiveVerticalMode == 1u && steps < 2000)
    {
        EXPECT_GE(ap.ModeTimer, 0.5) << "captured with the timer running";
        f->step();
        ++steps;
    }
    EXPECT_EQ(ap.ActiveVerticalMode, 4u);
    EXPECT_LT(ap.ModeTimer, 0.5);
    EXPECT_NEAR(steps * 0.002, 2.0, 0.005) << "the timer decays from 2.5 at 1/s";
    EXPECT_EQ(ap.AltitudeTarget, ap.SelectedAltitude);
    EXPECT_EQ(ap.ArmedVerticalMode, 0u) << "the armed ALT is given up";
    EXPECT_EQ(f->output_text("ap.OutputActiveVerticalMode"), "HOLD");

    // Capture completes to HOLD once the climb is below 500 ft/min.
    f.body().SetVelocity(zvvec3::Scale(up, 2.0), {0, 0, 0});
    // 2 m/s is under 2.54 m/s, so capture mode 4 turns into HOLD, mode 3.
    f->step();
    EXPECT_EQ(ap.ActiveVerticalMode, 3u);
}

// Capture starts where the climb outruns a tenth of the distance, from above as from below.
TEST(Autopilot, CaptureStartsWhereTheClimbOutrunsATenthOfTheDistance)
{
    // From 1000 m, 1050 is 50 m away and a tenth of that is 5, so 5.1 m/s captures and 4.9 does
    // not; 950 works the same way with sinks. A sink of 1 heading away from 1050 never captures.
    // 999 is 1 m away, a tenth is 0.1, and a sink of 0.2 captures.
    const struct
    {
        float64 selected;
        float64 climb;
        bool capture;
    } cases[] = {
        {1050, 5.1, true},  {1050, 4.9, false}, {950, -5.1, true},
        {950, -4.9, false}, {1050, -1, false},  {999, -0.2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Number(c.selected) + " " + Number(c.climb));
        flight f(Model(), 1000.0);
        ASSERT_TRUE(f->loaded()) << f->log();
        const zvvector3d up = f->world().GetUpVector();
        f.body().SetVelocity(zvvec3::Scale(up, c.climb), {0, 0, 0});
        // Selected before engaging, so the first round already sees the selection.
        f->call("ap.SetAltitude", c.selected);
        f.Press("Autopilot.Master");
        f->step();
        EXPECT_EQ(f.ap().ActiveVerticalMode, c.capture ? 4u : 1u);
    }
}

TEST(Autopilot, AltitudeIsArmedAgainAwayFromTheSelection)
{
    flight f(Model(), 1000.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.Master");
    autopilot& ap = f.ap();
    f.Press("Autopilot.VerticalSpeed", kValue, 1);  // timer 10
    // Cleared so the steps below show whether arming returns.
    ap.ArmedVerticalMode = 0;
    f->call("ap.SetAltitude", 1200);  // within 304.8 m: the timer holds the arming back
    f->step();
    EXPECT_EQ(ap.ArmedVerticalMode, 0u);
    // 400 m away, beyond 304.8 m, so ALT (5) is armed again while the timer still runs.
    f->call("ap.SetAltitude", 1400);
    f->step();
    EXPECT_EQ(ap.ArmedVerticalMode, 5u);
}

TEST(Autopilot, CoursesAndTheGlideSlopeAreCapturedNearTheBeam)
{
    // The course deviation starts at 0.8 and the glide slope at 0.5, both too far out to capture.
    flight f(Model(Input("InputCourseDeviation", "course.Output") + Input("InputGlideSlopeDeviation", "slope.Output"),
                   Block("variable", "course", Line("float64", "Value", "0.8")) +
                       Block("variable", "slope", Line("float64", "Value", "0.5"))));
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.Master");
    autopilot& ap = f.ap();
    f.Press("Autopilot.Approach");
    EXPECT_EQ(f.Modes(), (std::vector<float64>{1, 4, 1, 6}));
    f->call("slope.Set", 0.1);
    f->step();
    EXPECT_EQ(ap.ActiveVerticalMode, 1u) << "the glide slope waits for the localizer";
    // −0.49 captures LOC; the glide slope capture needs one more step.
    f->call("course.Set", -0.49);
    f->step();
    EXPECT_EQ(f.Modes(), (std::vector<float64>{4, 0, 1, 6}));
    f->step();
    EXPECT_EQ(f.Modes(), (std::vector<float64>{4, 0, 6, 0}));
    EXPECT_EQ(f->output_text("ap.OutputActiveLateralMode"), "LOC");
    EXPECT_EQ(f->output_text("ap.OutputActiveVerticalMode"), "GS");
}

TEST(Autopilot, TheAltitudeAlertLiesBetween250And1000Feet)
{
    // The alert is on when the distance between altitude and selection, either way, lies strictly
    // between 76.2 m and 304.8 m. So 76.2 and 304.8 themselves give 0, while 76.21 and 304.79 give
    // 1.
    const struct
    {
        float64 altitude;
        float64 selected;
        float64 alert;
    } cases[] = {
        {0, 76.2, 0},   {76.2, 0, 0},   {0, 76.21, 1}, {0, 200, 1}, {200, 0, 1},
        {0, 304.79, 1}, {0, 304.8, 0},  {304.8, 0, 0}, {0, 500, 0}, {0, 0, 0},
    };
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    autopilot& ap = f.ap();
    for (const auto& c : cases)
    {
        ap.Altitude = c.altitude;
        ap.SelectedAltitude = c.selected;
        // Read right after the fields are set, with no step between, so the output reflects them
        // as soon as it is read.
        EXPECT_EQ(f->value("ap.OutputAltitudeAlert"), c.alert) << c.altitude << " " << c.selected;
    }
    // The altitude is the body's, taken at every update.
    ap.SelectedAltitude = 1200.0;
    f->step();
    // The step replaced Altitude with the body's 1000 m, which is 200 m below the selection.
    EXPECT_NEAR(ap.Altitude, 1000.0, 1e-3);
    EXPECT_EQ(f->value("ap.OutputAltitudeAlert"), 1.0);
    ap.SelectedAltitude = 1524.0;
    EXPECT_EQ(f->value("ap.OutputAltitudeAlert"), 0.0);
}

// ---- outputs ----

TEST(Autopilot, OutputsBlendFromTheirOldValueAtEveryEngagementChange)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    autopilot& ap = f.ap();
    f->step();
    EXPECT_EQ(f->value("ap.OutputElevator"), 0.3) << "the pilot's stick passes through";
    EXPECT_EQ(f->value("ap.OutputAileron"), -0.2);

    f.Press("Autopilot.Master");
    // Engaging sets the fade to 1 and keeps the outputs of that moment as the engagement values.
    EXPECT_EQ(ap.AutopilotFade, 1.0);
    EXPECT_EQ(ap.EngageElevator, 0.3);
    EXPECT_EQ(ap.EngageAileron, -0.2);
    EXPECT_EQ(f->value("ap.OutputElevator"), 0.3) << "no jump at engagement";
    EXPECT_EQ(f->value("ap.OutputAileron"), -0.2);

    float64 last = 0.3;
    float64 largest = 0.0;
    for (int i = 0; i < 2000; ++i)
    {
        f->step();
        const float64 out = f->value("ap.OutputElevator");
        const float64 f_ = ap.AutopilotFade;
        const float64 own = std::fmin(std::fmax(ap.ElevatorTrim + ap.ElevatorCommand, -1.0), 1.0);
        // At each step the output weighs the engagement value against the autopilot's own clamped
        // command: f × 0.3 + (1 − f) × own.
        EXPECT_NEAR(out, f_ * 0.3 + (1 - f_) * own, 1e-15);
        largest = std::fmax(largest, std::fabs(out - last));
        last = out;
    }
    EXPECT_LT(largest, 0.01) << "a smooth blend, step by step";
    EXPECT_LT(ap.AutopilotFade, 1e-4) << "faded out after 4 s";

    // Releasing it starts from the autopilot's value and blends back to the stick.
    const float64 own = f->value("ap.OutputElevator");
    f.Press("Autopilot.Master");
    EXPECT_NEAR(ap.EngageElevator, own, 1e-6) << "taken one step later";
    EXPECT_EQ(f->value("ap.OutputElevator"), ap.EngageElevator);
    const float64 engaged = ap.EngageElevator;
    f->run(1.0);
    EXPECT_NEAR(f->value("ap.OutputElevator"), 0.5 * engaged + 0.5 * 0.3, 1e-9) << "half way after 1 s";
    f->run(3.0);
    EXPECT_NEAR(f->value("ap.OutputElevator"), 0.3, 1e-4);
}

struct sent_record
{
    uint64 hash;
    uint32 flags;
    uint32 value_type;
    uint32 size;
    float64 value;
    std::string text;
};

std::vector<sent_record> Sent(const simtest::simulation& sim)
{
    std::vector<sent_record> records;
    ForEachControlMessage(sim.sent(), [&](const control_message_record& r) {
        // Records of value type 6 carry text, read from the payload; the others leave text empty.
        records.push_back({r.header.hash, r.header.flags, r.header.value_type, r.header.size, r.DoubleValue(),
                           r.header.value_type == 6 ? zvtest::Narrow(control_message_payload::Text(r.payload))
                                                    : std::string()});
    });
    return records;
}

// Records are matched by the hash of their name.
uint64 Hash(const char* name) { return zvstring(name).Hash(); }

TEST(Autopilot, SendsItsRecordsInOrder)
{
    flight f(Model(Line("bool", "HasIndependantFlightDirector", "true")));
    ASSERT_TRUE(f->loaded()) << f->log();
    autopilot& ap = f.ap();
    // The ten records in send order, with their flag word and value type. The index lists below
    // pick which of them a round must contain.
    const struct
    {
        const char* name;
        uint32 flags;
        uint32 type;
    } all[] = {
        {"FlightDirector.Pitch", 0x4, 2},
        {"FlightDirector.Bank", 0x4, 2},
        {"Autopilot.Aileron", 0x80, 2},
        {"Autopilot.Elevator", 0x80, 2},
        {"Autopilot.Type", 0x4, 6},
        {"Autopilot.Engaged", 0x4, 2},
        {"Autopilot.ActiveLateralMode", 0x4, 6},
        {"Autopilot.ArmedLateralMode", 0x4, 6},
        {"Autopilot.ActiveVerticalMode", 0x4, 6},
        {"Autopilot.ArmedVerticalMode", 0x4, 6},
    };
    const auto expect_order = [&](const std::vector<sent_record>& sent, const std::vector<int>& which) {
        ASSERT_EQ(sent.size(), which.size());
        for (size_t i = 0; i < which.size(); ++i)
        {
            SCOPED_TRACE(all[which[i]].name);
            EXPECT_EQ(sent[i].hash, Hash(all[which[i]].name));
            EXPECT_EQ(sent[i].flags, all[which[i]].flags);
            EXPECT_EQ(sent[i].value_type, all[which[i]].type);
            // Text records are 96 bytes and number records 40.
            EXPECT_EQ(sent[i].size, all[which[i]].type == 6 ? 96u : 40u);
        }
    };

    // Off: the type, the engagement and four empty texts.
    f->step();
    std::vector<sent_record> sent = Sent(*f);
    expect_order(sent, {4, 5, 6, 7, 8, 9});
    // The type record carries BASIC.
    EXPECT_EQ(sent[0].text, "BASIC");
    EXPECT_EQ(sent[1].value, 0.0);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(sent[size_t(i)].text, "");

    // The director alone adds its two commands.
    f.Press("Autopilot.FlightDirector", kValue, 1);
    f->step();
    sent = Sent(*f);
    expect_order(sent, {0, 1, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(sent[0].value, f->value("ap.OutputFlightDirectorPitch"));
    EXPECT_EQ(sent[1].value, f->value("ap.OutputFlightDirectorBank"));

    // Engaged: all ten; the test's own record comes first in the round.
    f.Press("Autopilot.Master");
    f.Press("Autopilot.Heading");
    sent = Sent(*f);
    ASSERT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent[0].hash, Hash("Autopilot.Heading"));
    sent.erase(sent.begin());
    expect_order(sent, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The aileron record carries the clamped aileron command, and the elevator record the clamped
    // sum of trim and command.
    EXPECT_EQ(sent[2].value, std::fmin(std::fmax(ap.AileronCommand, -1.0), 1.0));
    EXPECT_EQ(sent[3].value, std::fmin(std::fmax(ap.ElevatorTrim + ap.ElevatorCommand, -1.0), 1.0));
    EXPECT_EQ(sent[5].value, 1.0);
    EXPECT_EQ(sent[6].text, "ATT") << "sent before this round's record was received";
    EXPECT_EQ(sent[8].text, "ATT");
    EXPECT_EQ(sent[9].text, "ALT");
    f->step();
    sent = Sent(*f);
    // The next round sends HDG, the mode the record set.
    EXPECT_EQ(sent[6].text, "HDG");
    EXPECT_EQ(f->output_text("ap.OutputActiveLateralMode"), "HDG");
}

TEST(Autopilot, ModeTextsCoverEveryNumber)
{
    // Mode numbers without a name map to an empty text, as does UINT32_MAX.
    const char* const lateral[] = {"", "ATT", "HDG", "NAV", "LOC", "REV", "", ""};
    const char* const vertical[] = {"", "ATT", "VS", "HOLD", "HOLD", "ALT", "GS", ""};
    for (uint32 mode = 0; mode < 8; ++mode)
    {
        EXPECT_EQ(zvtest::Narrow(autopilot::LateralModeText(mode)), lateral[mode]) << mode;
        EXPECT_EQ(zvtest::Narrow(autopilot::VerticalModeText(mode)), vertical[mode]) << mode;
    }
    EXPECT_EQ(zvtest::Narrow(autopilot::VerticalModeText(UINT32_MAX)), "");

    // Published under the element's own name; far from a course nothing armed is captured.
    flight f(Model(Input("InputCourseDeviation", "1")));
    ASSERT_TRUE(f->loaded()) << f->log();
    autopilot& ap = f.ap();
    f.Press("Autopilot.Master");
    for (uint32 mode = 0; mode < 8; ++mode)
    {
        // Armed lateral modes are set directly. With the course deviation at 1 none is captured,
        // so each text is published as set.
        ap.ArmedLateralMode = mode;
        f->step();
        EXPECT_EQ(f->output_text("ap.OutputArmedLateralMode"), lateral[mode]) << mode;
    }
}

TEST(Autopilot, DiscreteStatesRoundTripWithGuardedModeNumbers)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    autopilot& ap = f.ap();
    // Switch values above 0.5 count as on (0.51 on, 0.5 off), and mode values are cut towards
    // zero: 2.9 gives 2, 6.99 gives 6.
    const float64 set[8] = {0.51, 0.5, 1.0, 0.0, 2.9, 4.0, 6.99, 5.0};
    ap.SetDiscreteState(set);
    float64 back[8];
    ap.GetDiscreteState(back);
    const float64 expected[8] = {1, 0, 1, 0, 2, 4, 6, 5};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back[i], expected[i]) << i;
    ap.GetNextDiscreteState(back);
    // With nothing pending, the next state equals the present one.
    EXPECT_EQ(back[4], 2.0);

    // Values no mode can have name none, and never crash the texts or laws.
    const float64 broken[8] = {std::nan(""), -1, 2, 0, std::nan(""), -3.0, 1e30, -1e30};
    ap.SetDiscreteState(broken);
    // NaN is not above 0.5, so the director is off.
    EXPECT_FALSE(ap.FlightDirectorOn);
    EXPECT_EQ(ap.ActiveLateralMode, 0u) << "not a number: no mode";
    // Negative and out-of-range values become UINT32_MAX, which names no mode.
    EXPECT_EQ(ap.ArmedLateralMode, UINT32_MAX);
    EXPECT_EQ(ap.ActiveVerticalMode, UINT32_MAX);
    EXPECT_EQ(ap.ArmedVerticalMode, UINT32_MAX);
    // Ten steps with these values must run and publish empty texts.
    f->step(10);
    EXPECT_EQ(f->output_text("ap.OutputActiveVerticalMode"), "");
}

TEST(Autopilot, TheTrimIsSteppedAtEveryEventStepWhileEngaged)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    autopilot& ap = f.ap();
    f->run(0.2);
    EXPECT_EQ(f->value("trim.Output"), 0.0) << "nothing while disengaged";
    f.Press("Autopilot.Master");
    for (int i = 0; i < 200; ++i)
    {
        const float64 before = f->value("trim.Output");
        f->step();
        // Each event step fires 0.01 × clamp((ElevatorDemand + ElevatorTrim) / 2, −0.1, 0.1) into
        // the trim, at most 0.001 per step. The tolerance grows with the trim's size to allow for
        // rounding.
        const float64 fired = 0.01 * std::fmin(std::fmax((ap.ElevatorDemand + ap.ElevatorTrim) / 2, -0.1), 0.1);
        EXPECT_NEAR(f->value("trim.Output") - before, fired, 1e-17 + 1e-15 * std::fabs(before));
    }
    EXPECT_NE(f->value("trim.Output"), 0.0);
    f.Press("Autopilot.Master");
    const float64 held = f->value("trim.Output");
    f->run(0.2);
    // Once disengaged, the trim stays where it was left.
    EXPECT_EQ(f->value("trim.Output"), held);
}

// Engaged with every message and output it has, a step allocates nothing.
TEST(Autopilot, StepsAllocateNothingOnceRunning)
{
    flight f(Model(Line("bool", "HasIndependantFlightDirector", "true")));
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.Master");
    f.Press("Autopilot.FlightDirector", kValue, 1);
    // Ten warm-up steps, so whatever the first rounds allocate happens before counting starts.
    f->step(10);
    const uint32 before = zvmemory::AllocationCount();
    f->step(500);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    // With both switches on, all ten records are sent each round.
    EXPECT_EQ(Sent(*f).size(), 10u);
}

// ---- laws on a small test body ----

// The body of 1.5 kg m^2 about each axis rolled and pitched by pairs of 12 N forces 1 m out: the
// aileron raises the left side, the elevator lowers the nose.
std::string Flyable(const std::string& settings = "")
{
    // aileron_down and elevator_up negate the outputs, so each pair pushes its two ends opposite
    // ways: the aileron pair at y = 1 and y = −1, the elevator pair at x = −1 and x = 1.
    return Model(settings,
                 Block("linear", "aileron_down", Input("Input", "ap.OutputAileron") + Line("float64", "Scaling", "-1")) +
                     Block("linear", "elevator_up", Input("Input", "ap.OutputElevator") + Line("float64", "Scaling", "-1")) +
                     Lift("left_lift", 0, 1, 12, "ap.OutputAileron") + Lift("right_lift", 0, -1, 12, "aileron_down.Output") +
                     Lift("tail_lift", -1, 0, 12, "ap.OutputElevator") + Lift("nose_lift", 1, 0, 12, "elevator_up.Output"));
}

// Pitches the body about its own y axis, then banks it about its x axis; positive bank raises the
// left side, positive pitch the nose.
void Tilt(rigidbody& body, float64 bank, float64 pitch)
{
    // The rows of the rotation matrix are taken as the body's x, y and z axes in world
    // coordinates.
    const zvmatrix3d& r = body.rotation;
    zvvector3d x{r.m[0], r.m[1], r.m[2]}, y{r.m[3], r.m[4], r.m[5]}, z{r.m[6], r.m[7], r.m[8]};
    // Rotates the pair (a, b) by angle within their plane: a turns towards b, and b turns away
    // from a's old direction.
    const auto turn = [](zvvector3d& a, zvvector3d& b, float64 angle) {
        const zvvector3d a0 = a;
        a = zvvec3::Add(zvvec3::Scale(a0, std::cos(angle)), zvvec3::Scale(b, std::sin(angle)));
        b = zvvec3::Subtract(zvvec3::Scale(b, std::cos(angle)), zvvec3::Scale(a0, std::sin(angle)));
    };
    // Pitch comes first, so the bank then tilts the already pitched z. That is why sin-bank comes
    // out as sin(0.25) × cos(0.1).
    turn(x, z, pitch);
    turn(y, z, bank);
    body.rotation = zvmatrix3d{{x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z}};
    // The quaternion is rebuilt from the matrix, so both describe the same attitude.
    body.orientation = zvmath::MatrixToQuaternion(body.rotation);
}

TEST(Autopilot, AttitudeModesLevelTheWingsAndHoldTheEngagementPitch)
{
    flight f(Flyable());
    ASSERT_TRUE(f->loaded()) << f->log();
    EXPECT_EQ(f->log().find("ERROR"), std::string::npos) << f->log();
    rigidbody& body = f.body();
    // Stick and wheel at 0, so the disengaged outputs command no force and the body keeps its
    // tilt.
    f->call("stick.Set", 0.0);
    f->call("wheel.Set", 0.0);
    Tilt(body, 0.25, 0.1);
    // A second with the autopilot off: its commands follow the attitude, the body keeps it.
    f->run(1.0);
    const zvvector3d up = f->world().GetUpVector();
    const auto sin_bank = [&] { return zvvec3::Dot(zvvector3d{body.rotation.m[3], body.rotation.m[4], body.rotation.m[5]}, up); };
    const auto sin_pitch = [&] { return zvvec3::Dot(zvvector3d{body.rotation.m[0], body.rotation.m[1], body.rotation.m[2]}, up); };
    EXPECT_NEAR(sin_bank(), std::sin(0.25) * std::cos(0.1), 1e-9);
    EXPECT_NEAR(sin_pitch(), std::sin(0.1), 1e-9);
    // Disengaged, the bank and pitch commands still track the sines of the attitude.
    EXPECT_NEAR(f.ap().BankCommand, sin_bank(), 1e-3);
    EXPECT_NEAR(f.ap().PitchCommand, sin_pitch(), 1e-3);

    f.Press("Autopilot.Master");
    const float64 engaged_pitch = sin_pitch();
    // Engaging takes the sine of the present pitch as the reference.
    EXPECT_NEAR(f.ap().PitchReference, engaged_pitch, 1e-9);
    float64 worst_pitch = 0.0;
    for (int second = 0; second < 30; ++second)
    {
        f->run(1.0);
        worst_pitch = std::fmax(worst_pitch, std::fabs(sin_pitch() - engaged_pitch));
    }
    EXPECT_LT(std::fabs(sin_bank()), 0.01) << "wings level";
    EXPECT_LT(std::fabs(sin_pitch() - engaged_pitch), 0.005) << "the pitch at engagement";
    EXPECT_LT(worst_pitch, 0.05);
    EXPECT_LT(zvvec3::Length(body.angular_velocity), 0.01);
    EXPECT_EQ(f.Modes(), kFirstModes);
}

TEST(Autopilot, HeadingModeBanksTowardsTheSelectedHeading)
{
    // Heading above the selection: bank right (positive sin-bank), within the limit.
    flight f(Flyable(Input("InputHeading", "1.0") + Input("InputSelectedHeading", "0.5")));
    ASSERT_TRUE(f->loaded()) << f->log();
    f->call("stick.Set", 0.0);
    f->call("wheel.Set", 0.0);
    f.Press("Autopilot.Master");
    f.Press("Autopilot.Heading");
    rigidbody& body = f.body();
    const zvvector3d up = f->world().GetUpVector();

    f->run(10.0);
    ASSERT_LT(zvvec3::Length(body.velocity), 20.0) << "still at the law's speed floor";
    const float64 sin_bank = zvvec3::Dot(zvvector3d{body.rotation.m[3], body.rotation.m[4], body.rotation.m[5]}, up);
    // At the 20 m/s floor: limit min(atan(0.106), 20 deg) = 0.1056; gain 0.5 * 0.5 rad = 0.25 above it.
    const float64 limit = std::atan(0.005300713557594291 * 20);
    EXPECT_NEAR(f.ap().BankCommand, limit, 1e-4);
    EXPECT_NEAR(sin_bank, limit, 0.01);
    // The director's bank output is the command minus the present sine of bank.
    EXPECT_NEAR(f->value("ap.OutputFlightDirectorBank"), limit - sin_bank, 1e-9);
}

// ---- the trainer ----

// The trainer at 1000 m and 50 m/s, its propeller turning, rolled 15 deg: pressing its autopilot
// button levels the wings and holds the pitch of the moment it engaged.
TEST(Autopilot, TheTrainerLevelsItsWingsAndHoldsItsPitch)
{
    simtest::options settings;
    settings.altitude = 1000.0;
    settings.speed = 50.0;
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer", settings);
    simtest::simulation& sim = *trainer;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
    autopilot* ap = sim.element<autopilot>("Autopilot");
    rigidbody* body = sim.element<rigidbody>("airframe");
    ASSERT_NE(ap, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(ap->Body, body);
    // The engine at full throttle on both magnetos, the crankshaft turning at 260 rad/s.
    for (int i = 0; i < 3; ++i)
        sim.send_control("magneto_knob", "OnRotate");
    for (int i = 0; i < 20; ++i)
        sim.send_control("throttle_lever", "OnPush");
    // The crankshaft's state 1 is set directly, so the propeller turns from the first step.
    sim.set_state("crankshaft", 1, 260);
    // 0.26179938779914941 rad is 15 degrees of bank, with no pitch.
    Tilt(*body, 0.26179938779914941, 0.0);
    const zvvector3d up = sim.world().GetUpVector();
    const auto sin_bank = [&] { return zvvec3::Dot(zvvector3d{body->rotation.m[3], body->rotation.m[4], body->rotation.m[5]}, up); };
    const auto sin_pitch = [&] { return zvvec3::Dot(zvvector3d{body->rotation.m[0], body->rotation.m[1], body->rotation.m[2]}, up); };
    sim.send_control("autopilot_master", "OnPush");
    sim.step();
    ASSERT_TRUE(ap->AutopilotEngaged);
    EXPECT_EQ(sim.output_text("Autopilot.OutputActiveLateralMode"), "ATT");
    EXPECT_EQ(sim.output_text("Autopilot.OutputActiveVerticalMode"), "ATT");
    EXPECT_EQ(sim.output_text("Autopilot.OutputArmedVerticalMode"), "ALT");
    const float64 engaged_pitch = ap->PitchReference;
    EXPECT_NEAR(engaged_pitch, sin_pitch(), 1e-3);

    // Bank and pitch in degrees, every step; the track is printed around a failure.
    std::vector<std::string> track;
    float64 worst_pitch = 0.0, worst_late_bank = 0.0;
    // 60 s at the 0.002 s step: 30000 steps.
    const int steps = int(60.0 / 0.002);
    for (int i = 1; i <= steps; ++i)
    {
        sim.step();
        const float64 bank = std::asin(sin_bank()) * 180 / zvmath::kPi;
        // Pitch change against the engagement pitch, both taken from their sines, in degrees.
        const float64 pitch = (std::asin(sin_pitch()) - std::asin(engaged_pitch)) * 180 / zvmath::kPi;
        worst_pitch = std::fmax(worst_pitch, std::fabs(pitch));
        if (sim.time() >= 20.0)
            worst_late_bank = std::fmax(worst_late_bank, std::fabs(bank));
        // One line every 500 steps, once per simulated second.
        if (i % 500 == 0)
        {
            char line[160];
            std::snprintf(line, sizeof line, "t %4.1f s bank %7.3f pitch change %6.3f deg speed %5.1f m/s elevator %6.3f trim %6.3f",
                          sim.time(), bank, pitch, zvvec3::Length(body->velocity), sim.value("Autopilot.OutputElevator"),
                          sim.value("elevator_trim.Output"));
            track.push_back(line);
        }
    }
    std::string printed;
    for (const std::string& line : track)
        printed += line + "\n";
    EXPECT_LT(worst_late_bank, 3.0) << "wings level from 20 s on\n" << printed;
    EXPECT_LT(worst_pitch, 2.0) << "the pitch held\n" << printed;
    EXPECT_EQ(sim.output_text("Autopilot.OutputActiveVerticalMode"), "ATT");
    // The trim follow-up takes the steady load off the autopilot's own trim (about 0.09 of it at
    // full throttle).
    EXPECT_GT(std::fabs(sim.value("elevator_trim.Output")), 0.05) << printed;
    EXPECT_LT(std::fabs(ap->ElevatorTrim), 0.01) << printed;
    std::printf("[ sample   ] trainer, autopilot engaged in a 15 deg bank: worst bank after 20 s %.2f deg, worst "
                "pitch change %.2f deg\n",
                worst_late_bank, worst_pitch);

    // Released: the elevator starts where the autopilot left it.
    const float64 before = sim.value("Autopilot.OutputElevator");
    sim.send_control("autopilot_master", "OnPush");
    sim.step();
    EXPECT_FALSE(ap->AutopilotEngaged);
    // The release blends from the autopilot's last elevator, so the output moves less than 0.01 in
    // the first step.
    EXPECT_NEAR(sim.value("Autopilot.OutputElevator"), before, 0.01);
    EXPECT_EQ(sim.output_text("Autopilot.OutputActiveVerticalMode"), "");
}
}  // namespace autopilot_test
