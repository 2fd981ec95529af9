// Computed textures: colour maps mixed through masks, weights, specular and ambient maps; normal
// maps from normal and height images; uv masks drawn from texture coordinates; repaint folders.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvtexture_types.h"
#include "scene_data/zvvertex_layout.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch.h"
#include "scene_data/zvxglscene.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace tt = zvtexture_types;
using convert_test::aircraft_folders;
using convert_test::ReadQtx;
using convert_test::WritePng;
using convert_test::worker_fixture;
using convert_test::written_texture;
using zvtest::Narrow;

using rgb = std::array<uint8, 3>;

// Colour of pixel (x, y) of an uncompressed (RGBA) first level.
rgb RgbaPixel(const written_texture& t, int32 x, int32 y)
{
    // Row-major index of the texel's first byte, four bytes per texel: for x 3, y 5 on an 8-wide
    // map, (5 x 8 + 3) x 4 = 172.
    const size_t at = (size_t(y) * t.width + x) * 4;
    // Past the end of the data the pixel is read as {1, 2, 3}, a colour no expected value here
    // uses, so the comparison fails instead of reading outside the buffer.
    if (at + 3 > t.data.size())
        return {1, 2, 3};
    return {t.data[at], t.data[at + 1], t.data[at + 2]};
}

// The first texel of a BC4 block.
uint8 FirstBc4Texel(const uint8* block)
{
    // A BC4 block starts with its two endpoint bytes; the low three bits of the third byte are the
    // index of texel 0.
    const uint32 e0 = block[0];
    const uint32 e1 = block[1];
    const uint32 i = block[2] & 7u;
    // Indices 0 and 1 are the endpoints themselves in both modes.
    if (i < 2)
        return uint8(i == 0 ? e0 : e1);
    // With e0 above e1 the six other indices interpolate in sevenths, truncated: e0 200, e1 60,
    // index 2 gives (6 x 200 + 60) / 7 = 180.
    if (e0 > e1)
        return uint8(((8 - i) * e0 + (i - 1) * e1) / 7);
    // Otherwise indices 2 to 5 interpolate in fifths, and 6 and 7 are the fixed values 0 and 255.
    if (i >= 6)
        return uint8(i == 6 ? 0 : 255);
    return uint8(((6 - i) * e0 + (i - 1) * e1) / 5);
}

// Both channels of the first texel of a two-channel block texture.
std::array<uint8, 2> FirstNormal(const written_texture& t)
{
    // Fewer than 16 bytes cannot hold one two-channel block; {0, 0} matches none of the expected
    // normals.
    if (t.data.size() < 16)
        return {0, 0};
    // A two-channel block is two 8-byte BC4 blocks, first channel then second, so the second
    // starts at byte 8.
    return {FirstBc4Texel(t.data.data()), FirstBc4Texel(t.data.data() + 8)};
}

// Any channel past the third, the alpha of a four-channel image, is 255, so four-channel flat
// images are opaque.
std::function<uint8(uint32, uint32, uint32)> Flat(rgb colour)
{
    return [colour](uint32, uint32, uint32 c) { return c < 3 ? colour[c] : uint8(255); };
}

// Binary mode writes the bytes unchanged; an empty text leaves an empty file, as the Empty repaint
// marker needs.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// ---- Colour maps ----

struct colour_map_fixture
{
    // The worker and the folders share the name, so each case writes into its own source and
    // target folders.
    explicit colour_map_fixture(const std::string& name) : f(name), folders(name)
    {
        f.worker.SelectMobile();
        // With a size of 8 the 4 x 4 sources come out as 8 x 8 maps, as the tests assert; each
        // source texel then covers 2 x 2 map texels.
        f.worker.ColourMapSize = 8;
    }
    // Composes the texture uncompressed and reads it back.
    written_texture Compose(convert_texture& texture)
    {
        // Uncompressed output is RGBA, the only layout RgbaPixel can read.
        texture.Compress = false;
        f.worker.ConvertColourMap(texture, folders.paths);
        // The map is written to the target folder under the texture's name with the .qtx
        // extension.
        return ReadQtx(folders.target + Narrow(texture.Name) + ".qtx");
    }
    worker_fixture f;
    aircraft_folders folders;
};

