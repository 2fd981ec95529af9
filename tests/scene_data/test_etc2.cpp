/*
 * Checks the ETC2 and EAC block encoder in `zvetc2` against what a decoder makes of its output. It
 * covers level sizes, refused arguments, block byte layout, padding of small and odd sides, choice
 * of each block mode, closeness of alpha blocks to the best EAC block, whole-picture PSNR,
 * sameness under concurrent calls and agreement with a GL driver's own decoding. Small helpers
 * build images (solid, padded, cropped), encode them into a buffer pre-filled with a marker byte
 * and measure PSNR of a 4-bytes-per-pixel decode against the source. The GL test resolves libGL
 * and libX11 with `dlopen` at run time and skips itself when no display, library, visual or ETC2
 * support is available.
 */
#include "scene_data/zvetc2.h"

#include "codec_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <thread>
#include <vector>

namespace
{
using zvcodectest::image;

// Sizes the buffer from `LevelSize` and still returns it when the encoder refuses, so a refusal
// shows both as a failed expectation and as bytes left at the marker value.
std::vector<uint8> Encode(const image& img, bool alpha)
{
    // The 0xCD fill marks bytes the encoder never wrote; tests compare against it to catch short
    // or overrunning writes.
    std::vector<uint8> out(zvetc2::LevelSize(img.width, img.height, alpha), 0xCD);
    // Both encoders take the source channel count, so a 3-channel image can be fed to the RGBA
    // encoder, as the flat-colour test does.
    const bool ok = alpha ? zvetc2::EncodeRgba8(img.pixels.data(), img.channels, img.width, img.height, out.data())
                          : zvetc2::EncodeRgb8(img.pixels.data(), img.channels, img.width, img.height, out.data());
    EXPECT_TRUE(ok);
    return out;
}

// PSNR of the decoded level against the source, over RGB or over alpha alone.
float64 RgbPsnr(const image& img, const std::vector<uint8>& decoded)
{
    // The decoded level always has 4 bytes per pixel while the source uses `img.channels`; only
    // the first three channels of width * height pixels enter the PSNR.
    return zvcodectest::Psnr(decoded.data(), 4, img.pixels.data(), img.channels, size_t(img.width) * size_t(img.height), 3);
}

float64 AlphaPsnr(const image& img, const std::vector<uint8>& decoded)
{
    // Offset 3 lands on the alpha byte of both buffers only when the source has 4 channels, which
    // is the only case where callers use it.
    return zvcodectest::Psnr(decoded.data() + 3, 4, img.pixels.data() + 3, img.channels,
                             size_t(img.width) * size_t(img.height), 1);
}

// Copies `pixel` once per pixel, so it must hold exactly `channels` values for the layout to
// match.
image Solid(int width, int height, int channels, std::initializer_list<uint8> pixel)
{
    image img;
    img.width = width;
    img.height = height;
    img.channels = channels;
    for (int i = 0; i < width * height; ++i)
        img.pixels.insert(img.pixels.end(), pixel.begin(), pixel.end());
    return img;
}

// Pixel (x, y) of an RGBA decode.
const uint8* At(const std::vector<uint8>& rgba, int width, int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }

// Expected sizes are 8 bytes per RGB block and 16 per RGBA block, with each side rounded up to a
// multiple of 4.
TEST(Etc2Sizes, LevelSizesCountPaddedBlocks)
{
    struct size_case
    {
        int width, height;
        uint32 rgb, rgba;
    };
    // For example, 5 x 3 rounds to 8 x 4, which is 2 blocks giving 16 or 32 bytes; 6 x 9 rounds to
    // 8 x 12, which is 6 blocks giving 48 or 96; 1024 x 1024 is 65536 blocks giving 524288 or
    // 1048576.
    const size_case cases[] = {{8, 8, 32, 64}, {4, 4, 8, 16}, {2, 2, 8, 16}, {1, 1, 8, 16},
                               {5, 3, 16, 32}, {6, 9, 48, 96}, {4, 2, 8, 16}, {1024, 1024, 524288, 1048576}};
    for (const size_case& c : cases)
    {
        EXPECT_EQ(zvetc2::LevelSize(c.width, c.height, false), c.rgb) << c.width << " x " << c.height;
        EXPECT_EQ(zvetc2::LevelSize(c.width, c.height, true), c.rgba) << c.width << " x " << c.height;
    }
    // A zero or negative side yields a zero size rather than a rounded-up block.
    EXPECT_EQ(zvetc2::LevelSize(0, 4, false), 0u);
    EXPECT_EQ(zvetc2::LevelSize(4, -1, true), 0u);
}

// Each call breaks exactly one rule: a null source, a null output, channel counts 2 or 5, a zero
// width or a negative height. `out` is one RGBA block long, so any write would land in it.
TEST(Etc2Encode, RefusesBadArguments)
{
    std::vector<uint8> pixels(4 * 4 * 4, 100), out(16, 0xCD);
    EXPECT_FALSE(zvetc2::EncodeRgb8(nullptr, 3, 4, 4, out.data()));
    EXPECT_FALSE(zvetc2::EncodeRgb8(pixels.data(), 3, 4, 4, nullptr));
    EXPECT_FALSE(zvetc2::EncodeRgb8(pixels.data(), 2, 4, 4, out.data()));
    EXPECT_FALSE(zvetc2::EncodeRgba8(pixels.data(), 5, 4, 4, out.data()));
    EXPECT_FALSE(zvetc2::EncodeRgba8(pixels.data(), 4, 0, 4, out.data()));
    EXPECT_FALSE(zvetc2::EncodeRgb8(pixels.data(), 4, 4, -2, out.data()));
    // A level whose RGBA size would not fit the 32-bit sizes is refused before any pixel is read.
    EXPECT_FALSE(zvetc2::EncodeRgb8(pixels.data(), 4, 70000, 70000, out.data()));
    // All refused calls together must leave the marker bytes untouched.
    for (uint8 b : out)
        EXPECT_EQ(b, 0xCD);  // nothing written
}

// An 8 x 8 level fills exactly its four blocks (32 bytes RGB, 64 RGBA) and nothing beyond.
TEST(Etc2Encode, EightByEightLevelWritesFourBlocks)
{
    // A 4-channel gradient; the RGB pass reads the same buffer and ignores its alpha.
    const image img = zvcodectest::MakeGradient(8, 8, 4);
    for (bool alpha : {false, true})
    {
        const size_t size = alpha ? 64 : 32;
        ASSERT_EQ(zvetc2::LevelSize(8, 8, alpha), size);
        // Sixteen guard bytes past the level detect any write beyond the four blocks.
        std::vector<uint8> out(size + 16, 0xCD);
        ASSERT_TRUE(alpha ? zvetc2::EncodeRgba8(img.pixels.data(), 4, 8, 8, out.data())
                          : zvetc2::EncodeRgb8(img.pixels.data(), 4, 8, 8, out.data()));
        for (size_t i = size; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xCD) << "byte " << i << " written past the level";
        const std::vector<uint8> decoded = zvcodectest::DecodeEtc2Level(out.data(), 8, 8, alpha);
        EXPECT_GT(RgbPsnr(img, decoded), 30.0);
    }
}

// Flat colours come back exactly or within the format's step, in every channel layout.
TEST(Etc2Encode, FlatColoursDecodeClosely)
{
    // `tolerance` is the allowed absolute difference per channel. Black, white and pure red are
    // expected exact, and the other colours within 3.
    struct flat_case
    {
        std::initializer_list<uint8> pixel;
        int channels;
        int tolerance;
    };
    const flat_case cases[] = {{{0, 0, 0}, 3, 0},          {{255, 255, 255}, 3, 0}, {{255, 0, 0}, 3, 0},
                               {{17, 34, 51}, 3, 3},       {{200, 100, 50, 128}, 4, 3}, {{90, 91, 92, 0}, 4, 3},
                               {{123, 45, 210, 255}, 4, 3}};
    for (const flat_case& c : cases)
    {
        const image img = Solid(4, 4, c.channels, c.pixel);
        // Every case goes through the RGBA encoder, including the 3-channel ones; only the first
        // `c.channels` channels of each decoded pixel are compared.
        const std::vector<uint8> decoded = zvcodectest::DecodeEtc2Level(Encode(img, true).data(), 4, 4, true);
        for (int i = 0; i < 16; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_NEAR(decoded[size_t(i) * 4 + size_t(ch)], img.pixels[size_t(i) * size_t(c.channels) + size_t(ch)],
                            c.tolerance);
        // Only 4-channel sources carry alpha to compare. Since the block is flat, `img.pixels[3]`
        // is every pixel's alpha.
        if (c.channels == 4)
        {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(decoded[size_t(i) * 4 + 3], img.pixels[3]) << "alpha of a flat block is exact";
        }
    }
}

// In an RGBA block the 8 EAC alpha bytes come first, then the colour block: the first half alone
// decodes to the alpha and the second half alone to the colours, and it is the same colour block
// the RGB encoder writes.
TEST(Etc2Encode, AlphaBlockPrecedesColourBlock)
{
    // Red rises by 50 per column (40 to 190), green falls by 40 per row (200 to 80), blue is fixed
    // at 90, and alpha is 0 in the left two columns and 255 in the right two.
    image img;
    img.width = img.height = 4;
    img.channels = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.pixels.insert(img.pixels.end(), {uint8(40 + 50 * x), uint8(200 - 40 * y), 90, uint8(x < 2 ? 0 : 255)});
    const std::vector<uint8> rgba = Encode(img, true);
    const std::vector<uint8> rgb = Encode(img, false);
    // A 4 x 4 RGBA level is one 16-byte block.
    ASSERT_EQ(rgba.size(), 16u);
    // Bytes 8 to 15 of the RGBA block must equal the whole RGB block, so the colour half does not
    // depend on alpha.
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), rgba.begin() + 8));

    uint8 alpha[16];
    // Decodes only the first 8 bytes, which must reproduce the two alpha levels exactly.
    zvetc2::DecodeEacBlock(rgba.data(), alpha);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(alpha[y * 4 + x], x < 2 ? 0 : 255);
    uint8 colours[48];
    // The second 8 bytes alone must decode to colours within 12 of the source.
    zvetc2::DecodeRgb8Block(rgba.data() + 8, colours);
    for (int i = 0; i < 16; ++i)
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(colours[i * 3 + ch], img.pixels[size_t(i) * 4 + size_t(ch)], 12);
}

