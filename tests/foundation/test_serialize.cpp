/*
 * Sets the text and binary forms of the foundation value types, and the tokenizer that text
 * readers split on. The helpers Text, FromText, Binary and FromBinary pass one value through
 * zvvalue_codec. zvlist_codec covers growable lists and zvarray_codec fixed arrays. Each reader
 * starts from a value the caller picks, so the tests can see what a short or bad input leaves
 * alone. The streaming tests require zvtoken_scanner and the streamed list reads to match Tokenize
 * followed by token-by-token reads, for both UTF-16 and byte text. Values must match bit for bit,
 * and capacities must match too.
 */
#include "foundation/zvserialize.h"
#include "foundation_test_helpers.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using foundation_test::Bytes;

// Writes one value through its codec into a fresh zvstring and returns it as ASCII, so gtest can
// compare and print it.
template <typename T>
std::string Text(const T& v)
{
    zvstring out;
    zvvalue_codec<T>::WriteText(out, v);
    return zvtest::Ascii(out);
}

// start is the value the reader begins with. It tells a reader that leaves the value alone apart
// from one that sets it, for example to zero.
template <typename T>
T FromText(const char* text, T start = T())
{
    T v = start;
    zvvalue_codec<T>::ReadText(zvstring(text), v);
    return v;
}

// Appends the value's binary form to an empty byte list and returns it as a std::vector for
// comparison.
template <typename T>
std::vector<uint8> Binary(const T& v)
{
    zvslist<uint8> out;
    zvvalue_codec<T>::WriteBinary(out, v);
    return Bytes(out);
}

// Reads at most bytes.size() bytes. As with FromText, start shows which parts a short input leaves
// unchanged.
template <typename T>
T FromBinary(const std::vector<uint8>& bytes, T start = T())
{
    T v = start;
    zvvalue_codec<T>::ReadBinary(bytes.data(), bytes.size(), v);
    return v;
}

// Turns Tokenize's result into std::string so whole token lists compare and print in gtest.
std::vector<std::string> Tokens(const zvstring& text)
{
    const zvslist<zvstring> tokens = zvstring::Tokenize(text);
    std::vector<std::string> out;
    for (const zvstring& t : tokens)
        out.push_back(zvtest::Ascii(t));
    return out;
}

// The letter a, the euro sign U+20AC and the letter b. The euro sign lies outside one byte and
// tests what each form does with such a character.
const char16_t kEuro[] = {u'a', 0x20AC, u'b', 0};
}  // namespace

// ---- Text writers ----

TEST(SerializeText, WritersFormatEveryValueShape)
{
    // Each row calls one writer. The expected text is checked after a prefix, which tests both the
    // format and that writers append.
    struct row { const char* name; std::function<void(zvstring&)> write; const char* expected; };
    // As the rows show, floats print with up to 15 significant digits and no trailing zeros.
    // float32 is widened first, so 0.1f shows as 0.100000001490116. Large values switch to
    // exponent form, so 1e20 prints as 1e+20, and vector and matrix components are separated by
    // single blanks.
    const row rows[] = {
        {"float64 0.1", [](zvstring& s) { zvserialize::WriteTextFloat64(s, 0.1); }, "0.1"},
        {"float64 1e20", [](zvstring& s) { zvserialize::WriteTextFloat64(s, 1e20); }, "1e+20"},
        {"float64 -2.5", [](zvstring& s) { zvserialize::WriteTextFloat64(s, -2.5); }, "-2.5"},
        {"float32 0.1", [](zvstring& s) { zvserialize::WriteTextFloat32(s, 0.1f); }, "0.100000001490116"},
        {"int16 min", [](zvstring& s) { zvserialize::WriteTextInt16(s, -32768); }, "-32768"},
        {"int32 -5", [](zvstring& s) { zvserialize::WriteTextInt32(s, -5); }, "-5"},
        {"int32 min", [](zvstring& s) { zvserialize::WriteTextInt32(s, INT32_MIN); }, "-2147483648"},
        {"uint8 255", [](zvstring& s) { zvserialize::WriteTextUint8(s, 255); }, "255"},
        {"uint32 max", [](zvstring& s) { zvserialize::WriteTextUint32(s, 4294967295u); }, "4294967295"},
        {"uint64 max", [](zvstring& s) { zvserialize::WriteTextUint64(s, UINT64_MAX); }, "18446744073709551615"},
        {"bool true", [](zvstring& s) { zvserialize::WriteTextBool(s, true); }, "true"},
        {"bool false", [](zvstring& s) { zvserialize::WriteTextBool(s, false); }, "false"},
        {"string", [](zvstring& s) { zvserialize::WriteTextString(s, zvstring("a \"b\" (c)")); }, "a \"b\" (c)"},
        {"vector2f", [](zvstring& s) { zvserialize::WriteTextVector2f(s, {0.5f, 0.1f}); }, "0.5 0.100000001490116"},
        {"vector3f", [](zvstring& s) { zvserialize::WriteTextVector3f(s, {1, -2, 3}); }, "1 -2 3"},
        {"vector4f", [](zvstring& s) { zvserialize::WriteTextVector4f(s, {1, 2, 3, 4}); }, "1 2 3 4"},
        {"vector2d", [](zvstring& s) { zvserialize::WriteTextVector2d(s, {1, 2}); }, "1 2"},
        {"vector3d", [](zvstring& s) { zvserialize::WriteTextVector3d(s, {0.1, 0, 1e20}); }, "0.1 0 1e+20"},
        {"vector4d", [](zvstring& s) { zvserialize::WriteTextVector4d(s, {1, 2, 3, 4.5}); }, "1 2 3 4.5"},
        {"matrix3d", [](zvstring& s) { zvserialize::WriteTextMatrix3d(s, zvmatrix3d::Identity()); },
         "1 0 0 0 1 0 0 0 1"},
        {"matrix4d",
         [](zvstring& s) {
             zvmatrix4d m = zvmatrix4d::Identity();
             m.m[12] = 7;  // translation x, storage order
             zvserialize::WriteTextMatrix4d(s, m);
         },
         "1 0 0 0 0 1 0 0 0 0 1 0 7 0 0 1"},
    };
    // Every row begins from a fresh "x=" so that no row sees another's output.
    for (const row& r : rows)
    {
        zvstring out("x=");  // writers append
        r.write(out);
        EXPECT_EQ(zvtest::Ascii(out), std::string("x=") + r.expected) << r.name;
    }
}

