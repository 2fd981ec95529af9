// The A320 MCDU's RADIO NAV page with its DUPLICATE NAVAIDS and NEW NAVAID overlays, on a unit in a
// loaded model: the receivers' state comes from a test element, the events go to recorders, and
// identifiers are looked up in a navigation object the test fills.
#include "avionics/cockpit/radio_navaids.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_radio_navigation.h"
#include "flight_management_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// What the receivers report to the page.
class radnav_test_receivers : public zvuniverse
{
    // Registers the class with the type system, so the model can create it by type name as block
    // "rx".
    ZV_DECLARE_TYPE(radnav_test_receivers)
public:
    // Identifiers are text. Description binds them through zvgetinput<zvstring>, while every other
    // field is bound as a double.
    zvstring VOR1Identifier, VOR2Identifier, ILSIdentifier, ADF1Identifier, ADF2Identifier;
    // Frequencies in hertz: 115.7 MHz is 115700000, and 415 kHz is 415000.
    float64 VOR1Frequency = 0, VOR2Frequency = 0, ILSFrequency = 0, ADF1Frequency = 0, ADF2Frequency = 0;
    // Nonzero means the receiver was tuned automatically. VOR and ILS clear entries are then
    // refused, while ADF clears still go through.
    float64 VOR1AutoTuned = 0, VOR2AutoTuned = 0, ILSAutoTuned = 0, ADF1AutoTuned = 0, ADF2AutoTuned = 0;
    // Courses are math angles in radians, -1 until reported. The page shows a course only while
    // the matching CourseSet flag is nonzero.
    float64 VOR1Course = -1, VOR2Course = -1, ILSCourse = -1;
    float64 VOR1CourseSet = 0, VOR2CourseSet = 0, ILSCourseSet = 0;
};

namespace
{
// Names each field as a variable, so "rx.<field>" paths in the model and sim->set or set_text
// calls in the tests reach it.
void RegisterReceivers(zvtypeinfo& type)
{
    using rx = radnav_test_receivers;
    zvproperties<rx>(type)
        .Variable("VOR1Identifier", &rx::VOR1Identifier)
        .Variable("VOR2Identifier", &rx::VOR2Identifier)
        .Variable("ILSIdentifier", &rx::ILSIdentifier)
        .Variable("ADF1Identifier", &rx::ADF1Identifier)
        .Variable("ADF2Identifier", &rx::ADF2Identifier)
        .Variable("VOR1Frequency", &rx::VOR1Frequency)
        .Variable("VOR2Frequency", &rx::VOR2Frequency)
        .Variable("ILSFrequency", &rx::ILSFrequency)
        .Variable("ADF1Frequency", &rx::ADF1Frequency)
        .Variable("ADF2Frequency", &rx::ADF2Frequency)
        .Variable("VOR1AutoTuned", &rx::VOR1AutoTuned)
        .Variable("VOR2AutoTuned", &rx::VOR2AutoTuned)
        .Variable("ILSAutoTuned", &rx::ILSAutoTuned)
        .Variable("ADF1AutoTuned", &rx::ADF1AutoTuned)
        .Variable("ADF2AutoTuned", &rx::ADF2AutoTuned)
        .Variable("VOR1Course", &rx::VOR1Course)
        .Variable("VOR2Course", &rx::VOR2Course)
        .Variable("ILSCourse", &rx::ILSCourse)
        .Variable("VOR1CourseSet", &rx::VOR1CourseSet)
        .Variable("VOR2CourseSet", &rx::VOR2CourseSet)
        .Variable("ILSCourseSet", &rx::ILSCourseSet);
}
}  // namespace

// Ties RegisterReceivers to the type, with zvuniverse as its base.
ZV_REGISTER_TYPE(radnav_test_receivers, zvuniverse, RegisterReceivers)

