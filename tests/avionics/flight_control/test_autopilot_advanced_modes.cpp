// The advanced autopilot's switching, mode selection, selected values and speed targets, called
// on an element placed in the harness with constant inputs. Each case names the capability flags
// it sets; everything else keeps its default.
#include "avionics/flight_control/autopilot_advanced.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace autopilot_modes_test
{
using ap = autopilot_advanced;

// Metres per foot; selected altitudes below are written in feet and scaled by it, so 10000 ft
// becomes 3048 m.
constexpr float64 kFoot = 0.3048;
// Metres per second per knot; airspeed steps and the go-around margin are counted in knots of this
// size.
constexpr float64 kKnot = 0.5144444444444445;

// Capability flags switched on, as description lines.
std::string On(std::initializer_list<const char*> flags)
{
    // Each flag name becomes one boolean line, indented to sit inside the autopilot block. An
    // empty list gives an empty string, which leaves every flag at its default.
    std::string lines;
    for (const char* flag : flags)
        lines += std::string("        <[bool][") + flag + "][true]>\n";
    return lines;
}

// The autopilot on a free body, placed at the given height.
class placed
{
public:
    // With a route, so that the placement's refresh keeps it.
    explicit placed(const std::string& settings, float64 altitude = 3000.0)
    {
        // Only the altitude of the placement is set: 3000 unless a case asks for another height,
        // such as sea level or the 30000 Pa height.
        simtest::options where;
        where.altitude = altitude;
        // The description holds a rigid body and the autopilot, which points at it through Body.
        // The settings are spliced in before the autopilot block's closing bracket, so flag lines
        // from On land among the autopilot's own fields.
        const std::string text = R"(    <[rigidbody][airframe][0]
        <[float64][Mass][500]>
        <[vector3_float64][InertiaLength][2 2 2]>
    >
    <[autopilot_advanced][ap][0]
        <[pointer][Body][airframe]>
        <[zvgetinput<double>][InputRouteAvailable][1]>
)" + settings + "    >\n";
        // The simulation owns both elements. The references returned by a() and body() point into
        // it and stay valid only while this placed object lives.
        sim = std::make_unique<simtest::simulation>(text, where);
    }
    bool loaded() const { return sim->loaded(); }
    const std::string& log() const { return sim->log(); }
    // The lookups use the names "ap" and "airframe" given in the description and dereference the
    // result unchecked, so call them only after loaded() is true, as PLACE makes sure.
    ap& a() const { return *sim->element<ap>("ap"); }
    rigidbody& body() const { return *sim->element<rigidbody>("airframe"); }
    aircraft& world() const { return sim->world(); }
    // Level flight along a direction of the local east-north plane.
    zvvector3d Fly(float64 east, float64 north)
    {
        // The velocity is east times the local east vector plus north times the local north vector
        // at the body's position, with a zero angular velocity. It is returned so that a caller
        // can derive the flown track from it.
        const zvvector3d p = body().position;
        const zvvector3d v = zvvec3::Add(zvvec3::Scale(zvgeo::EastVector(p), east), zvvec3::Scale(zvgeo::NorthVector(p), north));
        body().SetVelocity(v, {0, 0, 0});
        return v;
    }

private:
    // Held by pointer because the simulation can only be built inside the constructor body, once
    // the description text is assembled.
    std::unique_ptr<simtest::simulation> sim;
};

// ASSERT_TRUE returns from the enclosing function, so PLACE works only in void test bodies.
// Because it declares `a`, it can appear once per scope; the looped cases get a fresh placement on
// each pass.
#define PLACE(name, settings)                   \
    placed name(settings);                      \
    ASSERT_TRUE(name.loaded()) << name.log();   \
    ap& a = name.a()

// ---- engagement (flags: none unless named) ----

TEST(AutopilotAdvancedModes, ChannelsEngageOneAtATimeOutsideAnApproach)
{
    PLACE(p, "");
    // Each toggle is paired with UpdateEngagement so that the overall AutopilotEngaged follows the
    // channel flags. Tests that call ToggleAutopilotChannel alone check only the channel flags.
    const auto toggle = [&](int32 channel) {
        a.ToggleAutopilotChannel(channel);
        a.UpdateEngagement();
    };
    toggle(0);
    EXPECT_TRUE(a.AutopilotEngaged0 && a.AutopilotEngaged);
    toggle(1);
    EXPECT_FALSE(a.AutopilotEngaged0) << "the second channel switches the first off";
    EXPECT_TRUE(a.AutopilotEngaged1 && a.AutopilotEngaged);

    // An ILS approach armed: two or three channels stay.
    a.ArmedLateralMode = ap::kLateralLocalizerCapture;
    // A localizer capture armed together with the glide slope makes OutputApproach report 1, the
    // state in which further channels may join the engaged one.
    a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
    ASSERT_EQ(a.OutputApproach(), 1.0);
    // Channel 1 is already on, so engaging 0 and then 2 here leaves all three engaged.
    toggle(0);
    toggle(2);
    EXPECT_TRUE(a.AutopilotEngaged0 && a.AutopilotEngaged1 && a.AutopilotEngaged2);

    // A FINAL approach flies on one channel.
    a.AutopilotEngaged0 = a.AutopilotEngaged2 = false;
    // Channels 0 and 2 are cleared by hand while 1 stays on. With FINAL armed, engaging 2 must
    // then drop channel 1.
    a.ArmedApproachMode = ap::kVerticalFinal;
    ASSERT_EQ(a.OutputApproach(), 1.0);
    toggle(2);
    EXPECT_FALSE(a.AutopilotEngaged0 || a.AutopilotEngaged1);
    EXPECT_TRUE(a.AutopilotEngaged2);

    // The last channel off: a voluntary disconnect without the master option.
    a.Pending[ap::kEventDisconnectVoluntary] = a.Pending[ap::kEventStateChanged] = false;
    // The two pending flags were cleared just before, so the checks see only the events raised by
    // this last toggle.
    toggle(2);
    EXPECT_FALSE(a.AutopilotEngaged);
    EXPECT_TRUE(a.Pending[ap::kEventDisconnectVoluntary] && a.Pending[ap::kEventStateChanged]);
    EXPECT_FALSE(a.Pending[ap::kEventDisconnectInvoluntary]);
}

