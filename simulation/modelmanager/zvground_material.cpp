/*
 * Holds one process-wide 256 x 256 tile, two bytes per texel, and samples its second byte
 * bilinearly at 16 texels per metre, wrapping at the tile edges. Get makes the map on first use
 * and loads it from a texture. Later calls take a lock-free path once the map is published. Sample
 * only reads the map. MaterialFactor never looks at it.
 */
#include "simulation/modelmanager/zvground_material.h"

#include "foundation/zvlog.h"
#include "scene_data/zvtexture.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

namespace
{
// Stored with release ordering only after Load has filled it, so a reader on the acquire fast path
// never sees a half-loaded map.
std::atomic<zvground_material*> g_map{nullptr};
std::mutex g_map_mutex;

// Texel index along one axis of the repeating tile and the weight of the next texel. The floor
// keeps the weight in [0, 1] for negative coordinates too.
int32 TexelIndex(float64 u, float64& fraction)
{
    const float64 whole = std::floor(u);
    fraction = u - whole;
    // Example: u = -0.25 gives whole -1 and fraction 0.75; fmod(-1, 256) is -1, which wraps to
    // texel 255.
    float64 wrapped = std::fmod(whole, float64(zvground_material::kSize));
    if (wrapped < 0)
        wrapped += zvground_material::kSize;
    return int32(wrapped);
}
}  // namespace

zvground_material* zvground_material::Get()
{
    zvground_material* map = g_map.load(std::memory_order_acquire);
    if (map)
        return map;
    std::lock_guard<std::mutex> lock(g_map_mutex);
    // Checked again under the lock: another thread may have created the map between the first load
    // and taking the mutex.
    map = g_map.load(std::memory_order_relaxed);
    if (!map)
    {
        map = new (std::nothrow) zvground_material();
        if (map)
        {
            map->Load(zvstring("texture/ground"));
            g_map.store(map, std::memory_order_release);
        }
    }
    return map;
}

void zvground_material::Load(const zvstring& path)
{
    zvtexture texture = zvtexture::LoadData(path);
    bytes.Clear();
    // The zeros go in before any check, so each early return still leaves kByteCount bytes, which
    // Sample needs before it reads anything.
    for (int64 i = 0; i < kByteCount; ++i)
        bytes.Append(0);
    if (!texture.Get())
        return;
    const uint32 width = uint32(texture.GetWidth());
    const uint32 height = uint32(texture.GetHeight());
    const uint32 components = texture.GetComponentCount();
    const zvslist<uint8>& pixels = texture.GetData();
    // A compressed texture may count 4 components without holding 4 bytes per texel.
    if (width != kSize || height != kSize || components != 4 || pixels.Count() < kByteCount * 2)
    {
        zvlog::Print(true, "zvground", "(ground material invalid (%ux%u %u)\n", width, height, components);
        return;
    }
    for (int64 i = 0; i < int64(kSize) * kSize; ++i)
    {
        bytes[2 * i] = pixels[4 * i];
        bytes[2 * i + 1] = pixels[4 * i + 1];
    }
}

float64 zvground_material::Sample(const zvground_material* map, const zvvector3d& position)
{
    // 160000 is 625 x 256, so the shift moves u by whole tiles and does not change the result.
    // Example: x = 0.53 gives u = 160008.48, so column 8 with weight 0.48 on column 9.
    const float64 u = 16.0 * position.x + 160000.0;
    const float64 v = 16.0 * position.y + 160000.0;
    if (!map || map->bytes.Count() < kByteCount || !std::isfinite(u) || !std::isfinite(v))
        return 0.0;
    float64 fx = 0, fy = 0;
    const int32 c0 = TexelIndex(u, fx);
    const int32 r0 = TexelIndex(v, fy);
    // At the edge, c0 = 255 blends with column 0 of the same tile.
    const int32 c1 = (c0 + 1) % kSize;
    const int32 r1 = (r0 + 1) % kSize;
    auto s = [map](int32 row, int32 column) { return float64(map->bytes[(int64(row) * kSize + column) * 2 + 1]); };
    return (s(r0, c0) * (1 - fx) * (1 - fy) + s(r0, c1) * fx * (1 - fy) + s(r1, c0) * (1 - fx) * fy +
            s(r1, c1) * fx * fy) /
           255.0;
}

float64 zvground_material::MaterialFactor(const zvground_material*, uint32 material)
{
    return material == 1 || material == 2 ? 0.001 : 0.0;
}
