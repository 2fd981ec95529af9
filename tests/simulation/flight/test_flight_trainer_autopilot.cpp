// The trainer flown by its basic autopilot in the harness: placed in level, trimmed cruise at 1000 m
// and its cruise speed with the engine running, the placement rolled into a 15 deg bank; the
// autopilot engaged from its panel button levels the wings and holds the pitch, then holds the
// altitude, and its second press hands the controls back through the fade. The same start without
// the autopilot shows what the airframe does on its own. Every panel and cockpit message is sent as
// the cockpit control's record; every step is recorded, and a failing window prints the track
// around the failing moment.
#include "avionics/flight_control/autopilot.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Named: the suite's sources are compiled together.
namespace trainer_autopilot
{
constexpr float64 kDegree = 0.017453292519943295;
constexpr float64 kEarthRadius = 6371005.0;
constexpr float64 kCruiseAltitude = 1000.0;
// The sample's cruise speed (its model information), true airspeed.
constexpr float64 kCruiseSpeed = 50.0;
constexpr float64 kPlacedBank = 15.0;  // deg
// Level flight at the cruise speed: the throttle lever pushed 9 times (45 %) and the trim wheel
// turned 6 clicks nose down, as the trimmed trainer flies it with its wings held level. The engine
// turns at its governed speed there, so it is placed turning as the airframe is placed moving.
constexpr int kThrottlePushes = 9;
constexpr int kTrimClicks = -6;  // nose up positive
// The nose above the horizon in that flight, deg: the wing's angle of attack.
constexpr float64 kLevelPitch = 1.1;
constexpr float64 kRunningShaftSpeed = 269.0;  // rad/s
constexpr int kShaftSpeedState = 1;
// At least this shaft power, W, drives the propeller at the cruise setting: a stopped or
// windmilling engine gives none.
constexpr float64 kCruisePower = 30000.0;
// The blend of an engagement change is over after this, s.
constexpr float64 kBlend = 3.0;
// The hand-over takes time: half the difference is covered no sooner than this, s.
constexpr float64 kHalfWayNoSooner = 0.25;
// The autopilot is pressed this long after the placement, the messages having reached the panel.
constexpr float64 kBeforeEngaging = 0.1;
// The windows: wings level within 3 deg 20 s after the engagement and for 60 s after that; the
// pitch within 2 deg of its engaged value; the altitude within 15 m of the held one for 60 s.
constexpr float64 kLevelWithin = 20.0;
constexpr float64 kLevelFor = 60.0;
constexpr float64 kLevelBank = 3.0;
constexpr float64 kPitchBand = 2.0;
constexpr float64 kHoldFor = 60.0;
constexpr float64 kHoldBand = 15.0;
// The indicated speed at the end of the altitude hold at the cruise throttle, m/s.
constexpr float64 kHeldSpeed = 48.5;

// One step of the record.
struct frame
{
    float64 time = 0;
    float64 altitude = 0;        // m, as the autopilot reads it
    float64 bank = 0;            // deg, right wing down positive
    float64 pitch = 0;           // deg, nose up positive
    float64 vertical_speed = 0;  // m/s
    float64 speed = 0;           // indicated, m/s
    float64 elevator = 0;        // the autopilot's elevator output, nose down positive
    float64 aileron = 0;         // its aileron output, left wing up positive
    float64 shaft_speed = 0;     // rad/s
    bool engaged = false;
    int lateral = 0, vertical = 0;  // indices into the mode texts seen
};

// A published mode text and the step it was first seen at.
struct mode_change
{
    std::size_t at = 0;
    std::string text;
};

class trainer
{
public:
    // The trainer placed at the cruise altitude and speed, heading north, rolled by the bank
    // (deg, right positive) about its longitudinal axis, its engine running at the cruise setting
    // and its trim set.
    explicit trainer(float64 bank)
    {
        simtest::options where;
        where.altitude = kCruiseAltitude;
        where.speed = kCruiseSpeed;
        where.seed = 1;
        sim = simtest::simulation::sample("trainer", where);
        body = sim->element<rigidbody>("airframe");
        pilot = sim->element<autopilot>("Autopilot");
        if (!Ready())
            return;
        PlaceBanked(bank * kDegree);
        // The engine turning, both magnetos on, the master on; then the cruise throttle and trim.
        sim->set_state("crankshaft", kShaftSpeedState, kRunningShaftSpeed);
        sim->send_control("master_switch", "OnPush");
        for (int i = 0; i < 3; ++i)
            sim->send_control("magneto_knob", "OnRotate");
        for (int i = 0; i < kThrottlePushes; ++i)
            sim->send_control("throttle_lever", "OnPush");
        for (int i = 0; i < std::abs(kTrimClicks); ++i)
            sim->send_control("trim_wheel", "OnRotate", kTrimClicks > 0 ? 0.01 : -0.01);
    }

