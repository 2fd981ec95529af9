// Block cipher over byte lists: published Blowfish answers, key-byte rules, padding and the size check.
#include "foundation/zvedc.h"

#include "foundation/zvlog.h"
#include "foundation_test_helpers.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using foundation_test::Bytes;
using foundation_test::List;

// Reads two hex digits per byte and drops a trailing odd digit; "F0" gives {0xF0}, "0123" gives
// {0x01, 0x23}.
std::vector<uint8> FromHex(const std::string& hex)
{
    std::vector<uint8> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A block as published (halves big-endian) turned into this system's bytes (halves little-endian).
std::vector<uint8> SwapHalves(std::vector<uint8> block)
{
    // Reverses each 4-byte group, so the size must be a multiple of 4; 00 00 00 00 10 00 00 01
    // becomes 00 00 00 00 01 00 00 10.
    for (size_t half = 0; half < block.size(); half += 4)
    {
        std::swap(block[half], block[half + 3]);
        std::swap(block[half + 1], block[half + 2]);
    }
    return block;
}

// Unit by unit: zero units are key bytes too.
zvstring KeyOf(const std::vector<uint8>& bytes)
{
    // Each byte becomes one char16_t unit, so the key has exactly as many units as bytes.
    zvstring key;
    for (uint8 b : bytes)
        key.AppendChar(char16_t(b));
    return key;
}

// Bytes i * 37 + 11, wrapped modulo 256, so no two of any 256 in a row are equal and no block is
// all zero.
std::vector<uint8> Sample(size_t n)
{
    std::vector<uint8> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8(i * 37 + 11);
    return out;
}

// Key, plaintext and ciphertext as hex strings; keys vary in length from one byte to 24.
struct known_answer
{
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published Blowfish test vectors, halves shown big-endian.
const known_answer kKnownAnswers[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
};
}  // namespace

// Encipher must give the published cipher block, and Decipher must then restore the plaintext in
// place.
TEST(EdcTest, KnownAnswersBothWays)
{
    for (const known_answer& v : kKnownAnswers)
    {
        SCOPED_TRACE(v.key);
        const zvstring key = KeyOf(FromHex(v.key));
        const std::vector<uint8> plain = SwapHalves(FromHex(v.plain));
        const std::vector<uint8> cipher = SwapHalves(FromHex(v.cipher));

        // Each vector is exactly 8 bytes, one block, so no padding is added.
        zvslist<uint8> data = List(plain);
        zvedc::Encipher(data, key);
        EXPECT_EQ(Bytes(data), cipher);
        EXPECT_TRUE(zvedc::Decipher(data, key));
        EXPECT_EQ(Bytes(data), plain);
    }
}

// Feeding the published bytes without swapping gives neither the published answer nor its swapped
// form.
TEST(EdcTest, HalvesAreReadLittleEndian)
{
    // The same block in published byte order is a different plaintext here.
    zvslist<uint8> data = List(FromHex("0000000010000001"));
    zvedc::Encipher(data, KeyOf(FromHex("3000000000000000")));
    EXPECT_NE(Bytes(data), FromHex("7D856F9A613063F2"));
    EXPECT_NE(Bytes(data), SwapHalves(FromHex("7D856F9A613063F2")));
}

// An empty buffer gets no padding block, and Decipher accepts zero bytes as a valid size.
TEST(EdcTest, EmptyBufferStaysEmpty)
{
    zvslist<uint8> data;
    zvedc::Encipher(data, zvstring("key"));
    EXPECT_EQ(data.count, 0);
    EXPECT_TRUE(zvedc::Decipher(data, zvstring("key")));
    EXPECT_EQ(data.count, 0);
}

// Padding rounds up to whole 8-byte blocks: 1 and 7 become 8, 9 becomes 16, 100 becomes 104; after
// Decipher the zero padding stays.
TEST(EdcTest, PadsWithZerosAndRoundTrips)
{
    const zvstring key("a key text");
    for (size_t n : {size_t(1), size_t(7), size_t(8), size_t(9), size_t(16), size_t(100)})
    {
        SCOPED_TRACE(n);
        const std::vector<uint8> original = Sample(n);
        zvslist<uint8> data = List(original);
        zvedc::Encipher(data, key);
        const size_t padded = (n + 7) / 8 * 8;
        ASSERT_EQ(size_t(data.count), padded);
        EXPECT_NE(std::vector<uint8>(data.begin(), data.begin() + n), original);
        ASSERT_TRUE(zvedc::Decipher(data, key));
        std::vector<uint8> expected = original;
        expected.resize(padded, 0);
        EXPECT_EQ(Bytes(data), expected);
    }
}

// The first block's cipher bytes match enciphering those 8 bytes alone, so blocks are not chained.
TEST(EdcTest, NineBytesBecomeSixteen)
{
    const std::vector<uint8> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    zvslist<uint8> data = List(nine);
    zvedc::Encipher(data, zvstring("k"));
    ASSERT_EQ(data.count, 16);
    // Each block alone: the first block equals the encipherment of the first 8 bytes by themselves.
    zvslist<uint8> first = List({1, 2, 3, 4, 5, 6, 7, 8});
    zvedc::Encipher(first, zvstring("k"));
    EXPECT_EQ(std::vector<uint8>(data.begin(), data.begin() + 8), Bytes(first));
    ASSERT_TRUE(zvedc::Decipher(data, zvstring("k")));
    EXPECT_EQ(Bytes(data), (std::vector<uint8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0}));
}

