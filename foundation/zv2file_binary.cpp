// Binary property files: nested length-prefixed records keyed by the hash of the property name.
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "shared/system/windows/zvsysfile.h"

#include <cstring>

namespace
{
// Header words are type id at 0, name hash at 8, record size at 16 and content offset at 24, all
// 64-bit little-endian.
constexpr zvstring_literal kTag("zvfile_properties");
constexpr uint64 kHeaderSize = 32;
constexpr int32 kMaxDepth = zv2file::kMaxDepth;

// Pads to the next multiple of 8: 13 gives 13 + ((8 - 5) & 7) = 16, and 16 stays 16 because (8 -
// 0) & 7 is 0.
uint64 RoundUp8(uint64 value) { return value + ((8 - (value & 7)) & 7); }

uint64 LoadU64(const uint8* at)
{
    uint64 value = 0;
    std::memcpy(&value, at, 8);  // little-endian hosts only, as the file format
    return value;
}

// Overwrites bytes already appended, so position + 8 must not exceed out.count; BeginRecord's zero
// placeholders provide that room.
void StoreU64(zvslist<uint8>& out, uint64 position, uint64 value) { std::memcpy(out.items + position, &value, 8); }

// Writes byte by byte, least significant first, so the bytes on disk are little-endian whatever
// the host.
void AppendU64(zvslist<uint8>& out, uint64 value)
{
    for (int32 i = 0; i < 8; ++i)
        out.Append(uint8(value >> (8 * i)));
}

// A header with size and content offset 0; returns the record's start.
uint64 BeginRecord(zvslist<uint8>& out, uint64 type_id, uint64 name_hash)
{
    const uint64 start = uint64(out.count);
    AppendU64(out, type_id);
    AppendU64(out, name_hash);
    AppendU64(out, 0);
    AppendU64(out, 0);
    return start;
}

// A record that holds records: its size is everything written since its start.
void EndContainer(zvslist<uint8>& out, uint64 start)
{
    // Container sizes are always multiples of 8, because headers are 32 bytes and every value
    // record below is padded, so consecutive elements stay aligned.
    StoreU64(out, start + 16, uint64(out.count) - start);
    StoreU64(out, start + 24, kHeaderSize);
}

// ---- writing ------------------------------------------------------------------------------------

void WriteProperties(zvslist<uint8>& out, zvtypeinfo* type, void* object);

// The size stored at 16 is the unpadded length, so the reader hands ReadBinary exactly the value's
// bytes; for example, a 5-byte value gives size 37, padding to 40, and 40 at offset 24.
void WriteValueRecord(zvslist<uint8>& out, zv2propertyinfo* info, zvtypeinfo* value_type, void* object)
{
    const uint64 start = BeginRecord(out, value_type->id, info->name.hash);
    info->WriteBinary(out, object);
    const uint64 size = uint64(out.count) - start;
    while ((uint64(out.count) - start) % 8 != 0)
        out.Append(0);
    StoreU64(out, start + 16, size);
    StoreU64(out, start + 24, RoundUp8(size));
}

// Every element record carries the list's own name hash; only a polymorphic list, not an array,
// stores each element's own type id, which the reader passes to AppendById.
void WriteListRecord(zvslist<uint8>& out, zv2propertyinfo* info, zvtypeinfo* value_type, void* object)
{
    const bool polymorphic = info->IsList() && (info->flags & zv2propertyinfo::kPolymorphic) != 0;
    const uint64 start = BeginRecord(out, value_type->id, info->name.hash);
    const int64 count = info->GetCount(object);
    for (int64 i = 0; i < count; ++i)
    {
        void* element = info->GetElement(object, i);
        // A list read back appends one element per record, so such slots are not restored.
        if (!element)
            continue;  // an empty slot of a pointer list has nothing to write
        zvtypeinfo* element_type = polymorphic ? info->GetElementType(element) : value_type;
        if (!element_type)
            continue;
        const uint64 element_start = BeginRecord(out, element_type->id, info->name.hash);
        WriteProperties(out, element_type, element);
        EndContainer(out, element_start);
    }
    EndContainer(out, start);
}

// A polymorphic pointer records the pointee's own type id, which ReadRecord hands to
// CreatePointeeById to rebuild the same derived type.
void WriteObjectRecord(zvslist<uint8>& out, zv2propertyinfo* info, zvtypeinfo* value_type, void* address)
{
    zvtypeinfo* type = value_type;
    if (info->IsPointer() && (info->flags & zv2propertyinfo::kPolymorphic) != 0)
        if (zvtypeinfo* own = info->GetElementType(address))
            type = own;
    const uint64 start = BeginRecord(out, type->id, info->name.hash);
    WriteProperties(out, type, address);
    EndContainer(out, start);
}

// Bases are written first, so a base's properties precede the type's own; the reader matches
// records by name hash only, so order does not affect where values land.
void WriteProperties(zvslist<uint8>& out, zvtypeinfo* type, void* object)
{
    if (!type || !object)
        return;
    for (zvtypeinfo* base : type->bases)
        WriteProperties(out, base, object);
    for (zv2propertyinfo* info : type->properties)
    {
        // The callback kinds have no value type, which every record needs: they get no record
        // (as the text writer skips functions).
        if (info->IsFunction())
            continue;
        zvtypeinfo* value_type = info->GetValueType();
        if (!value_type)
            continue;
        const bool sequence = info->IsList() || info->IsArray();
        if (!info->IsCompound())
            WriteValueRecord(out, info, value_type, object);
        else if (sequence)
            WriteListRecord(out, info, value_type, object);
        else if (void* address = info->GetAddress(object))
            WriteObjectRecord(out, info, value_type, address);
    }
}

// ---- reading ------------------------------------------------------------------------------------

// Reads the records of one content range into an object. Every header is checked against the range
// it lies in before anything in it is used, so a damaged file stops the read instead of reaching
// outside the buffer.
class record_reader
{
public:
    explicit record_reader(const uint8* data_in) : data(data_in) {}

