// The memory status from sysinfo, with the kernel's estimate of available memory where it has one.
#include "shared/system/winapi/zvwinapi.h"

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace
{
// MemAvailable of /proc/meminfo in bytes (free memory plus what the caches would give back).
bool ReadAvailable(DWORDLONG& bytes)
{
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof(line), file))
    {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1)
        {
            bytes = DWORDLONG(kilobytes) * 1024;
            found = true;
        }
    }
    std::fclose(file);
    return found;
}
}  // namespace

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status)
{
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX))
    {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return FALSE;
    const DWORDLONG unit = info.mem_unit ? info.mem_unit : 1;
    const DWORDLONG total = DWORDLONG(info.totalram) * unit;
    DWORDLONG available = (DWORDLONG(info.freeram) + DWORDLONG(info.bufferram)) * unit;
    ReadAvailable(available);
    if (available > total)
        available = total;
    status->ullTotalPhys = total;
    status->ullAvailPhys = available;
    status->dwMemoryLoad = total > 0 ? DWORD((total - available) * 100 / total) : 0;
    status->ullTotalPageFile = total + DWORDLONG(info.totalswap) * unit;
    status->ullAvailPageFile = available + DWORDLONG(info.freeswap) * unit;
    // The user half of the 48-bit address space, or a lower limit set on the process.
    DWORDLONG address_space = DWORDLONG(1) << 47;
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && DWORDLONG(limit.rlim_cur) < address_space)
        address_space = DWORDLONG(limit.rlim_cur);
    status->ullTotalVirtual = address_space;
    DWORDLONG used = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r"))
    {
        unsigned long long pages = 0;
        if (std::fscanf(file, "%llu", &pages) == 1)
            used = DWORDLONG(pages) * DWORDLONG(sysconf(_SC_PAGESIZE));
        std::fclose(file);
    }
    status->ullAvailVirtual = used < address_space ? address_space - used : 0;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}
