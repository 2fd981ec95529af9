// Triangle strips. All working state lives in one run object; the draws of the random tie rules come
// from the caller, so runs on different threads or of different models never touch each other.
#include "scene_data/zvtristrip.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <type_traits>
#include <vector>

namespace
{
constexpr int32 kNone = -1;
constexpr int32 kBuckets = zvtristrip::kBucketCount;
constexpr const char* kTag = "stripe";

void ReportProblem(const char* text)
{
    zvlog::Print(true, "trevo-exporter", "stripping problem(%s)\n", text);
}

void ReportFatal(int32 code)
{
    zvlog::Print(true, "trevo-exporter", "stripping fatal error(%d)\n", code);
}

// Growable working array on the tracked allocator; freed with the run.
template <typename T>
class stripe_array
{
    static_assert(std::is_trivially_copyable_v<T>, "working arrays hold plain records");

public:
    stripe_array() = default;
    stripe_array(const stripe_array&) = delete;
    stripe_array& operator=(const stripe_array&) = delete;
    ~stripe_array() { zvmemory::Free(items_); }

    bool Reserve(int64 n)
    {
        if (n < 0)
            return false;
        if (n <= capacity_)
            return true;
        void* moved = zvmemory::Reallocate(items_, uint64(n) * sizeof(T), kTag);
        if (!moved)
            return false;  // the old block stays valid and owned
        items_ = static_cast<T*>(moved);
        capacity_ = n;
        return true;
    }

    bool Fill(int64 n, const T& value)
    {
        if (n < 0 || !Reserve(n))
            return false;
        std::fill(items_, items_ + n, value);
        count_ = n;
        return true;
    }

    // Room for n by steps of half the capacity: strip after strip, the copies stay linear.
    bool Grow(int64 n) { return n <= capacity_ || Reserve(std::max(n, capacity_ + capacity_ / 2 + 64)); }

    bool Push(const T& value)
    {
        if (count_ == capacity_ && !Grow(count_ + 1))
            return false;
        items_[count_++] = value;
        return true;
    }

    void Clear() { count_ = 0; }
    int64 Count() const { return count_; }
    T* Items() { return items_; }
    const T* Items() const { return items_; }
    T& operator[](int64 i) { return items_[i]; }
    const T& operator[](int64 i) const { return items_[i]; }

private:
    T* items_ = nullptr;
    int64 count_ = 0;
    int64 capacity_ = 0;
};

struct edge_record
{
    uint32 smaller = 0;
    uint32 larger = 0;
    int32 first_face = kNone;
    int32 second_face = kNone;
};

struct split_result
{
    uint32 n;  // first vertex of A not in B
    uint32 p;
    uint32 q;
};

bool Has(const uint32* t, uint32 v) { return t[0] == v || t[1] == v || t[2] == v; }

// Splits A against B; when B holds all of A, gives B's first vertex and its other two.
split_result Split(const uint32* a, const uint32* b)
{
    for (int32 i = 0; i < 3; ++i)
        if (!Has(b, a[i]))
            return {a[i], a[i == 0 ? 1 : 0], a[i == 2 ? 1 : 2]};
    return {b[0], b[1], b[2]};
}

// Whether appending g after the window gives triangle t: all three in t and distinct.
bool Completes(const uint32* t, const uint32* window, uint32 g)
{
    return Has(t, window[0]) && Has(t, window[1]) && Has(t, g) && window[0] != window[1] && window[0] != g &&
           window[1] != g;
}

class strip_run
{
public:
    strip_run(int32 tie_rule, zvtristrip::draw_state& draws) : tie_rule_(tie_rule), draws_(draws)
    {
        std::fill(bucket_head_, bucket_head_ + kBuckets, kNone);
    }

    bool Run(uint32 vertex_count, uint32 face_count, const uint32* index_list);

    const stripe_array<uint32>& Output() const { return output_; }
    int32 StripCount() const { return strip_count_; }
    int64 Total() const { return total_; }

private:
    static bool Fail(const char* text, int32 code = 0)
    {
        ReportProblem(text);
        ReportFatal(code);
        return false;
    }

    const uint32* Corners(int32 f) const { return corners_.Items() + int64(f) * 3; }

    // The edges of a face in the order (c0, c1), (c1, c2), (c0, c2).
    static void EdgeOf(const uint32* c, int32 k, uint32& a, uint32& b)
    {
        a = k == 1 ? c[1] : c[0];
        b = k == 0 ? c[1] : c[2];
    }

