/*
 * Checks the static size and type helpers of zvtexturevalue and the conversion between type and
 * target codes and their names. The tables give the expected bytes per mip level, mip level
 * counts, whole-chain sizes, component counts, and the alpha and compression flags for every type
 * code and for codes outside the table. The parsing tests show which names ParseNames accepts
 * silently and which it reports to a log captured with texture_log_capture. They also show how
 * data read under the name type_rgb is widened to four bytes per pixel.
 */
#include "scene_data/zvtexture.h"

#include "test_texture_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tt = zvtexture_types;

namespace
{
// One expected level size: width, height, type code and bytes.
struct level_case
{
    uint32 width;
    uint32 height;
    int32 type;
    uint32 bytes;
};

// Block-compressed types round the size up to whole 4x4 blocks: 5x3 is 2 x 1 blocks, so 16 bytes
// at 8 per block or 32 at 16. Uncompressed types multiply pixels by bytes per pixel, e.g. 3x5 RGBA
// is 15 x 4 = 60. Codes 40 and -1 give 60, the RGBA size, and a 0x0 level is 0 bytes. PVRTC sizes
// have a floor: 4x4 at 4bpp and 8x8 at 2bpp both give 32 bytes, while 16x16 and 32x8 give their
// plain bit counts, 128 and 64.
const level_case kLevelCases[] = {
    {5, 3, tt::type_rgb_s3tc_dxt1, 16},
    {5, 3, tt::type_rgba_s3tc_dxt1, 16},
    {5, 3, tt::type_rgba_s3tc_dxt5, 32},
    {5, 3, tt::type_rgba_s3tc_dxt3, 32},
    {5, 3, tt::type_r_rgtc1, 16},
    {5, 3, tt::type_rg_rgtc2, 32},
    {5, 3, tt::type_rgb_etc2, 16},
    {5, 3, tt::type_rgba_etc2, 32},
    {4, 4, tt::type_rgb_pvrtc_4bppv1, 32},
    {4, 4, tt::type_rgba_pvrtc_4bppv1, 32},
    {16, 16, tt::type_rgb_pvrtc_4bppv1, 128},
    {8, 8, tt::type_rgb_pvrtc_2bppv1, 32},
    {32, 8, tt::type_rgba_pvrtc_2bppv1, 64},
    {3, 5, tt::type_r, 15},
    {3, 5, tt::type_rg, 30},
    {3, 5, tt::type_rgba, 60},
    {3, 5, tt::type_r_32f, 60},
    {3, 5, tt::type_rg_32f, 120},
    {3, 5, tt::type_rgb_32f, 180},
    {3, 5, tt::type_rgba_32f, 240},
    {3, 5, tt::type_r_16f, 30},
    {3, 5, tt::type_rg_16f, 60},
    {3, 5, tt::type_rgba_16f, 120},
    {3, 5, tt::type_depthmap, 15},
    {3, 5, tt::type_depthmap_stencil, 30},
    {3, 5, tt::type_r_8ui, 15},
    {3, 5, tt::type_buffer, 15},
    {3, 5, 40, 60},
    {3, 5, -1, 60},
    {0, 0, tt::type_rgb_s3tc_dxt1, 0},
};
}  // namespace

TEST(TextureTypes, LevelSizesFollowTheTypeTable)
{
    for (const level_case& c : kLevelCases)
        EXPECT_EQ(zvtexturevalue::ComputeLevelSize(c.width, c.height, c.type), c.bytes)
            << c.width << " x " << c.height << " type " << c.type;
}

