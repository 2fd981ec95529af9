// The PERF CRZ and PERF DES pages of the A320 MCDU: their screens in and out of their own phases,
// the cabin descent rate and the managed descent Mach and speed, and their keys, seen through an
// A320 unit.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_cruise.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_descent.h"
#include "flight_management_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace mcdu_perf_crz_des_test
{
using namespace fm_test;
using cruise = mcdu_a320_page_performance_cruise;
using descent = mcdu_a320_page_performance_descent;
using key = key_operation;

// Metres per second in one knot, so a speed in knots times this gives the page's input unit; 250
// kt gives 128.611 m/s and 280 kt gives 144.044 m/s, the constants used below.
constexpr float64 kKnots = 0.5144444444444445;

// A reference alias, so a key's result reads as the page's answer when a page is driven outside a
// unit.
constexpr auto& Answer = KeyText;

// The events linked to each page and handed to Recorders; every event a key case below expects for
// that page is named in its list.
const char* const kCruiseEvents[] = {"ActivateApproachPhase", "PreselectAirspeed", "SetDescentCabinRate",
                                     "ResetDescentCabinRate", "SetCostIndex"};
const char* const kDescentEvents[] = {"ActivateApproachPhase", "SetPredictToAltitude", "ResetPredictToAltitude",
                                      "SetCostIndex",          "SetManagedAirspeed",   "SetManagedMachNumber"};

// An A320 unit holding the cruise page "crz" and the descent page "des", plain pages standing in
// for the other PERF pages, and the source "fg" in the given phase.
class perf_unit
{
public:
    // The unit opens on the cruise page unless another page identifier is given.
    explicit perf_unit(const std::string& phase, const char* shown = "perf_crz")
    {
        // The unit's list pointer names five pages. The two under test are linked to the phase
        // source "fg" with their events, and the plain pages give the PHASE and APPR keys
        // something to open.
        std::string model =
            Block("mcdu_a320", "mcdu",
                  Line("list_pointer", "Pages", "crz des plain_perf_to plain_perf_clb plain_perf_appr")) +
            Source("fg", phase) + LinkedPage("mcdu_a320_page_performance_cruise", "crz", "fg", kCruiseEvents) +
            LinkedPage("mcdu_a320_page_performance_descent", "des", "fg", kDescentEvents);
        // Plain pages named "plain_perf_to" and the like, with identifiers such as "perf_clb" that
        // the key answers "|open perf_clb" refer to.
        for (const char* plain : {"perf_to", "perf_clb", "perf_appr"})
            model += PlainPage(std::string("plain_") + plain, plain);
        model += Recorders(kCruiseEvents, kDescentEvents);
        // Emptied before the simulation is built, so the unit starts with no events recorded.
        Fired().clear();
        sim = std::make_unique<simtest::simulation>(model);
        // Placing the model sends the unit to PERF TAKE OFF; the page under test is chosen after.
        if (sim->loaded())
            unit().SelectPage(zvstring(shown));
    }

    // False when the model text could not be placed; tests then print log() and stop.
    bool loaded() const { return sim->loaded(); }
    std::string log() const { return sim->log(); }
    mcdu_a320& unit() { return Unit(*sim); }
    cruise& crz() { return *sim->element<cruise>("crz"); }
    descent& des() { return *sim->element<descent>("des"); }
    events& received() { return Fired(); }
    // Writes the phase name into the source's Phase text; the pages see it on their next step.
    void phase(const std::string& name) { sim->set_text("fg.Phase", name); }
    void step(int count = 1) { sim->step(count); }

    // The text of one display row, 24 columns wide, as read from the simulation.
    std::string row(int line) { return Row(*sim, line); }
    // One style digit per column of the same row, so it lines up character for character with
    // row().
    std::string style(int line) { return Style(*sim, line); }
    std::string pad() { return Pad(*sim); }
    std::string shown() { return Shown(*sim); }

    // Types the text into an emptied scratchpad and presses the unit's key.
    void press(const std::string& action, const std::string& text)
    {
        Enter(*sim, text);
        Press(*sim, action);
    }

    // Owned here; every accessor dereferences it, so it is set before any of them is called.
    std::unique_ptr<simtest::simulation> sim;
};

// Presses each key straight on the page, in its phase, and compares answer and events.
void PressEach(perf_unit& unit, control_display_page& page, const std::vector<key_case>& cases)
{
    // Before each case's key, the callback sets that case's phase. One table can then mix phases,
    // and cases run in order on the same page, so state may carry from one case to the next.
    ExpectKeys(page, cases, [&unit](const key_case& c) { unit.phase(c.phase); });
}

// ---- both pages ----

TEST(McduPerformanceCruiseDescent, ConstructedPagesReadTheirDefaults)
{
    // Expected identifier, header and link counts for each page type; the descent page has one
    // more number link and one more output than the cruise page.
    const struct
    {
        const char* type;
        const char* identifier;
        const char* header;
        size_t numbers;
        size_t outputs;
    } cases[] = {
        {"mcdu_a320_page_performance_cruise", "perf_crz", "           CRZ          ", 17, 5},
        {"mcdu_a320_page_performance_descent", "perf_des", "           DES          ", 18, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Built by type name alone, with no unit or links, so every input holds its default.
        const auto page = Created<mcdu_a320_performance_enroute_page>(c.type);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(zvtest::Narrow(page->Identifier), c.identifier);
        EXPECT_EQ(zvtest::Narrow(page->HeaderText), c.header);
        EXPECT_FALSE(page->approach_confirm);
        EXPECT_EQ(zvtest::Narrow(page->act_mode_text.Value), "");
        const element_links links = Links(*page);
        for (const auto& [name, value] : links.numbers)
        {
            // All number links default to zero except destination time and EFOB at -1, and the
            // cabin rate at -1.778 m/s, which is -350 ft/min (350 × 0.3048 / 60).
            float64 expected = 0.0;
            if (name == "InputDestinationTime" || name == "InputDestinationEFOB")
                expected = -1.0;
            else if (name == "InputDescentCabinRate")
                expected = -1.778;
            EXPECT_EQ(value, expected) << name;
        }
        for (const auto& [name, unconnected] : links.outputs)
            EXPECT_TRUE(unconnected) << name;
        EXPECT_EQ(links.numbers.size(), c.numbers);
        EXPECT_EQ(links.outputs.size(), c.outputs);
        // Unlinked: the phase names none, and the outputs swallow what is accepted.
        EXPECT_TRUE(page->HasChanged());
        EXPECT_EQ(zvtest::Narrow(page->act_mode_text.Value), "SELECTED");
        // OnLineSelect1Left is the L2 key, the cost index on both pages. The tables name keys from
        // one, so OnLineSelectN is key N+1.
        EXPECT_EQ(Answer(page->OnLineSelect1Left(zvstring("35"))), "|cleared");
    }
}

// ---- the PERF CRZ page ----

TEST(McduPerformanceCruise, UnlinkedInTheCruiseShowsTheDefaultCabinRateAndTopOfDescent)
{
    perf_unit unit("CRZ");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    // Two steps before the screen is read, as in the other display tests here.
    unit.step(2);
    ASSERT_EQ(unit.shown(), "perf_crz");
    EXPECT_EQ(unit.row(0), "           CRZ          ");
    EXPECT_EQ(unit.style(0), Repeat('4', 24));
    EXPECT_EQ(unit.row(1), "ACT MODE   UTC DEST EFOB");
    EXPECT_EQ(unit.row(3), " CI                     ");
    // In the cruise with no predict altitude, the PRED TO field shows "(T/D)" instead of a level.
    EXPECT_EQ(unit.row(4), "0" + Repeat(' ', 10) + "PRED TO (T/D)");
    EXPECT_EQ(unit.style(4), "333" + Repeat('0', 8) + Repeat('1', 7) + "0" + Repeat('1', 5));
    EXPECT_EQ(unit.row(5), " MANAGED   UTC      DIST");
    EXPECT_EQ(unit.row(6), " ---" + Repeat(' ', 20));
    EXPECT_EQ(unit.row(9), Repeat(' ', 10) + "DES CABIN RATE");
    EXPECT_EQ(unit.style(9), Repeat('0', 10) + Repeat('1', 14));
    EXPECT_EQ(unit.row(10), Repeat(' ', 15) + "-350FT/MN");
    EXPECT_EQ(unit.style(10), Repeat('0', 15) + "3333" + "11111");
    EXPECT_EQ(unit.row(11), " ACTIVATE" + Repeat(' ', 10) + "NEXT ");
    EXPECT_EQ(unit.row(12).substr(1), "APPR PHASE" + Repeat(' ', 7) + "PHASE>");

    // Managed mode off: the SELECTED line with the selected speed, large.
    unit.crz().InputSelectedAirspeed.SetConstant(140.0);
    // 128.611 m/s shows as 250 below and 140 m/s as 272 (140 / 0.51444 ≈ 272.1); each is cut to a
    // whole knot.
    unit.crz().InputManagedAirspeed.SetConstant(128.61111111111111);
    unit.step();
    EXPECT_EQ(unit.row(2).substr(0, 8), "SELECTED");
    EXPECT_EQ(unit.row(6).substr(0, 4), " 250");
    EXPECT_EQ(unit.style(6).substr(0, 4), "0555");
    EXPECT_EQ(unit.row(7), " SELECTED               ");
    EXPECT_EQ(unit.style(7), Repeat('1', 24));
    EXPECT_EQ(unit.row(8), " 272" + Repeat(' ', 20));
    EXPECT_EQ(unit.style(8), "0444" + Repeat('0', 20));

    // Managed mode on: no SELECTED line; the managed speed, time and distance are large.
    unit.crz().InputManagedModeActive.SetConstant(1.0);
    // 754 s shows as "0012", and 92600 m as 50 (92600 / 1852 nautical miles).
    unit.crz().InputManagedTime.SetConstant(754.0);
    unit.crz().InputManagedDistance.SetConstant(92600.0);
    unit.step();
    EXPECT_EQ(unit.row(2).substr(0, 8), "MANAGED ");
    // In managed mode the managed speed, time and distance share row 6, and the SELECTED rows 7
    // and 8 are blanked.
    EXPECT_EQ(unit.row(6), " 250      0012        50");
    EXPECT_EQ(unit.style(6), "0444" + Repeat('0', 6) + "4444" + Repeat('0', 7) + "444");
    EXPECT_EQ(unit.row(7), Repeat(' ', 24));
    EXPECT_EQ(unit.row(8), Repeat(' ', 24));
}

// Rows are built right-aligned so the number ends at column 19, just before "FT/MN"; "-350" starts
// at column 15.
TEST(McduPerformanceCruise, CabinRateShowsOnlyDescentsLargeWhenEnteredByHand)
{
    const struct
    {
        float64 rate;
        float64 manual;
        const char* shown;
        const char* style;
    } cases[] = {
        {-1.778, 0.0, "-350", "3333"},   {-1.778, 1.0, "-350", "2222"}, {-5.08, 0.0, "-1000", "33333"},
        {-0.508, 1.0, "-100", "2222"},   {-0.001, 0.0, "  0", "333"}, {0.0, 0.0, " [ ]", "0333"},
        {1.778, 0.0, " [ ]", "0333"},    {1.778, 1.0, " [ ]", "0333"},
    };
    // Taken in CLB; the cabin rate row shows the same way outside the cruise.
    perf_unit unit("CLB");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " manual " + std::to_string(c.manual));
        unit.crz().InputDescentCabinRate.SetConstant(c.rate);
        unit.crz().InputDescentCabinRateManual.SetConstant(c.manual);
        unit.step();
        const std::string shown(c.shown);
        // For example "-1000" is five wide and starts at 14, while " [ ]" starts at 15.
        const size_t start = 19 - shown.size();
        EXPECT_EQ(unit.row(10), Repeat(' ', start) + shown + "FT/MN");
        EXPECT_EQ(unit.style(10), Repeat('0', start) + c.style + "11111");
    }
}

