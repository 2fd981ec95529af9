/*
 * Checks the font files the generator writes: each program font loads with a texture inside its
 * region size, holds a glyph for every code the generator lists, and maps each glyph to a
 * rectangle one advance wide and one line high. A pixel scan of 'T' confirms the vertical
 * orientation of the texture, whose rows are stored bottom-up, so ty1 is a glyph's top edge and
 * ty2 its bottom. The generator also runs as its own program through the shell: repeated runs must
 * write identical bytes, and bad sizes, argument counts and fonts must fail.
 */
#include "renderer/zvrenderer_font.h"
#include "tools/zv_fontgen.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Loads a font once with its coverage texture asked back; ok holds Load's result, and the tests
// assert it before reading anything else.
struct loaded_font
{
    zvrenderer_font font;
    zvslist<uint8> pixels;
    uint32 width = 0;
    uint32 height = 0;
    bool ok = false;
    explicit loaded_font(const std::string& path)
    {
        ok = font.Load(zvstring(path.c_str()), true, &pixels, &width, &height);
    }
    // Coverage of a texel; rows are stored bottom-up.
    uint8 At(int32 column, int32 stored_row) const { return pixels[int64(stored_row) * width + column]; }
};

// Columns of one stored row of a glyph's cell that are mostly covered.
std::vector<int32> Covered(const loaded_font& f, int32 left, int32 right, int32 stored_row)
{
    std::vector<int32> columns;
    // 128 is half of the uint8 coverage range: a texel of 200 counts as inked, one of 100 does
    // not.
    for (int32 x = left; x < right; ++x)
        if (f.At(x, stored_row) >= 128)
            columns.push_back(x);
    return columns;
}

// The path is quoted and stderr discarded; the raw std::system status is returned, so callers
// compare only with 0 (exited with code 0) or test for non-zero.
int RunGenerator(const std::string& arguments)
{
    const std::string command = std::string("\"") + ZV_FONTGEN + "\" " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}
}  // namespace

TEST(FontGenerator, ProgramFontsFitTheirRegionsAndHoldEveryCode)
{
    struct row
    {
        const char* name;
        uint32 max_width;
        uint32 max_height;
    } rows[] = {{"fontdisplay.qff", 512, 512}, {"fonthelp.qff", 512, 512}, {"hud.qff", 256, 512},
                {"segment.qff", 256, 512}};
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const loaded_font f(std::string(ZV_FONT_DIR) + "/" + r.name);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(f.width, 0u);
        EXPECT_LE(f.width, r.max_width);
        EXPECT_GT(f.height, 0u);
        EXPECT_LE(f.height, r.max_height);
        // One byte of coverage per texel, so a 256 by 512 texture holds 131072 bytes.
        EXPECT_EQ(f.pixels.count, int64(f.width) * f.height);
        EXPECT_GT(f.font.caps_height, 0);
        EXPECT_GE(f.font.height, f.font.caps_height);
        EXPECT_GT(f.font.origin, 0);
        EXPECT_LT(f.font.origin, f.font.height);
        // glyph_list is indexed directly by code, as the loop below reads it.
        ASSERT_EQ(f.font.glyph_list.count, 946);
        for (uint32 code : zv_fontgen_codes())
        {
            const zvxfont_glyph& g = f.font.glyph_list[code];
            EXPECT_EQ(g.code, code);
            EXPECT_GT(g.width, 0u) << code;
            EXPECT_GE(g.tx1, 0.0f) << code;
            EXPECT_LT(g.tx1, g.tx2) << code;
            EXPECT_LE(g.tx2, 1.0f) << code;
            // Rows are stored bottom-up, so the top edge of a cell has the larger v: ty1 above
            // ty2.
            EXPECT_LE(g.ty1, 1.0f) << code;
            EXPECT_GT(g.ty1, g.ty2) << code;
            EXPECT_GE(g.ty2, 0.0f) << code;
            // The rectangle is the advance by the line height.
            EXPECT_NEAR((g.tx2 - g.tx1) * float32(f.width), float32(g.width), 1e-3f) << code;
            EXPECT_NEAR((g.ty1 - g.ty2) * float32(f.height), float32(f.font.height), 1e-3f) << code;
        }
        // Codes the generator does not make fall back to '?'.
        EXPECT_EQ(f.font.glyph_list[10].code, uint32('?'));
    }
}

