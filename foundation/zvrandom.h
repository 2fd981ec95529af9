#pragma once
// Multiply-with-carry random numbers ("Mother-of-All"): one process-wide state, seeded from the
// time-stamp counter during static initialisation. The generator is also a module (priority 5)
// whose Init logs the seed.
#include "foundation/zvmodule.h"

class zvrandom : public zvmodule
{
public:
    int32 Init() override;
    const char* GetName() const override { return "zvrandom"; }
    int32 GetPriority() const override { return 5; }

    // Restarts the sequence from the given seed (five seeding steps, then 19 discarded outputs).
    static void Seed(uint32 seed);
    static uint32 GetSeed();

    // Next number in [0, 1).
    static float64 Uniform();
    // a + u (b - a) with u from Uniform: in [a, b) for a < b.
    static float64 Range(float64 a, float64 b);
};
