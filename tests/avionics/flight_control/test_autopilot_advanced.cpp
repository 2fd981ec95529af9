// The advanced autopilot in the harness: its defaults, discrete states, getters, mode texts,
// actions, initialisation, the records it sends and the texts it publishes; and the engagement
// operations that its disconnect, go-around and alpha-floor actions run.
#include "avionics/flight_control/autopilot_advanced.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace autopilot_advanced_test
{
using ap = autopilot_advanced;

// Radians in one degree. The tests build and compare angles in whole or tenth degrees with it, so
// 360 * kDegree must equal zvmath::kTwoPi exactly, which the StepHeading test checks.
constexpr float64 kDegree = 0.017453292519943295;
// Metres per second in one foot per minute. Worked: -800 ft/min times this gives the -4.064 m/s
// that the vertical-speed synchronisation expects.
constexpr float64 kFeetPerMinute = 0.00508;

// Builds one property line of an element description in the bracketed type, name, value form,
// indented under its element. Input and Flag are thin wrappers over it.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Number(float64 v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Links an input either to another element's output, such as "lever0.Output", or to a constant
// text such as "1". Tests use the constant form to fix values like InputPowered without a
// variable.
std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// A bool setting that is true unless told otherwise; most of the autopilot's options are switched
// on through it.
std::string Flag(const std::string& name, bool on = true) { return Line("bool", name, on ? "true" : "false"); }

// A free body, a few variables the tests move, and the autopilot on the body.
std::string Model(const std::string& settings = "", bool with_body = true)
{
    // The text grows in three parts: an optional rigid body with fixed mass and inertia, seven
    // plain variables, and the autopilot with the caller's settings appended last. With with_body
    // false the Body pointer is left out too, so the autopilot sees no body at all.
    std::string text;
    if (with_body)
        text += "    <[rigidbody][airframe][0]\n" + Line("float64", "Mass", "1000") +
                Line("vector3_float64", "InertiaLength", "3 3 3") + "    >\n";
    // Each variable starts at 0, so an input linked to one reads 0 until a test sets that
    // variable's Value.
    for (const char* name : {"stick", "wheel", "pedal", "heading", "airspeed", "lever0", "lever2"})
        text += std::string("    <[variable][") + name + "][0]\n    >\n";
    // With a route, the placement's refresh does not take the route away.
    text += "    <[autopilot_advanced][ap][0]\n" + (with_body ? Line("pointer", "Body", "airframe") : std::string()) +
            Input("InputRouteAvailable", "1") + settings + "    >\n";
    return text;
}

struct flight
{
    // Each flight is built from a full description text with the harness altitude option at 3000.
    // Loading can fail, so every test checks loaded() and prints the log before touching the
    // element.
    explicit flight(const std::string& text)
    {
        simtest::options settings;
        settings.altitude = 3000.0;
        sim = std::make_unique<simtest::simulation>(text, settings);
    }
    simtest::simulation* operator->() { return sim.get(); }
    // Looks the autopilot up by its description name "ap". The reference lives only as long as
    // sim, so tests keep the flight in scope while they hold it.
    ap& element() const { return *sim->element<ap>("ap"); }
    // The rigid body named "airframe". Flights built with with_body false have no such element,
    // and the defaults test never calls this.
    rigidbody& body() const { return *sim->element<rigidbody>("airframe"); }
    void Climb(float64 vertical_speed)
    {
        // Sets a purely vertical velocity along the world's up vector with zero angular velocity,
        // so vertical-speed synchronisation sees exactly this rate; a negative value descends.
        body().SetVelocity(zvvec3::Scale(sim->world().GetUpVector(), vertical_speed), {0, 0, 0});
    }
    std::vector<float64> Discrete() const
    {
        // Reads all kDiscreteCount discrete states in one call, so tests can compare the whole
        // state against an expected vector with EXPECT_EQ.
        std::vector<float64> z(ap::kDiscreteCount);
        element().GetDiscreteState(z.data());
        return z;
    }

    std::unique_ptr<simtest::simulation> sim;
};

// One control message record flattened for comparison. It holds the header fields, the number read
// by DoubleValue and the payload read as text, both taken whatever the record's type.
struct sent_record
{
    uint64 hash;
    uint32 flags;
    uint32 type;
    uint32 size;
    float64 value;
    std::string text;
};

std::vector<sent_record> Records(const zvmessage_list& list)
{
    std::vector<sent_record> out;
    // Walks the list in the order the records were added, so indices in the returned vector follow
    // the send order that the tests check.
    ForEachControlMessage(list, [&](const control_message_record& r) {
        out.push_back({r.header.hash, r.header.flags, r.header.value_type, r.header.size, r.DoubleValue(),
                       zvtest::Narrow(control_message_payload::Text(r.payload))});
    });
    return out;
}

std::vector<sent_record> SentBy(ap& element)
{
    zvmessage_list list;
    // Sends from the element straight into an empty list without a simulation step, so the records
    // carry the fields exactly as a test set them just before.
    element.SendMessages(list);
    return Records(list);
}

// The hash a record carries in its header for a given name, used to recognise records by name.
uint64 Hash(const char* name) { return zvstring(name).Hash(); }

// ---- defaults ----

TEST(AutopilotAdvanced, ADescriptionThatSetsNothingStartsWithEverythingOff)
{
    // Unpowered, so that the placement's refresh leaves the values of the construction.
    flight f(Model(Input("InputPowered", "0"), false));
    ASSERT_TRUE(f->loaded()) << f->log();
    // The state is compared whole, so any discrete state the construction leaves nonzero other
    // than index 16 fails this test.
    std::vector<float64> off(ap::kDiscreteCount, 0.0);
    off[16] = 1.0;  // a route counts as available until told otherwise
    EXPECT_EQ(f.Discrete(), off);
    // Every mode number is 0 after construction, and mode 0 maps to the empty text.
    for (const char* text : {"OutputActiveLateralMode", "OutputArmedLateralMode", "OutputActiveVerticalMode",
                             "OutputArmedVerticalMode", "OutputArmedApproachMode", "OutputActiveAutoThrottleMode"})
        EXPECT_EQ(f->text(std::string("ap.") + text), "") << text;
    // Construction values, read back through the element's getters by name. The selected and
    // target airspeed share 102.88889, and the altitude selection and its constrained copy share
    // 3048 while the constrained flag stays 0.
    const struct
    {
        const char* name;
        float64 value;
    } values[] = {
        {"OutputSelectedHeading", zvmath::kPi / 2},     {"OutputSelectedAltitude", 3048.0},
        {"OutputSelectedAirspeed", 102.88889},  {"OutputSelectedMachNumber", 0.5},
        {"OutputSelectedAltitudeConstrained", 3048.0}, {"OutputSelectedAltitudeIsConstrained", 0.0},
        {"OutputAutopilotActive", 0.0},         {"OutputFlightDirectorActive", 0.0},
        {"OutputAutoThrottleActive", 0.0},      {"OutputThrottleLocked", 0.0},
        {"OutputThrottle0", -1.0},              {"OutputThrottle1", -1.0},
        {"OutputThrottle2", -1.0},              {"OutputThrottle3", -1.0},
        {"OutputTargetAirspeed", 102.88889},    {"OutputBankLimit", 0.0},
        {"OutputLeverWarning", 0.0},            {"OutputSelectedHeadingActive", 1.0},
        // Inputs left unlinked: constants, or the unconnected 0.
        {"InputPowered", 0.0},                  {"InputEnable", 1.0},
        {"InputInhibit", 0.0},                  {"InputMaximumClimbThrust", 0.87},
        {"InputMaximumContinuousThrust", 0.95}, {"InputMaximumTakeoffThrust", 0.98},
        {"InputReducedTakeoffThrust", 1.0},     {"InputRadarHeight", 60.96},
        {"InputCourseSelected", -1.0},          {"InputCourseValid", 1.0},
        {"InputNavigationSourceIsFMC", 1.0},    {"InputVelocityLowSpeed", 51.44444},
        {"InputMinimumManagedSpeed", 51.44444}, {"InputMinimumSpeed", 51.44444},
        {"InputMaximumSpeed", 174.91111},       {"InputMinimumDescentAltitude", 121.92},
        {"InputAccelerationAltitude", 396.24},  {"InputThrustReductionAltitude", 457.2},
        {"InputGoAroundThrustReductionAltitude", 457.2}, {"InputManagedAirspeed", 0.0},
        {"InputAltitudeStep", 0.0},             {"InputFlightPhase", 0.0},
        // Settings.
        {"MachNumberStepSize", 0.01},           {"MaximumSelectableSpeed", 205.26333},
        {"MaximumBankLimit", 0.43633},          {"GoAroundPitch", zvmath::kPi / 20},
        {"MinimumPitch", -zvmath::kPi / 9},             {"MaximumBackCourseAngle", zvmath::kPi / 4},
        {"MinimumHeightApproachEngagement", -15.24}, {"InitialClimbSpeed", 77.16667},
        {"PowerOnSelectedSpeed", -10000.0},     {"PowerOnSetFlightDirectors", -10000.0},
        {"ActiveTimeSelectedSpeed", 100000.0},  {"SelectedAirspeed", 102.88889},
    };
    // EXPECT_EQ rather than a tolerance: each getter must return the stored constant bit for bit.
    for (const auto& v : values)
        EXPECT_EQ(f->value(std::string("ap.") + v.name), v.value) << v.name;

    ap& a = f.element();
    // Fields without a getter are checked on the element itself: three options are on by default
    // and the autothrottle is off.
    EXPECT_TRUE(a.HasAttitudeResetWithAutopilot);
    EXPECT_TRUE(a.HasAutomaticMachCrossover);
    EXPECT_TRUE(a.InitCruiseAltitude);
    EXPECT_FALSE(a.HasAutoThrottle);
    // PendingFlightPhase starts at 8; the go-around tests show it moving to 6 or 0 from this
    // start.
    EXPECT_EQ(a.PendingFlightPhase, 8);
    EXPECT_TRUE(a.RouteAvailable);
    // All four speed profiles start with the same two points, altitude in x and speed in y.
    for (const zvslist<zvvector2d>* profile :
         {&a.ClimbProfile, &a.ClimbProfileHighSpeed, &a.DescentProfile, &a.DescentProfileHighSpeed})
    {
        ASSERT_EQ(profile->count, 2);
        EXPECT_EQ(profile->items[0].x, 3048.0);
        EXPECT_EQ(profile->items[0].y, 128.61111);
        EXPECT_EQ(profile->items[1].x, 3352.8);
        EXPECT_EQ(profile->items[1].y, 144.04444);
    }
    // Without a body every sensed value is zero and nothing breaks.
    a.SynchronizeVerticalSpeed(0);
    EXPECT_EQ(a.SelectedVerticalSpeed, 0.0);
}

TEST(AutopilotAdvanced, LeversFollowTheirInputsWhileNothingIsEngaged)
{
    // Levers 0 and 2 are linked and lever 1 is not. An unlinked lever reads -1 at its output, not
    // 0.
    flight f(Model(Input("InputThrottle0", "lever0.Output") + Input("InputThrottle2", "lever2.Output")));
    ASSERT_TRUE(f->loaded()) << f->log();
    // With nothing engaged each output follows its own lever after one step, at both ends 0 and 1
    // and at a value between them.
    for (const float64 lever : {0.0, 0.35, 1.0})
    {
        f->set("lever0.Value", lever);
        f->set("lever2.Value", 1.0 - lever);
        f->step();
        EXPECT_EQ(f->value("ap.OutputThrottle0"), lever);
        EXPECT_EQ(f->value("ap.OutputThrottle2"), 1.0 - lever);
        EXPECT_EQ(f->value("ap.OutputThrottle1"), -1.0) << "an absent lever";
    }
}

TEST(AutopilotAdvanced, DiscreteStatesWriteBackWithGuardedNumbers)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // Each case writes one value at one index into an otherwise zero state and reads back what was
    // stored. Index 15 rounds to nearest and floors at 0 (1.6 to 2, 1.4 to 1, -0.4 to 0). Indices
    // 12 and 10 drop the fraction (6.9 to 6, 16.99 to 16). Indices 0, 9 and 21 store 1 only above
    // 0.5 (0.5 to 0, 0.51 to 1). Index 13 stores -3 as 4294967295, and NaN stores 0.
    const struct
    {
        int index;
        float64 written;
        float64 stored;
    } cases[] = {
        {15, 1.6, 2.0},   {15, 1.4, 1.0},    {15, -0.4, 0.0}, {12, 6.9, 6.0},  {10, 16.99, 16.0},
        {14, 10.0, 10.0}, {0, 0.5, 0.0},     {0, 0.51, 1.0},  {9, 1.0, 1.0},   {21, 0.7, 1.0},
        {13, -3.0, 4294967295.0}, {11, std::nan(""), 0.0},    {15, std::nan(""), 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        // The whole vector is zeroed on each pass, which resets every other state so that one case
        // cannot leak into the next.
        std::vector<float64> z(ap::kDiscreteCount, 0.0);
        z[size_t(c.index)] = c.written;
        a.SetDiscreteState(z.data());
        EXPECT_EQ(f.Discrete()[size_t(c.index)], c.stored) << c.written;
    }
    // Writing 1 everywhere turns on each flag-like state, checked here through named fields such
    // as FlightDirectorOn and UseTrack.
    std::vector<float64> z(ap::kDiscreteCount, 1.0);
    a.SetDiscreteState(z.data());
    EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorSwitch1 && a.AutopilotEngaged2 && a.RouteAvailable &&
                a.VerticalNavigationActive && a.UseTrack);
    std::vector<float64> next(ap::kDiscreteCount);
    // With no step in between, the next discrete state equals the current one.
    a.GetNextDiscreteState(next.data());
    EXPECT_EQ(next, f.Discrete());
    // The harness reads the same state by element name and index; index 5 is 1 after the all-ones
    // write.
    EXPECT_EQ(f->discrete("ap", 5), 1.0);
}

