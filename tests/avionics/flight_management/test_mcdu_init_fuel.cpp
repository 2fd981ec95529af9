// The A320 MCDU's INIT and secondary INIT pages and its two fuel pages, on a unit in a loaded model
// whose pages are linked to a flight management element: what they show of the element's flight
// plan and fuel plan, what the INIT entries hand to it, the slew keys between the pages, and the
// pages without a linked element.
#include "avionics/flight_management/fms/flight_management_system.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_fuel_prediction.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_init.h"
#include "flight_management_test_support.h"
#include "navigation/zvnavigation.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace mcdu_init_fuel_test
{
using instrument_text::Block;
using instrument_text::Line;
using fms = flight_management_system;
using key_result = control_display_key_result;

// Message texts the unit shows in the scratchpad row after a refused or malformed entry.
constexpr const char* kNotAllowed = "NOT ALLOWED";
constexpr const char* kFormatError = "FORMAT ERROR";
constexpr const char* kOutOfRange = "ENTRY OUT OF RANGE";
// Cruise altitude in metres: FL350 is 35000 ft, and 35000 × 0.3048 = 10668. The tests compare
// entered levels as level × 30.48 m.
constexpr float64 kCruise = 10668.0;  // FL350

// count copies of c. kBoxes is the four-character run the rows show where a page asks for an
// entry.
std::string S(char c, int count) { return std::string(size_t(count), c); }
const std::string kBoxes = S('\x05', 4);
// The degree character that follows every temperature on the INIT pages.
constexpr char kDegree = '\xB0';

// A unit with both INIT pages and both fuel pages; linked, the pages name the element "fms".
std::string Description(bool linked)
{
    // When linked is false, each page gets no FlightManagementSystem setting at all, which is what
    // the unlinked test relies on. The unit takes its flight phase from the element's phase name.
    // A constant fuel on board of 5000 is what FUEL PRED shows as 5.0.
    const std::string link = linked ? Line("pointer", "FlightManagementSystem", "fms") : "";
    return Block("mcdu_a320", "mcdu",
                 Line("list_pointer", "Pages", "init secinit initfuel fuelpred") +
                     Line("zvgetinput<zvstring>", "InputFlightPhaseFMGC", "fms.OutputFlightPhaseName")) +
           Block("mcdu_a320_page_init", "init", link) + Block("mcdu_a320_page_secondary_init", "secinit", link) +
           Block("mcdu_a320_page_init_fuel_prediction", "initfuel", link) +
           Block("mcdu_a320_page_fuel_prediction", "fuelpred", link) +
           Block("flight_management_system", "fms", Line("zvgetinput<double>", "InputFuelOnBoard", "5000"));
}

// mcdu_screen supplies Shown, Row, Style, Enter, Clear, Message, Show and ExpectRows once Use()
// has been given the simulation.
class InitFuelPages : public testing::Test, public fm_test::mcdu_screen
{
protected:
    void TearDown() override
    {
        // The simulation is dropped before the navigation object it was given is destroyed.
        sim.reset();
        if (navigation)
            zvnavigation::Destroy(navigation);
    }

    // The model placed and stepped once; with a route, the aircraft's navigation object holds a
    // plan from "AAAA" to "BBBB" at FL350.
    void Load(bool route = false, bool linked = true)
    {
        // The route is handed over through zvmodelmanager::Navigation only while the model loads.
        // The global is cleared right after, so a later Load without a route starts from none.
        if (route)
        {
            zvnavigation_config config;
            navigation = zvnavigation::Create(config.Route);
            ASSERT_NE(navigation, nullptr);
            zvnav_route& plan = navigation->GetRoute();
            plan.Origin.Identifier = zvstring("AAAA");
            plan.Destination.Identifier = zvstring("BBBB");
            plan.PlannedCruiseAltitude = kCruise;
            zvmodelmanager::Navigation = navigation;
        }
        sim = std::make_unique<simtest::simulation>(Description(linked));
        zvmodelmanager::Navigation = nullptr;
        ASSERT_TRUE(sim->loaded()) << sim->log();
        Use(sim.get());
        // One step so that the first page is drawn before any test reads rows.
        sim->step();
    }

    fms& Fms() { return *sim->element<fms>("fms"); }
    template <typename Page>
    Page& PageNamed(const std::string& name)
    {
        return *sim->element<Page>(name);
    }
    mcdu_a320_page_init& Init() { return PageNamed<mcdu_a320_page_init>("init"); }

    std::string PadText() { return Typed(); }
    // Every line key with "12" typed does nothing and says nothing: the page stays.
    void ExpectIdleLineKeys(const std::string& page)
    {
        // Covers all twelve line keys. Each press is checked separately so that a key which did
        // act shows up by its own failure.
        for (const char* side : {"Left", "Right"})
            for (int line = 0; line < 6; ++line)
            {
                Enter("12", "LineSelect" + std::to_string(line) + side);
                EXPECT_EQ(PadText(), "12");
                EXPECT_EQ(Message(), "");
                EXPECT_EQ(Shown(), page);
            }
    }

    // Null unless Load(true) ran. TearDown destroys it.
    zvnavigation* navigation = nullptr;
    std::unique_ptr<simtest::simulation> sim;
};

// ---- INIT ----

TEST_F(InitFuelPages, InitWithoutRouteAsksForTheOriginAndShowsDashes)
{
    Load();
    EXPECT_EQ(Shown(), "init");
    // With no origin, the FROM/TO boxes and INIT REQUEST* are shown. The flight number ZEPHANE
    // comes from the element, and tropopause 36090 is its default, drawn in style '3'.
    ExpectRows({
        {0, "          INIT" + S(' ', 8) + "\x0a\x0b", S('0', 22) + "11"},
        {1, " CO RTE        FROM/TO  ", "1111111" + S('0', 8) + S('1', 9)},
        {2, "NONE      " + S(' ', 5) + kBoxes + "/" + kBoxes, S('2', 10) + S('0', 5) + S('9', 9)},
        {3, "ALTN/ CO RTE       INIT ", S('1', 12) + S('0', 7) + "99999"},
        {4, "----/---------- REQUEST*", S('1', 15) + "0" + S('8', 8)},
        {6, "ZEPHANE " + S(' ', 7) + "IRS INIT>", S('2', 8) + S('0', 16)},
        {8, S(' ', 19) + "WIND>", S('0', 24)},
        {9, "COST INDEX         TROPO", S('1', 10) + S('0', 9) + "11111"},
        {10, "---" + S(' ', 16) + "36090", "111" + S('0', 16) + "33333"},
        {11, "CRZ FL/TEMP     GND TEMP", S('1', 11) + S('0', 5) + S('1', 8)},
        {12, "----- /---" + std::string(1, kDegree) + "         [ ]" + kDegree,
         "11111" "0" "11111" + S('0', 9) + "3333"},
    });
}

TEST_F(InitFuelPages, InitWithRouteShowsTheFlightPlanAndTakesTheCruiseLevelAndTemperature)
{
    // Load(true) hands kCruise to the element through the route's planned cruise altitude.
    Load(true);
    EXPECT_EQ(Fms().OutputCruiseAltitude(), kCruise);
    Enter("FL350/-56", "LineSelect5Left");
    EXPECT_EQ(Pad(), "");
    EXPECT_EQ(Message(), "");
    // 350 × 30.48 = 10668 m. The temperature is stored in kelvin: -56 + 273.15 = 217.15. The
    // manual flag goes to 1.
    EXPECT_EQ(Fms().OutputCruiseAltitude(), 350 * 30.48);
    EXPECT_EQ(Fms().OutputCruiseAirTemperature(), -56 + 273.15);
    EXPECT_EQ(Fms().OutputCruiseAirTemperatureManual(), 1.0);
    sim->step();
    // Cost index 20 and GND TEMP +15 are the element's own figures and are drawn small (style
    // '3'). The entered level and temperature are drawn large (style '2').
    ExpectRows({
        // With an origin the request texts give way; the alternate is "NONE".
        {2, "NONE           AAAA/BBBB", S('2', 10) + S('0', 5) + S('2', 9)},
        {3, "ALTN/ CO RTE            ", S('1', 12) + S('0', 12)},
        {4, "NONE" + S(' ', 20), "2222" + S('0', 20)},
        {6, "ZEPHANE " + S(' ', 16), S('2', 8) + S('0', 16)},
        {10, "20 " + S(' ', 16) + "36090", "333" + S('0', 16) + "33333"},
        {12, "FL350 /-56" + std::string(1, kDegree) + "         +15" + kDegree,
         "22222" "0" "22222" + S('0', 9) + "3333"},
    });
}

TEST_F(InitFuelPages, CruiseEntriesTakeALevelATemperatureOrBoth)
{
    Load(true);
    const struct
    {
        const char* text;
        const char* message;
        float64 altitude;
        float64 temperature;
        float64 manual;
    } cases[] = {
        {"350", "", kCruise, 250, 0},
        {"FL390", "", 390 * 30.48, 250, 0},
        {"390", "", 390 * 30.48, 250, 0},
        {"1", "", 30.48, 250, 0},
        {"FL", kFormatError, 5000, 250, 1},
        {"FL400", kOutOfRange, 5000, 250, 1},
        {"0", kOutOfRange, 5000, 250, 1},
        {"FLX/-50", kFormatError, 5000, 250, 1},
        {"/-50", "", 5000, -50 + 273.15, 1},
        {"350/", "", kCruise, 250, 0},
        {"350/X", "", kCruise, 250, 0},  // the level alone counts
        {"/X", kFormatError, 5000, 250, 1},
        {"/", "", 5000, 250, 1},  // nothing to take: no message
    };
    // Each case starts from altitude 5000 and temperature 250, so a row that keeps these values
    // shows that nothing was taken. Manual 1 is the state that SetCruiseAirTemperature leaves, and
    // a level entry brings it to 0. A level with or without "FL" is a flight level: "1" gives
    // 30.48 m, while "0" and "FL400" are out of range.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Fms().SetCruiseAltitude(5000);
        Fms().SetCruiseAirTemperature(250);
        Enter(c.text, "LineSelect5Left");
        EXPECT_EQ(Message(), c.message);
        // The scratchpad keeps the text whenever a message is shown, and also for the bare "/",
        // which takes nothing and says nothing.
        const bool kept = *c.message || std::string(c.text) == "/";
        EXPECT_EQ(PadText(), kept ? c.text : "");
        EXPECT_EQ(Fms().OutputCruiseAltitude(), c.altitude);
        EXPECT_EQ(Fms().OutputCruiseAirTemperature(), c.temperature);
        EXPECT_EQ(Fms().OutputCruiseAirTemperatureManual(), c.manual);
    }
    // The level alone hands the temperature back to the element's own figure.
    Fms().SetCruiseAirTemperature(250);
    Enter("350/", "LineSelect5Left");
    // The unit draws before the element updates within a step: the second step shows the update.
    sim->step(2);
    // 223.15 K is -50 °C, which is why row 12 shows "/-50" after the level.
    EXPECT_EQ(Fms().OutputCruiseAirTemperature(), 223.15);
    EXPECT_EQ(Row(12).substr(6, 5), "/-50" + std::string(1, kDegree));
    // Style '3': the figure is the element's own, not an entry.
    EXPECT_EQ(Style(12).substr(6, 5), "33333");
    // A clear entry takes the level away; an empty scratchpad does nothing.
    Clear("LineSelect5Left");
    // A clear entry on this line sets the cruise altitude to 0.
    EXPECT_EQ(Fms().OutputCruiseAltitude(), 0.0);
    EXPECT_EQ(PadText(), "");
    Enter("", "LineSelect5Left");
    EXPECT_EQ(Message(), "");
}

