// The A320 MCDU's F-PLN, secondary F-PLN and DIR TO pages on a unit in a loaded model: the flight
// management element reads a navigation object whose legs, segments and guidance the test writes.
#include "avionics/flight_management/fms/flight_management_system.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_direct_to.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_flight_plan.h"
#include "flight_management_test_support.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace flight_plan_test
{
using instrument_text::Block;
using instrument_text::Line;
using fpln_page = mcdu_a320_page_flight_plan;
using dir_to_page = mcdu_a320_page_direct_to;

// Cruise altitude in metres (10668 m is 35000 ft), also the bound in the constraint cases: a
// maximum of kCruise - 1 gets a mark and a maximum of kCruise does not.
constexpr float64 kCruise = 10668;
// Metres per nautical mile, so that 123 * kNauticalMile shows as "123" in the destination line's
// distance column.
constexpr float64 kNauticalMile = 1852;
const std::string kDegree = "\xB0";
// The end-of-plan and no-alternate lines that the F-PLN page draws after its last leg.
const std::string kEnd = "------END OF F-PLN------";
const std::string kNoAlternate = "------NO ALTN F-PLN-----";

// What the test writes into one leg; the legs lie at distinct places so the active leg index can
// find them.
struct leg_row
{
    std::string identifier;
    // The kind picks the course prefix on the page: "track" gives TRK, "start" gives BRG,
    // "heading" gives HDG, and other kinds get none.
    const char* kind = "track";
    zvvector2d direction{1, 0};
    float64 time = 0;
    // Speed is in metres per second and altitude in metres: 128.6111 m/s shows as 250 and 3048 m
    // as 10000.
    float64 speed = 0;
    float64 altitude = 0;
    // These defaults (limit 1000, altitude range 0..100000) draw no constraint mark, as the first
    // case of ConstraintMarksFollowTheLimits shows.
    float64 speed_limit = 1000;
    float64 min_altitude = 0;
    float64 max_altitude = 100000;
};

// Legs and one segment per leg; the active and guidance segments lead to leg `active` (none below
// 0). The old lists are freed, so a page that kept an index into them reads freed memory.
void WriteRoute(zvnav_route& route, const std::vector<leg_row>& rows, int active)
{
    // Both pointers are cleared before the lists are released, so neither points into freed
    // storage even when `active` is below 0.
    route.ActiveSegment = nullptr;
    route.GuidanceSegment = nullptr;
    route.Segments.Release();
    route.Legs.Release();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const leg_row& row = rows[i];
        zvnav_route_leg& leg = route.Legs.AppendNew();
        leg.Identifier = zvstring(row.identifier.c_str());
        leg.Kind = zvstring(row.kind);
        // Only x grows with i, so every leg has its own place for the active leg index to find.
        leg.Location = {1000.0 + float64(i), 2000.0};
        leg.Direction = row.direction;
        leg.PredictedTime = row.time;
        leg.PlannedSpeed = row.speed;
        leg.PlannedAltitude = row.altitude;
        leg.SpeedLimit = row.speed_limit;
        leg.MinAltitude = row.min_altitude;
        leg.MaxAltitude = row.max_altitude;
    }
    // Segments are built only after every leg is appended, so no later append to Legs follows the
    // taking of &leg. Segment i points to leg i and copies its kind.
    for (zvnav_route_leg& leg : route.Legs)
    {
        zvnav_route_segment& segment = route.Segments.AppendNew();
        segment.Leg = &leg;
        segment.Kind = leg.Kind;
    }
    // Example: six legs with active 3 make segment 3 both active and guidance, and the element
    // then reports active leg index 3.
    if (active >= 0)
    {
        route.ActiveSegment = &route.Segments[active];
        route.GuidanceSegment = route.ActiveSegment;
    }
}

// Legs named "P0", "P1", ... going east.
std::vector<leg_row> Points(int count)
{
    std::vector<leg_row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({.identifier = "P" + std::to_string(i)});
    return rows;
}

using fm_test::Blanks;
// Styles(c, n) builds an n-character style string for comparison with Style(row); Glyphs packs two
// raw characters that some rows draw.
constexpr auto& Styles = fm_test::Repeat;
std::string Glyphs(char a, char b) { return std::string{a, b}; }

// A unit with the three pages, the F-PLN page shown first, and the flight management element they
// read (unless unlinked).
std::string Description(bool linked)
{
    // Unlinked pages get no pointer line, so they are never given the element.
    const std::string link = linked ? Line("pointer", "FlightManagementSystem", "fms") : "";
    // The Pages list order puts fpln first, which makes it the page shown after loading.
    return Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "fpln sec_fpln dir_to")) +
           Block("mcdu_a320_page_flight_plan", "fpln", link) +
           Block("mcdu_a320_page_secondary_flight_plan", "sec_fpln", link) +
           Block("mcdu_a320_page_direct_to", "dir_to", link) + Block("flight_management_system", "fms");
}

