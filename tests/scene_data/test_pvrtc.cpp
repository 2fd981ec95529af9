#include "scene_data/zvpvrtc.h"

#include "codec_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace
{
using zvcodectest::image;

std::vector<uint8> Encode(const std::vector<uint8>& rgba, int width, int height, bool two_bpp, bool alpha)
{
    std::vector<uint8> out(zvpvrtc::LevelSize(width, height, two_bpp), 0xCD);
    EXPECT_TRUE(zvpvrtc::Encode(rgba.data(), width, height, two_bpp, alpha, out.data()));
    return out;
}

uint32 Word(const uint8* p) { return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24; }

TEST(PvrtcSizes, LevelSizesKeepTwoByTwoBlocks)
{
    struct size_case
    {
        int width, height;
        bool two_bpp;
        uint32 bytes;
    };
    const size_case cases[] = {{4, 4, false, 32},     {8, 8, false, 32},      {1, 1, false, 32},  {16, 16, false, 128},
                               {256, 256, false, 32768}, {32, 8, false, 128},  {8, 8, true, 32},   {4, 4, true, 32},
                               {16, 16, true, 64},    {32, 32, true, 256},    {16, 8, true, 32},  {1024, 1024, true, 262144}};
    for (const size_case& c : cases)
        EXPECT_EQ(zvpvrtc::LevelSize(c.width, c.height, c.two_bpp), c.bytes)
            << c.width << " x " << c.height << (c.two_bpp ? " 2bpp" : " 4bpp");
    EXPECT_EQ(zvpvrtc::LevelSize(0, 8, false), 0u);

    EXPECT_EQ(zvpvrtc::LevelCount(256, 64), 9);
    EXPECT_EQ(zvpvrtc::LevelCount(1, 1), 1);
    EXPECT_EQ(zvpvrtc::LevelCount(8, 8), 4);
    EXPECT_EQ(zvpvrtc::ChainSize(8, 8, false), 4u * 32u);               // 8, 4, 2, 1: each 2 x 2 blocks
    EXPECT_EQ(zvpvrtc::ChainSize(16, 16, true), 64u + 4u * 32u);         // 16, 8, 4, 2, 1
    EXPECT_EQ(zvpvrtc::ChainSize(64, 64, false), 2048u + 512u + 128u + 4u * 32u);
}

// Only sides that are powers of two are encoded; anything else is refused without writing.
TEST(PvrtcEncode, RefusesSizesThatAreNotPowersOfTwo)
{
    struct refused_case
    {
        int width, height;
    };
    // The last case has 2^31 pixels, beyond the 32-bit level sizes; it is refused before any pixel
    // is read.
    const refused_case cases[] = {{3, 4}, {4, 6}, {12, 16}, {0, 8}, {8, 0}, {-8, 8}, {100, 100}, {65536, 32768}};
    std::vector<uint8> pixels(128 * 128 * 4, 90), out(64, 0xCD);
    for (const refused_case& c : cases)
    {
        EXPECT_FALSE(zvpvrtc::IsEncodable(c.width, c.height));
        EXPECT_FALSE(zvpvrtc::Encode(pixels.data(), c.width, c.height, false, false, out.data())) << c.width << " x " << c.height;
    }
    EXPECT_FALSE(zvpvrtc::Encode(nullptr, 8, 8, false, false, out.data()));
    EXPECT_FALSE(zvpvrtc::Encode(pixels.data(), 8, 8, true, false, nullptr));
    for (uint8 b : out)
        EXPECT_EQ(b, 0xCD);
    EXPECT_TRUE(zvpvrtc::IsEncodable(1, 1));
    EXPECT_TRUE(zvpvrtc::IsEncodable(16, 4));
}

// Every level size writes exactly its LevelSize bytes, down to 1 x 1 (stored as 2 x 2 blocks) and
// for non-square powers of two; a flat colour comes back within the 5-bit step.
TEST(PvrtcEncode, EveryLevelSizeFillsItsBytes)
{
    struct level_case
    {
        int width, height;
    };
    const level_case cases[] = {{1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 32}, {16, 4}, {8, 32}};
    const uint8 colour[4] = {180, 90, 30, 255};
    for (bool two_bpp : {false, true})
        for (const level_case& c : cases)
        {
            std::vector<uint8> rgba;
            for (int i = 0; i < c.width * c.height; ++i)
                rgba.insert(rgba.end(), colour, colour + 4);
            const uint32 size = zvpvrtc::LevelSize(c.width, c.height, two_bpp);
            std::vector<uint8> out(size + 8, 0xCD);
            ASSERT_TRUE(zvpvrtc::Encode(rgba.data(), c.width, c.height, two_bpp, false, out.data()));
            for (size_t i = size; i < out.size(); ++i)
                EXPECT_EQ(out[i], 0xCD) << "written past the level";
            const std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(out.data(), c.width, c.height, two_bpp);
            for (size_t i = 0; i < decoded.size(); ++i)
                ASSERT_NEAR(decoded[i], colour[i % 4], 4) << c.width << " x " << c.height << (two_bpp ? " 2bpp" : " 4bpp");
        }
}

// A single pixel comes back within the 5-bit step of the opaque colours.
TEST(PvrtcEncode, OnePixelLevelKeepsItsColour)
{
    const std::vector<uint8> rgba = {200, 30, 120, 255};
    for (bool two_bpp : {false, true})
    {
        const std::vector<uint8> out = Encode(rgba, 1, 1, two_bpp, false);
        const std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(out.data(), 1, 1, two_bpp);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(decoded[size_t(ch)], rgba[size_t(ch)], 5);
        EXPECT_EQ(decoded[3], 255);
    }
}

// Four flat quadrants decode to their colours away from the quadrant edges (the colours blend over
// about one block there), at both rates; at 2 bpp the block grid is not square.
TEST(PvrtcEncode, FlatQuadrantsDecodeToTheirColours)
{
    const uint8 quadrant[4][3] = {{248, 0, 0}, {0, 248, 0}, {0, 0, 248}, {248, 248, 0}};
    const int size = 64;
    std::vector<uint8> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const uint8* c = quadrant[(y >= size / 2 ? 2 : 0) + (x >= size / 2 ? 1 : 0)];
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
        }
    for (bool two_bpp : {false, true})
    {
        const std::vector<uint8> out = Encode(rgba, size, size, two_bpp, false);
        const std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(out.data(), size, size, two_bpp);
        const int margin = two_bpp ? 12 : 6;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const int qx = x % (size / 2), qy = y % (size / 2);
                if (qx < margin || qx >= size / 2 - margin || qy < 6 || qy >= size / 2 - 6)
                    continue;
                const uint8* expected = quadrant[(y >= size / 2 ? 2 : 0) + (x >= size / 2 ? 1 : 0)];
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_NEAR(decoded[(size_t(y) * size + size_t(x)) * 4 + size_t(ch)], expected[ch], 8)
                        << x << "," << y << (two_bpp ? " 2bpp" : " 4bpp");
            }
    }
}

