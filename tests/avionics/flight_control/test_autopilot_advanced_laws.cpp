// The continuous side of the advanced autopilot in the harness: its filter and counter states with
// their clamps, the altitude source, the lateral and vertical laws on a test body set to a known
// motion, and the autothrottle's thrust law, lever logic and push-button action.
#include "avionics/flight_control/autopilot_advanced.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace autopilot_advanced_laws_test
{
using ap = autopilot_advanced;

// Radians in one degree; multiplying an angle in degrees by it gives radians. For example, 20 *
// kDegree is about 0.349, the bank demand expected for a 20-degree heading error at gain 1.
constexpr float64 kDegree = 0.017453292519943295;
// Metres per second in one knot. For example, 140 * kKnot is about 72.02 m/s, the approach speed
// used in the flight-path-angle test.
constexpr float64 kKnot = 0.5144444444444445;

// Builds one setting line of the model text: eight spaces, then the type, name and value in
// brackets inside angle brackets, then a newline. Model places these lines inside an element
// block, so they become settings of that element.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// A boolean setting switched on. Tests join several flags into one string to enable more than one
// option on the autopilot.
std::string Flag(const std::string& name) { return Line("bool", name, "true"); }

// A route and no minimum speed: the event step's monitoring neither reverts the managed modes
// nor disconnects an autopilot flying the slow test body.
std::string MonitorQuiet()
{
    // Both values are written as input settings rather than fixed members, so a test can still
    // override them later with SetConstant, as the cruise-counter test does with the route.
    return Line("zvgetinput<double>", "InputRouteAvailable", "1") + Line("zvgetinput<double>", "InputMinimumSpeed", "0");
}

// A free body and the autopilot on it.
std::string Model(const std::string& settings = "")
{
    // The rigid body is named "airframe" and the autopilot "ap"; these are the exact names that
    // flight looks up. The autopilot's Body pointer names the airframe. Extra settings go inside
    // the autopilot block, after the quiet-monitor inputs, so flags change the autopilot and never
    // the body.
    return "    <[rigidbody][airframe][0]\n" + Line("float64", "Mass", "1000") +
           Line("vector3_float64", "InertiaLength", "3 3 3") + "    >\n" + "    <[autopilot_advanced][ap][0]\n" +
           Line("pointer", "Body", "airframe") + MonitorQuiet() + settings + "    >\n";
}

// Test fixture that owns one simulation. It places the body in a known attitude and motion in the
// local north, east and up frame, so each law sees inputs whose expected outputs can be worked out
// by hand.
struct flight
{
    // Every test asserts loaded() straight after construction and prints the log on failure. The
    // guard here keeps the element lookup from running on a model that failed to load.
    explicit flight(const std::string& settings = "")
    {
        simtest::options options;
        // Every flight starts at the same 3000 altitude from the harness options, so tests of
        // height-dependent logic set the radar height explicitly instead.
        options.altitude = 3000.0;
        sim = std::make_unique<simtest::simulation>(Model(settings), options);
        // The placement's refresh locks an airborne autothrottle; the laws start from free levers.
        if (sim->loaded())
            element().ThrottleLocked = false;
    }
    // Forwards to the simulation, so that f->run, f->state and f->set_state reach the harness
    // directly.
    simtest::simulation* operator->() { return sim.get(); }
    // Looks the element up by name on every call and dereferences the result, so it is only usable
    // on a loaded simulation.
    ap& element() const { return *sim->element<ap>("ap"); }
    rigidbody& body() const { return *sim->element<rigidbody>("airframe"); }

    zvvector3d Up() const { return sim->world().GetUpVector(); }
    // North and East are taken at the body's current position, so Attitude and Move depend on
    // where the placement put the body.
    zvvector3d North() const { return zvgeo::NorthVector(body().position); }
    zvvector3d East() const { return zvgeo::EastVector(body().position); }

    // The body pitched and banked (right wing down for a positive bank) on a northern heading.
    void Attitude(float64 pitch, float64 bank)
    {
        // The rotation is built in two stages: first a pitch of the north axis about east, then a
        // bank about the new forward axis. With pitch 0 and bank 0 the result is forward = north,
        // left = west, and top = north × west = up.
        const zvvector3d up = Up();
        const zvvector3d west = zvvec3::Scale(East(), -1.0);
        // Pitch turns forward from north toward up, and turns the body's pre-bank up axis (lifted)
        // away from north. The two stay perpendicular for any pitch.
        const zvvector3d forward = zvvec3::Add(zvvec3::Scale(North(), std::cos(pitch)), zvvec3::Scale(up, std::sin(pitch)));
        const zvvector3d lifted = zvvec3::Subtract(zvvec3::Scale(up, std::cos(pitch)), zvvec3::Scale(North(), std::sin(pitch)));
        // A positive bank swings the left axis toward lifted, which raises the left wing and
        // lowers the right.
        const zvvector3d left = zvvec3::Add(zvvec3::Scale(west, std::cos(bank)), zvvec3::Scale(lifted, std::sin(bank)));
        // The cross product completes a right-handed frame, so the three rows stay orthonormal
        // without any further normalising.
        const zvvector3d top = zvvec3::Cross(forward, left);
        // The rows are the body axes forward, left and top, each expressed in world coordinates.
        body().rotation = {{forward.x, forward.y, forward.z, left.x, left.y, left.z, top.x, top.y, top.z}};
    }
    // Speed along the ground towards north, plus a vertical speed.
    void Move(float64 ground_speed, float64 vertical_speed = 0.0)
    {
        // Each call overwrites the whole velocity. Angular velocity and acceleration are zeroed so
        // that rates left from earlier steps do not feed the damping terms. Tests that need a rate
        // set angular_velocity after calling Move.
        body().velocity = zvvec3::Add(zvvec3::Scale(North(), ground_speed), zvvec3::Scale(Up(), vertical_speed));
        body().angular_velocity = {0, 0, 0};
        body().acceleration = {0, 0, 0};
    }
    // The true track comes from atan2 of the east and north velocity components; the world's
    // magnetic variation is then subtracted. For the northward motion made by Move, the east
    // component is 0, so the track is just minus the variation.
    float64 MagneticTrack() const
    {
        const zvvector3d v = body().velocity;
        return zvmath::Atan2Positive(zvvec3::Dot(v, East()), zvvec3::Dot(v, North())) -
               sim->world().GetMagneticVariation();
    }
    // One pass of the laws as the integrator's evaluation runs it, without moving time.
    void Evaluate() { element().Update(0.0); }

    // The fixture owns the simulation outright; elements borrowed from it through element() and
    // body() stay valid only as long as the fixture does.
    std::unique_ptr<simtest::simulation> sim;
};

// ---- states ----

TEST(AutopilotAdvancedLaws, TrimAndFadeRelaxWhenOffAndFadeRisesWhenEngaged)
{
    // The fade moves at 1 per second and is clamped to the range 0 to 1. Disengaged, it falls 1.0
    // → 0.5 → 0 and then stays at 0. Engaged, it rises 0 → 0.5, and 0.6 s more would give 1.1 but
    // reaches only 1. Wheel steering then takes 0.25 off in 0.25 s.
    flight f;
    ASSERT_TRUE(f->loaded()) << f->log();
    // set_state writes one continuous state by its index, bypassing the laws, so each run starts
    // from a known value.
    f->set_state("ap", ap::kElevatorTrim, 0.5);
    f->set_state("ap", ap::kAutopilotFade, 1.0);
    f->run(0.5);
    EXPECT_NEAR(f->state("ap", ap::kAutopilotFade), 0.5, 1e-9);
    f->run(0.5);
    EXPECT_NEAR(f->state("ap", ap::kElevatorTrim), 0.5 * std::exp(-1.0), 1e-9);  // time constant 1 s
    EXPECT_EQ(f->state("ap", ap::kAutopilotFade), 0.0);
    f->run(0.5);
    EXPECT_EQ(f->state("ap", ap::kAutopilotFade), 0.0);  // held at its floor

    ap& a = f.element();
    // The test sets both the overall engaged flag and side 0's flag.
    a.AutopilotEngaged = a.AutopilotEngaged0 = true;
    f->run(0.5);
    EXPECT_NEAR(f->state("ap", ap::kAutopilotFade), 0.5, 1e-9);
    f->run(0.6);
    EXPECT_EQ(f->state("ap", ap::kAutopilotFade), 1.0);
    // The pilot's wheel steering fades the autopilot out again.
    a.ControlWheelSteering = true;
    a.InputTouchControlSteering.SetConstant(1.0);  // the event step takes it from the input
    f->run(0.25);
    EXPECT_NEAR(f->state("ap", ap::kAutopilotFade), 0.75, 1e-9);
}

TEST(AutopilotAdvancedLaws, SignalFiltersStayWithinTwoTenthsOfTheirInput)
{
    // A first step cannot move a filtered deviation more than 0.2 away from its input. A jump of
    // ±1 therefore reads ±0.8 after one step. A jump of 0.1 is already within 0.2, so only the lag
    // acts on it, and that case is marked by kept = 0.
    const struct
    {
        int index;
        zvgetinput<float64> ap::*input;
        float64 jump;
        float64 kept;
    } cases[] = {
        {ap::kCourseDeviationFiltered, &ap::InputCourseDeviation, 1.0, 0.8},
        {ap::kCourseDeviationFiltered, &ap::InputCourseDeviation, -1.0, -0.8},
        {ap::kGlideSlopeDeviationFiltered, &ap::InputGlideSlopeDeviation, 1.0, 0.8},
        {ap::kGlideSlopeDeviationFiltered, &ap::InputGlideSlopeDeviation, 0.1, 0.0},  // a small jump lags
    };
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        (f.element().*c.input).SetConstant(c.jump);
        // A single step, so that the first reading shows the clamp before the lag has had time to
        // close the gap.
        f->step();
        const float64 first = f->state("ap", c.index);
        if (c.kept != 0.0)
            EXPECT_EQ(first, c.kept) << c.index << " " << c.jump;
        else
            EXPECT_GT(first, 0.0);
        f->run(0.5);
        const float64 later = f->state("ap", c.index);
        // Half a second later the value lies strictly between the first reading and the input,
        // which shows the lag continuing from the clamped value.
        EXPECT_GT(std::fabs(later), std::fabs(first)) << c.index;  // the lag takes over
        EXPECT_LT(std::fabs(later), std::fabs(c.jump)) << c.index;
    }
}

