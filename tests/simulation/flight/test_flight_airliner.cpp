// The airliner flown by its advanced autopilot in the harness: placed in level cruise at 3048 m and
// 128.6 m/s, the directors and the autopilot engaged from the glare shield, then holds, altitude
// captures by vertical speed and by level change and heading captures, every panel message sent as
// the cockpit control's record. Every step is recorded; a failing window prints the track around
// the failing moment.
#include "flight_airliner.h"
#include "flight_navigation_data.h"
#include "foundation/zvlink.h"
#include "foundation/zvmemory.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace airliner_flight
{
// The names of the elements with a continuous state that is not a finite number, or "".
std::string NotFinite(const simtest::simulation& sim)
{
    std::string names;
    for (const zvuniverse* element : sim.not_finite())
        names += zvtest::Narrow(element->Name) + " ";
    return names;
}

// The worst step of the track from the step on by the measure, and its value.
template <typename F>
std::pair<std::size_t, float64> Worst(const std::vector<frame>& track, std::size_t from, std::size_t to, F measure)
{
    std::pair<std::size_t, float64> worst{from, 0.0};
    for (std::size_t i = from; i < std::min(to, track.size()); ++i)
    {
        const float64 m = std::fabs(measure(track[i]));
        if (m > worst.second)
            worst = {i, m};
    }
    return worst;
}

void Count(void* counter, float64) { ++*static_cast<int*>(counter); }

// The capture begins where 0.11 (selected - altitude - 5 vz) first falls below the climb rate.
bool CaptureDue(const frame& f) { return 0.11 * (f.selected - f.altitude - 5.0 * f.vertical_speed) < f.vertical_speed; }

// A climb of 304.8 m begun by the command, then captured and held: the capture rule, the level-off
// within 6.096 m, no overshoot beyond 30 m, and 60 s after the level-off within 15 m.
void ChecksTheCapture(airliner& a, std::size_t commanded, const std::string& climb_mode)
{
    const std::string sequence = airliner::Sequence(a.vertical, commanded);
    const std::size_t climbing = airliner::First(a.vertical, climb_mode, commanded);
    const std::size_t capture = airliner::First(a.vertical, "ALT_CAPT", commanded);
    ASSERT_LT(climbing, a.track.size()) << sequence << a.Around(commanded);
    ASSERT_LT(capture, a.track.size()) << sequence << a.Around(a.track.size() - 1);
    const std::size_t level = airliner::First(a.vertical, "ALT", capture);
    ASSERT_LT(level, a.track.size()) << sequence << a.Around(capture);
    EXPECT_EQ(airliner::Sequence(a.vertical, climbing), climb_mode + " -> ALT_CAPT -> ALT") << a.Around(level);

    const frame& at = a.track[capture];
    const frame& before = a.track[capture - 1];
    const float64 target = at.selected;
    EXPECT_TRUE(CaptureDue(at)) << a.Around(capture);
    EXPECT_FALSE(CaptureDue(before)) << a.Around(capture - 1);
    EXPECT_LT(std::fabs(a.track[level].altitude - target), 6.096) << a.Around(level);
    const auto over = Worst(a.track, capture, a.track.size(), [&](const frame& f) { return std::fmax(f.altitude - target, 0.0); });
    EXPECT_LT(over.second, 30.0) << a.Around(over.first);
    const std::size_t settled = level + std::size_t(std::lround(60.0 / a.step));
    ASSERT_LT(settled, a.track.size());
    EXPECT_LT(std::fabs(a.track[settled].altitude - target), 15.0) << a.Around(settled);
    std::printf("[ airliner ] %s: capture at %.1f m below the target climbing %.2f m/s, level %.2f s later "
                "%.2f m off (6.096), overshoot %.2f m (30), %.2f m off 60 s on (15)\n",
                climb_mode.c_str(), target - at.altitude, at.vertical_speed, a.track[level].time - at.time,
                a.track[level].altitude - target, over.second, a.track[settled].altitude - target);
}

TEST(AirlinerFlight, HoldsHeadingAltitudeAndSpeed)
{
    airliner a;
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    a.Fly(0.1);
    a.Engage();
    const std::size_t engaged = a.engaged_at;
    // Published within one event step of the messages' round.
    const frame& next = a.track.at(engaged + 1);
    EXPECT_EQ(a.lateral[next.lateral].text, "HDG") << airliner::Sequence(a.lateral) << a.Around(engaged);
    const std::string vertical = a.vertical[next.vertical].text;
    EXPECT_TRUE(vertical == "ALT" || vertical == "HOLD") << airliner::Sequence(a.vertical) << a.Around(engaged);
    EXPECT_TRUE(a.pilot->AutopilotEngaged);
    EXPECT_EQ(a.sim->text("autopilot.OutputActiveAutoThrottleMode"), "SPD") << airliner::Sequence(a.thrust);

    a.Fly(kTrim);
    const float64 target = a.pilot->AltitudeTarget;
    const float64 heading = a.pilot->OutputSelectedHeading() / kDegree;
    const float64 speed = a.pilot->SelectedAirspeed;
    const std::size_t from = a.track.size();
    a.Fly(120.0);
    const std::size_t to = a.track.size();
    const auto alt_worst = Worst(a.track, from, to, [&](const frame& f) { return f.altitude - target; });
    const auto hdg_worst = Worst(a.track, from, to, [&](const frame& f) { return Wrap180(f.heading - heading); });
    const auto bank_worst = Worst(a.track, from, to, [](const frame& f) { return f.bank; });
    const auto speed_worst = Worst(a.track, from, to, [&](const frame& f) { return f.speed - speed; });
    std::printf("[ airliner ] hold 120 s from %.0f s after the engagement: altitude within %.2f m (30), heading %.2f deg (2), bank %.2f deg (5), "
                "speed %.2f kt (10)\n",
                kTrim, alt_worst.second, hdg_worst.second, bank_worst.second, speed_worst.second / kKnot);
    EXPECT_LE(alt_worst.second, 30.0) << a.Around(alt_worst.first);
    EXPECT_LE(hdg_worst.second, 2.0) << a.Around(hdg_worst.first);
    EXPECT_LE(bank_worst.second, 5.0) << a.Around(bank_worst.first);
    EXPECT_LE(speed_worst.second, 10.0 * kKnot) << a.Around(speed_worst.first);
}

TEST(AirlinerFlight, CapturesTheSelectedAltitudeFromVerticalSpeed)
{
    airliner a;
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    a.Fly(0.1);
    a.Engage();
    a.Fly(10.0);
    int changes = 0;
    a.annunciator->EventModeChangeVertical.Replace(new zvvalue_sink_action<float64>(&changes, &Count), 0);
    const std::size_t commanded = a.track.size();
    const std::size_t shown_from = a.shown_vertical.size();
    a.sim->send("Autopilot.SelectedAltitude", a.pilot->AltitudeTarget + kStepUp, kSet);
    a.sim->send("Autopilot.VerticalSpeed", 1.0, kPress);
    a.Fly(0.1);
    a.sim->send("Autopilot.SelectedVerticalSpeed", kThousandFeetPerMinute, kSet);
    a.Fly(150.0);
    ChecksTheCapture(a, commanded, "VS");

    // The annunciator shows the same sequence and rings once per change.
    std::string shown;
    for (std::size_t i = shown_from; i < a.shown_vertical.size(); ++i)
        shown += (shown.empty() ? "" : " -> ") + a.shown_vertical[i].text;
    EXPECT_EQ(shown, "VS -> ALT_CAPT -> ALT");
    EXPECT_EQ(changes, int(a.shown_vertical.size() - shown_from)) << shown;
}

TEST(AirlinerFlight, CapturesTheSelectedAltitudeFromALevelChange)
{
    airliner a;
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    a.Fly(0.1);
    a.Engage();
    a.Fly(10.0);
    const std::size_t commanded = a.track.size();
    a.sim->send("Autopilot.SelectedAltitude", a.pilot->AltitudeTarget + kStepUp, kSet);
    a.Fly(0.1);
    a.sim->send("Autopilot.Altitude", 1.0, kPress);
    a.Fly(0.1);
    EXPECT_EQ(a.sim->text("autopilot.OutputActiveAutoThrottleMode"), "CLB") << airliner::Sequence(a.thrust, commanded);
    a.Fly(150.0);
    ChecksTheCapture(a, commanded, "CLB");
}

TEST(AirlinerFlight, CapturesASelectedHeadingThirtyDegreesRight)
{
    airliner a;
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    a.Fly(0.1);
    a.Engage();
    a.Fly(10.0);
    const float64 selected = Wrap180(a.track.back().heading + 30.0);
    const std::size_t commanded = a.track.size();
    for (int i = 0; i < 30; ++i)
        a.sim->send_control("heading_knob", "OnRotate");
    a.Fly(90.0);
    const auto off = [&](const frame& f) { return Wrap180(f.heading - selected); };
    std::size_t reached = a.track.size();
    float64 most_right = 0, most_left = 0, overshoot = 0;
    for (std::size_t i = commanded; i < a.track.size(); ++i)
    {
        most_right = std::fmax(most_right, a.track[i].bank);
        most_left = std::fmin(most_left, a.track[i].bank);
        if (reached == a.track.size() && std::fabs(off(a.track[i])) < 2.0)
            reached = i;
        if (reached < a.track.size())
            overshoot = std::fmax(overshoot, off(a.track[i]));
    }
    ASSERT_LT(reached, a.track.size()) << a.Around(a.track.size() - 1);
    const auto after = Worst(a.track, reached + std::size_t(std::lround(30.0 / a.step)), a.track.size(), off);
    std::printf("[ airliner ] heading +30: bank %.2f deg right at most (27), %.2f left, within 2 deg after %.1f s (60), "
                "overshoot %.2f deg (5), then within %.2f deg (2)\n",
                most_right, -most_left, a.track[reached].time - a.track[commanded].time, overshoot, after.second);
    EXPECT_GT(most_right, 5.0) << "banks right";
    EXPECT_LT(most_left, 1.0) << "never to the left";
    EXPECT_LE(most_right, 27.0);
    EXPECT_LE(a.track[reached].time - a.track[commanded].time, 60.0) << a.Around(reached);
    EXPECT_LT(overshoot, 5.0);
    EXPECT_LE(after.second, 2.0) << a.Around(after.first);
}

TEST(AirlinerFlight, TurnsRightForASelectionThreeHundredFiftyDegreesRight)
{
    airliner a;
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    a.Fly(0.1);
    a.Engage();
    a.Fly(10.0);
    const float64 start = a.track.back().heading;
    for (int i = 0; i < 350; ++i)
        a.sim->send_control("heading_knob", "OnRotate");
    a.Fly(20.0);
    const frame& end = a.track.back();
    std::printf("[ airliner ] heading +350: bank %.2f deg, heading %.2f deg from the start after 20 s\n", end.bank,
                Wrap180(end.heading - start));
    EXPECT_GT(end.bank, 5.0) << a.Around(a.track.size() - 1);
    EXPECT_GT(Wrap180(end.heading - start), 5.0) << a.Around(a.track.size() - 1);
}

// 60 s with the autopilot engaged and the autothrust on, along the test route: the steps themselves,
// the autopilot's event step, the annunciator's rewriting, the fly-by-wire computer, the flight
// management computer following the route and the MCDU redrawing its F-PLN and PROG pages among
// them, allocate nothing. The host's following of the route runs before every step.
TEST(AirlinerFlight, StepsWithoutAllocating)
{
    flight_navigation::navigation_ptr navigation = flight_navigation::Navigation();
    ASSERT_NE(navigation, nullptr);
    airliner a(flight_navigation::kRunwayHeading);
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    a.sim->world().navigation = navigation.get();
    zvnavigation* route = navigation.get();
    rigidbody* body = a.body;
    a.before_step = [route, body] { route->FollowAircraft(body->position, body->velocity); };
    a.Fly(0.1);
    a.Engage();
    // Every page shown once before the count.
    for (const char* page : {"RadioNavigation", "Progress", "FlightPlan"})
    {
        a.sim->call(std::string("mcdu.") + page, 0.0);
        a.Fly(0.2);
    }
    a.Fly(1.0);
    ASSERT_TRUE(a.pilot->AutopilotEngaged);
    ASSERT_EQ(a.sim->value("fms.OutputRouteAvailable"), 1.0);
    const int steps = int(std::lround(30.0 / a.step));
    uint32 during = 0;
    for (const char* page : {"FlightPlan", "Progress"})
    {
        a.sim->call(std::string("mcdu.") + page, 0.0);
        a.sim->step();
        // The program's operators go through the counting engine heap.
        const uint32 before = zvmemory::AllocationCount();
        for (int i = 0; i < steps; ++i)
        {
            route->FollowAircraft(body->position, body->velocity);
            a.sim->step();
        }
        during += zvmemory::AllocationCount() - before;
    }
    std::printf("[ airliner ] %d steps with the autopilot engaged along the route: %u allocations\n", 2 * steps,
                during);
    EXPECT_EQ(during, 0u);
    EXPECT_TRUE(a.pilot->AutopilotEngaged);
    EXPECT_EQ(a.sim->value("fms.OutputRouteAvailable"), 1.0);
    // A minute in cruise and every continuous state still a number, the idle auxiliary unit's too.
    EXPECT_EQ(NotFinite(*a.sim), "");
    a.sim->world().navigation = nullptr;
}

// Standing on the runway with everything off, the states stay numbers as well.
TEST(AirlinerFlight, StandsOnTheRunwayWithFiniteStates)
{
    simtest::options where;
    where.runway = true;
    where.altitude = 1.0;
    where.seed = 1;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner", where);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    sim->run(10.0);
    EXPECT_EQ(NotFinite(*sim), "");
}
}  // namespace airliner_flight
