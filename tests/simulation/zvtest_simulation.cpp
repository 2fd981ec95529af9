/*
 * Runs a model description as a stepped simulation for tests. Text is written into a fresh folder,
 * or a built sample is copied and its scene converted. The model manager loads it, and every
 * dynamic element gets a slice of one shared continuous-state vector and one discrete-state
 * vector. Each step gathers the states, integrates them with Euler or classic Runge-Kutta through
 * Evaluate, commits them, runs events and discrete updates, then runs a message round for the
 * records the test queued. Last, the outputs are written and dispatched, and their bytes are kept
 * for output(). Properties are read and set as "element.Property" through the link machinery.
 * Helpers fly the sample aircraft and helicopter.
 */
#include "zvtest_simulation.h"

#include "avionics/cockpit/zvcontrol.h"
#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvmodule.h"
#include "foundation/zvrandom.h"
#include "foundation/zvvector3.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/zvcollision.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace
{
// The place is on a sphere of this radius with the world's x axis up, so the position is (radius +
// altitude, 0, 0) and the runway triangle lies at x equal to this radius.
constexpr float64 kEarthRadius = 6371005.0;
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// A fresh folder per simulation of a test, in the test's working folder.
std::string FreshFolder()
{
    // The counter numbers folders across the whole process, so two simulations in one test never
    // share a folder. A leftover folder of the same name from an earlier run is removed first.
    static int counter = 0;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("simulation");
    // Slashes, as in parameterized test names, would otherwise make nested folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    const std::string folder = "sim_" + name + "_" + std::to_string(++counter) + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The world grids the aircraft element reads on first use, where the program keeps them (in the
// data folder of the working folder), and the modules that serve the elements, started.
void ProvideWorldGrids()
{
    // The static lambda runs once per process. Copy errors are caught in the error code and not
    // raised, and grids already in place are not overwritten.
    static const bool provided = [] {
        std::error_code error;
        fs::create_directories("data", error);
        for (const char* grid : {"magnetic.zvm", "time_zones.zvm"})
            if (!fs::exists(std::string("data/") + grid))
                fs::copy_file(std::string(ZV_GRID_DIR "/") + grid, std::string("data/") + grid, error);
        // The world modules the elements read, started as the program starts them.
        for (zvmodule* module : zvmodule::GetModuleList())
            for (const char* name : {"zvatmosphere", "zv_magnetic_field", "zv_time_zones"})
                if (std::strcmp(module->GetName(), name) == 0)
                    module->Init();
        return true;
    }();
    (void)provided;
}

// The call a profiled step is in, for a sampler beside it.
std::atomic<int32> profile_slot_now{-1};

// The slot of the call about to be made.
inline void Mark(int32 slot)
{
    // The relaxed store plus a signal fence keeps the compiler from moving the store past the call
    // that follows. It orders nothing against other threads.
    profile_slot_now.store(slot, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool IsWholeDescription(const std::string& text) { return text.find("<[modelmanager]") != std::string::npos; }

std::string WrapElements(const std::string& elements)
{
    // The elements go into the DynamicObjects list, with the graphics, control and sound lists
    // left empty.
    return "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n" + elements +
           ">\n<[pointer_list_graphics][GraphicObjects][]\n>\n<[pointer_list_zvcontrol][ControlObjects][]\n>\n"
           "<[pointer_list_zvsound][SoundObjects][]\n>\n>\n";
}

const char kMinimalInformation[] = "<[file][][]\n<[modelinformation][][]\n>\n";

// A renderer for the load and placement when no test has made one current.
class load_renderer
{
public:
    // A renderer is installed only when none is current, and the destructor releases only the one
    // this object installed.
    load_renderer() : own(zvrenderer::Current() == nullptr)
    {
        if (own)
            zvrenderer::SetCurrent(new recording_renderer());
    }
    ~load_renderer()
    {
        if (own)
            zvrenderer::ReleaseCurrent();
    }
    load_renderer(const load_renderer&) = delete;
    load_renderer& operator=(const load_renderer&) = delete;

private:
    bool own;
};

// The element.Property text split in two; false without a point.
bool SplitName(const std::string& name, std::string& element, std::string& property)
{
    // rfind splits at the last point, so "a.b.Output" names the element "a.b" and the property
    // "Output".
    const size_t point = name.rfind('.');
    if (point == std::string::npos)
        return false;
    element = name.substr(0, point);
    property = name.substr(point + 1);
    return true;
}

// A property's value read through the link machinery, as an input linked to it would.
template <typename T>
std::optional<T> ReadAs(zv2propertyinfo& property, void* object)
{
    // An input property is read through its own Get, so it yields whatever its link supplies. Any
    // other property is read through a source endpoint, which `owned` frees on every path. The
    // type must match exactly, which is why value() tries several types in turn.
    if (auto* input = dynamic_cast<zv2propertyinfo_member_getinput<T>*>(&property))
        return static_cast<zvgetinput<T>*>(input->GetAddress(object))->Get();
    const zvsource_result made = property.MakeSource(object);
    std::unique_ptr<zvlink_endpoint> owned(made.source);
    if (!made.source || made.source->IsSink() || made.type != zvtype_of<T>::Get())
        return std::nullopt;
    return static_cast<zvvalue_source<T>*>(made.source)->GetValue();
}

zvstring Text(const std::string& text) { return zvtest::FromUtf8(text); }
}  // namespace

namespace simtest
{
// The level ground of a runway: one triangle of about 20 km in the tangent plane at the surface
// point under the default place, installed as the static collision world.
struct simulation::runway_world
{
    runway_world()
    {
        // The corners lie at x equal to the radius, spanning ±20 km in y and -10 to +20 km in z.
        // The normal (1, 0, 0) points up. The bounds pad the triangle by 100 m vertically for the
        // object and by 1 km all round for the container.
        triangle.p0 = {kEarthRadius, -20000, -10000};
        triangle.p1 = {kEarthRadius, 20000, -10000};
        triangle.p2 = {kEarthRadius, 0, 20000};
        triangle.normal = {1, 0, 0};
        triangle.material = 0;
        object.root_node.items.Append(&triangle);
        object.root_node.owner = &object;
        object.bound_min = {kEarthRadius - 100, -20000, -10000};
        object.bound_max = {kEarthRadius + 100, 20000, 20000};
        object.root_node.box_min = object.bound_min;
        object.root_node.box_max = object.bound_max;
        container.root_node.items.Append(&object);
        container.root_node.box_min = {kEarthRadius - 1000, -21000, -11000};
        container.root_node.box_max = {kEarthRadius + 1000, 21000, 21000};
        world.root = &container;
        // The collision world already installed is kept and put back by the destructor, so nested
        // runway worlds must end in reverse order.
        previous = zvcollision::world;
        zvcollision::world = &world;
    }
    ~runway_world() { zvcollision::world = previous; }
    runway_world(const runway_world&) = delete;
    runway_world& operator=(const runway_world&) = delete;

    zvcollision_triangle triangle;
    zvcollision_object object;
    zvcollision_object container;
    zvcollision_world world;
    zvcollision_world* previous = nullptr;
};

simulation::simulation(const std::string& text, const options& settings)
    : config(settings), published(std::make_unique<zvmessagepump>(200000, true))
{
    const std::string folder = FreshFolder();
    // A text without a modelmanager block is wrapped as the DynamicObjects of a complete
    // description. The information file gets only an empty modelinformation block.
    zvtest::WriteFile(folder + "model.zvd", IsWholeDescription(text) ? text : WrapElements(text));
    zvtest::WriteFile(folder + "model.zvc", kMinimalInformation);
    Load(folder, "model.zvb", settings);
}

std::unique_ptr<simulation> simulation::sample(const std::string& name, const options& settings)
{
    // The build writes the sample's source folder; its scene is converted here as the converter's
    // geometry step starts it, without the passes that only change how it is drawn.
    const std::string source = std::string(ZV_SAMPLE_BUILD_DIR "/") + name + "/";
    const std::string folder = FreshFolder();
    // Only the files that exist are copied, each renamed to model with its extension kept, so Load
    // finds them under the same names as for a written description.
    for (const char* extension : {".zvd", ".zvc", "_clean.zvd"})
    {
        const std::string file = name + extension;
        if (fs::exists(source + file))
            fs::copy_file(source + file, folder + "model" + extension);
    }
    {
        zvxglscene_impexp interchange = zvxglscene_impexp::LoadFromFile(Text(source + name + ".qgi"));
        zvxglscene scene;
        interchange.ConvertToScene(scene);
        // Steps draw nothing: the materials go without their textures, which only a conversion makes.
        for (zvxglmaterial* material : scene.material_list)
        {
            zvslist<zvstring> channels;
            for (zv_zvtexture_index_pair& slot : material->GetTextureList())
                channels.Append(slot.GetChannel());
            material->RemoveTextures(channels);
        }
        zvxglscene::Save(Text(folder + "model.zvb"), scene, true, false);
    }
    // The private constructor only makes the published pump. The settings are stored before Load,
    // because step() and run() read config.
    std::unique_ptr<simulation> made(new simulation());
    made->config = settings;
    made->Load(folder, "model.zvb", settings);
    return made;
}

simulation::simulation() : published(std::make_unique<zvmessagepump>(200000, true)) {}

simulation::~simulation()
{
    // Profiling is ended first so the sums are copied out and the slot goes back to -1. The
    // manager's elements are destroyed while the runway world is still installed, and only then is
    // the previous world restored.
    profile(false);
    manager.reset();
    runway.reset();
}

void simulation::Load(const std::string& folder, const std::string& geometry_file, const options& settings)
{
    // The grids, the runway and the random seed are all set up before the load, so elements that
    // read them during the load find them.
    ProvideWorldGrids();
    if (settings.runway)
        runway = std::make_unique<runway_world>();
    if (settings.seed)
        zvrandom::Seed(*settings.seed);
    {
        // The load and the placement write to the captured log and use a renderer. Layout runs
        // only when the load succeeded, because it walks the manager's elements.
        zvtest::log_capture capture("simulation_load");
        load_renderer renderer;
        manager = std::make_unique<zvmodelmanager>();
        is_loaded = manager->Load(0, Text(folder + geometry_file), Text(folder + "model.zvd"), zvslist<zvstring>(),
                                  settings.length_scale, settings.mass_scale, false, false, Text(folder), zvstring(),
                                  false);
        if (is_loaded)
        {
            manager->InitDynamics(true, false);
            Place(settings);
        }
        load_log = capture.Text();
    }
    if (is_loaded)
        Layout();
}

void simulation::Place(const options& settings)
{
    // Body x north turned by the heading towards east, z up, y to the left.
    const zvvector3d up{1, 0, 0};
    const zvvector3d east{0, 1, 0};
    const zvvector3d north{0, 0, 1};
    // The body x axis is north turned toward east by the heading, and y = up × x. For example, at
    // a heading of 0, x is north (0, 0, 1) and y is (0, -1, 0), pointing west, which is to the
    // left of a body facing north with z up.
    const float64 c = std::cos(settings.heading);
    const float64 s = std::sin(settings.heading);
    const zvvector3d x{c * north.x + s * east.x, c * north.y + s * east.y, c * north.z + s * east.z};
    const zvvector3d y{up.y * x.z - up.z * x.y, up.z * x.x - up.x * x.z, up.x * x.y - up.y * x.x};
    // The matrix holds the body axes x, y and up as its rows.
    const zvmatrix3d orientation{{x.x, x.y, x.z, y.x, y.y, y.z, up.x, up.y, up.z}};
    manager->PlaceAt({kEarthRadius + settings.altitude, 0, 0}, orientation);
    if (settings.utc_time)
        world().utc_time = *settings.utc_time;
    if (settings.speed != 0.0)
    {
        // A multibody keeps no velocity of its own: its root body, absorbed into it, carries it.
        const zvvector3d velocity{settings.speed * x.x, settings.speed * x.y, settings.speed * x.z};
        // The velocity is given to the dynamic elements and to the bodies absorbed into them.
        for (zvuniverse* element : manager->DynamicObjects)
            element->SetVelocity(velocity, {0, 0, 0});
        for (zvuniverse* element : manager->absorbed_objects)
            element->SetVelocity(velocity, {0, 0, 0});
    }
}

void simulation::Layout()
{
    // Each element's slice starts where the one before it ended, and a negative count adds
    // nothing. For example, state counts 2, 0 and 3 give offsets 0, 2 and 2 and a total of 5.
    slices.clear();
    state_count = 0;
    discrete_count = 0;
    for (zvuniverse* element : manager->DynamicObjects)
    {
        slices.push_back({element, state_count, discrete_count});
        state_count += element->ny > 0 ? element->ny : 0;
        discrete_count += element->nz > 0 ? element->nz : 0;
    }
    for (std::vector<float64>* v : {&states, &derivatives, &start, &next, &stage, &k1, &k2, &k3, &k4})
        v->assign(size_t(state_count), 0.0);
    discrete_next.assign(size_t(discrete_count), 0.0);
    times.assign(slices.size(), element_time{});
    for (size_t i = 0; i < slices.size(); ++i)
        times[i].element = slices[i].element;
    // The sums get three slots per element plus one slot for all other work, the same layout as
    // the profile slot.
    sums.assign(3 * slices.size() + 1, 0);
    ListPhases();
    // The first gather makes state() valid before any step.
    GatherStates(states);
}

namespace
{
using phase_body = void (*)();
// The function a virtual call of the phase on this element reaches (GCC turns a bound pointer to
// member into it).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
template <typename... Arguments>
phase_body Reached(zvuniverse& element, void (zvuniverse::*phase)(Arguments...))
{
    // The cast is a GCC extension: a pointer to member bound to an object converts to the function
    // its virtual call reaches.
    return (phase_body)(element.*phase);
}
#pragma GCC diagnostic pop
}  // namespace

void simulation::ListPhases()
{
    phases = {};
    // A bare element reaches zvuniverse's own bodies. Its id goes back to the pool at once, on top,
    // where it came from, so the ids of elements made later do not move.
    zvuniverse bare;
    // An element whose phase reaches the same function as the bare element's does not override it,
    // so it is left out of that phase's list and is never called for it.
    const auto list = [&](std::vector<int32>& out, auto phase) {
        const phase_body empty = Reached(bare, phase);
        for (size_t i = 0; i < slices.size(); ++i)
            if (Reached(*slices[i].element, phase) != empty)
                out.push_back(int32(i));
    };
    list(phases.set_state, &zvuniverse::SetContinuousState);
    list(phases.pre_update, &zvuniverse::PreUpdate);
    list(phases.check_contact, &zvuniverse::CheckContact);
    list(phases.update, &zvuniverse::Update);
    list(phases.derivatives, &zvuniverse::GetDerivatives);
    list(phases.project, &zvuniverse::ProjectState);
    list(phases.detect_events, &zvuniverse::DetectEvents);
    list(phases.update_discrete, &zvuniverse::UpdateDiscrete);
    list(phases.next_discrete, &zvuniverse::GetNextDiscreteState);
    list(phases.set_discrete, &zvuniverse::SetDiscreteState);
    list(phases.send, &zvuniverse::SendMessages);
    list(phases.receive, &zvuniverse::ReceiveMessages);
    list(phases.write_outputs, &zvuniverse::WriteOutputs);
}

void simulation::profile(bool on)
{
    // Turning profiling on zeroes the sums and charges all time to the rest slot. Turning it off
    // copies each element's three sums into its times and the last sum into rest_ns. This file
    // only zeroes and reads the sums.
    if (on == profiling)
        return;
    profiling = on;
    const size_t rest = 3 * slices.size();
    if (on)
    {
        std::fill(sums.begin(), sums.end(), 0);
        Mark(int32(rest));
        return;
    }
    Mark(-1);
    for (size_t i = 0; i < times.size(); ++i)
    {
        times[i].update_ns = sums[3 * i];
        times[i].derivatives_ns = sums[3 * i + 1];
        times[i].messages_ns = sums[3 * i + 2];
    }
    rest_ns = sums[rest];
}

const std::atomic<int32>& simulation::profile_slot() { return profile_slot_now; }

void simulation::GatherStates(std::vector<float64>& y)
{
    // Zeroing first leaves 0 in the slices of elements that have no state.
    std::fill(y.begin(), y.end(), 0.0);
    for (const slice& s : slices)
        if (s.element->ny > 0)
            s.element->GetContinuousState(y.data() + s.y);
}

// Every state-setting element gets its slice at the stage time before any update runs, so updates
// see one consistent stage. Zeroing k leaves a derivative of 0 for elements that report none.
// Marking 3*n after each loop charges the time between element calls to the rest slot.
void simulation::Evaluate(float64 at, const std::vector<float64>& y, std::vector<float64>& k)
{
    ++evaluation_count;
    for (const int32 i : phases.set_state)
        slices[size_t(i)].element->SetContinuousState(at, y.data() + slices[size_t(i)].y);
    for (const int32 i : phases.update)
    {
        if (profiling)
            Mark(3 * i);
        slices[size_t(i)].element->Update(at);
    }
    const int32 n = int32(slices.size());
    if (profiling)
        Mark(3 * n);
    std::fill(k.begin(), k.end(), 0.0);
    for (const int32 i : phases.derivatives)
    {
        const slice& s = slices[size_t(i)];
        if (profiling)
            Mark(3 * i + 1);
        s.element->GetDerivatives(at, y.data() + s.y, k.data() + s.y);
    }
    if (profiling)
        Mark(3 * n);
}

void simulation::step(int count)
{
    if (!is_loaded)
        return;
    const float64 h = config.step;
    const size_t n_states = size_t(state_count);
    for (int n = 0; n < count; ++n)
    {
        // Actions, events and messages of the last step changed states in place: gather anew.
        GatherStates(start);
        // Pre-update and contact checks run once per step, not once per stage, at the start of the
        // step.
        for (const int32 i : phases.pre_update)
            slices[size_t(i)].element->PreUpdate();
        for (const int32 i : phases.check_contact)
            slices[size_t(i)].element->CheckContact(h);

        if (config.integrator == euler)
        {
            Evaluate(now, start, k1);
            // In the Euler branch the step is next = start + h*k1, and the k1 vector becomes the
            // derivatives that derivative() reports.
            for (size_t i = 0; i < n_states; ++i)
                next[i] = start[i] + h * k1[i];
            derivatives.swap(k1);
        }
        else
        {
            // In the Runge-Kutta branch the stages are taken at the start, twice at the midpoint
            // and at the end. They are weighted 1, 2, 2, 1 over 6, and k4, the slope at the end
            // stage, is reported as the derivatives.
            Evaluate(now, start, k1);
            for (size_t i = 0; i < n_states; ++i)
                stage[i] = start[i] + 0.5 * h * k1[i];
            Evaluate(now + 0.5 * h, stage, k2);
            for (size_t i = 0; i < n_states; ++i)
                stage[i] = start[i] + 0.5 * h * k2[i];
            Evaluate(now + 0.5 * h, stage, k3);
            for (size_t i = 0; i < n_states; ++i)
                stage[i] = start[i] + h * k3[i];
            Evaluate(now + h, stage, k4);
            for (size_t i = 0; i < n_states; ++i)
                next[i] = start[i] + h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
            derivatives.swap(k4);  // k4 is written afresh next step
        }
        // The time is advanced before the commit, so elements receive the new states stamped with
        // the end of the step.
        now += h;
        if (config.utc_clock)
            AdvanceUtcTime(h);
        for (const int32 i : phases.set_state)
            slices[size_t(i)].element->SetContinuousState(now, next.data() + slices[size_t(i)].y);
        // Projection can change the states, so the vector is gathered again afterwards and the
        // finiteness check reads the projected values.
        for (const int32 i : phases.project)
            slices[size_t(i)].element->ProjectState();
        GatherStates(states);
        CheckFinite();

        for (const int32 i : phases.detect_events)
            slices[size_t(i)].element->DetectEvents();
        // In-place discrete updates first: they compare the states with the discrete values the
        // last step recorded, before this step records new ones.
        for (const int32 i : phases.update_discrete)
            slices[size_t(i)].element->UpdateDiscrete();
        // Each step starts the discrete values at zero, so an element that writes none of its
        // slots hands zeros to SetDiscreteState.
        std::fill(discrete_next.begin(), discrete_next.end(), 0.0);
        for (const int32 i : phases.next_discrete)
            slices[size_t(i)].element->GetNextDiscreteState(discrete_next.data() + slices[size_t(i)].z);
        for (const int32 i : phases.set_discrete)
            slices[size_t(i)].element->SetDiscreteState(discrete_next.data() + slices[size_t(i)].z);

        // Messages run after the states and discrete values are final for the step. The output
        // pass runs on a cleared pump.
        MessageRound();
        manager->message_pump.Clear();
        for (const int32 i : phases.write_outputs)
            slices[size_t(i)].element->WriteOutputs(manager->message_pump);
        // The output pass ends in the model manager's dispatch to graphics objects, sounds and
        // cockpit controls, which empties the pump but leaves its bytes in place: output() reads
        // them from there. The two storages change places instead of being copied.
        const int64 written = manager->message_pump.count;
        manager->DispatchMessages();
        zvslist<uint8>& kept = *published;
        zvslist<uint8>& pump = manager->message_pump;
        std::swap(kept.items, pump.items);
        std::swap(kept.capacity, pump.capacity);
        kept.count = written;
        pump.count = 0;
    }
}

void simulation::CheckFinite()
{
    // Only the first non-finite state of a simulation is reported, and expect_not_finite turns the
    // check off.
    if (config.expect_not_finite || not_finite_reported)
        return;
    // Almost always every state is finite: one plain pass over the vector says so.
    if (std::all_of(states.begin(), states.end(), [](float64 value) { return std::isfinite(value); }))
        return;
    // The element and the message are looked for only for a failure.
    for (const slice& s : slices)
        for (int64 i = 0; i < s.element->ny; ++i)
            if (!std::isfinite(states[size_t(s.y + i)]))
            {
                not_finite_reported = true;
                std::string others;
                for (const zvuniverse* element : not_finite())
                    if (element != s.element)
                        others += " " + zvtest::Narrow(element->Name);
                ADD_FAILURE() << "state " << i << " of element " << zvtest::Narrow(s.element->Name)
                              << " is not finite (" << states[size_t(s.y + i)] << ") at t = " << now << " s"
                              << (others.empty() ? "" : "; also in:" + others);
                return;
            }
}

void simulation::AdvanceUtcTime(float64 seconds)
{
    float64& utc = world().utc_time;
    utc += seconds;
    // A single subtraction suffices as long as a step is shorter than a day.
    if (utc >= aircraft::kSecondsPerDay)
        utc -= aircraft::kSecondsPerDay;
}

void simulation::run(float64 seconds)
{
    // The step count is rounded up, less 1e-9, so a quotient only a hair above a whole number does
    // not add a step. For example, run(0.5) at a step of 0.125 makes 4 steps. Zero or negative
    // times make none.
    const float64 whole = std::ceil(seconds / config.step - 1e-9);
    step(whole > 0 ? int(whole) : 0);
}

void simulation::MessageRound()
{
    // The storage stays from round to round.
    last_round.buffer.Clear();
    last_round.count = 0;
    for (const test_record& record : pending)
    {
        // A prepared record, such as one taken from a control, is appended as it stands. Any other
        // record is built from the name's hash, its priority and source key, and its text or else
        // its value.
        if (record.prepared)
        {
            last_round.Append(record.prepared->header);
            continue;
        }
        control_message_record out(record.flags);
        out.header.hash = Text(record.name).Hash();
        out.header.priority = record.priority;
        out.header.source_key = record.source_key;
        if (record.text)
            out.SetText(Text(*record.text));
        else if (record.value)
            out.SetDouble(*record.value);
        last_round.Append(out.header);
    }
    // Queued records go out in exactly one round and are then dropped.
    pending.clear();
    const int32 n = int32(slices.size());
    // The senders append to the same round before it is indexed, so every receiver can find both
    // the test's records and the elements' records by name.
    for (const int32 i : phases.send)
    {
        if (profiling)
            Mark(3 * i + 2);
        slices[size_t(i)].element->SendMessages(last_round);
    }
    last_round.IndexByName();
    for (const int32 i : phases.receive)
    {
        if (profiling)
            Mark(3 * i + 2);
        slices[size_t(i)].element->ReceiveMessages(last_round);
    }
    if (profiling)
        Mark(3 * n);
}

// This is a linear search, and the first element with that name wins.
zvuniverse* simulation::find(const std::string& element_name) const
{
    if (!manager)
        return nullptr;
    const zvstring name = Text(element_name);
    for (zvuniverse* element : manager->DynamicObjects)
        if (element->Name == name)
            return element;
    return nullptr;
}

zvcontrol* simulation::control(const std::string& control_name) const
{
    if (!manager)
        return nullptr;
    const zvstring name = Text(control_name);
    for (zvcontrol* candidate : manager->ControlObjects)
        if (candidate->Name == name)
            return candidate;
    return nullptr;
}

const simulation::slice* simulation::SliceOf(const std::string& element_name) const
{
    const zvuniverse* element = find(element_name);
    for (const slice& s : slices)
        if (s.element == element)
            return &s;
    return nullptr;
}

rigidbody* simulation::body(const std::string& body_name) const
{
    // A standalone rigid body is found first. Otherwise the bodies absorbed into a multibody are
    // searched, and a name matching something that is not a rigid body gives null.
    if (rigidbody* own = element<rigidbody>(body_name))
        return own;
    if (!manager)
        return nullptr;
    const zvstring name = Text(body_name);
    for (zvuniverse* candidate : manager->absorbed_objects)
        if (candidate->Name == name)
            return dynamic_cast<rigidbody*>(candidate);
    return nullptr;
}

// This reads the last gathered state vector and lists each failing element once.
std::vector<zvuniverse*> simulation::not_finite() const
{
    std::vector<zvuniverse*> found;
    for (const slice& s : slices)
        for (int64 i = 0; i < s.element->ny; ++i)
            if (!std::isfinite(states[size_t(s.y + i)]))
            {
                found.push_back(s.element);
                break;
            }
    return found;
}

aircraft& simulation::world() const { return *manager->aircraft_element; }

float64 simulation::value(const std::string& name) const
{
    std::string element_name, property_name;
    zvuniverse* element = SplitName(name, element_name, property_name) ? find(element_name) : nullptr;
    zv2propertyinfo* property = element ? element->GetTypeInfo()->FindProperty(Text(property_name)) : nullptr;
    if (!property)
        return kNaN;
    // The types are tried as float64, int32, uint32 and then bool, since ReadAs matches only the
    // exact type. Anything else, or a missing property, reads as NaN.
    if (const std::optional<float64> v = ReadAs<float64>(*property, element))
        return *v;
    if (const std::optional<int32> v = ReadAs<int32>(*property, element))
        return float64(*v);
    if (const std::optional<uint32> v = ReadAs<uint32>(*property, element))
        return float64(*v);
    if (const std::optional<bool> v = ReadAs<bool>(*property, element))
        return *v ? 1.0 : 0.0;
    return kNaN;
}

zvvector3d simulation::vector(const std::string& name) const
{
    std::string element_name, property_name;
    zvuniverse* element = SplitName(name, element_name, property_name) ? find(element_name) : nullptr;
    zv2propertyinfo* property = element ? element->GetTypeInfo()->FindProperty(Text(property_name)) : nullptr;
    if (!property)
        return {kNaN, kNaN, kNaN};
    const std::optional<zvvector3d> v = ReadAs<zvvector3d>(*property, element);
    return v ? *v : zvvector3d{kNaN, kNaN, kNaN};
}

std::string simulation::text(const std::string& name) const
{
    std::string element_name, property_name;
    zvuniverse* element = SplitName(name, element_name, property_name) ? find(element_name) : nullptr;
    zv2propertyinfo* property = element ? element->GetTypeInfo()->FindProperty(Text(property_name)) : nullptr;
    if (!property)
        return std::string();
    const std::optional<zvstring> v = ReadAs<zvstring>(*property, element);
    return v ? zvtest::Narrow(*v) : std::string();
}

float64 simulation::state(const std::string& element_name, int index) const
{
    // This reads the vector gathered at the end of the last step or by set_state, not the element
    // itself. An index outside the element's slice gives NaN.
    const slice* s = SliceOf(element_name);
    if (!s || index < 0 || index >= s->element->ny)
        return kNaN;
    return states[size_t(s->y + index)];
}

float64 simulation::derivative(const std::string& element_name, int index) const
{
    const slice* s = SliceOf(element_name);
    if (!s || index < 0 || index >= s->element->ny)
        return kNaN;
    // These are the slopes swapped in by the last step: k1 for Euler and the end stage for
    // Runge-Kutta. Layout zero-fills them before any step.
    return derivatives.empty() ? 0.0 : derivatives[size_t(s->y + index)];
}

float64 simulation::discrete(const std::string& element_name, int index) const
{
    const slice* s = SliceOf(element_name);
    if (!s || index < 0 || index >= s->element->nz)
        return kNaN;
    // Discrete values are asked of the element at each call, so they reflect changes made since
    // the last step.
    std::vector<float64> z(size_t(s->element->nz), 0.0);
    s->element->GetDiscreteState(z.data());
    return z[size_t(index)];
}

std::vector<float64> simulation::output(const std::string& name) const
{
    std::vector<float64> values;
    // An id of 0 means the manager knows no such message, and the result is then empty.
    const uint32 id = manager ? manager->GetMessageId(Text(name)) : 0;
    if (id == 0)
        return values;
    for (zvmessagepump_iterator at(*published, 0); at.Id() != 0; at.Next())
    {
        if (at.Id() != id)
            continue;
        // Only the last record with the id in the published bytes counts. Its payload is read as
        // whole doubles, and trailing bytes that do not fill a double are left out.
        values.clear();
        for (uint32 k = 0; k + sizeof(float64) <= at.PayloadSize(); k += sizeof(float64))
        {
            float64 v;
            std::memcpy(&v, at.Payload() + k, sizeof v);
            values.push_back(v);
        }
    }
    return values;
}

std::string simulation::output_text(const std::string& name) const
{
    std::string text;
    const uint32 id = manager ? manager->GetMessageId(Text(name)) : 0;
    if (id == 0)
        return text;
    for (zvmessagepump_iterator at(*published, 0); at.Id() != 0; at.Next())
        if (at.Id() == id)
        {
            const char* bytes = reinterpret_cast<const char*>(at.Payload());
            // The text ends at the first zero byte or at the end of the payload, whichever comes
            // first, and a later record with the id replaces an earlier one.
            text.assign(bytes, strnlen(bytes, at.PayloadSize()));
        }
    return text;
}

void simulation::call(const std::string& name, float64 argument)
{
    std::string element_name, property_name;
    zvuniverse* element = SplitName(name, element_name, property_name) ? find(element_name) : nullptr;
    zv2propertyinfo* property = element ? element->GetTypeInfo()->FindProperty(Text(property_name)) : nullptr;
    // The ASSERT macros return only from this helper, so the calling test keeps running after a
    // failure here.
    ASSERT_NE(property, nullptr) << name;
    const zvsource_result made = property->MakeSource(element);
    std::unique_ptr<zvlink_endpoint> owned(made.source);
    // An action must be a float64 sink, so properties that only give values cannot be called.
    ASSERT_TRUE(made.source && made.source->IsSink() && made.type == zvtype_of<float64>::Get()) << name;
    static_cast<zvvalue_sink<float64>*>(made.source)->Set(argument);
}

void simulation::set(const std::string& name, float64 setting)
{
    char number[40];
    // The %.17g format writes enough digits for the text to read back as the same double.
    std::snprintf(number, sizeof number, "%.17g", setting);
    set_text(name, number);
}

void simulation::set_text(const std::string& name, const std::string& setting)
{
    std::string element_name, property_name;
    zvuniverse* element = SplitName(name, element_name, property_name) ? find(element_name) : nullptr;
    zv2propertyinfo* property = element ? element->GetTypeInfo()->FindProperty(Text(property_name)) : nullptr;
    ASSERT_NE(property, nullptr) << name;
    property->ReadText(element, Text(setting));
}

void simulation::set_state(const std::string& element_name, int index, float64 value)
{
    const slice* s = SliceOf(element_name);
    ASSERT_TRUE(s && index >= 0 && index < s->element->ny) << element_name << " " << index;
    // The whole slice, with the one value changed, is handed back to the element at the current
    // time.
    states[size_t(s->y + index)] = value;
    s->element->SetContinuousState(now, states.data() + s->y);
}

void simulation::send(const std::string& name, float64 value, uint32 flags)
{
    // The record waits until the next step's message round, and nothing is delivered before then.
    pending.push_back({name, flags, value, std::nullopt, 0, 0, std::nullopt});
}

void simulation::send_record(const std::string& name, uint32 flags, float64 value, uint32 priority, uint64 source_key)
{
    pending.push_back({name, flags, value, std::nullopt, priority, source_key, std::nullopt});
}

void simulation::send_control(const std::string& control_name, const std::string& message)
{
    const zvcontrol* source = control(control_name);
    ASSERT_NE(source, nullptr) << control_name;
    // The names follow the order of the control's records, so index i picks the record the control
    // prepared for that message.
    static const char* const kMessages[zvcontrol::kMessageCount] = {"OnPush", "OnPull", "OnRotate", "OnStep", "OnPress"};
    for (int32 i = 0; i < zvcontrol::kMessageCount; ++i)
        if (message == kMessages[i])
        {
            pending.push_back({control_name, 0, std::nullopt, std::nullopt, 0, 0, source->records[i]});
            return;
        }
    ADD_FAILURE() << "no message " << message << " on a control";
}

void simulation::send_control(const std::string& control_name, const std::string& message, float64 value)
{
    const size_t before = pending.size();
    send_control(control_name, message);
    // The value is set only when a record was added, so an unknown message leaves the last pending
    // record alone.
    if (pending.size() == before + 1)
        pending.back().prepared->SetDouble(value);
}

void simulation::send_text(const std::string& name, const std::string& value, uint32 flags)
{
    pending.push_back({name, flags, std::nullopt, value, 0, 0, std::nullopt});
}

namespace
{
// A record as a cockpit control prepares it, sent by its message name.
void Press(simulation& sim, const char* message, uint32 qualifier, float64 value, int times = 1)
{
    // All the presses queued here arrive in the same round, marked as prepared records from a
    // control.
    for (int i = 0; i < times; ++i)
        sim.send(message, value, control_message_record::kFromControl | control_message_record::kPrepared | qualifier);
}

// Body axis i in the world.
zvvector3d Axis(const rigidbody& body, int i)
{
    // Body axis i is row i of the rotation matrix, the same layout Place uses.
    return {body.rotation.m[3 * i], body.rotation.m[3 * i + 1], body.rotation.m[3 * i + 2]};
}
}  // namespace

bool start_trainer_roll(simulation& sim, const std::string& suffix)
{
    if (!sim.loaded())
        return false;
    constexpr uint32 toggle = control_message_record::kToggle;
    constexpr uint32 step = control_message_record::kStep;
    Press(sim, "parking_brake", toggle, 1.0);
    Press(sim, "battery_master", toggle, 1.0);
    // The magneto record is stepped three times in one round.
    Press(sim, "magnetos", step, 1.0, 3);
    // Each push of the lever is 5 %; three crack it open, twenty are full throttle.
    Press(sim, "throttle", step, 0.05, 3);
    sim.step();
    Press(sim, "starter", step, 1.0);
    sim.run(5.0);
    Press(sim, "throttle", step, 0.05, 17);
    sim.run(3.0);
    // The parking brake is toggled a second time after the run-up, once the engine has had eight
    // seconds.
    Press(sim, "parking_brake", toggle, 1.0);
    // Success means the throttle is full and the named crankshaft turns faster than 100.
    return sim.value("throttle" + suffix + ".Output") > 0.99 &&
           sim.value("crankshaft" + suffix + ".OutputRotationSpeed") > 100.0;
}

void trainer_climb_pilot::operator()(simulation& sim)
{
    constexpr uint32 yoke = control_message_record::kFromControl | control_message_record::kPrepared |
                            control_message_record::kValue | control_message_record::kNormalized;
    constexpr float64 degrees = 180.0 / zvmath::kPi;
    if (!body_)
        return;
    // The pilot waits until the body reaches the rotation speed. Once it starts rotating, it keeps
    // flying even if the speed drops back.
    if (!rotating_ && zvvec3::Length(body_->velocity) < kRotationSpeed)
        return;
    const zvvector3d up = zvvec3::Scale(body_->position, 1.0 / zvvec3::Length(body_->position));
    // Pitch is the angle of the forward axis above the local vertical, clamped so rounding cannot
    // push asin out of its domain.
    const float64 pitch = std::asin(std::clamp(zvvec3::Dot(Axis(*body_, 0), up), -1.0, 1.0)) * degrees;
    // With y to the left, a nose-up turn is negative about the y axis, so the sign is flipped to
    // make nose-up positive.
    const float64 pitch_rate = -zvvec3::Dot(body_->angular_velocity, Axis(*body_, 1)) * degrees;
    if (!rotating_)
    {
        rotating_ = true;
        target_ = pitch;
    }
    // The target starts at the pitch at rotation and rises by kPitchUpRate each interval until it
    // reaches kClimbPitch.
    target_ = std::min(target_ + kPitchUpRate * kInterval, kClimbPitch);
    const float64 error = target_ - pitch;
    // The integral term is clamped to ±kTrimLimit. The command is that term plus a proportional
    // pitch term minus rate damping, clamped to the yoke's [-1, 1].
    trim_ = std::clamp(trim_ + kIntegralGain * error * kInterval, -kTrimLimit, kTrimLimit);
    sim.send("elevator", std::clamp(trim_ + kPitchGain * error - kRateGain * pitch_rate, -1.0, 1.0), yoke);
}

bool run_up_helicopter(simulation& sim)
{
    if (!sim.loaded())
        return false;
    sim.call("collective.Set", -0.5);
    sim.run(0.5);
    sim.set("starter_switch.Value", 1.0);
    sim.step();
    sim.call("engine_control.TriggerStart", 1.0);
    const float64 give_up = sim.time() + 60.0;
    // The start is waited on for at most 60 simulated seconds.
    while (sim.value("engine_control.OutputStart") > 0.5 && sim.time() < give_up)
        sim.step();
    sim.set("starter_switch.Value", 0.0);
    // If the start is still running, the run-up fails before the throttle is opened.
    if (sim.value("engine_control.OutputStart") != 0.0)
        return false;
    sim.call("throttle_grip.Set", 1.0);
    sim.run(25.0);
    return sim.value("engine.OutputBurning") > 0.5;
}

float64 helicopter_collective(simulation& sim, const rigidbody& body, float64 ground, float64 height)
{
    const float64 above = body.position.x - ground;  // the world's x is up at the place
    // The height error is proportional and the vertical speed is damped, with velocity x being the
    // upward speed. For example, 2 m below the target and still gives 0.3 + 0.06 = 0.36, within
    // the clamp of [-0.5, 0.6].
    const float64 collective = std::clamp(0.3 + 0.03 * (height - above) - 0.1 * body.velocity.x, -0.5, 0.6);
    sim.call("collective.Set", collective);
    return collective;
}

void helicopter_level_disc(simulation& sim, const rigidbody& body)
{
    const zvvector3d forward = Axis(body, 0), left = Axis(body, 1);
    // With the world's x up, the x parts of the forward and left axes give the pitch and the roll.
    const float64 pitch = std::asin(forward.x), roll = std::asin(left.x);
    const float64 ahead = zvvec3::Dot(body.velocity, forward), aside = zvvec3::Dot(body.velocity, left);
    // Each cyclic command mixes its tilt with the sideways or forward speed and is clamped to
    // ±0.3.
    sim.send("CyclicRoll", std::clamp(0.5 * (0.2 * aside - roll), -0.3, 0.3), control_message_record::kValue);
    sim.send("CyclicPitch", std::clamp(0.5 * (pitch - 0.2 * ahead), -0.3, 0.3), control_message_record::kValue);
}

void helicopter_centre_cyclic(simulation& sim)
{
    sim.send("CyclicRoll", 0.0, control_message_record::kValue);
    sim.send("CyclicPitch", 0.0, control_message_record::kValue);
}

bool hover_helicopter(simulation& sim, float64 height)
{
    const rigidbody* body = sim.body("fuselage");
    if (!body)
        return false;
    // The ground height is taken from the body's position before the run-up.
    const float64 ground = body->position.x;
    if (!run_up_helicopter(sim))
        return false;
    // A move of the pilot every tenth of a second; the collective's last seconds, averaged, is the
    // one held.
    float64 collective_sum = 0.0;
    int averaged = 0;
    // The 600 moves, each followed by 0.1 s, make 60 simulated seconds. The last 100 moves, the
    // final 10 seconds, give the averaged collective.
    const int moves = 600;
    for (int i = 0; i < moves; ++i)
    {
        helicopter_level_disc(sim, *body);
        const float64 collective = helicopter_collective(sim, *body, ground, height);
        if (i >= moves - 100)
        {
            collective_sum += collective;
            ++averaged;
        }
        sim.run(0.1);
    }
    helicopter_centre_cyclic(sim);
    // The cyclic is centred and the collective fixed, so the hover holds without further moves.
    sim.call("collective.Set", collective_sum / averaged);
    return true;
}

void engage_airliner_autopilot(simulation& sim, const std::function<void(float64)>& fly, float64 step,
                               float64 settle)
{
    constexpr uint32 press = control_message_record::kFromControl;
    constexpr uint32 set = press | control_message_record::kValue;
    constexpr float64 knot = 0.5144444444444445;
    const float64 climb = sim.value("autopilot.InputMaximumClimbThrust");
    sim.set("thrust_lever1.Value", climb);
    sim.set("thrust_lever2.Value", climb);
    sim.send_control("fd1_switch", "OnPush");
    sim.send_control("fd2_switch", "OnPush");
    fly(step);
    // The indicated airspeed is rounded to whole knots before it is selected.
    const float64 speed = std::round(sim.value("airspeed_indicator.IndicatedAirspeed") / knot) * knot;
    sim.send_control("athr_button", "OnPush");
    sim.send("Autopilot.SelectedAirspeed", speed, set);
    sim.send_control("speed_knob", "OnPull");
    fly(settle);
    // Master, heading and altitude hold are queued together and so arrive in one round.
    sim.send("Autopilot.Master", 1.0, press);
    sim.send("Autopilot.Heading", 1.0, set);
    sim.send("Autopilot.AltitudeHold", 1.0, press);
}

void level_change_airliner(simulation& sim, const std::function<void(float64)>& fly, float64 altitude)
{
    constexpr uint32 press = control_message_record::kFromControl;
    constexpr uint32 set = press | control_message_record::kValue;
    sim.send("Autopilot.SelectedAltitude", altitude, set);
    // Each record is followed by 0.1 s of flight, so the altitude is selected a round before the
    // altitude mode is pressed.
    fly(0.1);
    sim.send("Autopilot.Altitude", 1.0, press);
    fly(0.1);
}
}  // namespace simtest