TEST(AutopilotAdvancedLaws, SetStateClampsTheBoundedStates)
{
    flight f;
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // Every state is set to the same out-of-range value, so a single SetContinuousState call shows
    // which states have bounds and what those bounds are.
    float64 y[ap::kStateCount];
    for (float64& v : y)
        v = 9.0;
    a.SetContinuousState(0.0, y);
    // With every state at 9, the upper bounds read as: speed trend 0.05, trim 1, fade 1, and 0.2
    // for the runway yaw command and both filtered deviations. The cruise counter and the thrust
    // command keep 9.
    EXPECT_EQ(a.SpeedTrend, 0.05);
    EXPECT_EQ(a.ElevatorTrim, 1.0);
    EXPECT_EQ(a.AutopilotFade, 1.0);
    EXPECT_EQ(a.RunwayYawCommand, 0.2);
    EXPECT_EQ(a.CourseDeviationFiltered, 0.2);
    EXPECT_EQ(a.GlideSlopeDeviationFiltered, 0.2);
    EXPECT_EQ(a.AltitudeCruiseTime, 9.0);
    EXPECT_EQ(a.ThrustCommand, 9.0);  // unbounded
    for (float64& v : y)
        v = -9.0;
    a.SetContinuousState(0.0, y);
    // With every state at -9, the lower bounds read as: speed trend -0.35, trim -1, fade 0, runway
    // yaw -0.2, and 0 for both time counters. The selected-speed timer and the pitch command pass
    // through unchanged.
    EXPECT_EQ(a.SpeedTrend, -0.35);
    EXPECT_EQ(a.ElevatorTrim, -1.0);
    EXPECT_EQ(a.AutopilotFade, 0.0);
    EXPECT_EQ(a.RunwayYawCommand, -0.2);
    EXPECT_EQ(a.AltitudeCruiseTime, 0.0);
    EXPECT_EQ(a.GroundTime, 0.0);
    EXPECT_EQ(a.SelectedSpeedTimer, -9.0);
    float64 back[ap::kStateCount];
    // GetContinuousState returns the clamped members, not the raw array that was passed in.
    a.GetContinuousState(back);
    EXPECT_EQ(back[ap::kSpeedTrend], -0.35);
    EXPECT_EQ(back[ap::kPitchCommand], -9.0);
}

