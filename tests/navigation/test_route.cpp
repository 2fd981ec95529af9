// The route model: empty values, the active-leg accessors, the file forms, copies and moves.
#include "foundation/zv2file.h"
#include "navigation/zvnav_route_ways.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using zvtest::Narrow;

// Exact comparison: the getters are expected to hand back stored values unchanged.
void ExpectPoint(const zvvector2d& p, float64 x, float64 y)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

// Creates an object through the type registry by name; on an unknown name a failed expectation is
// logged and null comes back. The caller owns the object.
template <typename T>
T* Make(const char* type_name)
{
    zvtyped_pointer made = T::StaticTypeInfo()->CreateObjectByName(zvstring(type_name));
    EXPECT_NE(made.object, nullptr) << type_name;
    return static_cast<T*>(made.object);
}

// Owns the ways of a route for the test's lifetime, as the navigation object would.
struct way_owner
{
    zvnav_route* route;
    // Declared after the route, the owner is destroyed first and frees the ways while the route
    // still lists them; the route does not free them itself, as the copy test's manual deletes
    // show.
    ~way_owner() { route->DeleteWays(); }
};

// A plan with one way of each kind that files hold, every registered value set.
void FillPlan(zvnav_route& route)
{
    // Fractional coordinates check that both file forms keep non-integer values exactly.
    route.Origin.Identifier = zvstring("EGLL");
    route.Origin.Location = {32700.5, 43000.25};
    route.Origin.Uid = 11;
    route.Destination.Identifier = zvstring("LFPG");
    route.Destination.Location = {32900.75, 42500.5};
    route.Destination.Uid = 12;

    auto* start = new zvnav_route_start;
    start->Identifier = zvstring("gate");
    start->Location = {32701, 43001};
    start->Uid = 100;
    start->Direction = {0, 1};
    start->Altitude = {10, 20};
    auto* departure = new zvnav_route_departure;
    departure->Identifier = zvstring("27R");
    departure->Location = {32702, 43002};
    departure->Uid = 200;
    departure->Direction = {-1, 0};
    departure->Elevation = 25.5;
    auto* waypoint = new zvnav_route_waypoint;
    waypoint->Identifier = zvstring("BIG");
    waypoint->Location = {32750, 42900};
    waypoint->Uid = 300;
    waypoint->NavaidFrequency = 115100000;
    // Uses all 16 hex digits, so any narrowing of the 64-bit uid would show after a round trip.
    waypoint->NavaidUid = 0x123456789abcdef0ull;
    waypoint->Altitude = {3000, 6000};
    auto* holding = new zvnav_route_holding;
    holding->Identifier = zvstring("HOLD");
    holding->Location = {32800, 42800};
    holding->Uid = 400;
    holding->Direction = {0.6, -0.8};
    auto* approach = new zvnav_route_approach;
    approach->Identifier = zvstring("09L");
    approach->Location = {32900, 42500};
    approach->Uid = 500;
    approach->Direction = {1, 0};
    approach->Elevation = 119;
    approach->NavaidFrequency = 110700000;
    approach->NavaidUid = 77;
    // Order matters: the round-trip test reads Ways[2] as the waypoint and Ways[4] as the
    // approach.
    for (zvnav_route_way* way : std::initializer_list<zvnav_route_way*>{start, departure, waypoint, holding, approach})
        route.Ways.Append(way);
}

zvnav_route ReadTextRoute(const zvstring& text)
{
    // The loaded ways belong to whoever receives the route; callers attach a way_owner.
    zvnav_route loaded;
    zvlink_context context;
    EXPECT_TRUE(zv2file::ReadText(text, {zvnav_route::StaticTypeInfo(), &loaded}, context));
    return loaded;
}

