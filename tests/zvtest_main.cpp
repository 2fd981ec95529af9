// Test entry: every suite runs inside a fresh temporary folder, with the home, configuration,
// documents and registry locations pointed into it, so that no test touches the user's files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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

    testing::InitGoogleTest(&argc, argv);
    if (const char* limit = std::getenv("ZVTEST_TEST_TIMEOUT"); limit && std::atoi(limit) > 0)
        testing::UnitTest::GetInstance()->listeners().Append(new test_time_limit(unsigned(std::atoi(limit))));
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}
