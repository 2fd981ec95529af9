#pragma once
// The DATA INDEX and SEC INDEX pages of the A320 MCDU: menus of constant prompts. DATA INDEX has two
// pages turned by the slew keys, and three of its prompts lead to other pages; SEC INDEX copies the
// active flight plan into the flight management system's secondary plan, opens, deletes or activates
// that plan and reaches the secondary INIT page.
#include "avionics/flight_management/cdu/control_display_page.h"
#include "avionics/flight_management/cdu/display_menu_element.h"

class flight_management_system;

class mcdu_a320_page_data_index : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_data_index)
public:
    static constexpr int32 kFirstPage = 1;
    static constexpr int32 kSecondPage = 2;
    // The arrows and the page number, then the prompts and labels of each page.
    static constexpr int32 kCommonItems = 2;
    static constexpr int32 kFirstPageItems = 15;
    static constexpr int32 kSecondPageItems = 16;
    static constexpr int32 kItems = kCommonItems + kFirstPageItems + kSecondPageItems;

    mcdu_a320_page_data_index();
    ~mcdu_a320_page_data_index() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Opens on the first page, whichever was left on show, and says so at once.
    void OnActivate() override;
    // The page number's text; always true.
    bool HasChanged() override;
    // On the first page only: L3 GPS MONITOR, L4 A/C STATUS, L5 CLOSEST AIRPORTS.
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Left(zvstring scratchpad) override;
    // Either slew key turns to the other page.
    control_display_key_result OnSlewLeft(zvstring scratchpad) override;
    control_display_key_result OnSlewRight(zvstring scratchpad) override;

    int32 PageNumber = kFirstPage;
    // In drawing order: arrows, page number, the first page's items, the second page's.
    display_menu_element_constant_text Items[kItems];

private:
    control_display_key_result FirstPageKey(const char* identifier) const;
    control_display_key_result TurnPage();
    void ShowPageNumber();
};

class mcdu_a320_page_secondary_index : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_secondary_index)
public:
    mcdu_a320_page_secondary_index();
    ~mcdu_a320_page_secondary_index() override;

    // COPY ACTIVE, SEC F-PLN and INIT always; PERF, DELETE SEC and ACTIVATE SEC while the secondary
    // plan has ways.
    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // What it shows follows the secondary plan: always true.
    bool HasChanged() override;
    // L1 COPY ACTIVE, L2 SEC F-PLN, L3 DELETE SEC, L4 ACTIVATE SEC, R1 INIT, R2 PERF. Without a
    // flight management system no key does anything.
    control_display_key_result OnLineSelect0Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect0Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Right(zvstring scratchpad) override;

    // The secondary plan holds at least one way (never without a flight management system).
    bool HasSecondaryPlan() const;

    flight_management_system* FlightManagementSystem = nullptr;
    // COPY ACTIVE, SEC F-PLN, INIT, then PERF, DELETE SEC, ACTIVATE SEC.
    static constexpr int32 kAlwaysShown = 3;
    static constexpr int32 kItems = 6;
    display_menu_element_constant_text Items[kItems];

private:
    control_display_key_result OpenWithSystem(const char* identifier) const;
};
