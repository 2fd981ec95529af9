// Triangle strips: golden strips of small meshes, the joins, the problem reports, the patch-level
// choice, and on generated meshes that the strips hold exactly the input triangles.
#include "scene_data/zvtristrip.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using index_list = std::vector<uint32>;

zvslist<uint32> ToList(const index_list& v)
{
    zvslist<uint32> list;
    for (uint32 x : v)
        list.Append(x);
    return list;
}

index_list ToVector(const zvslist<uint32>& list) { return index_list(list.begin(), list.end()); }

uint32 VertexCount(const index_list& tris)
{
    uint32 n = 0;
    for (uint32 x : tris)
        n = std::max(n, x + 1);
    return n;
}

struct run_result
{
    bool ok = false;
    index_list list;
    int32 strip_count = -1;
    int32 total = -1;
};

run_result Strip(const index_list& tris, int32 rule, bool join, uint32 vertex_count = 0)
{
    run_result r;
    zvslist<uint32> out;
    out.Append(77);  // replaced by the run
    r.ok = zvtristrip::BuildStrips(vertex_count ? vertex_count : VertexCount(tris), uint32(tris.size() / 3),
                                   tris.data(), r.strip_count, r.total, out, join, rule);
    r.list = ToVector(out);
    if (join)
    {
        EXPECT_EQ(out.capacity, uint64(out.count));  // trimmed; an empty list owns nothing
    }
    return r;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A triangle as a key: with winding, rotated so the smallest index comes first; or as a sorted set.
using tri_key = std::array<uint32, 3>;

tri_key Key(uint32 a, uint32 b, uint32 c, bool winding)
{
    tri_key t{a, b, c};
    if (!winding)
    {
        std::sort(t.begin(), t.end());
        return t;
    }
    while (t[0] != std::min({a, b, c}))
        t = {t[1], t[2], t[0]};
    return t;
}

// The non-degenerate triangles of a joined strip, the odd ones turned.
std::map<tri_key, int> Unroll(const index_list& strip, bool winding)
{
    std::map<tri_key, int> tris;
    for (size_t i = 0; i + 2 < strip.size(); ++i)
    {
        uint32 a = strip[i], b = strip[i + 1];
        const uint32 c = strip[i + 2];
        if (a == b || b == c || a == c)
            continue;
        if (i & 1)
            std::swap(a, b);
        ++tris[Key(a, b, c, winding)];
    }
    return tris;
}

std::map<tri_key, int> Input(const index_list& tris, bool winding)
{
    std::map<tri_key, int> out;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        if (tris[i] != tris[i + 1] && tris[i + 1] != tris[i + 2] && tris[i] != tris[i + 2])
            ++out[Key(tris[i], tris[i + 1], tris[i + 2], winding)];
    return out;
}

// Triangles missing from or extra in a strip's unrolled set, as text ("" when they match).
std::string Difference(const std::map<tri_key, int>& strip, const std::map<tri_key, int>& input)
{
    std::string text;
    auto list = [&text](const std::map<tri_key, int>& a, const std::map<tri_key, int>& b, const char* what) {
        for (const auto& [key, n] : a)
        {
            const auto other = b.find(key);
            const int m = other == b.end() ? 0 : other->second;
            if (n > m)
                text += std::string(what) + " (" + std::to_string(key[0]) + " " + std::to_string(key[1]) + " " +
                        std::to_string(key[2]) + ") x" + std::to_string(n - m) + "; ";
        }
    };
    list(input, strip, "missing");
    list(strip, input, "extra");
    return text;
}

// Unjoined output: per strip its length and indices; each strip starts at an even position.
std::map<tri_key, int> UnrollStrips(const index_list& output, int32& strips, int64& total)
{
    std::map<tri_key, int> tris;
    strips = 0;
    total = 0;
    for (size_t at = 0; at < output.size(); at += output[at] + 1)
    {
        const index_list strip(output.begin() + at + 1, output.begin() + at + 1 + output[at]);
        for (const auto& [key, n] : Unroll(strip, true))
            tris[key] += n;
        ++strips;
        total += output[at];
    }
    return tris;
}

// w x h quads, two triangles each, counter-clockwise seen from +z.
index_list Grid(uint32 w, uint32 h, bool alternate_diagonals)
{
    index_list t;
    for (uint32 y = 0; y < h; ++y)
        for (uint32 x = 0; x < w; ++x)
        {
            const uint32 a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
            if (alternate_diagonals && ((x + y) & 1))
                t.insert(t.end(), {a, b, c, b, d, c});
            else
                t.insert(t.end(), {a, b, d, a, d, c});
        }
    return t;
}

index_list Fan(uint32 blades, bool closed)
{
    index_list t;
    for (uint32 i = 0; i < blades; ++i)
    {
        const uint32 next = (closed && i + 1 == blades) ? 1 : i + 2;
        t.insert(t.end(), {0, i + 1, next});
    }
    return t;
}

// Closed, consistently wound surface: a latitude-longitude sphere with poles.
index_list Sphere(uint32 rings, uint32 segments)
{
    index_list t;
    const uint32 top = 0, bottom = 1 + (rings - 1) * segments;
    auto v = [&](uint32 ring, uint32 s) { return 1 + ring * segments + s % segments; };
    for (uint32 s = 0; s < segments; ++s)
        t.insert(t.end(), {top, v(0, s + 1), v(0, s)});
    for (uint32 r = 0; r + 1 < rings - 1; ++r)
        for (uint32 s = 0; s < segments; ++s)
            t.insert(t.end(), {v(r, s), v(r, s + 1), v(r + 1, s + 1), v(r, s), v(r + 1, s + 1), v(r + 1, s)});
    for (uint32 s = 0; s < segments; ++s)
        t.insert(t.end(), {bottom, v(rings - 2, s), v(rings - 2, s + 1)});
    return t;
}

// Triangles of a mesh in random order, each starting at a random corner (winding kept), on a
// renumbered vertex set.
index_list Shuffled(index_list tris, uint32 seed)
{
    std::mt19937 random(seed);
    std::vector<tri_key> list;
    for (size_t i = 0; i < tris.size(); i += 3)
    {
        tri_key t{tris[i], tris[i + 1], tris[i + 2]};
        for (uint32 k = random() % 3; k > 0; --k)
            t = {t[1], t[2], t[0]};
        list.push_back(t);
    }
    std::shuffle(list.begin(), list.end(), random);
    std::vector<uint32> rename(VertexCount(tris));
    for (uint32 i = 0; i < rename.size(); ++i)
        rename[i] = i;
    std::shuffle(rename.begin(), rename.end(), random);
    index_list out;
    for (const tri_key& t : list)
        out.insert(out.end(), {rename[t[0]], rename[t[1]], rename[t[2]]});
    return out;
}

// Random triangles over few vertices: shared edges of any multiplicity, mixed windings, repeats.
index_list RandomSoup(uint32 vertices, uint32 count, uint32 seed)
{
    std::mt19937 random(seed);
    index_list t;
    for (uint32 i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            t.push_back(random() % vertices);
    return t;
}

// Every face twice, once per side.
index_list DoubleSided(const index_list& tris)
{
    index_list t = tris;
    for (size_t i = 0; i < tris.size(); i += 3)
        t.insert(t.end(), {tris[i], tris[i + 2], tris[i + 1]});
    return t;
}
}  // namespace

struct golden_case
{
    const char* name;
    index_list tris;
    int32 rule;
    bool join;
    index_list expected;
};

TEST(TriStrip, GoldenStrips)
{
    const golden_case cases[] = {
        {"single triangle", {0, 1, 2}, 4, true, {1, 2, 0}},
        {"single triangle reversed by the fix", {4, 5, 6}, 4, true, {6, 4, 6, 5}},
        {"quad, sequential ties", {0, 1, 2, 2, 1, 3}, 4, true, {1, 3, 1, 2, 0}},
        {"quad, look-ahead ties", {0, 1, 2, 2, 1, 3}, 3, true, {1, 3, 1, 2, 0}},
        {"quad, no tie rule", {0, 1, 2, 2, 1, 3}, 0, true, {1, 3, 1, 2, 0}},
        // Both isolated: the later face opens; a strip of even length joins with two indices.
        {"even join", {0, 1, 2, 3, 4, 5}, 4, true, {5, 3, 5, 4, 4, 1, 1, 2, 0}},
        // An odd strip repeats the next first index once more.
        {"odd join", {3, 4, 5, 0, 1, 2}, 4, true, {1, 2, 0, 0, 5, 5, 5, 3, 5, 4}},
        {"unjoined output", {0, 1, 2, 3, 4, 5}, 4, false, {4, 5, 3, 5, 4, 3, 1, 2, 0}},
        {"degenerate face skipped", {0, 0, 1, 0, 1, 2}, 4, true, {1, 2, 0}},
        {"only degenerate faces", {0, 0, 1, 2, 3, 3}, 4, true, {}},
        {"no faces", {}, 4, true, {}},
    };
    for (const golden_case& c : cases)
    {
        const run_result r = Strip(c.tris, c.rule, c.join);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.list, c.expected) << c.name;
        if (c.join)
        {
            EXPECT_EQ(r.strip_count, 1) << c.name;
            EXPECT_EQ(r.total, int32(c.expected.size())) << c.name;
        }
    }
}

