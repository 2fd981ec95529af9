// The PERF TAKE OFF page of the A320 MCDU on a unit in a loaded model: its screen before and after
// take-off, its values as the inputs report them, and its keys with the events they fire, recorded
// in order by one element per event.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_takeoff.h"
#include "flight_management_test_support.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace perf_to_test
{
using namespace fm_test;
using page_type = mcdu_a320_page_performance_takeoff;

// Metres per second in one knot. Speeds are typed in knots and fired in m/s, so an entry of "130"
// fires 130 × 0.51444… = 66.8777… for SetV1.
constexpr float64 kKnots = 0.5144444444444445;
// Metres in one foot. Altitudes are typed in whole feet and fired in metres, so 39000 ft becomes
// 11887.2 m, exactly the top of TransitionAltitudeRange.
constexpr float64 kFeet = 0.3048;
// The delete entry shared with the other flight-management tests. Typed at a key, it fires that
// field's Clear or Reset event, or for some fields a Set event carrying a reset value.
const std::string& kDelete = kClear;
// Three identical control characters. The expected rows put them, in style "999", where a speed is
// unset and the page asks for it.
const std::string kBoxes = "\x05\x05\x05";

// The events without their "Event" prefix: the names of their recorders.
const char* const kEvents[] = {
    "SetV1",
    "SetVR",
    "SetV2",
    "ClearV1",
    "ClearVR",
    "ClearV2",
    "SetTakeOffFlaps",
    "SetTakeOffTrim",
    "SetTakeoffShift",
    "SetFlexibleTemperature",
    "SetDeratedTakeoff",
    "SetTransitionAltitude",
    "SetThrustReductionAltitude",
    "SetAccelerationAltitude",
    "SetEngineOutAccelerationAltitude",
    "ResetTransitionAltitude",
    "ResetThrustReductionAltitude",
    "ResetAccelerationAltitude",
    "ResetEngineOutAccelerationAltitude",
};

// Function aliases, so expected styles read as Styles('1', 24) and key answers as Text(result).
constexpr auto& Styles = Repeat;
constexpr auto& Text = KeyText;

// A unit with the page and a plain PERF CLB page; the page reads its phase and runway from "fg"
// and, when linked, fires into the recorders. Placement shows the page.
std::string Model(const std::string& extra = "", bool linked = true)
{
    // "extra" is spliced inside the page's own block, so a test can bind one more input, as
    // KeysThroughTheUnit does with the uplink flag. Unlinked, the outputs stay unconnected and no
    // recorders exist, so nothing can be recorded.
    return Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "page page_perf_clb")) + Source("fg", "PRE") +
           Block("mcdu_a320_page_performance_takeoff", "page",
                 Line("zvgetinput<zvstring>", "InputFlightPhaseFMGC", "fg.Phase") +
                     Line("zvgetinput<zvstring>", "InputRunwayIdentifier", "fg.Runway") + extra +
                     (linked ? EventLinks(kEvents) : "")) +
           PlainPage("page_perf_clb", "perf_clb") + (linked ? Recorders(kEvents) : "");
}

// The record of fired events is shared between tests, so it is emptied before loading. The phase
// is set and one step drawn only when the model loaded. The simulation is returned either way, so
// the caller's ASSERT can print the log.
std::unique_ptr<simtest::simulation> Show(const std::string& phase, const std::string& extra = "",
                                          bool linked = true)
{
    Fired().clear();
    auto sim = std::make_unique<simtest::simulation>(Model(extra, linked));
    if (sim->loaded())
    {
        sim->set_text("fg.Phase", phase);
        sim->step();
    }
    return sim;
}

// Looks up the element named "page" as its concrete type, so tests can set its inputs as constants
// between steps.
page_type& Page(simtest::simulation& sim) { return *sim.element<page_type>("page"); }

// One key press: the key as a member pointer, a label for failure messages, the scratchpad text
// before the press, the answer as KeyText renders it, and the events it must fire, in order.
struct key_case
{
    key_operation key;
    const char* name;
    std::string pad;
    const char* answer;
    events fires;
};

// Presses each case's key on the page object itself rather than through the unit. The empty
// callback adds no per-case check.
void ExpectKeys(simtest::simulation& sim, const std::vector<key_case>& cases)
{
    fm_test::ExpectKeys(Page(sim), cases, [](const key_case&) {});
}

