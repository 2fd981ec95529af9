// The rules every PERF page of the A320 MCDU shares (phase test, entries, the prompts to the next
// and previous pages and the two-press approach activation) and the PERF CLB page: its screen in
// and out of the climb, its speed modes, PRED TO and its keys, seen through an A320 unit.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_climb.h"
#include "flight_management_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A page over the shared base with the rules of a later phase: its cost index is refused before
// its own phase, its line 1 reads "TIME" in "PRE" and "TO", and L3 takes a two-part entry of feet.
class perf_test_page : public mcdu_a320_performance_enroute_page
{
    ZV_DECLARE_TYPE(perf_test_page)
public:
    perf_test_page() : mcdu_a320_performance_enroute_page(kPhases, kRules) { Identifier = zvstring("perf_test"); }

    void DrawContents(control_display_screen& screen, bool) override
    {
        HeaderStyle = TitleStyle();
        DrawCommonItems(screen);
        DrawPhasePrompt(screen);
        DrawNextPhasePrompt(screen);
    }
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override
    {
        const entry_rule feet = StrictInteger(mcdu_a320_units::kFeetToMetres);
        return TwoPartEntry(scratchpad, feet, EventLeft, feet, EventRight);
    }

    static constexpr const char* kEarlier[] = {"PRE", "TO", "CLB"};
    static constexpr const char* kTimeLabel[] = {"PRE", "TO"};
    static constexpr mcdu_a320_performance_phases kPhases = {"CRZ", kEarlier, "perf_clb", "perf_des"};
    static constexpr mcdu_a320_performance_enroute_rules kRules = {kTimeLabel, false};

    zvsetoutput<float64> EventLeft;
    zvsetoutput<float64> EventRight;
};

// Named rather than anonymous: the suite's sources are compiled in batches, and helper names of
// neighbouring files must not meet these.
namespace mcdu_perf_test
{
void RegisterTestPage(zvtypeinfo& type)
{
    using p = perf_test_page;
    zvproperties<p>(type)
        .Variable<zvgetinput<zvstring>>("InputFlightPhaseFMGC", &p::InputFlightPhaseFMGC)
        .Variable<zvsetoutput<float64>>("EventSetCostIndex", &p::EventSetCostIndex)
        .Variable("EventLeft", &p::EventLeft)
        .Variable("EventRight", &p::EventRight);
}
}  // namespace mcdu_perf_test

ZV_REGISTER_TYPE(perf_test_page, control_display_page, mcdu_perf_test::RegisterTestPage)