TEST_F(InitFuelPages, TropopauseCostIndexFlightNumberAlternateAndGroundTemperatureEntries)
{
    Load(true);
    // "360" is taken as hundreds of feet and "36000" as feet. Both give 36000 × 0.3048 = 10972.8 m
    // and mark the tropopause as manual.
    for (const char* entry : {"360", "36000"})
    {
        SCOPED_TRACE(entry);
        Fms().SetTropoPause(0);
        Enter(entry, "LineSelect4Right");
        EXPECT_EQ(PadText(), "");
        EXPECT_EQ(Fms().OutputTropoPause(), 36000 * 0.3048);
        EXPECT_EQ(Fms().OutputTropoPauseManual(), 1.0);
        sim->step();
        EXPECT_EQ(Row(10).substr(19), "36000");
        // An entered tropopause is drawn large (style '2'), unlike the default 36090.
        EXPECT_EQ(Style(10).substr(19), "22222");
    }
    Clear("LineSelect4Right");
    EXPECT_EQ(Fms().OutputTropoPauseManual(), 0.0);

    // Rows run in order against the same element, so each expects the state the row before left.
    // For example, the clear after "+35" returns the cost index to 20 with manual 0. A ground
    // temperature of -5 °C is 268.15 K, and clearing it drops the manual flag but keeps that
    // value.
    const struct
    {
        const char* key;
        const char* text;  // "\x7f": a clear entry
        const char* message;
        // Member pointers let one loop read a different figure and its manual flag for each row.
        float64 (fms::*query)() const;
        float64 expected;
        float64 (fms::*mark)() const;
        float64 marked;
    } numbers[] = {
        {"LineSelect4Left", "12.5", kFormatError, &fms::OutputCostIndex, 20, &fms::OutputCostIndexManual, 0},
        {"LineSelect4Left", "", kFormatError, &fms::OutputCostIndex, 20, &fms::OutputCostIndexManual, 0},
        {"LineSelect4Left", "+35", "", &fms::OutputCostIndex, 35, &fms::OutputCostIndexManual, 1},
        {"LineSelect4Left", "\x7f", "", &fms::OutputCostIndex, 20, &fms::OutputCostIndexManual, 0},
        {"LineSelect4Left", "+35", "", &fms::OutputCostIndex, 35, &fms::OutputCostIndexManual, 1},
        {"LineSelect4Left", "-5", "", &fms::OutputCostIndex, 20, &fms::OutputCostIndexManual, 0},
        {"LineSelect5Right", "-5", "", &fms::OutputGroundAirTemperature, -5 + 273.15,
         &fms::OutputGroundAirTemperatureManual, 1},
        {"LineSelect5Right", "5.5", kFormatError, &fms::OutputGroundAirTemperature, -5 + 273.15,
         &fms::OutputGroundAirTemperatureManual, 1},
        {"LineSelect5Right", "\x7f", "", &fms::OutputGroundAirTemperature, -5 + 273.15,
         &fms::OutputGroundAirTemperatureManual, 0},
        {"LineSelect4Right", "", kFormatError, &fms::OutputTropoPause, 36000 * 0.3048, &fms::OutputTropoPauseManual,
         0},
    };
    for (const auto& c : numbers)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        Enter(c.text, c.key);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ((Fms().*c.query)(), c.expected);
        EXPECT_EQ((Fms().*c.mark)(), c.marked);
    }
    Enter("+35", "LineSelect4Left");
    sim->step();
    EXPECT_EQ(Row(10).substr(0, 3), "35 ");
    EXPECT_EQ(Style(10).substr(0, 3), "222");

    // The flight number takes at most eight characters, so the nine-character entry is a format
    // error. The alternate is taken as typed, "/X" included, and clearing it brings back "NONE".
    const struct
    {
        const char* key;
        const char* text;
        const char* message;
        zvstring (fms::*query)() const;
        const char* expected;
    } texts[] = {
        {"LineSelect2Left", "ABCDEFGHI", kFormatError, &fms::OutputFlightNumber, "ZEPHANE"},
        {"LineSelect2Left", "", kFormatError, &fms::OutputFlightNumber, "ZEPHANE"},
        {"LineSelect2Left", "ABCDEFGH", "", &fms::OutputFlightNumber, "ABCDEFGH"},
        {"LineSelect2Left", "\x7f", "", &fms::OutputFlightNumber, ""},
        {"LineSelect1Left", "", kFormatError, &fms::OutputAlternateIdentifier, "NONE"},
        {"LineSelect1Left", "LFPO/X", "", &fms::OutputAlternateIdentifier, "LFPO/X"},
        {"LineSelect1Left", "\x7f", "", &fms::OutputAlternateIdentifier, "NONE"},
    };
    for (const auto& c : texts)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        Enter(c.text, c.key);
        EXPECT_EQ(Message(), c.message);
        // The scratchpad is emptied only when the entry was taken.
        EXPECT_EQ(PadText(), *c.message ? c.text : "");
        EXPECT_EQ(zvtest::Narrow((Fms().*c.query)()), c.expected);
    }
    // Without a flight number the field asks for one.
    sim->step();
    // The flight number was cleared by the last row but three, so its field now asks for eight
    // characters in style '9'.
    EXPECT_EQ(Row(6).substr(0, 8), S('\x05', 8));
    EXPECT_EQ(Style(6).substr(0, 8), S('9', 8));
}

