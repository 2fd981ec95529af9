/*
 * Tests the link pass, where a property's Link turns a text into a constant, a source that reads
 * another object's member or function, a sink that calls an action, or an object reference. Names
 * are resolved through resolvers registered on a zvlink_context under a tag. fx_world keeps named
 * objects and installs a qualified resolver and a typed-pointer resolver for them. Each test
 * links, then checks the linked value, whether context.error was set, and, where memory is
 * involved, that the live-byte counter returns to its start. The last tests cover presets, copies
 * and reads or writes that call back into their own link.
 */
#include "reflection_fixture.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using zvtest::Narrow;

namespace
{
// Every test reaches properties through this lookup, so the name must be one that the fixture's
// fx_wing declares.
zv2propertyinfo* WingProperty(const char* name) { return fx_wing::StaticTypeInfo()->FindProperty(zvstring(name)); }

// Objects by name; "object.property" resolves to a qualified property.
struct fx_world
{
    // Keyed by the plain name the texts use, such as "source" or "receiver".
    std::map<std::string, zvtyped_pointer> objects;

    // A second Add under the same name replaces the first object.
    void Add(const char* name, zvtyped_pointer object) { objects[name] = object; }

    // Both resolvers capture this, so the world must outlive every Link call made through the
    // context.
    void Install(zvlink_context& context, uint64 tag = 0)
    {
        // Splits at the first dot: "source.Span" finds object "source" and asks its type for
        // property "Span". A text without a dot, or with an unknown object, yields an empty
        // qualified property.
        context.AddQualifiedResolver(tag, [this](const zvstring& text) -> zvproperty_qualified {
            const std::string name = Narrow(text);
            const size_t dot = name.find('.');
            auto found = objects.find(name.substr(0, dot));
            if (found == objects.end() || dot == std::string::npos)
                return {};
            return {found->second.type->FindProperty(zvstring(name.substr(dot + 1).c_str())), found->second.object};
        });
        // The whole text is the object name; an unknown name yields an empty typed pointer.
        context.AddTypedPointerResolver(tag, [this](const zvstring& text) -> zvtyped_pointer {
            auto found = objects.find(Narrow(text));
            return found == objects.end() ? zvtyped_pointer{} : found->second;
        });
    }
};
}  // namespace

TEST(Link, NumericTextsBecomeConstantsOtherTextsAreNames)
{
    fx_wing wing;
    zvlink_context context;
    // A plain decimal text becomes a constant input, and the property's name hash is recorded on
    // it.
    EXPECT_TRUE(WingProperty("InputAngle")->Link(&wing, zvstring("12.5"), context, 0));
    EXPECT_FALSE(wing.InputAngle.IsUnconnected());
    EXPECT_EQ(wing.InputAngle.Get(), 12.5);
    EXPECT_EQ(wing.InputAngle.name_hash, zvstring_literal("InputAngle").hash);

    fx_wing other;
    EXPECT_TRUE(WingProperty("InputAngle")->Link(&other, zvstring("1e3"), context, 0));  // a name; nothing resolves it
    EXPECT_TRUE(other.InputAngle.IsUnconnected());
    EXPECT_EQ(other.InputAngle.Get(), 0.0);

    EXPECT_TRUE(WingProperty("InputText")->Link(&wing, zvstring("42"), context, 0));
    EXPECT_EQ(Narrow(wing.InputText.Get()), "42");
    // A null object and an empty text both return true without setting context.error.
    EXPECT_TRUE(WingProperty("InputAngle")->Link(nullptr, zvstring("1"), context, 0));
    EXPECT_TRUE(WingProperty("InputAngle")->Link(&other, zvstring(), context, 0));
    EXPECT_FALSE(context.error);
}

