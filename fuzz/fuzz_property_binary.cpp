// Property files in binary record form, from memory: the whole-file reader and the root-record
// reader (which the compressed container hands its payload to).
#include "foundation/zv2file.h"
#include "zvfuzz_roots.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Folder();
    zvslist<uint8> bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.Append(data[i]);
    zvfuzz::ForEachRoot([&](zvtyped_pointer root) { zv2file::ReadBinary(bytes, root); });
    zvfuzz::ForEachRoot([&](zvtyped_pointer root) {
        if (bytes.count > 0)
            zv2file::ReadRootRecord(bytes.items, uint64(bytes.count), 0, root);
    });
    return 0;
}