TEST(SerializeText, CodecsWriteQuaternionHashAndString)
{
    EXPECT_EQ(Text(zvquaterniond{1, 0.5, 0, -2}), "1 0.5 0 -2");  // storage order w x y z
    // A hash is written as the name it was made from. 12345 and 0 both write as an empty string.
    EXPECT_EQ(Text(zvstringhash{zvstring("Throttle2").Hash()}), "Throttle2");
    EXPECT_EQ(Text(zvstringhash{12345}), "");  // not a known name
    EXPECT_EQ(Text(zvstringhash{0}), "");
    zvstring out;
    zvvalue_codec<zvstring>::WriteText(out, zvstring(kEuro));
    EXPECT_TRUE(out == zvstring(kEuro));  // U+20AC unchanged in text form
}

// ---- Text readers ----

TEST(SerializeText, BoolIsTrueOnlyForTheWordTrueInAnyCase)
{
    // The word true matches in any letter case, but the whole token must be those four letters.
    // Blanks around it, a newline, digits or other words all read as false.
    struct row { const char* text; bool expected; };
    const row rows[] = {
        {"true", true}, {"TRUE", true}, {"tRuE", true}, {"1", false}, {"yes", false}, {"", false},
        {"true ", false}, {" true", false}, {"tru", false}, {"false", false}, {"trUE\n", false},
    };
    for (const row& r : rows)
    {
        // Each row starts from the opposite of the expected result, which proves the reader always
        // stores true or false and never keeps the old value.
        EXPECT_EQ(FromText<bool>(r.text, !r.expected), r.expected) << r.text;
    }
}

TEST(SerializeText, IntegersParseFromTheStartAndKeepTheLowBits)
{
    // Integers take the leading digits and stop at the first other character, so "-12abc" gives
    // -12. Text with no digits gives 0 instead of keeping the starting 9.
    EXPECT_EQ(FromText<int32>("-12abc", 9), -12);
    // Values out of range keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, and
    // 2147483648 becomes INT32_MIN.
    EXPECT_EQ(FromText<int32>("4294967297", 9), 1);
    EXPECT_EQ(FromText<int32>("2147483648", 9), INT32_MIN);
    EXPECT_EQ(FromText<int32>("abc", 9), 0);
    EXPECT_EQ(FromText<int32>("", 9), 0);
    // Blanks in front of the number are skipped.
    EXPECT_EQ(FromText<int32>(" 42", 9), 42);
    // 2^32 keeps no low bits, so uint32 reads it as 0.
    EXPECT_EQ(FromText<uint32>("4294967296", 9u), 0u);
    EXPECT_EQ(FromText<uint32>("4294967295", 9u), 4294967295u);
    EXPECT_EQ(FromText<uint64>("18446744073709551615", 9u), UINT64_MAX);
    EXPECT_EQ(FromText<int16>("70000", 9), 4464);  // 70000 mod 65536
    EXPECT_EQ(FromText<int16>("-1", 9), -1);
    // 300 - 256 = 44 for a uint8.
    EXPECT_EQ(FromText<uint8>("300", 9), 44);
}

TEST(SerializeText, FloatsVectorsAndMatricesReadMissingComponentsAsZero)
{
    EXPECT_EQ(FromText<float64>("0.1", 5), 0.1);
    // A float reader also gives 0 for junk instead of keeping the starting 5.
    EXPECT_EQ(FromText<float64>("junk", 5), 0.0);
    EXPECT_EQ(FromText<float32>("0.1", 5), 0.1f);

    // Vector components are read in order. Each missing one becomes 0, not the starting 9.
    const zvvector3d v = FromText<zvvector3d>("5 6", {9, 9, 9});
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 6);
    EXPECT_EQ(v.z, 0);

    const zvvector4f f = FromText<zvvector4f>("1.5 2", {9, 9, 9, 9});
    EXPECT_EQ(f.x, 1.5f);
    EXPECT_EQ(f.y, 2.0f);
    EXPECT_EQ(f.z, 0.0f);
    EXPECT_EQ(f.w, 0.0f);

    // Quaternion text is in storage order w x y z, matching the writer.
    const zvquaterniond q = FromText<zvquaterniond>("1 2 3 4");
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.x, 2);
    EXPECT_EQ(q.y, 3);
    EXPECT_EQ(q.z, 4);

    // A matrix given three numbers zeroes the other six, the identity's diagonal ones included.
    const zvmatrix3d m = FromText<zvmatrix3d>("1 2 3", zvmatrix3d::Identity());
    const float64 expected[9] = {1, 2, 3, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.m[i], expected[i]) << i;
}

TEST(SerializeText, StringAndHashRead)
{
    // String text is read as it stands: blanks at both ends, inner blanks and slashes are kept,
    // and the old value is replaced.
    EXPECT_EQ(zvtest::Ascii(FromText<zvstring>("  a b // c  ", zvstring("old"))), "  a b // c  ");
    // A hash reads as the hash of the whole text, so empty text hashes like an empty zvstring.
    EXPECT_EQ(FromText<zvstringhash>("Gear").hash, zvstring("Gear").Hash());
    EXPECT_EQ(FromText<zvstringhash>("").hash, zvstring().Hash());
}

// ---- Tokenizer ----

TEST(SerializeTokenize, SplitsWordsQuotesAndParentheses)
{
    // Only blanks and newlines separate tokens. A quote or parenthesis opens a token only at the
    // start of a word. It runs to the matching close or to the end of the text, and parentheses do
    // not nest. An empty pair still gives an empty token.
    struct row { zvstring text; std::vector<std::string> expected; };
    const row rows[] = {
        {"a  \"b c\" (d e)f", {"a", "b c", "d e", "f"}},
        {"", {}},
        {"  \n ", {}},
        {"one\ntwo three", {"one", "two", "three"}},
        {"\"a\"b", {"a", "b"}},               // a quote directly followed by a word
        {"\"\" x", {"", "x"}},                // empty quotes give an empty token
        {"()", {""}},
        {"x \"open end", {"x", "open end"}},  // unterminated quote runs to the end
        {"x (1 2", {"x", "1 2"}},             // unterminated parenthesis too
        {"x \"", {"x", ""}},
        {"a\tb c\rd", {"a\tb", "c\rd"}},      // tab and carriage return are not separators
        {"ab\"c d\"", {"ab\"c", "d\""}},      // quotes inside a word belong to it
        {"w(1 2)", {"w(1", "2)"}},
        {"(a \"b) c\"", {"a \"b", "c\""}},    // quotes mean nothing inside parentheses
        {"\"(a b)\"", {"(a b)"}},
        {"((a) b)", {"(a", "b)"}},            // no nesting
        {"last ", {"last"}},
    };
    for (const row& r : rows)
    {
        EXPECT_EQ(Tokens(r.text), r.expected) << zvtest::Ascii(r.text);
    }
}

