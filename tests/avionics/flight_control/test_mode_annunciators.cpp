// The mode annunciators between the autopilot's mode texts and six aircraft types' displays: each
// annunciator reads six (or five) text elements, and its change events count into variables.
#include "avionics/flight_control/mode_annunciators.h"
#include "simulation/element_type_rows.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mode_annunciators_test
{
using element_types::kInput;

// Returns one element block of the description text: a header with the type, name and "[0]", then
// the body lines, then a closing ">". For example, Block("variable", "height") gives "
// <[variable][height][0]\n    >\n".
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// Returns one property line, indented one level deeper than a block header. Its value is either a
// literal or a link such as "L.Output".
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Holds the six mode texts in the same index order as kModes and kModeInputs, which is why show
// and Description can walk them as arrays. Because the last field has a default, expected values
// written as five strings leave it empty.
struct texts
{
    std::string lateral, vertical, throttle, armed_lateral, armed_vertical;
    std::string armed_approach = {};  // shown texts leave it out
};

// The mode texts as text elements, the numbers as variables, the events into counters.
const char* const kModes[] = {"L", "V", "T", "AL", "AV", "AA"};
// These names line up by index with kModes, so Description links the Output of text element
// kModes[i] to annunciator input kModeInputs[i]. Index 2 is the auto-throttle pair.
const char* const kModeInputs[] = {"InputActiveLateralMode", "InputActiveVerticalMode", "InputActiveAutoThrottleMode",
                                   "InputArmedLateralMode",  "InputArmedVerticalMode",  "InputArmedApproachMode"};

// Only these three types get the throttle text element, its input link and the throttle event.
// lj45, c90gtx and q400 work with five texts.
bool HasThrottle(const std::string& type) { return type == "mode_annunciator_a320" || type == "mode_annunciator_a380" || type == "mode_annunciator_b747"; }

// Builds the whole simulation text. The text elements come first, then six variables, and last the
// annunciator block "ann", whose body links inputs to element outputs and events to counter Steps.
// Each start text becomes the initial Input line of its text element.
std::string Description(const std::string& type, const texts& start = {})
{
    const std::string values[] = {start.lateral,       start.vertical,       start.throttle,
                                  start.armed_lateral, start.armed_vertical, start.armed_approach};
    std::string text;
    std::string body;
    for (int i = 0; i < 6; ++i)
    {
        // Skipping index 2 keeps both the "T" element and its input link out of five-text types,
        // because those types have no auto-throttle input.
        if (i == 2 && !HasThrottle(type))
            continue;
        // An empty start text gives a block with no Input line, so no value is written into the
        // element at placement.
        text += Block("constant_text", kModes[i], values[i].empty() ? "" : Line("string8", "Input", values[i]));
        body += Line("zvgetinput<zvstring>", kModeInputs[i], std::string(kModes[i]) + ".Output");
    }
    // All six variables are declared for every type. That includes throttle_changes on five-text
    // types, so count("throttle") can still be read there and stays 0.
    for (const char* name : {"height", "lever", "vnav", "lateral_changes", "vertical_changes", "throttle_changes"})
        text += Block("variable", name);
    // Radar height and lever warning are linked only on the Airbus types, and vertical navigation
    // only on b747. On the other types show still sets these variables, but nothing reads them.
    if (type == "mode_annunciator_a320" || type == "mode_annunciator_a380")
        body += Line("zvgetinput<double>", "InputRadarHeight", "height.Output") +
                Line("zvgetinput<double>", "InputLeverWarning", "lever.Output");
    if (type == "mode_annunciator_b747")
        body += Line("zvgetinput<double>", "InputVerticalNavigation", "vnav.Output");
    // The tests expect each fired event to raise its counter's Output by one. For example, one
    // text change followed by one step gives count 1.
    body += Line("zvsetoutput<double>", "EventModeChangeLateral", "lateral_changes.Step") +
            Line("zvsetoutput<double>", "EventModeChangeVertical", "vertical_changes.Step");
    if (HasThrottle(type))
        body += Line("zvsetoutput<double>", "EventModeChangeThrottle", "throttle_changes.Step");
    return text + Block(type, "ann", body);
}

// Loads an annunciator, sets the inputs and runs one step (one event detection).
class annunciator
{
public:
    // Loads the description at once. The throttle flag is cached so that show and shown can skip
    // the throttle text element and its output on five-text types.
    explicit annunciator(const std::string& type, const texts& start = {})
        : sim(Description(type, start)), throttle(HasThrottle(type))
    {
    }

    bool loaded() const { return sim.loaded(); }
    // Writes all input texts and the three variables before the single step, so one detection sees
    // a complete and consistent set. The variables are set even on types that do not link them.
    void show(const texts& t, float64 height = 0.0, float64 lever = 0.0, float64 vnav = 0.0)
    {
        const std::string values[] = {t.lateral, t.vertical, t.throttle, t.armed_lateral, t.armed_vertical, t.armed_approach};
        // Index 5, the armed approach text, is written on every type. Only index 2 depends on
        // throttle.
        for (int i = 0; i < 6; ++i)
            if (i != 2 || throttle)
                sim.set_text(std::string(kModes[i]) + ".Input", values[i]);
        sim.set("height.Value", height);
        sim.set("lever.Value", lever);
        sim.set("vnav.Value", vnav);
        sim.step();
    }
    // For five-text types the throttle field is returned empty so that it compares equal to the ""
    // in the expected values.
    texts shown() const
    {
        return {sim.text("ann.OutputActiveLateralMode"),
                sim.text("ann.OutputActiveVerticalMode"),
                throttle ? sim.text("ann.OutputActiveAutoThrottleMode") : std::string(),
                sim.text("ann.OutputArmedLateralMode"),
                sim.text("ann.OutputArmedVerticalMode"),
                sim.text("ann.OutputArmedApproachMode")};
    }
    // Reads the counter for one event, so count("lateral") reads "lateral_changes.Output".
    float64 count(const char* which) const { return sim.value(std::string(which) + "_changes.Output"); }

    // The simulation is public so that tests can print its log and read outputs that shown() does
    // not cover.
    simtest::simulation sim;
    bool throttle;
};

// Compares only five fields. The armed approach output is checked separately, through
// shown().armed_approach.
void ExpectShown(const texts& shown, const texts& expected)
{
    EXPECT_EQ(shown.lateral, expected.lateral);
    EXPECT_EQ(shown.vertical, expected.vertical);
    EXPECT_EQ(shown.throttle, expected.throttle);
    EXPECT_EQ(shown.armed_lateral, expected.armed_lateral);
    EXPECT_EQ(shown.armed_vertical, expected.armed_vertical);
}

TEST(ModeAnnunciatorTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    // These five outputs are shared by a320 and b747; a320 adds two more after them.
    const std::vector<element_types::property_row> a320_outputs = {
        {"OutputActiveLateralMode", 0}, {"OutputActiveVerticalMode", 0}, {"OutputActiveAutoThrottleMode", 0},
        {"OutputArmedLateralMode", 0},  {"OutputArmedVerticalMode", 0}};
    std::vector<element_types::property_row> a320 = {
        {"InputActiveLateralMode", kInput}, {"InputActiveVerticalMode", kInput}, {"InputActiveAutoThrottleMode", kInput},
        {"InputArmedLateralMode", kInput},  {"InputArmedVerticalMode", kInput},  {"InputArmedApproachMode", kInput},
        {"InputRadarHeight", kInput},       {"InputAutopilotActive", kInput},    {"InputLeverWarning", kInput},
        {"EventModeChangeThrottle", kInput}, {"EventModeChangeLateral", kInput}, {"EventModeChangeVertical", kInput}};
    // b747 takes the six mode-text inputs, at indices 0 to 5, and puts vertical navigation in
    // place of the three inputs at indices 6 to 8.
    std::vector<element_types::property_row> b747(a320.begin(), a320.begin() + 6);
    b747.push_back({"InputVerticalNavigation", kInput});
    // Index 9 onwards covers the three event rows. This copy and the next line must run before
    // a320 has its outputs appended at the next step, or b747 would also take a320's outputs.
    b747.insert(b747.end(), a320.begin() + 9, a320.end());
    b747.insert(b747.end(), a320_outputs.begin(), a320_outputs.end());
    // After this line a320 has 12 inputs, the five shared outputs, then armed approach and alpha
    // floor, 19 rows in all.
    a320.insert(a320.end(), a320_outputs.begin(), a320_outputs.end());
    a320.push_back({"OutputArmedApproachMode", 0});
    a320.push_back({"OutputAlphaFloorActive", 0});
    // The five-text types have no auto-throttle input or event, and none of the height, autopilot
    // or lever inputs.
    const std::vector<element_types::property_row> five_inputs = {
        {"InputActiveLateralMode", kInput}, {"InputActiveVerticalMode", kInput}, {"InputArmedLateralMode", kInput},
        {"InputArmedVerticalMode", kInput}, {"InputArmedApproachMode", kInput},  {"EventModeChangeLateral", kInput},
        {"EventModeChangeVertical", kInput}};
    const std::vector<element_types::property_row> five_outputs = {
        {"OutputActiveLateralMode", 0}, {"OutputActiveVerticalMode", 0}, {"OutputArmedLateralMode", 0},
        {"OutputArmedVerticalMode", 0}, {"OutputArmedApproachMode", 0}};
    std::vector<element_types::property_row> lj45 = five_inputs;
    lj45.insert(lj45.end(), five_outputs.begin(), five_outputs.end());
    std::vector<element_types::property_row> q400 = five_inputs;
    // q400 places its one extra output between the inputs and the shared outputs.
    q400.push_back({"OutputApproachActive", 0});
    q400.insert(q400.end(), five_outputs.begin(), five_outputs.end());

    // A default-constructed element supplies the flag value expected for all four types.
    const zvuniverse plain;
    element_types::ExpectTypes({{"mode_annunciator_a320", plain.flag, 0, 0, a320},
                                {"mode_annunciator_b747", plain.flag, 0, 0, b747},
                                {"mode_annunciator_lj45", plain.flag, 0, 0, lj45},
                                {"mode_annunciator_q400", plain.flag, 0, 0, q400}});

    // The two look-alikes add nothing to their parents.
    for (const auto& [child, parent] : {std::pair{"mode_annunciator_a380", "mode_annunciator_a320"},
                                        std::pair{"mode_annunciator_c90gtx", "mode_annunciator_lj45"}})
    {
        SCOPED_TRACE(child);
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(child));
        ASSERT_NE(made.object, nullptr);
        // Taking ownership at once means the created object is deleted at the end of the
        // iteration, even when a later ASSERT leaves the test early.
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        ASSERT_EQ(made.type->bases.count, 1);
        EXPECT_EQ(zvtest::Narrow(zvstring(made.type->bases[0]->name)), parent);
        EXPECT_EQ(made.type->properties.count, 0);
        EXPECT_EQ(element->ny, 0);
        EXPECT_EQ(element->nz, 0);
    }
}

