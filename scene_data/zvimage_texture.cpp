// Texture encoding: the target dispatch, the level loop of the uncompressed and BC targets, and the
// .qtx and .qtc outputs.
#include "scene_data/zvimage.h"

#include "foundation/zvcompress.h"
#include "foundation/zvlarge_pages.h"
#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "scene_data/zvpvrtc.h"
#include "scene_data/zvtexture.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace
{
namespace tt = zvtexture_types;

constexpr int32 kQtcCompressionMethod = 1;
constexpr int32 kQtcCompressionLevel = zvcompress::kLevelTextures;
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

void LogOutOfMemory(uint32 level_width, uint32 level_height)
{
    zvlog::Print(true, "texture-compress", "(not enough memory for the %ux%u level)\n", level_width, level_height);
}

// ETC2 refuses a level whose bytes would not fit 32 bits, whatever its alpha.
bool Etc2LevelFits(uint32 level_width, uint32 level_height)
{
    return (uint64(level_width) + 3) / 4 * ((uint64(level_height) + 3) / 4) * 16 <= UINT32_MAX;
}

// Room for the whole uncompressed chain at once (three channels are stored as four), so the
// levels are appended without regrowing it; false, and the list unchanged, without that memory.
bool ReservePixelLevels(zvslist<uint8>& bytes, const std::vector<std::pair<uint32, uint32>>& sizes,
                        const zvimage& image)
{
    const uint64 stored_channels = image.channels == 3 ? 4 : image.channels;
    uint64 total = uint64(image.pixels.count);
    for (size_t index = 1; index < sizes.size(); ++index)
        total += uint64(sizes[index].first) * sizes[index].second * stored_channels;
    return zvlarge_pages::Reserve(bytes, total);
}

// Levels 1 and up of the chain (index 0 stays empty), each resized on one thread, the levels taken
// by whichever thread is free (threads 0: the default count); a level that could not be made is
// left empty. Nothing is made on one thread or without threads: the levels are then resized one
// by one.
std::vector<zvimage> ResizeSmallerLevels(const zvimage& source, const std::vector<std::pair<uint32, uint32>>& sizes,
                                         bool lanczos, uint32 threads)
{
    const uint64 count = sizes.size() - 1;
    const uint64 jobs = std::min<uint64>(count, threads != 0 ? threads : zvsysthread::DefaultThreadCount());
    if (jobs <= 1)
        return {};
    try
    {
        std::vector<zvimage> levels(sizes.size());
        zvsysthread::ParallelForDynamic(count, uint32(jobs), [&](uint64 k) {
            levels[k + 1] = source.Resized(sizes[k + 1].first, sizes[k + 1].second, lanczos, 1);
        });
        return levels;
    }
    catch (const std::exception&)
    {
        return {};
    }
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
        const int32 level = zvtexture_types::IsCompressedType(header.format) ? zvcompress::kLevelTextureBlocks
                                                                               : kQtcCompressionLevel;
        if (!zvcompress::Compress(payload, compressed, kQtcCompressionMethod, level, kQtcDictionaryLog2) ||
            uint64(compressed.count) > UINT32_MAX)
        {
            header.stored_size = 0;
            return false;
        }
        stored = &compressed;
        header.stored_size = uint32(compressed.count);
    }

    // The file image is laid out once, in its final size.
    zvslist<uint8> file;
    zvlarge_pages::Reserve(file, qtc_header::kSize + uint64(stored->count));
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

namespace
{
bool SaveTextureLevels(const zvimage& image, const zvstring& path, int32 target, int32 user_value, bool lanczos,
                       bool mipmaps, bool compress_qtx, int32& error_counter, bool verbose, uint32 threads,
                       const std::function<bool()>* abandon)
{
    const auto abandoned = [abandon] { return abandon && (*abandon)(); };
    // Every encoder reads 8-bit samples, as many as the numbers promise.
    if (image.bits_per_channel != 8 || !image.IsValid() ||
        uint64(image.pixels.count) < zvimage::ComputeByteCount(image.width, image.height, image.channels, 8))
    {
        zvlog::Print(true, "texture-compress", "(invalid image %ux%u channels=%u bits=%u)\n", image.width,
                     image.height, image.channels, image.bits_per_channel);
        CountError(error_counter);
        return false;
    }

    zvimage::texture_payload payload;
    int32 format = tt::type_rgba;
    if ((target >= 0 && target <= 3) || target == 6 || target == 7)
    {
        if (image.channels == 1)
            format = tt::type_r;
        else if (image.channels == 2)
            format = tt::type_rg;
        else if (image.channels == 3 || image.channels == 4)
            format = tt::type_rgba;
        else
        {
            LogChannelError(image.channels);
            CountError(error_counter);
            return false;
        }
        const bool block_target = target != 0 && target != 6;
        // BC5 stores two channels: wider images give their first two. The other BC targets have
        // no two-channel format, and BC5 cannot be made from one channel.
        const zvimage* source = &image;
        zvimage two_channels;
        if (block_target && target == 2 && image.channels >= 3)
        {
            two_channels = FirstTwoChannels(image);
            source = &two_channels;
        }
        else if (block_target && ((target == 2 && image.channels == 1) || (target != 2 && image.channels == 2)))
        {
            LogChannelError(image.channels);
            CountError(error_counter);
            return false;
        }

        // Every level is resized from the input. Block levels go one after the other (the encoders
        // run their own threads), each resize with its rows split over the threads.
        std::vector<std::pair<uint32, uint32>> sizes{{image.width, image.height}};
        while (mipmaps && (sizes.back().first > 1 || sizes.back().second > 1))
            sizes.push_back({std::max(1u, sizes.back().first / 2), std::max(1u, sizes.back().second / 2)});
        // Without room for the whole chain the levels go as they always did (and fail where they did).
        const bool reserved = !block_target && ReservePixelLevels(payload.bytes, sizes, image);
        // With that room the smaller levels, each made from the input alone, are resized side by side
        // (the same bytes as split by rows); they are stored and checked in order below.
        std::vector<zvimage> smaller;
        if (reserved && sizes.size() > 2)
            smaller = ResizeSmallerLevels(*source, sizes, lanczos, threads);
        for (size_t index = 0; index < sizes.size(); ++index)
        {
            if (abandoned())
                return false;
            const uint32 level_width = sizes[index].first;
            const uint32 level_height = sizes[index].second;
            // The full-size level of an RGBA or one- or two-channel input is its pixels as they are:
            // appended into the room made for it, without a copy of the picture first.
            if (reserved && index == 0 && image.channels != 3)
            {
                zvimage::AppendBytes(payload.bytes, image.pixels.items, uint64(image.pixels.count));
                ++payload.level_count;
                continue;
            }
            zvimage level = index < smaller.size() && index > 0
                                ? std::move(smaller[index])
                                : source->Resized(level_width, level_height, lanczos, threads);
            if (!level.IsValid())
            {
                zvlog::Print(true, "texture-compress", "(unable to resize level %d to %ux%u)\n", int32(index),
                             level_width, level_height);
                CountError(error_counter);
                return false;
            }
            if (!block_target)
            {
                if (level.channels == 3)
                    level = level.ConvertToRgba();
                if (!level.IsValid() ||
                    !zvimage::AppendBytes(payload.bytes, level.pixels.items, uint64(level.pixels.count)))
                {
                    LogOutOfMemory(level_width, level_height);
                    CountError(error_counter);
                    return false;
                }
                ++payload.level_count;
            }
            else
            {
                if (target != 3)
                    ExchangeBytes(level);
                level.CompressBlocks(target, payload, format, abandon);
                if (abandoned())
                    return false;
            }
        }
    }
    else if (target == 4 || target == 5 || target == 8 || target == 9)
    {
        if (image.channels != 3 && image.channels != 4)
        {
            zvlog::Print(true, "zvimage", "(pvr format needs rgb or rgba input image)\n");
            CountError(error_counter);
            return false;
        }
        // Built through Create, which reports a failed allocation (a list copy does not).
        zvimage img4 = image.channels == 3 ? image.ConvertToRgba() : image.Resized(image.width, image.height, false);
        img4.name = zvstring("img4");
        const bool two_bpp = target == 4 || target == 8;
        if (!img4.CompressPvrtc(image.channels, true, two_bpp, payload, abandon))
        {
            if (abandoned())
                return false;
            // Sides that are not powers of two have their own line from the encoder.
            if (zvpvrtc::IsEncodable(int(image.width), int(image.height)))
                zvlog::Print(true, "zvimage", "(pvrtc compression failed for %ux%u)\n", image.width, image.height);
            CountError(error_counter);
            return false;
        }
        format = tt::type_rgb_pvrtc_4bppv1 + (image.channels == 4 ? 1 : 0) + (two_bpp ? 2 : 0);
    }
    else if (target == 10 || target == 12)
    {
        if (image.channels != 3)
        {
            zvlog::Print(true, "zvimage", "etc1 format needs rgb input image\n");
            return false;
        }
        const zvimage rgba = image.ConvertToRgba();
        if (verbose)
            zvlog::Print(false, "zvrenderer_vulkan", "converting to etc1 %dx%d\n", int32(image.width),
                         int32(image.height));
        if (!rgba.CompressEtc1(payload))
        {
            zvlog::Print(true, "zvimage", "(etc1 compression failed for %ux%u)\n", image.width, image.height);
            CountError(error_counter);
            return false;
        }
        format = tt::type_rgb_etc1;
    }
    else if (target == 11 || target == 13)
    {
        if (image.channels != 3 && image.channels != 4)
        {
            zvlog::Print(true, "zvimage", "etc2 format needs rgb or rgba input image\n");
            return false;
        }
        if (verbose)
            zvlog::Print(false, "zvrenderer_vulkan", "converting to etc2 %dx%d\n", int32(image.width),
                         int32(image.height));
        if (!Etc2LevelFits(image.width, image.height))
        {
            zvlog::Print(true, "zvimage", "(etc2 level of %ux%u does not fit 32 bits)\n", image.width, image.height);
            CountError(error_counter);
            return false;
        }
        if (!image.CompressEtc2(payload, abandon))
        {
            if (abandoned())
                return false;
            zvlog::Print(true, "zvimage", "(etc2 compression failed for %ux%u)\n", image.width, image.height);
            CountError(error_counter);
            return false;
        }
        format = image.channels == 4 ? tt::type_rgba_etc2 : tt::type_rgb_etc2;
    }

    // Given up while encoding: the file is left as it was.
    if (abandoned())
        return false;
    if (WritesContainer(target))
    {
        zvimage::qtc_header header;
        header.user_value = user_value;
        header.width = image.width;
        header.height = image.height;
        header.level_count = payload.level_count;
        header.format = format;
        image.ComputeZeroPixelMap(header.zero_pixel_map);
        const zvstring qtc_path = path.Left(std::max<int64>(0, path.Length() - 3)) + zvstring("qtc");
        const bool written = zvimage::WriteQtcFile(qtc_path, header, payload.bytes, true);
        if (verbose)
            zvlog::Print(false, "texture-compress", "%s -> %d %d %d  size=%ux%u\n", qtc_path, int64(header.stored_size),
                         int64(header.raw_size), zvimage::qtc_header::kSize, image.width, image.height);
        if (!written)
        {
            zvlog::Print(true, "texture-compress", "(unable to write texture container '%s')\n", qtc_path);
            CountError(error_counter);
            return false;
        }
        return true;
    }

    // Unknown targets arrive here without data; the texture writer refuses them with its own line.
    // The record takes the payload over (a copy of the chain otherwise) and is only written, never
    // uploaded.
    const bool single_level = payload.level_count <= 1;
    const zvstring key("aa");
    zvtexture texture = zvtexture::Register(zvtexturevalue(
        format, tt::target_2d, int32(image.width), int32(image.height), 1, 0, 1, 1, 0, !single_level, payload.bytes,
        single_level ? 1 : zvtexturevalue::ComputeMipLevelCount(image.width, image.height, format), 16.0f, key, key));
    const bool saved = zvtexture::SaveToFile(texture, path, compress_qtx);
    texture.Reset();
    if (!saved)
    {
        CountError(error_counter);
        return false;
    }
    return true;
}
}  // namespace

bool zvimage::SaveTexture(const zvstring& path, int32 target, int32 user_value, bool lanczos, bool mipmaps,
                          bool compress_qtx, int32& error_counter, bool verbose, uint32 threads,
                          const std::function<bool()>* abandon) const
{
    // The encoders and the level loop may run out of memory or threads: a failed texture, never a crash.
    try
    {
        return SaveTextureLevels(*this, path, target, user_value, lanczos, mipmaps, compress_qtx, error_counter,
                                 verbose, threads, abandon);
    }
    catch (const std::exception& failure)
    {
        zvlog::Print(true, "texture-compress", "(texture encoding failed: %s)\n", failure.what());
        CountError(error_counter);
        return false;
    }
}
