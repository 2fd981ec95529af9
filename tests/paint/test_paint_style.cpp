/*
 * Checks the painter's gradient and texture styles against the recording renderer of
 * painter_fixture. Gradient stops become 8 x 256 RGBA ramps. Each distinct ramp is uploaded once
 * into an 8-column band of the gradient texture, and styles whose stops nearly match share a band.
 * Vertices carry the band's centre and the position along the gradient line in texcoord1, and the
 * colour-texture mapping in texcoord0. The tests also cover how the default colour texture is
 * found and how style textures load.
 */
#include "paint_test_helpers.h"
#include "painter_fixture.h"

#include "zvtest_support.h"

#include <filesystem>
#include <vector>

namespace
{
using paint_test::kBlue;
using paint_test::kRed;

// One RGBA texel of a ramp; the defaulted == lets EXPECT_EQ compare whole texels.
struct texel
{
    uint8 r, g, b, a;
    bool operator==(const texel&) const = default;
};

// Builds the style's ramp directly, without a painter, into 8 columns x 256 rows x 4 bytes, the
// layout that At indexes.
std::vector<uint8> Ramp(const zvpaint_style& style)
{
    std::vector<uint8> pixels(8 * 256 * 4);
    zvpaint::BuildGradientRamp(style.gradient, pixels.data());
    return pixels;
}

// Column 0 to 7, row 0 to 255, with 8 texels of 4 bytes per row; (3, 128) starts at byte (128 * 8
// + 3) * 4 = 4108.
texel At(const std::vector<uint8>& ramp, int column, int row)
{
    const uint8* p = ramp.data() + (row * 8 + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}
}  // namespace

class PainterStyle : public painter_fixture
{
protected:
    // Every region upload the painter sent to the renderer, oldest first.
    std::vector<zvtest_renderer_call> Uploads() { return renderer->Recorded("UpdateTextureRegionImmediate"); }
};

// b's stops differ from a's by under a thousandth, so both resolve to band 1 with a single upload.
// c's green of 0.002 is enough to take band 2.
TEST_F(PainterStyle, EqualStopsShareOneBandAndOneUpload)
{
    zvpaint_style a;
    a.AddGradientStop(0, kRed);
    a.AddGradientStop(1, kBlue);
    zvpaint_style b;
    const float32 almost_red[4] = {0.9995f, 0, 0.0008f, 1};
    b.AddGradientStop(0.0005f, almost_red);
    b.AddGradientStop(1, kBlue);
    zvpaint_style c;
    const float32 other_red[4] = {1, 0.002f, 0, 1};
    c.AddGradientStop(0, other_red);
    c.AddGradientStop(1, kBlue);

    painter->SelectStyle(a);
    painter->SelectStyle(b);
    EXPECT_EQ(a.gradient.band, 1);
    EXPECT_EQ(b.gradient.band, 1);
    EXPECT_EQ(a.gradient.changed, 0);
    EXPECT_EQ(b.gradient.changed, 0);
    // Band 1 covers columns 8 to 15 of the 256-wide texture, so its centre at 12 gives 12 / 256 =
    // 0.046875.
    EXPECT_FLOAT_EQ(a.gradient.band_coordinate, 0.046875f);
    std::vector<zvtest_renderer_call> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // The upload's ints are x, y, width and height. Band k starts at column 8k, which is why band
    // 2's upload begins at 16.
    EXPECT_EQ(uploads[0].ints, (std::vector<int64>{8, 0, 8, 256}));
    EXPECT_EQ(uploads[0].objects[0], painter->gradient_texture.Get());

    painter->SelectStyle(c);
    EXPECT_EQ(c.gradient.band, 2);
    uploads = Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].ints, (std::vector<int64>{16, 0, 8, 256}));
    EXPECT_EQ(painter->gradient_cache.count, 2);
}

