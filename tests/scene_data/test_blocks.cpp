// BC1/BC3/BC4/BC5 levels. Oracles: Mesa's S3TC and RGTC decoders under Xvfb, and reference decoders
// written from the published formats.
#include "scene_data/zvimage.h"

#include "codec_test_support.h"
#include "gl_decode_support.h"
#include "scene_data/zvbc4_fit.h"
#include "scene_data/zvtexture_types.h"
#include "scene_data_test_helpers.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tx = zvtexturetest;
namespace tt = zvtexture_types;

using scene_data_test::MakeImage;

namespace
{
// What SaveTexture does before BC encoding for targets 1, 2 and 7.
void Exchange(zvimage& image)
{
    // Walks every pixel, widening width to uint64 before the multiply so large levels cannot wrap.
    // With three or more channels bytes 0 and 2 trade places, so {250, 10, 0, 255} becomes {0, 10,
    // 250, 255}. With two channels the pair swaps, so {200, 40} becomes {40, 200}. One-channel
    // pictures are left as they are.
    for (uint64 i = 0; i < uint64(image.width) * image.height; ++i)
    {
        uint8* p = image.pixels.items + i * image.channels;
        if (image.channels >= 3)
            std::swap(p[0], p[2]);
        else if (image.channels == 2)
            std::swap(p[0], p[1]);
    }
}

// Turns the format code CompressBlocks reports into the reference decoder's block format. Only the
// DXT1, DXT5 and RGTC1 codes are matched by name; every other code, the RG RGTC2 one included,
// falls through to rgtc2.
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

// Largest absolute byte difference over the shorter of the two vectors. Bytes past its end are not
// compared, and two empty vectors give 0. For {10, 20} against {11, 18, 99} the result is 2.
int MaxDifference(const std::vector<uint8>& a, const std::vector<uint8>& b)
{
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}
}  // namespace

// Checks the format and payload size CompressBlocks picks for each channel count and target. An 8
// x 8 level holds four 4 x 4 blocks, so the eight-byte formats (DXT1, BC4) give 32 bytes and the
// sixteen-byte formats (DXT5, BC5) give 64. The table requires target 2 to pick BC5 even for four
// channels, and target 3 to pick DXT1 for three.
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
        // Starting the count at 2 lets the check below, which expects 3, show that CompressBlocks
        // adds one level to the count it finds rather than writing a fixed value.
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
    // A 6 x 5 level rounds up to 2 x 2 blocks, hence four blocks of eight bytes below. The padding
    // pixels in the right and bottom blocks must not change the colour that the real pixels decode
    // to.
    zvimage image(6, 5, 3, 8, zvstring("edge"));
    for (uint64 i = 0; i < 30; ++i)
        std::memcpy(image.pixels.items + 3 * i, red, 3);
    // Puts the bytes in the order the target 1 path expects, turning {255, 0, 0} into {0, 0, 255}.
    Exchange(image);
    zvimage::texture_payload payload;
    int32 format = 0;
    ASSERT_TRUE(image.CompressBlocks(1, payload, format));
    ASSERT_EQ(payload.bytes.count, 4 * 8);
    // DecodeLevel returns four bytes per pixel for the 6 x 5 area. Pixel i's red, green and blue
    // therefore sit at 4 * i, 4 * i + 1 and 4 * i + 2.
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
    // Three channels go through DXT1 and four through DXT5. Each is encoded once exchanged through
    // target 1 and once unexchanged through target 3. The tolerance of 4 leaves room for endpoint
    // quantisation.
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
            // When exchanged, the decoded red must hold 250 and blue 0. Unexchanged through target
            // 3, the two trade places, so the same assertions read 250 from blue and 0 from red.
            EXPECT_NEAR(exchanged ? r : b, 250, 4) << channels;
            EXPECT_NEAR(exchanged ? b : r, 0, 4) << channels;
        }
    }
    // BC5 after exchanging a two-channel picture: red is its first channel, green its second.
    const uint8 pair[2] = {200, 40};
    zvimage two(8, 8, 2, 8, zvstring("pair"));
    for (uint64 i = 0; i < 64; ++i)
        std::memcpy(two.pixels.items + i * 2, pair, 2);
    // The exchange stores {40, 200}, and after BC5 the first decoded channel must be 200 and the
    // second 40. A block of one constant value can take that value as an endpoint, so exact
    // equality is asserted instead of a tolerance.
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
    // 256 x 128 pixels make 64 x 32 blocks of 16 DXT5 bytes, laid out one row of blocks after
    // another, which is the order the expected buffer is built in below.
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
                    // This is pixel (bx * 4 + x, by * 4 + y), at four bytes per pixel. Bytes 0 and
                    // 2 are swapped into d because target 3 reads the picture as b g r a, while
                    // libsquish takes r g b a.
                    const uint8* s = &photo.pixels[(size_t(by * 4 + y) * 256 + size_t(bx * 4 + x)) * 4];
                    uint8* d = rgba + 4 * (4 * y + x);
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                    d[3] = s[3];
                }
            // Colour through libsquish, alpha through the single-channel fitter.
            uint8* block = &expected[(size_t(by) * 64 + size_t(bx)) * 16];
            squish::Compress(rgba, block, squish::kDxt5);
            uint8 alpha[16];
            for (int i = 0; i < 16; ++i)
                alpha[i] = rgba[4 * i + 3];
            // The alpha fitter writes the block's first eight bytes, the alpha half of a DXT5
            // block, over what libsquish put there. Mask 0xFFFF counts all 16 pixels.
            zvbc4fit::EncodeBlock(alpha, 0xFFFF, block);
        }
    ASSERT_EQ(payload.bytes.count, int64(expected.size()));
    // The payload must equal, byte for byte, what this block-by-block encoder produced. That
    // checks both where each block lands and how it is encoded.
    EXPECT_EQ(std::memcmp(payload.bytes.items, expected.data(), expected.size()), 0);
}

