/*
 * Checks text drawing on the painter. This covers the one-channel atlas that BuildAlphaShapes
 * fills and its mip chain, fonts copied into atlas regions, and how Text, TextLines, TextWidth and
 * TextSize place glyph quads. The fixture uses a 1024 x 512 canvas. Draw clears the recorded
 * calls, draws, flushes and returns the vertices, four per glyph. Vertex positions come back
 * scaled so that 1 spans the canvas width, which PenX and PenY multiply back to pixels.
 */
#include "paint_test_helpers.h"
#include "painter_fixture.h"

#include <cmath>

using namespace painter_test;

namespace
{
constexpr float32 kUvEps = 1e-6f;
using paint_test::kPi;
// Atlas side in texels. Level 0 uses one byte per texel, so mip level 1 starts kSide * kSide bytes
// in.
constexpr int32 kSide = zvpaint::kAtlasSize;
constexpr uint64 kLevel1 = uint64(kSide) * kSide;

// Reads one byte of the mip level that starts at level_offset; side must be that level's row
// length, not the atlas's.
uint8 Texel(const zvslist<uint8>& pixels, uint64 level_offset, int32 side, int32 x, int32 y)
{
    return pixels[int64(level_offset + uint64(y) * uint64(side) + uint64(x))];
}

// Bottom-left corner of quad k (the pen point of its glyph), in canvas pixels of a 1024 canvas.
float32 PenX(const std::vector<zvpaint_vertex>& v, size_t k) { return v[4 * k + 1].position[0] * 1024; }
float32 PenY(const std::vector<zvpaint_vertex>& v, size_t k) { return v[4 * k + 1].position[1] * 1024; }
}  // namespace

class PainterText : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        // The canvas width of 1024 is the factor that PenX and PenY use.
        painter->SetCanvasSize(1024, 512);
    }
    std::vector<zvpaint_vertex> Draw(const char* text, float32 x, float32 y, float32 size, int32 alignment)
    {
        // Clearing first makes Drawn return only this call's vertices.
        renderer->ClearRecorded();
        painter->Text(x, y, zvstring(text), size, alignment);
        painter->Flush();
        return Drawn();
    }
};

// Checks level-0 values at listed texels, then walks the mips. Each level has half the side of its
// parent, and each texel is the rounded mean of its 2 x 2 parents, so 255, 255, 0, 0 gives (510 +
// 2) / 4 = 128.
TEST_F(PainterText, AtlasHoldsItsShapesAndAMipChainOfRoundedMeans)
{
    zvslist<uint8> pixels;
    zvpaint::BuildAlphaShapes(pixels);
    // The buffer size must equal a one-channel texture of kSide x kSide with its full mip chain.
    EXPECT_EQ(uint64(pixels.count), zvtexturevalue::ComputeDataSize(kSide, kSide, zvtexture_types::type_r, true));
    struct row
    {
        int32 x, y;
        uint8 value;
    };
    const row rows[] = {{0, 0, 255},   {1, 1, 255},   {20, 5, 255}, {300, 4, 255}, {300, 13, 255}, {300, 21, 255},
                        {80, 80, 255}, {300, 5, 0},   {64, 64, 0},  {2, 0, 0},     {320, 4, 0},    {80, 64, 0}};
    for (const row& r : rows)
        EXPECT_EQ(Texel(pixels, 0, kSide, r.x, r.y), r.value) << r.x << "," << r.y;
    // The edge texels that primitives name.
    const int32 edge_x = int32(zvpaint::kEdgeU * kSide);
    EXPECT_EQ(Texel(pixels, 0, kSide, edge_x, int32(zvpaint::kEdgeInsideV * kSide)), 255);
    EXPECT_EQ(Texel(pixels, 0, kSide, edge_x, int32(zvpaint::kEdgeOutsideV * kSide)), 0);
    // The dot's rim is partly covered.
    const uint8 rim = Texel(pixels, 0, kSide, 64 + 27, 64 + 27);
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);

    // parent starts at level 0. Each pass checks the next level down and then makes it the parent,
    // ending once the side reaches 1.
    uint64 parent = 0;
    for (int32 side = kSide; side > 1; side /= 2)
    {
        const uint64 child = parent + uint64(side) * uint64(side);
        const int32 half = side / 2;
        for (int32 y = 0; y < half; ++y)
            for (int32 x = 0; x < half; ++x)
            {
                const int32 sum = Texel(pixels, parent, side, 2 * x, 2 * y) + Texel(pixels, parent, side, 2 * x + 1, 2 * y) +
                                  Texel(pixels, parent, side, 2 * x, 2 * y + 1) +
                                  Texel(pixels, parent, side, 2 * x + 1, 2 * y + 1);
                ASSERT_EQ(Texel(pixels, child, half, x, y), (sum + 2) / 4) << side << ": " << x << "," << y;
            }
        parent = child;
    }
}