    bool Ready() const { return sim->loaded() && body && pilot; }

    // The harness places the nose along the flight path; the placement is repeated with the nose
    // raised to the angle of attack of level flight and the wings rolled, and the speed given again
    // along the horizon (every placement starts from the initial states).
    void PlaceBanked(float64 bank)
    {
        const auto Add = zvvec3::Add;
        const auto Scale = zvvec3::Scale;
        const zvvector3d up{1, 0, 0}, west{0, -1, 0}, north{0, 0, 1};
        const float64 cp = std::cos(kLevelPitch * kDegree), sp = std::sin(kLevelPitch * kDegree);
        const float64 cb = std::cos(bank), sb = std::sin(bank);
        const zvvector3d nose = Add(Scale(north, cp), Scale(up, sp));
        const zvvector3d raised_top = Add(Scale(north, -sp), Scale(up, cp));
        const zvvector3d left = Add(Scale(west, cb), Scale(raised_top, sb));
        const zvvector3d top = Add(Scale(raised_top, cb), Scale(west, -sb));
        const zvmatrix3d orientation{{nose.x, nose.y, nose.z, left.x, left.y, left.z, top.x, top.y, top.z}};
        zvmodelmanager& model = sim->model();
        model.PlaceAt({kEarthRadius + kCruiseAltitude, 0, 0}, orientation);
        const zvvector3d velocity = Scale(north, kCruiseSpeed);
        for (zvuniverse* element : model.DynamicObjects)
            element->SetVelocity(velocity, {0, 0, 0});
        for (zvuniverse* element : model.absorbed_objects)
            element->SetVelocity(velocity, {0, 0, 0});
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

    // The panel button, pressed; the record holds the step of the press.
    std::size_t PressMaster()
    {
        sim->send_control("autopilot_master", "OnPush");
        Fly(step);
        return track.size() - 1;
    }

    void Record()
    {
        const zvvector3d up = sim->world().GetUpVector();
        frame f;
        f.time = sim->time();
        f.altitude = pilot->Altitude;
        f.bank = std::asin(zvvec3::Dot(Axis(1), up)) / kDegree;
        f.pitch = std::asin(zvvec3::Dot(Axis(0), up)) / kDegree;
        f.vertical_speed = zvvec3::Dot(body->velocity, up);
        f.speed = sim->value("airspeed_indicator.IndicatedAirspeed");
        f.elevator = pilot->OutputElevator();
        f.aileron = pilot->OutputAileron();
        f.shaft_speed = sim->value("crankshaft.OutputRotationSpeed");
        f.engaged = pilot->AutopilotEngaged;
        f.lateral = Note(lateral, sim->output_text("Autopilot.OutputActiveLateralMode"));
        f.vertical = Note(vertical, sim->output_text("Autopilot.OutputActiveVerticalMode"));
        track.push_back(f);
    }

    // The body's axis i (0 nose, 1 left wing, 2 top) in the world.
    zvvector3d Axis(int i) const
    {
        const zvmatrix3d& m = body->rotation;
        return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]};
    }

