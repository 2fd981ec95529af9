/*
 * Draws the HUD from its frame values. PaintScreen checks the target scale, computes frame_values
 * once and passes that one copy to every drawer, so all symbols in a frame agree. The marker, bank
 * scale, ladder and heading scale draw about the boresight after a single translation to (256,
 * 256). The readouts draw after that translation is popped, in plain canvas units. Each drawer
 * counts the transforms it pushes, however its branches go, and pops exactly that many, so the
 * stack is level when the next drawer starts. Values that are not finite are tested before use and
 * drop symbols instead of placing them anywhere.
 */
#pragma once
// The F/A-18 HUD symbology, laid out for a 512 x 512 canvas about the boresight (256, 256), y up.
// Pitch maps to 1024 canvas units per radian.
#include "displays/display_frame.h"
#include "displays/f18/texture_animation_hud.h"
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace texture_animation_hud_layout
{
inline constexpr float32 kPerRadian = 1024;
// kPerRadian scaled to one degree (1024 × π/180 ≈ 17.872) and to five degrees (≈ 89.361). The
// climb rungs use one and the dive rungs the other, and both put rung k at the same height.
inline constexpr float32 kPerDegree = 17.87217f;
inline constexpr float32 kPerFiveDegrees = 89.36086f;
inline constexpr float32 kBankTick = 0.2617994f;       // 15 degrees
inline constexpr float32 kBankShortTick = 0.08726646f;  // 5 degrees
inline constexpr float32 kBankLimit = 0.8726646f;       // 50 degrees
inline constexpr float32 kBracketAlpha = 0.141371669411541f;  // 8.1 degrees, the bracket's centre
inline constexpr float64 kDegreesPerRadian = 57.2957795130823;
inline constexpr float32 kHeadingPerDegree = -5.36165167517947f;
inline constexpr float64 kKnotsPerMetrePerSecond = 1.94384443759918;
inline constexpr float64 kTenFeetPerMetre = 0.328083992004395;
inline constexpr float64 kTenFeetPerMinutePerMetrePerSecond = 19.6850387573242;
inline constexpr float64 kGPerMetrePerSecondSquared = 0.101936799184506;
inline constexpr float64 kRadarAltitudeLimit = 1524;  // m (5000 ft)
inline constexpr char16_t kAlpha = u'\u03B1';

// A readout counted in whole tens (feet, feet per minute) of a value in tens: the number it shows,
// or nothing when that number lies beyond what a readout shows (no number made from a clamp).
inline std::optional<int64> WholeTens(float64 tens)
{
    // Example: 1234.5 m × kTenFeetPerMetre ≈ 405.02 tens, which rounds to 405 and returns 4050.
    // Showable is asked about the final 10 × rounded, so the number actually shown is what gets
    // range-checked.
    const float64 rounded = std::round(tens);
    if (!display_frame::Showable(10 * rounded))
        return std::nullopt;
    return 10 * int64(display_frame::ToInt(rounded));
}

inline bool Finite(std::initializer_list<float32> values)
{
    // An empty list counts as finite.
    for (float32 v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

template <typename P>
void MarkerWings(P& paint)
{
    // Wings run from 6 to 18 on either side and the tail from 6 to 14 above, which leaves the
    // centre clear for DrawMarker's ring of radius 5.
    paint.Line(6, 0, 18, 0, 1.5f);
    paint.Line(-6, 0, -18, 0, 1.5f);
    paint.Line(0, 6, 0, 14, 1.5f);
}
}  // namespace texture_animation_hud_layout

template <typename P>
void texture_animation_hud::PaintScreen(P& paint)
{
    // An unusable scale returns before the frame values, the setup and the Flush, so nothing at
    // all is drawn.
    if (!hud_frame::ScaleUsable(TargetScale))
        return;
    const frame_values f = ComputeFrameValues();
    hud_frame::SetUp(paint, TargetScale, TargetPosition, TargetSize);
    // From here until the Pop, (0, 0) is the boresight. The readouts come after the Pop because
    // their coordinates are absolute.
    paint.PushTranslate(256, 256);
    DrawMarker(paint, f);
    DrawBank(paint, f);
    DrawLadder(paint, f);
    // The heading scale is drawn only at declutter levels up to 1.
    if (f.declutter <= 1)
        DrawHeadingScale(paint);
    paint.Pop();
    DrawReadouts(paint, f);
    paint.Flush();
}

// Caged ghost, marker frame and mask, the marker and the angle-of-attack bracket.
template <typename P>
void texture_animation_hud::DrawMarker(P& paint, const frame_values& f)
{
    using namespace texture_animation_hud_layout;
    // An attitude or flight path that is not a number or infinite has no marker.
    if (!Finite({f.marker_x, f.marker_y, f.roll, f.cage_offset, kPerRadian * f.pitch}))
        return;
    // The caged ghost's wings are drawn at the plain marker position before any cage transform.
    if (f.caged)
    {
        paint.PushTranslate(f.marker_x, f.marker_y);
        MarkerWings(paint);
        paint.Pop();
    }
    int32 pushed = 0;
    // Caged and fast: rotate by roll, shift cage_offset along the rotated x axis, then rotate
    // back, so the symbol is displaced in the roll direction but stays upright. That makes four
    // pushes.
    if (f.caged && f.fast)
    {
        paint.PushTranslate(f.marker_x, f.marker_y);
        paint.PushRotate(f.roll);
        paint.PushTranslate(f.cage_offset, 0);
        paint.PushRotate(-f.roll);
        pushed = 4;
    }
    else if (f.caged)
    {
        // Caged and slow: the marker sits on the boresight's vertical at −1024 × pitch. For
        // example, pitch 0.05 rad puts it 51.2 units below.
        paint.PushTranslate(0, -kPerRadian * f.pitch);
        pushed = 1;
    }
    else
    {
        paint.PushTranslate(f.marker_x, f.marker_y);
        pushed = 1;
    }
    if (f.caged)
    {
        // Hides the ladder behind the caged marker.
        paint.SetColor(mask_style.colour[0], mask_style.colour[1], mask_style.colour[2], mask_style.colour[3]);
        paint.FillRect(-30, -25, 60, 50);
        // Green is set again after the mask fill, so the ring and wings that follow are not drawn
        // in the mask colour.
        paint.SetColor(hud_frame::kGreen[0], hud_frame::kGreen[1], hud_frame::kGreen[2], hud_frame::kGreen[3]);
    }
    paint.ArcBand(0, 0, 5, 1.5f, 0, zvmath::kTwoPi32);
    MarkerWings(paint);
    // At 8.1° angle of attack the bracket is centred on the marker. Example: 0.1 rad gives (0.1 −
    // 0.1414) × −1024 ≈ 42.4 units up.
    const float32 bracket = (float32(InputAngleOfAttack.Get()) - kBracketAlpha) * -kPerRadian;
    if (InputGear.Get() > 0.5 && f.declutter == 0 && InputAirspeed.Get() > kSlowSpeed && std::isfinite(bracket))
    {
        paint.PushTranslate(0, bracket);
        paint.Line(-25, kPerDegree, -18, kPerDegree, 1.5f);
        paint.Line(-25, -kPerDegree, -18, -kPerDegree, 1.5f);
        paint.Line(-25, 0, -21.5f, 0, 1.5f);
        paint.Line(-25, kPerDegree, -25, -kPerDegree, 1.5f);
        paint.Pop();
    }
    // Pops 1 or 4, matching the branch taken. The bracket popped its own push.
    for (int32 i = 0; i < pushed; ++i)
        paint.Pop();
}

// Bank scale, bank pointer and waterline.
template <typename P>
void texture_animation_hud::DrawBank(P& paint, const frame_values& f)
{
    using namespace texture_animation_hud_layout;
    if (f.declutter <= 1)
    {
        // Seven major ticks from −45° to 45° every 15°, between radius 180 and 190 below the
        // boresight.
        for (int32 i = -3; i <= 3; ++i)
        {
            paint.PushRotate(float32(i) * kBankTick);
            paint.Line(0, -190, 0, -180, 1.5f);
            paint.Pop();
        }
        for (float32 angle : {kBankShortTick, -kBankShortTick})
        {
            paint.PushRotate(angle);
            paint.Line(0, -185, 0, -180, 1.5f);
            paint.Pop();
        }
        // The pointer is shown within ±50° of roll. Beyond that it appears only while the flasher
        // is above 0.5, held at the 50° limit by the clamp. A NaN roll fails the fabs test but
        // could pass on the flasher, so isfinite is also required.
        if ((std::fabs(f.roll) < kBankLimit || InputFlasher.Get() > 0.5) && std::isfinite(f.roll))
        {
            paint.PushRotate(std::clamp(f.roll, -kBankLimit, kBankLimit));
            const float32 pointer[] = {0, -174, 5, -164, -5, -164};
            paint.Polygon(pointer, 3, 1.5f);
            paint.Pop();
        }
    }
    // The waterline appears when the ladder is at least slightly pitch-referenced, or with gear
    // down at full declutter.
    if (f.blend > 0.01f || (InputGear.Get() > 0.5 && f.declutter == 0))
    {
        const float32 waterline[] = {-20, 0, -8, 0, -4, -7, 0, 0, 4, -7, 8, 0, 20, 0};
        paint.Polyline(waterline, 7, 1.5f);
    }
}

// The ladder between the flight-path reference (blend 0) and the pitch reference (blend 1).
template <typename P>
void texture_animation_hud::DrawLadder(P& paint, const frame_values& f)
{
    using namespace texture_animation_hud_layout;
    // keep weights the marker-relative offsets. Example: blend 0.25 moves the ladder by 0.75 of
    // the marker and ladder offsets plus 0.25 of −1024 × pitch. A NaN blend makes every term NaN,
    // so Finite fails and no ladder is drawn.
    const float32 keep = 1 - f.blend;
    // No ladder for an attitude or flight path that is not a number or infinite.
    if (!Finite({keep * f.marker_x, keep * f.marker_y, f.roll, keep * f.cage_offset,
                 keep * f.ladder_offset - f.blend * (kPerRadian * f.pitch)}))
        return;
    // The clip covers x −256 to 256 and y −165 to 182 about the boresight. pushed starts at 2 to
    // count this clip and the translate.
    paint.PushClipRect(-256, -165, 512, 347);
    paint.PushTranslate(keep * f.marker_x, keep * f.marker_y);
    int32 pushed = 2;
    // Caged, the ladder takes the same rotate, shift and rotate-back as the caged fast marker,
    // three pushes.
    if (f.caged)
    {
        paint.PushRotate(f.roll);
        paint.PushTranslate(keep * f.cage_offset, 0);
        paint.PushRotate(-f.roll);
        pushed += 3;
    }
    paint.PushRotate(f.roll);
    paint.PushTranslate(0, keep * f.ladder_offset - f.blend * (kPerRadian * f.pitch));
    pushed += 2;

    // The horizon line's half-width is 150 with gear above 0.5, else 80. A 40-unit gap is left at
    // the centre and the ends turn down 8 units.
    const float32 half = InputGear.Get() > 0.5 ? 150.0f : 80.0f;
    paint.Line(-half, 0, -20, 0, 1);
    paint.Line(20, 0, half, 0, 1);
    paint.Line(-half, 0, -half, -8, 1);
    paint.Line(half, 0, half, -8, 1);

    zvstring label;
    // Climb rungs k = 1 to 17 mark 5° to 85°, with end ticks pointing down and the label 5 × k on
    // both sides.
    for (int32 k = 1; k <= 17; ++k)
    {
        const float32 y = float32(k) * kPerFiveDegrees;
        const float32 left[] = {-60, y - 8, -60, y, -20, y};
        const float32 right[] = {60, y - 8, 60, y, 20, y};
        paint.Polyline(left, 3, 1.5f);
        paint.Polyline(right, 3, 1.5f);
        zvstring::AssignInt64(label, 5 * k, 0, 10);
        paint.TextStyled(70, y - 4, label, 16, 16, symbol_style);
        paint.TextStyled(-70, y - 4, label, 16, 18, symbol_style);
    }
    // Dive rungs for −5° to −85° are dashed: the outer 55–60 segment plus dashes at 45–50, 35–40
    // and 25–30. Their end ticks point up and they are labelled with the positive magnitude.
    for (int32 d = -5; d >= -85; d -= 5)
    {
        const float32 y = float32(d) * kPerDegree;
        const float32 left[] = {-60, y + 8, -60, y, -55, y};
        const float32 right[] = {60, y + 8, 60, y, 55, y};
        paint.Polyline(left, 3, 1.5f);
        paint.Polyline(right, 3, 1.5f);
        for (float32 x : {50.0f, 40.0f, 30.0f})
        {
            paint.Line(-x, y, -x + 5, y, 1.5f);
            paint.Line(x, y, x - 5, y, 1.5f);
        }
        zvstring::AssignInt64(label, -d, 0, 10);
        paint.TextStyled(70, y + 4, label, 16, 16, symbol_style);
        paint.TextStyled(-70, y + 4, label, 16, 18, symbol_style);
    }
    for (int32 i = 0; i < pushed; ++i)
        paint.Pop();
}

// Compass degrees with ticks every 5 and three-digit labels every 10, north labelled 000.
template <typename P>
void texture_animation_hud::DrawHeadingScale(P& paint)
{
    using namespace texture_animation_hud_layout;
    // A heading that is not a number or infinite leaves the scale without ticks and labels; whole
    // extra turns read as the same heading, within the range (-270, 90] that one turn gives.
    float64 heading = 90 - InputHeading.Get() * kDegreesPerRadian;
    // The negated test also catches NaN. Only values outside ±720 are wrapped. NaN or infinity
    // stays or becomes NaN through fmod, so the tick loop never runs, while the caret is still
    // drawn.
    if (!(std::fabs(heading) <= 720))
    {
        heading = std::fmod(heading, 360.0);
        if (heading > 90)
            heading -= 360;
        else if (heading <= -270)
            heading += 360;
    }
    // Example: heading 47.3 gives base 45, fraction 2.3 and n 45. The values are 65 down to 25;
    // 60, 50, 40 and 30 get long ticks and labels such as "060". trunc goes toward zero, so −12
    // gives base −10 and fraction −2.
    const float64 base = std::trunc(heading * 0.2) * 5;
    const float32 fraction = float32(heading - base);
    const int64 n = zvmath::TruncateInt64(base);
    zvstring label;
    for (int32 k = -20; std::isfinite(heading) && k <= 20; k += 5)
    {
        const float32 x = (float32(k) + fraction) * kHeadingPerDegree;
        int64 value = n - k;
        // Wrapped once by 360. For example, n 10 with k 20 gives −10, shown as 350.
        if (value < 0)
            value += 360;
        if (value % 10 == 0)
        {
            paint.Line(x, 45, x, 55, 1.5f);
            zvstring::AssignInt64(label, value, 3, 10);
            paint.TextStyled(x, 57, label, 14, 1, symbol_style);
        }
        else
            paint.Line(x, 45, x, 50, 1.5f);
    }
    const float32 caret[] = {-5, 40, 0, 45, 5, 40};
    paint.Polyline(caret, 3, 1.5f);
}

template <typename P>
void texture_animation_hud::DrawReadouts(P& paint, const frame_values& f)
{
    using namespace texture_animation_hud_layout;
    // Only declutter 0 draws the boxes and the Mach, g, steering and autothrottle block.
    const bool full = f.declutter == 0;
    const bool flasher = InputFlasher.Get() > 0.5;
    zvstring text;
    if (full)
    {
        const float32 box[] = {110, 241, 160, 241, 160, 262, 110, 262};
        paint.Polygon(box, 4, 1.5f);
    }
    // A value without a number in its unit (not finite, or beyond the int32 range) leaves its number
    // out; boxes and letters stay. The airspeed reads at least 48 kt.
    const float64 knots = InputAirspeed.Get() * kKnotsPerMetrePerSecond;
    // Example: 20 m/s is about 38.9 kt but reads 48.
    if (display_frame::Showable(knots))
    {
        zvstring::AssignFloat64Decimals(text, std::max(knots, 48.0), 0);
        paint.TextStyled(157, 242, text, 20, 2, symbol_style);
    }

    if (full)
    {
        const float32 box[] = {348, 241, 410, 241, 410, 262, 348, 262};
        paint.Polygon(box, 4, 1.5f);
    }
    float64 altitude = InputAltitude.Get();
    const char* letter = "";
    if (InputRadarAltitudeSelected.Get() > 0.5)
    {
        const float64 radar = InputRadarAltitude.Get();
        // Radar altitude replaces barometric below 1524 m, with "R". At or above that limit, "B"
        // shows only while the flasher is on.
        if (radar < kRadarAltitudeLimit)
        {
            altitude = radar;
            letter = "R";
        }
        else if (flasher)
            letter = "B";
    }
    if (*letter)
    {
        text = letter;
        paint.Text(423, 242, text, 20, 2);
    }
    // With the alert input at 0.5 or more, the altitude shows only while the flasher is on.
    // Example: 4050 ft splits into a large "4" and a small three-digit "050".
    if (const std::optional<int64> v = WholeTens(altitude * kTenFeetPerMetre);
        v && (InputAltitudeAlert.Get() < 0.5 || flasher))
    {
        const int64 thousands = *v / 1000;
        zvstring::AssignInt64(text, thousands, 0, 10);
        paint.TextStyled(383, 242, text, 20, 2, symbol_style);
        zvstring::AssignInt64(text, *v - 1000 * thousands, 3, 10);
        paint.TextStyled(407, 243.2f, text, 15, 2, symbol_style);
    }
    // Example: 5 m/s × 19.685 ≈ 98.4 tens, rounded to 98, reads 980.
    if (const std::optional<int64> climb = WholeTens(InputVerticalSpeed.Get() * kTenFeetPerMinutePerMetrePerSecond))
    {
        zvstring::AssignInt64(text, *climb, 0, 10);
        paint.TextStyled(407, 262, text, 15, 2, symbol_style);
    }

    // Angle of attack in degrees with one decimal, shown only when AssignDecimals succeeds. The
    // alpha letter is drawn regardless.
    if (display_frame::AssignDecimals(text, InputAngleOfAttack.Get() * 57.3, 1))
        paint.TextStyled(130, 200, text, 14, 0, symbol_style);
    text = zvstring(kAlpha);
    paint.Text(110, 200, text, 16, 0);

    // Any declutter above 0 stops after the angle of attack.
    if (!full)
        return;
    if (display_frame::AssignDecimals(text, InputMach.Get(), 2))
        paint.TextStyled(130, 180, text, 14, 0, symbol_style);
    if (display_frame::AssignDecimals(text, InputAcceleration.Get() * kGPerMetrePerSecondSquared, 1))
        paint.TextStyled(130, 160, text, 14, 0, symbol_style);
    if (display_frame::AssignDecimals(text, InputAccelerationMax.Get() * kGPerMetrePerSecondSquared, 1))
        paint.TextStyled(130, 140, text, 14, 0, symbol_style);
    text = "M";
    paint.TextStyled(110, 180, text, 14, 0, symbol_style);
    text = "G";
    paint.TextStyled(110, 160, text, 14, 0, symbol_style);

    const float64 steering = InputNoseWheelSteering.Get();
    // At 0.9 or above it reads "NWS HI". Above 0.01 and below 0.9 it reads "NWS". At 0.01 or below
    // nothing is shown.
    if (steering >= 0.9)
    {
        text = "NWS HI";
        paint.TextStyled(350, 200, text, 14, 0, symbol_style);
    }
    else if (steering > 0.01)
    {
        text = "NWS";
        paint.TextStyled(350, 200, text, 14, 0, symbol_style);
    }
    if (InputAutoThrottle.Get() > 0.5)
    {
        text = "ATC";
        paint.TextStyled(350, 180, text, 14, 0, symbol_style);
    }
}
