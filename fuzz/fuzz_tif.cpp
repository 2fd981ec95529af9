// .tif pictures through the image reader, both row orders, as the texture loader calls it.
#include "zvfuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return zvfuzz::ReadImage(data, size, "input.tif", &zvimage::LoadTif);
}
