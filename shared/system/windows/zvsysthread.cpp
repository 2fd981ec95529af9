#include "shared/system/windows/zvsysthread.h"

#include "foundation/zvmemory.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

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
// zvsysthread: the worker pool

namespace
{
// Non-zero while this thread runs indices of a parallel-for: a nested parallel-for then takes no
// new threads (the static split runs inline, the dynamic one shares only idle workers).
thread_local uint32 t_depth = 0;

struct depth_scope
{
    depth_scope() { ++t_depth; }
    ~depth_scope() { --t_depth; }
    depth_scope(const depth_scope&) = delete;
    depth_scope& operator=(const depth_scope&) = delete;
};

// A parallel-for whose indices go out one at a time to whichever participant asks next.
struct dynamic_job
{
    const zvsysthread::index_function* f = nullptr;
    uint64 count = 0;
    std::atomic<uint64> next{0};
    uint32 helpers_wanted = 0;
    uint32 helpers_joined = 0;  // under the pool mutex
    std::atomic<uint32> running{0};
    std::mutex mutex;  // guards the end of running and the first failure
    std::condition_variable finished;
    std::exception_ptr failure;

    bool HasWork() const { return helpers_joined < helpers_wanted && next.load(std::memory_order_relaxed) < count; }

    // Runs indices until none are left; the first failure stops the handing out.
    void Take(const zvsysthread::index_function& own)
    {
        for (uint64 index = next.fetch_add(1); index < count; index = next.fetch_add(1))
        {
            try
            {
                own(index);
            }
            catch (...)
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                next.store(count);
            }
        }
    }
};

// Threads are started on demand and then live for the rest of the process, waiting for work: a
// parallel-for costs a hand-over instead of a thread start.
class worker_pool
{
public:
    static worker_pool& Get()
    {
        static const bool registered = [] {
            // A forked child has only the forking thread: it starts a pool of its own. The mutex is
            // held over the fork, so that no worker holds it then.
            pthread_atfork([] { current.load()->mutex.lock(); }, [] { current.load()->mutex.unlock(); },
                           [] {
                               current.load()->mutex.unlock();
                               current.store(new worker_pool());
                           });
            return true;
        }();
        (void)registered;
        return *current.load();
    }

    // Runs each task on its own worker, never on the caller; starts workers when too few are idle.
    // given counts the tasks handed over, also when starting a worker fails.
    void RunOnDistinctWorkers(std::vector<std::function<void()>>& tasks, size_t& given)
    {
        std::lock_guard<std::mutex> lock(mutex);
        given = 0;
        for (const std::unique_ptr<worker>& w : workers)
        {
            if (given == tasks.size())
                break;
            if (!w->idle || w->has_task)
                continue;
            Assign(*w, std::move(tasks[given++]));
        }
        while (given < tasks.size())
        {
            worker& w = AddWorker();
            Assign(w, std::move(tasks[given++]));
        }
    }

    // Opens the job to helpers: up to its wanted count of idle workers, started when fewer exist
    // and the caller is not itself inside a parallel-for.
    void Open(dynamic_job& job, bool may_start)
    {
        std::lock_guard<std::mutex> lock(mutex);
        open.push_back(&job);
        uint32 woken = 0;
        for (const std::unique_ptr<worker>& w : workers)
        {
            if (woken == job.helpers_wanted)
                break;
            if (!w->idle || w->has_task)
                continue;
            w->idle = false;
            w->wake.notify_one();
            ++woken;
        }
        if (!may_start)
            return;
        try
        {
            while (woken < job.helpers_wanted && workers.size() < job.helpers_wanted)
            {
                AddWorker();
                ++woken;
            }
        }
        catch (const std::system_error&)
        {
            // Fewer helpers: the caller and the workers that exist still run every index.
        }
    }

    // No helper joins after this; those that joined are waited for.
    void Close(dynamic_job& job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open.erase(std::remove(open.begin(), open.end(), &job), open.end());
        }
        std::unique_lock<std::mutex> lock(job.mutex);
        job.finished.wait(lock, [&] { return job.running.load() == 0; });
    }

    uint64 Started() const { return started.load(); }

