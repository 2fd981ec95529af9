// SaveTexture: targets, level loops, format codes, .qtx output and the .qtc container.
#include "scene_data/zvimage.h"

#include "foundation/zvcompress.h"
#include "gl_decode_support.h"
#include "scene_data/zvetc2.h"
#include "scene_data/zvpvrtc.h"
#include "scene_data/zvtexture.h"
#include "scene_data_test_helpers.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tx = zvtexturetest;
namespace tt = zvtexture_types;
namespace fs = std::filesystem;

using scene_data_test::MakeImage;

namespace
{
// Colours on one line along each row (what a BC colour block holds best), different in every
// channel, so any exchange of channels shows; alpha ramps down the columns.
tx::picture Smooth(int width, int height, int channels)
{
    tx::picture p;
    p.width = width;
    p.height = height;
    p.channels = channels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // For an 8 × 8 picture the channels run 20 to 195, 30 to 170 and 220 down to 80 across
            // the row, and alpha runs 255 down to 199 over the rows, so every value fits a byte.
            const int values[4] = {20 + 25 * x, 30 + 20 * x, 220 - 20 * x, 255 - 8 * y};
            // Only the first `channels` values are kept, so a three-channel picture has no alpha
            // ramp and a one-channel picture keeps only the first ramp.
            for (int c = 0; c < channels; ++c)
                p.pixels.push_back(uint8(values[c]));
        }
    return p;
}

// What ReadQtc takes from a container file: the nine header words, the eight map bytes, whether
// the rest of the 256-byte header is zero, and the unpacked payload. `ok` becomes true only once
// the payload has been decompressed.
struct qtc_file
{
    bool ok = false;
    // Indexed by the `field` enum below; word k comes from bytes 4k to 4k + 3.
    int32 fields[9] = {};  // signature, header size, user value, stored, raw, width, height, levels, format
    uint8 zero_map[8] = {};
    bool tail_zero = true;
    size_t file_size = 0;
    std::vector<uint8> payload;
};

// Reads four bytes little-endian, the lowest first: bytes 0x01 0x02 0x00 0x00 give 0x0201 = 513.
// The caller must make sure at + 3 lies inside the string.
uint32 Le32(const std::string& b, size_t at)
{
    return uint32(uint8(b[at])) | uint32(uint8(b[at + 1])) << 8 | uint32(uint8(b[at + 2])) << 16 |
           uint32(uint8(b[at + 3])) << 24;
}

// The container has a fixed 256-byte header: nine 32-bit words at 0 to 35, the zero map at 36 to
// 43, and padding up to 255. The stored payload follows the header.
qtc_file ReadQtc(const std::string& path)
{
    qtc_file q;
    const std::string bytes = zvtest::ReadFile(path);
    // A file shorter than the header gives ok = false with file_size still 0, so callers stop at
    // ASSERT_TRUE(q.ok).
    if (bytes.size() < 256)
        return q;
    q.file_size = bytes.size();
    for (int i = 0; i < 9; ++i)
        q.fields[i] = int32(Le32(bytes, size_t(4 * i)));
    std::memcpy(q.zero_map, bytes.data() + 36, 8);
    for (size_t i = 44; i < 256; ++i)
        q.tail_zero = q.tail_zero && bytes[i] == 0;
    // The whole file, header included, is handed to Decompress with the raw size from word 4 and
    // 256 as its last argument. The .qtx check further down passes only the stored bytes, with
    // zeros.
    zvslist<uint8> stored;
    for (size_t i = 0; i < bytes.size(); ++i)
        stored.Append(uint8(bytes[i]));
    zvslist<uint8> raw;
    // If decompression fails the header fields are already filled but ok stays false.
    if (!zvcompress::Decompress(stored, raw, uint32(q.fields[4]), 256))
        return q;
    q.payload.assign(raw.items, raw.items + raw.count);
    q.ok = true;
    return q;
}

// Follows the order of the header words, so q.fields[levels] is the word at byte 28 and
// q.fields[format_field] the word at byte 32.
enum field
{
    signature,
    header_size,
    user_value,
    stored_size,
    raw_size,
    width_field,
    height_field,
    levels,
    format_field
};

// Each test writes under "out", which SetUp creates. `errors` is the counter passed to
// SaveTexture. Google Test builds a new fixture for each test, so the counter starts at zero every
// time.
class TextureEncoding : public testing::Test
{
protected:
    void SetUp() override { fs::create_directories("out"); }
    int32 errors = 0;
};
}  // namespace

