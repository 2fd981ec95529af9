/*
 * Collects the scene's render items into per-list queues and draws them in a fixed order.
 * CullAndQueue clears every row queue, then lets objects of lists 0, 6 and 7 and of visible static
 * cells queue themselves through their Cull call. List index i maps to queue 2i for opaque items
 * and 2i + 1 for transparent ones. DrawObjects and DrawStaticFadeout then sort each queue by an
 * order looked up by name and pass it to helper_RenderPatchList with a render state. Sort is a
 * bottom-up merge sort that keeps a scratch list in the queue between calls.
 */
#include "foundation/zvvector3.h"
#include "renderer/zvshader_manager.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvxglpatch_buffer.h"

#include <cstdint>
#include <cstring>

namespace
{
// Bits of the flags word tested below; kBitOpaquePart and kBitTransparentPart gate the two halves
// of DrawObjects.
constexpr uint64 kBitStaticList = 1ull << 3;
constexpr uint64 kBitCoverageList = 1ull << 4;
constexpr uint64 kBitDecalList = 1ull << 7;
constexpr uint64 kBitOpaquePart = 1ull << 10;
constexpr uint64 kBitTransparentPart = 1ull << 11;
// The pass kind that sorts by depth program alone and uses the depth-pass states; the shadow
// passes draw with it.
constexpr int32 kDepthPass = 2;

// List index 8, for example, keeps its opaque items in queue 16 and its transparent ones in queue
// 17.
int32 OpaqueQueue(int32 list_index) { return 2 * list_index; }
int32 TransparentQueue(int32 list_index) { return 2 * list_index + 1; }

// Orders by the shader managers' program comparison for the pass kind. When that ties, or either
// patch has no shader manager, it orders by the address of the patch buffer. An item without a
// patch never goes before another.
bool SameMaterial(const zvscene_render_item& a, const zvscene_render_item& b, int32 pass_kind)
{
    if (!a.patch || !b.patch)
        return false;
    int32 order = 0;
    if (a.patch->shader_manager && b.patch->shader_manager)
        order = zvshader_manager::CompareProgramId(*a.patch->shader_manager, *b.patch->shader_manager, pass_kind);
    if (order != 0)
        return order < 0;
    return reinterpret_cast<uintptr_t>(a.patch->buffer.get()) <= reinterpret_cast<uintptr_t>(b.patch->buffer.get());
}

// Ignores the given pass kind and compares programs as for the depth pass.
bool DepthOnly(const zvscene_render_item& a, const zvscene_render_item& b, int32 /*pass_kind*/)
{
    return SameMaterial(a, b, kDepthPass);
}

// Lower priority goes first; equal priorities fall back to the material order.
bool Priority(const zvscene_render_item& a, const zvscene_render_item& b, int32 pass_kind)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    return SameMaterial(a, b, pass_kind);
}

bool IsGraphicsItem(const zvscene_render_item& item) { return item.object && item.object->IsGraphics(); }

// "Differs", not "less": two graphics objects are never before each other.
bool MainAirplaneToFront(const zvscene_render_item& a, const zvscene_render_item& b, int32 /*pass_kind*/)
{
    return IsGraphicsItem(a) != IsGraphicsItem(b);
}

// Farther first; a key that is not a number counts as farther.
bool ZFar(const zvscene_render_item& a, const zvscene_render_item& b, int32 /*pass_kind*/)
{
    return !(b.sort_key > a.sort_key);
}

// Sends the begin or end marker on every call, whether or not debug output is enabled.
void Marker(zvrenderer& renderer, bool begin, const char* text)
{
    if (begin)
        renderer.BeginMarker(zvstring(text));
    else
        renderer.EndMarker(zvstring(text));
}
}  // namespace