TEST(SerializeTokenize, StartsWithRoomFor128AndGrowsByItsRule)
{
    // A new token list reserves 128 slots even when there is one token.
    EXPECT_EQ(zvstring::Tokenize(zvstring("a")).capacity, 128u);
    std::string text;
    for (int i = 0; i < 129; ++i)
        text += std::to_string(i) + " ";
    const zvslist<zvstring> tokens = zvstring::Tokenize(zvstring(text.c_str()));
    ASSERT_EQ(tokens.count, 129);
    // The 129th token grows it once: 128 * 3 / 2 + 4 = 196.
    EXPECT_EQ(tokens.capacity, 128u * 3 / 2 + 4);
    EXPECT_EQ(zvtest::Ascii(tokens[128]), "128");
    // Long tokens live on the heap and survive the move into the grown storage.
    std::string big(100, 'z');
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += big + std::to_string(i) + "\n";
    // 200 long tokens pass the first 128 slots, so tokens already stored are moved when the list
    // grows.
    const zvslist<zvstring> bigs = zvstring::Tokenize(zvstring(many.c_str()));
    ASSERT_EQ(bigs.count, 200);
    EXPECT_EQ(zvtest::Ascii(bigs[199]), big + "199");
}

// ---- Binary writers ----

TEST(SerializeBinary, WritersAppendLittleEndianBytes)
{
    // Each row starts from a buffer that already holds 0x55, so the expected bytes also show that
    // writers append after what is there.
    struct row { const char* name; std::function<void(zvslist<uint8>&)> write; std::vector<uint8> expected; };
    // big is captured by reference because WriteBinaryUint64 takes a pointer. It is tested beside
    // WriteBinaryUint64Value, which takes the value.
    const uint64 big = 0x0102030405060708ull;
    // A string is an 8-byte little-endian character count, then one byte per character, padded
    // with zeros to a multiple of 8. "ab" takes 8 + 8 bytes, an empty string only the count, and
    // exactly 8 characters need no padding. A character wider than a byte becomes '?', while 0xE9
    // is kept.
    const row rows[] = {
        {"uint8", [](zvslist<uint8>& o) { zvserialize::WriteBinaryUint8(o, 0xAB); }, {0xAB}},
        {"int16", [](zvslist<uint8>& o) { zvserialize::WriteBinaryInt16(o, -2); }, {0xFE, 0xFF}},
        {"int32", [](zvslist<uint8>& o) { zvserialize::WriteBinaryInt32(o, 0x01020304); }, {4, 3, 2, 1}},
        {"float32 1", [](zvslist<uint8>& o) { zvserialize::WriteBinaryFloat32(o, 1.0f); }, {0, 0, 0x80, 0x3F}},
        {"float64 1", [](zvslist<uint8>& o) { zvserialize::WriteBinaryFloat64(o, 1.0); },
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"uint64 by address", [&](zvslist<uint8>& o) { zvserialize::WriteBinaryUint64(o, &big); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"uint64 by value", [](zvslist<uint8>& o) { zvserialize::WriteBinaryUint64Value(o, 0x0102030405060708ull); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"vector2f", [](zvslist<uint8>& o) { zvserialize::WriteBinaryVector2f(o, {1.0f, -2.0f}); },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}},
        {"string ab", [](zvslist<uint8>& o) { zvserialize::WriteBinaryString(o, zvstring("ab")); },
         {2, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0}},
        {"string empty", [](zvslist<uint8>& o) { zvserialize::WriteBinaryString(o, zvstring()); },
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"string euro", [](zvslist<uint8>& o) { zvserialize::WriteBinaryString(o, zvstring(kEuro)); },
         {3, 0, 0, 0, 0, 0, 0, 0, 'a', '?', 'b', 0, 0, 0, 0, 0}},
        {"string latin-1", [](zvslist<uint8>& o) { zvserialize::WriteBinaryString(o, zvstring("\xE9")); },
         {1, 0, 0, 0, 0, 0, 0, 0, 0xE9, 0, 0, 0, 0, 0, 0, 0}},
        {"string of 8", [](zvslist<uint8>& o) { zvserialize::WriteBinaryString(o, zvstring("12345678")); },
         {8, 0, 0, 0, 0, 0, 0, 0, '1', '2', '3', '4', '5', '6', '7', '8'}},
    };
    for (const row& r : rows)
    {
        zvslist<uint8> out;
        out.Append(0x55);  // writers append
        r.write(out);
        std::vector<uint8> expected{0x55};
        expected.insert(expected.end(), r.expected.begin(), r.expected.end());
        EXPECT_EQ(Bytes(out), expected) << r.name;
    }
}

TEST(SerializeBinary, SizesOfEveryShape)
{
    // Sizes follow from the components: a bool is 1 byte, a vector3d is 3 * 8 = 24, a matrix4d is
    // 16 * 8 = 128 and a hash is 8. A 9-character string is 8 for the count plus 9 rounded up to
    // 16, which gives 24.
    struct row { const char* name; std::function<void(zvslist<uint8>&)> write; int64 size; };
    const row rows[] = {
        {"bool", [](zvslist<uint8>& o) { zvvalue_codec<bool>::WriteBinary(o, true); }, 1},
        {"uint32", [](zvslist<uint8>& o) { zvvalue_codec<uint32>::WriteBinary(o, 7u); }, 4},
        {"vector2f", [](zvslist<uint8>& o) { zvserialize::WriteBinaryVector2f(o, {}); }, 8},
        {"vector3f", [](zvslist<uint8>& o) { zvserialize::WriteBinaryVector3f(o, {}); }, 12},
        {"vector4f", [](zvslist<uint8>& o) { zvserialize::WriteBinaryVector4f(o, {}); }, 16},
        {"vector2d", [](zvslist<uint8>& o) { zvserialize::WriteBinaryVector2d(o, {}); }, 16},
        {"vector3d", [](zvslist<uint8>& o) { zvserialize::WriteBinaryVector3d(o, {}); }, 24},
        {"vector4d", [](zvslist<uint8>& o) { zvserialize::WriteBinaryVector4d(o, {}); }, 32},
        {"quaternion", [](zvslist<uint8>& o) { zvvalue_codec<zvquaterniond>::WriteBinary(o, {}); }, 32},
        {"matrix3d", [](zvslist<uint8>& o) { zvserialize::WriteBinaryMatrix3d(o, {}); }, 72},
        {"matrix4d", [](zvslist<uint8>& o) { zvserialize::WriteBinaryMatrix4d(o, {}); }, 128},
        {"hash", [](zvslist<uint8>& o) { zvvalue_codec<zvstringhash>::WriteBinary(o, {}); }, 8},
        {"string of 9", [](zvslist<uint8>& o) { zvserialize::WriteBinaryString(o, zvstring("123456789")); }, 24},
    };
    for (const row& r : rows)
    {
        zvslist<uint8> out;
        r.write(out);
        EXPECT_EQ(out.count, r.size) << r.name;
    }
}

TEST(SerializeBinary, ByteListGrowsByItsOwnRule)
{
    // A single 128-byte write into an empty byte list takes two growth steps.
    zvslist<uint8> out;
    zvserialize::WriteBinaryMatrix4d(out, {});
    // 0 -> 64 -> 160 (64 * 3 / 2 + 64)
    EXPECT_EQ(out.capacity, 160u);
}

// A list of numbers is its elements' binary forms one after the other, after what the buffer held,
// and the buffer grows by the same steps as element by element.
template <typename T>
void ExpectListIsItsElements(std::initializer_list<T> values)
{
    zvslist<T> list;
    std::vector<uint8> expected = {0xEE};
    for (const T& v : values)
    {
        list.Append(v);
        const std::vector<uint8> element = Binary(v);
        expected.insert(expected.end(), element.begin(), element.end());
    }
    zvslist<uint8> out;
    out.Append(0xEE);
    // The whole list is written at once here. It is compared, bytes and capacity, with
    // element-by-element writes into a buffer that starts the same way.
    zvlist_codec<T>::WriteBinary(out, list);
    EXPECT_EQ(Bytes(out), expected);
    zvslist<uint8> stepped;
    stepped.Append(0xEE);
    for (const T& v : values)
        zvvalue_codec<T>::WriteBinary(stepped, v);
    EXPECT_EQ(out.capacity, stepped.capacity);
}

TEST(SerializeBinary, NumberListsAreTheirElementsInOrder)
{
    std::initializer_list<uint8> bytes = {1, 2, 3};
    // 300 bytes take the byte list through three growth steps. i * 7 cut to a byte makes the
    // contents vary.
    std::vector<uint8> many(300);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint8(i * 7);
    zvslist<uint8> long_list;
    for (const uint8 b : many)
        long_list.Append(b);
    zvslist<uint8> out;
    zvlist_codec<uint8>::WriteBinary(out, long_list);
    EXPECT_EQ(Bytes(out), many);
    zvslist<uint8> stepped;
    for (const uint8 b : many)
        zvvalue_codec<uint8>::WriteBinary(stepped, b);
    EXPECT_EQ(out.capacity, stepped.capacity);  // 0 -> 64 -> 160 -> 304
    ExpectListIsItsElements<uint8>(bytes);
    ExpectListIsItsElements<int16>({-2, 300, 7});
    ExpectListIsItsElements<int32>({-123456, 0x01020304});
    ExpectListIsItsElements<uint32>({0xDEADBEEFu, 1u});
    ExpectListIsItsElements<uint64>({UINT64_MAX - 1, 5});
    // -0.0f and 1e30f are compared by their bytes, so the sign of zero must survive.
    ExpectListIsItsElements<float32>({0.1f, -0.0f, 1e30f});
    ExpectListIsItsElements<float64>({0.1, -2.5});
    ExpectListIsItsElements<bool>({true, false, true});
    // An empty list writes nothing.
    zvslist<float32> none;
    zvslist<uint8> empty;
    zvlist_codec<float32>::WriteBinary(empty, none);
    EXPECT_EQ(empty.count, 0);
}

TEST(SerializeBinary, VectorComponentsInStorageOrder)
{
    // The first 8 bytes of a vector3d hold its x component.
    EXPECT_EQ(FromBinary<float64>(Binary(zvvector3d{1, 2, 3})), 1.0);
    const std::vector<uint8> q = Binary(zvquaterniond{4, 5, 6, 7});
    float64 first = 0;
    std::memcpy(&first, q.data(), 8);
    EXPECT_EQ(first, 4.0);  // w first
    zvmatrix4d m;
    // Only m[12] is set. Its 8 bytes sit at 12 * 8 = 96, which shows the matrix is written in
    // storage order.
    m.m[12] = 9;
    const std::vector<uint8> mb = Binary(m);
    float64 translation = 0;
    std::memcpy(&translation, mb.data() + 12 * 8, 8);
    EXPECT_EQ(translation, 9.0);
}

// ---- Binary readers ----

TEST(SerializeBinary, ValuesRoundTrip)
{
    // Each value is written, then read back from exactly its own bytes.
    EXPECT_EQ(FromBinary<int16>(Binary<int16>(-300)), -300);
    EXPECT_EQ(FromBinary<int32>(Binary<int32>(-123456)), -123456);
    EXPECT_EQ(FromBinary<uint32>(Binary<uint32>(0xDEADBEEF)), 0xDEADBEEF);
    EXPECT_EQ(FromBinary<uint64>(Binary<uint64>(UINT64_MAX - 1)), UINT64_MAX - 1);
    EXPECT_EQ(FromBinary<float32>(Binary<float32>(0.1f)), 0.1f);
    EXPECT_EQ(FromBinary<float64>(Binary<float64>(-0.1)), -0.1);
    EXPECT_EQ(FromBinary<uint8>(Binary<uint8>(200)), 200);

    const zvvector4f f = FromBinary<zvvector4f>(Binary(zvvector4f{1, 2, 3, 4}));
    EXPECT_EQ(f.w, 4.0f);
    const zvvector2d d = FromBinary<zvvector2d>(Binary(zvvector2d{-1, 0.5}));
    EXPECT_EQ(d.x, -1.0);
    EXPECT_EQ(d.y, 0.5);
    const zvquaterniond q = FromBinary<zvquaterniond>(Binary(zvquaterniond{1, 2, 3, 4}));
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.z, 4);
    zvmatrix3d m = zvmatrix3d::Identity();
    m.m[7] = -5;
    const zvmatrix3d mr = FromBinary<zvmatrix3d>(Binary(m));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mr.m[i], m.m[i]) << i;
}