    // The propeller's draw on the crankshaft, W.
    float64 ShaftPower() const
    {
        return -sim->value("propeller_torque.OutputTorque") * sim->value("crankshaft.OutputRotationSpeed");
    }

    int Note(std::vector<mode_change>& changes, const std::string& text) const
    {
        if (changes.empty() || changes.back().text != text)
            changes.push_back({track.size(), text});
        return int(changes.size()) - 1;
    }

    std::string Modes(const frame& f) const
    {
        const std::string& l = lateral[std::size_t(f.lateral)].text;
        const std::string& v = vertical[std::size_t(f.vertical)].text;
        return (l.empty() ? "-" : l) + "/" + (v.empty() ? "-" : v);
    }

    // The track every half second from 5 s before the step to 5 s after it, the step marked.
    std::string Around(std::size_t at) const
    {
        std::string out = "\n   time   alt(m)   bank  pitch     vz    ias  elevator  aileron  shaft  ap modes\n";
        if (track.empty())
            return out;
        at = std::min(at, track.size() - 1);
        const long every = std::lround(0.5 / step);
        for (long k = -10; k <= 10; ++k)
        {
            const long i = long(at) + k * every;
            if (i >= 0 && i < long(track.size()))
                out += Line(track[std::size_t(i)], k == 0 ? '>' : ' ');
        }
        return out;
    }

    std::string Line(const frame& f, char mark) const
    {
        char line[200];
        std::snprintf(line, sizeof line, "%c%7.2f %8.2f %6.2f %6.2f %6.2f %6.2f %9.5f %8.5f %6.1f  %s  %s\n", mark,
                      f.time, f.altitude, f.bank, f.pitch, f.vertical_speed, f.speed, f.elevator, f.aileron,
                      f.shaft_speed, f.engaged ? "on " : "off", Modes(f).c_str());
        return line;
    }

    float64 step = simtest::options().step;
    std::unique_ptr<simtest::simulation> sim;
    rigidbody* body = nullptr;
    autopilot* pilot = nullptr;
    std::vector<frame> track;
    std::vector<mode_change> lateral, vertical;
};

// The step of [from, to) where the measure is largest in size, and that size.
template <typename F>
std::pair<std::size_t, float64> Largest(const std::vector<frame>& track, std::size_t from, std::size_t to, F measure)
{
    std::pair<std::size_t, float64> largest{from, 0.0};
    for (std::size_t i = from; i < std::min(to, track.size()); ++i)
    {
        const float64 m = std::fabs(measure(i));
        if (m > largest.second)
            largest = {i, m};
    }
    return largest;
}

struct bank_case
{
    const char* name;
    float64 bank;  // deg, right positive
};
// The propeller's torque rolls the trainer left: a right bank it helps to level, a left one it deepens.
const bank_case kBanks[] = {{"right", kPlacedBank}, {"left", -kPlacedBank}};
std::string BankName(const testing::TestParamInfo<bank_case>& info) { return info.param.name; }

class TrainerAutopilotFlight : public testing::TestWithParam<bank_case>
{
};
class TrainerAutopilotOff : public testing::TestWithParam<bank_case>
{
};
}  // namespace trainer_autopilot

using trainer_autopilot::TrainerAutopilotFlight;
using trainer_autopilot::TrainerAutopilotOff;

