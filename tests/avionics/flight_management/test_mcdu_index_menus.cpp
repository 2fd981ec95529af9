// The DATA INDEX, SEC INDEX, DATA STATUS, MCDU MENU and ATC MENU pages of the A320 MCDU on a unit in
// a loaded model: their screens, the keys that lead to other pages, and the secondary flight plan
// that SEC INDEX copies, deletes and activates through the flight management element.
#include "avionics/flight_management/cdu/mcdu_a320.h"
#include "avionics/flight_management/fms/flight_management_system.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_data_index.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_menus.h"
#include "flight_management_test_support.h"
#include "navigation/zvnav_route_ways.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mcdu_index_menu_tests
{
// The characters the unit draws where a header or prompt carries a slew arrow; the expected rows
// are built by joining these with plain text, so they have to match what the pages write byte for
// byte.
const std::string kLeftArrow = "\x0a";
const std::string kRightArrow = "\x0b";

// The pages the prompts lead to, as plain pages that only bear the identifier.
const char* const kPlainPages[] = {"gps_moni", "cl_arpts", "fpln", "sec_fpln", "sec_init"};

using instrument_text::Block;
// Block(type, name, settings) and Setting(type, name, value) each return model text. Model() joins
// them into one description, and the simulation loads that description.
constexpr auto& Setting = instrument_text::Line;

// Every page is named in the unit's Pages list. The loop adds each entry of kPlainPages to both
// the list and the blocks, so no listed name is left without an element. Plain pages are named
// "plain_<id>" but have the Identifier "<id>". Effect reports "open fpln" for plain_fpln, which
// shows that pages are told apart by Identifier, not by element name. "secindex" is linked to
// "fms", and "fms" is linked to the rigid body.
std::string Model()
{
    std::string pages = "data secindex sec_alone data_sta menu atc_menu";
    std::string plain;
    for (const char* identifier : kPlainPages)
    {
        // The leading space separates the names in the space-separated Pages list.
        pages += std::string(" plain_") + identifier;
        plain += Block("control_display_page", std::string("plain_") + identifier,
                       Setting("string8", "Identifier", identifier));
    }
    return Block("mcdu_a320", "mcdu", Setting("list_pointer", "Pages", pages)) +
           Block("mcdu_a320_page_data_index", "data") +
           Block("mcdu_a320_page_secondary_index", "secindex", Setting("pointer", "FlightManagementSystem", "fms")) +
           // No flight management system: its prompts lead nowhere.
           Block("mcdu_a320_page_secondary_index", "sec_alone", Setting("string8", "Identifier", "sec_alone")) +
           Block("mcdu_a320_page_data_status", "data_sta") + Block("mcdu_a320_page_menu", "menu") +
           Block("mcdu_a320_page_atc_menu", "atc_menu") + plain + Block("rigidbody", "body") +
           Block("flight_management_system", "fms", Setting("pointer", "Body", "body"));
}

// The unit in a model whose aircraft flies a plan of a runway start and two waypoints.
struct cockpit
{
    // The early return leaves navigation null, so ready() is false and each test stops at its
    // ASSERT. The start counts as one way, so KILO gets count 1 (x = 40900 - 150 = 40750, Uid 701)
    // and LIMA gets count 2 (x = 40600, Uid 702). The tests rely on this total of three ways.
    cockpit() : sim(Model())
    {
        EXPECT_TRUE(sim.loaded()) << sim.log();
        if (!sim.loaded())
            return;
        zvnav_route plan;
        fm_test::AppendStart(plan, {"RWY27", {41000, 28000}}, {-1, 0});
        for (const char* name : {"KILO", "LIMA"})
        {
            auto* way = new zvnav_route_waypoint;
            way->Identifier = zvstring(name);
            way->Location = {40900.0 - 150.0 * plan.Ways.count, 28010.0};
            way->Uid = 700 + uint64(plan.Ways.count);
            plan.Ways.Append(way);
        }
        // The navigation object is owned by the cockpit and lent to the world. The step that
        // follows lets the elements see the route before any test opens a page.
        navigation.reset(zvnavigation::Create(plan));
        sim.world().navigation = navigation.get();
        sim.step();
    }
    // Members are destroyed in reverse order, so navigation goes before sim. Clearing the world's
    // pointer first stops the world from holding a pointer to the freed route while sim is torn
    // down.
    ~cockpit()
    {
        if (sim.loaded())
            sim.world().navigation = nullptr;
    }
    cockpit(const cockpit&) = delete;
    cockpit& operator=(const cockpit&) = delete;

    // Both checks are needed: a loaded model without a route would fail the route-count assertions
    // in a confusing way.
    bool ready() const { return sim.loaded() && navigation; }
    mcdu_a320& unit() const { return *sim.element<mcdu_a320>("mcdu"); }
    flight_management_system& fms() const { return *sim.element<flight_management_system>("fms"); }
    // active() is the route held by the navigation object, and secondary() is the plan held inside
    // the flight management element. SEC INDEX copies between these two.
    zvnav_route& active() const { return navigation->GetRoute(); }
    zvnav_route& secondary() const { return fms().GetSecondaryRoute(); }

    // The page shown after one refresh.
    void Open(const std::string& identifier)
    {
        // SelectPage alone does not redraw; the step refreshes the unit so that Shown() and the
        // rows describe the new page.
        unit().SelectPage(zvstring(identifier.c_str()));
        sim.step();
    }
    // A key of the unit: "LineSelect0Left" .. "LineSelect5Right", "Left", "Right", "Up", "Down".
    void Press(const std::string& key) { fm_test::Press(sim, key); }
    // The scratchpad emptied, then the text typed.
    void Type(const std::string& text) { fm_test::Enter(sim, text); }
    // Row 13 is the scratchpad line, where messages also appear. Rows 0 to 12 are the page itself.
    std::string Shown() const { return fm_test::Shown(sim); }
    std::string Text(int row) const { return fm_test::Row(sim, row); }
    std::string Style(int row) const { return fm_test::Style(sim, row); }

    // Declared before navigation so that it is destroyed after it (see the destructor).
    simtest::simulation sim;
    fm_test::navigation_ptr navigation;
};

// S(c, n) gives n copies of a style character and B(n) gives n blanks.
constexpr auto& S = fm_test::Repeat;
constexpr auto& B = fm_test::Blanks;
using fm_test::screen_row;

// A text from the left edge and one ending at the right edge, blanks between.
screen_row Split(int row, const std::string& left, char left_style, const std::string& right = "",
                 char right_style = '0')
{
    // Rows are 24 columns wide. For example, Split(9, " CLOSEST", '1', "PRINT ", '1') has 8 + 6
    // characters, so gap = 10. Its style string is eight '1', ten '0' and six '1'.
    const size_t gap = 24 - left.size() - right.size();
    return {row, left + B(gap) + right, S(left_style, left.size()) + S('0', gap) + S(right_style, right.size())};
}

// 24 blanks in style '0'.
screen_row Blank(int row) { return Split(row, "", '0'); }

void ExpectRows(const cockpit& c, const std::vector<screen_row>& rows) { fm_test::ExpectRows(c.sim, rows); }

// Six left keys, then six right keys. The effect tables below are indexed in this same order
// (L1..L6, then R1..R6).
const char* const kLineKeys[] = {"LineSelect0Left",  "LineSelect1Left",  "LineSelect2Left",  "LineSelect3Left",
                                 "LineSelect4Left",  "LineSelect5Left",  "LineSelect0Right", "LineSelect1Right",
                                 "LineSelect2Right", "LineSelect3Right", "LineSelect4Right", "LineSelect5Right"};
const char* const kSlewKeys[] = {"Left", "Right", "Up", "Down"};

// What a key did, with "AB1" in the scratchpad: "" nothing, the message shown, or "open <page>".
// The typed text stays whatever the answer.
std::string Effect(cockpit& c, const std::string& key)
{
    // The identifier before the key press is what tells a page change apart from a message or no
    // effect.
    const std::string before = c.Shown();
    c.Type("AB1");
    c.Press(key);
    // Whatever the key does, the typed text must survive in the scratchpad, including when the key
    // opens another page.
    EXPECT_EQ(zvtest::Narrow(c.unit().scratchpad.Text), "AB1") << key;
    // A changed identifier is reported as "open <identifier>". Otherwise row 13 shows the message
    // if there is one, or the typed "AB1" if nothing happened.
    if (c.Shown() != before)
        return "open " + c.Shown();
    const std::string pad = c.Text(13);
    return pad == "AB1" ? "" : pad;
}

// ---- DATA INDEX ----

const std::vector<screen_row> kDataIndexFirstPage = {
    {0, "     DATA INDEX" + B(3) + "1/2 " + kLeftArrow + kRightArrow, S('0', 18) + "111" + "000"},
    Split(1, " POSITION", '1'),
    Split(2, "<MONITOR", '0'),
    Split(3, " IRS", '1'),
    Split(4, "<MONITOR", '0'),
    Split(5, " GPS", '1'),
    Split(6, "<MONITOR", '0'),
    Blank(7),
    Split(8, "<A/C STATUS", '0'),
    Split(9, " CLOSEST", '1', "PRINT ", '1'),
    Split(10, "<AIRPORTS", '0', "FUNCTION>", '0'),
    Split(11, " EQUITIME", '1', "AOC ", '1'),
    Split(12, "<POINT", '0', "FUNCTION>", '0'),
};

// Left prompts have no headers on rows 1 to 7, and every right prompt sits under a "PILOTS" header
// in style 1.
const std::vector<screen_row> kDataIndexSecondPage = {
    {0, "     DATA INDEX" + B(3) + "2/2 " + kLeftArrow + kRightArrow, S('0', 18) + "111" + "000"},
    Split(1, "", '0', "PILOTS ", '1'),
    Split(2, "<WAYPOINTS", '0', "WAYPOINTS>", '0'),
    Split(3, "", '0', "PILOTS ", '1'),
    Split(4, "<NAVAIDS", '0', "NAVAIDS>", '0'),
    Split(5, "", '0', "PILOTS ", '1'),
    Split(6, "<RUNWAYS", '0', "RUNWAYS>", '0'),
    Split(7, "", '0', "PILOTS ", '1'),
    Split(8, "<ROUTES", '0', "ROUTES>", '0'),
    Split(9, " ACTIVE F-PLN", '1'),
    Split(10, "<WINDS", '0'),
    Split(11, " SEC F-PLN", '1'),
    Split(12, "<WINDS", '0'),
};

// The slew keys turn between two pages and wrap around at both ends. Opening the page again starts
// on page 1.
TEST(McduDataIndex, OpensOnTheFirstPageAndTheSlewKeysTurnIt)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    c.Open("data");
    ExpectRows(c, kDataIndexFirstPage);

    c.Type("AB1");
    c.Press("Right");
    EXPECT_EQ(c.Text(13), "AB1");
    // The key press does not redraw; only the refresh after it shows the turned page.
    c.sim.step();
    ExpectRows(c, kDataIndexSecondPage);
    c.Press("Left");
    c.sim.step();
    ExpectRows(c, kDataIndexFirstPage);
    // Left on the first page wraps to the second, so row 0 shows "2/2" again.
    c.Press("Left");
    c.sim.step();
    EXPECT_EQ(c.Text(0), kDataIndexSecondPage[0].text);
    // Up and down turn nothing.
    c.Press("Up");
    c.Press("Down");
    // Row 2 still holds the second page's prompts, so neither vertical key turned the page.
    c.sim.step();
    EXPECT_EQ(c.Text(2), kDataIndexSecondPage[2].text);

    // Left on the second page, opened again: the first page.
    c.Open("menu");
    c.Open("data");
    ExpectRows(c, kDataIndexFirstPage);
}

