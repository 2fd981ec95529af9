// ETC1 packer and level chain. The oracle is an independent decoder: Mesa's under Xvfb, and a
// reference decoder written from the published block format.
#include "scene_data/zvetc1.h"

#include "gl_decode_support.h"
#include "scene_data/zvimage.h"
#include "scene_data_test_helpers.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tx = zvtexturetest;

using scene_data_test::MakeImage;

namespace
{
// Writes the same `channels` bytes of `colour` into each of the width × height pixels. The pixel
// count is multiplied in 64 bits, so a wide image cannot overflow the loop bound.
zvimage SolidImage(uint32 width, uint32 height, uint32 channels, const uint8* colour)
{
    zvimage image(width, height, channels, 8, zvstring("solid"));
    for (uint64 i = 0; i < uint64(width) * height; ++i)
        std::memcpy(image.pixels.items + i * channels, colour, channels);
    return image;
}

// Decodes the 8-byte block with the reference decoder into 16 RGBA pixels and sums squared
// differences over R, G and B only, so alpha never counts. `pixels` must use the same 4-byte RGBA
// layout. For example, one pixel off by 3 in a single channel adds 9.
uint64 DecodedError(const uint8* block, const uint8* pixels)
{
    uint8 decoded[64];
    tx::DecodeEtc1Block(block, decoded);
    uint64 error = 0;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
        {
            const int d = int(decoded[4 * i + c]) - int(pixels[4 * i + c]);
            error += uint64(d * d);
        }
    return error;
}

// A block of 16 varied pixels from the photo-like picture at block (bx, by).
void PhotoBlock(const tx::picture& p, int bx, int by, uint8* block)
{
    // The picture is packed RGB, 3 bytes per pixel, while the packer reads 4-byte RGBA, so alpha
    // is set to 255. For bx = 1, by = 0 on a 64-wide picture, the first source pixel is (4, 0) at
    // byte 12.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8* s = &p.pixels[(size_t(by * 4 + y) * size_t(p.width) + size_t(bx * 4 + x)) * 3];
            uint8* d = block + 4 * (4 * y + x);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
}

// One parsed "level" log line. Width and height are the sizes as logged; the expectations below
// show them padded up to whole blocks.
struct level_size
{
    uint32 width;
    uint32 height;
    int32 blocks_x;
    int32 blocks_y;
};

// Compresses while capturing the log, returns the raw text through `log`, and keeps only
// `texture-compress` lines whose six fields all parse. Index and offset are read but dropped.
// Levels come back in log order.
std::vector<level_size> LevelsOf(const zvimage& image, zvimage::texture_payload& payload, std::string& log)
{
    zvtest::log_capture capture("etc1_levels.log");
    EXPECT_TRUE(image.CompressEtc1(payload));
    log = capture.Text();
    std::vector<level_size> levels;
    for (const zvtest::log_line& line : capture.Lines())
    {
        int index = 0;
        int offset = 0;
        level_size l{};
        if (line.tag == "texture-compress" &&
            std::sscanf(line.text.c_str(), "level %d %d %u %u %d %d", &index, &offset, &l.width, &l.height,
                        &l.blocks_x, &l.blocks_y) == 6)
            levels.push_back(l);
    }
    return levels;
}
}  // namespace

