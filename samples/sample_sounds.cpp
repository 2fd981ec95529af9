// The trainer's sounds, synthesised: a four-cylinder engine at idle (16-bit mono) and wind noise
// with slow gusts (8-bit stereo), as PCM wave files.
#include "samples/sample_support.h"
#include "samples/sample_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace sample_support;
constexpr uint32 kRate = kSoundRate;

// Two seconds of engine: firing pulses at 62 Hz (1860 rpm, four cylinders) rich in harmonics, one
// cylinder a little weaker so the sound throbs, over a bed of filtered exhaust noise. The length is a
// whole number of cycles so the sound loops without a click.
std::string Engine()
{
    constexpr float64 kFiring = 62.0;
    constexpr uint32 kCount = kRate * 2;
    noise n(7);
    float64 low = 0;
    std::string out;
    for (uint32 i = 0; i < kCount; ++i)
    {
        const float64 t = float64(i) / kRate;
        float64 v = 0;
        for (int32 h = 1; h <= 14; ++h)
            v += std::sin(2 * M_PI * kFiring * h * t + 0.37 * h * h) / h;
        v *= 0.85 + 0.15 * std::sin(2 * M_PI * kFiring / 4 * t);
        low += 0.08 * (n.Uniform() - low);
        v = 0.36 * v + 0.9 * low;
        PutSample16(out, v);
    }
    return out;
}

// Two seconds of wind for the two ears: low-passed noise swelling with a gust every second.
std::string Wind()
{
    constexpr uint32 kCount = kRate * 2;
    noise left(17), right(29);
    float64 l = 0, r = 0;
    std::string out;
    for (uint32 i = 0; i < kCount; ++i)
    {
        const float64 t = float64(i) / kRate;
        const float64 gust = 0.55 + 0.45 * std::sin(2 * M_PI * t - M_PI / 2) * std::sin(2 * M_PI * t - M_PI / 2);
        l += 0.05 * (left.Uniform() - l);
        r += 0.05 * (right.Uniform() - r);
        for (const float64 v : {l, r})
            out.push_back(char(uint8(std::clamp<int32>(int32(std::lround(128 + 420 * gust * v)), 0, 255))));
    }
    return out;
}
}  // namespace

bool sample_trainer::WriteSounds(const std::string& folder)
{
    const bool engine = WriteWave(folder + "engine.wav", 1, 16, Engine());
    const bool wind = WriteWave(folder + "Wind.WAV", 2, 8, Wind());
    return engine && wind;
}
