// Duplicate-vertex removal on an unwelded mesh of about a million triangles (three vertices per
// triangle, position, normal and texture coordinates), beside meshoptimizer's exact vertex remap on
// the same floats. Both report the vertex counts before and after. Also a dense lattice whose
// distinct vertices all share one 0.1-unit position cell, timed beside the same remap.
#include "scene_data/zvxglpatch.h"

#include <benchmark/benchmark.h>

#include <meshoptimizer.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int32 kFloats = 8;  // position 3, normal 3, texture coordinates 2
constexpr uint32 kSide = 708;  // 708 x 708 quads: 1,002,528 triangles

// A gently curved grid; every triangle corner gets its own copy of the vertex.
const std::vector<float32>& UnweldedGrid()
{
    static const std::vector<float32> floats = [] {
        std::vector<float32> out;
        out.reserve(size_t(kSide) * kSide * 6 * kFloats);
        const auto corner = [&](uint32 x, uint32 y) {
            const float32 u = float32(x) / float32(kSide);
            const float32 v = float32(y) / float32(kSide);
            const float32 h = 0.2f * std::sin(6.0f * u) * std::cos(4.0f * v);
            const float32 nx = -0.2f * 6.0f * std::cos(6.0f * u) * std::cos(4.0f * v);
            const float32 ny = 0.2f * 4.0f * std::sin(6.0f * u) * std::sin(4.0f * v);
            const float32 length = std::sqrt(nx * nx + ny * ny + 1.0f);
            out.insert(out.end(), {u * 50.0f, v * 50.0f, h, nx / length, ny / length, 1.0f / length, u, v});
        };
        for (uint32 y = 0; y < kSide; ++y)
            for (uint32 x = 0; x < kSide; ++x)
            {
                corner(x, y), corner(x + 1, y), corner(x + 1, y + 1);
                corner(x, y), corner(x + 1, y + 1), corner(x, y + 1);
            }
        return out;
    }();
    return floats;
}

std::unique_ptr<zvxglpatch> MakePatch(const std::vector<float32>& floats)
{
    auto patch = std::make_unique<zvxglpatch>();
    patch->vf_size = kFloats;
    patch->vertex_attrib_offset[0] = 0;
    patch->vertex_attrib_size[0] = 3;
    patch->vertex_attrib_offset[1] = 3;
    patch->vertex_attrib_size[1] = 3;
    patch->vertex_attrib_offset[4] = 6;
    patch->vertex_attrib_size[4] = 2;
    for (const float32 f : floats)
        patch->vertices.Append(f);
    const uint32 vertex_count = uint32(floats.size() / kFloats);
    for (uint32 i = 0; i < vertex_count; ++i)
        patch->index_list.Append(i);
    patch->num_faces = vertex_count / 3;
    return patch;
}

void BM_RemoveDuplicateVertices(benchmark::State& state)
{
    const std::vector<float32>& floats = UnweldedGrid();
    int64 before = 0;
    int64 after = 0;
    uint32 faces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<zvxglpatch> patch = MakePatch(floats);
        before = patch->GetVertexCount();
        state.ResumeTiming();
        patch->RemoveDuplicateVertices(zvstring("bench"));
        benchmark::DoNotOptimize(patch->index_list.items);
        state.PauseTiming();
        after = patch->GetVertexCount();
        faces = patch->num_faces;
        patch.reset();
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(faces);
    state.counters["vertices_in"] = double(before);
    state.counters["vertices_out"] = double(after);
}
BENCHMARK(BM_RemoveDuplicateVertices)->Unit(benchmark::kMillisecond);

