// The guidance update of the advanced autopilot: lateral captures and reversions, vertical captures,
// lever take-off and go-around, managed vertical modes and landing. Most cases set the element's
// state and run one guidance piece on an element placed in the harness; the heading selection and
// the altitude capture are flown through harness steps. Each case names the flags it sets.
#include "avionics/flight_control/autopilot_advanced.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace autopilot_guidance_test
{
using ap = autopilot_advanced;

// Radians per degree; the tables write angles as multiples of it, so 350.0 * kDegree is 350
// degrees in the element's radian units.
constexpr float64 kDegree = 0.017453292519943295;
// Used by the heading-window rows to sit exactly on the edge where the expected selection changes
// by a full turn.
constexpr float64 kWideWindow = 6.265732014659643;  // 359 deg
// Fed to the element as its airspeed input and seeded into its filtered airspeed states. Later
// cases compare TargetAirspeedFiltered against it to check that an update left that filter alone.
constexpr float64 kAirspeed = 120.0;

// Builds the flag lines of the autopilot's configuration block, one "[bool][name][true]" entry per
// name. Each line is indented and ends in a newline so it fits inside the block that guided
// assembles. An empty list gives an empty string, so the element keeps its defaults. Duplicate
// names are emitted as given, as in the back-course case, which lists one name twice.
std::string Flags(std::initializer_list<const char*> flags)
{
    std::string lines;
    for (const char* flag : flags)
        lines += std::string("        <[bool][") + flag + "][true]>\n";
    return lines;
}

// The autopilot on a free body at 3000 m, powered and enabled, flying at a healthy airspeed.
class guided
{
public:
    // Builds an 800 kg rigid body and an autopilot bound to it through the Body pointer. The flag
    // lines are spliced in just before the autopilot block closes, and the harness options place
    // the body at 3000 m.
    explicit guided(const std::string& flags = "")
    {
        simtest::options where;
        where.altitude = 3000.0;
        sim = std::make_unique<simtest::simulation>(R"(    <[rigidbody][airframe][0]
        <[float64][Mass][800]>
        <[vector3_float64][InertiaLength][2 2 2]>
    >
    <[autopilot_advanced][ap][0]
        <[pointer][Body][airframe]>
)" + flags + "    >\n",
                                                    where);
        // On a failed load the constructor stops before touching the element, so loaded() must be
        // checked before a(). The GUIDED macro asserts exactly that and prints the harness log.
        if (!sim->loaded())
            return;
        // Constant inputs keep the element powered and enabled with a steady airspeed for every
        // update a case runs.
        ap& e = a();
        e.InputPowered.SetConstant(1.0);
        e.InputEnable.SetConstant(1.0);
        e.InputAirspeed.SetConstant(kAirspeed);
        // Seeding the three airspeed filter states with the input value starts the filters
        // settled, so no case sees a filter transient.
        for (const int state : {ap::kAirspeedFiltered, ap::kAirspeedFilteredSlow, ap::kTargetAirspeedFiltered})
            sim->set_state("ap", state, kAirspeed);
        // With no route, managed vertical modes cannot start unless a case sets RouteAvailable
        // itself, as the armed managed-mode cases show.
        e.RouteAvailable = false;
        // 600 m of radar height keeps the element well above the 12.192 m low-height mark and the
        // landing gates, unless a case lowers it.
        Airborne(600.0, 3000.0);
    }
    bool loaded() const { return sim->loaded(); }
    const std::string& log() const { return sim->log(); }
    // These accessors look the elements up by name on every call and dereference the result, so
    // they are only for a loaded harness.
    ap& a() const { return *sim->element<ap>("ap"); }
    rigidbody& body() const { return *sim->element<rigidbody>("airframe"); }
    simtest::simulation& harness() const { return *sim; }
    zvvector3d Up() const { return sim->world().GetUpVector(); }

    // Radar height and barometric altitude as the continuous update would take them.
    void Airborne(float64 radar_height, float64 altitude)
    {
        // Sets both the inputs and the fields the continuous update would derive from them, so
        // guidance pieces called directly see consistent values without a harness step.
        // BelowFortyFeet is true only below 12.192 m of radar height: 15.0 in the autoland case is
        // above it and 0.5 is below.
        ap& e = a();
        e.InputRadarHeight.SetConstant(radar_height);
        e.InputAltitude0.SetConstant(altitude);
        e.RadarHeight = radar_height;
        e.BelowFortyFeet = radar_height < 12.192;
        e.Altitude = altitude;
    }
    // Flight along a magnetic track (counted anticlockwise from east) with a vertical speed.
    void Fly(float64 magnetic_track, float64 ground_speed, float64 vertical_speed = 0.0)
    {
        // The magnetic track plus the world's magnetic variation gives the true track. Cosine goes
        // east and sine goes north, so with zero variation track 1.0 rad at 70 m/s is about 37.8
        // m/s east and 58.9 m/s north.
        const zvvector3d p = body().position;
        const float64 t = magnetic_track + sim->world().GetMagneticVariation();
        const zvvector3d level = zvvec3::Add(zvvec3::Scale(zvgeo::EastVector(p), std::cos(t) * ground_speed),
                                             zvvec3::Scale(zvgeo::NorthVector(p), std::sin(t) * ground_speed));
        // The vertical speed is added along world up, so the total speed is the square root of
        // ground speed squared plus vertical speed squared. The angular velocity is set to zero.
        body().SetVelocity(zvvec3::Add(level, zvvec3::Scale(Up(), vertical_speed)), {0, 0, 0});
    }
    // The flight director of side 0 on and one autopilot engaged, the way the panel does it.
    void Engage()
    {
        // Switch, then channel toggle, then UpdateEngagement. The heading-selection case asserts
        // that this sequence leaves the autopilot engaged in heading mode without any harness
        // step.
        a().FlightDirectorSwitch0 = true;
        a().ToggleAutopilotChannel(0);
        a().UpdateEngagement();
    }

private:
    std::unique_ptr<simtest::simulation> sim;
};

// Declares the fixture and a reference named a in the current scope. ASSERT_TRUE returns from the
// whole test on a load failure, not just from one loop pass. Inside a loop each pass builds a
// fresh harness. A later GUIDED at function scope can reuse the names because the loop's are out
// of scope by then.
#define GUIDED(name, flags)                   \
    guided name(flags);                       \
    ASSERT_TRUE(name.loaded()) << name.log(); \
    ap& a = name.a()

// ---- lateral ----

TEST(AutopilotAdvancedGuidance, HeadingSelectedFarToTheRightTurnsRight)
{
    GUIDED(g, "");
    // Heading input, flown track and PreviousHeading all end up at 2.0 rad, so the only asymmetry
    // is the selection.
    const float64 heading = 2.0;
    a.InputHeading.SetConstant(heading);
    g.Fly(heading, 100.0);
    g.Engage();
    ASSERT_TRUE(a.AutopilotEngaged);
    ASSERT_EQ(a.ActiveLateralMode, ap::kLateralHeading);
    // Headings grow anticlockwise, so subtracting 350 degrees puts the selection 350 degrees
    // clockwise: right the long way, or 10 degrees left the short way. The case checks that the
    // long way is kept.
    const float64 selected = heading - 350.0 * kDegree;  // headings count anticlockwise
    a.SelectedHeading = selected;
    // 100 full harness steps, with the velocity reset before each one, so the track stays at 2.0
    // rad whatever the commands do.
    for (int i = 0; i < 100; ++i)
    {
        g.Fly(heading, 100.0);
        g.harness().step();
    }
    EXPECT_EQ(a.SelectedHeading, selected) << "kept 350 deg to the right";
    // PreviousHeading holds the heading input seen by the last update.
    EXPECT_EQ(a.PreviousHeading, heading);
    // Positive bank commands are to the right here; a short-way turn to the left would give the
    // opposite sign.
    EXPECT_GT(a.FlightDirectorBankCommand, 0.05) << "a bank to the right";
    EXPECT_GT(a.BankCommand, 0.0);
}

