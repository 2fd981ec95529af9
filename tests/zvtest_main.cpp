// Test entry: every suite runs inside a fresh temporary folder, with the home, configuration,
// documents and registry locations pointed into it, so that no test touches the user's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Under AddressSanitizer, an exhausted heap must come back as null so the engine's failure paths run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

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
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}
