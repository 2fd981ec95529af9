/*
 * Implements the base page: it registers the identifier, title and title style as named
 * properties, supplies do-nothing drawing, activation and change checks, and sends each of the
 * twelve line-select keys to LineSelect with its row and side. LineSelect answers from the page's
 * handler table when one is set. Slew keys, and keys without a handler, answer with OnKey's
 * result. Draw writes the title into row 0 before the page's own DrawContents, so anything
 * DrawContents writes there comes after the title.
 */
#include "avionics/flight_management/cdu/control_display_page.h"

#include <algorithm>

namespace
{
// Exposes these three fields by name; OverlayPage and DrawBeneathOverlay are not registered here.
void RegisterPage(zvtypeinfo& type)
{
    zvproperties<control_display_page>(type)
        .Variable("Identifier", &control_display_page::Identifier)
        .Variable("HeaderText", &control_display_page::HeaderText)
        .Variable("HeaderStyle", &control_display_page::HeaderStyle);
}
}  // namespace

ZV_REGISTER_TYPE(control_display_page, zvuniverse, RegisterPage)

control_display_page::control_display_page() : HeaderText(control_display_repeat_char(u' ', control_display_screen::kColumns)) {}

control_display_page::~control_display_page() = default;

// Defaults: a page draws no contents, does nothing on activation and never reports a change, so
// RefreshScreen redraws it only when the unit is Dirty.
void control_display_page::DrawContents(control_display_screen&, bool) {}
void control_display_page::OnActivate() {}
bool control_display_page::HasChanged() { return false; }

// Each key entry point passes its row (0 to 5) and side (false for left, true for right) to
// LineSelect; a page that overrides one of them bypasses its table for that key.
control_display_key_result control_display_page::OnLineSelect0Left(zvstring scratchpad)
{
    return LineSelect(0, false, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect1Left(zvstring scratchpad)
{
    return LineSelect(1, false, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect2Left(zvstring scratchpad)
{
    return LineSelect(2, false, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect3Left(zvstring scratchpad)
{
    return LineSelect(3, false, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect4Left(zvstring scratchpad)
{
    return LineSelect(4, false, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect5Left(zvstring scratchpad)
{
    return LineSelect(5, false, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect0Right(zvstring scratchpad)
{
    return LineSelect(0, true, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect1Right(zvstring scratchpad)
{
    return LineSelect(1, true, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect2Right(zvstring scratchpad)
{
    return LineSelect(2, true, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect3Right(zvstring scratchpad)
{
    return LineSelect(3, true, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect4Right(zvstring scratchpad)
{
    return LineSelect(4, true, scratchpad);
}
control_display_key_result control_display_page::OnLineSelect5Right(zvstring scratchpad)
{
    return LineSelect(5, true, scratchpad);
}
// Slew keys have no table, so unless a page overrides them they answer with OnKey's
// default-constructed result.
control_display_key_result control_display_page::OnSlewLeft(zvstring) { return OnKey(); }
control_display_key_result control_display_page::OnSlewRight(zvstring) { return OnKey(); }
control_display_key_result control_display_page::OnSlewUp(zvstring) { return OnKey(); }
control_display_key_result control_display_page::OnSlewDown(zvstring) { return OnKey(); }

control_display_key_result control_display_page::LineSelect(int32 line, bool right, const zvstring& scratchpad)
{
    if (!LineHandlers || line < 0 || line >= kLineKeys)
        return OnKey();
    const line_handler handler = right ? LineHandlers->right[line] : LineHandlers->left[line];
    // An empty entry also gives OnKey. The entry may name a method of a derived page, converted by
    // Handler, so the table must belong to this page's own type for the call to reach a matching
    // object.
    return handler ? (this->*handler)(scratchpad) : OnKey();
}

void control_display_page::Draw(control_display_screen& screen, bool redraw_only)
{
    // An empty title leaves row 0's cells as they were before Draw.
    if (!HeaderText.IsEmpty())
    {
        // Only the first row's worth of the title is ever shown.
        const int64 shown = std::min<int64>(HeaderText.Length(), control_display_screen::kColumns);
        // The style string matches the shown length, not the full title: a 30-character title gets
        // 24 style cells, and a 5-character title gets 5.
        const zvstring style = control_display_repeat_char(control_display_style_char(HeaderStyle), int32(shown));
        control_display_draw_text(screen, HeaderText, style, 0, 0, false);
    }
    DrawContents(screen, redraw_only);
}

// OnKey and IgnoreKey give the same default-constructed result.
control_display_key_result control_display_page::OnKey() { return {}; }

control_display_key_result control_display_page::IgnoreKey() { return {}; }

control_display_key_result control_display_page::NotImplementedKey()
{
    control_display_key_result result;
    // Only Message is set; ApplyKeyResult turns its non-empty text into scratchpad.Message ahead
    // of any action or page change.
    result.Message = control_display_key_result::MessageNotImplemented;
    return result;
}