namespace radnav_test
{
using fm_test::events;
using fm_test::Padded;
using fm_test::Repeat;
using page = mcdu_a320_page_radio_navigation;

constexpr float64 R = radio_test::R;
// Radians per degree, used to place navaids at given latitudes and longitudes.
constexpr float64 kDegrees = 0.017453292519943295;
// Metres per nautical mile, for placing navaids at distances the duplicate list rounds.
constexpr float64 kNauticalMile = 1852.0;

// Each row pairs a page input with the receivers' variable it reads. The names decide the input's
// type in Description and its expected default in UnlinkedInputsReadTheirDefaults.
const char* const kInputs[][2] = {
    {"InputVOR1Identifier", "VOR1Identifier"}, {"InputVOR1Frequency", "VOR1Frequency"},
    {"InputVOR1AutoTuned", "VOR1AutoTuned"},   {"InputVOR1Course", "VOR1Course"},
    {"InputVOR1CourseSet", "VOR1CourseSet"},   {"InputVOR2Identifier", "VOR2Identifier"},
    {"InputVOR2Frequency", "VOR2Frequency"},   {"InputVOR2AutoTuned", "VOR2AutoTuned"},
    {"InputVOR2Course", "VOR2Course"},         {"InputVOR2CourseSet", "VOR2CourseSet"},
    {"InputILSIdentifier", "ILSIdentifier"},   {"InputILSFrequency", "ILSFrequency"},
    {"InputILSAutoTuned", "ILSAutoTuned"},     {"InputILSCourse", "ILSCourse"},
    {"InputILSCourseSet", "ILSCourseSet"},     {"InputADF1Identifier", "ADF1Identifier"},
    {"InputADF1Frequency", "ADF1Frequency"},   {"InputADF1AutoTuned", "ADF1AutoTuned"},
    {"InputADF2Identifier", "ADF2Identifier"}, {"InputADF2Frequency", "ADF2Frequency"},
    {"InputADF2AutoTuned", "ADF2AutoTuned"},
};

// The events without their "Event" prefix: the names of their recorders.
const char* const kEvents[] = {
    "SetVOR1Frequency",   "SetVOR2Frequency",   "SetILSFrequency",   "SetADF1Frequency",   "SetADF2Frequency",
    "SetVOR1Identifier",  "SetVOR2Identifier",  "SetILSIdentifier",  "SetADF1Identifier",  "SetADF2Identifier",
    "SetVOR1Course",      "SetVOR2Course",      "SetILSCourse",      "ClearVOR1Frequency", "ClearVOR2Frequency",
    "ClearILSFrequency",  "ClearADF1Frequency", "ClearADF2Frequency", "ClearVOR1Course",   "ClearVOR2Course",
    "ClearILSCourse",
};

using instrument_text::Block;
using instrument_text::Line;

// A unit showing the page; linked: the page reads "rx" and fires into the recorders.
std::string Description(bool linked)
{
    // Unlinked, the page gets no input bindings, no event links, no recorders and no receivers
    // block.
    std::string body;
    std::string others;
    if (linked)
    {
        for (const auto& input : kInputs)
        {
            // Inputs with "Identifier" in their name are text; all others are numbers.
            const bool text = std::string(input[0]).find("Identifier") != std::string::npos;
            body += Line(text ? "zvgetinput<zvstring>" : "zvgetinput<double>", input[0], std::string("rx.") + input[1]);
        }
        body += fm_test::EventLinks(kEvents);
        others += fm_test::Recorders(kEvents) + Block("radnav_test_receivers", "rx");
    }
    return Block("mcdu_a320", "mcdu", Line("list_pointer", "Pages", "radnav")) +
           Block("mcdu_a320_page_radio_navigation", "radnav", body) + others;
}

// A place on the equator east of the aircraft whose straight-line distance is the given one.
zvvector2d EastOfOrigin(float64 metres)
{
    // Latitude 0 and longitude 2·asin(metres / 2R) in radians, the angle whose chord is the given
    // length.
    return zvgeo::LonLatToMap(2.0 * std::asin(metres / (2.0 * R)), 0.0);
}

zvnav_vor Vor(uint64 uid, const char* identifier, float64 frequency, const zvvector2d& at)
{
    // radio_test::Vor builds the navaid and the uid is set afterwards. Each navaid in a test gets
    // its own uid.
    zvnav_vor vor = radio_test::Vor(identifier, frequency, at);
    vor.Uid = uid;
    return vor;
}

zvnav_ndb Ndb(uint64 uid, const char* identifier, float64 frequency, const zvvector2d& at)
{
    // Built the same way as Vor, for NDBs.
    zvnav_ndb ndb = radio_test::Ndb(identifier, frequency, at);
    ndb.Uid = uid;
    return ndb;
}

// A frequency, identifier or course typed at a key: the message and the events that follow.
struct entry_case
{
    // key names a unit key such as "LineSelect0Left". fired lists the expected events in firing
    // order.
    const char* key;
    const char* text;
    const char* message;
    events fired;
};

class RadioNavigationPage : public radio_test::navaid_world, public fm_test::mcdu_screen
{
protected:
    // The world's own setup runs first. The aircraft is then placed at the origin, so EastOfOrigin
    // distances are measured from it. The shared event record is emptied last.
    void SetUp() override
    {
        navaid_world::SetUp();
        navigation->map_position = radio_test::kOrigin;
        fm_test::Fired().clear();
    }

    // Load comes from navaid_world. Without navigation, the simulation is built directly, so
    // identifier lookups have nothing to search. Use points the screen helpers at this simulation,
    // and the step draws the page once.
    void LoadPage(bool linked = true, bool with_navigation = true)
    {
        if (with_navigation)
            Load(Description(linked));
        else
        {
            sim = std::make_unique<simtest::simulation>(Description(linked));
            ASSERT_TRUE(sim->loaded()) << sim->log();
        }
        Use(sim.get());
        sim->step();
    }

    page& Page() { return *sim->element<page>("radnav"); }

    // Takes what the recorders got so far.
    events Fired() { return std::exchange(fm_test::Fired(), {}); }
    // Enters the case's text at its key and compares the message and the events.
    void ExpectEntry(const entry_case& c)
    {
        Enter(c.text, c.key);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Fired(), c.fired);
    }
    // The overlay the page shows over itself, or null when there is none.
    const control_display_page* Overlay() { return Page().OverlayPage; }
};

// ---- registration and the unlinked page ----

TEST_F(RadioNavigationPage, UnlinkedInputsReadTheirDefaults)
{
    // Unlinked, each input keeps the value the page declares.
    LoadPage(false);
    for (const auto& input : kInputs)
    {
        SCOPED_TRACE(input[0]);
        const std::string name = std::string("radnav.") + input[0];
        const std::string what = input[1];
        // Identifiers default to empty text, the VOR auto-tuned flags to 1 and the courses to -1.
        // Everything else defaults to 0, including the ILS and ADF auto-tuned flags and the
        // CourseSet flags.
        if (what.find("Identifier") != std::string::npos)
            EXPECT_EQ(sim->text(name), "");
        else if (what == "VOR1AutoTuned" || what == "VOR2AutoTuned")
            EXPECT_EQ(sim->value(name), 1.0);
        else if (what.find("Course") != std::string::npos && what.find("Set") == std::string::npos)
            EXPECT_EQ(sim->value(name), -1.0);
        else
            EXPECT_EQ(sim->value(name), 0.0);
    }
}

