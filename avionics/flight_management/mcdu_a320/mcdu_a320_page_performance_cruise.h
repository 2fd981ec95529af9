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
    // Keys: L2 cost index, L4 PRESEL, L6 PREV PHASE or ACTIVATE APPR PHASE, R5 cabin rate, R6 NEXT
    // PHASE.

    control_display_key_result CabinRateKey(const zvstring& scratchpad);

    zvgetinput<float64> InputDescentCabinRate{-1.778};  // -350 ft/min
    zvgetinput<float64> InputDescentCabinRateManual{0.0};

    control_display_field_int cabin_rate;

    zvsetoutput<float64> EventSetDescentCabinRate;
    zvsetoutput<float64> EventResetDescentCabinRate;
};
