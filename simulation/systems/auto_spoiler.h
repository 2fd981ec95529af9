#pragma once
// auto_spoiler: ground and flight spoiler deflections, each 0 to 1, commanded by a speedbrake lever
// that the crew moves through control messages. Armed on the ground with both thrust levers at idle
// (or in reverse) the spoilers extend by themselves; take-off thrust retracts them, a protection input
// limits the flight spoilers in the air, and the roll command adds a differential share. Two
// continuous states (g, f) and one discrete state, the automatic-extension flag.
#include "simulation/modelmanager/zvuniverse.h"

class auto_spoiler : public zvuniverse
{
    ZV_DECLARE_TYPE(auto_spoiler)
public:
    // A lever value this close to the last one received has not yet followed our own movement.
    static constexpr float64 kLeverSyncWindow = 0.1;

    auto_spoiler();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Initialise() override;
    void Refresh() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    bool BothIdle() const;
    bool Reverse() const;
    bool Fast() const;
    float64 RollShare() const;
    // The spoiler command of the lever, 0 up to twice the arming step and 1 at the end of travel.
    float64 LeverCommand() const;

    float64 OutputLever() const;
    float64 OutputArmed() const { return Armed ? 1.0 : 0.0; }
    float64 OutputAutoExtended() const { return auto_extended ? 1.0 : 0.0; }
    float64 OutputGround() const { return ground; }
    float64 OutputGroundLeft() const;
    float64 OutputGroundRight() const;
    float64 OutputFlight() const { return flight; }
    float64 OutputFlightLeft() const;
    float64 OutputFlightRight() const;

    bool ArmedIsIndependent = false;
    bool ActuatedLever = false;
    bool Armed = false;
    zvstring InputSpoiler;
    zvstring InputArmed;
    float64 Step = 0.01;
    zvgetinput<float64> InputAileron;
    float64 AileronDeadzone = 0.0;
    float64 AileronToSpoiler = 1.0;
    zvgetinput<float64> InputThrottle1;
    zvgetinput<float64> InputThrottle2;
    float64 ThresholdIdle = 0.01;
    float64 ThresholdTOGA = 1.01;
    zvgetinput<float64> InputReverser1;
    zvgetinput<float64> InputReverser2;
    float64 ThresholdReverse = 0.01;
    zvgetinput<float64> InputOnGround;
    zvgetinput<float64> InputGroundSpeed;
    float64 ThresholdGroundSpeed = 0.0;
    zvgetinput<float64> InputProtection;
    float64 OutputSpeedGround = 2.0;
    float64 OutputSpeedFlight = 2.0;

    float64 lever = 0.0;              // L
    float64 last_lever_value = -1.0;  // the last lever value accepted from a message
    bool lever_sync = false;          // the element moved the lever; the hardware has yet to follow
    bool auto_extended = false;
    uint64 spoiler_hash = 0;
    uint64 armed_hash = 0;
    float64 ground = 0.0;  // g
    float64 flight = 0.0;  // f

private:
    void ToggleArmed();
    void StepLever(float64 value);
    void SetLever(float64 value);
    void Disarm();
};
