#pragma once
// Screen 2 of display_c90gtx, the integrated standby instrument: attitude in the middle, speed
// tape left, altitude tape right, heading tape along the bottom and the pressure setting in the
// upper right corner, from its own six inputs. Included at the end of display_c90gtx.h.
#include "displays/c90gtx/display_c90gtx.h"

#include <algorithm>
#include <cmath>

namespace c90gtx_standby
{
// Pitch scale: canvas units per degree and per radian (x 57.3).
inline constexpr float32 kPerDegree = 3.3913043f;
inline constexpr float32 kPerRadian = 194.32173f;
inline constexpr float32 kRollRadius = 89.675f;
// Heading tape: canvas units per degree.
inline constexpr float32 kHeadingPerDegree = 3.3833334f;

// The heading tape's label of a multiple of 10 degrees (0..360): the cardinal letters, else tens.
inline void HeadingLabel(zvstring& text, int32 degrees)
{
    static const zvstring north("N"), east("E"), south("S"), west("W");
    switch (degrees)
    {
    case 0:
    case 360:
        text = north;
        return;
    case 90:
        text = east;
        return;
    case 180:
        text = south;
        return;
    case 270:
        text = west;
        return;
    default:
        zvstring::AssignInt64(text, degrees / 10, 0, 10);
    }
}
}  // namespace c90gtx_standby

template <typename P>
void display_c90gtx::RenderStandby(P& paint)
{
    ReadStandbyInputs();
    display_frame::BeginScreen(paint, kStandbyWidth, kStandbyHeight, c90gtx_background);
    DrawStandbyAttitude(paint);
    DrawStandbySpeedTape(paint);
    DrawStandbyAltitudeTape(paint);
    DrawStandbyHeadingTape(paint);
    static const zvstring unit(" IN");
    zvstring text;
    if (!display_frame::AssignDecimals(text, c90gtx::InUnit(state.QNHStby, c90gtx::kInchesOfMercuryPerPascal), 2))
        return;
    text += unit;
    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(242, 248, text, 23.2f, 2);
}

