#pragma once
// The right-hand side of the primary flight display: the altitude scale with its ground line,
// selected altitude and the window with rolling drums, the vertical speed scale, the barometric
// reference and the metric readouts. Included at the end of display_a380.h.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>

namespace a380_pfd_altitude
{
inline constexpr float32 kPerFoot = 0.26909092f;
inline constexpr float32 kRowStep = 26.90909f;
// Beyond this the scale's integer rows would leave the int range; no aircraft gets near it.
inline constexpr float32 kHighest = 1e7f;

inline float32 Feet(float32 metres)
{
    return a380_pfd::Clamp(a380_pfd::Finite(metres) * a380_pfd::kFeetPerMetre, -kHighest, kHighest);
}
// The drums are a readout of the unheld feet: an altitude with no value, or beyond every readout,
// rolls no digits while the scale stays held at its end.
inline bool DrumsShown(float32 metres) { return display_frame::Showable(float64(metres) * a380_pfd::kFeetPerMetre); }
// 0..9 for negative values too.
inline int32 Digit(int32 value) { return ((value % 10) + 10) % 10; }
// Where a window places its drums, in the window's frame: the 20-ft drum's fade half-height, label
// spacing and the heights of L, L + 40, L + 20, L - 20 and L - 40; the digit drums' fade
// half-height, size, spacing, the heights of D, D + 1 and D + 9, and the x of the hundreds,
// thousands and ten thousands.
struct drum_layout
{
    float32 tens_fade;
    float32 tens_step;
    float32 tens_y[5];
    float32 digit_fade;
    float32 digit_size;
    float32 digit_step;
    float32 digit_y[3];
    float32 digit_x[3];
};
inline constexpr drum_layout kPfdDrums = {36, 23.2f, {-14.5f, 31.9f, 8.7f, -37.7f, -66.7f},
                                          18, 37.7f, 30.16f, {-18.85f, 11.31f, -49.01f}, {-2, -19, -36}};
inline constexpr drum_layout kStandbyDrums = {28, 29, {-14.5f, 43.5f, 14.5f, -43.5f, -72.5f},
                                              16, 31.9f, 25.52f, {-15.95f, 9.57f, -41.47f}, {-2, -16, -30}};

// The drum's roll fraction: the quotient itself below the place value, else its fractional part
// taken as fmod(q, floor(q)).
inline float32 DrumFraction(float32 feet, float32 place)
{
    const float32 q = feet / place;
    return feet < place ? q : std::fmod(q, std::floor(q));
}
}  // namespace a380_pfd_altitude

template <typename P>
void display_a380::DrawPFDAltitudeScale(P& paint)
{
    using namespace a380_pfd_altitude;
    const display_a380_state& s = state;
    const float32 altitude = Feet(s.Altitude);  // A
    const float32 ra = Feet(s.RadarAltitude);
    const int32 hundreds = display_frame::ToInt(altitude * 0.01f);  // C
    // With no altitude the tape has nothing to place: no rows, ground line, target or drums.
    const bool known = std::isfinite(s.Altitude);

    // 1: tape.
    display_draw::SetColour(paint, a380_grey);
    paint.FillRect(407, 328, 50, 296);
    paint.PushTranslate(405, 327);
    display_draw::SetColour(paint, a380_white);
    paint.Line(54, 0, 54, 298, 2);
    paint.Line(0, 0, 66, 0, 2);
    paint.Line(0, 298, 66, 298, 2);
    paint.Pop();

    // 2: thirteen rows of 100 ft, labels every 500 ft.
    paint.PushClipRect(407, 328, 58, 296);
    const float32 first_y = 314.54547f - (altitude - 100.0f * float32(hundreds)) * kPerFoot;
    for (int32 i = 0; known && i < 13; ++i)
    {
        const int32 h = 100 * hundreds - 600 + 100 * i;
        const float32 y = first_y + kRowStep * float32(i);
        if (h < 0 || y < 299 || y > 653)
            continue;
        paint.PushTranslate(457, y);
        paint.Line(0, 0, -6, 0, 2);
        if (h % 500 == 0)
        {
            zvstring label;
            zvstring::AssignInt64(label, h / 100, 3, 10);
            paint.Text(-12, 0, label, 29, 0x12);
        }
        paint.Pop();
    }
    paint.Pop();

    // 3: ground line within 700 ft of the ground.
    const float32 ground = ra <= s.RadioAltitudeCeiling ? altitude - ra : 0;  // X
    if (known && std::isfinite(s.RadarAltitude) && std::fabs(altitude - ground) < 700)
    {
        const float32 o = 476 - ra * kPerFoot;
        if (o >= 328)
        {
            display_draw::SetColour(paint, a380_red);
            paint.Line(463, o, 463, 328, 8);
        }
    }

    if (known && std::isfinite(s.SelectedAltitude))
        DrawPFDSelectedAltitude(paint, altitude);
    DrawPFDAltitudeWindow(paint, altitude, hundreds, DrumsShown(s.Altitude));
}