TEST(FontGenerator, TheTGlyphHasItsBarAtTy1AndItsStemAtTy2)
{
    for (const char* name : {"fontdisplay.qff", "fonthelp.qff", "hud.qff", "segment.qff"})
    {
        SCOPED_TRACE(name);
        const loaded_font f(std::string(ZV_FONT_DIR) + "/" + name);
        ASSERT_TRUE(f.ok);
        const zvxfont_glyph& t = f.font.glyph_list['T'];
        // Rounds to the nearest texel edge: tx1 = 0.25 in a 256-wide texture gives 64.25 + 0.5,
        // truncated to 64.
        const int32 left = int32(t.tx1 * float32(f.width) + 0.5f);
        const int32 right = int32(t.tx2 * float32(f.width) + 0.5f);
        // ty1 = 0.5 in a 512-high texture gives edge 256, and row 255 is the last one inside the
        // cell.
        const int32 top = int32(t.ty1 * float32(f.height) + 0.5f) - 1;  // stored row just below ty1
        const int32 bottom = int32(t.ty2 * float32(f.height) + 0.5f);  // stored row just above ty2
        // The first inked rows seen from either edge of the cell.
        int32 bar_row = top;
        // Scans down from the top row until a row has covered columns, stopping at the bottom row
        // if none does.
        while (bar_row > bottom && Covered(f, left, right, bar_row).empty())
            --bar_row;
        int32 stem_row = bottom;
        while (stem_row < top && Covered(f, left, right, stem_row).empty())
            ++stem_row;
        ASSERT_GT(bar_row, stem_row);
        // The bar spans most of the advance; the stem is narrow and in the middle.
        const int32 advance = right - left;
        // With an advance of 20 texels the bar must cover at least 12 columns.
        EXPECT_GE(int32(Covered(f, left, right, bar_row).size()), advance * 6 / 10);
        const std::vector<int32> stem = Covered(f, left, right, stem_row);
        ASSERT_FALSE(stem.empty());
        // Advance 20: the stem covers at most 6 columns, its first beyond left + 5 and its last
        // before right - 5.
        EXPECT_LE(int32(stem.size()), advance / 3);
        EXPECT_GT(stem.front(), left + advance / 4);
        EXPECT_LT(stem.back(), right - advance / 4);
        // The bar lies far above the stem: the glyph is upright, not mirrored.
        EXPECT_GT(bar_row - stem_row, f.font.caps_height / 2);
    }
}

TEST(FontGenerator, RunsAreIdenticalAndAFontTooLargeWritesNothing)
{
    const std::string font = std::string(ZV_DEJAVU_DIR) + "/DejaVuSans.ttf";
    // Leftovers from an earlier run are removed so the comparison and the absence check below test
    // this run's output.
    std::remove("fontgen_a.qff");
    std::remove("fontgen_b.qff");
    std::remove("fontgen_big.qff");
    ASSERT_EQ(RunGenerator("\"" + font + "\" 20 256 256 fontgen_a.qff"), 0);
    ASSERT_EQ(RunGenerator("\"" + font + "\" 20 256 256 fontgen_b.qff"), 0);
    const std::string a = zvtest::ReadFile("fontgen_a.qff");
    EXPECT_GT(a.size(), 256u * 16u);
    EXPECT_EQ(a, zvtest::ReadFile("fontgen_b.qff"));
    const loaded_font f("fontgen_a.qff");
    EXPECT_TRUE(f.ok);

    // A size of 120 cannot fit a 256 by 256 region: the generator must fail and leave no file.
    EXPECT_NE(RunGenerator("\"" + font + "\" 120 256 256 fontgen_big.qff"), 0);
    EXPECT_EQ(std::fopen("fontgen_big.qff", "rb"), nullptr);
    // Too few arguments, then a font file that does not exist.
    EXPECT_NE(RunGenerator("\"" + font + "\" 20 256"), 0);
    EXPECT_NE(RunGenerator("missing.ttf 20 256 256 fontgen_big.qff"), 0);
}
