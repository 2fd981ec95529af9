// The inertial reference system on a rigid body that the test puts into poses: attitude, Euler
// rates, headings and tracks against the local north, accelerations, position and the
// availability of its three units.
#include "avionics/flight_management/computers/inertial_reference_system.h"
#include "flight_management_test_support.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// Named: the suite's files share translation units.
namespace inertial_reference_tests
{
// Short names for the zvvec3 cross product and scaling, used to build the body's third axis and
// the test vectors.
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr zvvector3d Scale(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }

// Distance of the default position from the centre, 1000 m above the earth radius, the same height
// as the altitude set in Euler().
constexpr float64 kRadius = zvgeo::kEarthRadius + 1000.0;

// A rigid body named body and an inertial_reference_system named irs linked to it by its Body
// pointer.
const char kBodyAndSystem[] = "    <[rigidbody][body][0]\n    >\n"
                              "    <[inertial_reference_system][irs][0]\n"
                              "        <[pointer][Body][body]>\n"
                              "    >\n";

// The local axes at the default place (on the x axis), as the harness places the model.
const zvvector3d kUp{1, 0, 0};
// With up along x, east along y and north along z, north × west gives up, so a level body with its
// nose north and y to the west has its z axis up.
const zvvector3d kEast{0, 1, 0};
const zvvector3d kNorth{0, 0, 1};
const zvvector3d kWest{0, -1, 0};

zvvector3d Sum(const zvvector3d& a, float64 fa, const zvvector3d& b, float64 fb)
{
    return zvvec3::Add(Scale(a, fa), Scale(b, fb));
}

// A pose in world coordinates; the defaults put the body at the default place, level with the nose
// north and at rest.
struct pose
{
    zvvector3d position{kRadius, 0, 0};
    zvvector3d x = kNorth;  // body axes; z follows as x × y
    zvvector3d y = kWest;
    zvvector3d velocity;
    zvvector3d angular_velocity;
    zvvector3d acceleration;
};

simtest::options Euler()
{
    simtest::options settings;
    settings.integrator = simtest::euler;  // one update per step, on the pose as set
    // 1000 m is the same height above the earth radius as kRadius.
    settings.altitude = 1000.0;
    return settings;
}

// Puts the body into the pose and takes one step: the system reads the body as set.
void Move(simtest::simulation& sim, const pose& p)
{
    // The matrix rows are the body axes x, y and z = x × y in world coordinates; they are turned
    // into the orientation quaternion and back into the rotation, and each of the nine entries
    // must survive that round trip to 1e-15, so the system reads the pose as given.
    rigidbody* body = sim.element<rigidbody>("body");
    ASSERT_NE(body, nullptr);
    const zvvector3d z = Cross(p.x, p.y);
    const zvmatrix3d rows{{p.x.x, p.x.y, p.x.z, p.y.x, p.y.y, p.y.z, z.x, z.y, z.z}};
    body->orientation = zvmath::MatrixToQuaternion(rows);
    body->rotation = zvmath::QuaternionToMatrix(body->orientation);
    body->position = p.position;
    body->velocity = p.velocity;
    body->angular_velocity = p.angular_velocity;
    body->acceleration = p.acceleration;
    for (int i = 0; i < 9; ++i)
        ASSERT_NEAR(body->rotation.m[i], rows.m[i], 1e-15) << i;
    sim.step();
}

// Reads a numeric output of the element irs by name.
float64 Out(const simtest::simulation& sim, const std::string& output) { return sim.value("irs." + output); }

// Directions near north may come out just below 2 pi: compared on the circle.
void ExpectDirection(float64 actual, float64 expected, const char* what)
{
    // std::remainder brings the difference into [-pi, pi], so a heading just below 2 pi matches an
    // expected 0; the two bounds then keep the value itself in [0, 2 pi].
    EXPECT_NEAR(std::remainder(actual - expected, 2 * zvmath::kPi), 0.0, 1e-13) << what << " " << actual;
    EXPECT_GE(actual, 0.0) << what;
    EXPECT_LE(actual, 2 * zvmath::kPi) << what;
}

TEST(InertialReferenceSystem, AttitudeAndHeadingOfTheBodyAxes)
{
    // The tilt used by the tilted cases; the expected heading is where the nose points on the
    // horizontal, 0 to the north and pi/2 to the east.
    const float64 pitch = 0.3;
    const float64 bank = 0.4;
    const struct
    {
        const char* what;
        zvvector3d x, y;
        float64 pitch, bank, heading;
    } cases[] = {
        {"level to the north", kNorth, kWest, 0, 0, 0},
        {"level to the east", kEast, kNorth, 0, 0, zvmath::kPi / 2},
        {"level to the south", Scale(kNorth, -1), kEast, 0, 0, zvmath::kPi},
        {"level to the west", kWest, Scale(kNorth, -1), 0, 0, 3 * zvmath::kPi / 2},
        {"nose up", Sum(kNorth, std::cos(pitch), kUp, std::sin(pitch)), kWest, pitch, 0, 0},
        {"nose down to the east", Sum(kEast, std::cos(pitch), kUp, -std::sin(pitch)), kNorth, -pitch, 0,
         zvmath::kPi / 2},
        {"right wing down", kNorth, Sum(kWest, std::cos(bank), kUp, std::sin(bank)), 0, bank, 0},
        {"left wing down", kNorth, Sum(kWest, std::cos(bank), kUp, -std::sin(bank)), 0, -bank, 0},
        // Inverted: the body's z axis points down; n . Y = 0.5.
        {"inverted", kNorth, Sum(kUp, 0.5, kEast, std::sqrt(0.75)), 0, zvmath::kPi - std::asin(0.5), 0},
        {"on its back", kNorth, kEast, 0, zvmath::kPi, 0},
    };
    simtest::simulation sim(kBodyAndSystem, Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pose p;
        p.x = c.x;
        p.y = c.y;
        Move(sim, p);
        EXPECT_NEAR(Out(sim, "OutputPitchAngle"), c.pitch, 1e-13);
        // In the inverted case y has 0.5 of up, so asin gives pi/6, but z = north × y points down,
        // so the bank is pi - pi/6 = 5 pi/6; on its back y is east, z is straight down and the
        // bank is pi.
        EXPECT_NEAR(Out(sim, "OutputBankAngle"), c.bank, 1e-13);
        ExpectDirection(Out(sim, "OutputTrueHeading"), c.heading, "true heading");
        // The magnetic heading is exactly the true heading less the world's magnetic variation.
        EXPECT_EQ(Out(sim, "OutputMagneticHeading"), Out(sim, "OutputTrueHeading") - sim.world().magnetic_variation);
        // At rest the tracks are the headings.
        EXPECT_EQ(Out(sim, "OutputTrueTrackAngle"), Out(sim, "OutputTrueHeading"));
        // HeadingIsTrueNorth reads 0 in every pose.
        EXPECT_EQ(Out(sim, "OutputHeadingIsTrueNorth"), 0.0);
    }
}

TEST(InertialReferenceSystem, MagneticValuesAreTrueLessTheDeclinationUnwrapped)
{
    simtest::simulation sim(kBodyAndSystem, Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The variation of 0.1 is set once for both cases; with the nose north the true heading stays
    // 0.
    sim.world().magnetic_variation = 0.1;
    const struct
    {
        const char* what;
        zvvector3d velocity;
        float64 true_track;
    } cases[] = {
        {"at rest", {}, 0.0},
        {"moving east", Scale(kEast, 100.0), zvmath::kPi / 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pose p;
        p.velocity = c.velocity;
        Move(sim, p);
        EXPECT_EQ(Out(sim, "OutputDeclination"), 0.1);
        EXPECT_NEAR(Out(sim, "OutputTrueHeading"), 0.0, 1e-15);
        // 0 less the variation gives -0.1, not 2 pi - 0.1: the magnetic values are not brought
        // back into range.
        EXPECT_NEAR(Out(sim, "OutputMagneticHeading"), -0.1, 1e-15);
        EXPECT_EQ(Out(sim, "OutputHeading"), Out(sim, "OutputMagneticHeading"));
        // At rest the track is the heading, 0; moving east at 100 m/s the track is pi/2 while the
        // heading stays 0.
        EXPECT_NEAR(Out(sim, "OutputTrueTrackAngle"), c.true_track, 1e-15);
        EXPECT_EQ(Out(sim, "OutputMagneticTrackAngle"), Out(sim, "OutputTrueTrackAngle") - 0.1);
    }
}

// Up to 5 m/s the heading stands for the track; faster, the direction of motion decides.
TEST(InertialReferenceSystem, TrackFlightPathAndDriftFollowTheVelocityAboveFiveMetresPerSecond)
{
    const struct
    {
        const char* what;
        zvvector3d velocity;
        float64 ground_speed, track, flight_path, drift;
    } cases[] = {
        {"5 m/s east", Scale(kEast, 5.0), 5.0, 0.0, 0.0, 0.0},
        {"3, 4 and 0", Sum(kEast, 3.0, kUp, 4.0), 5.0, 0.0, 0.0, 0.0},
        {"just above 5 east", Scale(kEast, std::nextafter(5.0, 6.0)), std::nextafter(5.0, 6.0), zvmath::kPi / 2, 0.0,
         -1.0},
        {"north climbing", Sum(kNorth, 30.0, kUp, 40.0), 50.0, 0.0, 0.8, 0.0},
        {"south-west", Sum(kWest, 100.0, kNorth, -100.0), std::sqrt(20000.0), 5 * zvmath::kPi / 4, 0.0, std::sqrt(0.5)},
    };
    simtest::simulation sim(kBodyAndSystem, Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pose p;
        p.velocity = c.velocity;
        Move(sim, p);
        // The ground speed is the whole length of the velocity, vertical part included, so 3 east
        // and 4 up give 5; at exactly 5 m/s the track stays the heading and flight path and drift
        // read 0, and only the next value above 5 takes the direction of motion.
        EXPECT_EQ(Out(sim, "OutputGroundSpeed"), c.ground_speed);
        EXPECT_NEAR(Out(sim, "OutputTrueTrackAngle"), c.track, 1e-13);
        // The expected flight path and drift are the unit velocity's parts along up and along the
        // body's y axis: 40 up out of 50 gives 0.8, east against a y to the west gives -1, and
        // south-west gives sqrt(0.5).
        EXPECT_NEAR(Out(sim, "OutputFlightPathAngle"), c.flight_path, 1e-15);
        EXPECT_NEAR(Out(sim, "OutputDriftAngle"), c.drift, 1e-15);
        EXPECT_NEAR(Out(sim, "OutputTrueHeading"), 0.0, 1e-15);
        // The velocity output is the body's velocity in world coordinates, compared exactly on x.
        EXPECT_EQ(sim.vector("irs.OutputVelocity").x, c.velocity.x);
    }
}

// A coordinated turn about the local vertical, seen from a banked body, is pure yaw; rates about
// the body axes are the angular velocity's components along them.
TEST(InertialReferenceSystem, RatesAboutTheBodyAxesAndAsEulerRates)
{
    const float64 bank = 0.5;
    const float64 turn = 0.1;
    const float64 pitch = 0.2;
    const struct
    {
        const char* what;
        zvvector3d x, y, w;
        float64 p, q, r, pitch_rate, roll_rate, yaw_rate;
    } cases[] = {
        {"banked turn", kNorth, Sum(kWest, std::cos(bank), kUp, std::sin(bank)), Scale(kUp, turn), 0.0,
         turn * std::sin(bank), turn * std::cos(bank), 0.0, 0.0, turn},
        {"roll", kNorth, kWest, Scale(kNorth, turn), turn, 0.0, 0.0, 0.0, turn, 0.0},
        {"about the Y axis", kNorth, kWest, Scale(kWest, turn), 0.0, turn, 0.0, turn, 0.0, 0.0},
        // Yawing with the nose up: the yaw rate is the body rate over cos(pitch), and the roll rate
        // takes tan(pitch) of it.
        {"yaw nose up", Sum(kNorth, std::cos(pitch), kUp, std::sin(pitch)), kWest,
         Sum(kNorth, -std::sin(pitch) * turn, kUp, std::cos(pitch) * turn), 0.0, 0.0, turn, 0.0,
         turn * std::tan(pitch), turn / std::cos(pitch)},
    };
    simtest::simulation sim(kBodyAndSystem, Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pose p;
        p.x = c.x;
        p.y = c.y;
        p.angular_velocity = c.w;
        Move(sim, p);
        // The body rates are the angular velocity's parts along x, y and z: in the banked turn y
        // has sin(0.5) of up and z = x × y has cos(0.5), so q is 0.1·sin(0.5) and r is
        // 0.1·cos(0.5), while the Euler yaw rate is the full 0.1.
        EXPECT_NEAR(Out(sim, "OutputPRate"), c.p, 1e-15);
        EXPECT_NEAR(Out(sim, "OutputQRate"), c.q, 1e-15);
        EXPECT_NEAR(Out(sim, "OutputRRate"), c.r, 1e-15);
        // For the yaw with the nose up, z = cos(0.2)·up - sin(0.2)·north, so the angular velocity
        // lies wholly along z: r is 0.1, and p and q are 0.
        EXPECT_NEAR(Out(sim, "OutputPitchRate"), c.pitch_rate, 1e-15);
        EXPECT_NEAR(Out(sim, "OutputRollRate"), c.roll_rate, 1e-15);
        EXPECT_NEAR(Out(sim, "OutputYawRate"), c.yaw_rate, 1e-15);
    }
}

TEST(InertialReferenceSystem, AccelerationsAndGravitationAlongTheBodyAxes)
{
    simtest::simulation sim(kBodyAndSystem, Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    pose p;
    p.x = kEast;
    p.y = kNorth;
    // Nose east and y north put z up, so the world acceleration of 2 up, 3 east and 4 north reads
    // 3 along X, 4 along Y and 2 along Z.
    p.acceleration = {2.0, 3.0, 4.0};  // up, east, north
    Move(sim, p);
    EXPECT_NEAR(Out(sim, "OutputAccelerationX"), 3.0, 1e-15);
    EXPECT_NEAR(Out(sim, "OutputAccelerationY"), 4.0, 1e-15);
    EXPECT_NEAR(Out(sim, "OutputAccelerationZ"), 2.0, 1e-15);
    EXPECT_EQ(Out(sim, "OutputAccelerationUp"), 2.0);
    EXPECT_NEAR(Out(sim, "OutputGravitationX"), 0.0, 1e-15);
    EXPECT_NEAR(Out(sim, "OutputGravitationY"), 0.0, 1e-15);
    // Gravitation is 9.81 along the local up: with z up it lies wholly on Z, and in world
    // coordinates wholly on x, the up at this place.
    EXPECT_NEAR(Out(sim, "OutputGravitationZ"), 9.81, 1e-14);
    const zvvector3d gravitation = sim.vector("irs.OutputGravitation");
    EXPECT_EQ(gravitation.x, 9.81);
    EXPECT_EQ(sim.vector("irs.OutputAcceleration").y, 3.0);
    const zvvector3d up = sim.vector("irs.OutputUp");
    EXPECT_EQ(up.x, 1.0);
    // The position output is the body's position; OutputX, OutputY and OutputZ are the body axes
    // in world coordinates, here east, north and up.
    EXPECT_EQ(sim.vector("irs.OutputPosition").x, kRadius);
    EXPECT_NEAR(sim.vector("irs.OutputX").y, 1.0, 1e-15);
    EXPECT_NEAR(sim.vector("irs.OutputY").z, 1.0, 1e-15);
    EXPECT_NEAR(sim.vector("irs.OutputZ").x, 1.0, 1e-15);
}

TEST(InertialReferenceSystem, LatitudeAndLongitudeOfTheBody)
{
    // One degree in radians, pi/180.
    const float64 degree = 0.017453292519943295;
    const struct
    {
        float64 longitude, latitude;
    } cases[] = {{11.0, 48.0}, {-122.0, -33.5}, {179.5, 0.0}, {0.0, 89.0}};
    simtest::simulation sim(kBodyAndSystem, Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.longitude);
        pose p;
        // The surface point for each longitude and latitude is scaled out to kRadius, 1000 m up;
        // the cases take in a point near the 180th meridian, one on the equator and latitude 89
        // near the pole.
        const zvvector3d surface = zvgeo::LonLatToPosition(c.longitude * degree, c.latitude * degree);
        p.position = Scale(surface, kRadius / zvgeo::kEarthRadius);
        // Level with the nose to the local north, moving east.
        p.x = zvgeo::NorthVector(p.position);
        p.y = Scale(zvgeo::EastVector(p.position), -1.0);
        p.velocity = Scale(zvgeo::EastVector(p.position), 200.0);
        Move(sim, p);
        // Latitude and longitude come out in radians to 1e-12, and the local north and east at
        // each place still give heading 0 and track pi/2.
        EXPECT_NEAR(Out(sim, "OutputLatitude"), c.latitude * degree, 1e-12);
        EXPECT_NEAR(Out(sim, "OutputLongitude"), c.longitude * degree, 1e-12);
        EXPECT_NEAR(Out(sim, "OutputPitchAngle"), 0.0, 1e-13);
        EXPECT_NEAR(Out(sim, "OutputBankAngle"), 0.0, 1e-13);
        ExpectDirection(Out(sim, "OutputTrueHeading"), 0.0, "true heading");
        EXPECT_NEAR(Out(sim, "OutputTrueTrackAngle"), zvmath::kPi / 2, 1e-13);
    }
}

TEST(InertialReferenceSystem, AUnitIsAvailableWhenPoweredAndItsPartNotSwitchedOff)
{
    const struct
    {
        float64 enable, attitude_off, navigation_off;
        float64 attitude, position;  // north goes with attitude
    } cases[] = {
        {1.0, 0.0, 0.0, 1.0, 1.0}, {1.0, 0.0, 1.0, 1.0, 0.0}, {1.0, 0.5, 0.0, 0.0, 0.0},
        {0.5, 0.0, 0.0, 0.0, 0.0}, {0.51, 0.49, 0.49, 1.0, 1.0},
    };
    // Each unit's inputs carry its number, so InputEnable1 drives unit 1 only; the cases show an
    // enable of 0.5 is off and 0.51 on, a switch of 0.5 is off and 0.49 not, attitude off clears
    // position as well, and navigation off clears only position.
    for (int unit = 0; unit < 3; ++unit)
        for (const auto& c : cases)
        {
            const std::string n = std::to_string(unit);
            SCOPED_TRACE(n);
            const auto input = [&n](const std::string& name, float64 value) {
                // Each input is a constant written with std::to_string, so 0.51 appears in the
                // text as 0.510000.
                return "        <[zvgetinput<double>][" + name + n + "][" + std::to_string(value) + "]>\n";
            };
            const std::string text = std::string("    <[rigidbody][body][0]\n    >\n") +
                                     "    <[inertial_reference_system][irs][0]\n" +
                                     "        <[pointer][Body][body]>\n" + input("InputEnable", c.enable) +
                                     input("InputSelectedAttitudeOff", c.attitude_off) +
                                     input("InputSelectedNavigationOff", c.navigation_off) + "    >\n";
            simtest::simulation sim(text, Euler());
            ASSERT_TRUE(sim.loaded()) << sim.log();
            sim.step();
            for (int other = 0; other < 3; ++other)
            {
                const std::string m = std::to_string(other);
                // The other two units, given no inputs, read 1 for all three availabilities.
                EXPECT_EQ(Out(sim, "OutputAttitudeAvailable" + m), other == unit ? c.attitude : 1.0) << m;
                EXPECT_EQ(Out(sim, "OutputNorthAvailable" + m), other == unit ? c.attitude : 1.0) << m;
                EXPECT_EQ(Out(sim, "OutputPositionAvailable" + m), other == unit ? c.position : 1.0) << m;
            }
            // The values do not depend on it.
            EXPECT_EQ(Out(sim, "OutputGravitationZ"), 9.81);
        }
}

// Before its first run the system has no vertical: every value and availability is 0.
TEST(InertialReferenceSystem, EverythingIsZeroBeforeTheFirstRun)
{
    // The element is created without a model or a step; each function property whose source gives
    // a float64 is read and must be 0.
    const auto element = fm_test::Created<zvuniverse>("inertial_reference_system");
    ASSERT_NE(element, nullptr);
    int checked = 0;
    for (zv2propertyinfo* property : element->GetTypeInfo()->properties)
    {
        if (!property->IsFunction())
            continue;
        const zvsource_result source = property->MakeSource(element.get());
        // The endpoint made by MakeSource is owned here, so it is deleted at the end of each pass,
        // passes left by continue included.
        std::unique_ptr<zvlink_endpoint> owned(source.source);
        if (source.type != zvtype_of<float64>::Get())
            continue;
        EXPECT_EQ(static_cast<zvvalue_source<float64>*>(source.source)->GetValue(), 0.0)
            << zvtest::Narrow(zvstring(property->name));
        ++checked;
    }
    // At least one float64 output must have been read, so the loop cannot pass by finding none.
    EXPECT_GT(checked, 0);
}

// Without a body the system loads, is placed and steps, and keeps its zero values; with X
// straight up the bank is not defined and reads 0, as does the yaw rate.
TEST(InertialReferenceSystem, NoBodyAndAVerticalNoseGiveNoNonsense)
{
    // The system alone, with no Body pointer, loads and takes three steps; its angles, speed,
    // availabilities and latitude stay 0.
    simtest::simulation without("    <[inertial_reference_system][irs][0]\n    >\n", Euler());
    ASSERT_TRUE(without.loaded()) << without.log();
    without.step(3);
    for (const char* output : {"OutputPitchAngle", "OutputTrueHeading", "OutputGroundSpeed",
                               "OutputAttitudeAvailable0", "OutputPositionAvailable2", "OutputLatitude"})
        EXPECT_EQ(Out(without, output), 0.0) << output;

    simtest::simulation sim(kBodyAndSystem, Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const float64 sign : {1.0, -1.0})
    {
        SCOPED_TRACE(sign);
        pose p;
        // With the nose straight up (sign 1) or down (-1) the pitch is ±pi/2; the angular velocity
        // has up and north parts, and the bank and yaw rate read 0 while the roll and pitch rates
        // stay numbers, not NaN.
        p.x = Scale(kUp, sign);
        p.y = kWest;
        p.angular_velocity = Sum(kUp, 0.1, kNorth, 0.2);
        Move(sim, p);
        EXPECT_NEAR(Out(sim, "OutputPitchAngle"), sign * zvmath::kPi / 2, 1e-15);
        EXPECT_EQ(Out(sim, "OutputBankAngle"), 0.0);
        EXPECT_EQ(Out(sim, "OutputYawRate"), 0.0);
        EXPECT_FALSE(std::isnan(Out(sim, "OutputRollRate")));
        EXPECT_FALSE(std::isnan(Out(sim, "OutputPitchRate")));
    }
}
}  // namespace inertial_reference_tests