// The selected altitude: a marker on the tape within 550 ft, else its value above or below.
template <typename P>
void display_a380::DrawPFDSelectedAltitude(P& paint, float32 altitude)
{
    using namespace a380_pfd_altitude;
    const display_a380_state& s = state;
    const float32 selected = Feet(s.SelectedAltitude);
    // Halves away from zero.
    const int32 rounded = display_frame::ToInt(std::round(selected));  // SA
    // The number is the unheld value's: a selected altitude beyond every readout shows none.
    zvstring text;
    zvstring number;
    display_frame::AssignReadout(number, std::round(float64(s.SelectedAltitude * a380_pfd::kFeetPerMetre)), 3);
    if (std::fabs(float32(rounded) - altitude) >= 550)
    {
        if (s.StandardPressureSelected)
        {
            zvstring level;
            display_frame::AssignReadout(level, std::trunc(float64(s.SelectedAltitude * 0.032808397f + 0.5f)), 3);
            text = zvstring_literal("FL");
            text += level;
        }
        const zvstring& shown = s.StandardPressureSelected ? text : number;
        display_draw::SetColour(paint, a380_cyan);
        if (float32(rounded) > altitude)
            paint.Text(469, 624, shown, 29, 2);
        else
            paint.Text(469, 328, shown, 29, 0x22);
        return;
    }
    paint.PushClipRect(401.5359f, 328, 70, 296);
    paint.PushTranslate(405, 476 + (float32(rounded) - altitude) * kPerFoot);
    display_draw::RectFrameColour(paint, 0, -45, 23, 90, 2, a380_cyan);
    display_draw::SetColour(paint, a380_black);
    paint.FillRect(0, -15, 70, 30);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(2, 0, number, 29, 0x10);
    display_draw::SetColour(paint, a380_black);
    paint.Line(0, 0, -3.4641016f, 2, 2);
    paint.Line(0, 0, -3.4641016f, -2, 2);
    paint.Pop();
    paint.Pop();
}

// The altitude window with the 20-ft drum and the hundreds, thousands and ten-thousands drums.
template <typename P>
void display_a380::DrawPFDAltitudeWindow(P& paint, float32 altitude, int32 hundreds, bool drums)
{
    using namespace a380_pfd_altitude;
    paint.PushTranslate(457, 475);
    display_draw::SetColour(paint, a380_black);
    paint.FillRect(0, -36, 35, 72);
    paint.FillRect(-50, -18, 85, 36);
    display_draw::SetColour(paint, a380_bright_yellow);
    paint.Line(35, -36, 35, 36, 2);
    paint.Line(0, 36, 35, 36, 2);
    paint.Line(0, -36, 35, -36, 2);
    paint.Line(35, -36, 35, -18, 2);
    paint.Line(35, 36, 35, 18, 2);
    paint.Line(0, 18, -50, 18, 2);
    paint.Line(0, -18, -50, -18, 2);
    paint.Line(0, -18, 0, -36, 2);
    paint.Line(0, 18, 0, 36, 2);

    if (drums)
        DrawAltitudeDrums(paint, altitude, hundreds, kPfdDrums);
    paint.Pop();
}