const zvrenderer_state zvscene::kStateOpaque{{false, false, 1, 0, 1, 0}, 2, 0, 0, 0};
const zvrenderer_state zvscene::kStateDoubleSided{{false, false, 1, 0, 1, 0}, 0, 0, 0, 0};
const zvrenderer_state zvscene::kStateBlended{{true, false, 4, 7, 1, 0}, 2, 0, 1, 0};
const zvrenderer_state zvscene::kStateBlendedWriting{{true, false, 4, 7, 1, 0}, 2, 0, 0, 0};
const zvrenderer_state zvscene::kStateCoverage{{false, true, 4, 7, 1, 0}, 0, 0, 0, 0};

// Linear search of the order names; a null or unknown name gives nullptr, which makes Sort return
// without sorting.
zvscene_render_order zvscene_render_queue::FindOrder(const char* order_name)
{
    static const struct
    {
        const char* name;
        zvscene_render_order order;
    } kOrders[] = {{"same_material", SameMaterial},
                   {"depth_only", DepthOnly},
                   {"priority", Priority},
                   {"main_airplane_to_front", MainAirplaneToFront},
                   {"z_far", ZFar}};
    for (const auto& entry : kOrders)
        if (order_name && std::strcmp(order_name, entry.name) == 0)
            return entry.order;
    return nullptr;
}

void zvscene_render_queue::Sort(const char* order_name, int32 pass_kind, zvscene_render_order before)
{
    // An order passed in directly takes precedence over the name.
    if (!before)
        before = FindOrder(order_name);
    const int64 count = items.Count();
    if (!before || count < 2)
        return;
    // scratch only ever grows, and is reused by later sorts of the same queue.
    while (scratch.Count() < count)
        scratch.AppendNew();
    // Runs of width 1, 2, 4 and so on are merged in pairs. E.g. with 5 items the passes merge
    // [0]+[1] and [2]+[3], then [0..1]+[2..3], then [0..3]+[4]. A trailing run with no partner
    // stays as it is until a later width pairs it.
    for (int64 width = 1; width < count; width *= 2)
    {
        for (int64 start = 0; start + width < count; start += 2 * width)
        {
            const int64 middle = start + width;
            const int64 end = start + 2 * width < count ? start + 2 * width : count;
            int64 left = start;
            int64 right = middle;
            int64 out = start;
            // The left item is taken whenever before(left, right) is true and the right one
            // otherwise. An order that returns true on ties therefore keeps equal items in their
            // existing order.
            while (left < middle)
            {
                if (right >= end)
                    scratch[out++] = items[left++];
                else if (before(items[left], items[right], pass_kind))
                    scratch[out++] = items[left++];
                else
                    scratch[out++] = items[right++];
            }
            while (right < end)
                scratch[out++] = items[right++];
            // The merged range is copied back at once, so later, wider merges read sorted runs
            // from items.
            for (int64 k = start; k < end; ++k)
                items[k] = scratch[k];
        }
    }
}

void zvscene::QueueItem(zvscene_render_queues& queues, int32 list_index, bool transparent, zvsceneobject* object,
                        float64 sort_key, zvxglpatch* patch, int32 value, int32 priority)
{
    // An index outside 0..kListCount-1 drops the item without queuing it.
    if (list_index < 0 || list_index >= kListCount)
        return;
    zvscene_render_item& item =
        queues.queues[transparent ? TransparentQueue(list_index) : OpaqueQueue(list_index)].items.AppendNew();
    item.object = object;
    item.sort_key = sort_key;
    item.patch = patch;
    item.value = value;
    item.priority = priority;
}

bool zvscene::HasQueuedItems(const zvscene_render_queues& queues)
{
    for (int32 q = 0; q < zvscene_render_queues::kRowQueueCount; ++q)
        if (queues.queues[q].items.HasItems())
            return true;
    return false;
}

