// PVRTC encoding at 4 and 2 bits per pixel, opaque and with alpha, on the photo-like and gradient
// test pictures. Reports the time, megapixels per second and the PSNR of the reference decode beside
// it (RGB; with alpha also the alpha channel), so quality and cost are read together.
#include "scene_data/zvpvrtc.h"
#include "tests/scene_data/codec_test_support.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Pictures are made once per kind and size (4 channels) and shared by the benchmarks.
const zvcodectest::image& Picture(bool gradient, int size)
{
    static std::map<std::pair<bool, int>, zvcodectest::image> pictures;
    const std::pair<bool, int> key(gradient, size);
    auto found = pictures.find(key);
    if (found == pictures.end())
        found = pictures
                    .emplace(key, gradient ? zvcodectest::MakeGradient(size, size, 4)
                                           : zvcodectest::MakePhotoLike(size, size, 4, 7))
                    .first;
    return found->second;
}

// Arguments: picture side, 2 bits per pixel (0/1), alpha (0/1), gradient instead of photo (0/1).
void BM_Pvrtc(benchmark::State& state)
{
    const int size = int(state.range(0));
    const bool two_bpp = state.range(1) != 0, alpha = state.range(2) != 0, gradient = state.range(3) != 0;
    const zvcodectest::image& img = Picture(gradient, size);
    std::vector<uint8> out(zvpvrtc::LevelSize(size, size, two_bpp));
    for (auto _ : state)
    {
        if (!zvpvrtc::Encode(img.pixels.data(), size, size, two_bpp, alpha, out.data()))
        {
            state.SkipWithError("encode refused");
            return;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const size_t pixels = size_t(size) * size_t(size);
    state.counters["MP/s"] =
        benchmark::Counter(float64(pixels) / 1e6 * float64(state.iterations()), benchmark::Counter::kIsRate);
    const std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(out.data(), size, size, two_bpp);
    state.counters["PSNR_rgb_dB"] = zvcodectest::Psnr(decoded.data(), 4, img.pixels.data(), 4, pixels, 3);
    if (alpha)
        state.counters["PSNR_alpha_dB"] = zvcodectest::Psnr(decoded.data() + 3, 4, img.pixels.data() + 3, 4, pixels, 1);
    state.SetLabel(std::string(gradient ? "gradient " : "photo ") + (two_bpp ? "2bpp" : "4bpp") + (alpha ? " rgba" : ""));
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"size", "two_bpp", "alpha", "gradient"});
    for (int size : {256, 1024})
        for (int two_bpp : {0, 1})
            for (int alpha : {0, 1})
                b->Args({size, two_bpp, alpha, 0});
    for (int two_bpp : {0, 1})
        for (int alpha : {0, 1})
            b->Args({256, two_bpp, alpha, 1});
    b->Args({2048, 0, 0, 0});
    b->Args({2048, 1, 0, 0});
}
}  // namespace

// The encoder runs on its own worker threads: wall time is what counts.
BENCHMARK(BM_Pvrtc)->Apply(Arguments)->Unit(benchmark::kMillisecond)->UseRealTime();