TEST(AutopilotAdvanced, EveryContinuousStateIsPlain)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    std::vector<uint32> words(ap::kStateCount, 0);
    // GetStateDescriptors fills one word per continuous state and returns the count, 26; every
    // word carries the same value, 0x20000.
    EXPECT_EQ(f.element().GetStateDescriptors(words.data()), 26);
    for (const uint32 word : words)
        EXPECT_EQ(word, 0x20000u);
}

// ---- control outputs ----

TEST(AutopilotAdvanced, ControlOutputsBlendBetweenPilotAndAutopilot)
{
    // The pilot's inputs come from three variables, so the outputs while disengaged can be checked
    // against them.
    flight f(Model(Input("InputElevator", "stick.Output") + Input("InputAileron", "wheel.Output") +
                   Input("InputRudder", "pedal.Output")));
    ASSERT_TRUE(f->loaded()) << f->log();
    f->set("stick.Value", 0.3);
    f->set("wheel.Value", -0.2);
    f->set("pedal.Value", 0.1);
    f->step();
    // Not engaged, and at the fade left after loading, each output is the pilot's input unchanged.
    EXPECT_EQ(f->value("ap.OutputElevator"), 0.3);
    EXPECT_EQ(f->value("ap.OutputAileron"), -0.2);
    EXPECT_EQ(f->value("ap.OutputRudder"), 0.1);

    ap& a = f.element();
    // The Engage values are the surface positions captured at engagement; the Command values are
    // the autopilot's own demand.
    a.EngageElevator = 0.5;
    a.EngageAileron = 0.25;
    a.EngageRudder = -0.5;
    a.ElevatorCommand = 0.7;
    a.ElevatorTrim = 0.6;  // together beyond full travel
    a.AileronCommand = -2.0;
    a.RudderCommand = 0.25;
    // Disengaged, each output blends from the pilot (weight 1 - fade) to the engage value (weight
    // fade). Engaged, it blends from the engage value (weight 1 - fade) to the command (weight
    // fade), with the command first clipped to -1..1: elevator 0.7 + trim 0.6 = 1.3 gives 1.0, and
    // aileron -2 gives -1. Engaged at fade 0.5, the elevator is 0.5 * 0.5 + 0.5 * 1.0 = 0.75.
    const struct
    {
        bool engaged;
        float64 fade;
        float64 elevator, aileron, rudder;
    } cases[] = {
        {false, 0.0, 0.3, -0.2, 0.1},
        {false, 1.0, 0.5, 0.25, -0.5},
        {false, 0.25, 0.25 * 0.5 + 0.75 * 0.3, 0.25 * 0.25 + 0.75 * -0.2, 0.25 * -0.5 + 0.75 * 0.1},
        {true, 0.0, 0.5, 0.25, -0.5},
        {true, 1.0, 1.0, -1.0, 0.25},
        {true, 0.5, 0.5 * 0.5 + 0.5 * 1.0, 0.5 * 0.25 + 0.5 * -1.0, 0.5 * -0.5 + 0.5 * 0.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fade);
        a.AutopilotEngaged = c.engaged;
        a.AutopilotFade = c.fade;
        EXPECT_EQ(a.OutputElevator(), c.elevator);
        EXPECT_EQ(a.OutputAileron(), c.aileron);
        EXPECT_EQ(a.OutputRudder(), c.rudder);
        // The fade output reports AutopilotFade as stored.
        EXPECT_EQ(a.OutputAutopilotFade(), c.fade);
    }
}

