#pragma once
#include <cstddef>
#include <functional>
#include <string>
struct zvtest_child_result
{
    bool exited = false;      // ended by returning from body (or exit)
    int exit_code = -1;       // body's return value when exited
    int signal = 0;           // the signal that ended it, else 0
    bool timed_out = false;   // killed at the time limit
    std::size_t peak_rss_bytes = 0;  // the child's maximum resident set (wait4's ru_maxrss)
};
// Runs body in a forked child and reports how it ended and how much memory it took. The child is
// killed after seconds_limit of wall time, which only guards against a hang. Works in sanitizer builds too (measures RSS instead of
// limiting the address space, which AddressSanitizer reserves in terabytes).
zvtest_child_result zvtest_run_in_child(const std::function<int()>& body, double seconds_limit);
// Runs the named test of this test program again in a new process, with marker_variable set to "1"
// (so the test knows it is the child) and, when variable is given, variable set to value; true when
// it passed within seconds_limit.
bool zvtest_passes_in_own_process(const char* marker_variable, const char* test, const char* variable,
                                  const char* value, double seconds_limit);
