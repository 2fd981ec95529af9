// The A320 MCDU's CLOSEST AIRPORTS, PROG, GPS MONITOR and IRS INIT pages on a unit in a loaded model:
// the airports come from the flight management element's search of a navigation object the test
// fills, the other pages read test sources or constants through their inputs.
#include "avionics/cockpit/radio_navaids.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_closest_airports.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_gps_irs.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_progress.h"
#include "flight_management_test_support.h"
#include "foundation/zvmath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What the flight management element would publish to the PROG page.
class progress_test_source : public zvuniverse
{
    // Declares the type so that ZV_REGISTER_TYPE below can attach its properties, and so that a
    // model block of type progress_test_source, named src in ProgressPage, can be built.
    ZV_DECLARE_TYPE(progress_test_source)
public:
    // This is read through the page's InputFlightPhaseFMGC link to src.Phase. It is text, so the
    // tests write it with set_text rather than set.
    zvstring Phase;
    // The tests give altitudes and accuracies in metres, and the page shows them converted:
    // 10668.0 shows as FL350 and 1852.0 as 1.0NM. Every field starts at zero, and the zero
    // accuracy case expects dashes for that.
    float64 Transition = 0, Cruise = 0, Optimum = 0, Maximum = 0, Deviation = 0, Required = 0, Estimated = 0;
};

namespace
{
// Publishes each field under its own name. These are the names that SetUp's links ("src.Cruise")
// and Set's sim->set("src." + name) refer to.
void RegisterProgressSource(zvtypeinfo& type)
{
    using source = progress_test_source;
    zvproperties<source>(type)
        .Variable("Phase", &source::Phase)
        .Variable("Transition", &source::Transition)
        .Variable("Cruise", &source::Cruise)
        .Variable("Optimum", &source::Optimum)
        .Variable("Maximum", &source::Maximum)
        .Variable("Deviation", &source::Deviation)
        .Variable("Required", &source::Required)
        .Variable("Estimated", &source::Estimated);
}
}  // namespace

// Registers progress_test_source with zvuniverse as its base and RegisterProgressSource to
// describe its properties.
ZV_REGISTER_TYPE(progress_test_source, zvuniverse, RegisterProgressSource)

namespace closest_progress_test
{
using instrument_text::Block;
using instrument_text::Line;

// Radians per degree (pi/180). ValidReceiver multiplies its latitude and longitude by it before
// passing them to LonLatToMap.
constexpr float64 kDegrees = 0.017453292519943295;
const std::string kDegree = "\xB0";
// Single-character codes that the expected rows contain. kLeftArrow opens the FREEZE and UNFREEZE
// prompts, and kArrowDown and kArrowUp follow LAT on IRS INIT.
const std::string kLeftArrow(1, char(10));
const std::string kArrowUp(1, char(12));
const std::string kArrowDown(1, char(13));

using fm_test::mcdu_screen;
using fm_test::Padded;
using fm_test::Repeat;
// One row of spaces at the 24-character width that every expected row in this file uses.
std::string Blank() { return Repeat(' ', 24); }

// Full precision without an exponent, so the text links as a constant.
std::string Number(float64 value)
{
    char text[64];
    // Fixed notation with 17 decimals, so 1.0 is written as "1.00000000000000000".
    std::snprintf(text, sizeof text, "%.17f", value);
    return text;
}

// Every key that NoKeyActsOnTheSensorAndProgressPages presses: the twelve line select keys,
// numbered 0 to 5 on each side, then the four slew keys.
const char* const kKeys[] = {"LineSelect0Left",  "LineSelect1Left",  "LineSelect2Left",  "LineSelect3Left",
                             "LineSelect4Left",  "LineSelect5Left",  "LineSelect0Right", "LineSelect1Right",
                             "LineSelect2Right", "LineSelect3Right", "LineSelect4Right", "LineSelect5Right",
                             "Left",             "Right",            "Up",               "Down"};

// ==== CLOSEST AIRPORTS ====

class ClosestAirportsPage : public radio_test::navaid_world, public mcdu_screen
{
protected:
    // The unit shows the page; the page asks the flight management element unless unlinked.
    void LoadPage(bool linked = true)
    {
        // Without the pointer the page has no flight management element to ask, which is the case
        // WithoutTheFlightManagementElementTheListIsEmpty covers.
        const std::string page_body = linked ? Line("pointer", "FlightManagementSystem", "fms") : "";
        // The unit's Pages list names only this page, so it is the one drawn. The flight
        // management element gets a Body pointer to the rigidbody block.
        Load(Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "closest")) +
             Block("mcdu_a320_page_closest_airports", "closest", page_body) + Block("rigidbody", "body") +
             Block("flight_management_system", "fms", Line("pointer", "Body", "body")));
        // Use hands the simulation to the Row, Style, Press and Enter helpers. Rows reflect only
        // the last step, so the single step here is what fills the page before the first check.
        Use(sim.get());
        sim->step();
    }
    // An airport the given metres east and north of the map's origin, where the aircraft stands.
    void AddAirport(const char* name, float64 east, float64 north)
    {
        // Map length per metre at the origin's latitude; dividing metres by it gives map offsets.
        // For example, 185200 m east is 100 NM, the distance that the first test expects.
        const float64 unit = zvgeo::MapUnitLength(radio_test::kOrigin.y);
        // Records go into the navigation object that the flight management element searches.
        // Airports added after LoadPage appear only after a later step.
        zvnav_airport& airport = navigation->records.airports.AppendNew();
        // Pre-incremented, so the first airport gets uid 1 and each later one a distinct value.
        airport.Uid = ++uid;
        airport.Name = zvstring(name);
        airport.Location = {radio_test::kOrigin.x + east / unit, radio_test::kOrigin.y + north / unit};
    }
    // Moves the aircraft by metres from the origin.
    void MoveAircraft(float64 east, float64 north)
    {
        const float64 unit = zvgeo::MapUnitLength(radio_test::kOrigin.y);
        // Changes only the world position. The page shows the new bearing and distance after the
        // next sim->step(), which is why each caller steps afterwards.
        sim->world().map_position = {radio_test::kOrigin.x + east / unit, radio_test::kOrigin.y + north / unit};
    }
    // Finds the page by its block name and dereferences the result, so it needs LoadPage to have
    // run.
    mcdu_a320_page_closest_airports& Page() { return *sim->element<mcdu_a320_page_closest_airports>("closest"); }
    // Rows 2 to 8: the identifiers shown, "----" for an empty line.
    std::vector<std::string> ListedIdentifiers()
    {
        std::vector<std::string> shown;
        // Four airport lines sit on the even rows. An identifier is four characters wide, so
        // substr(0, 4) takes all of it.
        for (int row = 2; row <= 8; row += 2)
            shown.push_back(Row(row).substr(0, 4));
        return shown;
    }

    // Counter behind AddAirport's uids; it starts at zero in each test.
    uint64 uid = 0;
};

