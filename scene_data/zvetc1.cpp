/*
 * Encodes 4 x 4 RGB blocks into 8-byte ETC1 blocks and builds an ETC1 mip chain from an image. Two
 * tables back the search: a compile-time list of the exact (mode, table, selector, base)
 * combinations for each byte value, and a table of the nearest base per row and value, built once
 * by InitTables, which each entry point that reads it calls first. PackBlock gives solid blocks an
 * exact-candidate search. Other blocks try both flips in both modes, and zvetc1_optimizer solves
 * each subblock by scanning bases around the mean colour and re-centring each one that improves.
 * CompressEtc1 pads and halves the levels and packs block rows in parallel.
 */
#include "scene_data/zvetc1.h"

#include "foundation/zvlog.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// The ETC1 intensity modifier tables, each in ascending order (selectors 0 to 3).
constexpr int32 kModifiers[8][4] = {
    {-8, -2, 2, 8},       {-17, -5, 5, 17},     {-29, -9, 9, 29},     {-42, -13, 13, 42},
    {-60, -18, 18, 60},   {-80, -24, 24, 80},   {-106, -33, 33, 106}, {-183, -47, 47, 183},
};
// Maps a selector, which counts modifiers in ascending order, to the 2-bit pixel index ETC1
// stores: the most negative modifier is index 3 and the largest is index 1.
constexpr int32 kSelectorToIndex[4] = {3, 2, 0, 1};
// Ends each candidate list; no packed entry can reach it, as rows stay below 64 and m below 32.
constexpr uint16 kEndOfList = 65535;
// The two ends of the byte range have 32 exact candidates (checked below), so each list needs 33
// slots with its terminator.
constexpr int32 kMaxCandidates = 32;
constexpr uint64 kNoError = UINT64_MAX;
// 1/255 in single precision.
constexpr float32 kInverse255 = 0.003921569f;
static_assert(kInverse255 == 1.0f / 255.0f, "the scale is 1/255 in single precision");

