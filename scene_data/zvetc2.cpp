// ETC2 RGB8 and EAC alpha block encoder.
//
// Every colour block gets all five modes of the format: individual and differential (both flips)
// through a search along the grey axis of each half-block, planar through a least-squares plane
// with a local search of the quantised corners, and T and H through two-colour partitions along the
// block's principal axis with least-squares refinement. The mode with the least squared RGB error
// wins. The alpha block tries, in every EAC table, each pair of modifiers as the ends of the alpha
// range and the multipliers around the one that fits the range, then the least-squares base.
#include "scene_data/zvetc2.h"

#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int64 kNoError = INT64_MAX / 4;

// Modifier tables of the individual and differential modes as {small, large}. The pixel index
// (msb, lsb) picks +small (00), +large (01), -small (10) or -large (11).
constexpr int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

// Distances of the T and H modes.
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// EAC modifier tables; the 3-bit pixel index picks the column.
constexpr int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Pixels inside a block are numbered in the format's column order, j = x * 4 + y. Half-blocks:
// flip 0 splits into left and right, flip 1 into top and bottom.
constexpr int kHalves[4][8] = {{0, 1, 2, 3, 4, 5, 6, 7},
                               {8, 9, 10, 11, 12, 13, 14, 15},
                               {0, 1, 4, 5, 8, 9, 12, 13},
                               {2, 3, 6, 7, 10, 11, 14, 15}};
