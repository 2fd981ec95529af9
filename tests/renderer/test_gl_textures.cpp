// GL textures: creation with the mip-chain size limits, formats, binding through the state cache,
// staged region and chain updates, and buffer textures, all read back from the driver.
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvxgltext_state.h"
#include "shared/system/windows/zvwinogl.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace zvtexture_types;

// Counted GL entry points: the real one is kept and called on.
int g_binds = 0;
int g_sub_images = 0;
// The four saved pointers are the entries that were in zvgl before the counters went in; each
// Counted function calls through its own pointer, so each one must be saved before its counted
// version is installed.
PFNGLBINDMULTITEXTUREEXTPROC g_real_bind_multi = nullptr;
decltype(zvgl.BindTexture) g_real_bind = nullptr;
decltype(zvgl.TexSubImage2D) g_real_sub = nullptr;
PFNGLTEXTURESUBIMAGE2DPROC g_real_named_sub = nullptr;

// Counts, then forwards to the saved entry with the same arguments, so the driver state still
// changes exactly as it would without counting.
void GLAPIENTRY CountedBind(GLenum target, GLuint name)
{
    ++g_binds;
    g_real_bind(target, name);
}
// Adds to the same g_binds as CountedBind, so a test sees one total whether the cache binds
// through the unit-addressed entry or through BindTexture.
void GLAPIENTRY CountedBindMulti(GLenum unit, GLenum target, GLuint name)
{
    ++g_binds;
    g_real_bind_multi(unit, target, name);
}
// Counts bound-target sub-image uploads; the named form below feeds the same counter, so
// g_sub_images totals uploads from both the bound and the direct state access paths.
void GLAPIENTRY CountedSub(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                           GLenum type, const void* pixels)
{
    ++g_sub_images;
    g_real_sub(target, level, x, y, w, h, format, type, pixels);
}
void GLAPIENTRY CountedNamedSub(GLuint name, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                GLenum type, const void* pixels)
{
    ++g_sub_images;
    g_real_named_sub(name, level, x, y, w, h, format, type, pixels);
}

// Puts the counters in the table for the scope's lifetime (render thread).
struct counted_texture_calls
{
    // Resets both counters, then saves every real entry before replacing any, so the counted
    // functions never call themselves. The two optional entries are swapped only when the driver
    // supplied them, so a null entry stays null rather than pointing at a wrapper with nothing to
    // forward to.
    counted_texture_calls()
    {
        g_binds = 0;
        g_sub_images = 0;
        g_real_bind = zvgl.BindTexture;
        g_real_bind_multi = zvgl.BindMultiTextureEXT;
        g_real_sub = zvgl.TexSubImage2D;
        g_real_named_sub = zvgl.TextureSubImage2D;
        zvgl.BindTexture = CountedBind;
        if (g_real_bind_multi)
            zvgl.BindMultiTextureEXT = CountedBindMulti;
        zvgl.TexSubImage2D = CountedSub;
        if (g_real_named_sub)
            zvgl.TextureSubImage2D = CountedNamedSub;
    }
    // Puts back all four saved entries, including any that were null. A second instance made in
    // the same scope would save the counters as the real entries, so instances must not overlap,
    // as the separate blocks in the tests keep them.
    ~counted_texture_calls()
    {
        zvgl.BindTexture = g_real_bind;
        zvgl.BindMultiTextureEXT = g_real_bind_multi;
        zvgl.TexSubImage2D = g_real_sub;
        zvgl.TextureSubImage2D = g_real_named_sub;
    }
};

// Copies the bytes into the record's list one by one; an empty vector gives a record with no data.
// Both names are "test_texture", which is the text the log check in the format test looks for.
zvtexture MakeTexture(int32 type, int32 width, int32 height, bool mipmaps, int32 nummipmap,
                      std::vector<uint8> bytes = {})
{
    zvslist<uint8> data;
    for (const uint8 b : bytes)
        data.Append(b);
    zvtexturevalue record(type, target_2d, width, height, 1, 0, 1, 1, 0, mipmaps, data, nummipmap, 0,
                          zvstring_literal("test_texture"), zvstring_literal("test_texture"));
    return zvtexture::Register(std::move(record));
}

zv_renderer_resource_opengl_texture2d* ResourceOf(const zvtexture& texture)
{
    return zvrenderer_opengl::TextureResource(texture);
}

