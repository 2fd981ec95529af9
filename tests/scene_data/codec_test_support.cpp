/*
 * Supplies shared fixtures for codec tests. It makes seeded synthetic images (a busy photo-like
 * scene and a smooth gradient), measures PSNR over chosen channels and widens images to RGBA. It
 * also holds reference decoders that turn a whole ETC2 or PVRTC level back into RGBA bytes so
 * encoder output can be scored. DecodeEtc2Level walks 4x4 blocks and passes each to DecodeEacBlock
 * for alpha and DecodeRgb8Block for colour, which asks BlockMode which layout the 64-bit word
 * uses. DecodePvrtcLevel gathers each block's two colours and per-pixel weights, fills the weights
 * the 2 bpp form leaves out, then blends bilinearly upscaled colours.
 */
#include "codec_test_support.h"

#include "scene_data_test_helpers.h"

#include <algorithm>
#include <cmath>

using scene_data_test::ToByte;

namespace
{
// A 64-bit linear congruential step, so a seed always yields the same image. Next returns the top
// 31 bits of the state, which is why Unit divides by 2^31 and stays in [0, 1).
struct generator
{
    uint64 state;
    uint32 Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32(state >> 33);
    }
    float64 Unit() { return float64(Next()) / 2147483648.0; }
};

int Clamp(int v) { return std::clamp(v, 0, 255); }

// Bits high..low of a 64-bit block word.
int Bits(uint64 word, int high, int low) { return int((word >> low) & ((uint64(1) << (high - low + 1)) - 1)); }

// The first byte becomes the most significant, so bit 63 is the top bit of block[0] and the bit
// numbers given to Bits count down through the block.
uint64 BigEndian64(const uint8* b)
{
    uint64 w = 0;
    for (int i = 0; i < 8; ++i)
        w = (w << 8) | b[i];
    return w;
}

uint32 LittleEndian32(const uint8* b) { return uint32(b[0]) | uint32(b[1]) << 8 | uint32(b[2]) << 16 | uint32(b[3]) << 24; }

// Reads a 3-bit two's-complement delta: 0 to 3 stay, 4 to 7 become -4 to -1.
int SignExtend3(int v) { return v >= 4 ? v - 8 : v; }
}  // namespace

