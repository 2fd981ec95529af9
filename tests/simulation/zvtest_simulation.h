#pragma once
// The simulation test harness: a description text in, the model manager's load, link,
// initialisation and placement, then fixed steps through the element interface, and named values,
// states and published outputs out. The system itself never steps a model in time; this does, for
// the tests of the elements' physics.
#include "foundation/zvmath_types.h"
#include "simulation/modelmanager/zvmessage_list.h"
#include "simulation/systems/control_message_record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class aircraft;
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
    float64 heading = 0.0;             // radians from north towards east
    float64 speed = 0.0;               // metres per second along the body's x axis
    bool runway = false;               // a level triangle of about 20 km under the aircraft
    float64 length_scale = 1.0;
    float64 mass_scale = 1.0;
    // A host's clock: the aircraft's UTC time of day, set after placement and moved on with every
    // step (through midnight to 0). Without it placement leaves the time where it is, and nothing
    // moves it later.
    std::optional<float64> utc_time;   // seconds into the UTC day
    bool utc_clock = false;            // advance it with the simulated time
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

    zvuniverse* find(const std::string& element_name) const;
    zvcontrol* control(const std::string& control_name) const;
    template <typename T>
    T* element(const std::string& element_name) const
    {
        return dynamic_cast<T*>(find(element_name));
    }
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

    void Load(const std::string& folder, const std::string& geometry_file, const options& settings);
    void Place(const options& settings);
    void Layout();
    const slice* SliceOf(const std::string& element_name) const;
    void Evaluate(float64 at, const std::vector<float64>& y, std::vector<float64>& k);
    void GatherStates(std::vector<float64>& y);
    void MessageRound();
    void AdvanceUtcTime(float64 seconds);

    options config;
    std::unique_ptr<zvmodelmanager> manager;
    std::unique_ptr<runway_world> runway;
    bool is_loaded = false;
    std::string load_log;
    float64 now = 0.0;
    std::vector<slice> slices;
    int64 state_count = 0;
    int64 discrete_count = 0;
    std::vector<float64> states;
    std::vector<float64> derivatives;
    // Scratch of one step, sized once: a step allocates nothing.
    std::vector<float64> start, next, stage, k1, k2, k3, k4, discrete_next;
    std::vector<test_record> pending;
    std::unique_ptr<zvmessagepump> published;  // what the last output pass published
    zvmessage_list last_round;
};
}  // namespace simtest
