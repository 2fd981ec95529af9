// Single-channel block fitter for BC4, BC5 and the DXT5 alpha block.
#include "scene_data/zvbc4_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Search radius around the best start of each mode (and the others), the number of starts kept
// per mode, and a bound on refinement rounds.
constexpr int kWindow = 2;
constexpr int kOtherWindow = 1;
constexpr int kMaxRefineRounds = 16;
constexpr int kStarts = 6;

struct block_values
{
    uint8 value[16];
    uint32 weight[16];  // 1 for a fitted pixel, 0 for one outside the level
#if defined(__SSE2__)
    __m128i v;     // the values
    __m128i used;  // 0xFF for a fitted pixel
#endif
    // Pairs already tried for this block: windows and refinement steps overlap a lot.
    uint32* tried = nullptr;  // 65536 stamps, by a0 * 256 + a1
    uint32 stamp = 0;
};

// This thread's table of tried pairs and a fresh stamp for the next block.
uint32* TriedTable(uint32& stamp)
{
    thread_local std::vector<uint32> table(65536, 0);
    thread_local uint32 last = 0;
    if (++last == 0)
    {
        std::fill(table.begin(), table.end(), 0u);
        last = 1;
    }
    stamp = last;
    return table.data();
}

struct fit
{
    int a0 = 0;
    int a1 = 0;
    uint32 error = ~0u;
};