namespace zvcodectest
{
image MakePhotoLike(int width, int height, int channels, uint32 seed)
{
    image img;
    img.width = width;
    img.height = height;
    img.channels = channels;
    img.pixels.resize(size_t(width) * size_t(height) * size_t(channels));
    // The offset keeps seed 0 from starting the generator at state 0.
    generator random{seed * 2654435761ull + 12345};

    struct shape
    {
        float64 x, y, r;
        bool disc;
        uint8 colour[3];
    };
    static const uint8 kSaturated[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 255, 255}, {0, 0, 0}};
    shape shapes[6];
    // Shapes take their random values before any pixel does, so changing the draws here shifts the
    // noise of every pixel. Even-numbered shapes are discs and odd ones rectangles, with radii
    // from 0.04 to 0.12 and colours taken in order from kSaturated.
    for (int i = 0; i < 6; ++i)
    {
        shapes[i].x = random.Unit();
        shapes[i].y = random.Unit();
        shapes[i].r = 0.04 + 0.08 * random.Unit();
        shapes[i].disc = (i & 1) == 0;
        std::copy(kSaturated[i], kSaturated[i] + 3, shapes[i].colour);
    }
    float64 phase[3][3];
    for (auto& channel : phase)
        for (float64& p : channel)
            p = random.Unit() * 6.283;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float64 u = (x + 0.5) / width, v = (y + 0.5) / height;
            float64 c[3];
            // 128 plus three waves whose amplitudes sum to 102 keeps each channel within 26 to 230
            // before the later changes.
            for (int ch = 0; ch < 3; ++ch)
                c[ch] = 128.0 + 55.0 * std::sin(5.0 * u + 3.0 * v + phase[ch][0]) +
                        35.0 * std::cos(4.0 * v - 2.0 * u + phase[ch][1]) +
                        12.0 * std::sin(20.0 * (u + v) + phase[ch][2]);
            // A sky-like band above a soft horizon and a hard diagonal edge into a darker field.
            if (v < 0.3)
            {
                // k is 0 at v = 0.3 and 1 from v = 0.25 up, so the top quarter is pure sky and
                // only a 0.05 band blends.
                const float64 k = std::clamp((0.3 - v) / 0.05, 0.0, 1.0);
                c[0] = c[0] * (1 - k) + k * (90 + 60 * u);
                c[1] = c[1] * (1 - k) + k * (150 + 40 * u);
                c[2] = c[2] * (1 - k) + k * 230;
            }
            // A hard edge: past u + 0.6 v = 1.05 every channel drops to 45 percent with no blend.
            if (u + 0.6 * v > 1.05)
                for (float64& ch : c)
                    ch *= 0.45;
            // Fine stripes in one region (fabric-like detail).
            if (u > 0.6 && v > 0.45 && v < 0.7)
            {
                // Integer division flips the sign every 2 columns and every 3 rows.
                const float64 s = ((x / 2 + y / 3) & 1) ? 30.0 : -30.0;
                for (float64& ch : c)
                    ch += s;
            }
            // Later shapes overwrite earlier ones where they overlap. Rectangles span r across and
            // 0.6 r down.
            for (const shape& s : shapes)
            {
                const float64 dx = u - s.x, dy = v - s.y;
                const bool inside = s.disc ? dx * dx + dy * dy < s.r * s.r : std::fabs(dx) < s.r && std::fabs(dy) < 0.6 * s.r;
                if (inside)
                    for (int ch = 0; ch < 3; ++ch)
                        c[ch] = s.colour[ch];
            }
            // Three uniform draws minus 1.5, times 6, give noise from -9 to 9 weighted toward 0.
            // The same value is added to every channel.
            const float64 noise = (random.Unit() + random.Unit() + random.Unit() - 1.5) * 6.0;
            uint8* p = &img.pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)];
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = ToByte(c[ch] + noise);
            if (channels == 4)
            {
                // The ramp is opaque up to u = 0.2 and falls to 51 at the right edge. A square
                // around (0.3, 0.7) is then cleared, a disc around (0.75, 0.25) made opaque, and
                // the band below v = 0.85 replaced by a ramp from 0 to 255. Later rules win.
                float64 a = 255.0 * std::clamp(1.2 - u, 0.0, 1.0);
                if (std::fabs(u - 0.3) < 0.1 && std::fabs(v - 0.7) < 0.1)
                    a = 0.0;
                if ((u - 0.75) * (u - 0.75) + (v - 0.25) * (v - 0.25) < 0.01)
                    a = 255.0;
                if (v > 0.85)
                    a = 255.0 * std::clamp((v - 0.85) / 0.15, 0.0, 1.0);
                p[3] = ToByte(a + noise * 0.5);
            }
        }
    return img;
}

image MakeGradient(int width, int height, int channels)
{
    image img;
    img.width = width;
    img.height = height;
    img.channels = channels;
    img.pixels.resize(size_t(width) * size_t(height) * size_t(channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Both edges reach 0 and 1 exactly, and a one-pixel side uses 0. Red rises 0 to 255
            // left to right and green 40 to 220 downward. Blue falls from 200 at the top left to
            // 50 at the bottom right, and alpha from 255 to 0 along the same diagonal.
            const float64 u = width > 1 ? float64(x) / (width - 1) : 0.0, v = height > 1 ? float64(y) / (height - 1) : 0.0;
            uint8* p = &img.pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)];
            p[0] = ToByte(255.0 * u);
            p[1] = ToByte(40.0 + 180.0 * v);
            p[2] = ToByte(200.0 - 150.0 * (u + v) / 2.0);
            if (channels == 4)
                p[3] = ToByte(255.0 * (1.0 - u * 0.5 - v * 0.5));
        }
    return img;
}

