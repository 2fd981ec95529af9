// The cloud layer, a textured sheet that follows the camera with its texture scrolling over the
// ground track, and the cumulus clouds, puff quads sorted back to front in shared buffers.
#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "renderer/zvrenderer_uniforms.h"
#include "scene/zvscene.h"
#include "shared/system/windows/zvsystimer.h"

#include <cmath>

namespace
{
// The texture repeats every 300 km of ground track.
constexpr float64 kScrollPerMetre = 3.3333333333333333e-6;
// Clouds whose centre lies farther than this squared distance are not queued at all. Comparing
// squared values avoids a square root: 200000 m × 200000 m = 4e10.
constexpr float64 kCumulusRangeSquared = 4e10;  // 200 km
// A cloud's puffs are re-sorted only after the camera has moved at least 10 m (100 squared) since
// the last sort, unless the cloud's resort flag is set.
constexpr float64 kResortDistanceSquared = 100.0;  // 10 m
// At most this many clouds re-sort their puffs per draw. The rest keep their previous order until
// a later frame.
constexpr int32 kResortBudget = 100;

// Squared Euclidean distance. It is used only for comparisons, so no square root is taken.
float64 DistanceSquared(const zvvector3d& a, const zvvector3d& b)
{
    const float64 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Quicksort order for back to front: the farther item first.
int32 FartherFirst(float64 a, float64 b)
{
    // Returns -1 when a is larger, so larger distances sort earlier. For example, a = 9 and b = 4
    // gives -1, and the item at distance 9 goes first. Equal distances give 0.
    return a > b ? -1 : (a < b ? 1 : 0);
}
}  // namespace

// Forwards to the scene's static DrawCloudLayer with this layer, which both scrolls and draws it.
void zvscene_cloud_layer::Draw(zvrenderer_common_uniforms* view, zvcamera& camera, const zvvector3d& colour)
{
    zvscene::DrawCloudLayer(*this, view, camera, colour);
}

// Forwards to the scene's static DrawCumulus with this set.
void zvscene_cumulus::Draw(zvrenderer_common_uniforms* view, zvcamera& camera)
{
    zvscene::DrawCumulus(*this, view, camera);
}

// First scrolls the texture offsets by the camera's ground-track movement, projected on the local
// east and north axes. Then draws the sheet at layer.height above the ground point under the
// camera.
void zvscene::DrawCloudLayer(zvscene_cloud_layer& layer, zvrenderer_common_uniforms* view, zvcamera& camera,
                             const zvvector3d& colour)
{
    // The scroll follows the surface point, so a pure climb or descent over the same point moves
    // the texture by nothing.
    const zvvector3d g = zvgeo::ProjectToSurface(camera.position);
    // Only the axes of this frame are read here, so no translation is given.
    const zvmatrix4d frame = LocalFrameMatrix(g, {});
    // East and north are the first two rows of the frame, elements 0–2 and 4–6, as
    // LocalFrameMatrix stores them.
    const zvvector3d east{frame.m[0], frame.m[1], frame.m[2]};
    const zvvector3d north{frame.m[4], frame.m[5], frame.m[6]};
    // Movement since the previous call. The first call measures from whatever last_ground_point
    // holds at that time.
    const zvvector3d moved{g.x - layer.last_ground_point.x, g.y - layer.last_ground_point.y,
                           g.z - layer.last_ground_point.z};
    // Each metre moved east adds 1/300000 of the texture width. For example, 150 km east adds 0.5
    // to offset_u.
    layer.offset_u += (moved.x * east.x + moved.y * east.y + moved.z * east.z) * kScrollPerMetre;
    layer.offset_v += (moved.x * north.x + moved.y * north.y + moved.z * north.z) * kScrollPerMetre;
    // Subtracting the truncated part keeps the fraction with its sign: 1.25 becomes 0.25 and -1.25
    // becomes -0.25. This keeps both offsets inside (-1, 1) over long flights.
    layer.offset_u -= std::trunc(layer.offset_u);
    layer.offset_v -= std::trunc(layer.offset_v);
    // The ground point is stored before the renderer check, so scrolling keeps pace even on calls
    // that draw nothing.
    layer.last_ground_point = g;

    zvrenderer* renderer = zvrenderer::Current();
    // Missing renderer, material or mesh skips only the drawing; the scroll state above is already
    // updated.
    if (!renderer || !layer.material || !layer.mesh.resource)
        return;
    // Up is the third row of the frame, the radial direction at g.
    const zvvector3d up{frame.m[8], frame.m[9], frame.m[10]};
    // Same local orientation, translated to the point height metres above g along up.
    const zvmatrix4d model = LocalFrameMatrix(
        g, {g.x + layer.height * up.x, g.y + layer.height * up.y, g.z + layer.height * up.z});
    renderer->SetProjection(view, camera.projection_matrix);
    SetModelview(*renderer, view, GetRelativeModelview(camera, model));
    // Blending on, depth tested but not written, taking the argument order from MakeState's
    // parameters.
    renderer->SetRenderState(view, MakeState(true, 4, 7, 1, 0, 0, 0, 1));
    zvshader_cloud_layer::SetParameters(*layer.material, layer.density, colour, layer.texture, layer.offset_u,
                                        layer.offset_v);
    renderer->DrawBuffers(view, layer.material.get(), layer.mesh, 0, 0);
}

// Returns true only when it rebuilt and uploaded the cloud's index list. The rebuild also runs for
// clouds with zero or one puff.
bool zvscene::SortCloudPuffs(zvscene_cloud& cloud, const zvcamera& camera, zvscene_cumulus& set)
{
    // Skips when the cloud is not flagged and the camera stays within 10 m of where the last sort
    // happened.
    if (!cloud.resort && DistanceSquared(camera.position, cloud.last_sort_position) < kResortDistanceSquared)
        return false;
    // Records the position and clears the flag before sorting, so the next call measures from
    // here.
    cloud.last_sort_position = camera.position;
    cloud.resort = 0;
    // Fewer than two puffs need no sorting, but their indices are still rebuilt below.
    if (cloud.puffs.Count() >= 2)
    {
        // Vector from the camera to the cloud centre. Adding a puff's offset gives that puff
        // relative to the camera without using large world coordinates.
        const zvvector3d eye{cloud.centre.x - camera.position.x, cloud.centre.y - camera.position.y,
                             cloud.centre.z - camera.position.z};
        auto distance = [&eye](const zvscene_cloud_puff& puff) {
            const zvvector3d p{eye.x + puff.offset.x, eye.y + puff.offset.y, eye.z + puff.offset.z};
            return p.x * p.x + p.y * p.y + p.z * p.z;
        };
        // Farther puffs come first, so the blended quads are drawn back to front.
        cloud.puffs.QuickSort(0, cloud.puffs.Count() - 1, [&distance](const zvscene_cloud_puff& a,
                                                                      const zvscene_cloud_puff& b) {
            return FartherFirst(distance(a), distance(b));
        });
    }
    cloud.indices.Clear();
    for (const zvscene_cloud_puff& puff : cloud.puffs)
    {
        // Each puff's quad owns four consecutive vertices from 4 × quad, drawn as triangles
        // (0,1,2) and (0,2,3). For example, quad 5 gives 20,21,22,20,22,23. The values are 16-bit,
        // so 4 × quad + 3 must stay below 65536.
        const uint16 q = uint16(4 * puff.quad);
        for (const uint16 corner : {0, 1, 2, 0, 2, 3})
            cloud.indices.Append(uint16(q + corner));
    }
    // Uploads into the set's shared mesh at this cloud's first_index. Without a renderer the local
    // list still changes and the function still returns true.
    if (zvrenderer* renderer = zvrenderer::Current())
        renderer->UpdateIndexData(set.mesh, cloud.first_index, cloud.indices);
    return true;
}

// Culls the clouds, sorts them back to front, re-sorts the puffs of the nearest clouds within the
// budget, and draws each cloud's own index range from the shared mesh.
void zvscene::DrawCumulus(zvscene_cumulus& set, zvrenderer_common_uniforms* view, zvcamera& camera)
{
    const float64 t0 = zvsystimer::GetTime();
    set.visible.Clear();
    // The visible list is rebuilt on every call. Null entries are skipped, and a cloud must be
    // both inside the frustum and within 200 km.
    for (const std::unique_ptr<zvscene_cloud>& cloud : set.clouds)
        if (cloud && camera.IsSphereVisible(cloud->bounds) &&
            DistanceSquared(cloud->centre, camera.position) < kCumulusRangeSquared)
            set.visible.Append(cloud.get());
    const zvvector3d eye = camera.position;
    // Clouds are sorted by centre distance with the farthest first, matching the back-to-front
    // order inside each cloud.
    if (set.visible.Count() >= 2)
        set.visible.QuickSort(0, set.visible.Count() - 1, [&eye](zvscene_cloud* a, zvscene_cloud* b) {
            return FartherFirst(DistanceSquared(a->centre, eye), DistanceSquared(b->centre, eye));
        });
    zvlog::Print(false, "zvscene_cloud_cumulus", "clouds=%u  time=%.2fms\n", uint32(set.visible.Count()),
                 (zvsystimer::GetTime() - t0) * 1000.0);

    // Nearest first: the clouds whose order shows most get their share of the budget.
    uint32 sorted = 0;
    // Walks from the end of the list, where the nearest clouds are. Only clouds that actually
    // re-sorted count against the budget, so clouds that skipped their sort do not use it up.
    for (int64 i = set.visible.Count() - 1; i >= 0 && sorted < uint32(kResortBudget); --i)
        if (SortCloudPuffs(*set.visible[i], camera, set))
            ++sorted;
    if (sorted > 0)
        zvlog::Print(false, "zvscene_cloud_cumulus", "sorting -> clouds=%u  time=%.2fms\n", sorted,
                     (zvsystimer::GetTime() - t0) * 1000.0);

    zvrenderer* renderer = zvrenderer::Current();
    // Sorting and index upload have already happened, even when there is no material to draw with.
    if (!renderer || !set.material)
        return;
    // Premultiplied alpha.
    renderer->SetRenderState(view, MakeState(true, 1, 7, 1, 7, 2, 0, 1));
    for (zvscene_cloud* cloud : set.visible)
    {
        set.material->SetTexture(set.texture);
        SetModelview(*renderer, view, GetRelativeModelview(camera, cloud->world));
        // The index count comes from the cloud's own list. The base vertex comes from its shape,
        // or 0 when it has none.
        renderer->DrawBuffersRange(view, set.material.get(), set.mesh, uint32(cloud->indices.Count()),
                                   cloud->first_index, cloud->shape ? cloud->shape->base_vertex : 0,
                                   zvrenderer::kTriangles);
    }
}

// The visible list is cleared first because it holds raw pointers into the clouds released on the
// next line.
void zvscene::DestroyCumulus(zvscene_cumulus& set)
{
    set.visible.Clear();
    set.clouds.clear();
    set.shapes.clear();
    set.material.reset();
    set.texture.Reset();
    set.mesh.Release();
}
