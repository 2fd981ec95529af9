// Steps each sample aircraft for 60 simulated seconds in the simulation harness with RK4 at its
// flight test's step: the trainer's full-throttle take-off from the runway and climb at a held pitch,
// the helicopter's held hover 30 m up, the airliner's climb under its autopilot from cruise. Then
// one model holding 1, 2 and 4 copies of the trainer's elements, and the processor time of each
// element type's calls for the trainer and the helicopter. Each stretch is checked to end where it
// should (climbing away, hovering, climbing); one that ends elsewhere prints its failure and no
// figure, and the program fails. The tables follow the runs.
#include "avionics/flight_control/autopilot_advanced.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmemory.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace
{
// Simulated seconds of each measured stretch; ZV_BENCH_SECONDS sets another (a short run under a
// profiler).
constexpr float64 kMinute = 60.0;
float64 SimulatedSeconds()
{
    static const float64 seconds = [] {
        const char* text = std::getenv("ZV_BENCH_SECONDS");
        const float64 value = text ? std::strtod(text, nullptr) : 0.0;
        return value > 0.0 && value <= 3600.0 ? value : kMinute;
    }();
    return seconds;
}

// Where a stretch ends is checked after the minute only: a shorter or longer one ends elsewhere.
bool EndsChecked() { return SimulatedSeconds() == kMinute; }
constexpr float64 kFlightTestStep = 0.001;
// The airliner's flight test flies at 0.002 s.
constexpr float64 kAirlinerStep = 0.002;
constexpr float64 kHoverHeight = 30.0;
constexpr float64 kCopySpacing = 200.0;  // m, east
constexpr float64 kEarthRadius = 6371005.0;  // the harness's runway lies on it

// The harness writes its model folders into the working folder: a temporary one of its own.
void MoveToScratch()
{
    static const bool moved = [] {
        const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "zv_bench_simulation";
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
        return true;
    }();
    (void)moved;
}

float64 Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<float64>(d).count(); }

// The stepping thread's processor time: on a shared machine it leaves out the time others had.
int64 ThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

float64 ThreadSeconds() { return 1e-9 * float64(ThreadNanoseconds()); }

// One measured stretch of 60 simulated seconds.
struct measured
{
    std::string name;
    size_t elements = 0;
    float64 step = 0;
    int steps = 0;
    float64 wall = 0;          // s
    float64 cpu = 0;           // s of the thread's processor time
    uint32 allocations = 0;
    int64 evaluations = 0;
    bool finite = true;
    std::string not_finite;  // the elements with a state that is not, by type and name
    std::string flight;      // where the stretch ended
    std::string misses;      // how it ended elsewhere than it should, or empty
};

// The registered type name; an element the model manager makes for itself (the multibody that
// absorbs bodies) has none of its own: its class then.
std::string TypeName(zvuniverse& element)
{
    const std::string registered = zvtest::Narrow(zvstring(element.GetTypeInfo()->name));
    if (registered != "zvuniverse")
        return registered;
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(element).name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && plain ? std::string(plain) + " (class)" : registered;
    std::free(plain);
    return name;
}

