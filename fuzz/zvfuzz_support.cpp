/*
 * Folder makes the per-process folder on first use, and WriteTemp writes each file into it.
 * SplitFiles returns views into the caller's bytes, so its pieces live only as long as that input.
 */
#include "zvfuzz_support.h"

#include "foundation/zvlog.h"
#include "foundation/zvstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

// A reader that asks for more memory than there is must see null and take its failure path.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace zvfuzz
{
namespace
{
// mkdtemp rewrites the XXXXXX in place, so the returned string is the real folder name; failure
// aborts because no target can run without the folder.
std::string MakeFolder()
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zvfuzz.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        std::perror("zvfuzz: mkdtemp");
        std::abort();
    }
    const fs::path root = pattern;
    std::error_code ignored;
    fs::create_directories(root / "home" / "Documents", ignored);
    fs::create_directories(root / "config", ignored);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root / "home" / "Documents").c_str(), 1);
    setenv("ZV_REGISTRY_FILE", (root / "config" / "zv_registry.conf").c_str(), 1);
    if (chdir(root.c_str()) != 0)
        std::abort();
    zvlog::SetFileName(zvstring("/dev/null"));
    return pattern;
}
}  // namespace

const std::string& Folder()
{
    // Never destroyed, so the exit handler can still read it.
    static const std::string* folder = [] {
        auto* made = new std::string(MakeFolder());
        // Registered once, on first use; the handler's call to Folder returns the stored name
        // without making a new folder.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return made;
    }();
    return *folder;
}

std::string WriteTemp(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    // Empty input skips fwrite, so a null data pointer is never passed; fclose is checked because
    // buffered write errors can appear only on close.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return std::string();
    return path;
}

std::vector<std::string_view> SplitFiles(const uint8_t* data, size_t size, size_t max_pieces)
{
    std::vector<std::string_view> pieces;
    const char* at = reinterpret_cast<const char*>(data);
    size_t left = size;
    // Stops after max_pieces - 1 cuts so the last piece keeps the rest: "a\n----\nb\n----\nc" with
    // max_pieces 2 gives "a" and "b\n----\nc"; max_pieces 0 or 1 gives the whole input.
    while (left > 0 && pieces.size() + 1 < max_pieces)
    {
        // memmem, which libFuzzer watches, so that it learns the separator.
        const void* found = memmem(at, left, kFileSeparator.data(), kFileSeparator.size());
        if (!found)
            break;
        const size_t length = size_t(static_cast<const char*>(found) - at);
        pieces.emplace_back(at, length);
        at += length + kFileSeparator.size();
        left -= length + kFileSeparator.size();
    }
    // Empty input, or input ending in the separator, gets an empty last piece built from a
    // literal, not a possibly null pointer.
    pieces.emplace_back(left > 0 ? at : "", left);
    return pieces;
}
}  // namespace zvfuzz
