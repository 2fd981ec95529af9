// zv_painttex OUTPUT
//
// Writes the painter's default colour texture (.qtx): a small white RGBA image with its whole mip
// chain. Primitives without a texture of their own sample it at (0, 0), so it must be white there.
#include "scene_data/zvtexture.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zv_painttex OUTPUT\n");
        return 2;
    }
    constexpr int32 kSize = 4;
    const uint32 bytes = zvtexturevalue::ComputeDataSize(kSize, kSize, zvtexture_types::type_rgba, true);
    zvslist<uint8> data;
    for (uint32 k = 0; k < bytes; ++k)
        data.Append(255);
    const zvstring path(argv[1]);
    const int32 levels = zvtexturevalue::ComputeMipLevelCount(kSize, kSize, zvtexture_types::type_rgba);
    zvtexturevalue record(zvtexture_types::type_rgba, zvtexture_types::target_2d, kSize, kSize, 1, 0, 1, 1, 0, true,
                          data, levels, 16.0f, path, zvtexture::NameKeyOf(path));
    const zvtexture texture = zvtexture::Register(std::move(record));
    if (!zvtexture::SaveToFile(texture, path, false))
    {
        // No half-written file is left behind to be taken for a good one.
        std::remove(argv[1]);
        std::fprintf(stderr, "zv_painttex: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