// A line with nothing known: 4 + 4 + 3 + 1 + 2 + 4 + 2 + 4 = 24 characters, the same column layout
// as a filled airport line.
const std::string kUnsetLine = "----    ---" + kDegree + "  ----  ----";
const std::string kFreezeRow = kLeftArrow + "FREEZE       EFOB/WIND>";
// The prompt in style 2, "EFOB/WIND>" in style 0.
const std::string kPromptStyle = Repeat('2', 9) + Repeat('0', 15);
const std::string kUnfreezeRow = kLeftArrow + "UNFREEZE     EFOB/WIND>";
// Centred: 7 spaces, the 11 letters of LIST FROZEN, then 6 spaces.
const std::string kFrozenRow = "       LIST FROZEN      ";

TEST_F(ClosestAirportsPage, AnAirportDueEastShowsItsBearingAndDistance)
{
    // 185200 m east is 100 NM at 090. TIME stays dashed throughout this file.
    AddAirport("AAAA", 185200.0, 0.0);
    LoadPage();
    // Each style string holds one digit per character. A known airport's identifier, bearing and
    // distance take style 4, dashed fields and unset lines take 1, and the [  ] entry box on row
    // 10 takes 3.
    const struct
    {
        int row;
        std::string text;
        std::string style;
    } rows[] = {
        {0, "    CLOSEST AIRPORTS    ", Repeat('0', 24)},
        {1, "        BRG   DIST  TIME", Repeat('1', 24)},
        {2, "AAAA    090" + kDegree + "   100  ----", "4444" "0000" "4444" "00" "4444" "00" "1111"},
        {4, kUnsetLine, "1111" "0000" "1111" "00" "1111" "00" "1111"},
        {6, kUnsetLine, "1111" "0000" "1111" "00" "1111" "00" "1111"},
        {8, kUnsetLine, "1111" "0000" "1111" "00" "1111" "00" "1111"},
        {10, Padded("[  ]"), "3333" + Repeat('0', 20)},
        {11, Blank(), Repeat('0', 24)},
        {12, kFreezeRow, kPromptStyle},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(Row(r.row), r.text);
        EXPECT_EQ(Style(r.row), r.style);
    }
    // AirportCount counts the airports found, not the four display lines, so it is 1 while three
    // lines stay dashed.
    EXPECT_EQ(Page().AirportCount, 1);
}

TEST_F(ClosestAirportsPage, TheBearingFollowsTheAircraftRoundTheCompass)
{
    // The airport sits at the origin and the aircraft moves, so each case gives the bearing from
    // the aircraft to the airport. Standing 100 km west of it gives 090.
    AddAirport("AAAA", 0.0, 0.0);
    LoadPage();
    const struct
    {
        float64 east, north;  // of the aircraft from the airport
        const char* bearing;
    } cases[] = {
        {-100000.0, 0.0, "090"},
        {0.0, -100000.0, "000"},
        {100000.0, 0.0, "270"},
        {0.0, 100000.0, "180"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bearing);
        MoveAircraft(c.east, c.north);
        sim->step();
        // 100 km are 53.996 NM.
        EXPECT_EQ(Row(2), std::string("AAAA    ") + c.bearing + kDegree + "    54  ----");
    }
}