// An uncompressed chain has floor(log2 of the longer side) + 1 levels, e.g. 9 for 256x64 and 3 for
// 1x7. The ETC1 and ETC2 types subtract two, so 2x2 gives 0 and 1x1 gives the negative count -1.
TEST(TextureTypes, MipLevelCountsEndTwoEarlierForEtc)
{
    struct mip_case
    {
        uint32 width;
        uint32 height;
        int32 type;
        int32 count;
    };
    const mip_case cases[] = {
        {256, 64, tt::type_rgba, 9}, {256, 64, tt::type_rgb_etc1, 7}, {256, 64, tt::type_rgba_etc2, 7},
        {1, 1, tt::type_rgba, 1},    {1, 1, tt::type_rgb_etc2, -1},   {2, 2, tt::type_rgba, 2},
        {2, 2, tt::type_rgb_etc1, 0}, {8, 4, tt::type_rgba, 4},        {1, 7, tt::type_r, 3},
    };
    for (const mip_case& c : cases)
        EXPECT_EQ(zvtexturevalue::ComputeMipLevelCount(c.width, c.height, c.type), c.count)
            << c.width << " x " << c.height << " type " << c.type;
}

// A chain sums every level: 4x4 RGBA has levels 4, 2 and 1 for 64 + 16 + 4 bytes, and without mips
// only level 0 counts. ETC1 16x16 is 16, 4 and 1 blocks of 8 bytes, 128 + 32 + 8 = 168.
TEST(TextureTypes, DataSizesOfLevelZeroAndOfWholeChains)
{
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(4, 4, tt::type_rgba, true), 64u + 16u + 4u);
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(4, 4, tt::type_rgba, false), 64u);
    // Three ETC levels: 16, 8 and 4 pixels wide.
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(16, 16, tt::type_rgb_etc1, true), 168u);
    // A level count of zero or below gives an empty chain of 0 bytes, while a single 2x2 ETC1
    // level still fills one 8-byte block.
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(2, 2, tt::type_rgb_etc1, true), 0u);
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(1, 1, tt::type_rgb_etc1, true), 0u);
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(2, 2, tt::type_rgb_etc1, false), 8u);
    // 1024x1024 at one byte per pixel over 11 levels is the sum of 4^k for k from 0 to 10, which
    // is 1398101.
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(1024, 1024, tt::type_r, true), 1398101u);
    // A non-square chain keeps halving the longer side after the shorter one reached 1.
    EXPECT_EQ(zvtexturevalue::ComputeDataSize(4, 1, tt::type_r, true), 4u + 2u + 1u);
}

// components is indexed by type code, and the unknown code 40 counts 4 components like RGBA. Codes
// from -1 to 44 then check the handle's alpha flag against the listed codes and its compression
// flag against the range 10 to 22.
TEST(TextureTypes, ComponentCountsAlphaAndCompression)
{
    const uint32 components[tt::type_count] = {1, 2, 4, 1, 2, 3, 4, 1, 2, 4, 3, 4, 4, 4, 1, 2, 3, 4, 3, 4, 3, 3, 4, 1, 2, 1, 1};
    for (int32 type = 0; type < tt::type_count; ++type)
        EXPECT_EQ(zvtexturevalue::GetComponentCount(type), components[type]) << type;
    EXPECT_EQ(zvtexturevalue::GetComponentCount(40), 4u);

    const int32 alpha_types[] = {2, 11, 12, 13, 17, 19, 22};
    // Each pass registers a fresh record; the handle is local, so it is released at the end of the
    // iteration.
    for (int32 type = -1; type < 45; ++type)
    {
        zvtexturevalue record;
        record.type = type;
        zvtexture handle = zvtexture::Register(std::move(record));
        const bool alpha = std::find(std::begin(alpha_types), std::end(alpha_types), type) != std::end(alpha_types);
        EXPECT_EQ(handle.HasAlpha(), alpha) << type;
        EXPECT_EQ(handle.IsCompressed(), type >= 10 && type <= 22) << type;
        EXPECT_EQ(handle.Get()->GetCompressedBlockSize(), type >= 10 && type <= 22) << type;
        EXPECT_EQ(handle.GetComponentCount(), zvtexturevalue::GetComponentCount(type)) << type;
        EXPECT_EQ(handle.Get()->GetComponentCountOf(), zvtexturevalue::GetComponentCount(type)) << type;
    }
}