// With stops at 0.25 and 0.75, rows 0 to 63 hold the first colour and rows 192 to 255 the last.
// Row 128 lies between them. A single stop fills every row with its colour.
TEST_F(PainterStyle, RampBlendsBetweenStopsAndHoldsTheEnds)
{
    zvpaint_style s;
    s.AddGradientStop(0.25f, kRed);
    s.AddGradientStop(0.75f, kBlue);
    const std::vector<uint8> ramp = Ramp(s);
    for (int column = 0; column < 8; ++column)
    {
        for (int row = 0; row <= 63; ++row)
            EXPECT_EQ(At(ramp, column, row), (texel{255, 0, 0, 255})) << row;
        for (int row = 192; row <= 255; ++row)
            EXPECT_EQ(At(ramp, column, row), (texel{0, 0, 255, 255})) << row;
        EXPECT_EQ(At(ramp, column, 128), (texel{126, 0, 128, 255}));
    }

    zvpaint_style one;
    const float32 grey[4] = {0.5f, 0.5f, 0.5f, 1};
    one.AddGradientStop(0.4f, grey);
    const std::vector<uint8> flat = Ramp(one);
    for (int row = 0; row < 256; ++row)
        EXPECT_EQ(At(flat, 3, row), (texel{127, 127, 127, 255})) << row;
}

// Four stops fill the gradient. A fifth is dropped, so stop_count stays 4 and stop 3's blue stays
// 0, yet changed is set again after SelectStyle cleared it.
TEST_F(PainterStyle, FifthStopIsIgnoredButMarksTheGradientChanged)
{
    zvpaint_style s;
    for (int k = 0; k < 4; ++k)
        s.AddGradientStop(float32(k) / 3, kRed);
    painter->SelectStyle(s);
    EXPECT_EQ(s.gradient.changed, 0);
    s.AddGradientStop(1, kBlue);
    EXPECT_EQ(s.gradient.stop_count, 4u);
    EXPECT_EQ(s.gradient.changed, 1);
    EXPECT_EQ(s.gradient.on, 1);
    EXPECT_EQ(s.gradient.stops[3].colour[2], 0);
}

// Translating by 0.25 and then scaling by 0.5 maps local x 0 to 1 onto target 0.25 to 0.75. The
// origin is kept in target units, and the direction of 2 is the reciprocal of the line's target
// length of 0.5.
TEST_F(PainterStyle, GradientPositionFollowsTheLineInTransformedUnits)
{
    zvpaint_style s;
    s.AddGradientStop(0, kRed);
    s.AddGradientStop(1, kBlue);
    painter->PushTranslate(0.25f, 0);
    painter->PushScale(0.5f);
    painter->SetGradientLine(0, 0, 1, 0, s);
    EXPECT_FLOAT_EQ(s.gradient.origin[0], 0.25f);
    EXPECT_FLOAT_EQ(s.gradient.direction[0], 2.0f);
    FillRect(0, 0, 1, 0.5f, s);  // local x 0 to 1 is the whole line
    painter->Flush();
    const std::vector<zvpaint_vertex> v = Drawn();
    ASSERT_EQ(v.size(), 4u);
    // Vertices 0 and 3 sit at local x 0 and vertices 1 and 2 at x 1, so the gradient position runs
    // 0, 1, 1, 0.
    EXPECT_NEAR(v[0].texcoord1[1], 0, 1e-6);
    EXPECT_NEAR(v[1].texcoord1[1], 1, 1e-6);
    EXPECT_NEAR(v[2].texcoord1[1], 1, 1e-6);
    EXPECT_NEAR(v[3].texcoord1[1], 0, 1e-6);
    for (const zvpaint_vertex& vertex : v)
        EXPECT_FLOAT_EQ(vertex.texcoord1[0], 0.046875f);

    // Without a gradient the vertices sample the white corner (0, 0).
    renderer->ClearRecorded();
    FillRect(0, 0, 1, 0.5f, painter->style);
    painter->Flush();
    for (const zvpaint_vertex& vertex : Drawn())
    {
        EXPECT_EQ(vertex.texcoord1[0], 0);
        EXPECT_EQ(vertex.texcoord1[1], 0);
    }
}

