// The model manager's load of descriptions a modder can get wrong, in the simulation tests' harness:
// one element whose input list names thousands of properties that do not exist. Each name gets its
// lines in the log, so the row shows what writing the log costs a load.
#include "simulation/zvtest_simulation.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string UnresolvedNames(int count)
{
    std::string names;
    for (int i = 0; i < count; ++i)
        names += (i ? " " : "") + std::string("missing_") + std::to_string(i) + ".Value";
    return "    <[input_event][e][0]\n        <[list_zvgetinput<double>][Events][" + names + "]>\n    >\n";
}

void BM_LoadUnresolvedLinkNames(benchmark::State& state)
{
    const std::string text = UnresolvedNames(int(state.range(0)));
    for (auto _ : state)
    {
        simtest::simulation sim(text);
        if (!sim.loaded())
        {
            state.SkipWithError("the description did not load");
            return;
        }
        benchmark::DoNotOptimize(sim.log().size());
    }
    state.counters["names"] = float64(state.range(0));
}
}  // namespace

BENCHMARK(BM_LoadUnresolvedLinkNames)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(3);
