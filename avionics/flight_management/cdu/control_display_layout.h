#pragma once
// How a page sets up what it shows: an item's place on the screen (row, column and side), a constant
// text's style, a value field's set of style ids and flags, and texts drawn straight into the grid in
// one style. Constant texts live in constexpr row tables; only texts that change are items.
#include "avionics/flight_management/cdu/display_menu_element.h"

#include <span>

// The sets of style ids a value field can take.
enum class control_display_field_styles
{
    standard,     // the A320 MCDU pages'
    flight_plan,  // the flight plan pages'
};

// One constant text as a row of a table: row, column (for align_right the column just after its last
// character), style id and text. Glyphs go into the text as their codes (10 to 13 the arrows).
struct control_display_text_row
{
    int32 y;
    int32 x;
    bool align_right;
    int32 style;
    const char* value;
};

// The flags that many value fields share, set once the field is placed. A preset only turns flags on,
// so a field keeps every other flag as its kind starts it.
struct control_display_field_preset
{
    bool large = false;           // IsLarge
    bool dashes = false;          // DashesWhenNotSet
    bool editable = false;        // IsEditable
    bool important = false;       // IsImportant
    bool right_justified = false; // LeftJustified off: the fill goes before the text
};

inline constexpr control_display_field_preset kFieldPlain{};
inline constexpr control_display_field_preset kFieldLarge{.large = true};
inline constexpr control_display_field_preset kFieldDashes{.dashes = true};
inline constexpr control_display_field_preset kFieldLargeDashes{.large = true, .dashes = true};
inline constexpr control_display_field_preset kFieldEditable{.editable = true};
inline constexpr control_display_field_preset kFieldEditableDashes{.dashes = true, .editable = true};

// A value field as a row of a table: its place, flags and set of style ids.
struct control_display_field_row
{
    int32 y;
    int32 x;
    bool align_right;
    control_display_field_preset preset = kFieldPlain;
    control_display_field_styles styles = control_display_field_styles::standard;
};

// Row y and column x; with align_right x is the column just after the last character.
void control_display_place(display_menu_element& item, int32 y, int32 x, bool align_right = false);
// A constant text at its place, all of it in one style.
void control_display_place_text(display_menu_element_constant_text& item, int32 y, int32 x, bool align_right,
                                int32 style, const zvstring& value);
void control_display_place_text(display_menu_element_constant_text& item, const control_display_text_row& row);
// Items and rows pair up in order; the shorter list decides.
void control_display_place_texts(std::span<display_menu_element_constant_text> items,
                                 std::span<const control_display_text_row> rows);
// A value field at its place with a set of style ids; returned for the rest of its set-up.
display_menu_element_value& control_display_place_field(
    display_menu_element_value& field, int32 y, int32 x, bool align_right = false,
    control_display_field_styles styles = control_display_field_styles::standard);
display_menu_element_value& control_display_place_field(display_menu_element_value& field,
                                                        const control_display_field_row& row);
// The preset's flags turned on.
void control_display_apply_preset(display_menu_element_value& field, const control_display_field_preset& preset);

// A text that is no item, written from (column, row) as control_display_draw_text does, every cell in
// the one style.
void control_display_draw_styled(control_display_screen& screen, const zvstring& text, int32 style, int32 column,
                                 int32 row, bool align_right = false);

// Constant texts drawn straight from their rows, in order; each as its item would be drawn.
void control_display_draw_rows(control_display_screen& screen, std::span<const control_display_text_row> rows);
void control_display_draw_row(control_display_screen& screen, const control_display_text_row& row);
