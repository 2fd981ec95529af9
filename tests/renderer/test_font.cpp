/*
 * Checks that a font written by the engine's own property-file writers loads back through
 * zvrenderer_font::Load. WriteFont builds a font whose image is a byte ramp, with texel i holding
 * 3 i modulo 256, and saves it as text, binary or compressed. Each test then loads it one of two
 * ways: with an out pixel list, which touches no renderer, or into the font's own texture, which
 * uploads a mip chain and builds a font material on a recording renderer installed with
 * zvrenderer::SetCurrent. The fixture's TearDown releases that renderer after every test. The
 * tests check the rebuilt code-indexed glyph table, the log lines, and the files that are refused.
 */
#include "renderer/zvrenderer_font.h"

#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "renderer/zvrenderer.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvtexture_types.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
// Each glyph's second corner sits 0.125 from its first: tx2 = tx1 + 0.125 and ty2 = ty1 - 0.125.
// With the defaults that gives (0.25, 0.75) to (0.375, 0.625).
zvxfont_glyph Glyph(uint32 code, uint32 width, float32 tx1 = 0.25f, float32 ty1 = 0.75f)
{
    zvxfont_glyph glyph;
    glyph.code = code;
    glyph.width = width;
    glyph.tx1 = tx1;
    glyph.ty1 = ty1;
    glyph.tx2 = tx1 + 0.125f;
    glyph.ty2 = ty1 - 0.125f;
    return glyph;
}

// Compares all six fields with exact equality, so a float that a file form does not reproduce bit
// for bit counts as a difference.
bool Same(const zvxfont_glyph& a, const zvxfont_glyph& b)
{
    return a.code == b.code && a.width == b.width && a.tx1 == b.tx1 && a.ty1 == b.ty1 && a.tx2 == b.tx2 &&
           a.ty2 == b.ty2;
}

// Picks the writer: text goes through SaveTextFile, while binary and compressed both go through
// SaveBinaryFile, and only compressed passes true for its compression flag.
enum class form
{
    text,
    binary,
    compressed
};

// A size x size font with a ramp image (or fewer bytes when asked) and the given glyphs, written
// by the engine's own property-file writers.
void WriteFont(const std::string& path, const std::vector<zvxfont_glyph>& glyphs, form how = form::binary,
               uint32 size = 8, int64 data_bytes = -1, int64 image_width = -1, int64 image_height = -1)
{
    zvrenderer_font font;
    font.height = int32(size);
    font.origin = 2;
    font.caps_height = 6;
    // A negative image_width or image_height means the image is size texels that way. Other values
    // let a test write a degenerate image.
    font.texture_width = image_width < 0 ? size : uint32(image_width);
    font.texture_height = image_height < 0 ? size : uint32(image_height);
    font.texture_nummipmap = 1;
    // A negative data_bytes writes a full size x size image, for example 64 bytes at the default
    // size 8. Other values write a short or empty image.
    const int64 count = data_bytes < 0 ? int64(size) * size : data_bytes;
    for (int64 i = 0; i < count; ++i)
        font.texture_data.Append(uint8(i * 3));
    for (const zvxfont_glyph& glyph : glyphs)
        font.glyph_list.Append(glyph);
    zvslist<uint8> bytes;
    const zvstring name(path.c_str());
    const bool saved = how == form::text ? zv2file::SaveTextFile(name, zvrenderer_font::StaticTypeInfo(), &font)
                                         : zv2file::SaveBinaryFile(bytes, name, zvrenderer_font::StaticTypeInfo(),
                                                                   &font, how == form::compressed, zvstring());
    // A fatal assertion in a void helper only returns from WriteFont, so the calling test goes on
    // and fails at its load.
    ASSERT_TRUE(saved) << path;
}