TEST(SerializeBinary, NameHashRoundTrips)
{
    const zvstringhash h{zvstring("Camera-Zoom").Hash()};
    // A hash is stored as its 8 bytes, not as the name it came from.
    EXPECT_EQ(FromBinary<zvstringhash>(Binary(h)).hash, h.hash);
    // Only the 8 bytes at the start of the value count.
    std::vector<uint8> longer = Binary(h);
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_EQ(FromBinary<zvstringhash>(longer).hash, h.hash);
}

TEST(SerializeBinary, BoolIsTrueForAnyNonZeroByte)
{
    // start is what the value holds before the read. Empty input leaves it unchanged, and
    // otherwise the first byte decides.
    struct row { std::vector<uint8> bytes; bool start; bool expected; };
    const row rows[] = {
        {{1}, false, true}, {{2}, false, true}, {{0xFF}, false, true}, {{0}, true, false},
        {{}, true, true},  // nothing there: kept
        {{}, false, false},
    };
    for (const row& r : rows)
    {
        EXPECT_EQ(FromBinary<bool>(r.bytes, r.start), r.expected);
    }
    // true is written as the byte 1, false as 0.
    EXPECT_EQ(Binary(true), std::vector<uint8>{1});
    EXPECT_EQ(Binary(false), std::vector<uint8>{0});
}