TEST_F(PainterText, FontsSkipAMissingHudFile)
{
    const zvslist<zvpaint_font>& fonts = painter->GetFonts();
    // Three fonts are listed, and 0.8 is the only scale that is not 1.
    ASSERT_EQ(fonts.count, 3);
    EXPECT_EQ(fonts[0].height, float32(kFontHeight));
    EXPECT_EQ(fonts[1].height, 20);  // fonthelp
    EXPECT_EQ(fonts[2].height, 30);  // segment
    EXPECT_EQ(fonts[0].scale, 1.0f);
    EXPECT_EQ(fonts[1].scale, 1.0f);
    EXPECT_EQ(fonts[2].scale, 0.8f);
    EXPECT_EQ(fonts[0].glyphs.count, 127);
}

// The source image's row k holds k, and it lands at column 512 turned over, so atlas row r reads 7
// - r. Level 1 row 0 averages rows 0 and 1 (7, 7, 6, 6), giving (26 + 2) / 4 = 7. Row 3 averages
// 1, 1, 0 and 0, giving (2 + 2) / 4 = 1.
TEST_F(PainterText, FontImageGoesIntoItsRegionTurnedOverInEightLevels)
{
    WriteFont("ramp.qff", 10, 16, 8, 0, true);  // source row k holds k
    zvslist<uint8> pixels;
    zvpaint::BuildAlphaShapes(pixels);
    ASSERT_TRUE(painter->LoadFont(zvstring("ramp.qff"), pixels, 512, 0, 1.0f, 512, 512));
    for (int32 r = 0; r < 8; ++r)
        EXPECT_EQ(Texel(pixels, 0, kSide, 512 + 3, r), 7 - r) << r;
    EXPECT_EQ(Texel(pixels, 0, kSide, 512 + 16, 0), 0);
    // Level 1 holds the halved image: rows (6, 7) give 7 on top.
    EXPECT_EQ(Texel(pixels, kLevel1, kSide / 2, 256, 0), 7);
    EXPECT_EQ(Texel(pixels, kLevel1, kSide / 2, 256, 3), 1);
    const zvpaint_font& font = painter->GetFonts()[painter->GetFonts().count - 1];
    EXPECT_EQ(font.height, 10);
    const zvpaint_glyph& a = font.glyphs['A'];
    EXPECT_EQ(a.advance, float32(kAdvanceA));
    // 512 / 1024 = 0.5 is the region's left edge; the rest is a quarter and a half of the 16-pixel
    // image width, in atlas units.
    EXPECT_NEAR(a.u_left, 0.5f + 0.25f * 16 / 1024, kUvEps);
    EXPECT_NEAR(a.u_right, 0.5f + 0.5f * 16 / 1024, kUvEps);
    EXPECT_NEAR(a.v_top, 0, kUvEps);
    EXPECT_NEAR(a.v_bottom, 8.0f / 1024, kUvEps);
}

