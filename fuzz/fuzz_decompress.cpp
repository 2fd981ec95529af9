// The decompression front end: the first 4 bytes give the expected size (capped so a claim is
// refused by the reader, not by the fuzzer's memory limit), the rest is the compressed input.
#include "foundation/zvcompress.h"
#include "zvfuzz_support.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Folder();
    if (size < 4)
        return 0;
    uint32 expected = 0;
    std::memcpy(&expected, data, 4);
    zvslist<uint8> input;
    for (size_t i = 4; i < size; ++i)
        input.Append(data[i]);
    zvslist<uint8> output;
    zvcompress::Decompress(input, output, expected, 0);
    // The same bytes again with the declared size checked first, as the container reader does.
    zvslist<uint8> again;
    if (zvcompress::CheckDeclaredSize(input, expected, 0))
        zvcompress::Decompress(input, again, expected, 0);
    return 0;
}