// Before placement every output reads "NONE". After loading with start texts, the outputs show the
// raw texts with no events counted. The first step then rewrites BC to LOC, PATH_FMC to DES_FMC
// and DES to IDLE, and fires each of the three events once.
TEST(ModeAnnunciator, ShowsNoneUntilPlacedThenTheRawTexts)
{
    mode_annunciator_a320 fresh;
    EXPECT_EQ(zvtest::Narrow(fresh.OutputActiveLateralMode()), "NONE");
    EXPECT_EQ(zvtest::Narrow(fresh.OutputArmedApproachMode()), "NONE");
    mode_annunciator_q400 turboprop;
    EXPECT_EQ(zvtest::Narrow(turboprop.OutputArmedVerticalMode()), "NONE");

    // Placement copies the raw texts: the rewriting starts with the first detection.
    annunciator a("mode_annunciator_a320", {"BC", "PATH_FMC", "DES", "", "", ""});
    ASSERT_TRUE(a.loaded()) << a.sim.log();
    ExpectShown(a.shown(), {"BC", "PATH_FMC", "DES", "", ""});
    EXPECT_EQ(a.count("lateral"), 0.0);
    a.show({"BC", "PATH_FMC", "DES", "", "", ""});
    ExpectShown(a.shown(), {"LOC", "DES_FMC", "IDLE", "", ""});
    EXPECT_EQ(a.count("lateral"), 1.0);
    EXPECT_EQ(a.count("vertical"), 1.0);
    EXPECT_EQ(a.count("throttle"), 1.0);

    // The business jet shows a wings-level mode as attitude hold from placement on.
    annunciator lj("mode_annunciator_lj45", {"LVL", "ALT", "", "", "", ""});
    ASSERT_TRUE(lj.loaded()) << lj.sim.log();
    EXPECT_EQ(lj.shown().lateral, "ATT");
    lj.show({"LVL", "ALT", "", "", "", ""});
    // The lateral text was already "ATT" from placement and the step shows "ATT" again, so no
    // change means no event.
    EXPECT_EQ(lj.count("lateral"), 0.0);
    annunciator c90("mode_annunciator_c90gtx", {"LVL", "", "", "", "", ""});
    ASSERT_TRUE(c90.loaded()) << c90.sim.log();
    EXPECT_EQ(c90.shown().lateral, "ATT");
    annunciator q400("mode_annunciator_q400", {"LVL", "", "", "", "", ""});
    ASSERT_TRUE(q400.loaded()) << q400.sim.log();
    // The regional turboprop does not share the attitude rewrite and keeps "LVL".
    EXPECT_EQ(q400.shown().lateral, "LVL");
}