TEST_F(InitFuelPages, AfterPreflightOnlyTheAlternateAndTropopauseAreOpen)
{
    Load(true);
    // Phase 2 is named CLB. In this phase, flight number, cost index, cruise, FROM/TO and ground
    // temperature refuse every entry, including clear and empty.
    Fms().SetFlightPhase(2);
    ASSERT_EQ(zvtest::Narrow(Fms().OutputFlightPhaseName()), "CLB");
    for (const char* key :
         {"LineSelect2Left", "LineSelect4Left", "LineSelect5Left", "LineSelect0Right", "LineSelect5Right"})
    {
        for (const char* text : {"350", "\x7f", ""})
        {
            SCOPED_TRACE(std::string(key) + " " + text);
            Enter(text, key);
            EXPECT_EQ(Message(), kNotAllowed);
        }
    }
    // The refused entries changed nothing in the element.
    EXPECT_EQ(Fms().OutputCostIndex(), 20.0);
    EXPECT_EQ(Fms().OutputCruiseAltitude(), kCruise);
    EXPECT_EQ(zvtest::Narrow(Fms().OutputFlightNumber()), "ZEPHANE");
    EXPECT_EQ(zvtest::Narrow(Fms().OutputToIdentifier()), "BBBB");
    EXPECT_EQ(Fms().OutputGroundAirTemperatureManual(), 0.0);
    // The alternate and the tropopause stay open after preflight.
    Enter("LFPO", "LineSelect1Left");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(zvtest::Narrow(Fms().OutputAlternateIdentifier()), "LFPO");
    Enter("360", "LineSelect4Right");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Fms().OutputTropoPause(), 36000 * 0.3048);
}