// The anchor: a plain C++ model of about the trainer's physics, written once here, flying the
// trainer's take-off in the same run as the samples. A 6-DOF body on three wheel springs over a
// flat runway, 64 wing strips (wing, stabiliser, fin) with lagged downwash, a blade-element
// propeller with a speed state and a rated-power engine, RK4 at 0.002 s; all storage is fixed.
// What it costs per step is the yardstick of the samples' cost per step.
namespace anchor
{
struct vec
{
    float64 x = 0, y = 0, z = 0;
};
inline vec operator+(vec a, vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec operator*(vec a, float64 f) { return {a.x * f, a.y * f, a.z * f}; }
inline float64 dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec cross(vec a, vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

constexpr int kWingStrips = 44, kTailStrips = 12, kFinStrips = 8;
constexpr int kStrips = kWingStrips + kTailStrips + kFinStrips;
constexpr int kBlades = 3, kBladeElements = 8;
// position 3, velocity 3, attitude quaternion 4, body rates 3, propeller speed 1, downwash 3 per strip
constexpr int kBodyStates = 14;
constexpr int kStates = kBodyStates + 3 * kStrips;
constexpr float64 kMass = 650.0, kGravity = 9.81;
constexpr float64 kIxx = 1760.0, kIyy = 1219.0, kIzz = 2735.0;
constexpr float64 kPropRadius = 0.95, kPropPitch = 1.4, kPropChord = 0.09, kPropInertia = 1.7;
constexpr float64 kRatedPower = 134100.0, kRatedSpeed = 280.0;
constexpr float64 kDownwashRate = 400.0, kSlowFlow = 0.001;

struct strip
{
    vec at, chord, normal, span;  // body axes: x forward, y left, z up
    float64 area, aspect;
    int surface;  // 0 wing, 1 stabiliser, 2 fin
    bool washed;  // behind the propeller disc
};

struct wheel
{
    vec at;
    float64 stiffness, damping;
};

class model
{
public:
    model()
    {
        int j = 0;
        const auto surface = [&](int count, int kind, float64 x, float64 y0, float64 y1, float64 z0, float64 z1,
                                 float64 chord, float64 incidence, bool vertical) {
            const float64 length = std::sqrt((y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
            for (int i = 0; i < count; ++i, ++j)
            {
                const float64 o = (i + 0.5) / count;
                strip& s = strips[j];
                s.at = {x, y0 + o * (y1 - y0), z0 + o * (z1 - z0)};
                s.span = vertical ? vec{0, 0, 1} : vec{0, 1, 0};
                s.chord = {std::cos(incidence), 0, vertical ? 0.0 : -std::sin(incidence)};
                s.normal = vertical ? vec{0, -1, 0} : vec{std::sin(incidence), 0, std::cos(incidence)};
                s.area = chord * length / count;
                s.aspect = length * length / (chord * length);
                s.surface = kind;
                s.washed = kind == 0 && std::fabs(s.at.y) < kPropRadius;
            }
        };
        surface(kWingStrips / 2, 0, 0.23, 5.2, 0.55, 0.25, 0.0, 1.29, 0.015, false);
        surface(kWingStrips / 2, 0, 0.23, -0.55, -5.2, 0.0, 0.25, 1.29, 0.015, false);
        surface(kTailStrips, 1, -4.1, -1.7, 1.7, 0.45, 0.45, 0.8, -0.005, false);
        surface(kFinStrips, 2, -4.0, 0.0, 0.0, 0.48, 1.4, 1.2, 0.0, true);
        wheels[0] = {{1.6, 0, -0.9}, 30000, 2500};
        wheels[1] = {{-0.35, 1.1, -0.9}, 60000, 5000};
        wheels[2] = {{-0.35, -1.1, -0.9}, 60000, 5000};
    }

    // Resting on its wheels, the engine at idle speed.
    void Reset()
    {
        std::fill(std::begin(y), std::end(y), 0.0);
        y[2] = 0.9 - kMass * kGravity / (30000 + 2 * 60000);
        y[6] = 1.0;
        y[13] = 100.0;
        elevator = 0.0;
    }

    void Step(float64 h)
    {
        Derivatives(y, k1);
        for (int i = 0; i < kStates; ++i)
            stage[i] = y[i] + 0.5 * h * k1[i];
        Derivatives(stage, k2);
        for (int i = 0; i < kStates; ++i)
            stage[i] = y[i] + 0.5 * h * k2[i];
        Derivatives(stage, k3);
        for (int i = 0; i < kStates; ++i)
            stage[i] = y[i] + h * k3[i];
        Derivatives(stage, k4);
        for (int i = 0; i < kStates; ++i)
            y[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
        const float64 n = std::sqrt(y[6] * y[6] + y[7] * y[7] + y[8] * y[8] + y[9] * y[9]);
        for (int i = 6; i < 10; ++i)
            y[i] /= n;
    }

    float64 Height() const { return y[2]; }
    float64 Speed() const { return std::sqrt(y[3] * y[3] + y[4] * y[4] + y[5] * y[5]); }
    bool Finite() const
    {
        return std::all_of(std::begin(y), std::end(y), [](float64 v) { return std::isfinite(v); });
    }
    float64 elevator = 0.0;  // -1 .. 1, pulled positive

private:
    void Derivatives(const float64* s, float64* d)
    {
        const vec velocity{s[3], s[4], s[5]};
        const float64 qw = s[6], qx = s[7], qy = s[8], qz = s[9];
        const vec w{s[10], s[11], s[12]};
        const float64 omega = s[13];
        // Body to world.
        const float64 m[9] = {1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qw * qz), 2 * (qx * qz + qw * qy),
                              2 * (qx * qy + qw * qz), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qw * qx),
                              2 * (qx * qz - qw * qy), 2 * (qy * qz + qw * qx), 1 - 2 * (qx * qx + qy * qy)};
        const auto to_world = [&](vec b) {
            return vec{m[0] * b.x + m[1] * b.y + m[2] * b.z, m[3] * b.x + m[4] * b.y + m[5] * b.z,
                       m[6] * b.x + m[7] * b.y + m[8] * b.z};
        };
        const auto to_body = [&](vec a) {
            return vec{m[0] * a.x + m[3] * a.y + m[6] * a.z, m[1] * a.x + m[4] * a.y + m[7] * a.z,
                       m[2] * a.x + m[5] * a.y + m[8] * a.z};
        };
        const vec v = to_body(velocity);
        const float64 rho = 1.225 * std::exp(-s[2] / 8500.0);
        vec force = to_body({0, 0, -kMass * kGravity});
        vec moment;
        // The fuselage and gear: drag area 0.7 m2.
        force = force + v * (-0.5 * rho * 0.7 * std::sqrt(dot(v, v)));

        // Propeller: blade elements over the axial inflow, the induced speed by momentum.
        const vec hub{2.62, 0, 0.35};
        const float64 axial = dot(v + cross(w, hub), {1, 0, 0});
        const float64 disc = 3.14159265358979 * kPropRadius * kPropRadius;
        float64 induced = 0.0, thrust = 0.0, torque = 0.0;
        for (int pass = 0; pass < 2; ++pass)
        {
            thrust = 0.0;
            torque = 0.0;
            const float64 dr = 0.8 * kPropRadius / kBladeElements;
            for (int e = 0; e < kBladeElements; ++e)
            {
                const float64 r = 0.2 * kPropRadius + (e + 0.5) * dr;
                const float64 pitch_angle = std::atan(kPropPitch / (2 * 3.14159265358979 * r));
                const float64 ua = axial + induced, ut = omega * r;
                const float64 phi = std::atan2(ua, ut);
                const float64 alpha = std::clamp(pitch_angle - phi, -0.3, 0.3);
                const float64 cl = 5.7 * alpha, cd = 0.012 + 0.4 * alpha * alpha;
                const float64 q = 0.5 * rho * (ua * ua + ut * ut) * kPropChord * dr * kBlades;
                thrust += q * (cl * std::cos(phi) - cd * std::sin(phi));
                torque += q * (cl * std::sin(phi) + cd * std::cos(phi)) * r;
            }
            const float64 t = std::max(thrust, 0.0);
            induced = 0.5 * (-axial + std::sqrt(axial * axial + 2.0 * t / (rho * disc)));
        }
        force = force + vec{thrust, 0, 0};
        moment = moment + cross(hub, {thrust, 0, 0}) + vec{torque, 0, 0};
        const float64 engine = std::min(kRatedPower / std::max(omega, 50.0), kRatedPower / kRatedSpeed * 1.3);
        d[13] = (engine - torque) / kPropInertia;

        // Strips: the flow over each, its lift and drag, the downwash it leaves.
        const float64 controls[3] = {0.0, -0.9 * elevator, 0.0};
        for (int j = 0; j < kStrips; ++j)
        {
            const strip& st = strips[j];
            const vec lag{s[kBodyStates + 3 * j], s[kBodyStates + 3 * j + 1], s[kBodyStates + 3 * j + 2]};
            vec flow = v + cross(w, st.at) - lag;
            if (st.washed)
                flow = flow + vec{0.4 * induced, 0, 0};
            const float64 vc = dot(flow, st.chord), vn = dot(flow, st.normal);
            const float64 in_plane = std::sqrt(vc * vc + vn * vn);
            const float64 alpha = std::atan2(-vn, vc);
            float64 cl = 0.25 + 5.5 * alpha;
            if (std::fabs(alpha) > 0.26)
                cl = (0.25 + 5.5 * std::copysign(0.26, alpha)) * std::cos(2.5 * (std::fabs(alpha) - 0.26));
            cl += 2.0 * controls[st.surface];
            const float64 cd = 0.008 + 0.012 * cl * cl + 1.1 * std::sin(alpha) * std::sin(alpha);
            const float64 q = 0.5 * rho * in_plane * st.area;
            const vec lift_dir = in_plane > 0 ? (st.normal * vc - st.chord * vn) * (1.0 / in_plane) : vec{};
            const vec drag_dir = in_plane > 0 ? (st.chord * vc + st.normal * vn) * (-1.0 / in_plane) : vec{};
            const vec f = (lift_dir * cl + drag_dir * cd) * (q * in_plane);
            force = force + f;
            moment = moment + cross(st.at, f);
            const float64 induced_area = (in_plane + kSlowFlow) * 0.5 * rho * st.area * st.aspect * 2.5;
            const vec target = f * (-0.3183098861837907 / induced_area);
            d[kBodyStates + 3 * j] = kDownwashRate * (target.x - lag.x);
            d[kBodyStates + 3 * j + 1] = kDownwashRate * (target.y - lag.y);
            d[kBodyStates + 3 * j + 2] = kDownwashRate * (target.z - lag.z);
        }

        // Wheels on the runway at height 0: springs, dampers, rolling and side friction.
        for (const wheel& wh : wheels)
        {
            const vec p = to_world(wh.at);
            const float64 depth = -(s[2] + p.z);
            if (depth <= 0)
                continue;
            const vec speed = v + cross(w, wh.at);
            const vec world_speed = to_world(speed);
            const float64 normal = std::max(wh.stiffness * depth - wh.damping * world_speed.z, 0.0);
            const vec along = to_body({0, 0, normal});
            const vec rub{-0.03 * normal * std::tanh(speed.x), -0.8 * normal * std::tanh(2.0 * speed.y), 0};
            const vec f = along + rub;
            force = force + f;
            moment = moment + cross(wh.at, f);
        }

        // The body: world position and velocity, attitude, rates.
        const vec a = to_world(force * (1.0 / kMass));
        d[0] = velocity.x, d[1] = velocity.y, d[2] = velocity.z;
        d[3] = a.x, d[4] = a.y, d[5] = a.z;
        d[6] = 0.5 * (-qx * w.x - qy * w.y - qz * w.z);
        d[7] = 0.5 * (qw * w.x + qy * w.z - qz * w.y);
        d[8] = 0.5 * (qw * w.y - qx * w.z + qz * w.x);
        d[9] = 0.5 * (qw * w.z + qx * w.y - qy * w.x);
        const vec iw{kIxx * w.x, kIyy * w.y, kIzz * w.z};
        const vec gyro = moment - cross(w, iw);
        d[10] = gyro.x / kIxx, d[11] = gyro.y / kIyy, d[12] = gyro.z / kIzz;
    }

    strip strips[kStrips];
    wheel wheels[3];
    float64 y[kStates] = {}, stage[kStates] = {}, k1[kStates] = {}, k2[kStates] = {}, k3[kStates] = {},
            k4[kStates] = {};
};
}  // namespace anchor

// Called every tenth of a simulated second of a measured stretch (the harness's pilots' interval).
using pilot = std::function<void(simtest::simulation&)>;

measured Measure(simtest::simulation& sim, const std::string& name, float64 step, const pilot& fly = {})
{
    measured m;
    m.name = name;
    m.elements = size_t(sim.model().DynamicObjects.Count());
    m.step = step;
    m.steps = int(std::lround(SimulatedSeconds() / step));
    const int64 evaluations = sim.evaluations();
    const uint32 before = zvmemory::AllocationCount();
    const float64 cpu = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int chunk = int(std::lround(simtest::trainer_climb_pilot::kInterval / step));
    for (int done = 0; done < m.steps; done += chunk)
    {
        if (fly)
            fly(sim);
        sim.step(std::min(chunk, m.steps - done));
    }
    m.wall = Seconds(std::chrono::steady_clock::now() - start);
    m.cpu = ThreadSeconds() - cpu;
    m.allocations = zvmemory::AllocationCount() - before;
    m.evaluations = sim.evaluations() - evaluations;
    const std::vector<zvuniverse*> not_finite = sim.not_finite();
    m.finite = not_finite.empty();
    for (zvuniverse* element : not_finite)
        m.not_finite += (m.not_finite.empty() ? "" : ", ") + TypeName(*element) + " '" + zvtest::Narrow(element->Name) + "'";
    return m;
}

float64 HeightOf(const rigidbody& body) { return zvvec3::Length(body.position) - kEarthRadius; }
float64 ClimbRateOf(const rigidbody& body)
{
    return zvvec3::Dot(body.velocity, zvvec3::Scale(body.position, 1.0 / zvvec3::Length(body.position)));
}

// Height above the runway's level and speed of the named body, and what else tells the sample's
// flight.
std::string Flight(const simtest::simulation& sim, const std::string& sample)
{
    const char* name = sample == "helicopter" ? "fuselage" : "airframe";
    const rigidbody* body = sim.body(name);
    if (!body)
        return "no body";
    char text[160];
    const int used = std::snprintf(text, sizeof text, "height %.1f m, speed %.1f m/s",
                                   zvvec3::Length(body->position) - kEarthRadius, zvvec3::Length(body->velocity));
    if (sample == "helicopter")
        std::snprintf(text + used, sizeof text - used, ", rotor %.1f rad/s", sim.value("rotor_speed.Output"));
    else if (sample == "airliner")
        std::snprintf(text + used, sizeof text - used, ", climbing %.1f m/s, autopilot %s", ClimbRateOf(*body),
                      sim.element<autopilot_advanced>("autopilot")->AutopilotEngaged ? "engaged" : "off");
    return text;
}

// Where each stretch is to end: the trainer (and each of its copies) climbing away from the runway,
// the helicopter in its hover, the airliner climbing under its autopilot.
constexpr float64 kTakeOffHeight = 50.0;      // m, at least, after the minute
constexpr float64 kTakeOffSpeed = 25.0;       // m/s, at least: flying, above the stall
constexpr float64 kHoverWindow = 10.0;        // m either side of the hover height
constexpr float64 kHoverDrift = 5.0;          // m/s at most
constexpr float64 kAirlinerClimb = 150.0;     // m, at least, over the minute
constexpr float64 kAirlinerClimbRate = 2.0;   // m/s, at least, at its end

// How a take-off ended elsewhere than above 50 m faster than 25 m/s, or empty.
std::string MissedTakeOff(float64 height, float64 speed, const std::string& name)
{
    if (!EndsChecked() || (height > kTakeOffHeight && speed > kTakeOffSpeed))
        return std::string();
    char text[160];
    std::snprintf(text, sizeof text, "%s ends at %.1f m and %.1f m/s, not above %.0f m faster than %.0f m/s",
                  name.c_str(), height, speed, kTakeOffHeight, kTakeOffSpeed);
    return text;
}

std::string MissedTakeOff(const rigidbody* body, const std::string& name)
{
    return body ? MissedTakeOff(HeightOf(*body), zvvec3::Length(body->velocity), name) : name + ": no airframe";
}

// How the sample's stretch ended elsewhere than it should, or empty; the airliner's start height is
// where its climb began.
std::string Missed(const simtest::simulation& sim, const std::string& sample, float64 start_height)
{
    if (!EndsChecked())
        return std::string();
    if (sample == "trainer")
        return MissedTakeOff(sim.body("airframe"), sample);
    char text[200];
    if (sample == "helicopter")
    {
        const rigidbody* body = sim.body("fuselage");
        if (!body)
            return "helicopter: no fuselage";
        // Against the height it hovered at when the minute began.
        const float64 height = HeightOf(*body) - start_height, speed = zvvec3::Length(body->velocity);
        if (std::fabs(height) <= kHoverWindow && speed <= kHoverDrift)
            return std::string();
        std::snprintf(text, sizeof text, "helicopter ends %+.1f m from its hover at %.1f m/s, not within %.0f m at "
                      "most %.0f m/s", height, speed, kHoverWindow, kHoverDrift);
        return text;
    }
    const rigidbody* body = sim.body("airframe");
    if (!body)
        return sample + ": no airframe";
    const float64 climbed = HeightOf(*body) - start_height, rate = ClimbRateOf(*body);
    if (climbed >= kAirlinerClimb && rate >= kAirlinerClimbRate)
        return std::string();
    std::snprintf(text, sizeof text, "%s climbed %.1f m and ends at %.2f m/s, not at least %.0f m and %.0f m/s",
                  sample.c_str(), climbed, rate, kAirlinerClimb, kAirlinerClimbRate);
    return text;
}

float64 MicrosecondsPerStep(const measured& m) { return 1e6 * m.cpu / m.steps; }

// The stretches that ended elsewhere than they should, with how: their figures are not printed.
std::vector<std::string> failures;

void Report(benchmark::State& state, const measured& m)
{
    if (!m.misses.empty())
        failures.push_back(m.misses);
    state.SetIterationTime(m.cpu);
    state.counters["elements"] = float64(m.elements);
    state.counters["us_per_step"] = MicrosecondsPerStep(m);
    state.counters["allocations"] = m.allocations;
    if (!m.finite)
        state.SkipWithError("a continuous state is not finite after 60 s");
    else if (!m.misses.empty())
        state.SkipWithError(m.misses.c_str());
}

// The trainer's take-off and climb by the harness's pilot. Every copy of the trainer's elements takes
// off alike: the records go by message name.
pilot TakeOff(const rigidbody* body)
{
    return body ? pilot(simtest::trainer_climb_pilot(body)) : pilot();
}

// The trainer takes off; the helicopter and the airliner hold their controls (the airliner's
// autopilot flies it).
pilot PilotOf(const simtest::simulation& sim, const std::string& sample)
{
    return sample == "trainer" ? TakeOff(sim.body("airframe")) : pilot();
}

// The airliner's directors, autothrust on its indicated speed (whole knots), then heading, altitude
// hold and the autopilot from the glare shield, as its flight test engages them.
bool EngageAirliner(simtest::simulation& sim)
{
    autopilot_advanced* pilot = sim.element<autopilot_advanced>("autopilot");
    if (!pilot)
        return false;
    sim.run(0.1);
    simtest::engage_airliner_autopilot(sim, [&sim](float64 seconds) { sim.run(seconds); }, kAirlinerStep, 8.0);
    sim.run(1.0);
    return pilot->AutopilotEngaged;
}

// Then a level change to 3000 ft above, as its flight test commands one: the autopilot climbs at
// the climb thrust for the whole minute.
constexpr float64 kAirlinerClimbTo = 914.4;  // m above the held altitude
bool ClimbAirliner(simtest::simulation& sim)
{
    autopilot_advanced* pilot = sim.element<autopilot_advanced>("autopilot");
    simtest::level_change_airliner(sim, [&sim](float64 seconds) { sim.run(seconds); },
                                   pilot->AltitudeTarget + kAirlinerClimbTo);
    return pilot->AutopilotEngaged;
}

// A sample loaded and placed as its flight test flies it; null (and the reason) when that failed.
std::unique_ptr<simtest::simulation> Prepare(const std::string& name, std::string& failure)
{
    MoveToScratch();
    simtest::options settings;
    settings.seed = 1;
    settings.step = kFlightTestStep;
    if (name == "airliner")
    {
        settings.altitude = 3048.0;
        settings.speed = 128.6;
        settings.step = kAirlinerStep;
    }
    else
        settings.runway = true;
    std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(name, settings);
    bool placed = sim->loaded();
    if (placed && name == "trainer")
        placed = simtest::start_trainer_roll(*sim);
    else if (placed && name == "helicopter")
        placed = simtest::hover_helicopter(*sim, kHoverHeight);
    else if (placed && name == "airliner")
        placed = EngageAirliner(*sim) && ClimbAirliner(*sim);
    if (!placed)
    {
        failure = name + (sim->loaded() ? ": not set going as its flight test flies it" : ": not loaded\n" + sim->log());
        return nullptr;
    }
    // A warm-up step takes up the records the set-up sent last.
    sim->step();
    return sim;
}

// Per element type: the time of its elements' calls over a profiled run.
struct type_time
{
    int count = 0;
    int64 update_ns = 0;
    int64 derivatives_ns = 0;
    int64 messages_ns = 0;  // SendMessages and ReceiveMessages
    int64 Total() const { return update_ns + derivatives_ns + messages_ns; }
};

struct breakdown
{
    std::string name;
    float64 plain_cpu = 0;     // the unprofiled run's processor time, s
    float64 profiled_cpu = 0;  // the profiled run's, s
    int steps = 0;
    int64 rest_ns = 0;         // outside those calls
    std::map<std::string, type_time> types;
};

// The sampler beside a profiled stretch: every 2 ms a timer interrupts the stepping thread,
// and the processor time it had since the last interruption goes to the harness's slot in progress
// (its own time leaves out what other processes had meanwhile). One stretch at a time.
namespace sampler
{
constexpr long kPeriodNs = 2000000;
std::atomic<int64*> sums{nullptr};
int64 last_ns = 0;
timer_t timer;
struct sigaction previous;

void Sample(int, siginfo_t*, void*)
{
    const int64 now = ThreadNanoseconds();
    int64* to = sums.load(std::memory_order_relaxed);
    const int32 slot = simtest::simulation::profile_slot().load(std::memory_order_relaxed);
    if (to && slot >= 0)
        to[slot] += now - last_ns;
    last_ns = now;
}

bool Start(simtest::simulation& sim)
{
    struct sigaction action = {};
    action.sa_sigaction = &Sample;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, &previous);
    sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGPROF;
    event._sigev_un._tid = gettid();
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
    {
        sigaction(SIGPROF, &previous, nullptr);
        return false;
    }
    sim.profile(true);
    last_ns = ThreadNanoseconds();
    sums.store(sim.profile_sums());
    const itimerspec period{{0, kPeriodNs}, {0, kPeriodNs}};
    timer_settime(timer, 0, &period, nullptr);
    return true;
}

void Stop(simtest::simulation& sim)
{
    timer_delete(timer);
    sums.store(nullptr);
    sigaction(SIGPROF, &previous, nullptr);
    // What ran since the last sample was the rest of a step.
    const int32 slot = simtest::simulation::profile_slot().load();
    if (slot >= 0)
        sim.profile_sums()[slot] += ThreadNanoseconds() - last_ns;
    sim.profile(false);
}
}  // namespace sampler

breakdown Profile(simtest::simulation& sim, const measured& plain, const pilot& fly)
{
    const bool sampling = sampler::Start(sim);
    const measured m = Measure(sim, plain.name, plain.step, fly);
    if (sampling)
        sampler::Stop(sim);
    breakdown b;
    b.name = plain.name;
    b.plain_cpu = plain.cpu;
    b.profiled_cpu = m.cpu;
    b.steps = m.steps;
    b.rest_ns = sim.profile_rest_ns();
    for (const simtest::simulation::element_time& t : sim.profile_times())
    {
        type_time& sum = b.types[TypeName(*t.element)];
        ++sum.count;
        sum.update_ns += t.update_ns;
        sum.derivatives_ns += t.derivatives_ns;
        sum.messages_ns += t.messages_ns;
    }
    return b;
}

std::vector<measured> sample_runs;
std::vector<breakdown> breakdowns;
std::vector<measured> anchor_runs;

// The anchor's minute: its take-off and climb. Its elevator, stronger than the trainer's, holds a
// climb with the yoke held: pulled to 0.6 at 28 m/s and eased to 0.45 half a metre up.
constexpr float64 kAnchorRotationSpeed = 28.0;  // m/s
constexpr float64 kAnchorRotationYoke = 0.6;
constexpr float64 kAnchorClimbYoke = 0.45;
void BM_Anchor(benchmark::State& state)
{
    constexpr float64 step = 0.002;
    for (auto _ : state)
    {
        anchor::model plane;
        plane.Reset();
        measured m;
        m.name = "anchor";
        m.elements = size_t(anchor::kStrips);
        m.step = step;
        m.steps = int(std::lround(SimulatedSeconds() / step));
        const uint32 before = zvmemory::AllocationCount();
        const float64 cpu = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const int chunk = int(std::lround(0.1 / step));
        float64 rolling = -1.0;
        bool rotated = false;
        for (int done = 0; done < m.steps; done += chunk)
        {
            if (rolling < 0)
                rolling = plane.Height();
            if (!rotated && plane.Speed() >= kAnchorRotationSpeed)
            {
                plane.elevator = kAnchorRotationYoke;
                rotated = true;
            }
            else if (rotated && plane.Height() > rolling + 0.5)
                plane.elevator = kAnchorClimbYoke;
            for (int k = 0; k < chunk; ++k)
                plane.Step(step);
        }
        m.wall = Seconds(std::chrono::steady_clock::now() - start);
        m.cpu = ThreadSeconds() - cpu;
        m.allocations = zvmemory::AllocationCount() - before;
        m.evaluations = 4 * int64(m.steps);
        m.finite = plane.Finite();
        char text[120];
        std::snprintf(text, sizeof text, "height %.1f m, speed %.1f m/s", plane.Height(), plane.Speed());
        m.flight = text;
        m.misses = MissedTakeOff(plane.Height(), plane.Speed(), m.name);
        anchor_runs.push_back(m);
        Report(state, m);
    }
}

void BM_StepSample(benchmark::State& state, const char* name)
{
    for (auto _ : state)
    {
        std::string failure;
        const std::unique_ptr<simtest::simulation> sim = Prepare(name, failure);
        if (!sim)
        {
            state.SkipWithError(failure.c_str());
            return;
        }
        const float64 step = std::string(name) == "airliner" ? kAirlinerStep : kFlightTestStep;
        const std::string before = Flight(*sim, name);
        const rigidbody* body = sim->body(std::string(name) == "helicopter" ? "fuselage" : "airframe");
        const float64 start_height = body ? HeightOf(*body) : 0.0;
        measured m = Measure(*sim, name, step, PilotOf(*sim, name));
        m.flight = before + " -> " + Flight(*sim, name);
        m.misses = Missed(*sim, name, start_height);
        sample_runs.push_back(m);
        Report(state, m);
    }
}

// The same flight again with the harness sampling the element calls; summed by element type.
void BM_ProfileSample(benchmark::State& state, const char* name)
{
    for (auto _ : state)
    {
        const auto plain = std::find_if(sample_runs.begin(), sample_runs.end(),
                                        [&](const measured& m) { return m.name == name; });
        std::string failure;
        const std::unique_ptr<simtest::simulation> sim = Prepare(name, failure);
        if (!sim || plain == sample_runs.end() || !plain->misses.empty())
        {
            state.SkipWithError(!sim ? failure.c_str()
                                     : plain == sample_runs.end() ? "the unprofiled run is missing"
                                                                  : "the unprofiled run ended elsewhere");
            return;
        }
        const breakdown b = Profile(*sim, *plain, PilotOf(*sim, name));
        breakdowns.push_back(b);
        state.SetIterationTime(b.profiled_cpu);
    }
}

// The trainer's element blocks with every element name and every reference to one (pointers,
// inputs, outputs and their lists) given the suffix. Message names stay: one record reaches every
// copy alike.
std::string CopyOfElements(const std::string& blocks, const std::set<std::string>& names, const std::string& suffix)
{
    static const char* const kLinkTypes[] = {"zvgetinput<", "zvsetoutput<", "list_zvgetinput<", "list_zvsetoutput<"};
    const auto renamed = [&](const std::string& token) {
        const size_t point = token.find('.');
        const std::string element = token.substr(0, point);
        if (names.count(element) == 0)
            return token;
        return element + suffix + (point == std::string::npos ? std::string() : token.substr(point));
    };
    std::istringstream in(blocks);
    std::string out, line;
    while (std::getline(in, line))
    {
        const size_t open = line.find("<[");
        const bool element_header = open == 4 && !line.empty() && line.back() != '>';
        const size_t type_end = line.find("][", open);
        const size_t name_end = type_end == std::string::npos ? type_end : line.find("][", type_end + 2);
        if (open != std::string::npos && name_end != std::string::npos)
        {
            const std::string type = line.substr(open + 2, type_end - open - 2);
            const bool reference = type == "pointer" ||
                                   std::any_of(std::begin(kLinkTypes), std::end(kLinkTypes),
                                               [&](const char* kind) { return type.rfind(kind, 0) == 0; });
            if (element_header)
                line = line.substr(0, name_end) + suffix + line.substr(name_end);
            else if (reference && line.size() > name_end + 4 && line.compare(line.size() - 2, 2, "]>") == 0)
            {
                const size_t from = name_end + 2;
                std::istringstream tokens(line.substr(from, line.size() - 2 - from));
                std::string value, token;
                while (tokens >> token)
                    value += (value.empty() ? "" : " ") + renamed(token);
                line = line.substr(0, from) + value + "]>";
            }
        }
        out += line + "\n";
    }
    return out;
}

// Copy k's names end in _ck_; the bodies an element makes for itself (a compass card) carry the
// element's name on.
std::string CopySuffix(int k) { return "_c" + std::to_string(k) + "_"; }

// A whole description holding the trainer's elements the given number of times.
std::string TrainerCopies(int copies, std::string& failure)
{
    std::ifstream file(ZV_SAMPLE_BUILD_DIR "/trainer/trainer.zvd");
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    const std::string opening = "<[pointer_list_zvuniverse][DynamicObjects][]\n";
    const size_t begin = text.find(opening);
    const size_t end = begin == std::string::npos ? begin : text.find("\n>\n", begin);
    if (end == std::string::npos)
    {
        failure = "no element list in the trainer's description";
        return std::string();
    }
    const std::string blocks = text.substr(begin + opening.size(), end + 1 - begin - opening.size());
    std::set<std::string> names;
    std::istringstream in(blocks);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("    <[", 0) == 0)
        {
            const size_t from = line.find("][") + 2;
            names.insert(line.substr(from, line.find(']', from) - from));
        }
    std::string out = "<[file][][]\n<[modelmanager][][]\n" + opening;
    for (int k = 0; k < copies; ++k)
        out += CopyOfElements(blocks, names, CopySuffix(k));
    return out + ">\n<[pointer_list_graphics][GraphicObjects][]\n>\n<[pointer_list_zvcontrol][ControlObjects][]\n>\n"
                 "<[pointer_list_zvsound][SoundObjects][]\n>\n>\n";
}

// Copy k's bodies moved k x 200 m east of where the placement put them all.
void SpreadCopies(simtest::simulation& sim, int copies)
{
    zvmodelmanager& model = sim.model();
    for (int k = 1; k < copies; ++k)
    {
        const std::string suffix = CopySuffix(k);
        const zvvector3d east = zvgeo::RotateToLocal({0, kCopySpacing * k, 0});
        for (const zvslist<zvuniverse*>* list : {&model.DynamicObjects, &model.absorbed_objects})
            for (zvuniverse* element : *list)
                if (dynamic_cast<rigidbody*>(element) && zvtest::Narrow(element->Name).find(suffix) != std::string::npos)
                    element->Transform(east, zvmatrix3d::Identity());
    }
    for (zvuniverse* element : model.DynamicObjects)
        element->Refresh();
    for (zvuniverse* element : model.absorbed_objects)
        element->Refresh();
}

// The least distance between two copies' airframes.
float64 LeastSeparation(const simtest::simulation& sim, int copies)
{
    float64 least = copies > 1 ? 1e30 : 0.0;
    for (int a = 0; a < copies; ++a)
        for (int b = a + 1; b < copies; ++b)
        {
            const rigidbody* one = sim.body("airframe" + CopySuffix(a));
            const rigidbody* two = sim.body("airframe" + CopySuffix(b));
            if (one && two)
                least = std::min(least, zvvec3::Length(zvvec3::Subtract(one->position, two->position)));
        }
    return least;
}

struct scaling
{
    measured plain;
    breakdown profiled;
    float64 separation = 0;  // m, least between two copies' airframes at the end
};
std::vector<scaling> scaling_runs;

// The copies loaded, spread and rolling at full throttle with the brakes off; null (and the reason)
// when that failed.
std::unique_ptr<simtest::simulation> PrepareCopies(int copies, std::string& failure)
{
    MoveToScratch();
    const std::string text = TrainerCopies(copies, failure);
    if (text.empty())
        return nullptr;
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    settings.step = kFlightTestStep;
    auto sim = std::make_unique<simtest::simulation>(text, settings);
    if (!sim->loaded())
    {
        failure = "the copies did not load\n" + sim->log();
        return nullptr;
    }
    SpreadCopies(*sim, copies);
    bool running = simtest::start_trainer_roll(*sim, CopySuffix(0));
    for (int k = 1; k < copies; ++k)
        running = running && sim->value("crankshaft" + CopySuffix(k) + ".OutputRotationSpeed") > 100.0;
    if (!running)
    {
        failure = "a copy's engine does not run at full throttle";
        return nullptr;
    }
    sim->step();
    return sim;
}

// The copies stepped for the table, then once more from the same start with the harness timing
// each element call, to tell the elements' own work from the message round.
void BM_TrainerCopies(benchmark::State& state)
{
    const int copies = int(state.range(0));
    for (auto _ : state)
    {
        std::string failure;
        std::unique_ptr<simtest::simulation> sim = PrepareCopies(copies, failure);
        if (!sim)
        {
            state.SkipWithError(failure.c_str());
            return;
        }
        scaling run;
        run.plain = Measure(*sim, std::to_string(copies) + "x trainer", kFlightTestStep,
                            TakeOff(sim->body("airframe" + CopySuffix(0))));
        run.separation = LeastSeparation(*sim, copies);
        for (int k = 0; k < copies; ++k)
        {
            const std::string copy = run.plain.name + " copy " + std::to_string(k);
            const rigidbody* body = sim->body("airframe" + CopySuffix(k));
            if (run.plain.misses.empty())
                run.plain.misses = MissedTakeOff(body, copy);
            if (body)
            {
                char text[120];
                std::snprintf(text, sizeof text, "%s: height %.1f m, speed %.1f m/s", copy.c_str(), HeightOf(*body),
                              zvvec3::Length(body->velocity));
                run.plain.flight += (run.plain.flight.empty() ? "" : "; ") + std::string(text);
            }
        }
        Report(state, run.plain);
        if (!run.plain.misses.empty())
            return;
        state.counters["us_per_element_step"] = MicrosecondsPerStep(run.plain) / float64(run.plain.elements);
        // A simulation restores the collision world it found when it goes: the first goes first.
        sim.reset();
        sim = PrepareCopies(copies, failure);
        if (!sim)
        {
            state.SkipWithError(failure.c_str());
            return;
        }
        run.profiled = Profile(*sim, run.plain, TakeOff(sim->body("airframe" + CopySuffix(0))));
        scaling_runs.push_back(run);
    }
}

void PrintSamples()
{
    if (sample_runs.empty() && anchor_runs.empty())
        return;
    // An anchor that ended elsewhere is no yardstick.
    const float64 anchor_us = anchor_runs.empty() || !anchor_runs.front().misses.empty()
                                  ? 0.0
                                  : MicrosecondsPerStep(anchor_runs.front());
    std::printf("\nSample aircraft, %.0f simulated s each, RK4 (4 derivative evaluations per step), %u cores\n",
                SimulatedSeconds(), std::thread::hardware_concurrency());
    std::printf("%-11s %8s %7s %9s %8s %10s %9s %9s %9s %10s %10s %11s %13s %6s\n", "sample", "elements", "step s",
                "us/step", "x anchor", "us/elem/st", "us/eval", "steps/s", "RT @2ms", "wall us/st", "sim s/wall",
                "allocations", "Update/sim s", "finite");
    std::vector<measured> rows = anchor_runs;
    rows.insert(rows.end(), sample_runs.begin(), sample_runs.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const measured& m) { return !m.misses.empty(); }),
               rows.end());
    for (const measured& m : rows)
        std::printf("%-11s %8zu %7.3f %9.2f %8.2f %10.4f %9.2f %9.0f %9.1f %10.2f %10.2f %11u %13.0f %6s\n",
                    m.name.c_str(), m.elements, m.step, MicrosecondsPerStep(m),
                    anchor_us > 0 ? MicrosecondsPerStep(m) / anchor_us : 0.0,
                    MicrosecondsPerStep(m) / float64(m.elements), 1e6 * m.cpu / float64(m.evaluations), m.steps / m.cpu,
                    0.002 * m.steps / m.cpu, 1e6 * m.wall / m.steps, SimulatedSeconds() / m.wall, m.allocations,
                    float64(m.evaluations) / SimulatedSeconds(), m.finite ? "yes" : "NO");
    for (const measured& m : rows)
    {
        std::printf("%s: %s\n", m.name.c_str(), m.flight.c_str());
        if (!m.finite)
            std::printf("%s: states not finite after %.0f s in %s\n", m.name.c_str(), SimulatedSeconds(),
                        m.not_finite.c_str());
    }
    std::printf("us/step, us/eval, steps/s: the stepping thread's processor time; wall us/st and sim s/wall: the "
                "clock's.\nx anchor: us/step over the anchor's (a plain C++ model of about the trainer's physics, its "
                "elements\nare its 64 strips). RT @2ms: times faster than real time at a step of 0.002 s on one core.\n"
                "Update/sim s: calls of each element's Update per simulated second (one per derivative evaluation).\n");
}