constexpr int kAllPixels[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Blocks whose best individual, differential or planar fit is already this close (an RMS error of
// about 2.5 per channel) skip the T and H search, which rarely wins there.
constexpr int64 kTwoColourSearchFrom = 16 * 3 * 6;

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int Square(int v) { return v * v; }
inline int Absolute(int v) { return v < 0 ? -v : v; }

// Floor of a / b for b > 0.
inline int64 FloorDiv(int64 a, int64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A code of 4 to 7 bits widened to 8 bits by repeating its top bits.
inline int Expand(int code, int bits) { return (code << (8 - bits)) | (code >> (2 * bits - 8)); }

// Rounds a float to 0..255; NaN gives 0.
inline int ToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return int(v + 0.5f);
}

struct tables
{
    // nearest[bits][v]: the code of that many bits whose widened value is nearest to v.
    uint8 nearest[8][256];
    // Least-squares weights of the planar corners O, H and V over the 16 pixels.
    float planar[3][16];
    // EAC modifier tables in ascending order.
    int alpha_sorted[16][8];
};

tables BuildTables()
{
    tables t{};
    for (int bits = 4; bits <= 7; ++bits)
        for (int v = 0; v < 256; ++v)
        {
            int best = 0;
            int best_distance = 256;
            for (int code = 0; code < (1 << bits); ++code)
            {
                const int distance = Absolute(Expand(code, bits) - v);
                if (distance < best_distance)
                {
                    best_distance = distance;
                    best = code;
                }
            }
            t.nearest[bits][v] = uint8(best);
        }

    // Planar model: value(x, y) = O (1 - x/4 - y/4) + H x/4 + V y/4.
    float64 rows[16][3];
    float64 m[3][3] = {};
    for (int j = 0; j < 16; ++j)
    {
        const float64 x = (j >> 2) / 4.0, y = (j & 3) / 4.0;
        rows[j][0] = 1.0 - x - y;
        rows[j][1] = x;
        rows[j][2] = y;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                m[a][b] += rows[j][a] * rows[j][b];
    }
    float64 inverse[3][3];
    const float64 det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                        m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                        m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
        {
            // Cofactor of m[b][a] over the determinant.
            const int r0 = (b + 1) % 3, r1 = (b + 2) % 3, c0 = (a + 1) % 3, c1 = (a + 2) % 3;
            inverse[a][b] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    for (int table = 0; table < 16; ++table)
    {
        std::copy(kAlphaModifiers[table], kAlphaModifiers[table] + 8, t.alpha_sorted[table]);
        std::sort(t.alpha_sorted[table], t.alpha_sorted[table] + 8);
    }
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 16; ++j)
        {
            float64 w = 0.0;
            for (int l = 0; l < 3; ++l)
                w += inverse[k][l] * rows[j][l];
            t.planar[k][j] = float(w);
        }
    return t;
}

// Built once, on the first call from any thread.
const tables& Tables()
{
    static const tables instance = BuildTables();
    return instance;
}

// Four floats handled as one SIMD value (GCC vector extension). Errors are integers below 2^24,
// so float sums are exact.
typedef float lanes __attribute__((vector_size(16)));

// 16 pixels of a block, channel by channel, in column order; also as float lanes, whole and per
// half-block.
struct block_pixels
{
    int c[3][16];
    lanes all[3][4];
    lanes half[4][3][2];
};

void FillLanes(block_pixels& px)
{
    for (int ch = 0; ch < 3; ++ch)
    {
        for (int v = 0; v < 4; ++v)
            for (int i = 0; i < 4; ++i)
                px.all[ch][v][i] = float(px.c[ch][v * 4 + i]);
        for (int h = 0; h < 4; ++h)
            for (int v = 0; v < 2; ++v)
                for (int i = 0; i < 4; ++i)
                    px.half[h][ch][v][i] = float(px.c[ch][kHalves[h][v * 4 + i]]);
    }
}

inline lanes Broadcast(float v) { return lanes{v, v, v, v}; }

inline lanes Min(lanes a, lanes b) { return a < b ? a : b; }

// Squared error of pixels that each take the nearest of four colours.
template <int V>
int64 NearestColourError(const lanes (&px)[3][V], const int colour[4][3])
{
    lanes c[4][3];
    for (int k = 0; k < 4; ++k)
        for (int ch = 0; ch < 3; ++ch)
            c[k][ch] = Broadcast(float(colour[k][ch]));
    auto distance = [&px, &c](int v, int k)
    {
        const lanes dr = px[0][v] - c[k][0], dg = px[1][v] - c[k][1], db = px[2][v] - c[k][2];
        return dr * dr + dg * dg + db * db;
    };
    lanes sum = Broadcast(0.0f);
    for (int v = 0; v < V; ++v)
        sum += Min(Min(distance(v, 0), distance(v, 1)), Min(distance(v, 2), distance(v, 3)));
    return int64(sum[0] + sum[1] + sum[2] + sum[3]);
}

// The nearest of four colours for each listed pixel.
void ChooseColours(const block_pixels& px, const int* index, int count, const int colour[4][3], uint8* sel)
{
    for (int n = 0; n < count; ++n)
    {
        const int j = index[n];
        int best = INT_MAX;
        int best_k = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int e = Square(colour[k][0] - px.c[0][j]) + Square(colour[k][1] - px.c[1][j]) +
                          Square(colour[k][2] - px.c[2][j]);
            if (e < best)
            {
                best = e;
                best_k = k;
            }
        }
        sel[n] = uint8(best_k);
    }
}

// ---------------------------------------------------------------------------------------------
// Individual and differential modes

struct half_stats
{
    lanes lum[2];  // r + g + b per pixel
    int64 sum[3];
    int64 sum_squares;  // sum of r^2 + g^2 + b^2
    int64 sum_lum;
    int64 sum_lum_squares;
    int lum_min;
    int lum_max;
    bool near_limits;  // some channel of some pixel within 16 of 0 or 255
};

half_stats MakeHalfStats(const block_pixels& px, const int* index)
{
    half_stats s{};
    s.lum_min = INT_MAX;
    s.lum_max = INT_MIN;
    for (int n = 0; n < 8; ++n)
    {
        const int j = index[n];
        int lum = 0;
        for (int ch = 0; ch < 3; ++ch)
        {
            s.sum[ch] += px.c[ch][j];
            s.sum_squares += Square(px.c[ch][j]);
            lum += px.c[ch][j];
        }
        s.lum[n / 4][n % 4] = float(lum);
        s.sum_lum += lum;
        s.sum_lum_squares += Square(lum);
        s.lum_min = std::min(s.lum_min, lum);
        s.lum_max = std::max(s.lum_max, lum);
        for (int ch = 0; ch < 3; ++ch)
            s.near_limits |= px.c[ch][j] <= 16 || px.c[ch][j] >= 239;
    }
    return s;
}

// A base colour on the grey line through a half-block's mean, with 3 x its estimated error.
struct line_point
{
    int code[3];
    int64 estimate;
};

constexpr int kMaxLinePoints = 128;

// Since every modifier moves all three channels alike, the error of a base colour b splits into a
// colour part, 3 |b - p|^2 - (B - L)^2 summed over the pixels (B, L: channel sums of b and p), and
// a brightness part that depends on B alone. Walking the grey line through the mean gives, for
// every brightness, the base with the least colour error; clamping at 0 and 255 is left to the
// exact fit of the best points.
//
// Near black or white the clamping decides (a large modifier may stop exactly at 0 or 255), so
// halves with such pixels get the exact error of every point instead.
int TraceGreyLine(const block_pixels& px, int h, const half_stats& s, int bits, line_point* out)
{
    const uint8* nearest = Tables().nearest[bits];
    const int64 low = FloorDiv(8 * int64(s.lum_min) - s.sum_lum, 24) - 8;
    const int64 high = FloorDiv(8 * int64(s.lum_max) - s.sum_lum, 24) + 9;
    int count = 0;
    int previous = -1;
    for (int64 offset = low; offset <= high && count < kMaxLinePoints; ++offset)
    {
        int code[3];
        for (int ch = 0; ch < 3; ++ch)
            code[ch] = nearest[Clamp255(int(FloorDiv(s.sum[ch] + 8 * offset + 4, 8)))];
        const int key = (code[0] << 16) | (code[1] << 8) | code[2];
        if (key == previous)
            continue;
        previous = key;

        out[count].code[0] = code[0];
        out[count].code[1] = code[1];
        out[count].code[2] = code[2];
        const int e0 = Expand(code[0], bits), e1 = Expand(code[1], bits), e2 = Expand(code[2], bits);
        if (s.near_limits)
        {
            int64 best = kNoError;
            for (int t = 0; t < 8; ++t)
            {
                int colour[4][3];
                const int base[3] = {e0, e1, e2};
                for (int ch = 0; ch < 3; ++ch)
                {
                    colour[0][ch] = Clamp255(base[ch] + kModifiers[t][0]);
                    colour[1][ch] = Clamp255(base[ch] + kModifiers[t][1]);
                    colour[2][ch] = Clamp255(base[ch] - kModifiers[t][0]);
                    colour[3][ch] = Clamp255(base[ch] - kModifiers[t][1]);
                }
                best = std::min(best, NearestColourError(px.half[h], colour));
            }
            out[count++].estimate = 3 * best;
            continue;
        }
        const int64 b = e0 + e1 + e2;
        const int64 colour = 3 * (8 * int64(e0 * e0 + e1 * e1 + e2 * e2) -
                                  2 * (e0 * s.sum[0] + e1 * s.sum[1] + e2 * s.sum[2]) + s.sum_squares) -
                             (8 * b * b - 2 * b * s.sum_lum + s.sum_lum_squares);
        const float fb = float(b);
        lanes d[2];
        for (int v = 0; v < 2; ++v)
        {
            const lanes diff = s.lum[v] - fb;
            d[v] = diff < 0.0f ? -diff : diff;
        }
        float best_brightness = 1e30f;
        for (int t = 0; t < 8; ++t)
        {
            const float small = float(3 * kModifiers[t][0]), large = float(3 * kModifiers[t][1]);
            lanes e = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int v = 0; v < 2; ++v)
            {
                const lanes es = (d[v] - small) * (d[v] - small);
                const lanes el = (d[v] - large) * (d[v] - large);
                e += es < el ? es : el;
            }
            best_brightness = std::min(best_brightness, e[0] + e[1] + e[2] + e[3]);
        }
        out[count++].estimate = colour + int64(best_brightness);
    }
    return count;
}

