// Value texts as property files hold them: the first byte picks the value kind (each built-in value
// type, alone, as a list or as a fixed array), the rest is the UTF-8 text. Each parsed value is
// written back to text and parsed again, and its binary form read back, as a save and load would.
#include "foundation/zvpropertyinfo.h"
#include "foundation/zvserialize.h"
#include "zvfuzz_support.h"

namespace
{
template <typename T>
void Value(const zvstring& text)
{
    T value{};
    zvvalue_codec<T>::ReadText(text, value);
    zvstring written;
    zvvalue_codec<T>::WriteText(written, value);
    T again{};
    zvvalue_codec<T>::ReadText(written, again);
    zvslist<uint8> bytes;
    zvvalue_codec<T>::WriteBinary(bytes, value);
    zvvalue_codec<T>::ReadBinary(bytes.items, uint64(bytes.count), again);
}

template <typename T>
void List(const zvstring& text)
{
    zvslist<T> list;
    zvlist_codec<T>::ReadText(text, list);
    zvstring written;
    zvlist_codec<T>::WriteText(written, list);
    zvslist<T> again;
    zvlist_codec<T>::ReadText(written, again);
    zvslist<uint8> bytes;
    zvlist_codec<T>::WriteBinary(bytes, list);
    zvlist_codec<T>::ReadBinary(bytes.items, uint64(bytes.count), again);
}

template <typename T>
void Array(const zvstring& text)
{
    T items[4]{};
    zvarray_codec<T>::ReadText(text, items, 4);
    zvstring written;
    zvarray_codec<T>::WriteText(written, items, 4);
    zvarray_codec<T>::ReadText(written, items, 4);
}

template <typename T>
void All(uint32 form, const zvstring& text)
{
    if (form == 0)
        Value<T>(text);
    else if constexpr (zvvalue_codec<T>::kBinarySize > 0)
    {
        if (form == 1)
            List<T>(text);
        else
            Array<T>(text);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Folder();
    if (size < 1)
        return 0;
    const uint32 kind = data[0] % 19;
    const uint32 form = (data[0] / 19) % 3;
    zvstring text;
    zvstring::AppendUtf8(data + 1, data + size, text, true);
    switch (kind)
    {
    case 0: All<bool>(form, text); break;
    case 1: All<uint8>(form, text); break;
    case 2: All<int16>(form, text); break;
    case 3: All<int32>(form, text); break;
    case 4: All<uint32>(form, text); break;
    case 5: All<uint64>(form, text); break;
    case 6: All<float32>(form, text); break;
    case 7: All<float64>(form, text); break;
    case 8: All<zvvector2f>(form, text); break;
    case 9: All<zvvector3f>(form, text); break;
    case 10: All<zvvector4f>(form, text); break;
    case 11: All<zvvector2d>(form, text); break;
    case 12: All<zvvector3d>(form, text); break;
    case 13: All<zvvector4d>(form, text); break;
    case 14: All<zvquaterniond>(form, text); break;
    case 15: All<zvmatrix3d>(form, text); break;
    case 16: All<zvmatrix4d>(form, text); break;
    case 17: All<zvstring>(form, text); break;
    default: All<zvstringhash>(form, text); break;
    }
    return 0;
}
