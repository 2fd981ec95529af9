// Message pump writers and the iterator that walks a pump.
#include "foundation/zvmessagepump.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsystimer.h"

#include <bit>
#include <cstring>
#include <initializer_list>

// Values are copied with memcpy in host order; requiring a little-endian host makes that the wire
// order.
static_assert(std::endian::native == std::endian::little, "the wire format is written with memcpy");

namespace
{
// memcpy reads four bytes at any offset without an alignment requirement.
uint32 ReadUint32(const uint8* at)
{
    uint32 value;
    std::memcpy(&value, at, 4);
    return value;
}

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8, 0 stays 0.
uint64 PaddedTo4(uint64 size) { return (size + 3) & ~uint64(3); }

// Bytes at the end of the list: at once where they fit, else one by one as the list grows.
void AppendBytes(zvslist<uint8>& list, const uint8* bytes, uint64 n)
{
    // The single memcpy is taken only when all n bytes fit the current storage, so it never writes
    // past capacity.
    if (list.capacity - uint64(list.count) >= n)
    {
        std::memcpy(list.items + list.count, bytes, n);
        list.count += int64(n);
        return;
    }
    for (uint64 k = 0; k < n; ++k)
        list.Append(bytes[k]);
}
}  // namespace

zvmessagepump::zvmessagepump(uint32 maximum_size, bool preallocate) : maximum(maximum_size)
{
    if (preallocate && maximum_size != 0)
    {
        items = static_cast<uint8*>(zvmemory::Allocate(maximum_size, "zvslist", false));
        // A failed reservation leaves capacity 0, so writes fall back to growing the list.
        capacity = items ? maximum_size : 0;
    }
}

void zvmessagepump::WriteByte(uint8 value) { Append(value); }

bool zvmessagepump::WriteHeader(uint32 id, bool flag_a, bool flag_b, uint32 type, uint32 size)
{
    // With maximum 1000 and count 990, a size of 8 gives 998 and is accepted; the message then
    // ends at 1006.
    if (uint64(count) + size >= maximum)
        return false;
    const uint32 word = HeaderWord(id, flag_a, flag_b, type);
    uint8 bytes[8];
    std::memcpy(bytes, &word, 4);
    std::memcpy(bytes + 4, &size, 4);
    AppendBytes(*this, bytes, 8);
    return true;
}

void zvmessagepump::WriteRawDouble(float64 value)
{
    uint8 bytes[8];
    std::memcpy(bytes, &value, 8);
    AppendBytes(*this, bytes, 8);
}

void zvmessagepump::WriteRawUint64(uint64 value)
{
    uint8 bytes[8];
    std::memcpy(bytes, &value, 8);
    AppendBytes(*this, bytes, 8);
}

void zvmessagepump::WriteRawBytes(const uint8* bytes, uint64 length) { AppendBytes(*this, bytes, length); }

void zvmessagepump::PadTo4(uint64 length)
{
    for (uint64 k = length; k % 4 != 0; ++k)
        Append(0);
}

bool zvmessagepump::SendSignal(uint32 id) { return WriteHeader(id, false, false, kTypeSignal, 0); }

bool zvmessagepump::SendDoublesGrowing(uint32 id, bool flag_a, uint32 type, const float64* values, uint32 n)
{
    // SendDoubles already applied this same limit test, so this header is accepted and its result
    // need not be checked.
    WriteHeader(id, flag_a, false, type, n * 8);
    // Doubles are batched four at a time: n of 4 gives one 32-byte append, n of 6 gives 32 then
    // 16; eight-byte payloads need no padding.
    uint8 bytes[4 * 8];
    uint64 filled = 0;
    for (uint32 k = 0; k < n; ++k)
    {
        if (filled == sizeof bytes)
        {
            AppendBytes(*this, bytes, filled);
            filled = 0;
        }
        std::memcpy(bytes + filled, values + k, 8);
        filled += 8;
    }
    AppendBytes(*this, bytes, filled);
    return true;
}