constexpr int32 ClampByte(int32 v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Mode 1 bases are 5 bits widened by copying the top bits down (31 gives 255); mode 0 bases are 4
// bits times 17 (15 gives 255).
constexpr int32 ExpandBase(int32 mode, int32 m) { return mode == 1 ? (m << 3) | (m >> 2) : m * 17; }
constexpr int32 LimitOf(int32 mode) { return mode == 1 ? 31 : 15; }
// The sum is clamped, so many different bases can decode to 0 or 255.
constexpr int32 ReconstructValue(int32 mode, int32 table, int32 selector, int32 m)
{
    return ClampByte(ExpandBase(mode, m) + kModifiers[table][selector]);
}

// For every value, the (row, m) pairs that reconstruct it exactly: per mode and table the smallest
// m of each selector, ordered by m, then by selector.
struct candidate_lists
{
    // Each entry packs the row (mode + 2 * table + 16 * selector, 0 to 63) in the low byte and the
    // base m in the high byte.
    uint16 list[256][kMaxCandidates + 1] = {};
};

constexpr candidate_lists BuildCandidateLists()
{
    candidate_lists lists;
    for (int32 h = 0; h < 256; ++h)
    {
        int32 n = 0;
        for (int32 mode = 0; mode < 2; ++mode)
        {
            for (int32 table = 0; table < 8; ++table)
            {
                int32 ms[4] = {};
                int32 sels[4] = {};
                int32 found = 0;
                for (int32 selector = 0; selector < 4; ++selector)
                {
                    // m rises, so the break below keeps only the smallest m of each selector.
                    for (int32 m = 0; m <= LimitOf(mode); ++m)
                    {
                        if (ReconstructValue(mode, table, selector, m) == h)
                        {
                            // Insert ordered by m, then selector (selectors arrive ascending).
                            int32 at = found;
                            while (at > 0 && ms[at - 1] > m)
                            {
                                ms[at] = ms[at - 1];
                                sels[at] = sels[at - 1];
                                --at;
                            }
                            ms[at] = m;
                            sels[at] = selector;
                            ++found;
                            break;
                        }
                    }
                }
                for (int32 i = 0; i < found; ++i)
                {
                    // Example: mode 1, table 2 and selector 3 give row 1 + 4 + 48 = 53.
                    const int32 row = mode + 2 * table + 16 * sels[i];
                    lists.list[h][n++] = uint16(row | (ms[i] << 8));
                }
            }
        }
        lists.list[h][n] = kEndOfList;
    }
    return lists;
}

constexpr candidate_lists kCandidates = BuildCandidateLists();

constexpr int32 LongestList(int32 first, int32 last)
{
    int32 longest = 0;
    for (int32 h = first; h <= last; ++h)
    {
        int32 n = 0;
        while (kCandidates.list[h][n] != kEndOfList)
            ++n;
        longest = n > longest ? n : longest;
    }
    return longest;
}
static_assert(LongestList(1, 254) == 10, "inner values have at most 10 exact candidates");
static_assert(LongestList(0, 0) == 32 && LongestList(255, 255) == 32, "the ends have 32 candidates");

// For each row and value: the base m whose reconstruction is nearest in the low byte, and that
// distance in the high byte. Ties keep the smaller m.
uint16 g_nearest[64][256];
std::once_flag g_tables_once;

void BuildNearestTable()
{
    for (int32 row = 0; row < 64; ++row)
    {
        const int32 mode = row & 1;
        const int32 table = (row >> 1) & 7;
        const int32 selector = row >> 4;
        for (int32 v = 0; v < 256; ++v)
        {
            int32 best_m = 0;
            int32 best_distance = 256;
            for (int32 m = 0; m <= LimitOf(mode); ++m)
            {
                const int32 distance = std::abs(ReconstructValue(mode, table, selector, m) - v);
                if (distance < best_distance)
                {
                    best_distance = distance;
                    best_m = m;
                }
            }
            g_nearest[row][v] = uint16(best_m | (best_distance << 8));
        }
    }
}

struct solid_choice
{
    uint64 error = kNoError;
    int32 row = 0;
    uint8 base[3] = {};
};

// The signed 3-bit delta of differential mode reaches from -4 to 3 around the first subblock's
// base.
bool WithinDelta(int32 value, int32 reference)
{
    const int32 d = value - reference;
    return d >= -4 && d <= 3;
}

// The exact-candidate search for one colour. required_mode < 0 accepts both modes.
solid_choice SearchSolid(const uint8* colour, int32 required_mode, const uint8* reference)
{
    static constexpr int32 kOthers[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    solid_choice best;
    // Each channel in turn is matched exactly for a value t within one of its own, while the other
    // two take the nearest base the same row offers. The error is for one pixel, summed over the
    // three channels.
    for (int32 p = 0; p < 3; ++p)
    {
        const int32 v = colour[p];
        const int32 q1 = kOthers[p][0];
        const int32 q2 = kOthers[p][1];
        for (int32 t = std::max(0, v - 1); t <= std::min(255, v + 1); ++t)
        {
            for (const uint16* c = kCandidates.list[t]; *c != kEndOfList; ++c)
            {
                const int32 row = *c & 0xFF;
                const int32 m = *c >> 8;
                if (required_mode >= 0 && (row & 1) != required_mode)
                    continue;
                const uint16 e1 = g_nearest[row][colour[q1]];
                const uint16 e2 = g_nearest[row][colour[q2]];
                // With a reference, all three bases must lie within the differential delta of it,
                // or the candidate is dropped.
                if (reference && (!WithinDelta(m, reference[p]) || !WithinDelta(e1 & 0xFF, reference[q1]) ||
                                  !WithinDelta(e2 & 0xFF, reference[q2])))
                    continue;
                const int32 d1 = e1 >> 8;
                const int32 d2 = e2 >> 8;
                // Example: t one off the first channel and the other two channels 2 and 1 off give
                // 1 + 4 + 1 = 6.
                const uint64 error = uint64((t - v) * (t - v) + d1 * d1 + d2 * d2);
                if (error < best.error)
                {
                    best.error = error;
                    best.row = row;
                    best.base[p] = uint8(m);
                    best.base[q1] = uint8(e1 & 0xFF);
                    best.base[q2] = uint8(e2 & 0xFF);
                    // A zero error cannot be beaten, so the search stops.
                    if (error == 0)
                        return best;
                }
            }
        }
    }
    return best;
}

// Position (x, y) in the block of pixel j of subblock s.
void SubblockPixel(int32 flip, int32 s, int32 j, int32& x, int32& y)
{
    // Flip 0 splits the block into left and right halves walked down columns, and flip 1 into top
    // and bottom halves walked along rows: flip 0, s = 1, j = 5 gives x = 3, y = 1.
    if (flip == 0)
    {
        x = 2 * s + j / 4;
        y = j % 4;
    }
    else
    {
        x = j % 4;
        y = 2 * s + j / 4;
    }
}

// The index word goes into bytes 4 to 7, most significant byte first.
void WriteIndices(uint8* block, uint32 word)
{
    block[4] = uint8(word >> 24);
    block[5] = uint8(word >> 16);
    block[6] = uint8(word >> 8);
    block[7] = uint8(word);
}

// Bit k (k = x * 4 + y) holds the index's low bit, bit 16 + k its high bit.
uint32 IndexBits(int32 x, int32 y, int32 selector)
{
    // Pixels are numbered down the columns. Selector 0 maps to index 3 and so sets both bit k and
    // bit 16 + k.
    const int32 k = x * 4 + y;
    const uint32 index = uint32(kSelectorToIndex[selector]);
    return ((index >> 1) << (16 + k)) | ((index & 1) << k);
}
}  // namespace

void zvetc1::InitTables() { std::call_once(g_tables_once, BuildNearestTable); }

int32 zvetc1::Modifier(int32 table, int32 selector) { return kModifiers[table][selector]; }

int32 zvetc1::Reconstruct(int32 mode, int32 table, int32 selector, int32 m)
{
    return ReconstructValue(mode, table, selector, m);
}

uint16 zvetc1::NearestBase(int32 row, int32 value)
{
    InitTables();
    return g_nearest[row][value];
}

const uint16* zvetc1::Candidates(int32 value) { return kCandidates.list[value]; }

int32 zvetc1::SelectorToIndex(int32 selector) { return kSelectorToIndex[selector]; }

// A stable radix sort of indices by one key byte per pass, moving between indices and scratch. The
// result lies in indices after an even number of passes and in scratch after an odd one, so
// callers must use the returned pointer. Keys must fit in the given number of bytes.
uint32* zvetc1::RadixSortIndices(uint32 count, const uint32* keys, uint32* indices, uint32* scratch, uint32 passes)
{
    uint32* from = indices;
    uint32* to = scratch;
    for (uint32 pass = 0; pass < passes; ++pass)
    {
        const uint32 shift = pass * 8;
        uint32 histogram[256] = {};
        for (uint32 i = 0; i < count; ++i)
            ++histogram[(keys[from[i]] >> shift) & 0xFF];
        uint32 offsets[256];
        uint32 sum = 0;
        for (uint32 d = 0; d < 256; ++d)
        {
            offsets[d] = sum;
            sum += histogram[d];
        }
        for (uint32 i = 0; i < count; ++i)
            to[offsets[(keys[from[i]] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

uint64 zvetc1::PackSolidBlock(uint8 r, uint8 g, uint8 b, uint8* block)
{
    InitTables();
    const uint8 colour[3] = {r, g, b};
    const solid_choice choice = SearchSolid(colour, -1, nullptr);
    const int32 mode = choice.row & 1;
    const int32 table = (choice.row >> 1) & 7;
    const int32 selector = choice.row >> 4;
    for (int32 c = 0; c < 3; ++c)
        block[c] = mode == kDifferential ? uint8(choice.base[c] << 3) : uint8(choice.base[c] * 17);
    // The same table code goes to both subblocks, with bit 1 set for differential mode and flip 0.
    block[3] = uint8(table * 32 + table * 4 + (mode == kDifferential ? 2 : 0));
    const uint32 index = uint32(kSelectorToIndex[selector]);
    // Every pixel takes the same index, so each bit plane is all ones or all zeros.
    WriteIndices(block, ((index >> 1) ? 0xFFFF0000u : 0u) | ((index & 1) ? 0x0000FFFFu : 0u));
    // The search error is for one pixel, and all sixteen pixels share it.
    return choice.error * 16;
}

zvetc1_solution zvetc1::PackSolidSubblock(const uint8* colour, int32 mode, const uint8* reference)
{
    InitTables();
    zvetc1_solution solution;
    const solid_choice choice = SearchSolid(colour, mode, reference);
    // A fixed mode and a reference can leave no candidate; the solution is then returned as
    // constructed, not marked valid.
    if (choice.error == kNoError)
        return solution;
    solution.error = choice.error * 8;
    std::memcpy(solution.base, choice.base, 3);
    solution.table = uint8((choice.row >> 1) & 7);
    solution.mode = uint8(mode);
    // The row's selector holds for all eight pixels.
    std::memset(solution.selectors, choice.row >> 4, sizeof(solution.selectors));
    solution.valid = true;
    return solution;
}

uint64 zvetc1::PackBlock(const uint8* pixels, uint8* block)
{
    InitTables();
    bool solid = true;
    // All four bytes are compared, alpha included.
    for (int32 i = 1; i < 16 && solid; ++i)
        solid = std::memcmp(pixels, pixels + 4 * i, 4) == 0;
    if (solid)
        return PackSolidBlock(pixels[0], pixels[1], pixels[2], block);

    static constexpr int32 kFirstDeltas[3] = {-1, 0, 1};
    static constexpr int32 kWideDeltas[4] = {-3, -2, 2, 3};
    // Both flips, each in differential and individual mode.
    static constexpr int32 kLayouts[4][2] = {
        {0, kDifferential}, {0, kIndividual}, {1, kDifferential}, {1, kIndividual}};

    uint64 best_total = kNoError;
    zvetc1_solution best[2];
    int32 best_flip = 0;
    int32 best_mode = kIndividual;
    zvetc1_optimizer optimizer;
    for (const auto& layout : kLayouts)
    {
        const int32 flip = layout[0];
        const int32 mode = layout[1];
        zvetc1_solution solutions[2];
        uint64 total = 0;
        bool complete = true;
        for (int32 s = 0; s < 2 && complete; ++s)
        {
            uint8 sub[32];
            for (int32 j = 0; j < 8; ++j)
            {
                int32 x = 0;
                int32 y = 0;
                SubblockPixel(flip, s, j, x, y);
                std::memcpy(sub + 4 * j, pixels + 4 * (y * 4 + x), 4);
            }
            // In differential mode the second subblock's base must stay within the delta of the
            // first subblock's base.
            const uint8* reference = (s == 1 && mode == kDifferential) ? solutions[0].base : nullptr;

            zvetc1_solution alternative;
            // A uniform subblock also gets the exact-candidate search, kept only when it beats the
            // optimizer. This is not done for the first subblock in differential mode.
            if (s == 1 || mode == kIndividual)
            {
                bool equal = true;
                for (int32 j = 1; j < 8 && equal; ++j)
                    equal = std::memcmp(sub, sub + 4 * j, 4) == 0;
                if (equal)
                    alternative = PackSolidSubblock(sub, mode, reference);
            }

            // A scan one step either side of the mean base comes first. If the error stays above
            // 3000, the wider steps are scanned too, and since Compute keeps the current best, the
            // result can only improve.
            optimizer.Init(sub, mode, kFirstDeltas, 3, reference);
            if (!optimizer.Compute())
            {
                complete = false;
                break;
            }
            if (optimizer.Best().error > 3000)
            {
                optimizer.SetScanDeltas(kWideDeltas, 4);
                if (!optimizer.Compute())
                {
                    complete = false;
                    break;
                }
            }
            solutions[s] = optimizer.Best();
            if (alternative.error < solutions[s].error)
                solutions[s] = alternative;
            total += solutions[s].error;
            // A layout whose partial total already reaches the best total is abandoned.
            if (total >= best_total)
                complete = false;
        }
        if (!complete)
            continue;
        best_total = total;
        best[0] = solutions[0];
        best[1] = solutions[1];
        best_flip = flip;
        best_mode = mode;
    }

    for (int32 c = 0; c < 3; ++c)
    {
        if (best_mode == kDifferential)
        {
            const int32 delta = int32(best[1].base[c]) - int32(best[0].base[c]);
            // The delta is stored as a 3-bit two's complement value: -1 becomes 7.
            block[c] = uint8((best[0].base[c] << 3) | (delta & 7));
        }
        else
        {
            block[c] = uint8((best[0].base[c] << 4) | best[1].base[c]);
        }
    }
    // The table of subblock 0 goes in bits 5 to 7 and that of subblock 1 in bits 2 to 4; bit 1 is
    // the differential flag and bit 0 the flip. Example: tables 3 and 5, differential, flip 1 give
    // 96 + 20 + 2 + 1 = 119.
    block[3] = uint8(best[0].table * 32 + best[1].table * 4 + (best_mode == kDifferential ? 2 : 0) + best_flip);
    uint32 word = 0;
    for (int32 s = 0; s < 2; ++s)
    {
        for (int32 j = 0; j < 8; ++j)
        {
            int32 x = 0;
            int32 y = 0;
            SubblockPixel(best_flip, s, j, x, y);
            word |= IndexBits(x, y, best[s].selectors[j]);
        }
    }
    WriteIndices(block, word);
    // The sum of both subblocks' squared errors.
    return best_total;
}

// ---- zvetc1_optimizer ----

namespace
{
// trunc(value + 0.5) of a non-negative scaled value, clamped to 0..limit; NaN gives 0.
int32 RoundToBase(float32 scaled, int32 limit)
{
    // Example: 15.6 becomes 16.1 and is cut to 16; with a limit of 15, anything at or above 15
    // gives 15.
    const float32 v = scaled + 0.5f;
    if (!(v > 0.0f))
        return 0;
    if (v >= float32(limit))
        return limit;
    return int32(v);
}
}  // namespace

void zvetc1_optimizer::Init(const uint8* source, int32 subblock_mode, const int32* scan_deltas, int32 count,
                            const uint8* reference_base)
{
    zvetc1::InitTables();
    mode = subblock_mode;
    limit = zvetc1::Limit(mode);
    SetScanDeltas(scan_deltas, count);
    has_reference = reference_base != nullptr;
    for (int32 c = 0; c < 3; ++c)
        reference[c] = has_reference ? reference_base[c] : 0;

    uint32 lumas[8];
    uint32 order[8];
    uint32 scratch[8];
    for (int32 c = 0; c < 3; ++c)
    {
        float32 sum = 0.0f;
        for (int32 p = 0; p < 8; ++p)
        {
            pixels[p][c] = source[4 * p + c];
            sum += float32(source[4 * p + c]);
        }
        average[c] = sum * 0.125f;
        // The start base is the mean scaled to the base range and rounded: a mean of 128 with a
        // limit of 31 gives 31 * 128 / 255 = 15.56, so 16.
        start[c] = RoundToBase((float32(limit) * average[c]) * kInverse255, limit);
    }
    for (uint32 p = 0; p < 8; ++p)
    {
        // Luma is the plain channel sum, at most 765, so two radix passes order it fully.
        lumas[p] = uint32(pixels[p][0] + pixels[p][1] + pixels[p][2]);
        order[p] = p;
    }
    const uint32* sorted = zvetc1::RadixSortIndices(8, lumas, order, scratch, 2);
    for (int32 i = 0; i < 8; ++i)
    {
        sorted_index[i] = sorted[i];
        sorted_luma[i] = int32(lumas[sorted[i]]);
    }
    // Init starts from no solution, while SetScanDeltas alone keeps the current best.
    best = zvetc1_solution();
}

void zvetc1_optimizer::SetScanDeltas(const int32* scan_deltas, int32 count)
{
    delta_count = std::min(count, 8);
    for (int32 i = 0; i < delta_count; ++i)
        deltas[i] = scan_deltas[i];
}

bool zvetc1_optimizer::Evaluate(int32 r, int32 g, int32 b)
{
    const int32 base[3] = {r, g, b};
    // A base outside the reference delta is rejected before any table is tried.
    if (has_reference)
    {
        for (int32 c = 0; c < 3; ++c)
            if (!WithinDelta(base[c], reference[c]))
                return false;
    }
    int32 expanded[3];
    for (int32 c = 0; c < 3; ++c)
        expanded[c] = zvetc1::Expand(mode, base[c]);

    const int32 smallest_luma = sorted_luma[0];
    const int32 largest_luma = sorted_luma[7];
    zvetc1_solution trial;
    // A table is only kept when it beats the trial, and the trial only counts when it beats the best
    // solution: bounding the trial by the best from the start skips work without changing the result
    // (the skip tests below are lower bounds of a table's error).
    trial.error = best.error;
    // Tables are tried from the widest modifiers down, and the first one with zero error ends the
    // loop.
    for (int32 table = 7; table >= 0; --table)
    {
        int32 colours[4][3];
        int32 intensity[4];
        for (int32 k = 0; k < 4; ++k)
        {
            intensity[k] = 0;
            for (int32 c = 0; c < 3; ++c)
            {
                colours[k][c] = ClampByte(expanded[c] + kModifiers[table][k]);
                intensity[k] += colours[k][c];
            }
        }
        // The midpoints are kept doubled, so lumas are compared as 2 * luma and nothing is rounded
        // by halving.
        const int32 midpoints[3] = {intensity[0] + intensity[1], intensity[1] + intensity[2],
                                    intensity[2] + intensity[3]};
        uint8 selectors[8];
        // When even the brightest pixel lies below the first midpoint, every pixel takes selector
        // 0. Likewise every pixel takes 3 when the darkest lies at or above the last midpoint.
        if (2 * largest_luma < midpoints[0])
        {
            const int64 gap = int64(intensity[0]) - largest_luma;
            if (gap > 0 && uint64(gap) >= trial.error)
                continue;
            std::memset(selectors, 0, sizeof(selectors));
        }
        else if (2 * smallest_luma >= midpoints[2])
        {
            const int64 gap = int64(smallest_luma) - intensity[3];
            if (gap > 0 && uint64(gap) >= trial.error)
                continue;
            std::memset(selectors, 3, sizeof(selectors));
        }
        else
        {
            // Pixels are walked from dark to bright and the selector only rises, so each pixel
            // gets the interval its luma falls in. Selectors follow summed intensity, not
            // per-channel error.
            int32 selector = 0;
            for (int32 i = 0; i < 8; ++i)
            {
                while (selector < 3 && 2 * sorted_luma[i] >= midpoints[selector])
                    ++selector;
                selectors[sorted_index[i]] = uint8(selector);
            }
        }
        uint64 error = 0;
        // Summing stops once the error reaches the trial's bound, as such a table cannot be kept.
        for (int32 p = 0; p < 8 && error < trial.error; ++p)
        {
            for (int32 c = 0; c < 3; ++c)
            {
                const int32 d = pixels[p][c] - colours[selectors[p]][c];
                error += uint64(d * d);
            }
        }
        if (error < trial.error)
        {
            trial.error = error;
            trial.table = uint8(table);
            trial.valid = true;
            std::memcpy(trial.selectors, selectors, sizeof(selectors));
            if (error == 0)
                break;
        }
    }
    // False means the reference rejected the base or no table beat the current best, and best is
    // left untouched.
    if (!trial.valid)
        return false;
    for (int32 c = 0; c < 3; ++c)
        trial.base[c] = uint8(base[c]);
    trial.mode = uint8(mode);
    best = trial;
    return true;
}

bool zvetc1_optimizer::Compute()
{
    // The loops break at the first value above the limit, so the deltas must ascend, as both
    // tables in PackBlock do.
    for (int32 ib = 0; ib < delta_count; ++ib)
    {
        const int32 b = start[2] + deltas[ib];
        if (b < 0)
            continue;
        if (b > limit)
            break;
        for (int32 ig = 0; ig < delta_count; ++ig)
        {
            const int32 g = start[1] + deltas[ig];
            if (g < 0)
                continue;
            if (g > limit)
                break;
            for (int32 ir = 0; ir < delta_count; ++ir)
            {
                const int32 r = start[0] + deltas[ir];
                if (r < 0)
                    continue;
                if (r > limit)
                    break;
                if (!Evaluate(r, g, b))
                    continue;
                // Each base that improved the best is re-centred: up to four rounds for the start
                // itself and two for the others.
                const int32 trials = (deltas[ir] == 0 && deltas[ig] == 0 && deltas[ib] == 0) ? 4 : 2;
                for (int32 t = 0; t < trials; ++t)
                {
                    int32 sums[3] = {};
                    for (int32 c = 0; c < 3; ++c)
                    {
                        // For each channel, the sum of how far the clamped modifiers of the chosen
                        // selectors move the eight pixels. Taking their mean from the average
                        // colour aims the base so the mean decoded colour meets the mean source
                        // colour.
                        const int32 base = zvetc1::Expand(mode, best.base[c]);
                        for (int32 p = 0; p < 8; ++p)
                            sums[c] += ClampByte(base + kModifiers[best.table][best.selectors[p]]) - base;
                    }
                    if (sums[0] == 0 && sums[1] == 0 && sums[2] == 0)
                        break;
                    int32 next[3];
                    for (int32 c = 0; c < 3; ++c)
                        next[c] = RoundToBase(((average[c] - float32(sums[c]) / 8.0f) * float32(limit)) * kInverse255,
                                              limit);
                    auto same = [&](const int32 r0, const int32 g0, const int32 b0) {
                        return next[0] == r0 && next[1] == g0 && next[2] == b0;
                    };
                    // The rounds end when the next base repeats the scanned base, the current best
                    // or the start, or when Evaluate finds no gain.
                    if (same(r, g, b) || same(best.base[0], best.base[1], best.base[2]) ||
                        same(start[0], start[1], start[2]))
                        break;
                    if (!Evaluate(next[0], next[1], next[2]))
                        break;
                }
            }
        }
    }
    if (best.valid)
        return true;
    // With no valid solution the error goes back to the no-solution value, so callers' comparisons
    // treat it as the worst.
    best.error = kNoError;
    return false;
}

// ---- zvimage::CompressEtc1 ----

namespace
{
// Larger images are halved until both sides fit in 2048.
constexpr uint32 kEtc1MaxSide = 2048;
constexpr int32 kEtc1MaxLevels = 32;

struct etc1_level
{
    uint32 padded_width = 0;
    uint32 padded_height = 0;
    uint64 offset = 0;  // in the staging buffer, bytes
};

// Halves a level: the box filter for even sides; a side that is odd (and not 1) has no exact half,
// so such a level is resampled to the halved size instead.
void HalveEtc1Level(zvimage& level)
{
    if (level.width % 2 == 0 && level.height % 2 == 0)
    {
        level.ResizeToHalf();
        return;
    }
    // Example: 5 x 4 is resampled to 2 x 2.
    level = level.Resized(std::max(1u, level.width / 2), std::max(1u, level.height / 2), false);
}

// Appends the level padded to whole blocks, the last column and row repeated.
void StageEtc1Level(const zvimage& level, std::vector<uint8>& staging, std::vector<etc1_level>& levels)
{
    etc1_level entry;
    // Example: width 5 pads to 8, and columns 5 to 7 repeat column 4.
    entry.padded_width = 4 * std::max(1u, (level.width + 3) / 4);
    entry.padded_height = 4 * std::max(1u, (level.height + 3) / 4);
    entry.offset = staging.size();
    staging.resize(staging.size() + uint64(entry.padded_width) * entry.padded_height * 4);
    uint8* out = staging.data() + entry.offset;
    for (uint32 y = 0; y < entry.padded_height; ++y)
    {
        const uint32 sy = std::min(y, level.height - 1);
        for (uint32 x = 0; x < entry.padded_width; ++x)
        {
            const uint32 sx = std::min(x, level.width - 1);
            std::memcpy(out, level.pixels.items + (uint64(sy) * level.width + sx) * 4, 4);
            out += 4;
        }
    }
    levels.push_back(entry);
}
}  // namespace

bool zvimage::CompressEtc1(texture_payload& payload) const
{
    zvetc1::InitTables();
    if (channels < 3 || bits_per_channel != 8 || width == 0 || height == 0 ||
        uint64(pixels.count) < ComputeByteCount(width, height, channels, 8))
        return false;

    // The copy is RGBA with alpha 255, so every block the packer sees has the same fourth byte.
    zvimage copy(width, height, 4, 8, zvstring("etc1"));
    if (!copy.IsValid())
        return false;
    const uint64 pixel_count = uint64(width) * height;
    for (uint64 p = 0; p < pixel_count; ++p)
    {
        std::memcpy(copy.pixels.items + 4 * p, pixels.items + channels * p, 3);
        copy.pixels.items[4 * p + 3] = 255;
    }
    while (copy.width > kEtc1MaxSide || copy.height > kEtc1MaxSide)
        HalveEtc1Level(copy);

    std::vector<uint8> staging;
    std::vector<etc1_level> levels;
    StageEtc1Level(copy, staging, levels);
    // Levels stop once either side reaches 1, or at 32 levels: 8 x 2 stages only 8 x 2 and 4 x 1.
    while (copy.width > 1 && copy.height > 1 && int32(levels.size()) < kEtc1MaxLevels)
    {
        HalveEtc1Level(copy);
        if (!copy.IsValid())
            return false;
        StageEtc1Level(copy, staging, levels);
    }

    uint64 total = 0;
    for (const etc1_level& level : levels)
        total += uint64(level.padded_width / 4) * (level.padded_height / 4) * 8;
    std::vector<uint8> output(total);

    uint64 output_offset = 0;
    for (size_t index = 0; index < levels.size(); ++index)
    {
        const etc1_level& level = levels[index];
        const uint32 blocks_x = level.padded_width / 4;
        const uint32 blocks_y = level.padded_height / 4;
        zvlog::Print(false, "texture-compress", "level %d    %07d    %d %d    %d %d\n", int32(index),
                     int64(output_offset), level.padded_width, level.padded_height, blocks_x, blocks_y);
        const uint8* source = staging.data() + level.offset;
        uint8* target = output.data() + output_offset;
        const uint64 row_bytes = uint64(level.padded_width) * 4;
        // Each task packs one block row into its own part of the output. The nearest table was
        // built by InitTables above, so the threads only read it.
        zvsysthread::ParallelForDynamic(blocks_y, 0, [&](uint64 by) {
            uint8 block_pixels[64];
            for (uint32 bx = 0; bx < blocks_x; ++bx)
            {
                for (uint32 y = 0; y < 4; ++y)
                {
                    std::memcpy(block_pixels + 16 * y, source + (by * 4 + y) * row_bytes + uint64(bx) * 16, 16);
                    // Alpha is set again so that the solid test, which compares four bytes, sees
                    // only colour.
                    for (uint32 x = 0; x < 4; ++x)
                        block_pixels[16 * y + 4 * x + 3] = 255;
                }
                zvetc1::PackBlock(block_pixels, target + (by * blocks_x + bx) * 8);
            }
        });
        output_offset += uint64(blocks_x) * blocks_y * 8;
    }

    // The payload gets all levels back to back, largest first, and level_count says how many there
    // are.
    if (!AppendBytes(payload.bytes, output.data(), output.size()))
        return false;
    payload.level_count = int32(levels.size());
    return true;
}
