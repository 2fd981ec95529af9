// The preview pictures' image passes on small images: matte and covered box, gradient, background,
// bicubic sampling, fit, composition and the tile cameras.
#include "converter/convert_preview_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using namespace convert_preview;

// Pixels are stored row by row with interleaved channels, so (x, y, c) sits at (y * width + x) *
// channels + c. ByteAt reads with the same formula.
zvimage Filled8(uint32 width, uint32 height, uint32 channels,
               const std::function<uint8(uint32 x, uint32 y, uint32 c)>& value)
{
    zvimage image(width, height, channels, 8, zvstring("test"));
    for (uint32 y = 0; y < height; ++y)
        for (uint32 x = 0; x < width; ++x)
            for (uint32 c = 0; c < channels; ++c)
                image.pixels.items[(uint64(y) * width + x) * channels + c] = value(x, y, c);
    return image;
}

uint8 ByteAt(const zvimage& image, uint32 x, uint32 y, uint32 c)
{
    return image.pixels.items[(uint64(y) * image.width + x) * image.channels + c];
}

TEST(PreviewPasses, MatteColourAndAlphaFromTheTwoRenders)
{
    struct matte_case
    {
        uint8 white[3];
        uint8 black[3];
        uint8 colour[3];
        uint8 alpha;
    };
    // Each expected colour is the truncated mean of the two renders, e.g. (60 + 61)/2 = 60. Alpha
    // falls linearly from 255 at a difference of 31 to 0 at 223: for 96, 255 * (223 - 96) / (223 -
    // 31) = 168.
    const matte_case cases[] = {
        {{255, 255, 255}, {0, 0, 0}, {127, 127, 127}, 0},        // background: renders differ fully
        {{10, 200, 31}, {10, 200, 31}, {10, 200, 31}, 255},      // opaque: equal renders
        {{50, 196, 60}, {40, 100, 61}, {45, 148, 60}, 168},      // green difference 96
        {{0, 131, 0}, {0, 100, 0}, {0, 115, 0}, 255},            // within 31 counts as opaque
        {{0, 223, 0}, {0, 0, 0}, {0, 111, 0}, 0},                // 223 apart is background
    };
    for (const matte_case& c : cases)
    {
        const zvimage white = Filled8(64, 64, 3, [&](uint32, uint32, uint32 ch) { return c.white[ch]; });
        const zvimage black = Filled8(64, 64, 3, [&](uint32, uint32, uint32 ch) { return c.black[ch]; });
        zvimage layer(64, 64, 4, 8, zvstring("direct"));
        // Centre(64, 64) starts the box as the single point 32, 32. A fully transparent image
        // leaves it there, while opaque pixels on a flat image grow it to the whole width.
        covered_box box = covered_box::Centre(64, 64);
        ASSERT_TRUE(MattePass(white, black, layer, box, false));
        for (uint32 ch = 0; ch < 3; ++ch)
            EXPECT_EQ(ByteAt(layer, 17, 40, ch), c.colour[ch]);
        EXPECT_EQ(ByteAt(layer, 17, 40, 3), c.alpha);
        if (c.alpha == 0)
        {
            EXPECT_EQ(box.min_x, 32u);
            EXPECT_EQ(box.max_y, 32u);
        }
        else
        {
            EXPECT_EQ(box.min_x, 0u);
            EXPECT_EQ(box.max_x, 63u);
        }
    }
}

