#pragma once
// The PROG page of the A320 MCDU: the flight phase in the title, the cruise, optimum and
// recommended maximum levels, the vertical deviation once the descent has begun, and the required
// and estimated navigation accuracy with HIGH or LOW. Everything comes through named inputs; the
// page holds no link to the flight management element and accepts no key.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_page.h"

class mcdu_a320_page_progress : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_progress)
public:
    mcdu_a320_page_progress();
    ~mcdu_a320_page_progress() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Title and fields from the inputs; always true.
    bool HasChanged() override;

    // "DES", "APPR" and "DONE": the VDEV line is shown and the cruise levels are not.
    bool PhaseAfterCruise() const;

    zvgetinput<zvstring> InputFlightPhaseFMGC;
    zvgetinput<float64> InputTransitionAltitude{0.0};
    zvgetinput<float64> InputCruiseAltitude{0.0};
    zvgetinput<float64> InputOptimumCruiseAltitude{0.0};
    zvgetinput<float64> InputRecommendedMaximumAltitude{0.0};
    zvgetinput<float64> InputVerticalDeviation{0.0};
    zvgetinput<float64> InputGPSPrimary{0.0};  // linked, not read
    zvgetinput<float64> InputRequiredAccuracy{0.0};
    zvgetinput<float64> InputEstimatedAccuracy{0.0};

    control_display_field_flight_level Cruise;
    control_display_field_flight_level Optimum;
    control_display_field_flight_level RecommendedMaximum;
    control_display_field_int_rounded VerticalDeviation;
    control_display_field_crs Bearing;
    control_display_field_zvfloatq Distance;
    control_display_field_text To;
    control_display_field_zvfloatq RequiredAccuracy;
    control_display_field_text AccuracyState;
    control_display_field_zvfloatq EstimatedAccuracy;
};