// Each case expects CompressBlocks to fail, to log the kit's error code exactly once, and to leave
// the payload's byte count and level count as they were.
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
        // format starts at 1 so the check can tell the DXT cases apart from the BC5 case. The DXT
        // cases leave it at 1; the BC5 case has already set the RG RGTC2 code by the time the kit
        // fails.
        int32 format = 1;
        EXPECT_FALSE(image.CompressBlocks(c.target, payload, format));
        EXPECT_EQ(payload.bytes.count, 0);
        EXPECT_EQ(payload.level_count, 1);
        EXPECT_EQ(format, c.format_after);
        // Count matches the whole line, newline included, so a message with another code or extra
        // text after it does not count.
        EXPECT_EQ(capture.Count("compression returned an error " + std::to_string(c.code) + "\n"), 1)
            << capture.Text();
    }
}

// Encodes a photo-like 128 x 128 picture through each format and requires a minimum PSNR.
// first_channel and channel_count pick which decoded RGBA channels are scored. The DXT5 picture is
// scored once on colour (channels 0 to 2, at 32 dB) and once on alpha (channel 3, at 40 dB).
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
        // The decoded level has four bytes per pixel while the photo has c.channels, which is why
        // both strides are passed.
        const double psnr = tx::Psnr(decoded.data(), 4, photo.pixels.data(), int(c.channels), 128 * 128,
                                     c.first_channel, c.channel_count);
        EXPECT_GE(psnr, c.bound);
        // RecordProperty adds the measured PSNR to the test's report, so the margin above the
        // bound can be read from each run.
        RecordProperty(std::string(c.name) + "_psnr", std::to_string(psnr));
    }
}

// Decodes the same payloads through the OpenGL driver and checks them twice: against the photo,
// and against the reference decoder.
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
        // A failed GL connection fails the test outright. Only a display that lacks the block
        // formats leads to the skip below.
        ASSERT_EQ(tx::GlConnectionFailure(), "");
        if (!tx::GlAvailable(block))
            GTEST_SKIP() << "no GL display with S3TC and RGTC decoding";
        const std::vector<uint8> mesa = tx::GlDecode(block, payload.bytes.items, 128, 128);
        const std::vector<uint8> reference = tx::DecodeLevel(block, payload.bytes.items, 128, 128);
        // Both decoders return the whole level in the same layout, so their sizes must match
        // before any bytes are compared.
        ASSERT_EQ(mesa.size(), reference.size());
        EXPECT_GE(tx::Psnr(mesa.data(), 4, photo.pixels.data(), int(c.channels), 128 * 128, c.first_channel,
                           c.channel_count),
                  c.bound);
        // Decoders may round the interpolated values differently, by one step at most.
        EXPECT_LE(MaxDifference(mesa, reference), 1);
    }
}

