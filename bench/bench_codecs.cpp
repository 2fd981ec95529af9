// Texture block encoders on a photo-like picture of 1024 x 1024 and 2048 x 2048: ETC2 RGB8, ETC2
// RGBA8 (EAC alpha), PVRTC 4 and 2 bits per pixel, BC4 and BC5. Reports megapixels per second and
// the PSNR of the reference decode (RGB; for ETC2 RGBA also alpha). BC4/BC5 run beside libsquish's
// single-channel fit on the same threads, and report its PSNR and the gain over it.
#include "scene_data/zvbc4_fit.h"
#include "scene_data/zvetc2.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvpvrtc.h"
#include "shared/system/windows/zvsysthread.h"
#include "tests/scene_data/codec_test_support.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
// Pictures are made once per size (4 channels) and shared by the benchmarks.
const zvcodectest::image& Picture(int size)
{
    // The map is static, so each size's picture is built on its first request and then reused by
    // every later benchmark at that size, so it is generated at most once per run.
    static std::map<int, zvcodectest::image> pictures;
    auto found = pictures.find(size);
    if (found == pictures.end())
        found = pictures.emplace(size, zvcodectest::MakePhotoLike(size, size, 4, 7)).first;
    return found->second;
}

void Report(benchmark::State& state, int size, const std::vector<uint8>& decoded, const zvcodectest::image& img, bool alpha)
{
    const size_t pixels = size_t(size) * size_t(size);
    // The counter is pixels per iteration times iterations, in millions, and kIsRate divides it by
    // the elapsed time. For example, 2048 x 2048 is 4,194,304 pixels, so 10 iterations give 41.94
    // before the division.
    state.counters["MP/s"] = benchmark::Counter(float64(pixels) / 1e6 * float64(state.iterations()), benchmark::Counter::kIsRate);
    // Both buffers hold four bytes per pixel, so a stride of 4 with three channels compares only
    // the first three bytes of each pixel.
    state.counters["PSNR_rgb_dB"] = zvcodectest::Psnr(decoded.data(), 4, img.pixels.data(), 4, pixels, 3);
    if (alpha)
        state.counters["PSNR_alpha_dB"] = zvcodectest::Psnr(decoded.data() + 3, 4, img.pixels.data() + 3, 4, pixels, 1);
}

void Etc2(benchmark::State& state, bool alpha)
{
    const int size = int(state.range(0));
    const zvcodectest::image& img = Picture(size);
    // The output is sized once before the loop, so the timed loop holds only the encode.
    std::vector<uint8> out(zvetc2::LevelSize(size, size, alpha));
    for (auto _ : state)
    {
        if (alpha)
            zvetc2::EncodeRgba8(img.pixels.data(), 4, size, size, out.data());
        else
            zvetc2::EncodeRgb8(img.pixels.data(), 4, size, size, out.data());
        // These two calls keep the compiler from discarding an encode whose output is not read
        // until after the loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Decoding and PSNR run after timing, on whatever the last iteration wrote.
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

// Channels 0 (and 1) of the picture as a one- or two-channel level, in the byte order SaveTexture
// hands to CompressBlocks (a two-channel level exchanged: second channel first).
std::vector<uint8> Channels(const zvcodectest::image& img, bool two)
{
    // The pixel count comes from the picture itself, not from state.range.
    const size_t pixels = size_t(img.width) * size_t(img.height);
    std::vector<uint8> out(pixels * (two ? 2 : 1));
    for (size_t i = 0; i < pixels; ++i)
    {
        if (two)
        {
            // For a pixel with bytes 10, 20, the two-channel output stores 20 and then 10.
            out[2 * i] = img.pixels[4 * i + 1];
            out[2 * i + 1] = img.pixels[4 * i];
        }
        else
            out[i] = img.pixels[4 * i];
    }
    return out;
}

// One channel's 16 values of block (bx, by).
void BlockValues(const zvcodectest::image& img, int channel, int bx, int by, uint8* values)
{
    for (int i = 0; i < 16; ++i)
        values[i] = img.pixels[(size_t(by * 4 + i / 4) * size_t(img.width) + size_t(bx * 4 + i % 4)) * 4 + size_t(channel)];
}

// PSNR over channels 0 (and 1) of a BC4/BC5 level.
float64 BcPsnr(const zvcodectest::image& img, const uint8* blocks, bool two)
{
    // Both benchmark sizes are multiples of 4, so whole blocks cover every pixel.
    const int blocks_x = img.width / 4;
    float64 error = 0.0;
    for (int by = 0; by < img.height / 4; ++by)
        for (int bx = 0; bx < blocks_x; ++bx)
            for (int channel = 0; channel < (two ? 2 : 1); ++channel)
            {
                uint8 values[16];
                BlockValues(img, channel, bx, by, values);
                // A BC4 block is 8 bytes and a BC5 block is 16 bytes, with the second channel's 8
                // bytes following the first channel's.
                error += zvbc4fit::BlockError(values, 0xFFFF, blocks + (size_t(by) * blocks_x + bx) * (two ? 16 : 8) + 8 * channel);
            }
    const float64 samples = float64(img.width) * img.height * (two ? 2 : 1);
    // An error of exactly zero returns 99 instead of taking a logarithm of a division by zero.
    return error == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * samples / error);
}

// libsquish's BC4/BC5 over the same threads CompressBlocks uses.
std::vector<uint8> SquishLevel(const zvcodectest::image& img, bool two)
{
    const int blocks_x = img.width / 4;
    std::vector<uint8> out(size_t(blocks_x) * size_t(img.height / 4) * (two ? 16 : 8));
    // The thread count is clamped to between 1 and 8. A machine reporting 16 threads uses 8, and
    // one reporting 0 uses 1.
    const uint32 threads = std::min(8u, std::max(1u, zvsysthread::GetHardwareConcurrency()));
    // Each task encodes one row of blocks and writes only that row's bytes of out.
    zvsysthread::ParallelFor(uint64(img.height / 4), threads, [&](uint64 by) {
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            // The buffer is zeroed, so the channels not filled below stay 0 in the four-byte
            // pixels handed to squish.
            uint8 rgba[64] = {};
            uint8 values[16];
            for (int channel = 0; channel < (two ? 2 : 1); ++channel)
            {
                BlockValues(img, channel, bx, int(by), values);
                for (int i = 0; i < 16; ++i)
                    rgba[4 * i + channel] = values[i];
            }
            squish::Compress(rgba, &out[(size_t(by) * blocks_x + bx) * (two ? 16 : 8)], two ? squish::kBc5 : squish::kBc4);
        }
    });
    return out;
}

