// Compressed property containers, read from a file: without a key through the common loader, and
// with the key the seeds were enciphered with through the container reader itself.
#include "foundation/zv2file.h"
#include "zvfuzz_roots.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.zvc", data, size);
    if (path.empty())
        return 0;
    const zvstring file(path.c_str());
    zvfuzz::ForEachRoot([&](zvtyped_pointer root) {
        zvslist<uint8> bytes;
        zv2file::LoadFile(bytes, file, root, zvstring());
    });
    zvfuzz::ForEachRoot([&](zvtyped_pointer root) {
        zvslist<uint8> bytes;
        zv2file::LoadCompressed(bytes, file, root, zvstring("zvfuzz key"));
    });
    return 0;
}
