#pragma once
// What a control display unit and its pages share: the screen grid, the answer of a key, and the
// routines that turn the scratchpad into numbers and write texts into the grid.
#include "foundation/zvstring.h"

class display_menu_element;

// 14 rows of 24 cells, row 0 at the top; a parallel grid of style characters ("0" + style id).
struct control_display_screen
{
    static constexpr int32 kRows = 14;
    static constexpr int32 kColumns = 24;
    static constexpr int32 kCells = kRows * kColumns;

    // Every character a blank, every style "0".
    void Clear();

    char16_t characters[kCells] = {};
    char16_t styles[kCells] = {};
};

// The style character of a style id; ids above 9 continue past '9' (12 is '<').
inline char16_t control_display_style_char(int32 style_id) { return char16_t(u'0' + style_id); }

// The answer of a page's key operation and of the entry routines; ClearScratchpad doubles as the
// acceptance flag of the routines.
struct control_display_key_result
{
    static constexpr int32 MessageNone = 0;
    static constexpr int32 MessageNotAllowed = 1;
    static constexpr int32 MessageNotImplemented = 2;
    static constexpr int32 MessageFormatError = 3;
    static constexpr int32 MessageEntryOutOfRange = 4;
    static constexpr int32 MessageUpdateInProgress = 5;

    static constexpr int32 ActionNone = 0;
    static constexpr int32 ActionFillScratchpad = 1;
    static constexpr int32 ActionReturn = 4;

    // The scratchpad text of a message code 1 to 5, empty for any other code.
    static zvstring MessageText(int32 code);

    int32 Message = MessageNone;
    int32 Action = ActionNone;
    bool ClearScratchpad = false;
    float64 Value = 0.0;
    zvstring Text;
    zvstring NextPageIdentifier;
};

// ---- entry routines: accepted with ClearScratchpad and Value, refused with a message ----

control_display_key_result control_display_parse_int(const zvstring& text);
// Degrees to a math angle (0 east, counter-clockwise) in [0, 2 pi].
control_display_key_result control_display_parse_course(const zvstring& text);
control_display_key_result control_display_parse_decimal(const zvstring& text);
// round(scale x number), halves away from zero.
control_display_key_result control_display_parse_scaled(const zvstring& text, float64 scale);
// The limits themselves pass (tolerance 0.0001).
control_display_key_result control_display_check_range(float64 value, float64 minimum, float64 maximum);
control_display_key_result control_display_check_range(float64 value, const zvvector2d& range);

// ---- texts ----

// Holds the clear mark (127) or the delete mark (8) anywhere.
bool control_display_is_clear_entry(const zvstring& text);
// Removes one leading "+" from the text itself.
bool control_display_is_number(zvstring& text);
bool control_display_contains_char(const zvstring& text, char16_t c);

struct control_display_split
{
    zvstring before;
    zvstring after;
};
// Split at the first "/"; without one the whole text is before it.
control_display_split control_display_split_slash(const zvstring& text);

// Writes the text from (column, row), or ending just before column with align_right; cell i takes
// style character i of style. Cells past the row's edges are dropped.
void control_display_draw_text(control_display_screen& screen, const zvstring& text, const zvstring& style,
                               int32 column, int32 row, bool align_right);
// An item's text and style at its X, Y and alignment.
void control_display_draw_element(control_display_screen& screen, display_menu_element& element);
zvstring control_display_repeat_char(char16_t c, int32 count);
