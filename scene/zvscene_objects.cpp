/*
 * Keeps a scene's object registry and defines how graphics objects track their bounds, cull and
 * filter themselves. Ids come from a free list guarded by a mutex and index id_table for lookup.
 * RegisterObject puts each object in one object list, which owns it, while graphics_objects,
 * updatables and the static cells only point to it, so RemoveObject clears those before deleting.
 * A graphics object builds a patch entry for each patch that passes the shader check, keeps local
 * and world volumes for itself and each entry, refreshes them in UpdateFrame and queues visible
 * entries by depth in Cull.
 */
#include "foundation/zvlog.h"
#include "foundation/zvvector3.h"
#include "paint/graphics.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvshader_manager.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"

#include <type_traits>

namespace
{
// Removes the first item that matches, keeping the order of the rest; the item is returned.
template <typename T, typename Match>
bool RemoveFirst(zvslist<T>& list, Match match, T* removed = nullptr)
{
    // Items are moved by plain assignment, so only bytewise-copyable types are allowed; only count
    // shrinks and the storage stays.
    static_assert(std::is_trivially_copyable_v<T>, "items are moved bytewise");
    for (int64 i = 0; i < list.count; ++i)
    {
        if (!match(list[i]))
            continue;
        if (removed)
            *removed = list[i];
        for (int64 k = i + 1; k < list.count; ++k)
            list[k - 1] = list[k];
        --list.count;
        return true;
    }
    return false;
}

// Deletes and removes the first item of the id.
template <typename T>
bool DeleteFirstWithId(zvslist<T*>& list, int32 id)
{
    T* removed = nullptr;
    if (!RemoveFirst(list, [id](T* item) { return item && item->id == id; }, &removed))
        return false;
    // The pointer is taken out of the list before it is deleted, so the list never holds a freed
    // item.
    delete removed;
    return true;
}

// The sphere as a box of centre +- radius.
zvxglbox BoxAround(const zvxglsphere& sphere)
{
    zvxglbox box;
    const zvvector3d& c = sphere.center;
    const float64 r = sphere.radius;
    box.minimum = {c.x - r, c.y - r, c.z - r};
    box.maximum = {c.x + r, c.y + r, c.z + r};
    return box;
}

zvscene_volume PatchVolume(zvxglpatch& patch)
{
    const zvxglpatch_bounds bounds = patch.GetBoundingSphere();
    zvscene_volume volume;
    volume.sphere.center = bounds.center;
    volume.sphere.radius = bounds.radius;
    volume.box.minimum = bounds.minimum;
    volume.box.maximum = bounds.maximum;
    return volume;
}

bool ContainsInterior(const zvstring& hint)
{
    zvstring lower = hint;
    lower.ToLower();
    return lower.Find(zvstring("interior")) >= 0;
}
}  // namespace

// ---- scene

zvscene::zvscene()
{
    // Free ids go in descending, so popping from the end hands out 1 first; id 0 is never
    // allocated and its table slot stays null.
    for (int32 id = kFirstIdLimit; id >= 1; --id)
        free_ids.Append(id);
    for (int32 i = 0; i < kFirstIdLimit; ++i)
        id_table.Append(nullptr);
    id_table_capacity = kFirstIdLimit;
    // A new scene starts from the default settings, but for the interior filter's two values,
    // which only SetGlobalParameters writes.
    zvscene_settings& settings = zvscene_settings::Current();
    // The shared settings are copied before the reset so that the two interior values can be put
    // back.
    const zvscene_settings previous = settings;
    settings = zvscene_settings();
    settings.interior_min_radius = previous.interior_min_radius;
    settings.interior_casts_no_shadow = previous.interior_casts_no_shadow;
    CreateResources();
}

// The lists free their storage; what they point to belongs to the callers. The shadow and cube targets are the scene's.
zvscene::~zvscene()
{
    DestroyPointLightResource();
    delete shadow_target;
    delete cubemap_target;
}

