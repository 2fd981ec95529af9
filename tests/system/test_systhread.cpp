/*
 * Tests the threading layer: the static ParallelFor split and how it passes on exceptions, the
 * dynamic parallel-for and its reused worker pool, zvthread's start, stop and join lifecycle,
 * zvevent, and the zvfuture_resources holder. Helpers record which thread ran each index and in
 * what global order, then cut that record into per-thread blocks to check the split. Other helpers
 * hold threads at a meeting point so that each block gets a thread of its own, or collect kernel
 * thread ids to show that the pool is reused and that a forked child gets working threads.
 */
#include "shared/system/windows/zvsysthread.h"

#include "foundation/zvcompress.h"
#include "zvtest_child.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
// ---------------------------------------------------------------------------------------------
// ParallelFor

// Who ran each index, and in which global order.
struct index_record
{
    // All three vectors have one slot per index; Recorder overwrites every slot it is given.
    explicit index_record(uint64 count) : thread(count), ticket(count, 0), calls(count) {}

    // The lambda captures this, so the record must outlive the parallel-for. Each index writes
    // only its own slots, so no lock is needed. The ticket comes from one shared atomic and so
    // gives a global order across threads, and calls shows a repeated index as 2.
    zvsysthread::index_function Recorder()
    {
        return [this](uint64 index)
        {
            thread[index] = std::this_thread::get_id();
            ticket[index] = next_ticket.fetch_add(1);
            calls[index].fetch_add(1);
        };
    }

    std::vector<std::thread::id> thread;
    std::vector<uint64> ticket;
    std::vector<std::atomic<int>> calls;
    std::atomic<uint64> next_ticket{0};
};

// A half-open index range [first, last), compared field by field.
struct block
{
    uint64 first;
    uint64 last;
    bool operator==(const block&) const = default;
};

// Splits the record into maximal runs of one thread; checks order inside each run.
std::vector<block> BlocksOf(const index_record& record, std::vector<std::thread::id>& owners)
{
    // A new block starts whenever the thread differs from the previous index's. For example,
    // threads A A B B C give {0,2} {2,4} {4,5}, with owners A B C. A thread that returns later
    // opens a second block with the same owner, and the distinct-thread check in the test catches
    // that.
    std::vector<block> blocks;
    owners.clear();
    for (uint64 i = 0; i < record.thread.size(); ++i)
    {
        if (blocks.empty() || record.thread[i] != owners.back())
        {
            blocks.push_back({i, i + 1});
            owners.push_back(record.thread[i]);
        }
        else
        {
            // Rising tickets within a block show that the thread took its indices in ascending
            // order.
            EXPECT_LT(record.ticket[i - 1], record.ticket[i]) << "index " << i << " ran before " << i - 1;
            blocks.back().last = i + 1;
        }
    }
    return blocks;
}

// The test passes the indices, the requested thread count and the reported hardware count. workers
// lists the blocks expected on other threads, in order, and caller is the final block, which runs
// on the calling thread.
struct split_case
{
    uint64 count;
    uint32 threads;
    uint32 hardware;
    std::vector<block> workers;
    block caller;
};

class ParallelForSplit : public testing::TestWithParam<split_case>
{
};

TEST_P(ParallelForSplit, BlocksGoToWorkersInOrderAndTheRestToTheCaller)
{
    const split_case& c = GetParam();
    index_record record(c.count);
    // Passing the hardware count in keeps the expected split independent of the machine running
    // the test.
    zvsysthread::ParallelForWithHardware(c.count, c.threads, c.hardware, record.Recorder());

    // Coverage is checked first, and ASSERT stops at the first lost or repeated index before the
    // block shape is examined.
    for (uint64 i = 0; i < c.count; ++i)
        ASSERT_EQ(record.calls[i].load(), 1) << "index " << i;

    std::vector<std::thread::id> owners;
    const std::vector<block> blocks = BlocksOf(record, owners);
    ASSERT_EQ(blocks.size(), c.workers.size() + 1);
    for (size_t b = 0; b < c.workers.size(); ++b)
    {
        EXPECT_EQ(blocks[b], c.workers[b]) << "worker block " << b;
        EXPECT_NE(owners[b], std::this_thread::get_id()) << "worker block " << b;
    }
    EXPECT_EQ(blocks.back(), c.caller);
    EXPECT_EQ(owners.back(), std::this_thread::get_id());
    // One distinct thread per block.
    EXPECT_EQ(std::set<std::thread::id>(owners.begin(), owners.end()).size(), owners.size());
}

