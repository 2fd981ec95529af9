#pragma once
// The primary flight display's airspeed tape: scale, selected speed, speed limit bands, reference
// and flap manoeuvring markers, trend arrow, rolling-digit readout, Mach number and ground speed.
// Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <algorithm>
#include <cmath>

namespace b747_pfd_speed
{
inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;
// The readout's text size; the drums' rows are 0.8 of it apart.
inline constexpr float32 kDigitSize = 37.7f;
inline constexpr float32 kRow = 0.8f * kDigitSize;
// Tape units per knot, and the tape's size with its centre line.
inline constexpr float32 kPerKnot = 4.181818f;
inline constexpr float32 kWidth = 86;
inline constexpr float32 kHeight = 460;
inline constexpr float32 kMiddle = 230;
// The tape never shows less, and a reading beyond the top keeps the tape's numbers finite.
inline constexpr float32 kLowest = 30;
inline constexpr float32 kHighest = 9999;
// Below this radio altitude (50 ft) the low speed band is not drawn.
inline constexpr float32 kLowBandHeight = 15.24f;

// The quantities of one call.
struct tape
{
    float32 vc = kLowest;  // the speed at the centre, knots
    int32 base = 20;       // multiple of 20 knots at or below it
    float32 lo = kLowest;  // markers only between lo and hi
    float32 hi = kLowest + 60;

    explicit tape(float32 indicated)
    {
        float32 knots = indicated * kKnotsPerMetrePerSecond;
        // An exact speed given in m/s can land a float step below its whole knot: the drums show
        // the whole knot, not the one below it rolled nearly through.
        const float32 whole = float32(display_frame::ToIntConverted(knots));
        if (whole > knots)
            knots = whole;
        vc = knots >= kLowest ? std::min(knots, kHighest) : kLowest;
        base = std::max(display_frame::ToInt(std::floor(vc * 0.05f)) * 20, 20);
        lo = std::max(vc - 60, kLowest);
        hi = vc + 60;
    }
    // The tape y of a speed in knots.
    float32 Y(float32 knots) const { return kMiddle + (knots - vc) * kPerKnot; }
    float32 YOf(float32 metres_per_second) const { return Y(metres_per_second * kKnotsPerMetrePerSecond); }
    bool Within(float32 knots) const { return knots > lo && knots < hi; }
};

// The current and next flap manoeuvring speed markers by the flap target.
struct flap_markers
{
    const char* current_label;
    float32 display_b747_state::*current;
    const char* next_label;
    float32 display_b747_state::*next;
};

inline flap_markers FlapMarkers(float32 flap_target)
{
    using s = display_b747_state;
    if (flap_target < 0.02f)
        return {"UP", &s::VFlapUp, "1", &s::VFlap1};
    if (flap_target < 0.088f)
        return {"1", &s::VFlap1, "5", &s::VFlap5};
    if (flap_target < 0.18f)
        return {"5", &s::VFlap5, "10", &s::VFlap10};
    if (flap_target < 0.35f)
        return {"10", &s::VFlap10, "20", &s::VFlap20};
    if (flap_target < 0.44f)
        return {"20", &s::VFlap20, "25", &s::VFlap25};
    return {"25", &s::VFlap25, "30", &s::VFlap30};
}

// The Mach readout's text: "." and three digits, the whole number in front when above 0; empty
// for thousandths beyond the int32 range.
inline void MachText(zvstring& text, float32 mach)
{
    text.AssignNarrow(0, "");
    const float32 thousandths = mach * 1000.0f;
    if (!display_frame::Showable(thousandths))
        return;
    const int32 n = display_frame::ToInt(thousandths);
    zvstring part;
    if (n / 1000 > 0)
    {
        zvstring::AssignInt64(part, n / 1000, 0, 10);
        text += part;
    }
    text += '.';
    zvstring::AssignInt64(part, n % 1000, 3, 10);
    text += part;
}

// A red bar's start far beyond the tape moved toward it by whole dash periods: the same dashes
// show on the tape, and the bar stays a few dashes long on any speed.
inline float32 BarStartAbove(float32 y, float32 top, float32 period)
{
    return y > top + period ? top + std::fmod(y - top, period) : y;
}
inline float32 BarStartBelow(float32 y, float32 period) { return y < -period ? -std::fmod(-y, period) : y; }

// One reference marker: its label beside a tick at the speed.
template <typename P>
void Marker(P& paint, float32 y, const zvstring& label, float32 tick_from, float32 tick_to)
{
    paint.Text(3, y, label, 20.3f, 16);
    paint.Line(tick_from, y, tick_to, y, 2);
}
}  // namespace b747_pfd_speed

