/*
 * Generates pseudo-random numbers with a four-lag multiply-with-carry recurrence over one
 * file-local state. A static object seeds it from the low 32 bits of a timestamp when this file's
 * statics are constructed. Seed spreads the seed over the lags and carry, Uniform and Range draw
 * from Step, and Init logs the stored seed.
 */
#include "foundation/zvrandom.h"

#include "foundation/zvlog.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

namespace
{
// x[0] is the newest value. Callers are not serialised: the state has no lock.
struct random_state
{
    uint32 x[4] = {};
    uint32 carry = 0;
    uint32 seed = 0;
};
constinit random_state state;

uint32 Step()
{
    // Each lag is below 2^32 and the multipliers total under 2^32, so the sum fits in 64 bits and
    // its high word becomes the next carry.
    const uint64 sum = 2111111111ull * state.x[3] + 1492ull * state.x[2] + 1776ull * state.x[1] +
                       5115ull * state.x[0] + state.carry;
    state.x[3] = state.x[2];
    state.x[2] = state.x[1];
    state.x[1] = state.x[0];
    state.carry = uint32(sum >> 32);
    state.x[0] = uint32(sum);
    return state.x[0];
}

uint32 TimeStampLow()
{
#if defined(__x86_64__) || defined(__i386__)
    return uint32(__rdtsc());
#else
    return uint32(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

struct random_seeder
{
    random_seeder() { zvrandom::Seed(TimeStampLow()); }
};
random_seeder seeder;

[[gnu::init_priority(zvmodule_order::kRandom)]] zvrandom random_module;
}  // namespace

void zvrandom::Seed(uint32 seed)
{
    state.seed = seed;
    uint32 s = seed;
    uint32* targets[5] = {&state.x[0], &state.x[1], &state.x[2], &state.x[3], &state.carry};
    for (uint32* target : targets)
    {
        s = s * 29943829u - 1u;
        *target = s;
    }
    // The 19 discarded outputs mix the seeded values before any is returned.
    for (int i = 0; i < 19; ++i)
        Step();
}

uint32 zvrandom::GetSeed()
{
    return state.seed;
}

float64 zvrandom::Uniform()
{
    // 2^-32: the largest output, 2^32 - 1, stays below 1.
    return float64(Step()) * 2.3283064365386963e-10;
}

float64 zvrandom::Range(float64 a, float64 b)
{
    // For a > b the result lies in (b, a].
    return a + Uniform() * (b - a);
}

int32 zvrandom::Init()
{
    zvlog::Print(false, "zvrandom", "(zvrandom=%u) ", state.seed);
    return 1;
}