int32 zvscene::AllocateId()
{
    std::lock_guard<std::mutex> lock(id_mutex);
    // When the free list is empty the limit doubles and the new ids go in descending: with limit
    // 4, ids 8 to 5 are appended and 5 is returned.
    if (!free_ids.HasItems())
    {
        for (int32 id = id_limit * 2; id > id_limit; --id)
            free_ids.Append(id);
        id_limit *= 2;
    }
    // Released ids are pushed at the end, so the most recently released id is reused first.
    return free_ids[--free_ids.count];
}

void zvscene::ReleaseId(int32 id)
{
    std::lock_guard<std::mutex> lock(id_mutex);
    // Ids outside 1..id_limit and ids already free are ignored, so a double release cannot hand
    // one id out twice.
    if (id < 1 || id > id_limit)
        return;
    for (const int32 free_id : free_ids)
        if (free_id == id)
            return;
    free_ids.Append(id);
}

int32 zvscene::RegisterObject(int32 list_index, zvsceneobject* object)
{
    // Invalid input returns -1 before an id is taken.
    if (!object || list_index < 0 || list_index >= kListCount)
        return -1;
    const int32 id = AllocateId();
    object->id = id;
    object_lists[list_index].Append(object);
    // The table grows to at least twice the new id: with 64 slots and id 64 the capacity becomes
    // 128 and 64 null slots are appended.
    if (uint64(id) >= uint64(id_table.Count()))
    {
        if (id_table_capacity < uint64(id) * 2)
            id_table_capacity = uint64(id) * 2;
        while (uint64(id_table.Count()) < id_table_capacity)
            id_table.Append(nullptr);
        zvlog::Print(false, "zvscene", "resize to id = %d -> %u %u\n", id, uint64(id_table.Count()),
                     id_table_capacity);
    }
    id_table[id] = object;
    return id;
}

zvsceneobject* zvscene::GetObject(int32 id) const
{
    // Negative or unknown ids give null, as do released ones.
    return id >= 0 && id < id_table.Count() ? id_table[id] : nullptr;
}

int32 zvscene::CreateGraphicsObject(graphics* graphics_object, zvxglgeometry* geometry,
                                    const zvmatrix4d& geometry_matrix, int32 model_id, bool flag_byte,
                                    bool casts_shadow, zvscene_draw_filter draw_filter,
                                    zvslist<zvscene_object_id>& out)
{
    zvstring name = graphics_object ? graphics_object->Name : zvstring();
    // The name joins the graphics name and the geometry name with '_'.
    if (geometry)
        name = name + '_' + geometry->name;
    auto* object = new zvsceneobject_graphics(0x20, casts_shadow, name, geometry, graphics_object, geometry_matrix,
                                              std::move(draw_filter), flag_byte, model_id);
    if (geometry)
    {
        // Meshes are uploaded only when no earlier graphics-list object shares the geometry; the
        // new object is not registered yet, so it does not count itself.
        bool uploaded = false;
        for (const zvsceneobject* other : object_lists[kGraphicsList])
            uploaded = uploaded || other->geometry == geometry;
        zvrenderer* renderer = zvrenderer::Current();
        if (!uploaded && renderer)
            renderer->UploadSceneMeshes(*geometry, false, false, false);
    }
    const int32 id = RegisterObject(kGraphicsList, object);
    graphics_objects.Append(object);
    out.Append({object, id});
    return id;
}

