// zv_skytex sun|moon OUTPUT
//
// Writes the sky's sun or moon disc texture (.qtx): a small RGBA image with its whole mip chain,
// a bright core fading to transparent at the rim so the quad's corners never show.
#include "tools/zv_tool_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32 kSize = 64;

// Alpha and brightness of the disc at distance r (0 centre, 1 quad edge).
void Disc(bool sun, float64 x, float64 y, uint8* out)
{
    const float64 r = std::sqrt(x * x + y * y);
    float64 alpha;
    float64 red, green, blue;
    if (sun)
    {
        // Hard core within 0.25 and a glow falling off to the rim.
        const float64 core = std::clamp((0.3 - r) / 0.05, 0.0, 1.0);
        const float64 glow = std::pow(std::clamp(1.0 - r, 0.0, 1.0), 3.0);
        alpha = std::max(core, 0.6 * glow);
        red = 1.0;
        green = 0.97 - 0.1 * (1.0 - core);
        blue = 0.9 - 0.3 * (1.0 - core);
    }
    else
    {
        // A grey disc with soft edge and faint darker patches.
        alpha = std::clamp((0.5 - r) / 0.04, 0.0, 1.0);
        const float64 patches = 0.08 * (std::sin(9.0 * x + 2.0) * std::sin(7.0 * y + 1.0) + 1.0);
        red = green = 0.9 - patches;
        blue = 0.92 - patches;
    }
    out[0] = uint8(std::lround(255.0 * std::clamp(red, 0.0, 1.0)));
    out[1] = uint8(std::lround(255.0 * std::clamp(green, 0.0, 1.0)));
    out[2] = uint8(std::lround(255.0 * std::clamp(blue, 0.0, 1.0)));
    out[3] = uint8(std::lround(255.0 * std::clamp(alpha, 0.0, 1.0)));
}
} // namespace

int main(int argc, char** argv)
{
    const bool sun = argc == 3 && std::strcmp(argv[1], "sun") == 0;
    if (argc != 3 || (!sun && std::strcmp(argv[1], "moon") != 0))
    {
        std::fprintf(stderr, "usage: zv_skytex sun|moon OUTPUT\n");
        return 2;
    }
    zvslist<uint8> data;
    // Each level is drawn at its own size from the disc function rather than filtered down.
    for (int32 size = kSize;; size /= 2)
    {
        for (int32 row = 0; row < size; ++row)
        {
            for (int32 column = 0; column < size; ++column)
            {
                uint8 pixel[4];
                Disc(sun, 2.0 * (column + 0.5) / size - 1.0, 2.0 * (row + 0.5) / size - 1.0, pixel);
                for (uint8 value : pixel)
                    data.Append(value);
            }
        }
        if (size == 1)
            break;
    }
    return WriteRgbaMipChain("zv_skytex", kSize, data, argv[2]);
}
