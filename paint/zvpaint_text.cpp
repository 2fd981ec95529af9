// The alpha atlas (edge profiles, solid blocks, a dot and the glyph images of the fonts, with its
// mip chain) and the text layout: one atlas-textured quad per glyph, drawn in the shape batches.
#include "paint/zvpaint.h"

#include "foundation/zvlog.h"
#include "renderer/zvrenderer_font.h"
#include "scene_data/zvxgl_lists.h"
#include "shared/system/windows/zvsysfile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float32 kAtlas = float32(zvpaint::kAtlasSize);

// Byte offset of mip level l of a square one-byte image of the given level-0 size.
uint64 LevelOffset(int32 size, int32 level)
{
    // Adds up the sizes of all levels below the one asked for, and no side drops below 1. Example:
    // size 1024, level 2 gives 1024² + 512² = 1310720.
    uint64 offset = 0;
    for (int32 l = 0; l < level; ++l)
    {
        const uint64 side = uint64(std::max(1, size >> l));
        offset += side * side;
    }
    return offset;
}

// One texel per 2 x 2 parent texels, (a + b + c + d + 2) / 4; may work in place.
void HalveImage(const uint8* source, int32 width, int32 height, uint8* destination)
{
    // An odd width or height loses its last column or row.
    const int32 half_width = width / 2;
    const int32 half_height = height / 2;
    for (int32 j = 0; j < half_height; ++j)
        for (int32 i = 0; i < half_width; ++i)
        {
            const uint8* top = source + int64(2 * j) * width + 2 * i;
            const uint8* below = top + width;
            // The +2 rounds to nearest. Example: 1, 2, 2, 2 gives (7 + 2) / 4 = 2.
            destination[int64(j) * half_width + i] = uint8((top[0] + top[1] + below[0] + below[1] + 2) / 4);
        }
}

// Both corners are inclusive. Example: (256,4) to (319,4) fills one row of 64 texels.
void FillAtlasRect(uint8* level0, int32 x0, int32 y0, int32 x1, int32 y1)
{
    for (int32 y = y0; y <= y1; ++y)
        for (int32 x = x0; x <= x1; ++x)
            level0[int64(y) * zvpaint::kAtlasSize + x] = 255;
}

// A '#' followed by one of these units changes the colour; '!' goes back to the style's.
bool EscapeColour(char16_t unit, uint8 (&colour)[4], const uint8 (&style_colour)[4], uint8 alpha)
{
    // The red, green and blue escapes take the alpha passed in rather than the style colour's
    // alpha. '!' restores all four style bytes, alpha included.
    switch (unit)
    {
    case u'r':
        colour[0] = 255, colour[1] = 0, colour[2] = 0, colour[3] = alpha;
        return true;
    case u'g':
        colour[0] = 0, colour[1] = 178, colour[2] = 0, colour[3] = alpha;
        return true;
    case u'b':
        colour[0] = 0, colour[1] = 0, colour[2] = 255, colour[3] = alpha;
        return true;
    case u'!':
        std::copy(style_colour, style_colour + 4, colour);
        return true;
    default:
        return false;
    }
}
}  // namespace

void zvpaint::BuildAlphaShapes(zvslist<uint8>& pixels)
{
    // The size covers the whole mip chain, and every level starts zeroed.
    const uint64 size = zvtexturevalue::ComputeDataSize(kAtlasSize, kAtlasSize, zvtexture_types::type_r, true);
    pixels.Clear();
    for (uint64 k = 0; k < size; ++k)
        pixels.Append(0);
    uint8* level0 = pixels.items;
    FillAtlasRect(level0, 0, 0, 1, 1);        // the solid coordinate
    FillAtlasRect(level0, 16, 0, 31, 15);     // solid inside and outside of edges
    FillAtlasRect(level0, 256, 4, 319, 4);    // line profiles of 1, 2 and 3 texels
    FillAtlasRect(level0, 256, 12, 319, 13);
    FillAtlasRect(level0, 256, 20, 319, 22);
    for (int32 j = 0; j < 32; ++j)  // a dot of radius 16 texels
        for (int32 i = 0; i < 32; ++i)
        {
            // The value is 16 minus the distance from (16,16), clamped to 0..1, which gives a rim
            // one texel wide. Example: a texel 15.5 away gets 0.5, which is 127.
            const float32 d = 16.0f - std::sqrt(float32((i - 16) * (i - 16) + (j - 16) * (j - 16)));
            level0[int64(64 + j) * kAtlasSize + 64 + i] = uint8(std::clamp(d, 0.0f, 1.0f) * 255.0f);
        }
    // Each level is halved from the level just before it, inside the same buffer.
    for (int32 level = 1; level < kAtlasLevels; ++level)
    {
        const int32 parent = kAtlasSize >> (level - 1);
        HalveImage(pixels.items + LevelOffset(kAtlasSize, level - 1), parent, parent,
                   pixels.items + LevelOffset(kAtlasSize, level));
    }
}

