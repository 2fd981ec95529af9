/*
 * Sets up a painter that draws into a recording_renderer, so tests inspect the calls it makes
 * instead of pixels. Start rebuilds texture/ in the working folder (the default colour texture
 * plus three fonts written through the engine's own font writer), makes a new recording renderer
 * current, creates the painter and begins it on a 1024 x 512 target. Begin clears the recording,
 * so Drawn and DrawCount see only a test's own DrawImmediatePaint calls, whose bytes VerticesOf
 * reads as zvpaint_vertex. TearDown frees the painter before releasing the renderer.
 */
#include "painter_fixture.h"

#include "foundation/zv2file.h"
#include "renderer/zvrenderer_font.h"
#include "renderer/zvrenderer_uniforms.h"

#include <cstring>
#include <filesystem>

namespace painter_test
{
void WriteFont(const std::string& path, int32 height, uint32 width, uint32 image_height, uint8 ink, bool ramp)
{
    zvrenderer_font font;
    font.height = height;
    font.origin = 2;
    font.caps_height = height - 2;
    font.texture_width = width;
    font.texture_height = image_height;
    font.texture_nummipmap = 1;
    // Texels are appended row by row, width x image_height bytes. With ramp set, each texel holds
    // its row number truncated to uint8, so a sampled value shows the row it came from.
    // fontdisplay's 64 x 16 image is 1024 texels of 200.
    for (uint32 row = 0; row < image_height; ++row)
        for (uint32 column = 0; column < width; ++column)
            font.texture_data.Append(ramp ? uint8(row) : ink);
    // All 95 printable codes share one atlas rectangle, u 0.25 to 0.5 with v running from 1 down
    // to 0; only the advance differs.
    for (uint32 code = 32; code <= 126; ++code)
    {
        zvxfont_glyph& glyph = font.glyph_list.AppendNew();
        glyph.code = code;
        glyph.width = code == 'A' ? kAdvanceA : code == 'B' ? kAdvanceB : kAdvanceOther;
        glyph.tx1 = 0.25f;
        glyph.ty1 = 1.0f;
        glyph.tx2 = 0.5f;
        glyph.ty2 = 0.0f;
    }
    zvslist<uint8> bytes;
    // ASSERT_TRUE in a void helper returns from WriteFont only, so the calling test goes on after
    // a failed save.
    ASSERT_TRUE(zv2file::SaveBinaryFile(bytes, zvstring(path.c_str()), zvrenderer_font::StaticTypeInfo(), &font,
                                        false, zvstring()))
        << path;
}

void PrepareFolder(bool without_fonts)
{
    namespace fs = std::filesystem;
    // Clearing first keeps files from an earlier test out, and copy_file would throw if its target
    // already existed.
    fs::remove_all("texture");
    fs::create_directories("texture");
    fs::copy_file(fs::path(ZV_TEXTURE_DIR) / "paint_color.qtx", "texture/paint_color.qtx");
    if (without_fonts)
        return;
    WriteFont("texture/fontdisplay.qff", kFontHeight, 64, 16, 200, false);
    WriteFont("texture/fonthelp.qff", 20, 32, 8, 100, false);
    WriteFont("texture/segment.qff", 30, 32, 8, 50, false);
}

std::vector<zvpaint_vertex> VerticesOf(const zvtest_renderer_call& call)
{
    // A byte count that is not a whole number of vertices drops the tail; memcpy is skipped for an
    // empty result.
    std::vector<zvpaint_vertex> result(call.bytes.size() / sizeof(zvpaint_vertex));
    if (!result.empty())
        std::memcpy(result.data(), call.bytes.data(), result.size() * sizeof(zvpaint_vertex));
    return result;
}

bool SameState(const zvpaint_state& a, const zvpaint_state& b)
{
    // The transform is compared bytewise, so +0 and -0 differ and identical NaN bits compare
    // equal; the scalars use !=.
    if (std::memcmp(a.transform, b.transform, sizeof(a.transform)) != 0 || a.scale != b.scale ||
        a.alpha != b.alpha || a.clip != b.clip || a.clip_count != b.clip_count)
        return false;
    // The counts are already equal here; the kMaxClipVertices bound keeps a larger count from
    // reading past the array.
    for (uint32 k = 0; k < a.clip_count && k < zvpaint_state::kMaxClipVertices; ++k)
    {
        const zvpaint_clip_vertex& p = a.clip_vertices[k];
        const zvpaint_clip_vertex& q = b.clip_vertices[k];
        if (p.x != q.x || p.y != q.y || p.nx != q.nx || p.ny != q.ny)
            return false;
    }
    return true;
}

std::vector<zvpaint_vertex> DrawnVertices(recording_renderer& renderer)
{
    std::vector<zvpaint_vertex> all;
    for (const zvtest_renderer_call& call : renderer.Recorded("DrawImmediatePaint"))
    {
        const std::vector<zvpaint_vertex> some = VerticesOf(call);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}
}  // namespace painter_test

void painter_fixture::Start(bool without_fonts)
{
    // Start may run a second time inside a test, e.g. Start(true), so the earlier painter is
    // destroyed before the folder is rebuilt.
    painter.reset();
    painter_test::PrepareFolder(without_fonts);
    renderer = new recording_renderer;
    zvrenderer::SetCurrent(renderer);
    painter = std::make_unique<zvpaint>(zvstring("en"), false);
    Begin(1024, 512);
}

void painter_fixture::Begin(int32 width, int32 height)
{
    zvrenderer_viewport record;
    record.width = width;
    record.height = height;
    record.aspect = float32(height) / float32(width);
    painter->BeginTarget(&renderer->view_block, record);
    // Cleared after BeginTarget, so calls made by beginning are not counted by Drawn or DrawCount.
    renderer->ClearRecorded();
}

void painter_fixture::TearDown()
{
    painter.reset();
    zvrenderer::ReleaseCurrent();
}

void painter_fixture::FillRect(float32 x, float32 y, float32 w, float32 h, zvpaint_style& used)
{
    painter->SelectStyle(used);
    uint8 colour[4];
    // Corners go (x, y), (x+w, y), (x+w, y+h), (x, y+h): x 1, y 2, w 3, h 4 gives (1,2), (4,2),
    // (4,6), (1,6).
    painter->ColourBytes(used.colour, colour);
    const zvpaint_point a{x, y, 0, 0};
    const zvpaint_point b{x + w, y, 0, 0};
    const zvpaint_point c{x + w, y + h, 0, 0};
    const zvpaint_point d{x, y + h, 0, 0};
    painter->EmitQuad(a, b, c, d, colour, used);
}

void painter_fixture::FillTriangle(const float32 (&points)[6])
{
    painter->SelectStyle(painter->style);
    uint8 colour[4];
    painter->ColourBytes(painter->style.colour, colour);
    painter->EmitTriangle({points[0], points[1], 0, 0}, {points[2], points[3], 0, 0}, {points[4], points[5], 0, 0},
                          colour, painter->style);
}

void painter_fixture::AddSymbolTextures(std::initializer_list<const char*> names)
{
    namespace fs = std::filesystem;
    for (const char* name : names)
    {
        const std::string file = std::string("symbol_") + name + ".qtx";
        // overwrite_existing lets a name be copied again without copy_file throwing.
        fs::copy_file(fs::path(ZV_TEXTURE_DIR) / file, fs::path("texture") / file, fs::copy_options::overwrite_existing);
    }
}
