// The attitude, heading, rate and time instruments on bodies placed in the harness's frame, and
// the needle that follows its input like a pointer.
#include "avionics/cockpit/attitude_instruments.h"
#include "foundation/zvmath.h"
#include "foundation/zvmodule.h"
#include "instrument_descriptions.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace attitude_test
{
using namespace instrument_text;

// Cosine and sine of 30 degrees. The cases below use them to build body axes rotated by pi/6, so
// the expected pitch or bank of those cases is exactly pi/6.
const float64 kC30 = std::sqrt(3.0) / 2;
const float64 kS30 = 0.5;

// Each instrument is bound to the harness's body through Body(). Appending this to an airframe
// gives one model whose attitude, heading, inertial and turn readings can all be queried by name.
std::string Gauges()
{
    return Block("attitude_indicator", "adi", Body()) + Block("heading_indicator", "hsi", Body()) +
           Block("inertial_reference", "iru", Body()) + Block("turn_coordinator", "turn", Body());
}

TEST(AttitudeIndicator, PitchAndBankOfTheBodyAxes)
{
    // Each case pairs a body-axes matrix with the pitch and bank it must read. An empty axes
    // string keeps the airframe's default pose, which the "level" case expects to read zero on
    // both.
    const struct
    {
        // The name shown by SCOPED_TRACE when a case fails.
        const char* what;
        std::string axes;
        float64 pitch;
        // Expected in radians. The table requires +pi for inverted and 2pi/3 past the vertical, so
        // bank is not folded into ±pi/2 and its sign at pi matters.
        float64 bank;
    } cases[] = {
        {"level", "", 0.0, 0.0},
        {"inverted", Axes(1, 0, 0, 0, -1, 0, 0, 0, -1), 0.0, zvmath::kPi},
        {"nose 30 up", Axes(kC30, 0, kS30, 0, 1, 0, -kS30, 0, kC30), zvmath::kPi / 6, 0.0},
        {"nose 30 down", Axes(kC30, 0, -kS30, 0, 1, 0, kS30, 0, kC30), -zvmath::kPi / 6, 0.0},
        {"left wing up 30", Axes(1, 0, 0, 0, kC30, kS30, 0, -kS30, kC30), 0.0, zvmath::kPi / 6},
        {"left wing down 30", Axes(1, 0, 0, 0, kC30, -kS30, 0, kS30, kC30), 0.0, -zvmath::kPi / 6},
        {"past the vertical, 120", Axes(1, 0, 0, 0, -kS30, kC30, 0, -kC30, -kS30), 0.0, 2 * zvmath::kPi / 3},
    };
    // Every case builds a fresh simulation, so no pose carries over from the case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Airframe(c.axes) + Gauges());
        // ASSERT_TRUE returns from the whole test body, so a load failure skips the remaining
        // cases.
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The 1e-13 tolerance means the angles must come out exact up to rounding for these exact
        // rotations.
        EXPECT_NEAR(sim.value("adi.PitchAngle"), c.pitch, 1e-13);
        EXPECT_NEAR(sim.value("adi.BankAngle"), c.bank, 1e-13);
    }
}

