/*
 * Tests for zvstring, a string of char16_t units that holds up to 40 units inline and moves to a
 * heap block beyond that. They pin down the capacities that growth and construction choose, how
 * narrow text maps to units and back, and comparison and search. They also cover the substring and
 * overwrite rules at out-of-range positions, the std::bad_alloc thrown by a failed reservation
 * while the text is kept, and the result codes of UTF-8 decoding. Narrow from zvtest turns a
 * string back into a std::string for comparison.
 */
#include "foundation/zvstring.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <string>

using zvtest::Narrow;

namespace
{
// Builds the string one narrow character at a time, so it goes through the same growth steps that
// appends do.
zvstring Repeat(char c, int n)
{
    zvstring s;
    for (int i = 0; i < n; ++i)
        s += c;
    return s;
}
}  // namespace

TEST(String, InlineUpTo40UnitsThenGrowsByRule)
{
    // 40 units exactly fill the inline storage.
    zvstring s = Repeat('a', 40);
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(s.Capacity(), 40u);
    // The capacities the string should take, in order, as 400 more units are appended; the 41st
    // unit moves it to a heap block of 92.
    const uint64 expected[] = {92, 170, 287, 462};
    int next = 0;
    for (int i = 0; i < 400; ++i)
    {
        s += 'b';
        // Fires only when the capacity differs from the last recorded one, so next counts growth
        // steps and each new capacity is matched against the table.
        if (s.Capacity() != (next == 0 ? 40u : expected[next - 1]))
        {
            ASSERT_LT(next, 4);
            EXPECT_EQ(s.Capacity(), expected[next]);
            ++next;
        }
    }
    EXPECT_EQ(next, 4);
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(s.Length(), 440);
    EXPECT_EQ(s[39], u'a');
    EXPECT_EQ(s[40], u'b');
}

TEST(String, AppendingLongTextTakesExactlyTheRequiredLength)
{
    zvstring s;
    s += Repeat('x', 100);
    // A single append bigger than a growth step takes exactly the 100 units it needs.
    EXPECT_EQ(s.Capacity(), 100u);
}

TEST(String, NarrowConstructionReservesTheGivenLength)
{
    std::string text(41, 'q');
    // Both argument orders take a length of 41. With the length first, 41 units are copied; with
    // the length last, 41 are reserved but copying stops at the first zero byte, so cutting the
    // text at index 10 gives length 10.
    zvstring full(41, text.c_str());
    EXPECT_EQ(full.Capacity(), 41u);
    EXPECT_EQ(full.Length(), 41);
    text[10] = '\0';
    zvstring cut(text.c_str(), 41);
    EXPECT_EQ(cut.Capacity(), 41u);
    EXPECT_EQ(cut.Length(), 10);
    // A null narrow pointer gives an empty string.
    EXPECT_EQ(zvstring(static_cast<const char*>(nullptr)).Length(), 0);
}

TEST(String, NarrowTextIsLatin1InAndQuestionMarkOut)
{
    // Each narrow byte becomes the unit of the same value, so 0xE9 becomes 233.
    zvstring s("\xE9" "A");
    EXPECT_EQ(s[0], 233);
    EXPECT_EQ(s[1], 65);
    zvstring euro(u"\u20AC");
    char buffer[8];
    // A unit above 255 has no narrow byte and is written as a question mark; the return value
    // counts the bytes written before the terminator.
    EXPECT_EQ(euro.ToNarrow(buffer, 8), 1);
    EXPECT_STREQ(buffer, "?");
    char one[1] = {'z'};
    // A one-byte buffer has room only for the terminator, so nothing is copied.
    EXPECT_EQ(zvstring("abc").ToNarrow(one, 1), 0);
    EXPECT_EQ(one[0], '\0');
    char small[3];
    // Output is cut to fit the buffer along with its terminator: 3 bytes hold two characters.
    EXPECT_EQ(zvstring("abcdef").ToNarrow(small, 3), 2);
    EXPECT_STREQ(small, "ab");
}

TEST(String, OtherConstructors)
{
    zvslist<uint8> bytes;
    for (uint8 b : {uint8('h'), uint8('i'), uint8(0), uint8('x')})
        bytes.Append(b);
    // A byte list is read up to its first zero byte, so the trailing x is dropped.
    EXPECT_EQ(Narrow(zvstring(bytes)), "hi");
    // A zero character builds an empty string, not one of length 1.
    EXPECT_EQ(zvstring(char(0)).Length(), 0);
    EXPECT_EQ(zvstring(char16_t(0)).Length(), 0);
    EXPECT_EQ(Narrow(zvstring('k')), "k");
    // The length argument limits the units copied: 3 of 6.
    EXPECT_EQ(zvstring(3, u"abcdef").Length(), 3);
    EXPECT_EQ(Narrow(zvstring(zvstring_literal("lit"))), "lit");
}

