#pragma once
// The PERF TAKE OFF page: V1, VR and V2 with the flap, slat and clean speeds, the take-off shift,
// flap setting and trim, the flexible temperature and the transition, thrust reduction,
// acceleration and engine-out acceleration altitudes. Entered before take-off only; from then on
// a read-only record, except for the transition altitude.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"

#include <optional>

class mcdu_a320_page_performance_takeoff : public mcdu_a320_performance_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_performance_takeoff)
public:
    mcdu_a320_page_performance_takeoff();
    ~mcdu_a320_page_performance_takeoff() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Takes over the inputs and the title; reports a change every time.
    bool HasChanged() override;
    // Keys: L1 to L3 V-speeds, L4 TRANS ALT, L5 THR RED/ACC.
    control_display_key_result V1Key(const zvstring& scratchpad);
    control_display_key_result VRKey(const zvstring& scratchpad);
    control_display_key_result V2Key(const zvstring& scratchpad);
    control_display_key_result TransitionAltitudeKey(const zvstring& scratchpad);
    control_display_key_result ThrustReductionKey(const zvstring& scratchpad);
    // R2 TO SHIFT, R3 FLAPS/THS, R4 FLEX TO TEMP, R5 ENG OUT ACC, R6 NEXT PHASE.
    control_display_key_result TakeoffShiftKey(const zvstring& scratchpad);
    control_display_key_result FlapsKey(const zvstring& scratchpad);
    control_display_key_result FlexibleTemperatureKey(const zvstring& scratchpad);
    control_display_key_result EngineOutAccelerationKey(const zvstring& scratchpad);

    // Every phase but "PRE" counts as after take-off.
    bool Started() const { return !InEarlierPhase(); }

    zvgetinput<float64> InputV1{0.0};
    zvgetinput<float64> InputV2{0.0};
    zvgetinput<float64> InputVR{0.0};
    zvgetinput<float64> InputVFlapRetraction{0.0};
    zvgetinput<float64> InputVSlatRetraction{0.0};
    zvgetinput<float64> InputVClean{0.0};
    zvgetinput<float64> InputTakeoffDataUplinkAvailable{0.0};
    zvgetinput<zvstring> InputRunwayIdentifier;
    zvgetinput<float64> InputTakeOffShift{0.0};
    zvgetinput<float64> InputTakeOffFlaps{0.0};
    zvgetinput<float64> InputTakeOffTrim{-1.0};
    zvgetinput<float64> InputTakeOffDerate{-1.0};  // linked, not used
    zvgetinput<float64> InputFlexibleTemperature{0.0};
    zvgetinput<float64> InputTransitionAltitude{-1000.0};
    zvgetinput<float64> InputAccelerationAltitude{-1000.0};
    zvgetinput<float64> InputThrustReductionAltitude{-1000.0};
    zvgetinput<float64> InputEngineOutAccelerationAltitude{-1000.0};
    zvgetinput<float64> InputTransitionAltitudeManual{0.0};
    zvgetinput<float64> InputAccelerationAltitudeManual{0.0};
    zvgetinput<float64> InputThrustReductionAltitudeManual{0.0};
    zvgetinput<float64> InputEngineOutAccelerationAltitudeManual{0.0};

    control_display_field_text runway;
    control_display_field_int v1;
    control_display_field_int vr;
    control_display_field_int v2;
    control_display_field_int flap_retraction;
    control_display_field_int slat_retraction;
    control_display_field_int clean;
    control_display_field_int takeoff_shift;
    control_display_field_int flaps;
    control_display_field_trim trim;
    control_display_field_int flexible_temperature;
    control_display_field_int transition_altitude;
    control_display_field_int thrust_reduction;
    control_display_field_int acceleration;
    control_display_field_int engine_out_acceleration;

    zvsetoutput<float64> EventSetV1;
    zvsetoutput<float64> EventSetVR;
    zvsetoutput<float64> EventSetV2;
    zvsetoutput<float64> EventClearV1;
    zvsetoutput<float64> EventClearVR;
    zvsetoutput<float64> EventClearV2;
    zvsetoutput<float64> EventSetTakeOffFlaps;
    zvsetoutput<float64> EventSetTakeOffTrim;
    zvsetoutput<float64> EventSetTakeoffShift;
    zvsetoutput<float64> EventSetFlexibleTemperature;
    zvsetoutput<float64> EventSetDeratedTakeoff;  // linked, never fired
    zvsetoutput<float64> EventSetTransitionAltitude;
    zvsetoutput<float64> EventSetThrustReductionAltitude;
    zvsetoutput<float64> EventSetAccelerationAltitude;
    zvsetoutput<float64> EventSetEngineOutAccelerationAltitude;
    zvsetoutput<float64> EventResetTransitionAltitude;
    zvsetoutput<float64> EventResetThrustReductionAltitude;
    zvsetoutput<float64> EventResetAccelerationAltitude;
    zvsetoutput<float64> EventResetEngineOutAccelerationAltitude;

    // Accepted entries in held units, lowest and highest: 50 to 200 knots, 0 to 39000 ft.
    zvvector2d V1Range;
    zvvector2d VRRange;
    zvvector2d V2Range;
    zvvector2d TransitionAltitudeRange;
    zvvector2d TakeOffShiftRange;

private:
    // What an entry key answers before looking at the entry: "NOT ALLOWED" while its field is
    // read-only, then nothing for an empty scratchpad.
    static std::optional<control_display_key_result> Gate(const display_menu_element_value& field,
                                                          const zvstring& scratchpad);
    control_display_key_result SpeedKey(const zvstring& scratchpad, const char* suggestion, const zvvector2d& range,
                                        zvsetoutput<float64>& set, zvsetoutput<float64>& clear);
    // A single entry checked against a range before its output fires.
    static control_display_key_result RangedEntry(const control_display_key_result& entry, const zvvector2d& range,
                                                  zvsetoutput<float64>& output);
};