template <typename P>
void display_c90gtx::DrawStandbyAttitude(P& paint)
{
    using namespace c90gtx_standby;
    const display_c90gtx_state& s = state;
    // What turns with a bank or moves with a pitch that has no value is left out.
    const bool pitch_known = std::isfinite(s.PitchAngleStby);
    const bool bank_known = std::isfinite(s.BankAngleStby);
    const float32 pitch = pitch_known ? c90gtx::Sane(s.PitchAngleStby, zvmath::kPi32) : 0.0f;
    const float32 bank = bank_known ? c90gtx::Sane(s.BankAngleStby, c90gtx::kAngleLimit) : 0.0f;
    const float32 p = pitch * -kPerRadian;

    paint.PushClipRect(42, 53, 203, 195);
    paint.PushTranslate(143.5f, 150.5f);
    paint.PushRotate(bank);
    static constexpr display_draw::attitude_sphere kSphere = {
        .half_width = 203, .sky_height = 292.5f, .ground_height = 390, .sky = c90gtx_blue, .ground = c90gtx_brown,
        .line = c90gtx_white, .line_end = 406, .line_width = 2};
    display_draw::AttitudeSphere(paint, s.PitchAngleStby, s.BankAngleStby, p, kSphere);

    // Fixed fade of the ladder, unlike the primary display's.
    paint.SetGradientLine(0, -97.5f, 0, 68.25f, StyleA);
    paint.SetGradientLine(0, -97.5f, 0, 68.25f, StyleC);

    if (bank_known)
    {
        paint.PushTranslate(-1, kRollRadius);
        display_draw::SetColour(paint, c90gtx_white);
        paint.FillTriangle(0, 0, -6.825f, -11.821246f, 8.825f, -11.821246f);
        paint.Pop();
    }

    // Ladder with a label on each side.
    paint.PushTranslate(0, p);
    if (pitch_known && bank_known)
    {
        const int32 t = display_frame::ToInt(pitch * 5.73f) * 10;
        for (int32 k = t - 50; k < t + 40; k += 10)
        {
            const float32 y = float32(k) * kPerDegree;
            paint.LineStyled(-30, y, 30, y, 2, StyleA);
            paint.LineStyled(-20, y + 16.956522f, 20, y + 16.956522f, 1, StyleA);
        }
        for (int32 k = std::max(t - 50, -90); k < std::min(t + 40, 100); k += 10)
        {
            if (k == 0)
                continue;
            const float32 y = float32(k) * kPerDegree - 11.6f;
            const zvstring& label = c90gtx_pfd::LadderLabel(k);
            paint.TextStyled(-37, y, label, 23.2f, 2, StyleA);
            paint.TextStyled(35, y, label, 23.2f, 0, StyleA);
        }
    }
    paint.Pop();
    paint.Pop();  // the bank
    paint.Pop();  // the centre

    // Aircraft symbol: two wings with a dark inside, mirrored about x = 101.5.
    paint.PushTranslate(42, 150.5f);
    display_draw::SetColour(paint, c90gtx_background);
    paint.FillRect(38.0625f, -2, 25.375f, 6);
    paint.FillRect(139.5625f, -2, 25.375f, 6);
    paint.FillRect(55.4375f, -8.125f, 8, 8.125f);
    paint.FillRect(139.5625f, -8.125f, 8, 8.125f);
    display_draw::SetColour(paint, c90gtx_white);
    static constexpr float32 kWing[6][4] = {
        {38.0625f, 6, 63.4375f, 6},           {38.0625f, -2, 55.4375f, -2},
        {55.4375f, -8.125f, 63.4375f, -8.125f}, {38.0625f, -2, 38.0625f, 4},
        {55.4375f, -8.125f, 55.4375f, -4},     {63.4375f, 6, 63.4375f, -8.125f},
    };
    for (const auto& l : kWing)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    for (const auto& l : kWing)
        paint.Line(203 - l[0], l[1], 203 - l[2], l[3], 2);

    // Roll scale around the attitude centre.
    paint.PushTranslate(101.5f, 0);
    for (int32 a = -60; a <= 60; a += 5)
    {
        const int32 size = a < 0 ? -a : a;
        if (size != 0 && size != 10 && size != 20 && size != 30 && size != 45 && size != 60)
            continue;
        paint.PushRotate(float32(a) * c90gtx::kRadiansPerDegree);
        paint.PushTranslate(0, kRollRadius);
        if (size == 0)
            paint.FillTriangle(-1, 0, 2.925f, 6.066248f, -4.925f, 6.066248f);
        else if (size == 45)
        {
            paint.Line(0, 0, 2.925f, 5.066248f, 2);
            paint.Line(2.925f, 5.066248f, -2.925f, 5.066248f, 2);
            paint.Line(-2.925f, 5.066248f, 0, 0, 2);
        }
        else
            paint.Line(-1, 0, -1, size >= 30 ? 5.066248f : 2.925f, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.ArcBand(0, 0, 88.675f, 2, 0.5235f, 2.63495f);
    paint.Pop();
    paint.Pop();
    paint.Pop();  // the clip
}

template <typename P>
void display_c90gtx::DrawStandbySpeedTape(P& paint)
{
    using namespace c90gtx_tapes;
    // Without a speed no scale and no drums; tape and box stay.
    const bool known = std::isfinite(state.IndicatedAirSpeedStby);
    const float32 v = c90gtx::Sane(state.IndicatedAirSpeedStby, kValueLimit) * c90gtx::kKnotsPerMetrePerSecond;
    const auto y_of = [v](float32 k) { return 136.5f + (k - v) * 2.73f; };

    display_draw::SetColour(paint, c90gtx_dark_blue);
    paint.FillRect(0, 0, 42, 273);
    paint.PushClipRect(0, 0, 42, 273);
    display_draw::SetColour(paint, c90gtx_white);
    if (known)
    {
        const int32 b = display_frame::ToInt(float64(v) * 0.05) * 20;
        for (int32 f = b - 60; f <= b + 60; f += 20)
        {
            const float32 g = y_of(float32(f)) - 14.5f;
            if (f < 0 || g < -29 || g > 273)
                continue;
            paint.PushTranslate(42, g);
            zvstring label;
            Number(label, f);
            paint.Text(-2, 0, label, 29, 2);
            paint.Line(-10, 41.8f, 0, 41.8f, 2);
            paint.Pop();
        }
    }
    paint.Pop();

    paint.PushTranslate(1, 135.5f);
    display_draw::SetColour(paint, c90gtx_background);
    paint.FillRect(0, -18, 29.4f, 36);
    paint.FillRect(29.4f, -36, 21, 72);
    display_draw::SetColour(paint, c90gtx_white);
    static constexpr float32 kOutline[][4] = {
        {0, -18, 0, 18},         {0, 18, 29.4f, 18},        {0, -18, 29.4f, -18},   {29.4f, -18, 29.4f, -36},
        {29.4f, 18, 29.4f, 36},  {29.4f, 36, 50.4f, 36},    {29.4f, -36, 50.4f, -36}, {50.4f, -36, 50.4f, 36},
    };
    for (const auto& l : kOutline)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    // The drums are a readout: a speed no number can show rolls none (not the hold's).
    if (display_frame::Showable(c90gtx::InUnit(state.IndicatedAirSpeedStby, c90gtx::kKnotsPerMetrePerSecond)))
        DrawDrum(paint, StyleA, kStandbySpeedDrum, v > 0 ? float64(v) : 0.0);
    paint.Pop();
}

template <typename P>
void display_c90gtx::DrawStandbyAltitudeTape(P& paint)
{
    using namespace c90gtx_tapes;
    // Without an altitude no scale and no drums; tape and box stay.
    const bool known = std::isfinite(state.AltitudeStby);
    const float32 a = c90gtx::Sane(state.AltitudeStby, kValueLimit) * c90gtx::kFeetPerMetre;
    const auto y_of = [a](float32 k) { return 136.5f + (k - a) * 0.24818182f; };

    display_draw::SetColour(paint, c90gtx_dark_blue);
    paint.FillRect(245, 0, 48, 273);
    paint.PushClipRect(245, 0, 48, 273);
    display_draw::SetColour(paint, c90gtx_white);
    static const zvstring thousand("000");
    if (known)
    {
        const int32 b = display_frame::ToInt(float64(a) * 0.01) * 100;
        for (int32 f = b - 600; f <= b + 600; f += 100)
        {
            const float32 g = y_of(float32(f)) - 14.5f;
            if (f < 0 || g < -29 || g > 273)
                continue;
            paint.PushTranslate(293, g);
            // Labels every 200 ft read the hundreds within the thousand; ticks between them.
            if (f % 200 == 0)
            {
                zvstring label;
                if (f % 1000 == 0)
                    label = thousand;
                else
                    Number(label, f % 1000);
                paint.Text(0, 0, label, 29, 2);
            }
            else
                paint.Line(-48, 14.5f, -36, 14.5f, 2);
            paint.Pop();
        }
    }
    paint.Pop();

    paint.PushTranslate(292, 135.5f);
    display_draw::SetColour(paint, c90gtx_background);
    paint.FillRect(-43.2f, -36, 43.2f, 72);
    paint.FillRect(-81.6f, -18, 38.4f, 36);
    display_draw::SetColour(paint, c90gtx_white);
    static constexpr float32 kOutline[][4] = {
        {0, -36, 0, 36},           {0, 36, -43.2f, 36},         {0, -36, -43.2f, -36},
        {-43.2f, -36, -43.2f, -18}, {-43.2f, 36, -43.2f, 18},    {-43.2f, 18, -81.6f, 18},
        {-43.2f, -18, -81.6f, -18}, {-81.6f, 18, -81.6f, -18},
    };
    for (const auto& l : kOutline)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    // The drums are a readout: an altitude no number can show rolls none (not the hold's).
    if (display_frame::Showable(c90gtx::InUnit(state.AltitudeStby, c90gtx::kFeetPerMetre)))
        DrawAltitudeDrums(paint, StyleA, StyleA, kStandbyAltitudeDrum, a);
    paint.Pop();
}

template <typename P>
void display_c90gtx::DrawStandbyHeadingTape(P& paint)
{
    using namespace c90gtx_standby;
    display_draw::SetColour(paint, c90gtx_dark_blue);
    paint.FillRect(42, 0, 203, 40);
    paint.PushTranslate(143.5f, 0);
    paint.SetGradientLine(-101.5f, 0, 101.5f, 0, StyleA);
    display_draw::SetColour(paint, c90gtx_white);
    // Without a heading no marks and no labels; tape and lubber mark stay.
    const bool known = std::isfinite(state.HeadingStby);
    const float32 h = c90gtx::CompassDegrees(c90gtx::Sane(state.HeadingStby, c90gtx::kAngleLimit));
    if (known)
    {
        const int32 b = display_frame::ToInt(h * 0.5f) * 2;
        for (int32 d = b - 30; d <= b + 40; d += 2)
        {
            paint.PushTranslate((float32(d) - h) * kHeadingPerDegree, 0);
            if (d % 10 == 0)
            {
                const int32 wrapped = d < 0 ? d + 360 : (d > 360 ? d - 360 : d);
                zvstring label;
                HeadingLabel(label, wrapped);
                paint.TextStyled(0, 10, label, 23.2f, 1, StyleA);
                paint.LineStyled(0, 40, 0, 35, 2, StyleA);
            }
            paint.LineStyled(0, 40, 0, 37.5f, 2, StyleA);
            paint.Pop();
        }
    }
    // Lubber mark pointing down at the tape.
    paint.PushTranslate(0, 40);
    paint.FillTriangle(0, 0, 6.5f, 13, -6.5f, 13);
    paint.Pop();
    paint.Pop();
}