// A route with legs, segments and a path that point at each other, and guidance state set.
void FillComputed(zvnav_route& route)
{
    // Three legs LEGA, LEGB and LEGC with DistanceToGo 0, 10 and 20.
    for (int i = 0; i < 3; ++i)
    {
        zvnav_route_leg& leg = route.Legs.AppendNew();
        leg.Identifier = zvstring("LEG") + zvstring(char('A' + i));
        leg.Location = {1000.0 + i, 2000.0 + i};
        leg.DistanceToGo = 10.0 * i;
    }
    for (int i = 0; i < 3; ++i)
    {
        // Addresses are taken only after all three legs exist, since further appends may move the
        // items.
        route.Legs[i].Previous = i ? &route.Legs[i - 1] : nullptr;
        zvnav_route_segment& segment = route.Segments.AppendNew();
        segment.Uid = uint64(i);
        segment.Kind = zvstring("track");
        segment.Leg = &route.Legs[i];
    }
    for (int i = 0; i < 3; ++i)
    {
        zvnav_route_path_element& element = route.Path.AppendNew();
        element.Segment = &route.Segments[i];
        element.Length = 5.0 * i;
    }
    // The fourth element points at the route's own DirectSegment, so a copy must redirect it to
    // the copy's member rather than keep the source's address.
    route.Path.AppendNew().Segment = &route.DirectSegment;
    // Active segment 1 and guidance segment 2: the active-leg accessors read the guidance leg,
    // giving LEGC and 20.
    route.ActiveSegment = &route.Segments[1];
    route.GuidanceSegment = &route.Segments[2];
    route.PlannedCruiseAltitude = 9000;
    route.CrossTrackDistance = 42;
    // A plain field, to show copies carry more than the lists.
    route.SpareText1 = zvstring("carried");
}

// Every internal pointer of the route lies in its own lists.
void ExpectSelfContained(zvnav_route& route)
{
    // Addresses are compared against this route's own lists, so any pointer left into another
    // route fails.
    ASSERT_EQ(route.Legs.count, 3);
    EXPECT_EQ(route.Legs[0].Previous, nullptr);
    EXPECT_EQ(route.Legs[1].Previous, &route.Legs[0]);
    EXPECT_EQ(route.Legs[2].Previous, &route.Legs[1]);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(route.Segments[i].Leg, &route.Legs[i]);
        EXPECT_EQ(route.Path[i].Segment, &route.Segments[i]);
    }
    EXPECT_EQ(route.Path[3].Segment, &route.DirectSegment);
    EXPECT_EQ(route.ActiveSegment, &route.Segments[1]);
    EXPECT_EQ(route.GuidanceSegment, &route.Segments[2]);
    EXPECT_EQ(Narrow(route.GetActiveLegName()), "LEGC");
    EXPECT_EQ(route.GetActiveLegDistance(), 20.0);
    EXPECT_EQ(route.GetCruiseAltitude(), 9000.0);
    EXPECT_EQ(route.GetCrossTrackDistance(), 42.0);
    EXPECT_EQ(Narrow(route.SpareText1), "carried");
}
}  // namespace

TEST(Route, EmptyRouteGivesTheEmptyValues)
{
    zvnav_route route;
    zvvector2d p{5, 5};
    // p starts at (5, 5), so the zeros prove the getters write even for an empty route.
    route.GetLastLegLocation(p);
    ExpectPoint(p, 0, 0);
    route.GetLastLegDirection(p);
    // The default direction is +x.
    ExpectPoint(p, 1, 0);
    route.GetLastWayLocation(p);
    ExpectPoint(p, 0, 0);
    route.GetActiveLegLocation(p);
    ExpectPoint(p, 0, 0);
    EXPECT_EQ(route.GetLastLegNavaidFrequency(), 0.0);
    EXPECT_EQ(Narrow(route.GetLastLegName()), "");
    EXPECT_EQ(Narrow(route.GetFirstLegName()), "");
    EXPECT_EQ(Narrow(route.GetActiveLegName()), "");
    EXPECT_TRUE(route.IsEmpty());
    EXPECT_FALSE(route.HasApproach());
    EXPECT_FALSE(route.HasActiveSegment());
    // The segment getters fall back to DirectSegment, while the raw guidance pointer stays null.
    EXPECT_EQ(route.GetActiveSegment(), &route.DirectSegment);
    EXPECT_EQ(route.GetGuidanceSegment(), &route.DirectSegment);
    EXPECT_EQ(route.GetGuidanceSegmentPointer(), nullptr);
    EXPECT_EQ(route.GetCruiseAltitude(), 0.0);
    EXPECT_EQ(route.GetCrossTrackDistance(), 0.0);
    EXPECT_EQ(route.GetActiveLegDistance(), 0.0);
    EXPECT_EQ(route.GetPath().count, 0);
    // Default planning values of a new route.
    EXPECT_EQ(route.CruiseAltitude, 10668.0);
    EXPECT_EQ(route.CruiseSpeed, 144.0);
    EXPECT_EQ(route.TerminalSpeed, 72.0);
    EXPECT_EQ(route.ClimbGradient, 0.08229);
    EXPECT_EQ(route.DescentGradient, 0.04937);
    EXPECT_EQ(route.DirectSegment.SpeedLimit, 1000.0);
    EXPECT_EQ(route.DirectSegment.MaxAltitude, 0.0);
}

