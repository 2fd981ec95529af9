// The samples at the edges of flight: dropped, flown into the ground, rolled over, the helicopter
// short of lift or power and with its controls held at their stops, the airliner landed hard and
// on its belly. For a minute after each event every state stays finite (the harness fails a step
// that leaves one that is not), the contact shapes keep the body out of the ground and the rotor
// below twice its running speed. And the harness's own check, shown on an element made to fail.
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/collision_contact_elements.h"
#include "simulation/modelmanager/ground_contact_elements.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Two states: the first runs on, the second's rate turns NaN from a time on.
class crash_test_failing_rate : public zvuniverse
{
    ZV_DECLARE_TYPE(crash_test_failing_rate)
public:
    crash_test_failing_rate() : zvuniverse(0, 2, 0) {}
    void GetContinuousState(float64* y) override
    {
        y[0] = first;
        y[1] = second;
    }
    void SetContinuousState(float64, const float64* y) override
    {
        first = y[0];
        second = y[1];
    }
    void GetDerivatives(float64 time, const float64*, float64* rates) override
    {
        rates[0] = 1.0;
        rates[1] = time >= FailAfter ? std::numeric_limits<float64>::quiet_NaN() : 0.0;
    }
    float64 FailAfter = 0.0;
    float64 first = 0.0, second = 0.0;
};

namespace
{
void RegisterFailingRate(zvtypeinfo& type)
{
    zvproperties<crash_test_failing_rate>(type).Variable("FailAfter", &crash_test_failing_rate::FailAfter);
}
}  // namespace

ZV_REGISTER_TYPE(crash_test_failing_rate, zvuniverse, RegisterFailingRate)

// Named: the suite builds its sources as one unit.
namespace crash_flight
{
constexpr float64 kEarthRadius = 6371005.0;
constexpr float64 kDegree = 3.141592653589793 / 180.0;
constexpr float64 kHelicopterRotorSpeed = 40.0;  // rad/s, the governor's

std::string FailingRate(const std::string& name, float64 after)
{
    return "    <[crash_test_failing_rate][" + name + "][0]\n        <[float64][FailAfter][" + std::to_string(after) +
           "]>\n    >\n";
}

TEST(CrashHarness, AStateThatIsNotFiniteFailsTheStepNamingItsElementAndIndex)
{
    simtest::simulation sim(FailingRate("steady", 1e9) + FailingRate("leaky", 0.05));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.04);
    EXPECT_NONFATAL_FAILURE(sim.run(0.1), "state 1 of element leaky is not finite");
    // Reported once: the first element is the one to look at, the rest follows from it.
    sim.run(0.1);
    ASSERT_EQ(sim.not_finite().size(), 1u);
    EXPECT_EQ(sim.not_finite()[0], sim.find("leaky"));
    EXPECT_TRUE(std::isfinite(sim.state("leaky", 0)));
}

TEST(CrashHarness, ATestThatExpectsAStateNotFiniteStepsOnWithoutFailing)
{
    simtest::options settings;
    settings.expect_not_finite = true;
    simtest::simulation sim(FailingRate("leaky", 0.0), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.1);
    EXPECT_TRUE(std::isnan(sim.state("leaky", 1)));
    // Expected no longer: the next step fails.
    sim.expect_not_finite(false);
    EXPECT_NONFATAL_FAILURE(sim.step(), "state 1 of element leaky");
}

// a sa + b sb
zvvector3d Sum(const zvvector3d& a, float64 sa, const zvvector3d& b, float64 sb)
{
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb};
}

// The samples' poses, the harness's runway at the world's x of the earth's radius: the model's origin at a height above the runway, banked (left wing up) and
// pitched, heading north, moving along its nose and up at the rates given.
void Pose(simtest::simulation& sim, float64 height, float64 bank, float64 pitch, float64 ahead, float64 climb)
{
    const zvvector3d up{1, 0, 0}, west{0, -1, 0}, north{0, 0, 1};
    const float64 cp = std::cos(pitch), sp = std::sin(pitch), cb = std::cos(bank), sb = std::sin(bank);
    const zvvector3d x = Sum(north, cp, up, sp);
    const zvvector3d z0 = Sum(up, cp, north, -sp);
    const zvvector3d y = Sum(west, cb, z0, sb);
    const zvvector3d z = Sum(z0, cb, west, -sb);
    sim.model().PlaceAt({kEarthRadius + height, 0, 0}, zvmatrix3d{{x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z}});
    const zvvector3d velocity = Sum(x, ahead, up, climb);
    for (zvuniverse* element : sim.model().DynamicObjects)
        element->SetVelocity(velocity, {0, 0, 0});
    for (zvuniverse* element : sim.model().absorbed_objects)
        element->SetVelocity(velocity, {0, 0, 0});
}

