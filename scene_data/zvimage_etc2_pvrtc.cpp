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

// Encodes the level chain down to 1 x 1 (or the first level only) into the payload. Every level
// after the first is resampled from the input, not from the level before.
// level_size(w, h) gives a level's bytes; encode(pixels, w, h, out) writes them.
template <typename LevelSize, typename Encode>
bool EncodeChain(const zvimage& image, bool lanczos, bool all_levels, LevelSize level_size, Encode encode,
                 zvimage::texture_payload& payload, const std::function<bool()>* abandon)
{
    std::vector<uint8> output;
    int32 levels = 0;
    uint32 level_width = image.width;
    uint32 level_height = image.height;
    for (;;)
    {
        if (abandon && (*abandon)())
            return false;
        zvimage resized;
        const zvimage* level = &image;
        if (levels > 0)
        {
            resized = image.Resized(level_width, level_height, lanczos);
            if (!resized.IsValid())
                return false;
            level = &resized;
        }
        const uint64 offset = output.size();
        output.resize(offset + level_size(int(level_width), int(level_height)));
        if (!encode(level->pixels.items, int(level_width), int(level_height), output.data() + offset))
            return false;
        ++levels;
        if (!all_levels || (level_width == 1 && level_height == 1))
            break;
        level_width = std::max(1u, level_width / 2);
        level_height = std::max(1u, level_height / 2);
    }
    if (!zvimage::AppendBytes(payload.bytes, output.data(), output.size()))
        return false;
    payload.level_count = levels;
    return true;
}
}  // namespace

bool zvimage::CompressEtc2(texture_payload& payload, const std::function<bool()>* abandon) const
{
    if ((channels != 3 && channels != 4) || !HasEightBitPixels(*this))
        return false;
    const bool alpha = channels == 4;
    const int source_channels = int(channels);
    // The encoder pads sides that are not whole blocks: 2 repeats its pair, 1 its pixel, any other
    // side its last column or row.
    return EncodeChain(
        *this, true, true, [alpha](int w, int h) { return zvetc2::LevelSize(w, h, alpha); },
        [alpha, source_channels](const uint8* pixels, int w, int h, uint8* out) {
            return alpha ? zvetc2::EncodeRgba8(pixels, source_channels, w, h, out)
                         : zvetc2::EncodeRgb8(pixels, source_channels, w, h, out);
        },
        payload, abandon);
}

bool zvimage::CompressPvrtc(uint32 source_channels, bool all_levels, bool two_bpp, texture_payload& payload,
                            const std::function<bool()>* abandon) const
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
    const bool encoded = EncodeChain(
        *this, false, all_levels, [two_bpp](int w, int h) { return zvpvrtc::LevelSize(w, h, two_bpp); },
        [two_bpp, alpha](const uint8* pixels, int w, int h, uint8* out) {
            return zvpvrtc::Encode(pixels, w, h, two_bpp, alpha, out);
        },
        payload, abandon);
    if (!encoded)
        return false;
    zvlog::Print(false, "texture-compress", "%d %d -> %d %u\n", int32(width), int32(height), payload.level_count,
                 uint32(payload.bytes.count));
    return true;
}