// The rows from the top, as text and style.
void ExpectRows(simtest::simulation& sim, const std::vector<std::pair<std::string, std::string>>& rows)
{
    // Rows are numbered by their place in the list, so the list must start at the title row and
    // skip none. A shorter list leaves the later rows unchecked.
    std::vector<screen_row> numbered;
    for (const auto& [text, style] : rows)
        numbered.push_back({int(numbered.size()), text, style});
    fm_test::ExpectRows(sim, numbered);
}

TEST(McduPerformanceTakeoff, CreatedByNameWithItsDefaultsAndRanges)
{
    // Built by type name alone, with no model and no step, so Links sees only the declared
    // defaults.
    const auto page = Created<page_type>("mcdu_a320_page_performance_takeoff");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(zvtest::Narrow(page->Identifier), "perf_to");
    EXPECT_EQ(zvtest::Narrow(page->HeaderText), "    TAKE OFF");
    EXPECT_EQ(page->HeaderStyle, 0);

    const element_links links = Links(*page);
    const std::vector<std::pair<std::string, float64>>& numbers = links.numbers;
    std::vector<std::string> texts;
    for (const auto& [name, text] : links.texts)
    {
        texts.push_back(name);
        EXPECT_EQ(text, "");
    }
    std::vector<std::string> outputs;
    for (const auto& [name, unconnected] : links.outputs)
    {
        // Every output name starts with "Event", five characters. Stripping them leaves the
        // recorder names, which must match kEvents in the same order.
        outputs.push_back(name.substr(5));
        EXPECT_TRUE(unconnected) << name;
    }
    // Listed in declaration order. Trim and derate start at -1, which the page treats as none. The
    // four altitudes start at -1000, which shows as dashes. The Manual flags start at 0.
    const std::vector<std::pair<std::string, float64>> expected_numbers = {
        {"InputV1", 0},
        {"InputV2", 0},
        {"InputVR", 0},
        {"InputVFlapRetraction", 0},
        {"InputVSlatRetraction", 0},
        {"InputVClean", 0},
        {"InputTakeoffDataUplinkAvailable", 0},
        {"InputTakeOffShift", 0},
        {"InputTakeOffFlaps", 0},
        {"InputTakeOffTrim", -1},
        {"InputTakeOffDerate", -1},
        {"InputFlexibleTemperature", 0},
        {"InputTransitionAltitude", -1000},
        {"InputAccelerationAltitude", -1000},
        {"InputThrustReductionAltitude", -1000},
        {"InputEngineOutAccelerationAltitude", -1000},
        {"InputTransitionAltitudeManual", 0},
        {"InputAccelerationAltitudeManual", 0},
        {"InputThrustReductionAltitudeManual", 0},
        {"InputEngineOutAccelerationAltitudeManual", 0},
    };
    EXPECT_EQ(numbers, expected_numbers);
    EXPECT_EQ(texts, (std::vector<std::string>{"InputFlightPhaseFMGC", "InputRunwayIdentifier"}));
    EXPECT_EQ(outputs, std::vector<std::string>(std::begin(kEvents), std::end(kEvents)));

    // Speed limits in m/s: 25.72 is 50 kn and 102.89 is 200 kn. The key tests find both bounds
    // inclusive, with 49 and 201 refused.
    for (const zvvector2d* speeds : {&page->V1Range, &page->VRRange, &page->V2Range})
    {
        EXPECT_EQ(speeds->x, 25.722222222222225);
        EXPECT_EQ(speeds->y, 102.8888888888889);
    }
    // 11887.2 is 39000 ft in metres. The take-off shift range is 0 to 2000 and is fired without
    // any unit conversion.
    EXPECT_EQ(page->TransitionAltitudeRange.x, 0.0);
    EXPECT_EQ(page->TransitionAltitudeRange.y, 11887.2);
    EXPECT_EQ(page->TakeOffShiftRange.x, 0.0);
    EXPECT_EQ(page->TakeOffShiftRange.y, 2000.0);

    // Unlinked outputs swallow accepted entries.
    page->InputFlightPhaseFMGC.SetConstant(zvstring("PRE"));
    // Setting a constant input marks the page for a redraw.
    EXPECT_TRUE(page->HasChanged());
    // With the phase at PRE, entries are accepted and answer "|cleared" even though no output is
    // connected.
    EXPECT_EQ(Text(page->OnLineSelect0Left(zvstring("130"))), "|cleared");
    EXPECT_EQ(Text(page->OnLineSelect2Right(zvstring("1/UP1.5"))), "|cleared");
    EXPECT_EQ(Text(page->OnLineSelect4Left(zvstring(kDelete.c_str()))), "|cleared");
}