// The lowest point of the contact shapes above the runway: they wrap the body's extremes.
float64 LowestPoint(const simtest::simulation& sim)
{
    float64 lowest = std::numeric_limits<float64>::infinity();
    for (zvuniverse* element : sim.model().DynamicObjects)
        if (const auto* capsule = dynamic_cast<const collisioncapsule*>(element); capsule && capsule->Body)
        {
            const rigidbody& body = *capsule->Body;
            for (const zvvector3d& end : {capsule->body_end0, capsule->body_end1})
            {
                const float64 up = body.position.x + end.x * body.rotation.m[0] + end.y * body.rotation.m[3] +
                                   end.z * body.rotation.m[6];
                lowest = std::min(lowest, up - kEarthRadius - capsule->Radius);
            }
        }
    return lowest;
}

// At rest with its lowest contact shape at the height.
void Drop(simtest::simulation& sim, float64 height, float64 bank, float64 pitch)
{
    Pose(sim, height, bank, pitch, 0, 0);
    Pose(sim, 2 * height - LowestPoint(sim), bank, pitch, 0, 0);
}

void HoverAt30(simtest::simulation& sim) { ASSERT_TRUE(simtest::hover_helicopter(sim, 30.0)); }

// The collective down from the cut, raised to cushion the touchdown; the disc kept level.
void Autorotate(simtest::simulation& sim, float64)
{
    const rigidbody* body = sim.body("fuselage");
    simtest::helicopter_level_disc(sim, *body);
    sim.call("collective.Set", body->position.x - kEarthRadius > 6.0 ? -0.5 : 0.6);
}

// Both held at their stops for 20 s; then the pilot centres the pedals and flies back to 30 m.
void HoldPedalAndCollective(simtest::simulation& sim, float64 since)
{
    const rigidbody* body = sim.body("fuselage");
    if (since < 20.0)
    {
        sim.call("pedals.Set", -1.0);
        sim.call("collective.Set", 1.0);
        return;
    }
    sim.call("pedals.Set", 0.0);
    simtest::helicopter_level_disc(sim, *body);
    simtest::helicopter_collective(sim, *body, kEarthRadius, 30.0);
}

void LeaveGearOut(simtest::simulation& sim)
{
    for (const char* name : {"nose_wheel", "main_wheel_left", "main_wheel_right"})
        if (wheel* gear = sim.element<wheel>(name))
            gear->Body = nullptr;
}

struct crash_case
{
    const char* name;
    const char* sample;
    float64 step;
    // Sets the scene up to the event; then the pilot, if any, moves every tenth of a second.
    std::function<void(simtest::simulation&)> event;
    std::function<void(simtest::simulation&, float64)> pilot;
};

