// The airliner flown by its advanced autopilot in the harness: placed in level cruise at 3048 m and
// 128.6 m/s, the directors and the autopilot engaged from the glare shield, then holds, altitude
// captures by vertical speed and by level change and heading captures, every panel message sent as
// the cockpit control's record. Every step is recorded; a failing window prints the track around
// the failing moment.
#include "avionics/flight_control/autopilot_advanced.h"
#include "avionics/flight_control/mode_annunciators.h"
#include "foundation/zvlink.h"
#include "foundation/zvmemory.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/control_message_record.h"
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
using record = control_message_record;
using ap = autopilot_advanced;

constexpr float64 kDegree = 0.017453292519943295;
constexpr float64 kKnot = 0.5144444444444445;
constexpr float64 kCruiseAltitude = 3048.0;
constexpr float64 kCruiseSpeed = 128.6;
constexpr float64 kThousandFeetPerMinute = 5.08;
constexpr float64 kStepUp = 304.8;
// Flown before the autopilot is engaged.
constexpr float64 kSettle = 8.0;
// The placement is not trimmed: the autopilot flies this long before a hold is measured.
constexpr float64 kTrim = 30.0;
// The panel's press and value forms, as the cockpit controls send them.
constexpr uint32 kPress = record::kFromControl;
constexpr uint32 kSet = record::kFromControl | record::kValue;

// One step of the record.
struct frame
{
    float64 time = 0;
    float64 altitude = 0;        // m, as the autopilot sees it
    float64 selected = 0;        // selected altitude, m
    float64 heading = 0;         // deg, from the heading indicator
    float64 bank = 0;            // deg, positive into a turn towards a higher indicated heading
    float64 pitch = 0;           // deg
    float64 vertical_speed = 0;  // m/s
    float64 speed = 0;           // indicated, m/s
    int lateral = 0, vertical = 0, thrust = 0;  // indices into the texts seen
};

// A change of a published text, and the step it was first seen at.
struct change
{
    std::size_t at = 0;
    std::string text;
};

float64 Wrap180(float64 degrees)
{
    float64 d = std::fmod(degrees + 180.0, 360.0);
    if (d < 0)
        d += 360.0;
    return d - 180.0;
}

class airliner
{
public:
    airliner()
    {
        simtest::options where;
        where.altitude = kCruiseAltitude;
        where.speed = kCruiseSpeed;
        where.seed = 1;
        sim = simtest::simulation::sample("airliner", where);
        // The airframe is absorbed into the body system; the autopilot holds it.
        pilot = sim->element<ap>("autopilot");
        body = pilot ? pilot->Body : nullptr;
        annunciator = sim->element<mode_annunciator_a320>("mode_annunciator");
    }

    bool Ready() const { return sim->loaded() && body && pilot && annunciator; }

    // Directors on, the levers in the climb detent and the autothrust on the cruise speed (the
    // indicated speed, whole knots); some seconds later, once the autopilot's filtered airspeed has
    // come up from the placement, heading and altitude modes and the autopilot: the hold.
    void Engage()
    {
        const float64 climb = pilot->InputMaximumClimbThrust.Get();
        sim->set("thrust_lever1.Value", climb);
        sim->set("thrust_lever2.Value", climb);
        sim->send_control("fd1_switch", "OnPush");
        sim->send_control("fd2_switch", "OnPush");
        Fly(step);
        const float64 speed = std::round(sim->value("airspeed_indicator.IndicatedAirspeed") / kKnot) * kKnot;
        sim->send_control("athr_button", "OnPush");
        sim->send("Autopilot.SelectedAirspeed", speed, kSet);
        sim->send_control("speed_knob", "OnPull");
        Fly(kSettle);
        sim->send("Autopilot.Master", 1.0, kPress);
        sim->send("Autopilot.Heading", 1.0, kSet);
        sim->send("Autopilot.AltitudeHold", 1.0, kPress);
        engaged_at = track.size();
        Fly(0.1);
    }

    void Fly(float64 seconds)
    {
        const int steps = int(std::lround(seconds / step));
        for (int i = 0; i < steps; ++i)
        {
            sim->step();
            Record();
        }
    }