// The 20-ft drum (tens and units, one label per 20 ft) and the digit drums rolling over at the end
// of their place, in a window's frame.
template <typename P>
void display_a380::DrawAltitudeDrums(P& paint, float32 altitude, int32 hundreds,
                                     const a380_pfd_altitude::drum_layout& layout)
{
    using namespace a380_pfd_altitude;
    paint.SetGradientLine(0, -layout.tens_fade, 0, layout.tens_fade, FadeStyleGreen);
    const float64 d = std::floor(float64(altitude));
    const int32 last = display_frame::ToInt(std::fmod(d - std::fmod(d, 20.0), 100.0));  // L
    const float32 f = altitude >= 20 ? std::fmod(altitude, 20.0f) / 20 : altitude / 20;
    paint.PushTranslate(31, -layout.tens_step * f);
    zvstring label;
    auto two_digits = [&](int32 value, float32 y) {
        zvstring::AssignInt64(label, value, 2, 10);
        paint.TextStyled(0, y, label, 29, 2, FadeStyleGreen);
    };
    two_digits(last, layout.tens_y[0]);
    two_digits((last + 40) % 100, layout.tens_y[1]);
    two_digits((last + 20) % 100, layout.tens_y[2]);
    const bool near_zero = hundreds == 0 && last <= 0;
    for (int32 k = 1; k <= 2; ++k)
    {
        const int32 below = last - 20 * k < 0 ? last - 20 * k + 100 : last - 20 * k;
        if (!(below == 0 && near_zero))
            two_digits(below, layout.tens_y[2 + k]);
    }
    paint.Pop();

    paint.SetGradientLine(0, -layout.digit_fade, 0, layout.digit_fade, FadeStyleGreen);
    const struct
    {
        int32 digit;
        float32 place;
        float32 roll_from;
        float32 per_fraction;
    } drums[] = {
        {Digit(hundreds), 100, 0.9f, 10},
        {Digit(display_frame::ToInt(float32(hundreds) * 0.1f)), 1000, 0.99f, 100},
        {display_frame::ToInt(float32(hundreds) * 0.01f), 10000, 0.999f, 1000},
    };
    for (int32 i = 0; i < 3; ++i)
    {
        const auto& drum = drums[i];
        const float32 x = layout.digit_x[i];
        const float32 r = DrumFraction(altitude, drum.place);
        const float32 shift = r > drum.roll_from ? (r - drum.roll_from) * drum.per_fraction * layout.digit_step : 0;
        if (altitude > drum.place)
        {
            zvstring::AssignInt64(label, drum.digit, 0, 10);
            paint.TextStyled(x, layout.digit_y[0] - shift, label, layout.digit_size, 2, FadeStyleGreen);
        }
        zvstring::AssignInt64(label, Digit(drum.digit + 1), 0, 10);
        paint.TextStyled(x, layout.digit_y[1] - shift, label, layout.digit_size, 2, FadeStyleGreen);
        zvstring::AssignInt64(label, Digit(drum.digit + 9), 0, 10);
        paint.TextStyled(x, layout.digit_y[2] - shift, label, layout.digit_size, 2, FadeStyleGreen);
    }
}