TEST(McduDataIndex, OnlyTheFirstPagesMonitorStatusAndAirportPromptsLeadAnywhere)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    // Indexed like kLineKeys: L3 opens gps_moni, L4 opens data_sta and L5 opens cl_arpts. The
    // right keys and the other left keys do nothing on page 1.
    const std::vector<std::string> first_page = {"", "", "open gps_moni", "open data_sta", "open cl_arpts", "",
                                                 "", "", "",              "",              "",              ""};
    for (int page = 1; page <= 2; ++page)
    {
        for (size_t k = 0; k < std::size(kLineKeys); ++k)
        {
            SCOPED_TRACE(std::string(kLineKeys[k]) + " on page " + std::to_string(page));
            // Each key starts from a freshly opened page 1, so a key that opened another page does
            // not affect the next one.
            c.Open("data");
            if (page == 2)
                c.Press("Right");
            EXPECT_EQ(Effect(c, kLineKeys[k]), page == 1 ? first_page[k] : "");
        }
    }
}

// ---- SEC INDEX ----

const screen_row kCopyActiveRow = {2, kLeftArrow + "COPY ACTIVE" + B(7) + "INIT>", S('2', 12) + S('0', 12)};
// The layout with no secondary plan: only COPY ACTIVE, INIT> and <SEC F-PLN are drawn. COPY ACTIVE
// takes 12 characters in style '2'.
const std::vector<screen_row> kSecIndexEmpty = {
    Split(0, "        SEC INDEX", '0'), Blank(1), kCopyActiveRow, Blank(3), Split(4, "<SEC F-PLN", '0'),
    Blank(5),                           Blank(6), Blank(7),     Blank(8), Blank(9), Blank(10), Blank(11), Blank(12),
};
// Only the rows that differ from kSecIndexEmpty once a plan exists: PERF>, DELETE SEC and the
// starred ACTIVATE SEC in style '8'.
const std::vector<screen_row> kSecIndexWithPlan = {
    kCopyActiveRow,
    Split(4, "<SEC F-PLN", '0', "PERF>", '0'),
    Split(6, kLeftArrow + "DELETE SEC", '2'),
    Split(8, "*ACTIVATE SEC", '8'),
};