// The table implies that each worker gets count / threads indices and the caller gets the rest.
// For 10 on 4, 10 / 4 = 2, so the workers take [0,2) [2,4) [4,6) and the caller takes [6,10). A
// thread count of 0 uses the hardware count: 10 / 3 = 3 gives [0,3) [3,6) and a caller block of
// [6,10). Hardware is ignored when a thread count is given.
INSTANTIATE_TEST_SUITE_P(
    Table, ParallelForSplit,
    testing::Values(
        // count 1 runs on the caller, whatever the thread count.
        split_case{1, 8, 8, {}, {0, 1}},
        // One thread: every index on the caller, in order.
        split_case{7, 1, 8, {}, {0, 7}},
        // Fewer indices than threads: one index per block.
        split_case{3, 8, 8, {{0, 1}, {1, 2}}, {2, 3}},
        split_case{10, 4, 1, {{0, 2}, {2, 4}, {4, 6}}, {6, 10}},
        split_case{8, 4, 1, {{0, 2}, {2, 4}, {4, 6}}, {6, 8}},
        split_case{2, 2, 1, {{0, 1}}, {1, 2}},
        // Thread count 0 takes the hardware count.
        split_case{10, 0, 3, {{0, 3}, {3, 6}}, {6, 10}},
        split_case{5, 0, 1, {}, {0, 5}},
        // Hardware reported as 0: everything on the caller.
        split_case{6, 0, 0, {}, {0, 6}}));

// At count 0 even an empty function is never invoked, so no bad_function_call is raised. Compare
// EmptyFunctionRaisesBadFunctionCall below.
TEST(ParallelFor, CountZeroCallsNothing)
{
    int calls = 0;
    zvsysthread::ParallelFor(0, 4, [&](uint64) { ++calls; });
    zvsysthread::ParallelForDefault(0, [&](uint64) { ++calls; });
    zvsysthread::ParallelFor(0, 4, zvsysthread::index_function());
    EXPECT_EQ(calls, 0);
}

// The default and zero thread counts depend on the machine, so only exactly-once coverage is
// checked, not the split.
TEST(ParallelFor, DefaultAndZeroThreadsCoverEveryIndexOnce)
{
    constexpr uint64 kCount = 1000;
    for (const bool use_default : {true, false})
    {
        std::vector<std::atomic<int>> calls(kCount);
        auto f = [&](uint64 index) { calls[index].fetch_add(1); };
        if (use_default)
            zvsysthread::ParallelForDefault(kCount, f);
        else
            zvsysthread::ParallelFor(kCount, 0, f);
        for (uint64 i = 0; i < kCount; ++i)
            ASSERT_EQ(calls[i].load(), 1) << "index " << i << (use_default ? " (default)" : " (0 threads)");
    }
}

// own is per copy, while seen is shared through the shared_ptr. For 10 on 4 the three worker
// blocks each record 1 2, and the caller's block [6,10) records 1 2 3 4.
TEST(ParallelFor, EachBlockGetsItsOwnCopyOfTheFunction)
{
    // A by-value counter in the function: each copy counts only its own block.
    struct counting
    {
        std::shared_ptr<std::vector<uint64>> seen = std::make_shared<std::vector<uint64>>(10, 0);
        uint64 own = 0;
        void operator()(uint64 index)
        {
            ++own;
            (*seen)[index] = own;
        }
    };
    counting f;
    zvsysthread::ParallelFor(10, 4, f);
    const std::vector<uint64> expected = {1, 2, 1, 2, 1, 2, 1, 2, 3, 4};
    EXPECT_EQ(*f.seen, expected);
}

TEST(ParallelFor, GetHardwareConcurrencyIsTheStandardCount)
{
    EXPECT_EQ(zvsysthread::GetHardwareConcurrency(), std::thread::hardware_concurrency());
}

struct worker_failure : std::runtime_error
{
    // The index travels with the exception so the catch can tell which block's failure arrived.
    worker_failure(uint64 at) : std::runtime_error("worker failure"), index(at) {}
    uint64 index;
};