void zvscene::CullAndQueue(zvcamera& camera, uint64 flags, bool depth_pass, const void* /*ignored*/,
                           zvcamera& size_camera, float64 distance, zvscene_render_queues& queues)
{
    // Every row queue is cleared first, so items from an earlier pass do not carry over.
    for (int32 q = 0; q < zvscene_render_queues::kRowQueueCount; ++q)
        queues.queues[q].items.Clear();
    // Lists 0, 6 and 7 are culled object by object when their mask bit is set; in a depth pass
    // only shadow casters are culled.
    for (const int32 list_index : {0, 6, 7})
    {
        if (!(flags & kListMasks[list_index]))
            continue;
        for (zvsceneobject* object : object_lists[list_index])
            if (object && (!depth_pass || object->casts_shadow))
                object->Cull(camera, size_camera, false, depth_pass, distance, &queues, list_index);
    }
    if (static_cell_count <= 0)
        return;
    // Raising the counter gives this call a fresh stamp, so an object listed in several cells is
    // culled at most once per call.
    ++cull_counter;
    const zvcamera_frustum& frustum = camera.GetFrustum();
    for (int32 c = 0; c < static_cell_count && c < kStaticCellCount; ++c)
    {
        zvscene_static_cell& cell = static_cells[c];
        bool skip = false;
        for (uint32 p = 0; p < frustum.plane_count && !skip; ++p)
        {
            const zvcamera_frustum::plane& plane = frustum.planes[p];
            // Sphere test: the cell is skipped when its centre lies more than its radius on the
            // outer side of any plane. A distance that is not a number also skips it.
            skip = !(zvvec3::Dot(plane.normal, cell.center) - plane.distance + cell.radius >= 0);
        }
        bool fully_inside = true;
        // Corner test: a cell with all eight corners outside one plane is skipped. It counts as
        // fully inside only when no corner is outside any plane, and the objects' Cull receives
        // that result.
        for (uint32 p = 0; p < frustum.plane_count && !skip; ++p)
        {
            const zvcamera_frustum::plane& plane = frustum.planes[p];
            int32 outside = 0;
            for (const zvvector3d& corner : cell.corners)
                outside += zvvec3::Dot(plane.normal, corner) - plane.distance < 0 ? 1 : 0;
            skip = outside == 8;
            fully_inside = fully_inside && outside == 0;
        }
        if (skip)
            continue;
        for (const zvscene_static_cell::entry& entry : cell.entries)
        {
            zvsceneobject* object = entry.object;
            // flags must share a bit with the object's own list mask. The stamp is set even for an
            // object passed over as a non-caster in a depth pass.
            if (!object || !(flags & object->list_mask) || object->frame_stamp == cull_counter)
                continue;
            if (!depth_pass || object->casts_shadow)
                object->Cull(camera, size_camera, fully_inside, depth_pass, distance, &queues, entry.list_index);
            object->frame_stamp = cull_counter;
        }
    }
}

void zvscene::DrawOpaqueList(zvrenderer_common_uniforms* view, int32 list_index, zvcamera& camera, int32 pass_kind,
                             uint64 /*flags*/, zvscene_render_queues& queues, const zvrenderer_state& render_state)
{
    zvscene_render_queue& queue = queues.queues[OpaqueQueue(list_index)];
    if (!queue.items.HasItems())
        return;
    // Depth passes sort by depth program only. Other passes sort by material and then regroup by
    // the graphics test, the second sort starting from the order the first one left.
    if (pass_kind == kDepthPass)
        queue.Sort("depth_only", pass_kind);
    else
    {
        queue.Sort("same_material", pass_kind);
        queue.Sort("main_airplane_to_front", pass_kind);
    }
    helper_RenderPatchList(*this, view, queue, camera, pass_kind, render_state);
}

