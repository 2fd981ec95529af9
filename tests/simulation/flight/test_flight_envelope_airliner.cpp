// The airliner's flight envelope in the harness, each figure printed beside the one its own numbers
// give (60000 kg, 131.3 m² of wing over a span of 34 m, the section's lift slope of 6.28 per radian,
// a smallest drag coefficient of 0.021; fixed here, never read from the model): the clean polar and
// the landing configuration's maximum lift and lift-to-drag ratio with the airframe held at one state
// while everything else steps, and the approach flown free at 1.23 times the stall speed under the
// autopilot and autothrust, the flaps and slats set by the flap lever.
#include "flight_envelope.h"
#include "simulation/engines/station_turbofan.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace airliner_envelope
{
using namespace flight_envelope;

constexpr float64 kMass = 60000.0;
constexpr float64 kWingArea = 131.3;
constexpr float64 kSpan = 34.0;
constexpr float64 kAspectRatio = kSpan * kSpan / kWingArea;
// The wing section's lift slope per radian: the airfoil's own, which the description leaves as it is.
constexpr float64 kSectionLiftSlope = 6.28;
// The smallest drag coefficient of its clean polar.
constexpr float64 kZeroLiftDrag = 0.021;
constexpr float64 kKnot = 0.5144444444444445;
constexpr float64 kSeaLevelDensity = 1.225;
constexpr float64 kHeldStep = 0.002;
constexpr float64 kPolarAltitude = 3048.0;
constexpr float64 kPolarSpeed = 128.6;
constexpr float64 kLandingAltitude = 600.0;
// The autothrust's least lever on the approach: clear of its idle stop at 0.
constexpr float64 kAboveIdle = 0.1;
const std::vector<std::string> kWings = {"wing_left", "wing_right"};
const std::vector<std::string> kAirframe = {"wing_left", "wing_right", "tail", "fin", "fuselage_drag"};

float64 Weight() { return kMass * 9.80665; }

struct polar_point
{
    float64 alpha = 0;
    float64 wing_lift = 0, wing_drag = 0, lift = 0, drag = 0;
};

std::unique_ptr<simtest::simulation> Airliner(float64 altitude, float64 speed, float64 pitch)
{
    simtest::options where;
    where.altitude = altitude;
    where.speed = speed;
    where.seed = 1;
    where.step = kHeldStep;
    std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner", where);
    if (sim->loaded())
        Place(*sim, altitude, pitch, speed, 0.0);
    return sim;
}

rigidbody* Airframe(simtest::simulation& sim) { return sim.body("airframe"); }

// The flap lever moved detent by detent into its last, the drives then set where the selector sends
// them (they would take half a minute to run there).
void LandingConfiguration(simtest::simulation& sim)
{
    for (int i = 0; i < 4; ++i)
    {
        sim.send_control("flap_lever", "OnPush");
        sim.step(2);
    }
    // The flaps follow once the slats are out.
    sim.set_state("slat_drive", 0, sim.value("flap_selector.OutputSlatTarget"));
    sim.step(2);
    sim.set_state("flap_drive", 0, sim.value("flap_selector.OutputFlapTarget"));
    sim.step(2);
}

// The body held level with the air arriving at each angle, for the time at each.
std::vector<polar_point> Polar(simtest::simulation& sim, float64 speed, int from, int to, float64 hold)
{
    std::vector<polar_point> points;
    rigidbody& body = *Airframe(sim);
    const float64 q = 0.5 * sim.world().GetDensityAt(body.position) * speed * speed * kWingArea;
    held_model held = held_model::Of(sim);
    for (int degrees = from; degrees <= to; ++degrees)
    {
        const float64 alpha = degrees * kDegree;
        held.SetVelocity(zvvec3::Add(zvvec3::Scale(Axis(body, 0), speed * std::cos(alpha)),
                                     zvvec3::Scale(Axis(body, 2), -speed * std::sin(alpha))));
        const int steps = int(std::lround(hold / kHeldStep));
        for (int i = 0; i < steps; ++i)
        {
            held.Restore();
            sim.step();
        }
        const lift_drag wing = Split(body, ForceOf(sim, body, held, kWings));
        const lift_drag airframe = Split(body, ForceOf(sim, body, held, kAirframe));
        points.push_back({alpha, wing.lift / q, wing.drag / q, airframe.lift / q, airframe.drag / q});
    }
    return points;
}

TEST(AirlinerEnvelope, CleanPolarFollowsItsAspectRatioAndZeroLiftDrag)
{
    const std::unique_ptr<simtest::simulation> sim = Airliner(kPolarAltitude, kPolarSpeed, 0.0);
    ASSERT_TRUE(sim->loaded() && Airframe(*sim)) << sim->log();
    const float64 density = sim->world().GetDensityAt(Airframe(*sim)->position);
    const std::vector<polar_point> points = Polar(*sim, kPolarSpeed, -2, 6, 0.4);
    std::vector<float64> alpha, wing_lift, wing_drag, lift, drag;
    float64 least_drag = 1e9;
    for (const polar_point& p : points)
    {
        least_drag = std::min(least_drag, p.drag);
        std::printf("[ envelope ] airliner clean, alpha %4.1f deg: wing CL %.3f CD %.4f, airframe CL %.3f CD %.4f\n",
                    p.alpha / kDegree, p.wing_lift, p.wing_drag, p.lift, p.drag);
        alpha.push_back(p.alpha);
        wing_lift.push_back(p.wing_lift);
        wing_drag.push_back(p.wing_drag);
        lift.push_back(p.lift);
        drag.push_back(p.drag);
    }
    const fit slope_fit = Fit(alpha, wing_lift, false);
    const fit wing_polar = Fit(wing_lift, wing_drag, true);
    const fit airframe_polar = Fit(lift, drag, true);
    const float64 a0 = kSectionLiftSlope;
    const float64 slope = a0 / (1.0 + a0 / (zvmath::kPi * kAspectRatio));
    const float64 efficiency = 1.0 / (zvmath::kPi * kAspectRatio * wing_polar.c2);
    const float64 best = 1.0 / (airframe_polar.c1 + 2.0 * std::sqrt(airframe_polar.c0 * airframe_polar.c2));
    const float64 best_lift = std::sqrt(airframe_polar.c0 / airframe_polar.c2);
    const float64 best_speed = std::sqrt(2.0 * Weight() / (density * kWingArea * best_lift));
    const float64 computed = 0.5 * std::sqrt(zvmath::kPi * efficiency * kAspectRatio / kZeroLiftDrag);
    const float64 computed_lift = std::sqrt(kZeroLiftDrag * zvmath::kPi * efficiency * kAspectRatio);
    const float64 computed_speed = std::sqrt(2.0 * Weight() / (density * kWingArea * computed_lift));
    std::printf("[ envelope ] airliner wing lift slope %.3f /rad (a0 %.2f, aspect ratio %.2f: %.3f within 10 %%); "
                "induced-drag factor %.4f, e %.3f; zero-lift drag %.4f, smallest %.4f (%.3f within 10 %%); best L/D "
                "%.2f at CL %.3f, %.1f m/s (computed %.2f at CL %.3f, %.1f m/s)\n",
                slope_fit.c1, a0, kAspectRatio, slope, wing_polar.c2, efficiency, airframe_polar.c0, least_drag,
                kZeroLiftDrag, best, best_lift, best_speed, computed, computed_lift, computed_speed);
    EXPECT_NEAR(slope_fit.c1, slope, 0.1 * slope);
    EXPECT_GE(efficiency, 0.7);
    EXPECT_LE(efficiency, 0.95);
    EXPECT_NEAR(least_drag, kZeroLiftDrag, 0.1 * kZeroLiftDrag);
    EXPECT_NEAR(best, computed, 0.1 * computed);
    EXPECT_NEAR(best_speed, computed_speed, 0.1 * computed_speed);
}

// The engines' thrust along their axes, N: each gas path's thrust scaled as the turbofan scales it at
// the airframe's height.
float64 EngineThrust(simtest::simulation& sim)
{
    float64 sum = 0.0;
    for (const char* name : {"engine1", "engine2"})
        if (const turbofan* engine = sim.element<turbofan>(name))
            sum += engine->GetThrust() * engine->MaximumThrust *
                   (Height(*Airframe(sim)) * turbofan::kForcePerAltitude + turbofan::kForceAtSeaLevel);
    return sum;
}

// At 60 t with the lever in its last detent the wing's maximum lift gives a 1 g stall speed of 105
// to 125 kt and, at 1.23 times that, a lift-to-drag ratio of 8 to 10, as flaps and slats of its class
// give; the autopilot and autothrust then fly the approach level at that speed, the engines above
// idle.
TEST(AirlinerEnvelope, LandingConfigurationStallAndApproach)
{
    float64 stall = 0, max_lift = 0, approach_alpha = 0, approach_ratio = 0;
    {
        const std::unique_ptr<simtest::simulation> sim = Airliner(kLandingAltitude, 80.0, 0.0);
        ASSERT_TRUE(sim->loaded() && Airframe(*sim)) << sim->log();
        LandingConfiguration(*sim);
        std::printf("[ envelope ] airliner landing configuration: configuration %.0f, slats %.1f deg, flaps %.1f deg\n",
                    sim->value("flap_selector.Output"), sim->value("slat_drive.Output") / kDegree,
                    sim->value("flap_drive.Output") / kDegree);
        EXPECT_EQ(sim->value("flap_selector.Output"), 5.0);
        EXPECT_GT(sim->value("wing_left.Flap1Control"), 0.5);
        const float64 density = sim->world().GetDensityAt(Airframe(*sim)->position);
        const std::vector<polar_point> points = Polar(*sim, 80.0, 0, 20, 2.0);
        float64 alpha_at_max = 0;
        for (const polar_point& p : points)
        {
            std::printf("[ envelope ] airliner landing, alpha %4.1f deg: wing CL %.3f, airframe CL %.3f CD %.4f\n",
                        p.alpha / kDegree, p.wing_lift, p.lift, p.drag);
            if (p.lift > max_lift)
            {
                max_lift = p.lift;
                alpha_at_max = p.alpha;
            }
        }
        // Equivalent airspeed: the stall speed as the airspeed indicator shows it.
        stall = std::sqrt(2.0 * Weight() / (kSeaLevelDensity * kWingArea * max_lift));
        const float64 approach_lift = max_lift / (1.23 * 1.23);
        float64 approach_drag = 0;
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i - 1].lift <= approach_lift && points[i].lift > approach_lift)
            {
                const float64 f = (approach_lift - points[i - 1].lift) / (points[i].lift - points[i - 1].lift);
                approach_alpha = points[i - 1].alpha + f * (points[i].alpha - points[i - 1].alpha);
                approach_drag = points[i - 1].drag + f * (points[i].drag - points[i - 1].drag);
            }
        approach_ratio = approach_drag > 0 ? approach_lift / approach_drag : 0.0;
        std::printf("[ envelope ] airliner landing stall: CL max %.3f at %.0f deg, 1 g stall speed %.1f kt, approach "
                    "%.1f kt at %.1f deg, CL %.3f CD %.4f, L/D %.2f (8 to 10) (density %.4f)\n",
                    max_lift, alpha_at_max / kDegree, stall / kKnot, 1.23 * stall / kKnot, approach_alpha / kDegree,
                    approach_lift, approach_drag, approach_ratio, density);
        EXPECT_GE(stall / kKnot, 105.0);
        EXPECT_LE(stall / kKnot, 125.0);
        EXPECT_GE(approach_ratio, 8.0);
        EXPECT_LE(approach_ratio, 10.0);
    }

    // The approach, level at 600 m.
    const float64 density = 1.225 * std::pow(1.0 - 2.25577e-5 * kLandingAltitude, 4.2559);
    const float64 approach = 1.23 * stall * std::sqrt(kSeaLevelDensity / density);
    const std::unique_ptr<simtest::simulation> sim = Airliner(kLandingAltitude, approach, approach_alpha);
    ASSERT_TRUE(sim->loaded() && Airframe(*sim)) << sim->log();
    LandingConfiguration(*sim);
    simtest::engage_airliner_autopilot(*sim, [&](float64 seconds) { sim->run(seconds); }, 0.5, 8.0);
    rigidbody& body = *Airframe(*sim);
    // The autopilot takes a minute to settle the pitch of the new configuration.
    sim->run(60.0);
    const float64 height = Height(body);
    float64 slowest = 1e9, fastest = 0, lowest = 1e9, highest = -1e9, least_lever = 1e9, thrust = 0;
    int samples = 0;
    const float64 begin = sim->time();
    while (sim->time() < begin + 30.0)
    {
        sim->run(0.1);
        least_lever = std::min({least_lever, sim->value("autopilot.OutputThrottle0"),
                                sim->value("autopilot.OutputThrottle1")});
        thrust += EngineThrust(*sim);
        ++samples;
        const float64 indicated = sim->value("airspeed_indicator.IndicatedAirspeed");
        slowest = std::min(slowest, indicated);
        fastest = std::max(fastest, indicated);
        lowest = std::min(lowest, Height(body) - height);
        highest = std::max(highest, Height(body) - height);
    }
    thrust /= samples;
    std::printf("[ envelope ] airliner approach at %.1f kt indicated (1.23 x %.1f kt): %.1f to %.1f kt, height %+.1f "
                "to %+.1f m, pitch %.1f deg; thrust levers at least %.3f, thrust %.1f kN (the weight over the held "
                "L/D: %.1f kN)\n",
                1.23 * stall / kKnot, stall / kKnot, slowest / kKnot, fastest / kKnot, lowest, highest, Pitch(body),
                least_lever, thrust / 1000, Weight() / approach_ratio / 1000);
    EXPECT_GT(slowest, 1.15 * stall) << "well clear of the stall";
    EXPECT_LT(fastest, 1.32 * stall);
    EXPECT_LT(highest - lowest, 30.0);
    EXPECT_GT(least_lever, kAboveIdle) << "the approach needs thrust";
}
}  // namespace airliner_envelope