TEST(Link, InputsFollowMembersAndFunctionsOfOtherObjects)
{
    fx_wing source, target;
    source.Span = 2;
    source.Label = zvstring("left wing");
    fx_world world;
    world.Add("source", {fx_wing::StaticTypeInfo(), &source});
    zvlink_context context;
    world.Install(context);

    // The input reads the member live: after source.Span changes to 5, the target reads 5.
    EXPECT_TRUE(WingProperty("InputAngle")->Link(&target, zvstring("source.Span"), context, 0));
    source.Span = 5;
    EXPECT_EQ(target.InputAngle.Get(), 5.0);
    EXPECT_EQ(target.InputAngle.source->GetObject(), &source);

    // Lift is a function of the source; with Span at 5 the linked input reads 10.
    EXPECT_TRUE(WingProperty("InputAngle")->Link(&target, zvstring("source.Lift"), context, 0));
    EXPECT_EQ(target.InputAngle.Get(), 10.0);

    EXPECT_TRUE(WingProperty("InputText")->Link(&target, zvstring("source.Label"), context, 0));
    EXPECT_EQ(Narrow(target.InputText.Get()), "left wing");

    fx_wing wrong;
    // Label is text and InputAngle is float64, so the link is refused, the error flag is set and
    // the input stays unconnected.
    EXPECT_FALSE(WingProperty("InputAngle")->Link(&wrong, zvstring("source.Label"), context, 0));
    EXPECT_TRUE(context.error);
    EXPECT_TRUE(wrong.InputAngle.IsUnconnected());

    // A name that resolves to nothing leaves the input unchanged, without an error.
    zvlink_context quiet;
    world.Install(quiet);
    EXPECT_TRUE(WingProperty("InputAngle")->Link(&target, zvstring("nobody.Span"), quiet, 0));
    // Still 10 from the earlier Lift link, since the unresolved name changed nothing.
    EXPECT_EQ(target.InputAngle.Get(), 10.0);
    EXPECT_FALSE(quiet.error);
}

TEST(Link, OutputsConnectOnlyToActionsOfTheirType)
{
    fx_wing source, receiver;
    fx_world world;
    world.Add("receiver", {fx_wing::StaticTypeInfo(), &receiver});
    zvlink_context context;
    world.Install(context);

    // A numeric text gives an output no sink: outputs take only actions.
    EXPECT_TRUE(WingProperty("OutputLift")->Link(&source, zvstring("3.5"), context, 0));
    EXPECT_TRUE(source.OutputLift.IsUnconnected());

    EXPECT_TRUE(WingProperty("OutputLift")->Link(&source, zvstring("receiver.SetFlap"), context, 0));
    source.OutputLift.Set(0.75);
    EXPECT_EQ(receiver.Flap, 0.75);
    EXPECT_EQ(source.OutputLift.name_hash, zvstring_literal("OutputLift").hash);

    // A member variable is no action: refused, the old sink stays.
    EXPECT_FALSE(WingProperty("OutputLift")->Link(&source, zvstring("receiver.Span"), context, 0));
    EXPECT_TRUE(context.error);
    // The SetFlap sink from before the refused link still receives the value.
    source.OutputLift.Set(0.25);
    EXPECT_EQ(receiver.Flap, 0.25);
}

TEST(Link, InputListsLinkEveryName)
{
    fx_wing source, target;
    source.Span = 4;
    fx_world world;
    world.Add("source", {fx_wing::StaticTypeInfo(), &source});
    zvlink_context context;
    world.Install(context);
    // The text is split at spaces and each part linked on its own: 1.5 is a constant, Span gives
    // 4, and Lift gives 8 (twice the Span).
    EXPECT_TRUE(WingProperty("InputList")->Link(&target, zvstring("1.5 source.Span source.Lift"), context, 0));
    ASSERT_EQ(target.InputList.count, 3);
    EXPECT_EQ(target.InputList[0].Get(), 1.5);
    EXPECT_EQ(target.InputList[1].Get(), 4.0);
    EXPECT_EQ(target.InputList[2].Get(), 8.0);
    zvstring text;
    WingProperty("InputList")->WriteText(text, &target);
    // Each input writes the same placeholder text, followed by a space.
    EXPECT_EQ(Narrow(text), "no conversion defined no conversion defined no conversion defined ");
}