// Microseconds per element per step of the elements' calls of one kind.
template <typename Part>
float64 PerElementStep(const breakdown& b, size_t elements, Part part)
{
    int64 ns = 0;
    for (const auto& [type, t] : b.types)
        ns += part(t);
    return 1e-3 * float64(ns) / float64(b.steps) / float64(elements);
}

void PrintScaling()
{
    if (scaling_runs.empty())
        return;
    std::printf("\nCopies of the trainer's elements in one model, %.0f m apart, full-throttle take-off, %.0f simulated s\n",
                kCopySpacing, SimulatedSeconds());
    std::printf("%-11s %8s %9s %15s %11s %11s %11s %8s %6s\n", "model", "elements", "us/step", "us/element/step",
                "Upd+Deriv", "messages", "allocations", "gap m", "finite");
    const auto own = [](const type_time& t) { return t.update_ns + t.derivatives_ns; };
    const auto messages = [](const type_time& t) { return t.messages_ns; };
    for (const scaling& run : scaling_runs)
    {
        const measured& m = run.plain;
        std::printf("%-11s %8zu %9.2f %15.4f %11.4f %11.4f %11u %8.1f %6s\n", m.name.c_str(), m.elements,
                    MicrosecondsPerStep(m), MicrosecondsPerStep(m) / float64(m.elements),
                    PerElementStep(run.profiled, m.elements, own), PerElementStep(run.profiled, m.elements, messages),
                    m.allocations, run.separation, m.finite ? "yes" : "NO");
    }
    for (const scaling& run : scaling_runs)
        std::printf("%s\n", run.plain.flight.c_str());
    std::printf("Processor time of the stepping thread. Upd+Deriv, messages: us per element per step in Update and\n"
                "GetDerivatives, and in SendMessages and ReceiveMessages, sampled in a second, profiled run of each "
                "model.\n");
    const scaling& one = scaling_runs.front();
    const scaling& most = scaling_runs.back();
    const float64 growth = (MicrosecondsPerStep(most.plain) / float64(most.plain.elements)) /
                           (MicrosecondsPerStep(one.plain) / float64(one.plain.elements));
    std::printf("growth of the per-element cost from %s to %s: %.3f (target at most 1.1)\n", one.plain.name.c_str(),
                most.plain.name.c_str(), growth);
    // The types whose message calls grow most per element.
    std::vector<std::pair<float64, std::string>> growing;
    for (const auto& [type, t] : most.profiled.types)
    {
        const auto first = one.profiled.types.find(type);
        if (first == one.profiled.types.end())
            continue;
        const float64 before = float64(first->second.messages_ns) / first->second.count / one.profiled.steps;
        const float64 after = float64(t.messages_ns) / t.count / most.profiled.steps;
        growing.push_back({after - before, type});
    }
    std::sort(growing.rbegin(), growing.rend());
    std::printf("message calls per element per step, %s -> %s, the largest growths:", one.plain.name.c_str(),
                most.plain.name.c_str());
    for (size_t i = 0; i < growing.size() && i < 5; ++i)
    {
        const std::string& type = growing[i].second;
        const type_time& a = one.profiled.types.at(type);
        const type_time& b = most.profiled.types.at(type);
        std::printf("%s %s %.0f -> %.0f ns", i ? "," : "", type.c_str(),
                    float64(a.messages_ns) / a.count / one.profiled.steps,
                    float64(b.messages_ns) / b.count / most.profiled.steps);
    }
    std::printf("\n");
}