TEST(McduPerformanceTakeoff, BeforeTakeoffEverythingUnsetAsksForEntries)
{
    // Unlinked, so every value shown is the page's own default.
    const auto owned = Show("PRE", "", false);
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The page is the unit's shown page right after loading, with no key pressed.
    ASSERT_EQ(zvtest::Narrow(Unit(sim).ShownPage()->Identifier), "perf_to");
    // Unset speeds show the boxes. FLAPS/THS and FLEX show empty brackets and the -1000 altitudes
    // show dashes. The two bottom rows carry PERF CLB's NEXT PHASE prompt.
    ExpectRows(sim, {
                        {"    TAKE OFF            ", Styles('0', 24)},
                        {" V1  FLP RETR" + Blanks(11), Styles('1', 13) + Styles('0', 11)},
                        {kBoxes + "     F=---" + Blanks(11), "99900000" + std::string("00111") + Styles('0', 11)},
                        {" VR  SLT RETR  TO SHIFT ", Styles('1', 24)},
                        {kBoxes + "     S=---   [M][  ]*", "999" + std::string("00000") + "00111" + "000" + "11133333"},
                        {" V2     CLEAN  FLAPS/THS", Styles('1', 24)},
                        {kBoxes + "     O=---   []/[   ]", "999" + std::string("00000") + "00111" + "000" + "33" + "333333"},
                        {"TRANS ALT   FLEX TO TEMP", Styles('1', 24)},
                        {Blanks(21) + "[]\xb0", Styles('0', 21) + "333"},
                        {"THR RED/ACC  ENG OUT ACC", Styles('1', 24)},
                        {"-----/-----        -----", Styles('1', 11) + Styles('0', 8) + Styles('1', 5)},
                        {Blanks(19) + "NEXT ", Styles('0', 19) + Styles('1', 5)},
                        {Blanks(18) + "PHASE>", Styles('0', 24)},
                    });
    // Accepted entries with nothing linked go nowhere.
    Enter(sim, "130");
    // The unit empties the scratchpad after an accepted entry even when the event reaches nothing.
    sim.call("mcdu.LineSelect0Left", 0.0);
    EXPECT_EQ(Pad(sim), "");
}

