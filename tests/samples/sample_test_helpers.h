#pragma once
// What the sample suites share: a folder's files by relative path, and little-endian fields.
#include "foundation/zvtypes.h"
#include "tests/zvtest_support.h"

#include <filesystem>
#include <map>
#include <string>

namespace sample_test
{
// Every file under the folder by its relative path.
inline std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).generic_string()] =
                zvtest::ReadFile(entry.path().string());
    return files;
}

// The files expected, with the record the converter keeps beside each texture of what it was made
// from (".<name>.qtx.sources" in the texture's folder).
template <typename Set>
Set WithTextureRecords(const Set& files)
{
    Set all = files;
    for (const std::string& file : files)
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".qtx") == 0)
        {
            const size_t slash = file.rfind('/');
            const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
            all.insert(file.substr(0, leaf) + "." + file.substr(leaf) + ".sources");
        }
    return all;
}

// The unsigned little-endian number of count bytes at the offset.
inline uint32 Little(const std::string& bytes, size_t at, int count)
{
    uint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | uint8(bytes[at + i]);
    return value;
}
}  // namespace sample_test
