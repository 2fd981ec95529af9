// Mesh clean-ups of the export pipeline: duplicate-vertex removal and strips on scene-model patches,
// normal smoothing on interchange geometry.
#include "foundation/zvlog.h"
#include "scene_data/zvtristrip.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglpatch.h"
#include "scene_data/zvxglscene_impexp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// ---- duplicate vertices ----------------------------------------------------------------------------

namespace
{
constexpr int32 kSlots = zvvertex_layout::kSlotCount;

// Per slot: components closer than this agree; 0 means they must be exactly equal.
constexpr float64 kTolerance[kSlots] = {1e-4, 0.02, 0.001, 5e-4, 0, 0, 0, 0};

// The present components of a patch's vertices, clipped to the vertex so no read leaves it.
struct slot_view
{
    int32 slot;
    int32 offset;
    int32 count;
};

int32 Truncated(float64 value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int32(value);
}

uint64 Fnv1a(int32 value)
{
    uint64 hash = 0xcbf29ce484222325ull;
    const uint32 bits = uint32(value);
    for (int32 k = 0; k < 4; ++k)
    {
        hash ^= (bits >> (8 * k)) & 0xffu;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Position cells of 0.1 units; vertices of different cells never merge.
uint64 PositionKey(float64 x, float64 y, float64 z)
{
    uint64 seed = 0;
    for (const float64 v : {x, y, z})
    {
        const uint64 h = Fnv1a(Truncated(v * 10.0));
        seed ^= h + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
    }
    return seed;
}

bool SameVertex(const float32* a, const float32* b, const std::vector<slot_view>& slots)
{
    for (const slot_view& s : slots)
    {
        const float64 tolerance = kTolerance[s.slot];
        for (int32 c = 0; c < s.count; ++c)
        {
            const float64 va = a[s.offset + c];
            const float64 vb = b[s.offset + c];
            if (tolerance == 0)
            {
                if (!(va == vb))
                    return false;
            }
            else if (!(std::fabs(va - vb) < tolerance))
                return false;
        }
    }
    return true;
}
}  // namespace

void zvxglpatch::RemoveDuplicateVertices(const zvstring& /*geometry_name*/)
{
    const int64 vertex_count = GetVertexCount();
    std::vector<slot_view> slots;
    for (int32 slot = 0; slot < kSlots; ++slot)
    {
        if (!HasAttribute(slot))
            continue;
        // In 64 bits: both numbers come from files.
        const int64 room = int64(vf_size) - vertex_attrib_offset[slot];
        const int32 count = int32(std::min<int64>({vertex_attrib_size[slot], 4, room}));
        if (count > 0)
            slots.push_back({slot, vertex_attrib_offset[slot], count});
    }
    int32 position_count = 0;
    for (const slot_view& s : slots)
        if (s.slot == 0)
            position_count = s.count;

    // Open addressing on the position key, grown with the distinct vertices; entries of one key are
    // compared in insertion order, so a vertex joins the first distinct vertex it agrees with.
    struct cell
    {
        uint64 key;
        int64 distinct;  // -1: empty
    };
    uint64 mask = 1023;
    std::vector<cell> table(mask + 1, cell{0, -1});
    std::vector<uint32> remap(static_cast<size_t>(vertex_count));
    std::vector<int64> distinct_source;  // first occurrence of each new vertex
    const auto slot_of = [](uint64 key, uint64 m) { return (key ^ (key >> 29)) * 0x9e3779b97f4a7c15ull >> 20 & m; };

    const float32* data = vertices.items;
    for (int64 v = 0; v < vertex_count; ++v)
    {
        const float32* vertex = data + v * vf_size;
        float64 p[3] = {0, 0, 0};
        for (int32 c = 0; c < position_count && c < 3; ++c)
            p[c] = vertex[vertex_attrib_offset[0] + c];
        const uint64 key = PositionKey(p[0], p[1], p[2]);
        uint64 at = slot_of(key, mask);
        int64 found = -1;
        while (table[at].distinct >= 0)
        {
            if (table[at].key == key && SameVertex(data + distinct_source[size_t(table[at].distinct)] * vf_size,
                                                   vertex, slots))
            {
                found = table[at].distinct;
                break;
            }
            at = (at + 1) & mask;
        }
        if (found < 0)
        {
            found = int64(distinct_source.size());
            table[at] = cell{key, found};
            distinct_source.push_back(v);
            // At most half full; rebuilt in distinct order so each key's probe run keeps insertion order.
            if (distinct_source.size() * 2 > mask)
            {
                mask = mask * 2 + 1;
                table.assign(mask + 1, cell{0, -1});
                for (size_t d = 0; d < distinct_source.size(); ++d)
                {
                    const float32* source = data + distinct_source[d] * vf_size;
                    float64 q[3] = {0, 0, 0};
                    for (int32 c = 0; c < position_count && c < 3; ++c)
                        q[c] = source[vertex_attrib_offset[0] + c];
                    const uint64 k = PositionKey(q[0], q[1], q[2]);
                    uint64 to = slot_of(k, mask);
                    while (table[to].distinct >= 0)
                        to = (to + 1) & mask;
                    table[to] = cell{k, int64(d)};
                }
            }
        }
        remap[size_t(v)] = uint32(found);
    }

    // Triangles whose corners merged are gone; indices outside the vertices drop their triangle.
    const int64 face_count = std::min<int64>(int64(num_faces), index_list.count / 3);
    zvslist<uint32> kept;
    zvxgl_lists::Reserve(kept, uint64(face_count) * 3);
    for (int64 f = 0; f < face_count; ++f)
    {
        const uint32* corner = index_list.items + 3 * f;
        if (int64(corner[0]) >= vertex_count || int64(corner[1]) >= vertex_count || int64(corner[2]) >= vertex_count)
            continue;
        const uint32 a = remap[corner[0]];
        const uint32 b = remap[corner[1]];
        const uint32 c = remap[corner[2]];
        if (a == b || b == c || a == c)
            continue;
        kept.Append(a);
        kept.Append(b);
        kept.Append(c);
    }

    zvslist<float32> written;
    const int64 distinct_count = int64(distinct_source.size());
    if (vf_size > 0 && distinct_count > 0)
    {
        const int64 total = distinct_count * vf_size;
        written.items = static_cast<float32*>(zvmemory::Allocate(uint64(total) * sizeof(float32), "zvslist", true));
        written.capacity = uint64(total);
        written.count = total;
        for (int64 n = 0; n < distinct_count; ++n)
        {
            const float32* source = data + distinct_source[size_t(n)] * vf_size;
            float32* target = written.items + n * vf_size;
            for (const slot_view& s : slots)
                std::memcpy(target + s.offset, source + s.offset, size_t(s.count) * sizeof(float32));
        }
    }
    vertices = std::move(written);
    num_faces = uint32(kept.count / 3);
    index_list = std::move(kept);
    strip_index_list.Release();
}

// ---- strips ----------------------------------------------------------------------------------------

void zvxglpatch::CreateStrips(const zvstring& geometry_name, bool log)
{
    std::string narrow(size_t(geometry_name.Length()) + 1, '\0');
    geometry_name.ToNarrow(narrow.data(), int64(narrow.size()));
    const int64 vertex_count = GetVertexCount();
    const uint32 count = vertex_count > int64(0xffffffffu) ? 0xffffffffu : uint32(vertex_count);
    if (zvtristrip::CreateStrips(narrow.c_str(), count, num_faces, index_list, strip_index_list, log))
        strip_restart = false;
}

// ---- normal smoothing ------------------------------------------------------------------------------

namespace
{
struct smoothing_entry
{
    float64 position[3];
    float64 normal[3];
    bool marked;
};

// Offsets and sizes come from files: compared in 64 bits so no sum can overflow.
bool CanSmooth(const zvxglpatch_impexp& patch)
{
    const int64 size = patch.vertex_format_size;
    const int64 position = patch.vertex_attrib_offset[0];
    const int64 normal = patch.vertex_attrib_offset[1];
    return size > 0 && patch.vertex_attrib_size[0] >= 3 && patch.vertex_attrib_size[1] >= 3 && position >= 0 &&
           normal >= 0 && position + 3 <= size && normal + 3 <= size;
}

int64 FaceCount(const zvxglpatch_impexp& patch)
{
    return std::min<int64>(int64(patch.num_faces), patch.index_list.count / 3);
}

// Start of the corner's vertex in vertex_list, or -1 when the index lies outside it.
int64 CornerStart(const zvxglpatch_impexp& patch, int64 face, int32 corner)
{
    const int64 start = int64(patch.index_list[3 * face + corner]) * patch.vertex_format_size;
    return start + patch.vertex_format_size <= patch.vertex_list.count ? start : -1;
}

bool Marked(const zvxglpatch_impexp& patch, int64 face)
{
    return face < patch.face_attrib_list.count && patch.face_attrib_list[face] != 0;
}
}  // namespace

void zvxglgeometry_impexp::ProcessNormalSmoothing(float64 threshold, bool log)
{
    std::vector<smoothing_entry> entries;
    uint32 face_sum = 0;
    for (const zvxglpatch_impexp& patch : patch_list)
    {
        face_sum += patch.num_faces;
        if (!CanSmooth(patch))
            continue;
        const int64 faces = FaceCount(patch);
        for (int64 f = 0; f < faces; ++f)
            for (int32 corner = 0; corner < 3; ++corner)
            {
                const int64 start = CornerStart(patch, f, corner);
                if (start < 0)
                    continue;
                const float64* p = patch.vertex_list.items + start + patch.vertex_attrib_offset[0];
                const float64* n = patch.vertex_list.items + start + patch.vertex_attrib_offset[1];
                entries.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, Marked(patch, f)});
            }
    }
    // Ordered by x; equal x keeps insertion order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const smoothing_entry& a, const smoothing_entry& b) { return a.position[0] < b.position[0]; });

