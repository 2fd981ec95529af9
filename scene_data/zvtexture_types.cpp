/*
 * Converts texture type and target codes to and from the names stored in texture files. It also
 * gives sizes derived from a type: components per pixel, bytes per level, mip level counts, whole
 * chains and the bytes an upload reads. UpdateNames writes names from codes; ParseNames reads them
 * back, accepting current names by hash and older names by exact text. One template computes level
 * sizes in 32 and 64 bits, and ComputeUploadSize uses the 64-bit form to check a record's data
 * against its dimensions.
 */
#include "scene_data/zvtexture.h"

#include "foundation/zvlog.h"

#include <algorithm>

namespace
{
// Indexed by target code; TargetName and ParseNames both depend on this order.
constexpr const char* kTargetNames[zvtexture_types::target_count] = {
    "target_2d", "target_3d", "target_cubemap", "target_2d_array", "target_1d", "target_buffer",
};

constexpr const char* kTypeNames[zvtexture_types::type_count] = {
    "type_r",
    "type_rg",
    "type_rgba",
    "type_r_32f",
    "type_rg_32f",
    "type_rgb_32f",
    "type_rgba_32f",
    "type_r_16f",
    "type_rg_16f",
    "type_rgba_16f",
    "type_rgb_s3tc_dxt1",
    "type_rgba_s3tc_dxt3",
    "type_rgba_s3tc_dxt5",
    "type_rgba_s3tc_dxt1",
    "type_r_rgtc1",
    "type_rg_rgtc2",
    "type_rgb_pvrtc_4bppv1",
    "type_rgba_pvrtc_4bppv1",
    "type_rgb_pvrtc_2bppv1",
    "type_rgba_pvrtc_2bppv1",
    "type_rgb_etc1",
    "type_rgb_etc2",
    "type_rgba_etc2",
    "type_depthmap",
    "type_depthmap_stencil",
    "type_r_8ui",
    "type_buffer",
};

// Components per type, in the order of kTypeNames; GetComponentCount gives 4 for codes outside the
// table.
constexpr uint32 kComponents[zvtexture_types::type_count] = {
    1, 2, 4, 1, 2, 3, 4, 1, 2, 4, 3, 4, 4, 4, 1, 2, 3, 4, 3, 4, 3, 3, 4, 1, 2, 1, 1,
};

// The reader accepts these type names by hash; the others of the table (float r/rg, depth-stencil,
// 8-bit integer) are written but not read back.
constexpr bool ParsedByHash(int32 type)
{
    using namespace zvtexture_types;
    return type != type_r_32f && type != type_rg_32f && type != type_r_16f && type != type_rg_16f &&
           type != type_depthmap_stencil && type != type_r_8ui;
}

uint64 NameHash(const char* text)
{
    // Hashes the bytes before the terminating zero; ParseNames compares the result with the Hash
    // of the stored name.
    uint64 length = 0;
    while (text[length])
        ++length;
    return zvhash::Bytes(text, length);
}

struct old_type_name
{
    const char* text;
    int32 type;
};

// Names written by older tools; "type_rgb" is handled apart since its data is widened.
constexpr old_type_name kOldTypeNames[] = {
    {"type_alpha", zvtexture_types::type_r},
    {"type_1d_red", zvtexture_types::type_r},
    {"type_1d_comp_s3tc_dxt1_rgb", zvtexture_types::type_rgb_s3tc_dxt1},
    {"type_1d_comp_s3tc_dxt3_rgba", zvtexture_types::type_rgba_s3tc_dxt3},
    {"type_1d_comp_s3tc_dxt5_rgba", zvtexture_types::type_rgba_s3tc_dxt5},
    {"type_1d_comp_s3tc_dxt1_rgba", zvtexture_types::type_rgba_s3tc_dxt1},
    {"type_1d_comp_red_rgtc1", zvtexture_types::type_r_rgtc1},
    {"type_1d_comp_rg_rgtc2", zvtexture_types::type_rg_rgtc2},
    {"type_1d_comp_rgb_pvrtc_4bppv1", zvtexture_types::type_rgb_pvrtc_4bppv1},
    {"type_1d_comp_rgba_pvrtc_4bppv1", zvtexture_types::type_rgba_pvrtc_4bppv1},
    {"type_1d_comp_rgb_pvrtc_2bppv1", zvtexture_types::type_rgb_pvrtc_2bppv1},
    {"type_1d_comp_rgba_pvrtc_2bppv1", zvtexture_types::type_rgba_pvrtc_2bppv1},
    {"type_1d_comp_etc1_rgb", zvtexture_types::type_rgb_etc1},
    {"type_1d_comp_etc2_rgb", zvtexture_types::type_rgb_etc2},
    {"type_1d_comp_etc2_rgba", zvtexture_types::type_rgba_etc2},
    {"type_1d_depthmap", zvtexture_types::type_depthmap},
    {"type_1d_buffer", zvtexture_types::type_buffer},
    {"type_1d_rgb_32f", zvtexture_types::type_rgb_32f},
    {"type_1d_rgba_16f", zvtexture_types::type_rgba_16f},
    {"type_1d_rgba_32f", zvtexture_types::type_rgba_32f},
};

bool EqualsText(const zvstring& string, const char* text)
{
    // Each byte of the text is compared as one UTF-16 unit, and the lengths must be equal, so a
    // stored name with a longer tail does not match.
    int64 i = 0;
    for (; text[i]; ++i)
        if (i >= string.Length() || string[i] != char16_t(uint8(text[i])))
            return false;
    return i == string.Length();
}

// Three bytes per pixel become four with an opaque alpha; a trailing partial pixel is dropped.
void WidenRgbToRgba(zvslist<uint8>& data)
{
    const uint64 old_count = uint64(data.count);
    zvslist<uint8> widened;
    // Room for four bytes per whole pixel: 12 bytes give 16. With 7 bytes the room is 9, and the
    // loop writes 2 pixels (8 bytes), dropping the last byte.
    const uint64 room = old_count * 4 / 3;
    if (room > 0)
    {
        widened.items = static_cast<uint8*>(zvmemory::Allocate(room, "zvslist", false));
        widened.capacity = widened.items ? room : 0;
    }
    for (uint64 i = 0; i + 3 <= old_count; i += 3)
    {
        widened.Append(data.items[i]);
        widened.Append(data.items[i + 1]);
        widened.Append(data.items[i + 2]);
        widened.Append(uint8(255));
    }
    data = std::move(widened);
}
}  // namespace

