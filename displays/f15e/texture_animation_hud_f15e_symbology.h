#pragma once
// The F-15E HUD symbology on a 512 x 512 canvas about the boresight (256, 255), y up. The ladder
// takes 1000 canvas units per radian of pitch, the flight path marker 1024 per unit of direction.
#include "displays/display_frame.h"
#include "displays/f15e/texture_animation_hud_f15e.h"
#include "foundation/zvmath.h"

#include <cmath>
#include <optional>

namespace texture_animation_hud_f15e_layout
{
inline constexpr float32 kCentreX = 256;
inline constexpr float32 kCentreY = 255;
inline constexpr float32 kPerRadian = 1000;
inline constexpr float32 kPerDegree = 17.45329f;
inline constexpr float32 kMarkerPerUnit = 1024;
inline constexpr float32 kBankTick = 0.2617994f;     // 15 degrees
inline constexpr float32 kBankShortTick = 0.017453292f;  // 1 degree
inline constexpr float64 kDegreesPerRadian = 57.2957795130823;
inline constexpr float32 kHeadingPerDegree = -5.36165146212658f;
inline constexpr float32 kHeadingLeft = -85.78642f;
inline constexpr float32 kHeadingRight = 96.50973f;
inline constexpr float64 kKnotsPerMetrePerSecond = 1.9438444924406046;
inline constexpr float64 kTenFeetPerMetre = 0.328083989501312;
inline constexpr float64 kRadarFeetPerMetre = 3.28083;
inline constexpr float64 kFeetPerMetre = 3.28083989501312;
inline constexpr float64 kBarometricFeetPerMetre = 3.280839895013123;
inline constexpr float64 kGPerMetrePerSecondSquared = 0.1019367991845056;
inline constexpr int32 kRadarScaleLimit = 2500;  // ft
inline constexpr float32 kRadarFeetPerUnit = 0.34f;
// Radio altitudes are taken within 10 km either way: far beyond the scale, and the integers formed
// from them stay far from overflow.
inline constexpr float64 kRadarLimit = 10000;
inline constexpr char16_t kAlpha = u'\u03B1';
}  // namespace texture_animation_hud_f15e_layout

template <typename P>
void texture_animation_hud_f15e::PaintScreen(P& paint)
{
    using namespace texture_animation_hud_f15e_layout;
    if (!hud_frame::ScaleUsable(TargetScale))
        return;
    hud_frame::SetUp(paint, TargetScale, TargetPosition, TargetSize);
    paint.SetGradientLine(0, 100, 0, 350, ladder_style);
    paint.PushTranslate(kCentreX, kCentreY);
    const float32 waterline[] = {-20, 0, -8, 0, -4, -7, 0, 0, 4, -7, 8, 0, 20, 0};
    paint.Polyline(waterline, 7, 1.5f);
    for (int32 i = -3; i <= 3; ++i)
    {
        paint.PushRotate(float32(i) * kBankTick);
        paint.Line(0, -190, 0, -180, 1.5f);
        paint.Pop();
    }
    for (int32 j = -10; j <= 10; j += 5)
    {
        paint.PushRotate(float32(j) * kBankShortTick);
        paint.Line(0, -185, 0, -180, 1.5f);
        paint.Pop();
    }
    DrawLadder(paint);
    DrawMarker(paint);
    DrawHeadingScale(paint);
    paint.Pop();
    DrawReadouts(paint);
    paint.Flush();
}

