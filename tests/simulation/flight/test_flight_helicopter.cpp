// The helicopter flown in the harness as its pilot flies it: the turboshaft lit by its engine
// control's start sequence, the grip opened so that the governor runs the rotor up to 40 rad/s,
// a climb to 30 m, the drift trimmed out with cyclic nudges, the sticks centred, the collective
// found by bisection for a level hover, then 20 s with every control held. The windows come from
// the sample's numbers: 1100 kg on a rotor of 5 m radius gives a wash of 7.49 m/s and an ideal
// hover power of 80.8 kW.
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/engines/rotor_stabilisers.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Named: the suite builds its sources as one unit.
namespace helicopter_flight
{
constexpr float64 kStep = 0.001;
constexpr float64 kMass = 1100.0;
constexpr float64 kGravity = 9.81;
constexpr float64 kDensity = 1.225;
constexpr float64 kRadius = 5.0;
constexpr float64 kRotorSpeed = 40.0;
constexpr float64 kHoverHeight = 30.0;

// Momentum theory in the hover: v_h = sqrt(mg / (2 rho pi R^2)), ideal power mg v_h.
float64 HoverWash() { return std::sqrt(kMass * kGravity / (2 * kDensity * zvmath::kPi * kRadius * kRadius)); }
float64 IdealPower() { return kMass * kGravity * HoverWash(); }

float64 Deg(float64 radians) { return radians * 180.0 / zvmath::kPi; }

// Every element's continuous and discrete states, to fly the same stretch again from one moment.
struct snapshot
{
    std::vector<std::vector<float64>> continuous, discrete;
};

snapshot Take(simtest::simulation& sim)
{
    snapshot s;
    for (zvuniverse* element : sim.model().DynamicObjects)
    {
        s.continuous.emplace_back(size_t(std::max<int64>(element->ny, 0)));
        s.discrete.emplace_back(size_t(std::max<int64>(element->nz, 0)));
        if (element->ny > 0)
            element->GetContinuousState(s.continuous.back().data());
        if (element->nz > 0)
            element->GetDiscreteState(s.discrete.back().data());
    }
    return s;
}

void Restore(simtest::simulation& sim, const snapshot& s)
{
    size_t i = 0;
    for (zvuniverse* element : sim.model().DynamicObjects)
    {
        if (element->ny > 0)
            element->SetContinuousState(sim.time(), s.continuous[i].data());
        if (element->nz > 0)
            element->SetDiscreteState(s.discrete[i].data());
        ++i;
    }
}

class pilot
{
public:
    explicit pilot(simtest::simulation& s) : sim(s)
    {
        unit = sim.element<flybarless>("flybarless_unit");
        body = unit ? unit->Body : nullptr;
    }
    bool Ready() const { return body != nullptr; }

    zvvector3d Axis(int row) const
    {
        const zvmatrix3d& m = body->rotation;
        return {m.m[3 * row], m.m[3 * row + 1], m.m[3 * row + 2]};
    }
    // The world's x axis is up at the place; z north, y east.
    float64 Height() const { return body->position.x - ground; }
    float64 VerticalSpeed() const { return body->velocity.x; }
    float64 Pitch() const { return std::asin(Axis(0).x); }  // nose up
    float64 Roll() const { return std::asin(Axis(1).x); }   // right side down
    float64 Heading() const { return std::atan2(Axis(0).y, Axis(0).z); }
    float64 North() const { return body->position.z; }
    float64 East() const { return body->position.y; }
    float64 RotorSpeed() const { return sim.value("rotor_speed.Output"); }
    float64 RotorPower() const { return sim.value("mast_torque.OutputTorque") * RotorSpeed(); }

    void Stick(const char* axis, float64 value) { sim.send(axis, value, control_message_record::kValue); }

    // The start as the crew runs it, then the grip wide open with the collective down.
    bool StartAndRunUp()
    {
        ground = body->position.x;
        return simtest::run_up_helicopter(sim);
    }

