// The navigation radios on navaids placed in memory: VOR course deviation and to/from, localizer
// and glide slope, the frequency tolerance, switching off, no navigation at all, and the DME's
// lags that give closure speed and time to the station.
#include "avionics/cockpit/radio_receivers.h"
#include "foundation/zvmath.h"
#include "instrument_descriptions.h"
#include "radio_navaids.h"
#include "simulation/element_type_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace radio_receivers_test
{
using namespace instrument_text;
using namespace radio_test;

// Tests the nav, ADF and DME receivers against navaids appended in memory to the fixture's
// navigation lists. Each test builds a description with Radios, loads it, moves the aircraft with
// PlaceAt, steps the simulation and reads outputs and identifiers by name. In loops, each case
// loads a new description and calls sim.reset() at the end, but navaids appended to navigation
// stay for the next case. The DME tests also read the transceiver's two lag states directly, since
// the closure speed is their difference.
constexpr float64 kDegree = zvmath::kPi / 180.0;
constexpr float64 kVor = 113.1e6;
constexpr float64 kNdb = 350e3;
constexpr float64 kDme = 112.3e6;
constexpr float64 kLoc = 110.3e6;

// The three receivers on variables "frequency", "course" and "power".
std::string Radios(float64 frequency, float64 course = 0.0)
{
    // All three receivers share one frequency variable, so one tuning reaches nav, ADF and DME
    // together. Power is fixed at 1 until a test sets power.Value, and only the nav receiver takes
    // the course.
    return Block("variable", "frequency", Line("float64", "Value", Number(frequency))) +
           Block("variable", "course", Line("float64", "Value", Number(course))) +
           Block("variable", "power", Line("float64", "Value", "1")) +
           Block("nav_receiver", "nav",
                 Input("InputEnable", "power.Output") + Input("InputFrequency", "frequency.Output") +
                     Input("InputBearing", "course.Output")) +
           Block("adf_receiver", "adf", Input("InputEnable", "power.Output") + Input("InputFrequency", "frequency.Output")) +
           Block("dme_transceiver", "dme",
                 Input("InputEnable", "power.Output") + Input("InputFrequency", "frequency.Output"));
}

// Every member's flag is compared as given: inputs carry kInput and outputs 0.
TEST(RadioReceiverTypes, FlagsAndStateCounts)
{
    using element_types::kInput;
    element_types::ExpectTypes({
        {"adf_receiver", 1, 0, 0,
         {{"Body", 0x10000}, {"InputEnable", kInput}, {"InputFrequency", kInput}, {"OutputBearing", 0},
          {"OutputIdentifier", 0}}},
        {"dme_transceiver", 1, 2, 0,
         {{"InputEnable", kInput}, {"InputFrequency", kInput}, {"OutputStrength", 0}, {"OutputDistance", 0},
          {"OutputSpeed", 0}, {"OutputTime", 0}}},
        {"nav_receiver", 1, 1, 0,
         {{"Body", 0x10000}, {"InputEnable", kInput}, {"InputFrequency", kInput}, {"InputBearing", kInput},
          {"OutputDeviation", 0}, {"OutputToFrom", 0}, {"OutputStrength", 0}, {"OutputRadial", 0},
          {"OutputGlideSlopeDeviation", 0}, {"OutputGlideSlopeStrength", 0}, {"OutputIdentifier", 0}}},
    });
    dme_transceiver dme;
    // Both words start at 1, so the checks show that GetStateDescriptors writes each of the two
    // DME states.
    uint32 words[2] = {1, 1};
    EXPECT_EQ(dme.GetStateDescriptors(words), 2);
    EXPECT_EQ(words[0], 0x20000u);
    EXPECT_EQ(words[1], 0x20000u);
    // Unlinked, a receiver is powered.
    EXPECT_EQ(dme.InputEnable.Get(), 1.0);
    // A default-constructed receiver with no input linked reads enable as 1, so an unwired
    // receiver is on.
    EXPECT_EQ(nav_receiver().InputEnable.Get(), 1.0);
    EXPECT_EQ(adf_receiver().InputEnable.Get(), 1.0);
}

TEST(NavReceiverClamp, HoldsToTwoUnitsAndTakesNaNAsFullLeft)
{
    // Deviation is held to [-2, 2]. 2.5 and infinity go to the ends, 1.25 passes, and NaN goes to
    // -2.
    EXPECT_EQ(nav_receiver::ClampDeviation(2.5), 2.0);
    EXPECT_EQ(nav_receiver::ClampDeviation(-2.5), -2.0);
    EXPECT_EQ(nav_receiver::ClampDeviation(1.25), 1.25);
    EXPECT_EQ(nav_receiver::ClampDeviation(std::nan("")), -2.0);
    EXPECT_EQ(nav_receiver::ClampDeviation(INFINITY), 2.0);
}

using NavReceiver = navaid_world;

// The aircraft 50 km north of the VOR flies radial pi/2 (north, counter-clockwise from east).
TEST_F(NavReceiver, VorDeviationAndToFromAgainstTheSelectedCourse)
{
    // These cases give a course against radial pi/2. A 5-degree course error is 0.5 units, so 25
    // degrees (2.5) clamps to 2. A course equal to the radial reads FROM (-1), and its reciprocal
    // reads TO (+1) with the deviation sign flipped. Courses 4 pi apart read the same. Past 90
    // degrees off the radial, to/from flips while the deviation stays clamped.
    navigation->GetVORs().Append(Vor("VRA", kVor));
    const struct
    {
        const char* what;
        float64 course;
        float64 deviation;
        float64 to_from;
    } cases[] = {
        {"on the radial", zvmath::kPi / 2, 0.0, -1.0},
        {"on the radial, course two turns on", zvmath::kPi / 2 + 4 * zvmath::kPi, 0.0, -1.0},
        {"on the radial, course two turns back", zvmath::kPi / 2 - 4 * zvmath::kPi, 0.0, -1.0},
        {"reciprocal course", 3 * zvmath::kPi / 2, 0.0, 1.0},
        {"reciprocal course given below zero", -zvmath::kPi / 2, 0.0, 1.0},
        {"5 degrees left of the course", zvmath::kPi / 2 + 5 * kDegree, 0.5, -1.0},
        {"5 degrees right of the course", zvmath::kPi / 2 - 5 * kDegree, -0.5, -1.0},
        {"25 degrees: clamped", zvmath::kPi / 2 + 25 * kDegree, 2.0, -1.0},
        {"-25 degrees: clamped", zvmath::kPi / 2 - 25 * kDegree, -2.0, -1.0},
        {"reciprocal and 25 degrees", 3 * zvmath::kPi / 2 + 25 * kDegree, -2.0, 1.0},
        {"reciprocal and -5 degrees", 3 * zvmath::kPi / 2 - 5 * kDegree, 0.5, 1.0},
        {"abeam, 89 degrees", zvmath::kPi / 2 - 89 * kDegree, -2.0, -1.0},
        {"abeam, 91 degrees", zvmath::kPi / 2 - 91 * kDegree, -2.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case loads a new simulation, because Radios builds the course into the description.
        simtest::simulation& s = Load(Radios(kVor, c.course));
        PlaceAt({R, 0, 50000});
        s.step();
        // The radial depends only on where the aircraft is, so it reads pi/2 whatever the course.
        EXPECT_EQ(s.value("nav.OutputRadial"), zvmath::kPi / 2);
        EXPECT_NEAR(s.value("nav.OutputDeviation"), c.deviation, 1e-12);
        EXPECT_EQ(s.value("nav.OutputToFrom"), c.to_from);
        EXPECT_EQ(s.value("nav.OutputStrength"), 1.0);
        // A VOR gives no glide slope, so that strength reads 0.
        EXPECT_EQ(s.value("nav.OutputGlideSlopeStrength"), 0.0);
        EXPECT_EQ(s.text("nav.OutputIdentifier"), "VRA");
        sim.reset();
    }
}

TEST_F(NavReceiver, TheRadialIsTheBearingLessTheDeclination)
{
    zvnav_vor vor = Vor("VRA", kVor);
    // With declination 0.1 the radial reads pi/2 - 0.1, and a course equal to that reads zero
    // deviation. So deviation is taken against the corrected radial.
    vor.Declination = 0.1;
    navigation->GetVORs().Append(vor);
    simtest::simulation& s = Load(Radios(kVor, zvmath::kPi / 2 - 0.1));
    PlaceAt({R, 0, 50000});
    s.step();
    EXPECT_NEAR(s.value("nav.OutputRadial"), zvmath::kPi / 2 - 0.1, 1e-15);
    EXPECT_NEAR(s.value("nav.OutputDeviation"), 0.0, 1e-12);
}

TEST_F(NavReceiver, AVorOnTheFrequencyWinsOverAnIls)
{
    // One kilometre as an angle, 1000 m over R, used to place the ILS 10 km from the aircraft.
    const float64 km = 1000.0 / R;
    navigation->GetVORs().Append(Vor("VRA", kLoc));
    navigation->GetILSs().Append(Ils("ILA", kLoc, 10 * km, 0.0));
    simtest::simulation& s = Load(Radios(kLoc, zvmath::kPi));
    PlaceAt({R, 0, 0});
    // Precondition: the world's localizer lookup alone reports reception (y = 1) on this
    // frequency. The VOR-only readings below then show that the VOR is chosen first.
    ASSERT_EQ(s.world().GetLocalizer(kLoc).y, 1.0) << "the ILS alone would be received";
    s.step();
    EXPECT_EQ(s.value("nav.OutputStrength"), 1.0);
    EXPECT_EQ(s.value("nav.OutputGlideSlopeDeviation"), 0.0);
    EXPECT_EQ(s.value("nav.OutputGlideSlopeStrength"), 0.0);
    EXPECT_EQ(s.text("nav.OutputIdentifier"), "VRA");
}

// The localizer 10 km east of the aircraft, its course pointing east: the aircraft flies it.
TEST_F(NavReceiver, ALocalizerOnTheCentreLine)
{
    const float64 km = 1000.0 / R;
    navigation->GetILSs().Append(Ils("ILA", kLoc, 10 * km, 0.0));
    simtest::simulation& s = Load(Radios(kLoc));
    PlaceAt({R, 0, 0});
    s.step();
    EXPECT_EQ(s.value("nav.OutputDeviation"), 0.0);
    // Flying toward the localizer reads TO (+1).
    EXPECT_EQ(s.value("nav.OutputToFrom"), 1.0);
    EXPECT_EQ(s.value("nav.OutputStrength"), 1.0);
    EXPECT_EQ(s.value("nav.OutputGlideSlopeStrength"), 1.0);
    const zvvector4d localizer = s.world().GetLocalizer(kLoc);
    // Glide slope deviation is the world's z term times kGlideSlopeScale, clamped like the course
    // deviation.
    EXPECT_EQ(s.value("nav.OutputGlideSlopeDeviation"),
              nav_receiver::ClampDeviation(localizer.z * nav_receiver::kGlideSlopeScale));
    EXPECT_EQ(s.text("nav.OutputIdentifier"), "ILA");
}

// Off the centre line by about 1 degree, and by 5 (clamped); 0.7 degrees below the slope.
TEST_F(NavReceiver, LocalizerAndGlideSlopeScales)
{
    const float64 km = 1000.0 / R;
    navigation->GetILSs().Append(Ils("ILA", kLoc, 10 * km, 0.0));
    simtest::simulation& s = Load(Radios(kLoc));
    // Each offset is 10 km times the tangent of the angle, so the aircraft sits about 1 or 5
    // degrees off the centre line. One degree reads 0.4 units, with north giving a negative
    // reading. Five degrees (2.0) reaches the clamp.
    const struct
    {
        float64 north;  // metres off the centre line
        float64 units;
    } cases[] = {{10000 * std::tan(kDegree), -0.4}, {-10000 * std::tan(kDegree), 0.4}, {10000 * std::tan(5 * kDegree), -2.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.north);
        // One load serves every case; only the position changes between steps.
        PlaceAt({R, 0, c.north});
        s.step();
        const zvvector4d localizer = s.world().GetLocalizer(kLoc);
        EXPECT_EQ(s.value("nav.OutputDeviation"),
                  nav_receiver::ClampDeviation(localizer.x * nav_receiver::kLocalizerScale));
        // The 2e-3 tolerance allows for the offset being only about the named angle. The next
        // check fixes the sign.
        EXPECT_NEAR(std::fabs(s.value("nav.OutputDeviation")), std::fabs(c.units), 2e-3);
        EXPECT_GT(s.value("nav.OutputDeviation") * c.units, 0.0);
    }
}

TEST_F(NavReceiver, NineHertzOffStillReceivesTenHertzOffDoesNot)
{
    // The receivers accept a station within 9 Hz and reject one 10 Hz off, for the VHF VOR and the
    // low-frequency NDB alike. The DME on the VOR's frequency sits at {R, 0, 0}, 20000 m from the
    // aircraft.
    navigation->GetVORs().Append(Vor("VRA", kVor));
    navigation->GetNDBs().Append(Ndb("NDA", kNdb));
    navigation->GetDMEs().Append(Dme(kVor, {R, 0, 0}));
    const struct
    {
        float64 tuned;
        bool received;
    } cases[] = {{kVor + 9, true}, {kVor - 9, true}, {kVor + 10, false}, {kVor - 10, false},
                 {kNdb + 9, true}, {kNdb - 9, true}, {kNdb + 10, false}, {kNdb - 10, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tuned);
        simtest::simulation& s = Load(Radios(c.tuned));
        PlaceAt({R, 0, 20000});
        s.step();
        // Frequencies above 10 MHz select the VOR expectations, and lower ones the NDB
        // expectations.
        const bool vhf = c.tuned > 1e7;
        const float64 on = c.received ? 1.0 : 0.0;
        EXPECT_EQ(s.value("nav.OutputStrength"), on);
        // Only the size is checked, since the sign of to/from follows the course.
        EXPECT_EQ(std::fabs(s.value("nav.OutputToFrom")), on);
        EXPECT_EQ(s.text("nav.OutputIdentifier"), c.received ? (vhf ? "VRA" : "NDA") : "");
        EXPECT_EQ(s.text("adf.OutputIdentifier"), c.received ? (vhf ? "VRA" : "NDA") : "");
        // The ADF hears either station. It reads bearing pi/2 for the VOR, pi/2 less the world's
        // magnetic variation for the NDB, and 0 when nothing is received.
        EXPECT_EQ(s.value("adf.OutputBearing"),
                  c.received ? zvmath::kPi / 2 - (vhf ? 0.0 : s.world().GetMagneticVariation()) : 0.0);
        // The DME only answers on VHF, so tuned to the NDB it reads 0 even within tolerance.
        EXPECT_EQ(s.value("dme.OutputStrength"), vhf ? on : 0.0);
        EXPECT_EQ(s.value("dme.OutputDistance"), vhf && c.received ? 20000.0 : 0.0);
        sim.reset();
    }
}

TEST_F(NavReceiver, SwitchedOffTheGatedOutputsReadNothingAndTheRadialStays)
{
    navigation->GetVORs().Append(Vor("VRA", kVor));
    simtest::simulation& s = Load(Radios(kVor, zvmath::kPi / 2 + 5 * kDegree));
    PlaceAt({R, 0, 50000});
    s.step();
    ASSERT_NEAR(s.value("nav.OutputDeviation"), 0.5, 1e-12);
    const float64 bearing = s.value("adf.OutputBearing");
    EXPECT_EQ(bearing, zvmath::kPi / 2);

    // With power off and the aircraft moved east, the gated outputs must read 0, while the radial
    // and the ADF bearing keep their last value, pi/2.
    s.set("power.Value", 0.0);
    PlaceAt({R, 50000, 0});  // now due east: radial 0
    s.step(3);
    EXPECT_EQ(s.value("nav.OutputDeviation"), 0.0);
    EXPECT_EQ(s.value("nav.OutputStrength"), 0.0);
    EXPECT_EQ(s.value("nav.OutputToFrom"), 0.0);
    EXPECT_EQ(s.text("nav.OutputIdentifier"), "");
    EXPECT_EQ(s.value("nav.OutputRadial"), zvmath::kPi / 2);
    EXPECT_EQ(s.text("adf.OutputIdentifier"), "");
    EXPECT_EQ(s.value("adf.OutputBearing"), bearing);

    // Powered again, it reads the new place; a weak supply at 0.5 is still off.
    s.set("power.Value", 0.5);
    s.step();
    EXPECT_EQ(s.value("nav.OutputRadial"), zvmath::kPi / 2);
    s.set("power.Value", 1.0);
    s.step();
    // At full power the new place is read at once: radial 0 due east, and ADF bearing 0.
    EXPECT_EQ(s.value("nav.OutputRadial"), 0.0);
    EXPECT_EQ(s.value("adf.OutputBearing"), 0.0);
    EXPECT_EQ(s.text("nav.OutputIdentifier"), "VRA");
}

// Tuned away from every station, the localizer branch finds nothing either: ToFrom keeps its
// value but reads 0 through the strength.
TEST_F(NavReceiver, LosingTheStationClearsDeviationsAndIdentifier)
{
    navigation->GetVORs().Append(Vor("VRA", kVor));
    simtest::simulation& s = Load(Radios(kVor, 3 * zvmath::kPi / 2));
    PlaceAt({R, 0, 50000});
    s.step();
    ASSERT_EQ(s.value("nav.OutputToFrom"), 1.0);
    // 50 kHz off is far past the 9 Hz tolerance, so neither the VOR nor any localizer matches.
    s.set("frequency.Value", kVor + 50e3);
    s.step();
    EXPECT_EQ(s.value("nav.OutputDeviation"), 0.0);
    EXPECT_EQ(s.value("nav.OutputStrength"), 0.0);
    EXPECT_EQ(s.value("nav.OutputToFrom"), 0.0);
    EXPECT_EQ(s.element<nav_receiver>("nav")->ToFrom, 1.0);
    EXPECT_EQ(s.text("nav.OutputIdentifier"), "");
    // Unlike switching off, losing the station sets the ADF bearing to 0 instead of holding it.
    EXPECT_EQ(s.value("adf.OutputBearing"), 0.0);
}

TEST(NavReceiverWithoutNavigation, ReadsTheNoStationValues)
{
    // This simulation is built directly, not through navaid_world, so there is no navigation at
    // all. After five steps every output reads 0 and every identifier is empty.
    simtest::simulation s(Radios(kVor, 1.0));
    ASSERT_TRUE(s.loaded()) << s.log();
    s.step(5);
    for (const char* name : {"nav.OutputDeviation", "nav.OutputToFrom", "nav.OutputStrength", "nav.OutputRadial",
                             "nav.OutputGlideSlopeDeviation", "nav.OutputGlideSlopeStrength", "adf.OutputBearing",
                             "dme.OutputStrength", "dme.OutputDistance", "dme.OutputSpeed", "dme.OutputTime"})
        EXPECT_EQ(s.value(name), 0.0) << name;
    EXPECT_EQ(s.text("nav.OutputIdentifier"), "");
    EXPECT_EQ(s.text("adf.OutputIdentifier"), "");
}

using DmeTransceiver = navaid_world;

// The DME station north of the aircraft at the distance d(t) of the step's start.
TEST_F(DmeTransceiver, ASteadyClosureSettlesTheSpeedAndGivesTheTimeToGo)
{
    // The station starts 50000 m north and moves 100 m/s closer before each step. After 40 s the
    // distance is about 46000 m and the speed about -100 m/s, negative when closing. The time to
    // go is then 46000 / 100 = 460 s.
    navigation->GetDMEs().Append(Dme(kDme, {R, 0, 50000}));
    simtest::simulation& s = Load(Radios(kDme));
    // Both lag states start at 0 before any step, and so do speed and time.
    EXPECT_EQ(s.state("dme", 0), 0.0);
    EXPECT_EQ(s.state("dme", 1), 0.0);
    EXPECT_EQ(s.value("dme.OutputSpeed"), 0.0);
    EXPECT_EQ(s.value("dme.OutputTime"), 0.0);
    while (s.time() < 40.0 - 1e-9)
    {
        navigation->GetDMEs()[0].Position = {R, 0, 50000 - 100 * s.time()};
        s.step();
    }
    const float64 speed = s.value("dme.OutputSpeed");
    EXPECT_NEAR(speed, -100.0, 1.0);
    const float64 distance = s.value("dme.OutputDistance");
    EXPECT_NEAR(distance, 46000.0, 0.5);
    EXPECT_EQ(s.value("dme.OutputStrength"), 1.0);
    // The time to go is exactly the distance over the absolute closure speed.
    EXPECT_EQ(s.value("dme.OutputTime"), distance / std::fabs(speed));
    EXPECT_NEAR(s.value("dme.OutputTime"), 460.0, 5.0);
    // The outputs follow the supply; the lags keep tracking.
    s.set("power.Value", 0.5);
    // No step is taken here: the outputs scale with the supply at once, so 0.5 power halves speed
    // and distance.
    EXPECT_EQ(s.value("dme.OutputSpeed"), 0.5 * speed);
    EXPECT_EQ(s.value("dme.OutputDistance"), 0.5 * distance);
    EXPECT_EQ(s.value("dme.OutputStrength"), 0.5);
}

TEST_F(DmeTransceiver, TheTimeIsZeroForASlowClosureAndPositiveBothWays)
{
    const struct
    {
        const char* what;
        float64 rate;  // m/s, positive receding
        float64 seconds;
        bool timed;
    } cases[] = {
        {"standing off", 0.0, 30.0, false},
        {"creeping at 0.05 m/s", 0.05, 30.0, false},
        {"approaching at 60 m/s", -60.0, 30.0, true},
        {"receding at 60 m/s", 60.0, 30.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // navigation belongs to the fixture and stays across loop turns, so the DME list is
        // cleared before each case.
        navigation->GetDMEs().Clear();
        navigation->GetDMEs().Append(Dme(kDme, {R, 0, 20000}));
        simtest::simulation& s = Load(Radios(kDme));
        while (s.time() < c.seconds - 1e-9)
        {
            navigation->GetDMEs()[0].Position = {R, 0, 20000 + c.rate * s.time()};
            s.step();
        }
        // The closure speed is the second lag state less the first. A creep of 0.05 m/s reads time
        // 0. A rate of 60 m/s either way reads a positive time, because the absolute speed is
        // used.
        const float64 closure = s.state("dme", 1) - s.state("dme", 0);
        EXPECT_EQ(s.value("dme.OutputSpeed"), closure);
        if (c.timed)
        {
            // After 30 s the closure must be within 1% of the true rate.
            EXPECT_NEAR(closure, c.rate, 0.01 * std::fabs(c.rate));
            EXPECT_GT(s.value("dme.OutputTime"), 0.0);
            EXPECT_EQ(s.value("dme.OutputTime"), s.value("dme.OutputDistance") / std::fabs(closure));
        }
        else
        {
            EXPECT_LE(std::fabs(closure), 0.1);
            EXPECT_EQ(s.value("dme.OutputTime"), 0.0);
        }
        sim.reset();
    }
}

TEST_F(DmeTransceiver, SwitchedOffItReadsZeroButKeepsTracking)
{
    navigation->GetDMEs().Append(Dme(kDme, {R, 0, 30000}));
    simtest::simulation& s = Load(Radios(kDme));
    // Off for 20 s, every output reads 0 while the second lag still settles on the 30000 m
    // distance. Powering on then shows the distance without a step.
    s.set("power.Value", 0.0);
    s.run(20.0);
    EXPECT_EQ(s.value("dme.OutputDistance"), 0.0);
    EXPECT_EQ(s.value("dme.OutputStrength"), 0.0);
    EXPECT_EQ(s.value("dme.OutputSpeed"), 0.0);
    EXPECT_EQ(s.value("dme.OutputTime"), 0.0);
    EXPECT_NEAR(s.state("dme", 1), 30000.0, 1.0);
    s.set("power.Value", 1.0);
    EXPECT_EQ(s.value("dme.OutputDistance"), 30000.0);
    // Out of range now: the distance and the flag drop to 0 at once, the lags decay.
    navigation->GetDMEs()[0].Position = {R, 0, 200000};
    s.step();
    EXPECT_EQ(s.value("dme.OutputDistance"), 0.0);
    EXPECT_EQ(s.value("dme.OutputStrength"), 0.0);
    EXPECT_LT(s.value("dme.OutputSpeed"), 0.0);
}
}  // namespace radio_receivers_test