TEST(Route, LastLegAndWayGettersReadTheEnds)
{
    zvnav_route route;
    way_owner owner{&route};
    FillPlan(route);
    // Legs appended by hand, without building: the getters only read the ends of the lists.
    zvnav_route_leg& first = route.Legs.AppendNew();
    first.Identifier = zvstring("FIRST");
    zvnav_route_leg& last = route.Legs.AppendNew();
    last.Identifier = zvstring("LAST");
    last.Location = {3, 4};
    last.Direction = {0, -1};
    last.NavaidFrequency = 113900000;
    zvvector2d p;
    route.GetLastLegLocation(p);
    ExpectPoint(p, 3, 4);
    route.GetLastLegDirection(p);
    ExpectPoint(p, 0, -1);
    route.GetLastWayLocation(p);
    // The last way is the approach, so this differs from the destination airport's location.
    ExpectPoint(p, 32900, 42500);
    EXPECT_EQ(route.GetLastLegNavaidFrequency(), 113900000.0);
    EXPECT_EQ(Narrow(route.GetFirstLegName()), "FIRST");
    EXPECT_EQ(Narrow(route.GetLastLegName()), "LAST");
    EXPECT_EQ(Narrow(route.GetOriginIdentifier()), "EGLL");
    EXPECT_EQ(Narrow(route.GetDestinationIdentifier()), "LFPG");
    EXPECT_FALSE(route.IsEmpty());
    // True because the plan holds an approach way.
    EXPECT_TRUE(route.HasApproach());
}

TEST(Route, ActiveLegNeedsAnActiveSegmentButTheDistanceDoesNot)
{
    zvnav_route route;
    zvnav_route_leg& leg = route.Legs.AppendNew();
    leg.Identifier = zvstring("WPT");
    leg.Location = {7, 8};
    leg.DistanceToGo = 1234.5;
    zvnav_route_segment& guiding = route.Segments.AppendNew();
    guiding.Leg = &leg;
    guiding.Uid = 0;
    zvnav_route_segment& other = route.Segments.AppendNew();
    other.Uid = 1;
    route.GuidanceSegment = &guiding;

    // Filled with 9s, so the zeros below show the location is written even with no active segment.
    zvvector2d p{9, 9};
    route.GetActiveLegLocation(p);
    ExpectPoint(p, 0, 0);
    EXPECT_EQ(Narrow(route.GetActiveLegName()), "");
    // The distance reads the guidance leg even though no segment is active.
    EXPECT_EQ(route.GetActiveLegDistance(), 1234.5);
    // With no active segment no uid matches, not even 0, which the guidance segment carries.
    EXPECT_FALSE(route.IsActiveSegmentUid(0));
    EXPECT_EQ(route.GetGuidanceSegmentPointer(), &guiding);
    // GetActiveSegment falls back to DirectSegment while ActiveSegment is null.
    EXPECT_EQ(route.GetActiveSegment(), &route.DirectSegment);

    // The name and location come from the guidance segment's leg, not the active segment's.
    route.ActiveSegment = &other;
    EXPECT_TRUE(route.HasActiveSegment());
    EXPECT_TRUE(route.IsActiveSegmentUid(1));
    EXPECT_FALSE(route.IsActiveSegmentUid(0));
    EXPECT_EQ(Narrow(route.GetActiveLegName()), "WPT");
    route.GetActiveLegLocation(p);
    ExpectPoint(p, 7, 8);

    // Without a guidance segment the direct segment, which leads to no leg, stands in.
    route.GuidanceSegment = nullptr;
    EXPECT_EQ(Narrow(route.GetActiveLegName()), "");
    EXPECT_EQ(route.GetActiveLegDistance(), 0.0);
    // Giving the direct segment a leg makes it supply both the name and the distance.
    route.DirectSegment.Leg = &leg;
    EXPECT_EQ(Narrow(route.GetActiveLegName()), "WPT");
    EXPECT_EQ(route.GetActiveLegDistance(), 1234.5);
}