struct half_fit
{
    int code[3];
    int table;
    int64 error;
    uint8 sel[8];
};

// Best table and pixel indices of half-block h for one base colour; keeps fit when not better.
void FitTables(const block_pixels& px, int h, const int code[3], int bits, half_fit& fit)
{
    const int base[3] = {Expand(code[0], bits), Expand(code[1], bits), Expand(code[2], bits)};
    int best_colour[4][3];
    bool improved = false;
    for (int t = 0; t < 8; ++t)
    {
        int colour[4][3];
        for (int ch = 0; ch < 3; ++ch)
        {
            colour[0][ch] = Clamp255(base[ch] + kModifiers[t][0]);
            colour[1][ch] = Clamp255(base[ch] + kModifiers[t][1]);
            colour[2][ch] = Clamp255(base[ch] - kModifiers[t][0]);
            colour[3][ch] = Clamp255(base[ch] - kModifiers[t][1]);
        }
        const int64 e = NearestColourError(px.half[h], colour);
        if (e < fit.error)
        {
            fit.error = e;
            fit.table = t;
            std::memcpy(best_colour, colour, sizeof best_colour);
            improved = true;
        }
    }
    if (improved)
    {
        std::memcpy(fit.code, code, sizeof fit.code);
        ChooseColours(px, kHalves[h], 8, best_colour, fit.sel);
    }
}

bool ByEstimate(const line_point& a, const line_point& b) { return a.estimate < b.estimate; }

// Single steps of one channel of the base colour while they lower the error. Used near black and
// white, where clamping pulls the best base off the grey line through the mean. allowed() limits
// the codes (the differential mode's reach from the other half).
template <typename F>
void ClimbBase(const block_pixels& px, int h, int bits, half_fit& fit, const F& allowed)
{
    const int top = (1 << bits) - 1;
    for (int step = 0; step < 4 && fit.error > 0; ++step)
    {
        const half_fit start = fit;
        for (int ch = 0; ch < 3; ++ch)
            for (int d = -1; d <= 1; d += 2)
            {
                int code[3] = {start.code[0], start.code[1], start.code[2]};
                code[ch] += d;
                if (code[ch] < 0 || code[ch] > top || !allowed(code))
                    continue;
                FitTables(px, h, code, bits, fit);
            }
        if (fit.error == start.error)
            break;
    }
}

// Individual mode: the half-blocks are independent; the two best line points get the exact fit.
half_fit FitIndividual(const block_pixels& px, int h, bool near_limits, line_point* points, int count)
{
    const int tried = std::min(count, 2);
    std::partial_sort(points, points + tried, points + count, ByEstimate);
    half_fit fit{};
    fit.error = kNoError;
    for (int i = 0; i < tried; ++i)
        FitTables(px, h, points[i].code, 4, fit);
    if (near_limits)
        ClimbBase(px, h, 4, fit, [](const int*) { return true; });
    return fit;
}

bool DifferenceFits(const int* a, const int* b)
{
    for (int ch = 0; ch < 3; ++ch)
    {
        const int d = b[ch] - a[ch];
        if (d < -4 || d > 3)
            return false;
    }
    return true;
}

// Differential mode: the pairs of line points (sorted by estimate) whose difference fits in 3 bits,
// best estimates first; without any such pair, each best point with the other moved into reach.
void FitDifferential(const block_pixels& px, int first_half, int second_half, bool near_limits, line_point* first,
                     int first_count, line_point* second, int second_count, half_fit& fit1, half_fit& fit2)
{
    std::sort(first, first + first_count, ByEstimate);
    std::sort(second, second + second_count, ByEstimate);

    constexpr int kPairs = 2;
    int pair_first[kPairs], pair_second[kPairs];
    int64 pair_estimate[kPairs];
    int pairs = 0;
    for (int i = 0; i < first_count; ++i)
    {
        if (pairs == kPairs && first[i].estimate + second[0].estimate >= pair_estimate[kPairs - 1])
            break;
        for (int k = 0; k < second_count; ++k)
        {
            const int64 estimate = first[i].estimate + second[k].estimate;
            if (pairs == kPairs && estimate >= pair_estimate[kPairs - 1])
                break;
            if (!DifferenceFits(first[i].code, second[k].code))
                continue;
            int at = pairs < kPairs ? pairs++ : kPairs - 1;
            while (at > 0 && pair_estimate[at - 1] > estimate)
            {
                pair_first[at] = pair_first[at - 1];
                pair_second[at] = pair_second[at - 1];
                pair_estimate[at] = pair_estimate[at - 1];
                --at;
            }
            pair_first[at] = i;
            pair_second[at] = k;
            pair_estimate[at] = estimate;
        }
    }

    int64 best = kNoError;
    auto try_pair = [&](const int* code1, const int* code2)
    {
        half_fit a{}, b{};
        a.error = kNoError;
        b.error = kNoError;
        FitTables(px, first_half, code1, 5, a);
        FitTables(px, second_half, code2, 5, b);
        if (a.error + b.error < best)
        {
            best = a.error + b.error;
            fit1 = a;
            fit2 = b;
        }
    };

    for (int p = 0; p < pairs; ++p)
        try_pair(first[pair_first[p]].code, second[pair_second[p]].code);
    if (pairs == 0)
    {
        int moved[3];
        for (int ch = 0; ch < 3; ++ch)
            moved[ch] = std::clamp(second[0].code[ch], first[0].code[ch] - 4, first[0].code[ch] + 3);
        try_pair(first[0].code, moved);
        for (int ch = 0; ch < 3; ++ch)
            moved[ch] = std::clamp(first[0].code[ch], second[0].code[ch] - 3, second[0].code[ch] + 4);
        try_pair(moved, second[0].code);
    }
    if (near_limits && best < kNoError)
    {
        ClimbBase(px, first_half, 5, fit1, [&fit2](const int* code) { return DifferenceFits(code, fit2.code); });
        ClimbBase(px, second_half, 5, fit2, [&fit1](const int* code) { return DifferenceFits(fit1.code, code); });
    }
}