// Engaged at 15 deg of bank: ATT/ATT levels the wings within 20 s and keeps them level for 60 s
// with the pitch held; the altitude hold then keeps the altitude for 60 s; the second press of the
// button hands the elevator back to the pilot's yoke through the fade, never by a jump.
TEST_P(TrainerAutopilotFlight, LevelsTheWingsHoldsThenHandsBack)
{
    using trainer_autopilot::frame;
    using trainer_autopilot::Largest;
    namespace tap = trainer_autopilot;
    const float64 placed = GetParam().bank;
    tap::trainer t(placed);
    ASSERT_TRUE(t.Ready()) << t.sim->log();
    EXPECT_EQ(t.sim->model().GetCruiseSpeed(), tap::kCruiseSpeed) << "the sample's cruise speed";
    const std::vector<frame>& track = t.track;
    t.Fly(tap::kBeforeEngaging);

    const std::size_t engaged = t.PressMaster();
    // Copies: the record grows.
    const frame at_engagement = track[engaged];
    EXPECT_TRUE(at_engagement.engaged);
    EXPECT_EQ(t.Modes(at_engagement), "ATT/ATT") << t.Around(engaged);
    EXPECT_NEAR(at_engagement.bank, placed, 1.0) << "engaged at the placed bank" << t.Around(engaged);
    const float64 engaged_pitch = at_engagement.pitch;
    t.Fly(tap::kLevelWithin + tap::kLevelFor);
    const std::size_t level_from = engaged + std::size_t(std::lround(tap::kLevelWithin / t.step));
    const std::size_t level_to = track.size();

    // The first step from which the wings stay within the window to the end of the 60 s.
    std::size_t level = level_to;
    while (level > engaged && std::fabs(track[level - 1].bank) <= tap::kLevelBank)
        --level;
    const auto bank_worst = Largest(track, level_from, level_to, [&](std::size_t i) { return track[i].bank; });
    const auto pitch_worst =
        Largest(track, engaged, level_to, [&](std::size_t i) { return track[i].pitch - engaged_pitch; });
    std::printf("[ trainer  ] %s: engaged at %.2f deg of bank, %.2f deg of pitch; wings within %.0f deg %.2f s later "
                "(%.0f s), then at most %.2f deg (%.0f); pitch at most %.2f deg off (%.0f)\n",
                GetParam().name, at_engagement.bank, engaged_pitch, tap::kLevelBank,
                level < level_to ? track[level].time - at_engagement.time : -1.0, tap::kLevelWithin,
                bank_worst.second, tap::kLevelBank, pitch_worst.second, tap::kPitchBand);
    EXPECT_LE(bank_worst.second, tap::kLevelBank) << t.Around(bank_worst.first);
    EXPECT_LE(pitch_worst.second, tap::kPitchBand) << t.Around(pitch_worst.first);
    EXPECT_EQ(t.Modes(track.back()), "ATT/ATT") << t.Around(track.size() - 1);

    // The altitude hold from the altitude of the press.
    t.sim->send_control("autopilot_altitude_hold", "OnPush");
    t.Fly(t.step);
    const std::size_t held = track.size() - 1;
    EXPECT_EQ(t.Modes(track[held]), "ATT/HOLD") << t.Around(held);
    const float64 target = t.pilot->AltitudeTarget;
    EXPECT_NEAR(target, track[held - 1].altitude, 0.5) << "the altitude of the press";
    t.Fly(tap::kHoldFor);
    const auto altitude_worst =
        Largest(track, held, track.size(), [&](std::size_t i) { return track[i].altitude - target; });
    const auto hold_bank = Largest(track, held, track.size(), [&](std::size_t i) { return track[i].bank; });
    std::printf("[ trainer  ] %s: altitude held within %.2f m (%.0f) for %.0f s, bank at most %.2f deg, "
                "speed %.2f m/s indicated at the end (%.1f +-8 %%)\n",
                GetParam().name, altitude_worst.second, tap::kHoldBand, tap::kHoldFor, hold_bank.second,
                track.back().speed, tap::kHeldSpeed);
    EXPECT_LE(altitude_worst.second, tap::kHoldBand) << t.Around(altitude_worst.first);
    EXPECT_LE(hold_bank.second, tap::kLevelBank) << t.Around(hold_bank.first);
    // The cruise throttle holds the speed it was trimmed at: thrust against drag (measured 48.5 m/s).
    EXPECT_NEAR(track.back().speed, tap::kHeldSpeed, 0.08 * tap::kHeldSpeed) << t.Around(track.size() - 1);

    // The button pressed again, the pilot's yoke 0.003 back from neutral: the trimmed trainer
    // leaves the autopilot almost nothing to hold, so the pilot's hand makes the difference. The
    // output must start from where it stood and travel to the yoke no faster than it moved while
    // the autopilot flew (its normal rate: the largest step-to-step change once the engagement's
    // own blend was over); a jump would cover the whole difference in one step.
    t.sim->send_control("yoke", "OnPull", 0.003);
    const std::size_t released = t.PressMaster();
    EXPECT_FALSE(track[released].engaged);
    EXPECT_EQ(t.Modes(track[released]), "-/-") << t.Around(released);
    t.Fly(5.0);
    const float64 yoke = t.pilot->InputElevator.Get();
    const auto change = [&](std::size_t i) { return track[i].elevator - track[i - 1].elevator; };
    const auto normal = Largest(track, engaged + std::size_t(std::lround(tap::kBlend / t.step)), released, change);
    const auto handover = Largest(track, released, track.size(), change);
    const float64 before = track[released - 1].elevator;
    const float64 difference = yoke - before;
    // The first step at which half the difference is covered.
    std::size_t half = released;
    while (half < track.size() && std::fabs(track[half].elevator - before) < 0.5 * std::fabs(difference))
        ++half;
    std::printf("[ trainer  ] %s: elevator handed over from %.3g to the yoke's %.3g: largest step %.3g, normal "
                "largest %.3g (a jump: %.3g), half way after %.2f s, %.3g after 5 s\n",
                GetParam().name, before, yoke, handover.second, normal.second, std::fabs(difference),
                half < track.size() ? track[half].time - track[released - 1].time : -1.0, track.back().elevator);
    ASSERT_GT(std::fabs(difference), normal.second) << "no difference a jump would show" << t.Around(released);
    EXPECT_LE(handover.second, normal.second) << t.Around(handover.first);
    EXPECT_GE(track[std::min(half, track.size() - 1)].time - track[released - 1].time, tap::kHalfWayNoSooner)
        << t.Around(half);
    EXPECT_LT(std::fabs(track.back().elevator - yoke), 0.01 * std::fabs(difference)) << t.Around(track.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Banked, TrainerAutopilotFlight, testing::ValuesIn(trainer_autopilot::kBanks),
                         trainer_autopilot::BankName);

// The same start with the autopilot left off: the engine runs at cruise power, and the bank after
// 20 s is printed beside the autopilot's window, so the record shows what the autopilot did.
TEST_P(TrainerAutopilotOff, BankAfterTwentySeconds)
{
    namespace tap = trainer_autopilot;
    const float64 placed = GetParam().bank;
    tap::trainer t(placed);
    ASSERT_TRUE(t.Ready()) << t.sim->log();
    t.Fly(tap::kBeforeEngaging + tap::kLevelWithin);
    const tap::frame end = t.track.back();
    const float64 power = t.ShaftPower();
    std::printf("[ trainer  ] %s, autopilot off: bank %.2f deg after %.0f s from %.0f deg (the autopilot's "
                "window: within %.0f), pitch %.2f deg, altitude %.1f m, shaft %.1f rad/s, %.1f kW\n",
                GetParam().name, end.bank, tap::kLevelWithin, placed, tap::kLevelBank, end.pitch, end.altitude,
                end.shaft_speed, power / 1000.0);
    EXPECT_FALSE(end.engaged);
    EXPECT_EQ(t.Modes(end), "-/-");
    EXPECT_GT(end.shaft_speed, 0.9 * tap::kRunningShaftSpeed) << "the engine runs" << t.Around(t.track.size() - 1);
    EXPECT_GT(power, tap::kCruisePower) << "the engine drives the propeller" << t.Around(t.track.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Banked, TrainerAutopilotOff, testing::ValuesIn(trainer_autopilot::kBanks),
                         trainer_autopilot::BankName);