    // Depth counts container levels from the root, which starts at 1; going past kMaxDepth stops
    // the read before the recursion can grow the stack further.
    bool ReadContents(uint64 begin, uint64 end, zvtyped_pointer target, int32 depth)
    {
        if (depth > kMaxDepth)
            return Damaged(begin);
        uint64 position = begin;
        while (position < end)
        {
            uint64 size = 0;
            if (!RecordSize(position, end, size))
                return false;
            if (!ReadRecord(position, size, target, depth))
                return false;
            position += RoundUp8(size);  // past end only when the last padding was cut
        }
        return true;
    }

    // The content range of a record that holds records.
    bool ContentRange(uint64 position, uint64 size, uint64& begin, uint64& end)
    {
        // The content offset must leave room for the header and stay inside the record, so begin
        // and end never leave the range already checked by RecordSize.
        const uint64 content = LoadU64(data + position + 24);
        if (content < kHeaderSize || content > size)
            return Damaged(position);
        begin = position + content;
        end = position + size;
        return true;
    }

    // The header must lie inside [position, end) and the record must not reach past end.
    bool RecordSize(uint64 position, uint64 end, uint64& size)
    {
        // Comparing end - position avoids the overflow that position + kHeaderSize could cause;
        // callers keep position < end, so the subtraction cannot wrap.
        if (end - position < kHeaderSize)
            return Damaged(position);
        size = LoadU64(data + position + 16);
        if (size < kHeaderSize || size > end - position)
            return Damaged(position);
        return true;
    }

    bool Damaged(uint64 position)
    {
        zvlog::Print(true, kTag, "damaged binary record at offset %u\n", position);
        return false;
    }

private:
    bool ReadInto(uint64 position, uint64 size, zvtyped_pointer target, int32 depth)
    {
        uint64 begin = 0;
        uint64 end = 0;
        if (!ContentRange(position, size, begin, end))
            return false;
        // With no target, the range has still been validated but its contents are skipped, and the
        // read continues with the next record.
        if (!target.type || !target.object)
            return true;
        return ReadContents(begin, end, target, depth + 1);
    }

    bool ReadRecord(uint64 position, uint64 size, zvtyped_pointer target, int32 depth)
    {
        const uint64 type_id = LoadU64(data + position);
        const uint64 name_hash = LoadU64(data + position + 8);
        zv2propertyinfo* info = target.type->FindPropertyByHash(name_hash);
        if (!info)
        {
            // An unknown name is not an error: the record is skipped by its size and the read goes
            // on, so files with extra properties still load.
            zvlog::Print(false, kTag, "property not found in this context %s\n", target.type->name);
            return true;
        }
        void* object = target.object;
        const bool polymorphic = (info->flags & zv2propertyinfo::kPolymorphic) != 0;
        if (!info->IsCompound())
        {
            // The value's length is the unpadded size minus the header; the padding after it is
            // never read.
            info->ReadBinary(data, position + kHeaderSize, size - kHeaderSize, object);
            return true;
        }
        if (info->IsList() || info->IsArray())
            return ReadElements(position, size, info, object, polymorphic && info->IsList(), depth);
        if (info->IsPointer())
        {
            const zvtyped_pointer made =
                polymorphic ? info->CreatePointeeById(object, type_id) : info->CreatePointee(object);
            return ReadInto(position, size, made, depth);
        }
        return ReadInto(position, size, {info->GetValueType(), info->GetAddress(object)}, depth);
    }