// For 10 on 4 the workers take [0,2) [2,4) [4,6) and the caller takes [6,10). Indices 0 and 2
// throw at once, so 1 and 3 never run.
TEST(ParallelFor, WorkerExceptionReachesTheCallerAfterItsOwnBlock)
{
    constexpr uint64 kCount = 10;
    std::vector<std::atomic<int>> calls(kCount);
    std::atomic<bool> caller_done_before_throw{false};
    const std::thread::id caller = std::this_thread::get_id();
    bool caught = false;
    try
    {
        zvsysthread::ParallelFor(kCount, 4,
                                 [&](uint64 index)
                                 {
                                     calls[index].fetch_add(1);
                                     // Blocks [0,2) and [2,4) both fail at their first index.
                                     if (index == 0 || index == 2)
                                         throw worker_failure(index);
                                     // Set only when the caller's last index runs on the caller
                                     // thread. Catching the exception with this flag set shows
                                     // that the worker exception was held until the caller's block
                                     // had finished.
                                     if (index == kCount - 1 && std::this_thread::get_id() == caller)
                                         caller_done_before_throw = true;
                                 });
    }
    catch (const worker_failure& failure)
    {
        caught = true;
        // Futures are taken in block order: block 0's failure is the one raised.
        EXPECT_EQ(failure.index, 0u);
    }
    ASSERT_TRUE(caught);
    EXPECT_TRUE(caller_done_before_throw.load());
    // Every worker has been joined: the other blocks ran to the end, the failing ones stopped.
    const std::vector<int> expected = {1, 0, 1, 0, 1, 1, 1, 1, 1, 1};
    for (uint64 i = 0; i < kCount; ++i)
        EXPECT_EQ(calls[i].load(), expected[i]) << "index " << i;
}

// For 12 on 3 each block holds 12 / 3 = 4 indices: the workers take [0,4) and [4,8), and the
// caller takes [8,12). The caller throws on its first index.
TEST(ParallelFor, CallerExceptionStillJoinsEveryWorker)
{
    constexpr uint64 kCount = 12;
    std::vector<std::atomic<int>> calls(kCount);
    const std::thread::id caller = std::this_thread::get_id();
    EXPECT_THROW(zvsysthread::ParallelFor(kCount, 3,
                                          [&](uint64 index)
                                          {
                                              if (std::this_thread::get_id() == caller)
                                                  throw std::runtime_error("caller block");
                                              calls[index].fetch_add(1);
                                          }),
                 std::runtime_error);
    // Both worker blocks ran fully, so ParallelFor joined them before letting the caller's
    // exception out.
    for (uint64 i = 0; i < 8; ++i)
        EXPECT_EQ(calls[i].load(), 1) << "index " << i;
}

TEST(ParallelFor, EmptyFunctionRaisesBadFunctionCall)
{
    const zvsysthread::index_function empty;
    // The empty function is rejected on every path: caller-only, one thread, a real split, and the
    // default count.
    EXPECT_THROW(zvsysthread::ParallelFor(1, 4, empty), std::bad_function_call);
    EXPECT_THROW(zvsysthread::ParallelFor(5, 1, empty), std::bad_function_call);
    EXPECT_THROW(zvsysthread::ParallelFor(10, 4, empty), std::bad_function_call);
    EXPECT_THROW(zvsysthread::ParallelForDefault(10, empty), std::bad_function_call);
}

// ---------------------------------------------------------------------------------------------
// The worker pool and the dynamic parallel-for

// Kernel thread ids of the threads that ran indices: unlike std::thread::id they are not handed
// to the next thread as soon as one ends.
struct tid_record
{
    // gettid gives the kernel id. The mutex is needed because several threads call Add at once.
    std::mutex mutex;
    std::set<pid_t> tids;
    void Add()
    {
        const pid_t tid = gettid();
        std::lock_guard<std::mutex> lock(mutex);
        tids.insert(tid);
    }
};

// Holds every caller until all have arrived (or a deadline that only guards against a hang has
// passed), so that each block or helper is taken by a thread of its own.
struct gathering
{
    explicit gathering(uint64 n) : expected(n) {}
    // Each arrival wakes the earlier waiters so they recheck the count. It returns false only if
    // 60 seconds pass first. No thread can leave before all n arrive, so one thread can never take
    // two indices.
    bool Arrive()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++arrived;
        all.notify_all();
        return all.wait_for(lock, std::chrono::seconds(60), [&] { return arrived >= expected; });
    }
    std::mutex mutex;
    std::condition_variable all;
    uint64 expected;
    uint64 arrived = 0;
};

struct pool_case
{
    const char* name;
    bool dynamic;
};

class WorkerPool : public testing::TestWithParam<pool_case>
{
protected:
    // One parallel-for over four indices that meet, so that four threads take part.
    void RunOnce(tid_record& record)
    {
        // Four indices meeting on four threads force four distinct threads. EXPECT_TRUE turns a
        // meeting timeout into a failure instead of a hang.
        gathering meet(4);
        const auto f = [&](uint64) {
            record.Add();
            EXPECT_TRUE(meet.Arrive());
        };
        if (GetParam().dynamic)
            zvsysthread::ParallelForDynamic(4, 4, f);
        else
            zvsysthread::ParallelFor(4, 4, f);
    }
};

