// Every cockpit screen of every state of the screen gallery (each aircraft folder), 1000 frames a
// row: on the recording renderer (the screen's own work,
// reading its inputs and building the painter's batches) and on the display's driver into the
// screen's target of its canvas size. Microseconds per screen and frame, each row run three times
// and reported as the runs' mean, median and spread. A frame after the first that allocates, or a
// screen that paints nothing, fails its row.
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_animation.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"
#include "renderer/zvcamera.h"
#include "renderer/zvxglshader.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "tests/zvtest_gl.h"
#include "tests/zvtest_renderer.h"
#include "tools/zv_screengallery.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A positive whole number from the environment variable, or the fallback.
int PositiveSetting(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// Frames a row: 1000, or ZV_BENCH_FRAMES (a software GL driver takes tens of milliseconds a frame).
int Frames()
{
    static const int frames = PositiveSetting("ZV_BENCH_FRAMES", 1000);
    return frames;
}
// Runs a row: 3, or ZV_BENCH_REPETITIONS; the rows report their aggregates (the median the figure).
int Repetitions()
{
    static const int repetitions = PositiveSetting("ZV_BENCH_REPETITIONS", 3);
    return repetitions;
}
const std::regex& Wanted()
{
    const char* states = std::getenv("ZV_BENCH_STATES");
    static const std::regex wanted(states ? states : "");
    return wanted;
}

struct screen_case
{
    std::string aircraft;
    std::string state;
    std::string screen;  // the texture animation's TextureName
    fs::path path;
};

// A private home and the program's folder as the working folder: the painter and the displays read
// texture/ and shader/ there, as the gallery does.
const fs::path& WorkFolder()
{
    static const fs::path folder = [] {
        std::string path = (fs::temp_directory_path() / "zvbench_displays.XXXXXX").string();
        if (!mkdtemp(path.data()))
            return fs::path();
        fs::create_directories(fs::path(path) / "Documents");
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (fs::path(path) / "Documents").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::error_code error;
        fs::current_path(ZV_PROGRAM_DIR, error);
        return error ? fs::path() : fs::path(path);
    }();
    return folder;
}

std::string Narrow(const zvstring& text)
{
    std::string narrow;
    for (int64 i = 0; i < text.Length(); ++i)
        narrow.push_back(char(text[i]));
    return narrow;
}

// The states of every aircraft folder and the screens each paints, in name order; ZV_BENCH_STATES
// (a regular expression) keeps only the states whose "<aircraft>/<state>" it matches.
std::vector<screen_case> Cases()
{
    std::vector<screen_case> cases;
    std::error_code error;
    const std::regex texture_name(R"(<\[string8\]\[TextureName\]\[([A-Za-z0-9_]+)\]>)");
    for (const fs::directory_entry& aircraft : fs::directory_iterator(ZV_GALLERY_DIR, error))
    {
        if (!aircraft.is_directory())
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(aircraft.path(), error))
        {
            const std::string state = file.path().stem().string();
            if (file.path().extension() != ".zvd" ||
                !std::regex_search(aircraft.path().filename().string() + "/" + state, Wanted()))
                continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string description = text.str();
            for (std::sregex_iterator m(description.begin(), description.end(), texture_name), end; m != end; ++m)
                cases.push_back({aircraft.path().filename().string(), state, (*m)[1].str(), file.path()});
        }
    }
    std::sort(cases.begin(), cases.end(), [](const screen_case& a, const screen_case& b) {
        return std::tie(a.aircraft, a.state, a.screen) < std::tie(b.aircraft, b.state, b.screen);
    });
    return cases;
}

// One state loaded through the model manager, as the gallery loads it, with its navigation.
struct loaded_state
{
    screen_gallery::navigation_ptr navigation;
    std::unique_ptr<zvmodelmanager> model;
    zvgraphics_animation* animation = nullptr;

    bool Load(const screen_case& c)
    {
        const fs::path folder = WorkFolder() / (c.aircraft + "_" + c.state);
        std::error_code error;
        fs::create_directories(folder / "navigation", error);
        navigation = screen_gallery::WriteAndLoadNavigation((folder / "navigation").string() + "/");
        std::ifstream in(c.path, std::ios::binary);
        const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        model = std::make_unique<zvmodelmanager>();
        if (!screen_gallery::LoadState(*model, folder, description))
            return false;
        model->graphics_aircraft->navigation = navigation.get();
        model->PrepareGraphics();
        for (graphics* object : model->GraphicObjects)
            if (auto* found = dynamic_cast<zvgraphics_animation*>(object))
                if (Narrow(found->TextureName) == c.screen)
                    animation = found;
        return animation != nullptr;
    }
};

void Fail(benchmark::State& state, const char* why) { state.SkipWithError(why); }

double MicrosecondsPerFrame(const benchmark::State& state, std::chrono::nanoseconds elapsed)
{
    const double frames = double(state.iterations()) * Frames();
    return frames > 0 ? double(elapsed.count()) * 1e-3 / frames : 0.0;
}

// The recording renderer with the painter's draws counted and dropped: a screen whose render ends
// with its own flush would otherwise count the records the renderer keeps of its batches.
class paint_counting_renderer : public recording_renderer
{
public:
    void SetRenderStateValues(zvrenderer_common_uniforms*, const zvrenderer_blend&, int32, int32, int32, int32) override
    {
    }
    void DrawImmediatePaint(zvrenderer_common_uniforms*, zvshader*, int32, const zvslist<uint16>&,
                            const zvslist<zvrenderer_vertex_paint>&) override
    {
        ++paint_draws;
    }
    uint64 paint_draws = 0;
};

