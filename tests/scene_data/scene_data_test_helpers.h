#pragma once
// Small helpers that several scene data tests share: objects made by type, property lists, the strip
// restart entry, images from test pictures, hashes of names and bytes of hand-made files.
#include "foundation/zvpropertyinfo.h"
#include "gl_decode_support.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglscene.h"
#include "zvtest_support.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scene_data_test
{
// An object made through its type's factory, as the file reader makes it.
template <typename T>
std::unique_ptr<T, void (*)(T*)> CreateByType()
{
    return {static_cast<T*>(T::StaticTypeInfo()->createobject()), [](T* p) { delete p; }};
}

// Property names and file type names of a type, in registration order.
inline std::vector<std::pair<std::string, std::string>> Properties(zvtypeinfo* type)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (zv2propertyinfo* info : type->properties)
        out.push_back({std::string(info->name.text, info->name.length), zvtest::Narrow(info->GetTypeName())});
    return out;
}

// The strip restart entry; one letter so that index tables stay readable.
inline constexpr uint32 R = zvxglpatch::kRestart;

inline uint64 HashOf(const char* text) { return zvstring(text).Hash(); }

// An 8-bit image named "source" with the picture's pixels.
inline zvimage MakeImage(const zvtexturetest::picture& p)
{
    return zvimage(uint32(p.width), uint32(p.height), uint32(p.channels), 8, zvstring("source"), p.pixels.data());
}

// A channel value rounded and clamped to 0..255; NaN gives 0.
inline uint8 ToByte(float64 v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return uint8(v + 0.5);
}

inline zvstring Path(const std::string& name) { return zvstring(name.c_str()); }

inline void WriteBytes(const std::string& path, const std::vector<uint8>& b)
{
    zvtest::WriteFile(path, std::string(b.begin(), b.end()));
}

// Little-endian fields of hand-made file headers.
inline void Put16(std::vector<uint8>& b, std::size_t at, uint32 v)
{
    b[at] = uint8(v);
    b[at + 1] = uint8(v >> 8);
}

inline void Put32(std::vector<uint8>& b, std::size_t at, uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = uint8(v >> (8 * i));
}
}  // namespace scene_data_test