// Without the alpha flag every colour is in the opaque form and the pixels' alpha is not read.
// With it, opaque pictures still use only opaque colours and transparent parts the translucent form.
TEST(PvrtcEncode, AlphaFlagChoosesTheColourForms)
{
    const image photo = zvcodectest::MakePhotoLike(64, 64, 4, 9);
    const std::vector<uint8> rgba = zvcodectest::ToRgba(photo);
    std::vector<uint8> opaque = rgba;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    for (bool two_bpp : {false, true})
    {
        auto count_translucent = [](const std::vector<uint8>& data)
        {
            int translucent = 0;
            for (size_t b = 0; b < data.size(); b += 8)
            {
                const uint32 colour = Word(&data[b + 4]);
                translucent += (colour & 0x8000u) == 0;
                translucent += (colour & 0x80000000u) == 0;
            }
            return translucent;
        };
        const std::vector<uint8> ignored = Encode(rgba, 64, 64, two_bpp, false);
        EXPECT_EQ(count_translucent(ignored), 0);
        EXPECT_EQ(ignored, Encode(opaque, 64, 64, two_bpp, false)) << "alpha not read";
        const std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(ignored.data(), 64, 64, two_bpp);
        for (size_t i = 3; i < decoded.size(); i += 4)
            ASSERT_EQ(decoded[i], 255);

        EXPECT_EQ(count_translucent(Encode(opaque, 64, 64, two_bpp, true)), 0);
        const std::vector<uint8> with_alpha = Encode(rgba, 64, 64, two_bpp, true);
        EXPECT_GT(count_translucent(with_alpha), 0);
        const std::vector<uint8> decoded_alpha = zvcodectest::DecodePvrtcLevel(with_alpha.data(), 64, 64, two_bpp);
        // A small picture with sharp alpha shapes; the large pictures below set the quality bar.
        EXPECT_GT(zvcodectest::Psnr(decoded_alpha.data() + 3, 4, rgba.data() + 3, 4, 64 * 64, 1), 20.0);
    }
}

