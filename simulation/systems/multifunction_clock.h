#pragma once
// The logic of a cockpit clock with five pages (universal time, local time, flight time, stopwatch,
// count-down timer), worked by two buttons whose control messages it recognises by name.
#include "simulation/modelmanager/zvuniverse.h"

class multifunction_clock : public zvuniverse
{
    ZV_DECLARE_TYPE(multifunction_clock)
public:
    static constexpr int32 kPageCount = 5;
    enum page_number : int32
    {
        kUniversalTime,
        kLocalTime,
        kFlightTime,
        kStopwatch,
        kCountDown,
    };
    // Below this the count-down has run out.
    static constexpr float64 kTimeUp = 0.001;

    multifunction_clock();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    // Cockpit presses only: records from elements are ignored, and select wins over control.
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 Output() const;
    float64 OutputTimeUp() const { return remaining < kTimeUp ? 1.0 : 0.0; }
    float64 OutputPage() const { return float64(page); }

    // What the control button does on the current page.
    void Control();

    zvstring InputControl;
    zvstring InputSelect;
    zvgetinput<float64> InputUniversalTime;
    zvgetinput<float64> InputLocalTime;
    zvgetinput<float64> InputFlightTimeEnabled;
    float64 CountDownTime = 60.0;

    float64 flight_time = 0.0;
    float64 stopwatch = 0.0;
    float64 remaining = 60.0;
    int32 page = kUniversalTime;
    bool stopwatch_running = false;
    bool count_down_running = false;
    uint64 control_hash = 0;
    uint64 select_hash = 0;
};