TEST(ConvertColourMap, LaterSourcesDrawOnlyInsideTheirMasks)
{
    colour_map_fixture m("colour_masks");
    WritePng(m.folders.source + "a", 4, 4, 3, Flat({10, 20, 30}));
    WritePng(m.folders.source + "a_mask", 4, 4, 3, Flat({0, 0, 0}));  // the first draws everywhere
    WritePng(m.folders.source + "b", 4, 4, 3, Flat({200, 100, 50}));
    // White over source columns 0 and 1 of 4, which become map columns 0 to 3.
    WritePng(m.folders.source + "b_mask", 4, 4, 3, [](uint32 x, uint32, uint32) { return uint8(x < 2 ? 255 : 0); });
    zvslist<convert_texture> jobs;
    convert_texture& texture = AppendTexture(jobs, "map", "diffuse", true);
    texture.AppendSource("a", "diffuse");
    texture.AppendSource("b", "diffuse");
    const written_texture t = m.Compose(texture);
    ASSERT_EQ(t.type, tt::type_rgba);
    ASSERT_EQ(t.width, 8);
    // b draws over a only where its mask is white; a draws everywhere despite its black mask.
    for (int32 y = 0; y < 8; ++y)
        for (int32 x = 0; x < 8; ++x)
            EXPECT_EQ(RgbaPixel(t, x, y), (x < 4 ? rgb{200, 100, 50} : rgb{10, 20, 30})) << x << "," << y;
}

// Source columns across the map: the Weight tiles inside a mask and is ignored without one.
TEST(ConvertColourMap, WeightTilesOnlyWithAMask)
{
    // One row of the map per case: whether s has a mask, the Weight given, and the expected red of
    // each of the 8 columns.
    struct row_case
    {
        bool mask;
        float64 weight;
        std::array<uint8, 8> reds;
    };
    const row_case cases[] = {
        {true, 2.0, {0, 60, 120, 180, 0, 60, 120, 180}},
        {true, 1.0, {0, 0, 60, 60, 120, 120, 180, 180}},
        {false, 2.0, {0, 0, 60, 60, 120, 120, 180, 180}},
        {true, -1.0, {0, 0, 180, 180, 120, 120, 60, 60}},  // unsigned modulo of negative products
    };
    // n is incremented inside the fixture name, so the failure messages below show the case number
    // plus one.
    int n = 0;
    for (const row_case& c : cases)
    {
        colour_map_fixture m("colour_weight" + std::to_string(n++));
        WritePng(m.folders.source + "s", 4, 4, 3, [](uint32 x, uint32 y, uint32 ch) {
            // Red rises by 60 per source column and green by 60 per source row, so a map texel's
            // red names the source column it came from and its green the row.
            return uint8(ch == 0 ? x * 60 : ch == 1 ? y * 60 : 7);
        });
        if (c.mask)
            WritePng(m.folders.source + "s_mask", 4, 4, 3, Flat({255, 255, 255}));
        zvslist<convert_texture> jobs;
        convert_texture& texture = AppendTexture(jobs, "map", "diffuse", true);
        texture.AppendSource(zvstring("s"), zvstring("diffuse"), c.weight);
        const written_texture t = m.Compose(texture);
        ASSERT_EQ(t.width, 8) << n;
        for (int32 x = 0; x < 8; ++x)
            EXPECT_EQ(RgbaPixel(t, x, 5)[0], c.reds[x]) << n << " x " << x;
        // Weight 2 tiles rows too: map row 5 falls on source row 1 (green 60); untiled, rows 4 and
        // 5 come from source row 2 (green 120).
        EXPECT_EQ(RgbaPixel(t, 3, 5)[1], c.mask && c.weight == 2.0 ? 60 : 120) << n;
    }
}