    // Element records follow each other without padding between them.
    bool ReadElements(uint64 position, uint64 size, zv2propertyinfo* info, void* object, bool polymorphic,
                      int32 depth)
    {
        uint64 begin = 0;
        uint64 end = 0;
        if (!ContentRange(position, size, begin, end))
            return false;
        if (depth + 1 > kMaxDepth)
            return Damaged(begin);
        const bool array = info->IsArray();
        // An array fills only its existing slots; element records beyond array_count get an empty
        // target and are skipped after their range check.
        const int64 array_count = array ? info->GetCount(object) : 0;
        // A list is emptied first, so its loaded contents are exactly the element records found,
        // not appended to what was there.
        if (!array)
            info->DeleteElements(object);
        int64 index = 0;
        uint64 at = begin;
        while (at < end)
        {
            uint64 element_size = 0;
            if (!RecordSize(at, end, element_size))
                return false;
            zvtyped_pointer element;
            if (array)
            {
                if (index < array_count)
                    element = {info->GetValueType(), info->GetElement(object, index)};
            }
            else if (polymorphic)
                element = info->AppendById(object, LoadU64(data + at));
            else
                element = {info->GetValueType(), info->AppendDefault(object)};
            // The element's contents are read at depth + 2 in ReadContents, one level for the list
            // record and one for the element.
            if (!ReadInto(at, element_size, element, depth + 1))
                return false;
            ++index;
            at += element_size;
        }
        return true;
    }

    const uint8* data;
};
}  // namespace

void zv2file::WriteRootRecord(zvslist<uint8>& out, zvtypeinfo* type, void* object)
{
    // With a null type the id is 0 and WriteProperties writes nothing, giving an empty root
    // container.
    const uint64 start = BeginRecord(out, type ? type->id : 0, kRootMark);
    WriteProperties(out, type, object);
    EndContainer(out, start);
}

void zv2file::WriteBinary(zvslist<uint8>& out, zvtypeinfo* type, void* object)
{
    // EndContainer stores 32 as the file header's content offset, which is where ReadBinary finds
    // the root record.
    const uint64 start = BeginRecord(out, type ? type->id : 0, kFileMark);
    WriteRootRecord(out, type, object);
    EndContainer(out, start);
}

bool zv2file::ReadBinary(const zvslist<uint8>& bytes, zvtyped_pointer root)
{
    const uint64 length = uint64(bytes.count);
    // The stored file length tells a binary file from other bytes; a mismatch fails quietly.
    if (length < 24 || LoadU64(bytes.items + 16) != length)
        return false;
    record_reader reader(bytes.items);
    // Reached only for 24 to 31 bytes whose stored length matches; the header is then cut short.
    if (length < kHeaderSize)
        return reader.Damaged(0);
    // The file header holds the root record: its content offset is where the root starts.
    const uint64 root_offset = LoadU64(bytes.items + 24);
    if (root_offset < kHeaderSize || root_offset > length)
        return reader.Damaged(0);
    // The file header's own size and type id are not checked beyond the length match.
    return ReadRootRecord(bytes.items, length, root_offset, root);
}

bool zv2file::ReadRootRecord(const uint8* data, uint64 length, uint64 offset, zvtyped_pointer root)
{
    record_reader reader(data);
    // Offset 0 is used for a decompressed payload, which is a bare root record without a file
    // header.
    if (offset > length)
        return reader.Damaged(offset);
    uint64 size = 0;
    uint64 begin = 0;
    uint64 end = 0;
    if (!reader.RecordSize(offset, length, size) || !reader.ContentRange(offset, size, begin, end))
        return false;
    // The range is validated before the null check, so a damaged record with no target still logs
    // an error.
    if (!root.type || !root.object)
        return false;
    return reader.ReadContents(begin, end, root, 1);
}

bool zv2file::SaveBinaryFile(zvslist<uint8>& bytes, const zvstring& file_name, zvtypeinfo* type, void* object,
                             bool compressed, const zvstring& key, int32 level)
{
    if (compressed)
        return SaveCompressed(bytes, file_name, type, object, key, level);
    // On the uncompressed path, bytes is left untouched; the file is built in a local list.
    if (!type || !object)
        return false;
    zvslist<uint8> file;
    WriteBinary(file, type, object);
    return zvsysfile::WriteFile(file_name, file);
}