// The expectations read as distance in the high byte and m in the low byte. With row 0, input 4
// returns 0x0400: distance 4 at m = 0, since the tie between 0 and 8 goes to the smaller m. Input
// 7 returns 0x0102: distance 1 at m = 2.
TEST(Etc1Tables, NearestBaseTakesTheSmallestOfEquallyNearValues)
{
    zvetc1::InitTables();
    // Differential, table 0, selector 0 (-8): m = 0 and 1 both give 0, m = 2 gives 8.
    const int32 row = zvetc1::Row(zvetc1::kDifferential, 0, 0);
    EXPECT_EQ(zvetc1::NearestBase(row, 0), 0x0000);
    EXPECT_EQ(zvetc1::NearestBase(row, 4), 0x0400);  // 0 and 8 are both 4 away
    EXPECT_EQ(zvetc1::NearestBase(row, 7), 0x0102);  // m = 2 (8) is 1 away
    // Individual, table 7, selector 3 (+183): 183 for m = 0, saturating from m = 5 (85 + 183).
    const int32 high = zvetc1::Row(zvetc1::kIndividual, 7, 3);
    // Input 0 is 183 away at m = 0, so the result is 183 << 8. Input 255 is reached exactly from m
    // = 5 on, and the smallest such m, 5, is returned.
    EXPECT_EQ(zvetc1::NearestBase(high, 0), 183 << 8);
    EXPECT_EQ(zvetc1::NearestBase(high, 255), 0x0005);
}

// Each entry packs m in the high byte and a row in the low byte. The row holds mode in bit 0,
// table in bits 1–3 and selector in bits 4–5. A list ends at 65535. For every h, each entry must
// reconstruct h exactly, and with the smallest such m.
TEST(Etc1Tables, CandidateListsHoldEveryExactSmallestBase)
{
    for (int32 h = 0; h < 256; ++h)
    {
        const uint16* list = zvetc1::Candidates(h);
        int32 n = 0;
        int32 previous_key = -1;
        int32 previous_group = -1;
        for (; list[n] != 65535; ++n)
        {
            const int32 row = list[n] & 0xFF;
            const int32 m = list[n] >> 8;
            const int32 mode = row & 1;
            const int32 table = (row >> 1) & 7;
            const int32 selector = row >> 4;
            ASSERT_EQ(zvetc1::Reconstruct(mode, table, selector, m), h) << h;
            for (int32 smaller = 0; smaller < m; ++smaller)
                ASSERT_NE(zvetc1::Reconstruct(mode, table, selector, smaller), h) << h;
            // Individual mode first, tables ascending; within a group ordered by m, then selector.
            const int32 group = mode * 8 + table;
            ASSERT_GE(group, previous_group) << h;
            // Requiring the key to strictly increase within a group also rules out duplicate
            // entries.
            const int32 key = m * 4 + selector;
            if (group == previous_group)
            {
                ASSERT_GT(key, previous_key) << h;
            }
            previous_group = group;
            previous_key = key;
        }
        // Every selector with an exact base is listed.
        int32 expected = 0;
        for (int32 mode = 0; mode < 2; ++mode)
            for (int32 table = 0; table < 8; ++table)
                for (int32 selector = 0; selector < 4; ++selector)
                    for (int32 m = 0; m <= zvetc1::Limit(mode); ++m)
                        if (zvetc1::Reconstruct(mode, table, selector, m) == h)
                        {
                            ++expected;
                            // Each (mode, table, selector) triple counts once, however many m
                            // values reach h.
                            break;
                        }
        EXPECT_EQ(n, expected) << h;
        // Values 0 and 255 are reached by all 2 × 8 × 4 = 32 triples through saturation; every
        // other value has at most 10.
        if (h == 0 || h == 255)
        {
            EXPECT_EQ(n, 32);
        }
        else
        {
            EXPECT_LE(n, 10);
        }
    }
}

// Sorted by key, the order is 0 (index 5), 3 (1, 3), 256 (2, 6), 511 (7), 700 (0), 765 (4). Equal
// keys 3 and 256 keep their input order, which is the stability being checked. The result is read
// through the returned pointer.
TEST(Etc1Tables, RadixSortIsStableOverTwoDigits)
{
    const uint32 keys[8] = {700, 3, 256, 3, 765, 0, 256, 511};
    uint32 indices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint32 scratch[8];
    const uint32* sorted = zvetc1::RadixSortIndices(8, keys, indices, scratch, 2);
    const uint32 expected[8] = {5, 1, 3, 2, 6, 7, 0, 4};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sorted[i], expected[i]) << i;
}

