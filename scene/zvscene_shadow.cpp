// Cascaded shadow maps of the scene's first light: settings, the depth target and its lookup
// texture, the fit of the cascade cameras to the view, the depth passes and the shadow matrices.
#include "scene/zvscene.h"

#include "foundation/zvlog.h"
#include "foundation/zvvector3.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "scene/zvsceneobject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const char* const kArrayDefine = "ZV_SHADERDEFINE_SHADOWMAP_USE_ARRAY";
// One byte per texel. With kSplitResolution at 1, each texel covers one metre of view distance, up
// to 16384 metres.
constexpr int32 kLookupWidth = 16384;
// Texels of the lookup texture per metre of view distance.
constexpr float64 kSplitResolution = 1.0;
constexpr int32 kMaxSplits = 16;
// A split that moves less than this keeps the lookup texture as it is.
constexpr float64 kSplitTolerance = 0.1;
// How far the depth range reaches past the box: on the near side only for the ratio fit, on both
// sides for the fixed fit.
constexpr float64 kPullBackRatio = 8000.0;
constexpr float64 kPullBackFixed = 4000.0;

struct split
{
    float64 near_distance = 0;
    float64 far_distance = 0;
};

// Farthest shadowed distance of the ratio fit.
float64 RatioFitDistance(int32 count, int32 map_size)
{
    // E.g. 4 cascades give 300, while 1 and 9 cascades fall to the default of 50. From 6 cascades
    // up, a 4096 map raises the distance to 6000 and an 8192 map to 8000.
    float64 distance = 50.0;
    switch (count)
    {
        case 2: distance = 100.0; break;
        case 3: distance = 200.0; break;
        case 4: distance = 300.0; break;
        case 5: distance = 500.0; break;
        case 6: distance = 2000.0; break;
        case 7: distance = 3000.0; break;
        case 8: distance = 4000.0; break;
        default: distance = count >= 10 ? 8000.0 : 50.0; break;
    }
    if (count >= 6)
    {
        if (map_size >= 8192)
            distance = 8000.0;
        else if (map_size >= 4096)
            distance = 6000.0;
    }
    return distance;
}

// The fixed table; counts outside 1..5 give (0, 0).
split FixedSplit(int64 count, int64 index)
{
    // Rows are cascade counts 1..5 and columns cascade indices; e.g. 4 cascades give (0,1), (1,3),
    // (3,6), (4000,10000).
    static const split kTable[5][5] = {
        {{0, 4000}},
        {{0, 2}, {2, 4000}},
        {{0, 1}, {1, 3}, {3, 4000}},
        {{0, 1}, {1, 3}, {3, 6}, {4000, 10000}},
        {{0, 1}, {1, 3}, {3, 10000}, {4000, 10000}, {4000, 10000}},
    };
    if (count < 1 || count > 5 || index < 0 || index >= count)
        return {};
    return kTable[count - 1][index];
}

// Stores the split; true when it moved by more than the tolerance.
bool StoreSplit(zvscene_shadow_cascade& cascade, const split& s)
{
    // E.g. a far distance going from 6 to 6.05 counts as unchanged, from 6 to 6.2 as moved.
    const bool moved = std::fabs(cascade.near_distance - s.near_distance) > kSplitTolerance ||
                       std::fabs(cascade.far_distance - s.far_distance) > kSplitTolerance;
    cascade.near_distance = s.near_distance;
    cascade.far_distance = s.far_distance;
    return moved;
}

// The global up at the camera; straight up when the camera sits at the centre of the earth.
zvvector3d GlobalUp(const zvvector3d& position)
{
    zvvector3d up = position;
    if (!zvvec3::NormalizeIfLong(up))
        up = {0, 0, 1};
    return up;
}

void StoreBox(zvscene_shadow_cascade& cascade, const zvxglbox& box)
{
    cascade.box_min = box.minimum;
    cascade.box_max = box.maximum;
}