// Colour words are most significant byte first: a flat block of (255, 0, 0) is written as an
// individual or differential block whose first byte holds the red base at its top.
TEST(Etc2Encode, ColourWordsAreBigEndian)
{
    const image img = Solid(4, 4, 3, {255, 0, 0});
    const std::vector<uint8> out = Encode(img, false);
    const int mode = zvetc2::BlockMode(out.data());
    // The numbers follow the mode test below: 0 is individual, 1 is differential and 4 is planar.
    // A flat colour is expected in one of these three.
    ASSERT_TRUE(mode == 0 || mode == 1 || mode == 4) << mode;
    if (mode == 0)
        EXPECT_EQ(out[0], 0xFF);  // R1 = R2 = 15
    else if (mode == 1)
        EXPECT_EQ(out[0] >> 3, 31);  // R = 31
    else
        EXPECT_EQ((out[0] >> 1) & 63, 63);  // RO = 63
}

// Encodes a picture made by repeating rows and columns of the source: the padded area the
// encoder must produce.
image Padded(const image& img, int width, int height, int (*source)(int i, int n))
{
    image out;
    out.width = width;
    out.height = height;
    out.channels = img.channels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The row comes from `source(y, height)` and the column from `source(x, width)`, so
            // each axis is padded on its own.
            const uint8* p = &img.pixels[(size_t(source(y, img.height)) * size_t(img.width) + size_t(source(x, img.width))) *
                                         size_t(img.channels)];
            out.pixels.insert(out.pixels.end(), p, p + img.channels);
        }
    return out;
}