// At 2 bits per pixel blocks choose between one bit per pixel and the interpolated forms (HV, H
// only, V only); the photo-like picture uses all four.
TEST(PvrtcEncode, TwoBitBlocksUseEveryModulationForm)
{
    const image photo = zvcodectest::MakePhotoLike(128, 128, 3, 4);
    const std::vector<uint8> out = Encode(zvcodectest::ToRgba(photo), 128, 128, true, false);
    int forms[4] = {};
    for (size_t b = 0; b < out.size(); b += 8)
    {
        const uint32 modulation = Word(&out[b]), colour = Word(&out[b + 4]);
        if ((colour & 1) == 0)
            ++forms[0];
        else if ((modulation & 1) == 0)
            ++forms[1];
        else
            ++forms[(modulation & (1u << 20)) ? 3 : 2];
    }
    for (int f = 0; f < 4; ++f)
        EXPECT_GT(forms[f], 0) << "form " << f;
}

struct pvrtc_quality_case
{
    const char* name;
    bool gradient;
    bool two_bpp;
    bool alpha;
    float64 min_rgb;
    float64 min_alpha;
};

// Quality over whole pictures, decoded by the reference decoder. Achieved at the time of writing
// (256 x 256): photo-like 4 bpp 38.9 dB, 2 bpp 34.7 dB; gradient 4 bpp 45.8 dB, 2 bpp 43.5 dB;
// with alpha: photo 4 bpp 35.3 / 33.5 dB (RGB / alpha), 2 bpp 32.4 / 31.0 dB; gradient 4 bpp
// 41.9 / 39.0 dB, 2 bpp 39.8 / 36.6 dB.
TEST(PvrtcQuality, PicturesReachTheExpectedPsnr)
{
    const pvrtc_quality_case cases[] = {
        {"photo 4bpp", false, false, false, 38.8, 0.0},     {"photo 2bpp", false, true, false, 34.4, 0.0},
        {"gradient 4bpp", true, false, false, 45.6, 0.0},   {"gradient 2bpp", true, true, false, 43.1, 0.0},
        {"photo 4bpp rgba", false, false, true, 35.1, 33.3}, {"photo 2bpp rgba", false, true, true, 32.0, 30.7},
        {"gradient 4bpp rgba", true, false, true, 41.7, 38.7}, {"gradient 2bpp rgba", true, true, true, 39.3, 36.2}};
    for (const pvrtc_quality_case& c : cases)
    {
        const image img = c.gradient ? zvcodectest::MakeGradient(256, 256, 4) : zvcodectest::MakePhotoLike(256, 256, 4, 7);
        const std::vector<uint8> rgba = zvcodectest::ToRgba(img);
        const std::vector<uint8> out = Encode(rgba, 256, 256, c.two_bpp, c.alpha);
        const std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(out.data(), 256, 256, c.two_bpp);
        const float64 rgb = zvcodectest::Psnr(decoded.data(), 4, rgba.data(), 4, 256 * 256, 3);
        std::printf("[ PVRTC    ] %-18s RGB %.2f dB", c.name, rgb);
        EXPECT_GE(rgb, c.min_rgb) << c.name;
        if (c.alpha)
        {
            const float64 a = zvcodectest::Psnr(decoded.data() + 3, 4, rgba.data() + 3, 4, 256 * 256, 1);
            std::printf("  alpha %.2f dB", a);
            EXPECT_GE(a, c.min_alpha) << c.name;
        }
        std::printf("\n");
    }
}

TEST(PvrtcEncode, ConcurrentCallsGiveTheSameBlocks)
{
    const std::vector<uint8> rgba = zvcodectest::ToRgba(zvcodectest::MakePhotoLike(128, 128, 4, 5));
    for (const bool two_bpp : {true, false})
    {
        const std::vector<uint8> reference = Encode(rgba, 128, 128, two_bpp, true);
        std::vector<std::vector<uint8>> results(4);
        std::vector<std::thread> threads;
        for (auto& r : results)
            threads.emplace_back(
                [&rgba, &r, two_bpp]
                {
                    r.resize(zvpvrtc::LevelSize(128, 128, two_bpp));
                    zvpvrtc::Encode(rgba.data(), 128, 128, two_bpp, true, r.data());
                });
        for (std::thread& t : threads)
            t.join();
        for (const auto& r : results)
            EXPECT_EQ(r, reference) << (two_bpp ? "2bpp" : "4bpp");
    }
}

