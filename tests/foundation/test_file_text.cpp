/*
 * Exercises the text form of the zv2file serializer: writing records as text, loading text from
 * strings and from files, and the binary, overlay and link passes that read or produce that text.
 * fx_lists is a local record registered through RegisterLists whose lists MakeLists fills from a
 * seeded generator; ExpectSameLists then compares the lists bit for bit after each round trip. The
 * other tests use the fx_holder, fx_wing and fx_engine fixture records to fix the exact indented
 * writer output and the reader's handling of short forms, comments, unknown members, list
 * clearing, input linking, encodings, load failures and overlays. Files are written with
 * zvtest::WriteFile and loaded back by name.
 */
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "foundation_test_helpers.h"
#include "reflection_fixture.h"
#include "shared/system/windows/zvsysfile.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using zvtest::Narrow;

namespace
{
using foundation_test::LoadText;

// Deletes the raw element pointers a Children list holds, then calls Release on the list. Each
// test declares it after the record, so it is destroyed before the record and the elements added
// by AppendNamed or by loading are not leaked.
struct owned_elements
{
    zvslist<fx_element*>& list;
    ~owned_elements()
    {
        for (fx_element* e : list)
            delete e;
        list.Release();
    }
};


// Large lists of every number kind, filled with values whose text forms are awkward.
struct fx_lists
{
    ZV_DECLARE_RECORD_TYPE(fx_lists)
    zvslist<bool> Bools;
    zvslist<uint8> Bytes;
    zvslist<int16> Shorts;
    zvslist<int32> Ints;
    zvslist<uint32> Uints;
    zvslist<uint64> Longs;
    zvslist<float32> Floats;
    zvslist<float64> Doubles;
    zvslist<zvvector2f> Vectors2f;
    zvslist<zvvector3f> Vectors3f;
    zvslist<zvvector4f> Vectors4f;
    zvslist<zvvector2d> Vectors2d;
    zvslist<zvvector3d> Vectors3d;
    zvslist<zvvector4d> Vectors4d;
    zvslist<zvquaterniond> Turns;
    zvslist<zvmatrix3d> Matrices3;
    zvslist<zvmatrix4d> Matrices4;
    // A fixed-size array, registered with Variable rather than List, so its element count never
    // changes on load.
    zvvector3d Fixed[4] = {};
};

// The registered names are the item names the text uses, as in "[Doubles]" and "[Ints]" in the
// tests below.
void RegisterLists(zvtypeinfo& type)
{
    zvproperties<fx_lists>(type)
        .List("Bools", &fx_lists::Bools)
        .List("Bytes", &fx_lists::Bytes)
        .List("Shorts", &fx_lists::Shorts)
        .List("Ints", &fx_lists::Ints)
        .List("Uints", &fx_lists::Uints)
        .List("Longs", &fx_lists::Longs)
        .List("Floats", &fx_lists::Floats)
        .List("Doubles", &fx_lists::Doubles)
        .List("Vectors2f", &fx_lists::Vectors2f)
        .List("Vectors3f", &fx_lists::Vectors3f)
        .List("Vectors4f", &fx_lists::Vectors4f)
        .List("Vectors2d", &fx_lists::Vectors2d)
        .List("Vectors3d", &fx_lists::Vectors3d)
        .List("Vectors4d", &fx_lists::Vectors4d)
        .List("Turns", &fx_lists::Turns)
        .List("Matrices3", &fx_lists::Matrices3)
        .List("Matrices4", &fx_lists::Matrices4)
        .Variable("Fixed", &fx_lists::Fixed);
}
}  // namespace

// Ties RegisterLists to fx_lists, whose StaticTypeInfo() every test here passes to the reader and
// writer.
ZV_REGISTER_RECORD_TYPE(fx_lists, RegisterLists)

