#pragma once
// The control-message record that elements and cockpit controls keep per message: a 32-byte
// header and room for 64 bytes of payload, its value kinds and flag bits, and the qualifier words
// of a description that set those bits.
#include "foundation/zvmath_types.h"
#include "foundation/zvstring.h"
#include "simulation/modelmanager/zvmessage_list.h"

#include <cstddef>
#include <cstring>
#include <utility>

struct control_message_record
{
    // Value kinds.
    static constexpr uint32 kValueNone = 0;
    static constexpr uint32 kValueDouble = 2;
    static constexpr uint32 kValueVector = 4;
    static constexpr uint32 kValueQuaternion = 5;
    static constexpr uint32 kValueText = 6;

    // Flag bits: origin, qualifiers, frame.
    static constexpr uint32 kFromElement = 0x4;
    static constexpr uint32 kRate = 0x8;
    static constexpr uint32 kFromControl = 0x10;
    static constexpr uint32 kToggle = 0x20;
    static constexpr uint32 kValue = 0x40;
    static constexpr uint32 kActive = 0x80;
    static constexpr uint32 kNormalized = 0x100;
    static constexpr uint32 kDiscrete = 0x200;
    static constexpr uint32 kMaximum = 0x800;
    static constexpr uint32 kPrepared = 0x1000;
    static constexpr uint32 kCoarse = 0x2000;
    static constexpr uint32 kSpeedMotion = 0x4000;
    static constexpr uint32 kStep = 0x8000;
    static constexpr uint32 kSetting = 0x10000;
    static constexpr uint32 kSynchronize = 0x20000;
    static constexpr uint32 kBodyAxes = 0x40000;

    static constexpr int32 kTextUnits = 32;
    static constexpr uint32 kRecordSize = 96;

    control_message_header header;
    uint8 payload[64] = {};

    static constexpr uint64 kInvalidHash = zvstring_literal("invalid").hash;

    // Matches nothing until its owner names it: the hash of "invalid", no value, size 32.
    explicit control_message_record(uint32 flags = kFromControl) : control_message_record(kInvalidHash, flags) {}
    // A record of the named message: no value, size 32, the other header words and the payload zero.
    control_message_record(uint64 name_hash, uint32 flags)
    {
        header.hash = name_hash;
        header.value_type = kValueNone;
        header.flags = flags;
        header.size = sizeof(control_message_header);
    }

    // ORs the bit of every qualifier word found in the text (any case, also inside longer words);
    // never clears a bit.
    static void ParseQualifiers(uint32& flags, const zvstring& text);

    // Payload setters: each sets the value kind and the record's size.
    void SetDouble(float64 value);
    void SetVector(const zvvector3d& value);
    void SetQuaternion(const zvquaterniond& value);  // stored w, x, y, z
    // At most 31 units of the text, then zeros up to 32 units.
    void SetText(const zvstring& text);

    float64 DoubleValue() const;
};
static_assert(sizeof(control_message_record) == control_message_record::kRecordSize);

// The record that starts at the offset of the list's buffer, whose size is known to be at least
// its header and to end inside the buffer; a payload shorter than the record's is zero-filled.
inline void ReadControlMessage(const zvmessage_list& list, uint64 at, control_message_record& record)
{
    std::memcpy(&record.header, list.buffer.items + at, sizeof record.header);
    const uint64 payload = uint64(record.header.size) - sizeof(control_message_header);
    std::memcpy(record.payload, list.buffer.items + at + sizeof record.header,
                payload < sizeof record.payload ? payload : sizeof record.payload);
}

// Calls visit(record) for every record of the list in order, each copied into a full record (a
// shorter payload is zero-filled). The walk ends at the end of the list, at a size that is not
// positive, and at a record that is shorter than its header or runs past the end.
template <typename F>
void ForEachControlMessage(const zvmessage_list& list, F&& visit)
{
    const uint64 end = list.buffer.count > 0 ? uint64(list.buffer.count) : 0;
    uint64 at = 0;
    while (at + sizeof(control_message_header) <= end)
    {
        uint32 size;
        std::memcpy(&size, list.buffer.items + at + offsetof(control_message_header, size), sizeof size);
        if (int32(size) < int32(sizeof(control_message_header)) || at + uint64(size) > end)
            return;
        control_message_record record;
        ReadControlMessage(list, at, record);
        visit(static_cast<const control_message_record&>(record));
        at += uint64(size);
    }
}

