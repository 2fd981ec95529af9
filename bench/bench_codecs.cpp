// Texture block encoders on a photo-like picture of 1024 x 1024 and 2048 x 2048: ETC2 RGB8, ETC2
// RGBA8 (EAC alpha), PVRTC 4 and 2 bits per pixel. Reports megapixels per second and the PSNR of
// the reference decode (RGB; for ETC2 RGBA also alpha).
#include "scene_data/zvetc2.h"
#include "scene_data/zvpvrtc.h"
#include "tests/scene_data/codec_test_support.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace
{
// Pictures are made once per size (4 channels) and shared by the benchmarks.
const zvcodectest::image& Picture(int size)
{
    static std::map<int, zvcodectest::image> pictures;
    auto found = pictures.find(size);
    if (found == pictures.end())
        found = pictures.emplace(size, zvcodectest::MakePhotoLike(size, size, 4, 7)).first;
    return found->second;
}

void Report(benchmark::State& state, int size, const std::vector<uint8>& decoded, const zvcodectest::image& img, bool alpha)
{
    const size_t pixels = size_t(size) * size_t(size);
    state.counters["MP/s"] = benchmark::Counter(float64(pixels) / 1e6 * float64(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["PSNR_rgb_dB"] = zvcodectest::Psnr(decoded.data(), 4, img.pixels.data(), 4, pixels, 3);
    if (alpha)
        state.counters["PSNR_alpha_dB"] = zvcodectest::Psnr(decoded.data() + 3, 4, img.pixels.data() + 3, 4, pixels, 1);
}

void Etc2(benchmark::State& state, bool alpha)
{
    const int size = int(state.range(0));
    const zvcodectest::image& img = Picture(size);
    std::vector<uint8> out(zvetc2::LevelSize(size, size, alpha));
    for (auto _ : state)
    {
        if (alpha)
            zvetc2::EncodeRgba8(img.pixels.data(), 4, size, size, out.data());
        else
            zvetc2::EncodeRgb8(img.pixels.data(), 4, size, size, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state, size, zvcodectest::DecodeEtc2Level(out.data(), size, size, alpha), img, alpha);
}

void Pvrtc(benchmark::State& state, bool two_bpp)
{
    const int size = int(state.range(0));
    const zvcodectest::image& img = Picture(size);
    std::vector<uint8> out(zvpvrtc::LevelSize(size, size, two_bpp));
    for (auto _ : state)
    {
        zvpvrtc::Encode(img.pixels.data(), size, size, two_bpp, false, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state, size, zvcodectest::DecodePvrtcLevel(out.data(), size, size, two_bpp), img, false);
}

void BM_Etc2Rgb(benchmark::State& state) { Etc2(state, false); }
void BM_Etc2Rgba(benchmark::State& state) { Etc2(state, true); }
void BM_Pvrtc4(benchmark::State& state) { Pvrtc(state, false); }
void BM_Pvrtc2(benchmark::State& state) { Pvrtc(state, true); }
}  // namespace

BENCHMARK(BM_Etc2Rgb)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Etc2Rgba)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pvrtc4)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pvrtc2)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
