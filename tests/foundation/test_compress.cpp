// Compression front end: zlib and block round trips, header recognition, error lines, the
// decompressor pool under contention and hostile inputs.
#include "foundation/zvcompress.h"
#include "foundation/zvlog.h"
#include "foundation_test_helpers.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using bytes = std::vector<uint8>;

using foundation_test::Bytes;
using foundation_test::List;

// Text shaped like a property file: repeated structure, varying numbers.
bytes PropertyText(size_t size)
{
    // Grows the text a line pair at a time until it reaches at least size bytes, then cuts it to
    // exactly size, so small sizes keep only part of the fixed preamble; size 1 gives just "<".
    std::string text = "<[file][][]\n    <[zvmodel][][]\n";
    // A fixed seed makes every call with the same size return the same bytes, which lets tests
    // compare a decoded result against a fresh PropertyText call.
    uint32 state = 12345;
    char line[160];
    for (int i = 0; text.size() < size; ++i)
    {
        // A 32-bit linear congruential step; the unsigned multiply wraps modulo 2^32 by
        // definition.
        state = state * 1103515245u + 12345u;
        // Different bit ranges of one state feed the three numbers, and i % 17 repeats the
        // property names, so the output mixes long repeats with varying digits as a compressor
        // would see in real files.
        std::snprintf(line, sizeof line, "        <[float64][mass_%d][%u.%03u]>\n        <[string8][name][part_%u]>\n",
                      i % 17, (state >> 16) % 5000, (state >> 4) % 1000, (state >> 8) % 300);
        text += line;
    }
    // Drops the overshoot of the last appended line pair, which can stop mid-line.
    text.resize(size);
    return bytes(text.begin(), text.end());
}

// Deterministic per seed, so a failure can be rerun with the same bytes; the output is meant to
// leave a compressor nothing to exploit.
bytes RandomBytes(size_t size, uint32 seed)
{
    bytes out(size);
    uint64 state = seed;
    for (uint8& b : out)
    {
        // A 64-bit linear congruential step; only the top byte is kept because the high bits of
        // such a generator vary far more than the low ones.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        b = uint8(state >> 56);
    }
    return out;
}

// Copies the header out with memcpy rather than casting the pointer, so any offset works whatever
// its alignment; the caller must ensure sizeof header bytes exist from at.
zvcompress_lzham_header HeaderOf(const zvslist<uint8>& block, size_t at = 0)
{
    zvcompress_lzham_header header;
    std::memcpy(&header, block.items + at, sizeof header);
    return header;
}

// The inverse of HeaderOf, overwriting the bytes in place; the list must already hold at + sizeof
// header bytes, since nothing is appended.
void PutHeader(zvslist<uint8>& block, const zvcompress_lzham_header& header, size_t at = 0)
{
    std::memcpy(block.items + at, &header, sizeof header);
}

class CompressTest : public testing::Test
{
protected:
    // The first write closes any half-written line in the shared scratch log, then each test
    // switches to its own numbered file, so Log() sees only entries made by this test.
    void SetUp() override
    {
        // End any line another suite left open, so the first entry here gets its tag column.
        zvlog::SetFileName(zvstring("scratch.log"));
        zvlog::Write(false, "zvtest", "\n", zvlog_arguments());
        // Shared by every test of the fixture and its parameterised subclasses, giving
        // compress_1.log, compress_2.log and so on within one run.
        static int serial = 0;
        log_path = "compress_" + std::to_string(++serial) + ".log";
        zvlog::SetFileName(zvstring(log_path.c_str()));
    }
    // Points the log back at its default file so later suites do not write into this test's file.
    void TearDown() override { zvlog::SetFileName(zvstring("zv.log")); }

    std::string Log() const { return zvtest::ReadFile(log_path); }
    // Needs both the text and the zvcompress tag somewhere in the file, not necessarily on the
    // same line.
    bool Logged(const std::string& text) const
    {
        const std::string log = Log();
        return log.find(text) != std::string::npos && log.find("zvcompress") != std::string::npos;
    }

    // Method 1 with dictionary log2 21; EXPECT rather than ASSERT because a void-returning helper
    // is not required here, so a failed compression still returns whatever the list holds.
    static zvslist<uint8> Block(const bytes& data, int32 level = 0)
    {
        zvslist<uint8> block;
        EXPECT_TRUE(zvcompress::Compress(List(data), block, 1, level, 21));
        return block;
    }

    std::string log_path;
};

// One round-trip case: compression method (0 zlib stream, 1 header plus zstd frame, as the test
// branches show), level and input size.
struct round_trip_case
{
    int32 method;
    int32 level;
    size_t size;
};

class CompressRoundTrip : public CompressTest, public testing::WithParamInterface<round_trip_case>
{
};