namespace mcdu_perf_test
{
using namespace fm_test;
using fired = events::value_type;

constexpr auto& Styles = Repeat;
constexpr auto& Text = KeyText;
const std::string& kDelete = kClear;

// The events of the climb page and of the test page, each to its recorder.
const char* const kClimbEvents[] = {"ActivateApproachPhase", "SetPredictToAltitude", "ResetPredictToAltitude",
                                    "PreselectAirspeed", "SetCostIndex"};
const char* const kTestPageEvents[] = {"SetCostIndex", "Left", "Right"};

// An A320 unit showing the page "page" first, with plain PERF TAKE OFF, CRZ and APPR pages beside
// it, and the source "fg" in the phase. The unit follows the phase only when asked to: otherwise
// the page stays on show in every phase. A new model starts a new log of events.
std::string Model(const std::string& page_block, const std::string& phase, bool unit_follows_phase = false)
{
    Fired().clear();
    return Block("mcdu_a320", "mcdu",
                 Line("list_pointer", "Pages", "page page_perf_to page_perf_crz page_perf_appr") +
                     (unit_follows_phase ? Line("zvgetinput<zvstring>", "InputFlightPhaseFMGC", "fg.Phase") : "")) +
           Source("fg", phase) + page_block + PlainPage("page_perf_to", "perf_to") +
           PlainPage("page_perf_crz", "perf_crz") + PlainPage("page_perf_appr", "perf_appr") +
           Recorders(kClimbEvents, kTestPageEvents);
}

// The climb page with its phase and outputs linked, and extra settings.
std::string Climb(const std::string& extra = "")
{
    return LinkedPage("mcdu_a320_page_performance_climb", "page", "fg", kClimbEvents, extra);
}

// A model with the climb page on show. Placing the model sends the unit to PERF TAKE OFF, as after
// any reposition, so the page is selected once placed.
std::unique_ptr<simtest::simulation> ShowClimb(const std::string& phase, const std::string& extra = "",
                                               bool unit_follows_phase = false)
{
    auto sim = std::make_unique<simtest::simulation>(Model(Climb(extra), phase, unit_follows_phase));
    if (sim->loaded())
        Unit(*sim).SelectPage(zvstring("perf_clb"));
    return sim;
}

std::string TestPage()
{
    return LinkedPage("perf_test_page", "page", "fg", kTestPageEvents);
}

mcdu_a320_page_performance_climb& ClimbPage(simtest::simulation& sim)
{
    return *sim.element<mcdu_a320_page_performance_climb>("page");
}

void SetPhase(simtest::simulation& sim, const std::string& phase) { sim.set_text("fg.Phase", phase); }

// The identifier of the page on show after one more update (plain pages title themselves).
std::string ShownAfterStep(simtest::simulation& sim)
{
    sim.step();
    return Shown(sim);
}

// ---- the shared rules, on a page over the shared base ----

TEST(McduPerformancePages, TwoPartEntriesFireOnlyWhenBothPartsAreAccepted)
{
    const struct
    {
        const char* entry;
        const char* result;
        std::vector<fired> fires;
    } cases[] = {
        {"/1500", "|cleared", {{"Right", 1500 * 0.3048}}},
        {"1500/", "|cleared", {{"Left", 1500 * 0.3048}}},
        {"1500", "|cleared", {{"Left", 1500 * 0.3048}}},
        {"1500/2000", "|cleared", {{"Left", 1500 * 0.3048}, {"Right", 2000 * 0.3048}}},
        {"+1500/-20", "|cleared", {{"Left", 1500 * 0.3048}, {"Right", -20 * 0.3048}}},
        {"AB/1500", "FORMAT ERROR", {}},
        {"1500/AB", "FORMAT ERROR", {}},
        {"AB/CD", "FORMAT ERROR", {}},
        {"1500/20.5", "FORMAT ERROR", {}},
        {"15 0/2000", "FORMAT ERROR", {}},
        {"1500/2000/3", "FORMAT ERROR", {}},
        {"/", "|cleared", {}},
    };
    simtest::simulation sim(Model(TestPage(), "CRZ"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    auto& page = *sim.element<perf_test_page>("page");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Fired().clear();
        EXPECT_EQ(Text(page.OnLineSelect2Left(zvstring(c.entry))), c.result);
        EXPECT_EQ(Fired(), c.fires);
    }

    // Through the unit: an accepted entry empties the scratchpad, a refused one keeps it behind the
    // message.
    Fired().clear();
    Enter(sim, "1500/2000");
    sim.call("mcdu.LineSelect2Left", 0.0);
    EXPECT_EQ(Pad(sim), "");
    EXPECT_EQ(Fired(), (std::vector<fired>{{"Left", 457.20000000000005}, {"Right", 609.6}}));
    Enter(sim, "AB/1500");
    sim.call("mcdu.LineSelect2Left", 0.0);
    EXPECT_EQ(Pad(sim), "FORMAT ERROR");
    EXPECT_EQ(zvtest::Narrow(Unit(sim).scratchpad.Text), "AB/1500");
    EXPECT_EQ(Fired().size(), 2u);
}

TEST(McduPerformancePages, PhasesMatchOnlyByTheWholeExactName)
{
    simtest::simulation sim(Model(TestPage(), "CRZ"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    auto& page = *sim.element<perf_test_page>("page");
    const struct
    {
        const char* phase;
        bool own;
        bool earlier;
        const char* time_label;
        int title_style;
    } cases[] = {
        {"CRZ", true, false, " UTC", 4}, {"PRE", false, true, "TIME", 0},  {"TO", false, true, "TIME", 0},
        {"CLB", false, true, " UTC", 0}, {"DES", false, false, " UTC", 0}, {"crz", false, false, " UTC", 0},
        {"CRZ ", false, false, " UTC", 0}, {"CR", false, false, " UTC", 0}, {"", false, false, " UTC", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("[" + std::string(c.phase) + "]");
        SetPhase(sim, c.phase);
        sim.step(2);
        EXPECT_EQ(page.InOwnPhase(), c.own);
        EXPECT_EQ(page.InEarlierPhase(), c.earlier);
        EXPECT_EQ(Row(sim, 1).substr(10, 4), c.time_label);
        EXPECT_EQ(Style(sim, 0), Styles(char('0' + c.title_style), 24));
        // Before its own phase this page refuses the cost index; from it on it takes it.
        Fired().clear();
        EXPECT_EQ(Text(page.OnLineSelect1Left(zvstring("40"))), c.earlier ? "NOT ALLOWED" : "|cleared");
        EXPECT_EQ(Text(page.OnLineSelect1Left(zvstring(kDelete.c_str()))), c.earlier ? "NOT ALLOWED" : "|cleared");
        const std::vector<fired> accepted = {{"SetCostIndex", 40}, {"SetCostIndex", -1}};
        EXPECT_EQ(Fired(), c.earlier ? std::vector<fired>() : accepted);
    }
}

// ---- the PERF CLB page ----

TEST(McduPerformanceClimb, UnlinkedInputsReadTheirDefaultsAndOutputsSwallowEntries)
{
    const auto page = Created<mcdu_a320_page_performance_climb>("mcdu_a320_page_performance_climb");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(zvtest::Narrow(page->Identifier), "perf_clb");
    EXPECT_EQ(zvtest::Narrow(page->HeaderText), "           CLB          ");
    EXPECT_EQ(page->HeaderStyle, 0);
    EXPECT_FALSE(page->approach_confirm);
    EXPECT_EQ(zvtest::Narrow(page->InputFlightPhaseFMGC.Get()), "");

    const element_links links = Links(*page);
    for (const auto& [name, value] : links.numbers)
    {
        const bool minus_one = name == "InputDestinationTime" || name == "InputDestinationEFOB";
        EXPECT_EQ(value, minus_one ? -1.0 : 0.0) << name;
    }
    for (const auto& [name, unconnected] : links.outputs)
        EXPECT_TRUE(unconnected) << name;
    EXPECT_EQ(links.numbers.size(), 20u);
    EXPECT_EQ(links.outputs.size(), 5u);

    // Unlinked outputs take accepted entries without complaint; the phase reads as none.
    EXPECT_EQ(Text(page->OnLineSelect1Left(zvstring("35"))), "|cleared");
    EXPECT_EQ(Text(page->OnLineSelect1Right(zvstring("12000"))), "|cleared");
    EXPECT_EQ(Text(page->OnLineSelect3Left(zvstring("250"))), "|cleared");
    EXPECT_EQ(Text(page->OnLineSelect5Left(zvstring())), "|open perf_to");
    EXPECT_TRUE(page->HasChanged());
    EXPECT_EQ(zvtest::Narrow(page->act_mode_text.Value), "SELECTED");
}

TEST(McduPerformanceClimb, ApproachActivationAsksForConfirmationInTheClimb)
{
    const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    EXPECT_EQ(Row(sim, 0), "           CLB          ");
    EXPECT_EQ(Row(sim, 11), " ACTIVATE" + Blanks(10) + "NEXT ");
    EXPECT_EQ(Style(sim, 11), Styles('3', 9) + Styles('0', 10) + Styles('1', 5));
    EXPECT_EQ(Row(sim, 12), "\nAPPR PHASE" + Blanks(7) + "PHASE>");
    EXPECT_EQ(Style(sim, 12), Styles('2', 11) + Styles('0', 13));

    // The first press only arms: its answer is the empty result. Asked directly first, then
    // disarmed and pressed through the unit: the scratchpad stays, nothing fires, the page stays.
    auto& page = ClimbPage(sim);
    const key_result first = page.OnLineSelect5Left(zvstring("12"));
    EXPECT_EQ(Text(first), "");
    EXPECT_EQ(first.Action, key_result::ActionNone);
    EXPECT_TRUE(page.approach_confirm);
    EXPECT_TRUE(Fired().empty());
    page.approach_confirm = false;
    Enter(sim, "12");
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_EQ(Pad(sim), "12");
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(ShownAfterStep(sim), "perf_clb");
    EXPECT_EQ(Row(sim, 11), " CONFIRM" + Blanks(11) + "NEXT ");
    EXPECT_EQ(Style(sim, 11), Styles('9', 8) + Styles('0', 11) + Styles('1', 5));
    EXPECT_EQ(Row(sim, 12), "*APPR PHASE" + Blanks(7) + "PHASE>");
    EXPECT_EQ(Style(sim, 12), Styles('8', 11) + Styles('0', 13));

    // The second press fires the activation and opens PERF APPR.
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_EQ(Fired(), (std::vector<fired>{{"ActivateApproachPhase", 1.0}}));
    EXPECT_FALSE(page.approach_confirm);
    EXPECT_EQ(Pad(sim), "12");
    EXPECT_EQ(ShownAfterStep(sim), "perf_appr");
    EXPECT_EQ(Row(sim, 0), "perf_appr" + Blanks(15));

    // Back on the page the prompt is unarmed again.
    Unit(sim).SelectPage(zvstring("perf_clb"));
    sim.step();
    EXPECT_EQ(Row(sim, 11).substr(0, 9), " ACTIVATE");
}

TEST(McduPerformanceClimb, LeavingThePageDisarmsTheActivationOneUpdateLate)
{
    const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    sim.call("mcdu.LineSelect5Left", 0.0);
    sim.step();
    ASSERT_EQ(Row(sim, 11).substr(0, 8), " CONFIRM");
    sim.call("mcdu.LineSelect5Right", 0.0);
    ASSERT_EQ(ShownAfterStep(sim), "perf_crz");
    Unit(sim).SelectPage(zvstring("perf_clb"));
    // The refresh runs before the activation clears the flag.
    sim.step();
    EXPECT_EQ(Row(sim, 11).substr(0, 8), " CONFIRM");
    EXPECT_EQ(Row(sim, 12).substr(0, 11), "*APPR PHASE");
    sim.step();
    EXPECT_EQ(Row(sim, 11).substr(0, 9), " ACTIVATE");
    EXPECT_EQ(Row(sim, 12).substr(0, 11), "\nAPPR PHASE");
    // Unarmed, the next press arms again instead of firing.
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_TRUE(Fired().empty());
}

TEST(McduPerformanceClimb, RefreshesBeforeTheClimbDisarmTheActivation)
{
    const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    auto& page = ClimbPage(sim);
    sim.step();
    sim.call("mcdu.LineSelect5Left", 0.0);
    ASSERT_TRUE(page.approach_confirm);
    // A refresh in a later phase keeps the flag...
    SetPhase(sim, "CRZ");
    sim.step();
    EXPECT_TRUE(page.approach_confirm);
    // ...one in an earlier phase clears it.
    SetPhase(sim, "TO");
    sim.step();
    EXPECT_FALSE(page.approach_confirm);
    SetPhase(sim, "CLB");
    sim.step();
    EXPECT_EQ(Row(sim, 11).substr(0, 9), " ACTIVATE");
}

TEST(McduPerformanceClimb, BeforeTheClimbThePageOffersPreselectionAndThePreviousPage)
{
    const auto owned = ShowClimb("TO");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"           CLB          ", Styles('0', 24)},
        {"ACT MODE   UTC DEST EFOB", Styles('1', 8) + "00" + Styles('1', 4) + "0" + Styles('1', 9)},
        // Unlinked: the destination time reads -1 s (set), the fuel -1 (dashes).
        {"MANAGED   0000     ---.-", Styles('4', 7) + "000" + Styles('4', 4) + "00000" + Styles('1', 5)},
        {" CI                     ", Styles('1', 24)},
        {"0" + Blanks(23), "333" + Styles('0', 21)},
        {" MANAGED" + Blanks(16), Styles('1', 8) + Styles('0', 16)},
        {" ---" + Blanks(20), "0111" + Styles('0', 20)},
        {" PRESEL                 ", Styles('1', 24)},
        {"*[ ]" + Blanks(20), "3333" + Styles('0', 20)},
        {Blanks(24), Styles('0', 24)},
        {Blanks(24), Styles('0', 24)},
        {" PREV" + Blanks(14) + "NEXT ", Styles('1', 5) + Styles('0', 14) + Styles('1', 5)},
        {"<PHASE" + Blanks(12) + "PHASE>", Styles('0', 24)},
    };
    for (size_t row = 0; row < rows.size(); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(sim, int(row)), rows[row].first);
        EXPECT_EQ(Style(sim, int(row)), rows[row].second);
    }
    EXPECT_EQ(zvtest::Narrow(ClimbPage(sim).act_mode_text.Value), "MANAGED");

    // PREV PHASE opens PERF TAKE OFF and keeps the scratchpad.
    Enter(sim, "5");
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_EQ(ShownAfterStep(sim), "perf_to");
    EXPECT_EQ(Pad(sim), "5");
    EXPECT_TRUE(Fired().empty());

    // In "PRE" line 1 reads TIME.
    SetPhase(sim, "PRE");
    Unit(sim).SelectPage(zvstring("perf_clb"));
    sim.step();
    EXPECT_EQ(Row(sim, 1), "ACT MODE  TIME DEST EFOB");
}

TEST(McduPerformanceClimb, PreviousPagePromptIsWhatL6DoesOutsideTheClimb)
{
    // After the climb, and for texts that name no phase, the page shows PREV PHASE: L6 opens the
    // previous page and never arms or fires the activation the screen does not show.
    for (const char* phase : {"PRE", "TO", "CRZ", "DES", "APPR", "clb", "CLB ", ""})
    {
        SCOPED_TRACE("[" + std::string(phase) + "]");
        const auto owned = ShowClimb(phase);
        simtest::simulation& sim = *owned;
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        EXPECT_EQ(Row(sim, 11), " PREV" + Blanks(14) + "NEXT ");
        EXPECT_EQ(Row(sim, 12), "<PHASE" + Blanks(12) + "PHASE>");
        for (int press = 0; press < 2; ++press)
        {
            EXPECT_EQ(Text(ClimbPage(sim).OnLineSelect5Left(zvstring())), "|open perf_to");
            EXPECT_FALSE(ClimbPage(sim).approach_confirm);
        }
        sim.call("mcdu.LineSelect5Left", 0.0);
        EXPECT_EQ(ShownAfterStep(sim), "perf_to");
        EXPECT_TRUE(Fired().empty());
    }
}

TEST(McduPerformanceClimb, SpeedModesDecideTheSelectedAndExpediteLines)
{
    const struct
    {
        const char* name;
        float64 managed;
        float64 expedite;
        const char* act_mode;
        std::string row6;
        std::string style6;
        std::string row7;
        std::string row8;
        std::string style8;
        std::string style10;
    } cases[] = {
        {"managed", 1.0, 0.0, "MANAGED", " 250      0012", "0444" + Styles('0', 6) + "4444", Blanks(24), Blanks(24),
         Styles('0', 24), "0" + Styles('5', 8) + "0" + Styles('5', 4) + Styles('0', 7) + "555"},
        {"selected", 0.0, 0.0, "SELECTED", " 250      0012", "0555" + Styles('0', 6) + "5555",
         " SELECTED               ", " 272      0020        20", "0444" + Styles('0', 6) + "4444" + Styles('0', 7) + "444",
         "0" + Styles('5', 8) + "0" + Styles('5', 4) + Styles('0', 7) + "555"},
        {"expedite", 1.0, 1.0, "EXPED", " 250      0012", "0555" + Styles('0', 6) + "5555", Blanks(24), Blanks(24),
         Styles('0', 24), "0" + Styles('5', 8) + "0" + Styles('4', 4) + Styles('0', 7) + "444"},
        {"expedite alone", 0.0, 1.0, "EXPED", " 250      0012", "0555" + Styles('0', 6) + "5555", Blanks(24), Blanks(24),
         Styles('0', 24), "0" + Styles('5', 8) + "0" + Styles('4', 4) + Styles('0', 7) + "444"},
        // At exactly 0.5 neither mode is engaged, but the SELECTED line already gives way.
        {"half", 0.5, 0.0, "SELECTED", " 250      0012", "0555" + Styles('0', 6) + "5555", Blanks(24), Blanks(24),
         Styles('0', 24), "0" + Styles('5', 8) + "0" + Styles('5', 4) + Styles('0', 7) + "555"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
        ASSERT_TRUE(sim.loaded()) << sim.log();
        auto& page = ClimbPage(sim);
        page.InputManagedAirspeed.SetConstant(250 * 0.5144444444444445);
        page.InputManagedTime.SetConstant(754.0);
        page.InputManagedDistance.SetConstant(0.0);  // no managed distance: nothing shown
        page.InputSelectedAirspeed.SetConstant(140.0);
        page.InputSelectedTime.SetConstant(1200.0);
        page.InputSelectedDistance.SetConstant(37040.0);
        page.InputExpeditedTime.SetConstant(600.0);
        page.InputExpeditedDistance.SetConstant(0.0);  // 0 is a distance here
        page.InputManagedModeActive.SetConstant(c.managed);
        page.InputExpeditedModeActive.SetConstant(c.expedite);
        sim.step();
        EXPECT_EQ(Row(sim, 2).substr(0, 9), (c.act_mode + Blanks(9)).substr(0, 9));
        EXPECT_EQ(Style(sim, 2).substr(0, std::string(c.act_mode).size()),
                  Styles('4', std::string(c.act_mode).size()));
        EXPECT_EQ(Row(sim, 6), c.row6 + Blanks(24 - c.row6.size()));
        EXPECT_EQ(Style(sim, 6), c.style6 + Styles('0', 24 - c.style6.size()));
        EXPECT_EQ(Row(sim, 7), c.row7);
        EXPECT_EQ(Row(sim, 8), c.row8);
        EXPECT_EQ(Style(sim, 8), c.style8);
        EXPECT_EQ(Row(sim, 10), " EXPEDITE 0010" + Blanks(9) + "0");
        EXPECT_EQ(Style(sim, 10), c.style10);
    }
}

TEST(McduPerformanceClimb, PredictToShowsFlightLevelsAboveTheTransitionAltitude)
{
    const struct
    {
        float64 altitude;
        float64 transition;
        const char* shown;
        const char* style;
    } cases[] = {
        {3048, 1524, "FL100", "22222"},  {3048, 5000, "10000", "22222"}, {3048, 3048.4, "FL100", "22222"},
        {3048, 3048.5, "10000", "22222"}, {0.5, 0, "-----", "11111"},   {0.6, 0, "FL000", "22222"},
    };
    const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    auto& page = ClimbPage(sim);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.altitude) + " " + std::to_string(c.transition));
        page.InputPredictTo.SetConstant(c.altitude);
        page.InputTransitionAltitude.SetConstant(c.transition);
        sim.step();
        EXPECT_EQ(Row(sim, 4), "0" + Blanks(10) + "PRED TO " + c.shown);
        EXPECT_EQ(Style(sim, 4), "333" + Styles('0', 8) + Styles('1', 7) + "0" + c.style);
    }
    // Out of the climb the line shows the cost index alone.
    SetPhase(sim, "TO");
    sim.step();
    EXPECT_EQ(Row(sim, 4), "0" + Blanks(23));
}

