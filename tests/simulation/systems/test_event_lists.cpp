// Event lists, element lists and body lists of system elements, loaded, linked and fired in a
// model: the model manager's resolvers turn the names into actions and bodies.
#include "foundation/zvpropertyinfo.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace event_lists_test
{
std::vector<std::pair<std::string, float64>>& Calls()
{
    // One static list for every recorder, cleared by each test before the calls it checks.
    static std::vector<std::pair<std::string, float64>> calls;
    return calls;
}
}  // namespace event_lists_test

// Records the calls of its two actions, by element name.
class events_recorder : public zvuniverse
{
    ZV_DECLARE_TYPE(events_recorder)
public:
    // The element's name as prefix tells the same action on A apart from that on B.
    void First(float64 v) { event_lists_test::Calls().push_back({zvtest_name() + ".First", v}); }
    void Second(float64 v) { event_lists_test::Calls().push_back({zvtest_name() + ".Second", v}); }
    std::string zvtest_name() const
    {
        std::string text;
        // Name is copied into a std::string one unit at a time through char, for the call log.
        for (int64 i = 0; i < Name.Length(); ++i)
            text += char(Name[i]);
        return text;
    }
};

// A point held by value in a list of its owner, with an input and an event list of its own.
class events_point : public zvuniverse
{
    ZV_DECLARE_TYPE(events_point)
public:
    events_point() = default;
    // The base is rebuilt from the other's flag, ny and nz, X is copied, the input and event list
    // are moved and Name copied; these are what the six-point test checks once the list has grown.
    events_point(events_point&& other) noexcept
        : zvuniverse(other.flag, other.ny, other.nz), X(other.X), Input(std::move(other.Input)),
          Events(std::move(other.Events))
    {
        Name = other.Name;
    }
    // -1 marks a point that no block has set, as the points read from text show.
    float64 X = -1.0;
    zvgetinput<float64> Input;
    zvevent_list Events;
};

// Fires its event list with the argument of Fire; holds points and bodies.
class events_owner : public zvuniverse
{
    ZV_DECLARE_TYPE(events_owner)
public:
    // Each named action receives Fire's own argument unchanged.
    void Fire(float64 value) { zvfire_event_list(Events, value); }
    zvevent_list Events;
    zvslist<events_point> Map;
    zvslist<rigidbody*> Bodies;
};

namespace
{
void RegisterEventsRecorder(zvtypeinfo& type)
{
    zvproperties<events_recorder>(type)
        .Action<&events_recorder::First>("First")
        .Action<&events_recorder::Second>("Second");
}

void RegisterEventsPoint(zvtypeinfo& type)
{
    zvproperties<events_point>(type)
        .Variable("X", &events_point::X)
        .Variable("Input", &events_point::Input)
        .EventList("Events", &events_point::Events);
}

void RegisterEventsOwner(zvtypeinfo& type)
{
    zvproperties<events_owner>(type)
        .EventList("Events", &events_owner::Events)
        .Action<&events_owner::Fire>("Fire")
        .ElementList("Map", &events_owner::Map)
        .LinkList("Bodies", &events_owner::Bodies, 0x10000);
}
}  // namespace

// Each type registers with zvuniverse as its base, so the descriptions can name them as block
// types.
ZV_REGISTER_TYPE(events_recorder, zvuniverse, RegisterEventsRecorder)
ZV_REGISTER_TYPE(events_point, zvuniverse, RegisterEventsPoint)
ZV_REGISTER_TYPE(events_owner, zvuniverse, RegisterEventsOwner)

