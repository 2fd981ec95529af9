// BC1/BC3/BC4/BC5 levels. Oracles: Mesa's S3TC and RGTC decoders under Xvfb, and reference decoders
// written from the published formats.
#include "scene_data/zvimage.h"

#include "gl_decode_support.h"
#include "scene_data/zvtexture_types.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tx = zvtexturetest;
namespace tt = zvtexture_types;

namespace
{
zvimage MakeImage(const tx::picture& p)
{
    return zvimage(uint32(p.width), uint32(p.height), uint32(p.channels), 8, zvstring("source"), p.pixels.data());
}

// What SaveTexture does before BC encoding for targets 1, 2 and 7.
void Exchange(zvimage& image)
{
    for (uint64 i = 0; i < uint64(image.width) * image.height; ++i)
    {
        uint8* p = image.pixels.items + i * image.channels;
        if (image.channels >= 3)
            std::swap(p[0], p[2]);
        else if (image.channels == 2)
            std::swap(p[0], p[1]);
    }
}

tx::block_format FormatOf(int32 code)
{
    switch (code)
    {
    case tt::type_rgb_s3tc_dxt1:
        return tx::block_format::dxt1;
    case tt::type_rgba_s3tc_dxt5:
        return tx::block_format::dxt5;
    case tt::type_r_rgtc1:
        return tx::block_format::rgtc1;
    default:
        return tx::block_format::rgtc2;
    }
}

int MaxDifference(const std::vector<uint8>& a, const std::vector<uint8>& b)
{
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}
}  // namespace

TEST(BlockLevels, FormatAndSizeFollowTargetAndChannels)
{
    struct size_case
    {
        uint32 channels;
        int32 target;
        int32 format;
        int64 bytes;
    };
    const size_case cases[] = {
        {4, 1, tt::type_rgba_s3tc_dxt5, 64}, {3, 1, tt::type_rgb_s3tc_dxt1, 32}, {1, 1, tt::type_r_rgtc1, 32},
        {2, 2, tt::type_rg_rgtc2, 64},       {4, 2, tt::type_rg_rgtc2, 64},      {3, 3, tt::type_rgb_s3tc_dxt1, 32},
        {4, 7, tt::type_rgba_s3tc_dxt5, 64},
    };
    for (const size_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, target " << c.target);
        const tx::picture photo = tx::MakePhotoLike(8, 8, int(c.channels), 3);
        zvimage::texture_payload payload;
        payload.level_count = 2;
        int32 format = -1;
        ASSERT_TRUE(MakeImage(photo).CompressBlocks(c.target, payload, format));
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(payload.bytes.count, c.bytes);
        EXPECT_EQ(payload.level_count, 3);
    }
}

TEST(BlockLevels, EdgeBlocksCoverOnlyTheLevelsPixels)
{
    // 6 x 5 of one colour: four blocks, and every pixel inside decodes to that colour.
    const uint8 red[3] = {255, 0, 0};
    zvimage image(6, 5, 3, 8, zvstring("edge"));
    for (uint64 i = 0; i < 30; ++i)
        std::memcpy(image.pixels.items + 3 * i, red, 3);
    Exchange(image);
    zvimage::texture_payload payload;
    int32 format = 0;
    ASSERT_TRUE(image.CompressBlocks(1, payload, format));
    ASSERT_EQ(payload.bytes.count, 4 * 8);
    const std::vector<uint8> decoded = tx::DecodeLevel(tx::block_format::dxt1, payload.bytes.items, 6, 5);
    for (size_t i = 0; i < 30; ++i)
    {
        EXPECT_EQ(decoded[4 * i], 255);
        EXPECT_EQ(decoded[4 * i + 1], 0);
        EXPECT_EQ(decoded[4 * i + 2], 0);
    }
}

TEST(BlockLevels, ExchangedBytesEncodeInPictureOrder)
{
    // With the exchange red stays red; without it (target 3) the kit's order turns it blue.
    const uint8 red[4] = {250, 10, 0, 255};
    for (const uint32 channels : {3u, 4u})
    {
        for (const bool exchanged : {true, false})
        {
            zvimage image(8, 8, channels, 8, zvstring("red"));
            for (uint64 i = 0; i < 64; ++i)
                std::memcpy(image.pixels.items + i * channels, red, channels);
            if (exchanged)
                Exchange(image);
            zvimage::texture_payload payload;
            int32 format = 0;
            ASSERT_TRUE(image.CompressBlocks(exchanged ? 1 : 3, payload, format));
            const std::vector<uint8> decoded = tx::DecodeLevel(FormatOf(format), payload.bytes.items, 8, 8);
            const int r = decoded[0];
            const int b = decoded[2];
            EXPECT_NEAR(exchanged ? r : b, 250, 4) << channels;
            EXPECT_NEAR(exchanged ? b : r, 0, 4) << channels;
        }
    }
    // BC5 after exchanging a two-channel picture: red is its first channel, green its second.
    const uint8 pair[2] = {200, 40};
    zvimage two(8, 8, 2, 8, zvstring("pair"));
    for (uint64 i = 0; i < 64; ++i)
        std::memcpy(two.pixels.items + i * 2, pair, 2);
    Exchange(two);
    zvimage::texture_payload payload;
    int32 format = 0;
    ASSERT_TRUE(two.CompressBlocks(2, payload, format));
    const std::vector<uint8> decoded = tx::DecodeLevel(tx::block_format::rgtc2, payload.bytes.items, 8, 8);
    EXPECT_EQ(decoded[0], 200);
    EXPECT_EQ(decoded[1], 40);
}

