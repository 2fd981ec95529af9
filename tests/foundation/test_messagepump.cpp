// Message pump: wire layout of every writer, the maximum-size refusal, copying and the iterator's walk.
#include "foundation/zvmessagepump.h"

#include "foundation/zvlog.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Reads the 32-bit word at byte offset at, lowest byte first, so bytes 0x56 0x34 0x12 0x00 give
// 0x123456 whatever the host byte order.
uint32 U32(const zvmessagepump& pump, int64 at)
{
    return uint32(pump[at]) | uint32(pump[at + 1]) << 8 | uint32(pump[at + 2]) << 16 | uint32(pump[at + 3]) << 24;
}

// Shifts the copied bit pattern out a byte at a time, lowest first, so the expected bytes do not
// depend on host byte order; memcpy moves the bits without breaking aliasing rules.
std::vector<uint8> LE(float64 value)
{
    uint64 bits;
    std::memcpy(&bits, &value, 8);
    std::vector<uint8> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8(bits >> (8 * i)));
    return out;
}

// Concatenates the eight-byte patterns in argument order, which is the order the writers lay
// vector and quaternion components into a payload.
std::vector<uint8> Doubles(std::initializer_list<float64> values)
{
    std::vector<uint8> out;
    for (float64 v : values)
    {
        const std::vector<uint8> b = LE(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// Copies the half-open range [from, to) of the pump's storage; callers keep to at or below count.
std::vector<uint8> PumpBytes(const zvmessagepump& pump, int64 from, int64 to)
{
    return std::vector<uint8>(pump.items + from, pump.items + to);
}

// Walks the pump as readers do and logs into the named file; returns the ids seen.
std::vector<uint32> WalkLogged(const zvmessagepump& pump, const std::string& log_name)
{
    zvlog::Print(false, "test", "\n");  // entries below then start lines of their own
    std::filesystem::remove(log_name);  // the log appends to an existing file
    zvlog::SetFileName(zvstring(log_name.c_str()));
    std::vector<uint32> ids;
    // The walk ends when Next brings the iterator to the one placed at count, and the
    // corrupt-header test shows a bad header also leads it there.
    const zvmessagepump_iterator end(pump, uint64(pump.count));
    for (zvmessagepump_iterator it(pump, 0); !(it == end); it.Next())
        ids.push_back(it.Id());
    // Points logging back at a shared file so later tests do not append to this walk's log.
    zvlog::SetFileName(zvstring("scratch.log"));
    return ids;
}

// A number with two decimals, as "%.2f" writes it.
bool IsFixed2(const std::string& s)
{
    // Needs at least one character before the first dot and exactly two after it, all digits:
    // "12.34" passes, while ".34", "12.3" and "-1.00" fail. A second dot fails the digit check.
    const size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || s.size() != dot + 3)
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != dot && (s[i] < '0' || s[i] > '9'))
            return false;
    return true;
}

// The warning as written to the log; the time column and the time value are left open.
void ExpectWarning(const std::string& log, uint32 id, uint32 size, uint32 mpsize)
{
    // Columns 0 to 11 hold the time right-aligned after leading spaces, columns 12 to 31 the tag
    // padded to twenty characters, and the message starts at column 32. The line ends with the
    // time value and a newline.
    const std::string text = "WARNING: trying to send message with id=" + std::to_string(id) +
                             "  size=" + std::to_string(size) + "  mpsize=" + std::to_string(mpsize) + "  time=";
    // Checked first so every substr below stays in range and the trailing time value has at least
    // one character.
    ASSERT_GT(log.size(), 32 + text.size()) << log;
    const size_t first = log.find_first_not_of(' ');
    // first below 12 means the time column is not all spaces.
    EXPECT_TRUE(first < 12 && IsFixed2(log.substr(first, 12 - first))) << log;
    EXPECT_EQ(log.substr(12, 20), "-zvmessagepump:     ");
    EXPECT_EQ(log.substr(32, text.size()), text);
    EXPECT_EQ(log.back(), '\n');
    // The length drops the trailing newline, leaving only the number after "time=".
    EXPECT_TRUE(IsFixed2(log.substr(32 + text.size(), log.size() - 33 - text.size()))) << log;
}

// Short names for the two flag bits that some writers OR into the header word.
constexpr uint32 kA = zvmessagepump::kFlagA;
constexpr uint32 kB = zvmessagepump::kFlagB;
}  // namespace

