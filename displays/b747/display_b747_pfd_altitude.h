#pragma once
// The primary flight display's altitude tape (landing altitude band, barometric minimums, scale,
// selected altitude and the rolling-digit readout), its vertical speed indicator and its pressure
// setting. Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace b747_pfd_altitude
{
inline constexpr float32 kFeetPerMetre = 3.28084f;
inline constexpr float32 kWidth = 80;
inline constexpr float32 kHeight = 460;
inline constexpr float32 kMiddle = 230;
// Tape units per foot and per metre.
inline constexpr float32 kPerFoot = 0.6571429f;
inline constexpr float32 kPerMetre = 2.1559806f;
inline constexpr float32 kDigitSize = 26.1f;
inline constexpr float32 kThousandsSize = 37.7f;
// Rows of the twenties drum.
inline constexpr float32 kTwentiesRow = 20.88f;
// Vertical speed: the fraction of 6000 ft/min per m/s, units of the scale's half length, and the
// digital value's threshold (400 ft/min) in m/s.
inline constexpr float32 kSixThousandPerMetrePerSecond = 0.032808397f;
inline constexpr float32 kScaleHalf = 157.5f;
inline constexpr float32 kDigitalThreshold = 2.032f;
// The tape and its readout stop at 100000 ft either way: beyond it their digits would not fit, and
// the integers formed from the altitude stay far from overflow.
inline constexpr float32 kLimitMetres = 30480;

// An altitude that is not a number or infinite leaves the tape without scale, markers and readout.
struct tape
{
    bool finite = false;
    float32 altitude_metres = 0;
    float32 feet = 0;

    explicit tape(float32 altitude)
        : finite(std::isfinite(altitude)),
          altitude_metres(finite ? std::clamp(altitude, -kLimitMetres, kLimitMetres) : 0),
          feet(altitude_metres * kFeetPerMetre)
    {
    }
    float32 Y(float32 a) const { return kMiddle + (a - feet) * kPerFoot; }
    float32 YMetres(float32 m) const { return kMiddle - (altitude_metres - m) * kPerMetre; }
};

// The digits of the readout and how far the last 20 ft step has climbed.
struct readout_digits
{
    float32 sign = 1;
    int32 rounded = 0;    // A
    int32 thousands = 0;  // T
    int32 hundreds = 0;   // H
    int32 twenties = 0;   // Q
    float32 climbed = 0;  // f

    explicit readout_digits(float32 feet)
    {
        sign = feet < 0 ? -1.0f : 1.0f;
        rounded = int32(sign) * display_frame::ToInt(std::round(std::fabs(feet)));
        thousands = std::abs(rounded / 1000);
        hundreds = std::abs((rounded / 100) % 10);
        twenties = std::abs((rounded / 20) % 5);
        climbed = std::fabs(feet * 0.05f - std::trunc(float32(rounded) * 0.05f));
        if (!(climbed <= 1))
            climbed = 0;  // not a number
    }
};

// The vertical speed scale's non-linear mapping of a fraction of 6000 ft/min.
inline float32 VerticalSpeedScale(float32 n)
{
    const float32 sign = n < 0 ? -1.0f : 1.0f;
    const float32 a = std::fabs(n);
    if (a <= 0.16666f)
        return 3 * n;
    if (a <= 0.33333f)
        return 1.5f * n + 0.25f * sign;
    if (a < 1)
        return 0.375f * n + 0.625f * sign;
    return n;
}

// A fraction of 6000 ft/min from m/s, kept within the scale; not a number gives 0.
inline float32 VerticalSpeedFraction(float32 metres_per_second)
{
    const float32 n = metres_per_second * kSixThousandPerMetrePerSecond;
    return n == n ? std::clamp(n, -1.0f, 1.0f) : 0.0f;
}

// The number, zero-padded to the width, followed by the suffix.
inline void NumberWithSuffix(zvstring& text, int64 value, int64 width, const char* suffix)
{
    zvstring::AssignInt64(text, value, width, 10);
    text.AppendNarrow(int64(std::strlen(suffix)), suffix);
}

// The prefix followed by the number.
inline void NumberWithPrefix(zvstring& text, const char* prefix, int64 value)
{
    text.AssignNarrow(int64(std::strlen(prefix)), prefix);
    zvstring number;
    zvstring::AssignInt64(number, value, 0, 10);
    text += number;
}
}  // namespace b747_pfd_altitude

