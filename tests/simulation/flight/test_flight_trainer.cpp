// The trainer flown in the harness as its pilot flies it: engine started from the panel, brakes
// set, then the take-off roll, the climb at full throttle and the glide with both magnetos off,
// every control moved through the cockpit's own controls and held between moves. One flight serves
// all tests; each checks its phase against the numbers of the sample (mass 650 kg, wing 12 m²,
// maximum lift coefficient about 1.5, about 100 kW at the crankshaft).
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float64 kEarthRadius = 6371005.0;
constexpr float64 kGravity = 9.81;
constexpr float64 kStep = 0.001;
// The weight 650 kg x 9.81, and the nose wheel's share 0.35 / 2.35 of it: the centre of mass
// stands 0.35 m ahead of the mains, which are 2.35 m behind the nose wheel.
constexpr float64 kWeight = 6376.5;
constexpr float64 kNoseShare = 0.35 / 2.35;
const char* const kWheels[] = {"nose_wheel", "main_wheel_left", "main_wheel_right"};
// A filtered wheel load that has decayed below this is a wheel off the ground.
constexpr float64 kNoLoad = 0.01;
// The pilot rotates at this airspeed with the yoke pulled back this far, eases it to the climb
// setting once every wheel is off the ground, and holds it there.
constexpr float64 kRotationSpeed = 28.0;
constexpr float64 kYokeRotation = 0.3;
constexpr float64 kYokeClimb = 0.1;
// Pushes of the throttle lever (5 % each) that crack it open for the start and the idle.
constexpr int kIdlePushes = 3;

// What the flight recorded every tenth of a second.
struct sample
{
    float64 time = 0;
    float64 height = 0;          // of the centre of mass above the runway, m
    float64 vertical_speed = 0;  // m/s
    float64 airspeed = 0;        // m/s, still air
    float64 north = 0, east = 0; // m from the place
    float64 energy = 0;          // m g h + m V² / 2, J
    float64 shaft_work = 0;      // integral of the propeller's shaft power since the start, J
    float64 shaft_speed = 0;     // rad/s
};

struct flight
{
    // Phase 1: at rest, idling, brakes set.
    float64 rest_load_sum = 0, rest_nose_load = 0, rest_vertical_speed = 0, idle_speed = 0;
    // Phase 2: full throttle against the brakes.
    float64 braked_travel = 0, full_throttle_speed = 0;
    // Phase 3: take-off roll.
    float64 release_time = 0, liftoff_time = -1, liftoff_airspeed = 0, ground_roll = 0, lateral_offset = 0;
    // Phases 4 and 5 read the record; the cut is the time the magnetos went off.
    float64 cut_time = -1;
    std::vector<sample> record;
    std::string log;
    bool loaded = false;

    // The record nearest to the time.
    const sample& At(float64 time) const
    {
        const auto found = std::lower_bound(record.begin(), record.end(), time - 0.05,
                                            [](const sample& s, float64 t) { return s.time < t; });
        return found == record.end() ? record.back() : *found;
    }
};

class pilot
{
public:
    pilot()
    {
        simtest::options settings;
        settings.runway = true;
        settings.seed = 1;
        settings.step = kStep;
        sim = simtest::simulation::sample("trainer", settings);
        body = sim->element<rigidbody>("airframe");
    }

    bool Ready() const { return sim->loaded() && body; }

    float64 Height() const { return zvvec3::Length(body->position) - kEarthRadius; }
    float64 VerticalSpeed() const
    {
        return zvvec3::Dot(body->velocity, body->position) / zvvec3::Length(body->position);
    }
    float64 Airspeed() const { return zvvec3::Length(body->velocity); }
    float64 ShaftSpeed() const { return sim->value("crankshaft.OutputRotationSpeed"); }
    // The propeller takes this from the crankshaft: the torque through the meter times the speed.
    float64 ShaftPower() const { return -sim->value("propeller_torque.OutputTorque") * ShaftSpeed(); }
    float64 Energy() const
    {
        return body->Mass * (kGravity * Height() + 0.5 * zvvec3::Dot(body->velocity, body->velocity));
    }
    bool OnTheGround() const
    {
        for (const char* wheel : kWheels)
            if (sim->value(std::string(wheel) + ".Load") >= kNoLoad)
                return true;
        return false;
    }

    // Steps for the time, recording every tenth of a second.
    void Fly(float64 seconds, flight& out)
    {
        const int steps = int(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i)
            StepOnce(out);
    }
    void StepOnce(flight& out)
    {
        sim->step();
        shaft_work += ShaftPower() * kStep;
        if (++count % 100 == 0)
        {
            sample s;
            s.time = sim->time();
            s.height = Height();
            s.vertical_speed = VerticalSpeed();
            s.airspeed = Airspeed();
            s.north = body->position.z;
            s.east = body->position.y;
            s.energy = Energy();
            s.shaft_work = shaft_work;
            s.shaft_speed = ShaftSpeed();
            out.record.push_back(s);
        }
    }

    std::unique_ptr<simtest::simulation> sim;
    rigidbody* body = nullptr;
    float64 shaft_work = 0;
    long count = 0;
};

