/*
 * Loads a bitmap font file into a zvrenderer_font, checks its image and glyph codes, then either
 * hands the one-channel image to the caller or builds a material and a texture from it. The
 * texture can carry a box-filtered mip chain. Registering the two record types lets the file
 * loader fill their fields by the listed names. Load fixes the order: the file fills the fields,
 * the checks reject bad data, the image is swapped out or uploaded, and IndexGlyphs then rewrites
 * glyph_list into a table indexed by code.
 */
#include "renderer/zvrenderer_font.h"

#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvtexture_types.h"

#include <algorithm>
#include <utility>

namespace
{
// Level 0 followed by every smaller level down to 1 x 1; a texel of a level is the rounded mean
// of its 2 x 2 parents (an odd last row or column repeats its neighbour). A record whose data
// holds the whole chain is uploaded as such, so the renderer never reads past the bytes given.
zvslist<uint8> WithMipChain(const zvslist<uint8>& level0, uint32 width, uint32 height)
{
    // The chain starts as a copy of level 0, and each new level is appended after the last. parent
    // is the offset where the level being reduced begins.
    zvslist<uint8> chain(level0);
    int64 parent = 0;
    uint32 w = width;
    uint32 h = height;
    while (w > 1 || h > 1)
    {
        const uint32 cw = w >= 2 ? w / 2 : w;
        const uint32 ch = h >= 2 ? h / 2 : h;
        // Records where the level about to be appended begins, because the appends below move the
        // list's end.
        const int64 child = chain.count;
        for (uint32 y = 0; y < ch; ++y)
        {
            // With an odd width or height the last row or column is not read. A side of 1 makes
            // both indices the same row or column. For example, 4 x 1 gives a 2 x 1 level in which
            // row 0 is counted twice in every sum.
            const uint32 y0 = std::min(2 * y, h - 1);
            const uint32 y1 = std::min(2 * y + 1, h - 1);
            for (uint32 x = 0; x < cw; ++x)
            {
                const uint32 x0 = std::min(2 * x, w - 1);
                const uint32 x1 = std::min(2 * x + 1, w - 1);
                // The pointer is taken from chain.items for every texel, so none is held across an
                // Append.
                const uint8* p = chain.items + parent;
                const uint32 sum = uint32(p[int64(y0) * w + x0]) + p[int64(y0) * w + x1] + p[int64(y1) * w + x0] +
                                   p[int64(y1) * w + x1];
                // Adding 2 before dividing by 4 rounds to the nearest value: a sum of 6 gives 2,
                // and a sum of 5 gives 1.
                chain.Append(uint8((sum + 2) / 4));
            }
        }
        parent = child;
        w = cw;
        h = ch;
    }
    return chain;
}

void RegisterGlyph(zvtypeinfo& type)
{
    // These names are the keys read from the font file; an absent key leaves 0.
    type.AddVariableUint32("code", zvoffset_of(&zvxfont_glyph::code), 0);
    type.AddVariableUint32("width", zvoffset_of(&zvxfont_glyph::width), 0);
    zvproperties<zvxfont_glyph>(type)
        .Variable("tx1", &zvxfont_glyph::tx1)
        .Variable("ty1", &zvxfont_glyph::ty1)
        .Variable("tx2", &zvxfont_glyph::tx2)
        .Variable("ty2", &zvxfont_glyph::ty2);
}

void RegisterFont(zvtypeinfo& type)
{
    type.AddVariableInt32("height", zvoffset_of(&zvrenderer_font::height), 0);
    type.AddVariableInt32("origin", zvoffset_of(&zvrenderer_font::origin), 0);
    type.AddVariableInt32("caps_height", zvoffset_of(&zvrenderer_font::caps_height), 0);
    type.AddVariableUint32("texture_width", zvoffset_of(&zvrenderer_font::texture_width), 0);
    type.AddVariableUint32("texture_height", zvoffset_of(&zvrenderer_font::texture_height), 0);
    type.AddVariableUint32("texture_nummipmap", zvoffset_of(&zvrenderer_font::texture_nummipmap), 0);
    zvproperties<zvrenderer_font>(type)
        .List("texture_data", &zvrenderer_font::texture_data)
        .List("glyph_list", &zvrenderer_font::glyph_list);
}
}  // namespace