void zvscene::DrawObjects(zvrenderer_common_uniforms* view, zvcamera& camera, int32 pass_kind, uint64 flags,
                          const void* /*ignored*/, bool opaque_part, bool transparent_part,
                          zvscene_render_queues& queues)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    if (renderer->IsDebugOutputEnabled())
        renderer->BeginMarker(
            MarkerText(zvstring("zvscene drawobjects begin (") + zvstring::FromUint64(flags, 0, 10) + ')'));

    // Sorts a queue by the named order and hands it to the patch renderer with the given state.
    auto sort_and_draw = [&](zvscene_render_queue& queue, const char* order, const zvrenderer_state& state) {
        queue.Sort(order, pass_kind);
        helper_RenderPatchList(*this, view, queue, camera, pass_kind, state);
    };

    if (opaque_part && (flags & kBitOpaquePart))
    {
        // Opaque lists are drawn in the order 6, 3, 0.
        for (const int32 list_index : {6, 3, 0})
            if (flags & kListMasks[list_index])
                DrawOpaqueList(view, list_index, camera, pass_kind, flags, queues, kStateOpaque);
        zvscene_render_queue& decals = queues.queues[TransparentQueue(8)];
        // Decals, the transparent queue of list 8, are drawn only for pass kinds 0 and 1. They are
        // blended and sorted by priority, with a polygon offset set just around them.
        if ((pass_kind == 0 || pass_kind == 1) && (flags & kBitDecalList) && decals.items.HasItems())
        {
            renderer->SetPolygonOffset(view, -1.0f, 1.0f);
            sort_and_draw(decals, "priority", kStateBlended);
            renderer->DisablePolygonOffset(view);
        }
    }

    if (transparent_part && (flags & kBitTransparentPart))
    {
        // Coverage items come from the transparent queue of list 5: the double-sided state in
        // depth passes, the coverage state otherwise.
        zvscene_render_queue& coverage = queues.queues[TransparentQueue(5)];
        if ((flags & kBitCoverageList) && coverage.items.HasItems())
        {
            Marker(*renderer, true, "zvscene drawobjects transparent atc begin");
            if (pass_kind == kDepthPass)
                sort_and_draw(coverage, "depth_only", kStateDoubleSided);
            else
                sort_and_draw(coverage, "same_material", kStateCoverage);
            Marker(*renderer, false, "zvscene drawobjects transparent atc end");
        }

        zvscene_render_queue& merged = queues.queues[zvscene_render_queues::kMergedQueue];
        // The merged queue is emptied on each call and refilled from the transparent queues of
        // lists 3, 6 and 7, so their items are sorted together rather than per list.
        merged.items.Clear();
        for (const int32 list_index : {3, 6, 7})
            if (flags & kListMasks[list_index])
                merged.items.AppendList(queues.queues[TransparentQueue(list_index)].items);
        if (merged.items.HasItems())
        {
            Marker(*renderer, true, "zvscene drawobjects transparent begin");
            // Depth passes write these items with the opaque state; other passes blend them
            // farthest first.
            if (pass_kind == kDepthPass)
                sort_and_draw(merged, "depth_only", kStateOpaque);
            else
                sort_and_draw(merged, "z_far", kStateBlended);
            Marker(*renderer, false, "zvscene drawobjects transparent end");
        }
    }
    renderer->EndMarker(zvstring("zvscene drawobjects end"));
}

void zvscene::DrawStaticFadeout(zvrenderer_common_uniforms* view, zvcamera& camera, int32 pass_kind, uint64 flags,
                                const void* /*ignored*/, zvscene_render_queues& queues)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer || !(flags & kBitOpaquePart))
        return;
    Marker(*renderer, true, "zvscene drawobjects static fadeout begin");
    // List 4's opaque queue is drawn through DrawOpaqueList, with the blended writing state
    // outside depth passes.
    if (flags & kBitStaticList)
        DrawOpaqueList(view, 4, camera, pass_kind, flags, queues,
                       pass_kind == kDepthPass ? kStateOpaque : kStateBlendedWriting);
    Marker(*renderer, false, "zvscene drawobjects static fadeout end");
}
