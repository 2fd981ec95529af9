#pragma once
// The PERF CLB page: the active speed mode, arrival time and fuel at the destination, the cost
// index, the altitude the predictions run to, and the speed, time and distance of the managed,
// selected and expedite climb; before the climb a preselected speed instead.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"

class mcdu_a320_page_performance_climb : public mcdu_a320_performance_enroute_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_performance_climb)
public:
    mcdu_a320_page_performance_climb();
    ~mcdu_a320_page_performance_climb() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // The common refresh, then the expedite values.
    bool HasChanged() override;
    // Keys: L2 cost index, L4 PRESEL, L6 PREV PHASE or ACTIVATE APPR PHASE, R2 PRED TO, R6 NEXT PHASE.

    zvgetinput<float64> InputExpeditedModeActive{0.0};
    zvgetinput<float64> InputExpeditedTime{0.0};
    zvgetinput<float64> InputExpeditedDistance{0.0};

    control_display_field_time expedite_time;
    control_display_field_int expedite_distance;

protected:
    bool ExpediteActive() const override;
    bool ShowsSelectedLine() const override;
    void ApplyActMode(act_mode mode) override;
};