// Viewport, scale and the orthographic light camera of a placed cascade: light-space y is the
// camera's left, so the window's x runs against it.
void PlaceCascadeCamera(zvscene_shadow_cascade& cascade, const zvrenderer_framebuffer* target,
                        const zvvector3d& light_travel, float64 near_pull, float64 far_push)
{
    // The viewport covers the whole target, or is empty when there is no target.
    cascade.viewport[0] = 0;
    cascade.viewport[1] = 0;
    cascade.viewport[2] = target ? float64(target->width) : 0.0;
    cascade.viewport[3] = target ? float64(target->height) : 0.0;
    cascade.scale[0] = 1.0;
    cascade.scale[1] = 1.0;
    const zvmatrix4d& m = cascade.light_matrix;
    // The light camera looks from the cascade origin along the light's travel, with row 2 of the
    // light matrix as its up.
    cascade.camera.SetLookAt(cascade.origin, light_travel, {m(2, 0), m(2, 1), m(2, 2)});
    // The window is the light-space box: y gives the mirrored horizontal range and z the vertical
    // range. x gives the depth range, widened by near_pull below and far_push above.
    cascade.camera.SetOrthographic(-cascade.box_max.y, -cascade.box_min.y, cascade.box_min.z, cascade.box_max.z,
                                   cascade.box_min.x - near_pull, cascade.box_max.x + far_push);
}

void GrowBox(zvxglbox& box, const zvvector3d& p)
{
    box.minimum = {std::min(box.minimum.x, p.x), std::min(box.minimum.y, p.y), std::min(box.minimum.z, p.z)};
    box.maximum = {std::max(box.maximum.x, p.x), std::max(box.maximum.y, p.y), std::max(box.maximum.z, p.z)};
}

// Atlas height of several cascades in one plain depth map of width c.
int32 AtlasHeight(int32 count, int32 c)
{
    // E.g. width 4096 with 4 cascades gives a 4096 x 4096 atlas and with 6 a 4096 x 6144 one. One
    // cascade never gets here, and 3, 5 or more than 6 get twice the width.
    switch (count)
    {
        case 2: return c / 2;
        case 4: return c;
        case 6: return c + c / 2;
        default: return 2 * c;
    }
}
}  // namespace

void zvscene::SetShadowParameters(int32 count, int32 size, float64 caster_min_radius, bool fit_last_to_models,
                                  bool shadow_list0)
{
    zvscene_settings& settings = zvscene_settings::Current();
    // Nothing is rebuilt when every value matches the current settings.
    if (settings.cascade_count == count && settings.shadow_map_size == size &&
        settings.shadow_caster_min_radius == caster_min_radius &&
        settings.fit_last_cascade_to_models == fit_last_to_models && settings.shadow_list0 == shadow_list0)
        return;
    settings.cascade_count = count;
    settings.shadow_map_size = size;
    settings.shadow_caster_min_radius = caster_min_radius;
    settings.fit_last_cascade_to_models = fit_last_to_models;
    settings.shadow_list0 = shadow_list0;
    // The settings are stored before the rebuild, so CreateShadowMaps and later passes read the
    // new values.
    CreateShadowMaps(count, size);
}