TEST(Etc1Block, SolidBlocksUseOneTableOneIndexAndNoDelta)
{
    const uint8 colours[][3] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {90, 140, 200}, {255, 0, 0}, {1, 254, 17}};
    for (const auto& colour : colours)
    {
        uint8 pixels[64];
        for (int i = 0; i < 16; ++i)
        {
            std::memcpy(pixels + 4 * i, colour, 3);
            pixels[4 * i + 3] = 255;
        }
        uint8 block[8];
        const uint64 error = zvetc1::PackBlock(pixels, block);
        SCOPED_TRACE(testing::Message() << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]));
        // In byte 3, bit 0 is the flip bit and bit 1 selects differential mode. Bits 2–4 and 5–7
        // are the two subblock tables.
        EXPECT_EQ(block[3] & 1, 0);                       // flip 0
        EXPECT_EQ(block[3] >> 5, (block[3] >> 2) & 7);    // both tables equal
        // Bytes 4–5 and 6–7 are the two planes of selector bits. Each pair being all 0 or all 0xFF
        // means all 16 pixels share one index.
        EXPECT_TRUE(block[4] == block[5] && (block[4] == 0 || block[4] == 0xFF));
        EXPECT_TRUE(block[6] == block[7] && (block[6] == 0 || block[6] == 0xFF));
        for (int c = 0; c < 3; ++c)
        {
            if (block[3] & 2)
            {
                EXPECT_EQ(block[c] & 7, 0);  // delta 0
            }
            else
            {
                EXPECT_EQ(block[c] >> 4, block[c] & 15);  // same base in both subblocks
            }
        }
        EXPECT_EQ(error, DecodedError(block, pixels));
        // 432 = 16 pixels × 3 channels × 3², an average of at most 3 steps per channel value.
        EXPECT_LE(error, 16u * 3u * 9u);  // within a few steps in every channel
    }
}

TEST(Etc1Block, ReportedErrorIsTheDecodedErrorOfEveryLayout)
{
    // 64 × 64 gives 16 × 16 = 256 blocks, so both counters lie in 0..256 and the strict bounds
    // demand a mix.
    const tx::picture photo = tx::MakePhotoLike(64, 64, 3, 7);
    int flips = 0;
    int differential = 0;
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx)
        {
            uint8 pixels[64];
            PhotoBlock(photo, bx, by, pixels);
            uint8 block[8];
            const uint64 error = zvetc1::PackBlock(pixels, block);
            // A delta outside -4..+3 would decode to other base colours than the packer meant.
            ASSERT_EQ(error, DecodedError(block, pixels)) << bx << "," << by;
            flips += block[3] & 1;
            differential += (block[3] >> 1) & 1;
        }
    // The photo exercises both flips and both modes.
    EXPECT_GT(flips, 0);
    EXPECT_LT(flips, 256);
    EXPECT_GT(differential, 0);
    EXPECT_LT(differential, 256);
}

TEST(Etc1Block, SolidSubblockKeepsToTheReference)
{
    const uint8 colour[3] = {120, 60, 200};
    // Eight identical pixels each produce the same error, so the total is a multiple of 8.
    const zvetc1_solution free_choice = zvetc1::PackSolidSubblock(colour, zvetc1::kDifferential, nullptr);
    ASSERT_TRUE(free_choice.valid);
    EXPECT_EQ(free_choice.mode, zvetc1::kDifferential);
    EXPECT_EQ(free_choice.error % 8, 0u);

    // Offsets +2 and −3 stay inside the −4..+3 delta range, so a solution near the reference must
    // exist.
    const uint8 near_reference[3] = {uint8(free_choice.base[0] + 2), uint8(free_choice.base[1] - 3),
                                      free_choice.base[2]};
    const zvetc1_solution near = zvetc1::PackSolidSubblock(colour, zvetc1::kDifferential, near_reference);
    ASSERT_TRUE(near.valid);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_GE(int(near.base[c]) - int(near_reference[c]), -4);
        EXPECT_LE(int(near.base[c]) - int(near_reference[c]), 3);
    }
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(near.selectors[i], near.selectors[0]);

    const uint8 far_reference[3] = {0, 31, 0};
    // With no base reachable from this reference, the result is invalid and its error is the
    // UINT64_MAX sentinel.
    const zvetc1_solution none = zvetc1::PackSolidSubblock(colour, zvetc1::kDifferential, far_reference);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.error, UINT64_MAX);
}

