/*
 * Builds the DATA INDEX and SEC INDEX pages from tables of constant rows and answers their keys.
 * The constructors place each table once into the page's Items array, and static_asserts tie each
 * table's length to the counts in the header, so the drawing loops can index Items by those counts
 * alone. DATA INDEX keeps PageNumber as its only state: the slew keys flip it, DrawContents picks
 * that page's slice of Items, and HasChanged rewrites the page-number text from it. SEC INDEX
 * keeps no state of its own and asks the flight management system, on each draw and key, whether a
 * secondary plan exists.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_data_index.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "avionics/flight_management/fms/flight_management_system.h"

#include <iterator>

namespace
{
namespace page_id = mcdu_a320_page_id;
using key_result = control_display_key_result;

// Style IDs given with each row; the other fields of a row are its screen row, column, an
// alignment flag and its text.
constexpr int32 kPrompt = 0;
constexpr int32 kLabel = 1;
constexpr int32 kCommand = 2;  // prompts that change the secondary plan in place
constexpr int32 kConfirm = 8;

// Literals are split after a glyph so that the letters behind it are not read as hex digits.
constexpr control_display_text_row kCommonRows[] = {
    {0, 24, true, kPrompt, "\x0a\x0b"},
    {0, 21, true, kLabel, "1/2"},
};

// Every row here is drawn only on the first page; the left prompts on rows 6, 8 and 10 are the
// three that FirstPageKey lets through.
constexpr control_display_text_row kFirstPageRows[] = {
    {1, 0, false, kLabel, " POSITION"},     {3, 0, false, kLabel, " IRS"},
    {5, 0, false, kLabel, " GPS"},          {9, 0, false, kLabel, " CLOSEST"},
    {11, 0, false, kLabel, " EQUITIME"},    {9, 24, true, kLabel, "PRINT "},
    {11, 24, true, kLabel, "AOC "},         {2, 0, false, kPrompt, "<MONITOR"},
    {4, 0, false, kPrompt, "<MONITOR"},     {6, 0, false, kPrompt, "<MONITOR"},
    {8, 0, false, kPrompt, "<A/C STATUS"},  {10, 0, false, kPrompt, "<AIRPORTS"},
    {12, 0, false, kPrompt, "<POINT"},      {10, 24, true, kPrompt, "FUNCTION>"},
    {12, 24, true, kPrompt, "FUNCTION>"},
};

constexpr control_display_text_row kSecondPageRows[] = {
    {9, 0, false, kLabel, " ACTIVE F-PLN"}, {11, 0, false, kLabel, " SEC F-PLN"},
    {1, 24, true, kLabel, "PILOTS "},       {3, 24, true, kLabel, "PILOTS "},
    {5, 24, true, kLabel, "PILOTS "},       {7, 24, true, kLabel, "PILOTS "},
    {2, 0, false, kPrompt, "<WAYPOINTS"},   {4, 0, false, kPrompt, "<NAVAIDS"},
    {6, 0, false, kPrompt, "<RUNWAYS"},     {8, 0, false, kPrompt, "<ROUTES"},
    {10, 0, false, kPrompt, "<WINDS"},      {12, 0, false, kPrompt, "<WINDS"},
    {2, 24, true, kPrompt, "WAYPOINTS>"},   {4, 24, true, kPrompt, "NAVAIDS>"},
    {6, 24, true, kPrompt, "RUNWAYS>"},     {8, 24, true, kPrompt, "ROUTES>"},
};

using data_index = mcdu_a320_page_data_index;
// Adding a row without raising the matching count in the header, or the reverse, fails the build
// instead of leaving an Items slot unplaced or overrunning the array.
static_assert(std::size(kCommonRows) == data_index::kCommonItems);
static_assert(std::size(kFirstPageRows) == data_index::kFirstPageItems);
static_assert(std::size(kSecondPageRows) == data_index::kSecondPageItems);

// Index of the "1/2" row in kCommonRows, whose text ShowPageNumber overwrites.
constexpr int32 kPageNumberItem = 1;
// Offsets of each page's slice in Items: with 2 common items and 15 on the first page, the first
// page is items 2 to 16 and the second page starts at 17 and ends before kItems, 33.
constexpr int32 kFirstPageStart = data_index::kCommonItems;
constexpr int32 kSecondPageStart = kFirstPageStart + data_index::kFirstPageItems;

// The order must match the header: DrawContents shows only the first kAlwaysShown rows (COPY
// ACTIVE, SEC F-PLN, INIT) while no secondary plan exists. Left line select n acts on screen row
// 2n + 2, so L0 is COPY ACTIVE on row 2 and L3 is ACTIVATE SEC on row 8.
constexpr control_display_text_row kSecondaryIndexRows[] = {
    {2, 0, false, kCommand, "\x0a" "COPY ACTIVE"},
    {4, 0, false, kPrompt, "<SEC F-PLN"},
    {2, 24, true, kPrompt, "INIT>"},
    {4, 24, true, kPrompt, "PERF>"},
    {6, 0, false, kCommand, "\x0a" "DELETE SEC"},
    {8, 0, false, kConfirm, "*ACTIVATE SEC"},
};
static_assert(std::size(kSecondaryIndexRows) == mcdu_a320_page_secondary_index::kItems);

// A result with only the next page's identifier set; the other fields keep their defaults.
key_result OpenPage(const char* identifier)
{
    key_result result;
    result.NextPageIdentifier = zvstring(identifier);
    return result;
}

// Exposes the FlightManagementSystem pointer as a property of that name; DATA INDEX has no such
// pointer and registers no properties.
void RegisterSecondaryIndex(zvtypeinfo& type)
{
    flight_management_system_pointer_property::Register(type, "FlightManagementSystem",
                                                        &mcdu_a320_page_secondary_index::FlightManagementSystem);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_data_index, control_display_page, zv_no_properties)
ZV_REGISTER_TYPE(mcdu_a320_page_secondary_index, control_display_page, RegisterSecondaryIndex)

// ---- DATA INDEX ----

mcdu_a320_page_data_index::mcdu_a320_page_data_index()
{
    // Items is split into its three slices, and each slice is placed from its own table.
    Identifier = zvstring(page_id::data_index);
    HeaderText = zvstring("     DATA INDEX");
    const std::span<display_menu_element_constant_text> items(Items);
    control_display_place_texts(items.first(kCommonItems), kCommonRows);
    control_display_place_texts(items.subspan(kFirstPageStart, kFirstPageItems), kFirstPageRows);
    control_display_place_texts(items.subspan(kSecondPageStart, kSecondPageItems), kSecondPageRows);
}

mcdu_a320_page_data_index::~mcdu_a320_page_data_index() = default;

void mcdu_a320_page_data_index::DrawContents(control_display_screen& screen, bool)
{
    // redraw_only is ignored: the common items and then one page's slice are drawn in full each
    // time.
    const bool second = PageNumber == kSecondPage;
    const int32 first_item = second ? kSecondPageStart : kFirstPageStart;
    const int32 last_item = second ? kItems : kSecondPageStart;
    for (int32 i = 0; i < kCommonItems; ++i)
        control_display_draw_element(screen, Items[i]);
    for (int32 i = first_item; i < last_item; ++i)
        control_display_draw_element(screen, Items[i]);
}

// The unit asks HasChanged before it activates a page: the number's text follows here too, or a
// page left on its second page would open reading "2/2".
void mcdu_a320_page_data_index::OnActivate()
{
    PageNumber = kFirstPage;
    ShowPageNumber();
}

bool mcdu_a320_page_data_index::HasChanged()
{
    // Rewritten on every refresh, so that a page turned by TurnPage shows the new number on the
    // next draw.
    ShowPageNumber();
    return true;
}

void mcdu_a320_page_data_index::ShowPageNumber()
{
    Items[kPageNumberItem].Value = zvstring(PageNumber == kSecondPage ? "2/2" : "1/2");
}

control_display_key_result mcdu_a320_page_data_index::FirstPageKey(const char* identifier) const
{
    // On the second page the same keys sit beside other prompts, and those do nothing.
    return PageNumber == kFirstPage ? OpenPage(identifier) : IgnoreKey();
}

control_display_key_result mcdu_a320_page_data_index::OnLineSelect2Left(zvstring)
{
    return FirstPageKey(page_id::gps_monitor);
}

control_display_key_result mcdu_a320_page_data_index::OnLineSelect3Left(zvstring)
{
    return FirstPageKey(page_id::data_status);
}

control_display_key_result mcdu_a320_page_data_index::OnLineSelect4Left(zvstring)
{
    return FirstPageKey(page_id::closest_airports);
}

control_display_key_result mcdu_a320_page_data_index::TurnPage()
{
    // Any value other than kSecondPage turns to the second page. The empty result keeps the unit
    // on this page.
    PageNumber = PageNumber == kSecondPage ? kFirstPage : kSecondPage;
    return {};
}

control_display_key_result mcdu_a320_page_data_index::OnSlewLeft(zvstring) { return TurnPage(); }

control_display_key_result mcdu_a320_page_data_index::OnSlewRight(zvstring) { return TurnPage(); }

// ---- SEC INDEX ----

mcdu_a320_page_secondary_index::mcdu_a320_page_secondary_index()
{
    Identifier = zvstring(page_id::secondary_index);
    HeaderText = zvstring("        SEC INDEX");
    control_display_place_texts(Items, kSecondaryIndexRows);
}

mcdu_a320_page_secondary_index::~mcdu_a320_page_secondary_index() = default;

bool mcdu_a320_page_secondary_index::HasSecondaryPlan() const
{
    // The null test comes first, so a caller that sees true may use FlightManagementSystem without
    // checking it again.
    return FlightManagementSystem && !FlightManagementSystem->GetSecondaryRoute().IsEmpty();
}

void mcdu_a320_page_secondary_index::DrawContents(control_display_screen& screen, bool)
{
    // Three items without a plan, all six with one.
    const int32 shown = HasSecondaryPlan() ? kItems : kAlwaysShown;
    for (int32 i = 0; i < shown; ++i)
        control_display_draw_element(screen, Items[i]);
}

// The secondary plan can change elsewhere, so the page is redrawn on every refresh.
bool mcdu_a320_page_secondary_index::HasChanged() { return true; }

control_display_key_result mcdu_a320_page_secondary_index::OpenWithSystem(const char* identifier) const
{
    return FlightManagementSystem ? OpenPage(identifier) : IgnoreKey();
}

control_display_key_result mcdu_a320_page_secondary_index::OnLineSelect0Left(zvstring)
{
    // The empty result keeps the unit on this page; the next draw adds the plan's prompts if the
    // copy left the secondary plan with legs.
    if (FlightManagementSystem)
        FlightManagementSystem->CopyActiveRouteToSecondary();
    return {};
}

control_display_key_result mcdu_a320_page_secondary_index::OnLineSelect1Left(zvstring)
{
    return OpenWithSystem(page_id::secondary_flight_plan);
}

control_display_key_result mcdu_a320_page_secondary_index::OnLineSelect2Left(zvstring)
{
    // Deleting leaves the unit here, and the next draw drops back to the three items that are
    // always shown.
    if (HasSecondaryPlan())
        FlightManagementSystem->DeleteSecondaryRoute();
    return {};
}

control_display_key_result mcdu_a320_page_secondary_index::OnLineSelect3Left(zvstring)
{
    if (!HasSecondaryPlan())
        return IgnoreKey();
    // The plan is made active before the unit moves to the flight plan page, so that page opens on
    // the route just activated.
    FlightManagementSystem->ActivateSecondaryRoute();
    return OpenPage(page_id::flight_plan);
}

control_display_key_result mcdu_a320_page_secondary_index::OnLineSelect0Right(zvstring)
{
    return OpenWithSystem(page_id::secondary_init);
}

// No page of the unit is "sec_perf" unless the aircraft's description adds one.
control_display_key_result mcdu_a320_page_secondary_index::OnLineSelect1Right(zvstring)
{
    return HasSecondaryPlan() ? OpenPage("sec_perf") : IgnoreKey();
}