TEST(McduPerformanceClimb, ValuesFollowTheirInputsAtEachRefresh)
{
    const auto owned = ShowClimb("CLB", Line("zvgetinput<double>", "InputDestinationTime", "45000") +
                                            Line("zvgetinput<double>", "InputDestinationEFOB", "123.4") +
                                            Line("zvgetinput<double>", "InputCostIndex", "35") +
                                            Line("zvgetinput<double>", "InputManagedDistance", "92600") +
                                            Line("zvgetinput<double>", "InputManagedModeActive", "1"));
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    EXPECT_EQ(Row(sim, 2), "MANAGED   1230     123.4");
    EXPECT_EQ(Style(sim, 2), Styles('4', 7) + "000" + Styles('4', 4) + "00000" + Styles('4', 5));
    EXPECT_EQ(Row(sim, 4).substr(0, 3), "35 ");
    EXPECT_EQ(Style(sim, 4).substr(0, 3), "333");
    EXPECT_EQ(Row(sim, 6).substr(21), " 50");
    EXPECT_EQ(Style(sim, 6).substr(21), "444");

    // A hand-entered cost index is large; -1 is none; a fuel of -0.5 is none too.
    auto& page = ClimbPage(sim);
    page.InputCostIndexManual.SetConstant(1.0);
    sim.step();
    EXPECT_EQ(Style(sim, 4).substr(0, 3), "222");
    page.InputCostIndex.SetConstant(-1.0);
    page.InputDestinationEFOB.SetConstant(-0.5);
    page.InputDestinationTime.SetConstant(0.0);
    sim.step();
    EXPECT_EQ(Row(sim, 4).substr(0, 3), "[ ]");
    EXPECT_EQ(Style(sim, 4).substr(0, 3), "333");
    EXPECT_EQ(Row(sim, 2), "MANAGED   ----     ---.-");
    EXPECT_EQ(Style(sim, 2), Styles('4', 7) + "000" + Styles('1', 4) + "00000" + Styles('1', 5));

    // A preselected speed shows large beside its star before the climb.
    page.InputPreselectedAirspeed.SetConstant(128.61111111111111);
    SetPhase(sim, "TO");
    sim.step();
    EXPECT_EQ(Row(sim, 8), "*250" + Blanks(20));
    EXPECT_EQ(Style(sim, 8), "3222" + Styles('0', 20));
}

