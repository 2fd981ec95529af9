/*
 * Sets the place, style and flags of menu items from arguments or table rows, and draws constant
 * texts straight into the screen grid in one style. Placing a field first sets its place, then the
 * flight plan or standard style set; the row form then turns on the preset's flags. Drawing
 * repeats the style character once per text character and hands both to control_display_draw_text,
 * so clipping and right alignment work as they do there.
 */
#include "avionics/flight_management/cdu/control_display_layout.h"

#include <algorithm>

void control_display_place(display_menu_element& item, int32 y, int32 x, bool align_right)
{
    item.Y = y;
    item.X = x;
    item.AlignRight = align_right;
}

void control_display_place_text(display_menu_element_constant_text& item, int32 y, int32 x, bool align_right,
                                int32 style, const zvstring& value)
{
    control_display_place(item, y, x, align_right);
    item.StyleID = style;
    item.Value = value;
}

void control_display_place_text(display_menu_element_constant_text& item, const control_display_text_row& row)
{
    control_display_place_text(item, row.y, row.x, row.align_right, row.style, zvstring(row.value));
}

void control_display_place_texts(std::span<display_menu_element_constant_text> items,
                                 std::span<const control_display_text_row> rows)
{
    // Items or rows past the end of the shorter span are left untouched.
    const size_t count = std::min(items.size(), rows.size());
    for (size_t i = 0; i < count; ++i)
        control_display_place_text(items[i], rows[i]);
}

display_menu_element_value& control_display_place_field(display_menu_element_value& field, int32 y, int32 x,
                                                        bool align_right, control_display_field_styles styles)
{
    control_display_place(field, y, x, align_right);
    // Any value other than flight_plan gets the standard styles.
    if (styles == control_display_field_styles::flight_plan)
        field.SetFlightPlanStyles();
    else
        field.SetStandardStyles();
    return field;
}

display_menu_element_value& control_display_place_field(display_menu_element_value& field,
                                                        const control_display_field_row& row)
{
    control_display_place_field(field, row.y, row.x, row.align_right, row.styles);
    // The preset is applied after the styles, so its flags are the last ones set.
    control_display_apply_preset(field, row.preset);
    return field;
}

void control_display_apply_preset(display_menu_element_value& field, const control_display_field_preset& preset)
{
    if (preset.large)
        field.IsLarge = true;
    if (preset.dashes)
        field.DashesWhenNotSet = true;
    if (preset.editable)
        field.IsEditable = true;
    if (preset.important)
        field.IsImportant = true;
    if (preset.right_justified)
        field.LeftJustified = false;
}

void control_display_draw_styled(control_display_screen& screen, const zvstring& text, int32 style, int32 column,
                                 int32 row, bool align_right)
{
    // There is one style character per text character, so no cell falls back to style 0.
    const zvstring styles = control_display_repeat_char(control_display_style_char(style), int32(text.Length()));
    control_display_draw_text(screen, text, styles, column, row, align_right);
}

void control_display_draw_rows(control_display_screen& screen, std::span<const control_display_text_row> rows)
{
    // Rows are drawn in table order, and where two overlap, the later row's cells win.
    for (const control_display_text_row& row : rows)
        control_display_draw_row(screen, row);
}

void control_display_draw_row(control_display_screen& screen, const control_display_text_row& row)
{
    control_display_draw_styled(screen, zvstring(row.value), row.style, row.x, row.y, row.align_right);
}
