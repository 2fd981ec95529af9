#pragma once
// A piecewise-linear curve whose support points have fixed abscissae and live ordinates: each
// point's ordinate is an input read when the curve is evaluated, so other elements can reshape
// the curve while it is in use.
#include "simulation/modelmanager/zvuniverse.h"

// One support point, held by value in the Map of an adjustable_mapping.
class adjustable_vector2d : public zvuniverse
{
    ZV_DECLARE_TYPE(adjustable_vector2d)
public:
    adjustable_vector2d() = default;
    // The list moves its points when it grows: the abscissa copied, the input's source taken over.
    adjustable_vector2d(adjustable_vector2d&& other) noexcept;

    float64 Output() const { return Input.Get(); }

    float64 X = 0.0;
    zvgetinput<float64> Input{0.0};
};

class adjustable_mapping : public zvuniverse
{
    ZV_DECLARE_TYPE(adjustable_mapping)
public:
    static constexpr uint64 kReservedPoints = 16;

    adjustable_mapping();

    void Initialise() override;

    // Constant beyond the end points; 0 without points or with points out of order.
    float64 Output() const;

    zvgetinput<float64> Input{0.0};
    zvslist<adjustable_vector2d> Map;
    int64 point_count = 0;
};