TEST(AutopilotAdvancedGuidance, HeadingWindowIsAlmostATurnOnlyWhileTheAutopilotSelects)
{
    const float64 h = 2.0;
    // Rows give the engaged flag, lateral mode, PreviousHeading, the SelectedHeading set before
    // the call and the one expected after it. With the autopilot engaged in heading selection,
    // −350 and +358 degrees stay as set. Exactly ±kWideWindow is moved back by a full turn, so the
    // window is open at its edge.
    const struct
    {
        bool engaged;
        uint32 mode;
        float64 previous, selected, expected;
    } cases[] = {
        {true, ap::kLateralHeading, h, h - 350.0 * kDegree, h - 350.0 * kDegree},
        {true, ap::kLateralHeading, h, h + 358.0 * kDegree, h + 358.0 * kDegree},
        {true, ap::kLateralHeading, h, h + kWideWindow, h + kWideWindow - zvmath::kTwoPi},  // at the edge
        {true, ap::kLateralHeading, h, h - kWideWindow, h - kWideWindow + zvmath::kTwoPi},
        {true, ap::kLateralHeading, h - 170.0 * kDegree, h - 200.0 * kDegree, h - 200.0 * kDegree},
        {true, ap::kLateralHeading, h - 190.0 * kDegree, h - 200.0 * kDegree,
         h - 200.0 * kDegree + zvmath::kTwoPi},  // jumped
        {false, ap::kLateralHeading, h, h - 200.0 * kDegree, h - 200.0 * kDegree + zvmath::kTwoPi},
        {true, ap::kLateralHold, h, h - 200.0 * kDegree, h - 200.0 * kDegree + zvmath::kTwoPi},
        {true, ap::kLateralHold, h, h - 170.0 * kDegree, h - 170.0 * kDegree},
        {true, ap::kLateralHold, h, h + 180.0 * kDegree, h + 180.0 * kDegree - zvmath::kTwoPi},
    };
    for (const auto& c : cases)
    {
        // The trace is the selection's offset from the heading, in radians.
        SCOPED_TRACE(c.selected - h);
        GUIDED(g, "");
        a.InputHeading.SetConstant(h);
        // The −200 degree rows in heading mode differ only in PreviousHeading: from h−170 the
        // selection is kept, from h−190 it gains a full turn, as it also does when disengaged. In
        // hold, the selection is brought within a half turn of h: −200 becomes +160, −170 stays,
        // and +180 becomes −180.
        a.AutopilotEngaged = c.engaged;
        a.ActiveLateralMode = c.mode;
        a.PreviousHeading = c.previous;
        a.SelectedHeading = c.selected;
        // Called directly, with no harness step, so only the values set here and the constructor's
        // state feed it.
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.SelectedHeading, c.expected);
        // Every row expects PreviousHeading to become the heading input, whatever the window did
        // to the selection.
        EXPECT_EQ(a.PreviousHeading, h);
    }
}

TEST(AutopilotAdvancedGuidance, TrackSelectionUsesTheMagneticTrack)
{
    GUIDED(g, "");
    const float64 track = 1.0;
    g.Fly(track, 80.0);
    a.InputHeading.SetConstant(4.0);  // far from the track: only the track counts
    // With UseTrack set, the window and PreviousHeading work on the magnetic track from the body's
    // velocity, 1.0 rad here, instead of the 4.0 rad heading input.
    a.UseTrack = true;
    a.AutopilotEngaged = true;
    a.ActiveLateralMode = ap::kLateralTrack;
    a.PreviousHeading = track;
    // 300 degrees clockwise of the track is inside the window, so the selection must come back
    // unchanged.
    a.SelectedHeading = track - 300.0 * kDegree;
    a.UpdateLateralGuidance();
    EXPECT_EQ(a.SelectedHeading, track - 300.0 * kDegree);
    // Compared with a tolerance because the track is rebuilt from the velocity that Fly built,
    // which leaves only rounding between it and 1.0.
    EXPECT_NEAR(a.PreviousHeading, track, 1e-12);
}

TEST(AutopilotAdvancedGuidance, GroundTimerWheelSteeringAndWingsLevel)
{
    GUIDED(g, "");
    // A running ground timer with the body 600 m up from the constructor; the update resets it to
    // zero.
    a.GroundTime = 12.0;
    // With 0.6 of touch-control steering at this height the update turns ControlWheelSteering on.
    // The second half uses 0.5 low down and expects it off, so both the input and the height
    // differ between the halves.
    a.InputTouchControlSteering.SetConstant(0.6);
    a.InputHeading.SetConstant(0.7);
    a.ActiveLateralMode = ap::kLateralLevel;
    // LVL turns into heading hold because the freshly placed body has no bank, and HoldHeading
    // takes the 0.7 rad heading input.
    a.UpdateLateralGuidance();
    EXPECT_EQ(a.GroundTime, 0.0);
    EXPECT_TRUE(a.ControlWheelSteering);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHold) << "the placed body flies wings level";
    EXPECT_EQ(a.HoldHeading, 0.7);

    // Low on the ground the timer runs and LVL stays.
    g.Airborne(2.0, 10.0);
    a.GroundTime = 12.0;
    a.InputTouchControlSteering.SetConstant(0.5);
    a.ActiveLateralMode = ap::kLateralLevel;
    a.UpdateLateralGuidance();
    EXPECT_EQ(a.GroundTime, 12.0);
    EXPECT_FALSE(a.ControlWheelSteering);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralLevel);
}

// A localizer ahead: course 1 rad, signal valid and strong, 10 km to the transmitter.
void Localizer(guided& g, float64 deviation, float64 filtered)
{
    // Sets the course and signal inputs and writes the filtered deviation directly. The gap
    // between deviation and filtered is how the cases set a beam rate: equal values mean no rate,
    // as the no-rate row of the time-to-centre case shows.
    ap& a = g.a();
    a.InputCourseSelected.SetConstant(1.0);
    a.InputCourseValid.SetConstant(1.0);
    a.InputCourseDeviationStrength.SetConstant(1.0);
    a.InputNavigationSourceDistance.SetConstant(10000.0);
    a.InputCourseDeviation.SetConstant(deviation);
    a.CourseDeviationFiltered = filtered;
}

TEST(AutopilotAdvancedGuidance, AlignedLocalizerIsCapturedAtOnce)
{
    const struct
    {
        float64 track_error;
        bool captured;
    } cases[] = {{0.03, true}, {-0.049, true}, {0.3, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.track_error);
        GUIDED(g, "");
        Localizer(g, 0.04, 0.04);
        g.Fly(1.0 + c.track_error, 70.0);
        a.ActiveLateralMode = ap::kLateralHeading;
        a.ArmedLateralMode = ap::kLateralLocalizerCapture;
        // Only on capture must SelectedHeadingTimer go from −3 to 0 and flight phase 5 be
        // requested; without capture the timer stays at −3 and nothing is requested.
        a.ActiveTimeSelectedHeading = 20.0;
        a.SelectedHeadingTimer = -3.0;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, c.captured ? ap::kLateralLocalizerCapture : ap::kLateralHeading);
        EXPECT_EQ(a.ArmedLateralMode, c.captured ? ap::kLateralOff : ap::kLateralLocalizerCapture);
        EXPECT_EQ(a.PendingFlightPhase, c.captured ? 5 : ap::kNoFlightPhase);
        EXPECT_EQ(a.SelectedHeadingTimer, c.captured ? 0.0 : -3.0);
    }
}

TEST(AutopilotAdvancedGuidance, LocalizerFromTheSideIsCapturedAtTheInterceptTrack)
{
    GUIDED(g, "");
    const float64 track = 1.3;  // 0.3 rad off the course, closing on the beam
    g.Fly(track, 70.0);
    // Holds the intercept offset of the previous deviation step. It starts at 0, so a capture on
    // the very first step fails the check that the intercept was not reached earlier.
    float64 previous_intercept = 0.0;
    bool captured = false;
    // The deviation steps down from 0.90 to 0 by 0.01, with the filtered value 0.01 above it each
    // time so the beam always closes at the same rate. The loop stops at the first capture.
    for (int step = 90; step >= 0 && !captured; --step)
    {
        const float64 d = 0.01 * step;
        Localizer(g, d, d + 0.01);
        a.ActiveLateralMode = ap::kLateralHeading;
        a.ArmedLateralMode = ap::kLateralLocalizerCapture;
        // The offset is the track the element would fly to intercept, less the present track,
        // wrapped into −pi..pi so a crossing of the reciprocal cannot show a large offset. It is
        // read before the update so it matches the state that update decides on.
        const float64 intercept =
            zvmath::Wrap(a.CourseInterceptTrack(ap::kLateralLocalizerCapture) - track, -zvmath::kPi, zvmath::kPi);
        a.UpdateLateralGuidance();
        captured = a.ActiveLateralMode == ap::kLateralLocalizerCapture;
        if (captured)
        {
            // Capture must fall on the first step where the intercept track is within 0.01 rad of
            // the present track, and at a deviation between 0.4 and 0.6.
            EXPECT_LT(intercept, 0.01) << d;
            EXPECT_GE(previous_intercept, 0.01) << "not reached one deviation step earlier";
            EXPECT_LT(d, 0.6) << "within 30 s of the centre";
            EXPECT_GT(d, 0.4);
        }
        previous_intercept = intercept;
    }
    EXPECT_TRUE(captured);
}