TEST(McduPerformanceCruise, CabinRateEntriesAreDescentsOfOneHundredToOneThousandFeetPerMinute)
{
    // The cabin rate key works alike in every phase listed here, including an empty one.
    const std::vector<std::string> phases = {"PRE", "CRZ", "DES", ""};
    const struct
    {
        std::string pad;
        const char* answer;
        events fires;
    } cases[] = {
        {"350", "|cleared", {{"SetDescentCabinRate", -1.778}}},
        {"-350", "|cleared", {{"SetDescentCabinRate", -1.778}}},
        {"+350", "|cleared", {{"SetDescentCabinRate", -1.778}}},
        {"100", "|cleared", {{"SetDescentCabinRate", -0.508}}},
        {"1000", "|cleared", {{"SetDescentCabinRate", -5.08}}},
        {"-1000", "|cleared", {{"SetDescentCabinRate", -5.08}}},
        {"99", "ENTRY OUT OF RANGE", {}},
        {"-99", "ENTRY OUT OF RANGE", {}},
        {"1001", "ENTRY OUT OF RANGE", {}},
        {"0", "ENTRY OUT OF RANGE", {}},
        {"350.5", "FORMAT ERROR", {}},
        {"", "FORMAT ERROR", {}},
        {"ABC", "FORMAT ERROR", {}},
        {kClear, "|cleared", {{"ResetDescentCabinRate", 0.0}}},
        {"35" + kClear, "|cleared", {{"ResetDescentCabinRate", 0.0}}},
        {"\b", "|cleared", {{"ResetDescentCabinRate", 0.0}}},
    };
    perf_unit unit("CRZ");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    std::vector<key_case> presses;
    for (const std::string& phase : phases)
        for (const auto& c : cases)
            presses.push_back({phase.c_str(), R5, "R5", c.pad, c.answer, c.fires});
    PressEach(unit, unit.crz(), presses);

    // Through the unit: a refused rate stays behind its message, an accepted one is consumed.
    unit.step();
    // Emptied so the check below sees only the events from these two presses.
    unit.received().clear();
    // LineSelect4Right is the R5 key of the table above.
    unit.press("LineSelect4Right", "99");
    EXPECT_EQ(unit.pad(), "ENTRY OUT OF RANGE");
    // The message replaces what the scratchpad shows, but the typed text is kept behind it.
    EXPECT_EQ(zvtest::Narrow(unit.unit().scratchpad.Text), "99");
    unit.press("LineSelect4Right", "500");
    EXPECT_EQ(unit.pad(), "");
    // 500 ft/min becomes -2.54 m/s (500 × 0.3048 / 60).
    EXPECT_EQ(unit.received(), (events{{"SetDescentCabinRate", -2.54}}));
}

