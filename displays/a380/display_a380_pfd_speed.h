#pragma once
// The primary flight display's speed scale, left of the attitude indicator: a tape moving past a
// fixed reference with its speed bands, markers, target, trend arrow, off-scale target readout
// and Mach number. Included at the end of display_a380.h.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace a380_pfd_speed
{
inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;
inline constexpr float32 kPerKnot = 3.2222223f;
inline constexpr float32 kRowStep = 32.22222f;
// Knots gained in 6 s per unit of the trend input.
inline constexpr float32 kTrendKnots = 11.663067f;
// Beyond this the tape's integer rows would leave the int range; no aircraft gets near it.
inline constexpr float32 kFastest = 1e6f;

inline float32 Knots(float32 metres_per_second)
{
    return a380_pfd::Clamp(a380_pfd::Finite(metres_per_second) * kKnotsPerMetrePerSecond, -kFastest, kFastest);
}
// A speed with no value stays NaN: every comparison with it fails, so nothing is placed at it.
inline float32 KnotsOrNone(float32 metres_per_second)
{
    return std::isfinite(metres_per_second) ? Knots(metres_per_second) : std::numeric_limits<float32>::quiet_NaN();
}
}  // namespace a380_pfd_speed

template <typename P>
void display_a380::DrawPFDSpeedScale(P& paint)
{
    using namespace a380_pfd_speed;
    using a380_pfd::Finite;
    const display_a380_state& s = state;
    const float32 speed = std::max(30.0f, Knots(s.IndicatedAirSpeed));  // S
    // With no speed the tape has no rows, markers or trend to place.
    const int32 rows = std::isfinite(s.IndicatedAirSpeed) ? 12 : 0;
    const float32 target = KnotsOrNone(s.AutopilotSpeedManaged ? s.ManagedAirspeed : s.SelectedAirspeed);  // T
    const float32* target_colour = s.AutopilotSpeedManaged ? a380_magenta : a380_cyan;
    const bool low = a380_pfd::Height(s) < s.LowHeightThreshold;
    const float32 vmax = KnotsOrNone(s.Vmax), vminsel = KnotsOrNone(s.Vminsel), vap = KnotsOrNone(s.Vap),
                  vam = KnotsOrNone(s.Vam);
    const bool alpha_known = std::isfinite(vap) && std::isfinite(vam);

    // 1: tape.
    display_draw::SetColour(paint, a380_grey);
    paint.FillRect(28, 328, 60, 290);
    paint.PushTranslate(29, 329);
    display_draw::SetColour(paint, a380_white);
    paint.Line(0, 0, 80, 0, 2);
    paint.Line(0, 290, 80, 290, 2);
    paint.Pop();

    // 2: twelve rows of 10 kt from 50 kt below the speed's tens.
    paint.PushClipRect(28, 328, 120, 290);
    const int32 first = 10 * display_frame::ToInt(speed / 10) - 50;
    const float32 first_y = 311.8889f - (speed - float32(first + 50)) * kPerKnot;

    // 3: scale rows.
    bool max_band = false;
    bool alpha_bands = false;
    for (int32 i = 0; i < rows; ++i)
    {
        const int32 row = first + 10 * i;
        const float32 v = float32(row);
        const float32 y = first_y + kRowStep * float32(i);
        if (row < 30 || y < 295.77777f || y > 650.2222f)
            continue;
        // The clip's rows in the row's frame: a band from a speed far off the scale draws only these.
        const display_draw::visible_range clip{328 - y, 618 - y};
        paint.PushTranslate(88, y);
        if (!max_band && v >= vmax)
        {
            max_band = true;
            const float32 o = (vmax - v) * kPerKnot;
            display_draw::DashedLineVerticalColour(paint, 6, o, y + 290 - o, 10, 10, 10, a380_red, clip);
            paint.Line(11, o, 11, y + 290, 2);
        }
        display_draw::SetColour(paint, a380_white);
        paint.Line(-1, 0, -1, 290, 2);
        if (!low)
        {
            if (alpha_known && vam < v && v <= vminsel)
            {
                const float32 a = (vminsel - v) * kPerKnot;
                display_draw::SetColour(paint, a380_orange);
                paint.Line(2, a, 5.5f, a, 2);
                paint.Line(5.5f, a, 5.5f, (vap - v) * kPerKnot, 2);
            }
            if (!alpha_bands && alpha_known && v <= vap)
            {
                alpha_bands = true;
                const float32 u = (vam - v) * kPerKnot;
                const float32 w = (vap - v) * kPerKnot;
                display_draw::DashedLineVerticalColour(paint, 5.25f, u, w - u, 7, 7, 8.5f, a380_orange, clip);
                paint.Line(10.5f, u, 10.5f, w, 2);
                display_draw::SetColour(paint, a380_red);
                paint.Line(8.5f, 2, 8.5f, u, 15);
            }
        }
        display_draw::SetColour(paint, a380_white);
        paint.Line(-10, 0, 0, 0, 2);
        if (row % 20 == 0)
        {
            paint.Line(-14, 0, 0, 0, 2);
            zvstring label;
            zvstring::AssignInt64(label, row, 0, 10);
            paint.Text(-18, 0, label, 29, 0x12);
        }
        paint.Pop();
    }

    // 4: markers, 14.5 above the tape position of their speed.
    bool off_scale = false;
    for (int32 i = 0; i < rows; ++i)
    {
        const int32 row = first + 10 * i;
        const float32 v = float32(row);
        const float32 y = first_y + kRowStep * float32(i);
        if (row < 30 || y < 281.27777f || y > 650.2222f)
            continue;
        const float32 target_y = y + (target - v) * kPerKnot;
        off_scale = off_scale || target_y > 618 || target_y < 328;
        paint.PushTranslate(88, y + 14.5f);
        DrawPFDSpeedMarkers(paint, v, target, target_colour, low);
        paint.Pop();
    }

    // 5: trend arrow to the speed in 6 s.
    const float32 trend = Finite(s.Vtrend) * kTrendKnots;  // u
    if (rows > 0 && std::fabs(trend) >= 3 && speed > 33)
    {
        const float32 w = a380_pfd::Clamp(trend * kPerKnot, -145, 145);
        const float32 h = trend > 0 ? w - 10.392304f : w + 10.392304f;
        paint.PushTranslate(88, 473);
        display_draw::SetColour(paint, a380_yellow);
        paint.Line(-14, 0, -14, w, 2);
        paint.Line(-14, w, -20, h, 2);
        paint.Line(-14, w, -8, h, 2);
        paint.Pop();
    }
    paint.Pop();  // 6: the clip ends

    if (off_scale)
    {
        // The number of the unheld target: one beyond every readout shows none.
        const float32 unheld =
            (s.AutopilotSpeedManaged ? s.ManagedAirspeed : s.SelectedAirspeed) * kKnotsPerMetrePerSecond;
        zvstring digits;
        display_frame::AssignReadout(digits, std::trunc(float64(unheld + 0.5f)), 3);
        display_draw::SetColour(paint, target_colour);
        paint.Text(108, speed >= target ? 301.9f : 618.0f, digits, 26.1f, 2);
    }

    // 7: Mach number.
    const float32 mach = Finite(s.MachNumber);
    if (mach > 0.45f)
    {
        zvstring text;
        if (mach >= 0.9995f)
            display_frame::AssignDecimals(text, mach, 3);
        else
        {
            zvstring thousandths;
            zvstring::AssignFloat64Decimals(thousandths, float64(mach) * 1000, 0);
            text = '.';
            text += thousandths;
        }
        display_draw::SetColour(paint, a380_green);
        paint.Text(108, 270, text, 29, 2);
    }

    // 8: speed reference.
    paint.PushTranslate(89, 474);
    display_draw::SetColour(paint, a380_bright_yellow);
    paint.Line(-70, 0, -60, 0, 4);
    paint.Line(-14, 0, 8, 0, 4);
    paint.FillTriangle(0, 0, 13.856406f, -8, 13.856406f, 8);
    paint.Pop();
}

