// The A320 MCDU unit: its page keys and slew keys, the pages that follow the flight phase, the page
// identifiers, and the link step of the pages' FlightManagementSystem reference.
#include "avionics/cockpit/instrument_descriptions.h"
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"
#include "avionics/flight_management/cdu/mcdu_a320.h"
#include "avionics/flight_management/fms/flight_management_system.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// The flight phases as another element publishes them: a text and the warning computer's number.
class mcdu_test_phase : public zvuniverse
{
    ZV_DECLARE_TYPE(mcdu_test_phase)
public:
    // The phase text and the warning number, registered as variables so the unit's inputs can read
    // them as phase.Phase and phase.Warning.
    zvstring Phase;
    float64 Warning = 0.0;
};

// A page with the flight management reference of the A320 pages; its slew keys log themselves.
class mcdu_test_fms_page : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_test_fms_page)
public:
    // Each slew key is logged with the scratchpad text the unit passes and answered through Key.
    control_display_key_result OnSlewLeft(zvstring s) override { return Key("OnSlewLeft", s); }
    control_display_key_result OnSlewRight(zvstring s) override { return Key("OnSlewRight", s); }
    control_display_key_result OnSlewUp(zvstring s) override { return Key("OnSlewUp", s); }
    control_display_key_result OnSlewDown(zvstring s) override { return Key("OnSlewDown", s); }

    control_display_key_result Key(const char* operation, const zvstring& scratchpad)
    {
        // The log entry is the operation and the scratchpad, as OnSlewLeft 7; the answer carries
        // the format error message, which the unit then shows in its scratchpad row as FORMAT
        // ERROR.
        log.push_back(std::string(operation) + " " + zvtest::Narrow(scratchpad));
        control_display_key_result result;
        result.Message = control_display_key_result::MessageFormatError;
        return result;
    }

    // Registered through flight_management_system_pointer_property, so linking it follows that
    // property's rules, which the link tests below pin down.
    flight_management_system* FlightManagementSystem = nullptr;
    std::vector<std::string> log;
};

// A class of its own below the flight management element.
class mcdu_test_derived_fms : public flight_management_system
{
    // A type derived from flight_management_system, so the link tests can show a derived type is
    // accepted.
    ZV_DECLARE_TYPE(mcdu_test_derived_fms)
};

namespace
{
void RegisterPhase(zvtypeinfo& type)
{
    // Registers the two fields under their own names.
    zvproperties<mcdu_test_phase>(type).Variable("Phase", &mcdu_test_phase::Phase).Variable("Warning",
                                                                                         &mcdu_test_phase::Warning);
}

void RegisterFmsPage(zvtypeinfo& type)
{
    // Adds only the FlightManagementSystem reference; the Identifier the tests set on the page is
    // the base page's.
    flight_management_system_pointer_property::Register(type, "FlightManagementSystem",
                                                        &mcdu_test_fms_page::FlightManagementSystem);
}
}  // namespace

// Each type is registered under its base with its property function; the derived type adds no
// properties.
ZV_REGISTER_TYPE(mcdu_test_phase, zvuniverse, RegisterPhase)
ZV_REGISTER_TYPE(mcdu_test_fms_page, control_display_page, RegisterFmsPage)
ZV_REGISTER_TYPE(mcdu_test_derived_fms, flight_management_system, zv_no_properties)