const crash_case kCases[] = {
    {"TrainerDroppedLevelFrom20m", "trainer", 0.002, [](simtest::simulation& s) { Drop(s, 20, 0, 0); }, {}},
    {"TrainerDroppedBankedAndPitchedFrom5m", "trainer", 0.002,
     [](simtest::simulation& s) { Drop(s, 5, 30 * kDegree, 20 * kDegree); }, {}},
    {"TrainerIntoTheGroundAtCruiseSpeedNoseDown", "trainer", 0.002,
     [](simtest::simulation& s) { Pose(s, 30, 0, -20 * kDegree, 50, 0); }, {}},
    {"TrainerRolledInvertedOnTheRunway", "trainer", 0.002,
     [](simtest::simulation& s) { Pose(s, 2.6, 180 * kDegree, 0, 0, 0); }, {}},
    {"HelicopterDroppedLevelFrom20m", "helicopter", 0.001, [](simtest::simulation& s) { Drop(s, 20, 0, 0); },
     {}},
    {"HelicopterDroppedBankedAndPitchedFrom5m", "helicopter", 0.001,
     [](simtest::simulation& s) { Drop(s, 5, 30 * kDegree, 20 * kDegree); }, {}},
    {"HelicopterWithHalfTheBladeChordFliesItsHover", "helicopter", 0.001,
     [](simtest::simulation& s) {
         s.set("main_blade_1_aero.Area", 0.69);
         s.set("main_blade_2_aero.Area", 0.69);
         HoverAt30(s);
     },
     {}},
    {"HelicopterEngineCutAt30m", "helicopter", 0.001,
     [](simtest::simulation& s) {
         HoverAt30(s);
         s.set("fuel_metering.Weight0", 0.0);
     },
     Autorotate},
    {"HelicopterFullLeftPedalAndCollectiveHeld", "helicopter", 0.001, HoverAt30, HoldPedalAndCollective},
    {"AirlinerDroppedLevelFrom20m", "airliner", 0.002, [](simtest::simulation& s) { Drop(s, 20, 0, 0); }, {}},
    {"AirlinerDroppedBankedAndPitchedFrom5m", "airliner", 0.002,
     [](simtest::simulation& s) { Drop(s, 5, 30 * kDegree, 20 * kDegree); }, {}},
    {"AirlinerLandedAt6MetresPerSecondSink", "airliner", 0.002,
     [](simtest::simulation& s) { Pose(s, 1.0, 0, 3 * kDegree, 70, -6); }, {}},
    {"AirlinerLandedWithItsGearLeftOut", "airliner", 0.002,
     [](simtest::simulation& s) {
         LeaveGearOut(s);
         Pose(s, 1.0, 0, 3 * kDegree, 70, -6);
     },
     {}},
};

// A sample on the runway, its random start fixed, at that step.
std::unique_ptr<simtest::simulation> OnTheRunway(const char* sample, float64 step)
{
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    settings.step = step;
    return simtest::simulation::sample(sample, settings);
}

void PrintTo(const crash_case& c, std::ostream* out) { *out << c.name; }

class Crash : public testing::TestWithParam<crash_case>
{
};

TEST_P(Crash, EndsOnTheGroundWithEveryStateFinite)
{
    const crash_case& c = GetParam();
    const std::unique_ptr<simtest::simulation> made = OnTheRunway(c.sample, c.step);
    simtest::simulation& sim = *made;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ASSERT_GT(LowestPoint(sim), -0.01) << "the contact shapes clear the runway standing on the gear";
    c.event(sim);
    if (testing::Test::HasFatalFailure())
        return;
    const bool rotor = std::string(c.sample) == "helicopter";
    float64 lowest = LowestPoint(sim), fastest = 0.0;
    for (int tenth = 0; tenth < 600 && !testing::Test::HasFailure(); ++tenth)
    {
        if (c.pilot)
            c.pilot(sim, 0.1 * tenth);
        sim.run(0.1);
        lowest = std::min(lowest, LowestPoint(sim));
        if (rotor)
            fastest = std::max(fastest, std::abs(sim.value("rotor_speed.Output")));
    }
    EXPECT_TRUE(sim.not_finite().empty());
    EXPECT_GT(lowest, -0.5) << "no part of the body sinks into the ground";
    EXPECT_LT(fastest, 2 * kHelicopterRotorSpeed) << "the rotor stays below twice its running speed";
}

INSTANTIATE_TEST_SUITE_P(Samples, Crash, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<crash_case>& info) { return std::string(info.param.name); });

// ---- dropped with the engine cold ----------------------------------------------------------------

// The height above the runway of a skid's lowest contact point.
float64 SkidClearance(const simtest::simulation& sim, const std::string& name)
{
    const skid* runner = sim.element<skid>(name);
    if (!runner || !runner->Body)
        return std::numeric_limits<float64>::quiet_NaN();
    float64 lowest = std::numeric_limits<float64>::infinity();
    const rigidbody& body = *runner->Body;
    for (uint32 k = 0; k < runner->point_count; ++k)
    {
        const zvvector3d& p = runner->points[k].position;
        lowest = std::min(lowest, body.position.x + p.x * body.rotation.m[0] + p.y * body.rotation.m[3] +
                                      p.z * body.rotation.m[6] - kEarthRadius);
    }
    return lowest;
}