// Bank pointer, horizon and bars, turned by the bank (not wrapped) inside the ladder's clip.
template <typename P>
void texture_animation_hud_f15e::DrawLadder(P& paint)
{
    using namespace texture_animation_hud_f15e_layout;
    // A bank that is not a number or infinite leaves out everything turned by it, a pitch the
    // horizon and bars.
    const float32 bank = float32(InputBankAngle.Get());
    const float32 pitch_offset = float32(InputPitchAngle.Get()) * -kPerRadian;
    if (!std::isfinite(bank))
        return;
    paint.PushClipRect(-130, -180, 260, 300);
    paint.PushRotate(bank);
    const float32 pointer[] = {0, -178, 5, -170, -5, -170};
    paint.Polygon(pointer, 3, 1.5f);
    if (!std::isfinite(pitch_offset))
    {
        paint.Pop();
        paint.Pop();
        return;
    }
    paint.PushTranslate(0, pitch_offset);
    paint.LineStyled(-50, 0, -10, 0, 1, ladder_style);
    paint.LineStyled(10, 0, 50, 0, 1, ladder_style);
    zvstring label;
    for (int32 a = 5; a <= 85; a += 5)
    {
        const float32 y = float32(a) * kPerDegree;
        const float32 left[] = {-40, y - 8, -40, y, -10, y};
        const float32 right[] = {40, y - 8, 40, y, 10, y};
        paint.PolylineStyled(left, 3, 1.5f, ladder_style);
        paint.PolylineStyled(right, 3, 1.5f, ladder_style);
        zvstring::AssignInt64(label, a, 0, 10);
        paint.TextStyled(50, y - 4, label, 16, 16, ladder_style);
        paint.TextStyled(-50, y - 4, label, 16, 18, ladder_style);
    }
    for (int32 a = -5; a >= -85; a -= 5)
    {
        const float32 y = float32(a) * kPerDegree;
        const float32 left[] = {-40, y + 8, -40, y};
        const float32 right[] = {40, y + 8, 40, y};
        paint.PolylineStyled(left, 2, 1.5f, ladder_style);
        paint.PolylineStyled(right, 2, 1.5f, ladder_style);
        paint.LineStyled(-40, y, -30, y, 1.5f, ladder_style);
        paint.LineStyled(-20, y, -10, y, 1.5f, ladder_style);
        paint.LineStyled(40, y, 30, y, 1.5f, ladder_style);
        paint.LineStyled(20, y, 10, y, 1.5f, ladder_style);
        zvstring::AssignInt64(label, -a, 0, 10);
        paint.TextStyled(50, y + 4, label, 16, 16, ladder_style);
        paint.TextStyled(-50, y + 4, label, 16, 18, ladder_style);
    }
    paint.Pop();
    paint.Pop();
    paint.Pop();
}

// The flight path marker, only faster than 1 m/s (below that the direction means nothing).
template <typename P>
void texture_animation_hud_f15e::DrawMarker(P& paint)
{
    using namespace texture_animation_hud_f15e_layout;
    const float64 squared = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
    if (!(squared > 1))
        return;
    const float64 length = std::sqrt(squared);
    const float64 vx = velocity.x / length, vy = velocity.y / length, vz = velocity.z / length;
    const float64* m = attitude.m;
    const float64 c1 = m[4] * vx + m[5] * vy + m[6] * vz;
    const float64 c2 = m[8] * vx + m[9] * vy + m[10] * vz;
    if (!std::isfinite(float32(kMarkerPerUnit * c1)) || !std::isfinite(float32(kMarkerPerUnit * c2)))
        return;
    paint.PushTranslate(float32(-kMarkerPerUnit * c1), float32(kMarkerPerUnit * c2));
    paint.ArcBand(0, 0, 5, 1.5f, 0, zvmath::kTwoPi32);
    paint.Line(6, 0, 18, 0, 1.5f);
    paint.Line(-6, 0, -18, 0, 1.5f);
    paint.Line(0, 6, 0, 14, 1.5f);
    paint.Pop();
}

// Ticks every 2 degrees, two-digit labels every 10 (north reads 36), the caret at the centre.
template <typename P>
void texture_animation_hud_f15e::DrawHeadingScale(P& paint)
{
    using namespace texture_animation_hud_f15e_layout;
    paint.PushTranslate(0, -20);
    paint.SetGradientLine(kHeadingLeft, 122, kHeadingRight, 122, ladder_style);
    // A heading that is not a number or infinite leaves the scale without ticks and labels; whole
    // extra turns read as the same heading, within the range (-270, 90] that one turn gives.
    float64 heading = 90 - InputHeading.Get() * kDegreesPerRadian;
    if (!(std::fabs(heading) <= 720))
    {
        heading = std::fmod(heading, 360.0);
        if (heading > 90)
            heading -= 360;
        else if (heading <= -270)
            heading += 360;
    }
    const bool heading_shown = std::isfinite(heading);
    const int32 n = display_frame::ToInt(heading * 0.1) * 10;
    const float32 f = float32(heading - float64(n));
    zvstring label;
    for (int32 k = -30; heading_shown && k <= 20; k += 10)
    {
        const float32 x = (float32(k) + f) * kHeadingPerDegree;
        paint.LineStyled(x, 130, x, 140, 1.5f, ladder_style);
        for (int32 minor = 2; minor <= 8; minor += 2)
        {
            const float32 xm = (float32(k) + f + float32(minor)) * kHeadingPerDegree;
            paint.LineStyled(xm, 130, xm, 135, 1.5f, ladder_style);
        }
        const int64 value = int64(n) - k;
        zvstring::AssignInt64(label, (value > 0 ? value : value + 360) / 10, 2, 10);
        paint.TextStyled(x, 142, label, 14, 1, ladder_style);
    }
    paint.Line(kHeadingLeft, 130, kHeadingRight, 130, 1.5f);
    const float32 caret[] = {-4, 122, 0, 130, 4, 122};
    paint.Polyline(caret, 3, 1.5f);
    paint.Pop();
}