// DELETE SEC (L3), ACTIVATE SEC (L4) and PERF (R2) are not drawn here. Pressing their keys must
// leave both plans alone, and the active route keeps its three ways.
TEST(McduSecondaryIndex, AnEmptySecondaryPlanOffersOnlyCopyPlanAndInit)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    ASSERT_GT(c.active().Ways.count, 0);
    c.Open("secindex");
    ExpectRows(c, kSecIndexEmpty);
    for (const char* key : {"LineSelect2Left", "LineSelect3Left", "LineSelect1Right"})
    {
        EXPECT_EQ(Effect(c, key), "") << key;
        EXPECT_TRUE(c.secondary().IsEmpty()) << key;
        EXPECT_EQ(c.active().Ways.count, 3) << key;
    }
    // A step after the presses confirms that nothing turned the page into the with-plan layout.
    c.sim.step();
    ExpectRows(c, kSecIndexEmpty);
}

// COPY ACTIVE (L1) fills the secondary plan from the active route. The middle way is compared so
// that the check covers the copied contents, not only the count.
TEST(McduSecondaryIndex, CopyDeleteAndActivateTheSecondaryPlan)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    c.Open("secindex");
    EXPECT_EQ(Effect(c, "LineSelect0Left"), "");
    ASSERT_EQ(c.secondary().Ways.count, 3);
    EXPECT_EQ(c.secondary().Ways[1], c.active().Ways[1]);
    c.sim.step();
    ExpectRows(c, kSecIndexWithPlan);

    // DELETE SEC: an empty plan, the three prompts gone.
    EXPECT_EQ(Effect(c, "LineSelect2Left"), "");
    EXPECT_TRUE(c.secondary().IsEmpty());
    EXPECT_EQ(c.active().Ways.count, 3);
    c.sim.step();
    ExpectRows(c, kSecIndexEmpty);

    // ACTIVATE SEC: the active route becomes the secondary plan, marked here to tell them apart.
    Effect(c, "LineSelect0Left");
    // The marking is done after the copy, so only the secondary plan carries LFKJ. The ASSERT_NE
    // makes sure the later equality proves that ACTIVATE really moved it.
    c.secondary().Destination.Identifier = zvstring("LFKJ");
    ASSERT_NE(c.active().GetDestinationIdentifier(), zvstring("LFKJ"));
    // Activation opens the flight plan page, replaces the active route with the secondary plan
    // (still three ways) and empties the secondary plan.
    EXPECT_EQ(Effect(c, "LineSelect3Left"), "open fpln");
    EXPECT_EQ(c.active().GetDestinationIdentifier(), zvstring("LFKJ"));
    EXPECT_EQ(c.active().Ways.count, 3);
    EXPECT_TRUE(c.secondary().IsEmpty());
    c.sim.step();

    c.Open("secindex");
    EXPECT_EQ(Effect(c, "LineSelect1Left"), "open sec_fpln");
    c.Open("secindex");
    EXPECT_EQ(Effect(c, "LineSelect0Right"), "open sec_init");
    // PERF with a plan: no page of this unit bears "sec_perf".
    c.Open("secindex");
    // Copied again so that the PERF prompt is drawn before its key is tried.
    Effect(c, "LineSelect0Left");
    EXPECT_EQ(Effect(c, "LineSelect1Right"), "");
    // Every other key does nothing, with a plan too.
    for (const char* key : {"LineSelect4Left", "LineSelect5Left", "LineSelect2Right", "LineSelect3Right",
                            "LineSelect4Right", "LineSelect5Right", "Left", "Right", "Up", "Down"})
        EXPECT_EQ(Effect(c, key), "") << key;
    EXPECT_EQ(c.secondary().Ways.count, 3);
}