// The airliner's engines have no cut-off: they are stopped by their spool speeds and run up to idle
// again by themselves, through the standing start.
void StopAirlinerEngines(simtest::simulation& sim)
{
    for (const char* engine : {"engine1", "engine2"})
        for (int spool : {0, 1})
            sim.set_state(engine, spool, 0.0);
}

struct cold_drop_case
{
    const char* name;
    const char* sample;
    float64 step;
    float64 height;
    const char* body;
    std::vector<std::string> cold;  // readings that are 0 with the engines cold and the rotor stopped
    // Skids that carry the airframe at rest, level with the runway.
    std::vector<std::string> skids;
    // Wheels that carry it at rest.
    std::vector<std::string> wheels;
};

const std::vector<std::string> kHelicopterCold = {"engine.N2", "engine.ShaftRotationSpeed", "rotor_speed.Output"};
const std::vector<std::string> kSkids = {"skid_left", "skid_right"};
const std::vector<std::string> kWheels = {"nose_wheel", "main_wheel_left", "main_wheel_right"};

const cold_drop_case kColdDrops[] = {
    // From 20 m on the skids meet the runway at 20 m/s and more and pass through it, the contact
    // shapes take the blow; the airframe bounces clear and settles back on its skids.
    {"HelicopterFrom20m", "helicopter", 0.001, 20, "fuselage", kHelicopterCold, kSkids, {}},
    {"HelicopterFrom50m", "helicopter", 0.001, 50, "fuselage", kHelicopterCold, kSkids, {}},
    {"HelicopterFrom100m", "helicopter", 0.001, 100, "fuselage", kHelicopterCold, kSkids, {}},
    {"TrainerFrom50m", "trainer", 0.002, 50, "airframe",
     {"crankshaft.OutputRotationSpeed", "piston_engine.GetRotationSpeed"}, {}, kWheels},
    {"AirlinerFrom50m", "airliner", 0.002, 50, "airframe", {"engine1.N2", "engine2.N2"}, {}, kWheels},
};

void PrintTo(const cold_drop_case& c, std::ostream* out) { *out << c.name; }

class ColdDrop : public testing::TestWithParam<cold_drop_case>
{
};

TEST_P(ColdDrop, StaysFiniteForTwentySecondsAndComesToRestUpright)
{
    const cold_drop_case& c = GetParam();
    const std::unique_ptr<simtest::simulation> made = OnTheRunway(c.sample, c.step);
    simtest::simulation& sim = *made;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Drop(sim, c.height, 0, 0);
    if (std::string(c.sample) == "airliner")
        StopAirlinerEngines(sim);
    for (const std::string& reading : c.cold)
        ASSERT_EQ(sim.value(reading), 0.0) << reading << " is not cold at the drop";
    for (int second = 0; second < 20 && !testing::Test::HasFailure(); ++second)
        sim.run(1.0);
    EXPECT_TRUE(sim.not_finite().empty());
    EXPECT_GT(LowestPoint(sim), -0.05) << "the body rests on the runway, not in it";
    const rigidbody* body = sim.body(c.body);
    ASSERT_NE(body, nullptr);
    EXPECT_LT(zvvec3::Length(body->velocity), 0.1) << "at rest";
    // The body's z axis (its third row) against the runway's up, the world's x.
    EXPECT_GT(body->rotation.m[6], std::cos(30 * kDegree)) << "upright";
    for (const std::string& name : c.skids)
        EXPECT_NEAR(SkidClearance(sim, name), 0.0, 0.05) << name << " rests on the runway";
    for (const std::string& name : c.wheels)
        EXPECT_GT(sim.value(name + ".Load"), 0.0) << name << " carries the airframe";
}

INSTANTIATE_TEST_SUITE_P(Samples, ColdDrop, testing::ValuesIn(kColdDrops),
                         [](const testing::TestParamInfo<cold_drop_case>& info) {
                             return std::string(info.param.name);
                         });

// ---- the helicopter landed hard ------------------------------------------------------------------

struct landing_case
{
    const char* name;
    // Sets the scene up to the touchdown; then the pilot, if any, moves every tenth of a second.
    std::function<void(simtest::simulation&)> event;
    std::function<void(simtest::simulation&, float64)> pilot;
};