// ---------------------------------------------------------------------------------------------
// Bit layout

// The mode a decoder reads from a block: 0 individual, 1 differential, 2 T, 3 H, 4 planar. A
// differential base whose 3-bit difference leaves 0..31 selects T (red), H (green) or planar (blue).
int ModeOf(uint64 bits)
{
    if (((bits >> 33) & 1) == 0)
        return 0;
    auto overflows = [bits](int shift)
    {
        const int base = int((bits >> (shift + 3)) & 31);
        int d = int((bits >> shift) & 7);
        if (d >= 4)
            d -= 8;
        return base + d < 0 || base + d > 31;
    };
    if (overflows(56))
        return 2;
    if (overflows(48))
        return 3;
    if (overflows(40))
        return 4;
    return 1;
}

// Sets the listed unused bits so that the block reads as the wanted mode; every mode has such a
// setting.
uint64 SetModeBits(uint64 bits, const int* free_bits, int count, int mode)
{
    for (int combination = 0; combination < (1 << count); ++combination)
    {
        uint64 b = bits;
        for (int i = 0; i < count; ++i)
            if ((combination >> i) & 1)
                b |= uint64(1) << free_bits[i];
            else
                b &= ~(uint64(1) << free_bits[i]);
        if (ModeOf(b) == mode)
            return b;
    }
    return bits;
}

// Pixel indices: msb at bit 16 + j, lsb at bit j.
uint64 IndexBits(const int* index, int count, const uint8* sel)
{
    uint64 bits = 0;
    for (int n = 0; n < count; ++n)
    {
        const int j = index[n];
        bits |= uint64(sel[n] >> 1) << (16 + j);
        bits |= uint64(sel[n] & 1) << j;
    }
    return bits;
}

uint64 PackHalves(bool differential, int flip, const half_fit& a, const half_fit& b)
{
    uint64 hi = 0;
    if (!differential)
    {
        hi |= uint64(a.code[0]) << 28 | uint64(b.code[0]) << 24 | uint64(a.code[1]) << 20 | uint64(b.code[1]) << 16 |
              uint64(a.code[2]) << 12 | uint64(b.code[2]) << 8;
    }
    else
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            const int shift = 27 - 8 * ch;
            hi |= uint64(a.code[ch]) << shift;
            hi |= uint64((b.code[ch] - a.code[ch]) & 7) << (shift - 3);
        }
        hi |= 2;
    }
    hi |= uint64(a.table) << 5 | uint64(b.table) << 2 | uint64(flip);
    return hi << 32 | IndexBits(kHalves[flip * 2], 8, a.sel) | IndexBits(kHalves[flip * 2 + 1], 8, b.sel);
}

struct planar_fit
{
    int o[3], h[3], v[3];  // codes: 6, 7, 6 bits for red, green, blue
    int64 error;
};

uint64 PackPlanar(const planar_fit& f)
{
    uint64 bits = 0;
    bits |= uint64(f.o[0]) << 57;
    bits |= uint64(f.o[1] >> 6) << 56 | uint64(f.o[1] & 63) << 49;
    bits |= uint64(f.o[2] >> 5) << 48 | uint64((f.o[2] >> 3) & 3) << 43 | uint64(f.o[2] & 7) << 39;
    bits |= uint64(f.h[0] >> 1) << 34 | uint64(1) << 33 | uint64(f.h[0] & 1) << 32;
    bits |= uint64(f.h[1]) << 25 | uint64(f.h[2]) << 19;
    bits |= uint64(f.v[0]) << 13 | uint64(f.v[1]) << 6 | uint64(f.v[2]);
    static const int kFree[6] = {63, 55, 47, 46, 45, 42};
    return SetModeBits(bits, kFree, 6, 4);
}

struct two_colour_fit
{
    int c1[3], c2[3];  // 4-bit codes
    int distance;
    int64 error;
    uint8 sel[16];
};

uint64 PackT(const two_colour_fit& f)
{
    uint64 bits = 0;
    bits |= uint64(f.c1[0] >> 2) << 59 | uint64(f.c1[0] & 3) << 56;
    bits |= uint64(f.c1[1]) << 52 | uint64(f.c1[2]) << 48;
    bits |= uint64(f.c2[0]) << 44 | uint64(f.c2[1]) << 40 | uint64(f.c2[2]) << 36;
    bits |= uint64(f.distance >> 1) << 34 | uint64(1) << 33 | uint64(f.distance & 1) << 32;
    bits |= IndexBits(kAllPixels, 16, f.sel);
    static const int kFree[4] = {63, 62, 61, 58};
    return SetModeBits(bits, kFree, 4, 2);
}

int Rgb444(const int* c) { return (c[0] << 8) | (c[1] << 4) | c[2]; }