TEST(AutopilotAdvancedModes, BelowFortyFeetAndUnderInhibitTogglesCannotEngage)
{
    // HasMasterInvoluntaryDisconnect is set here. Later in the case, it makes switching off the
    // last channel count as involuntary.
    PLACE(p, On({"HasMasterInvoluntaryDisconnect"}));
    a.ToggleAutopilotChannel(1);
    a.UpdateEngagement();
    ASSERT_TRUE(a.AutopilotEngaged1);

    // Inhibited, neither direction works.
    a.InputInhibit.SetConstant(0.5);
    // With the inhibit at 0.5, the toggles neither switch engaged channel 1 off nor engage channel
    // 0.
    a.ToggleAutopilotChannel(1);
    a.ToggleAutopilotChannel(0);
    EXPECT_TRUE(a.AutopilotEngaged1);
    EXPECT_FALSE(a.AutopilotEngaged0);

    // Below 40 ft a toggle only switches off, whatever the inhibit.
    a.BelowFortyFeet = true;
    // Below 40 ft, engaged channel 1 does switch off while channel 0 still cannot engage.
    a.ToggleAutopilotChannel(0);
    EXPECT_FALSE(a.AutopilotEngaged0);
    a.ToggleAutopilotChannel(1);
    EXPECT_FALSE(a.AutopilotEngaged1);
    a.InputInhibit.SetConstant(0.0);
    // With the inhibit back at zero, channel 2 still cannot engage, so the below-40-ft rule holds
    // on its own.
    a.ToggleAutopilotChannel(2);
    EXPECT_FALSE(a.AutopilotEngaged2);

    // Airborne again with the master option: switching the last channel off is involuntary.
    a.BelowFortyFeet = false;
    // Channel 1 is set directly, without UpdateEngagement, so only the channel flag and the master
    // option decide which disconnect event is raised.
    a.AutopilotEngaged1 = true;
    a.ToggleAutopilotChannel(1);
    EXPECT_TRUE(a.Pending[ap::kEventDisconnectInvoluntary]);
    EXPECT_FALSE(a.Pending[ap::kEventDisconnectVoluntary]);
    // An index with no channel changes no channel flag.
    a.ToggleAutopilotChannel(7);  // no such channel
    EXPECT_FALSE(a.AutopilotEngaged0 || a.AutopilotEngaged1 || a.AutopilotEngaged2);
}

TEST(AutopilotAdvancedModes, TheLastBarOffClearsTheModesAndLeavesTheAutothrottleInSpeed)
{
    const struct
    {
        bool mach;
        uint32 mode;
    } cases[] = {{false, ap::kThrottleSpeed}, {true, ap::kThrottleMach}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mach);
        PLACE(p, On({"HasAutoThrottle"}));
        // The director switch is turned on first and the modes set afterwards. Switching it back
        // off is then the last director going off.
        a.FlightDirectorSwitch0 = true;
        a.UpdateEngagement();
        ASSERT_TRUE(a.FlightDirectorOn);
        a.ArmedLateralMode = ap::kLateralNavigationManaged;
        a.ArmedApproachMode = ap::kVerticalFinal;
        a.AutoThrottleMode = ap::kThrottleClimb;
        a.AutoThrottleEngaged = true;
        a.UseMachNumber = c.mach;
        a.FlightDirectorSwitch0 = false;
        a.UpdateEngagement();
        EXPECT_FALSE(a.FlightDirectorOn);
        EXPECT_EQ(a.ActiveLateralMode, 0u);
        EXPECT_EQ(a.ArmedLateralMode, 0u);
        EXPECT_EQ(a.ActiveVerticalMode, 0u);
        EXPECT_EQ(a.ArmedVerticalMode, 0u);
        EXPECT_EQ(a.ArmedApproachMode, 0u);
        // The autothrottle leaves Climb for Speed or Mach according to UseMachNumber, and it stays
        // engaged.
        EXPECT_EQ(a.AutoThrottleMode, c.mode);
        EXPECT_TRUE(a.AutoThrottleEngaged);
    }
}

TEST(AutopilotAdvancedModes, ForwardLeversAcceptOnlyTheTakeoffModes)
{
    // Flags: HasAutoThrottle, HasAutoThrottleEngagesWithLever.
    PLACE(p, On({"HasAutoThrottle", "HasAutoThrottleEngagesWithLever"}));
    a.InputThrottle0.SetConstant(0.96);  // beyond the continuous-thrust detent of 0.95
    // With the lever beyond the detent, a Climb request is refused: the mode stays 0 and the
    // autothrottle disengaged.
    a.SetAutoThrottleMode(ap::kThrottleClimb);
    EXPECT_EQ(a.AutoThrottleMode, 0u);
    EXPECT_FALSE(a.AutoThrottleEngaged);
    // Take-off is accepted. It engages the autothrottle and locks the throttle at the current
    // lever input, 0.96.
    a.SetAutoThrottleMode(ap::kThrottleTakeoff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleTakeoff);
    EXPECT_TRUE(a.AutoThrottleEngaged && a.ThrottleLocked);
    EXPECT_EQ(a.ThrottleLockPosition, 0.96);

    // Alpha floor is set directly, with the lever back at 0.5. Each listed request must leave it
    // in place.
    a.AutoThrottleMode = ap::kThrottleAlphaFloor;
    a.InputThrottle0.SetConstant(0.5);
    for (const uint32 refused : {ap::kThrottleOff, ap::kThrottleArm, ap::kThrottleSpeed, ap::kThrottleTakeoff})
    {
        a.SetAutoThrottleMode(refused);
        EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleAlphaFloor) << refused;
    }
    // Of the modes tried, only hold-take-off replaces alpha floor.
    a.SetAutoThrottleMode(ap::kThrottleHoldTakeoff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleHoldTakeoff);
}