TEST(MessagePumpTest, Construction)
{
    // Without reservation the maximum is only stored and no storage is taken.
    zvmessagepump plain(200000, false);
    EXPECT_EQ(plain.maximum, 200000u);
    EXPECT_EQ(plain.capacity, 0u);
    EXPECT_FALSE(plain.HasItems());

    // With reservation the capacity equals the maximum straight away.
    zvmessagepump reserved(1000, true);
    EXPECT_EQ(reserved.capacity, 1000u);
    EXPECT_EQ(reserved.count, 0);

    zvmessagepump none(0, true);
    EXPECT_EQ(none.capacity, 0u);
    EXPECT_FALSE(none.SendSignal(1));  // 0 + 0 reaches a maximum of 0
}

// The eight-byte header does not count against the maximum, only count plus payload does. With
// fill 199992, adding the 8 payload bytes reaches 200000 and is refused. With 199991 it gives
// 199999, which is accepted, and count becomes 199991 + 16 = 200007.
TEST(MessagePumpTest, MaximumCountsPayloadOnly)
{
    struct row
    {
        int64 fill;
        bool accepted;
        int64 count_after;
    };
    for (const row& r : {row{199992, false, 199992}, row{199991, true, 200007}})
    {
        SCOPED_TRACE(r.fill);
        zvmessagepump pump(200000, false);
        for (int64 i = 0; i < r.fill; ++i)
            pump.WriteByte(uint8(i));
        EXPECT_EQ(pump.SendDouble(7, 1.5), r.accepted);
        EXPECT_EQ(pump.count, r.count_after);
    }
}

