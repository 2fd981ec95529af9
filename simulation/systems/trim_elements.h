#pragma once
// A stick mixed with a trim: force_trim adds the trim so that it shifts the centre of the travel
// while both ends stay put; input_force_trim is a message-driven stick with a trim map and a
// force-trim button that freezes the output and fades back to the live value on release.
#include "simulation/modelmanager/zvuniverse.h"

class force_trim : public zvuniverse
{
    ZV_DECLARE_TYPE(force_trim)
public:
    // Input + t * (1 - Input^2) with t = Trim * TrimFactor, limited to [-1, 1].
    float64 Output() const;

    zvgetinput<float64> Input;
    zvgetinput<float64> Trim;
    float64 TrimFactor = 1.0;
};

// One continuous state: the fade factor f from the held output towards the live value.
class input_force_trim : public zvuniverse
{
    ZV_DECLARE_TYPE(input_force_trim)
public:
    // The stick counts as centred inside this band when the button is released.
    static constexpr float64 kNeutralBand = 0.05;
    // Fade rate at least this when the stick is centred and the live value agrees with the held one.
    static constexpr float64 kFastFade = 10.0;

    input_force_trim();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    void SetInput(float64 value) { Value = value; }
    void StepInput(float64 value);
    void SetTrim(float64 value);
    void StepTrim(float64 value);
    void SetForceTrim(float64 value);

    float64 Output() const;
    float64 OutputTrim() const { return TrimValue; }
    float64 OutputForceTrim() const { return force_trim_held ? 1.0 : 0.0; }

    // The trim map over its first point_count points, and its inverse.
    float64 MapTrim(float64 trim) const;
    float64 InverseMapTrim(float64 output) const;

    zvstring Input;
    zvstring InputTrim;
    zvstring InputForceTrim;
    zvgetinput<float64> InputEnable{1.0};
    zvgetinput<float64> InputTrimMaximum{1.0};
    zvgetinput<float64> InputTrimMinimum{-1.0};
    float64 FadeInSpeed = 1.0;
    zvslist<zvvector2d> TrimMap;  // (trim value, trim output), ascending trim value
    uint32 TrimPositions = 101;
    float64 TrimSpeed = 0.1;
    float64 Value = 0.0;      // stick value V
    float64 TrimValue = 0.0;  // trim value T

    uint64 input_hash = 0;
    uint64 trim_hash = 0;
    uint64 force_trim_hash = 0;
    int64 point_count = 0;
    float64 fade = 1.0;
    bool force_trim_held = false;
    float64 held_output = 0.0;
    bool fast_fade = false;

private:
    // Minimum after maximum: T stays within what the two inputs allow now.
    void LimitTrim();
    // The live value M(T) + V faded in from the held output, limited to [-1, 1].
    float64 Blended() const;
};
