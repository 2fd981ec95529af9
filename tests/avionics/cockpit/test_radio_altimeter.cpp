// The radar altimeter's antenna carried on its body, and the altitude callouts of the terrain
// warning driven through a height variable step by step.
#include "avionics/cockpit/radio_altimeter.h"
#include "avionics/cockpit/sound_blocks.h"
#include "avionics/cockpit/zvsound.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "instrument_descriptions.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace radio_altimeter_test
{
using namespace instrument_text;

// Sphere radius in metres; it must match the harness's world, because the expected readings below
// subtract it from the antenna's distance to the centre and are checked to 1e-8.
constexpr float64 kEarthRadius = 6371005.0;
// Metres per foot; the callout tests give heights in feet and convert them through this.
constexpr float64 kFoot = 0.3048;
// The twelve callout outputs from highest to lowest. Index i here pairs with kThresholds[i], and
// the same index is used by On, Callout and the armed flags.
const char* const kSuffixes[] = {"2500", "1000", "500", "400", "300", "200", "100", "50", "40", "30", "20", "10"};
// Each suffix's height in feet converted to metres, for example 2500 × 0.3048 = 762 and 400 ×
// 0.3048 = 121.92. A callout counts as fired only strictly below its value.
const float64 kThresholds[] = {762.0, 304.8, 152.4, 121.92, 91.44, 60.96, 30.48, 15.24, 12.192, 9.144, 6.096, 3.048};

TEST(RadioAltimeterTypes, FlagsAndStateCounts)
{
    element_types::ExpectTypes({
        {"radar_altimeter", 1, 0, 0, {{"Body", 0x10000}, {"R0", 0}, {"Calibration", 0}, {"Output", 0x8000000}}},
        {"terrain_warning", 1, 0, 0, {{"Body", 0x10000}, {"R0", 0}, {"InputRadarAltimeter", element_types::kInput}}},
    });
}

// The reading is the height above the sphere of the antenna's model point placed with the model,
// however the body's own axes lie in the model: a point off the vertical stands a little higher
// (the sphere curves away beneath it).
TEST(RadarAltimeter, TheAntennaIsCarriedFromModelToBodyCoordinates)
{
    // This is cos 30° and 0.5 is sin 30°, so the Axes rows below turn the body 30° about the
    // model's y axis.
    const float64 c = std::sqrt(3.0) / 2;
    const struct
    {
        const char* what;
        std::string body;
        zvvector3d antenna;  // model coordinates
        // Added straight onto the height, so the "calibrated" case expects 1.5 m below the
        // reference to read 100 − 1.5 − 2 = 96.5.
        float64 calibration;
    } cases[] = {
        {"at the reference point", "", {0, 0, 0}, 0.0},
        {"below the reference point", "", {0, 0, -1.5}, 0.0},
        {"forward, left and below", "", {4, 1, -0.5}, 0.0},
        {"body raised in the model", Vector("R0", 0, 0, 2), {0, 0, -1.5}, 0.0},
        {"body pitched in the model", Axes(c, 0, 0.5, 0, 1, 0, -0.5, 0, c), {2, 0, -1}, 0.0},
        {"body raised and pitched", Vector("R0", 1, 0, 2) + Axes(c, 0, 0.5, 0, 1, 0, -0.5, 0, c), {2, 0, -1}, 0.0},
        {"calibrated", "", {0, 0, -1.5}, -2.0},
    };
    simtest::options place;
    // The harness places the model's reference point 100 m above the sphere, so an antenna at z
    // reads 100 + z before the curvature term.
    place.altitude = 100.0;
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        simtest::simulation sim(
            Airframe(k.body) + Block("radar_altimeter", "radalt",
                                     Body() + Vector("R0", k.antenna.x, k.antenna.y, k.antenna.z) +
                                         Line("float64", "Calibration", Number(k.calibration))),
            place);
        // Stops the case before any value is read from a model that failed to load; the log says
        // why.
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Model x is north, y west and z up at the harness's place; world x is up.
        const float64 up = kEarthRadius + 100.0 + k.antenna.z;
        // The antenna sits 4 m and 1 m off the vertical for "forward, left and below". That adds
        // about 17 / (2 × 6371104.5) ≈ 1.3e-6 m over the flat 99.5, which the 1e-8 check must see.
        const float64 reading = std::sqrt(up * up + k.antenna.x * k.antenna.x + k.antenna.y * k.antenna.y) -
                                kEarthRadius + k.calibration;
        EXPECT_NEAR(sim.value("radalt.Output"), reading, 1e-8);
        // The flat formula is within 2e-6 of the reading, which covers the 1.3e-6 curvature term
        // of the largest horizontal offset.
        EXPECT_NEAR(sim.value("radalt.Output"), 100.0 + k.antenna.z + k.calibration, 2e-6);
    }
}