// Binds to unit 0 through the resource, so the state cache sees the bind, then asks GL about
// GL_TEXTURE_2D. The value starts at -1 so a query that writes nothing is visible. The texture
// must already have a GL resource.
GLint LevelParameter(const zvtexture& texture, GLint level, GLenum parameter)
{
    ResourceOf(texture)->Bind(0);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

// side must be the width of the level being read, e.g. 2 for level 1 of a 4 x 4 texture, or the
// buffer is the wrong size. The 0xEE fill shows any byte GL did not write, and an alignment of 1
// keeps rows unpadded.
std::vector<uint8> ReadRgba(const zvtexture& texture, GLint level, int32 side)
{
    ResourceOf(texture)->Bind(0);
    std::vector<uint8> bytes(size_t(side) * side * 4, 0xEE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// Each byte is its own index modulo 256, so Sequence(64) gives 0..63 and every texel of a 4 x 4
// RGBA texture is distinct.
std::vector<uint8> Sequence(size_t count)
{
    std::vector<uint8> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8(i);
    return bytes;
}

class GlTextures : public zvtest_gl_test
{
};

// Each case builds a 4096 x 4096 chain of 13 levels and uploads it with the given skip and a 4096
// limit. The expected side is checked three ways: the record's uploaded width and height, and the
// width GL reports for level 0. For example, with a skip of 3 the first level is 4096 >> 3 = 512.
TEST_F(GlTextures, MipSkipAndSizeLimitChooseTheFirstUploadedLevel)
{
    struct mip_case
    {
        int32 type;
        int32 skip;
        int32 expected;
    };
    const mip_case cases[] = {
        {type_rgba, 1, 2048}, {type_rgb_s3tc_dxt1, 1, 1024}, {type_rgba, 3, 512},
        {type_rgb_s3tc_dxt1, 3, 512}, {type_rgba, 0, 4096}, {type_rgb_s3tc_dxt1, 0, 4096},
    };
    Run([&] {
        for (const mip_case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " skip " << c.skip);
            zvtexture texture = MakeTexture(c.type, 4096, 4096, true, 13);
            // The second argument is the skip and the third the size limit, as the cases and the
            // single-level check below use them.
            Renderer()->UpdateTexture(*texture.Get(), c.skip, 4096);
            ASSERT_NE(ResourceOf(texture), nullptr);
            EXPECT_EQ(texture.GetUploadedWidth(), c.expected);
            EXPECT_EQ(texture.GetUploadedHeight(), c.expected);
            EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_WIDTH), c.expected);
        }
        // A single level keeps its own size whatever the limit.
        zvtexture single = MakeTexture(type_rgba, 64, 64, false, 1);
        Renderer()->UpdateTexture(*single.Get(), 0, 16);
        EXPECT_EQ(single.GetUploadedWidth(), 64);
        EXPECT_EQ(LevelParameter(single, 0, GL_TEXTURE_WIDTH), 64);
    });
}

