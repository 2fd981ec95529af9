// The advanced autopilot's glare-shield panel through control messages in the harness: which
// records are read at all, the director switches, channels, autothrottle buttons, selected values,
// the vertical wheel, the bank limit and the mode buttons with the protected land mode.
#include "avionics/flight_control/autopilot_advanced.h"
#include "avionics/flight_control/mode_annunciators.h"
#include "foundation/zvlink.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace autopilot_panel_test
{
using ap = autopilot_advanced;
using record = control_message_record;

// A press carries only the from-control flag; the other three forms add their own bit to it. The
// test at 96 ORs in kFromElement to make the same records look as if another element sent them.
constexpr uint32 kPress = record::kFromControl;
constexpr uint32 kToggle = record::kFromControl | record::kToggle;
constexpr uint32 kValue = record::kFromControl | record::kValue;
constexpr uint32 kStep = record::kFromControl | record::kStep;
// Radians per degree. The heading, bank and pitch expectations below are written as whole degrees
// times this.
constexpr float64 kDegree = 0.017453292519943295;

// The autopilot of a level body at 3000 m, 120 m/s with a route, fed by panel messages.
class panel
{
public:
    // The settings text is spliced inside the autopilot element's block. Each test can therefore
    // add bool or float64 settings, or replace inputs, without writing the body or route lines
    // again.
    explicit panel(const std::string& settings = "")
    {
        simtest::options where;
        where.altitude = 3000.0;
        // A 1000 kg rigid body with an autopilot pointed at it. Constant inputs give it a route,
        // 120 airspeed and 3000 for both radar height and altitude.
        sim = std::make_unique<simtest::simulation>("    <[rigidbody][airframe][0]\n"
                                                    "        <[float64][Mass][1000]>\n"
                                                    "    >\n"
                                                    "    <[autopilot_advanced][ap][0]\n"
                                                    "        <[pointer][Body][airframe]>\n"
                                                    "        <[zvgetinput<double>][InputRouteAvailable][1]>\n"
                                                    "        <[zvgetinput<double>][InputAirspeed][120]>\n"
                                                    "        <[zvgetinput<double>][InputRadarHeight][3000]>\n"
                                                    "        <[zvgetinput<double>][InputAltitude0][3000]>\n" +
                                                        settings + "    >\n",
                                                    where);
        // Only done after a successful load, since a() dereferences the element unchecked. It
        // starts the filtered airspeed at the same 120 that InputAirspeed feeds.
        if (sim->loaded())
            a().AirspeedFiltered = 120.0;
    }
    bool loaded() const { return sim->loaded(); }
    const std::string& log() const { return sim->log(); }
    // Precondition: loaded() is true. Otherwise the element lookup is dereferenced without a
    // check.
    ap& a() const { return *sim->element<ap>("ap"); }
    // One record, received at the end of one step.
    void Send(const char* name, uint32 flags, float64 value = 1.0)
    {
        // The record goes in first and the step follows. When Send returns, the step has already
        // processed it, so tests can check fields straight away.
        sim->send(name, value, flags);
        sim->step();
    }
    void Step() { sim->step(); }
    // Writes both switches directly and recomputes engagement, so the derived director flags
    // follow without spending a step.
    void DirectorsOn()
    {
        a().FlightDirectorSwitch0 = a().FlightDirectorSwitch1 = true;
        a().UpdateEngagement();
    }
    // What a record could change; the Mach number and the held pitch follow the falling body.
    std::vector<float64> Snapshot() const
    {
        // The discrete state comes first, then the selected values and flags, then every pending
        // event. Comparing two snapshots with EXPECT_EQ means any change to any of them fails the
        // test, with no tolerance.
        const ap& e = a();
        std::vector<float64> z(ap::kDiscreteCount);
        // GetDiscreteState takes a non-const element, so the const reference is cast only for this
        // read.
        const_cast<ap&>(e).GetDiscreteState(z.data());
        for (const float64 v : {e.SelectedAltitude, e.SelectedVerticalSpeed, e.SelectedFlightPathAngle,
                                e.SelectedAirspeed, e.SelectedHeading, e.HoldHeading,
                                e.BankLimit, float64(e.ArmedApproachMode), float64(e.ThrottleLocked)})
            z.push_back(v);
        for (const bool p : e.Pending)
            z.push_back(p ? 1.0 : 0.0);
        return z;
    }

private:
    std::unique_ptr<simtest::simulation> sim;
};

// ASSERT_TRUE returns from the enclosing test function. Used inside a loop, a failed load ends the
// whole test, not just that iteration.
#define PANEL(name, settings)                 \
    panel name(settings);                     \
    ASSERT_TRUE(name.loaded()) << name.log(); \
    ap& a = name.a()

// Builds one nested bool setting set to true, indented to sit inside the autopilot block.
std::string On(const char* flag) { return std::string("        <[bool][") + flag + "][true]>\n"; }

// ---- what is read at all ----

TEST(AutopilotAdvancedPanel, RecordsOfSendersAndRecordsWithoutPowerChangeNothing)
{
    // Two rejected cases. When powered, every record is marked as coming from an element. When
    // power is held at 0.4, plain control records are used.
    for (const bool unpowered : {false, true})
    {
        // FlightDirectorSetOnAnyInput is on so that an accepted record would visibly turn the
        // directors on. That keeps the test from passing merely because nothing was sensitive.
        PANEL(p, On("HasAutoThrottle") + On("FlightDirectorSetOnAnyInput"));
        p.DirectorsOn();
        // The test expects a power input of 0.4 to count as unpowered.
        if (unpowered)
            a.InputPowered.SetConstant(0.4);
        // Two steps let the power change and director engagement settle before the reference
        // snapshot is taken.
        p.Step();
        p.Step();
        const std::vector<float64> before = p.Snapshot();
        // Every receivable name is tried in every form, with 0.7 as the value. The snapshot must
        // still equal the one taken before any record.
        for (int32 i = 0; i < ap::kReceiveCount; ++i)
            for (const uint32 flags : {kPress, kToggle, kValue, kStep})
            {
                const uint32 sent = unpowered ? flags : flags | record::kFromElement;
                p.Send(ap::ReceivedName(i), sent, 0.7);
                EXPECT_EQ(p.Snapshot(), before) << ap::ReceivedName(i) << " flags " << sent;
            }
    }
}

TEST(AutopilotAdvancedPanel, WithoutEnableOnlySwitchesAutothrottleAndSelectedValuesAct)
{
    PANEL(p, On("HasAutoThrottle"));
    // Holding enable at 0.4 is the disabled case here. The next sends show which records still
    // act.
    a.InputEnable.SetConstant(0.4);
    p.Step();
    // Acting.
    p.Send("Autopilot.FlightDirector", kToggle);
    EXPECT_TRUE(a.FlightDirectorSwitch0 && a.FlightDirectorSwitch1);
    p.Send("Autopilot.ThrottleArm", kPress);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleArm);
    p.Send("Autopilot.SelectedAltitude", kValue, 5000.0);
    EXPECT_EQ(a.SelectedAltitude, 5000.0);
    p.Send("Autopilot.SelectedAirspeed", kValue, 130.0);
    EXPECT_EQ(a.SelectedAirspeed, 130.0);
    // Not acting.
    const std::vector<float64> before = p.Snapshot();
    // Each of these is sent as a toggle. Engage, clear, mode, track and bank-limit records must
    // all leave the snapshot as it was.
    for (const char* name : {"Autopilot.Master", "Autopilot.Master1", "Autopilot.FlightDirectorClear", "Autopilot.Heading",
                             "Autopilot.VerticalSpeed", "Autopilot.Expedite", "Autopilot.ManagedSpeed",
                             "Autopilot.Approach", "Autopilot.UseTrack", "Autopilot.BankLimit"})
    {
        p.Send(name, kToggle);
        EXPECT_EQ(p.Snapshot(), before) << name;
    }
    EXPECT_FALSE(a.AutopilotEngaged0 || a.AutopilotEngaged1);
}

