// The advanced autopilot's event step in the harness: the pending events and the flight phase it
// fires, the monitoring that keeps one channel, disconnects and syncs the directors, power-up
// with its settings, the approach state, trim and lever moves, and the refresh after placement.
#include "avionics/flight_control/autopilot_advanced.h"
#include "foundation/zvgeo.h"
#include "foundation/zvlink.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace autopilot_events_test
{
using ap = autopilot_advanced;

constexpr float64 kCruiseSpeed = 120.0;

// Every event output, by name, for the recorder.
const struct
{
    const char* name;
    // A pointer to member, so one table row reaches the same output on whichever autopilot
    // instance a harness builds; the row order has no effect on the firing order the tests check.
    zvsetoutput<float64> ap::*output;
} kOutputs[] = {
    {"FlightDirectorFailure", &ap::EventFlightDirectorFailure},
    {"ModeReversionLateral", &ap::EventModeReversionLateral},
    {"ModeReversionVerticalAltitudeChanged", &ap::EventModeReversionVerticalAltitudeChanged},
    {"ModeReversionVerticalNavigationLost", &ap::EventModeReversionVerticalNavigationLost},
    {"AutoThrottleStateChanged", &ap::EventAutoThrottleStateChanged},
    {"AutoThrottleDisconnectVoluntary", &ap::EventAutoThrottleDisconnectVoluntary},
    {"AutoThrottleDisconnectInvoluntary", &ap::EventAutoThrottleDisconnectInvoluntary},
    {"StateChanged", &ap::EventStateChanged},
    {"DisconnectVoluntary", &ap::EventDisconnectVoluntary},
    {"DisconnectInvoluntary", &ap::EventDisconnectInvoluntary},
    {"RaiseAttention", &ap::EventRaiseAttention},
    {"SetFlightPhase", &ap::EventSetFlightPhase},
    {"Trim", &ap::EventTrim},
    {"ThrottleMove0", &ap::EventThrottleMove0},
    {"ThrottleMove1", &ap::EventThrottleMove1},
    {"ThrottleMove2", &ap::EventThrottleMove2},
    {"ThrottleMove3", &ap::EventThrottleMove3},
};
// Sized from the table, so the harness's slot array grows with each row added to it.
constexpr size_t kOutputCount = sizeof kOutputs / sizeof kOutputs[0];

// One recorded firing: the output's table name and the value it carried. The defaulted equality
// lets a whole step's list be compared with EXPECT_EQ, element by element and in order.
struct fired
{
    std::string name;
    float64 value;
    bool operator==(const fired&) const = default;
};

// The autopilot on a free, level body at 3000 m, cruising at 120 m/s with a route, every event
// output recorded in firing order.
class cruise
{
public:
    // The settings text is spliced into the autopilot's block just before its closing bracket, so
    // each line of it becomes one more member setting. The altitude is used both for the placement
    // options and for InputAltitude0.
    explicit cruise(const std::string& settings = "", float64 altitude = 3000.0)
    {
        simtest::options where;
        where.altitude = altitude;
        // The kept InputAirspeed of 120 equals kCruiseSpeed, and the radar height of 3000 matches
        // the default placement altitude, so a harness built with defaults sits level and in
        // range.
        sim = std::make_unique<simtest::simulation>("    <[rigidbody][airframe][0]\n"
                                                    "        <[float64][Mass][1000]>\n"
                                                    "        <[vector3_float64][InertiaLength][3 3 3]>\n"
                                                    "    >\n"
                                                    "    <[autopilot_advanced][ap][0]\n"
                                                    "        <[pointer][Body][airframe]>\n"
                                                    "        <[zvgetinput<double>][InputRouteAvailable][1]>\n"
                                                    "        <[zvgetinput<double>][InputAirspeed][120]>\n"
                                                    "        <[zvgetinput<double>][InputRadarHeight][3000]>\n" +
                                                        settings + "    >\n",
                                                    where);
        // On a failed load the outputs stay unhooked; every test checks loaded() before touching
        // the element, and log() then holds the reason.
        if (!sim->loaded())
            return;
        // The refresh at the placement filtered the airspeed from 120 m/s.
        ap& e = a();
        // Held at the placement altitude for every later step unless a test sets it again.
        e.InputAltitude0.SetConstant(altitude);
        // Half thrust, the same value AutoThrottle() gives its two levers.
        e.ThrustCommand = 0.5;
        // Each output's sink gets its own slot with this harness and the row's name. Record reads
        // both back through the slot, so the slots, and the harness holding them, must stay at
        // their address while any sink can fire.
        for (size_t i = 0; i < kOutputCount; ++i)
        {
            slots[i] = {this, kOutputs[i].name};
            (e.*kOutputs[i].output).Replace(new zvvalue_sink_action<float64>(&slots[i], &Record), 0);
        }
    }
    bool loaded() const { return sim->loaded(); }
    const std::string& log() const { return sim->log(); }
    // Found by the element names given in the configuration text, "ap" and "airframe".
    ap& a() const { return *sim->element<ap>("ap"); }
    rigidbody& body() const { return *sim->element<rigidbody>("airframe"); }
    simtest::simulation& s() const { return *sim; }

    // One step; what it fired.
    std::vector<fired> Step()
    {
        // Cleared first so the returned list holds only what this one step fired, in firing order.
        calls.clear();
        sim->step();
        return calls;
    }
    // The names of the pending events and the flight phase one step fired, without the trim and
    // lever moves.
    std::vector<std::string> StepNames()
    {
        std::vector<std::string> names;
        // rfind with position 0 matches only at the start of the name, so every ThrottleMove0 to
        // ThrottleMove3 is dropped, as well as Trim.
        for (const fired& f : Step())
            if (f.name != "Trim" && f.name.rfind("ThrottleMove", 0) != 0)
                names.push_back(f.name);
        return names;
    }
    // Drops every pending event flag, so events that setup calls have queued do not show up in the
    // next step's list.
    void Quiet()
    {
        for (bool& pending : a().Pending)
            pending = false;
    }
    // All three channel flags are written, so channels not named are switched off.
    // UpdateEngagement then derives the combined engagement from them before the next step.
    void Engage(bool channel0, bool channel1 = false, bool channel2 = false)
    {
        a().AutopilotEngaged0 = channel0;
        a().AutopilotEngaged1 = channel1;
        a().AutopilotEngaged2 = channel2;
        a().UpdateEngagement();
    }
    // The body rolled by the bank angle about its forward axis towards north.
    void Bank(float64 bank)
    {
        // The matrix rows are the body's forward, left and top axes in world coordinates. At zero
        // bank, left is west and top is north cross west, which is up. A positive bank tilts the
        // left axis upward by sin(bank).
        const zvvector3d up = sim->world().GetUpVector();
        const zvvector3d north = zvgeo::NorthVector(body().position);
        const zvvector3d west = zvvec3::Scale(zvgeo::EastVector(body().position), -1.0);
        const zvvector3d left = zvvec3::Add(zvvec3::Scale(west, std::cos(bank)), zvvec3::Scale(up, std::sin(bank)));
        const zvvector3d top = zvvec3::Cross(north, left);
        body().rotation = {{north.x, north.y, north.z, left.x, left.y, left.z, top.x, top.y, top.z}};
        // The quaternion is rebuilt from the new matrix so both forms of the attitude agree.
        body().orientation = zvmath::MatrixToQuaternion(body().rotation);
    }

private:
    // The context handed to a sink as a raw pointer: which harness to append to and under which
    // name.
    struct slot
    {
        cruise* owner = nullptr;
        const char* name = "";
    };
    // Static so that it fits the sink's plain callback signature. The void pointer is always one
    // of this harness's slots.
    static void Record(void* object, float64 value)
    {
        const slot& s = *static_cast<slot*>(object);
        s.owner->calls.push_back({s.name, value});
    }

    std::unique_ptr<simtest::simulation> sim;
    slot slots[kOutputCount];
    // Filled by Record during a step and emptied by Step before the next one.
    std::vector<fired> calls;
};

// Declares the harness and an ap& named a. The ASSERT returns from the enclosing function on a
// failed load, so the macro fits only in functions returning void, such as test bodies.
#define CRUISE(name, settings)                \
    cruise name(settings);                    \
    ASSERT_TRUE(name.loaded()) << name.log(); \
    ap& a = name.a()

// One bool member setting line switched on, in the same indentation as the harness's own lines.
std::string On(const char* flag) { return std::string("        <[bool][") + flag + "][true]>\n"; }

// An autothrottle with two levers standing at half thrust.
std::string AutoThrottle()
{
    // The two levers stand at 0.5, the same as the harness's initial ThrustCommand, so engaging
    // the autothrottle starts with no gap between lever and thrust.
    return On("HasAutoThrottle") + "        <[zvgetinput<double>][InputThrottle0][0.5]>\n" +
           "        <[zvgetinput<double>][InputThrottle1][0.5]>\n";
}

// ---- pending events and the flight phase ----

TEST(AutopilotAdvancedEvents, PendingEventsFireOnceInTheirOrderAndTheFlightPhaseLast)
{
    // Every event is set pending before a single step, with a flight phase of 2.
    CRUISE(c, "");
    // Set in reverse order: the firing order is the element's own.
    const ap::event_index pending[] = {ap::kEventRaiseAttention, ap::kEventDisconnectInvoluntary,
                                       ap::kEventDisconnectVoluntary, ap::kEventStateChanged,
                                       ap::kEventAutoThrottleDisconnectInvoluntary,
                                       ap::kEventAutoThrottleDisconnectVoluntary, ap::kEventAutoThrottleStateChanged,
                                       ap::kEventModeReversionVerticalNavigationLost,
                                       ap::kEventModeReversionVerticalAltitudeChanged, ap::kEventModeReversionLateral,
                                       ap::kEventFlightDirectorFailure};
    // The table is walked in reverse, so a step that fired in setting order would fail the
    // comparison below.
    for (const ap::event_index e : pending)
        a.Pending[e] = true;
    a.PendingFlightPhase = 2;
    const std::vector<fired> expected = {
        {"FlightDirectorFailure", 1.0},
        {"ModeReversionLateral", 1.0},
        {"ModeReversionVerticalAltitudeChanged", 1.0},
        {"ModeReversionVerticalNavigationLost", 1.0},
        {"AutoThrottleStateChanged", 1.0},
        {"AutoThrottleDisconnectVoluntary", 1.0},
        {"AutoThrottleDisconnectInvoluntary", 1.0},
        {"StateChanged", 1.0},
        {"DisconnectVoluntary", 1.0},
        {"DisconnectInvoluntary", 1.0},
        {"RaiseAttention", 1.0},
        {"SetFlightPhase", 2.0},
    };
    // Each pending event carries 1.0. SetFlightPhase comes after all of them and carries the phase
    // number, 2.
    EXPECT_EQ(c.Step(), expected);
    // The step consumes what it sends: the phase goes back to kNoFlightPhase and every flag is
    // cleared.
    EXPECT_EQ(a.PendingFlightPhase, ap::kNoFlightPhase);
    for (const bool p : a.Pending)
        EXPECT_FALSE(p);
    EXPECT_TRUE(c.Step().empty()) << "nothing fires twice";
}

TEST(AutopilotAdvancedEvents, AFlightPhaseRequestedDuringTheStepIsSentAtItsEnd)
{
    CRUISE(c, "");
    // A request made before the step is queued like PendingFlightPhase and goes out once, at the
    // end of that step.
    a.RequestFlightPhase(2);
    EXPECT_EQ(c.Step(), (std::vector<fired>{{"SetFlightPhase", 2.0}}));
    EXPECT_EQ(a.PendingFlightPhase, ap::kNoFlightPhase);
}

// ---- one channel at a time ----

TEST(AutopilotAdvancedEvents, TwoChannelsInCruiseLeaveTheLowerOneButStayOnAnIlsApproach)
{
    CRUISE(c, "");
    // Each row gives the channels engaged, the armed approach, the active and armed modes, and
    // which channels should remain after one step.
    const struct
    {
        const char* what;
        bool channels[3];
        uint32 armed_approach, vertical, lateral, armed_lateral;
        bool expected[3];
    } cases[] = {
        {"cruise, 0 and 1", {true, true, false}, 0, 0, 0, 0, {true, false, false}},
        {"cruise, 1 and 2", {false, true, true}, 0, 0, 0, 0, {false, true, false}},
        {"cruise, all three", {true, true, true}, 0, 0, 0, 0, {true, false, false}},
        {"GS_CAPT armed", {true, true, false}, ap::kVerticalGlideSlopeCapture, ap::kVerticalSpeed, ap::kLateralHeading,
         ap::kLateralLocalizerCapture, {true, true, false}},
        {"in GS", {true, true, true}, 0, ap::kVerticalGlideSlope, ap::kLateralLocalizer, 0, {true, true, true}},
        {"go-around", {false, true, true}, 0, ap::kVerticalTakeoff, ap::kLateralGoAroundTrack, 0, {false, true, true}},
    };
    // Both receivers report full strength, so the approach rows below are not also cut by a lost
    // signal.
    a.InputGlideSlopeStrength.SetConstant(1.0);
    a.InputCourseDeviationStrength.SetConstant(1.0);
    for (const auto& k : cases)
    {
        // Disengaging first clears the state left by the previous row before its modes are
        // written.
        c.Engage(false);
        a.ArmedApproachMode = k.armed_approach;
        a.ActiveVerticalMode = k.vertical;
        a.ActiveLateralMode = k.lateral;
        a.ArmedLateralMode = k.armed_lateral;
        c.Engage(k.channels[0], k.channels[1], k.channels[2]);
        // The StateChanged queued by Engage is dropped, so a StateChanged in the step's list can
        // come only from a channel being released.
        a.Pending[ap::kEventStateChanged] = false;
        const std::vector<std::string> names = c.StepNames();
        EXPECT_EQ(a.AutopilotEngaged0, k.expected[0]) << k.what;
        EXPECT_EQ(a.AutopilotEngaged1, k.expected[1]) << k.what;
        EXPECT_EQ(a.AutopilotEngaged2, k.expected[2]) << k.what;
        EXPECT_TRUE(a.AutopilotEngaged) << k.what;
        // Exactly one channel kept means the step released the rest. For "cruise, 1 and 2",
        // channel 1 stays and 2 goes, and that step then fires StateChanged alone. Rows that keep
        // every channel fire nothing.
        const bool dropped = k.expected[0] + k.expected[1] + k.expected[2] == 1;
        EXPECT_EQ(names == std::vector<std::string>{"StateChanged"}, dropped) << k.what;
    }
}

// ---- involuntary disconnects ----

TEST(AutopilotAdvancedEvents, PilotInputDisconnectsUnlessWheelSteeringOrBelowItsThreshold)
{
    // From the table: a 0.25 deflection on aileron or elevator disconnects but 0.2 does not. The
    // rudder needs more, since 0.25 stays engaged and 0.31 disconnects. Wheel steering keeps a
    // 0.25 aileron engaged.
    CRUISE(c, "");
    const struct
    {
        const char* what;
        float64 aileron, elevator, rudder;
        bool steering;
        bool disconnects;
    } cases[] = {
        {"aileron 0.25", 0.25, 0.0, 0.0, false, true},
        {"elevator -0.25", 0.0, -0.25, 0.0, false, true},
        {"rudder 0.25", 0.0, 0.0, 0.25, false, false},
        {"rudder 0.31", 0.0, 0.0, 0.31, false, true},
        {"aileron 0.2", 0.2, 0.0, 0.0, false, false},
        {"aileron 0.25 with wheel steering", 0.25, 0.0, 0.0, true, false},
    };
    for (const auto& k : cases)
    {
        // Each row re-engages channel 0 and sets the fade to 1 before applying its inputs, so no
        // row inherits the previous row's disconnect.
        c.Engage(true);
        a.AutopilotFade = 1.0;
        a.InputAileron.SetConstant(k.aileron);
        a.InputElevator.SetConstant(k.elevator);
        a.InputRudder.SetConstant(k.rudder);
        a.InputTouchControlSteering.SetConstant(k.steering ? 1.0 : 0.0);
        a.ControlWheelSteering = k.steering;
        const std::vector<std::string> names = c.StepNames();
        EXPECT_EQ(!a.AutopilotEngaged, k.disconnects) << k.what;
        // An involuntary disconnect sends the state change first and then the disconnect, in the
        // element's fixed event order.
        const std::vector<std::string> involuntary = {"StateChanged", "DisconnectInvoluntary"};
        if (k.disconnects)
            EXPECT_EQ(names, involuntary) << k.what;
        else
            EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"Trim"}) << k.what;
    }
}