template <typename P>
void display_a380::DrawPFDVerticalSpeed(P& paint)
{
    const display_a380_state& s = state;
    // 1: background.
    display_draw::SetColour(paint, a380_grey);
    paint.PushTranslate(503, 298);
    paint.FillRect(0, 0, 20, 354);
    paint.FillRect(20, 55, 20, 244);
    paint.Pop();
    paint.PushTranslate(523, 298);
    paint.FillTriangle(0, 0, 20, 55, 0, 55);
    paint.Pop();
    paint.PushTranslate(523, 652);
    paint.FillTriangle(0, 0, 0, -55, 20, -55);
    paint.Pop();

    // 2: scale marks for the mapped value x 1000, labels in thousands of ft/min.
    static const zvstring labels[] = {zvstring("1"), zvstring("2"), zvstring("6")};
    paint.PushTranslate(523, 475);
    display_draw::SetColour(paint, a380_white);
    for (int32 k = -1000; k <= 1000; k += 125)
    {
        const int32 a = k < 0 ? -k : k;
        const float32 y = float32(k) * 0.1593f;
        if (a == 250 || a == 625 || a == 875)
            paint.Line(-4, y, 4, y, 2);
        else if (a == 500 || a == 750 || a == 1000)
        {
            paint.Line(-4, y, 4, y, 4);
            paint.Text(-6, y, labels[a == 500 ? 0 : (a == 750 ? 1 : 2)], 29, 0x12);
        }
    }

    // 3: pointer, 1 at 6000 ft/min; with no vertical speed neither pointer nor readout.
    const float32 speed = a380_pfd::Finite(s.VerticalSpeed);
    const bool known = std::isfinite(s.VerticalSpeed);
    const float32 b = speed * 0.032808397f;
    const float32 p = MapVerticalSpeed(a380_pfd::Clamp(b, -1, 1));
    display_draw::SetColour(paint, b < -1 ? a380_yellow : a380_green);
    if (known)
        paint.Line(28, 79.65f * p, 0, 159.3f * p, 4);

    // 4: hundreds of ft/min on a black box, below the pointer when descending.
    // The readout stops at 99; a speed beyond every readout has none, as one with no value.
    const float32 v = a380_pfd::Clamp(speed * 1.9685038f, -99, 99);
    if (known && std::fabs(v) >= 3 && display_frame::Showable(float64(speed * 1.9685038f)))
    {
        zvstring text;
        zvstring::AssignInt64(text, display_frame::ToInt(v), 0, 10);
        display_draw::TextOnBox(paint, 35, 159.3f * p + (v >= 0 ? 0.0f : -25.0f), text, 1, 1, 29, a380_green,
                                a380_black, 2);
    }

    // 5: zero reference.
    display_draw::SetColour(paint, a380_yellow);
    paint.Line(-25, 0, 0, 0, 4);
    paint.Pop();
}

inline float32 display_a380::MapVerticalSpeed(float32 c)
{
    const float32 a = std::fabs(c);
    float32 p = 1;
    if (a <= 0.16666f)
        p = 3 * a;
    else if (a <= 0.33333f)
        p = 1.5f * a + 0.25f;
    else if (a < 1)
        p = 0.375f * a + 0.625f;
    return c < 0 ? -p : p;
}

template <typename P>
void display_a380::DrawPFDPressureSetting(P& paint)
{
    const display_a380_state& s = state;
    paint.PushTranslate(407, 258);
    if (s.StandardPressureSelected)
    {
        static const zvstring standard("STD");
        display_draw::SetColour(paint, a380_cyan);
        paint.Text(28, 0, standard, 26.1f, 1);
        display_draw::SetColour(paint, a380_yellow);
        paint.Rect(0, 0, 56, 26.1f, 2);
    }
    else
    {
        static const zvstring qnh("QNH");
        display_draw::SetColour(paint, a380_white);
        paint.Text(0, 0, qnh, 26.1f, 0);
        // A setting with no value shows no number.
        const float32 pascals = s.PressureSetting;
        zvstring setting;
        bool shown = false;
        if (s.PressureSettingUnit)
        {
            const float32 inches = pascals * 2.953e-4f;
            shown = display_frame::AssignDecimals(setting, inches, 2);
        }
        else
            shown = display_frame::AssignReadout(setting, float64(pascals) * 0.01);
        if (shown)
        {
            display_draw::SetColour(paint, a380_cyan);
            paint.Text(50, 0, setting, 26.1f, 0);
        }
    }
    paint.Pop();
}

template <typename P>
void display_a380::DrawPFDMetricAltitude(P& paint)
{
    const display_a380_state& s = state;
    if (!s.MetricSwitch)
        return;
    static const zvstring unit(" M");
    zvstring metres;
    paint.PushTranslate(407, 220);
    display_draw::SetColour(paint, a380_yellow);
    paint.Rect(0, 0, 110, 30, 2);
    paint.PushTranslate(76.07f, 3);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(0, 0, unit, 26.1f, 0);
    display_draw::SetColour(paint, a380_green);
    if (display_frame::AssignDecimals(metres, s.Altitude, 0))
        paint.Text(0, 0, metres, 26.1f, 2);
    paint.Pop();
    paint.Pop();

    paint.PushTranslate(370, 625);
    display_draw::SetColour(paint, a380_white);
    paint.Text(0, 0, unit, 26.1f, 0);
    display_draw::SetColour(paint, a380_cyan);
    if (display_frame::AssignDecimals(metres, s.SelectedAltitude, 0))
        paint.Text(0, 0, metres, 26.1f, 2);
    paint.Pop();
}
