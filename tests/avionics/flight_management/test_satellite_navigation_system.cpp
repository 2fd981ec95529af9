// The satellite navigation receiver on a rigid body that the test moves: its enable threshold,
// the tracks, ground speed and altitude of the body, and the aircraft's map position.
#include "avionics/flight_management/computers/satellite_navigation_system.h"
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Named: the suite's files share translation units.
namespace satellite_navigation_tests
{
// Written into the world's magnetic_variation. The receiver reports it unchanged as
// OutputDeclination and subtracts it from the true track, so a true track of pi gives a magnetic
// track of pi - 0.1.
constexpr float64 kDeclination = 0.1;

// At the default place: up along x, east along y, north along z.
const zvvector3d kEast{0, 1, 0};

// Every output the enable test reads. OutputFigureOfMerit is the one expected to read 0 even while
// the receiver works.
const char* const kOutputs[] = {"OutputDeclination", "OutputTrueTrack",     "OutputMagneticTrack",
                                "OutputGroundSpeed", "OutputAltitude",      "OutputLongitute",
                                "OutputLatitute",    "OutputFigureOfMerit"};

// Builds the scene text: a rigid body "body" with no fields, then the receiver "gnss" whose Body
// pointer names it. An empty enable writes no InputEnable line, and the first test expects that to
// leave the receiver working.
std::string Receiver(const std::string& enable)
{
    std::string text = "    <[rigidbody][body][0]\n    >\n"
                       "    <[satellite_navigation_system][gnss][0]\n"
                       "        <[pointer][Body][body]>\n";
    if (!enable.empty())
        text += "        <[zvgetinput<double>][InputEnable][" + enable + "]>\n";
    return text + "    >\n";
}

// The 1500 set here is the altitude the third test reads back before it moves the body.
simtest::options Aloft()
{
    simtest::options settings;
    settings.altitude = 1500.0;
    settings.heading = 0.7;
    return settings;
}

// Reads a receiver output by its full name, e.g. "gnss.OutputAltitude". The tests read right after
// changing the body or the world, with no step in between.
float64 Out(const simtest::simulation& sim, const std::string& output) { return sim.value("gnss." + output); }

TEST(SatelliteNavigationSystem, BelowAnEnableOfOneHalfEveryOutputIsZero)
{
    const struct
    {
        const char* enable;
        bool working;
    } cases[] = {{"", true}, {"0.5", true}, {"0.4", false}, {"0.49999", false}, {"0", false}, {"2", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.enable);
        simtest::simulation sim(Receiver(c.enable), Aloft());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.world().magnetic_variation = kDeclination;
        // Components are up, east, north, so the ground speed is sqrt(30² + 40²) = 50 and the true
        // track is atan2(30, 40), about 0.64 rad. A working receiver then gives nonzero values for
        // every output but the figure of merit.
        sim.element<rigidbody>("body")->velocity = {0.0, 30.0, 40.0};
        for (const char* output : kOutputs)
        {
            const float64 value = Out(sim, output);
            const bool zero = !c.working || std::string(output) == "OutputFigureOfMerit";
            EXPECT_EQ(value == 0.0, zero) << output << " " << value;
        }
    }
}

TEST(SatelliteNavigationSystem, TracksAndGroundSpeedOfTheBodysMotion)
{
    const struct
    {
        const char* what;
        zvvector3d velocity;  // up, east, north
        // A negative true_track leaves the track unchecked, as in the vertical row. The row below
        // 0.5 m/s expects track 0 although it moves south. North-west (east -30, north 30) wraps
        // -pi/4 to 7 pi/4.
        float64 true_track, ground_speed;
    } cases[] = {
        {"at rest", {}, 0.0, 0.0},
        {"slower than 0.5 m/s", {0.0, 0.0, -0.3}, 0.0, 0.3},
        {"east", {0.0, 0.5, 0.0}, zvmath::kPi / 2, 0.5},
        {"south", {0.0, 0.0, -250.0}, zvmath::kPi, 250.0},
        {"north-west", {0.0, -30.0, 30.0}, 7 * zvmath::kPi / 4, std::sqrt(1800.0)},
        {"vertical", {10.0, 0.0, 0.0}, -1.0, 10.0},  // ground speed counts all three components
    };
    simtest::simulation sim(Receiver(""), Aloft());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.world().magnetic_variation = kDeclination;
    rigidbody* body = sim.element<rigidbody>("body");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        body->velocity = c.velocity;
        EXPECT_EQ(Out(sim, "OutputGroundSpeed"), c.ground_speed);
        EXPECT_EQ(Out(sim, "OutputDeclination"), kDeclination);
        if (c.true_track >= 0.0)
        {
            EXPECT_NEAR(Out(sim, "OutputTrueTrack"), c.true_track, 1e-15);
        }
        // Not brought back into [0, 2 pi).
        EXPECT_EQ(Out(sim, "OutputMagneticTrack"), Out(sim, "OutputTrueTrack") - kDeclination);
    }
}

TEST(SatelliteNavigationSystem, AltitudeOfTheBodyAndMapPositionOfTheAircraft)
{
    simtest::simulation sim(Receiver(""), Aloft());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody* body = sim.element<rigidbody>("body");
    EXPECT_NEAR(Out(sim, "OutputAltitude"), 1500.0, 1e-9);
    // x is up at the default place, so adding 250 m to x reads as 1750 m of altitude.
    body->position.x += 250.0;
    EXPECT_NEAR(Out(sim, "OutputAltitude"), 1750.0, 1e-9);
    // The map position is the aircraft element's own, wherever the body is.
    const zvvector2d map = sim.world().GetMapPosition();
    EXPECT_EQ(Out(sim, "OutputLongitute"), map.x);
    EXPECT_EQ(Out(sim, "OutputLatitute"), map.y);
    // Setting the world's map position changes both outputs at once, while the figure of merit
    // stays 0.
    sim.world().map_position = {1234.5, 40000.25};
    EXPECT_EQ(Out(sim, "OutputLongitute"), 1234.5);
    EXPECT_EQ(Out(sim, "OutputLatitute"), 40000.25);
    EXPECT_EQ(Out(sim, "OutputFigureOfMerit"), 0.0);
}

// Without a body the receiver still loads, is placed and steps; what needs the body reads 0.
TEST(SatelliteNavigationSystem, WithoutABodyTheBodysValuesAreZero)
{
    // Only the receiver, with no Body pointer. Three steps show that it runs, and its magnetic
    // track is 0 - 0.1 = -0.1, not wrapped.
    simtest::simulation sim("    <[satellite_navigation_system][gnss][0]\n    >\n", Aloft());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.world().magnetic_variation = kDeclination;
    sim.step(3);
    for (const char* output : {"OutputTrueTrack", "OutputGroundSpeed", "OutputAltitude"})
        EXPECT_EQ(Out(sim, output), 0.0) << output;
    EXPECT_EQ(Out(sim, "OutputDeclination"), kDeclination);
    EXPECT_EQ(Out(sim, "OutputMagneticTrack"), -kDeclination);
    EXPECT_EQ(Out(sim, "OutputLongitute"), sim.world().GetMapPosition().x);
}
}  // namespace satellite_navigation_tests