TEST_P(CompressRoundTrip, GivesBackTheInput)
{
    const round_trip_case c = GetParam();
    const bytes data = PropertyText(c.size);
    zvslist<uint8> packed;
    ASSERT_TRUE(zvcompress::Compress(List(data), packed, c.method, c.level, 21));

    // Each header field is pinned, so any change to the written layout fails here first;
    // block_size must equal the full output length including the header.
    if (c.method == 1)
    {
        const zvcompress_lzham_header h = HeaderOf(packed);
        EXPECT_EQ(h.header_size, 64u);
        EXPECT_EQ(h.magic, 0xa810bef4u);
        EXPECT_EQ(h.uncompressed_size, c.size);
        EXPECT_EQ(h.block_size, uint64(packed.count));
        EXPECT_EQ(h.reserved0, 0u);
        EXPECT_EQ(h.reserved1, 0u);
        EXPECT_EQ(h.signature, 0x17f34df32797945cull);
        EXPECT_EQ(h.dictionary_size_log2, 21u);
        EXPECT_EQ(h.table_update_rate, 20u);
        EXPECT_EQ(h.reserved2, 0u);
        EXPECT_EQ(h.reserved3, 0u);
        // The rest is exactly one zstd frame that an independent decode reads back.
        const uint8* frame = packed.items + 64;
        const size_t frame_size = size_t(packed.count) - 64;
        EXPECT_EQ(ZSTD_findFrameCompressedSize(frame, frame_size), frame_size);
        bytes oracle(c.size);
        EXPECT_EQ(ZSTD_decompress(oracle.data(), oracle.size(), frame, frame_size), c.size);
        EXPECT_EQ(oracle, data);
    }
    else
    {
        // A zlib stream; FLEVEL tells the deflate level band (3 and 5 fast, 7 and 9 slowest).
        ASSERT_GE(packed.count, 2);
        EXPECT_EQ(packed[0], 0x78);
        // The level -1 case (300 bytes) falls into the slow band and expects 3, like levels 2 and
        // 3.
        EXPECT_EQ(packed[1] >> 6, (c.level == 0 || c.level == 1) ? 1 : 3);
        bytes oracle(c.size);
        uLongf oracle_size = uLongf(c.size);
        EXPECT_EQ(uncompress(oracle.data(), &oracle_size, packed.items, uLong(packed.count)), Z_OK);
        EXPECT_EQ(oracle, data);
    }

    // Decompress must give the same bytes whether it is told nothing about the size (0) or the
    // exact size.
    for (uint32 expected : {0u, uint32(c.size)})
    {
        zvslist<uint8> unpacked;
        ASSERT_TRUE(zvcompress::Decompress(packed, unpacked, expected, 0));
        EXPECT_EQ(Bytes(unpacked), data);
    }
    // A successful round trip must write no log entries at all.
    EXPECT_EQ(Log(), "");
}

// Covers zlib at levels -1 to 3 and blocks from 1 byte, across the 65-byte size just past the
// 64-byte header, up to 5 MiB at level 4.
INSTANTIATE_TEST_SUITE_P(Sizes, CompressRoundTrip,
                         testing::Values(round_trip_case{0, 0, 100}, round_trip_case{0, 1, 4096},
                                         round_trip_case{0, 2, 70000}, round_trip_case{0, 3, 1 << 20},
                                         round_trip_case{0, -1, 300}, round_trip_case{1, 0, 1},
                                         round_trip_case{1, 0, 65}, round_trip_case{1, 1, 4096},
                                         round_trip_case{1, 2, 70000}, round_trip_case{1, 3, 200000},
                                         round_trip_case{1, 3, 1 << 20}, round_trip_case{1, 9, 1 << 20},
                                         round_trip_case{1, 4, 1000}, round_trip_case{1, 4, 5 << 20}));

// Random bytes make deflate fail (see IncompressibleDeflateFailsWithStatusZero), but the block
// path must still store and restore them.
TEST_F(CompressTest, IncompressibleDataAlsoRoundTripsThroughBlocks)
{
    const bytes data = RandomBytes(300000, 5);
    zvslist<uint8> packed;
    ASSERT_TRUE(zvcompress::Compress(List(data), packed, 1, 3, 21));
    zvslist<uint8> unpacked;
    ASSERT_TRUE(zvcompress::Decompress(packed, unpacked, 0, 0));
    EXPECT_EQ(Bytes(unpacked), data);
}