// The capture outlives Run, so the message logged while the PVRTC texture is refused can be
// counted after the render thread finishes.
TEST_F(GlTextures, FormatsUnsupportedTypesAndTheMemoryEstimate)
{
    zvtest::log_capture log("gl_textures.log");
    Run([&] {
        zvtexture etc = MakeTexture(type_rgb_etc1, 64, 64, false, 1);
        Renderer()->UpdateTexture(*etc.Get(), 0, 0);
        EXPECT_EQ(LevelParameter(etc, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGB8_ETC2);

        zvtexture pvrtc = MakeTexture(type_rgba_pvrtc_4bppv1, 32, 16, false, 1);
        Renderer()->UpdateTexture(*pvrtc.Get(), 0, 0);
        // An unsupported type leaves the texture without a GL resource instead of failing the
        // whole update.
        EXPECT_EQ(pvrtc.GetResource(), nullptr);

        zvtexture rgba = MakeTexture(type_rgba, 256, 256, true, 1);
        Renderer()->UpdateTexture(*rgba.Get(), 0, 0);
        EXPECT_EQ(rgba.Get()->memory_estimate, 349700);
        // Although the record holds one level, mipmaps is true, so GL reports the 1 x 1 level 8 of
        // a 256 chain (256 >> 8 = 1).
        EXPECT_EQ(LevelParameter(rgba, 8, GL_TEXTURE_WIDTH), 1);  // the generated chain
    });
    EXPECT_EQ(log.Count("(texture 'test_texture' not supported on this platform -> 'test_texture' w=32 h=16 t=17 c=4)"),
              1)
        << log.Text();
}

// Bind returns true only when it issues a GL call. The counters go in after the upload, so binds
// made while creating the texture are not counted.
TEST_F(GlTextures, BindingWhereTheCacheHoldsTheTextureCallsNothing)
{
    Run([&] {
        zvtexture texture = MakeTexture(type_rgba, 4, 4, false, 1);
        Renderer()->UpdateTexture(*texture.Get(), 0, 0);
        zv_renderer_resource_opengl_texture2d* resource = ResourceOf(texture);
        ASSERT_NE(resource, nullptr);
        const counted_texture_calls counted;
        EXPECT_TRUE(resource->Bind(3));
        EXPECT_EQ(g_binds, 1);
        EXPECT_FALSE(resource->Bind(3));
        EXPECT_EQ(g_binds, 1);
        EXPECT_TRUE(resource->Bind(4));
        EXPECT_EQ(g_binds, 2);
        // The cache records the name per unit, which is why unit 4 needed its own bind after unit
        // 3.
        EXPECT_EQ(zvxgltext_state::Get()->texture_per_unit[4], resource->name);
    });
}

// Both passes run the same checks with direct state access on and off, and each pass ends by
// setting it back to true.
TEST_F(GlTextures, RegionUpdatesChangeExactlyTheirTexels)
{
    for (const bool dsa : {true, false})
    {
        SCOPED_TRACE(dsa ? "direct state access" : "bound");
        Run([&] {
            Renderer()->direct_state_access = dsa;
            const std::vector<uint8> start = Sequence(64);
            zvtexture texture = MakeTexture(type_rgba, 4, 4, false, 1, start);
            Renderer()->UpdateTexture(*texture.Get(), 0, 0);
            EXPECT_EQ(ReadRgba(texture, 0, 4), start);

            const std::vector<uint8> white(16, 0xFF);
            // This writes a 2 x 2 white square at texel (1, 1).
            Renderer()->UpdateTextureRegion(0, texture, white.data(), 1, 1, 2, 2);
            std::vector<uint8> expected = start;
            // Row y of a 4 x 4 RGBA texture starts at byte y * 16. The square covers texels 1 and
            // 2 of rows 1 and 2, e.g. bytes 20..27 for row 1, which is 8 bytes per row.
            for (int32 y = 1; y < 3; ++y)
                std::memset(&expected[size_t(y * 4 + 1) * 4], 0xFF, 8);
            EXPECT_EQ(ReadRgba(texture, 0, 4), expected);

            // Outside the texture: nothing is written (the clip must not keep the size).
            const std::vector<uint8> black(64, 0);
            // x = 5 and y = 4 each put the whole 4 x 4 region outside a 4 x 4 texture, so the
            // readback must still equal the previous image.
            Renderer()->UpdateTextureRegionImmediate(texture, black.data(), 5, 0, 4, 4);
            Renderer()->UpdateTextureRegionImmediate(texture, black.data(), 0, 4, 4, 4);
            EXPECT_EQ(ReadRgba(texture, 0, 4), expected);
            Renderer()->direct_state_access = true;
        });
    }
}

TEST_F(GlTextures, OneByteLevelsOfOddWidthAreReadTightlyPacked)
{
    Run([&] {
        // 3 x 3 single-channel texels: rows of 3 bytes, not padded to 4.
        const std::vector<uint8> texels = Sequence(9);
        zvtexture texture = MakeTexture(type_r, 3, 3, false, 1, texels);
        Renderer()->UpdateTexture(*texture.Get(), 0, 0);
        ResourceOf(texture)->Bind(0);
        std::vector<uint8> red(9, 0xEE);
        // With GL's default pack alignment of 4, each 3-byte row would be padded to 4 bytes, so GL
        // would write 12 bytes into a 9-byte buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
        EXPECT_EQ(red, texels);
    });
}

TEST_F(GlTextures, UnpackBuffersHoldBatchesUntilOneIsLeftFree)
{
    for (const bool dsa : {true, false})
    {
        SCOPED_TRACE(dsa ? "direct state access" : "bound");
        Run([&] {
            Renderer()->direct_state_access = dsa;
            zvtexture texture = MakeTexture(type_rgba, 4, 4, false, 1, std::vector<uint8>(64, 0));
            Renderer()->UpdateTexture(*texture.Get(), 0, 0);
            // The upload buffers are created for this texture only; the plain texture below has
            // none, and that is what makes its updates immediate.
            ASSERT_TRUE(Renderer()->CreateUploadBuffers(texture, 64, 4));
            std::vector<uint8> rows[3] = {std::vector<uint8>(16, 10), std::vector<uint8>(16, 20),
                                          std::vector<uint8>(16, 30)};
            {
                const counted_texture_calls counted;
                Renderer()->UpdateTextureRegion(0, texture, rows[0].data(), 0, 0, 4, 1);
                Renderer()->UpdateTextureRegion(0, texture, rows[1].data(), 0, 1, 4, 1);
                // The first two updates are only staged, so no sub-image call has reached GL yet.
                EXPECT_EQ(g_sub_images, 0);
                // Overwriting the caller's first row before the flush checks that staging copied
                // the bytes at call time. The readback below still expects 10 in that row.
                rows[0].assign(16, 99);  // staged copies no longer need the caller's bytes
                Renderer()->UpdateTextureRegion(0, texture, rows[2].data(), 0, 2, 4, 1);
                // The third update flushes the two staged rows and its own row together, three
                // uploads in all, and leaves no batch pending.
                EXPECT_EQ(g_sub_images, 3);
                EXPECT_EQ(ResourceOf(texture)->batches.count, 0);
            }
            std::vector<uint8> expected(64, 0);
            std::memset(&expected[0], 10, 16);
            std::memset(&expected[16], 20, 16);
            std::memset(&expected[32], 30, 16);
            EXPECT_EQ(ReadRgba(texture, 0, 4), expected);

            // Without unpack buffers each update is applied before the call returns.
            zvtexture plain = MakeTexture(type_rgba, 4, 4, false, 1, std::vector<uint8>(64, 0));
            Renderer()->UpdateTexture(*plain.Get(), 0, 0);
            // A new instance resets both counters, so the counts below cover only the plain
            // texture.
            const counted_texture_calls counted;
            Renderer()->UpdateTextureRegion(0, plain, rows[1].data(), 0, 3, 4, 1);
            EXPECT_EQ(g_sub_images, 1);
            Renderer()->UpdateTextureRegion(0, plain, rows[2].data(), 0, 0, 4, 1);
            EXPECT_EQ(g_sub_images, 2);
            Renderer()->direct_state_access = true;
        });
    }
}

TEST_F(GlTextures, ABatchKeepsSixteenEntriesButCountsEveryLevel)
{
    Run([&] {
        // The GL texture is only 4 x 1. The batch is computed from the record's claimed size,
        // which is changed below.
        zvtexture texture = MakeTexture(type_r, 4, 1, false, 1);
        Renderer()->UpdateTexture(*texture.Get(), 0, 0);
        zv_renderer_resource_opengl_texture2d* resource = ResourceOf(texture);
        ASSERT_NE(resource, nullptr);
        // A 65536 x 1 chain has 17 levels; the record claims that size without GL behind it.
        zvtexturevalue& record = *texture.Get();
        record.uploaded_width = 65536;
        const uint8 byte = 0;
        zvrenderer_upload_batch batch;
        ASSERT_TRUE(zvrenderer_opengl::CreateUploadBatch(*resource, record, 0, 0, 0, 65536, 1, true, &byte, batch));
        EXPECT_EQ(batch.count, 16u);
        // One-byte texels over 17 levels of 65536, 32768, ..., 1 give 2^17 - 1 = 131071 bytes. The
        // total counts all 17 levels even though only 16 entries are kept.
        EXPECT_EQ(batch.total, 131071u);
        EXPECT_EQ(batch.entries[15].level, 15u);
        EXPECT_EQ(batch.entries[15].width, 2u);
        // Entry 15 is 65536 >> 15 = 2 wide, and its offset is the sum of levels 0..14, 131072 - 4
        // = 131068.
        EXPECT_EQ(batch.entries[15].offset, 131068u);
    });
}

TEST_F(GlTextures, AChainUpdateStartsAtTheFirstLevelTheTextureHolds)
{
    // An 8 x 8 chain whose levels are filled with 1, 2, 3, 4; the size limit skips the top one.
    std::vector<uint8> chain;
    // Levels of 8, 4, 2 and 1 texels a side take 256, 64, 16 and 4 bytes, filled with 1, 2, 3 and
    // 4, for 340 bytes in all.
    for (int32 side = 8, value = 1; side >= 1; side /= 2, ++value)
        chain.insert(chain.end(), size_t(side) * side * 4, uint8(value));
    Run([&] {
        zvtexture texture = MakeTexture(type_rgba, 8, 8, true, 4, chain);
        Renderer()->UpdateTexture(*texture.Get(), 0, 4);
        ASSERT_EQ(texture.GetUploadedWidth(), 4);
        EXPECT_EQ(ReadRgba(texture, 0, 4), std::vector<uint8>(64, 2));

        std::vector<uint8> update = chain;
        for (uint8& b : update)
            b = uint8(b + 10);
        // The update data still begins with the 8 x 8 level. GL level 0 ends up holding 12, the 4
        // x 4 values plus 10, so the call passes over the level the texture skipped.
        Renderer()->UpdateTextureLevels(0, texture, 1, update.data());
        EXPECT_EQ(ReadRgba(texture, 0, 4), std::vector<uint8>(64, 12));
        EXPECT_EQ(ReadRgba(texture, 1, 2), std::vector<uint8>(16, 13));
        EXPECT_EQ(ReadRgba(texture, 2, 1), std::vector<uint8>(4, 14));
    });
}

TEST(GlHalfFloats, ConversionTruncatesAndSaturates)
{
    struct half_case
    {
        float32 value;
        uint16 expected;
    };
    // 65504 is the largest finite half, 0x7BFF. Values of ±70000 lie past it and must give that
    // largest value with the sign kept, not infinity. 1.0009765625 is 1 + 2^-10, one mantissa step
    // above 1, so it maps to 0x3C01.
    const half_case cases[] = {
        {1.0f, 0x3C00},     {-2.0f, 0xC000},     {1.5f / 32768.0f, 0x0200}, {70000.0f, 0x7BFF},
        {-70000.0f, 0xFBFF}, {65504.0f, 0x7BFF}, {0.0f, 0x0000},            {1.0009765625f, 0x3C01},
    };
    for (const half_case& c : cases)
        EXPECT_EQ(zvrenderer_opengl::FloatToHalf(c.value), c.expected) << c.value;
}

TEST_F(GlTextures, BufferTexturesSmallAsARowLargeAsAGlBuffer)
{
    Run([&] {
        ASSERT_TRUE(Renderer()->HasTextureBuffers());
        zvrenderer_texture_buffer* small = nullptr;
        zvrenderer_texture_buffer* large = nullptr;
        // The small request becomes a 2048-wide 2D texture with no GL buffer behind it, while the
        // 2049-element request below gets a GL_TEXTURE_BUFFER with its own buffer.
        ASSERT_TRUE(Renderer()->CreateTextureBuffer(2048, 0, small));
        ASSERT_TRUE(Renderer()->CreateBufferTexture(2049, 2, large));
        auto* row = dynamic_cast<zvrenderer_opengl_texture_buffer*>(small);
        auto* table = dynamic_cast<zvrenderer_opengl_texture_buffer*>(large);
        ASSERT_TRUE(row && table && row->IsValid() && table->IsValid());
        EXPECT_EQ(row->buffer, 0u);
        EXPECT_EQ(ResourceOf(row->texture)->target, uint32(GL_TEXTURE_2D));
        EXPECT_EQ(zvtest::Narrow(row->texture.GetName()), "texture_buffer_2d");
        EXPECT_EQ(LevelParameter(row->texture, 0, GL_TEXTURE_WIDTH), 2048);
        EXPECT_NE(table->buffer, 0u);
        EXPECT_EQ(ResourceOf(table->texture)->target, uint32(GL_TEXTURE_BUFFER));

        // The row takes partial writes and keeps the rest.
        const float32 values[3] = {1.5f, -2.0f, 8.0f};
        // Three values go in starting at element 5. Element 4 still reads 0, so the untouched
        // parts of the row are zero.
        Renderer()->UpdateTextureBuffer(0, small, values, 3, 5);
        std::vector<float32> read(2048, -1.0f);
        ResourceOf(row->texture)->Bind(0);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, read.data());
        EXPECT_EQ(read[4], 0.0f);
        EXPECT_EQ(read[5], 1.5f);
        EXPECT_EQ(read[7], 8.0f);

        zvrenderer_texture_buffer* floats = nullptr;
        ASSERT_TRUE(Renderer()->CreateBufferTexture(3000, 0, floats));
        auto* float_table = dynamic_cast<zvrenderer_opengl_texture_buffer*>(floats);
        for (const bool dsa : {true, false})
        {
            Renderer()->direct_state_access = dsa;
            float32 ten[10];
            for (int i = 0; i < 10; ++i)
                ten[i] = float32(i) + (dsa ? 0.25f : 0.5f);
            Renderer()->UpdateBufferTexture(0, floats, ten, 10, 100);
            float32 back[10] = {};
            zvgl.BindBuffer(GL_TEXTURE_BUFFER, float_table->buffer);
            // Ten floats are written from element 100, which starts at byte 100 * 4 = 400.
            zvgl.GetBufferSubData(GL_TEXTURE_BUFFER, 400, sizeof(back), back);
            EXPECT_EQ(std::memcmp(back, ten, sizeof(back)), 0);
        }
        Renderer()->direct_state_access = true;
        zvgl.BindBuffer(GL_TEXTURE_BUFFER, 0);
        // The buffer was bound with a raw GL call, so the cached binding is set to 0 as well,
        // keeping the cache in line with GL.
        zvxgltext_state::Get()->bound_texture_buffer = 0;

        // Half tables hold the converted values.
        zvrenderer_texture_buffer* halves = nullptr;
        ASSERT_TRUE(Renderer()->CreateBufferTexture(2100, 3, halves));
        const float32 big[2] = {1.0f, 70000.0f};
        Renderer()->UpdateBufferTexture(0, halves, big, 2, 7);
        uint16 half_back[2] = {};
        zvgl.BindBuffer(GL_TEXTURE_BUFFER, dynamic_cast<zvrenderer_opengl_texture_buffer*>(halves)->buffer);
        // Half elements are 2 bytes each, so element 7 starts at byte 14. 70000 reads back as the
        // saturated 0x7BFF.
        zvgl.GetBufferSubData(GL_TEXTURE_BUFFER, 14, sizeof(half_back), half_back);
        EXPECT_EQ(half_back[0], 0x3C00);
        EXPECT_EQ(half_back[1], 0x7BFF);
        zvgl.BindBuffer(GL_TEXTURE_BUFFER, 0);
        zvxgltext_state::Get()->bound_texture_buffer = 0;

        // The four buffers are deleted here, inside Run, on the render thread where they were
        // made.
        delete small;
        delete large;
        delete floats;
        delete halves;
    });
}