// The 600 x 40 image is cut at the region's width of 256, so columns 0 to 255 are filled and 256
// is not. Rows 512 to 551 hold its 40 rows. At level 1 the cut falls between 127 and 128.
TEST_F(PainterText, FontImageLargerThanItsRegionIsCut)
{
    WriteFont("wide.qff", 10, 600, 40, 255, false);
    zvslist<uint8> pixels;
    zvpaint::BuildAlphaShapes(pixels);
    ASSERT_TRUE(painter->LoadFont(zvstring("wide.qff"), pixels, 0, 512, 0.8f, 256, 512));
    EXPECT_EQ(Texel(pixels, 0, kSide, 255, 512), 255);
    EXPECT_EQ(Texel(pixels, 0, kSide, 255, 551), 255);
    EXPECT_EQ(Texel(pixels, 0, kSide, 256, 512), 0);
    EXPECT_EQ(Texel(pixels, 0, kSide, 255, 552), 0);
    EXPECT_EQ(Texel(pixels, kLevel1, kSide / 2, 127, 256), 255);
    EXPECT_EQ(Texel(pixels, kLevel1, kSide / 2, 128, 256), 0);
}

// A missing file returns false, yet still appends an entry with no glyphs and a height of 0.
TEST_F(PainterText, FontThatDoesNotLoadGetsAnEmptyEntry)
{
    zvslist<uint8> pixels;
    zvpaint::BuildAlphaShapes(pixels);
    const int64 before = painter->GetFonts().count;
    EXPECT_FALSE(painter->LoadFont(zvstring("missing.qff"), pixels, 0, 512, 1.0f, 256, 512));
    ASSERT_EQ(painter->GetFonts().count, before + 1);
    EXPECT_EQ(painter->GetFonts()[before].glyphs.count, 0);
    EXPECT_EQ(painter->GetFonts()[before].height, 0);
}

TEST_F(PainterText, AlignmentPlacesTheTextCell)
{
    // "AB" at size 20: scale 2, width 2 x (6 + 8) = 28.
    const std::vector<zvpaint_vertex> v = Draw("AB", 100, 50, 20, 1 + 16);
    ASSERT_EQ(v.size(), 8u);
    EXPECT_NEAR(PenX(v, 0), 86, 1e-3);
    EXPECT_NEAR(PenY(v, 0), 40, 1e-3);
    EXPECT_NEAR(PenX(v, 1), 86 + 12, 1e-3);
    // Top-left, bottom-left, bottom-right, top-right with the glyph's atlas rectangle.
    EXPECT_NEAR(v[0].position[1] * 1024, 60, 1e-3);
    EXPECT_NEAR(v[2].position[0] * 1024, 98, 1e-3);
    EXPECT_NEAR(v[0].texcoord0[0], 0.5f + 0.25f * 64 / 1024, kUvEps);
    EXPECT_NEAR(v[0].texcoord0[1], 0, kUvEps);
    EXPECT_NEAR(v[1].texcoord0[1], 16.0f / 1024, kUvEps);
    EXPECT_NEAR(v[2].texcoord0[0], 0.5f + 0.5f * 64 / 1024, kUvEps);
    EXPECT_EQ(v[0].texcoord0[2], 0);

    struct row
    {
        int32 alignment;
        float32 x, y;
    };
    // Alignment 0 puts the pen at (100, 50). Alignment 2 moves it left by the width, to 72, and 32
    // moves it down by the size, to 30.
    const row rows[] = {{0, 100, 50}, {2, 72, 50}, {16 * 2, 100, 30}, {2 + 32, 72, 30}};
    for (const row& r : rows)
    {
        const std::vector<zvpaint_vertex> w = Draw("AB", 100, 50, 20, r.alignment);
        ASSERT_EQ(w.size(), 8u);
        EXPECT_NEAR(PenX(w, 0), r.x, 1e-3) << r.alignment;
        EXPECT_NEAR(PenY(w, 0), r.y, 1e-3) << r.alignment;
    }
}

