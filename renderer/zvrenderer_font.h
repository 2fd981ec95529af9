#pragma once
// Bitmap fonts (.qff): a one-channel coverage image holding every glyph and one record per glyph
// with its rectangle in the image and its advance. A font file is a property file whose root
// object is a zvrenderer_font; after loading, the glyph list is a table indexed by character code.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"
#include "scene_data/zvtexture.h"

class zvshader;

class zvxfont_glyph
{
    ZV_DECLARE_RECORD_TYPE(zvxfont_glyph)

public:
    uint32 code = 0;   // UTF-16 unit
    uint32 width = 0;  // advance in texels
    // Opposite corners of the glyph's rectangle, normalised to the image; ty1 is the top.
    float32 tx1 = 0;
    float32 ty1 = 0;
    float32 tx2 = 0;
    float32 ty2 = 0;
};

class zvrenderer_font
{
    ZV_DECLARE_RECORD_TYPE(zvrenderer_font)

public:
    // Codes are UTF-16 units; a larger one would make the glyph table absurdly large.
    static constexpr uint32 kMaxCode = 0xffff;

    explicit zvrenderer_font(const zvstring& name_in = zvstring());
    zvrenderer_font(const zvrenderer_font&) = delete;
    zvrenderer_font& operator=(const zvrenderer_font&) = delete;
    ~zvrenderer_font();

    // Reads the file into this font and indexes its glyphs by code. With out_pixels the caller
    // receives the image (and the font keeps the caller's former list) and no texture is made;
    // without it the font creates its own texture and material.
    bool Load(const zvstring& file_name, bool mipmaps, zvslist<uint8>* out_pixels = nullptr,
              uint32* out_width = nullptr, uint32* out_height = nullptr);

    zvstring name;
    int32 height = 0;       // line height in texels
    int32 origin = 0;       // baseline offset in texels
    int32 caps_height = 0;  // height of capitals in texels
    uint32 texture_width = 0;
    uint32 texture_height = 0;
    uint32 texture_nummipmap = 0;  // kept for the file format only
    zvslist<uint8> texture_data;   // texture_width bytes per row, texture_height rows
    zvslist<zvxfont_glyph> glyph_list;
    zvtexture texture;
    // The font's material (class font, owned); made by the first Load that makes its own texture.
    zvshader* material = nullptr;

private:
    // Makes the material ready to draw; false when its program cannot be built.
    bool BuildMaterial();
    // Creates (or finds) the texture named after the file from texture_data.
    void CreateTexture(const zvstring& file_name, bool mipmaps);
    // Turns the glyph list into the table indexed by code.
    void IndexGlyphs();
};