TEST(AutopilotAdvancedLaws, GroundTimeHoldsLowInTheAirAndResetsAbove)
{
    flight f;
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // The ground counter holds at 2.0 while the radar height is 2 and the ground input is clear.
    // With the ground input set, it grows 0.5 in 0.5 s. Off the ground at a radar height of 3.1,
    // it drops to 0 within one short run.
    f->set_state("ap", ap::kGroundTime, 2.0);
    a.InputRadarHeight.SetConstant(2.0);
    f->run(0.5);
    EXPECT_EQ(f->state("ap", ap::kGroundTime), 2.0);
    a.InputGround.SetConstant(1.0);
    f->run(0.5);
    EXPECT_NEAR(f->state("ap", ap::kGroundTime), 2.5, 1e-9);
    a.InputGround.SetConstant(0.0);
    a.InputRadarHeight.SetConstant(3.1);
    f->run(0.01);
    EXPECT_EQ(f->state("ap", ap::kGroundTime), 0.0);
}

TEST(AutopilotAdvancedLaws, EnteringCruiseAltitudeRestartsItsCounter)
{
    flight f;
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // Otherwise the event step may change the mode that this test sets by hand.
    a.InputRouteAvailable.SetConstant(0.0);  // without a route ALT stays ALT
    a.ActiveVerticalMode = ap::kVerticalAltitudeCruise;
    // The counter counts seconds spent in cruise-altitude mode. One short run in plain altitude
    // mode resets it to 0, and it then counts from 0 again.
    f->run(1.0);
    EXPECT_NEAR(f->state("ap", ap::kAltitudeCruiseTime), 1.0, 1e-9);
    a.ActiveVerticalMode = ap::kVerticalAltitude;
    f->run(0.01);
    EXPECT_EQ(f->state("ap", ap::kAltitudeCruiseTime), 0.0);
    a.ActiveVerticalMode = ap::kVerticalAltitudeCruise;
    f->run(0.5);
    EXPECT_NEAR(f->state("ap", ap::kAltitudeCruiseTime), 0.5, 1e-9);
}

TEST(AutopilotAdvancedLaws, AltitudeComesFromTheSideInUse)
{
    const struct
    {
        // Side 0 reads 100 and side 1 reads 200. Across these cases, 200 appears when autopilot 1
        // is engaged without autopilot 0, or when no autopilot is engaged and only the second
        // director switch is on. Every other combination shown gives side 0.
        bool ap0, ap1, ap2, fd0, fd1;
        float64 altitude;
    } cases[] = {
        {false, false, false, false, false, 100.0}, {true, false, false, false, true, 100.0},
        {false, true, false, true, false, 200.0},   {false, false, true, false, true, 100.0},
        {true, true, false, false, true, 100.0},    {false, false, false, false, true, 200.0},
        {false, false, false, true, true, 100.0},
    };
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        a.InputAltitude0.SetConstant(100.0);
        a.InputAltitude1.SetConstant(200.0);
        a.InputRadarHeight.SetConstant(12.0);
        a.AutopilotEngaged0 = c.ap0;
        a.AutopilotEngaged1 = c.ap1;
        a.AutopilotEngaged2 = c.ap2;
        a.AutopilotEngaged = c.ap0 || c.ap1 || c.ap2;
        a.FlightDirectorSwitch0 = c.fd0;
        a.FlightDirectorSwitch1 = c.fd1;
        // A single evaluation is enough to refresh the altitude, radar height and forty-feet flag
        // from the inputs.
        f.Evaluate();
        EXPECT_EQ(a.Altitude, c.altitude) << c.ap0 << c.ap1 << c.ap2 << c.fd0 << c.fd1;
        EXPECT_EQ(a.RadarHeight, 12.0);
        EXPECT_TRUE(a.BelowFortyFeet);
    }
}

// ---- lateral law ----

TEST(AutopilotAdvancedLaws, SlowBodiesGetNoBankNoRunwayRudderAndNoElevator)
{
    const struct
    {
        float64 speed;
        bool bank, elevator;
    } cases[] = {{3.9, false, false}, {4.1, true, false}, {13.9, true, false}, {14.1, true, true}};
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.1, 0.0);
        f.Move(c.speed);
        a.ActiveVerticalMode = ap::kVerticalAttitude;
        a.HoldPitch = 0.0;
        a.PitchCommand = 0.0;
        a.ActiveLateralMode = ap::kLateralHeading;
        a.SelectedHeading = 1.0;
        f.Evaluate();
        EXPECT_EQ(a.FlightDirectorBankRate != 0.0, c.bank) << c.speed;
        EXPECT_EQ(a.ElevatorDemand != 0.0, c.elevator) << c.speed;

        a.ActiveLateralMode = ap::kLateralRunway;
        a.InputCourseDeviation.SetConstant(0.3);
        // These commands are set non-zero so that the slow case can show them being driven back to
        // zero: each rate equals minus its command, so 0.1 gives -0.1 and 0.05 gives -0.05.
        a.RunwayYawCommand = 0.1;
        a.FlightDirectorYawCommand = 0.05;
        f.Evaluate();
        EXPECT_EQ(a.RudderDemand != 0.0, c.bank) << c.speed;
        if (!c.bank)
        {
            EXPECT_EQ(a.RunwayYawRate, -0.1);
            EXPECT_EQ(a.FlightDirectorYawRate, -0.05);
        }
    }
}

TEST(AutopilotAdvancedLaws, HeadingSelectionKeepsItsTurnDirection)
{
    flight f;
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    f.Attitude(0.0, 0.0);
    f.Move(99.0);  // gain 1
    a.ActiveLateralMode = ap::kLateralHeading;
    // The turn still to fly is added to the selection to give the present heading. A positive
    // demand means a bank to the right.
    const float64 selected = 1.0 - 300.0 * kDegree;  // 300 deg to the right (headings count anticlockwise)
    a.SelectedHeading = selected;
    const struct
    {
        float64 to_go;  // degrees of the turn still to fly
        float64 demand;
    } cases[] = {{300.0, 0.43633}, {180.0, 0.43633}, {20.0, 20.0 * kDegree}, {5.0, 5.0 * kDegree}, {0.0, 0.0}};
    for (const auto& c : cases)
    {
        a.InputHeading.SetConstant(selected + c.to_go * kDegree);
        f.Evaluate();
        EXPECT_NEAR(a.FlightDirectorBankRate, c.demand, 1e-12) << c.to_go;  // positive: to the right
    }
    // Held headings take the short way.
    a.ActiveLateralMode = ap::kLateralHold;
    a.HoldHeading = selected;
    a.InputHeading.SetConstant(1.0);
    f.Evaluate();
    EXPECT_EQ(a.FlightDirectorBankRate, -0.43633);
}

