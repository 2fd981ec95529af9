// Deciphering arbitrary data with a fixed key, then enciphering the result back.
#include "foundation/zvedc.h"
#include "zvfuzz_support.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Folder();
    const zvstring key("zvfuzz key");
    zvslist<uint8> bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.Append(data[i]);
    if (zvedc::Decipher(bytes, key))
    {
        // Whole blocks: enciphering again must give back the input exactly.
        zvedc::Encipher(bytes, key);
        if (size_t(bytes.count) != size || (size > 0 && std::memcmp(bytes.items, data, size) != 0))
            __builtin_trap();
    }
    return 0;
}
