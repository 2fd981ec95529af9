#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "reflection_fixture.h"
#include "shared/system/windows/zvsysfile.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using zvtest::Narrow;

namespace
{
bool Load(const std::string& text, zvtyped_pointer root)
{
    zvlink_context context;
    return zv2file::ReadText(zvstring(text.c_str()), root, context);
}

struct owned_children
{
    zvslist<fx_element*>& list;
    ~owned_children()
    {
        for (fx_element* e : list)
            delete e;
        list.Release();
    }
};
}  // namespace

TEST(TextFile, WriterProducesTheIndentedForm)
{
    fx_holder holder;
    holder.Name = zvstring("h");
    holder.Mass = 2.5;
    holder.Origin.X = 1;
    holder.Points.AppendNew().Y = 3;
    const std::string text = Narrow(zv2file::WriteText(fx_holder::StaticTypeInfo(), &holder));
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
    wing.Label = zvstring("left \xE9");
    wing.Table[1] = 7;
    wing.Points.Append(1);
    wing.Points.Append(2.5);
    wing.Profile.Append({1, 2});
    owned_children keep{wing.Children};
    zv2propertyinfo* children = fx_wing::StaticTypeInfo()->FindProperty(zvstring("Children"));
    auto* engine = static_cast<fx_engine*>(children->AppendNamed(&wing, zvstring("fx_engine"), zvstring("e1")).object);
    engine->Mass = zvstring("heavy");
    auto* inner = static_cast<fx_wing*>(children->AppendNamed(&wing, zvstring("fx_wing"), zvstring("w1")).object);
    inner->Span = 4;

    const zvstring first = zv2file::WriteText(fx_wing::StaticTypeInfo(), &wing);
    fx_wing loaded;
    owned_children keep_loaded{loaded.Children};
    ASSERT_TRUE(Load(Narrow(first), {fx_wing::StaticTypeInfo(), &loaded}));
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
    EXPECT_EQ(zv2file::WriteText(fx_wing::StaticTypeInfo(), &loaded), first);
}

TEST(TextFile, ShortAndLongFormsSetTheSameMember)
{
    fx_wing a, b;
    Load("<[file][][]\n<[fx_wing][][]\n[Mass][1200]\n>", {fx_wing::StaticTypeInfo(), &a});
    Load("<[file][][]\n<[x][][]\n<[nonsense][Mass][1200]>\n>", {fx_wing::StaticTypeInfo(), &b});
    EXPECT_EQ(a.Mass, 1200);
    EXPECT_EQ(b.Mass, 1200);
    // The skipped character after the root's header: a '[' there hides the first short item.
    fx_wing c;
    Load("<[file][][]<[fx_wing][][][Mass][5]>", {fx_wing::StaticTypeInfo(), &c});
    EXPECT_EQ(c.Mass, 0);
    fx_wing d;
    Load("<[file][][]<[fx_wing][][]\n[Mass][5]>", {fx_wing::StaticTypeInfo(), &d});
    EXPECT_EQ(d.Mass, 5);
}

TEST(TextFile, CommentsTabsAndCarriageReturns)
{
    fx_wing wing;
    Load("<[file][][]\r\n<[fx_wing][][]\r\n\t<[float64][Span][3]> // <[float64][Mass][9]>\r\n"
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
    Load("<[file][][]\n<[fx_wing][][]\n<[float64][Bogus][1]>\n<[fx_point][Nested][]\n <[float64][X][1]>\n>\n"
         "<[float64][Span][2]>\n[Other][3]\n>",
         {fx_wing::StaticTypeInfo(), &wing});
    EXPECT_EQ(wing.Span, 2);
    EXPECT_EQ(log.Count("WARNING:  property 'Bogus' is not a member of type 'fx_wing'  hash="), 1);
    EXPECT_EQ(log.Count("'Nested'"), 1);
    EXPECT_EQ(log.Count("WARNING:  property 'Other' is not a member of type 'fx_wing'.\n"), 1);
    EXPECT_EQ(log.Count("WARNING"), 3);
}

TEST(TextFile, ListsAreClearedAndUnknownElementTypesSkippedWhole)
{
    fx_holder holder;
    for (int i = 0; i < 3; ++i)
        holder.Points.AppendNew();
    Load("<[file][][]\n<[fx_holder][][]\n<[list_fx_point][Points][]\n <[fx_point][element][0]\n  <[float64][X][1]>\n >\n"
         " <[fx_point][element][1]\n  <[float64][X][2]>\n >\n>\n>",
         {fx_holder::StaticTypeInfo(), &holder});
    ASSERT_EQ(holder.Points.count, 2);
    EXPECT_EQ(holder.Points[1].X, 2);

    fx_wing wing;
    owned_children keep{wing.Children};
    Load("<[file][][]\n<[fx_wing][][]\n<[pointer_list_fx_element][Children][]\n"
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
    Load(text, {fx_wing::StaticTypeInfo(), &plain});
    EXPECT_TRUE(plain.InputAngle.IsUnconnected());  // even the constant waits for the link pass

    fx_wing linked;
    zvlink_context context;
    bool before = false;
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
        return {fx_wing::StaticTypeInfo()->FindProperty(name), &source};
    });
    zv2file::ReadText(zvstring("<[file][][]\n<[fx_wing][][]\n<[zvgetinput<double>][InputAngle][Label]>\n"
                               "<[x][Missing][1]>\n>"),
                      {fx_wing::StaticTypeInfo(), &target}, context);
    EXPECT_TRUE(context.error);
    EXPECT_TRUE(target.InputAngle.IsUnconnected());
    EXPECT_EQ(log.Count("ERROR:  cannot link 'Label'\n"), 1);
    EXPECT_EQ(log.Count("property |Missing| not found in this context |fx_wing|\n"), 1);
}