namespace
{
// Squared error of a decoded single-channel block against 16 values, by the reference decoder.
uint32 DecodedError(const uint8* values, uint32 mask, const uint8* block)
{
    uint8 decoded[16];
    tx::DecodeBc4Block(block, decoded, 1);
    // Sums squared differences only over pixels whose bit is set in mask, bit i for pixel i. The
    // largest possible sum, 16 * 255 * 255 = 1040400, fits in uint32.
    uint32 sum = 0;
    for (int i = 0; i < 16; ++i)
        if ((mask >> i) & 1u)
            sum += uint32((int(values[i]) - decoded[i]) * (int(values[i]) - decoded[i]));
    return sum;
}

// Least error any endpoint pair reaches, by trying all of them.
uint32 ExhaustiveError(const uint8* values)
{
    // Tries all 65536 endpoint pairs and gives each pixel its nearest palette entry. The outer
    // loops stop as soon as some pair is exact. The inner loop abandons a pair once its sum
    // reaches the best so far, since that pair can no longer win.
    uint32 least = ~0u;
    for (int a0 = 0; a0 < 256 && least != 0; ++a0)
        for (int a1 = 0; a1 < 256 && least != 0; ++a1)
        {
            int palette[8];
            zvbc4fit::Palette(a0, a1, palette);
            uint32 sum = 0;
            for (int i = 0; i < 16 && sum < least; ++i)
            {
                int nearest = 255;
                for (int k = 0; k < 8; ++k)
                    nearest = std::min(nearest, std::abs(int(values[i]) - palette[k]));
                sum += uint32(nearest * nearest);
            }
            least = std::min(least, sum);
        }
    return least;
}

// One channel of a picture, as a one-channel picture.
zvcodectest::image ChannelOf(const zvcodectest::image& img, int channel)
{
    zvcodectest::image out;
    out.width = img.width;
    out.height = img.height;
    out.channels = 1;
    out.pixels.resize(size_t(img.width) * size_t(img.height));
    // Steps through the source by its channel count. For a four-channel picture and channel 2,
    // pixel i comes from byte 4 * i + 2.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = img.pixels[i * size_t(img.channels) + size_t(channel)];
    return out;
}

// PSNR of one channel encoded block by block with libsquish's BC4 (whole blocks only).
double SquishBc4Psnr(const zvcodectest::image& one)
{
    std::vector<uint8> decoded(one.pixels.size());
    // Blocks are taken in row order, and only whole 4 x 4 blocks are encoded, so pixels of a
    // partial right or bottom strip keep 0 in decoded. Each value goes into its pixel's first
    // byte, and the other three bytes stay zero.
    for (int by = 0; by < one.height / 4; ++by)
        for (int bx = 0; bx < one.width / 4; ++bx)
        {
            uint8 rgba[64] = {};
            for (int i = 0; i < 16; ++i)
                rgba[4 * i] = one.pixels[size_t(by * 4 + i / 4) * size_t(one.width) + size_t(bx * 4 + i % 4)];
            uint8 block[8];
            squish::Compress(rgba, block, squish::kBc4);
            uint8 values[16];
            tx::DecodeBc4Block(block, values, 1);
            for (int i = 0; i < 16; ++i)
                decoded[size_t(by * 4 + i / 4) * size_t(one.width) + size_t(bx * 4 + i % 4)] = values[i];
        }
    return zvcodectest::Psnr(decoded.data(), 1, one.pixels.data(), 1, one.pixels.size(), 1);
}

// PSNR of a one-channel picture through CompressBlocks (BC4) and the reference decoder.
double OurBc4Psnr(const zvcodectest::image& one)
{
    // Builds a one-channel image straight from the pixels, with no exchange, and target 1 must
    // turn it into BC4. The decoded level has four bytes per pixel, hence stride 4 against the
    // source's 1.
    zvimage image(uint32(one.width), uint32(one.height), 1, 8, zvstring("channel"), one.pixels.data());
    zvimage::texture_payload payload;
    int32 format = 0;
    EXPECT_TRUE(image.CompressBlocks(1, payload, format));
    EXPECT_EQ(format, tt::type_r_rgtc1);
    const std::vector<uint8> decoded = tx::DecodeLevel(tx::block_format::rgtc1, payload.bytes.items, one.width, one.height);
    return zvcodectest::Psnr(decoded.data(), 4, one.pixels.data(), 1, one.pixels.size(), 1);
}
}  // namespace

