#pragma once
// The two pages the RADIO NAV page lays over itself when a receiver is tuned by identifier: a list
// of the navaids that share the identifier, nearest first, where the crew picks one, and the page
// shown when no navaid has it. Both only offer a way back besides the choice.
#include "avionics/flight_management/cdu/control_display_page.h"
#include "avionics/flight_management/cdu/display_menu_element.h"
#include "navigation/zvnavigation.h"

class control_display_page_douplicate_navaids : public control_display_page
{
    ZV_DECLARE_TYPE(control_display_page_douplicate_navaids)
public:
    static constexpr int32 kShownCandidates = 5;

    control_display_page_douplicate_navaids();
    ~control_display_page_douplicate_navaids() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Forgets the choice and starts the list at the nearest candidate.
    void OnActivate() override;
    bool HasChanged() override;
    control_display_key_result OnLineSelect0Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Left(zvstring scratchpad) override;

    int32 SelectedIndex = -1;  // the candidate chosen, -1 none; the owner reads it
    int32 FirstIndex = 0;      // candidate in the first row
    int32 CandidateCount = 0;  // taken at each draw
    display_menu_element_constant_text ReturnPrompt;
    display_menu_element_constant_text ArrowUp;
    display_menu_element_constant_text ArrowDown;
    zvslist<zvnav_search_result> Candidates;  // filled by the owner before it shows the page

private:
    // Row k (0 to 4) of the list.
    control_display_key_result Choose(int32 row);
};

class control_display_page_new_navaid : public control_display_page
{
    ZV_DECLARE_TYPE(control_display_page_new_navaid)
public:
    control_display_page_new_navaid();
    ~control_display_page_new_navaid() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    bool HasChanged() override;
    control_display_key_result OnLineSelect5Left(zvstring scratchpad) override;

    display_menu_element_constant_text ReturnPrompt;
};