TEST(AutopilotAdvancedLaws, SmallBankLimitsGiveWayToTheAutomaticOnes)
{
    const struct
    {
        // A 4-degree bank limit is replaced: in heading mode by 0.43633, or by its exact value
        // 0.4363323129985824 when the maximum is 0.6; in both localizer modes by π/6. A 10-degree
        // limit is kept in every mode.
        uint32 mode;
        float64 bank_limit, maximum, limit;
    } cases[] = {
        {ap::kLateralHeading, 4.0 * kDegree, 0.43633, 0.43633},
        {ap::kLateralHeading, 4.0 * kDegree, 0.6, 0.4363323129985824},
        {ap::kLateralHeading, 10.0 * kDegree, 0.6, 10.0 * kDegree},
        {ap::kLateralLocalizerCapture, 4.0 * kDegree, 0.43633, zvmath::kPi / 6.0},
        {ap::kLateralLocalizer, 4.0 * kDegree, 0.43633, zvmath::kPi / 6.0},
        {ap::kLateralLocalizer, 10.0 * kDegree, 0.43633, 10.0 * kDegree},
    };
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.0, 0.0);
        f.Move(99.0);
        a.ActiveLateralMode = c.mode;
        a.BankLimit = c.bank_limit;
        a.MaximumBankLimit = c.maximum;
        // The heading a quarter turn left of the selection; the course a quarter turn left of the track.
        a.SelectedHeading = -zvmath::kPi / 2.0;
        a.InputCourseSelected.SetConstant(f.MagneticTrack() + zvmath::kPi / 2.0);
        f.Evaluate();
        EXPECT_NEAR(std::fabs(a.FlightDirectorBankRate), c.limit, 1e-15) << c.mode << " " << c.bank_limit;
    }
}

TEST(AutopilotAdvancedLaws, LocalizerWithoutDistanceAssumesOneFromTheHeight)
{
    const struct
    {
        // The expected assumed distance is 2000 plus radar times the factor given. For example,
        // radar 914.4 gives about 19463.75. The value stops growing at 31106.26, which is what
        // radar 1524 gives, so radar 1600 reads the same, and so does a stated distance of 50000.
        // Distances of ±5000 are used as they are.
        float64 distance, radar, assumed;
    } cases[] = {
        {0.0, 914.4, 2000.0 + 914.4 * 19.09859317102744},
        {0.05, 914.4, 2000.0 + 914.4 * 19.09859317102744},
        {0.0, 1600.0, 31106.255992645816},
        {50000.0, 1524.0, 31106.255992645816},
        {-5000.0, 914.4, -5000.0},
        {5000.0, 1600.0, 5000.0},
    };
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.0, 0.0);
        f.Move(250.0);
        a.InputNavigationSourceDistance.SetConstant(c.distance);
        a.InputRadarHeight.SetConstant(c.radar);
        // With the course marked invalid, the intercept is measured from the track instead of from
        // a selected course.
        a.InputCourseValid.SetConstant(0.0);
        a.InputCourseDeviation.SetConstant(0.25);
        a.CourseDeviationFiltered = 0.25;
        f.Evaluate();
        // 251 is the 250 m/s ground speed plus 1, matching the speed-plus-one used in the vertical
        // tests. For radar 914.4 the first term is about 19463.75 × 0.002 / 251 ≈ 0.155 rad, to
        // which the deviation term adds about 0.0785.
        const float64 n = c.assumed * 0.5 * 0.004 / 251.0 + 0.3141592653589793 * 0.25;
        EXPECT_NEAR(a.CourseInterceptTrack(ap::kLateralLocalizerCapture), n + f.MagneticTrack(), 1e-12) << c.distance;
    }
}

TEST(AutopilotAdvancedLaws, InvalidCourseFliesTheTrackCorrectedByTheDeviation)
{
    const struct
    {
        uint32 mode;
        // The back course corrects in the opposite sense to the localizer. A deviation of 0.5
        // moves the intercept about 0.157 rad off the track, to one side or the other.
        float64 correction;  // radians per unit of deviation
    } cases[] = {
        {ap::kLateralBackCourseCapture, -0.3141592653589793},
        {ap::kLateralLocalizerCapture, 0.3141592653589793},
    };
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.0, 0.0);
        f.Move(80.0);
        a.InputCourseValid.SetConstant(0.0);
        a.InputNavigationSourceDistance.SetConstant(9000.0);
        // A filtered deviation opposite to the present one leaves only the track correction.
        a.InputCourseDeviation.SetConstant(0.5);
        a.CourseDeviationFiltered = -0.5;
        f.Evaluate();
        EXPECT_NEAR(a.CourseInterceptTrack(c.mode), f.MagneticTrack() + c.correction * 0.5, 1e-12) << c.mode;
    }
}

TEST(AutopilotAdvancedLaws, CapturedLocalizerDampsWithTheYawRate)
{
    flight f;
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    f.Attitude(0.0, 0.0);
    f.Move(80.0);
    a.InputCourseSelected.SetConstant(f.MagneticTrack());
    a.InputNavigationSourceDistance.SetConstant(9000.0);
    f.Evaluate();
    // With the course on the track and no rotation, the captured intercept equals the track.
    const float64 still = a.CourseInterceptTrack(ap::kLateralLocalizer);
    EXPECT_NEAR(still, f.MagneticTrack(), 1e-12);
    f.body().angular_velocity = zvvec3::Scale(f.Up(), 0.01);  // turning left
    // CourseInterceptTrack reads the body's yaw rate itself, since no evaluation runs between the
    // two calls. A left yaw of 0.01 rad/s takes 0.03 off the captured intercept but leaves the
    // capture-mode intercept unchanged.
    EXPECT_NEAR(a.CourseInterceptTrack(ap::kLateralLocalizer), still - 0.03, 1e-12);
    EXPECT_NEAR(a.CourseInterceptTrack(ap::kLateralLocalizerCapture), still, 1e-12);
}