TEST(AutopilotAdvancedEvents, InhibitOverspeedAndUnderspeedDisconnect)
{
    CRUISE(c, "");
    const struct
    {
        const char* what;
        float64 inhibit, filtered_airspeed, thrust, radar_height;
        bool disconnects;
    } cases[] = {
        {"inhibited", 0.6, kCruiseSpeed, 0.5, 3000.0, true},
        {"over 6 kt above the maximum with thrust", 0.0, 174.91111 + 3.1, 0.5, 3000.0, true},
        {"over the maximum at idle", 0.0, 174.91111 + 3.1, 0.05, 3000.0, false},
        {"below the minimum", 0.0, 51.0, 0.5, 3000.0, true},
        {"below the minimum with climb thrust", 0.0, 51.0, 0.75, 3000.0, false},
        // On the glide slope with autoland, so that the minimum height lets it fly that low.
        {"below the minimum under 50 ft", 0.0, 51.0, 0.5, 15.0, false},
    };
    for (const auto& k : cases)
    {
        c.Engage(true);
        // Only the low-height row gets autoland and the glide slope with zero deviation; the
        // others fly without them.
        a.HasAutoLandCapabilities = k.radar_height < 100.0;
        if (a.HasAutoLandCapabilities)
        {
            a.ActiveVerticalMode = ap::kVerticalGlideSlope;
            a.InputGlideSlopeStrength.SetConstant(1.0);
            a.InputGlideSlopeDeviation.SetConstant(0.0);
        }
        a.InputInhibit.SetConstant(k.inhibit);
        a.InputAirspeed.SetConstant(k.filtered_airspeed);
        // The filtered value is set directly as well, so the check sees this row's speed within
        // this step and does not wait for the filter to settle.
        a.AirspeedFiltered = k.filtered_airspeed;
        // The thrust follows the levers: standing there, it stays.
        a.ThrustCommand = a.ThrottleLeverPosition = k.thrust;
        // Every lever, including those the configuration did not give, stands at the thrust, so
        // the autothrottle has no gap to close during the step.
        for (zvgetinput<float64>* lever : {&a.InputThrottle0, &a.InputThrottle1, &a.InputThrottle2, &a.InputThrottle3})
            lever->SetConstant(k.thrust);
        a.InputRadarHeight.SetConstant(k.radar_height);
        c.Step();
        EXPECT_EQ(!a.AutopilotEngaged, k.disconnects) << k.what;
    }
}