template <typename P>
void texture_animation_hud_f15e::DrawReadouts(P& paint)
{
    using namespace texture_animation_hud_f15e_layout;
    const float32 speed_box[] = {82, 299, 122, 299, 122, 320, 82, 320};
    paint.Polygon(speed_box, 4, 1.5f);
    const float32 altitude_box[] = {403, 299, 455, 299, 455, 320, 403, 320};
    paint.Polygon(altitude_box, 4, 1.5f);

    zvstring text;
    // A radio altitude that is not a number or infinite is no radio altitude: the barometric one
    // shows instead.
    const float64 radar_input = InputRadarAltitude.Get();
    const bool radar_valid = std::isfinite(radar_input);
    const float64 radar = zvmath::ClampNaNToLow(radar_input, -kRadarLimit, kRadarLimit);
    const int32 r = display_frame::ToIntConverted(radar * kTenFeetPerMetre) * 10;
    std::optional<int32> shown;
    const char* letter = "A";
    const float64 altitude = InputAltitude.Get();
    if (radar_valid && r <= kRadarScaleLimit)
    {
        const float64 h = radar * kRadarFeetPerMetre;
        paint.SetGradientLine(413, 110, 413, 280, ladder_style);
        const int32 base = display_frame::ToInt(h * 0.01) * 100;
        const float32 f = float32(h - float64(base));
        for (int32 o = -300; o <= 300; o += 100)
        {
            const float32 y = 195 - (float32(o) + f) * kRadarFeetPerUnit;
            paint.LineStyled(413, y, 420, y, 1.5f, ladder_style);
            const int64 label = int64(base) - o;
            zvstring::AssignInt64(text, label, 0, 10);
            paint.TextStyled(453, y, text, 16, 18, ladder_style);
            if (label == 0)
                paint.FillRectStyled(413, y, 7, -170, ladder_style);
        }
        paint.LineStyled(413, 280, 413, 110, 1.5f, ladder_style);
        paint.LineStyled(413, 280, 428, 280, 1.5f, ladder_style);
        paint.LineStyled(413, 110, 428, 110, 1.5f, ladder_style);
        paint.LineStyled(413, 195, 428, 195, 1.5f, ladder_style);
        // Below 100 ft the ten-foot steps would hide the last metres; there the input itself, not
        // its value held within 10 km, gives the number.
        shown = r < 100 ? display_frame::Readout(radar_input * kFeetPerMetre) : std::optional<int32>(r);
        letter = "R";
    }
    else if ((shown = display_frame::Readout(altitude * kBarometricFeetPerMetre)))
        *shown = *shown / 10 * 10;
    // A value without a number (not finite, or beyond the int32 range) leaves its number out; the
    // boxes and letters stay.
    if (shown)
    {
        zvstring::AssignInt64(text, *shown, 0, 10);
        paint.Text(452, 300, text, 20, 2);
    }
    text = letter;
    paint.Text(398, 300, text, 20, 2);

    if (display_frame::AssignDecimals(text, InputAirspeed.Get() * kKnotsPerMetrePerSecond, 0))
        paint.Text(119, 300, text, 20, 2);
    text = "C";
    paint.Text(77, 300, text, 20, 2);

    if (display_frame::AssignDecimals(text, InputAlpha.Get() * 57.3, 1))
        paint.Text(99, 280, text, 14, 0);
    if (display_frame::AssignDecimals(text, InputMach.Get(), 2))
        paint.Text(99, 260, text, 14, 0);
    if (display_frame::AssignDecimals(text, InputAcceleration.Get() * kGPerMetrePerSecondSquared, 1))
        paint.Text(99, 240, text, 14, 0);
    text = zvstring(kAlpha);
    paint.Text(82, 280, text, 16, 0);
    text = "M";
    paint.Text(82, 260, text, 14, 0);
    text = "G";
    paint.Text(82, 240, text, 14, 0);
}