bool zvmessagepump::SendBytes(uint32 id, const uint8* bytes, uint32 length)
{
    // A null pointer is accepted only with length 0, which sends a header alone.
    if (length != 0 && !bytes)
        return false;
    if (!WriteHeader(id, false, true, kTypeBytes, length))
        return false;
    for (uint32 k = 0; k < length; ++k)
        Append(bytes[k]);
    PadTo4(length);
    return true;
}

bool zvmessagepump::SendString(uint32 id, const zvstring& text)
{
    // Padded to 8: length 5 gives 8, 8 stays 8, 0 stays 0; the limit is what the 32-bit size field
    // holds.
    const uint64 padded = (uint64(text.Length()) + 7) & ~uint64(7);
    if (padded > 0xFFFFFFFFu)
        return false;
    // The in-place path needs both the maximum test and room for header and padded text in the
    // current storage.
    if (uint64(count) + padded < maximum && capacity - uint64(count) >= kHeaderSize + padded)
    {
        uint8* at = items + count;
        const uint32 word = HeaderWord(id, true, false, kTypeString);
        const uint32 size = uint32(padded);
        std::memcpy(at, &word, 4);
        std::memcpy(at + 4, &size, 4);
        uint8* payload = at + kHeaderSize;
        // The padding lies within the last eight bytes: zeroed first, the text written over them.
        if (padded != 0)
            std::memset(payload + padded - 8, 0, 8);
        const char16_t* units = text.Data();
        const int64 length = text.Length();
        for (int64 k = 0; k < length; ++k)
            payload[k] = uint8(units[k] & 0xFF);
        // count moves once, after header, text and padding are all in place.
        count += int64(kHeaderSize + padded);
        return true;
    }
    // Otherwise the same bytes go out one by one, growing the storage.
    if (!WriteHeader(id, true, false, kTypeString, uint32(padded)))
        return false;
    for (int64 k = 0; k < text.Length(); ++k)
        Append(uint8(text[k] & 0xFF));
    for (uint64 k = uint64(text.Length()); k < padded; ++k)
        Append(0);
    return true;
}

bool zvmessagepump::SendCameraRecord(uint32 id, const zvmessagepump_camera_record& record)
{
    // Layout of the 176 bytes: three 8-byte words (the flags in bits 0 and 1 of the third), four
    // 3-vectors, the four-component value, then the fifth vector; ReadCameraRecord reads the same
    // offsets.
    if (!WriteHeader(id, true, false, kTypeCamera, kCameraRecordSize))
        return false;
    // Laid out whole, then written at once.
    uint8 payload[kCameraRecordSize];
    uint32 at = 0;
    const auto put_word = [&](uint64 word) {
        std::memcpy(payload + at, &word, 8);
        at += 8;
    };
    const auto put_double = [&](float64 value) {
        std::memcpy(payload + at, &value, 8);
        at += 8;
    };
    put_word(record.first_word);
    put_word(record.second_word);
    put_word((record.first_flag ? 1u : 0u) | (record.second_flag ? 2u : 0u));
    for (const zvvector3d* v : {&record.first_vector, &record.second_vector, &record.third_vector, &record.fourth_vector})
    {
        put_double(v->x);
        put_double(v->y);
        put_double(v->z);
    }
    put_double(record.four_component.x);
    put_double(record.four_component.y);
    put_double(record.four_component.z);
    put_double(record.four_component.w);
    put_double(record.fifth_vector.x);
    put_double(record.fifth_vector.y);
    put_double(record.fifth_vector.z);
    AppendBytes(*this, payload, at);
    return true;
}