// Cold, level, the skids 1 cm above the runway and sinking at the speed.
void SinkOntoTheSkids(simtest::simulation& sim, float64 speed) { Pose(sim, 0.01, 0, 0, 0, -speed); }

const landing_case kLandings[] = {
    {"AutorotationFrom100mHoverWithAFlare",
     [](simtest::simulation& s) {
         ASSERT_TRUE(simtest::hover_helicopter(s, 100.0));
         s.set("fuel_metering.Weight0", 0.0);
     },
     Autorotate},
    {"VerticalAt3MetresPerSecond", [](simtest::simulation& s) { SinkOntoTheSkids(s, 3.0); }, {}},
    {"VerticalAt4_5MetresPerSecond", [](simtest::simulation& s) { SinkOntoTheSkids(s, 4.5); }, {}},
    {"VerticalAt6MetresPerSecond", [](simtest::simulation& s) { SinkOntoTheSkids(s, 6.0); }, {}},
};

void PrintTo(const landing_case& c, std::ostream* out) { *out << c.name; }

class HelicopterLanding : public testing::TestWithParam<landing_case>
{
};

// A hard landing is held by the skids: no part of the airframe goes below the runway, it bounces
// clear of the runway by more than half a metre at most once, and 20 s on it rests level on both
// skids.
TEST_P(HelicopterLanding, ComesToRestOnItsSkids)
{
    const landing_case& c = GetParam();
    const std::unique_ptr<simtest::simulation> made = OnTheRunway("helicopter", 0.001);
    simtest::simulation& sim = *made;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    c.event(sim);
    if (testing::Test::HasFatalFailure())
        return;
    const rigidbody* body = sim.body("fuselage");
    ASSERT_NE(body, nullptr);
    const auto clearance = [&] { return std::min(SkidClearance(sim, "skid_left"), SkidClearance(sim, "skid_right")); };
    float64 lowest = LowestPoint(sim), deepest = clearance(), peak = 0.0, highest = 0.0;
    int rebounds = 0;
    bool touched = false;
    std::vector<float64> touchdowns;  // the sink rate at each touchdown
    for (int ms = 0; ms < 20000 && !testing::Test::HasFailure(); ++ms)
    {
        if (c.pilot && ms % 100 == 0)
            c.pilot(sim, 0.001 * ms);
        const float64 sink = -body->velocity.x;
        sim.step();
        const float64 now = clearance();
        deepest = std::min(deepest, now);
        lowest = std::min(lowest, LowestPoint(sim));
        if (now <= 0.0 && (!touched || peak > 0.0))
        {
            touchdowns.push_back(sink);
            rebounds += peak > 0.5 ? 1 : 0;
            peak = 0.0;
            touched = true;
        }
        else if (touched && now > 0.0)
        {
            peak = std::max(peak, now);
            highest = std::max(highest, now);
        }
    }
    rebounds += peak > 0.5 ? 1 : 0;
    const float64 tilt = std::acos(std::clamp(body->rotation.m[6], -1.0, 1.0)) / kDegree;
    // The figures of the landing, for the report of a run.
    std::string speeds;
    for (float64 v : touchdowns)
        speeds += std::to_string(v) + " ";
    RecordProperty("touchdown_speeds", speeds);
    RecordProperty("deepest_skid", std::to_string(deepest));
    RecordProperty("highest_bounce", std::to_string(highest));
    RecordProperty("tilt_degrees", std::to_string(tilt));
    EXPECT_TRUE(sim.not_finite().empty());
    EXPECT_FALSE(touchdowns.empty()) << "it landed";
    EXPECT_GE(lowest, 0.0) << "no part of the airframe below the runway";
    EXPECT_LE(rebounds, 1) << "bounces higher than 0.5 m";
    EXPECT_NEAR(SkidClearance(sim, "skid_left"), 0.0, 0.02) << "rests on the left skid";
    EXPECT_NEAR(SkidClearance(sim, "skid_right"), 0.0, 0.02) << "rests on the right skid";
    EXPECT_LT(tilt, 5.0) << "upright";
}

INSTANTIATE_TEST_SUITE_P(Samples, HelicopterLanding, testing::ValuesIn(kLandings),
                         [](const testing::TestParamInfo<landing_case>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace crash_flight