TEST(AutopilotAdvancedPanel, BrokenValuesAndUnknownNamesAreIgnored)
{
    panel p;
    ASSERT_TRUE(p.loaded()) << p.log();
    p.Step();
    const std::vector<float64> before = p.Snapshot();
    // A NaN altitude, an infinite heading and an unknown name all leave the snapshot unchanged.
    p.Send("Autopilot.SelectedAltitude", kValue, std::nan(""));
    p.Send("Autopilot.SelectedHeading", kValue, INFINITY);
    p.Send("Autopilot.Unknown", kToggle);
    EXPECT_EQ(p.Snapshot(), before);
}

// ---- directors and channels ----

TEST(AutopilotAdvancedPanel, DirectorSwitchesByTheirForms)
{
    PANEL(p, "");
    // Worked cases for the common switch. Toggling with one side on turns both off. A press from
    // one side on turns both on. Value 0.6 means on and step 0.4 means off. FlightDirector1
    // pressed with value 0.0 still turns on, so the press ignores the value. The numbered names
    // only touch their own side.
    const struct
    {
        const char* name;
        uint32 flags;
        float64 value;
        bool start0, start1, end0, end1;
    } cases[] = {
        {"Autopilot.FlightDirector", kToggle, 1.0, true, false, false, false},
        {"Autopilot.FlightDirector", kPress, 1.0, false, true, true, true},
        {"Autopilot.FlightDirector", kValue, 0.6, false, false, true, true},
        {"Autopilot.FlightDirector", kStep, 0.4, true, true, false, false},
        {"Autopilot.FlightDirector0", kToggle, 1.0, false, true, true, true},
        {"Autopilot.FlightDirector1", kValue, 0.0, true, true, true, false},
        {"Autopilot.FlightDirector1", kPress, 0.0, true, false, true, true},
    };
    for (const auto& k : cases)
    {
        a.FlightDirectorSwitch0 = k.start0;
        a.FlightDirectorSwitch1 = k.start1;
        p.Send(k.name, k.flags, k.value);
        EXPECT_EQ(a.FlightDirectorSwitch0, k.end0) << k.name << " " << k.flags;
        EXPECT_EQ(a.FlightDirectorSwitch1, k.end1) << k.name << " " << k.flags;
    }
    // The switches change on the record's own step, but the active flags and FlightDirectorOn only
    // follow on the next step.
    p.Step();
    EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorActive0 && a.FlightDirectorActive1)
        << "the bars follow in the next event step";
}