bool zvmessagepump::CopyMessage(const zvmessagepump_iterator& source)
{
    const zvmessagepump* from = source.pump;
    // An iterator at the end, or one with no pump, copies nothing.
    if (!from || source.offset >= uint64(from->count))
        return false;
    const uint32 word = source.HeaderWord();
    const uint32 size = source.PayloadSize();
    // A stale iterator (its pump changed since) must not read past the pump's end.
    if (source.offset + kHeaderSize + size > uint64(from->count))
        return false;
    // Id, both flags and type are taken from the source's header word; WriteHeader masks them
    // again.
    if (!WriteHeader(word & kIdMask, (word & kFlagA) != 0, (word & kFlagB) != 0, word >> kTypeShift, size))
        return false;
    // Indexed afresh per byte: the source may be this pump, whose storage moves as it grows.
    const uint64 start = source.offset + kHeaderSize;
    for (uint64 k = 0; k < size; ++k)
        Append(from->items[start + k]);
    PadTo4(size);
    return true;
}

zvmessagepump_iterator::zvmessagepump_iterator(const zvmessagepump& walked, uint64 at) : pump(&walked), offset(at)
{
    // A starting offset on a corrupt or out-of-range header turns the iterator into the end
    // iterator at once.
    Validate();
}

void zvmessagepump_iterator::ValidateFully()
{
    const uint64 end = uint64(pump->count);
    if (offset >= end)
    {
        // Clamping to the pump's count makes the iterator compare equal to an end iterator.
        offset = end;
        return;
    }
    // A header cut short by the end of the pump reads its missing bytes as zero.
    uint8 header[zvmessagepump::kHeaderSize] = {};
    const uint64 available = end - offset;
    std::memcpy(header, pump->items + offset, available < sizeof(header) ? size_t(available) : sizeof(header));
    const uint32 id = ReadUint32(header) & zvmessagepump::kIdMask;
    const uint32 size = ReadUint32(header + 4);
    // Beyond the corrupt-header rule, a message running past the pump's end also ends the walk.
    const bool past_end = zvmessagepump::kHeaderSize + PaddedTo4(size) > available;
    if (id == 0 || size == 0xFFFFFFF8u || past_end)
    {
        // The logged size includes the header; the offset then jumps to the end, so Next and the
        // accessors report the end.
        zvlog::Print(false, "zvmessagepump", "WARNING: trying to send message with id=%u  size=%u  mpsize=%u  time=%.2f\n",
                     id, uint32(size + zvmessagepump::kHeaderSize), uint64(pump->count), zvsystimer::GetTime());
        offset = end;
    }
}

zvmessagepump_camera_record zvmessagepump_iterator::ReadCameraRecord() const
{
    zvmessagepump_camera_record record;
    const uint64 end = uint64(pump->count);
    const uint64 start = offset + zvmessagepump::kHeaderSize;
    // With no payload bytes left, the default all-zero record is returned.
    if (start >= end)
        return record;
    uint8 payload[zvmessagepump::kCameraRecordSize] = {};
    const uint64 available = end - start;
    // At most 176 bytes are copied; a shorter payload leaves the rest of the zeroed buffer as it
    // is.
    std::memcpy(payload, pump->items + start, available < sizeof(payload) ? size_t(available) : sizeof(payload));

    auto read_double = [&](uint32 at) {
        float64 value;
        std::memcpy(&value, payload + at, 8);
        return value;
    };
    auto read_vector3 = [&](uint32 at) { return zvvector3d{read_double(at), read_double(at + 8), read_double(at + 16)}; };
    // The offsets match SendCameraRecord: words at 0, 8 and 16, the vectors at 24, 48, 72 and 96,
    // the four-component value at 120 and the fifth vector at 152.
    std::memcpy(&record.first_word, payload, 8);
    std::memcpy(&record.second_word, payload + 8, 8);
    record.first_flag = (payload[16] & 1) != 0;
    record.second_flag = (payload[16] & 2) != 0;
    record.first_vector = read_vector3(24);
    record.second_vector = read_vector3(48);
    record.third_vector = read_vector3(72);
    record.fourth_vector = read_vector3(96);
    record.four_component = zvvector4d{read_double(120), read_double(128), read_double(136), read_double(144)};
    record.fifth_vector = read_vector3(152);
    return record;
}