TEST(AutopilotAdvancedModes, ArmSwitchArmsEngagesAndSwitchesOff)
{
    PLACE(p, On({"HasAutoThrottle"}));
    // From mode 0 the arm switch arms, engages and locks the throttle, and raises the state-change
    // event.
    a.SetAutoThrottleArm(true);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleArm);
    EXPECT_TRUE(a.AutoThrottleEngaged && a.ThrottleLocked);
    EXPECT_TRUE(a.Pending[ap::kEventAutoThrottleStateChanged]);
    a.AutoThrottleMode = ap::kThrottleSpeed;
    // From Speed the switch changes nothing; switching it off then clears the mode, the engagement
    // and the lock.
    a.SetAutoThrottleArm(true);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleSpeed) << "only from mode 0";
    a.SetAutoThrottleArm(false);
    EXPECT_EQ(a.AutoThrottleMode, 0u);
    EXPECT_FALSE(a.AutoThrottleEngaged || a.ThrottleLocked);

    // Lever engagement on the ground arms only with the lever at the take-off detents.
    a.HasAutoThrottleEngagesWithLever = true;
    // BelowFortyFeet stands for the ground. With lever engagement, a lever at 0.9 is refused,
    // while 0.95 arms without engaging.
    a.BelowFortyFeet = true;
    a.ThrottleLeverPosition = 0.9;
    a.SetAutoThrottleArm(true);
    EXPECT_EQ(a.AutoThrottleMode, 0u);
    a.ThrottleLeverPosition = 0.95;
    a.SetAutoThrottleArm(true);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleArm);
    EXPECT_FALSE(a.AutoThrottleEngaged);
}

TEST(AutopilotAdvancedModes, GoAroundBelowFortyFeetDisconnectsAndAskForNoPhase)
{
    const struct
    {
        // For each height, the case gives the expected engagement afterwards, the flight phase
        // requested, and what remains of the two preselected speeds.
        bool below;
        bool engaged;
        int32 phase;
        float64 preselected;
    } cases[] = {{true, false, 0, 80.0}, {false, true, 6, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.below);
        PLACE(p, "");
        // The director and channel 1 are switched on. UpdateEngagement derives AutopilotEngaged
        // from them before the go-around.
        a.FlightDirectorSwitch0 = a.AutopilotEngaged1 = true;
        a.UpdateEngagement();
        a.PreselectedClimbSpeed = a.PreselectedCruiseSpeed = 80.0;
        a.BelowFortyFeet = c.below;
        // Below 40 ft, the go-around disconnects involuntarily, requests no phase and keeps both
        // preselected speeds at 80. Airborne, it stays engaged, requests phase 6 and clears both
        // speeds. Either way the lateral mode becomes go-around track.
        a.EnterGoAround();
        EXPECT_EQ(a.AutopilotEngaged, c.engaged);
        EXPECT_EQ(a.Pending[ap::kEventDisconnectInvoluntary], !c.engaged);
        EXPECT_EQ(a.PendingFlightPhase, c.phase);
        EXPECT_EQ(a.PreselectedClimbSpeed, c.preselected);
        EXPECT_EQ(a.PreselectedCruiseSpeed, c.preselected);
        EXPECT_EQ(a.ActiveLateralMode, ap::kLateralGoAroundTrack);
    }
}

TEST(AutopilotAdvancedModes, ADirectorFailureClearsEverything)
{
    PLACE(p, On({"HasAutoThrottle"}));
    a.FlightDirectorSwitch0 = a.AutopilotEngaged0 = true;
    a.UpdateEngagement();
    a.ArmedLateralMode = ap::kLateralNavigationManaged;
    a.VerticalNavigationActive = true;
    a.AutoThrottleEngaged = true;
    a.AutoThrottleMode = ap::kThrottleClimb;
    // The test names ResetModes the director-failure path. It disconnects involuntarily, raises
    // the failure event, zeroes every lateral and vertical mode, drops vertical navigation and
    // leaves the autothrottle in Speed.
    a.ResetModes();
    EXPECT_FALSE(a.AutopilotEngaged);
    EXPECT_TRUE(a.Pending[ap::kEventDisconnectInvoluntary] && a.Pending[ap::kEventFlightDirectorFailure]);
    // The sum of the four unsigned modes is zero only if each of them is zero.
    EXPECT_EQ(a.ActiveLateralMode + a.ArmedLateralMode + a.ActiveVerticalMode + a.ArmedVerticalMode, 0u);
    EXPECT_FALSE(a.VerticalNavigationActive);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleSpeed);
}

// ---- lateral modes ----

TEST(AutopilotAdvancedModes, HeadingModeKeepsOnlyArmedApproachCaptures)
{
    const struct
    {
        // Each case gives the armed lateral mode and whether heading mode keeps it, and with it
        // the armed glide slope.
        uint32 armed;
        bool kept;
    } cases[] = {
        {ap::kLateralLocalizerCapture, true},    {ap::kLateralBackCourseCapture, true},
        {ap::kLateralNavigationApproach, true},  {ap::kLateralNavigationManaged, false},
        {ap::kLateralNavigationVor, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.armed);
        PLACE(p, "");
        // FlightDirectorOn is set directly, as in the other mode tests, so the engagement logic is
        // not run first.
        a.FlightDirectorOn = true;
        a.ArmedLateralMode = c.armed;
        a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
        // Localizer, back-course and navigation-approach captures survive with the glide slope.
        // Managed navigation and VOR are cleared along with the approach mode.
        a.EngageHeadingMode();
        EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHeading);
        EXPECT_EQ(a.ArmedLateralMode, c.kept ? c.armed : 0u);
        EXPECT_EQ(a.ArmedApproachMode, c.kept ? ap::kVerticalGlideSlopeCapture : 0u);
    }
}

TEST(AutopilotAdvancedModes, LocalizerButtonStepsBackFromTheApproach)
{
    PLACE(p, "");
    a.FlightDirectorOn = true;
    a.ActiveLateralMode = ap::kLateralHeading;
    a.ArmedLateralMode = ap::kLateralLocalizerCapture;
    a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
    // With the glide slope armed, the first press drops only the glide slope. The second press
    // then disarms the localizer, and heading stays active throughout.
    a.ToggleLocalizer();
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralLocalizerCapture);
    EXPECT_EQ(a.ArmedApproachMode, 0u);
    a.ToggleLocalizer();
    EXPECT_EQ(a.ArmedLateralMode, 0u);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHeading);
    a.BelowFortyFeet = true;
    a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
    // Below 40 ft the button changes nothing, and the re-armed glide slope survives.
    a.ToggleLocalizer();
    EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalGlideSlopeCapture) << "nothing on the ground";
}