TEST(AttitudeIndicator, ANoseStraightUpReadsAFiniteBank)
{
    // The nose is straight up. Pitch is checked only to 1e-7, and bank is only required to be
    // finite.
    simtest::simulation sim(Airframe(Axes(0, 0, 1, 0, 1, 0, -1, 0, 0)) + Gauges());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_NEAR(sim.value("adi.PitchAngle"), zvmath::kPi / 2, 1e-7);
    EXPECT_TRUE(std::isfinite(sim.value("adi.BankAngle")));
    // Exactly vertical, the projection across the nose has no length: bank 0, pitch pi/2 even
    // where the product of unit vectors rounds past 1.
    rigidbody* body = sim.element<rigidbody>("airframe");
    // Guards the dereference of the body below.
    ASSERT_NE(body, nullptr);
    // The rotation is written directly and no step is run, so the readings below are expected to
    // reflect the new matrix on the next query.
    body->rotation = zvmatrix3d{{1, 0, 0, 0, -1, 0, 0, 0, -1}};
    EXPECT_EQ(sim.value("adi.BankAngle"), 0.0);
    EXPECT_EQ(sim.value("adi.PitchAngle"), zvmath::kPi / 2);
    // 1.0000000000000002 is the double just above 1. Even with an entry past unit length, pitch
    // must read exactly pi/2 rather than NaN or a rounded value.
    body->rotation = zvmatrix3d{{1.0000000000000002, 0, 0, 0, -1, 0, 0, 0, -1}};
    EXPECT_EQ(sim.value("adi.PitchAngle"), zvmath::kPi / 2);
    // In this degenerate pose, the heading and track readings of both instruments must also stay
    // finite.
    for (const char* reading : {"hsi.MagneticHeading", "iru.TrueHeading", "iru.TrackAngle"})
        EXPECT_TRUE(std::isfinite(sim.value(reading))) << reading;
}

