#include "foundation/zvcompress.h"

#include "foundation/zvlarge_pages.h"
#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsysthread.h"

#include <zlib.h>
#define ZSTD_STATIC_LINKING_ONLY  // custom allocation of the compressor
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

static_assert(std::endian::native == std::endian::little, "the block header is copied as little-endian bytes");

namespace
{
constexpr uint64 kWindowSize = 32768;       // inflate output window
constexpr uint64 kDrainSize = 65536;        // compressor output window
constexpr int32 kPoolSize = 8;

int32 ZstdStatus(ZSTD_ErrorCode code) { return -static_cast<int32>(code); }

uint64 ByteCount(const zvslist<uint8>& list) { return list.count > 0 ? static_cast<uint64>(list.count) : 0; }

// Bytes of the input from the start offset on; none when the offset lies past the end.
uint64 Available(const zvslist<uint8>& input, uint32 start_offset)
{
    const uint64 total = ByteCount(input);
    return start_offset < total ? total - start_offset : 0;
}

// Capacity raised to at least needed, by the list's own growth steps when grow is set, else exactly.
// On failure the list keeps its old storage.
bool Reserve(zvslist<uint8>& list, uint64 needed, bool grow)
{
    if (list.capacity >= needed)
        return true;
    uint64 capacity = needed;
    if (grow)
    {
        capacity = list.capacity;
        while (capacity < needed)
            capacity = zvslist<uint8>::GrownCapacity(capacity);
    }
    // The room beyond the bytes held is still to be written: in large pages.
    return zvlarge_pages::Reserve(list, capacity);
}

bool AppendBytes(zvslist<uint8>& list, const uint8* bytes, uint64 size)
{
    if (size == 0)
        return true;
    const uint64 count = ByteCount(list);
    if (!Reserve(list, count + size, true))
        return false;
    std::memcpy(list.items + count, bytes, size);
    list.count = static_cast<int64>(count + size);
    return true;
}

// zlib's allocations go through the tracked heap under the tag carried in opaque.
voidpf TrackedAlloc(voidpf opaque, uInt items, uInt size)
{
    return zvmemory::Allocate(uint64(items) * size, static_cast<const char*>(opaque), false);
}

void TrackedFree(voidpf /*opaque*/, voidpf address) { zvmemory::Free(address); }

void UseTrackedHeap(z_stream& stream, const char* tag)
{
    stream.zalloc = TrackedAlloc;
    stream.zfree = TrackedFree;
    stream.opaque = const_cast<char*>(tag);
}

bool IsBlockHeader(const zvcompress_lzham_header& header)
{
    return header.header_size == zvcompress_lzham_header::kHeaderSize &&
           header.magic == zvcompress_lzham_header::kMagic && header.uncompressed_size > 0 &&
           header.block_size > 0 && header.signature == zvcompress_lzham_header::kSignature;
}

// The compressor's match tables and job buffers are megabytes each and fresh on every call: those
// of a large page or more start on one and fill whole ones.
void* CodecAllocate(void* /*opaque*/, size_t size)
{
    if (size < zvlarge_pages::kPageSize)
        return std::malloc(size);
    const size_t whole = (size + zvlarge_pages::kPageSize - 1) & ~size_t(zvlarge_pages::kPageSize - 1);
    void* block = std::aligned_alloc(zvlarge_pages::kPageSize, whole);
    zvlarge_pages::Advise(block, whole);
    return block;
}

void CodecFree(void* /*opaque*/, void* address) { std::free(address); }

int32 ClampParameter(ZSTD_bounds bounds, int64 value)
{
    if (ZSTD_isError(bounds.error))
        return static_cast<int32>(value);
    return static_cast<int32>(std::clamp<int64>(value, bounds.lowerBound, bounds.upperBound));
}

// Caller level to zstd settings. Levels 0..2 are plain zstd levels. Level 3 asks for the best ratio
// and level 4 for it on texture payloads; both take zstd 19's parser (btultra2) with a shallower
// search, which is where its time goes. Measured before, with a 2 MB window on 10 MB of
// property-file text / 10 MB of BC1 blocks plus RGBA mips (ratio, compression MB/s):
//   zstd 15: 7.36 5.6 / 1.093 23.9    zstd 17: 7.76 2.9 / 1.106 8.0
//   zstd 19: 7.98 1.8 / 1.113 5.5     zstd 22: 7.98 0.9 / 1.113 5.4    (zlib 9: 6.56 / 1.109)
// Measured for the choice on a shared machine, one thread, 2 MB window (ratio, CPU seconds; the
// search columns are chain, hash and search logs, minimum match and target length of btultra2):
//   2 MB of binary records of a 60,000-triangle model after clean-up (a .zvb payload):
//     zstd 3: 3.51 0.013   zstd 9: 3.59 0.07   zstd 15: 3.65 0.37   zstd 17: 3.78 0.40
//     zstd 18: 3.93 0.47   zstd 19: 3.963 0.35   zstd 19 + long-distance matching: 3.955 0.55
//     16 16 1 3 16: 3.862 0.09   16 16 2 3 16: 3.919 0.14   17 17 2 3 16: 3.985 0.16
//     18 18 2 3 32: 3.964 0.085 (a synthetic vertex buffer: 2% better than zstd 19; target 16: 9% worse)
//     18 18 2 3 32 on 4 threads, 512 KB jobs: 3.82-3.89
//   22 MB RGBA mip chain of a 2048 x 2048 photo-like picture:
//     zstd 3: 1.474 0.18   zstd 9: 1.589   zstd 15: 1.594   zstd 16: 1.668   zstd 17: 1.884
//     zstd 18: 2.021 9.2   zstd 19: 2.021 11.8-12.4
//     14 15 1 3 8: 1.875 2.6   16 16 1 3 16: 1.916 3.2   19 19 2 3 48: 1.964 3.2
//     19 19 3 3 48: 1.988 6.5   20 20 3 3 64: 1.998 4.3-9.3   20 20 3 4 32: 1.871
//     20 20 3 3 64 in eight jobs with a 1/16 overlap, on 8 threads: 1.995
//   the same chain saved as a .qtx in eight jobs on 8 threads (size against zstd 19; codec wall time,
//   ten runs interleaved on a noisy shared machine):
//     20 20 3 3 64: +1.32% 1.08-1.60 s (median 1.27)   19 20 3 3 64: +1.69% 0.81-1.16 s (median 0.95)
//   The smaller chain also evens out the jobs (the most compressible job took 1.07-1.48 s of CPU, 0.76 s with it).
// Chosen again with the payloads of the sample's textures on every target (BC, PVRTC, ETC2 block
// chains with their levels) beside the chain above, one thread (size against zstd 19, CPU seconds;
// sample: desktop, mobile, iOS, Android):
//   zstd 3:  photo +37.1% 0.17   sample +25.8/+24.7/+16.4/+16.1%
//   zstd 9:  photo +27.3% 0.55   sample +14.9/+18.1/+9.2/+9.0%
//   zstd 15: photo +26.8% 4.0    sample +12.9/+14.7/+7.3/+6.0%   0.48/0.17/0.17/0.15
//   zstd 16: photo +21.2% 4.5    sample +0.8/+2.4/+3.0/+1.8%     1.02/0.28/0.28/0.27
//   zstd 17: photo +7.3%  5.3    sample -0.1/-0.4/+0.7/+0.7%     1.09/0.27/0.29/0.27
//   deep (below): photo +1.6% 3.5-4.5   sample +1.1/+1.7/+2.0/+3.3%   0.90/0.31/0.28/0.29
// No level reaches 3% of zstd 19 on the photo's pixels for less than about 2 s (the optimal parser
// alone costs that; lazy parsers stop at +14%), while on compressed blocks zstd 17 is within 0.7%
// at the cost of the deep search. So plain pixels (level 4) keep the deep search and compressed
// blocks (level 5) take zstd 17, in jobs of 512 KB (block payloads are mostly under 2 MB, and a
// texture's compression is the last step of its job): +0.1 to +0.9% on the sample's targets.
// Pixels need the deeper search. Level 4 always takes it; level 3 takes it from kDeepFrom bytes on,
// where inputs split into enough jobs to share it over all cores (textures saved as property files
// are that large); smaller ones stay on one helper thread, as jobs of less than 2 MB lose 2-4% on models.
// Long-distance matching finds nothing a 2 MB window does not already reach: left off. Property-file
// text loses 8-17% against zstd 19 here, but compressed property files hold binary records.
struct zstd_settings
{
    int32 level = 1;
    int32 strategy = 0;  // 0: the level's own search parameters
    int32 chain_log = 0;
    int32 hash_log = 0;
    int32 search_log = 0;
    int32 min_match = 0;
    int32 target_length = 0;
    bool all_cores = false;
    uint64 min_job_size = uint64(2) << 20;
};

constexpr uint64 kDeepFrom = uint64(8) << 20;

zstd_settings ZstdSettings(int32 level, uint64 input_size)
{
    const zstd_settings shallow{19, ZSTD_btultra2, 18, 18, 2, 3, 32, false};
    const zstd_settings deep{19, ZSTD_btultra2, 19, 20, 3, 3, 64, true};
    switch (level)
    {
    case 0: return {3};
    case 1: return {9};
    case 2: return {15};
    case 3: return input_size >= kDeepFrom ? deep : shallow;
    case 4: return deep;
    case 5: return {17, 0, 0, 0, 0, 0, 0, true, uint64(512) << 10};
    default: return {1};
    }
}

// Parallel jobs: an input splits into up to eight (one wave on eight cores; a ninth job would
// double the wall time), none under the settings' minimum (2 MB unless said), sizes rounded to
// 256 KB; the split depends on the input alone and the job settings are set for one worker as
// well, so the bytes do not depend on the machine (zstd's output does not depend on the worker
// count). Each job re-reads 1/16 of the window before it (window >> (9 - log)): 0.2% of the ratio
// beside one thread on the picture above.
constexpr uint64 kJobCount = 8;
constexpr uint64 kJobRounding = uint64(256) << 10;
constexpr int32 kOverlapLog = 5;

uint64 JobSize(const zstd_settings& settings, uint64 input_size)
{
    const uint64 share = (input_size + kJobCount - 1) / kJobCount;
    return std::max(settings.min_job_size, (share + kJobRounding - 1) / kJobRounding * kJobRounding);
}

// Helper threads for an input: one (the caller waits either way) unless the settings ask for all
// cores and the input makes several jobs.
int32 WorkerCount(const zstd_settings& settings, uint64 input_size)
{
    if (!settings.all_cores)
        return 1;
    const uint64 job_size = JobSize(settings, input_size);
    const uint64 jobs = std::max<uint64>(1, (input_size + job_size - 1) / job_size);
    // Only the concurrency follows the core count: the job size above fixes the output bytes.
    return int32(std::min<uint64>(jobs, zvsysthread::DefaultThreadCount()));
}

// The compression threads of the whole process, started with the first parallel compression and kept:
// a compression hands its jobs over instead of starting threads of its own. Null when none can be had.
// A forked child has none of its parent's threads and starts its own (the parent's set is left).
std::atomic<ZSTD_threadPool*> g_compression_threads{nullptr};
std::mutex g_compression_threads_mutex;

ZSTD_threadPool* SharedCompressionThreads()
{
    if (ZSTD_threadPool* threads = g_compression_threads.load(std::memory_order_acquire))
        return threads;
    std::lock_guard<std::mutex> lock(g_compression_threads_mutex);
    static const bool registered = [] {
        pthread_atfork([] { g_compression_threads_mutex.lock(); }, [] { g_compression_threads_mutex.unlock(); },
                       [] {
                           g_compression_threads_mutex.unlock();
                           g_compression_threads.store(nullptr);
                       });
        return true;
    }();
    (void)registered;
    ZSTD_threadPool* threads = g_compression_threads.load(std::memory_order_acquire);
    if (!threads)
    {
        threads = ZSTD_createThreadPool(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kJobCount));
        g_compression_threads.store(threads, std::memory_order_release);
    }
    return threads;
}