TEST(AutopilotAdvancedPanel, MasterDisengagesEveryChannelAndEngagesTheFirstOnly)
{
    PANEL(p, "");
    // One channel is engaged first, by press and by step, so that Master has something to
    // disconnect.
    p.Send("Autopilot.Master1", kPress);
    p.Send("Autopilot.Master2", kStep, 1.0);
    ASSERT_TRUE(a.AutopilotEngaged1 || a.AutopilotEngaged2);
    // Master with a channel engaged disengages every channel. It raises the voluntary disconnect
    // event and a state change, not the involuntary one.
    p.Send("Autopilot.Master", kPress);
    EXPECT_FALSE(a.AutopilotEngaged || a.AutopilotEngaged0 || a.AutopilotEngaged1 || a.AutopilotEngaged2);
    EXPECT_TRUE(a.Pending[ap::kEventDisconnectVoluntary] && a.Pending[ap::kEventStateChanged]);
    EXPECT_FALSE(a.Pending[ap::kEventDisconnectInvoluntary]);
    // One step separates the disconnect from the next press. The second Master press then engages
    // channel 0 only, with channels 1 and 2 left off.
    p.Step();
    p.Send("Autopilot.Master", kPress);
    EXPECT_TRUE(a.AutopilotEngaged && a.AutopilotEngaged0);
    EXPECT_FALSE(a.AutopilotEngaged1 || a.AutopilotEngaged2);

    // The value form: off below 0.5, channel 0 above.
    p.Send("Autopilot.Master", kValue, 0.2);
    EXPECT_FALSE(a.AutopilotEngaged);
    p.Send("Autopilot.Master", kValue, 0.8);
    EXPECT_TRUE(a.AutopilotEngaged0);
    // Master0's toggle turns off the channel 0 that the value form just engaged.
    p.Send("Autopilot.Master0", kToggle);
    EXPECT_FALSE(a.AutopilotEngaged0);
}