TEST(Link, ResolverTagsPreferTheExactTagThenZero)
{
    zvlink_context context;
    // With no resolvers at all, resolving gives a null object rather than failing.
    EXPECT_EQ(context.ResolveTypedPointer(zvstring("x"), 7).object, nullptr);
    int general = 0, tagged = 0;
    context.AddTypedPointerResolver(0, [&](const zvstring&) { return zvtyped_pointer{nullptr, &general}; });
    // Tag 7 has no resolver of its own yet, so the tag-0 resolver answers.
    EXPECT_EQ(context.ResolveTypedPointer(zvstring("x"), 7).object, &general);
    context.AddTypedPointerResolver(7, [&](const zvstring&) { return zvtyped_pointer{nullptr, &tagged}; });
    EXPECT_EQ(context.ResolveTypedPointer(zvstring("x"), 7).object, &tagged);
    // Tag 0 and the unregistered tag 9 both still reach the general resolver.
    EXPECT_EQ(context.ResolveTypedPointer(zvstring("x"), 0).object, &general);
    EXPECT_EQ(context.ResolveTypedPointer(zvstring("x"), 9).object, &general);

    EXPECT_EQ(context.ResolveMessageId(zvstring("m"), 0), 0u);
    // This resolver maps a name to its length, so "abcd" becomes message id 4.
    context.AddMessageIdResolver(0, [](const zvstring& name) { return uint32(name.Length()); });
    fx_wing wing;
    EXPECT_TRUE(WingProperty("MessageId")->Link(&wing, zvstring("abcd"), context, 0));
    EXPECT_EQ(wing.MessageId, 4u);

    bool called = false;
    context.SetOnLoaded([&] { called = true; });
    context.CallOnLoaded();
    EXPECT_TRUE(called);
}

TEST(Link, ReferencesCheckTheClassOfTheResolvedObject)
{
    fx_engine engine;
    engine.Name = zvstring("engine");
    fx_point point;
    fx_world world;
    world.Add("engine", {fx_engine::StaticTypeInfo(), &engine});
    world.Add("point", {fx_point::StaticTypeInfo(), &point});
    zvlink_context context;
    world.Install(context);

    fx_wing wing;
    EXPECT_TRUE(WingProperty("Partner")->Link(&wing, zvstring("engine"), context, 0));
    EXPECT_EQ(wing.Partner, &engine);
    // An unknown name keeps the previous reference and sets no error.
    EXPECT_TRUE(WingProperty("Partner")->Link(&wing, zvstring("nobody"), context, 0));
    EXPECT_EQ(wing.Partner, &engine);
    // The point resolves but is not an fx_element subclass, so the link is refused and the old
    // reference stays.
    EXPECT_FALSE(WingProperty("Partner")->Link(&wing, zvstring("point"), context, 0));
    EXPECT_TRUE(context.error);
    EXPECT_EQ(wing.Partner, &engine);

    // A pointer resolver for the class comes first.
    fx_engine direct;
    // A pointer resolver registered for fx_element pointers is asked before the typed-pointer
    // resolver, so any text now resolves to direct.
    context.AddPointerResolver(zvpointer_typeinfo<fx_element>(), 0, [&](const zvstring&) { return static_cast<void*>(&direct); });
    EXPECT_TRUE(WingProperty("Partner")->Link(&wing, zvstring("anything"), context, 0));
    EXPECT_EQ(wing.Partner, &direct);

    zvstring text;
    WingProperty("Partner")->WriteText(text, &wing);
    // Partner writes only a placeholder, while NamedPartner writes the referenced object's Name,
    // or "0" when null.
    EXPECT_EQ(Narrow(text), "no conversion defined");
    wing.NamedPartner = &engine;
    text = zvstring();
    WingProperty("NamedPartner")->WriteText(text, &wing);
    EXPECT_EQ(Narrow(text), "engine");
    wing.NamedPartner = nullptr;
    text = zvstring();
    WingProperty("NamedPartner")->WriteText(text, &wing);
    EXPECT_EQ(Narrow(text), "0");
}

