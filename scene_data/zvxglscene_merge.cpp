// Fewer draw calls: patches of equal material and layout combined into one, geometries' matrices
// baked into their patches.
#include "foundation/zvlog.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"

namespace
{
// Strip-restart entries pass through unchanged; any other entry is moved by the patch's vertex
// offset, e.g. entry 3 with base 10 becomes 13.
uint32 Shifted(uint32 entry, uint32 base) { return entry == zvxglpatch::kRestart ? entry : base + entry; }

// Transparent: the material's first texture slot holds a texture of a type with alpha.
bool IsTransparent(const zvxglpatch* patch)
{
    const zvxglmaterial* material = patch->material;
    if (!material || material->texture_list.count == 0)
        return false;
    const zvtexture& texture = material->texture_list[0].texture;
    return texture.Get() && texture.HasAlpha();
}

// Only patches with the same material pointer, stride, vertex format and index kind (both with
// strip indices or both without) may share one combined patch; a patch is compared only with the
// first patch of a group.
bool SameGroup(zvxglpatch* first, zvxglpatch* patch)
{
    return first->material == patch->material && first->vf_size == patch->vf_size &&
           first->GetVertexLayout().SameFormat(patch->GetVertexLayout()) &&
           (uint32(first->strip_index_list.count) != 0) == (uint32(patch->strip_index_list.count) != 0);
}
}  // namespace

// Builds a new patch in the first placement's format, appends each used patch's vertices in turn,
// transforms each appended range by its placement's matrix and moves its indices by the running
// vertex offset; null for no placements.
zvxglpatch* zvxglpatch::Combine(const zvslist<zvxglpatch_placement>& placements)
{
    if (placements.count == 0)
        return nullptr;
    const zvxglpatch* first = placements[0].patch;
    zvxglpatch* combined = zvxgl_new<zvxglpatch>("combined_patch", zvstring("combined_patch"));
    combined->strip_restart = first->strip_restart;
    combined->material = first->material;
    combined->vf_size = first->vf_size;
    for (int32 slot = 0; slot < zvvertex_layout::kSlotCount; ++slot)
    {
        combined->vertex_attrib_size[slot] = first->vertex_attrib_size[slot];
        combined->vertex_attrib_offset[slot] = first->vertex_attrib_offset[slot];
    }
    combined->layout = first->layout;

    // A patch without vertices contributes nothing: its indices would name the next patch's vertices.
    zvslist<const zvxglpatch_placement*> used;
    // Totals are summed in 64 bits before reserving.
    uint64 vertex_total = 0;
    uint64 index_total = 0;
    uint64 strip_total = 0;
    for (const zvxglpatch_placement& placement : placements)
    {
        const zvxglpatch* patch = placement.patch;
        if (patch->GetVertexCount() == 0)
        {
            zvlog::Print(true, "zvxgl", "(patch has no vertices)\n");
            continue;
        }
        vertex_total += uint64(patch->GetVertexCount());
        index_total += uint64(patch->index_list.count);
        strip_total += uint64(patch->strip_index_list.count);
        used.Append(&placement);
    }
    // Reserves floats, not vertices: e.g. 150 vertices with a stride of 8 reserve 1200; a stride
    // that is not positive reserves none.
    zvxgl_lists::Reserve(combined->vertices, vertex_total * uint64(combined->vf_size > 0 ? combined->vf_size : 0));
    zvxgl_lists::Reserve(combined->index_list, index_total);
    zvxgl_lists::Reserve(combined->strip_index_list, strip_total);
    // One patch with strip indices is enough to build the whole result from strip lists;
    // index_list then stays empty.
    const bool strips = strip_total > 0;

    uint32 base = 0;
    for (int64 k = 0; k < used.count; ++k)
    {
        const zvxglpatch* patch = used[k]->patch;
        const int64 n = patch->GetVertexCount();
        zvxgl_lists::GrowForWhole(combined->vertices, uint64(combined->vertices.count + patch->vertices.count));
        for (const float32 value : patch->vertices)
            combined->vertices.Append(value);
        // Only the range just appended, starting at base, is transformed; earlier patches keep
        // their already transformed vertices.
        combined->Transform(used[k]->matrix, base, n);
        if (strips)
        {
            const zvslist<uint32>& strip = patch->strip_index_list;
            for (const uint32 entry : strip)
                combined->strip_index_list.Append(Shifted(entry, base));
            if (k + 1 < used.count)
            {
                const zvxglpatch* next = used[k + 1]->patch;
                if (combined->strip_restart)
                    combined->strip_index_list.Append(kRestart);
                else if (strip.count > 0 && next->strip_index_list.count > 0)
                {
                    // Repeated indices join the strips; an odd strip repeats once more to keep the winding.
                    combined->strip_index_list.Append(Shifted(strip[strip.count - 1], base));
                    // The next patch's vertices start after this one's, so its first entry is
                    // shifted by base + n: with base 0, n 4 and strip {0,1,2,3}, a next strip
                    // starting at 0 adds 3, 4 (4 once more when the strip's length is odd).
                    const uint32 next_first = Shifted(next->strip_index_list[0], base + uint32(n));
                    combined->strip_index_list.Append(next_first);
                    if (strip.count % 2 == 1)
                        combined->strip_index_list.Append(next_first);
                }
            }
        }
        else
        {
            for (const uint32 entry : patch->index_list)
                combined->index_list.Append(base + entry);
        }
        base += uint32(n);
    }
    zvxgl_lists::ShrinkToCount(combined->vertices);
    zvxgl_lists::ShrinkToCount(combined->index_list);
    zvxgl_lists::ShrinkToCount(combined->strip_index_list);
    // Face count is rounded from the triangle-list indices: 6 indices give 2, 7 give 2, 8 give 3;
    // a strip-built patch has no such indices and gets 0.
    combined->num_faces = uint32((uint64(combined->index_list.count) + 1) / 3);
    combined->num_vertices = 0;
    return combined;
}