void zvscene::CreateShadowMaps(int32 count, int32 size)
{
    ClearShadowCascades();
    zvrenderer* renderer = zvrenderer::Current();
    // A negative count is taken as no shadows rather than as a huge layer count.
    if (count <= 0 || size <= 0)
    {
        delete shadow_target;
        shadow_target = nullptr;
        shadow_depth.Reset();
        shadow_lookup.Reset();
        shadow_lookup_bytes.Release();
        shadow_array_mode = false;
        zvlog::Print(false, "zvscene", "no shadow rendering\n");
        return;
    }

    // The cascade list is always rebuilt from scratch, with indices 0..count-1 and a placeholder
    // split of 0..1.
    for (int32 i = 0; i < count; ++i)
    {
        zvscene_shadow_cascade& cascade = shadow_cascades.AppendNew();
        cascade.index = i;
        cascade.near_distance = 0;
        cascade.far_distance = 1;
    }

    // Array mode needs more than one cascade and a renderer with layered framebuffers. The global
    // shader define follows it, so shaders are built for the matching map layout.
    shadow_array_mode = count > 1 && renderer && renderer->SupportsLayeredFramebuffer();
    if (shadow_array_mode)
        zvxglshader::AddGlobalDefine(zvstring(kArrayDefine));
    else
        zvxglshader::RemoveGlobalDefine(zvstring(kArrayDefine));

    int32 width = size;
    int32 height = size;
    // A plain map holds every cascade in one atlas, so its width is capped by the renderer's
    // texture limit and its height follows AtlasHeight.
    if (!shadow_array_mode)
    {
        // A renderer that reports no limit keeps the asked size.
        const int32 limit = renderer ? renderer->max_texture_size : 0;
        width = limit > 0 ? std::min(size, limit) : size;
        height = count == 1 ? width : AtlasHeight(count, width);
    }
    const int32 layers = shadow_array_mode ? count : 0;

    // The target is kept while its width, height and layers match the values computed here, and is
    // created on first use. The depth texture is fetched again whenever the target is recreated.
    if (!shadow_target || shadow_target->width != uint32(width) || shadow_target->height != uint32(height) ||
        shadow_target->layers != layers)
    {
        if (!shadow_target)
            shadow_target = new zvrenderer_framebuffer();
        const bool created = shadow_target->Create(
            uint32(width), uint32(height), shadow_array_mode ? count : 1, zvrenderer_framebuffer::kAttachmentDepth,
            zvtexture_types::type_depthmap,
            shadow_array_mode ? zvtexture_types::target_2d_array : zvtexture_types::target_2d, false, false, 0,
            false);
        // Also logged for the plain map: a silent failure would leave the lit passes without shadows.
        if (!created)
            zvlog::Print(true, "zvscene", "(error creating shadowmap framebuffer with size %dx%d)\n", width, height);
        shadow_depth = shadow_target->GetTexture();
    }

    // One cascade needs no lookup. For more, the texture is made once from zeroed bytes and
    // afterwards only refilled by UpdateShadowLookup.
    if (count < 2)
    {
        shadow_lookup.Reset();
        shadow_lookup_bytes.Release();
    }
    else if (!shadow_lookup.Get())
    {
        shadow_lookup_bytes.Clear();
        for (int32 k = 0; k < kLookupWidth; ++k)
            shadow_lookup_bytes.Append(0);
        // Uploaded at once, so that later refills find the GPU texture in place.
        shadow_lookup = zvtexture::Create(zvstring("shadowmapindexlookup"), zvtexture_types::type_r,
                                          zvtexture_types::target_2d, kLookupWidth, 1, 1, &shadow_lookup_bytes, true,
                                          true, true, true, 0.0f, true, 0, true);
    }

    zvlog::Print(false, "zvscene", "shadowmap = %dx%d  sp=%d\n", width, height, count);
}

bool zvscene::PlaceShadowCascades(zvcamera& camera, bool inside_view, const zvslist<zvscene_light>& light_list,
                                  int32 count, int32 map_size)
{
    if (!light_list.HasItems())
        return false;
    const float64 max_distance = RatioFitDistance(count, map_size);

    bool changed = false;
    // A different cascade count rebuilds the list and always reports a change.
    if (count != shadow_cascades.Count())
    {
        ClearShadowCascades();
        for (int32 i = 0; i < count; ++i)
            shadow_cascades.AppendNew().index = i;
        changed = true;
    }

    split splits[kMaxSplits];
    // Only the first 16 splits are computed. With more cascades, t still divides by count - 1, so
    // the 16th split stops short of max_distance.
    const int32 split_count = std::clamp(count, 1, kMaxSplits);
    if (count < 2)
        splits[0] = {0, max_distance};
    else
    {
        // The far distances grow geometrically from first to max_distance. E.g. 4 cascades inside
        // the view: first 1, max 300, t = 0, 1/3, 2/3, 1 gives 1, 6, 44, 300 after truncating to
        // whole metres, so the splits are (0,1), (1,6), (6,44), (44,300).
        const float64 first = inside_view ? (count < 4 ? 2.0 : 1.0) : 10.0;
        float64 previous_far = 0;
        for (int32 i = 0; i < split_count; ++i)
        {
            const float64 t = float64(i) / float64(count - 1);
            const float64 far_distance =
                std::trunc(first * std::pow(max_distance / first, t) * kSplitResolution) / kSplitResolution;
            splits[i] = {previous_far, far_distance};
            previous_far = far_distance;
        }
    }

    const zvvector3d light_travel = zvvec3::Scale(light_list[0].direction, -1.0);
    const zvvector3d up = GlobalUp(camera.position);
    for (zvscene_shadow_cascade& cascade : shadow_cascades)
    {
        // Cascades past the split table share its last slice.
        const split& s = splits[std::clamp(cascade.index, 0, split_count - 1)];
        // StoreSplit comes before the ||, so every cascade stores its split even after an earlier
        // one has reported a change.
        changed = StoreSplit(cascade, s) || changed;
        // All cascades sit at the camera position and share the light direction; only their slice,
        // box and camera differ.
        cascade.origin = camera.position;
        cascade.light_matrix = MakeLightMatrix(cascade.origin, light_travel, up);
        // The box bounds the view slice between the split distances, in light space.
        StoreBox(cascade, GetSliceBounds(cascade.light_matrix, camera, cascade.near_distance, cascade.far_distance));
        PlaceCascadeCamera(cascade, shadow_target, light_travel, kPullBackRatio, 0.0);
    }
    return changed;
}

