#pragma once
// The PERF GO AROUND page: the characteristic speeds of a go-around and its thrust reduction,
// acceleration and engine-out acceleration altitudes; below them the previous PERF page before
// the go-around, or the approach phase activation in and after it.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_approach.h"

class mcdu_a320_page_performance_goaround : public mcdu_a320_performance_speeds_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_performance_goaround)
public:
    mcdu_a320_page_performance_goaround();
    ~mcdu_a320_page_performance_goaround() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    bool HasChanged() override;
    // Keys: L5 THR RED/ACC, L6 PREV PHASE or ACTIVATE APPR PHASE, R5 ENG OUT ACC.
    control_display_key_result ThrustReductionKey(const zvstring& scratchpad);
    control_display_key_result GoAroundPhaseKey(const zvstring& scratchpad);
    control_display_key_result EngineOutAccelerationKey(const zvstring& scratchpad);

    // Not yet reported: below every altitude a go-around can use.
    static constexpr float64 kNoAltitude = -1000.0;

    zvgetinput<float64> InputThrustReductionAltitude{kNoAltitude};
    zvgetinput<float64> InputAccelerationAltitude{kNoAltitude};
    zvgetinput<float64> InputEngineOutAccelerationAltitude{kNoAltitude};
    zvgetinput<float64> InputThrustReductionAltitudeManual{0.0};
    zvgetinput<float64> InputAccelerationAltitudeManual{0.0};
    zvgetinput<float64> InputEngineOutAccelerationAltitudeManual{0.0};

    control_display_field_int thrust_reduction;
    control_display_field_int acceleration;
    control_display_field_int engine_out_acceleration;

    zvsetoutput<float64> EventSetThrustReductionAltitude;
    zvsetoutput<float64> EventSetAccelerationAltitude;
    zvsetoutput<float64> EventSetEngineOutAccelerationAltitude;
    zvsetoutput<float64> EventResetThrustReductionAltitude;
    zvsetoutput<float64> EventResetAccelerationAltitude;
    zvsetoutput<float64> EventResetEngineOutAccelerationAltitude;
};
