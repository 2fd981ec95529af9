#pragma once
// Small radio-panel equipment with logic of its own: the auto-tuning that copies the navigation
// object's proposed frequencies and courses into the radios, a one-button stopwatch, and the
// transponder with its active and standby squawk codes of four octal digits.
#include "simulation/modelmanager/zvuniverse.h"

// Offers the NAV, ADF and ILS proposals in turn, one group every ten calls of a 33-call cycle.
class autotuning : public zvuniverse
{
    ZV_DECLARE_TYPE(autotuning)
public:
    static constexpr uint32 kCycleEnd = 32;
    static constexpr uint32 kNavCall = 0;
    static constexpr uint32 kAdfCall = 10;
    static constexpr uint32 kIlsCall = 20;

    autotuning();

    void DetectEvents() override;

    float64 OutputILS() const { return ILS; }
    float64 OutputNAV1() const { return NAV1; }
    float64 OutputNAV2() const { return NAV2; }
    float64 OutputADF1() const { return ADF1; }
    float64 OutputADF2() const { return ADF2; }
    float64 OutputILSCourse() const { return ILSCourse; }
    float64 OutputNAV1Course() const { return NAV1Course; }
    float64 OutputNAV2Course() const { return NAV2Course; }

    zvgetinput<float64> InputEnable{1.0};  // accepted from descriptions; tuning is never gated
    zvsetoutput<float64> EventSetILS;
    zvsetoutput<float64> EventSetNAV1;
    zvsetoutput<float64> EventSetNAV2;
    zvsetoutput<float64> EventSetADF1;
    zvsetoutput<float64> EventSetADF2;
    zvsetoutput<float64> EventSetILSCourse;
    zvsetoutput<float64> EventSetNAV1Course;
    zvsetoutput<float64> EventSetNAV2Course;
    uint32 FrameCounter = 0;
    float64 ILS = 0.0;
    float64 NAV1 = 0.0;
    float64 NAV2 = 0.0;
    float64 ADF1 = 0.0;
    float64 ADF2 = 0.0;
    float64 ILSCourse = 0.0;
    float64 NAV1Course = 0.0;
    float64 NAV2Course = 0.0;
};

// One button cycles start, stop and clear; the elapsed time is integrated as a state.
class stopwatch : public zvuniverse
{
    ZV_DECLARE_TYPE(stopwatch)
public:
    stopwatch();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;

    void Trigger(float64);
    void Reset(float64);
    float64 Output() const { return ElapsedTime; }
    float64 OutputRunning() const { return Running ? 1.0 : 0.0; }

    bool Running = false;
    zvgetinput<float64> InputEnabled;  // accepted from descriptions; the button always works
    float64 ElapsedTime = 0.0;
};

// Codes are whole numbers whose four decimal digits are each meant to be 0 .. 7. An entry runs
// from the thousands digit (cursor 3) to the ones digit (cursor 0); cursor -1 means no entry, 4
// an entry about to start. A finished entry goes live when its time-out runs out, an unfinished
// one is dropped.
class transponder : public zvuniverse
{
    ZV_DECLARE_TYPE(transponder)
public:
    static constexpr int32 kNoEntry = -1;
    static constexpr int32 kEntryStart = 4;
    static constexpr float64 kEntryTimeout = 10.0;
    static constexpr float64 kDirectTimeout = 1.0;
    static constexpr float64 kIdle = 10000.0;
    static constexpr float64 kVfrNorthAmerica = 1200.0;
    static constexpr float64 kVfrElsewhere = 7000.0;

    transponder();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void DetectEvents() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 OutputActive() const { return Active; }
    float64 OutputStandby() const { return Standby; }
    float64 OutputCursor() const { return float64(Cursor); }
    void Activate(float64) { Active = Standby; }
    // Steps the digit that the size of v picks (|v| above 900, 90, 9: thousands, hundreds,
    // tens; else ones), up when v > 0.5, else down.
    void Step(float64 v);

    float64 Active = 7000.0;
    float64 Standby = 7000.0;
    zvgetinput<float64> InputEnable{1.0};
    int32 Cursor = kNoEntry;
    float64 EntryTimer = 0.0;
    uint64 code_hash;
    uint64 digit_hash;
    uint64 cursor_hash;
    uint64 edit_hash;
    uint64 vfr_hash;

private:
    void StepDigit(int32 position, bool up);
    void TypeDigit(float64 v);
    void SetRegionalVfrCode();
};