TEST(Route, PlanRoundTripsInTextAndBinary)
{
    zvnav_route route;
    way_owner owner{&route};
    FillPlan(route);
    // In the text form each entry names its type, then its property, then its value, each in
    // brackets.
    const zvstring text = zv2file::WriteText(zvnav_route::StaticTypeInfo(), &route);
    const std::string narrow = Narrow(text);
    EXPECT_NE(narrow.find("<[pointer_list_zvnav_route_way][Ways][]"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("<[zvnav_route_airport][Origin][]"), std::string::npos) << narrow;
    // Properties in registration order: a start lists Direction before Altitude.
    EXPECT_LT(narrow.find("[Direction][0 1]"), narrow.find("[Altitude][10 20]")) << narrow;

    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, zvnav_route::StaticTypeInfo(), &route);
    zvnav_route from_binary;
    way_owner binary_owner{&from_binary};
    // The binary read takes no link context; the text read does.
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {zvnav_route::StaticTypeInfo(), &from_binary}));
    zvnav_route from_text = ReadTextRoute(text);
    way_owner text_owner{&from_text};

    for (zvnav_route* loaded : {&from_text, &from_binary})
    {
        // Writing a loaded route gives the original text back, so both readers keep every written
        // property.
        EXPECT_EQ(Narrow(zv2file::WriteText(zvnav_route::StaticTypeInfo(), loaded)), narrow);
        ASSERT_EQ(loaded->Ways.count, 5);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(loaded->Ways[i]->GetTypeInfo(), route.Ways[i]->GetTypeInfo()) << i;
            // Loaded ways are new objects of the same type, not the source's pointers.
            EXPECT_NE(loaded->Ways[i], route.Ways[i]);
        }
        EXPECT_EQ(loaded->Origin.Uid, 11u);
        EXPECT_EQ(loaded->Destination.Location.x, 32900.75);
        auto* waypoint = static_cast<zvnav_route_waypoint*>(loaded->Ways[2]);
        EXPECT_EQ(waypoint->NavaidUid, 0x123456789abcdef0ull);
        EXPECT_EQ(waypoint->Altitude.y, 6000.0);
        auto* approach = static_cast<zvnav_route_approach*>(loaded->Ways[4]);
        EXPECT_EQ(Narrow(approach->Identifier), "09L");
        EXPECT_EQ(approach->Elevation, 119.0);
        EXPECT_TRUE(loaded->HasApproach());
    }
}

TEST(Route, WaysListCreatesByNameAndFindsByIdentifier)
{
    zvnav_route route;
    way_owner owner{&route};
    zv2propertyinfo* ways = zvnav_route::StaticTypeInfo()->FindProperty(zvstring("Ways"));
    ASSERT_NE(ways, nullptr);
    EXPECT_EQ(Narrow(ways->GetTypeName()), "pointer_list_zvnav_route_way");
    const zvtyped_pointer made = ways->AppendNamed(&route, zvstring("zvnav_route_holding"), zvstring("H1"));
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(made.type, zvnav_route_holding::StaticTypeInfo());
    // Both the zvnav_route_default name and an unregistered name give null, and the count of 1
    // below shows neither appended anything.
    EXPECT_EQ(ways->AppendNamed(&route, zvstring("zvnav_route_default"), zvstring("X")).object, nullptr);
    EXPECT_EQ(ways->AppendNamed(&route, zvstring("no_such_way"), zvstring("X")).object, nullptr);
    ASSERT_EQ(route.Ways.count, 1);
    // Elements are found by the identifier given to AppendNamed; an unmatched or empty identifier
    // gives null.
    EXPECT_EQ(ways->FindElement(&route, zvstring("H1")).object, made.object);
    EXPECT_EQ(ways->FindElement(&route, zvstring("H2")).object, nullptr);
    EXPECT_EQ(ways->FindElement(&route, zvstring()).object, nullptr);
}

// A way that counts its live instances.
class route_test_counted_way : public zvnav_route_way
{
    ZV_DECLARE_TYPE(route_test_counted_way)
public:
    route_test_counted_way() { ++live; }
    ~route_test_counted_way() override { --live; }
    // Live instances across the test, so a way leaked or freed twice shows in the count.
    static inline int live = 0;
};

// Registered under the way base so text files can create it by name.
ZV_REGISTER_TYPE(route_test_counted_way, zvnav_route_way, zv_no_properties)