template <typename P>
void display_b747::DrawAltitudeTape(P& paint)
{
    using namespace b747_pfd_altitude;
    const display_b747_state& s = state;
    const tape t(s.Altitude);
    zvstring text;

    paint.PushTranslate(505, 92);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.FillRect(0, 0, kWidth, kHeight);
    if (t.finite)
    {
        DrawLandingAltitude(paint, t.YMetres(s.FMCLandingAltitude));
        if (s.MinimumDescentAltitudeSelected)
            DrawBaroMinimums(paint, t);
        DrawAltitudeScale(paint, t);
    }
    if (std::isfinite(s.SelectedAltitude))
        DrawSelectedAltitude(paint, t);
    // Beyond the int32 range in feet the readout is left out as for no altitude; the scale stays
    // held at its end.
    if (display_frame::Showable(float64(s.Altitude) * kFeetPerMetre))
        DrawAltitudeReadout(paint, t);
    paint.Pop();
}

// Selected altitude to the nearest 100 ft above the tape, and its marker on the tape.
template <typename P>
void display_b747::DrawSelectedAltitude(P& paint, const b747_pfd_altitude::tape& t)
{
    using namespace b747_pfd_altitude;
    const display_b747_state& s = state;
    // Without a finite selected altitude its readout and marker are left out (not a 0); beyond the
    // int32 range in feet (or metres) the readout shows no number and the marker stays at the
    // tape's end.
    if (!std::isfinite(s.SelectedAltitude))
        return;
    zvstring text;
    const float32 metres = s.SelectedAltitude;
    const int64 selected = int64(display_frame::ToInt(std::round(metres * 0.0328084f))) * 100;
    display_draw::SetColour(paint, b747_magenta);
    if (display_frame::Showable(float64(metres) * kFeetPerMetre))
    {
        zvstring::AssignInt64(text, selected / 1000, 0, 10);
        paint.Text(45, 460, text, kThousandsSize, 2);
        zvstring::AssignInt64(text, selected % 1000, 3, 10);
        paint.Text(45, 462, text, kDigitSize, 0);
    }
    if (s.MetersVisible && display_frame::Showable(metres))
    {
        NumberWithSuffix(text, int64(display_frame::ToInt(std::round(metres * 0.1f))) * 10, 4, "M");
        paint.Text(80, 497.7f, text, kDigitSize, 2);
    }
    if (!t.finite)
        return;
    const float32 marker = float32(zvmath::ClampNaNToLow(t.Y(float32(selected)), 0, kHeight));
    paint.PushClipRect(-8, 0, 93, 460);
    paint.PushTranslate(-2, marker);
    display_draw::RectFrameColour(paint, 0, -25, 28, 50, 2, b747_magenta);
    display_draw::SetColour(paint, b747_background);
    paint.FillRect(-4, -5, 4, 10);
    display_draw::SetColour(paint, b747_magenta);
    paint.Line(-2, -5, 8.66025f, 0, 2);
    paint.Line(-2, 5, 8.66025f, 0, 2);
    paint.Pop();
    paint.Pop();
}

// White from 500 to 1000 ft above the landing altitude, orange below 500 ft, and the hatched
// ground line.
template <typename P>
void display_b747::DrawLandingAltitude(P& paint, float32 g)
{
    const float32 l = g + 328.5714f;
    const float32 h = g + 657.1429f;
    if (h >= 0 && l < 460)
    {
        display_draw::SetColour(paint, b747_white);
        paint.Line(1, std::max(l, 0.0f), 1, std::min(h, 460.0f), 2);
    }
    display_draw::SetColour(paint, b747_orange);
    if (l > 0 && g < 460)
        paint.Line(1, std::max(g, 0.0f), 1, std::min(l, 460.0f), 2);
    if (g >= 0 && g < 490)
    {
        paint.Line(0, g, 80, g, 2);
        paint.PushClipRect(0, std::max(g - 30, 0.0f), 80, 30);
        for (int32 j = 0; j < 14; ++j)
            paint.Line(float32(8 * j - 30), g - 30, float32(8 * j), g, 2);
        paint.Pop();
    }
}