namespace event_lists_test
{
using call_list = std::vector<std::pair<std::string, float64>>;

std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Events(const std::string& names)
{
    return "        <[list_zvsetoutput<double>][Events][" + names + "]>\n";
}

// Two recorders as action targets and a variable whose Output, Value and Set the tests name.
const std::string kTargets = Element("events_recorder", "A") + Element("events_recorder", "B") +
                             Element("variable", "V");

TEST(EventLists, FireTheNamedActionsInOrder)
{
    // The bare 3 is no entry: the lever's list ends with two, and the model reports no error.
    simtest::simulation sim(kTargets + Element("events_owner", "lever", Events("A.First B.Second 3")) +
                            Element("events_owner", "three", Events("B.Second A.First B.First")) +
                            Element("events_owner", "none"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    EXPECT_EQ(sim.element<events_owner>("lever")->Events.count, 2);

    Calls().clear();
    sim.call("lever.Fire", 2.0);
    EXPECT_EQ(Calls(), (call_list{{"A.First", 2.0}, {"B.Second", 2.0}}));
    Calls().clear();
    sim.call("three.Fire", 1.0);
    EXPECT_EQ(Calls(), (call_list{{"B.Second", 1.0}, {"A.First", 1.0}, {"B.First", 1.0}}));
    Calls().clear();
    // An owner with no list fires nothing.
    sim.call("none.Fire", 1.0);
    EXPECT_TRUE(Calls().empty());
}

TEST(EventLists, AnUnknownNameIsSkippedAndTheModelStillLoads)
{
    simtest::simulation sim(kTargets + Element("events_owner", "ghost", Events("Nobody.Set A.First")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The model reports the name it does not know; the link step itself does not fail.
    EXPECT_NE(sim.log().find("object 'Nobody' not found"), std::string::npos) << sim.log();
    EXPECT_EQ(sim.log().find("cannot link"), std::string::npos) << sim.log();
    ASSERT_EQ(sim.element<events_owner>("ghost")->Events.count, 1);
    Calls().clear();
    sim.call("ghost.Fire", 1.0);
    // Only the known name stays in the list, and firing it still reaches A.First.
    EXPECT_EQ(Calls(), (call_list{{"A.First", 1.0}}));
}

TEST(EventLists, ANameOfAnythingButAnActionIsSkippedWithAnError)
{
    simtest::simulation sim(kTargets + Element("events_owner", "lever", Events("V.Output A.First V.Value V.Set")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 1);  // every name resolves: only the link step's flag sets it
    // V.Output and V.Value are dropped, leaving A.First and V.Set in that order.
    ASSERT_EQ(sim.element<events_owner>("lever")->Events.count, 2);
    Calls().clear();
    sim.call("lever.Fire", 5.0);
    EXPECT_EQ(Calls(), (call_list{{"A.First", 5.0}}));
    // V.Set received the fired 5.
    EXPECT_EQ(sim.value("V.Value"), 5.0);
}

TEST(ElementLists, NestedBlocksMakeThePointsAndLinkTheirEvents)
{
    std::string points;
    for (int k = 0; k < 6; ++k)  // more than the first storage holds
        points += "            <[events_point][element][" + std::to_string(k) + "]\n                <[float64][X][" +
                  std::to_string(k) + "]>\n" + (k == 0 ? "    " + Events("B.Second A.First") : std::string()) +
                  (k == 5 ? "                <[zvgetinput<double>][Input][V.Output]>\n" : std::string()) +
                  "            >\n";
    // The Map value is empty and the nested blocks fill it; point 0 gets an event list and point 5
    // an input from V.Output.
    simtest::simulation sim(kTargets + Element("events_owner", "lever",
                                               "        <[list_events_point][Map][]\n" + points + "        >\n"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    events_owner* lever = sim.element<events_owner>("lever");
    ASSERT_EQ(lever->Map.count, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(lever->Map[k].X, k);
    sim.call("V.Set", 7.0);
    // The link made while the list grew still reads the variable's new value.
    EXPECT_EQ(lever->Map[5].Input.Get(), 7.0);
    Calls().clear();
    // Firing point 0's own list calls in its written order, as an owner's list does.
    zvfire_event_list(lever->Map[0].Events, 1.0);
    EXPECT_EQ(Calls(), (call_list{{"B.Second", 1.0}, {"A.First", 1.0}}));

    // Read from a text, the list holds one default point per token until blocks fill them.
    zv2propertyinfo* map = events_owner::StaticTypeInfo()->FindProperty(zvstring("Map"));
    EXPECT_EQ(zvtest::Narrow(map->GetTypeName()), "list_events_point");
    // Reading text replaces the six points rather than adding to them: three tokens give three
    // points.
    map->ReadText(lever, zvstring("a b c"));
    ASSERT_EQ(lever->Map.count, 3);
    for (const events_point& point : lever->Map)
    {
        EXPECT_EQ(point.X, -1.0);
        EXPECT_TRUE(point.Input.IsUnconnected());
        EXPECT_EQ(point.Events.count, 0);
    }
}

TEST(BodyLists, LinkTheBodiesAndRefuseOtherElements)
{
    const std::string bodies = Element("rigidbody", "b1") + Element("rigidbody", "b2") + Element("variable", "v");
    // b1 and b2 are bodies, v is a variable and ghost names nothing.
    simtest::simulation sim(bodies + Element("events_owner", "group",
                                             "        <[list_pointer][Bodies][b1 v ghost b2]>\n"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // One model error, while both bodies are still linked, in order.
    EXPECT_EQ(sim.model().error, 1);
    const events_owner* group = sim.element<events_owner>("group");
    ASSERT_EQ(group->Bodies.count, 2);
    EXPECT_EQ(group->Bodies[0], sim.element<rigidbody>("b1"));
    EXPECT_EQ(group->Bodies[1], sim.element<rigidbody>("b2"));
    // The message quotes the whole list as written.
    EXPECT_NE(sim.log().find("cannot link 'b1 v ghost b2'"), std::string::npos) << sim.log();

    // Only the unknown name now: no 'cannot link' message and one body, so the message above comes
    // with the variable v.
    simtest::simulation clean(bodies + Element("events_owner", "group", "        <[list_pointer][Bodies][b2 ghost]>\n"));
    ASSERT_TRUE(clean.loaded()) << clean.log();
    EXPECT_EQ(clean.log().find("cannot link"), std::string::npos) << clean.log();
    EXPECT_EQ(clean.element<events_owner>("group")->Bodies.count, 1);
}
}  // namespace event_lists_test