TEST(AutopilotAdvancedPanel, DirectorClearButtonsClearTheModesAndTheirSide)
{
    PANEL(p, On("HasAutoThrottle"));
    p.DirectorsOn();
    // An armed glide slope capture is planted so the test can check that clearing the last
    // director also clears it.
    a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
    // With side 1 still on, clearing side 0 only turns that side off. FlightDirectorOn stays true.
    p.Send("Autopilot.FlightDirectorClear0", kPress);
    EXPECT_FALSE(a.FlightDirectorSwitch0 || a.FlightDirectorActive0) << "the other bar is on: this side toggles";
    EXPECT_TRUE(a.FlightDirectorActive1 && a.FlightDirectorOn);
    // Clearing the last side drops the directors together with the lateral mode and the armed
    // approach.
    p.Send("Autopilot.FlightDirectorClear1", kPress);
    EXPECT_FALSE(a.FlightDirectorOn || a.FlightDirectorActive1 || a.FlightDirectorSwitch1);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralOff);
    EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalOff);

    // The common button keeps the side whose autopilot flies.
    p.DirectorsOn();
    // Engaging channel 1 makes side 1 the flying side. The common clear button then turns off only
    // side 0 and still resets the vertical mode.
    p.Send("Autopilot.Master1", kPress);
    ASSERT_TRUE(a.AutopilotEngaged1);
    p.Send("Autopilot.FlightDirectorClear", kPress);
    EXPECT_FALSE(a.FlightDirectorSwitch0 || a.FlightDirectorActive0);
    EXPECT_TRUE(a.FlightDirectorSwitch1 && a.FlightDirectorActive1 && a.FlightDirectorOn);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalOff);
}

// ---- autothrottle ----

TEST(AutopilotAdvancedPanel, AutothrottleButtonsArmAndDisconnect)
{
    PANEL(p, On("HasAutoThrottle"));
    // A step record also arms the autothrottle and engages it.
    p.Send("Autopilot.ThrottleArm", kStep, 1.0);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleArm);
    EXPECT_TRUE(a.AutoThrottleEngaged);
    // Disengage drops engagement and the throttle lock, sets the mode off and queues the voluntary
    // autothrottle disconnect event.
    p.Send("Autopilot.ThrottleDisengage", kPress);
    EXPECT_FALSE(a.AutoThrottleEngaged || a.ThrottleLocked);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleOff);
    EXPECT_TRUE(a.Pending[ap::kEventAutoThrottleDisconnectVoluntary]);
    // Toggle alternates between armed and off.
    p.Send("Autopilot.ThrottleArm", kToggle);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleArm);
    p.Send("Autopilot.ThrottleArm", kToggle);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleOff);
}

// ---- selected values ----

TEST(AutopilotAdvancedPanel, SelectedVerticalSpeedValueIsHeldToItsFixedRange)
{
    // The settings ask for ±10, but the expected values show a fixed range that these settings do
    // not change.
    PANEL(p, "        <[float64][MinimumSelectableVerticalSpeed][-10]>\n"
             "        <[float64][MaximumSelectableVerticalSpeed][10]>\n");
    const struct
    {
        float64 value, expected;
    } cases[] = {{50.0, 30.48}, {-50.0, -40.64}, {12.5, 12.5}};
    for (const auto& k : cases)
    {
        p.Send("Autopilot.SelectedVerticalSpeed", kValue, k.value);
        EXPECT_EQ(a.SelectedVerticalSpeed, k.expected) << k.value;
    }
    // With the directors on it arms the capture, not while holding the altitude.
    p.DirectorsOn();
    // Under vertical speed mode, a new selection arms altitude capture. Under altitude hold, the
    // same selection leaves nothing armed.
    a.ActiveVerticalMode = ap::kVerticalSpeed;
    a.ArmedVerticalMode = ap::kVerticalOff;
    p.Send("Autopilot.SelectedVerticalSpeed", kValue, 5.0);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture);
    a.ActiveVerticalMode = ap::kVerticalAltitude;
    a.ArmedVerticalMode = ap::kVerticalOff;
    p.Send("Autopilot.SelectedVerticalSpeed", kValue, 5.0);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalOff);
}

