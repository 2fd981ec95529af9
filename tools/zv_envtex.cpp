// zv_envtex cm_color|sb_oc_color|sb_flare00_color..sb_flare04_color OUTPUT
//
// Writes the scene's environment textures (.qtx, RGBA with the whole mip chain): the colour map of
// the global sphere (clear above the horizon so the sky shows through, a hazy horizon row, ground
// below), the sun's occlusion quad and five lens-flare rings of different sizes and tints.
#include "tools/zv_tool_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
struct flare
{
    int32 size;
    float64 radius;  // of the ring, 0 for a glare disc
    float64 red, green, blue;
};
// Sizes differ so that the size factors (width / width of the first) differ too.
const flare kFlares[5] = {
    {64, 0.0, 1.0, 0.95, 0.85},
    {32, 0.6, 0.6, 0.8, 1.0},
    {64, 0.8, 1.0, 0.7, 0.4},
    {32, 0.4, 0.5, 1.0, 0.6},
    {16, 0.7, 0.9, 0.6, 1.0},
};

uint8 Byte(float64 value)
{
    return uint8(std::lround(255.0 * std::clamp(value, 0.0, 1.0)));
}

// Row 0 is the top of the sphere: the zenith half is clear, the nadir half ground.
void ColourMap(int32 size, int32 row, uint8* out)
{
    const float64 v = (row + 0.5) / size;
    if (v < 0.5 - 1.0 / size)
    {
        out[0] = Byte(0.45), out[1] = Byte(0.6), out[2] = Byte(0.85), out[3] = 0;
        return;
    }
    if (v < 0.5)
    {
        out[0] = Byte(0.7), out[1] = Byte(0.72), out[2] = Byte(0.75), out[3] = Byte(0.5);
        return;
    }
    out[0] = Byte(0.3), out[1] = Byte(0.35), out[2] = Byte(0.15), out[3] = 255;
}

// Alpha of a glare disc (radius 0) or of a soft ring at distance r from the centre (1 at the edge).
float64 FlareAlpha(float64 radius, float64 r)
{
    if (radius <= 0.0)
        return std::pow(std::clamp(1.0 - r, 0.0, 1.0), 2.0);
    return std::clamp(1.0 - std::fabs(r - radius) / 0.15, 0.0, 1.0) * 0.7;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zv_envtex cm_color|sb_oc_color|sb_flare00_color..sb_flare04_color OUTPUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    int32 flare_index = -1;
    if (kind.size() == 16 && kind.compare(0, 8, "sb_flare") == 0 && kind.compare(10, 6, "_color") == 0 &&
        kind[8] == '0' && kind[9] >= '0' && kind[9] <= '4')
        flare_index = kind[9] - '0';
    if (kind != "cm_color" && kind != "sb_oc_color" && flare_index < 0)
    {
        std::fprintf(stderr, "zv_envtex: unknown texture '%s'\n", argv[1]);
        return 2;
    }
    const int32 top_size = kind == "cm_color" ? 64 : (flare_index >= 0 ? kFlares[flare_index].size : 16);

    zvslist<uint8> data;
    for (int32 size = top_size;; size /= 2)
    {
        for (int32 row = 0; row < size; ++row)
        {
            for (int32 column = 0; column < size; ++column)
            {
                uint8 pixel[4] = {255, 255, 255, 255};
                if (kind == "cm_color")
                    ColourMap(size, row, pixel);
                else if (flare_index >= 0)
                {
                    const flare& f = kFlares[flare_index];
                    const float64 x = 2.0 * (column + 0.5) / size - 1.0;
                    const float64 y = 2.0 * (row + 0.5) / size - 1.0;
                    pixel[0] = Byte(f.red);
                    pixel[1] = Byte(f.green);
                    pixel[2] = Byte(f.blue);
                    pixel[3] = Byte(FlareAlpha(f.radius, std::sqrt(x * x + y * y)));
                }
                for (uint8 value : pixel)
                    data.Append(value);
            }
        }
        if (size == 1)
            break;
    }
    return WriteRgbaMipChain("zv_envtex", top_size, data, argv[2]);
}
