// The painter on the test display's driver with the program's paint shader: a 64 x 64 target is
// painted and read back.
#include "paint_target.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Side of the square target in pixels; At steps through rows of kTargetSide RGB triples, so it
// must match the size passed to paint_target::Paint.
constexpr uint32 kTargetSide = 64;

// A read-back pixel held as ints, so channels can be summed and compared without uint8
// wrap-around: 200 + 60 stays 260.
struct rgb
{
    int r, g, b;
};

class PainterPixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        paint_target::PrepareTextures();
        zvtest_gl_test::SetUp();
    }

    // Paints one frame into a fresh 64 x 64 target on black and reads it back (rows bottom-up).
    void Paint(const std::function<void(zvpaint&)>& draw)
    {
        // The canvas is set to the target's size, so one canvas unit is one pixel and the tests'
        // coordinates name pixels directly.
        Run([&] {
            paint_target::Paint(Renderer(), kTargetSide, kTargetSide, [&](zvpaint& painter) {
                painter.SetCanvasSize(float32(kTargetSide), float32(kTargetSide));
                draw(painter);
            }, pixels);
        });
    }

    rgb At(uint32 x, uint32 y) const
    {
        // Three bytes per pixel, row y then column x; y counts up from the bottom row. For
        // example, (1, 32) starts at byte (32 * 64 + 1) * 3 = 6147.
        const uint8* p = pixels.items + (int64(y) * kTargetSide + x) * 3;
        return {p[0], p[1], p[2]};
    }

    zvslist<uint8> pixels;
};

// Selects the style, then covers the whole canvas with one quad in that style's colour, converted
// to bytes by the painter. The corners run (0, 0), (s, 0), (s, s), (0, s).
void Fill(zvpaint& painter, zvpaint_style& style)
{
    painter.SelectStyle(style);
    uint8 colour[4];
    painter.ColourBytes(style.colour, colour);
    const float32 s = float32(kTargetSide);
    painter.EmitQuad({0, 0, 0, 0}, {s, 0, 0, 0}, {s, s, 0, 0}, {0, s, 0, 0}, colour, style);
}
}  // namespace

// Colour (1, 0.5, 0.25) reads back as 255, about 128 and about 64, because 0.5 * 255 = 127.5 and
// 0.25 * 255 = 63.75, so rounding either way passes within 1. Columns 1 and 62 stay clear of the
// outermost pixels.
TEST_F(PainterPixels, SolidQuadShowsTheStyleColour)
{
    Paint([](zvpaint& painter) {
        painter.SetColor(1, 0.5f, 0.25f, 1);
        Fill(painter, painter.style);
    });
    for (const uint32 x : {1u, 32u, 62u})
    {
        const rgb c = At(x, 32);
        EXPECT_EQ(c.r, 255) << x;
        EXPECT_NEAR(c.g, 128, 1) << x;
        EXPECT_NEAR(c.b, 64, 1) << x;
    }
}

// The line runs from red at x 0 to blue at x 64. Near each end one channel is above 230 and the
// other below 25, and x 32 lies halfway, so both channels are near 128.
TEST_F(PainterPixels, GradientLineRunsFromRedToBlue)
{
    Paint([](zvpaint& painter) {
        zvpaint_style style;
        const float32 red[4] = {1, 0, 0, 1};
        const float32 blue[4] = {0, 0, 1, 1};
        style.AddGradientStop(0, red);
        style.AddGradientStop(1, blue);
        painter.SetGradientLine(0, 0, float32(kTargetSide), 0, style);
        Fill(painter, style);
    });
    const rgb left = At(1, 32);
    const rgb right = At(62, 32);
    EXPECT_GT(left.r, 230);
    EXPECT_LT(left.b, 25);
    EXPECT_LT(right.r, 25);
    EXPECT_GT(right.b, 230);
    const rgb middle = At(32, 32);
    EXPECT_NEAR(middle.r, 128, 12);
    EXPECT_NEAR(middle.b, 128, 12);
}