// "BARO" over the minimums in feet left of the tape, and their marker: orange once reached.
template <typename P>
void display_b747::DrawBaroMinimums(P& paint, const b747_pfd_altitude::tape& t)
{
    const display_b747_state& s = state;
    const float32 feet = s.MinimumDescentAltitude * b747_pfd_altitude::kFeetPerMetre;
    if (!(feet > -100.001f) || !std::isfinite(feet))
        return;
    display_draw::SetColour(paint, s.MinimumDescentAltitude > s.Altitude ? b747_orange : b747_green);
    static const zvstring baro("BARO");
    paint.Text(-35, 25, baro, 20.3f, 2);
    zvstring value;
    display_frame::AssignDecimals(value, feet, 0);
    paint.Text(-35, 25, value, 26.1f, 34);
    const float32 y = t.YMetres(s.MinimumDescentAltitude);
    if (y > -20 && y < 480)
    {
        paint.PushClipRect(-20, 0, 100, 460);
        paint.PushTranslate(-4, y);
        paint.Line(0, 0, 84, 0, 4);
        paint.Line(-10, 18, 0, 0, 2);
        paint.Line(-10, -18, 0, 0, 2);
        paint.Line(-10, -18, -10, 18, 2);
        paint.Pop();
        paint.Pop();
    }
}

// Ticks every 100 ft, labels every 200 ft, the thousands boxed.
template <typename P>
void display_b747::DrawAltitudeScale(P& paint, const b747_pfd_altitude::tape& t)
{
    paint.PushClipRect(0, 0, 80, 460);
    display_draw::SetColour(paint, b747_white);
    const int32 start = display_frame::ToInt(std::floor((t.feet - 400) * 0.005f)) * 200;
    zvstring text;
    for (int32 k = 0; k < 10; ++k)
    {
        const int32 v = start + 100 * k;
        paint.PushTranslate(0, t.Y(float32(v)));
        if (v % 200 != 0)
            paint.Line(0, 0, 10, 0, 2);
        else
        {
            if (v % 1000 == 0)
            {
                paint.Line(10, 13.05f, 80, 13.05f, 2);
                paint.Line(10, -13.05f, 80, -13.05f, 2);
            }
            paint.Line(0, 0, 10, 0, 2);
            if (std::abs(v) > 999)
            {
                zvstring::AssignInt64(text, v / 1000, 0, 10);
                paint.Text(46, 0, text, 26.1f, 18);
            }
            // -400 reads -400; -1200 reads -1 and 200.
            const int32 c = v <= -999 ? -v : v;
            zvstring::AssignInt64(text, c % 1000, 3, 10);
            paint.Text(77, -1.74f, text, 20.3f, 18);
        }
        paint.Pop();
    }
    paint.Pop();
}