TEST(McduPerformanceClimb, KeysAnswerPerPhase)
{
    const std::vector<key_case> cases = {
        {"CLB", &control_display_page::OnLineSelect1Right, "R2", "12000", "|cleared",
         {{"SetPredictToAltitude", 12000 * 0.3048}}},
        {"TO", &control_display_page::OnLineSelect1Right, "R2", "+500", "|cleared",
         {{"SetPredictToAltitude", 500 * 0.3048}}},
        {"CLB", &control_display_page::OnLineSelect1Right, "R2", kDelete, "|cleared",
         {{"ResetPredictToAltitude", 0.0}}},
        {"CLB", &control_display_page::OnLineSelect1Right, "R2", "\b", "|cleared", {{"ResetPredictToAltitude", 0.0}}},
        {"CLB", &control_display_page::OnLineSelect1Right, "R2", "FL120", "FORMAT ERROR", {}},
        {"CLB", &control_display_page::OnLineSelect1Right, "R2", "120.5", "FORMAT ERROR", {}},
        {"CLB", &control_display_page::OnLineSelect1Right, "R2", "", "", {}},
        {"PRE", &control_display_page::OnLineSelect3Left, "L4", "250", "|cleared",
         {{"PreselectAirspeed", 128.61111111111111}}},
        {"TO", &control_display_page::OnLineSelect3Left, "L4", kDelete, "|cleared", {{"PreselectAirspeed", 0.0}}},
        {"CRZ", &control_display_page::OnLineSelect3Left, "L4", "300", "|cleared",
         {{"PreselectAirspeed", 300 * 0.5144444444444445}}},
        {"CLB", &control_display_page::OnLineSelect3Left, "L4", "250", "", {}},
        {"CLB", &control_display_page::OnLineSelect3Left, "L4", kDelete, "", {}},
        {"PRE", &control_display_page::OnLineSelect3Left, "L4", "", "FORMAT ERROR", {}},
        {"PRE", &control_display_page::OnLineSelect3Left, "L4", "250.5", "FORMAT ERROR", {}},
        {"CLB", &control_display_page::OnLineSelect1Left, "L2", "12.5", "FORMAT ERROR", {}},
        {"CLB", &control_display_page::OnLineSelect1Left, "L2", "+35", "|cleared", {{"SetCostIndex", 35}}},
        {"PRE", &control_display_page::OnLineSelect1Left, "L2", "-5", "|cleared", {{"SetCostIndex", -5}}},
        {"CRZ", &control_display_page::OnLineSelect1Left, "L2", kDelete, "|cleared", {{"SetCostIndex", -1}}},
        {"CLB", &control_display_page::OnLineSelect1Left, "L2", "", "FORMAT ERROR", {}},
        {"CLB", &control_display_page::OnLineSelect1Left, "L2", "A", "FORMAT ERROR", {}},
        {"PRE", &control_display_page::OnLineSelect5Right, "R6", "", "|open perf_crz", {}},
        {"CLB", &control_display_page::OnLineSelect5Right, "R6", "ABC", "|open perf_crz", {}},
        {"DONE", &control_display_page::OnLineSelect5Right, "R6", kDelete, "|open perf_crz", {}},
    };
    const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ExpectKeys(ClimbPage(sim), cases, [&sim](const key_case& c) { SetPhase(sim, c.phase); });
}