const char* zvtexture_types::TargetName(int32 target)
{
    return target >= 0 && target < target_count ? kTargetNames[target] : nullptr;
}

const char* zvtexture_types::TypeName(int32 type)
{
    return type >= 0 && type < type_count ? kTypeNames[type] : nullptr;
}

void zvtexturevalue::UpdateNames()
{
    if (const char* name = zvtexture_types::TypeName(type))
        type_name = zvstring(name);
    if (const char* name = zvtexture_types::TargetName(target))
        target_name = zvstring(name);
}

void zvtexturevalue::ParseNames()
{
    // An unknown target name leaves target_2d.
    target = zvtexture_types::target_2d;
    const uint64 target_hash = target_name.Hash();
    for (int32 code = 0; code < zvtexture_types::target_count; ++code)
        if (NameHash(kTargetNames[code]) == target_hash)
        {
            target = code;
            break;
        }

    // The type starts at type_rgba, which stays when no name matches, and also for "type_rgb"
    // after its data is widened.
    type = zvtexture_types::type_rgba;
    const uint64 type_hash = type_name.Hash();
    for (int32 code = 0; code < zvtexture_types::type_count; ++code)
        if (ParsedByHash(code) && NameHash(kTypeNames[code]) == type_hash)
        {
            type = code;
            return;
        }
    for (const old_type_name& old : kOldTypeNames)
        if (EqualsText(type_name, old.text))
        {
            type = old.type;
            return;
        }
    if (EqualsText(type_name, "type_rgb"))
    {
        WidenRgbToRgba(data);
        return;
    }
    // An unknown name is only logged; the record keeps type_rgba.
    zvlog::Print(true, "zvrenderer_opengl", "(unknown typename '%s' for texture '%s')\n", type_name, name_key);
}

uint32 zvtexturevalue::GetComponentCount(int32 type)
{
    return type >= 0 && type < zvtexture_types::type_count ? kComponents[type] : 4;
}

uint32 zvtexturevalue::GetComponentCountOf() const { return GetComponentCount(type); }