TEST_F(ClosestAirportsPage, SlewKeysPageThroughTenAirports)
{
    // Ten airports 10 km apart due east, so order of entry and order of distance agree: AP00 to
    // AP09.
    for (int i = 0; i < 10; ++i)
        AddAirport(("AP0" + std::to_string(i)).c_str(), 10000.0 * (i + 1), 0.0);
    LoadPage();
    using shown = std::vector<std::string>;
    EXPECT_EQ(ListedIdentifiers(), (shown{"AP00", "AP01", "AP02", "AP03"}));
    const struct
    {
        const char* key;
        int32 first;
        shown identifiers;
    } steps[] = {
        {"Up", 4, {"AP04", "AP05", "AP06", "AP07"}},
        // Capped at the count less three; the line past the end is emptied.
        {"Up", 7, {"AP07", "AP08", "AP09", "----"}},
        {"Up", 7, {"AP07", "AP08", "AP09", "----"}},
        {"Down", 3, {"AP03", "AP04", "AP05", "AP06"}},
        {"Down", 0, {"AP00", "AP01", "AP02", "AP03"}},
        {"Down", 0, {"AP00", "AP01", "AP02", "AP03"}},
    };
    // Up adds four to FirstIndex, capped at 10 - 3 = 7, and Down subtracts four, floored at zero.
    // The table traces 4, 7, 7, 3, 0, 0.
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::string(s.key) + " to " + std::to_string(s.first));
        Press(s.key);
        // FirstIndex changes at the key press, but the rows change only at the step, so FirstIndex
        // is checked before stepping.
        EXPECT_EQ(Page().FirstIndex, s.first);
        sim->step();
        EXPECT_EQ(ListedIdentifiers(), s.identifiers);
    }
    // From 0, two Ups reach 7 again (4, then the cap). Row 8 would then show index 10, which is
    // past the end, so it is drawn as the unset line in unset styles.
    Press("Up");
    Press("Up");
    sim->step();
    EXPECT_EQ(Row(8), kUnsetLine);
    EXPECT_EQ(Style(8), "1111" "0000" "1111" "00" "1111" "00" "1111");
}

TEST_F(ClosestAirportsPage, SlewUpWithFewerThanThreeAirportsStaysAtTheTop)
{
    // With two airports the cap of count less three is -1. The expected FirstIndex of 0 shows that
    // the list stays at the top.
    AddAirport("AAAA", 10000.0, 0.0);
    AddAirport("BBBB", 20000.0, 0.0);
    LoadPage();
    Press("Up");
    EXPECT_EQ(Page().FirstIndex, 0);
    sim->step();
    EXPECT_EQ(ListedIdentifiers(), (std::vector<std::string>{"AAAA", "BBBB", "----", "----"}));
}

TEST_F(ClosestAirportsPage, FreezeKeepsTheListUntilUnfrozen)
{
    AddAirport("AAAA", 185200.0, 0.0);
    LoadPage();
    // Keys count from 0, so LineSelect5Left is the sixth left key, the one beside the FREEZE
    // prompt on row 12.
    Press("LineSelect5Left");
    EXPECT_TRUE(Page().ListFrozen);
    // Halfway there, and a nearer airport appears: the frozen list does not see either.
    MoveAircraft(92600.0, 0.0);
    AddAirport("BBBB", 92600.0, 2000.0);
    // Several steps after the move and the new airport; the rows still show the list taken at the
    // moment of freezing.
    sim->step(3);
    EXPECT_EQ(Row(2), "AAAA    090" + kDegree + "   100  ----");
    EXPECT_EQ(Row(4), kUnsetLine);
    EXPECT_EQ(Row(11), kFrozenRow);
    EXPECT_EQ(Style(11), Repeat('1', 24));
    EXPECT_EQ(Row(12), kUnfreezeRow);
    EXPECT_EQ(Style(12), kPromptStyle);
    // UNFREEZE: a fresh list at the next refresh.
    Press("LineSelect5Left");
    EXPECT_FALSE(Page().ListFrozen);
    sim->step();
    // After unfreezing, BBBB, 2 km north of the aircraft, reads 2000 / 1852 ≈ 1 NM at 000. AAAA,
    // 92.6 km east, reads 50 NM.
    EXPECT_EQ(Row(2), "BBBB    000" + kDegree + "     1  ----");
    EXPECT_EQ(Row(4), "AAAA    090" + kDegree + "    50  ----");
    EXPECT_EQ(Row(11), Blank());
    EXPECT_EQ(Row(12), kFreezeRow);
}