// #r draws A in red and #! returns to the green set beforehand. B's pen sits at 6, A's advance at
// size 10, because the escapes take no room.
TEST_F(PainterText, ColourEscapesChangeTheColourAndCountInTheWidth)
{
    painter->SetColor(0, 1, 0, 1);
    std::vector<zvpaint_vertex> v = Draw("#rA#!B", 0, 0, 10, 0);
    ASSERT_EQ(v.size(), 8u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(v[k].colour[0], 255);
        EXPECT_EQ(v[k].colour[1], 0);
        EXPECT_EQ(v[4 + k].colour[0], 0);
        EXPECT_EQ(v[4 + k].colour[1], 255);
    }
    // The escapes take no room where they are drawn.
    EXPECT_NEAR(PenX(v, 1), 6, 1e-3);

    // At alpha 0.5 the vertex alpha byte reads 127, and #b gives full blue to B.
    painter->PushAlpha(0.5f);
    v = Draw("#gA#bB", 0, 0, 10, 0);
    painter->Pop();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].colour[1], 178);
    EXPECT_EQ(v[0].colour[3], 127);
    EXPECT_EQ(v[4].colour[2], 255);

    // '#' before any other unit is an ordinary glyph.
    EXPECT_EQ(Draw("#xA", 0, 0, 10, 0).size(), 12u);
    // Right-aligned: the width counts '#' and 'r' (5 each) and 'A' (6).
    v = Draw("#rA", 100, 0, 10, 2);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(PenX(v, 0), 100 - 16, 1e-3);
}

// 300 glyphs measure 300 * 6 = 1800, so the right-aligned pen starts at 2200, but only the first
// 256 quads are drawn.
TEST_F(PainterText, LongTextIsCutAfter256UnitsButMeasuredWhole)
{
    const std::string text(300, 'A');
    const std::vector<zvpaint_vertex> v = Draw(text.c_str(), 4000, 0, 10, 2);
    EXPECT_EQ(v.size(), 256u * 4);
    EXPECT_NEAR(PenX(v, 0), 4000 - 300 * 6, 1e-2);
}

// TextLines returns the number of lines. With alignment 16 and size 20 the first line's pen sits
// at 200 - 10 = 190, and the next line sits 20 lower, at 170.
TEST_F(PainterText, TextLinesDrawsEachLineOneSizeLower)
{
    renderer->ClearRecorded();
    EXPECT_EQ(painter->TextLines(100, 200, zvstring("ab\ncd"), 20, 16), 2);
    painter->Flush();
    const std::vector<zvpaint_vertex> v = Drawn();
    ASSERT_EQ(v.size(), 16u);
    EXPECT_NEAR(PenY(v, 0), 190, 1e-3);
    EXPECT_NEAR(PenY(v, 1), 190, 1e-3);
    EXPECT_NEAR(PenY(v, 2), 170, 1e-3);
    EXPECT_NEAR(PenX(v, 2), 100, 1e-3);

    // Centred lines are centred one by one.
    renderer->ClearRecorded();
    // Each line is centred on its own width: 'a' at 97.5, and "AB" (14 wide) at 100 - 7 = 93.
    EXPECT_EQ(painter->TextLines(100, 200, zvstring("a\nAB"), 10, 1), 2);
    painter->Flush();
    const std::vector<zvpaint_vertex> w = Drawn();
    ASSERT_EQ(w.size(), 12u);
    EXPECT_NEAR(PenX(w, 0), 97.5f, 1e-3);
    EXPECT_NEAR(PenX(w, 1), 93, 1e-3);

    EXPECT_EQ(painter->TextLines(0, 0, zvstring(""), 10, 0), 0);
    // A trailing newline adds no line.
    EXPECT_EQ(painter->TextLines(0, 0, zvstring("ab\n"), 10, 0), 1);
}

