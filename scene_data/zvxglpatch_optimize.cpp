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
#include <memory>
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

uint64 Mix(uint64 seed, uint64 value)
{
    uint64 z = seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Floor in cell units, clamped so huge or infinite values land in the outermost cell.
int64 CellOf(float64 scaled)
{
    if (!(scaled == scaled))
        return 0;
    constexpr float64 kLimit = 4611686018427387904.0;  // 2^62
    if (scaled >= kLimit)
        return int64(kLimit);
    if (scaled <= -kLimit)
        return -int64(kLimit);
    return int64(std::floor(scaled));
}

// A finer index than the 0.1 position cells, so a vertex compares only with the few distinct
// vertices it can agree with. Agreeing vertices have bit-equal exact components and differ by less
// than the tolerance in every other one; the index hashes the exact components and puts the first
// kAxes tolerance components (the position, as a rule) on a grid of kCellWidth tolerances. Each
// distinct vertex is listed in every cell a window of just over one tolerance around it reaches
// (mostly one), so all vertices a query can agree with are in the query's own cell, listed in
// order: the first that agrees is the earliest, as a full comparison within the 0.1 cell finds.
class duplicate_index
{
  public:
    static constexpr int32 kAxes = 3;
    // Wide enough that a distinct vertex is listed in about 1.4 cells (2 at 8 tolerances), which
    // spread meshes feel most; a lattice at the tolerance puts some 16 vertices in a flat cell.
    static constexpr float64 kCellWidth = 16;
    // Above the rounding of the difference test, so every agreeing value lies inside the window.
    static constexpr float64 kMargin = 1.001;
    // Cell borders off the round values (0, 1, 0.5) that are common in vertex data.
    static constexpr float64 kCellShift = 0.3183;

    duplicate_index(const float32* data, int32 stride, const std::vector<slot_view>& slots, int64 vertex_count)
        : data_(data), stride_(stride), slots_(slots)
    {
        // Sized for the usual input, every vertex repeated for about six triangles, and grown
        // when that is too small; the node reservation only touches the memory that gets used.
        while (int64(mask_) < vertex_count / 8)
            mask_ = mask_ * 2 + 1;
        nodes_.reserve(size_t(vertex_count));
        for (const slot_view& s : slots)
            for (int32 c = 0; c < s.count; ++c)
            {
                if (kTolerance[s.slot] == 0)
                    exact_.push_back(s.offset + c);
                else
                {
                    tolerance_.push_back(s.offset + c);
                    if (axis_count_ < kAxes)
                    {
                        axes_[axis_count_] = {s.offset + c, kTolerance[s.slot], 1.0 / (kCellWidth * kTolerance[s.slot])};
                        ++axis_count_;
                    }
                }
            }
        table_.assign(mask_ + 1, bucket{0, kNone, kNone});
    }

    // The key of the one cell a query for `vertex` looks at.
    uint64 HomeKey(const float32* vertex) const
    {
        int64 cell[kAxes];
        for (int32 a = 0; a < axis_count_; ++a)
            cell[a] = CellOf(float64(vertex[axes_[a].offset]) * axes_[a].inverse_width + kCellShift);
        return CellKey(cell, ExactHash(vertex));
    }

    // The table is far larger than the caches: a query's slot is loaded some vertices ahead.
    void PrefetchSlot(uint64 home) const { __builtin_prefetch(&table_[home & mask_]); }

    // The earliest distinct vertex agreeing with the vertex at `vertex` within its 0.1 cell `key`,
    // or -1; `home` is HomeKey(vertex).
    int64 Find(const float32* vertex, uint64 key, uint64 home) const
    {
        if (!CanAgree(vertex))
            return -1;
        const auto agrees = [&](const node& n) {
            return n.key == key && SameVertex(data_ + n.source * stride_, vertex, slots_);
        };
        int64 best = -1;
        if (const bucket* b = Lookup(home))
            for (uint32 n = b->head; n != kNone; n = nodes_[n].next)
                if (agrees(nodes_[n]))
                {
                    best = nodes_[n].distinct;
                    break;
                }
        for (const node& n : loose_)
        {
            if (best >= 0 && int64(n.distinct) >= best)
                break;
            if (agrees(n))
                best = n.distinct;
        }
        return best;
    }

    // Registers distinct vertex `distinct` (numbered in order), vertex `source` of 0.1 cell `key`.
    void Add(int64 source, uint64 key, int64 distinct)
    {
        const float32* vertex = data_ + source * stride_;
        if (!CanAgree(vertex))
            return;
        int64 low[kAxes];
        int64 span[kAxes];
        for (int32 a = 0; a < axis_count_; ++a)
        {
            const float64 v = vertex[axes_[a].offset];
            const float64 margin = kMargin * axes_[a].tolerance;
            low[a] = CellOf((v - margin) * axes_[a].inverse_width + kCellShift);
            span[a] = CellOf((v + margin) * axes_[a].inverse_width + kCellShift) - low[a];
            // Values so far out that the grid cannot hold them apart: every query looks at them.
            if (span[a] < 0 || span[a] > 1)
            {
                loose_.push_back({key, source, uint32(distinct), kNone});
                return;
            }
        }
        const uint64 exact = ExactHash(vertex);
        int64 cell[kAxes];
        for (uint32 combination = 0; combination < (1u << axis_count_); ++combination)
        {
            bool used = true;
            for (int32 a = 0; a < axis_count_; ++a)
            {
                const int64 step = (combination >> a) & 1u;
                used = used && step <= span[a];
                cell[a] = low[a] + step;
            }
            if (used)
                Insert(CellKey(cell, exact), {key, source, uint32(distinct), kNone});
        }
    }

    // A NaN never compares equal and an infinity is never within a tolerance: such a vertex agrees
    // with no other, in either direction, and stays out of the index.
    bool CanAgree(const float32* vertex) const
    {
        for (const int32 offset : exact_)
            if (std::isnan(vertex[offset]))
                return false;
        for (const int32 offset : tolerance_)
            if (!std::isfinite(vertex[offset]))
                return false;
        return true;
    }

  private:
    struct axis
    {
        int32 offset;
        float64 tolerance;
        float64 inverse_width;
    };
    static constexpr uint32 kNone = 0xffffffffu;
    struct bucket
    {
        uint64 key;
        uint32 head;  // kNone: empty
        uint32 tail;
    };
    // One listing of a distinct vertex, with what a comparison needs close at hand.
    struct node
    {
        uint64 key;  // 0.1 cell
        int64 source;
        uint32 distinct;  // below the vertex count, which the index lists hold in 32 bits
        uint32 next;
    };

    uint64 ExactHash(const float32* vertex) const
    {
        uint64 hash = 0;
        for (const int32 offset : exact_)
        {
            // -0 equals +0.
            const float32 value = vertex[offset] == 0 ? 0.0f : vertex[offset];
            uint32 bits;
            std::memcpy(&bits, &value, sizeof bits);
            hash = Mix(hash, bits);
        }
        return hash;
    }

    uint64 CellKey(const int64* cell, uint64 exact) const
    {
        uint64 hash = exact;
        for (int32 a = 0; a < axis_count_; ++a)
            hash = Mix(hash, uint64(cell[a]));
        return hash;
    }

    const bucket* Lookup(uint64 cell_key) const
    {
        for (uint64 at = cell_key & mask_; table_[at].head != kNone; at = (at + 1) & mask_)
            if (table_[at].key == cell_key)
                return &table_[at];
        return nullptr;
    }

    // Appends to the cell's list; lists stay in insertion order, so in distinct order.
    void Insert(uint64 cell_key, const node& listing)
    {
        // Past 32-bit listings (never in practice) the rest is compared with every query.
        if (nodes_.size() >= kNone)
        {
            loose_.push_back(listing);
            return;
        }
        const uint32 n = uint32(nodes_.size());
        nodes_.push_back(listing);
        uint64 at = cell_key & mask_;
        while (table_[at].head != kNone && table_[at].key != cell_key)
            at = (at + 1) & mask_;
        if (table_[at].head != kNone)
        {
            nodes_[table_[at].tail].next = n;
            table_[at].tail = n;
            return;
        }
        table_[at] = bucket{cell_key, n, n};
        if (++used_ * 10 > mask_ * 7)
            Grow();
    }

    void Grow()
    {
        std::vector<bucket> old;
        old.swap(table_);
        mask_ = mask_ * 2 + 1;
        table_.assign(mask_ + 1, bucket{0, kNone, kNone});
        for (const bucket& b : old)
        {
            if (b.head == kNone)
                continue;
            uint64 at = b.key & mask_;
            while (table_[at].head != kNone)
                at = (at + 1) & mask_;
            table_[at] = b;
        }
    }

    const float32* data_;
    int64 stride_;
    const std::vector<slot_view>& slots_;
    std::vector<int32> exact_;
    std::vector<int32> tolerance_;
    axis axes_[kAxes] = {};
    int32 axis_count_ = 0;
    uint64 mask_ = 1023;
    uint64 used_ = 0;
    std::vector<bucket> table_;
    std::vector<node> nodes_;
    std::vector<node> loose_;  // in distinct order
};

// Vertices seen lately, by the bits of their compared components. A vertex whose components are bit
// for bit those of an earlier vertex that agrees with itself gets that vertex's result: every
// comparison and the 0.1 cell come out the same for both, and the distinct vertices added since
// come later. Meshes repeat a vertex for the triangles around it within a few rows of the list, so
// most repeats end here, in memory the caches hold, before the index is asked.
class recent_vertices
{
  public:
    recent_vertices(const float32* data, int64 stride, const std::vector<slot_view>& slots)
        : data_(data), stride_(stride), entries_(kSize, -1)
    {
        for (const slot_view& s : slots)
            for (int32 c = 0; c < s.count; ++c)
                offsets_.push_back(s.offset + c);
    }

    uint64 Slot(const float32* vertex) const
    {
        uint64 hash = 0;
        for (const int32 offset : offsets_)
            hash = (hash ^ Bits(vertex[offset])) * 0x9e3779b97f4a7c15ull;
        return hash >> (64 - kLog2);
    }

    // The earlier vertex listed in `slot` with the same bits as `vertex`, or -1.
    int64 Find(const float32* vertex, uint64 slot) const
    {
        const int64 earlier = entries_[slot];
        if (earlier < 0)
            return -1;
        const float32* other = data_ + earlier * stride_;
        for (const int32 offset : offsets_)
            if (Bits(other[offset]) != Bits(vertex[offset]))
                return -1;
        return earlier;
    }

    void PrefetchEntry(uint64 slot) const { __builtin_prefetch(&entries_[slot]); }
    // Whether the slot names an earlier vertex (whose components are then fetched).
    bool PrefetchEarlier(uint64 slot) const
    {
        const int64 earlier = entries_[slot];
        if (earlier >= 0)
            __builtin_prefetch(data_ + earlier * stride_);
        return earlier >= 0;
    }

    // Only for vertices that agree with themselves.
    void Remember(int64 vertex_index, uint64 slot) { entries_[slot] = vertex_index; }

  private:
    static constexpr int32 kLog2 = 14;
    static constexpr uint64 kSize = uint64(1) << kLog2;

    static uint32 Bits(float32 value)
    {
        uint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    const float32* data_;
    int64 stride_;
    std::vector<int32> offsets_;
    std::vector<int64> entries_;
};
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
        const int64 count = std::min<int64>({vertex_attrib_size[slot], 4, room});
        if (count > 0)
            slots.push_back({slot, vertex_attrib_offset[slot], int32(count)});
    }
    int32 position_count = 0;
    for (const slot_view& s : slots)
        if (s.slot == 0)
            position_count = s.count;

    const float32* data = vertices.items;
    std::vector<uint32> remap(static_cast<size_t>(vertex_count));
    std::vector<int64> distinct_source;  // first occurrence of each new vertex
    distinct_source.reserve(size_t(vertex_count));
    duplicate_index index(data, vf_size, slots, vertex_count);
    recent_vertices recent(data, vf_size, slots);
    // The look-ups run ahead of the vertex in hand, as memory is slow to answer: the recent slot of
    // the vertex kRing ahead (its entry fetched), then for the one kAhead ahead the earlier vertex
    // that entry names, or, with none, the index slot it will ask.
    constexpr int64 kAhead = 12;
    constexpr int64 kRing = 2 * kAhead;
    uint64 slots_ahead[kRing] = {};
    for (int64 v = 0; v < std::min<int64>(vertex_count, kRing); ++v)
        slots_ahead[v] = recent.Slot(data + v * vf_size);
    for (int64 v = 0; v < vertex_count; ++v)
    {
        const uint64 slot = slots_ahead[v % kRing];
        if (v + kRing < vertex_count)
        {
            const uint64 later = recent.Slot(data + (v + kRing) * vf_size);
            slots_ahead[v % kRing] = later;
            recent.PrefetchEntry(later);
        }
        if (v + kAhead < vertex_count)
        {
            const float32* soon = data + (v + kAhead) * vf_size;
            if (!recent.PrefetchEarlier(slots_ahead[(v + kAhead) % kRing]))
                index.PrefetchSlot(index.HomeKey(soon));
        }
        const float32* vertex = data + v * vf_size;
        const int64 repeated = recent.Find(vertex, slot);
        if (repeated >= 0)
        {
            remap[size_t(v)] = remap[size_t(repeated)];
            continue;
        }
        const uint64 home = index.HomeKey(vertex);
        float64 p[3] = {0, 0, 0};
        for (int32 c = 0; c < position_count && c < 3; ++c)
            p[c] = vertex[vertex_attrib_offset[0] + c];
        const uint64 key = PositionKey(p[0], p[1], p[2]);
        int64 found = index.Find(vertex, key, home);
        if (found < 0)
        {
            found = int64(distinct_source.size());
            distinct_source.push_back(v);
            index.Add(v, key, found);
        }
        remap[size_t(v)] = uint32(found);
        if (index.CanAgree(vertex))
            recent.Remember(v, slot);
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

void zvxglpatch::CreateStrips(const zvstring& geometry_name, bool log, zvtristrip::draw_state* draws)
{
    std::string narrow(size_t(geometry_name.Length()) + 1, '\0');
    geometry_name.ToNarrow(narrow.data(), int64(narrow.size()));
    const int64 vertex_count = GetVertexCount();
    const uint32 count = vertex_count > int64(0xffffffffu) ? 0xffffffffu : uint32(vertex_count);
    if (zvtristrip::CreateStrips(narrow.c_str(), count, num_faces, index_list, strip_index_list, log, draws))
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

// Windows longer than this are searched through the grid rather than entry by entry.
constexpr int64 kScanLimit = 48;

// Unmarked corners with finite positions (the only ones that can be candidates) in cubic cells of
// eight thresholds, keyed by cell. A candidate lies within the threshold of the corner, so within
// two thresholds on each axis even after rounding, and the cells covering that box hold it.
class candidate_grid
{
  public:
    candidate_grid(const std::vector<smoothing_entry>& entries, float64 threshold)
        : threshold_(threshold), inverse_width_(1.0 / (8 * threshold))
    {
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const smoothing_entry& e = entries[i];
            if (e.marked || !std::isfinite(e.position[0]) || !std::isfinite(e.position[1]) ||
                !std::isfinite(e.position[2]))
                continue;
            int64 cell[3];
            for (int32 a = 0; a < 3; ++a)
                cell[a] = Cell(e.position[a] * inverse_width_);
            members_.push_back({Key(cell), int64(i)});
        }
        std::sort(members_.begin(), members_.end(), [](const member& a, const member& b) {
            return a.key != b.key ? a.key < b.key : a.entry < b.entry;
        });
        uint64 size = 16;
        while (size < members_.size() * 2)
            size *= 2;
        mask_ = size - 1;
        table_.assign(size, run{0, -1, -1});
        for (size_t m = 0; m < members_.size();)
        {
            size_t end = m + 1;
            while (end < members_.size() && members_[end].key == members_[m].key)
                ++end;
            uint64 at = members_[m].key & mask_;
            while (table_[at].begin >= 0)
                at = (at + 1) & mask_;
            table_[at] = run{members_[m].key, int64(m), int64(end)};
            m = end;
        }
    }

    // Calls visit(entry index) for every grid member near p, each once. Returns false when the box
    // around p spans too many cells to be worth it; the caller then walks the window.
    template <typename F>
    bool Visit(const float64* p, F&& visit) const
    {
        int64 low[3];
        int64 high[3];
        for (int32 a = 0; a < 3; ++a)
        {
            low[a] = Cell((p[a] - 2 * threshold_) * inverse_width_);
            high[a] = Cell((p[a] + 2 * threshold_) * inverse_width_);
            if (high[a] - low[a] > 2 || high[a] < low[a])
                return false;
        }
        uint64 seen[27];
        int32 seen_count = 0;
        int64 cell[3];
        for (cell[0] = low[0]; cell[0] <= high[0]; ++cell[0])
            for (cell[1] = low[1]; cell[1] <= high[1]; ++cell[1])
                for (cell[2] = low[2]; cell[2] <= high[2]; ++cell[2])
                {
                    const uint64 key = Key(cell);
                    // Clamped or colliding cells share a key; their run is visited once.
                    if (std::find(seen, seen + seen_count, key) != seen + seen_count)
                        continue;
                    seen[seen_count++] = key;
                    for (uint64 at = key & mask_; table_[at].begin >= 0; at = (at + 1) & mask_)
                        if (table_[at].key == key)
                        {
                            for (int64 m = table_[at].begin; m < table_[at].end; ++m)
                                visit(members_[size_t(m)].entry);
                            break;
                        }
                }
        return true;
    }

  private:
    struct member
    {
        uint64 key;
        int64 entry;
    };
    struct run
    {
        uint64 key;
        int64 begin;  // -1: empty
        int64 end;
    };

    static int64 Cell(float64 scaled) { return CellOf(scaled); }

    static uint64 Key(const int64* cell)
    {
        uint64 hash = 0;
        for (int32 a = 0; a < 3; ++a)
        {
            uint64 z = hash ^ (uint64(cell[a]) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2));
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            hash = z ^ (z >> 31);
        }
        return hash;
    }

    float64 threshold_;
    float64 inverse_width_;
    std::vector<member> members_;
    std::vector<run> table_;
    uint64 mask_ = 0;
};
}  // namespace

