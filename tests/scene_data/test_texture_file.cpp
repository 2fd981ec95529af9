// Texture files. Every fixture is made here: bitmaps byte by byte, png and tif files through the
// image writers, .qtx files through the texture writer and the property-file writers.
#include "scene_data/zvtexture.h"

#include "foundation/zv2file.h"
#include "foundation/zvcompress.h"
#include "scene_data/zvimage.h"
#include "test_texture_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tt = zvtexture_types;

namespace
{
namespace fs = std::filesystem;

// A bottom-up uncompressed bitmap of 24 or 32 bits; pixel (x, y) counts y from the bottom row and
// is given as r, g, b (, a).
void WriteBmp(const std::string& path, int32 width, int32 height, int32 bits,
              uint8 (*pixel)(int32 x, int32 y, int32 channel))
{
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits gives (72 + 31) / 32 × 4 = 12
    // bytes, of which 9 are used.
    const int32 channels = bits / 8;
    const uint32 row = uint32((bits * width + 31) / 32 * 4);
    const uint32 data_size = row * uint32(height);
    // 54 bytes = a 14-byte file header + a 40-byte info header; the buffer starts zeroed, so unset
    // fields, compression included, are 0.
    std::vector<uint8> b(54 + data_size, 0);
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
    // A positive height marks the rows as stored bottom-up, so stored row y is the y-th row
    // counted from the bottom.
    put32(22, uint32(height));
    b[26] = 1;
    b[28] = uint8(bits);
    put32(34, data_size);
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x)
        {
            uint8* out = &b[54 + size_t(y) * row + size_t(x * channels)];
            // Bitmaps store each pixel as b, g, r, so the callback's channel 2 is written first.
            out[0] = pixel(x, y, 2);
            out[1] = pixel(x, y, 1);
            out[2] = pixel(x, y, 0);
            if (channels == 4)
                out[3] = pixel(x, y, 3);
        }
    // A bare file name has an empty parent, so "." is used instead.
    fs::create_directories(fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Different in each channel and position: (1, 0, 2) gives 40 + 0 + 6 = 46.
uint8 ColourPixel(int32 x, int32 y, int32 channel) { return uint8(x * 40 + y * 7 + channel * 3); }
// Only channel 0 varies; it is the channel the loader takes as alpha from a companion file.
uint8 MaskPixel(int32 x, int32 y, int32 channel) { return uint8(channel == 0 ? 100 + x + 10 * y : 1); }

// The default content is non-empty because FindFile ignores empty files.
void Touch(const std::string& path, const std::string& content = "x")
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Pixel bytes follow i × 5 + 1, wrapping at 256, so neighbouring bytes always differ.
zvimage MakeImage(uint32 width, uint32 height, uint32 channels)
{
    zvimage image(width, height, channels, 8, zvstring("fixture"));
    for (int64 i = 0; i < image.pixels.count; ++i)
        image.pixels[i] = uint8(i * 5 + 1);
    return image;
}

// Copies the texture's CPU-side bytes so they can be compared with EXPECT_EQ.
std::vector<uint8> Data(const zvtexture& texture)
{
    const zvslist<uint8>& data = texture.GetData();
    return std::vector<uint8>(data.items, data.items + data.count);
}

// Built on texture_renderer_test, whose `renderer` records upload calls and queued uploads.
class TextureFile : public texture_renderer_test
{
};
}  // namespace

TEST_F(TextureFile, FindFileTriesQtxBmpPngTifInOrder)
{
    struct find_case
    {
        std::vector<const char*> present;
        const char* name;
        bool allow_qtx;
        const char* result;  // null: not found
    };
    // The search order is qtx, bmp, png, tif; jpg is never a candidate. When nothing is found,
    // `result` holds the name exactly as it was given.
    const find_case cases[] = {
        {{"png"}, "find1/panel", true, "find1/panel.png"},
        {{"png", "qtx"}, "find2/panel", true, "find2/panel.qtx"},
        {{"png", "qtx"}, "find3/panel", false, "find3/panel.png"},
        {{"tif", "png"}, "find4/panel", true, "find4/panel.png"},
        {{"tif", "bmp"}, "find5/panel.dds", true, "find5/panel.bmp"},
        {{"tif"}, "find6/panel.qtx", true, "find6/panel.tif"},
        {{"jpg"}, "find7/panel.jpg", true, nullptr},
        {{}, "find8/panel", true, nullptr},
    };
    for (const find_case& c : cases)
    {
        // Each name's base is 11 characters, so this drops any extension: "find5/panel.dds"
        // becomes "find5/panel".
        const std::string base = std::string(c.name).substr(0, 11);
        for (const char* extension : c.present)
            Touch(base + "." + extension);
        zvstring result;
        const bool found = zvtexture::FindFile(zvstring(c.name), result, c.allow_qtx);
        EXPECT_EQ(found, c.result != nullptr) << c.name;
        EXPECT_EQ(NarrowText(result), c.result ? c.result : c.name) << c.name;
        // FileExists is compared only where .qtx files are allowed, since it takes no such flag.
        if (c.allow_qtx)
        {
            EXPECT_EQ(zvtexture::FileExists(zvstring(c.name)), found) << c.name;
        }
    }
    // An empty file does not count.
    Touch("find9/panel.bmp", "");
    zvstring result;
    EXPECT_FALSE(zvtexture::FindFile(zvstring("find9/panel"), result, true));
}

TEST_F(TextureFile, ShortNamesFailQuietly)
{
    texture_log_capture log("file_short");
    zvstring result;
    // A three-character name fails without a log line and leaves the result empty.
    EXPECT_FALSE(zvtexture::FindFile(zvstring("abc"), result, true));
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(zvtexture::LoadData(zvstring("abc")).Get(), nullptr);
    EXPECT_EQ(log.Text(), "");

    // A longer name is logged once, with the backslash shown as a slash, along with one line
    // mentioning zvfile_properties.
    EXPECT_EQ(zvtexture::LoadData(zvstring("texture\\missing")).Get(), nullptr);
    EXPECT_EQ(log.Count("failed to load texture 'texture/missing'\n"), 1);
    EXPECT_EQ(log.Count("zvfile_properties"), 1);
}

TEST_F(TextureFile, BitmapWithTransparencyCompanion)
{
    // The _trans bitmap next to the first file supplies alpha; the second folder has no such file.
    WriteBmp("bmp1/panel.bmp", 3, 2, 24, ColourPixel);
    WriteBmp("bmp1/panel_trans.bmp", 3, 2, 24, MaskPixel);
    WriteBmp("bmp2/panel.bmp", 3, 2, 24, ColourPixel);

    zvtexture with_alpha = zvtexture::LoadData(zvstring("bmp1/panel"));
    zvtexture opaque = zvtexture::LoadData(zvstring("bmp2/panel"));
    ASSERT_NE(with_alpha.Get(), nullptr);
    ASSERT_NE(opaque.Get(), nullptr);
    for (const zvtexture* t : {&with_alpha, &opaque})
    {
        EXPECT_EQ(t->GetType(), tt::type_rgba);
        EXPECT_EQ(t->GetTarget(), tt::target_2d);
        EXPECT_EQ(t->GetWidth(), 3);
        EXPECT_EQ(t->GetHeight(), 2);
        EXPECT_EQ(t->GetDepth(), 1);
        // LoadData keeps one level, so nummipmap stays 0.
        EXPECT_EQ(t->Get()->nummipmap, 0);
        EXPECT_EQ(NarrowText(t->Get()->type_name), "type_rgba");
        EXPECT_EQ(NarrowText(t->GetName()), "panel");
        ASSERT_EQ(t->GetData().count, 3 * 2 * 4);
    }
    // Not top-down: the first stored row is the bottom row of the file.
    const std::vector<uint8> a = Data(with_alpha);
    const std::vector<uint8> o = Data(opaque);
    for (int32 y = 0; y < 2; ++y)
        for (int32 x = 0; x < 3; ++x)
        {
            // Offsets use y counted from the bottom, as WriteBmp does, so stored row 0 is the
            // bitmap's first row in the file.
            const size_t at = size_t((y * 3 + x) * 4);
            for (int32 c = 0; c < 3; ++c)
            {
                EXPECT_EQ(a[at + size_t(c)], ColourPixel(x, y, c));
                EXPECT_EQ(o[at + size_t(c)], ColourPixel(x, y, c));
            }
            // Alpha comes from the companion's first channel: (2, 1) gives 100 + 2 + 10 = 112.
            EXPECT_EQ(a[at + 3], MaskPixel(x, y, 0)) << x << "," << y;
            EXPECT_EQ(o[at + 3], 255);
        }
    // The renderer was not involved.
    EXPECT_TRUE(renderer->Calls().empty());
    EXPECT_EQ(renderer->QueuedUploadCount(), 0);
}

TEST_F(TextureFile, BitmapOf32BitsIsCopiedWithoutCompanion)
{
    // The 32-bit bitmap carries its own alpha, so the companion next to it is ignored.
    WriteBmp("bmp3/panel.bmp", 2, 2, 32, ColourPixel);
    WriteBmp("bmp3/panel_trans.bmp", 2, 2, 24, MaskPixel);
    zvtexture texture = zvtexture::LoadData(zvstring("bmp3/panel"));
    ASSERT_NE(texture.Get(), nullptr);
    EXPECT_EQ(texture.GetType(), tt::type_rgba);
    const std::vector<uint8> d = Data(texture);
    ASSERT_EQ(d.size(), 16u);
    for (int32 i = 0; i < 4; ++i)
        for (int32 c = 0; c < 4; ++c)
            EXPECT_EQ(d[size_t(i * 4 + c)], ColourPixel(i % 2, i / 2, c));
}

TEST_F(TextureFile, SmallerCompanionLeavesTheRestOpaque)
{
    WriteBmp("bmp4/panel.bmp", 4, 2, 24, ColourPixel);
    // The 2 × 1 companion covers only the first two pixels of row 0; pixels 2 to 7 keep alpha 255.
    WriteBmp("bmp4/panel_trans.bmp", 2, 1, 24, MaskPixel);
    zvtexture texture = zvtexture::LoadData(zvstring("bmp4/panel"));
    ASSERT_NE(texture.Get(), nullptr);
    const std::vector<uint8> d = Data(texture);
    ASSERT_EQ(d.size(), 32u);
    EXPECT_EQ(d[3], MaskPixel(0, 0, 0));
    EXPECT_EQ(d[7], MaskPixel(1, 0, 0));
    for (size_t i = 2; i < 8; ++i)
        EXPECT_EQ(d[i * 4 + 3], 255) << i;
}

TEST_F(TextureFile, JpgNamesLoadTheBitmap)
{
    WriteBmp("jpg1/panel.bmp", 2, 2, 24, ColourPixel);
    // The .jpg file is not a picture; the load succeeds from the .bmp beside it, and the record's
    // path names the .bmp.
    Touch("jpg1/panel.jpg", "not a picture");
    zvtexture texture = zvtexture::LoadData(zvstring("jpg1/panel.jpg"));
    ASSERT_NE(texture.Get(), nullptr);
    EXPECT_EQ(NarrowText(texture.Get()->path), "jpg1/panel.bmp");
    EXPECT_EQ(texture.GetWidth(), 2);
}

TEST_F(TextureFile, PicturesGiveTypesByChannelCount)
{
    struct picture_case
    {
        const char* path;
        uint32 channels;
        int32 type;
        int64 bytes_per_pixel;
    };
    // Three channels are widened to RGBA with four bytes per pixel; one, two and four channels
    // keep their count.
    const picture_case cases[] = {
        {"pic/grey.png", 1, tt::type_r, 1},   {"pic/ga.png", 2, tt::type_rg, 2},   {"pic/rgb.png", 3, tt::type_rgba, 4},
        {"pic/rgba.png", 4, tt::type_rgba, 4}, {"pic/grey.tif", 1, tt::type_r, 1}, {"pic/rgb.tif", 3, tt::type_rgba, 4},
        {"pic/rgba.tif", 4, tt::type_rgba, 4},
    };
    fs::create_directories("pic");
    for (const picture_case& c : cases)
    {
        const zvimage image = MakeImage(3, 2, c.channels);
        const std::string path = c.path;
        if (path.ends_with(".png"))
            ASSERT_EQ(image.SavePng(zvstring(c.path), false, true, false), 1) << c.path;
        else
            ASSERT_EQ(image.SaveTif(zvstring(c.path), 0, true), 1) << c.path;
        // LoadFromFile with these arguments keeps the pixels on the CPU, so GetData can be read
        // below.
        zvtexture texture = zvtexture::LoadFromFile(zvstring(c.path), 0, 1, 1, 1.0f, false, true, false, false, 0, 0,
                                                    true, false);
        ASSERT_NE(texture.Get(), nullptr) << c.path;
        EXPECT_EQ(texture.GetType(), c.type) << c.path;
        EXPECT_EQ(texture.GetWidth(), 3);
        EXPECT_EQ(texture.GetHeight(), 2);
        ASSERT_EQ(texture.GetData().count, 6 * c.bytes_per_pixel) << c.path;
        const std::vector<uint8> d = Data(texture);
        for (int64 p = 0; p < 6; ++p)
            for (uint32 ch = 0; ch < c.channels; ++ch)
                EXPECT_EQ(d[size_t(p * c.bytes_per_pixel + ch)], image.pixels[p * c.channels + ch]) << c.path;
        if (c.channels == 3)
        {
            // Only the first widened pixel's alpha is checked; it must be 255.
            EXPECT_EQ(d[3], 255);
        }
    }
}

TEST_F(TextureFile, QtxOfWidthZeroFailsWithBothLines)
{
    texture_log_capture log("file_qtx_zero");
    zvtexturevalue empty;
    empty.height = 4;
    fs::create_directories("qtx0");
    zvslist<uint8> bytes;
    // A zero-width value saved in binary form; loading it fails, and each of the two log lines
    // appears once.
    ASSERT_TRUE(zv2file::SaveBinaryFile(bytes, zvstring("qtx0/flat.qtx"), zvtexturevalue::StaticTypeInfo(), &empty,
                                        false, zvstring()));
    EXPECT_EQ(zvtexture::LoadData(zvstring("qtx0/flat")).Get(), nullptr);
    EXPECT_EQ(log.Count("(failed to load texture 'qtx0/flat.qtx')\n"), 1);
    EXPECT_EQ(log.Count("failed to load texture 'qtx0/flat.qtx' (-1)\n"), 1);
    EXPECT_EQ(log.Count("zvxgl"), 1);
    // A failed load leaves nothing registered under the short name.
    EXPECT_EQ(zvtexture::Find(zvstring("flat")).Get(), nullptr);

    // A file that is no property file fails the same way.
    Touch("qtx0/junk.qtx", "this is not a texture file at all");
    EXPECT_EQ(zvtexture::LoadData(zvstring("qtx0/junk.qtx")).Get(), nullptr);
    EXPECT_EQ(log.Count("(failed to load texture 'qtx0/junk.qtx')\n"), 1);
}

TEST_F(TextureFile, SaveAndLoadRoundTripInBothForms)
{
    zvslist<uint8> pixels;
    // ComputeDataSize gives the byte count of the whole 8 × 8 DXT5 mip chain; the bytes are
    // arbitrary, since only a byte-for-byte round trip is checked.
    const uint32 size = zvtexturevalue::ComputeDataSize(8, 8, tt::type_rgba_s3tc_dxt5, true);
    for (uint32 i = 0; i < size; ++i)
        pixels.Append(uint8(i * 13));
    zvtexturevalue value(tt::type_rgba_s3tc_dxt5, tt::target_2d, 8, 8, 1, 0, 1, 1, 0, true, pixels, 4, 0,
                         zvstring("source"), zvstring("source"));
    zvtexture source = zvtexture::Register(std::move(value));
    fs::create_directories("qtx1");
    for (const bool compressed : {false, true})
    {
        const std::string path = compressed ? "qtx1/packed.qtx" : "qtx1/plain.qtx";
        ASSERT_TRUE(zvtexture::SaveToFile(source, zvstring(path.c_str()), compressed));
        zvtexture loaded = zvtexture::LoadFromFile(zvstring(path.c_str()), 1, 0, 1, 2.0f, false, true, true, false,
                                                   8.0f, 0, false, false);
        ASSERT_NE(loaded.Get(), nullptr) << path;
        // Loading a file builds a new record rather than reusing the registered source.
        EXPECT_NE(loaded.Get(), source.Get());
        EXPECT_EQ(loaded.GetType(), tt::type_rgba_s3tc_dxt5);
        EXPECT_EQ(loaded.GetTarget(), tt::target_2d);
        EXPECT_EQ(loaded.GetWidth(), 8);
        EXPECT_EQ(loaded.GetHeight(), 8);
        EXPECT_EQ(loaded.GetDepth(), 1);
        EXPECT_EQ(loaded.Get()->nummipmap, 4);
        EXPECT_EQ(Data(loaded), Data(source));
        EXPECT_EQ(NarrowText(loaded.Get()->path), path);
        EXPECT_EQ(NarrowText(loaded.GetName()), compressed ? "packed" : "plain");
        // Filtering and clamping come from the loading call.
        EXPECT_EQ(loaded.Get()->nearest, 1);
        EXPECT_EQ(loaded.Get()->clamp_s, 0);
        EXPECT_EQ(loaded.Get()->clamp_t, 1);
        EXPECT_EQ(loaded.Get()->uv_scale, 2.0f);
        EXPECT_EQ(loaded.Get()->anisotropy, 8.0f);
        EXPECT_EQ(loaded.Get()->mipmaps, 0);
    }
}

TEST_F(TextureFile, CompressedSaveTakesTheTextureLevel)
{
    // A small photo-like picture (smooth shading, edges and grain): far below the size from which
    // the model level searches as deep as the texture level, so the two levels give different bytes.
    const int32 side = 256;
    zvslist<uint8> pixels;
    uint32 grain = 12345;
    for (int32 y = 0; y < side; ++y)
        for (int32 x = 0; x < side; ++x)
            for (int32 c = 0; c < 4; ++c)
            {
                // A linear congruential step; grain >> 29 adds noise of 0 to 7 to each colour
                // byte.
                grain = grain * 1103515245u + 12345u;
                // A smooth ramp plus a checkerboard of 32 × 48 tiles that adds 60, so the picture
                // has edges to compress.
                const int32 shade = (x * (c + 1) + y * 3) / 4 + ((x / 32 + y / 48) % 2) * 60;
                pixels.Append(uint8(c == 3 ? 255 : shade + int32(grain >> 29)));
            }
    const std::vector<uint8> original(pixels.items, pixels.items + pixels.count);
    zvtexturevalue value(tt::type_rgba, tt::target_2d, side, side, 1, 0, 1, 1, 0, false, pixels, 1, 0,
                         zvstring("photo"), zvstring("photo"));
    zvtexture source = zvtexture::Register(std::move(value));
    fs::create_directories("qtx3");
    ASSERT_TRUE(zvtexture::SaveToFile(source, zvstring("qtx3/photo.qtx"), true));

    // Writes the source record compressed at the given level and returns the file's bytes.
    const auto save_at = [&](const char* path, int32 level) {
        zvslist<uint8> work;
        EXPECT_TRUE(zv2file::SaveBinaryFile(work, zvstring(path), zvtexturevalue::StaticTypeInfo(), source.Get(),
                                            true, zvstring(), level));
        return zvtest::ReadFile(path);
    };
    const std::string textures = save_at("qtx3/textures.qtx", zvcompress::kLevelTextures);
    const std::string models = save_at("qtx3/models.qtx", zvcompress::kLevelBest);
    // Fails if both levels give the same bytes, since then the comparison at 905 could not tell
    // which level was used.
    ASSERT_NE(textures, models) << "the fixture no longer tells the levels apart";
    ASSERT_LT(textures.size(), original.size() * 3 / 4) << "the fixture no longer compresses";
    // SaveToFile with compression must produce exactly the bytes of the texture level.
    EXPECT_EQ(zvtest::ReadFile("qtx3/photo.qtx"), textures);

    for (const char* path : {"qtx3/photo.qtx", "qtx3/models.qtx"})
    {
        zvtexture loaded = zvtexture::LoadData(zvstring(path));
        ASSERT_NE(loaded.Get(), nullptr) << path;
        EXPECT_EQ(loaded.GetWidth(), side);
        // Both levels must decode to the original pixels.
        EXPECT_EQ(Data(loaded), original) << path;
    }
}

TEST_F(TextureFile, TextQtxWithAnOldTypeNameIsWidened)
{
    zvtexturevalue value;
    value.type_name = zvstring("type_rgb");
    value.width = 2;
    value.height = 1;
    value.depth = 1;
    for (uint8 b : {1, 2, 3, 4, 5, 6})
        value.data.Append(b);
    fs::create_directories("qtx2");
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring("qtx2/old.qtx"), zvtexturevalue::StaticTypeInfo(), &value));
    zvtexture loaded = zvtexture::LoadData(zvstring("qtx2/old"));
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded.GetType(), tt::type_rgba);
    // The text file names the old type_rgb; loading widens its 6 bytes to RGBA with alpha 255.
    EXPECT_EQ(Data(loaded), (std::vector<uint8>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST_F(TextureFile, SavingFreedDataFails)
{
    texture_log_capture log("file_save_freed");
    WriteBmp("save/panel.bmp", 2, 2, 24, ColourPixel);
    zvtexture texture = zvtexture::Load(zvstring("save/panel"), 0, 1, 1, 0, 0, false);
    ASSERT_NE(texture.Get(), nullptr);
    // Load frees the CPU copy, so nothing is left to save and SaveToFile must fail with the
    // no-memory-block message.
    EXPECT_EQ(texture.GetData().count, 0);
    EXPECT_FALSE(zvtexture::SaveToFile(texture, zvstring("save/out.qtx"), false));
    EXPECT_EQ(log.Count("(unable to save texture 'save/out.qtx', no memory block exists)\n"), 1);
    EXPECT_FALSE(fs::exists("save/out.qtx"));
    // A default-constructed handle also fails to save.
    EXPECT_FALSE(zvtexture::SaveToFile(zvtexture(), zvstring("save/none.qtx"), true));
}

TEST_F(TextureFile, LoadingTheSamePathTwiceSharesTheRecord)
{
    WriteBmp("same/panel.bmp", 2, 2, 24, ColourPixel);
    zvtexture first = zvtexture::LoadData(zvstring("same/panel"));
    // Upper case, a backslash and a .bmp extension still reach the record already loaded under
    // "same/panel".
    zvtexture second = zvtexture::LoadMipmapped(zvstring("SAME\\PANEL.bmp"), 0, 0, 0);
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), first.Get());
    // The second call's settings were not applied and the renderer was not called.
    EXPECT_EQ(first.Get()->anisotropy, 0.0f);
    EXPECT_EQ(first.Get()->nearest, 1);
    EXPECT_TRUE(renderer->Calls().empty());
    EXPECT_EQ(renderer->QueuedUploadCount(), 0);
}

