// The list and array kinds of the system elements: event lists fired in order, small elements
// held by value, lists of links to elements, float64 arrays read in whole values, and typed links
// that write their target's name.
#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using zvtest::Narrow;

namespace element_lists_test
{
// The log is a function-local static, so every test shares one list. The targets constructor
// clears it. Tests then compare the whole list, so both the order of calls and the value passed to
// each call are checked.
std::vector<std::pair<std::string, float64>>& Calls()
{
    static std::vector<std::pair<std::string, float64>> calls;
    return calls;
}
// Incremented by each el_item constructor, including the move constructor, and decremented by its
// destructor. Tests take the value before they start and compare against it, because other tests
// may leave items alive.
int& LiveItems()
{
    static int live = 0;
    return live;
}
}  // namespace element_lists_test

// Something with actions, a value, a computed value and an action that takes a text.
class el_target
{
    ZV_DECLARE_TYPE(el_target)
public:
    virtual ~el_target() = default;
    // The entry records the target's own Name, so linking "a.First b.Second" and firing with 2.0
    // logs {"a.First", 2.0} and then {"b.Second", 2.0}.
    void First(float64 v) { element_lists_test::Calls().push_back({Narrow(Name) + ".First", v}); }
    void Second(float64 v) { element_lists_test::Calls().push_back({Narrow(Name) + ".Second", v}); }
    // Registered with Function rather than Action, so an event list must refuse it and set the
    // context error.
    float64 Reading() const { return 4.0; }
    // Takes a text rather than a float64, so an event list must refuse it just like a value or a
    // function.
    void Rename(zvstring text) { Name = text; }
    zvstring Name;
    // Registered as a value, so an event list refuses it. Tests check that it stays 0, which shows
    // its source is never called as a sink.
    float64 Level = 0;
};

// A small element held by value: a setting, an input and an event list of its own.
class el_item
{
    ZV_DECLARE_TYPE(el_item)
public:
    // The default constructor is what AppendDefault and text reading use. Each token read
    // therefore yields an item with X at 0.25.
    el_item() { ++element_lists_test::LiveItems(); }
    // List growth relocates items through this constructor. Moving Input and Events carries an
    // input's source and the event entries into the new storage. The item moved from is still
    // destroyed later, which is why this constructor counts itself too.
    el_item(el_item&& other) noexcept
        : X(other.X), Input(std::move(other.Input)), Events(std::move(other.Events))
    {
        ++element_lists_test::LiveItems();
    }
    virtual ~el_item() { --element_lists_test::LiveItems(); }
    // The nonzero default lets tests tell a default element (0.25) from one whose X was read or
    // set.
    float64 X = 0.25;
    zvgetinput<float64> Input;
    zvevent_list Events;
};

// No kLinkWritesName here, so a link to an el_body writes "no conversion defined" rather than a
// name.
class el_body
{
    ZV_DECLARE_TYPE(el_body)
public:
    virtual ~el_body() = default;
    zvstring Name;
};

// A link target whose links are written as its name.
class el_section
{
    ZV_DECLARE_TYPE(el_section)
public:
    // This flag makes a link to el_section write the target's Name, such as "Root". A link that is
    // still null writes "0".
    static constexpr bool kLinkWritesName = true;
    virtual ~el_section() = default;
    zvstring Name;
};

class el_owner
{
    ZV_DECLARE_TYPE(el_owner)
public:
    virtual ~el_owner() = default;
    zvevent_list Events;
    // Registered through AddInputList with 0x10 rather than EventList. The test expects the two
    // flag words to differ only by that 0x10.
    zvevent_list Relay;
    // Holds el_item by value, so growth moves the items and clearing destroys them. Bodies below
    // holds only pointers.
    zvslist<el_item> Items;
    zvslist<el_body*> Bodies;
    // The nonzero defaults show which slots text and binary reading leave untouched. For example,
    // reading "0.5 0.6" into Coefficients keeps 3, 4, 5 and 6.
    float64 Axis[3] = {7, 8, 9};
    float64 Coefficients[6] = {1, 2, 3, 4, 5, 6};
    el_body* Body = nullptr;
    el_section* Section = nullptr;
};

