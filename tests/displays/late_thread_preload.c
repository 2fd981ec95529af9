/* Preloaded into a program by a test to play a loaded machine's scheduling, as late as it can be:
 *   ZVTEST_LATE_THREAD=main  after starting a thread through std::thread, the main thread waits
 *                            until that thread has gone as far as it can without it: until it
 *                            ends, or until it waits on a future or an atomic of its own (a wait
 *                            of the C++ library, which goes through syscall). So a thread that
 *                            does not wait for the main thread runs to its end first, whatever
 *                            the machine's speed. ZVTEST_LATE_MS bounds the wait (default 60000);
 *                            a wait that reaches the bound says so on stderr.
 *   ZVTEST_LATE_THREAD=new   every thread the main thread starts sleeps ZVTEST_LATE_MS
 *                            milliseconds (default 300) before it runs its own work.
 * Threads started by other threads are left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/futex.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

typedef int (*create_fn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
typedef long (*syscall_fn)(long, ...);

struct late_start
{
    void* (*routine)(void*);
    void* argument;
};

static long LateMilliseconds(long fallback)
{
    const char* text = getenv("ZVTEST_LATE_MS");
    const long value = text && *text ? strtol(text, NULL, 10) : fallback;
    return value > 0 && value < 600000 ? value : fallback;
}

static void SleepLate(void)
{
    const long ms = LateMilliseconds(300);
    struct timespec span = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&span, &span) != 0)
    {
    }
}

static void* RunLate(void* start)
{
    struct late_start copy = *(struct late_start*)start;
    free(start);
    SleepLate();
    return copy.routine(copy.argument);
}

/* The watched thread: the one the main thread waits for, marked in its own thread-local flag. */
static pthread_mutex_t watch_mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t watch_changed = PTHREAD_COND_INITIALIZER;
static int watch_settled = 1;
static __thread int watched;

static void Settle(void)
{
    pthread_mutex_lock(&watch_mutex);
    watch_settled = 1;
    pthread_cond_broadcast(&watch_changed);
    pthread_mutex_unlock(&watch_mutex);
}

static void* RunWatched(void* start)
{
    struct late_start copy = *(struct late_start*)start;
    free(start);
    watched = 1;
    void* result = copy.routine(copy.argument);
    watched = 0;
    Settle();
    return result;
}

/* The C++ library's futex waits (futures, atomic waits) go through here: a watched thread that
 * starts one has gone as far as it can alone. */
long syscall(long number, ...)
{
    static syscall_fn next;
    if (!next)
        next = (syscall_fn)dlsym(RTLD_NEXT, "syscall");
    va_list list;
    va_start(list, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(list, long);
    va_end(list);
    if (watched && number == SYS_futex)
    {
        const int command = (int)a[1] & FUTEX_CMD_MASK;
        if (command == FUTEX_WAIT || command == FUTEX_WAIT_BITSET)
            Settle();
    }
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

static int StartedThroughStdThread(void* (*routine)(void*))
{
    Dl_info info;
    return dladdr((void*)routine, &info) != 0 && info.dli_fname && strstr(info.dli_fname, "libstdc++") != NULL;
}

static void WaitForWatched(void)
{
    const long ms = LateMilliseconds(60000);
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L)
    {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    int result = 0;
    pthread_mutex_lock(&watch_mutex);
    while (!watch_settled && result != ETIMEDOUT)
        result = pthread_cond_timedwait(&watch_changed, &watch_mutex, &until);
    const int settled = watch_settled;
    watch_settled = 1;
    pthread_mutex_unlock(&watch_mutex);
    if (!settled)
        fprintf(stderr, "late thread: the started thread neither ended nor waited within %ld ms\n", ms);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument)
{
    static create_fn next;
    if (!next)
        next = (create_fn)dlsym(RTLD_NEXT, "pthread_create");
    const char* side = getenv("ZVTEST_LATE_THREAD");
    const int from_main = syscall(SYS_gettid) == getpid();
    if (!from_main || !side)
        return next(thread, attributes, routine, argument);
    const int late_new = strcmp(side, "new") == 0;
    const int late_main = strcmp(side, "main") == 0 && StartedThroughStdThread(routine);
    if (!late_new && !late_main)
        return next(thread, attributes, routine, argument);
    struct late_start* start = malloc(sizeof(*start));
    if (!start)
        return next(thread, attributes, routine, argument);
    start->routine = routine;
    start->argument = argument;
    if (late_main)
    {
        pthread_mutex_lock(&watch_mutex);
        watch_settled = 0;
        pthread_mutex_unlock(&watch_mutex);
    }
    const int result = next(thread, attributes, late_main ? RunWatched : RunLate, start);
    if (result != 0)
    {
        free(start);
        if (late_main)
            Settle();
        return result;
    }
    if (late_main)
        WaitForWatched();
    return result;
}