namespace
{
// Values that survive "%.15g" unchanged, so the loaded lists must equal the written ones.
fx_lists MakeLists(int n)
{
    fx_lists l;
    // A fixed seed makes every call with the same n yield the same values, so the expected data
    // needs no storage.
    uint64 state = 99;
    auto next = [&state] {
        // A 64-bit linear congruential step; the unsigned multiply and add wrap modulo 2^64.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    // next() >> 24 keeps 40 bits, in [0, 2^40); subtracting 2^39 centres the value on zero, and
    // dividing by 4 leaves quarter steps. The largest magnitude, 2^37 = 137438953472, has 12
    // integer digits; with a ".25" or ".75" fraction that is at most 14 significant digits, so
    // "%.15g" prints it exactly.
    auto real = [&next] { return float64(int64(next() >> 24) - (int64(1) << 39)) / 4.0; };
    // 20 high bits, centred on zero as [-2^19, 2^19), then divided by 64, giving magnitudes up to
    // 8192 in steps of 1/64. Twenty significant bits fit a float32 mantissa exactly.
    auto real32 = [&next] { return float32(int32(next() >> 44) - (1 << 19)) / 64.0f; };
    for (int i = 0; i < n; ++i)
    {
        // The bools, like every other value, come from high bits; the low bits of a power-of-two
        // LCG repeat with short periods.
        l.Bools.Append((next() >> 33) & 1);
        l.Bytes.Append(uint8(next() >> 56));
        l.Shorts.Append(int16(next() >> 48));
        l.Ints.Append(int32(next() >> 32));
        l.Uints.Append(uint32(next() >> 32));
        l.Longs.Append(next() >> 11);  // below 2^53: the text form holds 15 digits and more
        l.Floats.Append(real32());
        l.Doubles.Append(real());
        l.Vectors2f.Append({real32(), real32()});
        l.Vectors3f.Append({real32(), real32(), real32()});
        l.Vectors4f.Append({real32(), real32(), real32(), real32()});
        l.Vectors2d.Append({real(), real()});
        l.Vectors3d.Append({real(), real(), real()});
        l.Vectors4d.Append({real(), real(), real(), real()});
        l.Turns.Append({real(), real(), real(), real()});
        zvmatrix3d m3;
        // Fills the matrix's m array in storage order.
        for (float64& c : m3.m)
            c = real();
        l.Matrices3.Append(m3);
        zvmatrix4d m4;
        for (float64& c : m4.m)
            c = real();
        l.Matrices4.Append(m4);
    }
    // Fixed is filled once, after every list element, so it draws the last values of the sequence.
    for (zvvector3d& v : l.Fixed)
        v = {real(), real(), real()};
    return l;
}

template <typename T>
void ExpectSameList(const zvslist<T>& a, const zvslist<T>& b, const char* name)
{
    // An ASSERT in a void helper returns only from this helper, so the caller still compares the
    // other lists.
    ASSERT_EQ(a.count, b.count) << name;
    // Compares bytes, not values, so a number that reads back equal but encoded differently, such
    // as -0 for 0, fails.
    EXPECT_EQ(std::memcmp(a.items, b.items, sizeof(T) * size_t(a.count)), 0) << name;
}

void ExpectSameLists(const fx_lists& a, const fx_lists& b)
{
    ExpectSameList(a.Bools, b.Bools, "Bools");
    ExpectSameList(a.Bytes, b.Bytes, "Bytes");
    ExpectSameList(a.Shorts, b.Shorts, "Shorts");
    ExpectSameList(a.Ints, b.Ints, "Ints");
    ExpectSameList(a.Uints, b.Uints, "Uints");
    ExpectSameList(a.Longs, b.Longs, "Longs");
    ExpectSameList(a.Floats, b.Floats, "Floats");
    ExpectSameList(a.Doubles, b.Doubles, "Doubles");
    ExpectSameList(a.Vectors2f, b.Vectors2f, "Vectors2f");
    ExpectSameList(a.Vectors3f, b.Vectors3f, "Vectors3f");
    ExpectSameList(a.Vectors4f, b.Vectors4f, "Vectors4f");
    ExpectSameList(a.Vectors2d, b.Vectors2d, "Vectors2d");
    ExpectSameList(a.Vectors3d, b.Vectors3d, "Vectors3d");
    ExpectSameList(a.Vectors4d, b.Vectors4d, "Vectors4d");
    ExpectSameList(a.Turns, b.Turns, "Turns");
    ExpectSameList(a.Matrices3, b.Matrices3, "Matrices3");
    ExpectSameList(a.Matrices4, b.Matrices4, "Matrices4");
    EXPECT_EQ(std::memcmp(a.Fixed, b.Fixed, sizeof a.Fixed), 0);
}
}  // namespace

TEST(TextFile, LargeListsOfEveryKindLoadToTheWrittenValues)
{
    const fx_lists written = MakeLists(3000);
    // WriteText takes a non-const object pointer, so the const copy is cast for the call.
    const zvstring text = zv2file::WriteText(fx_lists::StaticTypeInfo(), const_cast<fx_lists*>(&written));
    // Saved to disk so the file tests below and the overlay pass at the end can read it again.
    zvtest::WriteFile("lists.zvc", Narrow(text));

    // Through a file (the text decoded and read in place) and from a string (read from a copy).
    zvslist<uint8> bytes;
    fx_lists from_file;
    from_file.Doubles.Append(-1);  // lists are emptied first
    // bytes is a scratch buffer that every LoadFile call in this test reuses.
    ASSERT_TRUE(zv2file::LoadFile(bytes, zvstring("lists.zvc"), {fx_lists::StaticTypeInfo(), &from_file}, zvstring()));
    ExpectSameLists(from_file, written);
    fx_lists from_text;
    ASSERT_TRUE(LoadText(Narrow(text), {fx_lists::StaticTypeInfo(), &from_text}));
    ExpectSameLists(from_text, written);
    // A byte order mark sends the file through the decoder instead of reading its bytes in place.
    zvtest::WriteFile("lists_bom.zvc", "\xEF\xBB\xBF" + Narrow(text));
    fx_lists decoded;
    ASSERT_TRUE(zv2file::LoadFile(bytes, zvstring("lists_bom.zvc"), {fx_lists::StaticTypeInfo(), &decoded}, zvstring()));
    ExpectSameLists(decoded, written);

    // Text -> binary -> text gives the same values and the same text.
    zvslist<uint8> binary;
    // Binary is written from the copy loaded from text, so this step checks text -> binary rather
    // than the generated values.
    zv2file::WriteBinary(binary, fx_lists::StaticTypeInfo(), &from_file);
    fx_lists from_binary;
    ASSERT_TRUE(zv2file::ReadBinary(binary, {fx_lists::StaticTypeInfo(), &from_binary}));
    ExpectSameLists(from_binary, written);
    // Equal text shows the writer is deterministic for the same values, whatever path they came
    // by.
    EXPECT_EQ(zv2file::WriteText(fx_lists::StaticTypeInfo(), &from_binary), text);

    // The overlay pass and the link pass read plain values in place as well.
    fx_lists overlaid = MakeLists(3);
    zvslist<uint8> unused;
    ASSERT_TRUE(zv2file::LoadTextFile(unused, zvstring("lists.zvc"), {fx_lists::StaticTypeInfo(), &overlaid}));
    ExpectSameLists(overlaid, written);
    fx_lists linked;
    zvlink_context context;
    // fx_lists has only value members, so this resolver just returns an empty typed pointer.
    context.AddTypedPointerResolver(0, [](const zvstring&) { return zvtyped_pointer{}; });
    ASSERT_TRUE(zv2file::ReadText(text, {fx_lists::StaticTypeInfo(), &linked}, context));
    ExpectSameLists(linked, written);
}

TEST(TextFile, ListValuesEndAtAZeroUnitAndSkipComments)
{
    // The same through files: read in place as ASCII, and decoded (a zero byte or a Latin-1 letter).
    const std::string body = "<[file][][]\r\n<[fx_lists][][]\r\n<[list_float64][Doubles][1\t2 // 3]>\n4 (5)]>\n"
                             "<[list_int32][Ints][7 8 9 10]>\n[Shorts][11 12]\n<[string8][x][";
    // Three endings for the string: plain ASCII, a zero byte, or the Latin-1 byte E9.
    const std::string variants[] = {body + "]>\n>\n", body + std::string(1, '\0') + "]>\n>\n", body + "\xE9]>\n>\n"};
    for (const std::string& variant : variants)
    {
        zvtest::WriteFile("list_values.zvc", variant);
        zvslist<uint8> bytes;
        fx_lists loaded;
        ASSERT_TRUE(zv2file::LoadFile(bytes, zvstring("list_values.zvc"), {fx_lists::StaticTypeInfo(), &loaded}, zvstring()));
        ASSERT_EQ(loaded.Doubles.count, 4) << variant.size();  // the comment hid the first ']'
        EXPECT_EQ(loaded.Doubles[1], 2);
        EXPECT_EQ(loaded.Doubles[3], 5);
        ASSERT_EQ(loaded.Ints.count, 4);
        EXPECT_EQ(loaded.Ints[3], 10);
        ASSERT_EQ(loaded.Shorts.count, 2);
        EXPECT_EQ(loaded.Shorts[1], 12);
    }

    // The text reader turns comments into blanks; a zero unit ends a value as it ends a copy of it.
    zvstring text("<[file][][]\n<[fx_lists][][]\n<[list_float64][Doubles][1 2 // 3\n4 (5) \"6\"]>\n"
                  "<[list_int32][Ints][7 8 9 10]>\n[Shorts][11 12]\n>\n");
    // Replaces the blank before "9" (the first "9" in the text, inside Ints) with a zero unit.
    // Ints keeps 7 and 8, the rest of that value is dropped, and Shorts after it still loads.
    text[text.FindFrom(zvstring("9"), 0) - 1] = 0;
    fx_lists loaded;
    zvlink_context context;
    ASSERT_TRUE(zv2file::ReadText(text, {fx_lists::StaticTypeInfo(), &loaded}, context));
    // The comment now ends at the newline, so only 3 is lost: 1, 2, 4, 5, 6, with the quotes
    // around 6 skipped.
    ASSERT_EQ(loaded.Doubles.count, 5);
    EXPECT_EQ(loaded.Doubles[2], 4);
    EXPECT_EQ(loaded.Doubles[4], 6);
    ASSERT_EQ(loaded.Ints.count, 2);
    EXPECT_EQ(loaded.Ints[1], 8);
    ASSERT_EQ(loaded.Shorts.count, 2);
    EXPECT_EQ(loaded.Shorts[1], 12);
}

TEST(TextFile, WriterProducesTheIndentedForm)
{
    fx_holder holder;
    holder.Name = zvstring("h");
    holder.Mass = 2.5;
    holder.Origin.X = 1;
    holder.Points.AppendNew().Y = 3;
    const std::string text = Narrow(zv2file::WriteText(fx_holder::StaticTypeInfo(), &holder));
    // Every member is written, even at its default value, with four spaces per level. A list
    // element is named "element" and carries its index as the value, and an empty pointer list
    // still gets an opening and a closing line.
    const std::string expected =
        "<[file][][]\n"
        "    <[fx_holder][][]\n"
        "        <[string8][Name][h]>\n"
        "        <[float64][Mass][2.5]>\n"
        "        <[fx_point][Origin][]\n"
        "            <[float64][X][1]>\n"
        "            <[float64][Y][0]>\n"
        "        >\n"
        "        <[list_fx_point][Points][]\n"
        "            <[fx_point][element][0]\n"
        "                <[float64][X][0]>\n"
        "                <[float64][Y][3]>\n"
        "            >\n"
        "        >\n"
        "        <[pointer_list_fx_point][OwnedPoints][]\n"
        "        >\n"
        "    >\n"
        ">\n";
    EXPECT_EQ(text, expected);
}

TEST(TextFile, TreeRoundTripsThroughTextAndSavesTheSameBytes)
{
    fx_wing wing;
    wing.Name = zvstring("main");
    wing.Span = 11.5;
    wing.Count = -3;
    wing.Enabled = true;
    wing.Position = {1, 2, 3};
    // A non-ASCII byte in the label checks that text encoding round-trips; the test compares it
    // with the original zvstring, not with a literal.
    wing.Label = zvstring("left \xE9");
    wing.Table[1] = 7;
    wing.Points.Append(1);
    wing.Points.Append(2.5);
    wing.Profile.Append({1, 2});
    owned_elements keep{wing.Children};
    zv2propertyinfo* children = fx_wing::StaticTypeInfo()->FindProperty(zvstring("Children"));
    // AppendNamed creates an element of the named type, adds it under the given name, and returns
    // it as .object, which is cast to the type that was asked for.
    auto* engine = static_cast<fx_engine*>(children->AppendNamed(&wing, zvstring("fx_engine"), zvstring("e1")).object);
    engine->Mass = zvstring("heavy");
    auto* inner = static_cast<fx_wing*>(children->AppendNamed(&wing, zvstring("fx_wing"), zvstring("w1")).object);
    inner->Span = 4;

    const zvstring first = zv2file::WriteText(fx_wing::StaticTypeInfo(), &wing);
    fx_wing loaded;
    owned_elements keep_loaded{loaded.Children};
    ASSERT_TRUE(LoadText(Narrow(first), {fx_wing::StaticTypeInfo(), &loaded}));
    EXPECT_EQ(Narrow(loaded.Name), "main");
    EXPECT_EQ(loaded.Span, 11.5);
    EXPECT_EQ(loaded.Count, -3);
    EXPECT_TRUE(loaded.Enabled);
    EXPECT_EQ(loaded.Position.z, 3);
    EXPECT_EQ(loaded.Label, wing.Label);
    EXPECT_EQ(loaded.Table[1], 7);
    ASSERT_EQ(loaded.Points.count, 2);
    EXPECT_EQ(loaded.Points[1], 2.5);
    ASSERT_EQ(loaded.Profile.count, 1);
    EXPECT_EQ(loaded.Profile[0].y, 2);
    ASSERT_EQ(loaded.Children.count, 2);
    EXPECT_EQ(loaded.Children[0]->GetTypeInfo(), fx_engine::StaticTypeInfo());
    EXPECT_EQ(Narrow(loaded.Children[0]->Name), "e1");
    EXPECT_EQ(Narrow(static_cast<fx_engine*>(loaded.Children[0])->Mass), "heavy");
    EXPECT_EQ(static_cast<fx_wing*>(loaded.Children[1])->Span, 4);
    // Writing the loaded tree again must give the same text, so nothing is lost, reordered or
    // reformatted.
    EXPECT_EQ(zv2file::WriteText(fx_wing::StaticTypeInfo(), &loaded), first);
}

TEST(TextFile, ShortAndLongFormsSetTheSameMember)
{
    fx_wing a, b;
    // Short form: no type field, just the member name and the value.
    LoadText("<[file][][]\n<[fx_wing][][]\n[Mass][1200]\n>", {fx_wing::StaticTypeInfo(), &a});
    // The type fields ("x" for the root, "nonsense" for the item) are ignored; only the member
    // name selects what is set.
    LoadText("<[file][][]\n<[x][][]\n<[nonsense][Mass][1200]>\n>", {fx_wing::StaticTypeInfo(), &b});
    EXPECT_EQ(a.Mass, 1200);
    EXPECT_EQ(b.Mass, 1200);
    // The skipped character after the root's header: a '[' there hides the first short item.
    fx_wing c;
    LoadText("<[file][][]<[fx_wing][][][Mass][5]>", {fx_wing::StaticTypeInfo(), &c});
    EXPECT_EQ(c.Mass, 0);
    fx_wing d;
    // Here the skipped character is the newline, so the short item after it is read.
    LoadText("<[file][][]<[fx_wing][][]\n[Mass][5]>", {fx_wing::StaticTypeInfo(), &d});
    EXPECT_EQ(d.Mass, 5);
}

TEST(TextFile, CommentsTabsAndCarriageReturns)
{
    fx_wing wing;
    // Tabs, leading blanks and \r\n separate items. The "//" after the Span item hides the whole
    // Mass item on that line.
    LoadText("<[file][][]\r\n<[fx_wing][][]\r\n\t<[float64][Span][3]> // <[float64][Mass][9]>\r\n"
             "\t<[string8][Label][a//b]>\r\n  <[float64][Flap][2]>\n>",
             {fx_wing::StaticTypeInfo(), &wing});
    EXPECT_EQ(wing.Span, 3);
    EXPECT_EQ(wing.Mass, 0);
    // The comment swallowed the value's ']' on the same line; the value ends at the blanks.
    EXPECT_EQ(Narrow(wing.Label).substr(0, 1), "a");
    EXPECT_EQ(wing.Flap, 0);  // taken into the broken item
}

TEST(TextFile, UnknownPropertiesWarnOnceAndTheRestLoads)
{
    zvtest::log_capture log("unknown");
    fx_wing wing;
    // Three unknown members: Bogus in long form, Nested as a record with its own child, and Other
    // in short form.
    LoadText("<[file][][]\n<[fx_wing][][]\n<[float64][Bogus][1]>\n<[fx_point][Nested][]\n <[float64][X][1]>\n>\n"
             "<[float64][Span][2]>\n[Other][3]\n>",
             {fx_wing::StaticTypeInfo(), &wing});
    EXPECT_EQ(wing.Span, 2);
    // The long form's warning goes on to name a hash; the short form's warning at 350 ends
    // straight after the type name.
    EXPECT_EQ(log.Count("WARNING:  property 'Bogus' is not a member of type 'fx_wing'  hash="), 1);
    EXPECT_EQ(log.Count("'Nested'"), 1);
    EXPECT_EQ(log.Count("WARNING:  property 'Other' is not a member of type 'fx_wing'.\n"), 1);
    // Exactly three: the X inside the unknown Nested record is skipped with it and raises no
    // warning of its own.
    EXPECT_EQ(log.Count("WARNING"), 3);
}

TEST(TextFile, ListsAreClearedAndUnknownElementTypesSkippedWhole)
{
    fx_holder holder;
    // Three elements before loading; the two that remain afterwards show the list was cleared, not
    // appended to.
    for (int i = 0; i < 3; ++i)
        holder.Points.AppendNew();
    LoadText("<[file][][]\n<[fx_holder][][]\n<[list_fx_point][Points][]\n <[fx_point][element][0]\n  <[float64][X][1]>\n >\n"
             " <[fx_point][element][1]\n  <[float64][X][2]>\n >\n>\n>",
             {fx_holder::StaticTypeInfo(), &holder});
    ASSERT_EQ(holder.Points.count, 2);
    EXPECT_EQ(holder.Points[1].X, 2);

    fx_wing wing;
    owned_elements keep{wing.Children};
    // fx_point is not taken as a Children element here. Its whole subtree is skipped, including
    // the nested Span 99, which must not reach the wing; that is what the check on wing.Span at
    // 375 covers. The fx_wing element after it, and Mass after the list, still load.
    LoadText("<[file][][]\n<[fx_wing][][]\n<[pointer_list_fx_element][Children][]\n"
             " <[fx_point][p][0]\n  <[float64][X][1]>\n  <[fx_point][Inner][]\n   <[float64][Span][99]>\n  >\n >\n"
             " <[fx_wing][w][1]\n  <[float64][Span][5]>\n >\n>\n<[float64][Mass][8]>\n>",
             {fx_wing::StaticTypeInfo(), &wing});
    ASSERT_EQ(wing.Children.count, 1);
    EXPECT_EQ(Narrow(wing.Children[0]->Name), "w");
    EXPECT_EQ(static_cast<fx_wing*>(wing.Children[0])->Span, 5);
    EXPECT_EQ(wing.Mass, 8);
    EXPECT_EQ(wing.Span, 0);
}

TEST(TextFile, InputsAreLinkedOnlyWithResolvers)
{
    const std::string text = "<[file][][]\n<[fx_wing][][]\n<[zvgetinput<double>][InputAngle][12.5]>\n>";
    fx_wing plain;
    // LoadText does no linking, so the input stays unconnected.
    LoadText(text, {fx_wing::StaticTypeInfo(), &plain});
    EXPECT_TRUE(plain.InputAngle.IsUnconnected());  // even the constant waits for the link pass

    fx_wing linked;
    zvlink_context context;
    bool before = false;
    // The flag only records that the loaded callback ran during ReadText.
    context.SetOnLoaded([&] { before = true; });
    context.AddTypedPointerResolver(0, [](const zvstring&) { return zvtyped_pointer{}; });
    zv2file::ReadText(zvstring(text.c_str()), {fx_wing::StaticTypeInfo(), &linked}, context);
    EXPECT_TRUE(before);
    EXPECT_EQ(linked.InputAngle.Get(), 12.5);
}

TEST(TextFile, LinkPassReportsUnknownNamesAndWrongTargets)
{
    zvtest::log_capture log("linkpass");
    fx_wing source;
    source.Label = zvstring("x");
    fx_wing target;
    zvlink_context context;
    context.AddQualifiedResolver(0, [&](const zvstring& name) -> zvproperty_qualified {
        // Resolves any name to a property of fx_wing on source, so "Label" resolves to a string
        // member.
        return {fx_wing::StaticTypeInfo()->FindProperty(name), &source};
    });
    // InputAngle asks for a double input but names Label, a string; Missing is not a member of
    // fx_wing.
    zv2file::ReadText(zvstring("<[file][][]\n<[fx_wing][][]\n<[zvgetinput<double>][InputAngle][Label]>\n"
                               "<[x][Missing][1]>\n>"),
                      {fx_wing::StaticTypeInfo(), &target}, context);
    // Both problems set the context's error flag and log one line each, and the bad input stays
    // unconnected.
    EXPECT_TRUE(context.error);
    EXPECT_TRUE(target.InputAngle.IsUnconnected());
    EXPECT_EQ(log.Count("ERROR:  cannot link 'Label'\n"), 1);
    EXPECT_EQ(log.Count("property |Missing| not found in this context |fx_wing|\n"), 1);
}

TEST(TextFile, MalformedAndEmptyTexts)
{
    fx_wing wing;
    // Each malformed text below still returns true; the reader skips what it cannot parse.
    EXPECT_TRUE(LoadText("<[file][][]\n no root here", {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_TRUE(LoadText("<[file][][]\n<[fx_wing][][]\n<[float64][Span][4", {fx_wing::StaticTypeInfo(), &wing}));
    // The value is closed by ']' but the item lacks its '>', and Span is still set.
    EXPECT_TRUE(LoadText("<[file][][]\n<[fx_wing][][]\n<[float64][Span][4]", {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_EQ(wing.Span, 4);
    EXPECT_TRUE(LoadText("", {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_TRUE(LoadText("<<<<[[[[]]]]>>>>", {fx_wing::StaticTypeInfo(), &wing}));
}

TEST(TextFile, FilesWithAndWithoutByteOrderMarkOrValidUtf8)
{
    // Valid UTF-8 with no byte order mark is decoded as UTF-8 ("\xC3\xA9" becomes U+00E9).
    const std::string body = "<[file][][]\n<[fx_wing][][]\n<[string8][Label][caf\xC3\xA9]>\n<[float64][Span][2]>\n>\n";
    zvtest::WriteFile("plain.zvc", body);
    zvtest::WriteFile("bom.zvc", "\xEF\xBB\xBF" + body);
    // E9 alone is not valid UTF-8, and the loaded label shows it is read as Latin-1, giving the
    // same text as the UTF-8 file.
    zvtest::WriteFile("latin.zvc", "<[file][][]\n<[fx_wing][][]\n<[string8][Label][caf\xE9]>\n<[float64][Span][3]>\n>\n");
    zvslist<uint8> bytes;
    fx_wing plain, bom, latin;
    ASSERT_TRUE(zv2file::LoadFile(bytes, zvstring("plain.zvc"), {fx_wing::StaticTypeInfo(), &plain}, zvstring()));
    ASSERT_TRUE(zv2file::LoadFile(bytes, zvstring("bom.zvc"), {fx_wing::StaticTypeInfo(), &bom}, zvstring()));
    ASSERT_TRUE(zv2file::LoadFile(bytes, zvstring("latin.zvc"), {fx_wing::StaticTypeInfo(), &latin}, zvstring()));
    EXPECT_EQ(plain.Label, zvstring(u"caf\u00E9"));
    EXPECT_EQ(bom.Label, plain.Label);
    EXPECT_EQ(bom.Span, 2);
    EXPECT_EQ(latin.Label, zvstring(u"caf\u00E9"));
    EXPECT_EQ(latin.Span, 3);
}

TEST(TextFile, LoadFileFailures)
{
    zvtest::log_capture log("loadfail");
    zvslist<uint8> bytes;
    fx_wing wing;
    // A missing file fails and logs the exact error below.
    EXPECT_FALSE(zv2file::LoadFile(bytes, zvstring("missing.zvc"), {fx_wing::StaticTypeInfo(), &wing}, zvstring()));
    EXPECT_EQ(log.Count("ERROR:  (zv2file::LoadFile failed. error loading file 'missing.zvc')\n"), 1);
    zvtest::WriteFile("short.zvc", "<[file][]");
    // A truncated header fails as well, but logs no further ERROR, so the count stays at 1.
    EXPECT_FALSE(zv2file::LoadFile(bytes, zvstring("short.zvc"), {fx_wing::StaticTypeInfo(), &wing}, zvstring()));
    EXPECT_EQ(log.Count("ERROR"), 1);
}

TEST(TextFile, SaveAndOverlay)
{
    fx_wing wing;
    wing.Span = 3;
    wing.Mass = 100;
    owned_elements keep{wing.Children};
    zv2propertyinfo* children = fx_wing::StaticTypeInfo()->FindProperty(zvstring("Children"));
    children->AppendNamed(&wing, zvstring("fx_wing"), zvstring("flap"));
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring("wing.zvd"), fx_wing::StaticTypeInfo(), &wing));
    // The saved bytes match WriteText's output narrowed to 8 bits.
    EXPECT_EQ(zvtest::ReadFile("wing.zvd"), Narrow(zv2file::WriteText(fx_wing::StaticTypeInfo(), &wing)));

    // A variant changes values of existing elements only.
    zvtest::WriteFile("wing_clean.zvd",
             "<[file][][]\n<[fx_wing][][]\n<[float64][Span][7]>\n<[pointer_list_fx_element][Children][]\n"
             " <[fx_wing][flap][0]\n  <[float64][Span][2]>\n >\n <[fx_wing][other][1]\n  <[float64][Span][9]>\n >\n>\n"
             "<[zvgetinput<double>][InputAngle][5]>\n>\n");
    zvslist<uint8> unused;
    // The overlay sets Span to 7 and leaves Mass, which the file does not name, at 100. It updates
    // the existing "flap" element, does not add "other", and does no linking, so InputAngle stays
    // unconnected.
    ASSERT_TRUE(zv2file::LoadTextFile(unused, zvstring("wing_clean.zvd"), {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_EQ(wing.Span, 7);
    EXPECT_EQ(wing.Mass, 100);
    ASSERT_EQ(wing.Children.count, 1);
    EXPECT_EQ(static_cast<fx_wing*>(wing.Children[0])->Span, 2);
    EXPECT_TRUE(wing.InputAngle.IsUnconnected());
    // A file that does not exist makes LoadTextFile return false.
    EXPECT_FALSE(zv2file::LoadTextFile(unused, zvstring("nothing.zvd"), {fx_wing::StaticTypeInfo(), &wing}));
}