TEST(Link, ReferenceListSkipsUnknownNamesAndRefusesWrongClasses)
{
    fx_engine a, c;
    fx_point b;
    fx_world world;
    world.Add("a", {fx_engine::StaticTypeInfo(), &a});
    world.Add("b", {fx_point::StaticTypeInfo(), &b});
    world.Add("c", {fx_engine::StaticTypeInfo(), &c});
    zvlink_context context;
    world.Install(context);
    fx_wing wing;
    // b is an fx_point and is refused with an error, but a and c are still kept in order, so the
    // call returns false with two entries.
    EXPECT_FALSE(WingProperty("Linked")->Link(&wing, zvstring("a b c"), context, 0));
    ASSERT_EQ(wing.Linked.count, 2);
    EXPECT_EQ(wing.Linked[0], &a);
    EXPECT_EQ(wing.Linked[1], &c);
    EXPECT_TRUE(context.error);

    zvlink_context clean;
    world.Install(clean);
    // A new link replaces the list; the unknown name "missing" is skipped without an error,
    // leaving c then a.
    EXPECT_TRUE(WingProperty("Linked")->Link(&wing, zvstring("c missing a"), clean, 0));
    ASSERT_EQ(wing.Linked.count, 2);
    EXPECT_EQ(wing.Linked[0], &c);
    // Reading binary with no bytes empties the list.
    WingProperty("Linked")->ReadBinary(nullptr, 0, 0, &wing);
    EXPECT_EQ(wing.Linked.count, 0);
}

TEST(Link, InputsOwnTheirSourcesThroughCopiesAndListGrowth)
{
    const int64 live = zvmemory::LiveBytes();
    {
        zvslist<zvgetinput<float64>> inputs;
        for (int i = 0; i < 20; ++i)
            inputs.AppendNew().SetConstant(i);
        EXPECT_EQ(inputs[19].Get(), 19.0);
        EXPECT_EQ(inputs[0].Get(), 0.0);
        zvgetinput<float64> copy = inputs[5];
        EXPECT_EQ(copy.Get(), 5.0);
        // Copying an input gives the copy its own source, so each can be released separately.
        EXPECT_NE(copy.source, inputs[5].source);
        copy.SetUnconnected();
        EXPECT_TRUE(copy.IsUnconnected());
        inputs.Clear();  // deletes every source, keeps the storage
        EXPECT_EQ(inputs.count, 0);
    }
    // Every source, including the copy's, has been freed when the scope ends.
    EXPECT_EQ(zvmemory::LiveBytes(), live);
}

// Presets that constructors give linked members: each drops what the link pass installed,
// the source or sink and the name hash.
TEST(Link, PresetsReplaceALinkedSourceOrSinkAndClearTheName)
{
    const int64 live = zvmemory::LiveBytes();
    {
        fx_wing source, receiver;
        fx_world world;
        world.Add("receiver", {fx_wing::StaticTypeInfo(), &receiver});
        zvlink_context context;
        world.Install(context);
        ASSERT_TRUE(WingProperty("InputAngle")->Link(&source, zvstring("receiver.Span"), context, 0));
        ASSERT_TRUE(WingProperty("OutputLift")->Link(&source, zvstring("receiver.SetFlap"), context, 0));
        ASSERT_NE(source.InputAngle.name_hash, 0u);
        ASSERT_NE(source.OutputLift.name_hash, 0u);

        // SetConstant replaces the linked source and clears the name hash, so the receiver's Span
        // no longer matters.
        source.InputAngle.SetConstant(-2.5);
        EXPECT_FALSE(source.InputAngle.IsUnconnected());
        EXPECT_EQ(source.InputAngle.Get(), -2.5);
        EXPECT_EQ(source.InputAngle.name_hash, 0u);
        receiver.Span = 99.0;
        EXPECT_EQ(source.InputAngle.Get(), -2.5) << "no longer reads the other object";

        source.InputAngle.SetUnconnected();
        EXPECT_TRUE(source.InputAngle.IsUnconnected());
        EXPECT_EQ(source.InputAngle.Get(), 0.0);
        EXPECT_EQ(source.InputAngle.name_hash, 0u);

        receiver.Flap = 1.5;
        // Dropping the sink means later Set calls reach no action.
        source.OutputLift.SetUnconnected();
        EXPECT_TRUE(source.OutputLift.IsUnconnected());
        EXPECT_EQ(source.OutputLift.name_hash, 0u);
        source.OutputLift.Set(0.75);
        EXPECT_EQ(receiver.Flap, 1.5) << "an unconnected output pushes nothing";
        EXPECT_FALSE(context.error);
    }
    // The link-installed source and sink were freed when replaced, not only at destruction.
    EXPECT_EQ(zvmemory::LiveBytes(), live) << "the replaced sources and sinks are released";
}

