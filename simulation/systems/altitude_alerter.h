#pragma once
// altitude_alerter: the altitude alert of an airliner. Approaching the selected altitude without
// having captured it gives the approach alert (state 1); once captured (armed), leaving the inner
// band gives the deviation alert (state 2). A countdown, the one continuous state, times the aural
// warning. Glide-slope and final-approach modes and the inhibit input silence it. Discrete states:
// alert state, armed.
#include "simulation/modelmanager/zvuniverse.h"

class altitude_alerter : public zvuniverse
{
    ZV_DECLARE_TYPE(altitude_alerter)
public:
    altitude_alerter();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Refresh() override;

    void Set(float64 value);
    void Reset(float64);
    void Cancel(float64 value) { Reset(value); }
    void Trigger(float64 value) { Set(value > 1.5 ? 2.0 : 1.0); }

    // True in the glide-slope and final-approach modes and while the inhibit input is on.
    bool Inhibited() const;
    // One evaluation of the alert logic.
    void Logic();
    // Takes the selected altitude as the captured one.
    void Capture();

    float64 Output() const { return float64(state); }
    float64 OutputAuralWarning() const { return countdown > 0.0 ? 1.0 : 0.0; }

    bool KeepContineousWarning = false;
    bool WarningWithAutopilot = true;
    float64 MinimumDelta = 91.44;   // 300 ft
    float64 MaximumDelta = 304.8;   // 1000 ft
    float64 WarningTimeShort = 1.5;
    float64 WarningTimeLong = 1e9;  // sounds until something clears it
    zvgetinput<float64> InputAltitude;
    zvgetinput<float64> InputSelectedAltitude;
    zvgetinput<float64> InputAutopilotActive;  // accepted and linked, read by nothing
    zvgetinput<float64> InputInhibit;
    zvgetinput<zvstring> InputVerticalMode;

    float64 countdown = 0.0;
    int32 state = 0;  // 0 none, 1 approaching, 2 deviation
    bool armed = false;
    float64 captured_selected_altitude = 0.0;
};