size_t ApplySettings(ZSTD_CCtx* compressor, const zstd_settings& settings)
{
    size_t result = ZSTD_CCtx_setParameter(compressor, ZSTD_c_compressionLevel, settings.level);
    if (settings.strategy == 0)
        return result;
    const std::pair<ZSTD_cParameter, int32> search[] = {
        {ZSTD_c_strategy, settings.strategy},       {ZSTD_c_chainLog, settings.chain_log},
        {ZSTD_c_hashLog, settings.hash_log},         {ZSTD_c_searchLog, settings.search_log},
        {ZSTD_c_minMatch, settings.min_match},       {ZSTD_c_targetLength, settings.target_length}};
    for (const auto& [parameter, value] : search)
        if (!ZSTD_isError(result))
            result = ZSTD_CCtx_setParameter(compressor, parameter, value);
    return result;
}

struct decompressor_slot
{
    ZSTD_DCtx* context = nullptr;
    std::atomic<uint8> busy{0};
};

// The process-wide decompressors: created before main, re-initialised per call, freed at exit.
class decompressor_pool
{
public:
    decompressor_pool()
    {
        for (decompressor_slot& slot : slots)
            slot.context = ZSTD_createDCtx();
    }

    ~decompressor_pool()
    {
        for (int32 i = kPoolSize - 1; i >= 0; --i)
        {
            ZSTD_freeDCtx(slots[i].context);
            slots[i].context = nullptr;
        }
    }