TEST(PreviewPasses, BoxEqualsTheCoveredPixelsOnAnyThreadCount)
{
    // Covered where the black render is not black: a scattered pattern.
    const auto covered = [](uint32 x, uint32 y) { return (x * 7 + y * 13) % 29 == 0 && x > 3 && y > 5 && x < 50; };
    const zvimage white = Filled8(64, 64, 3, [](uint32, uint32, uint32) { return uint8(255); });
    const zvimage black =
        Filled8(64, 64, 3, [&](uint32 x, uint32 y, uint32) { return covered(x, y) ? uint8(255) : uint8(0); });
    // Fields run min_x, max_x, min_y, max_y. expected starts empty, with each minimum above each
    // maximum, and the merges grow it to the covered pixels plus the starting centre point.
    covered_box expected{64, 0, 64, 0};
    // The mirrored box keeps x at the centre column and maps row y to 63 - y.
    covered_box mirrored_rows{32, 32, 64, 0};
    for (uint32 y = 0; y < 64; ++y)
        for (uint32 x = 0; x < 64; ++x)
            if (covered(x, y))
            {
                expected.Merge({x, x, y, y});
                mirrored_rows.Merge({32, 32, 63 - y, 63 - y});
            }
    expected.Merge(covered_box::Centre(64, 64));
    mirrored_rows.Merge(covered_box::Centre(64, 64));
    // The box must come out the same however the rows are split among threads, including a count
    // of zero.
    for (const uint32 threads : {1u, 3u, 8u, 0u})
    {
        zvimage layer(64, 64, 4, 8, zvstring("direct"));
        covered_box box = covered_box::Centre(64, 64);
        ASSERT_TRUE(MattePass(white, black, layer, box, false, threads));
        EXPECT_EQ(box.min_x, expected.min_x) << threads;
        EXPECT_EQ(box.max_x, expected.max_x) << threads;
        EXPECT_EQ(box.min_y, expected.min_y) << threads;
        EXPECT_EQ(box.max_y, expected.max_y) << threads;

        // A reflection view grows only the vertical extent, with its rows mirrored.
        covered_box reflected = covered_box::Centre(64, 64);
        ASSERT_TRUE(MattePass(white, black, layer, reflected, true, threads));
        EXPECT_EQ(reflected.min_x, 32u);
        EXPECT_EQ(reflected.max_x, 32u);
        EXPECT_EQ(reflected.min_y, mirrored_rows.min_y) << threads;
        EXPECT_EQ(reflected.max_y, mirrored_rows.max_y) << threads;
    }
}

TEST(PreviewPasses, MatteRefusesRendersOfAnotherSize)
{
    const zvimage white = Filled8(32, 32, 3, [](uint32, uint32, uint32) { return uint8(0); });
    const zvimage black = Filled8(64, 64, 3, [](uint32, uint32, uint32) { return uint8(0); });
    zvimage layer(64, 64, 4, 8, zvstring("direct"));
    covered_box box = covered_box::Centre(64, 64);
    // On a size mismatch the pass returns false and leaves the layer untouched, so its alpha stays
    // zero.
    EXPECT_FALSE(MattePass(white, black, layer, box, false));
    EXPECT_EQ(ByteAt(layer, 0, 0, 3), 0);
}

TEST(PreviewPasses, GradientRunsFrom64To191WithAlphaZero)
{
    // The ramp is 64 + 128 * y / 8192 by row: row 0 gives 64, row 4096 gives 128 and row 8191
    // gives 191.
    zvimage picture(2, 8192, 4, 8, zvstring("bild"));
    GradientPass(picture);
    EXPECT_EQ(ByteAt(picture, 0, 0, 0), 64);
    EXPECT_EQ(ByteAt(picture, 1, 8191, 2), 191);
    EXPECT_EQ(ByteAt(picture, 1, 4096, 1), 128);
    EXPECT_EQ(ByteAt(picture, 0, 8191, 3), 0);
}

TEST(PreviewPasses, BackgroundIsCopiedOnlyWhenItHasThePicturesSize)
{
    zvimage picture(64, 64, 4, 8, zvstring("bild"));
    GradientPass(picture);
    const zvimage small = Filled8(32, 32, 3, [](uint32, uint32, uint32) { return uint8(9); });
    // The 32 x 32 background does not match 64 x 64, so the pass returns false and row 0 keeps the
    // gradient's 64.
    EXPECT_FALSE(BackgroundPass(small, picture));
    EXPECT_EQ(ByteAt(picture, 5, 0, 0), 64);

    const zvimage exact = Filled8(64, 64, 3, [](uint32 x, uint32 y, uint32 c) { return uint8(x + y + c); });
    ASSERT_TRUE(BackgroundPass(exact, picture));
    // At (5, 7) the background holds 5 + 7 + c, which is copied into the colour while alpha stays
    // 0.
    EXPECT_EQ(ByteAt(picture, 5, 7, 0), 12);
    EXPECT_EQ(ByteAt(picture, 5, 7, 2), 14);
    EXPECT_EQ(ByteAt(picture, 5, 7, 3), 0);
}

TEST(PreviewPasses, CatmullRomPassesThroughItsMiddlePoints)
{
    // The arguments are t and then four points. t 0 returns the second point and t 1 the third,
    // and evenly spaced points make the curve linear, so 0.5 gives 1.5.
    EXPECT_DOUBLE_EQ(CatmullRom(0.5, 0, 1, 2, 3), 1.5);
    EXPECT_DOUBLE_EQ(CatmullRom(0, 7, -3, 11, 40), -3);
    EXPECT_DOUBLE_EQ(CatmullRom(1, 7, -3, 11, 40), 11);
}