TEST(String, CopyMoveAndSwap)
{
    zvstring heap = Repeat('h', 50);
    zvstring copy(heap);
    // A copy of a heap string allocates exactly its length, 50.
    EXPECT_EQ(copy.Capacity(), 50u);
    EXPECT_EQ(copy, heap);

    const char16_t* block = heap.Data();
    zvstring moved(std::move(heap));
    // Moving a heap string hands over its block and leaves the source empty and inline.
    EXPECT_EQ(moved.Data(), block);
    EXPECT_EQ(heap.Length(), 0);
    EXPECT_TRUE(heap.IsInline());

    zvstring short_text("short");
    // Short text is copied into the new string's inline storage.
    zvstring moved_short(std::move(short_text));
    EXPECT_EQ(Narrow(moved_short), "short");
    EXPECT_TRUE(moved_short.IsInline());
    EXPECT_EQ(short_text.Length(), 0);

    zvstring a("inline"), b = Repeat('z', 60);
    // Swap exchanges the inline and heap forms in both directions.
    a.Swap(b);
    EXPECT_EQ(a.Length(), 60);
    EXPECT_FALSE(a.IsInline());
    EXPECT_EQ(Narrow(b), "inline");
    EXPECT_TRUE(b.IsInline());

    zvstring target = Repeat('t', 60);
    const char16_t* target_block = target.Data();
    target = zvstring("xy");  // fits: copied in place by assignment from the swapped temporary
    EXPECT_EQ(Narrow(target), "xy");
    zvstring keep = Repeat('k', 60);
    const char16_t* keep_block = keep.Data();
    keep = a;  // same length, copied in place
    EXPECT_EQ(keep.Data(), keep_block);
    EXPECT_EQ(keep, a);
    (void)target_block;
    // Self-assignment must leave the text as it was.
    keep = keep;
    EXPECT_EQ(keep, a);
}

TEST(String, LiveCountFollowsConstructionAndDestruction)
{
    // LiveCount is an atomic count of the string objects that currently exist.
    const int32 before = zvstring::LiveCount().load();
    {
        zvstring a("x");
        zvstring b(a);
        zvstring c(std::move(b));
        // The moved-from b still counts until it is destroyed, so three strings are live.
        EXPECT_EQ(zvstring::LiveCount().load() - before, 3);
    }
    EXPECT_EQ(zvstring::LiveCount().load(), before);
}

TEST(String, AppendingForms)
{
    zvstring s("ab");
    s += zvstring("cd");
    s += zvstring_literal("ef");
    s += char16_t(u'g');
    // AppendNarrow stops at the zero byte even though the length is 10, so only hi is added;
    // AppendWide takes just 1 of its 2 units.
    s.AppendNarrow(10, "hi\0jk");
    s.AppendWide(1, u"jk");
    // AppendChar returns a pointer to the unit it stored.
    char16_t* unit = s.AppendChar(u'!');
    EXPECT_EQ(*unit, u'!');
    EXPECT_EQ(Narrow(s), "abcdefghij!");
    // Unlike the char(0) constructor, appending a zero char adds a unit, so the length becomes 12.
    s += char(0);
    EXPECT_EQ(s.Length(), 12);
    EXPECT_EQ(Narrow(zvstring("a") + zvstring("b")), "ab");
    EXPECT_EQ(Narrow(zvstring("a") + 'b'), "ab");
    EXPECT_EQ(Narrow('b' + zvstring("a")), "ba");
    // A zero char on the left adds nothing, which matches the char(0) constructor.
    EXPECT_EQ(Narrow(char(0) + zvstring("a")), "a");
    zvstring self("self");
    // Appending a string to itself must read the source before the destination changes.
    self += self;
    EXPECT_EQ(Narrow(self), "selfself");
    zvstring big = Repeat('w', 40);
    // The 40 inline units double to 80, so the string moves to the heap while it is also the
    // source being appended.
    big += big;
    EXPECT_EQ(big.Length(), 80);
    EXPECT_EQ(big[79], u'w');
}

