#pragma once
// The simulation test harness: a description text in, the model manager's load, link,
// initialisation and placement, then fixed steps through the element interface, and named values,
// states and published outputs out. The system itself never steps a model in time; this does, for
// the tests of the elements' physics.
#include "foundation/zvmath_types.h"
#include "simulation/modelmanager/zvmessage_list.h"
#include "simulation/systems/control_message_record.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class aircraft;
class rigidbody;
class zvcontrol;
class zvmessagepump;
class zvmodelmanager;
class zvuniverse;

namespace simtest
{
enum integrator_kind
{
    rk4,
    euler,
};

struct options
{
    float64 step = 0.002;              // seconds
    integrator_kind integrator = rk4;
    std::optional<uint32_t> seed;      // zvrandom::Seed before the load
    float64 altitude = 0.0;            // metres above the sphere of 6371005 m
    // Radians from north towards east. The system's own horizontal directions (instruments,
    // autopilots) are counter-clockwise from east (Atan2Positive of the east and north components),
    // so a placement at heading 0 reads 90 deg less the magnetic variation on a heading indicator.
    float64 heading = 0.0;
    float64 speed = 0.0;               // metres per second along the body's x axis
    bool runway = false;               // a level triangle of about 20 km under the aircraft
    float64 length_scale = 1.0;
    float64 mass_scale = 1.0;
    // A host's clock: the aircraft's UTC time of day, set after placement and moved on with every
    // step (through midnight to 0). Without it placement leaves the time where it is, and nothing
    // moves it later.
    std::optional<float64> utc_time;   // seconds into the UTC day
    bool utc_clock = false;            // advance it with the simulated time
    // A state that is not finite after a step fails the test, naming the element and the index,
    // unless the test means to see one.
    bool expect_not_finite = false;
};

// One record a test sends into the next message round.
struct test_record
{
    std::string name;
    uint32 flags = 0;
    std::optional<float64> value;
    std::optional<std::string> text;
    uint32 priority = 0;
    uint64 source_key = 0;
    // A cockpit control's record, sent byte for byte instead of the fields above.
    std::optional<control_message_record> prepared;
};

class simulation
{
public:
    // text: element blocks (the body of DynamicObjects) or a whole description (.zvd).
    explicit simulation(const std::string& text, const options& settings = {});
    // A generated sample aircraft of the build tree ("trainer", ...).
    static std::unique_ptr<simulation> sample(const std::string& name, const options& settings = {});
    ~simulation();
    simulation(const simulation&) = delete;
    simulation& operator=(const simulation&) = delete;

    bool loaded() const { return is_loaded; }
    // The log lines of the load.
    const std::string& log() const { return load_log; }

    // Each step ends with the output pass: the elements publish, and the published messages are
    // offered to graphics objects, sound objects and cockpit controls.
    void step(int count = 1);
    // Whole steps covering the given time.
    void run(float64 seconds);
    float64 time() const { return now; }

    // "element.Property": a function, an input or a number setting; NaN when there is none.
    float64 value(const std::string& name) const;
    zvvector3d vector(const std::string& name) const;
    std::string text(const std::string& name) const;
    // The element's continuous state i as last set, its derivative of the last stage, and its
    // discrete state i; NaN for an unknown element or index.
    float64 state(const std::string& element_name, int index) const;
    float64 derivative(const std::string& element_name, int index) const;
    float64 discrete(const std::string& element_name, int index) const;
    // The values last published under the output name (empty when none was).
    std::vector<float64> output(const std::string& name) const;
    std::string output_text(const std::string& name) const;