TEST(PreviewPasses, BicubicSamplesInsideAndZerosNearTheBorder)
{
    const zvimage ramp =
        Filled8(64, 64, 4, [](uint32 x, uint32 y, uint32 c) { return uint8(c == 3 ? 255 : x + 2 * y); });
    // Samples too near the edge return zero in every channel: x 1.5 and 1.99 near the left edge, y
    // 62 near the bottom, and y 100 outside the image.
    for (const float64 v : SampleBicubic(ramp, 1.5, 100))
        EXPECT_EQ(v, 0.0);
    for (const float64 v : SampleBicubic(ramp, 1.99, 30))
        EXPECT_EQ(v, 0.0);
    for (const float64 v : SampleBicubic(ramp, 30, 62))
        EXPECT_EQ(v, 0.0);
    // A linear ramp is reproduced exactly between the pixels.
    const auto inside = SampleBicubic(ramp, 10.25, 20.5);
    EXPECT_NEAR(inside[0], 10.25 + 41.0, 1e-9);
    EXPECT_NEAR(inside[3], 255.0, 1e-9);
    // Overshoot is clamped to the byte range.
    const zvimage step = Filled8(64, 64, 4, [](uint32 x, uint32, uint32) { return uint8(x < 20 ? 0 : 255); });
    // Pixel centres sit at whole coordinates, so 19.5 lies midway between 0 and 255 and gives
    // 127.5. At 20.5 and 18.5 the curve overshoots above 255 and below 0, and both are clamped.
    EXPECT_EQ(SampleBicubic(step, 20.5, 10)[0], 255.0);
    EXPECT_EQ(SampleBicubic(step, 18.5, 10)[0], 0.0);
    EXPECT_DOUBLE_EQ(SampleBicubic(step, 19.5, 10)[0], 127.5);
}

TEST(PreviewPasses, FitScalesTheBoxIntoTheMarginAndCentresIt)
{
    // The box spans columns 1000 to 3000 and rows 3000 to 5000. The scale is the largest of its
    // width 2000 and twice its row distances from the centre row 4096 (2 * 1096 = 2192 and 2 * 904
    // = 1808), divided by 7680, which is 8192 less 512.
    const fit_result fit = Fit({1000, 3000, 3000, 5000}, 8192, 8192);
    const float64 expected = std::max({2000.0 / 7680.0, 2192.0 / 7680.0, 1808.0 / 7680.0});
    EXPECT_DOUBLE_EQ(fit.scale, expected);
    // 4000 is min_x + max_x, so the offset centres the scaled picture width on the box.
    EXPECT_DOUBLE_EQ(fit.offset, (4000.0 - 8192.0 * expected) * 0.5);
    // The box's middle column lands in the picture's middle column.
    EXPECT_DOUBLE_EQ(4096.0 * fit.scale + fit.offset, 2000.0);
}

TEST(PreviewPasses, NothingCoveredSamplesTheLayersCentreEverywhere)
{
    zvimage layer = Filled8(64, 64, 4, [](uint32 x, uint32 y, uint32 c) {
        const bool centre = x >= 29 && x <= 35 && y >= 29 && y <= 35;
        const uint8 colour[4] = {200, 100, 50, 255};
        return centre ? colour[c] : uint8(0);
    });
    // The box never grew past the centre point, so the scale is zero and every picture pixel
    // samples the same layer point. The expected values need that point inside the constant block
    // 29 .. 35.
    const fit_result fit = Fit(covered_box::Centre(64, 64), 64, 64);
    EXPECT_EQ(fit.scale, 0.0);
    zvimage picture(64, 64, 4, 8, zvstring("bild"));
    GradientPass(picture);
    AircraftCompositePass(layer, fit, picture);
    for (uint32 y = 0; y < 64; y += 7)
        for (uint32 x = 0; x < 64; x += 5)
        {
            EXPECT_EQ(ByteAt(picture, x, y, 0), 200);
            EXPECT_EQ(ByteAt(picture, x, y, 2), 50);
            EXPECT_EQ(ByteAt(picture, x, y, 3), 255);
        }
}