namespace
{
// One table for both widths: 32-bit arithmetic as specified, 64-bit for checking file sizes.
template <typename U>
U LevelSize(U width, U height, int32 type)
{
    using namespace zvtexture_types;
    // Block formats count 4 x 4 blocks, rounded up: 10 x 6 gives 3 x 2 = 6 blocks, or 48 bytes for
    // dxt1.
    const U blocks = ((width + 3) / 4) * ((height + 3) / 4);
    const U pixels = width * height;
    switch (type)
    {
    case type_r:
    case type_depthmap:
    case type_r_8ui:
    case type_buffer:
        return pixels;
    case type_rg:
    case type_r_16f:
    case type_depthmap_stencil:
        return 2 * pixels;
    case type_rgba:
    case type_r_32f:
    case type_rg_16f:
        return 4 * pixels;
    case type_rg_32f:
    case type_rgba_16f:
        return 8 * pixels;
    case type_rgb_32f:
        return 12 * pixels;
    case type_rgba_32f:
        return 16 * pixels;
    case type_rgb_s3tc_dxt1:
    case type_rgba_s3tc_dxt1:
    case type_r_rgtc1:
    case type_rgb_etc1:
    case type_rgb_etc2:
        return blocks * 8;
    case type_rgba_s3tc_dxt3:
    case type_rgba_s3tc_dxt5:
    case type_rg_rgtc2:
    case type_rgba_etc2:
        return blocks * 16;
    case type_rgb_pvrtc_4bppv1:
    case type_rgba_pvrtc_4bppv1:
        // PVRTC pads each side to a minimum of 8 x 8 for 4 bpp and 16 x 8 for 2 bpp, so a 4 x 4
        // level still takes (8 x 8 x 4 + 7) / 8 = 32 bytes.
        return (std::max<U>(width, 8) * std::max<U>(height, 8) * 4 + 7) / 8;
    case type_rgb_pvrtc_2bppv1:
    case type_rgba_pvrtc_2bppv1:
        return (std::max<U>(width, 16) * std::max<U>(height, 8) * 2 + 7) / 8;
    default:
        // Unlisted codes count four bytes per pixel.
        return pixels * 4;
    }
}

uint64 SaturatingProduct(uint64 a, uint64 b)
{
    uint64 product = 0;
    // A product that overflows 64 bits becomes UINT64_MAX, which no data count reaches, so the
    // loader's size check fails.
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}
}  // namespace

uint32 zvtexturevalue::ComputeLevelSize(uint32 width, uint32 height, int32 type)
{
    return LevelSize<uint32>(width, height, type);
}

uint64 zvtexturevalue::ComputeLevelSize64(uint64 width, uint64 height, int32 type)
{
    return LevelSize<uint64>(width, height, type);
}

uint64 zvtexturevalue::ComputeUploadSize() const
{
    using namespace zvtexture_types;
    if (type == type_depthmap || type == type_depthmap_stencil)
        return 0;
    // Negative sizes count as 0. Width and height fit in 31 bits each, so their product cannot
    // overflow 64 bits before the 2^28 test.
    const uint64 w = width > 0 ? uint64(width) : 0;
    const uint64 h = height > 0 ? uint64(height) : 0;
    if (w * h > uint64(1) << 28)
        return UINT64_MAX;
    // Levels: a stored chain (cut at 1 x 1), the whole chain of a mipmapped array, else level 0.
    const int32 full_chain = ComputeMipLevelCount(uint32(w), uint32(h), type_rgba);
    int32 levels = 1;
    if (target == target_2d_array && mipmaps)
        levels = std::max(ComputeMipLevelCount(uint32(w), uint32(h), type), 1);
    else if (target != target_3d && nummipmap >= 2)
        levels = std::min(nummipmap, full_chain);
    // Cubemaps read six faces; 3D textures and arrays read depth layers, at least one.
    const uint64 layers = target == target_cubemap ? 6
                          : (target == target_3d || target == target_2d_array) ? uint64(std::max(depth, 1))
                                                                               : 1;
    uint64 chain = 0;
    uint64 lw = w;
    uint64 lh = h;
    for (int32 level = 0; level < levels; ++level)
    {
        chain += ComputeLevelSize64(lw, lh, type);
        // Sides stop halving at 1, as in ComputeMipLevelCount: 8 x 2 gives the levels 8 x 2, 4 x
        // 1, 2 x 1 and 1 x 1.
        lw = lw >= 2 ? lw / 2 : lw;
        lh = lh >= 2 ? lh / 2 : lh;
    }
    return SaturatingProduct(chain, layers);
}

int32 zvtexturevalue::ComputeMipLevelCount(uint32 width, uint32 height, int32 type)
{
    int32 count = 1;
    while (width > 1 || height > 1)
    {
        if (width >= 2)
            width /= 2;
        if (height >= 2)
            height /= 2;
        ++count;
    }
    // The ETC chains end at the level whose larger side is 4.
    return zvtexture_types::IsEtcType(type) ? count - 2 : count;
}

uint32 zvtexturevalue::ComputeDataSize(uint32 width, uint32 height, int32 type, bool with_mip_levels)
{
    // Without mip levels only level 0 counts; with them, a 4 x 4 rgba texture takes 64 + 16 + 4 =
    // 84 bytes.
    if (!with_mip_levels)
        return ComputeLevelSize(width, height, type);
    const int32 count = ComputeMipLevelCount(width, height, type);
    uint32 size = 0;
    for (int32 level = 0; level < count; ++level)
    {
        size += ComputeLevelSize(width, height, type);
        if (width >= 2)
            width /= 2;
        if (height >= 2)
            height /= 2;
    }
    return size;
}

bool zvtexturevalue::GetCompressedBlockSize() const { return zvtexture_types::IsCompressedType(type); }
