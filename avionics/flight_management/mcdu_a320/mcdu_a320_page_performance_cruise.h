#pragma once
// The PERF CRZ page: the active speed mode, arrival time and fuel at the destination, the cost
// index, the managed and selected cruise speeds with time and distance to the top of descent, and
// the cabin's descent rate; before the cruise a preselected speed instead.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"

class mcdu_a320_page_performance_cruise : public mcdu_a320_performance_enroute_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_performance_cruise)
public:
    mcdu_a320_page_performance_cruise();
    ~mcdu_a320_page_performance_cruise() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // The common refresh, then the cabin rate.
    bool HasChanged() override;
    // L4 PRESEL, R5 cabin rate.
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Right(zvstring scratchpad) override;

    control_display_key_result CabinRateKey(const zvstring& scratchpad);

    zvgetinput<float64> InputDescentCabinRate{-1.778};  // -350 ft/min
    zvgetinput<float64> InputDescentCabinRateManual{0.0};

    display_menu_element_constant_text top_of_descent_label;
    display_menu_element_constant_text cabin_rate_label;
    display_menu_element_constant_text cabin_rate_unit;
    control_display_field_int cabin_rate;

    zvsetoutput<float64> EventSetDescentCabinRate;
    zvsetoutput<float64> EventResetDescentCabinRate;
};
