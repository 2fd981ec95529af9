/*
 * Runs the DIR TO page: a list of the active route's legs from ScrollIndex on, a choice of one of
 * them (SelectedLeg), and how the aircraft is to reach it (DirectToMode). Left keys pick a leg,
 * right keys pick the mode, and ERASE or a clear entry drops both. HasChanged turns that state
 * into the chosen waypoint field and the prompt styles, and DrawContents, which relies on
 * HasChanged having run, draws the labels, the fields and the list rows. ClampScroll keeps the
 * list from starting before the active leg, and it runs on activation and before each draw.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_direct_to.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "avionics/flight_management/fms/flight_management_system.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_flight_plan.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace
{
using page = mcdu_a320_page_direct_to;
using key_result = control_display_key_result;

// The same character code as the glyph in the ERASE row; it marks each list row that can be
// chosen.
constexpr char16_t kLeftArrow = 10;
constexpr char16_t kDegreeSign = 0xB0;
// HasChanged swaps kStylePrompt for kStyleChosenPrompt on the prompt of the current mode.
constexpr int32 kStylePrompt = 2;
constexpr int32 kStyleChosenPrompt = 6;
constexpr int32 kStyleList = 2;

// In the order of Labels: the six texts that are always drawn, then the four prompts of a pending
// choice. Literals are split after a glyph so that the letters behind it are not read as hex digits.
constexpr control_display_text_row kLabelRows[] = {
    {0, 24, true, 1, "\x0d\x0c"},  // the down and up arrows
    {1, 0, false, 1, "WAYPOINT     UTC  DIST  "},
    {3, 0, false, 1, "F-PLN WPTS"},
    {5, 24, true, 1, "WITH       "},
    {7, 24, true, 1, "RADIAL IN  "},
    {9, 24, true, 1, "RADIAL OUT "},
    {11, 0, false, 9, " DIR TO"},
    {11, 24, true, 9, "DIR TO "},
    {12, 0, false, 8, "\x0a" "ERASE"},
    {12, 24, true, 8, "INSERT*"},
};
// Ties the table to the length of Labels, so DrawContents may draw all of Labels whenever a
// waypoint is chosen.
static_assert(std::size(kLabelRows) == std::extent_v<decltype(page::Labels)>);

// Places a radial field on row y, right-aligned at column 22, editable, and followed by a degree
// sign in style 3.
void SetUpRadial(control_display_field_crs& field, int32 y)
{
    control_display_place_field(field, y, 22, true);
    field.IsEditable = true;
    field.AppendedText = zvstring(kDegreeSign);
    field.StyleIDAppendedText = 3;
}

void RegisterDirectTo(zvtypeinfo& type)
{
    flight_management_system_pointer_property::Register(type, "FlightManagementSystem", &page::FlightManagementSystem);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_direct_to, control_display_page, RegisterDirectTo)

mcdu_a320_page_direct_to::mcdu_a320_page_direct_to()
{
    Identifier = zvstring(mcdu_a320_page_id::direct_to);
    HeaderText = zvstring("         DIR TO");
    control_display_place_texts(Labels, kLabelRows);

    control_display_place_field(Waypoint, 2, 1, false);
    Waypoint.Leading = 7;
    Waypoint.IsLarge = true;
    Waypoint.IsEditable = true;
    control_display_place_field(WaypointTime, 2, 12, false);
    WaypointTime.DashesWhenNotSet = true;
    control_display_place_field(WaypointDistance, 2, 22, true);
    WaypointDistance.DashesWhenNotSet = true;

    control_display_place_text(DirectToPrompt, 4, 24, true, kStylePrompt, zvstring("DIRECT TO  "));
    control_display_place_text(AbeamPrompt, 6, 24, true, kStylePrompt, zvstring("ABEAM PTS  "));
    SetUpRadial(RadialIn, 8);
    SetUpRadial(RadialOut, 10);
}

mcdu_a320_page_direct_to::~mcdu_a320_page_direct_to() = default;

// ---- the active route ----

int64 mcdu_a320_page_direct_to::LegCount() const
{
    // Zero without a flight management system, so HasChoice is then false and no leg can be
    // chosen.
    return FlightManagementSystem ? FlightManagementSystem->GetActiveRoute().Legs.count : 0;
}

bool mcdu_a320_page_direct_to::RouteAvailable() const { return mcdu_a320_route_available(FlightManagementSystem); }

bool mcdu_a320_page_direct_to::HasChoice() const { return SelectedLeg >= 0 && SelectedLeg < LegCount(); }

void mcdu_a320_page_direct_to::ClampScroll()
{
    const int32 active = FlightManagementSystem ? FlightManagementSystem->GetActiveLegIndex() : 0;
    // Only a lower bound: an active leg 3 with ScrollIndex 1 gives 3, and a ScrollIndex of 5 stays
    // 5.
    ScrollIndex = std::max({ScrollIndex, active, 0});
}

void mcdu_a320_page_direct_to::OnActivate() { ClampScroll(); }

// ---- refresh ----

bool mcdu_a320_page_direct_to::HasChanged()
{
    const int32 active = FlightManagementSystem ? FlightManagementSystem->GetActiveLegIndex() : 0;
    // A choice the aircraft has passed, or one the route no longer has, is not shown.
    Waypoint.IsSet = HasChoice() && SelectedLeg >= active;
    // The FlightManagementSystem dereference below holds because HasChoice needs LegCount above
    // zero, and LegCount is zero without the system.
    Waypoint.IsAlternate = Waypoint.IsSet;
    if (Waypoint.IsSet)
        Waypoint.Value = FlightManagementSystem->GetActiveRoute().Legs[SelectedLeg].Identifier;
    // Each prompt reads as chosen while its mode is the current one.
    DirectToPrompt.StyleID = DirectToMode == kDirectTo ? kStyleChosenPrompt : kStylePrompt;
    AbeamPrompt.StyleID = DirectToMode == kAbeamPoints ? kStyleChosenPrompt : kStylePrompt;
    RadialIn.IsAlternate = DirectToMode == kRadialIn;
    RadialOut.IsAlternate = DirectToMode == kRadialOut;
    return true;
}

// ---- drawing ----

void mcdu_a320_page_direct_to::DrawContents(control_display_screen& screen, bool)
{
    ClampScroll();
    // The four prompts of the choice are drawn only while the chosen waypoint is shown.
    const int32 shown_labels = Waypoint.IsSet ? int32(std::size(Labels)) : kAlwaysShownLabels;
    for (int32 i = 0; i < shown_labels; ++i)
        control_display_draw_element(screen, Labels[i]);
    for (display_menu_element* item : std::initializer_list<display_menu_element*>{
             &Waypoint, &WaypointTime, &WaypointDistance, &DirectToPrompt, &AbeamPrompt, &RadialIn, &RadialOut})
        control_display_draw_element(screen, *item);

    if (!RouteAvailable())
        return;
    const zvnav_route& route = FlightManagementSystem->GetActiveRoute();
    for (int32 row = 0; row < kListRows; ++row)
    {
        // List row r shows leg ScrollIndex + r on screen row 2r + 4, so with ScrollIndex 5 the top
        // row shows leg 5 on row 4; the loop stops at the end of the route.
        const int64 leg = int64(ScrollIndex) + row;
        if (leg >= route.Legs.count)
            break;
        // The chosen leg gets a space instead of the arrow.
        zvstring text(leg == SelectedLeg ? u' ' : kLeftArrow);
        text += mcdu_a320_page_flight_plan::LegName(route, leg);
        control_display_draw_styled(screen, text, kStyleList, 0, 2 * row + 4);
    }
}

// ---- keys ----

key_result page::OnLineSelect0Left(zvstring scratchpad)
{
    if (FlightManagementSystem && control_display_is_clear_entry(scratchpad))
    {
        // Only a clear entry in the scratchpad drops the choice; any other entry leaves it as it
        // is.
        SelectedLeg = kNoLeg;
        DirectToMode = kNoMode;
    }
    // The mark stays in the scratchpad.
    return OnKey();
}

key_result page::OnLineSelect1Left(zvstring) { return ChooseRow(0); }
key_result page::OnLineSelect2Left(zvstring) { return ChooseRow(1); }
key_result page::OnLineSelect3Left(zvstring) { return ChooseRow(2); }
key_result page::OnLineSelect4Left(zvstring) { return ChooseRow(3); }

key_result page::OnLineSelect5Left(zvstring)
{
    if (FlightManagementSystem)
    {
        // ERASE drops the choice whatever the scratchpad holds.
        SelectedLeg = kNoLeg;
        DirectToMode = kNoMode;
    }
    return OnKey();
}

control_display_key_result mcdu_a320_page_direct_to::ChooseRow(int32 row)
{
    // Computed in int64 so that a large ScrollIndex cannot overflow; for example, with ScrollIndex
    // 5, L3 calls ChooseRow(2) and chooses leg 7.
    const int64 leg = int64(ScrollIndex) + row;
    // A row without a leg offers nothing to choose.
    if (!RouteAvailable() || leg < 0 || leg >= LegCount())
        return OnKey();
    SelectedLeg = int32(leg);
    // A first choice starts as a plain direct-to, and choosing another leg keeps the mode already
    // picked.
    if (DirectToMode == kNoMode)
        DirectToMode = kDirectTo;
    return OnKey();
}

key_result page::OnLineSelect1Right(zvstring) { return ChooseMode(kDirectTo); }
key_result page::OnLineSelect2Right(zvstring) { return ChooseMode(kAbeamPoints); }
key_result page::OnLineSelect3Right(zvstring) { return ChooseMode(kRadialIn); }
key_result page::OnLineSelect4Right(zvstring) { return ChooseMode(kRadialOut); }

control_display_key_result mcdu_a320_page_direct_to::ChooseMode(int32 mode)
{
    // Without a chosen leg a mode key changes nothing.
    if (HasChoice())
        DirectToMode = mode;
    return OnKey();
}

key_result page::OnLineSelect5Right(zvstring)
{
    // No direct-to is built: the crew is told so and the choice stays for ERASE.
    if (HasChoice())
        return NotImplementedKey();
    return OnKey();
}

key_result page::OnSlewUp(zvstring)
{
    return mcdu_a320_slew_route_list(FlightManagementSystem, ScrollIndex, [this] {
        // The index to move to is one further on, but no further than LegCount() - kListRows: with
        // 10 legs and four list rows it stops at 6, so the last row shows the last leg.
        return int32(std::min<int64>(int64(ScrollIndex) + 1, LegCount() - kListRows));
    });
}

key_result page::OnSlewDown(zvstring)
{
    return mcdu_a320_slew_route_list(FlightManagementSystem, ScrollIndex, [this] {
        // One step back, but not past the leg before the active one.
        return std::max(ScrollIndex - 1, FlightManagementSystem->GetActiveLegIndex() - 1);
    });
}