private:
    struct worker
    {
        std::thread thread;
        std::condition_variable wake;
        std::function<void()> task;
        bool has_task = false;
        bool idle = false;
    };

    worker_pool() = default;

    void Assign(worker& w, std::function<void()>&& task)
    {
        w.task = std::move(task);
        w.has_task = true;
        w.idle = false;
        w.wake.notify_one();
    }

    // Under the mutex. The new worker starts busy and looks for work before it first waits.
    worker& AddWorker()
    {
        auto added = std::make_unique<worker>();
        worker& w = *added;
        w.thread = std::thread([this, &w] { Loop(w); });
        w.thread.detach();
        workers.push_back(std::move(added));
        started.fetch_add(1);
        return w;
    }

    // Under the mutex: the most recently opened job that still has indices and room for a helper
    // (nested jobs come later, so their owners finish sooner).
    dynamic_job* OpenJob() const
    {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->HasWork())
                return *it;
        return nullptr;
    }

    void Loop(worker& w)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            if (w.has_task)
            {
                std::function<void()> task = std::move(w.task);
                w.has_task = false;
                lock.unlock();
                task();
                task = nullptr;
                lock.lock();
                continue;
            }
            if (dynamic_job* job = OpenJob())
            {
                ++job->helpers_joined;
                job->running.fetch_add(1);
                lock.unlock();
                Help(*job);
                lock.lock();
                continue;
            }
            w.idle = true;
            w.wake.wait(lock, [&] { return w.has_task || !w.idle || OpenJob() != nullptr; });
            w.idle = false;
        }
    }

    static void Help(dynamic_job& job)
    {
        {
            const depth_scope inside;
            // Each participant calls its own copy, as each block of the static split does.
            zvsysthread::index_function own;
            try
            {
                own = *job.f;
            }
            catch (...)
            {
                std::lock_guard<std::mutex> lock(job.mutex);
                if (!job.failure)
                    job.failure = std::current_exception();
            }
            if (own)
                job.Take(own);
        }
        // Notified under the lock: the owner may destroy the job as soon as it sees zero.
        std::lock_guard<std::mutex> lock(job.mutex);
        if (job.running.fetch_sub(1) == 1)
            job.finished.notify_all();
    }

    // Never destroyed: workers may still wait on it while static destructors run, and a forked
    // child leaves its parent's pool (whose threads it does not have) behind.
    static std::atomic<worker_pool*> current;

    std::mutex mutex;
    std::vector<std::unique_ptr<worker>> workers;
    std::vector<dynamic_job*> open;
    std::atomic<uint64> started{0};
};

std::atomic<worker_pool*> worker_pool::current{new worker_pool()};

// Results of the static split's worker blocks, waited for when the caller leaves, by return or by
// exception.
struct block_results
{
    explicit block_results(size_t blocks) : failures(blocks), remaining(blocks) {}

    void Done(size_t block, std::exception_ptr failure)
    {
        std::lock_guard<std::mutex> lock(mutex);
        failures[block] = std::move(failure);
        if (--remaining == 0)
            all_done.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        all_done.wait(lock, [&] { return remaining == 0; });
    }

    std::mutex mutex;
    std::condition_variable all_done;
    std::vector<std::exception_ptr> failures;
    size_t remaining;
};

struct results_waiter
{
    block_results& results;
    ~results_waiter() { results.Wait(); }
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
    // Inside another parallel-for every core is already taken: the blocks run here, in order.
    const uint64 worker_count = t_depth != 0 ? 0 : blocks - 1;

    block_results results(worker_count);
    std::vector<std::function<void()>> tasks;
    tasks.reserve(worker_count);
    for (uint64 i = 0; i < worker_count; ++i)
    {
        const uint64 first = i * block_length;
        const uint64 last = first + block_length;
        tasks.emplace_back(
            [f, first, last, i, &results]() mutable
            {
                std::exception_ptr failure;
                try
                {
                    const depth_scope inside;
                    for (uint64 index = first; index < last; ++index)
                        f(index);
                }
                catch (...)
                {
                    failure = std::current_exception();
                }
                results.Done(size_t(i), std::move(failure));
            });
    }
    {
        const results_waiter waiter{results};
        size_t given = 0;
        try
        {
            if (worker_count != 0)
                worker_pool::Get().RunOnDistinctWorkers(tasks, given);
        }
        catch (...)
        {
            // Blocks that never started are not waited for.
            for (size_t i = given; i < tasks.size(); ++i)
                results.Done(i, nullptr);
            throw;
        }
        const depth_scope inside;
        for (uint64 index = worker_count * block_length; index < count; ++index)
            f(index);
    }
    // The first failing worker in block order wins, once every block has ended.
    for (std::exception_ptr& failure : results.failures)
        if (failure)
            std::rethrow_exception(failure);
}

void zvsysthread::ParallelForDynamic(uint64 count, uint32 threads, const index_function& f)
{
    if (count == 0)
        return;
    const uint64 wanted = threads != 0 ? threads : DefaultThreadCount();
    const uint64 participants = std::min<uint64>(std::max<uint64>(wanted, 1), count);
    if (participants == 1)
    {
        const depth_scope inside;
        for (uint64 index = 0; index < count; ++index)
            f(index);
        return;
    }
    if (!f)
        throw std::bad_function_call();

    dynamic_job job;
    job.f = &f;
    job.count = count;
    job.helpers_wanted = uint32(participants - 1);
    worker_pool& pool = worker_pool::Get();
    pool.Open(job, t_depth == 0);
    {
        const depth_scope inside;
        job.Take(f);
    }
    pool.Close(job);
    if (job.failure)
        std::rethrow_exception(job.failure);
}

uint64 zvsysthread::PoolThreadsStarted()
{
    return worker_pool::Get().Started();
}
