/*
 * Implements the unit: it registers its page list, input flag, editing keys, twelve line-select
 * actions and fourteen text and style line functions, and runs keys from scratchpad editing
 * through page answers to page switching. Line-select and slew keys go through DispatchKey to the
 * receiving page, and ApplyKeyResult applies the answer in a fixed priority: clear, message, fill,
 * return, next page. A page change sets Dirty. RefreshScreen, called from DetectEvents, activates
 * the page when Dirty, draws the page and its overlay into the screen, and copies the cells into
 * the rows the line functions read.
 */
#include "avionics/flight_management/cdu/control_display_unit.h"

#include "avionics/flight_management/cdu/control_display_page_list.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace
{
using unit = control_display_unit;
// Shorthands; RegisterLines checks at compile time that kRows matches its 14 names.
constexpr int32 kRows = control_display_screen::kRows;
constexpr int32 kColumns = control_display_screen::kColumns;

// Expands Lines into one Action per key and side, each bound to its own LineSelectLeft<N> or
// LineSelectRight<N>; the names are indexed by the same N, so the sequence must not go past 5.
template <int... Lines>
void RegisterLineSelectKeys(zvproperties<unit>& properties, std::integer_sequence<int, Lines...>)
{
    static const zvstring_literal kLeft[] = {"LineSelect0Left", "LineSelect1Left", "LineSelect2Left",
                                             "LineSelect3Left", "LineSelect4Left", "LineSelect5Left"};
    static const zvstring_literal kRight[] = {"LineSelect0Right", "LineSelect1Right", "LineSelect2Right",
                                              "LineSelect3Right", "LineSelect4Right", "LineSelect5Right"};
    (properties.template Action<&unit::LineSelectLeft<Lines>>(kLeft[Lines]), ...);
    (properties.template Action<&unit::LineSelectRight<Lines>>(kRight[Lines]), ...);
}

template <int... Rows>
void RegisterLines(zvproperties<unit>& properties, std::integer_sequence<int, Rows...>)
{
    static const zvstring_literal kText[] = {
        "OutputTextLine0", "OutputTextLine1", "OutputTextLine2",  "OutputTextLine3",  "OutputTextLine4",
        "OutputTextLine5", "OutputTextLine6", "OutputTextLine7",  "OutputTextLine8",  "OutputTextLine9",
        "OutputTextLine10", "OutputTextLine11", "OutputTextLine12", "OutputTextLine13"};
    static const zvstring_literal kStyle[] = {
        "OutputStyleLine0", "OutputStyleLine1", "OutputStyleLine2",  "OutputStyleLine3",  "OutputStyleLine4",
        "OutputStyleLine5", "OutputStyleLine6", "OutputStyleLine7",  "OutputStyleLine8",  "OutputStyleLine9",
        "OutputStyleLine10", "OutputStyleLine11", "OutputStyleLine12", "OutputStyleLine13"};
    // Without this check, a kRows larger than 14 would index past the name arrays.
    static_assert(sizeof...(Rows) == std::size(kText) && sizeof...(Rows) == std::size(kStyle));
    (properties.template Function<&unit::OutputTextLine<Rows>>(kText[Rows]), ...);
    (properties.template Function<&unit::OutputStyleLine<Rows>>(kStyle[Rows]), ...);
}

void RegisterUnit(zvtypeinfo& type)
{
    // Pages uses the linking list property, so a description names its pages instead of holding
    // them.
    control_display_page_list_property<control_display_page>::Register(type, "Pages", &unit::Pages);
    zvproperties<unit> properties(type);
    properties.Variable("InputEnable", &unit::InputEnable)
        .Action<&unit::AppendKey>("AppendKey")
        .Action<&unit::Backspace>("Backspace")
        .Action<&unit::ClearText>("ClearText");
    // Six line keys per side, the same count as the page class's kLineKeys.
    RegisterLineSelectKeys(properties, std::make_integer_sequence<int, 6>());
    RegisterLines(properties, std::make_integer_sequence<int, kRows>());
}

// All 24 units, a NUL among them too (the string constructors stop at one).
void CopyRow(const char16_t* cells, zvstring& line)
{
    // Resize gives the row 24 cells before the loop overwrites each; cells points at row *
    // kColumns in the screen's flat grid.
    line.Resize(kColumns, u' ');
    for (int32 i = 0; i < kColumns; ++i)
        line[i] = cells[i];
}

// The low byte of the truncated key code; codes that no integer holds give 0.
char16_t KeyCharacter(float64 code)
{
    // The negated test also sends NaN to 0; below 9.2e18 in magnitude the conversion to int64
    // stays in range. For example, 321.7 becomes 321, whose low byte is 65, and -1.0 becomes -1,
    // whose low byte is 255.
    if (!(std::fabs(code) < 9.2e18))
        return 0;
    return char16_t(uint64(int64(code)) & 0xFF);
}
}  // namespace