TEST(AutopilotAdvancedGuidance, NegativeDeviationPassesTheTimeToCentreTest)
{
    // Flying 0.2 rad off the course so that the intercept track is reached at once: only the
    // time-to-centre test decides.
    const struct
    {
        float64 deviation, filtered;
        bool captured;
    } cases[] = {
        {-1.8, -1.9, true},     // deviation growing: negative time to centre
        {-1.8, -1.7, true},     // closing
        {-0.5, -0.51, true},
        {-1.8, -1.8, false},    // no rate: 1000 s
        {-1.95, -2.0, false},   // beyond 1.9
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        SCOPED_TRACE(c.filtered);
        GUIDED(g, "");
        Localizer(g, c.deviation, c.filtered);
        // The 1.2 rad track is 0.2 rad off the 1.0 rad course. −1.8 with no rate does not capture,
        // and −1.95 does not capture even while closing.
        g.Fly(1.2, 70.0);
        // ActiveLateralMode is left as placed; the rows that do not capture expect kLateralOff.
        a.ArmedLateralMode = ap::kLateralLocalizerCapture;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, c.captured ? ap::kLateralLocalizerCapture : ap::kLateralOff);
    }
}

TEST(AutopilotAdvancedGuidance, ArmedLocalizerCapturesTheBackCourseWhenHeadedDownIt)
{
    const struct
    {
        const char* flags;
        uint32 active;
        uint32 armed;
    } cases[] = {
        {"HasLocalizerBackCourse", ap::kLateralBackCourseCapture, ap::kLateralOff},
        {"HasLocalizerHeadingSynchronization", ap::kLateralHeading, ap::kLateralLocalizerCapture},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Both rows list HasLocalizerHeadingSynchronization, and the first adds
        // HasLocalizerBackCourse. Flying 0.05 rad off the reciprocal of the course, only that
        // first row captures, going to back-course capture with nothing armed. The other row keeps
        // heading mode with the localizer still armed.
        GUIDED(g, Flags({c.flags, "HasLocalizerHeadingSynchronization"}));
        Localizer(g, 0.02, 0.02);
        const float64 back_course = 1.0 + zvmath::kPi;
        g.Fly(back_course + 0.05, 70.0);
        a.InputHeading.SetConstant(back_course + 0.05);
        a.ActiveLateralMode = ap::kLateralHeading;
        a.SelectedHeading = back_course;
        a.ArmedLateralMode = ap::kLateralLocalizerCapture;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, c.active);
        EXPECT_EQ(a.ArmedLateralMode, c.armed);
        // The selection equals the back course before and after the call, so both rows check that
        // the update leaves it there.
        EXPECT_EQ(a.SelectedHeading, back_course) << "synchronised to the back course";
    }
}

TEST(AutopilotAdvancedGuidance, CaptureCompletesWhenCentredSteadyAndOnTrack)
{
    const struct
    {
        uint32 mode;
        float64 deviation, filtered, track;
        uint32 expected;
    } cases[] = {
        {ap::kLateralLocalizerCapture, 0.04, 0.04, 1.02, ap::kLateralLocalizer},  // track 1 + 0.5 d
        {ap::kLateralLocalizerCapture, 0.04, 0.04, 1.06, ap::kLateralLocalizerCapture},
        {ap::kLateralLocalizerCapture, 0.04, 0.035, 1.02, ap::kLateralLocalizer},         // rate 0.01
        {ap::kLateralLocalizerCapture, 0.04, 0.055, 1.02, ap::kLateralLocalizerCapture},  // rate -0.03
        {ap::kLateralLocalizerCapture, 0.1, 0.1, 1.05, ap::kLateralLocalizerCapture},
        {ap::kLateralBackCourseCapture, 0.04, 0.04, 1.0 + zvmath::kPi - 0.02, ap::kLateralBackCourse},
        {ap::kLateralBackCourseCapture, 0.04, 0.04, 1.0 + zvmath::kPi + 0.02, ap::kLateralBackCourseCapture},
    };
    // With a 0.04 deviation, the localizer rows complete at track 1.02 but not at 1.06, and a 0.1
    // deviation fails at 1.05. For the back course the sides flip: 0.02 rad below the reciprocal
    // completes and 0.02 above does not.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.track);
        GUIDED(g, "");
        Localizer(g, c.deviation, c.filtered);
        g.Fly(c.track, 70.0);
        a.ActiveLateralMode = c.mode;
        // Armed rollout must be cleared when the capture completes and kept otherwise, as the last
        // expectation checks.
        a.ArmedLateralMode = ap::kLateralRollout;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, c.expected);
        EXPECT_EQ(a.ArmedLateralMode, c.expected == c.mode ? ap::kLateralRollout : ap::kLateralOff);
    }
}

TEST(AutopilotAdvancedGuidance, LostCourseSignalDropsTheApproachModes)
{
    const struct
    {
        float64 strength;
        uint32 lateral, vertical, approach;
        uint32 vertical_after, approach_after;
        bool lost;
    } cases[] = {
        {0.005, ap::kLateralLocalizer, ap::kVerticalGlideSlope, 0, ap::kVerticalOff, 0, true},
        {0.005, ap::kLateralLocalizerCapture, ap::kVerticalAltitude, ap::kVerticalGlideSlopeCapture,
         ap::kVerticalAltitude, 0, true},
        {0.005, ap::kLateralNavigationVor, ap::kVerticalFinal, 0, ap::kVerticalOff, 0, true},
        {0.02, ap::kLateralLocalizer, ap::kVerticalGlideSlope, 0, ap::kVerticalGlideSlope, 0, false},
    };
    // Course strength 0.005 loses the course and 0.02 keeps it. A loss clears the active and armed
    // lateral modes and the armed glide-slope capture. GS and final go off while ALT stays, and
    // the vertical-lost event fires only when the vertical mode changed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lateral);
        GUIDED(g, "");
        Localizer(g, 0.0, 0.0);
        a.InputCourseDeviationStrength.SetConstant(c.strength);
        // The glide slope gets a strong signal so its own strength cannot drop a vertical mode;
        // only the course strength varies.
        a.InputGlideSlopeStrength.SetConstant(0.5);
        g.Fly(1.0, 70.0);
        a.ActiveLateralMode = c.lateral;
        a.ArmedLateralMode = ap::kLateralRollout;
        a.ActiveVerticalMode = c.vertical;
        a.ArmedApproachMode = c.approach;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, c.lost ? ap::kLateralOff : c.lateral);
        EXPECT_EQ(a.ArmedLateralMode, c.lost ? ap::kLateralOff : ap::kLateralRollout);
        EXPECT_EQ(a.ActiveVerticalMode, c.vertical_after);
        EXPECT_EQ(a.ArmedApproachMode, c.approach_after);
        EXPECT_EQ(a.Pending[ap::kEventModeReversionLateral], c.lost);
        EXPECT_EQ(a.Pending[ap::kEventModeReversionVerticalNavigationLost], c.vertical != c.vertical_after);
    }
}

TEST(AutopilotAdvancedGuidance, ManagedCrossTrackGrowingPast4630MetresDropsNavigation)
{
    const struct
    {
        float64 deviation, lateral_speed;
        uint32 vertical;
        bool dropped;
    } cases[] = {
        {5000.0, 20.0, ap::kVerticalDescentManaged, true},
        {-5000.0, -20.0, ap::kVerticalDescentManaged, true},
        {5000.0, -20.0, ap::kVerticalDescentManaged, false},  // coming back
        {4600.0, 20.0, ap::kVerticalDescentManaged, false},
        {5000.0, 20.0, ap::kVerticalAltitude, true},
    };
    // A 5000 m deviation with lateral speed of the same sign drops the mode on either side. 5000 m
    // with the speed heading back, or 4600 m, keeps it. A drop reverts to heading. With managed
    // descent, vertical goes to VS and VerticalNavigationActive clears; with ALT, the armed
    // capture is cleared instead.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        SCOPED_TRACE(c.lateral_speed);
        GUIDED(g, "");
        g.Engage();
        // Engage is used so that FlightDirectorOn is set, and the case asserts it before relying
        // on it.
        ASSERT_TRUE(a.FlightDirectorOn);
        a.ActiveLateralMode = ap::kLateralNavigationManaged;
        a.ActiveVerticalMode = c.vertical;
        a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
        a.VerticalNavigationActive = true;
        a.InputManagedLateralDeviation.SetConstant(c.deviation);
        a.InputManagedLateralSpeed.SetConstant(c.lateral_speed);
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.Pending[ap::kEventModeReversionLateral], c.dropped);
        EXPECT_EQ(a.ActiveLateralMode, c.dropped ? ap::kLateralHeading : ap::kLateralNavigationManaged);
        const bool managed_vertical = c.vertical == ap::kVerticalDescentManaged;
        EXPECT_EQ(a.Pending[ap::kEventModeReversionVerticalNavigationLost], c.dropped && managed_vertical);
        EXPECT_EQ(a.VerticalNavigationActive, !(c.dropped && managed_vertical));
        if (c.dropped)
        {
            EXPECT_EQ(a.ActiveVerticalMode, managed_vertical ? ap::kVerticalSpeed : ap::kVerticalAltitude);
        }
        if (c.dropped && !managed_vertical)
        {
            EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalOff);
        }
    }

    // The leg intercepted: the armed mode becomes active.
    GUIDED(g, "");
    a.ArmedLateralMode = ap::kLateralNavigationApproach;
    a.InputManagedLateralIntercepted.SetConstant(1.0);
    a.UpdateLateralGuidance();
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralNavigationApproach);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralOff);
}