TEST(AutopilotAdvancedModes, ManagedApproachOnManagedNavigationIsActiveAtOnce)
{
    PLACE(p, "");
    a.FlightDirectorOn = true;
    // With ApproachType 4 and managed navigation already active, the approach goes active at once
    // with nothing armed laterally and FINAL armed vertically.
    a.ApproachType = 4;
    a.ActiveLateralMode = ap::kLateralNavigationManaged;
    a.EngageApproach(true);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralNavigationApproach);
    EXPECT_EQ(a.ArmedLateralMode, 0u);
    EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalFinal);
    // From heading it is only armed; switching off disarms it.
    a.ActiveLateralMode = ap::kLateralHeading;
    // From heading the same request only arms the navigation approach. A false request then
    // disarms it together with the approach mode.
    a.EngageApproach(true);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralNavigationApproach);
    a.EngageApproach(false);
    EXPECT_EQ(a.ArmedLateralMode, 0u);
    EXPECT_EQ(a.ArmedApproachMode, 0u);
}

TEST(AutopilotAdvancedModes, TheLocalizerCapturesAtOnceOnlyOffCentreAndOnCourse)
{
    // Flags: HasLocalizerHeadingSynchronization.
    const struct
    {
        // Each case gives the course deviation, the course offset in radians added to the flown
        // track, the signal strength, and whether an immediate capture is expected.
        float64 deviation, course_offset, strength;
        bool captured;
    } cases[] = {
        {0.0, 0.0, 1.0, false},    // exactly on the beam: armed only
        {0.05, 0.0, 1.0, true},   {-0.05, 0.1, 1.0, true},
        {0.1, 0.0, 1.0, false},   {0.05, 0.25, 1.0, false},
        {0.05, 0.0, 0.5, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        SCOPED_TRACE(c.course_offset);
        PLACE(p, On({"HasLocalizerHeadingSynchronization"}));
        // Flying 30 east and 60 north. The track used below is derived from the velocity returned
        // here.
        const zvvector3d v = p.Fly(30.0, 60.0);
        const zvvector3d at = p.body().position;
        // Passing east first and north second gives the angle measured from north towards east, a
        // heading-style track.
        const float64 track =
            zvmath::Atan2Positive(zvvec3::Dot(v, zvgeo::EastVector(at)), zvvec3::Dot(v, zvgeo::NorthVector(at)));
        a.FlightDirectorOn = true;
        a.ActiveLateralMode = ap::kLateralHeading;
        a.ApproachType = 1;
        a.InputCourseDeviation.SetConstant(c.deviation);
        a.InputCourseDeviationStrength.SetConstant(c.strength);
        // The selected course is the track plus the offset, so an offset of 0 means flying exactly
        // along the course.
        a.InputCourseSelected.SetConstant(track + c.course_offset);
        // With ApproachType 1, every case arms the glide slope. The expectations capture at once
        // only for a deviation of ±0.05 at strength 1 and an offset of at most 0.1. A zero or 0.1
        // deviation, a 0.25 offset or strength 0.5 leave heading active with the localizer armed.
        a.EngageApproach(true);
        EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalGlideSlopeCapture);
        if (c.captured)
        {
            EXPECT_EQ(a.ActiveLateralMode, ap::kLateralLocalizerCapture);
            EXPECT_EQ(a.ArmedLateralMode, 0u);
            // On capture, SelectedHeading is synchronized exactly to the selected course.
            EXPECT_EQ(a.SelectedHeading, track + c.course_offset);
        }
        else
        {
            EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHeading);
            EXPECT_EQ(a.ArmedLateralMode, ap::kLateralLocalizerCapture);
        }
    }
}

TEST(AutopilotAdvancedModes, ManagedHeadingArmsOnlyWithARoute)
{
    PLACE(p, On({"HasAutoThrottle"}));
    a.ActiveLateralMode = ap::kLateralHeading;
    a.ArmedLateralMode = ap::kLateralLocalizerCapture;
    a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
    // Without a route, arming managed heading leaves the armed localizer as it was.
    a.RouteAvailable = false;
    a.SetManagedHeadingArmed(true);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralLocalizerCapture);
    a.RouteAvailable = true;
    // With a route, managed navigation replaces the localizer, and the armed glide slope is
    // dropped.
    a.SetManagedHeadingArmed(true);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralNavigationManaged) << "the approach gives way";
    EXPECT_EQ(a.ArmedApproachMode, 0u);
    a.SetManagedHeadingArmed(false);
    EXPECT_EQ(a.ArmedLateralMode, 0u);
}

TEST(AutopilotAdvancedModes, AClimbRequestTakesThePreselectedSpeed)
{
    PLACE(p, On({"HasAutoThrottle"}));
    a.PreselectedClimbSpeed = a.PreselectedCruiseSpeed = 80.0;
    a.UseSpeedManaged = true;
    // The phase 2 request copies the preselected climb speed of 80 into SelectedAirspeed, turns
    // managed speed off and clears only the climb preselection. The later phase 5 request clears
    // the cruise preselection.
    a.RequestFlightPhase(2);
    EXPECT_EQ(a.PendingFlightPhase, 2);
    EXPECT_EQ(a.SelectedAirspeed, 80.0);
    EXPECT_FALSE(a.UseSpeedManaged);
    EXPECT_EQ(a.PreselectedClimbSpeed, 0.0);
    EXPECT_EQ(a.PreselectedCruiseSpeed, 80.0);
    a.RequestFlightPhase(5);
    EXPECT_EQ(a.PendingFlightPhase, 5);
    EXPECT_EQ(a.PreselectedCruiseSpeed, 0.0);
}

