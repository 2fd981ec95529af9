#pragma once
// A periodic light level from a time input, for beacons and strobes. Holds no time of its own.
#include "graphics/graphics_evaluation.h"

class graphics_flasher : public graphics
{
    ZV_DECLARE_TYPE(graphics_flasher)
public:
    static constexpr float64 kMinimumPeriod = 0.001;
    static constexpr float64 kMaximumPeriod = 100000;

    void LoadResources(const zvstring& model_folder) override;
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvstringhash Function;  // hash of the wave form's name
    float64 Period = 1.0;
    float64 Phase = 0.0;
    float64 Minimum = 0.0;
    float64 Maximum = 1.0;
    zvgetinput<float64> InputTime;
    graphics_evaluation evaluation;
};
