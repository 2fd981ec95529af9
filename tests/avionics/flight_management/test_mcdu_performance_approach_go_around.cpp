// The PERF APPR and PERF GO AROUND pages of the A320 MCDU on a unit in a loaded model: the screen
// from their inputs, the entries sent through their outputs, and the prompts between them.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_approach.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_go_around.h"
#include "flight_management_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Named: the suite's sources are compiled together.
namespace mcdu_perf_terminal_test
{
using namespace fm_test;
using fires = events;
using approach_page = mcdu_a320_page_performance_approach;
using goaround_page = mcdu_a320_page_performance_goaround;

// Metres in a foot: the pages take and report altitudes in metres, so an entry of 200 ft is
// expected to fire 200 * kFeet = 60.96 m.
constexpr float64 kFeet = 0.3048;

// Short aliases keep each expected row on one line: S(c, n) builds runs of one style character,
// and every row and style string compared here is 24 characters wide.
constexpr auto& S = Repeat;
// B(n) stands for n blanks in row text, as in B(18) + "CONF3 " for row 8.
constexpr auto& B = Blanks;
// Answer reads what a key handler returns: "|cleared" for an accepted entry, "|open <identifier>"
// for a page change, a message for a refused entry, and "" when the key does nothing.
constexpr auto& Answer = KeyText;

// The outputs of each page, less their "Event": each goes to a recorder of that name.
const char* const kApproachEvents[] = {
    "SetDestinationPressure", "SetDestinationTemperature", "SetDestinationWindDirection",
    "SetDestinationWindSpeed", "SetLandingFlap",           "SetTransitionLevel",
    "ResetTransitionLevel",   "SetApproachSpeed",          "SetBaro",
    "SetRadio",               "ResetBaro",                 "ResetRadio"};
// Both lists also feed Recorders, so events from either page land in the one Fired() record,
// compared in firing order.
const char* const kGoAroundEvents[] = {"ActivateApproachPhase",
                                       "SetThrustReductionAltitude",
                                       "SetAccelerationAltitude",
                                       "SetEngineOutAccelerationAltitude",
                                       "ResetThrustReductionAltitude",
                                       "ResetAccelerationAltitude",
                                       "ResetEngineOutAccelerationAltitude"};

// The unit with both pages linked to the phase and the recorders, and plain TAKE OFF and DES
// pages beside them. The unit itself takes no phase, so a page stays on show in every phase.
std::string Model(const std::string& phase)
{
    // The Pages list names elements, while SelectPage and "|open" answers use identifiers: the
    // plain pages are "plain_to" and "plain_des" here but "perf_to" and "perf_des" to the unit,
    // which is what L6 of PERF APPR opens.
    return Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "appr ga plain_to plain_des")) +
           Source("fms", phase) + LinkedPage("mcdu_a320_page_performance_approach", "appr", "fms", kApproachEvents) +
           LinkedPage("mcdu_a320_page_performance_goaround", "ga", "fms", kGoAroundEvents) +
           PlainPage("plain_to", "perf_to") + PlainPage("plain_des", "perf_des") +
           Recorders(kApproachEvents, kGoAroundEvents);
}

// These dereference without a check, so tests call them only after asserting that the model
// loaded.
approach_page& Approach(simtest::simulation& sim) { return *sim.element<approach_page>("appr"); }
goaround_page& GoAround(simtest::simulation& sim) { return *sim.element<goaround_page>("ga"); }

// The model in the phase with the page of that identifier on show after one update.
std::unique_ptr<simtest::simulation> Showing(const std::string& identifier, const std::string& phase)
{
    // The phase is written into the model text, so each test starts in that phase without a
    // SetPhase call.
    auto sim = std::make_unique<simtest::simulation>(Model(phase));
    // Emptied before the first update, so the record holds only what this model fires and nothing
    // from an earlier test.
    Fired().clear();
    // A model that fails to load is still returned, so the caller's ASSERT can print its log.
    if (sim->loaded())
    {
        // SelectPage takes the page identifier ("perf_appr", "perf_ga"), not the element name from
        // the Pages list.
        Unit(*sim).SelectPage(zvstring(identifier.c_str()));
        // One update draws the selected page; Row and Style then read what it drew.
        sim->step();
    }
    return sim;
}

// Writes the text input that both pages take their phase from; an exact "APPR" or "GA" is what
// changes their screens.
void SetPhase(simtest::simulation& sim, const std::string& phase) { sim.set_text("fms.Phase", phase); }

template <typename Page>
void ExpectKeys(simtest::simulation& sim, Page& page, const std::vector<key_case>& cases)
{
    // The callback puts the model in each case's phase and runs one update, so the page object
    // whose keys are pressed has refreshed in that phase.
    fm_test::ExpectKeys(page, cases, [&sim](const key_case& c) {
        SetPhase(sim, c.phase);
        sim.step();
    });
}

// ---- PERF APPR ----