TEST(AutopilotAdvancedPanel, SelectedValuesTakeValueAndStepForms)
{
    PANEL(p, "");
    p.Send("Autopilot.SelectedAltitude", kValue, 20000.0);
    // 20000 is held at 15240 m.
    EXPECT_EQ(a.SelectedAltitude, 15240.0);
    p.Send("Autopilot.SelectedHeading", kValue, 7.0);
    // Headings wrap into one turn: 7.0 rad becomes 7.0 − 2π, about 0.717.
    EXPECT_NEAR(a.SelectedHeading, 7.0 - 2.0 * 3.14159265358979323846, 1e-15);
    p.DirectorsOn();
    // With heading mode active, a new selection also moves HoldHeading.
    a.ActiveLateralMode = ap::kLateralHeading;
    p.Send("Autopilot.SelectedHeading", kValue, 1.5);
    EXPECT_EQ(a.SelectedHeading, 1.5);
    EXPECT_EQ(a.HoldHeading, 1.5);
    // The step form works in whole degrees. 1.5 rad is about 85.94°, plus 2 gives 87.94°, which
    // rounds to 88° and is stored as 88·kDegree.
    p.Send("Autopilot.SelectedHeading", kStep, 2.0);
    EXPECT_NEAR(a.SelectedHeading, std::round(1.5 / kDegree + 2.0) * kDegree, 1e-12);
    p.Send("Autopilot.SelectedSpeed", kValue, 110.0);
    EXPECT_EQ(a.SelectedAirspeed, 110.0);
    // The same SelectedSpeed record writes the airspeed normally, or the Mach number when
    // UseMachNumber is set.
    a.UseMachNumber = true;
    p.Send("Autopilot.SelectedSpeed", kValue, 0.7);
    EXPECT_EQ(a.SelectedMachNumber, 0.7);
}

TEST(AutopilotAdvancedPanel, TheVerticalWheelStepsTheValueOfTheActiveMode)
{
    const struct
    {
        const char* what;
        bool reversed_wheel;
        uint32 mode;
        // One vertical-speed step is 0.508 m/s, which is 100 ft/min on the 1000 ft/min = 5.08
        // scale. One pitch step is 0.2·kDegree, about 0.00349 rad.
        float64 expected_change;  // in vertical-speed steps, or in 0.2-deg pitch steps
    } cases[] = {
        {"VS", false, ap::kVerticalSpeed, 1.0},
        {"VS, reversed wheel", true, ap::kVerticalSpeed, -1.0},
        {"ATT", false, ap::kVerticalAttitude, 1.0},
        {"ATT, reversed wheel", true, ap::kVerticalAttitude, -1.0},
    };
    for (const auto& k : cases)
    {
        PANEL(p, On("FlightDirectorSetOnAnyInput"));
        // Setting HasVerticalStepWheel reverses the direction of a step, per the "reversed wheel"
        // cases.
        a.HasVerticalStepWheel = k.reversed_wheel;
        p.DirectorsOn();
        // The mode and the values are planted after this step, so the record is what sees them.
        p.Step();
        a.ActiveVerticalMode = k.mode;
        a.SelectedVerticalSpeed = 5.08;  // 1000 ft/min
        a.HoldPitch = 0.1;
        p.Send("Autopilot.SelectedChange", kStep, 1.0);
        if (k.mode == ap::kVerticalSpeed)
            EXPECT_NEAR(a.SelectedVerticalSpeed, 5.08 + k.expected_change * 0.508, 1e-12) << k.what;
        else
            EXPECT_EQ(a.HoldPitch, 0.1 + k.expected_change * 0.003490658503988659) << k.what;
    }
    // A speed mode steps the speed.
    PANEL(p, "");
    p.DirectorsOn();
    a.ActiveVerticalMode = ap::kVerticalAirspeed;
    // 0.51444… converts knots to m/s. A step of 2 under airspeed mode moves the selection from 100
    // to 102 knots.
    a.SelectedAirspeed = 100.0 * 0.5144444444444445;
    p.Send("Autopilot.SelectedChange", kStep, 2.0);
    EXPECT_NEAR(a.SelectedAirspeed, 102.0 * 0.5144444444444445, 1e-9);
}

