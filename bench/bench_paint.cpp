// A converter-like painter frame at 1280 x 800: 300 text strings, 200 rounded rectangles, 100
// polylines of 20 points and 50 circles. Reports vertices and batches per frame beside the
// frame time, on the recording renderer (the painter's own work) and on the display's driver,
// against the same primitives with a flush after each one (one draw per primitive).
#include "paint/zvpaint.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "scene_data/zvtexture_types.h"
#include "tests/zvtest_gl.h"
#include "tests/zvtest_renderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Canvas and viewport size in pixels; BeginFrame's aspect is 800 / 1280 = 0.625.
constexpr int32 kWidth = 1280;
constexpr int32 kHeight = 800;

// A folder with the painter's texture and font, made the current folder once.
bool PrepareFolder()
{
    // The lambda runs once; later calls return its result, a failure included, with no retry.
    static const bool ready = [] {
        std::string folder = (fs::temp_directory_path() / "zvbench_paint.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it gets the writable buffer of
        // folder.
        if (!mkdtemp(folder.data()))
            return false;
        fs::create_directories(fs::path(folder) / "texture");
        fs::create_directories(fs::path(folder) / "Documents");
        std::error_code error;
        for (const char* name : {"paint_color.qtx", "fontdisplay.qff"})
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / name, fs::path(folder) / "texture" / name, error);
        // HOME and XDG_DOCUMENTS_DIR are overwritten, while the last setenv passes 0 so a value
        // already in the environment stays.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (fs::path(folder) / "Documents").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        fs::current_path(folder);
        return true;
    }();
    return ready;
}

// One frame of primitives in pixel units; flush_each draws every primitive on its own.
void PaintFrame(zvpaint& painter, bool flush_each)
{
    // With flush_each each primitive is flushed on its own; otherwise everything waits for the
    // single Flush at the end of the frame.
    auto after = [&] {
        if (flush_each)
            painter.Flush();
    };
    for (int32 k = 0; k < 200; ++k)
    {
        painter.SetColor(0.2f, 0.3f, 0.4f + 0.001f * float32(k), 1);
        // 20 columns 64 apart and 10 rows 80 apart: k = 199 lands at (1216, 720), inside 1280 x
        // 800.
        painter.FillRoundedRect(float32(k % 20) * 64, float32(k / 20) * 80, 60, 30, 6);
        after();
    }
    for (int32 k = 0; k < 300; ++k)
    {
        painter.SetColor(1, 1, 1, 1);
        // 15 columns 85 apart and 20 rows 40 apart: the last string starts at y = 19 x 40 + 12 =
        // 772.
        painter.Text(float32(k % 15) * 85 + 4, float32(k / 15) * 40 + 12, zvstring("ALT 12500 FT"), 14, 0);
        after();
    }
    // Twenty (x, y) pairs interleaved, hence 40 floats.
    float32 points[40];
    for (int32 k = 0; k < 100; ++k)
    {
        for (int32 j = 0; j < 20; ++j)
        {
            points[2 * j] = float32(j) * 60 + float32(k % 7);
            // Line k sits at y = 8k with a sine wobble of plus or minus 10, so k = 99 spans about
            // 782 to 802.
            points[2 * j + 1] = float32(k) * 8 + 10 * std::sin(float32(j + k));
        }
        painter.SetColor(0, 1, 0, 1);
        painter.Polyline(points, 20, 1.5f);
        after();
    }
    for (int32 k = 0; k < 50; ++k)
    {
        painter.SetColor(1, 0.5f, 0, 1);
        painter.Circle(float32(k % 10) * 120 + 60, float32(k / 10) * 150 + 80, 40, 2);
        after();
    }
    painter.Flush();
}

void Report(benchmark::State& state, const zvpaint& painter)
{
    // Set every iteration, so the reported vertices and batches are the last frame's.
    state.counters["vertices"] = benchmark::Counter(double(painter.GetVertexTotal()));
    state.counters["batches"] = benchmark::Counter(double(painter.GetBatchCount()));
}