TEST(McduSecondaryIndex, WithoutAFlightManagementSystemEveryKeyDoesNothing)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    // The two pages differ only in their link: secindex points at the fms element, and sec_alone
    // has no link.
    EXPECT_EQ(c.sim.element<mcdu_a320_page_secondary_index>("secindex")->FlightManagementSystem, &c.fms());
    EXPECT_EQ(c.sim.element<mcdu_a320_page_secondary_index>("sec_alone")->FlightManagementSystem, nullptr);
    // A plan in the element is none of this page's business.
    c.fms().CopyActiveRouteToSecondary();
    c.Open("sec_alone");
    ExpectRows(c, kSecIndexEmpty);
    for (const char* key : kLineKeys)
        EXPECT_EQ(Effect(c, key), "") << key;
    for (const char* key : kSlewKeys)
        EXPECT_EQ(Effect(c, key), "") << key;
    // Neither plan changed, so no key of the unlinked page reached the element.
    EXPECT_EQ(c.secondary().Ways.count, 3);
    EXPECT_EQ(c.active().Ways.count, 3);
}

// ---- DATA STATUS, MCDU MENU, ATC MENU ----

TEST(McduDataStatus, ShowsTheFixedStatusWithTheFactorsAndCounts)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    c.Open("data_sta");
    // Rows 8 and 9 draw the two-digit counts in style '4' and their unit words in style '1'. The
    // idle/perf factors on row 12 are in style '4'.
    ExpectRows(c, {
                      Split(0, "      A320-200", '0'),
                      Split(1, " ENG", '1'),
                      Split(2, "CFM56-5B4", '4'),
                      Split(3, " ACTIVE NAV DATA BASE", '1'),
                      Split(4, " 27APR-24MAY", '2', "ZEPHANEXR5", '4'),
                      Split(5, " SECOND NAV DATA BASE", '1'),
                      Split(6, kLeftArrow + "30MAR-26APR", '3'),
                      Split(7, "", '0', "PILOT STORED ", '1'),
                      {8, B(11) + "01RTES 00RWYS", S('0', 11) + "44" "1111" "0" "44" "1111"},
                      {9, "CHG CODE" + B(3) + "00WPTS 00NAVS", S('1', 8) + S('0', 3) + "44" "1111" "0" "44" "1111"},
                      Split(10, "[ ]", '3', "DELETE ALL" + kRightArrow, '2'),
                      Split(11, "IDLE/PERF", '1', "SOFTWARE  ", '1'),
                      {12, "-3.5/+1.0  STATUS/XLOAD>", S('4', 9) + S('0', 15)},
                  });
}

