#pragma once
// The INIT page of the A320 MCDU: company route, origin and destination, alternate, flight number,
// cost index, cruise level and temperature, tropopause and ground temperature of the flight being
// set up. It keeps no flight data: every refresh reads the flight management element, and every
// accepted entry is handed straight to it. The secondary INIT page is the same page under its own
// identifier and title, so both always show the same data.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_page.h"

class flight_management_system;

class mcdu_a320_page_init : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_init)
public:
    mcdu_a320_page_init();
    ~mcdu_a320_page_init() override;

    // The fixed texts and fields, skipping those whose condition does not hold.
    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Refills every field from the flight management element; always true.
    bool HasChanged() override;
    control_display_key_result OnLineSelect0Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect0Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect5Right(zvstring scratchpad) override;
    // Both open the fuel page that fits: INIT FUEL PREDICTION before engine start, FUEL PRED after.
    control_display_key_result OnSlewLeft(zvstring scratchpad) override;
    control_display_key_result OnSlewRight(zvstring scratchpad) override;

    // Unlinked, the page shows nothing as set and refuses every entry meant for the element.
    flight_management_system* FlightManagementSystem = nullptr;
    zvgetinput<float64> InputEnginesStarted{0.0};

    // The fixed texts in drawing order; those from kFirstRequestText to kLastRequestText are
    // shown only while no origin is set.
    static constexpr int32 kTexts = 13;
    static constexpr int32 kFirstRequestText = 8;
    static constexpr int32 kLastRequestText = 10;
    display_menu_element_constant_text texts[kTexts];

    control_display_field_text company_route;
    control_display_field_text from;
    control_display_field_text to;
    control_display_field_text alternate;
    control_display_field_text alternate_company_route;
    control_display_field_text flight_number;
    control_display_field_int cost_index;
    control_display_field_flight_level cruise_level;
    control_display_field_int_rounded cruise_temperature;
    control_display_field_int_rounded tropopause;
    control_display_field_int_rounded ground_temperature;

private:
    // The element's phase is "PRE"; false while unlinked.
    bool Preflight() const;
    // The nine steps of the refresh but the last.
    void RefreshFrom(const flight_management_system& element);
    // No destination: the destination-bound fields drop their values and show dashes.
    void ShowWithoutDestination();
    void ShowUnlinked();
    control_display_key_result CruiseEntry(const zvstring& text);
    control_display_key_result RouteEntry(const zvstring& text);
    control_display_key_result FuelPageKey() const;
};

class mcdu_a320_page_secondary_init : public mcdu_a320_page_init
{
    ZV_DECLARE_TYPE(mcdu_a320_page_secondary_init)
public:
    mcdu_a320_page_secondary_init();
    ~mcdu_a320_page_secondary_init() override;
};