int Tile(int i, int n) { return i % n; }

// Rows are copied without bounds checks, so the rectangle must lie inside `img`.
image Crop(const image& img, int x0, int y0, int width, int height)
{
    image out;
    out.width = width;
    out.height = height;
    out.channels = img.channels;
    for (int y = y0; y < y0 + height; ++y)
    {
        const uint8* row = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x0)) * size_t(img.channels)];
        out.pixels.insert(out.pixels.end(), row, row + size_t(width) * size_t(img.channels));
    }
    return out;
}
int RepeatLast(int i, int n) { return std::min(i, n - 1); }

// A 2 x 2 level is one block repeating the 2 x 2 pattern; a 1 x 1 level one block of that pixel.
TEST(Etc2Encode, SmallLevelsAreTiledIntoOneBlock)
{
    image two;
    two.width = two.height = 2;
    two.channels = 4;
    two.pixels = {200, 60, 40, 255, 220, 80, 60, 128, 40, 80, 200, 0, 60, 100, 220, 255};
    for (bool alpha : {false, true})
    {
        const std::vector<uint8> block = Encode(two, alpha);
        ASSERT_EQ(block.size(), alpha ? 16u : 8u);
        // A 2 x 2 level must encode to exactly the bytes of the 4 x 4 picture that tiles it.
        EXPECT_EQ(block, Encode(Padded(two, 4, 4, Tile), alpha));
        const std::vector<uint8> decoded = zvcodectest::DecodeEtc2Level(block.data(), 4, 4, alpha);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                for (int ch = 0; ch < (alpha ? 4 : 3); ++ch)
                    EXPECT_NEAR(At(decoded, 4, x, y)[ch], two.pixels[size_t(((y & 1) * 2 + (x & 1)) * 4 + ch)], 24)
                        << x << "," << y;
    }

    const image one = Solid(1, 1, 4, {10, 200, 30, 77});
    const std::vector<uint8> single = Encode(one, true);
    ASSERT_EQ(single.size(), 16u);
    // A 1 x 1 level must encode exactly like a solid 4 x 4 block of that pixel.
    EXPECT_EQ(single, Encode(Solid(4, 4, 4, {10, 200, 30, 77}), true));
    const std::vector<uint8> decoded = zvcodectest::DecodeEtc2Level(single.data(), 4, 4, true);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(decoded[size_t(i) * 4], 10, 3);
        EXPECT_NEAR(decoded[size_t(i) * 4 + 1], 200, 3);
        EXPECT_NEAR(decoded[size_t(i) * 4 + 2], 30, 3);
        // Alpha must come back exact while colours may differ by 3.
        EXPECT_EQ(decoded[size_t(i) * 4 + 3], 77);
    }
}

