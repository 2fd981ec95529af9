// Styles, style selection and the gradient ramps: every distinct stop set gets one band of 8
// columns in the painter's 256 x 256 gradient texture, so gradients cost no extra batch.
#include "paint/zvpaint.h"
#include "paint/zvpaint_commands.h"

#include "foundation/zvlog.h"

#include <cmath>
#include <cstring>

namespace
{
// Two gradients whose stop positions and colour channels each differ by at most 0.001 count as the
// same, so they share one ramp band instead of filling a second one.
constexpr float32 kStopTolerance = 0.001f;
// Bytes of one packed ramp: kGradientBandWidth columns by kGradientSize rows, four bytes each, so
// 8 x 256 x 4 = 8192 bytes for the band described above.
constexpr int32 kRampBytes = zvpaint::kGradientBandWidth * zvpaint::kGradientSize * 4;

// trunc of a value scaled to 0..255, within the byte range; NaN gives 0.
uint8 ScaledByte(float32 scaled)
{
    // The negated test sends both NaN and negative values to 0. Example: 127.9 truncates to 127,
    // and 300 stops at 255.
    if (!(scaled > 0))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return uint8(scaled);
}

// Maps 0..1 to a byte by truncation: 1.0 gives 255, but 0.999 gives 254 because 254.745 is
// truncated.
uint8 ChannelByte(float32 value)
{
    return ScaledByte(value * 255.0f);
}

// Stops are compared pairwise in stored order, so the same stops added in a different order count
// as a different gradient and take another band.
bool SameStops(const zvpaint_gradient& a, const zvpaint_gradient& b)
{
    if (a.stop_count != b.stop_count)
        return false;
    for (uint32 i = 0; i < a.stop_count; ++i)
    {
        if (std::fabs(a.stops[i].position - b.stops[i].position) > kStopTolerance)
            return false;
        for (int32 k = 0; k < 4; ++k)
            if (std::fabs(a.stops[i].colour[k] - b.stops[i].colour[k]) > kStopTolerance)
                return false;
    }
    return true;
}
}  // namespace