TEST_F(ClosestAirportsPage, EfobWindViewFreezesAndReturnsToTheFrozenBearingView)
{
    AddAirport("AAAA", 185200.0, 0.0);
    LoadPage();
    // One press of R6 from the bearing view both freezes the list and switches to EFOB/WIND.
    Press("LineSelect5Right");
    EXPECT_TRUE(Page().ListFrozen);
    EXPECT_TRUE(Page().EfobWindView);
    sim->step();
    const struct
    {
        int row;
        std::string text;
        std::string style;
    } rows[] = {
        {1, "        EFOB   EFF  WIND", Repeat('1', 24)},
        {2, "AAAA   ---.-  [KTS][   ]", "4444" "000" "11111" "00" "11111" "33333"},
        {4, "----   ---.-       [   ]", "1111" "000" "11111" "0000000" "33333"},
        {10, Blank(), Repeat('0', 24)},
        {11, kFrozenRow, Repeat('1', 24)},
        {12, Padded("<RETURN"), Repeat('0', 24)},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(Row(r.row), r.text);
        EXPECT_EQ(Style(r.row), r.style);
    }
    // R6 again does nothing here; L6 goes back with the list still frozen.
    Press("LineSelect5Right");
    EXPECT_TRUE(Page().EfobWindView);
    Press("LineSelect5Left");
    EXPECT_FALSE(Page().EfobWindView);
    EXPECT_TRUE(Page().ListFrozen);
    sim->step();
    EXPECT_EQ(Row(1), "        BRG   DIST  TIME");
    EXPECT_EQ(Row(11), kFrozenRow);
    EXPECT_EQ(Row(12), kUnfreezeRow);
}

TEST_F(ClosestAirportsPage, ShowingThePageAgainStartsAtTheTopOfTheBearingView)
{
    for (int i = 0; i < 6; ++i)
        AddAirport(("AP0" + std::to_string(i)).c_str(), 10000.0 * (i + 1), 0.0);
    LoadPage();
    // With six airports the cap is 6 - 3 = 3, so one Up gives 3 rather than 4. R6 then freezes the
    // list and opens EFOB/WIND.
    Press("Up");
    Press("LineSelect5Right");
    sim->step();
    EXPECT_EQ(Page().FirstIndex, 3);
    // Selecting the page by its identifier "cl_arpts", not its block name, resets FirstIndex and
    // the view but keeps the freeze, as the checks below show.
    Unit().SelectPage(zvstring("cl_arpts"));
    sim->step();
    EXPECT_EQ(Page().FirstIndex, 0);
    EXPECT_FALSE(Page().EfobWindView);
    EXPECT_TRUE(Page().ListFrozen);
    sim->step();
    EXPECT_EQ(ListedIdentifiers(), (std::vector<std::string>{"AP00", "AP01", "AP02", "AP03"}));
    EXPECT_EQ(Row(12), kUnfreezeRow);
}

TEST_F(ClosestAirportsPage, CrewAirportOnLineTen)
{
    AddAirport("AAAA", 185200.0, 0.0);
    LoadPage();
    const struct
    {
        const char* entry;
        const char* typed_after;  // left in the scratchpad
        std::string row;
        std::string style;
    } cases[] = {
        {"AAAA", "", "AAAA    090" + kDegree + "   100  ----", "2222" "0000" "4444" "00" "4444" "00" "1111"},
        // Not on the list: no bearing or distance known.
        {"ZZZZ", "", "ZZZZ    ---" + kDegree + "  ----  ----", "2222" "0000" "1111" "00" "1111" "00" "1111"},
        {"AAA", "AAA", "ZZZZ    ---" + kDegree + "  ----  ----", "2222" "0000" "1111" "00" "1111" "00" "1111"},
        {"AAAAA", "AAAAA", "ZZZZ    ---" + kDegree + "  ----  ----", "2222" "0000" "1111" "00" "1111" "00" "1111"},
        {"", "", "ZZZZ    ---" + kDegree + "  ----  ----", "2222" "0000" "1111" "00" "1111" "00" "1111"},
        {"\x7f", "", Padded("[  ]"), "3333" + Repeat('0', 20)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Enter(c.entry, "LineSelect4Left");
        // No scratchpad message appears in any case, even when the entry is left in the
        // scratchpad.
        EXPECT_EQ(Message(), "");
        EXPECT_EQ(Typed(), c.typed_after);
        sim->step();
        EXPECT_EQ(Row(10), c.row);
        // The crew airport's identifier takes style 2, unlike the style 4 of a listed airport.
        EXPECT_EQ(Style(10), c.style);
    }
}

TEST_F(ClosestAirportsPage, CrewAirportInTheEfobWindView)
{
    AddAirport("AAAA", 185200.0, 0.0);
    LoadPage();
    // Entered in the bearing view, the crew airport still shows on row 10 of the EFOB/WIND view in
    // style 2.
    Enter("BBBB", "LineSelect4Left");
    Press("LineSelect5Right");
    sim->step();
    EXPECT_EQ(Row(10), "BBBB   ---.-       [   ]");
    EXPECT_EQ(Style(10), "2222" "000" "11111" "0000000" "33333");
}

TEST_F(ClosestAirportsPage, WithoutTheFlightManagementElementTheListIsEmpty)
{
    AddAirport("AAAA", 185200.0, 0.0);
    // The airport is in the navigation data, but the unlinked page finds none. Slewing stays at 0,
    // and an entered airport shows with no bearing or distance.
    LoadPage(false);
    EXPECT_EQ(Page().AirportCount, 0);
    for (int row = 2; row <= 8; row += 2)
        EXPECT_EQ(Row(row), kUnsetLine) << row;
    Press("Up");
    EXPECT_EQ(Page().FirstIndex, 0);
    Enter("AAAA", "LineSelect4Left");
    sim->step();
    EXPECT_EQ(Row(10), "AAAA    ---" + kDegree + "  ----  ----");
}

TEST_F(ClosestAirportsPage, AShorterListEmptiesTheLinesPastItsEnd)
{
    AddAirport("AAAA", 10000.0, 0.0);
    AddAirport("BBBB", 20000.0, 0.0);
    AddAirport("CCCC", 400000.0, 0.0);
    LoadPage();
    EXPECT_EQ(ListedIdentifiers(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "----"}));
    // 300 km west: CCCC is beyond the search range, and then everything is.
    MoveAircraft(-300000.0, 0.0);
    sim->step();
    EXPECT_EQ(ListedIdentifiers(), (std::vector<std::string>{"AAAA", "BBBB", "----", "----"}));
    MoveAircraft(-3000000.0, 0.0);
    sim->step();
    // 3000 km west leaves nothing in range, so the count falls to 0 and all four lines are unset.
    EXPECT_EQ(Page().AirportCount, 0);
    EXPECT_EQ(ListedIdentifiers(), (std::vector<std::string>{"----", "----", "----", "----"}));
}

