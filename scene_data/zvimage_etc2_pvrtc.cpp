// ETC2 and PVRTC level chains over the engine's own block encoders.
#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "scene_data/zvetc2.h"
#include "scene_data/zvpvrtc.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
bool HasEightBitPixels(const zvimage& image)
{
    return image.bits_per_channel == 8 && image.IsValid() && image.width <= uint32(INT_MAX) &&
           image.height <= uint32(INT_MAX) &&
           uint64(image.pixels.count) >= zvimage::ComputeByteCount(image.width, image.height, image.channels, 8);
}
}  // namespace

bool zvimage::CompressEtc2(texture_payload& payload) const
{
    if ((channels != 3 && channels != 4) || !HasEightBitPixels(*this))
        return false;
    const bool alpha = channels == 4;
    std::vector<uint8> output;
    int32 levels = 0;
    uint32 level_width = width;
    uint32 level_height = height;
    for (;;)
    {
        // Every level after the first is resampled from the input, not from the level before.
        zvimage resized;
        const zvimage* level = this;
        if (levels > 0)
        {
            resized = Resized(level_width, level_height, true);
            if (!resized.IsValid())
                return false;
            level = &resized;
        }
        // The encoder pads sides that are not whole blocks: 2 repeats its pair, 1 its pixel, any
        // other side its last column or row.
        const uint64 offset = output.size();
        output.resize(offset + zvetc2::LevelSize(int(level_width), int(level_height), alpha));
        const bool encoded =
            alpha ? zvetc2::EncodeRgba8(level->pixels.items, int(channels), int(level_width), int(level_height),
                                        output.data() + offset)
                  : zvetc2::EncodeRgb8(level->pixels.items, int(channels), int(level_width), int(level_height),
                                       output.data() + offset);
        if (!encoded)
            return false;
        ++levels;
        if (level_width == 1 && level_height == 1)
            break;
        level_width = std::max(1u, level_width / 2);
        level_height = std::max(1u, level_height / 2);
    }
    if (!AppendBytes(payload.bytes, output.data(), output.size()))
        return false;
    payload.level_count = levels;
    return true;
}

bool zvimage::CompressPvrtc(uint32 source_channels, bool all_levels, bool two_bpp, texture_payload& payload) const
{
    if (channels != 4 || !HasEightBitPixels(*this))
        return false;
    // PVRTC version 1 has no layout for other sides; an unencoded level would be stored as garbage.
    if (!zvpvrtc::IsEncodable(int(width), int(height)))
    {
        zvlog::Print(true, "texture-compress", "(pvrtc needs sides that are powers of two, not %ux%u)\n", width,
                     height);
        return false;
    }
    const bool alpha = source_channels == 4;
    std::vector<uint8> output;
    int32 levels = 0;
    uint32 level_width = width;
    uint32 level_height = height;
    for (;;)
    {
        zvimage resized;
        const zvimage* level = this;
        if (levels > 0)
        {
            resized = Resized(level_width, level_height, false);
            if (!resized.IsValid())
                return false;
            level = &resized;
        }
        const uint64 offset = output.size();
        output.resize(offset + zvpvrtc::LevelSize(int(level_width), int(level_height), two_bpp));
        if (!zvpvrtc::Encode(level->pixels.items, int(level_width), int(level_height), two_bpp, alpha,
                             output.data() + offset))
            return false;
        ++levels;
        if (!all_levels || (level_width == 1 && level_height == 1))
            break;
        level_width = std::max(1u, level_width / 2);
        level_height = std::max(1u, level_height / 2);
    }
    if (!AppendBytes(payload.bytes, output.data(), output.size()))
        return false;
    payload.level_count = levels;
    zvlog::Print(false, "texture-compress", "%d %d -> %d %u\n", int32(width), int32(height), levels,
                 uint32(payload.bytes.count));
    return true;
}
