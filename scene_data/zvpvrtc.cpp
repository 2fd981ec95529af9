// PVRTC version 1 encoder.
//
// The decoder builds two low-resolution images, A and B (one colour of each per block, placed at
// the block's centre), upscales both bilinearly and blends them per pixel by the stored modulation.
// The encoder starts A and B on the principal axis of the pixels around each block centre, then
// alternates: quantise the colours to the stored forms, choose every pixel's modulation against the
// exactly upscaled images, and solve A and B by least squares for those modulations (block
// Gauss-Seidel over the whole texture). The last rounds, and then passes of their own until the
// error stops falling, refine the stored codes block by block against the exact decode and re-choose
// the modulation after each. At 4 bits per pixel those passes also try moves judged with the
// modulation of every pixel re-chosen, and re-choose it around each block as soon as its codes
// change. At 2 bits per pixel each block also chooses between one bit per pixel and two bits on a
// checkerboard with the other pixels interpolated.
#include "scene_data/zvpvrtc.h"

#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kRounds = 5;      // least-squares rounds between modulation choices
constexpr int kSweeps = 4;      // Gauss-Seidel sweeps per round
constexpr int kModePasses = 2;  // 2 bits per pixel: block mode choices, each seeing the previous one's
// Rounds whose quantised colours are refined, and at most this many refinements of the stored
// colours after the last round: at 4 bits per pixel the final passes (with their moves judged by
// the re-chosen modulation) do the work of the earlier ones.
constexpr int kPolishFrom[2] = {kRounds, kRounds - 2};  // [two_bpp]
constexpr int kFinalPasses[2] = {3, 4};
constexpr float kInitialSpread = 0.65f;  // starting A and B: this share of the block's extent along its axis
constexpr int64 kConverged = 500;  // refinement stops once a pass lowers the error by less than 1/500

// Modulation weights (eighths of B) of the four 2-bit values.
constexpr int kWeights[4] = {0, 3, 5, 8};

inline int Square(int v) { return v * v; }

// Rounds a float to 0..255; NaN gives 0.
inline int ToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return int(v + 0.5f);
}

inline int Widen5To8(int c) { return (c << 3) | (c >> 2); }
inline int Widen4To5(int c) { return (c << 1) | (c >> 3); }
inline int Widen3To5(int c) { return (c << 2) | (c >> 1); }

// Nearest code of a stored field for every 8-bit value.
struct level_set
{
    uint8 nearest[256];
};

template <typename F>
level_set MakeLevels(int count, F value_of)
{
    level_set s{};
    for (int v = 0; v < 256; ++v)
    {
        int nearest = 0;
        for (int c = 1; c < count; ++c)
            if (std::abs(value_of(c) - v) < std::abs(value_of(nearest) - v))
                nearest = c;
        s.nearest[v] = uint8(nearest);
    }
    return s;
}

struct tables
{
    level_set five;   // 5-bit colour
    level_set four;   // 4-bit colour, widened to 5 bits
    level_set three;  // 3-bit colour, widened to 5 bits
    level_set alpha;  // 3-bit alpha of the translucent form (codes 0..7), code 8 for the opaque form
};

tables BuildTables()
{
    tables t;
    t.five = MakeLevels(32, [](int c) { return Widen5To8(c); });
    t.four = MakeLevels(16, [](int c) { return Widen5To8(Widen4To5(c)); });
    t.three = MakeLevels(8, [](int c) { return Widen5To8(Widen3To5(c)); });
    // 3-bit alpha a is 4-bit alpha 2a, widened by repetition: 17 x 2a.
    t.alpha = MakeLevels(9, [](int c) { return c == 8 ? 255 : 34 * c; });
    return t;
}

const tables& Tables()
{
    static const tables instance = BuildTables();
    return instance;
}

// Four values handled as one SIMD value (GCC vector extension).
typedef float lanes __attribute__((vector_size(16)));
typedef int32 int_lanes __attribute__((vector_size(16)));

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

int Log2(int v)
{
    int n = 0;
    while ((1 << n) < v)
        ++n;
    return n;
}

// Block offset in the Morton order: y bit, x bit, y bit, x bit ... from the lowest bit while both
// coordinates have bits, then the rest of the longer side's coordinate.
uint32 MortonIndex(int x, int y, int blocks_x, int blocks_y)
{
    const int shared = std::min(Log2(blocks_x), Log2(blocks_y));
    uint32 index = 0;
    for (int bit = 0; bit < shared; ++bit)
    {
        index |= uint32((y >> bit) & 1) << (2 * bit);
        index |= uint32((x >> bit) & 1) << (2 * bit + 1);
    }
    const int rest = blocks_x > blocks_y ? (x >> shared) : (y >> shared);
    return index | (uint32(rest) << (2 * shared));
}

// Runs the same sequence of stages on every thread. Within a stage, rows are claimed one at a time
// by whichever thread is free, and a thread goes on to the next stage once every row is done. No
// thread waits for one that has not started, so the work completes with however many threads run,
// and every row sees the complete results of the stages before.
class stage_runner
{
public:
    explicit stage_runner(int stages) : next(size_t(stages)), done(size_t(stages)) {}

    template <typename F>
    void Stage(int& stage, int rows, const F& f)
    {
        if (size_t(stage) >= next.size())
            std::abort();  // the stage count does not match the sequence
        std::atomic<int>& claim = next[size_t(stage)];
        std::atomic<int>& finished = done[size_t(stage)];
        ++stage;
        for (int row = claim.fetch_add(1); row < rows; row = claim.fetch_add(1))
        {
            f(row);
            if (finished.fetch_add(1) + 1 == rows)
                finished.notify_all();
        }
        for (int seen = finished.load(); seen < rows; seen = finished.load())
            finished.wait(seen);
    }

private:
    std::vector<std::atomic<int>> next;
    std::vector<std::atomic<int>> done;
};

// Bits of each stored colour field: opaque A 5 5 4, opaque B 5 5 5, translucent A 4 4 3 (and
// alpha 3), translucent B 4 4 4 (and alpha 3).
constexpr int kFieldBits[2][2][3] = {{{4, 4, 3}, {4, 4, 4}}, {{5, 5, 4}, {5, 5, 5}}};  // [opaque][b][channel]

// The decoder's 5-bit value of a colour code of 5, 4 or 3 bits.
inline int Widen(int code, int bits) { return bits == 5 ? code : bits == 4 ? Widen4To5(code) : Widen3To5(code); }

const level_set& LevelsOf(int bits)
{
    const tables& t = Tables();
    return bits == 5 ? t.five : bits == 4 ? t.four : t.three;
}

// One block's two colours: the codes (alpha code 8 = the opaque form, else 3-bit alpha), the stored
// fields and the values the decoder widens them to (red, green, blue in 5 bits, alpha in 4 bits).
struct block_colours
{
    int code_a[4];
    int code_b[4];
    uint16 a_field;  // colour word bits 15..1 (bit 0 left clear)
    uint16 b_field;  // colour word bits 31..16
    int a[4];
    int b[4];

