#pragma once
// The fixed pages of the A320 MCDU: DATA STATUS (aircraft and engine, navigation database dates,
// pilot-stored data counts, idle and performance factors), MCDU MENU and ATC MENU. What they show
// depends on nothing in the flight, and nearly every prompt answers "NOT IMPLEMENTED"; MCDU MENU's
// FMGC prompt opens the flight plan and its RETURN goes back to the page before.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/control_display_page.h"

#include <span>
#include <vector>

// The answer of one line-select key of a fixed page.
struct mcdu_a320_fixed_key
{
    int32 message = control_display_key_result::MessageNone;
    int32 action = control_display_key_result::ActionNone;
    const char* next_page = nullptr;
};

// A page of constant texts whose twelve line-select keys answer from a table. Not a reflected type;
// each page registers its own.
class mcdu_a320_fixed_page : public control_display_page
{
public:
    // L1 to L6, then R1 to R6.
    static constexpr size_t kLineKeys = 12;
    using key_table = std::span<const mcdu_a320_fixed_key, kLineKeys>;

    mcdu_a320_fixed_page(std::span<const control_display_text_row> rows, key_table keys);
    ~mcdu_a320_fixed_page() override;

    // The texts in table order.
    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    control_display_key_result OnLineSelect0Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect0Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Right(zvstring scratchpad) override;

    std::vector<display_menu_element_constant_text> Texts;

private:
    control_display_key_result Answer(size_t key) const;

    key_table keys;
};

class mcdu_a320_page_data_status : public mcdu_a320_fixed_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_data_status)
public:
    static constexpr float64 kIdleFactor = -3.5;
    static constexpr float64 kPerformanceFactor = 1.0;

    mcdu_a320_page_data_status();
    ~mcdu_a320_page_data_status() override;

    // The texts, then CHG CODE, IDLE, PERF and the four counts.
    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Writes the two factors; always true.
    bool HasChanged() override;

    control_display_field_int ChangeCode;  // the only entry field; nothing ever sets it
    control_display_field_zvfloatq IdleFactor;
    control_display_field_zvfloatq PerformanceFactor;
    control_display_field_int StoredRoutes;
    control_display_field_int StoredRunways;
    control_display_field_int StoredWaypoints;
    control_display_field_int StoredNavaids;
};

// Redrawn only when the unit is dirty: HasChanged stays false.
class mcdu_a320_page_menu : public mcdu_a320_fixed_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_menu)
public:
    mcdu_a320_page_menu();
    ~mcdu_a320_page_menu() override;
};

// Redrawn only when the unit is dirty: HasChanged stays false.
class mcdu_a320_page_atc_menu : public mcdu_a320_fixed_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_atc_menu)
public:
    mcdu_a320_page_atc_menu();
    ~mcdu_a320_page_atc_menu() override;
};