    if (log)
        zvlog::Print(false, "trevo-exporter", "ProcessNormalSmoothing:  patches=%2u  faces=%6u/%6u  geometry='%s'  ",
                     uint32(patch_list.count), uint32(entries.size() / 3), face_sum, name);

    uint32 smoothed = 0;
    std::vector<const smoothing_entry*> candidates;
    for (zvxglpatch_impexp& patch : patch_list)
    {
        if (!CanSmooth(patch))
            continue;
        const int64 faces = FaceCount(patch);
        for (int64 f = 0; f < faces; ++f)
        {
            if (!Marked(patch, f))
                continue;
            for (int32 corner = 0; corner < 3; ++corner)
            {
                const int64 start = CornerStart(patch, f, corner);
                if (start < 0)
                    continue;
                const float64* p = patch.vertex_list.items + start + patch.vertex_attrib_offset[0];
                float64* n = patch.vertex_list.items + start + patch.vertex_attrib_offset[1];
                const float64 px = p[0];
                if (std::isnan(px))
                    continue;
                const auto accept = [&](const smoothing_entry& e) {
                    const float64 dx = e.position[0] - p[0];
                    const float64 dy = e.position[1] - p[1];
                    const float64 dz = e.position[2] - p[2];
                    if (!e.marked && std::sqrt(dx * dx + dy * dy + dz * dz) < threshold)
                        candidates.push_back(&e);
                };
                candidates.clear();
                const auto first = std::lower_bound(
                    entries.begin(), entries.end(), px,
                    [](const smoothing_entry& e, float64 x) { return e.position[0] < x; });
                for (auto it = first; it != entries.end() && it->position[0] < px + threshold; ++it)
                    accept(*it);
                for (auto it = first; it != entries.begin();)
                {
                    --it;
                    if (!(it->position[0] > px - threshold))
                        break;
                    accept(*it);
                }
                if (candidates.empty())
                    continue;
                ++smoothed;
                float64 best[3] = {n[0], n[1], n[2]};
                float64 most = 0.2;
                for (const smoothing_entry* c : candidates)
                {
                    const float64 dot = n[0] * c->normal[0] + n[1] * c->normal[1] + n[2] * c->normal[2];
                    if (dot > most)
                    {
                        most = dot;
                        best[0] = c->normal[0];
                        best[1] = c->normal[1];
                        best[2] = c->normal[2];
                    }
                }
                const float64 length = std::sqrt(best[0] * best[0] + best[1] * best[1] + best[2] * best[2]);
                // A zero normal has no direction to keep.
                if (length > 0)
                {
                    n[0] = best[0] / length;
                    n[1] = best[1] / length;
                    n[2] = best[2] / length;
                }
            }
        }
    }

    if (log)
        zvlog::Print(false, "trevo-exporter", "normals smoothed = %u\n", smoothed);
}