TEST(McduPerformanceApproach, UnlinkedScreenBeforeAndInTheApproach)
{
    // Cruise comes before the approach, so PREV PHASE shows and the title stays in style '0' after
    // "DEST".
    const auto owned = Showing("perf_appr", "CRZ");
    simtest::simulation& sim = *owned;
    // Later code dereferences the page elements, so a failed load must stop the test here.
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The unlinked wind reads 0 and 0, which count as a wind from 090 at 0.
    ExpectRows(sim, {
                        {0, "DEST     APPR           ", S('1', 4) + S('0', 20)},
                        {1, " QNH    FLP RETR  FINAL ", S('1', 24)},
                        {2, "[  ]     F=---       ---", "3333" + S('0', 5) + "00111" + S('0', 7) + "111"},
                        {3, " TEMP   SLT RETR   BARO ", S('1', 24)},
                        {4, "[ ]\xB0     S=---     [   ]", "3333" + S('0', 5) + "00111" + S('0', 5) + "33333"},
                        {5, "MAG WIND   CLEAN  RADIO ", S('1', 24)},
                        {6, "090\xB0/  0 O=---       [ ]", "2223" "2222" "0" "00111" + S('0', 7) + "333"},
                        {7, "TRANS FL       LDG CONF ", S('1', 24)},
                        {8, B(18) + "CONF3 ", S('0', 18) + "222222"},
                        {9, " VAPP      VLS          ", S('1', 24)},
                        {10, "[ ]        ---     FULL*", "333" + S('0', 8) + "111" + S('0', 5) + "33333"},
                        {11, " PREV" + B(14) + "NEXT ", S('1', 5) + S('0', 14) + S('1', 5)},
                        {12, "<PHASE" + B(12) + "PHASE>", S('0', 24)},
                    });

    // The refresh runs before the title is drawn: the approach style shows in the same update,
    // and PREV PHASE is gone.
    SetPhase(sim, "APPR");
    sim.step();
    // Only the 20 columns after "DEST" switch to style '4'.
    EXPECT_EQ(Style(sim, 0), S('1', 4) + S('4', 20));
    // With the phase at APPR both rows lose their left half; NEXT PHASE on R6 stays.
    EXPECT_EQ(Row(sim, 11), B(19) + "NEXT ");
    EXPECT_EQ(Row(sim, 12), B(18) + "PHASE>");
    // Any text but "APPR" is another phase.
    for (const char* phase : {"appr", "APPR ", "GA", ""})
    {
        // The match is exact and case-sensitive: lower case, a trailing blank, GA and the empty
        // text each bring back style '0'.
        SetPhase(sim, phase);
        sim.step();
        EXPECT_EQ(Style(sim, 0), S('1', 4) + S('0', 20)) << phase;
    }
}

TEST(McduPerformanceApproach, CreatedByNameWithItsDefaults)
{
    // Built by its registered type name without a model, so every input and output is unlinked.
    const auto page = Created<approach_page>("mcdu_a320_page_performance_approach");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(zvtest::Narrow(page->Identifier), "perf_appr");
    EXPECT_EQ(zvtest::Narrow(page->HeaderText), "         APPR           ");
    // The range runs from 0 to 11887.2 m, which is 390 * 30.48, so FL390 is the highest level L4
    // accepts and FL400 is out of range.
    EXPECT_EQ(page->transition_level_range.x, 0.0);
    EXPECT_EQ(page->transition_level_range.y, 11887.2);
    const element_links links = Links(*page);
    // Every unlinked numeric input reads 0 on this page, unlike PERF GO AROUND, whose altitudes
    // read -1000.
    for (const auto& [name, value] : links.numbers)
        EXPECT_EQ(value, 0.0) << name;
    ExpectUnlinkedTextsAndOutputs(links);
    // Unlinked outputs swallow what accepted entries send.
    EXPECT_EQ(Answer(page->OnLineSelect0Left(zvstring("1013"))), "|cleared");
    // L3 takes the wind; even with both outputs unlinked the accepted entry still answers
    // "|cleared".
    EXPECT_EQ(Answer(page->OnLineSelect2Left(zvstring("270/15"))), "|cleared");
    // R4 (CONF3) answers nothing even with an empty scratchpad; through the unit it fires its flap
    // angle, as the landing-configuration test shows.
    EXPECT_EQ(Answer(page->OnLineSelect3Right(zvstring())), "");
}