void zvxglgeometry_impexp::ProcessNormalSmoothing(float64 threshold, bool log)
{
    std::vector<smoothing_entry> entries;
    uint32 face_sum = 0;
    bool any_nan = false;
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
                any_nan = any_nan || std::isnan(p[0]);
            }
    }
    // Ordered by x; equal x keeps insertion order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const smoothing_entry& a, const smoothing_entry& b) { return a.position[0] < b.position[0]; });

    if (log)
        zvlog::Print(false, "trevo-exporter", "ProcessNormalSmoothing:  patches=%2u  faces=%6u/%6u  geometry='%s'  ",
                     uint32(patch_list.count), uint32(entries.size() / 3), face_sum, name);

    // Binary searches need a true order by x (a NaN x leaves none), and the grid a threshold whose
    // cells neither underflow nor overflow; otherwise every window is walked.
    const bool searchable = !any_nan && threshold >= 1e-100 && threshold <= 1e100;
    std::unique_ptr<candidate_grid> grid;  // built on the first long window

    uint32 smoothed = 0;
    // A candidate and its place in the walk order (forward from the first x not below P.x, then
    // backward); the first of equal best matches in that order wins.
    struct candidate
    {
        const smoothing_entry* entry;
        int64 order;
    };
    std::vector<candidate> candidates;
    const int64 entry_count = int64(entries.size());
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
                const auto accepts = [&](const smoothing_entry& e) {
                    const float64 dx = e.position[0] - p[0];
                    const float64 dy = e.position[1] - p[1];
                    const float64 dz = e.position[2] - p[2];
                    return !e.marked && std::sqrt(dx * dx + dy * dy + dz * dz) < threshold;
                };
                candidates.clear();
                const auto first = std::lower_bound(
                    entries.begin(), entries.end(), px,
                    [](const smoothing_entry& e, float64 x) { return e.position[0] < x; });
                bool found = false;
                if (searchable)
                {
                    const auto end = std::partition_point(
                        first, entries.end(), [&](const smoothing_entry& e) { return e.position[0] < px + threshold; });
                    const auto begin = std::partition_point(
                        entries.begin(), first, [&](const smoothing_entry& e) { return !(e.position[0] > px - threshold); });
                    if (end - begin > kScanLimit)
                    {
                        if (!grid)
                            grid = std::make_unique<candidate_grid>(entries, threshold);
                        const int64 low = begin - entries.begin();
                        const int64 high = end - entries.begin();
                        const int64 middle = first - entries.begin();
                        found = grid->Visit(p, [&](int64 i) {
                            if (i < low || i >= high || !accepts(entries[size_t(i)]))
                                return;
                            candidates.push_back(
                                {&entries[size_t(i)], i >= middle ? i - middle : entry_count + (middle - 1 - i)});
                        });
                    }
                }
                if (!found)
                {
                    int64 order = 0;
                    for (auto it = first; it != entries.end() && it->position[0] < px + threshold; ++it)
                        if (accepts(*it))
                            candidates.push_back({&*it, order++});
                    for (auto it = first; it != entries.begin();)
                    {
                        --it;
                        if (!(it->position[0] > px - threshold))
                            break;
                        if (accepts(*it))
                            candidates.push_back({&*it, order++});
                    }
                }
                if (candidates.empty())
                    continue;
                ++smoothed;
                float64 best[3] = {n[0], n[1], n[2]};
                float64 most = 0.2;
                int64 best_order = -1;
                for (const candidate& c : candidates)
                {
                    const float64* cn = c.entry->normal;
                    const float64 dot = n[0] * cn[0] + n[1] * cn[1] + n[2] * cn[2];
                    if (dot > most || (best_order >= 0 && dot == most && c.order < best_order))
                    {
                        most = dot;
                        best_order = c.order;
                        best[0] = cn[0];
                        best[1] = cn[1];
                        best[2] = cn[2];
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