// ==== PROG ====

class ProgressPage : public testing::Test, public mcdu_screen
{
protected:
    void SetUp() override
    {
        // Page inputs on the left, src fields on the right. Each of these reads a double; the
        // phase is linked separately as a zvstring.
        const char* const links[][2] = {
            {"InputTransitionAltitude", "Transition"}, {"InputCruiseAltitude", "Cruise"},
            {"InputOptimumCruiseAltitude", "Optimum"}, {"InputRecommendedMaximumAltitude", "Maximum"},
            {"InputVerticalDeviation", "Deviation"},   {"InputRequiredAccuracy", "Required"},
            {"InputEstimatedAccuracy", "Estimated"},
        };
        std::string body = Line("zvgetinput<zvstring>", "InputFlightPhaseFMGC", "src.Phase");
        for (const auto& link : links)
            body += Line("zvgetinput<double>", link[0], std::string("src.") + link[1]);
        // The unit lists only the progress page, so it is the one drawn.
        sim = std::make_unique<simtest::simulation>(Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "prog")) +
                                                    Block("mcdu_a320_page_progress", "prog", body) +
                                                    Block("progress_test_source", "src"));
        // Stops the test with the load log if the model failed. Use and every later call need a
        // loaded model.
        ASSERT_TRUE(sim->loaded()) << sim->log();
        Use(sim.get());
    }
    // Writes the named fields, then the phase, then steps once so the page reads them. Fields not
    // named keep their earlier values, which are zero at first.
    void Set(const std::map<std::string, float64>& values, const std::string& phase)
    {
        for (const auto& [name, value] : values)
            sim->set("src." + name, value);
        sim->set_text("src.Phase", phase);
        sim->step();
    }

    std::unique_ptr<simtest::simulation> sim;
};

// Metres: 5486.4 is 18000 ft, 10668.0 is 35000 ft (FL350) and 3048.0 is 10000 ft, shown as OPT
// 10000.
const std::map<std::string, float64> kLevels = {
    {"Transition", 5486.4}, {"Cruise", 10668.0}, {"Optimum", 3048.0}, {"Maximum", 10668.0}};

TEST_F(ProgressPage, LevelsShowFlightLevelsAboveTheTransitionAltitude)
{
    const struct
    {
        const char* phase;
        float64 cruise;
        std::string row;
        std::string style;
    } cases[] = {
        {"CRZ", 10668.0, "FL350    10000    FL350 ", "22222" "0000" "44444" "0000" "44444" "0"},
        // 0.4 m below the transition altitude still counts as a level.
        {"CLB", 5486.0, "FL180    10000    FL350 ", "22222" "0000" "44444" "0000" "44444" "0"},
        {"CRZ", 0.0, "-----    10000    FL350 ", "11111" "0000" "44444" "0000" "44444" "0"},
        // After the cruise only REC MAX stays.
        {"DES", 10668.0, "-----    -----    FL350 ", "11111" "0000" "11111" "0000" "44444" "0"},
        {"DONE", 10668.0, "-----    -----    FL350 ", "11111" "0000" "11111" "0000" "44444" "0"},
    };
    // Each case starts from kLevels and changes only Cruise. 5486.0 m is about 17998.7 ft and
    // shows as FL180. A cruise of 0.0 dashes CRZ, and in DES and DONE both CRZ and OPT are dashed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.phase) + " " + std::to_string(c.cruise));
        std::map<std::string, float64> values = kLevels;
        values["Cruise"] = c.cruise;
        Set(values, c.phase);
        // The label row is the same in every phase.
        EXPECT_EQ(Row(1), " CRZ      OPT    REC MAX");
        EXPECT_EQ(Row(2), c.row);
        EXPECT_EQ(Style(2), c.style);
    }
}