void BeginFrame(zvpaint& painter, zvrenderer_common_uniforms* view)
{
    zvrenderer_viewport record;
    record.width = kWidth;
    record.height = kHeight;
    record.aspect = float32(kHeight) / float32(kWidth);
    painter.BeginTarget(view, record);
    painter.SetCanvasSize(float32(kWidth), float32(kHeight));
}

void BM_PaintFrameRecording(benchmark::State& state)
{
    if (!PrepareFolder())
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const bool flush_each = state.range(0) != 0;
    auto* renderer = new recording_renderer;
    zvrenderer::SetCurrent(renderer);
    {
        zvpaint painter(zvstring("en"), false);
        for (auto _ : state)
        {
            BeginFrame(painter, &renderer->view_block);
            PaintFrame(painter, flush_each);
            // Reporting and clearing are untimed; clearing stops recorded commands from building
            // up across frames.
            state.PauseTiming();
            Report(state, painter);
            renderer->ClearRecorded();
            state.ResumeTiming();
        }
    }
    zvrenderer::ReleaseCurrent();
}
BENCHMARK(BM_PaintFrameRecording)->Arg(0)->Arg(1)->ArgName("flush_each")->Unit(benchmark::kMillisecond);

zvtest_gl_session* Session()
{
    // PrepareFolder runs before the session is made, so the environment and current folder are set
    // first.
    static std::unique_ptr<zvtest_gl_session> session = [] {
        PrepareFolder();
        return std::make_unique<zvtest_gl_session>();
    }();
    // A session that is not ready yields nullptr on every call, not only the first.
    return session->Ready() ? session.get() : nullptr;
}

void BM_PaintFrameGL(benchmark::State& state)
{
    zvtest_gl_session* session = PrepareFolder() ? Session() : nullptr;
    if (!session)
    {
        state.SkipWithError("no GL context (needs a display)");
        return;
    }
    const bool flush_each = state.range(0) != 0;
    std::unique_ptr<zvpaint> painter;
    std::unique_ptr<zvrenderer_framebuffer> target;
    bool made = false;
    // Shader folder, painter and render target are all created inside session->Run, and released
    // there too.
    session->Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_SOURCE_FOLDER));
        painter = std::make_unique<zvpaint>(zvstring("en"), false);
        target = std::make_unique<zvrenderer_framebuffer>();
        made = target->Create(kWidth, kHeight, 1, zvrenderer_framebuffer::kAttachmentColour,
                              zvtexture_types::type_rgba, zvtexture_types::target_2d, false, false, 0, false);
    });
    if (!made)
    {
        state.SkipWithError("no render target");
        // Even on failure the painter and target are released inside session->Run.
        session->Run([&] {
            painter.reset();
            target.reset();
        });
        return;
    }
    for (auto _ : state)
    {
        session->Run([&] {
            zvrenderer* renderer = session->Renderer();
            zvrenderer_common_uniforms* view = renderer->BeginView(target.get());
            const float32 black[4] = {0, 0, 0, 1};
            renderer->BeginRenderPass(view, target.get(), 0, true, false, false, black, target->GetViewport(),
                                      zvstring("paint"));
            BeginFrame(*painter, view);
            PaintFrame(*painter, flush_each);
            renderer->EndRenderPass(view);
            renderer->EndView(view);
            // Waits for the driver, so the frame's time includes its drawing.
            uint32 width = 1;
            uint32 height = 1;
            zvslist<uint8> pixels;
            target->ReadPixels(width, height, pixels);
        });
        // Reporting stays in the timed loop; the read-back inside Run has already waited for the
        // frame.
        Report(state, *painter);
    }
    session->Run([&] {
        painter.reset();
        target.reset();
    });
}
// Real time is used because the frame's work runs in session->Run and in the driver, which this
// thread's CPU time need not count.
BENCHMARK(BM_PaintFrameGL)->Arg(0)->Arg(1)->ArgName("flush_each")->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
