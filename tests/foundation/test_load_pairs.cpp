// Load pairs travel from a zvsetoutput<zvvector2d> into an action taking a vector2_float64,
// registered through the named adders.
#include "foundation/zvpropertyinfo.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
// Each output has an action of the same value type. The actions record every value they receive,
// in order, so tests can check what arrived.
class fx_node
{
    ZV_DECLARE_TYPE(fx_node)
public:
    virtual ~fx_node() = default;
    void AddLoad(zvvector2d pair) { received.push_back(pair); }
    void AddNumber(float64 value) { numbers.push_back(value); }

    zvsetoutput<zvvector2d> PushPair;
    zvsetoutput<float64> PushNumber;
    std::vector<zvvector2d> received;
    std::vector<float64> numbers;
};

void RegisterNode(zvtypeinfo& type)
{
    type.AddOutputVector2Float64("PushPair", zvoffset_of(&fx_node::PushPair), 0x10);
    type.AddActionVector2Float64(
        "AddLoad", [](void* o, zvvector2d pair) { static_cast<fx_node*>(o)->AddLoad(pair); }, 0);
    type.AddOutputFloat64("PushNumber", zvoffset_of(&fx_node::PushNumber), 0);
    type.AddActionFloat64("AddNumber", [](void* o, float64 v) { static_cast<fx_node*>(o)->AddNumber(v); }, 0);
}

// Looks the name up in fx_node's registered type. Callers assert the result is non-null before
// they use it.
zv2propertyinfo* NodeProperty(const char* name) { return fx_node::StaticTypeInfo()->FindProperty(zvstring(name)); }

// "node.Property" names resolve among the given nodes.
void Install(zvlink_context& context, std::vector<std::pair<std::string, fx_node*>> nodes)
{
    // The text is split at the first dot: the part before it picks a node by name, and the part
    // after it names a property of fx_node. For example, "bus.AddLoad" gives bus's AddLoad. Text
    // with no dot, or an unknown node name, returns an empty result.
    context.AddQualifiedResolver(0, [nodes](const zvstring& text) -> zvproperty_qualified {
        const std::string name = Narrow(text);
        const size_t dot = name.find('.');
        for (const auto& [node_name, node] : nodes)
            if (dot != std::string::npos && name.substr(0, dot) == node_name)
                return {fx_node::StaticTypeInfo()->FindProperty(zvstring(name.substr(dot + 1).c_str())), node};
        return {};
    });
}

