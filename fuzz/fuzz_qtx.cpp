// Texture files (.qtx) through the texture loader's data-only entry (no upload).
#include "scene_data/zvtexture.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.qtx", data, size);
    if (path.empty())
        return 0;
    // The record is dropped at the end, so the next input is loaded afresh rather than shared.
    zvtexture texture = zvtexture::LoadData(zvstring(path.c_str()));
    return 0;
}