// The scan finds the lowest and highest rows that have any pixel with red above 128. Rows count
// from the bottom, so top is the last lit row found.
TEST_F(PainterPixels, GeneratedFontDrawsATWithItsBarAboveItsStem)
{
    Paint([](zvpaint& painter) { painter.Text(32, 32, zvstring("T"), 32, 1 + 16); });
    // Counts the pixels in row y with red above 128 and sets first and last to the outermost of
    // them; both are left as passed when none is lit.
    auto lit_in_row = [&](uint32 y, uint32& first, uint32& last) {
        int count = 0;
        for (uint32 x = 0; x < kTargetSide; ++x)
            if (At(x, y).r > 128)
            {
                if (count == 0)
                    first = x;
                last = x;
                ++count;
            }
        return count;
    };
    int top = -1;
    int bottom = -1;
    for (uint32 y = 0; y < kTargetSide; ++y)
    {
        uint32 first = 0;
        uint32 last = 0;
        if (lit_in_row(y, first, last) > 0)
        {
            if (bottom < 0)
                bottom = int(y);
            top = int(y);
        }
    }
    ASSERT_GE(top, 0) << "nothing drawn";
    ASSERT_GT(top - bottom, 10);
    uint32 first = 0;
    uint32 last = 0;
    // The row just under the top lit row must be at least 10 pixels wide, which marks the bar.
    EXPECT_GE(lit_in_row(uint32(top - 1), first, last), 10);
    // Every row below the bar is a row of the stem: narrow and at the centre.
    for (int y = bottom; y < top - 3; ++y)
    {
        // The loop stops 3 rows short of the top, so the bar's rows are left out; each stem row
        // holds 1 to 6 lit pixels with their midpoint within 2 of column 32.
        const int stem = lit_in_row(uint32(y), first, last);
        EXPECT_GE(stem, 1) << y;
        EXPECT_LE(stem, 6) << y;
        EXPECT_NEAR((float(first) + float(last)) / 2, 32, 2) << y;
    }
}

// FillRect(8, 8, 16, 16) spans pixels 8 to 23, so 9 to 22 lie wholly inside, along both the row
// and the column through 16.
TEST_F(PainterPixels, FillRectCoversItsPixelsWithAHalfCoveredEdge)
{
    Paint([](zvpaint& painter) {
        painter.SetColor(1, 0, 0, 1);
        painter.FillRect(8, 8, 16, 16);
    });
    for (uint32 k = 9; k <= 22; ++k)
    {
        EXPECT_GT(At(k, 16).r, 240) << k;
        EXPECT_GT(At(16, k).r, 240) << k;
    }
    // The edge pixels inside read mostly red, those outside mostly black, and together they
    // hold one pixel's worth: the edge lies on the pixel border.
    for (const uint32 inside : {8u, 23u})
    {
        // Pairs each inside edge pixel with its outside neighbour: 8 with 7 and 23 with 24.
        const uint32 outside = inside == 8 ? 7 : 24;
        EXPECT_GT(At(inside, 16).r, 180) << inside;
        EXPECT_LT(At(outside, 16).r, 75) << outside;
        EXPECT_NEAR(At(inside, 16).r + At(outside, 16).r, 255, 12) << inside;
        EXPECT_NEAR(At(16, inside).r + At(16, outside).r, 255, 12) << inside;
    }
    // Two pixels past either edge, at 6 and 25, nothing is drawn at all.
    for (const uint32 k : {6u, 25u})
    {
        EXPECT_EQ(At(k, 16).r, 0) << k;
        EXPECT_EQ(At(16, k).r, 0) << k;
    }
    EXPECT_EQ(At(16, 16).g, 0);

    // Moving the left edge to 8.5 leaves pixel 8 about half covered (128, within 32), while pixel
    // 9 stays full.
    Paint([](zvpaint& painter) {
        painter.SetColor(1, 0, 0, 1);
        painter.FillRect(8.5f, 8, 16, 16);
    });
    EXPECT_NEAR(At(8, 16).r, 128, 32);
    EXPECT_GT(At(9, 16).r, 240);
}

// Point (32, 24) lies inside the triangle (8, 8), (56, 8), (32, 56). The same corners given in
// reverse order draw nothing at three heights on the centre line.
TEST_F(PainterPixels, ClockwiseTriangleIsCulled)
{
    Paint([](zvpaint& painter) {
        painter.SetColor(1, 0, 0, 1);
        painter.FillTriangle(8, 8, 56, 8, 32, 56);
    });
    EXPECT_GT(At(32, 24).r, 240);
    Paint([](zvpaint& painter) {
        painter.SetColor(1, 0, 0, 1);
        painter.FillTriangle(8, 8, 32, 56, 56, 8);
    });
    for (const uint32 y : {12u, 24u, 40u})
        EXPECT_EQ(At(32, y).r, 0) << y;
}

// Circle at (32, 32) with radius 20 and width 2. The centre and x 40 (8 away) stay black, (52, 32)
// and (32, 12) at distance 20 are lit, and x 57 (25 away) is nearly black.
TEST_F(PainterPixels, CircleOutlineLeavesItsCentreBlack)
{
    Paint([](zvpaint& painter) {
        painter.SetColor(1, 0, 0, 1);
        painter.Circle(32, 32, 20, 2);
    });
    EXPECT_EQ(At(32, 32).r, 0);
    EXPECT_EQ(At(40, 32).r, 0);
    EXPECT_GT(At(52, 32).r, 160);
    EXPECT_GT(At(32, 12).r, 160);
    EXPECT_LT(At(57, 32).r, 16);
}
