// Compression front end on ~10 MB of property-file text, of texture data (BC1 blocks and small
// RGBA mips) and on the 22 MB RGBA mip chain of a 2048 x 2048 photo-like picture, both methods,
// beside plain zlib level 9 and zstd itself at each level (one thread, the same 2 MB window).
// Reports MB/s and the compression ratio. Saving that picture as a compressed .qtx and .qtc reports
// its size against the earlier setting (zstd 19 on one thread).
#include "foundation/zvcompress.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"
#include "tests/scene_data/codec_test_support.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// 10 << 20 is 10,485,760 bytes; every generated payload is cut to exactly this length, so the text
// and texture rows compress inputs of the same size.
constexpr size_t kPayloadSize = 10u << 20;

// A small deterministic random source: a fixed seed gives the same payload on every run, so ratios
// can be compared between runs.
struct lcg
{
    uint64 state;
    uint32 Next()
    {
        // One 64-bit linear congruential step; unsigned overflow wraps modulo 2^64, which the step
        // relies on.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Shifting by 33 keeps the top 31 bits, so the result lies in 0 .. 2^31 - 1.
        return uint32(state >> 33);
    }
    // Dividing by 2^31 maps Next into [0, 1), never reaching 1.
    float64 Unit() { return Next() / 2147483648.0; }
};

// Builds nested property-file text: one part record after another, each with 4 to 11 randomly
// typed properties, until at least kPayloadSize bytes exist.
std::vector<uint8> MakePropertyText()
{
    static const char* const kNames[] = {"mass",  "position", "orientation", "scale",        "texture",
                                         "material", "visible", "damping",  "stiffness", "lod_distance",
                                         "pivot", "axis", "limit_min", "limit_max", "gain"};
    std::string text = "<[file][][]\n    <[zvmodel][][]\n";
    lcg random{7};
    char line[256];
    // The size is checked only between parts, so the text overshoots by up to one part before the
    // resize below trims it.
    for (int part = 0; text.size() < kPayloadSize; ++part)
    {
        std::snprintf(line, sizeof line, "        <[zvpart][part_%d][%d]\n", part, part);
        text += line;
        // Next() % 8 is 0..7, so each part gets 4 to 11 properties.
        const uint32 properties = 4 + random.Next() % 8;
        for (uint32 i = 0; i < properties; ++i)
        {
            // The modulus 15 matches the 15 entries of kNames, so every index is in range.
            const char* name = kNames[random.Next() % 15];
            switch (random.Next() % 4)
            {
            case 0:
                // Values are in [-1000, 1000) with six decimals, so these lines vary more than the
                // repeated names and paths around them.
                std::snprintf(line, sizeof line, "            <[float64][%s][%.6f]>\n", name, (random.Unit() - 0.5) * 2000);
                break;
            case 1:
                std::snprintf(line, sizeof line, "            <[vector3d][%s][%.4f %.4f %.4f]>\n", name,
                              (random.Unit() - 0.5) * 20, (random.Unit() - 0.5) * 20, (random.Unit() - 0.5) * 20);
                break;
            case 2:
                // The part number and name repeat inside the path, giving the compressor long
                // matches within each line.
                std::snprintf(line, sizeof line, "            <[string8][%s][textures/part_%d_%s.qtc]>\n", name, part, name);
                break;
            default:
                std::snprintf(line, sizeof line, "            <[bool][%s][%s]>\n", name, (random.Next() & 1) ? "true" : "false");
                break;
            }
            text += line;
        }
        text += "        >\n";
    }
    // Truncation can cut the last line or record in the middle; the benchmark measures only bytes,
    // not well-formed text.
    text.resize(kPayloadSize);
    return std::vector<uint8>(text.begin(), text.end());
}