// Target 6 writes a container even when the path ends in .qtx. For a 4 × 4 grey image the chain is
// 4 × 4 + 2 × 2 + 1 × 1 = 16 + 4 + 1 = 21 bytes over 3 levels.
TEST_F(TextureEncoding, Target6WritesTheLevelChainIntoAContainer)
{
    const uint8 bytes[16] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    const zvimage image(4, 4, 1, 8, zvstring("grey"), bytes);
    // Arguments: target 6, user value 77 (which comes back in header word 2), no lanczos, mipmaps
    // on, compression on, the shared error counter.
    ASSERT_TRUE(image.SaveTexture(zvstring("out/wing.qtx"), 6, 77, false, true, true, errors, false));
    EXPECT_EQ(errors, 0);
    // The .qtx extension is swapped for .qtc, and no .qtx file is left behind.
    EXPECT_FALSE(fs::exists("out/wing.qtx"));
    const qtc_file q = ReadQtc("out/wing.qtc");
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.fields[signature], 12346);
    EXPECT_EQ(q.fields[header_size], 256);
    EXPECT_EQ(q.fields[user_value], 77);
    // The stored size counts everything after the 256-byte header.
    EXPECT_EQ(q.fields[stored_size], int32(q.file_size - 256));
    EXPECT_EQ(q.fields[raw_size], 21);
    EXPECT_EQ(q.fields[width_field], 4);
    EXPECT_EQ(q.fields[height_field], 4);
    EXPECT_EQ(q.fields[levels], 3);
    EXPECT_EQ(q.fields[format_field], tt::type_r);
    EXPECT_TRUE(q.tail_zero);
    // No input byte is zero (they run from 10 to 160), so every bit of the zero map stays clear.
    for (const uint8 b : q.zero_map)
        EXPECT_EQ(b, 0);
    // Level 0 as given, then each level resized from the input.
    ASSERT_EQ(q.payload.size(), 21u);
    EXPECT_EQ(std::memcmp(q.payload.data(), bytes, 16), 0);
    // Levels 1 and 2 are compared against Resized of the input with lanczos false, the filter that
    // SaveTexture uses when the flag is off.
    const zvimage two = image.Resized(2, 2, false);
    const zvimage one = image.Resized(1, 1, false);
    EXPECT_EQ(std::memcmp(q.payload.data() + 16, two.pixels.items, 4), 0);
    EXPECT_EQ(q.payload[20], one.pixels[0]);
}

// A 16 × 16 grey picture gives five levels: 256 + 64 + 16 + 4 + 1 = 341 payload bytes.
TEST_F(TextureEncoding, LanczosFlagPicksTheLevelFilter)
{
    const zvimage image = MakeImage(tx::MakePhotoLike(16, 16, 1, 4));
    for (const bool lanczos : {false, true})
    {
        const std::string path = std::string("out/filter") + (lanczos ? "1" : "0") + ".qtx";
        ASSERT_TRUE(image.SaveTexture(zvstring(path.c_str()), 6, 0, lanczos, true, true, errors, false));
        // Replaces the last three characters, so "out/filter1.qtx" becomes "out/filter1.qtc".
        const qtc_file q = ReadQtc(path.substr(0, path.size() - 3) + "qtc");
        ASSERT_TRUE(q.ok);
        ASSERT_EQ(q.payload.size(), size_t(256 + 64 + 16 + 4 + 1));
        const zvimage level1 = image.Resized(8, 8, lanczos);
        // Level 1 is the 8 × 8 block at offset 256; it matches only when Resized gets the same
        // lanczos flag as SaveTexture.
        EXPECT_EQ(std::memcmp(q.payload.data() + 256, level1.pixels.items, 64), 0);
    }
}