    // Edge k of face f, in the order of EdgeOf.
    int32 FaceEdge(int32 f, int32 k) const { return face_edges_[int64(f) * 3 + k]; }

    // The face across an edge as seen from f; a third face on the edge sees the second.
    int32 Across(int32 e, int32 f) const
    {
        const edge_record& edge = edges_[e];
        if (edge.second_face == kNone)
            return kNone;
        return edge.second_face == f ? edge.first_face : edge.second_face;
    }

    bool Available(int32 f) const { return f >= 0 && available_[f] != 0; }

    void Insert(int32 f, int32 bucket)
    {
        node_prev_[f] = kNone;
        node_next_[f] = bucket_head_[bucket];
        if (bucket_head_[bucket] != kNone)
            node_prev_[bucket_head_[bucket]] = f;
        bucket_head_[bucket] = f;
        bucket_of_[f] = bucket;
        available_[f] = 1;
    }

    void Remove(int32 f)
    {
        if (node_prev_[f] != kNone)
            node_next_[node_prev_[f]] = node_next_[f];
        else
            bucket_head_[bucket_of_[f]] = node_next_[f];
        if (node_next_[f] != kNone)
            node_prev_[node_next_[f]] = node_prev_[f];
        node_prev_[f] = kNone;
        node_next_[f] = kNone;
        available_[f] = 0;
    }

    bool BuildFaces(uint32 vertex_count, uint32 face_count, const uint32* index_list);
    bool BuildEdges(uint32 vertex_count);
    bool FillBuckets();
    bool ChooseNext(int32 f, int32& h, uint32& e1, uint32& e2);
    bool BreakTie(int32 f, int32& choice);
    bool LookAhead(int32& choice);
    bool SharedEdge(int32 f, int32 t, uint32& a, uint32& b) const;
    bool Walk(int32 f, int32 count);
    bool FinishAlone(int32 f);
    bool Output(uint32 x, uint32 y, uint32 z);
    bool ExtendBackward(int32 s);
    bool Emit();
    bool FixOrientation(uint32 x, uint32 y, uint32 z);
    bool Append(uint32 v);
    bool CloseStrip();