template <typename P>
void display_b747::DrawSpeedTape(P& paint)
{
    using namespace b747_pfd_speed;
    const display_b747_state& s = state;
    const tape t(s.IndicatedAirSpeed);
    // Without a speed the tape has nothing to place: no scale, bands, bug, markers, trend or
    // digits; its background, readout box, selected speed, Mach number and ground speed stay.
    const bool speed_known = std::isfinite(s.IndicatedAirSpeed);
    zvstring text;

    paint.PushTranslate(30, 92);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.FillRect(0, 0, kWidth, kHeight);

    // A selected speed, Mach number or ground speed that is not a number or infinite is not shown.
    const bool selected_shown = std::isfinite(s.SelectedAirspeed);
    display_draw::SetColour(paint, b747_magenta);
    if (selected_shown)
    {
        display_frame::AssignReadout(text, std::trunc(float64(s.SelectedAirspeed * kKnotsPerMetrePerSecond + 0.5f)), 3);
        paint.Text(kWidth, kHeight, text, kDigitSize, 2);
    }

    if (s.MachNumber >= 0.4f && std::isfinite(s.MachNumber))
    {
        display_draw::SetColour(paint, b747_cyan);
        MachText(text, s.MachNumber);
        if (!text.IsEmpty())
            paint.Text(kWidth, -kDigitSize, text, kDigitSize, 2);
    }

    paint.PushClipRect(0, 0, 2 * kWidth, kHeight);
    if (speed_known)
        DrawSpeedScale(paint, t);
    paint.PushTranslate(kWidth, 0);
    if (speed_known)
        DrawSpeedBands(paint, t);
    if (speed_known && selected_shown)
    {
        const float32 selected = std::clamp(t.YOf(s.SelectedAirspeed), 0.0f, kHeight);
        paint.PushTranslate(-10, selected);
        display_draw::SetColour(paint, b747_magenta);
        paint.Line(0, 0, 10, 6, 2);
        paint.Line(0, 0, 10, -6, 2);
        paint.Line(10, 6, 30, 6, 2);
        paint.Line(10, -6, 30, -6, 2);
        paint.Line(30, -6, 30, 6, 2);
        paint.Pop();
    }
    if (speed_known)
        DrawSpeedMarkers(paint, t);
    paint.Pop();  // the right edge
    paint.Pop();  // the clip
    paint.Pop();  // the tape

    if (speed_known && std::fabs(s.AirspeedTrend) > 0.25f && s.IndicatedAirSpeed > 15.4f)
        DrawSpeedTrend(paint);
    // Beyond the int32 range in knots the drums show no digits; the scale stays held at its end.
    const bool digits_shown =
        speed_known && display_frame::Showable(float64(s.IndicatedAirSpeed) * kKnotsPerMetrePerSecond);
    DrawSpeedReadout(paint, digits_shown ? &t : nullptr);

    paint.PushTranslate(30, 0);
    display_draw::SetColour(paint, b747_white);
    static const zvstring gs("GS");
    paint.Text(0, 20.3f, gs, 29, 0);
    if (std::isfinite(s.GroundSpeed))
    {
        display_frame::AssignDecimals(text, s.GroundSpeed * kKnotsPerMetrePerSecond, 0);
        paint.Text(kWidth, 18.3f, text, kDigitSize, 2);
    }
    paint.Pop();
}

// Labels every 20 knots and ticks every 10, none below 30 knots.
template <typename P>
void display_b747::DrawSpeedScale(P& paint, const b747_pfd_speed::tape& t)
{
    display_draw::SetColour(paint, b747_white);
    zvstring label;
    for (int32 i = -3; i <= 3; ++i)
    {
        const int32 speed = t.base + 20 * i;
        if (speed > 29)
        {
            const float32 y = t.Y(float32(speed));
            zvstring::AssignInt64(label, speed, 0, 10);
            paint.Text(59, y, label, 29, 18);
            paint.Line(72, y, 86, y, 2);
        }
        if (speed + 10 > 29)
        {
            const float32 y = t.Y(float32(speed + 10));
            paint.Line(76, y, 86, y, 2);
        }
    }
}

