// ZV_THREAD_LIMIT: the cap on the default thread count, and that capped work gives the same results.
#include "foundation/zvcompress.h"
#include "shared/system/windows/zvsysthread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr const char* kLimit = "ZV_THREAD_LIMIT";

// std::thread::hardware_concurrency returns 0 when it cannot tell the core count, so the max keeps
// every expected count at 1 or more.
uint32 Hardware() { return std::max(std::thread::hardware_concurrency(), 1u); }

// Each test sets the variable as it needs; the value the run started with comes back afterwards.
class ThreadLimit : public testing::Test
{
protected:
    // The run's own value is saved first and then removed, so each test starts with the variable
    // absent and sees the default count unless it calls Limit.
    void SetUp() override
    {
        if (const char* value = std::getenv(kLimit))
            saved = value;
        unsetenv(kLimit);
    }
    // A value that was set when the run started is written back; one that was absent is removed
    // again, even if the test set it.
    void TearDown() override
    {
        if (saved)
            setenv(kLimit, saved->c_str(), 1);
        else
            unsetenv(kLimit);
    }
    // The overwrite flag 1 lets one test call Limit several times, each value replacing the last.
    static void Limit(const char* value) { setenv(kLimit, value, 1); }

private:
    // Empty when the variable was absent at start, which differs from a variable set to the empty
    // string.
    std::optional<std::string> saved;
};

// One parser input and the cap it must give; the name becomes the gtest parameter name, so it must
// be unique and an identifier.
struct parse_case
{
    const char* name;
    const char* text;
    // 0 for every text the parser rejects.
    uint32 limit;
};

class ThreadLimitParse : public testing::TestWithParam<parse_case>
{
};

TEST_P(ThreadLimitParse, OnlyAPositiveIntegerCaps)
{
    const parse_case& c = GetParam();
    // A null text is printed as "(null)", since streaming a null char pointer is not allowed.
    EXPECT_EQ(zvsysthread::ParseThreadLimit(c.text), c.limit) << (c.text ? c.text : "(null)");
}

// Every text but plain decimal digits is rejected: a sign, a leading space, a trailing letter, or
// a value past 32 bits; leading zeros are kept as a number, so "0064" gives 64.
INSTANTIATE_TEST_SUITE_P(Values, ThreadLimitParse,
                         testing::Values(parse_case{"Null", nullptr, 0}, parse_case{"Empty", "", 0},
                                         parse_case{"Zero", "0", 0}, parse_case{"Word", "garbage", 0},
                                         parse_case{"TrailingLetter", "3x", 0}, parse_case{"Negative", "-2", 0},
                                         parse_case{"LeadingSpace", " 3", 0},
                                         parse_case{"Past32Bits", "99999999999", 0}, parse_case{"One", "1", 1},
                                         parse_case{"Three", "3", 3}, parse_case{"LeadingZeros", "0064", 64}),
                         [](const testing::TestParamInfo<parse_case>& info) { return info.param.name; });

struct count_case
{
    const char* name;
    const char* value;  // null: unset
    // A value the parser rejects or one above the cores uses 0 here, so the expected count is the
    // hardware count.
    uint32 cap;         // 0: the hardware count
};

class ThreadLimitCount : public ThreadLimit, public testing::WithParamInterface<count_case>
{
};