TEST(AutopilotAdvancedGuidance, NavigationSourceKeepsOnlyItsOwnModes)
{
    // Without source selection an ILS takes over a managed approach.
    {
        GUIDED(g, "");
        g.Engage();
        // Approach type 1 without source selection: the update swaps the managed approach for
        // managed navigation, arms the LOC and GS captures, and turns final into VS with the
        // vertical-lost event.
        a.ApproachType = 1;
        a.ActiveLateralMode = ap::kLateralNavigationApproach;
        a.ActiveVerticalMode = ap::kVerticalFinal;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, ap::kLateralNavigationManaged);
        EXPECT_EQ(a.ArmedLateralMode, ap::kLateralLocalizerCapture);
        EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalGlideSlopeCapture);
        EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalSpeed);
        EXPECT_TRUE(a.Pending[ap::kEventModeReversionVerticalNavigationLost]);
    }
    // A radio source drops the managed modes and the managed path.
    const struct
    {
        uint32 lateral, vertical, approach;
        bool navigation;
        uint32 lateral_after, vertical_after;
        bool lost;
    } radio[] = {
        {ap::kLateralNavigationManaged, ap::kVerticalFinal, 0, false, ap::kLateralOff, ap::kVerticalOff, true},
        {ap::kLateralHeading, ap::kVerticalAltitude, ap::kVerticalPathManaged, true, ap::kLateralHeading,
         ap::kVerticalAltitude, false},
        {ap::kLateralHeading, ap::kVerticalPathManaged, 0, true, ap::kLateralHeading, ap::kVerticalOff, false},
    };
    // With InputNavigationSourceIsFMC at 0, a managed lateral mode goes off and its armed LOC
    // capture clears, while heading stays with LOC capture still armed. Every row clears the armed
    // approach and VerticalNavigationActive, drops final and path managed, and keeps ALT. Only the
    // first row, where final was active, raises the vertical-lost event.
    for (const auto& c : radio)
    {
        SCOPED_TRACE(c.vertical);
        GUIDED(g, Flags({"HasNavigationSourceSelection"}));
        a.InputNavigationSourceIsFMC.SetConstant(0.0);
        a.ActiveLateralMode = c.lateral;
        a.ArmedLateralMode = ap::kLateralLocalizerCapture;
        a.ActiveVerticalMode = c.vertical;
        a.ArmedApproachMode = c.approach;
        a.VerticalNavigationActive = c.navigation;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, c.lateral_after);
        EXPECT_EQ(a.ArmedLateralMode, c.lateral == c.lateral_after ? ap::kLateralLocalizerCapture : ap::kLateralOff);
        EXPECT_EQ(a.ArmedApproachMode, ap::kVerticalOff);
        EXPECT_EQ(a.ActiveVerticalMode, c.vertical_after);
        EXPECT_FALSE(a.VerticalNavigationActive);
        EXPECT_EQ(a.Pending[ap::kEventModeReversionVerticalNavigationLost], c.lost);
    }
    // The flight management as source drops the radio modes.
    {
        // Unlike the rows above, InputNavigationSourceIsFMC is not set. LOC and GS are dropped,
        // and the vertical-lost event fires but the lateral reversion event does not.
        GUIDED(g, Flags({"HasNavigationSourceSelection"}));
        Localizer(g, 0.0, 0.0);
        a.InputGlideSlopeStrength.SetConstant(0.5);
        a.ActiveLateralMode = ap::kLateralLocalizer;
        a.ActiveVerticalMode = ap::kVerticalGlideSlope;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, ap::kLateralOff);
        EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalOff);
        EXPECT_TRUE(a.Pending[ap::kEventModeReversionVerticalNavigationLost]);
        EXPECT_FALSE(a.Pending[ap::kEventModeReversionLateral]);
    }
}

TEST(AutopilotAdvancedGuidance, RunwayModeBecomesRunwayTrackOnceAirborne)
{
    const struct
    {
        uint32 armed;
        uint32 active;
    } cases[] = {{ap::kLateralOff, ap::kLateralRunwayTrack}, {ap::kLateralNavigationManaged, ap::kLateralOff}};
    for (const auto& c : cases)
    {
        GUIDED(g, "");
        // The body is already airborne at the constructor's 600 m radar height. Flying at 60 m/s
        // along 0.5 rad gives the track the first row copies.
        g.Fly(0.5, 60.0);
        a.ActiveLateralMode = ap::kLateralRunway;
        a.ArmedLateralMode = c.armed;
        a.GoAroundTrack = 2.0;
        a.UpdateLateralGuidance();
        EXPECT_EQ(a.ActiveLateralMode, c.active);
        EXPECT_EQ(a.ArmedLateralMode, c.armed);
        EXPECT_NEAR(a.GoAroundTrack, c.armed == ap::kLateralOff ? 0.5 : 2.0, 1e-12);
    }
}

// ---- vertical ----

TEST(AutopilotAdvancedGuidance, ClimbCapturesTheSelectedAltitude143MetresBelowIt)
{
    const float64 climb = 10.16;          // 2000 ft/min
    const float64 baro_offset = 40.0;     // barometric minus geometric altitude
    // Where 0.11 (remaining - 5 vz) falls below vz: 143.16 m at 2000 ft/min.
    const auto onset = [](float64 vz) { return vz / 0.11 + 5.0 * vz; };
    const struct
    {
        float64 radar_height;
        bool captures;
    } cases[] = {{600.0, true}, {121.0, false}};
    // 600 m of radar height captures. 121 m is under the 121.92 m gate of the next case, so
    // capture never starts and VS stays.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radar_height);
        GUIDED(g, "");
        g.Fly(1.0, 0.0, climb);
        g.Engage();
        a.ActiveVerticalMode = ap::kVerticalSpeed;
        a.SelectedVerticalSpeed = climb;
        a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
        const float64 start = zvgeo::Altitude(g.body().position) + baro_offset;
        // The selection is 160 m above the barometric start, so capture is expected about 17 m
        // into the climb.
        a.SelectedAltitude = start + 160.0;
        float64 remaining = 1000.0;
        float64 before = 0.0;
        float64 onset_before = 0.0;
        bool capturing = false;
        // The loop ends when no altitude remains, when ALT becomes active, or after 10000 steps.
        for (int i = 0; i < 10000 && remaining > 0.0 && a.ActiveVerticalMode != ap::kVerticalAltitude; ++i)
        {
            // Straight up, started so that gravity leaves 10.16 m/s when the event step looks.
            g.Fly(1.0, 0.0, climb);
            rigidbody& body = g.body();
            // Takes weight over mass times 0.002 off the velocity before the step. The capture
            // check, to within 1e-9, relies on this so the vertical speed reads exactly the climb
            // after the step.
            body.velocity = zvvec3::Subtract(body.velocity, zvvec3::Scale(body.Weight(), 0.002 / body.Mass));
            const float64 baro = zvgeo::Altitude(g.body().position) + baro_offset;
            // Radar height stays at the row value while the barometric altitude follows the body,
            // so the height gate is decided by the row alone.
            g.Airborne(c.radar_height, baro);
            // before and remaining hold the altitude to go on the previous and current step, so
            // the two checks pin the capture to one step.
            before = remaining;
            remaining = a.SelectedAltitude - baro;
            g.harness().step();
            // The event step sees the climb as the step left it.
            const float64 onset_now = onset(zvvec3::Dot(g.body().velocity, g.Up()));
            // At the first step with the capture mode active, remaining must be below the onset
            // for the climb then, and the previous remaining at or above the previous onset.
            if (!capturing && a.ActiveVerticalMode == ap::kVerticalAltitudeCapture)
            {
                capturing = true;
                EXPECT_LT(remaining, onset_now);
                EXPECT_GE(before, onset_before) << "one event step earlier it had not started";
                EXPECT_NEAR(zvvec3::Dot(g.body().velocity, g.Up()), climb, 1e-9);
                EXPECT_NEAR(remaining, 143.16, 0.025);  // 470 ft
                EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalOff);
                EXPECT_EQ(a.AltitudeTarget, a.SelectedAltitude);
            }
            onset_before = onset_now;
        }
        EXPECT_EQ(capturing, c.captures);
        if (!c.captures)
        {
            EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalSpeed);
            continue;
        }
        // The loop left with ALT active, and the switch fell between the step that had 6.096 m or
        // more to go and the one that had less.
        ASSERT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitude);
        EXPECT_LT(remaining, 6.096);
        EXPECT_GE(before, 6.096);
        // The target is now the selected altitude as a geometric height.
        const float64 geometric = a.SelectedAltitude + zvgeo::Altitude(g.body().position) - a.Altitude;
        EXPECT_NEAR(a.AltitudeTarget, geometric, 1e-9);
        EXPECT_NEAR(a.AltitudeTarget, a.SelectedAltitude - baro_offset, 0.05);
    }
}