// Seven junk bytes precede the block, and start offset 7 tells Decompress where the data begins;
// the zlib case repeats this with three bytes and offset 3.
TEST_F(CompressTest, BlockAtStartOffsetDecodes)
{
    const bytes data = PropertyText(5000);
    zvslist<uint8> block = Block(data);
    bytes framed(7, 0xAB);
    framed.insert(framed.end(), block.begin(), block.end());
    zvslist<uint8> unpacked;
    ASSERT_TRUE(zvcompress::Decompress(List(framed), unpacked, 0, 7));
    EXPECT_EQ(Bytes(unpacked), data);

    zvslist<uint8> deflated;
    ASSERT_TRUE(zvcompress::Compress(List(data), deflated, 0, 2, 21));
    bytes framed_zlib(3, 0x11);
    framed_zlib.insert(framed_zlib.end(), deflated.begin(), deflated.end());
    ASSERT_TRUE(zvcompress::Decompress(List(framed_zlib), unpacked, 0, 3));
    EXPECT_EQ(Bytes(unpacked), data);
}

TEST_F(CompressTest, EmptyInput)
{
    const zvslist<uint8> empty;
    // A zlib stream never fits into zero bytes.
    zvslist<uint8> deflated = List({1, 2, 3});
    // On failure the output list keeps its earlier contents {1, 2, 3}, as the next line checks.
    EXPECT_FALSE(zvcompress::Compress(empty, deflated, 0, 0, 21));
    EXPECT_EQ(Bytes(deflated), bytes({1, 2, 3}));
    EXPECT_TRUE(Logged("compressor failed with status 0!\n"));

    // A block is written, but its uncompressed size of 0 keeps it off the block path.
    zvslist<uint8> block;
    // The block path does succeed on empty input and still writes a header plus a frame, so the
    // output exceeds 64 bytes.
    ASSERT_TRUE(zvcompress::Compress(empty, block, 1, 3, 21));
    EXPECT_GT(block.count, 64);
    EXPECT_EQ(HeaderOf(block).uncompressed_size, 0u);
    EXPECT_EQ(HeaderOf(block).block_size, uint64(block.count));
    zvslist<uint8> unpacked;
    EXPECT_FALSE(zvcompress::Decompress(block, unpacked, 0, 0));
    EXPECT_TRUE(Logged("tinfl_decompress() failed with status "));
    EXPECT_EQ(Log().find("lzham_lib_decompress"), std::string::npos);

    // Nothing to decode at all.
    EXPECT_FALSE(zvcompress::Decompress(empty, unpacked, 0, 0));
    EXPECT_TRUE(Logged("tinfl_decompress() failed with status -5!\n"));
}

// Methods other than 0 and 1 return false with the output untouched and nothing logged, unlike the
// zlib failure, which logs.
TEST_F(CompressTest, UnknownMethodFailsSilently)
{
    zvslist<uint8> output = List({9, 9});
    for (int32 method : {7, -1, 2})
        EXPECT_FALSE(zvcompress::Compress(List(PropertyText(1000)), output, method, 3, 21));
    EXPECT_EQ(Bytes(output), bytes({9, 9}));
    EXPECT_EQ(Log(), "");
}

TEST_F(CompressTest, IncompressibleDeflateFailsWithStatusZero)
{
    zvslist<uint8> output = List({4, 5});
    EXPECT_FALSE(zvcompress::Compress(List(RandomBytes(10000, 1)), output, 0, 3, 21));
    EXPECT_EQ(Bytes(output), bytes({4, 5}));
    const std::string log = Log();
    EXPECT_TRUE(Logged("compressor failed with status 0!\n")) << log;
    // find equal to rfind means the failure line appears exactly once, so one failed call logs
    // once.
    EXPECT_EQ(log.find("compressor failed with status 0!\n"), log.rfind("compressor failed with status 0!\n"));
}

// Dictionary log2 30 fails at compression time with status -42 and logs it; log2 0 at level 0 is
// still accepted and decodes.
TEST_F(CompressTest, DictionaryAboveTheDecoderLimitIsNotWritten)
{
    zvslist<uint8> block;
    EXPECT_FALSE(zvcompress::Compress(List(PropertyText(1000)), block, 1, 3, 30));
    EXPECT_TRUE(Logged("compression failed with status -42\n")) << Log();
    // The smallest window the codec has still round trips.
    ASSERT_TRUE(zvcompress::Compress(List(PropertyText(5000)), block, 1, 0, 0));
    zvslist<uint8> unpacked;
    ASSERT_TRUE(zvcompress::Decompress(block, unpacked, 0, 0));
    EXPECT_EQ(Bytes(unpacked), PropertyText(5000));
}

