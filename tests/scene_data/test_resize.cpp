// Level resizing, triangle fill and the image search of texture sources.
#include "scene_data/zvimage.h"

#include "gl_decode_support.h"
#include "scene_data_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tx = zvtexturetest;

using scene_data_test::MakeImage;

namespace
{
// Rows of the picture as strings of '#' (filled) and '.' (untouched, black).
std::vector<std::string> Rows(const zvimage& image)
{
    // A pixel counts as filled when its first channel byte is nonzero, so only red is checked. The
    // index is (y * width + x) * channels; for example, pixel (2, 1) of a 4-wide RGB image starts
    // at byte (1 * 4 + 2) * 3 = 18.
    std::vector<std::string> rows;
    for (uint32 y = 0; y < image.height; ++y)
    {
        std::string row;
        for (uint32 x = 0; x < image.width; ++x)
            row += image.pixels.items[(uint64(y) * image.width + x) * image.channels] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A 24-bit bottom-up bitmap whose top row is red and every other row blue.
void WriteBmp(const std::string& path, int width, int height)
{
    // BMP rows are padded to a multiple of four bytes. Width 3 gives (72 + 31) / 32 * 4 = 12
    // bytes, which is 9 bytes of pixels and 3 of padding. Width 2 gives 8 bytes.
    const int row = (24 * width + 31) / 32 * 4;
    // 54 bytes is the 14-byte file header plus the 40-byte info header. The zero fill leaves the
    // reserved fields, the padding and every green byte at 0.
    std::vector<uint8> b(size_t(54 + row * height), 0);
    // Stores v little-endian, as BMP header fields require.
    auto put32 = [&](size_t at, uint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32(width));
    // A positive height marks the rows as stored bottom-up.
    put32(22, uint32(height));
    b[26] = 1;
    b[28] = 24;
    put32(34, uint32(row * height));
    for (int y = 0; y < height; ++y)  // y counts from the bottom row
        for (int x = 0; x < width; ++x)
        {
            // Pixels are stored as blue, green, red; green (p[1]) stays at the zero fill.
            uint8* p = &b[size_t(54 + y * row + x * 3)];
            // Because the rows run bottom-up, the last stored row (y == height - 1) is the top of
            // the picture.
            const bool top = y == height - 1;
            p[0] = top ? 0 : 255;  // blue
            p[2] = top ? 255 : 0;  // red
        }
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the caller loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void WriteFiller(const std::string& path, size_t count)
{
    // Only the size of this file matters to the tests; its bytes are not an image.
    const std::string bytes(count, 'x');
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
}  // namespace

TEST(Resized, SameSizeIsAnExactCopyWithItsName)
{
    const tx::picture photo = tx::MakePhotoLike(13, 7, 3, 1);
    const zvimage image = MakeImage(photo);
    // A requested size equal to the current one takes the copy path, whatever the filter flag
    // says.
    const zvimage copy = image.Resized(13, 7, true);
    EXPECT_EQ(copy.name, zvstring("source"));
    ASSERT_EQ(copy.pixels.count, image.pixels.count);
    // pixels.count is a count of bytes, so memcmp compares the whole buffer.
    EXPECT_EQ(std::memcmp(copy.pixels.items, image.pixels.items, size_t(image.pixels.count)), 0);

    // Even a 16-bit picture is copied as it is.
    zvimage deep(2, 2, 1, 16, zvstring("deep"));
    deep.pixels.items[3] = 0x12;
    // The copy path also skips the 8-bit conversion, so bit depth and raw bytes survive.
    const zvimage deep_copy = deep.Resized(2, 2, false);
    EXPECT_EQ(deep_copy.bits_per_channel, 16u);
    EXPECT_EQ(deep_copy.pixels[3], 0x12);
}

TEST(Resized, OtherSizesGiveAnImgOfEightBitsThatTruncates)
{
    for (const bool lanczos : {false, true})
    {
        for (const uint32 channels : {1u, 2u, 3u, 4u})
        {
            zvimage flat(16, 12, channels, 8, zvstring("flat"));
            // Every byte is 100, so any weighted average of the picture is 100 before truncation.
            // Only the conversion back to a byte can move it.
            std::memset(flat.pixels.items, 100, size_t(flat.pixels.count));
            const zvimage resized = flat.Resized(5, 9, lanczos);
            EXPECT_EQ(resized.name, zvstring("img"));
            EXPECT_EQ(resized.width, 5u);
            EXPECT_EQ(resized.height, 9u);
            EXPECT_EQ(resized.channels, channels);
            EXPECT_EQ(resized.bits_per_channel, 8u);
            // For example, 3 channels give 5 * 9 * 3 = 135 bytes.
            ASSERT_EQ(resized.pixels.count, int64(5 * 9 * channels));
            // The float round trip never rounds up: 100 comes back as 100 or 99.
            for (int64 i = 0; i < resized.pixels.count; ++i)
                ASSERT_TRUE(resized.pixels[i] == 100 || resized.pixels[i] == 99) << int(resized.pixels[i]);
        }
    }
}

TEST(Resized, HalvingMatchesTheBoxFilterAndOtherRatiosFollowTheFlag)
{
    const tx::picture photo = tx::MakePhotoLike(128, 128, 3, 2);
    const zvimage image = MakeImage(photo);
    // Halving a copy keeps image unchanged for the Resized calls below.
    zvimage half = image;
    half.ResizeToHalf();
    for (const bool lanczos : {false, true})
    {
        // An exact halving averages each 2 x 2 square; truncation may take one step off.
        const zvimage resized = image.Resized(64, 64, lanczos);
        ASSERT_EQ(resized.pixels.count, half.pixels.count);
        for (int64 i = 0; i < half.pixels.count; ++i)
            ASSERT_NEAR(resized.pixels[i], half.pixels[i], 1) << i;
    }
    // Enlarging interpolates with the chosen kernel.
    const zvimage small = image.Resized(32, 32, false);
    const zvimage cubic = small.Resized(50, 70, false);
    const zvimage lanczos = small.Resized(50, 70, true);
    ASSERT_EQ(cubic.pixels.count, 50 * 70 * 3);
    ASSERT_EQ(lanczos.pixels.count, 50 * 70 * 3);
    // The two kernels must give different bytes, yet stay within 25 dB PSNR of each other over the
    // 50 * 70 pixels.
    EXPECT_NE(std::memcmp(cubic.pixels.items, lanczos.pixels.items, size_t(cubic.pixels.count)), 0);
    EXPECT_GE(tx::Psnr(cubic.pixels.items, 3, lanczos.pixels.items, 3, 50 * 70, 0, 3), 25.0);
}

TEST(Resized, OvershootAtHardEdgesIsKeptWithinTheByte)
{
    // Black and white halves enlarged: the filters ring past 0 and 1 beside the edge.
    zvimage step(8, 2, 1, 8, zvstring("step"));
    // Fills columns 4 to 7 of both rows with white; the row stride is 8 because there is one
    // channel.
    for (uint32 y = 0; y < 2; ++y)
        for (uint32 x = 4; x < 8; ++x)
            step.pixels.items[y * 8 + x] = 255;
    for (const bool lanczos : {false, true})
    {
        // The scale is 64 / 8 = 8. Output x maps to source (x + 0.5) / 8 - 0.5, so the source edge
        // at 3.5 lands at x = 31.5. The checked columns x < 28 and x >= 36 sit at least 3.5 output
        // pixels away. Only row 0 (bytes 0 to 63) is examined.
        const zvimage wide = step.Resized(64, 2, lanczos);
        ASSERT_EQ(wide.pixels.count, 128);
        for (uint32 x = 0; x < 64; ++x)
        {
            const uint8 v = wide.pixels.items[x];
            if (x < 28)
            {
                EXPECT_LE(v, 40) << x << (lanczos ? " lanczos" : " cubic");
            }
            if (x >= 36)
            {
                EXPECT_GE(v, 215) << x << (lanczos ? " lanczos" : " cubic");
            }
        }
        // The outer ends must stay in range: exactly 0 on the black side, and 254 allowed on the
        // white side because truncation can take one step off 255.
        EXPECT_EQ(wide.pixels.items[0], 0);
        EXPECT_GE(wide.pixels.items[63], 254);
    }
}

TEST(Resized, RefusesWhatItCannotResample)
{
    zvimage deep(4, 4, 1, 16, zvstring("deep"));
    // A 16-bit picture can only be copied, never resampled to another size.
    EXPECT_FALSE(deep.Resized(2, 2, false).IsValid());
    zvimage image(4, 4, 3, 8, zvstring("rgb"));
    // A zero target width is refused.
    EXPECT_FALSE(image.Resized(0, 2, false).IsValid());
    // A default-constructed image has nothing to resample.
    EXPECT_FALSE(zvimage().Resized(2, 2, false).IsValid());
}

TEST(FillTriangle, FillsHalfOpenRowsAndColumns)
{
    struct triangle_case
    {
        int32 x0, y0, x1, y1, x2, y2;
        std::vector<std::string> rows;
    };
    const triangle_case cases[] = {
        {0, 0, 4, 0, 0, 4, {"####", "###.", "##..", "#..."}},
        {0, 4, 0, 0, 4, 0, {"####", "###.", "##..", "#..."}},    // any corner order
        {-2, -2, 6, -2, -2, 6, {"####", "###.", "##..", "#..."}},  // clipped to the picture
        {0, 0, 3, 0, 0, 2, {"###.", "##..", "....", "...."}},     // 3 - 3/2 cuts toward zero
        {1, 1, 3, 1, 2, 1, {"....", "....", "....", "...."}},     // all corners on one row
        {0, 0, 4, 2, 0, 4, {"....", "##..", "####", "##.."}},     // upper and lower half
    };
    for (const triangle_case& c : cases)
    {
        // A fresh black image for each case, so Rows sees only this fill.
        zvimage image(4, 4, 3, 8, zvstring("map"));
        image.FillTriangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, 255, 255, 255);
        // In the first case, row y covers columns 0 up to 4 - y, so the right edge is excluded. In
        // the fourth case, row 1 ends at 3 - 3 * 1 / 2 = 3 - 1 = 2, which gives "##..". In the
        // last case, the apex row 0 has zero width.
        EXPECT_EQ(Rows(image), c.rows) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " " << c.x2 << ","
                                       << c.y2;
    }
}

// Bands of rows filled one after the other, in any order, give the picture of whole fills; the
// triangles overlap, reach outside the picture and include flat and one-row ones.
TEST(FillTriangle, BandsOfRowsGiveTheWholeFill)
{
    const int32 triangles[][6] = {{-5, -3, 40, 7, 3, 38},  {30, 2, 31, 29, 1, 17}, {12, 12, 12, 12, 12, 12},
                                  {0, 20, 35, 20, 9, 20},  {33, -8, -4, 9, 20, 44}, {5, 9, 6, 10, 7, 11},
                                  {28, 31, 2, 30, 16, 0}};
    // Each triangle has its own red shade, so where they overlap the result shows which one was
    // drawn last.
    const uint8 shades[] = {40, 80, 120, 160, 200, 240, 255};
    zvimage whole(32, 32, 3, 8, zvstring("whole"));
    for (size_t i = 0; i < std::size(triangles); ++i)
    {
        const int32* t = triangles[i];
        // Later triangles overwrite earlier ones, so the same order must be kept inside each band.
        whole.FillTriangle(t[0], t[1], t[2], t[3], t[4], t[5], shades[i], 1, 2);
    }
    // A band of 5 does not divide 32, so the last band starts at 30 and reaches past the bottom
    // row.
    for (const uint32 band : {1u, 5u, 8u, 32u})
    {
        zvimage banded(32, 32, 3, 8, zvstring("banded"));
        // Last band first: the order of the bands does not matter.
        for (uint32 first = (31 / band) * band;; first -= band)
        {
            for (size_t i = 0; i < std::size(triangles); ++i)
            {
                const int32* t = triangles[i];
                // Only rows in the range that starts at first are written; outside it the image is
                // left as the earlier bands made it.
                banded.FillTriangleRows(t[0], t[1], t[2], t[3], t[4], t[5], shades[i], 1, 2, first, first + band);
            }
            if (first == 0)
                break;
        }
        EXPECT_TRUE(std::equal(banded.pixels.begin(), banded.pixels.end(), whole.pixels.begin())) << band;
    }
    zvimage none(8, 8, 3, 8, zvstring("none"));
    // A start row equal to the height (8) writes nothing. A range whose end (3) comes before its
    // start (5) writes nothing either.
    none.FillTriangleRows(0, 0, 8, 0, 0, 8, 9, 9, 9, 8, 100);  // rows below the picture
    none.FillTriangleRows(0, 0, 8, 0, 0, 8, 9, 9, 9, 5, 3);    // an empty range
    EXPECT_TRUE(std::all_of(none.pixels.begin(), none.pixels.end(), [](uint8 v) { return v == 0; }));
}

TEST(FillTriangle, WritesRgbOfWideImagesOnly)
{
    zvimage rgba(4, 4, 4, 8, zvstring("rgba"));
    // The three colour values go to channels 0 to 2; channel 3 is not written.
    rgba.FillTriangle(0, 0, 4, 0, 0, 4, 10, 20, 30);
    EXPECT_EQ(rgba.pixels[0], 10);
    EXPECT_EQ(rgba.pixels[1], 20);
    EXPECT_EQ(rgba.pixels[2], 30);
    EXPECT_EQ(rgba.pixels[3], 0);  // alpha untouched

    zvimage two(4, 4, 2, 8, zvstring("two"));
    // A 2-channel image has no RGB to write, so every byte stays 0.
    two.FillTriangle(0, 0, 4, 0, 0, 4, 10, 20, 30);
    for (int64 i = 0; i < two.pixels.count; ++i)
        EXPECT_EQ(two.pixels[i], 0);
}

class LoadAnyFormatTest : public testing::Test
{
protected:
    // The files land under the working directory and are not removed after a test. Each test
    // therefore uses its own base names.
    void SetUp() override { std::filesystem::create_directories("sources"); }
};

TEST_F(LoadAnyFormatTest, PrefersBmpThenTifThenPng)
{
    // The 3 x 2 bitmap and the 5 x 4 png share one base name. The width of 3 shows the bitmap was
    // chosen.
    WriteBmp("sources/both.bmp", 3, 2);
    zvimage png(5, 4, 3, 8, zvstring("png"));
    ASSERT_EQ(png.SavePng(zvstring("sources/both.png"), false, true, false), 1);
    // The path has no extension; LoadAnyFormat tries the extensions itself.
    zvimage loaded = zvimage::LoadAnyFormat(zvstring("sources/both"), true);
    EXPECT_EQ(loaded.width, 3u);
    EXPECT_EQ(loaded.height, 2u);

    // A bitmap of 20 bytes does not count: the tif comes next, then the png.
    WriteFiller("sources/short.bmp", 20);
    ASSERT_EQ(png.SavePng(zvstring("sources/short.png"), false, true, false), 1);
    // With no tif yet, the png is taken (width 5).
    EXPECT_EQ(zvimage::LoadAnyFormat(zvstring("sources/short"), true).width, 5u);
    zvimage tif(6, 2, 3, 8, zvstring("tif"));
    ASSERT_EQ(tif.SaveTif(zvstring("sources/short.tif"), 0, true), 1);
    // Once a tif exists it wins over the png (width 6).
    EXPECT_EQ(zvimage::LoadAnyFormat(zvstring("sources/short"), true).width, 6u);
}

TEST_F(LoadAnyFormatTest, PassesTheRowOrderAndKeepsAFailedRead)
{
    WriteBmp("sources/rows.bmp", 2, 3);
    const zvimage top_down = zvimage::LoadAnyFormat(zvstring("sources/rows"), true);
    ASSERT_TRUE(top_down.IsValid());
    // Passing true puts the top row first. The bitmap's top row is red, so the first byte, the red
    // channel, is 255.
    EXPECT_EQ(top_down.pixels[0], 255);  // red top row first
    const zvimage bottom_up = zvimage::LoadAnyFormat(zvstring("sources/rows"), false);
    ASSERT_TRUE(bottom_up.IsValid());
    // Passing false puts the bottom, blue row first, whose red byte is 0.
    EXPECT_EQ(bottom_up.pixels[0], 0);

    // 33 bytes count as a candidate: the broken bitmap is read (and fails), the png is not tried.
    WriteFiller("sources/broken.bmp", 33);
    zvimage png(5, 4, 3, 8, zvstring("png"));
    ASSERT_EQ(png.SavePng(zvstring("sources/broken.png"), false, true, false), 1);
    // The file counts as a candidate from 33 bytes on. A failed read is returned as it is, with no
    // fall-back to another format.
    EXPECT_FALSE(zvimage::LoadAnyFormat(zvstring("sources/broken"), true).IsValid());
    // Exactly 32 bytes do not.
    WriteFiller("sources/limit.bmp", 32);
    ASSERT_EQ(png.SavePng(zvstring("sources/limit.png"), false, true, false), 1);
    // At exactly 32 bytes the bitmap is skipped, so the limit is "more than 32 bytes".
    EXPECT_EQ(zvimage::LoadAnyFormat(zvstring("sources/limit"), true).width, 5u);
}

TEST_F(LoadAnyFormatTest, NothingFoundIsEmpty)
{
    const zvimage none = zvimage::LoadAnyFormat(zvstring("sources/missing"), true);
    // When no candidate file exists, the result is an empty image with zero size and no pixel
    // bytes.
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.width, 0u);
    EXPECT_EQ(none.pixels.count, 0);
}