TEST(BlockFit, ValuesOnSomePaletteComeOutExact)
{
    struct palette_case
    {
        const char* name;
        int a0;
        int a1;
    };
    // Eight distinct greys (a0 > a1), six plus 0 and 255 (a0 <= a1), narrow and wide ranges.
    const palette_case cases[] = {
        {"eight greys", 200, 60}, {"six with 0 and 255", 90, 160}, {"narrow eight", 131, 124},
        {"wide eight", 255, 0},   {"narrow six", 40, 45},          {"single value", 77, 77},
    };
    // For each case, builds a palette from the endpoint pair and fills 16 pixels with its eight
    // entries twice over. The fitter must then reproduce them exactly, judged both by the
    // reference decoder and by zvbc4fit::BlockError.
    for (const palette_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int palette[8];
        zvbc4fit::Palette(c.a0, c.a1, palette);
        uint8 values[16];
        for (int i = 0; i < 16; ++i)
            values[i] = uint8(palette[i % 8]);
        uint8 block[8];
        zvbc4fit::EncodeBlock(values, 0xFFFF, block);
        EXPECT_EQ(DecodedError(values, 0xFFFF, block), 0u);
        EXPECT_EQ(zvbc4fit::BlockError(values, 0xFFFF, block), 0u);
    }
    // 0 and 255 with values between them only fit the six-value mode.
    const uint8 mixed[16] = {0, 255, 100, 110, 120, 130, 0, 255, 100, 110, 120, 130, 0, 0, 255, 255};
    uint8 block[8];
    zvbc4fit::EncodeBlock(mixed, 0xFFFF, block);
    EXPECT_EQ(DecodedError(mixed, 0xFFFF, block), 0u);
    // The first two bytes of a BC4 block are its endpoints. This order, first not above second, is
    // the six-value mode's, which holds 0 and 255 beside the values between them.
    EXPECT_LE(block[0], block[1]);
}

TEST(BlockFit, RandomDrawsFromAPaletteComeOutExact)
{
    // Any subset of a palette, whichever steps it happens to use, in both modes.
    std::mt19937 random(11);
    // Runs 20000 draws from a fixed seed, so any failure repeats. Random endpoints cover both
    // modes, and random palette steps leave some blocks using only a few entries.
    for (int n = 0; n < 20000; ++n)
    {
        const int a0 = int(random() % 256);
        const int a1 = int(random() % 256);
        int palette[8];
        zvbc4fit::Palette(a0, a1, palette);
        uint8 values[16];
        for (uint8& v : values)
            v = uint8(palette[random() % 8]);
        uint8 block[8];
        zvbc4fit::EncodeBlock(values, 0xFFFF, block);
        ASSERT_EQ(DecodedError(values, 0xFFFF, block), 0u) << "endpoints " << a0 << " " << a1;
    }
}

TEST(BlockFit, PixelsOutsideTheMaskAreIgnored)
{
    // The masked pixels hold a palette; the others are far off and must not pull the fit.
    int palette[8];
    zvbc4fit::Palette(180, 120, palette);
    uint8 values[16];
    uint32 mask = 0;
    for (int i = 0; i < 16; ++i)
    {
        // i < 12 keeps rows 0 to 2 and i % 4 < 3 keeps columns 0 to 2. The mask therefore has bits
        // 0, 1, 2, 4, 5, 6, 8, 9 and 10 set: nine pixels.
        const bool inside = (i % 4) < 3 && i < 12;  // a 3 x 3 corner
        values[i] = inside ? uint8(palette[i % 8]) : uint8(i % 2 == 0 ? 0 : 255);
        if (inside)
            mask |= 1u << i;
    }
    uint8 block[8];
    zvbc4fit::EncodeBlock(values, mask, block);
    EXPECT_EQ(DecodedError(values, mask, block), 0u);
    // Over all 16 pixels the error must be positive, which shows the 0 and 255 pixels outside the
    // mask were not fitted.
    EXPECT_GT(DecodedError(values, 0xFFFF, block), 0u);
    // Nothing to fit: a block of zeros.
    zvbc4fit::EncodeBlock(values, 0, block);
    // With an empty mask, all eight bytes must be 0.
    EXPECT_EQ(std::count(block, block + 8, uint8(0)), 8);
}

