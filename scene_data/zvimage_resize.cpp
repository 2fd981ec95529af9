// Level resizing through CImg, triangle fill and the image search of texture sources.
#include "scene_data/zvimage.h"

#include "shared/system/windows/zvsysfile.h"

#include <algorithm>
#include <cstring>
#include <new>

#define cimg_display 0
#include <CImg.h>

namespace
{
// 1/255 in single precision.
constexpr float32 kInverse255 = 1.0f / 255.0f;
constexpr int32 kCubic = 5;
constexpr int32 kLanczos = 6;

// Truncation toward zero of v x 255, kept to a byte: cubic and lanczos overshoot slightly below 0
// and above 1 at hard edges, and a wrapped byte there would turn black into white.
uint8 ToSample(float32 v)
{
    const float64 scaled = float64(v) * 255.0;
    if (!(scaled > 0.0))
        return 0;  // NaN, zero and negatives
    if (scaled >= 255.0)
        return 255;
    return uint8(int32(scaled));
}
}  // namespace

zvimage zvimage::Resized(uint32 new_width, uint32 new_height, bool lanczos) const
{
    if (new_width == width && new_height == height)
        return *this;
    zvimage result;
    const uint64 pixel_count = uint64(width) * height;
    if (new_width == 0 || new_height == 0 || pixel_count == 0 || channels == 0 || bits_per_channel != 8 ||
        uint64(pixels.count) < pixel_count * channels)
        return result;
    if (new_width > uint32(INT32_MAX) || new_height > uint32(INT32_MAX) || width > uint32(INT32_MAX) ||
        height > uint32(INT32_MAX))
        return result;
    try
    {
        // CImg holds one plane per channel.
        cimg_library::CImg<float32> picture(width, height, 1, channels);
        float32* planes = picture.data();
        for (uint64 p = 0; p < pixel_count; ++p)
            for (uint32 c = 0; c < channels; ++c)
                planes[c * pixel_count + p] = float32(pixels.items[p * channels + c]) * kInverse255;
        picture.resize(int32(new_width), int32(new_height), 1, int32(channels), lanczos ? kLanczos : kCubic, 0, 0.0f,
                       0.0f, 0.0f, 0.0f);
        result.Create(new_width, new_height, channels, 8, zvstring("img"));
        const uint64 new_count = uint64(new_width) * new_height;
        if (uint64(result.pixels.count) != new_count * channels || picture.size() != new_count * channels)
        {
            result.Clear();
            return result;
        }
        const float32* resized = picture.data();
        for (uint64 p = 0; p < new_count; ++p)
            for (uint32 c = 0; c < channels; ++c)
                result.pixels.items[p * channels + c] = ToSample(resized[c * new_count + p]);
    }
    catch (const cimg_library::CImgException&)
    {
        result.Clear();
    }
    catch (const std::bad_alloc&)
    {
        result.Clear();
    }
    return result;
}

namespace
{
struct corner
{
    int64 x;
    int64 y;
};
}  // namespace

void zvimage::FillTriangle(int32 x0, int32 y0, int32 x1, int32 y1, int32 x2, int32 y2, uint8 r, uint8 g, uint8 b)
{
    corner c[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    std::stable_sort(c, c + 3, [](const corner& a, const corner& b2) { return a.y < b2.y; });
    const corner& top = c[0];
    const corner& middle = c[1];
    const corner& bottom = c[2];
    if (bottom.y == top.y)
        return;

    // Products of the x differences grow by one difference per row, from 0 at each edge's first row.
    int64 long_product = 0;
    int64 short_product = 0;
    for (int64 y = top.y; y < bottom.y; ++y)
    {
        const int64 xl = top.x + long_product / (bottom.y - top.y);
        int64 xs = 0;
        if (y < middle.y)
        {
            xs = top.x + short_product / (middle.y - top.y);
            short_product += middle.x - top.x;
        }
        else
        {
            if (y == middle.y)
                short_product = 0;
            xs = middle.x + short_product / (bottom.y - middle.y);
            short_product += bottom.x - middle.x;
        }
        long_product += bottom.x - top.x;
        if (y < 0 || y >= int64(height))
            continue;
        const int64 first = std::max<int64>(std::min(xl, xs), 0);
        const int64 end = std::min<int64>(std::max(xl, xs), int64(width));
        for (int64 x = first; x < end; ++x)
            SetPixelRgb(uint32(x), uint32(y), r, g, b);
    }
}

zvimage zvimage::LoadAnyFormat(const zvstring& base_path, bool top_down)
{
    static constexpr const char* kExtensions[3] = {".bmp", ".tif", ".png"};
    zvimage image;
    for (int32 kind = 0; kind < 3; ++kind)
    {
        const zvstring path = base_path + zvstring(kExtensions[kind]);
        if (zvsysfile::GetFileSize(path) <= 32)
            continue;
        // The reader's result is not passed on: a failed read leaves what the reader made of it.
        if (kind == 0)
            image.LoadBmp(path, top_down, false);
        else if (kind == 1)
            image.LoadTif(path, top_down, false);
        else
            image.LoadPng(path, top_down, false);
        return image;
    }
    image.Clear();
    return image;
}