TEST_F(InitFuelPages, OriginAndDestinationEntryKeepsTheScratchpadUnlessTheElementActs)
{
    Load(true);
    for (const char* text : {"AAAA/BBBB", "CCCC", "/DDDD", "/"})
    {
        SCOPED_TRACE(text);
        // While the element does not act on them, these entries are refused and the scratchpad
        // keeps the typed text.
        Enter(text, "LineSelect0Right");
        EXPECT_EQ(Message(), kNotAllowed);
        EXPECT_EQ(PadText(), text);
        EXPECT_EQ(zvtest::Narrow(Fms().OutputFromIdentifier()), "AAAA");
        EXPECT_EQ(zvtest::Narrow(Fms().OutputToIdentifier()), "BBBB");
    }
    // An empty scratchpad gives a format error rather than NOT ALLOWED.
    Enter("", "LineSelect0Right");
    EXPECT_EQ(Message(), kFormatError);

    // The word "clear" clears the flight plan data like a clear entry.
    Enter("clear", "LineSelect0Right");
    EXPECT_EQ(PadText(), "");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(zvtest::Narrow(Fms().OutputToIdentifier()), "");
    // Cost index and cruise are set first so that the clear entry is seen to reset them, to -1 and
    // 0.
    Fms().SetCostIndex(40);
    Fms().SetCruiseAltitude(kCruise);
    Clear("LineSelect0Right");
    EXPECT_EQ(PadText(), "");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(zvtest::Narrow(Fms().OutputFromIdentifier()), "clear");
    EXPECT_EQ(Fms().OutputCostIndex(), -1.0);
    EXPECT_EQ(Fms().OutputCruiseAltitude(), 0.0);
    // Two steps, because the unit draws before the element updates within a step.
    sim->step(2);
    // No destination any more: the destination-bound fields show dashes.
    EXPECT_EQ(Row(2).substr(15), kBoxes + "/" + kBoxes);
    EXPECT_EQ(Row(10).substr(0, 3), "---");
    EXPECT_EQ(Row(12).substr(0, 10), "----- /---");
}