// After take-off a selected altitude 500 ft above the runway is captured as soon as the radar
// height passes 400 ft (121.92 m), climbing at 2000 ft/min, and not a step before; the same gate holds
// an armed capture in a climb.
TEST(AutopilotAdvancedGuidance, LowSelectedAltitudeIsCapturedAbove400FeetOfRadarHeight)
{
    const float64 climb = 10.16;
    const float64 field = 1000.0;  // barometric altitude of the runway
    // Take-off and climb rows: 121.8 m does not capture, while 122.0 m and above do.
    const struct
    {
        uint32 mode;
        float64 radar_height;
        bool captures;
    } cases[] = {
        {ap::kVerticalTakeoff, 121.8, false},
        {ap::kVerticalTakeoff, 122.0, true},
        {ap::kVerticalTakeoff, 140.0, true},
        {ap::kVerticalClimb, 121.8, false},
        {ap::kVerticalClimb, 122.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.radar_height << " m");
        GUIDED(g, "");
        g.Fly(1.0, 60.0, climb);
        a.FlightDirectorSwitch0 = a.FlightDirectorOn = true;
        a.ActiveVerticalMode = c.mode;
        a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
        a.SelectedAltitude = field + 152.4;
        // The barometric altitude is field plus radar height, so at 122 m the altitude to go is
        // 152.4 − 122 = 30.4 m. 0.11 × (30.4 − 50.8) is negative, far below 10.16.
        g.Airborne(c.radar_height, field + c.radar_height);
        // 0.11 (remaining - 5 vz) is below the climb rate all the way up from 400 ft.
        ASSERT_LT(0.11 * (a.SelectedAltitude - a.Altitude - 5.0 * climb), climb);
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.captures ? ap::kVerticalAltitudeCapture : c.mode);
        EXPECT_EQ(a.ArmedVerticalMode, c.captures ? ap::kVerticalOff : ap::kVerticalAltitudeCapture);
        if (c.captures)
        {
            EXPECT_EQ(a.AltitudeTarget, a.SelectedAltitude);
        }
    }
}

TEST(AutopilotAdvancedGuidance, AltitudeNearTheCruiseLevelRequestsCruiseThenHoldsIt)
{
    GUIDED(g, "");
    const float64 level = zvgeo::Altitude(g.body().position);  // barometric equals geometric here
    const float64 cruise = level + 10.0;                      // 33 ft above
    g.Airborne(600.0, level);
    a.RouteAvailable = true;
    a.InputCruiseAltitude.SetConstant(cruise);
    // Phase 2 is where the cruise request is expected; the approach part below switches to 5 and
    // expects none.
    a.InputFlightPhase.SetConstant(2.0);
    a.ActiveVerticalMode = ap::kVerticalAltitudeCapture;
    // The target is 3 m above level, 7 m below cruise: inside the 45 ft but not the 5 ft. ALT is
    // kept, cruise is requested, and the timer resets.
    a.AltitudeTarget = level + 3.0;
    a.AltitudeCruiseTime = 50.0;
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitude) << "within 45 ft: cruise asked for, ALT kept";
    EXPECT_EQ(a.PendingFlightPhase, 3);
    EXPECT_EQ(a.AltitudeCruiseTime, 0.0);
    EXPECT_NEAR(a.AltitudeTarget, level + 3.0, 1e-9);

    // Called again with the pending phase cleared and AltitudeCruiseTime still zero from the first
    // call: no new request. The next part sets the timer back to 50 before expecting one.
    a.PendingFlightPhase = ap::kNoFlightPhase;
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitude);
    EXPECT_EQ(a.PendingFlightPhase, ap::kNoFlightPhase);

    // 1.5 m below cruise: ALT CRZ is entered, with the request and the timer reset.
    a.AltitudeTarget = cruise - 1.5;  // within 5 ft
    a.AltitudeCruiseTime = 50.0;
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitudeCruise);
    EXPECT_EQ(a.PendingFlightPhase, 3);
    EXPECT_EQ(a.AltitudeCruiseTime, 0.0);

    // Not during an approach.
    a.ActiveVerticalMode = ap::kVerticalAltitude;
    a.PendingFlightPhase = ap::kNoFlightPhase;
    a.InputFlightPhase.SetConstant(5.0);
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitude);
    EXPECT_EQ(a.PendingFlightPhase, ap::kNoFlightPhase);
}

TEST(AutopilotAdvancedGuidance, GlideSlopeArmsWithinHalfADotAndTracksAtAQuarter)
{
    const struct
    {
        float64 strength, deviation;
        uint32 lateral;
        bool captured;
    } arming[] = {
        {0.02, 0.45, ap::kLateralLocalizer, true},
        {0.02, -0.45, ap::kLateralLocalizerCapture, true},
        {0.02, 0.55, ap::kLateralLocalizer, false},
        {0.02, 0.2, ap::kLateralHeading, false},
        {0.005, 0.2, ap::kLateralLocalizer, false},
    };
    // At strength 0.02, a deviation of ±0.45 under LOC or LOC capture captures; 0.55, heading
    // mode, or strength 0.005 do not. Capture replaces ALT with GS capture, clears the armed
    // approach, requests phase 5 and clears UseSpeedManaged.
    for (const auto& c : arming)
    {
        SCOPED_TRACE(c.deviation);
        GUIDED(g, "");
        a.InputGlideSlopeStrength.SetConstant(c.strength);
        a.InputGlideSlopeDeviation.SetConstant(c.deviation);
        a.ActiveLateralMode = c.lateral;
        a.ActiveVerticalMode = ap::kVerticalAltitude;
        a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
        a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
        a.InputManagedAirspeed.SetConstant(100.0);
        a.UseSpeedManaged = a.VerticalNavigationActive = true;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.captured ? ap::kVerticalGlideSlopeCapture : ap::kVerticalAltitude);
        EXPECT_EQ(a.ArmedApproachMode, c.captured ? ap::kVerticalOff : ap::kVerticalGlideSlopeCapture);
        EXPECT_EQ(a.PendingFlightPhase, c.captured ? 5 : ap::kNoFlightPhase);
        EXPECT_EQ(a.UseSpeedManaged, !c.captured);
    }

    const float64 speed = 70.0;
    // −0.05241 × 71 = −3.721 m/s at 70 m/s total speed.
    const float64 path = -0.05241 * (speed + 1.0);  // a 3 deg descent
    const struct
    {
        float64 deviation, vertical_speed;
        bool tracking;
    } tracking[] = {
        {0.2, path, true}, {-0.24, path + 1.0, true}, {0.2, path - 1.05, false}, {0.26, path, false},
    };
    // Deviations of 0.2 and −0.24, at the path rate or 1 m/s above it, track GS. 1.05 m/s below
    // the path, or a 0.26 deviation, stay in capture with flare still armed.
    for (const auto& c : tracking)
    {
        SCOPED_TRACE(c.vertical_speed);
        GUIDED(g, "");
        // The ground speed is chosen so the total speed stays 70 m/s whatever the vertical speed.
        g.Fly(1.0, std::sqrt(speed * speed - c.vertical_speed * c.vertical_speed), c.vertical_speed);
        a.InputGlideSlopeStrength.SetConstant(0.5);
        a.InputGlideSlopeDeviation.SetConstant(c.deviation);
        a.ActiveLateralMode = ap::kLateralLocalizer;
        a.ActiveVerticalMode = ap::kVerticalGlideSlopeCapture;
        a.ArmedVerticalMode = ap::kVerticalFlare;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.tracking ? ap::kVerticalGlideSlope : ap::kVerticalGlideSlopeCapture);
        EXPECT_EQ(a.ArmedVerticalMode, c.tracking ? ap::kVerticalOff : ap::kVerticalFlare);
    }
}