// Exactly 64 bytes after the offset go to the zlib path and fail there; the 65th byte makes the
// same header pass the block test and fail in the frame decoder.
TEST_F(CompressTest, SixtyFourBytesOrFewerNeverTakeTheBlockPath)
{
    // A valid header with nothing after it, at offsets 0 and 5.
    zvcompress_lzham_header header = HeaderOf(Block(PropertyText(500)));
    for (uint32 offset : {0u, 5u})
    {
        // Zero bytes first, so the header lands at the offset and the single extra byte appended
        // later is zero.
        zvslist<uint8> input = List(bytes(offset + 64, 0));
        PutHeader(input, header, offset);
        zvslist<uint8> unpacked;
        EXPECT_FALSE(zvcompress::Decompress(input, unpacked, 0, offset));
        // One more byte and the same header selects the block path.
        input.Append(0);
        EXPECT_FALSE(zvcompress::Decompress(input, unpacked, 0, offset));
    }
    // find differing from rfind requires at least two copies of the block-path line, one per
    // offset, so its numbers must be identical at offsets 0 and 5.
    const std::string log = Log();
    EXPECT_NE(log.find("tinfl_decompress() failed with status "), std::string::npos) << log;
    EXPECT_NE(log.find("(lzham_lib_decompress failed with status -72 (1 500    65 0))\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(lzham_lib_decompress failed with status -72 (1 500    65 0))\n"),
              log.rfind("(lzham_lib_decompress failed with status -72 (1 500    65 0))\n"));
}

// An offset beyond the data does not throw or crash; it ends in the zlib path with status -5.
TEST_F(CompressTest, StartOffsetPastTheEndFailsInTheZlibPath)
{
    const zvslist<uint8> block = Block(PropertyText(500));
    zvslist<uint8> unpacked;
    EXPECT_FALSE(zvcompress::Decompress(block, unpacked, 0, uint32(block.count) + 10));
    EXPECT_TRUE(Logged("tinfl_decompress() failed with status -5!\n"));
}

// A named edit applied to a valid header; the name also becomes the test's suffix.
struct header_change
{
    const char* name;
    void (*apply)(zvcompress_lzham_header&);
};

class CompressHeaderChange : public CompressTest, public testing::WithParamInterface<header_change>
{
};

// A block whose header has one of these fields altered is no longer recognised, so it is decoded
// as zlib, fails with -3, and the log mentions nothing starting with lzham.
TEST_P(CompressHeaderChange, SendsTheBlockToTheZlibPath)
{
    zvslist<uint8> block = Block(PropertyText(3000));
    zvcompress_lzham_header header = HeaderOf(block);
    GetParam().apply(header);
    PutHeader(block, header);
    zvslist<uint8> unpacked;
    EXPECT_FALSE(zvcompress::Decompress(block, unpacked, 0, 0));
    EXPECT_TRUE(Logged("tinfl_decompress() failed with status -3!\n")) << Log();
    EXPECT_EQ(Log().find("lzham"), std::string::npos);
}

// Together the cases show the block path needs the exact signature and magic, a header size of 64
// and nonzero uncompressed and block sizes.
INSTANTIATE_TEST_SUITE_P(
    Fields, CompressHeaderChange,
    testing::Values(header_change{"SignatureLowBit", [](zvcompress_lzham_header& h) { h.signature ^= 1; }},
                    header_change{"SignatureHighBit", [](zvcompress_lzham_header& h) { h.signature ^= 1ull << 63; }},
                    header_change{"UncompressedSizeZero", [](zvcompress_lzham_header& h) { h.uncompressed_size = 0; }},
                    header_change{"BlockSizeZero", [](zvcompress_lzham_header& h) { h.block_size = 0; }},
                    header_change{"Magic", [](zvcompress_lzham_header& h) { h.magic ^= 0x100; }},
                    header_change{"HeaderSize", [](zvcompress_lzham_header& h) { h.header_size = 65; }}),
    [](const testing::TestParamInfo<header_change>& info) { return std::string(info.param.name); });

// A recognised header with dictionary log2 30 is refused quietly: false, output {7} unchanged and
// an empty log, through both Decompress and DecompressLzham.
TEST_F(CompressTest, DictionaryLog2AboveTwentyNineFailsSilently)
{
    const bytes data = PropertyText(3000);
    zvslist<uint8> block = Block(data);
    zvcompress_lzham_header header = HeaderOf(block);
    header.dictionary_size_log2 = 30;
    PutHeader(block, header);
    zvslist<uint8> unpacked = List({7});
    EXPECT_FALSE(zvcompress::Decompress(block, unpacked, 0, 0));
    // Calls the block decoder directly with the edited header, confirming the refusal lies there
    // and not in the recognition step.
    EXPECT_FALSE(zvcompress::DecompressLzham(header, block, unpacked, 0));
    EXPECT_EQ(Bytes(unpacked), bytes({7}));
    EXPECT_EQ(Log(), "");

    // 29 only widens the decoder's window limit.
    header.dictionary_size_log2 = 29;
    PutHeader(block, header);
    ASSERT_TRUE(zvcompress::Decompress(block, unpacked, 0, 0));
    EXPECT_EQ(Bytes(unpacked), data);
}