    void Finish()
    {
        const bool opaque_a = code_a[3] == 8, opaque_b = code_b[3] == 8;
        const int* bits_a = kFieldBits[opaque_a][0];
        const int* bits_b = kFieldBits[opaque_b][1];
        for (int ch = 0; ch < 3; ++ch)
        {
            a[ch] = Widen(code_a[ch], bits_a[ch]);
            b[ch] = Widen(code_b[ch], bits_b[ch]);
        }
        a[3] = opaque_a ? 15 : code_a[3] * 2;
        b[3] = opaque_b ? 15 : code_b[3] * 2;
        if (opaque_a)
            a_field = uint16(0x8000 | code_a[0] << 10 | code_a[1] << 5 | code_a[2] << 1);
        else
            a_field = uint16(code_a[3] << 12 | code_a[0] << 8 | code_a[1] << 4 | code_a[2] << 1);
        if (opaque_b)
            b_field = uint16(0x8000 | code_b[0] << 10 | code_b[1] << 5 | code_b[2]);
        else
            b_field = uint16(code_b[3] << 12 | code_b[0] << 8 | code_b[1] << 4 | code_b[2]);
    }
};

// Rows of the least-squares normal equations kept by each block: its A and B rows' couplings with
// the A and B of the 3 x 3 blocks around it, and the right-hand sides.
struct normal_rows
{
    lanes n[9];    // per neighbour (row-major, centre 4): AA, AB, BA, BB
    lanes rhs[2];  // A and B rows, per channel
};

class encoder
{
public:
    encoder(const uint8* rgba, int width, int height, bool two_bpp, bool alpha)
        : two_bpp(two_bpp), alpha(alpha), channels(alpha ? 4 : 3), block_w(two_bpp ? 8 : 4),
          stored_w(std::max(width, two_bpp ? 16 : 8)), stored_h(std::max(height, 8)), blocks_x(stored_w / block_w),
          blocks_y(stored_h / 4)
    {
        // Small levels repeat across the stored area, as the texture wraps.
        const size_t pixels = size_t(stored_w) * size_t(stored_h);
        image.resize(pixels * 4);
        for (int y = 0; y < stored_h; ++y)
            for (int x = 0; x < stored_w; ++x)
            {
                const uint8* p = rgba + (size_t(y % height) * size_t(width) + size_t(x % width)) * 4;
                uint8* q = &image[(size_t(y) * size_t(stored_w) + size_t(x)) * 4];
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                q[3] = alpha ? p[3] : 255;
            }
        const size_t blocks = size_t(blocks_x) * size_t(blocks_y);
        colour_a.assign(blocks * 4, 255.0f);
        colour_b.assign(blocks * 4, 255.0f);
        quantised.resize(blocks);
        rows.resize(blocks);
        mode.assign(blocks, 0);
        values[0].assign(pixels, 0);
        values[1].assign(pixels, 0);
        weight.assign(pixels, 0);
        if (two_bpp)
            upscaled.resize(pixels * 8);
    }

    void Run(uint8* out)
    {
        // Threads only pay off on levels of some size.
        const uint32 hardware = zvsysthread::DefaultThreadCount();
        const uint32 workers =
            int64(stored_w) * stored_h >= 128 * 128 ? std::min<uint32>(hardware, uint32(blocks_y)) : 1u;
        stage_runner runner(StageCount());
        errors = std::vector<std::atomic<int64>>(size_t(kRounds + 1 + kFinalPasses[two_bpp]));
        zvsysthread::ParallelForDynamic(workers, workers, [this, &runner, out](uint64) { Work(runner, out); });
    }

private:
    const bool two_bpp;
    const bool alpha;
    const int channels;
    const int block_w;
    const int stored_w;
    const int stored_h;
    const int blocks_x;
    const int blocks_y;

    std::vector<uint8> image;     // stored_w x stored_h RGBA
    std::vector<float> colour_a;  // 4 floats per block
    std::vector<float> colour_b;
    std::vector<block_colours> quantised;
    std::vector<normal_rows> rows;
    std::vector<uint8> mode;       // per block: 0 direct; at 2 bits per pixel also 1 HV, 2 H, 3 V
    std::vector<uint8> values[2];  // per pixel modulation value 0..3 (one-bit pixels: 0 or 3), two buffers
    std::vector<uint8> weight;     // per pixel effective modulation in eighths of B
    std::vector<uint8> upscaled;   // 2 bits per pixel: per pixel upscaled A and B, 8 bytes
    std::vector<std::atomic<int64>> errors;  // per modulation choice: squared error of all pixels

    int StageCount() const
    {
        const int modulation = two_bpp ? 2 + kModePasses : 1;
        const int polished = kRounds + 1 - kPolishFrom[two_bpp] + kFinalPasses[two_bpp];
        return 1 + (kRounds + 1 + kFinalPasses[two_bpp]) * (1 + modulation) + polished * 4 + kRounds * (1 + 2 * kSweeps) +
               1;
    }

    // Chooses every pixel's modulation for the current quantised colours; the total error of the
    // choice goes to error.
    void ChooseModulation(stage_runner& runner, int& stage, int& current, std::atomic<int64>& error)
    {
        if (!two_bpp)
        {
            runner.Stage(stage, blocks_y, [this, &error](int by) { error += ChooseFourBit(by); });
            return;
        }
        std::vector<uint8>& start = values[current];
        runner.Stage(stage, blocks_y, [this, &start](int by) { UpscaleAndBestValues(by, start); });
        for (int pass = 0; pass < kModePasses; ++pass)
        {
            const std::vector<uint8>& in = values[current];
            std::vector<uint8>& next = values[1 - current];
            runner.Stage(stage, blocks_y, [this, &in, &next](int by) { ChooseTwoBit(by, in, next); });
            current = 1 - current;
        }
        const std::vector<uint8>& final_values = values[current];
        runner.Stage(stage, blocks_y,
                     [this, &final_values, &error](int by) { error += FinalTwoBitWeights(by, final_values); });
    }

    // joint: 4 bits per pixel, also the moves judged with the modulation re-chosen (JointRefine).
    void Polish(stage_runner& runner, int& stage, bool joint)
    {
        for (int parity = 0; parity < 4; ++parity)
            runner.Stage(stage, blocks_y / 2, [this, parity, joint](int half) {
                PolishRow(half * 2 + (parity >> 1), parity & 1, joint && !two_bpp);
            });
    }