TEST_F(InitFuelPages, FixedKeysAndSlewKeysOfBothInitPages)
{
    Load();
    auto& init = Init();
    // Key handlers are called directly. KeyText renders a result: a message, "" for nothing, or
    // "|open <id>" for a page change.
    const auto& Text = fm_test::KeyText;
    EXPECT_EQ(Text(init.OnLineSelect0Left(zvstring("X"))), "NOT IMPLEMENTED");
    EXPECT_EQ(Text(init.OnLineSelect3Left(zvstring("X"))), "");
    EXPECT_EQ(Text(init.OnLineSelect1Right(zvstring("X"))), "");
    EXPECT_EQ(Text(init.OnLineSelect2Right(zvstring("X"))), "");
    EXPECT_EQ(Text(init.OnLineSelect3Right(zvstring("X"))), "|open clb_wind");
    EXPECT_EQ(Text(init.OnSlewUp(zvstring("X"))), "");
    EXPECT_EQ(Text(init.OnSlewDown(zvstring("X"))), "");
    // No page is "clb_wind": WIND changes nothing.
    Enter("", "LineSelect3Right");
    EXPECT_EQ(Shown(), "init");

    const struct
    {
        const char* from;
        float64 engines;
        const char* key;
        const char* opens;
    } cases[] = {
        {"init", 0, "Left", "initfuel"},       {"init", 0, "Right", "initfuel"},
        {"init", 1, "Left", "fuelpred"},       {"init", 1, "Right", "fuelpred"},
        {"sec_init", 0.4, "Left", "initfuel"}, {"sec_init", 0.6, "Right", "fuelpred"},
        {"initfuel", 0, "Left", "init"},       {"initfuel", 1, "Right", "init"},
        {"fuelpred", 0, "Left", "fuelpred"},   {"fuelpred", 0, "Right", "fuelpred"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " " + c.key + " " + std::to_string(c.engines));
        for (const char* name : {"init", "secinit"})
            PageNamed<mcdu_a320_page_init>(name).InputEnginesStarted.SetConstant(c.engines);
        Show(c.from);
        ASSERT_EQ(Shown(), c.from);
        sim->call(std::string("mcdu.") + c.key, 0.0);
        EXPECT_EQ(Shown(), c.opens);
    }
}