TEST_F(PainterText, WidthUsesFontZero)
{
    EXPECT_EQ(painter->TextWidth(zvstring(""), 20), 0);
    EXPECT_FLOAT_EQ(painter->TextWidth(zvstring("AB"), 20), 28);
    // Selecting font 1 changes neither the measured width nor the height, which equals the size.
    painter->style.SetFont(1);  // the width still comes from font 0
    float32 width = 0;
    float32 height = 0;
    painter->TextSize(zvstring("AB"), 20, width, height);
    EXPECT_FLOAT_EQ(width, 28);
    EXPECT_FLOAT_EQ(height, 20);
}

// After a rotation of pi / 2 the advance runs along +y, so B's pen is 12 above A's at 212.
TEST_F(PainterText, RotatedTextRunsUpwards)
{
    painter->PushTranslate(500, 200);
    painter->PushRotate(kPi / 2);
    const std::vector<zvpaint_vertex> v = Draw("AB", 0, 0, 20, 0);
    ASSERT_EQ(v.size(), 8u);
    EXPECT_NEAR(PenX(v, 0), 500, 1e-3);
    EXPECT_NEAR(PenY(v, 0), 200, 1e-3);
    EXPECT_NEAR(PenX(v, 1), 500, 1e-3);
    EXPECT_NEAR(PenY(v, 1), 212, 1e-3);
    // The glyph's up vector points to the left.
    EXPECT_NEAR(v[0].position[0] * 1024, 480, 1e-3);
}

// Indexes -1, 3 and 7 lie outside the three listed fonts and give font 0's layout.
TEST_F(PainterText, FontIndexOutsideTheListTakesFontZero)
{
    const std::vector<zvpaint_vertex> reference = Draw("AB", 10, 10, 20, 0);
    for (const int32 index : {-1, 3, 7})
    {
        painter->style.SetFont(index);
        const std::vector<zvpaint_vertex> v = Draw("AB", 10, 10, 20, 0);
        ASSERT_EQ(v.size(), reference.size()) << index;
        EXPECT_NEAR(PenX(v, 1), PenX(reference, 1), 1e-4) << index;
    }
    // Font 1 (height 20) advances 'A' by 6 at size 20.
    painter->style.SetFont(1);
    const std::vector<zvpaint_vertex> help = Draw("AB", 10, 10, 20, 0);
    ASSERT_EQ(help.size(), 8u);
    EXPECT_NEAR(PenX(help, 1), 16, 1e-3);
}

// After Start(true) the list holds one font with height 0. Text then draws nothing and measures 0,
// yet TextLines still counts two lines.
TEST_F(PainterText, WithoutTheDisplayFontTextDrawsAndMeasuresNothing)
{
    Start(true);
    painter->SetCanvasSize(1024, 512);
    ASSERT_EQ(painter->GetFonts().count, 1);
    EXPECT_EQ(painter->GetFonts()[0].height, 0);
    EXPECT_TRUE(Draw("AB", 10, 10, 20, 0).empty());
    EXPECT_EQ(painter->TextWidth(zvstring("AB"), 20), 0);
    EXPECT_EQ(painter->TextLines(0, 0, zvstring("a\nb"), 10, 0), 2);
    painter->Flush();
    EXPECT_EQ(DrawCount(), 0u);
}

TEST_F(PainterText, TextIsClippedLikeEveryQuad)
{
    // A 13-pixel-wide clip keeps every vertex at x 13 or less.
    painter->PushClipRect(0, 0, 13, 100);  // cuts 'B' (x 12 to 28) after one unit
    const std::vector<zvpaint_vertex> v = Draw("AB", 0, 10, 20, 0);
    painter->Pop();
    ASSERT_FALSE(v.empty());
    for (const zvpaint_vertex& vertex : v)
        EXPECT_LE(vertex.position[0] * 1024, 13 + 1e-3);
    // The two nested clips share no area, so nothing remains to draw.
    painter->PushClipRect(200, 200, 10, 10);
    painter->PushClipRect(0, 0, 10, 10);
    EXPECT_TRUE(Draw("AB", 0, 10, 20, 0).empty());
}