// ---- vertical modes and speed ----

TEST(AutopilotAdvancedModes, LevelChangeNearTheSelectionCapturesIt)
{
    const struct
    {
        float64 selected;
        // Each case gives the selected altitude and the active and armed vertical modes expected
        // after a level change from 3000.
        uint32 active, armed;
    } cases[] = {
        {3020.0, ap::kVerticalAltitudeCapture, 0u},  // within 100 ft
        {2975.0, ap::kVerticalAltitudeCapture, 0u},
        {4000.0, ap::kVerticalClimb, ap::kVerticalAltitudeCapture},
        {2000.0, ap::kVerticalDescent, ap::kVerticalAltitudeCapture},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selected);
        PLACE(p, "");
        a.FlightDirectorOn = true;
        // A selection 20 m or 25 m from 3000 lies within 100 ft (30.48 m), so it is captured at
        // once with AltitudeTarget set to it. A selection 1000 m away arms the capture behind a
        // climb or a descent, and the target stays at 0.
        a.Altitude = 3000.0;
        a.AltitudeTarget = 0.0;
        a.SelectedAltitude = c.selected;
        a.ActiveVerticalMode = ap::kVerticalSpeed;
        a.EngageLevelChange();
        EXPECT_EQ(a.ActiveVerticalMode, c.active);
        EXPECT_EQ(a.ArmedVerticalMode, c.armed);
        EXPECT_EQ(a.AltitudeTarget, c.active == ap::kVerticalAltitudeCapture ? c.selected : 0.0);
    }
}

TEST(AutopilotAdvancedModes, ManagedSpeedWithoutARouteInCruiseIsRefused)
{
    for (const bool mach : {false, true})
    {
        SCOPED_TRACE(mach);
        PLACE(p, "");
        a.FlightDirectorOn = true;
        a.RouteAvailable = false;
        // In phase 3 without a route, managed speed is refused. The target comes from the selected
        // speed, 120 or Mach 0.7 converted, and never from the managed 140; SelectedAirspeed keeps
        // 120.
        a.InputFlightPhase.SetConstant(3.0);
        a.InputManagedAirspeed.SetConstant(140.0);
        a.ActiveVerticalMode = ap::kVerticalHold;
        a.UseSpeedManaged = true;
        a.UseMachNumber = mach;
        a.SelectedAirspeed = 120.0;
        a.SelectedMachNumber = 0.7;
        a.EngageManagedSpeed();
        EXPECT_FALSE(a.UseSpeedManaged);
        EXPECT_EQ(a.TargetAirspeed, mach ? a.MachToAirspeed(0.7) : 120.0);
        EXPECT_EQ(a.SelectedAirspeed, 120.0);
    }
}

TEST(AutopilotAdvancedModes, SelectedSpeedInManagedClimbAndNavigationWithoutRouteChangeNothing)
{
    // Flags: HasAutoThrottle.
    PLACE(p, On({"HasAutoThrottle"}));
    a.FlightDirectorOn = true;
    a.ActiveVerticalMode = ap::kVerticalClimbManaged;
    a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
    a.UseSpeedManaged = a.VerticalNavigationActive = true;
    a.AutoThrottleEngaged = true;
    a.AutoThrottleMode = ap::kThrottleClimb;
    a.TargetAirspeed = 140.0;
    // The timer starts at -1, so any change the call makes to it would show in the snapshot.
    a.SelectedSpeedTimer = -1.0;
    // The snapshot holds the kDiscreteCount discrete values plus five continuous fields. Equal
    // snapshots show that a call changed none of them.
    const auto snapshot = [&] {
        std::vector<float64> z(ap::kDiscreteCount);
        a.GetDiscreteState(z.data());
        z.push_back(a.TargetAirspeed);
        z.push_back(a.SelectedAirspeed);
        z.push_back(a.SelectedSpeedTimer);
        z.push_back(a.TargetAirspeedFiltered);
        z.push_back(a.ArmedApproachMode);
        return z;
    };
    const std::vector<float64> before = snapshot();
    // In managed climb with vertical navigation and managed speed, engaging selected speed must
    // change nothing.
    a.EngageSelectedSpeed();
    EXPECT_EQ(snapshot(), before);

    a.VerticalNavigationActive = false;
    a.ActiveVerticalMode = ap::kVerticalHold;
    a.RouteAvailable = false;
    a.HasAdvancedVerticalNavigation = true;
    a.ConstrainedAltitude = 5000.0;
    const std::vector<float64> idle = snapshot();
    // Without a route, vertical navigation does not engage even with advanced vertical navigation
    // and a 5000 constraint.
    a.SetVerticalNavigation(true);
    EXPECT_EQ(snapshot(), idle);
    a.HasAdvancedVerticalNavigation = false;
    a.ConstrainedAltitude = 100.0;
    // With advanced vertical navigation off and the constraint at 100, neither setting nor
    // toggling vertical navigation changes anything.
    a.SetVerticalNavigation(true);
    a.ToggleVerticalNavigation();
    EXPECT_EQ(snapshot(), idle);
}

TEST(AutopilotAdvancedModes, VerticalNavigationArmsByTheConstrainedAltitude)
{
    // Flags: HasAdvancedVerticalNavigation (default on).
    const struct
    {
        // Each case gives the aircraft altitude, the cruise altitude, the expected active and
        // armed vertical modes and whether vertical navigation ends up active.
        float64 altitude;
        float64 cruise;
        uint32 active, armed;
        bool navigation;
    } cases[] = {
        {2000.0, 9000.0, ap::kVerticalHold, ap::kVerticalClimbManaged, true},
        {4000.0, 9000.0, ap::kVerticalHold, ap::kVerticalDescentManaged, true},  // no top of descent ahead
        {3010.0, 9000.0, ap::kVerticalAltitudeCapture, 0u, false},               // at a level away from cruise
        {3010.0, 3000.0, ap::kVerticalPathManaged, 0u, true},                    // at the cruise level
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.altitude);
        PLACE(p, "");
        a.FlightDirectorOn = true;
        a.ActiveVerticalMode = ap::kVerticalHold;
        a.Altitude = c.altitude;
        // The constraint is 3000 in every case, and a top-of-descent distance of -1 means none
        // lies ahead.
        a.ConstrainedAltitude = 3000.0;
        a.InputCruiseAltitude.SetConstant(c.cruise);
        a.InputManagedNextTopOfDescentIn.SetConstant(-1.0);
        // From 2000 the managed climb is armed and from 4000 the managed descent, with hold still
        // active. At 3010, 10 m off the constraint, the mode becomes altitude capture towards 3000
        // with navigation off when cruise is 9000, or managed path when the constraint is the
        // cruise level.
        a.SetVerticalNavigation(true);
        EXPECT_EQ(a.ActiveVerticalMode, c.active);
        EXPECT_EQ(a.ArmedVerticalMode, c.armed);
        EXPECT_EQ(a.VerticalNavigationActive, c.navigation);
        if (c.active == ap::kVerticalAltitudeCapture)
        {
            EXPECT_EQ(a.AltitudeTarget, 3000.0);
        }
    }
}

