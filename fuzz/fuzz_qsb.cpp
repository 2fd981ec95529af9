// Sound data files (.qsb) through the sound layer's reader (no device needed for the data).
#include "shared/system/windows/zvsyssound.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.qsb", data, size);
    if (path.empty())
        return 0;
    zvsoundeffect_data sound;
    zvsyssound::LoadSoundData(zvstring(path.c_str()), sound);
    return 0;
}