// A default record is named type_rgba and target_2d. UpdateNames rewrites both names from the
// codes, but an unknown type code such as 40 leaves the type name as it was. An unknown target
// code such as 9 likewise keeps the previous target name.
TEST(TextureTypes, NamesAreWrittenFromCodes)
{
    zvtexturevalue record;
    EXPECT_EQ(NarrowText(record.type_name), "type_rgba");
    EXPECT_EQ(NarrowText(record.target_name), "target_2d");

    record.type = tt::type_rgba_pvrtc_2bppv1;
    record.target = tt::target_2d_array;
    record.UpdateNames();
    EXPECT_EQ(NarrowText(record.type_name), "type_rgba_pvrtc_2bppv1");
    EXPECT_EQ(NarrowText(record.target_name), "target_2d_array");

    // An unknown type code keeps the old type name but the target name is still written.
    record.type = 40;
    record.target = tt::target_buffer;
    record.UpdateNames();
    EXPECT_EQ(NarrowText(record.type_name), "type_rgba_pvrtc_2bppv1");
    EXPECT_EQ(NarrowText(record.target_name), "target_buffer");
    record.target = 9;
    record.UpdateNames();
    EXPECT_EQ(NarrowText(record.target_name), "target_buffer");
}

// ParseNames sets type from type_name. Table names and the older type_1d_ forms, plus type_alpha
// and type_1d_red for code 0, are accepted without a log line. Any other text sets type 2 and logs
// exactly one line naming the text and the record's name_key, in a log that also contains
// "zvrenderer_opengl". type starts at 17 so the fallback to 2 is visible.
TEST(TextureTypes, ParsingNamesOfTheTableAndOfOlderTools)
{
    struct parse_case
    {
        const char* type_name;
        int32 type;
        bool reported;
    };
    const parse_case cases[] = {
        {"type_rgba_32f", 6, false},
        {"type_1d_rgba_32f", 6, false},
        {"type_r", 0, false},
        {"type_alpha", 0, false},
        {"type_1d_red", 0, false},
        {"type_rgb_etc1", 20, false},
        {"type_1d_comp_etc1_rgb", 20, false},
        {"type_1d_comp_s3tc_dxt1_rgba", 13, false},
        {"type_1d_comp_rgba_pvrtc_2bppv1", 19, false},
        {"type_buffer", 26, false},
        {"type_1d_buffer", 26, false},
        {"type_1d_rgb_32f", 5, false},
        {"type_depthmap", 23, false},
        // Written by the engine but not accepted when read.
        {"type_r_32f", 2, true},
        {"type_rg_16f", 2, true},
        {"type_depthmap_stencil", 2, true},
        {"type_r_8ui", 2, true},
        // Exact texts only.
        {"TYPE_RGBA", 2, true},
        {"type_1d_RED", 2, true},
        {"", 2, true},
    };
    for (const parse_case& c : cases)
    {
        // Each case gets its own capture, whose constructor removes the old file, so Count sees
        // only this case's lines.
        texture_log_capture log("parse_names");
        zvtexturevalue record;
        record.type = 17;
        record.type_name = zvstring(c.type_name);
        record.name_key = zvstring("panel");
        record.ParseNames();
        EXPECT_EQ(record.type, c.type) << c.type_name;
        const std::string line = std::string("(unknown typename '") + c.type_name + "' for texture 'panel')";
        EXPECT_EQ(log.Count(line), c.reported ? 1 : 0) << c.type_name;
        if (c.reported)
        {
            EXPECT_NE(log.Text().find("zvrenderer_opengl"), std::string::npos);
        }
    }
}