TEST_F(ProgressPage, VerticalDeviationFromTheDescentOn)
{
    const struct
    {
        const char* phase;
        float64 deviation;
        std::string row;
        std::string style;
    } cases[] = {
        {"CRZ", -45.72, Padded("<REPORT"), Repeat('4', 7) + Repeat('0', 17)},
        {"DES", -45.72, "<REPORT    VDEV=  -150FT", Repeat('4', 7) + "000" + Repeat('1', 7) + "44444" "11"},
        {"APPR", 30.48, "<REPORT    VDEV=  +100FT", Repeat('4', 7) + "000" + Repeat('1', 7) + "44444" "11"},
        {"DONE", -45.72, "<REPORT    VDEV= -----FT", Repeat('4', 7) + "000" + Repeat('1', 7) + "11111" "11"},
    };
    // -45.72 m is -150 ft and 30.48 m is +100 ft. In CRZ row 4 holds only <REPORT; DES and APPR
    // show the signed deviation, and DONE dashes it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.phase);
        Set({{"Deviation", c.deviation}}, c.phase);
        EXPECT_EQ(Row(4), c.row);
        EXPECT_EQ(Style(4), c.style);
    }
}

TEST_F(ProgressPage, AccuracyHighUnlessTheEstimateExceedsTheRequirement)
{
    const struct
    {
        float64 required, estimated;
        std::string row;
        std::string style;
    } cases[] = {
        {1852.0, 92.6, " 1.0NM    HIGH    0.05NM", "0" "33311" "0000" "4444" "0000" "555555"},
        {1852.0, 1852.0, " 1.0NM    HIGH    1.00NM", "0" "33311" "0000" "4444" "0000" "555555"},
        {1852.0, 3704.0, " 1.0NM     LOW    2.00NM", "0" "33311" "00000" "444" "0000" "555555"},
        {0.0, 0.0, " -.-NM    HIGH    -.--NM", "0" "11111" "0000" "4444" "0000" "111155"},
    };
    // 1852 m is 1.0 NM, 92.6 m is 0.05 NM and 3704 m is 2.00 NM. An estimate equal to the
    // requirement still reads HIGH. LOW is right-aligned, one column later than HIGH, so its style
    // shifts by one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        Set({{"Required", c.required}, {"Estimated", c.estimated}}, "CRZ");
        EXPECT_EQ(Row(11), "REQUIRED ACCUR ESTIMATED");
        EXPECT_EQ(Row(12), c.row);
        EXPECT_EQ(Style(12), c.style);
    }
}

TEST_F(ProgressPage, FixedRowsAndUnfilledFields)
{
    // Only the phase is written, so rows 7 to 10 show their fixed labels, the dashed bearing and
    // distance, and the [     ] box in style 3.
    Set({}, "CRZ");
    const struct
    {
        int row;
        std::string text;
        std::string style;
    } rows[] = {
        {7, Padded("  BRG /DIST"), Repeat('1', 11) + Repeat('0', 13)},
        {8, " ---" + kDegree + " /----.- TO [     ]", "0" "1111" "0" "1111111" "0" "11" "0" "3333333"},
        {9, Padded("PREDICTIVE"), Repeat('1', 10) + Repeat('0', 14)},
        {10, "<GPS" + Repeat(' ', 9) + "GPS PRIMARY", "4444" + Repeat('0', 9) + Repeat('4', 11)},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(Row(r.row), r.text);
        EXPECT_EQ(Style(r.row), r.style);
    }
}

TEST_F(ProgressPage, TitleFollowsThePhaseAndKeepsItForUnknownNames)
{
    // Before the source phase is ever written, the title reads CRUISE.
    sim->step();
    EXPECT_EQ(Row(0), Padded("   CRUISE"));
    EXPECT_EQ(Style(0), Repeat('4', 9) + Repeat('0', 15));
    // Cases run in order. Each unknown name (XYZ, the empty string, lower-case des) keeps the
    // title of the case before it, so reordering the table changes what is expected.
    const char* const phases[][2] = {
        {"TO", "   TAKE OFF"}, {"XYZ", "   TAKE OFF"}, {"GA", "   GO AROUND"}, {"PRE", "   PREFLIGHT"},
        {"CLB", "   CLIMB"},    {"CRZ", "   CRUISE"},   {"DES", "   DESCENT"},  {"APPR", "   APPROACH"},
        {"DONE", "   DONE"},    {"", "   DONE"},       {"des", "   DONE"},
    };
    for (const auto& p : phases)
    {
        SCOPED_TRACE(p[0]);
        Set({}, p[0]);
        EXPECT_EQ(Row(0), Padded(p[1]));
        // Only the title's characters take style 4; the padding up to 24 columns takes 0.
        EXPECT_EQ(Style(0), Repeat('4', std::string(p[1]).size()) + Repeat('0', 24 - std::string(p[1]).size()));
    }
}

