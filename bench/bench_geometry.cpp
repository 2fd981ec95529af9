// Geometry services on the model-loading path: bounding spheres of point sets and 4x4 products.
#include "foundation/zvmath_types.h"
#include "simulation/modelmanager/zvbounding_sphere.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Fixed-seed points in a unit cube, or on a unit sphere (every point a candidate for the support).
std::vector<zvvector3d> MakePoints(int64 count, bool on_sphere)
{
    // The fixed seed gives every run and both benchmarks the same sequence of points.
    std::mt19937_64 random(12345);
    // The top 53 bits of a 64-bit draw times 2^-53 give a value in [0, 1), which is scaled to [-1,
    // 1): a draw of 0 maps to -1.0.
    auto unit = [&random] { return float64(random() >> 11) * 0x1.0p-53 * 2.0 - 1.0; };
    std::vector<zvvector3d> points;
    points.reserve(static_cast<size_t>(count));
    while (static_cast<int64>(points.size()) < count)
    {
        zvvector3d p{unit(), unit(), unit()};
        if (on_sphere)
        {
            const float64 length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            // Points closer than 0.1 to the origin are drawn again rather than normalized, so the
            // loop can draw more than count triples.
            if (length < 0.1)
                continue;
            p = {p.x / length, p.y / length, p.z / length};
        }
        points.push_back(p);
    }
    return points;
}

void RunSphere(benchmark::State& state, bool on_sphere)
{
    const std::vector<zvvector3d> points = MakePoints(state.range(0), on_sphere);
    for (auto _ : state)
    {
        // A fresh sphere per iteration, given the point count up front, so Append and Compute are
        // both timed.
        zvbounding_sphere sphere(static_cast<int64>(points.size()));
        for (const zvvector3d& p : points)
            sphere.Append(p);
        sphere.Compute();
        benchmark::DoNotOptimize(sphere.SquaredRadius());
    }
    // Throughput counts input points, 10,000 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

static void BM_BoundingSphereCube(benchmark::State& state) { RunSphere(state, false); }
BENCHMARK(BM_BoundingSphereCube)->Arg(10000);

static void BM_BoundingSphereSurface(benchmark::State& state) { RunSphere(state, true); }
BENCHMARK(BM_BoundingSphereSurface)->Arg(10000);

static void BM_Matrix4Multiply(benchmark::State& state)
{
    zvmatrix4d a;
    zvmatrix4d b;
    for (int i = 0; i < 16; ++i)
    {
        a.m[i] = 1.0 + 0.125 * i;
        b.m[i] = 0.25 * i - 1.0;
    }
    for (auto _ : state)
    {
        // Hiding both operands inside the loop stops the compiler from folding the constant
        // product out of it.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        zvmatrix4d product = zvmatrix4d::Multiply(a, b);
        benchmark::DoNotOptimize(product);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4Multiply);