// The readout at the tape's right edge: the metric box, the box and the rolling digits.
template <typename P>
void display_b747::DrawAltitudeReadout(P& paint, const b747_pfd_altitude::tape& t)
{
    using namespace b747_pfd_altitude;
    zvpaint_style& fade = styles[kFadeWhite];
    zvstring text;
    paint.PushTranslate(80, 230);
    paint.SetGradientLine(0, -25, 0, 25, fade);
    if (state.MetersVisible)
    {
        display_draw::SetColour(paint, b747_background);
        paint.FillRect(-60, 30, 88, 30);
        display_draw::SetColour(paint, b747_white);
        paint.Line(-60, 30, -60, 60, 2);
        paint.Line(28, 30, 28, 60, 2);
        paint.Line(-60, 60, 28, 60, 2);
        const int32 twenties = display_frame::ToInt(std::round(t.feet * 0.05f));
        const int32 metres = display_frame::ToIntConverted(float64(twenties) * 20 * 0.3048);
        NumberWithSuffix(text, metres, 4, "M");
        paint.Text(25.5f, 45, text, kDigitSize, 18);
    }
    display_draw::SetColour(paint, b747_background);
    paint.FillRect(-60, -30, 88, 60);
    paint.FillTriangle(-70, 0, -60, -10, -60, 10);
    display_draw::SetColour(paint, b747_white);
    static constexpr float32 kBox[][4] = {
        {28, -30, 28, 30},    {28, 30, -60, 30},   {28, -30, -60, -30}, {-60, -30, -60, -10},
        {-60, 30, -60, 10},   {-60, 10, -70, 0},   {-60, -10, -70, 0},
    };
    for (const auto& l : kBox)
        paint.Line(l[0], l[1], l[2], l[3], 2);

    const readout_digits d(t.feet);
    const float32 s = d.sign;
    const float32 f = d.climbed;
    // The twenties drum: two digits, turning the other way below zero.
    const float32 y0 = -2 - s * f * kTwentiesRow;
    const struct
    {
        int32 add;
        float32 rows;
    } kTwenties[] = {{0, 0}, {20, 1}, {40, 2}, {60, -2}, {80, -1}};
    for (const auto& row : kTwenties)
    {
        zvstring::AssignInt64(text, (20 * d.twenties + row.add) % 100, 2, 10);
        paint.TextStyled(25.5f, y0 + row.rows * kTwentiesRow * s, text, kDigitSize, 18, fade);
    }
    // The hundreds roll during the last 20 ft before the next hundred.
    const bool last_twenty = d.twenties == 4 && f > 0;
    if (last_twenty)
    {
        zvstring::AssignInt64(text, (d.hundreds + 1) % 10, 0, 10);
        paint.TextStyled(0, kThousandsSize * s - kThousandsSize * s * f - 2, text, kDigitSize, 18, fade);
        zvstring::AssignInt64(text, d.hundreds, 0, 10);
        paint.TextStyled(0, -2 - kThousandsSize * s * f, text, kDigitSize, 18, fade);
    }
    else
    {
        zvstring::AssignInt64(text, d.hundreds, 0, 10);
        paint.TextStyled(0, -2, text, kDigitSize, 18, fade);
    }
    // The thousands roll with the last 20 ft of a thousand; "-" in front below zero.
    const char* before = t.feet < 0 ? "-" : "";
    const char* rolled_before = t.feet < -1000 ? "-" : "";
    if (d.hundreds == 9 && last_twenty && d.thousands != 0)
    {
        NumberWithPrefix(text, rolled_before, d.thousands + 1);
        paint.TextStyled(-14.45f, kThousandsSize * s * (1 - f), text, kThousandsSize, 18, fade);
        NumberWithPrefix(text, before, d.thousands);
        paint.TextStyled(-14.45f, -kThousandsSize * s * f, text, kThousandsSize, 18, fade);
    }
    else
    {
        NumberWithPrefix(text, before, d.thousands);
        paint.Text(-14.45f, 0, text, kThousandsSize, 18);
    }
    // Below 10000 ft the ten-thousands place is marked green.
    if (d.rounded >= 0 && d.rounded <= 9999)
    {
        fade.SetColor(b747_green);
        paint.FillRectStyled(-49.45f, -14.1375f, 15.08f, 28.275f, fade);
        fade.SetColor(b747_white);
    }
    paint.Pop();
}