TEST(McduPerformanceCruise, BeforeTheCruiseOffersPreselectionAndThePreviousPhase)
{
    perf_unit unit("TO");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    // 45000 s shows as "1230", twelve and a half hours, and the EFOB shows as given with one
    // decimal.
    unit.crz().InputDestinationTime.SetConstant(45000.0);
    unit.crz().InputDestinationEFOB.SetConstant(123.4);
    unit.step(2);
    // Outside the cruise the header takes style 0 instead of the style 4 it has in CRZ.
    EXPECT_EQ(unit.style(0), Repeat('0', 24));
    EXPECT_EQ(unit.row(1), "ACT MODE  TIME DEST EFOB");
    EXPECT_EQ(unit.style(1), Repeat('1', 8) + "00" + "1111" + "0" + Repeat('1', 9));
    EXPECT_EQ(unit.row(2), "MANAGED   1230     123.4");
    EXPECT_EQ(unit.style(2), Repeat('4', 7) + "000" + "4444" + "00000" + Repeat('4', 5));
    EXPECT_EQ(unit.row(4), "0" + Repeat(' ', 23));
    EXPECT_EQ(unit.row(5), " MANAGED" + Repeat(' ', 16));
    EXPECT_EQ(unit.row(7), " PRESEL                 ");
    // Before the cruise rows 7 and 8 offer a preselected speed, "*[ ]" while none is set.
    EXPECT_EQ(unit.row(8), "*[ ]" + Repeat(' ', 20));
    EXPECT_EQ(unit.style(8), "3333" + Repeat('0', 20));
    EXPECT_EQ(unit.row(10), Repeat(' ', 15) + "-350FT/MN");
    EXPECT_EQ(unit.row(11), " PREV" + Repeat(' ', 14) + "NEXT ");
    EXPECT_EQ(unit.style(11), "11111" + Repeat('0', 14) + "11111");
    EXPECT_EQ(unit.row(12), "<PHASE" + Repeat(' ', 12) + "PHASE>");

    // A preselected speed shows large; in "PRE" line 1 reads "TIME" too, from "CLB" on " UTC".
    unit.crz().InputPreselectedAirspeed.SetConstant(128.61111111111111);
    unit.phase("PRE");
    unit.step();
    EXPECT_EQ(unit.row(8), "*250" + Repeat(' ', 20));
    EXPECT_EQ(unit.style(8), "3222" + Repeat('0', 20));
    EXPECT_EQ(unit.row(1).substr(10, 4), "TIME");
    unit.phase("CLB");
    unit.step();
    EXPECT_EQ(unit.row(1).substr(10, 4), " UTC");
    EXPECT_EQ(unit.row(2).substr(0, 8), "MANAGED ");
}

