#include "simulation/systems/math_blocks.h"

#include "foundation/zvmath.h"

#include <cmath>

namespace zvmath_blocks
{
namespace
{
template <typename Block>
void RegisterInputOutput(zvtypeinfo& type)
{
    zvproperties<Block>(type).Variable("Input", &Block::Input).template Function<&Block::Output>("Output");
}

template <typename Block>
void RegisterWithThreshold(zvtypeinfo& type)
{
    zvproperties<Block>(type)
        .Variable("Input", &Block::Input)
        .Variable("Threshold", &Block::Threshold)
        .template Function<&Block::Output>("Output");
}

// The whole number next to s in the given direction (+1 up, -1 down). Whole numbers, and sums
// that no 64-bit integer holds (NaN too), come back unchanged.
float64 ToWhole(float64 s, float64 direction)
{
    if (!zvmath::FitsInt64(s))
        return s;
    const float64 truncated = float64(zvmath::TruncateInt64(s));
    if (truncated == s)
        return s;
    // Truncation moved toward zero: one more step when that was the wrong way.
    return direction * s > 0 ? truncated + direction : truncated;
}
}  // namespace

ZV_REGISTER_TYPE(absolute, zvuniverse, RegisterInputOutput<absolute>)
ZV_REGISTER_TYPE(ceil, zvuniverse, RegisterWithThreshold<ceil>)
ZV_REGISTER_TYPE(floor, zvuniverse, RegisterWithThreshold<floor>)
ZV_REGISTER_TYPE(inverse, zvuniverse, RegisterInputOutput<inverse>)
ZV_REGISTER_TYPE(logic_round, zvuniverse, RegisterInputOutput<logic_round>)
ZV_REGISTER_TYPE(square_root, zvuniverse, RegisterInputOutput<square_root>)
ZV_REGISTER_TYPE(constant_text, zvuniverse, RegisterInputOutput<constant_text>)

absolute::absolute() = default;
float64 absolute::Output() const { return std::fabs(Input.Get()); }

ceil::ceil() = default;
float64 ceil::Output() const { return ToWhole(Input.Get() + Threshold, 1.0); }

floor::floor() = default;
float64 floor::Output() const { return ToWhole(Input.Get() + Threshold, -1.0); }

inverse::inverse() = default;

float64 inverse::Output() const
{
    const float64 u = Input.Get();
    return u > 1e-9 || u < -1e-9 ? 1.0 / u : 0.0;
}

logic_round::logic_round() = default;
float64 logic_round::Output() const { return std::round(Input.Get()); }

square_root::square_root() = default;
float64 square_root::Output() const { return std::sqrt(std::fabs(Input.Get())); }

constant_text::constant_text() = default;
}  // namespace zvmath_blocks