// Gives every printable code from 32 to 126 a different glyph: width c - 20 and tx1 c / 256. A
// glyph copied to the wrong code therefore shows up.
std::vector<zvxfont_glyph> Printable()
{
    std::vector<zvxfont_glyph> glyphs;
    for (uint32 c = 32; c <= 126; ++c)
        glyphs.push_back(Glyph(c, c - 20, float32(c) / 256.0f));
    return glyphs;
}

class RendererFont : public ::testing::Test
{
protected:
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
    // Loads with an out pixel list: no renderer is involved.
    bool LoadPixels(zvrenderer_font& font, const std::string& path)
    {
        return font.Load(zvstring(path.c_str()), true, &pixels, &width, &height);
    }
    // These receive the loaded image and its size. Because they live in the fixture, one test can
    // load several files and check what a failed load left behind.
    zvslist<uint8> pixels;
    uint32 width = 0;
    uint32 height = 0;
};

TEST_F(RendererFont, RegisteredPropertiesInOrder)
{
    struct row
    {
        const char* name;
        const char* type;
    };
    // Lists the properties in the order they must be registered, each with its type name as it
    // reports it.
    const row font_rows[] = {{"height", "int32"},           {"origin", "int32"},
                             {"caps_height", "int32"},      {"texture_width", "uint32"},
                             {"texture_height", "uint32"},  {"texture_nummipmap", "uint32"},
                             {"texture_data", "list_uint8"}, {"glyph_list", "list_zvxfont_glyph"}};
    const row glyph_rows[] = {{"code", "uint32"}, {"width", "uint32"}, {"tx1", "float32"},
                              {"ty1", "float32"}, {"tx2", "float32"},  {"ty2", "float32"}};
    // The count is asserted first, so the loop never indexes past the property list.
    const auto check = [](zvtypeinfo* type, const row* rows, int64 count) {
        ASSERT_EQ(type->properties.count, count);
        EXPECT_EQ(type->bases.count, 0);
        for (int64 i = 0; i < count; ++i)
        {
            EXPECT_EQ(Narrow(zvstring(type->properties[i]->name)), rows[i].name);
            EXPECT_EQ(Narrow(type->properties[i]->GetTypeName()), rows[i].type) << rows[i].name;
            EXPECT_EQ(type->properties[i]->flags, 0u);
        }
    };
    check(zvrenderer_font::StaticTypeInfo(), font_rows, 8);
    check(zvxfont_glyph::StaticTypeInfo(), glyph_rows, 6);

    // Created by type name: an empty runtime font.
    zvtypeinfo* type = zvrenderer_font::StaticTypeInfo();
    // The object comes from the type system's allocator, so the test ends it the same way: an
    // explicit destructor followed by zvmemory::Free, not delete.
    const zvtyped_pointer made = type->CreateObjectByName(zvstring("zvrenderer_font"));
    ASSERT_NE(made.object, nullptr);
    auto* font = static_cast<zvrenderer_font*>(made.object);
    EXPECT_EQ(font->name.Length(), 0);
    EXPECT_EQ(font->height, 0);
    EXPECT_EQ(font->texture_width, 0u);
    EXPECT_EQ(font->glyph_list.count, 0);
    EXPECT_EQ(font->texture.Get(), nullptr);
    font->~zvrenderer_font();
    zvmemory::Free(font);
}

TEST_F(RendererFont, GlyphTableIsIndexedByCodeWithTheQuestionMarkAsDefault)
{
    WriteFont("font_printable.qff", Printable());
    zvrenderer_font font;
    ASSERT_TRUE(LoadPixels(font, "font_printable.qff"));
    // The highest code is 126, and the list is indexed directly by code, so it holds 127 entries.
    ASSERT_EQ(font.glyph_list.count, 127);
    // Codes 0 to 31 have no glyph of their own, so each must hold a copy of the '?' glyph.
    const zvxfont_glyph question = Glyph('?', '?' - 20, float32('?') / 256.0f);
    for (uint32 c = 0; c < 32; ++c)
        EXPECT_TRUE(Same(font.glyph_list[c], question)) << c;
    for (uint32 c = 32; c <= 126; ++c)
        EXPECT_TRUE(Same(font.glyph_list[c], Glyph(c, c - 20, float32(c) / 256.0f))) << c;
}