TEST(ConvertColourMap, SpecularAddsByItsAlphaAndAmbientMultiplies)
{
    colour_map_fixture m("colour_mix");
    WritePng(m.folders.source + "d", 4, 4, 3, Flat({100, 100, 200}));
    // Left half alpha 0, right half alpha 255.
    WritePng(m.folders.source + "spec", 4, 4, 4,
             [](uint32 x, uint32, uint32 c) { return uint8(c == 3 ? (x < 2 ? 0 : 255) : 200); });
    WritePng(m.folders.source + "spec3", 4, 4, 3, Flat({20, 20, 20}));  // no alpha: fully applied
    // Green 255 leaves the diffuse green unchanged while red and blue near 128 roughly halve.
    WritePng(m.folders.source + "amb", 4, 4, 3, Flat({128, 255, 128}));
    zvslist<convert_texture> jobs;
    convert_texture& texture = AppendTexture(jobs, "map", "diffuse", true);
    texture.AppendSource("d", "diffuse");
    texture.AppendSource("spec", "specular");
    const written_texture specular = m.Compose(texture);
    // Map column 1 lies on source column 0, where the specular alpha is 0, so the diffuse shows
    // unchanged.
    EXPECT_EQ(RgbaPixel(specular, 1, 1), (rgb{100, 100, 200}));
    // Column 6 lies on source column 3 with alpha 255: 100 + 200 and 200 + 200 both clamp to 255.
    EXPECT_EQ(RgbaPixel(specular, 6, 1), (rgb{255, 255, 255}));

    convert_texture& mixed = AppendTexture(jobs, "mixed", "diffuse", true);
    mixed.AppendSource("amb", "ambient");  // order in the list does not matter: ambient comes last
    mixed.AppendSource("d", "diffuse");
    mixed.AppendSource("spec3", "specular");
    // (100 + 20) x 128 / 255 = 60.2; 120 x 1 = 120; (200 + 20) x 128 / 255 = 110.4
    EXPECT_EQ(RgbaPixel(m.Compose(mixed), 3, 3), (rgb{60, 120, 110}));

    convert_texture& halved = AppendTexture(jobs, "halved", "diffuse", true);
    WritePng(m.folders.source + "d200", 4, 4, 3, Flat({200, 200, 200}));
    halved.AppendSource("d200", "diffuse");
    halved.AppendSource("amb", "ambient");
    // 200 x 128 / 255 = 100.4 becomes 100; 200 x 255 / 255 stays 200, so ambient applies after the
    // diffuse whatever the order of sources.
    EXPECT_EQ(RgbaPixel(m.Compose(halved), 0, 7), (rgb{100, 200, 100}));
}

// At the program's size: the widest image bounds the map, and a map of nothing is a black 32 x 32.
TEST(ConvertColourMap, FullSizeReducesToTheWidestSource)
{
    colour_map_fixture m("colour_full");
    // A size far above the source's, so the source and not the program size limits the map.
    m.f.worker.ColourMapSize = 4096;
    WritePng(m.folders.source + "big", 1000, 1000, 3, Flat({50, 60, 70}));
    zvslist<convert_texture> jobs;
    convert_texture& big = AppendTexture(jobs, "big_map", "diffuse", true);
    big.AppendSource("big", "diffuse");
    // Called without Compose, so Compress keeps the value AppendTexture gave it and the map is
    // written as DXT1.
    m.f.worker.ConvertColourMap(big, m.folders.paths);
    const written_texture t = ReadQtx(m.folders.target + "big_map.qtx");
    EXPECT_EQ(t.type, tt::type_rgb_s3tc_dxt1);
    // Here a 1000-pixel source yields a 512-pixel map.
    EXPECT_EQ(t.width, 512);
    EXPECT_EQ(t.height, 512);
    // The expected count is the first level's DXT1 bytes, half a byte per texel, times 4/3 in
    // integer arithmetic: 131072 x 4 / 3 = 174762.
    EXPECT_EQ(m.f.worker.TextureBytes, 512 * 512 / 2 * 4 / 3);

    convert_texture& none = AppendTexture(jobs, "none", "diffuse", true);
    // No file named missing is written, so the map has no readable source.
    none.AppendSource("missing", "diffuse");
    const written_texture black = m.Compose(none);
    ASSERT_EQ(black.width, 32);
    EXPECT_EQ(black.height, 32);
    EXPECT_EQ(RgbaPixel(black, 17, 9), (rgb{0, 0, 0}));
}