TEST_F(RadioNavigationPage, UnlinkedPageShowsLabelsAndEntryBrackets)
{
    LoadPage(false);
    // Unlinked, every field asks for an entry: frequency brackets place the decimal point for MHz
    // or kHz, and courses show three-wide brackets.
    ExpectRows({
        {0, "        RADIO NAV       ", Repeat('0', 24)},
        {1, "VOR1/FREQ      FREQ/VOR2", Repeat('1', 24)},
        {2, "[  ]/[  . ]  [  . ]/[  ]", Repeat('3', 11) + "00" + Repeat('3', 11)},
        {3, "CRS                  CRS", Repeat('1', 24)},
        {4, "[ ]" + Repeat(' ', 18) + "[ ]", "333" + Repeat('0', 18) + "333"},
        {5, " LS /FREQ               ", Repeat('1', 24)},
        {6, Padded("[  ]/[  . ]"), Repeat('3', 11) + Repeat('0', 13)},
        {7, "CRS                     ", Repeat('1', 24)},
        {8, Padded("[ ]"), "333" + Repeat('0', 21)},
        {9, "ADF1/FREQ      FREQ/ADF2", Repeat('1', 24)},
        {10, "[  ]/[   .]  [   .]/[  ]", Repeat('3', 11) + "00" + Repeat('3', 11)},
        {11, Repeat(' ', 24), Repeat('0', 24)},
        {12, Repeat(' ', 24), Repeat('0', 24)},
    });
    // Row(13) reads as empty; the rows that carry text are 0 to 12.
    EXPECT_EQ(Row(13), "");
}

// ---- frequencies ----

