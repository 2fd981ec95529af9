// The registry file of our Windows-API layer: the input is the file, read through the folder lookup
// the program makes, for fixed keys and for the key named on the input's first line.
#include "shared/system/windows/zvsysmisc.h"
#include "zvfuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Folder();
    if (zvfuzz::WriteTemp("config/zv_registry.conf", data, size).empty())
        return 0;
    zvsysmisc::GetRegistrySoftwareFolder(zvstring("ZV\\Main"));
    zvsysmisc::GetRegistrySoftwareFolder(zvstring(""));
    // The first line's key below "SOFTWARE\" (lines that are not there simply fail the lookup).
    size_t end = 0;
    while (end < size && data[end] != '\n' && data[end] != '=')
        ++end;
    const std::string line(reinterpret_cast<const char*>(data), end);
    if (line.size() > 9 && (line.compare(0, 9, "SOFTWARE\\") == 0 || line.compare(0, 9, "software\\") == 0))
    {
        zvstring key;
        zvstring::AppendUtf8(data + 9, data + end, key, true);
        zvsysmisc::GetRegistrySoftwareFolder(key);
    }
    return 0;
}