// A different smooth, noisy image per texture, stored as BC1-like blocks plus a 1/16 RGBA mip.
std::vector<uint8> MakeTexturePayload()
{
    // Per texture: 256 x 256 blocks of 8 bytes (512 KiB) plus a 256 x 256 RGBA mip (256 KiB), so
    // 768 KiB each; 14 textures pass 10 MiB and the last is trimmed.
    constexpr int kSide = 1024;
    std::vector<uint8> out;
    std::vector<uint8> image(size_t(kSide) * kSide * 4);
    lcg random{11};
    auto pixel = [&](int x, int y) { return &image[(size_t(y) * kSide + x) * 4]; };
    while (out.size() < kPayloadSize)
    {
        // Three phases feed the sine term and three the cosine term, one of each per colour
        // channel.
        float64 phase[6];
        for (float64& p : phase)
            p = random.Unit() * 6.28;
        // Each texture gets its own frequencies in [1, 5) and a noise amplitude in [8, 38), so no
        // two textures repeat.
        const float64 fx = 1 + random.Unit() * 4, fy = 1 + random.Unit() * 4, noise = 8 + random.Unit() * 30;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const float64 u = x / float64(kSide), v = y / float64(kSide);
                for (int c = 0; c < 3; ++c)
                {
                    const float64 value = 128 + 90 * std::sin(6.28 * u * fx * (c + 1) + phase[c] + 3 * v) *
                                                    std::cos(6.28 * v * fy + phase[c + 3] + u) +
                                          (random.Unit() - 0.5) * noise;
                    // The clamp keeps the wave plus noise inside 0..255 before the byte
                    // conversion.
                    pixel(x, y)[c] = uint8(std::clamp(value, 0.0, 255.0));
                }
                pixel(x, y)[3] = 255;
            }
        for (int by = 0; by < kSide; by += 4)
            for (int bx = 0; bx < kSide; bx += 4)
            {
                // 766 is one above the largest RGB sum (765) and -1 one below the smallest, so the
                // first pixel of each block sets both ends.
                int low = 766, high = -1;
                const uint8* lo = pixel(bx, by);
                const uint8* hi = lo;
                for (int j = 0; j < 16; ++j)
                {
                    const uint8* p = pixel(bx + j % 4, by + j / 4);
                    const int sum = p[0] + p[1] + p[2];
                    if (sum < low)
                        low = sum, lo = p;
                    if (sum > high)
                        high = sum, hi = p;
                }
                // Packs the brightest pixel into 5-6-5 bits of red, green and blue; c1 below does
                // the same for the darkest.
                const uint16 c0 = uint16(((hi[0] >> 3) << 11) | ((hi[1] >> 2) << 5) | (hi[2] >> 3));
                const uint16 c1 = uint16(((lo[0] >> 3) << 11) | ((lo[1] >> 2) << 5) | (lo[2] >> 3));
                uint32 indices = 0;
                for (int j = 0; j < 16; ++j)
                {
                    static const uint32 kOrder[4] = {1, 3, 2, 0};
                    const uint8* p = pixel(bx + j % 4, by + j / 4);
                    // Scales the pixel's brightness into steps 0..3, e.g. low 300, high 600, sum
                    // 450 gives 150 * 3 / 300 = 1; a flat block divides by nothing and takes step
                    // 0.
                    const int step = high > low ? (p[0] + p[1] + p[2] - low) * 3 / (high - low) : 0;
                    // kOrder turns a step into a 2-bit index: the darkest step picks 1 (c1, the
                    // dark colour) and the brightest picks 0 (c0); min caps the sum == high case,
                    // which gives 3.
                    indices |= kOrder[std::min(step, 3)] << (2 * j);
                }
                // The two colours and the 32 index bits are stored low byte first.
                const uint8 block[8] = {uint8(c0), uint8(c0 >> 8), uint8(c1), uint8(c1 >> 8),
                                        uint8(indices), uint8(indices >> 8), uint8(indices >> 16), uint8(indices >> 24)};
                out.insert(out.end(), block, block + 8);
            }
        // Taking every fourth pixel in both directions gives a 256 x 256 mip, 1/16 of the pixels.
        for (int y = 0; y < kSide; y += 4)
            for (int x = 0; x < kSide; x += 4)
                out.insert(out.end(), pixel(x, y), pixel(x, y) + 4);
    }
    // Trims the whole-texture overshoot to the common payload size.
    out.resize(kPayloadSize);
    return out;
}