// Every writer lays down the word id | flags | type << 28, then the payload size, then the
// payload. The plain variants leave the kA bit clear, and bytes carry kB instead.
TEST(MessagePumpTest, TypedWritersLayout)
{
    struct row
    {
        const char* what;
        std::function<bool(zvmessagepump&)> send;
        uint32 flags;
        uint32 type;
        std::vector<uint8> payload;
    };
    const std::vector<row> rows = {
        {"signal", [](zvmessagepump& p) { return p.SendSignal(0x123456); }, 0, 0, {}},
        {"double", [](zvmessagepump& p) { return p.SendDouble(0x123456, -2.25); }, kA, 3, Doubles({-2.25})},
        {"double plain", [](zvmessagepump& p) { return p.SendDoublePlain(0x123456, 3.0); }, 0, 3, Doubles({3.0})},
        {"vector3", [](zvmessagepump& p) { return p.SendVector3(0x123456, zvvector3d{1, 2, 3}); }, kA, 4,
         Doubles({1, 2, 3})},
        {"vector4", [](zvmessagepump& p) { return p.SendVector4(0x123456, zvvector4d{1, 2, 3, 4}); }, kA, 5,
         Doubles({1, 2, 3, 4})},
        {"vector4 plain", [](zvmessagepump& p) { return p.SendVector4Plain(0x123456, zvvector4d{5, 6, 7, 8}); }, 0,
         5, Doubles({5, 6, 7, 8})},
        {"quaternion w first",
         [](zvmessagepump& p) { return p.SendQuaternion(0x123456, zvquaterniond{0.5, 1, 2, 3}); }, kA, 6,
         Doubles({0.5, 1, 2, 3})},
        {"bytes", [](zvmessagepump& p) { const uint8 b[4] = {9, 8, 7, 6}; return p.SendBytes(0x123456, b, 4); }, kB,
         9, {9, 8, 7, 6}},
        {"string", [](zvmessagepump& p) { return p.SendString(0x123456, zvstring("abcdefgh")); }, kA, 11,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
    };
    // Into a pump that grows as it is written and into one whose storage has room already.
    for (const bool preallocated : {false, true})
        for (const row& r : rows)
        {
            SCOPED_TRACE(r.what);
            SCOPED_TRACE(preallocated);
            zvmessagepump pump(1000, preallocated);
            // Each message is exactly header plus payload here, since none of these payloads need
            // padding.
            ASSERT_TRUE(r.send(pump));
            ASSERT_EQ(pump.count, int64(8 + r.payload.size()));
            EXPECT_EQ(U32(pump, 0), 0x123456u | r.flags | (r.type << 28));
            EXPECT_EQ(U32(pump, 4), uint32(r.payload.size()));
            EXPECT_EQ(PumpBytes(pump, 8, pump.count), r.payload);

            // Refused at the limit: nothing written.
            zvmessagepump tight(uint32(r.payload.size()), preallocated);
            // A maximum equal to the payload size is reached by 0 + size, so every row is refused,
            // the signal included as 0 of 0.
            EXPECT_FALSE(r.send(tight));
            EXPECT_EQ(tight.count, 0);
        }
}

// The pair writes two separate messages with types 7 and 8, each 8 + 24 = 32 bytes.
TEST(MessagePumpTest, Vector3PairAndPartialRefusal)
{
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendVector3Pair(11, zvvector3d{1, 2, 3}, 12, zvvector3d{4, 5, 6}));
    ASSERT_EQ(pump.count, 64);
    EXPECT_EQ(U32(pump, 0), 11u | kA | (7u << 28));
    EXPECT_EQ(U32(pump, 4), 24u);
    EXPECT_EQ(PumpBytes(pump, 8, 32), Doubles({1, 2, 3}));
    EXPECT_EQ(U32(pump, 32), 12u | kA | (8u << 28));
    EXPECT_EQ(PumpBytes(pump, 40, 64), Doubles({4, 5, 6}));

    // Room for the first only: it stays, the call reports the refusal.
    zvmessagepump small(50, false);
    // With a maximum of 50 the first vector needs 0 + 24 and is accepted. The second needs 32 + 24
    // = 56 and is refused, and the first is not taken back.
    EXPECT_FALSE(small.SendVector3Pair(11, zvvector3d{1, 2, 3}, 12, zvvector3d{4, 5, 6}));
    ASSERT_EQ(small.count, 32);
    EXPECT_EQ(U32(small, 0), 11u | kA | (7u << 28));

    // Here 0 + 24 already reaches 24, so neither message is written.
    zvmessagepump none(24, false);
    EXPECT_FALSE(none.SendVector3Pair(11, zvvector3d{}, 12, zvvector3d{}));
    EXPECT_EQ(none.count, 0);
}

