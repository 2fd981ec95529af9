#pragma once
// A straight wing along the body's y axis as a lifting line: equal spanwise intervals (63 unless
// the description asks for fewer) whose circulation relaxes towards its local-flow value a little
// at every step. The cost of an update grows with the square of the count: a small surface takes
// as many as its span needs. The induced velocity at
// each point comes from the spanwise gradient of the circulation, so lift distribution and induced
// drag follow from the planform alone. Its geometry is given in the body frame and not scaled.
#include "simulation/modelmanager/rigidbody.h"

// Settings of the description (body frame, not scaled):
// | name         | unit | default   | range | a bad value                                         |
// |--------------|------|-----------|-------|-----------------------------------------------------|
// | R            | m    | (0, 0, 0) | any   | the centre of the span                              |
// | Z            | -    | (0, 0, 1) | any   | the wing's normal; normalised at each point         |
// | Y            | -    | (0, 1, 0) | unit  | the span axis, taken as given                       |
// | Body         | link | none      |       | none: a log line, and the wing does nothing         |
// | Span         | m    | 0         | > 0   | 0, less or NaN: a log line; the wing does nothing   |
// | Area         | m2   | 0         | >= 0  | 0 gives no force                                    |
// | ServoAileron | -    | unlinked  |       | an input kept for the description; not used         |
// | Intervals    | -    | 63        | 1..63 | outside: a log line, and 63 are taken               |
// A sample:
//     <[wing][main_wing][0]
//         <[pointer][Body][airframe]>
//         <[vector3_float64][R][0 0 0.4]>
//         <[float64][Span][10]>
//         <[float64][Area][16]>
//     >
class wing : public zvuniverse
{
    ZV_DECLARE_TYPE(wing)
public:
    static constexpr int32 kIntervals = 63;
    static constexpr int32 kPoints = kIntervals + 1;  // G[0] and G[63] are the tips

    wing();
    ~wing() override;

    void Initialise() override;
    void Update(float64 time) override;

    // Where point i (1 .. intervals - 1) lies along the body y axis.
    float64 PointY(int32 i) const;
    // A wing without body or span would divide by zero and act on nothing.
    bool Ready() const { return Body && Span > 0.0 && aircraft_link; }

    zvvector3d R;
    zvvector3d Z{0.0, 0.0, 1.0};
    zvvector3d Y{0.0, 1.0, 0.0};
    rigidbody* Body = nullptr;
    float64 Span = 0.0;
    float64 Area = 0.0;
    zvgetinput<float64> ServoAileron;
    int32 Intervals = kIntervals;

    float64 G[kPoints] = {};  // G[0] and G[intervals] are the tips

private:
    int32 intervals = kIntervals;  // Intervals as the update uses it
};
