/*
 * Draws the list page for navaids that share an identifier and the page for an unknown one, and
 * turns their keys into key results. The list page reads Candidates, which its owner fills, and
 * shows five at a time starting at FirstIndex. Each candidate takes a distance line above a line
 * with its identifier, position and frequency. Left keys 0 to 4 store the picked candidate in
 * SelectedIndex. Key 5 returns on either page, and the list page first forgets its choice and
 * position.
 */
#include "avionics/flight_management/mcdu_a320/control_display_page_navaid_choice.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float64 kMetresToNauticalMiles = 0.0005399568034557236;
constexpr float64 kRadiansToDegrees = 57.29577951308232;
// The receivers' own boundary between the VHF navaids and the NDBs.
constexpr float64 kHighestLowFrequency = 10000000.0;
constexpr char16_t kArrowUp = 12;
constexpr char16_t kArrowDown = 13;

void SetReturnPrompt(display_menu_element_constant_text& item)
{
    // Row 12, column 0 is the place of the line select 5 prompt, whose key returns on both pages.
    control_display_place_text(item, 12, 0, false, 0, zvstring("<RETURN"));
}

control_display_key_result ReturnKey()
{
    control_display_key_result result;
    // Only the action is set; every other member keeps its default.
    result.Action = control_display_key_result::ActionReturn;
    return result;
}

// Whole degrees cut toward zero, without sign, zero-padded to the digits.
zvstring WholeDegrees(float64 degrees, int64 digits)
{
    // fabs before truncation drops the sign, which the caller shows as a letter: -11.7 becomes 11
    // and, with 3 digits, "011".
    return zvstring::FromInt64(zvmath::TruncateInt64(std::fabs(degrees)), digits, 10);
}

// From the 16-bit map coordinates that the navigation records carry: 48N/011E.
zvstring PositionText(const zvvector2d& map)
{
    const zvvector2d lon_lat = zvgeo::MapToLonLat(map);
    const float64 longitude = lon_lat.x * kRadiansToDegrees;
    const float64 latitude = lon_lat.y * kRadiansToDegrees;
    zvstring text = WholeDegrees(latitude, 2);
    // Exactly 0 degrees is not above zero, so it is shown as S, and likewise as W for longitude.
    text += latitude > 0.0 ? u'N' : u'S';
    text += u'/';
    text += WholeDegrees(longitude, 3);
    text += longitude > 0.0 ? u'E' : u'W';
    return text;
}

// VHF navaids in MHz with two decimals (114.30), NDBs in kHz with one (415.0), both cut. Counted in
// whole hertz: 115.7 MHz scaled as a double would cut to 115.69.
zvstring FrequencyText(float64 hertz)
{
    // The band test uses the unrounded value, so exactly 10 MHz counts as an NDB; the integer
    // divisions cut, so 112345678 Hz gives 11234 and then 112.34.
    const int64 whole_hertz = zvmath::TruncateInt64(std::round(hertz));
    if (hertz > kHighestLowFrequency)
        return zvstring::FromFloat64Decimals(float64(whole_hertz / 10000) / 100.0, 2);
    return zvstring::FromFloat64Decimals(float64(whole_hertz / 100) / 10.0, 1);
}

void DrawCandidate(control_display_screen& screen, const zvnav_search_result& candidate, int32 line)
{
    // The distance in metres is rounded to whole nautical miles and drawn on the row above the
    // identifier, with NM after it; 1852 m gives 1.
    const int64 miles = zvmath::TruncateInt64(std::round(candidate.Distance * kMetresToNauticalMiles));
    control_display_draw_styled(screen, zvstring::FromInt64(miles, -1, 10), 5, 6, line - 1, true);
    control_display_draw_styled(screen, zvstring("NM"), 1, 6, line - 1);
    // The identifier, prefixed by an asterisk, shares the candidate's own row with the position at
    // column 9 and the frequency at column 18.
    zvstring name("*");
    name += candidate.Identifier;
    control_display_draw_styled(screen, name, 2, 0, line);
    control_display_draw_styled(screen, PositionText(candidate.Location), 4, 9, line);
    control_display_draw_styled(screen, FrequencyText(candidate.Frequency), 4, 18, line);
}
}  // namespace

// Both pages register with no properties of their own.
ZV_REGISTER_TYPE(control_display_page_douplicate_navaids, control_display_page, zv_no_properties)
ZV_REGISTER_TYPE(control_display_page_new_navaid, control_display_page, zv_no_properties)