// The low and high speed bands with their red bars, at the tape's right edge.
template <typename P>
void display_b747::DrawSpeedBands(P& paint, const b747_pfd_speed::tape& t)
{
    using namespace b747_pfd_speed;
    const display_b747_state& s = state;
    // A band whose speeds are not numbers or are infinite is not drawn.
    const float32 ya = t.YOf(s.VMinimumManeuvering);
    const float32 ys = t.YOf(s.VMinimum);
    if (s.VMinimumManeuvering * kKnotsPerMetrePerSecond > t.lo && s.RadarAltitude > kLowBandHeight &&
        std::isfinite(ya) && std::isfinite(ys))
    {
        display_draw::SetColour(paint, b747_light_orange);
        paint.Line(0, ya, 6, ya, 2);
        paint.Line(6, ya, 6, ys, 2);
        const float32 bar = BarStartAbove(ys, kHeight, 8 + 15);
        if (bar > 0)
            display_draw::DashedLineVerticalColour(paint, 6, bar, -bar, 8, 15, 10, b747_red);
    }
    const float32 yb = t.YOf(s.VMaximumManeuvering);
    const float32 yc = t.YOf(s.VMaximumOperating);
    if (s.VMaximumManeuvering * kKnotsPerMetrePerSecond < t.hi && std::isfinite(yb) && std::isfinite(yc))
    {
        if (yb < yc)
        {
            display_draw::SetColour(paint, b747_light_orange);
            paint.Line(0, yb, 6, yb, 2);
            paint.Line(6, yb, 6, yc, 2);
        }
        const float32 bar = BarStartBelow(yc, 10 + 15);
        if (kHeight - bar > 0)
            display_draw::DashedLineVerticalColour(paint, 6, bar, kHeight - bar, 10, 15, 10, b747_red);
    }
}

// V1 and VR on the ground; REF and the flap manoeuvring speeds in flight.
template <typename P>
void display_b747::DrawSpeedMarkers(P& paint, const b747_pfd_speed::tape& t)
{
    using namespace b747_pfd_speed;
    const display_b747_state& s = state;
    display_draw::SetColour(paint, b747_green);
    zvstring label;
    if (s.OnGround)
    {
        const float32 v1 = s.V1 * kKnotsPerMetrePerSecond;
        const float32 vr = s.VR * kKnotsPerMetrePerSecond;
        static const zvstring v1_label("V1");
        static const zvstring vr_label("VR");
        // A V1 that is not a number or infinite is not marked.
        const bool v1_shown = std::isfinite(v1);
        if (v1_shown && v1 > t.hi)
        {
            paint.Text(3, 453.91f, v1_label, 20.3f, 32);
            display_frame::AssignDecimals(label, v1, 0);
            paint.Text(3, 439.7f, label, 20.3f, 32);
        }
        // Within 4 knots of VR only VR is marked; a VR with no value, not marked, leaves V1 marked.
        else if (v1_shown && v1 > t.lo && (!std::isfinite(vr) || v1 > vr + 4 || v1 < vr - 4))
            Marker(paint, t.Y(v1), v1_label, -14, 0);
        if (t.Within(vr))
            Marker(paint, t.Y(vr), vr_label, -14, 0);
        return;
    }
    const float32 ref = s.VRef * kKnotsPerMetrePerSecond;
    const bool flaps_out = s.FlapTarget > 0.001f;
    if (flaps_out)
    {
        static const zvstring ref_label("REF");
        if (ref > 0.01f && ref < t.lo)
            paint.Text(3, 0, ref_label, 20.3f, 0);
        else if (t.Within(ref))
            Marker(paint, t.Y(ref), ref_label, -14, 3);
    }
    const flap_markers markers = FlapMarkers(s.FlapTarget);
    const float32 current = s.*(markers.current) * kKnotsPerMetrePerSecond;
    if (t.Within(current) && current > ref)
    {
        label.AssignNarrow(4, markers.current_label);
        Marker(paint, t.Y(current), label, -10, 3);
    }
    const float32 next = s.*(markers.next) * kKnotsPerMetrePerSecond;
    if (t.Within(next) && next > ref && flaps_out)
    {
        label.AssignNarrow(4, markers.next_label);
        Marker(paint, t.Y(next), label, -10, 3);
    }
}

