#pragma once
// Small-scale unevenness of the ground under hull wheels: a 256 x 256 texel tile repeated every
// 16 m and sampled bilinearly, and a factor per surface material.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

class zvground_material
{
public:
    static constexpr int32 kSize = 256;
    static constexpr int64 kByteCount = int64(kSize) * kSize * 2;

    // The program's one map, loaded from "texture/ground" on the first call; null only when it
    // could not be allocated (the next call tries again). Safe to call from several threads.
    static zvground_material* Get();

    // Bilinear sample in [0, 1] at the position's x and y (metres); 0 without a map.
    static float64 Sample(const zvground_material* map, const zvvector3d& position);
    // 0.001 on the materials 1 and 2, else 0.
    static float64 MaterialFactor(const zvground_material* map, uint32 material);

    // Fills the map from a texture file; a texture that cannot be loaded or has the wrong form
    // leaves the map all zero.
    void Load(const zvstring& path);

    // Two bytes per texel, row by row: the texture's first and second component.
    zvslist<uint8> bytes;
};
