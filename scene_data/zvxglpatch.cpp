/*
 * Holds one mesh patch of interleaved float vertices: vf_size floats per vertex, each attribute
 * slot at a float offset with a component size, and a negative offset marking a slot as absent.
 * Faces come from a triangle index list or, failing that, from a strip index list joined by
 * degenerate triangles or restart markers. Attribute edits rebuild the whole vertex array, shift
 * the other offsets and then rebuild the cached GPU layout. The bounding sphere and box are
 * computed lazily from the positions and cached. The patch owns its shader manager and buffer.
 */
#include "scene_data/zvxglpatch.h"

#include "foundation/zvpropertyinfo.h"
#include "renderer/zvshader_manager.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "simulation/modelmanager/zvbounding_sphere.h"

#include <cmath>
#include <cstring>

// ---- bounds ----------------------------------------------------------------------------------------

void zvxglbox::Extend(float64 x, float64 y, float64 z)
{
    // Grows the box component-wise so that it encloses the point.
    minimum.x = x < minimum.x ? x : minimum.x;
    minimum.y = y < minimum.y ? y : minimum.y;
    minimum.z = z < minimum.z ? z : minimum.z;
    maximum.x = x > maximum.x ? x : maximum.x;
    maximum.y = y > maximum.y ? y : maximum.y;
    maximum.z = z > maximum.z ? z : maximum.z;
}

void zvxglbox::Extend(const zvxglbox& other)
{
    // A box that is not set contributes nothing; otherwise its two corners are taken in as points.
    if (!other.IsSet())
        return;
    Extend(other.minimum.x, other.minimum.y, other.minimum.z);
    Extend(other.maximum.x, other.maximum.y, other.maximum.z);
}

// ---- life ------------------------------------------------------------------------------------------

zvxglpatch::zvxglpatch() : zvxglpatch(zvstring()) {}

zvxglpatch::zvxglpatch(const zvstring& patch_name) : name(patch_name)
{
    // Allocated zero-filled on the engine heap and owned by the patch; the destructor deletes it.
    shader_manager = zvxgl_new<zvshader_manager>("zvxglpatch::zvshader_manager");
}

zvxglpatch::~zvxglpatch()
{
    // The buffer is released before the shader manager is deleted.
    buffer.reset();
    delete shader_manager;
    shader_manager = nullptr;
}

void zvxglpatch::DeleteAll(zvslist<zvxglpatch*>& patches)
{
    // Each patch is deleted and the count set to 0, but the list keeps its storage.
    for (zvxglpatch* patch : patches)
        delete patch;
    patches.count = 0;
}

void zvxglpatch::FreeData()
{
    // Offsets and vf_size are kept, so GetVertexCount becomes 0 while the attributes still read as
    // present.
    vertices.Release();
    index_list.Release();
    strip_index_list.Release();
}

// ---- attributes ------------------------------------------------------------------------------------

int64 zvxglpatch::GetVertexCount() const { return vf_size >= 1 ? vertices.count / vf_size : 0; }

bool zvxglpatch::HasAttribute(int32 slot) const
{
    // A slot counts as present only with an offset of at least 0 and a size above 0.
    // AddVertexAttribute with a count outside 1..4 leaves size 0, so that slot stays absent.
    return slot >= 0 && slot < zvvertex_layout::kSlotCount && vertex_attrib_offset[slot] >= 0 &&
           vertex_attrib_size[slot] > 0;
}

const zvvertex_layout& zvxglpatch::GetVertexLayout()
{
    // The layout is cached while total_size is nonzero; with no attributes it stays 0 and is
    // rebuilt on every call.
    if (layout.total_size != 0)
        return layout;
    zvslist<zvvertex_layout_entry> entries;
    for (int32 slot = 0; slot < zvvertex_layout::kSlotCount; ++slot)
    {
        if (!HasAttribute(slot))
            continue;
        zvvertex_layout_entry& entry = entries.AppendNew();
        entry.slot = slot;
        entry.type = zvvertex_layout::kFloat;
        entry.count = vertex_attrib_size[slot];
        entry.offset = 0;
        entry.normalized = false;
    }
    // Entries are sorted by float offset so that they follow the order of the vertex; the
    // comparator returns the difference of the offsets.
    if (entries.count > 1)
    {
        const int32* offsets = vertex_attrib_offset;
        entries.QuickSort(0, entries.count - 1, [offsets](const zvvertex_layout_entry& a, const zvvertex_layout_entry& b) {
            return int64(offsets[a.slot]) - int64(offsets[b.slot]);
        });
    }
    zvvertex_layout fresh;
    fresh.entry_count = uint32(entries.count);
    for (int64 i = 0; i < entries.count; ++i)
        fresh.entries[i] = entries[i];
    // Update derives byte offsets from the sizes in sorted order: position of 3 floats then normal
    // of 3 floats gives byte offsets 0 and 12 and a stride of 24.
    fresh.Update();
    layout = fresh;
    return layout;
}