TEST(AutopilotAdvancedEvents, DisabledAutopilotDropsEverythingAndFailsTheDirectorsInOneStep)
{
    // The autothrottle harness, so that the disable can be seen to drop the autothrottle as well.
    CRUISE(c, AutoThrottle());
    c.Engage(true);
    a.SetAutoThrottleArm(true);
    ASSERT_TRUE(a.AutopilotEngaged && a.AutoThrottleEngaged && a.FlightDirectorOn);
    // One step with everything engaged first, so the disable below starts from a settled state.
    c.Step();
    ASSERT_TRUE(a.AutopilotEngaged && a.AutoThrottleEngaged);
    // An enable input of 0.4 already counts as disabled.
    a.InputEnable.SetConstant(0.4);
    const std::vector<std::string> names = c.StepNames();
    EXPECT_FALSE(a.AutopilotEngaged || a.AutoThrottleEngaged || a.ThrottleLocked || a.UseSpeedManaged);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleOff);
    EXPECT_FALSE(a.FlightDirectorOn || a.FlightDirectorActive0 || a.FlightDirectorActive1);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralOff);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalOff);
    // Everything goes in one step: the director failure first, then the state change and the
    // involuntary disconnect, in the element's fixed event order. The next step sends nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"FlightDirectorFailure", "StateChanged", "DisconnectInvoluntary"}));
    EXPECT_TRUE(c.StepNames().empty());
}

