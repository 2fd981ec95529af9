#pragma once
// The PERF DES page: the active speed mode, arrival time and fuel at the destination, the cost
// index, the altitude the predictions run to, and the managed descent Mach and speed and the
// selected speed with their times and distances. Before the descent the managed Mach and speed
// may be entered.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"

class mcdu_a320_page_performance_descent : public mcdu_a320_performance_enroute_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_performance_descent)
public:
    mcdu_a320_page_performance_descent();
    ~mcdu_a320_page_performance_descent() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // The common refresh, then editability, the hand-entered flags and the managed Mach.
    bool HasChanged() override;
    // Keys: L2 cost index, L3 managed Mach and speed, L6 PREV PHASE or ACTIVATE APPR PHASE, R2 PRED TO,
    // R6 NEXT PHASE.

    control_display_key_result ManagedDescentKey(const zvstring& scratchpad);

    zvgetinput<float64> InputManagedAirspeedManual{0.0};
    zvgetinput<float64> InputManagedMachNumberManual{0.0};

    control_display_field_zvfloatq managed_mach;

    zvsetoutput<float64> EventSetManagedAirspeed;
    zvsetoutput<float64> EventSetManagedMachNumber;
};