TEST(BlockLevels, BlocksLandWhereASequentialEncoderPutsThem)
{
    const tx::picture photo = tx::MakePhotoLike(256, 128, 4, 21);
    zvimage image = MakeImage(photo);
    zvimage::texture_payload payload;
    int32 format = 0;
    ASSERT_TRUE(image.CompressBlocks(3, payload, format));  // no exchange: the kit reads b g r a
    std::vector<uint8> expected(size_t(64) * 32 * 16);
    for (int by = 0; by < 32; ++by)
        for (int bx = 0; bx < 64; ++bx)
        {
            uint8 rgba[64];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const uint8* s = &photo.pixels[(size_t(by * 4 + y) * 256 + size_t(bx * 4 + x)) * 4];
                    uint8* d = rgba + 4 * (4 * y + x);
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                    d[3] = s[3];
                }
            squish::Compress(rgba, &expected[(size_t(by) * 64 + size_t(bx)) * 16], squish::kDxt5);
        }
    ASSERT_EQ(payload.bytes.count, int64(expected.size()));
    EXPECT_EQ(std::memcmp(payload.bytes.items, expected.data(), expected.size()), 0);
}

TEST(BlockLevels, KitErrorsLeaveThePayloadAlone)
{
    struct error_case
    {
        uint32 channels;
        int32 target;
        int32 code;
        int32 format_after;
    };
    // Two channels have no DXT layout; BC5 cannot read two bytes from a one-channel picture.
    const error_case cases[] = {{2, 1, 4, 1}, {2, 3, 4, 1}, {1, 2, 2, tt::type_rg_rgtc2}};
    for (const error_case& c : cases)
    {
        zvtest::log_capture capture("kit_error.log");
        zvimage image(8, 8, c.channels, 8, zvstring("bad"));
        zvimage::texture_payload payload;
        payload.level_count = 1;
        int32 format = 1;
        EXPECT_FALSE(image.CompressBlocks(c.target, payload, format));
        EXPECT_EQ(payload.bytes.count, 0);
        EXPECT_EQ(payload.level_count, 1);
        EXPECT_EQ(format, c.format_after);
        EXPECT_EQ(capture.Count("compression returned an error " + std::to_string(c.code) + "\n"), 1)
            << capture.Text();
    }
}

TEST(BlockQuality, EveryFormatDecodesCloseToThePhoto)
{
    struct quality_case
    {
        const char* name;
        uint32 channels;
        int32 target;
        int first_channel;
        int channel_count;
        double bound;
    };
    const quality_case cases[] = {
        {"dxt1", 3, 1, 0, 3, 32.0}, {"dxt5 colour", 4, 1, 0, 3, 32.0}, {"dxt5 alpha", 4, 1, 3, 1, 40.0},
        {"bc4", 1, 1, 0, 1, 40.0},  {"bc5", 2, 2, 0, 2, 40.0},
    };
    for (const quality_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const tx::picture photo = tx::MakePhotoLike(128, 128, int(c.channels), 31);
        zvimage image = MakeImage(photo);
        Exchange(image);
        zvimage::texture_payload payload;
        int32 format = 0;
        ASSERT_TRUE(image.CompressBlocks(c.target, payload, format));
        const tx::block_format block = FormatOf(format);
        const std::vector<uint8> decoded = tx::DecodeLevel(block, payload.bytes.items, 128, 128);
        const double psnr = tx::Psnr(decoded.data(), 4, photo.pixels.data(), int(c.channels), 128 * 128,
                                     c.first_channel, c.channel_count);
        EXPECT_GE(psnr, c.bound);
        RecordProperty(std::string(c.name) + "_psnr", std::to_string(psnr));
    }
}

TEST(BlockQuality, MesaDecodesEveryFormatCloseToThePhoto)
{
    struct mesa_case
    {
        uint32 channels;
        int32 target;
        int first_channel;
        int channel_count;
        double bound;
    };
    const mesa_case cases[] = {{3, 1, 0, 3, 32.0}, {4, 1, 0, 4, 32.0}, {1, 1, 0, 1, 40.0}, {2, 2, 0, 2, 40.0}};
    for (const mesa_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels");
        const tx::picture photo = tx::MakePhotoLike(128, 128, int(c.channels), 31);
        zvimage image = MakeImage(photo);
        Exchange(image);
        zvimage::texture_payload payload;
        int32 format = 0;
        ASSERT_TRUE(image.CompressBlocks(c.target, payload, format));
        const tx::block_format block = FormatOf(format);
        if (!tx::GlAvailable(block))
            GTEST_SKIP() << "no GL display with S3TC and RGTC decoding";
        const std::vector<uint8> mesa = tx::GlDecode(block, payload.bytes.items, 128, 128);
        const std::vector<uint8> reference = tx::DecodeLevel(block, payload.bytes.items, 128, 128);
        ASSERT_EQ(mesa.size(), reference.size());
        EXPECT_GE(tx::Psnr(mesa.data(), 4, photo.pixels.data(), int(c.channels), 128 * 128, c.first_channel,
                           c.channel_count),
                  c.bound);
        // Decoders may round the interpolated values differently, by one step at most.
        EXPECT_LE(MaxDifference(mesa, reference), 1);
    }
}