// Falling freely for a second, the reading follows the body; the calibration offsets it all the way.
TEST(RadarAltimeter, CalibrationReadsLessEverywhereOnTheWayDown)
{
    simtest::options place;
    place.altitude = 50.0;
    // Both antennas are 1 m below the reference point, so at release "plain" reads 49 and
    // "calibrated" reads 47.
    simtest::simulation sim(Airframe() + Block("radar_altimeter", "plain", Body() + Vector("R0", 0, 0, -1)) +
                                Block("radar_altimeter", "calibrated",
                                      Body() + Vector("R0", 0, 0, -1) + Line("float64", "Calibration", "-2")),
                            place);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const rigidbody* body = sim.element<rigidbody>("airframe");
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 5; ++i)
    {
        sim.run(0.2);
        const float64 plain = sim.value("plain.Output");
        // World x is up at the harness's place and the fall is straight down. So the body's x
        // minus the radius is the reference point's height, and the antenna is 1 m lower.
        EXPECT_NEAR(plain, body->position.x - kEarthRadius - 1.0, 1e-6);
        // Exact equality requires the calibrated block to compute the same height in the same
        // arithmetic and then add −2.
        EXPECT_EQ(sim.value("calibrated.Output"), plain - 2.0);
    }
    // Half of g times one second squared is about 4.9 m. Starting from 49, the plain reading must
    // end below 45.
    EXPECT_LT(sim.value("plain.Output"), 49.0 - 4.0) << "it fell about 4.9 m";
}

// The ground elevation under the aircraft comes off: the reading is a height above the ground.
TEST(RadarAltimeter, ReadsAboveTheGroundElevation)
{
    simtest::options place;
    place.altitude = 300.0;
    simtest::simulation sim(Airframe() + Block("radar_altimeter", "radalt", Body()), place);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    aircraft& world = sim.world();
    // Flat ground 120 m high everywhere. The aircraft is placed again at its own position so the
    // reading is taken over the new ground: 300 − 120 = 180.
    world.terrain_height = [](const zvvector3d&) { return 120.0; };
    world.PlaceAt(world.GetPosition(), {0, 1, 0}, 0.0);
    EXPECT_NEAR(sim.value("radalt.Output"), 180.0, 1e-9);
}

TEST(RadarAltimeter, WithoutABodyItReadsZero)
{
    simtest::options place;
    place.altitude = 100.0;
    // No airframe block, so the antenna has no body. The test expects 0 even with a calibration of
    // 3, so the calibration is not added in this case.
    simtest::simulation sim(Block("radar_altimeter", "radalt", Vector("R0", 0, 0, -1) + Line("float64", "Calibration", "3")) +
                                Block("terrain_warning", "gpws", Vector("R0", 1, 0, 0)),
                            place);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step(3);
    EXPECT_EQ(sim.value("radalt.Output"), 0.0);
    for (const char* suffix : kSuffixes)
        EXPECT_EQ(sim.output(std::string("gpws.Output") + suffix), std::vector<float64>{0.0}) << suffix;
}