// Steps each buffer by its own channel count, so RGB can be scored against RGBA. A mean squared
// error of 1 gives 10 log10(65025), about 48.1 dB.
float64 Psnr(const uint8* a, int a_channels, const uint8* b, int b_channels, size_t pixel_count, int compared)
{
    float64 sum = 0.0;
    for (size_t i = 0; i < pixel_count; ++i)
        for (int ch = 0; ch < compared; ++ch)
        {
            const float64 d = float64(a[i * size_t(a_channels) + size_t(ch)]) - float64(b[i * size_t(b_channels) + size_t(ch)]);
            sum += d * d;
        }
    // Identical inputs, or a pixel_count of 0, leave no error to divide by, so 99 is returned.
    if (sum == 0.0)
        return 99.0;
    const float64 mse = sum / (float64(pixel_count) * compared);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

std::vector<uint8> ToRgba(const image& img)
{
    const size_t count = size_t(img.width) * size_t(img.height);
    // Starting at 255 leaves alpha opaque for images with fewer than four channels.
    std::vector<uint8> rgba(count * 4, 255);
    for (size_t i = 0; i < count; ++i)
        for (int ch = 0; ch < img.channels; ++ch)
            rgba[i * 4 + size_t(ch)] = img.pixels[i * size_t(img.channels) + size_t(ch)];
    return rgba;
}

std::vector<uint8> DecodeEtc2Level(const uint8* data, int width, int height, bool alpha)
{
    std::vector<uint8> rgba(size_t(width) * size_t(height) * 4, 255);
    // Rounding up covers partial edge blocks. A width of 5 needs 2 blocks, and the copy skips
    // their pixels past the edge.
    const int blocks_x = (width + 3) / 4, blocks_y = (height + 3) / 4;
    const size_t block_bytes = alpha ? 16 : 8;
    for (int by = 0; by < blocks_y; ++by)
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const uint8* block = data + (size_t(by) * size_t(blocks_x) + size_t(bx)) * block_bytes;
            uint8 a[16], rgb[48];
            std::fill(a, a + 16, uint8(255));
            // A 16-byte block carries its 8-byte alpha part first, then the colour part.
            if (alpha)
            {
                zvetc2::DecodeEacBlock(block, a);
                block += 8;
            }
            zvetc2::DecodeRgb8Block(block, rgb);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const int px = bx * 4 + x, py = by * 4 + y;
                    if (px >= width || py >= height)
                        continue;
                    uint8* out = &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
                    out[0] = rgb[(y * 4 + x) * 3];
                    out[1] = rgb[(y * 4 + x) * 3 + 1];
                    out[2] = rgb[(y * 4 + x) * 3 + 2];
                    out[3] = a[y * 4 + x];
                }
        }
    return rgba;
}