// The lowest distance bit is not stored: it is 1 when the first colour (as a 12-bit number) is not
// below the second. The colours are swapped, with their pixel choices, to match.
uint64 PackH(const two_colour_fit& f)
{
    const int* c1 = f.c1;
    const int* c2 = f.c2;
    uint8 sel[16];
    std::memcpy(sel, f.sel, sizeof sel);
    if ((Rgb444(c1) >= Rgb444(c2)) != ((f.distance & 1) != 0))
    {
        std::swap(c1, c2);
        for (uint8& s : sel)
            s ^= 2;
    }
    uint64 bits = 0;
    bits |= uint64(c1[0]) << 59 | uint64(c1[1] >> 1) << 56 | uint64(c1[1] & 1) << 52;
    bits |= uint64(c1[2] >> 3) << 51 | uint64(c1[2] & 7) << 47;
    bits |= uint64(c2[0]) << 43 | uint64(c2[1]) << 39 | uint64(c2[2]) << 35;
    bits |= uint64(f.distance >> 2) << 34 | uint64(1) << 33 | uint64((f.distance >> 1) & 1) << 32;
    bits |= IndexBits(kAllPixels, 16, sel);
    static const int kFree[5] = {63, 55, 54, 53, 50};
    return SetModeBits(bits, kFree, 5, 3);
}

// ---------------------------------------------------------------------------------------------
// Planar mode

typedef int32 int_lanes __attribute__((vector_size(16)));

// Planar error of one channel; value holds the 16 pixels in column order, four per lane group
// (x fixed, y = 0..3).
int64 PlanarChannelError(const lanes* value, int o, int h, int v)
{
    const int dv = v - o;
    const int_lanes step = {0, dv, 2 * dv, 3 * dv};
    lanes sum = Broadcast(0.0f);
    for (int x = 0; x < 4; ++x)
    {
        const int start = x * (h - o) + 4 * o + 2;
        int_lanes r = (int_lanes{start, start, start, start} + step) >> 2;
        r = r < 0 ? int_lanes{0, 0, 0, 0} : r;
        r = r > 255 ? int_lanes{255, 255, 255, 255} : r;
        const lanes d = __builtin_convertvector(r, lanes) - value[x];
        sum += d * d;
    }
    return int64(sum[0] + sum[1] + sum[2] + sum[3]);
}

planar_fit FitPlanar(const block_pixels& px)
{
    static const int kBits[3] = {6, 7, 6};
    const tables& t = Tables();
    planar_fit fit{};
    for (int ch = 0; ch < 3; ++ch)
    {
        const int bits = kBits[ch];
        float corner[3] = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 16; ++j)
                corner[k] += t.planar[k][j] * float(px.c[ch][j]);
        int code[3];
        for (int k = 0; k < 3; ++k)
            code[k] = t.nearest[bits][ToByte(corner[k])];
        int64 best = PlanarChannelError(px.all[ch], Expand(code[0], bits), Expand(code[1], bits), Expand(code[2], bits));
        // Walk to the best neighbour of the three codes until none is better.
        const int top = (1 << bits) - 1;
        for (int round = 0; round < 8 && best > 0; ++round)
        {
            int best_code[3] = {code[0], code[1], code[2]};
            for (int d0 = -1; d0 <= 1; ++d0)
                for (int d1 = -1; d1 <= 1; ++d1)
                    for (int d2 = -1; d2 <= 1; ++d2)
                    {
                        const int c0 = code[0] + d0, c1 = code[1] + d1, c2 = code[2] + d2;
                        if ((d0 | d1 | d2) == 0 || c0 < 0 || c1 < 0 || c2 < 0 || c0 > top || c1 > top || c2 > top)
                            continue;
                        const int64 e =
                            PlanarChannelError(px.all[ch], Expand(c0, bits), Expand(c1, bits), Expand(c2, bits));
                        if (e < best)
                        {
                            best = e;
                            best_code[0] = c0;
                            best_code[1] = c1;
                            best_code[2] = c2;
                        }
                    }
            if (best_code[0] == code[0] && best_code[1] == code[1] && best_code[2] == code[2])
                break;
            std::memcpy(code, best_code, sizeof code);
        }
        fit.o[ch] = code[0];
        fit.h[ch] = code[1];
        fit.v[ch] = code[2];
        fit.error += best;
    }
    return fit;
}

// ---------------------------------------------------------------------------------------------
// T and H modes

void TColours(const int* c1, const int* c2, int distance, int colour[4][3])
{
    const int d = kDistances[distance];
    for (int ch = 0; ch < 3; ++ch)
    {
        const int e1 = Expand(c1[ch], 4), e2 = Expand(c2[ch], 4);
        colour[0][ch] = e1;
        colour[1][ch] = Clamp255(e2 + d);
        colour[2][ch] = e2;
        colour[3][ch] = Clamp255(e2 - d);
    }
}

void HColours(const int* c1, const int* c2, int distance, int colour[4][3])
{
    const int d = kDistances[distance];
    for (int ch = 0; ch < 3; ++ch)
    {
        const int e1 = Expand(c1[ch], 4), e2 = Expand(c2[ch], 4);
        colour[0][ch] = Clamp255(e1 + d);
        colour[1][ch] = Clamp255(e1 - d);
        colour[2][ch] = Clamp255(e2 + d);
        colour[3][ch] = Clamp255(e2 - d);
    }
}

// Tries one T or H setting; keeps it in fit when better.
bool TryTwoColour(const block_pixels& px, bool h_mode, const int* c1, const int* c2, int distance,
                  two_colour_fit& fit)
{
    // Equal H colours cannot give an even distance (the lowest bit reads as 1).
    if (h_mode && Rgb444(c1) == Rgb444(c2) && (distance & 1) == 0)
        return false;
    int colour[4][3];
    if (h_mode)
        HColours(c1, c2, distance, colour);
    else
        TColours(c1, c2, distance, colour);
    const int64 e = NearestColourError(px.all, colour);
    if (e >= fit.error)
        return false;
    fit.error = e;
    fit.distance = distance;
    std::memcpy(fit.c1, c1, sizeof fit.c1);
    std::memcpy(fit.c2, c2, sizeof fit.c2);
    ChooseColours(px, kAllPixels, 16, colour, fit.sel);
    return true;
}