// ==== GPS MONITOR and IRS INIT ====

class SensorPages : public testing::Test, public mcdu_screen
{
protected:
    // A unit showing the GPS MONITOR page with its inputs set to constants (names without "Input"),
    // the IRS INIT and PROG pages behind it.
    void LoadPages(const std::map<std::string, float64>& gps = {})
    {
        std::string body;
        // An input left out of the map is not linked at all. That is how the second receiver stays
        // unlinked in GpsMonitorShowsAValidReceiver.
        for (const auto& [name, value] : gps)
            body += Line("zvgetinput<double>", "Input" + name, Number(value));
        // gps comes first in Pages and is the page drawn after loading. IRS INIT and PROG are
        // reached with SelectPage.
        sim = std::make_unique<simtest::simulation>(
            Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "gps irs prog")) +
            Block("mcdu_a320_page_gps_monitor", "gps", body) + Block("mcdu_a320_page_irs_init", "irs") +
            Block("mcdu_a320_page_progress", "prog"));
        ASSERT_TRUE(sim->loaded()) << sim->log();
        Use(sim.get());
        sim->step();
    }

    std::unique_ptr<simtest::simulation> sim;
};

// One receiver, valid, at 48.1235 N 11.52 E on the map grid.
std::map<std::string, float64> ValidReceiver(const std::string& gps, float64 mode = 1.0)
{
    // The page inputs take map coordinates, so latitude and longitude are converted from radians
    // by LonLatToMap.
    const zvvector2d at = zvgeo::LonLatToMap(11.52 * kDegrees, 48.1235 * kDegrees);
    // The page shows TrueTrack, given as pi/2 less 123 degrees in radians, as 123.0. It shows
    // 45296 s as 12:34:56, 100 ground speed as 194, 1000 m as 3281 ft, and Satellite 8 as NAV/8.
    return {{gps + "Longitude", at.x},
            {gps + "Latitude", at.y},
            {gps + "Available", 1.0},
            {gps + "TrueTrack", zvmath::kPi / 2.0 - 123.0 * zvmath::kPi / 180.0},
            {gps + "Time", 45296.0},
            {gps + "GroundSpeed", 100.0},
            {gps + "Merit", 25.0},
            {gps + "Altitude", 1000.0},
            {gps + "Mode", mode},
            {gps + "Satellite", 8.0}};
}

// Rows 4 and 6 of a valid receiver, which are also the rows 10 and 12 that a valid second receiver
// fills.
const std::string kValidRow4 = "123.0  12:34:56      194";
const std::string kValidStyle4 = "44444" "00" + Repeat('4', 8) + Repeat('0', 5) + "4444";
const std::string kValidRow6 = "25   M   3281    NAV/8  ";
const std::string kValidStyle6 = "444441" "0" "444444" "0" "444444" "4444";
const std::string kDashedRow2 = "--" + kDegree + "--.--/---" + kDegree + "--.--      ";
const std::string kDashedRow4 = "---    --------     ----";
const std::string kDashedRow6 = "-----  ------ ------/---";