TEST_F(RadioNavigationPage, FrequencyEntriesFireInHertzOrAreRefused)
{
    LoadPage();
    // VOR and ILS take MHz with a decimal point, from 108.00 to 118.00 inclusive. ADF takes kHz
    // with a decimal point: 189.9 and 1750.1 are refused, 1750.0 accepted. An ILS frequency also
    // fires ClearILSCourse while no course was entered on this page.
    const entry_case cases[] = {
        {"LineSelect0Left", "115.7", "", {{"SetVOR1Frequency", 115700000.0}}},
        {"LineSelect0Left", "115", "FORMAT ERROR", {}},
        {"LineSelect0Left", "", "FORMAT ERROR", {}},
        {"LineSelect0Left", "118.05", "ENTRY OUT OF RANGE", {}},
        {"LineSelect0Left", "107.99", "ENTRY OUT OF RANGE", {}},
        {"LineSelect0Left", "118.00", "", {{"SetVOR1Frequency", 118000000.0}}},
        {"LineSelect0Left", "+108.0", "", {{"SetVOR1Frequency", 108000000.0}}},
        {"LineSelect0Right", "112.35", "", {{"SetVOR2Frequency", 112350000.0}}},
        {"LineSelect2Left", "110.3", "", {{"SetILSFrequency", 110300000.0}, {"ClearILSCourse", 0.0}}},
        {"LineSelect4Left", "415.0", "", {{"SetADF1Frequency", 415000.0}}},
        {"LineSelect4Left", "415", "FORMAT ERROR", {}},
        {"LineSelect4Left", "189.9", "ENTRY OUT OF RANGE", {}},
        {"LineSelect4Right", "1750.0", "", {{"SetADF2Frequency", 1750000.0}}},
        {"LineSelect4Right", "1750.1", "ENTRY OUT OF RANGE", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        ExpectEntry(c);
        // Refused entries stay for correction; accepted ones are gone.
        EXPECT_EQ(Typed(), c.fired.empty() ? c.text : "");
        // No frequency entry opens an overlay.
        EXPECT_EQ(Overlay(), nullptr);
    }
}

TEST_F(RadioNavigationPage, EnteredFrequencyShowsLargeUnlessTunedAutomaticallyOrByIdentifier)
{
    // One VOR named ABC at the aircraft, so an identifier entry tunes at once without a choice.
    navigation->GetVORs().Append(Vor(1, "ABC", 115700000.0, radio_test::kOrigin));
    LoadPage();
    Enter("115.7", "LineSelect0Left");
    EXPECT_EQ(Fired(), (events{{"SetVOR1Frequency", 115700000.0}}));
    // The page draws what the receiver reports, not what was typed, so the frequency and
    // identifier are fed back through "rx".
    sim->set("rx.VOR1Frequency", 115700000.0);
    sim->set_text("rx.VOR1Identifier", "ABC");
    sim->step();
    EXPECT_EQ(Row(2).substr(0, 11), " ABC/115.70");
    // Four columns for the identifier, then seven for "/115.70". The typed frequency marks the
    // frequency columns.
    EXPECT_EQ(Style(2).substr(0, 11), "3333" "2222222");
    // Auto-tuned: both small.
    sim->set("rx.VOR1AutoTuned", 1.0);
    sim->step();
    EXPECT_EQ(Style(2).substr(0, 11), "3333" "3333333");
    // Tuned by identifier: the identifier large, the frequency small.
    sim->set("rx.VOR1AutoTuned", 0.0);
    Enter("ABC", "LineSelect0Left");
    // An identifier entry fires the found navaid's frequency under the identifier event.
    EXPECT_EQ(Fired(), (events{{"SetVOR1Identifier", 115700000.0}}));
    sim->step();
    EXPECT_EQ(Style(2).substr(0, 11), "2222" "3333333");
    // A frequency entry takes the mark back.
    Enter("115.70", "LineSelect0Left");
    sim->step();
    // A frequency entry moves the mark from the identifier back to the frequency.
    EXPECT_EQ(Style(2).substr(0, 11), "3333" "2222222");
}

TEST_F(RadioNavigationPage, RightHandAndAdfFieldsShowTheirReceivers)
{
    LoadPage();
    sim->set("rx.VOR2Frequency", 112350000.0);
    sim->set_text("rx.VOR2Identifier", "XY");
    sim->set("rx.ADF1Frequency", 415000.0);
    sim->set_text("rx.ADF1Identifier", "NB");
    sim->set("rx.ADF2Frequency", 1750000.0);
    sim->set("rx.ADF2AutoTuned", 1.0);
    sim->step();
    // The right side mirrors the left: frequency first, then the identifier.
    EXPECT_EQ(Row(2).substr(13), "112.35/XY  ");
    EXPECT_EQ(Style(2).substr(13), Repeat('2', 7) + "3333");
    // Decimal fields fill with zeros after the text.
    EXPECT_EQ(Row(10), "  NB/415.00  1750.0/[  ]");
    // ADF2 is auto-tuned with no identifier, so its identifier bracket stays and all eleven
    // columns take style 3.
    EXPECT_EQ(Style(10), "3333" + Repeat('2', 7) + "00" + Repeat('3', 11));
}

// ---- clear entries ----

TEST_F(RadioNavigationPage, ClearEntriesRespectAutomaticTuning)
{
    LoadPage();
    // One page serves every case, so each case writes the auto-tuned flag it depends on straight
    // to the receiver before the clear.
    const struct
    {
        const char* auto_input;
        float64 automatic;
        const char* key;
        const char* message;
        events fired;
    } cases[] = {
        {"VOR1AutoTuned", 1.0, "LineSelect0Left", "NOT ALLOWED", {}},
        {"VOR1AutoTuned", 0.0, "LineSelect0Left", "", {{"ClearVOR1Frequency", 0.0}}},
        {"VOR2AutoTuned", 1.0, "LineSelect0Right", "NOT ALLOWED", {}},
        {"VOR2AutoTuned", 0.0, "LineSelect0Right", "", {{"ClearVOR2Frequency", 0.0}}},
        {"ILSAutoTuned", 1.0, "LineSelect2Left", "NOT ALLOWED", {}},
        {"ILSAutoTuned", 0.0, "LineSelect2Left", "", {{"ClearILSFrequency", 0.0}, {"ClearILSCourse", 0.0}}},
        {"ADF1AutoTuned", 1.0, "LineSelect4Left", "", {{"ClearADF1Frequency", 0.0}}},
        {"ADF2AutoTuned", 1.0, "LineSelect4Right", "", {{"ClearADF2Frequency", 0.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.auto_input);
        sim->set(std::string("rx.") + c.auto_input, c.automatic);
        // VOR and ILS refuse a clear while auto-tuned, while ADF clears regardless. Clearing the
        // ILS frequency also clears its course.
        Clear(c.key);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Fired(), c.fired);
    }
}

// ---- identifiers ----

TEST_F(RadioNavigationPage, OneNavaidTunesAtOnce)
{
    // Unique identifiers: a VOR 1000 m away and an NDB 2000 m away, so each entry tunes directly.
    navigation->GetVORs().Append(Vor(1, "ABC", 114300000.0, EastOfOrigin(1000.0)));
    navigation->GetNDBs().Append(Ndb(2, "NB", 415000.0, EastOfOrigin(2000.0)));
    LoadPage();
    const struct
    {
        const char* key;
        const char* text;
        events fired;
    } cases[] = {
        {"LineSelect0Left", "ABC", {{"SetVOR1Identifier", 114300000.0}}},
        {"LineSelect0Right", "ABC", {{"SetVOR2Identifier", 114300000.0}}},
        {"LineSelect4Left", "NB", {{"SetADF1Identifier", 415000.0}}},
        {"LineSelect4Right", "NB", {{"SetADF2Identifier", 415000.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        Enter(c.text, c.key);
        EXPECT_EQ(Message(), "");
        EXPECT_EQ(Typed(), "");
        EXPECT_EQ(Fired(), c.fired);
        EXPECT_EQ(Overlay(), nullptr);
    }
    // Only the ILS was never tuned by identifier here; every other receiver is now marked.
    for (int32 receiver = 0; receiver < page::kReceivers; ++receiver)
        EXPECT_EQ(Page().TunedByIdentifier[receiver], receiver != page::kILS) << receiver;
}

TEST_F(RadioNavigationPage, RefusedIdentifiers)
{
    navigation->GetVORs().Append(Vor(1, "ABC", 114300000.0, radio_test::kOrigin));
    LoadPage();
    // Five characters are out of range and a slash is a format error. "A.B" gets no message, yet
    // it is neither taken nor fired. An ILS identifier gets NOT IMPLEMENTED even though a VOR ABC
    // exists.
    const struct
    {
        const char* key;
        const char* text;
        const char* message;
    } cases[] = {
        {"LineSelect0Left", "ABCDE", "ENTRY OUT OF RANGE"},
        {"LineSelect0Left", "AB/C", "FORMAT ERROR"},
        {"LineSelect0Left", "A.B", ""},
        {"LineSelect4Right", "ABCDE", "ENTRY OUT OF RANGE"},
        {"LineSelect2Left", "AB/C", "FORMAT ERROR"},
        {"LineSelect2Left", "ABCDE", "ENTRY OUT OF RANGE"},
        {"LineSelect2Left", "ABC", "NOT IMPLEMENTED"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        Enter(c.text, c.key);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Typed(), c.text);
        EXPECT_EQ(Fired(), events{});
        sim->step();
        // A refusal opens no overlay, even after a step.
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_EQ(Row(0), "        RADIO NAV       ");
    }
}

TEST_F(RadioNavigationPage, SharedIdentifierIsChosenOnTheDuplicateNavaidsPage)
{
    // Three VORs share ABC at 12.4, 250.6 and 80 NM, appended out of distance order.
    navigation->GetVORs().Append(Vor(1, "ABC", 112000000.0, EastOfOrigin(12.4 * kNauticalMile)));
    navigation->GetVORs().Append(Vor(2, "ABC", 113000000.0, EastOfOrigin(250.6 * kNauticalMile)));
    navigation->GetVORs().Append(Vor(3, "ABC", 114000000.0, EastOfOrigin(80.0 * kNauticalMile)));
    LoadPage();
    // A shared identifier opens the choice overlay and remembers the receiver, with the scratchpad
    // emptied and nothing fired yet.
    Enter("ABC", "LineSelect0Right");
    EXPECT_EQ(Typed(), "");
    EXPECT_EQ(Fired(), events{});
    EXPECT_EQ(Overlay(), &Page().DuplicateNavaids);
    EXPECT_EQ(Page().PendingReceiver, page::kVOR2);
    sim->step();
    EXPECT_EQ(Row(0), Padded("     DOUPLICATE NAMES"));
    // Nearest first; the distances end in column 5.
    const struct
    {
        int row;
        const char* text;
        std::string style;
    } distances[] = {
        {1, "    12NM", "0000" "55" "11"}, {3, "    80NM", "0000" "55" "11"}, {5, "   251NM", "000" "555" "11"}};
    // 12.4 rounds to 12 and 250.6 to 251, right-aligned so the number ends in column 5 with "NM"
    // in style 1 after it.
    for (const auto& d : distances)
    {
        SCOPED_TRACE(d.row);
        EXPECT_EQ(Row(d.row), Padded(d.text));
        EXPECT_EQ(Style(d.row).substr(0, 8), d.style);
    }
    // The second candidate, the 80 NM one, is the third VOR appended, at 114.00 MHz.
    EXPECT_EQ(Row(4).substr(18), "114.00");
    EXPECT_EQ(Row(12), Padded("<RETURN"));
    // Keys beside no candidate do nothing; L2 chooses the second, tuned at the next refresh.
    for (const char* key : {"LineSelect3Left", "LineSelect4Left"})
    {
        sim->call(std::string("mcdu.") + key, 0.0);
        EXPECT_EQ(Page().DuplicateNavaids.SelectedIndex, -1);
    }
    // L2 picks index 1, the 80 NM VOR. The event waits for the next step.
    sim->call("mcdu.LineSelect1Left", 0.0);
    EXPECT_EQ(Page().DuplicateNavaids.SelectedIndex, 1);
    EXPECT_EQ(Fired(), events{});
    sim->step();
    // The step tunes VOR2 with the chosen frequency and resets the overlay state: no overlay, no
    // pending receiver, selection -1 and list start 0.
    EXPECT_EQ(Fired(), (events{{"SetVOR2Identifier", 114000000.0}}));
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(Page().PendingReceiver, page::kNoReceiver);
    EXPECT_EQ(Page().DuplicateNavaids.SelectedIndex, -1);
    EXPECT_EQ(Page().DuplicateNavaids.FirstIndex, 0);
    EXPECT_TRUE(Page().TunedByIdentifier[page::kVOR2]);
    EXPECT_EQ(Row(0), "        RADIO NAV       ");
}

TEST_F(RadioNavigationPage, CandidateRowsShowIdentifierPositionAndFrequency)
{
    // The aircraft and the first VOR are both at 48.1° N 11.5° E, so the first distance is 0 NM.
    const zvvector2d munich = zvgeo::LonLatToMap(11.5 * kDegrees, 48.1 * kDegrees);
    navigation->map_position = munich;
    navigation->GetVORs().Append(Vor(1, "ABC", 114300000.0, munich));
    navigation->GetVORs().Append(Vor(2, "ABC", 115700000.0, zvgeo::LonLatToMap(-0.2 * kDegrees, 0.2 * kDegrees)));
    navigation->GetNDBs().Append(Ndb(3, "NB", 415000.0, zvgeo::LonLatToMap(0.2 * kDegrees, -0.5 * kDegrees)));
    navigation->GetNDBs().Append(Ndb(4, "NB", 1750000.0, zvgeo::LonLatToMap(-120.7 * kDegrees, -33.9 * kDegrees)));
    LoadPage();
    Enter("ABC", "LineSelect0Left");
    sim->step();
    EXPECT_EQ(Row(1), Padded("     0NM"));
    // Positions show whole degrees cut toward zero with a hemisphere letter: 48.1 N and 11.5 E
    // give 48N/011E, and -0.2 longitude gives 000W.
    EXPECT_EQ(Row(2), "*ABC     48N/011E 114.30");
    EXPECT_EQ(Style(2), "2222" + Repeat('0', 5) + Repeat('4', 8) + "0" + Repeat('4', 6));
    EXPECT_EQ(Row(4), "*ABC     00N/000W 115.70");
    // L6 returns to the page before the NDB search.
    sim->call("mcdu.LineSelect5Left", 0.0);
    Enter("NB", "LineSelect4Left");
    sim->step();
    // NDB frequencies show in kHz with one decimal, 415 kHz as 415.0. -33.9 and -120.7 give
    // 33S/120W.
    EXPECT_EQ(Row(2), Padded("*NB      00S/000E 415.0"));
    EXPECT_EQ(Row(4), Padded("*NB      33S/120W 1750.0").substr(0, 24));
}

TEST_F(RadioNavigationPage, SevenCandidatesListTheFiveNearestWithAnArrowInTheGridOnly)
{
    // Seven VORs from 70 NM down to 10 NM, the k-th at 110.0 + 0.1k MHz. The nearest is therefore
    // the last appended, at 110.60.
    for (int k = 0; k < 7; ++k)
        navigation->GetVORs().Append(
            Vor(uint64(k + 1), "ABC", 110000000.0 + 100000.0 * k, EastOfOrigin((7 - k) * 10.0 * kNauticalMile)));
    LoadPage();
    Enter("ABC", "LineSelect0Left");
    sim->step();
    const char* listed[] = {"110.60", "110.50", "110.40", "110.30", "110.20"};
    // The nearest five fill rows 2, 4, …, 10 nearest first; the two farthest, 110.10 and 110.00,
    // are beyond them.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Row(2 + 2 * k).substr(18), listed[k]) << k;
    EXPECT_EQ(Row(11), Repeat(' ', 24));
    const mcdu_a320& unit = Unit();
    // Index of the first cell of row 13 in the unit's character grid.
    const int at = 13 * control_display_screen::kColumns;
    // Character 12 in style 1 goes into grid row 13, which Row does not return, while column 23
    // stays blank at the list's start.
    EXPECT_EQ(unit.screen.characters[at + 22], char16_t(12));
    EXPECT_EQ(unit.screen.styles[at + 22], u'1');
    EXPECT_EQ(unit.screen.characters[at + 23], u' ');
    EXPECT_EQ(Row(13), "");
    // All seven count, though only five are listed.
    EXPECT_EQ(Page().DuplicateNavaids.CandidateCount, 7);
}

TEST_F(RadioNavigationPage, ChoiceBesideAnOlderLongerListChoosesNothing)
{
    // Seven VORs named ABC, 1 to 7 km away.
    for (int k = 0; k < 7; ++k)
        navigation->GetVORs().Append(
            Vor(uint64(k + 1), "ABC", 110000000.0 + 100000.0 * k, EastOfOrigin(1000.0 * (k + 1))));
    navigation->GetNDBs().Append(Ndb(8, "NB", 300000.0, EastOfOrigin(1000.0)));
    navigation->GetNDBs().Append(Ndb(9, "NB", 310000.0, EastOfOrigin(2000.0)));
    LoadPage();
    Enter("ABC", "LineSelect0Left");
    sim->step();
    // L6 leaves the seven-item list.
    sim->call("mcdu.LineSelect5Left", 0.0);
    // The two NDBs replace the list before any draw counted them.
    Enter("NB", "LineSelect4Left");
    // Pressed before any step, L5 would sit beside a fifth candidate under the old count of seven.
    // With the two NDBs now in the list, it chooses nothing.
    sim->call("mcdu.LineSelect4Left", 0.0);
    EXPECT_EQ(Page().DuplicateNavaids.SelectedIndex, -1);
    sim->step();
    EXPECT_EQ(Fired(), events{});
    EXPECT_EQ(Overlay(), &Page().DuplicateNavaids);
    // L1 then picks the nearer NDB, at 300 kHz and 1000 m.
    sim->call("mcdu.LineSelect0Left", 0.0);
    sim->step();
    EXPECT_EQ(Fired(), (events{{"SetADF1Identifier", 300000.0}}));
}

TEST_F(RadioNavigationPage, UnknownIdentifierOpensNewNavaid)
{
    LoadPage();
    // No navaid is named QQQ, so the NEW NAVAID overlay opens with the scratchpad emptied and no
    // message.
    Enter("QQQ", "LineSelect0Left");
    EXPECT_EQ(Typed(), "");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Overlay(), &Page().NewNavaid);
    sim->step();
    EXPECT_EQ(Row(0), Padded("      NEW NAVAID"));
    EXPECT_EQ(Row(2), Repeat(' ', 24));
    EXPECT_EQ(Row(12), Padded("<RETURN"));
    // Keys other than the return do nothing there.
    Enter("115.7", "LineSelect0Left");
    EXPECT_EQ(Fired(), events{});
    EXPECT_EQ(Typed(), "115.7");
    // L6 removes the overlay without tuning anything.
    sim->call("mcdu.LineSelect5Left", 0.0);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(Fired(), events{});
    sim->step();
    EXPECT_EQ(Row(0), "        RADIO NAV       ");
}

TEST_F(RadioNavigationPage, WithoutNavigationAnIdentifierFindsNothing)
{
    // Linked, but built without the navigation object, so ABC is treated as unknown.
    LoadPage(true, false);
    Enter("ABC", "LineSelect0Left");
    EXPECT_EQ(Overlay(), &Page().NewNavaid);
    EXPECT_EQ(Fired(), events{});
}

TEST_F(RadioNavigationPage, ReturnFromDuplicateNavaidsTunesNothing)
{
    navigation->GetVORs().Append(Vor(1, "ABC", 112000000.0, EastOfOrigin(1000.0)));
    navigation->GetVORs().Append(Vor(2, "ABC", 113000000.0, EastOfOrigin(2000.0)));
    LoadPage();
    Enter("ABC", "LineSelect0Left");
    sim->step();
    // Returning removes the overlay at once, and two further steps still fire nothing.
    sim->call("mcdu.LineSelect5Left", 0.0);
    EXPECT_EQ(Overlay(), nullptr);
    sim->step(2);
    EXPECT_EQ(Fired(), events{});
    EXPECT_EQ(Row(0), "        RADIO NAV       ");
    EXPECT_EQ(Page().DuplicateNavaids.SelectedIndex, -1);
    // The receiver stays pending until the page is activated again.
    EXPECT_EQ(Page().PendingReceiver, page::kVOR1);
    // The unit's RadioNavigation key activates the page again, which clears the pending receiver.
    sim->call("mcdu.RadioNavigation", 0.0);
    sim->step();
    EXPECT_EQ(Page().PendingReceiver, page::kNoReceiver);
}

TEST_F(RadioNavigationPage, ActivationRemovesALeftOverOverlay)
{
    navigation->GetVORs().Append(Vor(1, "ABC", 112000000.0, EastOfOrigin(1000.0)));
    navigation->GetVORs().Append(Vor(2, "ABC", 113000000.0, EastOfOrigin(2000.0)));
    LoadPage();
    // Covers both overlay kinds: ABC is shared by two VORs, and QQQ is unknown.
    for (const char* identifier : {"ABC", "QQQ"})
    {
        SCOPED_TRACE(identifier);
        Enter(identifier, "LineSelect0Left");
        sim->step();
        EXPECT_NE(Overlay(), nullptr);
        sim->call("mcdu.RadioNavigation", 0.0);
        sim->step();
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_EQ(Row(0), "        RADIO NAV       ");
    }
}

// ---- courses ----

TEST_F(RadioNavigationPage, CourseEntriesFireMathAngles)
{
    LoadPage();
    // Courses are whole degrees, fired as math angles in radians: π/2 minus the course, wrapped
    // into [0, 2π). So 90 gives nearly 0, 360 and 0 give π/2, 180 gives 3π/2, and 450 equals 90.
    // The expected values carry single-precision rounding and are compared exactly.
    const entry_case cases[] = {
        {"LineSelect1Left", "90", "", {{"SetVOR1Course", 4.371139006309477e-08}}},
        {"LineSelect1Left", "360", "", {{"SetVOR1Course", 1.5707963705062866}}},
        {"LineSelect1Left", "450", "", {{"SetVOR1Course", 4.371139006309477e-08}}},
        {"LineSelect1Left", "9.5", "FORMAT ERROR", {}},
        {"LineSelect1Left", "ABC", "FORMAT ERROR", {}},
        {"LineSelect1Left", "\x7f", "", {{"ClearVOR1Course", 0.0}}},
        {"LineSelect1Right", "180", "", {{"SetVOR2Course", 4.71238902409608}}},
        {"LineSelect1Right", "\x7f", "", {{"ClearVOR2Course", 0.0}}},
        {"LineSelect3Left", "0", "", {{"SetILSCourse", 1.5707963705062866}}},
        {"LineSelect3Left", "\x7f", "", {{"ClearILSCourse", 0.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        ExpectEntry(c);
    }
}

TEST_F(RadioNavigationPage, CourseOf450ShowsAs090)
{
    LoadPage();
    Enter("450", "LineSelect1Left");
    const events fired = Fired();
    ASSERT_EQ(fired.size(), 1u);
    // Feeds the fired angle back as the receiver's course.
    sim->set("rx.VOR1Course", fired[0].second);
    sim->step();
    // Shown only once the receiver reports it set.
    EXPECT_EQ(Row(4).substr(0, 3), "[ ]");
    sim->set("rx.VOR1CourseSet", 1.0);
    sim->step();
    // The near-zero angle converts back to 090 in three digits.
    EXPECT_EQ(Row(4).substr(0, 3), "090");
    EXPECT_EQ(Style(4).substr(0, 3), "222");
}

TEST_F(RadioNavigationPage, IlsCourseEnteredHereSurvivesAFrequencyEntry)
{
    LoadPage();
    Enter("110.3", "LineSelect2Left");
    // A hand-entered ILS frequency clears the course while none has been entered here.
    EXPECT_EQ(Fired(), (events{{"SetILSFrequency", 110300000.0}, {"ClearILSCourse", 0.0}}));
    Enter("90", "LineSelect3Left");
    // Entering a course here sets the flag.
    EXPECT_TRUE(Page().ILSCourseEntered);
    // Discards the SetILSCourse event.
    Fired();
    Enter("110.5", "LineSelect2Left");
    // With a course entered here, the frequency fires alone.
    EXPECT_EQ(Fired(), (events{{"SetILSFrequency", 110500000.0}}));
    Clear("LineSelect3Left");
    // Clearing the course resets the flag, so the next frequency clears the course again.
    EXPECT_FALSE(Page().ILSCourseEntered);
    EXPECT_EQ(Fired(), (events{{"ClearILSCourse", 0.0}}));
    Enter("110.7", "LineSelect2Left");
    EXPECT_EQ(Fired(), (events{{"SetILSFrequency", 110700000.0}, {"ClearILSCourse", 0.0}}));
}

TEST_F(RadioNavigationPage, AutoTunedIlsRefusesCourseEntries)
{
    LoadPage();
    // An auto-tuned ILS refuses before the format is checked, so a delete and "ABC" also get NOT
    // ALLOWED.
    sim->set("rx.ILSAutoTuned", 1.0);
    for (const char* text : {"90", "\x7f", "ABC"})
    {
        SCOPED_TRACE(text);
        Enter(text, "LineSelect3Left");
        EXPECT_EQ(Message(), "NOT ALLOWED");
        EXPECT_EQ(Fired(), events{});
    }
}

TEST_F(RadioNavigationPage, IlsCourseAsksForAnEntryOnceTheIlsIsTunedByHand)
{
    LoadPage();
    const struct
    {
        float64 frequency;
        float64 automatic;
        float64 course_set;
        const char* text;
        const char* style;
    } cases[] = {
        {0.0, 0.0, 0.0, "[ ]", "333"},
        {110300000.0, 0.0, 0.0, "\x05\x05\x05", "999"},
        {110300000.0, 1.0, 0.0, "[ ]", "333"},
        {110300000.0, 0.0, 1.0, "090", "222"},
        {110300000.0, 1.0, 1.0, "090", "333"},
    };
    // The course is set once. Each case sets the frequency, the auto flag and the course-set flag.
    // The boxes appear only when a frequency is tuned by hand with no course set. A set course
    // shows 090 in style 2 by hand and in style 3 when auto-tuned.
    sim->set("rx.ILSCourse", 4.371139006309477e-08);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.frequency) + " " + std::to_string(c.automatic) + " " +
                     std::to_string(c.course_set));
        sim->set("rx.ILSFrequency", c.frequency);
        sim->set("rx.ILSAutoTuned", c.automatic);
        sim->set("rx.ILSCourseSet", c.course_set);
        sim->step();
        EXPECT_EQ(Row(8).substr(0, 3), c.text);
        EXPECT_EQ(Style(8).substr(0, 3), c.style);
    }
}

// ---- the overlay pages on their own ----

TEST(NavaidChoicePages, EmptyListDrawsOnlyTheReturnAndChoosesNothing)
{
    // Built alone, without a unit or a model.
    control_display_page_douplicate_navaids choice;
    // Drawing clamps a negative list start to 0.
    choice.FirstIndex = -3;
    control_display_screen screen;
    screen.Clear();
    choice.Draw(screen, false);
    EXPECT_EQ(choice.FirstIndex, 0);
    EXPECT_EQ(choice.CandidateCount, 0);
    // The whole grid is compared: only the title at cell 0 and <RETURN at the start of row 12,
    // cell 288, are drawn.
    const std::u16string grid(screen.characters, screen.characters + control_display_screen::kCells);
    std::u16string expected(control_display_screen::kCells, u' ');
    expected.replace(0, 21, u"     DOUPLICATE NAMES");
    expected.replace(12 * 24, 7, u"<RETURN");
    EXPECT_TRUE(grid == expected);
    using key = control_display_key_result (control_display_page::*)(zvstring);
    for (key k : {&control_display_page::OnLineSelect0Left, &control_display_page::OnLineSelect1Left,
                  &control_display_page::OnLineSelect2Left, &control_display_page::OnLineSelect3Left,
                  &control_display_page::OnLineSelect4Left})
    {
        // Line keys beside no candidate answer ActionNone and keep the scratchpad.
        const control_display_key_result r = (choice.*k)(zvstring("X"));
        EXPECT_EQ(r.Action, control_display_key_result::ActionNone);
        EXPECT_FALSE(r.ClearScratchpad);
    }
    EXPECT_EQ(choice.SelectedIndex, -1);
    EXPECT_TRUE(choice.HasChanged());
}

TEST(NavaidChoicePages, ReturnKeysAskTheUnitToRemoveTheOverlay)
{
    control_display_page_douplicate_navaids choice;
    choice.SelectedIndex = 2;
    choice.FirstIndex = 1;
    // L6 answers ActionReturn, so the unit removes the overlay. It also resets the selection to -1
    // and the list start to 0.
    EXPECT_EQ(choice.OnLineSelect5Left(zvstring()).Action, control_display_key_result::ActionReturn);
    EXPECT_EQ(choice.SelectedIndex, -1);
    EXPECT_EQ(choice.FirstIndex, 0);
    EXPECT_EQ(zvtest::Narrow(choice.Identifier), "douplicate_navaids");
    control_display_page_new_navaid fresh;
    EXPECT_EQ(fresh.OnLineSelect5Left(zvstring()).Action, control_display_key_result::ActionReturn);
    // On NEW NAVAID only L6 acts; other keys answer ActionNone.
    EXPECT_EQ(fresh.OnLineSelect0Left(zvstring("A")).Action, control_display_key_result::ActionNone);
    EXPECT_TRUE(fresh.HasChanged());
    EXPECT_EQ(zvtest::Narrow(fresh.Identifier), "new_navaids");
}

TEST(NavaidChoicePages, DownArrowOnceTheFirstRowIsPastTheFifth)
{
    control_display_page_douplicate_navaids choice;
    // Twelve candidates, all named "A".
    for (int k = 0; k < 12; ++k)
        choice.Candidates.AppendNew().Identifier = zvstring("A");
    const struct
    {
        int32 first;
        char16_t up;
        char16_t down;
    } cases[] = {{0, 12, u' '}, {5, 12, u' '}, {6, 12, 13}, {7, u' ', 13}, {20, u' ', 13}};
    // With twelve candidates and five rows drawn, "up" (12) appears at column 22 while first + 5 <
    // 12. "down" (13) appears at column 23 from a first of 6 on. A first past the count is cut to
    // 12.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        choice.FirstIndex = c.first;
        control_display_screen screen;
        screen.Clear();
        // Draws the list without the title or the return prompt.
        choice.DrawContents(screen, false);
        EXPECT_EQ(choice.FirstIndex, std::min(c.first, 12));
        EXPECT_EQ(screen.characters[13 * 24 + 22], c.up);
        EXPECT_EQ(screen.characters[13 * 24 + 23], c.down);
    }
}
}  // namespace radnav_test