TEST(SerializeBinary, ShortValueFillsLeadingBytesAndKeepsTheRest)
{
    // A reader copies as many leading bytes as it is given and leaves the rest. {0x11, 0x22}
    // replaces the low two bytes of 0xAAAAAAAA, giving 0xAAAA2211.
    EXPECT_EQ(FromBinary<float64>({}, 2.5), 2.5);
    EXPECT_EQ(FromBinary<uint32>({0x11, 0x22}, 0xAAAAAAAAu), 0xAAAA2211u);
    // A vector2d's 16 bytes fill x and y of the vector3d, and z keeps its 9.
    const zvvector3d v = FromBinary<zvvector3d>(Binary(zvvector2d{1, 2}), {7, 8, 9});
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 9);
}

TEST(SerializeBinary, StringRecordReads)
{
    // The count is taken from the low 4 bytes of the 8-byte count field. Characters stop at the
    // count, at a zero byte or at the end of the input. Input shorter than the count field leaves
    // the old value.
    struct row { const char* name; std::vector<uint8> bytes; std::string expected; };
    const row rows[] = {
        {"ab", {2, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0}, "ab"},
        {"empty", {0, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"zero byte stops", {4, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 'b', 'c', 0, 0, 0, 0}, "a"},
        {"high count bits ignored", {2, 0, 0, 0, 1, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0, 0}, "xy"},
        {"count beyond the value", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 'p', 'q', 'r'}, "pqr"},
        {"count without characters", {5, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"count cut short keeps", {2, 0, 0}, "old"},
        {"nothing keeps", {}, "old"},
    };
    for (const row& r : rows)
    {
        // Exactly sized heap copy, so a read past the end is caught under AddressSanitizer.
        std::unique_ptr<uint8[]> exact(new uint8[r.bytes.size() + 1]);
        // The + 1 keeps the allocation valid for empty rows, which pass nullptr with length 0.
        if (!r.bytes.empty())
            std::memcpy(exact.get(), r.bytes.data(), r.bytes.size());
        zvstring v("old");
        zvvalue_codec<zvstring>::ReadBinary(r.bytes.empty() ? nullptr : exact.get(), r.bytes.size(), v);
        EXPECT_EQ(zvtest::Ascii(v), r.expected) << r.name;
    }
    // The byte 0xE9 comes back as the single unit 0xE9.
    const zvstring latin = FromBinary<zvstring>({1, 0, 0, 0, 0, 0, 0, 0, 0xE9, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(latin.Length(), 1);
    EXPECT_EQ(latin[0], 0xE9);
    // U+20AC does not survive the binary form.
    EXPECT_EQ(zvtest::Ascii(FromBinary<zvstring>(Binary(zvstring(kEuro)))), "a?b");
    // A 300-character string round-trips, so counts above 255 are read in full.
    const std::string long_text(300, 'k');
    EXPECT_EQ(zvtest::Ascii(FromBinary<zvstring>(Binary(zvstring(long_text.c_str())))), long_text);
}

// ---- Lists ----

TEST(SerializeList, ScalarListTextHasATrailingBlank)
{
    zvslist<float64> list;
    list.Append(1);
    list.Append(2.5);
    zvstring text;
    // Each element is written followed by one blank.
    zvlist_codec<float64>::WriteText(text, list);
    EXPECT_EQ(zvtest::Ascii(text), "1 2.5 ");

    // Reading replaces the list's contents, so the 99 already in back is gone.
    zvslist<float64> back;
    back.Append(99);
    zvlist_codec<float64>::ReadText(text, back);
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ(back[0], 1.0);
    EXPECT_EQ(back[1], 2.5);

    // An empty list writes nothing, not even a blank.
    zvslist<float64> empty;
    zvstring none;
    zvlist_codec<float64>::WriteText(none, empty);
    EXPECT_EQ(zvtest::Ascii(none), "");
}

TEST(SerializeList, VectorListElementsAreParenthesised)
{
    zvslist<zvvector2d> list;
    list.Append({1, 2});
    zvstring text;
    zvlist_codec<zvvector2d>::WriteText(text, list);
    // Each vector is wrapped in parentheses, which makes it a single token on reading.
    EXPECT_EQ(zvtest::Ascii(text), "(1 2) ");

    list.Append({-3, 0.5});
    zvstring two;
    zvlist_codec<zvvector2d>::WriteText(two, list);
    EXPECT_EQ(zvtest::Ascii(two), "(1 2) (-3 0.5) ");

    zvslist<zvvector2d> back;
    // The third token has only x, so its y reads as 0.
    zvlist_codec<zvvector2d>::ReadText(zvstring("(1 2) (-3 0.5) (7)"), back);
    ASSERT_EQ(back.count, 3);
    EXPECT_EQ(back[1].x, -3);
    EXPECT_EQ(back[1].y, 0.5);
    EXPECT_EQ(back[2].x, 7);
    EXPECT_EQ(back[2].y, 0);
}

TEST(SerializeList, IntegerAndByteListsCutToTheElementWidth)
{
    zvslist<int16> shorts;
    // Each token is read as FromText reads it, then cut to 16 bits: 70000 becomes 4464 and x
    // becomes 0. The text written back shows the stored values.
    zvlist_codec<int16>::ReadText(zvstring("1 -2 70000 x"), shorts);
    ASSERT_EQ(shorts.count, 4);
    EXPECT_EQ(shorts[0], 1);
    EXPECT_EQ(shorts[1], -2);
    EXPECT_EQ(shorts[2], 4464);
    EXPECT_EQ(shorts[3], 0);
    zvstring text;
    zvlist_codec<int16>::WriteText(text, shorts);
    EXPECT_EQ(zvtest::Ascii(text), "1 -2 4464 0 ");

    zvslist<uint8> bytes;
    // 256 and 257 wrap to 0 and 1 in a byte list.
    zvlist_codec<uint8>::ReadText(zvstring("0 255 256 257"), bytes);
    EXPECT_EQ(Bytes(bytes), (std::vector<uint8>{0, 255, 0, 1}));
    zvstring byte_text;
    zvlist_codec<uint8>::WriteText(byte_text, bytes);
    EXPECT_EQ(zvtest::Ascii(byte_text), "0 255 0 1 ");
}

TEST(SerializeList, TextReadEmptiesTheListAndKeepsItsStorage)
{
    zvslist<float64> list;
    // Ten elements leave room for more than one, so reading a single value must reuse the same
    // block.
    for (int i = 0; i < 10; ++i)
        list.Append(i);
    const float64* storage = list.items;
    const uint64 capacity = list.capacity;
    zvlist_codec<float64>::ReadText(zvstring("5"), list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list[0], 5.0);
    EXPECT_EQ(list.items, storage);
    EXPECT_EQ(list.capacity, capacity);
}

TEST(SerializeList, BinaryCountIsLengthOverElementSize)
{
    struct row { uint64 length; int64 count; };
    // The element count is length / 8 rounded down: 20 bytes give 2 elements and 7 give none. The
    // 42 already in each list is always dropped.
    const row rows[] = {{20, 2}, {7, 0}, {0, 0}, {8, 1}, {24, 3}};
    std::vector<uint8> source;
    for (float64 v : {1.5, -2.0, 3.25})
        for (uint8 b : Binary(v))
            source.push_back(b);
    for (const row& r : rows)
    {
        // The copy is exact-sized, and the + 1 keeps the allocation valid for length 0.
        std::unique_ptr<uint8[]> exact(new uint8[r.length + 1]);
        if (r.length > 0)
            std::memcpy(exact.get(), source.data(), r.length);
        zvslist<float64> list;
        list.Append(42);
        zvlist_codec<float64>::ReadBinary(exact.get(), r.length, list);
        ASSERT_EQ(list.count, r.count) << r.length;
        const float64 expected[] = {1.5, -2.0, 3.25};
        for (int64 i = 0; i < r.count; ++i)
            EXPECT_EQ(list[i], expected[i]);
    }
}

TEST(SerializeList, BinaryReadReplacesTooSmallStorageExactly)
{
    zvslist<zvvector3f> written;
    for (int i = 0; i < 5; ++i)
        written.Append({float32(i), float32(-i), 0.5f});
    zvslist<uint8> bytes;
    zvlist_codec<zvvector3f>::WriteBinary(bytes, written);
    // Five vector3f make 5 * 12 = 60 bytes.
    ASSERT_EQ(bytes.count, 60);

    zvslist<zvvector3f> tiny;
    // An empty list gets storage for exactly the 5 elements read.
    zvlist_codec<zvvector3f>::ReadBinary(bytes.items, 60, tiny);
    EXPECT_EQ(tiny.capacity, 5u);
    ASSERT_EQ(tiny.count, 5);
    EXPECT_EQ(tiny[4].y, -4.0f);

    // Big enough storage is kept.
    zvslist<zvvector3f> roomy;
    for (int i = 0; i < 20; ++i)
        roomy.Append({});
    const zvvector3f* storage = roomy.items;
    const uint64 capacity = roomy.capacity;
    // Twenty slots already hold 5 elements, so the block and capacity stay.
    zvlist_codec<zvvector3f>::ReadBinary(bytes.items, 60, roomy);
    EXPECT_EQ(roomy.items, storage);
    EXPECT_EQ(roomy.capacity, capacity);
    ASSERT_EQ(roomy.count, 5);
    EXPECT_EQ(roomy[2].x, 2.0f);

    // Too small storage with items in it is replaced by exactly n elements.
    zvslist<zvvector3f> partly;
    partly.Append({1, 1, 1});
    partly.Append({2, 2, 2});
    zvslist<uint8> more;
    // Three copies of the five make 180 bytes, which is 15 elements and more than partly's
    // capacity. Its storage is replaced by exactly 15, and the two old elements are gone.
    for (int i = 0; i < 3; ++i)
        zvlist_codec<zvvector3f>::WriteBinary(more, written);
    zvlist_codec<zvvector3f>::ReadBinary(more.items, uint64(more.count), partly);
    EXPECT_EQ(partly.capacity, 15u);
    EXPECT_EQ(partly.count, 15);
    EXPECT_EQ(partly[14].x, 4.0f);
    // The list still grows normally afterwards.
    partly.Append({3, 3, 3});
    EXPECT_EQ(partly.count, 16);
}

TEST(SerializeList, ByteListBinaryIsExactlyTheBytes)
{
    const uint8 data[] = {5, 0, 255, 7, 1};
    zvslist<uint8> list;
    list.Append(1);
    // Five bytes go into a list that already holds one, and they replace it. Its existing block is
    // kept.
    zvlist_codec<uint8>::ReadBinary(data, sizeof data, list);
    EXPECT_EQ(Bytes(list), (std::vector<uint8>{5, 0, 255, 7, 1}));
    EXPECT_EQ(list.capacity, 64u);  // its first block was already big enough

    zvslist<uint8> exact;
    std::vector<uint8> many(100, 3);
    // 100 bytes into an empty list allocate exactly 100.
    zvlist_codec<uint8>::ReadBinary(many.data(), many.size(), exact);
    EXPECT_EQ(exact.capacity, 100u);
    EXPECT_EQ(exact.count, 100);

    zvslist<uint8> out;
    zvlist_codec<uint8>::WriteBinary(out, list);
    EXPECT_EQ(Bytes(out), Bytes(list));
}

TEST(SerializeList, BinaryRoundTripOfInt16AndBool)
{
    zvslist<int16> shorts;
    shorts.Append(-1);
    shorts.Append(300);
    zvslist<uint8> bytes;
    zvlist_codec<int16>::WriteBinary(bytes, shorts);
    // -1 is FF FF, and 300 is 0x012C written low byte first.
    EXPECT_EQ(Bytes(bytes), (std::vector<uint8>{0xFF, 0xFF, 0x2C, 0x01}));
    zvslist<int16> back;
    zvlist_codec<int16>::ReadBinary(bytes.items, uint64(bytes.count), back);
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ(back[0], -1);
    EXPECT_EQ(back[1], 300);

    // Each byte is one bool, and any nonzero byte such as 3 reads as true.
    const uint8 flags[] = {0, 3, 1};
    zvslist<bool> bools;
    zvlist_codec<bool>::ReadBinary(flags, sizeof flags, bools);
    ASSERT_EQ(bools.count, 3);
    EXPECT_FALSE(bools[0]);
    EXPECT_TRUE(bools[1]);
    EXPECT_TRUE(bools[2]);
}

// ---- Fixed arrays ----

TEST(SerializeArray, TextWritesEveryElementWithABlank)
{
    const float64 values[3] = {1, 0.1, -2};
    zvstring text;
    // Arrays take the element count as an argument. Each element is followed by a blank, with
    // vectors in parentheses as in lists.
    zvarray_codec<float64>::WriteText(text, values, 3);
    EXPECT_EQ(zvtest::Ascii(text), "1 0.1 -2 ");

    const zvvector3d vectors[2] = {{1, 2, 3}, {4, 5, 6}};
    zvstring vector_text;
    zvarray_codec<zvvector3d>::WriteText(vector_text, vectors, 2);
    EXPECT_EQ(zvtest::Ascii(vector_text), "(1 2 3) (4 5 6) ");
}

TEST(SerializeArray, TextReadFillsFromTokens)
{
    struct row { const char* text; std::vector<int32> expected; };
    // Tokens fill the array from the front. Extra tokens are ignored, and elements with no token
    // keep their value. An unreadable token still writes 0, so "x 5" gives 0 5 9.
    const row rows[] = {
        {"1 2 3", {1, 2, 3}},
        {"1 2 3 4 5", {1, 2, 3}},  // further tokens ignored
        {"1", {1, 8, 9}},          // missing tokens keep the values
        {"", {7, 8, 9}},
        {"x 5", {0, 5, 9}},
    };
    for (const row& r : rows)
    {
        int32 items[3] = {7, 8, 9};
        zvarray_codec<int32>::ReadText(zvstring(r.text), items, 3);
        EXPECT_EQ(std::vector<int32>(items, items + 3), r.expected) << r.text;
    }

    zvvector2f vectors[2] = {{9, 9}, {9, 9}};
    // The single parenthesised token fills only the first vector. The second keeps its 9s.
    zvarray_codec<zvvector2f>::ReadText(zvstring("(1.5 2)"), vectors, 2);
    EXPECT_EQ(vectors[0].x, 1.5f);
    EXPECT_EQ(vectors[0].y, 2.0f);
    EXPECT_EQ(vectors[1].x, 9.0f);
}

TEST(SerializeArray, BinaryReadsAtMostTheArray)
{
    const uint32 source[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    zvslist<uint8> bytes;
    zvarray_codec<uint32>::WriteBinary(bytes, source, 4);
    ASSERT_EQ(bytes.count, 16);

    struct row { uint64 length; std::vector<uint32> expected; };
    // Whole elements are read while at least 4 bytes remain, up to three. A cut element takes what
    // is left into its low bytes: 6 bytes fill the first element and the low two bytes of the
    // second, giving 0xAAAA2222.
    const row rows[] = {
        {16, {0x11111111, 0x22222222, 0x33333333}},  // beyond N elements ignored
        {12, {0x11111111, 0x22222222, 0x33333333}},
        {8, {0x11111111, 0x22222222, 0xAAAAAAAA}},
        {6, {0x11111111, 0xAAAA2222, 0xAAAAAAAA}},   // a cut element takes the bytes there are
        {0, {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA}},
    };
    for (const row& r : rows)
    {
        // An exact-sized copy with + 1 so that length 0 still allocates.
        std::unique_ptr<uint8[]> exact(new uint8[r.length + 1]);
        if (r.length > 0)
            std::memcpy(exact.get(), bytes.items, r.length);
        uint32 items[3] = {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA};
        zvarray_codec<uint32>::ReadBinary(exact.get(), r.length, items, 3);
        EXPECT_EQ(std::vector<uint32>(items, items + 3), r.expected) << r.length;
    }

    const zvvector2d vectors[2] = {{1, 2}, {3, 4}};
    zvslist<uint8> vbytes;
    zvarray_codec<zvvector2d>::WriteBinary(vbytes, vectors, 2);
    ASSERT_EQ(vbytes.count, 32);
    zvvector2d back[2];
    // Two vector2d are 32 bytes, read whole into back.
    zvarray_codec<zvvector2d>::ReadBinary(vbytes.items, 32, back, 2);
    EXPECT_EQ(back[1].y, 4.0);
}

// ---- Streaming token reads ----

namespace
{
// Collects the tokens that zvtoken_scanner gives. Next yields a start pointer and a length into
// the text, and these are turned into an offset for Mid.
std::vector<std::string> ScannedTokens(const zvstring& text)
{
    std::vector<std::string> out;
    zvtoken_scanner<char16_t> scanner(text.Data(), text.Length());
    const char16_t* first = nullptr;
    int64 length = 0;
    while (scanner.Next(first, length))
        out.push_back(zvtest::Ascii(zvstring(text.Mid(first - text.Data(), length))));
    return out;
}

// The reading every list did before it streamed: all tokens first, then one value per token.
template <typename T>
std::vector<T> ReadThroughTokenize(const zvstring& text)
{
    std::vector<T> out;
    for (const zvstring& token : zvstring::Tokenize(text))
    {
        T v{};
        zvvalue_codec<T>::ReadText(token, v);
        out.push_back(v);
    }
    return out;
}

// Read from the engine text and from the same text as ASCII bytes: both must give the values of
// the token-by-token reading, bit for bit.
template <typename T>
void ExpectStreamedListMatchesTokenize(const zvstring& text)
{
    const std::vector<T> expected = ReadThroughTokenize<T>(text);
    const std::string bytes = zvtest::Ascii(text);
    zvslist<T> wide;
    zvlist_codec<T>::ReadText(text, wide);
    zvslist<T> narrow;
    zvlist_codec<T>::ReadText(bytes.data(), int64(bytes.size()), narrow);
    for (const zvslist<T>* list : {&wide, &narrow})
    {
        ASSERT_EQ(list->count, int64(expected.size())) << bytes;
        // Capacity must equal the token count exactly, zero when there are none.
        EXPECT_EQ(list->capacity, expected.size() > 0 ? expected.size() : 0u);
        for (int64 i = 0; i < list->count; ++i)
        {
            const T want = expected[size_t(i)];  // a copy: vector<bool> hands out proxies
            // memcmp compares bit patterns, so NaN, infinity and negative zero must match exactly
            // too.
            EXPECT_EQ(std::memcmp(&list->items[i], &want, sizeof(T)), 0) << bytes << " #" << i;
        }
    }
}
}  // namespace

TEST(SerializeStream, ScannerSplitsAsTokenizeDoes)
{
    // Replacing the only blank with a zero unit turns this text into one token.
    zvstring with_zero("a b\"c");
    with_zero[1] = 0;  // a zero unit is kept inside a token, like any other
    const zvstring texts[] = {
        zvstring("a  \"b c\" (d e)f"), zvstring(""), zvstring("  \n "), zvstring("\"\" x"), zvstring("()"),
        zvstring("x \"open end"), zvstring("x (1 2"), zvstring("x \""), zvstring("x ("), zvstring("a\tb c\rd"),
        zvstring("(a \"b) c\""), zvstring("((a) b)"), zvstring("last "), zvstring("\"a\"\"b\"(c)(d)"),
        with_zero,
    };
    for (const zvstring& text : texts)
    {
        EXPECT_EQ(ScannedTokens(text), Tokens(text)) << zvtest::Ascii(text);
        // Count applies the same rules without building tokens and must agree with Tokenize's
        // count.
        EXPECT_EQ(zvtoken_scanner<char16_t>::Count(text.Data(), text.Length()), zvstring::Tokenize(text).count);
    }
    // A null pointer counts no tokens, whatever length is passed, for both unit widths.
    EXPECT_EQ(zvtoken_scanner<char16_t>::Count(nullptr, 5), 0);
    EXPECT_EQ(zvtoken_scanner<char>::Count(nullptr, 5), 0);
}

TEST(SerializeStream, ListsReadTheSameValuesAsTokenByToken)
{
    // Tokens chosen to test each scalar reader: integers that wrap, both spellings of true, float
    // overflow and a subnormal, nan and -inf, hex, trailing junk, and a quoted and a parenthesised
    // token.
    const zvstring scalars("1 -2 65537 true TRUE 4294967297 -1e300 1e-320 nan -inf 0x1F 3.25x \"7 8\" (9) ");
    ExpectStreamedListMatchesTokenize<bool>(scalars);
    ExpectStreamedListMatchesTokenize<uint8>(scalars);
    ExpectStreamedListMatchesTokenize<int16>(scalars);
    ExpectStreamedListMatchesTokenize<int32>(scalars);
    ExpectStreamedListMatchesTokenize<uint32>(scalars);
    ExpectStreamedListMatchesTokenize<uint64>(scalars);
    ExpectStreamedListMatchesTokenize<float32>(scalars);
    ExpectStreamedListMatchesTokenize<float64>(scalars);
    ExpectStreamedListMatchesTokenize<zvstringhash>(scalars);
    // Vector tokens with too few, no or too many components, a bare word, a float out of range and
    // an unclosed parenthesis at the end.
    const zvstring vectors("(1 2 3 4) (5.5) () (1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17) x (-0 1e400 (2");
    ExpectStreamedListMatchesTokenize<zvvector2f>(vectors);
    ExpectStreamedListMatchesTokenize<zvvector3f>(vectors);
    ExpectStreamedListMatchesTokenize<zvvector4f>(vectors);
    ExpectStreamedListMatchesTokenize<zvvector2d>(vectors);
    ExpectStreamedListMatchesTokenize<zvvector3d>(vectors);
    ExpectStreamedListMatchesTokenize<zvvector4d>(vectors);
    ExpectStreamedListMatchesTokenize<zvquaterniond>(vectors);
    ExpectStreamedListMatchesTokenize<zvmatrix3d>(vectors);
    ExpectStreamedListMatchesTokenize<zvmatrix4d>(vectors);
    // A token longer than a string's inline room, then short ones again in the same buffer.
    ExpectStreamedListMatchesTokenize<float64>(zvstring("1.00000000000000000000000000000000000000000000000001 2 3"));
}

TEST(SerializeStream, UnitsOfALargerTextReadOnlyTheirOwn)
{
    // Two bracketed units in one text. Each read gets a pointer and length covering only the
    // inside of one unit.
    const zvstring text("[1 2 3][4 5]");
    zvslist<int32> list;
    // Data() + 1 with length 5 covers exactly "1 2 3".
    zvlist_codec<int32>::ReadText(text.Data() + 1, 5, list);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list[2], 3);
    // Too small storage is replaced once by storage of exactly the token count.
    EXPECT_EQ(list.capacity, 3u);

    int32 items[2] = {0, 9};
    // Data() + 8 with length 1 covers only "4", so the second element keeps its 9.
    zvarray_codec<int32>::ReadText(text.Data() + 8, 1, items, 2);
    EXPECT_EQ(items[0], 4);
    EXPECT_EQ(items[1], 9);
    zvarray_codec<int32>::ReadText(text.Data() + 1, 11, items, 0);  // no room: nothing read
    EXPECT_EQ(items[0], 4);

    // Bytes read the same way, a zero byte kept inside its token as Tokenize keeps a zero unit.
    const char bytes[] = {'1', ' ', '2', 0, '5', ' ', '3'};
    zvslist<zvstringhash> hashes;
    // The byte text gives three tokens: 1, then the three units 2, zero and 5, then 3.
    zvlist_codec<zvstringhash>::ReadText(bytes, int64(sizeof bytes), hashes);
    // The same units as UTF-16, with the zero unit appended, so the middle token's hash can be
    // compared across widths.
    zvstring wide(u"1 2");
    wide.AppendChar(0);
    wide += zvstring("5 3");
    const zvslist<zvstring> tokens = zvstring::Tokenize(wide);
    ASSERT_EQ(hashes.count, 3);
    ASSERT_EQ(tokens.count, 3);
    EXPECT_EQ(tokens[1].Length(), 3);
    EXPECT_EQ(hashes[1].hash, tokens[1].Hash());
    int32 narrow_items[2] = {0, 0};
    // bytes + 4 with length 3 covers "5 3".
    zvarray_codec<int32>::ReadText(bytes + 4, 3, narrow_items, 2);
    EXPECT_EQ(narrow_items[0], 5);
    EXPECT_EQ(narrow_items[1], 3);
}