TEST(PreviewPasses, AircraftCompositeBlendsAndTakesTheNearestAlpha)
{
    // Half-transparent grey square in the middle of the layer, drawn 1:1.
    const zvimage layer = Filled8(64, 64, 4, [](uint32 x, uint32 y, uint32 c) {
        const bool inside = x >= 20 && x < 40 && y >= 20 && y < 40;
        return inside ? uint8(c == 3 ? 128 : 255) : uint8(0);
    });
    zvimage picture(64, 64, 4, 8, zvstring("bild"));
    GradientPass(picture);
    const uint8 grey = ByteAt(picture, 30, 30, 0);
    // Scale 1 and offset 0 draw the layer 1:1. Colour is mixed by alpha 128 out of 255 with
    // integer division. Alpha is taken unblended from the nearest layer pixel: 128 inside the
    // square, 0 at (5, 5), where the colour equals its row neighbour's gradient value.
    AircraftCompositePass(layer, {1.0, 0.0}, picture);
    EXPECT_EQ(ByteAt(picture, 30, 30, 0), (255 * 128 + grey * 127) / 255);
    EXPECT_EQ(ByteAt(picture, 30, 30, 3), 128);
    EXPECT_EQ(ByteAt(picture, 5, 5, 3), 0);
    EXPECT_EQ(ByteAt(picture, 5, 5, 0), ByteAt(picture, 6, 5, 0));
}

TEST(PreviewPasses, ReflectionIsMirroredAndFadesTowardsRowZero)
{
    // Opaque white rows 40 .. 49 of the reflection layer appear mirrored at rows 14 .. 23.
    const zvimage layer =
        Filled8(64, 64, 4, [](uint32, uint32 y, uint32) { return uint8(y >= 40 && y < 50 ? 255 : 0); });
    zvimage picture(64, 64, 4, 8, zvstring("bild"));
    GradientPass(picture);
    // Picture row 18 shows layer row 63 - 18 = 45, inside the white band, with alpha 18 * 255 / 64
    // = 71. Picture row 45 shows transparent layer row 18, so it keeps alpha 0 and the gradient 64
    // + 128 * 45 / 64 = 154.
    ReflectionCompositePass(layer, {1.0, 0.0}, picture);
    EXPECT_EQ(ByteAt(picture, 30, 18, 0), 255);
    EXPECT_EQ(ByteAt(picture, 30, 18, 3), (18 * 255) / 64);
    EXPECT_EQ(ByteAt(picture, 30, 45, 3), 0);
    EXPECT_EQ(ByteAt(picture, 30, 45, 0), 64 + (128 * 45) / 64);
}

TEST(PreviewPasses, TileCamerasSplitTheWindow)
{
    zvcamera camera;
    // The whole window is 0.4 wide, as the one-by-one tile shows. Four by four splits it into
    // tiles 0.1 wide centred at -0.15, -0.05, 0.05 and 0.15; row index i sets centre_y, column
    // index j sets centre_x, and near and far stay unchanged.
    camera.SetPerspectiveShifted(0, 0, 0.2, 1.0, 0.1, 100000.0);
    const float64 centres[4] = {-0.15, -0.05, 0.05, 0.15};
    for (uint32 i = 0; i < 4; ++i)
        for (uint32 j = 0; j < 4; ++j)
        {
            const zvcamera tile = TileCamera(camera, 4, 4, i, j);
            EXPECT_NEAR(tile.view_width, 0.1, 1e-12);
            EXPECT_NEAR(tile.view_height, 0.1, 1e-12);
            EXPECT_NEAR(tile.centre_x, centres[j], 1e-12);
            EXPECT_NEAR(tile.centre_y, centres[i], 1e-12);
            EXPECT_EQ(tile.near_distance, 0.1);
            EXPECT_EQ(tile.far_distance, 100000.0);
        }
    const zvcamera whole = TileCamera(camera, 1, 1, 0, 0);
    EXPECT_NEAR(whole.view_width, 0.4, 1e-12);
    EXPECT_EQ(whole.centre_x, 0.0);
}

TEST(PreviewPasses, TilesLandAtTheirColumnAndRow)
{
    const zvimage tile = Filled8(8, 8, 3, [](uint32 x, uint32 y, uint32 c) { return uint8(1 + x + 10 * y + 50 * c); });
    zvimage target(64, 64, 3, 8, zvstring("bild"));
    // Row 2 and column 5 of 8 x 8 tiles put the tile at x 40 .. 47 and y 16 .. 23. (47, 23, 2)
    // holds 1 + 7 + 10 * 7 + 50 * 2, and the pixels just left of and below the tile keep their
    // zero.
    CopyTile(tile, 2, 5, target);
    EXPECT_EQ(ByteAt(target, 40, 16, 0), 1);
    EXPECT_EQ(ByteAt(target, 47, 23, 2), 1 + 7 + 70 + 100);
    EXPECT_EQ(ByteAt(target, 39, 16, 0), 0);
    EXPECT_EQ(ByteAt(target, 40, 24, 0), 0);
}
}  // namespace