TEST_F(InitFuelPages, TheSecondaryInitPageShowsTheSameDataUnderItsOwnTitle)
{
    Load(true);
    Enter("FL350/-56", "LineSelect5Left");
    sim->step();
    std::vector<std::string> rows;
    // Text and style of rows 1 to 12 are joined, so one comparison per row covers both.
    for (int row = 1; row < 13; ++row)
        rows.push_back(Row(row) + Style(row));
    Show("sec_init");
    // Only the title differs from INIT.
    EXPECT_EQ(Row(0), " SEC      INIT" + S(' ', 8) + "\x0a\x0b");
    for (int row = 1; row < 13; ++row)
        EXPECT_EQ(Row(row) + Style(row), rows[size_t(row - 1)]) << row;
    // Its entries go to the same element.
    Enter("330", "LineSelect5Left");
    // 330 × 30.48 = 10058.4 m.
    EXPECT_EQ(Fms().OutputCruiseAltitude(), 330 * 30.48);
}

// ---- INIT FUEL PREDICTION ----

TEST_F(InitFuelPages, InitFuelPredictionShowsTheFixedPlanWithItsTitleOneRefreshBehind)
{
    Load();
    Unit().SelectPage(zvstring("initfuel"));
    sim->step();
    // The first refresh after the selection still draws the INIT title. The fuel title appears one
    // refresh later.
    EXPECT_EQ(Row(0), "          INIT" + S(' ', 8) + "\x0a\x0b");
    sim->step();
    EXPECT_EQ(Row(0), " INIT FUEL PREDICTION \x0a\x0b");
    // Fixed plan: TOW 56.6 = ZFW 49.0 + block 7.8 - taxi 0.2, and LW 54.9 = TOW 56.6 - trip 1.7.
    ExpectRows({
        {1, "TAXI           ZFW/ZFWCG", "1111" + S('0', 11) + S('1', 9)},
        {2, "0.2" + S(' ', 11) + "49.0/30.0 ", "333" + S('0', 11) + S('2', 9) + "0"},
        {3, "TRIP/TIME          BLOCK", S('1', 9) + S('0', 10) + "11111"},
        {4, "  1.7/0045" + S(' ', 10) + " 7.8", S('5', 10) + S('0', 10) + "2222"},
        {5, "RTE RSV/%               ", S('1', 9) + S('0', 15)},
        {6, "  0.1/5.0 " + S(' ', 14), "33333" "22222" + S('0', 14)},
        {7, "ALTN/TIME      TOW/   LW", S('1', 9) + S('0', 6) + S('1', 9)},
        {8, "  1.2/----    56.6/ 54.9", "22222" "11111" "000" "55555" "555555"},
        {9, "FINAL/TIME     TRIP WIND", S('1', 10) + S('0', 5) + S('1', 9)},
        {10, "  0.8/0030" + S(' ', 9) + "-----", "33333" "22222" + S('0', 9) + "11111"},
        {11, "MIN DEST FOB  EXTRA/TIME", S('1', 12) + "00" + S('1', 10)},
        {12, "  2.1" + S(' ', 9) + "  3.8/0130", "33333" + S('0', 9) + S('5', 10)},
    });
    // Its line-select keys do nothing and say nothing.
    ExpectIdleLineKeys("initfuel");
}