TEST(McduPerformanceTakeoff, ValuesFollowTheirInputs)
{
    const auto owned = Show("PRE");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    auto& page = Page(sim);
    // A runway identifier adds "RWY 25L" to the title, with the identifier in style 4.
    sim.set_text("fg.Runway", "25L");
    page.InputV1.SetConstant(130 * kKnots);
    page.InputVR.SetConstant(0.5);  // not above 0.5: unset
    page.InputV2.SetConstant(142 * kKnots);
    page.InputVFlapRetraction.SetConstant(160 * kKnots);
    page.InputVClean.SetConstant(205 * kKnots);
    page.InputTakeOffShift.SetConstant(1200);
    page.InputTakeOffFlaps.SetConstant(1);
    // A tiny negative trim rounds to 0.0 and shows as UP0.0 rather than DN.
    page.InputTakeOffTrim.SetConstant(-0.000001);
    // 318.15 K is 45 °C, shown as "45°" in style 2.
    page.InputFlexibleTemperature.SetConstant(318.15);
    // A transition altitude of 0 is shown as "0", unlike the -1000 default, which hides it.
    page.InputTransitionAltitude.SetConstant(0);
    page.InputThrustReductionAltitude.SetConstant(0);
    // Marked manual, so its "/1500" takes style 2. The non-manual thrust reduction altitude of 0
    // on the same row takes style 3.
    page.InputAccelerationAltitude.SetConstant(1500 * kFeet);
    page.InputAccelerationAltitudeManual.SetConstant(1);
    // An engine-out acceleration altitude of 0 still shows dashes, while a thrust reduction
    // altitude of 0 shows "0".
    page.InputEngineOutAccelerationAltitude.SetConstant(0);
    sim.step();
    // The conversions invert exactly: 160 kn, 205 kn and 1500 ft come back as the integers shown.
    // VR stays boxed because 0.5 m/s counts as unset.
    ExpectRows(sim, {
                        {"    TAKE OFF RWY 25L    ", Styles('0', 17) + "444" + Styles('0', 4)},
                        {" V1  FLP RETR" + Blanks(11), Styles('1', 13) + Styles('0', 11)},
                        {"130     F=160" + Blanks(11), "222" + Styles('0', 5) + "00444" + Styles('0', 11)},
                        {" VR  SLT RETR  TO SHIFT ", Styles('1', 24)},
                        {kBoxes + "     S=---   [M] 1200", "999" + Styles('0', 5) + "00111" + "000" + "111" + "22222"},
                        {" V2     CLEAN  FLAPS/THS", Styles('1', 24)},
                        {"142     O=205    1/UP0.0", "222" + Styles('0', 5) + "00444" + "0000" + "2" + "222222"},
                        {"TRANS ALT   FLEX TO TEMP", Styles('1', 24)},
                        {"0" + Blanks(20) + "45\xb0", "33333" + Styles('0', 16) + "222"},
                        {"THR RED/ACC  ENG OUT ACC", Styles('1', 24)},
                        {"    0/1500         -----", "33333" + std::string("222222") + Styles('0', 8) + "11111"},
                    });

    // Hidden without a transition altitude, large when entered by hand; a trim of -1 is none.
    page.InputTransitionAltitude.SetConstant(-1000);
    page.InputTakeOffTrim.SetConstant(-1);
    // 0.6 m is 1.97 ft, shown rounded as "2". Because it is marked manual, it takes style 2.
    page.InputEngineOutAccelerationAltitude.SetConstant(0.6);
    page.InputEngineOutAccelerationAltitudeManual.SetConstant(1);
    // 0.6 counts as available, bringing the UPLINK label into row 11 and the <TO DATA prompt into
    // row 12.
    page.InputTakeoffDataUplinkAvailable.SetConstant(0.6);
    sim.step();
    EXPECT_EQ(Row(sim, 8), Blanks(21) + "45\xb0");
    EXPECT_EQ(Row(sim, 6).substr(17), "1/[   ]");
    EXPECT_EQ(Row(sim, 10).substr(19), "    2");
    EXPECT_EQ(Style(sim, 10).substr(19), "22222");
    EXPECT_EQ(Row(sim, 11), " UPLINK" + Blanks(12) + "NEXT ");
    EXPECT_EQ(Style(sim, 11), Styles('1', 7) + Styles('0', 12) + Styles('1', 5));
    EXPECT_EQ(Row(sim, 12), "<TO DATA" + Blanks(10) + "PHASE>");
    EXPECT_EQ(Style(sim, 12), Styles('0', 24));
    // -999 is not the absent value, so it is shown: -999 / 0.3048 = -3277.6 ft, rounded to -3278.
    page.InputTransitionAltitude.SetConstant(-999);
    page.InputTransitionAltitudeManual.SetConstant(1);
    // -0.05 rad is 2.86°, shown as DN2.9.
    page.InputTakeOffTrim.SetConstant(-0.05);
    sim.step();
    EXPECT_EQ(Row(sim, 8).substr(0, 5), "-3278");
    EXPECT_EQ(Style(sim, 8).substr(0, 5), "22222");
    EXPECT_EQ(Row(sim, 6).substr(17), "1/DN2.9");

    // Without a runway the title closes with blanks again.
    sim.set_text("fg.Runway", "");
    sim.step();
    EXPECT_EQ(Row(sim, 0), "    TAKE OFF            ");
    EXPECT_EQ(Style(sim, 0), Styles('0', 24));
}