int NearestDistance(float spread)
{
    int best = 0;
    for (int i = 1; i < 8; ++i)
        if (std::fabs(float(kDistances[i]) - spread) < std::fabs(float(kDistances[best]) - spread))
            best = i;
    return best;
}

void Quantise4(const float* mean, int* code)
{
    const uint8* nearest = Tables().nearest[4];
    for (int ch = 0; ch < 3; ++ch)
        code[ch] = nearest[ToByte(mean[ch])];
}

// Two groups along the block's principal axis, every split point; each group's mean colour and
// brightness spread give the colours and distances tried.
void SearchTwoColour(const block_pixels& px, two_colour_fit& t_fit, two_colour_fit& h_fit)
{
    float mean[3] = {0.0f, 0.0f, 0.0f};
    for (int ch = 0; ch < 3; ++ch)
    {
        for (int j = 0; j < 16; ++j)
            mean[ch] += float(px.c[ch][j]);
        mean[ch] /= 16.0f;
    }
    float cov[3][3] = {};
    for (int j = 0; j < 16; ++j)
    {
        float d[3];
        for (int ch = 0; ch < 3; ++ch)
            d[ch] = float(px.c[ch][j]) - mean[ch];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                cov[a][b] += d[a] * d[b];
    }
    float axis[3] = {1.0f, 1.0f, 1.0f};
    for (int step = 0; step < 8; ++step)
    {
        float next[3];
        for (int a = 0; a < 3; ++a)
            next[a] = cov[a][0] * axis[0] + cov[a][1] * axis[1] + cov[a][2] * axis[2];
        const float length = std::max(std::fabs(next[0]), std::max(std::fabs(next[1]), std::fabs(next[2])));
        if (!(length > 1e-6f))
            break;
        for (int a = 0; a < 3; ++a)
            axis[a] = next[a] / length;
    }
    float projection[16];
    int order[16];
    for (int j = 0; j < 16; ++j)
    {
        projection[j] = 0.0f;
        for (int ch = 0; ch < 3; ++ch)
            projection[j] += (float(px.c[ch][j]) - mean[ch]) * axis[ch];
        order[j] = j;
    }
    std::sort(order, order + 16, [&](int a, int b) { return projection[a] < projection[b]; });

    for (int split = 1; split < 16; ++split)
    {
        float group_mean[2][3] = {};
        float group_lum[2] = {0.0f, 0.0f};
        const int size[2] = {split, 16 - split};
        for (int n = 0; n < 16; ++n)
        {
            const int g = n < split ? 0 : 1;
            for (int ch = 0; ch < 3; ++ch)
                group_mean[g][ch] += float(px.c[ch][order[n]]);
        }
        for (int g = 0; g < 2; ++g)
        {
            for (int ch = 0; ch < 3; ++ch)
                group_mean[g][ch] /= float(size[g]);
            group_lum[g] = group_mean[g][0] + group_mean[g][1] + group_mean[g][2];
        }
        float spread[2] = {0.0f, 0.0f};
        for (int n = 0; n < 16; ++n)
        {
            const int g = n < split ? 0 : 1;
            const int j = order[n];
            spread[g] += std::fabs(float(px.c[0][j] + px.c[1][j] + px.c[2][j]) - group_lum[g]);
        }
        spread[0] /= 3.0f * float(size[0]);
        spread[1] /= 3.0f * float(size[1]);

        int code[2][3];
        Quantise4(group_mean[0], code[0]);
        Quantise4(group_mean[1], code[1]);

        const int h_distance = NearestDistance((spread[0] * float(size[0]) + spread[1] * float(size[1])) / 16.0f);
        for (int d = std::max(0, h_distance - 1); d <= std::min(7, h_distance + 1); ++d)
            TryTwoColour(px, true, code[0], code[1], d, h_fit);
        for (int single = 0; single < 2; ++single)
        {
            const int triple = 1 - single;
            const int t_distance = NearestDistance(1.5f * spread[triple]);
            for (int d = std::max(0, t_distance - 1); d <= std::min(7, t_distance + 1); ++d)
                TryTwoColour(px, false, code[single], code[triple], d, t_fit);
        }
    }
}