// Sources whose sides are powers of two are drawn at their own side; the map must have the bytes
// it has when every source is given at the map's full side, each texel repeated over a block.
TEST(ConvertColourMap, SmallPowerOfTwoSourcesGiveTheFullSizeBytes)
{
    struct size_case
    {
        uint32 side;      // of the colour sources; masks are twice as wide
        int32 maximum;    // MaxTextureSize
        uint32 expected;  // side of the written map
    };
    // Source side, MaxTextureSize and expected map side: a maximum of 16 or 4 caps the map, 64
    // leaves it at 32.
    const size_case cases[] = {{8, 16, 16}, {8, 4, 4}, {8, 64, 32}, {16, 64, 32}};
    const auto colour = [](uint32 x, uint32 y, uint32 c) { return uint8((x * 37 + y * 101 + c * 59) % 256); };
    const auto stripes = [](uint32 x, uint32 y, uint32) { return uint8((x + 2 * y) % 5 < 2 ? 255 : 0); };
    const auto gloss = [](uint32 x, uint32 y, uint32 c) { return uint8(c == 3 ? (x * y * 13) % 256 : 40 + x + c); };
    const auto shade = [](uint32 x, uint32 y, uint32) { return uint8(120 + 9 * ((x ^ y) % 15)); };
    int n = 0;
    for (const size_case& c : cases)
    {
        std::vector<written_texture> maps;
        // Each case is composed twice: scale 1 draws the sources at their own side, scale 32 /
        // side repeats each texel over a block so colour sources are 32 wide and masks 64.
        for (const uint32 scale : {1u, 32u / c.side})
        {
            // n grows for every composition, so the two runs of one case never share folders.
            colour_map_fixture m("colour_grid" + std::to_string(n++));
            m.f.worker.ColourMapSize = 64;
            const auto write = [&](const char* name, uint32 side, uint32 channels, const auto& value) {
                // The ambient is written at half the side, so at scale 1 its side can be below
                // that of the other sources.
                const uint32 s = side * scale;
                WritePng(m.folders.source + name, s, s, channels,
                         [&](uint32 x, uint32 y, uint32 ch) { return value(x / scale, y / scale, ch); });
            };
            write("a", c.side, 3, colour);
            // Swapped coordinates and a shifted channel keep b's colours different from a's, so
            // the mask's effect shows in the bytes.
            write("b", c.side, 3, [&](uint32 x, uint32 y, uint32 ch) { return colour(y, x, ch + 1); });
            write("b_mask", 2 * c.side, 3, stripes);
            // Four channels with a varying alpha, so the specular is weighted differently per
            // texel.
            write("spec", c.side, 4, gloss);
            write("amb", c.side / 2, 3, shade);
            zvslist<convert_texture> jobs;
            convert_texture& texture = AppendTexture(jobs, "map", "diffuse", true);
            texture.MaxTextureSize = c.maximum;
            texture.AppendSource("a", "diffuse");
            texture.AppendSource("b", "diffuse");
            texture.AppendSource("spec", "specular");
            texture.AppendSource("amb", "ambient");
            maps.push_back(m.Compose(texture));
        }
        ASSERT_EQ(maps[0].width, c.expected) << c.side << " " << c.maximum;
        EXPECT_EQ(maps[1].width, c.expected) << c.side << " " << c.maximum;
        // Both runs must write identical bytes, not merely similar colours.
        EXPECT_TRUE(maps[0].data == maps[1].data) << c.side << " " << c.maximum;
    }
}

// ---- Normal maps ----