TEST(McduPerformanceApproach, ValuesFollowTheirInputs)
{
    const auto owned = Showing("perf_appr", "APPR");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    approach_page& page = Approach(sim);
    // QNH is in pascals: 101300 is drawn as 1013 hPa.
    page.InputQNH.SetConstant(101300.0);
    // Temperatures are in kelvin: 268.15 K is drawn as -5 °C.
    page.InputTemperature.SetConstant(268.15);
    page.InputWindMagneticHeading.SetConstant(zvmath::kPi);  // from 270
    page.InputWindSpeed.SetConstant(15.0);
    // 5486.4 m is 18000 ft, drawn as FL180 in style '3' because it is not marked hand-entered.
    page.InputTransitionLevel.SetConstant(5486.4);
    // Speeds are in metres per second: 135 knots times 0.51444… is drawn back as 135.
    page.InputVApproach.SetConstant(135 * 0.5144444444444445);
    page.InputVLS.SetConstant(120 * 0.5144444444444445);
    page.InputVFlapRetraction.SetConstant(150 * 0.5144444444444445);
    page.InputVSlatRetraction.SetConstant(180 * 0.5144444444444445);
    page.InputVClean.SetConstant(205 * 0.5144444444444445);
    // The approach identifier fills the FINAL field on row 2.
    page.InputApproachIdentifier.SetConstant(zvstring("I25"));
    // A BARO minimum of 152.4 m reads 500 ft only while InputMDASet is 1; the RADIO field stays "[
    // ]" while InputDHSet is 0.
    page.InputMDA.SetConstant(152.4);
    page.InputMDASet.SetConstant(1.0);
    page.InputDH.SetConstant(60.96);
    sim.step();
    ExpectRows(sim, {
                        {2, "1013     F=150       I25", "2222" + S('0', 5) + "00444" + S('0', 7) + "444"},
                        {4, " -5\xB0     S=180       500", "0223" + S('0', 5) + "00444" + S('0', 5) + "22222"},
                        {6, "270\xB0/ 15 O=205       [ ]", "2223" "2222" "0" "00444" + S('0', 7) + "333"},
                        {8, "FL180" + B(13) + "CONF3 ", "33333" + S('0', 13) + "222222"},
                        {10, "135        120     FULL*", "333" + S('0', 8) + "444" + S('0', 5) + "33333"},
                    });

    // Hand-entered values are large; a temperature of two digits keeps its width; RADIO NO takes
    // the place of the number; the wind may be unknown.
    page.InputTransitionLevelManual.SetConstant(1.0);
    page.InputVApproachManual.SetConstant(1.0);
    page.InputTemperature.SetConstant(278.15);
    page.InputMDASet.SetConstant(0.0);
    // -100 with InputDHSet at 1 is the value R3 fires for "NO", drawn as NO.
    page.InputDH.SetConstant(-100.0);
    page.InputDHSet.SetConstant(1.0);
    // -1 for both direction and speed is the unknown wind that clearing L3 fires; both parts then
    // draw as boxes.
    page.InputWindMagneticHeading.SetConstant(-1.0);
    page.InputWindSpeed.SetConstant(-1.0);
    // A level of 0.5 m draws blank, as the unlinked 0 does, even when marked hand-entered.
    page.InputTransitionLevel.SetConstant(0.5);
    sim.step();
    EXPECT_EQ(Row(sim, 4), " 05\xB0     S=180     [   ]");
    EXPECT_EQ(Style(sim, 4), "0223" + S('0', 5) + "00444" + S('0', 5) + "33333");
    EXPECT_EQ(Row(sim, 6), "[ ]\xB0/[ ] O=205        NO");
    EXPECT_EQ(Style(sim, 6), "3333" "3333" "0" "00444" + S('0', 8) + "22");
    EXPECT_EQ(Row(sim, 8), B(18) + "CONF3 ");
    EXPECT_EQ(Row(sim, 10).substr(0, 3), "135");
    // Marked hand-entered, VAPP moves from style '3' to '2'.
    EXPECT_EQ(Style(sim, 10).substr(0, 3), "222");
    // A set RADIO minimum of -99 m or more is a number; NO needs it set.
    page.InputDH.SetConstant(60.96);
    // 0.5 K draws the same boxes as an unlinked temperature.
    page.InputTemperature.SetConstant(0.5);
    sim.step();
    // With InputDHSet still 1, 60.96 m reads 200 ft.
    EXPECT_EQ(Row(sim, 6).substr(21), "200");
    EXPECT_EQ(Style(sim, 6).substr(21), "222");
    EXPECT_EQ(Row(sim, 4).substr(0, 4), "[ ]\xB0");
    // -100 without InputDHSet draws boxes, not NO.
    page.InputDH.SetConstant(-100.0);
    page.InputDHSet.SetConstant(0.0);
    sim.step();
    EXPECT_EQ(Row(sim, 6).substr(21), "[ ]");
    // 11887.2 m, the top of the accepted range, reads FL390, in style '2' since it is still marked
    // hand-entered.
    page.InputTransitionLevel.SetConstant(11887.2);
    sim.step();
    EXPECT_EQ(Row(sim, 8).substr(0, 5), "FL390");
    EXPECT_EQ(Style(sim, 8).substr(0, 5), "22222");
}