TEST(McduPerformanceCruise, KeysAnswerPerPhase)
{
    perf_unit unit("CRZ");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    // Cost index is allowed only from the cruise on, and a clear sends -1. Preselection works
    // before the cruise and in the descent, but in CRZ the L4 key answers nothing and sends
    // nothing.
    PressEach(unit, unit.crz(),
              {
                  {"PRE", L2, "L2", "40", "NOT ALLOWED", {}},
                  {"TO", L2, "L2", kClear, "NOT ALLOWED", {}},
                  {"CLB", L2, "L2", "40", "NOT ALLOWED", {}},
                  {"CRZ", L2, "L2", "+40", "|cleared", {{"SetCostIndex", 40}}},
                  {"DES", L2, "L2", "40", "|cleared", {{"SetCostIndex", 40}}},
                  {"CRZ", L2, "L2", kClear, "|cleared", {{"SetCostIndex", -1}}},
                  {"CRZ", L2, "L2", "12.5", "FORMAT ERROR", {}},
                  {"CRZ", L2, "L2", "", "FORMAT ERROR", {}},
                  {"CLB", L4, "L4", "250", "|cleared", {{"PreselectAirspeed", 250 * kKnots}}},
                  {"DES", L4, "L4", kClear, "|cleared", {{"PreselectAirspeed", 0.0}}},
                  {"PRE", L4, "L4", "250.5", "FORMAT ERROR", {}},
                  {"CRZ", L4, "L4", "250", "", {}},
                  {"CLB", L6, "L6", "", "|open perf_clb", {}},
                  {"PRE", L6, "L6", "ABC", "|open perf_clb", {}},
                  // After the cruise the page shows PREV PHASE, and the key does just that.
                  {"DES", L6, "L6", "", "|open perf_clb", {}},
                  {"DES", L6, "L6", "", "|open perf_clb", {}},
                  {"PRE", R6, "R6", "", "|open perf_des", {}},
                  {"CRZ", R6, "R6", "ABC", "|open perf_des", {}},
                  {"DONE", R6, "R6", kClear, "|open perf_des", {}},
              });
    // Keys with no function on this page: with "123" typed, each must answer nothing and send no
    // event in CLB and in CRZ.
    const key idle[] = {&control_display_page::OnLineSelect0Left, L3,
                        &control_display_page::OnLineSelect4Left, &control_display_page::OnLineSelect0Right,
                        R2, &control_display_page::OnLineSelect2Right,
                        &control_display_page::OnLineSelect3Right, &control_display_page::OnSlewUp,
                        &control_display_page::OnSlewDown};
    std::vector<key_case> nothing;
    for (const char* phase : {"CLB", "CRZ"})
        for (const key operation : idle)
            nothing.push_back({phase, operation, "idle", "123", "", {}});
    PressEach(unit, unit.crz(), nothing);
}

