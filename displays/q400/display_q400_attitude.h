#pragma once
// Screen 1's attitude indicator: the banked and pitched picture with its ladder, the fixed
// aircraft symbol and side marks, the command bars, the masks that shape the window, the roll
// scale, the radio altitude, the marker box and the minimums. Included by display_q400.h after
// the class.
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>

namespace q400_attitude
{
inline constexpr float32 kCentreX = 278.5f;
inline constexpr float32 kCentreY = 534;
// Canvas units per radian and per degree of pitch.
inline constexpr float32 kPitchScale = 314.9009f;
inline constexpr float32 kUnitsPerDegree = 5.495652f;
// A tenth of the degrees per radian: 10 x trunc(5.73 x pitch) is the pitch in whole tens.
inline constexpr float32 kTensPerRadian = 5.73f;
using q400_pfd::kFeetPerMetre;
inline constexpr float32 kSlipBankLimit = 1.047f;
inline constexpr float32 kSlipAcceleration = 1.3734f;
inline constexpr float32 kCommandLimit = 109.913f;
// The 60-degree ticks show from 30 degrees of bank on.
inline constexpr float32 kSixtyTickBank = 0.5235988f;
inline constexpr float32 kRadioAltitudeLimit = 2500;
inline constexpr float32 kMinimumSet = 0.001f;
inline constexpr float32 kLabelSize = 23.2f;

inline float32 Radians(float32 degrees) { return degrees * float32(zvmath::kPi / 180.0); }

// Whole tens of degrees of the pitch, cut toward zero; far beyond a turn the ladder stops moving.
inline int32 PitchTens(float32 pitch)
{
    const float64 tens = zvmath::ClampNaNToLow(float64(kTensPerRadian * pitch), -1000, 1000);
    return 10 * zvmath::TruncateInt32(tens);
}

struct marker
{
    const char* letter;
    const float32* box;
};

// Outer, middle and inner marker; any larger value a blank on white.
inline marker Marker(int32 value)
{
    switch (value)
    {
    case 1:
        return {"O", q400_cyan};
    case 2:
        return {"M", q400_yellow};
    case 3:
        return {"I", q400_white};
    default:
        return {" ", q400_white};
    }
}

// A minimum's readout (" DH" and its feet) and its alert box; the alert only while due and, when
// flashing, while Flasher is on.
template <typename P>
void DrawMinimum(P& paint, float32 x, float32 y, float32 alert_x, const char* name, const char* alert,
                 float32 metres, bool due, bool flashing, bool flasher)
{
    if (!(metres > kMinimumSet))
        return;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, q400_white);
    paint.Text(0, 0, zvstring(name), kLabelSize, 16);
    display_draw::SetColour(paint, q400_cyan_a);
    paint.Text(0, 0, q400_text::Decimals(float64(metres) * kFeetPerMetre, 0), kLabelSize, 18);
    paint.Pop();
    if (!due || (flashing && !flasher))
        return;
    paint.PushTranslate(alert_x, 597.2f);
    display_draw::SetColour(paint, q400_background);
    paint.FillRect(0, 0, 53, 23.2f);
    display_draw::SetColour(paint, q400_yellow);
    paint.Rect(0, 0, 53, 23.2f, 2);
    paint.Text(26.5f, 11.6f, zvstring(alert), 29, 17);
    paint.Pop();
}
}  // namespace q400_attitude