TEST(AutopilotAdvancedEvents, AttitudeBeyondItsLimitsDisconnectsButKeepsTheDirectors)
{
    CRUISE(c, "");
    const struct
    {
        const char* what;
        float64 bank;
        bool disconnects;
    } cases[] = {
        {"bank 40 deg", 40.0, false},
        {"bank 50 deg", 50.0, true},
        {"bank -50 deg", -50.0, true},
    };
    // Each row re-banks the body and re-engages, with director switch 0 on, before one step, so
    // only the bank decides the disconnect.
    for (const auto& k : cases)
    {
        // Degrees to radians: 50 degrees is about 0.873 rad.
        c.Bank(k.bank * 0.017453292519943295);
        c.Engage(true);
        a.FlightDirectorSwitch0 = true;
        a.UpdateEngagement();
        c.Step();
        EXPECT_EQ(!a.AutopilotEngaged, k.disconnects) << k.what;
        // The directors stay on after an attitude disconnect, unlike the disable case above.
        EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorActive0) << k.what;
    }
    // Pitch above the maximum and below the minimum.
    for (const float64 pitch_limit : {-0.01, 0.01})
    {
        c.Bank(0.0);
        c.Engage(true);
        if (pitch_limit < 0.0)
            a.MaximumPitch = pitch_limit;
        else
            a.MinimumPitch = pitch_limit;
        c.Step();
        EXPECT_FALSE(a.AutopilotEngaged) << pitch_limit;
        // Both limits are put back after each pass so that the next pass breaks only its own
        // limit.
        a.MaximumPitch = 0.5235987755982988;
        a.MinimumPitch = -0.3490658503988659;
    }
}

// ---- directors following their switches ----

TEST(AutopilotAdvancedEvents, ADirectorSwitchedOnOnTheGroundClearsTheModesFirst)
{
    CRUISE(c, "");
    // A radar height of 2 m sets BelowFortyFeet within one step, which is what makes the switch
    // below count as on the ground.
    a.InputRadarHeight.SetConstant(2.0);
    c.Step();
    ASSERT_TRUE(a.BelowFortyFeet);
    a.ActiveVerticalMode = ap::kVerticalAltitude;  // left over from earlier
    a.ArmedLateralMode = ap::kLateralNavigationManaged;
    a.FlightDirectorSwitch0 = true;
    // On the ground the directors also ask for the preflight phase.
    EXPECT_EQ(c.Step(), (std::vector<fired>{{"FlightDirectorFailure", 1.0}, {"SetFlightPhase", 0.0}}));
    EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorActive0);
    EXPECT_FALSE(a.FlightDirectorActive1);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalOff);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralOff);

    // Airborne with a mode the directors keep it: no reset.
    cruise d;
    ASSERT_TRUE(d.loaded()) << d.log();
    ap& b = d.a();
    b.ActiveVerticalMode = ap::kVerticalAltitude;
    b.InputCruiseAltitude.SetConstant(10000.0);  // held below the cruise level, so ALT stays ALT
    b.FlightDirectorSwitch1 = true;
    // An airborne director turned on keeps the active altitude mode, so nothing is sent.
    EXPECT_TRUE(d.StepNames().empty());
    EXPECT_TRUE(b.FlightDirectorOn && b.FlightDirectorActive1);
    EXPECT_EQ(b.ActiveVerticalMode, ap::kVerticalAltitude);
}

