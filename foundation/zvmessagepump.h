#pragma once
// Append-only stream of small typed messages: 8-byte header (id, flags, value type, payload size),
// then the payload padded to 4 bytes. All fields little-endian.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <cstring>

class zvmessagepump_iterator;

// Decoded payload of a camera message (value type 10).
struct zvmessagepump_camera_record
{
    uint64 first_word = 0;
    uint64 second_word = 0;
    bool first_flag = false;
    zvvector3d first_vector;
    zvvector3d second_vector;
    zvvector3d third_vector;
    zvvector3d fourth_vector;
    zvvector4d four_component;
    zvvector3d fifth_vector;
    bool second_flag = false;
};

class zvmessagepump : public zvslist<uint8>
{
public:
    // Value types of the header's bits 28-31.
    static constexpr uint32 kTypeSignal = 0;
    static constexpr uint32 kTypeDouble = 3;
    static constexpr uint32 kTypeVector3 = 4;
    static constexpr uint32 kTypeVector4 = 5;
    static constexpr uint32 kTypeQuaternion = 6;
    static constexpr uint32 kTypeVector3PairFirst = 7;
    static constexpr uint32 kTypeVector3PairSecond = 8;
    static constexpr uint32 kTypeBytes = 9;
    static constexpr uint32 kTypeCamera = 10;
    static constexpr uint32 kTypeString = 11;

    static constexpr uint32 kIdMask = 0x00FFFFFF;
    static constexpr uint32 kFlagB = 1u << 26;
    static constexpr uint32 kFlagA = 1u << 27;
    static constexpr uint32 kTypeShift = 28;
    static constexpr uint32 kHeaderSize = 8;
    static constexpr uint32 kCameraRecordSize = 176;

    uint32 maximum = 0;

    // With preallocate and a non-zero maximum, storage of exactly the maximum is reserved.
    zvmessagepump(uint32 maximum, bool preallocate);

    void WriteByte(uint8 value);
    // Refused (false, nothing written) when count + size reaches the maximum; header and padding
    // are not counted, so a pump can end a few bytes past its maximum.
    bool WriteHeader(uint32 id, bool flag_a, bool flag_b, uint32 type, uint32 size);
    void WriteRawDouble(float64 value);
    void WriteRawUint64(uint64 value);
    // Bytes as they are, after a header written by WriteHeader.
    void WriteRawBytes(const uint8* bytes, uint64 length);
    // Zero bytes after a payload of the given length, up to a multiple of 4.
    void PadTo4(uint64 length);