TEST(TriStrip, UnjoinedCountsStripsAndTheirLengths)
{
    const run_result r = Strip({0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.strip_count, 3);
    int32 strips = 0;
    int64 total = 0;
    EXPECT_EQ(UnrollStrips(r.list, strips, total), Input({0, 1, 2, 3, 4, 5, 6, 7, 8}, true));
    EXPECT_EQ(strips, 3);
    EXPECT_EQ(r.total, int32(total));
}

TEST(TriStrip, DegenerateFaceIsReportedAndSkipped)
{
    zvtest::log_capture log("strip_1");
    const run_result r = Strip({0, 0, 1, 2, 1, 3, 0, 1, 2, 5, 4, 5}, 4, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.list, (index_list{0, 1, 2, 3}));
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "trevo-exporter:"), 2) << text;
    EXPECT_EQ(Count(text, "ERROR:  stripping problem((degenerate face 0 0 1))\n"), 1) << text;
    EXPECT_EQ(Count(text, "ERROR:  stripping problem((degenerate face 5 4 5))\n"), 1) << text;
    EXPECT_EQ(Count(text, "fatal"), 0) << text;
}

TEST(TriStrip, ThirdFaceOnASharedEdgeIsNotItsNeighbour)
{
    // (1, 2) is an edge of all three faces; the edge records only the first two.
    const index_list tris = {0, 1, 2, 2, 1, 3, 1, 2, 4};
    zvtest::log_capture log("strip_2");
    const run_result r = Strip(tris, 4, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.list, (index_list{4, 1, 2, 3, 3, 1, 1, 2, 0}));
    EXPECT_EQ(Unroll(r.list, false), Input(tris, false));
    EXPECT_EQ(log.Text(), "");
}

