// Normal smoothing on 240,000 corners (a 200 x 200 quad sheet, every corner its own vertex, every
// other quad marked) lying on the plane x = const, beside the same sheet spread along x. On the
// plane every corner's x-window holds the whole sheet; the ratio shows what that costs.
#include "scene_data/zvxglscene_impexp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace
{
constexpr int32 kSide = 200;

// plane: the sheet spans y and z at x = 2; otherwise it spans x and y at z = 2.
std::unique_ptr<zvxglgeometry_impexp> MakeSheet(bool plane)
{
    auto geometry = std::make_unique<zvxglgeometry_impexp>();
    geometry->name = zvstring("sheet");
    zvxglpatch_impexp& patch = geometry->patch_list.AppendNew();
    patch.vertex_format_size = 6;
    patch.vertex_attrib_size[0] = 3;
    patch.vertex_attrib_offset[0] = 0;
    patch.vertex_attrib_size[1] = 3;
    patch.vertex_attrib_offset[1] = 3;
    const auto corner = [&](int32 u, int32 v, bool marked) {
        const float64 a = 0.01 * u;
        const float64 b = 0.01 * v;
        // Unmarked quads lean a little so the marked corners have something to take over.
        const float64 lean = marked ? 0.0 : 0.3;
        const float64 length = std::sqrt(1 + lean * lean);
        const float64 values[6] = {plane ? 2.0 : a, plane ? a : b, plane ? b : 2.0, (plane ? 1 : lean) / length,
                                   lean / length * (plane ? 1 : 0), (plane ? 0 : 1) / length};
        for (const float64 value : values)
            patch.vertex_list.Append(value);
        patch.index_list.Append(uint32(patch.index_list.count));
    };
    for (int32 v = 0; v < kSide; ++v)
        for (int32 u = 0; u < kSide; ++u)
        {
            const bool marked = (u + v) % 2 == 0;
            corner(u, v, marked), corner(u + 1, v, marked), corner(u + 1, v + 1, marked);
            corner(u, v, marked), corner(u + 1, v + 1, marked), corner(u, v + 1, marked);
            patch.face_attrib_list.Append(marked ? 1 : 0);
            patch.face_attrib_list.Append(marked ? 1 : 0);
        }
    patch.num_faces = uint32(patch.index_list.count / 3);
    return geometry;
}

float64 SmoothSeconds(bool plane)
{
    std::unique_ptr<zvxglgeometry_impexp> geometry = MakeSheet(plane);
    const auto start = std::chrono::steady_clock::now();
    geometry->ProcessNormalSmoothing(2e-4, false);
    return std::chrono::duration<float64>(std::chrono::steady_clock::now() - start).count();
}

// Argument 1: the sheet on x = const, 0: spread along x.
void BM_NormalSmoothing(benchmark::State& state)
{
    const bool plane = state.range(0) != 0;
    float64 comparator = 1e30;  // the spread sheet, best of three
    for (int32 run = 0; run < 3; ++run)
        comparator = std::min(comparator, SmoothSeconds(false));
    float64 total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<zvxglgeometry_impexp> geometry = MakeSheet(plane);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        geometry->ProcessNormalSmoothing(2e-4, false);
        total += std::chrono::duration<float64>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(geometry->patch_list[0].vertex_list.items);
        state.PauseTiming();
        geometry.reset();
        state.ResumeTiming();
    }
    state.counters["corners"] = double(kSide) * kSide * 6;
    state.counters["spread_ms"] = comparator * 1e3;
    state.counters["ratio_to_spread"] = total / float64(state.iterations()) / comparator;
}
BENCHMARK(BM_NormalSmoothing)->ArgName("plane")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
