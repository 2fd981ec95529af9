#pragma once
// Control messages that elements send to each other: 32-byte headers with their payloads laid end
// to end in one byte buffer.
#include "foundation/zvslist.h"

#include <algorithm>

// Header of one control-message record; size counts the whole record, header included.
struct control_message_header
{
    uint64 hash = 0;        // of the message name
    uint32 value_type = 0;  // 0 none, 2 one float64, 6 a 32-unit text
    uint32 flags = 0;
    uint32 priority = 0;
    uint32 size = 32;
    uint64 source_key = 0;
};
static_assert(sizeof(control_message_header) == 32, "records are read and written bytewise");

class zvmessage_list
{
public:
    static constexpr uint32 kHeaderSize = 32;

    // One record of the index: its name hash and where it starts in the buffer.
    struct named_record
    {
        uint64 hash = 0;
        uint64 offset = 0;
    };

    zvslist<uint8> buffer;  // grows to capacity x 3/2 + 64
    int32 count = 0;        // records

    // Copies the header and the size - 32 payload bytes that follow it. A size below 32 (a broken
    // record) copies the header alone.
    void Append(const control_message_header& record);

    // The records by name hash, in buffer order within one name, as far as a walk over the buffer reaches
    // (it ends at a record shorter than its header or running past the end). A round builds it once all its
    // records are in; receivers that read one name then visit only those records instead of walking them
    // all. An Append after it, or a buffer of another size or storage, leaves it unused.
    void IndexByName();
    // The indexed records of the name, [first, last); false when there is no index for the buffer
    // as it stands (the caller walks the buffer then).
    bool NamedRecords(uint64 hash, const named_record*& first, const named_record*& last) const;
    // The whole index, by name hash and within a name by place; false as above.
    bool IndexedRecords(const named_record*& first, const named_record*& last) const
    {
        if (!indexed || indexed_items != buffer.items || indexed_bytes != uint64(buffer.count > 0 ? buffer.count : 0))
            return false;
        first = index.begin();
        last = index.end();
        return true;
    }
    // The first record of [first, last) whose hash is not below the hash.
    static const named_record* FirstOfName(const named_record* first, const named_record* last, uint64 hash)
    {
        return std::lower_bound(first, last, hash, [](const named_record& a, uint64 b) { return a.hash < b; });
    }

private:
    zvslist<named_record> index;   // sorted by name hash, then by place
    zvslist<named_record> walked;  // the same records in buffer order
    uint64 indexed_bytes = 0;
    const uint8* indexed_items = nullptr;
    bool indexed = false;
};
