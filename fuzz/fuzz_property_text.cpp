// Property files in text form: the load of a whole file (reading and link pass), then the overlay
// of the same text onto the tree it made, for each root class.
#include "foundation/zv2file.h"
#include "zvfuzz_roots.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.zvd", data, size);
    if (path.empty())
        return 0;
    const zvstring file(path.c_str());
    zvfuzz::ForEachRoot([&](zvtyped_pointer root) {
        zvslist<uint8> bytes;
        zvlink_context context;
        zv2file::LoadFile(bytes, file, root, zvstring(), context);
        zvslist<uint8> work;
        zv2file::LoadTextFile(work, file, root);
    });
    return 0;
}
