/*
 * Implements the drawable items of a menu page. The base item has no text and gives every
 * character the same style, and a constant-text item returns its Value. A value item picks its
 * text and style from the flags IsSet, IsImportant, DashesWhenNotSet, IsEditable, IsAlternate and
 * IsLarge, and frames the core text with an optional slash, leading text and appended text, each
 * part styled separately. control_display_draw_element asks an item for its text, then its style,
 * and draws both at X, Y. Helpers build padded, boxed, bracketed, dashed and blank fields, with
 * widths clamped to 0 to 1024.
 */
#include "avionics/flight_management/cdu/display_menu_element.h"

#include "foundation/zvpropertyinfo.h"

#include <algorithm>

namespace
{
using value_item = display_menu_element_value;

// Fields every item shares; StyleID is the single style the base GetStyle uses.
void RegisterElement(zvtypeinfo& type)
{
    zvproperties<display_menu_element>(type)
        .Variable("X", &display_menu_element::X)
        .Variable("Y", &display_menu_element::Y)
        .Variable("AlignRight", &display_menu_element::AlignRight)
        .Variable("StyleID", &display_menu_element::StyleID);
}

void RegisterConstantText(zvtypeinfo& type)
{
    zvproperties<display_menu_element_constant_text>(type).Variable("Value", &display_menu_element_constant_text::Value);
}

// StyleIDSetNotEditableLarge and the alternate style ids are not registered, so only code sets
// them, for example SetStandardStyles.
void RegisterValue(zvtypeinfo& type)
{
    // X and Y are listed a second time here; description files may reach them through either entry.
    zvproperties<value_item>(type)
        .Variable<int32>("X", &display_menu_element::X)
        .Variable<int32>("Y", &display_menu_element::Y)
        .Variable("LeftJustified", &value_item::LeftJustified)
        .Variable("StyleIDNotSetImportant", &value_item::StyleIDNotSetImportant)
        .Variable("StyleIDNotSet", &value_item::StyleIDNotSet)
        .Variable("StyleIDNotSetNotEditable", &value_item::StyleIDNotSetNotEditable)
        .Variable("StyleIDSetEditable", &value_item::StyleIDSetEditable)
        .Variable("StyleIDSetEditableLarge", &value_item::StyleIDSetEditableLarge)
        .Variable("StyleIDSetNotEditable", &value_item::StyleIDSetNotEditable)
        .Variable("StyleIDAppendedText", &value_item::StyleIDAppendedText)
        .Variable("StyleIDLeadingText", &value_item::StyleIDLeadingText);
}

// Widths come from description files: far beyond a 24-column row, a width only costs memory, and
// arithmetic on it must not overflow.
constexpr int64 kMaxWidth = 1024;
// Width(-5) gives 0 and Width(5000) gives 1024, so the int32 casts on widths never see a larger
// value.
int32 Width(int64 width) { return int32(std::clamp<int64>(width, 0, kMaxWidth)); }

// Overwrites the cells [first, first + count) of the style that exist.
void OverwriteStyle(zvstring& style, int64 first, int64 count, int32 style_id)
{
    // Cells before 0 and past the end are skipped: first -3 with count 5 on a 10-cell style
    // touches only cells 0 and 1.
    const int64 begin = std::max<int64>(first, 0);
    const int64 end = std::min<int64>(first + count, style.Length());
    for (int64 i = begin; i < end; ++i)
        style[i] = control_display_style_char(style_id);
}
}  // namespace

ZV_REGISTER_ROOT_TYPE(display_menu_element, RegisterElement)
ZV_REGISTER_TYPE(display_menu_element_constant_text, display_menu_element, RegisterConstantText)
ZV_REGISTER_TYPE(display_menu_element_value, display_menu_element, RegisterValue)

// ---- display_menu_element ----

zvstring display_menu_element::GetText() const { return zvstring(); }

zvstring display_menu_element::GetStyle()
{
    // One style cell per character of the text, so drawing pairs each character with its own cell.
    return control_display_repeat_char(control_display_style_char(StyleID), int32(GetText().Length()));
}

display_menu_element::~display_menu_element() = default;

zvstring display_menu_element_constant_text::GetText() const { return Value; }

// ---- display_menu_element_value ----

display_menu_element_value::~display_menu_element_value() = default;

zvstring display_menu_element_value::GetText() const
{
    zvstring core;
    // The first true flag wins, in this order: set value, important, dashes, editable entry. For
    // example, an unset editable item that is also important shows GetImportantText, not
    // GetEntryText.
    if (IsSet)
        core = GetValueText();
    else if (IsImportant)
        core = GetImportantText();
    else if (DashesWhenNotSet)
        core = GetDashesText();
    else if (IsEditable)
        core = GetEntryText();
    else
        return GetEmptyText();  // no slash, leading or appended text either

    zvstring text;
    // SlashPosition 1 puts the slash before everything and 2 after the appended text; any other
    // value gives no slash. With leading "A", core "12", appended "B" and position 2, the text is
    // "A12B/".
    if (SlashPosition == 1)
        text += u'/';
    text += LeadingText;
    text += core;
    text += AppendedText;
    if (SlashPosition == 2)
        text += u'/';
    return text;
}