    // Every thread runs this same sequence; the runner hands out the rows.
    void Work(stage_runner& runner, uint8* out)
    {
        int stage = 0;
        runner.Stage(stage, blocks_y, [this](int by) { InitialColours(by); });
        int current = 0;  // values buffer holding the modulation choice
        int choice = 0;   // modulation choices made, each with its own error sum
        for (int round = 0;; ++round)
        {
            runner.Stage(stage, blocks_y, [this](int by) { Quantise(by); });
            if (round >= kPolishFrom[two_bpp])
                Polish(runner, stage, false);
            ChooseModulation(runner, stage, current, errors[size_t(choice++)]);
            if (round == kRounds)
                break;
            runner.Stage(stage, blocks_y, [this](int by) { BuildRows(by); });
            // Rows of one parity share no equations, so they are updated at the same time; each row
            // goes left to right.
            for (int sweep = 0; sweep < kSweeps; ++sweep)
                for (int parity = 0; parity < 2; ++parity)
                    runner.Stage(stage, blocks_y / 2, [this, parity](int half) { UpdateRow(half * 2 + parity); });
        }
        // The stored colours and the modulation in turn, each lowering the decoded error, until a
        // pass gains little. Every thread reads the same sums, so all stop at the same pass.
        for (int pass = 1; pass <= kFinalPasses[two_bpp]; ++pass)
        {
            Polish(runner, stage, true);
            ChooseModulation(runner, stage, current, errors[size_t(choice)]);
            const int64 before = errors[size_t(choice - 1)].load(), after = errors[size_t(choice)].load();
            ++choice;
            if (before - after <= before / kConverged)
                break;
        }
        const std::vector<uint8>& final_values = values[current];
        runner.Stage(stage, blocks_y, [this, out, &final_values](int by) { Pack(by, final_values, out); });
    }

    int WrapX(int x) const { return x & (stored_w - 1); }
    int WrapY(int y) const { return y & (stored_h - 1); }
    size_t PixelIndex(int x, int y) const { return size_t(WrapY(y)) * size_t(stored_w) + size_t(WrapX(x)); }
    size_t Block(int bx, int by) const
    {
        return size_t(by & (blocks_y - 1)) * size_t(blocks_x) + size_t(bx & (blocks_x - 1));
    }
    const uint8* Pixel(int x, int y) const { return &image[PixelIndex(x, y) * 4]; }

