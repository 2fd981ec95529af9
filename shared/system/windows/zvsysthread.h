#pragma once
// Concurrency primitives: a named worker thread with a cooperative stop flag, a one-shot event,
// a heap holder for an asynchronous task's future, and a blocking parallel-for.
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// Embedded by its owner (no virtual table); the owner starts it with a body that polls the stop flag.
class zvthread
{
public:
    using body_function = void (*)(void* owner);

    explicit zvthread(const zvstring& name);
    ~zvthread();

    zvthread(const zvthread&) = delete;
    zvthread& operator=(const zvthread&) = delete;

    // Clears the stop flag and runs body(owner) on a new thread; returns once that thread holds its
    // argument. Raises std::logic_error while a thread is still held (a second std::thread would be lost).
    void Start(body_function body, void* owner);

    // Returns the previous flag value.
    uint8 RequestStop();
    bool IsStopRequested() const;

    // Sets the stop flag and joins the held thread, if any. Called from the thread itself it raises
    // std::system_error (resource_deadlock_would_occur) and leaves the thread untouched.
    bool StopAndJoin();

    bool HasThread() const { return thread.joinable(); }
    const zvstring& Name() const { return name; }

private:
    std::atomic<uint8> stop_flag{0};
    zvstring name;
    std::thread thread;
};

// One-shot signal: the flag goes from 0 to 1 and stays there.
class zvevent
{
public:
    zvevent() = default;
    ~zvevent() = default;

    zvevent(const zvevent&) = delete;
    zvevent& operator=(const zvevent&) = delete;

    void Signal();
    // Blocks until the flag is 1; does not clear it, so every later wait returns at once.
    void Wait();

private:
    std::mutex mutex;
    std::condition_variable condition;
    uint8 flag = 0;
};

// Holder of one std::future<void> in a tracked heap block; owners keep only a pointer to it.
// A null pointer, or an empty future inside, means no task.
struct zvfuture_resources
{
    std::future<void> future;

    // Null after a failed allocation.
    static zvfuture_resources* Create(zvfuture_resources*& holder);
    // Drops the reference to the shared state, frees the block and nulls the pointer.
    static void Release(zvfuture_resources*& holder);
    static void Destroy(zvfuture_resources*& holder);
    static zvfuture_resources*& MoveAssign(zvfuture_resources*& target, zvfuture_resources*& source);

    // Replaces the held future; false (and the future left with the caller) when the holder is null.
    static bool SetFuture(zvfuture_resources* holder, std::future<void>&& task);
    // A task whose value has not been taken.
    static bool IsValid(const zvfuture_resources* holder);
    // Still running after waiting up to the given time.
    static bool IsRunning(const zvfuture_resources* holder, uint32 milliseconds);
    static void Wait(const zvfuture_resources* holder);
};

namespace zvsysthread
{
using index_function = std::function<void(uint64 index)>;

// Calls f(i) for every i in [0, count), in one contiguous block per thread; the caller runs the last
// block. threads 0 means DefaultThreadCount(). The other blocks run on distinct threads of the
// process's worker pool (started once, then reused); called from inside a parallel-for, all blocks
// run on the caller in order. A worker's exception is re-raised here after the caller's own block,
// once every block has ended.
void ParallelFor(uint64 count, uint32 threads, const index_function& f);
void ParallelForDefault(uint64 count, const index_function& f);

// Calls f(i) for every i in [0, count) on the caller and up to threads - 1 pool workers (threads 0:
// DefaultThreadCount()), each taking the next index when it is free, so unequal items even out.
// Inside a parallel-for only idle workers help and none is started. For work whose result does not
// depend on which thread runs which index. The first exception stops the handing out and is
// re-raised once every participant has stopped.
void ParallelForDynamic(uint64 count, uint32 threads, const index_function& f);
// Threads the worker pool has started since the process began.
uint64 PoolThreadsStarted();
uint32 GetHardwareConcurrency();

// Threads for work spread over the cores: the hardware count (at least 1), capped by the
// environment variable ZV_THREAD_LIMIT when it holds a positive integer. Read on every call.
uint32 DefaultThreadCount();
// The cap a ZV_THREAD_LIMIT value sets; 0 (no cap) for null, empty, 0 or anything but digits.
uint32 ParseThreadLimit(const char* text);

// ParallelFor with the hardware count given rather than asked for (tests use it to model a count of 0).
void ParallelForWithHardware(uint64 count, uint32 threads, uint32 hardware, const index_function& f);
}  // namespace zvsysthread