// One rewrite case: the aircraft type, the input texts, the values of the height, lever and vnav
// variables, and the five texts expected on the display.
struct rewrite_case
{
    const char* type;
    texts in;
    float64 height;
    float64 lever;
    float64 vnav;
    texts shown;
};

// One detection after placement on empty texts.
TEST(ModeAnnunciator, RewritesTheModeTextsOfItsAircraftType)
{
    // Nearby rows differ in a single input to pin down a threshold or condition. For example, LOC
    // with GS shows LAND at a height of 100 but stays LOC and GS at 130, and with the lever at 1
    // SPD becomes THR_LVR at 20 but not at 10. For b747, vnav 1 turns ALT into ALT_FMC.
    const rewrite_case cases[] = {
        // The A320 and its larger sibling.
        {"mode_annunciator_a320", {"LOC", "GS", "SPD", "", "", ""}, 100.0, 0, 0, {"LAND", "LAND", "SPD", "", ""}},
        {"mode_annunciator_a380", {"LOC", "GS", "SPD", "", "", ""}, 100.0, 0, 0, {"LAND", "LAND", "SPD", "", ""}},
        {"mode_annunciator_a320", {"LOC", "GS", "SPD", "", "", ""}, 130.0, 0, 0, {"LOC", "GS", "SPD", "", ""}},
        {"mode_annunciator_a320", {"LOC", "FLARE", "", "", "", ""}, 10.0, 0, 0, {"FLARE", "FLARE", "", "", ""}},
        {"mode_annunciator_a320", {"ROLLOUT", "GS", "", "", "", ""}, 0.0, 0, 0, {"ROLLOUT", "ROLLOUT", "", "", ""}},
        {"mode_annunciator_a320", {"HDG", "ALT", "SPD", "", "", ""}, 20.0, 1, 0, {"HDG", "ALT", "THR_LVR", "", ""}},
        {"mode_annunciator_a320", {"HDG", "ALT", "SPD", "", "", ""}, 10.0, 1, 0, {"HDG", "ALT", "SPD", "", ""}},
        {"mode_annunciator_a320", {"HDG", "ALT", "AFLOOR", "", "", ""}, 500.0, 1, 0, {"HDG", "ALT", "AFLOOR", "", ""}},
        {"mode_annunciator_a320", {"HDG", "ALT", "ARM", "", "", ""}, 500.0, 1, 0, {"HDG", "ALT", "ARM", "", ""}},
        {"mode_annunciator_a320", {"HDG", "ALT", "HOLDTOGA", "", "", ""}, 500.0, 1, 0, {"HDG", "ALT", "TOGA_LK", "", ""}},
        {"mode_annunciator_a320", {"NAV_FMC", "STEP_FMC", "SPD", "", "STEP_FMC", ""}, 3000.0, 0, 0,
         {"NAV_FMC", "CLB_FMC", "CLB", "", "CLB_FMC"}},
        {"mode_annunciator_a320", {"NAV_APP", "FINAL", "SPD", "", "VS_FMC", ""}, 300.0, 0, 0,
         {"FINAL_AP", "FINAL_AP", "SPD", "", "DES_FMC"}},
        {"mode_annunciator_a320", {"BC_CAPT", "ALT_SOFT", "MACH", "", "PATHIDLE", ""}, 3000.0, 0, 0,
         {"LOC_CAPT", "ALT_CRZ", "MACH", "", "DES_FMC"}},
        {"mode_annunciator_a320", {"CWS", "CWS", "CWS", "CWS", "CWS", "CWS"}, 300.0, 0, 0, {"CWS", "CWS", "CWS", "CWS", "CWS"}},
        // The jumbo jet.
        {"mode_annunciator_b747", {"HDG", "ALT", "TOGA", "", "", ""}, 0, 0, 1, {"HDG", "ALT_FMC", "CLB", "", ""}},
        {"mode_annunciator_b747", {"HDG", "ALT", "TOGA", "", "", ""}, 0, 0, 0, {"HDG", "ALT", "CLB", "", ""}},
        {"mode_annunciator_b747", {"LVL", "HOLD", "HOLDIDLE", "", "", ""}, 0, 0, 1, {"HOLD", "ALT", "HOLD", "", ""}},
        {"mode_annunciator_b747", {"LVL", "HOLD", "HOLDTOGA", "", "", ""}, 0, 0, 0, {"HOLD", "ALT", "HOLD", "", ""}},
        {"mode_annunciator_b747", {"BC_CAPT", "GS_CAPT", "", "NAV_APP", "", ""}, 0, 0, 0, {"LOC", "GS", "", "NAV_FMC", ""}},
        {"mode_annunciator_b747", {"RWY_TRK", "CLB_FMC", "", "", "", ""}, 0, 0, 0, {"GA_TRK", "SPD_FMC", "", "", ""}},
        {"mode_annunciator_b747", {"NAV_FMC", "PATH_FMC", "", "", "ALT_CST", ""}, 0, 0, 0, {"NAV_FMC", "PATH_FMC", "", "", ""}},
        {"mode_annunciator_b747", {"NAV_FMC", "ALT", "", "", "ALT_CST", ""}, 0, 0, 0, {"NAV_FMC", "ALT", "", "", "VNAV"}},
        {"mode_annunciator_b747", {"NAV_FMC", "ALT", "", "", "", "FINAL"}, 0, 0, 0, {"NAV_FMC", "ALT", "", "", "VNAV"}},
        {"mode_annunciator_b747", {"LOC", "ALT", "", "", "ALT_CST", "GS_CAPT"}, 0, 0, 0, {"LOC", "ALT", "", "", "GS_CAPT"}},
        {"mode_annunciator_b747", {"LOC", "GS", "", "", "FLARE", ""}, 0, 0, 0, {"LOC", "GS", "", "", "FLARE"}},
        {"mode_annunciator_b747", {"LOC", "GS", "", "", "GS", ""}, 0, 0, 0, {"LOC", "GS", "", "", ""}},
        {"mode_annunciator_b747", {"CWS", "CWS", "CWS", "CWS", "", ""}, 0, 0, 0, {"CWS", "CWS", "CWS", "CWS", ""}},
        // The business jet and the twin turboprop.
        {"mode_annunciator_lj45", {"HOLD", "DES_FMC", "", "NAV_APP", "FINAL", "FINAL"}, 0, 0, 0, {"ATT", "PATH_FMC", "", "NAV_FMC", ""}},
        {"mode_annunciator_c90gtx", {"HOLD", "DES_FMC", "", "NAV_APP", "FINAL", "FINAL"}, 0, 0, 0, {"ATT", "PATH_FMC", "", "NAV_FMC", ""}},
        {"mode_annunciator_lj45", {"LOC_CAPT", "ALT_SOFT", "", "", "ALT_CST", ""}, 0, 0, 0, {"LOC", "ALT", "", "", "ALT_CST"}},
        {"mode_annunciator_lj45", {"NAV_FMC", "VS_FMC", "", "", "ALT_CSTC", ""}, 0, 0, 0, {"NAV_FMC", "PATH_FMC", "", "", "ALT_CAPT"}},
        {"mode_annunciator_lj45", {"BC_CAPT", "GS_CAPT", "", "", "GS_CAPT", ""}, 0, 0, 0, {"BC", "GS", "", "", "GS"}},
        {"mode_annunciator_lj45", {"HDG", "ALT", "", "", "DES_FMC", ""}, 0, 0, 0, {"HDG", "ALT", "", "", "DES_FMC"}},
        {"mode_annunciator_lj45", {"CWS", "CWS", "", "CWS", "CWS", ""}, 0, 0, 0, {"CWS", "CWS", "", "CWS", "CWS"}},
        // The regional turboprop.
        {"mode_annunciator_q400", {"HDG", "ALT", "", "NAV_APP", "", ""}, 0, 0, 0, {"LNAV_HDG", "ALT", "", "", ""}},
        {"mode_annunciator_q400", {"HDG", "ALT", "", "LOC", "", ""}, 0, 0, 0, {"HDG", "ALT", "", "LOC", ""}},
        {"mode_annunciator_q400", {"NAV_APP", "CLB_FMC", "", "", "ALT_CAPT", ""}, 0, 0, 0, {"NAV_FMC", "PATH_FMC", "", "", "ALT"}},
        {"mode_annunciator_q400", {"NAV_FMC", "HOLD", "", "", "DES_FMC", ""}, 0, 0, 0, {"NAV_FMC", "ALT", "", "", "PATH_FMC"}},
        {"mode_annunciator_q400", {"NAV_FMC", "FINAL", "", "", "DES_FMC", ""}, 0, 0, 0, {"NAV_FMC", "PATH_FMC", "", "", ""}},
        {"mode_annunciator_q400", {"CWS", "CWS", "", "CWS", "CWS", ""}, 0, 0, 0, {"CWS", "CWS", "", "CWS", "CWS"}},
    };
    for (const rewrite_case& c : cases)
    {
        // The trace names the type, the three active texts and the armed vertical text, which is
        // enough to tell most rows apart.
        SCOPED_TRACE(std::string(c.type) + " " + c.in.lateral + " " + c.in.vertical + " " + c.in.throttle + " " +
                     c.in.armed_vertical);
        // A fresh annunciator for each case keeps texts held from an earlier step, such as LAND,
        // from leaking into the next case.
        annunciator a(c.type);
        ASSERT_TRUE(a.loaded()) << a.sim.log();
        a.show(c.in, c.height, c.lever, c.vnav);
        ExpectShown(a.shown(), c.shown);
    }
}