TEST(McduPerformanceApproach, LandingConfigurationFollowsTheFlapAndTheKeysSetIt)
{
    const auto owned = Showing("perf_appr", "APPR");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Each case gives a flap input and which of the two options is starred on rows 8 and 10, with
    // the style of each.
    const struct
    {
        float64 flap;
        const char* conf3;
        const char* conf3_style;
        const char* full;
        const char* full_style;
    } cases[] = {
        {0.61, "CONF3*", "333333", "FULL ", "22222"},
        {0.355, "CONF3 ", "222222", "FULL*", "33333"},
        {0.35500000000000004, "CONF3*", "333333", "FULL ", "22222"},
        {0.349, "CONF3 ", "222222", "FULL*", "33333"},
    };
    // The middle cases bracket the boundary: 0.355 itself stars FULL, while the next double above
    // it stars CONF3.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flap);
        Approach(sim).InputLandingFlap.SetConstant(c.flap);
        sim.step();
        EXPECT_EQ(Row(sim, 8).substr(18), c.conf3);
        EXPECT_EQ(Style(sim, 8).substr(18), c.conf3_style);
        EXPECT_EQ(Row(sim, 10).substr(19), c.full);
        EXPECT_EQ(Style(sim, 10).substr(19), c.full_style);
    }
    // R4 and R5 fire their angles and leave the scratchpad as it was.
    Enter(sim, "ABC");
    // mcdu.LineSelect3Right is R4 (CONF3) and mcdu.LineSelect4Right is R5 (FULL); "ABC" would be
    // refused by an entry key, but these keys leave it in place.
    sim.call("mcdu.LineSelect3Right", 0.0);
    EXPECT_EQ(Pad(sim), "ABC");
    sim.call("mcdu.LineSelect4Right", 0.0);
    EXPECT_EQ(Pad(sim), "ABC");
    // With the scratchpad emptied R5 still fires, so these keys do not depend on its text.
    sim.call("mcdu.ClearText", 0.0);
    sim.call("mcdu.LineSelect4Right", 0.0);
    // One event per press, in order: R4 once, then R5 twice; the angles are in radians.
    EXPECT_EQ(Fired(), (fires{{"SetLandingFlap", 0.3490658503988659},
                                                         {"SetLandingFlap", 0.6108652381980153},
                                                         {"SetLandingFlap", 0.6108652381980153}}));
}

TEST(McduPerformanceApproach, EntryKeys)
{
    // FL180 as metres: 180 * 30.48 = 5486.4.
    const float64 fl180 = 5486.4;
    // Each case names the phase, the key and its label, the scratchpad text, the answer and the
    // events fired in order. Worked values: 1013 hPa fires 101300 Pa, -5 °C fires 268.15 K, wind
    // from 270 fires π and from 090 fires 0, 500 ft fires 152.4 m. Decimals are refused
    // everywhere, an empty scratchpad answers nothing, and BARO and RADIO each reset the other.
    const std::vector<key_case> cases = {
        // QNH in hectopascals.
        {"APPR", L1, "L1", "1013", "|cleared", {{"SetDestinationPressure", 101300}}},
        {"CRZ", L1, "L1", "+998", "|cleared", {{"SetDestinationPressure", 99800}}},
        {"APPR", L1, "L1", kClear, "|cleared", {{"SetDestinationPressure", 0}}},
        {"APPR", L1, "L1", "1013.2", "FORMAT ERROR", {}},
        {"APPR", L1, "L1", "", "", {}},
        // Temperature in degrees Celsius.
        {"APPR", L2, "L2", "-5", "|cleared", {{"SetDestinationTemperature", 268.15}}},
        {"DES", L2, "L2", "15", "|cleared", {{"SetDestinationTemperature", 15 + 273.15}}},
        {"APPR", L2, "L2", kClear, "|cleared", {{"SetDestinationTemperature", 0}}},
        {"APPR", L2, "L2", "A", "FORMAT ERROR", {}},
        {"APPR", L2, "L2", "", "", {}},
        // Wind: direction as a course angle, then the speed as entered.
        {"APPR", L3, "L3", "270/15", "|cleared",
         {{"SetDestinationWindDirection", 3.141592653589793}, {"SetDestinationWindSpeed", 15}}},
        {"APPR", L3, "L3", "/15", "|cleared", {{"SetDestinationWindSpeed", 15}}},
        {"APPR", L3, "L3", "090/", "|cleared", {{"SetDestinationWindDirection", 0}}},
        {"APPR", L3, "L3", "090", "|cleared", {{"SetDestinationWindDirection", 0}}},
        {"APPR", L3, "L3", "270/1A", "FORMAT ERROR", {}},
        {"APPR", L3, "L3", "27X/15", "FORMAT ERROR", {}},
        {"APPR", L3, "L3", "270/15.5", "FORMAT ERROR", {}},
        {"APPR", L3, "L3", kClear, "|cleared", {{"SetDestinationWindDirection", -1}, {"SetDestinationWindSpeed", -1}}},
        {"APPR", L3, "L3", "", "", {}},
        // Transition level: flight levels with or without their "FL", FL0 to FL390.
        {"APPR", L4, "L4", "FL180", "|cleared", {{"SetTransitionLevel", fl180}}},
        {"APPR", L4, "L4", "180", "|cleared", {{"SetTransitionLevel", fl180}}},
        {"APPR", L4, "L4", "0180", "|cleared", {{"SetTransitionLevel", fl180}}},
        {"APPR", L4, "L4", "FL390", "|cleared", {{"SetTransitionLevel", 390 * 30.48}}},
        {"APPR", L4, "L4", "FL0", "|cleared", {{"SetTransitionLevel", 0}}},
        {"APPR", L4, "L4", "FL400", "ENTRY OUT OF RANGE", {}},
        {"APPR", L4, "L4", "-10", "ENTRY OUT OF RANGE", {}},
        {"APPR", L4, "L4", "FL", "FORMAT ERROR", {}},
        {"APPR", L4, "L4", "FL18.5", "FORMAT ERROR", {}},
        {"APPR", L4, "L4", "FLFL1", "FORMAT ERROR", {}},
        {"APPR", L4, "L4", kClear, "|cleared", {{"ResetTransitionLevel", 0}}},
        {"APPR", L4, "L4", "FL" + kClear, "|cleared", {{"ResetTransitionLevel", 0}}},
        {"APPR", L4, "L4", "", "", {}},
        // Approach speed in knots.
        {"APPR", L5, "L5", "135", "|cleared", {{"SetApproachSpeed", 135 * 0.5144444444444445}}},
        {"APPR", L5, "L5", kClear, "|cleared", {{"SetApproachSpeed", 0}}},
        {"APPR", L5, "L5", "135.5", "FORMAT ERROR", {}},
        {"APPR", L5, "L5", "", "", {}},
        // The minimums in feet; each resets the other.
        {"APPR", R2, "R2", "500", "|cleared", {{"SetBaro", 152.4}, {"ResetRadio", 1}}},
        {"APPR", R2, "R2", kClear, "|cleared", {{"ResetBaro", 1}}},
        {"APPR", R2, "R2", "NO", "FORMAT ERROR", {}},
        {"APPR", R2, "R2", "", "", {}},
        {"APPR", R3, "R3", "NO", "|cleared", {{"SetRadio", -100}, {"ResetBaro", 1}}},
        {"APPR", R3, "R3", "200", "|cleared", {{"SetRadio", 200 * kFeet}, {"ResetBaro", 1}}},
        {"APPR", R3, "R3", kClear, "|cleared", {{"ResetRadio", 1}}},
        {"APPR", R3, "R3", "no", "FORMAT ERROR", {}},
        {"APPR", R3, "R3", "NO ", "FORMAT ERROR", {}},
        {"APPR", R3, "R3", "", "", {}},
    };
    // The page is shown in APPR; the table then sets each case's phase itself.
    const auto owned = Showing("perf_appr", "APPR");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ExpectKeys(sim, Approach(sim), cases);

    // Through the unit: accepted entries empty the scratchpad, refused ones stay behind the message.
    Fired().clear();
    Enter(sim, "FL180");
    // mcdu.LineSelect3Left is L4, the transition level.
    sim.call("mcdu.LineSelect3Left", 0.0);
    EXPECT_EQ(Pad(sim), "");
    Enter(sim, "FL400");
    sim.call("mcdu.LineSelect3Left", 0.0);
    // Pad shows the message while the scratchpad text keeps the refused entry.
    EXPECT_EQ(Pad(sim), "ENTRY OUT OF RANGE");
    EXPECT_EQ(zvtest::Narrow(Unit(sim).scratchpad.Text), "FL400");
    Enter(sim, "NO");
    // mcdu.LineSelect2Right is R3, RADIO: "NO" fires -100 and resets BARO.
    sim.call("mcdu.LineSelect2Right", 0.0);
    EXPECT_EQ(Pad(sim), "");
    // The refused FL400 fired nothing between the two accepted entries.
    EXPECT_EQ(Fired(),
              (fires{{"SetTransitionLevel", fl180}, {"SetRadio", -100}, {"ResetBaro", 1}}));
}

