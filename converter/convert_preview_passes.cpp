// The preview pictures' image passes: matte from two renders, background, fit and composition.
#include "converter/convert_preview_passes.h"

#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace convert_preview
{
namespace
{
// Every Pixel call in this file relies on this check. The image must be 8-bit with the given
// channel count and a non-zero size, and its buffer must hold at least the full tightly packed
// byte count.
bool IsImage(const zvimage& image, uint32 channels)
{
    return image.bits_per_channel == 8 && image.channels == channels && image.width > 0 && image.height > 0 &&
           uint64(image.pixels.count) >=
               zvimage::ComputeByteCount(image.width, image.height, image.channels, image.bits_per_channel);
}

uint8* Pixel(zvimage& image, uint32 x, uint32 y)
{
    // Pixels are packed row by row with no padding between rows. The offset is computed in 64 bits
    // because 8192 x 8192 x 4 bytes does not fit in 32.
    return image.pixels.items + (uint64(y) * image.width + x) * image.channels;
}

const uint8* Pixel(const zvimage& image, uint32 x, uint32 y)
{
    return image.pixels.items + (uint64(y) * image.width + x) * image.channels;
}

// Calls row(y) for every row, each row on one worker.
void ForEachRow(uint32 height, const std::function<void(uint32 y)>& row)
{
    zvsysthread::ParallelForDynamic(height, 0, [&](uint64 y) { row(uint32(y)); });
}

// The nearest pixel index of a sample position: truncated, then clamped to 0 .. count - 1.
uint32 NearestIndex(float64 v, uint32 count)
{
    const float64 t = std::trunc(v);
    // Written as !(t > 0) so that negative values and NaN both give index 0. For example, v =
    // 5000.9 with count 2048 truncates to 5000 and is clamped to 2047.
    if (!(t > 0.0))
        return 0;
    return t >= float64(count - 1) ? count - 1 : uint32(t);
}

// Blends a sample's colour over the picture pixel; the sample's alpha as a byte, 0 leaves it alone.
uint8 BlendSample(const std::array<float64, 4>& sample, uint8* out)
{
    // Integer blend of (colour x a + old x (255 - a)) / 255. For example, colour 200 over 100 with
    // a = 128 gives (25600 + 12700) / 255 = 150.
    const uint32 a = uint32(std::trunc(sample[3]));
    if (a == 0)
        return 0;
    for (uint32 c = 0; c < 3; ++c)
        out[c] = uint8((uint32(std::trunc(sample[c])) * a + uint32(out[c]) * (255 - a)) / 255);
    return uint8(a);
}

bool CanComposite(const zvimage& layer, const zvimage& picture)
{
    return IsImage(layer, 4) && IsImage(picture, 4);
}
}  // namespace

covered_box covered_box::Centre(uint32 width, uint32 height)
{
    // A merged box always contains this centre point, so a picture with no covered pixels still
    // gives Fit a small, finite box.
    return {width / 2, width / 2, height / 2, height / 2};
}

void covered_box::Merge(const covered_box& other)
{
    min_x = std::min(min_x, other.min_x);
    max_x = std::max(max_x, other.max_x);
    min_y = std::min(min_y, other.min_y);
    max_y = std::max(max_y, other.max_y);
}

float64 CatmullRom(float64 t, float64 p0, float64 p1, float64 p2, float64 p3)
{
    // At t = 0 this returns p1 and at t = 1 it returns p2, so t must be the fraction between p1
    // and p2. Between those points the curve can overshoot the range of p0..p3.
    return p1 + 0.5 * t * ((p2 - p0) + t * ((2 * p0 - 5 * p1 + 4 * p2 - p3) + t * (3 * p1 - p0 - 3 * p2 + p3)));
}

std::array<float64, 4> SampleBicubic(const zvimage& image, float64 x, float64 y)
{
    std::array<float64, 4> result{0, 0, 0, 0};
    // Compared before truncating so that far-off or non-finite positions never reach an integer.
    if (!IsImage(image, 4) || !(x >= 2.0 && y >= 2.0 && x < float64(image.width) - 2.0 &&
                                y < float64(image.height) - 2.0))
        return result;
    // Truncation equals floor here because x >= 2. Since x < width - 2, the columns ix - 1 .. ix +
    // 2 all stay inside the image, and the same holds for the rows.
    const uint32 ix = uint32(x);
    const uint32 iy = uint32(y);
    const float64 tx = x - float64(ix);
    const float64 ty = y - float64(iy);
    for (uint32 c = 0; c < 4; ++c)
    {
        float64 rows[4];
        for (uint32 r = 0; r < 4; ++r)
        {
            const uint32 row = iy - 1 + r;
            rows[r] = CatmullRom(tx, Pixel(image, ix - 1, row)[c], Pixel(image, ix, row)[c],
                                 Pixel(image, ix + 1, row)[c], Pixel(image, ix + 2, row)[c]);
        }
        // Clamped because the cubic overshoots next to sharp edges, such as an alpha step from 0
        // to 255.
        result[c] = std::clamp(CatmullRom(ty, rows[0], rows[1], rows[2], rows[3]), 0.0, 255.0);
    }
    return result;
}

bool MattePass(const zvimage& white, const zvimage& black, zvimage& layer, covered_box& box, bool reflection,
               uint32 threads)
{
    if (!IsImage(white, 3) || !IsImage(black, 3) || !IsImage(layer, 4) || white.width != layer.width ||
        white.height != layer.height || black.width != layer.width || black.height != layer.height)
        return false;
    const uint32 width = layer.width;
    const uint32 height = layer.height;
    // One box per block of rows, merged afterwards: no update is lost and no lock is taken per pixel.
    const uint32 wanted = threads ? threads : zvsysthread::DefaultThreadCount();
    // There are at most as many blocks as rows, and at least one. Each block starts from a copy of
    // the incoming box, so that box's extent is kept after the merge.
    const uint32 blocks = std::max<uint32>(1, std::min(wanted, height));
    std::vector<covered_box> boxes(blocks, box);
    zvsysthread::ParallelForDynamic(blocks, blocks, [&](uint64 block) {
        covered_box& own = boxes[block];
        // Rows are split proportionally. For example, height 2048 in 8 blocks gives block 3 the
        // rows 768 .. 1023.
        const uint32 first = uint32(uint64(height) * block / blocks);
        const uint32 last = uint32(uint64(height) * (block + 1) / blocks);
        for (uint32 y = first; y < last; ++y)
        {
            const uint8* w = Pixel(white, 0, y);
            const uint8* k = Pixel(black, 0, y);
            uint8* out = Pixel(layer, 0, y);
            bool covered = false;
            for (uint32 x = 0; x < width; ++x, w += 3, k += 3, out += 4)
            {
                for (uint32 c = 0; c < 3; ++c)
                    out[c] = uint8((uint32(w[c]) + uint32(k[c])) >> 1);
                // The alpha is 255 once black's green is at most 31 below white's. It is 0 once
                // white's green exceeds black's by 223 or more. A difference of -127 gives (96 x
                // 255) / 192 = 127.
                const int32 alpha = std::clamp(((int32(k[1]) - int32(w[1]) + 223) * 255) / 192, 0, 255);
                out[3] = uint8(alpha);
                if (alpha == 0)
                    continue;
                covered = true;
                // A reflection render leaves the horizontal extent to the main view.
                if (!reflection)
                {
                    own.min_x = std::min(own.min_x, x);
                    own.max_x = std::max(own.max_x, x);
                }
            }
            if (covered)
            {
                // The reflection's row y is recorded as its mirrored row. For example, row 0 of a
                // 2048-row layer counts as row 2047.
                const uint32 row = reflection ? height - y - 1 : y;
                own.min_y = std::min(own.min_y, row);
                own.max_y = std::max(own.max_y, row);
            }
        }
    });
    for (const covered_box& own : boxes)
        box.Merge(own);
    return true;
}

void GradientPass(zvimage& picture)
{
    if (!IsImage(picture, 4))
        return;
    ForEachRow(picture.height, [&](uint32 y) {
        // Integer steps from 64 upwards. For example, with height 2048, row 1024 gets 64 + 128 x
        // 1024 / 2048 = 128.
        const uint8 grey = uint8(64 + (uint64(128) * y) / picture.height);
        uint8* out = Pixel(picture, 0, y);
        for (uint32 x = 0; x < picture.width; ++x, out += 4)
        {
            out[0] = out[1] = out[2] = grey;
            // Alpha starts at 0 so that the composite passes alone decide the picture's alpha.
            out[3] = 0;
        }
    });
}

bool BackgroundPass(const zvimage& background, zvimage& picture)
{
    if (!IsImage(picture, 4) || !(IsImage(background, 3) || IsImage(background, 4)) ||
        background.width != picture.width || background.height != picture.height)
        return false;
    // The source stride follows the background's own channel count, and any alpha it has is
    // ignored.
    const uint32 channels = background.channels;
    ForEachRow(picture.height, [&](uint32 y) {
        const uint8* in = Pixel(background, 0, y);
        uint8* out = Pixel(picture, 0, y);
        for (uint32 x = 0; x < picture.width; ++x, in += channels, out += 4)
        {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0;
        }
    });
    return true;
}

fit_result Fit(const covered_box& box, uint32 width, uint32 height)
{
    const float64 w = width;
    const float64 h = height;
    // Horizontally, the box width is measured against the width left after the margin. Vertically,
    // the box's reach above and below the centre row is measured. The largest of the three ratios
    // wins so that the whole box fits.
    const float64 across = (float64(box.max_x) - float64(box.min_x)) / (w - kFitMargin);
    const float64 above = (h - 2.0 * float64(box.min_y)) / (h - kFitMargin);
    const float64 below = (2.0 * float64(box.max_y) - h) / (h - kFitMargin);
    fit_result fit;
    fit.scale = std::max({across, above, below});
    // The offset centres the box. For example, with a 2048 x 2048 picture and a box from x 700 to
    // 1348 (y 900 to 1100), the scale is 648 / 1536 = 0.4219 and the offset is 592. Picture x 256
    // then maps to 700 and picture x 1792 maps to 1348, which leaves 256 pixels of margin on each
    // side.
    fit.offset = (float64(box.min_x) + float64(box.max_x) - w * fit.scale) * 0.5;
    return fit;
}

void ReflectionCompositePass(const zvimage& layer, const fit_result& fit, zvimage& picture)
{
    if (!CanComposite(layer, picture))
        return;
    const float64 half = float64(picture.height) * 0.5;
    const float64 mirror = float64(layer.height) - 1.0;
    ForEachRow(picture.height, [&](uint32 y) {
        // The centre row maps to itself as in the aircraft pass, and then the row is flipped
        // against the layer's last row.
        const float64 sy = mirror - ((float64(y) - half) * fit.scale + half);
        uint8* out = Pixel(picture, 0, y);
        for (uint32 x = 0; x < picture.width; ++x, out += 4)
        {
            const uint8 a = BlendSample(SampleBicubic(layer, float64(x) * fit.scale + fit.offset, sy), out);
            if (a != 0)
                out[3] = uint8((uint64(y) * a) / layer.height);
        }
    });
}

void AircraftCompositePass(const zvimage& layer, const fit_result& fit, zvimage& picture)
{
    if (!CanComposite(layer, picture))
        return;
    const float64 half = float64(picture.height) * 0.5;
    ForEachRow(picture.height, [&](uint32 y) {
        const float64 sy = (float64(y) - half) * fit.scale + half;
        const uint32 nearest_y = NearestIndex(sy, layer.height);
        uint8* out = Pixel(picture, 0, y);
        for (uint32 x = 0; x < picture.width; ++x, out += 4)
        {
            const float64 sx = float64(x) * fit.scale + fit.offset;
            if (BlendSample(SampleBicubic(layer, sx, sy), out) == 0)
                continue;
            // The alpha comes from the nearest layer pixel rather than the bicubic sample, and
            // never lowers what the reflection left there.
            out[3] = std::max(out[3], Pixel(layer, NearestIndex(sx, layer.width), nearest_y)[3]);
        }
    });
}

zvcamera TileCamera(const zvcamera& camera, uint32 cols, uint32 rows, uint32 i, uint32 j)
{
    zvcamera tile = camera;
    const float64 w = camera.view_width;
    const float64 h = camera.view_height;
    // c is half a tile's width in view units. Tile centres lie at odd multiples of it; for
    // example, with cols = 4, column 0 is at -3c and column 3 at +3c. Rows use the same c with the
    // aspect ratio h / w, and a ratio of 1 is used when the width is zero.
    const float64 c = w * 0.5 / float64(cols);
    const float64 centre_x = (2.0 * float64(j) - float64(cols) + 1.0) * c;
    const float64 centre_y = (2.0 * float64(i) - float64(rows) + 1.0) * c;
    tile.SetPerspectiveShifted(centre_x, centre_y, c, w != 0.0 ? h / w : 1.0, camera.near_distance,
                               camera.far_distance);
    return tile;
}

void CopyTile(const zvimage& tile, uint32 i, uint32 j, zvimage& target)
{
    if (!IsImage(tile, 3) || !IsImage(target, 3))
        return;
    // Positions are computed in 64 bits before clipping. For example, with 2048-pixel tiles in an
    // 8192-pixel target, column 3 starts at 6144, and column 4 starts at 8192, so it is skipped.
    const uint64 x0 = uint64(j) * tile.width;
    const uint64 y0 = uint64(i) * tile.height;
    if (x0 >= target.width || y0 >= target.height)
        return;
    const uint32 columns = uint32(std::min<uint64>(tile.width, target.width - x0));
    const uint32 rows = uint32(std::min<uint64>(tile.height, target.height - y0));
    for (uint32 k = 0; k < rows; ++k)
        std::copy_n(Pixel(tile, 0, k), uint64(columns) * 3, Pixel(target, uint32(x0), uint32(y0 + k)));
}
}  // namespace convert_preview