TEST(TextFile, MalformedAndEmptyTexts)
{
    fx_wing wing;
    EXPECT_TRUE(Load("<[file][][]\n no root here", {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_TRUE(Load("<[file][][]\n<[fx_wing][][]\n<[float64][Span][4", {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_TRUE(Load("<[file][][]\n<[fx_wing][][]\n<[float64][Span][4]", {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_EQ(wing.Span, 4);
    EXPECT_TRUE(Load("", {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_TRUE(Load("<<<<[[[[]]]]>>>>", {fx_wing::StaticTypeInfo(), &wing}));
}

TEST(TextFile, FilesWithAndWithoutByteOrderMarkOrValidUtf8)
{
    const std::string body = "<[file][][]\n<[fx_wing][][]\n<[string8][Label][caf\xC3\xA9]>\n<[float64][Span][2]>\n>\n";
    zvtest::WriteFile("plain.zvc", body);
    zvtest::WriteFile("bom.zvc", "\xEF\xBB\xBF" + body);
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
    EXPECT_FALSE(zv2file::LoadFile(bytes, zvstring("missing.zvc"), {fx_wing::StaticTypeInfo(), &wing}, zvstring()));
    EXPECT_EQ(log.Count("ERROR:  (zv2file::LoadFile failed. error loading file 'missing.zvc')\n"), 1);
    zvtest::WriteFile("short.zvc", "<[file][]");
    EXPECT_FALSE(zv2file::LoadFile(bytes, zvstring("short.zvc"), {fx_wing::StaticTypeInfo(), &wing}, zvstring()));
    EXPECT_EQ(log.Count("ERROR"), 1);
}

TEST(TextFile, SaveAndOverlay)
{
    fx_wing wing;
    wing.Span = 3;
    wing.Mass = 100;
    owned_children keep{wing.Children};
    zv2propertyinfo* children = fx_wing::StaticTypeInfo()->FindProperty(zvstring("Children"));
    children->AppendNamed(&wing, zvstring("fx_wing"), zvstring("flap"));
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring("wing.zvd"), fx_wing::StaticTypeInfo(), &wing));
    EXPECT_EQ(zvtest::ReadFile("wing.zvd"), Narrow(zv2file::WriteText(fx_wing::StaticTypeInfo(), &wing)));

    // A variant changes values of existing elements only.
    zvtest::WriteFile("wing_clean.zvd",
             "<[file][][]\n<[fx_wing][][]\n<[float64][Span][7]>\n<[pointer_list_fx_element][Children][]\n"
             " <[fx_wing][flap][0]\n  <[float64][Span][2]>\n >\n <[fx_wing][other][1]\n  <[float64][Span][9]>\n >\n>\n"
             "<[zvgetinput<double>][InputAngle][5]>\n>\n");
    zvslist<uint8> unused;
    ASSERT_TRUE(zv2file::LoadTextFile(unused, zvstring("wing_clean.zvd"), {fx_wing::StaticTypeInfo(), &wing}));
    EXPECT_EQ(wing.Span, 7);
    EXPECT_EQ(wing.Mass, 100);
    ASSERT_EQ(wing.Children.count, 1);
    EXPECT_EQ(static_cast<fx_wing*>(wing.Children[0])->Span, 2);
    EXPECT_TRUE(wing.InputAngle.IsUnconnected());
    EXPECT_FALSE(zv2file::LoadTextFile(unused, zvstring("nothing.zvd"), {fx_wing::StaticTypeInfo(), &wing}));
}
