#pragma once
// The A320 multipurpose control display unit: a control display unit with the A320's page keys and
// slew keys, and page changes that follow the flight phase of the flight guidance.
#include "avionics/flight_management/cdu/control_display_unit.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"

class mcdu_a320 : public control_display_unit
{
    ZV_DECLARE_TYPE(mcdu_a320)
public:
    mcdu_a320();
    ~mcdu_a320() override;

    // The phase check, then the unit's screen refresh.
    void DetectEvents() override;
    // After the model was placed: any PERF page gives way to PERF TAKE OFF, then the phase logic.
    void Refresh() override;
    zvstring GetClearText() const override;
    zvstring GetDeleteText() const override;

    // Page keys; their argument is ignored.
    void Direct(float64);
    void Progress(float64);
    void Performance(float64);
    void Init(float64);
    void Data(float64);
    void FlightPlan(float64);
    void RadioNavigation(float64);
    void FuelPrediction(float64);
    void SecondFlightPlan(float64);
    void ATC(float64);
    void Menu(float64);
    void Airport(float64);

    // The automatic page change: INIT and INIT FUEL PREDICTION give way once their phase is over,
    // a PERF page on show moves forward with the phase, never back.
    void FollowFlightPhase();

    zvstring LastFlightPhase;  // the phase text last seen by the PERF key or the phase check
    zvgetinput<zvstring> InputFlightPhaseFMGC;
    zvgetinput<float64> InputFlightPhaseFWC{0.0};
};