TEST(McduDataStatus, RewritesItsFactorsAndRedrawsAtEveryRefresh)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    c.Open("data_sta");
    // Figures written straight into the page's fields, with no key and no page change, so any
    // redraw comes from the refresh itself.
    auto& page = *c.sim.element<mcdu_a320_page_data_status>("data_sta");
    page.IdleFactor.Value = 2.25;
    page.PerformanceFactor.Value = -7.0;
    page.StoredRoutes.Value = 12;
    page.Texts[0].Value = zvstring(" APU");
    // The unit is not dirty, so what follows shows that this page redraws on its own at each
    // refresh.
    ASSERT_FALSE(c.unit().Dirty);
    c.sim.step();
    // Redrawn without a page change: the factors are back, the count keeps what it was given.
    EXPECT_EQ(c.Text(12), "-3.5/+1.0  STATUS/XLOAD>");
    // StoredRoutes keeps the 12 it was given and shows as "12RTES". IdleFactor and
    // PerformanceFactor are written back to -3.5 and +1.0, so the entered 2.25 and -7.0 never
    // appear.
    EXPECT_EQ(c.Text(8), B(11) + "12RTES 00RWYS");
    // Texts[0] feeds row 1, padded to 24 columns.
    EXPECT_EQ(c.Text(1), " APU" + B(20));
    EXPECT_TRUE(page.HasChanged());
}