void PrintBreakdowns()
{
    for (const breakdown& b : breakdowns)
    {
        using entry = std::pair<std::string, type_time>;
        std::vector<entry> sorted(b.types.begin(), b.types.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const entry& x, const entry& y) { return x.second.Total() > y.second.Total(); });
        int64 total_ns = b.rest_ns;
        for (const entry& e : sorted)
            total_ns += e.second.Total();
        std::printf("\n%s: processor time per element type, sampled every 2 ms over a profiled run of %.3f s\n",
                    b.name.c_str(), b.profiled_cpu);
        std::printf("%-30s %5s %10s %15s %12s %8s\n", "type", "count", "Update ms", "GetDerivatives ms", "messages ms",
                    "share %");
        int64 elements_ns = 0;
        for (const entry& e : sorted)
        {
            const type_time& t = e.second;
            elements_ns += t.Total();
            std::printf("%-30s %5d %10.2f %15.2f %12.2f %8.2f\n", e.first.c_str(), t.count, 1e-6 * t.update_ns,
                        1e-6 * t.derivatives_ns, 1e-6 * t.messages_ns, 100.0 * float64(t.Total()) / float64(total_ns));
        }
        std::printf("%-30s %5s %10s %15s %12s %8.2f\n", "rest: integrator, harness, other", "", "", "", "",
                    100.0 * float64(b.rest_ns) / float64(total_ns));
        const float64 ratio = 1e-9 * float64(total_ns) / b.profiled_cpu;
        std::printf("types %.1f ms + rest %.1f ms = %.1f ms: %.1f %% of the profiled run's measured %.1f ms (%s 10 %%)\n",
                    1e-6 * elements_ns, 1e-6 * b.rest_ns, 1e-6 * total_ns, 100.0 * ratio, 1e3 * b.profiled_cpu,
                    std::fabs(ratio - 1.0) <= 0.1 ? "within" : "NOT within");
        std::printf("the profiled run took %.1f %% of the unprofiled run's %.1f ms (sampling's cost and the machine's "
                    "noise)\n",
                    100.0 * b.profiled_cpu / b.plain_cpu, 1e3 * b.plain_cpu);
    }
}
}  // namespace

BENCHMARK(BM_Anchor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_StepSample, trainer, "trainer")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_StepSample, helicopter, "helicopter")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_StepSample, airliner, "airliner")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_TrainerCopies)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_ProfileSample, trainer, "trainer")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_ProfileSample, helicopter, "helicopter")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Google Benchmark's own main, then the tables.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSamples();
    PrintScaling();
    PrintBreakdowns();
    if (!EndsChecked())
        std::printf("\nstretches of %.0f s, not a minute: where they end is not checked\n", SimulatedSeconds());
    for (const std::string& failure : failures)
        std::printf("FAILED: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}
