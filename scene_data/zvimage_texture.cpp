// Texture encoding: the target dispatch, the level loop of the uncompressed and BC targets, and the
// .qtx and .qtc outputs.
#include "scene_data/zvimage.h"

#include "foundation/zvcompress.h"
#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "scene_data/zvtexture.h"
#include "shared/system/windows/zvsysfile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
namespace tt = zvtexture_types;

constexpr int32 kQtcCompressionMethod = 1;
constexpr int32 kQtcCompressionLevel = 3;
constexpr uint32 kQtcDictionaryLog2 = 21;

// The counter is shared by the converter's parallel jobs.
void CountError(int32& counter) { std::atomic_ref<int32>(counter).fetch_add(1, std::memory_order_relaxed); }

bool WritesContainer(int32 target)
{
    return (target >= 6 && target <= 9) || target == 12 || target == 13;
}

// The byte exchange before BC encoding: first and third byte of 3 and 4 channels, both bytes of 2.
void ExchangeBytes(zvimage& level)
{
    const uint64 count = uint64(level.width) * level.height;
    uint8* p = level.pixels.items;
    if (level.channels >= 3)
    {
        for (uint64 i = 0; i < count; ++i, p += level.channels)
            std::swap(p[0], p[2]);
    }
    else if (level.channels == 2)
    {
        for (uint64 i = 0; i < count; ++i, p += 2)
            std::swap(p[0], p[1]);
    }
}

// The first two channels of a 3- or 4-channel image: what BC5 stores of it.
zvimage FirstTwoChannels(const zvimage& image)
{
    zvimage two(image.width, image.height, 2, 8, image.name);
    const uint64 count = uint64(image.width) * image.height;
    if (uint64(two.pixels.count) != count * 2)
        return zvimage();
    for (uint64 i = 0; i < count; ++i)
    {
        two.pixels.items[2 * i] = image.pixels.items[i * image.channels];
        two.pixels.items[2 * i + 1] = image.pixels.items[i * image.channels + 1];
    }
    return two;
}

void PutLe32(uint8* at, uint32 value)
{
    at[0] = uint8(value);
    at[1] = uint8(value >> 8);
    at[2] = uint8(value >> 16);
    at[3] = uint8(value >> 24);
}

void LogChannelError(uint32 channels)
{
    zvlog::Print(true, "texture-compress", "(wrong number of incomponents=%d)\n", int32(channels));
}
}  // namespace

bool zvimage::AppendBytes(zvslist<uint8>& list, const uint8* bytes, uint64 count)
{
    if (count == 0)
        return true;
    const uint64 needed = uint64(list.count) + count;
    if (needed > list.capacity)
    {
        const uint64 grown = std::max(needed, zvslist<uint8>::GrownCapacity(list.capacity));
        auto* moved = static_cast<uint8*>(zvmemory::Reallocate(list.items, grown, "zvslist"));
        if (!moved)
            return false;
        list.items = moved;
        list.capacity = grown;
    }
    std::memcpy(list.items + list.count, bytes, count);
    list.count = int64(needed);
    return true;
}

void zvimage::ComputeZeroPixelMap(uint8 (&map)[8]) const
{
    std::memset(map, 0, sizeof(map));
    const uint64 stride = uint64(channels) * (bits_per_channel / 8);
    if (width < 8 || height < 8 || stride == 0 || uint64(pixels.count) < stride * width * height)
        return;
    const uint32 band_height = height / 8;
    const uint32 cell_width = width / 8;
    for (uint32 i = 0; i < 8; ++i)
    {
        const uint32 first_row = uint32(uint64(height) * i / 8);
        for (uint32 c = 0; c < 8; ++c)
        {
            const uint32 first_column = uint32(uint64(width) * c / 8);
            bool zero = false;
            for (uint32 y = first_row; y < first_row + band_height && !zero; ++y)
            {
                const uint8* row = pixels.items + (uint64(y) * width + first_column) * stride;
                for (uint32 x = 0; x < cell_width; ++x)
                {
                    if (row[x * stride] == 0)
                    {
                        zero = true;
                        break;
                    }
                }
            }
            if (zero)
                map[i] = uint8(map[i] | (1u << c));
        }
    }
}

bool zvimage::WriteQtcFile(const zvstring& path, qtc_header& header, const zvslist<uint8>& payload, bool compress)
{
    if (uint64(payload.count) > UINT32_MAX)
        return false;
    zvslist<uint8> compressed;
    const zvslist<uint8>* stored = &payload;
    header.raw_size = uint32(payload.count);
    header.stored_size = uint32(payload.count);
    if (compress)
    {
        // A container whose sizes promise data it does not hold is never written.
        if (!zvcompress::Compress(payload, compressed, kQtcCompressionMethod, kQtcCompressionLevel,
                                  kQtcDictionaryLog2) ||
            uint64(compressed.count) > UINT32_MAX)
        {
            header.stored_size = 0;
            return false;
        }
        stored = &compressed;
        header.stored_size = uint32(compressed.count);
    }

    zvslist<uint8> file;
    uint8 head[qtc_header::kSize] = {};
    PutLe32(head + 0, uint32(header.signature));
    PutLe32(head + 4, uint32(header.header_size));
    PutLe32(head + 8, uint32(header.user_value));
    PutLe32(head + 12, header.stored_size);
    PutLe32(head + 16, header.raw_size);
    PutLe32(head + 20, header.width);
    PutLe32(head + 24, header.height);
    PutLe32(head + 28, uint32(header.level_count));
    PutLe32(head + 32, uint32(header.format));
    std::memcpy(head + 36, header.zero_pixel_map, sizeof(header.zero_pixel_map));
    if (!AppendBytes(file, head, sizeof(head)) || !AppendBytes(file, stored->items, uint64(stored->count)))
        return false;
    return zvsysfile::WriteFile(path, file);
}