// Bakes each geometry's matrix into its patches, groups patches, combines groups of two or more,
// puts the results into one opaque and one transparent geometry, then swaps the input geometries
// for these in the scene.
void zvxglscene::MergePatchesByMaterial(zvslist<zvxglgeometry*>& geometries, zvslist<zvxglgeometry*>& output,
                                        zvxglscene& scene, int32& gathered_count, int32& merged_count)
{
    // Gather, with each geometry's matrix baked into its patches.
    zvslist<zvxglpatch*> gathered;
    for (zvxglgeometry* geometry : geometries)
    {
        geometry->Transform(geometry->matrix);
        for (zvxglpatch* patch : geometry->patch_list)
            gathered.Append(patch);
        // The patches now live only in gathered, with their matrices already applied.
        geometry->patch_list.count = 0;
    }

    // Group by material, stride, layout and index kind.
    zvslist<zvslist<zvxglpatch*>> groups;
    for (zvxglpatch* patch : gathered)
    {
        bool placed = false;
        for (zvslist<zvxglpatch*>& group : groups)
        {
            if (SameGroup(group[0], patch))
            {
                group.Append(patch);
                placed = true;
                break;
            }
        }
        if (!placed)
            groups.AppendNew().Append(patch);
    }

    zvslist<zvxglpatch*> merged;
    zvslist<zvxglpatch*> set_aside;
    for (zvslist<zvxglpatch*>& group : groups)
    {
        // A single-patch group is kept as it is: not copied, not deleted.
        if (group.count == 1)
        {
            merged.Append(group[0]);
            continue;
        }
        zvslist<zvxglpatch_placement> placements;
        for (zvxglpatch* patch : group)
        {
            // Identity, because the geometry's matrix was already baked in above.
            placements.Append({patch, zvmatrix4d::Identity()});
            set_aside.Append(patch);
        }
        merged.Append(zvxglpatch::Combine(placements));
    }

    // Opaque patches first, then transparent ones, each pass in a geometry of its own.
    zvslist<zvxglgeometry*> created;
    // Names follow the number already created, so with no opaque patches the transparent geometry
    // is "join0".
    for (int32 pass = 0; pass < 2; ++pass)
    {
        zvslist<zvxglpatch*> taken;
        for (zvxglpatch* patch : merged)
            if (IsTransparent(patch) == (pass == 1))
                taken.Append(patch);
        if (taken.count == 0)
            continue;
        zvstring name("join");
        name += zvstring::FromInt64(created.count, 0, 10);
        created.Append(zvxgl_new<zvxglgeometry>("zvxglgeometry", name, zvmatrix4d::Identity(), taken));
    }

    // Combined originals are taken out of every scene geometry before they are deleted, so no
    // geometry keeps a pointer to a deleted patch.
    for (zvxglpatch* patch : set_aside)
    {
        for (zvxglgeometry* geometry : scene.geometry_list)
        {
            const int64 at = zvxgl_lists::Find(geometry->patch_list, patch);
            if (at >= 0)
                zvxgl_lists::RemoveAt(geometry->patch_list, at);
        }
    }

    for (zvxglgeometry* geometry : created)
        output.Append(geometry);
    zvxglpatch::DeleteAll(set_aside);
    scene.RemoveGeometries(geometries);
    for (zvxglgeometry* geometry : created)
        scene.geometry_list.Append(geometry);

    // Counts before and after: 5 input patches in groups of 3, 1 and 1 give gathered_count 5 and
    // merged_count 3.
    gathered_count = int32(gathered.count);
    merged_count = 0;
    for (const zvxglgeometry* geometry : created)
        merged_count += int32(geometry->patch_list.count);
}