TEST(AutopilotAdvancedLaws, WheelSteeringAddsAQuarterOfThePilotsAileron)
{
    const struct
    {
        bool steering;
        // The pilot's aileron of 0.4 adds 0.1, a quarter of it, only while wheel steering is on. A
        // roll rate of 0.05 about north subtracts 0.1. The last two cases show that the two terms
        // add.
        float64 roll_rate, demand;
    } cases[] = {{false, 0.0, 0.0}, {true, 0.0, 0.1}, {true, 0.05, -0.1 + 0.1}, {false, 0.05, -0.1}};
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.0, 0.0);
        f.Move(99.0);
        f.body().angular_velocity = zvvec3::Scale(f.North(), c.roll_rate);
        a.ActiveLateralMode = ap::kLateralLevel;
        a.ControlWheelSteering = c.steering;
        a.InputAileron.SetConstant(0.4);
        f.Evaluate();
        EXPECT_NEAR(a.AileronDemand, c.demand, 1e-15) << c.steering << " " << c.roll_rate;
    }
}

// ---- vertical law ----

TEST(AutopilotAdvancedLaws, FlightPathAngleSetsTheTargetVerticalSpeed)
{
    const struct
    {
        // A bank is given as its sine, so the body is banked by the arcsine of the value.
        float64 trend, bank, flaps;  // speed trend, sine of the bank, flap movement
    } cases[] = {{0.0, 0.0, 0.0}, {0.5, 0.0, 0.0}, {0.0, 0.2, 0.0}, {0.0, 0.0, 0.1}};
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.0, std::asin(c.bank));
        f.Move(140.0 * kKnot);
        a.ActiveVerticalMode = ap::kVerticalFlightPathAngle;
        a.SelectedFlightPathAngle = -3.0 * kDegree;
        a.AirspeedFiltered = 100.0 + c.trend;
        a.AirspeedFilteredSlow = 100.0;
        a.InputFlaps.SetConstant(c.flaps);
        f.Evaluate();
        const float64 vp = 140.0 * kKnot + 1.0;
        // The expected correction adds twice the sine of the bank, subtracts 1.8 times the speed
        // trend (fast less slow airspeed), and subtracts 100 times the flap input.
        const float64 e = std::fabs(c.bank) * 2.0 - c.trend * 1.8 - 20.0 * c.flaps * 5.0;
        // TargetVerticalSpeedRate is 0.2 times the target vertical speed, so dividing by 0.2
        // recovers the target.
        const float64 target = a.TargetVerticalSpeedRate / 0.2;
        EXPECT_NEAR(target, vp * -0.05235987755982988 + e, 1e-12) << c.trend << " " << c.bank << " " << c.flaps;
        if (e == 0.0)
        {
            EXPECT_NEAR(target, -3.82, 0.005);
        }
    }
}

TEST(AutopilotAdvancedLaws, TakeoffKeepsItsClimbAndPitchWithinLimits)
{
    const struct
    {
        // Slow by 40 with no climb, the target holds at 0.6096. Fast by 40 while climbing at 30,
        // it is held down to 25.4. These show the two bounds the take-off law keeps.
        float64 speed_error;  // filtered airspeed less the target
        float64 climb;
        float64 target;
    } cases[] = {{-40.0, 0.0, 0.6096}, {40.0, 30.0, 25.4}};
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.5, 0.0);
        f.Move(80.0, c.climb);
        a.ActiveVerticalMode = ap::kVerticalTakeoff;
        a.TargetAirspeedFiltered = 80.0;
        a.AirspeedFiltered = a.AirspeedFilteredSlow = 80.0 + c.speed_error;
        f.Evaluate();
        EXPECT_EQ(a.TargetVerticalSpeedRate, 0.2 * c.target) << c.speed_error;
        // A climb steeper than the pitch limit still asks for no more than the limit.
        EXPECT_LE(a.FlightDirectorPitchRate, a.MaximumTakeoffPitch);
    }
    flight f;
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    f.Attitude(0.4, 0.0);
    f.Move(60.0, 0.0);
    a.ActiveVerticalMode = ap::kVerticalTakeoff;
    // With a pitch of 0.4 and an excess of 20 over the target speed, the pitch rate demand is
    // exactly π/10.
    a.AirspeedFiltered = a.AirspeedFilteredSlow = a.TargetAirspeedFiltered + 20.0;
    f.Evaluate();
    EXPECT_EQ(a.FlightDirectorPitchRate, zvmath::kPi / 10.0);
}

TEST(AutopilotAdvancedLaws, SpeedFarAboveTheTargetClimbsAtTheClampedRate)
{
    for (const float64 excess : {30.0, 40.0})
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.0, 0.0);
        f.Move(100.0);
        a.ActiveVerticalMode = ap::kVerticalAirspeed;
        a.TargetAirspeedFiltered = 100.0;
        // An excess of 30 kt and one of 40 kt both give the same result, so the speed error is
        // clamped before use.
        a.AirspeedFiltered = a.AirspeedFilteredSlow = 100.0 + excess * kKnot;
        f.Evaluate();
        const float64 s = 10.28888888888889;  // +20 kt
        // With s at its clamp, 0.0972 × s is about 1.0, so u is 1 and the expected target is about
        // 10.29 - 2 = 8.29 m/s.
        const float64 u = std::fmin(0.09719222462203023 * s, 1.0);
        EXPECT_NEAR(a.TargetVerticalSpeedRate / 0.2, s - 2.0 * u, 1e-12) << excess;
        EXPECT_GT(a.FlightDirectorPitchRate, 0.0);
    }
}

TEST(AutopilotAdvancedLaws, ThrustLawRunsBeforeTheVerticalLaw)
{
    flight f(Flag("HasAutoThrottle"));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    f.Attitude(0.0, 0.0);
    f.Move(100.0);
    a.ActiveVerticalMode = ap::kVerticalAirspeed;
    a.TargetAirspeedFiltered = a.AirspeedFiltered = a.AirspeedFilteredSlow = 100.0;
    // The lever starts at the default position; this pass records the vertical target with no
    // thrust rate.
    f.Evaluate();
    const float64 steady = a.TargetVerticalSpeedRate;
    // The lever far from the thrust: the thrust rate of the same pass adds its full 0.06 x 100.
    a.ThrottleLeverPosition = 1.0;
    f.Evaluate();
    // With the lever at 1.0, the thrust rate reads 50. The vertical target of the same evaluation
    // already includes that rate, so the law must read the thrust rate computed in this pass, not
    // the previous one.
    EXPECT_EQ(a.ThrustRate, 50.0);
    EXPECT_NEAR(a.TargetVerticalSpeedRate - steady, 0.2 * 6.0, 1e-12);
}