    int32 tie_rule_;
    zvtristrip::draw_state& draws_;
    int32 face_total_ = 0;
    stripe_array<uint32> corners_;
    stripe_array<int32> vertex_face_head_;  // per vertex: most recent face corner (3 x face + corner)
    stripe_array<int32> vertex_face_next_;  // per face corner
    stripe_array<int32> vertex_face_count_;
    stripe_array<int32> edge_at_;  // per vertex w: the edge (v, w) of the vertex v being walked
    stripe_array<edge_record> edges_;
    stripe_array<int32> face_edges_;  // per face its three edges
    stripe_array<int32> node_prev_;
    stripe_array<int32> node_next_;
    stripe_array<int32> bucket_of_;
    stripe_array<uint8> available_;
    int32 bucket_head_[kBuckets];
    int32 ties_[kBuckets] = {};
    int32 tie_count_ = 0;
    int32 rotation_ = 0;
    uint32 last_[3] = {0, 0, 0};
    bool backward_ = false;
    stripe_array<uint32> forward_list_;
    stripe_array<uint32> backward_list_;  // in output order; read reversed it is the front of the walk
    stripe_array<uint32> walk_;
    stripe_array<uint32> buffer_;
    stripe_array<uint32> output_;
    int32 strip_count_ = 0;
    int64 total_ = 0;
};

bool strip_run::BuildFaces(uint32 vertex_count, uint32 face_count, const uint32* index_list)
{
    // Face corners are numbered in 32 bits.
    if (face_count > uint32(INT32_MAX / 3))
        return Fail("Out of memory !!\n");
    if (!corners_.Reserve(int64(face_count) * 3) || !vertex_face_next_.Fill(int64(face_count) * 3, kNone) ||
        !vertex_face_head_.Fill(vertex_count, kNone) || !vertex_face_count_.Fill(vertex_count, 0))
        return Fail("Out of memory !!\n");
    for (uint32 t = 0; t < face_count; ++t)
    {
        const uint32* c = index_list + uint64(t) * 3;
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
        {
            char text[96];
            std::snprintf(text, sizeof(text), "(degenerate face %u %u %u)", c[0], c[1], c[2]);
            ReportProblem(text);
            continue;
        }
        const int32 face = face_total_++;
        for (int32 k = 0; k < 3; ++k)
        {
            corners_.Push(c[k]);
            const int32 node = face * 3 + k;
            vertex_face_next_[node] = vertex_face_head_[c[k]];
            vertex_face_head_[c[k]] = node;
            ++vertex_face_count_[c[k]];
        }
    }
    return true;
}

// Every edge is found from its smaller vertex, whose faces are walked once (most recent first):
// the work follows the faces, however many of them share one vertex. An edge keeps the two lowest
// faces on it, as a walk over the faces in order records its first and second face.
bool strip_run::BuildEdges(uint32 vertex_count)
{
    if (!edge_at_.Fill(vertex_count, kNone) || !edges_.Reserve(int64(face_total_) * 3 / 2 + 16) ||
        !face_edges_.Fill(int64(face_total_) * 3, kNone))
        return Fail("Out of memory!\n", 1);
    for (uint32 v = 0; v < vertex_count; ++v)
        for (int32 node = vertex_face_head_[v]; node != kNone; node = vertex_face_next_[node])
        {
            const int32 f = node / 3;
            for (int32 k = 0; k < 3; ++k)
            {
                uint32 a, b;
                EdgeOf(Corners(f), k, a, b);
                if (std::min(a, b) != v)
                    continue;
                const uint32 w = std::max(a, b);
                int32 e = edge_at_[w];
                if (e == kNone || edges_[e].smaller != v)
                {
                    edge_record record;
                    record.smaller = v;
                    record.larger = w;
                    record.first_face = f;
                    if (!edges_.Push(record))
                        return Fail("Out of memory!\n", 1);
                    e = int32(edges_.Count() - 1);
                    edge_at_[w] = e;
                }
                else
                {
                    // Faces come most recent first: this one is lower than all seen on the edge.
                    edges_[e].second_face = edges_[e].first_face;
                    edges_[e].first_face = f;
                }
                face_edges_[int64(f) * 3 + k] = e;
            }
        }
    return true;
}

bool strip_run::FillBuckets()
{
    if (!node_prev_.Fill(face_total_, kNone) || !node_next_.Fill(face_total_, kNone) ||
        !bucket_of_.Fill(face_total_, 0) || !available_.Fill(face_total_, 0))
        return Fail("Out of memory !\n");
    for (int32 f = 0; f < face_total_; ++f)
    {
        int32 count = 0;
        for (int32 k = 0; k < 3; ++k)
        {
            const int32 e = FaceEdge(f, k);
            if (e == kNone)
                return Fail("There is an error in the creation of the table \n");
            if (edges_[e].second_face != kNone)
                ++count;
        }
        Insert(f, count);
    }
    return true;
}

// Moves every available neighbour of f one bucket down and picks the one with the fewest left.
bool strip_run::ChooseNext(int32 f, int32& h, uint32& e1, uint32& e2)
{
    int32 minimum = kBuckets;
    h = kNone;
    for (int32 k = 0; k < 3; ++k)
    {
        const int32 e = FaceEdge(f, k);
        if (e == kNone)
            return Fail("There is an error in the creation of the table\n");
        const int32 neighbour = Across(e, f);
        if (neighbour == kNone || !Available(neighbour) || bucket_of_[neighbour] == 0)
            continue;
        const int32 count = bucket_of_[neighbour] - 1;
        Remove(neighbour);
        Insert(neighbour, count);
        if (count == minimum)
        {
            if (tie_count_ < kBuckets)
                ties_[tie_count_++] = neighbour;
        }
        else if (count < minimum)
        {
            h = neighbour;
            e1 = edges_[e].smaller;
            e2 = edges_[e].larger;
            minimum = count;
            tie_count_ = 0;
            ties_[tie_count_++] = neighbour;
        }
    }
    return true;
}

// The edge of f whose record holds t, in f's vertex order; the last such edge counts.
bool strip_run::SharedEdge(int32 f, int32 t, uint32& a, uint32& b) const
{
    bool found = false;
    for (int32 k = 0; k < 3; ++k)
    {
        const int32 e = FaceEdge(f, k);
        if (e != kNone && (edges_[e].first_face == t || edges_[e].second_face == t))
        {
            EdgeOf(Corners(f), k, a, b);
            found = true;
        }
    }
    return found;
}

bool strip_run::LookAhead(int32& choice)
{
    int32 score[kBuckets];
    int32 best = kBuckets + 1;
    for (int32 i = 0; i < tie_count_; ++i)
    {
        const int32 t = ties_[i];
        int32 s = kBuckets;
        if (Available(t))
        {
            s = 1;
            for (int32 k = 0; k < 3; ++k)
            {
                const int32 e = FaceEdge(t, k);
                if (e == kNone)
                {
                    s = -1;
                    break;
                }
                if (!Available(Across(e, t)))
                    s = 0;
            }
        }
        if (s == -1)
            return Fail("Error in the look\n");
        score[i] = s;
        best = std::min(best, s);
    }
    int32 kept[kBuckets];
    int32 kept_count = 0;
    for (int32 i = 0; i < tie_count_; ++i)
        if (score[i] == best)
            kept[kept_count++] = ties_[i];
    if (kept_count == 1 || best == 0)
    {
        choice = kept[0];
        return true;
    }
    int32 r = draws_.Next();
    while (r >= kept_count)
        r /= 20;
    choice = kept[r];
    return true;
}

bool strip_run::BreakTie(int32 f, int32& choice)
{
    choice = kNone;
    if (tie_count_ == 0)
        return true;
    if (tie_count_ == 1)
    {
        choice = ties_[0];
        return true;
    }
    switch (tie_rule_)
    {
    case zvtristrip::kTieRandom:
    {
        int32 r = draws_.Next();
        while (r >= tie_count_)
            r /= 20;
        choice = ties_[r];
        return true;
    }
    case zvtristrip::kTieAlternate:
        choice = ties_[rotation_];
        rotation_ = rotation_ == 0 ? 1 : 0;
        return true;
    case zvtristrip::kTieLookAhead:
        return LookAhead(choice);
    case zvtristrip::kTieSequential:
    {
        if (last_[1] == 0 && last_[2] == 0)
        {
            choice = ties_[0];
            return true;
        }
        for (int32 i = 0; i < 2; ++i)
        {
            uint32 a, b;
            if (SharedEdge(f, ties_[i], a, b) && (a == last_[2] || b == last_[2]))
            {
                choice = ties_[i];
                return true;
            }
        }
        ReportProblem("There is an error trying to break sequential triangle \n");
        choice = 0;
        return true;
    }
    default:
        ReportProblem("Illegal option specified for ties, using first \n");
        choice = ties_[0];
        return true;
    }
}

bool strip_run::Output(uint32 x, uint32 y, uint32 z)
{
    stripe_array<uint32>& list = backward_ ? backward_list_ : forward_list_;
    if (!list.Push(x) || !list.Push(y) || !list.Push(z))
        return Fail("There is not enough memory to allocate for the strips\n");
    last_[0] = x;
    last_[1] = y;
    last_[2] = z;
    return true;
}

// A face that ends the walk: its new vertex against the last triangle goes last.
bool strip_run::FinishAlone(int32 f)
{
    const split_result split = Split(Corners(f), last_);
    uint32 y = last_[1];
    uint32 z = last_[2];
    if (y == 0 && z == 0)
    {
        y = split.p;
        z = split.q;
    }
    if (!Output(y, z, split.n))
        return false;
    Remove(f);
    return true;
}

bool strip_run::Walk(int32 f, int32 count)
{
    for (;;)
    {
        if (count == 0)
            return FinishAlone(f);
        int32 h = kNone;
        uint32 e1 = 0, e2 = 0;
        if (!ChooseNext(f, h, e1, e2))
            return false;
        int32 tie = kNone;
        if (tie_rule_ != zvtristrip::kTieFirst && !BreakTie(f, tie))
            return false;
        if (h == kNone)
            return FinishAlone(f);
        // A tie choice that shares no edge with f (only after a failed sequential break) would
        // leave the strip: the walk keeps its own choice then.
        if (tie_rule_ != zvtristrip::kTieFirst && tie != h && tie != kNone)
        {
            uint32 a, b;
            if (SharedEdge(f, tie, a, b))
            {
                h = tie;
                e1 = a;
                e2 = b;
            }
        }
        const uint32* c = Corners(f);
        const uint32 x = (c[0] != e1 && c[0] != e2) ? c[0] : (c[1] != e1 && c[1] != e2) ? c[1] : c[2];
        if (last_[0] == 0 || last_[1] == 0)
        {
            if (!Output(x, e1, e2))
                return false;
        }
        else
        {
            uint32 n;
            if (e1 != last_[1] && e1 != last_[2])
                n = e1;
            else if (e2 != last_[1] && e2 != last_[2])
                n = e2;
            else
                return FinishAlone(f);
            const uint32 l1 = last_[1];
            const uint32 l2 = last_[2];
            const bool ok = (l1 == e1 || l1 == e2) ? Output(l2, l1, n) : Output(l1, l2, n);
            if (!ok)
                return false;
        }
        Remove(f);
        if (!Available(h))
            return true;
        f = h;
        count = bucket_of_[h];
    }
}

bool strip_run::ExtendBackward(int32 s)
{
    const uint32 w0 = forward_list_[0];
    const uint32 w1 = forward_list_[1];
    const uint32 w2 = forward_list_[2];
    for (int32 k = 0; k < 3; ++k)
    {
        uint32 a, b;
        EdgeOf(Corners(s), k, a, b);
        if (!((a == w0 && b == w1) || (a == w1 && b == w0)))
            continue;
        const int32 e = FaceEdge(s, k);
        if (e == kNone)
            return Fail("There is an error in the creation of the table\n");
        const int32 g = Across(e, s);
        if (!Available(g))
            return true;
        last_[0] = w2;
        last_[1] = w1;
        last_[2] = w0;
        backward_ = true;
        const bool ok = Walk(g, bucket_of_[g]);
        backward_ = false;
        return ok;
    }
    return true;
}

bool strip_run::Append(uint32 v)
{
    if (!buffer_.Push(v))
        return Fail("Out of memory !\n");
    return true;
}

bool strip_run::CloseStrip()
{
    if (buffer_.Count() >= 2)
    {
        if (!output_.Grow(output_.Count() + buffer_.Count() + 1))
            return Fail("Out of memory !\n");
        output_.Push(uint32(buffer_.Count()));
        for (int64 i = 0; i < buffer_.Count(); ++i)
            output_.Push(buffer_[i]);
        ++strip_count_;
        total_ += buffer_.Count();
    }
    buffer_.Clear();
    return true;
}

// Gives the strip's first triangle (x, y, z) the winding of its input face: the most recent face
// holding all three. Every vertex lists its faces most recent first and such a face is in all
// three lists, so the shortest list finds the same face.
bool strip_run::FixOrientation(uint32 x, uint32 y, uint32 z)
{
    uint32 v = x;
    if (vertex_face_count_[y] < vertex_face_count_[v])
        v = y;
    if (vertex_face_count_[z] < vertex_face_count_[v])
        v = z;
    for (int32 node = vertex_face_head_[v]; node != kNone; node = vertex_face_next_[node])
    {
        const uint32* c = Corners(node / 3);
        if (!Has(c, x) || !Has(c, y) || !Has(c, z))
            continue;
        const bool reversed = (c[0] == z && c[1] == y && c[2] == x) || (c[1] == z && c[2] == y && c[0] == x) ||
                              (c[2] == z && c[0] == y && c[1] == x);
        return reversed ? Append(y) : true;
    }
    return true;
}

bool strip_run::Emit()
{
    walk_.Clear();
    if (!walk_.Grow(backward_list_.Count() + forward_list_.Count()))
        return Fail("Out of memory !\n");
    for (int64 i = backward_list_.Count() - 1; i >= 0; --i)
        walk_.Push(backward_list_[i]);
    for (int64 i = 0; i < forward_list_.Count(); ++i)
        walk_.Push(forward_list_[i]);
    backward_list_.Clear();
    forward_list_.Clear();

    if (!CloseStrip())
        return false;
    const int64 m = walk_.Count();
    if (m == 4 || m == 5)
        return Fail("There is an error in the output of the triangles\n");
    if (m % 3 != 0)
        return Fail("There is an error in the triangle list \n");
    const uint32* list = walk_.Items();
    int64 start = 0;
    while (start < m)
    {
        const uint32* t1 = list + start;
        if (m - start == 3)
        {
            if (!FixOrientation(t1[2], t1[1], t1[0]) || !Append(t1[2]) || !Append(t1[1]) || !Append(t1[0]))
                return false;
            break;
        }
        const uint32* t2 = t1 + 3;
        const uint32 s = Split(t1, t2).n;
        const split_result second = Split(t2, t1);
        uint32 g = second.n;
        uint32 r = second.p;
        if (m - start >= 9)
        {
            const uint32* t3 = t2 + 3;
            const uint32 turned[3] = {t3[2], t2[0], t2[1]};
            r = Split(turned, t3).n;
        }
        const uint32 q = second.q;
        // The opening triangle must be T1 itself; otherwise T1 stands alone and T2 opens a new strip.
        if (s == r || s == q || r == q || !Has(t1, r) || !Has(t1, q))
        {
            if (!FixOrientation(t1[2], t1[1], t1[0]) || !Append(t1[2]) || !Append(t1[1]) || !Append(t1[0]) ||
                !CloseStrip())
                return false;
            start += 3;
            continue;
        }
        uint32 window[2] = {q, r};
        int32 older = 1;
        if (!FixOrientation(s, r, q) || !Append(s) || !Append(r) || !Append(q))
            return false;
        const uint32* prev = t2;
        int64 restart = m;
        for (int64 i = start + 6; i < m; i += 3)
        {
            const uint32* t = list + i;
            // A pending triangle that does not complete the window (off the strip, or a repeat of
            // the triangle before it) would be lost: the strip ends and a new one starts with it.
            if (!Completes(prev, window, g))
            {
                restart = i - 3;
                break;
            }
            if (Has(t, window[older]))
            {
                if (!Append(window[older]))
                    return false;
                older = 1 - older;
            }
            if (!Append(g))
                return false;
            window[older] = g;
            older = 1 - older;
            g = Split(t, prev).n;
            prev = t;
        }
        if (restart == m && !Completes(prev, window, g))
            restart = prev - list;
        if (restart < m)
        {
            if (!CloseStrip())
                return false;
            start = restart;
            continue;
        }
        if (!Append(g))
            return false;
        break;
    }
    walk_.Clear();
    return true;
}

bool strip_run::Run(uint32 vertex_count, uint32 face_count, const uint32* index_list)
{
    // An index past the vertex count would address outside the vertex tables.
    for (uint64 i = 0; i < uint64(face_count) * 3; ++i)
        if (index_list[i] >= vertex_count)
        {
            ReportFatal(0);
            return false;
        }
    if (!BuildFaces(vertex_count, face_count, index_list) || !BuildEdges(vertex_count) || !FillBuckets())
        return false;
    for (;;)
    {
        int32 bucket = 0;
        while (bucket < kBuckets && bucket_head_[bucket] == kNone)
            ++bucket;
        if (bucket == kBuckets)
            break;
        const int32 start = bucket_head_[bucket];
        if (!Walk(start, bucket))
            return false;
        if (bucket >= 2 && !ExtendBackward(start))
            return false;
        if (!Emit())
            return false;
        last_[0] = last_[1] = last_[2] = 0;
    }
    return CloseStrip();
}

// Stores n values into list with capacity n (an empty list owns no storage).
template <typename Writer>
bool StoreExact(zvslist<uint32>& list, int64 n, Writer write)
{
    list.Release();
    if (n == 0)
        return true;
    uint32* items = static_cast<uint32*>(zvmemory::Allocate(uint64(n) * sizeof(uint32), "zvslist", false));
    if (!items)
        return false;
    write(items);
    list.items = items;
    list.count = n;
    list.capacity = uint64(n);
    return true;
}
}  // namespace

