// A text block painted by its Render into a 256 x 128 target on the test display's driver.
#include "paint/display_textblock.h"
#include "paint_target.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32 kWidth = 256;
constexpr uint32 kHeight = 128;

class TextBlockPixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        paint_target::PrepareTextures();
        zvtest_gl_test::SetUp();
    }

    void Render(display_textblock& block)
    {
        Run([&] {
            paint_target::Paint(Renderer(), kWidth, kHeight, [&](zvpaint& painter) {
                zvgraphics_render context;
                context.paint = &painter;
                block.Render(context);
            }, pixels);
        });
    }

    // Rows bottom-up.
    const uint8* At(uint32 x, uint32 y) const { return pixels.items + (int64(y) * kWidth + x) * 3; }

    // The pixel of the region with the most green.
    const uint8* GreenestIn(uint32 x0, uint32 y0, uint32 x1, uint32 y1) const
    {
        const uint8* best = At(x0, y0);
        for (uint32 y = y0; y < y1; ++y)
            for (uint32 x = x0; x < x1; ++x)
                if (At(x, y)[1] > best[1])
                    best = At(x, y);
        return best;
    }

    zvslist<uint8> pixels;
};
}  // namespace

TEST_F(TextBlockPixels, BackgroundUnderGlowAndStyleColourInAGlyph)
{
    display_textblock block;
    block.Size = zvvector2f{float32(kWidth), float32(kHeight)};
    block.Padding = zvvector2f{40, 30};
    block.Stride = 40;
    block.LineHeight = 50;
    block.FontSize = 40;
    block.LineCount = 2;
    graphics_char_style green;
    green.Color = zvvector3d{0.1, 1, 0.2};
    green.LargeFont = true;
    block.Styles.Append(green);
    block.InputTextLine[0].SetConstant(zvstring("MW"));
    block.InputStyleLine[0].SetConstant(zvstring("00"));
    block.InputTextLine[1].SetConstant(zvstring("M"));
    Render(block);

    // The background (0.02, 0.03, 0.05) under 3 % of blue.
    const uint8* corner = At(kWidth - 4, 4);
    EXPECT_NEAR(corner[0], 5, 3);
    EXPECT_NEAR(corner[1], 7, 3);
    EXPECT_NEAR(corner[2], 20, 3);

    // Line 0 has its centre at y = 98, line 1 at y = 48; the glyphs stand below their centres.
    for (const uint32 centre : {98u, 48u})
    {
        const uint8* glyph = GreenestIn(20, centre - 40, 60, centre + 5);
        EXPECT_GT(glyph[1], 200) << centre;
        EXPECT_LT(glyph[0], 80) << centre;
        EXPECT_LT(glyph[2], 100) << centre;
    }
    // Nothing is written to the right of the second line's only character.
    const uint8* empty = GreenestIn(150, 10, 250, 60);
    EXPECT_LT(empty[1], 20);
}