// The picture the texture saves below take, and its RGBA levels halved by 2 x 2 means down to 1 x 1.
constexpr int kPhotoSide = 2048;

// The static builds the picture once; the mip chain and both texture save benchmarks share it.
const zvcodectest::image& Photo()
{
    static const zvcodectest::image photo = zvcodectest::MakePhotoLike(kPhotoSide, kPhotoSide, 4, 2048);
    return photo;
}

// Appends each halved level after the full image: 4 bytes times (2048^2 + 1024^2 + ... + 1^2)
// comes to 22,369,620 bytes, 12 levels in all.
std::vector<uint8> MakePhotoChain()
{
    std::vector<uint8> level = Photo().pixels;
    std::vector<uint8> out = level;
    // Side 2 is the last pass; it produces the 1 x 1 level and the loop stops at side 1.
    for (int side = kPhotoSide; side > 1; side /= 2)
    {
        const int half = side / 2;
        std::vector<uint8> next(size_t(half) * half * 4);
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const auto at = [&](int dx, int dy) { return int(level[(size_t(2 * y + dy) * side + 2 * x + dx) * 4 + c]); };
                    // Adding 2 before dividing by 4 rounds the 2 x 2 mean to the nearest value
                    // instead of down.
                    next[(size_t(y) * half + x) * 4 + c] = uint8((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
                }
        out.insert(out.end(), next.begin(), next.end());
        // The new level becomes the source for the next halving; next, now holding the old level,
        // is rebuilt on the next pass.
        level.swap(next);
    }
    return out;
}

// Builds each payload at most once and keeps it for the whole process; the text and texture lists
// are made on the first call of any kind, the photo chain only when kind 2 is asked for.
const zvslist<uint8>& Payload(int64 kind)
{
    static const auto make = [](const std::vector<uint8>& bytes)
    {
        zvslist<uint8> list;
        for (uint8 b : bytes)
            list.Append(b);
        return list;
    };
    static const zvslist<uint8> text = make(MakePropertyText());
    static const zvslist<uint8> texture = make(MakeTexturePayload());
    if (kind == 2)
    {
        static const zvslist<uint8> photo = make(MakePhotoChain());
        return photo;
    }
    // Any kind other than 0 or 2 gets the texture payload.
    return kind == 0 ? text : texture;
}

// Arguments: payload (0 property text, 1 texture, 2 photo mip chain), method, level.
void BM_Compress(benchmark::State& state)
{
    const zvslist<uint8>& input = Payload(state.range(0));
    zvslist<uint8> output;
    for (auto _ : state)
    {
        // The method and level come from the row's arguments; the last argument is fixed at 21 for
        // every row.
        if (!zvcompress::Compress(input, output, int32(state.range(1)), int32(state.range(2)), 21))
        {
            state.SkipWithError("compression failed");
            return;
        }
        benchmark::DoNotOptimize(output.items);
    }
    // The throughput counts input bytes per iteration, so MB/s means uncompressed data handled.
    state.SetBytesProcessed(int64(state.iterations()) * input.count);
    // The ratio uses the output of the last iteration; every iteration compresses the same input
    // the same way.
    state.counters["ratio"] = float64(input.count) / float64(output.count);
}

void BM_Decompress(benchmark::State& state)
{
    const zvslist<uint8>& input = Payload(state.range(0));
    zvslist<uint8> packed;
    // Packing happens once, outside the timed loop, so only decompression is measured.
    if (!zvcompress::Compress(input, packed, int32(state.range(1)), int32(state.range(2)), 21))
    {
        state.SkipWithError("compression failed");
        return;
    }
    zvslist<uint8> output;
    for (auto _ : state)
    {
        // Method 0 is given the original size up front; method 1 is given 0.
        if (!zvcompress::Decompress(packed, output, state.range(1) == 0 ? uint32(input.count) : 0, 0))
        {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(output.items);
    }
    state.SetBytesProcessed(int64(state.iterations()) * input.count);
    state.counters["ratio"] = float64(input.count) / float64(packed.count);
}

void CompressionArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"payload", "method", "level"});
    // Method 0 keeps levels 0 and 3 only, and method 1 runs all four, so each payload gives 6 rows
    // and each benchmark 18.
    for (int64 kind : {0, 1, 2})
        for (int64 method : {0, 1})
            for (int64 level : {0, 3, 4, 5})
                if (method == 1 || level < 4)
                    b->Args({kind, method, level});
    // Method 1 compresses on helper threads: only wall time says how long the caller waits.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