// The map is 64 bits over an 8 × 8 grid of cells: byte b covers row band b and bit k covers column
// cell k. For 16 × 16, pixel (5, 9) falls in band 2, cell 4, which gives 0x10 in byte 2; pixel
// (15, 0) falls in band 7, cell 0, which gives 0x01 in byte 7.
TEST_F(TextureEncoding, ZeroPixelMapMarksCellsWithAZeroInTheFirstChannel)
{
    struct zero_case
    {
        uint32 width;
        uint32 height;
        uint32 channels;
        std::vector<std::pair<uint32, uint32>> zeros;  // (row, column)
        uint8 map[8];
    };
    // The 4 × 4 case expects an empty map even though two pixels are zero. In the 12 × 10 case,
    // rows 4 and 9 lie outside every band, so only (5, 3) is marked: band 4, cell 2, giving 0x04.
    const zero_case cases[] = {
        {8, 8, 1, {{0, 7}}, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {4, 4, 1, {{0, 0}, {3, 3}}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {16, 16, 3, {{5, 9}, {15, 0}}, {0, 0, 0x10, 0, 0, 0, 0, 0x01}},
        // 12 x 10: bands of 1 row from rows 0, 1, 2, 3, 5, 6, 7, 8; cells of 1 column from 0, 1, 3, 4, 6, 7, 9, 10.
        {12, 10, 1, {{4, 0}, {9, 5}, {5, 3}}, {0, 0, 0, 0, 0x04, 0, 0, 0}},
    };
    for (const zero_case& c : cases)
    {
        zvimage image(c.width, c.height, c.channels, 8, zvstring("map"));
        // Filling with 200 makes sure only the zeros placed below can set a bit.
        std::memset(image.pixels.items, 200, size_t(image.pixels.count));
        for (const auto& [row, column] : c.zeros)
            image.pixels.items[(uint64(row) * c.width + column) * c.channels] = 0;
        // A zero in another channel does not count.
        if (c.channels > 1)
            image.pixels.items[1] = 0;
        uint8 map[8];
        image.ComputeZeroPixelMap(map);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(map[i], c.map[i]) << c.width << "x" << c.height << " byte " << i;
    }

    // The container carries the map of the input image.
    zvimage image(8, 8, 1, 8, zvstring("map"));
    // Pixel 7 is row 0, column 7, so the container's map should equal the first case's 0x80 in
    // byte 0.
    std::memset(image.pixels.items, 1, 64);
    image.pixels.items[7] = 0;
    ASSERT_TRUE(image.SaveTexture(zvstring("out/map.qtx"), 6, 0, false, false, true, errors, false));
    const qtc_file q = ReadQtc("out/map.qtc");
    ASSERT_TRUE(q.ok);
    const uint8 expected[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(q.zero_map, expected, 8), 0);
}

// Target 0 with three channels writes only a .qtx. The 12 RGB bytes become 16 RGBA bytes with
// alpha 255, and the texture reports one mip level even though mipmaps were off.
TEST_F(TextureEncoding, Target0WidensRgbIntoAQtxOfType2)
{
    const uint8 rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const zvimage image(2, 2, 3, 8, zvstring("flag"), rgb);
    ASSERT_TRUE(image.SaveTexture(zvstring("out/flag.qtx"), 0, 0, false, false, true, errors, false));
    EXPECT_FALSE(fs::exists("out/flag.qtc"));
    const zvtexture loaded = zvtexture::LoadData(zvstring("out/flag.qtx"));
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded.GetType(), tt::type_rgba);
    EXPECT_EQ(loaded.GetWidth(), 2);
    EXPECT_EQ(loaded.GetHeight(), 2);
    const zvslist<uint8>& data = loaded.GetData();
    ASSERT_EQ(data.count, 16);
    for (int p = 0; p < 4; ++p)
    {
        // Each source pixel p sits at 3p and lands at 4p; red and blue are compared here and the
        // fourth byte must be 255.
        EXPECT_EQ(data[4 * p], rgb[3 * p]);
        EXPECT_EQ(data[4 * p + 2], rgb[3 * p + 2]);
        EXPECT_EQ(data[4 * p + 3], 255);
    }
    EXPECT_EQ(loaded.Get()->nummipmap, 1);
}

// The .qtx of the uncompressed targets is the texture writer's file of a texture holding the level
// chain (each level resized from the input, three channels widened to four), byte for byte.
TEST_F(TextureEncoding, QtxIsTheTextureFileOfItsLevelChain)
{
    // 4 channel counts × 2 mipmap settings × 2 compression settings = 16 files, each compared with
    // a reference written directly by the texture writer.
    for (const int channels : {1, 2, 3, 4})
        for (const bool mipmaps : {false, true})
            for (const bool compressed : {false, true})
            {
                const zvimage image = MakeImage(tx::MakePhotoLike(8, 4, channels, 11));
                ASSERT_TRUE(image.SaveTexture(zvstring("out/saved.qtx"), 0, 0, false, mipmaps, compressed, errors, false));
                zvslist<uint8> chain;
                int32 levels = 0;
                // Halves each side down to a minimum of 1: 8 × 4, 4 × 2, 2 × 1, 1 × 1, so four
                // levels with mipmaps on. With mipmaps off the loop stops after level 0.
                for (uint32 w = 8, h = 4;; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
                {
                    zvimage level = image.Resized(w, h, false);
                    // Three-channel levels are widened to RGBA, matching the widening SaveTexture
                    // does before writing.
                    if (channels == 3)
                        level = level.ConvertToRgba();
                    chain.AppendList(level.pixels);
                    ++levels;
                    if (!mipmaps || (w == 1 && h == 1))
                        break;
                }
                // A three-channel image is expected as type_rgba because of the widening above.
                const int32 format = channels == 1 ? tt::type_r : channels == 2 ? tt::type_rg : tt::type_rgba;
                zvtexture texture = zvtexture::Create2D(zvstring("aa"), format, 8, 4, &chain, levels <= 1, true, true,
                                                        false, 16.0f, true, false);
                ASSERT_TRUE(zvtexture::SaveToFile(texture, zvstring("out/expected.qtx"), compressed));
                // Releases the reference texture before the next combination builds another one.
                texture.Reset();
                const std::string what = std::to_string(channels) + (mipmaps ? " chain" : " level") +
                                         (compressed ? " compressed" : "");
                EXPECT_EQ(zvtest::ReadFile("out/saved.qtx"), zvtest::ReadFile("out/expected.qtx")) << what;
            }
    EXPECT_EQ(errors, 0);
}

// The compressed file's container: sizes and checksums of the record it holds and of its stored
// bytes. Large records have their checksum taken beside the codec, small ones after it.
TEST_F(TextureEncoding, CompressedQtxCarriesTheChecksumsOfItsRecord)
{
    // Reads a 64-bit little-endian value as two 32-bit halves, the low half first.
    const auto u64 = [](const std::string& b, size_t at) { return uint64(Le32(b, at)) | uint64(Le32(b, at + 4)) << 32; };
    // The two sizes put the record on either side of the size at which the checksum is taken
    // beside the codec instead of after it.
    for (const int side : {64, 640})
    {
        const zvimage image = MakeImage(tx::MakePhotoLike(side, side, 4, 23));
        ASSERT_TRUE(image.SaveTexture(zvstring("out/checked.qtx"), 0, 0, false, true, true, errors, false));
        const std::string bytes = zvtest::ReadFile("out/checked.qtx");
        ASSERT_GT(bytes.size(), 256u) << side;
        // The first eight bytes hold the compressed-file id. The other header offsets read here
        // are 96 (record size), 136 (stored size), 176 (record checksum) and 216 (stored-bytes
        // checksum).
        ASSERT_EQ(u64(bytes, 0), zvtypeinfo::kCompressedFileId) << side;
        const uint64 stored_size = u64(bytes, 136);
        ASSERT_LE(256 + stored_size, bytes.size()) << side;
        zvslist<uint8> stored;
        for (size_t i = 256; i < 256 + stored_size; ++i)
            stored.Append(uint8(bytes[i]));
        zvslist<uint8> record;
        // Only the stored bytes are passed, with zero for both the expected size and the offset.
        ASSERT_TRUE(zvcompress::Decompress(stored, record, 0, 0)) << side;
        EXPECT_EQ(u64(bytes, 96), uint64(record.count)) << side;
        // The record holds all mip levels plus its fields, so it is larger than level 0's pixels
        // alone: more than 64 × 64 × 4 = 16384 bytes at the smaller size.
        EXPECT_GT(uint64(record.count), uint64(side) * side * 4) << side;
        // crc32_z(0, nullptr, 0) gives zlib's starting CRC value, and the CRC of the data is then
        // taken from it.
        EXPECT_EQ(Le32(bytes, 176), uint32(crc32_z(crc32_z(0, nullptr, 0), record.items, size_t(record.count)))) << side;
        EXPECT_EQ(Le32(bytes, 216), uint32(crc32_z(crc32_z(0, nullptr, 0), stored.items, size_t(stored.count)))) << side;
    }
    EXPECT_EQ(errors, 0);
}

TEST_F(TextureEncoding, QtxWithMipLevelsCarriesTheWholeChain)
{
    // A 4 × 4 RGBA picture saved with lanczos, mipmaps on and no compression: 64 + 16 + 4 = 84
    // bytes over 3 levels.
    const zvimage image = MakeImage(tx::MakePhotoLike(4, 4, 4, 5));
    ASSERT_TRUE(image.SaveTexture(zvstring("out/chain.qtx"), 0, 0, true, true, false, errors, false));
    const zvtexture loaded = zvtexture::LoadData(zvstring("out/chain.qtx"));
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded.GetType(), tt::type_rgba);
    EXPECT_EQ(loaded.GetData().count, 64 + 16 + 4);
    EXPECT_EQ(loaded.Get()->nummipmap, 3);
}

TEST_F(TextureEncoding, BlockTargetsReportTheirFormatsAndLevels)
{
    struct block_case
    {
        int32 target;
        uint32 channels;
        bool mipmaps;
        int32 format;
        int32 levels;
        int32 raw;
    };
    // For 8 × 8 input: DXT1 and RGTC1 use 8 bytes per 4 × 4 block (4 blocks = 32 bytes) and DXT5
    // uses 16 (64 bytes). The 2 × 2 and 1 × 1 levels take one block each, so 32 + 8 + 8 + 8 = 56.
    // Target 6 stays uncompressed: 128 + 32 + 8 + 2 for two channels, and 8 × 8 × 4 = 256 for
    // widened RGB.
    const block_case cases[] = {
        {7, 3, false, tt::type_rgb_s3tc_dxt1, 1, 32},   {7, 4, false, tt::type_rgba_s3tc_dxt5, 1, 64},
        {7, 1, false, tt::type_r_rgtc1, 1, 32},         {7, 3, true, tt::type_rgb_s3tc_dxt1, 4, 56},
        {7, 4, true, tt::type_rgba_s3tc_dxt5, 4, 112},  {6, 2, true, tt::type_rg, 4, 128 + 32 + 8 + 2},
        {6, 3, false, tt::type_rgba, 1, 256},
    };
    for (const block_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", " << c.channels << " channels");
        // The picture is rebuilt for each case with that case's channel count.
        const tx::picture photo = Smooth(8, 8, int(c.channels));
        ASSERT_TRUE(MakeImage(photo).SaveTexture(zvstring("out/block.qtx"), c.target, 0, false, c.mipmaps, true,
                                                 errors, false));
        const qtc_file q = ReadQtc("out/block.qtc");
        ASSERT_TRUE(q.ok);
        EXPECT_EQ(q.fields[format_field], c.format);
        EXPECT_EQ(q.fields[levels], c.levels);
        EXPECT_EQ(q.fields[raw_size], c.raw);
        if (c.format == tt::type_rgb_s3tc_dxt1 || c.format == tt::type_rgba_s3tc_dxt5)
        {
            // The exchange before encoding keeps the channels in picture order.
            const tx::block_format block =
                c.format == tt::type_rgb_s3tc_dxt1 ? tx::block_format::dxt1 : tx::block_format::dxt5;
            const std::vector<uint8> decoded = tx::DecodeLevel(block, q.payload.data(), 8, 8);
            // The decoded blocks always have four channels and are compared with the picture at
            // its own channel count; 36 dB or more shows the colours kept their channels.
            EXPECT_GE(tx::Psnr(decoded.data(), 4, photo.pixels.data(), int(c.channels), 64, 0, 3), 36.0);
        }
    }
    EXPECT_EQ(errors, 0);
}