TEST(AutopilotAdvancedGuidance, GlideSlopeNotReceivedDropsTheMode)
{
    // A strength at or below 0.01 is no signal, so GS is not flown on it.
    const struct
    {
        uint32 mode;
        float64 strength;
        bool dropped;
    } cases[] = {
        {ap::kVerticalGlideSlope, 0.005, true},
        {ap::kVerticalGlideSlope, 0.0, true},
        {ap::kVerticalGlideSlope, -0.5, true},
        {ap::kVerticalGlideSlope, 0.02, false},
        {ap::kVerticalGlideSlopeCapture, 0.005, true},
        {ap::kVerticalGlideSlopeCapture, 0.02, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strength);
        GUIDED(g, "");
        a.InputGlideSlopeStrength.SetConstant(c.strength);
        // A 0.6 deviation with LOC active, so only strength decides. 0.02 keeps GS and GS capture;
        // 0.005, 0 and −0.5 drop them with the vertical-lost event.
        a.InputGlideSlopeDeviation.SetConstant(0.6);
        a.ActiveLateralMode = ap::kLateralLocalizer;
        a.ActiveVerticalMode = c.mode;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.dropped ? ap::kVerticalOff : c.mode);
        EXPECT_EQ(a.Pending[ap::kEventModeReversionVerticalNavigationLost], c.dropped);
    }
}

TEST(AutopilotAdvancedGuidance, FinalApproachJoinsWithASelectedPathSteeperThanTwoTenthsDegree)
{
    const struct
    {
        uint32 vertical;
        float64 selected;  // path angle in FPA, vertical speed in VS
        float64 above_path;
        bool joined;
    } cases[] = {
        {ap::kVerticalFlightPathAngle, -0.3 * kDegree, 20.0, true},
        {ap::kVerticalFlightPathAngle, -0.1 * kDegree, 20.0, false},
        {ap::kVerticalSpeed, -0.2, 20.0, true},
        {ap::kVerticalSpeed, -0.1, 20.0, false},
        {ap::kVerticalDescent, 0.0, -40.0, true},
        {ap::kVerticalDescent, 0.0, 50.0, false},  // too far from the path
        {ap::kVerticalPathIdle, 0.0, 40.0, true},
    };
    // FPA −0.3 degrees joins and −0.1 does not; VS −0.2 joins and −0.1 does not. Descent joins 40
    // m below the path but not 50 m above it. Path idle joins 40 m above.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertical);
        SCOPED_TRACE(c.selected);
        GUIDED(g, "");
        a.InputFlightPhase.SetConstant(5.0);
        a.InputManagedVerticalIntercepted.SetConstant(1.0);
        // The managed altitude is the path altitude, so the aircraft sits above_path metres above
        // it.
        a.InputManagedAltitude.SetConstant(a.Altitude - c.above_path);
        a.ActiveLateralMode = ap::kLateralNavigationApproach;
        a.ArmedApproachMode = ap::kVerticalFinal;
        a.ActiveVerticalMode = c.vertical;
        // Only the row's own mode gets its selected value; the other selection is zero.
        a.SelectedFlightPathAngle = c.vertical == ap::kVerticalFlightPathAngle ? c.selected : 0.0;
        a.SelectedVerticalSpeed = c.vertical == ap::kVerticalSpeed ? c.selected : 0.0;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.joined ? ap::kVerticalFinal : c.vertical);
        EXPECT_EQ(a.ArmedApproachMode, c.joined ? ap::kVerticalOff : ap::kVerticalFinal);
    }
}

TEST(AutopilotAdvancedGuidance, LeverGoAroundOnlyOnApproachOrJustAfterTouchdown)
{
    const struct
    {
        float64 radar_height;
        float64 phase;
        float64 ground_time;
        bool on_ground;
        bool go_around;
    } cases[] = {
        {300.0, 5.0, 0.0, false, true},
        {300.0, 4.0, 0.0, false, false},
        {0.5, 5.0, 10.0, true, true},
        {0.5, 5.0, 31.0, true, false},
        {0.5, 5.0, 0.005, true, false},
        {5.0, 5.0, 10.0, false, false},  // low but not on the ground
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radar_height);
        SCOPED_TRACE(c.ground_time);
        // Airborne on phase 5 goes around; phase 4 does not. On the ground, 10 s of ground time
        // goes around, while 0.005 s and 31 s do not. 5 m of radar height without ground contact
        // does not go around.
        GUIDED(g, Flags({"HasGoAroundTriggerdWithLever"}));
        g.Airborne(c.radar_height, 500.0);
        a.InputFlightPhase.SetConstant(c.phase);
        a.InputGround.SetConstant(c.on_ground ? 1.0 : 0.0);
        a.InputSlats.SetConstant(0.5);
        a.GroundTime = c.ground_time;
        // The lever is at 0.99 and slats at 0.5 in every row.
        a.ThrottleLeverPosition = 0.99;
        a.FlightDirectorOn = a.FlightDirectorSwitch0 = a.FlightDirectorActive0 = true;
        a.AutopilotEngaged = a.AutopilotEngaged0 = true;
        a.ActiveLateralMode = ap::kLateralLocalizer;
        a.ActiveVerticalMode = ap::kVerticalGlideSlope;
        a.InputGlideSlopeStrength.SetConstant(0.5);
        a.SelectedAltitude = 1500.0;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.go_around ? ap::kVerticalTakeoff : ap::kVerticalGlideSlope);
        EXPECT_EQ(a.ActiveLateralMode, c.go_around ? ap::kLateralGoAroundTrack : ap::kLateralLocalizer);
        EXPECT_EQ(a.PendingFlightPhase, c.go_around ? 6 : ap::kNoFlightPhase);
        // A go-around on the ground disengages the autopilot; in the air it stays engaged.
        EXPECT_EQ(a.AutopilotEngaged, !(c.go_around && c.on_ground)) << "disconnected on the ground";
        if (c.go_around)
        {
            // A go-around arms the altitude capture toward the 1500 m selection.
            EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture);
        }
    }
}

TEST(AutopilotAdvancedGuidance, LeverTakeoffAfterThirtySecondsOnTheGround)
{
    const struct
    {
        float64 lever, ground_time, managed;
        bool takeoff;
        int32 phase;
    } cases[] = {
        {0.95, 40.0, 80.0, true, 1},   // flexible thrust at the continuous detent
        {0.99, 40.0, 80.0, true, 1},
        {0.9, 40.0, 80.0, false, ap::kNoFlightPhase},
        {0.99, 20.0, 80.0, true, 6},   // so soon after touchdown it is a go-around
        {0.99, 40.0, 0.0, false, ap::kNoFlightPhase},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lever);
        GUIDED(g, Flags({"HasGoAroundTriggerdWithLever"}));
        // 1 m of radar height, on the ground, flaps 0.3. Levers of 0.95 and 0.99 take off and 0.9
        // does not; zero managed airspeed blocks it. With 20 s of ground time the mode is still
        // take-off, but phase 6 is requested instead of phase 1.
        g.Airborne(1.0, 100.0);
        a.InputGround.SetConstant(1.0);
        a.InputFlaps.SetConstant(0.3);
        a.InputManagedAirspeed.SetConstant(c.managed);
        a.GroundTime = c.ground_time;
        a.ThrottleLeverPosition = c.lever;
        a.FlightDirectorOn = true;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.takeoff ? ap::kVerticalTakeoff : ap::kVerticalOff);
        EXPECT_EQ(a.ArmedVerticalMode, c.takeoff ? ap::kVerticalAltitudeCapture : ap::kVerticalOff);
        EXPECT_EQ(a.PendingFlightPhase, c.phase);
    }
}

TEST(AutopilotAdvancedGuidance, TakeoffBecomesClimbAboveTheAccelerationAltitude)
{
    GUIDED(g, Flags({"HasSpeedSetsAltitudeDuringTakeoff"}));
    // 400 m of radar height: the armed managed climb replaces take-off, altitude capture is armed
    // and phase 2 is requested.
    g.Airborne(400.0, 500.0);
    a.SelectedAltitude = 1500.0;
    a.ActiveVerticalMode = ap::kVerticalTakeoff;
    a.ArmedVerticalMode = ap::kVerticalClimbManaged;
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalClimbManaged) << "the armed mode takes over";
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture);
    EXPECT_EQ(a.PendingFlightPhase, 2);
    // The target filter still holds the value seeded by the constructor, so the update did not
    // move it.
    EXPECT_EQ(a.TargetAirspeedFiltered, kAirspeed);

}