TEST_F(RendererFont, GlyphTableCases)
{
    // Without a '?' the gaps are zero glyphs; of two glyphs of one code the later wins.
    WriteFont("font_gaps.qff", {Glyph('C', 5), Glyph('A', 3), Glyph('C', 9, 0.5f)});
    zvrenderer_font gaps;
    ASSERT_TRUE(LoadPixels(gaps, "font_gaps.qff"));
    // The highest code is 'C' (67), so the list has 68 entries.
    ASSERT_EQ(gaps.glyph_list.count, 'C' + 1);
    // Code 63 is '?' and 66 is 'B'. Neither was written, and with no '?' to copy they stay
    // default-constructed glyphs.
    for (uint32 c : {0u, 63u, 66u})
        EXPECT_TRUE(Same(gaps.glyph_list[c], zvxfont_glyph())) << c;
    EXPECT_TRUE(Same(gaps.glyph_list['A'], Glyph('A', 3)));
    // The later 'C' has width 9 and tx1 0.5 and replaces the earlier width-5 one.
    EXPECT_TRUE(Same(gaps.glyph_list['C'], Glyph('C', 9, 0.5f)));

    // The last '?' is the default.
    WriteFont("font_two_questions.qff", {Glyph('?', 1), Glyph('?', 2), Glyph('B', 4)});
    zvrenderer_font questions;
    ASSERT_TRUE(LoadPixels(questions, "font_two_questions.qff"));
    ASSERT_EQ(questions.glyph_list.count, 'B' + 1);
    // The gap at 0 and the gap at 'A' both get width 2, and so does the '?' slot itself, so the
    // second '?' is the one used everywhere.
    EXPECT_EQ(questions.glyph_list[0].width, 2u);
    EXPECT_EQ(questions.glyph_list['A'].width, 2u);
    EXPECT_EQ(questions.glyph_list['?'].width, 2u);

    zvtest::log_capture log("font_empty");
    WriteFont("font_empty.qff", {});
    zvrenderer_font empty;
    ASSERT_TRUE(LoadPixels(empty, "font_empty.qff"));
    EXPECT_EQ(empty.glyph_list.count, 0);
    // An empty glyph list allocates nothing: capacity stays 0. The load still logs its "(nc=0) ok"
    // line.
    EXPECT_EQ(empty.glyph_list.capacity, 0u);
    EXPECT_EQ(log.Count("(nc=0) ok"), 1);
}