TEST(McduPerformanceApproach, PhasePromptsAndIdleKeys)
{
    // DES is the last phase in which this page shows PREV PHASE.
    const auto owned = Showing("perf_appr", "DES");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Only the five named phases before APPR show PREV PHASE; APPR, GA, DONE, lower case and the
    // empty text do not.
    const struct
    {
        const char* phase;
        bool previous;
    } phases[] = {{"PRE", true},  {"TO", true},   {"CLB", true},  {"CRZ", true},  {"DES", true},
                  {"APPR", false}, {"GA", false}, {"DONE", false}, {"des", false}, {"", false}};
    // R1 and the four slew keys have no item on this page.
    const key_operation idle[] = {&control_display_page::OnLineSelect0Right, &control_display_page::OnSlewLeft,
                                  &control_display_page::OnSlewRight,       &control_display_page::OnSlewUp,
                                  &control_display_page::OnSlewDown};
    approach_page& page = Approach(sim);
    for (const auto& p : phases)
    {
        SCOPED_TRACE(p.phase);
        SetPhase(sim, p.phase);
        sim.step();
        EXPECT_EQ(Row(sim, 11).substr(0, 5), p.previous ? " PREV" : B(5));
        EXPECT_EQ(Row(sim, 12).substr(0, 6), p.previous ? "<PHASE" : B(6));
        // L6 opens PERF DES only while PREV PHASE shows and answers nothing otherwise; the "12" in
        // the scratchpad is ignored.
        EXPECT_EQ(Answer(page.OnLineSelect5Left(zvstring("12"))), p.previous ? "|open perf_des" : "");
        // R6 opens PERF GO AROUND in every phase listed.
        EXPECT_EQ(Answer(page.OnLineSelect5Right(zvstring("12"))), "|open perf_ga");
        for (const key_operation key : idle)
            EXPECT_EQ(Answer((page.*key)(zvstring("12"))), "");
    }
    // None of these keys fired an event in any phase.
    EXPECT_TRUE(Fired().empty());

    // Through the unit, keeping the scratchpad: L6 to PERF DES, R6 to PERF GO AROUND.
    SetPhase(sim, "DES");
    Enter(sim, "12");
    // "12" is not an entry for L6, and the page change keeps it in the scratchpad.
    sim.call("mcdu.LineSelect5Left", 0.0);
    // The page named by the "|open" answer is on show after the next update.
    sim.step();
    EXPECT_EQ(Shown(sim), "perf_des");
    EXPECT_EQ(Pad(sim), "12");
    // Back to PERF APPR by identifier, so R6 can be checked through the unit.
    Unit(sim).SelectPage(zvstring("perf_appr"));
    sim.step();
    sim.call("mcdu.LineSelect5Right", 0.0);
    sim.step();
    EXPECT_EQ(Shown(sim), "perf_ga");
    EXPECT_EQ(Row(sim, 0), "         GO AROUND      ");
}