// A 15-byte buffer is not a whole number of blocks, so Decipher returns false, leaves the data as
// it was and writes one log entry.
TEST(EdcTest, WrongSizeIsLoggedAndLeavesDataAlone)
{
    zvlog::Print(false, "test", "\n");  // the entry below then starts a line of its own
    std::filesystem::remove("edc_wrong_size.log");  // the log appends to an existing file
    zvlog::SetFileName(zvstring("edc_wrong_size.log"));
    const std::vector<uint8> original = Sample(15);
    zvslist<uint8> data = List(original);
    EXPECT_FALSE(zvedc::Decipher(data, zvstring("key")));
    EXPECT_EQ(Bytes(data), original);
    zvlog::SetFileName(zvstring("scratch.log"));

    const std::string log = zvtest::ReadFile("edc_wrong_size.log");
    const std::string message = "ERROR:  (wrong size for dc(15)\n";
    // The entry is 32 characters of prefix, whose bytes 12 to 31 hold the tag padded to 20,
    // followed by the message.
    ASSERT_EQ(log.size(), 32 + message.size()) << log;
    EXPECT_EQ(log.substr(12, 20), "-zvedc:             ");
    EXPECT_EQ(log.substr(32), message);
}

// Two equal plaintext blocks give two equal cipher blocks, and the result differs from the
// plaintext.
TEST(EdcTest, EqualBlocksEncipherAlike)
{
    zvslist<uint8> data = List({9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    zvedc::Encipher(data, zvstring("ecb"));
    EXPECT_EQ(std::vector<uint8>(data.begin(), data.begin() + 8), std::vector<uint8>(data.begin() + 8, data.end()));
    EXPECT_NE(std::vector<uint8>(data.begin(), data.begin() + 8), (std::vector<uint8>{9, 8, 7, 6, 5, 4, 3, 2}));
}

// Compares 24-byte encipherments under pairs of keys to show which key differences matter.
TEST(EdcTest, KeyBytesRules)
{
    auto encipher = [](const zvstring& key) {
        zvslist<uint8> data = List(Sample(24));
        zvedc::Encipher(data, key);
        return Bytes(data);
    };
    const std::string base72(72, 'x');
    const std::string base71(71, 'x');
    const char16_t wide_a[] = {u'a', char16_t(0x4142), u'c', 0};
    const char16_t wide_b[] = {u'a', char16_t(0x9942), u'c', 0};

    struct key_pair
    {
        const char* what;
        zvstring first;
        zvstring second;
        bool alike;
    };
    // The key reaches at most 72 bytes, repeats cyclically when shorter, and turns a unit above
    // 0xFF into its low byte followed by a zero byte.
    const key_pair pairs[] = {
        {"differ after the 72nd byte", zvstring((base72 + "A").c_str()), zvstring((base72 + "B").c_str()), true},
        {"differ at the 72nd byte", zvstring((base71 + "A").c_str()), zvstring((base71 + "B").c_str()), false},
        {"high bytes unused", zvstring(wide_a), zvstring(wide_b), true},
        {"wide unit is low byte then zero", zvstring(wide_a), KeyOf({'a', 0x42, 0, 'c'}), true},
        {"key bytes repeat cyclically", zvstring("AB"), zvstring("ABAB"), true},
        {"different keys", zvstring("AB"), zvstring("AC"), false},
    };
    for (const key_pair& p : pairs)
    {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(encipher(p.first) == encipher(p.second), p.alike);
    }

    // A wide unit as the 72nd key byte pushes the next unit's byte out of reach.
    zvstring wide_at_end(base71.c_str());
    wide_at_end.AppendChar(char16_t(0x0141));
    zvstring wide_then_other = wide_at_end;
    wide_at_end.AppendChar(u'P');
    wide_then_other.AppendChar(u'Q');
    EXPECT_EQ(encipher(wide_at_end), encipher(wide_then_other));
}

// An empty key leaves data untouched, not even padding 13 bytes, yet Decipher still applies the
// multiple-of-8 size check.
TEST(EdcTest, EmptyKeyLeavesDataUnchanged)
{
    const std::vector<uint8> original = Sample(13);
    zvslist<uint8> data = List(original);
    zvedc::Encipher(data, zvstring(""));
    EXPECT_EQ(Bytes(data), original);
    zvslist<uint8> eight = List(Sample(8));
    EXPECT_TRUE(zvedc::Decipher(eight, zvstring("")));
    EXPECT_EQ(Bytes(eight), Sample(8));
    // 13 bytes fail the size check even with an empty key.
    EXPECT_FALSE(zvedc::Decipher(data, zvstring("")));
}