ZV_REGISTER_TYPE(control_display_unit, zvuniverse, RegisterUnit)

control_display_unit::control_display_unit() = default;

control_display_unit::~control_display_unit() = default;

zvstring control_display_unit::GetClearText() const { return zvstring("CLR"); }

zvstring control_display_unit::GetDeleteText() const { return zvstring("DELETE"); }

void control_display_unit::Initialise() { CurrentPage = Pages.count > 0 ? Pages.items[0] : &BlankPage; }

control_display_page* control_display_unit::ShownPage() { return CurrentPage ? CurrentPage : &BlankPage; }

control_display_page* control_display_unit::ReceivingPage()
{
    control_display_page* page = ShownPage();
    // Only one level is followed: an overlay's own OverlayPage does not receive keys.
    return page->OverlayPage ? page->OverlayPage : page;
}

// ---- keys ----

void control_display_unit::AppendKey(float64 code)
{
    const char16_t c = KeyCharacter(code);
    zvstring& text = scratchpad.Text;
    // Any key first dismisses a showing message; every key other than clear and delete then goes
    // on to edit the text.
    if (!scratchpad.Message.IsEmpty())
    {
        scratchpad.Message = zvstring();
        // Clear and delete only take the message away.
        if (c == kDeleteMark || c == kClearMark)
            return;
    }
    // Delete or clear on an empty scratchpad falls through and is stored as a character;
    // ScratchpadRow then shows GetDeleteText or GetClearText for it.
    if (c == kDeleteMark && !text.IsEmpty())
    {
        text.RemoveLast(1);
        return;
    }
    if (c == kClearMark && !text.IsEmpty())
    {
        text = zvstring();
        return;
    }
    // For example, pressing minus on "N12-" gives "N12+", and pressing it again gives "N12-".
    if (!text.IsEmpty() && c == u'-')
    {
        // The minus key toggles the sign it just typed.
        char16_t& last = text[text.Length() - 1];
        if (last == u'-' || last == u'+')
        {
            last = last == u'-' ? u'+' : u'-';
            return;
        }
    }
    // At MaxLength (24) new characters are dropped, but the sign toggle above still works on a
    // full scratchpad.
    if (text.Length() < scratchpad.MaxLength)
        text += c;
}

// Unlike AppendKey's delete, Backspace leaves any message showing and never stores the delete
// mark.
void control_display_unit::Backspace(float64) { scratchpad.Text.RemoveLast(1); }

void control_display_unit::ClearText(float64) { scratchpad.Text = zvstring(); }

// Slew keys take the same path as line-select keys, so they reach the overlay when one is up.
void control_display_unit::SlewLeft(float64) { DispatchKey(&control_display_page::OnSlewLeft); }
void control_display_unit::SlewRight(float64) { DispatchKey(&control_display_page::OnSlewRight); }
void control_display_unit::SlewUp(float64) { DispatchKey(&control_display_page::OnSlewUp); }
void control_display_unit::SlewDown(float64) { DispatchKey(&control_display_page::OnSlewDown); }

void control_display_unit::DispatchKey(key_operation operation)
{
    // The page gets a copy: the key itself never changes the scratchpad, only the answer does.
    ApplyKeyResult((ReceivingPage()->*operation)(scratchpad.Text));
}

// ---- answers and pages ----

