// zv_crashsound FOLDER
//
// Synthesises the simulator's crash sounds and writes them as .qsb sound data (mono, 16 bits,
// 22050 Hz) into FOLDER: crash-ground.qsb, a low thud under a crunch of noise with a few pieces of
// debris after it, and crash-water.qsb, a falling splash of filtered noise over a soft thump with
// bubbles in its tail. The noise comes from a fixed-seed generator, so every run writes the same bytes.
#include "shared/system/windows/zvsyssound.h"
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr float64 kRate = 22050.0;

// xorshift32: the same sequence on every machine, unlike the standard distributions.
class noise
{
public:
    explicit noise(uint32 seed) : state(seed) {}
    // Uniform in [-1, 1).
    float64 Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float64(state) / 2147483648.0 - 1.0;
    }

private:
    uint32 state;
};

// Rises over attack seconds, then falls by e every decay seconds.
float64 Envelope(float64 t, float64 attack, float64 decay)
{
    if (t < 0.0)
        return 0.0;
    const float64 rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

// From f0 towards f1, by e every glide seconds.
float64 Glide(float64 f0, float64 f1, float64 glide, float64 t)
{
    return f1 + (f0 - f1) * std::exp(-t / glide);
}

// Adds gain x envelope x voice(t) from start on, until the envelope has died away.
template <typename Voice>
void AddVoice(std::vector<float64>& out, float64 start, float64 attack, float64 decay, float64 gain, Voice voice)
{
    for (size_t i = size_t(start * kRate); i < out.size(); ++i)
    {
        const float64 t = float64(i) / kRate - start;
        const float64 level = Envelope(t, attack, decay);
        if (t > attack && level < 1e-4)
            break;
        out[i] += gain * level * voice(t);
    }
}

// A sine whose pitch glides from f0 to f1.
void AddGlide(std::vector<float64>& out, float64 start, float64 f0, float64 f1, float64 glide, float64 attack,
              float64 decay, float64 gain)
{
    float64 phase = 0.0;
    AddVoice(out, start, attack, decay, gain, [&](float64 t) {
        phase += zvmath::kTwoPi * Glide(f0, f1, glide, t) / kRate;
        return std::sin(phase);
    });
}

// Noise through a two-pole band-pass (state-variable filter) whose centre glides from f0 to f1.
void AddFilteredNoise(std::vector<float64>& out, noise& source, float64 start, float64 f0, float64 f1, float64 glide,
                      float64 attack, float64 decay, float64 gain)
{
    constexpr float64 damping = 1.0;  // a broad band; stable for centres below a sixth of the rate
    float64 low = 0.0, band = 0.0;
    AddVoice(out, start, attack, decay, gain, [&](float64 t) {
        const float64 k = 2.0 * std::sin(std::numbers::pi * Glide(f0, f1, glide, t) / kRate);
        const float64 high = source.Next() - low - damping * band;
        band += k * high;
        low += k * band;
        return band;
    });
}

std::vector<float64> GroundCrash()
{
    std::vector<float64> out(size_t(1.6 * kRate), 0.0);
    noise source(0x6A09E667u);
    AddGlide(out, 0.0, 95.0, 38.0, 0.12, 0.004, 0.28, 1.0);                   // the airframe hits
    AddFilteredNoise(out, source, 0.0, 2400.0, 450.0, 0.08, 0.002, 0.16, 1.4);  // crunch
    AddFilteredNoise(out, source, 0.0, 180.0, 120.0, 0.3, 0.01, 0.45, 0.8);     // rumble
    // Debris settling, each piece smaller than the one before.
    const float64 pieces[][2] = {{0.34, 0.55}, {0.58, 0.4}, {0.83, 0.28}, {1.07, 0.18}};
    for (const auto& piece : pieces)
    {
        AddFilteredNoise(out, source, piece[0], 1800.0, 900.0, 0.02, 0.001, 0.035, piece[1]);
        AddGlide(out, piece[0], 160.0, 110.0, 0.03, 0.002, 0.06, 0.5 * piece[1]);
    }
    return out;
}

std::vector<float64> WaterCrash()
{
    std::vector<float64> out(size_t(2.0 * kRate), 0.0);
    noise source(0xBB67AE85u);
    AddGlide(out, 0.0, 70.0, 42.0, 0.1, 0.006, 0.16, 0.7);                       // the hull slaps in
    AddFilteredNoise(out, source, 0.0, 3200.0, 650.0, 0.35, 0.018, 0.42, 1.6);   // the splash
    AddFilteredNoise(out, source, 0.05, 900.0, 300.0, 0.5, 0.05, 0.6, 0.7);      // water falling back
    // Bubbles: short rising tones at scattered times.
    for (int32 k = 0; k < 14; ++k)
    {
        const float64 start = 0.25 + 1.3 * (0.5 * source.Next() + 0.5);
        const float64 pitch = 600.0 + 900.0 * (0.5 * source.Next() + 0.5);
        const float64 gain = 0.12 * (1.0 - 0.05 * k);
        AddGlide(out, start, pitch, 1.6 * pitch, 0.03, 0.002, 0.025, gain);
    }
    return out;
}

// Scaled to a peak of 0.9 of full scale, faded in and out over a few milliseconds so that neither
// end clicks, as 16-bit little-endian samples.
zvsoundeffect_data ToSoundData(std::vector<float64> samples)
{
    float64 peak = 0.0;
    for (const float64 s : samples)
        peak = std::max(peak, std::fabs(s));
    const float64 scale = peak > 0.0 ? 0.9 / peak : 0.0;
    const size_t fade_in = size_t(0.001 * kRate), fade_out = size_t(0.05 * kRate);
    zvsoundeffect_data data;
    data.format = zvstring("mono16");
    data.frequency = float32(kRate);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        float64 s = samples[i] * scale;
        if (i < fade_in)
            s *= float64(i) / float64(fade_in);
        if (samples.size() - i <= fade_out)
            s *= float64(samples.size() - 1 - i) / float64(fade_out);
        const int16 v = int16(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
        data.data.Append(uint8(uint16(v) & 0xFF));
        data.data.Append(uint8(uint16(v) >> 8));
    }
    return data;
}

bool Write(const std::string& path, const std::vector<float64>& samples)
{
    if (zvsyssound::SaveSoundData(zvstring(path.c_str()), ToSoundData(samples), true))
        return true;
    std::fprintf(stderr, "zv_crashsound: cannot write %s\n", path.c_str());
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zv_crashsound FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    if (!Write(folder + "crash-ground.qsb", GroundCrash()))
        return 1;
    return Write(folder + "crash-water.qsb", WaterCrash()) ? 0 : 1;
}
