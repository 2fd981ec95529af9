/*
 * Implements the plain zvimage operations: construction, copy and move, pixel storage, vertical
 * flip, conversion from three to four channels, single-pixel writes and halving by a 2 x 2 box
 * filter. Create sets the size numbers and sizes the byte list through ResetPixels, while
 * ResizeToHalf fills a new block and hands it over through AdoptPixels. The size numbers are plain
 * fields kept apart from the byte list, so most methods compare the byte count with them before
 * touching memory. ReduceToMaxSize repeats ResizeToHalf until both sides fit or a halving is
 * refused.
 */
#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsysthread.h"

#include <cstring>
#include <utility>

zvimage::zvimage(uint32 w, uint32 h, uint32 c, uint32 bits, const zvstring& image_name)
{
    Create(w, h, c, bits, image_name);
}

zvimage::zvimage(uint32 w, uint32 h, uint32 c, uint32 bits, const zvstring& image_name, const uint8* pixel_bytes)
{
    Create(w, h, c, bits, image_name);
    // The copy length is the computed byte count, so pixel_bytes must hold at least width x
    // channels x bits/8 x height bytes.
    if (pixel_bytes && pixels.count > 0)
        std::memcpy(pixels.items, pixel_bytes, size_t(pixels.count));
}

zvimage::zvimage(const zvimage& other) { Assign(other); }

zvimage::zvimage(zvimage&& other) noexcept
    : width(other.width),
      height(other.height),
      channels(other.channels),
      bits_per_channel(other.bits_per_channel),
      pixels(std::move(other.pixels)),
      name(std::move(other.name))
{
    // The moved-from image keeps no size numbers, so IsValid on it is false.
    other.width = other.height = other.channels = other.bits_per_channel = 0;
}