TEST(AutopilotAdvancedEvents, SpeedProtectionTakesTheDirectorsAwayAndGivesThemBack)
{
    // Speed protection is switched on, with an autothrottle whose levers stand at half thrust.
    CRUISE(c, On("HasAutomaticSpeedModeProtection") + AutoThrottle());
    a.FlightDirectorSwitch0 = a.FlightDirectorSwitch1 = true;
    a.UpdateEngagement();
    a.ActiveVerticalMode = ap::kVerticalClimb;
    a.SetAutoThrottleArm(true);
    a.SetAutoThrottleMode(ap::kThrottleClimb);
    // 2.1 m/s above the upper speed used in the overspeed rows.
    a.InputAirspeed.SetConstant(174.91111 + 2.1);
    // The setup calls have queued events, so they are cleared so that only the protection's own
    // events are counted.
    c.Quiet();
    const std::vector<std::string> names = c.StepNames();
    EXPECT_EQ(names, std::vector<std::string>{"RaiseAttention"});
    EXPECT_FALSE(a.FlightDirectorOn || a.FlightDirectorActive0 || a.FlightDirectorActive1);
    // Only the derived director state goes off; the switches keep their positions, which lets the
    // bars come back later without the pilot.
    EXPECT_TRUE(a.FlightDirectorSwitch0 && a.FlightDirectorSwitch1);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleSpeed);
    c.Step();
    EXPECT_FALSE(a.FlightDirectorOn) << "held off while the speed is still out";

    // Back at cruise speed, the directors follow their still-set switches again within one step.
    a.InputAirspeed.SetConstant(kCruiseSpeed);
    c.Step();
    EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorActive0 && a.FlightDirectorActive1);
}

// ---- approach signals ----

TEST(AutopilotAdvancedEvents, ApproachSignalLossesResetOrRevertTheModes)
{
    CRUISE(c, "");
    // Each row sets a lateral and a vertical mode with chosen deviations. It then expects either a
    // reset, seen as FlightDirectorFailure first, or the modes left after one step.
    const struct
    {
        const char* what;
        bool keep_modes;
        uint32 lateral, vertical;
        float64 course, glide, radar_height;
        bool reset;
        uint32 lateral_after, vertical_after;
    } cases[] = {
        {"localizer lost", false, ap::kLateralLocalizer, ap::kVerticalGlideSlope, 1.0, 0.0, 300.0, true, 0, 0},
        {"glide slope lost, modes kept", true, ap::kLateralLocalizer, ap::kVerticalGlideSlope, 0.0, -1.0, 300.0, false,
         ap::kLateralLocalizer, ap::kVerticalSpeed},
        {"localizer lost, modes kept", true, ap::kLateralLocalizer, ap::kVerticalGlideSlope, 0.96, 0.0, 300.0, false,
         ap::kLateralHeading, ap::kVerticalSpeed},
        {"flare too high", true, ap::kLateralLocalizer, ap::kVerticalFlare, 0.0, 0.0, 40.0, true, 0, 0},
        {"signals within limits", false, ap::kLateralLocalizer, ap::kVerticalGlideSlope, 0.95, -0.95, 300.0, false,
         ap::kLateralLocalizer, ap::kVerticalGlideSlope},
    };
    // Full signal strength, so only the deviation values decide each row.
    a.InputGlideSlopeStrength.SetConstant(1.0);
    a.InputCourseDeviationStrength.SetConstant(1.0);
    for (const auto& k : cases)
    {
        a.HasApproachKeepModes = k.keep_modes;
        a.FlightDirectorSwitch0 = true;
        a.UpdateEngagement();
        a.ActiveLateralMode = k.lateral;
        a.ActiveVerticalMode = k.vertical;
        // All armed modes are cleared so that no capture can take over during the row's step.
        a.ArmedLateralMode = a.ArmedVerticalMode = a.ArmedApproachMode = 0;
        a.InputCourseDeviation.SetConstant(k.course);
        a.InputGlideSlopeDeviation.SetConstant(k.glide);
        a.InputRadarHeight.SetConstant(k.radar_height);
        const std::vector<std::string> names = c.StepNames();
        // From the rows: a course deviation of 0.95 holds, while 0.96 or 1.0 is lost. With
        // keep-modes, losing the localizer gives heading and V/S, and losing the glide slope gives
        // V/S. Without keep-modes, losing the localizer resets. A flare at 40 m resets.
        EXPECT_EQ(!names.empty() && names[0] == "FlightDirectorFailure", k.reset) << k.what;
        if (k.reset)
            continue;  // the directors put their default modes back after a reset
        EXPECT_EQ(a.ActiveLateralMode, k.lateral_after) << k.what;
        EXPECT_EQ(a.ActiveVerticalMode, k.vertical_after) << k.what;
    }
}

TEST(AutopilotAdvancedEvents, AFinalApproachEndsAtTheMinimumAndRolloutChecksTheCourse)
{
    CRUISE(c, "");
    a.FlightDirectorSwitch0 = true;
    a.UpdateEngagement();
    a.ActiveLateralMode = ap::kLateralNavigationApproach;
    a.ActiveVerticalMode = ap::kVerticalFinal;
    // A minimum 20 m above the aircraft is already passed, so the final approach must end in this
    // step.
    a.InputMinimumDescentAltitude.SetConstant(a.Altitude + 20.0);
    EXPECT_EQ(c.StepNames(), std::vector<std::string>{"FlightDirectorFailure"});
    EXPECT_NE(a.ActiveVerticalMode, ap::kVerticalFinal);

    // Rollout above 40 ft goes back to the localizer capture; misaligned it resets.
    a.InputCourseSelected.SetConstant(1.0);
    a.InputHeading.SetConstant(1.2);
    a.ActiveLateralMode = ap::kLateralRollout;
    a.ActiveVerticalMode = ap::kVerticalSpeed;
    // At 3000 m the rollout is far above 40 ft, so it drops back to the localizer capture and
    // sends nothing.
    EXPECT_TRUE(c.StepNames().empty());
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralLocalizerCapture);
    a.InputHeading.SetConstant(1.0 + 0.35);
    a.ActiveLateralMode = ap::kLateralRollout;
    EXPECT_EQ(c.StepNames(), std::vector<std::string>{"FlightDirectorFailure"});
    EXPECT_NE(a.ActiveLateralMode, ap::kLateralRollout);
}

// ---- approach state ----