// ---- bank limit, unit switches ----

TEST(AutopilotAdvancedPanel, BankLimitTogglesAndSteps)
{
    PANEL(p, "");
    const struct
    {
        uint32 flags;
        float64 value, expected;
    } sequence[] = {
        {kToggle, 1.0, 0.24434609527920614}, {kToggle, 1.0, 0.0},   {kStep, 1.0, 0.08726646259971647},
        {kStep, -1.0, 0.0},                  {kStep, 0.95, 0.08726646259971647}, {kStep, 20.0, 0.43633},
    };
    for (const auto& k : sequence)
    {
        p.Send("Autopilot.BankLimit", k.flags, k.value);
        EXPECT_EQ(a.BankLimit, k.expected) << k.flags << " " << k.value;
    }
}

TEST(AutopilotAdvancedPanel, TrackAndPathAngleButtonsToggle)
{
    PANEL(p, On("HasBasicModeFlightPathAngle"));
    p.Send("Autopilot.UseTrack", kToggle);
    EXPECT_TRUE(a.UseTrack);
    p.Send("Autopilot.UseFlightPathAngle", kToggle);
    EXPECT_TRUE(a.UseFlightPathAngle);
    p.Send("Autopilot.UseTrackAndFlightPathAngle", kToggle);
    EXPECT_FALSE(a.UseTrack || a.UseFlightPathAngle);
    // A press of UseTrack does nothing. Only the toggle changes it.
    p.Send("Autopilot.UseTrack", kPress);
    EXPECT_FALSE(a.UseTrack) << "only the toggle form";
}

// ---- modes ----

TEST(AutopilotAdvancedPanel, TheProtectedLandModeIgnoresModeButtonsNearTheGround)
{
    PANEL(p, On("HasProtectedLandMode") + "        <[float64][MinimumHeightApproachEngagement][100]>\n" +
                 "        <[zvgetinput<double>][InputGlideSlopeStrength][1]>\n" +
                 "        <[zvgetinput<double>][InputCourseDeviationStrength][1]>\n");
    // Radar height is 60, below the configured 100 engagement height. With localizer and glide
    // slope active, commands lock.
    a.InputRadarHeight.SetConstant(60.0);
    p.DirectorsOn();
    p.Step();
    a.ActiveLateralMode = ap::kLateralLocalizer;
    a.ActiveVerticalMode = ap::kVerticalGlideSlope;
    ASSERT_TRUE(a.CommandsLocked());
    // Mode buttons are ignored while locked. The UseTrack toggle still acts because it is not a
    // mode command.
    p.Send("Autopilot.Heading", kPress);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralLocalizer);
    p.Send("Autopilot.VerticalSpeed", kPress);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalGlideSlope);
    p.Send("Autopilot.UseTrack", kToggle);
    EXPECT_TRUE(a.UseTrack) << "not a mode command";

    // Above the engagement height the same button acts.
    a.InputRadarHeight.SetConstant(150.0);
    p.Step();
    ASSERT_FALSE(a.CommandsLocked());
    p.Send("Autopilot.Heading", kPress);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralTrack) << "on track since the toggle";
}

TEST(AutopilotAdvancedPanel, ApproachWithTheLocalizerCapturedOnlyArmsTheGlideSlope)
{
    PANEL(p, "        <[zvgetinput<double>][InputApproachType][1]>\n"
             "        <[zvgetinput<double>][InputCourseDeviationStrength][1]>\n"
             "        <[zvgetinput<double>][InputGlideSlopeStrength][1]>\n");
    p.DirectorsOn();
    p.Step();
    // Confirms the InputApproachType constant reached ApproachType before the approach button is
    // tried.
    ASSERT_EQ(a.ApproachType, 1);
    a.ActiveLateralMode = ap::kLateralLocalizer;
    a.ActiveVerticalMode = ap::kVerticalSpeed;
    a.ArmedLateralMode = ap::kLateralOff;
    a.ArmedApproachMode = ap::kVerticalOff;
    // With the localizer already active, Approach arms only the glide slope capture and leaves
    // both active modes alone.
    p.Send("Autopilot.Approach", kPress);
    EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalGlideSlopeCapture);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralLocalizer);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalSpeed);

    // Pressed again with the approach armed: disarmed.
    p.Send("Autopilot.Approach", kPress);
    EXPECT_EQ(a.OutputApproach(), 0.0);
}

