// The magnetic-field and time-zone grid files through the property loader, then checked and looked
// up as the modules do on first use.
#include "foundation/zv2file.h"
#include "navigation/zv_geogrids.h"
#include "zvfuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.zvm", data, size);
    if (path.empty())
        return 0;
    const zvstring file(path.c_str());
    const float64 points[][2] = {{0, 0}, {32768, 32768}, {65535.9, 65535.9}, {-1, 70000}, {NAN, 5}};
    {
        magnetic_field grid;
        zvslist<uint8> bytes;
        if (zv2file::LoadFile(bytes, file, {magnetic_field::StaticTypeInfo(), &grid}, zvstring()))
            zv_magnetic_field::CheckGrid(grid);
        for (const auto& p : points)
            zv_magnetic_field::Lookup(grid, p[0], p[1]);
    }
    {
        time_zones grid;
        zvslist<uint8> bytes;
        if (zv2file::LoadFile(bytes, file, {time_zones::StaticTypeInfo(), &grid}, zvstring()))
            zv_time_zones::CheckGrid(grid);
        for (const auto& p : points)
            zv_time_zones::Lookup(grid, p[0], p[1]);
    }
    return 0;
}