TEST(AutopilotAdvancedEvents, ApproachTypeAndCapabilityFollowTheReceiversAndChannels)
{
    // With source selection on, the type comes from the FMC flag and the receiver strengths
    // instead of InputApproachType.
    CRUISE(c, On("HasNavigationSourceSelection"));
    const struct
    {
        float64 fmc, glide, course, route;
        int32 type;
    } types[] = {
        {1.0, 1.0, 1.0, 1.0, 4}, {1.0, 1.0, 1.0, 0.0, 0}, {0.0, 0.02, 1.0, 1.0, 1},
        {0.0, 0.0, 0.02, 1.0, 2}, {0.0, 0.0, 0.0, 1.0, 0},
    };
    for (const auto& k : types)
    {
        a.InputNavigationSourceIsFMC.SetConstant(k.fmc);
        a.InputGlideSlopeStrength.SetConstant(k.glide);
        a.InputCourseDeviationStrength.SetConstant(k.course);
        a.InputRouteAvailable.SetConstant(k.route);
        a.UpdateApproachState();
        EXPECT_EQ(a.ApproachType, k.type) << k.fmc << " " << k.glide << " " << k.course << " " << k.route;
        EXPECT_EQ(a.RouteAvailable, k.route > 0.5);
    }
    a.HasNavigationSourceSelection = false;
    // Without selection the input is rounded: 1.6 gives type 2.
    a.InputApproachType.SetConstant(1.6);
    a.UpdateApproachState();
    EXPECT_EQ(a.ApproachType, 2);
    // A NaN type input gives 0. With it still NaN, losing the route then gives 1.
    a.InputApproachType.SetConstant(std::nan(""));
    a.UpdateApproachState();
    EXPECT_EQ(a.ApproachType, 0);
    a.InputRouteAvailable.SetConstant(0.0);
    a.UpdateApproachState();
    EXPECT_EQ(a.ApproachType, 1);

    // An ILS approach armed: the capability by channels and autoland equipment.
    a.ArmedLateralMode = ap::kLateralLocalizerCapture;
    a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
    const struct
    {
        bool autoland;
        bool channels[3];
        int32 capability;
    } capabilities[] = {
        {true, {false, false, true}, 1}, {false, {true, false, false}, 2}, {true, {true, false, false}, 3},
        {true, {true, true, false}, 4},  {true, {false, true, true}, 4},   {true, {true, false, true}, 3},
    };
    a.HasAutoThrottle = true;
    // An engaged autothrottle is held for every row, so only autoland and the channels vary.
    a.AutoThrottleEngaged = true;
    for (const auto& k : capabilities)
    {
        a.HasAutoLandCapabilities = k.autoland;
        a.AutopilotEngaged0 = k.channels[0];
        a.AutopilotEngaged1 = k.channels[1];
        a.AutopilotEngaged2 = k.channels[2];
        a.UpdateApproachState();
        EXPECT_EQ(a.ApproachCapability, k.capability)
            << k.autoland << k.channels[0] << k.channels[1] << k.channels[2];
    }
    // Disarming the approach drops the capability to 0 whatever the channels are.
    a.ArmedApproachMode = ap::kVerticalOff;
    a.UpdateApproachState();
    EXPECT_EQ(a.ApproachCapability, 0) << "no approach";
}

TEST(AutopilotAdvancedEvents, LosingTheRouteRevertsTheManagedModes)
{
    CRUISE(c, "");
    a.FlightDirectorSwitch0 = true;
    a.UpdateEngagement();
    a.ActiveLateralMode = ap::kLateralNavigationManaged;
    a.ActiveVerticalMode = ap::kVerticalDescentManaged;
    a.VerticalNavigationActive = true;
    a.InputRouteAvailable.SetConstant(0.0);
    const std::vector<std::string> names = c.StepNames();
    // Both managed modes revert within one step, the lateral first and the vertical second, each
    // with its own reversion event.
    EXPECT_EQ(names, (std::vector<std::string>{"ModeReversionLateral", "ModeReversionVerticalNavigationLost"}));
    EXPECT_FALSE(a.RouteAvailable || a.VerticalNavigationActive);
    EXPECT_NE(a.ActiveLateralMode, ap::kLateralNavigationManaged);
    EXPECT_NE(a.ActiveVerticalMode, ap::kVerticalDescentManaged);

    // Only armed: disarmed, with the final approach, and the capture armed instead.
    a.InputRouteAvailable.SetConstant(1.0);
    c.Step();
    a.ActiveVerticalMode = ap::kVerticalSpeed;
    a.ArmedVerticalMode = ap::kVerticalDescentManaged;
    a.ActiveLateralMode = ap::kLateralHeading;
    a.ArmedLateralMode = ap::kLateralNavigationApproach;
    a.ArmedApproachMode = ap::kVerticalFinal;
    a.InputRouteAvailable.SetConstant(0.0);
    // Modes that are only armed are dropped without any event. The managed descent is replaced by
    // an armed altitude capture, and the armed final approach goes too.
    EXPECT_TRUE(c.StepNames().empty());
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralOff);
    EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalOff);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture);
}

// ---- power ----

TEST(AutopilotAdvancedEvents, PowerOnSettingsApplyOncePerRiseOfThePower)
{
    // Power starts at 0, so the placement applies nothing. The settings then wait for the first
    // rise of InputPowered.
    cruise c("        <[zvgetinput<double>][InputPowered][0]>\n"
             "        <[float64][PowerOnSelectedAltitude][3000]>\n"
             "        <[float64][PowerOnSelectedVerticalSpeed][3.3]>\n"
             "        <[float64][PowerOnSelectedHeading][7]>\n"
             "        <[float64][PowerOnSetFlightDirectors][1]>\n");
    ASSERT_TRUE(c.loaded()) << c.log();
    ap& a = c.a();
    ASSERT_FALSE(a.PowerOnApplied);
    const float64 untouched = a.SelectedAltitude;
    // Still unpowered: the selection stays as placed and the director switches stay off.
    c.Step();
    EXPECT_EQ(a.SelectedAltitude, untouched);
    EXPECT_FALSE(a.FlightDirectorSwitch0);

    // 0.5 already counts as powered.
    a.InputPowered.SetConstant(0.5);
    c.Step();
    // 3000 m is 9842.5 ft, rounded to the nearest 100 ft.
    EXPECT_EQ(a.SelectedAltitude, 98.0 * 100.0 * 0.3048);  // 9800 ft
    EXPECT_NEAR(a.SelectedAltitude, 2987.04, 1e-9);
    // 3.3 m/s is 649.6 ft/min, rounded to the nearest 50 ft/min.
    EXPECT_EQ(a.SelectedVerticalSpeed, 13.0 * 50.0 * 0.00508);  // 650 ft/min
    // 7 rad is 401.07 degrees, rounded to 401 and wrapped below 360, which gives 41 degrees in
    // radians.
    EXPECT_NEAR(a.SelectedHeading, 401.0 * 0.017453292519943295 - 2.0 * 3.14159265358979323846, 1e-12);
    EXPECT_TRUE(a.FlightDirectorSwitch0 && a.FlightDirectorSwitch1);
    EXPECT_TRUE(a.PowerOnApplied);

    // A later change by the pilot survives further powered steps, because the settings apply only
    // on the rise.
    a.SelectedAltitude = 5000.0;
    c.Step();
    EXPECT_EQ(a.SelectedAltitude, 5000.0) << "applied once";
    EXPECT_TRUE(a.FlightDirectorOn) << "the bars followed their switches";

    // 0.4 counts as unpowered. The switches go off and the applied flag clears, but the selected
    // values stay as they were.
    a.InputPowered.SetConstant(0.4);
    c.Step();
    EXPECT_FALSE(a.FlightDirectorSwitch0 || a.FlightDirectorSwitch1);
    EXPECT_FALSE(a.PowerOnApplied);
    EXPECT_EQ(a.SelectedAltitude, 5000.0);

    // The next rise applies the settings again and overwrites the 5000 m.
    a.InputPowered.SetConstant(1.0);
    c.Step();
    EXPECT_EQ(a.SelectedAltitude, 98.0 * 100.0 * 0.3048) << "again at the next rise";
}