    decompressor_pool(const decompressor_pool&) = delete;
    decompressor_pool& operator=(const decompressor_pool&) = delete;

    // Spins until a slot changes from free to taken.
    int32 Take()
    {
        for (;;)
        {
            for (int32 i = 0; i < kPoolSize; ++i)
            {
                uint8 expected = 0;
                if (slots[i].busy.compare_exchange_strong(expected, 1, std::memory_order_acquire))
                    return i;
            }
            std::this_thread::yield();
        }
    }

    void Release(int32 index) { slots[index].busy.exchange(0, std::memory_order_release); }

    decompressor_slot slots[kPoolSize];
};

decompressor_pool g_pool;

class slot_lease
{
public:
    slot_lease() : index(g_pool.Take()) {}
    ~slot_lease() { g_pool.Release(index); }
    slot_lease(const slot_lease&) = delete;
    slot_lease& operator=(const slot_lease&) = delete;

    ZSTD_DCtx* Context() const { return g_pool.slots[index].context; }

private:
    int32 index;
};

void LogDecompressFailure(int32 status, uint64 in_count, uint64 out_count, uint64 input_length,
                          uint64 output_length)
{
    zvlog::Print(true, "zvcompress", "(lzham_lib_decompress failed with status %d (%d %d    %d %d))\n",
                 int64(status), int64(in_count), int64(out_count), int64(input_length), int64(output_length));
}

