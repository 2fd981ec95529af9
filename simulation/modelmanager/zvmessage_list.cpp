#include "simulation/modelmanager/zvmessage_list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void zvmessage_list::Append(const control_message_header& record)
{
    indexed = false;
    const uint8* bytes = reinterpret_cast<const uint8*>(&record);
    const uint32 size = record.size > kHeaderSize ? record.size : kHeaderSize;
    // At once where the record fits, else byte by byte as the buffer grows.
    if (buffer.capacity - uint64(buffer.count) >= size)
    {
        std::memcpy(buffer.items + buffer.count, bytes, size);
        buffer.count += size;
    }
    else
        for (uint32 i = 0; i < size; ++i)
            buffer.Append(bytes[i]);
    ++count;
}

void zvmessage_list::IndexByName()
{
    // The records in buffer order, written over those of the last build. A round mostly sends the
    // same records at the same places as the one before: then the sorted index of that build is
    // already the index of this one.
    const uint64 end = buffer.count > 0 ? uint64(buffer.count) : 0;
    uint64 at = 0;
    int64 n = 0;
    bool same = true;
    while (at + sizeof(control_message_header) <= end)
    {
        uint64 hash;
        uint32 size_word;
        std::memcpy(&hash, buffer.items + at + offsetof(control_message_header, hash), sizeof hash);
        std::memcpy(&size_word, buffer.items + at + offsetof(control_message_header, size), sizeof size_word);
        const int32 size = int32(size_word);
        if (size < int32(sizeof(control_message_header)) || at + uint64(size) > end)
            break;
        if (n < walked.count)
        {
            named_record& before = walked[n];
            if (before.hash != hash || before.offset != at)
            {
                same = false;
                before = {hash, at};
            }
        }
        else
        {
            same = false;
            walked.Append({hash, at});
        }
        ++n;
        at += uint64(size);
    }
    if (n != walked.count)
    {
        same = false;
        walked.count = n;  // plain records: nothing to destroy
    }
    if (!same)
    {
        index.Clear();
        for (const named_record& record : walked)
            index.Append(record);
        // By name, and within a name by place: a stable order without a stable sort.
        std::sort(index.begin(), index.end(), [](const named_record& a, const named_record& b) {
            return a.hash != b.hash ? a.hash < b.hash : a.offset < b.offset;
        });
    }
    indexed_bytes = end;
    indexed_items = buffer.items;
    indexed = true;
}

bool zvmessage_list::NamedRecords(uint64 hash, const named_record*& first, const named_record*& last) const
{
    const named_record* begin = nullptr;
    const named_record* end = nullptr;
    if (!IndexedRecords(begin, end))
        return false;
    first = FirstOfName(begin, end, hash);
    last = first;
    while (last != end && last->hash == hash)
        ++last;
    return true;
}