// With expected 50000 and 40000 bytes in the stream, the output is sized to 50000 and the last
// 10000 bytes are zero.
TEST_F(CompressTest, ExpectedSizeLargerThanTheStreamLeavesZeros)
{
    const bytes data = PropertyText(40000);
    zvslist<uint8> packed;
    ASSERT_TRUE(zvcompress::Compress(List(data), packed, 0, 1, 21));
    zvslist<uint8> unpacked;
    ASSERT_TRUE(zvcompress::Decompress(packed, unpacked, 50000, 0));
    ASSERT_EQ(unpacked.count, 50000);
    EXPECT_EQ(bytes(unpacked.begin(), unpacked.begin() + 40000), data);
    EXPECT_EQ(bytes(unpacked.begin() + 40000, unpacked.end()), bytes(10000, 0));
}

// A smaller expected size truncates: for expected 40000, only the first 40000 decoded bytes are
// returned, and this still counts as success without a log entry.
TEST_F(CompressTest, ExpectedSizeSmallerThanTheStreamKeepsItsSize)
{
    const bytes data = PropertyText(100000);
    zvslist<uint8> packed;
    ASSERT_TRUE(zvcompress::Compress(List(data), packed, 0, 1, 21));
    for (uint32 expected : {1u, 40000u, 99999u})
    {
        zvslist<uint8> unpacked;
        ASSERT_TRUE(zvcompress::Decompress(packed, unpacked, expected, 0));
        EXPECT_EQ(Bytes(unpacked), bytes(data.begin(), data.begin() + expected));
    }
    EXPECT_EQ(Log(), "");
}

// Corrupts a level 2 block in three places, then edits the header's size, then swaps in a foreign
// stream; each must fail in the block path with its own status.
TEST_F(CompressTest, CorruptFrameFailsWithTheDecompressionLine)
{
    const bytes data = PropertyText(20000);
    const zvslist<uint8> block = Block(data, 2);
    const int64 frame_bytes = block.count - 64;
    struct corruption
    {
        int64 at;
        const char* status;
    };
    // The frame's magic, its middle and its checksum.
    for (const corruption& c : {corruption{64, "status -10 ("}, corruption{64 + frame_bytes / 2, "status -"},
                                corruption{block.count - 1, "status -22 ("}})
    {
        zvslist<uint8> bad = block;
        // XOR with 0x5A flips four bits of the byte, so it always differs from the original.
        bad[c.at] ^= 0x5A;
        zvslist<uint8> unpacked;
        EXPECT_FALSE(zvcompress::Decompress(bad, unpacked, 0, 0)) << c.at;
        EXPECT_TRUE(Logged(std::string("(lzham_lib_decompress failed with ") + c.status)) << Log();
    }
    // A frame the library accepts but whose content contradicts the header, both ways.
    for (uint64 claimed : {uint64(19999), uint64(20001)})
    {
        zvslist<uint8> bad = block;
        zvcompress_lzham_header header = HeaderOf(bad);
        // 19999 and 20001 bracket the real 20000; both must fail with -20, and the logged line
        // holds the frame bytes, the claimed size, the block length and a 0.
        header.uncompressed_size = claimed;
        PutHeader(bad, header);
        zvslist<uint8> unpacked;
        EXPECT_FALSE(zvcompress::Decompress(bad, unpacked, 0, 0));
        EXPECT_TRUE(Logged("(lzham_lib_decompress failed with status -20 (" + std::to_string(frame_bytes) + " " +
                           std::to_string(claimed) + "    " + std::to_string(block.count) + " 0))\n"))
            << Log();
    }
    // A zlib stream behind a block header is not a zstd frame.
    zvslist<uint8> deflated;
    ASSERT_TRUE(zvcompress::Compress(List(data), deflated, 0, 0, 21));
    zvslist<uint8> mixed = block;
    // Keeps the 64 header bytes and drops the frame; block_size in the header no longer matches,
    // yet the header is still recognised and the frame check reports -10.
    mixed.count = 64;
    for (uint8 b : deflated)
        mixed.Append(b);
    zvslist<uint8> unpacked;
    EXPECT_FALSE(zvcompress::Decompress(mixed, unpacked, 0, 0));
    EXPECT_TRUE(Logged("(lzham_lib_decompress failed with status -10 (")) << Log();
}

// Claimed sizes just above 2^31, 2^40 and all ones must be refused before any output is allocated,
// leaving unpacked.count at 0.
TEST_F(CompressTest, HugeUncompressedSizeIsRefusedWithoutAllocating)
{
    zvslist<uint8> block = Block(PropertyText(2000));
    for (uint64 claimed : {uint64(1) << 31 | 1, uint64(1) << 40, ~uint64(0)})
    {
        zvcompress_lzham_header header = HeaderOf(block);
        header.uncompressed_size = claimed;
        PutHeader(block, header);
        zvslist<uint8> unpacked;
        EXPECT_FALSE(zvcompress::Decompress(block, unpacked, 0, 0));
        EXPECT_EQ(unpacked.count, 0);
    }
    // Checked once after the loop, so it proves at least one of the three claims logged -64.
    EXPECT_TRUE(Logged("(lzham_lib_decompress failed with status -64 (")) << Log();
}