TEST(BlockFit, GradientsAreExactWhereAnyPairIsExact)
{
    // From 128 pixels on every block of the gradient has an exact pair; below, some have none, and
    // those must be the only inexact ones.
    for (const int size : {8, 16, 128})
    {
        // Each 4 x 4 block of each channel is fitted on its own. Whenever the fit is not exact,
        // ExhaustiveError must show that no endpoint pair is exact either, so the fitter never
        // misses an exact pair that exists.
        const zvcodectest::image gradient = zvcodectest::MakeGradient(size, size, 4);
        for (int channel = 0; channel < 4; ++channel)
        {
            int inexact = 0;
            for (int by = 0; by < size / 4; ++by)
                for (int bx = 0; bx < size / 4; ++bx)
                {
                    uint8 values[16];
                    for (int i = 0; i < 16; ++i)
                        values[i] = gradient.pixels[(size_t(by * 4 + i / 4) * size_t(size) + size_t(bx * 4 + i % 4)) * 4 + size_t(channel)];
                    uint8 block[8];
                    zvbc4fit::EncodeBlock(values, 0xFFFF, block);
                    if (DecodedError(values, 0xFFFF, block) == 0)
                        continue;
                    ++inexact;
                    EXPECT_GT(ExhaustiveError(values), 0u) << size << " channel " << channel << " block " << bx << "," << by;
                }
            // At 128 pixels every block must be exact, so inexact blocks are tolerated only at
            // sizes 8 and 16.
            if (size == 128)
            {
                EXPECT_EQ(inexact, 0) << "channel " << channel;
            }
        }
    }
}

TEST(BlockFit, LevelsOfAGradientDecodeExactly)
{
    // Whole levels through CompressBlocks: DXT5 alpha, BC4 and BC5 of a smooth gradient.
    struct level_case
    {
        const char* name;
        uint32 channels;
        int32 target;
        int first_channel;
        int channel_count;
    };
    const level_case cases[] = {{"dxt5 alpha", 4, 1, 3, 1}, {"bc4", 1, 1, 0, 1}, {"bc5", 2, 2, 0, 2}};
    for (const level_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const zvcodectest::image full = zvcodectest::MakeGradient(256, 256, 4);
        tx::picture gradient;
        gradient.width = gradient.height = 256;
        gradient.channels = int(c.channels);
        // Copies the first c.channels channels of a four-channel 256 x 256 gradient. BC4 gets
        // channel 0, BC5 channels 0 and 1, and DXT5 all four, with channel 3 scored.
        for (size_t i = 0; i < size_t(256) * 256; ++i)
            for (uint32 ch = 0; ch < c.channels; ++ch)
                gradient.pixels.push_back(full.pixels[i * 4 + ch]);
        zvimage image = MakeImage(gradient);
        Exchange(image);
        zvimage::texture_payload payload;
        int32 format = 0;
        ASSERT_TRUE(image.CompressBlocks(c.target, payload, format));
        const std::vector<uint8> decoded = tx::DecodeLevel(FormatOf(format), payload.bytes.items, 256, 256);
        // The assertion needs tx::Psnr to return exactly 99.0, the value this test treats as an
        // exact decode of the scored channels.
        EXPECT_EQ(tx::Psnr(decoded.data(), 4, gradient.pixels.data(), int(c.channels), 256 * 256, c.first_channel,
                           c.channel_count),
                  99.0);
    }
}

TEST(BlockFit, BeatsLibsquishByADecibelOnPhotos)
{
    // Every channel of the photo-like pictures, at least 1 dB above libsquish's BC4 fit.
    for (const uint32 seed : {7u, 31u})
    {
        const zvcodectest::image photo = zvcodectest::MakePhotoLike(256, 256, 4, seed);
        for (int channel = 0; channel < 4; ++channel)
        {
            const zvcodectest::image one = ChannelOf(photo, channel);
            const double ours = OurBc4Psnr(one);
            const double squish_psnr = SquishBc4Psnr(one);
            EXPECT_GE(ours, squish_psnr + 1.0) << "seed " << seed << " channel " << channel;
            RecordProperty("bc4_gain_seed" + std::to_string(seed) + "_ch" + std::to_string(channel),
                           std::to_string(ours - squish_psnr));
        }
    }
}