bool zvtristrip::BuildStrips(uint32 vertex_count, uint32 face_count, const uint32* index_list, int32& strip_count,
                             int32& total, zvslist<uint32>& result, bool join, int32 tie_rule, draw_state* draws)
{
    strip_count = 0;
    total = 0;
    draw_state own_draws;
    strip_run run(tie_rule, draws ? *draws : own_draws);
    if (!run.Run(vertex_count, face_count, index_list))
    {
        result.Release();
        return false;
    }
    const stripe_array<uint32>& output = run.Output();
    const uint32* entries = output.Items();
    bool stored;
    if (join)
    {
        int64 length = 0;
        for (int64 at = 0; at < output.Count(); at += int64(entries[at]) + 1)
        {
            const int64 n = entries[at];
            length += n;
            if (at + n + 1 < output.Count())
                length += 2 + (n & 1);
        }
        stored = StoreExact(result, length, [&](uint32* out) {
            int64 w = 0;
            for (int64 at = 0; at < output.Count(); at += int64(entries[at]) + 1)
            {
                const int64 n = entries[at];
                for (int64 i = 1; i <= n; ++i)
                    out[w++] = entries[at + i];
                const int64 next = at + n + 1;
                if (next < output.Count())
                {
                    out[w++] = entries[at + n];
                    out[w++] = entries[next + 1];
                    if (n & 1)
                        out[w++] = entries[next + 1];
                }
            }
        });
        strip_count = 1;
        total = int32(length);
    }
    else
    {
        stored = StoreExact(result, output.Count(), [&](uint32* out) {
            std::copy(entries, entries + output.Count(), out);
        });
        strip_count = run.StripCount();
        total = int32(run.Total());
    }
    if (!stored)
    {
        ReportProblem("Out of memory !\n");
        ReportFatal(0);
        strip_count = 0;
        total = 0;
        return false;
    }
    return true;
}