    void Record()
    {
        // The world's up, as the autopilot senses it.
        const zvvector3d up = sim->world().GetUpVector();
        frame f;
        f.time = sim->time();
        f.altitude = pilot->Altitude;
        f.selected = pilot->SelectedAltitude;
        f.heading = sim->value("heading_indicator.MagneticHeading") / kDegree;
        // Right bank is the one that turns the indicated heading up: the world's north and east,
        // which the instruments read, put it on the body's y axis going down.
        f.bank = -std::asin(zvvec3::Dot(Row(body->rotation, 1), up)) / kDegree;
        f.pitch = std::asin(zvvec3::Dot(Row(body->rotation, 0), up)) / kDegree;
        f.vertical_speed = zvvec3::Dot(body->velocity, up);
        f.speed = sim->value("airspeed_indicator.IndicatedAirspeed");
        f.lateral = Note(lateral, sim->text("autopilot.OutputActiveLateralMode"));
        f.vertical = Note(vertical, sim->text("autopilot.OutputActiveVerticalMode"));
        f.thrust = Note(thrust, sim->text("autopilot.OutputActiveAutoThrottleMode"));
        Note(shown_vertical, sim->text("mode_annunciator.OutputActiveVerticalMode"));
        track.push_back(f);
    }

    // The body's axis i in the world.
    static zvvector3d Row(const zvmatrix3d& m, int i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

    int Note(std::vector<change>& changes, const std::string& text)
    {
        if (changes.empty() || changes.back().text != text)
            changes.push_back({track.size(), text});
        return int(changes.size()) - 1;
    }

    // The step of the first change to the text at or after the step; none: the largest size_t.
    static std::size_t First(const std::vector<change>& changes, const std::string& text, std::size_t from = 0)
    {
        for (const change& c : changes)
            if (c.at >= from && c.text == text)
                return c.at;
        return std::size_t(-1);
    }

    static std::string Sequence(const std::vector<change>& changes, std::size_t from = 0)
    {
        std::string out;
        for (const change& c : changes)
            if (c.at >= from)
                out += (out.empty() ? "" : " -> ") + (c.text.empty() ? std::string("-") : c.text);
        return out;
    }

    // The track every half second from 5 s before the step to 5 s after it.
    std::string Around(std::size_t at) const
    {
        std::string out = "\n   time   alt(m)  sel(m)  hdg    bank  pitch   vz     ias   lat/vert/thr\n";
        if (track.empty())
            return out;
        at = std::min(at, track.size() - 1);
        const std::size_t span = std::size_t(std::lround(5.0 / step));
        const std::size_t every = std::size_t(std::lround(0.5 / step));
        const std::size_t begin = at > span ? at - span : 0;
        const std::size_t end = std::min(track.size(), at + span + 1);
        char line[200];
        for (std::size_t i = begin; i < end; ++i)
        {
            if ((i - begin) % every != 0 && i != at)
                continue;
            const frame& f = track[i];
            std::snprintf(line, sizeof line, "%s%7.2f %8.2f %7.1f %6.2f %6.2f %6.2f %6.2f %7.2f  %s/%s/%s\n",
                          i == at ? ">" : " ", f.time, f.altitude, f.selected, f.heading, f.bank, f.pitch,
                          f.vertical_speed, f.speed, lateral[f.lateral].text.c_str(),
                          vertical[f.vertical].text.c_str(), thrust[f.thrust].text.c_str());
            out += line;
        }
        return out;
    }

    float64 step = 0.002;
    std::unique_ptr<simtest::simulation> sim;
    rigidbody* body = nullptr;
    ap* pilot = nullptr;
    mode_annunciator_a320* annunciator = nullptr;
    std::vector<frame> track;
    std::vector<change> lateral, vertical, thrust, shown_vertical;
    std::size_t engaged_at = 0;
};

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
}  // namespace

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

// 60 s with the autopilot engaged and the autothrust on: the steps themselves, the autopilot's
// event step, the annunciator's rewriting and the fly-by-wire computer among them, allocate nothing.
TEST(AirlinerFlight, StepsWithoutAllocating)
{
    airliner a;
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    a.Fly(0.1);
    a.Engage();
    a.Fly(1.0);
    ASSERT_TRUE(a.pilot->AutopilotEngaged);
    const int steps = int(std::lround(60.0 / a.step));
    // The program's operators go through the counting engine heap.
    const uint32 before = zvmemory::AllocationCount();
    a.sim->step(steps);
    const uint32 during = zvmemory::AllocationCount() - before;
    std::printf("[ airliner ] %d steps with the autopilot engaged: %u allocations\n", steps, during);
    EXPECT_EQ(during, 0u);
    EXPECT_TRUE(a.pilot->AutopilotEngaged);
}