// Eight pixels form one subblock. Red varies while green and blue stay constant, and the scan uses
// deltas −1, 0 and +1 around the start.
TEST(Etc1Optimizer, StartsAtTheAverageAndHonoursTheReference)
{
    uint8 pixels[32];
    for (int i = 0; i < 8; ++i)
    {
        pixels[4 * i] = uint8(96 + i);  // average 99.5
        pixels[4 * i + 1] = 200;
        pixels[4 * i + 2] = 10;
        pixels[4 * i + 3] = 255;
    }
    const int32 deltas[3] = {-1, 0, 1};
    zvetc1_optimizer optimizer;
    optimizer.Init(pixels, zvetc1::kIndividual, deltas, 3, nullptr);
    // trunc(15 x average / 255 + 0.5)
    EXPECT_EQ(optimizer.Start()[0], 6);
    EXPECT_EQ(optimizer.Start()[1], 12);
    EXPECT_EQ(optimizer.Start()[2], 1);
    ASSERT_TRUE(optimizer.Compute());
    EXPECT_TRUE(optimizer.Best().valid);
    // 384 = 8 pixels × 3 channels × 16, an average within 4 steps per channel value.
    EXPECT_LT(optimizer.Best().error, 8u * 3u * 16u);

    const uint8 reference[3] = {2, 2, 2};
    optimizer.Init(pixels, zvetc1::kDifferential, deltas, 3, reference);
    EXPECT_FALSE(optimizer.Evaluate(12, 2, 2));  // red 10 steps from the reference
    EXPECT_FALSE(optimizer.Compute());          // the whole scan lies out of reach
    EXPECT_EQ(optimizer.Best().error, UINT64_MAX);
    // Relative to {2, 2, 2}, (5, 0, 5) has deltas +3, −2 and +3, all inside −4..+3.
    EXPECT_TRUE(optimizer.Evaluate(5, 0, 5));
}

TEST(Etc1Levels, ChainsPaddedLevelsUntilASideIsOne)
{
    struct size_case
    {
        uint32 width;
        uint32 height;
        int32 levels;
        int64 bytes;
        uint32 first_width;
        uint32 first_height;
    };
    // Logged sizes are padded to whole blocks. 8 × 8: 4 blocks (32 bytes), then 4 × 4, 2 × 2 and 1
    // × 1 at one block each, giving 56 bytes over 4 levels. 16 × 2: 16 × 4 padded (32), then 8 × 1
    // padded to 8 × 4 (16), stopping at height 1. 4100 × 8 halves to 2050 × 4, still over 2048,
    // then to 1025 × 2, padded to 1028 × 4 (257 blocks, 2056 bytes). Then 512 × 1 follows (128
    // blocks, 1024 bytes), for 3080 in total.
    const size_case cases[] = {
        {8, 8, 4, 56, 8, 8},         {8, 4, 3, 32, 8, 4},     {4, 4, 3, 24, 4, 4},
        {1, 1, 1, 8, 4, 4},          {16, 2, 2, 48, 16, 4},   {12, 12, 4, 120, 12, 12},
        {4100, 8, 2, 3080, 1028, 4},
    };
    const uint8 colour[3] = {10, 200, 30};
    for (const size_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        tx::picture photo = tx::MakePhotoLike(int(c.width), int(c.height), 3, 1);
        zvimage image = c.width > 2048 ? SolidImage(c.width, c.height, 3, colour) : MakeImage(photo);
        zvimage::texture_payload payload;
        std::string log;
        const std::vector<level_size> levels = LevelsOf(image, payload, log);
        EXPECT_EQ(payload.level_count, c.levels);
        EXPECT_EQ(payload.bytes.count, c.bytes);
        ASSERT_EQ(int32(levels.size()), c.levels);
        EXPECT_EQ(levels[0].width, c.first_width);
        EXPECT_EQ(levels[0].height, c.first_height);
    }
}