// Every prefix of both a block and a zlib stream, from 0 bytes to one short of whole, must fail
// whether or not the full size is expected.
TEST_F(CompressTest, TruncatedInputsNeverSucceedOrCrash)
{
    const bytes data = PropertyText(30000);
    const zvslist<uint8> block = Block(data, 3);
    zvslist<uint8> deflated;
    ASSERT_TRUE(zvcompress::Compress(List(data), deflated, 0, 3, 21));

    for (const zvslist<uint8>* whole : std::initializer_list<const zvslist<uint8>*>{&block, &deflated})
    {
        // Prefixes of up to 64 bytes send the block to the zlib path (-5), longer ones reach the
        // block path (-72), so both lines must appear.
        for (int64 keep = 0; keep < whole->count; ++keep)
        {
            zvslist<uint8> cut = *whole;
            cut.count = keep;
            for (uint32 expected : {0u, uint32(data.size())})
            {
                zvslist<uint8> unpacked;
                EXPECT_FALSE(zvcompress::Decompress(cut, unpacked, expected, 0)) << keep;
            }
        }
    }
    const std::string log = Log();
    EXPECT_NE(log.find("tinfl_decompress() failed with status -5!\n"), std::string::npos);
    EXPECT_NE(log.find("(lzham_lib_decompress failed with status -72 ("), std::string::npos);
}

// Lengths 7 to 1400 bytes; every third seed also passes expected size 1000 to exercise the
// preallocating branch.
TEST_F(CompressTest, GarbageNeverCrashes)
{
    for (uint32 seed = 1; seed <= 200; ++seed)
    {
        bytes junk = RandomBytes(seed * 7, seed);
        // Even seeds get a valid-looking zlib header so decoding gets past the first check before
        // hitting junk.
        if (junk.size() >= 2 && seed % 2 == 0)
        {
            junk[0] = 0x78;  // a plausible zlib header now and then
            junk[1] = 0x9C;
        }
        zvslist<uint8> unpacked;
        EXPECT_FALSE(zvcompress::Decompress(List(junk), unpacked, seed % 3 ? 0 : 1000, 0));
    }
}