TEST(McduMenus, ShowTheirPromptsAndAreDrawnOnlyWhenTheUnitIsDirty)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    // The unit's Menu input opens the MCDU MENU page. The value passed is not used by this test.
    c.sim.call("mcdu.Menu", 0.0);
    c.sim.step();
    const std::vector<screen_row> menu = {
        Split(0, "       MCDU MENU", '0'), Blank(1),  Split(2, "<FMGC(REQ)", '4'), Blank(3),
        Split(4, "<ACARS", '0'),           Blank(5),  Split(6, "<AIDS", '0'),      Blank(7),
        Split(8, "<CFDS", '0'),            Blank(9),  Blank(10),                   Blank(11),
        Split(12, "", '0', "RETURN>", '0'),
    };
    ExpectRows(c, menu);

    // Not dirty: what was drawn stays, while a message comes and goes in row 13.
    auto& page = *c.sim.element<mcdu_a320_page_menu>("menu");
    // Unlike DATA STATUS, this page reports no change after being drawn, so it is redrawn only
    // when the unit is dirty.
    EXPECT_FALSE(page.HasChanged());
    // The edit to Texts[1] must not reach row 4 while the unit stays clean.
    page.Texts[1].Value = zvstring("<OTHER");
    c.sim.step();
    c.Type("AB1");
    // L2 on MCDU MENU answers with a message and leaves the unit clean.
    c.Press("LineSelect1Left");
    EXPECT_FALSE(c.unit().Dirty);
    c.sim.step();
    EXPECT_EQ(c.Text(13), "NOT IMPLEMENTED");
    ExpectRows(c, menu);
    // Appending a key replaces the message with the scratchpad ("AB1" plus '2'), and the page rows
    // stay as they were drawn.
    c.sim.call("mcdu.AppendKey", float64('2'));
    c.sim.step();
    EXPECT_EQ(c.Text(13), "AB12");
    ExpectRows(c, menu);
    // Opened again: drawn anew.
    c.sim.call("mcdu.Menu", 0.0);
    c.sim.step();
    EXPECT_EQ(c.Text(4), "<OTHER" + B(18));

    c.sim.call("mcdu.ATC", 0.0);
    c.sim.step();
    ExpectRows(c, {
                      Split(0, "        ATC MENU", '0'),
                      Split(1, "", '0'),
                      Split(2, "<REQUEST", '0'),
                      Blank(3),
                      Blank(4),
                      Blank(5),
                      Blank(6),
                      Blank(7),
                      Split(8, "<MSG RECORD", '0'),
                      Split(9, "", '0', "FREQUENCY ", '1'),
                      Split(10, "<CONNECTION", '0', "MONITORING>", '0'),
                      Split(11, " ATSU DLK", '1'),
                      Split(12, "<RETURN", '0'),
                  });
    auto& atc = *c.sim.element<mcdu_a320_page_atc_menu>("atc_menu");
    EXPECT_FALSE(atc.HasChanged());
    // As with MCDU MENU, an edit while the unit is clean is not drawn: row 2 keeps "<REQUEST".
    atc.Texts[0].Value = zvstring("<OTHER");
    c.sim.step();
    EXPECT_EQ(c.Text(2), "<REQUEST" + B(16));
}