zvimage Filled(uint32 w, uint32 h, uint32 channels, uint32 bits, const std::function<uint32(uint32, uint32, uint32)>& v)
{
    // Pixels are stored row-major with channels interleaved; a 16-bit channel takes two bytes.
    zvimage image(w, h, channels, bits, zvstring("test"));
    for (uint32 y = 0; y < h; ++y)
        for (uint32 x = 0; x < w; ++x)
            for (uint32 c = 0; c < channels; ++c)
            {
                const size_t at = (size_t(y) * w + x) * channels + c;
                if (bits == 8)
                    image.pixels.items[at] = uint8(v(x, y, c));
                else
                {
                    // Values are truncated to 16 bits and copied in host byte order.
                    const uint16 s = uint16(v(x, y, c));
                    std::memcpy(image.pixels.items + at * 2, &s, 2);
                }
            }
    return image;
}

TEST(ConvertNormalMap, FiltersGiveTwoChannelNormals)
{
    struct probe
    {
        uint32 x;
        uint32 y;
        std::array<uint8, 2> normal;
    };
    struct filter_case
    {
        const char* what;
        zvimage input;
        bool bump;
        float64 scaling;
        probe a;
        probe b;
    };
    // Heights rise by 40 per column in the second channel; the others are noise.
    const auto slope = [](uint32 step) {
        // Only channel 1 slopes, by step per column; every other channel is the constant 9.
        return [step](uint32 x, uint32, uint32 c) { return c == 1 ? step * x : 9u; };
    };
    const filter_case cases[] = {
        {"flat 8-bit", Filled(5, 3, 3, 8, [](uint32, uint32, uint32 c) { return 80u + c; }), true, 1.0,
         {0, 0, {127, 127}}, {4, 2, {127, 127}}},
        {"flat 16-bit", Filled(4, 4, 3, 16, [](uint32, uint32, uint32) { return 40000u; }), true, 1.0,
         {0, 0, {127, 127}}, {3, 3, {127, 127}}},
        // Width 1: left and right are the pixel itself; only the rows slope (and wrap).
        {"width 1", Filled(1, 3, 3, 8, [](uint32, uint32 y, uint32) { return 100u * y; }), true, 100.0,
         {0, 0, {127, 0}}, {0, 1, {127, 254}}},
        {"green slope", Filled(3, 2, 3, 8, slope(40)), true, 100.0, {0, 0, {254, 127}}, {1, 0, {0, 127}}},
        // 160 / 255 and 40960 / 65280 lean the same.
        {"8-bit slope", Filled(3, 2, 3, 8, slope(40)), true, 1.0, {0, 0, {195, 127}}, {2, 1, {195, 127}}},
        {"16-bit slope", Filled(3, 2, 3, 16, slope(40 * 256)), true, 1.0, {0, 0, {195, 127}}, {2, 1, {195, 127}}},
        // A single channel is the height itself.
        {"grey slope", Filled(3, 2, 1, 8, [](uint32 x, uint32, uint32) { return 40u * x; }), true, 100.0,
         {0, 0, {254, 127}}, {1, 0, {0, 127}}},
        {"normal image", Filled(2, 2, 3, 8, [](uint32, uint32, uint32 c) { return c < 2 ? 128u : 255u; }), false, 1.0,
         {0, 0, {127, 127}}, {1, 1, {127, 127}}},
    };
    for (const filter_case& c : cases)
    {
        // Bump cases build the normal from heights with the given scaling; the other case converts
        // a normal image.
        const zvimage n = c.bump ? convert_aircraft::NormalFromBump(c.input, c.scaling)
                                 : convert_aircraft::NormalFromImage(c.input);
        ASSERT_TRUE(n.IsValid()) << c.what;
        EXPECT_EQ(n.channels, 2u) << c.what;
        EXPECT_EQ(n.bits_per_channel, 8u) << c.what;
        ASSERT_EQ(n.width, c.input.width) << c.what;
        ASSERT_EQ(n.height, c.input.height) << c.what;
        for (const probe& p : {c.a, c.b})
        {
            // Two bytes per output pixel, row-major.
            const uint8* at = n.pixels.items + (uint64(p.y) * n.width + p.x) * 2;
            EXPECT_EQ((std::array<uint8, 2>{at[0], at[1]}), p.normal) << c.what << " at " << p.x << "," << p.y;
        }
    }
    // An empty image gives an invalid result rather than a map.
    EXPECT_FALSE(convert_aircraft::NormalFromBump(zvimage(), 1.0).IsValid());
}

