#pragma once
// One radio receiver: tuned by a frequency input, it names the navaid on that frequency, gives a
// reception strength and publishes the text of the airport communication station it hears.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class radio : public zvuniverse
{
    ZV_DECLARE_TYPE(radio)
public:
    // The receiver is powered above this enable value.
    static constexpr float64 kEnableThreshold = 0.5;
    // The identifier is refreshed only while the reception is stronger than this.
    static constexpr float64 kReceptionThreshold = 0.1;

    radio();
    ~radio() override;

    void Update(float64 time) override;
    void GetNextDiscreteState(float64* z) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 OutputStrength() const;
    zvstring OutputIdentifier() const;

    rigidbody* Body = nullptr;  // kept for the description files
    zvgetinput<float64> InputEnable{1.0};
    zvgetinput<float64> InputFrequency{0.0};

    // 1 while a station is received on the frequency, else 0.
    float64 reception_strength = 0.0;
    zvstring station_identifier;
    zvstring com_station_text;
    uint32 output_id = 0;

private:
    bool Enabled() const { return InputEnable.Get() > kEnableThreshold; }
};
