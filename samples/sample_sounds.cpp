// The trainer's sounds, synthesised: a four-cylinder engine at three speeds (16-bit mono), wind
// noise with slow gusts (8-bit stereo), a stall horn, a switch click and a beacon's identifier in
// Morse code (16-bit mono), as PCM wave files.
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

// Two seconds of engine: firing pulses (two per turn of a four-cylinder engine, 62 Hz at 1860 rpm)
// rich in harmonics, one cylinder a little weaker so the sound throbs, over a bed of filtered exhaust
// noise. The length is a whole number of cycles so the sound loops without a click.
std::string Engine(float64 firing)
{
    constexpr uint32 kCount = kRate * 2;
    noise n(7);
    float64 low = 0;
    std::string out;
    for (uint32 i = 0; i < kCount; ++i)
    {
        const float64 t = float64(i) / kRate;
        float64 v = 0;
        for (int32 h = 1; h <= 14; ++h)
            v += std::sin(2 * M_PI * firing * h * t + 0.37 * h * h) / h;
        v *= 0.85 + 0.15 * std::sin(2 * M_PI * firing / 4 * t);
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

// One second of a reed stall horn at 450 Hz: a square-ish wave with its odd overtones, a whole
// number of cycles so it loops.
std::string StallHorn()
{
    constexpr float64 kTone = 450.0;
    std::string out;
    for (uint32 i = 0; i < kRate; ++i)
    {
        const float64 t = float64(i) / kRate;
        float64 v = 0;
        for (int32 h = 1; h <= 9; h += 2)
            v += std::sin(2 * M_PI * kTone * h * t) / h;
        PutSample16(out, 0.6 * v);
    }
    return out;
}

// A 60 ms switch click: a sharp noise burst and a 2.2 kHz ring, both dying away quickly.
std::string Click()
{
    constexpr uint32 kCount = kRate * 6 / 100;
    noise n(41);
    std::string out;
    for (uint32 i = 0; i < kCount; ++i)
    {
        const float64 t = float64(i) / kRate;
        const float64 burst = std::exp(-t * 400.0) * n.Uniform();
        const float64 ring = 0.5 * std::exp(-t * 90.0) * std::sin(2 * M_PI * 2200.0 * t);
        const float64 v = burst + ring;
        PutSample16(out, 0.9 * v);
    }
    return out;
}

// A beacon's identifier "ZV" in Morse code on a 1020 Hz tone: 100 ms per dot, soft edges, and the
// pause to the next repetition, so the loop restarts in silence.
std::string Identifier()
{
    constexpr float64 kTone = 1020.0;
    constexpr uint32 kUnit = kRate / 10;
    // Z = dash dash dot dot, V = dot dot dot dash; 1 a dot, 3 a dash, 0 the gap between letters.
    const int32 code[] = {3, 3, 1, 1, 0, 1, 1, 1, 3};
    std::string out;
    auto silence = [&out](uint32 units) {
        for (uint32 i = 0; i < units * kUnit; ++i)
            PutSample16(out, 0.0);
    };
    for (const int32 mark : code)
    {
        if (mark == 0)
        {
            silence(2);  // with the unit after the last mark: three units between letters
            continue;
        }
        const uint32 count = uint32(mark) * kUnit;
        for (uint32 i = 0; i < count; ++i)
        {
            const float64 edge = std::min({1.0, float64(i) / 100.0, float64(count - i) / 100.0});
            PutSample16(out, 0.5 * edge * std::sin(2 * M_PI * kTone * float64(i) / kRate));
        }
        silence(1);
    }
    silence(20);
    return out;
}
}  // namespace

bool sample_trainer::WriteSounds(const std::string& folder)
{
    // Sample i of the engine sound plays at its recorded pitch at 1860, 2400 and 2700 rpm.
    bool ok = WriteWave(folder + "engine.wav", 1, 16, Engine(62.0));
    ok = WriteWave(folder + "Wind.WAV", 2, 8, Wind()) && ok;
    ok = WriteWave(folder + "engine_mid.wav", 1, 16, Engine(80.0)) && ok;
    ok = WriteWave(folder + "engine_high.wav", 1, 16, Engine(90.0)) && ok;
    ok = WriteWave(folder + "stall_horn.wav", 1, 16, StallHorn()) && ok;
    ok = WriteWave(folder + "click.wav", 1, 16, Click()) && ok;
    return WriteWave(folder + "ident.wav", 1, 16, Identifier()) && ok;
}