void control_display_unit::ApplyKeyResult(const control_display_key_result& result)
{
    using key_result = control_display_key_result;
    // The checks run in priority order and only one applies: a result that clears the scratchpad
    // has its message, action and next page ignored.
    if (result.ClearScratchpad)
    {
        scratchpad.Text = zvstring();
        return;
    }
    const zvstring message = key_result::MessageText(result.Message);
    if (!message.IsEmpty())
    {
        scratchpad.Message = message;
        return;
    }
    if (result.Action == key_result::ActionFillScratchpad)
    {
        // Fill writes only into an empty scratchpad, so typed text is never replaced.
        if (scratchpad.Text.IsEmpty())
            scratchpad.Text = result.Text;
        return;
    }
    if (result.Action == key_result::ActionReturn)
    {
        control_display_page* page = ShownPage();
        // Return first closes an overlay and stays on the same page; only without an overlay does
        // it go back to the previous page.
        if (page->OverlayPage)
        {
            page->OverlayPage = nullptr;
            return;
        }
        // A copy: SelectPage overwrites the previous identifier.
        const zvstring previous = PreviousPageIdentifier;
        // An identifier that matches no page leaves SelectPage doing nothing, but Dirty is still
        // set, so the current page is activated and fully redrawn again.
        SelectPage(previous);
        Dirty = true;
        return;
    }
    if (!result.NextPageIdentifier.IsEmpty())
    {
        // An unknown next identifier likewise keeps the current page and forces a full redraw.
        SelectPage(result.NextPageIdentifier);
        Dirty = true;
    }
}

void control_display_unit::SelectPage(const zvstring& identifier)
{
    // When identifiers repeat, the first match in the list wins. Selecting the page already shown
    // records that page as the previous one, so a later return stays on it.
    for (control_display_page* page : Pages)
    {
        if (page->Identifier != identifier)
            continue;
        PreviousPageIdentifier = ShownPage()->Identifier;
        CurrentPage = page;
        Dirty = true;
        return;
    }
}

void control_display_unit::ShowMessage(const zvstring& text) { scratchpad.Message = text; }

// ---- screen ----

void control_display_unit::DetectEvents() { RefreshScreen(); }

void control_display_unit::RefreshScreen()
{
    // HasChanged runs on every refresh, Dirty or not; with no change and no Dirty, nothing is
    // redrawn.
    if (!ShownPage()->HasChanged() && !Dirty)
        return;
    // Activation happens only on a full redraw (after a page change, or on the first refresh,
    // since Dirty starts true) and before any drawing.
    if (Dirty)
        ShownPage()->OnActivate();
    screen.Clear();
    // Activation may have changed the page.
    control_display_page* page = ShownPage();
    // False after a page change or the first refresh, true when only HasChanged asked for the
    // redraw.
    const bool redraw_only = !Dirty;
    // With an overlay up, the page beneath is drawn only if DrawBeneathOverlay is set; the overlay
    // is then drawn after it.
    if (!page->OverlayPage || page->DrawBeneathOverlay)
        page->Draw(screen, redraw_only);
    if (page->OverlayPage)
        page->OverlayPage->Draw(screen, redraw_only);
    // All 14 rows are copied, row 13 included, although OutputTextLine and OutputStyleLine serve
    // row 13 from the scratchpad instead.
    for (int32 row = 0; row < kRows; ++row)
    {
        CopyRow(screen.characters + row * kColumns, text_lines[row]);
        CopyRow(screen.styles + row * kColumns, style_lines[row]);
    }
    Dirty = false;
}

zvstring control_display_unit::ScratchpadRow() const
{
    // A message hides the text while it lasts, and ScratchpadStyle makes the same choice for the
    // style.
    const zvstring& shown = scratchpad.Message.IsEmpty() ? scratchpad.Text : scratchpad.Message;
    // Only the first character is checked: a scratchpad that begins with the clear mark shows
    // GetClearText whatever follows it.
    if (!shown.IsEmpty() && shown[0] == kClearMark)
        return GetClearText();
    if (!shown.IsEmpty() && shown[0] == kDeleteMark)
        return GetDeleteText();
    return shown;
}

zvstring control_display_unit::ScratchpadStyle() const
{
    const int32 style = scratchpad.Message.IsEmpty() ? scratchpad.text_style : scratchpad.message_style;
    // The style always spans all 24 columns, even when the shown text is shorter.
    return control_display_repeat_char(control_display_style_char(style), kColumns);
}