flight Fly()
{
    flight out;
    pilot p;
    out.loaded = p.Ready();
    out.log = p.sim->log();
    if (!out.loaded)
        return out;
    simtest::simulation& sim = *p.sim;

    // Brakes set, master on, magnetos to both, the throttle cracked open, then the key: the
    // starter turns the engine for two seconds.
    sim.send_control("parking_brake_handle", "OnPush");
    sim.send_control("master_switch", "OnPush");
    for (int i = 0; i < 3; ++i)
        sim.send_control("magneto_knob", "OnRotate");
    for (int i = 0; i < kIdlePushes; ++i)
        sim.send_control("throttle_lever", "OnPush");
    p.StepOnce(out);
    sim.send_control("starter_key", "OnPush");
    p.Fly(5.0, out);
    // Three seconds at rest, idling.
    p.Fly(3.0, out);
    for (const char* wheel : kWheels)
        out.rest_load_sum += sim.value(std::string(wheel) + ".Load");
    out.rest_nose_load = sim.value("nose_wheel.Load");
    out.rest_vertical_speed = p.VerticalSpeed();
    out.idle_speed = p.ShaftSpeed();

    // Full throttle against the brakes for five seconds: twenty pushes of the lever.
    const zvvector3d held = p.body->position;
    for (int i = kIdlePushes; i < 20; ++i)
        sim.send_control("throttle_lever", "OnPush");
    p.Fly(5.0, out);
    out.braked_travel = zvvec3::Length(zvvec3::Subtract(p.body->position, held));
    out.full_throttle_speed = p.ShaftSpeed();

    // Brakes off; rotate at the rotation speed, ease the yoke to the climb setting in the air;
    // lift-off is the start of the first second with every wheel off the ground.
    sim.send_control("parking_brake_handle", "OnPush");
    out.release_time = sim.time();
    const zvvector3d start = p.body->position;
    float64 off_since = -1;
    zvvector3d off_at = start;
    bool rotated = false;
    while (sim.time() < out.release_time + 40.0)
    {
        p.StepOnce(out);
        out.lateral_offset = std::max(out.lateral_offset, std::fabs(p.body->position.y - start.y));
        if (!rotated && p.Airspeed() >= kRotationSpeed)
        {
            sim.send_control("yoke", "OnPull", kYokeRotation);
            rotated = true;
        }
        if (p.OnTheGround())
        {
            off_since = -1;
            continue;
        }
        if (off_since < 0)
        {
            sim.send_control("yoke", "OnPull", kYokeClimb);
            off_since = sim.time();
            off_at = p.body->position;
            out.liftoff_airspeed = p.Airspeed();
        }
        if (sim.time() - off_since >= 1.0)
        {
            out.liftoff_time = off_since;
            const zvvector3d roll = zvvec3::Subtract(off_at, start);
            out.ground_roll = std::sqrt(roll.y * roll.y + roll.z * roll.z);
            break;
        }
    }
    if (out.liftoff_time < 0)
        return out;

    // The climb at full throttle, the yoke held; the engine is cut 50 s after lift-off and the
    // glide flown for 30 s more with every control held.
    p.Fly(out.liftoff_time + 50.0 - sim.time(), out);
    for (int i = 0; i < 3; ++i)
        sim.send_control("magneto_knob", "OnStep");
    out.cut_time = sim.time();
    p.Fly(30.0, out);
    return out;
}

class TrainerFlight : public testing::Test
{
protected:
    static void SetUpTestSuite() { flown = std::make_unique<flight>(Fly()); }
    static void TearDownTestSuite() { flown.reset(); }
    static std::unique_ptr<flight> flown;
};
std::unique_ptr<flight> TrainerFlight::flown;
}  // namespace

TEST_F(TrainerFlight, RestsOnItsWheelsIdlingWithTheBrakesSet)
{
    ASSERT_TRUE(flown->loaded) << flown->log;
    const flight& f = *flown;
    const float64 share = f.rest_nose_load / f.rest_load_sum;
    std::printf("[ trainer  ] at rest: loads %.1f N (weight %.1f), nose share %.2f %% (%.2f %%), vertical speed "
                "%.2g m/s, idle %.1f rad/s\n",
                f.rest_load_sum, kWeight, 100 * share, 100 * kNoseShare, f.rest_vertical_speed, f.idle_speed);
    EXPECT_NEAR(f.rest_load_sum, kWeight, 0.01 * kWeight);
    EXPECT_NEAR(share, kNoseShare, 0.02);
    EXPECT_LT(std::fabs(f.rest_vertical_speed), 0.01);
    EXPECT_GT(f.idle_speed, 40.0) << "the engine idles after the start";
}

TEST_F(TrainerFlight, BrakesHoldItAtFullThrottle)
{
    ASSERT_TRUE(flown->loaded) << flown->log;
    std::printf("[ trainer  ] full throttle on the brakes: moved %.3f m in 5 s, crankshaft %.1f rad/s\n",
                flown->braked_travel, flown->full_throttle_speed);
    EXPECT_LT(flown->braked_travel, 0.5);
    EXPECT_GT(flown->full_throttle_speed, flown->idle_speed + 50.0) << "the engine runs up";
}

