#pragma once
// The element behind the bezel controls of a primary flight display: it names the control
// messages of the display's controls, accepts them, and tells which map symbol groups are shown.
// The menu itself does not act on the messages yet: the symbol groups are fixed.
#include "simulation/modelmanager/zvuniverse.h"

class ifis_proline21_pfd : public zvuniverse
{
    ZV_DECLARE_TYPE(ifis_proline21_pfd)
public:
    static constexpr int32 kMessageCount = 9;
    // Appended to the element's Name, in the order of message_hashes.
    static const char* const kMessageSuffixes[kMessageCount];

    ifis_proline21_pfd();
    ~ifis_proline21_pfd() override;

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void DetectEvents() override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 OutputWaypointSymbolsActive() const { return 0.0; }
    float64 OutputVORSymbolsActive() const { return 0.0; }
    float64 OutputNDBSymbolsActive() const { return 0.0; }
    float64 OutputAiportSymbolsActive() const { return 1.0; }

    zvgetinput<float64> InputEnable{1.0};
    zvsetoutput<float64> EventElapsedTime;

    uint64 message_hashes[kMessageCount] = {};
    uint32 menu_state = 1;
    // Set when the menu's timer has elapsed; reported at the next event detection.
    bool time_elapsed = false;
};