TEST(AutopilotAdvancedPanel, ModeButtonsNeedTheDirectorsUnlessTheyTurnThemOn)
{
    PANEL(p, "");
    // Without directors, the heading button changes nothing and does not switch them on.
    p.Send("Autopilot.Heading", kPress);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralOff);
    EXPECT_FALSE(a.FlightDirectorSwitch0);

    // A second panel with FlightDirectorSetOnAnyInput, where the same press turns on both
    // directors and engages heading.
    panel q(On("FlightDirectorSetOnAnyInput"));
    ASSERT_TRUE(q.loaded()) << q.log();
    ap& b = q.a();
    q.Send("Autopilot.Heading", kPress);
    EXPECT_TRUE(b.FlightDirectorSwitch0 && b.FlightDirectorSwitch1 && b.FlightDirectorOn);
    EXPECT_EQ(b.ActiveLateralMode, ap::kLateralHeading);
    q.Send("Autopilot.AltitudeHold", kPress);
    EXPECT_EQ(b.ActiveVerticalMode, ap::kVerticalHold);
    // Toggling altitude hold while it is active leaves hold mode.
    q.Send("Autopilot.AltitudeHold", kToggle);
    EXPECT_NE(b.ActiveVerticalMode, ap::kVerticalHold);
    // HeadingHold levels the wings and leaves nothing armed laterally.
    q.Send("Autopilot.HeadingHold", kPress);
    EXPECT_EQ(b.ActiveLateralMode, ap::kLateralLevel);
    EXPECT_EQ(b.ArmedLateralMode, ap::kLateralOff);
}

TEST(AutopilotAdvancedPanel, NavigationAndManagedHeadingArmAndDisarm)
{
    PANEL(p, On("HasNavigationSourceSelection"));
    p.DirectorsOn();
    // With the navigation source not the FMC, Navigation arms VOR navigation and a second press
    // disarms. With the FMC source it arms managed navigation.
    a.InputNavigationSourceIsFMC.SetConstant(0.0);
    p.Send("Autopilot.Navigation", kPress);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralNavigationVor);
    p.Send("Autopilot.Navigation", kPress);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralOff);
    a.InputNavigationSourceIsFMC.SetConstant(1.0);
    p.Send("Autopilot.Navigation", kPress);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralNavigationManaged);

    // ManagedHeading arms and disarms managed navigation by toggle. Once the route input drops to
    // 0 and a step passes, the press arms nothing.
    a.ArmedLateralMode = ap::kLateralOff;
    p.Send("Autopilot.ManagedHeading", kToggle);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralNavigationManaged);
    p.Send("Autopilot.ManagedHeading", kToggle);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralOff);
    a.InputRouteAvailable.SetConstant(0.0);
    p.Step();
    p.Send("Autopilot.ManagedHeading", kPress);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralOff) << "no route";
}

TEST(AutopilotAdvancedPanel, ThrustButtonSetsClimbOrDescentThrustAboveFourHundredFeet)
{
    PANEL(p, On("HasAutoThrottle"));
    p.DirectorsOn();
    // Thrust changes the mode only from armed. Climb vertical mode gives climb thrust and managed
    // descent gives descent thrust.
    a.SetAutoThrottleArm(true);
    a.ActiveVerticalMode = ap::kVerticalClimb;
    p.Send("Autopilot.Thrust", kPress);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleClimb);
    a.AutoThrottleMode = ap::kThrottleArm;
    a.ActiveVerticalMode = ap::kVerticalDescentManaged;
    p.Send("Autopilot.Thrust", kPress);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleDescent);
    a.AutoThrottleMode = ap::kThrottleArm;
    // A radar height of 100 m is about 328 ft, under the 400 ft floor, so the mode stays armed.
    a.InputRadarHeight.SetConstant(100.0);
    p.Send("Autopilot.Thrust", kPress);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleArm);
}