TEST_F(SensorPages, GpsMonitorShowsAValidReceiver)
{
    LoadPages(ValidReceiver("GPS1"));
    // 0.1235 * 60 = 7.41 minutes gives 48°07.4N, and 0.52 * 60 = 31.2 gives 011°31.2E.
    const struct
    {
        int row;
        std::string text;
        std::string style;
    } rows[] = {
        {0, Padded("       GPS MONITOR"), Repeat('0', 24)},
        {1, Padded("GPS1 POSITION"), Repeat('1', 13) + Repeat('0', 11)},
        {2, "48" + kDegree + "07.4N/011" + kDegree + "31.2E      ", Repeat('4', 18) + Repeat('0', 6)},
        {3, "TTRK     UTC          GS", Repeat('1', 24)},
        {4, kValidRow4, kValidStyle4},
        {5, "MERIT  GPS ALT  MODE/SAT", Repeat('1', 24)},
        {6, kValidRow6, kValidStyle6},
        {7, Padded("GPS2 POSITION"), Repeat('1', 13) + Repeat('0', 11)},
        // The second receiver, unlinked, is not valid.
        {8, kDashedRow2, Repeat('1', 18) + Repeat('0', 6)},
        {10, kDashedRow4, "111" + Repeat('0', 4) + Repeat('1', 8) + Repeat('0', 5) + "1111"},
        {12, kDashedRow6, "11111" "00" "111111" "0" "111111" "1111"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(Row(r.row), r.text);
        EXPECT_EQ(Style(r.row), r.style);
    }
}

TEST_F(SensorPages, GpsModeTexts)
{
    const struct
    {
        float64 mode;
        const char* text;
    } cases[] = {{1.0, "NAV"}, {0.51, "NAV"}, {1.49, "NAV"}, {1.5, "ATT"}, {2.0, "ATT"}};
    // From 0.51 up to 1.49 the mode reads NAV, and 1.5 and 2.0 read ATT. A mode of 0.5 dashes the
    // receiver instead, as the next test shows.
    for (const auto& c : cases)
    {
        // Only GPS2 is set, so the first receiver's row 6 stays dashed. Characters 14 to 19 of row
        // 12 are three spaces and the mode text before /8.
        SCOPED_TRACE(c.mode);
        LoadPages(ValidReceiver("GPS2", c.mode));
        EXPECT_EQ(Row(12).substr(14, 6), std::string("   ") + c.text);
        EXPECT_EQ(Row(6), kDashedRow6);
    }
}

TEST_F(SensorPages, AReceiverWithoutModeOrAvailabilityShowsDashes)
{
    const struct
    {
        const char* what;
        const char* input;
        float64 value;
    } cases[] = {{"mode 0", "GPS1Mode", 0.0}, {"mode 0.5", "GPS1Mode", 0.5}, {"not available", "GPS1Available", 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::map<std::string, float64> inputs = ValidReceiver("GPS1");
        inputs[c.input] = c.value;
        // map::merge moves only keys not already present. The GPS1 and GPS2 names differ, so every
        // GPS2 entry joins, and the altered GPS1 entry stays.
        inputs.merge(ValidReceiver("GPS2"));
        LoadPages(inputs);
        EXPECT_EQ(Row(2), kDashedRow2);
        EXPECT_EQ(Style(2), Repeat('1', 18) + Repeat('0', 6));
        EXPECT_EQ(Row(4), kDashedRow4);
        EXPECT_EQ(Style(4), "111" + Repeat('0', 4) + Repeat('1', 8) + Repeat('0', 5) + "1111");
        EXPECT_EQ(Row(6), kDashedRow6);
        // The second receiver does not depend on the first.
        EXPECT_EQ(Row(10), kValidRow4);
        EXPECT_EQ(Style(10), kValidStyle4);
        EXPECT_EQ(Row(12), kValidRow6);
        EXPECT_EQ(Style(12), kValidStyle6);
    }
}

TEST_F(SensorPages, IrsInitShowsTheLabelsWithTheArrowsBesideTheLatitude)
{
    LoadPages();
    Unit().SelectPage(zvstring("irs_init"));
    sim->step();
    EXPECT_EQ(Row(0), "      IRS INIT" + Repeat(' ', 10));
    EXPECT_EQ(Style(0), Repeat('0', 24));
    EXPECT_EQ(Row(7), "LAT" + kArrowDown + kArrowUp + Repeat(' ', 15) + "LONG");
    EXPECT_EQ(Style(7), "11111" + Repeat('0', 15) + "1111");
    for (int row : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12})
        EXPECT_EQ(Row(row), Blank()) << row;
    // IRS INIT starts with the latitude selected, with all rows but 0 and 7 blank.
    EXPECT_EQ(sim->element<mcdu_a320_page_irs_init>("irs")->Selection, mcdu_a320_page_irs_init::kSelectLatitude);
}

TEST_F(SensorPages, NoKeyActsOnTheSensorAndProgressPages)
{
    std::map<std::string, float64> inputs = ValidReceiver("GPS1");
    inputs.merge(ValidReceiver("GPS2", 2.0));
    LoadPages(inputs);
    for (const char* identifier : {"gps_moni", "irs_init", "prog"})
    {
        Unit().SelectPage(zvstring(identifier));
        sim->step();
        // The scratchpad is filled before the keys, so any key that used or rejected the text
        // would change Typed or Message.
        Unit().scratchpad.Text = zvstring("AB1/2");
        std::vector<std::string> before;
        // Rows 0 to 13 with their styles, joined by |, are captured once per page and compared
        // after every key.
        for (int row = 0; row < 14; ++row)
            before.push_back(Row(row) + "|" + Style(row));
        for (const char* key : kKeys)
        {
            SCOPED_TRACE(std::string(identifier) + " " + key);
            Press(key);
            sim->step();
            EXPECT_EQ(Typed(), "AB1/2");
            EXPECT_EQ(Message(), "");
            // The same page stays shown, with no overlay page opened on top of it.
            EXPECT_EQ(zvtest::Narrow(Unit().ShownPage()->Identifier), identifier);
            EXPECT_EQ(Unit().ShownPage()->OverlayPage, nullptr);
            for (int row = 0; row < 14; ++row)
                EXPECT_EQ(Row(row) + "|" + Style(row), before[size_t(row)]) << row;
        }
    }
}
}  // namespace closest_progress_test