TEST_F(TextureFile, EntryPointsUploadNowQueueOrStayOnTheCpu)
{
    WriteBmp("up/now.bmp", 2, 2, 24, ColourPixel);
    WriteBmp("up/queued.bmp", 2, 2, 24, ColourPixel);
    WriteBmp("up/cpu.bmp", 2, 2, 24, ColourPixel);

    // Load with the last flag set uploads at once: one renderer call with mip skip 3 and size
    // limit 0, after which the CPU data is freed. The anisotropy passed as −4 is recorded as 0.
    zvtexture now = zvtexture::Load(zvstring("up/now"), 1, 0, 0, -4.0f, 3, true);
    ASSERT_NE(now.Get(), nullptr);
    std::vector<texture_upload_call> calls = renderer->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].record, now.Get());
    EXPECT_EQ(calls[0].mip_skip_override, 3);
    EXPECT_EQ(calls[0].size_limit, 0u);
    EXPECT_EQ(calls[0].data_bytes, 16);
    EXPECT_EQ(now.GetData().count, 0);
    EXPECT_EQ(now.Get()->anisotropy, 0.0f);
    EXPECT_TRUE(now.HasMipmaps());

    // LoadMipmapped queues the upload instead: no new call yet, anisotropy 16, and the 16 bytes
    // stay until the queue is drained.
    zvtexture queued = zvtexture::LoadMipmapped(zvstring("up/queued"), 0, 1, 1);
    ASSERT_NE(queued.Get(), nullptr);
    EXPECT_EQ(renderer->Calls().size(), 1u);
    EXPECT_EQ(renderer->QueuedUploadCount(), 1);
    EXPECT_EQ(queued.Get()->anisotropy, 16.0f);
    EXPECT_EQ(queued.GetData().count, 16);
    // Draining uploads the one queued texture with mip skip −1 and then frees its data.
    EXPECT_EQ(renderer->UploadQueuedTextures(0), 1u);
    calls = renderer->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].mip_skip_override, -1);
    EXPECT_EQ(queued.GetData().count, 0);

    // LoadData never reaches the renderer, keeps its 16 bytes and has no mipmaps.
    zvtexture cpu = zvtexture::LoadData(zvstring("up/cpu"));
    ASSERT_NE(cpu.Get(), nullptr);
    EXPECT_EQ(renderer->Calls().size(), 2u);
    EXPECT_EQ(cpu.GetData().count, 16);
    EXPECT_FALSE(cpu.HasMipmaps());
}

TEST_F(TextureFile, ParallelLoadsOfManyFiles)
{
    for (int i = 0; i < 8; ++i)
        WriteBmp("par/t" + std::to_string(i) + ".bmp", 4, 4, 24, ColourPixel);
    std::vector<std::thread> workers;
    std::vector<zvtexture> results(32);
    // Four threads each load the same eight files, so every path is loaded concurrently from
    // several threads; all 32 handles must be valid.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i)
                results[size_t(t * 8 + i)] =
                    zvtexture::LoadMipmapped(zvstring(("par/t" + std::to_string(i)).c_str()), 0, 1, 1);
        });
    for (std::thread& worker : workers)
        worker.join();
    for (const zvtexture& texture : results)
    {
        ASSERT_NE(texture.Get(), nullptr);
        EXPECT_EQ(texture.GetWidth(), 4);
    }
    // The loads queue uploads; draining the queue with one call must leave it empty.
    renderer->UploadQueuedTextures(0);
    EXPECT_EQ(renderer->QueuedUploadCount(), 0);
}