// The armed approach text of the business jet and the turboprop follows the path mode.
TEST(ModeAnnunciator, ArmedApproachFollowsThePathMode)
{
    // The three steps run on one annunciator, so each step starts from the previous display. With
    // a DES_FMC path the armed approach is empty, with ALT an ALT_CST input shows as PATH_FMC, and
    // GS passes through unchanged.
    for (const char* type : {"mode_annunciator_lj45", "mode_annunciator_q400"})
    {
        SCOPED_TRACE(type);
        annunciator a(type);
        ASSERT_TRUE(a.loaded()) << a.sim.log();
        a.show({"HDG", "DES_FMC", "", "", "", "ALT_CST"});
        EXPECT_EQ(a.shown().armed_approach, "");
        a.show({"HDG", "ALT", "", "", "", "ALT_CST"});
        EXPECT_EQ(a.shown().armed_approach, "PATH_FMC");
        a.show({"HDG", "ALT", "", "", "", "GS"});
        EXPECT_EQ(a.shown().armed_approach, "GS");
    }
}

// "LAND" outlives the climb above the landing height while the receivers still give LOC and GS, and
// no event fires for a text that did not change on the display.
TEST(ModeAnnunciator, LandStaysShownWithoutRepeatedEvents)
{
    // At a height of 100 the display switches to LAND and each of the three counters reaches 1.
    // Three more steps at 150 leave LAND shown and the counts unchanged. The go-around then
    // changes all three texts, so every count reaches 2.
    annunciator a("mode_annunciator_a320");
    ASSERT_TRUE(a.loaded()) << a.sim.log();
    a.show({"LOC", "GS", "SPD", "", "", ""}, 100.0);
    EXPECT_EQ(a.shown().lateral, "LAND");
    EXPECT_EQ(a.shown().vertical, "LAND");
    EXPECT_EQ(a.count("lateral"), 1.0);
    EXPECT_EQ(a.count("vertical"), 1.0);
    EXPECT_EQ(a.count("throttle"), 1.0);
    for (int i = 0; i < 3; ++i)
        a.show({"LOC", "GS", "SPD", "", "", ""}, 150.0);
    EXPECT_EQ(a.shown().lateral, "LAND");
    EXPECT_EQ(a.shown().vertical, "LAND");
    EXPECT_EQ(a.count("lateral"), 1.0);
    EXPECT_EQ(a.count("vertical"), 1.0);
    // A go-around: both change once.
    a.show({"GA_TRK", "ATT_GA", "TOGA", "", "", ""}, 150.0);
    EXPECT_EQ(a.shown().lateral, "GA_TRK");
    EXPECT_EQ(a.count("lateral"), 2.0);
    EXPECT_EQ(a.count("vertical"), 2.0);
    EXPECT_EQ(a.count("throttle"), 2.0);
}

