#pragma once
// The picture targets' common body: the input as a file of the reader's kind, read in both row
// orders as the texture loader calls it.
#include "scene_data/zvimage.h"
#include "zvfuzz_support.h"

namespace zvfuzz
{
using image_reader = int32 (zvimage::*)(const zvstring& path, bool top_down, bool verbose);

inline int ReadImage(const uint8_t* data, size_t size, const char* file_name, image_reader read)
{
    const std::string path = WriteTemp(file_name, data, size);
    if (path.empty())
        return 0;
    for (const bool top_down : {false, true})
    {
        zvimage image;
        if ((image.*read)(zvstring(path.c_str()), top_down, true) != 1)
            continue;
        // A successful read gives a well-formed picture with exactly its pixel bytes.
        if (!image.IsValid() || uint64(image.pixels.count) != zvimage::ComputeByteCount(image.width, image.height,
                                                                                         image.channels,
                                                                                         image.bits_per_channel))
            __builtin_trap();
    }
    return 0;
}
}  // namespace zvfuzz
