/*
 * Builds the DATA STATUS, MCDU MENU and ATC MENU pages from constant tables. Each page hands its
 * text rows and its twelve key answers to mcdu_a320_fixed_page. That base places the texts once in
 * its constructor, draws them in table order, and turns each line-select key into an index into
 * the key table through Answer. DATA STATUS also has an editable change code, the idle and
 * performance factors and four stored-data counts. Its constructor places these fields, its
 * DrawContents draws them after the texts, and its HasChanged rewrites the two factors from
 * constants on every refresh.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_menus.h"

#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"

namespace
{
using key_result = control_display_key_result;
using fixed_key = mcdu_a320_fixed_key;

// Every member is at its default: no message, no action and no next page, so the key does nothing.
constexpr fixed_key kNothing{};
// Gives only the NOT IMPLEMENTED message and stays on the page.
constexpr fixed_key kNotImplemented{key_result::MessageNotImplemented};
// Shows no message and asks for the return action, which goes back to the page before.
constexpr fixed_key kReturn{key_result::MessageNone, key_result::ActionReturn};
// Shows no message and takes no action; the page change comes from next_page alone.
constexpr fixed_key kOpenFlightPlan{key_result::MessageNone, key_result::ActionNone, mcdu_a320_page_id::flight_plan};

// Literals are split after a glyph so that the letters behind it are not read as hex digits.
constexpr control_display_text_row kDataStatusRows[] = {
    {1, 0, false, 1, " ENG"},
    {2, 0, false, 4, "CFM56-5B4"},
    {3, 0, false, 1, " ACTIVE NAV DATA BASE"},
    {4, 0, false, 2, " 27APR-24MAY"},
    {4, 24, true, 4, "ZEPHANEXR5"},
    {5, 0, false, 1, " SECOND NAV DATA BASE"},
    {6, 0, false, 3, "\x0a" "30MAR-26APR"},
    {7, 24, true, 1, "PILOT STORED "},
    {8, 13, false, 1, "RTES"},
    {8, 20, false, 1, "RWYS"},
    {9, 0, false, 1, "CHG CODE"},
    {9, 13, false, 1, "WPTS"},
    {9, 20, false, 1, "NAVS"},
    {10, 24, true, 2, "DELETE ALL\x0b"},
    {11, 0, false, 1, "IDLE/PERF"},
    {11, 24, true, 1, "SOFTWARE  "},
    {12, 24, true, 0, "STATUS/XLOAD>"},
};

// Indices 0 to 5 are L1 to L6 and 6 to 11 are R1 to R6, the order the OnLineSelect handlers pass
// to Answer. Here L2, L3, L5, L6, R5 and R6 answer NOT IMPLEMENTED, and the other keys do nothing.
constexpr fixed_key kDataStatusKeys[] = {
    kNothing,        kNotImplemented, kNotImplemented, kNothing, kNotImplemented, kNotImplemented,
    kNothing,        kNothing,        kNothing,        kNothing, kNotImplemented, kNotImplemented,
};

constexpr control_display_text_row kMenuRows[] = {
    {2, 0, false, 4, "<FMGC(REQ)"}, {4, 0, false, 0, "<ACARS"},    {6, 0, false, 0, "<AIDS"},
    {8, 0, false, 0, "<CFDS"},      {12, 24, true, 0, "RETURN>"},
};

// L1, beside <FMGC(REQ), opens the flight plan. L2 to L4 answer NOT IMPLEMENTED, and R6, beside
// RETURN>, goes back.
constexpr fixed_key kMenuKeys[] = {
    kOpenFlightPlan, kNotImplemented, kNotImplemented, kNotImplemented, kNothing, kNothing,
    kNothing,        kNothing,        kNothing,        kNothing,        kNothing, kReturn,
};

constexpr control_display_text_row kAtcMenuRows[] = {
    {2, 0, false, 0, "<REQUEST"},     {8, 0, false, 0, "<MSG RECORD"}, {9, 24, true, 1, "FREQUENCY "},
    {10, 0, false, 0, "<CONNECTION"}, {10, 24, true, 0, "MONITORING>"}, {11, 0, false, 1, " ATSU DLK"},
    {12, 0, false, 0, "<RETURN"},
};

// L1, L4, L5 and L6 answer NOT IMPLEMENTED; L2, L3 and all six right keys do nothing.
constexpr fixed_key kAtcMenuKeys[] = {
    kNotImplemented, kNothing, kNothing, kNotImplemented, kNotImplemented, kNotImplemented,
    kNothing,        kNothing, kNothing, kNothing,        kNothing,        kNothing,
};

// Large, one place before the point, one after, and always a sign.
void ShowFactor(control_display_field_zvfloatq& field, int32 x)
{
    // Both factors sit on row 12, and only the column differs: 0 for IDLE and 4 for PERF.
    control_display_place_field(field, 12, x);
    field.Leading = 1;
    field.Decimals = 1;
    field.ForceSign = true;
    field.IsSet = true;
    field.IsLarge = true;
}

// Two digits with leading zeros, large.
void ShowCount(control_display_field_int& field, int32 y, int32 x, float64 count)
{
    control_display_place_field(field, y, x);
    // Two places filled with zeros and right-justified, so a count of 1 reads 01 and 0 reads 00.
    field.Leading = 2;
    field.FillZeros = true;
    field.LeftJustified = false;
    field.IsSet = true;
    field.IsLarge = true;
    field.Value = count;
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_data_status, control_display_page, zv_no_properties)
ZV_REGISTER_TYPE(mcdu_a320_page_menu, control_display_page, zv_no_properties)
ZV_REGISTER_TYPE(mcdu_a320_page_atc_menu, control_display_page, zv_no_properties)

// ---- mcdu_a320_fixed_page ----

mcdu_a320_fixed_page::mcdu_a320_fixed_page(std::span<const control_display_text_row> rows, key_table keys_in)
    : Texts(rows.size()), keys(keys_in)
{
    // Texts was sized to rows.size() in the initializer, so each row gets its own element in the
    // same order.
    control_display_place_texts(Texts, rows);
}

mcdu_a320_fixed_page::~mcdu_a320_fixed_page() = default;

void mcdu_a320_fixed_page::DrawContents(control_display_screen& screen, bool)
{
    for (display_menu_element_constant_text& text : Texts)
        control_display_draw_element(screen, text);
}

control_display_key_result mcdu_a320_fixed_page::Answer(size_t key) const
{
    // key is always 0 to 11 from the handlers, and key_table has a fixed extent of twelve, so
    // every table passed in has an entry for each key.
    const fixed_key& answer = keys[key];
    key_result result;
    result.Message = answer.message;
    result.Action = answer.action;
    // Only entries with a page name set the next page, for example kOpenFlightPlan; the others
    // leave the result's default.
    if (answer.next_page)
        result.NextPageIdentifier = zvstring(answer.next_page);
    return result;
}

// Left keys map to indices 0 to 5 and right keys to 6 to 11, matching the layout of the key
// tables.
control_display_key_result mcdu_a320_fixed_page::OnLineSelect0Left(zvstring) { return Answer(0); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect1Left(zvstring) { return Answer(1); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect2Left(zvstring) { return Answer(2); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect3Left(zvstring) { return Answer(3); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect4Left(zvstring) { return Answer(4); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect5Left(zvstring) { return Answer(5); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect0Right(zvstring) { return Answer(6); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect1Right(zvstring) { return Answer(7); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect2Right(zvstring) { return Answer(8); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect3Right(zvstring) { return Answer(9); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect4Right(zvstring) { return Answer(10); }
control_display_key_result mcdu_a320_fixed_page::OnLineSelect5Right(zvstring) { return Answer(11); }

// ---- DATA STATUS ----

mcdu_a320_page_data_status::mcdu_a320_page_data_status() : mcdu_a320_fixed_page(kDataStatusRows, kDataStatusKeys)
{
    Identifier = zvstring(mcdu_a320_page_id::data_status);
    HeaderText = zvstring("      A320-200");

    // An entry field in its defaults, three places with brackets.
    control_display_place_field(ChangeCode, 10, 0);
    ChangeCode.IsEditable = true;

    ShowFactor(IdleFactor, 0);
    ShowFactor(PerformanceFactor, 4);
    PerformanceFactor.SlashPosition = 1;

    // Fixed whatever the navigation database holds.
    ShowCount(StoredRoutes, 8, 11, 1);
    ShowCount(StoredRunways, 8, 18, 0);
    ShowCount(StoredWaypoints, 9, 11, 0);
    ShowCount(StoredNavaids, 9, 18, 0);
}

mcdu_a320_page_data_status::~mcdu_a320_page_data_status() = default;

void mcdu_a320_page_data_status::DrawContents(control_display_screen& screen, bool redraw_only)
{
    // The constant texts are drawn first, then the fields in the order listed.
    mcdu_a320_fixed_page::DrawContents(screen, redraw_only);
    display_menu_element* const fields[] = {&ChangeCode,   &IdleFactor,    &PerformanceFactor, &StoredRoutes,
                                            &StoredRunways, &StoredWaypoints, &StoredNavaids};
    for (display_menu_element* field : fields)
        control_display_draw_element(screen, *field);
}

bool mcdu_a320_page_data_status::HasChanged()
{
    // Rewritten on every refresh from the class constants. With ShowFactor's format, -3.5 shows as
    // -3.5 and 1.0 as +1.0 because ForceSign is set.
    IdleFactor.Value = kIdleFactor;
    PerformanceFactor.Value = kPerformanceFactor;
    return true;
}

// ---- MCDU MENU and ATC MENU ----

mcdu_a320_page_menu::mcdu_a320_page_menu() : mcdu_a320_fixed_page(kMenuRows, kMenuKeys)
{
    Identifier = zvstring(mcdu_a320_page_id::menu);
    HeaderText = zvstring("       MCDU MENU");
}

mcdu_a320_page_menu::~mcdu_a320_page_menu() = default;

mcdu_a320_page_atc_menu::mcdu_a320_page_atc_menu() : mcdu_a320_fixed_page(kAtcMenuRows, kAtcMenuKeys)
{
    Identifier = zvstring(mcdu_a320_page_id::atc_menu);
    HeaderText = zvstring("        ATC MENU");
}

mcdu_a320_page_atc_menu::~mcdu_a320_page_atc_menu() = default;
