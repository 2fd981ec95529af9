// Texture encoders on a 2048 x 2048 photo-like picture: megapixels per second and PSNR of level 0
// (decoded by the reference decoders of the tests). libsquish's own image call (parallel through
// OpenMP where the library is built so) runs beside our BC levels for the ratio.
#include "scene_data/zvimage.h"

#include "foundation/zvcompress.h"
#include "scene_data/zvtexture.h"
#include "tests/scene_data/gl_decode_support.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tx = zvtexturetest;

namespace
{
constexpr int kSide = 2048;
constexpr double kPixels = double(kSide) * kSide;

const tx::picture& Photo(int channels)
{
    static const tx::picture rgb = tx::MakePhotoLike(kSide, kSide, 3, 2048);
    static const tx::picture rgba = tx::MakePhotoLike(kSide, kSide, 4, 2048);
    static const tx::picture grey = tx::MakePhotoLike(kSide, kSide, 1, 2048);
    static const tx::picture pair = tx::MakePhotoLike(kSide, kSide, 2, 2048);
    switch (channels)
    {
    case 1:
        return grey;
    case 2:
        return pair;
    case 3:
        return rgb;
    default:
        return rgba;
    }
}

zvimage ImageOf(const tx::picture& p)
{
    return zvimage(uint32(p.width), uint32(p.height), uint32(p.channels), 8, zvstring("bench"), p.pixels.data());
}

void Exchange(zvimage& image)
{
    for (uint64 i = 0; i < uint64(image.width) * image.height; ++i)
    {
        uint8* p = image.pixels.items + i * image.channels;
        if (image.channels >= 3)
            std::swap(p[0], p[2]);
        else if (image.channels == 2)
            std::swap(p[0], p[1]);
    }
}

double Level0Psnr(tx::block_format format, const uint8* data, const tx::picture& source, int channels_compared)
{
    const std::vector<uint8> decoded = tx::DecodeLevel(format, data, source.width, source.height);
    return tx::Psnr(decoded.data(), 4, source.pixels.data(), source.channels, size_t(kPixels), 0, channels_compared);
}

void Report(benchmark::State& state, double psnr)
{
    state.counters["Mpix/s"] = benchmark::Counter(kPixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["PSNR"] = psnr;
}

void BM_Etc1(benchmark::State& state)
{
    const tx::picture& photo = Photo(3);
    const zvimage rgba = ImageOf(photo).ConvertToRgba();
    zvimage::texture_payload payload;
    for (auto _ : state)
    {
        payload = zvimage::texture_payload();
        rgba.CompressEtc1(payload);
        benchmark::DoNotOptimize(payload.bytes.items);
    }
    Report(state, Level0Psnr(tx::block_format::etc1, payload.bytes.items, photo, 3));
}

// One BC level: 0 DXT1, 1 DXT5, 2 BC4, 3 BC5.
void BM_BcLevel(benchmark::State& state)
{
    static const int kChannels[4] = {3, 4, 1, 2};
    static const tx::block_format kFormats[4] = {tx::block_format::dxt1, tx::block_format::dxt5,
                                                 tx::block_format::rgtc1, tx::block_format::rgtc2};
    const int kind = int(state.range(0));
    const tx::picture& photo = Photo(kChannels[kind]);
    zvimage image = ImageOf(photo);
    Exchange(image);
    const int32 target = kind == 3 ? 2 : 1;
    zvimage::texture_payload payload;
    for (auto _ : state)
    {
        payload = zvimage::texture_payload();
        int32 format = 0;
        image.CompressBlocks(target, payload, format);
        benchmark::DoNotOptimize(payload.bytes.items);
    }
    Report(state, Level0Psnr(kFormats[kind], payload.bytes.items, photo, std::min(kChannels[kind], 3)));
}

// libsquish's own image call on the same picture: DXT1 of the opaque picture, DXT5 of the RGBA one.
void BM_SquishCompressImage(benchmark::State& state)
{
    const bool alpha = state.range(0) == 1;
    static const tx::picture opaque = [] {
        const tx::picture& rgb = Photo(3);
        tx::picture p = rgb;
        p.channels = 4;
        p.pixels.resize(size_t(kPixels) * 4);
        for (size_t i = 0; i < size_t(kPixels); ++i)
        {
            std::memcpy(&p.pixels[4 * i], &rgb.pixels[3 * i], 3);
            p.pixels[4 * i + 3] = 255;
        }
        return p;
    }();
    const tx::picture& photo = alpha ? Photo(4) : opaque;
    std::vector<uint8> blocks(size_t(squish::GetStorageRequirements(kSide, kSide, alpha ? squish::kDxt5 : squish::kDxt1)));
    for (auto _ : state)
    {
        squish::CompressImage(photo.pixels.data(), kSide, kSide, blocks.data(), alpha ? squish::kDxt5 : squish::kDxt1);
        benchmark::DoNotOptimize(blocks.data());
    }
    Report(state, Level0Psnr(alpha ? tx::block_format::dxt5 : tx::block_format::dxt1, blocks.data(), photo, 3));
}

// The whole SaveTexture with the mip chain: 0 uncompressed .qtx, 1 BC .qtx, 12 ETC1 .qtc.
void BM_SaveTexture(benchmark::State& state)
{
    const int32 target = int32(state.range(0));
    const tx::picture& photo = Photo(target == 12 ? 3 : 4);
    const zvimage image = ImageOf(photo);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zv_bench_texture";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("t" + std::to_string(target) + ".qtx")).string();
    int32 errors = 0;
    for (auto _ : state)
        image.SaveTexture(zvstring(path.c_str()), target, 0, true, true, true, errors, false);

    double psnr = 0.0;
    if (target == 12)
    {
        std::ifstream file(path.substr(0, path.size() - 3) + "qtc", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        zvslist<uint8> stored;
        for (const char b : bytes)
            stored.Append(uint8(b));
        zvslist<uint8> raw;
        if (stored.count > 256 && zvcompress::Decompress(stored, raw, 0, 256))
            psnr = Level0Psnr(tx::block_format::etc1, raw.items, photo, 3);
    }
    else
    {
        const zvtexture loaded = zvtexture::LoadData(zvstring(path.c_str()));
        if (loaded.Get() && target == 1)
            psnr = Level0Psnr(tx::block_format::dxt5, loaded.GetData().items, photo, 3);
        else if (loaded.Get())
            psnr = tx::Psnr(loaded.GetData().items, 4, photo.pixels.data(), 4, size_t(kPixels), 0, 4);
    }
    Report(state, psnr);
    state.counters["errors"] = errors;
}
}  // namespace

BENCHMARK(BM_Etc1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BcLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SquishCompressImage)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTexture)->Arg(0)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace
{
// Keeps the calling thread, and every thread it starts, on one processor while it lives.
class one_processor
{
public:
    one_processor()
    {
        pinned = sched_getaffinity(0, sizeof(saved), &saved) == 0;
        if (!pinned)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved))
            {
                CPU_SET(cpu, &one);
                break;
            }
        pinned = sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~one_processor()
    {
        if (pinned)
            sched_setaffinity(0, sizeof(saved), &saved);
    }
    one_processor(const one_processor&) = delete;
    one_processor& operator=(const one_processor&) = delete;

private:
    cpu_set_t saved{};
    bool pinned = false;
};

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The whole level chain of a 2048 x 2048 picture into a .qtx (uncompressed property file), per
// target: 0 uncompressed, 1 BC (DXT5), 2 BC5, 4 PVRTC 2 bpp, 5 PVRTC 4 bpp, 10 ETC1, 11 ETC2.
// The second argument 1 keeps the process on one processor and the chain serial (one core's
// time); 0 lets it use every core. Compare the two rows of a target for the speed-up.
void BM_ChainSave(benchmark::State& state)
{
    const int32 target = int32(state.range(0));
    const bool one_core = state.range(1) == 1;
    const int channels = target == 2 ? 2 : target == 10 ? 3 : 4;
    const zvimage image = ImageOf(Photo(channels));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zv_bench_chain";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("chain" + std::to_string(target) + ".qtx")).string();
    int32 errors = 0;
    std::optional<one_processor> pin;
    if (one_core)
        pin.emplace();
    const double cpu_before = ProcessCpuSeconds();
    for (auto _ : state)
        image.SaveTexture(zvstring(path.c_str()), target, 0, true, true, false, errors, false, one_core ? 1 : 0);
    // The processor time of all threads per save: on a shared machine wall time / this shows how
    // much of the work ran side by side.
    state.counters["cpu_s"] = (ProcessCpuSeconds() - cpu_before) / double(std::max<int64_t>(state.iterations(), 1));
    pin.reset();
    state.counters["Mpix/s"] =
        benchmark::Counter(kPixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["errors"] = errors;
}

// The level resizes alone (every level of the chain from the full picture), serial and split.
void BM_ChainResize(benchmark::State& state)
{
    const zvimage image = ImageOf(Photo(4));
    const uint32 threads = uint32(state.range(0));
    for (auto _ : state)
    {
        for (uint32 side = kSide / 2; side >= 1; side /= 2)
        {
            const zvimage level = image.Resized(side, side, true, threads);
            benchmark::DoNotOptimize(level.pixels.items);
        }
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(kPixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// The comparator: the same levels through CImg on the whole picture as planes of floats, as the
// level resize did before.
void BM_ChainResizeCimg(benchmark::State& state)
{
    const zvimage image = ImageOf(Photo(4));
    for (auto _ : state)
    {
        for (uint32 side = kSide / 2; side >= 1; side /= 2)
        {
            const zvimage level = image.ResizedWhole(side, side, true);
            benchmark::DoNotOptimize(level.pixels.items);
        }
    }
}
}  // namespace

BENCHMARK(BM_ChainSave)
    ->ArgsProduct({{0, 1, 2, 4, 5, 10, 11}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_ChainResize)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChainResizeCimg)->Unit(benchmark::kMillisecond)->UseRealTime();
