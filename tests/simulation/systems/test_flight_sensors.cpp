// The flap moment element and the flight-path, ground-contact and terrain sensors in the harness,
// with the body's state set where a case needs exact numbers.
#include "foundation/zvmath.h"
#include "foundation/zvmodule.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/aerodynamic_flap.h"
#include "simulation/systems/flight_sensors.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace flight_sensors_test
{
// The terrain tests use this sphere radius: a position at kEarthRadius + h along world x is h
// above the sphere.
constexpr float64 kEarthRadius = 6371005.0;

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// A rigid body of mass 100, shared by the flap, flight-path and radar tests.
const std::string kBody = Block("rigidbody", "body", Line("float64", "Mass", "100"));

// Level, nose north, y west, z up at the harness's place (up, east, north along world x, y, z).
void SetLevelNorth(rigidbody& body) { body.rotation = zvmatrix3d{{0, 0, 1, 0, -1, 0, 1, 0, 0}}; }

// ---- aerodynamic_flap ----

// The density table is filled by the atmosphere module's Init, as at program start.
class AerodynamicFlap : public testing::Test
{
protected:
    // Runs once before the AerodynamicFlap tests. It looks up the atmosphere module by name, so
    // GetDensityAt has its table filled.
    static void SetUpTestSuite()
    {
        for (zvmodule* module : zvmodule::GetModuleList())
            if (std::string(module->GetName()) == "zvatmosphere")
            {
                ASSERT_EQ(module->Init(), 0);
            }
    }
};

// The moment of one update on a body whose sums were cleared.
zvvector3d MomentOfOneUpdate(simtest::simulation& sim, const char* flap)
{
    // Clearing moment_sum and calling Update directly isolates the moment of one flap. No step
    // runs, so nothing else adds to the sum.
    rigidbody& body = *sim.element<rigidbody>("body");
    body.moment_sum = {};
    sim.find(flap)->Update(0.0);
    return body.moment_sum;
}

TEST_F(AerodynamicFlap, TheAngleTermIsWrappedIntoPlusMinusPi)
{
    // The cases show the range is [-π, π] with both ends kept as given. For example, 3.5 becomes
    // 3.5 − 2π ≈ -2.783, and 10 becomes 10 − 4π ≈ -2.566. NaN passes through.
    const struct
    {
        float64 a;
        float64 wrapped;
    } cases[] = {
        {3.5, 3.5 - zvmath::kTwoPi},
        {-3.5, -3.5 + zvmath::kTwoPi},
        {zvmath::kPi, zvmath::kPi},
        {-zvmath::kPi, -zvmath::kPi},
        {1.0, 1.0},
        {10.0, 10.0 - 2 * zvmath::kTwoPi},
        {-10.0, -10.0 + 2 * zvmath::kTwoPi},
        {0.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aerodynamic_flap::WrapAngle(c.a), c.wrapped) << c.a;
    EXPECT_TRUE(std::isnan(aerodynamic_flap::WrapAngle(std::numeric_limits<float64>::quiet_NaN())));
}

TEST_F(AerodynamicFlap, TheMomentFollowsDynamicPressureAndTheWrappedAngle)
{
    // The shared settings are area 2, length 0.5 and Cm 0.3. Each flap below adds its own axis.
    const std::string flap = Line("pointer", "Body", "body") +
                             Line("zvgetinput<double>", "InputDeflection", "deflection.Output") +
                             Line("float64", "Area", "2") + Line("float64", "Length", "0.5") +
                             Line("float64", "Cm", "0.3");
    // The "doubled" flap has an axis of length 2 and gives twice the moment, so the axis scales
    // the result as given. The flap without Cm, and the flap without a body, each leave the body's
    // sum at 0.
    simtest::simulation sim(kBody + Block("variable", "deflection") +
                                Block("aerodynamic_flap", "flap", flap + Line("vector3_float64", "Axis", "0 1 0")) +
                                Block("aerodynamic_flap", "doubled", flap + Line("vector3_float64", "Axis", "0 2 0")) +
                                Block("aerodynamic_flap", "no_cm",
                                      Line("pointer", "Body", "body") + Line("float64", "Area", "2") +
                                          Line("float64", "Length", "0.5") + Line("vector3_float64", "Axis", "0 1 0")) +
                                Block("aerodynamic_flap", "no_body",
                                      Line("float64", "Area", "2") + Line("float64", "Length", "0.5") +
                                          Line("float64", "Cm", "0.3") + Line("vector3_float64", "Axis", "0 1 0")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    SetLevelNorth(body);
    // With the nose along world z (north), a speed of 20 gives |V|² = 400.
    body.velocity = {0, 0, 20};  // along the nose
    const float64 density = sim.world().GetDensityAt(body.position);
    // The density at the harness's place must be near sea level, or the expected q would not hold.
    ASSERT_NEAR(density, 1.225, 0.001);
    const struct
    {
        zvvector3d wind;
        float64 deflection;
        float64 a;       // the wrapped angle term
        float64 speed2;  // |V + W|^2
    } cases[] = {
        {{0, 0, 0}, -3.5, 3.5 - zvmath::kTwoPi, 400},
        {{0, 0, 0}, 3.5, -3.5 + zvmath::kTwoPi, 400},
        {{0, 0, 0}, -zvmath::kPi, zvmath::kPi, 400},
        {{0, 0, 0}, 0.25, -0.25, 400},
        // The stored wind is added to the body's velocity: its z part is the body-z speed.
        {{0, 0, -10}, 0.25, -0.25, 100},
        {{0.5, 0, 0}, 0.25, 0.25, 400.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.deflection << " wind " << c.wind.x << " " << c.wind.z);
        sim.world().wind = c.wind;
        sim.call("deflection.Set", c.deflection);
        // Example: q = ½ · 1.225 · 400 = 245. The expected moment along y is then q · Area ·
        // Length · Cm · a = 245 · 2 · 0.5 · 0.3 · a.
        const float64 q = 0.5 * density * c.speed2;
        const zvvector3d moment = MomentOfOneUpdate(sim, "flap");
        EXPECT_EQ(moment.x, 0.0);
        EXPECT_EQ(moment.z, 0.0);
        // The tolerance is relative, 1e-13 of the expected size, so it stays meaningful from a =
        // 0.25 up to a ≈ π.
        EXPECT_NEAR(moment.y, q * 2 * 0.5 * 0.3 * c.a, 1e-13 * std::fabs(q * 0.3 * c.a));
        const zvvector3d doubled = MomentOfOneUpdate(sim, "doubled");
        EXPECT_EQ(doubled.y, 2 * moment.y);
        EXPECT_EQ(MomentOfOneUpdate(sim, "no_cm").y, 0.0);
        EXPECT_EQ(MomentOfOneUpdate(sim, "no_body").y, 0.0);
    }
}

TEST_F(AerodynamicFlap, ADeflectedFlapTurnsTheBodyAboutItsAxis)
{
    simtest::options settings;
    // The harness starts the body moving at 30, so the flap sees dynamic pressure from the first
    // update.
    settings.speed = 30.0;
    simtest::simulation sim(kBody + Block("aerodynamic_flap", "flap",
                                          Line("pointer", "Body", "body") +
                                              Line("zvgetinput<double>", "InputDeflection", "0.1") +
                                              Line("float64", "Area", "0.001") + Line("float64", "Length", "1") +
                                              Line("float64", "Cm", "1") + Line("vector3_float64", "Axis", "0 0 1")),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // With a deflection of 0.1 and no wind, a = -0.1 and the axis is z, so only angular velocity
    // about z should build up over 0.1 s.
    sim.run(0.1);
    const rigidbody& body = *sim.element<rigidbody>("body");
    // a = -0.1: the moment points along -Axis.
    EXPECT_LT(body.angular_velocity.z, 0.0);
    EXPECT_NEAR(body.angular_velocity.x, 0.0, 1e-12);
    EXPECT_NEAR(body.angular_velocity.y, 0.0, 1e-12);
}

// ---- flight_path_vector ----

TEST(FlightPathVector, ComputesFromMinimumSpeedAndParksBelowIt)
{
    simtest::options settings;
    // With Euler, each step is one update that reads the velocity and acceleration exactly as they
    // were set.
    settings.integrator = simtest::euler;  // one update per step, on the state as set
    simtest::simulation sim(
        kBody + Block("flight_path_vector", "fpv", Line("pointer", "Body", "body")) +
            Block("flight_path_vector", "none"),
        settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The default minimum speed is 5, and is read after loading.
    EXPECT_EQ(sim.value("fpv.MinimumSpeed"), 5.0);
    rigidbody& body = *sim.element<rigidbody>("body");
    const struct
    {
        float64 minimum;
        float64 scale;  // of the velocity
        bool parked;
    } cases[] = {{5.0, 1, false}, {std::nextafter(5.0, 6.0), 1, true}, {4.0, 1, false}, {100.0, 1, true},
                 // At rest there is no direction to show, even with no minimum.
                 {0.0, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minimum);
        sim.set("fpv.MinimumSpeed", c.minimum);
        // In world axes x is up and y is east, so (3, -4, 0) is 3 up and 4 west, a speed of 5.
        body.velocity = {3 * c.scale, -4 * c.scale, 0};  // 3 up and 4 west: speed 5
        body.acceleration = {-2, 1, 1};
        sim.step();
        EXPECT_EQ(sim.value("fpv.OutputParked"), c.parked ? 1.0 : 0.0);
        if (c.parked)
        {
            EXPECT_EQ(sim.value("fpv.OutputAngle"), 0.0);
            EXPECT_EQ(sim.value("fpv.OutputTrack"), 0.0);
            EXPECT_EQ(sim.value("fpv.OutputAcceleration"), 0.0);
        }
        else
        {
            // The angle is the up part over the speed, 3/5, and the track is the west part over
            // the speed, 4/5. The acceleration is projected on the velocity: (-2·3 + 1·(-4))/5 =
            // -2.
            EXPECT_NEAR(sim.value("fpv.OutputAngle"), 0.6, 1e-15);
            EXPECT_NEAR(sim.value("fpv.OutputTrack"), 0.8, 1e-15);  // along the body's y axis, west
            EXPECT_NEAR(sim.value("fpv.OutputAcceleration"), -2.0, 1e-15);
        }
    }
    // Without a body nothing is computed.
    for (const char* output : {"none.OutputAngle", "none.OutputTrack", "none.OutputAcceleration", "none.OutputParked"})
        EXPECT_EQ(sim.value(output), 0.0) << output;
}

// ---- ground_sensor ----

TEST(GroundSensor, TheValueMovesTowardsTheLoadedLegsAtAtMostTwentyPerSecond)
{
    simtest::options settings;
    // Euler makes the derivative read after one step come from the state exactly as set_state left
    // it.
    settings.integrator = simtest::euler;  // the derivative of the state as set
    simtest::simulation sim(Block("variable", "left") + Block("variable", "right") + Block("variable", "enable") +
                                Block("ground_sensor", "gs",
                                      Line("zvgetinput<double>", "InputEnable", "enable.Output") +
                                          Line("zvgetinput<double>", "InputLeftLoad", "left.Output") +
                                          Line("zvgetinput<double>", "InputRightLoad", "right.Output")),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 left, right, enable, value;
        float64 rate;
    } cases[] = {
        {1, 1, 1, 0.0, 20.0},  // 40 clamped
        {1, 1, 1, 0.9, 40 * (1.0 - 0.9)},
        {1, 0, 1, 0.0, 20.0},
        {0, 1, 1, 0.25, 40 * (0.5 - 0.25)},
        {0, 0, 1, 1.0, -20.0},
        {0, 0, 1, 0.1, 40 * (0.0 - 0.1)},
        {0.5, 0.5, 1, 0.25, 40 * (0.0 - 0.25)},  // at the threshold a leg is not on the ground
        {1, 1, 0.5, 0.25, 20.0},
        {1, 1, 0.49, 0.25, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.enable << " " << c.value);
        sim.call("left.Set", c.left);
        sim.call("right.Set", c.right);
        sim.call("enable.Set", c.enable);
        // The state is set just before the step, so each case starts from its own value whatever
        // the previous case left.
        sim.set_state("gs", 0, c.value);
        sim.step();
        EXPECT_EQ(sim.derivative("gs", 0), c.rate);
    }
    uint32 descriptor = 0;
    // The sensor reports one continuous state, with this descriptor value.
    EXPECT_EQ(sim.find("gs")->GetStateDescriptors(&descriptor), 1);
    EXPECT_EQ(descriptor, 0x20000u);
}

TEST(GroundSensor, DisablingDropsTheValueAtTheNextEventDetection)
{
    // The enable variable starts at 1 through its Value line, so the sensor rises from the first
    // step.
    simtest::simulation sim(Block("variable", "enable", Line("float64", "Value", "1")) +
                            Block("ground_sensor", "gs",
                                  Line("zvgetinput<double>", "InputEnable", "enable.Output") +
                                      Line("zvgetinput<double>", "InputLeftLoad", "1") +
                                      Line("zvgetinput<double>", "InputRightLoad", "1")) +
                            Block("ground_sensor", "powered",
                                  Line("zvgetinput<double>", "InputLeftLoad", "1") +
                                      Line("zvgetinput<double>", "InputRightLoad", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The value starts at 0 after loading and rises over the one-second run.
    EXPECT_EQ(sim.value("gs.Output"), 0.0);
    sim.run(1.0);
    EXPECT_GT(sim.value("gs.Output"), 0.99);
    EXPECT_GT(sim.value("powered.Output"), 0.99);  // unlinked, the sensor is powered
    sim.call("enable.Set", 0.0);
    // Setting the enable to 0 does not touch Value. Only the next step's event detection drops it.
    EXPECT_GT(sim.value("gs.Value"), 0.99);  // until events are detected
    sim.step();
    // The drop is to exactly 0, not a decay at the rate limit.
    EXPECT_EQ(sim.value("gs.Value"), 0.0);
    sim.step(10);
    EXPECT_EQ(sim.value("gs.Output"), 0.0);
    sim.call("enable.Set", 1.0);
    sim.step(10);
    // Once re-enabled, the value rises again from 0.
    EXPECT_GT(sim.value("gs.Output"), 0.0);
}

// ---- terrain_radar ----

TEST(TerrainRadar, PredictsTheContactAlongTheVelocity)
{
    simtest::options settings;
    settings.integrator = simtest::euler;  // one update per step, on the state as set
    // The "none" radar has no body and is expected to leave all its outputs at 0.
    simtest::simulation sim(kBody + Block("terrain_radar", "radar", Line("pointer", "Body", "body")) +
                                Block("terrain_radar", "none"),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    const struct
    {
        const char* what;
        // The alert rows show the horizon: contact at 2.5, 5, 6.67 and 14.3 s alerts, while
        // contact at 25 s (100 m at 4 m/s) does not. Distance and time are 0 once the body is on
        // or below the terrain, even while climbing out.
        float64 height;  // above the terrain at 0, the sphere
        float64 climb;   // m/s along up
        float64 north;   // m/s
        float64 alert, distance, time;
    } cases[] = {
        {"level far above", 1000, 0, 100, 0, 0, 0},
        {"clear of the terrain at 20 s", 100, -4, 0, 0, 0, 0},
        {"contact within 5 s", 100, -40, 0, 1, 100, 2.5},
        {"on the terrain at 5 s", 100, -20, 0, 1, 100, 5},
        {"contact between 5 and 10 s", 100, -15, 0, 1, 100, 100.0 / 15},
        {"contact between 10 and 20 s", 100, -7, 0, 1, 100, 100.0 / 7},
        {"at rest on the terrain", 0, 0, 0, 1, 0, 0},
        {"at rest below the terrain", -5, 0, 0, 1, 0, 0},
        {"climbing out from below", -10, 10, 0, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Placing the body along world x makes c.height its height above the sphere. The velocity
        // below is (up, east, north).
        body.position = {kEarthRadius + c.height, 0, 0};
        body.velocity = {c.climb, 0, c.north};
        sim.step();
        EXPECT_EQ(sim.value("radar.OutputAlert"), c.alert);
        // The tolerance is relative, so cases expecting 0 must match exactly.
        EXPECT_NEAR(sim.value("radar.OutputDistance"), c.distance, 1e-13 * c.distance);
        EXPECT_NEAR(sim.value("radar.OutputTime"), c.time, 1e-13 * c.time);
    }
    for (const char* output : {"none.OutputAlert", "none.OutputDistance", "none.OutputTime"})
        EXPECT_EQ(sim.value(output), 0.0) << output;
}

// Diving towards terrain at sea level: the sample 5 s ahead lies below the sphere and counts as
// below the terrain.
TEST(TerrainRadar, ADiveTowardsSeaLevelTerrainAlerts)
{
    simtest::options settings;
    settings.integrator = simtest::euler;
    // The body starts 100 m above the sphere.
    settings.altitude = 100.0;
    simtest::simulation sim(kBody + Block("terrain_radar", "radar", Line("pointer", "Body", "body")), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    // Five seconds ahead the body is 200 m lower and 150 m north.
    body.velocity = {-40, 0, 30};  // 40 down, 30 north: 50 m/s
    sim.step();
    // Heights above the sphere now and 5 s ahead; the path meets it a little past 125 m.
    const float64 h0 = 100.0;
    // The sample point's distance from the centre is hypot(R − 100, 150). The sphere's curvature
    // makes h1 slightly above -100, about -99.998.
    const float64 h1 = std::hypot(kEarthRadius - 100.0, 150.0) - kEarthRadius;
    // Interpolating linearly between h0 at 0 m and h1 at 250 m along the path (50 m/s × 5 s), the
    // height reaches zero at 250 · h0 / (h0 − h1), about 125 m.
    const float64 distance = -250.0 / (h1 / h0 - 1.0);
    EXPECT_EQ(sim.value("radar.OutputAlert"), 1.0);
    EXPECT_NEAR(sim.value("radar.OutputDistance"), distance, 1e-9);
    EXPECT_NEAR(sim.value("radar.OutputDistance"), 125.0, 0.01);
    // The time to contact is that distance over the speed, 125/50 ≈ 2.5 s.
    EXPECT_NEAR(sim.value("radar.OutputTime"), distance / 50.0, 1e-10);
    EXPECT_NEAR(sim.value("radar.OutputTime"), 2.5, 0.001);
}
}  // namespace flight_sensors_test
