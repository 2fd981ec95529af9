#pragma once
// Reading single samples of loaded source images, which come as 8- or 16-bit pictures.
#include "foundation/zvtypes.h"
#include "scene_data/zvimage.h"

#include <cstring>

namespace convert_samples
{
// An image whose pixels hold every byte its numbers promise, in a sample size we read.
inline bool Readable(const zvimage& image)
{
    return image.IsValid() && (image.bits_per_channel == 8 || image.bits_per_channel == 16) &&
           uint64(image.pixels.count) >=
               zvimage::ComputeByteCount(image.width, image.height, image.channels, image.bits_per_channel);
}

// One channel of pixel (x, y) at its own precision (0..255 or 0..65535).
inline uint32 Raw(const zvimage& image, uint64 x, uint64 y, uint32 channel)
{
    const uint64 index = (y * image.width + x) * image.channels + channel;
    if (image.bits_per_channel == 8)
        return image.pixels.items[index];
    uint16 value = 0;
    std::memcpy(&value, image.pixels.items + index * 2, 2);
    return value;
}

// One channel of pixel (x, y) as a byte; 16-bit samples give their high byte.
inline uint8 Byte(const zvimage& image, uint64 x, uint64 y, uint32 channel)
{
    const uint32 value = Raw(image, x, y, channel);
    return image.bits_per_channel == 8 ? uint8(value) : uint8(value >> 8);
}
}  // namespace convert_samples
