// What the MCDU pages call on the flight management element: the INIT entries with the clearing of
// the flight plan data, the active leg, the closest airports, and the secondary flight plan copied
// from, activated into and deleted beside the navigation object's active route, whose ways that
// object owns.
#include "avionics/flight_management/fms/flight_management_system.h"
#include "flight_management_test_support.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace fms_command_tests
{
using fms = flight_management_system;

// Elevation of the navigation object's airport record. With the terrain flat at 0 it is the value
// the element reports as the nearest field elevation. It is also added to the 500 m
// AccelerationAltitude setting, so the tests expect 650 m.
constexpr float64 kAirportElevation = 150;
// The plan's cruise altitude. It becomes OutputCruiseAltitude on an update made while the route
// counter runs.
constexpr float64 kPlannedCruise = 9000;

using fm_test::navigation_ptr;

// Allocates a waypoint for a route's Ways list to take. The tests never delete what it returns.
zvnav_route_waypoint* Waypoint(const char* name, const zvvector2d& at, uint64 uid)
{
    auto* way = new zvnav_route_waypoint;
    way->Identifier = zvstring(name);
    way->Location = at;
    way->Uid = uid;
    return way;
}

// A start and three waypoints eastwards; the navigation object joins the waypoints by generated
// default ways when it builds the plan.
navigation_ptr Plan()
{
    // A local route handed to zvnavigation::Create. The identifiers and cruise altitude are set
    // afterwards on the navigation object's own plan, not on this local route.
    zvnav_route route;
    fm_test::AppendStart(route, {"RWY09", {30000, 30000}}, {1, 0});
    const char* const names[] = {"ALPHA", "BRAVO", "CHARLIE"};
    // ALPHA, BRAVO and CHARLIE lie 160 m apart east of the start, at x = 30060, 30220 and 30380,
    // with uids 200 to 202. The i % 2 term lifts BRAVO alone 15 m north, so the legs are not all
    // on one line.
    for (int i = 0; i < 3; ++i)
        route.Ways.Append(Waypoint(names[i], {30060.0 + 160.0 * i, 30000.0 + 15.0 * (i % 2)}, 200 + uint64(i)));
    navigation_ptr navigation(zvnavigation::Create(route));
    zvnav_route& plan = navigation->GetRoute();
    plan.Origin.Identifier = zvstring("LFBO");
    plan.Destination.Identifier = zvstring("LFML");
    plan.PlannedCruiseAltitude = kPlannedCruise;
    // Stands in for the field elevations, because the terrain lambda below answers 0 everywhere.
    navigation->airport.Elevation = kAirportElevation;
    return navigation;
}

using instrument_text::Block;
using instrument_text::Line;

// The element in a model, with a navigation object holding the plan unless asked otherwise.
struct pages
{
    // The model text holds a rigidbody, the element pointing at it, and a variable that feeds
    // InputSelectedAltitude. It also sets AccelerationAltitude 500 and ClimbAirspeed 150 for the
    // clearing test to check as left alone.
    explicit pages(bool with_navigation = true)
        : sim(Block("rigidbody", "body") +
              Block("flight_management_system", "fms",
                    Line("pointer", "Body", "body") +
                        Line("zvgetinput<double>", "InputSelectedAltitude", "selected.Output") +
                        Line("float64", "AccelerationAltitude", "500") + Line("float64", "ClimbAirspeed", "150")) +
              Block("variable", "selected"))
    {
        // EXPECT rather than ASSERT because a constructor cannot return early. Tests find a failed
        // load through ready().
        EXPECT_TRUE(sim.loaded()) << sim.log();
        element = sim.element<fms>("fms");
        if (with_navigation && element)
        {
            navigation = Plan();
            // The world keeps only a raw pointer and this struct owns the object. Detach, run by
            // the destructor body before any member is destroyed, clears that pointer.
            sim.world().navigation = navigation.get();
            // Flat terrain at sea level: the airport record stands in for the field elevations.
            sim.world().terrain_height = [](const zvvector3d&) { return 0.0; };
        }
    }
    ~pages() { Detach(); }
    // Copying is deleted because a copy would hand the world's raw pointer and the owned
    // navigation object to two destructors.
    pages(const pages&) = delete;
    pages& operator=(const pages&) = delete;

    void Detach()
    {
        // The world is only reached when the model loaded, so a failed load does not touch it.
        if (sim.loaded())
            sim.world().navigation = nullptr;
    }
    // The navigation object goes first; the element must not need it afterwards.
    void DestroyNavigation()
    {
        Detach();
        navigation.reset();
    }

    // Ready when the element was found and either a navigation object is owned here or the world
    // has none, which covers pages(false).
    bool ready() const { return element && (navigation || !sim.world().navigation); }
    zvnav_route& active() const { return navigation->GetRoute(); }
    // Writes the element's discrete state, the route counter. The tests use 20 for a counter that
    // is running and 0 for one that has run out.
    void Counter(float64 value) { element->SetDiscreteState(&value); }
    // Runs the element's profile update directly, without a simulation step.
    void Update() { element->UpdateProfile(); }
    float64 Out(const std::string& name) const { return sim.value("fms." + name); }
    std::string Text(const std::string& name) const { return sim.text("fms." + name); }

    // Declared before navigation, so members are destroyed in the order navigation, then the model
    // and its element.
    simtest::simulation sim;
    navigation_ptr navigation;
    fms* element = nullptr;
};

// The twelve manual marks that a clear in preflight must reset to 0.
const char* const kManualMarks[] = {
    "OutputTransitionAltitudeManual",        "OutputTransitionLevelManual",
    "OutputAccelerationAltitudeManual",      "OutputEngineOutAccelerationAltitudeManual",
    "OutputThrustReductionAltitudeManual",   "OutputGoAroundAccelerationAltitudeManual",
    "OutputGoAroundEngineOutAccelerationAltitudeManual", "OutputGoAroundThrustReductionAltitudeManual",
    "OutputManagedAirspeedDescentManual",    "OutputManagedMachNumberDescentManual",
    "OutputApproachAirspeedManual",          "OutputCostIndexManual"};

// Entries of every kind that the clearing reaches, or must leave alone.
void EnterEverything(pages& p)
{
    // Each of the eight altitude entries is set to 1200. This raises its manual mark, which the
    // clear must then drop.
    for (const char* action :
         {"SetTransitionAltitude", "SetTransitionLevel", "SetThrustReductionAltitude", "SetAccelerationAltitude",
          "SetEngineOutAccelerationAltitude", "SetGoAroundThrustReductionAltitude", "SetGoAroundAccelerationAltitude",
          "SetGoAroundEngineOutAccelerationAltitude"})
        p.sim.call(std::string("fms.") + action, 1200);
    p.sim.call("fms.SetManagedAirspeedDescent", 140);
    p.sim.call("fms.SetManagedMachNumberDescent", 0.7);
    p.sim.call("fms.SetApproachAirspeed", 70);
    p.sim.call("fms.SetCostIndex", 45);
    p.sim.call("fms.SetPredictToAltitude", 3000);
    p.sim.call("fms.SetDestinationPressure", 101000);
    p.sim.call("fms.SetDestinationTemperature", 290);
    p.sim.call("fms.SetDestinationWindDirection", 1);
    p.sim.call("fms.SetDestinationWindSpeed", 8);
    p.sim.call("fms.SetLandingFlap", 0.4);
    // Set on the element directly. The clear must keep both the value and its manual mark.
    p.element->SetTropoPause(10000);
    // Fields written directly so the clearing test can show that they survive.
    p.element->altitude_constraint = 1234;
    p.element->last_selected_altitude = 777;
    p.element->nearest_field_elevation = 33;
    // Nonzero values for the element's three continuous states, which the clear must set to 0.
    const float64 filters[3] = {2, 90, 91};
    p.element->SetContinuousState(0, filters);
}

// ---- INIT page entries ----

TEST(FlightManagementCommands, ClearInPreflightClearsThePlanDataAndTheUpdatesRefillIt)
{
    // The counter at 20 and one update load the plan before the entries are made.
    pages p;
    ASSERT_TRUE(p.ready());
    p.Counter(20);
    p.Update();
    EnterEverything(p);
    const float64 predict_to = p.Out("OutputPredictToAltitude");
    // The predict-to entry reads back in whole hundreds of feet. 3000 m is 98.4 hundreds of feet,
    // shown as 98 × 30.48 = 2987.04 m.
    ASSERT_EQ(predict_to, 98 * 30.48);

    // Lower-case "clear" in preflight is accepted, and it is kept as the from identifier.
    EXPECT_TRUE(p.element->SetFromIdentifier(zvstring("clear")));

    EXPECT_EQ(p.Out("OutputCostIndex"), -1.0);
    EXPECT_EQ(p.Out("OutputCruiseAltitude"), 0.0);
    EXPECT_EQ(p.Text("OutputFromIdentifier"), "clear");
    EXPECT_EQ(p.Text("OutputToIdentifier"), "");
    EXPECT_EQ(p.Out("OutputInitialClimbSpeed"), 0.0);
    EXPECT_EQ(p.Out("OutputDestinationWindDirection"), -1.0);
    EXPECT_EQ(p.Out("OutputDestinationWindSpeed"), -1.0);
    EXPECT_EQ(p.Out("OutputDestinationPressure"), 0.0);
    EXPECT_EQ(p.Out("OutputDestinationTemperature"), 0.0);
    // The landing flap goes back to π/6 rather than to 0.
    EXPECT_EQ(p.Out("OutputLandingFlap"), zvmath::kPi / 6);
    for (const char* mark : kManualMarks)
        EXPECT_EQ(p.Out(mark), 0.0) << mark;
    EXPECT_EQ(p.Out("OutputRouteAvailable"), 0.0);
    // The 33 entered earlier is replaced by the airport record's 150.
    EXPECT_EQ(p.Out("OutputNearestFieldElevation"), kAirportElevation);
    EXPECT_EQ(p.Out("OutputAccelerationAltitude"), 0.0);
    EXPECT_EQ(p.Out("OutputManagedAirspeedApproach"), 0.0);
    EXPECT_EQ(p.Out("OutputManagedMachNumberCruise"), 0.0);
    EXPECT_EQ(p.Out("OutputAutotuningILSCourse"), 0.0);
    // The clear leaves the speed-limit latch set.
    EXPECT_TRUE(p.element->below_speed_limit);
    float64 filters[3] = {1, 1, 1};
    p.element->GetContinuousState(filters);
    EXPECT_EQ(filters[0], 0.0);
    EXPECT_EQ(filters[1], 0.0);
    EXPECT_EQ(filters[2], 0.0);
    // Left alone: the predict-to altitude, the constraint, the settings, the fuel plan, the
    // tropopause entry.
    EXPECT_EQ(p.Out("OutputPredictToAltitude"), predict_to);
    EXPECT_EQ(p.element->altitude_constraint, 1234.0);
    EXPECT_EQ(p.element->last_selected_altitude, 777.0);
    EXPECT_EQ(p.Out("ClimbAirspeed"), 150.0);
    EXPECT_EQ(p.Out("AccelerationAltitude"), 500.0);
    // The fuel plan keeps the 7800 that the model produced before the clear.
    EXPECT_EQ(p.Out("OutputBlockFuel"), 7800.0);
    EXPECT_EQ(p.Out("OutputTropoPause"), 10000.0);
    EXPECT_EQ(p.Out("OutputTropoPauseManual"), 1.0);

    // The first update takes the plan again, but found no cruise altitude to restore speeds by.
    p.Counter(20);
    // The first update after the clear takes the identifiers, the cruise altitude and 500 + 150 =
    // 650 m back from the plan. The managed approach speed stays 0 until the next update.
    p.Update();
    EXPECT_EQ(p.Text("OutputFromIdentifier"), "LFBO");
    EXPECT_EQ(p.Out("OutputCruiseAltitude"), kPlannedCruise);
    EXPECT_EQ(p.Out("OutputAccelerationAltitude"), 500 + kAirportElevation);
    EXPECT_EQ(p.Out("OutputManagedAirspeedApproach"), 0.0);
    // The second update has a cruise altitude to work from and restores the managed speeds.
    p.Update();
    EXPECT_EQ(p.Out("OutputManagedAirspeedApproach"), 140 * fms::kKnot);
    EXPECT_EQ(p.Out("OutputManagedMachNumberCruise"), 0.75);
    // The active climb speed comes straight from the ClimbAirspeed setting of 150.
    EXPECT_EQ(p.element->active_climb_airspeed, 150.0);
    EXPECT_EQ(p.Out("OutputInitialClimbSpeed"), 0.0);
    // The initial climb speed stays 0 until it is entered. An entry of 80 reads back through
    // fms::RoundToKnots.
    p.sim.call("fms.SetInitialClimbSpeed", 80);
    EXPECT_EQ(p.Out("OutputInitialClimbSpeed"), fms::RoundToKnots(80));
}

// Three refused from-entries: "clear" outside preflight, "CLEAR" in upper case, and an unknown
// "AAAA". An unknown to-entry is refused as well. Every output checked afterwards keeps its value
// from before.
TEST(FlightManagementCommands, FromAndToEntriesThatDoNothingAreRefused)
{
    const struct
    {
        const char* text;
        int32 phase;
    } cases[] = {{"clear", fms::phase_cruise}, {"CLEAR", fms::phase_preflight}, {"AAAA", fms::phase_preflight}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        pages p;
        ASSERT_TRUE(p.ready());
        p.Counter(20);
        p.Update();
        // The phase is set before the cost index, so the cost index entry is made in the phase
        // under test.
        p.sim.call("fms.SetFlightPhase", c.phase);
        p.sim.call("fms.SetCostIndex", 45);
        EXPECT_FALSE(p.element->SetFromIdentifier(zvstring(c.text)));
        EXPECT_FALSE(p.element->SetToIdentifier(zvstring("BBBB")));
        EXPECT_EQ(p.Out("OutputCostIndex"), 45.0);
        EXPECT_EQ(p.Out("OutputCostIndexManual"), 1.0);
        EXPECT_EQ(p.Out("OutputCruiseAltitude"), kPlannedCruise);
        EXPECT_EQ(p.Text("OutputFromIdentifier"), "LFBO");
        EXPECT_EQ(p.Text("OutputToIdentifier"), "LFML");
        EXPECT_EQ(p.Out("OutputInitialClimbSpeed"), 150 * fms::kKnot);
        EXPECT_EQ(p.Out("OutputRouteAvailable"), 1.0);
        EXPECT_EQ(p.Out("OutputAccelerationAltitude"), 500 + kAirportElevation);
    }
}

TEST(FlightManagementCommands, InitEntriesReadBack)
{
    pages p;
    ASSERT_TRUE(p.ready());
    fms& e = *p.element;
    // An empty alternate is accepted and reads back as "NONE".
    EXPECT_TRUE(e.SetAlternateIdentifier(zvstring("")));
    EXPECT_EQ(p.Text("OutputAlternateIdentifier"), "NONE");
    EXPECT_TRUE(e.SetAlternateIdentifier(zvstring("ALT1")));
    EXPECT_EQ(p.Text("OutputAlternateIdentifier"), "ALT1");
    e.SetFlightNumber(zvstring("AB123"));
    EXPECT_EQ(p.Text("OutputFlightNumber"), "AB123");

    // Each entry above 0.5 holds with its mark; 0 clears the mark and the update restores.
    const struct
    {
        const char* what;
        // A pointer to a member function, so one loop drives all three setters.
        void (fms::*set)(float64);
        const char* output;
        float64 entry, restored;
    } temperatures[] = {
        {"cruise air", &fms::SetCruiseAirTemperature, "OutputCruiseAirTemperature", 230, 223.15},
        {"ground air", &fms::SetGroundAirTemperature, "OutputGroundAirTemperature", 300, 288.15},
        {"tropopause", &fms::SetTropoPause, "OutputTropoPause", 10972.8, 11000},
    };
    // An entry of 0 drops the manual mark. The next update then writes the default shown in
    // restored: 223.15 K, 288.15 K or 11000 m.
    for (const auto& t : temperatures)
    {
        SCOPED_TRACE(t.what);
        const std::string manual = std::string(t.output) + "Manual";
        (e.*t.set)(t.entry);
        EXPECT_EQ(p.Out(t.output), t.entry);
        EXPECT_EQ(p.Out(manual), 1.0);
        p.Update();
        EXPECT_EQ(p.Out(t.output), t.entry);
        (e.*t.set)(0);
        EXPECT_EQ(p.Out(manual), 0.0);
        p.Update();
        EXPECT_EQ(p.Out(t.output), t.restored);
    }

    // The cruise altitude holds until an update that has the route.
    e.SetCruiseAltitude(10000);
    EXPECT_EQ(p.Out("OutputCruiseAltitude"), 10000.0);
    // With the counter at 0 the update stops early, so the entered 10000 survives. With the
    // counter at 20 the plan's 9000 replaces it.
    p.Counter(0);
    p.Update();
    EXPECT_EQ(p.Out("OutputCruiseAltitude"), 10000.0);
    p.Counter(20);
    p.Update();
    EXPECT_EQ(p.Out("OutputCruiseAltitude"), kPlannedCruise);

    // An entry of -1 reads back as a cost index of 20.
    e.SetCostIndex(-1);
    EXPECT_EQ(p.Out("OutputCostIndex"), 20.0);
    EXPECT_EQ(e.GetGrossCenterOfGravity(), 0.3);
}

// ---- queries ----

TEST(FlightManagementCommands, ActiveLegIndexFollowsTheGuidanceSegment)
{
    pages p;
    ASSERT_TRUE(p.ready());
    zvnav_route& route = p.active();
    // The start and three waypoints give at least four legs.
    ASSERT_GE(route.Legs.count, 4);
    const int32 last = int32(route.Legs.count - 1);
    zvnav_route_segment* to_third = nullptr;
    zvnav_route_segment* to_last = nullptr;
    // Finds the first segment leading to leg 2 and the first leading to the last leg.
    for (zvnav_route_segment& s : route.Segments)
    {
        if (s.Leg == &route.Legs[2] && !to_third)
            to_third = &s;
        if (s.Leg == &route.Legs[last] && !to_last)
            to_last = &s;
    }
    ASSERT_NE(to_third, nullptr);
    ASSERT_NE(to_last, nullptr);

    route.ActiveSegment = to_third;
    route.GuidanceSegment = to_third;
    // With the counter at 0 the index is 0 whatever the guidance segment is. With it at 20 the
    // guided leg's index appears.
    p.Counter(0);
    EXPECT_EQ(p.element->GetActiveLegIndex(), 0);
    p.Counter(20);
    EXPECT_EQ(p.element->GetActiveLegIndex(), 2);
    // The DIR TO insertion leaves the route as it is.
    const int64 legs = route.Legs.count;
    // A DIR TO to leg 4 changes neither the leg count nor the guidance segment.
    p.element->DirectToLeg(4);
    EXPECT_EQ(route.Legs.count, legs);
    EXPECT_EQ(route.GuidanceSegment, to_third);
    // The first leg at the guided leg's location counts.
    route.GuidanceSegment = to_last;
    EXPECT_EQ(p.element->GetActiveLegIndex(), last);
    // Leg 1 is moved onto the last leg's location. The index becomes 1, because the first leg
    // found at the guided location wins.
    route.Legs[1].Location = route.Legs[last].Location;
    EXPECT_EQ(p.element->GetActiveLegIndex(), 1);
    // A null guidance segment gives 0.
    route.GuidanceSegment = nullptr;
    EXPECT_EQ(p.element->GetActiveLegIndex(), 0);
}

TEST(FlightManagementCommands, ClosestAirportsLieWithinTheRangeNearestFirst)
{
    // Metres per map unit at the aircraft's map position. Dividing metre offsets by it places each
    // airport on the map.
    const float64 unit = zvgeo::MapUnitLength(32768);
    const struct
    {
        const char* what;
        std::vector<zvvector2d> metres;  // east, north of the aircraft
        std::vector<int> order;          // indices into metres, nearest first
        std::vector<float64> bearings;
    } cases[] = {
        {"across the edge", {{431000, 0}, {432500, 0}}, {0}, {0}},
        {"three", {{-200000, 0}, {100000, 0}, {0, 50000}}, {2, 1, 0}, {zvmath::kPi / 2, 0, zvmath::kPi}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pages p;
        ASSERT_TRUE(p.ready());
        p.sim.world().map_position = {32768, 32768};
        uint64 uid = 1;
        for (const zvvector2d& m : c.metres)
        {
            zvnav_airport& airport = p.navigation->records.airports.AppendNew();
            // Uids start at 1, so the airport at index k carries uid k + 1, which the result check
            // relies on.
            airport.Uid = uid++;
            airport.Name = zvstring(("AIRPORT" + std::to_string(uid)).c_str());
            airport.Location = {32768 + m.x / unit, 32768 + m.y / unit};
        }
        const zvslist<zvnav_search_result> found = p.element->FindClosestAirports();
        ASSERT_EQ(found.count, int64(c.order.size()));
        for (size_t i = 0; i < c.order.size(); ++i)
        {
            const zvvector2d& m = c.metres[c.order[i]];
            EXPECT_EQ(found[int64(i)].Uid, uint64(c.order[i] + 1)) << i;
            EXPECT_NEAR(found[int64(i)].Distance, std::hypot(m.x, m.y), 1e-6) << i;
            EXPECT_NEAR(found[int64(i)].Bearing, c.bearings[i], 1e-13) << i;
        }
    }
}

// ---- secondary flight plan ----

bool Within(const zvnav_route_segment* pointer, const zvnav_route& route)
{
    // True for the route's own DirectSegment or for an address inside its Segments storage. A null
    // pointer is rejected.
    return pointer == &route.DirectSegment ||
           (pointer >= route.Segments.items && pointer < route.Segments.items + route.Segments.count);
}

// Every segment pointer of the route points into its own lists (or is null).
void ExpectOwnPointers(const zvnav_route& route)
{
    // Because Within rejects null, the active and guidance segments must be set here. Only the
    // path and leg pointers may be null.
    EXPECT_TRUE(Within(route.ActiveSegment, route));
    EXPECT_TRUE(Within(route.GuidanceSegment, route));
    for (const zvnav_route_path_element& element : route.Path)
        EXPECT_TRUE(!element.Segment || Within(element.Segment, route));
    for (const zvnav_route_segment& s : route.Segments)
        EXPECT_TRUE(!s.Leg || (s.Leg >= route.Legs.items && s.Leg < route.Legs.items + route.Legs.count));
}

void ExpectSameLegs(const zvnav_route& a, const zvnav_route& b)
{
    // An ASSERT inside a helper returns from the helper only. The calling test carries on.
    ASSERT_EQ(a.Legs.count, b.Legs.count);
    for (int64 i = 0; i < a.Legs.count; ++i)
    {
        EXPECT_EQ(a.Legs[i].Identifier, b.Legs[i].Identifier) << i;
        EXPECT_EQ(a.Legs[i].Location.x, b.Legs[i].Location.x) << i;
        EXPECT_EQ(a.Legs[i].Location.y, b.Legs[i].Location.y) << i;
    }
}

// Copies each identifier into a std::string of its own length, so two routes compare by content.
std::vector<std::string> LegNames(const zvnav_route& route)
{
    std::vector<std::string> names;
    for (const zvnav_route_leg& leg : route.Legs)
        names.emplace_back(leg.Identifier.Data(), leg.Identifier.Data() + leg.Identifier.Length());
    return names;
}

// No generated way is both lent out to the route and waiting in the pool, nor twice in the pool.
void ExpectPoolApart(zvnavigation& navigation)
{
    const zvslist<zvnav_route_default*>& pool = navigation.GetWayPool();
    for (int64 i = 0; i < pool.count; ++i)
    {
        // Each pooled way appears once in the pool and nowhere among the active plan's expanded
        // ways.
        EXPECT_EQ(std::count(pool.begin(), pool.end(), pool[i]), 1);
        const zvslist<zvnav_route_way*>& lent = navigation.GetRoute().ExpandedWays;
        EXPECT_EQ(std::find(lent.begin(), lent.end(), pool[i]), lent.end());
    }
}

TEST(FlightManagementCommands, CopyGivesTheSecondaryTheActiveLegsAndSharesTheWays)
{
    pages p;
    ASSERT_TRUE(p.ready());
    zvnav_route& active = p.active();
    ASSERT_GT(active.Segments.count, 2);
    // Segments 1 and 2 are chosen so the copy must point to its own segments at the same indices.
    active.ActiveSegment = &active.Segments[1];
    active.GuidanceSegment = &active.Segments[2];
    // Counts the expanded ways that are not among the route's Ways: the default ways generated by
    // the navigation object.
    const auto generated = [](const zvnav_route& route) {
        return std::count_if(route.ExpandedWays.begin(), route.ExpandedWays.end(), [&](zvnav_route_way* way) {
            return std::find(route.Ways.begin(), route.Ways.end(), way) == route.Ways.end();
        });
    };
    ASSERT_GT(generated(active), 0);

    p.element->CopyActiveRouteToSecondary();
    const zvnav_route& secondary = p.element->GetSecondaryRoute();
    ExpectSameLegs(secondary, active);
    EXPECT_EQ(secondary.Segments.count, active.Segments.count);
    EXPECT_EQ(secondary.GetCruiseAltitude(), kPlannedCruise);
    EXPECT_EQ(secondary.GetOriginIdentifier(), zvstring("LFBO"));
    // The copy holds the same waypoint pointers as the active plan.
    ASSERT_EQ(secondary.Ways.count, active.Ways.count);
    for (int64 i = 0; i < active.Ways.count; ++i)
        EXPECT_EQ(secondary.Ways[i], active.Ways[i]);
    // Every expanded way of the copy is one of the shared Ways, so it holds none of the active
    // plan's generated ways.
    EXPECT_EQ(generated(secondary), 0);
    EXPECT_GT(secondary.ExpandedWays.count, 0);
    ExpectOwnPointers(secondary);
    EXPECT_EQ(secondary.ActiveSegment, &secondary.Segments[1]);
    EXPECT_EQ(secondary.GuidanceSegment, &secondary.Segments[2]);

    // The active plan is rebuilt and the copy stays as it was.
    const std::vector<std::string> copied = LegNames(secondary);
    // Rebuilding the active plan takes generated ways from the pool and returns old ones to it.
    // The copy's legs must not change.
    active.Rebuild();
    ExpectPoolApart(*p.navigation);
    EXPECT_EQ(LegNames(secondary), copied);

    p.element->DeleteSecondaryRoute();
    EXPECT_EQ(secondary.Ways.count, 0);
    EXPECT_EQ(secondary.Legs.count, 0);
    EXPECT_EQ(secondary.GetOriginIdentifier(), zvstring());
    // The delete leaves the active plan's four ways, the start and three waypoints, in place.
    EXPECT_EQ(active.Ways.count, 4);
}

TEST(FlightManagementCommands, ActivatingAnEmptySecondaryEmptiesBoth)
{
    pages p;
    ASSERT_TRUE(p.ready());
    p.element->ActivateSecondaryRoute();
    EXPECT_EQ(p.active().Ways.count, 0);
    EXPECT_EQ(p.active().Legs.count, 0);
    EXPECT_EQ(p.active().GetOriginIdentifier(), zvstring());
    // The emptied active plan still belongs to the navigation object.
    EXPECT_EQ(p.active().Owner, p.navigation.get());
    EXPECT_EQ(p.element->GetSecondaryRoute().Ways.count, 0);
    EXPECT_EQ(p.element->GetSecondaryRoute().Legs.count, 0);
    ExpectPoolApart(*p.navigation);
    // The navigation object is destroyed first, and the element then goes with the pages struct.
    p.DestroyNavigation();
}

TEST(FlightManagementCommands, CopyActivateDeleteThenTheNavigationObjectAndTheElementGo)
{
    const struct
    {
        const char* what;
        bool edit;  // the active plan gains a way between copy and activation
    } cases[] = {{"as copied", false}, {"edited after the copy", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Held in a unique_ptr so that reset ends the element only after DestroyNavigation.
        auto p = std::make_unique<pages>();
        ASSERT_TRUE(p->ready());
        zvnav_route& active = p->active();
        active.ActiveSegment = &active.Segments[1];
        active.GuidanceSegment = &active.Segments[2];
        p->element->CopyActiveRouteToSecondary();
        const std::vector<std::string> copied = LegNames(active);
        if (c.edit)
        {
            // DELTA is added after the copy, so the activation must bring back the copied legs
            // rather than keep the edit.
            active.Ways.Append(Waypoint("DELTA", {30500, 30100}, 900));
            active.Rebuild();
            ASSERT_NE(LegNames(active), copied);
        }

        p->element->ActivateSecondaryRoute();
        EXPECT_EQ(LegNames(active), copied);
        // Four ways again: the edit's fifth way does not survive the activation.
        EXPECT_EQ(active.Ways.count, 4);
        EXPECT_EQ(active.Owner, p->navigation.get());
        ExpectOwnPointers(active);
        EXPECT_EQ(active.ActiveSegment, &active.Segments[1]);
        EXPECT_EQ(active.GuidanceSegment, &active.Segments[2]);
        // The activation leaves the secondary empty.
        EXPECT_EQ(p->element->GetSecondaryRoute().Ways.count, 0);
        EXPECT_EQ(p->element->GetSecondaryRoute().Legs.count, 0);
        ExpectPoolApart(*p->navigation);
        // The activated plan rebuilds from its ways and the pool.
        active.Rebuild();
        EXPECT_EQ(LegNames(active), copied);
        ExpectPoolApart(*p->navigation);

        // A fresh copy is made so the secondary holds shared ways when the navigation object and
        // then the element are destroyed.
        p->element->DeleteSecondaryRoute();
        p->element->CopyActiveRouteToSecondary();
        p->DestroyNavigation();
        p.reset();
    }
}

TEST(FlightManagementCommands, GeneratedWaysOfARebuiltSecondaryGoBackToThePool)
{
    pages p;
    ASSERT_TRUE(p.ready());
    p.element->CopyActiveRouteToSecondary();
    zvnav_route& secondary = p.element->GetSecondaryRoute();
    // The pool's size before the secondary generates ways of its own.
    const int64 pooled = p.navigation->GetWayPool().count;
    secondary.Rebuild();
    const int64 generated = secondary.ExpandedWays.count - 1;  // all but the start
    ASSERT_GT(generated, 0);
    p.element->DeleteSecondaryRoute();
    // A pool already holding enough ways does not grow. For example, with 2 pooled and 3 generated
    // the pool ends at max(2, 3) = 3.
    EXPECT_EQ(p.navigation->GetWayPool().count, std::max<int64>(pooled, generated));
    ExpectPoolApart(*p.navigation);
}

// ---- without a navigation object ----

void ExpectAnswersWithoutNavigation(fms& e)
{
    // Without a navigation object the element answers with an empty route of its own, distinct
    // from the secondary.
    zvnav_route& route = e.GetActiveRoute();
    EXPECT_EQ(route.Ways.count, 0);
    EXPECT_EQ(route.Legs.count, 0);
    EXPECT_NE(&route, &e.GetSecondaryRoute());
    // A page's edit of the stand-in does not last, and its way is not lost.
    route.Ways.Append(Waypoint("ECHO", {1, 1}, 1));
    // The next call returns the same address but empties the route again.
    EXPECT_EQ(&e.GetActiveRoute(), &route);
    EXPECT_EQ(route.Ways.count, 0);
    route.Ways.Append(new zvnav_route_waypoint);  // left for the element's end

    EXPECT_EQ(e.FindClosestAirports().count, 0);
    // Even with the counter at 20, the leg index is 0 without a route.
    const float64 counter = 20;
    e.SetDiscreteState(&counter);
    EXPECT_EQ(e.GetActiveLegIndex(), 0);
    e.CopyActiveRouteToSecondary();
    EXPECT_EQ(e.GetSecondaryRoute().Ways.count, 0);
    EXPECT_EQ(e.GetSecondaryRoute().Legs.count, 0);
    e.ActivateSecondaryRoute();
    e.DeleteSecondaryRoute();
    e.DirectToLeg(3);
    EXPECT_EQ(e.GetGrossCenterOfGravity(), 0.3);
    EXPECT_FALSE(e.SetToIdentifier(zvstring("BBBB")));
    EXPECT_TRUE(e.SetAlternateIdentifier(zvstring("ALT2")));
    e.SetFlightNumber(zvstring("XY9"));
    e.SetCruiseAltitude(7000);
    e.SetCruiseAirTemperature(230);
    e.SetGroundAirTemperature(0);
    e.SetTropoPause(12000);
    e.nearest_field_elevation = 33;
    // Without an airport record the nearest field elevation keeps its entered 33, while the cruise
    // altitude is cleared to 0.
    EXPECT_TRUE(e.SetFromIdentifier(zvstring("clear")));
    EXPECT_EQ(e.OutputNearestFieldElevation(), 33.0);
    EXPECT_EQ(e.OutputCruiseAltitude(), 0.0);
    EXPECT_EQ(e.OutputFromIdentifier(), zvstring("clear"));
}

TEST(FlightManagementCommands, WithoutANavigationObjectEveryCallAnswers)
{
    {
        SCOPED_TRACE("in a model without one");
        pages p(false);
        ASSERT_TRUE(p.ready());
        ExpectAnswersWithoutNavigation(*p.element);
    }
    {
        SCOPED_TRACE("on its own, without an aircraft");
        // Default-constructed outside any model, with no body and no world.
        fms alone;
        ExpectAnswersWithoutNavigation(alone);
    }
}
}  // namespace fms_command_tests