TEST(McduPerformanceTakeoff, AfterTakeoffThePageIsARecord)
{
    // Linked, with the phase already TO at the first draw.
    const auto owned = Show("TO");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The title takes the style in the same update as the phase.
    EXPECT_EQ(Row(sim, 0), "    TAKE OFF            ");
    // The title's first 16 columns take style 4 after the single step Show takes.
    EXPECT_EQ(Style(sim, 0), Styles('4', 16) + Styles('0', 8));
    EXPECT_EQ(Row(sim, 2).substr(0, 3), kBoxes);
    EXPECT_EQ(Style(sim, 2).substr(0, 3), "999");
    // After take-off, the unset shift shows dashes instead of the empty bracket, and the trailing
    // "*" keeps style 3.
    EXPECT_EQ(Row(sim, 4).substr(16), "[M]----*");
    EXPECT_EQ(Style(sim, 4).substr(16), "11111113");
    // Unset FLAPS/THS and FLEX disappear entirely after take-off rather than asking for entries.
    EXPECT_EQ(Row(sim, 6).substr(13), Blanks(11));
    EXPECT_EQ(Row(sim, 8), Blanks(24));
    EXPECT_EQ(Row(sim, 10), "-----/-----        -----");

    // Set values take the read-only styles; the transition altitude stays an entry.
    auto& page = Page(sim);
    page.InputV1.SetConstant(130 * kKnots);
    // A negative shift is still displayed from the input, even though keyed entries below 0 are
    // refused.
    page.InputTakeOffShift.SetConstant(-40);
    page.InputTakeOffFlaps.SetConstant(2);
    // 1.5° in radians, shown as UP1.5.
    page.InputTakeOffTrim.SetConstant(0.026179938779914945);
    page.InputFlexibleTemperature.SetConstant(273.15);  // 0 degrees Celsius is a temperature
    page.InputTransitionAltitude.SetConstant(5000 * kFeet);
    page.InputThrustReductionAltitude.SetConstant(1500 * kFeet);
    page.InputThrustReductionAltitudeManual.SetConstant(1);
    sim.step();
    EXPECT_EQ(Row(sim, 2).substr(0, 3), "130");
    EXPECT_EQ(Style(sim, 2).substr(0, 3), "444");
    EXPECT_EQ(Row(sim, 4).substr(16), "[M]  -40");
    EXPECT_EQ(Style(sim, 4).substr(16), "11144444");
    EXPECT_EQ(Row(sim, 6).substr(17), "2/UP1.5");
    EXPECT_EQ(Style(sim, 6).substr(17), "4444444");
    // The 5000 ft transition altitude keeps style 3, while 0 °C shows as " 0°" in style 4.
    EXPECT_EQ(Row(sim, 8), "5000 " + Blanks(16) + " 0\xb0");
    EXPECT_EQ(Style(sim, 8), "33333" + Styles('0', 16) + "444");
    EXPECT_EQ(Row(sim, 10).substr(0, 5), " 1500");
    EXPECT_EQ(Style(sim, 10).substr(0, 5), "44444");

    // Back before take-off the same values are entries again.
    sim.set_text("fg.Phase", "PRE");
    sim.step();
    EXPECT_EQ(Style(sim, 0), Styles('0', 24));
    EXPECT_EQ(Style(sim, 2).substr(0, 3), "222");
    EXPECT_EQ(Style(sim, 10).substr(0, 5), "22222");
}

TEST(McduPerformanceTakeoff, PhaseNamesMatchOnlyWhole)
{
    // Only the exact text "PRE" counts as before take-off. Lower case, a trailing space, a prefix,
    // the empty string and the other phases all get the after-take-off title and refuse entries.
    for (const char* phase : {"pre", "PRE ", "PR", "", "CLB", "DONE"})
    {
        SCOPED_TRACE("[" + std::string(phase) + "]");
        const auto owned = Show(phase);
        simtest::simulation& sim = *owned;
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(Style(sim, 0).substr(0, 16), Styles('4', 16));
        EXPECT_EQ(Row(sim, 4).substr(16), "[M]----*");
        // Even an empty scratchpad gets NOT ALLOWED instead of a fill suggestion.
        EXPECT_EQ(Text(Page(sim).OnLineSelect0Left(zvstring())), "NOT ALLOWED");
        EXPECT_EQ(Text(Page(sim).OnLineSelect2Right(zvstring("1/UP1"))), "NOT ALLOWED");
        // The page is linked here, so an empty record means no key fired anything.
        EXPECT_TRUE(Fired().empty());
    }
}

