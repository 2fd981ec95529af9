#pragma once
// The conventions every C90GTx screen shares: compass degrees from mathematical angles, the unit
// factors, and integers as texts. Arithmetic is single precision, like the state: the boundaries
// the screens test (2500 ft of radio altitude from 762 m) fall where float32 puts them.
#include "displays/display_frame.h"
#include "foundation/zvstring.h"

#include <cmath>

namespace c90gtx
{
// 5 pi / 2 and the degree factor 57.3 (not 180 / pi) as the compass is laid out with them.
inline constexpr float32 kFivePiHalves = 7.853982f;
inline constexpr float32 kDegreesPerRadian = 57.3f;
// One degree in radians for the marks of scales laid out in degrees (pi / 180, rounded).
inline constexpr float32 kRadiansPerDegree = 0.017452007f;

inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;
inline constexpr float32 kFeetPerMetre = 3.28084f;
// Feet per minute: 1.9685038 x 100 per m/s, and a quarter of that over 1000 (196.85 / 4000) for
// the vertical speed scale, whose full deflection is 4000 ft/min.
inline constexpr float32 kHundredFeetPerMinutePerMetrePerSecond = 1.9685038f;
inline constexpr float32 kVerticalSpeedScalePerMetrePerSecond = 0.049212597f;
inline constexpr float32 kNauticalMilesPerMetre = 5.3996e-4f;
inline constexpr float32 kInchesOfMercuryPerPascal = 2.953e-4f;
inline constexpr float32 kMegahertzPerHertz = 1e-6f;
inline constexpr float32 kKilohertzPerHertz = 0.001f;
inline constexpr float32 kZeroCelsius = 273.15f;
inline constexpr float32 kPoundsPerHourPerKilogramPerSecond = 7936.6416f;
inline constexpr float32 kPsiPerPascal = 0.00014504f;
inline constexpr float32 kFootPoundsPerNewtonMetre = 0.7374631f;
inline constexpr float32 kRpmPerRadianPerSecond = 9.549297f;

// The compass value of a mathematical angle, (5 pi / 2 - angle) x 57.3, not wrapped.
inline float32 CompassDegrees(float32 angle) { return (kFivePiHalves - angle) * kDegreesPerRadian; }

// Into 0..360 by whole turns: below 0 gains trunc((360 - v) / 360) turns, above 360 loses
// trunc(v / 360), so that exactly 360 stays 360. NaN stays NaN (texts of it show 0).
inline float32 WrapDegrees(float32 value)
{
    if (value < 0)
        return value + std::trunc((360 - value) / 360) * 360;
    if (value > 360)
        return value - std::trunc(value / 360) * 360;
    return value;
}

// A compass value as the readouts show it: one turn less from 360 on.
inline float32 CompassReadout(float32 angle)
{
    const float32 degrees = CompassDegrees(angle);
    return degrees >= 360 ? degrees - 360 : degrees;
}

// The integer of a value toward zero (NaN 0, saturating), as every readout truncates.
inline int32 Truncate(float64 value) { return display_frame::ToInt(value); }

// The value truncated toward zero in base 10 with leading zeros up to the width (0: none; a '-'
// counts toward the width). The text keeps its own storage: no allocation for numbers.
inline void AssignInteger(zvstring& text, float64 value, int32 width = 0)
{
    zvstring::AssignInt64(text, Truncate(value), width, 10);
}

// A converted value (a unit factor applied, kelvin less 273.15) as its readout shows it: truncated
// toward zero, an exact input showing its exact value (250 kt from its m/s, not 249).
inline void AssignReadout(zvstring& text, float64 value, int32 width = 0)
{
    zvstring::AssignInt64(text, display_frame::ReadoutInt(value), width, 10);
}

// " °C" after a temperature: the degree sign is the one code unit 0xB0.
inline void AppendDegreesCelsius(zvstring& text)
{
    text.AppendChar(u' ');
    text.AppendChar(char16_t(0xB0));
    text.AppendChar(u'C');
}

// A text that shows nothing when empty (no draw call for it).
template <typename P>
void TextIfAny(P& paint, float32 x, float32 y, const zvstring& text, float32 size, int32 alignment)
{
    if (!text.IsEmpty())
        paint.Text(x, y, text, size, alignment);
}

// An input that is no number shows as 0; a huge one is held to +-limit, so that the arithmetic
// after it stays finite and its integers in range.
inline float32 Sane(float32 value, float32 limit)
{
    if (!std::isfinite(value))
        return 0;
    return value < -limit ? -limit : (value > limit ? limit : value);
}

// Limit of angles that only turn things: any real angle passes.
inline constexpr float32 kAngleLimit = 1e6f;

// A value held to low..high, NaN to low (a reading that is no number shows at the low end).
inline float32 Limit(float32 value, float32 low, float32 high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}
}  // namespace c90gtx