TEST(Route, WaysNamedTwiceKeepOnlyTheSecondList)
{
    // One way entry in the text form; the route below lists Ways twice, first with two of these,
    // then with one.
    const std::string way = "<[route_test_counted_way][][0]\n<[string8][Identifier][W]>\n>\n";
    const std::string text = "<[file][][]\n<[zvnav_route][][]\n<[pointer_list_zvnav_route_way][Ways][]\n" + way +
                             way + ">\n<[pointer_list_zvnav_route_way][Ways][]\n" + way + ">\n>\n>\n";
    {
        zvnav_route route;
        way_owner owner{&route};
        zvlink_context context;
        ASSERT_TRUE(zv2file::ReadText(zvstring(text.c_str()), {zvnav_route::StaticTypeInfo(), &route}, context));
        // Only the second list survives, and the live count of 1 shows the first list's two ways
        // were deleted, not leaked.
        EXPECT_EQ(route.Ways.count, 1);
        EXPECT_EQ(route_test_counted_way::live, 1);
    }
    // The owner's DeleteWays freed the last one.
    EXPECT_EQ(route_test_counted_way::live, 0);
}

TEST(Route, ConfigurationCreatedByNameHoldsAnEmptyDefaultRoute)
{
    // Created through the registry, as a file reader would.
    zvnavigation_config* config = Make<zvnavigation_config>("zvnavigation_config");
    ASSERT_NE(config, nullptr);
    std::unique_ptr<zvnavigation_config> owned(config);
    EXPECT_TRUE(config->Route.IsEmpty());
    // Owner is null here, while a route inside a navigation object points back at that object.
    EXPECT_EQ(config->Route.Owner, nullptr);
    EXPECT_EQ(config->Route.CruiseAltitude, 10668.0);
    EXPECT_EQ(config->Route.DescentGradient, 0.04937);
    EXPECT_EQ(config->Route.DirectSegment.EntrySpeedLimit, 1000.0);
    EXPECT_EQ(config->Route.Origin.GetTypeInfo(), zvnav_route_airport::StaticTypeInfo());

    // A configuration file fills the nested route.
    zvnav_route plan;
    way_owner plan_owner{&plan};
    FillPlan(plan);
    zvnavigation_config source;
    // Copy assignment shares the plan's way pointers.
    source.Route = plan;
    source.Route.Ways.Clear();  // shared with plan, which owns them
    // Only the approach way goes into the file, which is why the read route holds one way and
    // HasApproach is true.
    source.Route.Ways.Append(plan.Ways[4]);
    const zvstring text = zv2file::WriteText(zvnavigation_config::StaticTypeInfo(), &source);
    zvlink_context context;
    // Reading into config replaces its default route with the file's.
    ASSERT_TRUE(zv2file::ReadText(text, {zvnavigation_config::StaticTypeInfo(), config}, context));
    // The ways read from the file are new objects, owned from here on.
    way_owner config_owner{&config->Route};
    ASSERT_EQ(config->Route.Ways.count, 1);
    EXPECT_TRUE(config->Route.HasApproach());
    EXPECT_EQ(Narrow(config->Route.GetOriginIdentifier()), "EGLL");
}

TEST(Route, CopyIsSelfContainedAndSharesTheWays)
{
    // Held by pointer so the source can be destroyed before the checks.
    auto source = std::make_unique<zvnav_route>();
    FillPlan(*source);
    FillComputed(*source);
    // Kept to compare the copies' ways and to delete them once at the end; source and both copies
    // share these pointers.
    zvslist<zvnav_route_way*> ways = source->Ways;

    zvnav_route copied(*source);
    zvnav_route assigned;
    assigned.Legs.AppendNew();  // replaced whole
    assigned = *source;
    source.reset();  // the copies must not read the source any more

    for (zvnav_route* copy : {&copied, &assigned})
    {
        ExpectSelfContained(*copy);
        ASSERT_EQ(copy->Ways.count, ways.count);
        for (int64 i = 0; i < ways.count; ++i)
            EXPECT_EQ(copy->Ways[i], ways[i]);
        EXPECT_EQ(Narrow(copy->GetOriginIdentifier()), "EGLL");
    }
    // No way_owner here: the ways are shared by both copies, so they are deleted exactly once by
    // hand.
    for (zvnav_route_way* way : ways)
        delete way;
}

