#pragma once
// The primary flight display's altitude scale: a moving scale at 0.32272726 units per foot right of
// the attitude indicator with the target altitude, the minimum descent altitude, the landing
// elevation and ground bands, the rolling readout with its alert frame, the flags, the vertical
// path target and CHECK ALT. Included at the end of display_a320.h.
//
// Everything is placed about the scale's centre (509, 330.26), where the current altitude stands;
// the scale itself is x 0 to 50, y -177.5 to 177.5 there.
#include "displays/a320/display_a320.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace a320_pfd_altitude
{
inline constexpr float32 kLeft = 509;
inline constexpr float32 kBottom = 152.76f;
inline constexpr float32 kCentreY = 330.26f;
inline constexpr float32 kHalfHeight = 177.5f;
inline constexpr float32 kPerFoot = 0.32272726f;
inline constexpr float32 kPerMetre = 1.0588164f;
inline constexpr float64 kFeetPerMetre = 3.28084;
// Where a target off the scale sits.
inline constexpr float32 kOffScale = 193.7f;
// Feet held where every column digit and drum step fits an integer.
inline constexpr float64 kHighest = 1e8;

// Feet of a finite altitude in metres, held to the highest the scale draws.
inline float64 Feet(float32 metres) { return std::clamp(float64(metres) * kFeetPerMetre, -kHighest, kHighest); }

// Offset on the scale of an altitude in metres from the aircraft's; NaN when either has no value
// (not finite), so that what it places is left out.
inline float32 Offset(float32 metres, float32 aircraft_metres)
{
    if (!std::isfinite(metres) || !std::isfinite(aircraft_metres))
        return std::numeric_limits<float32>::quiet_NaN();
    return float32(std::clamp((float64(metres) - float64(aircraft_metres)) * kPerMetre, -1e6, 1e6));
}

struct target
{
    int64 feet = 0;  // T: nearest 10 ft
    bool shown = false;  // T has a number: the target in feet is a readout's value
    float32 y = 0;
    bool on_scale = false;
    bool constrained = false;  // magenta rather than light blue
    float32 box_width = 83;
    bool known = false;  // both the target and the aircraft's altitude have a value
};

inline target MakeTarget(const display_a320_state& s)
{
    static const zvstring kConstraint("ALT_CST");
    static const zvstring kConstraintCapture("ALT_CSTC");
    target t;
    const float32 l = Offset(s.SelectedAltitudeConstrained, s.Altitude);
    t.known = std::isfinite(l);
    if (!t.known)
        return t;
    // Checked unheld: a target beyond every readout shows no number, not the held end.
    t.shown = display_frame::Showable(float64(s.SelectedAltitudeConstrained) * kFeetPerMetre);
    if (t.shown)
        t.feet = zvmath::TruncateInt64(std::round(float64(s.SelectedAltitudeConstrained) * 0.328084)) * 10;
    const float32 apart = std::fabs(s.SelectedAltitudeConstrained - s.SelectedAltitude);
    t.constrained = apart > 3.048f || s.AutopilotArmedVerticalMode == kConstraintCapture ||
                    s.AutopilotActiveVerticalMode == kConstraintCapture ||
                    s.AutopilotActiveVerticalMode == kConstraint;
    t.on_scale = !s.SelectedAltitudeRedFlag && std::fabs(l) <= kHalfHeight;
    t.y = t.on_scale ? l : (l > 0 ? kOffScale : -kOffScale);
    t.box_width = s.StandardPressureSelected && t.on_scale ? 51 : 83;
    return t;
}

// A flight level: hundreds of feet in the shortest decimal form ("350", "123.4", "-0.5").
inline void AssignFlightLevel(zvstring& text, int64 feet)
{
    const int64 tens = feet / 10;
    const int64 whole = tens / 10;
    const int64 tenth = tens % 10 < 0 ? -(tens % 10) : tens % 10;
    text.SetLength(0);
    if (feet < 0 && whole == 0)
        text += '-';
    zvstring digits;
    zvstring::AssignInt64(digits, whole, 0, 10);
    text += digits;
    if (tenth != 0)
    {
        text += '.';
        text += char('0' + tenth);
    }
}

template <typename P>
void DrawAltitudeFailure(P& paint)
{
    static const zvstring kFlag("ALT");
    display_draw::SetColour(paint, a320_red);
    paint.PushTranslate(-1, -178.5f);
    paint.Line(52, 0, 52, 357, 2);
    paint.Line(0, 357, 54, 357, 2);
    paint.Line(0, 0, 54, 0, 2);
    paint.Pop();
    paint.PushTranslate(50, -1);
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(-50, -17.75f, 86.352f, 35.5f);
    paint.Pop();
    display_draw::SetColour(paint, a320_red);
    paint.Text(25, 0, kFlag, 34.8f, 0x11);
}

template <typename P>
void DrawScaleFrame(P& paint)
{
    paint.PushTranslate(-1, -178.5f);
    display_draw::SetColour(paint, a320_white);
    paint.Line(52, 0, 52, 357, 2);
    paint.Line(0, 357, 74, 357, 2);
    paint.Line(0, 0, 74, 0, 2);
    paint.Pop();
}

// A tick every 100 ft, a label in hundreds and a pointer every 500 ft.
template <typename P>
void DrawTicks(P& paint, float64 feet)
{
    const int64 k = zvmath::TruncateInt64(feet * 0.01);
    display_draw::SetColour(paint, a320_white);
    for (int64 i = -8; i <= 8; ++i)
    {
        const int64 value = 100 * (k + i);
        const float32 y = float32((float64(value) - feet) * kPerFoot);
        paint.Line(44, y, 50, y, 2);
        if (value % 500 != 0)
            continue;
        zvstring label;
        zvstring::AssignInt64(label, (value < 0 ? -value : value) / 100, 3, 10);
        paint.Text(44, y, label, 31.9f, 0x12);
        paint.Line(-6.4240794f, y + 3.98736f, -2, y, 2);
        paint.Line(-6.4240794f, y - 3.98736f, -2, y, 2);
    }
}

template <typename P>
void DrawMinimumDescentAltitude(P& paint, const display_a320_state& s)
{
    if (!s.MinimumDescentAltitudeEntered)
        return;
    const float32 o = std::min(Offset(s.MinimumDescentAltitude, s.Altitude), 355.0f);
    if (!(o >= -kHalfHeight))
        return;
    display_draw::SetColour(paint, a320_yellow_2);
    paint.FillRect(51, -kHalfHeight, 8, o + kHalfHeight);
    display_draw::SetColour(paint, a320_amber);
    paint.Line(44, o, 58, o, 2);
}

// The target altitude's box and digits at its place, or the ALT SEL flag.
template <typename P>
void DrawTargetAltitude(P& paint, const display_a320_state& s, const target& t)
{
    static const zvstring kFailed("ALT SEL");
    static const zvstring kLevel("FL");
    static const zvstring kThreeDigits("000");
    if (s.SelectedAltitudeRedFlag)
    {
        display_draw::SetColour(paint, a320_red);
        paint.Text(70, kHalfHeight, kFailed, 29, 0x02);
        return;
    }
    const bool standard = s.StandardPressureSelected;
    paint.PushTranslate(0, t.y);
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(0, -14.2f, standard ? 40 : t.box_width, 28.4f);
    if (standard && t.on_scale)
    {
        display_draw::SetColour(paint, a320_white);
        paint.Line(44, 0, 50, 0, 2);
    }
    display_draw::SetColour(paint, t.constrained ? a320_magenta : a320_cyan);
    zvstring text;
    // A target with no number keeps its box and the FL label.
    if (standard)
    {
        if (t.shown)
            AssignFlightLevel(text, t.feet);
        if (t.on_scale)
            paint.Text(44, 0, text, 31.9f, 0x12);
        else
        {
            float32 level_width = 0, digits_width = 0, h = 0;
            paint.TextSize(kLevel, 26.1f, level_width, h);
            paint.TextSize(kThreeDigits, 31.9f, digits_width, h);
            paint.Text(2, -0.8f, kLevel, 26.1f, 0x10);
            paint.Text(level_width + 5 + digits_width, 1, text, 31.9f, 0x12);
        }
    }
    else if (t.shown)
    {
        const int64 size = t.feet < 0 ? -t.feet : t.feet;
        zvstring::AssignInt64(text, size % 100, 2, 10);
        paint.Text(44, 0, text, 31.9f, 0x10);
        text.SetLength(0);
        if (t.feet < 0)
            text += '-';
        zvstring hundreds;
        zvstring::AssignInt64(hundreds, size / 100, 0, 10);
        text += hundreds;
        paint.Text(44, 0, text, 31.9f, 0x12);
    }
    if (t.on_scale)
    {
        static constexpr float32 kOutline[18] = {22.152f,   14.2f,    22.152f,  42.6f,     -6.42408f, 42.6f,
                                                 -6.42408f, 3.98736f, -2,       0,         -6.42408f, -3.98736f,
                                                 -6.42408f, -42.6f,   22.152f,  -42.6f,    22.152f,   -14.2f};
        paint.Polyline(kOutline, 9, 2);
    }
    paint.Pop();
}

template <typename P>
void DrawReadoutBackground(P& paint, const display_a320_state& s, bool approach)
{
    paint.PushTranslate(50, -1);
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(0, -28.4f, 36.352f, 56.8f);
    paint.FillRect(-50, -17.75f, 86.352f, 35.5f);
    if (approach)
    {
        // The landing elevation within 55 ft below the aircraft browns the window from its foot. A
        // negative height would paint below the window, so the band starts at the elevation only.
        const float32 o = Offset(s.RouteNearestFieldElevation, s.Altitude - 16.764f);
        const float32 height = std::min(2 * o, 35.5f);
        if (o >= -17.75f && height > 0)
        {
            display_draw::SetColour(paint, a320_brown);
            paint.FillRect(0, -17.75f, 51, height);
        }
    }
    paint.Pop();
}

// Digits of one column of the readout: unit 100, 1000 or 10000 ft.
struct readout_column
{
    float64 unit;
    float32 x;
    float64 roll_from;  // the fraction of the unit from which the column rolls
    float32 roll_per;   // translation per unit of fraction beyond that
    bool wraps;         // hundreds always show a digit; higher columns suppress leading zeros
};

// The 20-ft drum of the last two digits and the three columns, in the readout's frame.
template <typename P>
void DrawRollingReadout(P& paint, float64 feet, zvpaint_style& digits)
{
    const float64 size = std::fabs(feet);
    const float64 sign = feet >= 0 ? 1 : -1;
    // Whole feet, halves away from zero.
    const int64 v = zvmath::TruncateInt64(sign * std::round(size));
    zvstring text;

    paint.SetGradientLine(0, -28.4f, 0, 28.4f, digits);
    {
        const int64 steps = v / 20;
        const int64 d = (steps - 5 * (v / 100) < 0 ? -(steps - 5 * (v / 100)) : steps - 5 * (v / 100)) * 20;
        const float32 f = float32(std::fabs(feet * 0.05 - float64(steps)));
        const float32 s = float32(sign);
        paint.PushTranslate(14.676f, -s * f * 18.56f);
        const struct
        {
            int64 add;
            float32 y;
        } rows[] = {{0, 0}, {20, s * 18.56f}, {40, s * 37.12f}, {60, -s * 37.12f}, {80, -s * 18.56f}};
        for (const auto& row : rows)
        {
            zvstring::AssignInt64(text, (d + row.add) % 100, 2, 10);
            paint.TextStyled(0, row.y, text, 23.2f, 0x11, digits);
        }
        paint.Pop();
    }

    // The columns count truncated feet, as their roll does: a readout rounded up would show the
    // next hundred while the column still rolls toward it.
    paint.SetGradientLine(0, -15.75f, 0, 15.75f, digits);
    static constexpr readout_column kColumns[] = {
        {100, 0, 0.9, -301.6f, true},
        {1000, -18, 0.99, -80 * 37.7f, false},
        {10000, -36, 0.999, -1000 * 30.16f, false},
    };
    for (const readout_column& column : kColumns)
    {
        const float64 units = size / column.unit;
        const int64 whole = zvmath::TruncateInt64(units);
        const float64 fraction = units - std::trunc(units);
        const float32 roll = fraction > column.roll_from ? float32(fraction - column.roll_from) * column.roll_per : 0;
        paint.PushTranslate(column.x, roll);
        const struct
        {
            int64 value;
            float32 y;
        } rows[] = {{whole + 1, 11.31f}, {whole, -18.85f}, {whole - 1, -49.01f}};
        for (const auto& row : rows)
        {
            if (!column.wraps && row.value < 1)
                continue;
            zvstring::AssignInt64(text, ((row.value % 10) + 10) % 10, 0, 10);
            paint.TextStyled(0, row.y, text, 37.7f, 0x02, digits);
        }
        paint.Pop();
    }
}

template <typename P>
void DrawReadoutFrame(P& paint, const display_a320_state& s)
{
    const a320_colour* colour = &a320_yellow;
    if (s.AltitudeAlert == 2)
    {
        if (!s.Flasher)
            return;
        colour = &a320_amber;
    }
    else if (s.AltitudeAlert == 1 && s.Flasher)
        colour = &a320_yellow_70;
    static constexpr float32 kLines[9][4] = {
        {36.352f, -28.4f, 36.352f, 28.4f}, {0, 28.4f, 36.352f, 28.4f},         {0, -28.4f, 36.352f, -28.4f},
        {36.352f, -28.4f, 36.352f, -17.75f}, {36.352f, 28.4f, 36.352f, 17.75f}, {0, 17.75f, -50, 17.75f},
        {0, -17.75f, -50, -17.75f},        {0, -17.75f, 0, -28.4f},           {0, 17.75f, 0, 28.4f},
    };
    paint.PushTranslate(50, -1);
    display_draw::SetColour(paint, *colour);
    for (const auto& line : kLines)
        paint.Line(line[0], line[1], line[2], line[3], 2);
    paint.Pop();
}

template <typename P>
void DrawNegative(P& paint)
{
    static const zvstring kN("N"), kE("E"), kG("G");
    display_draw::SetColour(paint, a320_white);
    paint.Text(0, 37.7f, kN, 37.7f, 0x10);
    paint.Text(0, 0, kE, 37.7f, 0x10);
    paint.Text(0, -37.7f, kG, 37.7f, 0x10);
}

// The vertical path's target altitude as a green disc, pinned inside the scale's ends.
template <typename P>
void DrawPathTarget(P& paint, const display_a320_state& s, zvpaint_style& disc)
{
    static const zvstring kModes[] = {zvstring("GS"), zvstring("GS_CAPT"), zvstring("LAND"), zvstring("FLARE"),
                                      zvstring("ROLLOUT")};
    if (!s.RouteHasVerticalProfile)
        return;
    for (const zvstring& mode : kModes)
        if (s.AutopilotActiveVerticalMode == mode)
            return;
    const float32 offset = Offset(s.RouteTargetAltitude, s.Altitude);
    if (!std::isfinite(offset))
        return;
    const float32 y = std::clamp(offset, -171.5f, 171.5f);
    disc.SetColor(a320_green);
    paint.PushClipRect(-50, -kHalfHeight, 108, 2 * kHalfHeight);
    paint.FillCircle(0, y, 6, disc);
    paint.Pop();
}
}  // namespace a320_pfd_altitude