class McduFlightPlan : public ::testing::Test, public fm_test::mcdu_screen
{
protected:
    void Load(bool linked = true)
    {
        sim = std::make_unique<simtest::simulation>(Description(linked));
        ASSERT_TRUE(sim->loaded()) << sim->log();
        Use(sim.get());
        fms = sim->element<flight_management_system>("fms");
        ASSERT_NE(fms, nullptr);
        // The navigation object starts from an empty route; Active() returns its route, which each
        // test then overwrites through WriteRoute.
        zvnav_route empty;
        navigation.reset(zvnavigation::Create(empty));
        ASSERT_NE(navigation, nullptr);
        sim->world().navigation = navigation.get();
        // Flat terrain of height 0 everywhere.
        sim->world().terrain_height = [](const zvvector3d&) { return 0.0; };
        zvnav_route& route = Active();
        route.Origin.Identifier = zvstring("AAAA");
        route.Destination.Identifier = zvstring("BBBB");
        route.PlannedCruiseAltitude = kCruise;
        // Sets the element's discrete state to 20. Tests lower it to 0 together with clearing the
        // active segment to get a plan with no route.
        Counter(20);
    }

    // Members are destroyed in reverse declaration order (fms, sim, then navigation), so the model
    // is destroyed while the navigation object still exists but is no longer referenced by the
    // world.
    void TearDown() override
    {
        // The navigation object goes before the model.
        if (sim && sim->loaded())
            sim->world().navigation = nullptr;
    }

    zvnav_route& Active() { return navigation->GetRoute(); }
    void Counter(float64 value) { fms->SetDiscreteState(&value); }
    fpln_page& FlightPlan() { return *sim->element<fpln_page>("fpln"); }
    dir_to_page& DirectTo() { return *sim->element<dir_to_page>("dir_to"); }
    // Types the text into an empty scratchpad and presses the key ("LineSelect0Left", "Up" ...).
    void Press(const std::string& key, const std::string& typed = "") { Enter(typed, key); }
    // The F-PLN page's scroll as published through the model, so it can be read straight after a
    // key press without a step.
    float64 Scroll() { return sim->value("fpln.OutputScroll"); }

    // Declared first so it is destroyed after sim.
    fm_test::navigation_ptr navigation;
    std::unique_ptr<simtest::simulation> sim;
    flight_management_system* fms = nullptr;
};

// Runway start, then a constrained track leg: the TO point with its 250 kt and 10000 ft limits.
std::vector<leg_row> TwoLegs()
{
    // Worked values: 72.0222 m/s * 3600 / 1852 = 140 kt and 609.6 m = 2000 ft; 128.6111 m/s = 250
    // kt and 3048 m = 10000 ft. The limit of 128.6 and the maximum of 3048 lie below the cruise
    // figures, which draws the stars. A time of 95000 s is 26 h 23 min, shown as "2623"; 90 s is
    // 1.5 min, shown as "0002".
    return {{.identifier = "RWY25L",
             .kind = "start",
             .direction = {0, 1},
             .time = 90,
             .speed = 72.02222222222223,
             .altitude = 609.6},
            {.identifier = "CCC",
             .kind = "track",
             .direction = {1, 0},
             .time = 95000,
             .speed = 128.61111111111111,
             .altitude = 3048,
             .speed_limit = 128.6,
             .max_altitude = 3048}};
}

// ---- types ----