template <typename P>
void display_b747::DrawVerticalSpeed(P& paint)
{
    using namespace b747_pfd_altitude;
    const display_b747_state& s = state;
    paint.PushTranslate(595, 146);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.FillRect(0, 0, 25, 350);
    paint.FillRect(25, 55, 25, 240);
    paint.PushTranslate(25, 0);
    paint.FillTriangle(0, 0, 25, 55, 0, 55);
    paint.Pop();
    paint.PushTranslate(25, 350);
    paint.FillTriangle(0, 0, 0, -55, 25, -55);
    paint.Pop();
    display_draw::SetColour(paint, b747_background);
    paint.FillRect(0, 130, 20, 90);

    paint.PushTranslate(25, 175);
    display_draw::SetColour(paint, b747_white);
    // Labelled at 1000, 2000 and 6000 ft/min, ticks at 0, 1500 and 4000 ft/min between them.
    static const zvstring kLabels[] = {zvstring("1"), zvstring("2"), zvstring("6")};
    for (int32 v = -1000; v <= 1000; v += 125)
    {
        const float32 y = float32(v) * 0.1575f;
        const int32 a = std::abs(v);
        if (a == 500 || a == 750 || a == 1000)
        {
            paint.Line(-4, y, 4, y, 4);
            paint.Text(-6, y, kLabels[a == 500 ? 0 : (a == 750 ? 1 : 2)], 23.2f, 18);
        }
        else if (a == 0 || a == 250 || a == 625 || a == 875)
            paint.Line(-4, y, 4, y, 2);
    }
    // A vertical speed that is not a number or infinite shows neither needle nor value.
    const bool finite = std::isfinite(s.VerticalSpeed);
    if (finite)
    {
        const float32 d = VerticalSpeedScale(VerticalSpeedFraction(s.VerticalSpeed));
        paint.PushClipRect(-25, -175, 50, 350);
        paint.Line(50, 78.75f * d, 0, kScaleHalf * d, 4);
        paint.Pop();
    }
    static const zvstring vs_mode("VS");
    if (s.AutopilotActiveVerticalMode == vs_mode && std::isfinite(s.SelectedVerticalSpeed))
    {
        display_draw::SetColour(paint, b747_magenta);
        const float32 y = kScaleHalf * VerticalSpeedScale(VerticalSpeedFraction(s.SelectedVerticalSpeed));
        paint.Line(-5, y, 5, y, 4);
    }
    paint.Pop();

    // Feet per minute in steps of 50 beyond 400 ft/min, strictly.
    display_draw::SetColour(paint, b747_white);
    // No number beyond the int32 range in feet per minute.
    const float32 steps = std::round(s.VerticalSpeed * 3.9370077f);
    if (display_frame::Showable(float64(steps) * 50) && std::fabs(s.VerticalSpeed) > kDigitalThreshold)
    {
        zvstring text;
        zvstring::AssignInt64(text, std::abs(int64(display_frame::ToInt(steps)) * 50), 0, 10);
        if (s.VerticalSpeed < 0)
            paint.Text(50, 0, text, 23.2f, 34);
        else
            paint.Text(50, 350, text, 23.2f, 2);
    }
    paint.Pop();
}

template <typename P>
void display_b747::DrawPressureSetting(P& paint)
{
    const display_b747_state& s = state;
    paint.PushTranslate(595, 60);
    display_draw::SetColour(paint, b747_green);
    // A setting that is not a number or infinite is not shown; STD still is.
    if ((!s.StandardPressureSelected || s.PressureSettingPreset) && std::isfinite(s.PressureSetting))
    {
        zvstring text;
        if (s.PressureSettingUnit)
        {
            display_frame::AssignDecimals(text, s.PressureSetting * 0.0002953f, 2);
            text.AppendNarrow(5, "  IN.");
        }
        else if (const std::optional<int32> hectopascals = display_frame::Readout(s.PressureSetting * 0.01f))
            b747_pfd_altitude::NumberWithSuffix(text, *hectopascals, 0, "  HPA");
        // The preselected setting stands below the STD label.
        const float32 y = s.StandardPressureSelected && s.PressureSettingPreset ? -25.0f : 0.0f;
        if (!text.IsEmpty())
            paint.Text(0, y, text, 26.1f, 2);
    }
    if (s.StandardPressureSelected)
    {
        static const zvstring standard("STD");
        paint.Text(-80, 0, standard, 26.1f, 0);
    }
    paint.Pop();
}