zvvector3f zvxglpatch::GetPosition(int64 vertex) const
{
    const int32 offset = vertex_attrib_offset[zvvertex_layout::kSlotPosition];
    const int64 at = vertex * vf_size + offset;
    // Any slot, vertex or index out of range gives the zero vector. For example, vf_size 8, offset
    // 0 and vertex 2 read floats 16 to 18.
    if (offset < 0 || vertex < 0 || vertex >= GetVertexCount() || at + 3 > vertices.count)
        return {};
    return {vertices[at], vertices[at + 1], vertices[at + 2]};
}

zvslist<zvvector3f> zvxglpatch::GetPositions() const
{
    zvslist<zvvector3f> positions;
    const int64 n = GetVertexCount();
    zvxgl_lists::Reserve(positions, uint64(n));
    for (int64 v = 0; v < n; ++v)
        positions.Append(GetPosition(v));
    return positions;
}

// A missing attribute reads (0,0,0,1), but a present one with fewer than 4 components leaves w at
// 0.
zvvector4f zvxglpatch::GetTexCoord0(int64 vertex) const
{
    constexpr int32 slot = zvvertex_layout::kSlotTexCoord0;
    if (!HasAttribute(slot) || vertex < 0 || vertex >= GetVertexCount())
        return {0, 0, 0, 1};
    float32 values[4] = {0, 0, 0, 0};
    const int64 at = vertex * vf_size + vertex_attrib_offset[slot];
    for (int32 k = 0; k < vertex_attrib_size[slot] && k < 4 && at + k < vertices.count; ++k)
        values[k] = vertices[at + k];
    return {values[0], values[1], values[2], values[3]};
}

// Only the attribute's own components are written; extra input components are dropped.
void zvxglpatch::SetTexCoord0(int64 vertex, const zvvector4f& value)
{
    constexpr int32 slot = zvvertex_layout::kSlotTexCoord0;
    if (!HasAttribute(slot) || vertex < 0 || vertex >= GetVertexCount())
        return;
    const float32 values[4] = {value.x, value.y, value.z, value.w};
    const int64 at = vertex * vf_size + vertex_attrib_offset[slot];
    for (int32 k = 0; k < vertex_attrib_size[slot] && k < 4 && at + k < vertices.count; ++k)
        vertices[at + k] = values[k];
}

void zvxglpatch::SetWeights(int64 vertex, const uint32 values[4])
{
    constexpr int32 slot = zvvertex_layout::kSlotWeights;
    if (!HasAttribute(slot) || vertex < 0 || vertex >= GetVertexCount())
        return;
    const int64 at = vertex * vf_size + vertex_attrib_offset[slot];
    // The weight bits are copied unchanged into the float storage, not converted to float values.
    for (int32 k = 0; k < vertex_attrib_size[slot] && k < 4 && at + k < vertices.count; ++k)
        std::memcpy(&vertices[at + k], &values[k], 4);
}

bool zvxglpatch::AddVertexAttribute(int32 slot, int32 count)
{
    // Fails for a bad slot or one already present.
    if (slot < 0 || slot >= zvvertex_layout::kSlotCount || HasAttribute(slot))
        return false;
    const int32 added = count >= 1 && count <= 4 ? count : 0;
    const int64 n = GetVertexCount();
    // Each vertex gets the new components appended, zero-filled. With vf_size 6, 10 vertices and
    // count 2, the new list has 80 floats, the slot's offset is 6 and vf_size becomes 8.
    if (added > 0 && vf_size >= 1)
    {
        zvslist<float32> rebuilt;
        zvxgl_lists::Reserve(rebuilt, uint64(n * (vf_size + added)));
        for (int64 v = 0; v < n; ++v)
        {
            for (int32 k = 0; k < vf_size; ++k)
                rebuilt.Append(vertices[v * vf_size + k]);
            for (int32 k = 0; k < added; ++k)
                rebuilt.Append(0.0f);
        }
        vertices = std::move(rebuilt);
    }
    InvalidateVertexLayout();
    // A count outside 1..4 still records the slot at the end of the vertex but with size 0, and
    // the vertices stay as they are.
    vertex_attrib_offset[slot] = vf_size;
    vertex_attrib_size[slot] = added;
    vf_size += added;
    GetVertexLayout();
    return true;
}