TEST(McduPerformanceCruise, ApproachActivationInTheCruiseAsksForConfirmation)
{
    perf_unit unit("CRZ");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    unit.step(2);
    // LineSelect5Left is L6; in the cruise the first press only asks for confirmation, so no page
    // opens and no event is sent.
    unit.press("LineSelect5Left", "");
    unit.step();
    EXPECT_EQ(unit.shown(), "perf_crz");
    EXPECT_EQ(unit.row(11).substr(0, 9), " CONFIRM ");
    EXPECT_EQ(unit.style(11).substr(0, 8), Repeat('9', 8));
    EXPECT_EQ(unit.row(12).substr(0, 11), "*APPR PHASE");
    EXPECT_EQ(unit.style(12).substr(0, 11), Repeat('8', 11));
    EXPECT_TRUE(unit.received().empty());
    // The second press on the same page confirms, sends the activation and opens PERF APPR.
    unit.press("LineSelect5Left", "");
    unit.step();
    EXPECT_EQ(unit.shown(), "perf_appr");
    EXPECT_EQ(unit.received(), (events{{"ActivateApproachPhase", 1.0}}));
}

// ---- the PERF DES page ----

TEST(McduPerformanceDescent, ManagedDescentEntriesBeforeTheDescent)
{
    // 280 kt is 144.044 m/s. For a clear, the tables list the speed event before the Mach event,
    // the reverse of an entry.
    const events mach_and_speed = {{"SetManagedMachNumber", 0.78}, {"SetManagedAirspeed", 144.04444444444445}};
    perf_unit unit("CRZ", "perf_des");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    // The L3 entry takes Mach and speed on either side of a slash, each optional. Both are allowed
    // before the descent; from DES on, and with no phase, the key is refused.
    PressEach(unit, unit.des(),
              {
                  {"CRZ", L3, "L3", ".78/280", "|cleared", mach_and_speed},
                  {"PRE", L3, "L3", "+.78/+280", "|cleared", mach_and_speed},
                  {"CRZ", L3, "L3", "/280", "|cleared", {{"SetManagedAirspeed", 144.04444444444445}}},
                  {"CRZ", L3, "L3", ".78", "|cleared", {{"SetManagedMachNumber", 0.78}}},
                  {"CRZ", L3, "L3", ".78/", "|cleared", {{"SetManagedMachNumber", 0.78}}},
                  {"TO", L3, "L3", "0.8/0", "|cleared", {{"SetManagedMachNumber", 0.8}, {"SetManagedAirspeed", 0.0}}},
                  {"CRZ", L3, "L3", ".78/280.5", "FORMAT ERROR", {}},
                  {"CRZ", L3, "L3", "M78/280", "FORMAT ERROR", {}},
                  {"CRZ", L3, "L3", ".78/2A0", "FORMAT ERROR", {}},
                  {"CRZ", L3, "L3", "", "|cleared", {}},
                  {"CLB", L3, "L3", kClear, "|cleared", {{"SetManagedAirspeed", 0.0}, {"SetManagedMachNumber", 0.0}}},
                  {"DES", L3, "L3", ".78/280", "NOT ALLOWED", {}},
                  {"DES", L3, "L3", kClear, "NOT ALLOWED", {}},
                  {"APPR", L3, "L3", "/280", "NOT ALLOWED", {}},
                  {"", L3, "L3", "", "NOT ALLOWED", {}},
              });

    // Through the unit: accepted entries are consumed; from the descent on the entry stays.
    unit.phase("CRZ");
    // The unit must show the page in CRZ before the press, and LineSelect2Left is L3.
    unit.step();
    unit.press("LineSelect2Left", ".78/280");
    EXPECT_EQ(unit.pad(), "");
    EXPECT_EQ(unit.received(), mach_and_speed);
    unit.phase("DES");
    unit.press("LineSelect2Left", ".78/280");
    EXPECT_EQ(unit.pad(), "NOT ALLOWED");
    // As with the cabin rate, a refused entry stays in the scratchpad behind the message.
    EXPECT_EQ(zvtest::Narrow(unit.unit().scratchpad.Text), ".78/280");
}

