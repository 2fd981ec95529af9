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
    // L4 PRESEL, R2 PRED TO.
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Right(zvstring scratchpad) override;

    zvgetinput<float64> InputExpeditedModeActive{0.0};
    zvgetinput<float64> InputExpeditedTime{0.0};
    zvgetinput<float64> InputExpeditedDistance{0.0};

    display_menu_element_constant_text expedite_label;
    control_display_field_time expedite_time;
    control_display_field_int expedite_distance;

protected:
    bool ExpediteActive() const override;
    bool ShowsSelectedLine() const override;
    void ApplyActMode(act_mode mode) override;
};
