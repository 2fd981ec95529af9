// Hostile picture and texture files: sizes that the data cannot back, zero sides, absurd bit depths
// and early ends. Each is refused with its reader's error result and line, without taking memory
// for the size it claims. The readers run in a child process, so a hang or a huge allocation ends
// the child, not the test run; the time limit only kills, it is never asserted.
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture.h"

#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "scene_data_test_helpers.h"
#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using scene_data_test::Path;
using scene_data_test::Put16;
using scene_data_test::Put32;
using scene_data_test::WriteBytes;

namespace
{
using bytes = std::vector<uint8>;

// Guards against a hang only: a reader that loops on a hostile file never ends.
constexpr double kKillSeconds = 120;
constexpr std::size_t kMemoryLimit = std::size_t(100) << 20;

bytes ReadBytes(const std::string& path)
{
    const std::string text = zvtest::ReadFile(path);
    return bytes(text.begin(), text.end());
}

void PutBig16(bytes& b, size_t at, uint32 v)
{
    b[at] = uint8(v >> 8);
    b[at + 1] = uint8(v);
}

void PutBig32(bytes& b, size_t at, uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8(v >> (24 - 8 * i));
}

zvimage Noise(uint32 width, uint32 height, uint32 channels)
{
    zvimage image(width, height, channels, 8, zvstring("noise"));
    uint32 state = 12345;
    for (int64 i = 0; i < image.pixels.count; ++i)
    {
        state = state * 1103515245u + 12345u;
        image.pixels[i] = uint8(state >> 16);
    }
    return image;
}

// ---- file makers: the project's writers where it has them, then byte patches ----

// A 24-bit bitmap header (and no rows) with the given sides.
bytes BmpHeader(int32 width, int32 height)
{
    bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, 54);
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, uint32(width));
    Put32(b, 22, uint32(height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    return b;
}

// A png written by the image class, its header's sides replaced (and its checksum mended).
bytes PngWithSides(uint32 width, uint32 height)
{
    const zvimage image = Noise(8, 8, 3);
    EXPECT_EQ(image.SavePng(Path("png_source.png"), false, true, false), 1);
    bytes b = ReadBytes("png_source.png");
    // Signature (8), chunk length (4), "IHDR" (4), then width and height.
    PutBig32(b, 16, width);
    PutBig32(b, 20, height);
    PutBig32(b, 29, uint32(crc32(0, b.data() + 12, 17)));
    return b;
}

// A jpg of noise written by the JPEG library (the project writes none), optionally progressive.
bytes JpgOfNoise(uint32 width, uint32 height, bool progressive)
{
    const zvimage image = Noise(width, height, 3);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height)
    {
        JSAMPROW row = image.pixels.items + size_t(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    bytes b(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return b;
}

// Replaces the sides in the frame header (baseline or progressive).
bytes WithFrameSides(bytes b, uint32 width, uint32 height)
{
    for (size_t i = 0; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2))
        {
            PutBig16(b, i + 5, height);
            PutBig16(b, i + 7, width);
            return b;
        }
    ADD_FAILURE() << "no frame header";
    return b;
}

// Sets a tag of a little-endian tif's first directory: every value of a SHORT or LONG tag.
void PatchTifTag(bytes& b, uint16 tag, uint32 value)
{
    const uint32 directory = uint32(b[4]) | uint32(b[5]) << 8 | uint32(b[6]) << 16 | uint32(b[7]) << 24;
    const uint32 entries = uint32(b[directory]) | uint32(b[directory + 1]) << 8;
    for (uint32 e = 0; e < entries; ++e)
    {
        const size_t at = directory + 2 + size_t(e) * 12;
        if ((uint32(b[at]) | uint32(b[at + 1]) << 8) != tag)
            continue;
        const uint32 type = uint32(b[at + 2]) | uint32(b[at + 3]) << 8;
        const uint32 count = uint32(b[at + 4]) | uint32(b[at + 5]) << 8 | uint32(b[at + 6]) << 16 |
                             uint32(b[at + 7]) << 24;
        const size_t size = type == 3 ? 2 : 4;
        size_t values = at + 8;
        if (size * count > 4)
            values = uint32(b[at + 8]) | uint32(b[at + 9]) << 8 | uint32(b[at + 10]) << 16 | uint32(b[at + 11]) << 24;
        for (uint32 i = 0; i < count; ++i)
            size == 2 ? Put16(b, values + i * 2, value) : Put32(b, values + i * 4, value);
        return;
    }
    ADD_FAILURE() << "no tag " << tag;
}

// A tif written by the image class (uncompressed, one strip), its tags patched.
bytes TifWith(uint32 channels, std::initializer_list<std::pair<uint16, uint32>> tags)
{
    const zvimage image = Noise(16, 16, channels);
    EXPECT_EQ(image.SaveTif(Path("tif_source.tif"), 0, true), 1);
    bytes b = ReadBytes("tif_source.tif");
    EXPECT_EQ(b[0], 'I');
    for (const auto& [tag, value] : tags)
        PatchTifTag(b, tag, value);
    return b;
}

// A .qtx of the given numbers and data, written by the property-file writer.
void WriteQtx(const std::string& path, int32 type, int32 target, int32 width, int32 height, int32 depth,
              int32 nummipmap, uint64 data_bytes)
{
    zvtexturevalue value;
    value.type = type;
    value.target = target;
    value.width = width;
    value.height = height;
    value.depth = depth;
    value.nummipmap = nummipmap;
    value.UpdateNames();
    for (uint64 i = 0; i < data_bytes; ++i)
        value.data.Append(uint8(i * 7));
    zvslist<uint8> buffer;
    ASSERT_TRUE(zv2file::SaveBinaryFile(buffer, Path(path), zvtexturevalue::StaticTypeInfo(), &value, true, zvstring()));
}

// ---- the check ----

struct hostile_case
{
    std::string file;
    std::function<int32(const zvstring&)> read;
    int32 result;
    std::string line;  // the error line, from after the "ERROR:  " mark
};

// Runs the reader in a child: its result and line must show, and its memory stay small. A child
// starts with the pages of this process resident (many, late in a sanitizer run), so the reader's
// memory is measured against a child that does nothing.
void ExpectRefused(const hostile_case& c)
{
    const zvtest_child_result idle = zvtest_run_in_child([] { return 0; }, kKillSeconds);
    ASSERT_TRUE(idle.exited);
    const zvtest::log_capture log("hostile_" + std::filesystem::path(c.file).filename().string());
    // The result travels in the exit code, offset so that small negative results fit.
    const zvtest_child_result child =
        zvtest_run_in_child([&] { return (c.read(Path(c.file)) + 128) & 0xff; }, kKillSeconds);
    EXPECT_FALSE(child.timed_out) << c.file;
    EXPECT_EQ(child.signal, 0) << c.file;
    ASSERT_TRUE(child.exited) << c.file;
    EXPECT_EQ(child.exit_code - 128, c.result) << c.file << "\n" << log.Text();
    EXPECT_EQ(log.Count("ERROR:  " + c.line), 1) << c.file << "\n" << log.Text();
    EXPECT_LT(child.peak_rss_bytes, idle.peak_rss_bytes + kMemoryLimit)
        << c.file << ": " << child.peak_rss_bytes << " bytes, idle " << idle.peak_rss_bytes;
}

int32 ReadBmp(const zvstring& path)
{
    zvimage image;
    return image.LoadBmp(path, true, false);
}
int32 ReadJpg(const zvstring& path)
{
    zvimage image;
    return image.LoadJpg(path, true, false);
}
int32 ReadPng(const zvstring& path)
{
    zvimage image;
    return image.LoadPng(path, true, false);
}
int32 ReadTif(const zvstring& path)
{
    zvimage image;
    return image.LoadTif(path, true, false);
}
// 1 when the texture loaded, -1 when it was refused.
int32 ReadQtx(const zvstring& path)
{
    const zvtexture texture = zvtexture::LoadData(path);
    return texture.Get() ? 1 : -1;
}
}  // namespace

TEST(HostileFiles, BitmapsOfZeroSidesOrMoreRowsThanDataAreRefused)
{
    WriteBytes("hostile_bmp_zero_width_2g_rows.bmp", BmpHeader(0, int32(0x80000000u)));
    WriteBytes("hostile_bmp_zero_width_1m_rows.bmp", BmpHeader(0, 1 << 20));
    WriteBytes("hostile_bmp_zero_height.bmp", BmpHeader(16, 0));
    WriteBytes("hostile_bmp_60000_square.bmp", BmpHeader(60000, 60000));
    const hostile_case cases[] = {
        {"hostile_bmp_zero_width_2g_rows.bmp", ReadBmp, -3, "(not a bmp)\n"},
        {"hostile_bmp_zero_width_1m_rows.bmp", ReadBmp, -3, "(not a bmp)\n"},
        {"hostile_bmp_zero_height.bmp", ReadBmp, -3, "(not a bmp)\n"},
        {"hostile_bmp_60000_square.bmp", ReadBmp, -6, "(scanline 0: read error)\n"},
    };
    for (const hostile_case& c : cases)
        ExpectRefused(c);
}

TEST(HostileFiles, BitmapOfMorePixelsThanTheLimitIsRefusedBeforeReading)
{
    // 16385 x 16384 is just over 2^28 pixels; a sparse file gives it all the bytes its rows need.
    const std::string name = "sparse_bmp_over_limit.bmp";
    WriteBytes(name, BmpHeader(16385, 16384));
    const uint64 row = (24 * uint64(16385) + 31) / 32 * 4;
    std::filesystem::resize_file(name, 54 + row * 16384);
    ExpectRefused({name, ReadBmp, -3, "(bmp too large (16385x16384))\n"});
    std::filesystem::remove(name);
}

TEST(HostileFiles, JpegsClaimingMoreThanTheirDataAreRefused)
{
    const bytes small = JpgOfNoise(16, 16, false);
    WriteBytes("hostile_jpg_8000_square.jpg", WithFrameSides(small, 8000, 8000));
    WriteBytes("hostile_jpg_65000_square.jpg", WithFrameSides(small, 65000, 65000));
    // Progressive data has no least size per block: the early end is what stops it.
    WriteBytes("hostile_jpg_progressive_8000_square.jpg", WithFrameSides(JpgOfNoise(16, 16, true), 8000, 8000));
    // A real picture cut in half ends early too.
    const bytes whole = JpgOfNoise(128, 128, false);
    WriteBytes("hostile_jpg_cut.jpg", bytes(whole.begin(), whole.begin() + ptrdiff_t(whole.size() / 2)));
    const hostile_case cases[] = {
        {"hostile_jpg_8000_square.jpg", ReadJpg, -2,
         "(error loading jpg -> image size beyond what its data can hold)\n"},
        {"hostile_jpg_65000_square.jpg", ReadJpg, -2, "(error loading jpg -> image size not supported)\n"},
        {"hostile_jpg_progressive_8000_square.jpg", ReadJpg, -2,
         "(error loading jpg -> Corrupt JPEG data: premature end of data segment)\n"},
        {"hostile_jpg_cut.jpg", ReadJpg, -2, "(error loading jpg -> Premature end of JPEG file)\n"},
    };
    for (const hostile_case& c : cases)
        ExpectRefused(c);

    // The whole picture still loads.
    WriteBytes("whole.jpg", whole);
    zvimage image;
    EXPECT_EQ(image.LoadJpg(Path("whole.jpg"), true, false), 1);
    EXPECT_EQ(image.width, 128u);
}

TEST(HostileFiles, PngsOfAbsurdSidesAreRefused)
{
    WriteBytes("hostile_png_16000_square.png", PngWithSides(16000, 16000));
    WriteBytes("hostile_png_100000_square.png", PngWithSides(100000, 100000));
    WriteBytes("hostile_png_zero_width.png", PngWithSides(0, 8));
    const hostile_case cases[] = {
        {"hostile_png_16000_square.png", ReadPng, -7,
         "(error loading png -> image size beyond what its data can hold)\n"},
        {"hostile_png_100000_square.png", ReadPng, -7, "(error loading png -> image size not supported)\n"},
        {"hostile_png_zero_width.png", ReadPng, -7, "(error loading png -> Invalid IHDR data)\n"},
    };
    for (const hostile_case& c : cases)
        ExpectRefused(c);
}

TEST(HostileFiles, TiffsOfUnsupportedDepthsOrAbsurdSidesAreRefused)
{
    constexpr uint16 kWidth = 256, kLength = 257, kBits = 258, kRowsPerStrip = 278;
    WriteBytes("hostile_tif_65535_bits.tif", TifWith(1, {{kBits, 65535}, {kWidth, 640}, {kLength, 640},
                                                         {kRowsPerStrip, 65535}}));
    WriteBytes("hostile_tif_12_bits.tif", TifWith(3, {{kBits, 12}}));
    // 32-bit samples would fit their data, but the reader converts only 8 and 16 bits.
    WriteBytes("hostile_tif_32_bits.tif", TifWith(1, {{kBits, 32}, {kWidth, 4}}));
    WriteBytes("hostile_tif_20000_square.tif", TifWith(3, {{kWidth, 20000}, {kLength, 20000},
                                                           {kRowsPerStrip, 65535}}));
    WriteBytes("hostile_tif_4000_square.tif", TifWith(3, {{kWidth, 4000}, {kLength, 4000},
                                                          {kRowsPerStrip, 65535}}));
    for (const char* file : {"hostile_tif_65535_bits.tif", "hostile_tif_12_bits.tif", "hostile_tif_32_bits.tif",
                             "hostile_tif_20000_square.tif", "hostile_tif_4000_square.tif"})
        ExpectRefused({file, ReadTif, -3, std::string("(loading tif '") + file + "' mem reserve failed)\n"});
}

TEST(HostileFiles, QtxDataShorterThanItsLevelsIsRefused)
{
    namespace tt = zvtexture_types;
    WriteQtx("hostile_qtx_100000_square.qtx", tt::type_rgba, tt::target_2d, 100000, 100000, 1, 0, 4);
    WriteQtx("hostile_qtx_short_chain.qtx", tt::type_rgba, tt::target_2d, 64, 64, 1, 7, 64 * 64 * 4);
    WriteQtx("hostile_qtx_short_layers.qtx", tt::type_rgb_s3tc_dxt1, tt::target_3d, 16, 16, 4, 0, 128 * 3);
    const hostile_case cases[] = {
        {"hostile_qtx_100000_square.qtx", ReadQtx, -1,
         "(texture 'hostile_qtx_100000_square.qtx' holds 4 data bytes, its levels need 9223372036854775807)\n"},
        {"hostile_qtx_short_chain.qtx", ReadQtx, -1,
         "(texture 'hostile_qtx_short_chain.qtx' holds 16384 data bytes, its levels need 21844)\n"},
        {"hostile_qtx_short_layers.qtx", ReadQtx, -1,
         "(texture 'hostile_qtx_short_layers.qtx' holds 384 data bytes, its levels need 512)\n"},
    };
    for (const hostile_case& c : cases)
    {
        ExpectRefused(c);
        const zvtest::log_capture log("hostile_qtx_lines");
        EXPECT_EQ(ReadQtx(Path(c.file)), -1);
        EXPECT_EQ(log.Count("(failed to load texture '" + c.file + "')\n"), 1) << log.Text();
        EXPECT_EQ(log.Count("failed to load texture '" + c.file + "' (-1)\n"), 1) << log.Text();
    }

    // Data holding exactly its levels loads: the whole chain, every slice.
    WriteQtx("full_chain.qtx", tt::type_rgba, tt::target_2d, 64, 64, 1, 7, 21844);
    WriteQtx("full_layers.qtx", tt::type_rgb_s3tc_dxt1, tt::target_3d, 16, 16, 4, 0, 512);
    EXPECT_EQ(ReadQtx(Path("full_chain.qtx")), 1);
    EXPECT_EQ(ReadQtx(Path("full_layers.qtx")), 1);
}