zvstring display_menu_element_value::GetStyle()
{
    // GetText is called again here, so the text and the style drawn by
    // control_display_draw_element come from separate calls.
    const int64 length = GetText().Length();
    // The chosen id is stored in StyleID, so later reads of StyleID see the style of the item's
    // current state.
    StyleID = GetStyleId();
    zvstring style = control_display_repeat_char(control_display_style_char(StyleID), int32(length));
    // Clipped to the text: an item that shows nothing has no cells to restyle.
    if (!LeadingText.IsEmpty() && StyleIDLeadingText != -1)
        OverwriteStyle(style, 0, LeadingText.Length(), StyleIDLeadingText);
    if (!AppendedText.IsEmpty() && StyleIDAppendedText != -1)
        OverwriteStyle(style, length - AppendedText.Length(), AppendedText.Length(), StyleIDAppendedText);
    return style;
}

zvstring display_menu_element_value::GetValueText() const { return zvstring(); }
zvstring display_menu_element_value::GetImportantText() const { return zvstring(); }
zvstring display_menu_element_value::GetEntryText() const { return zvstring(); }
zvstring display_menu_element_value::GetDashesText() const { return zvstring(); }
zvstring display_menu_element_value::GetEmptyText() const { return zvstring(); }

int32 display_menu_element_value::GetStyleId() const
{
    // The alternate style applies only to set values; otherwise editability is decided first. For
    // example, an unset, editable, unimportant item with DashesWhenNotSet gets
    // StyleIDNotSetNotEditable, to go with the dashes GetText shows.
    if (IsAlternate && IsSet)
        return IsLarge ? StyleIDSetAlternateLarge : StyleIDSetAlternate;
    if (IsEditable && !IsSet)
    {
        if (IsImportant)
            return StyleIDNotSetImportant;
        return DashesWhenNotSet ? StyleIDNotSetNotEditable : StyleIDNotSet;
    }
    if (IsEditable)
        return IsLarge ? StyleIDSetEditableLarge : StyleIDSetEditable;
    if (!IsSet)
        return IsImportant ? StyleIDNotSetImportant : StyleIDNotSetNotEditable;
    return IsLarge ? StyleIDSetNotEditableLarge : StyleIDSetNotEditable;
}

void display_menu_element_value::SetStandardStyles()
{
    // Assigns all eleven ids, including any loaded by name, so whichever of loading and this call
    // comes last decides them.
    StyleIDNotSetImportant = 9;
    StyleIDNotSet = 3;
    StyleIDNotSetNotEditable = 1;
    StyleIDSetEditable = 3;
    StyleIDSetEditableLarge = 2;
    StyleIDSetNotEditable = 5;
    StyleIDSetNotEditableLarge = 4;
    StyleIDSetAlternate = 7;
    StyleIDSetAlternateLarge = 6;
    StyleIDAppendedText = 1;
    StyleIDLeadingText = 1;
}

void display_menu_element_value::SetFlightPlanStyles()
{
    // The same eleven ids, all equal except the alternate pair, so only set alternate values get a
    // style of their own.
    StyleIDNotSetImportant = 1;
    StyleIDNotSet = 1;
    StyleIDNotSetNotEditable = 1;
    StyleIDSetEditable = 1;
    StyleIDSetEditableLarge = 1;
    StyleIDSetNotEditable = 1;
    StyleIDSetNotEditableLarge = 1;
    StyleIDSetAlternate = 7;
    StyleIDSetAlternateLarge = 7;
    StyleIDAppendedText = 1;
    StyleIDLeadingText = 1;
}

zvstring display_menu_element_value::Filled(const zvstring& text, int64 width, char16_t fill) const
{
    // Text already at or past the width comes back unchanged, never cut. Width 6 for "12" adds
    // four fill characters, after the text when LeftJustified and before it otherwise.
    const int64 target = Width(width);
    if (text.Length() >= target)
        return text;
    const zvstring padding = control_display_repeat_char(fill, int32(target - text.Length()));
    return LeftJustified ? text + padding : padding + text;
}

// ---- placeholders ----

zvstring display_menu_boxes(int64 width) { return control_display_repeat_char(display_menu_element_value::kBox, Width(width)); }

// The brackets take two of the width: width 6 gives "[", four blanks, "]", and a width below 2
// still gives "[]".
zvstring display_menu_brackets(int64 width)
{
    zvstring text("[");
    text += display_menu_blanks(width - 2);
    text += u']';
    return text;
}

zvstring display_menu_dashes(int64 width) { return control_display_repeat_char(u'-', Width(width)); }

zvstring display_menu_blanks(int64 width) { return control_display_repeat_char(u' ', Width(width)); }

// ---- drawing ----

void control_display_draw_element(control_display_screen& screen, display_menu_element& element)
{
    // The text is fetched before the style, and both go to control_display_draw_text with the
    // item's position and alignment.
    const zvstring text = element.GetText();
    const zvstring style = element.GetStyle();
    control_display_draw_text(screen, text, style, element.X, element.Y, element.AlignRight);
}