void zvpaint::BuildAlphaTexture()
{
    zvslist<uint8> pixels;
    BuildAlphaShapes(pixels);
    // The display font takes the top-right quadrant. The optional fonts share the lower half: two
    // quarter-width regions, then one half-width region at x = half.
    const int32 half = kAtlasSize / 2;
    LoadFont(zvstring("texture/fontdisplay.qff"), pixels, half, 0, 1.0f, half, half);
    struct optional_font
    {
        const char* name;
        int32 x;
        int32 y;
        float32 scale;
        int32 width;
    };
    static const optional_font kOptional[] = {{"texture/hud.qff", 0, half, 0.8f, half / 2},
                                              {"texture/fonthelp.qff", half, half, 1.0f, half},
                                              {"texture/segment.qff", half / 2, half, 0.8f, half / 2}};
    // An optional font whose file is missing or empty appends no entry, so it does not take a font
    // index. A font that fails to load still appends an entry in LoadFont.
    for (const optional_font& font : kOptional)
        if (zvsysfile::GetFileSize(zvstring(font.name)) > 0)
            LoadFont(zvstring(font.name), pixels, font.x, font.y, font.scale, font.width, half);
    // In raster mode the atlas is kept in raster_pixels and no texture is created.
    if (raster_mode != 0)
    {
        raster_pixels = std::move(pixels);
        return;
    }
    alpha_texture = zvtexture::Create2D(zvstring("zvpaint::TextureAlpha"), zvtexture_types::type_r, kAtlasSize,
                                        kAtlasSize, &pixels, false, true, true, false, 16.0f, true, true);
}

bool zvpaint::LoadFont(const zvstring& file_name, zvslist<uint8>& pixels, int32 x, int32 y, float32 scale,
                       int32 region_width, int32 region_height)
{
    zvrenderer_font font;
    zvslist<uint8> image;
    uint32 width = 0;
    uint32 height = 0;
    const bool loaded = font.Load(file_name, true, &image, &width, &height);

    // The entry is appended before the load is checked, so font indices follow the order of the
    // load attempts.
    zvpaint_font& entry = fonts.AppendNew();
    entry.scale = scale;
    // A font that did not load keeps an empty entry: it draws and measures nothing.
    if (!loaded || uint64(image.count) < uint64(width) * uint64(height))
        return false;
    entry.height = float32(font.height);
    zvxgl_lists::Reserve(entry.glyphs, uint64(font.glyph_list.count));
    // These place the region's origin and the font image's size in atlas coordinates. Each glyph's
    // 0..1 coordinates within the font image are then scaled and offset into them.
    const float32 left = float32(x) / kAtlas;
    const float32 top = float32(y) / kAtlas;
    const float32 w = float32(width) / kAtlas;
    const float32 h = float32(height) / kAtlas;
    for (const zvxfont_glyph& glyph : font.glyph_list)
    {
        zvpaint_glyph& g = entry.glyphs.AppendNew();
        g.advance = float32(glyph.width);
        g.u_left = left + glyph.tx1 * w;
        g.u_right = left + glyph.tx2 * w;
        // v is taken as 1 - ty because the rows are turned over when they are copied.
        g.v_top = top + (1 - glyph.ty1) * h;
        g.v_bottom = top + (1 - glyph.ty2) * h;
    }

    // Levels 0 to 7, rows turned over; an image larger than its region is cut at the region.
    int32 image_width = int32(width);
    int32 image_height = int32(height);
    // Position and region shrink with each level, and the copy is clipped to the image, the region
    // and the level's side. Example: x = 512 at level 3 gives lx = 64 on a side of 128, so at most
    // 64 columns.
    for (int32 level = 0; level < kFontLevels; ++level)
    {
        const int32 side = kAtlasSize >> level;
        const int32 lx = x >> level;
        const int32 ly = y >> level;
        const int32 columns = std::max(0, std::min({image_width, region_width >> level, side - lx}));
        const int32 rows = std::max(0, std::min({image_height, region_height >> level, side - ly}));
        uint8* destination = pixels.items + LevelOffset(kAtlasSize, level);
        for (int32 r = 0; r < rows; ++r)
        {
            // Row r comes from the bottom of the image, so r = 0 copies the image's last row.
            const uint8* source = image.items + int64(image_height - 1 - r) * image_width;
            std::copy(source, source + columns, destination + int64(ly + r) * side + lx);
        }
        // The next level's image, packed at half the width.
        HalveImage(image.items, image_width, image_height, image.items);
        image_width /= 2;
        image_height /= 2;
    }
    return true;
}