TEST_F(InitFuelPages, InitFuelPredictionAsksForFuelPlanningWhileNoBlockFuelIsSet)
{
    Load();
    Show("initfuel");
    flight_management_fuel_plan& plan = Fms().fuel;
    // No block fuel and no manual flag: the BLOCK field becomes a FUEL PLANNING prompt in style
    // '5'.
    plan.block_fuel = 0;
    plan.block_fuel_manual = false;
    sim->step();
    // The title still follows the block fuel of the refresh before.
    EXPECT_EQ(Row(0).substr(0, 21), " INIT FUEL PREDICTION");
    EXPECT_EQ(Row(3).substr(19), "FUEL ");
    EXPECT_EQ(Style(3).substr(19), "55555");
    EXPECT_EQ(Row(4).substr(15), "PLANNING\x0b");
    EXPECT_EQ(Style(4).substr(15), S('5', 9));
    sim->step();
    // The refresh after that drops the title back to INIT.
    EXPECT_EQ(Row(0).substr(0, 14), "          INIT");
    // Block 19.6 t, taxi 0.2 t and zero-fuel mass 60.0 t: TOW 79.4, LW that less the trip fuel.
    plan.block_fuel = 19600;
    plan.zero_fuel_mass = 60000;
    sim->step();
    EXPECT_EQ(Row(0).substr(0, 14), "          INIT");
    EXPECT_EQ(Row(3).substr(19), "BLOCK");
    EXPECT_EQ(Row(4).substr(20), "19.6");
    EXPECT_EQ(Style(4).substr(20), "3333");  // not entered: small
    // 19.6 + 60.0 - 0.2 = 79.4, and 79.4 - 1.7 = 77.7.
    EXPECT_EQ(Row(8).substr(13), " 79.4/ 77.7");
    sim->step();
    // With block fuel set, the title returns one refresh later.
    EXPECT_EQ(Row(0).substr(0, 21), " INIT FUEL PREDICTION");
    // Without a zero-fuel mass the boxes ask for it and the prompt is gone.
    plan.zero_fuel_mass = 0;
    plan.block_fuel = 0;
    sim->step();
    // ZFW asks with boxes in style '9', while the CG keeps 30.0.
    EXPECT_EQ(Row(2).substr(14, 9), "\x05\x05.\x05/30.0");
    EXPECT_EQ(Style(2).substr(14, 9), "999922222");
    EXPECT_EQ(Row(3).substr(19), "BLOCK");
    EXPECT_EQ(Row(4).substr(20), "\x05\x05.\x05");
}

// ---- FUEL PRED ----

TEST_F(InitFuelPages, FuelPredictionShowsTheFuelOnBoardAndThePlan)
{
    Load();
    Show("fuelpred");
    // With no route, both AT rows show NONE. FOB 5.0 is the constant fuel on board of 5000. GW
    // 54.0 = ZFW 49.0 + FOB 5.0.
    ExpectRows({
        {0, "       FUEL PRED" + S(' ', 8), S('0', 24)},
        {1, " AT      TIME      EFOB ", S('1', 23) + "0"},
        {2, "NONE     ----      ---.-", "4444" + S('0', 5) + "1111" + S('0', 6) + "11111"},
        {4, "NONE     ----      ---.-", "4444" + S('0', 5) + "1111" + S('0', 6) + "11111"},
        {5, "RTE RSV/%      ZFW/ZFWCG", S('1', 9) + S('0', 6) + S('1', 9)},
        {6, "  0.1/5.0     49.0/30.0 ", "33333" "22222" "0000" "2222" "22222" "0"},
        {7, "ALTN/TIME     FOB       ", S('1', 9) + S('0', 5) + S('1', 10)},
        {8, "  1.2/----     5.0/FF+FQ", "22222" "11111" + S('0', 5) + S('3', 9)},
        {9, "FINAL/TIME      GW/   CG", S('1', 10) + S('0', 6) + S('1', 8)},
        {10, "  0.8/0030    54.0/30.0 ", "33333" "22222" "0000" "5555" "55555" "0"},
        {12, "  2.1" + S(' ', 9) + "  3.8/0130", "33333" + S('0', 9) + S('5', 10)},
    });
    ExpectIdleLineKeys("fuelpred");
    // "12" is still in the scratchpad from the idle-key check. The slew keys neither turn the page
    // nor clear it.
    for (const char* key : {"Left", "Right", "Up", "Down"})
        sim->call(std::string("mcdu.") + key, 0.0);
    EXPECT_EQ(Shown(), "fuelpred");
    EXPECT_EQ(PadText(), "12");
}