// ---- the airliner's glare shield ----

TEST(AutopilotAdvancedPanel, TheAirlinersGlareShieldDrivesItsAutopilot)
{
    simtest::options where;
    where.runway = true;
    where.altitude = 1.0;
    // The sample airliner sits on the runway at altitude 1, and its autopilot is looked up by
    // element name.
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner", where);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    ap* const found = sim->element<ap>("autopilot");
    ASSERT_NE(found, nullptr);
    ap& a = *found;
    // Five steps are needed before power-on has been applied from its bus.
    sim->step(5);
    ASSERT_TRUE(a.PowerOnApplied) << "powered by the essential bus";

    // Value form: the first director's switch on and off.
    sim->send_control("fd1_switch", "OnPush");
    sim->step(2);
    EXPECT_TRUE(a.FlightDirectorSwitch0 && a.FlightDirectorActive0 && a.FlightDirectorOn);
    sim->send_control("fd1_switch", "OnPull");
    sim->step(2);
    EXPECT_FALSE(a.FlightDirectorSwitch0 || a.FlightDirectorOn);

    // Step form: the heading knob turns the selection by whole degrees.
    const float64 heading = a.SelectedHeading;
    // One rotate moves the heading selection by one whole degree from the rounded current heading.
    sim->send_control("heading_knob", "OnRotate");
    sim->step();
    EXPECT_NEAR(a.SelectedHeading, std::round(heading / kDegree + 1.0) * kDegree, 1e-12);
    const float64 altitude = a.SelectedAltitude;
    sim->send_control("altitude_knob", "OnRotate");
    sim->step();
    // Only a change is checked; the size of the altitude increment is left open.
    EXPECT_NE(a.SelectedAltitude, altitude);

    // Toggle form: track and path angle together; push form: the autopilot cannot engage on the ground.
    sim->send_control("hdg_trk_button", "OnPush");
    sim->step();
    EXPECT_TRUE(a.UseTrack);
    // On the ground, AP1 leaves the autopilot disengaged.
    sim->send_control("ap1_button", "OnPush");
    sim->step();
    EXPECT_FALSE(a.AutopilotEngaged);
}

// Sink callback: treats the context pointer as an int counter and counts each event, ignoring the
// value.
void Count(void* counter, float64) { ++*static_cast<int*>(counter); }

TEST(AutopilotAdvancedPanel, TheAirlinersAnnunciatorShowsHeadingOnceEngaged)
{
    simtest::options where;
    where.altitude = 1500.0;
    where.speed = 120.0;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner", where);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    ap& a = *sim->element<ap>("autopilot");
    mode_annunciator_a320* const shown = sim->element<mode_annunciator_a320>("mode_annunciator");
    ASSERT_NE(shown, nullptr);
    sim->send_control("fd1_switch", "OnPush");
    sim->step(3);
    ASSERT_TRUE(a.FlightDirectorOn);
    // The directors' first modes must already have fired the mode-change output at least once.
    EXPECT_GE(sim->value("mode_changes.Output"), 1.0) << "the directors' first modes rang the chime";

    int lateral_changes = 0;
    // Replaces the annunciator's lateral-change event target with a counter.
    shown->EventModeChangeLateral.Replace(new zvvalue_sink_action<float64>(&lateral_changes, &Count), 0);
    a.ActiveLateralMode = ap::kLateralHold;
    sim->step(2);
    ASSERT_EQ(sim->text("mode_annunciator.OutputActiveLateralMode"), "HOLD");
    // The counter is reset after HOLD is shown, so only the change caused by the heading pull is
    // counted: exactly one.
    lateral_changes = 0;

    // Pulling the heading knob engages heading mode. The annunciator then shows HDG and signals a
    // single lateral change.
    sim->send_control("heading_knob", "OnPull");
    sim->step(3);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHeading);
    EXPECT_EQ(sim->text("mode_annunciator.OutputActiveLateralMode"), "HDG");
    EXPECT_EQ(lateral_changes, 1);
}
}  // namespace autopilot_panel_test