const zvpaint_font* zvpaint::FontOf(const zvpaint_style& used) const
{
    if (fonts.count == 0)
        return nullptr;
    // A font index out of range falls back to font 0.
    const int64 index = (used.font >= 0 && used.font < fonts.count) ? used.font : 0;
    const zvpaint_font& font = fonts[index];
    // Without glyphs or height the font cannot scale its advances.
    if (font.glyphs.count == 0 || !(font.height > 0))
        return nullptr;
    return &font;
}

float32 zvpaint::MeasureUnits(const zvpaint_font& font, const char16_t* units, int64 count)
{
    float32 sum = 0;
    for (int64 k = 0; k < count; ++k)
        if (units[k] < font.glyphs.count)
            sum += font.glyphs[units[k]].advance;
    return sum;
}

void zvpaint::Text(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment)
{
    TextStyled(x, y, text, size, alignment, style);
}

void zvpaint::TextStyled(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment,
                         zvpaint_style& used)
{
    const zvpaint_font* font = FontOf(used);
    if (!font)
        return;
    // Advances scale by size over font height. Example: height 32 and size 16 halve every advance.
    const float32 a = size / font->height;
    const float32 width = a * MeasureUnits(*font, text.Data(), text.Length());
    // The low two bits shift x by half widths: 1 centres the text and 2 ends it at x. The bits
    // from 4 up move y down by half sizes.
    const float32 x0 = x - float32(alignment & 3) * 0.5f * width;
    const float32 y0 = y - float32(alignment >> 4) * 0.5f * size;
    DrawGlyphs(*font, a, x0, y0, text, state.transform, kMaxTextUnits, used);
}

int32 zvpaint::TextLines(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment)
{
    // Empty text draws no line. "a\n" counts 1 line, and "a\n\nb" counts 3.
    const int64 length = text.Length();
    if (length == 0)
        return 0;
    const zvpaint_font* font = FontOf(style);
    const float32 a = font ? size / font->height : 0;
    // Each further line sits one size lower, because y decreases.
    float32 line_y = y - float32(alignment >> 4) * 0.5f * size;
    int32 lines = 0;
    int64 start = 0;
    // A line feed at the very end starts no further line.
    while (start < length)
    {
        int64 end = start;
        while (end < length && text[end] != u'\n')
            ++end;
        // scratch is reused for every line; it holds the current line without its line feed.
        scratch.SetLength(0);
        scratch.AppendWide(end - start, text.Data() + start);
        // Without a usable font, lines are still counted but nothing is drawn.
        if (font)
        {
            const float32 width = a * MeasureUnits(*font, scratch.Data(), scratch.Length());
            DrawGlyphs(*font, a, x - float32(alignment & 3) * 0.5f * width, line_y, scratch, state.transform,
                       kMaxTextUnits, style);
        }
        line_y -= size;
        ++lines;
        start = end + 1;
    }
    return lines;
}