void zvscene::RemoveObject(int32 id)
{
    if (id < 0)
        return;
    // The id is released before the object is taken out of any list.
    ReleaseId(id);
    auto has_id = [id](const zvsceneobject* object) { return object && object->id == id; };
    // Static cells, graphics_objects and updatables only point to the object, so it is taken out
    // of them without deletion.
    for (int32 c = 0; c < static_cell_count && c < kStaticCellCount; ++c)
        RemoveFirst(static_cells[c].entries,
                    [&has_id](const zvscene_static_cell::entry& entry) { return has_id(entry.object); });
    RemoveFirst(graphics_objects, [&has_id](zvsceneobject_graphics* object) { return has_id(object); });
    RemoveFirst(updatables, [&has_id](zvsceneobject* object) { return has_id(object); });
    DeleteFirstWithId(light_volumes, id);
    DeleteFirstWithId(glow_lights, id);
    if (id < id_table.Count())
        id_table[id] = nullptr;
    // The object is deleted from the first object list that holds it and the function returns;
    // water surfaces are searched only if no object list had it.
    for (zvslist<zvsceneobject*>& list : object_lists)
        if (DeleteFirstWithId(list, id))
            return;
    DeleteFirstWithId(water_surfaces, id);
}

// ---- graphics objects

zvsceneobject_graphics::zvsceneobject_graphics(uint64 list_mask_in, bool casts_shadow_in, const zvstring& name_in,
                                               zvxglgeometry* geometry_in, graphics* graphics_in,
                                               const zvmatrix4d& geometry_matrix_in,
                                               zvscene_draw_filter draw_filter_in, bool flag_byte_in,
                                               int32 model_id_in)
    : zvsceneobject(list_mask_in, casts_shadow_in, name_in, geometry_in), graphics_object(graphics_in),
      geometry_matrix(geometry_matrix_in), draw_filter(std::move(draw_filter_in)), flag_byte(flag_byte_in),
      model_id(model_id_in)
{
    if (geometry)
        for (zvxglpatch* patch : geometry->GetPatchList())
        {
            // Patches that fail CheckShaderInputs are logged there and get no entry, so they are
            // never queued.
            if (!patch || !zvscene::CheckShaderInputs(*patch, name, true))
                continue;
            zvscene_patch_entry& entry = patch_entries.AppendNew();
            entry.patch = patch;
            // Interior stays true for patches without a material; one with a material is interior
            // only when its shader hint contains "interior" in any case.
            entry.interior = true;
            // Any nonzero shader manager flag marks the patch transparent for queueing.
            entry.transparent = patch->shader_manager && patch->shader_manager->flags != 0;
            entry.local_volume = PatchVolume(*patch);
            zvscene::TransformVolume(entry.world_volume, entry.local_volume, geometry_matrix);
        }

    zvxglsphere own_sphere;
    // The graphics object's own sphere, when it has one, outranks the geometry bounds and also
    // replaces every patch's volume, so all patches then cull as the whole object.
    const bool has_own_sphere = graphics_object && graphics_object->GetBoundingSphere(own_sphere);
    if (has_own_sphere)
    {
        local_volume.sphere = own_sphere;
        local_volume.box = BoxAround(own_sphere);
    }
    else if (geometry)
    {
        local_volume.sphere = geometry->GetBoundingSphere();
        local_volume.box = geometry->GetBoundingBox();
    }
    world_volume = local_volume;

    for (zvscene_patch_entry& entry : patch_entries)
    {
        if (entry.patch->material)
            entry.interior = ContainsInterior(entry.patch->material->GetShaderHint());
        entry.local_volume = has_own_sphere ? local_volume : PatchVolume(*entry.patch);
        // World volumes are rebuilt here with world_matrix, replacing those computed with
        // geometry_matrix above.
        zvscene::TransformVolume(entry.world_volume, entry.local_volume, world_matrix);
    }
}

void zvsceneobject_graphics::GetBox(zvxglbox& out)
{
    zvscene_volume moved;
    // The box is computed from the current world_matrix on each call rather than read from
    // world_volume.
    zvscene::TransformVolume(moved, local_volume, world_matrix);
    out = moved.box;
}