bool zvimage::SaveTexture(const zvstring& path, int32 target, int32 user_value, bool lanczos, bool mipmaps,
                          bool compress_qtx, int32& error_counter, bool verbose) const
{
    // Every encoder reads 8-bit samples, as many as the numbers promise.
    if (bits_per_channel != 8 || !IsValid() || uint64(pixels.count) < ComputeByteCount(width, height, channels, 8))
    {
        zvlog::Print(true, "texture-compress", "(invalid image %ux%u channels=%u bits=%u)\n", width, height, channels,
                     bits_per_channel);
        CountError(error_counter);
        return false;
    }

    texture_payload payload;
    int32 format = tt::type_rgba;
    if ((target >= 0 && target <= 3) || target == 6 || target == 7)
    {
        if (channels == 1)
            format = tt::type_r;
        else if (channels == 2)
            format = tt::type_rg;
        else if (channels == 3 || channels == 4)
            format = tt::type_rgba;
        else
        {
            LogChannelError(channels);
            CountError(error_counter);
            return false;
        }
        const bool block_target = target != 0 && target != 6;
        // BC5 stores two channels: wider images give their first two. The other BC targets have
        // no two-channel format, and BC5 cannot be made from one channel.
        const zvimage* source = this;
        zvimage two_channels;
        if (block_target && target == 2 && channels >= 3)
        {
            two_channels = FirstTwoChannels(*this);
            source = &two_channels;
        }
        else if (block_target && ((target == 2 && channels == 1) || (target != 2 && channels == 2)))
        {
            LogChannelError(channels);
            CountError(error_counter);
            return false;
        }

        uint32 level_width = width;
        uint32 level_height = height;
        for (;;)
        {
            zvimage level = source->Resized(level_width, level_height, lanczos);
            if (!level.IsValid())
            {
                CountError(error_counter);
                return false;
            }
            if (!block_target)
            {
                if (level.channels == 3)
                    level = level.ConvertToRgba();
                if (!AppendBytes(payload.bytes, level.pixels.items, uint64(level.pixels.count)))
                {
                    CountError(error_counter);
                    return false;
                }
                ++payload.level_count;
            }
            else
            {
                if (target != 3)
                    ExchangeBytes(level);
                level.CompressBlocks(target, payload, format);
            }
            if (!mipmaps || (level_width == 1 && level_height == 1))
                break;
            level_width = std::max(1u, level_width / 2);
            level_height = std::max(1u, level_height / 2);
        }
    }
    else if (target == 4 || target == 5 || target == 8 || target == 9)
    {
        if (channels != 3 && channels != 4)
        {
            zvlog::Print(true, "zvimage", "(pvr format needs rgb or rgba input image)\n");
            CountError(error_counter);
            return false;
        }
        zvimage img4 = channels == 3 ? ConvertToRgba() : *this;
        img4.name = zvstring("img4");
        const bool two_bpp = target == 4 || target == 8;
        if (!img4.CompressPvrtc(channels, true, two_bpp, payload))
        {
            CountError(error_counter);
            return false;
        }
        format = tt::type_rgb_pvrtc_4bppv1 + (channels == 4 ? 1 : 0) + (two_bpp ? 2 : 0);
    }
    else if (target == 10 || target == 12)
    {
        if (channels != 3)
        {
            zvlog::Print(true, "zvimage", "etc1 format needs rgb input image\n");
            return false;
        }
        const zvimage rgba = ConvertToRgba();
        if (verbose)
            zvlog::Print(false, "zvrenderer_vulkan", "converting to etc1 %dx%d\n", int32(width), int32(height));
        if (!rgba.CompressEtc1(payload))
        {
            CountError(error_counter);
            return false;
        }
        format = tt::type_rgb_etc1;
    }
    else if (target == 11 || target == 13)
    {
        if (channels != 3 && channels != 4)
        {
            zvlog::Print(true, "zvimage", "etc2 format needs rgb or rgba input image\n");
            return false;
        }
        if (verbose)
            zvlog::Print(false, "zvrenderer_vulkan", "converting to etc2 %dx%d\n", int32(width), int32(height));
        if (!CompressEtc2(payload))
        {
            CountError(error_counter);
            return false;
        }
        format = channels == 4 ? tt::type_rgba_etc2 : tt::type_rgb_etc2;
    }

    if (WritesContainer(target))
    {
        qtc_header header;
        header.user_value = user_value;
        header.width = width;
        header.height = height;
        header.level_count = payload.level_count;
        header.format = format;
        ComputeZeroPixelMap(header.zero_pixel_map);
        const zvstring qtc_path = path.Left(std::max<int64>(0, path.Length() - 3)) + zvstring("qtc");
        const bool written = WriteQtcFile(qtc_path, header, payload.bytes, true);
        if (verbose)
            zvlog::Print(false, "texture-compress", "%s -> %d %d %d  size=%ux%u\n", qtc_path, int64(header.stored_size),
                         int64(header.raw_size), qtc_header::kSize, width, height);
        if (!written)
        {
            zvlog::Print(true, "texture-compress", "(unable to write texture container '%s')\n", qtc_path);
            CountError(error_counter);
            return false;
        }
        return true;
    }

    // Unknown targets arrive here without data; the texture writer refuses them with its own line.
    zvtexture texture = zvtexture::Create2D(zvstring("aa"), format, int32(width), int32(height), &payload.bytes,
                                            payload.level_count <= 1, true, true, false, 16.0f, true, false);
    const bool saved = zvtexture::SaveToFile(texture, path, compress_qtx);
    texture.Reset();
    if (!saved)
    {
        CountError(error_counter);
        return false;
    }
    return true;
}