TEST(McduPerformanceTakeoff, EntriesBeforeTakeoff)
{
    const auto owned = Show("PRE");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    using p = control_display_page;
    // Empty scratchpads fill 130, 135 and 142 at L1 to L3. Speeds take 50 to 200 kn, with an
    // optional "+". Altitudes take whole feet, so decimals give FORMAT ERROR. L5 splits at "/" and
    // fires only the parts given. Trim is degrees in radians, UP positive and DN negative, so
    // "/UP-2" fires -2°; lower case and fractional flaps give FORMAT ERROR. Flex is whole °C plus
    // 273.15. Deleting fires SetTakeoffShift 0, -1 for flaps and trim, and 0 for flex.
    ExpectKeys(
        sim,
        {
            {&p::OnLineSelect0Left, "L1", "", "|fill 130", {}},
            {&p::OnLineSelect1Left, "L2", "", "|fill 135", {}},
            {&p::OnLineSelect2Left, "L3", "", "|fill 142", {}},
            {&p::OnLineSelect0Left, "L1", "130", "|cleared", {{"SetV1", 66.87777777777778}}},
            {&p::OnLineSelect0Left, "L1", "49", "ENTRY OUT OF RANGE", {}},
            {&p::OnLineSelect0Left, "L1", "201", "ENTRY OUT OF RANGE", {}},
            {&p::OnLineSelect0Left, "L1", "50", "|cleared", {{"SetV1", 50 * kKnots}}},
            {&p::OnLineSelect0Left, "L1", "200", "|cleared", {{"SetV1", 200 * kKnots}}},
            {&p::OnLineSelect0Left, "L1", "130.5", "|cleared", {{"SetV1", 130.5 * kKnots}}},
            {&p::OnLineSelect0Left, "L1", "+130", "|cleared", {{"SetV1", 130 * kKnots}}},
            {&p::OnLineSelect0Left, "L1", "13A", "FORMAT ERROR", {}},
            {&p::OnLineSelect0Left, "L1", "1(3)0", "FORMAT ERROR", {}},
            {&p::OnLineSelect0Left, "L1", kDelete, "|cleared", {{"ClearV1", 0}}},
            {&p::OnLineSelect1Left, "L2", "135", "|cleared", {{"SetVR", 135 * kKnots}}},
            {&p::OnLineSelect1Left, "L2", "\b", "|cleared", {{"ClearVR", 0}}},
            {&p::OnLineSelect2Left, "L3", "142", "|cleared", {{"SetV2", 142 * kKnots}}},
            {&p::OnLineSelect2Left, "L3", "20", "ENTRY OUT OF RANGE", {}},
            {&p::OnLineSelect2Left, "L3", kDelete, "|cleared", {{"ClearV2", 0}}},
            {&p::OnLineSelect3Left, "L4", "39000", "|cleared", {{"SetTransitionAltitude", 39000 * kFeet}}},
            {&p::OnLineSelect3Left, "L4", "0", "|cleared", {{"SetTransitionAltitude", 0}}},
            {&p::OnLineSelect3Left, "L4", "40000", "ENTRY OUT OF RANGE", {}},
            {&p::OnLineSelect3Left, "L4", "-10", "ENTRY OUT OF RANGE", {}},
            {&p::OnLineSelect3Left, "L4", "5000.5", "FORMAT ERROR", {}},
            {&p::OnLineSelect3Left, "L4", "", "", {}},
            {&p::OnLineSelect3Left, "L4", kDelete, "|cleared", {{"ResetTransitionAltitude", 0}}},
            {&p::OnLineSelect4Left,
             "L5",
             "1500/2000",
             "|cleared",
             {{"SetThrustReductionAltitude", 1500 * kFeet}, {"SetAccelerationAltitude", 2000 * kFeet}}},
            {&p::OnLineSelect4Left, "L5", "/2000", "|cleared", {{"SetAccelerationAltitude", 2000 * kFeet}}},
            {&p::OnLineSelect4Left, "L5", "1500", "|cleared", {{"SetThrustReductionAltitude", 1500 * kFeet}}},
            {&p::OnLineSelect4Left, "L5", "AB/1500", "FORMAT ERROR", {}},
            {&p::OnLineSelect4Left, "L5", "1500/2000.5", "FORMAT ERROR", {}},
            {&p::OnLineSelect4Left, "L5", "", "", {}},
            {&p::OnLineSelect4Left,
             "L5",
             kDelete,
             "|cleared",
             {{"ResetThrustReductionAltitude", 0}, {"ResetAccelerationAltitude", 0}}},
            {&p::OnLineSelect5Left, "L6", "", "", {}},
            {&p::OnLineSelect0Right, "R1", "12", "", {}},
            {&p::OnLineSelect1Right, "R2", "2000", "|cleared", {{"SetTakeoffShift", 2000}}},
            {&p::OnLineSelect1Right, "R2", "0", "|cleared", {{"SetTakeoffShift", 0}}},
            {&p::OnLineSelect1Right, "R2", "2001", "ENTRY OUT OF RANGE", {}},
            {&p::OnLineSelect1Right, "R2", "-1", "ENTRY OUT OF RANGE", {}},
            {&p::OnLineSelect1Right, "R2", "10.5", "FORMAT ERROR", {}},
            {&p::OnLineSelect1Right, "R2", "", "", {}},
            {&p::OnLineSelect1Right, "R2", kDelete, "|cleared", {{"SetTakeoffShift", 0}}},
            {&p::OnLineSelect2Right,
             "R3",
             "1/UP1.5",
             "|cleared",
             {{"SetTakeOffFlaps", 1}, {"SetTakeOffTrim", 0.026179938779914945}}},
            {&p::OnLineSelect2Right,
             "R3",
             "1/DN0.5",
             "|cleared",
             {{"SetTakeOffFlaps", 1}, {"SetTakeOffTrim", -0.5 * 0.017453292519943295}}},
            {&p::OnLineSelect2Right, "R3", "3", "|cleared", {{"SetTakeOffFlaps", 3}}},
            {&p::OnLineSelect2Right, "R3", "/UP2", "|cleared", {{"SetTakeOffTrim", 2 * 0.017453292519943295}}},
            {&p::OnLineSelect2Right, "R3", "/UP-2", "|cleared", {{"SetTakeOffTrim", -2 * 0.017453292519943295}}},
            {&p::OnLineSelect2Right, "R3", "1/1.5", "FORMAT ERROR", {}},
            {&p::OnLineSelect2Right, "R3", "1/UP", "FORMAT ERROR", {}},
            {&p::OnLineSelect2Right, "R3", "1/up1.5", "FORMAT ERROR", {}},
            {&p::OnLineSelect2Right, "R3", "1/DNX", "FORMAT ERROR", {}},
            {&p::OnLineSelect2Right, "R3", "1.5/UP1", "FORMAT ERROR", {}},
            {&p::OnLineSelect2Right, "R3", "", "", {}},
            {&p::OnLineSelect2Right, "R3", kDelete, "|cleared", {{"SetTakeOffFlaps", -1}, {"SetTakeOffTrim", -1}}},
            {&p::OnLineSelect3Right, "R4", "45", "|cleared", {{"SetFlexibleTemperature", 45 + 273.15}}},
            {&p::OnLineSelect3Right, "R4", "-5", "|cleared", {{"SetFlexibleTemperature", -5 + 273.15}}},
            {&p::OnLineSelect3Right, "R4", "45.5", "FORMAT ERROR", {}},
            {&p::OnLineSelect3Right, "R4", "", "", {}},
            {&p::OnLineSelect3Right, "R4", kDelete, "|cleared", {{"SetFlexibleTemperature", 0}}},
            {&p::OnLineSelect4Right,
             "R5",
             "3000",
             "|cleared",
             {{"SetEngineOutAccelerationAltitude", 3000 * kFeet}}},
            {&p::OnLineSelect4Right, "R5", "3A", "FORMAT ERROR", {}},
            {&p::OnLineSelect4Right, "R5", "", "", {}},
            {&p::OnLineSelect4Right,
             "R5",
             kDelete,
             "|cleared",
             {{"ResetEngineOutAccelerationAltitude", 0}}},
            {&p::OnLineSelect5Right, "R6", "", "|open perf_clb", {}},
            {&p::OnSlewUp, "slew", "12", "", {}},
        });
    // The sum equals 318.15 exactly as a double, so either form can be compared against the
    // SetFlexibleTemperature values.
    EXPECT_EQ(45 + 273.15, 318.15);
    // 39000 ft in metres equals the range's top exactly as a double, which is why 39000 is
    // accepted at L4 and 40000 is not.
    EXPECT_EQ(39000 * kFeet, 11887.2);
}

