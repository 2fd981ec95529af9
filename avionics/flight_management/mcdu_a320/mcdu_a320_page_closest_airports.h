#pragma once
// The CLOSEST AIRPORTS page of the A320 MCDU: the airports nearest to the aircraft, four lines at a
// time with bearing and distance, as the flight management element finds them, and a fifth line
// for an airport the crew types in. The list follows the aircraft until the crew freezes it; a
// second view of the same lines (EFOB/WIND) freezes it too.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_page.h"
#include "navigation/zvnavigation.h"

class flight_management_system;

class mcdu_a320_page_closest_airports : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_closest_airports)
public:
    // Lines 0 to 3 show the list from FirstIndex on (rows 2 to 8); line 4 is the crew's (row 10).
    static constexpr int32 kListLines = 4;
    static constexpr int32 kPilotLine = kListLines;
    static constexpr int32 kLines = kListLines + 1;
    // Characters of an airport identifier shown on a list line.
    static constexpr int64 kShownIdentifier = 7;
    // Length of an identifier the crew may enter.
    static constexpr int64 kEnteredIdentifier = 4;

    mcdu_a320_page_closest_airports();
    ~mcdu_a320_page_closest_airports() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Back to the top of the list in the bearing view; a frozen list stays frozen.
    void OnActivate() override;
    // Takes a fresh list unless frozen and fills the lines; always true.
    bool HasChanged() override;
    // L5 the crew's airport, L6 FREEZE / UNFREEZE or back from EFOB/WIND, R6 EFOB/WIND.
    control_display_key_result OnLineSelect4Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Right(zvstring scratchpad) override;
    control_display_key_result OnSlewUp(zvstring scratchpad) override;
    control_display_key_result OnSlewDown(zvstring scratchpad) override;

    flight_management_system* FlightManagementSystem = nullptr;

    display_menu_element_constant_text BearingLabel;
    display_menu_element_constant_text EfobWindLabel;
    display_menu_element_constant_text KnotsLabel;
    display_menu_element_constant_text FrozenLabel;
    display_menu_element_constant_text FreezePrompt;
    display_menu_element_constant_text UnfreezePrompt;
    display_menu_element_constant_text EfobWindPrompt;
    display_menu_element_constant_text ReturnPrompt;

    control_display_field_text IdentifierFields[kLines];
    control_display_field_crs BearingFields[kLines];
    control_display_field_zvfloatq DistanceFields[kLines];
    control_display_field_time TimeFields[kLines];        // never filled
    control_display_field_zvfloatq EfobFields[kLines];    // never filled
    control_display_field_zvfloatq WindFields[kLines];    // never filled

    zvslist<zvnav_search_result> Airports;  // as last taken from the flight management element
    int32 AirportCount = 0;
    int32 FirstIndex = 0;
    bool ListFrozen = false;
    bool EfobWindView = false;

private:
    void FillListLines();
    void FillPilotLine();
    void DrawBearingView(control_display_screen& screen);
    void DrawEfobWindView(control_display_screen& screen);
};