// Other sides that are not a multiple of 4 repeat their last column and row; a side of 2 beside a
// longer one still repeats its pair.
TEST(Etc2Encode, OddSidesRepeatTheLastColumnAndRow)
{
    struct pad_case
    {
        int width, height;
        int padded_width, padded_height;
    };
    // Each case gives the side rounded up to a multiple of 4: 5 x 3 to 8 x 4, 6 x 9 to 8 x 12, 3 x
    // 1 to 4 x 4, and 7 x 4 to 8 x 4.
    const pad_case cases[] = {{5, 3, 8, 4}, {6, 9, 8, 12}, {3, 1, 4, 4}, {7, 4, 8, 4}};
    const image photo = zvcodectest::MakePhotoLike(256, 256, 3, 11);
    for (const pad_case& c : cases)
    {
        // A window at (100, 60) of a 256 x 256 photo-like picture (seed 11), so the edges carry
        // real detail.
        const image img = Crop(photo, 100, 60, c.width, c.height);
        const std::vector<uint8> out = Encode(img, false);
        // The odd level must match, byte for byte, the padded picture that repeats its last column
        // and row.
        EXPECT_EQ(out, Encode(Padded(img, c.padded_width, c.padded_height, RepeatLast), false))
            << c.width << " x " << c.height;
        const std::vector<uint8> decoded = zvcodectest::DecodeEtc2Level(out.data(), c.width, c.height, false);
        EXPECT_GT(RgbPsnr(img, decoded), 30.0);
    }
    const image wide = zvcodectest::MakePhotoLike(8, 2, 4, 12);
    image tiled_rows = Padded(wide, 8, 4, Tile);
    // A height of 2 is tiled (rows 0, 1, 0, 1) rather than repeating row 1, even though the width
    // is 8.
    EXPECT_EQ(Encode(wide, true), Encode(tiled_rows, true));
}

