/*
 * Four node types that turn an input into readout values: decimal digits, drum angles, clock parts
 * and a list position. Each output runs its computation through the node's evaluation guard, so a
 * link cycle back into the same node gives a default instead of endless recursion. Places 0 to 4
 * index the two tables, from the ones digit up to the ten-thousands digit.
 */
#include "graphics/graphics_digits.h"

#include "foundation/zvmath.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float64 kPlaceScale[5] = {1, 0.1, 0.01, 0.001, 0.0001};
constexpr int32 kPlaceDivisor[5] = {1, 10, 100, 1000, 10000};

// Values inside ±dead_band count as zero; for example 5e-7 with a band of 1e-6 gives 0.
float64 SignOf(float64 v, float64 dead_band)
{
    return v > dead_band ? 1.0 : (v < -dead_band ? -1.0 : 0.0);
}
}  // namespace

// ---- graphics_digits -----------------------------------------------------------------------------

void graphics_digits::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_digits>(type)
        .Variable("Input", &graphics_digits::Input)
        .Function<&graphics_digits::Output1>("Output1")
        .Function<&graphics_digits::Output10>("Output10")
        .Function<&graphics_digits::Output100>("Output100")
        .Function<&graphics_digits::Output1000>("Output1000")
        .Function<&graphics_digits::Output10000>("Output10000")
        .Function<&graphics_digits::OutputSign>("OutputSign");
}
ZV_REGISTER_TYPE(graphics_digits, graphics, graphics_digits::RegisterProperties)

float64 graphics_digits::Digit(int32 place)
{
    return evaluation.Evaluate<float64>(*this, [&] {
        // The magnitude is rounded half up. For -47.6 that gives 48, so Output1 is 8, Output10 is
        // 4 and Output100 is 0.
        const int32 d = zvmath::TruncateInt32(std::fabs(Input.Get()) + 0.5);
        return float64(d / kPlaceDivisor[place] % 10);
    });
}

float64 graphics_digits::OutputSign()
{
    return evaluation.Evaluate<float64>(*this, [this] { return SignOf(Input.Get(), 1e-6); });
}

// ---- graphics_drum_gauge -------------------------------------------------------------------------

void graphics_drum_gauge::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_drum_gauge>(type)
        .Variable("Input", &graphics_drum_gauge::Input)
        .Variable("InputEnable", &graphics_drum_gauge::InputEnable)
        .Variable("Scaling", &graphics_drum_gauge::Scaling)
        .Function<&graphics_drum_gauge::Output1>("Output1")
        .Function<&graphics_drum_gauge::Output10>("Output10")
        .Function<&graphics_drum_gauge::Output100>("Output100")
        .Function<&graphics_drum_gauge::Output1000>("Output1000")
        .Function<&graphics_drum_gauge::Output10000>("Output10000")
        .Function<&graphics_drum_gauge::OutputSign>("OutputSign");
}
ZV_REGISTER_TYPE(graphics_drum_gauge, graphics, graphics_drum_gauge::RegisterProperties)

float64 graphics_drum_gauge::Drum(int32 place)
{
    return evaluation.Evaluate<float64>(*this, [&] {
        // One digit step is 2π / 10 × 0.93, about 0.584 radians, so the 9 sits near 5.26 radians.
        const float64 step = 2 * std::numbers::pi / 10 * kDrumFactor;
        // A disabled counter parks every drum one step past the 9.
        if (!(InputEnable.Get() > 0.5))
            return 10 * step;
        const float64 v = std::fabs(Input.Get() * Scaling);
        const float64 scale = kPlaceScale[place];
        // Adding 0.5 × scale rounds v before taking the place's digit. For v = 1234.6, the ones
        // drum sees 1235.1 and gives 5, the tens drum sees 123.51 and gives 3, and the ones drum
        // turns 5 × 0.584 ≈ 2.92 radians.
        const int32 digit = zvmath::TruncateInt32(v * scale + 0.5 * scale) % 10;
        return digit * step;
    });
}

float64 graphics_drum_gauge::OutputSign()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        if (!(InputEnable.Get() > 0.5))
            return 0.0;
        return SignOf(Input.Get(), 0.001);
    });
}

// ---- graphics_sec_to_hms -------------------------------------------------------------------------

void graphics_sec_to_hms::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_sec_to_hms>(type)
        .Variable("Input", &graphics_sec_to_hms::Input)
        .Function<&graphics_sec_to_hms::Hours>("Hours")
        .Function<&graphics_sec_to_hms::Hours12>("Hours12")
        .Function<&graphics_sec_to_hms::Hours24>("Hours24")
        .Function<&graphics_sec_to_hms::Minutes>("Minutes")
        .Function<&graphics_sec_to_hms::Minutes60>("Minutes60")
        .Function<&graphics_sec_to_hms::Seconds60>("Seconds60");
}
ZV_REGISTER_TYPE(graphics_sec_to_hms, graphics, graphics_sec_to_hms::RegisterProperties)

float64 graphics_sec_to_hms::Part(int32 unit, int32 modulus)
{
    return evaluation.Evaluate<float64>(*this, [&] {
        // Both the truncation and the integer division go toward zero. 3725.9 gives Hours 1,
        // Minutes 62, Minutes60 2 and Seconds60 5, while -3725 gives Seconds60 -5.
        const int32 quotient = zvmath::TruncateInt32(Input.Get()) / unit;
        return float64(modulus ? quotient % modulus : quotient);
    });
}

// ---- graphics_text_index -------------------------------------------------------------------------

void graphics_text_index::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_text_index>(type)
        .Variable("Input", &graphics_text_index::Input)
        .List("Map", &graphics_text_index::Map)
        .Function<&graphics_text_index::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_text_index, graphics, graphics_text_index::RegisterProperties)

float64 graphics_text_index::Output()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        const zvstring text = Input.Get();
        // The first match wins, so a duplicated text gives its earliest index. A miss cannot be
        // told apart from a match on entry 0.
        for (int64 i = 0; i < Map.count; ++i)
            if (Map[i] == text)
                return float64(i);
        return 0.0;
    });
}