// ---- PERF GO AROUND ----

TEST(McduPerformanceGoAround, UnlinkedScreenBeforeTheGoAround)
{
    // APPR comes before the go-around, so PREV PHASE shows and the title is plain.
    const auto owned = Showing("perf_ga", "APPR");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ExpectRows(sim, {
                        {0, "         GO AROUND      ", S('0', 24)},
                        {1, B(5) + "FLP RETR" + B(11), S('0', 5) + S('1', 8) + S('0', 11)},
                        {2, B(8) + "F=---" + B(11), S('0', 8) + "00111" + S('0', 11)},
                        {3, B(5) + "SLT RETR" + B(11), S('0', 5) + S('1', 8) + S('0', 11)},
                        {4, B(8) + "S=---" + B(11), S('0', 8) + "00111" + S('0', 11)},
                        {5, B(8) + "CLEAN" + B(11), S('0', 5) + S('1', 8) + S('0', 11)},
                        {6, B(8) + "O=---" + B(11), S('0', 8) + "00111" + S('0', 11)},
                        {7, B(24), S('0', 24)},
                        {8, B(24), S('0', 24)},
                        {9, "THR RED/ACC  ENG OUT ACC", S('1', 24)},
                        {10, "-----/-----        -----", S('1', 11) + S('0', 8) + "11111"},
                        {11, " PREV" + B(19), S('1', 5) + S('0', 19)},
                        {12, "<PHASE" + B(18), S('0', 24)},
                    });

    // Reported values; -1000 is none for the first two altitudes, 0.5 for the engine-out one.
    goaround_page& page = GoAround(sim);
    page.InputVFlapRetraction.SetConstant(150 * 0.5144444444444445);
    // 0 m is a value, right-aligned in five columns as "    0"; the 2000 ft acceleration altitude
    // follows the slash.
    page.InputThrustReductionAltitude.SetConstant(0.0);
    page.InputAccelerationAltitude.SetConstant(2000 * kFeet);
    // An engine-out altitude of 0 still draws dashes.
    page.InputEngineOutAccelerationAltitude.SetConstant(0.0);
    sim.step();
    EXPECT_EQ(Row(sim, 2), B(8) + "F=150" + B(11));
    EXPECT_EQ(Style(sim, 2), S('0', 8) + "00444" + S('0', 11));
    EXPECT_EQ(Row(sim, 10), "    0/2000         -----");
    // Reported, not hand-entered, altitudes use style '3'.
    EXPECT_EQ(Style(sim, 10), S('3', 11) + S('0', 8) + "11111");
    // -999.9 m is above -1000, so it is a value: -999.9 / 0.3048 = -3280.5 ft, drawn as -3281.
    page.InputThrustReductionAltitude.SetConstant(-999.9);
    // Each manual flag turns only its own field to style '2'; the acceleration part stays '1'
    // because exactly -1000 draws dashes.
    page.InputThrustReductionAltitudeManual.SetConstant(1.0);
    page.InputEngineOutAccelerationAltitude.SetConstant(1500 * kFeet);
    page.InputEngineOutAccelerationAltitudeManual.SetConstant(1.0);
    page.InputAccelerationAltitude.SetConstant(-1000.0);
    sim.step();
    EXPECT_EQ(Row(sim, 10), "-3281/-----         1500");
    EXPECT_EQ(Style(sim, 10), S('2', 5) + S('1', 6) + S('0', 8) + "22222");
    page.InputEngineOutAccelerationAltitude.SetConstant(0.5);
    sim.step();
    EXPECT_EQ(Row(sim, 10).substr(19), "-----");
}