zvimage& zvimage::operator=(const zvimage& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

zvimage& zvimage::operator=(zvimage&& other) noexcept
{
    if (this != &other)
    {
        width = other.width;
        height = other.height;
        channels = other.channels;
        bits_per_channel = other.bits_per_channel;
        pixels = std::move(other.pixels);
        name = std::move(other.name);
        other.width = other.height = other.channels = other.bits_per_channel = 0;
    }
    return *this;
}

zvimage::~zvimage() { Clear(); }

uint64 zvimage::ComputeByteCount(uint32 w, uint32 h, uint32 c, uint32 bits)
{
    // bits / 8 rounds down, so 12 bits count as one byte per sample; a 4 x 2 image of 3 channels
    // at 16 bits gives 4 x 6 x 2 = 48 bytes.
    return uint64(w) * (uint64(c) * (bits / 8)) * uint64(h);
}

bool zvimage::ResetPixels(uint64 count)
{
    // A smaller or equal count reuses the block and leaves capacity unchanged; only the first
    // count bytes are zeroed.
    if (count <= pixels.capacity)
    {
        if (count > 0)
            std::memset(pixels.items, 0, size_t(count));
        pixels.count = int64(count);
        return true;
    }
    // The old block is released before the new allocation, so a failed allocation leaves the list
    // released.
    pixels.Release();
    auto* bytes = static_cast<uint8*>(zvmemory::Allocate(count, "zvimage", true));
    if (!bytes)
        return false;
    pixels.items = bytes;
    pixels.count = int64(count);
    pixels.capacity = count;
    return true;
}

void zvimage::AdoptPixels(uint8* bytes, uint64 count)
{
    // A null block leaves an empty list with count and capacity 0.
    pixels.Release();
    pixels.items = bytes;
    pixels.count = bytes ? int64(count) : 0;
    pixels.capacity = bytes ? count : 0;
}

void zvimage::Create(uint32 w, uint32 h, uint32 c, uint32 bits, const zvstring& image_name)
{
    width = w;
    height = h;
    channels = c;
    bits_per_channel = bits;
    // Create may be passed the image's own name, and the guard skips assigning the name to itself.
    if (&image_name != &name)
        name = image_name;
    ResetPixels(ComputeByteCount(w, h, c, bits));
}

void zvimage::Assign(const zvimage& other)
{
    if (this == &other)
        return;
    width = other.width;
    height = other.height;
    channels = other.channels;
    bits_per_channel = other.bits_per_channel;
    pixels = other.pixels;
    name = other.name;
}

void zvimage::Clear()
{
    FreePixels();
    name = zvstring();
}

void zvimage::FreePixels()
{
    width = height = channels = bits_per_channel = 0;
    pixels.Release();
}

bool zvimage::IsValid() const
{
    // Only checks that nothing is zero, not that the byte count matches the numbers.
    return pixels.count != 0 && width != 0 && height != 0 && channels != 0 && bits_per_channel != 0;
}

void zvimage::FlipVertical()
{
    if (height < 2 || pixels.count <= 0)
        return;
    // The list holds height rows without gaps, whatever the sample size.
    const uint64 row = uint64(pixels.count) / height;
    // Zero when there are fewer bytes than rows, for example 2 bytes with height 3.
    if (row == 0)
        return;
    uint8* scratch = static_cast<uint8*>(zvmemory::Allocate(row, "zvimage", false));
    if (!scratch)
        return;
    // With an odd height the middle row stays where it is.
    for (uint32 i = 0; i < height / 2; ++i)
    {
        uint8* a = pixels.items + uint64(i) * row;
        uint8* b = pixels.items + uint64(height - 1 - i) * row;
        std::memcpy(scratch, a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, scratch, row);
    }
    zvmemory::Free(scratch);
}

zvimage zvimage::ConvertToRgba() const
{
    zvimage rgba;
    const uint32 sample = bits_per_channel / 8;
    // A 12-bit image passes the sample test as one byte, and the modulo test refuses it.
    if (channels != 3 || sample == 0 || bits_per_channel % 8 != 0)
        return rgba;
    const uint64 count = uint64(width) * height;
    if (uint64(pixels.count) < count * 3 * sample)
        return rgba;  // malformed: fewer bytes than the numbers say
    rgba.Create(width, height, 4, bits_per_channel, zvstring("img_rgba"));
    // The count differs when Create could not get the memory.
    if (uint64(rgba.pixels.count) != count * 4 * sample)
    {
        rgba.Clear();
        return rgba;
    }
    const uint8* from = pixels.items;
    uint8* to = rgba.pixels.items;
    // Alpha is the largest sample value: 255 for 8 bits, 65535 for 16 bits.
    for (uint64 p = 0; p < count; ++p)
    {
        std::memcpy(to, from, 3 * sample);
        std::memset(to + 3 * sample, 0xFF, sample);
        from += 3 * sample;
        to += 4 * sample;
    }
    return rgba;
}

void zvimage::SetPixelRgb(uint32 x, uint32 y, uint8 r, uint8 g, uint8 b)
{
    if (channels <= 2 || pixels.count == 0 || bits_per_channel != 8)
        return;
    // A 4-channel image 10 wide puts (2, 1) at 4 x (1 x 10 + 2) = 48.
    const uint64 offset = uint64(channels) * (uint64(y) * width + x);
    if (offset + 3 > uint64(pixels.count))
        return;  // outside the picture: never write past the pixels
    pixels.items[offset] = r;
    pixels.items[offset + 1] = g;
    pixels.items[offset + 2] = b;
}

namespace
{
// Sample widths of 1 or 2 bytes go through memcpy, so no aligned access to the byte list is
// assumed.
template <typename T>
void HalveSamples(const uint8* source, uint8* target, uint32 width, uint32 height, uint32 channels)
{
    const uint32 half_width = width / 2;
    const uint64 row = uint64(width) * channels;
    // Each output row on whichever thread is free: it reads two rows and writes only its own.
    zvsysthread::ParallelForDynamic(height / 2, 0, [&](uint64 y) {
        for (uint32 x = 0; x < half_width; ++x)
        {
            for (uint32 c = 0; c < channels; ++c)
            {
                const uint64 top = 2 * y * row + uint64(2 * x) * channels + c;
                const uint64 bottom = top + row;
                T s[4];
                std::memcpy(&s[0], source + top * sizeof(T), sizeof(T));
                std::memcpy(&s[1], source + (top + channels) * sizeof(T), sizeof(T));
                std::memcpy(&s[2], source + bottom * sizeof(T), sizeof(T));
                std::memcpy(&s[3], source + (bottom + channels) * sizeof(T), sizeof(T));
                // The sum is in 32 bits, so four 16-bit samples of 65535 cannot overflow. The
                // shift rounds down, so 1, 2, 2, 2 averages to 7 >> 2 = 1.
                const T value = T((uint32(s[0]) + s[1] + s[2] + s[3]) >> 2);
                const uint64 out = (y * half_width + x) * channels + c;
                std::memcpy(target + out * sizeof(T), &value, sizeof(T));
            }
        }
    });
}
}  // namespace

void zvimage::ResizeToHalf()
{
    if (pixels.count == 0)
        return;
    // Odd sides are refused rather than dropping the last row or column.
    const bool sizes_ok = width % 2 == 0 && height % 2 == 0 && width > 0 && height > 0;
    const bool bits_ok = bits_per_channel == 8 || bits_per_channel == 16;
    const uint64 needed = ComputeByteCount(width, height, channels, bits_per_channel);
    if (!sizes_ok || !bits_ok || channels == 0 || uint64(pixels.count) < needed)
    {
        zvlog::Print(true, "zvimage", "invalid image for resize to half (%dx%d%dx%d)\n", width, height, channels,
                     bits_per_channel);
        return;
    }
    const uint64 half = ComputeByteCount(width / 2, height / 2, channels, bits_per_channel);
    auto* bytes = static_cast<uint8*>(zvmemory::Allocate(half, "zvimage", false));
    if (!bytes)
        return;
    if (bits_per_channel == 8)
        HalveSamples<uint8>(pixels.items, bytes, width, height, channels);
    else
        HalveSamples<uint16>(pixels.items, bytes, width, height, channels);
    // AdoptPixels leaves the numbers alone, so the sides are halved only after the new pixels are
    // in place.
    AdoptPixels(bytes, half);
    width /= 2;
    height /= 2;
}

void zvimage::ReduceToMaxSize(uint32 maximum)
{
    // For example, 4096 x 1024 with maximum 1024 halves twice, to 1024 x 256.
    while (width > maximum || height > maximum)
    {
        const uint32 before_width = width;
        const uint32 before_height = height;
        ResizeToHalf();
        // A refused halving (odd side, other bits, no pixels) would repeat forever.
        if (width == before_width && height == before_height)
            break;
    }
}

void zvimage::LogError(const zvstring_literal& format) { zvlog::Print(true, "zvimage", format); }

// Info lines are printed with the first flag false, error lines with it true.
void zvimage::LogInfo(const zvstring_literal& format, zvstring text)
{
    zvlog::Print(false, "zvimage", format, text);
}