TEST_F(McduFlightPlan, PagesTakeTheirIdentifiersAndTitles)
{
    Load();
    // Only the secondary and DIR TO pages carry a header; the F-PLN header is empty.
    const struct
    {
        control_display_page* page;
        const char* identifier;
        const char* header;
    } cases[] = {
        {&FlightPlan(), "fpln", ""},
        {sim->element<control_display_page>("sec_fpln"), "sec_fpln", "               SEC"},
        {&DirectTo(), "dir_to", "         DIR TO"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        ASSERT_NE(c.page, nullptr);
        EXPECT_EQ(zvtest::Narrow(c.page->Identifier), c.identifier);
        EXPECT_EQ(zvtest::Narrow(c.page->HeaderText), c.header);
        EXPECT_EQ(c.page->HeaderStyle, 0);
    }
    EXPECT_EQ(FlightPlan().FlightManagementSystem, fms);
    EXPECT_EQ(DirectTo().FlightManagementSystem, fms);
    // Before any line key is pressed, the DIR TO page holds no leg and no mode, both -1.
    EXPECT_EQ(DirectTo().SelectedLeg, -1);
    EXPECT_EQ(DirectTo().DirectToMode, -1);
}

// ---- F-PLN ----

TEST_F(McduFlightPlan, TwoLegsShowTheirNamesCoursesPredictionsAndConstraints)
{
    Load();
    // Active leg 1 makes leg 0 the FROM point on row 2 and leg 1 the TO point on row 4, with the
    // scroll at 0 (active index minus one).
    WriteRoute(Active(), TwoLegs(), 1);
    Active().RemainingDistance = 123 * kNauticalMile;
    // The element takes the remaining distance in its step, after the unit's refresh of the first.
    sim->step(2);
    ASSERT_EQ(fms->GetActiveLegIndex(), 1);
    EXPECT_EQ(Scroll(), 0.0);
    // The first leg's "RWY" prefix is replaced by the origin ("AAAA25L"). Row 4 shows the stars
    // that come from CCC's limits.
    ExpectRows({
        {0, " FROM" + Blanks(9) + "ZEPHANE " + Glyphs('\n', '\x0b'), "11111" + Styles('0', 9) + Styles('1', 7) + "000"},
        {1, Blanks(8) + " UTC  SPD/ALT   ", Styles('0', 8) + "1111" + "00" + Styles('1', 10)},
        {2, "AAAA25L 0002  140/  2000", Styles('4', 7) + "0" + "4444" + "00" + "4444" + "0" + "44444"},
        {3, Blanks(8) + "BRG090" + kDegree + Blanks(9), Styles('0', 8) + "1111111" + Styles('0', 9)},
        {4, "CCC     2623 *250/*10000", "000" + Styles('0', 5) + "1111" + "0" + "<" + "1111" + "<" + "11111"},
        {5, Blanks(8) + "TRK000" + kDegree + Blanks(9), Styles('0', 8) + "5555555" + Styles('0', 9)},
        {6, kEnd, Styles('0', 24)},
        {7, Blanks(24), Styles('0', 24)},
        {8, kNoAlternate, Styles('0', 24)},
        {9, Blanks(24), ""},
        {10, Blanks(24), Styles('0', 24)},
        {11, " DEST    UTC  DIST  EFOB", Styles('1', 24)},
        // The destination with the last leg; no arrival time or fuel reported yet.
        {12, "BBBBCCC ----    123---.-", Styles('0', 8) + "1111" + "0000" + "111" + "11111"},
    });
}

TEST_F(McduFlightPlan, DestinationLineShowsWhatTheElementReports)
{
    Load();
    std::vector<leg_row> legs = TwoLegs();
    // The last leg is a runway, so both its leg row and the destination line show it behind the
    // destination identifier ("EDDF25C").
    legs[1].identifier = "RWY25C";
    WriteRoute(Active(), legs, 1);
    Active().Destination.Identifier = zvstring("EDDF");
    Active().RemainingDistance = 5 * kNauticalMile;
    sim->step();
    // Between steps: 9 h 35 min and 12.3 t.
    fms->time_of_arrival = 9 * 3600 + 35 * 60;
    fms->estimated_fuel_arrival = 12340;
    // The screen is refreshed without a step, so the element does not run between these writes and
    // the drawing.
    Unit().RefreshScreen();
    EXPECT_EQ(Row(12), "EDDF25C 0935    5  12.30");
    EXPECT_EQ(Style(12), Styles('0', 8) + "1111" + "0000" + "111" + "11111");
    EXPECT_EQ(Row(4).substr(0, 8), "EDDF25C ");

    // Without a route the destination shows dashes; the element's figures stay.
    WriteRoute(Active(), legs, -1);
    // With no active segment and the counter at 0 there is no route, so the identifier becomes
    // dashes. The arrival time of 60 s still shows as "0001".
    Counter(0);
    sim->step();
    fms->time_of_arrival = 60;
    Unit().RefreshScreen();
    EXPECT_EQ(Row(12).substr(0, 12), "------- 0001");
}

TEST_F(McduFlightPlan, LegNamesAndCourseTexts)
{
    Load();
    Active().Origin.Identifier = zvstring("KSFO");
    Active().Destination.Identifier = zvstring("KLAX");
    WriteRoute(Active(),
               {{.identifier = "RWY25R"}, {.identifier = "RWY07"}, {.identifier = "RWY"}, {.identifier = "RWY25C"}}, 1);
    sim->step();
    EXPECT_EQ(Row(2).substr(0, 8), "KSFO25R ");
    EXPECT_EQ(Row(4).substr(0, 8), "07      ");
    EXPECT_EQ(Row(6).substr(0, 8), "RWY     ");
    EXPECT_EQ(Row(8).substr(0, 8), "KLAX25C ");

    // The FROM point's course in line 3, the TO point's in line 5.
    const float64 d85 = 85 * 0.017453292519943295;
    const struct
    {
        const char* kind;
        zvvector2d direction;
        std::string text;
    } cases[] = {
        {"track", {1, 1}, "TRK045"}, {"start", {-1, 0}, "BRG180"},
        {"heading", {std::cos(d85), std::sin(d85)}, "HDG085"}, {"heading", {0, -1}, "HDG270"},
        {"", {0, 1}, "090"}, {"direct", {1, -0.0001}, "360"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        for (int leg : {0, 1})
        {
            Active().Legs[leg].Kind = zvstring(c.kind);
            Active().Legs[leg].Direction = c.direction;
        }
        sim->step();
        const std::string text = c.text + kDegree;
        EXPECT_EQ(Row(3).substr(8, text.size()), text);
        EXPECT_EQ(Row(5).substr(8, text.size()), text);
        EXPECT_EQ(Style(3).substr(8, text.size()), Styles('1', text.size()));
        EXPECT_EQ(Style(5).substr(8, text.size()), Styles('5', text.size()));
    }
}

TEST_F(McduFlightPlan, MissingPredictionsShowDashesAndSlewLeftHidesTheColumns)
{
    Load();
    std::vector<leg_row> legs = TwoLegs();
    // DDD has zero speed and altitude and 29 s, and all three show as dashes, while EEE's 30 s
    // rounds to "0001".
    legs.push_back({.identifier = "DDD", .time = 29, .speed = 0, .altitude = 0});
    // Over 1000 kt the speed text takes five places, all in the leg's style.
    legs.push_back({.identifier = "EEE", .time = 30, .speed = 520, .altitude = 30480});
    WriteRoute(Active(), legs, 1);
    sim->step();
    ExpectRows({
        {6, "DDD     ----  ---/ -----", "444" + Styles('0', 5) + "5555" + "00" + "5555" + "0" + "55555"},
        {8, "EEE     0001  1011/10000", "444" + Styles('0', 5) + "5555" + "00" + "55555" + "55555"},
    });

    // Left hides the time and speed/altitude columns; row 2 keeps only the name, with its style
    // kept.
    Press("Left");
    sim->step();
    ExpectRows({
        {2, "AAAA25L" + Blanks(17), Styles('4', 7) + Styles('0', 17)},
        {3, Blanks(8) + "BRG090" + kDegree + Blanks(9), Styles('0', 8) + "1111111" + Styles('0', 9)},
        {4, "CCC" + Blanks(21), Styles('0', 24)},
        {5, Blanks(8) + "TRK000" + kDegree + Blanks(9), ""},
        {6, "DDD" + Blanks(21), ""},
    });
    // Right brings the columns back and a second Right hides them again, so each slew switches
    // them.
    Press("Right");
    sim->step();
    EXPECT_EQ(Row(4), "CCC     2623 *250/*10000");
    Press("Right");
    sim->step();
    EXPECT_EQ(Row(4), "CCC" + Blanks(21));

    // Leaving and coming back shows them again.
    Press("Direct");
    sim->step();
    Press("FlightPlan");
    sim->step();
    EXPECT_EQ(Row(4), "CCC     2623 *250/*10000");
}

TEST_F(McduFlightPlan, ConstraintMarksFollowTheLimits)
{
    Load();
    const struct
    {
        float64 speed_limit, min_altitude, max_altitude;
        char speed_mark, altitude_mark;
    } cases[] = {
        {1000, 0, 100000, ' ', ' '}, {0.01, 0, 100000, ' ', ' '},  {0.02, 0, 100000, '*', ' '},
        {999.9, 0, 100000, '*', ' '}, {1000, 1, 100000, ' ', '*'}, {1000, kCruise, 100000, ' ', ' '},
        {1000, 0, kCruise - 1, ' ', '*'}, {1000, 0, kCruise, ' ', ' '},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed_limit << " " << c.min_altitude << " " << c.max_altitude);
        // A single leg made active (index 0) sits on row 2, where columns 13 and 18 hold the
        // marks.
        WriteRoute(Active(),
                   {{.identifier = "AAA", .time = 600, .speed = 100, .altitude = 1000, .speed_limit = c.speed_limit,
                     .min_altitude = c.min_altitude, .max_altitude = c.max_altitude}},
                   0);
        sim->step();
        EXPECT_EQ(Row(2)[13], c.speed_mark);
        EXPECT_EQ(Row(2)[18], c.altitude_mark);
        // A marked column takes style '<'; an unmarked one takes '0'.
        EXPECT_EQ(Style(2)[13], c.speed_mark == '*' ? '<' : '0');
        EXPECT_EQ(Style(2)[18], c.altitude_mark == '*' ? '<' : '0');
    }
}

TEST_F(McduFlightPlan, ScrollStaysAtTheFromPointAndWrapsBothWays)
{
    Load();
    // Six points with active leg 3 put the scroll at 2, the FROM point, which starts the list.
    WriteRoute(Active(), Points(6), 3);
    sim->step();
    EXPECT_EQ(Scroll(), 2.0);
    EXPECT_EQ(Row(0).substr(0, 5), " FROM");
    EXPECT_EQ(Row(2).substr(0, 2), "P2");
    EXPECT_EQ(Row(3).substr(8, 3), "TRK");

    // Each slew changes the scroll at once, before any step.
    Press("Up");
    EXPECT_EQ(Scroll(), 3.0);
    sim->step();
    EXPECT_EQ(Row(0).substr(0, 5), Blanks(5));
    EXPECT_EQ(Row(2).substr(0, 2), "P3");
    // Only the TO point's course is left on the screen, under it.
    EXPECT_EQ(Style(3).substr(8, 7), "5555555");
    // Only the FROM and TO legs get a course line, so the lines under the legs after the TO point
    // stay blank.
    for (int line = 5; line <= 9; line += 2)
        EXPECT_EQ(Row(line), Blanks(24)) << line;

    // The scroll runs from the FROM index 2 to the last leg 5: Up from 5 wraps to 2 and Down from
    // 2 wraps to 5.
    Press("Up");
    Press("Up");
    EXPECT_EQ(Scroll(), 5.0);
    Press("Up");
    EXPECT_EQ(Scroll(), 2.0);
    Press("Down");
    EXPECT_EQ(Scroll(), 5.0);
    sim->step();
    // At scroll 5 the last leg heads the list, followed directly by the end and no-alternate
    // lines.
    ExpectRows({{2, "P5      ----  ---/ -----", ""}, {4, kEnd, ""}, {6, kNoAlternate, ""}, {8, Blanks(24), ""}});
    Press("Down");
    EXPECT_EQ(Scroll(), 4.0);
}

TEST_F(McduFlightPlan, WithoutARouteThePlanIsEmptyAndSlewsResetTheScroll)
{
    Load();
    // Six legs but no active segment, with the counter at 0, so the element reports no route and
    // the page draws PPOS and a discontinuity instead of the legs.
    WriteRoute(Active(), Points(6), -1);
    Counter(0);
    sim->step();
    ASSERT_EQ(fms->OutputRouteAvailable(), 0.0);
    ExpectRows({
        {2, "PPOS" + Blanks(20), Styles('0', 24)},
        {4, "---F-PLN DISCONTINUITY--", Styles('0', 24)},
        {6, kEnd, Styles('0', 24)},
        {8, kNoAlternate, Styles('0', 24)},
        {10, Blanks(24), ""},
    });
    for (const char* key : {"Up", "Down"})
    {
        SCOPED_TRACE(key);
        // With no route either slew puts a scroll of 4 back to 0.
        FlightPlan().ScrollIndex = 4;
        Press(key);
        EXPECT_EQ(Scroll(), 0.0);
    }

    // A route without legs is drawn the same way.
    WriteRoute(Active(), {}, -1);
    Counter(20);
    // The counter is back at 20 and the route's own DirectSegment is active, so a route is
    // reported even though it has no legs.
    Active().ActiveSegment = &Active().DirectSegment;
    sim->step();
    ASSERT_EQ(fms->OutputRouteAvailable(), 1.0);
    EXPECT_EQ(Row(2), "PPOS" + Blanks(20));
    EXPECT_EQ(Row(4), "---F-PLN DISCONTINUITY--");
}

TEST_F(McduFlightPlan, LineKeysDoNothing)
{
    Load();
    WriteRoute(Active(), TwoLegs(), 1);
    sim->step();
    std::vector<std::string> before;
    // The 13 rows 0..12 are captured so each line key can be shown to leave the drawing unchanged.
    for (int row = 0; row < 13; ++row)
        before.push_back(Row(row));
    for (const char* side : {"Left", "Right"})
        for (int line = 0; line < 6; ++line)
        {
            const std::string key = "LineSelect" + std::to_string(line) + side;
            SCOPED_TRACE(key);
            // The typed text must stay in the scratchpad, which shows that the key consumed
            // nothing.
            Press(key, "ABC");
            EXPECT_EQ(Typed(), "ABC");
            EXPECT_EQ(Message(), "");
            EXPECT_EQ(Unit().ShownPage(), &FlightPlan());
            sim->step();
            for (int row = 0; row < 13; ++row)
                EXPECT_EQ(Row(row), before[size_t(row)]) << row;
        }
}

TEST_F(McduFlightPlan, SecondaryPageListsTheSecondaryRouteByTheActiveLegIndex)
{
    Load();
    // Only the active route has an active segment; the secondary page lists the secondary route by
    // the active route's leg index 2.
    WriteRoute(Active(), Points(3), 2);
    zvnav_route& secondary = fms->GetSecondaryRoute();
    secondary.Origin.Identifier = zvstring("SSSS");
    secondary.Destination.Identifier = zvstring("TTTT");
    secondary.PlannedCruiseAltitude = kCruise;
    // The secondary route is written with no active segment of its own.
    WriteRoute(secondary,
               {{.identifier = "S0"}, {.identifier = "S1", .kind = "start"}, {.identifier = "S2", .time = 600},
                {.identifier = "RWY18"}},
               -1);
    Show("sec_fpln");
    // With index 2, S1 (index 1) is the FROM point and S2 the TO point. The "start" kind S1 shows
    // BRG000 for direction {1, 0}, S2's 600 s shows as "0010", and the runway RWY18 takes the
    // secondary destination TTTT. The destination line on row 12 still comes from the active route
    // (BBBB, last leg P2).
    ExpectRows({
        {0, " FROM" + Blanks(10) + "SEC" + Blanks(4) + Glyphs('\n', '\x0b'), "11111" + Styles('0', 19)},
        {2, "S1      ----  ---/ -----", Styles('4', 2) + Styles('0', 6) + "4444" + "00" + "4444" + "0" + "44444"},
        {3, Blanks(8) + "BRG000" + kDegree + Blanks(9), Styles('0', 8) + "1111111" + Styles('0', 9)},
        {4, "S2      0010  ---/ -----", ""},
        {6, "TTTT18" + Blanks(2) + "----  ---/ -----",
         Styles('4', 6) + Styles('0', 2) + "5555" + "00" + "5555" + "0" + "55555"},
        {8, kEnd, ""},
        {12, "BBBBP2 " + Blanks(1) + "----" + Blanks(4) + "---" + "---.-", ""},
    });
    EXPECT_EQ(Style(4).substr(0, 2), "00");
    EXPECT_EQ(Style(4).substr(8, 4), "1111");
}

TEST_F(McduFlightPlan, UnlinkedPagesDrawTheEmptyPlanAndIgnoreTheirKeys)
{
    Load(false);
    WriteRoute(Active(), Points(6), 3);
    sim->step();
    ExpectRows({
        {0, " FROM" + Blanks(17) + Glyphs('\n', '\x0b'), "11111" + Styles('0', 19)},
        {2, "PPOS" + Blanks(20), ""},
        {4, "---F-PLN DISCONTINUITY--", ""},
        {12, "------- ----    ------.-", Styles('0', 8) + "1111" + "0000" + "111" + "11111"},
    });
    // Without the element, slews leave the scroll and HidePredictions alone and keep the
    // scratchpad.
    FlightPlan().ScrollIndex = 3;
    for (const char* key : {"Up", "Down", "Left", "Right"})
    {
        SCOPED_TRACE(key);
        Press(key, "X");
        EXPECT_EQ(Scroll(), 3.0);
        EXPECT_FALSE(FlightPlan().HidePredictions);
        EXPECT_EQ(Typed(), "X");
    }

    Show("dir_to");
    // The DIR TO page also ignores its line keys and slews when unlinked, keeping a scroll of 2
    // and no choice.
    DirectTo().ScrollIndex = 2;
    for (const char* key : {"LineSelect1Left", "LineSelect2Left", "LineSelect1Right", "Up", "Down"})
    {
        SCOPED_TRACE(key);
        Press(key);
        EXPECT_EQ(DirectTo().SelectedLeg, -1);
        EXPECT_EQ(DirectTo().DirectToMode, -1);
        EXPECT_EQ(DirectTo().ScrollIndex, 2);
    }
    sim->step();
    for (int line = 4; line <= 10; line += 2)
        EXPECT_EQ(Row(line).substr(0, 8), Blanks(8)) << line;
}

// ---- DIR TO ----

std::vector<leg_row> TenLegs()
{
    std::vector<leg_row> legs = Points(10);
    // Runway names at both ends, so the last leg shows behind the destination in the list.
    legs[0].identifier = "RWY09";
    legs[9].identifier = "RWY27R";
    return legs;
}

TEST_F(McduFlightPlan, DirToChoosesALegBesideTheList)
{
    Load();
    WriteRoute(Active(), TenLegs(), 3);
    Show("dir_to");
    // Opening DIR TO sets the scroll to the active leg index 3.
    EXPECT_EQ(DirectTo().ScrollIndex, 3);
    Press("Up");
    Press("Up");
    EXPECT_EQ(DirectTo().ScrollIndex, 5);
    sim->step();
    // The four left keys LS1..LS4 (rows 4, 6, 8, 10) list legs ScrollIndex to ScrollIndex + 3,
    // here P5..P8.
    ExpectRows({
        {0, "         DIR TO" + Blanks(7) + Glyphs('\r', '\f'), Styles('0', 22) + "11"},
        {1, "WAYPOINT     UTC  DIST  ", Styles('1', 24)},
        {2, " [     ]    ----   ---  ", "0" + Styles('3', 7) + "0000" + "1111" + "000" + "111" + "00"},
        {3, "F-PLN WPTS" + Blanks(14), Styles('1', 10) + Styles('0', 14)},
        {4, "\nP5" + Blanks(10) + "DIRECT TO  ", "222" + Styles('0', 10) + Styles('2', 11)},
        {6, "\nP6" + Blanks(10) + "ABEAM PTS  ", "222" + Styles('0', 10) + Styles('2', 11)},
        {5, Blanks(13) + "WITH       ", Styles('0', 13) + Styles('1', 11)},
        {7, Blanks(13) + "RADIAL IN  ", Styles('0', 13) + Styles('1', 11)},
        {8, "\nP7" + Blanks(15) + "[ ]" + kDegree + "  ", "222" + Styles('0', 15) + "3333" + "00"},
        {9, Blanks(13) + "RADIAL OUT ", Styles('0', 13) + Styles('1', 11)},
        {10, "\nP8" + Blanks(15) + "[ ]" + kDegree + "  ", "222" + Styles('0', 15) + "3333" + "00"},
        {11, Blanks(24), Styles('0', 24)},
        {12, Blanks(24), Styles('0', 24)},
    });

    // The leg is taken by row, not by the typed text: LS2 at scroll 5 picks leg 6 (P6) and "P7"
    // stays typed. Direct-to mode 0 is set with it.
    Press("LineSelect2Left", "P7");
    EXPECT_EQ(Typed(), "P7");
    EXPECT_EQ(DirectTo().SelectedLeg, 6);
    EXPECT_EQ(DirectTo().DirectToMode, 0);
    sim->step();
    // Once a leg is chosen, row 2 names it, its list row changes its lead character, and rows 11
    // and 12 show the DIR TO and ERASE/INSERT lines.
    ExpectRows({
        {2, " P6     " + Blanks(4) + "----" + Blanks(3) + "---" + Blanks(2),
         "0" + Styles('6', 7) + "0000" + "1111" + "000" + "111" + "00"},
        {4, "\nP5" + Blanks(10) + "DIRECT TO  ", "222" + Styles('0', 10) + Styles('6', 11)},
        {6, " P6" + Blanks(10) + "ABEAM PTS  ", "222" + Styles('0', 10) + Styles('2', 11)},
        {11, " DIR TO" + Blanks(10) + "DIR TO ", Styles('9', 7) + Styles('0', 10) + Styles('9', 7)},
        {12, "\nERASE" + Blanks(11) + "INSERT*", Styles('8', 6) + Styles('0', 11) + Styles('8', 7)},
    });

    // LS2Right picks mode 1, which moves the highlight from the DIRECT TO line (row 4) to ABEAM
    // PTS (row 6).
    Press("LineSelect2Right");
    EXPECT_EQ(DirectTo().DirectToMode, 1);
    sim->step();
    EXPECT_EQ(Style(4).substr(13), Styles('2', 11));
    EXPECT_EQ(Style(6).substr(13), Styles('6', 11));
    // The radial modes mark their (unset) fields only.
    for (const char* key : {"LineSelect3Right", "LineSelect4Right", "LineSelect1Right"})
    {
        Press(key);
        sim->step();
        EXPECT_EQ(Row(8).substr(18), "[ ]" + kDegree + "  ") << key;
    }
    EXPECT_EQ(DirectTo().DirectToMode, 0);

    // A choice further on keeps the chosen mode.
    Press("LineSelect1Right");
    Press("LineSelect2Right");
    Press("LineSelect4Left");
    EXPECT_EQ(DirectTo().SelectedLeg, 8);
    EXPECT_EQ(DirectTo().DirectToMode, 1);
    sim->step();
    EXPECT_EQ(Row(2).substr(0, 8), " P8     ");
    EXPECT_EQ(Row(10).substr(0, 3), " P8");
    EXPECT_EQ(Row(6).substr(0, 3), "\nP6");

    // The last leg's runway after the destination; the waypoint is the stored identifier.
    Press("Up");
    EXPECT_EQ(DirectTo().ScrollIndex, 6);
    Press("Up");
    EXPECT_EQ(DirectTo().ScrollIndex, 6);
    Press("LineSelect4Left");
    sim->step();
    // The list row shows the runway behind the destination, while row 2 shows the stored
    // identifier "RWY27R".
    EXPECT_EQ(Row(10).substr(0, 8), " BBBB27R");
    EXPECT_EQ(Row(2).substr(0, 8), " RWY27R ");
}

TEST_F(McduFlightPlan, DirToModeKeysNeedAChoice)
{
    Load();
    WriteRoute(Active(), TenLegs(), 3);
    Show("dir_to");
    // Without a chosen leg, none of the right keys and neither slew sets a mode, writes a message
    // or takes the typed text.
    for (const char* key : {"LineSelect1Right", "LineSelect2Right", "LineSelect3Right", "LineSelect4Right",
                            "LineSelect5Right", "LineSelect0Right", "Left", "Right"})
    {
        SCOPED_TRACE(key);
        Press(key, "AB");
        EXPECT_EQ(DirectTo().DirectToMode, -1);
        EXPECT_EQ(Message(), "");
        EXPECT_EQ(Typed(), "AB");
    }
    sim->step();
    EXPECT_EQ(Style(4).substr(13), Styles('2', 11));
    EXPECT_EQ(Style(6).substr(13), Styles('2', 11));
}

TEST_F(McduFlightPlan, DirToInsertIsNotImplementedAndKeepsTheChoice)
{
    Load();
    WriteRoute(Active(), TenLegs(), 3);
    Show("dir_to");
    // LS3 at scroll 3 chooses leg 5.
    Press("LineSelect3Left");
    ASSERT_EQ(DirectTo().SelectedLeg, 5);
    const zvnav_route_segment* guidance = Active().GuidanceSegment;

    // INSERT shows a message and keeps the choice, the typed text, the legs, the guidance segment
    // and the active leg index as they were.
    Press("LineSelect5Right", "P6");
    EXPECT_EQ(Message(), "NOT IMPLEMENTED");
    EXPECT_EQ(Typed(), "P6");
    EXPECT_EQ(DirectTo().SelectedLeg, 5);
    EXPECT_EQ(DirectTo().DirectToMode, 0);
    sim->step();
    EXPECT_EQ(Row(12), "\nERASE" + Blanks(11) + "INSERT*");
    EXPECT_EQ(Active().Legs.count, 10);
    EXPECT_EQ(Active().GuidanceSegment, guidance);
    EXPECT_EQ(fms->GetActiveLegIndex(), 3);

    // ERASE drops it.
    Press("LineSelect5Left", "P6");
    EXPECT_EQ(DirectTo().SelectedLeg, -1);
    EXPECT_EQ(DirectTo().DirectToMode, -1);
    EXPECT_EQ(Typed(), "P6");
    sim->step();
    EXPECT_EQ(Row(2).substr(0, 8), " [     ]");
    EXPECT_EQ(Row(11), Blanks(24));
    EXPECT_EQ(Row(12), Blanks(24));
    // Leg 5's list row goes back to its unchosen form.
    EXPECT_EQ(Row(8).substr(0, 3), "\nP5");
}

TEST_F(McduFlightPlan, DirToClearMarkDropsTheChoiceTypedTextDoesNot)
{
    Load();
    WriteRoute(Active(), TenLegs(), 3);
    Show("dir_to");
    // LS2 at scroll 3 chooses leg 4. LS0 with ordinary text keeps that choice and leaves the text
    // typed.
    Press("LineSelect2Left");
    Press("LineSelect0Left", "P4");
    EXPECT_EQ(DirectTo().SelectedLeg, 4);
    EXPECT_EQ(Typed(), "P4");
    // Each of the two marks typed before LS0 drops the choice and mode, stays in the scratchpad
    // and writes no message.
    for (const char* mark : {"\x7f", "\x08"})
    {
        Press("LineSelect2Left");
        ASSERT_EQ(DirectTo().SelectedLeg, 4);
        Press("LineSelect0Left", mark);
        EXPECT_EQ(DirectTo().SelectedLeg, -1);
        EXPECT_EQ(DirectTo().DirectToMode, -1);
        EXPECT_EQ(Typed(), mark);
        EXPECT_EQ(Message(), "");
    }
    sim->step();
    // The scratchpad row shows "CLR" while a mark is typed.
    EXPECT_EQ(Row(13), "     CLR");
}

TEST_F(McduFlightPlan, DirToScrollClampsAtTheToPoint)
{
    Load();
    WriteRoute(Active(), Points(10), 2);
    Show("dir_to");
    EXPECT_EQ(DirectTo().ScrollIndex, 2);
    EXPECT_EQ(Row(4).substr(0, 3), "\nP2");
    // Down goes one below the active leg, to 1, and stops there. The next step puts the scroll
    // back at the TO point 2.
    Press("Down");
    EXPECT_EQ(DirectTo().ScrollIndex, 1);
    Press("Down");
    EXPECT_EQ(DirectTo().ScrollIndex, 1);
    sim->step();
    EXPECT_EQ(DirectTo().ScrollIndex, 2);
    EXPECT_EQ(Row(4).substr(0, 3), "\nP2");

    WriteRoute(Active(), Points(3), 2);
    // On three legs Up gives 3 - 4 = -1, which the next step also moves back to 2.
    Press("Up");
    EXPECT_EQ(DirectTo().ScrollIndex, -1);
    sim->step();
    EXPECT_EQ(DirectTo().ScrollIndex, 2);

    // Without a route: no list, and the slews go back to 0.
    WriteRoute(Active(), Points(3), -1);
    Counter(0);
    sim->step();
    for (int line = 4; line <= 10; line += 2)
        EXPECT_EQ(Row(line).substr(0, 8), Blanks(8)) << line;
    // With no route, both slews set the scroll to 0 from 3.
    for (const char* key : {"Up", "Down"})
    {
        DirectTo().ScrollIndex = 3;
        Press(key);
        EXPECT_EQ(DirectTo().ScrollIndex, 0) << key;
    }
}

TEST_F(McduFlightPlan, DirToIgnoresRowsWithoutALegAndChoicesPastTheRoute)
{
    Load();
    WriteRoute(Active(), Points(3), 2);
    Show("dir_to");
    // Three legs with active 2 list only P2 on LS1, so rows LS2..LS4 hold no leg and choose
    // nothing.
    EXPECT_EQ(Row(6).substr(0, 8), Blanks(8));
    for (const char* key : {"LineSelect2Left", "LineSelect3Left", "LineSelect4Left"})
    {
        SCOPED_TRACE(key);
        Press(key);
        EXPECT_EQ(DirectTo().SelectedLeg, -1);
        EXPECT_EQ(DirectTo().DirectToMode, -1);
    }

    // Chosen on a long route, then the route is shortened under it.
    WriteRoute(Active(), Points(10), 2);
    // Four Ups move the scroll from 2 to 6; LS3 then chooses leg 8.
    Press("Up");
    Press("Up");
    Press("Up");
    Press("Up");
    ASSERT_EQ(DirectTo().ScrollIndex, 6);
    Press("LineSelect3Left");
    ASSERT_EQ(DirectTo().SelectedLeg, 8);
    sim->step();
    EXPECT_EQ(Row(2).substr(0, 8), " P8     ");
    // Four legs with active 1 leave leg 8 past the route's end, so the choice is no longer shown
    // and HasChoice() is false.
    WriteRoute(Active(), Points(4), 1);
    sim->step();
    EXPECT_EQ(DirectTo().HasChoice(), false);
    EXPECT_EQ(Row(2).substr(0, 8), " [     ]");
    EXPECT_EQ(Row(11), Blanks(24));
    // The mode key still sets mode 0 here, while INSERT writes no message.
    Press("LineSelect2Right");
    EXPECT_EQ(DirectTo().DirectToMode, 0);
    Press("LineSelect5Right");
    EXPECT_EQ(Message(), "");
}

TEST_F(McduFlightPlan, DirToChoiceDisappearsOnceTheAircraftPassesIt)
{
    Load();
    WriteRoute(Active(), Points(10), 3);
    Show("dir_to");
    Press("LineSelect2Left");
    ASSERT_EQ(DirectTo().SelectedLeg, 4);
    sim->step();
    EXPECT_EQ(Row(2).substr(0, 8), " P4     ");
    // Moving both segments to leg 5 puts the chosen leg 4 behind the active leg.
    Active().ActiveSegment = Active().GuidanceSegment = &Active().Segments[5];
    sim->step();
    EXPECT_EQ(fms->GetActiveLegIndex(), 5);
    EXPECT_EQ(Row(2).substr(0, 8), " [     ]");
    EXPECT_EQ(Row(12), Blanks(24));
    // The choice leaves the screen, but the stored SelectedLeg keeps 4; the list now starts at the
    // new TO point P5.
    EXPECT_EQ(DirectTo().SelectedLeg, 4);
    EXPECT_EQ(Row(4).substr(0, 3), "\nP5");
}
}  // namespace flight_plan_test