TEST(Etc1Levels, LogsEveryLevelWithItsOffsetAndBlocks)
{
    const tx::picture photo = tx::MakePhotoLike(8, 8, 3, 2);
    zvimage::texture_payload payload;
    std::string log;
    LevelsOf(MakeImage(photo), payload, log);
    // The fields are index, zero-filled offset, padded width and height, then blocks across and
    // down. Level 0 holds 4 blocks, so level 1 starts at 32 and each later 1-block level adds 8.
    EXPECT_NE(log.find("level 0    0000000    8 8    2 2\n"), std::string::npos) << log;
    EXPECT_NE(log.find("level 1    0000032    4 4    1 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("level 2    0000040    4 4    1 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("level 3    0000048    4 4    1 1\n"), std::string::npos) << log;
}

TEST(Etc1Levels, AppendsAfterEarlierBytesAndSetsTheLevelCount)
{
    const tx::picture photo = tx::MakePhotoLike(8, 8, 3, 2);
    zvimage::texture_payload payload;
    const uint8 earlier[3] = {1, 2, 3};
    ASSERT_TRUE(zvimage::AppendBytes(payload.bytes, earlier, 3));
    payload.level_count = 9;
    ASSERT_TRUE(MakeImage(photo).CompressEtc1(payload));
    // The three earlier bytes are kept and the 56 ETC1 bytes follow. The level count of 9 is
    // replaced by 4, not added to.
    EXPECT_EQ(payload.bytes.count, 3 + 56);
    EXPECT_EQ(payload.level_count, 4);
    EXPECT_EQ(payload.bytes[0], 1);
    EXPECT_EQ(payload.bytes[2], 3);
}

TEST(Etc1Levels, LargePicturesStartAt2048)
{
    // Quadrants of four colours: halving keeps them, so level 0 shows them at its own corners.
    const uint32 side = 4096;
    zvimage image(side, side, 3, 8, zvstring("big"));
    // The quadrant index is (lower half ? 2 : 0) + (right half ? 1 : 0). This matches the order of
    // `corners` below: top-left, top-right, bottom-left, bottom-right.
    const uint8 quadrant[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}};
    for (uint32 y = 0; y < side; ++y)
        for (uint32 x = 0; x < side; ++x)
            std::memcpy(image.pixels.items + (uint64(y) * side + x) * 3,
                        quadrant[(y >= side / 2 ? 2 : 0) + (x >= side / 2 ? 1 : 0)], 3);
    zvimage::texture_payload payload;
    std::string log;
    const std::vector<level_size> levels = LevelsOf(image, payload, log);
    // 4096 is halved once to 2048, then chained down to 1 × 1: 2048, 1024, …, 2, 1 makes 12
    // levels. Level 0 has 2048 / 4 = 512 blocks across.
    ASSERT_EQ(levels.size(), 12u);
    EXPECT_EQ(levels[0].width, 2048u);
    EXPECT_EQ(levels[0].height, 2048u);
    EXPECT_EQ(levels[0].blocks_x, 512);
    // Each level costs (blocks) × 8 bytes, so 2048² / 16 × 8 = 2097152. The last three levels (4,
    // 2 and 1 pixels) each pad to one 8-byte block.
    EXPECT_EQ(payload.bytes.count, int64(2097152 + 524288 + 131072 + 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 * 3));
    // The decoded level is RGBA, 4 bytes per pixel, hence the `* 4` when indexing by pixel.
    const std::vector<uint8> decoded = tx::DecodeLevel(tx::block_format::etc1, payload.bytes.items, 2048, 2048);
    const size_t corners[4] = {0, 2047, size_t(2047) * 2048, size_t(2048) * 2048 - 1};
    for (int q = 0; q < 4; ++q)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(decoded[corners[q] * 4 + size_t(c)], quadrant[q][c], 8) << q;
}