    // ---- Starting colours: the ends of the principal axis of the pixels a block colour reaches.
    void InitialColours(int by)
    {
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const int cx = bx * block_w + block_w / 2, cy = by * 4 + 2;
            float sum_w = 0.0f, mean[4] = {0, 0, 0, 0};
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -block_w + 1; dx < block_w; ++dx)
                {
                    const float w = float((block_w - std::abs(dx)) * (4 - std::abs(dy)));
                    const uint8* p = Pixel(cx + dx, cy + dy);
                    for (int ch = 0; ch < channels; ++ch)
                        mean[ch] += w * float(p[ch]);
                    sum_w += w;
                }
            for (int ch = 0; ch < channels; ++ch)
                mean[ch] /= sum_w;
            float cov[4][4] = {};
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -block_w + 1; dx < block_w; ++dx)
                {
                    const float w = float((block_w - std::abs(dx)) * (4 - std::abs(dy)));
                    const uint8* p = Pixel(cx + dx, cy + dy);
                    float d[4];
                    for (int ch = 0; ch < channels; ++ch)
                        d[ch] = float(p[ch]) - mean[ch];
                    for (int i = 0; i < channels; ++i)
                        for (int k = 0; k < channels; ++k)
                            cov[i][k] += w * d[i] * d[k];
                }
            float axis[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            for (int step = 0; step < 8; ++step)
            {
                float next[4] = {0, 0, 0, 0};
                float length = 0.0f;
                for (int i = 0; i < channels; ++i)
                {
                    for (int k = 0; k < channels; ++k)
                        next[i] += cov[i][k] * axis[k];
                    length = std::max(length, std::fabs(next[i]));
                }
                if (!(length > 1e-3f))
                    break;
                for (int i = 0; i < channels; ++i)
                    axis[i] = next[i] / length;
            }
            // A is the darker end everywhere, so neighbouring blocks blend like with like.
            float direction = 0.0f, norm = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
            {
                direction += axis[ch];
                norm += axis[ch] * axis[ch];
            }
            norm = std::sqrt(norm);
            if (direction < 0.0f)
                norm = -norm;
            for (int ch = 0; ch < channels; ++ch)
                axis[ch] /= norm;
            float low = 0.0f, high = 0.0f;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < block_w; ++x)
                {
                    const uint8* p = Pixel(bx * block_w + x, by * 4 + y);
                    float t = 0.0f;
                    for (int ch = 0; ch < channels; ++ch)
                        t += (float(p[ch]) - mean[ch]) * axis[ch];
                    low = std::min(low, t);
                    high = std::max(high, t);
                }
            // Ends pulled in from the extremes: a few outlying pixels would otherwise spread A and B
            // so far apart that most pixels sit between modulation levels.
            low *= kInitialSpread;
            high *= kInitialSpread;
            const size_t b = Block(bx, by);
            for (int ch = 0; ch < channels; ++ch)
            {
                colour_a[b * 4 + ch] = std::clamp(mean[ch] + low * axis[ch], 0.0f, 255.0f);
                colour_b[b * 4 + ch] = std::clamp(mean[ch] + high * axis[ch], 0.0f, 255.0f);
            }
        }
    }

    // ---- Stored colour forms: the alpha level decides each colour's form, then the colour
    // channels take the levels of that form.
    void Quantise(int by)
    {
        const tables& t = Tables();
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const size_t b = Block(bx, by);
            const float* fa = &colour_a[b * 4];
            const float* fb = &colour_b[b * 4];
            block_colours& q = quantised[b];
            q.code_a[3] = q.code_b[3] = 8;
            if (alpha)
            {
                q.code_a[3] = t.alpha.nearest[ToByte(fa[3])];
                q.code_b[3] = t.alpha.nearest[ToByte(fb[3])];
            }
            const int* bits_a = kFieldBits[q.code_a[3] == 8][0];
            const int* bits_b = kFieldBits[q.code_b[3] == 8][1];
            for (int ch = 0; ch < 3; ++ch)
            {
                q.code_a[ch] = LevelsOf(bits_a[ch]).nearest[ToByte(fa[ch])];
                q.code_b[ch] = LevelsOf(bits_b[ch]).nearest[ToByte(fb[ch])];
            }
            q.Finish();
        }
    }

    // ---- Quantised refinement: with the modulations held, each channel of a block's two codes
    // steps to a neighbouring code pair while that lowers the error of the pixels the block reaches.
    // Blocks two apart reach no common pixel, so one parity class is refined at a time.
    static constexpr int kReachGroups = (15 * 7 + 3) / 4;  // pixels a block reaches, four per group

    struct reach
    {
        int_lanes own[kReachGroups];        // this block's bilinear weight (0 for padding)
        int_lanes other_a[4][kReachGroups];  // the other three corners' weighted sums, per channel
        int_lanes other_b[4][kReachGroups];
        int_lanes m[kReachGroups];
        int_lanes p[4][kReachGroups];
        int groups;
    };

    void GatherReach(int bx, int by, reach& r) const
    {
        const int cx = bx * block_w + block_w / 2, cy = by * 4 + 2;
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -block_w + 1; dx < block_w; ++dx, ++count)
            {
                const int g = count / 4, lane = count % 4;
                const int ix = dx < 0 ? dx + block_w : dx, iy = dy < 0 ? dy + 4 : dy;
                const int px = dx < 0 ? -1 : 0, py = dy < 0 ? -1 : 0;
                const int w[4] = {(block_w - ix) * (4 - iy), ix * (4 - iy), (block_w - ix) * iy, ix * iy};
                const int own = -px - 2 * py;
                r.own[g][lane] = w[own];
                const block_colours* corner[4] = {&quantised[Block(bx + px, by + py)], &quantised[Block(bx + px + 1, by + py)],
                                                  &quantised[Block(bx + px, by + py + 1)],
                                                  &quantised[Block(bx + px + 1, by + py + 1)]};
                int sum_a[4], sum_b[4];
                for (int ch = 0; ch < 4; ++ch)
                {
                    sum_a[ch] = w[0] * corner[0]->a[ch] + w[1] * corner[1]->a[ch] + w[2] * corner[2]->a[ch] +
                                w[3] * corner[3]->a[ch] - w[own] * corner[own]->a[ch];
                    sum_b[ch] = w[0] * corner[0]->b[ch] + w[1] * corner[1]->b[ch] + w[2] * corner[2]->b[ch] +
                                w[3] * corner[3]->b[ch] - w[own] * corner[own]->b[ch];
                }
                const uint8* pixel = Pixel(cx + dx, cy + dy);
                for (int ch = 0; ch < 4; ++ch)
                {
                    r.other_a[ch][g][lane] = sum_a[ch];
                    r.other_b[ch][g][lane] = sum_b[ch];
                    r.p[ch][g][lane] = pixel[ch];
                }
                r.m[g][lane] = weight[PixelIndex(cx + dx, cy + dy)];
            }
        r.groups = (count + 3) / 4;
        // Padding lanes: no weight, no modulation, value 0, so their error is 0.
        for (; count < r.groups * 4; ++count)
        {
            const int g = count / 4, lane = count % 4;
            r.own[g][lane] = 0;
            r.m[g][lane] = 0;
            for (int ch = 0; ch < 4; ++ch)
                r.other_a[ch][g][lane] = r.other_b[ch][g][lane] = r.p[ch][g][lane] = 0;
        }
    }

    // Upscaled A and B of one channel at a group of reached pixels, as 8-bit values, with this
    // block's widened values wa and wb (shift 1 at 2 bits per pixel, whose weights sum to 32).
    static void UpscaledPair(const reach& r, int ch, int g, int_lanes wa, int_lanes wb, int shift, int_lanes& a8,
                             int_lanes& b8)
    {
        const int_lanes va = (r.other_a[ch][g] + r.own[g] * wa) >> shift;
        const int_lanes vb = (r.other_b[ch][g] + r.own[g] * wb) >> shift;
        a8 = ch < 3 ? (va >> 1) + (va >> 6) : va + (va >> 4);
        b8 = ch < 3 ? (vb >> 1) + (vb >> 6) : vb + (vb >> 4);
    }

    // Error of one channel over the reached pixels with this block's widened values wa and wb. Stops
    // early once the sum exceeds limit (the result then only tells that it is above).
    int64 ReachError(const reach& r, int ch, int wa, int wb, int64 limit = INT64_MAX) const
    {
        const int shift = two_bpp ? 1 : 0;
        const int_lanes a_value = {wa, wa, wa, wa}, b_value = {wb, wb, wb, wb};
        int_lanes sum = {0, 0, 0, 0};
        for (int g = 0; g < r.groups; ++g)
        {
            int_lanes a8, b8;
            UpscaledPair(r, ch, g, a_value, b_value, shift, a8, b8);
            const int_lanes d = ((a8 * 8 + (b8 - a8) * r.m[g]) >> 3) - r.p[ch][g];
            sum += d * d;
            if ((g & 3) == 3 && int64(sum[0]) + sum[1] + sum[2] + sum[3] > limit)
                break;
        }
        return int64(sum[0]) + sum[1] + sum[2] + sum[3];
    }

    // Least-squares widened values of one channel of this block's A and B over the reached pixels,
    // the neighbours' colours and the modulations held; a slight pull towards the values passed in
    // keeps a colour no pixel uses in place. False when nothing constrains them.
    bool SolveChannel(const reach& r, int ch, float& wa, float& wb) const
    {
        const float k = (ch < 3 ? 0.5f + 1.0f / 64.0f : 17.0f / 16.0f) / float(two_bpp ? 2 : 1);
        float saa = 0.0f, sab = 0.0f, sbb = 0.0f, ra = 0.0f, rb = 0.0f;
        for (int g = 0; g < r.groups; ++g)
            for (int lane = 0; lane < 4; ++lane)
            {
                const int own = r.own[g][lane];
                if (own == 0)
                    continue;
                const float t = float(r.m[g][lane]) / 8.0f;
                const float rest = float(r.p[ch][g][lane]) -
                                   k * (float(r.other_a[ch][g][lane]) * (1.0f - t) + float(r.other_b[ch][g][lane]) * t);
                const float ca = k * float(own) * (1.0f - t), cb = k * float(own) * t;
                saa += ca * ca;
                sab += ca * cb;
                sbb += cb * cb;
                ra += ca * rest;
                rb += cb * rest;
            }
        const float lambda = 1e-3f * (saa + sbb) + 1e-6f;
        saa += lambda;
        sbb += lambda;
        ra += lambda * wa;
        rb += lambda * wb;
        const float det = saa * sbb - sab * sab;
        if (!(det > 1e-9f * (saa * sbb)))
            return false;
        wa = (ra * sbb - sab * rb) / det;
        wb = (saa * rb - sab * ra) / det;
        return std::isfinite(wa) && std::isfinite(wb);
    }

    // 4 bits per pixel: re-chooses the modulation of the pixels a block reaches for its current
    // colours (its neighbours are not refined in the same stage), so that the blocks refined after
    // it see the modulation that goes with them. The reach holds the neighbours' part of every
    // pixel's colours.
    void RechooseReach(int bx, int by, const reach& r)
    {
        const block_colours& q = quantised[Block(bx, by)];
        const int cx = bx * block_w + block_w / 2, cy = by * 4 + 2;
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -block_w + 1; dx < block_w; ++dx, ++count)
            {
                const int g = count / 4, lane = count % 4;
                int e[4] = {0, 0, 0, 0};
                for (int ch = 0; ch < channels; ++ch)
                {
                    const int va = r.other_a[ch][g][lane] + r.own[g][lane] * q.a[ch];
                    const int vb = r.other_b[ch][g][lane] + r.own[g][lane] * q.b[ch];
                    const int a8 = ch < 3 ? (va >> 1) + (va >> 6) : va + (va >> 4);
                    const int b8 = ch < 3 ? (vb >> 1) + (vb >> 6) : vb + (vb >> 4);
                    for (int v = 0; v < 4; ++v)
                        e[v] += Square(((a8 * (8 - kWeights[v]) + b8 * kWeights[v]) >> 3) - r.p[ch][g][lane]);
                }
                int best = 0;
                for (int v = 1; v < 4; ++v)
                    if (e[v] < e[best])
                        best = v;
                const size_t i = PixelIndex(cx + dx, cy + dy);
                values[0][i] = uint8(best);
                weight[i] = uint8(kWeights[best]);
            }
    }

    // Per reached pixel (lanes of a group) and modulation value: squared errors summed over channels.
    struct channel_errors
    {
        int_lanes e[4][kReachGroups];
    };

    // 4 bits per pixel: one channel's errors over the reach for this block's widened values.
    static void ChannelErrors(const reach& r, int ch, int wa, int wb, channel_errors& out)
    {
        const int_lanes a_value = {wa, wa, wa, wa}, b_value = {wb, wb, wb, wb};
        for (int g = 0; g < r.groups; ++g)
        {
            int_lanes a8, b8, squares[4];
            UpscaledPair(r, ch, g, a_value, b_value, 0, a8, b8);
            ModulatedSquares(a8, b8, r.p[ch][g], squares);
            for (int v = 0; v < 4; ++v)
                out.e[v][g] = squares[v];
        }
    }

    // Squared errors of the four modulation values between a8 and b8 against the pixels p. Values 0
    // and 3 are a8 and b8 themselves.
    static void ModulatedSquares(int_lanes a8, int_lanes b8, int_lanes p, int_lanes* squares)
    {
        const int_lanes step = b8 - a8, base = a8 * 8;
        const int_lanes d[4] = {a8 - p, ((base + step * kWeights[1]) >> 3) - p, ((base + step * kWeights[2]) >> 3) - p,
                                b8 - p};
        for (int v = 0; v < 4; ++v)
            squares[v] = d[v] * d[v];
    }

    // Error of the reach with every pixel at its best modulation value: the channels in moved take
    // the widened values given, the others' errors come from rest (none: no others). Stops early
    // once the sum exceeds limit.
    static int64 ModulatedError(const reach& r, const channel_errors* rest, const int* moved, int count,
                                const int* wa, const int* wb, int64 limit)
    {
        int_lanes total = {0, 0, 0, 0};
        for (int g = 0; g < r.groups; ++g)
        {
            int_lanes e[4] = {};
            if (rest)
                for (int v = 0; v < 4; ++v)
                    e[v] = rest->e[v][g];
            for (int k = 0; k < count; ++k)
            {
                const int ch = moved[k];
                int_lanes a8, b8, squares[4];
                UpscaledPair(r, ch, g, int_lanes{wa[k], wa[k], wa[k], wa[k]}, int_lanes{wb[k], wb[k], wb[k], wb[k]}, 0, a8,
                             b8);
                ModulatedSquares(a8, b8, r.p[ch][g], squares);
                for (int v = 0; v < 4; ++v)
                    e[v] += squares[v];
            }
            const int_lanes low = e[0] < e[1] ? e[0] : e[1], high = e[2] < e[3] ? e[2] : e[3];
            total += low < high ? low : high;
            if ((g & 3) == 3 && int64(total[0]) + total[1] + total[2] + total[3] > limit)
                break;
        }
        return int64(total[0]) + total[1] + total[2] + total[3];
    }

    // 4 bits per pixel: the channel-by-channel refinement holds the modulation, so it cannot see
    // moves that pay off only once the pixels change their modulation (a flat, grainy area wants A
    // and B one step further apart or closer). Tries one-step moves of one channel's two codes and
    // moves of all colour channels together, each judged with every reached pixel's modulation
    // re-chosen, and keeps the best if it lowers the error.
    void JointRefine(int bx, int by, const reach& r)
    {
        block_colours& q = quantised[Block(bx, by)];
        const bool opaque_a = q.code_a[3] == 8, opaque_b = q.code_b[3] == 8;
        int top_a[4], top_b[4];
        for (int ch = 0; ch < 4; ++ch)
        {
            top_a[ch] = ch < 3 ? (1 << kFieldBits[opaque_a][0][ch]) - 1 : opaque_a ? -1 : 7;
            top_b[ch] = ch < 3 ? (1 << kFieldBits[opaque_b][1][ch]) - 1 : opaque_b ? -1 : 7;
        }
        auto widen_a = [&](int ch, int code) { return ch < 3 ? Widen(code, kFieldBits[opaque_a][0][ch]) : 2 * code; };
        auto widen_b = [&](int ch, int code) { return ch < 3 ? Widen(code, kFieldBits[opaque_b][1][ch]) : 2 * code; };

        // The errors of every channel but one, for each channel, and of the alpha channel alone.
        channel_errors single[4], without[4];
        for (int ch = 0; ch < channels; ++ch)
            ChannelErrors(r, ch, q.a[ch], q.b[ch], single[ch]);
        for (int ch = 0; ch < channels; ++ch)
            for (int v = 0; v < 4; ++v)
                for (int g = 0; g < r.groups; ++g)
                {
                    int_lanes sum = {0, 0, 0, 0};
                    for (int other = 0; other < channels; ++other)
                        if (other != ch)
                            sum += single[other].e[v][g];
                    without[ch].e[v][g] = sum;
                }
        const channel_errors* alpha_only = channels == 4 ? &single[3] : nullptr;
        const int all[3] = {0, 1, 2};
        int64 best = ModulatedError(r, &without[0], all, 1, &q.a[0], &q.b[0], INT64_MAX);
        int best_a[4], best_b[4];
        std::copy(q.code_a, q.code_a + 4, best_a);
        std::copy(q.code_b, q.code_b + 4, best_b);

        for (int ch = 0; ch < channels; ++ch)
            for (int da = -1; da <= 1; ++da)
                for (int db = -1; db <= 1; ++db)
                {
                    const int ca = q.code_a[ch] + da, cb = q.code_b[ch] + db;
                    if ((da == 0 && db == 0) || ca < 0 || ca > top_a[ch] || cb < 0 || cb > top_b[ch])
                        continue;
                    const int wa = widen_a(ch, ca), wb = widen_b(ch, cb);
                    const int64 e = ModulatedError(r, &without[ch], &ch, 1, &wa, &wb, best);
                    if (e < best)
                    {
                        best = e;
                        std::copy(q.code_a, q.code_a + 4, best_a);
                        std::copy(q.code_b, q.code_b + 4, best_b);
                        best_a[ch] = ca;
                        best_b[ch] = cb;
                    }
                }
        // All colour channels one step together: along the grey axis, where most grain lies.
        for (int da = -1; da <= 1; ++da)
            for (int db = -1; db <= 1; ++db)
            {
                if (da == 0 && db == 0)
                    continue;
                int wa[3], wb[3];
                bool valid = true;
                for (int ch = 0; ch < 3; ++ch)
                {
                    const int ca = q.code_a[ch] + da, cb = q.code_b[ch] + db;
                    valid = valid && ca >= 0 && ca <= top_a[ch] && cb >= 0 && cb <= top_b[ch];
                    wa[ch] = widen_a(ch, ca);
                    wb[ch] = widen_b(ch, cb);
                }
                if (!valid)
                    continue;
                const int64 e = ModulatedError(r, alpha_only, all, 3, wa, wb, best);
                if (e < best)
                {
                    best = e;
                    std::copy(q.code_a, q.code_a + 4, best_a);
                    std::copy(q.code_b, q.code_b + 4, best_b);
                    for (int ch = 0; ch < 3; ++ch)
                    {
                        best_a[ch] += da;
                        best_b[ch] += db;
                    }
                }
            }
        std::copy(best_a, best_a + 4, q.code_a);
        std::copy(best_b, best_b + 4, q.code_b);
        q.Finish();
    }

    void PolishRow(int by, int parity_x, bool joint)
    {
        reach r;
        for (int bx = parity_x; bx < blocks_x; bx += 2)
        {
            GatherReach(bx, by, r);
            PolishBlock(bx, by, r);
            if (joint)
            {
                JointRefine(bx, by, r);
                RechooseReach(bx, by, r);
            }
        }
    }

    // Refines the block's stored codes channel by channel with the reach's modulation held.
    void PolishBlock(int bx, int by, const reach& r)
    {
        block_colours& q = quantised[Block(bx, by)];
        const bool opaque_a = q.code_a[3] == 8, opaque_b = q.code_b[3] == 8;
        for (int ch = 0; ch < channels; ++ch)
        {
            // Alpha codes stay within their form; an opaque alpha does not move.
            const int bits_a = ch < 3 ? kFieldBits[opaque_a][0][ch] : 3;
            const int bits_b = ch < 3 ? kFieldBits[opaque_b][1][ch] : 3;
            const int top_a = (ch == 3 && opaque_a) ? -1 : (1 << bits_a) - 1;
            const int top_b = (ch == 3 && opaque_b) ? -1 : (1 << bits_b) - 1;
            if (top_a < 0 && top_b < 0)
                continue;
            auto widen_a = [ch, bits_a](int c) { return ch < 3 ? Widen(c, bits_a) : 2 * c; };
            auto widen_b = [ch, bits_b](int c) { return ch < 3 ? Widen(c, bits_b) : 2 * c; };
            int ca = q.code_a[ch], cb = q.code_b[ch];
            int64 best = ReachError(r, ch, q.a[ch], q.b[ch]);
            // Whether the code pair lowers the error; if so, it becomes the one to beat.
            auto lowers = [&](int ta, int tb) {
                const int64 e = ReachError(r, ch, widen_a(ta), widen_b(tb), best);
                if (e >= best)
                    return false;
                best = e;
                return true;
            };
            // First the code pairs around this channel's least-squares optimum with the
            // neighbours' stored colours held: the steps below only walk to a nearby minimum.
            float target_a = float(q.a[ch]), target_b = float(q.b[ch]);
            if (best > 0 && SolveChannel(r, ch, target_a, target_b))
            {
                auto first_code = [](float target, int top, auto widen)
                {
                    int c = 0;
                    while (c < top && float(widen(c + 1)) <= target)
                        ++c;
                    return c;
                };
                const int start_a = top_a < 0 ? ca : first_code(target_a, top_a, widen_a);
                const int start_b = top_b < 0 ? cb : first_code(target_b, top_b, widen_b);
                // At 4 bits per pixel the two codes beside the optimum do as well as four.
                const int below = two_bpp ? 1 : 0, above = two_bpp ? 2 : 1;
                const int from_a = top_a < 0 ? ca : std::max(start_a - below, 0);
                const int to_a = top_a < 0 ? ca : std::min(start_a + above, top_a);
                const int from_b = top_b < 0 ? cb : std::max(start_b - below, 0);
                const int to_b = top_b < 0 ? cb : std::min(start_b + above, top_b);
                const int keep_a = ca, keep_b = cb;
                for (int ta = from_a; ta <= to_a; ++ta)
                    for (int tb = from_b; tb <= to_b; ++tb)
                    {
                        if (ta == keep_a && tb == keep_b)
                            continue;
                        if (lowers(ta, tb))
                        {
                            ca = ta;
                            cb = tb;
                        }
                    }
            }
            // Steps of one code first, of both only when no single step helps.
            static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            for (int step = 0; step < 4 && best > 0; ++step)
            {
                int next_a = ca, next_b = cb;
                for (int k = 0; k < 8; ++k)
                {
                    if (k == 4 && (next_a != ca || next_b != cb))
                        break;
                    const int da = kSteps[k][0], db = kSteps[k][1];
                    const int ta = ca + da, tb = cb + db;
                    if ((da != 0 && (ta < 0 || ta > top_a)) || (db != 0 && (tb < 0 || tb > top_b)))
                        continue;
                    if (lowers(ta, tb))
                    {
                        next_a = ta;
                        next_b = tb;
                    }
                }
                if (next_a == ca && next_b == cb)
                    break;
                ca = next_a;
                cb = next_b;
            }
            q.code_a[ch] = ca;
            q.code_b[ch] = cb;
        }
        q.Finish();
    }

    // Upscaled A and B at a pixel, as 8-bit values, exactly as the decoder forms them: the four
    // nearest block colours weighted bilinearly (weights summing to 4 x block width), in sixteenths
    // of the 5-bit (alpha: 4-bit) value, widened to 8 bits.
    void Upscale(int x, int y, int* a8, int* b8) const
    {
        const int fx = x - block_w / 2, fy = y - 2;
        const int bx = fx >= 0 ? fx / block_w : -1, by = fy >= 0 ? fy / 4 : -1;
        const int ix = fx - bx * block_w, iy = fy - by * 4;
        const block_colours* c[4] = {&quantised[Block(bx, by)], &quantised[Block(bx + 1, by)],
                                     &quantised[Block(bx, by + 1)], &quantised[Block(bx + 1, by + 1)]};
        const int w[4] = {(block_w - ix) * (4 - iy), ix * (4 - iy), (block_w - ix) * iy, ix * iy};
        const int shift = two_bpp ? 1 : 0;
        for (int ch = 0; ch < 4; ++ch)
        {
            const int va = (w[0] * c[0]->a[ch] + w[1] * c[1]->a[ch] + w[2] * c[2]->a[ch] + w[3] * c[3]->a[ch]) >> shift;
            const int vb = (w[0] * c[0]->b[ch] + w[1] * c[1]->b[ch] + w[2] * c[2]->b[ch] + w[3] * c[3]->b[ch]) >> shift;
            if (ch < 3)
            {
                a8[ch] = (va >> 1) + (va >> 6);
                b8[ch] = (vb >> 1) + (vb >> 6);
            }
            else
            {
                a8[ch] = va + (va >> 4);
                b8[ch] = vb + (vb >> 4);
            }
        }
    }

    // Squared error of a pixel for each modulation weight 0..8.
    void WeightErrors(const int* a8, const int* b8, const uint8* p, int* error) const
    {
        for (int m = 0; m <= 8; ++m)
        {
            int e = 0;
            for (int ch = 0; ch < channels; ++ch)
                e += Square(((a8[ch] * (8 - m) + b8[ch] * m) >> 3) - p[ch]);
            error[m] = e;
        }
    }

    // Returns the squared error of the row's pixels.
    int64 ChooseFourBit(int by)
    {
        std::vector<uint8>& value = values[0];
        int64 total = 0;
        for (int y = by * 4; y < by * 4 + 4; ++y)
            for (int x = 0; x < stored_w; ++x)
            {
                int a8[4], b8[4];
                Upscale(x, y, a8, b8);
                const uint8* p = Pixel(x, y);
                int best = 0, best_error = INT_MAX;
                for (int v = 0; v < 4; ++v)
                {
                    const int m = kWeights[v];
                    int e = 0;
                    for (int ch = 0; ch < channels; ++ch)
                        e += Square(((a8[ch] * (8 - m) + b8[ch] * m) >> 3) - p[ch]);
                    if (e < best_error)
                    {
                        best_error = e;
                        best = v;
                    }
                }
                const size_t i = PixelIndex(x, y);
                value[i] = uint8(best);
                weight[i] = uint8(kWeights[best]);
                total += best_error;
            }
        return total;
    }

    // 2 bits per pixel: keeps the upscaled colours for the mode passes and starts every pixel at its
    // best two-bit value, which is what neighbouring blocks first see.
    void UpscaleAndBestValues(int by, std::vector<uint8>& value)
    {
        for (int y = by * 4; y < by * 4 + 4; ++y)
            for (int x = 0; x < stored_w; ++x)
            {
                int a8[4], b8[4], error[9];
                Upscale(x, y, a8, b8);
                const size_t i = PixelIndex(x, y);
                for (int ch = 0; ch < 4; ++ch)
                {
                    upscaled[i * 8 + size_t(ch)] = uint8(a8[ch]);
                    upscaled[i * 8 + 4 + size_t(ch)] = uint8(b8[ch]);
                }
                WeightErrors(a8, b8, Pixel(x, y), error);
                int best = 0;
                for (int v = 1; v < 4; ++v)
                    if (error[kWeights[v]] < error[kWeights[best]])
                        best = v;
                value[i] = uint8(best);
            }
    }

    // Weight of an interpolated pixel from its neighbours' weights (left, right, up, down).
    static int InterpolatedWeight(int block_mode, int l, int r, int u, int d)
    {
        if (block_mode == 1)
            return (l + r + u + d + 2) / 4;
        if (block_mode == 2)
            return (l + r + 1) / 2;
        return (u + d + 1) / 2;
    }

    // One block at 2 bits per pixel: the best of one bit per pixel and the three interpolated forms.
    // Neighbouring blocks are seen as the previous pass left them (in); the choice goes to next.
    void ChooseTwoBit(int by, const std::vector<uint8>& in, std::vector<uint8>& next)
    {
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const int x0 = bx * 8, y0 = by * 4;
            int error[4][8][9];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    int a8[4], b8[4];
                    const size_t i = PixelIndex(x0 + x, y0 + y);
                    for (int ch = 0; ch < 4; ++ch)
                    {
                        a8[ch] = upscaled[i * 8 + size_t(ch)];
                        b8[ch] = upscaled[i * 8 + 4 + size_t(ch)];
                    }
                    WeightErrors(a8, b8, Pixel(x0 + x, y0 + y), error[y][x]);
                }

            int best_total = 0;
            int best_mode = 0;
            uint8 best_values[4][8];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    const bool high = error[y][x][8] < error[y][x][0];
                    best_values[y][x] = high ? 3 : 0;
                    best_total += error[y][x][high ? 8 : 0];
                }

            // Weights of the block and the ring around it: g[y + 1][x + 1] for x in -1..8, y in -1..4.
            int g[6][10];
            for (int y = -1; y <= 4; ++y)
                for (int x = -1; x <= 8; ++x)
                    g[y + 1][x + 1] = kWeights[in[PixelIndex(x0 + x, y0 + y)]];

            for (int block_mode = 1; block_mode <= 3; ++block_mode)
            {
                uint8 v[4][8] = {};
                // (0, 0) keeps one bit, and so does (4, 2) in the H and V only forms.
                auto allowed = [block_mode](int x, int y, int candidate)
                {
                    if ((x == 0 && y == 0) || (block_mode != 1 && x == 4 && y == 2))
                        return candidate == 0 || candidate == 3;
                    return true;
                };
                auto interpolated_error = [&](int x, int y)
                {
                    return error[y][x][InterpolatedWeight(block_mode, g[y + 1][x], g[y + 1][x + 2], g[y][x + 1],
                                                          g[y + 2][x + 1])];
                };
                for (int y = 0; y < 4; ++y)
                    for (int x = (y & 1); x < 8; x += 2)
                    {
                        int best = -1;
                        for (int c = 0; c < 4; ++c)
                            if (allowed(x, y, c) && (best < 0 || error[y][x][kWeights[c]] < error[y][x][kWeights[best]]))
                                best = c;
                        v[y][x] = uint8(best);
                        g[y + 1][x + 1] = kWeights[best];
                    }
                // Refine each stored value against itself and the interpolated pixels beside it.
                for (int iteration = 0; iteration < 1; ++iteration)
                    for (int y = 0; y < 4; ++y)
                        for (int x = (y & 1); x < 8; x += 2)
                        {
                            int best = v[y][x];
                            int best_cost = INT_MAX;
                            for (int c = 0; c < 4; ++c)
                            {
                                if (!allowed(x, y, c))
                                    continue;
                                g[y + 1][x + 1] = kWeights[c];
                                int cost = error[y][x][kWeights[c]];
                                if (x > 0)
                                    cost += interpolated_error(x - 1, y);
                                if (x < 7)
                                    cost += interpolated_error(x + 1, y);
                                if (y > 0)
                                    cost += interpolated_error(x, y - 1);
                                if (y < 3)
                                    cost += interpolated_error(x, y + 1);
                                if (cost < best_cost)
                                {
                                    best_cost = cost;
                                    best = c;
                                }
                            }
                            v[y][x] = uint8(best);
                            g[y + 1][x + 1] = kWeights[best];
                        }
                int total = 0;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 8; ++x)
                        total += ((x + y) & 1) == 0 ? error[y][x][kWeights[v[y][x]]] : interpolated_error(x, y);
                if (total < best_total)
                {
                    best_total = total;
                    best_mode = block_mode;
                    std::memcpy(best_values, v, sizeof best_values);
                }
            }
            mode[Block(bx, by)] = uint8(best_mode);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    next[PixelIndex(x0 + x, y0 + y)] = best_values[y][x];
        }
    }

    // Returns the squared error of the row's pixels.
    int64 FinalTwoBitWeights(int by, const std::vector<uint8>& value)
    {
        auto source = [this, &value](int x, int y) { return kWeights[value[PixelIndex(x, y)]]; };
        int64 total = 0;
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const int block_mode = mode[Block(bx, by)];
            for (int y = by * 4; y < by * 4 + 4; ++y)
                for (int x = bx * 8; x < bx * 8 + 8; ++x)
                {
                    const size_t i = PixelIndex(x, y);
                    if (block_mode == 0 || ((x + y) & 1) == 0)
                        weight[i] = uint8(kWeights[value[i]]);
                    else
                        weight[i] = uint8(InterpolatedWeight(block_mode, source(x - 1, y), source(x + 1, y),
                                                             source(x, y - 1), source(x, y + 1)));
                    const int m = weight[i];
                    const uint8* p = Pixel(x, y);
                    for (int ch = 0; ch < channels; ++ch)
                        total += Square(((upscaled[i * 8 + size_t(ch)] * (8 - m) + upscaled[i * 8 + 4 + size_t(ch)] * m) >> 3) - p[ch]);
                }
        }
        return total;
    }

    // ---- Least squares: with the modulations fixed, every pixel is linear in the A and B colours
    // of its four corner blocks, with weights phi (bilinear) times 1 - w or w (modulation).
    void BuildRows(int by)
    {
        const float scale = 1.0f / float(4 * block_w);
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            normal_rows r{};
            const int cx = bx * block_w + block_w / 2, cy = by * 4 + 2;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -block_w + 1; dx < block_w; ++dx)
                {
                    const int x = cx + dx, y = cy + dy;
                    // The pixel's corner blocks start at (px, py) relative to this block.
                    const int ix = dx < 0 ? dx + block_w : dx, iy = dy < 0 ? dy + 4 : dy;
                    const int px = dx < 0 ? -1 : 0, py = dy < 0 ? -1 : 0;
                    const float w = float(weight[PixelIndex(x, y)]) / 8.0f;
                    const float phi[4] = {float((block_w - ix) * (4 - iy)) * scale, float(ix * (4 - iy)) * scale,
                                          float((block_w - ix) * iy) * scale, float(ix * iy) * scale};
                    const int own = -px - 2 * py;
                    // Products of this block's A and B coefficients with a corner's A and B
                    // coefficients, before the bilinear weights: AA, AB, BA, BB.
                    const lanes products = {(1.0f - w) * (1.0f - w), (1.0f - w) * w, w * (1.0f - w), w * w};
                    for (int k = 0; k < 4; ++k)
                        r.n[(py + (k >> 1) + 1) * 3 + px + (k & 1) + 1] += (phi[own] * phi[k]) * products;
                    const uint8* p = Pixel(x, y);
                    const lanes value = {float(p[0]), float(p[1]), float(p[2]), float(p[3])};
                    r.rhs[0] += (phi[own] * (1.0f - w)) * value;
                    r.rhs[1] += (phi[own] * w) * value;
                }
            rows[size_t(by) * size_t(blocks_x) + size_t(bx)] = r;
        }
    }

    // Solves one block's A and B with its neighbours held, slightly pulled towards their current
    // values so that a colour no pixel uses stays put.
    void UpdateRow(int by)
    {
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const normal_rows& r = rows[size_t(by) * size_t(blocks_x) + size_t(bx)];
            const size_t self = Block(bx, by);
            const lanes d = r.n[4];
            const float lambda = 0.01f * (d[0] + d[3]) + 1e-3f;
            const float d0 = d[0] + lambda, d3 = d[3] + lambda;
            const float det = d0 * d3 - d[1] * d[2];
            if (!(det > 1e-12f))
                continue;
            for (int ch = 0; ch < channels; ++ch)
            {
                float ra = r.rhs[0][ch] + lambda * colour_a[self * 4 + size_t(ch)];
                float rb = r.rhs[1][ch] + lambda * colour_b[self * 4 + size_t(ch)];
                for (int k = 0; k < 9; ++k)
                {
                    if (k == 4)
                        continue;
                    const size_t other = Block(bx + k % 3 - 1, by + k / 3 - 1);
                    const float oa = colour_a[other * 4 + size_t(ch)], ob = colour_b[other * 4 + size_t(ch)];
                    ra -= r.n[k][0] * oa + r.n[k][1] * ob;
                    rb -= r.n[k][2] * oa + r.n[k][3] * ob;
                }
                colour_a[self * 4 + size_t(ch)] = std::clamp((ra * d3 - d[1] * rb) / det, 0.0f, 255.0f);
                colour_b[self * 4 + size_t(ch)] = std::clamp((d0 * rb - d[2] * ra) / det, 0.0f, 255.0f);
            }
        }
    }

    // ---- Output
    void Pack(int by, const std::vector<uint8>& value, uint8* out) const
    {
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const size_t b = Block(bx, by);
            const int block_mode = mode[b];
            uint32 modulation = 0;
            const int x0 = bx * block_w, y0 = by * 4;
            auto v = [&](int x, int y) { return uint32(value[PixelIndex(x0 + x, y0 + y)]); };
            if (!two_bpp)
            {
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        modulation |= v(x, y) << (2 * (y * 4 + x));
            }
            else if (block_mode == 0)
            {
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 8; ++x)
                        modulation |= uint32(v(x, y) == 3 ? 1 : 0) << (y * 8 + x);
            }
            else
            {
                int i = 0;
                for (int y = 0; y < 4; ++y)
                    for (int x = (y & 1); x < 8; x += 2, ++i)
                        modulation |= v(x, y) << (2 * i);
                // (0, 0) keeps only its high bit; its low bit tells the H or V only forms from HV.
                modulation = (modulation & ~3u) | (v(0, 0) == 3 ? 2u : 0u) | (block_mode != 1 ? 1u : 0u);
                // (4, 2) then keeps only its high bit too; its low bit tells V (1) from H (0).
                if (block_mode != 1)
                    modulation = (modulation & ~(3u << 20)) | (v(4, 2) == 3 ? 2u << 20 : 0u) |
                                 (block_mode == 3 ? 1u << 20 : 0u);
            }
            const uint32 colour =
                uint32(quantised[b].b_field) << 16 | uint32(quantised[b].a_field) | (block_mode != 0 ? 1u : 0u);
            uint8* o = out + size_t(MortonIndex(bx, by, blocks_x, blocks_y)) * 8;
            for (int k = 0; k < 4; ++k)
            {
                o[k] = uint8(modulation >> (8 * k));
                o[4 + k] = uint8(colour >> (8 * k));
            }
        }
    }
};
}  // namespace