// Exact binary equality of whole vertices: the merge a tolerance-free welder reaches.
void BM_MeshoptVertexRemap(benchmark::State& state)
{
    const std::vector<float32>& floats = UnweldedGrid();
    const size_t vertex_count = floats.size() / kFloats;
    std::vector<uint32> remap(vertex_count);
    std::vector<uint32> indices(vertex_count);
    std::vector<float32> welded(floats.size());
    size_t unique = 0;
    for (auto _ : state)
    {
        unique = meshopt_generateVertexRemap(remap.data(), nullptr, vertex_count, floats.data(), vertex_count,
                                             kFloats * sizeof(float32));
        meshopt_remapIndexBuffer(indices.data(), nullptr, vertex_count, remap.data());
        meshopt_remapVertexBuffer(welded.data(), floats.data(), vertex_count, kFloats * sizeof(float32), remap.data());
        benchmark::DoNotOptimize(welded.data());
    }
    state.counters["triangles"] = double(vertex_count / 3);
    state.counters["vertices_in"] = double(vertex_count);
    state.counters["vertices_out"] = double(unique);
}
BENCHMARK(BM_MeshoptVertexRemap)->Unit(benchmark::kMillisecond);

// A flat side x side lattice 4e-4 apart inside the cell [0.1, 0.2) on x and y, unwelded like
// UnweldedGrid: every vertex is distinct, yet all share one 0.1 position cell.
std::vector<float32> UnweldedCellLattice(uint32 side)
{
    std::vector<float32> out;
    out.reserve(size_t(side - 1) * (side - 1) * 6 * kFloats);
    const auto corner = [&](uint32 x, uint32 y) {
        out.insert(out.end(), {0.1002f + 4e-4f * float32(x), 0.1002f + 4e-4f * float32(y), 0.15f, 0, 0, 1,
                               float32(x) / float32(side), float32(y) / float32(side)});
    };
    for (uint32 y = 0; y + 1 < side; ++y)
        for (uint32 x = 0; x + 1 < side; ++x)
        {
            corner(x, y), corner(x + 1, y), corner(x + 1, y + 1);
            corner(x, y), corner(x + 1, y + 1), corner(x, y + 1);
        }
    return out;
}

float64 Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<float64>(std::chrono::steady_clock::now() - since).count();
}

// The exact remap on the same floats, best of three runs.
float64 MeshoptSeconds(const std::vector<float32>& floats)
{
    const size_t vertex_count = floats.size() / kFloats;
    std::vector<uint32> remap(vertex_count);
    std::vector<uint32> indices(vertex_count);
    std::vector<float32> welded(floats.size());
    float64 best = 1e30;
    for (int32 run = 0; run < 3; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        meshopt_generateVertexRemap(remap.data(), nullptr, vertex_count, floats.data(), vertex_count,
                                    kFloats * sizeof(float32));
        meshopt_remapIndexBuffer(indices.data(), nullptr, vertex_count, remap.data());
        meshopt_remapVertexBuffer(welded.data(), floats.data(), vertex_count, kFloats * sizeof(float32), remap.data());
        benchmark::DoNotOptimize(welded.data());
        best = std::min(best, Seconds(start));
    }
    return best;
}

// Argument: lattice side; 201 gives 40,401 distinct vertices in one cell.
void BM_RemoveDuplicatesOneCell(benchmark::State& state)
{
    const std::vector<float32> floats = UnweldedCellLattice(uint32(state.range(0)));
    const float64 comparator = MeshoptSeconds(floats);
    float64 total = 0;
    int64 after = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<zvxglpatch> patch = MakePatch(floats);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        patch->RemoveDuplicateVertices(zvstring("bench"));
        total += Seconds(start);
        benchmark::DoNotOptimize(patch->index_list.items);
        state.PauseTiming();
        after = patch->GetVertexCount();
        patch.reset();
        state.ResumeTiming();
    }
    state.counters["vertices_in"] = double(floats.size() / kFloats);
    state.counters["vertices_out"] = double(after);
    state.counters["meshopt_ms"] = comparator * 1e3;
    state.counters["ratio_to_meshopt"] = total / float64(state.iterations()) / comparator;
}
BENCHMARK(BM_RemoveDuplicatesOneCell)->ArgName("side")->Arg(26)->Arg(51)->Arg(101)->Arg(201)->Unit(benchmark::kMillisecond);
}  // namespace