bool zvxglpatch::ResizeVertexAttribute(int32 slot, int32 count)
{
    if (slot < 0 || slot >= zvvertex_layout::kSlotCount || vertex_attrib_offset[slot] < 0 ||
        vertex_attrib_size[slot] == 0)
        return false;
    // A count outside 1..4 is no attribute a layout can describe.
    if (count < 1 || count > 4)
        return false;
    const int32 offset = vertex_attrib_offset[slot];
    const int32 old_count = vertex_attrib_size[slot];
    const int32 d = count - old_count;
    const int64 n = GetVertexCount();
    const int32 end = offset + old_count;  // first float after the attribute
    // The attribute must lie entirely inside the vertex.
    if (vf_size < 1 || end > vf_size)
        return false;
    InvalidateVertexLayout();
    zvslist<float32> rebuilt;
    zvxgl_lists::Reserve(rebuilt, uint64(n * (vf_size + d)));
    for (int64 v = 0; v < n; ++v)
    {
        const float32* vertex = vertices.items + v * vf_size;
        // Narrowing drops the attribute's last components.
        const int32 kept_end = d >= 0 ? end : offset + count;
        for (int32 k = 0; k < kept_end; ++k)
            rebuilt.Append(vertex[k]);
        for (int32 k = 0; k < d; ++k)
            rebuilt.Append(0.0f);
        for (int32 k = end; k < vf_size; ++k)
            rebuilt.Append(vertex[k]);
    }
    vertices = std::move(rebuilt);
    // Only attributes behind this one move, by d floats.
    for (int32 other = 0; other < zvvertex_layout::kSlotCount; ++other)
        if (other != slot && vertex_attrib_offset[other] > offset)
            vertex_attrib_offset[other] += d;
    vertex_attrib_size[slot] = count;
    vf_size += d;
    GetVertexLayout();
    return true;
}

void zvxglpatch::ClearIndexList() { index_list.Release(); }

void zvxglpatch::ConvertStripJoinsToRestarts()
{
    // An empty list or one already converted is left unchanged.
    if (strip_index_list.count == 0 || strip_restart)
        return;
    const uint32* s = strip_index_list.items;
    const int64 n = strip_index_list.count;
    zvslist<uint32> converted;
    zvxgl_lists::Reserve(converted, uint64(n));
    int64 i = 0;
    while (i < n)
    {
        converted.Append(s[i]);
        // A join a a b b keeps a, emits a restart and resumes at b. When b appears a third time (a
        // a b b b), one more copy is skipped. For example, x y a a b b c becomes x y a R b c. The
        // test needs one index after the join.
        if (i + 4 < n && s[i] == s[i + 1] && s[i + 2] == s[i + 3])
        {
            converted.Append(kRestart);
            i += s[i + 3] == s[i + 4] ? 4 : 3;
        }
        else
            ++i;
    }
    zvxgl_lists::ShrinkToCount(converted);
    strip_index_list = std::move(converted);
    strip_restart = true;
}

// ---- geometry --------------------------------------------------------------------------------------