TEST(String, ConcatOfLiteralsReservesTheSum)
{
    // Concat of two literals reserves exactly their summed length, 40 + 3 = 43.
    zvstring s = zvstring::Concat("0123456789012345678901234567890123456789", "abc");
    EXPECT_EQ(s.Length(), 43);
    EXPECT_EQ(s.Capacity(), 43u);
    // A short sum stays within the 40 inline units.
    EXPECT_EQ(zvstring::Concat("a", "b").Capacity(), 40u);
}

TEST(String, AssignNarrowAndChar)
{
    zvstring s("old text");
    // A length of 3 takes only new from newer.
    s.AssignNarrow(3, "newer");
    EXPECT_EQ(Narrow(s), "new");
    s = 'c';
    EXPECT_EQ(Narrow(s), "c");
}

TEST(String, ComparisonAndLiteralEquality)
{
    EXPECT_EQ(zvstring(), zvstring(""));
    EXPECT_NE(zvstring("a"), zvstring("b"));
    // Compare returns the difference of the first differing units, as ad against aa gives 3, and
    // returns -1 or 1 when one string is a prefix of the other.
    EXPECT_EQ(zvstring("ab").Compare(zvstring("abc")), -1);
    EXPECT_EQ(zvstring("b").Compare(zvstring("a")), 1);
    EXPECT_EQ(zvstring("abc").Compare(zvstring("ab")), 1);
    EXPECT_EQ(zvstring("ad").Compare(zvstring("aa")), 3);
    // Case is folded only for ASCII letters, so 0xC9 and 0xE9 still differ.
    EXPECT_EQ(zvstring("ABC").CompareNoCase(zvstring("abc")), 0);
    EXPECT_NE(zvstring("\xC9").CompareNoCase(zvstring("\xE9")), 0);
    EXPECT_TRUE(zvstring_literal("name") == zvstring("name"));
    EXPECT_FALSE(zvstring_literal("nam") == zvstring("name"));
    EXPECT_FALSE(zvstring_literal("\xE9") == zvstring("\xE9"));  // only ASCII bytes can match
}

TEST(String, Search)
{
    const zvstring abc("abc");
    // An empty needle is never found.
    EXPECT_EQ(abc.Find(zvstring()), -1);
    EXPECT_EQ(abc.Find(zvstring("abcd")), -1);
    EXPECT_EQ(abc.Find(zvstring("bc")), 1);
    // A start position past the end finds nothing.
    EXPECT_EQ(abc.FindFrom(zvstring("b"), 5), -1);
    // Searching from 1 skips the match at 0 and finds the next one at 2.
    EXPECT_EQ(zvstring("abab").FindFrom(zvstring("ab"), 1), 2);
    EXPECT_EQ(zvstring("Hello World").FindNoCase(zvstring("wORLD")), 6);
    EXPECT_EQ(abc.FindChar(u'c', 0), 2);
    EXPECT_EQ(abc.FindChar(u'a', 1), -1);
    EXPECT_EQ(abc.FindChar(u'a', 3), -1);
    EXPECT_EQ(zvstring("a.b.c").FindLastChar(u'.'), 3);
    EXPECT_EQ(abc.FindLastChar(u'x'), -1);
    const zvstring slashes("/\\");
    // FindLastOf returns the last index holding any unit of the given set, or -1 when there is
    // none or the set is empty.
    EXPECT_EQ(zvstring("a/b/").FindLastOf(slashes), 3);
    EXPECT_EQ(zvstring("a\\b").FindLastOf(slashes), 1);
    EXPECT_EQ(abc.FindLastOf(slashes), -1);
    EXPECT_EQ(abc.FindLastOf(zvstring()), -1);
}

TEST(String, Substrings)
{
    const zvstring s("abcdef");
    struct case_
    {
        zvstring result;
        const char* expected;
    } cases[] = {
        {s.Range(3, 1), ""},     {s.Range(2, 100), "cdef"}, {s.Range(6, 8), ""},     {s.Mid(2, 0), ""},
        {s.Mid(2, 2), "cd"},     {s.Mid(4, 10), "ef"},      {s.Mid(6, 1), ""},       {s.MidFrom(3), "def"},
        {s.MidFrom(6), ""},      {s.Right(10), "abcdef"},   {s.Right(2), "ef"},      {s.Left(2), "ab"},
        {s.Left(10), "abcdef"},
    };
    // Range stops at the end of the string and gives empty text when the start is past the end.
    // Mid, Left and Right clamp the count to what remains, so Mid(4, 10) is ef and Right(10) is
    // the whole string.
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(c.result), c.expected);
    zvstring target("junk");
    // CopyRange takes inclusive first and last indices: 1 to 2 gives bc, and 4 after 2 leaves the
    // target empty instead of keeping junk.
    s.CopyRange(1, 2, target);
    EXPECT_EQ(Narrow(target), "bc");
    s.CopyRange(4, 2, target);
    EXPECT_EQ(target.Length(), 0);
}