    // The collective as the pilot works it towards a height.
    void HoldHeight(float64 height) { simtest::helicopter_collective(sim, *body, ground, height); }

    // Up to the hover height, the cyclic tilting the disc against the drift.
    void ClimbTo(float64 height, float64 seconds)
    {
        for (int i = 0; i < int(seconds * 10); ++i)
        {
            simtest::helicopter_level_disc(sim, *body);
            HoldHeight(height);
            sim.run(0.1);
        }
        simtest::helicopter_centre_cyclic(sim);
    }

    // The hover trimmed as a pilot trims it: the flybarless unit holds whatever attitude it is given,
    // so each second the drift's speed and acceleration are read, and the attitude that brings the
    // speed down is nudged in with a short stick pulse; the sticks are centred between pulses.
    void TrimHover(float64 height, int rounds)
    {
        // A stick beyond the unit's small dead band turns the held attitude at its cyclic rate.
        constexpr float64 kWindow = 1.0, kLag = 2.0, kPulse = 0.1;
        const float64 nudge_rate = unit->CyclicRate * (kPulse - 0.02);
        zvvector3d v0 = body->velocity;
        for (int round = 0; round < rounds; ++round)
        {
            HoldHeight(height);
            sim.run(kWindow);
            const zvvector3d v = body->velocity;
            const zvvector3d a = zvvec3::Scale(zvvec3::Subtract(v, v0), 1.0 / kWindow);
            v0 = v;
            // Horizontal forward and left; nose up tilts the thrust back, right side down to the right.
            zvvector3d forward = Axis(0), left = Axis(1);
            forward.x = left.x = 0.0;
            zvvec3::NormalizeIfLong(forward);
            zvvec3::NormalizeIfLong(left);
            const float64 nose_up = (zvvec3::Dot(a, forward) + zvvec3::Dot(v, forward) / kLag) / kGravity;
            const float64 right_down = (zvvec3::Dot(a, left) + zvvec3::Dot(v, left) / kLag) / kGravity;
            // Positive cyclic pitch lowers the nose, positive cyclic roll the right side.
            Nudge(std::clamp(-nose_up, -0.05, 0.05) / nudge_rate, std::clamp(right_down, -0.05, 0.05) / nudge_rate,
                  kPulse);
        }
    }

    // Both sticks deflected by the pulse for the given times (sign gives the side), then centred.
    void Nudge(float64 pitch_time, float64 roll_time, float64 pulse)
    {
        const int pitch_steps = int(std::lround(std::abs(pitch_time) / kStep));
        const int roll_steps = int(std::lround(std::abs(roll_time) / kStep));
        Stick("CyclicPitch", pitch_steps > 0 ? std::copysign(pulse, pitch_time) : 0.0);
        Stick("CyclicRoll", roll_steps > 0 ? std::copysign(pulse, roll_time) : 0.0);
        for (int i = 0; i < std::max(pitch_steps, roll_steps); ++i)
        {
            sim.step();
            if (i + 1 == pitch_steps)
                Stick("CyclicPitch", 0.0);
            if (i + 1 == roll_steps)
                Stick("CyclicRoll", 0.0);
        }
    }