bool zvpvrtc::IsEncodable(int width, int height)
{
    // The byte count must stay within the 32 bits LevelSize computes in.
    return IsPowerOfTwo(width) && IsPowerOfTwo(height) && int64(width) * height <= (int64(1) << 30);
}

uint32 zvpvrtc::LevelSize(int width, int height, bool two_bpp)
{
    if (width < 1 || height < 1)
        return 0;
    const uint32 w = uint32(std::max(width, two_bpp ? 16 : 8)), h = uint32(std::max(height, 8));
    return (w * h * (two_bpp ? 2u : 4u) + 7u) / 8u;
}

int zvpvrtc::LevelCount(int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    int count = 1;
    while (width > 1 || height > 1)
    {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++count;
    }
    return count;
}

uint32 zvpvrtc::ChainSize(int width, int height, bool two_bpp)
{
    if (width < 1 || height < 1)
        return 0;
    uint32 total = 0;
    for (;;)
    {
        total += LevelSize(width, height, two_bpp);
        if (width == 1 && height == 1)
            return total;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}

bool zvpvrtc::Encode(const uint8* rgba, int width, int height, bool two_bpp, bool alpha, uint8* out)
{
    if (rgba == nullptr || out == nullptr || !IsEncodable(width, height))
        return false;
    encoder e(rgba, width, height, two_bpp, alpha);
    e.Run(out);
    return true;
}