template <typename P>
void display_a320::DrawPfdAltitude(P& paint)
{
    using namespace a320_pfd_altitude;
    static const zvstring kApproach("APPR");
    const display_a320_state& s = state;
    display_draw::SetColour(paint, a320_box_grey);
    paint.FillRect(kLeft, kBottom, 50, 2 * kHalfHeight);
    paint.PushTranslate(kLeft, kCentreY);
    if (s.AltitudeRedFlag)
    {
        DrawAltitudeFailure(paint);
        paint.Pop();
        return;
    }
    // An altitude with no value draws the scale's frame, boxes and flags but no ticks, readout
    // digits or anything placed from the altitude.
    const bool known = std::isfinite(s.Altitude);
    const float64 feet = known ? Feet(s.Altitude) : 0;
    // The drum is a readout of the unheld feet: beyond every readout it rolls no digits and, as
    // with no value, shows no NEG; the scale stays held at its end.
    const bool readable = known && display_frame::Showable(float64(s.Altitude) * kFeetPerMetre);
    const target t = MakeTarget(s);
    const bool approach = s.FlightPhase == kApproach;

    if (approach)
    {
        const float32 m = Offset(s.RouteNearestFieldElevation, s.Altitude) + kHalfHeight;
        if (m >= 0)
        {
            display_draw::SetColour(paint, a320_brown);
            paint.FillRect(0, -kHalfHeight, 50, std::min(m, 355.0f));
        }
    }
    if (t.on_scale)
    {
        display_draw::SetColour(paint, a320_background);
        paint.FillRect(0, t.y - 14.2f, t.box_width, 28.4f);
    }
    DrawScaleFrame(paint);
    paint.PushClipRect(-50, -kHalfHeight, 108, 2 * kHalfHeight);
    if (known)
        DrawTicks(paint, feet);
    DrawMinimumDescentAltitude(paint, s);
    paint.Pop();
    if (t.known || s.SelectedAltitudeRedFlag)
        DrawTargetAltitude(paint, s, t);
    DrawReadoutBackground(paint, s, approach);

    // The ground band stands on the radio altitude, which needs a value of its own.
    const float32 ground = s.RadarAltitude * -kPerMetre;
    if (std::isfinite(ground) && ground >= -kHalfHeight)
    {
        display_draw::SetColour(paint, a320_orange);
        paint.FillRect(51, -kHalfHeight, 8, ground + kHalfHeight);
    }

    if (readable)
    {
        const bool below_minimum = s.MinimumDescentAltitudeEntered && s.MinimumDescentAltitude > s.Altitude;
        paint.PushTranslate(53, -1);
        DrawRollingReadout(paint, feet, below_minimum ? FadeStyleAmber : FadeStyleGreen);
        paint.Pop();
    }
    DrawReadoutFrame(paint, s);
    if (readable && feet < 0)
        DrawNegative(paint);
    DrawPathTarget(paint, s, FlagTextStyle);
    if (s.AltitudeAmberFlag)
    {
        static const zvstring kCheck("CHECK");
        static const zvstring kAltitude("ALT");
        FlagTextStyle.SetColor(a320_amber);
        display_draw::TextVertical(paint, 65, 88.75f, kCheck, 29, 23.2f, 0x11, FlagTextStyle);
        display_draw::TextVertical(paint, 85, 88.75f, kAltitude, 29, 23.2f, 0x11, FlagTextStyle);
    }
    paint.Pop();
}