TEST(ConvertNormalMap, BumpDecidesAndMissingSourcesWriteNothing)
{
    worker_fixture f("normal_map");
    f.worker.SelectDesktop();
    aircraft_folders folders("normal_map");
    WritePng(folders.source + "hull_normal", 8, 8, 3, Flat({255, 128, 128}));
    struct normal_case
    {
        const char* name;
        bool bump;
        std::array<uint8, 2> texel;
    };
    // hull has only a normal image, whose texel is expected; for deck the bump image decides,
    // giving a flat {127, 127} though deck_normal slopes.
    for (const normal_case& c : {normal_case{"hull", false, {254, 127}}, normal_case{"deck", true, {127, 127}}})
    {
        if (c.bump)
        {
            WritePng(folders.source + "deck_normal", 8, 8, 3, Flat({255, 128, 128}));
            WritePng(folders.source + "deck_bump", 8, 8, 3, Flat({90, 90, 90}));
        }
        // Clearing makes the job just added the first one, whatever AddTexture renamed it to.
        f.worker.TextureJobs.Clear();
        f.worker.AddTexture(zvstring(c.name) + zvstring(c.bump ? "_bump" : "_normal"), zvstring("normal"));
        // With a total of 1 the progress must reach exactly 1 once the one map is handled.
        f.controller.SetProgressTotal(1.0);
        f.worker.CreateNormalMap(f.worker.TextureJobs[0], folders.paths);
        const written_texture t = ReadQtx(folders.target + c.name + "_normal.qtx");
        EXPECT_EQ(t.type, tt::type_rg_rgtc2) << c.name;
        EXPECT_EQ(t.width, 8) << c.name;
        EXPECT_EQ(FirstNormal(t), c.texel) << c.name;
        EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0) << c.name;
    }

    f.worker.TextureJobs.Clear();
    // AddTexture names this job gone_normal; neither gone_normal nor gone_bump exists in the
    // source folder.
    f.worker.AddTexture(zvstring("gone_bump"), zvstring("normal"));
    f.controller.SetProgressTotal(1.0);
    f.worker.CreateNormalMap(f.worker.TextureJobs[0], folders.paths);
    EXPECT_FALSE(fs::exists(folders.target + "gone_normal.qtx"));
    // Progress still advances when no map is written.
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
}

// ---- Uv masks ----