bool zvscene::PlaceShadowCascadesFixed(zvcamera& camera, const zvslist<zvscene_light>& light_list)
{
    if (!light_list.HasItems())
        return false;
    // Uses the existing cascade count. The fixed table covers 1 to 5 cascades, and any other count
    // gets (0, 0) slices.
    const int64 count = shadow_cascades.Count();
    const zvvector3d light_travel = zvvec3::Scale(light_list[0].direction, -1.0);
    const zvmatrix4d light_matrix = MakeLightMatrix(camera.position, light_travel, GlobalUp(camera.position));

    bool changed = false;
    for (int64 i = 0; i < count; ++i)
    {
        zvscene_shadow_cascade& cascade = shadow_cascades[i];
        changed = StoreSplit(cascade, FixedSplit(count, cascade.index)) || changed;
        cascade.origin = camera.position;
        // One light matrix, computed once, serves every cascade.
        cascade.light_matrix = light_matrix;
        StoreBox(cascade, GetSliceBounds(light_matrix, camera, cascade.near_distance, cascade.far_distance));
    }

    if (count > 0 && zvscene_settings::Current().fit_last_cascade_to_models)
    {
        zvxglbox box;
        // Each graphics object with a radius above 0.5 adds the eight corners of its bounding
        // cube, in light space, to the box.
        for (zvsceneobject* object : object_lists[kGraphicsList])
        {
            if (!object || !object->IsGraphics())
                continue;
            zvxglsphere sphere;
            object->GetWorldSphere(sphere);
            if (!(sphere.radius > 0.5))
                continue;
            for (int32 corner = 0; corner < 8; ++corner)
            {
                const zvvector3d p{sphere.center.x + ((corner & 1) ? sphere.radius : -sphere.radius),
                                   sphere.center.y + ((corner & 2) ? sphere.radius : -sphere.radius),
                                   sphere.center.z + ((corner & 4) ? sphere.radius : -sphere.radius)};
                GrowBox(box, TransformPoint(light_matrix, p));
            }
        }
        // Without a model to fit, the last cascade keeps its slice rather than an empty box.
        if (box.IsSet())
        {
            zvscene_shadow_cascade& last = shadow_cascades[count - 1];
            // The box is padded by 0.5 on each side and replaces only the last cascade's box; its
            // split distances stay those of the table.
            last.box_min = zvvec3::Subtract(box.minimum, {0.5, 0.5, 0.5});
            last.box_max = zvvec3::Add(box.maximum, {0.5, 0.5, 0.5});
        }
    }

    for (zvscene_shadow_cascade& cascade : shadow_cascades)
        PlaceCascadeCamera(cascade, shadow_target, light_travel, kPullBackFixed, kPullBackFixed);
    return changed;
}