TEST(McduPerformanceTakeoff, AfterTakeoffOnlyTheTransitionAltitudeIsEntered)
{
    // Phase TO at load, linked.
    const auto owned = Show("TO");
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    using p = control_display_page;
    std::vector<key_case> cases;
    // Eight keys, each pressed with an empty, a valid and a delete scratchpad: 24 presses, all
    // refused with nothing fired.
    for (const std::string& pad : {std::string(), std::string("1500/2000"), kDelete})
        for (const auto& [key, name] : std::vector<std::pair<key_operation, const char*>>{
                 {&p::OnLineSelect0Left, "L1"},
                 {&p::OnLineSelect1Left, "L2"},
                 {&p::OnLineSelect2Left, "L3"},
                 {&p::OnLineSelect4Left, "L5"},
                 {&p::OnLineSelect1Right, "R2"},
                 {&p::OnLineSelect2Right, "R3"},
                 {&p::OnLineSelect3Right, "R4"},
                 {&p::OnLineSelect4Right, "R5"},
             })
            cases.push_back({key, name, pad, "NOT ALLOWED", {}});
    // L4 keeps its before-take-off rules: the range, the delete and the empty scratchpad behave as
    // in EntriesBeforeTakeoff.
    cases.push_back({&p::OnLineSelect3Left, "L4", "39000", "|cleared", {{"SetTransitionAltitude", 39000 * kFeet}}});
    cases.push_back({&p::OnLineSelect3Left, "L4", "40000", "ENTRY OUT OF RANGE", {}});
    cases.push_back({&p::OnLineSelect3Left, "L4", kDelete, "|cleared", {{"ResetTransitionAltitude", 0}}});
    cases.push_back({&p::OnLineSelect3Left, "L4", "", "", {}});
    ExpectKeys(sim, cases);
}