namespace
{
void RegisterElTarget(zvtypeinfo& type)
{
    // Every kind of member that an event list may meet is registered here. Only First and Second
    // take a float64 as an action, so they are the only ones it accepts.
    zvproperties<el_target>(type)
        .Variable("Name", &el_target::Name)
        .Variable("Level", &el_target::Level)
        .Action<&el_target::First>("First")
        .Action<&el_target::Second>("Second")
        .Function<&el_target::Reading>("Reading")
        .Action<&el_target::Rename>("Rename");
}

void RegisterElItem(zvtypeinfo& type)
{
    zvproperties<el_item>(type).Variable("X", &el_item::X).Variable("Input", &el_item::Input).EventList("Events",
                                                                                                   &el_item::Events);
}

void RegisterElBody(zvtypeinfo& type) { zvproperties<el_body>(type).Variable("Name", &el_body::Name); }
void RegisterElSection(zvtypeinfo& type) { zvproperties<el_section>(type).Variable("Name", &el_section::Name); }

void RegisterElOwner(zvtypeinfo& type)
{
    zvproperties<el_owner>(type).EventList("Events", &el_owner::Events);
    // Both registrations must produce the same list-of-outputs property. The test checks this by
    // looping over "Events" and "Relay".
    type.AddInputList("Relay", zvoffset_of(&el_owner::Relay), 0x10);
    zvproperties<el_owner>(type)
        .ElementList("Items", &el_owner::Items)
        .LinkList("Bodies", &el_owner::Bodies)
        .Float64Array("Axis", &el_owner::Axis)
        .Float64Array("Coefficients", &el_owner::Coefficients)
        .Link("Body", &el_owner::Body)
        .Link("Section", &el_owner::Section);
}
}  // namespace

ZV_REGISTER_ROOT_TYPE(el_target, RegisterElTarget)
ZV_REGISTER_ROOT_TYPE(el_item, RegisterElItem)
ZV_REGISTER_ROOT_TYPE(el_body, RegisterElBody)
ZV_REGISTER_ROOT_TYPE(el_section, RegisterElSection)
ZV_REGISTER_ROOT_TYPE(el_owner, RegisterElOwner)

namespace element_lists_test
{
// The tests assert a non-null result wherever they need one before using it.
zv2propertyinfo* OwnerProperty(const char* name) { return el_owner::StaticTypeInfo()->FindProperty(zvstring(name)); }

// Objects by name: "name.Property" resolves to a property of the object, "name" to the object.
struct world
{
    // Maps a name to a typed pointer. Both resolvers installed below look names up here.
    std::map<std::string, zvtyped_pointer> objects;

    // operator[] overwrites an earlier entry with the same name.
    void Add(const char* name, zvtyped_pointer object) { objects[name] = object; }