// ---- terrain warning ----

class TerrainWarning : public testing::Test
{
protected:
    void SetUp() override
    {
        // The variable "height" feeds the warning's altimeter input directly, so each test sets
        // the height without any body or terrain. SetUp does not step, so the warning starts from
        // its just-loaded state.
        sim = std::make_unique<simtest::simulation>(
            Block("variable", "height", Line("float64", "Value", "0")) +
            Block("terrain_warning", "gpws", Input("InputRadarAltimeter", "height.Output")));
        ASSERT_TRUE(sim->loaded()) << sim->log();
    }
    // One step at the height in metres.
    void At(float64 h)
    {
        sim->call("height.Set", h);
        // Exactly one step per height, so a callout's state is checked after the warning has seen
        // that one value.
        sim->step();
    }
    float64 Callout(int i) const
    {
        const std::vector<float64> v = sim->output(std::string("gpws.Output") + kSuffixes[i]);
        // Each output must carry exactly one value; if it is empty, −1 is returned so the mismatch
        // shows in the vector comparisons.
        EXPECT_EQ(v.size(), 1u) << kSuffixes[i];
        return v.empty() ? -1.0 : v[0];
    }
    // The callouts as twelve values in message order.
    std::vector<float64> Callouts() const
    {
        std::vector<float64> values;
        for (int i = 0; i < 12; ++i)
            values.push_back(Callout(i));
        return values;
    }
    // Builds the expected twelve values with 1.0 at the given indices, for example On({0, 1}) is
    // 1, 1 followed by ten zeros.
    static std::vector<float64> On(std::initializer_list<int> indices)
    {
        std::vector<float64> values(12, 0.0);
        for (int i : indices)
            values[size_t(i)] = 1.0;
        return values;
    }
    // Checks a latching model: callout i must come on at the first height strictly below
    // kThresholds[i], if armed[i] is set, and stay on from then to the ground.
    void DescendToTheGround(float64 from)
    {
        // Every threshold, just above it, on it and just below it.
        std::vector<float64> heights = {from};
        // Only thresholds below the start height are visited. For 762 m the heights are 762.01,
        // 762 and 761.999, and only the last should fire.
        for (float64 t : kThresholds)
            if (t < from)
                for (float64 h : {t + 0.01, t, t - 0.001})
                    heights.push_back(h);
        heights.push_back(0.0);
        std::vector<bool> fired(12, false);
        for (float64 h : heights)
        {
            SCOPED_TRACE(h);
            At(h);
            for (int i = 0; i < 12; ++i)
            {
                if (h < kThresholds[i] && armed[i])
                    fired[size_t(i)] = true;
                EXPECT_EQ(Callout(i), fired[size_t(i)] ? 1.0 : 0.0) << kSuffixes[i];
            }
        }
    }