TEST(HeadingInstruments, HeadingsFromTheNoseAndTheVariation)
{
    // A table of harness heading and magnetic variation, with the true and magnetic headings they
    // must give.
    const struct
    {
        float64 heading;  // the harness's: from north toward east
        float64 variation;
        // Measured in the instrument's sense, not the harness's. Harness 0 (north) reads pi/2,
        // harness pi/2 reads 0, and harness pi reads 3pi/2, so true heading is pi/2 minus the
        // harness heading, wrapped into [0, 2pi).
        float64 true_heading;
        // Magnetic heading is true heading minus the variation, without wrapping again. For
        // example, 0 - 0.3 gives -0.3, and pi/2 - (-0.2) gives pi/2 + 0.2.
        float64 magnetic_heading;
    } cases[] = {
        {0.0, 0.0, zvmath::kPi / 2, zvmath::kPi / 2},
        {zvmath::kPi / 2, 0.0, 0.0, 0.0},
        {zvmath::kPi, 0.0, 3 * zvmath::kPi / 2, 3 * zvmath::kPi / 2},
        {zvmath::kPi / 2, 0.3, 0.0, -0.3},  // not wrapped again
        {0.0, -0.2, zvmath::kPi / 2, zvmath::kPi / 2 + 0.2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Number(c.heading) + " / " + Number(c.variation));
        // The heading is a load option, so it must be set before the simulation is built; the
        // variation can be changed afterwards.
        simtest::options settings;
        settings.heading = c.heading;
        simtest::simulation sim(Airframe() + Gauges(), settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Changed after loading and without a step. The readings below must already include it.
        sim.world().magnetic_variation = c.variation;
        EXPECT_NEAR(sim.value("iru.TrueHeading"), c.true_heading, 1e-13);
        EXPECT_NEAR(sim.value("iru.MagneticHeading"), c.magnetic_heading, 1e-13);
        EXPECT_NEAR(sim.value("hsi.MagneticHeading"), c.magnetic_heading, 1e-13);
        // The declination is the world's variation passed through unchanged, so it is compared
        // exactly.
        EXPECT_EQ(sim.value("iru.Declination"), c.variation);
        // At rest the track is the heading.
        EXPECT_EQ(sim.value("iru.TrackAngle"), sim.value("iru.TrueHeading"));
        // The same identity holds for the magnetic pair, since both sides subtract the same
        // variation.
        EXPECT_EQ(sim.value("iru.MagneticTrackAngle"), sim.value("iru.MagneticHeading"));
    }
}

TEST(InertialReference, TrackTurnsToTheMotionWithinATenthOfASecond)
{
    simtest::simulation sim(Airframe() + Hover() + Gauges());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // With 0.1 of variation, the magnetic track checked later must sit exactly 0.1 below the true
    // track.
    sim.world().magnetic_variation = 0.1;
    rigidbody* body = sim.element<rigidbody>("airframe");
    ASSERT_NE(body, nullptr);
    // Nose north, drifting east at 30 m/s.
    body->velocity = {0, 30, 0};
    // A run of 0.1 s, which the expectation below treats as one time constant of the track filter.
    sim.run(0.1);
    // The settled track, atan2(1, 30) ≈ 0.0333 rad. Track angles here are measured from east
    // toward north, since the nose north reads pi/2.
    const float64 settled = std::atan(1.0 / 30.0);
    const float64 part = std::exp(-1.0);
    // One time constant: the filter has covered 1 - 1/e of the way from north.
    const float64 east = 30.0 * (1.0 - part);
    EXPECT_NEAR(sim.value("iru.TrackAngle"), std::atan2(1.0, east), 1e-6);
    // With the 0.1 s already run, the total is 2 s, or 20 time constants. The remaining gap, about
    // e^-20, is far below the 1e-7 tolerance.
    sim.run(1.9);
    EXPECT_NEAR(sim.value("iru.TrackAngle"), settled, 1e-7);
    EXPECT_NEAR(sim.value("iru.MagneticTrackAngle"), settled - 0.1, 1e-7);
    // Heading comes from the nose alone, so the drift leaves it at pi/2.
    EXPECT_NEAR(sim.value("iru.TrueHeading"), zvmath::kPi / 2, 1e-12);
    // Placement starts the filter on the current motion again.
    sim.find("iru")->Refresh();
    // After Refresh the filter starts on the settled value, so it matches to 1e-12 rather than to
    // the 1e-7 of the run.
    EXPECT_NEAR(sim.value("iru.TrackAngle"), settled, 1e-12);
}

// A free body of equal moments of inertia keeps its spin; about each of its own axes the gyro
// senses a constant rate.
TEST(TurnCoordinator, SettlesAtOneAndAQuarterTimesTheSensedRate)
{
    const struct
    {
        const char* what;
        zvvector3d rate;  // world axes: x up (the body's z), z north (its nose)
        float64 sensed;
    } cases[] = {
        {"yawing", {0.2, 0, 0}, 0.866 * 0.2},
        {"rolling", {0, 0, 0.4}, -0.5 * 0.4},
        {"pitching", {0, 0.3, 0}, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Equal moments of inertia keep the body's spin constant, so the sensed rate is a steady
        // step input to the coordinator.
        simtest::simulation sim(Airframe(Line("vector3_float64", "InertiaLength", "1 1 1")) + Hover() + Gauges());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The coordinator must read zero before the body turns.
        EXPECT_EQ(sim.value("turn.RateOfTurn"), 0.0);
        rigidbody* body = sim.element<rigidbody>("airframe");
        ASSERT_NE(body, nullptr);
        body->angular_velocity = c.rate;
        sim.run(1.0);
        // A first-order lag with a 1 s time constant and a gain of 1.25. For yawing: 1.25 x 0.1732
        // x (1 - e^-1) ≈ 0.1369 after 1 s.
        EXPECT_NEAR(sim.value("turn.RateOfTurn"), 1.25 * c.sensed * (1.0 - std::exp(-1.0)), 1e-9);
        sim.run(9.0);
        EXPECT_NEAR(sim.value("turn.RateOfTurn"), 1.25 * c.sensed * (1.0 - std::exp(-10.0)), 1e-9);
        // Continuous state 0 is the displayed rate itself; the table at the end gives this element
        // one state.
        EXPECT_EQ(sim.state("turn", 0), sim.value("turn.RateOfTurn"));
    }
}

TEST(Clock, TimesOfTheAircraftAndAFixedDate)
{
    simtest::simulation sim(Block("clock", "clock"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The start of the day, a fractional mid-day time, and the last whole second of the day.
    for (const float64 utc : {0.0, 45000.5, 86399.0})
    {
        SCOPED_TRACE(utc);
        sim.world().utc_time = utc;
        // Steps are run after setting the time so that the clock's outputs take it up before they
        // are read.
        sim.step(3);
        EXPECT_EQ(sim.value("clock.OutputUniversalTime"), utc);
        EXPECT_EQ(sim.value("clock.OutputLocalTime"), sim.world().GetLocalTime());
        // The date outputs are the same fixed values for every UTC time.
        EXPECT_EQ(sim.value("clock.OutputDay"), 17.0);
        EXPECT_EQ(sim.value("clock.OutputMonth"), 6.0);
        EXPECT_EQ(sim.value("clock.OutputYear"), 2016.0);
    }
}

// Two variables feed the needle's input and its enable. The needle has Speed 10 and Damping 1.
std::string NeedleModel(float64 input, float64 enable)
{
    return Block("variable", "in", Line("float64", "Value", Number(input))) +
           Block("variable", "enable", Line("float64", "Value", Number(enable))) +
           Block("needle", "pointer",
                 Line("float64", "Speed", "10") + Line("float64", "Damping", "1") + Input("Input", "in.Output") +
                     Input("InputEnable", "enable.Output"));
}

TEST(Needle, FollowsAStepCriticallyDampedAndPublishesItsPosition)
{
    simtest::simulation sim(NeedleModel(0.0, 1.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("pointer.Position"), 0.0);
    // A unit step in the input from the resting position of 0.
    sim.set("in.Value", 1.0);
    float64 highest = 0.0;
    float64 last = 0.0;
    for (int i = 0; i < 1000; ++i)
    {
        sim.step();
        const float64 p = sim.value("pointer.Position");
        // Critical damping means the position never falls back during the rise.
        EXPECT_GE(p, last) << "step " << i;  // no swing back
        last = p;
        highest = std::fmax(highest, p);
        // Step index 149 is the 150th step, 0.3 s, so each step is 2 ms. With w = 10 and w t = 3,
        // the position is 1 - 4e^-3 ≈ 0.8009.
        if (i == 149)  // 0.3 s: 1 - (1 + w t) e^(-w t)
        {
            EXPECT_NEAR(p, 1.0 - 4.0 * std::exp(-3.0), 1e-7);
        }
    }
    EXPECT_LE(highest, 1.0);
    EXPECT_NEAR(last, 1.0, 1e-6);
    EXPECT_EQ(sim.value("pointer.Output"), last);
    // The output message carries exactly one value, and it equals the position.
    EXPECT_EQ(sim.output("pointer.Output"), std::vector<float64>{last});

    // Disabled, it returns to 0.
    sim.set("enable.Value", 0.0);
    sim.run(2.0);
    EXPECT_NEAR(sim.value("pointer.Position"), 0.0, 1e-6);
    // Returning to 0, the needle must also not swing below it.
    EXPECT_GE(sim.value("pointer.Position"), 0.0);
    EXPECT_EQ(sim.output("pointer.Output"), std::vector<float64>{sim.value("pointer.Position")});
}

TEST(Needle, StartsOnItsInputEnabledOrNot)
{
    for (const float64 enable : {1.0, 0.0})
    {
        SCOPED_TRACE(enable);
        simtest::simulation sim(NeedleModel(0.7, enable));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Loading puts the needle on its input with zero velocity, whether or not it is enabled.
        EXPECT_EQ(sim.value("pointer.Position"), 0.7);
        EXPECT_EQ(sim.state("pointer", 1), 0.0);
        sim.step();
        // After one step, only the disabled needle has left 0.7, moving toward 0.
        EXPECT_EQ(sim.value("pointer.Position") < 0.7, enable == 0.0);
    }
    // Unlinked, the needle is enabled.
    std::unique_ptr<needle> fresh(new needle);
    EXPECT_FALSE(fresh->InputEnable.IsUnconnected());
    EXPECT_EQ(fresh->InputEnable.Get(), 1.0);
    // Zero-filled so that both descriptor words must be written by the call.
    uint32 words[2] = {};
    EXPECT_EQ(fresh->GetStateDescriptors(words), 2);
    EXPECT_EQ(words[0], 0x20000u);
    EXPECT_EQ(words[1], 0x20000u);
    EXPECT_EQ(needle::StaticTypeInfo()->FindProperty(zvstring("Position"))->flags, 0x200000u);
}

// Before placement the airframe sits at the earth's centre and an altimeter there reads nonsense;
// placement puts the needle on the reading of the placed model.
TEST(Needle, PlacementPutsItOnItsInput)
{
    zvmodule* atmosphere = zvtest::FindModule("zvatmosphere");
    ASSERT_NE(atmosphere, nullptr);
    // The atmosphere module must initialise before the model loads, so that the pitot tube gives a
    // static pressure for the altimeter.
    ASSERT_EQ(atmosphere->Init(), 0);
    simtest::options settings;
    settings.altitude = 500.0;
    simtest::simulation sim(Airframe() + Block("pitot_tube", "pitot", Body()) +
                                Block("altimeter", "alt", Input("StaticPressure", "pitot.StaticPressure")) +
                                Block("needle", "pointer", Input("Input", "alt.PressureAltitude")),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The placed altitude of 500 m must read within 5 m as pressure altitude.
    EXPECT_NEAR(sim.value("alt.PressureAltitude"), 500.0, 5.0);
    EXPECT_EQ(sim.value("pointer.Position"), sim.value("alt.PressureAltitude"));
    EXPECT_EQ(sim.state("pointer", 1), 0.0);
    // Corrupts position to 0 and velocity to 3. Refresh must put the position back on the input
    // and zero the velocity.
    sim.set_state("pointer", 0, 0.0);
    sim.set_state("pointer", 1, 3.0);
    sim.find("pointer")->Refresh();
    EXPECT_EQ(sim.value("pointer.Position"), sim.value("alt.PressureAltitude"));
    EXPECT_EQ(sim.element<needle>("pointer")->Velocity, 0.0);
}

TEST(AttitudeInstruments, WithoutABodyEveryBodyReadingIsZero)
{
    simtest::simulation sim(Block("attitude_indicator", "adi") + Block("heading_indicator", "hsi") +
                            Block("inertial_reference", "iru") + Block("turn_coordinator", "turn"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Set before running, to show that the declination still follows it with no body linked.
    sim.world().magnetic_variation = 0.25;
    sim.run(0.1);
    for (const char* reading : {"adi.BankAngle", "adi.PitchAngle", "hsi.MagneticHeading", "iru.TrackAngle",
                                "iru.MagneticTrackAngle", "iru.TrueHeading", "iru.MagneticHeading", "turn.RateOfTurn"})
        EXPECT_EQ(sim.value(reading), 0.0) << reading;
    // The variation needs no body.
    EXPECT_EQ(sim.value("iru.Declination"), 0.25);
}

TEST(AttitudeInstruments, StatesAndReadingFlags)
{
    const struct
    {
        const char* type;
        int32 ny;
        uint32 reading_flags;
    } cases[] = {
        {"attitude_indicator", 0, 0x8000000}, {"heading_indicator", 0, 0x8000000}, {"turn_coordinator", 1, 0x8000000},
        {"inertial_reference", 3, 0},        {"clock", 0, 0},                      {"needle", 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Creates each element by its type name through the registry. The unique_ptr below takes
        // ownership of the object.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(element->flag, 1);
        EXPECT_EQ(element->ny, c.ny);
        EXPECT_EQ(element->nz, 0);
        // Filled with -1 so that GetContinuousState must overwrite every slot with 0.
        std::vector<float64> y(size_t(c.ny), -1.0);
        if (c.ny > 0)
            element->GetContinuousState(y.data());
        for (const float64 v : y)
            EXPECT_EQ(v, 0.0);
        for (zv2propertyinfo* property : made.type->properties)
        {
            const std::string name = zvtest::Narrow(zvstring(property->name));
            // Reading properties, with type "float64()", must carry the case's flags. A Body link
            // carries 0x10000, the same value the camera test names kLink.
            if (property->GetTypeName() == zvstring("float64()"))
            {
                EXPECT_EQ(property->flags, c.reading_flags) << name;
            }
            else if (name == "Body")
            {
                EXPECT_EQ(property->flags, 0x10000u);
            }
        }
    }
}
}  // namespace attitude_test