TEST(McduPerformanceDescent, ManagedMachAndSpeedShareLineSix)
{
    const struct
    {
        const char* name;
        // Both inputs carry a separate manual flag, which changes only the style of its own part
        // of the field.
        float64 mach;
        float64 mach_manual;
        float64 speed_manual;
        std::string row;
        std::string style;
    } cases[] = {
        {"both", 0.78, 0, 0, " .78/280", "0" + Repeat('3', 7)},
        {"no Mach", 0, 0, 0, "    /280", "0000" + Repeat('3', 4)},
        {"tiny Mach", 0.009, 0, 0, "    /280", "0000" + Repeat('3', 4)},
        // Set but not drawn between 0.001 and 0.01; drawn from above 0.01.
        {"small Mach", 0.011, 0, 0, " .01/280", "0" + Repeat('3', 7)},
        // The field has no integer part.
        {"above one", 1.05, 0, 0, " .05/280", "0" + Repeat('3', 7)},
        {"by hand", 0.78, 1, 1, " .78/280", "0" + Repeat('2', 7)},
        {"Mach by hand", 0.78, 1, 0, " .78/280", "0222" + Repeat('3', 4)},
    };
    perf_unit unit("CRZ", "perf_des");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    descent& page = unit.des();
    // The speed is fixed at 280 kt so every case draws "/280"; only the Mach and the flags change.
    page.InputManagedAirspeed.SetConstant(280 * kKnots);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The field keeps only the hundredths of the Mach number, so 0.011 draws ".01" and 1.05
        // draws ".05".
        page.InputManagedMachNumber.SetConstant(c.mach);
        page.InputManagedMachNumberManual.SetConstant(c.mach_manual);
        // With only the Mach by hand, the three Mach columns take style 2 and the slash and speed
        // keep style 3.
        page.InputManagedAirspeedManual.SetConstant(c.speed_manual);
        unit.step();
        EXPECT_EQ(unit.row(6), c.row + Repeat(' ', 16));
        EXPECT_EQ(unit.style(6), c.style + Repeat('0', 16));
    }
    // Before the descent: MANAGED, " PREV" and "<PHASE", nothing of lines 7 and 8, no PRED TO.
    EXPECT_EQ(unit.row(1).substr(10, 4), " UTC");
    EXPECT_EQ(unit.row(2).substr(0, 8), "MANAGED ");
    EXPECT_EQ(unit.row(4), "0" + Repeat(' ', 23));
    EXPECT_EQ(unit.row(5), " MANAGED" + Repeat(' ', 16));
    EXPECT_EQ(unit.row(7), Repeat(' ', 24));
    EXPECT_EQ(unit.row(8), Repeat(' ', 24));
    EXPECT_EQ(unit.row(11), " PREV" + Repeat(' ', 14) + "NEXT ");
    EXPECT_EQ(unit.row(12), "<PHASE" + Repeat(' ', 12) + "PHASE>");
    unit.phase("TO");
    unit.step();
    EXPECT_EQ(unit.row(1).substr(10, 4), "TIME");
    EXPECT_EQ(unit.style(0), Repeat('0', 24));
}