// Pixels that one mode represents exactly: the encoder finds that mode and decodes them back
// exactly. The pixels are made from each mode's formula (base colours of 4 or 5 bits, modifiers,
// T and H distances, planar corners).
TEST(Etc2Encode, EveryModeIsFoundWhereItIsExact)
{
    // Four modifiers per row, a small and a large one with both signs; rows are picked by the
    // cases below and columns by a pixel-dependent index.
    static const int kTable[8][4] = {{2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},   {13, 42, -13, -42},
                                     {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    // Widens a 5-bit value to 8 bits by repeating its top bits: five(19) = 152 | 4 = 156.
    auto five = [](int c) { return (c << 3) | (c >> 2); };
    struct mode_case
    {
        const char* name;
        int mode;
        image img;
    };
    std::vector<mode_case> cases;
    // Builds a 4 x 4 RGB image by asking `pixel` for each (x, y).
    auto add = [&cases](const char* name, int mode, auto pixel)
    {
        image img;
        img.width = img.height = 4;
        img.channels = 3;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                int c[3];
                pixel(x, y, c);
                for (int ch = 0; ch < 3; ++ch)
                    img.pixels.push_back(uint8(c[ch]));
            }
        cases.push_back({name, mode, img});
    };
    // Individual: 4-bit bases of very different hue, left and right halves, tables 2 and 5.
    add("individual", 0,
        [&](int x, int y, int* c)
        {
            // Multiplying by 17 widens a 4-bit value to 8 bits, for example 15 * 17 = 255.
            const int base[2][3] = {{15 * 17, 2 * 17, 1 * 17}, {1 * 17, 6 * 17, 13 * 17}};
            // The halves are split by column, using table 2 on the left and table 5 on the right.
            // At (1, 1), the index (1 + 3) & 3 = 0 gives modifier kTable[2][0] = 9.
            const int half = x >= 2, m = kTable[half ? 5 : 2][(x + 3 * y) & 3];
            for (int ch = 0; ch < 3; ++ch)
                c[ch] = clamp(base[half][ch] + m);
        });
    // Differential: 5-bit bases one step apart, top and bottom halves, tables 1 and 3.
    add("differential", 1,
        [&](int x, int y, int* c)
        {
            // Each channel of the lower base lies within 2 steps of the upper: 19 to 20, 11 to 10
            // and 7 to 9.
            const int base[2][3] = {{five(19), five(11), five(7)}, {five(20), five(10), five(9)}};
            const int half = y >= 2, m = kTable[half ? 3 : 1][(2 * x + y) & 3];
            for (int ch = 0; ch < 3; ++ch)
                c[ch] = clamp(base[half][ch] + m);
        });
    // T: a foreign colour and three shades of another, distance 32.
    add("T", 2,
        [&](int x, int y, int* c)
        {
            const int c1[3] = {2 * 17, 14 * 17, 3 * 17}, c2[3] = {12 * 17, 6 * 17, 8 * 17};
            // k is 0 only where (4x + y) % 5 == 0, which is the diagonal (0,0), (1,1), (2,2) and
            // (3,3) that holds c1. Other pixels take c2 + 32, c2 or c2 - 32 by (x + y) % 3.
            const int k = (x * 4 + y) % 5 == 0 ? 0 : 1 + (x + y) % 3;
            for (int ch = 0; ch < 3; ++ch)
                c[ch] = k == 0 ? c1[ch] : clamp(c2[ch] + (k == 1 ? 32 : k == 3 ? -32 : 0));
        });
    // H: two colours, each in two shades, distance 23.
    add("H", 3,
        [&](int x, int y, int* c)
        {
            const int c1[3] = {13 * 17, 4 * 17, 3 * 17}, c2[3] = {3 * 17, 9 * 17, 13 * 17};
            // A checkerboard on x + y picks the base colour. The sign of the distance alternates
            // with (x / 2 + y), so each colour appears in two shades.
            const int* base = ((x + y) & 1) ? c2 : c1;
            const int d = (x / 2 + y) & 1 ? 23 : -23;
            for (int ch = 0; ch < 3; ++ch)
                c[ch] = clamp(base[ch] + d);
        });
    // Planar: corners of 6, 7 and 6 bits.
    add("planar", 4,
        [&](int x, int y, int* c)
        {
            // These widen 6- and 7-bit corner values to 8 bits by repeating their top bits.
            auto six = [](int v) { return (v << 2) | (v >> 4); };
            auto seven = [](int v) { return (v << 1) | (v >> 6); };
            const int o[3] = {six(5), seven(100), six(40)}, h[3] = {six(50), seven(80), six(20)},
                      v[3] = {six(30), seven(20), six(62)};
            for (int ch = 0; ch < 3; ++ch)
            {
                // Interpolates from the origin along x and y, with +2 rounding before the shift.
                // At (0, 0) this gives (4 * o + 2) >> 2 = o, so for red six(5) = 20.
                const int sum = x * (h[ch] - o[ch]) + y * (v[ch] - o[ch]) + 4 * o[ch] + 2;
                c[ch] = clamp(sum >> 2);
            }
        });
    for (const mode_case& c : cases)
    {
        const std::vector<uint8> out = Encode(c.img, false);
        EXPECT_EQ(zvetc2::BlockMode(out.data()), c.mode) << c.name;
        const std::vector<uint8> decoded = zvcodectest::DecodeEtc2Level(out.data(), 4, 4, false);
        // 99.0 is compared as the exact-match result; the message calls any other value not exact.
        EXPECT_EQ(RgbPsnr(c.img, decoded), 99.0) << c.name << " not exact";
    }
}

// Smallest squared error any EAC block reaches for these 16 alpha values (every base, table and
// multiplier).
int BestEacError(const uint8* alpha)
{
    static const int kTables[16][8] = {
        {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
        {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
        {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
        {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
        {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
        {-3, -5, -7, -9, 2, 4, 6, 8}};
    int best = 1 << 30;
    for (int base = 0; base < 256; ++base)
        for (int t = 0; t < 16; ++t)
            for (int m = 1; m < 16; ++m)
            {
                int e = 0;
                // Stops summing once the partial error reaches the best so far, since that
                // combination cannot win. A partial sum then leaves `best` unchanged at the `min`.
                for (int i = 0; i < 16 && e < best; ++i)
                {
                    int pixel = 1 << 30;
                    for (int k = 0; k < 8; ++k)
                    {
                        // Reconstructs a candidate as base plus modifier times multiplier, clamped
                        // to 0..255.
                        const int d = std::clamp(base + kTables[t][k] * m, 0, 255) - alpha[i];
                        pixel = std::min(pixel, d * d);
                    }
                    e += pixel;
                }
                best = std::min(best, e);
            }
    return best;
}

// EAC alpha: flat, two-level, ramped and noisy blocks, each within a few percent of the best error
// any EAC block reaches.
TEST(Etc2Encode, AlphaBlocksComeCloseToTheBestEacBlock)
{
    struct alpha_case
    {
        const char* name;
        uint8 alpha[16];
    };
    // The alpha arrays start zeroed and are filled by the loop below.
    alpha_case cases[] = {{"opaque", {}}, {"clear", {}}, {"two levels", {}}, {"ramp", {}}, {"noise", {}}, {"soft edge", {}}};
    for (int i = 0; i < 16; ++i)
    {
        cases[0].alpha[i] = 255;
        cases[1].alpha[i] = 0;
        // Alpha is 0 at indices 0, 5, 10 and 15 and 255 elsewhere.
        cases[2].alpha[i] = i % 5 == 0 ? 0 : 255;
        cases[3].alpha[i] = uint8(60 + 9 * i);
        // A fixed formula, so the "noise" is the same on every run.
        cases[4].alpha[i] = uint8((i * 97 + 13) % 251);
        // Six values near 250 (250 down to 245), then a rise from 138 to 165.
        cases[5].alpha[i] = uint8(i < 6 ? 250 - i : 120 + 3 * i);
    }
    for (const alpha_case& c : cases)
    {
        image img;
        img.width = img.height = 4;
        img.channels = 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                img.pixels.insert(img.pixels.end(), {100, 100, 100, c.alpha[y * 4 + x]});
        const std::vector<uint8> out = Encode(img, true);
        uint8 decoded[16];
        zvetc2::DecodeEacBlock(out.data(), decoded);
        int error = 0;
        for (int i = 0; i < 16; ++i)
            error += (decoded[i] - c.alpha[i]) * (decoded[i] - c.alpha[i]);
        const int best = BestEacError(c.alpha);
        // Allows 5% over the best error with integer division. When the best is 0, best / 20 is 0
        // too, so the encoder must then be exact.
        EXPECT_LE(error, best + best / 20) << c.name << " (best " << best << ")";
    }
}

// `min_alpha` only matters when `alpha` is set; the RGB cases give 0.0.
struct etc2_quality_case
{
    const char* name;
    bool gradient;
    int channels;
    bool alpha;
    float64 min_rgb;
    float64 min_alpha;
};

// Quality over whole pictures, decoded by the reference decoder. Achieved at the time of writing
// (256 x 256): photo-like RGB 40.8 dB, alpha 53.5 dB; gradient RGB 49.6 dB (its alpha is exact).
TEST(Etc2Quality, PicturesReachTheExpectedPsnr)
{
    const etc2_quality_case cases[] = {{"photo rgb", false, 3, false, 40.0, 0.0},
                                  {"photo rgba", false, 4, true, 40.0, 50.0},
                                  {"gradient rgb", true, 3, false, 48.0, 0.0},
                                  {"gradient rgba", true, 4, true, 48.0, 50.0}};
    for (const etc2_quality_case& c : cases)
    {
        const image img = c.gradient ? zvcodectest::MakeGradient(256, 256, c.channels)
                                     : zvcodectest::MakePhotoLike(256, 256, c.channels, 7);
        const std::vector<uint8> out = Encode(img, c.alpha);
        const std::vector<uint8> decoded = zvcodectest::DecodeEtc2Level(out.data(), img.width, img.height, c.alpha);
        const float64 rgb = RgbPsnr(img, decoded);
        // Printed for every case, pass or fail. The line ends at the final newline after the
        // optional alpha figure.
        std::printf("[ ETC2     ] %-14s RGB %.2f dB", c.name, rgb);
        EXPECT_GE(rgb, c.min_rgb) << c.name;
        if (c.alpha)
        {
            const float64 a = AlphaPsnr(img, decoded);
            std::printf("  alpha %.2f dB", a);
            EXPECT_GE(a, c.min_alpha) << c.name;
        }
        std::printf("\n");
    }
}

// The blocks do not depend on how the rows were spread over threads, nor on other calls running at
// the same time.
TEST(Etc2Encode, ConcurrentCallsGiveTheSameBlocks)
{
    const image img = zvcodectest::MakePhotoLike(64, 48, 4, 5);
    // Encoded on the calling thread before any worker starts, as the expected bytes.
    const std::vector<uint8> reference = Encode(img, true);
    std::vector<std::vector<uint8>> results(6);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back(
            [&img, &r]
            {
                // Each thread sizes and writes only its own buffer; `img` is only read.
                r.resize(zvetc2::LevelSize(img.width, img.height, true));
                // The return value is not checked here; a refusal would show as a buffer differing
                // from the reference.
                zvetc2::EncodeRgba8(img.pixels.data(), 4, img.width, img.height, r.data());
            });
    for (std::thread& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, reference);
}

// ---------------------------------------------------------------------------------------------
// Mesa decodes ETC2 and EAC itself (in software on llvmpipe): upload the blocks, read the pixels
// back and compare with the reference decoder. Skipped without a display.

struct gl_library
{
    // Handles from `dlopen`; the function pointers below are filled from them in `Load`.
    void* gl = nullptr;
    void* x11 = nullptr;
    Display* (*open_display)(const char*) = nullptr;
    int (*close_display)(Display*) = nullptr;
    Window (*create_window)(Display*, Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual*,
                            unsigned long, XSetWindowAttributes*) = nullptr;
    int (*destroy_window)(Display*, Window) = nullptr;
    Colormap (*create_colormap)(Display*, Window, Visual*, int) = nullptr;
    int (*free_colormap)(Display*, Colormap) = nullptr;
    int (*free)(void*) = nullptr;
    XVisualInfo* (*choose_visual)(Display*, int, int*) = nullptr;
    GLXContext (*create_context)(Display*, XVisualInfo*, GLXContext, Bool) = nullptr;
    Bool (*make_current)(Display*, GLXDrawable, GLXContext) = nullptr;
    void (*destroy_context)(Display*, GLXContext) = nullptr;
    void (*gen_textures)(GLsizei, GLuint*) = nullptr;
    void (*bind_texture)(GLenum, GLuint) = nullptr;
    void (*delete_textures)(GLsizei, const GLuint*) = nullptr;
    void (*compressed_tex_image)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) = nullptr;
    void (*get_tex_image)(GLenum, GLint, GLenum, GLenum, void*) = nullptr;
    void (*pixel_store)(GLenum, GLint) = nullptr;
    GLenum (*get_error)() = nullptr;

    bool Load()
    {
        // RTLD_NOW resolves every symbol at load time, and RTLD_LOCAL keeps these symbols out of
        // the global lookup.
        gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        // If only one library opened, its handle stays set; the destructor closes `x11` but not
        // `gl`.
        if (gl == nullptr || x11 == nullptr)
            return false;
        // `f` is a reference to a member pointer, so `remove_reference_t` recovers the exact
        // function-pointer type to cast the `dlsym` result to.
        auto x = [this](auto& f, const char* name) { f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(x11, name)); };
        auto g = [this](auto& f, const char* name) { f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(gl, name)); };
        x(open_display, "XOpenDisplay");
        x(close_display, "XCloseDisplay");
        x(create_window, "XCreateWindow");
        x(destroy_window, "XDestroyWindow");
        x(create_colormap, "XCreateColormap");
        x(free_colormap, "XFreeColormap");
        x(free, "XFree");
        g(choose_visual, "glXChooseVisual");
        g(create_context, "glXCreateContext");
        g(make_current, "glXMakeCurrent");
        g(destroy_context, "glXDestroyContext");
        g(gen_textures, "glGenTextures");
        g(bind_texture, "glBindTexture");
        g(delete_textures, "glDeleteTextures");
        g(compressed_tex_image, "glCompressedTexImage2D");
        g(get_tex_image, "glGetTexImage");
        g(pixel_store, "glPixelStorei");
        g(get_error, "glGetError");
        // Succeeds only when every symbol resolved, so the test never calls through a null
        // pointer.
        return open_display && close_display && create_window && destroy_window && create_colormap && free_colormap &&
               free && choose_visual && create_context && make_current && destroy_context && gen_textures &&
               bind_texture && delete_textures && compressed_tex_image && get_tex_image && pixel_store && get_error;
    }
    ~gl_library()
    {
        // libGL stays loaded: its thread-exit handlers may still run.
        if (x11 != nullptr)
            dlclose(x11);
    }
};

TEST(Etc2Mesa, MesaDecodesTheBlocksLikeTheReferenceDecoder)
{
    // An unset or empty DISPLAY both mean there is nothing to connect to.
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == 0)
        GTEST_SKIP() << "no display";
    gl_library lib;
    if (!lib.Load())
        GTEST_SKIP() << "no libGL or libX11";
    Display* display = lib.open_display(nullptr);
    ASSERT_NE(display, nullptr) << zvtest::CannotConnect();
    // Asks for an RGBA visual with at least 8 bits per colour channel; the list ends with None.
    int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* visual = lib.choose_visual(display, DefaultScreen(display), attributes);
    // The display is closed before skipping, since nothing else has been created yet.
    if (visual == nullptr)
    {
        lib.close_display(display);
        GTEST_SKIP() << "no RGBA visual";
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes window_attributes{};
    // The window needs a colormap of the chosen visual; it is freed at the end through
    // `window_attributes.colormap`.
    window_attributes.colormap = lib.create_colormap(display, root, visual->visual, AllocNone);
    // A 16 x 16 window exists only as a drawable to make the context current on.
    const Window window = lib.create_window(display, root, 0, 0, 16, 16, 0, visual->depth, InputOutput, visual->visual,
                                            CWColormap, &window_attributes);
    GLXContext context = lib.create_context(display, visual, nullptr, True);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(lib.make_current(display, window, context));

    constexpr GLenum kRgb8Etc2 = 0x9274, kRgba8Etc2Eac = 0x9278;
    const image img = zvcodectest::MakePhotoLike(64, 64, 4, 21);
    bool refused = false;
    for (bool alpha : {false, true})
    {
        const std::vector<uint8> blocks = Encode(img, alpha);
        GLuint texture = 0;
        lib.gen_textures(1, &texture);
        lib.bind_texture(GL_TEXTURE_2D, texture);
        // A pack alignment of 1 makes `glGetTexImage` write rows tightly, matching the width * 4
        // layout of `mesa`.
        lib.pixel_store(GL_PACK_ALIGNMENT, 1);
        lib.compressed_tex_image(GL_TEXTURE_2D, 0, alpha ? kRgba8Etc2Eac : kRgb8Etc2, img.width, img.height, 0,
                                 GLsizei(blocks.size()), blocks.data());
        std::vector<uint8> mesa(size_t(img.width) * size_t(img.height) * 4);
        // An error right after the upload means the driver did not take the compressed format. The
        // read-back is then skipped and the loop ends after the texture is deleted.
        refused = lib.get_error() != GL_NO_ERROR;
        if (!refused)
            lib.get_tex_image(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, mesa.data());
        // This call also clears any pending error, so after a refusal it must report none.
        EXPECT_EQ(lib.get_error(), GLenum(GL_NO_ERROR));
        lib.delete_textures(1, &texture);
        if (refused)
            break;

        const std::vector<uint8> reference = zvcodectest::DecodeEtc2Level(blocks.data(), img.width, img.height, alpha);
        // `first` starts at the buffer size, meaning no difference has been found.
        size_t differing = 0, first = mesa.size();
        for (size_t i = 0; i < mesa.size(); ++i)
            if (mesa[i] != reference[i])
            {
                ++differing;
                first = std::min(first, i);
            }
        // `first` is a byte index, so dividing by 4 gives the pixel and the remainder gives the
        // channel.
        EXPECT_EQ(differing, 0u) << (alpha ? "RGBA8 ETC2 EAC" : "RGB8 ETC2") << ": first at pixel " << first / 4
                                 << " channel " << first % 4;
        // Every mode appears in the picture, so all of them were compared.
        int modes[5] = {};
        // Steps over whole blocks; in RGBA blocks the colour half starts 8 bytes in, after the
        // alpha bytes.
        for (size_t b = 0; b < blocks.size(); b += alpha ? 16 : 8)
            ++modes[zvetc2::BlockMode(&blocks[b + (alpha ? 8 : 0)])];
        for (int m = 0; m < 5; ++m)
            EXPECT_GT(modes[m], 0) << "mode " << m;
    }
    // The context is released before it is destroyed. Then the window, colormap, visual info and
    // display follow, in that order.
    lib.make_current(display, None, nullptr);
    lib.destroy_context(display, context);
    lib.destroy_window(display, window);
    lib.free_colormap(display, window_attributes.colormap);
    lib.free(visual);
    lib.close_display(display);
    // The skip comes after cleanup so that a driver without ETC2 still has its resources released.
    if (refused)
        GTEST_SKIP() << "the GL driver takes no ETC2 textures";
}
}  // namespace