TEST(TriStrip, IndexBeyondTheVertexCountAbandonsTheRun)
{
    zvtest::log_capture log("strip_3");
    const run_result r = Strip({0, 1, 2, 2, 1, 3}, 4, true, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.list.empty());
    EXPECT_EQ(r.strip_count, 0);
    EXPECT_EQ(r.total, 0);
    EXPECT_EQ(Count(log.Text(), "ERROR:  stripping fatal error(0)\n"), 1) << log.Text();
}

TEST(TriStrip, IllegalTieRuleUsesTheFirstTie)
{
    const index_list tris = Grid(4, 4, false);
    zvtest::log_capture log("strip_4");
    const run_result illegal = Strip(tris, 9, true);
    const run_result first = Strip(tris, 0, true);
    ASSERT_TRUE(illegal.ok);
    EXPECT_EQ(illegal.list, first.list);
    EXPECT_GT(Count(log.Text(), "ERROR:  stripping problem(Illegal option specified for ties, using first \n"), 0)
        << log.Text();
}

TEST(TriStrip, CreateStripsKeepsOnlyAShorterStrip)
{
    struct wrapper_case
    {
        const char* name;
        index_list tris;
        bool kept;
        index_list expected;
    };
    const wrapper_case cases[] = {
        {"single triangle", {0, 1, 2}, false, {}},
        {"isolated triangles", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false, {}},
        {"quad", {0, 1, 2, 2, 1, 3}, true, {1, 3, 1, 2, 0}},
        {"no faces", {}, false, {}},
    };
    for (const wrapper_case& c : cases)
    {
        const zvslist<uint32> indices = ToList(c.tris);
        zvslist<uint32> strips = ToList({9, 9, 9});
        const bool kept = zvtristrip::CreateStrips("g", VertexCount(c.tris), uint32(c.tris.size() / 3), indices,
                                                   strips, false);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(ToVector(strips), c.expected) << c.name;
    }
}

TEST(TriStrip, CreateStripsLogsNotWorthItOnlyWhenAsked)
{
    const zvslist<uint32> indices = ToList({0, 1, 2});
    zvslist<uint32> strips;
    {
        zvtest::log_capture log("strip_5");
        EXPECT_FALSE(zvtristrip::CreateStrips("wing", 3, 1, indices, strips, false));
        EXPECT_EQ(log.Text(), "");
    }
    zvtest::log_capture log("strip_6");
    EXPECT_FALSE(zvtristrip::CreateStrips("wing", 3, 1, indices, strips, true));
    EXPECT_EQ(strips.count, 0);
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "trevo-exporter:"), 1) << text;
    EXPECT_EQ(Count(text, "geometry 'wing' -> (strip (3,1) -> ni=     3 -> nsi=     3 (NOT WORTH IT))\n"), 1)
        << text;
    EXPECT_EQ(Count(text, "ERROR"), 0) << text;
}