// The same for the records of one name only: through the list's index when it has one for its
// buffer as it stands, else by the whole walk.
template <typename F>
void ForEachNamedMessage(const zvmessage_list& list, uint64 hash, F&& visit)
{
    const zvmessage_list::named_record* first = nullptr;
    const zvmessage_list::named_record* last = nullptr;
    if (!list.NamedRecords(hash, first, last))
    {
        ForEachControlMessage(list, [&](const control_message_record& record) {
            if (record.header.hash == hash)
                visit(record);
        });
        return;
    }
    for (; first != last; ++first)
    {
        control_message_record record;
        ReadControlMessage(list, first->offset, record);
        visit(static_cast<const control_message_record&>(record));
    }
}

// The records whose name is any of the hashes, in list order: the records of ForEachControlMessage
// that pass a test of the name against them, each once even where a hash is given twice. Through
// the index only the places of those records are gathered, so a receiver of a few names does not
// copy every record of the round; hashes in ascending order are matched against the index in one
// pass where that is cheaper than a search per hash.
template <typename F>
void ForEachNamedMessage(const zvmessage_list& list, const uint64* hashes, int32 hash_count, F&& visit)
{
    const auto walk = [&] {
        ForEachControlMessage(list, [&](const control_message_record& record) {
            for (int32 i = 0; i < hash_count; ++i)
                if (record.header.hash == hashes[i])
                {
                    visit(record);
                    return;
                }
        });
    };
    const zvmessage_list::named_record* begin = nullptr;
    const zvmessage_list::named_record* end = nullptr;
    if (!list.IndexedRecords(begin, end))
        return walk();
    constexpr int32 kMostFound = 64;
    uint64 found[kMostFound];
    int32 found_count = 0;
    bool overflow = false;
    const auto take_run = [&](const zvmessage_list::named_record* at, uint64 hash) {
        for (; at != end && at->hash == hash; ++at)
        {
            if (found_count == kMostFound)
            {
                overflow = true;
                return;
            }
            found[found_count++] = at->offset;
        }
    };
    const int64 indexed = end - begin;
    bool ascending = true;
    for (int32 i = 1; ascending && i < hash_count; ++i)
        ascending = hashes[i - 1] <= hashes[i];
    if (ascending && int64(hash_count) * 8 > indexed)
    {
        const zvmessage_list::named_record* at = begin;
        for (int32 i = 0; i < hash_count && at != end && !overflow; ++i)
        {
            while (at != end && at->hash < hashes[i])
                ++at;
            // A hash given twice finds its run again: the run is passed over by the next hash.
            take_run(at, hashes[i]);
        }
    }
    else
        for (int32 i = 0; i < hash_count && !overflow; ++i)
            take_run(zvmessage_list::FirstOfName(begin, end, hashes[i]), hashes[i]);
    if (overflow)
        return walk();
    // Into list order; a record found twice (its hash given twice) is visited once.
    for (int32 i = 1; i < found_count; ++i)
        for (int32 j = i; j > 0 && found[j - 1] > found[j]; --j)
            std::swap(found[j - 1], found[j]);
    for (int32 i = 0; i < found_count; ++i)
    {
        if (i > 0 && found[i] == found[i - 1])
            continue;
        control_message_record record;
        ReadControlMessage(list, found[i], record);
        visit(static_cast<const control_message_record&>(record));
    }
}

template <typename F, size_t N>
void ForEachNamedMessage(const zvmessage_list& list, const uint64 (&hashes)[N], F&& visit)
{
    static_assert(N <= 0x7FFFFFFF);
    ForEachNamedMessage(list, hashes, int32(N), visit);
}

// The payload of a record read from a message list.
namespace control_message_payload
{
float64 Double(const uint8* payload);
zvvector3d Vector(const uint8* payload);
// The units up to the first zero, at most 32.
zvstring Text(const uint8* payload);
}  // namespace control_message_payload