// Each UTF-16 unit is stored as its low byte, so 0x4142 becomes 0x42. The text is zero-padded to a
// multiple of eight, and the size field records the padded length, 8 for three units.
TEST(MessagePumpTest, StringsKeepLowBytesAndPadToEight)
{
    for (const bool preallocated : {false, true})
    {
        SCOPED_TRACE(preallocated);
        zvmessagepump pump(1000, preallocated);
        const char16_t text[] = {u'a', char16_t(0x4142), u'c', 0};
        ASSERT_TRUE(pump.SendString(3, zvstring(text)));
        ASSERT_EQ(pump.count, 16);
        EXPECT_EQ(U32(pump, 4), 8u);
        EXPECT_EQ(PumpBytes(pump, 8, 16), (std::vector<uint8>{'a', 0x42, 'c', 0, 0, 0, 0, 0}));

        // An empty string gives a header alone with size 0, at offset 16.
        ASSERT_TRUE(pump.SendString(4, zvstring("")));
        EXPECT_EQ(pump.count, 24);
        EXPECT_EQ(U32(pump, 16), 4u | kA | (11u << 28));
        EXPECT_EQ(U32(pump, 20), 0u);

        // Eight units take no padding, nine take seven bytes of it.
        ASSERT_TRUE(pump.SendString(5, zvstring("abcdefghi")));
        EXPECT_EQ(pump.count, 24 + 8 + 16);
        EXPECT_EQ(U32(pump, 28), 16u);
        EXPECT_EQ(PumpBytes(pump, 32, 48),
                  (std::vector<uint8>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0, 0, 0, 0, 0, 0, 0}));

        // Refused where the padded text reaches the maximum: nothing written.
        zvmessagepump tight(16, preallocated);
        // Nine units pad to 16, which reaches the maximum of 16. Seven units pad to 8, and 0 + 8
        // stays under it.
        EXPECT_FALSE(tight.SendString(6, zvstring("abcdefghi")));
        EXPECT_EQ(tight.count, 0);
        EXPECT_TRUE(tight.SendString(6, zvstring("abcdefg")));
        EXPECT_EQ(tight.count, 16);
    }
}