TEST(McduPerformanceClimb, KeysWithoutAnItemDoNothing)
{
    const key_operation idle[] = {
        &control_display_page::OnLineSelect0Left,  &control_display_page::OnLineSelect2Left,
        &control_display_page::OnLineSelect4Left,  &control_display_page::OnLineSelect0Right,
        &control_display_page::OnLineSelect2Right, &control_display_page::OnLineSelect3Right,
        &control_display_page::OnLineSelect4Right, &control_display_page::OnSlewLeft,
        &control_display_page::OnSlewRight,        &control_display_page::OnSlewUp,
        &control_display_page::OnSlewDown,
    };
    const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const char* phase : {"PRE", "CLB", "CRZ"})
    {
        SetPhase(sim, phase);
        for (const key_operation key : idle)
        {
            const key_result result = (ClimbPage(sim).*key)(zvstring("123"));
            EXPECT_EQ(Text(result), "") << phase;
            EXPECT_EQ(result.Action, key_result::ActionNone);
        }
    }
    EXPECT_TRUE(Fired().empty());
}

TEST(McduPerformanceClimb, KeysThroughTheUnitKeepOrClearTheScratchpad)
{
    const auto owned = ShowClimb("CLB");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    // NEXT PHASE opens PERF CRZ and leaves the scratchpad as it was.
    Enter(sim, "ABC");
    sim.call("mcdu.LineSelect5Right", 0.0);
    EXPECT_EQ(ShownAfterStep(sim), "perf_crz");
    EXPECT_EQ(Pad(sim), "ABC");

    Unit(sim).SelectPage(zvstring("perf_clb"));
    sim.step();
    Enter(sim, "12000");
    sim.call("mcdu.LineSelect1Right", 0.0);
    EXPECT_EQ(Pad(sim), "");
    Enter(sim, "FL120");
    sim.call("mcdu.LineSelect1Right", 0.0);
    EXPECT_EQ(Pad(sim), "FORMAT ERROR");
    // A clear entry: the clear mark on an empty scratchpad.
    Enter(sim, kDelete);
    sim.call("mcdu.LineSelect1Right", 0.0);
    EXPECT_EQ(Pad(sim), "");
    // PRESEL does nothing in the climb: the entry stays.
    Enter(sim, "250");
    sim.call("mcdu.LineSelect3Left", 0.0);
    EXPECT_EQ(Pad(sim), "250");
    sim.call("mcdu.ClearText", 0.0);
    sim.call("mcdu.LineSelect1Left", 0.0);
    EXPECT_EQ(Pad(sim), "FORMAT ERROR");
    EXPECT_EQ(Fired(),
              (std::vector<fired>{{"SetPredictToAltitude", 3657.6000000000004}, {"ResetPredictToAltitude", 0.0}}));
    EXPECT_EQ(ShownAfterStep(sim), "perf_clb");
}