// The decoder's palette; inline, as every tried pair builds one.
inline void MakePalette(int a0, int a1, int* palette)
{
    palette[0] = a0;
    palette[1] = a1;
    if (a0 > a1)
    {
        for (int i = 1; i <= 6; ++i)
            palette[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            palette[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

// Squared error of the best index per pixel. Nearest by absolute difference is nearest by square,
// so sixteen byte differences are taken at once.
uint32 PaletteError(const int* palette, const block_values& in)
{
#if defined(__SSE2__)
    __m128i best = _mm_set1_epi8(char(-1));
    for (int k = 0; k < 8; ++k)
    {
        const __m128i p = _mm_set1_epi8(char(palette[k]));
        const __m128i d = _mm_or_si128(_mm_subs_epu8(in.v, p), _mm_subs_epu8(p, in.v));
        best = _mm_min_epu8(best, d);
    }
    best = _mm_and_si128(best, in.used);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(best, zero);
    const __m128i high = _mm_unpackhi_epi8(best, zero);
    __m128i sum = _mm_add_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return uint32(_mm_cvtsi128_si32(sum));
#else
    uint32 sum = 0;
    for (int i = 0; i < 16; ++i)
    {
        int least = 255;
        for (int k = 0; k < 8; ++k)
            least = std::min(least, std::abs(int(in.value[i]) - palette[k]));
        sum += uint32(least * least) * in.weight[i];
    }
    return sum;
#endif
}

// Index of the nearest palette entry per pixel (the first of equals).
void NearestIndices(const int* palette, const block_values& in, uint8* indices)
{
#if defined(__SSE2__)
    __m128i best = _mm_set1_epi8(char(-1));
    __m128i chosen = _mm_setzero_si128();
    for (int k = 0; k < 8; ++k)
    {
        const __m128i p = _mm_set1_epi8(char(palette[k]));
        const __m128i d = _mm_or_si128(_mm_subs_epu8(in.v, p), _mm_subs_epu8(p, in.v));
        const __m128i lower = _mm_min_epu8(best, d);
        // Strictly nearer where the minimum moved.
        const __m128i nearer = _mm_andnot_si128(_mm_cmpeq_epi8(lower, best), _mm_set1_epi8(char(-1)));
        chosen = _mm_or_si128(_mm_andnot_si128(nearer, chosen), _mm_and_si128(nearer, _mm_set1_epi8(char(k))));
        best = lower;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(indices), chosen);
#else
    for (int i = 0; i < 16; ++i)
    {
        int least = 256;
        for (int k = 0; k < 8; ++k)
        {
            const int d = std::abs(int(in.value[i]) - palette[k]);
            if (d < least)
            {
                least = d;
                indices[i] = uint8(k);
            }
        }
    }
#endif
}

// Tries one endpoint pair in the given mode (eight: a0 > a1, six: a0 <= a1); out-of-range or
// wrong-order pairs are skipped.
void Try(int a0, int a1, bool eight, block_values& in, fit& best)
{
    if (a0 < 0 || a0 > 255 || a1 < 0 || a1 > 255 || (a0 > a1) != eight)
        return;
    uint32& seen = in.tried[a0 * 256 + a1];
    if (seen == in.stamp)
        return;
    seen = in.stamp;
    int palette[8];
    MakePalette(a0, a1, palette);
    const uint32 error = PaletteError(palette, in);
    if (error < best.error)
        best = {a0, a1, error};
}

int Round(float64 x) { return int(std::lround(x)); }

// Least-squares endpoints for the indices the current pair picks; tries the four roundings.
void LeastSquares(const fit& current, bool eight, block_values& in, fit& best)
{
    int palette[8];
    MakePalette(current.a0, current.a1, palette);
    const int steps = eight ? 7 : 5;
    uint8 indices[16];
    NearestIndices(palette, in, indices);
    float64 aa = 0.0, ab = 0.0, bb = 0.0, av = 0.0, bv = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        if (in.weight[i] == 0)
            continue;
        const int chosen = indices[i];
        if (!eight && chosen >= 6)
            continue;  // 0 and 255 do not move with the endpoints
        const float64 t = chosen == 0 ? 0.0 : chosen == 1 ? 1.0 : float64(chosen - 1) / steps;
        aa += (1.0 - t) * (1.0 - t);
        ab += (1.0 - t) * t;
        bb += t * t;
        av += (1.0 - t) * int(in.value[i]);
        bv += t * int(in.value[i]);
    }
    const float64 det = aa * bb - ab * ab;
    if (std::fabs(det) < 1e-9)
        return;
    const float64 a0 = (av * bb - bv * ab) / det;
    const float64 a1 = (bv * aa - av * ab) / det;
    const int f0 = int(std::floor(a0));
    const int f1 = int(std::floor(a1));
    for (int d0 = 0; d0 <= 1; ++d0)
        for (int d1 = 0; d1 <= 1; ++d1)
            Try(std::clamp(f0 + d0, 0, 255), std::clamp(f1 + d1, 0, 255), eight, in, best);
}

// Window search and refinement of one mode's best start.
fit Refine(fit best, bool eight, int window, block_values& in)
{
    if (best.error == 0 || best.error == ~0u)
        return best;
    const fit start = best;
    for (int d0 = -window; d0 <= window; ++d0)
        for (int d1 = -window; d1 <= window; ++d1)
            Try(start.a0 + d0, start.a1 + d1, eight, in, best);
    for (int round = 0; round < kMaxRefineRounds && best.error != 0; ++round)
    {
        const fit before = best;
        LeastSquares(before, eight, in, best);
        for (int d0 = -1; d0 <= 1; ++d0)
            for (int d1 = -1; d1 <= 1; ++d1)
                Try(before.a0 + d0, before.a1 + d1, eight, in, best);
        if (best.error >= before.error)
            break;
    }
    return best;
}

// Keeps the few lowest-error starts of one mode, so refinement can leave a poor local minimum.
struct starts
{
    fit best[kStarts];
    int count = 0;

    void Add(int a0, int a1, bool eight, block_values& in)
    {
        fit one;
        Try(a0, a1, eight, in, one);
        if (one.error == ~0u)
            return;
        for (int i = 0; i < count; ++i)
            if (best[i].a0 == one.a0 && best[i].a1 == one.a1)
                return;
        int at = count;
        if (count == kStarts)
        {
            if (best[kStarts - 1].error <= one.error)
                return;
            at = kStarts - 1;
        }
        else
            ++count;
        best[at] = one;
        for (; at > 0 && best[at].error < best[at - 1].error; --at)
            std::swap(best[at], best[at - 1]);
    }
};

// Endpoints that put lo and hi on palette steps i < j (fractions of the way from a0 to a1). Inner
// steps are truncated, so a value there stands for anything up to one above it: aim at the middle.
void AddPlacements(int lo, int hi, bool eight, block_values& in, starts& found)
{
    const int steps = eight ? 7 : 5;
    for (int i = 0; i < steps; ++i)
        for (int j = i + 1; j <= steps; ++j)
        {
            // Real values of the near and far extreme (hi and lo in eight mode, lo and hi in six).
            const bool near_inner = i != 0;
            const bool far_inner = j != steps;
            const float64 near_value = (eight ? hi : lo) + (near_inner ? 0.5 : 0.0);
            const float64 far_value = (eight ? lo : hi) + (far_inner ? 0.5 : 0.0);
            const float64 per_step = (far_value - near_value) / (j - i);
            const float64 a0 = near_value - per_step * i;
            const float64 a1 = a0 + per_step * steps;
            found.Add(std::clamp(Round(a0), 0, 255), std::clamp(Round(a1), 0, 255), eight, in);
        }
}

fit RefineStarts(const starts& found, bool eight, block_values& in)
{
    fit best;
    for (int i = 0; i < found.count && best.error != 0; ++i)
    {
        const fit one = Refine(found.best[i], eight, i == 0 ? kWindow : kOtherWindow, in);
        if (one.error < best.error)
            best = one;
    }
    return best;
}
}  // namespace

void zvbc4fit::Palette(int a0, int a1, int* palette) { MakePalette(a0, a1, palette); }

void zvbc4fit::EncodeBlock(const uint8* values, uint32 mask, uint8* block)
{
    std::memset(block, 0, 8);
    block_values in{};
    int lo = 255, hi = 0;     // all fitted values
    int lo6 = 255, hi6 = 0;   // those other than 0 and 255
    bool any = false;
    for (int i = 0; i < 16; ++i)
    {
        const bool used = (mask >> i) & 1u;
        in.weight[i] = used ? 1 : 0;
        in.value[i] = values[i];
        if (!used)
            continue;
        any = true;
        lo = std::min(lo, int(values[i]));
        hi = std::max(hi, int(values[i]));
        if (values[i] != 0 && values[i] != 255)
        {
            lo6 = std::min(lo6, int(values[i]));
            hi6 = std::max(hi6, int(values[i]));
        }
    }
    if (!any)
        return;
#if defined(__SSE2__)
    in.v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.value));
    alignas(16) uint8 used[16];
    for (int i = 0; i < 16; ++i)
        used[i] = in.weight[i] != 0 ? 0xFF : 0;
    in.used = _mm_load_si128(reinterpret_cast<const __m128i*>(used));
#endif
    in.tried = TriedTable(in.stamp);

    fit chosen;
    if (lo == hi)
    {
        chosen = {lo, lo, 0};  // six-value mode, every pixel on a0
    }
    else
    {
        starts eight_starts, six_starts;
        AddPlacements(lo, hi, true, in, eight_starts);
        if (lo6 < hi6)
            AddPlacements(lo6, hi6, false, in, six_starts);
        else if (lo6 == hi6)
            six_starts.Add(lo6, lo6, false, in);
        else
            six_starts.Add(0, 0, false, in);  // only 0 and 255
        fit eight = RefineStarts(eight_starts, true, in);
        fit six;
        if (eight.error != 0)
            six = RefineStarts(six_starts, false, in);
        chosen = eight.error <= six.error ? eight : six;
    }

    int palette[8];
    Palette(chosen.a0, chosen.a1, palette);
    uint8 indices[16];
    NearestIndices(palette, in, indices);
    uint64 bits = 0;
    for (int i = 0; i < 16; ++i)
        if (in.weight[i] != 0)
            bits |= uint64(indices[i]) << (3 * i);
    block[0] = uint8(chosen.a0);
    block[1] = uint8(chosen.a1);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8(bits >> (8 * i));
}

uint32 zvbc4fit::BlockError(const uint8* values, uint32 mask, const uint8* block)
{
    int palette[8];
    Palette(block[0], block[1], palette);
    uint64 bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64(block[2 + i]) << (8 * i);
    uint32 sum = 0;
    for (int i = 0; i < 16; ++i)
    {
        if (((mask >> i) & 1u) == 0)
            continue;
        const int d = int(values[i]) - palette[(bits >> (3 * i)) & 7];
        sum += uint32(d * d);
    }
    return sum;
}