template <typename P>
void display_q400::DrawAttitudeScreen1(P& paint)
{
    using namespace q400_attitude;
    const display_q400_state& s = state;
    zvpaint_style& ladder = PaintStyle[0];

    // 1. The picture, banked and pitched inside the window.
    paint.PushClipRect(141, 376, 275, 316);
    paint.PushTranslate(kCentreX, kCentreY);
    // The picture is not drawn without a finite bank and pitch.
    if (std::isfinite(s.BankAngle) && std::isfinite(s.PitchAngle))
    {
        paint.PushRotate(s.BankAngle);
        paint.SetGradientLine(0, -113, 0, 118, ladder);
        const float32 horizon = -kPitchScale * s.PitchAngle;
        static constexpr display_draw::attitude_sphere kSphere = {
            .half_width = 275, .sky_height = 632, .ground_height = 632, .sky = q400_sky_blue, .ground = q400_brown,
            .line = q400_white_c, .line_end = 550, .line_width = 2};
        display_draw::AttitudeSphere(paint, s.PitchAngle, s.BankAngle, horizon, kSphere);
        // A sky cue at the top and a ground cue at the bottom at any pitch.
        display_draw::SetColour(paint, q400_sky_blue);
        paint.FillRect(-158, 118, 275, 40);
        display_draw::SetColour(paint, q400_brown);
        paint.FillRect(-158, -158, 275, 40);
        display_draw::SetColour(paint, q400_white_c);
        if (s.BankAngle > -kSlipBankLimit && s.BankAngle < kSlipBankLimit)
        {
            const float32 a = float32(zvmath::ClampNaNToLow(s.AccelerationY, -kSlipAcceleration, kSlipAcceleration));
            paint.PushTranslate(21.72f * a, 154);
            const float32 slip[8] = {9.48f, -21.41984f, 9.954f, -22.16679f, -9.954f, -22.16679f, -9.48f, -21.41984f};
            paint.Polygon(slip, 4, 9.48f);
            paint.Pop();
        }
        paint.PushTranslate(-1, 156);
        const float32 pointer[6] = {0, 0, 9.48f, -16.41984f, -9.48f, -16.41984f};
        paint.Polygon(pointer, 3, 2);
        paint.Pop();

        paint.PushTranslate(0, horizon);
        const int32 p = PitchTens(s.PitchAngle);
        for (int32 v = p - 50; v <= p + 30; v += 10)
        {
            const float32 y = kUnitsPerDegree * float32(v);
            paint.LineStyled(-27, y, 27, y, 2, ladder);
            paint.LineStyled(-18, y + 27.47826f, 18, y + 27.47826f, 1, ladder);
        }
        for (int32 v = std::max(p - 50, -90); v < std::min(p + 40, 100); v += 10)
        {
            if (v == 0)
                continue;
            const float32 y = kUnitsPerDegree * float32(v) - 11.6f;
            const zvstring label = zvstring::FromInt64(std::abs(v), 1, 10);
            paint.TextStyled(-44.8f, y, label, kLabelSize, 2, ladder);
            paint.TextStyled(42.8f, y, label, kLabelSize, 0, ladder);
        }
        paint.Pop();
        paint.Pop();
    }

    // 2. The aircraft symbol: its shape blanked in the background, then outlined.
    paint.PushTranslate(0, -28);
    display_draw::SetColour(paint, q400_background);
    paint.FillTriangle(-72, 0, -27.36f, 0, -27.36f, 11.4f);
    paint.FillTriangle(72, 0, 27.36f, 11.4f, 27.36f, 0);
    paint.FillTriangle(-72, 0, 0, 18, 0, 30);
    paint.FillTriangle(72, 0, 0, 30, 0, 18);
    paint.FillTriangle(-33.12f, 9.9f, 33.12f, 9.9f, 0, 19.8f);
    display_draw::SetColour(paint, q400_white_a);
    const float32 outline[14] = {-72, 0, -27.36f, 0, -27.36f, 9.9f, 27.36f, 9.9f, 27.36f, 0, 72, 0, 0, 30};
    paint.Polygon(outline, 7, 2);
    const float32 wings[6] = {-72, 0, 0, 19.8f, 72, 0};
    paint.Polyline(wings, 3, 2);
    paint.Line(0, 30, 0, 19.8f, 2);
    paint.Pop();

    // 3. Side marks.
    paint.PushTranslate(-137.5f, -3);
    display_draw::FillRectBordered(paint, 0, 0, 20, 6, 2, q400_white_a, q400_background);
    paint.PushTranslate(255, 0);
    display_draw::FillRectBordered(paint, 0, 0, 20, 6, 2, q400_white_a, q400_background);
    paint.Pop();
    paint.Pop();

    // 4. Flight-director command bars.
    if (s.FlightDirectorActive && std::isfinite(s.FlightDirectorPitch - s.PitchAngle) &&
        std::isfinite(s.BankAngle - s.FlightDirectorBank))
    {
        const float32 dy = float32(
            zvmath::ClampNaNToLow(kPitchScale * (s.FlightDirectorPitch - s.PitchAngle), -kCommandLimit, kCommandLimit));
        paint.PushTranslate(0, dy);
        paint.PushRotate(s.BankAngle - s.FlightDirectorBank);
        display_draw::TriangleFilledOutlined(paint, 0, 0, -95, -18, -95, -35, 2, q400_magenta_a, q400_pink_a);
        display_draw::TriangleFilledOutlined(paint, 0, 0, 95, -35, 95, -18, 2, q400_magenta_a, q400_pink_a);
        paint.Pop();
        paint.Pop();
    }

    // 5. Masks that round off the top and bottom of the window and straighten its sides.
    display_draw::SetColour(paint, q400_background);
    paint.ArcBand(0, 0, 197.5f, 79, 0.5237035f, 2.617703f);
    paint.ArcBand(0, 0, 197.5f, 79, 3.665296f, 5.759296f);
    paint.FillRect(-137.5f, -104.28f, 5, 208.56f);
    paint.FillRect(132.5f, -104.28f, 5, 208.56f);
    paint.Pop();
    paint.Pop();

    // 6. Roll scale.
    paint.PushTranslate(kCentreX, kCentreY);
    display_draw::SetColour(paint, q400_white_c);
    const float32 index[6] = {0, 158, 9.48f, 174.4194f, -9.48f, 174.4194f};
    paint.Polygon(index, 3, 2);
    const bool sixty = std::fabs(s.BankAngle) > kSixtyTickBank;
    for (float32 degrees : {10.0f, 20.0f, 30.0f, 45.0f, 60.0f})
    {
        if (degrees == 60 && !sixty)
            continue;
        for (float32 side : {1.0f, -1.0f})
        {
            paint.PushRotate(Radians(side * degrees));
            if (degrees == 45)
                paint.FillTriangle(0, 158, 5.473372f, 167.48f, -5.473372f, 167.48f);
            else
                paint.Line(0, 158, 0, degrees < 30 ? 167.48f : 173.8f, 2);
            paint.Pop();
        }
    }
    paint.Pop();

    // 7. Radio altitude, to the nearest 5 ft.
    const float32 radio = 5 * std::round(s.RadarAltitude * kFeetPerMetre / 5);
    // An infinitely low radio altitude has no readout (NaN already fails the limit).
    if (radio < kRadioAltitudeLimit && std::isfinite(radio))
    {
        paint.PushTranslate(kCentreX, 371);
        display_draw::SetColour(paint, q400_background);
        paint.FillRect(-42.5f, 0, 85, 30);
        display_draw::SetColour(paint, q400_white);
        // A radio altitude beyond the int32 range keeps its box without a number.
        if (const std::optional<int32> feet = display_frame::Readout(radio))
            paint.Text(0, 0, zvstring::FromInt64(*feet, 1, 10), 31.9f, 1);
        paint.Pop();
    }

    // 8. Marker beacon.
    if (s.MarkerBeacon > 0)
    {
        const marker m = Marker(s.MarkerBeacon);
        paint.PushTranslate(384, 389);
        display_draw::SetColour(paint, m.box);
        paint.FillRect(-1, 0, 27, 28.536f);
        display_draw::SetColour(paint, q400_background);
        paint.Text(12.5f, -3, zvstring(m.letter), 34.8f, 1);
        paint.Pop();
    }

    // 9. and 10. Decision height against the radio altitude, minimum descent altitude against the
    // barometric altitude.
    DrawMinimum(paint, 166, 376, 157.5f, " DH", "DH", s.DecisionHeight, s.DecisionHeight > s.RadarAltitude,
                s.DecisionHeightFlashing, s.Flasher);
    DrawMinimum(paint, 391, 376, 346.5f, " MDA", "MDA", s.MinimumDescentAltitude,
                s.MinimumDescentAltitude > s.Altitude, s.MinimumDescentAltitudeFlashing, s.Flasher);
}