TEST_P(ThreadLimitCount, DefaultCountIsTheHardwareCountUnderTheCap)
{
    const count_case& c = GetParam();
    if (c.value)
        Limit(c.value);
    // With cap 3 on 8 cores the expected count is 3, on 2 cores it is 2; "100000" has cap 0, so a
    // limit above the cores never raises the count past the hardware.
    const uint32 expected = c.cap ? std::min(c.cap, Hardware()) : Hardware();
    EXPECT_EQ(zvsysthread::DefaultThreadCount(), expected) << (c.value ? c.value : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(Values, ThreadLimitCount,
                         testing::Values(count_case{"Unset", nullptr, 0}, count_case{"Empty", "", 0},
                                         count_case{"Zero", "0", 0}, count_case{"Garbage", "garbage", 0},
                                         count_case{"One", "1", 1}, count_case{"Three", "3", 3},
                                         count_case{"AboveTheCores", "100000", 0}),
                         [](const testing::TestParamInfo<count_case>& info) { return info.param.name; });

// Which threads ran how many indices.
struct visit_record
{
    // Sized once, with every counter starting at zero; a vector of atomics cannot grow later, as
    // atomics cannot be moved.
    explicit visit_record(uint64 count) : calls(count) {}
    std::vector<std::atomic<int>> calls;
    std::mutex mutex;
    std::set<std::thread::id> threads;

    // The function keeps a pointer to this record, so the record must outlive the
    // ParallelForDefault call; it runs on several threads at once, hence the atomic counters and
    // the mutex around the set.
    zvsysthread::index_function Visit()
    {
        return [this](uint64 index)
        {
            // Adding rather than storing makes a doubled visit show up as 2.
            calls[index].fetch_add(1);
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        };
    }
};

TEST_F(ThreadLimit, ParallelForDefaultVisitsEveryIndexOnceOnAtMostTheCappedThreads)
{
    for (const char* value : {"1", "3"})
    {
        Limit(value);
        // Read after Limit so the expected thread count reflects the cap just set.
        const uint32 threads = zvsysthread::DefaultThreadCount();
        visit_record record(1000);
        zvsysthread::ParallelForDefault(1000, record.Visit());
        for (uint64 i = 0; i < 1000; ++i)
            ASSERT_EQ(record.calls[i].load(), 1) << "limit " << value << ", index " << i;
        // One block per thread: with 1000 indices every one of them gets a block.
        EXPECT_EQ(record.threads.size(), threads) << "limit " << value;
    }
    // With a cap of 1 the work must run on the calling thread alone, not on one helper.
    Limit("1");
    visit_record alone(50);
    zvsysthread::ParallelForDefault(50, alone.Visit());
    ASSERT_EQ(alone.threads.size(), 1u);
    EXPECT_EQ(*alone.threads.begin(), std::this_thread::get_id());
}

// Texture payloads are compressed in jobs on all cores: the bytes must not follow the core count.
TEST_F(ThreadLimit, CompressedBytesDoNotDependOnTheLimit)
{
    if (Hardware() < 2)
        GTEST_SKIP() << "one core: every limit gives one helper thread";
    // Two jobs (2 MB and a half) of text-like bytes: repeats within and across jobs, some noise.
    zvslist<uint8> input;
    // A fixed seed makes the input the same on every run, so the two outputs are compared on
    // identical bytes.
    uint32 state = 12345;
    // 5 << 19 is 2,621,440 bytes.
    for (uint32 i = 0; i < (5u << 19); ++i)
    {
        state = state * 1103515245u + 12345u;
        // About 24 bytes in 256 take a pseudo-random letter; the rest follow a cycle of 13
        // letters, each repeated 7 times.
        input.Append(uint8((state >> 24) < 24 ? 'a' + (state >> 16) % 26 : 'a' + (i / 7) % 13));
    }
    for (const int32 level : {zvcompress::kLevelTextures, zvcompress::kLevelTextureBlocks})
    {
        std::vector<std::vector<uint8>> outputs;
        // "0" is rejected by the parser, so it leaves the default of one thread per core, against
        // a single helper thread for "1".
        for (const char* value : {"1", "0"})
        {
            Limit(value);
            zvslist<uint8> output;
            ASSERT_TRUE(zvcompress::CompressLzham(input, output, level, 22)) << value;
            // The bytes are copied out so the two runs are compared by value.
            outputs.emplace_back(output.items, output.items + output.count);
        }
        // Guards against both outputs being empty or trivially equal.
        ASSERT_GT(outputs[0].size(), 64u);
        EXPECT_TRUE(outputs[0] == outputs[1]) << "level " << level << ": one helper thread against one per job";
    }
}
}  // namespace