// Least-squares colours for the current pixel choices at every distance, then single steps of each
// colour code and of the distance, until nothing improves.
void RefineTwoColour(const block_pixels& px, bool h_mode, two_colour_fit& fit)
{
    if (fit.error >= kNoError)
        return;
    for (int iteration = 0; iteration < 3; ++iteration)
    {
        bool improved = false;
        const two_colour_fit start = fit;
        for (int distance = 0; distance < 8; ++distance)
        {
            const int d = kDistances[distance];
            float sum[2][3] = {};
            int count[2] = {0, 0};
            for (int j = 0; j < 16; ++j)
            {
                const int s = start.sel[j];
                int group, offset;
                if (h_mode)
                {
                    group = s >> 1;
                    offset = (s & 1) ? -d : d;
                }
                else
                {
                    group = s == 0 ? 0 : 1;
                    offset = s == 1 ? d : (s == 3 ? -d : 0);
                }
                ++count[group];
                for (int ch = 0; ch < 3; ++ch)
                    sum[group][ch] += float(px.c[ch][j] - offset);
            }
            int code[2][3];
            std::memcpy(code[0], start.c1, sizeof code[0]);
            std::memcpy(code[1], start.c2, sizeof code[1]);
            for (int g = 0; g < 2; ++g)
                if (count[g] > 0)
                {
                    for (int ch = 0; ch < 3; ++ch)
                        sum[g][ch] /= float(count[g]);
                    Quantise4(sum[g], code[g]);
                }
            improved |= TryTwoColour(px, h_mode, code[0], code[1], distance, fit);
        }
        for (int round = 0; round < 6; ++round)
        {
            bool moved = false;
            const two_colour_fit here = fit;
            for (int component = 0; component < 6; ++component)
                for (int step = -1; step <= 1; step += 2)
                {
                    int c[2][3];
                    std::memcpy(c[0], here.c1, sizeof c[0]);
                    std::memcpy(c[1], here.c2, sizeof c[1]);
                    int& value = c[component / 3][component % 3];
                    value += step;
                    if (value < 0 || value > 15)
                        continue;
                    moved |= TryTwoColour(px, h_mode, c[0], c[1], here.distance, fit);
                }
            for (int step = -1; step <= 1; step += 2)
            {
                const int distance = here.distance + step;
                if (distance >= 0 && distance < 8)
                    moved |= TryTwoColour(px, h_mode, here.c1, here.c2, distance, fit);
            }
            improved |= moved;
            if (!moved)
                break;
        }
        if (!improved)
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Blocks

uint64 EncodeColourBlock(const block_pixels& px)
{
    uint64 best_bits = 0;
    int64 best = kNoError;

    const planar_fit planar = FitPlanar(px);
    best = planar.error;
    best_bits = PackPlanar(planar);

    if (best > 0)
    {
        half_stats stats[4];
        line_point line4[4][kMaxLinePoints], line5[4][kMaxLinePoints];
        int count4[4], count5[4];
        for (int h = 0; h < 4; ++h)
        {
            stats[h] = MakeHalfStats(px, kHalves[h]);
            count4[h] = TraceGreyLine(px, h, stats[h], 4, line4[h]);
            count5[h] = TraceGreyLine(px, h, stats[h], 5, line5[h]);
        }
        for (int flip = 0; flip < 2 && best > 0; ++flip)
        {
            const int first = flip * 2, second = flip * 2 + 1;
            half_fit a{}, b{};
            a.error = b.error = kNoError;
            FitDifferential(px, first, second, stats[first].near_limits || stats[second].near_limits, line5[first],
                            count5[first], line5[second],
                            count5[second], a, b);
            if (a.error + b.error < best)
            {
                best = a.error + b.error;
                best_bits = PackHalves(true, flip, a, b);
            }
            a = FitIndividual(px, first, stats[first].near_limits, line4[first], count4[first]);
            b = FitIndividual(px, second, stats[second].near_limits, line4[second], count4[second]);
            if (a.error + b.error < best)
            {
                best = a.error + b.error;
                best_bits = PackHalves(false, flip, a, b);
            }
        }
    }

    if (best > kTwoColourSearchFrom)
    {
        two_colour_fit t_fit{}, h_fit{};
        t_fit.error = kNoError;
        h_fit.error = kNoError;
        SearchTwoColour(px, t_fit, h_fit);
        // The refinement starts from the best partition found, even one not yet better than best.
        RefineTwoColour(px, false, t_fit);
        RefineTwoColour(px, true, h_fit);
        if (t_fit.error < best)
        {
            best = t_fit.error;
            best_bits = PackT(t_fit);
        }
        if (h_fit.error < best)
        {
            best = h_fit.error;
            best_bits = PackH(h_fit);
        }
    }
    return best_bits;
}

// Squared error of 16 alpha values each taking the nearest of eight values; stops once it reaches
// limit.
int64 NearestAlphaError(const lanes (&alpha)[4], const int* value, int64 limit)
{
    lanes sum = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int v = 0; v < 4; ++v)
    {
        if (v == 2 && int64(sum[0] + sum[1] + sum[2] + sum[3]) >= limit)
            break;
        lanes best = alpha[v] - float(value[0]);
        best = best * best;
        for (int k = 1; k < 8; ++k)
        {
            const lanes d = alpha[v] - float(value[k]);
            const lanes e = d * d;
            best = e < best ? e : best;
        }
        sum += best;
    }
    return int64(sum[0] + sum[1] + sum[2] + sum[3]);
}

// EAC alpha: for every table, each pair of its modifiers is tried as the one that reaches the
// lowest and the highest alpha of the block (which fixes multiplier and base); the best settings
// then move to the least-squares base of the pixels' choices.
void EncodeAlphaBlock(const int* alpha, uint8* out)
{
    int low = 255, high = 0;
    lanes lanes_alpha[4];
    for (int j = 0; j < 16; ++j)
    {
        low = std::min(low, alpha[j]);
        high = std::max(high, alpha[j]);
        lanes_alpha[j / 4][j % 4] = float(alpha[j]);
    }
    int best_base = low, best_multiplier = 1, best_table = 13;
    if (low != high)
    {
        int64 best = kNoError;
        auto evaluate = [&](int t, int multiplier, int base)
        {
            base = std::clamp(base, 0, 255);
            int value[8];
            for (int k = 0; k < 8; ++k)
                value[k] = Clamp255(base + multiplier * kAlphaModifiers[t][k]);
            const int64 e = NearestAlphaError(lanes_alpha, value, best);
            if (e < best)
            {
                best = e;
                best_base = base;
                best_multiplier = multiplier;
                best_table = t;
            }
        };
        const int range = high - low;
        const tables& tab = Tables();
        // Extreme modifiers on the ends of the range, with the multipliers around the fitting one.
        for (int t = 0; t < 16 && best > 0; ++t)
        {
            const int* sorted = tab.alpha_sorted[t];
            const int span = sorted[7] - sorted[0];
            const int lowest = std::max(1, range / span - 1), highest = std::min(15, (range + span - 1) / span + 2);
            for (int multiplier = lowest; multiplier <= highest; ++multiplier)
            {
                const int centre = int(FloorDiv(low + high - (sorted[0] + sorted[7]) * multiplier + 1, 2));
                for (int base = centre - 1; base <= centre + 1; ++base)
                    evaluate(t, multiplier, base);
            }
        }
        // Blocks still off by more than about 1.5 per pixel (typically a few distinct levels) try every
        // pair of modifiers on the ends of the range.
        if (best > 16 * 2)
            for (int t = 0; t < 16 && best > 0; ++t)
            {
                const int* sorted = tab.alpha_sorted[t];
                int previous_multiplier = 0, previous_base = -1;
                for (int i = 0; i < 7; ++i)
                    for (int k = i + 1; k < 8; ++k)
                    {
                        const int span = sorted[k] - sorted[i];
                        const int multiplier = std::clamp((2 * range + span) / (2 * span), 1, 15);
                        // Base halfway between the ones that put the pair on low and on high.
                        const int base = int(FloorDiv(low + high - multiplier * (sorted[i] + sorted[k]) + 1, 2));
                        if (multiplier == previous_multiplier && base == previous_base)
                            continue;
                        previous_multiplier = multiplier;
                        previous_base = base;
                        evaluate(t, multiplier, base);
                    }
            }
        // Least-squares base for the best setting's pixel choices, and its neighbours.
        int value[8];
        for (int k = 0; k < 8; ++k)
            value[k] = Clamp255(best_base + best_multiplier * kAlphaModifiers[best_table][k]);
        int sum = 0;
        for (int j = 0; j < 16; ++j)
        {
            int pixel_k = 0;
            for (int k = 1; k < 8; ++k)
                if (Absolute(value[k] - alpha[j]) < Absolute(value[pixel_k] - alpha[j]))
                    pixel_k = k;
            sum += alpha[j] - best_multiplier * kAlphaModifiers[best_table][pixel_k];
        }
        const int centre = int(FloorDiv(sum + 8, 16));
        const int table = best_table, multiplier = best_multiplier;
        for (int base = centre - 1; base <= centre + 1; ++base)
            evaluate(table, multiplier, base);
    }
    int value[8];
    for (int k = 0; k < 8; ++k)
        value[k] = Clamp255(best_base + best_multiplier * kAlphaModifiers[best_table][k]);
    uint64 bits = uint64(best_base) << 56 | uint64(best_multiplier) << 52 | uint64(best_table) << 48;
    for (int j = 0; j < 16; ++j)
    {
        int pixel_k = 0;
        for (int k = 1; k < 8; ++k)
            if (Absolute(value[k] - alpha[j]) < Absolute(value[pixel_k] - alpha[j]))
                pixel_k = k;
        bits |= uint64(pixel_k) << (45 - 3 * j);
    }
    for (int i = 0; i < 8; ++i)
        out[i] = uint8(bits >> (56 - 8 * i));
}

// Rows of blocks go to the threads one at a time, so that slow rows (edges, detail) do not leave the
// other threads idle.
template <typename F>
void ForEachBlockRow(int rows, const F& f)
{
    zvsysthread::ParallelForDynamic(uint64(std::max(rows, 0)), 0, [&](uint64 row) { f(int(row)); });
}

// Pixel column or row read for position i of a side n padded to whole blocks: a side of 2 repeats
// both pixels, others repeat their last one.
inline int SourceIndex(int i, int n) { return n == 2 ? (i & 1) : std::min(i, n - 1); }

bool EncodeLevel(const uint8* pixels, int channels, int width, int height, bool alpha, uint8* out)
{
    if (pixels == nullptr || out == nullptr || width < 1 || height < 1 || (channels != 3 && channels != 4))
        return false;
    // The level's byte count must fit the 32 bits LevelSize gives it in.
    if (uint64((int64(width) + 3) / 4) * uint64((int64(height) + 3) / 4) * 16u > 0xFFFFFFFFu)
        return false;
    Tables();
    const int blocks_x = (width + 3) / 4, blocks_y = (height + 3) / 4;
    const int block_bytes = alpha ? 16 : 8;
    ForEachBlockRow(blocks_y,
                             [&](int by)
                             {
                                 for (int bx = 0; bx < blocks_x; ++bx)
                                 {
                                     block_pixels px;
                                     int a[16];
                                     for (int y = 0; y < 4; ++y)
                                     {
                                         const int sy = SourceIndex(by * 4 + y, height);
                                         for (int x = 0; x < 4; ++x)
                                         {
                                             const int sx = SourceIndex(bx * 4 + x, width);
                                             const uint8* p = pixels + (size_t(sy) * size_t(width) + size_t(sx)) *
                                                                           size_t(channels);
                                             const int j = x * 4 + y;
                                             px.c[0][j] = p[0];
                                             px.c[1][j] = p[1];
                                             px.c[2][j] = p[2];
                                             a[j] = channels == 4 ? p[3] : 255;
                                         }
                                     }
                                     FillLanes(px);
                                     uint8* block = out + (size_t(by) * size_t(blocks_x) + size_t(bx)) * size_t(block_bytes);
                                     if (alpha)
                                     {
                                         EncodeAlphaBlock(a, block);
                                         block += 8;
                                     }
                                     const uint64 bits = EncodeColourBlock(px);
                                     for (int i = 0; i < 8; ++i)
                                         block[i] = uint8(bits >> (56 - 8 * i));
                                 }
                             });
    return true;
}
}  // namespace

uint32 zvetc2::LevelSize(int width, int height, bool alpha)
{
    if (width < 1 || height < 1)
        return 0;
    return uint32((int64(width) + 3) / 4) * uint32((int64(height) + 3) / 4) * (alpha ? 16u : 8u);
}

bool zvetc2::EncodeRgb8(const uint8* rgb_or_rgba, int channels, int width, int height, uint8* out)
{
    return EncodeLevel(rgb_or_rgba, channels, width, height, false, out);
}

bool zvetc2::EncodeRgba8(const uint8* rgb_or_rgba, int channels, int width, int height, uint8* out)
{
    return EncodeLevel(rgb_or_rgba, channels, width, height, true, out);
}
