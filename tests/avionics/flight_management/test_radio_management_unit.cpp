// The radio management unit on pages of fields whose events a recorder logs: cursor moves and the
// events they fire, page stepping, the range checks at initialisation, the selection time-out, the
// enable checks, and the control messages with their qualifiers. Also a unit without pages and a
// negative cursor.
#include "avionics/flight_management/computers/radio_management_unit.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace radio_management_tests
{
// Tests the radio management unit, which moves a cursor over fields arranged in pages and fires
// the selected field's events, by loading models built from text. Describe turns a panel into that
// text: an on/off variable for each enable, an rmu_test_recorder for each field whose actions
// append "<name> <event> <value>" to the list that Events returns, and the unit with its message
// names. That list is one static shared by every test here, so loaded_panel empties it after each
// load, and each case compares only what its own call, message or step fired. Cases call unit
// actions directly, send control messages and step, or run simulated time until the unit's timer
// state runs out.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// %.17g keeps enough digits to round-trip a double and drops a needless fraction, so 1 prints as
// "1" and 0.25 as "0.25", matching the expected event strings.
std::string Number(float64 value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
}  // namespace radio_management_tests

// Logs the events of one field as "<name> <event> <value>".
class rmu_test_recorder : public zvuniverse
{
    ZV_DECLARE_TYPE(rmu_test_recorder)
public:
    // Each action logs its argument under the recorder's element name, such as "p0f3", which is
    // also the name of the field it listens to.
    void Select(float64 v) { Log("Select", v); }
    void Step(float64 v) { Log("Step", v); }
    void Swap(float64 v) { Log("Swap", v); }
    void SetDigit(float64 v) { Log("SetDigit", v); }
    void ClearDigit(float64 v) { Log("ClearDigit", v); }

private:
    void Log(const char* event, float64 v)
    {
        radio_management_tests::Events().push_back(zvtest::Narrow(Name) + " " + event + " " +
                                                    radio_management_tests::Number(v));
    }
};

namespace
{
// These five action names are the targets of each field's Event outputs ("p0f1.Select" and so on),
// so a field event reaches the recorder of the same name.
void RegisterRmuTestRecorder(zvtypeinfo& type)
{
    zvproperties<rmu_test_recorder>(type)
        .Action<&rmu_test_recorder::Select>("Select")
        .Action<&rmu_test_recorder::Step>("Step")
        .Action<&rmu_test_recorder::Swap>("Swap")
        .Action<&rmu_test_recorder::SetDigit>("SetDigit")
        .Action<&rmu_test_recorder::ClearDigit>("ClearDigit");
}
}  // namespace

// Registers the recorder as a zvuniverse type under its own name, so that model text can create
// it.
ZV_REGISTER_TYPE(rmu_test_recorder, zvuniverse, RegisterRmuTestRecorder)

namespace radio_management_tests
{
using events = std::vector<std::string>;
using record = control_message_record;

// Qualifier flags of a control message; the message table shows that a message counts only with
// kControl and is ignored with kFromElement.
constexpr uint32 kControl = record::kFromControl;
constexpr uint32 kValue = record::kValue;
constexpr uint32 kToggle = record::kToggle;
constexpr uint32 kStepQualifier = record::kStep;
constexpr uint32 kFromElement = record::kFromElement;

// Wraps body in an element block "<[type][name][0]" ... ">"; the body lines bring their own
// indent.
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value,
                 const std::string& indent = "        ")
{
    return indent + "<[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Switch(const std::string& name) { return Element("variable", name, Line("float64", "Value", "1")); }

// Field numbers start at 1, so page 1 field 2 is "p1f2"; cursor 0 stands for no field.
std::string FieldName(size_t page, size_t field) { return "p" + std::to_string(page) + "f" + std::to_string(field); }

// Pages of the given field counts; field n of page p is "p<p>f<n>", its recorder of the same
// name, its enable "p<p>f<n>_on"; page p's enable is "page<p>_on", the unit's "unit_on". The
// unit "rmu" answers the messages "rmu_page", "rmu_select", "rmu_step", "rmu_swap", "rmu_clear"
// and "rmu_digit".
struct panel
{
    // One page of four fields unless a test sets others.
    std::vector<int> fields = {4};
    std::set<std::string> push_buttons;  // fields that cannot stay selected
    std::string settings;                // more lines of the unit
};

// For fields {2}, the text holds unit_on, page0_on, p0f1_on with recorder p0f1, p0f2_on with
// recorder p0f2, the page "page0" whose list entries are indexed from 0 while the names count from
// 1, and the unit "rmu" with Pages "page0".
std::string Describe(const panel& p)
{
    std::string text = Switch("unit_on");
    std::string pages;
    for (size_t page = 0; page < p.fields.size(); ++page)
    {
        const std::string page_name = "page" + std::to_string(page);
        pages += (pages.empty() ? "" : " ") + page_name;
        text += Switch(page_name + "_on");
        std::string list = "        <[list_radio_management_element][Fields][]\n";
        for (int k = 1; k <= p.fields[page]; ++k)
        {
            const std::string name = FieldName(page, size_t(k));
            text += Switch(name + "_on") + Element("rmu_test_recorder", name);
            const std::string in = "                ";
            list += "            <[radio_management_element][element][" + std::to_string(k - 1) + "]\n";
            if (p.push_buttons.count(name))
                list += Line("bool", "CanStaySelected", "false", in);
            list += Line("zvgetinput<double>", "InputEnable", name + "_on.Output", in);
            for (const char* event : {"Select", "Step", "Swap", "SetDigit", "ClearDigit"})
                list += Line("zvsetoutput<double>", std::string("Event") + event, name + "." + event, in);
            list += "            >\n";
        }
        text += Element("radio_management_page", page_name,
                        Line("zvgetinput<double>", "InputEnable", page_name + "_on.Output") + list + "        >\n");
    }
    // The settings come after the message lines, so a setting can give one of those properties
    // again, as the page-message test does with InputSelect.
    std::string unit = Line("list_pointer", "Pages", pages) + Line("zvgetinput<double>", "InputEnable", "unit_on.Output");
    for (const char* message : {"Page", "Select", "Step", "Swap", "Clear", "Digit"})
    {
        std::string lower = message;
        // Lowercases only the first letter: "Page" becomes "page", so InputPage reads "rmu_page".
        lower[0] = char(lower[0] - 'A' + 'a');
        unit += Line("string8", std::string("Input") + message, "rmu_" + lower);
    }
    return text + Element("radio_management_unit", "rmu", unit + p.settings);
}

std::string Setting(const std::string& type, const std::string& name, float64 value)
{
    return Line(type, name, Number(value));
}

// Loads the panel; the events of the load are dropped.
struct loaded_panel
{
    // EXPECT rather than ASSERT, because a constructor cannot return from the test; unit can then
    // be null. Events is cleared because the load itself may fire events.
    explicit loaded_panel(const panel& p) : sim(Describe(p))
    {
        EXPECT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().error, 0) << sim.log();
        unit = sim.element<radio_management_unit>("rmu");
        Events().clear();
    }
    float64 Cursor() const { return sim.value("rmu.OutputCursor"); }
    float64 Page() const { return sim.value("rmu.OutputPage"); }

    simtest::simulation sim;
    radio_management_unit* unit = nullptr;
};

// SelectedElement and SelectedPage carry kRunning; the message names, the actions and the two
// outputs carry no flag.
TEST(RadioManagementUnit, RegistrationListsAndState)
{
    using element_types::kInput;
    using element_types::kRunning;
    std::vector<element_types::property_row> unit_rows = {{"Pages", 0x10000},        {"SelectSwap", 0},
                                                          {"DefaultElement", 0},     {"SelectedElement", kRunning},
                                                          {"SelectedPage", kRunning}, {"TimeOutNoAction", 0},
                                                          {"TimeOutAfterStep", 0}};
    for (const char* name : {"InputPage", "InputSelect", "InputStep", "InputSwap", "InputClear", "InputDigit"})
        unit_rows.push_back({name, 0});
    unit_rows.push_back({"InputEnable", kInput});
    for (const char* name : {"SelectPage", "TogglePage", "NextPage", "SelectElement", "ToggleSelectedElement",
                             "NextElement", "NextElementWithRollOver", "Step", "Swap", "SetDigit", "ClearDigit",
                             "Reset", "OutputPage", "OutputCursor"})
        unit_rows.push_back({name, 0});
    element_types::ExpectTypes({
        {"radio_management_element", 1, 0, 0,
         {{"CanStaySelected", 0}, {"InputEnable", kInput}, {"EventSelect", kInput}, {"EventStep", kInput},
          {"EventSwap", kInput}, {"EventSetDigit", kInput}, {"EventClearDigit", kInput}}},
        {"radio_management_page", 1, 0, 0, {{"Fields", 0}, {"InputEnable", kInput}}},
        {"radio_management_unit", 1, 1, 0, unit_rows},
    });

    radio_management_unit unit;
    uint32 word = 0;
    // The unit has one continuous state, the timer, and its derivative is -1: it counts down one
    // per simulated second from whatever value restarted it.
    EXPECT_EQ(unit.GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    float64 rate = 0.0;
    unit.GetDerivatives(0.0, &unit.timer, &rate);
    EXPECT_EQ(rate, -1.0);
    EXPECT_EQ(unit.timer, 0.0);
    EXPECT_EQ(unit.InputEnable.Get(), 1.0);
    const radio_management_element field;
    // A default field may stay selected, has enable 1 and leaves its events unconnected.
    EXPECT_TRUE(field.CanStaySelected);
    EXPECT_EQ(field.InputEnable.Get(), 1.0);
    EXPECT_TRUE(field.EventSelect.IsUnconnected());
}

// The five list operations, the room for 8 fields and the growth to 16.
TEST(RadioManagementUnit, ThePagesFieldList)
{
    // Works on Fields through its property info rather than through the member, and checks the
    // element type that the property reports.
    zv2propertyinfo* fields = radio_management_page::StaticTypeInfo()->FindProperty(zvstring("Fields"));
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(zvtest::Narrow(fields->GetTypeName()), "list_radio_management_element");
    EXPECT_EQ(fields->GetElementType(nullptr), radio_management_element::StaticTypeInfo());

    radio_management_page page;
    // Room for eight fields before any is added.
    EXPECT_EQ(page.Fields.capacity, 8u);
    EXPECT_EQ(page.Fields.count, 0);
    EXPECT_EQ(page.InputEnable.Get(), 1.0);
    for (int k = 0; k < 8; ++k)
    {
        auto* added = static_cast<radio_management_element*>(fields->AppendDefault(&page));
        ASSERT_NE(added, nullptr);
        added->CanStaySelected = k % 2 == 0;
        added->InputEnable.SetConstant(k);
    }
    EXPECT_EQ(page.Fields.capacity, 8u);
    // The ninth append doubles the room to 16 and moves the storage; the loop checks that every
    // pointer GetElement returns is the new address, and that each field kept its alternating
    // CanStaySelected and its enable constant k.
    fields->AppendDefault(&page);  // the ninth moves the fields, their links with them
    EXPECT_EQ(page.Fields.capacity, 16u);
    ASSERT_EQ(fields->GetCount(&page), 9);
    for (int k = 0; k < 8; ++k)
    {
        auto* moved = static_cast<radio_management_element*>(fields->GetElement(&page, k));
        EXPECT_EQ(moved, &page.Fields[k]);
        EXPECT_EQ(moved->CanStaySelected, k % 2 == 0);
        EXPECT_EQ(moved->InputEnable.Get(), float64(k));
    }
    fields->ClearElements(&page);
    EXPECT_EQ(page.Fields.count, 0);
    fields->ReadText(&page, zvstring("a b c"));  // the count set to 3: default fields
    ASSERT_EQ(page.Fields.count, 3);
    // Index 2 still being allowed to stay selected shows that the new fields take default values.
    EXPECT_TRUE(page.Fields[2].CanStaySelected);
}

struct cursor_case
{
    const char* what;
    int selected;  // placed without events after the load
    int rest;
    bool select_swap;
    std::set<std::string> push_buttons;
    std::vector<std::string> disabled;  // field enables set to 0
    const char* action;
    float64 argument;
    float64 cursor;
    events fired;
};

TEST(RadioManagementUnit, CursorMovesAndTheirEvents)
{
    // Four fields, rest field c.rest, cursor c.selected. With SelectSwap, selecting the selected
    // field fires its Swap 1, then a Select of the rest field if that field is nonzero and
    // enabled, and the cursor goes to rest either way. A value rounds to the integer part of v +
    // 0.5, so 2.49 gives 2. A push-button field fires Select and the cursor goes back to rest. A
    // disabled field gets the cursor but no event, and 6 is accepted as a cursor past the last
    // field. Field actions fire only on a real, enabled field under the cursor.
    const cursor_case cases[] = {
        {"select-swap on the selected field", 2, 1, true, {}, {}, "SelectElement", 2, 1,
         {"p0f2 Swap 1", "p0f1 Select 1"}},
        {"select-swap, resting on no field", 2, 0, true, {}, {}, "SelectElement", 2, 0, {"p0f2 Swap 1"}},
        {"select-swap, the rest field disabled", 2, 1, true, {}, {"p0f1"}, "SelectElement", 2, 1, {"p0f2 Swap 1"}},
        {"select-swap on another field", 2, 1, true, {}, {}, "SelectElement", 3, 3, {"p0f3 Select 1"}},
        {"selecting the selected field again", 2, 1, false, {}, {}, "SelectElement", 2, 2, {"p0f2 Select 1"}},
        {"integer part of v + 0.5", 0, 0, false, {}, {}, "SelectElement", 2.49, 2, {"p0f2 Select 1"}},
        {"a push-button field", 2, 1, false, {"p0f3"}, {}, "SelectElement", 3, 1, {"p0f3 Select 1"}},
        {"a disabled field: no event, the cursor rests", 2, 1, false, {}, {"p0f3"}, "SelectElement", 3, 3, {}},
        {"past the last field", 2, 1, false, {}, {}, "SelectElement", 6, 6, {}},
        {"no field", 2, 1, false, {}, {}, "SelectElement", 0, 0, {}},
        {"toggling the selected field", 2, 1, false, {}, {}, "ToggleSelectedElement", 2, 1, {"p0f1 Select 1"}},
        {"toggling another field", 2, 1, false, {}, {}, "ToggleSelectedElement", 4, 4, {"p0f4 Select 1"}},
        {"next on the last field stays", 4, 0, false, {}, {}, "NextElement", 1, 4, {"p0f4 Select 1"}},
        {"next by 1.5 rounds to 2", 1, 0, false, {}, {}, "NextElement", 1.5, 3, {"p0f3 Select 1"}},
        {"next by -0.5 rounds to -1", 3, 0, false, {}, {}, "NextElement", -0.5, 2, {"p0f2 Select 1"}},
        {"next down stops at the rest field", 2, 2, false, {}, {}, "NextElement", -1, 2, {"p0f2 Select 1"}},
        {"next down by 3 stops at the rest field", 4, 2, false, {}, {}, "NextElement", -3, 2, {"p0f2 Select 1"}},
        {"next from past the last field", 6, 0, false, {}, {}, "NextElement", -1, 4, {"p0f4 Select 1"}},
        {"next onto a push-button field", 1, 0, false, {"p0f2"}, {}, "NextElement", 1, 0, {"p0f2 Select 1"}},
        {"roll over past the last field", 4, 1, false, {}, {}, "NextElementWithRollOver", 1, 1, {"p0f1 Select 1"}},
        {"roll over onto no field", 4, 0, false, {}, {}, "NextElementWithRollOver", 1, 0, {}},
        {"roll over by 3 past the last field", 3, 0, false, {}, {}, "NextElementWithRollOver", 3, 2,
         {"p0f2 Select 1"}},
        {"roll over below the rest position", 0, 0, false, {}, {}, "NextElementWithRollOver", -1, 4,
         {"p0f4 Select 1"}},
        {"roll over within the fields", 2, 0, false, {}, {}, "NextElementWithRollOver", 1, 3, {"p0f3 Select 1"}},
        {"reset", 3, 1, false, {}, {}, "Reset", 0, 1, {"p0f1 Select 1"}},
        {"step", 2, 1, false, {}, {}, "Step", 0.25, 2, {"p0f2 Step 0.25"}},
        {"swap", 2, 1, false, {}, {}, "Swap", -1, 2, {"p0f2 Swap -1"}},
        {"set a digit", 2, 1, false, {}, {}, "SetDigit", 7, 2, {"p0f2 SetDigit 7"}},
        {"clear a digit", 2, 1, false, {}, {}, "ClearDigit", 1, 2, {"p0f2 ClearDigit 1"}},
        {"step on no field", 0, 0, false, {}, {}, "Step", 1, 0, {}},
        {"step on a disabled field", 2, 1, false, {}, {"p0f2"}, "Step", 1, 2, {}},
        {"swap past the last field", 5, 1, false, {}, {}, "Swap", 1, 5, {}},
    };
    // NextElement stops at the last field and, going down, at the rest field, and from past the
    // last field it goes to the last one. Roll-over wraps: from 4 by 1 to rest 1, or to 0 with no
    // event when the rest is 0, and from 0 by -1 to 4.
    for (const cursor_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel p;
        p.push_buttons = c.push_buttons;
        // DefaultElement is the rest field; SelectSwap is written only when a case wants it.
        p.settings = Setting("int32", "DefaultElement", c.rest) + (c.select_swap ? Line("bool", "SelectSwap", "true") : "");
        loaded_panel panel_sim(p);
        for (const std::string& name : c.disabled)
            panel_sim.sim.set(name + "_on.Value", 0.0);
        // Set on the member rather than through SelectElement, so no Select event fires before the
        // action under test.
        panel_sim.unit->SelectedElement = c.selected;
        panel_sim.sim.call(std::string("rmu.") + c.action, c.argument);
        EXPECT_EQ(panel_sim.Cursor(), c.cursor);
        EXPECT_EQ(Events(), c.fired);
        // No cursor action changes the page.
        EXPECT_EQ(panel_sim.Page(), 0.0);
    }
}

struct page_case
{
    const char* what;
    int page;                   // selected before the action
    std::vector<int> disabled;  // page enables set to 0
    const char* action;
    float64 argument;
    float64 result;
    float64 cursor;  // the rest field 1 after a page change, else the cursor 2 kept
};

TEST(RadioManagementUnit, PageSelectionAndStepping)
{
    // NextPage moves modulo the page count and skips disabled pages: by 7 on 3 pages moves 1 and
    // by -7 moves -1, so page 0 goes to 2. SelectPage clamps to 0..2 and rounds at .5, so 1.4
    // gives 1 and 1.5 gives 2. TogglePage goes from page 0 to 1 and from any other page to 0. A
    // disabled target leaves the page unchanged but still sends the cursor to rest, except a move
    // by 0 on a disabled page, which leaves both the cursor and the timer.
    const page_case cases[] = {
        {"next from the last page", 2, {}, "NextPage", 1, 0, 1},
        {"next over a disabled page", 0, {1}, "NextPage", 1, 2, 1},
        // The walk comes round to the page shown: it is the result.
        {"next, every other page disabled", 0, {1, 2}, "NextPage", 1, 0, 1},
        {"next, every other page disabled, backwards", 0, {1, 2}, "NextPage", -1, 0, 1},
        {"back from the home page", 0, {}, "NextPage", -1, 2, 1},
        {"back over a disabled page", 2, {1}, "NextPage", -1, 0, 1},
        {"back by 2 over the disabled last page", 1, {2}, "NextPage", -2, 1, 1},
        {"by 7 on 3 pages: by 1", 0, {}, "NextPage", 7, 1, 1},
        {"by -7 on 3 pages: by -1", 0, {}, "NextPage", -7, 2, 1},
        {"by 3 on 3 pages: the same page", 1, {}, "NextPage", 3, 1, 1},
        {"by 0", 1, {}, "NextPage", 0, 1, 1},
        {"by 0 on a disabled page", 1, {1}, "NextPage", 0, 1, 2},
        {"by 1.5: 2", 0, {}, "NextPage", 1.5, 2, 1},
        {"select 5 of 3", 0, {}, "SelectPage", 5, 2, 1},
        {"select -4", 2, {}, "SelectPage", -4, 0, 1},
        {"select 1.4", 0, {}, "SelectPage", 1.4, 1, 1},
        {"select 1.5", 0, {}, "SelectPage", 1.5, 2, 1},
        {"select a disabled page", 0, {2}, "SelectPage", 2, 0, 1},
        {"toggle from the home page", 0, {}, "TogglePage", 0, 1, 1},
        {"toggle from page 1", 1, {}, "TogglePage", 0, 0, 1},
        {"toggle from page 2", 2, {}, "TogglePage", 0, 0, 1},
        {"toggle with page 1 disabled", 0, {1}, "TogglePage", 0, 0, 1},
    };
    for (const page_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel p;
        p.fields = {2, 3, 2};
        // Three pages of 2, 3 and 2 fields, cursor 2, rest field 1 and a 4 s time-out.
        p.settings = Setting("int32", "SelectedPage", c.page) + Setting("int32", "SelectedElement", 2) +
                     Setting("int32", "DefaultElement", 1) + Setting("float64", "TimeOutNoAction", 4);
        loaded_panel panel_sim(p);
        for (int page : c.disabled)
            panel_sim.sim.set("page" + std::to_string(page) + "_on.Value", 0.0);
        // Preset below the 4 s time-out, so a restart to 4 is visible.
        panel_sim.unit->timer = 0.5;
        panel_sim.sim.call(std::string("rmu.") + c.action, c.argument);
        EXPECT_EQ(panel_sim.Page(), c.result);
        EXPECT_EQ(panel_sim.Cursor(), c.cursor);
        // Whatever moved the cursor restarted the timer; no field hears of a page change.
        EXPECT_EQ(panel_sim.unit->timer, c.cursor == 1 ? 4.0 : 0.5);
        EXPECT_EQ(Events(), events());
    }
}

TEST(RadioManagementUnit, TogglePageAlternatesBetweenTheFirstTwoPages)
{
    panel p;
    p.fields = {2, 2, 2};
    loaded_panel panel_sim(p);
    for (float64 expected : {1.0, 0.0, 1.0, 0.0})
    {
        // The argument is ignored: 5 still toggles between pages 1 and 0.
        panel_sim.sim.call("rmu.TogglePage", 5.0);
        EXPECT_EQ(panel_sim.Page(), expected);
    }
}

TEST(RadioManagementUnit, InitialisationBringsPageAndCursorIntoRange)
{
    // The load clamps the page to the last page and to 0 below, then clamps the rest and selected
    // fields to that page's field count and to 0 below: page 5 becomes 2, whose 3 fields turn 9
    // into 3. The timer starts at TimeOutNoAction.
    const struct
    {
        const char* what;
        int page, rest, selected;
        int expected_page, expected_rest, expected_selected;
    } cases[] = {
        {"9 on 4 fields", 0, 0, 9, 0, 0, 4},
        {"the rest position past the fields", 0, 7, 1, 0, 4, 1},
        {"negative positions", 0, -2, -5, 0, 0, 0},
        {"page 5 of 3: page 2 with 3 fields", 5, 9, 9, 2, 3, 3},
        {"page -1", -1, 2, 3, 0, 2, 3},
        {"within range", 1, 1, 2, 1, 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel p;
        p.fields = {4, 2, 3};
        p.settings = Setting("int32", "SelectedPage", c.page) + Setting("int32", "DefaultElement", c.rest) +
                     Setting("int32", "SelectedElement", c.selected) + Setting("float64", "TimeOutNoAction", 2.5);
        loaded_panel panel_sim(p);
        EXPECT_EQ(panel_sim.unit->page_count, 3);
        EXPECT_EQ(panel_sim.unit->SelectedPage, c.expected_page);
        EXPECT_EQ(panel_sim.unit->DefaultElement, c.expected_rest);
        EXPECT_EQ(panel_sim.unit->SelectedElement, c.expected_selected);
        EXPECT_EQ(panel_sim.unit->timer, 2.5);
        // The message names are kept as hashes of their strings; these two are checked against the
        // page and digit names.
        EXPECT_EQ(panel_sim.unit->page_hash, zvstring("rmu_page").Hash());
        EXPECT_EQ(panel_sim.unit->digit_hash, zvstring("rmu_digit").Hash());
    }
}

// Two pages of 4 and 2 fields, rest field 1, a 2 s time-out after a selection and a 5 s one after
// a step.
panel TimedPanel()
{
    panel p;
    p.fields = {4, 2};
    p.settings = Setting("int32", "DefaultElement", 1) + Setting("float64", "TimeOutNoAction", 2) +
                 Setting("float64", "TimeOutAfterStep", 5);
    return p;
}

// The cursor falls back when the integrated timer passes 0, once.
TEST(RadioManagementUnit, TheCursorFallsBackAfterTheTimeOut)
{
    loaded_panel panel_sim(TimedPanel());
    simtest::simulation& s = panel_sim.sim;
    s.step();
    EXPECT_EQ(s.derivative("rmu", 0), -1.0);
    s.call("rmu.SelectElement", 3.0);
    EXPECT_EQ(Events(), events({"p0f3 Select 1"}));
    // SelectElement restarted the timer at TimeOutNoAction, 2.
    EXPECT_EQ(panel_sim.unit->timer, 2.0);
    Events().clear();
    // Simulated seconds: still selected just before the 2 s time-out, back at rest just after it.
    s.run(1.98);
    EXPECT_EQ(panel_sim.Cursor(), 3.0);
    EXPECT_EQ(Events(), events({}));
    s.run(0.04);
    EXPECT_EQ(panel_sim.Cursor(), 1.0);
    EXPECT_EQ(Events(), events({"p0f1 Select 1"}));
    s.run(3.0);
    EXPECT_EQ(Events(), events({"p0f1 Select 1"}));
    // The timer keeps counting after the single fall-back: 2 - 1.98 - 0.04 - 3 is -3.02, below
    // -2.9.
    EXPECT_LT(s.state("rmu", 0), -2.9);
}

TEST(RadioManagementUnit, WhichActionsRestartTheTimer)
{
    // Each action comes after a selection of field 3 and a preset of 0.75: Step restarts the timer
    // at TimeOutAfterStep 5, Swap and Reset leave 0.75, and every other action listed restarts it
    // at TimeOutNoAction 2.
    const struct
    {
        const char* action;
        float64 timer;
    } cases[] = {{"Step", 5.0},       {"Swap", 0.75},        {"SetDigit", 2.0},      {"ClearDigit", 2.0},
                 {"Reset", 0.75},     {"SelectElement", 2.0}, {"NextElement", 2.0},   {"SelectPage", 2.0},
                 {"NextPage", 2.0},   {"TogglePage", 2.0},    {"ToggleSelectedElement", 2.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        loaded_panel panel_sim(TimedPanel());
        panel_sim.sim.call("rmu.SelectElement", 3.0);
        panel_sim.unit->timer = 0.75;
        panel_sim.sim.call(std::string("rmu.") + c.action, 1.0);
        EXPECT_EQ(panel_sim.unit->timer, c.timer);
    }
    // A step that finds no field leaves the timer.
    loaded_panel idle(TimedPanel());
    idle.unit->timer = 0.75;
    idle.sim.call("rmu.Step", 1.0);
    EXPECT_EQ(idle.unit->timer, 0.75);
    // A swap message naming a field restarts it (messages come after the step's integration);
    // one naming no field does not.
    idle.sim.send("rmu_swap", 3.0, kControl);
    idle.sim.step();
    // Value 3 names field 3, whose Swap fires with argument 1.
    EXPECT_EQ(idle.unit->timer, 2.0);
    EXPECT_EQ(Events(), events({"p0f3 Swap 1"}));
    idle.unit->timer = 0.75;
    idle.sim.send("rmu_swap", 0.0, kControl);
    idle.sim.step();
    // Value 0 names no field, so the step's countdown lowers the timer.
    EXPECT_LT(idle.unit->timer, 0.75);
}

// The unit, or the page it shows, switched off: page 0, the cursor at rest, no event; without
// power no time-out either.
TEST(RadioManagementUnit, SwitchedOffItReturnsHomeWithoutEvents)
{
    // Page 1 and cursor 2 are set first, so the return home shows for both the unit switch and the
    // page switch.
    for (const char* off : {"unit_on", "page1_on"})
    {
        SCOPED_TRACE(off);
        loaded_panel panel_sim(TimedPanel());
        simtest::simulation& s = panel_sim.sim;
        s.call("rmu.SelectPage", 1.0);
        s.call("rmu.SelectElement", 2.0);
        Events().clear();
        s.set(std::string(off) + ".Value", 0.0);
        s.step();
        EXPECT_EQ(panel_sim.Page(), 0.0);
        EXPECT_EQ(panel_sim.Cursor(), 1.0);
        EXPECT_EQ(Events(), events());
        // Restarted at every state the step set; on page 0 it runs again within the step.
        if (std::string(off) == "unit_on")
            EXPECT_EQ(panel_sim.unit->timer, 2.0);
        else
            EXPECT_NEAR(panel_sim.unit->timer, 1.998, 1e-12);
    }
    loaded_panel panel_sim(TimedPanel());
    simtest::simulation& s = panel_sim.sim;
    s.call("rmu.SelectElement", 2.0);
    Events().clear();
    s.set("unit_on.Value", 0.5);  // 0.5 is off
    for (const char* action : {"SelectElement", "NextElement", "Step", "Swap", "SetDigit", "ClearDigit", "Reset",
                               "SelectPage", "NextPage", "TogglePage", "ToggleSelectedElement",
                               "NextElementWithRollOver"})
        s.call(std::string("rmu.") + action, 3.0);
    // Every action was ignored, so the cursor is still 2 until the next step.
    EXPECT_EQ(panel_sim.Cursor(), 2.0);
    // A select message is ignored too; after 3 s the unpowered unit shows page 0 and rest field 1,
    // and its timer stays at 2, so no time-out ran.
    s.send("rmu_select", 4.0, kControl | kValue);
    s.run(3.0);
    EXPECT_EQ(Events(), events());
    EXPECT_EQ(panel_sim.Page(), 0.0);
    EXPECT_EQ(panel_sim.Cursor(), 1.0);
    EXPECT_EQ(panel_sim.unit->timer, 2.0);
}

struct message_case
{
    const char* what;
    const char* name;
    uint32 flags;
    float64 value;
    float64 page;
    float64 cursor;
    events fired;
};

// Before each message: page 0, field 2 selected, rest field 1; no time-out.
TEST(RadioManagementUnit, ControlMessagesAndTheirQualifiers)
{
    // Page 0 of 4, 2 and 3 fields. Select with kValue picks the field, with kToggle toggles the
    // selected field, and with kStep moves like NextElement, so 2 by 5 stops at 4; kValue outranks
    // the other two. Swap with kValue selects the field and then swaps it, while a plain swap
    // names a field by its value and leaves the cursor, and 0.2 or 5 names none. Page with kValue
    // selects a page, even alongside kToggle, kToggle alone toggles, and plain or kStep moves by
    // the value, so -1 from page 0 gives 2.
    const message_case cases[] = {
        {"select with value", "rmu_select", kControl | kValue, 3, 0, 3, {"p0f3 Select 1"}},
        {"without 0x10: ignored", "rmu_select", kValue, 3, 0, 2, {}},
        {"with 0x4: ignored", "rmu_select", kControl | kValue | kFromElement, 3, 0, 2, {}},
        {"select with toggle on the selected field", "rmu_select", kControl | kToggle, 2, 0, 1, {"p0f1 Select 1"}},
        {"select with step", "rmu_select", kControl | kStepQualifier, 5, 0, 4, {"p0f4 Select 1"}},
        {"select, plain: rolls over", "rmu_select", kControl, 3, 0, 3, {"p0f3 Select 1"}},
        {"value wins over toggle and step", "rmu_select", kControl | kValue | kToggle | kStepQualifier, 2, 0, 2,
         {"p0f2 Select 1"}},
        {"step", "rmu_step", kControl, 0.5, 0, 2, {"p0f2 Step 0.5"}},
        {"swap with value", "rmu_swap", kControl | kValue, 3, 0, 3, {"p0f3 Select 1", "p0f3 Swap 1"}},
        {"swap of field k", "rmu_swap", kControl, 3, 0, 2, {"p0f3 Swap 1"}},
        {"swap of field 0", "rmu_swap", kControl, 0.2, 0, 2, {}},
        {"swap past the fields", "rmu_swap", kControl, 5, 0, 2, {}},
        {"digit", "rmu_digit", kControl, 7, 0, 2, {"p0f2 SetDigit 7"}},
        {"clear", "rmu_clear", kControl, 1, 0, 2, {"p0f2 ClearDigit 1"}},
        {"page with value", "rmu_page", kControl | kValue, 2, 2, 1, {}},
        {"page with toggle", "rmu_page", kControl | kToggle, 0, 1, 1, {}},
        {"page with value and toggle", "rmu_page", kControl | kValue | kToggle, 2, 2, 1, {}},
        {"page, plain: steps", "rmu_page", kControl, -1, 2, 1, {}},
        {"page with step: steps", "rmu_page", kControl | kStepQualifier, 1, 1, 1, {}},
        {"another name", "rmu_other", kControl | kValue, 3, 0, 2, {}},
    };
    for (const message_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel p;
        p.fields = {4, 2, 3};
        p.settings = Setting("int32", "SelectedElement", 2) + Setting("int32", "DefaultElement", 1);
        loaded_panel panel_sim(p);
        panel_sim.sim.send(c.name, c.value, c.flags);
        // One step delivers the message.
        panel_sim.sim.step();
        EXPECT_EQ(panel_sim.Page(), c.page);
        EXPECT_EQ(panel_sim.Cursor(), c.cursor);
        EXPECT_EQ(Events(), c.fired);
    }
}

// The page's name is looked at on its own, before the others: a message bearing both names
// changes the page and then selects on the new page.
TEST(RadioManagementUnit, ThePageMessageIsTestedFirstAndAlone)
{
    panel p;
    p.fields = {4, 2, 3};
    p.settings = Setting("int32", "SelectedElement", 2) + Line("string8", "InputSelect", "rmu_page");
    loaded_panel panel_sim(p);
    panel_sim.sim.send("rmu_page", 2, kControl | kValue);
    panel_sim.sim.step();
    EXPECT_EQ(panel_sim.Page(), 2.0);
    // The page change comes first, then the select with value 2 puts the cursor on field 2 of page
    // 2.
    EXPECT_EQ(panel_sim.Cursor(), 2.0);
    EXPECT_EQ(Events(), events({"p2f2 Select 1"}));
}

// Records are walked in order until one whose size is 0.
TEST(RadioManagementUnit, ASizeOfZeroEndsTheWalk)
{
    panel p;
    loaded_panel panel_sim(p);
    // Messages are matched by the hash of their name.
    const uint64 select = zvstring("rmu_select").Hash();
    zvmessage_list list;
    for (float64 field : {3.0, 1.0})
    {
        record message(select, kControl | kValue);
        message.SetDouble(field);
        list.Append(message.header);
    }
    record ended(select, kControl | kValue);
    // A zero size ends the walk, so the record after it, which would select field 4, is never
    // handled.
    ended.header.size = 0;
    list.Append(ended.header);
    record after(select, kControl | kValue);
    after.SetDouble(4.0);
    list.Append(after.header);
    // Handed straight to ReceiveMessages without a step, so only the walk is tested.
    panel_sim.unit->ReceiveMessages(list);
    EXPECT_EQ(Events(), events({"p0f3 Select 1", "p0f1 Select 1"}));
    // Cursor 1 comes from the last record handled.
    EXPECT_EQ(panel_sim.Cursor(), 1.0);
}

// Mended: no pages at all, a negative cursor, a page index no page bears.
TEST(RadioManagementUnit, WithoutPagesNothingIsSelectedAndNothingFires)
{
    panel p;
    p.fields = {};
    p.settings = Setting("int32", "SelectedElement", 3) + Setting("int32", "DefaultElement", 2) +
                 Setting("int32", "SelectedPage", 4) + Setting("float64", "TimeOutNoAction", 0.01);
    // With no pages, the load forces the page, the cursor and the rest field to 0.
    loaded_panel panel_sim(p);
    simtest::simulation& s = panel_sim.sim;
    EXPECT_EQ(panel_sim.unit->page_count, 0);
    EXPECT_EQ(panel_sim.Page(), 0.0);
    EXPECT_EQ(panel_sim.Cursor(), 0.0);
    EXPECT_EQ(panel_sim.unit->DefaultElement, 0);
    for (const char* action : {"SelectElement", "NextElement", "NextElementWithRollOver", "ToggleSelectedElement",
                               "Step", "Swap", "SetDigit", "ClearDigit", "Reset", "SelectPage", "NextPage",
                               "TogglePage"})
        for (float64 v : {-3.0, 1.0, 2.0, -1.0})
            s.call(std::string("rmu.") + action, v);
    s.send("rmu_page", 1, kControl);
    s.send("rmu_swap", 1, kControl);
    s.send("rmu_select", -3, kControl | kValue);
    s.run(0.1);
    EXPECT_EQ(Events(), events());
    EXPECT_EQ(panel_sim.Page(), 0.0);
    // A call still sets the cursor between steps; only the next step sends it back to rest.
    s.call("rmu.SelectElement", -3.0);
    EXPECT_EQ(panel_sim.Cursor(), -2.0);  // the integer part of -2.5
    s.step();
    EXPECT_EQ(panel_sim.Cursor(), 0.0);  // no page to show: back to rest
}

TEST(RadioManagementUnit, ANegativeCursorCountsAsPastTheLastField)
{
    // The cursor is -2 after SelectElement -3. Field actions fire nothing on it, and NextElement
    // treats it as past the last field, so +1 and -1 land on 4 and -2 on 3. Roll-over goes to rest
    // 1. ToggleSelectedElement -3 rounds to -2, the cursor itself, so it returns to rest 1.
    const struct
    {
        const char* action;
        float64 argument;
        float64 cursor;
        events fired;
    } cases[] = {
        {"Step", 1, -2, {}},
        {"Swap", 1, -2, {}},
        {"SetDigit", 1, -2, {}},
        {"NextElement", 1, 4, {"p0f4 Select 1"}},
        {"NextElement", -1, 4, {"p0f4 Select 1"}},
        {"NextElement", -2, 3, {"p0f3 Select 1"}},
        {"NextElementWithRollOver", 1, 1, {"p0f1 Select 1"}},
        {"ToggleSelectedElement", -3, 1, {"p0f1 Select 1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + " " + Number(c.argument));
        panel p;
        p.settings = Setting("int32", "DefaultElement", 1);
        loaded_panel panel_sim(p);
        panel_sim.sim.call("rmu.SelectElement", -3.0);
        EXPECT_EQ(panel_sim.Cursor(), -2.0);
        EXPECT_EQ(Events(), events());
        panel_sim.sim.call(std::string("rmu.") + c.action, c.argument);
        EXPECT_EQ(panel_sim.Cursor(), c.cursor);
        EXPECT_EQ(Events(), c.fired);
    }
}
}  // namespace radio_management_tests