void Bc(benchmark::State& state, bool two, bool with_squish)
{
    const int size = int(state.range(0));
    const zvcodectest::image& img = Picture(size);
    // The libsquish level and its PSNR are computed before and outside any timing, so every
    // variant reports the same reference.
    const std::vector<uint8> squished = SquishLevel(img, two);
    const float64 squish_psnr = BcPsnr(img, squished.data(), two);
    std::vector<uint8> ours;
    if (with_squish)
    {
        // In this variant only SquishLevel is timed.
        for (auto _ : state)
        {
            std::vector<uint8> level = SquishLevel(img, two);
            benchmark::DoNotOptimize(level.data());
        }
        // Here the reported level is the squish level itself, so PSNR_dB equals PSNR_squish_dB and
        // gain_dB is 0.
        ours = squished;
    }
    else
    {
        // The channel buffer is built outside the timed loop; the loop times only CompressBlocks.
        const std::vector<uint8> source = Channels(img, two);
        const zvimage image{uint32(size), uint32(size), two ? 2u : 1u, 8u, zvstring("bench"), source.data()};
        for (auto _ : state)
        {
            zvimage::texture_payload payload;
            int32 format = 0;
            if (!image.CompressBlocks(two ? 2 : 1, payload, format))
            {
                // A failure ends the benchmark with an error before any counter is set.
                state.SkipWithError("CompressBlocks failed");
                return;
            }
            // The payload's bytes are copied out on every iteration, so the last iteration's level
            // is still available once payload goes out of scope.
            ours.assign(payload.bytes.items, payload.bytes.items + payload.bytes.count);
            benchmark::ClobberMemory();
        }
    }
    const float64 pixels = float64(size) * size;
    state.counters["MP/s"] = benchmark::Counter(pixels / 1e6 * float64(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["PSNR_dB"] = BcPsnr(img, ours.data(), two);
    state.counters["PSNR_squish_dB"] = squish_psnr;
    // The gain is positive when CompressBlocks reaches a higher PSNR than libsquish on the same
    // picture.
    state.counters["gain_dB"] = BcPsnr(img, ours.data(), two) - squish_psnr;
}

// Each wrapper fixes the flags, because BENCHMARK registers functions that take only the state.
void BM_Etc2Rgb(benchmark::State& state) { Etc2(state, false); }
void BM_Etc2Rgba(benchmark::State& state) { Etc2(state, true); }
void BM_Pvrtc4(benchmark::State& state) { Pvrtc(state, false); }
void BM_Pvrtc2(benchmark::State& state) { Pvrtc(state, true); }
void BM_Bc4(benchmark::State& state) { Bc(state, false, false); }
void BM_Bc4Libsquish(benchmark::State& state) { Bc(state, false, true); }
void BM_Bc5(benchmark::State& state) { Bc(state, true, false); }
void BM_Bc5Libsquish(benchmark::State& state) { Bc(state, true, true); }
}  // namespace

// Each benchmark runs once per size, which reaches the code as state.range(0). UseRealTime makes
// the rate counters use wall-clock time, which covers work spread over the worker threads.
BENCHMARK(BM_Etc2Rgb)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Etc2Rgba)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pvrtc4)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pvrtc2)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bc4)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bc4Libsquish)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bc5)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bc5Libsquish)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