TEST(ModeAnnunciator, HoldIdleKeepsTheShownThrottleText)
{
    // DES first shows as IDLE with one throttle event. HOLDIDLE then keeps IDLE on the display, so
    // no event fires. AFLOOR with the lever at 1 sets OutputAlphaFloorActive to 1 and fires the
    // second throttle event.
    annunciator a("mode_annunciator_a320");
    ASSERT_TRUE(a.loaded()) << a.sim.log();
    a.show({"HDG", "DES", "DES", "", "", ""}, 3000.0);
    EXPECT_EQ(a.shown().throttle, "IDLE");
    EXPECT_EQ(a.count("throttle"), 1.0);
    a.show({"HDG", "DES", "HOLDIDLE", "", "", ""}, 3000.0);
    EXPECT_EQ(a.shown().throttle, "IDLE");
    EXPECT_EQ(a.count("throttle"), 1.0);
    EXPECT_EQ(a.sim.value("ann.OutputAlphaFloorActive"), 0.0);
    a.show({"HDG", "DES", "AFLOOR", "", "", ""}, 3000.0, 1.0);
    EXPECT_EQ(a.sim.value("ann.OutputAlphaFloorActive"), 1.0);
    EXPECT_EQ(a.count("throttle"), 2.0);
}

// Each change of a shown active text fires its event once; unchanged texts fire nothing.
TEST(ModeAnnunciator, AChangeFiresItsEventOnce)
{
    for (const char* type : {"mode_annunciator_a320", "mode_annunciator_b747", "mode_annunciator_lj45",
                             "mode_annunciator_q400"})
    {
        SCOPED_TRACE(type);
        // Start texts equal to the first shown inputs mean the first step sees no change. Each
        // change is repeated over two steps to show that the event fires only on the step where
        // the text changes.
        annunciator a(type, {"HDG", "ALT", "SPD", "", "", ""});
        ASSERT_TRUE(a.loaded()) << a.sim.log();
        const bool throttle = HasThrottle(type);
        a.show({"HDG", "ALT", "SPD", "", "", ""});
        a.show({"HDG", "ALT", "SPD", "", "", ""});
        EXPECT_EQ(a.count("lateral"), 0.0);
        EXPECT_EQ(a.count("vertical"), 0.0);
        EXPECT_EQ(a.count("throttle"), 0.0);
        a.show({"TRK", "ALT", "SPD", "", "", ""});
        a.show({"TRK", "ALT", "SPD", "", "", ""});
        EXPECT_EQ(a.count("lateral"), 1.0);
        EXPECT_EQ(a.count("vertical"), 0.0);
        a.show({"TRK", "VS", "MACH", "NAV_FMC", "", ""});
        a.show({"TRK", "VS", "MACH", "NAV_FMC", "", ""});
        EXPECT_EQ(a.count("lateral"), 1.0);
        EXPECT_EQ(a.count("vertical"), 1.0);
        // On five-text types the throttle text is never written and the counter is not linked, so
        // MACH leaves the count at 0.
        EXPECT_EQ(a.count("throttle"), throttle ? 1.0 : 0.0);
    }
}

// Among these cases the approach-active output is 1 only when the lateral text is a localizer mode
// (LOC or LOC_CAPT) and the vertical text is a glide-slope mode (GS or GS_CAPT). Each case uses a
// fresh annunciator and one step.
TEST(ModeAnnunciator, TurbopropApproachActiveNeedsLocalizerAndGlideSlope)
{
    const struct
    {
        texts in;
        float64 active;
    } cases[] = {
        {{"LOC_CAPT", "GS_CAPT", "", "", "", ""}, 1.0},
        {{"LOC", "GS", "", "", "", ""}, 1.0},
        {{"LOC", "ALT", "", "", "", ""}, 0.0},
        {{"HDG", "GS", "", "", "", ""}, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in.lateral + " " + c.in.vertical);
        annunciator a("mode_annunciator_q400");
        ASSERT_TRUE(a.loaded()) << a.sim.log();
        a.show(c.in);
        EXPECT_EQ(a.sim.value("ann.OutputApproachActive"), c.active);
    }
}
}  // namespace mode_annunciators_test