// The process's threads as the kernel lists them.
std::set<pid_t> LiveThreads()
{
    std::set<pid_t> tids;
    // Each entry name under /proc/self/task is a thread id.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        tids.insert(pid_t(std::stol(entry.path().filename().string())));
    return tids;
}

TEST_P(WorkerPool, SecondParallelForStartsNoThread)
{
    tid_record first;
    RunOnce(first);
    ASSERT_EQ(first.tids.size(), 4u);
    // The first run has started whatever threads the pool needs. From here on neither the started
    // count nor the set of live threads may change.
    const uint64 started = zvsysthread::PoolThreadsStarted();
    const std::set<pid_t> before = LiveThreads();
    tid_record second;
    RunOnce(second);
    EXPECT_EQ(zvsysthread::PoolThreadsStarted(), started);
    ASSERT_EQ(second.tids.size(), 4u);
    // Four threads ran it, the caller among them, and every one of them was there before.
    EXPECT_EQ(second.tids.count(gettid()), 1u);
    for (const pid_t tid : second.tids)
        EXPECT_EQ(before.count(tid), 1u) << "thread " << tid << " is new";
    // An unchanged thread list means that no thread started and none ended during the second run.
    EXPECT_EQ(LiveThreads(), before);
}

// The name generator gives the instances readable suffixes: StaticSplit and Dynamic.
INSTANTIATE_TEST_SUITE_P(Kinds, WorkerPool,
                         testing::Values(pool_case{"StaticSplit", false}, pool_case{"Dynamic", true}),
                         [](const testing::TestParamInfo<pool_case>& info) { return info.param.name; });

TEST(ParallelForDynamic, IndicesGoToWhoeverIsFree)
{
    // Index 0 waits until every other index is done: a fixed split would hold some of them behind
    // it on the same thread and never finish.
    constexpr uint64 kCount = 64;
    std::vector<std::atomic<int>> calls(kCount);
    std::atomic<uint64> others{0};
    std::atomic<bool> waited_out{false};
    zvsysthread::ParallelForDynamic(kCount, 2, [&](uint64 index) {
        calls[index].fetch_add(1);
        if (index != 0)
        {
            others.fetch_add(1);
            return;
        }
        // The deadline turns a hang into a failure reported through waited_out. Yielding lets the
        // other thread keep taking indices.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (others.load() < kCount - 1)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                waited_out = true;
                return;
            }
            std::this_thread::yield();
        }
    });
    EXPECT_FALSE(waited_out.load());
    for (uint64 i = 0; i < kCount; ++i)
        EXPECT_EQ(calls[i].load(), 1) << "index " << i;
}

TEST(ParallelForDynamic, CountsZeroOneAndOneThreadRunOnTheCaller)
{
    const std::thread::id caller = std::this_thread::get_id();
    // Counts 0 and 1, and a thread count of 1, must all stay on the caller in ascending order.
    // That is also why order can be a plain vector pushed without a lock.
    for (const auto& [count, threads] : std::vector<std::pair<uint64, uint32>>{{0, 4}, {1, 8}, {9, 1}})
    {
        std::vector<uint64> order;
        zvsysthread::ParallelForDynamic(count, threads, [&](uint64 index) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(index);
        });
        std::vector<uint64> expected(count);
        for (uint64 i = 0; i < count; ++i)
            expected[i] = i;
        EXPECT_EQ(order, expected) << count << " indices on " << threads << " threads";
    }
}

TEST(ParallelForDynamic, NestedParallelForsStartNoThreadAndRunEveryIndex)
{
    // Warm the pool up to the default count first.
    zvsysthread::ParallelForDynamic(256, 0, [](uint64) {});
    const uint64 started = zvsysthread::PoolThreadsStarted();
    constexpr uint64 kOuter = 12;
    constexpr uint64 kInner = 40;
    // The first half holds the dynamic inner calls at outer * 40 + inner, and the second half
    // holds the static ones at (12 + outer) * 40 + inner. For example, outer 1 and inner 3 land in
    // slots 43 and 523.
    std::vector<std::atomic<int>> calls(kOuter * kInner * 2);
    std::atomic<int> inline_mismatches{0};
    zvsysthread::ParallelForDynamic(kOuter, 0, [&](uint64 outer) {
        zvsysthread::ParallelForDynamic(kInner, 0, [&](uint64 inner) { calls[outer * kInner + inner].fetch_add(1); });
        // The static split inside a parallel-for runs on this thread, in order.
        const std::thread::id here = std::this_thread::get_id();
        uint64 expected = 0;
        zvsysthread::ParallelFor(kInner, 4, [&](uint64 inner) {
            // expected++ checks that the indices arrive as 0, 1, 2 and so on, all on this thread.
            if (std::this_thread::get_id() != here || inner != expected++)
                inline_mismatches.fetch_add(1);
            calls[(kOuter + outer) * kInner + inner].fetch_add(1);
        });
    });
    EXPECT_EQ(zvsysthread::PoolThreadsStarted(), started);
    EXPECT_EQ(inline_mismatches.load(), 0);
    for (size_t i = 0; i < calls.size(); ++i)
        ASSERT_EQ(calls[i].load(), 1) << "call " << i;
}