void zvscene::UpdateShadowLookup(int32 count)
{
    if (shadow_lookup.Get() && count > 1)
    {
        // The lookup is first filled with the last cascade index, so distances past every far
        // split use the last cascade.
        const int64 width = std::max<int64>(shadow_lookup.GetWidth(), 0);
        shadow_lookup_bytes.Clear();
        for (int64 k = 0; k < width; ++k)
            shadow_lookup_bytes.Append(uint8(count - 1));
        // Each cascade then writes its index over the texels from its near to its far distance,
        // truncated to whole metres, and later cascades overwrite earlier ones where they overlap.
        // With splits (0,1), (1,6), (6,44), (44,300), texel 0 gets 0, texels 1..5 get 1, 6..43 get
        // 2, and the rest get 3.
        for (const zvscene_shadow_cascade& cascade : shadow_cascades)
        {
            const int64 end = int64(std::trunc(cascade.far_distance * kSplitResolution));
            for (int64 k = std::max<int64>(int64(std::trunc(cascade.near_distance * kSplitResolution)), 0);
                 k < end && k < width; ++k)
                shadow_lookup_bytes[k] = uint8(cascade.index);
        }
        if (zvrenderer* renderer = zvrenderer::Current())
            renderer->UpdateTextureLevels(0, shadow_lookup, 0, shadow_lookup_bytes.items);
    }

    // The splits are logged even when no lookup texture is kept.
    zvlog::Print(false, "zvscene", "shadowmap splits=(");
    for (const zvscene_shadow_cascade& cascade : shadow_cascades)
        zvlog::Print(false, "zvscene", "(%.2f-%.2f) ", cascade.near_distance, cascade.far_distance);
    zvlog::Print(false, "zvscene", ")\n");
}

void zvscene::RenderShadowMaps(const zvslist<zvscene_light>& light_list, zvcamera& camera, uint64 flags,
                               bool /*inside_view*/, zvscene_render_queues& pass_queues,
                               zvrenderer_framebuffer* target)
{
    zvrenderer* renderer = zvrenderer::Current();
    // A target passed in replaces the scene's own shadow target for these passes.
    zvrenderer_framebuffer* pass_target = target ? target : shadow_target;
    if (!renderer || !pass_target || !light_list.HasItems())
        return;

    const zvscene_settings& settings = zvscene_settings::Current();
    // With fit_last_cascade_to_models, bits 3 and 4 (the static and coverage list bits) are left
    // out. Bit 0 joins when shadow_list0 is set, and bit 16 is passed through from the caller's
    // flags.
    uint64 pass_flags = settings.fit_last_cascade_to_models ? 0xc20 : 0xc38;
    if (settings.shadow_list0)
        pass_flags |= 0x1;
    pass_flags |= flags & 0x10000;

    zvrenderer_common_uniforms* view = renderer->BeginView(pass_target);
    // Only depth is written: colour writes are masked and a polygon offset is set for the whole
    // view, and both are restored after the loop.
    renderer->SetPolygonOffset(view, 4.0f, -4.0f);
    renderer->SetColorMask(view, false, false, false, false);
    const float32 clear_colour[4] = {0, 0, 0, 1};
    for (zvscene_shadow_cascade& cascade : shadow_cascades)
    {
        // Each cascade culls with its own camera into the shared queues, using the main camera for
        // sizes and a distance of 1e10.
        CullAndQueue(cascade.camera, pass_flags, true, nullptr, camera, 1e10, pass_queues);
        const bool empty = !HasQueuedItems(pass_queues);
        // An empty cascade is cleared once; its map then stays clear until something enters it.
        if (empty && cascade.cleared_while_empty)
            continue;
        const bool markers = renderer->IsDebugOutputEnabled();
        if (markers)
        {
            char text[96];
            std::snprintf(text, sizeof(text), "shadowmap render pass begin (%d,%.2f-%.2f)", cascade.index,
                          cascade.near_distance, cascade.far_distance);
            renderer->BeginMarker(MarkerText(zvstring(text)));
        }
        renderer->BeginRenderPass(view, pass_target, cascade.index, true, true, true, clear_colour,
                                  pass_target->GetViewport(), zvstring("shadowmap"));
        // Recorded after the pass has begun with its clear, so the next frame in which the cascade
        // is still empty can skip it.
        cascade.cleared_while_empty = empty;
        renderer->SetProjection(view, cascade.camera.projection_matrix);
        // Both opaque and transparent parts are drawn as pass kind 2, followed by the static
        // fadeout list.
        DrawObjects(view, cascade.camera, 2, pass_flags, nullptr, true, true, pass_queues);
        DrawStaticFadeout(view, cascade.camera, 2, pass_flags, nullptr, pass_queues);
        if (markers)
            renderer->EndMarker(zvstring("shadowmap render pass end"));
        renderer->EndRenderPass(view);
    }
    renderer->DisablePolygonOffset(view);
    renderer->SetColorMask(view, true, true, true, true);
    renderer->EndView(view);
}