TEST_F(InitFuelPages, FuelPredictionNamesTheRouteAndDashesAnEmptyTank)
{
    Load(true);
    // Fuel on board is set to zero after loading and before the page is drawn.
    Fms().InputFuelOnBoard.SetConstant(0.0);
    Show("fuelpred");
    // The route's origin and destination take the place of NONE.
    EXPECT_EQ(Row(2), "AAAA     ----      ---.-");
    EXPECT_EQ(Row(4), "BBBB     ----      ---.-");
    EXPECT_EQ(Row(8).substr(15), "-.-/FF+FQ");
    // An empty tank shows "-.-" in style '1'.
    EXPECT_EQ(Style(8).substr(15), "111333333");
    // The zero-fuel mass alone.
    EXPECT_EQ(Row(10).substr(14), "49.0/30.0 ");
}

// ---- without a linked element ----

TEST_F(InitFuelPages, WithoutAnElementNothingIsSetAndEveryEntryForItIsRefused)
{
    // Unlinked, the INIT fields fall back to boxes or dashes: alternate and flight number ask for
    // entries, and the tropopause shows boxes instead of 36090.
    Load(false, false);
    EXPECT_EQ(Row(2), S('\x05', 10) + S(' ', 5) + kBoxes + "/" + kBoxes);
    EXPECT_EQ(Row(4).substr(0, 15), "----/----------");
    EXPECT_EQ(Row(6).substr(0, 8), S('\x05', 8));
    EXPECT_EQ(Row(10), "---" + S(' ', 16) + S('\x05', 5));
    EXPECT_EQ(Row(12), "----- /---" + std::string(1, kDegree) + "         [ ]" + kDegree);
    // Every entry that would go to the element is refused, clear entries included.
    for (const char* key : {"LineSelect1Left", "LineSelect2Left", "LineSelect4Left", "LineSelect5Left",
                            "LineSelect0Right", "LineSelect4Right", "LineSelect5Right"})
    {
        for (const char* text : {"350", "\x7f"})
        {
            SCOPED_TRACE(std::string(key) + " " + text);
            Enter(text, key);
            EXPECT_EQ(Message(), kNotAllowed);
        }
    }
    // The Left key still turns to INIT FUEL PREDICTION with no element linked.
    Enter("", "Left");
    EXPECT_EQ(Shown(), "initfuel");
    sim->step();
    // Two refreshes, because the title lags one behind.
    sim->step();
    // Every figure unset: the title stays INIT and the entries ask for values.
    EXPECT_EQ(Row(0).substr(0, 14), "          INIT");
    EXPECT_EQ(Row(2), "-.-" + S(' ', 11) + "\x05\x05.\x05/\x05\x05.\x05 ");
    EXPECT_EQ(Row(4), "---.-/----" + S(' ', 10) + "\x05\x05.\x05");
    EXPECT_EQ(Row(12), "---.-" + S(' ', 9) + "---.-/----");
    // Unlinked, FUEL PRED names no route and shows dashes for every figure.
    Show("fuelpred");
    EXPECT_EQ(Row(2), S(' ', 9) + "----      ---.-");
    EXPECT_EQ(Row(8), "---.-/----     -.-/FF+FQ");
    EXPECT_EQ(Row(10), "---.-/----    --.-/--.- ");
}
}  // namespace mcdu_init_fuel_test