namespace
{
using instrument_text::Block;
using instrument_text::Line;

std::vector<std::string> AllIdentifiers()
{
    // The identifiers in the order of kMcduA320PageIdentifiers, so init, the first, is the page a
    // unit built from them shows first.
    std::vector<std::string> identifiers;
    for (const mcdu_a320_page_identifier& page : kMcduA320PageIdentifiers)
        identifiers.push_back(page.identifier);
    return identifiers;
}

// A unit whose pages are plain pages titled with their identifiers, the first one shown first; its
// phase inputs read the element "phase".
std::string Mcdu(const std::vector<std::string>& identifiers, const std::string& phase,
                 const std::string& warning = "0")
{
    std::string names;
    std::string pages;
    for (const std::string& identifier : identifiers)
    {
        // Page names are joined with single spaces, the first without one, as page_init page_fpln.
        names += (names.empty() ? "page_" : " page_") + identifier;
        // Each page's header text is its identifier, so the title row names the page on show.
        pages += Block("control_display_page", "page_" + identifier,
                       Line("string8", "Identifier", identifier) + Line("string8", "HeaderText", identifier));
    }
    // The FMGC phase input reads phase.Phase and the warning input phase.Warning; warning defaults
    // to "0".
    return Block("mcdu_a320", "mcdu",
                 Line("list_pointer", "Pages", names) +
                     Line("zvgetinput<zvstring>", "InputFlightPhaseFMGC", "phase.Phase") +
                     Line("zvgetinput<double>", "InputFlightPhaseFWC", "phase.Warning")) +
           Block("mcdu_test_phase", "phase", Line("string8", "Phase", phase) + Line("float64", "Warning", warning)) +
           pages;
}

std::string TrimRight(std::string text)
{
    // Cuts trailing spaces; in a row of only spaces find_last_not_of gives npos, npos + 1 wraps to
    // 0, the whole text is erased and "" comes back.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// One step, then the title row: the identifier of the page on show.
std::string Shown(simtest::simulation& sim)
{
    // The step lets the unit act on the keys and phase changes made since, before the title row,
    // OutputTextLine0, is read.
    sim.step();
    return TrimRight(sim.text("mcdu.OutputTextLine0"));
}

mcdu_a320& Unit(simtest::simulation& sim)
{
    mcdu_a320* unit = sim.element<mcdu_a320>("mcdu");
    EXPECT_NE(unit, nullptr);
    return *unit;
}

// Shows the page and lets one step pass in the phase, so the phase check has seen it.
void ShowIn(simtest::simulation& sim, const std::string& page, const std::string& phase)
{
    // The phase is set before the page is selected, and the step inside Shown records it as
    // LastFlightPhase, so a later phase is seen as a change from this one.
    sim.set_text("phase.Phase", phase);
    Unit(sim).SelectPage(zvstring(page.c_str()));
    ASSERT_EQ(Shown(sim), page);
    ASSERT_EQ(zvtest::Narrow(Unit(sim).LastFlightPhase), phase);
}

// ---- the page identifiers ----

TEST(McduA320Pages, IdentifiersAreSpelledAsTheSystemSpellsThem)
{
    // Each page type is paired with the identifier it is selected by; comparing whole vectors pins
    // the order of the table as well as each spelling.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"mcdu_a320_page_init", "init"},
        {"mcdu_a320_page_secondary_init", "sec_init"},
        {"mcdu_a320_page_init_fuel_prediction", "initfuel"},
        {"mcdu_a320_page_fuel_prediction", "fuelpred"},
        {"mcdu_a320_page_progress", "prog"},
        {"mcdu_a320_page_radio_navigation", "rad_nav"},
        {"mcdu_a320_page_data_index", "data"},
        {"mcdu_a320_page_secondary_index", "secindex"},
        {"mcdu_a320_page_performance_takeoff", "perf_to"},
        {"mcdu_a320_page_performance_climb", "perf_clb"},
        {"mcdu_a320_page_performance_cruise", "perf_crz"},
        {"mcdu_a320_page_performance_descent", "perf_des"},
        {"mcdu_a320_page_performance_approach", "perf_appr"},
        {"mcdu_a320_page_performance_goaround", "perf_ga"},
        {"mcdu_a320_page_flight_plan", "fpln"},
        {"mcdu_a320_page_secondary_flight_plan", "sec_fpln"},
        {"mcdu_a320_page_direct_to", "dir_to"},
        {"control_display_page_douplicate_navaids", "douplicate_navaids"},
        {"control_display_page_new_navaid", "new_navaids"},
        {"mcdu_a320_page_data_status", "data_sta"},
        {"mcdu_a320_page_menu", "menu"},
        {"mcdu_a320_page_atc_menu", "atc_menu"},
        {"mcdu_a320_page_closest_airports", "cl_arpts"},
        {"mcdu_a320_page_gps_monitor", "gps_moni"},
        {"mcdu_a320_page_irs_init", "irs_init"},
    };
    std::vector<std::pair<std::string, std::string>> table;
    for (const mcdu_a320_page_identifier& page : kMcduA320PageIdentifiers)
        table.emplace_back(page.type, page.identifier);
    EXPECT_EQ(table, expected);
}

// ---- keys ----

TEST(McduA320, BothScratchpadMarksReadClrAtTheRight)
{
    for (float64 code : {8.0, 127.0})
    {
        SCOPED_TRACE(code);
        simtest::simulation sim(Mcdu({"menu"}, "PRE"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Either code typed into an empty scratchpad shows five spaces then CLR, and the style row
        // is 24 '0' characters.
        sim.call("mcdu.AppendKey", code);
        EXPECT_EQ(sim.text("mcdu.OutputTextLine13"), "     CLR");
        EXPECT_EQ(sim.text("mcdu.OutputStyleLine13"), std::string(24, '0'));
    }
}

TEST(McduA320, PageKeysSelectTheirPages)
{
    const struct
    {
        const char* key;
        const char* page;
    } cases[] = {
        {"Direct", "dir_to"},       {"Progress", "prog"},      {"Init", "init"},
        {"Data", "data"},           {"FlightPlan", "fpln"},    {"RadioNavigation", "rad_nav"},
        {"FuelPrediction", "fuelpred"}, {"SecondFlightPlan", "secindex"}, {"ATC", "atc_menu"},
        {"Menu", "menu"},           {"Airport", "fpln"},
    };
    simtest::simulation sim(Mcdu(AllIdentifiers(), "PRE"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Each key is pressed from gps_moni in PRE, so the previous page is gps_moni whichever
        // page the key selects, and the scratchpad stays empty.
        ShowIn(sim, "gps_moni", "PRE");
        // Keys are called with 0.0; Airport shows fpln and SecondFlightPlan shows secindex, pages
        // not named after those keys.
        sim.call(std::string("mcdu.") + c.key, 0.0);
        EXPECT_EQ(Shown(sim), c.page);
        EXPECT_EQ(zvtest::Narrow(Unit(sim).PreviousPageIdentifier), "gps_moni");
        EXPECT_EQ(sim.text("mcdu.OutputTextLine13"), "");
    }
}

TEST(McduA320, InitIsOnlyForThePreflightPhase)
{
    simtest::simulation sim(Mcdu(AllIdentifiers(), "PRE"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Only the exact text PRE allows INIT: TO, lower case, a trailing space and the empty text
    // each refuse it, keep fpln on show and put NOT ALLOWED in the scratchpad row.
    for (const char* phase : {"TO", "pre", "PRE ", ""})
    {
        SCOPED_TRACE(phase);
        ShowIn(sim, "fpln", phase);
        sim.call("mcdu.Init", 0.0);
        EXPECT_EQ(sim.text("mcdu.OutputTextLine13"), "NOT ALLOWED");
        EXPECT_EQ(Shown(sim), "fpln");
        // The message lasts until the next typed key.
        EXPECT_EQ(sim.text("mcdu.OutputTextLine13"), "NOT ALLOWED");
        // The typed A takes the place of the message; ClearText then empties the scratchpad for
        // the next phase.
        sim.call("mcdu.AppendKey", 'A');
        EXPECT_EQ(sim.text("mcdu.OutputTextLine13"), "A");
        sim.call("mcdu.ClearText", 0.0);
    }
    ShowIn(sim, "fpln", "PRE");
    sim.call("mcdu.Init", 0.0);
    EXPECT_EQ(Shown(sim), "init");
    EXPECT_EQ(sim.text("mcdu.OutputTextLine13"), "");
}

TEST(McduA320, PerformanceKeyChoosesByPhaseAndRemembersThePhase)
{
    const struct
    {
        const char* phase;
        const char* page;
    } cases[] = {
        {"PRE", "perf_to"},   {"TO", "perf_to"},  {"CLB", "perf_clb"}, {"CRZ", "perf_crz"},
        {"DES", "perf_des"},  {"APPR", "perf_appr"}, {"GA", "perf_ga"}, {"DONE", "data"},
        {"clb", "menu"},      {"CLB ", "menu"},   {"", "menu"},
    };
    simtest::simulation sim(Mcdu(AllIdentifiers(), "PRE"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.phase);
        // Each case starts from menu in PRE and changes the phase without a step, so only the key
        // sees the new text.
        ShowIn(sim, "menu", "PRE");
        sim.set_text("phase.Phase", c.phase);
        sim.call("mcdu.Performance", 0.0);
        // The key records the phase text at once, before any step; PRE and TO both choose perf_to,
        // DONE chooses data, and the unknown texts here, lower case, trailing space and empty,
        // choose menu.
        EXPECT_EQ(zvtest::Narrow(Unit(sim).LastFlightPhase), c.phase);
        EXPECT_EQ(Shown(sim), c.page);
    }
}

TEST(McduA320, PerformanceKeyStopsThePhaseCheckUntilThePhaseTextChanges)
{
    // INIT on show after the phase has changed: the check sends it away unless PERF saw the phase.
    const struct
    {
        const char* phase;
        bool pressed;
        const char* page;
    } cases[] = {
        {"clb", true, "init"},  {"clb", false, "perf_to"},  {"CLB ", true, "init"},
        {"CLB ", false, "perf_to"}, {"CLB", true, "init"},  {"CLB", false, "perf_clb"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.phase) + (c.pressed ? " pressed" : ""));
        simtest::simulation sim(Mcdu(AllIdentifiers(), "TO"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        ShowIn(sim, "fpln", "TO");
        sim.set_text("phase.Phase", c.phase);
        if (c.pressed)
            sim.call("mcdu.Performance", 0.0);
        // INIT is selected after the phase changed: with PERF pressed the recorded phase already
        // matches and INIT stays; without it the step sees a change from TO and sends INIT to
        // perf_clb for CLB or to perf_to for the texts it does not know.
        Unit(sim).SelectPage(zvstring("init"));
        EXPECT_EQ(Shown(sim), c.page);
        // Either way the recorded phase ends as the new text, and a second step changes nothing.
        EXPECT_EQ(zvtest::Narrow(Unit(sim).LastFlightPhase), c.phase);
        // Nothing more happens while the text stays.
        EXPECT_EQ(Shown(sim), c.page);
    }
}

TEST(McduA320, SlewKeysGoToThePageWithTheScratchpad)
{
    // A unit with a single page of the test type, no phase element and no header text.
    const std::string text = Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "page")) +
                             Block("mcdu_test_fms_page", "page", Line("string8", "Identifier", "page"));
    simtest::simulation sim(text);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    mcdu_test_fms_page* page = sim.element<mcdu_test_fms_page>("page");
    ASSERT_NE(page, nullptr);
    const struct
    {
        const char* key;
        const char* operation;
    } cases[] = {{"Left", "OnSlewLeft 7"}, {"Right", "OnSlewRight 7"}, {"Up", "OnSlewUp 7"}, {"Down", "OnSlewDown 7"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        page->log.clear();
        // The 7 typed into the scratchpad is what the page's slew handler receives as its text.
        sim.call("mcdu.AppendKey", '7');
        sim.call(std::string("mcdu.") + c.key, 0.0);
        EXPECT_EQ(page->log, std::vector<std::string>{c.operation});
        // The page's answer is carried out.
        EXPECT_EQ(sim.text("mcdu.OutputTextLine13"), "FORMAT ERROR");
        // These two calls reset the scratchpad before the next key.
        sim.call("mcdu.AppendKey", 127.0);
        sim.call("mcdu.ClearText", 0.0);
    }
}

TEST(McduA320, KeysNamingAMissingPageChangeNothing)
{
    // Only init and fpln exist; each key naming another page leaves the unit as it was: not Dirty,
    // no previous page, init on show.
    simtest::simulation sim(Mcdu({"init", "fpln"}, "PRE"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(Shown(sim), "init");
    mcdu_a320& unit = Unit(sim);
    for (const char* key : {"Direct", "Progress", "Performance", "Data", "RadioNavigation", "FuelPrediction",
                            "SecondFlightPlan", "ATC", "Menu"})
    {
        SCOPED_TRACE(key);
        sim.call(std::string("mcdu.") + key, 0.0);
        EXPECT_FALSE(unit.Dirty);
        EXPECT_EQ(zvtest::Narrow(unit.PreviousPageIdentifier), "");
        EXPECT_EQ(Shown(sim), "init");
    }
    // Without a PERF TAKE OFF page INIT cannot give way.
    sim.set_text("phase.Phase", "CRZ");
    // The phase change is still recorded though the page stays.
    EXPECT_EQ(Shown(sim), "init");
    EXPECT_EQ(zvtest::Narrow(unit.LastFlightPhase), "CRZ");
}

// ---- following the flight phase ----

TEST(McduA320, PagesFollowThePhaseForwardOnly)
{
    const struct
    {
        const char* page;
        const char* before;
        const char* after;
        const char* shown;
    } cases[] = {
        {"perf_clb", "CLB", "CRZ", "perf_crz"},
        {"fpln", "CLB", "CRZ", "fpln"},
        {"perf_crz", "CRZ", "CLB", "perf_crz"},
        {"perf_appr", "APPR", "GA", "perf_ga"},
        {"perf_ga", "GA", "DONE", "perf_ga"},
        {"init", "PRE", "TO", "perf_to"},
        {"init", "PRE", "CRZ", "perf_crz"},
        {"init", "PRE", "DONE", "perf_to"},
        {"init", "PRE", "pre", "perf_to"},
        {"perf_to", "TO", "DES", "perf_des"},
        {"perf_des", "DES", "PRE", "perf_des"},
        {"initfuel", "PRE", "TO", "fuelpred"},
        {"initfuel", "PRE", "CLB", "fuelpred"},
        {"fuelpred", "PRE", "CLB", "fuelpred"},
        {"data", "GA", "DONE", "data"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.page) + " " + c.before + " to " + c.after);
        simtest::simulation sim(Mcdu(AllIdentifiers(), c.before));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        ShowIn(sim, c.page, c.before);
        sim.set_text("phase.Phase", c.after);
        // Going forward moves a page on, as perf_clb from CLB to CRZ becomes perf_crz and initfuel
        // becomes fuelpred; going back keeps it, as perf_crz in CLB; fpln and data stay; init
        // gives way to perf_to or the later phase's page, even for the unknown text pre; the
        // recorded phase always becomes the new text.
        EXPECT_EQ(Shown(sim), c.shown);
        EXPECT_EQ(zvtest::Narrow(Unit(sim).LastFlightPhase), c.after);
    }
}

TEST(McduA320, InitFuelPredictionGivesWayOnceTheWarningPhaseReachesTwo)
{
    const struct
    {
        float64 warning;
        const char* shown;
    } cases[] = {
        {0.0, "initfuel"}, {1.4, "initfuel"}, {1.5, "fuelpred"}, {2.0, "fuelpred"}, {-3.0, "initfuel"},
        {std::numeric_limits<float64>::quiet_NaN(), "initfuel"}, {1e300, "fuelpred"},
    };
    // INIT FUEL PREDICTION shown first; the placement and Refresh run the phase logic in PRE.
    std::vector<std::string> pages = AllIdentifiers();
    // initfuel is moved to the front so it is the page shown first.
    std::erase(pages, "initfuel");
    pages.insert(pages.begin(), "initfuel");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.warning);
        simtest::simulation sim(Mcdu(pages, "PRE"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(Shown(sim), "initfuel");
        // The warning is written straight into the element, then Refresh runs the phase logic
        // again before the step.
        sim.element<mcdu_test_phase>("phase")->Warning = c.warning;
        Unit(sim).Refresh();
        // The cases show 1.4 keeps initfuel while 1.5, 2 and 1e300 give fuelpred; -3 and NaN keep
        // initfuel.
        EXPECT_EQ(Shown(sim), c.shown);
    }
    // From the description, through the link of the warning input.
    for (const char* warning : {"1.4", "1.5"})
    {
        SCOPED_TRACE(warning);
        // The same limit through the description: the warning text goes into the phase element and
        // reaches the unit through its input link.
        simtest::simulation sim(Mcdu(pages, "PRE", warning));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(Shown(sim), std::string(warning) == "1.4" ? "initfuel" : "fuelpred");
    }
}

TEST(McduA320, TheFirstStepFollowsThePhase)
{
    // From the description: the placement and the first step.
    for (const char* phase : {"CRZ", "PRE"})
    {
        SCOPED_TRACE(phase);
        simtest::simulation sim(Mcdu(AllIdentifiers(), phase));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Loaded from the description, a CRZ phase moves the first page, init, to perf_crz by the
        // first step, while PRE leaves init.
        EXPECT_EQ(Shown(sim), std::string(phase) == "CRZ" ? "perf_crz" : "init");
    }
    // Without a placement the first DetectEvents does it, as nothing was seen yet.
    control_display_page init, perf_to, perf_crz;
    // Pages and unit are built by hand; the unit is declared after its pages, so it is destroyed
    // before them.
    init.Identifier = zvstring("init");
    perf_to.Identifier = zvstring("perf_to");
    perf_crz.Identifier = zvstring("perf_crz");
    mcdu_a320 unit;
    unit.Pages.Append(&init);
    unit.Pages.Append(&perf_to);
    unit.Pages.Append(&perf_crz);
    // The phase input is a constant CRZ with no phase element; Initialise shows the first page,
    // init, and the first DetectEvents, with no phase recorded yet, moves it to perf_crz.
    unit.InputFlightPhaseFMGC.SetConstant(zvstring("CRZ"));
    unit.Initialise();
    EXPECT_EQ(unit.CurrentPage, &init);
    unit.DetectEvents();
    EXPECT_EQ(unit.CurrentPage, &perf_crz);
    EXPECT_EQ(zvtest::Narrow(unit.LastFlightPhase), "CRZ");
    // These pages were given no header text, so the title row is 24 spaces; Dirty is false after
    // the detection.
    EXPECT_EQ(zvtest::Narrow(unit.OutputTextLine<0>()), std::string(24, ' '));
    EXPECT_FALSE(unit.Dirty);
}

TEST(McduA320, RefreshStartsThePerformancePagesAgainFromTakeoff)
{
    const struct
    {
        const char* page;
        const char* phase;
        const char* shown;
        const char* previous;
    } cases[] = {
        {"perf_des", "DES", "perf_des", "perf_to"},
        {"perf_ga", "CLB", "perf_clb", "perf_to"},
        {"perf_crz", "PRE", "perf_to", "perf_crz"},
        {"perf_to", "TO", "perf_to", "perf_to"},
        {"fpln", "DES", "fpln", "perf_ga"},
        {"init", "DES", "perf_des", "perf_to"},
        {"init", "PRE", "init", "perf_ga"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.page) + " " + c.phase);
        simtest::simulation sim(Mcdu(AllIdentifiers(), c.phase));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // perf_ga is selected before the case's page, so it is the previous page unless Refresh
        // changes that.
        Unit(sim).SelectPage(zvstring("perf_ga"));
        ShowIn(sim, c.page, c.phase);
        // As the cases show, Refresh puts perf_to in place of a performance page, or of INIT
        // outside PRE, and the phase logic then moves on: perf_des in DES ends on perf_des with
        // perf_to as previous, perf_crz in PRE ends on perf_to with perf_crz as previous, and fpln
        // keeps perf_ga as previous.
        Unit(sim).Refresh();
        EXPECT_EQ(zvtest::Narrow(Unit(sim).PreviousPageIdentifier), c.previous);
        EXPECT_EQ(Shown(sim), c.shown);
    }
}

// ---- the FlightManagementSystem reference ----

TEST(FlightManagementSystemPointer, LinksThePointerResolverFirstThenOnlyFlightManagementElements)
{
    // The context key under which the typed resolver is registered and with which Link is called.
    constexpr uint64 kPage = 91;
    zvtypeinfo* fms_type = flight_management_system::StaticTypeInfo();
    zvtypeinfo* derived_type = mcdu_test_derived_fms::StaticTypeInfo();
    // A type not derived from flight_management_system, with its name followed by a 2, built from
    // that name's hash and the name.
    zvtypeinfo lookalike_type(zvstring_literal("flight_management_system2").hash, "flight_management_system2");
    // Each int only gives an address to tell results apart; before is the value the field holds
    // whenever a link stores nothing.
    int direct = 0, fms = 0, derived = 0, other = 0, before = 0;
    const struct
    {
        const char* name;
        const void* stored;
        bool result;
    } cases[] = {
        {"direct", &direct, true}, {"fms", &fms, true},        {"derived", &derived, true},
        {"ghost", &before, true},  {"other", &before, false},  {"lookalike", &before, false},
    };
    for (bool page_resolver : {true, false})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (page_resolver ? " page" : " fallback"));
            zvlink_context context;
            // The plain resolver for flight_management_system, under kPage or under 0 as a
            // fallback, answers only direct; in both settings direct links to its own address, so
            // that resolver is asked first.
            context.AddPointerResolver(zvpointer_typeinfo<flight_management_system>(), page_resolver ? kPage : 0,
                                       [&](const zvstring& name) -> void* {
                                           return name == zvstring("direct") ? &direct : nullptr;
                                       });
            // The typed resolver answers with a type and an address: fms and derived are accepted,
            // other of type zvuniverse and lookalike are refused, and an unknown name gives an
            // empty result.
            context.AddTypedPointerResolver(kPage, [&](const zvstring& name) -> zvtyped_pointer {
                if (name == zvstring("fms"))
                    return {fms_type, &fms};
                if (name == zvstring("derived"))
                    return {derived_type, &derived};
                if (name == zvstring("other"))
                    return {zvuniverse::StaticTypeInfo(), &other};
                if (name == zvstring("lookalike"))
                    return {&lookalike_type, &other};
                return {};
            });
            mcdu_test_fms_page page;
            // The field starts at before, so a link that stores nothing leaves before in place.
            page.FlightManagementSystem = reinterpret_cast<flight_management_system*>(&before);
            zv2propertyinfo* property = page.GetTypeInfo()->FindProperty(zvstring("FlightManagementSystem"));
            ASSERT_NE(property, nullptr);
            EXPECT_TRUE(property->IsLink());
            // A name neither resolver knows, ghost, succeeds and leaves the field; a known name of
            // the wrong type fails, sets the context's error and also leaves it.
            EXPECT_EQ(property->Link(&page, zvstring(c.name), context, kPage), c.result);
            EXPECT_EQ(context.error, !c.result);
            EXPECT_EQ(static_cast<const void*>(page.FlightManagementSystem), c.stored);
        }
    }
    // The type check accepts the derived type and refuses the lookalike and a null type.
    EXPECT_TRUE(IsFlightManagementSystemType(derived_type));
    EXPECT_FALSE(IsFlightManagementSystemType(&lookalike_type));
    EXPECT_FALSE(IsFlightManagementSystemType(nullptr));
}

TEST(FlightManagementSystemPointer, AModelLinksItsElementNothingForAnUnknownNameAndFailsForAnotherType)
{
    const struct
    {
        const char* name;
        bool link_fails;
    } cases[] = {{"ghost", false}, {"phase", true}, {"mcdu", true}, {"fms", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The model holds a unit, the test page pointing at the case's name, a phase element and a
        // flight management element named fms.
        simtest::simulation sim(
            Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "page")) +
            Block("mcdu_test_fms_page", "page",
                  Line("string8", "Identifier", "page") + Line("pointer", "FlightManagementSystem", c.name)) +
            Block("mcdu_test_phase", "phase") + Block("flight_management_system", "fms"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const mcdu_test_fms_page* page = sim.element<mcdu_test_fms_page>("page");
        ASSERT_NE(page, nullptr);
        // Only the name of a flight management element links.
        EXPECT_EQ(page->FlightManagementSystem,
                  std::string(c.name) == "fms" ? sim.element<flight_management_system>("fms") : nullptr);
        // The other types, phase and mcdu, log cannot link and set the model's error, while the
        // unknown ghost logs nothing and leaves the field null; the model still loads in every
        // case.
        EXPECT_EQ(sim.log().find("cannot link") != std::string::npos, c.link_fails) << sim.log();
        if (c.link_fails)
        {
            EXPECT_TRUE(sim.model().error);
        }
        // The unit goes on working with the page.
        EXPECT_EQ(Unit(sim).CurrentPage, page);
    }
}
}  // namespace
