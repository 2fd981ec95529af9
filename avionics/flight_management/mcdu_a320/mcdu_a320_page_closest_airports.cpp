/*
 * Runs the closest-airports page: the airports nearest the aircraft, taken from the flight
 * management system, plus one line where the crew enters an airport. HasChanged fetches the list
 * again unless it is frozen, then fills the identifier, bearing and distance fields of every line.
 * DrawContents draws either the bearing view or the EFOB/wind view from those fields. The keys set
 * the shared flags ListFrozen and EfobWindView, scroll FirstIndex and take the crew's entry, which
 * the next HasChanged matches against the list.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_closest_airports.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "avionics/flight_management/fms/flight_management_system.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
using page = mcdu_a320_page_closest_airports;
using key_result = control_display_key_result;

constexpr float64 kMetresToNauticalMiles = 0.0005399568034557236;
constexpr float64 kMetresPerSecondToKnots = 1.9438444924406046;
constexpr char16_t kLeftArrow = 10;
constexpr char16_t kDegreeSign = 0xB0;
// Slew up stops where the last three airports fill the first three lines.
constexpr int32 kSlewStep = 4;
constexpr int32 kLastLinesAtEnd = 3;

// Pairs a static text member with its place, so the constructor can lay out every label and prompt
// from kTexts in one loop.
struct text_layout
{
    display_menu_element_constant_text page::*item;
    control_display_text_row row;
};

// FreezePrompt and UnfreezePrompt share row 12, column 0; the bearing view draws one of them
// depending on the freeze state, and the EFOB/wind view draws neither.
constexpr text_layout kTexts[] = {
    {&page::BearingLabel, {1, 0, false, 1, "        BRG   DIST  TIME"}},
    {&page::EfobWindLabel, {1, 0, false, 1, "        EFOB   EFF  WIND"}},
    {&page::KnotsLabel, {2, 14, false, 1, "[KTS]"}},
    {&page::FrozenLabel, {11, 0, false, 1, "       LIST FROZEN      "}},
    {&page::FreezePrompt, {12, 0, false, 2, "FREEZE  "}},
    {&page::UnfreezePrompt, {12, 0, false, 2, "UNFREEZE"}},
    {&page::EfobWindPrompt, {12, 24, true, 0, "EFOB/WIND>"}},
    {&page::ReturnPrompt, {12, 0, false, 0, "<RETURN"}},
};

// Clears the scratchpad after an entry is taken or cleared; other members keep their defaults.
key_result Cleared()
{
    key_result result;
    result.ClearScratchpad = true;
    return result;
}

// Every field of the list is large.
void PlaceLargeField(display_menu_element_value& field, int32 y, int32 x, bool align_right)
{
    control_display_place_field(field, y, x, align_right).IsLarge = true;
}

void RegisterClosestAirports(zvtypeinfo& type)
{
    // Exposes the FlightManagementSystem pointer as a property; while it is null, HasChanged shows
    // an empty list.
    flight_management_system_pointer_property::Register(type, "FlightManagementSystem", &page::FlightManagementSystem);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_closest_airports, control_display_page, RegisterClosestAirports)

mcdu_a320_page_closest_airports::mcdu_a320_page_closest_airports()
{
    Identifier = zvstring(mcdu_a320_page_id::closest_airports);
    HeaderText = zvstring("    CLOSEST AIRPORTS    ");
    for (const text_layout& t : kTexts)
        control_display_place_text(this->*t.item, t.row);
    // The arrow glyph marks the prompt of the L6 key.
    FreezePrompt.Value = zvstring(kLeftArrow) + FreezePrompt.Value;
    UnfreezePrompt.Value = zvstring(kLeftArrow) + UnfreezePrompt.Value;

    for (int32 line = 0; line < kLines; ++line)
    {
        // Line n sits on screen row 2 + 2n. The identifier is at column 0, bearing at 8, EFOB at
        // 12 and distance at 18. Time and wind share column 24, but no view draws both.
        const int32 row = 2 + 2 * line;
        control_display_field_text& identifier = IdentifierFields[line];
        PlaceLargeField(identifier, row, 0, false);
        identifier.Leading = 4;
        // Only the crew's line is editable, and it shows no dashes while empty, unlike the list
        // lines.
        identifier.DashesWhenNotSet = line != kPilotLine;
        identifier.IsEditable = line == kPilotLine;

        control_display_field_crs& bearing = BearingFields[line];
        PlaceLargeField(bearing, row, 8, false);
        bearing.DashesWhenNotSet = true;
        bearing.AppendedText = zvstring(kDegreeSign);
        bearing.StyleIDAppendedText = -1;

        control_display_field_zvfloatq& distance = DistanceFields[line];
        PlaceLargeField(distance, row, 18, true);
        distance.Leading = 4;
        distance.LeftJustified = false;
        distance.FillZeros = false;
        distance.Decimals = 0;
        // Distance is stored in metres and scaled to nautical miles only when shown.
        distance.Scaling = kMetresToNauticalMiles;
        distance.DashesWhenNotSet = true;

        control_display_field_time& time = TimeFields[line];
        PlaceLargeField(time, row, 24, true);
        time.DashesWhenNotSet = true;

        control_display_field_zvfloatq& efob = EfobFields[line];
        PlaceLargeField(efob, row, 12, true);
        efob.Leading = 3;
        efob.FillZeros = true;
        efob.LeftJustified = true;
        efob.Decimals = 1;
        efob.DashesWhenNotSet = true;

        control_display_field_zvfloatq& wind = WindFields[line];
        PlaceLargeField(wind, row, 24, true);
        wind.Leading = 5;
        wind.FillZeros = true;
        wind.LeftJustified = true;
        wind.Decimals = 0;
        // Wind is stored in m/s and shown in knots, matching the [KTS] label, and the crew can
        // edit it.
        wind.Scaling = kMetresPerSecondToKnots;
        wind.IsEditable = true;
    }
}

mcdu_a320_page_closest_airports::~mcdu_a320_page_closest_airports() = default;

// ---- refresh ----

void mcdu_a320_page_closest_airports::OnActivate()
{
    // ListFrozen is not reset, so a frozen list stays frozen when the page is shown again.
    FirstIndex = 0;
    EfobWindView = false;
}

bool mcdu_a320_page_closest_airports::HasChanged()
{
    // A frozen list keeps the airports of its last fetch; the count, the lines and the crew's line
    // are refilled either way, so a scroll or a new entry also shows on a frozen list.
    if (!ListFrozen)
        Airports = FlightManagementSystem ? FlightManagementSystem->FindClosestAirports()
                                          : zvslist<zvnav_search_result>();
    AirportCount = int32(std::min<int64>(Airports.count, std::numeric_limits<int32>::max()));
    FillListLines();
    FillPilotLine();
    return true;
}

void mcdu_a320_page_closest_airports::FillListLines()
{
    // A list that shrank since the last scroll pulls FirstIndex back to its end; an empty list
    // leaves FirstIndex alone, and every line below comes out empty.
    if (AirportCount > 0 && FirstIndex > AirportCount)
        FirstIndex = AirportCount;
    for (int32 line = 0; line < kListLines; ++line)
    {
        const int64 index = int64(FirstIndex) + line;
        control_display_field_text& identifier = IdentifierFields[line];
        // Past the end of the list a line is emptied: it would show an airport of another line.
        if (index >= 0 && index < AirportCount)
        {
            const zvnav_search_result& airport = Airports[index];
            // The line shows the identifier cut to kShownIdentifier characters, while the crew's
            // entry is matched against the full identifier.
            identifier.Value = airport.Identifier.Left(kShownIdentifier);
            BearingFields[line].Value = airport.Bearing;
            DistanceFields[line].Value = airport.Distance;
        }
        else
        {
            identifier.Value = zvstring();
            BearingFields[line].Value = 0.0;
            DistanceFields[line].Value = 0.0;
        }
        // A line counts as shown only when its identifier is not empty, so an airport without one
        // shows dashes like a line past the end.
        const bool shown = !identifier.Value.IsEmpty();
        identifier.IsSet = shown;
        BearingFields[line].IsSet = shown;
        DistanceFields[line].IsSet = shown;
    }
}

void mcdu_a320_page_closest_airports::FillPilotLine()
{
    control_display_field_text& identifier = IdentifierFields[kPilotLine];
    identifier.IsSet = !identifier.Value.IsEmpty();
    // The crew's airport takes its bearing and distance from the list it is on; off the list they
    // are not known.
    const zvnav_search_result* found = nullptr;
    // The first airport with an equal identifier wins, and a frozen list is searched as it was
    // when frozen.
    if (identifier.IsSet)
        for (const zvnav_search_result& airport : Airports)
            if (airport.Identifier == identifier.Value)
            {
                found = &airport;
                break;
            }
    BearingFields[kPilotLine].Value = found ? found->Bearing : 0.0;
    BearingFields[kPilotLine].IsSet = found != nullptr;
    DistanceFields[kPilotLine].Value = found ? found->Distance : 0.0;
    DistanceFields[kPilotLine].IsSet = found != nullptr;
}

// ---- drawing ----

void mcdu_a320_page_closest_airports::DrawContents(control_display_screen& screen, bool)
{
    // The list identifiers are drawn in both views; the crew's identifier is left to each view.
    for (int32 line = 0; line < kListLines; ++line)
        control_display_draw_element(screen, IdentifierFields[line]);
    if (EfobWindView)
        DrawEfobWindView(screen);
    else
        DrawBearingView(screen);
}

void mcdu_a320_page_closest_airports::DrawEfobWindView(control_display_screen& screen)
{
    control_display_draw_element(screen, EfobWindLabel);
    control_display_draw_element(screen, KnotsLabel);
    for (int32 line = 0; line < kLines; ++line)
    {
        if (line == kPilotLine)
        {
            // The break ends the loop, so with an empty crew's entry no EFOB or wind is drawn for
            // its line or any line after it.
            if (!IdentifierFields[line].IsSet)
                break;
            control_display_draw_element(screen, IdentifierFields[line]);
        }
        control_display_draw_element(screen, EfobFields[line]);
        control_display_draw_element(screen, WindFields[line]);
    }
    // FrozenLabel is drawn unconditionally because entering this view freezes the list; the return
    // prompt takes the line select 5 place instead of the freeze prompts.
    control_display_draw_element(screen, ReturnPrompt);
    control_display_draw_element(screen, FrozenLabel);
}

void mcdu_a320_page_closest_airports::DrawBearingView(control_display_screen& screen)
{
    control_display_draw_element(screen, BearingLabel);
    for (int32 line = 0; line < kLines; ++line)
    {
        if (line == kPilotLine)
        {
            // Always: its entry brackets ask for an airport.
            control_display_draw_element(screen, IdentifierFields[line]);
            // An empty crew's entry ends the loop after its brackets, so its bearing, distance and
            // time are not drawn.
            if (!IdentifierFields[line].IsSet)
                break;
        }
        control_display_draw_element(screen, BearingFields[line]);
        control_display_draw_element(screen, DistanceFields[line]);
        control_display_draw_element(screen, TimeFields[line]);
    }
    if (ListFrozen)
    {
        control_display_draw_element(screen, FrozenLabel);
        control_display_draw_element(screen, UnfreezePrompt);
    }
    else
        control_display_draw_element(screen, FreezePrompt);
    control_display_draw_element(screen, EfobWindPrompt);
}

// ---- keys ----

control_display_key_result mcdu_a320_page_closest_airports::OnLineSelect4Left(zvstring scratchpad)
{
    control_display_field_text& identifier = IdentifierFields[kPilotLine];
    // Clearing empties the crew's line, and the next HasChanged then drops its bearing and
    // distance.
    if (control_display_is_clear_entry(scratchpad))
    {
        identifier.Value = zvstring();
        identifier.IsSet = false;
        return Cleared();
    }
    // Other lengths stay in the scratchpad for correction.
    if (scratchpad.Length() != kEnteredIdentifier)
        return OnKey();
    // The entry is only stored here; its bearing and distance come from the list at the next
    // HasChanged.
    identifier.Value = std::move(scratchpad);
    identifier.IsSet = true;
    return Cleared();
}

control_display_key_result mcdu_a320_page_closest_airports::OnLineSelect5Left(zvstring)
{
    // In the EFOB/wind view this key leaves that view and keeps the list frozen, which then offers
    // UNFREEZE; in the bearing view it toggles the freeze.
    if (EfobWindView)
        EfobWindView = false;
    else
        ListFrozen = !ListFrozen;
    return OnKey();
}

control_display_key_result mcdu_a320_page_closest_airports::OnLineSelect5Right(zvstring)
{
    // Entering the EFOB/wind view freezes the list, so it keeps the same airports there; inside
    // that view the key changes nothing.
    if (!EfobWindView)
    {
        ListFrozen = true;
        EfobWindView = true;
    }
    return OnKey();
}

control_display_key_result mcdu_a320_page_closest_airports::OnSlewUp(zvstring)
{
    // With fewer than three airports the cap lies below the top: the list stays at its start.
    FirstIndex = std::max(std::min(FirstIndex + kSlewStep, AirportCount - kLastLinesAtEnd), 0);
    return OnKey();
}

control_display_key_result mcdu_a320_page_closest_airports::OnSlewDown(zvstring)
{
    // Scrolls back by four and stops at the top: 7 becomes 3, and 2 becomes 0.
    FirstIndex = std::max(FirstIndex - kSlewStep, 0);
    return OnKey();
}