TEST(ConvertUvMask, TriangleOfTextureCoordinatesIsWhite)
{
    worker_fixture f("uv_mask");
    aircraft_folders folders("uv_mask");
    zvxglscene scene;
    // Only this material has a slot; the mask is named after the slot, skin.
    auto* material = new zvxglmaterial();
    zv_zvtexture_index_pair& slot = material->AppendTextureSlot();
    slot.SetChannel(zvstring("diffuse"));
    slot.SetName(zvstring("skin"));
    scene.material_list.Append(material);
    auto* other = new zvxglmaterial();
    scene.material_list.Append(other);

    const auto add_patch = [&](zvxglmaterial* owner, std::array<float32, 6> uv) {
        auto* patch = new zvxglpatch(zvstring("p"));
        patch->AddVertexAttribute(zvvertex_layout::kSlotPosition, 3);
        patch->AddVertexAttribute(zvvertex_layout::kSlotTexCoord0, 2);
        // Vertices are zero-filled for three vertices of vf_size floats each before their texture
        // coordinates are set.
        for (int i = 0; i < 3 * patch->vf_size; ++i)
            patch->vertices.Append(0.0f);
        for (int v = 0; v < 3; ++v)
            patch->SetTexCoord0(v, {uv[2 * v], uv[2 * v + 1], 0, 0});
        for (uint32 i : {0u, 1u, 2u})
            patch->index_list.Append(i);
        patch->num_faces = 1;
        patch->material = owner;
        zvslist<zvxglpatch*> patches;
        patches.Append(patch);
        scene.geometry_list.Append(new zvxglgeometry(zvstring("wing"), zvmatrix4d::Identity(), patches));
    };
    // Triangle (0, 0), (0.5, 0), (0, 0.5): the mask pixels with u + v at most 0.5 are white.
    add_patch(material, {0, 0, 0.5f, 0, 0, 0.5f});
    add_patch(other, {1, 1, 0.6f, 1, 1, 0.6f});  // another material's patch is not drawn

    // The mask is written into the source folder as the slot name with _mask.png.
    f.worker.RenderUvMask(scene, *material, folders.paths);
    zvimage mask;
    ASSERT_EQ(mask.LoadPng(zvstring((folders.source + "skin_mask.png").c_str()), true, false), 1);
    ASSERT_EQ(mask.width, 2048u);
    ASSERT_EQ(mask.height, 2048u);
    ASSERT_EQ(mask.channels, 3u);
    // First channel of pixel (x, y) of the 2048 x 2048, three-channel mask.
    const auto at = [&](uint32 x, uint32 y) { return mask.pixels.items[(uint64(y) * 2048 + x) * 3]; };
    EXPECT_EQ(at(0, 0), 255);
    EXPECT_EQ(at(1000, 10), 255);
    EXPECT_EQ(at(10, 1000), 255);
    EXPECT_EQ(at(500, 500), 255);
    // (600, 600) is u + v near 0.59, outside the triangle; (500, 500) near 0.49 is inside.
    EXPECT_EQ(at(600, 600), 0);
    EXPECT_EQ(at(1500, 100), 0);
    // With v flipped, row 1900 would fall near v 0.07 and be white.
    EXPECT_EQ(at(100, 1900), 0);  // v is not flipped
    EXPECT_EQ(at(2040, 2040), 0);
    EXPECT_EQ(Narrow(f.controller.GetAction()), "rendering");

    // A slot name leaving the source folder writes nothing.
    slot.SetName(zvstring("../escape"));
    f.worker.RenderUvMask(scene, *material, folders.paths);
    // The name would put the mask outside the source folder, so no such file may exist.
    EXPECT_FALSE(fs::exists(folders.source + "../escape_mask.png"));
}

// ---- Repaints ----

