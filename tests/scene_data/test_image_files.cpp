// Image file readers and writers. Every fixture is made here: bmp bytes by hand, png, jpg and tif
// files through the libraries themselves, which also serve as the independent check of our writers.
#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "scene_data_test_helpers.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#define TIFF_DISABLE_DEPRECATED
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using scene_data_test::Path;
using scene_data_test::Put16;
using scene_data_test::Put32;
using scene_data_test::WriteBytes;

namespace
{
using bytes = std::vector<uint8>;

// Library warnings end without a line feed; a capture starts on a fresh line so tags can be checked.
struct image_log : zvtest::log_capture
{
    // It is called while the base class's argument is being built, so the line feed under the
    // "zvtest" tag is written before the capture begins and the first captured line starts on a
    // line of its own.
    static std::string EndOpenLine(const std::string& name)
    {
        zvlog::Print(false, "zvtest", "\n");
        return name;
    }
    explicit image_log(const std::string& name) : zvtest::log_capture(EndOpenLine(name)) {}
};

// The same whole-buffer copy as in the image tests, for comparing pixels with one EXPECT_EQ.
bytes Pixels(const zvimage& image) { return bytes(image.pixels.items, image.pixels.items + image.pixels.count); }

// Used to skip tests where the system has no /dev/full, and to check that a failed save left no
// file behind.
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// ---- bmp bytes ----

struct bmp_fixture
{
    // Signed like the bmp header fields: a negative height marks a file stored top row first.
    int32 width = 0;
    int32 height = 0;
    uint32 bit_count = 24;
    // 0 is uncompressed, 1 is run-length and 3 is bit fields, which also makes MakeBmp add three
    // mask words.
    uint32 compression = 0;
    uint32 header_size = 40;
    std::vector<bytes> file_rows;  // in file order, without fill bytes
};

bytes MakeBmp(const bmp_fixture& f)
{
    // Rows are padded to a multiple of 4 bytes. For 3 pixels at 24 bits that is 72 bits, and
    // (72+31)/32*4 = 12 bytes.
    const size_t row = (size_t(f.bit_count) * size_t(f.width > 0 ? f.width : 0) + 31) / 32 * 4;
    // A 12-byte header still gets room for the 40-byte fields: the reader must refuse it by its size.
    const size_t header_room = std::max<size_t>(f.header_size, 40);
    // Pixel data starts after the 14-byte file header, the info header room and, for bit fields,
    // 12 bytes of masks: 14+40 = 54, or 14+108+12 = 134.
    const size_t offset = 14 + header_room + (f.compression == 3 ? 12 : 0);
    bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Fields sit at their bmp offsets: file size at 2, data offset at 10, header size at 14, width
    // at 18, height at 22, planes at 26, bit count at 28 and compression at 30.
    Put32(b, 10, uint32(offset));
    Put32(b, 14, f.header_size);
    Put32(b, 18, uint32(f.width));
    Put32(b, 22, uint32(f.height));
    Put16(b, 26, 1);
    Put16(b, 28, f.bit_count);
    Put32(b, 30, f.compression);
    if (f.compression == 3)
    {
        // Masks that claim red-green-blue-alpha byte order: the reader ignores them.
        Put32(b, 14 + header_room, 0x000000FF);
        Put32(b, 14 + header_room + 4, 0x0000FF00);
        Put32(b, 14 + header_room + 8, 0x00FF0000);
    }
    for (const bytes& r : f.file_rows)
    {
        bytes padded = r;
        // Fill bytes are 0xEE rather than zero, so a reader that copied padding into the pixels
        // would show it.
        padded.resize(row, 0xEE);
        b.insert(b.end(), padded.begin(), padded.end());
    }
    // The file size can only be written once every row has been appended.
    Put32(b, 2, uint32(b.size()));
    return b;
}

// ---- png files through libpng ----

struct png_fixture
{
    uint32 width = 0;
    uint32 height = 0;
    int depth = 8;
    int color = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    std::vector<bytes> rows;  // packed as in the file (16-bit big-endian, sub-byte packed)
    std::vector<png_color> palette;
    bytes trns_alpha;             // palette transparency
    // -1 writes no grey tRNS chunk.
    int trns_grey = -1;           // grey transparency value
};

void WritePng(const std::string& path, const png_fixture& f)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, f.width, f.height, f.depth, f.color,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty())
        png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
    if (!f.trns_alpha.empty())
        png_set_tRNS(png, info, f.trns_alpha.data(), int(f.trns_alpha.size()), nullptr);
    png_color_16 grey{};
    if (f.trns_grey >= 0)
    {
        grey.gray = png_uint_16(f.trns_grey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    // With Adam7 interlacing libpng reports 7 passes and takes every row once in each pass;
    // without it there is a single pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (const bytes& row : f.rows)
            png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A 4 x 3 8-bit RGB picture with distinct bytes, top row first.
png_fixture RgbPng()
{
    png_fixture f;
    f.width = 4;
    f.height = 3;
    // Row y holds the bytes y*40 + 0 to 11, so every byte of the 4x3x3 picture differs: row 2 runs
    // from 80 to 91.
    for (uint32 y = 0; y < 3; ++y)
    {
        bytes row;
        for (uint32 i = 0; i < 12; ++i)
            row.push_back(uint8(y * 40 + i));
        f.rows.push_back(row);
    }
    return f;
}

// Decodes a file with the library's simplified reader: 8-bit (or 16-bit linear) rows, top row first.
bool ReadPngIndependently(const std::string& path, uint32 format, bytes& out, uint32& w, uint32& h)
{
    // Uses libpng's simplified read API. The format chosen by the caller sets the output layout,
    // and PNG_IMAGE_SIZE sizes the buffer for that format.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = format;
    out.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 lets the library pack the rows tightly, top row first.
    const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
    w = image.width;
    h = image.height;
    png_image_free(&image);
    return ok;
}

// ---- jpg files through libjpeg ----

void WriteJpg(const std::string& path, uint32 w, uint32 h, int components, const bytes& top_down_pixels)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&info, file);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    // One component is written as greyscale, three as RGB.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 100 keeps the decoded colours close to the written ones, which the loose thresholds
    // in the jpg tests rely on.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < h)
    {
        // next_scanline counts rows already written from the top, so the row pointer is that many
        // rows of w*components bytes into the buffer.
        JSAMPROW row = const_cast<uint8*>(top_down_pixels.data()) + size_t(info.next_scanline) * w * size_t(components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// 16 x 16 colour picture: top half red, bottom half blue.
bytes RedOverBlue()
{
    bytes p;
    for (uint32 y = 0; y < 16; ++y)
        for (uint32 x = 0; x < 16; ++x)
        {
            // Each pixel is RGB: rows 0 to 7 are (255,0,0) and rows 8 to 15 are (0,0,255).
            p.push_back(y < 8 ? 255 : 0);
            p.push_back(0);
            p.push_back(y < 8 ? 0 : 255);
        }
    return p;
}

// ---- tif files through libtiff ----

struct tif_fixture
{
    uint32 width = 0;
    uint32 height = 0;
    uint16 samples = 3;
    uint16 bits = 8;
    uint16 compression = COMPRESSION_NONE;
    uint32 tile = 0;  // 0: strips
    uint16 extra_alpha = 0;  // 1: the last sample is unassociated alpha
    bytes pixels;     // top row first, native 16-bit samples
};

void WriteTif(const std::string& path, const tif_fixture& f)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bits);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16(f.samples < 3 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
    if (f.extra_alpha)
    {
        const uint16 kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16(1), &kind);
    }
    // Bytes per pixel: for example 3 samples at 16 bits is 6.
    const size_t pixel = size_t(f.samples) * f.bits / 8;
    if (f.tile == 0)
    {
        // Two rows per strip, so a 3-row picture spans more than one strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32(2));
        for (uint32 y = 0; y < f.height; ++y)
        {
            // Row y is the slice from y*w*pixel to (y+1)*w*pixel of the top-down buffer.
            bytes row(f.pixels.begin() + ptrdiff_t(y * f.width * pixel),
                      f.pixels.begin() + ptrdiff_t((y + 1) * f.width * pixel));
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
        }
    }
    else
    {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, f.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, f.tile);
        // Tiles are always full size. The tile is cleared before each fill, so any part beyond the
        // picture is zero rather than bytes left over from the previous tile.
        bytes tile(size_t(f.tile) * f.tile * pixel);
        for (uint32 ty = 0; ty < f.height; ty += f.tile)
            for (uint32 tx = 0; tx < f.width; tx += f.tile)
            {
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32 y = 0; y < f.tile && ty + y < f.height; ++y)
                    for (uint32 x = 0; x < f.tile && tx + x < f.width; ++x)
                        std::memcpy(&tile[(size_t(y) * f.tile + x) * pixel],
                                    &f.pixels[(size_t(ty + y) * f.width + tx + x) * pixel], pixel);
                // Tiles are addressed by their top-left pixel, stepping by the tile size: 20
                // pixels wide with 16-pixel tiles gives tiles at x 0 and 16.
                ASSERT_GE(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
            }
    }
    TIFFClose(tif);
}

