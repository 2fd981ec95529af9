#include "shared/system/windows/zvsysthread.h"

#include "foundation/zvmemory.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// zvthread

zvthread::zvthread(const zvstring& name) : name(name)
{
}

zvthread::~zvthread()
{
    try
    {
        StopAndJoin();
    }
    catch (const std::system_error&)
    {
        // Only a body that destroys its own owner gets here; it cannot join itself, and a joinable
        // std::thread left to its destructor would terminate the process.
        if (thread.joinable())
            thread.detach();
    }
}

namespace
{
struct start_arguments
{
    zvthread::body_function body;
    void* owner;
    zvevent stored;
    zvevent taken;
};
}  // namespace

void zvthread::Start(body_function body, void* owner)
{
    if (thread.joinable())
        throw std::logic_error("zvthread::Start: a thread is already held");
    stop_flag.exchange(0);
    start_arguments arguments{body, owner, {}, {}};
    thread = std::thread(
        [](start_arguments* start)
        {
            const body_function run = start->body;
            void* const self = start->owner;
            // The body may use its own zvthread (a self-join must see the thread): wait until it is stored.
            start->stored.Wait();
            // After this the arguments live on a stack that may already be gone.
            start->taken.Signal();
            run(self);
        },
        &arguments);
    arguments.stored.Signal();
    arguments.taken.Wait();
}

uint8 zvthread::RequestStop()
{
    return stop_flag.exchange(1);
}

bool zvthread::IsStopRequested() const
{
    return stop_flag.load() != 0;
}

bool zvthread::StopAndJoin()
{
    stop_flag.exchange(1);
    if (thread.joinable())
    {
        if (thread.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                    "zvthread::StopAndJoin");
        thread.join();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// zvevent

void zvevent::Signal()
{
    // Notified under the lock: a waiter that owns this event may destroy it as soon as it wakes.
    std::lock_guard<std::mutex> lock(mutex);
    flag = 1;
    condition.notify_one();
}

void zvevent::Wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    condition.wait(lock, [this] { return flag != 0; });
}

// ---------------------------------------------------------------------------------------------
// zvfuture_resources

zvfuture_resources* zvfuture_resources::Create(zvfuture_resources*& holder)
{
    void* block = zvmemory::Allocate(sizeof(zvfuture_resources), "zvfuture_resources", true);
    holder = block ? new (block) zvfuture_resources() : nullptr;
    return holder;
}

void zvfuture_resources::Release(zvfuture_resources*& holder)
{
    if (!holder)
        return;
    holder->~zvfuture_resources();
    zvmemory::Free(holder);
    holder = nullptr;
}

void zvfuture_resources::Destroy(zvfuture_resources*& holder)
{
    Release(holder);
}

zvfuture_resources*& zvfuture_resources::MoveAssign(zvfuture_resources*& target, zvfuture_resources*& source)
{
    // Moving a holder onto itself must not free it.
    if (&target == &source)
        return target;
    Release(target);
    target = source;
    source = nullptr;
    return target;
}

bool zvfuture_resources::SetFuture(zvfuture_resources* holder, std::future<void>&& task)
{
    if (!holder)
        return false;
    holder->future = std::move(task);
    return true;
}

bool zvfuture_resources::IsValid(const zvfuture_resources* holder)
{
    return holder && holder->future.valid();
}

bool zvfuture_resources::IsRunning(const zvfuture_resources* holder, uint32 milliseconds)
{
    if (!IsValid(holder))
        return false;
    return holder->future.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::timeout;
}

void zvfuture_resources::Wait(const zvfuture_resources* holder)
{
    if (IsValid(holder))
        holder->future.wait();
}

// ---------------------------------------------------------------------------------------------
// zvsysthread

namespace
{
// Joins every started worker when ParallelFor leaves, by return or by exception: a joinable
// std::thread that is destroyed terminates the process.
struct worker_joiner
{
    std::vector<std::thread>& workers;
    ~worker_joiner()
    {
        for (std::thread& worker : workers)
            if (worker.joinable())
                worker.join();
    }
};
}  // namespace

uint32 zvsysthread::GetHardwareConcurrency()
{
    return std::thread::hardware_concurrency();
}

uint32 zvsysthread::ParseThreadLimit(const char* text)
{
    if (!text || !*text)
        return 0;
    const char* const end = text + std::strlen(text);
    uint32 limit = 0;
    // Signs, spaces and values past the 32-bit range (no machine has that many cores) cap nothing.
    const auto [last, error] = std::from_chars(text, end, limit);
    return error == std::errc() && last == end ? limit : 0;
}

uint32 zvsysthread::DefaultThreadCount()
{
    const uint32 hardware = std::max(GetHardwareConcurrency(), 1u);
    const uint32 limit = ParseThreadLimit(std::getenv("ZV_THREAD_LIMIT"));
    return limit != 0 ? std::min(hardware, limit) : hardware;
}

void zvsysthread::ParallelFor(uint64 count, uint32 threads, const index_function& f)
{
    ParallelForWithHardware(count, threads, threads == 0 ? DefaultThreadCount() : 0, f);
}

void zvsysthread::ParallelForDefault(uint64 count, const index_function& f)
{
    ParallelFor(count, 0, f);
}

void zvsysthread::ParallelForWithHardware(uint64 count, uint32 threads, uint32 hardware, const index_function& f)
{
    if (count == 0)
        return;
    if (count == 1)
    {
        f(0);
        return;
    }

    const uint64 wanted = threads != 0 ? threads : hardware;
    const uint64 blocks = std::min<uint64>(std::max<uint64>(wanted, 1), count);
    const uint64 block_length = count / blocks;
    const uint64 worker_count = blocks - 1;

    std::vector<std::future<void>> results;
    std::vector<std::thread> workers;
    results.reserve(worker_count);
    workers.reserve(worker_count);
    worker_joiner joiner{workers};

    for (uint64 i = 0; i < worker_count; ++i)
    {
        const uint64 first = i * block_length;
        const uint64 last = first + block_length;
        std::packaged_task<void()> task(
            [f, first, last]
            {
                for (uint64 index = first; index < last; ++index)
                    f(index);
            });
        results.push_back(task.get_future());
        workers.emplace_back(std::move(task));
    }

    for (uint64 index = worker_count * block_length; index < count; ++index)
        f(index);

    // The first failing worker in block order wins; the joiner still waits for all the others.
    for (std::future<void>& result : results)
        result.get();

    for (std::thread& worker : workers)
        worker.join();
}
