#include "simulation/modelmanager/zvmessage_list.h"

#include <cstring>

void zvmessage_list::Append(const control_message_header& record)
{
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