TEST(String, WriteAt)
{
    struct case_
    {
        const char* text;
        const char* insert;
        int64 position;
        const char* expected;
    } cases[] = {
        {"abc", "X", 3, "abcX"},
        {"abcd", "XY", 1, "aXYd"},
        {"abc", "X", 4, "abc"},
        {"abc", "", 1, "abc"},
        {"model.wav", ".qsb", 5, "model.qsb"},
        {"ab", "XYZ", 1, "aXYZ"},
    };
    // WriteAt overwrites from the position and extends the string when the written text runs past
    // the end. A position equal to the length appends; a position beyond it changes nothing.
    for (const auto& c : cases)
    {
        zvstring s(c.text);
        s.WriteAt(zvstring(c.insert), c.position);
        EXPECT_EQ(Narrow(s), c.expected) << c.text << " " << c.insert << " " << c.position;
    }
}

TEST(String, InsertOverwritesFromThePositionAndGrowsPastTheEnd)
{
    const std::string long_text(39, 'a');
    const struct
    {
        std::string text;
        std::string insert;
        int64 position;  // -4 below: length - 4, the extension of a file name
        std::string expected;
    } cases[] = {
        {"engine.wav", ".qsb", -4, "engine.qsb"},
        {"Wind.WAV", ".qsb", -4, "Wind.qsb"},
        {".wav", ".qsb", -4, ".qsb"},
        {"ab", ".qsb", -4, "ab"},  // shorter than an extension: the position lies before the start
        {"abcdef", "XY", 1, "aXYdef"},
        {"abc", "XYZ", 2, "abXYZ"},
        {"abc", "XY", 3, "abcXY"},
        {"abc", "XY", 4, "abc"},
        {"abc", "XY", 100, "abc"},
        {"abc", "XY", -1, "abc"},
        {"engine.wav", "", 6, "engine.wav"},
        {"", "", 0, ""},
        {"", "new", 0, "new"},
        {long_text, "0123456789", 35, std::string(35, 'a') + "0123456789"},
    };
    // Insert follows the same rules: a negative position, or one past the length, leaves the text
    // unchanged. The long case grows 39 inline units to 45, beyond inline storage.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.insert << " " << c.position);
        zvstring s(c.text.c_str());
        s.Insert(zvstring(c.insert.c_str()), c.position == -4 ? s.Length() - 4 : c.position);
        EXPECT_EQ(Narrow(s), c.expected);
    }

    // The text may be the string itself.
    zvstring self("abcd");
    // Inserting the string into itself reads abcd before overwriting, which gives ab followed by
    // abcd.
    self.Insert(self, 2);
    EXPECT_EQ(Narrow(self), "ababcd");
    // Units above 255 are kept as they are.
    zvstring wide(u"\u00e9t\u00e9.wav");
    wide.Insert(zvstring(u"\u4e2d.qsb"), 3);
    // Five units written at index 3 over a 7-unit string make it 8 units long.
    EXPECT_EQ(wide.Length(), 8);
    EXPECT_EQ(wide[3], u'\u4e2d');
    EXPECT_EQ(wide[7], u'b');
}

TEST(String, ReserveResizeRemove)
{
    zvstring s("abc");
    // 30 units still fit inline, so no block is made.
    s.Reserve(30);
    EXPECT_TRUE(s.IsInline());
    s.Reserve(50);
    EXPECT_EQ(s.Capacity(), 50u);
    EXPECT_EQ(Narrow(s), "abc");
    // Reserve never shrinks: asking for 45 keeps 50.
    s.Reserve(45);
    EXPECT_EQ(s.Capacity(), 50u);

    zvstring r("ab");
    r.Resize(5, u'-');
    EXPECT_EQ(Narrow(r), "ab---");
    // Resize cuts as well as pads.
    r.Resize(1, u'-');
    EXPECT_EQ(Narrow(r), "a");
    // Growing to 60 units with Resize takes exactly 60.
    r.Resize(60, u'.');
    EXPECT_EQ(r.Capacity(), 60u);
    EXPECT_EQ(r.Length(), 60);
    r.SetLength(0);
    EXPECT_EQ(r.Length(), 0);
    // The test expects units exposed when SetLength grows the length to read as zero.
    r.SetLength(2);
    EXPECT_EQ(r[1], 0);

    zvstring t("abcdef");
    t.RemoveLast(2);
    EXPECT_EQ(Narrow(t), "abcd");
    // RemoveLast of more units than the string holds empties it.
    t.RemoveLast(10);
    EXPECT_EQ(t.Length(), 0);
}

