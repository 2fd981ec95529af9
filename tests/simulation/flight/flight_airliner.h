#pragma once
// The airliner placed in level cruise at 3048 m and 128.6 m/s in the harness, its directors, autothrust
// and autopilot engaged from the glare shield, and every step recorded: the flight tests' common
// aircraft.
#include "avionics/flight_control/autopilot_advanced.h"
#include "avionics/flight_control/mode_annunciators.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace airliner_flight
{
using record = control_message_record;
using ap = autopilot_advanced;

inline constexpr float64 kDegree = 0.017453292519943295;
inline constexpr float64 kKnot = 0.5144444444444445;
inline constexpr float64 kCruiseAltitude = 3048.0;
inline constexpr float64 kCruiseSpeed = 128.6;
// The nose above the horizon in level flight there, deg: the airframe's angle of attack for its
// weight at that speed.
inline constexpr float64 kCruisePitch = 2.3;
inline constexpr float64 kThousandFeetPerMinute = 5.08;
inline constexpr float64 kStepUp = 304.8;
// Flown before the autopilot is engaged: long enough for its filtered airspeed to come up from the
// placement, short enough that the climb-detent thrust does not zoom the clean airliner far above the
// altitude it is to hold.
inline constexpr float64 kSettle = 5.0;
// The placement is not trimmed: the autopilot flies this long before a hold is measured.
inline constexpr float64 kTrim = 30.0;
// The panel's press and value forms, as the cockpit controls send them.
inline constexpr uint32 kPress = record::kFromControl;
inline constexpr uint32 kSet = record::kFromControl | record::kValue;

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

inline float64 Wrap180(float64 degrees)
{
    float64 d = std::fmod(degrees + 180.0, 360.0);
    if (d < 0)
        d += 360.0;
    return d - 180.0;
}

class airliner
{
public:
    // heading: compass, radians from north towards east.
    explicit airliner(float64 heading = 0.0)
    {
        simtest::options where;
        where.altitude = kCruiseAltitude;
        where.speed = kCruiseSpeed;
        where.heading = heading;
        where.seed = 1;
        sim = simtest::simulation::sample("airliner", where);
        if (sim->loaded())
            RaiseNose(heading);
        // The airframe is absorbed into the body system; the autopilot holds it.
        pilot = sim->element<ap>("autopilot");
        body = pilot ? pilot->Body : nullptr;
        annunciator = sim->element<mode_annunciator_a320>("mode_annunciator");
    }

    bool Ready() const { return sim->loaded() && body && pilot && annunciator; }

    // The harness places the nose along the flight path; the placement is repeated with the nose at
    // the angle of attack of level cruise and the speed given again along the horizon.
    void RaiseNose(float64 heading)
    {
        const auto Add = zvvec3::Add;
        const auto Scale = zvvec3::Scale;
        const zvvector3d up{1, 0, 0}, east{0, 1, 0}, north{0, 0, 1};
        const zvvector3d ahead = Add(Scale(north, std::cos(heading)), Scale(east, std::sin(heading)));
        const zvvector3d left = zvvec3::Cross(up, ahead);
        const float64 cp = std::cos(kCruisePitch * kDegree), sp = std::sin(kCruisePitch * kDegree);
        const zvvector3d nose = Add(Scale(ahead, cp), Scale(up, sp));
        const zvvector3d top = Add(Scale(ahead, -sp), Scale(up, cp));
        const zvmatrix3d orientation{{nose.x, nose.y, nose.z, left.x, left.y, left.z, top.x, top.y, top.z}};
        zvmodelmanager& model = sim->model();
        model.PlaceAt({6371005.0 + kCruiseAltitude, 0, 0}, orientation);
        const zvvector3d velocity = Scale(ahead, kCruiseSpeed);
        for (zvuniverse* element : model.DynamicObjects)
            element->SetVelocity(velocity, {0, 0, 0});
        for (zvuniverse* element : model.absorbed_objects)
            element->SetVelocity(velocity, {0, 0, 0});
    }

    // Directors on, the levers in the climb detent and the autothrust on the cruise speed (the
    // indicated speed, whole knots); some seconds later, once the autopilot's filtered airspeed has
    // come up from the placement, heading and altitude modes and the autopilot: the hold.
    void Engage()
    {
        simtest::engage_airliner_autopilot(*sim, [this](float64 seconds) { Fly(seconds); }, step, kSettle);
        engaged_at = track.size();
        Fly(0.1);
    }

    void Fly(float64 seconds)
    {
        const int steps = int(std::lround(seconds / step));
        for (int i = 0; i < steps; ++i)
        {
            if (before_step)
                before_step();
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
    // What the host does before every step (following the route, for one).
    std::function<void()> before_step;
    std::unique_ptr<simtest::simulation> sim;
    rigidbody* body = nullptr;
    ap* pilot = nullptr;
    mode_annunciator_a320* annunciator = nullptr;
    std::vector<frame> track;
    std::vector<change> lateral, vertical, thrust, shown_vertical;
    std::size_t engaged_at = 0;
};

}  // namespace airliner_flight