// The size field keeps the raw length 5, while the storage is zero-padded to 8. Next steps over
// the padded length, so the signal sits at offset 16.
TEST(MessagePumpTest, RawBytesArePaddedAndStepped)
{
    zvmessagepump pump(1000, false);
    const uint8 five[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(pump.SendBytes(20, five, 5));
    ASSERT_TRUE(pump.SendSignal(21));
    ASSERT_EQ(pump.count, 24);
    EXPECT_EQ(U32(pump, 4), 5u);
    EXPECT_EQ(PumpBytes(pump, 8, 16), (std::vector<uint8>{1, 2, 3, 4, 5, 0, 0, 0}));

    zvmessagepump_iterator it(pump, 0);
    EXPECT_EQ(it.Id(), 20u);
    EXPECT_EQ(it.PayloadSize(), 5u);
    // Payload points into the pump's own storage, just past the header.
    EXPECT_EQ(it.Payload(), pump.items + 8);
    it.Next();
    EXPECT_EQ(it.offset, 16u);
    EXPECT_EQ(it.Id(), 21u);
    EXPECT_EQ(it.PayloadSize(), 0u);
}

TEST(MessagePumpTest, RawWritersAndPadding)
{
    zvmessagepump pump(1000, false);
    // Both raw writers store eight bytes lowest first, with no header.
    pump.WriteRawUint64(0x0102030405060708ull);
    pump.WriteRawDouble(1.0);
    EXPECT_EQ(PumpBytes(pump, 0, 8), (std::vector<uint8>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(PumpBytes(pump, 8, 16), LE(1.0));
    for (uint64 length : {0u, 1u, 2u, 3u, 4u, 5u})
    {
        SCOPED_TRACE(length);
        const int64 before = pump.count;
        pump.PadTo4(length);
        // PadTo4 adds (4 - length % 4) % 4 zero bytes: 0 and 4 add none, 1 adds three, 5 adds
        // three.
        EXPECT_EQ(pump.count - before, int64((4 - length % 4) % 4));
    }
    // The 24-bit id fills bits 0 to 23, the two flag arguments set bits 26 and 27, and type 15
    // fills bits 28 to 31. That gives 0x00FFFFFF | 0x0C000000 | 0xF0000000 = 0xFCFFFFFF.
    EXPECT_TRUE(pump.WriteHeader(0xFFFFFF, true, true, 15, 0));
    EXPECT_EQ(U32(pump, pump.count - 8), 0xFCFFFFFFu);  // bits 24-25 stay zero
}

TEST(MessagePumpTest, SignalTakesEightBytes)
{
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendSignal(77));
    EXPECT_EQ(pump.count, 8);
    EXPECT_EQ(U32(pump, 0), 77u);
    EXPECT_EQ(U32(pump, 4), 0u);
}

// The source mixes padded and unpadded payloads and a header written by hand, and the copies must
// match byte for byte, padding included.
TEST(MessagePumpTest, CopyMessageReproducesEachMessage)
{
    zvmessagepump source(1000, false);
    const uint8 five[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(source.SendSignal(1));
    ASSERT_TRUE(source.SendDoublePlain(2, 4.5));
    ASSERT_TRUE(source.SendQuaternion(3, zvquaterniond{1, 0, 0, 0}));
    ASSERT_TRUE(source.SendBytes(4, five, 5));
    ASSERT_TRUE(source.SendString(5, zvstring("hello")));
    ASSERT_TRUE(source.WriteHeader(6, true, true, 13, 0));

    zvmessagepump target(1000, false);
    const zvmessagepump_iterator end(source, uint64(source.count));
    for (zvmessagepump_iterator it(source, 0); !(it == end); it.Next())
        ASSERT_TRUE(target.CopyMessage(it));
    EXPECT_EQ(PumpBytes(target, 0, target.count), PumpBytes(source, 0, source.count));

    // A full target refuses and stays unchanged.
    zvmessagepump full(8, false);
    // Offset 8 is the double message. Its 8 payload bytes reach the full pump's maximum of 8.
    zvmessagepump_iterator on_double(source, 8);
    EXPECT_FALSE(full.CopyMessage(on_double));
    EXPECT_EQ(full.count, 0);
    // An iterator at the end has no message to copy.
    EXPECT_FALSE(target.CopyMessage(end));
}

// The iterator reads from the pump it writes into. 300 bytes is a multiple of four, so the message
// takes 308 bytes unpadded. Writing the copy grows the storage, and the copy at 308 must still
// equal the original.
TEST(MessagePumpTest, CopyMessageWithinOnePumpSurvivesGrowth)
{
    zvmessagepump pump(100000, false);
    std::vector<uint8> payload(300);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8(i);
    ASSERT_TRUE(pump.SendBytes(9, payload.data(), uint32(payload.size())));
    const uint64 capacity = pump.capacity;
    ASSERT_TRUE(pump.CopyMessage(zvmessagepump_iterator(pump, 0)));
    EXPECT_GT(pump.capacity, capacity);
    EXPECT_EQ(PumpBytes(pump, 308, 616), PumpBytes(pump, 0, 308));
}

TEST(MessagePumpTest, ClearKeepsStorage)
{
    zvmessagepump pump(1000, true);
    ASSERT_TRUE(pump.SendDouble(1, 2.0));
    EXPECT_TRUE(pump.HasItems());
    uint8* storage = pump.items;
    // Clear only empties the messages; the buffer pointer and the reserved capacity stay as they
    // were.
    pump.Clear();
    EXPECT_FALSE(pump.HasItems());
    EXPECT_EQ(pump.items, storage);
    EXPECT_EQ(pump.capacity, 1000u);
}

TEST(MessagePumpTest, IteratorAtCountIsEnd)
{
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendSignal(1));
    // At count, Next does not move, and the accessors give zero and a null payload.
    zvmessagepump_iterator at_end(pump, 8);
    const zvmessagepump_iterator end(pump, 8);
    EXPECT_TRUE(at_end == end);
    at_end.Next();
    EXPECT_EQ(at_end.offset, 8u);
    EXPECT_EQ(at_end.Id(), 0u);
    EXPECT_EQ(at_end.PayloadSize(), 0u);
    EXPECT_EQ(at_end.Payload(), nullptr);

    // The constructor clamps an offset beyond count to count, so 500 becomes 8.
    zvmessagepump_iterator past(pump, 500);
    EXPECT_EQ(past.offset, 8u);

    zvmessagepump other(1000, false);
    ASSERT_TRUE(other.SendSignal(1));
    // Equality compares the pump as well as the offset.
    EXPECT_FALSE(zvmessagepump_iterator(other, 8) == end);  // same offset, different pump
}

TEST(MessagePumpTest, WalkVisitsEveryMessageInOrder)
{
    zvmessagepump pump(1000, false);
    const uint8 three[3] = {7, 7, 7};
    ASSERT_TRUE(pump.SendVector3(10, zvvector3d{1, 2, 3}));
    ASSERT_TRUE(pump.SendBytes(11, three, 3));
    ASSERT_TRUE(pump.SendSignal(12));
    ASSERT_TRUE(pump.SendString(13, zvstring("xyz")));
    const std::vector<uint32> ids = WalkLogged(pump, "pump_walk.log");
    EXPECT_EQ(ids, (std::vector<uint32>{10, 11, 12, 13}));
    // A sound walk writes nothing to the log.
    EXPECT_EQ(zvtest::ReadFile("pump_walk.log"), "");
}

// Each row follows a sound 16-byte double with id 1. The walk must yield only id 1, then log a
// warning naming the bad message's id, its size including the header, and the pump's count.
TEST(MessagePumpTest, CorruptHeadersEndTheWalkWithAWarning)
{
    struct row
    {
        const char* what;
        std::function<void(zvmessagepump&)> corrupt;
        uint32 warned_id;
        uint32 warned_size;
    };
    const std::vector<row> rows = {
        // id bits 0 with a type and a sound size: the walk stops anyway, the signal after it is not read.
        {"id zero",
         [](zvmessagepump& p) {
             // Id 0 with a type and size 8 still stops the walk: the warned size is 8 + 8 = 16.
             p.WriteHeader(0, true, false, 3, 8);
             p.WriteRawDouble(1.0);
             p.SendSignal(99);
         },
         0, 16},
        {"size that makes no step",
         [](zvmessagepump& p) {
             p.WriteHeader(5, false, false, 9, 0);
             // The size field becomes 0xFFFFFFF8. Adding the 8-byte header wraps a 32-bit sum to
             // 0, the warned size, which would never advance the walk.
             p.items[p.count - 4] = 0xF8;
             p.items[p.count - 3] = 0xFF;
             p.items[p.count - 2] = 0xFF;
             p.items[p.count - 1] = 0xFF;
             p.SendSignal(99);
         },
         5, 0},
        {"payload past the end",
         [](zvmessagepump& p) {
             // Size 100 with only 8 bytes after the header: 8 + 100 = 108 runs past the count of
             // 32.
             p.WriteHeader(6, false, true, 9, 100);
             p.WriteRawUint64(0);
         },
         6, 108},
        {"header cut short",
         [](zvmessagepump& p) {
             // Three bytes are fewer than a header. The warning still names id 7 from them and
             // size 8.
             p.WriteByte(7);
             p.WriteByte(0);
             p.WriteByte(0);
         },
         7, 8},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        zvmessagepump pump(1000, false);
        ASSERT_TRUE(pump.SendDouble(1, 2.0));
        r.corrupt(pump);
        // A separate log file per row, so each warning is read on its own.
        const std::string log_name = "pump_corrupt_" + std::to_string(r.warned_id) + ".log";
        EXPECT_EQ(WalkLogged(pump, log_name), (std::vector<uint32>{1}));
        ExpectWarning(zvtest::ReadFile(log_name), r.warned_id, r.warned_size, uint32(pump.count));
    }
}

TEST(MessagePumpTest, CopyMessageNeverReadsPastTheEnd)
{
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendDouble(1, 2.0));
    ASSERT_TRUE(pump.WriteHeader(6, false, true, 9, 100));
    pump.WriteRawUint64(0);
    // Placed by hand on the corrupt message, as a stale iterator would be.
    zvmessagepump_iterator stale(pump, 0);
    // Offset 16 is the header that claims 100 payload bytes with only 8 present.
    stale.offset = 16;
    zvmessagepump copy(1000, false);
    // The copy is refused rather than reading beyond count.
    EXPECT_FALSE(copy.CopyMessage(stale));
    EXPECT_EQ(copy.count, 0);
}

TEST(MessagePumpTest, CameraRecordRoundTrip)
{
    zvmessagepump_camera_record record;
    record.first_word = 0x1122334455667788ull;
    record.second_word = 0x99AABBCCDDEEFF00ull;
    record.first_flag = false;
    record.second_flag = true;
    record.first_vector = {1, 2, 3};
    record.second_vector = {4, 5, 6};
    record.third_vector = {7, 8, 9};
    record.fourth_vector = {10, 11, 12};
    record.four_component = {13, 14, 15, 16};
    record.fifth_vector = {17, 18, 19};

    zvmessagepump pump(1000, false);
    // Type 10 with kA and a 176-byte payload.
    ASSERT_TRUE(pump.SendCameraRecord(42, record));
    ASSERT_EQ(pump.count, 8 + 176);
    EXPECT_EQ(U32(pump, 0), 42u | kA | (10u << 28));
    EXPECT_EQ(U32(pump, 4), 176u);
    // Payload offset 16 holds the flag byte, with second_flag as bit 1, so 2, followed by seven
    // zero bytes.
    EXPECT_EQ(PumpBytes(pump, 8 + 16, 8 + 24), (std::vector<uint8>{2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PumpBytes(pump, 8 + 120, 8 + 152), Doubles({13, 14, 15, 16}));
    EXPECT_EQ(PumpBytes(pump, 8 + 152, 8 + 176), Doubles({17, 18, 19}));

    const zvmessagepump_camera_record back = zvmessagepump_iterator(pump, 0).ReadCameraRecord();
    EXPECT_EQ(back.first_word, record.first_word);
    EXPECT_EQ(back.second_word, record.second_word);
    EXPECT_FALSE(back.first_flag);
    EXPECT_TRUE(back.second_flag);
    const zvvector3d* got[] = {&back.first_vector, &back.second_vector, &back.third_vector, &back.fourth_vector,
                               &back.fifth_vector};
    const zvvector3d* want[] = {&record.first_vector, &record.second_vector, &record.third_vector,
                                &record.fourth_vector, &record.fifth_vector};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i]->x, want[i]->x);
        EXPECT_EQ(got[i]->y, want[i]->y);
        EXPECT_EQ(got[i]->z, want[i]->z);
    }
    EXPECT_EQ(back.four_component.x, 13);
    EXPECT_EQ(back.four_component.y, 14);
    EXPECT_EQ(back.four_component.z, 15);
    EXPECT_EQ(back.four_component.w, 16);

    // Flags come from bits 0 and 1 of the byte at payload offset 16, whatever else is set.
    pump.items[8 + 16] = 0xFD;
    const zvmessagepump_camera_record flags = zvmessagepump_iterator(pump, 0).ReadCameraRecord();
    EXPECT_TRUE(flags.first_flag);
    EXPECT_FALSE(flags.second_flag);

    // No type or size test; a short message reads zeros past the pump's end.
    zvmessagepump short_pump(1000, false);
    ASSERT_TRUE(short_pump.SendVector3(1, zvvector3d{1, 2, 3}));
    const zvmessagepump_camera_record partial = zvmessagepump_iterator(short_pump, 0).ReadCameraRecord();
    // first_word takes the first eight payload bytes as an integer, so it equals the bit pattern
    // of the vector's x component, 1.0.
    uint64 expected_first;
    const float64 one = 1.0;
    std::memcpy(&expected_first, &one, 8);
    EXPECT_EQ(partial.first_word, expected_first);
    EXPECT_EQ(partial.fifth_vector.z, 0.0);
}