TEST(AutopilotAdvancedGuidance, TakeoffWithManagedNavigationLimitsTheSelectedSpeed)
{
    GUIDED(h, Flags({"HasSpeedSetsAltitudeDuringTakeoff"}));
    // b refers to the same element as the a declared by GUIDED.
    ap& b = a;
    h.Airborne(400.0, 300.0);
    b.ActiveVerticalMode = ap::kVerticalTakeoff;
    b.VerticalNavigationActive = true;
    b.TargetAirspeed = 150.0;
    // TargetAirspeed 150 with managed 100: the update keeps take-off and sets SelectedAirspeed to
    // InitialClimbSpeed plus a fixed increment, compared exactly. It copies that value into
    // TargetAirspeed and turns managed speed on.
    b.InputManagedAirspeed.SetConstant(100.0);
    b.UpdateVerticalGuidance();
    EXPECT_EQ(b.ActiveVerticalMode, ap::kVerticalTakeoff);
    EXPECT_EQ(b.SelectedAirspeed, b.InitialClimbSpeed + 12.861111111111112);
    EXPECT_EQ(b.TargetAirspeed, b.SelectedAirspeed);
    EXPECT_TRUE(b.UseSpeedManaged);
}

TEST(AutopilotAdvancedGuidance, ConstraintIsCapturedAndHeldBeforeTheSelectedAltitude)
{
    GUIDED(g, "");
    const float64 level = a.Altitude;
    const float64 constraint = level + 100.0;
    g.Fly(1.0, 0.0, 8.0);  // 0.11 (100 - 5 vz) = 6.6 below the climb
    // Phase 6 with a managed airspeed of 90; the constraint 100 m up is both the input and
    // ConstrainedAltitude.
    a.InputFlightPhase.SetConstant(6.0);
    a.InputManagedAirspeed.SetConstant(90.0);
    a.InputManagedAltitudeConstraint.SetConstant(constraint);
    a.ConstrainedAltitude = constraint;
    a.SelectedAltitude = level + 1000.0;
    a.ActiveVerticalMode = ap::kVerticalClimbManaged;
    a.ArmedVerticalMode = ap::kVerticalAltitudeConstraintCapture;
    // The flight director starts off, so the capture has to raise both switches and
    // FlightDirectorOn.
    ASSERT_FALSE(a.FlightDirectorOn);
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitudeConstraintCapture);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalClimbManaged) << "the climb goes on past the constraint";
    EXPECT_EQ(a.AltitudeTarget, constraint);
    EXPECT_TRUE(a.FlightDirectorSwitch0 && a.FlightDirectorSwitch1 && a.FlightDirectorOn) << "the bars come up";
    EXPECT_EQ(a.GoAroundSpeed, 90.0) << "above the acceleration altitude: the managed speed";

    // 3 m short of the constraint, capture becomes hold with the managed climb still armed. The
    // target becomes geometric: constraint plus geometric altitude minus barometric altitude.
    g.Airborne(600.0, constraint - 3.0);
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitudeConstraint);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalClimbManaged);
    EXPECT_NEAR(a.AltitudeTarget, constraint + zvgeo::Altitude(g.body().position) - a.Altitude, 1e-9);
}

TEST(AutopilotAdvancedGuidance, ManagedClimbLevelsOffOntoThePathAtTheCruiseAltitude)
{
    const struct
    {
        float64 climb, selected_offset;
        bool levels;
    } cases[] = {{8.0, 0.0, true}, {6.0, 0.0, false}, {8.0, 10.0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.climb);
        GUIDED(g, "");
        const float64 cruise = a.Altitude + 100.0;
        g.Fly(1.0, 0.0, c.climb);
        a.InputCruiseAltitude.SetConstant(cruise);
        a.SelectedAltitude = cruise + c.selected_offset;
        a.VerticalNavigationActive = true;
        a.ActiveVerticalMode = ap::kVerticalClimbManaged;
        a.ArmedVerticalMode = ap::kVerticalOff;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.levels ? ap::kVerticalPathManaged : ap::kVerticalClimbManaged);
        EXPECT_EQ(a.PendingFlightPhase, c.levels ? 3 : ap::kNoFlightPhase);
        if (c.levels)
        {
            EXPECT_EQ(a.AltitudeTarget, cruise);
        }
    }
}

// ---- managed vertical ----

TEST(AutopilotAdvancedGuidance, IdlePathLeavesForDescentOrVerticalSpeedFarFromThePath)
{
    const struct
    {
        float64 above_path;
        uint32 vertical;
        uint32 thrust;
    } cases[] = {
        {200.0, ap::kVerticalDescentManaged, ap::kThrottleDescent},
        {-200.0, ap::kVerticalSpeedManaged, ap::kThrottleSpeed},
        {100.0, ap::kVerticalPathManaged, ap::kThrottleSpeed},
    };
    // 200 m above the path gives managed descent with descent thrust. 200 m below gives managed VS
    // with speed thrust. 100 m above gives path managed with speed thrust. Every row arms the
    // altitude capture.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above_path);
        GUIDED(g, Flags({"HasAutoThrottle"}));
        a.RouteAvailable = true;
        a.AutoThrottleEngaged = true;
        a.AutoThrottleMode = ap::kThrottleClimb;
        a.SelectedAltitude = 1000.0;
        a.InputManagedVerticalGradient.SetConstant(-0.05);
        a.InputManagedAltitude.SetConstant(a.Altitude - c.above_path);
        a.ActiveVerticalMode = ap::kVerticalPathIdle;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.vertical);
        EXPECT_EQ(a.AutoThrottleMode, c.thrust);
        EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture) << "the descending path arms the capture";
    }

    // With a managed speed range the idle path stays near the path.
    GUIDED(g, Flags({"HasManagedSpeedRange"}));
    // With HasManagedSpeedRange and the speed inside the range, 100 m above the path keeps the
    // idle path; without the range the same offset gave path managed.
    a.RouteAvailable = true;
    a.SelectedAltitude = 1000.0;
    a.InputManagedVerticalGradient.SetConstant(-0.05);
    a.InputManagedAltitude.SetConstant(a.Altitude - 100.0);
    a.InputManagedAirspeed.SetConstant(kAirspeed);
    a.InputManagedAirspeedUpper.SetConstant(10.0);
    a.InputManagedAirspeedLower.SetConstant(-10.0);
    a.ActiveVerticalMode = ap::kVerticalPathIdle;
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalPathIdle);
}

TEST(AutopilotAdvancedGuidance, FlatProfileAtTheSelectedCruiseAltitudeHoldsThePath)
{
    const struct
    {
        float64 cruise_offset;
        uint32 expected;
    } cases[] = {{-5.0, ap::kVerticalPathManaged}, {30.0, ap::kVerticalAltitude}};
    // The selection is 5 m above. A cruise 5 m below the selection holds the path, and one 30 m
    // above leaves ALT.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cruise_offset);
        GUIDED(g, "");
        a.RouteAvailable = true;
        a.VerticalNavigationActive = true;
        a.SelectedAltitude = a.Altitude + 5.0;
        a.InputCruiseAltitude.SetConstant(a.SelectedAltitude + c.cruise_offset);
        a.InputFlightPhase.SetConstant(5.0);  // no cruise level request
        a.ActiveVerticalMode = ap::kVerticalAltitude;
        a.AltitudeTarget = a.Altitude;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.expected);
    }
}

TEST(AutopilotAdvancedGuidance, ArmedManagedVerticalSpeedAndStepStartAtAThousandFeetPerMinute)
{
    const struct
    {
        uint32 armed;
        float64 target;
        int32 phase;
    } cases[] = {{ap::kVerticalSpeedManaged, -5.08, 4}, {ap::kVerticalStepManaged, 5.08, 2}};
    // Managed VS targets −5.08 m/s and requests phase 4; the step targets +5.08 m/s and requests
    // phase 2. Both arm the altitude capture.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.armed);
        GUIDED(g, "");
        a.RouteAvailable = true;
        a.ActiveVerticalMode = ap::kVerticalAltitude;
        a.ArmedVerticalMode = c.armed;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.armed);
        EXPECT_EQ(a.TargetVerticalSpeed, c.target);
        EXPECT_EQ(a.PendingFlightPhase, c.phase);
        EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalAltitudeCapture);
    }

    // Below 40 ft or without a route nothing managed starts.
    GUIDED(g, "");
    // Radar height is the constructor's 600 m here, so it is the route flag left false that keeps
    // ALT.
    a.ActiveVerticalMode = ap::kVerticalAltitude;
    a.ArmedVerticalMode = ap::kVerticalSpeedManaged;
    a.UpdateVerticalGuidance();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAltitude);
}