TEST(McduPerformanceClimb, TitleTakesTheClimbStyleOneUpdateAfterThePhaseChange)
{
    const auto owned = ShowClimb("TO", "", true);
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step(2);
    ASSERT_EQ(zvtest::Narrow(Unit(sim).ShownPage()->Identifier), "perf_clb");
    EXPECT_EQ(Style(sim, 0), Styles('0', 24));
    SetPhase(sim, "CLB");
    sim.step();
    // This update's title was drawn before the page set its style.
    EXPECT_EQ(zvtest::Narrow(Unit(sim).ShownPage()->Identifier), "perf_clb");
    EXPECT_EQ(Style(sim, 0), Styles('0', 24));
    EXPECT_EQ(Row(sim, 11).substr(0, 9), " ACTIVATE");
    sim.step();
    EXPECT_EQ(Style(sim, 0), Styles('4', 24));
    EXPECT_EQ(Row(sim, 0), "           CLB          ");
    // The unit moves on to PERF CRZ with the phase; shown again, the page keeps the climb style
    // for one update.
    SetPhase(sim, "CRZ");
    ASSERT_EQ(ShownAfterStep(sim), "perf_crz");
    Unit(sim).SelectPage(zvstring("perf_clb"));
    sim.step();
    EXPECT_EQ(Style(sim, 0), Styles('4', 24));
    sim.step();
    EXPECT_EQ(Style(sim, 0), Styles('0', 24));
}
}  // namespace mcdu_perf_test
