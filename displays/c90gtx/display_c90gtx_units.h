#pragma once
// The conventions every C90GTx screen shares: compass degrees from mathematical angles, the unit
// factors, and readouts as texts. Arithmetic is single precision, like the state: the boundaries
// the screens test (2500 ft of radio altitude from 762 m) fall where float32 puts them.
#include "displays/c90gtx/display_c90gtx_palette.h"
#include "displays/display_frame.h"
#include "foundation/zvstring.h"
#include "paint/display_draw.h"

#include <cmath>
#include <initializer_list>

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
// trunc(v / 360), so that exactly 360 stays 360. NaN stays NaN.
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

// Whether a readout of degrees turned from the angle (degrees = (offset - angle) x 57.3, before
// any wrap, in double) may show a number: wrapping a huge angle into one turn would make up a
// direction no sensor gave.
inline bool ShowableDegrees(float32 angle, float32 offset = kFivePiHalves)
{
    return display_frame::Showable((float64(offset) - float64(angle)) * float64(kDegreesPerRadian));
}

// An input in a readout's unit, in double and as it came: the readout's rule, not a clamp, decides
// whether it has a number.
inline float64 InUnit(float32 value, float32 factor) { return float64(value) * float64(factor); }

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

// Label in white at x, the value in green right after its measured width, both at y 0 of the
// current frame, size 26.1 (the status bar and the air data bar); an empty value is not drawn.
template <typename P>
void Labelled(P& paint, float32 x, const zvstring& label, const zvstring& value)
{
    constexpr float32 kSize = 26.1f;
    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(x, 0, label, kSize, 0);
    float32 w = 0, h = 0;
    paint.TextSize(label, kSize, w, h);
    display_draw::SetColour(paint, c90gtx_green);
    TextIfAny(paint, x + w, 0, value, kSize, 0);
}

// A temperature in kelvin as whole degrees Celsius followed by " °C"; empty without a value.
inline void Celsius(zvstring& text, float32 kelvin)
{
    if (display_frame::AssignReadout(text, kelvin - kZeroCelsius, 0, kelvin))
        AppendDegreesCelsius(text);
}

// hh:mm of two whole numbers appended to the text; nothing unless both have a value.
inline void AppendClock(zvstring& text, float32 hours, float32 minutes)
{
    zvstring hh, mm;
    if (!display_frame::AssignReadout(hh, hours, 2) || !display_frame::AssignReadout(mm, minutes, 2))
        return;
    text += hh;
    text.AppendChar(u':');
    text += mm;
}

// A huge input held to +-limit, so that the arithmetic that places needles, pointers and tapes
// stays finite and its integers in range; never for a readout, which would print the limit. An
// input that is not finite stays as it is: it has no value to show, and the callers leave its
// element out.
inline float32 Sane(float32 value, float32 limit)
{
    if (!std::isfinite(value))
        return value;
    return value < -limit ? -limit : (value > limit ? limit : value);
}

// Whether an element placed, turned or scaled by these inputs can be drawn: each has a value.
inline bool Known(std::initializer_list<float32> inputs)
{
    for (const float32 input : inputs)
        if (!std::isfinite(input))
            return false;
    return true;
}

// A receiver's signal strength above the threshold; one without a value is no signal.
inline bool Signal(float32 strength, float32 threshold) { return std::isfinite(strength) && strength > threshold; }

// Limit of angles that only turn things: any real angle passes.
inline constexpr float32 kAngleLimit = 1e6f;

// A value held to low..high, NaN to low (the callers leave out what has no value).
inline float32 Limit(float32 value, float32 low, float32 high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}
}  // namespace c90gtx