TEST(AutopilotAdvancedLaws, FlareFollowsTheGlidePathThenTheFlareTerm)
{
    const struct
    {
        float64 speed, climb, radar, deviation;
        bool flare_term;
        // Speed 70 descending at 3.7 m/s at radar 30: glide is about -3.721 and the lower bound
        // -0.0524 × 71 is about -3.720. The flare term, about -5.10, lies below both, so the
        // target is the bound. At radar 10 the flare term rises to about -0.22 and takes over.
        float64 target;  // when not the flare term
    } cases[] = {
        {70.0, -3.7, 30.0, 0.0, false, -0.0524 * 71.0},  // on the glide path, its steepest bound below 36.576 m
        {5.0, 2.0, 30.0, -1.0, false, -0.254},           // never shallower than -0.254
        {70.0, -3.7, 10.0, 0.0, true, 0.0},
    };
    for (const auto& c : cases)
    {
        flight f;
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        f.Attitude(0.0, 0.0);
        // The horizontal part is chosen so that the body's total speed equals c.speed.
        f.Move(std::sqrt(c.speed * c.speed - c.climb * c.climb), c.climb);
        a.InputRadarHeight.SetConstant(c.radar);
        a.InputGlideSlopeDeviation.SetConstant(c.deviation);
        a.ActiveVerticalMode = ap::kVerticalFlare;
        f.Evaluate();
        const float64 vp = c.speed + 1.0;
        // For the second case, the positive deviation term makes glide about +0.258. That lies
        // above the -0.254 ceiling, so the target is the ceiling, while the flare term of about
        // -0.69 stays below it.
        const float64 glide = -0.05240777928304121 * vp - 0.019081136687728206 * c.radar * c.deviation;
        const float64 flare = c.radar * glide / 15.24 - c.climb * 0.6;
        const float64 target = a.TargetVerticalSpeedRate / 0.2;
        if (c.flare_term)
        {
            EXPECT_NEAR(target, flare, 1e-12);
            EXPECT_GT(flare, std::fmax(glide, -0.0524 * vp));
        }
        else
        {
            EXPECT_NEAR(target, c.target, 1e-12) << c.speed;
            EXPECT_LT(flare, target);
        }
    }
}

// ---- autothrottle ----

void SetLevers(ap& a, float64 l0, float64 l1, float64 l2, float64 l3)
{
    // A value of -1 marks an absent lever; the lever tests below treat such levers as taking no
    // part.
    a.InputThrottle0.SetConstant(l0);
    a.InputThrottle1.SetConstant(l1);
    a.InputThrottle2.SetConstant(l2);
    a.InputThrottle3.SetConstant(l3);
}

TEST(AutopilotAdvancedLaws, ThrustFollowsTheHighestLeverWhenOff)
{
    flight f(Flag("HasAutoThrottle"));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    SetLevers(a, 0.6, -1.0, 0.7, -1.0);
    // The lever position is the highest present lever: 0.7 from the levers 0.6 and 0.7.
    a.UpdateThrottleLeverPosition();
    EXPECT_EQ(a.ThrottleLeverPosition, 0.7);
    f->run(0.02);
    // The thrust command follows the lever with a short lag: still under 0.5 after 0.02 s, and
    // within 0.005 of 0.7 after 0.1 s.
    EXPECT_LT(f->state("ap", ap::kThrustCommand), 0.5);
    f->run(0.08);
    EXPECT_NEAR(f->state("ap", ap::kThrustCommand), 0.7, 0.005);
    // A locked thrust stays.
    a.ThrottleLocked = true;
    a.ThrottleLockPosition = 0.7;
    // While the lever stands at the lock position, the thrust command stays frozen.
    const float64 held = f->state("ap", ap::kThrustCommand);
    f->run(0.1);
    EXPECT_EQ(f->state("ap", ap::kThrustCommand), held);
}

TEST(AutopilotAdvancedLaws, ButtonDisconnectInTheClimbDetentLocksTheThrust)
{
    const struct
    {
        float64 l0, l1;
        bool locked;
    } cases[] = {{0.87, 0.87, true}, {0.87, 0.6, false}, {0.95, 0.3, true}, {0.9, 0.3, false}};
    for (const auto& c : cases)
    {
        flight f(Flag("HasAutoThrottle") + Flag("HasAutoThrottleEngagesWithLever"));
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        SetLevers(a, c.l0, c.l1, -1.0, -1.0);
        a.AutoThrottleMode = ap::kThrottleSpeed;
        a.AutoThrottleEngaged = true;
        f->step();  // the event step keeps the lock position at the levers
        // The thrust is set after the event step, so the value under test is the one the button
        // press sees.
        f->set_state("ap", ap::kThrustCommand, 0.55);
        a.PressAutoThrottleButton();
        EXPECT_EQ(a.AutoThrottleMode, uint32(ap::kThrottleOff));
        EXPECT_FALSE(a.AutoThrottleEngaged);
        EXPECT_TRUE(a.Pending[ap::kEventAutoThrottleDisconnectInvoluntary]);
        EXPECT_EQ(a.ThrottleLocked, c.locked) << c.l0 << " " << c.l1;
        if (c.locked)
        {
            // The event step's lever logic keeps a lock only while the levers stand at it.
            a.ThrottleLockPosition = c.l0;
            f->run(0.2);
            EXPECT_EQ(f->state("ap", ap::kThrustCommand), 0.55);
            // A locked thrust of 0.55 also reaches the first throttle output.
            EXPECT_EQ(f->value("ap.OutputThrottle0"), 0.55);
        }
    }
}

TEST(AutopilotAdvancedLaws, ButtonArmsFromOff)
{
    flight f(Flag("HasAutoThrottle"));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // From off, one press arms the autothrottle, locks the thrust and queues a state-changed
    // event.
    a.PressAutoThrottleButton();
    EXPECT_EQ(a.AutoThrottleMode, uint32(ap::kThrottleArm));
    EXPECT_TRUE(a.ThrottleLocked);
    EXPECT_TRUE(a.Pending[ap::kEventAutoThrottleStateChanged]);
}