TEST(AutopilotAdvancedEvents, PowerOnSettingsBelowZeroFollowTheAircraft)
{
    // Negative altitude and heading, and a zero speed, take the aircraft's own values, rounded to
    // the same steps the positive settings use.
    cruise c("        <[zvgetinput<double>][InputPowered][0]>\n"
             "        <[float64][PowerOnSelectedAltitude][-1]>\n"
             "        <[float64][PowerOnSelectedHeading][-1]>\n"
             "        <[float64][PowerOnSelectedSpeed][0]>\n"
             "        <[float64][PowerOnUseTrack][1]>\n");
    ASSERT_TRUE(c.loaded()) << c.log();
    ap& a = c.a();
    a.InputAltitude0.SetConstant(1234.0);
    a.InputHeading.SetConstant(1.0);
    a.InputAirspeed.SetConstant(100.3);
    c.Step();
    a.InputPowered.SetConstant(1.0);
    c.Step();
    EXPECT_EQ(a.SelectedAltitude, 40.0 * 100.0 * 0.3048);  // 1234 m is 4048.6 ft
    // 1 rad is 57.3 degrees, rounded to the whole degree.
    EXPECT_EQ(a.SelectedHeading, 57.0 * 0.017453292519943295);
    // Rounded to the whole knot, then converted back to m/s.
    EXPECT_EQ(a.SelectedAirspeed, 195.0 * 0.5144444444444445);  // 100.3 m/s is 194.97 kt
    EXPECT_TRUE(a.UseTrack);
    // PowerOnSetFlightDirectors is not given here, so power-up leaves the switches alone.
    EXPECT_FALSE(a.FlightDirectorSwitch0) << "no director setting";
}

// ---- trim and levers ----

TEST(AutopilotAdvancedEvents, TrimIsSteppedWhileEngagedOutsideTheFlare)
{
    // Channel 0 is engaged once; each row only changes the vertical mode, the radar height and the
    // trim state.
    CRUISE(c, "");
    c.Engage(true);
    const struct
    {
        const char* what;
        float64 trim;
        uint32 vertical;
        bool fires;
    } cases[] = {
        {"large", 0.2, ap::kVerticalSpeed, true},
        {"large, down", -0.3, ap::kVerticalSpeed, true},
        {"in the flare", 0.2, ap::kVerticalFlare, false},
    };
    for (const auto& k : cases)
    {
        a.ActiveVerticalMode = k.vertical;
        // The flare row sits at 20 m so that the flare mode stays valid during its step.
        a.InputRadarHeight.SetConstant(k.vertical == ap::kVerticalFlare ? 20.0 : 3000.0);
        a.ElevatorTrim = k.trim;
        a.ElevatorDemand = 0.0;
        std::vector<fired> trim;
        for (const fired& f : c.Step())
            if (f.name == "Trim")
                trim.push_back(f);
        // The laws moved trim and demand during the step: the event reads them as it left them.
        const float64 f = std::fmin(std::fmax((a.ElevatorTrim + a.ElevatorDemand) / 2.0, -0.04), 0.04);
        if (!k.fires || !(std::fabs(f) > 0.01))
        {
            EXPECT_TRUE(trim.empty()) << k.what;
            // An empty list is accepted only in the flare or when the recomputed value was too
            // small to fire.
            EXPECT_TRUE(k.vertical == ap::kVerticalFlare || !(std::fabs(f) > 0.01)) << k.what;
            continue;
        }
        ASSERT_EQ(trim.size(), 1u) << k.what;
        EXPECT_EQ(trim[0].value, 0.01 * f) << k.what;
    }
}

