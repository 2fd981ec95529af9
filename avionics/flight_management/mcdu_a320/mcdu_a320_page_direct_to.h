#pragma once
// The DIR TO page of the A320 MCDU: lists the active flight plan from the TO point on, four points
// at a time, takes the choice of one with the left keys and of a direct-to mode with the right
// keys, and offers ERASE and INSERT* while a choice is pending. The direct-to itself is not built:
// INSERT* answers "NOT IMPLEMENTED" and keeps the choice, and the route stays as it is.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_page.h"

class flight_management_system;

class mcdu_a320_page_direct_to : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_direct_to)
public:
    static constexpr int32 kNoLeg = -1;
    // DirectToMode values.
    static constexpr int32 kNoMode = -1;
    static constexpr int32 kDirectTo = 0;
    static constexpr int32 kAbeamPoints = 1;
    static constexpr int32 kRadialIn = 2;
    static constexpr int32 kRadialOut = 3;
    static constexpr int32 kListRows = 4;

    mcdu_a320_page_direct_to();
    ~mcdu_a320_page_direct_to() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // The scroll clamp only; the choice persists.
    void OnActivate() override;
    // The WAYPOINT field and the mode styles from the choice; always true.
    bool HasChanged() override;
    // L1: the clear mark drops the choice; L2 to L5 choose the leg beside them; L6 ERASE.
    control_display_key_result OnLineSelect0Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Left(zvstring scratchpad) override;
    // R2 to R5: the mode of a pending choice; R6 INSERT*.
    control_display_key_result OnLineSelect1Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Right(zvstring scratchpad) override;
    control_display_key_result OnSlewUp(zvstring scratchpad) override;
    control_display_key_result OnSlewDown(zvstring scratchpad) override;

    // A chosen leg that the active route has: 0 or more and below its leg count.
    bool HasChoice() const;

    flight_management_system* FlightManagementSystem = nullptr;
    // Arrows, labels of lines 1, 3, 5, 7 and 9, then the prompts of lines 11 and 12.
    display_menu_element_constant_text Labels[10];
    control_display_field_text Waypoint;
    control_display_field_time WaypointTime;
    control_display_field_int WaypointDistance;
    display_menu_element_constant_text DirectToPrompt;
    display_menu_element_constant_text AbeamPrompt;
    control_display_field_crs RadialIn;
    control_display_field_crs RadialOut;
    int32 ScrollIndex = 0;  // leg in the first list row
    int32 SelectedLeg = kNoLeg;
    int32 DirectToMode = kNoMode;

private:
    static constexpr int32 kAlwaysShownLabels = 6;

    void ClampScroll();
    int64 LegCount() const;
    bool RouteAvailable() const;
    control_display_key_result ChooseRow(int32 row);
    control_display_key_result ChooseMode(int32 mode);
};
