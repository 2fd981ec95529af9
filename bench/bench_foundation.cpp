// Core value types on the hot paths of file loading: list growth, string building and name hashing.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_ListAppendDoubles(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new list is built in every iteration, so each timed pass includes growth from empty,
        // every reallocation and the list's destruction.
        zvslist<float64> list;
        for (int64 i = 0; i < state.range(0); ++i)
            list.Append(float64(i));
        // Keeping the items pointer observable stops the compiler from dropping the appends as
        // dead code.
        benchmark::DoNotOptimize(list.items);
    }
    // One item per append: the 1 << 16 argument counts 65,536 items per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAppendDoubles)->Arg(1 << 10)->Arg(1 << 16);

// The same appends into std::vector, for comparison.
static void BM_VectorAppendDoubles(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<float64> list;
        for (int64 i = 0; i < state.range(0); ++i)
            list.push_back(float64(i));
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorAppendDoubles)->Arg(1 << 10)->Arg(1 << 16);

static void BM_StringAppendNarrow(benchmark::State& state)
{
    for (auto _ : state)
    {
        zvstring text;
        for (int64 i = 0; i < state.range(0); ++i)
            text.AppendNarrow(16, "Mass 1200.5\n");
        benchmark::DoNotOptimize(text.Data());
    }
    // Each append adds the 12 characters of "Mass 1200.5\n", so 1 << 12 appends count 49,152 bytes
    // per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 12);
}
BENCHMARK(BM_StringAppendNarrow)->Arg(1 << 12);

static void BM_StringHash(benchmark::State& state)
{
    // The name is built once outside the loop, so only Hash is timed.
    const zvstring name("InputVoltage0");
    for (auto _ : state)
        benchmark::DoNotOptimize(name.Hash());
}
BENCHMARK(BM_StringHash);

static void BM_ParseVector3d(benchmark::State& state)
{
    // The text is built outside the loop, so only the parse of three numbers is timed.
    const zvstring text("1.25 -3.5 1e3");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.ToVector3d());
}
BENCHMARK(BM_ParseVector3d);