// Target 2 keeps only the first two channels, whatever the input count, and writes them as RGTC2:
// 4 blocks of 16 bytes = 64 bytes for 8 × 8, with no mip levels.
TEST_F(TextureEncoding, Target2StoresTheFirstTwoChannelsAsBc5)
{
    for (const uint32 channels : {2u, 3u, 4u})
    {
        const tx::picture photo = Smooth(8, 8, int(channels));
        const std::string path = "out/normal" + std::to_string(channels) + ".qtx";
        ASSERT_TRUE(MakeImage(photo).SaveTexture(zvstring(path.c_str()), 2, 0, false, false, true, errors, false));
        const zvtexture loaded = zvtexture::LoadData(zvstring(path.c_str()));
        ASSERT_NE(loaded.Get(), nullptr);
        EXPECT_EQ(loaded.GetType(), tt::type_rg_rgtc2);
        ASSERT_EQ(loaded.GetData().count, 64);
        const std::vector<uint8> decoded = tx::DecodeLevel(tx::block_format::rgtc2, loaded.GetData().items, 8, 8);
        // The decoded red and green are compared with the picture's first two channels.
        EXPECT_GE(tx::Psnr(decoded.data(), 4, photo.pixels.data(), int(channels), 64, 0, 2), 36.0) << channels;
    }
}

