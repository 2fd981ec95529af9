// The control display unit: scratchpad keys, the answers of pages, page selection, and (in loaded
// models) its page links and the screen refresh of each step.
#include "avionics/flight_management/cdu/control_display_unit.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// A page that records what the unit asks of it and answers keys with a preset result.
class cdu_test_page : public control_display_page
{
    ZV_DECLARE_TYPE(cdu_test_page)
public:
    // Logs whether the draw was full or a redraw. It then writes Body on row 2 from column 0 with
    // style '2' for each character, so tests can read the page's content and style off row 2.
    void DrawContents(control_display_screen& screen, bool redraw_only) override
    {
        log.push_back(redraw_only ? "draw redraw" : "draw full");
        control_display_draw_text(screen, Body, control_display_repeat_char(u'2', int32(Body.Length())), 0, 2, false);
    }
    void OnActivate() override { log.push_back("activate"); }
    // Logs each query, so tests can see that the unit asks before it activates or draws. It
    // returns the flag that the test sets.
    bool HasChanged() override
    {
        log.push_back("changed?");
        return changed;
    }

// Each key override logs its own name with the scratchpad text and returns the preset answer. With
// an empty scratchpad the log entry ends in a space, as in "OnLineSelect0Left ".
#define CDU_TEST_KEY(Operation) \
    control_display_key_result Operation(zvstring scratchpad) override { return Key(#Operation, scratchpad); }
    CDU_TEST_KEY(OnLineSelect0Left)
    CDU_TEST_KEY(OnLineSelect1Left)
    CDU_TEST_KEY(OnLineSelect2Left)
    CDU_TEST_KEY(OnLineSelect3Left)
    CDU_TEST_KEY(OnLineSelect4Left)
    CDU_TEST_KEY(OnLineSelect5Left)
    CDU_TEST_KEY(OnLineSelect0Right)
    CDU_TEST_KEY(OnLineSelect1Right)
    CDU_TEST_KEY(OnLineSelect2Right)
    CDU_TEST_KEY(OnLineSelect3Right)
    CDU_TEST_KEY(OnLineSelect4Right)
    CDU_TEST_KEY(OnLineSelect5Right)
    CDU_TEST_KEY(OnSlewLeft)
    CDU_TEST_KEY(OnSlewRight)
    CDU_TEST_KEY(OnSlewUp)
    CDU_TEST_KEY(OnSlewDown)
#undef CDU_TEST_KEY

    control_display_key_result Key(const char* operation, const zvstring& scratchpad)
    {
        log.push_back(std::string(operation) + " " + zvtest::Narrow(scratchpad));
        return answer;
    }

    // Body is registered as a property below, so a model's "Body" line sets the text that
    // DrawContents writes.
    zvstring Body;
    bool changed = false;
    // Every key override returns this same answer, so one assignment steers whichever key the test
    // presses next.
    control_display_key_result answer;
    std::vector<std::string> log;
};

namespace
{
// Exposes Body under the name "Body", which is the property name that TestPage writes into the
// model text.
void RegisterTestPage(zvtypeinfo& type) { zvproperties<cdu_test_page>(type).Variable("Body", &cdu_test_page::Body); }
}  // namespace

// Registers cdu_test_page with control_display_page as its base, so model text can create it by
// type name and the unit's Pages link accepts it.
ZV_REGISTER_TYPE(cdu_test_page, control_display_page, RegisterTestPage)

namespace
{
using key_result = control_display_key_result;

// A screen row is 24 cells wide. These are a blank row and the plain style of a row with nothing
// drawn.
const std::string kBlankRow(24, ' ');
const std::string kPlainStyle(24, '0');

// Builds one model block: a header with type, name and 0, then the given property lines, then a
// closing '>'.
std::string CduBlock(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string CduLine(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Builds a unit named "cdu" whose Pages line lists page names separated by spaces.
std::string UnitWithPages(const std::string& pages)
{
    return CduBlock("control_display_unit", "cdu", CduLine("list_pointer", "Pages", pages));
}

// Builds a test page block with its Identifier and its Body text.
std::string TestPage(const std::string& name, const std::string& identifier, const std::string& body = "")
{
    return CduBlock("cdu_test_page", name,
                    CduLine("string8", "Identifier", identifier) + CduLine("string8", "Body", body));
}

// Pads a text to a full 24-cell row, which is how row 2 and the title row read back after drawing.
std::string Padded(const std::string& text) { return text + std::string(24 - text.size(), ' '); }

// ---- the scratchpad, without a model ----

std::string Scratchpad(const control_display_unit& unit) { return zvtest::Narrow(unit.OutputTextLine<13>()); }

// A '-' typed after '-' turns it into '+', and a '-' typed after '+' turns it back. On a non-empty
// scratchpad the backspace code removes one character and the delete code empties it. On an empty
// scratchpad these codes are stored and shown as "DELETE" and "CLR", and a second delete clears
// them. The text stops at 24 characters. After one Backspace only one more key fits, so C is
// dropped.
TEST(ControlDisplayUnit, KeysEditTheScratchpad)
{
    const struct
    {
        const char* keys;  // '<' stands for Backspace, '#' for ClearText
        const char* shown;
        const char* text;
    } cases[] = {
        {"1--", "1+", "1+"},
        {"1---", "1-", "1-"},
        {"-", "-", "-"},
        {"-+-", "--", "--"},
        {"12<", "1", "1"},
        {"<", "", ""},
        {"12#", "", ""},
        {"12\x08", "1", "1"},
        {"12\x7f", "", ""},
        {"\x08", "DELETE", "\x08"},
        {"\x7f", "CLR", "\x7f"},
        {"\x7f\x7f", "", ""},
        {"\x7f" "5", "CLR", "\x7f" "5"},
        {"AAAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAAAAAA"},
        {"AAAAAAAAAAAAAAAAAAAAAAAAA<BC", "AAAAAAAAAAAAAAAAAAAAAAAB", "AAAAAAAAAAAAAAAAAAAAAAAB"},
    };
    // Each case starts from a fresh unit, so no text or message carries over between cases.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        control_display_unit unit;
        for (const char* key = c.keys; *key; ++key)
        {
            if (*key == '<')
                unit.Backspace(0.0);
            else if (*key == '#')
                unit.ClearText(0.0);
            else
                unit.AppendKey(float64(uint8(*key)));
        }
        EXPECT_EQ(Scratchpad(unit), c.shown);
        EXPECT_EQ(zvtest::Narrow(unit.scratchpad.Text), c.text);
        // Row 13 keeps the plain style whatever is typed, including the "CLR" and "DELETE" words.
        EXPECT_EQ(zvtest::Narrow(unit.OutputStyleLine<13>()), kPlainStyle);
    }
}

// The number is truncated toward zero, and its low byte is appended. 65.9 gives 65, 321 is 256
// plus 65, and -191 has 65 as its low byte. NaN, 1e300 and negative infinity each append a 0
// character.
TEST(ControlDisplayUnit, KeyCodesAreTheLowByteOfTheTruncatedNumber)
{
    const struct
    {
        float64 code;
        char16_t appended;
    } cases[] = {
        {65.0, u'A'}, {65.9, u'A'}, {321.0, u'A'}, {-191.0, u'A'}, {176.0, char16_t(0xB0)},
        {std::numeric_limits<float64>::quiet_NaN(), 0}, {1e300, 0}, {-std::numeric_limits<float64>::infinity(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        control_display_unit unit;
        unit.AppendKey(c.code);
        ASSERT_EQ(unit.scratchpad.Text.Length(), 1);
        EXPECT_EQ(unit.scratchpad.Text[0], c.appended);
    }
}

// A refused answer carrying a message hides "12" behind "FORMAT ERROR". A typed key brings the
// text back with the key applied, so "5" gives "125". A delete or backspace code only removes the
// message. Backspace and ClearText leave the message showing while still editing the text beneath:
// "<5" shows "15".
TEST(ControlDisplayUnit, AMessageHidesTheTextUntilTheNextKey)
{
    const struct
    {
        const char* keys;  // typed after the message; '<' Backspace, '#' ClearText
        const char* shown;
    } cases[] = {
        {"", "FORMAT ERROR"},  {"5", "125"},      {"\x7f", "12"},        {"\x08", "12"},
        {"\x7f\x7f", ""},       {"<", "FORMAT ERROR"}, {"<5", "15"},    {"#", "FORMAT ERROR"},
        {"-", "12-"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        control_display_unit unit;
        unit.AppendKey('1');
        unit.AppendKey('2');
        key_result refused;
        refused.Message = key_result::MessageFormatError;
        unit.ApplyKeyResult(refused);
        for (const char* key = c.keys; *key; ++key)
        {
            if (*key == '<')
                unit.Backspace(0.0);
            else if (*key == '#')
                unit.ClearText(0.0);
            else
                unit.AppendKey(float64(uint8(*key)));
        }
        EXPECT_EQ(Scratchpad(unit), c.shown);
    }
    // A message shown directly works the same way. With an empty text beneath it, one delete code
    // leaves the row empty.
    control_display_unit unit;
    unit.ShowMessage(zvstring("UPDATE IN PROGRESS"));
    EXPECT_EQ(Scratchpad(unit), "UPDATE IN PROGRESS");
    unit.AppendKey(127.0);
    EXPECT_EQ(Scratchpad(unit), "");
}

// ---- answers of pages and page selection, without a model ----

struct two_pages
{
    // Initialise shows the first page. Dirty is then reset, so each test sees only the marks its
    // own steps make.
    two_pages()
    {
        first.Identifier = zvstring("first");
        second.Identifier = zvstring("second");
        unit.Pages.Append(&first);
        unit.Pages.Append(&second);
        unit.Initialise();
        unit.Dirty = false;
    }
    cdu_test_page first;
    cdu_test_page second;
    control_display_unit unit;
};

// The table shows the order of precedence. ClearScratchpad beats everything: no message, fill or
// page change follows. A known message blocks the fill and the page change. An unknown code such
// as 7 counts as no message. A fill writes only into an empty scratchpad, and even when it is
// skipped it still blocks the page change. Only an actual page change marks Dirty.
TEST(ControlDisplayUnit, KeyResultsTakeEffectInOrderOfPrecedence)
{
    enum field_set
    {
        clear = 1,
        message = 2,
        fill = 4,
        to_second = 8,
    };
    const struct
    {
        int fields;
        int32 message_code;
        const char* text_before;
        const char* shown;
        const char* page;
        bool dirty;
    } cases[] = {
        {clear | message | fill | to_second, 3, "12", "", "first", false},
        {message | to_second, 1, "12", "NOT ALLOWED", "first", false},
        {message, 2, "12", "NOT IMPLEMENTED", "first", false},
        {message, 4, "12", "ENTRY OUT OF RANGE", "first", false},
        {message, 5, "", "UPDATE IN PROGRESS", "first", false},
        // Unknown codes are no message.
        {message | to_second, 7, "12", "12", "second", true},
        {fill, 0, "", "FILLED", "first", false},
        {fill, 0, "12", "12", "first", false},
        {fill | to_second, 0, "", "FILLED", "first", false},
        {to_second, 0, "12", "12", "second", true},
        {0, 0, "12", "12", "first", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fields) + " " + std::to_string(c.message_code));
        two_pages model;
        model.unit.scratchpad.Text = zvstring(c.text_before);
        key_result result;
        result.ClearScratchpad = (c.fields & clear) != 0;
        result.Message = (c.fields & message) ? c.message_code : 0;
        if (c.fields & fill)
        {
            result.Action = key_result::ActionFillScratchpad;
            result.Text = zvstring("FILLED");
        }
        if (c.fields & to_second)
            result.NextPageIdentifier = zvstring("second");
        model.unit.ApplyKeyResult(result);
        EXPECT_EQ(Scratchpad(model.unit), c.shown);
        EXPECT_EQ(zvtest::Narrow(model.unit.CurrentPage->Identifier), c.page);
        EXPECT_EQ(model.unit.Dirty, c.dirty);
    }
}

// SelectPage records the page it leaves. A return swaps the current and previous pages and marks
// Dirty, so repeated returns alternate between the two.
TEST(ControlDisplayUnit, ReturnClosesTheOverlayOrGoesBackOnePage)
{
    two_pages model;
    control_display_unit& unit = model.unit;
    key_result back;
    back.Action = key_result::ActionReturn;
    // A return alternates between the last two pages.
    unit.SelectPage(zvstring("second"));
    EXPECT_EQ(zvtest::Narrow(unit.PreviousPageIdentifier), "first");
    for (const char* expected : {"first", "second", "first"})
    {
        unit.Dirty = false;
        unit.ApplyKeyResult(back);
        EXPECT_EQ(zvtest::Narrow(unit.CurrentPage->Identifier), expected);
        EXPECT_TRUE(unit.Dirty);
    }
    // With an overlay only the overlay closes.
    cdu_test_page overlay;
    unit.CurrentPage->OverlayPage = &overlay;
    unit.Dirty = false;
    unit.ApplyKeyResult(back);
    EXPECT_EQ(unit.CurrentPage->OverlayPage, nullptr);
    EXPECT_EQ(unit.CurrentPage, &model.first);
    EXPECT_EQ(zvtest::Narrow(unit.PreviousPageIdentifier), "second");
    EXPECT_FALSE(unit.Dirty);
}

// Pages are searched in list order by exact, case-sensitive match. The twin appended after
// "second" is never reached, and a prefix match fails. An unmatched identifier leaves the previous
// identifier empty and Dirty false. Selecting the page already on show still records it as
// previous and marks Dirty.
TEST(ControlDisplayUnit, SelectPageTakesTheFirstExactIdentifier)
{
    const struct
    {
        const char* identifier;
        const char* shown;  // name of the page on show afterwards
        const char* previous;
        bool dirty;
    } cases[] = {
        {"second", "second", "first", true},  // not its twin further down the list
        {"first", "first", "first", true},    // the page on show becomes its own previous page
        {"Second", "first", "", false},
        {"secon", "first", "", false},
        {"", "first", "", false},
        {"none", "first", "", false},  // the blank page is never selectable
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        two_pages model;
        model.first.Name = zvstring("first");
        model.second.Name = zvstring("second");
        cdu_test_page twin;
        twin.Name = zvstring("twin");
        twin.Identifier = zvstring("second");
        model.unit.Pages.Append(&twin);
        model.unit.SelectPage(zvstring(c.identifier));
        EXPECT_EQ(zvtest::Narrow(model.unit.CurrentPage->Name), c.shown);
        EXPECT_EQ(zvtest::Narrow(model.unit.PreviousPageIdentifier), c.previous);
        EXPECT_EQ(model.unit.Dirty, c.dirty);
    }
}

// The unit shows its blank page even before Initialise. A line select key and a return with no
// pages in the list leave the blank page on show.
TEST(ControlDisplayUnit, WithoutPagesTheBlankPageIsShown)
{
    control_display_unit unit;
    EXPECT_EQ(unit.ShownPage(), &unit.BlankPage);
    unit.Initialise();
    EXPECT_EQ(unit.CurrentPage, &unit.BlankPage);
    EXPECT_EQ(zvtest::Narrow(unit.BlankPage.Identifier), "none");
    EXPECT_EQ(zvtest::Narrow(unit.BlankPage.HeaderText), kBlankRow);
    EXPECT_EQ(zvtest::Narrow(unit.GetClearText()), "CLR");
    EXPECT_EQ(zvtest::Narrow(unit.GetDeleteText()), "DELETE");
    // Keys and returns before any page do nothing harmful.
    unit.LineSelectLeft<0>(0.0);
    key_result back;
    back.Action = key_result::ActionReturn;
    unit.ApplyKeyResult(back);
    EXPECT_EQ(unit.CurrentPage, &unit.BlankPage);
}

// Names may be wrapped in quotes or parentheses. "direct" is found by the pointer resolver, and
// the others are found through the typed lookup. A name found nowhere, such as "ghost", is skipped
// and the link still succeeds. An object that is not a page, such as "other", is left out, and the
// link fails with the context's error set.
TEST(ControlDisplayUnit, PageLinksAskThePointerResolverFirstThenATypedLookup)
{
    constexpr uint64 kOwner = 77;
    cdu_test_page direct, one, two;
    zvuniverse other;
    const struct
    {
        const char* names;
        std::vector<const control_display_page*> linked;
        bool result;
    } cases[] = {
        {"direct one two", {&direct, &one, &two}, true},
        {"one ghost two", {&one, &two}, true},
        {"one other two", {&one, &two}, false},
        {"other", {}, false},
        {"\"direct\" (two)", {&direct, &two}, true},
    };
    // Both registrations are tried: one under the owner's tag and one under tag 0.
    for (bool owner_resolver : {true, false})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.names) + (owner_resolver ? " owner" : " fallback"));
            zvlink_context context;
            // The pointer resolver of the owner's tag, or without one the one of tag 0, knows "direct".
            context.AddPointerResolver(zvpointer_typeinfo<control_display_page>(), owner_resolver ? kOwner : 0,
                                       [&](const zvstring& name) -> void* {
                                           return name == zvstring("direct") ? &direct : nullptr;
                                       });
            context.AddTypedPointerResolver(kOwner, [&](const zvstring& name) -> zvtyped_pointer {
                if (name == zvstring("one"))
                    return {one.GetTypeInfo(), &one};
                if (name == zvstring("two"))
                    return {two.GetTypeInfo(), &two};
                if (name == zvstring("other"))
                    return {other.GetTypeInfo(), &other};
                return {};
            });
            control_display_unit unit;
            // This entry is gone afterwards, so linking replaces the list rather than adding to
            // it.
            unit.Pages.Append(&one);  // emptied first
            zv2propertyinfo* pages = unit.GetTypeInfo()->FindProperty(zvstring("Pages"));
            ASSERT_NE(pages, nullptr);
            EXPECT_TRUE(pages->IsLink());
            EXPECT_EQ(pages->Link(&unit, zvstring(c.names), context, kOwner), c.result);
            EXPECT_EQ(context.error, !c.result);
            EXPECT_EQ(std::vector<const control_display_page*>(unit.Pages.begin(), unit.Pages.end()), c.linked);
        }
    }
}

// ---- in a loaded model ----

TEST(ControlDisplayUnitModel, AUnitWithoutPagesShowsBlankRows)
{
    // Before the first step nothing is drawn. The step fills rows 0 to 12 with blank, plain-styled
    // rows. Row 13, the scratchpad row, reads empty with a plain style.
    simtest::simulation sim(CduBlock("control_display_unit", "cdu"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.text("cdu.OutputTextLine0"), "");  // nothing drawn before the first step
    EXPECT_EQ(sim.value("cdu.InputEnable"), 1.0);
    sim.step();
    for (int row = 0; row <= 12; ++row)
    {
        EXPECT_EQ(sim.text("cdu.OutputTextLine" + std::to_string(row)), kBlankRow) << row;
        EXPECT_EQ(sim.text("cdu.OutputStyleLine" + std::to_string(row)), kPlainStyle) << row;
    }
    EXPECT_EQ(sim.text("cdu.OutputTextLine13"), "");
    EXPECT_EQ(sim.text("cdu.OutputStyleLine13"), kPlainStyle);
}

// HeaderStyle becomes the style character of every title cell, so 12 gives '<'. The style covers
// the whole title, including leading spaces, and the title is clipped at 24 cells.
TEST(ControlDisplayUnitModel, TheTitleTakesTheHeaderStyle)
{
    const struct
    {
        const char* header;
        const char* style_id;
        std::string row;
        std::string style;
    } cases[] = {
        {"  TEST", "4", Padded("  TEST"), "444444" + std::string(18, '0')},
        {"LONG TITLE THAT RUNS PAST THE ROW", "12", "LONG TITLE THAT RUNS PAS", std::string(24, '<')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.header);
        simtest::simulation sim(UnitWithPages("title") +
                                CduBlock("control_display_page", "title",
                                         CduLine("string8", "HeaderText", c.header) +
                                             CduLine("int32", "HeaderStyle", c.style_id)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        EXPECT_EQ(sim.text("cdu.OutputTextLine0"), c.row);
        EXPECT_EQ(sim.text("cdu.OutputStyleLine0"), c.style);
        EXPECT_EQ(sim.text("cdu.OutputTextLine1"), kBlankRow);
    }
}

// Duplicate names link twice, in the order given. Objects that are not pages are left out, and the
// step log reports "cannot link".
TEST(ControlDisplayUnitModel, PagesLinkPagesOnlyAndReportOtherObjects)
{
    const struct
    {
        const char* pages;
        std::vector<std::string> linked;
        bool link_fails;   // the step reports failure ("cannot link")
        bool model_error;  // the model's error flag; the model's own lookup also sets it for unknown names
    } cases[] = {
        {"one ghost two", {"one", "two"}, false, true},
        {"one ghost v two", {"one", "two"}, true, true},
        {"v one", {"one"}, true, true},
        {"two one two", {"two", "one", "two"}, false, false},
        {"", {}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pages);
        simtest::simulation sim(UnitWithPages(c.pages) + TestPage("one", "p1") + TestPage("two", "p2") +
                                CduBlock("variable", "v"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const control_display_unit* unit = sim.element<control_display_unit>("cdu");
        ASSERT_NE(unit, nullptr);
        std::vector<std::string> linked;
        for (const control_display_page* page : unit->Pages)
            linked.push_back(zvtest::Narrow(page->Name));
        EXPECT_EQ(linked, c.linked);
        EXPECT_EQ(sim.log().find("cannot link") != std::string::npos, c.link_fails) << sim.log();
        EXPECT_EQ(sim.model().error != 0, c.model_error) << sim.log();
        // The first linked page is shown, the blank page without one.
        const control_display_page* first = unit->Pages.count > 0 ? unit->Pages.items[0] : &unit->BlankPage;
        EXPECT_EQ(unit->CurrentPage, first);
    }
}

// The first step asks whether anything changed, then activates the first page and draws it in
// full. After that, a change in Body is not shown until HasChanged reports it.
TEST(ControlDisplayUnitModel, RefreshAsksForChangesBeforeActivatingAndDrawsOnlyWhenNeeded)
{
    simtest::simulation sim(UnitWithPages("one two") + TestPage("one", "p1", "FIRST") + TestPage("two", "p2", "SECOND"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    cdu_test_page* one = sim.element<cdu_test_page>("one");
    cdu_test_page* two = sim.element<cdu_test_page>("two");
    ASSERT_TRUE(one && two);

    sim.step();
    EXPECT_EQ(one->log, (std::vector<std::string>{"changed?", "activate", "draw full"}));
    EXPECT_EQ(sim.text("cdu.OutputTextLine2"), Padded("FIRST"));
    EXPECT_EQ(sim.text("cdu.OutputStyleLine2"), "22222" + std::string(19, '0'));

    // No change and nothing pending: the lines keep what they showed.
    one->log.clear();
    one->Body = zvstring("CHANGED");
    sim.step(2);
    EXPECT_EQ(one->log, (std::vector<std::string>{"changed?", "changed?"}));
    EXPECT_EQ(sim.text("cdu.OutputTextLine2"), Padded("FIRST"));

    // A change the page reports is drawn as a redraw, without activation.
    one->log.clear();
    one->changed = true;
    sim.step();
    EXPECT_EQ(one->log, (std::vector<std::string>{"changed?", "draw redraw"}));
    EXPECT_EQ(sim.text("cdu.OutputTextLine2"), Padded("CHANGED"));

    // A page change by a key: the next step activates and draws the new page in full.
    one->changed = false;
    // The key is handled at once, but the new page is activated and drawn on the following step.
    one->answer.NextPageIdentifier = zvstring("p2");
    sim.call("cdu.LineSelect0Left", 0.0);
    sim.step();
    EXPECT_EQ(two->log, (std::vector<std::string>{"changed?", "activate", "draw full"}));
    EXPECT_EQ(sim.text("cdu.OutputTextLine2"), Padded("SECOND"));

    // An unknown next page still re-activates the page on show.
    two->log.clear();
    // When no page has this identifier, the page on show is activated and drawn again in full,
    // just after its key is logged.
    two->answer.NextPageIdentifier = zvstring("nowhere");
    sim.call("cdu.LineSelect0Left", 0.0);
    sim.step();
    EXPECT_EQ(two->log, (std::vector<std::string>{"OnLineSelect0Left ", "changed?", "activate", "draw full"}));
}

// Without DrawBeneathOverlay the page is asked and activated but not drawn, and only the overlay
// writes row 2. With the flag set, the page draws first and the overlay writes over its first four
// cells, which gives "OVERRNEATH".
TEST(ControlDisplayUnitModel, AnOverlayIsDrawnAloneOrOverThePage)
{
    const struct
    {
        bool beneath;
        std::string row2;
        std::vector<std::string> page_log;
    } cases[] = {
        {false, Padded("OVER"), {"changed?", "activate"}},
        {true, Padded("OVERRNEATH"), {"changed?", "activate", "draw full"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.beneath);
        simtest::simulation sim(UnitWithPages("page") + TestPage("page", "p", "UNDERNEATH") +
                                TestPage("overlay", "o", "OVER"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        cdu_test_page* page = sim.element<cdu_test_page>("page");
        cdu_test_page* overlay = sim.element<cdu_test_page>("overlay");
        page->OverlayPage = overlay;
        page->DrawBeneathOverlay = c.beneath;
        sim.step();
        EXPECT_EQ(sim.text("cdu.OutputTextLine2"), c.row2);
        EXPECT_EQ(page->log, c.page_log);
        EXPECT_EQ(overlay->log, (std::vector<std::string>{"draw full"}));
    }
}

// Each key goes to the overlay while one is set and otherwise to the page, carrying the scratchpad
// text "7". The other page logs nothing. The slews are called on the unit through member pointers,
// and the line selects through the simulation's named calls.
TEST(ControlDisplayUnitModel, KeysGoToTheOverlayOrThePageWithTheScratchpadText)
{
    simtest::simulation sim(UnitWithPages("page") + TestPage("page", "p") + TestPage("overlay", "o"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    cdu_test_page* page = sim.element<cdu_test_page>("page");
    cdu_test_page* overlay = sim.element<cdu_test_page>("overlay");
    control_display_unit* unit = sim.element<control_display_unit>("cdu");
    ASSERT_TRUE(page && overlay && unit);
    sim.step();
    sim.call("cdu.AppendKey", '7');
    const struct
    {
        std::string action;
        void (control_display_unit::*slew)(float64);
        const char* operation;
    } keys[] = {
        {"LineSelect0Left", nullptr, "OnLineSelect0Left"},   {"LineSelect1Left", nullptr, "OnLineSelect1Left"},
        {"LineSelect2Left", nullptr, "OnLineSelect2Left"},   {"LineSelect3Left", nullptr, "OnLineSelect3Left"},
        {"LineSelect4Left", nullptr, "OnLineSelect4Left"},   {"LineSelect5Left", nullptr, "OnLineSelect5Left"},
        {"LineSelect0Right", nullptr, "OnLineSelect0Right"}, {"LineSelect1Right", nullptr, "OnLineSelect1Right"},
        {"LineSelect2Right", nullptr, "OnLineSelect2Right"}, {"LineSelect3Right", nullptr, "OnLineSelect3Right"},
        {"LineSelect4Right", nullptr, "OnLineSelect4Right"}, {"LineSelect5Right", nullptr, "OnLineSelect5Right"},
        {"", &control_display_unit::SlewLeft, "OnSlewLeft"}, {"", &control_display_unit::SlewRight, "OnSlewRight"},
        {"", &control_display_unit::SlewUp, "OnSlewUp"},     {"", &control_display_unit::SlewDown, "OnSlewDown"},
    };
    for (bool with_overlay : {false, true})
    {
        page->OverlayPage = with_overlay ? overlay : nullptr;
        cdu_test_page* receiver = with_overlay ? overlay : page;
        cdu_test_page* other = with_overlay ? page : overlay;
        for (const auto& key : keys)
        {
            SCOPED_TRACE(std::string(key.operation) + (with_overlay ? " overlay" : " page"));
            receiver->log.clear();
            other->log.clear();
            if (key.slew)
                (unit->*key.slew)(0.0);
            else
                sim.call("cdu." + key.action, 0.0);
            EXPECT_EQ(receiver->log, (std::vector<std::string>{std::string(key.operation) + " 7"}));
            EXPECT_TRUE(other->log.empty());
            // The default answer neither clears nor fills, so the text stays "7" after every key.
            EXPECT_EQ(sim.text("cdu.OutputTextLine13"), "7");  // the key itself leaves the scratchpad
        }
    }

    // A message hides the text from the row, not from the page; it stays until the next typed key.
    page->OverlayPage = nullptr;
    // The message replaces the row at once. The next key still hands the hidden "7" to the page,
    // and the message outlasts a step. Typing 8 then shows "78".
    page->answer.Message = key_result::MessageNotAllowed;
    sim.call("cdu.LineSelect3Right", 0.0);
    EXPECT_EQ(sim.text("cdu.OutputTextLine13"), "NOT ALLOWED");
    page->answer = key_result();
    page->log.clear();
    sim.call("cdu.LineSelect3Right", 0.0);
    sim.step();
    EXPECT_EQ(page->log.front(), "OnLineSelect3Right 7");
    EXPECT_EQ(sim.text("cdu.OutputTextLine13"), "NOT ALLOWED");
    sim.call("cdu.AppendKey", '8');
    EXPECT_EQ(sim.text("cdu.OutputTextLine13"), "78");

    // An accepted entry empties the scratchpad.
    page->answer.ClearScratchpad = true;
    sim.call("cdu.LineSelect1Left", 0.0);
    EXPECT_EQ(sim.text("cdu.OutputTextLine13"), "");
}
}  // namespace