TEST(TriStrip, CreateStripsTakesTheShorterRuleAndFailsSafely)
{
    const index_list tris = Shuffled(Grid(12, 9, true), 5);
    const uint32 v = VertexCount(tris);
    const run_result sequential = Strip(tris, 4, true);
    const run_result look_ahead = Strip(tris, 3, true);
    const zvslist<uint32> indices = ToList(tris);
    zvslist<uint32> strips;
    ASSERT_TRUE(zvtristrip::CreateStrips("g", v, uint32(tris.size() / 3), indices, strips, false));
    const index_list& shorter =
        look_ahead.list.size() < sequential.list.size() ? look_ahead.list : sequential.list;
    // Rule 3 draws from the shared sequence, so only its length is reproducible here.
    EXPECT_EQ(size_t(strips.count), shorter.size());
    EXPECT_EQ(Unroll(ToVector(strips), true), Input(tris, true));

    // A list shorter than 3 x num_faces is refused; an index past the vertex count fails the run.
    EXPECT_FALSE(zvtristrip::CreateStrips("g", v, uint32(tris.size() / 3) + 1, indices, strips, false));
    EXPECT_EQ(strips.count, 0);
    zvtest::log_capture log("strip_7");
    EXPECT_FALSE(zvtristrip::CreateStrips("g", v - 1, uint32(tris.size() / 3), indices, strips, false));
    EXPECT_EQ(strips.count, 0);
}

struct mesh_case
{
    std::string name;
    index_list tris;
    bool consistent;  // manifold and consistently wound: the windings must survive
};

std::vector<mesh_case> Meshes()
{
    std::vector<mesh_case> m;
    m.push_back({"grid 1x1", Grid(1, 1, false), true});
    m.push_back({"grid 7x5", Grid(7, 5, false), true});
    m.push_back({"grid 16x16 alternating", Grid(16, 16, true), true});
    m.push_back({"grid 40x3", Grid(40, 3, true), true});
    m.push_back({"open fan", Fan(12, false), true});
    m.push_back({"closed fan", Fan(9, true), true});
    // One vertex of high valence, in order and shuffled.
    m.push_back({"closed fan of 3000", Fan(3000, true), true});
    m.push_back({"shuffled fan of 2000", Shuffled(Fan(2000, true), 5), true});
    m.push_back({"sphere", Sphere(9, 14), true});
    m.push_back({"shuffled sphere", Shuffled(Sphere(7, 11), 3), true});
    for (uint32 seed = 1; seed <= 6; ++seed)
        m.push_back({"shuffled grid " + std::to_string(seed), Shuffled(Grid(9 + seed, 7, seed & 1), seed), true});
    // A consistent soup: a random half of a grid's triangles in random order.
    {
        index_list half;
        const index_list grid = Shuffled(Grid(20, 20, true), 11);
        for (size_t i = 0; i < grid.size(); i += 6)
            half.insert(half.end(), grid.begin() + i, grid.begin() + i + 3);
        m.push_back({"grid pieces", half, true});
    }
    m.push_back({"double-sided grid", DoubleSided(Grid(5, 4, false)), false});
    for (uint32 seed = 1; seed <= 8; ++seed)
        m.push_back({"random soup " + std::to_string(seed), RandomSoup(6 + seed * 3, 40 + seed * 25, seed), false});
    return m;
}

TEST(TriStrip, StripsHoldExactlyTheInputTriangles)
{
    for (const mesh_case& mesh : Meshes())
        for (const int32 rule : {0, 1, 2, 3, 4})
        {
            const run_result joined = Strip(mesh.tris, rule, true);
            ASSERT_TRUE(joined.ok) << mesh.name << " rule " << rule;
            EXPECT_EQ(Difference(Unroll(joined.list, false), Input(mesh.tris, false)), "")
                << mesh.name << " rule " << rule;
            if (mesh.consistent)
            {
                EXPECT_EQ(Difference(Unroll(joined.list, true), Input(mesh.tris, true)), "")
                    << mesh.name << " rule " << rule;
                const run_result single = Strip(mesh.tris, rule, false);
                int32 strips = 0;
                int64 total = 0;
                EXPECT_EQ(UnrollStrips(single.list, strips, total), Input(mesh.tris, true))
                    << mesh.name << " rule " << rule;
                EXPECT_EQ(single.strip_count, strips);
                EXPECT_EQ(single.total, int32(total));
            }
        }
}

