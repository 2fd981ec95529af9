// The trainer's flight envelope in the harness, each figure printed beside the one its own numbers
// give (650 kg, 12.0 m² of wing over a span of 10.4 m, the section's lift slope of 6.28 per radian, a
// maximum lift coefficient of about 1.6, a zero-lift drag coefficient of about 0.038, 56 kW at full
// throttle): the coefficients with the body held at one state while everything else steps, the modes
// flown free with the controls held as its pilot sets them. The expected figures are fixed here, never
// read from the model, so that a wrong input in the description fails them.
#include "flight_envelope.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace trainer_envelope
{
using namespace flight_envelope;

// The sample's own numbers, as its description ships them.
constexpr float64 kMass = 650.0;
constexpr float64 kWingArea = 12.0;
constexpr float64 kSpan = 10.4;
constexpr float64 kAspectRatio = kSpan * kSpan / kWingArea;
// The wing section's lift slope per radian: the airfoil's own, which the description leaves as it is.
constexpr float64 kSectionLiftSlope = 6.28;
constexpr float64 kMaxLift = 1.6;
constexpr float64 kZeroLiftDrag = 0.038;
// The engine's power at full throttle in the climb, W.
constexpr float64 kRatedPower = 56000.0;
constexpr float64 kAltitude = 1000.0;
// The coarsest step that the instruments' own small bodies (compass card, wing tuft) and the
// surfaces' downwash lag (400/s) stay stable at, held or free.
constexpr float64 kStep = 0.0025;
// The pilot moves the controls this often.
constexpr float64 kMoveEvery = 0.02;
const std::vector<std::string> kWings = {"wing_left", "wing_right"};
const std::vector<std::string> kAirframe = {"wing_left",      "wing_right",     "tail",           "fin",
                                            "fuselage_drag",  "nose_gear_drag", "left_gear_drag", "right_gear_drag"};

float64 Weight() { return kMass * 9.80665; }

class trainer
{
public:
    explicit trainer(float64 step, float64 speed, float64 pitch = 0.0, float64 path = 0.0)
    {
        simtest::options where;
        where.altitude = kAltitude;
        where.speed = speed;
        where.seed = 1;
        where.step = step;
        sim = simtest::simulation::sample("trainer", where);
        body = sim->element<rigidbody>("airframe");
        if (Ready())
            Place(*sim, kAltitude, pitch, speed, path);
    }
    bool Ready() const { return sim->loaded() && body; }
    float64 Density() const { return sim->world().GetDensityAt(body->position); }
    float64 DynamicPressure() const { return 0.5 * Density() * zvvec3::Dot(body->velocity, body->velocity); }
    float64 ShaftSpeed() const { return sim->value("crankshaft.OutputRotationSpeed"); }
    float64 ShaftPower() const { return -sim->value("propeller_torque.OutputTorque") * ShaftSpeed(); }
    // The air's and the propeller's force on the body in the last evaluation of the step.
    zvvector3d AirForce() const
    {
        return zvvec3::Subtract(zvvec3::Scale(body->acceleration, body->Mass), body->Weight());
    }

    // The engine turning at its running speed, master and both magnetos on, the lever at the pushes.
    void StartEngine(int pushes)
    {
        sim->set_state("crankshaft", 1, 272.0);
        sim->send_control("master_switch", "OnPush");
        for (int i = 0; i < 3; ++i)
            sim->send_control("magneto_knob", "OnRotate");
        Throttle(pushes);
    }
    void Throttle(int pushes)
    {
        for (int i = 0; i < std::abs(pushes); ++i)
            sim->send_control("throttle_lever", pushes > 0 ? "OnPush" : "OnPull");
    }
    void Stick(float64 elevator, float64 aileron)
    {
        sim->send_control("yoke", "OnPull", std::clamp(elevator, -1.0, 1.0));
        sim->send_control("yoke", "OnRotate", std::clamp(aileron, -1.0, 1.0));
    }

    // The pilot holds the speed with the yoke, as a pilot does: the nose on a pitch that the speed
    // error moves slowly, the yoke on the pitch error; the wings level with the ailerons. For the
    // time; returns the yoke's mean over its last quarter.
    float64 HoldSpeed(float64 target, float64 seconds, float64 start_stick, bool level = false)
    {
        float64 trim = start_stick, attitude = Pitch(*body), sum = 0;
        int counted = 0;
        const int moves = int(std::lround(seconds / kMoveEvery));
        for (int i = 0; i < moves; ++i)
        {
            const float64 error = Airspeed(*body) - target;
            attitude = std::clamp(attitude + 0.1 * error * kMoveEvery, -20.0, 25.0);
            const float64 wanted = std::clamp(attitude + 0.5 * error, -25.0, 30.0);
            trim = std::clamp(trim + 0.01 * (wanted - Pitch(*body)) * kMoveEvery, -1.0, 1.0);
            const float64 elevator =
                std::clamp(trim + 0.04 * (wanted - Pitch(*body)) - 0.02 * PitchRate(*body), -1.0, 1.0);
            const float64 roll_rate = zvvec3::Dot(body->angular_velocity, Axis(*body, 0)) / kDegree;
            Stick(elevator, -0.05 * (Bank(*body) - bank) - 0.02 * roll_rate);
            // Level: a push or pull of the throttle lever every two seconds against the climb.
            if (level && i % 100 == 0 && std::fabs(VerticalSpeed(*body)) > 0.3)
                Throttle(VerticalSpeed(*body) > 0 ? -1 : 1);
            if (i >= moves * 3 / 4)
            {
                sum += elevator;
                ++counted;
            }
            sim->run(kMoveEvery);
        }
        return counted ? sum / counted : trim;
    }

    std::unique_ptr<simtest::simulation> sim;
    rigidbody* body = nullptr;
    float64 bank = 0;  // deg, the pilot's wings-level target
};

// The polar with the body held at each angle of attack at 40 m/s, the engine stopped.
struct polar_point
{
    float64 alpha = 0;                  // rad
    float64 wing_lift = 0, wing_drag = 0;  // coefficients on the wing area
    float64 lift = 0, drag = 0;         // the airframe's, the propeller left out
    float64 total_drag = 0;             // with the stopped propeller
};
struct polar
{
    bool loaded = false;
    std::string log;
    float64 density = 0;
    std::vector<polar_point> points;
    // Fits over the attached range.
    fit wing_lift, wing_drag, airframe_drag, total_drag;
    float64 wing_max = 0;  // the wing's largest lift coefficient
};

constexpr float64 kPolarSpeed = 40.0;
constexpr float64 kHeldFor = 2.5;  // s at each angle: the attachment lag (2.27/s) settles

polar MeasurePolar()
{
    polar out;
    trainer t(kStep, kPolarSpeed);
    out.loaded = t.Ready();
    out.log = t.sim->log();
    if (!out.loaded)
        return out;
    out.density = t.Density();
    const float64 q = 0.5 * out.density * kPolarSpeed * kPolarSpeed * kWingArea;
    // The body stays level; the air comes from below the nose at the angle.
    held_model held = held_model::Of(*t.sim);
    for (int degrees = -4; degrees <= 20; degrees += 2)
    {
        const float64 alpha = degrees * kDegree;
        held.SetVelocity(zvvec3::Add(zvvec3::Scale(Axis(*t.body, 0), kPolarSpeed * std::cos(alpha)),
                                     zvvec3::Scale(Axis(*t.body, 2), -kPolarSpeed * std::sin(alpha))));
        const int steps = int(std::lround(kHeldFor / kStep));
        for (int i = 0; i < steps; ++i)
        {
            held.Restore();
            t.sim->step();
        }
        polar_point p;
        p.alpha = alpha;
        const lift_drag wing = Split(*t.body, ForceOf(*t.sim, *t.body, held, kWings));
        const lift_drag airframe = Split(*t.body, ForceOf(*t.sim, *t.body, held, kAirframe));
        std::vector<std::string> all = kAirframe;
        all.push_back("propeller");
        const lift_drag total = Split(*t.body, ForceOf(*t.sim, *t.body, held, all));
        p.wing_lift = wing.lift / q;
        p.wing_drag = wing.drag / q;
        p.lift = airframe.lift / q;
        p.drag = airframe.drag / q;
        p.total_drag = total.drag / q;
        out.points.push_back(p);
    }
    std::vector<float64> alpha, wing_lift, wing_drag, lift, drag, total;
    for (const polar_point& p : out.points)
        out.wing_max = std::max(out.wing_max, p.wing_lift);
    for (const polar_point& p : out.points)
        if (p.alpha >= -2.5 * kDegree && p.alpha <= 6.5 * kDegree)
        {
            alpha.push_back(p.alpha);
            wing_lift.push_back(p.wing_lift);
            wing_drag.push_back(p.wing_drag);
            lift.push_back(p.lift);
            drag.push_back(p.drag);
            total.push_back(p.total_drag);
        }
    out.wing_lift = Fit(alpha, wing_lift, false);
    out.wing_drag = Fit(wing_lift, wing_drag, true);
    out.airframe_drag = Fit(lift, drag, true);
    out.total_drag = Fit(lift, total, true);
    return out;
}

// Best lift-to-drag ratio of a fitted polar and the lift coefficient it is flown at.
struct best_glide
{
    float64 ratio = 0, lift = 0;
};
best_glide Best(const fit& f) { return {1.0 / (f.c1 + 2.0 * std::sqrt(f.c0 * f.c2)), std::sqrt(f.c0 / f.c2)}; }

class TrainerEnvelope : public testing::Test
{
protected:
    static void SetUpTestSuite() { measured = std::make_unique<polar>(MeasurePolar()); }
    static void TearDownTestSuite() { measured.reset(); }
    static std::unique_ptr<polar> measured;
};
std::unique_ptr<polar> TrainerEnvelope::measured;

TEST_F(TrainerEnvelope, WingLiftSlopeAndInducedDragFollowItsAspectRatio)
{
    ASSERT_TRUE(measured->loaded) << measured->log;
    const polar& p = *measured;
    for (const polar_point& point : p.points)
        std::printf("[ envelope ] trainer alpha %5.1f deg: wing CL %.3f CD %.4f, airframe CL %.3f CD %.4f (%.4f with "
                    "the propeller)\n",
                    point.alpha / kDegree, point.wing_lift, point.wing_drag, point.lift, point.drag,
                    point.total_drag);
    // The lifting line's slope of a wing of that aspect ratio.
    const float64 a0 = kSectionLiftSlope;
    const float64 slope = a0 / (1.0 + a0 / (zvmath::kPi * kAspectRatio));
    const float64 factor = p.wing_drag.c2;
    const float64 efficiency = 1.0 / (zvmath::kPi * kAspectRatio * factor);
    std::printf("[ envelope ] trainer wing lift slope %.3f /rad (a0 %.2f, aspect ratio %.2f: %.3f within 10 %%); "
                "induced-drag factor %.4f (1/(pi e AR) with e 0.7 to 0.95: %.4f to %.4f), e %.3f\n",
                p.wing_lift.c1, a0, kAspectRatio, slope, factor, 1.0 / (zvmath::kPi * 0.95 * kAspectRatio),
                1.0 / (zvmath::kPi * 0.7 * kAspectRatio), efficiency);
    EXPECT_NEAR(p.wing_lift.c1, slope, 0.1 * slope);
    EXPECT_GE(efficiency, 0.7);
    EXPECT_LE(efficiency, 0.95);
}

TEST_F(TrainerEnvelope, BestGlideFollowsItsZeroLiftDragAndSpan)
{
    ASSERT_TRUE(measured->loaded) << measured->log;
    const polar& p = *measured;
    // From the sample's numbers, with the span efficiency the wing measured.
    const float64 efficiency = 1.0 / (zvmath::kPi * kAspectRatio * p.wing_drag.c2);
    const float64 computed_ratio = 0.5 * std::sqrt(zvmath::kPi * efficiency * kAspectRatio / kZeroLiftDrag);
    const float64 computed_lift = std::sqrt(kZeroLiftDrag * zvmath::kPi * efficiency * kAspectRatio);
    const float64 computed_speed = std::sqrt(2.0 * Weight() / (p.density * kWingArea * computed_lift));
    const best_glide best = Best(p.total_drag);
    const float64 speed = std::sqrt(2.0 * Weight() / (p.density * kWingArea * best.lift));
    std::printf("[ envelope ] trainer zero-lift drag %.4f (%.3f within 10 %%), best glide %.2f at CL %.3f and %.1f m/s "
                "(computed %.2f at CL %.3f and %.1f m/s)\n",
                p.total_drag.c0, kZeroLiftDrag, best.ratio, best.lift, speed, computed_ratio, computed_lift,
                computed_speed);
    EXPECT_NEAR(p.total_drag.c0, kZeroLiftDrag, 0.1 * kZeroLiftDrag);
    EXPECT_NEAR(best.ratio, computed_ratio, 0.1 * computed_ratio);
    EXPECT_NEAR(speed, computed_speed, 0.1 * computed_speed);

    // Flown free at that speed with the engine stopped.
    trainer t(kStep, speed, 0.0, 1.0 / best.ratio);
    ASSERT_TRUE(t.Ready()) << t.sim->log();
    const float64 trim = t.HoldSpeed(speed, 30.0, 0.0);
    t.Stick(trim, 0.0);
    const float64 height = Height(*t.body);
    const zvvector3d from = t.body->position;
    t.sim->run(20.0);
    const float64 lost = height - Height(*t.body);
    const zvvector3d moved = zvvec3::Subtract(t.body->position, from);
    const float64 across = std::sqrt(std::max(zvvec3::Dot(moved, moved) - lost * lost, 0.0));
    std::printf("[ envelope ] trainer glide flown at %.1f m/s, yoke %.3f: ratio %.2f, sink %.2f m/s, %.1f m/s at the "
                "end\n",
                speed, trim, across / lost, lost / 20.0, Airspeed(*t.body));
    EXPECT_GT(lost, 0.0);
    EXPECT_NEAR(across / lost, best.ratio, 0.1 * best.ratio);
}

TEST_F(TrainerEnvelope, StallsAtItsOneGStallSpeedAndRecovers)
{
    ASSERT_TRUE(measured->loaded) << measured->log;
    const float64 density = measured->density;
    const float64 computed = std::sqrt(2.0 * Weight() / (density * kWingArea * kMaxLift));
    trainer t(kStep, 1.4 * computed, 0.0, 0.05);
    ASSERT_TRUE(t.Ready()) << t.sim->log();
    t.StartEngine(0);
    const float64 trim = t.HoldSpeed(1.4 * computed, 20.0, 0.0);
    // The yoke drawn back over 30 s, a slow deceleration near 1 g, and held back for 5 s more.
    const float64 weight = t.body->Mass * 9.80665;
    float64 peak_lift = 0, speed_at_peak = 0, stall = 0, slowest = 1e9;
    const float64 start = t.sim->time();
    while (t.sim->time() < start + 35.0)
    {
        const float64 s = std::min((t.sim->time() - start) / 30.0, 1.0);
        t.Stick(trim + s * (1.0 - trim), 0.0);
        t.sim->run(kMoveEvery);
        const float64 lift = Split(*t.body, t.AirForce()).lift;
        const float64 coefficient = lift / (t.DynamicPressure() * kWingArea);
        slowest = std::min(slowest, Airspeed(*t.body));
        if (coefficient > peak_lift)
        {
            peak_lift = coefficient;
            speed_at_peak = Airspeed(*t.body);
            // The speed at which that lift coefficient carries the weight.
            stall = speed_at_peak * std::sqrt(weight / lift);
        }
    }
    std::printf("[ envelope ] trainer stall with the yoke back: CL %.3f (%.2f within 10 %%) at %.1f m/s, slowest %.1f "
                "m/s, 1 g stall speed %.1f m/s (computed %.1f m/s from CL %.2f, within 8 %%); the wing's held maximum "
                "%.3f\n",
                peak_lift, kMaxLift, speed_at_peak, slowest, stall, computed, kMaxLift, measured->wing_max);
    EXPECT_NEAR(peak_lift, kMaxLift, 0.1 * kMaxLift);
    EXPECT_NEAR(stall, computed, 0.08 * computed);
    EXPECT_GE(peak_lift, measured->wing_max) << "the yoke brings the wing to its maximum lift";

    // Recovery: yoke forward and full power until flying again, then eased to a climb.
    t.Throttle(20);
    const float64 pushed_height = Height(*t.body);
    float64 lowest = pushed_height;
    bool flying = false;
    const float64 began = t.sim->time();
    while (t.sim->time() < began + 30.0)
    {
        flying = flying || Airspeed(*t.body) > 1.3 * stall;
        t.Stick(flying ? trim : -0.3, -0.05 * Bank(*t.body));
        t.sim->run(kMoveEvery);
        lowest = std::min(lowest, Height(*t.body));
        if (flying && VerticalSpeed(*t.body) > 0.0)
            break;
    }
    std::printf("[ envelope ] trainer stall recovery: %.1f m lost, climbing %.1f s after the yoke went forward\n",
                pushed_height - lowest, t.sim->time() - began);
    EXPECT_GT(VerticalSpeed(*t.body), 0.0) << "recovered within 30 s";
    EXPECT_LT(pushed_height - lowest, 150.0);
}

// Trimmed in a glide near its best-glide speed with the engine stopped (the phugoid's classic
// period assumes no thrust that changes with the speed; under power the propeller lengthens it): a
// second's pull on the yoke starts the short period, which dies out, and the phugoid, whose period
// is measured between the turning points of its speed.
TEST_F(TrainerEnvelope, PhugoidAndShortPeriod)
{
    constexpr float64 kGlide = 36.0;
    trainer t(kStep, kGlide, 1.0 * kDegree, 0.08);
    ASSERT_TRUE(t.Ready()) << t.sim->log();
    const float64 trim = t.HoldSpeed(kGlide, 40.0, 0.0);
    t.Stick(trim + 0.2, 0.0);
    t.sim->run(1.0);
    t.Stick(trim, 0.0);
    // Pitch rate after the release, each step for 4 s.
    float64 first_peak = 0, late_peak = 0;
    const float64 released = t.sim->time();
    while (t.sim->time() < released + 4.0)
    {
        t.sim->step();
        const float64 rate = std::fabs(PitchRate(*t.body));
        if (t.sim->time() < released + 1.0)
            first_peak = std::max(first_peak, rate);
        else if (t.sim->time() > released + 2.5)
            late_peak = std::max(late_peak, rate);
    }
    // The phugoid: speed peaks over the next 70 s.
    std::vector<float64> speeds, times;
    const float64 begin = t.sim->time();
    while (t.sim->time() < begin + 70.0)
    {
        t.sim->run(0.1);
        speeds.push_back(Airspeed(*t.body));
        times.push_back(t.sim->time());
    }
    // Its turning points: the fastest or slowest within 1.5 s either side.
    std::vector<float64> turns;
    for (size_t i = 15; i + 15 < speeds.size(); ++i)
    {
        const auto from = speeds.begin() + long(i) - 15, to = speeds.begin() + long(i) + 16;
        if (speeds[i] == *std::max_element(from, to) || speeds[i] == *std::min_element(from, to))
            turns.push_back(times[i]);
    }
    const float64 mean_speed = std::accumulate(speeds.begin(), speeds.end(), 0.0) / float64(speeds.size());
    const float64 computed = zvmath::kPi * std::sqrt(2.0) * mean_speed / 9.80665;
    const float64 period = turns.size() >= 2 ? 2.0 * (turns.back() - turns.front()) / float64(turns.size() - 1) : 0.0;
    std::printf("[ envelope ] trainer short period: pitch rate %.2f deg/s after the pull, %.2f deg/s 2.5 to 4 s "
                "later; phugoid period %.1f s over %zu turning points at %.1f m/s (computed %.1f s), yoke %.3f\n",
                first_peak, late_peak, period, turns.size(), mean_speed, computed, trim);
    EXPECT_GT(first_peak, 2.0) << "the pull moved the nose";
    EXPECT_LT(late_peak, 0.3 * first_peak) << "the short period dies out";
    ASSERT_GE(turns.size(), 3u);
    EXPECT_NEAR(period, computed, 0.15 * computed);
}

// Full throttle in a climb at 36 m/s: the shaft power against the engine's figure, the climb rate
// against the power the propeller turns into thrust less the airframe's drag at that lift.
TEST_F(TrainerEnvelope, FullThrottlePowerAndClimb)
{
    ASSERT_TRUE(measured->loaded) << measured->log;
    constexpr float64 kClimb = 36.0;
    trainer t(kStep, kClimb, 5.0 * kDegree, -0.05);
    ASSERT_TRUE(t.Ready()) << t.sim->log();
    t.StartEngine(20);
    const float64 trim = t.HoldSpeed(kClimb, 30.0, 0.0);
    t.Stick(trim, 0.0);
    float64 power = 0, thrust = 0, drag = 0, speed = 0;
    int samples = 0;
    const float64 height = Height(*t.body);
    // Every step: the engine's torque ripples with the crank angle.
    const int steps = int(std::lround(10.0 / kStep));
    for (int i = 0; i < steps; ++i)
    {
        t.sim->step();
        power += t.ShaftPower();
        if (i % 8 != 0)
            continue;
        const zvvector3d along = Unit(t.body->velocity);
        const float64 q = t.DynamicPressure() * kWingArea;
        const float64 lift = Weight() * std::cos(std::asin(VerticalSpeed(*t.body) / Airspeed(*t.body))) / q;
        const fit& f = measured->airframe_drag;
        thrust += zvvec3::Dot(ForceNow(*t.sim, *t.body, {"propeller"}), along);
        drag += q * (f.c0 + f.c1 * lift + f.c2 * lift * lift);
        speed += Airspeed(*t.body);
        ++samples;
    }
    power /= steps;
    thrust /= samples;
    drag /= samples;
    speed /= samples;
    const float64 climb = (Height(*t.body) - height) / 10.0;
    const float64 efficiency = thrust * speed / power;
    const float64 computed = (power * efficiency - drag * speed) / Weight();
    std::printf("[ envelope ] trainer full throttle at %.1f m/s: shaft power %.1f kW (%.1f kW), %.0f rad/s, thrust "
                "%.0f N, propeller efficiency %.3f, drag %.0f N; climb %.2f m/s (computed %.2f m/s), yoke %.3f\n",
                speed, power / 1000, kRatedPower / 1000, t.ShaftSpeed(), thrust, efficiency, drag, climb, computed,
                trim);
    EXPECT_NEAR(power, kRatedPower, 0.1 * kRatedPower);
    EXPECT_GT(efficiency, 0.5);
    EXPECT_LT(efficiency, 0.9);
    EXPECT_NEAR(climb, computed, 0.15 * computed);
}

// Trimmed for level cruise at its cruise speed with the wings held level, then let go with either
// wing 5 deg low: the dihedral keeps the wings within 10 deg of level for a minute.
TEST_F(TrainerEnvelope, HoldsItsWingsLevelHandsOff)
{
    constexpr float64 kCruise = 50.0;
    for (const float64 released : {5.0, -5.0})
    {
        trainer t(kStep, kCruise, 1.0 * kDegree, 0.0);
        ASSERT_TRUE(t.Ready()) << t.sim->log();
        t.StartEngine(14);
        const float64 trim = t.HoldSpeed(kCruise, 40.0, 0.0, true);
        t.bank = released;
        t.HoldSpeed(kCruise, 5.0, trim);
        t.Stick(trim, 0.0);
        float64 worst = 0, at = 0;
        const float64 begin = t.sim->time();
        const float64 height = Height(*t.body);
        while (t.sim->time() < begin + 60.0)
        {
            t.sim->run(0.1);
            if (std::fabs(Bank(*t.body)) > std::fabs(worst))
            {
                worst = Bank(*t.body);
                at = t.sim->time() - begin;
            }
        }
        std::printf("[ envelope ] trainer let go at %+.0f deg of bank for 60 s: worst bank %.1f deg at %.1f s, bank "
                    "%.1f deg and %+.1f m from the start height at the end, yoke %.3f, throttle %.2f\n",
                    released, worst, at, Bank(*t.body), Height(*t.body) - height, trim,
                    t.sim->value("throttle.Output"));
        EXPECT_LE(std::fabs(worst), 10.0) << "let go at " << released << " deg";
    }
}
}  // namespace trainer_envelope