// The tests only compare values like 2.5 and 0.125 that are exactly representable as doubles, so
// exact equality is enough.
bool Same(const zvvector2d& a, const zvvector2d& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

ZV_REGISTER_ROOT_TYPE(fx_node, RegisterNode)

TEST(LoadPairs, KindsNamesAndFlags)
{
    zvtypeinfo* pair_output = zvtypeinfo::OfSetOutputVector2d();
    // The set-output type for zvvector2d and the vector2 float64 output type are one shared
    // typeinfo. Its id is the hash of its name.
    EXPECT_EQ(pair_output, zvtypeinfo::OfOutputVector2Float64());
    EXPECT_EQ(Narrow(zvstring(pair_output->name)), "zvsetoutput<zvvector2d>");
    EXPECT_EQ(pair_output->id, zvstring_literal("zvsetoutput<zvvector2d>").hash);

    zv2propertyinfo* output = NodeProperty("PushPair");
    ASSERT_NE(output, nullptr);
    EXPECT_NE(dynamic_cast<zv2propertyinfo_member_setoutput<zvvector2d>*>(output), nullptr);
    EXPECT_EQ(output->flags, 0x4000010u);
    EXPECT_EQ(Narrow(output->GetTypeName()), "zvsetoutput<zvvector2d>");
    EXPECT_EQ(output->GetValueType(), pair_output);
    EXPECT_TRUE(output->IsLink());

    zv2propertyinfo* action = NodeProperty("AddLoad");
    ASSERT_NE(action, nullptr);
    EXPECT_NE(dynamic_cast<zv2propertyinfo_member_function_void<zvvector2d>*>(action), nullptr);
    EXPECT_EQ(action->flags, 0u);
    // The action's type name uses vector2_float64. It counts as neither a link nor a function.
    EXPECT_EQ(Narrow(action->GetTypeName()), "void(vector2_float64)");
    EXPECT_FALSE(action->IsLink());
    EXPECT_FALSE(action->IsFunction());
}

TEST(LoadPairs, ThePropertyListGrowsByHalfItsCapacityPlusEight)
{
    // Capacity changes only when the count passes it: 0 to 8 (0 x 3/2 + 8), then 8 to 20 (8 x 3/2
    // + 8), then 20 to 38 (20 x 3/2 + 8).
    zvtypeinfo type(1, "fx_growth");
    const struct
    {
        int64 count;
        uint64 capacity;
    } steps[] = {{1, 8}, {8, 8}, {9, 20}, {20, 20}, {21, 38}};
    for (const auto& step : steps)
    {
        while (type.properties.count < step.count)
            type.AddOutputVector2Float64("Pair", 0, 0);
        EXPECT_EQ(type.properties.capacity, step.capacity) << step.count;
    }
}

TEST(LoadPairs, AnActionMakesASinkThatCallsBackWithThePairAndClonesItself)
{
    fx_node target;
    // MakeSource on an action returns a sink of the pair type, bound to target.
    const zvsource_result made = NodeProperty("AddLoad")->MakeSource(&target);
    ASSERT_NE(made.source, nullptr);
    EXPECT_EQ(made.type, zvtypeinfo::OfVector2Float64());
    ASSERT_TRUE(made.source->IsSink());
    auto* sink = static_cast<zvvalue_sink<zvvector2d>*>(made.source);
    EXPECT_FALSE(sink->IsUnconnected());
    sink->Set({2.5, 0.125});
    // The clone stays bound to the same target after the original is deleted, so both pairs arrive
    // in target.received in call order.
    zvvalue_sink<zvvector2d>* copy = sink->Clone();
    delete sink;
    copy->Set({-1.0, 3.0});
    delete copy;
    ASSERT_EQ(target.received.size(), 2u);
    EXPECT_TRUE(Same(target.received[0], {2.5, 0.125}));
    EXPECT_TRUE(Same(target.received[1], {-1.0, 3.0}));
}

TEST(LoadPairs, OutputsLinkOnlyToActionsTakingAPair)
{
    fx_node source, bus;
    zvlink_context context;
    Install(context, {{"bus", &bus}});

    // Unlinked: pushed pairs go nowhere.
    source.PushPair.Set({1.0, 1.0});
    EXPECT_TRUE(source.PushPair.IsUnconnected());
    // "4" has no dot, so it resolves to nothing. Link still returns true but leaves the output
    // unconnected.
    EXPECT_TRUE(NodeProperty("PushPair")->Link(&source, zvstring("4"), context, 0));
    EXPECT_TRUE(source.PushPair.IsUnconnected());

    EXPECT_TRUE(NodeProperty("PushPair")->Link(&source, zvstring("bus.AddLoad"), context, 0));
    EXPECT_FALSE(context.error);
    // Linking stamps the output with the hash of its own property name.
    EXPECT_EQ(source.PushPair.name_hash, zvstring_literal("PushPair").hash);
    source.PushPair.Set({-10.0, 0.5});
    // A copy of the output pushes into the same action through a clone of the sink.
    zvsetoutput<zvvector2d> copy(source.PushPair);
    copy.Set({3.0, 100.0});
    ASSERT_EQ(bus.received.size(), 2u);
    EXPECT_TRUE(Same(bus.received[0], {-10.0, 0.5}));
    EXPECT_TRUE(Same(bus.received[1], {3.0, 100.0}));

    const struct
    {
        const char* property;
        const char* target;
    } refused[] = {
        {"PushPair", "bus.AddNumber"},  // an action of one number
        {"PushPair", "bus.PushPair"},   // an output, not an action
        {"PushNumber", "bus.AddLoad"},  // a number into a pair action
    };
    // Each refused case uses a fresh node and context, so one case's error flag cannot carry into
    // the next. The test also checks that neither output was connected.
    for (const auto& r : refused)
    {
        SCOPED_TRACE(std::string(r.property) + " -> " + r.target);
        fx_node other;
        zvlink_context strict;
        Install(strict, {{"bus", &bus}});
        EXPECT_FALSE(NodeProperty(r.property)->Link(&other, zvstring(r.target), strict, 0));
        EXPECT_TRUE(strict.error);
        EXPECT_TRUE(other.PushPair.IsUnconnected());
        EXPECT_TRUE(other.PushNumber.IsUnconnected());
    }
    // The refused links delivered nothing: bus still holds the two pairs and no numbers.
    EXPECT_EQ(bus.received.size(), 2u);
    EXPECT_TRUE(bus.numbers.empty());
}
