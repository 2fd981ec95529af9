// BC1 (DXT1), BC3 (DXT5), BC4 and BC5 encoding of one texture level. Colour blocks go through
// libsquish; single-channel blocks (BC4, both halves of BC5, the DXT5 alpha block) through our own
// fitter, which searches both interpolation modes more widely than libsquish does.
//
// The block kit this replaces took its source pixels in the byte orders below; SaveTexture exchanges
// bytes before the call so that the encoded channels come out in picture order. The orders are kept
// here so that a level handed over without the exchange (target 3) encodes as it always did.
#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "scene_data/zvbc4_fit.h"
#include "scene_data/zvtexture_types.h"
#include "shared/system/windows/zvsysthread.h"

#include <squish.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace
{
// Source layouts (bytes per pixel, and which stored byte feeds red, green, blue and alpha).
enum source_format : int32
{
    source_rgba = 3,  // r g b a
    source_bgra = 4,  // b g r a
    source_bgr = 5,   // b g r
    source_gr = 7,    // g r
    source_r = 8,     // r
};

// Destinations and their squish flags.
enum destination_format : int32
{
    destination_bc4 = 42,
    destination_bc5 = 43,
    destination_dxt1 = 47,
    destination_dxt5 = 49,
};

// Kit error codes of the "compression returned an error" line.
constexpr int32 kErrorSourceTooSmall = 2;
constexpr int32 kErrorUnsupportedSource = 4;

constexpr uint32 kMaxThreads = 8;
// Blocks between two questions whether the caller gives the level up.
constexpr uint32 kAbandonBlocks = 64;

// Colour through libsquish: DXT5's colour block does not depend on alpha, which is refitted after.
int32 SquishFlags(int32 destination)
{
    return destination == destination_dxt5 ? (squish::kDxt5 | squish::kColourClusterFit)
                                           : (squish::kDxt1 | squish::kColourClusterFit);
}

// One channel of a block's rgba pixels into 16 values.
void Channel(const uint8* rgba, int channel, uint8* values)
{
    for (int i = 0; i < 16; ++i)
        values[i] = rgba[4 * i + channel];
}

uint32 SourceBytesPerPixel(int32 source)
{
    switch (source)
    {
    case source_rgba:
    case source_bgra:
        return 4;
    case source_bgr:
        return 3;
    case source_gr:
        return 2;
    default:
        return 1;
    }
}

// One stored pixel to r, g, b, a as squish reads them.
void ToRgba(int32 source, const uint8* in, uint8* out)
{
    switch (source)
    {
    case source_rgba:
        std::memcpy(out, in, 4);
        break;
    case source_bgra:
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
        break;
    case source_bgr:
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
        break;
    case source_gr:
        out[0] = in[1];
        out[1] = in[0];
        out[2] = 0;
        out[3] = 255;
        break;
    default:
        out[0] = in[0];
        out[1] = 0;
        out[2] = 0;
        out[3] = 255;
        break;
    }
}
}  // namespace

bool zvimage::CompressBlocks(int32 target, texture_payload& payload, int32& format,
                             const std::function<bool()>* abandon) const
{
    namespace tt = zvtexture_types;
    int32 source = source_rgba;
    int32 destination = destination_dxt1;
    if (target == 2)
    {
        source = source_gr;
        destination = destination_bc5;
        format = tt::type_rg_rgtc2;
    }
    else if (channels == 3)
    {
        source = source_bgr;
        destination = destination_dxt1;
        format = tt::type_rgb_s3tc_dxt1;
    }
    else if (channels == 4)
    {
        source = source_bgra;
        destination = destination_dxt5;
        format = tt::type_rgba_s3tc_dxt5;
    }
    else if (channels == 1)
    {
        source = source_r;
        destination = destination_bc4;
        format = tt::type_r_rgtc1;
    }

    // The kit read its source as whole pixels of its own layout: it needs the image's pixels to be
    // exactly that layout, or at least as many bytes (BC5 reads the first two bytes of each pixel).
    int32 error = 0;
    const uint32 source_bytes = SourceBytesPerPixel(source);
    const uint64 pixel_count = uint64(width) * height;
    if (bits_per_channel != 8 || (source == source_rgba && channels != 4))
        error = kErrorUnsupportedSource;
    else if (pixel_count == 0 || channels < source_bytes || uint64(pixels.count) < pixel_count * channels)
        error = kErrorSourceTooSmall;
    if (error != 0)
    {
        zvlog::Print(false, "texture-compress", "compression returned an error %d\n", error);
        return false;
    }

    const int32 flags = SquishFlags(destination);
    const uint32 blocks_x = (width + 3) / 4;
    const uint32 blocks_y = (height + 3) / 4;
    const uint32 block_bytes = (destination == destination_bc4 || destination == destination_dxt1) ? 8 : 16;
    std::vector<uint8> blocks(uint64(blocks_x) * blocks_y * block_bytes);
    // The pixel stride is the image's own; the kit's layout decides which bytes of a pixel are read.
    const uint32 stride = channels;
    const uint32 threads = std::min(kMaxThreads, zvsysthread::DefaultThreadCount());
    std::atomic<bool> abandoned{false};
    // Whether the caller gives the level up; asked every kAbandonBlocks blocks, which costs nothing
    // beside the blocks and answers within a fraction of a row on the slowest fits.
    const auto give_up = [&] {
        if (abandoned.load(std::memory_order_relaxed))
            return true;
        if (!abandon || !(*abandon)())
            return false;
        abandoned.store(true, std::memory_order_relaxed);
        return true;
    };
    zvsysthread::ParallelForDynamic(blocks_y, threads, [&](uint64 by) {
        uint8 rgba[64];
        for (uint32 bx = 0; bx < blocks_x; ++bx)
        {
            if (bx % kAbandonBlocks == 0 && give_up())
                return;
            // Pixels outside the level are masked out, so edge blocks fit only the pixels they have.
            int32 mask = 0;
            std::memset(rgba, 0, sizeof(rgba));
            for (uint32 y = 0; y < 4; ++y)
            {
                const uint64 py = by * 4 + y;
                for (uint32 x = 0; x < 4; ++x)
                {
                    const uint64 px = uint64(bx) * 4 + x;
                    if (px >= width || py >= height)
                        continue;
                    ToRgba(source, pixels.items + (py * width + px) * stride, rgba + 16 * y + 4 * x);
                    mask |= 1 << (4 * y + x);
                }
            }
            uint8* block = blocks.data() + (by * blocks_x + bx) * block_bytes;
            uint8 values[16];
            switch (destination)
            {
            case destination_bc4:
                Channel(rgba, 0, values);
                zvbc4fit::EncodeBlock(values, uint32(mask), block);
                break;
            case destination_bc5:
                Channel(rgba, 0, values);
                zvbc4fit::EncodeBlock(values, uint32(mask), block);
                Channel(rgba, 1, values);
                zvbc4fit::EncodeBlock(values, uint32(mask), block + 8);
                break;
            case destination_dxt5:
                squish::CompressMasked(rgba, mask, block, flags);
                Channel(rgba, 3, values);
                zvbc4fit::EncodeBlock(values, uint32(mask), block);
                break;
            default:
                squish::CompressMasked(rgba, mask, block, flags);
                break;
            }
        }
    });

    if (abandoned.load() || !AppendBytes(payload.bytes, blocks.data(), blocks.size()))
        return false;
    ++payload.level_count;
    return true;
}