// The block header at the start offset when the input is a block, as Decompress chooses.
bool ReadBlockHeader(const zvslist<uint8>& input, uint32 start_offset, zvcompress_lzham_header& header)
{
    if (Available(input, start_offset) <= zvcompress_lzham_header::kHeaderSize)
        return false;
    std::memcpy(&header, input.items + start_offset, sizeof header);
    return IsBlockHeader(header);
}

uint64 CeilDivide(uint64 value, uint64 divisor) { return value / divisor + (value % divisor != 0); }

// 0 when a block stream of stream_size bytes can decode to size bytes, else the refusal status.
int32 BlockSizeRefusal(uint64 size, uint64 stream_size)
{
    if (size > zvcompress::kMaxUncompressedSize)
        return ZstdStatus(ZSTD_error_memory_allocation);
    if (CeilDivide(size, zvcompress::kMaxBlockExpansion) > stream_size)
        return ZstdStatus(ZSTD_error_srcSize_wrong);
    return 0;
}

// 0 when a zlib stream of stream_size bytes can decode to size bytes, else the refusal status.
int32 InflateSizeRefusal(uint64 size, uint64 stream_size)
{
    if (size > zvcompress::kMaxUncompressedSize)
        return Z_MEM_ERROR;
    if (CeilDivide(size, zvcompress::kMaxDeflateExpansion) > stream_size)
        return Z_BUF_ERROR;
    return 0;
}

// Output bytes to hold first: enough for typical ratios, never the whole declared size unseen.
uint64 FirstCapacity(uint64 size, uint64 stream_size)
{
    return std::min<uint64>(size, std::max<uint64>(stream_size * 16, 256 * 1024));
}
}  // namespace