TEST(AutopilotAdvancedGuidance, PathTurningAwayFromTheSelectedAltitudeCapturesOrHolds)
{
    const struct
    {
        float64 gradient, selected_offset;
        uint32 vertical, armed;
        bool navigation;
    } cases[] = {
        {-0.05, 500.0, ap::kVerticalAltitude, ap::kVerticalOff, false},  // the path goes down, the selection up
        {-0.05, -20.0, ap::kVerticalAltitudeCapture, ap::kVerticalAltitudeCapture, false},
        {0.05, 20.0, ap::kVerticalAltitudeCapture, ap::kVerticalAltitudeCapture, false},
        {0.05, 200.0, ap::kVerticalPathManaged, ap::kVerticalAltitudeCapture, true},
        {-0.05, -500.0, ap::kVerticalPathManaged, ap::kVerticalAltitudeCapture, true},
    };
    // A descending path with the selection 500 m up holds ALT at the present altitude, with
    // nothing armed and navigation off. A selection 20 m away captures with capture armed and
    // navigation off. Selections 200 m or 500 m away in the path's direction keep the path with
    // capture armed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gradient);
        SCOPED_TRACE(c.selected_offset);
        GUIDED(g, "");
        a.RouteAvailable = true;
        a.VerticalNavigationActive = true;
        // The path altitude equals the present altitude, so only the gradient and the selection
        // decide.
        a.InputManagedAltitude.SetConstant(a.Altitude);
        a.InputManagedVerticalGradient.SetConstant(c.gradient);
        a.SelectedAltitude = a.Altitude + c.selected_offset;
        a.TargetAirspeed = kAirspeed;  // not so fast that the path gives way to a descent
        a.ActiveVerticalMode = ap::kVerticalPathManaged;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.vertical);
        EXPECT_EQ(a.ArmedVerticalMode, c.armed);
        EXPECT_EQ(a.VerticalNavigationActive, c.navigation);
        if (c.vertical == ap::kVerticalAltitude)
        {
            EXPECT_EQ(a.AltitudeTarget, a.Altitude);
        }
    }
}

TEST(AutopilotAdvancedGuidance, ArmedManagedDescentStartsAtTheTopOfDescent)
{
    const struct
    {
        bool navigation;
        float64 above_path, top_of_descent;
        uint32 vertical, thrust;
    } cases[] = {
        {true, 0.0, 5000.0, ap::kVerticalDescentManaged, ap::kThrottleIdle},
        {false, 100.0, 5000.0, ap::kVerticalDescentManaged, ap::kThrottleIdle},
        {false, 20.0, 5000.0, ap::kVerticalPathManaged, ap::kThrottleSpeed},
        {false, 0.0, -1.0, ap::kVerticalPathManaged, ap::kThrottleSpeed},
        {false, 0.0, 5000.0, ap::kVerticalAltitude, ap::kThrottleClimb},  // not yet
    };
    // With navigation active and on the path, the descent starts at idle. Without navigation, 100
    // m above the path also starts at idle. 20 m above, or a top of descent of −1, starts path
    // managed with speed thrust. On the path without navigation and 5000 to go, nothing starts and
    // climb thrust stays.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above_path);
        SCOPED_TRACE(c.navigation);
        GUIDED(g, Flags({"HasAutoThrottle"}));
        a.RouteAvailable = true;
        a.AutoThrottleEngaged = true;
        a.AutoThrottleMode = ap::kThrottleClimb;
        a.VerticalNavigationActive = c.navigation;
        a.InputManagedAirspeed.SetConstant(kAirspeed);
        a.InputManagedAltitude.SetConstant(a.Altitude - c.above_path);
        a.InputManagedNextTopOfDescentIn.SetConstant(c.top_of_descent);
        // Cruise is 3000 m up.
        a.InputCruiseAltitude.SetConstant(a.Altitude + 3000.0);
        a.ActiveVerticalMode = ap::kVerticalAltitude;
        a.ArmedVerticalMode = ap::kVerticalDescentManaged;
        a.UpdateVerticalGuidance();
        EXPECT_EQ(a.ActiveVerticalMode, c.vertical);
        EXPECT_EQ(a.AutoThrottleMode, c.thrust);
        const bool started = c.vertical != ap::kVerticalAltitude;
        EXPECT_EQ(a.ArmedVerticalMode, started ? ap::kVerticalAltitudeCapture : ap::kVerticalDescentManaged);
        EXPECT_EQ(a.PendingFlightPhase, started ? 4 : ap::kNoFlightPhase);
        // UseSpeedManaged ends up following the row's navigation flag.
        EXPECT_EQ(a.UseSpeedManaged, c.navigation);
    }
}

TEST(AutopilotAdvancedGuidance, LostManagedSpeedFallsBackToTheSelectedSpeed)
{
    GUIDED(g, "");
    a.UseSpeedManaged = true;
    a.SelectedAirspeed = 150.0;
    // A managed airspeed of 0.005 counts as lost; 0.02 keeps managed speed.
    a.InputManagedAirspeed.SetConstant(0.005);
    a.UpdateVerticalGuidance();
    EXPECT_FALSE(a.UseSpeedManaged);
    // The selected speed comes from the 120 m/s airspeed input set by the constructor, expected as
    // 233 whole knots in metres per second.
    EXPECT_NEAR(a.SelectedAirspeed, 233.0 * 0.5144444444444445, 1e-12) << "the present speed in whole knots";

    a.UseSpeedManaged = true;
    a.InputManagedAirspeed.SetConstant(0.02);
    a.UpdateVerticalGuidance();
    EXPECT_TRUE(a.UseSpeedManaged);
}

// ---- landing ----

TEST(AutopilotAdvancedGuidance, MinimumHeightDisconnectsUnlessAutolandFliesTheGlideSlope)
{
    const struct
    {
        const char* flags;
        float64 radar_height;
        bool engaged;
        bool modes_kept;
    } cases[] = {
        {"HasAutoLandCapabilities", 15.24, true, true},
        {"HasSoftAltitudeHold", 15.24, false, false},   // no autoland: the modes are reset
        {"HasApproachKeepModes", 15.24, false, true},   // no autoland: the modes stay
        {"HasSoftAltitudeHold", 15.25, true, true},
    };
    // At 15.24 m, autoland stays engaged on LOC/GS. Without it the autopilot disconnects, and the
    // modes are reset or kept according to the flag. At 15.25 m it stays engaged. Each event is
    // raised only for what changed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        SCOPED_TRACE(c.radar_height);
        GUIDED(g, Flags({c.flags}));
        g.Airborne(c.radar_height, 200.0);
        // Engagement happens after the height is lowered; the case asserts that it still succeeds
        // at 15.24 m.
        g.Engage();
        ASSERT_TRUE(a.AutopilotEngaged);
        a.ActiveLateralMode = ap::kLateralLocalizer;
        a.ActiveVerticalMode = ap::kVerticalGlideSlope;
        a.UpdateLanding();
        EXPECT_EQ(a.AutopilotEngaged, c.engaged);
        EXPECT_EQ(a.ActiveLateralMode, c.modes_kept ? ap::kLateralLocalizer : ap::kLateralOff);
        EXPECT_EQ(a.ActiveVerticalMode, c.modes_kept ? ap::kVerticalGlideSlope : ap::kVerticalOff);
        EXPECT_EQ(a.Pending[ap::kEventDisconnectInvoluntary], !c.engaged);
        EXPECT_EQ(a.Pending[ap::kEventModeReversionLateral], !c.modes_kept);
        EXPECT_EQ(a.Pending[ap::kEventModeReversionVerticalNavigationLost], !c.modes_kept);
    }
}

TEST(AutopilotAdvancedGuidance, AutolandArmsFlareAndRolloutAndRollsOutOnTheGround)
{
    GUIDED(g, Flags({"HasAutoLandCapabilities"}));
    // At 400 m, autoland on LOC/GS arms rollout and flare.
    g.Airborne(400.0, 400.0);
    g.Engage();
    a.ActiveLateralMode = ap::kLateralLocalizer;
    a.ActiveVerticalMode = ap::kVerticalGlideSlope;
    a.UpdateLanding();
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralRollout);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalFlare);

    // At 15 m, flare becomes active with vertical rollout armed, and lateral stays on LOC.
    g.Airborne(15.0, 15.0);
    a.UpdateLanding();
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalFlare);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalRollout);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralLocalizer);

    // On the ground at 0.5 m, both rollouts become active, nothing is armed and the autopilot
    // stays engaged.
    g.Airborne(0.5, 0.5);
    a.InputGround.SetConstant(1.0);
    a.UpdateLanding();
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralRollout);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralOff);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalRollout);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalOff);
    EXPECT_TRUE(a.AutopilotEngaged);

    // On the ground outside the rollout the autopilot lets go.
    a.ActiveVerticalMode = ap::kVerticalGlideSlope;
    a.UpdateLanding();
    EXPECT_FALSE(a.AutopilotEngaged);
    EXPECT_TRUE(a.Pending[ap::kEventDisconnectInvoluntary]);
}
}  // namespace autopilot_guidance_test