// Reads and paints the screen once through its render list on the painter given; adds the
// allocations of the screen's own work (reading and building the painter's batches) to allocations.
// The renderer's own lists are not counted.
void PaintOnce(zvgraphics_animation& animation, zvpaint& painter, zvrenderer_common_uniforms* view, zvcamera& camera,
               uint32& allocations)
{
    painter.BeginTarget(view, animation.target.GetViewport());
    zvgraphics_render context;
    context.camera = &camera;
    context.paint = &painter;
    const uint32 before = zvmemory::AllocationCount();
    for (zvrender_output& entry : animation.RenderList)
        entry.Set(context);
    allocations += zvmemory::AllocationCount() - before;
    painter.Flush();
}

void BM_ScreenRecording(benchmark::State& state, const screen_case& c)
{
    if (WorkFolder().empty())
        return Fail(state, "no work folder");
    auto* renderer = new paint_counting_renderer;
    zvrenderer::SetCurrent(renderer);
    {
        loaded_state loaded;
        if (!loaded.Load(c))
        {
            Fail(state, "the state does not load");
        }
        else
        {
            zvpaint painter(zvstring("en"), false);
            zvcamera camera;
            camera.inside_view = true;
            uint32 first = 0;
            PaintOnce(*loaded.animation, painter, &renderer->view_block, camera, first);
            renderer->ClearRecorded();
            uint64 batches = 0;
            uint32 allocations = 0;
            std::chrono::nanoseconds elapsed{0};
            for (auto _ : state)
            {
                const auto start = std::chrono::steady_clock::now();
                for (int frame = 0; frame < Frames(); ++frame)
                {
                    PaintOnce(*loaded.animation, painter, &renderer->view_block, camera, allocations);
                    batches += painter.GetBatchCount();
                    renderer->ClearRecorded();
                }
                elapsed += std::chrono::steady_clock::now() - start;
            }
            if (allocations != 0)
                Fail(state, "a frame after the first allocates");
            else if (batches == 0)
                Fail(state, "the screen records no call");
            state.counters["us_per_frame"] = MicrosecondsPerFrame(state, elapsed);
        }
    }
    zvrenderer::ReleaseCurrent();
}

zvtest_gl_session* Session()
{
    static std::unique_ptr<zvtest_gl_session> session = [] {
        WorkFolder();
        return std::make_unique<zvtest_gl_session>();
    }();
    return session->Ready() ? session.get() : nullptr;
}

void BM_ScreenGL(benchmark::State& state, const screen_case& c)
{
    zvtest_gl_session* session = WorkFolder().empty() ? nullptr : Session();
    if (!session)
        return Fail(state, "no GL context (needs a display)");
    loaded_state loaded;
    bool ready = false;
    zvcamera camera;
    camera.inside_view = true;
    session->Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_SOURCE_FOLDER));
        ready = loaded.Load(c);
        if (ready)
            loaded.animation->PreRender(&camera, 0);
    });
    if (!ready)
    {
        session->Run([&] { loaded.model.reset(); });
        return Fail(state, "the state does not load");
    }
    uint32 allocations = 0;
    uint64 batches = 0;
    std::chrono::nanoseconds elapsed{0};
    for (auto _ : state)
        session->Run([&] {
            const auto start = std::chrono::steady_clock::now();
            const uint32 before = zvmemory::AllocationCount();
            for (int frame = 0; frame < Frames(); ++frame)
            {
                loaded.animation->PreRender(&camera, 0);
                if (loaded.animation->paint_context)
                    batches += loaded.animation->paint_context->painter->GetBatchCount();
            }
            allocations += zvmemory::AllocationCount() - before;
            // Waits for the driver, so the frames' time includes their drawing.
            uint32 width = 1, height = 1;
            zvslist<uint8> pixels;
            loaded.animation->target.ReadPixels(width, height, pixels);
            elapsed += std::chrono::steady_clock::now() - start;
        });
    if (allocations != 0)
        Fail(state, "a frame after the first allocates");
    else if (batches == 0)
        Fail(state, "the screen paints nothing");
    state.counters["us_per_frame"] = MicrosecondsPerFrame(state, elapsed);
    session->Run([&] {
        loaded.model.reset();
        loaded.navigation.reset();
    });
}

// One row per screen and state for each path, named <aircraft>/<state>/<screen>. Every recording
// row comes first: each makes its recording renderer the process's current one, which would delete
// the GL session's.
const bool kRegistered = [] {
    const std::vector<screen_case> cases = Cases();
    for (const screen_case& c : cases)
        benchmark::RegisterBenchmark(("BM_ScreenRecording/" + c.aircraft + "/" + c.state + "/" + c.screen).c_str(),
                                     BM_ScreenRecording, c)
            ->Iterations(1)
            ->Repetitions(Repetitions())
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    for (const screen_case& c : cases)
        benchmark::RegisterBenchmark(("BM_ScreenGL/" + c.aircraft + "/" + c.state + "/" + c.screen).c_str(),
                                     BM_ScreenGL, c)
            ->Iterations(1)
            ->Repetitions(Repetitions())
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();
}  // namespace
