// Mesh preparation of the converter: triangle strips of about a million triangles and of fans around
// one vertex, and the convex hull of 100,000 points. Strips report their index count next to the
// time; where meshoptimizer is linked (ZV_HAVE_MESHOPTIMIZER), its stripifier runs on the same input
// and the index ratio is shown.
#include "foundation/zvmemory.h"
#include "foundation/zvslist.h"
#include "scene_data/zvqhull.h"
#include "scene_data/zvtristrip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#if defined(ZV_HAVE_MESHOPTIMIZER)
#include <meshoptimizer.h>
#endif

namespace
{
// The vertex count is kept apart from the indices because both strippers need the vertex range;
// indices hold three per triangle.
struct mesh
{
    uint32 vertex_count = 0;
    std::vector<uint32> indices;
};

// w x h quads, two triangles each.
mesh Grid(uint32 w, uint32 h)
{
    mesh m;
    // A (w+1) x (h+1) lattice: Grid(708, 707) has 709 x 708 = 501,972 vertices and 708 x 707 x 2 =
    // 1,001,112 triangles.
    m.vertex_count = (w + 1) * (h + 1);
    m.indices.reserve(size_t(w) * h * 6);
    for (uint32 y = 0; y < h; ++y)
        for (uint32 x = 0; x < w; ++x)
        {
            // a is the quad's corner, b its right neighbour, c the corner one row down and d
            // diagonal to a; both triangles share the edge a-d.
            const uint32 a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    return m;
}

// Latitude-longitude sphere with poles: a closed surface with two fans.
mesh Sphere(uint32 rings, uint32 segments)
{
    mesh m;
    // Two poles plus rings - 1 rings of segments vertices: Sphere(501, 1000) has 2 + 500 x 1000 =
    // 500,002 vertices.
    m.vertex_count = 2 + (rings - 1) * segments;
    const uint32 top = 0, bottom = m.vertex_count - 1;
    // s % segments wraps s + 1 == segments back to 0, closing each ring.
    auto v = [&](uint32 ring, uint32 s) { return 1 + ring * segments + s % segments; };
    for (uint32 s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {top, v(0, s + 1), v(0, s)});
    // rings - 2 bands of 2 x segments triangles between consecutive rings: for Sphere(501, 1000),
    // 1,000 + 499 x 2,000 + 1,000 = 1,000,000 triangles with both caps.
    for (uint32 r = 0; r + 1 < rings - 1; ++r)
        for (uint32 s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(),
                             {v(r, s), v(r, s + 1), v(r + 1, s + 1), v(r, s), v(r + 1, s + 1), v(r + 1, s)});
    // The bottom cap uses the last ring, rings - 2, with its two ring vertices in the opposite
    // order to the top cap.
    for (uint32 s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {bottom, v(rings - 2, s), v(rings - 2, s + 1)});
    return m;
}

// n triangles around vertex 0, closed: one vertex with every edge and every face on it.
mesh Fan(uint32 n)
{
    mesh m;
    m.vertex_count = n + 1;
    m.indices.reserve(size_t(n) * 3);
    for (uint32 i = 0; i < n; ++i)
        m.indices.insert(m.indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    return m;
}

const mesh& GridMesh()
{
    // The function-local static builds the mesh on first use only, and every benchmark shares it
    // afterwards.
    static const mesh m = Grid(708, 707);  // 1,001,112 triangles
    return m;
}

const mesh& SphereMesh()
{
    static const mesh m = Sphere(501, 1000);  // 1,000,000 triangles
    return m;
}

#if defined(ZV_HAVE_MESHOPTIMIZER)
// meshoptimizer's recommended strip pipeline: reorder the triangles for strips, then stripify.
size_t MeshoptStrip(const mesh& m, std::vector<uint32>& out)
{
    std::vector<uint32> ordered(m.indices.size());
    // Triangles are reordered for strip locality before stripifying; stripify's last argument 0
    // joins strips with degenerate triangles instead of a restart index.
    meshopt_optimizeVertexCacheStrip(ordered.data(), m.indices.data(), m.indices.size(), m.vertex_count);
    // The buffer is sized to meshoptimizer's worst-case bound, then shrunk to the n indices
    // actually written.
    out.resize(meshopt_stripifyBound(m.indices.size()));
    const size_t n = meshopt_stripify(out.data(), ordered.data(), ordered.size(), m.vertex_count, 0);
    out.resize(n);
    return n;
}
#endif

void RunStrips(benchmark::State& state, const mesh& m, int32 tie_rule)
{
    const uint32 faces = uint32(m.indices.size() / 3);
    int64 length = 0;
    for (auto _ : state)
    {
        zvslist<uint32> strip;
        int32 strip_count = 0;
        int32 total = 0;
        const bool ok =
            zvtristrip::BuildStrips(m.vertex_count, faces, m.indices.data(), strip_count, total, strip, true, tie_rule);
        // Returning ends the run at once, so no counters are reported for a failed build.
        if (!ok)
        {
            state.SkipWithError("strip run failed");
            return;
        }
        // Every iteration strips the same input, so the last iteration's length stands for all.
        length = strip.count;
        benchmark::DoNotOptimize(strip.items);
    }
    state.counters["triangles"] = faces;
    state.counters["indices"] = double(length);
    // A single ideal strip approaches 1 index per triangle; separate triangles cost 3.
    state.counters["indices_per_triangle"] = double(length) / faces;
#if defined(ZV_HAVE_MESHOPTIMIZER)
    std::vector<uint32> reference;
    // The reference strip runs once, outside the timed loop; a ratio above 1 means more indices
    // than meshoptimizer's.
    state.counters["indices_vs_meshopt"] = double(length) / double(MeshoptStrip(m, reference));
#endif
    state.SetItemsProcessed(state.iterations() * faces);
}

void RunHull(benchmark::State& state, bool on_sphere)
{
    std::mt19937_64 random(12345);
    // A Gaussian triple, normalized, gives a uniform direction; with radius cbrt(u) the points
    // fill the ball uniformly by volume, while radius 1 puts every point on the surface.
    std::normal_distribution<float64> normal;
    std::uniform_real_distribution<float64> unit(0.0, 1.0);
    const int32 count = int32(state.range(0));
    std::vector<float64> points;
    points.reserve(size_t(count) * 3);
    for (int32 i = 0; i < count; ++i)
    {
        const float64 x = normal(random), y = normal(random), z = normal(random);
        const float64 length = std::sqrt(x * x + y * y + z * z);
        const float64 radius = on_sphere ? 1.0 : std::cbrt(unit(random));
        // A zero-length triple is sent to the origin instead of dividing by zero.
        const float64 scale = length > 0 ? radius / length : 0.0;
        points.insert(points.end(), {x * scale, y * scale, z * scale});
    }
    int32 vertex_count = 0, face_count = 0, index_count = 0;
    for (auto _ : state)
    {
        float64* vertices = nullptr;
        int32* faces = nullptr;
        if (!zvqhull::ConvexHull(count, points.data(), vertex_count, vertices, face_count, index_count, faces, true,
                                 false))
        {
            state.SkipWithError("hull failed");
            return;
        }
        // Both output arrays come back allocated from every call and are released with
        // zvmemory::Free, so nothing builds up across iterations.
        zvmemory::Free(vertices);
        zvmemory::Free(faces);
    }
    // The counts are the last iteration's; each call sees the same points.
    state.counters["hull_vertices"] = vertex_count;
    state.counters["hull_faces"] = face_count;
    state.SetItemsProcessed(state.iterations() * count);
}
}  // namespace

static void BM_StripsGridSequential(benchmark::State& state) { RunStrips(state, GridMesh(), zvtristrip::kTieSequential); }
BENCHMARK(BM_StripsGridSequential)->Unit(benchmark::kMillisecond);

static void BM_StripsGridLookAhead(benchmark::State& state) { RunStrips(state, GridMesh(), zvtristrip::kTieLookAhead); }
BENCHMARK(BM_StripsGridLookAhead)->Unit(benchmark::kMillisecond);

static void BM_StripsSphereSequential(benchmark::State& state)
{
    RunStrips(state, SphereMesh(), zvtristrip::kTieSequential);
}
BENCHMARK(BM_StripsSphereSequential)->Unit(benchmark::kMillisecond);

// A vertex of high valence: the work must follow the triangle count (4x the fan, about 4x the time).
static void BM_StripsFanSequential(benchmark::State& state)
{
    // The fan is built before RunStrips is called, outside the timed loop, so only stripping is
    // measured.
    RunStrips(state, Fan(uint32(state.range(0))), zvtristrip::kTieSequential);
}
BENCHMARK(BM_StripsFanSequential)->Arg(8192)->Arg(32768)->Unit(benchmark::kMillisecond);

// The patch-level choice: both tie rules, the shorter kept.
static void BM_CreateStripsSphere(benchmark::State& state)
{
    const mesh& m = SphereMesh();
    zvslist<uint32> indices;
    // CreateStrips takes a zvslist, so the indices are copied once before timing.
    for (uint32 i : m.indices)
        indices.Append(i);
    int64 length = 0;
    for (auto _ : state)
    {
        zvslist<uint32> strip;
        // CreateStrips returns no status here; the index count kept is the last iteration's.
        zvtristrip::CreateStrips("bench", m.vertex_count, uint32(m.indices.size() / 3), indices, strip, false);
        length = strip.count;
    }
    state.counters["indices"] = double(length);
    state.SetItemsProcessed(state.iterations() * int64(m.indices.size() / 3));
}
BENCHMARK(BM_CreateStripsSphere)->Unit(benchmark::kMillisecond);

#if defined(ZV_HAVE_MESHOPTIMIZER)
static void BM_MeshoptStripsGrid(benchmark::State& state)
{
    std::vector<uint32> out;
    size_t n = 0;
    for (auto _ : state)
        n = MeshoptStrip(GridMesh(), out);
    state.counters["indices"] = double(n);
    state.SetItemsProcessed(state.iterations() * int64(GridMesh().indices.size() / 3));
}
BENCHMARK(BM_MeshoptStripsGrid)->Unit(benchmark::kMillisecond);

static void BM_MeshoptStripsSphere(benchmark::State& state)
{
    std::vector<uint32> out;
    size_t n = 0;
    for (auto _ : state)
        n = MeshoptStrip(SphereMesh(), out);
    state.counters["indices"] = double(n);
    state.SetItemsProcessed(state.iterations() * int64(SphereMesh().indices.size() / 3));
}
BENCHMARK(BM_MeshoptStripsSphere)->Unit(benchmark::kMillisecond);
#endif

static void BM_ConvexHullBall(benchmark::State& state) { RunHull(state, false); }
BENCHMARK(BM_ConvexHullBall)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_ConvexHullSphereSurface(benchmark::State& state) { RunHull(state, true); }
BENCHMARK(BM_ConvexHullSphereSurface)->Arg(100000)->Unit(benchmark::kMillisecond);