TEST(TriStrip, RunFreesItsWorkingMemory)
{
    const index_list tris = Sphere(12, 20);
    const int64 before = zvmemory::LiveBytes();
    {
        const run_result r = Strip(tris, 4, true);
        ASSERT_TRUE(r.ok);
    }
    EXPECT_EQ(zvmemory::LiveBytes(), before);
}

TEST(TriStrip, GridStripsAreLong)
{
    // A regular grid strips into few strips: far fewer indices than the triangle list.
    const index_list tris = Grid(30, 30, false);
    const run_result r = Strip(tris, 4, true);
    ASSERT_TRUE(r.ok);
    EXPECT_LT(r.list.size(), tris.size() * 2 / 3);
}

// A closed sphere with a double-sided panel: one quad over shared vertices, its two triangles once
// per side. The generator's orientation fix can take a strip's winding from the reversed twin.
index_list SphereWithPanel(uint32 rings, uint32 segments, bool panel_on_the_sphere)
{
    index_list t = Sphere(rings, segments);
    const uint32 base = panel_on_the_sphere ? 1 : VertexCount(t);
    const uint32 a = base, b = base + 1, c = panel_on_the_sphere ? base + segments + 1 : base + 2,
                 d = panel_on_the_sphere ? base + segments : base + 3;
    const index_list quad = {a, b, c, a, c, d};
    const index_list panel = DoubleSided(quad);
    t.insert(t.end(), panel.begin(), panel.end());
    return t;
}

TEST(TriStrip, CreateStripsKeepsEveryWindingOfADoubleSidedPanel)
{
    struct panel_case
    {
        const char* name;
        index_list tris;
        bool must_strip;  // a consistent mesh keeps its strip; the panels may fall back to the list
    };
    const panel_case cases[] = {
        {"sphere alone", Sphere(9, 14), true},
        {"sphere and a panel of its own", SphereWithPanel(9, 14, false), false},
        {"sphere and a panel on its vertices", SphereWithPanel(7, 10, true), false},
        {"double-sided grid", DoubleSided(Grid(5, 4, false)), false},
    };
    for (const panel_case& c : cases)
    {
        const zvslist<uint32> indices = ToList(c.tris);
        zvslist<uint32> strips;
        const bool kept =
            zvtristrip::CreateStrips("g", VertexCount(c.tris), uint32(c.tris.size() / 3), indices, strips, false);
        EXPECT_EQ(kept, strips.count > 0) << c.name;
        if (c.must_strip)
        {
            EXPECT_TRUE(kept) << c.name;
        }
        // What is drawn: the strip when one was kept, else the list.
        const auto drawn = kept ? Unroll(ToVector(strips), true) : Input(c.tris, true);
        EXPECT_EQ(Difference(drawn, Input(c.tris, true)), "") << c.name;
    }
}

// The tie draws are the caller's: they start as the classic C-library sequence from seed 1, a run draws
// only from the state it is handed, and equal states give equal strips whatever ran in between.
TEST(TriStrip, TieDrawsComeFromTheCallersState)
{
    zvtristrip::draw_state fresh;
    EXPECT_EQ(fresh.Next(), 41);
    EXPECT_EQ(fresh.Next(), 18467);
    EXPECT_EQ(fresh.Next(), 6334);

    const index_list tris = Grid(16, 16, false);
    const uint32 vertices = VertexCount(tris);
    const auto strip = [&](int32 rule, zvtristrip::draw_state& draws) {
        int32 strip_count = 0;
        int32 total = 0;
        zvslist<uint32> out;
        EXPECT_TRUE(zvtristrip::BuildStrips(vertices, uint32(tris.size() / 3), tris.data(), strip_count, total, out,
                                            true, rule, &draws));
        return ToVector(out);
    };
    zvtristrip::draw_state first;
    const index_list expected = strip(zvtristrip::kTieRandom, first);
    zvtristrip::draw_state untouched;
    EXPECT_NE(first.Next(), untouched.Next()) << "the run drew from the state it was handed";

    zvtristrip::draw_state other;
    strip(zvtristrip::kTieRandom, other);
    strip(zvtristrip::kTieLookAhead, other);
    zvtristrip::draw_state second;
    EXPECT_EQ(strip(zvtristrip::kTieRandom, second), expected);
}