// The reference decoder's block order on hand-made words: every block flat in its own colour (its
// offset in the data), read back at the block centres, where only that block's colour counts.
// Morton order puts the vertical block coordinate in the lowest bit; the longer side's extra bits
// go on top.
TEST(PvrtcDecoder, BlocksAreReadInMortonOrder)
{
    struct grid_case
    {
        int width, height;
        bool two_bpp;
        int expected[4][4];  // offset of block (x, y) as expected[y][x]
    };
    const grid_case cases[] = {
        {16, 16, false, {{0, 2, 8, 10}, {1, 3, 9, 11}, {4, 6, 12, 14}, {5, 7, 13, 15}}},  // 4 x 4 blocks
        {16, 16, true, {{0, 2, -1, -1}, {1, 3, -1, -1}, {4, 6, -1, -1}, {5, 7, -1, -1}}},   // 2 x 4 blocks
        {32, 8, false, {{0, 2, 4, 6}, {1, 3, 5, 7}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}},   // 8 x 2 blocks
    };
    for (const grid_case& c : cases)
    {
        const int block_w = c.two_bpp ? 8 : 4, blocks = (c.width / block_w) * (c.height / 4);
        std::vector<uint8> data(size_t(blocks) * 8, 0);
        for (int b = 0; b < blocks; ++b)
        {
            // Opaque A and B both red = offset (5 bits; A's blue field unused), modulation 0.
            const uint32 colour = 0x80008000u | uint32(b) << 26 | uint32(b) << 10;
            for (int k = 0; k < 4; ++k)
                data[size_t(b) * 8 + 4 + size_t(k)] = uint8(colour >> (8 * k));
        }
        const std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(data.data(), c.width, c.height, c.two_bpp);
        for (int by = 0; by < 4; ++by)
            for (int bx = 0; bx < 4; ++bx)
            {
                if (c.expected[by][bx] < 0)
                    continue;
                const int x = bx * block_w + block_w / 2, y = by * 4 + 2;
                const int offset = c.expected[by][bx];
                EXPECT_EQ(decoded[(size_t(y) * size_t(c.width) + size_t(x)) * 4], (offset << 3) | (offset >> 2))
                    << c.width << " x " << c.height << " block " << bx << "," << by;
            }
    }
}

// The reference decoder itself on hand-made words: A black and B white (both opaque), every
// pixel at modulation value 2 (5/8 of B), and the punch-through value of the 4 bpp alternative form.
TEST(PvrtcDecoder, HandMadeWordsDecodeByTheFormat)
{
    std::vector<uint8> data(32);
    const uint32 colour = 0x80000000u | (31u << 26) | (31u << 21) | (31u << 16) | 0x8000u;  // B white, A black
    for (int b = 0; b < 4; ++b)
    {
        const uint32 modulation = 0xAAAAAAAAu;  // every pixel value 2
        for (int k = 0; k < 4; ++k)
        {
            data[size_t(b) * 8 + size_t(k)] = uint8(modulation >> (8 * k));
            data[size_t(b) * 8 + 4 + size_t(k)] = uint8(colour >> (8 * k));
        }
    }
    std::vector<uint8> decoded = zvcodectest::DecodePvrtcLevel(data.data(), 8, 8, false);
    for (size_t i = 0; i < decoded.size(); i += 4)
    {
        EXPECT_EQ(decoded[i], (255 * 5) / 8);
        EXPECT_EQ(decoded[i + 3], 255);
    }
    // Punch-through form (colour bit 0): value 2 blends half way and clears alpha.
    for (int b = 0; b < 4; ++b)
        data[size_t(b) * 8 + 4] |= 1;
    decoded = zvcodectest::DecodePvrtcLevel(data.data(), 8, 8, false);
    for (size_t i = 0; i < decoded.size(); i += 4)
    {
        EXPECT_EQ(decoded[i], 255 / 2);
        EXPECT_EQ(decoded[i + 3], 0);
    }
}
}  // namespace