TEST_F(TextureEncoding, PvrtcAndEtcTargetsWriteTheirFormatCodes)
{
    struct code_case
    {
        int32 target;
        uint32 channels;
        int32 format;
        int32 levels;
        int32 raw;
    };
    // Each PVRTC chain has 4 levels of 32 bytes each, whatever the level size. ETC1 uses 8 bytes
    // per block (32 + 8 + 8 + 8 = 56), and ETC2 RGBA uses 16 (64 + 16 + 16 + 16 = 112).
    const code_case cases[] = {
        {8, 4, tt::type_rgba_pvrtc_2bppv1, 4, 4 * 32}, {8, 3, tt::type_rgb_pvrtc_2bppv1, 4, 4 * 32},
        {9, 3, tt::type_rgb_pvrtc_4bppv1, 4, 4 * 32},  {9, 4, tt::type_rgba_pvrtc_4bppv1, 4, 4 * 32},
        {12, 3, tt::type_rgb_etc1, 4, 56},             {13, 3, tt::type_rgb_etc2, 4, 32 + 8 + 8 + 8},
        {13, 4, tt::type_rgba_etc2, 4, 64 + 16 + 16 + 16},
    };
    for (const code_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", " << c.channels << " channels");
        const tx::picture photo = tx::MakePhotoLike(8, 8, int(c.channels), 9);
        // Lanczos is on here, which the next test shows affects only the ETC2 levels.
        ASSERT_TRUE(MakeImage(photo).SaveTexture(zvstring("out/codes.qtx"), c.target, 0, true, false, true, errors,
                                                 false));
        const qtc_file q = ReadQtc("out/codes.qtc");
        ASSERT_TRUE(q.ok);
        EXPECT_EQ(q.fields[format_field], c.format);
        EXPECT_EQ(q.fields[levels], c.levels);
        EXPECT_EQ(q.fields[raw_size], c.raw);
    }
    // The .qtx forms of the same encoders.
    const struct
    {
        int32 target;
        uint32 channels;
        int32 format;
    } qtx_cases[] = {{4, 4, tt::type_rgba_pvrtc_2bppv1}, {5, 3, tt::type_rgb_pvrtc_4bppv1},
                     {10, 3, tt::type_rgb_etc1},          {11, 4, tt::type_rgba_etc2}};
    int n = 0;
    for (const auto& c : qtx_cases)
    {
        // Each case gets its own path, so the file checked is the one just written.
        const std::string path = "out/kind" + std::to_string(n++) + ".qtx";
        ASSERT_TRUE(MakeImage(tx::MakePhotoLike(8, 8, int(c.channels), 9))
                        .SaveTexture(zvstring(path.c_str()), c.target, 0, false, false, true, errors, false));
        const zvtexture loaded = zvtexture::LoadData(zvstring(path.c_str()));
        ASSERT_NE(loaded.Get(), nullptr) << path;
        EXPECT_EQ(loaded.GetType(), c.format) << path;
    }
    EXPECT_EQ(errors, 0);
}