TEST(ParallelForDynamic, FirstExceptionStopsTheHandingOutAndReachesTheCaller)
{
    // Index 0 (the first handed out) fails; the others wait for that and then take a while, so
    // that the handing out stops long before the last index.
    constexpr uint64 kCount = 10000;
    std::atomic<uint64> calls{0};
    std::atomic<bool> failed{false};
    const auto f = [&](uint64 index) {
        calls.fetch_add(1);
        if (index == 0)
        {
            failed = true;
            throw worker_failure(index);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!failed.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    EXPECT_THROW(zvsysthread::ParallelForDynamic(kCount, 4, f), worker_failure);
    EXPECT_LT(calls.load(), kCount);
    // The dynamic form rejects an empty function too, when count is above 1.
    EXPECT_THROW(zvsysthread::ParallelForDynamic(5, 4, zvsysthread::index_function()), std::bad_function_call);
}

TEST(WorkerPoolFork, AForkedChildRunsItsParallelForsOnThreadsOfItsOwn)
{
    // The parent's workers and compression threads exist (and wait) only in the parent.
    zvslist<uint8> input;
    // Builds 5 << 19 = 2,621,440 bytes of a varying pattern. Compressing in the parent first and
    // running both parallel-for kinds means the parent's threads exist before the fork.
    for (uint32 i = 0; i < (5u << 19); ++i)
        input.Append(uint8((i * 7) % 251 + (i >> 12)));
    zvslist<uint8> parent_output;
    ASSERT_TRUE(zvcompress::CompressLzham(input, parent_output, zvcompress::kLevelTextureBlocks, 21));
    zvsysthread::ParallelFor(8, 4, [](uint64) {});
    zvsysthread::ParallelForDynamic(64, 4, [](uint64) {});
    // The child exits with 1 for a lost or repeated index, 2 if compression fails, and 3 if its
    // output differs from the parent's. It has 120 seconds before it counts as hung.
    const zvtest_child_result run = zvtest_run_in_child(
        [&] {
            std::vector<std::atomic<int>> calls(200);
            zvsysthread::ParallelFor(100, 4, [&](uint64 index) { calls[index].fetch_add(1); });
            zvsysthread::ParallelForDynamic(100, 4, [&](uint64 index) { calls[100 + index].fetch_add(1); });
            for (const std::atomic<int>& c : calls)
                if (c.load() != 1)
                    return 1;
            zvslist<uint8> output;
            if (!zvcompress::CompressLzham(input, output, zvcompress::kLevelTextureBlocks, 21))
                return 2;
            return output.count == parent_output.count &&
                           std::equal(output.items, output.items + output.count, parent_output.items)
                       ? 0
                       : 3;
        },
        120.0);
    // exited is false when the child was killed by a signal or timed out; the message reports
    // which.
    ASSERT_TRUE(run.exited) << "signal " << run.signal << (run.timed_out ? " (hung)" : "");
    EXPECT_EQ(run.exit_code, 0);
}

// ---------------------------------------------------------------------------------------------
// zvthread

struct looping_owner
{
    zvthread thread{zvstring("looping_owner")};
    std::atomic<int> passes{0};
    std::atomic<bool> ended{false};
    void* seen_owner = nullptr;

    // The owner arrives through the void pointer and is recorded so that the test can check it.
    // passes shows that the body is running, and ended is set only once a stop request is seen.
    static void Body(void* self)
    {
        auto* owner = static_cast<looping_owner*>(self);
        owner->seen_owner = self;
        while (!owner->thread.IsStopRequested())
        {
            owner->passes.fetch_add(1);
            std::this_thread::yield();
        }
        owner->ended = true;
    }
};

TEST(ZvThread, ConstructedWithNameAndNoThread)
{
    zvthread thread(zvstring("renderthread"));
    EXPECT_TRUE(thread.Name() == zvstring("renderthread"));
    EXPECT_FALSE(thread.HasThread());
    EXPECT_FALSE(thread.IsStopRequested());
}

TEST(ZvThread, BodyRunsWithItsOwnerUntilStopAndJoin)
{
    looping_owner owner;
    owner.thread.Start(&looping_owner::Body, &owner);
    EXPECT_TRUE(owner.thread.HasThread());
    // Waiting for the first pass ensures that StopAndJoin acts on a body that is already running.
    // Afterwards the stop flag stays set.
    while (owner.passes.load() == 0)
        std::this_thread::yield();
    EXPECT_TRUE(owner.thread.StopAndJoin());
    EXPECT_TRUE(owner.ended.load());
    EXPECT_EQ(owner.seen_owner, &owner);
    EXPECT_FALSE(owner.thread.HasThread());
    EXPECT_TRUE(owner.thread.IsStopRequested());
}

TEST(ZvThread, StartClearsAStopRequestMadeBefore)
{
    looping_owner owner;
    owner.thread.RequestStop();
    // If Start kept the earlier request, the body would exit at once, passes would stay 0, and the
    // wait below would never end.
    owner.thread.Start(&looping_owner::Body, &owner);
    EXPECT_FALSE(owner.thread.IsStopRequested());
    while (owner.passes.load() == 0)
        std::this_thread::yield();
    owner.thread.StopAndJoin();
}

TEST(ZvThread, StartWhileHoldingAThreadIsRefused)
{
    looping_owner owner;
    owner.thread.Start(&looping_owner::Body, &owner);
    // The refused second Start leaves the first thread running, and it still ends normally on
    // StopAndJoin.
    EXPECT_THROW(owner.thread.Start(&looping_owner::Body, &owner), std::logic_error);
    owner.thread.StopAndJoin();
    EXPECT_TRUE(owner.ended.load());
}

TEST(ZvThread, RequestStopReturnsThePreviousFlag)
{
    zvthread thread(zvstring("flag"));
    // The return value is the previous flag: 0 the first time and 1 after that.
    EXPECT_EQ(thread.RequestStop(), 0);
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_EQ(thread.RequestStop(), 1);
}

TEST(ZvThread, StopAndJoinWithoutThreadOnlySetsTheFlag)
{
    zvthread thread(zvstring("never started"));
    // With no thread to join, StopAndJoin only sets the flag and returns true. It can be called
    // again, and the name is kept.
    EXPECT_TRUE(thread.StopAndJoin());
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_FALSE(thread.HasThread());
    EXPECT_TRUE(thread.Name() == zvstring("never started"));
    EXPECT_TRUE(thread.StopAndJoin());
}

TEST(ZvThread, DestructorAfterStopAndJoinDoesNotJoinAgain)
{
    auto owner = std::make_unique<looping_owner>();
    owner->thread.Start(&looping_owner::Body, owner.get());
    owner->thread.StopAndJoin();
    EXPECT_FALSE(owner->thread.HasThread());
    owner.reset();  // would abort on a second join of the same thread
    SUCCEED();
}

TEST(ZvThread, DestructorStopsAndJoins)
{
    std::atomic<bool> ended{false};
    {
        struct owner_type
        {
            zvthread thread{zvstring("scoped")};
            std::atomic<bool>* ended;
            static void Body(void* self)
            {
                auto* owner = static_cast<owner_type*>(self);
                while (!owner->thread.IsStopRequested())
                    std::this_thread::yield();
                *owner->ended = true;
            }
        } owner{.ended = &ended};
        // The body exits only on a stop request, so ended being true after the scope shows that
        // the destructor requested a stop and waited for the body.
        owner.thread.Start(&owner_type::Body, &owner);
    }
    EXPECT_TRUE(ended.load());
}

struct self_joining_owner
{
    zvthread thread{zvstring("self join")};
    std::error_code code;
    bool raised = false;
    zvevent done;

    // Joining itself is expected to raise std::system_error. done lets the test wait for the body
    // without joining it.
    static void Body(void* self)
    {
        auto* owner = static_cast<self_joining_owner*>(self);
        try
        {
            owner->thread.StopAndJoin();
        }
        catch (const std::system_error& error)
        {
            owner->raised = true;
            owner->code = error.code();
        }
        owner->done.Signal();
    }
};

TEST(ZvThread, SelfJoinRaisesResourceDeadlockAndLeavesTheThread)
{
    self_joining_owner owner;
    owner.thread.Start(&self_joining_owner::Body, &owner);
    owner.done.Wait();
    EXPECT_TRUE(owner.raised);
    EXPECT_EQ(owner.code, std::errc::resource_deadlock_would_occur);
    // The failed self-join still set the stop flag but kept the thread, so the test thread's
    // StopAndJoin below is the one that joins it.
    EXPECT_TRUE(owner.thread.IsStopRequested());
    EXPECT_TRUE(owner.thread.HasThread());
    EXPECT_TRUE(owner.thread.StopAndJoin());
    EXPECT_FALSE(owner.thread.HasThread());
}

struct self_destroying_owner
{
    zvthread thread{zvstring("self destroy")};
    zvevent* destroyed;

    static void Body(void* self)
    {
        auto* owner = static_cast<self_destroying_owner*>(self);
        // The event pointer is copied before delete, because owner, including the running
        // zvthread, is gone afterwards. The test passes only if this self-destruction does not end
        // the process.
        zvevent* destroyed = owner->destroyed;
        delete owner;
        destroyed->Signal();
    }
};

TEST(ZvThread, DestroyedByItsOwnBodyDoesNotTerminate)
{
    zvevent destroyed;
    auto* owner = new self_destroying_owner{.destroyed = &destroyed};
    owner->thread.Start(&self_destroying_owner::Body, owner);
    destroyed.Wait();
    SUCCEED();
}

// ---------------------------------------------------------------------------------------------
// zvevent

TEST(ZvEvent, WaitReturnsAfterSignalAndKeepsTheFlag)
{
    zvevent event;
    event.Signal();
    // Signal sets a flag that Wait does not clear, so the second Wait returns at once.
    event.Wait();
    event.Wait();  // not cleared by the first wait
    SUCCEED();
}

TEST(ZvEvent, WaiterWakesOnSignalFromAnotherThread)
{
    zvevent event;
    std::atomic<bool> woke{false};
    // The waiter may reach Wait before or after Signal; either way it must return.
    std::thread waiter(
        [&]
        {
            event.Wait();
            woke = true;
        });
    event.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

struct sleeping_worker
{
    zvthread thread{zvstring("zvgraphics::paint_threaded")};
    zvevent wake;
    std::atomic<int> passes{0};

    // The body blocks on wake first and only then checks for a stop request.
    static void Body(void* self)
    {
        auto* worker = static_cast<sleeping_worker*>(self);
        worker->wake.Wait();
        while (!worker->thread.IsStopRequested())
            worker->passes.fetch_add(1);
    }
};

TEST(ZvEvent, StopRequestSignalJoinTearsDownASleepingBody)
{
    sleeping_worker worker;
    worker.thread.Start(&sleeping_worker::Body, &worker);
    // The stop is requested before the wake. The body therefore sees the request at once, and
    // passes staying 0 confirms that; in the reverse order it could loop before the stop arrived.
    worker.thread.RequestStop();
    worker.wake.Signal();
    EXPECT_TRUE(worker.thread.StopAndJoin());
    EXPECT_EQ(worker.passes.load(), 0);
}

// ---------------------------------------------------------------------------------------------
// zvfuture_resources

// Counts the blocks of a shared state (the state and its result) so that its release can be seen.
struct block_count
{
    int allocated = 0;
    int freed = 0;
    // Requiring allocated > 0 keeps an unused counter from passing as fully freed.
    bool AllFreed() const { return allocated > 0 && freed == allocated; }
};

template <class T>
struct counting_allocator
{
    using value_type = T;
    block_count* blocks;
    explicit counting_allocator(block_count* counter) : blocks(counter) {}
    // The rebinding constructor shares the counter, so the allocator the promise rebinds
    // internally counts into the same block_count. Equality compares counters for the same reason.
    template <class U>
    counting_allocator(const counting_allocator<U>& other) : blocks(other.blocks)
    {
    }
    T* allocate(size_t n)
    {
        ++blocks->allocated;
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        ++blocks->freed;
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const counting_allocator<U>& other) const
    {
        return blocks == other.blocks;
    }
};

// A finished task whose state is freed only through the holder.
std::future<void> FinishedTask(block_count* blocks)
{
    // The shared state is allocated through the counting allocator. Once set_value runs and the
    // promise is destroyed, the returned future is the state's only remaining owner.
    std::promise<void> promise(std::allocator_arg, counting_allocator<int>(blocks));
    std::future<void> future = promise.get_future();
    promise.set_value();
    return future;
}

TEST(ZvFutureResources, CreateGivesAnEmptyHolder)
{
    zvfuture_resources* holder = nullptr;
    // Create fills the pointer and returns it. A fresh holder holds no task: it is not valid, not
    // running, and Wait returns at once. Destroy nulls the pointer.
    EXPECT_EQ(zvfuture_resources::Create(holder), holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(zvfuture_resources::IsValid(holder));
    EXPECT_FALSE(zvfuture_resources::IsRunning(holder, 0));
    zvfuture_resources::Wait(holder);
    zvfuture_resources::Destroy(holder);
    EXPECT_EQ(holder, nullptr);
}

TEST(ZvFutureResources, NullHolderHoldsNoTask)
{
    zvfuture_resources* holder = nullptr;
    EXPECT_FALSE(zvfuture_resources::IsValid(holder));
    EXPECT_FALSE(zvfuture_resources::IsRunning(holder, 0));
    zvfuture_resources::Wait(holder);
    zvfuture_resources::Release(holder);
    zvfuture_resources::Destroy(holder);
    EXPECT_EQ(holder, nullptr);

    block_count blocks;
    std::future<void> task = FinishedTask(&blocks);
    // SetFuture on a null holder returns false and leaves the task unmoved in the caller's hands.
    EXPECT_FALSE(zvfuture_resources::SetFuture(holder, std::move(task)));
    EXPECT_TRUE(task.valid());  // left with the caller
}

TEST(ZvFutureResources, AsyncTaskIsRunningUntilItEnds)
{
    zvfuture_resources* holder = nullptr;
    ASSERT_NE(zvfuture_resources::Create(holder), nullptr);
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    std::atomic<bool> finished{false};
    // The task blocks on started, so the holder must report it as running until go is set.
    ASSERT_TRUE(zvfuture_resources::SetFuture(holder, std::async(std::launch::async,
                                                                 [started, &finished]
                                                                 {
                                                                     started.wait();
                                                                     finished = true;
                                                                 })));
    EXPECT_TRUE(zvfuture_resources::IsValid(holder));
    EXPECT_TRUE(zvfuture_resources::IsRunning(holder, 0));
    go.set_value();
    zvfuture_resources::Wait(holder);
    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(zvfuture_resources::IsRunning(holder, 0));
    EXPECT_TRUE(zvfuture_resources::IsValid(holder));  // waiting does not take the value
    zvfuture_resources::Release(holder);
    EXPECT_EQ(holder, nullptr);
}

TEST(ZvFutureResources, ReleaseDropsTheSharedState)
{
    block_count blocks;
    zvfuture_resources* holder = nullptr;
    ASSERT_NE(zvfuture_resources::Create(holder), nullptr);
    ASSERT_TRUE(zvfuture_resources::SetFuture(holder, FinishedTask(&blocks)));
    // Nothing is freed while the holder keeps the future, and everything is freed once Release
    // drops it. Release also nulls the pointer.
    EXPECT_EQ(blocks.freed, 0);
    zvfuture_resources::Release(holder);
    EXPECT_TRUE(blocks.AllFreed());
    EXPECT_EQ(holder, nullptr);
}

TEST(ZvFutureResources, MoveAssignReleasesTheTargetsFinishedTask)
{
    block_count target_blocks;
    block_count source_blocks;
    zvfuture_resources* target = nullptr;
    zvfuture_resources* source = nullptr;
    ASSERT_NE(zvfuture_resources::Create(target), nullptr);
    ASSERT_NE(zvfuture_resources::Create(source), nullptr);
    ASSERT_TRUE(zvfuture_resources::SetFuture(target, FinishedTask(&target_blocks)));
    ASSERT_TRUE(zvfuture_resources::SetFuture(source, FinishedTask(&source_blocks)));
    zvfuture_resources* const moved = source;

    // MoveAssign releases the target's finished task, moves the source holder pointer into the
    // target, nulls the source, and returns a reference to the target pointer.
    EXPECT_EQ(&zvfuture_resources::MoveAssign(target, source), &target);
    EXPECT_TRUE(target_blocks.AllFreed());
    EXPECT_EQ(source_blocks.freed, 0);
    EXPECT_EQ(target, moved);
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(zvfuture_resources::IsValid(target));
    EXPECT_FALSE(zvfuture_resources::IsValid(source));

    // Onto itself: nothing is released.
    zvfuture_resources::MoveAssign(target, target);
    EXPECT_EQ(target, moved);
    EXPECT_EQ(source_blocks.freed, 0);

    // An empty source leaves the target empty.
    zvfuture_resources::MoveAssign(target, source);
    EXPECT_TRUE(source_blocks.AllFreed());
    EXPECT_EQ(target, nullptr);
}
}  // namespace