void zvsceneobject_graphics::UpdateFrame(zvcamera& camera, float64 frame_value)
{
    // PreRender runs for every object, even one without a volume.
    if (graphics_object)
        graphics_object->PreRender(&camera, frame_value);
    if (local_volume.sphere.radius < 0)
        return;
    if (graphics_object)
    {
        // The transform is brought up to date before it is read; the world matrix is that
        // transform times geometry_matrix.
        graphics_object->UpdateTransform();
        world_matrix = zvmatrix4d::Multiply(graphics_object->world_transform, geometry_matrix);
    }
    zvscene::TransformVolume(world_volume, local_volume, world_matrix);
    for (zvscene_patch_entry& entry : patch_entries)
        zvscene::TransformVolume(entry.world_volume, entry.local_volume, world_matrix);
}

bool zvsceneobject_graphics::Cull(zvcamera& camera, zvcamera& size_camera, bool fully_inside, bool depth_pass,
                                  float64 /*distance*/, zvscene_render_queues* queues, int32 list_index)
{
    // Each test can reject: hidden, not visible to the graphics object, no volume, outside the
    // view, too small for size_camera, then too small to cast a shadow in a depth pass or too far
    // in a normal pass.
    if (!visible)
        return false;
    if (geometry && graphics_object && !graphics_object->IsVisible(geometry, &camera, false))
        return false;
    // An object without a volume (radius -1, empty box) is nowhere: the corners of an empty box
    // would span all of space.
    if (world_volume.sphere.radius < 0)
        return false;
    // fully_inside skips only the object's own view test; each patch is still tested below.
    if (!fully_inside && !zvscene::IsVolumeVisible(world_volume.sphere, world_volume.box, camera))
        return false;
    const zvscene_settings& settings = zvscene_settings::Current();
    if (!zvscene::IsLargeEnough(world_volume.sphere, size_camera, settings.lod_size_factor))
        return false;
    if (depth_pass)
    {
        if (world_volume.sphere.radius < settings.shadow_caster_min_radius)
            return false;
    }
    else if (!zvscene::IsSphereNear(world_volume.sphere, camera, settings.max_draw_distance))
        return false;
    // Without queues the call only answers whether the object is visible.
    if (!queues)
        return true;
    const float64 sort_offset = graphics_object ? graphics_object->GetSortOffset(geometry) : 0.0;
    for (zvscene_patch_entry& entry : patch_entries)
    {
        if (!zvscene::IsVolumeVisible(entry.world_volume.sphere, entry.world_volume.box, camera))
            continue;
        // Depth is the distance along the view direction: a centre 10 units ahead with a sort
        // offset of 2 is queued at 12.
        const float64 depth =
            zvvec3::Dot(zvvec3::Subtract(entry.world_volume.sphere.center, camera.position), camera.direction);
        zvscene::QueueItem(*queues, list_index, entry.transparent, this, depth + sort_offset, entry.patch, 0,
                           priority);
    }
    return true;
}

bool zvsceneobject_graphics::Draw(zvxglpatch* patch, zvcamera& camera, int32 pass_kind)
{
    if (graphics_object && !graphics_object->PrepareDraw(patch, &camera, pass_kind))
        return false;
    // The graphics object's PrepareDraw can veto first; an empty filter passes everything else.
    return !draw_filter || draw_filter(this, patch, camera, pass_kind);
}

bool zvsceneobject_graphics::InteriorDrawFilter(zvsceneobject* object, zvxglpatch* patch, zvcamera& camera,
                                                int32 pass_kind)
{
    const zvscene_patch_entry* entry = object ? object->FindPatchEntry(patch) : nullptr;
    // Patches unknown to the object, or not interior, always pass.
    if (!entry || !entry->interior)
        return true;
    const zvscene_settings& settings = zvscene_settings::Current();
    // Pass kind 2 drops interior patches when interior_casts_no_shadow is set.
    if (settings.interior_casts_no_shadow && pass_kind == 2)
        return false;
    // Otherwise large interior patches pass; with interior_min_radius 5, a patch of radius 3 draws
    // only from an inside view.
    if (entry->world_volume.sphere.radius >= settings.interior_min_radius)
        return true;
    return camera.inside_view != 0;
}