TEST_F(RendererFont, LogLinesOfLoadingAndRefusals)
{
    std::vector<zvxfont_glyph> glyphs;
    // Codes 0 to 65 make 66 glyphs, which is the "nc=66" expected in the log.
    for (uint32 c = 0; c < 66; ++c)
        glyphs.push_back(Glyph(c, 4));
    WriteFont("f.qff", glyphs);
    // Gives an 8 x 8 image only 63 bytes, one short of the 64 it needs.
    WriteFont("short.qff", glyphs, form::binary, 8, 63);
    // 0x10000 is 65536, one above the highest code the loader takes.
    WriteFont("wide_code.qff", {Glyph(0x10000, 4)});
    // An image without columns claims nothing, but its rows would be walked for every mip level.
    WriteFont("flat.qff", glyphs, form::binary, 8, 64, 0, 4294967295);
    // A 0 x 0 image with no data.
    WriteFont("empty.qff", glyphs, form::binary, 8, 0, 0, 0);
    // Removes any leftover file so that x.qff is surely missing.
    std::remove("x.qff");

    zvtest::log_capture log("font_log");
    zvrenderer_font font;
    EXPECT_TRUE(LoadPixels(font, "f.qff"));
    EXPECT_EQ(width, 8u);
    EXPECT_EQ(height, 8u);
    EXPECT_EQ(pixels.count, 64);

    zvrenderer_font missing;
    // A missing file fails the load, and the list filled by the load of f.qff keeps its 64 bytes.
    EXPECT_FALSE(missing.Load(zvstring("x.qff"), true, &pixels, &width, &height));
    // The caller's list stays as it was when nothing loads.
    EXPECT_EQ(pixels.count, 64);

    zvslist<uint8> untouched;
    zvrenderer_font short_data;
    // The pixel list is passed without width and height pointers.
    EXPECT_FALSE(short_data.Load(zvstring("short.qff"), true, &untouched));
    EXPECT_EQ(untouched.count, 0);
    zvrenderer_font wide;
    EXPECT_FALSE(wide.Load(zvstring("wide_code.qff"), true, &untouched));
    // Each degenerate image is tried both with an out list and into its own texture. Both attempts
    // log, which is why each message is counted twice below.
    for (const char* file : {"flat.qff", "empty.qff"})
    {
        zvrenderer_font flat;
        EXPECT_FALSE(flat.Load(zvstring(file), true, &untouched)) << file;
        zvrenderer_font own_texture;
        EXPECT_FALSE(own_texture.Load(zvstring(file), true)) << file;
    }
    EXPECT_EQ(untouched.count, 0);

    const std::string text = log.Text();
    EXPECT_NE(text.find("loading font 'f.qff'=(8x8) (h=8) (nc=66) ok\n"), std::string::npos) << text;
    EXPECT_NE(text.find("loading font 'x.qff'="), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR:  (failed to load font 'x.qff'\n"), std::string::npos) << text;
    // Only the missing file logs "failed to load font". The refused files log their own messages
    // instead.
    EXPECT_EQ(log.Count("(failed to load font"), 1);
    EXPECT_NE(text.find("ERROR:  (font 'short.qff' holds 63 of 64 image bytes)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR:  (font 'wide_code.qff' has a glyph code 65536 above 65535)\n"), std::string::npos)
        << text;
    EXPECT_EQ(log.Count("ERROR:  (font 'flat.qff' has an image of 0 x 4294967295 texels)\n"), 2) << text;
    EXPECT_EQ(log.Count("ERROR:  (font 'empty.qff' has an image of 0 x 0 texels)\n"), 2) << text;
    // f.qff is the only load in this test that succeeds.
    EXPECT_EQ(log.Count(") ok"), 1);
}

TEST_F(RendererFont, OutPixelListCreatesNoTextureAndGetsTheFormerList)
{
    auto* renderer = new recording_renderer;
    zvrenderer::SetCurrent(renderer);
    WriteFont("font_out.qff", {Glyph('A', 3)});
    zvrenderer_font font;
    // The list already holds two bytes, 7 and 9, before the load.
    pixels.Append(7);
    pixels.Append(9);
    ASSERT_TRUE(LoadPixels(font, "font_out.qff"));
    EXPECT_TRUE(renderer->Calls().empty());
    EXPECT_EQ(font.texture.Get(), nullptr);
    // The out list and the font's texture_data swap contents. The list now holds the 64-byte ramp,
    // where pixels[10] = 10 x 3 = 30, and the font holds the former two bytes.
    ASSERT_EQ(pixels.count, 64);
    EXPECT_EQ(pixels[10], 30);
    ASSERT_EQ(font.texture_data.count, 2);
    EXPECT_EQ(font.texture_data[1], 9);
}

TEST_F(RendererFont, OwnTextureFollowsTheMipmapsFlag)
{
    auto* renderer = new recording_renderer;
    zvrenderer::SetCurrent(renderer);
    WriteFont("font_mip.qff", {Glyph('A', 3)});
    WriteFont("font_flat.qff", {Glyph('A', 3)});

    zvrenderer_font mip;
    // The true argument asks for mipmaps here and false asks for none, which shows up in nearest,
    // mipmaps and nummipmap below.
    ASSERT_TRUE(mip.Load(zvstring("font_mip.qff"), true));
    zvrenderer_font flat;
    ASSERT_TRUE(flat.Load(zvstring("font_flat.qff"), false));
    EXPECT_EQ(mip.glyph_list.count, 'A' + 1);

    const std::vector<texture_upload_call> calls = renderer->Calls();
    ASSERT_EQ(calls.size(), 2u);
    struct row
    {
        zvrenderer_font* font;
        const char* name;
        int32 nearest;
        uint8 mipmaps;
        int32 levels;
        int64 bytes;  // seen by the upload: the whole chain when mipmapped
    } rows[] = {{&mip, "font_mip.qff", 0, 1, 4, 64 + 16 + 4 + 1}, {&flat, "font_flat.qff", 1, 0, 1, 64}};
    for (size_t i = 0; i < 2; ++i)
    {
        const row& r = rows[i];
        zvtexturevalue* record = r.font->texture.Get();
        ASSERT_NE(record, nullptr) << r.name;
        EXPECT_EQ(calls[i].record, record);
        EXPECT_EQ(calls[i].data_bytes, r.bytes) << r.name;
        EXPECT_EQ(Narrow(record->name_key), r.name);
        EXPECT_EQ(record->type, zvtexture_types::type_r);
        EXPECT_EQ(record->target, zvtexture_types::target_2d);
        EXPECT_EQ(record->width, 8);
        EXPECT_EQ(record->height, 8);
        EXPECT_EQ(record->clamp_s, 1);
        EXPECT_EQ(record->clamp_t, 1);
        EXPECT_EQ(record->anisotropy, 1.0f);
        EXPECT_EQ(record->nearest, r.nearest) << r.name;
        EXPECT_EQ(record->mipmaps, r.mipmaps) << r.name;
        EXPECT_EQ(record->nummipmap, r.levels) << r.name;
        // The font keeps its own image.
        EXPECT_EQ(r.font->texture_data.count, 64);
    }
}

TEST_F(RendererFont, MipChainAveragesTheParentTexels)
{
    // The ramp image: texel i holds 3 i. Level 1 texel (0, 0) averages texels 0, 1, 8 and 9.
    WriteFont("font_chain.qff", {});
    std::vector<uint8> seen;
    // Copies the record's data at the moment of upload, before handing it on, so the test sees the
    // bytes the renderer received.
    struct capture final : recording_renderer
    {
        std::vector<uint8>* target;
        void UpdateTexture(zvtexturevalue& record, int32 a, uint32 b) override
        {
            target->assign(record.data.items, record.data.items + record.data.count);
            recording_renderer::UpdateTexture(record, a, b);
        }
    };
    auto* capturing = new capture;
    capturing->target = &seen;
    zvrenderer::SetCurrent(capturing);
    zvrenderer_font font;
    ASSERT_TRUE(font.Load(zvstring("font_chain.qff"), true));
    // 85 bytes means the whole four-level chain was uploaded in one piece.
    ASSERT_EQ(seen.size(), 85u);
    // Byte 63 is the last texel of level 0: 63 x 3 = 189.
    EXPECT_EQ(seen[63], 189);
    // Level 1 starts at byte 64. Texels 0, 1, 8 and 9 hold 0, 3, 24 and 27; adding 2 rounds the
    // average, so (54 + 2) / 4 = 14.
    EXPECT_EQ(seen[64], (0 + 3 + 24 + 27 + 2) / 4);
    // Level 1 texel 3 covers level 0 texels 6, 7, 14 and 15, which hold 18, 21, 42 and 45: (126 +
    // 2) / 4 = 32.
    EXPECT_EQ(seen[64 + 3], (18 + 21 + 42 + 45 + 2) / 4);
    // The last level averages the level above it.
    EXPECT_EQ(seen[84], (seen[80] + seen[81] + seen[82] + seen[83] + 2) / 4);
}

TEST_F(RendererFont, EveryFileFormLoadsTheSameFont)
{
    // Code 176 is above 127, so the table must grow past the ASCII range, to 177 entries.
    const std::vector<zvxfont_glyph> glyphs = {Glyph('a', 5, 0.125f, 0.875f), Glyph(176, 7, 0.5f, 0.25f)};
    struct row
    {
        const char* path;
        form how;
    } rows[] = {{"font_form.txt.qff", form::text},
                {"font_form.bin.qff", form::binary},
                {"font_form.lz.qff", form::compressed}};
    for (const row& r : rows)
    {
        WriteFont(r.path, glyphs, r.how);
        zvrenderer_font font;
        ASSERT_TRUE(LoadPixels(font, r.path)) << r.path;
        EXPECT_EQ(font.height, 8) << r.path;
        EXPECT_EQ(font.origin, 2) << r.path;
        EXPECT_EQ(font.caps_height, 6) << r.path;
        EXPECT_EQ(font.texture_nummipmap, 1u) << r.path;
        ASSERT_EQ(pixels.count, 64) << r.path;
        for (int64 i = 0; i < 64; ++i)
            ASSERT_EQ(pixels[i], uint8(i * 3)) << r.path << " " << i;
        ASSERT_EQ(font.glyph_list.count, 177) << r.path;
        EXPECT_TRUE(Same(font.glyph_list['a'], glyphs[0])) << r.path;
        EXPECT_TRUE(Same(font.glyph_list[176], glyphs[1])) << r.path;
        // There is no '?' glyph, so the unused 'b' stays a default glyph in every form.
        EXPECT_TRUE(Same(font.glyph_list['b'], zvxfont_glyph())) << r.path;
    }
}

TEST_F(RendererFont, OwnTextureGoesToTheFontMaterialAndARefusedMaterialStopsTheLoad)
{
    auto* renderer = new recording_renderer;
    zvrenderer::SetCurrent(renderer);
    WriteFont("font_material.qff", {Glyph('A', 3)});
    WriteFont("font_refused.qff", {Glyph('A', 3)});

    zvrenderer_font font;
    ASSERT_TRUE(font.Load(zvstring("font_material.qff"), false));
    // A load into the font's own texture gives the font a zvshader_font material with a built
    // program.
    ASSERT_NE(dynamic_cast<zvshader_font*>(font.material), nullptr);
    EXPECT_TRUE(font.material->program.HasProgram());
    const std::vector<zvtest_renderer_call> requests = renderer->Recorded("CreateShaderProgram");
    ASSERT_EQ(requests.size(), 1u);
    // Exactly one program request is made, for the shader named "font".
    EXPECT_EQ(requests[0].texts, std::vector<std::string>{"font"});
    ASSERT_EQ(font.material->textures.count, 1u);
    EXPECT_EQ(font.material->textures.entries[0].index, 0);
    ASSERT_NE(font.texture.Get(), nullptr);
    // The material's only texture slot is index 0, and it points at the font's own texture record.
    EXPECT_EQ(font.material->textures.entries[0].texture, font.texture.Get());

    zvtest::log_capture log("font_material_log");
    // From here the recording renderer refuses every shader program.
    renderer->fail_shader_programs = true;
    zvrenderer_font refused;
    EXPECT_FALSE(refused.Load(zvstring("font_refused.qff"), false));
    EXPECT_EQ(refused.texture.Get(), nullptr);
    // The refused font leaves no texture, and the upload count stays at the first font's one, so
    // no second upload reaches the renderer.
    EXPECT_EQ(renderer->Calls().size(), 1u);  // only the first font's upload
    EXPECT_EQ(log.Count("(error loading shader 'font')"), 1);
    // The refused load logs the shader error once and never logs an ok line.
    EXPECT_EQ(log.Count(") ok"), 0);
}
}  // namespace
