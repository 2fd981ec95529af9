// Immediate draws through the streaming ring: frames of 10,000 painter draws (60 vertices, 90
// indices each) with the painter's material, beside the same data sent with one glBufferData per
// draw. Reports draws and bytes per second. Needs a display (run under xvfb-run).
#include "renderer/zvrenderer_opengl.h"

#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvshader_materials.h"
#include "renderer/zvxgltext_state.h"
#include "shared/system/windows/zvwinogl.h"
#include "tests/zvtest_gl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int kDrawsPerFrame = 10000;
constexpr uint32 kVertices = 60;
constexpr uint32 kIndices = 90;

// One GL session for the whole program; its files go to a temporary home.
zvtest_gl_session* Session()
{
    static std::unique_ptr<zvtest_gl_session> session = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "zvbench.XXXXXX").string();
        if (mkdtemp(folder.data()))
        {
            std::filesystem::create_directories(std::filesystem::path(folder) / "Documents");
            setenv("HOME", folder.c_str(), 1);
            setenv("XDG_DOCUMENTS_DIR", (std::filesystem::path(folder) / "Documents").c_str(), 1);
        }
        setenv("ALSOFT_DRIVERS", "null", 0);
        return std::make_unique<zvtest_gl_session>();
    }();
    return session->Ready() ? session.get() : nullptr;
}

zvtest_gl_session* SessionOrSkip(benchmark::State& state)
{
    zvtest_gl_session* session = Session();
    if (!session)
        state.SkipWithError("no GL context (needs a display)");
    return session;
}

// The painter's material built from the source tree's shaders (render thread); null when the
// program does not build, and the draws then run without one.
zvshader* PaintMaterial()
{
    // Kept to the end of the program: its program goes with the context, not before.
    static zvshader_paint* const material = [] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_SOURCE_FOLDER));
        auto* made = new zvshader_paint();
        return made->Build() ? made : nullptr;
    }();
    return material;
}

struct painter_batch
{
    zvslist<zvrenderer_vertex_paint> vertices;
    zvslist<uint16> indices;

    painter_batch()
    {
        for (uint32 i = 0; i < kVertices; ++i)
        {
            zvrenderer_vertex_paint& v = vertices.AppendNew();
            // Small triangles near the centre of the picture.
            v = zvrenderer_vertex_paint{
                {0.01f * float32(i % 10), 0.01f * float32(i / 10), 0}, {0, 0, 0, 0}, {0, 0}, {255, 255, 255, 255}};
        }
        // Thirty triangles over the strip of quads.
        for (uint32 i = 0; i < kIndices / 3; ++i)
        {
            indices.Append(uint16(i));
            indices.Append(uint16(i + 1));
            indices.Append(uint16(i + 10));
        }
    }
    static constexpr uint64 Bytes() { return kVertices * sizeof(zvrenderer_vertex_paint) + kIndices * 2; }
};

void Report(benchmark::State& state)
{
    const auto draws = double(state.iterations()) * kDrawsPerFrame;
    state.counters["draws_per_second"] = benchmark::Counter(draws, benchmark::Counter::kIsRate);
    state.counters["MB_per_second"] =
        benchmark::Counter(draws * double(painter_batch::Bytes()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_StreamingRing(benchmark::State& state)
{
    zvtest_gl_session* session = SessionOrSkip(state);
    if (!session)
        return;
    const painter_batch batch;
    zvrenderer_opengl& renderer = *session->Renderer();
    zvshader* material = nullptr;
    session->Run([&] { material = PaintMaterial(); });
    state.SetLabel(material ? "paint material" : "no program");
    zvrenderer_common_uniforms* view = &renderer.shared_uniforms;
    for (auto _ : state)
    {
        session->Run([&] {
            for (int i = 0; i < kDrawsPerFrame; ++i)
                renderer.DrawImmediatePaint(view, material, zvrenderer::kTriangles, batch.indices, batch.vertices);
            renderer.AdvanceStreamingRing();
            zvgl.Finish();
        });
    }
    Report(state);
}
BENCHMARK(BM_StreamingRing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain way: one buffer pair re-specified with glBufferData for every draw.
void BM_BufferDataPerDraw(benchmark::State& state)
{
    zvtest_gl_session* session = SessionOrSkip(state);
    if (!session)
        return;
    const painter_batch batch;
    const zvvertex_layout& layout = zvrenderer::ImmediateLayout(5);
    zvsysrenderer_resource_opengl_buffer* buffer = nullptr;
    zvrenderer_opengl& renderer = *session->Renderer();
    session->Run([&] {
        zvshader* material = PaintMaterial();
        state.SetLabel(material ? "paint material" : "no program");
        renderer.ApplyMaterial(material);
        renderer.UploadCommonUniforms(&renderer.shared_uniforms);
        buffer = new zvsysrenderer_resource_opengl_buffer(true, true);
        zvgl.GenBuffers(1, &buffer->vertex_buffer);
        zvgl.GenBuffers(1, &buffer->index_buffer);
        buffer->vertex_size = uint32(kVertices * sizeof(zvrenderer_vertex_paint));
        buffer->index_size = kIndices * 2;
        buffer->BindIndexBuffer();
        buffer->BindLayout(layout, 0, true);
    });
    for (auto _ : state)
    {
        session->Run([&] {
            for (int i = 0; i < kDrawsPerFrame; ++i)
            {
                buffer->Bind();
                buffer->BindVertexBuffer();
                zvgl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(buffer->vertex_size), batch.vertices.begin(),
                                GL_STREAM_DRAW);
                zvgl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(buffer->index_size), batch.indices.begin(),
                                GL_STREAM_DRAW);
                zvgl.DrawElements(GL_TRIANGLES, GLsizei(kIndices), GL_UNSIGNED_SHORT, nullptr);
            }
            zvgl.Finish();
        });
    }
    session->Run([&] { delete buffer; });
    Report(state);
}
BENCHMARK(BM_BufferDataPerDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
