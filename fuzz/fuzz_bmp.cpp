// .bmp pictures through the image reader, both row orders, as the texture loader calls it.
#include "scene_data/zvimage.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.bmp", data, size);
    if (path.empty())
        return 0;
    for (const bool top_down : {false, true})
    {
        zvimage image;
        if (image.LoadBmp(zvstring(path.c_str()), top_down, true) != 1)
            continue;
        // A successful read gives a well-formed picture with exactly its pixel bytes.
        if (!image.IsValid() || uint64(image.pixels.count) != zvimage::ComputeByteCount(image.width, image.height,
                                                                                         image.channels,
                                                                                         image.bits_per_channel))
            __builtin_trap();
    }
    return 0;
}
