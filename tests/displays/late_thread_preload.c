/* Preloaded into a program by a test to play a loaded machine's scheduling: every thread the main
 * thread starts makes one side late by ZVTEST_LATE_MS milliseconds (default 300).
 *   ZVTEST_LATE_THREAD=main  the main thread sleeps right after the start (it reads its first
 *                            answer from the new thread late);
 *   ZVTEST_LATE_THREAD=new   the new thread sleeps before it runs its own work.
 * Threads started by other threads are left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

typedef int (*create_fn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

struct late_start
{
    void* (*routine)(void*);
    void* argument;
};

static long LateMilliseconds(void)
{
    const char* text = getenv("ZVTEST_LATE_MS");
    const long value = text && *text ? strtol(text, NULL, 10) : 300;
    return value > 0 && value < 60000 ? value : 300;
}

static void SleepLate(void)
{
    const long ms = LateMilliseconds();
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

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument)
{
    static create_fn next;
    if (!next)
        next = (create_fn)dlsym(RTLD_NEXT, "pthread_create");
    const char* side = getenv("ZVTEST_LATE_THREAD");
    const int from_main = syscall(SYS_gettid) == getpid();
    if (!from_main || !side)
        return next(thread, attributes, routine, argument);
    if (strcmp(side, "new") == 0)
    {
        struct late_start* start = malloc(sizeof(*start));
        if (!start)
            return next(thread, attributes, routine, argument);
        start->routine = routine;
        start->argument = argument;
        const int result = next(thread, attributes, RunLate, start);
        if (result != 0)
            free(start);
        return result;
    }
    const int result = next(thread, attributes, routine, argument);
    if (result == 0 && strcmp(side, "main") == 0)
        SleepLate();
    return result;
}