TEST(McduPerformanceDescent, InTheDescentValuesAreNotEditableAndFollowTheModes)
{
    const struct
    {
        const char* name;
        float64 managed_mode;
        float64 speed_manual;
        float64 mach_manual;
        const char* act_mode;
        std::string style6;
        std::string row7;
        std::string row8;
        std::string style8;
    } cases[] = {
        {"managed", 1, 0, 0, "MANAGED ", "0555" + Repeat('5', 4) + "00" + Repeat('5', 4) + Repeat('0', 7) + "555",
         Repeat(' ', 24), Repeat(' ', 24), Repeat('0', 24)},
        {"managed by hand", 1, 1, 1, "MANAGED ",
         "0444" + Repeat('4', 4) + "00" + Repeat('4', 4) + Repeat('0', 7) + "444", Repeat(' ', 24), Repeat(' ', 24),
         Repeat('0', 24)},
        {"selected", 0, 0, 0, "SELECTED", "0555" + Repeat('5', 4) + "00" + Repeat('5', 4) + Repeat('0', 7) + "555",
         " SELECTED               ", " 272      0020        20",
         "0444" + Repeat('0', 6) + "4444" + Repeat('0', 7) + "444"},
        // A hand-entered speed stays large while the selected one flies.
        {"selected, speed by hand", 0, 1, 0, "SELECTED",
         "0555" + Repeat('4', 4) + "00" + Repeat('4', 4) + Repeat('0', 7) + "444", " SELECTED               ",
         " 272      0020        20", "0444" + Repeat('0', 6) + "4444" + Repeat('0', 7) + "444"},
    };
    perf_unit unit("DES", "perf_des");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    descent& page = unit.des();
    // Fixed inputs: 754 s and 92600 m show as 0012 and 50, and 140 m/s, 1200 s and 37040 m show as
    // 272, 0020 and 20 in the selected rows.
    page.InputManagedMachNumber.SetConstant(0.78);
    page.InputManagedAirspeed.SetConstant(280 * kKnots);
    page.InputManagedTime.SetConstant(754.0);
    page.InputManagedDistance.SetConstant(92600.0);
    page.InputSelectedAirspeed.SetConstant(140.0);
    page.InputSelectedTime.SetConstant(1200.0);
    page.InputSelectedDistance.SetConstant(37040.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        page.InputManagedModeActive.SetConstant(c.managed_mode);
        page.InputManagedAirspeedManual.SetConstant(c.speed_manual);
        page.InputManagedMachNumberManual.SetConstant(c.mach_manual);
        // Two steps per case before reading the rows, as in the cruise display test.
        unit.step(2);
        EXPECT_EQ(unit.style(0), Repeat('4', 24));
        EXPECT_EQ(unit.row(2).substr(0, 8), c.act_mode);
        EXPECT_EQ(unit.row(5), " MANAGED   UTC      DIST");
        // In the descent row 6 always shows the managed values; only its styles follow the mode
        // and the manual flags.
        EXPECT_EQ(unit.row(6), " .78/280  0012        50");
        EXPECT_EQ(unit.style(6), c.style6);
        EXPECT_EQ(unit.row(7), c.row7);
        EXPECT_EQ(unit.row(8), c.row8);
        // With only the speed by hand in selected mode, the Mach keeps style 5 while the speed,
        // time and distance take style 4.
        EXPECT_EQ(unit.style(8), c.style8);
        EXPECT_EQ(unit.row(11).substr(0, 9), " ACTIVATE");
    }

    // PRED TO as on the climb page: a flight level above the transition altitude, else feet.
    page.InputPredictTo.SetConstant(3048.0);
    page.InputTransitionAltitude.SetConstant(1524.0);
    unit.step();
    EXPECT_EQ(unit.row(4), "0" + Repeat(' ', 10) + "PRED TO FL100");
    EXPECT_EQ(unit.style(4), "333" + Repeat('0', 8) + Repeat('1', 7) + "0" + Repeat('2', 5));
    // A transition of 5000 m, about 16404 ft, lies above 10000 ft, so the level is shown in feet.
    page.InputTransitionAltitude.SetConstant(5000.0);
    unit.step();
    EXPECT_EQ(unit.row(4).substr(19), "10000");
    // A zero predict altitude draws dashes in style 1.
    page.InputPredictTo.SetConstant(0.0);
    unit.step();
    EXPECT_EQ(unit.row(4).substr(19), "-----");
    EXPECT_EQ(unit.style(4).substr(19), "11111");
}

