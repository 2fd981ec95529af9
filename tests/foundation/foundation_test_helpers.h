#pragma once
// Small helpers that several foundation tests share: byte lists as vectors and back, and reading
// a property text.
#include "foundation/zv2file.h"
#include "foundation/zvslist.h"

#include <string>
#include <vector>

namespace foundation_test
{
inline std::vector<uint8> Bytes(const zvslist<uint8>& list) { return std::vector<uint8>(list.begin(), list.end()); }

inline zvslist<uint8> List(const std::vector<uint8>& bytes)
{
    zvslist<uint8> list;
    for (uint8 b : bytes)
        list.Append(b);
    return list;
}

inline bool LoadText(const std::string& text, zvtyped_pointer root)
{
    zvlink_context context;
    return zv2file::ReadText(zvstring(text.c_str()), root, context);
}
}  // namespace foundation_test
