// Level chains: shrinking split over threads gives CImg's bytes, SaveTexture gives the same file on
// one thread and on many, and every failure that counts an error writes exactly one line.
#include "scene_data/zvimage.h"

#include "gl_decode_support.h"
#include "scene_data/zvetc2.h"
#include "scene_data_test_helpers.h"
#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tx = zvtexturetest;
namespace fs = std::filesystem;

using scene_data_test::MakeImage;

namespace
{
// What the level resize has always been: the whole picture through CImg as planes of floats.
std::vector<uint8> CimgResized(const zvimage& image, uint32 w, uint32 h, bool lanczos)
{
    const zvimage whole = image.ResizedWhole(w, h, lanczos);
    return std::vector<uint8>(whole.pixels.items, whole.pixels.items + whole.pixels.count);
}

std::string TempPath(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("zv_chain_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return (folder / name).string();
}

std::string Saved(const zvimage& image, const std::string& path, int32 target, bool lanczos, uint32 threads,
                  int32& errors)
{
    const bool ok = image.SaveTexture(zvstring(path.c_str()), target, 0, lanczos, true, false, errors, false, threads);
    const bool container = (target >= 6 && target <= 9) || target == 12 || target == 13;
    const std::string file = container ? path.substr(0, path.size() - 3) + "qtc" : path;
    const std::string bytes = ok ? zvtest::ReadFile(file) : std::string();
    fs::remove(file);
    return bytes;
}
}  // namespace

TEST(ChainResize, ShrinkingGivesCimgBytesOnAnyThreadCount)
{
    struct resize_case
    {
        int width, height, channels;
        uint32 new_width, new_height;
    };
    // Halvings, odd ratios, single rows and columns, one axis only, and pictures large enough to be
    // split into bands.
    const resize_case cases[] = {
        {300, 257, 3, 150, 128}, {300, 257, 4, 37, 1},  {129, 65, 1, 7, 3},    {1, 40, 2, 1, 5},
        {40, 1, 3, 3, 1},        {100, 90, 4, 33, 31},  {256, 256, 4, 256, 3}, {256, 256, 1, 17, 256},
        {512, 300, 2, 256, 150}, {200, 300, 3, 1, 1},
    };
    for (const resize_case& c : cases)
    {
        const zvimage image = MakeImage(tx::MakePhotoLike(c.width, c.height, c.channels, 7));
        for (const bool lanczos : {false, true})
        {
            const std::vector<uint8> expected = CimgResized(image, c.new_width, c.new_height, lanczos);
            for (const uint32 threads : {1u, 3u, 0u})
            {
                const zvimage resized = image.Resized(c.new_width, c.new_height, lanczos, threads);
                ASSERT_EQ(resized.pixels.count, int64(expected.size())) << c.width << "x" << c.height;
                EXPECT_EQ(resized.name, zvstring("img"));
                EXPECT_EQ(std::memcmp(resized.pixels.items, expected.data(), expected.size()), 0)
                    << c.width << "x" << c.height << "x" << c.channels << " -> " << c.new_width << "x"
                    << c.new_height << " threads " << threads << (lanczos ? " lanczos" : " cubic");
            }
        }
    }
    // Enlarging (here on one axis) still goes through CImg itself.
    const zvimage image = MakeImage(tx::MakePhotoLike(16, 12, 3, 3));
    const std::vector<uint8> expected = CimgResized(image, 20, 6, true);
    const zvimage mixed = image.Resized(20, 6, true, 4);
    ASSERT_EQ(mixed.pixels.count, int64(expected.size()));
    EXPECT_EQ(std::memcmp(mixed.pixels.items, expected.data(), expected.size()), 0);
}

TEST(ChainSave, EveryTargetWritesTheSameFileOnOneThreadAndOnMany)
{
    struct target_case
    {
        int32 target;
        int channels;
    };
    const target_case cases[] = {{0, 3}, {1, 4}, {2, 2}, {3, 1}, {4, 4},  {5, 3},  {6, 1},
                                 {7, 3}, {8, 3}, {9, 4}, {10, 3}, {11, 4}, {12, 3}, {13, 3}};
    for (const target_case& c : cases)
    {
        // Not square, so the chain ends with levels of one side 1.
        const zvimage image = MakeImage(tx::MakePhotoLike(256, 128, c.channels, uint32(c.target) + 11));
        int32 errors = 0;
        const std::string serial =
            Saved(image, TempPath("serial" + std::to_string(c.target) + ".qtx"), c.target, true, 1, errors);
        ASSERT_GT(serial.size(), 256u) << "target " << c.target;
        for (const uint32 threads : {0u, 3u})
        {
            const std::string parallel = Saved(
                image, TempPath("parallel" + std::to_string(c.target) + ".qtx"), c.target, true, threads, errors);
            EXPECT_TRUE(parallel == serial) << "target " << c.target << " threads " << threads;
        }
        EXPECT_EQ(errors, 0);
    }
}

// A caller that gives the encoding up is heard between levels and every 64 blocks: the save
// ends false at once, counts no error and writes nothing; a caller that never does gets the file it
// gets without asking.
TEST(ChainSave, AbandonedEncodingEndsWithinALevelAndWritesNothing)
{
    for (const int32 target : {0, 1, 2, 5, 11})
    {
        SCOPED_TRACE(target);
        const zvimage image = MakeImage(tx::MakePhotoLike(256, 128, target == 2 ? 2 : 4, uint32(target) + 5));
        int32 errors = 0;
        const std::string whole = Saved(image, TempPath("whole.qtx"), target, true, 0, errors);
        ASSERT_FALSE(whole.empty());
        std::atomic<int> asked{0};
        const std::function<bool()> never = [&asked] { return ++asked < 0; };
        const std::string path = TempPath("asked.qtx");
        ASSERT_TRUE(image.SaveTexture(zvstring(path.c_str()), target, 0, true, true, false, errors, false, 0, &never));
        EXPECT_TRUE(zvtest::ReadFile(path) == whole);
        fs::remove(path);
        const int every_time = asked.load();
        EXPECT_GE(every_time, 2);  // at least the first two levels were asked about
        for (const int given_up_at : {1, 2})
        {
            asked = 0;
            const std::function<bool()> give_up = [&asked, given_up_at] { return ++asked >= given_up_at; };
            EXPECT_FALSE(
                image.SaveTexture(zvstring(path.c_str()), target, 0, true, true, false, errors, false, 0, &give_up));
            EXPECT_FALSE(fs::exists(path));
            // Each other thread at work may ask once more; nothing asks after that.
            EXPECT_LE(asked.load(), given_up_at + 8 + 1);
            EXPECT_LT(asked.load(), every_time);
        }
        EXPECT_EQ(errors, 0);
    }
}

TEST(ChainSave, Etc2ChainIsTheLevelsResizedByCimgAndEncodedOneByOne)
{
    const zvimage image = MakeImage(tx::MakePhotoLike(200, 96, 4, 5));
    zvimage::texture_payload payload;
    ASSERT_TRUE(image.CompressEtc2(payload));

    std::vector<uint8> expected;
    int32 levels = 0;
    for (uint32 w = 200, h = 96;; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
    {
        const std::vector<uint8> pixels =
            levels == 0 ? std::vector<uint8>(image.pixels.items, image.pixels.items + image.pixels.count)
                        : CimgResized(image, w, h, true);
        const size_t offset = expected.size();
        expected.resize(offset + zvetc2::LevelSize(int(w), int(h), true));
        ASSERT_TRUE(zvetc2::EncodeRgba8(pixels.data(), 4, int(w), int(h), expected.data() + offset));
        ++levels;
        if (w == 1 && h == 1)
            break;
    }
    EXPECT_EQ(payload.level_count, levels);
    ASSERT_EQ(payload.bytes.count, int64(expected.size()));
    EXPECT_EQ(std::memcmp(payload.bytes.items, expected.data(), expected.size()), 0);
}

namespace
{
// Lowers the process's address-space limit to what it uses now plus some room, so that large
// allocations truly fail; restores it when done.
class address_space_limit
{
public:
    explicit address_space_limit(uint64 room)
    {
        // Large requests go to fresh mappings, never to free heap left by earlier work.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        malloc_trim(0);
        getrlimit(RLIMIT_AS, &saved);
        FILE* statm = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (statm)
        {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit lowered = saved;
        lowered.rlim_cur = rlim_t(uint64(pages) * uint64(sysconf(_SC_PAGESIZE)) + room);
        active = pages != 0 && setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~address_space_limit() { setrlimit(RLIMIT_AS, &saved); }
    address_space_limit(const address_space_limit&) = delete;
    address_space_limit& operator=(const address_space_limit&) = delete;

    bool active = false;

private:
    rlimit saved{};
};

// The sanitizer reserves terabytes of address space and stops on a failed allocation.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

struct failure_case
{
    const char* name;
    int32 target;
    int channels;
    const char* line;  // found in the one error line expected
    const char* tag;
};

void ExpectOneLineAndOneCount(const zvimage& image, const failure_case& c, bool under_limit)
{
    const std::string path = TempPath(std::string(c.name) + ".qtx");
    const std::string qtc = path.substr(0, path.size() - 3) + "qtc";
    fs::remove(path);
    fs::remove(qtc);
    zvtest::log_capture capture(std::string("chain_") + c.name);
    // In a child: the lowered limit stays there, and a crash fails the test instead of ending it.
    const zvtest_child_result run = zvtest_run_in_child(
        [&] {
            std::optional<address_space_limit> limit;
            if (under_limit)
            {
                limit.emplace(8u << 20);
                if (!limit->active)
                    return 100;
            }
            int32 errors = 5;
            const bool saved =
                image.SaveTexture(zvstring(path.c_str()), c.target, 0, true, true, false, errors, false, 1);
            return (saved ? 1 : 0) | errors << 1;
        },
        120.0);
    ASSERT_TRUE(run.exited) << c.name << " signal " << run.signal;
    ASSERT_NE(run.exit_code, 100) << "no address-space limit";
    EXPECT_EQ(run.exit_code & 1, 0) << c.name << " saved";
    EXPECT_EQ(run.exit_code >> 1, 6) << c.name << " error count";
    EXPECT_FALSE(fs::exists(path)) << c.name;
    EXPECT_FALSE(fs::exists(qtc)) << c.name;
    const std::vector<zvtest::log_line> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << capture.Text();
    EXPECT_EQ(lines[0].tag, c.tag) << c.name;
    EXPECT_NE(lines[0].text.find(c.line), std::string::npos) << c.name << ": " << lines[0].text;
}
}  // namespace

// Pictures far larger than the room left: the first allocation of each path fails for real.
TEST(ChainFailures, OutOfMemoryOnEachPathWritesOneLine)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "allocation failures are fatal under the address sanitizer";
    const failure_case cases[] = {
        {"resize_level", 0, 1, "(unable to resize level 0 to 8192x8192)", "texture-compress"},
        {"resize_bc_level", 1, 1, "(unable to resize level 0 to 8192x8192)", "texture-compress"},
        {"etc1_false", 10, 3, "(etc1 compression failed for 4096x4096)", "zvimage"},
        {"etc1_container_false", 12, 3, "(etc1 compression failed for 4096x4096)", "zvimage"},
        {"pvrtc_false", 5, 4, "(pvrtc compression failed for 4096x4096)", "zvimage"},
    };
    for (const failure_case& c : cases)
    {
        // 64 MiB for each copy the path makes first.
        const uint32 side = c.channels == 1 ? 8192 : 4096;
        zvimage image(side, side, uint32(c.channels), 8, zvstring("big"));
        ASSERT_TRUE(image.IsValid());
        std::memset(image.pixels.items, 90, size_t(image.pixels.count));
        ExpectOneLineAndOneCount(image, c, true);
    }
}

// One row of blocks is encoded without threads, so level 0 fits the room left and the resize of
// level 1 is what fails: the encoder returns false.
TEST(ChainFailures, Etc2EncoderFalseWritesOneLine)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "allocation failures are fatal under the address sanitizer";
    zvimage image(1u << 20, 4, 3, 8, zvstring("strip"));
    ASSERT_TRUE(image.IsValid());
    std::memset(image.pixels.items, 90, size_t(image.pixels.count));
    ExpectOneLineAndOneCount(image, {"etc2_false", 11, 3, "(etc2 compression failed for 1048576x4)", "zvimage"},
                             true);
}

// The ETC2 encoder fails when it runs out of memory or threads: whichever comes first, one line.
TEST(ChainFailures, Etc2OutOfMemoryWritesOneLine)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "allocation failures are fatal under the address sanitizer";
    zvimage image(4096, 4096, 4, 8, zvstring("big"));
    ASSERT_TRUE(image.IsValid());
    std::memset(image.pixels.items, 90, size_t(image.pixels.count));
    const std::string path = TempPath("etc2_memory.qtx");
    zvtest::log_capture capture("chain_etc2_memory");
    const zvtest_child_result run = zvtest_run_in_child(
        [&] {
            address_space_limit limit(8u << 20);
            if (!limit.active)
                return 100;
            int32 errors = 0;
            const bool saved = image.SaveTexture(zvstring(path.c_str()), 11, 0, true, true, false, errors, false, 0);
            return (saved ? 1 : 0) | errors << 1;
        },
        120.0);
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    ASSERT_NE(run.exit_code, 100) << "no address-space limit";
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_FALSE(fs::exists(path));
    const std::vector<zvtest::log_line> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u) << capture.Text();
    const bool known = lines[0].text.find("(etc2 compression failed for 4096x4096)") != std::string::npos ||
                       lines[0].text.find("(texture encoding failed: ") != std::string::npos;
    EXPECT_TRUE(known) << lines[0].text;
}

// A level of 2^30 x 1 pixels needs 2^32 bytes of ETC2 blocks. The picture is untouched address
// space (never read before the refusal), so it costs no memory.
TEST(ChainFailures, Etc2LevelBeyond32BitsWritesOneLine)
{
    const uint32 width = 1u << 30;
    const uint64 bytes = uint64(width) * 4;
    void* space = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (space == MAP_FAILED)
        GTEST_SKIP() << "no 4 GiB of address space";
    zvimage image;
    image.width = width;
    image.height = 1;
    image.channels = 4;
    image.bits_per_channel = 8;
    image.pixels.items = static_cast<uint8*>(space);
    image.pixels.count = int64(bytes);
    image.pixels.capacity = bytes;
    for (const int32 target : {11, 13})
    {
        const failure_case c{"etc2_size", target, 4, "(etc2 level of 1073741824x1 does not fit 32 bits)", "zvimage"};
        ExpectOneLineAndOneCount(image, c, false);
    }
    // The mapping is not the list's to free.
    image.pixels.items = nullptr;
    image.pixels.count = 0;
    image.pixels.capacity = 0;
    munmap(space, bytes);
}