TEST(AutopilotAdvancedEvents, AnEngagedAutothrottleMovesTheLeversTowardsItsThrust)
{
    CRUISE(c, On("HasAutoThrottle"));
    // The fourth lever at -1 lies outside 0 to 1; any move it gets is clamped to 0, so it can
    // never be the highest.
    const float64 levers[4] = {0.2, 0.6, 0.9995, -1.0};  // the last one absent
    zvgetinput<float64>* const inputs[4] = {&a.InputThrottle0, &a.InputThrottle1, &a.InputThrottle2, &a.InputThrottle3};
    for (int32 i = 0; i < 4; ++i)
        inputs[i]->SetConstant(levers[i]);
    a.SetAutoThrottleArm(true);
    a.SetAutoThrottleMode(ap::kThrottleSpeed);
    // A thrust of 1.2 is above every lever, so each lever that moves is pushed upward.
    a.ThrustCommand = 1.2;
    std::vector<fired> moves;
    for (const fired& f : c.Step())
        if (f.name.rfind("ThrottleMove", 0) == 0)
            moves.push_back(f);
    // The thrust state may move during the step: the moves read it as the step left it.
    const float64 t = a.ThrustCommand;
    std::vector<fired> expected;
    float64 highest = -1.0;
    for (int32 i = 0; i < 4; ++i)
    {
        // The rate is 2.5 times the gap, clamped to ±0.1, and applied as 0.01 of it. With the
        // thrust still at 1.2, the 0.9995 lever gets 2.5 × 0.2005 ≈ 0.50, which clamps to 0.1. It
        // moves by 0.001 to 1.0005, and the position clamps to 1.0.
        const float64 m = std::fmin(std::fmax(2.5 * (t - levers[i]), -0.1), 0.1);
        float64 position = levers[i];
        if (std::fabs(m) > 0.001)
        {
            expected.push_back({"ThrottleMove" + std::to_string(i), 0.01 * m});
            position = std::fmin(std::fmax(levers[i] + 0.01 * m, 0.0), 1.0);
        }
        // The lock position tracks the highest lever after its move.
        highest = std::fmax(highest, position);
    }
    EXPECT_EQ(moves, expected);
    EXPECT_GE(moves.size(), 3u);
    EXPECT_EQ(a.ThrottleLockPosition, highest);
    EXPECT_LE(a.ThrottleLockPosition, 1.0);

    // With the lever-engaged option, the same engaged autothrottle moves no lever in the next
    // step.
    a.HasAutoThrottleEngagesWithLever = true;
    for (const fired& f : c.Step())
        EXPECT_NE(f.name.rfind("ThrottleMove", 0), 0u) << "lever-engaged autothrust moves no lever";
}

// ---- refresh ----

TEST(AutopilotAdvancedEvents, RefreshSelectsTheAltitudeAheadOrAboveTheGround)
{
    // A step input of 1 makes the refresh select altitudes in 1000 ft steps of 304.8 m.
    CRUISE(c, "        <[zvgetinput<double>][InputAltitudeStep][1]>\n");
    const float64 here = c.s().world().GetAltitudeAt(c.body().position);
    const zvvector3d up = c.s().world().GetUpVector();
    const struct
    {
        const char* what;
        float64 radar_height, vertical_speed, expected;
    } cases[] = {
        {"climbing at 5000 ft", 1524.0, 5.0, std::ceil((here + 50.0) / 304.8) * 304.8},
        {"descending at 5000 ft", 1524.0, -5.0, std::floor((here - 50.0) / 304.8) * 304.8},
        {"level at 5000 ft", 1524.0, 0.0, std::round(here / 304.8) * 304.8},
    };
    for (const auto& k : cases)
    {
        a.InputRadarHeight.SetConstant(k.radar_height);
        c.body().velocity = zvvec3::Scale(up, k.vertical_speed);
        // Called directly, so each row's radar height and vertical velocity are read as they were
        // just set.
        a.Refresh();
        EXPECT_NEAR(a.SelectedAltitude, k.expected, 1e-9) << k.what;
        EXPECT_EQ(a.AltitudeTarget, a.SelectedAltitude) << k.what;
    }
    // Below 2500 ft: the ground elevation + 2500 ft, up to the next 1000 ft.
    a.InputRadarHeight.SetConstant(300.0);
    a.Refresh();
    const float64 ground = a.Altitude - 300.0;
    EXPECT_EQ(a.SelectedAltitude, std::ceil((ground + 762.0) / 304.8) * 304.8);
    EXPECT_GT(a.SelectedAltitude, ground + 762.0 - 1e-9);
    EXPECT_LT(a.SelectedAltitude, ground + 762.0 + 304.8);
    // 100-ft detents without the step input.
    a.InputAltitudeStep.SetConstant(0.0);
    a.InputRadarHeight.SetConstant(1524.0);
    c.body().velocity = zvvec3::Scale(up, 5.0);
    a.Refresh();
    EXPECT_NEAR(a.SelectedAltitude, std::ceil((here + 50.0) / 30.48) * 30.48, 1e-9);
}

TEST(AutopilotAdvancedEvents, RefreshDisengagesClearsAndStartsFromTheInitSettings)
{
    // The init settings engage the directors and the autothrottle and arm the approach, with a
    // configured speed of 150 m/s.
    CRUISE(c, On("InitFlightDirectorsOn") + On("InitAutoThrottleOn") + On("HasAutoThrottle") +
                  On("InitApproachArmed") + "        <[float64][SelectedAirspeed][150]>\n");
    c.Engage(true, true);
    a.ActiveLateralMode = ap::kLateralHeading;
    a.InputHeading.SetConstant(0.5);
    a.InputAltitude0.SetConstant(2000.0);
    a.InputApproachType.SetConstant(1.0);
    // Refresh disengages both channels that were engaged before it and starts again from the init
    // settings.
    a.Refresh();
    EXPECT_FALSE(a.AutopilotEngaged || a.AutopilotEngaged0 || a.AutopilotEngaged1);
    // A heading of 0.5 rad is 28.6 degrees, rounded to 29.
    EXPECT_EQ(a.SelectedHeading, 29.0 * 0.017453292519943295);
    EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorSwitch0 && a.FlightDirectorSwitch1);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralLocalizerCapture);
    EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalGlideSlopeCapture);
    // -2.54 m/s is a 500 ft/min descent.
    EXPECT_EQ(a.SelectedVerticalSpeed, -2.54);
    EXPECT_TRUE(a.AutoThrottleEngaged);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleSpeed);
    // The thrust restarts at half.
    EXPECT_EQ(a.ThrustCommand, 0.5);
    EXPECT_TRUE(a.ThrottleLocked);
    // At 2000 m the aircraft is below 10000 ft, so the configured 150 m/s gives way to 250 kt, 250
    // × 0.5144 ≈ 128.61 m/s.
    EXPECT_EQ(a.SelectedAirspeed, 128.61111111111111) << "250 kt below 10000 ft";
    // The filter restarts at the current airspeed input, 120 m/s.
    EXPECT_EQ(a.AirspeedFiltered, kCruiseSpeed);

    // Without power nothing but the disengagement.
    a.PowerOnApplied = false;
    c.Engage(true);
    a.ActiveLateralMode = ap::kLateralHeading;
    a.Refresh();
    EXPECT_FALSE(a.AutopilotEngaged || a.AutopilotEngaged0);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHeading);
}
}  // namespace autopilot_events_test