// Shadow maps sample through compare taps: anisotropic taps would only cost time there, while colour
// targets keep the anisotropy they ask for.
TEST_F(GlTextures, CompareDepthTargetsSampleWithoutAnisotropy)
{
    Run([&] {
        ASSERT_GT(Renderer()->max_anisotropy, 1.0f);
        // Binds with raw GL calls on unit 0 rather than through the resource's Bind, then unbinds.
        // It returns -1 when the target has no texture resource, so that case fails the comparison
        // as well as the EXPECT_NE.
        const auto anisotropy_of = [](const zvrenderer_framebuffer& target) {
            zv_renderer_resource_opengl_texture2d* resource = ResourceOf(target.GetTexture());
            EXPECT_NE(resource, nullptr);
            if (!resource)
                return -1.0f;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(resource->target, resource->name);
            GLfloat value = -1;
            glGetTexParameterfv(resource->target, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
            glBindTexture(resource->target, 0);
            return float32(value);
        };
        struct target_case
        {
            const char* what;
            int32 attachment;
            int32 type;
            int32 texture_target;
            int32 layers;
            float32 expected;
        };
        // Colour targets expect the smaller of 16 and the driver's limit, e.g. 16 with a driver
        // limit of 16 and 8 with a limit of 8. Depth targets expect 1, GL's value for no
        // anisotropy.
        const float32 colour_anisotropy = std::min(16.0f, Renderer()->max_anisotropy);
        const target_case cases[] = {
            {"shadow array", zvrenderer_framebuffer::kAttachmentDepth, type_depthmap, target_2d_array, 4, 1.0f},
            {"shadow map", zvrenderer_framebuffer::kAttachmentDepth, type_depthmap, target_2d, 1, 1.0f},
            {"colour", zvrenderer_framebuffer::kAttachmentColour, type_rgba, target_2d, 1, colour_anisotropy},
        };
        for (const target_case& c : cases)
        {
            zvrenderer_framebuffer target;
            ASSERT_TRUE(target.Create(64, 64, c.layers, c.attachment, c.type, c.texture_target, false, false, 0,
                                      false))
                << c.what;
            EXPECT_EQ(anisotropy_of(target), c.expected) << c.what;
            // Each target is released before the next case makes its own.
            target.Release();
        }
        // Reset once every case is done, after the raw GL binds in the lambda.
        Renderer()->ResetState();
    });
}
}  // namespace