TEST(McduPerformanceGoAround, CreatedByNameWithItsDefaults)
{
    const auto page = Created<goaround_page>("mcdu_a320_page_performance_goaround");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(zvtest::Narrow(page->Identifier), "perf_ga");
    EXPECT_EQ(zvtest::Narrow(page->HeaderText), "         GO AROUND      ");
    // A new page starts with the activation unarmed.
    EXPECT_FALSE(page->approach_confirm);
    const element_links links = Links(*page);
    for (const auto& [name, value] : links.numbers)
    {
        // Names with "Altitude" but not "AltitudeManual" are the altitude values, which default to
        // -1000; manual flags and every other input default to 0.
        const bool altitude = name.find("AltitudeManual") == std::string::npos &&
                              name.find("Altitude") != std::string::npos;
        EXPECT_EQ(value, altitude ? -1000.0 : 0.0) << name;
    }
    ExpectUnlinkedTextsAndOutputs(links);
    // The phase reads as none: a phase after every named one, where L6 arms the activation.
    EXPECT_TRUE(page->HasChanged());
    // With the phase unlinked the title style is '0', not the go-around '4'.
    EXPECT_EQ(page->HeaderStyle, 0);
    // The first L6 press only arms: no answer and no page change.
    EXPECT_EQ(Answer(page->OnLineSelect5Left(zvstring())), "");
    EXPECT_TRUE(page->approach_confirm);
    // The second press opens PERF APPR and disarms; with no recorder linked, the activation event
    // is not checked here.
    EXPECT_EQ(Answer(page->OnLineSelect5Left(zvstring())), "|open perf_appr");
    EXPECT_FALSE(page->approach_confirm);
    // L5 entries are accepted with no phase; only "GA" refuses them.
    EXPECT_EQ(Answer(page->OnLineSelect4Left(zvstring("1500/2000"))), "|cleared");
}

TEST(McduPerformanceGoAround, AltitudeEntries)
{
    // Altitudes are in feet: "1500/2000" fires 457.2 m and 609.6 m. Either half may stand alone
    // and clearing L5 resets both. In GA entries and clears are refused, though an empty
    // scratchpad still answers nothing; R5 takes one altitude and refuses a slash.
    const std::vector<key_case> cases = {
        {"APPR", L5, "L5", "1500/2000", "|cleared",
         {{"SetThrustReductionAltitude", 1500 * kFeet}, {"SetAccelerationAltitude", 2000 * kFeet}}},
        {"APPR", L5, "L5", "1500/", "|cleared", {{"SetThrustReductionAltitude", 1500 * kFeet}}},
        {"DONE", L5, "L5", "/2000", "|cleared", {{"SetAccelerationAltitude", 2000 * kFeet}}},
        {"PRE", L5, "L5", "+1500", "|cleared", {{"SetThrustReductionAltitude", 1500 * kFeet}}},
        {"APPR", L5, "L5", "15X0/2000", "FORMAT ERROR", {}},
        {"APPR", L5, "L5", "1500/2X00", "FORMAT ERROR", {}},
        {"APPR", L5, "L5", "1500.5/2000", "FORMAT ERROR", {}},
        {"APPR", L5, "L5", kClear, "|cleared",
         {{"ResetThrustReductionAltitude", 0}, {"ResetAccelerationAltitude", 0}}},
        {"APPR", L5, "L5", "", "", {}},
        {"GA", L5, "L5", "1500/2000", "NOT ALLOWED", {}},
        {"GA", L5, "L5", kClear, "NOT ALLOWED", {}},
        {"GA", L5, "L5", "", "", {}},
        {"APPR", R5, "R5", "1500", "|cleared", {{"SetEngineOutAccelerationAltitude", 1500 * kFeet}}},
        {"CRZ", R5, "R5", kClear, "|cleared", {{"ResetEngineOutAccelerationAltitude", 0}}},
        {"APPR", R5, "R5", "1500.5", "FORMAT ERROR", {}},
        {"APPR", R5, "R5", "A", "FORMAT ERROR", {}},
        {"APPR", R5, "R5", "1500/", "FORMAT ERROR", {}},
        {"APPR", R5, "R5", "", "", {}},
        {"GA", R5, "R5", "1500", "NOT ALLOWED", {}},
        {"GA", R5, "R5", kClear, "NOT ALLOWED", {}},
    };
    const auto owned = Showing("perf_ga", "APPR");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ExpectKeys(sim, GoAround(sim), cases);

    // Keys without an item do nothing, R6 included: the page has no NEXT PHASE.
    const key_operation idle[] = {
        &control_display_page::OnLineSelect0Left,  &control_display_page::OnLineSelect1Left,
        &control_display_page::OnLineSelect2Left,  &control_display_page::OnLineSelect3Left,
        &control_display_page::OnLineSelect0Right, &control_display_page::OnLineSelect1Right,
        &control_display_page::OnLineSelect2Right, &control_display_page::OnLineSelect3Right,
        &control_display_page::OnLineSelect5Right, &control_display_page::OnSlewUp,
    };
    // Cleared so only these idle presses are checked.
    Fired().clear();
    for (const key_operation key : idle)
        EXPECT_EQ(Answer((GoAround(sim).*key)(zvstring("123"))), "");
    EXPECT_TRUE(Fired().empty());

    // Through the unit a refused entry keeps the scratchpad behind the message.
    SetPhase(sim, "APPR");
    sim.step();
    Enter(sim, "15X0/2000");
    // mcdu.LineSelect4Left is L5.
    sim.call("mcdu.LineSelect4Left", 0.0);
    EXPECT_EQ(Pad(sim), "FORMAT ERROR");
    EXPECT_EQ(zvtest::Narrow(Unit(sim).scratchpad.Text), "15X0/2000");
    Enter(sim, "1500/2000");
    sim.call("mcdu.LineSelect4Left", 0.0);
    EXPECT_EQ(Pad(sim), "");
}