TEST(Etc1Levels, PaddingRepeatsTheLastColumnAndRow)
{
    // 6 x 5: the right column of blocks repeats column 5, the lower row of blocks row 4.
    const tx::picture photo = tx::MakePhotoLike(6, 5, 3, 3);
    zvimage::texture_payload payload;
    ASSERT_TRUE(MakeImage(photo).CompressEtc1(payload));
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 2; ++bx)
        {
            uint8 pixels[64];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    // Clamping to column 5 and row 4, the last ones in a 6 × 5 picture, rebuilds
                    // the padded input each block should have been packed from.
                    const int sx = std::min(bx * 4 + x, 5);
                    const int sy = std::min(by * 4 + y, 4);
                    std::memcpy(pixels + 4 * (4 * y + x), &photo.pixels[size_t(sy * 6 + sx) * 3], 3);
                    pixels[4 * (4 * y + x) + 3] = 255;
                }
            uint8 expected[8];
            zvetc1::PackBlock(pixels, expected);
            // Level 0 blocks are stored row by row, 8 bytes each, starting at the front of the
            // payload.
            EXPECT_EQ(std::memcmp(payload.bytes.items + (by * 2 + bx) * 8, expected, 8), 0) << bx << "," << by;
        }

    // A 2 x 2 picture: one block whose columns 2, 3 repeat column 1 and rows 2, 3 repeat row 1.
    const uint8 four[12] = {10, 20, 30, 200, 10, 10, 60, 250, 90, 0, 0, 255};
    zvimage small(2, 2, 3, 8, zvstring("small"), four);
    zvimage::texture_payload small_payload;
    ASSERT_TRUE(small.CompressEtc1(small_payload));
    uint8 pixels[64];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Each source pixel is 3 bytes, and clamping x and y to 1 repeats the last column and
            // row.
            std::memcpy(pixels + 4 * (4 * y + x), four + 3 * (2 * std::min(y, 1) + std::min(x, 1)), 3);
            pixels[4 * (4 * y + x) + 3] = 255;
        }
    uint8 expected[8];
    zvetc1::PackBlock(pixels, expected);
    EXPECT_EQ(std::memcmp(small_payload.bytes.items, expected, 8), 0);
    // 2 × 2 gives two levels: itself, then 1 × 1.
    EXPECT_EQ(small_payload.level_count, 2);
}

TEST(Etc1Levels, AlphaTakesNoPartAndThinImagesAreRefused)
{
    const tx::picture rgba = tx::MakePhotoLike(16, 16, 4, 5);
    tx::picture opaque = rgba;
    // Only alpha is changed, so identical output bytes show that alpha never affects packing.
    for (size_t i = 3; i < opaque.pixels.size(); i += 4)
        opaque.pixels[i] = 255;
    zvimage::texture_payload a;
    zvimage::texture_payload b;
    ASSERT_TRUE(MakeImage(rgba).CompressEtc1(a));
    ASSERT_TRUE(MakeImage(opaque).CompressEtc1(b));
    ASSERT_EQ(a.bytes.count, b.bytes.count);
    EXPECT_EQ(std::memcmp(a.bytes.items, b.bytes.items, size_t(a.bytes.count)), 0);

    zvimage::texture_payload none;
    // A 2-channel image and a default-constructed image are both refused, and neither failure
    // writes any bytes to the payload.
    EXPECT_FALSE(zvimage(4, 4, 2, 8, zvstring("grey")).CompressEtc1(none));
    EXPECT_FALSE(zvimage().CompressEtc1(none));
    EXPECT_EQ(none.bytes.count, 0);
}