// Both benchmarks share the same argument rows, so every compress row has a matching decompress
// row.
BENCHMARK(BM_Compress)->Apply(CompressionArguments);
BENCHMARK(BM_Decompress)->Apply(CompressionArguments);

// Plain zlib at level 9 on the same payloads, for comparison.
void BM_ZlibCompress2Level9(benchmark::State& state)
{
    const zvslist<uint8>& input = Payload(state.range(0));
    // compressBound is zlib's worst-case output size, so one buffer serves every iteration.
    std::vector<uint8> output(compressBound(uLong(input.count)));
    uLongf size = 0;
    for (auto _ : state)
    {
        // compress2 overwrites size with the bytes written, so it is reset to the buffer's
        // capacity before each call.
        size = uLongf(output.size());
        compress2(output.data(), &size, input.items, uLong(input.count), 9);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64(state.iterations()) * input.count);
    state.counters["ratio"] = float64(input.count) / float64(size);
}

void BM_ZlibUncompress(benchmark::State& state)
{
    const zvslist<uint8>& input = Payload(state.range(0));
    std::vector<uint8> packed(compressBound(uLong(input.count)));
    uLongf packed_size = uLongf(packed.size());
    compress2(packed.data(), &packed_size, input.items, uLong(input.count), 9);
    // The output is exactly the input's size, which is all that uncompress needs to restore it.
    std::vector<uint8> output(size_t(input.count));
    for (auto _ : state)
    {
        uLongf size = uLongf(output.size());
        uncompress(output.data(), &size, packed.data(), packed_size);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64(state.iterations()) * input.count);
    state.counters["ratio"] = float64(input.count) / float64(packed_size);
}
// zstd through its own interface: one thread, 2 MB window, checksum, as the earlier writer.
// Arguments: payload, zstd level.
void BM_ZstdLevel(benchmark::State& state)
{
    const zvslist<uint8>& input = Payload(state.range(0));
    // ZSTD_compressBound sizes the buffer for the worst case, so ZSTD_compress2 cannot run out of
    // room on this input.
    std::vector<uint8> output(ZSTD_compressBound(size_t(input.count)));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    size_t size = 0;
    for (auto _ : state)
    {
        // Resetting the session and parameters clears the previous settings, which is why all
        // three are set again in each iteration.
        ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
        ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, int(state.range(1)));
        ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, 21);
        ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
        size = ZSTD_compress2(context, output.data(), output.size(), input.items, size_t(input.count));
        benchmark::DoNotOptimize(output.data());
    }
    ZSTD_freeCCtx(context);
    // Only the last result is checked; with one iteration per row that is the only call.
    if (ZSTD_isError(size))
    {
        state.SkipWithError("zstd failed");
        return;
    }
    state.SetBytesProcessed(int64(state.iterations()) * input.count);
    state.counters["ratio"] = float64(input.count) / float64(size);
}
// 3 payloads times 7 levels give 21 rows, each timed once since high levels are slow.
BENCHMARK(BM_ZstdLevel)
    ->ArgNames({"payload", "zstd"})
    ->ArgsProduct({{0, 1, 2}, {1, 3, 9, 15, 17, 18, 19}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// CLOCK_PROCESS_CPUTIME_ID counts CPU time across all of the process's threads, including the
// codec's helper threads.
float64 ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return float64(now.tv_sec) + float64(now.tv_nsec) * 1e-9;
}

zvimage PhotoImage()
{
    const zvcodectest::image& photo = Photo();
    zvimage image(kPhotoSide, kPhotoSide, 4, 8, zvstring("photo"));
    std::copy(photo.pixels.begin(), photo.pixels.end(), image.pixels.items);
    return image;
}

std::filesystem::path SaveFolder()
{
    // The folder under the system temporary directory is reused between runs; create_directories
    // does nothing if it already exists.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zv_bench_compress";
    std::filesystem::create_directories(folder);
    return folder;
}

// The same picture saved as an uncompressed .qtx: the level chain, checksum and file write that a
// compressed save pays besides the codec.
void BM_SavePhotoTextureUncompressed(benchmark::State& state)
{
    // The image is built outside the timed loop, so only saving is measured.
    const zvimage image = PhotoImage();
    const zvstring path(((SaveFolder() / "photo_raw.qtx").string()).c_str());
    int32 errors = 0;
    for (auto _ : state)
        if (!image.SaveTexture(path, 0, 0, false, true, false, errors, false))
        {
            state.SkipWithError("save failed");
            return;
        }
}
BENCHMARK(BM_SavePhotoTextureUncompressed)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture of MakePhotoChain saved as a compressed .qtx (target 0) or .qtc (target 6), with
// its level chain. size_vs_zstd19 compares the file with the uncompressed save's bytes at zstd 19.
void BM_SavePhotoTexture(benchmark::State& state)
{
    const int32 target = int32(state.range(0));
    const zvimage image = PhotoImage();
    const std::filesystem::path folder = SaveFolder();
    const zvstring path(((folder / "photo.qtx").string()).c_str());
    // The save is always given the .qtx path; with target 6 the file it writes is the .qtc beside
    // it, which is read back below.
    const zvstring written(((folder / (target == 0 ? "photo.qtx" : "photo.qtc")).string()).c_str());
    int32 errors = 0;
    // The codec works on helper threads: the process's CPU time says what the save costs in all.
    const float64 cpu_before = ProcessCpuSeconds();
    for (auto _ : state)
    {
        if (!image.SaveTexture(path, target, 0, false, true, true, errors, false))
        {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpu_before) * 1e3 / float64(state.iterations());
    // The size is taken before the uncompressed re-save below, which for target 0 overwrites the
    // same file.
    const int64 file_bytes = zvsysfile::GetFileSize(written);
    // The same save uncompressed, then at the earlier setting.
    zvslist<uint8> raw;
    if (target == 0)
    {
        // The sixth argument false makes this the uncompressed save whose bytes the zstd 19
        // baseline compresses.
        image.SaveTexture(path, target, 0, false, true, false, errors, false);
        zvsysfile::ReadFileRange(written, raw, 0, uint64(zvsysfile::GetFileSize(written)));
    }
    else
    {
        zvslist<uint8> file;
        zvsysfile::ReadFileRange(written, file, 0, uint64(file_bytes));
        // The .qtc file carries a header of qtc_header::kSize bytes before the compressed data, so
        // decompression starts after it.
        zvcompress::Decompress(file, raw, 0, zvimage::qtc_header::kSize);
    }
    std::vector<uint8> packed(ZSTD_compressBound(size_t(raw.count)));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // A fresh context at level 19 with a 21-bit window, as in BM_ZstdLevel but without the
    // checksum flag.
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 19);
    ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, 21);
    const size_t before = ZSTD_compress2(context, packed.data(), packed.size(), raw.items, size_t(raw.count));
    ZSTD_freeCCtx(context);
    state.counters["file_bytes"] = float64(file_bytes);
    // A value below 1 means the new file is smaller than zstd 19 makes the same bytes.
    state.counters["size_vs_zstd19"] = float64(file_bytes) / float64(before);
}
// Two rows, target 0 (.qtx) and 6 (.qtc), each saved once.
BENCHMARK(BM_SavePhotoTexture)->ArgName("target")->Arg(0)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The zlib rows cover only the text and texture payloads, not the photo chain.
BENCHMARK(BM_ZlibCompress2Level9)->ArgName("payload")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibUncompress)->ArgName("payload")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