TEST(AutopilotAdvancedModes, ExpediteAndAltitudeHold)
{
    PLACE(p, "");
    a.FlightDirectorOn = true;
    a.Altitude = 3000.0;
    a.SelectedAltitude = 5000.0;
    a.UseMachNumber = true;
    // The selection lies 2000 above, so expedite climbs with the capture armed, managed speed on
    // and Mach off, and requests phase 2.
    a.EngageExpedite();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalClimbExpedite);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture);
    EXPECT_TRUE(a.UseSpeedManaged);
    EXPECT_FALSE(a.UseMachNumber);
    EXPECT_EQ(a.PendingFlightPhase, 2);

    a.VerticalNavigationActive = true;
    a.ArmedApproachMode = ap::kVerticalFinal;
    // Hold clears the armed vertical and approach modes and turns off managed speed and vertical
    // navigation. It targets the body's geometric altitude from its position, not the Altitude
    // field.
    a.EngageAltitudeHold();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalHold);
    EXPECT_EQ(a.ArmedVerticalMode, 0u);
    EXPECT_EQ(a.ArmedApproachMode, 0u);
    EXPECT_EQ(a.AltitudeTarget, zvgeo::Altitude(p.body().position));
    EXPECT_FALSE(a.UseSpeedManaged || a.VerticalNavigationActive);

    // The capture button arms far from the selection and captures near it.
    a.ArmAltitudeCapture(1.0);
    // An argument of 1.0 arms the capture while the selection is 2000 away, and 0.0 disarms it.
    // With the selection moved to 3005, 5 m away, 1.0 captures at once.
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture);
    a.ArmAltitudeCapture(0.0);
    EXPECT_EQ(a.ArmedVerticalMode, 0u);
    a.SelectedAltitude = 3005.0;
    a.ArmAltitudeCapture(1.0);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitudeCapture);
}

// ---- selected values ----

TEST(AutopilotAdvancedModes, AltitudeStepsGoToTheNextDetent)
{
    const struct
    {
        // Each case gives the starting altitude and the result in feet, plus the step direction.
        float64 from_feet, direction, to_feet;
    } cases[] = {
        {10050.0, 1.0, 11000.0}, {10050.0, -1.0, 10000.0}, {10000.0, 1.0, 11000.0},
        {10000.0, -5.0, 9000.0}, {49900.0, 1.0, 50000.0},  {100.0, -1.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from_feet);
        PLACE(p, "");
        // An altitude step input of 1.0 gives 1000-ft detents. From 10050, a step goes up to 11000
        // or down to 10000. From a detent it moves one detent, even for direction -5. The results
        // stop at 50000 and 0.
        a.InputAltitudeStep.SetConstant(1.0);
        a.SelectedAltitude = c.from_feet * kFoot;
        a.StepSelectedAltitude(c.direction);
        EXPECT_NEAR(a.SelectedAltitude, c.to_feet * kFoot, 1e-9);
        // The constrained altitude follows every step of the selection exactly.
        EXPECT_EQ(a.ConstrainedAltitude, a.SelectedAltitude);
    }
    PLACE(p, "");
    // Here the step input is left unset; from 3048 m, which is 10000 ft, a step up goes to 10100
    // ft.
    a.SelectedAltitude = 3048.0;
    a.StepSelectedAltitude(1.0);
    EXPECT_NEAR(a.SelectedAltitude, 10100 * kFoot, 1e-9) << "100-ft detents without the switch";
    // Worked example: (3048 + 0.3048) / 30.48 = 100.01, whose ceiling 101 times 30.48 gives
    // 3078.48 m. The extra foot lifts the value off the current detent, so a step from exactly on
    // one still advances.
    EXPECT_EQ(a.SelectedAltitude, std::ceil((3048.0 + 0.3048) / 30.48) * 30.48);
}

TEST(AutopilotAdvancedModes, AnAltitudeStepBehindAClimbTurnsItRound)
{
    // Flags: HasAltitudeStepCorrectedMode (default on).
    PLACE(p, "");
    a.FlightDirectorOn = true;
    // The aircraft at 3100 already sits above the selection of 3048 while climbing. Stepping the
    // selection down keeps it below, so the climb becomes a descent.
    a.Altitude = 3100.0;
    a.SelectedAltitude = 3048.0;
    a.ActiveVerticalMode = ap::kVerticalClimb;
    a.StepSelectedAltitude(-1.0);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalDescent);
    // With the basic reversion, a capture reverts to vertical speed.
    a.HasAltitudeStepRevertBasic = true;
    // With basic reversion, a capture interrupted by a step reverts to vertical speed and raises
    // the altitude-changed reversion event.
    a.ActiveVerticalMode = ap::kVerticalAltitudeCapture;
    a.StepSelectedAltitude(1.0);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalSpeed);
    EXPECT_TRUE(a.Pending[ap::kEventModeReversionVerticalAltitudeChanged]);
}