// The markers whose speed lies in the 10 kt from v, in the row's frame; each leaves white.
template <typename P>
void display_a380::DrawPFDSpeedMarkers(P& paint, float32 v, float32 target, const float32* target_colour, bool low)
{
    using namespace a380_pfd_speed;
    const display_a380_state& s = state;
    auto in_row = [v](float32 speed) { return v <= speed && speed < v + 10; };
    auto offset = [v](float32 speed) { return (speed - v) * kPerKnot; };
    auto double_bar = [&](float32 speed, const float32* colour) {
        const float32 m = offset(speed);
        display_draw::SetColour(paint, colour);
        paint.Line(-18, m + 3, -4, m + 3, 2);
        paint.Line(-18, m - 3, -4, m - 3, 2);
        display_draw::SetColour(paint, a380_white);
    };
    auto circle = [&](float32 speed, const float32* colour) {
        display_draw::SetColour(paint, colour);
        paint.Circle(0, offset(speed) - 5, 5, 2);
        display_draw::SetColour(paint, a380_white);
    };
    auto tick_letter = [&](float32 speed, const float32* colour, const zvstring& letter) {
        const float32 m = offset(speed);
        display_draw::SetColour(paint, colour);
        paint.Line(0, m, 10, m, 2);
        paint.Text(15, m, letter, 29, 0x10);
        display_draw::SetColour(paint, a380_white);
    };
    static const zvstring one("1");
    static const zvstring flap("F");
    static const zvstring slat("S");

    const float32 vosp = KnotsOrNone(s.Vosp), vgd = KnotsOrNone(s.Vgd), vnfm = KnotsOrNone(s.Vnfm),
                  vr = KnotsOrNone(s.VR), v1 = KnotsOrNone(s.V1), vflap = KnotsOrNone(s.Vflap),
                  vslat = KnotsOrNone(s.Vslat);
    if (in_row(vosp))
        double_bar(vosp, a380_green);
    if (in_row(vgd) && s.FlapLeverPosition == 0)
        circle(vgd, a380_green);
    if (in_row(vnfm))
        double_bar(vnfm, a380_yellow);
    if (in_row(vr) && low)
        circle(vr, a380_cyan);
    if (in_row(v1) && low)
        tick_letter(v1, a380_cyan, one);
    if (in_row(target))
    {
        paint.PushTranslate(0, offset(target) - 15.320508f);
        display_draw::TriangleColour(paint, 0, 0, 17.320509f, 10, 17.320509f, -10, 2, target_colour);
        paint.Pop();
        display_draw::SetColour(paint, a380_white);
    }
    if (in_row(vflap) && (s.FlapLeverPosition == 2 || s.FlapLeverPosition == 3))
        tick_letter(vflap, a380_green, flap);
    if (in_row(vslat) && s.FlapLeverPosition == 1)
        tick_letter(vslat, a380_green, slat);
}
