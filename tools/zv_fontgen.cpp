// zv_fontgen FONT PIXEL_HEIGHT MAX_WIDTH MAX_HEIGHT OUTPUT
//
// Renders the printable ASCII codes (32 to 126), the degree sign (176) and the Greek alpha (945) of
// a TrueType font at the given pixel height into one coverage image and writes it as a bitmap font
// (.qff, binary property file) no larger than MAX_WIDTH x MAX_HEIGHT. Each glyph gets a cell of its
// advance by the line height, one empty texel around it; the cell's rectangle is what the painter
// draws, so ink outside the cell is cut. Image rows are stored bottom-up and ty1 (the cell's top)
// lies above ty2. The same font and arguments always give the same bytes.
#include "foundation/zv2file.h"
#include "renderer/zvrenderer_font.h"
#include "tools/zv_fontgen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct cell
{
    uint32 code = 0;
    int32 advance = 0;
    int32 x = 0;  // left column of the cell, image rows counted from the top
    int32 y = 0;  // top row of the cell
};

bool ParseSize(const char* text, int32 low, int32 high, int32& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || parsed < low || parsed > high)
        return false;
    value = int32(parsed);
    return true;
}

int Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "zv_fontgen: %s '%s'\n", what, detail.c_str());
    return 1;
}

class font_face
{
public:
    ~font_face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    bool Open(const std::string& path, int32 pixel_height)
    {
        return FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
               FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_height)) == 0;
    }
    // Renders the glyph of the code into the face's slot; false when the font lacks it.
    bool Render(uint32 code)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        return index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
               FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0 &&
               face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Copies the rendered bitmap into the cell whose baseline lies at row base_row, clipped to the cell.
void Blit(const FT_GlyphSlot slot, const cell& c, int32 line_height, int32 base_row, int32 image_width,
          std::vector<uint8>& image)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    for (int32 r = 0; r < int32(bitmap.rows); ++r)
    {
        const int32 row_in_cell = base_row - slot->bitmap_top + r;
        if (row_in_cell < 0 || row_in_cell >= line_height)
            continue;
        const uint8* source = bitmap.pitch >= 0 ? bitmap.buffer + int64(r) * bitmap.pitch
                                                : bitmap.buffer + int64(bitmap.rows - 1 - r) * -bitmap.pitch;
        for (int32 k = 0; k < int32(bitmap.width); ++k)
        {
            const int32 column_in_cell = slot->bitmap_left + k;
            if (column_in_cell < 0 || column_in_cell >= c.advance)
                continue;
            uint8& target = image[size_t(c.y + row_in_cell) * size_t(image_width) + size_t(c.x + column_in_cell)];
            target = std::max(target, source[k]);
        }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    int32 pixel_height = 0;
    int32 max_width = 0;
    int32 max_height = 0;
    if (argc != 6 || !ParseSize(argv[2], 4, 512, pixel_height) || !ParseSize(argv[3], 8, 4096, max_width) ||
        !ParseSize(argv[4], 8, 4096, max_height))
    {
        std::fprintf(stderr, "usage: zv_fontgen FONT PIXEL_HEIGHT MAX_WIDTH MAX_HEIGHT OUTPUT\n");
        return 2;
    }
    const std::string font_path = argv[1];
    const std::string output = argv[5];

    font_face font;
    if (!font.Open(font_path, pixel_height))
        return Fail("cannot open the font", font_path);
    // Line metrics in whole texels: the cell reaches from the descender to the ascender.
    const FT_Size_Metrics& metrics = font.face->size->metrics;
    const int32 ascent = int32((metrics.ascender + 63) >> 6);
    const int32 descent = int32((-metrics.descender + 63) >> 6);
    const int32 line_height = ascent + descent;

    // Shelf packing in code order, one empty texel around every cell.
    std::vector<cell> cells;
    int32 x = 1;
    int32 y = 1;
    for (uint32 code : zv_fontgen_codes())
    {
        if (!font.Render(code))
            return Fail("the font has no glyph for a code in", font_path);
        cell c;
        c.code = code;
        c.advance = std::max<int32>(1, int32((font.face->glyph->advance.x + 32) >> 6));
        if (c.advance + 2 > max_width)
            return Fail("a glyph is wider than the image of", output);
        if (x + c.advance + 1 > max_width)
        {
            x = 1;
            y += line_height + 1;
        }
        c.x = x;
        c.y = y;
        x += c.advance + 1;
        cells.push_back(c);
    }
    // Rounded to whole blocks so that halving for mip levels stays aligned for a while.
    const int32 used_height = y + line_height + 1;
    const int32 width = max_width;
    const int32 height = (used_height + 7) / 8 * 8;
    if (height > max_height)
        return Fail("the glyphs do not fit; choose a smaller pixel height for", output);

    std::vector<uint8> image(size_t(width) * size_t(height), 0);
    for (const cell& c : cells)
    {
        font.Render(c.code);
        Blit(font.face->glyph, c, line_height, ascent, width, image);
    }

    zvrenderer_font result;
    result.height = line_height;
    result.origin = descent;
    font.Render('H');
    result.caps_height = std::min(font.face->glyph->bitmap_top, line_height);
    result.texture_width = uint32(width);
    result.texture_height = uint32(height);
    result.texture_nummipmap = 1;
    // Bottom row first.
    for (int32 row = height - 1; row >= 0; --row)
        for (int32 column = 0; column < width; ++column)
            result.texture_data.Append(image[size_t(row) * size_t(width) + size_t(column)]);
    for (const cell& c : cells)
    {
        zvxfont_glyph& glyph = result.glyph_list.AppendNew();
        glyph.code = c.code;
        glyph.width = uint32(c.advance);
        glyph.tx1 = float32(c.x) / float32(width);
        glyph.tx2 = float32(c.x + c.advance) / float32(width);
        glyph.ty1 = 1.0f - float32(c.y) / float32(height);
        glyph.ty2 = 1.0f - float32(c.y + line_height) / float32(height);
    }

    zvslist<uint8> bytes;
    if (!zv2file::SaveBinaryFile(bytes, zvstring(output.c_str()), zvrenderer_font::StaticTypeInfo(), &result, false,
                                 zvstring()))
    {
        // No half-written file is left behind to be taken for a good one.
        std::remove(output.c_str());
        return Fail("cannot write", output);
    }
    return 0;
}