// This measures with font 0, whatever font the style selects.
float32 zvpaint::TextWidth(const zvstring& text, float32 size) const
{
    if (fonts.count == 0)
        return 0;
    const zvpaint_font& font = fonts[0];
    if (font.glyphs.count == 0 || !(font.height > 0))
        return 0;
    return MeasureUnits(font, text.Data(), text.Length()) * size / font.height;
}

// The height is the single-line size and does not count line feeds.
void zvpaint::TextSize(const zvstring& text, float32 size, float32& width, float32& height) const
{
    width = TextWidth(text, size);
    height = size;
}

void zvpaint::DrawGlyphs(const zvpaint_font& font, float32 factor, float32 x, float32 y, const zvstring& text,
                         const float32 (&transform)[9], int32 maximum, zvpaint_style& used)
{
    // Selecting the style may flush the batch even when the clip check then stops the draw.
    SelectStyle(used);
    if (IsClippedAway())
        return;
    uint8 style_colour[4];
    ColourBytes(used.colour, style_colour);
    // Only the alpha byte of this opaque black is used: the state and global alphas times 255,
    // which the colour escapes take as their alpha.
    const float32 opaque[4] = {0, 0, 0, 1};
    uint8 escape_alpha[4];
    ColourBytes(opaque, escape_alpha);
    uint8 colour[4];
    std::copy(style_colour, style_colour + 4, colour);

    const float32* m = transform;
    // The up vector is the transform's second column scaled by the text size, so glyph quads
    // follow the transform's rotation and scale.
    const float32 size = factor * font.height;
    const float32 up_x = size * m[3];
    const float32 up_y = size * m[4];
    // At most `maximum` units are read, and a negative maximum reads none.
    const int64 count = std::min<int64>(std::max(maximum, 0), text.Length());
    for (int64 k = 0; k < count; ++k)
    {
        const char16_t unit = text[k];
        // A unit without a glyph is skipped without advancing. This check runs before the escape
        // check, so an escape works only when '#' has a glyph.
        if (unit >= font.glyphs.count)
            continue;
        // A '#' followed by any other unit is drawn as a glyph.
        if (unit == u'#' && k + 1 < count && EscapeColour(text[k + 1], colour, style_colour, escape_alpha[3]))
        {
            ++k;
            continue;
        }
        const zvpaint_glyph& glyph = font.glyphs[unit];
        const float32 advance = factor * glyph.advance;
        // The pen position x, y advances in untransformed units; m[6] and m[7] give the
        // translation.
        const float32 px = m[0] * x + m[3] * y + m[6];
        const float32 py = m[1] * x + m[4] * y + m[7];
        const float32 qx = px + advance * m[0];
        const float32 qy = py + advance * m[1];
        // The corners run top-left, bottom-left, bottom-right, top-right, with the top reached by
        // adding the up vector.
        const float32 corners[4][4] = {{px + up_x, py + up_y, glyph.u_left, glyph.v_top},
                                       {px, py, glyph.u_left, glyph.v_bottom},
                                       {qx, qy, glyph.u_right, glyph.v_bottom},
                                       {qx + up_x, qy + up_y, glyph.u_right, glyph.v_top}};
        zvpaint_vertex quad[4];
        for (int32 c = 0; c < 4; ++c)
        {
            zvpaint_vertex& v = quad[c];
            v.position[0] = corners[c][0];
            v.position[1] = corners[c][1];
            v.position[2] = 1;
            v.texcoord0[0] = corners[c][2];
            v.texcoord0[1] = corners[c][3];
            v.texcoord0[2] = 0;
            v.texcoord0[3] = 0;
            // Gradient coordinates are taken from the transformed position, the same space as the
            // endpoints stored by SetGradientLine.
            GradientCoordinates(used, v.position[0], v.position[1], v.texcoord1[0], v.texcoord1[1]);
            std::copy(colour, colour + 4, v.colour);
        }
        SubmitQuad(quad[0], quad[1], quad[2], quad[3]);
        x += advance;
    }
}
