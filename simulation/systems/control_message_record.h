#pragma once
// The control-message record that elements and cockpit controls keep per message: a 32-byte
// header and room for 64 bytes of payload, its value kinds and flag bits, and the qualifier words
// of a description that set those bits.
#include "foundation/zvmath_types.h"
#include "foundation/zvstring.h"
#include "simulation/modelmanager/zvmessage_list.h"

#include <cstring>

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

    // Matches nothing until its owner names it: the hash of "invalid", no value, size 32.
    explicit control_message_record(uint32 flags = kFromControl);
    // A record of the named message: no value, size 32, the other header words and the payload zero.
    control_message_record(uint64 name_hash, uint32 flags);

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
        control_message_record record;
        std::memcpy(&record.header, list.buffer.items + at, sizeof record.header);
        const int32 size = int32(record.header.size);
        if (size < int32(sizeof(control_message_header)) || at + uint64(size) > end)
            return;
        const uint64 payload = uint64(size) - sizeof(control_message_header);
        std::memcpy(record.payload, list.buffer.items + at + sizeof record.header,
                    payload < sizeof record.payload ? payload : sizeof record.payload);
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
        std::memcpy(&record.header, list.buffer.items + first->offset, sizeof record.header);
        const uint64 payload = uint64(record.header.size) - sizeof(control_message_header);
        std::memcpy(record.payload, list.buffer.items + first->offset + sizeof record.header,
                    payload < sizeof record.payload ? payload : sizeof record.payload);
        visit(static_cast<const control_message_record&>(record));
    }
}

// The payload of a record read from a message list.
namespace control_message_payload
{
float64 Double(const uint8* payload);
zvvector3d Vector(const uint8* payload);
// The units up to the first zero, at most 32.
zvstring Text(const uint8* payload);
}  // namespace control_message_payload