void zvcompress::LogError(const zvstring_literal& format, int64 value)
{
    zvlog::Print(true, "zvcompress", format, value);
}

bool zvcompress::CheckDeclaredSize(const zvslist<uint8>& input, uint64 declared_size, uint32 start_offset)
{
    const uint64 available = Available(input, start_offset);
    zvcompress_lzham_header header;
    if (ReadBlockHeader(input, start_offset, header))
    {
        const uint64 stream_size = available - zvcompress_lzham_header::kHeaderSize;
        const int32 refusal = BlockSizeRefusal(declared_size, stream_size);
        if (refusal != 0)
            LogDecompressFailure(refusal, stream_size, declared_size, available, 0);
        return refusal == 0;
    }
    const int32 refusal = InflateSizeRefusal(declared_size, available);
    if (refusal != 0)
        LogError("tinfl_decompress() failed with status %d!\n", refusal);
    return refusal == 0;
}

bool zvcompress::Compress(const zvslist<uint8>& input, zvslist<uint8>& output, int32 method, int32 level,
                          uint32 dictionary_log2)
{
    if (method == 0)
        return CompressDeflate(input, output, level);
    if (method == 1)
        return CompressLzham(input, output, level, dictionary_log2);
    return false;
}

bool zvcompress::CompressLzham(const zvslist<uint8>& input, zvslist<uint8>& output, int32 level,
                               uint32 dictionary_log2)
{
    output.count = 0;
    if (!Reserve(output, zvcompress_lzham_header::kHeaderSize, false))
    {
        LogError("compression failed with status %d\n", ZstdStatus(ZSTD_error_memory_allocation));
        return false;
    }
    std::memset(output.items, 0, zvcompress_lzham_header::kHeaderSize);
    output.count = zvcompress_lzham_header::kHeaderSize;

    const uint64 input_size = ByteCount(input);
    static const uint8 kNoInput = 0;
    ZSTD_inBuffer in{input_size ? input.items : &kNoInput, input_size, 0};
    int32 status = 0;

    // The decompressor refuses dictionaries above 2^29, so such blocks are never written.
    ZSTD_CCtx* compressor = nullptr;
    if (dictionary_log2 > kMaxDictionaryLog2)
        status = ZstdStatus(ZSTD_error_parameter_outOfBound);
    else if (!(compressor = ZSTD_createCCtx_advanced(ZSTD_customMem{CodecAllocate, CodecFree, nullptr})))
        status = ZstdStatus(ZSTD_error_memory_allocation);

    if (compressor)
    {
        const int32 window_log = ClampParameter(ZSTD_cParam_getBounds(ZSTD_c_windowLog), dictionary_log2);
        const zstd_settings settings = ZstdSettings(level, input_size);
        size_t result = ApplySettings(compressor, settings);
        if (!ZSTD_isError(result))
            result = ZSTD_CCtx_setParameter(compressor, ZSTD_c_windowLog, window_log);
        if (!ZSTD_isError(result))
            result = ZSTD_CCtx_setParameter(compressor, ZSTD_c_checksumFlag, 1);
        if (!ZSTD_isError(result))
            result = ZSTD_CCtx_setPledgedSrcSize(compressor, input_size);
        // Helper threads where the library has them; a single-threaded build refuses and runs inline.
        const int32 workers = WorkerCount(settings, input_size);
        if (!ZSTD_isError(result) && ZSTD_isError(ZSTD_CCtx_setParameter(compressor, ZSTD_c_nbWorkers, workers)))
            ZSTD_CCtx_setParameter(compressor, ZSTD_c_nbWorkers, 0);
        else if (!ZSTD_isError(result))
        {
            if (ZSTD_threadPool* threads = SharedCompressionThreads())
                ZSTD_CCtx_refThreadPool(compressor, threads);
            if (settings.all_cores)
            {
                ZSTD_CCtx_setParameter(compressor, ZSTD_c_jobSize,
                                       int32(std::min<uint64>(JobSize(settings, input_size), INT32_MAX)));
                ZSTD_CCtx_setParameter(compressor, ZSTD_c_overlapLog, kOverlapLog);
            }
        }

        if (ZSTD_isError(result))
            status = ZstdStatus(ZSTD_getErrorCode(result));
        else
        {
            uint8 window[kDrainSize];
            for (;;)
            {
                ZSTD_outBuffer out{window, sizeof window, 0};
                const size_t remaining = ZSTD_compressStream2(compressor, &out, &in, ZSTD_e_end);
                if (ZSTD_isError(remaining))
                {
                    status = ZstdStatus(ZSTD_getErrorCode(remaining));
                    break;
                }
                if (!AppendBytes(output, window, out.pos))
                {
                    status = ZstdStatus(ZSTD_error_memory_allocation);
                    break;
                }
                if (remaining == 0)
                {
                    status = kStatusSuccess;
                    break;
                }
            }
        }
        ZSTD_freeCCtx(compressor);
    }

    if (status != kStatusSuccess)
    {
        LogError("compression failed with status %d\n", status);
        return false;
    }
    if (in.pos != input_size)
    {
        LogError("compressor failed to consume entire input file!\n", 0);
        return false;
    }

    zvcompress_lzham_header header;
    header.header_size = zvcompress_lzham_header::kHeaderSize;
    header.magic = zvcompress_lzham_header::kMagic;
    header.uncompressed_size = input_size;
    header.block_size = ByteCount(output);
    header.signature = zvcompress_lzham_header::kSignature;
    header.dictionary_size_log2 = dictionary_log2;
    header.table_update_rate = zvcompress_lzham_header::kTableUpdateRate;
    std::memcpy(output.items, &header, sizeof header);
    return true;
}