TEST(Route, MoveTakesTheListsAndSelfAssignmentChangesNothing)
{
    zvnav_route source;
    FillPlan(source);
    FillComputed(source);
    // The legs buffer, to check that a move hands it over instead of copying.
    zvnav_route_leg* legs = source.Legs.items;

    zvnav_route moved(std::move(source));
    way_owner owner{&moved};
    // The source is left with empty lists and no active segment, so only moved owns the ways.
    EXPECT_EQ(source.Ways.count, 0);
    EXPECT_EQ(source.Legs.count, 0);
    EXPECT_EQ(source.Segments.count, 0);
    EXPECT_EQ(source.Path.count, 0);
    EXPECT_EQ(source.ActiveSegment, nullptr);
    EXPECT_EQ(moved.Legs.items, legs);
    EXPECT_EQ(moved.Ways.count, 5);
    ExpectSelfContained(moved);

    // Through a reference, so the assignment copies the route onto itself; the buffer and counts
    // must stay as they were.
    zvnav_route& same = moved;
    moved = same;
    ExpectSelfContained(moved);
    EXPECT_EQ(moved.Legs.items, legs);
    EXPECT_EQ(moved.Ways.count, 5);
}

TEST(Route, LegAndSegmentCopiesKeepEveryMember)
{
    zvnav_route_segment segment;
    segment.Kind = zvstring("track");
    segment.Mode = zvstring("capture");
    segment.PlannedSpeed = 120;
    // A spare value, to check copies keep even unused members.
    segment.SpareValues[2] = 9;
    zvnav_route_segment copy(segment);
    EXPECT_EQ(Narrow(copy.Mode), "capture");
    EXPECT_EQ(copy.SpareValues[2], 9u);
    zvnav_route_segment assigned;
    assigned = segment;
    EXPECT_EQ(Narrow(assigned.Kind), "track");
    EXPECT_EQ(assigned.PlannedSpeed, 120.0);
    zvnav_route_segment taken(std::move(segment));
    EXPECT_EQ(Narrow(taken.Kind), "track");
    // A move leaves the source's strings empty.
    EXPECT_TRUE(segment.Kind.IsEmpty());
    EXPECT_TRUE(segment.Mode.IsEmpty());

    zvnav_route_leg leg;
    // Leg defaults.
    EXPECT_EQ(leg.Direction.x, 1.0);
    EXPECT_EQ(leg.MaxAltitude, 100000.0);
    EXPECT_EQ(leg.SpeedLimit, 1000.0);
    leg.Identifier = zvstring("ABC");
    leg.Kind = zvstring("start");
    leg.PlannedAltitude = 3;
    const zvnav_route_leg leg_copy(leg);
    EXPECT_EQ(Narrow(leg_copy.Identifier), "ABC");
    EXPECT_EQ(Narrow(leg_copy.Kind), "start");
    EXPECT_EQ(leg_copy.PlannedAltitude, 3.0);
}

TEST(Route, ConnectionListAssignment)
{
    zvslist<zvnav_route_connection> source;
    for (int i = 0; i < 5; ++i)
        source.AppendNew().ExtraCost = i;
    // Assigning a list to itself keeps its five elements.
    zvnav_route_way::AssignConnectionList(source, source);
    ASSERT_EQ(source.count, 5);
    EXPECT_EQ(source[4].ExtraCost, 4.0);

    zvslist<zvnav_route_connection> target;
    target.AppendNew();
    // Below 5, so the next assignment has to grow the target.
    ASSERT_LT(target.capacity, 5u);
    zvnav_route_way::AssignConnectionList(target, source);
    // It grows to exactly the source's count.
    EXPECT_EQ(target.capacity, 5u);
    ASSERT_EQ(target.count, 5);
    EXPECT_EQ(target[3].ExtraCost, 3.0);
    // Elements carry every member, including the default MaxAltitude of the source's elements.
    EXPECT_EQ(target[3].MaxAltitude, 100000.0);

    // Copying a way copies its option lists.
    zvnav_route_approach approach;
    approach.Location = {32768, 32768};
    approach.Direction = {1, 0};
    // Building gives three entry options and one exit option; the copy must carry both lists.
    approach.BuildConnections();
    zvnav_route_approach other;
    other = approach;
    ASSERT_EQ(other.EntryOptions.count, 3);
    EXPECT_EQ(other.EntryOptions[2].Location.y, approach.EntryOptions[2].Location.y);
    EXPECT_EQ(other.ExitOptions.count, 1);
}