TEST(AutopilotAdvanced, ThrottleOutputsUnderTheAutothrottle)
{
    // Only lever 2 is linked, and the autothrottle option is on.
    flight f(Model(Input("InputThrottle2", "lever2.Output") + Flag("HasAutoThrottle")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // Each case gives a lever position and autothrottle state, with the expected throttle-2 and
    // locked outputs. With lever engagement in SPD the output is the smaller of lever and command:
    // 0.6 against 0.9 gives 0.6, and 0.6 against 0.4 gives 0.4.
    const struct
    {
        bool with_lever;
        uint32 mode;
        bool engaged, locked;
        float64 lever, thrust, out;
        float64 locked_output;
    } cases[] = {
        // Lever-engaged autothrust in SPD never passes the lever.
        {true, ap::kThrottleSpeed, true, false, 0.6, 0.9, 0.6, 0.0},
        {true, ap::kThrottleSpeed, true, false, 0.6, 0.4, 0.4, 0.0},
        {true, ap::kThrottleSpeed, true, false, 0.0, 1.0, 0.0, 0.0},
        // HOLDTOGA and AFLOOR command the thrust whatever the lever.
        {true, ap::kThrottleHoldTakeoff, true, true, 0.6, 0.9, 0.9, 1.0},
        {true, ap::kThrottleAlphaFloor, true, true, 0.2, 0.98, 0.98, 1.0},
        // Without lever engagement the command rules.
        {false, ap::kThrottleSpeed, true, false, 0.3, 0.9, 0.9, 0.0},
        // A locked thrust with the autothrottle off: the command, shown as locked.
        {false, ap::kThrottleOff, false, true, 0.3, 0.5, 0.5, 1.0},
        {false, ap::kThrottleArm, false, true, 0.3, 0.5, 0.5, 0.0},
        {false, ap::kThrottleOff, false, false, 0.3, 0.5, 0.3, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The lever reaches the input only through a step. The fields set after the step are read
        // by the getters directly, so no second step is needed.
        f->set("lever2.Value", c.lever);
        f->step();
        a.HasAutoThrottleEngagesWithLever = c.with_lever;
        a.AutoThrottleMode = c.mode;
        a.AutoThrottleEngaged = c.engaged;
        a.ThrottleLocked = c.locked;
        a.ThrustCommand = c.thrust;
        EXPECT_EQ(f->value("ap.OutputThrottle2"), c.out);
        // In these cases the locked output is 1 when ThrottleLocked is set in HOLDTOGA, in AFLOOR
        // or with the mode off. Locked while armed it reads 0.
        EXPECT_EQ(f->value("ap.OutputThrottleLocked"), c.locked_output);
    }
}

// ---- selected values ----

TEST(AutopilotAdvanced, SelectedHeadingIsReportedWithinOneTurn)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // Headings are reported in the range 0 to 2π with both 0 and 2π kept as they are: -0.5 becomes
    // 2π - 0.5, and 4π + 1 becomes 1.
    const struct
    {
        float64 selected, reported;
    } cases[] = {
        {0.0, 0.0},
        {2 * zvmath::kPi, 2 * zvmath::kPi},  // exactly one turn stays
        {2 * zvmath::kPi + 0.5, 0.5},
        {4 * zvmath::kPi + 1.0, 1.0},
        {-0.5, 2 * zvmath::kPi - 0.5},
        {-2 * zvmath::kPi - 1.0, 2 * zvmath::kPi - 1.0},
    };
    for (const auto& c : cases)
    {
        a.SelectedHeading = c.selected;
        // A tolerance is used because folding adds or subtracts multiples of 2π, which rounds.
        EXPECT_NEAR(f->value("ap.OutputSelectedHeading"), c.reported, 1e-13) << c.selected;
    }
}

TEST(AutopilotAdvanced, StepHeadingTurnsInWholeDegreesAndKeepsTheTurnUnwrapped)
{
    flight f(Model(Input("InputHeading", "heading.Output")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // Heading 358 deg and selection 359 deg: a step of 1 gives 360 deg, stored unwrapped and
    // reported as 2π.
    f->set("heading.Value", 358 * kDegree);
    a.SelectedHeading = 359 * kDegree;
    f->call("ap.StepHeading", 1);
    EXPECT_EQ(a.SelectedHeading, 360 * kDegree);
    EXPECT_EQ(f->value("ap.OutputSelectedHeading"), 360 * kDegree);
    EXPECT_EQ(360 * kDegree, zvmath::kTwoPi);
    // A step restarts the heading-selection timer at 100000.
    EXPECT_EQ(a.SelectedHeadingTimer, 100000.0);
    // 361 deg is stored as is, one turn above the 1 deg that the output reports.
    f->call("ap.StepHeading", 1);
    EXPECT_EQ(a.SelectedHeading, 361 * kDegree);
    EXPECT_NEAR(f->value("ap.OutputSelectedHeading"), kDegree, 1e-13);

    // Far past the reference the selection comes back by a turn; in HDG the held heading follows.
    f->set("heading.Value", 0.0);
    // The step is taken in whole degrees, so 2.4 moves 359 deg to 361 deg. That is more than a
    // turn above the 0 deg heading, so 360 deg comes off, leaving 1 deg.
    a.ActiveLateralMode = ap::kLateralHeading;
    a.SelectedHeading = 359 * kDegree;
    f->call("ap.StepHeading", 2.4);
    EXPECT_NEAR(a.SelectedHeading, kDegree, 1e-13) << "361 deg is more than a turn above 0 deg";
    EXPECT_EQ(a.HoldHeading, a.SelectedHeading);
    // The mirror case: -359 deg with a step of -1.6, taken as -2, gives -361 deg, more than a turn
    // below 0, so it returns to -1 deg.
    a.SelectedHeading = -359 * kDegree;
    f->call("ap.StepHeading", -1.6);
    EXPECT_NEAR(a.SelectedHeading, -kDegree, 1e-13);

    // Outside HDG and TRK with an expired selection, the step starts from the heading.
    a.ActiveLateralMode = ap::kLateralLevel;
    // With the timer at 0 the old selection is dropped. The heading of 90.4 deg is first taken to
    // whole degrees, 90, and the step of -10 gives 80.
    a.FlightDirectorOn = true;
    a.SelectedHeadingTimer = 0.0;
    f->set("heading.Value", 90.4 * kDegree);
    f->call("ap.StepHeading", -10);
    EXPECT_NEAR(a.SelectedHeading, 80 * kDegree, 1e-13);

    // With NAV_FMC armed and the option, a step on the ground disarms it.
    a.HasDisarmNavigationOnHeadingStep = true;
    // In the air the armed NAV_FMC stays; setting BelowFortyFeet is what makes the next step count
    // as on the ground.
    a.ArmedLateralMode = ap::kLateralNavigationManaged;
    f->call("ap.StepHeading", 1);
    EXPECT_EQ(a.ArmedLateralMode, ap::kLateralNavigationManaged) << "airborne";
    a.BelowFortyFeet = true;
    f->call("ap.StepHeading", 1);
    EXPECT_EQ(a.ArmedLateralMode, 0u);
}

// Rounded to the nearest 100 ft/min, clamped to 6000 ft/min either way.
TEST(AutopilotAdvanced, SynchronizeVerticalSpeedTakesWholeHundredsOfFeetPerMinute)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    // Worked: -760 ft/min rounds to -800, which times 0.00508 is -4.064 m/s. 749 rounds to 700,
    // giving 3.556; -740 rounds to -700. 7000 is held at 6000, giving 30.48.
    const struct
    {
        float64 climb;  // ft/min
        float64 selected;
    } cases[] = {
        {-760, -4.064}, {760, 4.064}, {749, 3.556}, {-749, -3.556}, {-740, -3.556},
        {7000, 30.48},  {-7000, -30.48}, {0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.climb);
        // The body's vertical velocity is the only source of the synchronised rate, and each case
        // replaces it.
        f.Climb(c.climb * kFeetPerMinute);
        f->call("ap.SynchronizeVerticalSpeed", 0);
        EXPECT_NEAR(f->value("ap.OutputSelectedVerticalSpeed"), c.selected, 1e-12);
    }
}

TEST(AutopilotAdvanced, SynchronizeSpeedTakesWholeKnotsOrMachSteps)
{
    flight f(Model(Input("InputAirspeed", "airspeed.Output")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // The pressure at the body's position; the Mach conversion below divides by it.
    const float64 p = f->world().GetPressureAt(f.body().position);
    // Turns an airspeed into a Mach number in two steps: a pressure q referred to 101325 Pa, then
    // the Mach number from the ratio q / p. SelectedMachNumber is expected to match it for each
    // synchronised airspeed.
    const auto mach_of = [p](float64 v) {
        const float64 q = 101325.0 * (std::pow(1.0 + 1.7332442382901367e-6 * v * v, 3.487562189054727) - 1.0);
        return std::sqrt(4.975124378109454 * (std::pow(q / p + 1.0, 0.28673323823109836) - 1.0));
    };
    // Selections are taken in whole knots of 0.5144444444444445 m/s: 77.32 m/s is 150.3 kt and
    // becomes 150, while 77.45 m/s is 150.55 kt and becomes 151. 10 m/s is raised to 51.44444, the
    // InputMinimumSpeed default, and 300 m/s is held at 205.26333, the MaximumSelectableSpeed
    // default.
    const struct
    {
        float64 airspeed, selected;
    } cases[] = {{77.32, 150 * 0.5144444444444445}, {77.45, 151 * 0.5144444444444445}, {10.0, 51.44444},
                 {300.0, 205.26333}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.airspeed);
        f->set("airspeed.Value", c.airspeed);
        f->call("ap.SynchronizeSpeed", 0);
        EXPECT_EQ(a.SelectedAirspeed, c.selected);
        EXPECT_NEAR(a.SelectedMachNumber, mach_of(a.SelectedAirspeed), 1e-13);
    }
    EXPECT_EQ(f->value("ap.OutputSelectedAirspeed"), 205.26333) << "the last, clamped";
    f->set("airspeed.Value", 77.32);
    f->call("ap.SynchronizeSpeed", 0);
    // Back at 77.32 m/s the output is exactly 150 times 0.5144444444444445, so the rounding
    // happens in knots and the result is multiplied back.
    EXPECT_EQ(f->value("ap.OutputSelectedAirspeed"), 77.16666666666667);

    // On Mach: the Mach number of the airspeed in whole steps, within the selectable range.
    a.UseMachNumber = true;
    // On Mach the Mach number is rounded to whole MachNumberStepSize steps, 0.01 by default. The
    // airspeed selection is derived from it, so AirspeedToMach of that airspeed gives the Mach
    // number back.
    f->set("airspeed.Value", 200.0);
    f->call("ap.SynchronizeSpeed", 0);
    EXPECT_NEAR(a.SelectedMachNumber, std::round(mach_of(200.0) / 0.01) * 0.01, 1e-15);
    EXPECT_NEAR(a.AirspeedToMach(a.SelectedAirspeed), a.SelectedMachNumber, 1e-12) << "the airspeed of that Mach";
    // 20 m/s lies below the selectable range, so the Mach number comes out at the range's lower
    // end, 0.45 here, and the target Mach output follows the selection.
    f->set("airspeed.Value", 20.0);
    f->call("ap.SynchronizeSpeed", 0);
    EXPECT_EQ(a.SelectedMachNumber, 0.45);
    EXPECT_EQ(f->value("ap.OutputTargetMachNumber"), 0.45);
}

TEST(AutopilotAdvanced, SynchronizeActionsFollowTheBody)
{
    flight f(Model(Input("InputHeading", "heading.Output") + Input("InputAirspeed", "airspeed.Output")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    rigidbody& body = f.body();
    // Directions at the body's position: north and east for the track, up for the climb.
    const zvvector3d up = f->world().GetUpVector();
    const zvvector3d north = zvgeo::NorthVector(body.position);
    const zvvector3d east = zvgeo::EastVector(body.position);
    const float64 variation = f->world().GetMagneticVariation();

    // Flying north-east at 100 m/s while climbing 5 m/s.
    const zvvector3d velocity =
        zvvec3::Add(zvvec3::Add(zvvec3::Scale(north, 70.0), zvvec3::Scale(east, 70.0)), zvvec3::Scale(up, 5.0));
    body.SetVelocity(velocity, {0, 0, 0});
    // The expected track is the bearing of the horizontal velocity from north, in 0..2π, less the
    // world's magnetic variation.
    const float64 track = zvmath::Atan2Positive(zvvec3::Dot(velocity, east), zvvec3::Dot(velocity, north)) - variation;
    f->set("heading.Value", 0.3);
    f->set("airspeed.Value", 100.0);

    // SynchronizeTrack selects the track in whole degrees, then SynchronizeHeading overwrites the
    // same SelectedHeading from the heading input. The go-around track keeps the track unrounded.
    f->call("ap.SynchronizeTrack", 0);
    EXPECT_NEAR(a.SelectedHeading, std::round(track / kDegree) * kDegree, 1e-13);
    f->call("ap.SynchronizeHeading", 0);
    EXPECT_NEAR(a.SelectedHeading, 17 * kDegree, 1e-13) << "0.3 rad is 17.19 deg";
    f->call("ap.SynchronizeGoAroundTrack", 0);
    EXPECT_NEAR(a.GoAroundTrack, track, 1e-13) << "no rounding";
    f->call("ap.SynchronizeFlightPathAngle", 0);
    // The path angle is the climb over the full speed, about asin(5 / 99.1), rounded to tenths of
    // a degree.
    const float64 angle = std::asin(5.0 / zvvec3::Length(velocity));
    EXPECT_NEAR(a.SelectedFlightPathAngle, std::round(angle / kDegree * 10) * 0.1 * kDegree, 1e-13);

    // Too slow for a path angle; standing still the go-around track is the heading.
    f->set("airspeed.Value", 5.0);
    // At an airspeed of 5 m/s the selected path angle is 0. With the body nearly still at 0.5 m/s,
    // the go-around track falls back to the heading input, 0.3.
    f->call("ap.SynchronizeFlightPathAngle", 0);
    EXPECT_EQ(a.SelectedFlightPathAngle, 0.0);
    body.SetVelocity({0.5, 0, 0}, {0, 0, 0});
    f->call("ap.SynchronizeGoAroundTrack", 0);
    EXPECT_EQ(a.GoAroundTrack, 0.3);
    // A steep climb is held at 9.9 deg.
    body.SetVelocity(zvvec3::Add(zvvec3::Scale(north, 50.0), zvvec3::Scale(up, 50.0)), {0, 0, 0});
    // 50 m/s up and 50 m/s north is a 45 deg climb, but the selection is held at 9.9 deg, which is
    // 0.17278759594743864 rad.
    f->set("airspeed.Value", 70.0);
    f->call("ap.SynchronizeFlightPathAngle", 0);
    EXPECT_EQ(a.SelectedFlightPathAngle, 0.17278759594743864);
}

TEST(AutopilotAdvanced, SynchronizePitchAndBankHoldTheAttitudeWithinLimits)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    const zvvector3d up = f->world().GetUpVector();
    const zvmatrix3d& r = f.body().rotation;
    // The sines of pitch and bank, read from the first two rows of the body's rotation against up;
    // these are the values the synchronisation holds.
    const float64 sin_pitch = r.m[0] * up.x + r.m[1] * up.y + r.m[2] * up.z;
    const float64 sin_bank = r.m[3] * up.x + r.m[4] * up.y + r.m[5] * up.z;
    a.FlightDirectorPitchCommand = a.FlightDirectorBankCommand = 0.7;
    f->call("ap.SynchronizePitch", 0);
    f->call("ap.SynchronizeBank", 0);
    // Pitch is held between -0.3490658503988659, the same -π/9 as the MinimumPitch default, and
    // π/6. Bank is held within ±π/6.
    EXPECT_EQ(a.HoldPitch, std::fmin(std::fmax(sin_pitch, -0.3490658503988659), 0.5235987755982988));
    EXPECT_EQ(a.HoldBank, std::fmin(std::fmax(sin_bank, -0.5235987755982988), 0.5235987755982988));
    EXPECT_EQ(a.FlightDirectorPitchCommand, 0.7) << "not in ATT";
    EXPECT_EQ(a.FlightDirectorBankCommand, 0.7);
    // In ATT_GA and lateral HOLD, the director's commands are moved onto the held attitude as
    // well.
    a.ActiveVerticalMode = ap::kVerticalAttitudeGoAround;
    a.ActiveLateralMode = ap::kLateralHold;
    f->call("ap.SynchronizePitch", 0);
    f->call("ap.SynchronizeBank", 0);
    EXPECT_EQ(a.FlightDirectorPitchCommand, a.HoldPitch);
    EXPECT_EQ(a.FlightDirectorBankCommand, a.HoldBank);
}

TEST(AutopilotAdvanced, SmallActionsStoreTheirValues)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    f->call("ap.PreselectClimbSpeed", 140.0);
    f->call("ap.PreselectCruiseSpeed", 130.0);
    EXPECT_EQ(f->value("ap.OutputPreselectedAirspeedClimb"), 140.0);
    EXPECT_EQ(f->value("ap.OutputPreselectedAirspeedCruise"), 130.0);
    // The flight phase input is truncated, so 0.9, 1.9, 2.9 and 3.9 give phases 0 to 3. Phase 1
    // reports the climb preselection, phase 2 the cruise one, and phases 0 and 3 report 0.
    const float64 by_phase[] = {0.0, 140.0, 130.0, 0.0};
    for (int phase = 0; phase < 4; ++phase)
    {
        // SetConstant replaces the input's value directly, so no step is needed before reading.
        a.InputFlightPhase.SetConstant(phase + 0.9);
        EXPECT_EQ(f->value("ap.OutputPreselectedAirspeed"), by_phase[phase]) << phase;
    }
    a.ThrottleLocked = true;
    f->call("ap.RemoveThrottleLock", 0);
    EXPECT_FALSE(a.ThrottleLocked);
}

TEST(AutopilotAdvanced, SetUseManagedAirspeedTakesTheManagedSpeedOrSynchronises)
{
    // ActiveTimeSelectedSpeed is set to 10, so the selected-speed timer does not sit at its 100000
    // default.
    flight f(Model(Input("InputAirspeed", "airspeed.Output") + Line("float64", "ActiveTimeSelectedSpeed", "10")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    f->set("airspeed.Value", 120.2);
    // A managed speed of 130 becomes the target and its filtered copy at once, with no blending.
    a.InputManagedAirspeed.SetConstant(130.0);
    f->call("ap.SetUseManagedAirspeed", 1);
    EXPECT_TRUE(a.UseSpeedManaged);
    EXPECT_EQ(a.TargetAirspeed, 130.0);
    EXPECT_EQ(a.TargetAirspeedFiltered, 130.0);
    EXPECT_EQ(a.SelectedSpeedTimer, 0.4) << "a change from selected";
    EXPECT_EQ(f->value("ap.OutputTargetAirspeed"), a.TargetAirspeedUnprotected) << "unprotected without the flag";
    // A second call with the speed already managed leaves the timer at 0; only a change from
    // selected starts it.
    f->call("ap.SetUseManagedAirspeed", 1);
    EXPECT_EQ(a.SelectedSpeedTimer, 0.0) << "a repeated call";
    EXPECT_EQ(f->value("ap.OutputSelectedSpeedActive"), 0.0);

    // Without a managed speed the selection comes back from the airspeed.
    a.InputManagedAirspeed.SetConstant(0.5);
    // A managed speed of 0.5 counts as none. The call drops managed speed and synchronises from
    // the airspeed: 120.2 m/s is 233.65 kt, taken as 234.
    a.TargetAirspeed = 99.0;
    f->call("ap.SetUseManagedAirspeed", 1);
    EXPECT_FALSE(a.UseSpeedManaged);
    EXPECT_NEAR(a.SelectedAirspeed, 234 * 0.5144444444444445, 1e-12);
    // The filtered target takes the 99 written to TargetAirspeed, not the synchronised selection.
    EXPECT_EQ(a.TargetAirspeedFiltered, 99.0);
    EXPECT_EQ(f->value("ap.OutputTargetAirspeed"), a.SelectedAirspeed);
    EXPECT_EQ(f->value("ap.OutputSelectedSpeedActive"), 1.0);
}

// ---- getters over the modes ----

TEST(AutopilotAdvanced, ModeFlagsOfTheGetters)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // Each case sets all five mode numbers and checks one flag getter. For example,
    // OutputHeadingManaged is 1 for ROLLOUT whether active or armed, and 0 for TRK or an armed
    // LOC. Among these cases, OutputSelectedNavigation is 1 only for an armed NAV_VOR.
    const struct
    {
        uint32 lateral, armed_lateral, vertical, armed_vertical, approach;
        const char* output;
        float64 value;
    } cases[] = {
        {ap::kLateralRollout, 0, 0, 0, 0, "OutputHeadingManaged", 1},
        {ap::kLateralTrack, 0, 0, 0, 0, "OutputHeadingManaged", 0},
        {0, ap::kLateralLocalizer, 0, 0, 0, "OutputHeadingManaged", 0},
        {0, ap::kLateralRollout, 0, 0, 0, "OutputHeadingManaged", 1},
        {ap::kLateralNavigationApproach, 0, 0, 0, 0, "OutputLateralNavigation", 1},
        {ap::kLateralNavigationVor, 0, 0, 0, 0, "OutputLateralNavigation", 0},
        {0, ap::kLateralNavigationVor, 0, 0, 0, "OutputSelectedNavigation", 1},
        {0, ap::kLateralNavigationApproach, 0, 0, 0, "OutputSelectedNavigation", 0},
        {0, 0, ap::kVerticalTakeoff, 0, 0, "OutputAltitudeManaged", 1},
        {0, 0, ap::kVerticalDescentExpedite, 0, 0, "OutputAltitudeManaged", 0},
        {0, 0, 0, ap::kVerticalSpeedManaged, 0, "OutputAltitudeManaged", 1},
        {0, 0, 0, ap::kVerticalStepManaged, 0, "OutputAltitudeManaged", 0},
        {0, 0, 0, 0, ap::kVerticalPathIdle, "OutputAltitudeManaged", 1},
        {0, 0, 0, 0, ap::kVerticalGlideSlope, "OutputAltitudeManaged", 0},
        {0, 0, ap::kVerticalClimb, 0, 0, "OutputFlightLevelChange", 1},
        {0, 0, ap::kVerticalTakeoff, 0, 0, "OutputFlightLevelChange", 0},
        {0, 0, ap::kVerticalClimbExpedite, 0, 0, "OutputExpedite", 1},
        {0, 0, ap::kVerticalDescent, 0, 0, "OutputExpedite", 0},
        {ap::kLateralBackCourse, 0, ap::kVerticalFinal, 0, 0, "OutputLocalizer", 1},
        {ap::kLateralBackCourse, 0, ap::kVerticalGlideSlope, 0, 0, "OutputLocalizer", 0},
        {0, ap::kLateralLocalizerCapture, 0, 0, ap::kVerticalGlideSlopeCapture, "OutputLocalizer", 0},
        {0, ap::kLateralBackCourseCapture, 0, 0, 0, "OutputLocalizer", 1},
        {0, ap::kLateralNavigationApproach, 0, 0, ap::kVerticalFinal, "OutputApproach", 1},
        {ap::kLateralRollout, 0, ap::kVerticalRollout, 0, 0, "OutputApproach", 1},
        {ap::kLateralNavigationManaged, 0, ap::kVerticalRollout, 0, 0, "OutputApproach", 0},
        {ap::kLateralLocalizer, 0, ap::kVerticalSpeed, 0, ap::kVerticalGlideSlope, "OutputApproach", 0},
        {ap::kLateralRollout, 0, ap::kVerticalFlare, 0, 0, "OutputApproachIsILS", 1},
        {ap::kLateralLocalizer, 0, ap::kVerticalFinal, 0, 0, "OutputApproachIsILS", 0},
        {ap::kLateralBackCourse, 0, 0, 0, ap::kVerticalGlideSlopeCapture, "OutputApproachIsILS", 0},
        {0, ap::kLateralLocalizerCapture, 0, 0, ap::kVerticalGlideSlopeCapture, "OutputApproachIsILS", 1},
        {ap::kLateralHeading, 0, ap::kVerticalFlightPathAngle, 0, 0, "OutputSelectedHeadingActive", 1},
        {ap::kLateralLevel, 0, ap::kVerticalFlightPathAngle, 0, 0, "OutputSelectedHeadingActive", 0},
        {ap::kLateralLevel, 0, ap::kVerticalFlightPathAngle, 0, 0, "OutputSelectedVerticalSpeedActive", 1},
        {ap::kLateralLevel, 0, ap::kVerticalAttitude, 0, 0, "OutputSelectedVerticalSpeedActive", 0},
    };
    // The director is on and both timers are at 0, so the selected-active getters depend on the
    // modes alone.
    a.FlightDirectorOn = true;
    a.SelectedHeadingTimer = a.SelectedVerticalSpeedTimer = 0.0;
    for (const auto& c : cases)
    {
        a.ActiveLateralMode = c.lateral;
        a.ArmedLateralMode = c.armed_lateral;
        a.ActiveVerticalMode = c.vertical;
        a.ArmedVerticalMode = c.armed_vertical;
        a.ArmedApproachMode = c.approach;
        EXPECT_EQ(f->value(std::string("ap.") + c.output), c.value)
            << c.output << " " << c.lateral << "/" << c.armed_lateral << " " << c.vertical << "/" << c.armed_vertical
            << "/" << c.approach;
    }
    // A running selection timer or a director that is off shows the selection.
    a.SelectedHeadingTimer = a.SelectedVerticalSpeedTimer = 0.1;
    EXPECT_EQ(f->value("ap.OutputSelectedHeadingActive"), 1.0);
    EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeedActive"), 1.0);
}

TEST(AutopilotAdvanced, StateGettersAndAlerts)
{
    flight f(Model(Line("float64", "ActiveTimeSelectedHeading", "5")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // With the thrust-reduction altitude at 500, CLB at altitude 400 reports thrust and at 600
    // does not.
    a.InputThrustReductionAltitude.SetConstant(500.0);

    // ARM counts as active but not enabled. SPD reports the speed flag only while engaged and not
    // managed, and a disengaged SPD reports nothing.
    const struct
    {
        uint32 mode;
        bool engaged, managed;
        float64 altitude;
        float64 active, enabled, thrust, speed;
    } throttle[] = {
        {ap::kThrottleArm, false, false, 0, 1, 0, 0, 0},
        {ap::kThrottleClimb, true, false, 400, 1, 1, 1, 0},
        {ap::kThrottleClimb, true, false, 600, 1, 1, 0, 0},
        {ap::kThrottleSpeed, true, false, 0, 1, 1, 0, 1},
        {ap::kThrottleSpeed, true, true, 0, 1, 1, 0, 0},
        {ap::kThrottleSpeed, false, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : throttle)
    {
        SCOPED_TRACE(c.mode);
        a.AutoThrottleMode = c.mode;
        a.AutoThrottleEngaged = c.engaged;
        a.UseSpeedManaged = c.managed;
        a.Altitude = c.altitude;
        EXPECT_EQ(f->value("ap.OutputAutoThrottleActive"), c.active);
        EXPECT_EQ(f->value("ap.OutputAutoThrottleEnabled"), c.enabled);
        EXPECT_EQ(f->value("ap.OutputThrust"), c.thrust);
        EXPECT_EQ(f->value("ap.OutputSpeed"), c.speed);
    }

    // The alert between 250 and 1000 ft from the selection, silent on a glide path.
    const struct
    {
        float64 distance;
        uint32 vertical;
        float64 alert;
    } alerts[] = {{76.2, 0, 0}, {76.3, 0, 1}, {304.7, 0, 1}, {304.8, 0, 0}, {-200, 0, 1},
                  {200, ap::kVerticalFinal, 0}, {200, ap::kVerticalGlideSlopeCapture, 0}, {200, ap::kVerticalFlare, 1}};
    // The selection is at 0, so Altitude is itself the distance. 76.2 m gives no alert, 76.3 and
    // 304.7 do, and 304.8 does not; -200 alerts from below the selection. The alert is silent in
    // FINAL and GS_CAPT but not in FLARE.
    a.SelectedAltitude = 0.0;
    for (const auto& c : alerts)
    {
        a.Altitude = c.distance;
        a.ActiveVerticalMode = c.vertical;
        EXPECT_EQ(f->value("ap.OutputAltitudeAlert"), c.alert) << c.distance << " " << c.vertical;
    }

    a.FlightDirectorOn = true;
    a.FlightDirectorPitchCommand = 0.1;
    a.FlightDirectorBankCommand = -0.2;
    a.FlightDirectorYawCommand = 0.3;
    // Only director flag 0 and channel 1 are set, so their partners read 0. OutputAutopilotActive
    // stays 0 because AutopilotEngaged itself is not set.
    a.FlightDirectorSwitch1 = a.FlightDirectorActive0 = a.AutopilotEngaged1 = true;
    a.UseTrack = a.UseFlightPathAngle = true;
    a.LeverWarning = 3;
    a.BankLimit = 0.25;
    a.ApproachCapability = 4;
    a.TargetVerticalSpeed = -3.0;
    const struct
    {
        const char* name;
        float64 value;
    } values[] = {
        {"OutputFlightDirectorPitch", 0.1}, {"OutputFlightDirectorBank", -0.2}, {"OutputFlightDirectorYaw", 0.3},
        {"OutputFlightDirectorActive", 1},  {"OutputFlightDirectorActive0", 1}, {"OutputFlightDirectorActive1", 0},
        {"OutputFlightDirectorSetOn0", 0},  {"OutputFlightDirectorSetOn1", 1},  {"OutputAutopilotActive0", 0},
        {"OutputAutopilotActive1", 1},      {"OutputAutopilotActive", 0},       {"OutputUseTrack", 1},
        {"OutputUseFlightPathAngle", 1},    {"OutputUseMachNumber", 0},         {"OutputLeverWarning", 3},
        {"OutputBankLimit", 0.25},          {"OutputApproachCapability", 4},    {"OutputTargetVerticalSpeed", -3},
        {"OutputVerticalNavigation", 0},
    };
    for (const auto& v : values)
        EXPECT_EQ(f->value(std::string("ap.") + v.name), v.value) << v.name;
    // With the director off, its three command outputs read 0 while the fields keep their values.
    a.FlightDirectorOn = false;
    for (const char* name : {"OutputFlightDirectorPitch", "OutputFlightDirectorBank", "OutputFlightDirectorYaw"})
        EXPECT_EQ(f->value(std::string("ap.") + name), 0.0) << name;
}

TEST(AutopilotAdvanced, ExcessiveVerticalSpeedWarnsOutsideTheSpeedRange)
{
    flight f(Model(Input("InputAirspeed", "airspeed.Output") + Flag("HasExcessiveVerticalSpeedProtection")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // The director is on and the radar height is 100 m; every warning case below is read under
    // these.
    a.FlightDirectorOn = true;
    a.RadarHeight = 100.0;
    // In VS or FPA the warning shows for a level or climbing selection at low airspeed, and for a
    // descending one at high airspeed. A level selection warns at 50 m/s but not at 50.5.
    // Descending is quiet at 40 m/s and warns at 180. HOLD does not warn.
    const struct
    {
        uint32 vertical;
        float64 selected, airspeed, excessive;
    } cases[] = {
        {ap::kVerticalSpeed, 0.0, 50.0, 1},      {ap::kVerticalSpeed, 0.0, 50.5, 0},
        {ap::kVerticalSpeed, -1.0, 40.0, 0},     {ap::kVerticalSpeed, -1.0, 180.0, 1},
        {ap::kVerticalSpeed, 1.0, 180.0, 0},     {ap::kVerticalFlightPathAngle, 0.05, 40.0, 1},
        {ap::kVerticalFlightPathAngle, -0.05, 180.0, 1}, {ap::kVerticalHold, 1.0, 40.0, 0},
    };
    for (const auto& c : cases)
    {
        a.ActiveVerticalMode = c.vertical;
        // One value fills both selections, so the same case serves VS and FPA.
        a.SelectedVerticalSpeed = a.SelectedFlightPathAngle = c.selected;
        f->set("airspeed.Value", c.airspeed);
        EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeedExcessive"), c.excessive)
            << c.vertical << " " << c.selected << " " << c.airspeed;
    }
    a.ActiveVerticalMode = ap::kVerticalSpeed;
    a.SelectedVerticalSpeed = 1.0;
    f->set("airspeed.Value", 40.0);
    // The slow climb that warned above is quiet at a radar height of 30.48 m.
    a.RadarHeight = 30.48;
    EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeedExcessive"), 0.0) << "too low";
    a.RadarHeight = 100.0;
    a.FlightDirectorOn = false;
    EXPECT_EQ(f->value("ap.OutputSelectedVerticalSpeedExcessive"), 0.0);
}

// ---- mode texts ----

TEST(AutopilotAdvanced, ModeTextsOfEveryNumber)
{
    // Each table's index is the mode number; the test runs every number and one past the end.
    const char* const lateral[] = {"",        "ATT",     "LVL",     "HOLD",    "HDG",   "TRK",
                                   "GA_TRK",  "LOC_CAPT", "LOC",    "BC_CAPT", "BC",    "RWY",
                                   "RWY_TRK", "ROLLOUT", "NAV_VOR", "NAV_FMC", "NAV_APP"};
    const char* const vertical[] = {"",        "ATT",      "ATT_GA",   "VS",       "FPA",      "HOLD",
                                    "ALT",     "ALT_CAPT", "ALT_CRZ",  "ALT_SOFT", "SPD",      "MACH",
                                    "CLB",     "DES",      "CLB_EXP",  "DES_EXP",  "TAKEOFF",  "CLB_FMC",
                                    "STEP_FMC", "ALT_CST", "ALT_CSTC", "DES_FMC",  "PATH_FMC", "PATHIDLE",
                                    "VS_FMC",  "FINAL",    "GS",       "GS_CAPT",  "FLARE",    "ROLLOUT"};
    const char* const throttle[] = {"", "ARM", "HOLDIDLE", "HOLDTOGA", "SPD", "MACH", "CLB", "DES", "IDLE", "TOGA", "AFLOOR"};
    for (uint32 m = 0; m < 17; ++m)
        EXPECT_EQ(zvtest::Narrow(ap::LateralModeText(m)), lateral[m]);
    for (uint32 m = 0; m < 30; ++m)
        EXPECT_EQ(zvtest::Narrow(ap::VerticalModeText(m)), vertical[m]);
    for (uint32 m = 0; m < 11; ++m)
        EXPECT_EQ(zvtest::Narrow(ap::AutoThrottleModeText(m)), throttle[m]);
    EXPECT_EQ(zvtest::Narrow(ap::LateralModeText(17)), "");
    EXPECT_EQ(zvtest::Narrow(ap::VerticalModeText(30)), "");
    EXPECT_EQ(zvtest::Narrow(ap::AutoThrottleModeText(11)), "");
    // UINT32_MAX must not index past the table: numbers at or beyond the count give the empty
    // text.
    EXPECT_EQ(zvtest::Narrow(ap::LateralModeText(UINT32_MAX)), "");
}

TEST(AutopilotAdvanced, ControlWheelSteeringReadsCwsBesideTheAutothrottle)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    a.ActiveLateralMode = ap::kLateralHeading;
    a.ArmedLateralMode = ap::kLateralLocalizerCapture;
    a.ActiveVerticalMode = ap::kVerticalSpeed;
    a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
    a.ArmedApproachMode = ap::kVerticalGlideSlopeCapture;
    a.AutoThrottleMode = ap::kThrottleSpeed;
    // In CWS every lateral, vertical and approach text reads "CWS" whatever mode is set, while the
    // autothrottle text is left alone.
    a.ControlWheelSteering = true;  // the continuous update sets it from InputTouchControlSteering
    for (const char* name : {"OutputActiveLateralMode", "OutputArmedLateralMode", "OutputActiveVerticalMode",
                             "OutputArmedVerticalMode", "OutputArmedApproachMode"})
        EXPECT_EQ(f->text(std::string("ap.") + name), "CWS") << name;
    EXPECT_EQ(f->text("ap.OutputActiveAutoThrottleMode"), "SPD");
    const std::vector<sent_record> sent = SentBy(a);
    // With the director off, its three records are not sent, leaving eleven. Index 4 is the type
    // text, indices 5 to 9 the five mode texts, and index 10 the autothrottle text.
    ASSERT_EQ(sent.size(), 11u);
    for (size_t i = 5; i < 10; ++i)
        EXPECT_EQ(sent[i].text, "CWS") << i;
    EXPECT_EQ(sent[10].text, "SPD");

    a.ControlWheelSteering = false;
    EXPECT_EQ(f->text("ap.OutputActiveLateralMode"), "HDG");
    EXPECT_EQ(f->text("ap.OutputArmedApproachMode"), "GS_CAPT");
    // With the protected-speed option the getters stay blank while the director is off.
    a.HasProtectedSpeedInVerticalMode = true;
    for (const char* name : {"OutputActiveLateralMode", "OutputArmedLateralMode", "OutputActiveVerticalMode",
                             "OutputArmedVerticalMode", "OutputArmedApproachMode"})
        EXPECT_EQ(f->text(std::string("ap.") + name), "") << name;
    EXPECT_EQ(f->text("ap.OutputActiveAutoThrottleMode"), "SPD");
    // With the director on, the vertical getter reports its mode again.
    a.FlightDirectorOn = true;
    EXPECT_EQ(f->text("ap.OutputActiveVerticalMode"), "VS");
}

// ---- published texts ----

TEST(AutopilotAdvanced, PublishesSixModeTextsUnderItsName)
{
    flight f(Model(Flag("HasProtectedSpeedInVerticalMode")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    const char* const names[] = {"ap.OutputActiveLateralMode",  "ap.OutputArmedLateralMode",
                                 "ap.OutputActiveVerticalMode", "ap.OutputArmedVerticalMode",
                                 "ap.OutputArmedApproachMode",  "ap.OutputActiveAutoThrottleMode"};
    // Asked for in this order: the model hands out consecutive ids to new names.
    for (int i = 0; i < ap::kPublishCount; ++i)
    {
        // Each name asked of the model must give the id the element stored, and the six ids must
        // be consecutive.
        EXPECT_EQ(f->model().GetMessageId(zvstring(names[i])), a.published_ids[i]) << names[i];
        if (i > 0)
        {
            EXPECT_EQ(a.published_ids[i], a.published_ids[i - 1] + 1);
        }
    }
    a.ActiveLateralMode = ap::kLateralGoAroundTrack;
    a.ArmedLateralMode = ap::kLateralNavigationManaged;
    a.ActiveVerticalMode = ap::kVerticalAttitudeGoAround;
    a.ArmedVerticalMode = ap::kVerticalClimb;
    a.ArmedApproachMode = ap::kVerticalFinal;
    a.AutoThrottleMode = ap::kThrottleTakeoff;
    // With the protected-speed option on and the director off, the getters would be blank, yet the
    // published texts must still carry the modes.
    const char* const texts[] = {"GA_TRK", "NAV_FMC", "ATT_GA", "CLB", "FINAL", "TOGA"};

    // WriteOutputs appends one string message per published text to the 4096-byte pump, in
    // published_ids order.
    zvmessagepump pump(4096, false);
    a.WriteOutputs(pump);
    int index = 0;
    // Walks the messages from offset 0 up to the pump's count; index counts them and must reach
    // exactly six.
    for (zvmessagepump_iterator it(pump, 0); it.offset < uint64(pump.count); it.Next(), ++index)
    {
        ASSERT_LT(index, 6);
        // The pump stores ids under kIdMask, so the stored id is compared after the same mask.
        EXPECT_EQ(it.Id(), a.published_ids[index] & zvmessagepump::kIdMask);
        EXPECT_EQ(it.HeaderWord() >> zvmessagepump::kTypeShift, zvmessagepump::kTypeString);
        // The payload may be padded with zeros, so the text is cut at the first zero before
        // comparing.
        std::string text(reinterpret_cast<const char*>(it.Payload()), it.PayloadSize());
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        EXPECT_EQ(text, texts[index]) << "not blanked";
    }
    EXPECT_EQ(index, 6);

    // After a full step, the harness reads the same six texts back as outputs under the published
    // names.
    f->step();
    for (int i = 0; i < ap::kPublishCount; ++i)
        EXPECT_EQ(f->output_text(names[i]), texts[i]);
}

// ---- control messages ----

TEST(AutopilotAdvanced, SendsItsRecordsInOrder)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // The full send order; which of these indices appear depends on the director and the
    // autothrottle option.
    const char* const names[] = {"FlightDirector.Pitch",          "FlightDirector.Bank",
                                 "FlightDirector.Yaw",            "Autopilot.Engaged",
                                 "Autopilot.ThrottleEngaged",     "Autopilot.ThrottleCommand",
                                 "Autopilot.SpeedManaged",        "Autopilot.Type",
                                 "Autopilot.ActiveLateralMode",   "Autopilot.ArmedLateralMode",
                                 "Autopilot.ActiveVerticalMode",  "Autopilot.ArmedVerticalMode",
                                 "Autopilot.ArmedApproachMode",   "Autopilot.ActiveAutoThrottleMode",
                                 "AutoThrottle.Type"};
    // Checks that the contiguous run of names from first to last was sent in order. Every record
    // has flags 0x4; names 7 to 13 are text records of type 6 and size 96, and the others are
    // numbers of type 2 and size 40.
    const auto expect_names = [&](const std::vector<sent_record>& sent, int first, int last) {
        ASSERT_EQ(sent.size(), size_t(last - first + 1));
        for (int i = first; i <= last; ++i)
        {
            const sent_record& r = sent[size_t(i - first)];
            EXPECT_EQ(r.hash, Hash(names[i])) << names[i];
            EXPECT_EQ(r.flags, 0x4u) << names[i];
            const bool text = i >= 7 && i <= 13;
            EXPECT_EQ(r.type, text ? 6u : 2u) << names[i];
            EXPECT_EQ(r.size, text ? 96u : 40u) << names[i];
        }
    };

    // Director off and no autothrottle option, so records 3 to 13 are sent; a thrust command of
    // 1.4 is sent as 1.
    a.ThrustCommand = 1.4;
    a.AutoThrottleEngaged = true;
    std::vector<sent_record> sent = SentBy(a);
    expect_names(sent, 3, 13);
    // sent[0] is Autopilot.Engaged, so the sent indices here sit three below their indices in
    // names.
    EXPECT_EQ(sent[0].value, 0.0);
    EXPECT_EQ(sent[1].value, 1.0);
    EXPECT_EQ(sent[2].value, 1.0) << "the command within 0 .. 1";
    EXPECT_EQ(sent[3].value, 0.0);
    EXPECT_EQ(sent[4].text, "ADV");
    for (size_t i = 5; i < 11; ++i)
        EXPECT_EQ(sent[i].text, "") << i;
    // The whole list as the harness collects it in a message round.
    f->step();
    int mine = 0;
    for (const sent_record& r : Records(f->sent()))
        for (const char* name : names)
            mine += r.hash == Hash(name) ? 1 : 0;
    EXPECT_EQ(mine, 11);

    // With the director on, its three commands come first.
    a.FlightDirectorOn = true;
    // Director on and the autothrottle option set, so all fifteen records are sent. Pitch and bank
    // go out as the command less the current sine of pitch or bank, and yaw as the raw command. A
    // thrust command of -0.5 is sent as 0.
    a.AutopilotEngaged = true;
    a.ThrustCommand = -0.5;
    a.FlightDirectorPitchCommand = 0.2;
    a.FlightDirectorBankCommand = -0.1;
    a.FlightDirectorYawCommand = 0.05;
    a.UseSpeedManaged = true;
    a.ActiveVerticalMode = ap::kVerticalPathIdle;
    a.AutoThrottleMode = ap::kThrottleHoldIdle;
    a.HasAutoThrottle = true;
    sent = SentBy(a);
    expect_names(sent, 0, 14);
    const zvvector3d up = f->world().GetUpVector();
    const zvmatrix3d& r = f.body().rotation;
    EXPECT_EQ(sent[0].value, 0.2 - (r.m[0] * up.x + r.m[1] * up.y + r.m[2] * up.z));
    EXPECT_EQ(sent[1].value, -0.1 - (r.m[3] * up.x + r.m[4] * up.y + r.m[5] * up.z));
    EXPECT_EQ(sent[2].value, 0.05);
    EXPECT_EQ(sent[3].value, 1.0);
    EXPECT_EQ(sent[5].value, 0.0);
    EXPECT_EQ(sent[6].value, 1.0);
    EXPECT_EQ(sent[10].text, "PATHIDLE");
    EXPECT_EQ(sent[13].text, "HOLDIDLE");
    // AutoThrottle.Type is 1 without lever engagement and 2 with it.
    EXPECT_EQ(sent[14].value, 1.0) << "autothrust without lever engagement";
    a.HasAutoThrottleEngagesWithLever = true;
    sent = SentBy(a);
    EXPECT_EQ(sent.back().hash, Hash("AutoThrottle.Type"));
    EXPECT_EQ(sent.back().value, 2.0);
}

// A text record keeps 31 characters and ends in zeros, whatever the text's length.
TEST(AutopilotAdvanced, ALongModeTextIsCutTo31Characters)
{
    flight f(Model());
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // No vertical mode text is longer than "ALT_CSTC" at 8 characters, so the 31-character cut
    // never shortens a real mode text.
    const std::string longest = "ALT_CSTC";
    for (uint32 m = 0; m < 30; ++m)
        EXPECT_LE(zvtest::Narrow(ap::VerticalModeText(m)).size(), longest.size());
    const std::string forty(40, 'M');
    // SetText keeps the first 31 of 40 characters, and the record size stays 96.
    a.records[ap::kSendType].SetText(zvstring(forty.c_str()));
    EXPECT_EQ(zvtest::Narrow(control_message_payload::Text(a.records[ap::kSendType].payload)), forty.substr(0, 31));
    EXPECT_EQ(a.records[ap::kSendType].header.size, 96u);
    // The element's own texts are always set again before sending.
    EXPECT_EQ(SentBy(a)[4].text, "ADV");
}

// ---- initialisation ----

TEST(AutopilotAdvanced, InitialisationSetsTimersStepAndPowerState)
{
    // Each flight is loaded fresh. A zero or negative Mach step is raised to 1e-5. InputPowered
    // 0.4 leaves the power-on unapplied while 0.6 applies it. The speed timer reads 0.4 with
    // ActiveTimeSelectedSpeed 99999.9 but 0 with 5 and managed speed, and the heading and vertical
    // timers read 0 once their active time is set.
    const struct
    {
        std::string settings;
        float64 speed_timer, heading_timer, vertical_timer, step;
        bool applied;
    } cases[] = {
        {"", 100000, 100000, 100000, 0.01, true},
        {Line("float64", "MachNumberStepSize", "0") + Input("InputPowered", "0.4"), 100000, 100000, 100000, 1e-5, false},
        {Line("float64", "MachNumberStepSize", "-1") + Input("InputPowered", "0.6"), 100000, 100000, 100000, 1e-5, true},
        {Line("float64", "ActiveTimeSelectedSpeed", "99999.9") + Line("float64", "ActiveTimeSelectedHeading", "10") +
             Line("float64", "MachNumberStepSize", "0.005"),
         0.4, 0, 100000, 0.005, true},
        {Line("float64", "ActiveTimeSelectedSpeed", "5") + Line("bool", "UseSpeedManaged", "true") +
             Line("float64", "ActiveTimeSelectedVerticalSpeed", "3"),
         0, 100000, 0, 0.01, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        flight f(Model(c.settings));
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        EXPECT_EQ(a.SelectedSpeedTimer, c.speed_timer);
        EXPECT_EQ(a.SelectedHeadingTimer, c.heading_timer);
        EXPECT_EQ(a.SelectedVerticalSpeedTimer, c.vertical_timer);
        EXPECT_EQ(a.MachNumberStepSize, c.step);
        EXPECT_EQ(a.PowerOnApplied, c.applied);
    }
}

// A Mach step the autopilot raises to its floor says so in one load-log line; a valid one says nothing.
TEST(AutopilotAdvanced, ARaisedMachStepIsLogged)
{
    // 0.00001 is the floor itself and is kept without a log line; 0 and -1 are raised and logged.
    const struct
    {
        const char* step;
        bool logged;
    } cases[] = {{"0.01", false}, {"0.00001", false}, {"0", true}, {"-1", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        flight f(Model(Line("float64", "MachNumberStepSize", c.step)));
        ASSERT_TRUE(f->loaded()) << f->log();
        const std::string& log = f->log();
        // The log line prints the corrected value with six decimals. It must come after the
        // element's "autopilot_advanced '" prefix and appear only once.
        const size_t at = log.find("MachNumberStepSize corrected to 0.000010");
        EXPECT_EQ(at != std::string::npos, c.logged) << log;
        if (at != std::string::npos)
        {
            EXPECT_NE(log.rfind("autopilot_advanced '", at), std::string::npos) << log;
            EXPECT_EQ(log.find("MachNumberStepSize corrected", at + 1), std::string::npos) << log;
        }
    }
}

// ---- disconnect, alpha floor and go-around ----

// Engaged on channel 1 with the director running, as the panel leaves it.
void EngageChannelOne(ap& a)
{
    // UpdateEngagement derives AutopilotEngaged, the director state and the default modes from
    // these switches and the channel, so it must run after they are set.
    a.FlightDirectorSwitch0 = a.FlightDirectorSwitch1 = true;
    a.AutopilotEngaged1 = true;
    a.UpdateEngagement();
}

TEST(AutopilotAdvanced, EngagingStartsTheDirectorAndBlendsFromThePilot)
{
    flight f(Model(Input("InputElevator", "stick.Output")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // The stick is at 0.4 and the fade at 0 before engaging.
    f->set("stick.Value", 0.4);
    a.AutopilotFade = 0.0;
    EngageChannelOne(a);
    EXPECT_TRUE(a.AutopilotEngaged);
    EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorActive0 && a.FlightDirectorActive1);
    // The elevator captured at engagement is the pilot's 0.4, so with fade 0 the engaged output
    // equals the pilot's last input.
    EXPECT_EQ(a.EngageElevator, 0.4) << "taken before the engagement";
    EXPECT_EQ(a.OutputElevator(), 0.4) << "no jump";
    // The default modes: heading on the selection, vertical speed, the altitude armed.
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHeading);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalSpeed);
    EXPECT_EQ(a.ArmedVerticalMode, 0u) << "a level selection points at no altitude";
    EXPECT_EQ(a.HoldHeading, 0.0) << "the selection, which the placement's refresh took from the heading";
    EXPECT_EQ(a.PendingFlightPhase, 8);
}

TEST(AutopilotAdvanced, DisengageIsInvoluntaryAndDisengageVoluntaryIsNot)
{
    // Of the three actions, Disengage and Disable count as involuntary; only DisengageVoluntary
    // raises the voluntary event.
    for (const char* action : {"ap.Disengage", "ap.Disable", "ap.DisengageVoluntary"})
    {
        SCOPED_TRACE(action);
        const bool voluntary = std::string(action) == "ap.DisengageVoluntary";
        flight f(Model());
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        // On a disengaged autopilot the action raises no event.
        f->call(action, 1);
        for (const bool pending : a.Pending)
            EXPECT_FALSE(pending) << "nothing engaged, nothing to tell";

        EngageChannelOne(a);
        // Channel 0 is added directly, so the action must clear more than one channel.
        a.AutopilotEngaged0 = true;  // two channels during an approach
        f->call(action, 1);
        EXPECT_FALSE(a.AutopilotEngaged || a.AutopilotEngaged0 || a.AutopilotEngaged1 || a.AutopilotEngaged2);
        EXPECT_TRUE(a.Pending[ap::kEventStateChanged]);
        EXPECT_EQ(a.Pending[ap::kEventDisconnectVoluntary], voluntary);
        EXPECT_EQ(a.Pending[ap::kEventDisconnectInvoluntary], !voluntary);
        EXPECT_TRUE(a.FlightDirectorOn) << "the bars stay";
        EXPECT_EQ(a.ActiveLateralMode, ap::kLateralHeading);

        // With the bars off the director goes and takes every mode with it.
        a.FlightDirectorSwitch0 = a.FlightDirectorSwitch1 = false;
        // With both switches off, UpdateEngagement leaves the discrete state all zero except the
        // route.
        a.UpdateEngagement();
        std::vector<float64> off(ap::kDiscreteCount, 0.0);
        off[16] = 1.0;  // the route stays available
        EXPECT_EQ(f.Discrete(), off);
    }
}

TEST(AutopilotAdvanced, AlphaFloorNeedsFlyByWireAndHeight)
{
    // The levers are constants 0.3 and 0.45, and the lock position later takes the larger.
    const std::string levers = Input("InputThrottle0", "0.3") + Input("InputThrottle1", "0.45");
    {
        // At 30 ft (below 40 ft) nothing happens, nor without fly-by-wire.
        flight f(Model(levers + Flag("HasAutoThrottle") + Flag("HasFlyByWire")));
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        EngageChannelOne(a);
        a.ThrottleLocked = false;  // the placement's refresh locks an airborne autothrottle
        // A radar height of 9.144 m is 30 ft.
        a.RadarHeight = 9.144;
        a.BelowFortyFeet = true;  // as the continuous update derives it from the radar height
        f->call("ap.SetAlphaFloor", 1);
        EXPECT_TRUE(a.AutopilotEngaged);
        EXPECT_EQ(a.AutoThrottleMode, 0u);
        EXPECT_FALSE(a.ThrottleLocked);
        a.BelowFortyFeet = false;
        a.HasFlyByWire = false;
        f->call("ap.SetAlphaFloor", 1);
        EXPECT_TRUE(a.AutopilotEngaged);
        EXPECT_EQ(a.AutoThrottleMode, 0u);
    }
    flight f(Model(levers + Flag("HasAutoThrottle") + Flag("HasFlyByWire")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    EngageChannelOne(a);
    // Above 40 ft with fly-by-wire, the autopilot disconnects involuntarily and the autothrottle
    // engages in AFLOOR, locked at 0.45.
    f->call("ap.SetAlphaFloor", 1);
    EXPECT_FALSE(a.AutopilotEngaged);
    EXPECT_TRUE(a.Pending[ap::kEventDisconnectInvoluntary]);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleAlphaFloor);
    EXPECT_TRUE(a.AutoThrottleEngaged && a.ThrottleLocked);
    EXPECT_EQ(a.ThrottleLockPosition, 0.45);
    EXPECT_TRUE(a.Pending[ap::kEventAutoThrottleStateChanged]);
    EXPECT_EQ(f->text("ap.OutputActiveAutoThrottleMode"), "AFLOOR");
    // Released: the thrust holds at take-off thrust.
    a.ThrottleLocked = false;
    // The lock was cleared first, so the check shows the release locks the thrust again in
    // HOLDTOGA.
    f->call("ap.SetAlphaFloor", 0);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleHoldTakeoff);
    EXPECT_TRUE(a.ThrottleLocked);
    // A second release from HOLDTOGA changes nothing.
    f->call("ap.SetAlphaFloor", 0);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleHoldTakeoff) << "only from AFLOOR";
}

TEST(AutopilotAdvanced, GoAroundNeedsTheDirectorOrTheAnyInputOption)
{
    {
        flight f(Model());
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        // With the director off and no option, the trigger does nothing and the flight phase stays
        // at 8.
        f->call("ap.TriggerGoAround", 1);
        EXPECT_FALSE(a.FlightDirectorOn);
        EXPECT_EQ(a.ActiveLateralMode, 0u);
        EXPECT_EQ(a.PendingFlightPhase, 8);
    }
    flight f(Model(Input("InputHeading", "heading.Output") + Input("InputAirspeed", "airspeed.Output") +
                   Flag("FlightDirectorSetOnAnyInput") + Line("zvgetinput<double>", "InputManagedAirspeed", "70")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // A heading of 1 rad is 57.3 deg, selected as 57 deg. The body stands still, so the go-around
    // track is the heading.
    f->set("heading.Value", 1.0);
    f->set("airspeed.Value", 65.0);
    a.PreselectedClimbSpeed = 80.0;
    f->call("ap.TriggerGoAround", 1);
    EXPECT_TRUE(a.FlightDirectorOn && a.FlightDirectorSwitch0 && a.FlightDirectorSwitch1);
    EXPECT_TRUE(a.FlightDirectorActive0 && a.FlightDirectorActive1);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralGoAroundTrack);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalTakeoff);
    EXPECT_NEAR(a.SelectedHeading, 57 * kDegree, 1e-13);
    EXPECT_EQ(a.GoAroundTrack, 1.0) << "standing still: the heading";
    // The go-around speed is the managed 70, not the airspeed of 65.
    EXPECT_EQ(a.GoAroundSpeed, 70.0);
    EXPECT_EQ(a.PendingFlightPhase, 6);
    // The trigger clears the climb preselection.
    EXPECT_EQ(a.PreselectedClimbSpeed, 0.0);
    EXPECT_EQ(f->text("ap.OutputActiveLateralMode"), "GA_TRK");
}

TEST(AutopilotAdvanced, GoAroundOnTheGroundDisconnectsAndSetsTakeoffThrust)
{
    flight f(Model(Flag("HasAutoThrottle") + Flag("FlightDirectorSetPitch") + Flag("HasAdvancedVerticalNavigation")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    EngageChannelOne(a);
    a.AutoThrottleEngaged = true;
    a.AutoThrottleMode = ap::kThrottleSpeed;
    a.UseSpeedManaged = a.VerticalNavigationActive = true;
    // BelowFortyFeet marks the ground case. The autopilot disconnects, the director takes ATT_GA
    // at GoAroundPitch, managed speed and vertical navigation drop, and the thrust goes to TOGA.
    a.BelowFortyFeet = true;
    a.ThrottleLeverPosition = 0.5;
    f->call("ap.TriggerGoAround", 1);
    EXPECT_FALSE(a.AutopilotEngaged);
    EXPECT_TRUE(a.Pending[ap::kEventDisconnectInvoluntary]);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalAttitudeGoAround);
    EXPECT_EQ(a.HoldPitch, zvmath::kPi / 20);
    EXPECT_FALSE(a.UseSpeedManaged || a.VerticalNavigationActive);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleTakeoff);
    EXPECT_EQ(a.PendingFlightPhase, 0) << "below 40 ft";

    // Airborne, the thrust goes to TOGA only when the director takes TAKEOFF, not ATT_GA.
    a.BelowFortyFeet = false;
    a.AutoThrottleMode = ap::kThrottleSpeed;
    f->call("ap.TriggerGoAround", 1);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleSpeed);
    EXPECT_EQ(a.PendingFlightPhase, 6);
    // Without FlightDirectorSetPitch the director takes TAKEOFF, and the airborne thrust goes to
    // TOGA.
    a.FlightDirectorSetPitch = false;
    f->call("ap.TriggerGoAround", 1);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalTakeoff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleTakeoff);
}
// ---- the engagement operations the actions run ----

TEST(AutopilotAdvanced, FlyByWireEngagementStartsFromTheAttitude)
{
    flight f(Model(Flag("HasFlyByWire") + Input("InputElevator", "stick.Output")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    f->set("stick.Value", 0.4);
    // Stale commands of 0.9 are set before engaging, so the test shows that engagement replaces
    // them.
    a.PitchCommand = a.BankCommand = a.FlightDirectorPitchCommand = a.FlightDirectorBankCommand = 0.9;
    EngageChannelOne(a);
    const zvvector3d up = f->world().GetUpVector();
    const zvmatrix3d& r = f.body().rotation;
    // With fly-by-wire the captured elevator is 0, not the stick's 0.4, and the pitch and bank
    // commands start from the sines of the current attitude.
    EXPECT_EQ(a.EngageElevator, 0.0);
    EXPECT_NEAR(a.PitchCommand, r.m[0] * up.x + r.m[1] * up.y + r.m[2] * up.z, 1e-15);
    EXPECT_NEAR(a.BankCommand, r.m[3] * up.x + r.m[4] * up.y + r.m[5] * up.z, 1e-15);
    EXPECT_EQ(a.FlightDirectorBankCommand, a.BankCommand);
}

TEST(AutopilotAdvanced, EngagingInAltitudeHoldRetargetsAFarAltitude)
{
    const struct
    {
        float64 target, altitude, selected, expected;
    } cases[] = {
        {1000.0, 1050.0, 3048.0, 1000.0},   // within 250 ft: kept
        {1000.0, 1100.0, 3048.0, -1.0},     // far: the body's altitude and 8 s of climb
        {1000.0, 1100.0, 1110.0, 1110.0},   // the selection close by wins
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.altitude);
        flight f(Model());
        ASSERT_TRUE(f->loaded()) << f->log();
        ap& a = f.element();
        // The body climbs at 2 m/s, so a far target becomes the body's altitude plus 8 s of climb,
        // 16 m.
        f.Climb(2.0);
        a.FlightDirectorOn = true;
        a.ActiveLateralMode = ap::kLateralHeading;
        a.ActiveVerticalMode = ap::kVerticalHold;
        a.AltitudeTarget = c.target;
        a.Altitude = c.altitude;
        a.SelectedAltitude = c.selected;
        EngageChannelOne(a);
        // The expected far target is computed from the body, not from the Altitude field the test
        // set separately.
        const float64 body = zvgeo::Altitude(f.body().position) + 16.0;
        // 1050 against 1000 is 50 m, within 76.2 m, so the target is kept. 1100 is 100 m away, so
        // it is retargeted. A selection 10 m away at 1110 wins over the body.
        EXPECT_NEAR(a.AltitudeTarget, c.expected < 0 ? body : c.expected, 1e-9);
        EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalHold);
    }
}

TEST(AutopilotAdvanced, TheLastBarOffClearsModesAndCanSynchronise)
{
    flight f(Model(Input("InputHeading", "heading.Output") + Input("InputAirspeed", "airspeed.Output") +
                   Flag("FlightDirectorSynchronizeOff") + Flag("HasAutoThrottle") + Flag("HasFlareModeWithAutopilotOnOnly")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    EngageChannelOne(a);
    // FLARE is armed, then a voluntary disengage drops it under the flare option.
    a.ArmedVerticalMode = ap::kVerticalFlare;
    a.DisengageVoluntary(1);
    EXPECT_EQ(a.ArmedVerticalMode, 0u) << "no flare without an autopilot";
    EXPECT_TRUE(a.FlightDirectorOn);

    f->set("heading.Value", 2.0);
    f->set("airspeed.Value", 100.0);
    f.Climb(-5.0);
    // Negative timers count as expired, so the synchronisations run.
    a.SelectedHeadingTimer = a.SelectedSpeedTimer = a.SelectedVerticalSpeedTimer = -1.0;
    const float64 selected_airspeed = a.SelectedAirspeed;  // as the placement's refresh left it
    a.AutoThrottleEngaged = true;
    a.AutoThrottleMode = ap::kThrottleClimb;
    a.UseMachNumber = true;
    // Both switches off means the last bar goes off.
    a.FlightDirectorSwitch0 = a.FlightDirectorSwitch1 = false;
    a.UpdateEngagement();
    EXPECT_FALSE(a.FlightDirectorOn);
    EXPECT_EQ(a.ActiveLateralMode + a.ArmedLateralMode + a.ActiveVerticalMode + a.ArmedVerticalMode, 0u);
    // 2 rad is 114.6 deg, taken as 115. -5 m/s is about -984 ft/min, rounded to -1000, which is
    // -5.08 m/s.
    EXPECT_NEAR(a.SelectedHeading, 115 * kDegree, 1e-13) << "2 rad is 114.6 deg";
    EXPECT_NEAR(a.SelectedVerticalSpeed, -10 * 0.508, 1e-12);
    EXPECT_EQ(a.SelectedAirspeed, selected_airspeed) << "not synchronised under autothrust";
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleMach) << "a speed mode, on Mach";
    EXPECT_TRUE(a.AutoThrottleEngaged);
    a.AutoThrottleEngaged = false;
    a.UseMachNumber = false;
    // With autothrust off, the airspeed of 100 m/s (194.4 kt) is synchronised to 194 kt.
    a.UpdateEngagement();
    EXPECT_EQ(a.SelectedAirspeed, 194 * 0.5144444444444445);
}

TEST(AutopilotAdvanced, AutothrottleModesFollowTheirRules)
{
    flight f(Model(Input("InputThrottle0", "lever0.Output") + Input("InputThrottle1", "lever2.Output") +
                   Flag("HasAutoThrottle") + Flag("HasAutoThrottleEngagesWithLever")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // lever0 feeds input 0 and lever2 feeds input 1.
    f->set("lever0.Value", 0.96);  // beyond the continuous-thrust detent
    f->set("lever2.Value", 0.5);
    // CLB is refused while a lever is past the continuous-thrust detent, and TAKEOFF is accepted.
    a.SetAutoThrottleMode(ap::kThrottleClimb);
    EXPECT_EQ(a.AutoThrottleMode, 0u) << "levers forward";
    a.SetAutoThrottleMode(ap::kThrottleTakeoff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleTakeoff) << "forward levers ask for take-off thrust";
    // HOLDTOGA from mode 0 locks at the higher lever, 0.96, and engages.
    a.SetAutoThrottleMode(ap::kThrottleHoldTakeoff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleHoldTakeoff);
    EXPECT_TRUE(a.ThrottleLocked) << "from mode 0";
    EXPECT_EQ(a.ThrottleLockPosition, 0.96);
    EXPECT_TRUE(a.AutoThrottleEngaged);
    EXPECT_TRUE(a.Pending[ap::kEventAutoThrottleStateChanged]);

    f->set("lever0.Value", 0.88);  // climb detent on one side only
    a.SetAutoThrottleMode(ap::kThrottleSpeed);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleSpeed);
    f->set("lever2.Value", 0.9);  // both sides past climb
    // With both levers past the climb detent, DES is refused and SPD stays.
    a.SetAutoThrottleMode(ap::kThrottleDescent);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleSpeed);

    // From AFLOOR only HOLDTOGA is accepted.
    a.AutoThrottleMode = ap::kThrottleAlphaFloor;
    a.SetAutoThrottleMode(ap::kThrottleOff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleAlphaFloor) << "only HOLDTOGA leaves AFLOOR";
    a.SetAutoThrottleMode(ap::kThrottleHoldTakeoff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleHoldTakeoff);
    // The event is cleared so the next check shows that ARM raises it anew while disengaging.
    a.Pending[ap::kEventAutoThrottleStateChanged] = false;
    a.SetAutoThrottleMode(ap::kThrottleArm);
    EXPECT_FALSE(a.AutoThrottleEngaged);
    EXPECT_TRUE(a.Pending[ap::kEventAutoThrottleStateChanged]);

    // With the option off, the request leaves the mode unchanged.
    a.HasAutoThrottle = false;
    a.SetAutoThrottleMode(ap::kThrottleHoldTakeoff);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleArm) << "nothing without an autothrottle";
}

TEST(AutopilotAdvanced, GoAroundOptionsSetTheDirectorsBankAndClimb)
{
    flight f(Model(Flag("HasGoAroundSetsFlightDirectorsOn") + Flag("FlightDirectorSetBank") +
                   Flag("FlightDirectorArmManagedAltitude") + Flag("HasAutoThrottle") +
                   Flag("HasGoAroundTriggerdWithLever") + Flag("FlightDirectorSetOnAnyInput")));
    ASSERT_TRUE(f->loaded()) << f->log();
    ap& a = f.element();
    // The director is already on. The options in the description give both switches and actives,
    // LVL laterally, TAKEOFF with CLB armed, and TOGA thrust.
    a.FlightDirectorOn = true;  // the any-input start is not needed
    a.AutoThrottleMode = ap::kThrottleSpeed;
    a.AutoThrottleEngaged = true;
    f->call("ap.TriggerGoAround", 1);
    EXPECT_TRUE(a.FlightDirectorSwitch0 && a.FlightDirectorSwitch1 && a.FlightDirectorActive0 && a.FlightDirectorActive1);
    EXPECT_EQ(a.ActiveLateralMode, ap::kLateralLevel);
    EXPECT_EQ(a.ActiveVerticalMode, ap::kVerticalTakeoff);
    EXPECT_EQ(a.ArmedVerticalMode, ap::kVerticalClimb);
    EXPECT_EQ(a.AutoThrottleMode, ap::kThrottleTakeoff) << "by the lever trigger, not the action";
}
}  // namespace autopilot_advanced_test
