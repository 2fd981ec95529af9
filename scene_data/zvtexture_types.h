#pragma once
// Texture target and type codes with their file names. The record keeps both the codes (what every
// operation uses) and the names (what files hold); the conversions live on zvtexturevalue.
#include "foundation/zvtypes.h"

namespace zvtexture_types
{
// Target codes.
enum : int32
{
    target_2d = 0,
    target_3d = 1,
    target_cubemap = 2,
    target_2d_array = 3,
    target_1d = 4,
    target_buffer = 5,
    target_count = 6
};

// Type codes.
enum : int32
{
    type_r = 0,
    type_rg = 1,
    type_rgba = 2,
    type_r_32f = 3,
    type_rg_32f = 4,
    type_rgb_32f = 5,
    type_rgba_32f = 6,
    type_r_16f = 7,
    type_rg_16f = 8,
    type_rgba_16f = 9,
    type_rgb_s3tc_dxt1 = 10,
    type_rgba_s3tc_dxt3 = 11,
    type_rgba_s3tc_dxt5 = 12,
    type_rgba_s3tc_dxt1 = 13,
    type_r_rgtc1 = 14,
    type_rg_rgtc2 = 15,
    type_rgb_pvrtc_4bppv1 = 16,
    type_rgba_pvrtc_4bppv1 = 17,
    type_rgb_pvrtc_2bppv1 = 18,
    type_rgba_pvrtc_2bppv1 = 19,
    type_rgb_etc1 = 20,
    type_rgb_etc2 = 21,
    type_rgba_etc2 = 22,
    type_depthmap = 23,
    type_depthmap_stencil = 24,
    type_r_8ui = 25,
    type_buffer = 26,
    type_count = 27
};

// The file name of a code; null outside the table.
const char* TargetName(int32 target);
const char* TypeName(int32 type);

// Block-compressed types (S3TC, RGTC, PVRTC, ETC).
constexpr bool IsCompressedType(int32 type) { return type >= type_rgb_s3tc_dxt1 && type <= type_rgba_etc2; }
constexpr bool IsEtcType(int32 type) { return type >= type_rgb_etc1 && type <= type_rgba_etc2; }
constexpr bool HasAlphaType(int32 type)
{
    return type == type_rgba || type == type_rgba_s3tc_dxt3 || type == type_rgba_s3tc_dxt5 ||
           type == type_rgba_s3tc_dxt1 || type == type_rgba_pvrtc_4bppv1 || type == type_rgba_pvrtc_2bppv1 ||
           type == type_rgba_etc2;
}
}  // namespace zvtexture_types
