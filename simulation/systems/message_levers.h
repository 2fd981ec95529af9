#pragma once
// input_lever2: a lever moved by control messages under two names, one per side of its travel.
// Steps and sets move it at once; a continuous raw value first has to meet the lever (synchronise),
// then moves it relatively near where a step left it, or proportionally so that lever and raw
// value reach the end of the side's range together.
#include "simulation/modelmanager/zvuniverse.h"

class input_lever2 : public zvuniverse
{
    ZV_DECLARE_TYPE(input_lever2)
public:
    struct side_state
    {
        uint64 hash = 0;
        float64 fine_step = 0.005;  // factor of speed-motion records
        float64 previous = 0.0;     // last raw value P
        float64 anchor = 0.0;       // raw value when a step or a set last moved the lever
        bool synchronised = false;
        bool blocked = false;  // a prepared record of this side came in the current batch
        bool moved = false;
    };

    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 Output() const { return Value; }
    float64 Output0() const;
    float64 Output1() const;
    void Set(float64 value);
    void Step(float64 value);
    void Step0(float64 value);
    void Step1(float64 value);

    // A step of one side that never carries the value across that side's inner end.
    void SideStep(int side, float64 dx);
    // The value set within the side's range, then within Range.
    void DirectSet(int side, float64 x);
    // A scaled raw value of one side.
    void ApplyRawValue(int side, float64 x);

    float64 Value = 0.0;
    zvstring Input0;
    zvstring Input1;
    zvvector2d Range{-1.0, 1.0};
    zvvector2d Range0{0.0, 1.0};
    zvvector2d Range1{-1.0, 0.0};
    float64 StepSize0 = 1.0;
    float64 StepSize1 = -1.0;

    side_state sides[2];

private:
    const zvvector2d& SideRange(int side) const { return side == 0 ? Range0 : Range1; }
};
