// Level resizing through CImg, triangle fill and the image search of texture sources.
#include "scene_data/zvimage.h"

#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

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

// Downsizing with CImg's cubic and lanczos filters is its moving average on each axis, x first,
// in single precision. The same sums in the same order, in bands of rows per thread, give the same
// bytes without holding the whole picture as floats.
struct average_step
{
    uint32 source;  // input index added
    uint32 weight;
    bool finishes;  // the output entry is complete after this step
};

// The moving-average walk of one axis from length n to m (m <= n), as CImg steps through it.
std::vector<average_step> AverageSteps(uint32 n, uint32 m)
{
    std::vector<average_step> steps;
    steps.reserve(size_t(n) + m);
    for (uint32 a = n * m, b = n, c = m, s = 0; a;)
    {
        const uint32 d = std::min(b, c);
        a -= d;
        b -= d;
        c -= d;
        steps.push_back({s, d, b == 0});
        if (!b)
            b = n;
        if (!c)
        {
            ++s;
            c = m;
        }
    }
    return steps;
}

// Threads only pay off on pictures of some size.
constexpr uint64 kRowSplitMinimum = 64 * 1024;

bool ShrinkByAverage(const zvimage& image, zvimage& result, uint32 new_width, uint32 new_height, uint32 threads)
{
    const uint32 width = image.width;
    const uint32 height = image.height;
    const uint32 channels = image.channels;
    const bool shrink_x = new_width != width;
    const bool shrink_y = new_height != height;
    const std::vector<average_step> x_steps = shrink_x ? AverageSteps(width, new_width) : std::vector<average_step>();
    const std::vector<average_step> y_steps = shrink_y ? AverageSteps(height, new_height) : std::vector<average_step>();
    // First step of each output row (and the end).
    std::vector<size_t> row_start(size_t(new_height) + 1, 0);
    if (shrink_y)
    {
        size_t row = 1;
        for (size_t i = 0; i < y_steps.size(); ++i)
            if (y_steps[i].finishes)
                row_start[row++] = i + 1;
    }

    result.Create(new_width, new_height, channels, 8, zvstring("img"));
    const uint64 row_values = uint64(new_width) * channels;
    if (uint64(result.pixels.count) != row_values * new_height)
        return false;

    const uint64 hardware = threads != 0 ? threads : zvsysthread::DefaultThreadCount();
    const bool split = uint64(width) * height * channels >= kRowSplitMinimum;
    const uint64 input_values = uint64(width) * channels;

    // The x pass of input row y into row (the row converted to floats when x keeps its length).
    const auto across = [&](uint32 y, float32* row, float32* input) {
        const uint8* bytes = image.pixels.items + uint64(y) * input_values;
        float32* to = shrink_x ? input : row;
        for (uint64 k = 0; k < input_values; ++k)
            to[k] = float32(bytes[k]) * kInverse255;
        if (!shrink_x)
            return;
        std::fill(row, row + row_values, 0.0f);
        uint64 t = 0;
        for (const average_step& step : x_steps)
        {
            float32* into = row + t * channels;
            const float32* from = input + uint64(step.source) * channels;
            for (uint32 c = 0; c < channels; ++c)
                into[c] += from[c] * step.weight;
            if (step.finishes)
            {
                for (uint32 c = 0; c < channels; ++c)
                    into[c] /= width;
                ++t;
            }
        }
    };
    // Output row y from its input rows, in the order CImg adds them.
    const auto down = [&](uint32 y, const auto& row_of, float32* sum) {
        uint8* out = result.pixels.items + uint64(y) * row_values;
        if (!shrink_y)
        {
            const float32* row = row_of(y);
            for (uint64 k = 0; k < row_values; ++k)
                out[k] = ToSample(row[k]);
            return;
        }
        std::fill(sum, sum + row_values, 0.0f);
        for (size_t i = row_start[y]; i < row_start[y + 1]; ++i)
        {
            const float32* row = row_of(y_steps[i].source);
            const uint32 weight = y_steps[i].weight;
            for (uint64 k = 0; k < row_values; ++k)
                sum[k] += row[k] * weight;
        }
        for (uint64 k = 0; k < row_values; ++k)
        {
            sum[k] /= height;
            out[k] = ToSample(sum[k]);
        }
    };

    if (split && new_height < hardware)
    {
        // Few output rows that each read many input rows: the x pass of all rows is split first.
        std::unique_ptr<float32[]> rows(new float32[size_t(row_values) * height]);
        const uint64 bands = std::min<uint64>(hardware, height);
        zvsysthread::ParallelFor(bands, uint32(bands), [&](uint64 band) {
            std::vector<float32> input(static_cast<size_t>(input_values));
            for (uint64 y = height * band / bands; y < height * (band + 1) / bands; ++y)
                across(uint32(y), rows.get() + y * row_values, input.data());
        });
        std::vector<float32> sum(static_cast<size_t>(row_values));
        const auto row_of = [&](uint32 y) -> const float32* { return rows.get() + uint64(y) * row_values; };
        for (uint32 y = 0; y < new_height; ++y)
            down(y, row_of, sum.data());
        return true;
    }

    // One band of output rows per thread; each makes the input rows it needs, one at a time.
    const uint64 bands = split ? std::min<uint64>(hardware, new_height) : 1;
    zvsysthread::ParallelFor(bands, uint32(bands), [&](uint64 band) {
        std::vector<float32> input(shrink_x ? static_cast<size_t>(input_values) : 0);
        std::vector<float32> row(static_cast<size_t>(row_values));
        std::vector<float32> sum(static_cast<size_t>(row_values));
        int64 held = -1;
        const auto row_of = [&](uint32 y) -> const float32* {
            if (int64(y) != held)
            {
                across(y, row.data(), input.data());
                held = y;
            }
            return row.data();
        };
        for (uint64 y = new_height * band / bands; y < new_height * (band + 1) / bands; ++y)
            down(uint32(y), row_of, sum.data());
    });
    return true;
}
}  // namespace

