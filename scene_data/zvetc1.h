#pragma once
// ETC1 block packer: 4 x 4 RGB pixels to the 8-byte ETC1 block, at one fixed effort level and
// without dithering. Blocks of 16 equal pixels and subblocks of 8 equal pixels go through lookup
// tables; all others through a small search over base colours around each subblock's average.
#include "foundation/zvtypes.h"

#include <cstdint>

// The best encoding found for one subblock of 8 pixels.
struct zvetc1_solution
{
    uint64 error = UINT64_MAX;  // sum of squared RGB differences over the 8 pixels
    uint8 base[3] = {};         // base values of the mode: 0..15 or 0..31
    uint8 table = 0;            // intensity table 0..7
    uint8 mode = 0;             // zvetc1::kIndividual or zvetc1::kDifferential
    uint8 selectors[8] = {};    // 0..3 (ascending modifiers), in subblock pixel order
    bool valid = false;
};

class zvetc1
{
public:
    static constexpr int32 kIndividual = 0;
    static constexpr int32 kDifferential = 1;

    // Builds the nearest-base table; runs once however many threads call it at the same time.
    static void InitTables();

    // 16 pixels of 4 bytes (r, g, b, a; alpha is ignored), rows top to bottom, each left to right.
    // Writes 8 bytes; returns the block's total squared error.
    static uint64 PackBlock(const uint8* pixels, uint8* block);
    // A block of 16 pixels of one colour; returns 16 x the per-pixel error.
    static uint64 PackSolidBlock(uint8 r, uint8 g, uint8 b, uint8* block);
    // A subblock of 8 pixels of one colour in the required mode; with a reference (differential
    // mode) every base value stays within -4..+3 of the reference's. Error UINT64_MAX when no
    // candidate fits.
    static zvetc1_solution PackSolidSubblock(const uint8* colour, int32 mode, const uint8* reference);

    // Stable least-significant-digit radix sort of indices by keys[index], one 8-bit digit per pass.
    // Sorts through scratch (count entries); returns the buffer that holds the result.
    static uint32* RadixSortIndices(uint32 count, const uint32* keys, uint32* indices, uint32* scratch,
                                    uint32 passes);

    // Table access (the packer's own lookups; exposed for checks).
    static int32 Modifier(int32 table, int32 selector);
    static int32 Limit(int32 mode) { return mode == kDifferential ? 31 : 15; }
    static int32 Expand(int32 mode, int32 m) { return mode == kDifferential ? (m << 3) | (m >> 2) : m * 17; }
    static int32 Reconstruct(int32 mode, int32 table, int32 selector, int32 m);
    static int32 Row(int32 mode, int32 table, int32 selector) { return mode + 2 * table + 16 * selector; }
    // Low byte: the nearest base value for the target value; high byte: its distance.
    static uint16 NearestBase(int32 row, int32 value);
    // Candidates (row | m << 8) whose reconstruction is exactly value, ended by 65535.
    static const uint16* Candidates(int32 value);
    // Pixel index written for a selector: 0 -> 3, 1 -> 2, 2 -> 0, 3 -> 1.
    static int32 SelectorToIndex(int32 selector);
};

// Searches base colours of one subblock (8 pixels) for the smallest error.
class zvetc1_optimizer
{
public:
    // pixels: 8 x 4 bytes. reference: the base values of subblock 0 (differential subblock 1) or null.
    void Init(const uint8* pixels, int32 mode, const int32* deltas, int32 delta_count, const uint8* reference);
    // A further scan with other deltas; the best solution found so far stays.
    void SetScanDeltas(const int32* deltas, int32 delta_count);
    bool Compute();
    // True when this base colour improves the best solution.
    bool Evaluate(int32 r, int32 g, int32 b);
    const zvetc1_solution& Best() const { return best; }
    const int32* Start() const { return start; }

private:
    int32 pixels[8][3] = {};
    float32 average[3] = {};
    int32 start[3] = {};
    int32 mode = 0;
    int32 limit = 15;
    int32 deltas[8] = {};
    int32 delta_count = 0;
    bool has_reference = false;
    int32 reference[3] = {};
    uint32 sorted_index[8] = {};
    int32 sorted_luma[8] = {};
    zvetc1_solution best;
};