TEST(AutopilotAdvancedModes, VerticalSpeedStepsRoundToFiftyFeetPerMinute)
{
    PLACE(p, "");
    a.FlightDirectorOn = true;
    a.ActiveVerticalMode = ap::kVerticalSpeed;
    a.Altitude = 3000.0;
    a.SelectedAltitude = 5000.0;
    // 0.00508 is metres per second per foot per minute, so this is 1230 ft/min.
    a.SelectedVerticalSpeed = 1230 * 0.00508;
    // A zero step only rounds, here to the nearest 50 ft/min: 1230 becomes 1250 = 25 × 50, which
    // is 6.35 m/s.
    a.StepSelectedVerticalSpeed(0.0);
    EXPECT_EQ(a.SelectedVerticalSpeed, 25.0 * 50.0 * 0.00508);
    EXPECT_NEAR(a.SelectedVerticalSpeed, 6.35, 1e-13);
    EXPECT_EQ(a.TargetVerticalSpeed, a.SelectedVerticalSpeed);
    // Climbing towards the 5000 selection from 3000 arms the altitude capture.
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture) << "climbing towards the selection";
    // A step of -100 gives -30.48 m/s, which is -6000 ft/min. Descending away from a selection
    // above disarms the capture.
    a.StepSelectedVerticalSpeed(-100.0);
    EXPECT_NEAR(a.SelectedVerticalSpeed, -30.48, 1e-12);
    EXPECT_EQ(a.ArmedVerticalMode, 0u) << "pointing away";

    // The path angle in tenths of a degree, at most 9.9 deg.
    a.ActiveVerticalMode = ap::kVerticalFlightPathAngle;
    a.SelectedFlightPathAngle = 0.0;
    // Steps count in tenths of a degree, with the result in radians: 25 steps from 0 give 2.5°.
    // The 1000-step jump stops at 9.9°, built exactly as 99 × 0.1 degrees.
    a.StepSelectedFlightPathAngle(25.0);
    EXPECT_NEAR(a.SelectedFlightPathAngle, 2.5 * 0.017453292519943295, 1e-15);
    a.StepSelectedFlightPathAngle(1000.0);
    EXPECT_EQ(a.SelectedFlightPathAngle, 99.0 * 0.1 * 0.017453292519943295);
}

TEST(AutopilotAdvancedModes, SelectedSpeedsStayWithinTheirLimits)
{
    PLACE(p, "");
    const struct
    {
        // Each case gives the airspeed requested and the airspeed expected to be kept.
        float64 set, selected;
    } cases[] = {{10.0, 51.44444}, {std::nan(""), 51.44444}, {120.0, 120.0}, {400.0, 205.26333}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set);
        // 10 and NaN both give the same lower value, 120 is kept and 400 is capped. The Mach
        // number is recomputed from the kept airspeed each time.
        a.SetSelectedAirspeed(c.set);
        EXPECT_EQ(a.SelectedAirspeed, c.selected);
        EXPECT_EQ(a.SelectedMachNumber, a.AirspeedToMach(c.selected));
    }
    // A Mach request of 0.3 is raised to 0.45, and the airspeed follows through MachToAirspeed.
    a.SetSelectedMachNumber(0.3);
    EXPECT_EQ(a.SelectedMachNumber, 0.45);
    EXPECT_EQ(a.SelectedAirspeed, a.MachToAirspeed(0.45));
    a.SelectedAirspeed = 100.0;
    // Airspeed steps count in knots, so 3 adds 3 × kKnot m/s to 100.
    a.StepSelectedAirspeed(3.0);
    EXPECT_EQ(a.SelectedAirspeed, 100.0 + 3.0 * kKnot);
    a.SelectedMachNumber = 0.6;
    // Mach steps are 0.01 each, so 2 steps take 0.6 to 0.62. A tolerance is used because 0.01
    // steps are not exact in binary; the airspeed then follows the new Mach number.
    a.StepSelectedMachNumber(2.0);
    EXPECT_NEAR(a.SelectedMachNumber, 0.62, 1e-15);
    EXPECT_EQ(a.SelectedAirspeed, a.MachToAirspeed(a.SelectedMachNumber));
}

// ---- conversions and profiles ----

TEST(AutopilotAdvancedModes, MachAndAirspeedConvertBothWaysAtTheStaticPressure)
{
    // The height of 30000 Pa in the standard atmosphere.
    float64 low = 0.0, high = 20000.0;
    // Bisection: pressure falls with height, so while the pressure at the midpoint is still above
    // 30000 the wanted height lies higher and low moves up. 80 halvings of 20000 m narrow the
    // interval below the spacing of doubles at these heights.
    for (int32 i = 0; i < 80; ++i)
    {
        const float64 mid = 0.5 * (low + high);
        (zvatmosphere::PressureAtAltitude(mid) > 30000.0 ? low : high) = mid;
    }
    const struct
    {
        float64 altitude, pressure;
    } heights[] = {{0.0, 101325.0}, {low, 30000.0}};
    for (const auto& h : heights)
    {
        SCOPED_TRACE(h.pressure);
        // The placement is built directly rather than through PLACE because it needs the altitude
        // argument and a const reference.
        placed p("", h.altitude);
        ASSERT_TRUE(p.loaded()) << p.log();
        const ap& a = p.a();
        // The placement must see the intended static pressure within one part per million, so the
        // conversions run where the test means them to.
        EXPECT_NEAR(p.world().GetPressureAt(p.body().position), h.pressure, 1e-6 * h.pressure);
        for (const float64 v : {30.0, 100.0, 180.0, 250.0})
            EXPECT_NEAR(a.MachToAirspeed(a.AirspeedToMach(v)), v, 1e-9 * v) << v;
        EXPECT_EQ(a.MachToAirspeed(0.0), 0.0);
        EXPECT_EQ(a.AirspeedToMach(0.0), 0.0);
    }
}