TEST_F(TextureEncoding, Etc2AndPvrtcChainsResizeEveryLevelFromTheInput)
{
    // ETC2 levels after the first come from the input through lanczos, PVRTC levels through cubic.
    const zvimage rgba = MakeImage(tx::MakePhotoLike(8, 8, 4, 14));
    zvimage::texture_payload etc2;
    // An 8 × 8 RGBA chain has level 0 at 4 blocks × 16 = 64 bytes, then one 16-byte block each for
    // 4 × 4, 2 × 2 and 1 × 1.
    ASSERT_TRUE(rgba.CompressEtc2(etc2));
    ASSERT_EQ(etc2.level_count, 4);
    ASSERT_EQ(etc2.bytes.count, 64 + 16 + 16 + 16);
    const zvimage etc2_level1 = rgba.Resized(4, 4, true);
    uint8 expected[16];
    // Level 1 is rebuilt here with lanczos and encoded on its own; its 16 bytes must equal the
    // chain's bytes at offset 64.
    ASSERT_TRUE(zvetc2::EncodeRgba8(etc2_level1.pixels.items, 4, 4, 4, expected));
    EXPECT_EQ(std::memcmp(etc2.bytes.items + 64, expected, 16), 0);

    zvtest::log_capture capture("pvrtc.log");
    zvimage::texture_payload pvrtc;
    ASSERT_TRUE(rgba.CompressPvrtc(3, true, false, pvrtc));
    ASSERT_EQ(pvrtc.level_count, 4);
    ASSERT_EQ(pvrtc.bytes.count, 4 * 32);
    // PVRTC levels take 32 bytes each, so level 2 (2 × 2) begins at 64; it is resized from the
    // input with lanczos off.
    const zvimage pvrtc_level2 = rgba.Resized(2, 2, false);
    uint8 expected_pvrtc[32];
    ASSERT_TRUE(zvpvrtc::Encode(pvrtc_level2.pixels.items, 2, 2, false, false, expected_pvrtc));
    EXPECT_EQ(std::memcmp(pvrtc.bytes.items + 64, expected_pvrtc, 32), 0);
    // The PVRTC encoder writes exactly one log entry of this form for the 8 × 8 chain.
    EXPECT_EQ(capture.Count("8 8 -> 4 128\n"), 1) << capture.Text();

    // Without all levels only the first is made.
    zvimage::texture_payload single;
    // With the chain flag off only level 0 is encoded: one level of 32 bytes.
    ASSERT_TRUE(rgba.CompressPvrtc(4, false, true, single));
    EXPECT_EQ(single.level_count, 1);
    EXPECT_EQ(single.bytes.count, 32);
}