TEST_F(TrainerFlight, TakesOffWithinTheRollWindows)
{
    ASSERT_TRUE(flown->loaded) << flown->log;
    const flight& f = *flown;
    const float64 roll_time = f.liftoff_time - f.release_time;
    std::printf("[ trainer  ] lift-off %.2f s after the release at %.2f m/s after %.1f m, %.2f m off the line\n",
                roll_time, f.liftoff_airspeed, f.ground_roll, f.lateral_offset);
    ASSERT_GE(f.liftoff_time, 0.0) << "no lift-off within 40 s";
    // Measured: 14.2 s, 35.4 m/s, 289 m.
    EXPECT_GE(roll_time, 12.0);
    EXPECT_LE(roll_time, 17.0);
    EXPECT_GE(f.liftoff_airspeed, 31.0);
    EXPECT_LE(f.liftoff_airspeed, 39.0);
    EXPECT_GE(f.ground_roll, 240.0);
    EXPECT_LE(f.ground_roll, 340.0);
    EXPECT_LT(f.lateral_offset, 15.0);
}

TEST_F(TrainerFlight, ClimbsWithinThePowerOfItsEngine)
{
    ASSERT_TRUE(flown->loaded) << flown->log;
    const flight& f = *flown;
    ASSERT_GE(f.liftoff_time, 0.0) << "no lift-off";
    const sample& begin = f.At(f.liftoff_time + 5.0);
    const sample& end = f.At(f.liftoff_time + 25.0);
    float64 slowest = 1e9, fastest = 0, worst_ratio = 0;
    for (float64 t = begin.time; t + 2.0 <= end.time + 1e-9; t += 2.0)
    {
        const sample& a = f.At(t);
        const sample& b = f.At(t + 2.0);
        const float64 energy_rate = (b.energy - a.energy) / (b.time - a.time);
        const float64 shaft_power = (b.shaft_work - a.shaft_work) / (b.time - a.time);
        worst_ratio = std::max(worst_ratio, energy_rate / shaft_power);
        EXPECT_LT(energy_rate, 1.05 * shaft_power) << "window at " << t - f.liftoff_time << " s";
    }
    for (const sample& s : f.record)
        if (s.time >= begin.time && s.time <= end.time)
        {
            slowest = std::min(slowest, s.airspeed);
            fastest = std::max(fastest, s.airspeed);
        }
    std::printf("[ trainer  ] climb 5 to 25 s after lift-off: %.1f m gained, airspeed %.1f to %.1f m/s, energy rate "
                "at most %.3f of the shaft power (%.1f kW at %.1f rad/s)\n",
                end.height - begin.height, slowest, fastest, worst_ratio,
                (end.shaft_work - begin.shaft_work) / (end.time - begin.time) / 1000, end.shaft_speed);
    // Measured: 118.6 m at 29.9 to 36.9 m/s.
    EXPECT_GE(end.height - begin.height, 100.0);
    EXPECT_LE(end.height - begin.height, 140.0);
    EXPECT_GE(slowest, 27.0);
    EXPECT_LE(fastest, 41.0);
}

TEST_F(TrainerFlight, GlidesWithTheEngineCut)
{
    ASSERT_TRUE(flown->loaded) << flown->log;
    const flight& f = *flown;
    ASSERT_GE(f.cut_time, 0.0) << "no lift-off, no cut";
    const sample& begin = f.At(f.cut_time + 10.0);
    const sample& end = f.At(f.cut_time + 30.0);
    const float64 lost = begin.height - end.height;
    const float64 distance = std::hypot(end.north - begin.north, end.east - begin.east);
    const float64 sink = lost / (end.time - begin.time);
    float64 slowest = 1e9, fastest = 0;
    for (const sample& s : f.record)
        if (s.time >= begin.time && s.time <= end.time)
        {
            slowest = std::min(slowest, s.airspeed);
            fastest = std::max(fastest, s.airspeed);
        }
    std::printf("[ trainer  ] glide 10 to 30 s after the cut: sink %.2f m/s, glide ratio %.2f, airspeed %.1f to %.1f "
                "m/s, height %.1f m at the end, crankshaft %.1f rad/s\n",
                sink, distance / lost, slowest, fastest, end.height, end.shaft_speed);
    // Measured: sink 2.88 m/s, ratio 12.7 (12.6 for the held polar), 31.5 to 42.9 m/s.
    EXPECT_GE(sink, 2.4);
    EXPECT_LE(sink, 3.4);
    EXPECT_GE(distance / lost, 11.0);
    EXPECT_LE(distance / lost, 14.5);
    EXPECT_GE(slowest, 28.0);
    EXPECT_LE(fastest, 47.0);
    EXPECT_GT(end.height, 5.0) << "still in the air";
    for (float64 t = begin.time; t + 2.0 <= end.time + 1e-9; t += 2.0)
        EXPECT_LT(f.At(t + 2.0).energy, f.At(t).energy) << "window at " << t - f.cut_time << " s";
}