TEST(AutopilotAdvancedModes, ProfilesInterpolateBetweenTheirEnds)
{
    zvslist<zvvector2d> profile;
    // Three points pairing an altitude with an airspeed: 1000 to 100, 2000 to 150, 3000 to 160.
    const zvvector2d points[] = {{1000.0, 100.0}, {2000.0, 150.0}, {3000.0, 160.0}};
    profile.CopyFromRange(points, points + 3);
    const struct
    {
        float64 altitude, airspeed;
    } cases[] = {
        {500.0, 100.0},  {1000.0, 100.0}, {std::nan(""), 100.0}, {1500.0, 125.0},
        {2500.0, 155.0}, {3000.0, 160.0}, {9000.0, 160.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ap::InterpolateProfile(profile, c.altitude), c.airspeed) << c.altitude;
}

// ---- constraint and speed target ----

TEST(AutopilotAdvancedModes, AConstraintWithinTenFeetOfTheSelectionIsNone)
{
    const struct
    {
        // Each case gives the managed constraint, the flight phase, and the expected constrained
        // altitude and armed mode.
        float64 constraint;
        int32 phase;
        float64 constrained;
        uint32 armed;
    } cases[] = {
        {2997.0, 2, 3000.0, ap::kVerticalAltitudeCapture},
        {2990.0, 2, 2990.0, ap::kVerticalAltitudeConstraintCapture},
        {3003.0, 4, 3000.0, ap::kVerticalAltitudeCapture},
        {3010.0, 4, 3010.0, ap::kVerticalAltitudeConstraintCapture},
        {200000.0, 2, 3000.0, ap::kVerticalAltitudeCapture},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.constraint);
        PLACE(p, "");
        // Managed climb with the capture armed and a selection of 3000. A constraint within ten
        // feet (3.048 m), such as 2997 or 3003, counts as none and leaves the selection and the
        // plain capture. 10 m away it is kept and its own capture armed in phases 2 and 4; 200000
        // also falls back to the selection.
        a.ActiveVerticalMode = ap::kVerticalClimbManaged;
        a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
        a.SelectedAltitude = 3000.0;
        a.InputManagedAltitudeConstraint.SetConstant(c.constraint);
        a.InputFlightPhase.SetConstant(float64(c.phase));
        a.UpdateAltitudeConstraint();
        EXPECT_EQ(a.ConstrainedAltitude, c.constrained);
        EXPECT_EQ(a.ArmedVerticalMode, c.armed);
    }
}

TEST(AutopilotAdvancedModes, ManagedClimbCrossesOverToMach)
{
    // Flags: HasAutoThrottle, HasAutomaticMachCrossover (default on).
    const struct
    {
        float64 margin;  // managed airspeed above the airspeed of the managed Mach number
        bool mach;
    } cases[] = {{1.03, true}, {1.02, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.margin);
        PLACE(p, On({"HasAutoThrottle"}));
        // The airspeed matching Mach 0.78 at this placement. The managed airspeed is set just
        // above it by the case's margin.
        const float64 mach_airspeed = a.MachToAirspeed(0.78);
        a.InputManagedMachNumber.SetConstant(0.78);
        a.InputManagedAirspeed.SetConstant(mach_airspeed + c.margin);
        a.InputMaximumSpeed.SetConstant(300.0);
        a.Altitude = 3000.0;
        a.FlightDirectorOn = true;
        a.UseSpeedManaged = true;
        a.ActiveVerticalMode = ap::kVerticalClimbManaged;
        a.AutoThrottleEngaged = true;
        a.AutoThrottleMode = ap::kThrottleSpeed;
        // A margin of 1.03 switches to Mach and the Mach autothrottle mode, while 1.02 stays on
        // airspeed. In both cases the target is the lower value, the Mach-derived airspeed.
        a.UpdateSpeedTarget();
        EXPECT_EQ(a.UseMachNumber, c.mach);
        EXPECT_EQ(a.AutoThrottleMode, c.mach ? ap::kThrottleMach : ap::kThrottleSpeed);
        EXPECT_EQ(a.TargetAirspeed, mach_airspeed) << "the Mach number limits the airspeed";
    }
}

TEST(AutopilotAdvancedModes, GoAroundKeepsTenKnotsAboveTheInitialClimbSpeed)
{
    PLACE(p, "");
    // Phase 6 is the value EnterGoAround requests when airborne, here combined with the go-around
    // track and the take-off vertical mode.
    a.InputFlightPhase.SetConstant(6.0);
    a.InputManagedAirspeed.SetConstant(60.0);
    a.UseSpeedManaged = true;
    a.FlightDirectorOn = true;
    a.ActiveLateralMode = ap::kLateralGoAroundTrack;
    a.ActiveVerticalMode = ap::kVerticalTakeoff;
    a.GoAroundSpeed = 65.0;
    a.Altitude = 100.0;  // below the acceleration altitude
    // The go-around speed of 65 is reported unprotected, but the target rises to InitialClimbSpeed
    // plus 10 kt (10 × kKnot ≈ 5.1444 m/s), so 65 is below that floor. At 90 the go-around speed
    // itself is kept.
    a.UpdateSpeedTarget();
    EXPECT_EQ(a.TargetAirspeedUnprotected, 65.0);
    EXPECT_EQ(a.TargetAirspeed, a.InitialClimbSpeed + 5.144444444444445);
    a.GoAroundSpeed = 90.0;
    a.UpdateSpeedTarget();
    EXPECT_EQ(a.TargetAirspeed, 90.0);

    // Selected speed with the protections: held under the maximum and over the minimum.
    a.InputFlightPhase.SetConstant(3.0);
    a.UseSpeedManaged = false;
    a.HasSelectedHighSpeedProtection = a.HasSelectedLowSpeedProtection = true;
    a.HasProtectedSpeedInVerticalMode = true;
    a.InputMaximumSpeed.SetConstant(150.0);
    a.InputMinimumSpeed.SetConstant(70.0);
    a.ActiveVerticalMode = ap::kVerticalHold;
    const struct
    {
        float64 selected, target;
    } cases[] = {{180.0, 150.0}, {60.0, 70.0}, {100.0, 100.0}};
    for (const auto& c : cases)
    {
        // 180 is held to the maximum of 150, 60 is raised to the minimum of 70, and 100 passes
        // unchanged.
        a.SelectedAirspeed = c.selected;
        a.UpdateSpeedTarget();
        EXPECT_EQ(a.TargetAirspeed, c.target) << c.selected;
    }
}
}  // namespace autopilot_modes_test