TEST(AutopilotAdvancedLaws, LeversToIdleSwitchTheAutothrottleOffUnlessLocked)
{
    for (const bool locked : {false, true})
    {
        flight f(Flag("HasAutoThrottle") + Flag("HasAutoThrottleEngagesWithLever"));
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        SetLevers(a, 0.02, 0.02, -1.0, -1.0);
        // This evaluation reads the levers in before the mode is set by hand.
        f.Evaluate();
        a.AutoThrottleMode = ap::kThrottleSpeed;
        a.AutoThrottleEngaged = true;
        a.ThrottleLocked = locked;
        a.ThrottleLockPosition = 0.02;
        a.UpdateThrottleLeverPosition();
        // Levers at 0.02 switch an unlocked autothrottle off as a voluntary disconnect. A lock
        // standing at that same position keeps the speed mode engaged.
        a.UpdateThrottleLevers();
        EXPECT_EQ(a.AutoThrottleMode, locked ? uint32(ap::kThrottleSpeed) : uint32(ap::kThrottleOff));
        EXPECT_EQ(a.AutoThrottleEngaged, locked);
        EXPECT_EQ(a.Pending[ap::kEventAutoThrottleDisconnectVoluntary], !locked);
    }
}

TEST(AutopilotAdvancedLaws, AbsentLeversTakePartInNoLeverTest)
{
    const struct
    {
        float64 l0, l1, l2, l3;
        int32 warning;
    } cases[] = {
        {0.87, -1.0, -1.0, 0.87, 0},  // absent levers are neither low nor outside the detent
        {0.87, -1.0, -1.0, -1.0, 0},
        {0.87, 0.3, 0.3, 0.87, 2},    // retarded while engaged below the continuous detent
        {0.5, 0.5, -1.0, -1.0, 1},    // both pairs below the climb detent
        {0.87, 0.5, -1.0, -1.0, 3},   // one lever in the detent, another out of it
    };
    for (const auto& c : cases)
    {
        flight f(Flag("HasAutoThrottle") + Flag("HasAutoThrottleEngagesWithLever"));
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        SetLevers(a, c.l0, c.l1, c.l2, c.l3);
        // Flight phase 2 at radar 1000 puts the warnings in effect. The mode stays in speed in
        // every case, so the warnings only warn.
        a.InputFlightPhase.SetConstant(2.0);
        a.InputRadarHeight.SetConstant(1000.0);
        f.Evaluate();
        a.AutoThrottleMode = ap::kThrottleSpeed;
        a.AutoThrottleEngaged = true;
        a.UpdateThrottleLeverPosition();
        a.UpdateThrottleLevers();
        EXPECT_EQ(a.LeverWarning, c.warning) << c.l0 << " " << c.l1 << " " << c.l2 << " " << c.l3;
        EXPECT_EQ(a.AutoThrottleMode, uint32(ap::kThrottleSpeed));
    }
}

TEST(AutopilotAdvancedLaws, LeverMovedBeyondTheMarginReleasesTheLock)
{
    flight f(Flag("HasAutoThrottle"));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    SetLevers(a, 0.5, -1.0, -1.0, -1.0);
    f.Evaluate();
    a.SetAutoThrottleMode(ap::kThrottleSpeed);
    ASSERT_TRUE(a.ThrottleLocked);
    // After the lever steps 0.5 → 0.55 → 0.56, the lock has been released and the lock position
    // follows the lever to 0.56. The speed mode is kept.
    for (const float64 lever : {0.55, 0.56})
    {
        a.InputThrottle0.SetConstant(lever);
        a.UpdateThrottleLeverPosition();
        a.UpdateThrottleLevers();
    }
    EXPECT_FALSE(a.ThrottleLocked);
    EXPECT_EQ(a.ThrottleLockPosition, 0.56);
    EXPECT_EQ(a.ThrottleLeverPosition, 0.56);
    EXPECT_EQ(a.AutoThrottleMode, uint32(ap::kThrottleSpeed));

    // With fly-by-wire a held take-off thrust ends and the autothrottle arms again.
    flight g(Flag("HasAutoThrottle") + Flag("HasFlyByWire"));
    ASSERT_TRUE(g->loaded()) << g->log();
    ap& b = g.element();
    SetLevers(b, 0.98, -1.0, -1.0, -1.0);
    g.Evaluate();
    b.SetAutoThrottleMode(ap::kThrottleHoldTakeoff);
    // With fly-by-wire, pulling the lever from 0.98 to 0.9 ends the held take-off thrust. The
    // autothrottle returns to arm and locks at the new lever position.
    b.InputThrottle0.SetConstant(0.9);
    b.UpdateThrottleLeverPosition();
    b.UpdateThrottleLevers();
    EXPECT_EQ(b.AutoThrottleMode, uint32(ap::kThrottleArm));
    EXPECT_EQ(b.ThrottleLockPosition, 0.9);
}

TEST(AutopilotAdvancedLaws, ArmedAutothrottleEngagesByTheVerticalMode)
{
    const struct
    {
        bool director;
        uint32 vertical;
        float64 radar, lever;
        uint32 mode;
    } cases[] = {
        {true, ap::kVerticalClimb, 1000.0, 0.87, ap::kThrottleClimb},
        {true, ap::kVerticalDescent, 1000.0, 0.87, ap::kThrottleIdle},
        {true, ap::kVerticalPathManaged, 1000.0, 0.87, ap::kThrottleDescent},
        {false, ap::kVerticalClimb, 1000.0, 0.87, ap::kThrottleSpeed},
        {true, ap::kVerticalClimb, 20.0, 0.8, ap::kThrottleOff},  // below the detent under 100 ft
        {true, ap::kVerticalClimb, 1000.0, 0.96, ap::kThrottleArm},  // beyond the continuous detent
    };
    for (const auto& c : cases)
    {
        flight f(Flag("HasAutoThrottle") + Flag("HasAutoThrottleEngagesWithLever"));
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        SetLevers(a, c.lever, c.lever, -1.0, -1.0);
        a.InputRadarHeight.SetConstant(c.radar);
        // The airspeed is set equal to the target speed, so the path-descent case does not switch
        // to speed.
        a.InputAirspeed.SetConstant(a.TargetAirspeed);  // on speed: a path descent stays on idle
        f.Evaluate();
        a.FlightDirectorOn = c.director;
        a.ActiveVerticalMode = c.vertical;
        a.AutoThrottleMode = ap::kThrottleArm;
        a.UpdateThrottleLeverPosition();
        a.UpdateThrottleLevers();
        EXPECT_EQ(a.AutoThrottleMode, c.mode) << c.vertical << " " << c.radar << " " << c.lever;
        // The voluntary-disconnect event is raised exactly in the case that ends in off.
        EXPECT_EQ(a.Pending[ap::kEventAutoThrottleDisconnectVoluntary], c.mode == ap::kThrottleOff);
    }
}