TEST(McduPerformanceGoAround, ApproachActivationInTheGoAround)
{
    // Opened in GA, where ACTIVATE APPR PHASE takes the place of PREV PHASE.
    const auto owned = Showing("perf_ga", "GA");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    goaround_page& page = GoAround(sim);
    // The acceleration altitude keeps its unlinked -1000 and draws dashes.
    page.InputThrustReductionAltitude.SetConstant(0.0);
    sim.step();
    // Title in the go-around style at once; the altitudes are no longer editable.
    EXPECT_EQ(Style(sim, 0), S('4', 24));
    EXPECT_EQ(Row(sim, 10), "    0/-----        -----");
    // In GA the thrust reduction value moves to style '5'; the dashes stay '1'.
    EXPECT_EQ(Style(sim, 10), S('5', 5) + S('1', 6) + S('0', 8) + S('1', 5));
    ExpectRows(sim, {{11, " ACTIVATE" + B(15), S('3', 9) + S('0', 15)},
                     {12, "\nAPPR PHASE" + B(13), S('2', 11) + S('0', 13)}});

    // The first press arms and leaves the scratchpad; the next refresh asks for confirmation.
    Enter(sim, "5");
    // mcdu.LineSelect5Left is L6.
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_TRUE(page.approach_confirm);
    EXPECT_EQ(Pad(sim), "5");
    // The refresh on this update redraws the prompt as CONFIRM with the star, in styles '9' and
    // '8'.
    sim.step();
    EXPECT_EQ(Shown(sim), "perf_ga");
    ExpectRows(sim, {{11, " CONFIRM" + B(16), S('9', 8) + S('0', 16)},
                     {12, "*APPR PHASE" + B(13), S('8', 11) + S('0', 13)}});
    // Arming fires nothing.
    EXPECT_TRUE(Fired().empty());

    // The second fires the activation and opens PERF APPR.
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_FALSE(page.approach_confirm);
    // One activation event, with value 1.
    EXPECT_EQ(Fired(), (fires{{"ActivateApproachPhase", 1}}));
    sim.step();
    // The page changes on the update after the key.
    EXPECT_EQ(Shown(sim), "perf_appr");

    // Armed and left, the page comes back unarmed: its refresh runs before it is activated, so
    // the first update still asks for confirmation.
    Unit(sim).SelectPage(zvstring("perf_ga"));
    sim.step();
    sim.call("mcdu.LineSelect5Left", 0.0);
    Unit(sim).SelectPage(zvstring("perf_appr"));
    sim.step();
    Unit(sim).SelectPage(zvstring("perf_ga"));
    sim.step();
    EXPECT_EQ(Row(sim, 11).substr(0, 8), " CONFIRM");
    // The flag is already clear; only the drawn rows lag by one update.
    EXPECT_FALSE(page.approach_confirm);
    sim.step();
    // The next update draws ACTIVATE again.
    EXPECT_EQ(Row(sim, 11).substr(0, 9), " ACTIVATE");
    Fired().clear();
    // With the flag clear this press arms again rather than firing.
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_TRUE(Fired().empty());
}

TEST(McduPerformanceGoAround, PhasePromptPerPhase)
{
    // On this page APPR still shows PREV PHASE; GA, DONE, texts that are not an exact phase, and
    // the empty text show ACTIVATE.
    const struct
    {
        const char* phase;
        bool previous;
    } phases[] = {{"PRE", true},   {"TO", true},    {"CLB", true}, {"CRZ", true},  {"DES", true},
                  {"APPR", true},  {"GA", false},   {"DONE", false}, {"appr", false}, {"APPR ", false},
                  {"", false}};
    for (const auto& p : phases)
    {
        // The brackets make the empty and trailing-blank phases visible in failure output.
        SCOPED_TRACE("[" + std::string(p.phase) + "]");
        // Each phase gets a fresh model, so no armed state carries over between cases.
        const auto owned = Showing("perf_ga", p.phase);
        simtest::simulation& sim = *owned;
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(Row(sim, 11).substr(0, 9), p.previous ? " PREV    " : " ACTIVATE");
        EXPECT_EQ(Row(sim, 12).substr(0, 11), p.previous ? "<PHASE     " : "\nAPPR PHASE");
        // Only an exact "GA" draws the title in style '4'.
        EXPECT_EQ(Style(sim, 0), S(std::string(p.phase) == "GA" ? '4' : '0', 24));
        // Through the unit L6 opens PERF APPR where PREV PHASE shows and arms the activation
        // elsewhere.
        sim.call("mcdu.LineSelect5Left", 0.0);
        EXPECT_EQ(GoAround(sim).approach_confirm, !p.previous);
        sim.step();
        EXPECT_EQ(Shown(sim), p.previous ? "perf_appr" : "perf_ga");
        // Neither path fires an event: activation needs a second press.
        EXPECT_TRUE(Fired().empty());
    }
}
}  // namespace mcdu_perf_terminal_test