TEST_F(TextureEncoding, EtcContainersDescribeThePictureNotTheHalvedLevel)
{
    zvtest::log_capture capture("etc1_big.log");
    // A 4096 × 8 RGB picture saved as ETC1 with the last flag set, which also produces the log
    // lines checked below.
    const zvimage image = MakeImage(tx::MakePhotoLike(4096, 8, 3, 10));
    ASSERT_TRUE(image.SaveTexture(zvstring("out/long.qtx"), 12, 5, false, false, true, errors, true));
    const qtc_file q = ReadQtc("out/long.qtc");
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.fields[width_field], 4096);
    EXPECT_EQ(q.fields[height_field], 8);
    EXPECT_EQ(q.fields[format_field], tt::type_rgb_etc1);
    // 2048 x 4, 1024 x 2 (padded to 4 rows) and 512 x 1.
    EXPECT_EQ(q.fields[levels], 3);
    // ETC1 uses 8 bytes per 4 × 4 block: 2048 × 4 is 512 blocks = 4096 bytes, 1024 × 2 padded to 4
    // rows is 256 blocks = 2048 bytes, and 512 × 1 is 128 blocks = 1024 bytes.
    EXPECT_EQ(q.fields[raw_size], 4096 + 2048 + 1024);
    EXPECT_EQ(capture.Count("converting to etc1 4096x8\n"), 1);
    EXPECT_EQ(capture.Count("level 0    0000000    2048 4    512 1\n"), 1);
    const std::string line = "out/long.qtc -> " + std::to_string(q.fields[stored_size]) + " " +
                             std::to_string(q.fields[raw_size]) + " 256  size=4096x8\n";
    EXPECT_EQ(capture.Count(line), 1) << capture.Text();
}

TEST_F(TextureEncoding, InputErrorsWriteNothing)
{
    struct error_case
    {
        int32 target;
        uint32 channels;
        const char* message;
        int32 counted;
    };
    // Cases whose message has no brackets (the ETC checks) leave the counter unchanged; every
    // bracketed message adds one. Target 14 and target −1 fall through to the no-memory-block
    // message.
    const error_case cases[] = {
        {12, 4, "etc1 format needs rgb input image\n", 0},
        {10, 1, "etc1 format needs rgb input image\n", 0},
        {11, 2, "etc2 format needs rgb or rgba input image\n", 0},
        {13, 1, "etc2 format needs rgb or rgba input image\n", 0},
        {4, 1, "(pvr format needs rgb or rgba input image)\n", 1},
        {9, 2, "(pvr format needs rgb or rgba input image)\n", 1},
        {0, 5, "(wrong number of incomponents=5)\n", 1},
        {7, 6, "(wrong number of incomponents=6)\n", 1},
        {1, 2, "(wrong number of incomponents=2)\n", 1},
        {7, 2, "(wrong number of incomponents=2)\n", 1},
        {2, 1, "(wrong number of incomponents=1)\n", 1},
        {5, 3, "(pvrtc needs sides that are powers of two, not 6x6)\n", 1},
        {14, 3, "(unable to save texture 'out/bad.qtx', no memory block exists)\n", 1},
        {-1, 3, "(unable to save texture 'out/bad.qtx', no memory block exists)\n", 1},
    };
    for (const error_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", " << c.channels << " channels");
        zvtest::log_capture capture("input_error.log");
        const zvimage image(6, 6, c.channels, 8, zvstring("bad"));
        // Starting at 3 shows that SaveTexture adds to the counter rather than overwriting it.
        int32 counter = 3;
        EXPECT_FALSE(image.SaveTexture(zvstring("out/bad.qtx"), c.target, 0, false, true, true, counter, false));
        EXPECT_EQ(counter, 3 + c.counted);
        EXPECT_EQ(capture.Count(c.message), 1) << capture.Text();
        // A rejected input must leave neither the .qtx nor the .qtc on disk.
        EXPECT_FALSE(fs::exists("out/bad.qtx"));
        EXPECT_FALSE(fs::exists("out/bad.qtc"));
    }

    zvtest::log_capture capture("deep.log");
    // A 16-bit image is rejected before any target is handled, and the rejection counts as one
    // error.
    const zvimage deep(4, 4, 3, 16, zvstring("deep"));
    EXPECT_FALSE(deep.SaveTexture(zvstring("out/deep.qtx"), 0, 0, false, false, true, errors, false));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(capture.Count("(invalid image 4x4 channels=3 bits=16)\n"), 1);
}