    // Calls an action; sets a setting from its text form; sets a continuous state.
    void call(const std::string& name, float64 argument);
    void set(const std::string& name, float64 setting);
    void set_text(const std::string& name, const std::string& setting);
    void set_state(const std::string& element_name, int index, float64 value);
    // Records for the next message round, before those of the elements.
    void send(const std::string& name, float64 value, uint32 flags);
    void send_text(const std::string& name, const std::string& value, uint32 flags);
    // A record as the host that picks cockpit controls builds it: also the flags that only the
    // host sets (0x8, 0x4000), a priority word and a source key.
    void send_record(const std::string& name, uint32 flags, float64 value, uint32 priority, uint64 source_key);
    // The record the named cockpit control prepared for one of its messages ("OnPush", "OnPull",
    // "OnRotate", "OnStep", "OnPress"), as it stands now; the test fails for an unknown name.
    void send_control(const std::string& control_name, const std::string& message);
    // The same record with the value of an analogue control in place of the stored one: a yoke or
    // a lever held at a position between its ends.
    void send_control(const std::string& control_name, const std::string& message, float64 value);
    // The records of the last message round.
    const zvmessage_list& sent() const { return last_round; }

    // Every element's continuous states as the last step left them, and the elements that have a
    // state that is not finite among them.
    const std::vector<float64>& continuous_states() const { return states; }
    std::vector<zvuniverse*> not_finite() const;
    // Whether a state that is not finite after a step fails the test (from the options at first).
    void expect_not_finite(bool expected) { config.expect_not_finite = expected; }
    // Derivative evaluations since the load; each calls every element's Update once.
    int64 evaluations() const { return evaluation_count; }

    // Time spent in one element's Update, GetDerivatives, and SendMessages with ReceiveMessages
    // while profiling was on.
    struct element_time
    {
        zvuniverse* element = nullptr;
        int64 update_ns = 0;
        int64 derivatives_ns = 0;
        int64 messages_ns = 0;
    };
    // Off by default. On, the harness notes in profile_slot() which call it is about to make:
    // 3 i for element i's Update, 3 i + 1 for its GetDerivatives, 3 i + 2 for its SendMessages and
    // ReceiveMessages, 3 n for the rest of the step. A sampler beside the step (the benchmark's, on
    // a timer) adds the time it measured to profile_sums()[slot]: a clock read around every call
    // would cost as much as the many small elements' calls themselves. The sums are sized at the
    // load; turning profiling on clears them, turning it off makes profile_times().
    void profile(bool on);
    static const std::atomic<int32>& profile_slot();
    int64* profile_sums() { return sums.data(); }
    // Valid after profiling is turned off.
    const std::vector<element_time>& profile_times() const { return times; }
    // Outside those calls: the integrator, the harness and the elements' other calls.
    int64 profile_rest_ns() const { return rest_ns; }

    zvuniverse* find(const std::string& element_name) const;
    zvcontrol* control(const std::string& control_name) const;
    template <typename T>
    T* element(const std::string& element_name) const
    {
        return dynamic_cast<T*>(find(element_name));
    }
    // A rigid body stepped on its own or absorbed into a multibody; null when there is none.
    rigidbody* body(const std::string& body_name) const;
    zvmodelmanager& model() const { return *manager; }
    aircraft& world() const;

private:
    simulation();
    struct runway_world;
    struct slice
    {
        zvuniverse* element = nullptr;
        int64 y = 0;  // offsets into the state vectors
        int64 z = 0;
    };

    // The slices (by index) whose elements give a phase of the step a body of their own; the others
    // would only reach zvuniverse's empty one.
    struct phase_lists
    {
        std::vector<int32> set_state, pre_update, check_contact, update, derivatives, project, detect_events,
            update_discrete, next_discrete, set_discrete, send, receive, write_outputs;
    };

    void Load(const std::string& folder, const std::string& geometry_file, const options& settings);
    void Place(const options& settings);
    void Layout();
    void ListPhases();
    const slice* SliceOf(const std::string& element_name) const;
    void Evaluate(float64 at, const std::vector<float64>& y, std::vector<float64>& k);
    void GatherStates(std::vector<float64>& y);
    void MessageRound();
    void AdvanceUtcTime(float64 seconds);
    void CheckFinite();

