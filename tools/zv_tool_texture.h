#pragma once
// Shared by the small texture-writing tools: saves a square RGBA image with its whole mip chain
// (levels largest first, each drawn by the tool) as a .qtx file.
#include "scene_data/zvtexture.h"

#include <cstdio>

// 0 when written; 1 (with a message on stderr and no file left behind) otherwise.
inline int WriteRgbaMipChain(const char* tool, int32 size, zvslist<uint8>& data, const char* output)
{
    const uint32 bytes = zvtexturevalue::ComputeDataSize(size, size, zvtexture_types::type_rgba, true);
    if (uint64(data.Count()) != bytes)
    {
        std::fprintf(stderr, "%s: unexpected mip chain size %u\n", tool, bytes);
        return 1;
    }
    const zvstring path(output);
    const int32 levels = zvtexturevalue::ComputeMipLevelCount(size, size, zvtexture_types::type_rgba);
    zvtexturevalue record(zvtexture_types::type_rgba, zvtexture_types::target_2d, size, size, 1, 0, 1, 1, 0, true,
                          data, levels, 16.0f, path, zvtexture::NameKeyOf(path));
    const zvtexture texture = zvtexture::Register(std::move(record));
    if (!zvtexture::SaveToFile(texture, path, false))
    {
        std::remove(output);
        std::fprintf(stderr, "%s: cannot write '%s'\n", tool, output);
        return 1;
    }
    return 0;
}
