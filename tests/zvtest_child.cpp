/*
 * Runs test code in a forked child under a wall-time limit and reports its exit code, ending
 * signal, timeout and peak memory. The parent polls wait4 without blocking, sleeping longer each
 * round, so a fast child is reaped quickly and a slow one costs little. The second function uses
 * it to run this same test program again, filtered to one test, with environment variables set
 * before exec.
 */
#include "zvtest_child.h"

#include <cstdlib>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

zvtest_child_result zvtest_run_in_child(const std::function<int()>& body, double seconds_limit)
{
    zvtest_child_result result;
    // Buffered output would otherwise be written twice, once by each process.
    std::fflush(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds_limit);
    const pid_t pid = fork();
    // A failed fork leaves exited false, so zvtest_passes_in_own_process reports a failure.
    if (pid < 0)
        return result;
    if (pid == 0)
    {
        const int code = body();
        std::fflush(nullptr);
        // _exit: the parent's atexit handlers (test framework, leak checker) must not run here.
        _exit(code & 0xff);
    }

    int status = 0;
    rusage usage{};
    // Pauses double from 100 microseconds while below 10 ms: 0.1, 0.2, ... 6.4, then 12.8 ms,
    // which stays.
    long pause_ns = 100000;
    for (;;)
    {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        // EINTR just retries; any other error kills the child and returns without reading its
        // status.
        if (done < 0 && errno != EINTR)
        {
            kill(pid, SIGKILL);
            return result;
        }
        if (!result.timed_out && std::chrono::steady_clock::now() >= deadline)
        {
            result.timed_out = true;
            kill(pid, SIGKILL);
            // The killed child is reaped by the blocking wait below.
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR)
            {
            }
            break;
        }
        timespec pause{0, pause_ns};
        nanosleep(&pause, nullptr);
        if (pause_ns < 10000000)
            pause_ns *= 2;
    }
    result.peak_rss_bytes = std::size_t(usage.ru_maxrss) * 1024;  // Linux reports kilobytes
    // A child killed at the limit ends by SIGKILL, so it reports both timed_out and signal.
    if (WIFEXITED(status))
    {
        result.exited = true;
        result.exit_code = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

bool zvtest_passes_in_own_process(const char* marker_variable, const char* test, const char* variable,
                                  const char* value, double seconds_limit)
{
    const zvtest_child_result result = zvtest_run_in_child(
        [=] {
            // Set in the child before exec, so the new image inherits them.
            setenv(marker_variable, "1", 1);
            if (variable)
                setenv(variable, value, 1);
            const std::string filter = std::string("--gtest_filter=") + test;
            // Re-executes the running binary; execl returns only on failure, and 127 then makes
            // the result false.
            execl("/proc/self/exe", "zvtest_child", filter.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        seconds_limit);
    return result.exited && result.exit_code == 0;
}
