// Steps each generated sample aircraft for 60 simulated seconds in the simulation harness (RK4,
// 0.002 s), on the runway: microseconds per step and steps per second.
#include "simulation/zvtest_simulation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The harness writes its model folders into the working folder: a temporary one of its own.
void MoveToScratch()
{
    static const bool moved = [] {
        const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "zv_bench_simulation";
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
        return true;
    }();
    (void)moved;
}

void BM_StepSample(benchmark::State& state, const char* name)
{
    MoveToScratch();
    constexpr int kSteps = 30000;  // 60 s of 0.002 s
    simtest::options settings;
    settings.runway = true;
    settings.altitude = 1.0;
    settings.seed = 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(name, settings);
        if (!sim->loaded())
        {
            state.SkipWithError("the sample did not load");
            return;
        }
        state.ResumeTiming();
        sim->step(kSteps);
        benchmark::DoNotOptimize(sim->time());
    }
    state.counters["us_per_step"] =
        benchmark::Counter(double(kSteps) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steps_per_s"] = benchmark::Counter(double(kSteps) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK_CAPTURE(BM_StepSample, trainer, "trainer")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_StepSample, helicopter, "helicopter")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_StepSample, airliner, "airliner")->Unit(benchmark::kMillisecond)->Iterations(1);