// Nine threads run six decodes each of one shared block; every one of the 54 decodes must succeed
// with the right bytes and nothing may be logged.
TEST_F(CompressTest, NineThreadsShareTheEightDecompressors)
{
    const bytes data = PropertyText(300000);
    const zvslist<uint8> block = Block(data, 1);
    // Each thread writes only its own slot, so the counters need no lock; join makes the writes
    // visible before the check.
    std::vector<int> successes(9, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 9; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 6; ++round)
                {
                    zvslist<uint8> unpacked;
                    if (zvcompress::Decompress(block, unpacked, 0, 0) && Bytes(unpacked) == data)
                        ++successes[t];
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(successes, std::vector<int>(9, 6));
    EXPECT_EQ(Log(), "");
}

// Six threads compress and decode at once; each writes only ok[t], read after all joins.
TEST_F(CompressTest, CompressionRunsOnManyThreadsAtOnce)
{
    std::vector<bytes> inputs;
    for (int t = 0; t < 6; ++t)
        inputs.push_back(PropertyText(20000 + t * 1000));
    std::vector<int> ok(inputs.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < inputs.size(); ++t)
        threads.emplace_back(
            [&, t]
            {
                zvslist<uint8> packed;
                zvslist<uint8> unpacked;
                // Even threads use the zlib path and odd ones the block path, so both run
                // concurrently.
                const int32 method = int32(t % 2);
                ok[t] = zvcompress::Compress(List(inputs[t]), packed, method, 2, 21) &&
                        zvcompress::Decompress(packed, unpacked, 0, 0) && Bytes(unpacked) == inputs[t];
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ok, std::vector<int>(inputs.size(), 1));
}

// Compressing twice must give identical bytes, so output depends only on input and level.
TEST_F(CompressTest, SameInputGivesTheSameBlock)
{
    const bytes data = PropertyText(150000);
    EXPECT_EQ(Bytes(Block(data, 3)), Bytes(Block(data, 3)));
}

// A picture-like RGBA buffer: smooth waves with noise, an opaque ramp in alpha.
bytes PixelData(int side)
{
    // Four bytes per pixel, rows of side pixels; side 256 gives 262144 bytes.
    bytes out(size_t(side) * side * 4);
    uint32 state = 99;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            uint8* p = &out[(size_t(y) * side + x) * 4];
            for (int c = 0; c < 3; ++c)
            {
                state = state * 1103515245u + 12345u;
                const double wave = 128 + 90 * std::sin(0.02 * x * (c + 1) + 0.03 * y) * std::cos(0.015 * y + c);
                p[c] = uint8(std::clamp(wave + double((state >> 16) % 13) - 6, 0.0, 255.0));
            }
            // Alpha rises by 1 every 4 rows and is capped at 255: row 0 gives 128, row 255 gives
            // 191, and from row 508 on it stays 255.
            p[3] = uint8(std::min(255, 128 + y / 4));
        }
    return out;
}

// Block-compressed texture data: per 4 x 4 block of PixelData its brightest and darkest colour in
// 5:6:5 and a 2-bit index per pixel, as BC1 stores them.
bytes BlockData(int side)
{
    // Assumes side is a multiple of 4; the output holds 8 bytes per 4 x 4 block, so side 1024
    // gives 65536 blocks, 524288 bytes.
    const bytes pixels = PixelData(side);
    bytes out;
    for (int by = 0; by < side; by += 4)
        for (int bx = 0; bx < side; bx += 4)
        {
            // 766 lies above the largest RGB sum (765) and -1 below the smallest, so the first
            // pixel always sets both lo and hi.
            int low = 766, high = -1;
            const uint8* lo = nullptr;
            const uint8* hi = nullptr;
            for (int j = 0; j < 16; ++j)
            {
                const uint8* p = &pixels[(size_t(by + j / 4) * side + bx + j % 4) * 4];
                const int sum = p[0] + p[1] + p[2];
                if (sum < low)
                    low = sum, lo = p;
                if (sum > high)
                    high = sum, hi = p;
            }
            const auto pack = [](const uint8* p) {
                // Keeps the top 5, 6 and 5 bits of red, green and blue; white (255, 255, 255)
                // packs to 0xFFFF.
                return uint16(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
            };
            const uint16 c0 = pack(hi), c1 = pack(lo);
            uint32 indices = 0;
            for (int j = 0; j < 16; ++j)
            {
                const uint8* p = &pixels[(size_t(by + j / 4) * side + bx + j % 4) * 4];
                // Places each pixel's sum on a 0 to 3 scale between the extremes: with low 300 and
                // high 600, sum 450 gives 450 - 300 = 150, 150 * 3 / 300 = 1, and 600 gives 3; a
                // flat block gives 0.
                const int step = high > low ? (p[0] + p[1] + p[2] - low) * 3 / (high - low) : 0;
                indices |= uint32(std::min(step, 3)) << (2 * j);
            }
            // Little-endian byte order for both colours and the 32-bit index word.
            const uint8 block[8] = {uint8(c0), uint8(c0 >> 8), uint8(c1), uint8(c1 >> 8),
                                    uint8(indices), uint8(indices >> 8), uint8(indices >> 16), uint8(indices >> 24)};
            out.insert(out.end(), block, block + 8);
        }
    return out;
}

// Model-like binary data: records of float triples on a surface with repeated normals.
bytes ModelData(size_t vertices)
{
    // 32 bytes per vertex (eight floats), so 20000 vertices give 640000 bytes.
    bytes out;
    uint32 state = 7;
    for (size_t i = 0; i < vertices; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Vertices lie on a grid 51 wide with a random height, a constant normal (0, 0, 1) and
        // coordinates scaled by 1/50, giving many repeated float patterns.
        const float v[8] = {float(i % 51), float(i / 51), float((state >> 16) % 100) * 0.01f, 0, 0, 1,
                            float(i % 51) / 50, float(i / 51) / 50};
        // The floats are stored in the machine's own byte order.
        const uint8* b = reinterpret_cast<const uint8*>(v);
        out.insert(out.end(), b, b + sizeof v);
    }
    return out;
}

// A block as the earlier writer made it: zstd 19 with checksum on one thread, header in front.
zvslist<uint8> OldBlock(const bytes& data)
{
    // Level 19, window log 21 and a content checksum, set on one context and used for a single
    // frame.
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 19);
    ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, 21);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    // ZSTD_compressBound is the worst case for this input, so ZSTD_compress2 cannot run out of
    // room.
    bytes frame(ZSTD_compressBound(data.size()));
    const size_t size = ZSTD_compress2(context, frame.data(), frame.size(), data.data(), data.size());
    ZSTD_freeCCtx(context);
    EXPECT_FALSE(ZSTD_isError(size));
    // On error the frame becomes empty, so the block is still well formed in size while the EXPECT
    // above records the failure.
    frame.resize(ZSTD_isError(size) ? 0 : size);
    zvcompress_lzham_header header;
    header.header_size = 64;
    header.magic = zvcompress_lzham_header::kMagic;
    header.uncompressed_size = data.size();
    // Written into 64 zero bytes, so header bytes the code never sets stay zero before the frame
    // is appended.
    header.block_size = 64 + frame.size();
    header.signature = zvcompress_lzham_header::kSignature;
    header.dictionary_size_log2 = 21;
    header.table_update_rate = zvcompress_lzham_header::kTableUpdateRate;
    zvslist<uint8> block = List(bytes(64, 0));
    PutHeader(block, header);
    for (uint8 b : frame)
        block.Append(b);
    return block;
}