void zvxglpatch::Transform(const zvmatrix4d& matrix, int64 first, int64 count)
{
    // A first vertex out of range does nothing. A negative count, or one that runs past the end,
    // transforms up to the last vertex.
    const int64 n = GetVertexCount();
    if (first < 0 || first >= n)
        return;
    if (count < 0 || count > n - first)
        count = n - first;
    float32 m[16];
    for (int32 k = 0; k < 16; ++k)
        m[k] = float32(matrix.m[k]);
    const int32 position = vertex_attrib_offset[zvvertex_layout::kSlotPosition];
    const int32 normal = vertex_attrib_offset[zvvertex_layout::kSlotNormal];
    // An attribute is transformed only when all three floats lie within the vertex.
    const bool has_position = position >= 0 && position + 3 <= vf_size;
    const bool has_normal = normal >= 0 && normal + 3 <= vf_size;
    for (int64 v = first; v < first + count; ++v)
    {
        float32* vertex = vertices.items + v * vf_size;
        if (has_position)
        {
            float32* p = vertex + position;
            const float32 x = p[0], y = p[1], z = p[2];
            // Translation is taken from m[12] to m[14], so the point is multiplied as a row
            // vector.
            p[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
            p[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
            p[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
        }
        if (has_normal)
        {
            float32* q = vertex + normal;
            const float32 x = q[0], y = q[1], z = q[2];
            // Normals get the upper 3x3 only, without translation or renormalisation.
            q[0] = x * m[0] + y * m[4] + z * m[8];
            q[1] = x * m[1] + y * m[5] + z * m[9];
            q[2] = x * m[2] + y * m[6] + z * m[10];
        }
    }
}

zvxglpatch_bounds zvxglpatch::GetBoundingSphere()
{
    zvxglpatch_bounds result;
    // Recomputed only while the sphere or the box is unset; otherwise the cached values are
    // returned.
    if (!(sphere.IsSet() && box.IsSet()))
    {
        const int64 n = GetVertexCount();
        if (n == 0)
        {
            // Nothing to bound: report unset values and cache nothing.
            const zvxglbox unset;
            result.minimum = unset.minimum;
            result.maximum = unset.maximum;
            return result;
        }
        zvbounding_sphere enclosing(n);
        zvxglbox extent;
        for (int64 v = 0; v < n; ++v)
        {
            const zvvector3f p = GetPosition(v);
            enclosing.Append(float64(p.x), float64(p.y), float64(p.z));
            // The first position seeds the box, so later points are compared against real values.
            if (v == 0)
            {
                extent.minimum = {p.x, p.y, p.z};
                extent.maximum = extent.minimum;
            }
            else
                extent.Extend(p.x, p.y, p.z);
        }
        enclosing.Compute();
        sphere.center = enclosing.Center();
        const float64 squared = enclosing.SquaredRadius();
        // A negative squared radius is passed on as radius -1.
        sphere.radius = squared >= 0 ? std::sqrt(squared) : -1;
        box = extent;
    }
    result.center = sphere.center;
    result.radius = sphere.radius;
    result.minimum = box.minimum;
    result.maximum = box.maximum;
    return result;
}

void zvxglpatch::GetTriangleList(zvslist<zvxgltriangle>& out, uint32 o) const
{
    out.Clear();
    // When the triangle index list is non-empty it takes precedence; o is added to every emitted
    // index.
    zvxgl_lists::Reserve(out, num_faces);
    if (index_list.count > 0)
    {
        // Never past the list, whatever num_faces says.
        const int64 faces = int64(num_faces) < index_list.count / 3 ? int64(num_faces) : index_list.count / 3;
        for (int64 i = 0; i < faces; ++i)
            out.Append({index_list[3 * i] + o, index_list[3 * i + 1] + o, index_list[3 * i + 2] + o});
        return;
    }
    const int64 n = strip_index_list.count;
    bool parity = false;
    // Each window of three strip indices is one candidate triangle. A window that touches a
    // restart is skipped and resets parity. Degenerate windows add nothing but still flip parity,
    // so odd windows are emitted reversed: 0 1 2 3 gives (0,1,2) and (3,2,1).
    for (int64 i = 0; i + 2 < n; ++i)
    {
        const uint32 a = strip_index_list[i];
        const uint32 b = strip_index_list[i + 1];
        const uint32 c = strip_index_list[i + 2];
        if (a == kRestart || b == kRestart || c == kRestart)
        {
            parity = false;
            continue;
        }
        if (a != b && b != c && a != c)
        {
            if (parity)
                out.Append({c + o, b + o, a + o});
            else
                out.Append({a + o, b + o, c + o});
        }
        parity = !parity;
    }
}

// ---- registration ----------------------------------------------------------------------------------

namespace
{
void RegisterPatch(zvtypeinfo& type)
{
    // The layout cache, the bounds, strip_restart and the shader manager are not registered.
    zvproperties<zvxglpatch>(type)
        .Variable("num_vertices", &zvxglpatch::num_vertices)
        .Variable("num_faces", &zvxglpatch::num_faces)
        .Variable("material_id", &zvxglpatch::material_id)
        .Variable("vf_size", &zvxglpatch::vf_size)
        .Variable("vertex_attrib_size", &zvxglpatch::vertex_attrib_size)
        .Variable("vertex_attrib_offset", &zvxglpatch::vertex_attrib_offset)
        .List("vertices", &zvxglpatch::vertices)
        .List("index_list", &zvxglpatch::index_list)
        .List("strip_index_list", &zvxglpatch::strip_index_list);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(zvxglpatch, RegisterPatch)