    std::unique_ptr<simtest::simulation> sim;
    // What the descent check expects to be armed when it starts. A test clears an entry when its
    // start height leaves that callout unarmed.
    bool armed[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
};

TEST_F(TerrainWarning, EachCalloutFiresBelowItsHeightAndStaysOnToTheGround)
{
    // The climb to 3000 ft, above every threshold, arms all twelve before the descent.
    At(3000 * kFoot);
    EXPECT_EQ(Callouts(), On({}));
    DescendToTheGround(3000 * kFoot);
    // Twenty more steps at 0 m show the callouts stay latched and are not one-step pulses.
    sim->step(20);
    EXPECT_EQ(Callouts(), On({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(TerrainWarning, AClimbAbove600FeetClearsTheLowerTen)
{
    At(3000 * kFoot);
    At(0.0);
    ASSERT_EQ(Callouts(), On({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // At 700 ft the ten callouts from 500 ft down clear and re-arm. The 2500 and 1000 callouts
    // stay on because the climb does not reach their re-arming height.
    At(700 * kFoot);
    EXPECT_EQ(Callouts(), On({0, 1}));
    At(650 * kFoot);
    EXPECT_EQ(Callouts(), On({0, 1}));
    // Exactly 600 ft does not re-arm; below 500 ft they fire again.
    At(182.88);
    EXPECT_EQ(Callouts(), On({0, 1}));
    // 450 ft is 137.16 m, below the 500 ft threshold (152.4 m) but above 400 ft (121.92 m), so
    // only index 2 fires again.
    At(450 * kFoot);
    EXPECT_EQ(Callouts(), On({0, 1, 2}));
    At(0.0);
    EXPECT_EQ(Callouts(), On({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(TerrainWarning, HoveringBetween2500And2600FeetKeeps2500On)
{
    At(3000 * kFoot);
    // 2400 ft is 731.52 m, below 762 but above 304.8, so only the 2500 callout is on.
    At(2400 * kFoot);
    ASSERT_EQ(Callouts(), On({0}));
    for (float64 feet : {2550.0, 2599.0, 2599.99, 2510.0})
    {
        At(feet * kFoot);
        EXPECT_EQ(Callouts(), On({0})) << feet;
    }
    At(792.48);
    EXPECT_EQ(Callouts(), On({0})) << "exactly 2600 ft does not re-arm";
    // Just over 2600 ft (792.48 m) clears and re-arms the 2500 callout, and 2499 ft then fires it
    // again.
    At(2601 * kFoot);
    EXPECT_EQ(Callouts(), On({}));
    At(2499 * kFoot);
    EXPECT_EQ(Callouts(), On({0}));
}

TEST_F(TerrainWarning, ADescentFromBelow2600FeetNeverCalls2500)
{
    // Never having been above 2600 ft, the 2500 callout is unarmed, while 2550 ft is high enough
    // to arm the rest.
    armed[0] = false;
    DescendToTheGround(2550 * kFoot);
    EXPECT_EQ(Callouts(), On({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Placed on the ground, nothing is armed: nothing fires until the aircraft climbs through 600 ft.
TEST_F(TerrainWarning, NothingFiresBeforeTheFirstClimb)
{
    for (int i = 0; i < 5; ++i)
        At(0.0);
    EXPECT_EQ(Callouts(), On({}));
    // Exactly 1000 ft arms only indices 2 to 11. The 1000 ft callout is still off after the return
    // to 0, so this climb did not arm it.
    At(1000 * kFoot);
    At(0.0);
    EXPECT_EQ(Callouts(), On({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(TerrainWarning, ANaNHeightFiresEveryArmedCallout)
{
    // Unlike exactly 1000 ft, 1200 ft also arms the 1000 ft callout; NaN then fires every callout
    // but 2500.
    At(1200 * kFoot);
    At(std::numeric_limits<float64>::quiet_NaN());
    EXPECT_EQ(Callouts(), On({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(TerrainWarning, RefreshAndInitialiseDisarmEverything)
{
    At(3000 * kFoot);
    At(0.0);
    ASSERT_EQ(Callouts(), On({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    terrain_warning* gpws = sim->element<terrain_warning>("gpws");
    // Refresh is called directly between steps. The following step at 0 m must show all outputs
    // off, not only the arming cleared.
    gpws->Refresh();
    At(0.0);
    EXPECT_EQ(Callouts(), On({}));
    At(3000 * kFoot);
    At(0.0);
    // Initialise is called after a fresh climb armed everything, and it leaves nothing to fire at
    // 0 m.
    gpws->Initialise();
    At(0.0);
    EXPECT_EQ(Callouts(), On({}));
    EXPECT_FALSE(gpws->Armed2500 || gpws->Armed1000 || gpws->Armed500);
}

TEST(TerrainWarningUnconnected, AllTwelveStayOff)
{
    simtest::simulation sim(Block("terrain_warning", "gpws"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // With no altimeter link, ten steps never turn any of the twelve outputs on.
    for (int n = 0; n < 10; ++n)
    {
        sim.step();
        for (const char* suffix : kSuffixes)
            EXPECT_EQ(sim.output(std::string("gpws.Output") + suffix), std::vector<float64>{0.0}) << suffix;
    }
}

// The twelve ids are the model's ids of "<Name>.Output2500" ... in order, registered once.
TEST(TerrainWarningUnconnected, RegistersTwelveNamedIds)
{
    simtest::simulation sim(Block("terrain_warning", "callouts"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const terrain_warning* callouts = sim.element<terrain_warning>("callouts");
    ASSERT_NE(callouts, nullptr);
    for (int i = 0; i < 12; ++i)
    {
        const uint32 id = sim.model().GetMessageId(zvstring((std::string("callouts.Output") + kSuffixes[i]).c_str()));
        // A nonzero id means the name was registered in the model. The element's table must hold
        // the same id at the same index as kSuffixes.
        EXPECT_NE(id, 0u);
        EXPECT_EQ(callouts->output_ids[i], id) << kSuffixes[i];
    }
}

// The airliner's belly antenna, calibrated to read its height above the ground at the wheels, and
// its callouts reaching the sound inputs that play them.
TEST(AirlinerCallouts, TheRadioHeightFeedsTheCalloutSounds)
{
    simtest::options settings;
    // The harness places the airliner's reference point 1000 m up. The calibrated belly antenna
    // reads 1000 within 1e-4, so it measures from the reference point's height.
    settings.altitude = 1000.0;
    const std::unique_ptr<simtest::simulation> airliner = simtest::simulation::sample("airliner", settings);
    simtest::simulation& sim = *airliner;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_NEAR(sim.value("radio_altimeter.Output"), 1000.0, 1e-4);
    // The first step at 1000 m, above 2600 ft (792.48 m), arms every callout before the ground is
    // raised.
    sim.step();
    // Finds the named sound object and reads what its input receives. A missing name is recorded
    // as a failure and gives −1.
    auto sound = [&](const char* name) -> float64 {
        for (zvsound* object : sim.model().SoundObjects)
            if (object->Name == zvstring(name))
                return static_cast<soundinput*>(object)->GetOutput();
        ADD_FAILURE() << name;
        return -1.0;
    };
    EXPECT_EQ(sound("callout_1000"), 0.0);
    EXPECT_EQ(sound("callout_500"), 0.0);
    // The ground rises under the aircraft: 2500 ft and then 1000 ft and the lower ones call out.
    aircraft& world = sim.world();
    for (const float64 ground : {500.0, 900.0})
    {
        // Ground at 500 m puts the aircraft near 500 m (about 1640 ft), firing 2500. Ground at 900
        // m leaves about 100 m, between 300 ft and 400 ft, so everything down to 400 fires.
        world.terrain_height = [ground](const zvvector3d&) { return ground; };
        world.PlaceAt(world.GetPosition(), {0, 0, 1}, 0.0);
        sim.step();
    }
    const float64 height = sim.value("radio_altimeter.Output");
    // These bounds are the 300 ft and 400 ft thresholds in metres. That explains Output400 on and
    // Output300 off below.
    EXPECT_GT(height, 91.44);
    EXPECT_LT(height, 121.92);
    EXPECT_EQ(sim.output("altitude_callouts.Output2500"), std::vector<float64>{1.0});
    EXPECT_EQ(sim.output("altitude_callouts.Output400"), std::vector<float64>{1.0});
    EXPECT_EQ(sim.output("altitude_callouts.Output300"), std::vector<float64>{0.0});
    EXPECT_EQ(sound("callout_1000"), 1.0);
    EXPECT_EQ(sound("callout_500"), 1.0);
}
}  // namespace radio_altimeter_test