// PVRTC: each block holds colours A and B, sampled at the block centre and upscaled bilinearly
// (with wrap-around), and a modulation per pixel that blends them.
std::vector<uint8> DecodePvrtcLevel(const uint8* data, int width, int height, bool two_bpp)
{
    // Blocks are 8x4 pixels at 2 bpp and 4x4 at 4 bpp. Padding to at least 16x8 or 8x8 gives at
    // least two blocks each way for the wrap-around blend, and every per-pixel array uses sw as
    // its stride.
    const int bw = two_bpp ? 8 : 4;
    const int sw = std::max(width, two_bpp ? 16 : 8), sh = std::max(height, 8);
    const int nx = sw / bw, ny = sh / 4;

    // Block order: Morton with y in the lowest bit, the longer side's extra bits on top.
    auto block_offset = [nx, ny](int x, int y)
    {
        // x and y bits interleave only while both counts still halve. With nx = 4 and ny = 2,
        // block (3, 1) takes y bit 1 at bit 0 and x bit 1 at bit 1. sy then reaches 1, the
        // remaining x bit goes to bit 2, and the offset is 7, byte 56.
        uint32 offset = 0;
        int shift = 0;
        int sx = nx, sy = ny;
        while (sx > 1 && sy > 1)
        {
            offset |= uint32(y & 1) << shift;
            offset |= uint32(x & 1) << (shift + 1);
            x >>= 1;
            y >>= 1;
            sx >>= 1;
            sy >>= 1;
            shift += 2;
        }
        return (offset | uint32(x | y) << shift) * 8u;
    };

    struct colour
    {
        int c[4];  // red, green, blue in 5 bits, alpha in 4 bits
    };
    std::vector<colour> ca(size_t(nx) * size_t(ny)), cb(size_t(nx) * size_t(ny));
    std::vector<int> weight(size_t(sw) * size_t(sh));
    std::vector<int> punch(size_t(sw) * size_t(sh), 0);
    std::vector<int> block_mode(size_t(nx) * size_t(ny));
    std::vector<int> stored(size_t(sw) * size_t(sh), -1);  // 2 bpp: 2-bit value or -1 (interpolated)

    // Repeats the top bit: 15 becomes 31, 8 becomes 17.
    auto four_to_five = [](int v) { return (v << 1) | (v >> 3); };
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx)
        {
            const uint8* word = data + block_offset(bx, by);
            uint32 mod = LittleEndian32(word);
            const uint32 col = LittleEndian32(word + 4);
            const size_t b = size_t(by) * size_t(nx) + size_t(bx);
            colour a{}, c{};
            // With bit 15 set, colour A is opaque with 5, 5 and 4 colour bits. Otherwise it has 3
            // alpha bits doubled onto the 4-bit scale and 4, 4 and 3 colour bits, with the 3-bit
            // blue widened by repetition (7 to 31).
            if (col & 0x8000u)
            {
                a.c[0] = (col >> 10) & 31;
                a.c[1] = (col >> 5) & 31;
                a.c[2] = four_to_five((col >> 1) & 15);
                a.c[3] = 15;
            }
            else
            {
                a.c[3] = int((col >> 12) & 7) * 2;
                a.c[0] = four_to_five((col >> 8) & 15);
                a.c[1] = four_to_five((col >> 4) & 15);
                const int b3 = (col >> 1) & 7;
                a.c[2] = (b3 << 2) | (b3 >> 1);
            }
            // Colour B follows the same rule on bit 31, with 5, 5, 5 or 4, 4, 4 colour bits.
            if (col & 0x80000000u)
            {
                c.c[0] = (col >> 26) & 31;
                c.c[1] = (col >> 21) & 31;
                c.c[2] = (col >> 16) & 31;
                c.c[3] = 15;
            }
            else
            {
                c.c[3] = int((col >> 28) & 7) * 2;
                c.c[0] = four_to_five((col >> 24) & 15);
                c.c[1] = four_to_five((col >> 20) & 15);
                c.c[2] = four_to_five((col >> 16) & 15);
            }
            ca[b] = a;
            cb[b] = c;
            const int flag = int(col & 1);
            if (!two_bpp)
            {
                block_mode[b] = 0;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                    {
                        // Two bits per pixel, row by row. Flag 0 gives weights of 0, 3, 5 and 8
                        // eighths of B. Flag 1 gives 0, 4, 4 and 8 and marks value 2 as punched
                        // through, which zeroes its alpha later.
                        const int v = (mod >> (2 * (y * 4 + x))) & 3;
                        const size_t p = size_t(by * 4 + y) * size_t(sw) + size_t(bx * 4 + x);
                        if (flag == 0)
                            weight[p] = v == 0 ? 0 : v == 1 ? 3 : v == 2 ? 5 : 8;
                        else
                        {
                            weight[p] = v == 0 ? 0 : v == 3 ? 8 : 4;
                            punch[p] = v == 2;
                        }
                    }
                continue;
            }
            if (flag == 0)
            {
                block_mode[b] = 0;
                // One bit per pixel, stored as 3 (all B) or 0 (all A).
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 8; ++x)
                        stored[size_t(by * 4 + y) * size_t(sw) + size_t(bx * 8 + x)] = ((mod >> (y * 8 + x)) & 1) ? 3 : 0;
                continue;
            }
            // Checkerboard of 2-bit values; bit 0 selects the H or V only forms, which then take their
            // choice from the low bit of the value at (4, 2). Both borrowed low bits copy the high bit.
            int form = 1;
            if (mod & 1u)
            {
                form = (mod & (1u << 20)) ? 3 : 2;
                mod = (mod & ~(1u << 20)) | ((mod >> 1) & (1u << 20));
            }
            mod = (mod & ~1u) | ((mod >> 1) & 1u);
            block_mode[b] = form;
            // The cells with x + y even are visited in row order, so (4, 2) is i = 10, bits 20 and
            // 21. That is why bit 20 carries the form choice and borrows bit 21.
            int i = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    if (((x + y) & 1) == 0)
                    {
                        stored[size_t(by * 4 + y) * size_t(sw) + size_t(bx * 8 + x)] = int((mod >> (2 * i)) & 3);
                        ++i;
                    }
        }

    if (two_bpp)
    {
        static const int kLevel[4] = {0, 3, 5, 8};
        // at wraps around the padded grid. Missing cells have odd x + y, and blocks are 8 wide and
        // 4 high, so their four neighbours have even x + y and are stored in every block form; at
        // never reads -1.
        auto at = [&](int x, int y) { return kLevel[stored[size_t((y + sh) % sh) * size_t(sw) + size_t((x + sw) % sw)]]; };
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
            {
                const size_t p = size_t(y) * size_t(sw) + size_t(x);
                if (stored[p] >= 0)
                {
                    weight[p] = kLevel[stored[p]];
                    continue;
                }
                const int form = block_mode[size_t(y / 4) * size_t(nx) + size_t(x / 8)];
                const int h = at(x - 1, y) + at(x + 1, y), v = at(x, y - 1) + at(x, y + 1);
                // Form 1 averages all four neighbours with rounding, form 2 only left and right,
                // form 3 only above and below. The form is taken from the block holding the pixel.
                weight[p] = form == 1 ? (h + v + 2) / 4 : form == 2 ? (h + 1) / 2 : (v + 1) / 2;
            }
    }

    std::vector<uint8> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Colour samples sit at the block centres: (bw / 2, 2) within each block.
            const int gx = x - bw / 2 + sw, gy = y - 2 + sh;  // kept non-negative
            // Adding sw and sh keeps coordinates positive before the modulo, so edge pixels blend
            // with blocks on the far side. At 4 bpp, pixel (2, 2) has fx = fy = 0 and takes block
            // (0, 0) unmixed.
            const int bx0 = (gx / bw) % nx, by0 = (gy / 4) % ny;
            const int bx1 = (bx0 + 1) % nx, by1 = (by0 + 1) % ny;
            const int fx = gx % bw, fy = gy % 4;
            // The four weights sum to bw × 4: 16 at 4 bpp, 32 at 2 bpp.
            const int wts[4] = {(bw - fx) * (4 - fy), fx * (4 - fy), (bw - fx) * fy, fx * fy};
            const size_t blocks[4] = {size_t(by0) * size_t(nx) + size_t(bx0), size_t(by0) * size_t(nx) + size_t(bx1),
                                      size_t(by1) * size_t(nx) + size_t(bx0), size_t(by1) * size_t(nx) + size_t(bx1)};
            const size_t p = size_t(y) * size_t(sw) + size_t(x);
            const int m = weight[p];
            uint8* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int ch = 0; ch < 4; ++ch)
            {
                int va = 0, vb = 0;
                for (int k = 0; k < 4; ++k)
                {
                    va += wts[k] * ca[blocks[k]].c[ch];
                    vb += wts[k] * cb[blocks[k]].c[ch];
                }
                // Scale to sixteenths (the weights sum to 16 or 32) and widen to 8 bits.
                if (two_bpp)
                {
                    va /= 2;
                    vb /= 2;
                }
                int a8, b8;
                if (ch < 3)
                {
                    // A 5-bit value times 16, halved, is 8 times the value, and va / 64 fills the
                    // low bits: 31 gives 248 + 7 = 255. For alpha, 15 × 16 plus a sixteenth also
                    // gives 255.
                    a8 = va / 2 + va / 64;
                    b8 = vb / 2 + vb / 64;
                }
                else
                {
                    a8 = va + va / 16;
                    b8 = vb + vb / 16;
                }
                // m counts eighths of B: 0 keeps A, 8 gives B.
                out[ch] = uint8((a8 * (8 - m) + b8 * m) / 8);
            }
            if (punch[p])
                out[3] = 0;
        }
    return rgba;
}
}  // namespace zvcodectest