// Thirty-two styles that differ only in red. Bands 1 to 31 are used up, and the last style gets
// band 0 with coordinate 0, which causes one logged error and no upload.
TEST_F(PainterStyle, TheThirtySecondDistinctGradientDrawsWithoutARamp)
{
    std::vector<zvpaint_style> styles(32);
    zvtest::log_capture log("painter_gradients");
    for (size_t k = 0; k < styles.size(); ++k)
    {
        const float32 shade[4] = {float32(k) / 32, 0, 0, 1};
        styles[k].AddGradientStop(0, shade);
        styles[k].AddGradientStop(1, kBlue);
        painter->SelectStyle(styles[k]);
    }
    for (size_t k = 0; k < 31; ++k)
        EXPECT_EQ(styles[k].gradient.band, int32(k + 1));
    EXPECT_EQ(styles[31].gradient.band, 0);
    EXPECT_EQ(styles[31].gradient.band_coordinate, 0);
    EXPECT_EQ(Uploads().size(), 31u);
    for (const zvtest_renderer_call& upload : Uploads())
        EXPECT_LE(upload.ints[0] + upload.ints[2], 256);
    EXPECT_EQ(log.Count("ERROR:"), 1) << log.Text();
    EXPECT_EQ(log.Count("gradient texture full (31 ramps), gradient not drawn"), 1) << log.Text();

    // Selecting it again neither logs nor uploads; its vertices sample the white corner.
    FillRect(0, 0, 1, 1, styles[31]);
    painter->Flush();
    EXPECT_EQ(log.Count("ERROR:"), 1);
    for (const zvpaint_vertex& vertex : Drawn())
    {
        EXPECT_EQ(vertex.texcoord1[0], 0);
        EXPECT_EQ(vertex.texcoord1[1], 0);
    }
}

// Mapping (0.5, 0.25, 2, 4) sends corner (0.5, 0.25) to texcoord (0, 0) and corner (1, 0.5) to (1,
// 1): (1 - 0.5) * 2 = 1 and (0.5 - 0.25) * 4 = 1.
TEST_F(PainterStyle, TextureMappingGivesColourTextureCoordinates)
{
    zvpaint_style s;
    s.mapping[0] = 0.5f;
    s.mapping[1] = 0.25f;
    s.mapping[2] = 2;
    s.mapping[3] = 4;
    FillRect(0.5f, 0.25f, 0.5f, 0.25f, s);
    painter->Flush();
    const std::vector<zvpaint_vertex> v = Drawn();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].texcoord0[2], 0);
    EXPECT_FLOAT_EQ(v[0].texcoord0[3], 0);
    EXPECT_FLOAT_EQ(v[2].texcoord0[2], 1);
    EXPECT_FLOAT_EQ(v[2].texcoord0[3], 1);

    painter->style.mapping[2] = 3;
    // The reset zeroes every mapping entry, including the one set just before.
    painter->ResetTextureMapping();
    for (float32 value : painter->style.mapping)
        EXPECT_EQ(value, 0);
}

TEST_F(PainterStyle, DefaultColourTextureIsTheBuiltWhiteImage)
{
    // Reads the built texture file straight from ZV_TEXTURE_DIR, so it can be compared with what
    // the painter loaded.
    const zvtexture data = zvtexture::LoadData(zvstring(ZV_TEXTURE_DIR "/paint_color.qtx"));
    ASSERT_TRUE(data.Get());
    EXPECT_EQ(data.GetType(), zvtexture_types::type_rgba);
    ASSERT_GE(data.GetData().count, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(data.GetData()[k], 255);
    // The painter found it in the folder the program reads.
    ASSERT_TRUE(painter->colour_texture.Get());
    EXPECT_EQ(painter->colour_texture.GetWidth(), data.GetWidth());
}

// An empty name leaves no texture. A file loaded at once adds one renderer call, while a queued
// load adds one queued upload and still gives a handle right away.
TEST_F(PainterStyle, LoadTextureLoadsNowOrQueues)
{
    zvpaint_style s;
    s.LoadTexture(zvstring(""), false);
    EXPECT_FALSE(s.texture.Get());

    std::filesystem::copy_file("texture/paint_color.qtx", "texture/now.qtx");
    std::filesystem::copy_file("texture/paint_color.qtx", "texture/later.qtx");
    const size_t uploads_before = renderer->Calls().size();
    s.LoadTexture(zvstring("texture/now"), false);
    ASSERT_TRUE(s.texture.Get());
    EXPECT_EQ(renderer->Calls().size(), uploads_before + 1);
    EXPECT_EQ(s.texture.Get()->anisotropy, 16.0f);

    zvpaint_style queued;
    const int64 queued_before = renderer->QueuedUploadCount();
    queued.LoadTexture(zvstring("texture/later"), true);
    ASSERT_TRUE(queued.texture.Get());
    EXPECT_EQ(renderer->QueuedUploadCount(), queued_before + 1);
    // A style texture of its own ends the batch of the default one.
    FillRect(0, 0, 0.1f, 0.1f, painter->style);
    FillRect(0, 0, 0.1f, 0.1f, s);
    // Before any Flush, only the batch in the default texture has been drawn.
    EXPECT_EQ(DrawCount(), 1u);
}