namespace
{
// A function that reads the input it is linked into, and an action that sets the output it is
// linked from: each call comes back to the link that made it.
struct fx_loop
{
    // ReadOwnInput and SetOwnOutput are installed on these same members, so each call re-enters
    // its own link.
    zvgetinput<float64> input;
    zvsetoutput<float64> output;
    int calls = 0;
    float64 last = -1.0;
};

// Counts the call, then reads the input it serves, which is the nested read the cycle guard must
// stop.
float64 ReadOwnInput(void* object)
{
    auto* loop = static_cast<fx_loop*>(object);
    ++loop->calls;
    return loop->input.Get() + 1.0;
}

// Records the value, then sets the output it serves with the value plus one, which is the nested
// write.
void SetOwnOutput(void* object, float64 value)
{
    auto* loop = static_cast<fx_loop*>(object);
    ++loop->calls;
    loop->last = value;
    loop->output.Set(value + 1.0);
}
}  // namespace

TEST(Link, AReadOrWriteThatComesBackToItsLinkIsRefusedOnceAndTheLinkIsCut)
{
    fx_loop loop;
    loop.input.Replace(new zvvalue_source_function<float64>(&loop, ReadOwnInput), 0);
    loop.output.Replace(new zvvalue_sink_action<float64>(&loop, SetOwnOutput), 0);
    {
        zvtest::log_capture capture("link_cycle");
        // The nested read gives 0, so the outer one 1; later reads give 0 without a call.
        EXPECT_EQ(loop.input.Get(), 1.0);
        EXPECT_EQ(loop.calls, 1);
        EXPECT_TRUE(loop.input.source->IsRefused());
        EXPECT_EQ(loop.input.Get(), 0.0);
        EXPECT_EQ(loop.calls, 1);
        // The nested write goes nowhere; later writes too.
        loop.output.Set(5.0);
        EXPECT_EQ(loop.last, 5.0);
        EXPECT_EQ(loop.calls, 2);
        loop.output.Set(7.0);
        EXPECT_EQ(loop.calls, 2);
        EXPECT_TRUE(loop.output.sink->IsRefused());
        // Each refusal, one for the input and one for the output, logs one "link cycle:" line.
        EXPECT_EQ(capture.Count("link cycle:"), 2) << capture.Text();
    }
    // Under a watch the refusal is counted and left to the watcher to name; a copy starts afresh.
    zvgetinput<float64> copy;
    copy.Replace(new zvvalue_source_function<float64>(&loop, ReadOwnInput), 0);
    // Assigning a copy installs a fresh source that carries no refusal.
    loop.input = copy;
    EXPECT_FALSE(loop.input.source->IsRefused());
    zvtest::log_capture capture("link_cycle_watched");
    // While the watch exists, a refusal is counted on it and nothing is logged.
    const zvlink_cycle_watch watch;
    loop.input.source->Probe();
    EXPECT_EQ(watch.Count(), 1);
    EXPECT_TRUE(loop.input.source->IsRefused());
    EXPECT_EQ(capture.Count("link cycle:"), 0) << capture.Text();
}

TEST(Link, ALinkThatIsReadAgainAfterItsCallEndedIsNoCycle)
{
    fx_loop other;
    fx_loop loop;
    // The source reads other's input, which is unconnected and gives 0, so every read gives 1.0;
    // reads that follow one another, not nested, are not a cycle.
    loop.input.Replace(new zvvalue_source_function<float64>(&other, ReadOwnInput), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loop.input.Get(), 1.0);
    EXPECT_FALSE(loop.input.source->IsRefused());
}