// The speed change of the next 10 seconds as an arrow from the readout.
template <typename P>
void display_b747::DrawSpeedTrend(P& paint)
{
    const float32 trend = state.AirspeedTrend;
    display_draw::SetColour(paint, b747_green);
    paint.PushTranslate(116, 322);
    const float32 length = std::clamp(trend * 81.28804f, -230.0f, 230.0f);
    // The head's strokes: 6 across, 6 sqrt(3) along.
    const float32 head = trend > 0 ? length - 10.392304f : length + 10.392304f;
    paint.Line(-14, 0, -14, length, 2);
    paint.Line(-14, length, -20, head, 2);
    paint.Line(-14, length, -8, head, 2);
    paint.Pop();
}

// The readout box and, with a speed (t), its three drums of rolling digits in paint style 0.
template <typename P>
void display_b747::DrawSpeedReadout(P& paint, const b747_pfd_speed::tape* t)
{
    using namespace b747_pfd_speed;
    paint.PushTranslate(30, 321);
    display_draw::SetColour(paint, b747_background);
    paint.FillRect(0, -36, 60.2f, 72);
    paint.FillTriangle(76, 0, 60.2f, 10, 60.2f, -10);
    display_draw::SetColour(paint, b747_white);
    static constexpr float32 kBox[][4] = {
        {0, -36, 0, 36},          {0, 36, 60.2f, 36},       {0, -36, 60.2f, -36},    {60.2f, -36, 60.2f, -10},
        {60.2f, 36, 60.2f, 10},   {60.2f, -10, 76, 0},      {60.2f, 10, 76, 0},
    };
    for (const auto& l : kBox)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    if (!t)
    {
        paint.Pop();
        return;
    }

    zvpaint_style& fade = styles[kFadeWhite];
    zvstring digit;
    const auto draw_digit = [&](float32 x, int32 value, float32 y) {
        zvstring::AssignInt64(digit, value, 0, 10);
        paint.TextStyled(x, y, digit, kDigitSize, 2, fade);
    };
    const float32 vc = t->vc;

    paint.SetGradientLine(0, -36, 0, 36, fade);
    paint.PushTranslate(0, -kRow * (vc - std::floor(vc)));
    const int32 units = display_frame::ToInt(vc) % 10;
    draw_digit(58.2f, (units + 2) % 10, 1.1f * kDigitSize);
    draw_digit(58.2f, (units + 1) % 10, 0.3f * kDigitSize);
    draw_digit(58.2f, units, -0.5f * kDigitSize);
    draw_digit(58.2f, (units + 9) % 10, -1.3f * kDigitSize);
    paint.Pop();

    // The tens roll with the last unit before them, the hundreds with the last unit of 99.
    paint.SetGradientLine(0, -0.45f * kDigitSize, 0, 0.45f * kDigitSize, fade);
    const float32 tenths = vc / 10;
    const float32 f10 = tenths - std::floor(tenths);
    const bool tens_roll = f10 > 0.9f;
    if (tens_roll)
        paint.PushTranslate(0, -kRow * (f10 - 0.9f) * 10);
    const int32 tens = display_frame::ToInt(tenths) % 10;
    if (vc > 10)
        draw_digit(40.2f, tens, -0.5f * kDigitSize);
    draw_digit(40.2f, (tens + 1) % 10, 0.3f * kDigitSize);
    draw_digit(40.2f, (tens + 9) % 10, -1.3f * kDigitSize);
    if (tens_roll)
        paint.Pop();

    const float32 hundredths = vc / 100;
    const float32 f100 = hundredths - std::floor(hundredths);
    const bool hundreds_roll = f100 > 0.99f;
    if (hundreds_roll)
        paint.PushTranslate(0, -kRow * (f100 - 0.99f) * 100);
    const int32 hundreds = display_frame::ToInt(hundredths);
    if (vc > 100)
        draw_digit(22.2f, hundreds, -0.5f * kDigitSize);
    draw_digit(22.2f, hundreds + 1, 0.3f * kDigitSize);
    if (hundreds >= 1)
        draw_digit(22.2f, hundreds - 1, -1.3f * kDigitSize);
    if (hundreds_roll)
        paint.Pop();
    paint.Pop();
}