namespace
{
using oriented_triangle = std::array<uint32, 3>;

// A triangle with its winding, rotated so that its smallest index comes first.
oriented_triangle Oriented(uint32 a, uint32 b, uint32 c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// True when the joined strip draws exactly the list's non-degenerate triangles with their windings.
// The orientation fix reads the first face over a strip's opening vertices, which for a face and its
// reversed twin (a double-sided panel) can be the twin: such a strip turns a triangle over.
bool DrawsTheList(const uint32* index_list, uint32 num_faces, const zvslist<uint32>& strip)
{
    std::vector<oriented_triangle> listed;
    listed.reserve(num_faces);
    for (uint32 f = 0; f < num_faces; ++f)
    {
        const uint32 a = index_list[3 * uint64(f)], b = index_list[3 * uint64(f) + 1], c = index_list[3 * uint64(f) + 2];
        if (a != b && b != c && a != c)
            listed.push_back(Oriented(a, b, c));
    }
    std::vector<oriented_triangle> drawn;
    drawn.reserve(listed.size());
    for (int64 i = 0; i + 2 < strip.count; ++i)
    {
        uint32 a = strip.items[i], b = strip.items[i + 1];
        const uint32 c = strip.items[i + 2];
        if (a == b || b == c || a == c)
            continue;
        if (i & 1)
            std::swap(a, b);  // odd triangles of a strip are wound the other way
        drawn.push_back(Oriented(a, b, c));
    }
    if (drawn.size() != listed.size())
        return false;
    std::sort(listed.begin(), listed.end());
    std::sort(drawn.begin(), drawn.end());
    return listed == drawn;
}
}  // namespace

bool zvtristrip::CreateStrips(const char* geometry_name, uint32 vertex_count, uint32 num_faces,
                              const zvslist<uint32>& index_list, zvslist<uint32>& strip_index_list, bool log,
                              draw_state* draws)
{
    draw_state own_draws;
    if (!draws)
        draws = &own_draws;
    if (index_list.count < int64(num_faces) * 3)
    {
        strip_index_list.Clear();
        return false;
    }
    int32 strip_count = 0;
    int32 total = 0;
    if (!BuildStrips(vertex_count, num_faces, index_list.items, strip_count, total, strip_index_list, true,
                     kTieSequential, draws))
    {
        strip_index_list.Clear();
        return false;
    }
    // A strip that does not draw the list's triangles as they are wound is never used.
    bool drawn_right = DrawsTheList(index_list.items, num_faces, strip_index_list);
    zvslist<uint32> look_ahead;
    if (BuildStrips(vertex_count, num_faces, index_list.items, strip_count, total, look_ahead, true, kTieLookAhead,
                    draws) &&
        (!drawn_right || look_ahead.count < strip_index_list.count) &&
        DrawsTheList(index_list.items, num_faces, look_ahead))
    {
        std::swap(look_ahead, strip_index_list);
        drawn_right = true;
    }
    if (!drawn_right)
    {
        strip_index_list.Clear();
        return false;
    }
    if (uint32(strip_index_list.count) >= uint32(index_list.count))
    {
        if (log)
            zvlog::Print(false, "trevo-exporter",
                         "geometry '%s' -> (strip (%d,%d) -> ni=%6d -> nsi=%6d (NOT WORTH IT))\n",
                         geometry_name ? geometry_name : "",
                         vertex_count, num_faces, uint32(index_list.count), uint32(strip_index_list.count));
        strip_index_list.Clear();
        return false;
    }
    return true;
}