// Target names match exactly; empty, unknown or differently cased names set target 0, not the
// starting 4, and nothing is logged.
TEST(TextureTypes, ParsingTargetsFallsBackSilently)
{
    struct target_case
    {
        const char* name;
        int32 target;
    };
    const target_case cases[] = {
        {"target_2d", 0}, {"target_3d", 1}, {"target_cubemap", 2}, {"target_2d_array", 3}, {"target_1d", 4},
        {"target_buffer", 5}, {"", 0}, {"target_cube", 0}, {"TARGET_3D", 0},
    };
    for (const target_case& c : cases)
    {
        texture_log_capture log("parse_targets");
        zvtexturevalue record;
        record.target = 4;
        record.target_name = zvstring(c.name);
        record.ParseNames();
        EXPECT_EQ(record.target, c.target) << c.name;
        EXPECT_EQ(log.Text(), "") << c.name;
    }
}

// For each type code, UpdateNames writes both names, the codes are overwritten with -5, and
// ParseNames must restore them; the target cycles through its codes as type % target_count. The
// six type codes whose written names are not accepted come back as 2, and every target code
// returns.
TEST(TextureTypes, EveryCodeSurvivesWritingAndParsingExceptTheUnreadNames)
{
    for (int32 type = 0; type < tt::type_count; ++type)
    {
        zvtexturevalue record;
        record.type = type;
        record.target = type % tt::target_count;
        record.UpdateNames();
        record.type = -5;
        record.target = -5;
        record.ParseNames();
        const bool unread = type == 3 || type == 4 || type == 7 || type == 8 || type == 24 || type == 25;
        EXPECT_EQ(record.type, unread ? 2 : type) << type;
        EXPECT_EQ(record.target, type % tt::target_count) << type;
    }
}

// Data read as type_rgb gets a fourth byte of 255 after each 3-byte pixel, so 6 bytes become 8,
// and type becomes type_rgba.
TEST(TextureTypes, OldRgbDataIsWidenedToFourBytes)
{
    zvtexturevalue record;
    record.type_name = zvstring("type_rgb");
    for (uint8 b : {10, 20, 30, 40, 50, 60})
        record.data.Append(b);
    record.ParseNames();
    EXPECT_EQ(record.type, tt::type_rgba);
    ASSERT_EQ(record.data.count, 8);
    const uint8 expected[8] = {10, 20, 30, 255, 40, 50, 60, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(record.data[i], expected[i]) << i;
    // The name stays as read: only the codes are set from names.
    EXPECT_EQ(NarrowText(record.type_name), "type_rgb");

    // A trailing partial pixel is dropped; an empty list stays empty.
    zvtexturevalue partial;
    partial.type_name = zvstring("type_rgb");
    for (uint8 b : {1, 2, 3, 4})
        partial.data.Append(b);
    partial.ParseNames();
    // Four bytes hold one whole pixel and one spare byte; the pixel becomes 4 bytes and the spare
    // is dropped.
    ASSERT_EQ(partial.data.count, 4);
    EXPECT_EQ(partial.data[3], 255);
    zvtexturevalue empty;
    empty.type_name = zvstring("type_rgb");
    empty.ParseNames();
    EXPECT_EQ(empty.data.count, 0);
    EXPECT_EQ(empty.type, tt::type_rgba);
}

// 3000 bytes are 1000 pixels, widened to 4000. Each pixel's first and third bytes must equal
// source bytes p*3 and p*3+2, which are stored modulo 251, and its added byte must be 255.
TEST(TextureTypes, LargeRgbListsGrowPastTheirFirstStorage)
{
    zvtexturevalue record;
    record.type_name = zvstring("type_rgb");
    for (int i = 0; i < 3000; ++i)
        record.data.Append(uint8(i % 251));
    record.ParseNames();
    ASSERT_EQ(record.data.count, 4000);
    for (int p = 0; p < 1000; ++p)
    {
        ASSERT_EQ(record.data[p * 4], uint8((p * 3) % 251));
        ASSERT_EQ(record.data[p * 4 + 2], uint8((p * 3 + 2) % 251));
        ASSERT_EQ(record.data[p * 4 + 3], 255);
    }
}