TEST_F(TextureEncoding, FailedContainerWritesFailAndCount)
{
    zvtest::log_capture capture("write_error.log");
    const zvimage image(4, 4, 1, 8, zvstring("grey"));
    // The folder does not exist and is not created, so the container write fails, is counted once
    // and is logged under the .qtc name.
    EXPECT_FALSE(image.SaveTexture(zvstring("no_such_folder/wing.qtx"), 6, 0, false, true, true, errors, false));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(capture.Count("(unable to write texture container 'no_such_folder/wing.qtc')\n"), 1);
    EXPECT_FALSE(fs::exists("no_such_folder"));
}

TEST_F(TextureEncoding, WriteQtcFileStoresRawOrCompressedPayloads)
{
    zvslist<uint8> payload;
    for (int i = 0; i < 1000; ++i)
        payload.Append(uint8(i % 7));
    // WriteQtcFile fills raw_size and stored_size in the header it is given, so the same header
    // can be checked after each call.
    zvimage::qtc_header header;
    header.width = 3;
    header.format = 2;
    ASSERT_TRUE(zvimage::WriteQtcFile(zvstring("out/plain.qtc"), header, payload, false));
    EXPECT_EQ(header.raw_size, 1000u);
    EXPECT_EQ(header.stored_size, 1000u);
    const std::string plain = zvtest::ReadFile("out/plain.qtc");
    // Uncompressed: 256 header bytes + 1000 payload bytes = 1256, with stored size at byte 12, raw
    // size at 16 and width at 20.
    ASSERT_EQ(plain.size(), 1256u);
    EXPECT_EQ(Le32(plain, 12), 1000u);
    EXPECT_EQ(Le32(plain, 16), 1000u);
    EXPECT_EQ(Le32(plain, 20), 3u);
    // Payload byte 6 is 6 % 7 = 6.
    EXPECT_EQ(uint8(plain[256 + 6]), 6);

    ASSERT_TRUE(zvimage::WriteQtcFile(zvstring("out/packed.qtc"), header, payload, true));
    EXPECT_EQ(header.raw_size, 1000u);
    // The repeating 0 to 6 pattern packs below its raw 1000 bytes.
    EXPECT_LT(header.stored_size, 1000u);
    const qtc_file q = ReadQtc("out/packed.qtc");
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.file_size, size_t(256 + header.stored_size));
    ASSERT_EQ(q.payload.size(), 1000u);
    // The last byte is 999 % 7 = 5, showing the whole payload came back.
    EXPECT_EQ(q.payload[999], 999 % 7);

    // The same header is reused, but the folder does not exist, so the write fails.
    EXPECT_FALSE(zvimage::WriteQtcFile(zvstring("no_such_folder/x.qtc"), header, payload, true));
}

TEST_F(TextureEncoding, ParallelCallsShareTheErrorCounter)
{
    // Two channels with target 4 fail the PVR check, which counts as one error per call.
    const zvimage bad(4, 4, 2, 8, zvstring("bad"));
    const zvimage good = MakeImage(tx::MakePhotoLike(16, 16, 3, 12));
    std::vector<std::thread> threads;
    std::atomic<int> written{0};
    // 8 threads × 25 failing calls = 200 errors, all added to the one plain int32 counter. The
    // count must come out exact, so no increment may be lost between threads.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                bad.SaveTexture(zvstring("out/never.qtx"), 4, 0, false, true, true, errors, false);
            const std::string path = "out/good" + std::to_string(t) + ".qtx";
            // Odd threads save as ETC1 (target 12) and even ones as block formats (target 7). Each
            // good save must succeed and add nothing to the counter.
            if (good.SaveTexture(zvstring(path.c_str()), t % 2 ? 12 : 7, 0, false, true, true, errors, false))
                ++written;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(errors, 200);
    EXPECT_EQ(written.load(), 8);
}
