// A running sample steps without touching the heap: the trainer in its full-throttle take-off roll
// and the helicopter with its rotor run up by the governor. One warm-up step first takes up the
// records the set-up sent last (a message round may size its storage once); then the engine heap's
// allocation count stays put over 1000 steps. The airliner under its autopilot has its own check
// beside its flight.
#include "foundation/zvmemory.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

// Named: the suite builds its sources as one unit.
namespace flight_allocation
{
struct running_sample
{
    const char* name;
    bool (*set_going)(simtest::simulation&);
};

bool TrainerRoll(simtest::simulation& sim) { return simtest::start_trainer_roll(sim); }

void PrintTo(const running_sample& s, std::ostream* out) { *out << s.name; }

class RunningSample : public testing::TestWithParam<running_sample>
{
};

TEST_P(RunningSample, StepsAThousandTimesWithoutAllocating)
{
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    settings.step = 0.001;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(GetParam().name, settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    ASSERT_TRUE(GetParam().set_going(*sim)) << "not running after the set-up";
    sim->step();
    const uint32 before = zvmemory::AllocationCount();
    sim->step(1000);
    const uint32 during = zvmemory::AllocationCount() - before;
    std::printf("[ %-8s ] 1000 steps after the warm-up step: %u allocations\n", GetParam().name, during);
    EXPECT_EQ(during, 0u);
}

INSTANTIATE_TEST_SUITE_P(Samples, RunningSample,
                         testing::Values(running_sample{"trainer", &TrainerRoll},
                                         running_sample{"helicopter", &simtest::run_up_helicopter}),
                         [](const testing::TestParamInfo<running_sample>& info) { return std::string(info.param.name); });
}  // namespace flight_allocation