TEST(McduPerformanceTakeoff, KeysThroughTheUnit)
{
    // The extra line binds the uplink flag to the constant 1, so the UPLINK label and <TO DATA
    // prompt are drawn.
    const auto owned = Show("PRE", Line("zvgetinput<double>", "InputTakeoffDataUplinkAvailable", "1"));
    simtest::simulation& sim = *owned;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(Row(sim, 11).substr(0, 7), " UPLINK");
    EXPECT_EQ(Row(sim, 12).substr(0, 8), "<TO DATA");

    // An empty scratchpad takes the suggestion; pressed again, it is sent and cleared.
    sim.call("mcdu.ClearText", 0.0);
    sim.call("mcdu.LineSelect0Left", 0.0);
    EXPECT_EQ(Pad(sim), "130");
    sim.call("mcdu.LineSelect0Left", 0.0);
    EXPECT_EQ(Pad(sim), "");
    // 130 kn in m/s, and only one event, since the fill press fired nothing.
    EXPECT_EQ(Fired(), (events{{"SetV1", 66.87777777777778}}));

    // Refused: the message over the kept entry, nothing fired.
    Enter(sim, "1/UP");
    sim.call("mcdu.LineSelect2Right", 0.0);
    // The pad shows the message while the scratchpad keeps the refused text underneath for
    // correction.
    EXPECT_EQ(Pad(sim), "FORMAT ERROR");
    EXPECT_EQ(zvtest::Narrow(Unit(sim).scratchpad.Text), "1/UP");
    Enter(sim, "2001");
    sim.call("mcdu.LineSelect1Right", 0.0);
    EXPECT_EQ(Pad(sim), "ENTRY OUT OF RANGE");
    Enter(sim, "45");
    sim.call("mcdu.LineSelect3Right", 0.0);
    // An accepted entry clears both the message and the entry.
    EXPECT_EQ(Pad(sim), "");
    ASSERT_FALSE(Fired().empty());
    // 45 °C fired in kelvin.
    EXPECT_EQ(Fired().back(), (std::pair<std::string, float64>{"SetFlexibleTemperature", 318.15}));

    // L6 under the UPLINK prompt does nothing.
    Enter(sim, "12");
    sim.call("mcdu.LineSelect5Left", 0.0);
    EXPECT_EQ(Pad(sim), "12");
    // Still just SetV1 and SetFlexibleTemperature, so L6 fired nothing.
    EXPECT_EQ(Fired().size(), 2u);

    // NEXT PHASE opens PERF CLB in every phase and keeps the scratchpad.
    for (const char* phase : {"PRE", "TO", "CLB", ""})
    {
        SCOPED_TRACE(phase);
        sim.set_text("fg.Phase", phase);
        // Each pass returns to this page first, because the pass before left PERF CLB shown.
        Unit(sim).SelectPage(zvstring("perf_to"));
        sim.step();
        Enter(sim, "ABC");
        // The typed "ABC" survives both the page change and the step.
        sim.call("mcdu.LineSelect5Right", 0.0);
        sim.step();
        EXPECT_EQ(zvtest::Narrow(Unit(sim).ShownPage()->Identifier), "perf_clb");
        EXPECT_EQ(Pad(sim), "ABC");
    }

    // After take-off even an empty scratchpad gets "NOT ALLOWED" from L1.
    sim.set_text("fg.Phase", "TO");
    Unit(sim).SelectPage(zvstring("perf_to"));
    sim.step();
    sim.call("mcdu.ClearText", 0.0);
    // The empty scratchpad that gave a fill before take-off is refused here.
    sim.call("mcdu.LineSelect0Left", 0.0);
    EXPECT_EQ(Pad(sim), "NOT ALLOWED");
    EXPECT_EQ(Fired().size(), 2u);
}
}  // namespace perf_to_test