void zvpaint_style::SetColor(const float32 (&rgba)[4])
{
    SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void zvpaint_style::SetColor(float32 red, float32 green, float32 blue, float32 alpha)
{
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
}

// A stop beyond kMaxStops is dropped, yet changed and on are still set, so the next SelectStyle
// searches for a band again. Stops are never sorted; BuildGradientRamp reads them in the order
// they were added.
void zvpaint_style::AddGradientStop(float32 position, const float32 (&rgba)[4])
{
    if (gradient.stop_count < zvpaint_gradient::kMaxStops)
    {
        zvpaint_gradient_stop& stop = gradient.stops[gradient.stop_count++];
        for (int32 k = 0; k < 4; ++k)
            stop.colour[k] = rgba[k];
        stop.position = position;
    }
    gradient.changed = 1;
    gradient.on = 1;
}

void zvpaint_style::LoadTexture(const zvstring& file_name, bool queued)
{
    if (file_name.IsEmpty())
        return;
    if (queued)
        texture = zvtexture::LoadMipmapped(file_name, 0, 1, 1);
    else
        texture = zvtexture::Load(file_name, 0, 1, 1, 16.0f, 0, false);
}

void zvpaint::ResetTextureMapping()
{
    for (float32& value : style.mapping)
        value = 0;
}

// The RGB bytes come straight from the colour, while alpha is the product of the state alpha, the
// global alpha and the colour's own alpha. Example: 0.5 x 1 x 255 x 0.5 = 63.75, which gives 63.
void zvpaint::ColourBytes(const float32 (&rgba)[4], uint8 (&out)[4]) const
{
    out[0] = ChannelByte(rgba[0]);
    out[1] = ChannelByte(rgba[1]);
    out[2] = ChannelByte(rgba[2]);
    out[3] = ScaledByte(state.alpha * global_alpha * 255.0f * rgba[3]);
}

void zvpaint::SetGradientLine(float32 x0, float32 y0, float32 x1, float32 y1, zvpaint_style& target_style)
{
    float32 ax = 0;
    float32 ay = 0;
    float32 bx = 0;
    float32 by = 0;
    // Both endpoints go through the current transform, so the origin and direction are stored in
    // transformed coordinates.
    Transform(x0, y0, ax, ay);
    Transform(x1, y1, bx, by);
    zvpaint_gradient& g = target_style.gradient;
    g.origin[0] = ax;
    g.origin[1] = ay;
    const float32 dx = bx - ax;
    const float32 dy = by - ay;
    // The direction is divided by the squared length, so a point's offset from the origin dotted
    // with it gives 0 at the start and 1 at the end. Example: a line from (0,0) to (10,0) gives
    // direction (0.1, 0), and the point (5,0) maps to 0.5.
    const float32 length2 = dx * dx + dy * dy;
    // A line of no length would divide by zero: every point then sits at the first stop.
    g.direction[0] = length2 > 0 ? dx / length2 : 0;
    g.direction[1] = length2 > 0 ? dy / length2 : 0;
}

void zvpaint::CreateGradientTexture()
{
    zvslist<uint8> pixels;
    for (int32 y = 0; y < kGradientSize; ++y)
        for (int32 x = 0; x < kGradientSize; ++x)
        {
            // The texture starts opaque black, except for an opaque white 32 x 32 block in the
            // top-left corner.
            const uint8 value = (x < 32 && y < 32) ? 255 : 0;
            pixels.Append(value);
            pixels.Append(value);
            pixels.Append(value);
            pixels.Append(255);
        }
    const char* name = raster_mode != 0 ? "zvpaint::GradientTexture" : "zvpaint::GradientTextureRaster";
    // Each painter fills its own bands, so the texture is never shared with another painter.
    gradient_texture = zvtexture::Create2D(zvstring(name), zvtexture_types::type_rgba, kGradientSize, kGradientSize,
                                           &pixels, true, true, true, false, 16.0f, true, true);
}

void zvpaint::BuildGradientRamp(const zvpaint_gradient& gradient, uint8* pixels)
{
    // A stop count above kMaxStops is treated as kMaxStops, so stops are never read past the
    // array.
    const uint32 count = gradient.stop_count < zvpaint_gradient::kMaxStops ? gradient.stop_count
                                                                           : zvpaint_gradient::kMaxStops;
    const zvpaint_gradient_stop* stops = gradient.stops;
    float32 colour[4] = {0, 0, 0, 0};
    for (int32 row = 0; row < kGradientSize; ++row)
    {
        // Row r stands for position r / 255: row 0 is 0, row 255 is 1.
        const float32 p = float32(row) / 255.0f;
        if (count > 0)
        {
            // The loop looks for the stop pair that encloses p and blends linearly. Example: stops
            // at 0 and 0.5 with p = 0.25 give t = 0.5. The strict < skips pairs at equal
            // positions, so t never divides by zero. If no pair matches, the colour from the
            // previous row is kept.
            for (uint32 i = 1; i < count; ++i)
                if (stops[i - 1].position <= p && p < stops[i].position)
                {
                    const float32 t = (p - stops[i - 1].position) / (stops[i].position - stops[i - 1].position);
                    for (int32 k = 0; k < 4; ++k)
                        colour[k] = (1 - t) * stops[i - 1].colour[k] + t * stops[i].colour[k];
                }
            // Positions at or before the first stop take its colour, and positions at or after the
            // last stop take that stop's colour. With a single stop, the whole ramp is that one
            // colour.
            if (p <= stops[0].position)
                std::memcpy(colour, stops[0].colour, sizeof(colour));
            if (p >= stops[count - 1].position)
                std::memcpy(colour, stops[count - 1].colour, sizeof(colour));
        }
        // The ramp is a packed band, so its row stride is band width x 4 rather than the full
        // texture width. Each row's colour is repeated across all the band's columns.
        uint8* out = pixels + row * kGradientBandWidth * 4;
        for (int32 column = 0; column < kGradientBandWidth; ++column)
            for (int32 k = 0; k < 4; ++k)
                out[column * 4 + k] = ChannelByte(colour[k]);
    }
}

// Cached gradients are numbered from 1 in the order they were added. A return of 0 means the
// gradient has no ramp.
int32 zvpaint::FindGradientBand(const zvpaint_gradient& gradient)
{
    for (const zvpaint_gradient& entry : gradient_cache)
        if (SameStops(entry, gradient))
            return entry.band;
    // The first new gradient gets band 1. Once the cache holds kGradientBands - 1 entries, the
    // next band would be kGradientBands, so it is refused.
    const int32 band = int32(gradient_cache.count) + 1;
    if (band >= kGradientBands)
    {
        // Band 32 would lie outside the texture: this gradient draws without a ramp.
        zvlog::Print(true, "zvpaint", "gradient texture full (%d ramps), gradient not drawn\n",
                     int32(kGradientBands - 1));
        return 0;
    }
    zvpaint_gradient& entry = gradient_cache.Append(gradient);
    entry.band = band;
    entry.changed = 0;
    // ramp_pixels is shared by every call: it is cleared and zero-filled before each ramp is
    // built.
    ramp_pixels.Clear();
    for (int32 k = 0; k < kRampBytes; ++k)
        ramp_pixels.Append(0);
    BuildGradientRamp(gradient, ramp_pixels.items);
    // With a command list, the upload is recorded as a texture-update command. Without one, the
    // ramp is written at once through the current renderer, if there is one. In raster mode
    // nothing is uploaded, but the cache entry and band remain.
    if (raster_mode == 0 && commands)
    {
        zvpaint_command_texture_update& command = commands->AddTextureUpdate();
        command.texture = &gradient_texture;
        // The band's left column is band x width. Example: band 3 with 8 columns starts at column
        // 24.
        command.x = band * kGradientBandWidth;
        command.y = 0;
        command.width = kGradientBandWidth;
        command.height = kGradientSize;
        command.pixels = ramp_pixels;
    }
    else if (raster_mode == 0)
        if (zvrenderer* renderer = zvrenderer::Current())
            renderer->UpdateTextureRegionImmediate(gradient_texture, ramp_pixels.items, band * kGradientBandWidth, 0,
                                                   kGradientBandWidth, kGradientSize);
    return band;
}

void zvpaint::SelectStyle(zvpaint_style& selected)
{
    // A style with no texture of its own draws with colour_texture.
    const zvtexture& texture = selected.texture.Get() ? selected.texture : colour_texture;
    // A change of shader or texture flushes the batch before the new value is stored, so the
    // queued geometry is drawn with the state it was queued under.
    if (selected.shader != shader_selection)
    {
        FlushBatch();
        shader_selection = selected.shader;
    }
    if (texture.Get() != current_texture_value)
    {
        FlushBatch();
        current_texture_value = texture.Get();
        batch_texture = texture;
    }
    zvpaint_gradient& g = selected.gradient;
    // The cache is searched only after the stops have changed, so repeated draws with one style
    // reuse its band.
    if (g.on != 0 && g.changed != 0)
    {
        g.changed = 0;
        g.band = FindGradientBand(g);
    }
    // The coordinate is the band's centre as a fraction of the texture width: 0.03125 is 1/32 and
    // 0.015625 is half of that. Example: band 2 gives 0.078125, which is column 20 of 256, the
    // middle of columns 16 to 23.
    g.band_coordinate = (g.on != 0 && g.band > 0) ? float32(g.band) * 0.03125f + 0.015625f : 0.0f;
}