zvimage zvimage::Resized(uint32 new_width, uint32 new_height, bool lanczos, uint32 threads) const
{
    zvimage result;
    if (new_width == width && new_height == height)
    {
        // A list copy has no way to report a failed allocation: a well-formed picture is copied into
        // storage whose size has been checked.
        const uint64 bytes = ComputeByteCount(width, height, channels, bits_per_channel);
        if (bits_per_channel == 0 || bits_per_channel % 8 != 0 || uint64(pixels.count) != bytes || bytes == 0)
            return *this;
        result.Create(width, height, channels, bits_per_channel, name);
        if (uint64(result.pixels.count) != bytes)
        {
            result.Clear();
            return result;
        }
        std::memcpy(result.pixels.items, pixels.items, bytes);
        return result;
    }
    const uint64 pixel_count = uint64(width) * height;
    if (new_width == 0 || new_height == 0 || pixel_count == 0 || channels == 0 || bits_per_channel != 8 ||
        uint64(pixels.count) < pixel_count * channels)
        return result;
    if (new_width > uint32(INT32_MAX) || new_height > uint32(INT32_MAX) || width > uint32(INT32_MAX) ||
        height > uint32(INT32_MAX))
        return result;
    // CImg walks each axis with a 32-bit product of the two lengths.
    const bool shrinking = new_width <= width && new_height <= height &&
                           uint64(width) * new_width <= UINT32_MAX && uint64(height) * new_height <= UINT32_MAX;
    if (!shrinking)
        return ResizedWhole(new_width, new_height, lanczos);
    try
    {
        if (!ShrinkByAverage(*this, result, new_width, new_height, threads))
            result.Clear();
    }
    catch (const std::exception&)
    {
        // Out of memory, or no thread to be had.
        result.Clear();
    }
    return result;
}

zvimage zvimage::ResizedWhole(uint32 new_width, uint32 new_height, bool lanczos) const
{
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
    catch (const std::exception&)
    {
        // Out of memory.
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
    FillTriangleRows(x0, y0, x1, y1, x2, y2, r, g, b, 0, height);
}

void zvimage::FillTriangleRows(int32 x0, int32 y0, int32 x1, int32 y1, int32 x2, int32 y2, uint8 r, uint8 g, uint8 b,
                               uint32 first_row, uint32 end_row)
{
    // Only 8-bit pictures with a colour take an RGB fill.
    if (channels <= 2 || pixels.count == 0 || bits_per_channel != 8)
        return;
    corner c[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    std::stable_sort(c, c + 3, [](const corner& a, const corner& b2) { return a.y < b2.y; });
    const corner& top = c[0];
    const corner& middle = c[1];
    const corner& bottom = c[2];
    if (bottom.y == top.y)
        return;

    // Each edge's x is its first x plus the product of the rows walked and its x difference,
    // divided by its rows (truncated).
    const int64 first = std::max<int64>(top.y, std::min<int64>(first_row, height));
    const int64 end = std::min<int64>(bottom.y, std::min<int64>(end_row, height));
    const uint64 count = uint64(pixels.count);
    for (int64 y = std::max<int64>(first, 0); y < end; ++y)
    {
        const int64 xl = top.x + (y - top.y) * (bottom.x - top.x) / (bottom.y - top.y);
        const int64 xs = y < middle.y ? top.x + (y - top.y) * (middle.x - top.x) / (middle.y - top.y)
                                      : middle.x + (y - middle.y) * (bottom.x - middle.x) / (bottom.y - middle.y);
        const int64 from = std::max<int64>(std::min(xl, xs), 0);
        const int64 to = std::min<int64>(std::max(xl, xs), int64(width));
        for (int64 x = from; x < to; ++x)
        {
            const uint64 offset = uint64(channels) * (uint64(y) * width + uint64(x));
            if (offset + 3 > count)
                break;  // outside the pixels, as SetPixelRgb refuses it
            pixels.items[offset] = r;
            pixels.items[offset + 1] = g;
            pixels.items[offset + 2] = b;
        }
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