bool zvcompress::CompressDeflate(const zvslist<uint8>& input, zvslist<uint8>& output, int32 level)
{
    const int32 deflate_level = level == 0 ? 3 : level == 1 ? 5 : level == 2 ? 7 : 9;

    z_stream stream{};
    UseTrackedHeap(stream, "tdefl_compressor");
    const int init = deflateInit2(&stream, deflate_level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (init == Z_MEM_ERROR)
    {
        LogError("compressor failed with status %d!\n", -2);
        return false;
    }
    if (init != Z_OK)
    {
        LogError("failed to init compressor (level=%d)\n", deflate_level);
        return false;
    }

    // The stream must fit into as many bytes as the input, or compression does not pay.
    const uint64 input_size = ByteCount(input);
    uint8* scratch = static_cast<uint8*>(zvmemory::Allocate(input_size, "zvcompress", true));
    int32 status = -2;
    uint64 produced = 0;
    if (scratch)
    {
        static const uint8 kNoInput = 0;
        const uint8* next_in = input_size ? input.items : &kNoInput;
        uint64 left_in = input_size;
        uint64 left_out = input_size;
        for (;;)
        {
            // zlib counts in 32 bits: larger buffers go through in slices.
            const uInt slice_in = static_cast<uInt>(std::min<uint64>(left_in, UINT_MAX));
            const uInt slice_out = static_cast<uInt>(std::min<uint64>(left_out, UINT_MAX));
            const bool last = slice_in == left_in;
            stream.next_in = const_cast<Bytef*>(next_in);
            stream.avail_in = slice_in;
            stream.next_out = scratch + produced;
            stream.avail_out = slice_out;
            const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            next_in += slice_in - stream.avail_in;
            left_in -= slice_in - stream.avail_in;
            produced += slice_out - stream.avail_out;
            left_out -= slice_out - stream.avail_out;
            if (result == Z_STREAM_END)
            {
                status = 1;
                break;
            }
            if (result != Z_OK && result != Z_BUF_ERROR)
                break;
            // Out of room, or no progress possible: the stream does not fit.
            if (left_out == 0 || result == Z_BUF_ERROR)
            {
                status = 0;
                break;
            }
        }
    }
    deflateEnd(&stream);

    bool ok = false;
    if (status == 1)
    {
        output.count = 0;
        if (Reserve(output, produced, false))
        {
            if (produced > 0)
                std::memcpy(output.items, scratch, produced);
            output.count = static_cast<int64>(produced);
            ok = true;
        }
        else
            status = -2;
    }
    if (!ok)
        LogError("compressor failed with status %d!\n", status);
    zvmemory::Free(scratch);
    return ok;
}

bool zvcompress::Decompress(const zvslist<uint8>& input, zvslist<uint8>& output, uint32 expected_size,
                            uint32 start_offset)
{
    zvcompress_lzham_header header;
    if (ReadBlockHeader(input, start_offset, header))
        return DecompressLzham(header, input, output, start_offset);
    return DecompressInflate(input, output, expected_size, start_offset);
}

bool zvcompress::DecompressLzham(const zvcompress_lzham_header& header, const zvslist<uint8>& input,
                                 zvslist<uint8>& output, uint32 start_offset)
{
    if (!IsBlockHeader(header) || header.dictionary_size_log2 > kMaxDictionaryLog2)
        return false;

    slot_lease slot;
    ZSTD_DCtx* context = slot.Context();
    size_t setup = context ? ZSTD_DCtx_reset(context, ZSTD_reset_session_and_parameters) : 0;
    if (context && !ZSTD_isError(setup))
        setup = ZSTD_DCtx_setParameter(
            context, ZSTD_d_windowLogMax,
            ClampParameter(ZSTD_dParam_getBounds(ZSTD_d_windowLogMax), header.dictionary_size_log2));
    if (!context || ZSTD_isError(setup))
    {
        LogError("(lzham_lib_decompress_init failed)\n", 0);
        return false;
    }

    const uint64 input_length = Available(input, start_offset);
    const uint64 stream_size = input_length > zvcompress_lzham_header::kHeaderSize
                                   ? input_length - zvcompress_lzham_header::kHeaderSize
                                   : 0;
    const uint8* stream = stream_size ? input.items + start_offset + zvcompress_lzham_header::kHeaderSize : nullptr;
    const uint64 size = header.uncompressed_size;

    // Refused before anything is allocated: sizes above the cap or beyond what the stream's bytes
    // can decode to, and frames whose own content size contradicts the header.
    int32 refusal = BlockSizeRefusal(size, stream_size);
    if (refusal == 0)
    {
        uint32 magic = 0;
        if (stream_size >= sizeof magic)
            std::memcpy(&magic, stream, sizeof magic);
        const unsigned long long content = stream ? ZSTD_getFrameContentSize(stream, stream_size) : ZSTD_CONTENTSIZE_ERROR;
        if (stream_size >= sizeof magic && magic != ZSTD_MAGICNUMBER)
            refusal = ZstdStatus(ZSTD_error_prefix_unknown);
        else if (content == ZSTD_CONTENTSIZE_ERROR)
            refusal = ZstdStatus(ZSTD_error_srcSize_wrong);
        else if (content != ZSTD_CONTENTSIZE_UNKNOWN && content != size)
            refusal = ZstdStatus(ZSTD_error_corruption_detected);
    }
    output.count = 0;
    if (refusal == 0 && !Reserve(output, FirstCapacity(size, stream_size), false))
        refusal = ZstdStatus(ZSTD_error_memory_allocation);
    if (refusal != 0)
    {
        LogDecompressFailure(refusal, stream_size, size, input_length, 0);
        return false;
    }

    // The output grows as the frame delivers, so a header that overstates its stream costs no more
    // than the bytes that really decode.
    ZSTD_inBuffer in{stream, stream_size, 0};
    ZSTD_outBuffer out{output.items, std::min<uint64>(output.capacity, size), 0};
    int32 status = kStatusSuccess;
    for (;;)
    {
        const size_t in_before = in.pos;
        const size_t out_before = out.pos;
        const size_t result = ZSTD_decompressStream(context, &out, &in);
        if (ZSTD_isError(result))
        {
            status = ZstdStatus(ZSTD_getErrorCode(result));
            break;
        }
        if (result == 0)
        {
            status = out.pos == size ? kStatusSuccess : ZstdStatus(ZSTD_error_corruption_detected);
            break;
        }
        if (out.pos == out.size && out.size < size)
        {
            const uint64 capacity = std::min<uint64>(size, uint64(out.size) * 2);
            if (!Reserve(output, capacity, false))
            {
                status = ZstdStatus(ZSTD_error_memory_allocation);
                break;
            }
            out.dst = output.items;
            out.size = capacity;
            continue;
        }
        if (in.pos == in_before && out.pos == out_before)
        {
            status = in.pos == in.size ? ZstdStatus(ZSTD_error_srcSize_wrong) : ZstdStatus(ZSTD_error_dstSize_tooSmall);
            break;
        }
    }
    output.count = static_cast<int64>(out.pos);

    if (status != kStatusSuccess)
    {
        LogDecompressFailure(status, in.pos, out.pos, input_length, ByteCount(output));
        return false;
    }
    return true;
}

bool zvcompress::DecompressInflate(const zvslist<uint8>& input, zvslist<uint8>& output, uint32 expected_size,
                                   uint32 start_offset)
{
    uint8* window = static_cast<uint8*>(zvmemory::Allocate(kWindowSize, "zvcompress", true));
    if (!window)
    {
        LogError("tinfl_decompress() failed with status %d!\n", Z_MEM_ERROR);
        return false;
    }

    const uint64 available = Available(input, start_offset);
    // An expected size is only a promise of the file: it is checked against what the stream can
    // reach, and the output grows as bytes arrive instead of being allocated from it up front.
    int32 status = expected_size > 0 ? InflateSizeRefusal(expected_size, available) : 0;
    bool ok = status == 0;
    output.count = 0;
    if (ok && expected_size > 0)
        ok = Reserve(output, FirstCapacity(expected_size, available), false);
    if (status == 0)
        status = Z_MEM_ERROR;
    z_stream stream{};
    UseTrackedHeap(stream, "tinfl_decompressor");
    if (ok)
    {
        const int init = inflateInit(&stream);
        if (init != Z_OK)
        {
            ok = false;
            status = init < 0 ? init : Z_STREAM_ERROR;
        }
    }

    if (ok)
    {
        static const uint8 kNoInput = 0;
        const uint8* next_in = available ? input.items + start_offset : &kNoInput;
        uint64 left_in = available;
        uint64 written = 0;
        for (;;)
        {
            if (stream.avail_in == 0 && left_in > 0)
            {
                // zlib counts in 32 bits: larger inputs go in slices.
                const uInt slice = static_cast<uInt>(std::min<uint64>(left_in, UINT_MAX));
                stream.next_in = const_cast<Bytef*>(next_in);
                stream.avail_in = slice;
                next_in += slice;
                left_in -= slice;
            }
            stream.next_out = window;
            stream.avail_out = static_cast<uInt>(kWindowSize);
            const int result = inflate(&stream, Z_NO_FLUSH);
            const uint64 produced = kWindowSize - stream.avail_out;

            // Bytes past a non-zero expected size are decoded (the checksum still covers them) but dropped.
            const uint64 keep = expected_size > 0 && written < expected_size
                                    ? std::min<uint64>(produced, expected_size - written)
                                    : expected_size > 0 ? 0 : produced;
            written += produced;
            if (ByteCount(output) + keep > kMaxUncompressedSize || !AppendBytes(output, window, keep))
            {
                ok = false;
                status = Z_MEM_ERROR;
                break;
            }

            if (result == Z_STREAM_END)
                break;
            if (result == Z_OK)
                continue;
            // Z_BUF_ERROR: the stream runs on past the end of the input. A preset dictionary cannot
            // be supplied, so such a stream is as unreadable as corrupt data.
            ok = false;
            status = result == Z_NEED_DICT ? Z_DATA_ERROR : result < 0 ? result : Z_STREAM_ERROR;
            break;
        }
        inflateEnd(&stream);
        // A stream shorter than the expected size leaves zeros at the end.
        if (ok && ByteCount(output) < expected_size)
        {
            const uint64 have = ByteCount(output);
            if (Reserve(output, expected_size, false))
            {
                std::memset(output.items + have, 0, expected_size - have);
                output.count = static_cast<int64>(expected_size);
            }
            else
            {
                ok = false;
                status = Z_MEM_ERROR;
            }
        }
    }

    if (!ok)
        LogError("tinfl_decompress() failed with status %d!\n", status);
    zvmemory::Free(window);
    return ok;
}