TEST(AutopilotAdvancedLaws, SlowPathDescentFliesSpeedOnThrust)
{
    for (const float64 airspeed : {95.0, 90.0})
    {
        flight f(Flag("HasAutoThrottle") + Flag("HasAutoThrottleEngagesWithLever"));
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        SetLevers(a, 0.87, 0.87, -1.0, -1.0);
        a.InputRadarHeight.SetConstant(1000.0);
        a.InputAirspeed.SetConstant(airspeed);
        f.Evaluate();
        a.ActiveVerticalMode = ap::kVerticalPathManaged;
        a.TargetAirspeed = 100.0;
        a.AutoThrottleMode = ap::kThrottleDescent;
        a.AutoThrottleEngaged = true;
        a.UpdateThrottleLeverPosition();
        a.UpdateThrottleLevers();
        // The switch point is 15 * kKnot, about 7.72 m/s, below the 100 target. An airspeed of 90
        // falls below 92.28 and changes to speed; 95 stays in descent.
        EXPECT_EQ(a.AutoThrottleMode, airspeed < 100.0 - 7.716666666666667 ? uint32(ap::kThrottleSpeed)
                                                                           : uint32(ap::kThrottleDescent));
    }
}

TEST(AutopilotAdvancedLaws, TakeoffThrustHoldsAtSixtyFiveKnotsAndReducesAtAltitude)
{
    flight f(Flag("HasAutoThrottle"));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    SetLevers(a, 0.98, 0.98, -1.0, -1.0);
    a.InputRadarHeight.SetConstant(1.0);
    f.Evaluate();
    a.ActiveVerticalMode = ap::kVerticalTakeoff;
    a.SetAutoThrottleMode(ap::kThrottleTakeoff);
    ASSERT_TRUE(a.ThrottleLocked);
    const struct
    {
        float64 airspeed, thrust;
        uint32 mode;
    } cases[] = {
        {30.0, 0.979, ap::kThrottleTakeoff},
        {34.0, 0.974, ap::kThrottleTakeoff},
        {34.0, 0.976, ap::kThrottleHoldTakeoff},
    };
    for (const auto& c : cases)
    {
        a.InputAirspeed.SetConstant(c.airspeed);
        a.ThrustCommand = c.thrust;
        a.UpdateThrottleLeverPosition();
        a.UpdateThrottleLevers();
        EXPECT_EQ(a.AutoThrottleMode, c.mode) << c.airspeed << " " << c.thrust;
    }
    // Climbing through the thrust reduction altitude (below 400 ft above the ground).
    a.InputRadarHeight.SetConstant(100.0);
    a.InputAltitude0.SetConstant(400.0);
    f.Evaluate();
    a.UpdateThrottleLeverPosition();
    a.UpdateThrottleLevers();
    // At altitude 400 the thrust is still held. At 460 the climb thrust engages.
    EXPECT_EQ(a.AutoThrottleMode, uint32(ap::kThrottleHoldTakeoff));
    a.InputAltitude0.SetConstant(460.0);
    f.Evaluate();
    a.UpdateThrottleLeverPosition();
    a.UpdateThrottleLevers();
    EXPECT_EQ(a.AutoThrottleMode, uint32(ap::kThrottleClimb));
    EXPECT_TRUE(a.AutoThrottleEngaged);

    // Outside a climb mode the thrust goes back to the pilot.
    flight g(Flag("HasAutoThrottle"));
    ASSERT_TRUE(g->loaded()) << g->log();
    ap& b = g.element();
    SetLevers(b, 0.98, 0.98, -1.0, -1.0);
    b.InputRadarHeight.SetConstant(100.0);
    b.InputAltitude0.SetConstant(460.0);
    g.Evaluate();
    // The vertical mode here is not take-off; holding the take-off thrust then returns the
    // autothrottle to arm, disengaged.
    b.SetAutoThrottleMode(ap::kThrottleHoldTakeoff);
    b.UpdateThrottleLeverPosition();
    b.UpdateThrottleLevers();
    EXPECT_EQ(b.AutoThrottleMode, uint32(ap::kThrottleArm));
    EXPECT_FALSE(b.AutoThrottleEngaged);
}

TEST(AutopilotAdvancedLaws, SpeedModeRetardsToIdleAtTwentyFiveFeet)
{
    const struct
    {
        std::string flags;
        float64 radar;
        uint32 mode;
    } cases[] = {
        {Flag("HasAutoThrottle"), 7.5, ap::kThrottleIdle},
        {Flag("HasAutoThrottle"), 8.0, ap::kThrottleSpeed},
        {Flag("HasAutoThrottle") + Flag("HasAutoLandCapabilities"), 7.5, ap::kThrottleIdle},
        {Flag("HasAutoThrottle") + Flag("HasAutoThrottleEngagesWithLever"), 7.5, ap::kThrottleSpeed},
    };
    for (const auto& c : cases)
    {
        flight f(c.flags);
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        SetLevers(a, 0.4, 0.4, -1.0, -1.0);
        a.InputRadarHeight.SetConstant(c.radar);
        f.Evaluate();
        a.AutoThrottleMode = ap::kThrottleSpeed;
        a.AutoThrottleEngaged = true;
        // The lock position starts away from the levers; the retard replaces it with the lever
        // position, 0.4, as the idle case checks.
        a.ThrottleLockPosition = 0.2;
        a.RetardThrottle();
        EXPECT_EQ(a.AutoThrottleMode, c.mode) << c.flags << c.radar;
        if (c.mode == ap::kThrottleIdle)
        {
            EXPECT_TRUE(a.ThrottleLocked);
            EXPECT_EQ(a.ThrottleLockPosition, 0.4);
        }
    }
}
}  // namespace autopilot_advanced_laws_test