TEST(McduMenus, KeysOfTheFixedPages)
{
    cockpit c;
    ASSERT_TRUE(c.ready()) << c.sim.log();
    const std::string ni = "NOT IMPLEMENTED";
    const struct
    {
        const char* page;
        // Indexed like kLineKeys. ni marks keys that answer "NOT IMPLEMENTED", "" marks keys that
        // do nothing, and "open x" marks keys that change the page.
        std::vector<std::string> effects;  // L1 to L6, R1 to R6
    } pages[] = {
        {"data_sta", {"", ni, ni, "", ni, ni, "", "", "", "", ni, ni}},
        // RETURN goes back to the page shown before the menu.
        {"menu", {"open fpln", ni, ni, ni, "", "", "", "", "", "", "", "open gps_moni"}},
        {"atc_menu", {ni, "", "", ni, ni, ni, "", "", "", "", "", ""}},
    };
    for (const auto& p : pages)
    {
        for (size_t k = 0; k < std::size(kLineKeys); ++k)
        {
            SCOPED_TRACE(std::string(p.page) + " " + kLineKeys[k]);
            // gps_moni is opened first so that MCDU MENU's RETURN (R6) has a known page to go back
            // to. On menu, L1 opens fpln.
            c.Open("gps_moni");
            c.Open(p.page);
            EXPECT_EQ(Effect(c, kLineKeys[k]), p.effects[k]);
        }
        for (const char* key : kSlewKeys)
        {
            // No slew key turns or leaves any of these fixed pages.
            c.Open(p.page);
            EXPECT_EQ(Effect(c, key), "") << p.page << " " << key;
        }
    }
}

TEST(McduIndexMenus, CreatedByNameWithTheirIdentifiersAndTitles)
{
    const struct
    {
        const char* type;
        const char* identifier;
        const char* title;
    } pages[] = {
        {"mcdu_a320_page_data_index", "data", "     DATA INDEX"},
        {"mcdu_a320_page_secondary_index", "secindex", "        SEC INDEX"},
        {"mcdu_a320_page_data_status", "data_sta", "      A320-200"},
        {"mcdu_a320_page_menu", "menu", "       MCDU MENU"},
        {"mcdu_a320_page_atc_menu", "atc_menu", "        ATC MENU"},
    };
    for (const auto& p : pages)
    {
        SCOPED_TRACE(p.type);
        // Each type is built from its type name alone, outside any model, so the identifier and
        // title checked here are the types' own defaults.
        const auto page = fm_test::Created<control_display_page>(p.type);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(zvtest::Narrow(page->Identifier), p.identifier);
        EXPECT_EQ(zvtest::Narrow(page->HeaderText), p.title);
        EXPECT_EQ(page->HeaderStyle, 0);
        EXPECT_EQ(page->OverlayPage, nullptr);
    }
    mcdu_a320_page_data_index index;
    // A data index built on its own starts on page 1, with "1/2" in Items[1].
    EXPECT_EQ(index.PageNumber, 1);
    EXPECT_EQ(zvtest::Narrow(index.Items[1].Value), "1/2");
    mcdu_a320_page_secondary_index secondary;
    // An unlinked secondary index never reports a plan.
    EXPECT_EQ(secondary.FlightManagementSystem, nullptr);
    EXPECT_FALSE(secondary.HasSecondaryPlan());
}
}  // namespace mcdu_index_menu_tests