TEST(Etc1Quality, DecodesCloseToThePhotoAtEveryLevel)
{
    // 256 × 256 chains down to 1 × 1, which is 9 levels.
    const tx::picture photo = tx::MakePhotoLike(256, 256, 3, 11);
    zvimage image = MakeImage(photo);
    zvimage::texture_payload payload;
    ASSERT_TRUE(image.CompressEtc1(payload));
    ASSERT_EQ(payload.level_count, 9);
    // The source is halved alongside each level, so every decoded level is compared with a picture
    // of the same size.
    zvimage level = image;
    uint64 offset = 0;
    for (int32 i = 0; i < payload.level_count; ++i)
    {
        const int w = int(level.width);
        const int h = int(level.height);
        const std::vector<uint8> decoded = tx::DecodeLevel(tx::block_format::etc1, payload.bytes.items + offset, w, h);
        const double psnr = tx::Psnr(decoded.data(), 4, level.pixels.items, 3, size_t(w) * size_t(h), 0, 3);
        // Small levels of the photo are nearly noise: there only a sanity bound.
        EXPECT_GE(psnr, i == 0 ? 34.0 : (w >= 128 ? 30.0 : 15.0)) << "level " << i;
        if (i == 0)
            RecordProperty("etc1_psnr", std::to_string(psnr));
        // The offsets summing to the payload size shows the levels are packed back to back with no
        // gap.
        offset += tx::LevelBytes(tx::block_format::etc1, w, h);
        if (w > 1 && h > 1)
            level.ResizeToHalf();
    }
    EXPECT_EQ(offset, uint64(payload.bytes.count));
}

TEST(Etc1Quality, MesaAgreesWithTheReferenceDecoderAtEveryLevel)
{
    // A failed GL connection fails the test, while a display without ETC decoding only skips it.
    ASSERT_EQ(tx::GlConnectionFailure(), "");
    if (!tx::GlAvailable(tx::block_format::etc1))
        GTEST_SKIP() << "no GL display with ETC decoding";
    const tx::picture photo = tx::MakePhotoLike(256, 128, 3, 12);
    zvimage::texture_payload payload;
    ASSERT_TRUE(MakeImage(photo).CompressEtc1(payload));
    // 256 × 128 halves to 2 × 1, which is 8 levels. Width and height are tracked with max(1, …) to
    // match.
    ASSERT_EQ(payload.level_count, 8);
    int w = 256;
    int h = 128;
    uint64 offset = 0;
    for (int32 i = 0; i < payload.level_count; ++i)
    {
        const std::vector<uint8> mesa = tx::GlDecode(tx::block_format::etc1, payload.bytes.items + offset, w, h);
        const std::vector<uint8> reference =
            tx::DecodeLevel(tx::block_format::etc1, payload.bytes.items + offset, w, h);
        ASSERT_EQ(mesa.size(), reference.size()) << "level " << i;
        EXPECT_EQ(mesa, reference) << "level " << i;  // the format leaves no room for rounding
        if (i == 0)
        {
            // Only level 0 is compared with the photo, since later levels have no matching source
            // here.
            EXPECT_GE(tx::Psnr(mesa.data(), 4, photo.pixels.data(), 3, 256 * 128, 0, 3), 34.0);
        }
        offset += tx::LevelBytes(tx::block_format::etc1, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

TEST(Etc1Concurrency, ParallelCallsGiveTheSameBytes)
{
    const tx::picture photo = tx::MakePhotoLike(64, 64, 3, 13);
    const zvimage image = MakeImage(photo);
    zvimage::texture_payload reference;
    ASSERT_TRUE(image.CompressEtc1(reference));
    std::vector<zvimage::texture_payload> results(4);
    std::vector<std::thread> threads;
    // Each thread compresses the same const image into its own payload. All threads are joined
    // before any result is read.
    for (auto& result : results)
        threads.emplace_back([&image, &result] { image.CompressEtc1(result); });
    for (auto& t : threads)
        t.join();
    for (const auto& result : results)
    {
        ASSERT_EQ(result.bytes.count, reference.bytes.count);
        EXPECT_EQ(std::memcmp(result.bytes.items, reference.bytes.items, size_t(reference.bytes.count)), 0);
    }
}