// Bit 33 clear selects two 4-bit base colours (mode 0). Otherwise each channel is a 5-bit base
// plus a 3-bit signed delta, and a sum outside 0 to 31 marks another layout. Red overflow gives
// mode 2, then green 3, then blue 4; mode 1 means every sum fits. Red 31 with delta bits 001 sums
// to 32, giving mode 2.
int zvetc2::BlockMode(const uint8* block)
{
    const uint64 w = BigEndian64(block);
    if (Bits(w, 33, 33) == 0)
        return 0;
    const int r = Bits(w, 63, 59) + SignExtend3(Bits(w, 58, 56));
    const int g = Bits(w, 55, 51) + SignExtend3(Bits(w, 50, 48));
    const int b = Bits(w, 47, 43) + SignExtend3(Bits(w, 42, 40));
    if (r < 0 || r > 31)
        return 2;
    if (g < 0 || g > 31)
        return 3;
    if (b < 0 || b > 31)
        return 4;
    return 1;
}

void zvetc2::DecodeRgb8Block(const uint8* block, uint8* rgb)
{
    static const int kTable[8][4] = {{2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},   {13, 42, -13, -42},
                                     {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};
    static const int kDistance[8] = {3, 6, 11, 16, 23, 32, 41, 64};
    const uint64 w = BigEndian64(block);
    const int mode = BlockMode(block);

    // Pixel index bits of pixel (x, y): msb at 16 + x * 4 + y, lsb at x * 4 + y.
    auto index = [w](int x, int y) { return (Bits(w, 16 + x * 4 + y, 16 + x * 4 + y) << 1) | Bits(w, x * 4 + y, x * 4 + y); };
    // Writes one pixel row-major and clamps each channel, since modifiers can push past 0 or 255.
    auto put = [rgb](int x, int y, int r, int g, int b)
    {
        uint8* p = rgb + (y * 4 + x) * 3;
        p[0] = uint8(Clamp(r));
        p[1] = uint8(Clamp(g));
        p[2] = uint8(Clamp(b));
    };

    if (mode == 0 || mode == 1)
    {
        int base[2][3];
        if (mode == 0)
        {
            for (int ch = 0; ch < 3; ++ch)
            {
                // Times 17 repeats the nibble: 15 gives 255.
                base[0][ch] = Bits(w, 63 - 8 * ch, 60 - 8 * ch) * 17;
                base[1][ch] = Bits(w, 59 - 8 * ch, 56 - 8 * ch) * 17;
            }
        }
        else
        {
            for (int ch = 0; ch < 3; ++ch)
            {
                const int c1 = Bits(w, 63 - 8 * ch, 59 - 8 * ch);
                // BlockMode has already sent sums outside 0 to 31 elsewhere, so c2 is a valid
                // 5-bit value. Both values are widened by repeating top bits (31 to 255).
                const int c2 = c1 + SignExtend3(Bits(w, 58 - 8 * ch, 56 - 8 * ch));
                base[0][ch] = (c1 << 3) | (c1 >> 2);
                base[1][ch] = (c2 << 3) | (c2 >> 2);
            }
        }
        const int table[2] = {Bits(w, 39, 37), Bits(w, 36, 34)};
        // Flip clear splits the block into left and right column pairs, set into top and bottom
        // row pairs. Each half has its own base and table.
        const bool flip = Bits(w, 32, 32) != 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int half = flip ? (y >= 2) : (x >= 2);
                // Index values: 0 -> +small, 1 -> +large, 2 -> -small, 3 -> -large.
                const int m = kTable[table[half]][index(x, y)];
                put(x, y, base[half][0] + m, base[half][1] + m, base[half][2] + m);
            }
        return;
    }

    if (mode == 4)
    {
        // Origin, horizontal and vertical colours use 6, 7 and 6 bits, some gathered from split
        // runs, widened by repetition (63 and 127 to 255).
        const int ro = Bits(w, 62, 57), go = (Bits(w, 56, 56) << 6) | Bits(w, 54, 49);
        const int bo = (Bits(w, 48, 48) << 5) | (Bits(w, 44, 43) << 3) | Bits(w, 41, 39);
        const int rh = (Bits(w, 38, 34) << 1) | Bits(w, 32, 32), gh = Bits(w, 31, 25), bh = Bits(w, 24, 19);
        const int rv = Bits(w, 18, 13), gv = Bits(w, 12, 6), bv = Bits(w, 5, 0);
        auto six = [](int v) { return (v << 2) | (v >> 4); };
        auto seven = [](int v) { return (v << 1) | (v >> 6); };
        const int o[3] = {six(ro), seven(go), six(bo)}, h[3] = {six(rh), seven(gh), six(bh)}, v[3] = {six(rv), seven(gv), six(bv)};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                int c[3];
                for (int ch = 0; ch < 3; ++ch)
                {
                    // The colour is the origin plus x quarters of the step to H and y quarters of
                    // the step to V, rounded. At (0, 0) the sum 4O + 2 gives O. Negative sums
                    // round down, and put clamps afterwards.
                    const int sum = x * (h[ch] - o[ch]) + y * (v[ch] - o[ch]) + 4 * o[ch] + 2;
                    c[ch] = sum >= 0 ? sum / 4 : -((-sum + 3) / 4);
                }
                put(x, y, c[0], c[1], c[2]);
            }
        return;
    }

    int c1[3], c2[3], distance;
    if (mode == 2)
    {
        c1[0] = (Bits(w, 60, 59) << 2) | Bits(w, 57, 56);
        c1[1] = Bits(w, 55, 52);
        c1[2] = Bits(w, 51, 48);
        c2[0] = Bits(w, 47, 44);
        c2[1] = Bits(w, 43, 40);
        c2[2] = Bits(w, 39, 36);
        distance = (Bits(w, 35, 34) << 1) | Bits(w, 32, 32);
    }
    else
    {
        c1[0] = Bits(w, 62, 59);
        c1[1] = (Bits(w, 58, 56) << 1) | Bits(w, 52, 52);
        c1[2] = (Bits(w, 51, 51) << 3) | Bits(w, 49, 47);
        c2[0] = Bits(w, 46, 43);
        c2[1] = Bits(w, 42, 39);
        c2[2] = Bits(w, 38, 35);
        const int v1 = (c1[0] << 8) | (c1[1] << 4) | c1[2], v2 = (c2[0] << 8) | (c2[1] << 4) | c2[2];
        // Mode 3 stores no lowest distance bit; it comes from comparing the packed colours.
        distance = (Bits(w, 34, 34) << 2) | (Bits(w, 32, 32) << 1) | (v1 >= v2 ? 1 : 0);
    }
    const int d = kDistance[distance];
    int paint[4][3];
    for (int ch = 0; ch < 3; ++ch)
    {
        const int e1 = c1[ch] * 17, e2 = c2[ch] * 17;
        // Mode 2 keeps colour 1 unchanged and sets colour 2 plus and minus the distance. Mode 3
        // spreads each colour by plus and minus the distance.
        if (mode == 2)
        {
            paint[0][ch] = e1;
            paint[1][ch] = Clamp(e2 + d);
            paint[2][ch] = e2;
            paint[3][ch] = Clamp(e2 - d);
        }
        else
        {
            paint[0][ch] = Clamp(e1 + d);
            paint[1][ch] = Clamp(e1 - d);
            paint[2][ch] = Clamp(e2 + d);
            paint[3][ch] = Clamp(e2 - d);
        }
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int* p = paint[index(x, y)];
            put(x, y, p[0], p[1], p[2]);
        }
}

void zvetc2::DecodeEacBlock(const uint8* block, uint8* alpha)
{
    static const int kTables[16][8] = {
        {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
        {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
        {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
        {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
        {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
        {-3, -5, -7, -9, 2, 4, 6, 8}};
    const uint64 w = BigEndian64(block);
    // Base 128, multiplier 2, table 0, index 7 gives 128 + 14 × 2 = 156. A multiplier of 0 makes
    // every pixel equal base.
    const int base = Bits(w, 63, 56), multiplier = Bits(w, 55, 52), table = Bits(w, 51, 48);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Pixel indices in column order, the first in the highest bits.
            const int k = x * 4 + y;
            const int index = Bits(w, 47 - 3 * k, 45 - 3 * k);
            // Indices are read column by column but written row-major.
            alpha[y * 4 + x] = uint8(Clamp(base + kTables[table][index] * multiplier));
        }
}