    bool SendSignal(uint32 id);
    // Inline: an output pass sends a few hundred of these.
    bool SendDouble(uint32 id, float64 value) { return SendDoubles<1>(id, true, kTypeDouble, {value}); }
    bool SendDoublePlain(uint32 id, float64 value) { return SendDoubles<1>(id, false, kTypeDouble, {value}); }
    bool SendVector3(uint32 id, const zvvector3d& v) { return SendDoubles<3>(id, true, kTypeVector3, {v.x, v.y, v.z}); }
    bool SendVector4(uint32 id, const zvvector4d& v)
    {
        return SendDoubles<4>(id, true, kTypeVector4, {v.x, v.y, v.z, v.w});
    }
    bool SendVector4Plain(uint32 id, const zvvector4d& v)
    {
        return SendDoubles<4>(id, false, kTypeVector4, {v.x, v.y, v.z, v.w});
    }
    bool SendQuaternion(uint32 id, const zvquaterniond& q)
    {
        return SendDoubles<4>(id, true, kTypeQuaternion, {q.w, q.x, q.y, q.z});
    }
    // The first message stays when only the second is refused.
    bool SendVector3Pair(uint32 first_id, const zvvector3d& first, uint32 second_id, const zvvector3d& second)
    {
        return SendDoubles<3>(first_id, true, kTypeVector3PairFirst, {first.x, first.y, first.z}) &&
               SendDoubles<3>(second_id, true, kTypeVector3PairSecond, {second.x, second.y, second.z});
    }
    bool SendBytes(uint32 id, const uint8* bytes, uint32 length);
    // One byte per unit (its low byte), zero bytes up to a multiple of 8; the size counts them.
    bool SendString(uint32 id, const zvstring& text);
    bool SendCameraRecord(uint32 id, const zvmessagepump_camera_record& record);
    // Re-sends the iterator's current message (any pump, this one included) with its flags and type.
    bool CopyMessage(const zvmessagepump_iterator& source);

private:
    // A header, then the doubles in order; the flag A is the only flag these messages carry. Where
    // header and payload fit the storage they are written in place, else by SendDoublesGrowing.
    template <uint32 N>
    bool SendDoubles(uint32 id, bool flag_a, uint32 type, const float64 (&values)[N])
    {
        constexpr uint32 size = N * 8;
        if (uint64(count) + size >= maximum)
            return false;
        if (capacity - uint64(count) < kHeaderSize + size)
            return SendDoublesGrowing(id, flag_a, type, values, N);
        uint8* at = items + count;
        const uint32 word = HeaderWord(id, flag_a, false, type);
        std::memcpy(at, &word, 4);
        std::memcpy(at + 4, &size, 4);
        std::memcpy(at + kHeaderSize, values, size);
        count += int64(kHeaderSize + size);
        return true;
    }
    // The same as the storage grows: the header, then the doubles at most four at a time.
    bool SendDoublesGrowing(uint32 id, bool flag_a, uint32 type, const float64* values, uint32 n);
    // Masked so that an oversized id or type cannot spill into the other header fields.
    static uint32 HeaderWord(uint32 id, bool flag_a, bool flag_b, uint32 type)
    {
        return (id & kIdMask) | (flag_b ? kFlagB : 0) | (flag_a ? kFlagA : 0) | ((type & 15) << kTypeShift);
    }
};

// Walks a pump message by message; at the end its offset equals the pump's count.
class zvmessagepump_iterator
{
public:
    const zvmessagepump* pump = nullptr;
    uint64 offset = 0;

    zvmessagepump_iterator(const zvmessagepump& pump, uint64 offset);

    void Next()
    {
        if (offset >= uint64(pump->count))
            return;
        offset += zvmessagepump::kHeaderSize + ((uint64(PayloadSize()) + 3) & ~uint64(3));
        Validate();
    }
    // At the end: 0, 0 and null.
    uint32 Id() const { return HeaderWord() & zvmessagepump::kIdMask; }
    uint32 PayloadSize() const { return offset >= uint64(pump->count) ? 0 : ReadWord(offset + 4); }
    const uint8* Payload() const
    {
        return offset >= uint64(pump->count) ? nullptr : pump->items + offset + zvmessagepump::kHeaderSize;
    }
    // Header word of the current message (0 at the end).
    uint32 HeaderWord() const { return offset >= uint64(pump->count) ? 0 : ReadWord(offset); }
    // Decodes the payload without testing type or size; bytes past the pump's end read as zero.
    zvmessagepump_camera_record ReadCameraRecord() const;

    bool operator==(const zvmessagepump_iterator& other) const
    {
        return pump == other.pump && offset == other.offset;
    }

private:
    uint32 ReadWord(uint64 at) const
    {
        uint32 word;
        std::memcpy(&word, pump->items + at, 4);
        return word;
    }
    // A whole header with a non-zero id and a payload inside the pump passes at once; anything
    // else (the end included) takes the full test.
    void Validate()
    {
        const uint64 end = uint64(pump->count);
        if (offset < end && end - offset >= zvmessagepump::kHeaderSize)
        {
            const uint32 size = ReadWord(offset + 4);
            if ((ReadWord(offset) & zvmessagepump::kIdMask) != 0 && size != 0xFFFFFFF8u &&
                zvmessagepump::kHeaderSize + ((uint64(size) + 3) & ~uint64(3)) <= end - offset)
                return;
        }
        ValidateFully();
    }
    void ValidateFully();
};
