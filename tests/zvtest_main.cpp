// Test entry: every suite runs inside a fresh temporary folder, with the home, configuration,
// documents and registry locations pointed into it, so that no test touches the user's files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// Under AddressSanitizer, an exhausted heap must come back as null so the engine's failure paths run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace
{
// The line written when a test runs over its limit, made before the test starts: the signal
// handler may only write it out.
char g_overrun_line[1024];
int g_overrun_length = 0;

void OnOverrun(int)
{
    if (write(2, g_overrun_line, size_t(g_overrun_length)) < 0)
    {
    }
    _exit(124);
}

// Every test has a time limit (ZVTEST_TEST_TIMEOUT seconds): ctest runs a source file's tests in one
// process, and a test that hangs must fail by its own name, not as the whole group. The limit only
// guards against a hang. A forked child does not inherit the alarm.
class test_time_limit : public testing::EmptyTestEventListener
{
public:
    explicit test_time_limit(unsigned seconds_) : seconds(seconds_) { std::signal(SIGALRM, OnOverrun); }

    void OnTestStart(const testing::TestInfo& test) override
    {
        g_overrun_length = std::snprintf(g_overrun_line, sizeof(g_overrun_line),
                                         "\n[  TIMEOUT ] %s.%s did not end within its limit of %u seconds\n",
                                         test.test_suite_name(), test.name(), seconds);
        if (g_overrun_length < 0 || g_overrun_length >= int(sizeof(g_overrun_line)))
            g_overrun_length = int(std::strlen(g_overrun_line));
        alarm(seconds);
    }
    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }

private:
    unsigned seconds;
};

// The CPU seconds this process and the children it waited for have used so far.
double CpuSeconds()
{
    double seconds = 0.0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN})
    {
        rusage usage{};
        if (getrusage(who, &usage) == 0)
            seconds += double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec) +
                       1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    return seconds;
}

// The cost record that scripts/ci-cost.sh reads (ZVTEST_CPU_RECORD, set by ctest): for every test
// and for the whole group, its CPU seconds beside the time limit it runs under, so that the report
// can name a test whose limit a machine loaded to five times its cores would reach. One line per
// write, appended, so that groups running side by side do not mix their lines.
class cpu_record : public testing::EmptyTestEventListener
{
public:
    cpu_record(std::string path_, std::string group_, unsigned test_limit_, unsigned group_limit_)
        : path(std::move(path_)), group(std::move(group_)), test_limit(test_limit_), group_limit(group_limit_)
    {
    }

    void OnTestStart(const testing::TestInfo&) override { test_start = CpuSeconds(); }
    void OnTestEnd(const testing::TestInfo& test) override
    {
        Write("test", group + ":" + test.test_suite_name() + "." + test.name(), CpuSeconds() - test_start, test_limit);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { Write("group", group, CpuSeconds(), group_limit); }

private:
    void Write(const char* kind, const std::string& name, double seconds, unsigned limit) const
    {
        const std::string line = std::string(kind) + " " + name + " " + std::to_string(seconds) + " " +
                                 std::to_string(limit) + "\n";
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (file < 0)
            return;
        if (write(file, line.data(), line.size()) < 0)
        {
        }
        close(file);
    }

    std::string path, group;
    unsigned test_limit = 0, group_limit = 0;
    double test_start = 0.0;
};

// The exit code of a run whose every test was skipped.
constexpr int kAllSkipped = 77;

unsigned EnvironmentNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? unsigned(std::atoi(text)) : 0u;
}
}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zvtest.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 2;
    const fs::path root = pattern;
    for (const char* sub : {"home", "home/Documents", "config", "work"})
        fs::create_directories(root / sub);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root / "home/Documents").c_str(), 1);
    setenv("ZV_REGISTRY_FILE", (root / "config/zv_registry.conf").c_str(), 1);
    setenv("ZVTEST_ROOT", root.c_str(), 1);
    // A display of its own, when ctest allotted one ("id:<display number>,slots:1").
    if (const char* allotted = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS"))
    {
        const std::string text = allotted;
        const size_t start = text.find("id:");
        if (start != std::string::npos)
        {
            const std::string id = text.substr(start + 3, text.find(',', start) - start - 3);
            setenv("DISPLAY", (":" + id).c_str(), 1);
        }
    }
    // Sound tests use OpenAL Soft's null device unless a test asks for another.
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (chdir((root / "work").c_str()) != 0)
        return 2;

    // Read before the tests run: a test may set its own environment.
    const char* record = std::getenv("ZVTEST_CPU_RECORD");
    const char* group = std::getenv("ZVTEST_GROUP");
    const std::string record_path = record ? record : "", group_name = group ? group : "";

    testing::InitGoogleTest(&argc, argv);
    const unsigned test_limit = EnvironmentNumber("ZVTEST_TEST_TIMEOUT");
    if (test_limit > 0)
        testing::UnitTest::GetInstance()->listeners().Append(new test_time_limit(test_limit));
    if (!record_path.empty() && !group_name.empty())
        testing::UnitTest::GetInstance()->listeners().Append(
            new cpu_record(record_path, group_name, test_limit, EnvironmentNumber("ZVTEST_GROUP_TIMEOUT")));
    int result = RUN_ALL_TESTS();
    // Every test that ran was skipped (no display, no GL): ctest reports the group skipped, not
    // passed (the groups' SKIP_RETURN_CODE, tests/zv_test_groups.cmake).
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (result == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        result = kAllSkipped;
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}