// Blocks built by OldBlock from text, pixels and model data must decode unchanged without any log
// entry.
TEST_F(CompressTest, BlocksOfTheEarlierWriterStillDecode)
{
    for (const bytes& data : {PropertyText(300000), PixelData(256), ModelData(20000)})
    {
        const zvslist<uint8> old_block = OldBlock(data);
        zvslist<uint8> unpacked;
        ASSERT_TRUE(zvcompress::Decompress(old_block, unpacked, 0, 0));
        EXPECT_EQ(Bytes(unpacked), data);

        // Today's header differs from the earlier one only in the block size it records.
        for (int32 level : {zvcompress::kLevelBest, zvcompress::kLevelTextures, zvcompress::kLevelTextureBlocks})
        {
            zvcompress_lzham_header header = HeaderOf(Block(data, level));
            EXPECT_NE(header.block_size, 0u);
            // Copying in the old block size lets a single memcmp over all 64 bytes show every
            // other header field is unchanged at each level.
            header.block_size = HeaderOf(old_block).block_size;
            EXPECT_EQ(std::memcmp(&header, old_block.items, 64), 0) << level;
        }
    }
    EXPECT_EQ(Log(), "");
}

// One size comparison: the payload maker, the level used for it and the allowed relative growth.
struct ratio_case
{
    const char* name;
    bytes (*make)();
    int32 level;
    double slack;  // allowed growth over zstd 19
};

class CompressRatio : public CompressTest, public testing::WithParamInterface<ratio_case>
{
};

// The faster settings keep the size of the earlier zstd 19 blocks within the promised slack.
TEST_P(CompressRatio, StaysNearZstd19)
{
    const ratio_case c = GetParam();
    const bytes data = c.make();
    // The comparison uses whole blocks, headers included, on both sides.
    const double today = double(Block(data, c.level).count);
    const double before = double(OldBlock(data).count);
    EXPECT_LE(today, before * (1 + c.slack)) << c.name << ": " << today << " vs " << before;
}

// A slack of 0.03 lets a block be at most 3% larger: 100000 bytes before allows 103000 now.
INSTANTIATE_TEST_SUITE_P(
    Payloads, CompressRatio,
    testing::Values(ratio_case{"model", [] { return ModelData(40000); }, zvcompress::kLevelBest, 0.03},
                    ratio_case{"pixels", [] { return PixelData(512); }, zvcompress::kLevelTextures, 0.02},
                    ratio_case{"blocks", [] { return BlockData(1024); }, zvcompress::kLevelTextureBlocks, 0.03}),
    [](const testing::TestParamInfo<ratio_case>& info) { return std::string(info.param.name); });

// A 5 MiB input must give the same bytes on two runs at kLevelTextures.
TEST_F(CompressTest, ParallelBlocksAreTheSameEveryTime)
{
    const bytes data = PropertyText(5 << 20);
    EXPECT_EQ(Bytes(Block(data, zvcompress::kLevelTextures)), Bytes(Block(data, zvcompress::kLevelTextures)));
}

// Flipping one bit of the trailing checksum leaves the deflate data readable, so only the checksum
// check can catch it, and it reports -3.
TEST_F(CompressTest, CorruptZlibStreamFails)
{
    const bytes data = PropertyText(20000);
    zvslist<uint8> packed;
    ASSERT_TRUE(zvcompress::Compress(List(data), packed, 0, 0, 21));
    // The last byte belongs to the Adler-32 of the data.
    packed[packed.count - 1] ^= 1;
    zvslist<uint8> unpacked;
    EXPECT_FALSE(zvcompress::Decompress(packed, unpacked, 0, 0));
    EXPECT_TRUE(Logged("tinfl_decompress() failed with status -3!\n")) << Log();
}

// LogError formats its arguments printf-style and writes them under the zvcompress tag.
TEST_F(CompressTest, LogErrorWritesUnderTheTag)
{
    zvcompress::LogError("failed to init compressor (level=%d)\n", 7);
    const std::string log = Log();
    EXPECT_NE(log.find("zvcompress"), std::string::npos) << log;
    EXPECT_NE(log.find("failed to init compressor (level=7)\n"), std::string::npos) << log;
}
}  // namespace