    options config;
    std::unique_ptr<zvmodelmanager> manager;
    std::unique_ptr<runway_world> runway;
    bool is_loaded = false;
    std::string load_log;
    float64 now = 0.0;
    std::vector<slice> slices;
    phase_lists phases;
    int64 state_count = 0;
    int64 discrete_count = 0;
    std::vector<float64> states;
    std::vector<float64> derivatives;
    // Scratch of one step, sized once: a step allocates nothing.
    std::vector<float64> start, next, stage, k1, k2, k3, k4, discrete_next;
    std::vector<test_record> pending;
    int64 evaluation_count = 0;
    bool not_finite_reported = false;  // once per simulation: the first element is the one to mend
    bool profiling = false;
    std::vector<element_time> times;  // one per slice
    std::vector<int64> sums;          // ns, three per slice (update, derivatives, messages), then the rest
    int64 rest_ns = 0;
    std::unique_ptr<zvmessagepump> published;  // what the last output pass published
    zvmessage_list last_round;
};

// The samples set going as their flight tests fly them, for the benchmark and the allocation test.
// The trainer: brakes set, master on, both magnetos, started with the throttle cracked open, then
// full throttle and the brakes released. It sends the records its cockpit controls send, by message
// name, so that copies of its elements sharing those names start alike. False when the engine (of
// the copy whose element names end in the suffix) does not run at full throttle after the start.
bool start_trainer_roll(simulation& sim, const std::string& suffix = "");
// The trainer's take-off and climb at full throttle, one move of its pilot per call (every tenth of a
// second): the roll with the yoke free, the rotation at 28 m/s, then the nose brought up at 3 deg/s
// to a climb attitude of 9 deg and held there by a PI law on the pitch angle, its rate damped. It
// reads the airframe's motion (no property, so it allocates nothing) and sends the yoke's record by
// message name: every copy of the trainer's elements takes off alike.
class trainer_climb_pilot
{
public:
    static constexpr float64 kInterval = 0.1;        // s between calls
    static constexpr float64 kRotationSpeed = 28.0;  // m/s
    static constexpr float64 kClimbPitch = 9.0;      // deg
    static constexpr float64 kPitchUpRate = 3.0;     // deg/s, the rotation's
    static constexpr float64 kPitchGain = 0.04;      // yoke per degree of pitch error
    static constexpr float64 kIntegralGain = 0.02;   // yoke per degree and second
    static constexpr float64 kRateGain = 0.03;       // yoke per deg/s of pitch rate
    static constexpr float64 kTrimLimit = 0.6;       // the integral's share of the yoke

    explicit trainer_climb_pilot(const rigidbody* body) : body_(body) {}
    void operator()(simulation& sim);
    bool rotated() const { return rotating_; }

private:
    const rigidbody* body_;
    bool rotating_ = false;
    float64 target_ = 0.0;  // deg, the pitch held now
    float64 trim_ = 0.0;
};

// The helicopter started by its engine control and its rotor run up on the ground with the grip
// open; false when the start does not end within a minute.
bool run_up_helicopter(simulation& sim);
// Then lifted to the height and held there for a minute by collective and cyclic; the sticks are
// centred and the collective set to its mean of the last ten seconds. False without a running
// rotor or the fuselage.
bool hover_helicopter(simulation& sim, float64 height);
// One move of the helicopter's pilot towards a height above the ground (the world's x at the
// place): the collective on height and climb rate, set and returned; the cyclic levelling the disc
// against the drift, or centred.
float64 helicopter_collective(simulation& sim, const rigidbody& body, float64 ground, float64 height);
void helicopter_level_disc(simulation& sim, const rigidbody& body);
void helicopter_centre_cyclic(simulation& sim);
// The airliner's autopilot engaged from its glare shield as its crew does it: directors on, the
// levers in the climb detent and the autothrust on the indicated speed (whole knots), flown for
// `step`; then, flown for `settle` (the autopilot's filtered airspeed comes up from the placement),
// heading and altitude modes and the autopilot. fly(seconds) moves the simulation on.
void engage_airliner_autopilot(simulation& sim, const std::function<void(float64)>& fly, float64 step,
                               float64 settle);
// Then a level change to the altitude (m) from the glare shield, as its flight test commands one: the
// autopilot climbs (or descends) at the climb thrust. fly(seconds) moves the simulation on.
void level_change_airliner(simulation& sim, const std::function<void(float64)>& fly, float64 altitude);
}  // namespace simtest