bytes Pattern(size_t count, uint32 seed)
{
    // Deterministic bytes that differ between neighbours; the seed shifts the whole sequence so
    // each layout gets its own data.
    bytes p(count);
    for (size_t i = 0; i < count; ++i)
        p[i] = uint8((i * 37 + seed * 11 + (i >> 3)) & 0xFF);
    return p;
}

// Rows of a top-down buffer in reverse order.
bytes Flipped(const bytes& top_down, size_t row)
{
    bytes out;
    // y counts down from the last row. row is the byte length of one row and is expected to divide
    // the buffer size.
    for (size_t y = top_down.size() / row; y-- > 0;)
        out.insert(out.end(), top_down.begin() + ptrdiff_t(y * row), top_down.begin() + ptrdiff_t((y + 1) * row));
    return out;
}
}  // namespace

// =========================== bmp ===========================

TEST(ZvImageBmp, BottomUp24BitReadTopDownGivesRgbTopRowFirst)
{
    bmp_fixture f;
    f.width = 3;
    f.height = 2;
    // File rows: bottom row first, blue-green-red; rows of 9 bytes padded to 12.
    f.file_rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {11, 12, 13, 14, 15, 16, 17, 18, 19}};
    WriteBytes("bottom_up.bmp", MakeBmp(f));
    // Two rows of 9 bytes padded to 12, after 54 bytes of headers: 78 bytes in all.
    ASSERT_EQ(zvtest::ReadFile("bottom_up.bmp").size(), 14u + 40u + 24u);

    zvimage image;
    ASSERT_EQ(image.LoadBmp(Path("bottom_up.bmp"), true, false), 1);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.channels, 3u);
    EXPECT_EQ(image.bits_per_channel, 8u);
    // With top_down, the second file row, which is the picture's top, comes first, and each
    // blue-green-red triple becomes red-green-blue: 11,12,13 becomes 13,12,11.
    EXPECT_EQ(Pixels(image), (bytes{13, 12, 11, 16, 15, 14, 19, 18, 17, 3, 2, 1, 6, 5, 4, 9, 8, 7}));

    // Without top_down the rows follow file order, bottom row first.
    ASSERT_EQ(image.LoadBmp(Path("bottom_up.bmp"), false, false), 1);
    EXPECT_EQ(Pixels(image), (bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
}

TEST(ZvImageBmp, NegativeHeightIsFlippedForBottomUpStorage)
{
    bmp_fixture f;
    f.width = 1;
    f.height = -3;  // top row first in the file
    f.file_rows = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    WriteBytes("top_down.bmp", MakeBmp(f));

    zvimage image;
    ASSERT_EQ(image.LoadBmp(Path("top_down.bmp"), false, false), 1);
    EXPECT_EQ(image.height, 3u);
    // Stored bottom row first, so the file's last row {7,8,9} comes first as 9,8,7. The height is
    // reported as positive.
    EXPECT_EQ(Pixels(image), (bytes{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    ASSERT_EQ(image.LoadBmp(Path("top_down.bmp"), true, false), 1);
    EXPECT_EQ(Pixels(image), (bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(ZvImageBmp, ThirtyTwoBitBitFieldsReadAsBgraWhateverTheMasks)
{
    // Both the 40-byte and the 108-byte header are accepted; with 108 the masks start at 14+108.
    for (uint32 header : {40u, 108u})
    {
        bmp_fixture f;
        f.width = 2;
        f.height = 1;
        f.bit_count = 32;
        f.compression = 3;
        f.header_size = header;
        f.file_rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
        WriteBytes("fields.bmp", MakeBmp(f));
        zvimage image;
        ASSERT_EQ(image.LoadBmp(Path("fields.bmp"), true, false), 1) << header;
        EXPECT_EQ(image.channels, 4u);
        // Each 4-byte group is read as blue-green-red-alpha, so {1,2,3,4} gives 3,2,1,4, although
        // the masks MakeBmp wrote claim the other order.
        EXPECT_EQ(Pixels(image), (bytes{3, 2, 1, 4, 7, 6, 5, 8})) << header;
    }
}

TEST(ZvImageBmp, FailuresGiveTheirCodesAndLines)
{
    bmp_fixture eight;
    eight.width = 4;
    eight.height = 1;
    eight.bit_count = 8;
    eight.file_rows = {{0, 1, 2, 3}};
    WriteBytes("eight.bmp", MakeBmp(eight));

    // Keeps a 24-bit count, so only the compression field can make it fail.
    bmp_fixture rle = eight;
    rle.bit_count = 24;
    rle.compression = 1;
    WriteBytes("rle.bmp", MakeBmp(rle));

    bmp_fixture os2 = eight;
    // A 12-byte header on an 8-bit file: the expected result is -3 for the header, not -4 for the
    // bit count.
    os2.header_size = 12;
    WriteBytes("os2.bmp", MakeBmp(os2));

    bmp_fixture short_rows;
    short_rows.width = 2;
    short_rows.height = 3;
    // 2x3 with one row given. Each 24-bit row is (48+31)/32*4 = 8 bytes, so row 0 reads and row 1
    // fails.
    short_rows.file_rows = {{1, 2, 3, 4, 5, 6}};
    bytes cut = MakeBmp(short_rows);
    cut.resize(cut.size() - 1);  // first row too short by a byte... but 2 more rows promised
    WriteBytes("short.bmp", MakeBmp(short_rows));
    WriteBytes("cut.bmp", cut);

    bmp_fixture huge;
    // 60000x60000 at 24 bits is 180000 bytes per row. Only one row is present, so the expected
    // failure is reading row 1, not the size.
    huge.width = 60000;
    huge.height = 60000;
    huge.file_rows = {bytes(180000, 1)};
    WriteBytes("huge.bmp", MakeBmp(huge));

    // Starts with "PK" instead of "BM".
    WriteBytes("not.bmp", bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    struct Case
    {
        const char* file;
        int32 result;
        const char* line;
    };
    // Result codes: -2 open, -3 not a bmp or old header, -4 bit count, -5 compression, -6 row
    // read.
    const Case cases[] = {
        {"missing.bmp", -2, "(unable to open file)\n"},
        {"not.bmp", -3, "(not a bmp)\n"},
        {"os2.bmp", -3, "(os21 bmp format not supported)\n"},
        {"eight.bmp", -4, "(cannot load bmp with bit count 8)\n"},
        {"rle.bmp", -5, "(compressed bmp not supported)\n"},
        {"short.bmp", -6, "(scanline 1: read error)\n"},
        {"cut.bmp", -6, "(scanline 0: read error)\n"},
        {"huge.bmp", -6, "(scanline 1: read error)\n"},
    };
    for (const Case& c : cases)
    {
        const image_log log("bmp_failure");
        // A filled, named image, to see that a failed load clears the pixels and sizes but keeps
        // the name.
        zvimage image(2, 2, 3, 8, zvstring("kept name"));
        EXPECT_EQ(image.LoadBmp(Path(c.file), true, false), c.result) << c.file;
        EXPECT_EQ(log.Count(std::string("ERROR:  ") + c.line), 1) << c.file << "\n" << log.Text();
        // The image is cleared first; its name stays.
        EXPECT_EQ(image.pixels.count, 0) << c.file;
        EXPECT_EQ(image.width, 0u) << c.file;
        EXPECT_EQ(zvtest::Narrow(image.name), "kept name");
    }
}

TEST(ZvImageBmp, VerboseLines)
{
    bmp_fixture f;
    f.width = 1;
    f.height = 1;
    f.bit_count = 32;
    f.file_rows = {{1, 2, 3, 4}};
    WriteBytes("verbose.bmp", MakeBmp(f));
    const image_log log("bmp_verbose");
    zvimage image;
    ASSERT_EQ(image.LoadBmp(Path("verbose.bmp"), true, true), 1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvimage");
    // A verbose load logs one line: the bit count, then w x h x channels x bits, then "ok". The
    // quiet call below logs nothing.
    EXPECT_EQ(lines[0].text, "loading bmp 'verbose.bmp'=(32 bit) (1x1x4x8) ok");

    const image_log quiet("bmp_quiet");
    ASSERT_EQ(image.LoadBmp(Path("verbose.bmp"), true, false), 1);
    EXPECT_EQ(quiet.Text(), "");
}

// =========================== png ===========================

TEST(ZvImagePng, SixteenBitRgbGivesLittleEndianSamples)
{
    png_fixture f;
    f.width = 2;
    f.height = 1;
    f.depth = 16;
    // Samples are big-endian in the file: 0x12,0x34 is the value 0x1234.
    f.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x00, 0x01, 0xFF, 0x00, 0x80, 0x08}};
    WritePng("rgb16.png", f);
    zvimage image;
    ASSERT_EQ(image.LoadPng(Path("rgb16.png"), true, false), 1);
    EXPECT_EQ(image.channels, 3u);
    EXPECT_EQ(image.bits_per_channel, 16u);
    // Each 16-bit sample is stored low byte first, so the file bytes 0x12,0x34 become 0x34,0x12.
    EXPECT_EQ(Pixels(image), (bytes{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0x01, 0x00, 0x00, 0xFF, 0x08, 0x80}));
}

TEST(ZvImagePng, PaletteGivesRgbAndTransparencyAddsAlpha)
{
    png_fixture f;
    f.width = 3;
    f.height = 1;
    f.depth = 4;
    f.color = PNG_COLOR_TYPE_PALETTE;
    f.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    // Indices are 4 bits each, two per byte, high nibble first: 0x12 gives 1 and 2, and 0x00 gives
    // 0 followed by a fill nibble.
    f.rows = {{0x12, 0x00}};  // indices 1, 2, 0
    WritePng("palette.png", f);
    // tRNS gives index 0 alpha 0 and index 1 alpha 128; index 2 lies past the list and so is
    // opaque.
    f.trns_alpha = {0, 128};  // index 2 has no entry: opaque
    WritePng("palette_trns.png", f);

    zvimage image;
    ASSERT_EQ(image.LoadPng(Path("palette.png"), true, false), 1);
    EXPECT_EQ(image.channels, 3u);
    EXPECT_EQ(image.bits_per_channel, 8u);
    EXPECT_EQ(Pixels(image), (bytes{40, 50, 60, 70, 80, 90, 10, 20, 30}));

    ASSERT_EQ(image.LoadPng(Path("palette_trns.png"), true, false), 1);
    EXPECT_EQ(image.channels, 4u);
    // The pixels, in index order 1, 2, 0, carry alpha 128, 255 and 0.
    EXPECT_EQ(Pixels(image), (bytes{40, 50, 60, 128, 70, 80, 90, 255, 10, 20, 30, 0}));
}

TEST(ZvImagePng, LowBitGreyExpandsToEightBits)
{
    png_fixture one;
    one.width = 10;
    one.height = 1;
    one.depth = 1;
    one.color = PNG_COLOR_TYPE_GRAY;
    // Ten 1-bit samples: 1,0,1,1,0,0,0,0 and then 0,1; the remaining bits of the second byte are
    // fill.
    one.rows = {{0b10110000, 0b01000000}};
    WritePng("grey1.png", one);
    zvimage image;
    ASSERT_EQ(image.LoadPng(Path("grey1.png"), true, false), 1);
    EXPECT_EQ(image.channels, 1u);
    EXPECT_EQ(image.bits_per_channel, 8u);
    // 1-bit values 0 and 1 widen to 0 and 255.
    EXPECT_EQ(Pixels(image), (bytes{255, 0, 255, 255, 0, 0, 0, 0, 0, 255}));

    png_fixture two = one;
    two.depth = 2;
    two.width = 4;
    // Four 2-bit samples 0,1,2,3, each scaled by 85 to 0,85,170,255. Grey value 2 is the
    // transparent one, so only it gets alpha 0.
    two.rows = {{0b00011011}};
    two.trns_grey = 2;
    WritePng("grey2_trns.png", two);
    ASSERT_EQ(image.LoadPng(Path("grey2_trns.png"), true, false), 1);
    EXPECT_EQ(image.channels, 2u);
    EXPECT_EQ(Pixels(image), (bytes{0, 255, 85, 255, 170, 0, 255, 255}));
}

TEST(ZvImagePng, RowOrderFollowsTheFlagAndInterlacingIsResolved)
{
    png_fixture f = RgbPng();
    WritePng("rgb.png", f);
    f.interlaced = true;
    WritePng("rgb_interlaced.png", f);
    bytes top_down;
    // The rows joined in top-first order, for comparison with both reads.
    for (const bytes& r : f.rows)
        top_down.insert(top_down.end(), r.begin(), r.end());
    for (const char* file : {"rgb.png", "rgb_interlaced.png"})
    {
        zvimage image;
        ASSERT_EQ(image.LoadPng(Path(file), true, false), 1) << file;
        EXPECT_EQ(Pixels(image), top_down) << file;
        ASSERT_EQ(image.LoadPng(Path(file), false, false), 1) << file;
        // Rows are 4 pixels * 3 bytes = 12. A bottom-up read must give the top-down bytes with the
        // rows reversed, interlaced or not.
        EXPECT_EQ(Pixels(image), Flipped(top_down, 12)) << file;
    }
}

TEST(ZvImagePng, OpenAndSignatureFailures)
{
    // Two bytes are too short for the 8-byte signature; the GIF header can be read but does not
    // match.
    WriteBytes("two_bytes.png", bytes{0x89, 'P'});
    WriteBytes("gif.png", bytes{'G', 'I', 'F', '8', '9', 'a'});
    struct Case
    {
        const char* file;
        int32 result;
        std::string line;
    };
    const Case cases[] = {
        {"absent.png", -2, "(loading png 'absent.png'= open failed)\n"},
        {"two_bytes.png", -3, "(loading png 'two_bytes.png'= unable to read signature)\n"},
        {"gif.png", -4, "(loading png 'gif.png'= not a png type)\n"},
    };
    for (const Case& c : cases)
    {
        const image_log log("png_open");
        zvimage image;
        EXPECT_EQ(image.LoadPng(Path(c.file), true, false), c.result);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << log.Text();
        // These failures are logged under the "zvfile_properties" tag, not "zvimage".
        EXPECT_EQ(lines[0].tag, "zvfile_properties");
        EXPECT_EQ(lines[0].text + "\n", "ERROR:  " + c.line);
    }
}

TEST(ZvImagePng, BrokenFilesFailWithoutEndingTheProcess)
{
    png_fixture f = RgbPng();
    f.width = 64;
    f.height = 64;
    // A 64x64 RGB picture of Pattern bytes, so the compressed data is long enough for the byte
    // offsets used below.
    f.rows.assign(64, Pattern(64 * 3, 5));
    WritePng("good.png", f);
    const std::string good = zvtest::ReadFile("good.png");
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);

    std::string bad_crc = good;
    // 10 bytes past the start of "IDAT" lies inside the chunk data, so flipping bits there leaves
    // a checksum that no longer matches.
    bad_crc[idat + 10] = char(bad_crc[idat + 10] ^ 0x55);
    zvtest::WriteFile("bad_crc.png", bad_crc);
    // Cut 30 bytes into IDAT, before the image data and the end chunk are complete.
    zvtest::WriteFile("truncated.png", good.substr(0, idat + 30));
    // 20 bytes hold the 8-byte signature, the IHDR length and type, and half of its width field.
    zvtest::WriteFile("header_only.png", good.substr(0, 20));
    // Offset 16 is the start of the IHDR data (8 signature + 4 length + 4 type), and 8 more skips
    // width and height.
    std::string bad_ihdr = good;
    bad_ihdr[16 + 8] = 7;  // bit depth 7, and the checksum no longer fits either
    zvtest::WriteFile("bad_ihdr.png", bad_ihdr);

    for (const char* file : {"bad_crc.png", "truncated.png", "header_only.png", "bad_ihdr.png"})
    {
        const image_log log("png_broken");
        // A 1x1 picture holding 42 shows that a failed png load replaces nothing, unlike the bmp
        // loader, which clears first.
        zvimage image(1, 1, 1, 8, zvstring("before"));
        image.pixels[0] = 42;
        const int32 result = image.LoadPng(Path(file), true, false);
        EXPECT_LT(result, 0) << file;
        // Each broken file logs exactly one library error line.
        EXPECT_EQ(log.Count("ERROR:  (error loading png -> "), 1) << file << "\n" << log.Text();
        // A failed read leaves the earlier picture as it was.
        EXPECT_EQ(image.width, 1u) << file;
        EXPECT_EQ(Pixels(image), bytes{42}) << file;
    }
    // The process is still here, and the library still works for a good file.
    zvimage image;
    EXPECT_EQ(image.LoadPng(Path("good.png"), true, false), 1);
    EXPECT_EQ(image.width, 64u);
}

TEST(ZvImagePng, VerboseLines)
{
    WritePng("verbose.png", RgbPng());
    const image_log log("png_verbose");
    zvimage image;
    ASSERT_EQ(image.LoadPng(Path("verbose.png"), true, true), 1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvimage");
    // The verbose png line gives w x h x channels x bits, then "ok".
    EXPECT_EQ(lines[0].text, "loading png 'verbose.png' = (4x3x3x8) ok");
}

TEST(ZvImagePng, SaveRoundTripsEveryLayout)
{
    // 4 channel counts x 2 depths x 2 interlace modes x 2 row orders x 2 quick modes = 64 round
    // trips.
    for (uint32 channels = 1; channels <= 4; ++channels)
        for (uint32 bits : {8u, 16u})
            for (bool interlaced : {false, true})
                for (bool top_down : {false, true})
                    for (bool quick : {false, true})
                    {
                        const uint32 w = 5;
                        const uint32 h = 4;
                        zvimage image(w, h, channels, bits, zvstring("saved"));
                        // Seeding with channels*3+bits gives each layout its own bytes.
                        const bytes pattern = Pattern(size_t(image.pixels.count), channels * 3 + bits);
                        std::memcpy(image.pixels.items, pattern.data(), pattern.size());
                        const std::string trace = std::to_string(channels) + "x" + std::to_string(bits) +
                                                  (interlaced ? " interlaced" : "") + (top_down ? " top-down" : "") +
                                                  (quick ? " quick" : "");
                        ASSERT_EQ(image.SavePng(Path("saved.png"), interlaced, top_down, false, quick), 1) << trace;

                        zvimage back;
                        // Reading back with the same top_down flag used for saving must give the
                        // stored bytes unchanged.
                        ASSERT_EQ(back.LoadPng(Path("saved.png"), top_down, false), 1) << trace;
                        EXPECT_EQ(back.width, w);
                        EXPECT_EQ(back.height, h);
                        EXPECT_EQ(back.channels, channels) << trace;
                        EXPECT_EQ(back.bits_per_channel, bits) << trace;
                        EXPECT_EQ(Pixels(back), pattern) << trace;
                    }
}

TEST(ZvImagePng, SavedFileStartsWithThePictureTopRow)
{
    // Independent reader: libpng's simplified API, grey 16-bit rows top first (big-endian in the file).
    for (bool top_down : {false, true})
    {
        zvimage image(2, 2, 1, 16, zvstring("g"));
        const uint16 samples[4] = {0x0102, 0x0304, 0xA0B0, 0xC0D0};
        std::memcpy(image.pixels.items, samples, 8);  // stored rows: {0x0102, 0x0304}, {0xA0B0, 0xC0D0}
        // Four-argument form; quick keeps its default.
        ASSERT_EQ(image.SavePng(Path("order.png"), false, top_down, false), 1);
        bytes decoded;
        uint32 w = 0;
        uint32 h = 0;
        ASSERT_TRUE(ReadPngIndependently("order.png", PNG_FORMAT_LINEAR_Y, decoded, w, h));
        ASSERT_EQ(decoded.size(), 8u);
        uint16 first = 0;
        std::memcpy(&first, decoded.data(), 2);
        // The simplified reader gives linear values; only their order matters here.
        uint16 third = 0;
        std::memcpy(&third, decoded.data() + 4, 2);
        // A top-down save writes stored row 0 first, so the first decoded value (from 0x0102) is
        // below the third (from 0xA0B0). A bottom-up save writes stored row 1 first, which
        // reverses that.
        if (top_down)
            EXPECT_LT(first, third);
        else
            EXPECT_GT(first, third);
    }
    const std::string file = zvtest::ReadFile("order.png");
    ASSERT_GT(file.size(), 33u);
    // Byte 24 is the IHDR bit depth (8 signature + 4 length + 4 type + 8 for width and height);
    // 16-bit samples stay 16-bit in the file.
    EXPECT_EQ(uint8(file[24]), 16);  // bit depth in the header
}

TEST(ZvImagePng, SaveFailures)
{
    struct Case
    {
        zvimage image;
        const char* path;
        int32 result;
        std::string line;
        const char* tag;
    };
    // Codes: -1 for an empty image, -2 when the file cannot be opened, -5 for a channel count
    // outside 1 to 4. The first two log under "zvfile_properties", the last under "zvimage".
    Case cases[] = {
        {zvimage(), "empty.png", -1, "(saving png 'empty.png': empty image)\n", "zvfile_properties"},
        {zvimage(2, 2, 3, 8, zvstring("x")), "no_folder/x.png", -2, "(saving png 'no_folder/x.png': open failed\n",
         "zvfile_properties"},
        {zvimage(2, 2, 5, 8, zvstring("x")), "five.png", -5, "(saving png 'five.png': unknown/unsupported type (5))\n",
         "zvimage"},
    };
    for (Case& c : cases)
    {
        const image_log log("png_save_failure");
        EXPECT_EQ(c.image.SavePng(Path(c.path), false, true, false), c.result) << c.path;
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << log.Text();
        EXPECT_EQ(lines[0].tag, c.tag);
        EXPECT_EQ(lines[0].text + "\n", "ERROR:  " + c.line);
    }

    // A library error (here: a depth png cannot hold) ends the call with a failure.
    const image_log log("png_save_depth");
    // 32 bits per channel is more than png can hold; the library error ends the call with a
    // negative result and one logged line.
    const zvimage wide(2, 2, 1, 32, zvstring("x"));
    EXPECT_LT(wide.SavePng(Path("wide.png"), false, true, false), 0);
    EXPECT_EQ(log.Count("ERROR:  (error loading png -> "), 1) << log.Text();
}

TEST(ZvImagePng, SaveToAFullDiskFails)
{
    // /dev/full opens but every write to it fails with no space left, so the save can only fail
    // while writing.
    if (!Exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const image_log log("png_save_full");
    zvimage image(64, 64, 4, 8, zvstring("x"));
    std::memcpy(image.pixels.items, Pattern(size_t(image.pixels.count), 1).data(), size_t(image.pixels.count));
    EXPECT_LT(image.SavePng(Path("/dev/full"), false, true, true), 0);
    // No line may end in "ok" after a failed write.
    EXPECT_EQ(log.Count("ok\n"), 0) << log.Text();
}

TEST(ZvImagePng, SaveVerboseLines)
{
    const image_log log("png_save_verbose");
    const zvimage image(2, 1, 4, 8, zvstring("x"));
    ASSERT_EQ(image.SavePng(Path("v.png"), false, true, true), 1);
    ASSERT_EQ(image.SavePng(Path("v.png"), true, true, true), 1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvimage");
    // The non-interlaced call is logged with "(no compression)", the interlaced one with
    // "(interlaced)".
    EXPECT_EQ(lines[0].text, "saving png 'v.png'=(w=2 h=1 c=4 bpc=8) (no compression) ok");
    EXPECT_EQ(lines[1].text, "saving png 'v.png'=(w=2 h=1 c=4 bpc=8) (interlaced) ok");
}

// =========================== jpg ===========================

TEST(ZvImageJpg, ColourAndGreyFilesWithRowOrder)
{
    // jpg is lossy, so these checks use thresholds rather than exact bytes.
    WriteJpg("colour.jpg", 16, 16, 3, RedOverBlue());
    zvimage image;
    ASSERT_EQ(image.LoadJpg(Path("colour.jpg"), true, false), 1);
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 16u);
    EXPECT_EQ(image.channels, 3u);
    EXPECT_EQ(image.bits_per_channel, 8u);
    ASSERT_EQ(image.pixels.count, 16 * 16 * 3);
    // Index 2 is the blue of the top-left pixel. 15*48 is the first byte of the last row, at 16
    // pixels * 3 bytes per row.
    EXPECT_GT(image.pixels[0], 200);  // top-left red
    EXPECT_LT(image.pixels[2], 60);
    EXPECT_GT(image.pixels[15 * 48 + 2], 200);  // bottom-left blue

    ASSERT_EQ(image.LoadJpg(Path("colour.jpg"), false, false), 1);
    // Read bottom-up, the first row is blue and the last row red.
    EXPECT_GT(image.pixels[2], 200);  // first stored row is the bottom (blue) row
    EXPECT_GT(image.pixels[15 * 48 + 0], 200);

    bytes grey(8 * 4);
    // The first 16 samples, two rows of 8, are 240 and the rest 16; a tolerance of 8 allows for
    // compression loss.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = i < 16 ? 240 : 16;
    WriteJpg("grey.jpg", 8, 4, 1, grey);
    ASSERT_EQ(image.LoadJpg(Path("grey.jpg"), true, false), 1);
    EXPECT_EQ(image.channels, 1u);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_NEAR(image.pixels[0], 240, 8);
    EXPECT_NEAR(image.pixels[31], 16, 8);
}

TEST(ZvImageJpg, OpenFailureLineOnlyWhenVerbose)
{
    zvimage image;
    {
        const image_log log("jpg_open_quiet");
        // A missing file gives -1 and, when not verbose, no log line at all.
        EXPECT_EQ(image.LoadJpg(Path("absent.jpg"), true, false), -1);
        EXPECT_EQ(log.Text(), "");
    }
    const image_log log("jpg_open_verbose");
    EXPECT_EQ(image.LoadJpg(Path("absent.jpg"), true, true), -1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    // With verbose, the error continues the "loading jpg" text on the same line.
    EXPECT_EQ(lines[0].text, "loading jpg absent.jpg=ERROR:  jpeg open failed");
}

TEST(ZvImageJpg, BrokenFilesFailWithoutEndingTheProcess)
{
    WriteJpg("good.jpg", 16, 16, 3, RedOverBlue());
    const std::string good = zvtest::ReadFile("good.jpg");
    // Finds the baseline frame marker FF C0.
    const size_t sof = good.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);

    // After the marker come length (2 bytes), precision (1), height (2) and width (2), so the
    // component count sits at sof+9.
    std::string no_components = good;
    no_components[sof + 9] = 0;  // component count in the frame header
    zvtest::WriteFile("no_components.jpg", no_components);
    zvtest::WriteFile("not_jpeg.jpg", "this is text, not a picture");
    // 40 bytes end before any compressed data.
    zvtest::WriteFile("header_cut.jpg", good.substr(0, 40));

    for (const char* file : {"no_components.jpg", "not_jpeg.jpg", "header_cut.jpg"})
    {
        const image_log log("jpg_broken");
        zvimage image(1, 1, 1, 8, zvstring("before"));
        image.pixels[0] = 42;
        EXPECT_LT(image.LoadJpg(Path(file), true, false), 0) << file;
        EXPECT_EQ(log.Count("ERROR:  (error loading jpg -> "), 1) << file << "\n" << log.Text();
        // As with png, a failed jpg load leaves the earlier picture in place.
        EXPECT_EQ(Pixels(image), bytes{42}) << file;
    }
    zvimage image;
    EXPECT_EQ(image.LoadJpg(Path("good.jpg"), true, false), 1);
}

TEST(ZvImageJpg, VerboseLines)
{
    WriteJpg("v.jpg", 16, 16, 3, RedOverBlue());
    const image_log log("jpg_verbose");
    zvimage image;
    ASSERT_EQ(image.LoadJpg(Path("v.jpg"), true, true), 1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvimage");
    // The jpg verbose line has no quotes and no bits field.
    EXPECT_EQ(lines[0].text, "loading jpg v.jpg=(16x16x3) ok");
}

// =========================== tif ===========================

TEST(ZvImageTif, StripedFilesAreReadAsStored)
{
    struct Case
    {
        uint16 samples;
        uint16 bits;
        uint16 compression;
    };
    // Striped files at 8 and 16 bits, with no compression, LZW and deflate.
    const Case cases[] = {{1, 8, COMPRESSION_NONE}, {2, 8, COMPRESSION_LZW}, {3, 8, COMPRESSION_NONE},
                          {3, 16, COMPRESSION_NONE}, {3, 16, COMPRESSION_ADOBE_DEFLATE}, {1, 16, COMPRESSION_LZW}};
    for (const Case& c : cases)
    {
        tif_fixture f;
        f.width = 5;
        f.height = 3;
        f.samples = c.samples;
        f.bits = c.bits;
        f.compression = c.compression;
        // 5x3 pixels of samples*bits/8 bytes each: 3 samples at 16 bits give 90 bytes.
        f.pixels = Pattern(size_t(5) * 3 * c.samples * c.bits / 8, c.samples);
        WriteTif("striped.tif", f);
        const std::string trace = std::to_string(c.samples) + "x" + std::to_string(c.bits);

        zvimage image;
        ASSERT_EQ(image.LoadTif(Path("striped.tif"), true, false), 1) << trace;
        EXPECT_EQ(image.width, 5u);
        EXPECT_EQ(image.height, 3u);
        EXPECT_EQ(image.channels, c.samples);
        EXPECT_EQ(image.bits_per_channel, c.bits);
        // 16-bit samples come back in the byte order they were written in, with no swap.
        EXPECT_EQ(Pixels(image), f.pixels) << trace;
        ASSERT_EQ(image.LoadTif(Path("striped.tif"), false, false), 1) << trace;
        // A bottom-up read reverses rows of 5*samples*bits/8 bytes.
        EXPECT_EQ(Pixels(image), Flipped(f.pixels, size_t(5) * c.samples * c.bits / 8)) << trace;
    }
}

TEST(ZvImageTif, FourEightBitSamplesGoThroughTheRgbaReader)
{
    tif_fixture f;
    f.width = 3;
    f.height = 2;
    f.samples = 4;
    f.pixels = Pattern(24, 9);  // alpha of all kinds: without an extra-samples tag nothing is premultiplied
    WriteTif("rgba.tif", f);
    zvimage image;
    ASSERT_EQ(image.LoadTif(Path("rgba.tif"), true, false), 1);
    EXPECT_EQ(image.channels, 4u);
    EXPECT_EQ(Pixels(image), f.pixels);
    ASSERT_EQ(image.LoadTif(Path("rgba.tif"), false, false), 1);
    // Rows of 3 pixels * 4 bytes = 12.
    EXPECT_EQ(Pixels(image), Flipped(f.pixels, 12));
}

TEST(ZvImageTif, LibraryWarningsAreLinesOfTheirOwn)
{
    // Four samples of colour without an extra-samples tag: the library warns while it reads.
    tif_fixture f;
    f.width = 3;
    f.height = 2;
    f.samples = 4;
    f.pixels = Pattern(24, 5);
    WriteTif("unnamed_alpha.tif", f);
    const image_log log("tif_warning");
    zvimage image;
    ASSERT_EQ(image.LoadTif(Path("unnamed_alpha.tif"), true, true), 1);
    const auto lines = log.Lines();
    // The warning goes in parentheses after the "loading tif" text and ends that line; the size
    // and "ok" follow on a second line.
    ASSERT_EQ(lines.size(), 2u) << log.Text();
    EXPECT_EQ(lines[0].text.rfind("loading tif 'unnamed_alpha.tif'=(WARNING:  ", 0), 0u) << log.Text();
    EXPECT_EQ(lines[0].text.back(), ')') << log.Text();
    EXPECT_EQ(lines[1].text, "(3x2x4x8) ok") << log.Text();
}

TEST(ZvImageTif, TiledEightBitFilesCoverPartialTiles)
{
    // 20x18 with 16-pixel tiles needs 2x2 tiles, three of them partial, for each sample count.
    for (uint16 samples : {1, 2, 3, 4})
    {
        tif_fixture f;
        f.width = 20;
        f.height = 18;
        f.samples = samples;
        f.tile = 16;
        // Two- and four-sample files mark their last sample as straight alpha.
        f.extra_alpha = samples == 2 || samples == 4;
        f.pixels = Pattern(size_t(20) * 18 * samples, samples);
        if (f.extra_alpha)
            for (size_t i = samples - 1; i < f.pixels.size(); i += samples)
                f.pixels[i] = 255;
        WriteTif("tiled.tif", f);
        zvimage image;
        ASSERT_EQ(image.LoadTif(Path("tiled.tif"), true, false), 1) << samples;
        EXPECT_EQ(image.channels, samples);
        EXPECT_EQ(image.bits_per_channel, 8u);
        EXPECT_EQ(Pixels(image), f.pixels) << samples;
        ASSERT_EQ(image.LoadTif(Path("tiled.tif"), false, false), 1) << samples;
        EXPECT_EQ(Pixels(image), Flipped(f.pixels, size_t(20) * samples)) << samples;
    }
}

TEST(ZvImageTif, TiledSixteenBitFileIsRefused)
{
    tif_fixture f;
    f.width = 20;
    f.height = 20;
    f.samples = 3;
    f.bits = 16;
    f.tile = 16;
    f.pixels = Pattern(size_t(20) * 20 * 6, 2);
    WriteTif("tiled16.tif", f);
    const image_log log("tif_tiled16");
    zvimage image(1, 1, 1, 8, zvstring("x"));
    // A tiled 16-bit file is refused with -2. The message gives the tile size and w x h x channels
    // x bits, and the earlier pixels are dropped.
    EXPECT_EQ(image.LoadTif(Path("tiled16.tif"), true, false), -2);
    EXPECT_EQ(log.Count("ERROR:  (unsupported tiled tif 'tiled16.tif' -> (tile 16x16) (20x20x3x16))\n"), 1)
        << log.Text();
    EXPECT_EQ(image.pixels.count, 0);
}

TEST(ZvImageTif, BrokenFilesFail)
{
    tif_fixture f;
    f.width = 64;
    f.height = 64;
    f.samples = 3;
    f.compression = COMPRESSION_LZW;
    f.pixels = Pattern(size_t(64) * 64 * 3, 4);
    WriteTif("lzw.tif", f);
    const std::string good = zvtest::ReadFile("lzw.tif");
    // The strips sit between the 8-byte header and the directory at the end.
    std::string scrambled = good;
    // Bytes 200 to 1999 become 0xFF. This corrupts the strip data while the directory at the end
    // stays readable, so the file opens and the read fails with -5.
    for (size_t i = 200; i < 2000 && i < scrambled.size(); ++i)
        scrambled[i] = char(0xFF);
    zvtest::WriteFile("scrambled.tif", scrambled);
    zvtest::WriteFile("text.tif", "II*\0 not really a tiff at all");
    // The header points its directory at 0xFFF0, far past an 8-byte file; the length argument
    // keeps the bytes after the embedded zero.
    zvtest::WriteFile("no_directory.tif", std::string("II*\0\xF0\xFF\x00\x00", 8));

    struct Case
    {
        const char* file;
        int32 result;
    };
    // A file that will not open or has no usable directory gives -1, while a readable directory
    // with bad data gives -5. Each case logs one "failed" line and leaves no pixels.
    for (const Case& c : {Case{"absent.tif", -1}, Case{"text.tif", -1}, Case{"no_directory.tif", -1},
                          Case{"scrambled.tif", -5}})
    {
        const image_log log("tif_broken");
        zvimage image(1, 1, 1, 8, zvstring("x"));
        EXPECT_EQ(image.LoadTif(Path(c.file), true, false), c.result) << c.file << "\n" << log.Text();
        EXPECT_EQ(image.pixels.count, 0) << c.file;
        EXPECT_EQ(log.Count(std::string("(loading tif '") + c.file + "' failed\n"), 1) << log.Text();
    }
    zvimage image;
    // The intact file still reads exactly after all the failures.
    EXPECT_EQ(image.LoadTif(Path("lzw.tif"), true, false), 1);
    EXPECT_EQ(Pixels(image), f.pixels);
}

TEST(ZvImageTif, LibraryMessagesAreLoggedAndUnknownTagWarningsDropped)
{
    // A 1 x 1 grey file by hand with a private tag 65000 the library does not know.
    bytes b(8, 0);
    // "II" and 42 mark a little-endian TIFF, and the first directory starts at offset 8.
    b[0] = 'I';
    b[1] = 'I';
    b[2] = 42;
    Put32(b, 4, 8);
    struct Entry
    {
        uint16 tag;
        uint16 type;
        uint32 value;
    };
    // Tags are in ascending order, as TIFF directories require: width, length, bits, compression,
    // photometric 1, strip offset, samples, rows per strip, byte count, then 65000. Types 3 and 4
    // are SHORT and LONG.
    const Entry entries[] = {{256, 4, 1}, {257, 4, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                             {273, 4, 0}, {277, 3, 1}, {278, 4, 1}, {279, 4, 1}, {65000, 4, 7}};
    const uint32 count = uint32(std::size(entries));
    // The pixel byte follows the 8-byte header, the 2-byte entry count, 12 bytes per entry and the
    // 4-byte next-directory offset: 8+2+10*12+4 = 134.
    const uint32 data_offset = 8 + 2 + count * 12 + 4;
    bytes ifd(2 + count * 12 + 4, 0);
    Put16(ifd, 0, count);
    for (uint32 i = 0; i < count; ++i)
    {
        Put16(ifd, 2 + i * 12, entries[i].tag);
        Put16(ifd, 4 + i * 12, entries[i].type);
        // Every entry has count 1, so its value fits inline in the entry's last 4 bytes.
        Put32(ifd, 6 + i * 12, 1);
        // The strip-offset entry points at the pixel byte; every other entry carries its listed
        // value.
        Put32(ifd, 10 + i * 12, entries[i].tag == 273 ? data_offset : entries[i].value);
    }
    b.insert(b.end(), ifd.begin(), ifd.end());
    // The single grey pixel, 77.
    b.push_back(77);
    WriteBytes("unknown_tag.tif", b);

    const image_log log("tif_unknown_tag");
    zvimage image;
    ASSERT_EQ(image.LoadTif(Path("unknown_tag.tif"), true, false), 1);
    EXPECT_EQ(Pixels(image), bytes{77});
    // The warning about the unknown tag is dropped, so no WARNING reaches the log.
    EXPECT_EQ(log.Count("WARNING"), 0) << log.Text();

    // Without the private tag's harmless warning, a real error reaches the log as an information line.
    const image_log errors("tif_errors");
    zvtest::WriteFile("bad.tif", std::string("II*\0\xF0\xFF\x00\x00", 8));
    EXPECT_EQ(image.LoadTif(Path("bad.tif"), true, false), -1);
    // Library errors are logged inside "(ERROR:  ..." text, and at least one is expected here.
    EXPECT_GE(errors.Count("(ERROR:  "), 1) << errors.Text();
}

TEST(ZvImageTif, VerboseLines)
{
    tif_fixture f;
    f.width = 2;
    f.height = 2;
    f.samples = 3;
    f.pixels = Pattern(12, 1);
    WriteTif("v.tif", f);
    // The same pixels, tiled at 16 in a second file, so the verbose line for tiled files can be
    // checked.
    f.tile = 16;
    WriteTif("vt.tif", f);
    const image_log log("tif_verbose");
    zvimage image;
    ASSERT_EQ(image.LoadTif(Path("v.tif"), true, true), 1);
    ASSERT_EQ(image.LoadTif(Path("vt.tif"), true, true), 1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvimage");
    EXPECT_EQ(lines[0].text, "loading tif 'v.tif'=(2x2x3x8) ok");
    // Tiled reads add "(tiled tif 16x16)" before the size.
    EXPECT_EQ(lines[1].text, "loading tif 'vt.tif'=(tiled tif 16x16) (2x2x3x8) ok");
}

TEST(ZvImageTif, SaveRoundTripsEveryLayoutAndCompression)
{
    // 4 channel counts x 2 depths x 3 compressions x 2 row orders = 48 round trips.
    for (uint32 channels = 1; channels <= 4; ++channels)
        for (uint32 bits : {8u, 16u})
            for (int32 compression : {0, 1, 2})
                for (bool top_down : {false, true})
                {
                    zvimage image(7, 5, channels, bits, zvstring("t"));
                    const bytes pattern = Pattern(size_t(image.pixels.count), channels + bits);
                    std::memcpy(image.pixels.items, pattern.data(), pattern.size());
                    const bytes stored = Pixels(image);
                    const std::string trace = std::to_string(channels) + "x" + std::to_string(bits) + " c" +
                                              std::to_string(compression) + (top_down ? " top-down" : "");
                    ASSERT_EQ(image.SaveTif(Path("saved.tif"), compression, top_down), 1) << trace;

                    TIFF* tif = TIFFOpen("saved.tif", "r");
                    ASSERT_NE(tif, nullptr) << trace;
                    uint16 tag = 0;
                    TIFFGetField(tif, TIFFTAG_COMPRESSION, &tag);
                    // The compression argument 0, 1, 2 maps to tag values 1 (none), 5 (LZW) and
                    // 32946 (deflate).
                    EXPECT_EQ(tag, compression == 0 ? 1 : compression == 1 ? 5 : 32946) << trace;
                    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &tag);
                    // One channel is saved as min-is-black (1), more channels as RGB (2).
                    EXPECT_EQ(tag, channels < 2 ? 1 : 2) << trace;
                    // TIFFGetFieldDefaulted also gives 1 when the tag is absent, so this check
                    // accepts either a written top-left orientation or none.
                    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &tag);
                    EXPECT_EQ(tag, 1) << trace;
                    // A fourth sample is named as straight alpha.
                    uint16 extra_count = 0;
                    uint16* extra = nullptr;
                    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
                    ASSERT_EQ(extra_count, channels == 4 ? 1 : 0) << trace;
                    if (channels == 4)
                    {
                        EXPECT_EQ(extra[0], EXTRASAMPLE_UNASSALPHA) << trace;
                    }
                    TIFFClose(tif);

                    zvimage back;
                    const image_log log("tif_round_trip");
                    ASSERT_EQ(back.LoadTif(Path("saved.tif"), top_down, false), 1) << trace;
                    // A saved file must read back without any library warning.
                    EXPECT_EQ(log.Count("WARNING"), 0) << trace << log.Text();
                    EXPECT_EQ(back.channels, channels);
                    EXPECT_EQ(back.bits_per_channel, bits);
                    EXPECT_EQ(Pixels(back), stored) << trace;
                }
}

TEST(ZvImageTif, SaveLinesAndFailures)
{
    {
        const image_log log("tif_save_ok");
        const zvimage image(3, 2, 1, 8, zvstring("x"));
        ASSERT_EQ(image.SaveTif(Path("ok.tif"), 0, true), 1);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << log.Text();
        EXPECT_EQ(lines[0].tag, "zvimage");
        // A save logs one line without quotes: path, w x h x channels x bits, then "ok".
        EXPECT_EQ(lines[0].text, "saving tif ok.tif=(3x2x1x8) ok");
    }
    {
        const image_log log("tif_save_open");
        const zvimage image(3, 2, 1, 8, zvstring("x"));
        EXPECT_EQ(image.SaveTif(Path("no_folder/x.tif"), 0, true), -1);
        // When the file cannot be opened the result is -1, and the error ends that same line.
        EXPECT_EQ(log.Count("saving tif no_folder/x.tif=(3x2x1x8) ERROR:  open failed\n"), 1) << log.Text();
    }
    {
        // Writing stops part-way on a full disk: a failure, never "ok".
        if (!Exists("/dev/full"))
            GTEST_SKIP() << "no /dev/full";
        const image_log log("tif_save_full");
        // A small and a large picture; both saves must fail, and together they must log at least
        // two error lines.
        for (uint32 size : {4u, 256u})
        {
            zvimage image(size, size, 3, 8, zvstring("x"));
            std::memcpy(image.pixels.items, Pattern(size_t(image.pixels.count), 3).data(),
                        size_t(image.pixels.count));
            EXPECT_LT(image.SaveTif(Path("/dev/full"), 0, true), 0) << size;
        }
        EXPECT_EQ(log.Count(") ok\n"), 0) << log.Text();
        EXPECT_GE(log.Count("(ERROR:  "), 2) << log.Text();
    }
}

TEST(ZvImageTif, SaveOfAnImageWithoutPixelsFails)
{
    const zvimage empty;
    // With no pixels the save fails and no file is created.
    EXPECT_LT(empty.SaveTif(Path("empty.tif"), 0, true), 0);
    EXPECT_FALSE(Exists("empty.tif"));
}

// Many threads read good and broken files at once: each call's errors stay its own.
TEST(ZvImageParallel, GoodAndBrokenFilesLoadTogether)
{
    // A 48x40 LZW file is the good case; a copy with bytes 100 to 1499 set to 0xFF is the broken
    // one.
    tif_fixture f;
    f.width = 48;
    f.height = 40;
    f.samples = 3;
    f.compression = COMPRESSION_LZW;
    f.pixels = Pattern(size_t(48) * 40 * 3, 6);
    WriteTif("p_good.tif", f);
    std::string broken = zvtest::ReadFile("p_good.tif");
    for (size_t i = 100; i < 1500 && i < broken.size(); ++i)
        broken[i] = char(0xFF);
    zvtest::WriteFile("p_broken.tif", broken);
    // 15 bytes whose directory offset, 16, points just past the end of the file.
    zvtest::WriteFile("p_garbage.tif", std::string("II*\0\x10\x00\x00\x00garbage", 15));

    png_fixture p = RgbPng();
    WritePng("p_good.png", p);
    const std::string png = zvtest::ReadFile("p_good.png");
    // Dropping the last 20 bytes removes the end chunk and the tail of the image data.
    zvtest::WriteFile("p_broken.png", png.substr(0, png.size() - 20));
    WriteJpg("p_good.jpg", 16, 16, 3, RedOverBlue());
    const std::string jpg = zvtest::ReadFile("p_good.jpg");
    // 30 bytes end inside the jpg headers.
    zvtest::WriteFile("p_broken.jpg", jpg.substr(0, 30));

    const image_log log("parallel");
    // Atomic, since every thread may increment it at the same time.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 12; ++round)
            {
                zvimage image;
                // (t + round) % 4 walks each thread through all four cases, and the eight threads
                // start at different cases, so every kind of load runs at once.
                switch ((t + round) % 4)
                {
                case 0:
                    // The good tif must load with exactly its bytes even while other threads are
                    // failing on broken files.
                    if (image.LoadTif(Path("p_good.tif"), true, false) != 1 || Pixels(image) != f.pixels)
                        ++wrong;
                    break;
                case 1:
                    if (image.LoadTif(Path("p_broken.tif"), true, false) >= 0 ||
                        image.LoadTif(Path("p_garbage.tif"), true, false) >= 0)
                        ++wrong;
                    break;
                case 2:
                    if (image.LoadPng(Path("p_good.png"), true, false) != 1 ||
                        image.LoadPng(Path("p_broken.png"), true, false) >= 0)
                        ++wrong;
                    break;
                default:
                    if (image.LoadJpg(Path("p_good.jpg"), true, false) != 1 ||
                        image.LoadJpg(Path("p_broken.jpg"), true, false) >= 0)
                        ++wrong;
                    break;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // No call gave a wrong result, and errors from the broken files still reached the log.
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(log.Count("(ERROR:  "), 0);
}