// Ties each registration function to its type so that zv2file::LoadFile can fill the fields by
// name.
ZV_REGISTER_RECORD_TYPE(zvxfont_glyph, RegisterGlyph)
ZV_REGISTER_RECORD_TYPE(zvrenderer_font, RegisterFont)

zvrenderer_font::zvrenderer_font(const zvstring& name_in) : name(name_in) {}

zvrenderer_font::~zvrenderer_font()
{
    delete material;
}

bool zvrenderer_font::Load(const zvstring& file_name, bool mipmaps, zvslist<uint8>* out_pixels, uint32* out_width,
                           uint32* out_height)
{
    static const zvstring_literal kTag("zvrenderer_font");
    zvlog::Print(false, kTag, "loading font '%s'=", file_name);

    zvslist<uint8> bytes;
    // The file's root object is read straight into this instance through its type info.
    if (!zv2file::LoadFile(bytes, file_name, {StaticTypeInfo(), this}, zvstring()))
    {
        zvlog::Print(true, kTag, "(failed to load font '%s'\n", file_name);
        return false;
    }
    // An image without texels would still be walked row by row for its mip levels.
    if (texture_width == 0 || texture_height == 0)
    {
        zvlog::Print(true, kTag, "(font '%s' has an image of %u x %u texels)\n", file_name, texture_width,
                     texture_height);
        return false;
    }
    // Whoever takes the image copies exactly width x height bytes from it.
    const uint64 needed = uint64(texture_width) * texture_height;
    // The product is taken in 64 bits so that large sides cannot wrap. A 256 x 128 image needs
    // 32768 bytes; extra bytes are accepted.
    if (uint64(texture_data.count) < needed)
    {
        zvlog::Print(true, kTag, "(font '%s' holds %u of %u image bytes)\n", file_name, uint64(texture_data.count),
                     needed);
        return false;
    }
    for (const zvxfont_glyph& glyph : glyph_list)
    {
        // Keeps the table built by IndexGlyphs at no more than 65536 entries.
        if (glyph.code > kMaxCode)
        {
            zvlog::Print(true, kTag, "(font '%s' has a glyph code %u above %u)\n", file_name, glyph.code, kMaxCode);
            return false;
        }
    }

    if (out_pixels)
    {
        // After the swap, texture_data holds whatever list the caller passed in.
        std::swap(texture_data, *out_pixels);
        if (out_width)
            *out_width = texture_width;
        if (out_height)
            *out_height = texture_height;
    }
    else
    {
        // On failure the font returns without a texture and with its glyphs not indexed.
        if (!BuildMaterial())
            return false;
        CreateTexture(file_name, mipmaps);
        material->SetTexture(texture);
    }

    // Runs only after every code has passed the kMaxCode check.
    IndexGlyphs();
    zvlog::Print(false, kTag, "(%dx%d) (h=%d) (nc=%d) ok\n", texture_width, texture_height, height,
                 glyph_list.count);
    return true;
}

bool zvrenderer_font::BuildMaterial()
{
    // Later loads reuse the material that already exists.
    if (!material)
        material = new zvshader_font;
    return material->Build();
}

void zvrenderer_font::CreateTexture(const zvstring& file_name, bool mipmaps)
{
    const zvslist<uint8> pixels =
        mipmaps ? WithMipChain(texture_data, texture_width, texture_height) : texture_data;
    texture = zvtexture::Create2D(file_name, zvtexture_types::type_r, int32(texture_width), int32(texture_height),
                                  &pixels, !mipmaps, true, true, !mipmaps, 1.0f, false, true);
}

void zvrenderer_font::IndexGlyphs()
{
    // n is the highest code plus 1. Glyphs coded 65 and 63 give a table of 66 entries, and an
    // empty list gives an empty table.
    int64 n = 0;
    // A code with no glyph of its own gets the '?' glyph. When no '?' glyph exists, it gets a
    // glyph whose fields are all zero.
    zvxfont_glyph fallback;
    for (const zvxfont_glyph& glyph : glyph_list)
    {
        n = std::max(n, int64(glyph.code) + 1);
        if (glyph.code == '?')
            fallback = glyph;
    }
    zvslist<zvxfont_glyph> table;
    for (int64 c = 0; c < n; ++c)
        table.Append(fallback);
    // When a code appears twice, the later glyph wins.
    for (const zvxfont_glyph& glyph : glyph_list)
        table[glyph.code] = glyph;
    // The copy holds exactly n entries.
    glyph_list = zvslist<zvxfont_glyph>(table);
}