    // Registers both resolvers under one tag. Event lists ask the qualified resolver for
    // "name.Property". Plain links ask the typed-pointer resolver for "name".
    void Install(zvlink_context& context, uint64 tag = 0)
    {
        context.AddQualifiedResolver(tag, [this](const zvstring& text) -> zvproperty_qualified {
            const std::string name = Narrow(text);
            // Only the first dot splits. "a.First" gives object "a" and property "First".
            const size_t point = name.find('.');
            auto found = objects.find(name.substr(0, point));
            // If there is no dot or the object is unknown, the result is empty, and the event list
            // skips that token. When there is no dot, substr with npos takes the whole text, so
            // the lookup still runs before this check.
            if (found == objects.end() || point == std::string::npos)
                return {};
            // FindProperty is asked for the text after the dot. An unknown property such as
            // "a.Nothing" yields a token the event list skips.
            return {found->second.type->FindProperty(zvstring(name.substr(point + 1).c_str())), found->second.object};
        });
        // Plain links use this resolver. An unknown name returns an empty typed pointer.
        context.AddTypedPointerResolver(tag, [this](const zvstring& text) -> zvtyped_pointer {
            auto found = objects.find(Narrow(text));
            return found == objects.end() ? zvtyped_pointer{} : found->second;
        });
    }
};

struct targets
{
    el_target a, b;
    world names;
    // Each test builds its own targets, so the two names resolve to fresh objects with Level 0.
    // The shared call log also starts empty.
    targets()
    {
        a.Name = zvstring("a");
        b.Name = zvstring("b");
        names.Add("a", {el_target::StaticTypeInfo(), &a});
        names.Add("b", {el_target::StaticTypeInfo(), &b});
        Calls().clear();
    }
};

TEST(EventList, RegistersAsAListOfLinkedOutputs)
{
    // Both properties must report the same list-of-links shape, whatever call registered them.
    for (const char* name : {"Events", "Relay"})
    {
        SCOPED_TRACE(name);
        zv2propertyinfo* info = OwnerProperty(name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Narrow(info->GetTypeName()), "list_zvsetoutput<double>");
        EXPECT_EQ(info->GetValueType(), zvtypeinfo::OfOutputFloat64());
        EXPECT_TRUE(info->IsList());
        EXPECT_TRUE(info->IsLink());
        EXPECT_FALSE(info->IsCompound());
    }
    EXPECT_EQ(OwnerProperty("Events")->flags, 0x4000000u);
    EXPECT_EQ(OwnerProperty("Relay")->flags, 0x4000010u);

    el_owner owner;
    // AppendDefault returns the new entry, so the test can check that a fresh entry has no sink.
    auto* entry = static_cast<zvsetoutput<float64>*>(OwnerProperty("Events")->AppendDefault(&owner));
    EXPECT_TRUE(entry->IsUnconnected());
    OwnerProperty("Events")->AppendDefault(&owner);
    EXPECT_EQ(OwnerProperty("Events")->GetCount(&owner), 2);
    zvstring text;
    OwnerProperty("Events")->WriteText(text, &owner);
    // Each unconnected entry writes the same text followed by a space, so two entries give the
    // phrase twice.
    EXPECT_EQ(Narrow(text), "no conversion defined no conversion defined ");
    // Clearing brings the count to 0. The owner is then destroyed with an empty list.
    OwnerProperty("Events")->ClearElements(&owner);
    EXPECT_EQ(owner.Events.count, 0);
}

TEST(EventList, LinksActionsByNameAndFiresThemInOrder)
{
    targets t;
    zvlink_context context;
    t.names.Install(context);
    el_owner owner;
    zv2propertyinfo* events = OwnerProperty("Events");

    // "3" names no object. It is skipped without an error, and Link still returns true.
    EXPECT_TRUE(events->Link(&owner, zvstring("a.First b.Second 3"), context, 0));
    ASSERT_EQ(owner.Events.count, 2);  // the number is skipped
    // Each entry remembers the hash of the property it was linked through.
    for (const zvsetoutput<float64>& entry : owner.Events)
        EXPECT_EQ(entry.name_hash, zvstring_literal("Events").hash);
    // Entries fire in the order of the text: a first, then b.
    zvfire_event_list(owner.Events, 2.0);
    EXPECT_EQ(Calls(), (std::vector<std::pair<std::string, float64>>{{"a.First", 2.0}, {"b.Second", 2.0}}));

    // An empty text keeps the entries; another text replaces them all.
    EXPECT_TRUE(events->Link(&owner, zvstring(), context, 0));
    EXPECT_EQ(owner.Events.count, 2);
    // A non-empty text replaces the earlier entries. It does not append, so one entry is left.
    EXPECT_TRUE(events->Link(&owner, zvstring("b.Second"), context, 0));
    ASSERT_EQ(owner.Events.count, 1);
    Calls().clear();
    zvfire_event_list(owner.Events, 1.0);
    EXPECT_EQ(Calls(), (std::vector<std::pair<std::string, float64>>{{"b.Second", 1.0}}));
    EXPECT_FALSE(context.error);

    Calls().clear();
    el_owner empty;
    // Firing a list with no entries calls nothing.
    zvfire_event_list(empty.Events, 1.0);
    EXPECT_TRUE(Calls().empty());
}

TEST(EventList, SkipsUnknownNamesAndRefusesEverythingButNumberActions)
{
    const struct
    {
        const char* text;
        int64 entries;
        // error is the expected context.error after linking. Refusing a kind that is not an action
        // sets it, while an unknown name or a bare number does not.
        bool error;
    } cases[] = {
        {"nobody.First a.First", 1, false},
        {"a.Nothing a.First", 1, false},
        {"a.Level a.First", 1, true},    // a value: its source must never be called as a sink
        {"a.Reading a.First", 1, true},  // a function
        {"a.Rename a.First", 1, true},   // an action taking a text
        {"a.First a.Level b.Second", 2, true},
        {"1 -2.5 (3)", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Fresh targets and a fresh context for each case keep the call log and the error flag
        // apart from the earlier cases.
        targets t;
        zvlink_context context;
        t.names.Install(context);
        el_owner owner;
        // Link returns true even when some tokens were refused. The refusal shows only in
        // context.error and in the entry count.
        EXPECT_TRUE(OwnerProperty("Events")->Link(&owner, zvstring(c.text), context, 0));
        EXPECT_EQ(owner.Events.count, c.entries);
        EXPECT_EQ(context.error, c.error);
        zvfire_event_list(owner.Events, 1.0);
        // Firing calls exactly one sink per kept entry. For "a.First a.Level b.Second", two
        // entries give two calls.
        EXPECT_EQ(int64(Calls().size()), c.entries);
        // Level stays 0 in every case, so a refused value was never used as a sink.
        EXPECT_EQ(t.a.Level, 0.0);
    }
}

TEST(EventList, AsksTheResolverOfItsTagFirstAndSkipsWithoutOne)
{
    targets t;
    world tagged;
    tagged.Add("a", {el_target::StaticTypeInfo(), &t.b});
    el_owner owner;
    {
        zvlink_context context;
        // With no resolver at all, the token is skipped. Link still returns true and the list
        // stays empty.
        EXPECT_TRUE(OwnerProperty("Events")->Link(&owner, zvstring("a.First"), context, 0));
        EXPECT_EQ(owner.Events.count, 0);
    }
    zvlink_context context;
    t.names.Install(context);
    // Under tag 7, "a" names t.b. Under tag 0, it names t.a.
    tagged.Install(context, 7);
    // Tag 7 has its own resolver, so "a.First" reaches b, and firing with 3.0 logs {"b.First",
    // 3.0}.
    EXPECT_TRUE(OwnerProperty("Events")->Link(&owner, zvstring("a.First"), context, 7));
    zvfire_event_list(owner.Events, 3.0);
    // No resolver is installed for tag 9, and the result is a.First. So the lookup ends at the
    // tag-0 resolver. This link also replaces the previous entry.
    EXPECT_TRUE(OwnerProperty("Events")->Link(&owner, zvstring("a.First"), context, 9));
    zvfire_event_list(owner.Events, 4.0);
    EXPECT_EQ(Calls(), (std::vector<std::pair<std::string, float64>>{{"b.First", 3.0}, {"a.First", 4.0}}));
}

TEST(ElementList, ReadsOneDefaultElementPerToken)
{
    zv2propertyinfo* items = OwnerProperty("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Narrow(items->GetTypeName()), "list_el_item");
    EXPECT_EQ(items->GetValueType(), el_item::StaticTypeInfo());
    EXPECT_TRUE(items->IsCompound());
    EXPECT_TRUE(items->IsList());
    EXPECT_FALSE(items->IsLink());

    // The baseline is taken here because other tests may leave items alive.
    const int live = LiveItems();
    {
        el_owner owner;
        // Each token adds one default element. The token's text is not used as a value, so every X
        // stays 0.25.
        items->ReadText(&owner, zvstring("a b c"));
        ASSERT_EQ(owner.Items.count, 3);
        EXPECT_EQ(LiveItems(), live + 3);
        for (const el_item& item : owner.Items)
            EXPECT_EQ(item.X, 0.25);
        // GetElement returns the address of the stored item itself, not a copy.
        EXPECT_EQ(items->GetElement(&owner, 2), &owner.Items[2]);

        const uint64 capacity = owner.Items.capacity;
        // A quoted string counts as one token, so it yields one element. Rereading first destroys
        // the three old items, which leaves live + 1.
        items->ReadText(&owner, zvstring("\"one token\""));
        EXPECT_EQ(owner.Items.count, 1);
        EXPECT_EQ(LiveItems(), live + 1);
        // A null buffer of length 0 empties the list.
        items->ReadBinary(nullptr, 0, 0, &owner);
        EXPECT_EQ(owner.Items.count, 0);
        items->AppendDefault(&owner);
        items->ClearElements(&owner);
        EXPECT_EQ(owner.Items.count, 0);
        // Clearing destroys the items but keeps the storage, so later appends reuse it.
        EXPECT_EQ(owner.Items.capacity, capacity);  // storage kept
        EXPECT_EQ(LiveItems(), live);
        zvlink_context context;
        // An element list is not a link. Link returns false and does not set the error.
        EXPECT_FALSE(items->Link(&owner, zvstring("a"), context, 0));
        EXPECT_FALSE(context.error);
    }
    // Destroying the owner destroys the items, so the count returns to the baseline.
    EXPECT_EQ(LiveItems(), live);
}

TEST(ElementList, GrowthMovesSettingsSourcesAndEventEntries)
{
    targets t;
    zvlink_context context;
    t.names.Install(context);
    const int live = LiveItems();
    {
        el_owner owner;
        zv2propertyinfo* items = OwnerProperty("Items");
        // Four appends fill a capacity of exactly 4, as the assert below checks. The next append
        // must then grow the list.
        for (int k = 0; k < 4; ++k)
            static_cast<el_item*>(items->AppendDefault(&owner))->X = k;
        ASSERT_EQ(owner.Items.capacity, 4u);
        el_item& first = owner.Items[0];
        zv2propertyinfo* input = el_item::StaticTypeInfo()->FindProperty(zvstring("Input"));
        zv2propertyinfo* events = el_item::StaticTypeInfo()->FindProperty(zvstring("Events"));
        t.a.Level = 6.5;
        // The input and the events are linked on the first item before the growth. This lets the
        // test check that the move keeps them.
        ASSERT_TRUE(input->Link(&first, zvstring("a.Level"), context, 0));
        ASSERT_TRUE(events->Link(&first, zvstring("a.First b.Second"), context, 0));

        // The growth rule traced: 4 * 3 / 2 + 4 = 10. The four old items are moved and the fifth
        // is default-built.
        items->AppendDefault(&owner);  // grows: 4 * 3 / 2 + 4
        EXPECT_EQ(owner.Items.capacity, 10u);
        ASSERT_EQ(owner.Items.count, 5);
        EXPECT_EQ(LiveItems(), live + 5);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(owner.Items[k].X, k);
        // After the move, the input still reads a.Level (6.5) through the same source object.
        EXPECT_EQ(owner.Items[0].Input.Get(), 6.5);
        EXPECT_EQ(owner.Items[0].Input.source->GetObject(), &t.a);
        zvfire_event_list(owner.Items[0].Events, 2.0);
        EXPECT_EQ(Calls(), (std::vector<std::pair<std::string, float64>>{{"a.First", 2.0}, {"b.Second", 2.0}}));
        EXPECT_TRUE(owner.Items[4].Input.IsUnconnected());
    }
    // All items, whether moved or new, are destroyed with the owner.
    EXPECT_EQ(LiveItems(), live);
}

TEST(ElementList, NestedBlocksFillTheElementsAndTheirLinks)
{
    targets t;
    zvlink_context context;
    t.names.Install(context);
    el_owner owner;
    // The extra element shows that reading a file replaces the list's contents. It does not append
    // to them.
    owner.Items.AppendNew();  // a file refills the list
    // Each element block gives its index. Element 0 sets X and an event list, and element 1 only
    // sets its input to the constant 4.
    const std::string text = "<[file][][]\n<[el_owner][][]\n<[list_el_item][Items][]\n"
                             " <[el_item][element][0]\n  <[float64][X][1.5]>\n"
                             "  <[list_zvsetoutput<double>][Events][b.Second a.First]>\n >\n"
                             " <[el_item][element][1]\n  <[zvgetinput<double>][Input][4]>\n >\n>\n>\n";
    ASSERT_TRUE(zv2file::ReadText(zvtest::FromUtf8(text), {el_owner::StaticTypeInfo(), &owner}, context));
    ASSERT_EQ(owner.Items.count, 2);
    EXPECT_EQ(owner.Items[0].X, 1.5);
    // A property absent from an element's block keeps its default.
    EXPECT_EQ(owner.Items[1].X, 0.25);
    EXPECT_EQ(owner.Items[1].Input.Get(), 4.0);
    zvfire_event_list(owner.Items[0].Events, 1.0);
    // Events fire in the order written in the file, which is the reverse of the targets'
    // declaration order.
    EXPECT_EQ(Calls(), (std::vector<std::pair<std::string, float64>>{{"b.Second", 1.0}, {"a.First", 1.0}}));
    EXPECT_FALSE(context.error);
}

TEST(LinkList, LinksElementsOfItsClassAndRefusesOthers)
{
    zv2propertyinfo* bodies = OwnerProperty("Bodies");
    EXPECT_EQ(Narrow(bodies->GetTypeName()), "list_pointer");
    EXPECT_EQ(bodies->GetValueType(), zvpointer_typeinfo<el_body>());
    EXPECT_TRUE(bodies->IsLink());
    EXPECT_TRUE(bodies->IsList());

    el_body b1, b2, direct;
    el_target other;
    world names;
    names.Add("b1", {el_body::StaticTypeInfo(), &b1});
    names.Add("b2", {el_body::StaticTypeInfo(), &b2});
    names.Add("v", {el_target::StaticTypeInfo(), &other});
    zvlink_context context;
    names.Install(context);
    el_owner owner;
    // "v" has the wrong class and "ghost" is unknown. Both are skipped, the error is set and Link
    // returns false, while b1 and b2 keep their order.
    EXPECT_FALSE(bodies->Link(&owner, zvstring("b1 v ghost b2"), context, 0));
    EXPECT_TRUE(context.error);
    EXPECT_EQ(owner.Bodies.count, 2);
    EXPECT_EQ(owner.Bodies[0], &b1);
    EXPECT_EQ(owner.Bodies[1], &b2);

    // A resolver for the class's pointer type answers first.
    context.AddPointerResolver(zvpointer_typeinfo<el_body>(), 0,
                               [&](const zvstring& name) -> void* { return name == zvstring("d") ? &direct : nullptr; });
    // Resetting the error means the next check only sees the outcome of the second link.
    context.error = false;
    // "d" comes from the pointer resolver. That resolver returns null for "b2", which is then
    // found through the world's resolver. The earlier two entries are replaced.
    EXPECT_TRUE(bodies->Link(&owner, zvstring("d b2"), context, 0));
    ASSERT_EQ(owner.Bodies.count, 2);
    EXPECT_EQ(owner.Bodies[0], &direct);
    EXPECT_EQ(owner.Bodies[1], &b2);
    EXPECT_FALSE(context.error);

    // A null, empty binary read empties the list.
    bodies->ReadBinary(nullptr, 0, 0, &owner);
    EXPECT_EQ(owner.Bodies.count, 0);
}

TEST(Float64Array, ReadsTextTokensAndBinaryInWholeValues)
{
    zv2propertyinfo* axis = OwnerProperty("Axis");
    zv2propertyinfo* coefficients = OwnerProperty("Coefficients");
    EXPECT_EQ(Narrow(axis->GetTypeName()), "array_float64");
    EXPECT_TRUE(axis->IsArray());
    // A fixed-size array reports its length without an object.
    EXPECT_EQ(axis->GetCount(nullptr), 3);
    EXPECT_EQ(coefficients->GetCount(nullptr), 6);

    el_owner owner;
    // Fewer tokens than slots overwrite only the first slots.
    coefficients->ReadText(&owner, zvstring("0.5 0.6"));
    EXPECT_EQ(std::vector<float64>(owner.Coefficients, owner.Coefficients + 6),
              (std::vector<float64>{0.5, 0.6, 3, 4, 5, 6}));
    // Tokens beyond the array's length are ignored, so the fourth value is dropped.
    axis->ReadText(&owner, zvstring("1 2 3 4"));
    EXPECT_EQ(std::vector<float64>(owner.Axis, owner.Axis + 3), (std::vector<float64>{1, 2, 3}));
    EXPECT_EQ(axis->GetElement(&owner, 2), &owner.Axis[2]);
    // Any index past the end gives null.
    EXPECT_EQ(axis->GetElement(&owner, 3), nullptr);
    zvstring text;
    axis->WriteText(text, &owner);
    // Each value is followed by a space, as with the event list.
    EXPECT_EQ(Narrow(text), "1 2 3 ");

    const float64 values[4] = {-1, -2, -3, -4};
    uint8 bytes[32];
    // The 32 bytes hold -1, -2, -3 and -4 as float64.
    std::memcpy(bytes, values, sizeof bytes);
    const struct
    {
        uint64 length;
        std::vector<float64> axis;
    } cases[] = {
        {20, {-1, -2, 3}},  // two whole values; the third keeps its value
        {7, {1, 2, 3}},
        {0, {1, 2, 3}},
        {32, {-1, -2, -3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        el_owner fresh;
        // Resetting to 1 2 3 each time makes the unread slots visible.
        axis->ReadText(&fresh, zvstring("1 2 3"));
        axis->ReadBinary(bytes, 0, c.length, &fresh);
        EXPECT_EQ(std::vector<float64>(fresh.Axis, fresh.Axis + 3), c.axis);
    }
    zvslist<uint8> written;
    axis->WriteBinary(written, &owner);
    // Three float64 values make 24 bytes, with no count or header.
    ASSERT_EQ(written.count, 24);
    el_owner copy;
    axis->ReadBinary(written.items, 0, 24, &copy);
    EXPECT_EQ(std::vector<float64>(copy.Axis, copy.Axis + 3), (std::vector<float64>{1, 2, 3}));
}

TEST(TypedLink, WritesTheTargetsNameOnlyWhereItsClassAsks)
{
    el_body body;
    el_section section;
    section.Name = zvstring("Root");
    world names;
    names.Add("hull", {el_body::StaticTypeInfo(), &body});
    names.Add("root", {el_section::StaticTypeInfo(), &section});
    zvlink_context context;
    names.Install(context);
    el_owner owner;
    zvstring text;
    OwnerProperty("Section")->WriteText(text, &owner);
    // A null link writes "0".
    EXPECT_EQ(Narrow(text), "0");

    EXPECT_TRUE(OwnerProperty("Body")->Link(&owner, zvstring("hull"), context, 0));
    EXPECT_TRUE(OwnerProperty("Section")->Link(&owner, zvstring("root"), context, 0));
    EXPECT_EQ(owner.Body, &body);
    EXPECT_EQ(owner.Section, &section);
    // A target of the wrong class is refused. The error is set and the earlier target stays.
    EXPECT_FALSE(OwnerProperty("Section")->Link(&owner, zvstring("hull"), context, 0));
    EXPECT_TRUE(context.error);
    EXPECT_EQ(owner.Section, &section);

    text = zvstring();
    OwnerProperty("Section")->WriteText(text, &owner);
    EXPECT_EQ(Narrow(text), "Root");
    text = zvstring();
    OwnerProperty("Body")->WriteText(text, &owner);
    // el_body does not ask for its name to be written, so the link writes the fallback text
    // instead.
    EXPECT_EQ(Narrow(text), "no conversion defined");
    EXPECT_EQ(Narrow(OwnerProperty("Body")->GetTypeName()), "pointer");
    EXPECT_EQ(OwnerProperty("Body")->GetValueType(), zvpointer_typeinfo<el_body>());
}
}  // namespace element_lists_test