// ---- DUPLICATE NAVAIDS ----

control_display_page_douplicate_navaids::control_display_page_douplicate_navaids()
{
    Identifier = zvstring(mcdu_a320_page_id::douplicate_navaids);
    HeaderText = zvstring("     DOUPLICATE NAMES");
    SetReturnPrompt(ReturnPrompt);
    // The scratchpad row: only the screen grid gets the arrows, the published row is the scratchpad.
    control_display_place_text(ArrowUp, 13, 22, false, 1, zvstring(kArrowUp));
    control_display_place_text(ArrowDown, 13, 23, false, 1, zvstring(kArrowDown));
}

control_display_page_douplicate_navaids::~control_display_page_douplicate_navaids() = default;

void control_display_page_douplicate_navaids::DrawContents(control_display_screen& screen, bool)
{
    // The count is capped at the int32 range, and FirstIndex is held between 0 and that count
    // before any row is drawn, so the loop below stays inside the list.
    CandidateCount = int32(std::min<int64>(Candidates.count, std::numeric_limits<int32>::max()));
    FirstIndex = FirstIndex < 0 ? 0 : std::min(FirstIndex, CandidateCount);
    control_display_draw_element(screen, ReturnPrompt);
    // The up arrow appears when more than five candidates lie from FirstIndex on: with 7
    // candidates and FirstIndex 0, 0 < 2 draws it.
    if (FirstIndex < CandidateCount - kShownCandidates)
        control_display_draw_element(screen, ArrowUp);
    if (FirstIndex > kShownCandidates)
        control_display_draw_element(screen, ArrowDown);
    const int32 end = std::min(CandidateCount, FirstIndex + kShownCandidates);
    for (int32 k = FirstIndex; k < end; ++k)
        DrawCandidate(screen, Candidates[k], 2 + 2 * (k - FirstIndex));
}

void control_display_page_douplicate_navaids::OnActivate()
{
    FirstIndex = 0;
    SelectedIndex = -1;
}

bool control_display_page_douplicate_navaids::HasChanged() { return true; }

control_display_key_result control_display_page_douplicate_navaids::Choose(int32 row)
{
    // Rows beside no candidate do nothing; the count is that of the last draw, so a list the owner
    // replaced since then is checked as well.
    const int64 index = int64(FirstIndex) + row;
    // Example: with FirstIndex 0 and three candidates, row 4 gives index 4 and is ignored;
    // SelectedIndex then keeps any earlier choice, and the key result is the same either way.
    if (CandidateCount > 0 && index < CandidateCount && index < Candidates.count)
        SelectedIndex = int32(index);
    return OnKey();
}

// Left keys 0 to 4 map to the five list rows; row r stands for candidate FirstIndex + r.
control_display_key_result control_display_page_douplicate_navaids::OnLineSelect0Left(zvstring) { return Choose(0); }
control_display_key_result control_display_page_douplicate_navaids::OnLineSelect1Left(zvstring) { return Choose(1); }
control_display_key_result control_display_page_douplicate_navaids::OnLineSelect2Left(zvstring) { return Choose(2); }
control_display_key_result control_display_page_douplicate_navaids::OnLineSelect3Left(zvstring) { return Choose(3); }
control_display_key_result control_display_page_douplicate_navaids::OnLineSelect4Left(zvstring) { return Choose(4); }

control_display_key_result control_display_page_douplicate_navaids::OnLineSelect5Left(zvstring)
{
    // Resetting before the return means SelectedIndex is already -1 when the return is handled,
    // and a later visit starts at the top.
    OnActivate();
    return ReturnKey();
}

// ---- NEW NAVAID ----

control_display_page_new_navaid::control_display_page_new_navaid()
{
    Identifier = zvstring(mcdu_a320_page_id::new_navaid);
    HeaderText = zvstring("      NEW NAVAID");
    SetReturnPrompt(ReturnPrompt);
}

control_display_page_new_navaid::~control_display_page_new_navaid() = default;

void control_display_page_new_navaid::DrawContents(control_display_screen& screen, bool)
{
    // Only the return prompt is drawn; the page has no other field.
    control_display_draw_element(screen, ReturnPrompt);
}

bool control_display_page_new_navaid::HasChanged() { return true; }

control_display_key_result control_display_page_new_navaid::OnLineSelect5Left(zvstring) { return ReturnKey(); }