TEST(ConvertRepaints, SelectedFoldersAreCopiedConvertedAndReported)
{
    worker_fixture f("repaints");
    f.worker.SelectDesktop();
    aircraft_folders folders("repaints");
    // A base image with the same name as the repaint images, so body.png has a match and is not
    // reported.
    WritePng(folders.source + "body", 8, 8, 3, Flat({1, 2, 3}));
    for (const char* sub : {"Red", "Blue", "Empty"})
    {
        fs::create_directories(folders.source + sub);
        WritePng(folders.source + sub + "/body", 8, 8, 3, Flat({200, 0, 0}));
        // Empty gets an empty repaint.zvr; it is selected below, yet neither written nor reported.
        WriteText(folders.source + sub + "/repaint.zvr", std::string(sub) == "Empty" ? "" : "marker");
    }
    // The converter's own preview and template of a repaint have no match in the base folder.
    WriteText(folders.source + "Red/preview_plane.tif", "preview of the repaint");
    WriteText(folders.source + "Red/Repaint_Plane.TIF", "template of the repaint");
    // Red and Empty are selected; Blue is not, so Blue is only reported and never written.
    f.worker.TargetSettings.Repaints.Append(zvstring("Red"));
    f.worker.TargetSettings.Repaints.Append(zvstring("Empty"));
    AppendTexture(f.worker.TextureJobs, "body", "diffuse", true).AppendSource("body", "diffuse");

    f.worker.ConvertTextures(zvstring("plane"), folders.paths);
    EXPECT_EQ(ReadQtx(folders.target + "body.qtx").width, 8);
    EXPECT_EQ(ReadQtx(folders.target + "Red/body.qtx").width, 8);
    EXPECT_TRUE(fs::exists(folders.target + "Red/repaint.zvr"));
    EXPECT_FALSE(fs::exists(folders.target + "Blue"));
    EXPECT_FALSE(fs::exists(folders.target + "Empty"));
    const std::string report = Narrow(f.controller.GetReport());
    EXPECT_NE(report.find("repaint Red: no matching file in base folder for repaint.zvr\r\n"), std::string::npos);
    EXPECT_NE(report.find("repaint Blue: no matching file in base folder for repaint.zvr\r\n"), std::string::npos);
    // body.png has a match in the base folder in every repaint, so it never appears in the report.
    EXPECT_EQ(report.find("for body.png"), std::string::npos);
    EXPECT_EQ(report.find("_plane"), std::string::npos) << report;
    EXPECT_EQ(report.find("_Plane"), std::string::npos) << report;
    EXPECT_EQ(report.find("repaint Empty"), std::string::npos);
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);

    // Nothing changed since: every texture is current and nothing is rewritten.
    const std::string red_target = folders.target + "Red/body.qtx";
    // The write time of a repaint's texture shows whether the second run rewrote it.
    const auto written = fs::last_write_time(red_target);
    f.worker.ConvertTextures(zvstring("plane"), folders.paths);
    EXPECT_EQ(fs::last_write_time(red_target), written);
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
}

TEST(ConvertRepaints, RepaintOnlyPackageConvertsItsImagesInLowerCase)
{
    worker_fixture f("repaint_only");
    f.worker.SelectDesktop();
    aircraft_folders folders("repaint_only");
    fs::create_directories(folders.source + "Livery");
    fs::create_directories(folders.source + "Other");
    WriteText(folders.source + "Livery/repaint.zvr", "marker");
    WriteText(folders.source + "Other/repaint.zvr", "marker");
    WritePng(folders.source + "Livery/livery_bump", 8, 8, 3, Flat({70, 70, 70}));
    WritePng(folders.source + "Other/skin", 8, 8, 3, Flat({70, 70, 70}));
    f.worker.TargetSettings.Repaints.Append(zvstring("Livery"));
    // A job left from earlier; ConvertRepaintTextures must replace the whole list.
    AppendTexture(f.worker.TextureJobs, "stale", "diffuse", true);

    // Only Livery is selected; it has only a bump image, which becomes a livery_normal normal job.
    f.worker.ConvertRepaintTextures(zvstring("plane"), folders.paths);
    ASSERT_EQ(f.worker.TextureJobs.count, 1);
    EXPECT_EQ(Narrow(f.worker.TextureJobs[0].Name), "livery_normal");
    EXPECT_EQ(Narrow(f.worker.TextureJobs[0].Channel), "normal");
    // Target repaint folders are lower-cased: Livery is written as livery.
    const written_texture t = ReadQtx(folders.target + "livery/livery_normal.qtx");
    EXPECT_EQ(t.type, tt::type_rg_rgtc2);
    // A flat height image gives a flat normal, {127, 127}.
    EXPECT_EQ(FirstNormal(t), (std::array<uint8, 2>{127, 127}));
    EXPECT_TRUE(fs::exists(folders.target + "livery/repaint.zvr"));
    EXPECT_FALSE(fs::exists(folders.target + "livery_normal.qtx"));  // not for the base folder
    EXPECT_FALSE(fs::exists(folders.target + "other"));
    EXPECT_EQ(Narrow(f.controller.GetTask()), "Converting repaint textures");

    // Current on the second run: the item names the folder and the texture.
    f.worker.ConvertRepaintTextures(zvstring("plane"), folders.paths);
    // Nothing is rewritten on the second run, and the item names the folder and texture last
    // handled.
    EXPECT_EQ(Narrow(f.controller.GetItem()), "livery/livery_normal");
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
}
}  // namespace