    simtest::simulation& sim;
    flybarless* unit = nullptr;
    rigidbody* body = nullptr;
    float64 ground = 0.0;
};

TEST(HelicopterFlight, HoversOutOfGroundEffectWithItsControlsHeld)
{
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    settings.step = kStep;
    const std::unique_ptr<simtest::simulation> heli = simtest::simulation::sample("helicopter", settings);
    simtest::simulation& sim = *heli;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    pilot crew(sim);
    ASSERT_TRUE(crew.Ready());
    ASSERT_TRUE(crew.StartAndRunUp()) << "the start ends within 60 s";
    EXPECT_GT(sim.value("engine.OutputBurning"), 0.5);
    EXPECT_GT(crew.RotorSpeed(), 0.9 * kRotorSpeed) << "run up on the ground";

    crew.ClimbTo(kHoverHeight, 60.0);
    crew.TrimHover(kHoverHeight, 15);
    sim.run(2.0);
    const snapshot hover = Take(sim);
    const float64 collective = sim.value("collective.Output");

    // The collective for no mean vertical speed over 5 s, bisected from the same moment each time.
    float64 low = collective - 0.2, high = collective + 0.2;
    for (int i = 0; i < 7; ++i)
    {
        const float64 middle = 0.5 * (low + high);
        Restore(sim, hover);
        sim.call("collective.Set", middle);
        const float64 from = crew.Height();
        sim.run(5.0);
        (crew.Height() > from ? high : low) = middle;
    }
    Restore(sim, hover);
    sim.call("collective.Set", 0.5 * (low + high));

    const float64 height0 = crew.Height(), heading0 = crew.Heading();
    const float64 north0 = crew.North(), east0 = crew.East();
    float64 height_dev = 0, pitch_max = 0, roll_max = 0, heading_dev = 0, drift = 0;
    float64 speed_min = 1e9, speed_max = 0, wash_sum = 0, power_sum = 0;
    const int steps = int(std::lround(20.0 / kStep));
    for (int i = 0; i < steps; ++i)
    {
        sim.step();
        height_dev = std::max(height_dev, std::abs(crew.Height() - height0));
        pitch_max = std::max(pitch_max, std::abs(crew.Pitch()));
        roll_max = std::max(roll_max, std::abs(crew.Roll()));
        heading_dev = std::max(heading_dev, std::abs(std::remainder(crew.Heading() - heading0, 2 * zvmath::kPi)));
        drift = std::max(drift, std::hypot(crew.North() - north0, crew.East() - east0));
        speed_min = std::min(speed_min, crew.RotorSpeed());
        speed_max = std::max(speed_max, crew.RotorSpeed());
        wash_sum += sim.state("main_rotor_inflow", 2);
        power_sum += crew.RotorPower();
    }
    const float64 wash = wash_sum / steps, power = power_sum / steps;
    std::printf("[ heli     ] collective %.3f from %.1f m; over 20 s: height within %.2f m (hover: 3), pitch %.1f deg and "
                "roll %.1f deg (10), heading %.1f deg (30), drift %.1f m (15), rotor %.2f to %.2f rad/s (38 to 42), "
                "wash %.2f m/s (%.2f +-10 %%), main-rotor power %.1f kW (%.1f to %.1f)\n",
                0.5 * (low + high), height0, height_dev, Deg(pitch_max), Deg(roll_max), Deg(heading_dev), drift,
                speed_min, speed_max, wash, HoverWash(), power / 1000, IdealPower() / 0.85 / 1000,
                IdealPower() / 0.4 / 1000);

    EXPECT_GE(height0, 25.0) << "out of ground effect";
    EXPECT_LT(height_dev, 3.0);
    EXPECT_LT(Deg(pitch_max), 10.0);
    EXPECT_LT(Deg(roll_max), 10.0);
    EXPECT_LT(Deg(heading_dev), 30.0);
    EXPECT_GT(speed_min, 0.95 * kRotorSpeed);
    EXPECT_LT(speed_max, 1.05 * kRotorSpeed);
    EXPECT_NEAR(wash, HoverWash(), 0.1 * HoverWash());
    // Above momentum theory's ideal with a figure of merit of at least 0.4; measured 145.7 kW.
    EXPECT_GT(power, IdealPower() / 0.85);
    EXPECT_LT(power, IdealPower() / 0.4);
    EXPECT_NEAR(power, 145700.0, 0.12 * 145700.0);
    // Measured 0.333: the blade pitch that carries the weight at 40 rad/s moves it by more than the
    // bisection's 0.003.
    EXPECT_NEAR(0.5 * (low + high), 0.333, 0.01);
    EXPECT_LT(drift, 15.0);
}
}  // namespace helicopter_flight