TEST(McduPerformanceDescent, KeysAnswerPerPhase)
{
    perf_unit unit("DES", "perf_des");
    ASSERT_TRUE(unit.loaded()) << unit.log();
    // Cost index here is allowed only in DES and APPR; "4O" holds a letter O and is a format
    // error. PRED TO takes feet, sent as metres (12000 × 0.3048), refuses "FL120", and answers
    // nothing to an empty scratchpad.
    PressEach(unit, unit.des(),
              {
                  {"CRZ", L2, "L2", "40", "NOT ALLOWED", {}},
                  {"PRE", L2, "L2", kClear, "NOT ALLOWED", {}},
                  {"DES", L2, "L2", "40", "|cleared", {{"SetCostIndex", 40}}},
                  {"APPR", L2, "L2", kClear, "|cleared", {{"SetCostIndex", -1}}},
                  {"DES", L2, "L2", "4O", "FORMAT ERROR", {}},
                  {"DES", R2, "R2", "12000", "|cleared", {{"SetPredictToAltitude", 12000 * 0.3048}}},
                  {"CRZ", R2, "R2", kClear, "|cleared", {{"ResetPredictToAltitude", 0.0}}},
                  {"DES", R2, "R2", "FL120", "FORMAT ERROR", {}},
                  {"DES", R2, "R2", "", "", {}},
                  {"CRZ", L6, "L6", "", "|open perf_crz", {}},
                  {"PRE", L6, "L6", "", "|open perf_crz", {}},
                  // After the descent the page shows PREV PHASE, and the key does just that.
                  {"APPR", L6, "L6", "", "|open perf_crz", {}},
                  {"APPR", L6, "L6", "", "|open perf_crz", {}},
                  {"DES", L6, "L6", "", "", {}},
                  {"DES", L6, "L6", "ABC", "|open perf_appr", {{"ActivateApproachPhase", 1.0}}},
                  {"PRE", R6, "R6", "", "|open perf_appr", {}},
                  {"DES", R6, "R6", "ABC", "|open perf_appr", {}},
                  {"GA", R6, "R6", kClear, "|open perf_appr", {}},
              });
    // The descent page's idle keys include slew left and right, where the cruise page tests slew
    // up and down.
    const key idle[] = {&control_display_page::OnLineSelect0Left, L4,
                        &control_display_page::OnLineSelect4Left, &control_display_page::OnLineSelect0Right,
                        &control_display_page::OnLineSelect2Right, &control_display_page::OnLineSelect3Right,
                        R5, &control_display_page::OnSlewLeft, &control_display_page::OnSlewRight};
    std::vector<key_case> nothing;
    for (const char* phase : {"CRZ", "DES"})
        for (const key operation : idle)
            nothing.push_back({phase, operation, "idle", "123", "", {}});
    PressEach(unit, unit.des(), nothing);
}
}  // namespace mcdu_perf_crz_des_test