TEST(String, StorageThatCannotBeHadThrowsAndKeepsTheText)
{
    // 2^50 units are more than any heap here grants; the last claim does not fit 64 bits at all.
    for (int64 units : {int64(1) << 50, std::numeric_limits<int64>::max()})
    {
        zvstring inline_text("short");
        // The inline string must stay inline with its text when a reservation cannot be granted.
        EXPECT_THROW(inline_text.Reserve(units), std::bad_alloc) << units;
        EXPECT_TRUE(inline_text.IsInline());
        EXPECT_EQ(Narrow(inline_text), "short");

        zvstring heap_text(std::string(60, 'h').c_str());
        const uint64 capacity = heap_text.Capacity();
        EXPECT_THROW(heap_text.Reserve(units), std::bad_alloc) << units;
        EXPECT_EQ(heap_text.Capacity(), capacity);
        EXPECT_EQ(Narrow(heap_text), std::string(60, 'h'));
        // The heap string still grows normally after the failed reservation.
        heap_text += zvstring("!");  // still usable
        EXPECT_EQ(heap_text.Length(), 61);
    }
}

TEST(String, LowerAndNumeric)
{
    zvstring s("MiXeD \xC9");
    // ToLower changes ASCII letters only, so 0xC9 stays as it is.
    s.ToLower();
    EXPECT_EQ(Narrow(s), "mixed \xC9");
    struct case_
    {
        const char* text;
        bool numeric;
    } cases[] = {{"", true}, {"(1.5)", true}, {"-12", true}, {"+1", false}, {"1e5", false}, {" 1", false}};
    // IsNumeric accepts empty text, parentheses, a decimal point and a leading minus, and rejects
    // a plus sign, an exponent and a leading space.
    for (const auto& c : cases)
        EXPECT_EQ(zvstring(c.text).IsNumeric(), c.numeric) << c.text;
}

TEST(String, Utf8Decoding)
{
    struct case_
    {
        std::string bytes;
        int result;
        std::u16string units;
    } cases[] = {
        {"plain", 0, u"plain"},
        {"\xEF\xBB\xBF" "ab", 0, u"ab"},
        {"\xEF\xBB\xBF", 0, u"\uFEFF"},  // BOM skipped only when more bytes follow
        {"\xC3\xA9", 0, u"\u00E9"},
        {"\xE2\x82\xAC", 0, u"\u20AC"},
        {"\xF0\x9F\x98\x80", 0, u"\U0001F600"},
        {"a\xE2\x82", 1, u"a"},
        {"a\xC0\x80", 3, u"a"},
        {"\xE0\x80\x80", 3, u""},
        {"\xF4\x90\x80\x80", 3, u""},
        {"x\x80y", 3, u"x"},
        {"\xF5\x80\x80\x80", 3, u""},
        {"\xED\xA0\x80z", 0, u"\uFFFDz"},  // encoded surrogate, lenient
    };
    for (const auto& c : cases)
    {
        zvstring s;
        const auto* p = reinterpret_cast<const uint8*>(c.bytes.data());
        // AppendUtf8 returns 0 on success, 1 when the bytes end inside a sequence, and 3 for bytes
        // it rejects; units decoded before the fault stay in the output. The last argument selects
        // lenient handling, under which an encoded surrogate becomes U+FFFD.
        EXPECT_EQ(zvstring::AppendUtf8(p, p + c.bytes.size(), s, true), c.result) << c.bytes;
        // A four-byte sequence comes out as two units, so the output is compared as a u16string.
        EXPECT_EQ(std::u16string(s.Data(), size_t(s.Length())), c.units) << c.bytes;
    }
    zvstring strict;
    const std::string surrogate = "\xED\xA0\x80";
    const auto* p = reinterpret_cast<const uint8*>(surrogate.data());
    // Without lenient handling, the same encoded surrogate is rejected with 3.
    EXPECT_EQ(zvstring::AppendUtf8(p, p + 3, strict, false), 3);
}