void zvscene::GetCascadeShadowMatrix(zvmatrix4d& out, const zvcamera& cascade_camera,
                                     const zvmatrix4d& view_to_world, const float64 scale[2])
{
    const zvrenderer* renderer = zvrenderer::Current();
    const bool reversed = renderer && renderer->reversed_depth;
    zvmatrix4d bias = zvmatrix4d::Identity();
    // With scale 1, the bias maps x and y from -1..1 to 0..1 (x' = 0.5x + 0.5); conventional depth
    // gets the same mapping in z.
    bias(0, 0) = scale[0] * 0.5;
    bias(0, 3) = scale[0] * 0.5;
    bias(1, 1) = scale[1] * 0.5;
    bias(1, 3) = scale[1] * 0.5;
    if (!reversed)
    {
        bias(2, 2) = 0.5;
        bias(2, 3) = 0.5;
    }
    out = bias;
    if (reversed)
    {
        // The depth the reversed passes wrote: clip z from -1..1 to 1..0.
        static const zvmatrix4d remap = [] {
            zvmatrix4d m = zvmatrix4d::Identity();
            m(2, 2) = -0.5;
            m(2, 3) = 0.5;
            return m;
        }();
        out *= remap;
    }
    // The factors are multiplied in the order bias, remap, projection, cascade view,
    // view_to_world.
    out *= cascade_camera.projection_matrix;
    out *= cascade_camera.view_matrix;
    out *= view_to_world;
}

zvmatrix4d zvscene::MakeLightMatrix(const zvvector3d& origin, const zvvector3d& direction, const zvvector3d& up)
{
    // Row 0 is the normalized direction, row 1 up × direction and row 2 direction × row 1, each
    // normalized. The last column moves origin to the light-space origin.
    zvvector3d a = direction;
    zvvec3::NormalizeIfLong(a);
    zvvector3d b = zvvec3::Cross(up, a);
    // A light straight along the up vector (the sun at the zenith) still needs a side axis.
    if (!zvvec3::NormalizeIfLong(b))
    {
        b = zvvec3::Cross({1, 1, 1}, a);
        zvvec3::NormalizeIfLong(b);
    }
    zvvector3d c = zvvec3::Cross(a, b);
    zvvec3::NormalizeIfLong(c);
    zvmatrix4d m = zvmatrix4d::Identity();
    const zvvector3d rows[3] = {a, b, c};
    for (int row = 0; row < 3; ++row)
    {
        m(row, 0) = rows[row].x;
        m(row, 1) = rows[row].y;
        m(row, 2) = rows[row].z;
        m(row, 3) = -zvvec3::Dot(rows[row], origin);
    }
    return m;
}

zvxglbox zvscene::GetSliceBounds(const zvmatrix4d& light_matrix, const zvcamera& camera, float64 near_distance,
                                 float64 far_distance)
{
    zvcamera_corners corners;
    // The box bounds the camera frustum's corners between the two distances, taken into light
    // space.
    camera.GetCornersBetween(corners, near_distance, far_distance);
    zvxglbox box;
    for (uint32 i = 0; i < corners.count; ++i)
        GrowBox(box, TransformPoint(light_matrix, corners.points[i]));
    return box;
}

void zvscene::ClearShadowCascades() { shadow_cascades.Clear(); }
